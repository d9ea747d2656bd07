// CTaEntity3: the placeable object that draws a mesh in a layer (layer-object
// kind 12), animates and skins it, moves the mesh's colliders with its bones
// and carries the per-object render settings the renderers read.
//
// For now this header holds what the layers and the renderers need of it:
// the kind and the placement of a layer object, the cast-shadow setting (on
// by default) that the shadow pass reads, the per-frame update that the
// layer's entity update calls, the collider drawing of the editor's collider
// pass, the mesh or dynamic mesh with one sub-mesh instance per sub-mesh,
// the entity's own override parameters and the render flags the renderers
// file by. The animation player, the identifiers, copying, reading and
// writing are grown here, in place, with the entity's manager; until then
// the class is abstract. The meshes are not owned. Main thread only.
#pragma once

#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "math/TaMatrix44.h"
#include "objects/TaMesh.h"
#include "objects/TaSubMeshInstance.h"
#include "render/TaMaterialParameter.h"
#include "scene/TaLayerObject.h"

class CTaEntity3 : public CTaLayerObject
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaEntity3;

    // Shown, white, at the origin, unturned, scale 1, casting shadows; in no
    // layer.
    CTaEntity3(const CTaIdentifier& pool, const CTaIdentifier& name)
        : CTaLayerObject(pool, name, e_type_entity3, true, CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), e_axis_xyz,
                         CTaVector3(0.0f, 0.0f, 0.0f), CTaEulerAngles(0.0f, 0.0f, 0.0f),
                         CTaVector3(1.0f, 1.0f, 1.0f))
    {
    }

    const CTaRTTI& GetRtti() const override { return TYPE; }

    // Whether the entity is also drawn into the shadow map.
    void SetCastShadow(bool castShadow) { m_bCastShadow = castShadow; }
    bool IsCastShadow() const { return m_bCastShadow; }

    // The per-frame update (elapsed time in seconds; paused when the layer
    // or the whole scene is paused). Nothing to update yet.
    virtual void Update(float, bool) {}
    // The editor's drawing of the mesh's colliders. No mesh yet: nothing.
    virtual void RenderColliders() {}

    // ---- mesh ----
    // The mesh (null: none); one sub-mesh instance per sub-mesh is made,
    // in sub-mesh order, skinned on the GPU wherever the GPU can skin it.
    void SetMesh(CTaMesh* mesh)
    {
        m_pMesh = mesh;
        RebuildInstances();
    }
    CTaMesh* GetMesh() const { return m_pMesh; }
    // The dynamic mesh, drawn when there is no mesh (null: none).
    void SetMeshDynamic(CTaMeshDynamic* mesh)
    {
        m_pMeshDynamic = mesh;
        RebuildInstances();
    }
    CTaMeshDynamic* GetMeshDynamic() const { return m_pMeshDynamic; }
    // The sub-meshes drawn: the mesh's, else the dynamic mesh's, else none.
    const CTaMeshContent* GetSubMeshes() const
    {
        return m_pMesh ? static_cast<const CTaMeshContent*>(m_pMesh) : m_pMeshDynamic;
    }
    // No bound check.
    CTaSubMeshInstance* GetSubMeshInstance(int index) { return &m_aInstances[index]; }
    int GetSubMeshInstanceCount() const { return m_aInstances.GetCount(); }

    // ---- render settings ----
    CTaMaterialOverrideParametersList& GetMaterialOverride() { return m_materialOverride; }
    void SetGhost(bool on) { m_bGhost = on; }
    bool IsGhost() const { return m_bGhost; }
    void SetSilhouette(bool on) { m_bSilhouette = on; }
    bool IsSilhouette() const { return m_bSilhouette; }
    void SetSilhouetteModulate(bool on) { m_bSilhouetteModulate = on; }
    bool IsSilhouetteModulate() const { return m_bSilhouetteModulate; }
    void SetSilhouetteColor(const CTaRGBA<float>& colour) { m_silhouetteColor = colour; }
    const CTaRGBA<float>& GetSilhouetteColor() const { return m_silhouetteColor; }
    void SetPulse(bool on) { m_bPulse = on; }
    bool IsPulse() const { return m_bPulse; }
    void SetPulseColor(const CTaRGB<float>& colour) { m_pulseColor = colour; }
    const CTaRGB<float>& GetPulseColor() const { return m_pulseColor; }
    // The pulse's current strength, 0 to 1.
    void SetPulseFactor(float factor) { m_fPulseFactor = factor; }
    float GetPulseFactor() const { return m_fPulseFactor; }
    // "Render if Occluded", with its "Modulate color" and "Saturate color".
    void SetRenderIfOccluded(bool on) { m_bRenderIfOccluded = on; }
    bool IsRenderIfOccluded() const { return m_bRenderIfOccluded; }
    void SetRenderIfOccludedColor(const CTaRGBA<float>& modulate, const CTaRGBA<float>& saturate)
    {
        m_modulateColor = modulate;
        m_saturateColor = saturate;
    }
    const CTaRGBA<float>& GetModulateColor() const { return m_modulateColor; }
    const CTaRGBA<float>& GetSaturateColor() const { return m_saturateColor; }
    // "Not an Occluder".
    void SetNotAnOccluder(bool on) { m_bNotAnOccluder = on; }
    bool IsNotAnOccluder() const { return m_bNotAnOccluder; }
    // "Outline", with its strength.
    void SetOutline(bool on, float strength = 1.0f)
    {
        m_bOutline = on;
        m_fOutlineStrength = strength;
    }
    bool IsOutline() const { return m_bOutline; }
    float GetOutlineStrength() const { return m_fOutlineStrength; }

protected:
    CTaEntity3(const CTaEntity3& other) = default;

private:
    void RebuildInstances()
    {
        const CTaMeshContent* list = GetSubMeshes();
        const int count = list ? list->GetSubMeshCount() : 0;
        m_aInstances.SetCount(count);
        for (int i = 0; i < count; ++i)
            m_aInstances[i].Initialize(list->GetSubMesh(i), true);
    }

    bool m_bCastShadow = true;
    CTaMesh* m_pMesh = nullptr;
    CTaMeshDynamic* m_pMeshDynamic = nullptr;
    CTaArray<CTaSubMeshInstance> m_aInstances;
    CTaMaterialOverrideParametersList m_materialOverride;
    bool m_bGhost = false;
    bool m_bSilhouette = false;
    bool m_bSilhouetteModulate = false;
    CTaRGBA<float> m_silhouetteColor = CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f);
    bool m_bPulse = false;
    CTaRGB<float> m_pulseColor = CTaRGB<float>(1.0f, 1.0f, 1.0f);
    float m_fPulseFactor = 0.0f;
    bool m_bRenderIfOccluded = false;
    CTaRGBA<float> m_modulateColor = CTaRGBA<float>(0.0f, 0.0f, 0.0f, 0.0f);
    CTaRGBA<float> m_saturateColor = CTaRGBA<float>(0.0f, 0.0f, 0.0f, 0.0f);
    bool m_bNotAnOccluder = false;
    bool m_bOutline = false;
    float m_fOutlineStrength = 1.0f;
};

// The manager of 3D entities.
//
// For now it holds only what the debug renderer needs of it: the entities'
// debug drawing. The pooled manager is grown here, in place.
class CTaEntity3Manager : public CTaSingleton<CTaEntity3Manager>
{
    friend class CTaSingleton<CTaEntity3Manager>;

public:
    // The entities' debug shapes. No entities are managed yet: nothing.
    void DebugRender(const CTaMatrix44&, const CTaArray<CTaObject*>&, float) {}

private:
    CTaEntity3Manager() = default;
};
