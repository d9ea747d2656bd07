// CTaStandardRenderer: the 3D renderer that files every sub-mesh of the
// entities it is given into 28 arrays, one per material type (0 to 13) and
// technique kind (0 rigid, 1 skinned on the GPU), with the per-object
// override parameters to draw them with. Three types are the renderer's own
// categories: 5 holds the entities drawn with the render-if-occluded
// treatment, 7 second copies of those for the stencil pass, and 12 ghost and
// silhouette entities. It is the base of the scene renderer and of the
// shadow renderer, which draw the arrays.
//
// Array storage persists between frames (Clear resets the counts only) until
// Deallocate. Nothing is owned. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "math/TaMatrix44.h"
#include "render/TaMaterial.h"
#include "render/TaRenderer3D.h"

class CTaMaterialOverrideParametersList;

// One filed sub-mesh of the standard renderer.
struct CTaStandardRenderElement
{
    CTaMatrix44 world;
    CTaMaterialOverrideParametersList* overrides = nullptr;
    CTaSubMeshInstance* instance = nullptr;
    bool renderIfOccluded = false;
    bool notAnOccluder = false;
    bool silhouette = false;
};

class CTaStandardRenderer : public CTaRenderer3D
{
public:
    // The renderer's categories beside the material types.
    static constexpr int TYPE_RENDER_IF_OCCLUDED = 5;
    static constexpr int TYPE_OCCLUDED_STENCIL = 7;
    static constexpr int TYPE_GHOST_SILHOUETTE = 12;
    static constexpr int TYPE_COUNT = 14;
    enum ETechnique : int32_t
    {
        e_technique_rigid = 0,
        e_technique_skinned = 1,
        e_technique_count = 2
    };

    // Drawing the arrays is the derived renderers' own.
    void Render() override = 0;

    using CTaRenderer3D::AddEntity;
    // Files every sub-mesh of one entity for this frame; a null, hidden or
    // not shown entity, one with neither a mesh nor a dynamic mesh, and a
    // sub-mesh without a main material add nothing.
    virtual void AddEntity(CTaEntity3* entity);

    // Empties the elements and all 28 arrays; their storage stays.
    void Clear() override;
    // The 3D renderer's sort; the transparent rigid array from back to front
    // as seen from the camera; the two type 13 arrays grouped by effect.
    void Sort() override;
    // Frees the storage of the 28 arrays.
    void Deallocate() override;

    // No bound check on the type.
    CTaArray<CTaStandardRenderElement>& GetElementArray(int type, ETechnique technique)
    {
        return m_aArrays[technique][type];
    }
    const CTaArray<CTaStandardRenderElement>& GetElementArray(int type, ETechnique technique) const
    {
        return m_aArrays[technique][type];
    }

    // The main material of the element's sub-mesh (null when it has none).
    static CTaMaterial* MainMaterialOf(const CTaStandardRenderElement& element);

protected:
    // A capacity an array is given ahead of the first frame.
    struct SReserve
    {
        int type;
        ETechnique technique;
        int capacity;
    };
    // Grows each listed array to at least its capacity and empties it.
    void Reserve(const SReserve* reserves, int count);

    // The element for sub-mesh instance `index` of the entity, with the
    // override list and the technique kind the two renderers share.
    static CTaStandardRenderElement MakeElement(CTaEntity3* entity, int index, CTaMaterialOverrideParametersList* list,
                                                ETechnique& technique);

    CTaArray<CTaStandardRenderElement> m_aArrays[e_technique_count][TYPE_COUNT];
};
