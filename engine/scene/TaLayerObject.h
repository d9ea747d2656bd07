// CTaLayerObject: a movable that belongs to at most one layer and carries
// what every drawable kind shares: its kind (fixed at construction), a shown
// flag and an RGBA colour. Billboards, dummies, 2D and 3D entities, lights,
// particle-system instances, rulers, 2D splines and text zones derive from it.
//
// The layer lists its objects as shown or hidden and once more by kind; this
// class keeps those lists in step when its layer (SetLayer) or its shown flag
// (SetShow, or a file) changes. The reflected "Show" member is written
// directly and so bypasses the lists, as the editor's property sheet expects.
//
// Abstract: each kind supplies its type and manager identifiers, Copy,
// Duplicate, the engine registration (calling the movable's versions) and its
// 2D bounds. The layer is not owned. Main thread only.
#pragma once

#include "math/TaColor.h"
#include "math/TaVector2.h"
#include "scene/TaMovable.h"

class CTaLayer;

class CTaLayerObject : public CTaMovable
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaLayerObject;

    // The kinds; the layer keeps one list for each value named here.
    enum EType : int32_t
    {
        e_type_billboard = 0,
        e_type_dummy_aabb2 = 4,
        e_type_dummy_aabb3 = 7,
        e_type_dummy_circle = 10,
        e_type_dummy_sphere = 11,
        e_type_entity3 = 12,
        e_type_light = 13,
        e_type_particle_system_instance = 14,
        e_type_ruler = 15,
        e_type_spline2 = 16,
        e_type_entity2 = 17,
        e_type_text_zone = 19,
    };

    // The movable's placement constructor, then kind, shown flag and colour;
    // in no layer.
    CTaLayerObject(const CTaIdentifier& pool, const CTaIdentifier& name, EType kind, bool shown,
                   const CTaRGBA<float>& colour, ETaAxisFlags flags, const CTaVector3& position,
                   const CTaEulerAngles& rotation, const CTaVector3& scale);
    // Only the movable's destruction: the owning manager's DestroyObject has
    // called Release, which left the layer.
    ~CTaLayerObject() override = default;

    // --- overridden slots -------------------------------------------------------
    // The movable's Release, then out of the layer (the pointer keeps its value).
    void Release() override;
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // The movable's members, then "Show" (bool) and "Color" (colour), written
    // directly.
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // The movable's part, then "layer" (when in one), "show", "color_r" to
    // "color_a" -- or, reading, the layer by name, the exact texts "true" and
    // "false", and each colour component that is present.
    bool SerializeFrom(CTaScriptTreeNode* node) override;
    bool SerializeTo(CTaScriptTreeNode* node) override;
    bool IsLayerObject() const override { return true; }

    // Every drawable kind supplies these.
    const CTaIdentifier& GetTypeIdentifier() const override = 0;
    const CTaIdentifier& GetManagerIdentifier() const override = 0;
    CTaObject* Copy(const CTaIdentifier& name) const override = 0;
    CTaObject* Duplicate() const override = 0;
    void RemoveObjectFromEngine(bool unlink) override = 0;
    void AddObjectIntoEngine() override = 0;

    // --- slots 37 to 40 ---------------------------------------------------------
    // Hooks no engine kind fills.
    virtual void NotifyAddToLayer(CTaLayer*) {}
    virtual void NotifyRemoveFromLayer(CTaLayer*) {}
    // The centre and the half sizes of the kind's 2D bounding box, world units.
    virtual void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const = 0;
    // Nothing: the layer manager draws the pick buffer itself.
    virtual void RenderPickBuffer() {}

    // --- layer and state ----------------------------------------------------------
    // Out of the current layer, then into the new one (null: none). The same
    // layer again moves the object to the end of its lists.
    void SetLayer(CTaLayer* layer);
    // Stores the pointer only (the layer's own bookkeeping).
    void SetLayerWithoutAddInLayer(CTaLayer* layer) { m_pLayer = layer; }
    CTaLayer* GetLayer() const { return m_pLayer; }
    EType GetType() const { return m_eType; }
    // Moves the object between its layer's shown and hidden lists, then
    // stores the flag.
    void SetShow(bool shown);
    bool IsShow() const { return m_bShow; }
    void SetColor(const CTaRGBA<float>& colour) { m_color = colour; }
    const CTaRGBA<float>& GetColor() const { return m_color; }
    void SetAlpha(float alpha) { m_color.a = alpha; }
    float GetAlpha() const { return m_color.a; }

protected:
    // The movable's copy, kind, flag and colour; a copy of an object in a
    // layer is listed in that layer at once.
    CTaLayerObject(const CTaLayerObject& other);

private:
    EType m_eType;
    CTaLayer* m_pLayer;
    bool m_bShow;
    CTaRGBA<float> m_color;
};
