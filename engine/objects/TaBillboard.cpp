#include "objects/TaBillboard.h"

#include "core/TaLog.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaStringTableEntry.h"
#include "files/TaStringTableManager.h"
#include "objects/TaBillboardManager.h"
#include "objects/TaCamera.h"
#include "objects/TaFont.h"
#include "objects/TaFontManager.h"
#include "render/TaDisplayDriver.h"
#include "render/TaTexture.h"

#include <cmath>

namespace
{
CTaBillboard* BillboardOf(void* object)
{
    return static_cast<CTaBillboard*>(static_cast<CTaManaged*>(object));
}
const CTaBillboard* BillboardOf(const void* object)
{
    return static_cast<const CTaBillboard*>(static_cast<const CTaManaged*>(object));
}
int32_t IntOf(const void* value) { return *static_cast<const int32_t*>(value); }

// The published enumerations: the setter stores the value through the
// accessor, the getter hands out a copy of the value (the accessors return
// the wrappers by value).
template <class TEnum, void (CTaBillboard::*Set)(const TEnum&)>
void SetEnumValue(void* object, const void* value)
{
    (BillboardOf(object)->*Set)(TEnum(IntOf(value)));
}
template <class TEnum, TEnum (CTaBillboard::*Get)() const>
const void* GetEnumValue(const void* object)
{
    static thread_local int32_t s_value;
    s_value = (BillboardOf(object)->*Get)().m_value;
    return &s_value;
}
using TBillboardType = CTaBillboard::EBillboardType;
using TBillboardFacing = CTaBillboard::EBillboardFacing;
// The resource setters receive the resource itself.
CTaResource* ResourceOf(const void* value) { return static_cast<CTaResource*>(const_cast<void*>(value)); }
void SetTextureValue(void* object, const void* value)
{
    BillboardOf(object)->SetTexture(static_cast<CTaTexture*>(ResourceOf(value)));
}
const void* GetTextureValue(const void* object) { return BillboardOf(object)->GetTexture(); }
void SetFontValue(void* object, const void* value)
{
    BillboardOf(object)->SetFont(static_cast<CTaFont*>(ResourceOf(value)));
}
const void* GetFontValue(const void* object) { return BillboardOf(object)->GetFont(); }
void SetEntryValue(void* object, const void* value)
{
    BillboardOf(object)->SetStringTableEntry(static_cast<CTaStringTableEntry*>(ResourceOf(value)));
}
const void* GetEntryValue(const void* object) { return BillboardOf(object)->GetStringTableEntry(); }

// The text of a resource's identifier, or "" without one.
TTaString<char> NameOf(const CTaResource* resource)
{
    return resource ? resource->GetIdentifier().DebugString() : TTaString<char>();
}

// The centred, wrapped layout of text billboards (centre horizontally and
// vertically).
constexpr int32_t kTextAlignment = CTaFont::e_align_center_horizontal | CTaFont::e_align_center_vertical;
} // namespace

const STaEnum::SEntry& CTaBillboard::EBillboardType::GetMaps()
{
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        maps.AddPair(e_billboard_type_texture, "texture");
        maps.AddPair(e_billboard_type_text, "text");
        return maps;
    }();
    return s_maps;
}

const STaEnum::SEntry& CTaBillboard::EBillboardFacing::GetMaps()
{
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        maps.AddPair(e_facing_plane, "plane");
        maps.AddPair(e_facing_x_minus, "x_minus");
        maps.AddPair(e_facing_x_plus, "x_plus");
        maps.AddPair(e_facing_y_minus, "y_minus");
        maps.AddPair(e_facing_y_plus, "y_plus");
        maps.AddPair(e_facing_z_minus, "z_minus");
        maps.AddPair(e_facing_z_plus, "z_plus");
        return maps;
    }();
    return s_maps;
}

// --- the billboard -------------------------------------------------------------------------

CTaBillboard::CTaBillboard(const CTaIdentifier& pool, const CTaIdentifier& name)
    : TTaLayerObjectKind(pool, name, e_type_billboard, true, White(), CTaVector3(0.0f, 0.0f, 0.0f),
                         CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f)),
      m_pTexture(CTaTextureManager::GetInstance()->GetDefaultTexture())
{
}

CTaBillboard::CTaBillboard(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position,
                           const EBillboardType& type, CTaTexture* texture, CTaStringTableEntry* entry,
                           CTaFont* font, const CTaVector2& size, const EBlendFunction& blend,
                           const EBillboardFacing& facing, bool zSorted, const CTaRGBA<float>& colour)
    : TTaLayerObjectKind(pool, name, e_type_billboard, true, colour, position, CTaEulerAngles(0.0f, 0.0f, 0.0f),
                         CTaVector3(1.0f, 1.0f, 1.0f)),
      m_type(type), m_pTexture(texture), m_pStringTableEntry(entry), m_pFont(font), m_size(size),
      m_blendFunction(blend), m_facing(facing), m_bZSorted(zSorted)
{
}

CTaBillboard::CTaBillboard(const CTaBillboard& other)
    : TTaLayerObjectKind(other), m_type(other.m_type), m_pTexture(other.m_pTexture),
      m_pStringTableEntry(other.m_pStringTableEntry), m_pFont(other.m_pFont), m_size(other.m_size),
      m_blendFunction(other.m_blendFunction), m_facing(other.m_facing), m_bZSorted(other.m_bZSorted)
{
}

CTaBillboard::~CTaBillboard()
{
    CTaFont::DestroyVertexBuffer(m_pTextBuffer);
}

void CTaBillboard::Release()
{
    TTaLayerObjectKind::Release();
    m_pTexture = nullptr;
}

const CTaArray<CTaReflectionInformation>& CTaBillboard::GetReflectionInformationArray() const
{
    typedef CTaReflectionInformation R;
    static const CTaArray<R> s_aRecords = [this] {
        CTaArray<R> records = CTaLayerObject::GetReflectionInformationArray();
        const TAID* id = TAID::GetSingleton();
        records.Add(R(CTaIdentifier("General parameters"), R::e_title, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(R(CTaIdentifier("Billboard Type"), TA_REFLECTION_OFFSET(CTaBillboard, m_type), nullptr, nullptr,
                      nullptr, &EBillboardType::GetMaps(),
                      SetEnumValue<TBillboardType, &CTaBillboard::SetBillboardType>,
                      GetEnumValue<TBillboardType, &CTaBillboard::GetBillboardType>));
        records.Add(R(CTaIdentifier("Size"), R::e_vector2, TA_REFLECTION_OFFSET(CTaBillboard, m_size), nullptr, nullptr,
                      nullptr, nullptr, nullptr));
        records.Add(R(CTaIdentifier("Facing"), TA_REFLECTION_OFFSET(CTaBillboard, m_facing), nullptr, nullptr, nullptr,
                      &EBillboardFacing::GetMaps(),
                      SetEnumValue<TBillboardFacing, &CTaBillboard::SetFacing>, GetEnumValue<TBillboardFacing, &CTaBillboard::GetFacing>));
        records.Add(R(CTaIdentifier("Blend Mode"), TA_REFLECTION_OFFSET(CTaBillboard, m_blendFunction), nullptr,
                      nullptr, nullptr, &EBlendFunction::GetMaps(),
                      SetEnumValue<EBlendFunction, &CTaBillboard::SetBlendFunction>,
                      GetEnumValue<EBlendFunction, &CTaBillboard::GetBlendFunction>));
        records.Add(R(CTaIdentifier("Z-Sorted"), R::e_bool, TA_REFLECTION_OFFSET(CTaBillboard, m_bZSorted), nullptr,
                      nullptr, nullptr, nullptr, nullptr));
        records.Add(R(CTaIdentifier("Texture parameters"), R::e_title, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(R(CTaIdentifier("Texture"), R::e_resource, TA_REFLECTION_OFFSET(CTaBillboard, m_pTexture), nullptr,
                      nullptr, nullptr, id->resource_type_texture, SetTextureValue, GetTextureValue));
        records.Add(R(CTaIdentifier("Text parameters"), R::e_title, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(R(CTaIdentifier("Font"), R::e_resource, TA_REFLECTION_OFFSET(CTaBillboard, m_pFont), nullptr,
                      nullptr, nullptr, id->resource_type_font, SetFontValue, GetFontValue));
        records.Add(R(CTaIdentifier("String"), R::e_resource, TA_REFLECTION_OFFSET(CTaBillboard, m_pStringTableEntry),
                      nullptr, nullptr, nullptr, id->resource_type_string_table_entry, SetEntryValue,
                      GetEntryValue));
        return records;
    }();
    return s_aRecords;
}

void CTaBillboard::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    center = GetRelativePosition2();
    extentX = m_size.x;
    extentY = m_size.y;
}

CTaVector2 CTaBillboard::GetScaledSize() const
{
    const CTaVector3& scale = GetRelativeScale();
    return CTaVector2(m_size.x * scale.x, m_size.y * scale.y);
}

float CTaBillboard::GetCullingRadius() const
{
    const CTaVector2 size = GetScaledSize();
    return std::sqrt(size.x * size.x + size.y * size.y);
}

CTaMatrix44 CTaBillboard::ComputeWorldMatrix(const CTaCamera& camera) const
{
    const CTaVector3& s = GetRelativeScale();
    CTaVector3 rows[3];
    switch (m_facing.m_value)
    {
    case EBillboardFacing::e_facing_x_minus:
        rows[0] = CTaVector3(0, -s.y, 0), rows[1] = CTaVector3(0, 0, -s.z), rows[2] = CTaVector3(s.x, 0, 0);
        break;
    case EBillboardFacing::e_facing_x_plus:
        rows[0] = CTaVector3(0, s.y, 0), rows[1] = CTaVector3(0, 0, -s.z), rows[2] = CTaVector3(s.x, 0, 0);
        break;
    case EBillboardFacing::e_facing_y_minus:
        rows[0] = CTaVector3(s.x, 0, 0), rows[1] = CTaVector3(0, 0, -s.z), rows[2] = CTaVector3(0, -s.y, 0);
        break;
    case EBillboardFacing::e_facing_y_plus:
        rows[0] = CTaVector3(-s.x, 0, 0), rows[1] = CTaVector3(0, 0, -s.z), rows[2] = CTaVector3(0, -s.y, 0);
        break;
    case EBillboardFacing::e_facing_z_minus:
        rows[0] = CTaVector3(-s.x, 0, 0), rows[1] = CTaVector3(0, -s.y, 0), rows[2] = CTaVector3(0, 0, s.z);
        break;
    case EBillboardFacing::e_facing_z_plus:
        rows[0] = CTaVector3(s.x, 0, 0), rows[1] = CTaVector3(0, -s.y, 0), rows[2] = CTaVector3(0, 0, s.z);
        break;
    default: // "plane", and any value outside the table
    {
        const CTaMatrix44& inverseView = camera.GetInverseViewMatrix();
        const float scale[3] = {s.x, s.y, s.z};
        for (int r = 0; r < 3; ++r)
            rows[r] = CTaVector3(inverseView(r, 0), inverseView(r, 1), inverseView(r, 2)) * scale[r];
        break;
    }
    }
    CTaMatrix44 matrix(1);
    matrix.setRight(rows[0]);
    matrix.setFront(rows[1]);
    matrix.setUp(rows[2]);
    matrix.setTranslationOnly(GetWorldPosition());
    return matrix;
}

CTaDriverVertexBuffer* CTaBillboard::GetTextVertexBuffer(int32_t& visibleCount)
{
    TTaString<wchar_t> text;
    if (m_pStringTableEntry)
        text = m_pStringTableEntry->GetValue();
    const bool current = m_bTextBuilt && m_pBuiltEntry == m_pStringTableEntry && m_pBuiltFont == m_pFont &&
                         m_builtSize.x == m_size.x && m_builtSize.y == m_size.y && m_builtText == text;
    if (!current)
    {
        CTaFont::DestroyVertexBuffer(m_pTextBuffer);
        m_iTextCount = 0;
        if (m_pFont && m_pStringTableEntry)
        {
            const CTaAABB2 box(CTaVector2(-m_size.x * 0.5f, -m_size.y * 0.5f),
                               CTaVector2(m_size.x * 0.5f, m_size.y * 0.5f));
            m_pTextBuffer = m_pFont->CreateVertexBuffer(text, kTextAlignment, box, true, m_iTextCount);
        }
        m_pBuiltEntry = m_pStringTableEntry;
        m_pBuiltFont = m_pFont;
        m_builtSize = m_size;
        m_builtText = text;
        m_bTextBuilt = true;
    }
    visibleCount = m_iTextCount;
    return m_pTextBuffer;
}

void CTaBillboard::RenderText(const CTaCamera& camera)
{
    int32_t count = 0;
    CTaDriverVertexBuffer* buffer = GetTextVertexBuffer(count);
    if (!buffer || !m_pFont)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetCullModeNone();
    driver->SetBlendAlpha();
    m_pFont->RenderText(buffer, count, ComputeWorldMatrix(camera), camera.GetViewProjectionMatrix(), GetColor(),
                        false);
}

void CTaBillboard::RenderTextPickBuffer(const CTaCamera& camera, const CTaRGBA<float>& pickColour)
{
    int32_t count = 0;
    CTaDriverVertexBuffer* buffer = GetTextVertexBuffer(count);
    if (!buffer || !m_pFont)
        return;
    CTaDisplayDriver::GetInstance()->SetCullModeNone();
    m_pFont->RenderTextPickBuffer(buffer, count, ComputeWorldMatrix(camera), camera.GetViewProjectionMatrix(),
                                  pickColour);
}

void CTaBillboard::ReadOwnAttributes(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    TTaString<char> text;
    if (node->GetAttributeValueAsString(id->billboard_type, text))
    {
        if (text == "texture")
            m_type = EBillboardType(EBillboardType::e_billboard_type_texture);
        else if (text == "text")
            m_type = EBillboardType(EBillboardType::e_billboard_type_text);
    }
    if (node->GetAttributeValueAsString(id->texture, text) && !text.IsEmpty())
    {
        m_pTexture = CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier(text));
        if (!m_pTexture)
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Can't find texture with name '%s'", text.GetText());
    }
    if (node->GetAttributeValueAsString(id->text, text) && !text.IsEmpty())
        m_pStringTableEntry = CTaStringTableManager::GetInstance()->FindEntry(CTaIdentifier(text));
    if (node->GetAttributeValueAsString(id->font, text) && !text.IsEmpty())
    {
        m_pFont = CTaFontManager::GetInstance()->FindFont(CTaIdentifier(text));
        if (!m_pFont)
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Can't find font with name '%s'", text.GetText());
    }
    node->GetAttributeValueAsFloat(id->size_x, m_size.x);
    node->GetAttributeValueAsFloat(id->size_y, m_size.y);
    if (node->GetAttributeValueAsString(id->blend_function, text) && !text.IsEmpty())
        m_blendFunction = EBlendFunction(EBlendFunction::GetAsValue(text.GetText()));
    if (node->GetAttributeValueAsString(id->facing, text) && !text.IsEmpty())
        m_facing = EBillboardFacing(EBillboardFacing::GetAsValue(text.GetText()));
    if (node->GetAttributeValueAsString(id->z_sorted, text))
    {
        if (text == "true")
            m_bZSorted = true;
        else if (text == "false")
            m_bZSorted = false;
    }
}

void CTaBillboard::WriteOwnAttributes(CTaScriptTreeNode* node) const
{
    const TAID* id = TAID::GetSingleton();
    if (const char* type = EBillboardType::DebugString(m_type.m_value))
        node->AddAttribute(CTaScriptTreeAttribute(id->billboard_type, type));
    node->AddAttribute(CTaScriptTreeAttribute(id->texture, NameOf(m_pTexture)));
    node->AddAttribute(CTaScriptTreeAttribute(id->text, NameOf(m_pStringTableEntry)));
    node->AddAttribute(CTaScriptTreeAttribute(id->font, NameOf(m_pFont)));
    node->AddAttribute(CTaScriptTreeAttribute(id->size_x, m_size.x));
    node->AddAttribute(CTaScriptTreeAttribute(id->size_y, m_size.y));
    const char* blend = EBlendFunction::DebugString(m_blendFunction.m_value);
    node->AddAttribute(CTaScriptTreeAttribute(id->blend_function, blend ? blend : ""));
    const char* facing = EBillboardFacing::DebugString(m_facing.m_value);
    node->AddAttribute(CTaScriptTreeAttribute(id->facing, facing ? facing : ""));
    node->AddAttribute(CTaScriptTreeAttribute(id->alpha, GetColor().a));
    node->AddAttribute(CTaScriptTreeAttribute(id->z_sorted, m_bZSorted ? "true" : "false"));
}
