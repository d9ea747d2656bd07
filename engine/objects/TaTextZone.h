// CTaTextZone: the placeable block of text of a layer (layer-object kind
// 19) -- labels, dialogue lines, scores, the text of GUI controls -- and
// CTaTextZoneManager, the singleton that creates, names, reads and writes
// them. A zone holds its text as written (string-table references between
// braces included), a font (objects/TaFont.h, a reference to a resource of
// the font manager, never released here), a box in its own frame, an
// alignment, a wrap mode, a pivot, a clipping flag and a slant. Whenever
// the text, font, box, alignment, wrap mode or slant changes it lays the
// text out again into a vertex buffer of its own (localised at that
// moment); drawing is one call over that buffer. The kinds' shared pattern
// is objects/TaObjectKind.h. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaEnum.h"
#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/geometry/TaAABB2.h"
#include "math/geometry/TaRectangle2i.h"
#include "objects/TaEntity2.h"
#include "objects/TaObjectKind.h"

#include <cstdint>

class CTaDriverVertexBuffer;
class CTaFont;
class CTaTextZoneManager;

class CTaTextZone : public TTaLayerObjectKind<CTaTextZone, CTaTextZoneManager>
{
    friend class TTaLayerObjectKind<CTaTextZone, CTaTextZoneManager>;

public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaTextZone;

    // Which point of the box sits at the zone's position: the same values
    // and names as a 2D entity's pivot ("top_left" ... "bottom_right",
    // "custom"; center_center by default), so one table serves both.
    using EPivot = CTaEntity2::EPivot;

    // The placement of the lines inside the box.
    struct EAlign : public TTaEnum<EAlign>
    {
        enum : int32_t
        {
            e_align_top_left = 0,
            e_align_top_center = 1,
            e_align_top_right = 2,
            e_align_center_left = 3,
            e_align_center_center = 4,
            e_align_center_right = 5,
            e_align_bottom_left = 6,
            e_align_bottom_center = 7,
            e_align_bottom_right = 8,
        };
        EAlign(int32_t value = e_align_top_left) : m_value(value) {}
        EAlign(const EAlign& other) = default;
        EAlign& operator=(const EAlign& other) = default;
        ~EAlign() override = default;
        operator int32_t() const { return m_value; }
        // "top_left" ... "bottom_right", in value order.
        static const STaEnum::SEntry& GetMaps();
        int32_t m_value;
    };

    // Whether lines wrap at the box width.
    struct EWrapMode : public TTaEnum<EWrapMode>
    {
        enum : int32_t
        {
            e_wrap_mode_none = 0,
            e_wrap_mode_normal = 1,
        };
        EWrapMode(int32_t value = e_wrap_mode_normal) : m_value(value) {}
        EWrapMode(const EWrapMode& other) = default;
        EWrapMode& operator=(const EWrapMode& other) = default;
        ~EWrapMode() override = default;
        operator int32_t() const { return m_value; }
        // "none", "normal".
        static const STaEnum::SEntry& GetMaps();
        int32_t m_value;
    };

    // Shown, white, at the origin, unturned, scale 1, a zero box, pivot
    // center_center, wrap normal, no clipping, no text, no font; in no
    // layer. Builds no vertex buffer.
    CTaTextZone(const CTaIdentifier& pool, const CTaIdentifier& name);
    // The same with the values given (the flag is not used), then laid out.
    CTaTextZone(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const CTaAABB2& box,
                const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                const EAlign& align, bool unused, CTaFont* font, const CTaRGBA<float>& colour);
    // Destroys the vertex buffer.
    ~CTaTextZone() override;

    // The layer object's members, then "Zone parameters", "Pivot", "Wrap",
    // "Clipping", "P1", "P2", "Text parameters", "Text", "Align", "Font",
    // "Slant Factor".
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // The relative position plus the box's middle; half the box's size
    // (signed). Pivot, rotation and scale are not applied.
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override;

    // --- settings; the setters of text, font, box, alignment, wrap mode and
    // slant lay the text out again, those of pivot and clipping do not ---
    const TTaString<wchar_t>& GetText() const { return m_text; }
    void SetText(const TTaString<wchar_t>& text);
    CTaFont* GetFont() const { return m_pFont; }
    void SetFont(CTaFont* font);
    // The font's identifier; the zone must have a font.
    const CTaIdentifier& GetFontName() const;
    const CTaAABB2& GetAABB() const { return m_aabb; }
    void SetAABB(const CTaAABB2& box);
    void SetAABB(const CTaVector2& minimum, const CTaVector2& maximum);
    void SetAABBMin(const CTaVector2& minimum);
    void SetAABBMax(const CTaVector2& maximum);
    // (max - min) on each axis, not made absolute.
    CTaVector2 GetSize() const;
    const EAlign& GetAlign() const { return m_align; }
    void SetAlign(const EAlign& align);
    const EWrapMode& GetWrapMode() const { return m_wrapMode; }
    void SetWrapMode(const EWrapMode& wrap);
    float GetSlantFactor() const { return m_fSlantFactor; }
    void SetSlantFactor(float slant);
    const EPivot& GetPivot() const { return m_pivot; }
    void SetPivot(const EPivot& pivot) { m_pivot = pivot; }
    bool IsClipping() const { return m_bClipping; }
    void SetClipping(bool clipping) { m_bClipping = clipping; }

    // The laid-out text: its buffer (null without visible text) and count.
    CTaDriverVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    int32_t GetVisibleCharacterCount() const { return m_iVisibleCharacterCount; }
    // Lays the localised text out again in the rounded box (nothing without a font).
    void UpdateVertexBuffer();

    // Draws the text through the view-projection (frozen: grey), cut to the
    // box when clipping. Nothing when not shown, hidden or without a font.
    // Virtual so that tests can watch the 2D renderer's calls.
    virtual void Render(const CTaMatrix44& viewProjection);
    // Draws the glyphs' opaque texels in the pick colour; nothing under the
    // conditions of Render or when frozen.
    using CTaLayerObject::RenderPickBuffer;
    void RenderPickBuffer(const CTaMatrix44& viewProjection, const CTaRGBA<float>& colour);
    // The font's height of the text as written in the stored box; nothing
    // without a font.
    void ComputeRealHeight(const TTaString<wchar_t>& text, float& height) const;

    // T × W: the pivot translation, then the world matrix.
    CTaMatrix44 GetModelMatrix() const;
    // The scissor rectangle of clipping, in pixels of a window of width ×
    // height: around the rounded box's four corners through the model
    // matrix and the view-projection.
    CTaRectangle2i ComputeClipRectangle(const CTaMatrix44& viewProjection, int32_t width, int32_t height) const;

    // "pivot", "align", "wrap", "clipping", "font", "text", "slant_factor"
    // and the box's "aabb_*"; absent ones keep the members.
    void ReadOwnAttributes(const CTaScriptTreeNode* node);
    void WriteOwnAttributes(CTaScriptTreeNode* node) const;
    // The kind's reading, then the text laid out again.
    bool SerializeFrom(CTaScriptTreeNode* node) override;

protected:
    // Copies the layer object (the copy joins this zone's layer), box,
    // pivot, wrap mode, clipping, text, font, alignment and slant; then lays
    // the text out into a buffer of its own.
    CTaTextZone(const CTaTextZone& other);

private:
    // The ordered box rounded outward to whole units.
    CTaAABB2 RoundedBox() const;
    // Draws with the scissor set for clipping (and restored afterwards).
    template <class FDraw>
    void DrawClipped(const CTaMatrix44& viewProjection, FDraw draw) const;

    CTaAABB2 m_aabb = CTaAABB2(CTaVector2(0.0f, 0.0f), CTaVector2(0.0f, 0.0f));
    EPivot m_pivot;
    EWrapMode m_wrapMode;
    bool m_bClipping = false;
    TTaString<wchar_t> m_text;
    CTaFont* m_pFont = nullptr; // not owned
    EAlign m_align;
    float m_fSlantFactor = 0.0f;
    int32_t m_iVisibleCharacterCount = 0;
    CTaDriverVertexBuffer* m_pVertexBuffer = nullptr; // owned
};

class CTaTextZoneManager : public TTaObjectKindManager<CTaTextZoneManager, CTaTextZone>
{
    friend class CTaSingleton<CTaTextZoneManager>;

public:
    static const STaObjectKind KIND;

    // A new zone in the layer and the pool; null without a layer.
    CTaTextZone* CreateTextZone(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                                const CTaAABB2& box, const CTaVector3& position, const CTaEulerAngles& rotation,
                                const CTaVector3& scale, const CTaTextZone::EAlign& align, bool unused,
                                CTaFont* font, const CTaRGBA<float>& colour);
    // The same under the first free "text_zone_autoNNN".
    CTaTextZone* CreateTextZoneAutoName(const CTaIdentifier& pool, CTaLayer* layer, const CTaVector3& position,
                                        const CTaEulerAngles& rotation, const CTaVector3& scale,
                                        const CTaAABB2& box, const CTaTextZone::EAlign& align, bool unused,
                                        CTaFont* font, const CTaRGBA<float>& colour);
    // A copy under a new name (objects/TaObjectKind.h, CreateCopy).
    CTaTextZone* CreateTextZone(const CTaTextZone* source, const CTaIdentifier& name)
    {
        return CreateCopy(source, name);
    }
    // From a "text_zone" node; null for another node or a failed read.
    CTaTextZone* CreateTextZone(const CTaIdentifier& pool, CTaScriptTreeNode* node)
    {
        return CreateFromNode(pool, node);
    }

    // The outline of every shown, not hidden zone's box through its model
    // matrix while debug information is shown: grey when frozen, white when
    // selected, else the zone's colour.
    void DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& selected);

private:
    CTaTextZoneManager() = default;
};
