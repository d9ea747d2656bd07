// CTaBillboard: a layer object (kind 0) drawn as a flat rectangle turned
// towards the camera, or towards one world axis -- a textured quad
// ("texture") or the localised text of a string-table entry in a font
// ("text"). Its manager, CTaBillboardManager (objects/TaBillboardManager.h),
// culls, orders and draws all billboards of the scene at once; the
// billboard itself holds its settings, its facing matrix and, for text, the
// laid-out glyph quads of its entry (rebuilt when the entry, its text, the
// font or the size change). Every placement -- culling, order, quad,
// facing matrix, pick quad -- is taken from the world position, so a
// parented billboard is drawn and picked where it stands. The kinds' shared
// pattern is objects/TaObjectKind.h. Main thread only.
#pragma once

#include "core/TaEnum.h"
#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "objects/TaObjectKind.h"
#include "render/TaBlendFunction.h"

#include <cstdint>

class CTaBillboardManager;
class CTaCamera;
class CTaDriverVertexBuffer;
class CTaFont;
class CTaStringTableEntry;
class CTaTexture;

class CTaBillboard : public TTaLayerObjectKind<CTaBillboard, CTaBillboardManager>
{
    friend class TTaLayerObjectKind<CTaBillboard, CTaBillboardManager>;

public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaBillboard;

    // What the billboard shows.
    struct EBillboardType : public TTaEnum<EBillboardType>
    {
        enum : int32_t
        {
            e_billboard_type_texture = 0,
            e_billboard_type_text = 1,
        };
        EBillboardType(int32_t value = e_billboard_type_texture) : m_value(value) {}
        EBillboardType(const EBillboardType& other) = default;
        EBillboardType& operator=(const EBillboardType& other) = default;
        ~EBillboardType() override = default;
        operator int32_t() const { return m_value; }
        // "texture", "text".
        static const STaEnum::SEntry& GetMaps();
        int32_t m_value;
    };

    // How the quad is turned: towards the camera ("plane") or fixed to one
    // world axis. A value outside the table faces like "plane".
    struct EBillboardFacing : public TTaEnum<EBillboardFacing>
    {
        enum : int32_t
        {
            e_facing_plane = 0,
            e_facing_x_minus = 1,
            e_facing_x_plus = 2,
            e_facing_y_minus = 3,
            e_facing_y_plus = 4,
            e_facing_z_minus = 5,
            e_facing_z_plus = 6,
        };
        EBillboardFacing(int32_t value = e_facing_plane) : m_value(value) {}
        EBillboardFacing(const EBillboardFacing& other) = default;
        EBillboardFacing& operator=(const EBillboardFacing& other) = default;
        ~EBillboardFacing() override = default;
        operator int32_t() const { return m_value; }
        // "plane", "x_minus", "x_plus", "y_minus", "y_plus", "z_minus", "z_plus".
        static const STaEnum::SEntry& GetMaps();
        int32_t m_value;
    };

    // Shown, white, at the origin, unturned, scale 1; a texture billboard of
    // size (1, 1) with the texture manager's default texture, alpha
    // blending, facing the camera, depth-tested; in no layer.
    CTaBillboard(const CTaIdentifier& pool, const CTaIdentifier& name);
    // The same with the values given.
    CTaBillboard(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position,
                 const EBillboardType& type, CTaTexture* texture, CTaStringTableEntry* entry, CTaFont* font,
                 const CTaVector2& size, const EBlendFunction& blend, const EBillboardFacing& facing, bool zSorted,
                 const CTaRGBA<float>& colour);
    // Frees the laid-out text.
    ~CTaBillboard() override;

    // The layer object's release, then no texture (entry and font stay).
    void Release() override;
    // The layer object's members, then "General parameters", "Billboard
    // Type", "Size", "Facing", "Blend Mode", "Z-Sorted", "Texture
    // parameters", "Texture", "Text parameters", "Font", "String".
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // The relative x and y; the full, unscaled width and height as extents.
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override;

    // --- settings: plain stores ---
    EBillboardType GetBillboardType() const { return m_type; }
    void SetBillboardType(const EBillboardType& type) { m_type = type; }
    CTaTexture* GetTexture() const { return m_pTexture; }
    void SetTexture(CTaTexture* texture) { m_pTexture = texture; }
    CTaStringTableEntry* GetStringTableEntry() const { return m_pStringTableEntry; }
    void SetStringTableEntry(CTaStringTableEntry* entry) { m_pStringTableEntry = entry; }
    CTaFont* GetFont() const { return m_pFont; }
    void SetFont(CTaFont* font) { m_pFont = font; }
    const CTaVector2& GetSize() const { return m_size; }
    void SetSize(const CTaVector2& size) { m_size = size; }
    float GetSizeX() const { return m_size.x; }
    float GetSizeY() const { return m_size.y; }
    void SetSizeX(float width) { m_size.x = width; }
    void SetSizeY(float height) { m_size.y = height; }
    EBlendFunction GetBlendFunction() const { return m_blendFunction; }
    void SetBlendFunction(const EBlendFunction& blend) { m_blendFunction = blend; }
    EBillboardFacing GetFacing() const { return m_facing; }
    void SetFacing(const EBillboardFacing& facing) { m_facing = facing; }
    bool IsZSorted() const { return m_bZSorted; }
    void SetZSorted(bool zSorted) { m_bZSorted = zSorted; }

    // Nothing: the manager does the per-frame work.
    void Update(float) {}

    // The facing matrix: rows 0 to 2 from the facing (the camera's right,
    // up and forward for "plane"), scaled by the relative scale; row 3 the
    // world position.
    CTaMatrix44 ComputeWorldMatrix(const CTaCamera& camera) const;
    // The drawn size: the size times the relative scale's x and y.
    CTaVector2 GetScaledSize() const;
    // The culling radius: the length of the drawn size.
    float GetCullingRadius() const;

    // --- text billboards ---
    // The entry's localised text laid out in the font, centred in the box
    // (-w/2, -h/2)-(w/2, h/2) with wrapping, rebuilt when the entry, its
    // text, the font or the size changed since the last call. Null (count 0)
    // without font, entry or visible text.
    CTaDriverVertexBuffer* GetTextVertexBuffer(int32_t& visibleCount);
    // Draws the text with the facing matrix through the view-projection in
    // the billboard's colour, alpha-blended, culling off; nothing without
    // font or text.
    void RenderText(const CTaCamera& camera);
    // The same glyphs' opaque texels in the pick colour.
    void RenderTextPickBuffer(const CTaCamera& camera, const CTaRGBA<float>& pickColour);

    // "billboard_type", "texture", "text", "font", "size_x", "size_y",
    // "blend_function", "facing", "z_sorted" ("alpha" is written, not read:
    // the colour comes back with the layer object's attributes). Absent
    // ones keep the members; names that find nothing leave null.
    void ReadOwnAttributes(const CTaScriptTreeNode* node);
    void WriteOwnAttributes(CTaScriptTreeNode* node) const;

protected:
    // Copies the layer object (the copy joins this billboard's layer) and
    // every setting; the laid-out text is the copy's own, built on demand.
    CTaBillboard(const CTaBillboard& other);

private:
    EBillboardType m_type;
    CTaTexture* m_pTexture = nullptr;                    // not owned
    CTaStringTableEntry* m_pStringTableEntry = nullptr;  // not owned
    CTaFont* m_pFont = nullptr;                          // not owned
    CTaVector2 m_size = CTaVector2(1.0f, 1.0f);
    EBlendFunction m_blendFunction = EBlendFunction(EBlendFunction::e_blend_function_alpha);
    EBillboardFacing m_facing;
    bool m_bZSorted = true;

    // The laid-out text and what it was built from.
    CTaDriverVertexBuffer* m_pTextBuffer = nullptr; // owned
    int32_t m_iTextCount = 0;
    const CTaStringTableEntry* m_pBuiltEntry = nullptr;
    const CTaFont* m_pBuiltFont = nullptr;
    CTaVector2 m_builtSize = CTaVector2(0.0f, 0.0f);
    TTaString<wchar_t> m_builtText;
    bool m_bTextBuilt = false;
};
