/*
 * Places, draws and hit-tests flat sprites in a layer, and lets their manager create, name and
 * preload them. A pivot offset, counted in sprite sizes, underlies the model matrix, the 2D bounds
 * and the point tests, so a change to it moves all of them. Normal and pick drawing pass the same
 * check first, which also guarantees the sprite that the matrix needs. Script reading finds the
 * library before the sprite, because the sprite is looked up in it. The manager registers its
 * texture gatherer with the level after initialisation and removes it before release.
 */
#include "objects/TaEntity2.h"

#include "files/TaScriptTreeAttribute.h"
#include "objects/TaSprite.h"
#include "objects/TaSpriteLibrary.h"
#include "objects/TaSpriteManager.h"
#include "render/TaDisplayDriver.h"
#include "render/TaTexture.h"
#include "scene/TaLevel.h"

#include <algorithm>
#include <cmath>

namespace
{
// The pointer must have been a CTaManaged pointer before it became void; only the cast from that
// type down to the entity applies a base-class offset, if there is one.
CTaEntity2* Entity2Of(void* object)
{
    return static_cast<CTaEntity2*>(static_cast<CTaManaged*>(object));
}
const CTaEntity2* Entity2Of(const void* object)
{
    return static_cast<const CTaEntity2*>(static_cast<const CTaManaged*>(object));
}
void SetPivotValue(void* object, const void* value)
{
    Entity2Of(object)->SetPivot(CTaEntity2::EPivot(*static_cast<const int32_t*>(value)));
}
const void* GetPivotValue(const void* object)
{
    // EPivot has a virtual destructor, so the object need not begin with its number; the address
    // of m_value itself is handed out.
    return &Entity2Of(object)->GetPivot().m_value;
}
void SetBlendValue(void* object, const void* value)
{
    Entity2Of(object)->SetBlendFunction(EBlendFunction(*static_cast<const int32_t*>(value)));
}
const void* GetBlendValue(const void* object)
{
    return &Entity2Of(object)->GetBlendFunction().m_value;
}

// The text of an identifier's registered name, lower-cased (A to Z).
TTaString<char> LowerName(const CTaIdentifier& identifier)
{
    TTaString<char> text = identifier.DebugString();
    text.ToLower();
    return text;
}
} // namespace

const STaEnum::SEntry& CTaEntity2::EPivot::GetMaps()
{
    // Kept for the program's life, because the reflection records hold its address. The texts are
    // also what the pivot attribute stores, so a renamed entry would no longer match nodes already
    // written.
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        maps.AddPair(e_pivot_top_left, "top_left");
        maps.AddPair(e_pivot_top_center, "top_center");
        maps.AddPair(e_pivot_top_right, "top_right");
        maps.AddPair(e_pivot_center_left, "center_left");
        maps.AddPair(e_pivot_center_center, "center_center");
        maps.AddPair(e_pivot_center_right, "center_right");
        maps.AddPair(e_pivot_bottom_left, "bottom_left");
        maps.AddPair(e_pivot_bottom_center, "bottom_center");
        maps.AddPair(e_pivot_bottom_right, "bottom_right");
        maps.AddPair(e_pivot_custom, "custom");
        return maps;
    }();
    return s_maps;
}

const STaObjectKind CTaEntity2Manager::KIND = {
    &TAID::entity2_manager, &TAID::entity2, {&TAID::entity2, &TAID::sprite}, &TAID::entity2,
    "sprite", "%s%03d", false, false}; // after "sprite<library>_<sprite>_" (GenerateAutoName)

// --- the entity ----------------------------------------------------------------------------

CTaEntity2::CTaEntity2(const CTaIdentifier& pool, const CTaIdentifier& name)
    : TTaLayerObjectKind(pool, name, e_type_entity2, true, White(), CTaVector3(0.0f, 0.0f, 0.0f),
                         CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f))
{
}

CTaEntity2::CTaEntity2(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const EPivot& pivot,
                       const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                       const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite, const EBlendFunction& blend,
                       const CTaRGBA<float>& colour)
    : TTaLayerObjectKind(pool, name, e_type_entity2, shown, colour, position, rotation, scale), m_pivot(pivot),
      m_blendFunction(blend)
{
    m_pSpriteLibrary = CTaSpriteManager::GetInstance()->FindSpriteLibrary(spriteLibrary);
    // An unknown library leaves the sprite null, and the entity then draws nothing and holds no
    // point.
    if (m_pSpriteLibrary && sprite != TAID::GetSingleton()->empty_identifier)
        m_pSprite = m_pSpriteLibrary->FindSprite(sprite);
}

// The library pointer stays null here, even when the sprite belongs to a library, so the library
// attribute is written empty.
CTaEntity2::CTaEntity2(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const EPivot& pivot,
                       const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                       CTaSprite* sprite, const EBlendFunction& blend, const CTaRGBA<float>& colour)
    : TTaLayerObjectKind(pool, name, e_type_entity2, shown, colour, position, rotation, scale), m_pSprite(sprite),
      m_pivot(pivot), m_blendFunction(blend)
{
}

const CTaArray<CTaReflectionInformation>& CTaEntity2::GetReflectionInformationArray() const
{
    // The base list is asked for by its qualified name; a virtual call would come back here while
    // the static is still being built.
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        CTaArray<CTaReflectionInformation> records = CTaLayerObject::GetReflectionInformationArray();
        records.Add(CTaReflectionInformation(CTaIdentifier("Pivot"), TA_REFLECTION_OFFSET(CTaEntity2, m_pivot),
                                             nullptr, nullptr, nullptr, &EPivot::GetMaps(), SetPivotValue,
                                             GetPivotValue));
        records.Add(CTaReflectionInformation(CTaIdentifier("Custom Pivot"), CTaReflectionInformation::e_vector2,
                                             TA_REFLECTION_OFFSET(CTaEntity2, m_pivotCustom), nullptr, nullptr,
                                             nullptr, nullptr, nullptr));
        records.Add(CTaReflectionInformation(CTaIdentifier("Blending"), CTaReflectionInformation::e_title, 0, nullptr,
                                             nullptr, nullptr, nullptr, nullptr));
        records.Add(CTaReflectionInformation(CTaIdentifier("Mode"), TA_REFLECTION_OFFSET(CTaEntity2, m_blendFunction),
                                             nullptr, nullptr, nullptr, &EBlendFunction::GetMaps(), SetBlendValue,
                                             GetBlendValue));
        return records;
    }();
    return s_aRecords;
}

CTaVector2 CTaEntity2::GetPivotOffset() const
{
    // Column and row come from the enum value: center_right is 5, so 5 % 3 = 2 gives x = -1 and 5
    // / 3 = 1 gives y = -0.5. Reordering the values breaks this. The top row is -1 because y grows
    // upwards and an unshifted quad lies above and to the right of the position.
    static const float kColumn[3] = {0.0f, -0.5f, -1.0f}; // left, centre, right
    static const float kRow[3] = {-1.0f, -0.5f, 0.0f};    // top, centre, bottom
    const int32_t pivot = m_pivot.m_value;
    // The range check keeps -1, which is stored for an unknown name, from indexing the tables.
    if (pivot >= EPivot::e_pivot_top_left && pivot <= EPivot::e_pivot_bottom_right)
        return CTaVector2(kColumn[pivot % 3], kRow[pivot / 3]);
    // The custom pivot counts from the bottom-left corner in sprite sizes: (0.5, 0.5) equals
    // center_center and (0, 0) equals bottom_left.
    if (pivot == EPivot::e_pivot_custom)
        return CTaVector2(-m_pivotCustom.x, -m_pivotCustom.y);
    return CTaVector2(0.0f, 0.0f);
}

CTaVector2 CTaEntity2::RectangleOrigin(const CTaVector2& position, float width, float height) const
{
    // Width and height keep the sign of the scale. At (100, 50) with top_left and size 40 by 20
    // the origin is (100, 30); with width -40 the x origin is the right edge and the rectangle
    // runs left to 60.
    const CTaVector2 offset = GetPivotOffset();
    return CTaVector2(position.x + offset.x * width, position.y + offset.y * height);
}

void CTaEntity2::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    const CTaVector2 position = GetRelativePosition2();
    if (!m_pSprite)
    {
        center = position;
        extentX = extentY = 0.0f;
        return;
    }
    const CTaVector3& scale = GetRelativeScale();
    const float width = m_pSprite->GetWidth() * scale.x;
    const float height = m_pSprite->GetHeight() * scale.y;
    const CTaVector2 origin = RectangleOrigin(position, width, height);
    // The signed sizes suit a mirrored sprite too: origin 100 and width -40 give centre 80, and
    // the absolute value makes the extent 20, so the box runs from 60 to 100.
    center = CTaVector2(origin.x + width * 0.5f, origin.y + height * 0.5f);
    extentX = std::fabs(width) * 0.5f;
    extentY = std::fabs(height) * 0.5f;
}

bool CTaEntity2::IsDrawable() const
{
    if (!IsShow() || !m_pSprite || IsHidden())
        return false;
    const int32_t blend = m_blendFunction.m_value;
    // Zero alpha stops drawing only in these two modes. The test is for exactly 0, so an alpha of
    // 0.01 still draws.
    const bool blendsByAlpha =
        blend == EBlendFunction::e_blend_function_alpha || blend == EBlendFunction::e_blend_function_alpha_add;
    return !(blendsByAlpha && GetColor().a == 0.0f);
}

CTaMatrix44 CTaEntity2::ModelMatrix() const
{
    // The shift comes first, while the quad is still one unit wide, so the scale after it turns
    // -0.5 into half the sprite's width; scaling first would leave a shift of only half a unit.
    // The sprite must not be null, which IsDrawable has checked for both callers.
    const CTaVector2 offset = GetPivotOffset();
    return CTaMatrix44::makeTranslation(CTaVector3(offset.x, offset.y, 0.0f))
        .MultiplyCorrect(CTaMatrix44::makeScale(CTaVector3(m_pSprite->GetWidth(), m_pSprite->GetHeight(), 1.0f)))
        .MultiplyCorrect(GetWorldTM());
}

void CTaEntity2::Render(const CTaMatrix44& viewProjection)
{
    if (!IsDrawable())
        return;
    // The blend state must be set before the draw, and nothing here puts the former one back.
    m_blendFunction.Apply(); // a value outside the table keeps the blend state
    m_pSprite->Render(ModelMatrix(), viewProjection, false, GetColor(), IsFrozen());
}

void CTaEntity2::RenderPickBuffer(const CTaMatrix44& viewProjection, const CTaRGBA<float>& colour)
{
    // Render still draws frozen entities, but they are left out here and so cannot be picked
    // through the buffer.
    if (!IsDrawable() || IsFrozen())
        return;
    m_pSprite->Render(ModelMatrix(), viewProjection, true, colour, false);
}

namespace
{
// The drawn rectangle in world units: its bottom-left corner and size, the
// size's signs folded into the corner.
struct SRectangle
{
    float left, bottom, width, height;
    bool Holds(const CTaVector2& p) const
    {
        // Needs sizes of zero or more. With half-open edges, neighbours spanning 0 to 10 and 10 to
        // 20 do not both claim x = 10; only the second does. A zero width or height holds no
        // point.
        return left <= p.x && p.x < left + width && bottom <= p.y && p.y < bottom + height;
    }
};
} // namespace

bool CTaEntity2::Includes(const CTaVector2& point) const
{
    if (!m_pSprite)
        return false;
    const CTaVector3 scale = GetWorldScale();
    const float width = m_pSprite->GetWidth() * scale.x;
    const float height = m_pSprite->GetHeight() * scale.y;
    const CTaVector2 origin = RectangleOrigin(GetWorldPosition2(), width, height);
    // For a negative size the origin is the right or top edge, so the smaller end becomes the
    // corner: origin 100 and width -40 give left 60 and width 40.
    const SRectangle rectangle = {std::min(origin.x, origin.x + width), std::min(origin.y, origin.y + height),
                                  std::fabs(width), std::fabs(height)};
    return rectangle.Holds(point);
}

bool CTaEntity2::IncludesWithAlphaTest(const CTaVector2& point) const
{
    // Also rules out a null sprite and, since an empty rectangle holds no point, the zero sizes
    // that would otherwise be divisors below.
    if (!Includes(point))
        return false;
    const CTaTexture* texture = m_pSprite->GetTexture();
    // A texture without columns or rows would give std::clamp an upper bound below its lower one,
    // which it does not allow.
    if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0)
        return false;
    const CTaVector3 scale = GetWorldScale();
    const float width = m_pSprite->GetWidth() * scale.x;
    const float height = m_pSprite->GetHeight() * scale.y;
    // Here the sizes keep their signs, so a mirrored sprite is read mirrored: with origin 100 and
    // width -40, x = 90 gives u = 0.25.
    const CTaVector2 origin = RectangleOrigin(GetWorldPosition2(), width, height);
    // The texel the point covers, counted from the image's left column and
    // bottom row (which lies on the rectangle's lower edge), and asked for
    // at its centre so that the texture reads that very texel.
    const int32_t columns = texture->GetWidth();
    const int32_t rows = texture->GetHeight();
    const double u = (double(point.x) - origin.x) / width;
    const double v = (double(point.y) - origin.y) / height;
    // The clamp matters at the edges: with origin 100 and width -40, x = 60 is inside and gives u
    // = 1, so of 64 columns the index 64 becomes 63, and the texture is asked at 63.5 / 64.
    const int32_t column = std::clamp(int32_t(std::floor(u * columns)), 0, columns - 1);
    const int32_t row = std::clamp(int32_t(std::floor(v * rows)), 0, rows - 1);
    return texture->CheckAlpha(float((column + 0.5) / columns), float((row + 0.5) / rows));
}

void CTaEntity2::ReadOwnAttributes(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    TTaString<char> text;
    if (node->GetAttributeValueAsString(id->sprite_library, text) && !text.IsEmpty())
        m_pSpriteLibrary = CTaSpriteManager::GetInstance()->FindSpriteLibrary(CTaIdentifier(text));
    // When the library lookup found nothing, the sprite name is not looked at and the present
    // sprite stays.
    if (m_pSpriteLibrary && node->GetAttributeValueAsString(id->sprite_name, text) && !text.IsEmpty())
    {
        text.ToLower();
        m_pSprite = m_pSpriteLibrary->FindSprite(CTaIdentifier(text));
    }
    if (node->GetAttributeValueAsString(id->pivot, text) && !text.IsEmpty())
        m_pivot = EPivot(EPivot::GetAsValue(text.GetText()));
    node->GetAttributeValueAsFloat(id->pivot_custom_x, m_pivotCustom.x);
    node->GetAttributeValueAsFloat(id->pivot_custom_y, m_pivotCustom.y);
    if (node->GetAttributeValueAsString(id->blend_function, text) && !text.IsEmpty())
        m_blendFunction = EBlendFunction(EBlendFunction::GetAsValue(text.GetText()));
}

void CTaEntity2::WriteOwnAttributes(CTaScriptTreeNode* node) const
{
    const TAID* id = TAID::GetSingleton();
    const char* pivot = EPivot::DebugString(m_pivot.m_value);
    // A value outside the table has no name and is written as an empty text, which reading skips,
    // so the reader keeps its own pivot. For the blend function the attribute is left out instead,
    // with the same result.
    node->AddAttribute(CTaScriptTreeAttribute(id->pivot, pivot ? pivot : ""));
    node->AddAttribute(CTaScriptTreeAttribute(id->pivot_custom_x, m_pivotCustom.x));
    node->AddAttribute(CTaScriptTreeAttribute(id->pivot_custom_y, m_pivotCustom.y));
    node->AddAttribute(CTaScriptTreeAttribute(
        id->sprite_library, m_pSpriteLibrary ? LowerName(m_pSpriteLibrary->GetIdentifier()) : TTaString<char>()));
    node->AddAttribute(
        CTaScriptTreeAttribute(id->sprite_name, m_pSprite ? LowerName(m_pSprite->GetIdentifier()) : TTaString<char>()));
    if (const char* blend = EBlendFunction::DebugString(m_blendFunction.m_value))
        node->AddAttribute(CTaScriptTreeAttribute(id->blend_function, blend));
}

// --- the manager ---------------------------------------------------------------------------

void CTaEntity2Manager::OnPostInitialize()
{
    // OnPreRelease must pass this same function, or the level would keep calling a gatherer whose
    // manager is gone.
    CTaLevel::AddPreloadGatherer(&GatherSpriteTextures);
}

void CTaEntity2Manager::OnPreRelease()
{
    CTaLevel::RemovePreloadGatherer(&GatherSpriteTextures);
}

void CTaEntity2Manager::GatherSpriteTextures(const CTaIdentifier& pool, STaLevelPreload& lists)
{
    ForEachInPool(pool, [&](const CTaEntity2& entity) {
        const CTaSprite* sprite = entity.GetSprite();
        // Entities without a sprite or texture add nothing. Repeats are not filtered here: two
        // entities sharing a texture call Add twice with its identifier.
        if (sprite && sprite->GetTexture())
            lists.spriteTextures.Add(sprite->GetTexture()->GetIdentifier());
    });
}

CTaEntity2* CTaEntity2Manager::CreateEntity2(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                                             bool shown, const CTaEntity2::EPivot& pivot, const CTaVector3& position,
                                             const CTaEulerAngles& rotation, const CTaVector3& scale,
                                             const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite,
                                             const EBlendFunction& blend, const CTaRGBA<float>& colour)
{
    // Checked before new, so a null layer leaves no object behind that someone would have to free.
    if (!layer)
        return nullptr;
    return Place(pool,
                 new CTaEntity2(pool, name, shown, pivot, position, rotation, scale, spriteLibrary, sprite, blend,
                                colour),
                 layer);
}

CTaEntity2* CTaEntity2Manager::CreateEntity2(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                                             bool shown, const CTaEntity2::EPivot& pivot, const CTaVector3& position,
                                             const CTaEulerAngles& rotation, const CTaVector3& scale,
                                             CTaSprite* sprite, const EBlendFunction& blend,
                                             const CTaRGBA<float>& colour)
{
    if (!layer)
        return nullptr;
    return Place(pool, new CTaEntity2(pool, name, shown, pivot, position, rotation, scale, sprite, blend, colour),
                 layer);
}

CTaEntity2* CTaEntity2Manager::CreateEntity2AutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                                     const CTaEntity2::EPivot& pivot, const CTaVector3& position,
                                                     const CTaEulerAngles& rotation, const CTaVector3& scale,
                                                     const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite,
                                                     const EBlendFunction& blend, const CTaRGBA<float>& colour)
{
    return CreateEntity2(pool, GenerateAutoName(pool, spriteLibrary, sprite), layer, shown, pivot, position,
                         rotation, scale, spriteLibrary, sprite, blend, colour);
}

CTaIdentifier CTaEntity2Manager::GenerateAutoName(const CTaIdentifier& pool, const CTaIdentifier& spriteLibrary,
                                                  const CTaIdentifier& sprite) const
{
    // "%s%s_%s_%03d" of prefix, library, sprite and counter is the row's
    // "%s%03d" of the prefix "sprite<library>_<sprite>_" and the counter.
    const TTaString<char> prefix =
        TTaString<char>(KIND.namePrefix) + spriteLibrary.DebugString() + "_" + sprite.DebugString() + "_";
    // With library ui, sprite play and counter 7 the name is spriteui_play_007. The prefix is a
    // local string, so its text is valid only until this function returns.
    return TaFindFreeAutoName(*this, pool, KIND.autoNameFormat, prefix.GetText());
}
