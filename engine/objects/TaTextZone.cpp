/*
 * Lays out a text in a box and draws it as a layer object, and creates, edits, loads and saves
 * such zones. The text, font, box, alignment, wrap and slant are baked into a vertex buffer, so
 * their setters end in UpdateVertexBuffer, while pivot and clipping are applied at draw time
 * through GetModelMatrix and DrawClipped. The reflection accessors at the top go through the same
 * setters. Loading fills the members directly and rebuilds the buffer once at the end. The zone
 * owns its vertex buffer but not its font.
 */
#include "objects/TaTextZone.h"

#include "core/TaLog.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaStringTableManager.h"
#include "objects/TaFont.h"
#include "objects/TaFontManager.h"
#include "objects/TaObjectDebugRender.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/primitives/TaPrimitiveShapes.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// The object arrives as the address of its CTaManaged part. The cast goes through that type so
// that the compiler can adjust the address to the zone; a direct cast from void would skip the
// adjustment.
CTaTextZone* ZoneOf(void* object)
{
    return static_cast<CTaTextZone*>(static_cast<CTaManaged*>(object));
}
const CTaTextZone* ZoneOf(const void* object)
{
    return static_cast<const CTaTextZone*>(static_cast<const CTaManaged*>(object));
}
// Enum values travel through reflection as plain 32-bit integers.
int32_t IntOf(const void* value) { return *static_cast<const int32_t*>(value); }

void SetPivotValue(void* object, const void* value) { ZoneOf(object)->SetPivot(CTaTextZone::EPivot(IntOf(value))); }
const void* GetPivotValue(const void* object) { return &ZoneOf(object)->GetPivot().m_value; }
void SetWrapValue(void* object, const void* value)
{
    ZoneOf(object)->SetWrapMode(CTaTextZone::EWrapMode(IntOf(value)));
}
const void* GetWrapValue(const void* object) { return &ZoneOf(object)->GetWrapMode().m_value; }
void SetMinimumValue(void* object, const void* value)
{
    // Goes through the setter, since writing the corner straight into the box would leave the old
    // vertex buffer in use.
    ZoneOf(object)->SetAABBMin(*static_cast<const CTaVector2*>(value));
}
const void* GetMinimumValue(const void* object) { return &ZoneOf(object)->GetAABB().GetMin(); }
void SetMaximumValue(void* object, const void* value)
{
    ZoneOf(object)->SetAABBMax(*static_cast<const CTaVector2*>(value));
}
const void* GetMaximumValue(const void* object) { return &ZoneOf(object)->GetAABB().GetMax(); }
void SetTextValue(void* object, const void* value)
{
    ZoneOf(object)->SetText(*static_cast<const TTaString<wchar_t>*>(value));
}
const void* GetTextValue(const void* object) { return &ZoneOf(object)->GetText(); }
void SetAlignValue(void* object, const void* value) { ZoneOf(object)->SetAlign(CTaTextZone::EAlign(IntOf(value))); }
const void* GetAlignValue(const void* object) { return &ZoneOf(object)->GetAlign().m_value; }
// The resource setter receives the resource itself.
void SetFontValue(void* object, const void* value)
{
    ZoneOf(object)->SetFont(static_cast<CTaFont*>(static_cast<CTaResource*>(const_cast<void*>(value))));
}
const void* GetFontValue(const void* object) { return ZoneOf(object)->GetFont(); }
void SetSlantValue(void* object, const void* value) { ZoneOf(object)->SetSlantFactor(*static_cast<const float*>(value)); }
const void* GetSlantValue(const void* object)
{
    // The getter must return an address, so the value is parked here. The next call on the same
    // thread overwrites it, whichever zone it is for; read it before asking again.
    static thread_local float s_slant;
    s_slant = ZoneOf(object)->GetSlantFactor();
    return &s_slant;
}

// The alignment flags of the font for an alignment (0 outside the table).
int32_t AlignmentFlags(int32_t align)
{
    // Each entry is 4, 8 or 16 for the row, index / 3, plus 0, 1 or 2 for the column, index % 3.
    // Index 5 is row 1, column 2, which gives 8 + 2 = 10.
    static const int32_t kFlags[9] = {4, 5, 6, 8, 9, 10, 16, 17, 18};
    return align >= 0 && align <= 8 ? kFlags[align] : 0;
}

// The box with min <= max on each axis.
CTaAABB2 Ordered(const CTaAABB2& box)
{
    // The two corners can be set one at a time, so they may be swapped: (10, 0) and (2, 5) become
    // (2, 0) and (10, 5).
    return CTaAABB2(CTaVector2(std::min(box.GetMin().x, box.GetMax().x), std::min(box.GetMin().y, box.GetMax().y)),
                    CTaVector2(std::max(box.GetMin().x, box.GetMax().x), std::max(box.GetMin().y, box.GetMax().y)));
}

// A window coordinate truncated toward zero, kept inside int range.
int32_t Pixel(double value)
{
    // Written as a negated test so that NaN, which fails each comparison, ends here too.
    // Converting NaN or a value out of range to int would be undefined. 1e12 gives INT_MAX, and
    // -3.7 gives -3.
    if (!(value > double(INT_MIN)))
        return INT_MIN;
    if (!(value < double(INT_MAX)))
        return INT_MAX;
    return int32_t(value);
}
} // namespace

const STaEnum::SEntry& CTaTextZone::EAlign::GetMaps()
{
    // Built on the first call and kept, so the reference stays valid; the Align record hands out
    // this same table.
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        maps.AddPair(e_align_top_left, "top_left");
        maps.AddPair(e_align_top_center, "top_center");
        maps.AddPair(e_align_top_right, "top_right");
        maps.AddPair(e_align_center_left, "center_left");
        maps.AddPair(e_align_center_center, "center_center");
        maps.AddPair(e_align_center_right, "center_right");
        maps.AddPair(e_align_bottom_left, "bottom_left");
        maps.AddPair(e_align_bottom_center, "bottom_center");
        maps.AddPair(e_align_bottom_right, "bottom_right");
        return maps;
    }();
    return s_maps;
}

const STaEnum::SEntry& CTaTextZone::EWrapMode::GetMaps()
{
    // ReadOwnAttributes and WriteOwnAttributes spell out these two words themselves, so a new or
    // renamed mode has to be changed there as well.
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        maps.AddPair(e_wrap_mode_none, "none");
        maps.AddPair(e_wrap_mode_normal, "normal");
        return maps;
    }();
    return s_maps;
}

const STaObjectKind CTaTextZoneManager::KIND = {
    &TAID::text_zone_manager, &TAID::text_zone, {&TAID::text_zone}, &TAID::text_zone,
    "text_zone_auto", "%s%03d", false, false};

// --- the zone ------------------------------------------------------------------------------

CTaTextZone::CTaTextZone(const CTaIdentifier& pool, const CTaIdentifier& name)
    : TTaLayerObjectKind(pool, name, e_type_text_zone, true, White(), CTaVector3(0.0f, 0.0f, 0.0f),
                         CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f))
{
}

// The unnamed bool is accepted and ignored. The buffer is built in the body because it reads the
// box, font and alignment set by the initialiser list.
CTaTextZone::CTaTextZone(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const CTaAABB2& box,
                         const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                         const EAlign& align, bool, CTaFont* font, const CTaRGBA<float>& colour)
    : TTaLayerObjectKind(pool, name, e_type_text_zone, shown, colour, position, rotation, scale), m_aabb(box),
      m_pFont(font), m_align(align)
{
    UpdateVertexBuffer();
}

// The font is shared, but the vertex buffer is not copied: each zone destroys its own in the
// destructor, so a shared one would be destroyed twice. The copy builds a new one from the copied
// members.
CTaTextZone::CTaTextZone(const CTaTextZone& other)
    : TTaLayerObjectKind(other), m_aabb(other.m_aabb), m_pivot(other.m_pivot), m_wrapMode(other.m_wrapMode),
      m_bClipping(other.m_bClipping), m_text(other.m_text), m_pFont(other.m_pFont), m_align(other.m_align),
      m_fSlantFactor(other.m_fSlantFactor)
{
    UpdateVertexBuffer();
}

CTaTextZone::~CTaTextZone()
{
    CTaFont::DestroyVertexBuffer(m_pVertexBuffer);
}

const CTaArray<CTaReflectionInformation>& CTaTextZone::GetReflectionInformationArray() const
{
    typedef CTaReflectionInformation R;
    // Built by the first zone asked and then shared. This works because the records hold offsets
    // and functions, not the values of a zone; the captured this only serves the call to the base
    // class.
    static const CTaArray<R> s_aRecords = [this] {
        CTaArray<R> records = CTaLayerObject::GetReflectionInformationArray();
        records.Add(R(CTaIdentifier("Zone parameters"), R::e_title, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(R(CTaIdentifier("Pivot"), TA_REFLECTION_OFFSET(CTaTextZone, m_pivot), nullptr, nullptr, nullptr,
                      &EPivot::GetMaps(), SetPivotValue, GetPivotValue));
        records.Add(R(CTaIdentifier("Wrap"), TA_REFLECTION_OFFSET(CTaTextZone, m_wrapMode), nullptr, nullptr,
                      nullptr, &EWrapMode::GetMaps(), SetWrapValue, GetWrapValue));
        // Needs no accessors: DrawClipped reads the flag at each draw, so a change calls for no
        // rebuild.
        records.Add(R(CTaIdentifier("Clipping"), R::e_bool, TA_REFLECTION_OFFSET(CTaTextZone, m_bClipping), nullptr,
                      nullptr, nullptr, nullptr, nullptr));
        // P1 and P2 carry the same offset, that of the whole box; their accessors pick the corner.
        records.Add(R(CTaIdentifier("P1"), R::e_vector2, TA_REFLECTION_OFFSET(CTaTextZone, m_aabb), nullptr, nullptr,
                      nullptr, SetMinimumValue, GetMinimumValue));
        records.Add(R(CTaIdentifier("P2"), R::e_vector2, TA_REFLECTION_OFFSET(CTaTextZone, m_aabb), nullptr, nullptr,
                      nullptr, SetMaximumValue, GetMaximumValue));
        records.Add(R(CTaIdentifier("Text parameters"), R::e_title, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(R(CTaIdentifier("Text"), R::e_wstring_editable, TA_REFLECTION_OFFSET(CTaTextZone, m_text),
                      nullptr, nullptr, nullptr, SetTextValue, GetTextValue));
        records.Add(R(CTaIdentifier("Align"), TA_REFLECTION_OFFSET(CTaTextZone, m_align), nullptr, nullptr, nullptr,
                      &EAlign::GetMaps(), SetAlignValue, GetAlignValue));
        records.Add(R(CTaIdentifier("Font"), R::e_resource, TA_REFLECTION_OFFSET(CTaTextZone, m_pFont), nullptr,
                      nullptr, nullptr, TAID::GetSingleton()->resource_type_font, SetFontValue, GetFontValue));
        records.Add(R(CTaIdentifier("Slant Factor"), R::e_float, TA_REFLECTION_OFFSET(CTaTextZone, m_fSlantFactor),
                      nullptr, nullptr, nullptr, SetSlantValue, GetSlantValue));
        return records;
    }();
    return s_aRecords;
}

// Only the relative position moves the box here. A box from (0, 0) to (10, 4) at position (100,
// 50) has its centre at (105, 52) and extents 5 and 2.
void CTaTextZone::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    const CTaVector2 position = GetRelativePosition2();
    center = CTaVector2(position.x + (m_aabb.GetMin().x + m_aabb.GetMax().x) * 0.5f,
                        position.y + (m_aabb.GetMin().y + m_aabb.GetMax().y) * 0.5f);
    extentX = (m_aabb.GetMax().x - m_aabb.GetMin().x) * 0.5f;
    extentY = (m_aabb.GetMax().y - m_aabb.GetMin().y) * 0.5f;
}

void CTaTextZone::SetText(const TTaString<wchar_t>& text)
{
    m_text = text;
    UpdateVertexBuffer();
}

// With a null font the old vertex buffer stays in place until a font is set or the zone dies;
// Render and RenderPickBuffer return before using it.
void CTaTextZone::SetFont(CTaFont* font)
{
    m_pFont = font;
    UpdateVertexBuffer();
}

const CTaIdentifier& CTaTextZone::GetFontName() const
{
    return m_pFont->GetIdentifier();
}

// The other box setters end here, so a change of box costs one rebuild. Setting both corners in
// one call saves the second rebuild that two calls would cost.
void CTaTextZone::SetAABB(const CTaAABB2& box)
{
    m_aabb = box;
    UpdateVertexBuffer();
}

void CTaTextZone::SetAABB(const CTaVector2& minimum, const CTaVector2& maximum)
{
    SetAABB(CTaAABB2(minimum, maximum));
}

void CTaTextZone::SetAABBMin(const CTaVector2& minimum)
{
    SetAABB(CTaAABB2(minimum, m_aabb.GetMax()));
}

void CTaTextZone::SetAABBMax(const CTaVector2& maximum)
{
    SetAABB(CTaAABB2(m_aabb.GetMin(), maximum));
}

CTaVector2 CTaTextZone::GetSize() const
{
    return CTaVector2(m_aabb.GetMax().x - m_aabb.GetMin().x, m_aabb.GetMax().y - m_aabb.GetMin().y);
}

void CTaTextZone::SetAlign(const EAlign& align)
{
    m_align = align;
    UpdateVertexBuffer();
}

void CTaTextZone::SetWrapMode(const EWrapMode& wrap)
{
    m_wrapMode = wrap;
    UpdateVertexBuffer();
}

void CTaTextZone::SetSlantFactor(float slant)
{
    m_fSlantFactor = slant;
    UpdateVertexBuffer();
}

// Rounds outward, so the result is not smaller than the box: (0.4, -1.2) to (9.1, 3.5) becomes (0,
// -2) to (10, 4). Layout and clipping both use it and so agree on the edges.
CTaAABB2 CTaTextZone::RoundedBox() const
{
    const CTaAABB2 box = Ordered(m_aabb);
    return CTaAABB2(CTaVector2(std::floor(box.GetMin().x), std::floor(box.GetMin().y)),
                    CTaVector2(std::ceil(box.GetMax().x), std::ceil(box.GetMax().y)));
}

// Must run after each change to a value that is baked in: text, font, box, alignment, wrap or
// slant. Without a font there is nothing to build with.
void CTaTextZone::UpdateVertexBuffer()
{
    if (!m_pFont)
        return;
    TTaString<wchar_t> localised;
    // The localised text lives only in the buffer, while m_text keeps the source, which is also
    // what gets saved. A change in the string tables shows only after another rebuild.
    CTaStringTableManager::GetInstance()->LocalizeText(m_text, localised);
    CTaFont::DestroyVertexBuffer(m_pVertexBuffer);
    // The slant is the font's while it builds; other zones keep theirs.
    const float saved = m_pFont->GetSlantFactor();
    m_pFont->SetSlantFactor(m_fSlantFactor);
    m_pVertexBuffer = m_pFont->CreateVertexBuffer(localised, AlignmentFlags(m_align.m_value), RoundedBox(),
                                                  m_wrapMode.m_value == EWrapMode::e_wrap_mode_normal,
                                                  m_iVisibleCharacterCount);
    m_pFont->SetSlantFactor(saved);
}

// Moves the pivot point of a box centred on the origin to the origin, then applies the world
// matrix, so rotation and scale act around the pivot. For a box 200 by 40, pivot 0 shifts by (100,
// -20), which brings the corner (-100, 20) to (0, 0); pivot 4 shifts nothing.
CTaMatrix44 CTaTextZone::GetModelMatrix() const
{
    const CTaAABB2 box = Ordered(m_aabb);
    const float w = box.GetMax().x - box.GetMin().x;
    const float h = box.GetMax().y - box.GetMin().y;
    // Columns left, centre, right and rows top, centre, bottom of the pivots 0 to 8.
    static const float kX[3] = {0.5f, 0.0f, -0.5f};
    static const float kY[3] = {-0.5f, 0.0f, 0.5f};
    float x = 0.0f, y = 0.0f;
    const int32_t pivot = m_pivot.m_value;
    // Keeps the table look-ups in range; a pivot value outside it means no shift.
    if (pivot >= EPivot::e_pivot_top_left && pivot <= EPivot::e_pivot_bottom_right)
    {
        x = kX[pivot % 3] * w;
        y = kY[pivot / 3] * h;
    }
    return CTaMatrix44::makeTranslation(CTaVector3(x, y, 0.0f)).MultiplyCorrect(GetWorldTM());
}

// Finds the upright window rectangle around the four projected corners. A rotated zone is
// therefore clipped to its enclosing rectangle, not to its slanted edges.
CTaRectangle2i CTaTextZone::ComputeClipRectangle(const CTaMatrix44& viewProjection, int32_t width,
                                                 int32_t height) const
{
    const CTaAABB2 box = RoundedBox();
    const CTaMatrix44 m = GetModelMatrix().MultiplyCorrect(viewProjection);
    const float corners[4][2] = {{box.GetMin().x, box.GetMin().y},
                                 {box.GetMax().x, box.GetMin().y},
                                 {box.GetMin().x, box.GetMax().y},
                                 {box.GetMax().x, box.GetMax().y}};
    // Starts inside out, so that the first corner sets all four sides.
    int32_t left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const auto& corner : corners)
    {
        // Row vector (x, y, 0, 1) times the matrix, then the divide by w.
        double x = double(corner[0]) * m(0, 0) + double(corner[1]) * m(1, 0) + m(3, 0);
        double y = double(corner[0]) * m(0, 1) + double(corner[1]) * m(1, 1) + m(3, 1);
        const double w = double(corner[0]) * m(0, 3) + double(corner[1]) * m(1, 3) + m(3, 3);
        // A w of 1 needs no divide, and a w of 0 is left undivided.
        if (w != 0.0 && w != 1.0)
        {
            x /= w;
            y /= w;
        }
        // Maps -1..1 to 0..width: x = 0.5 in a width of 800 gives 200 + 400 = 600. The y axis is
        // flipped because window rows count downward: y = 0.5 in a height of 600 gives -150 + 300
        // = 150.
        const int32_t px = Pixel(x * width / 2.0 + width / 2.0);
        const int32_t py = Pixel(-y * height / 2.0 + height / 2.0);
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    // Both edge pixels count, so left 100 and right 299 make a width of 200. The 64-bit step is
    // needed because Pixel can return INT_MIN and INT_MAX, whose distance does not fit in 32 bits;
    // the result is then capped.
    const int64_t w = int64_t(right) - left + 1, h = int64_t(bottom) - top + 1;
    return CTaRectangle2i(CTaVector2i(left, top), int32_t(std::min<int64_t>(w, INT_MAX)),
                          int32_t(std::min<int64_t>(h, INT_MAX)));
}

template <class FDraw>
void CTaTextZone::DrawClipped(const CTaMatrix44& viewProjection, FDraw draw) const
{
    // Passes the model matrix to draw, so the text and its clip rectangle rest on the same
    // transform. Without clipping the scissor state is not touched.
    const CTaMatrix44 model = GetModelMatrix();
    if (!m_bClipping)
    {
        draw(model);
        return;
    }
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // The state is read before it is changed, so that a scissor set up by the caller is back in
    // force after the draw.
    const bool wasOn = driver->IsScissorTest();
    CTaRectangle2i saved;
    driver->GetScissorRect(&saved);
    driver->EnableScissorTest();
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    driver->SetScissorRect(
        ComputeClipRectangle(viewProjection, int32_t(window->GetWidth()), int32_t(window->GetHeight())));
    draw(model);
    driver->SetScissorRect(saved);
    if (wasOn)
        driver->EnableScissorTest();
    else
        driver->DisableScissorTest();
}

void CTaTextZone::Render(const CTaMatrix44& viewProjection)
{
    if (!IsShow() || !m_pFont || IsHidden())
        return;
    m_pFont->SetSlantFactor(m_fSlantFactor);
    DrawClipped(viewProjection, [&](const CTaMatrix44& model) {
        m_pFont->RenderText(m_pVertexBuffer, m_iVisibleCharacterCount, model, viewProjection, GetColor(),
                            IsFrozen());
    });
}

void CTaTextZone::RenderPickBuffer(const CTaMatrix44& viewProjection, const CTaRGBA<float>& colour)
{
    // Unlike in Render, a frozen zone is left out too, so it cannot be picked. Clipping applies
    // here as well, so the parts cut off on screen do not answer to a pick. The given colour
    // replaces the zone's own.
    if (!IsShow() || !m_pFont || IsHidden() || IsFrozen())
        return;
    DrawClipped(viewProjection, [&](const CTaMatrix44& model) {
        m_pFont->RenderTextPickBuffer(m_pVertexBuffer, m_iVisibleCharacterCount, model, viewProjection, colour);
    });
}

// Without a font the height is left as it was, so the caller should give it a starting value.
void CTaTextZone::ComputeRealHeight(const TTaString<wchar_t>& text, float& height) const
{
    if (m_pFont)
        m_pFont->ComputeRealHeight(text, m_aabb, m_wrapMode.m_value == EWrapMode::e_wrap_mode_normal, height);
}

// Only fills the members; SerializeFrom rebuilds the buffer afterwards, once for the whole set. A
// missing attribute leaves the current value in place.
void CTaTextZone::ReadOwnAttributes(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    TTaString<char> text;
    if (node->GetAttributeValueAsString(id->pivot, text) && !text.IsEmpty())
        m_pivot = EPivot(EPivot::GetAsValue(text.GetText()));
    if (node->GetAttributeValueAsString(id->align, text) && !text.IsEmpty())
        m_align = EAlign(EAlign::GetAsValue(text.GetText()));
    if (node->GetAttributeValueAsString(id->wrap, text))
    {
        // A word other than these two keeps the current mode.
        if (text == "none")
            m_wrapMode = EWrapMode(EWrapMode::e_wrap_mode_none);
        else if (text == "normal")
            m_wrapMode = EWrapMode(EWrapMode::e_wrap_mode_normal);
    }
    if (node->GetAttributeValueAsString(id->clipping, text))
    {
        if (text == "false")
            m_bClipping = false;
        else if (text == "true")
            m_bClipping = true;
    }
    if (node->GetAttributeValueAsString(id->font, text) && !text.IsEmpty())
    {
        // An unknown name clears the font and logs an error, and the zone then draws nothing. An
        // empty name, as written for a zone without a font, does not get this far and keeps the
        // current font.
        m_pFont = CTaFontManager::GetInstance()->FindFont(CTaIdentifier(text));
        if (!m_pFont)
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Can't find font with name '%s'", text.GetText());
    }
    node->GetAttributeValueAsWString(id->text, m_text);
    node->GetAttributeValueAsFloat(id->slant_factor, m_fSlantFactor);
    // Starts from the current corners, so a node that gives only some of the four numbers changes
    // only those.
    CTaVector2 minimum = m_aabb.GetMin(), maximum = m_aabb.GetMax();
    node->GetAttributeValueAsFloat(id->aabb_min_x, minimum.x);
    node->GetAttributeValueAsFloat(id->aabb_min_y, minimum.y);
    node->GetAttributeValueAsFloat(id->aabb_max_x, maximum.x);
    node->GetAttributeValueAsFloat(id->aabb_max_y, maximum.y);
    m_aabb = CTaAABB2(minimum, maximum);
}

void CTaTextZone::WriteOwnAttributes(CTaScriptTreeNode* node) const
{
    const TAID* id = TAID::GetSingleton();
    const char* pivot = EPivot::DebugString(m_pivot.m_value);
    const char* align = EAlign::DebugString(m_align.m_value);
    // A value without a name is written as an empty string, which ReadOwnAttributes skips when it
    // loads the node.
    node->AddAttribute(CTaScriptTreeAttribute(id->pivot, pivot ? pivot : ""));
    node->AddAttribute(CTaScriptTreeAttribute(id->align, align ? align : ""));
    node->AddAttribute(
        CTaScriptTreeAttribute(id->wrap, m_wrapMode.m_value == EWrapMode::e_wrap_mode_none ? "none" : "normal"));
    node->AddAttribute(CTaScriptTreeAttribute(id->clipping, m_bClipping ? "true" : "false"));
    node->AddAttribute(
        CTaScriptTreeAttribute(id->font, m_pFont ? m_pFont->GetIdentifier().DebugString() : TTaString<char>()));
    // The source text, not the localised one, so that a saved zone can still be shown in another
    // language.
    node->AddAttribute(CTaScriptTreeAttribute(id->text, m_text));
    node->AddAttribute(CTaScriptTreeAttribute(id->slant_factor, m_fSlantFactor));
    node->AddAttribute(CTaScriptTreeAttribute(id->aabb_min_x, m_aabb.GetMin().x));
    node->AddAttribute(CTaScriptTreeAttribute(id->aabb_min_y, m_aabb.GetMin().y));
    node->AddAttribute(CTaScriptTreeAttribute(id->aabb_max_x, m_aabb.GetMax().x));
    node->AddAttribute(CTaScriptTreeAttribute(id->aabb_max_y, m_aabb.GetMax().y));
}

bool CTaTextZone::SerializeFrom(CTaScriptTreeNode* node)
{
    // On failure the old vertex buffer stays, even if some members have already been read.
    if (!TTaLayerObjectKind::SerializeFrom(node))
        return false;
    UpdateVertexBuffer();
    return true;
}

// --- the manager ---------------------------------------------------------------------------

CTaTextZone* CTaTextZoneManager::CreateTextZone(const CTaIdentifier& pool, const CTaIdentifier& name,
                                                CTaLayer* layer, const CTaAABB2& box, const CTaVector3& position,
                                                const CTaEulerAngles& rotation, const CTaVector3& scale,
                                                const CTaTextZone::EAlign& align, bool unused, CTaFont* font,
                                                const CTaRGBA<float>& colour)
{
    // Tested before the zone is created, so nothing has to be freed on this path.
    if (!layer)
        return nullptr;
    return Place(pool,
                 new CTaTextZone(pool, name, true, box, position, rotation, scale, align, unused, font, colour),
                 layer);
}

CTaTextZone* CTaTextZoneManager::CreateTextZoneAutoName(const CTaIdentifier& pool, CTaLayer* layer,
                                                        const CTaVector3& position, const CTaEulerAngles& rotation,
                                                        const CTaVector3& scale, const CTaAABB2& box,
                                                        const CTaTextZone::EAlign& align, bool unused,
                                                        CTaFont* font, const CTaRGBA<float>& colour)
{
    // CreateTextZone makes the same test, but here it comes before a name is generated.
    if (!layer)
        return nullptr;
    return CreateTextZone(pool, GenerateAutoName(pool), layer, box, position, rotation, scale, align, unused, font,
                          colour);
}

void CTaTextZoneManager::DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& selected)
{
    // The rectangle is given in the zone's own coordinates, and the last function supplies the
    // matrix that also places the text, so the outline follows pivot, rotation and scale. It shows
    // the box as set, without the rounding used for layout.
    TaDebugRenderKind<CTaTextZone, CTaPrimitiveRect>(
        *this, viewProjection,
        [&](const CTaTextZone& zone, CTaPrimitiveRect& rect) {
            rect.Initialize(zone.GetAABB().GetMin(), zone.GetAABB().GetMax(), TaDebugRenderColour(zone, selected));
            return true;
        },
        [](CTaPrimitiveRect&) {}, [](const CTaTextZone& zone) { return zone.GetModelMatrix(); });
}
