// CTaRuler: a guide line along the world X or Y axis that a level designer
// places in a layer; the editor snaps to the value of an enabled ruler. And
// CTaRulerManager, its singleton manager (kinds' pattern:
// objects/TaObjectKind.h). Rulers are saved with the level; the file writes
// the axis as "x" or "y". The editor's debug
// and pick passes draw it. Main thread only.
#pragma once

#include "core/TaEnum.h"
#include "objects/TaObjectKind.h"

class CTaRulerManager;

class CTaRuler : public TTaLayerObjectKind<CTaRuler, CTaRulerManager>
{
    friend class TTaLayerObjectKind<CTaRuler, CTaRulerManager>;

public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaRuler;

    // Which world coordinate the ruler marks; the names are the editor's.
    struct EAxis : public TTaEnum<EAxis>
    {
        enum : int32_t
        {
            e_axis_x = 0,
            e_axis_y = 1,
        };

        EAxis(int32_t value = e_axis_x) : m_value(value) {}
        EAxis(const EAxis& other) = default;
        EAxis& operator=(const EAxis& other) = default;
        ~EAxis() override = default;
        operator int32_t() const { return m_value; }

        // 0 "axis_x", 1 "axis_y"; built on the first call.
        static const STaEnum::SEntry& GetMaps();

        int32_t m_value;
    };

    // Shown, axis 0, enabled, at the origin.
    CTaRuler(const CTaIdentifier& pool, const CTaIdentifier& name);
    CTaRuler(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const EAxis& axis,
             const CTaVector3& position, bool enabled);

    // The layer object's members, then "Parameters" (a heading), "Axis" (the
    // EAxis table) and "Enabled".
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // Centre: the relative position's x, y; both extents the largest finite
    // float, so that the ruler meets every 2D region.
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override;

    void SetAxis(const EAxis& axis) { m_axis = axis; }
    const EAxis& GetAxis() const { return m_axis; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsEnabled() const { return m_bEnabled; }

    // Axis 0: the relative position's x; axis 1: its y; any other axis: 0.
    float GetValue() const;
    // The point lies on the ruler: its coordinate on the ruler's axis equals
    // the ruler's exactly (a NaN never does); false for any other axis.
    bool Includes(const CTaVector2& point) const;

    // The ruler's line in world space, while debug information is shown and
    // the ruler is shown and not hidden: through its world translation along
    // its axis, 100000 units each way, at z 0 (rotation and scale ignored),
    // through the current camera. Another axis draws nothing.
    void Render(const CTaRGBA<float>& colour) const { DrawLine(colour, false); }
    // The same line in the pick colour, with blending off (the pixel must be
    // the colour itself); the layer's 2D pick pass calls it.
    void RenderPickBuffer(const CTaRGBA<float>& colour) const { DrawLine(colour, true); }

    // "axis" "x" or "y" and "enabled" "true" or "false"; any other text, or
    // none, keeps the member. Writing leaves "axis" out for another value.
    void ReadOwnAttributes(const CTaScriptTreeNode* node);
    void WriteOwnAttributes(CTaScriptTreeNode* node) const;

protected:
    CTaRuler(const CTaRuler& other) = default;

private:
    void DrawLine(const CTaRGBA<float>& colour, bool pick) const;

    EAxis m_axis;
    bool m_bEnabled;
};

class CTaRulerManager : public TTaObjectKindManager<CTaRulerManager, CTaRuler>
{
    friend class CTaSingleton<CTaRulerManager>;

public:
    static const STaObjectKind KIND;

    // A shown ruler in the layer and the pool; null, and nothing added,
    // without a layer.
    CTaRuler* CreateRuler(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                          const CTaRuler::EAxis& axis, const CTaVector3& position, bool enabled);
    // The same under the first free "ruler_autoNNN".
    CTaRuler* CreateRulerAutoName(const CTaIdentifier& pool, CTaLayer* layer, const CTaRuler::EAxis& axis,
                                  const CTaVector3& position, bool enabled);
    CTaRuler* CreateRuler(const CTaRuler* source, const CTaIdentifier& name) { return CreateCopy(source, name); }
    // From a "ruler" node. A ruler in no layer after reading stays so (here
    // and in SerializeFrom).
    CTaRuler* CreateRuler(const CTaIdentifier& pool, CTaScriptTreeNode* node) { return CreateFromNode(pool, node); }

    // The debug view while the global settings show debug information: every
    // shown, not hidden ruler as a 200000-unit line through its origin along
    // its axis, red when enabled, grey when not (highlighting is ignored),
    // through its full world matrix times `viewProjection`. A ruler of
    // another axis draws nothing.
    void DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& highlighted);

private:
    CTaRulerManager() = default;
};
