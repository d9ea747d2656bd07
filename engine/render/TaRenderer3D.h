// CTaRenderer3D: the renderer of 3D entities made of sub-mesh instances, and
// the base of the standard, shadow and light pre-pass renderers. It keeps one
// flat list of draw elements, each a sub-mesh instance with its material,
// technique variant, world matrix and the entity's parameter list; Sort makes
// equal effects and techniques neighbours so that Render switches effects as
// rarely as it can.
//
// Element lists live for one frame (Clear, the layers add entities, Sort,
// Render); their storage persists until Deallocate. Neither the materials,
// the parameter lists nor the instances are owned. Renderers copy
// member-wise. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaSort.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "render/TaRenderer.h"

class CTaEntity3;
class CTaLightManager;
class CTaMaterial;
class CTaMaterialParametersList;
class CTaSubMeshInstance;

class CTaShader;

// The effect and technique begun across neighbouring draws: Use ends the
// open pass and technique and begins the new one (pass 0) only when effect
// or technique differs; Finish ends what is open.
class CTaEffectRun
{
public:
    void Use(CTaShader* shader, const char* technique);
    void Finish();
    ~CTaEffectRun() { Finish(); }

private:
    CTaShader* m_pShader = nullptr;
    const char* m_pTechnique = nullptr;
};

// One draw of the 3D renderer.
struct STaRenderElement3D
{
    CTaMatrix44 world;
    const char* technique = nullptr;
    CTaMaterial* material = nullptr;
    CTaMaterialParametersList* parameters = nullptr;  // may be null
    CTaSubMeshInstance* instance = nullptr;
};

class CTaRenderer3D : public CTaRenderer
{
public:
    // Opaque black clear colour; the light manager's instance.
    CTaRenderer3D();
    CTaRenderer3D(const CTaRenderer3D&) = default;
    CTaRenderer3D& operator=(const CTaRenderer3D&) = default;
    ~CTaRenderer3D() override = default;

    // With the renderer's camera made current for the time: each element
    // drawn with its material's effect, technique, parameters and the
    // element's parameter list; the effect begins again only where effect or
    // technique changes. Nothing without a camera.
    void Render() override;
    // Empties the elements; their storage stays.
    virtual void Clear() { m_aElements.SetCount(0); }
    // Equal effects, and among them equal techniques, become neighbours.
    virtual void Sort();
    // Frees the elements' storage.
    virtual void Deallocate() { m_aElements.Deallocate(); }

    // Nothing for a null, hidden entity or one without a mesh; otherwise one
    // element per sub-mesh whose main material exists and does not read the
    // scene behind it, with variant 31 for silhouettes, else 15.
    void AddEntity(CTaEntity3* entity, bool silhouette);

    void SetClearColor(const CTaRGBA<float>& colour) { m_clearColor = colour; }
    const CTaRGBA<float>& GetClearColor() const { return m_clearColor; }
    int GetElementCount() const { return m_aElements.GetCount(); }
    // No bound check.
    const STaRenderElement3D& GetElement(int index) const { return m_aElements[index]; }
    CTaLightManager* GetLightManager() const { return m_pLightManager; }

protected:
    void AddElement(CTaSubMeshInstance* instance, CTaMaterial* material, CTaMaterialParametersList* parameters,
                    const CTaMatrix44& world, bool silhouette);

    // The identity of a material's effect, for sorting (null without one).
    static const void* EffectOf(const CTaMaterial* material);
    // -1, 0 or 1 as a is below, equal to or above b.
    static int CompareAddresses(const void* a, const void* b);

    // Sorts the elements of an array in place with the engine's unstable
    // pointer sort; `compare` receives slots holding element pointers.
    template <class T>
    static void SortElements(CTaArray<T>& array, TaPointerCompare compare)
    {
        const int count = array.GetCount();
        if (count < 2)
            return;
        CTaArray<T*> order(count);
        for (T& element : array)
            order.Add(&element);
        TaSortPointerArray(order.GetData(), uint32_t(count), compare);
        CTaArray<T> sorted(count);
        for (T* element : order)
            sorted.Add(*element);
        for (int i = 0; i < count; ++i)
            array[i] = sorted[i];
    }

    CTaArray<STaRenderElement3D> m_aElements;
    CTaRGBA<float> m_clearColor = CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f);
    CTaLightManager* m_pLightManager = nullptr;
};
