/*
 * Turns engine vertex layouts into device vertex declarations and defines the fixed layouts the
 * renderer draws with. The constructor stores a private copy of a layout that is sure to end with
 * an END element, and the look-up and the translation both walk that copy until they meet it.
 * GetDrivenObj creates the device declaration lazily through CreateDrivenObj and Translate, and
 * keeps it together with the serial of the device it was made on. That serial decides later
 * whether the cached pointer may still be used or released.
 */
#include "render/TaVertexDeclaration.h"

#include "render/TaDisplayDriver.h"

// END has no case because Translate handles it before asking for a type; any value not listed
// becomes UNUSED.
uint8_t TaVertexElementDeviceType(int32_t type)
{
    switch (type)
    {
    case TA_VERTEX_TYPE_SHORT2: return TA_GPU_DECLTYPE_SHORT2;
    case TA_VERTEX_TYPE_D3DCOLOR: return TA_GPU_DECLTYPE_D3DCOLOR;
    case TA_VERTEX_TYPE_UBYTE4: return TA_GPU_DECLTYPE_UBYTE4;
    case TA_VERTEX_TYPE_FLOAT1: return TA_GPU_DECLTYPE_FLOAT1;
    case TA_VERTEX_TYPE_FLOAT2: return TA_GPU_DECLTYPE_FLOAT2;
    case TA_VERTEX_TYPE_FLOAT3: return TA_GPU_DECLTYPE_FLOAT3;
    case TA_VERTEX_TYPE_FLOAT4: return TA_GPU_DECLTYPE_FLOAT4;
    default: return TA_GPU_DECLTYPE_UNUSED;
    }
}

// TA_VERTEX_USAGE_POSITION has no case of its own and takes the default, which an unknown usage
// also gets.
uint8_t TaVertexElementDeviceUsage(int32_t usage)
{
    switch (usage)
    {
    case TA_VERTEX_USAGE_TEXCOORD: return TA_GPU_DECLUSAGE_TEXCOORD;
    case TA_VERTEX_USAGE_COLOR: return TA_GPU_DECLUSAGE_COLOR;
    case TA_VERTEX_USAGE_TANGENT: return TA_GPU_DECLUSAGE_TANGENT;
    case TA_VERTEX_USAGE_BINORMAL: return TA_GPU_DECLUSAGE_BINORMAL;
    case TA_VERTEX_USAGE_NORMAL: return TA_GPU_DECLUSAGE_NORMAL;
    case TA_VERTEX_USAGE_BLENDWEIGHT: return TA_GPU_DECLUSAGE_BLENDWEIGHT;
    case TA_VERTEX_USAGE_BLENDINDICES: return TA_GPU_DECLUSAGE_BLENDINDICES;
    default: return TA_GPU_DECLUSAGE_POSITION;
    }
}

// Counts the elements before the end marker, then copies them and writes a marker of its own. A
// billboard layout counts 2 and allocates 3. A null layout counts 0 and leaves just the marker,
// and a layout without a marker is cut after 31 elements, so the other methods can rely on finding
// the end.
CTaVertexDeclaration::CTaVertexDeclaration(const TaVertexElement* layout)
{
    int count = 0;
    // The order of the tests matters: null and the limit are checked before layout[count] is read,
    // so nothing past the 31st element is touched.
    while (layout && count < TA_VERTEX_DECLARATION_MAX_ELEMENTS - 1 && layout[count].Type != TA_VERTEX_TYPE_END)
        ++count;
    m_pElements = new TaVertexElement[count + 1];
    for (int i = 0; i < count; ++i)
        m_pElements[i] = layout[i];
    m_pElements[count] = TaVertexElement{0xFF, 0, TA_VERTEX_TYPE_END, 0, 0};
}

CTaVertexDeclaration::~CTaVertexDeclaration()
{
    // A declaration of a device that has gone went with it.
    if (m_pDeclaration && m_uDeviceSerial == CTaDisplayDriver::GetDeviceSerial())
        m_pDeclaration->Release();
    delete[] m_pElements;
}

const TaVertexElement* CTaVertexDeclaration::FindUsage(TaVertexElementUsage usage, unsigned char usageIndex) const
{
    // Needs no count, as the constructor has put an END element last. The stored index is cut to
    // its low byte, so 257 would match a usageIndex of 1.
    for (const TaVertexElement* e = m_pElements; e->Type != TA_VERTEX_TYPE_END; ++e)
        if (e->Usage == usage && uint8_t(e->UsageIndex) == usageIndex)
            return e;
    return nullptr;
}

// Copies element by element until the end marker or maxCount, whichever comes first. With room to
// spare, the billboard layout returns 3: two elements and the end. With a maxCount of 2 it returns
// 2 and the output carries no end marker, so a caller that needs one must allow for it.
unsigned CTaVertexDeclaration::Translate(STaGpuVertexElement* out, unsigned maxCount) const
{
    unsigned written = 0;
    for (const TaVertexElement* e = m_pElements; written < maxCount; ++e)
    {
        if (e->Type == TA_VERTEX_TYPE_END)
        {
            out[written++] = TA_GPU_DECL_END;
            break;
        }
        // The 0 is the device element's method field, the default one; the engine's elements have
        // no counterpart for it.
        out[written++] = STaGpuVertexElement{e->Stream, e->Offset, TaVertexElementDeviceType(e->Type), 0,
                                             TaVertexElementDeviceUsage(e->Usage), uint8_t(e->UsageIndex)};
    }
    return written;
}

ITaGpuVertexDeclaration* CTaVertexDeclaration::CreateDrivenObj() const
{
    ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice();
    if (!device)
        return nullptr;
    // Large enough for any layout: the constructor keeps at most 31 elements plus the end, so the
    // translation is never cut short and the device finds its end marker.
    STaGpuVertexElement elements[TA_VERTEX_DECLARATION_MAX_ELEMENTS];
    Translate(elements, TA_VERTEX_DECLARATION_MAX_ELEMENTS);
    ITaGpuVertexDeclaration* declaration = nullptr;
    if (device->CreateVertexDeclaration(elements, &declaration) != TA_GPU_OK)
        return nullptr;
    return declaration;
}

// Const for callers, although it fills the mutable cache. The pointer returned still belongs to
// this object, which releases it in its destructor, so a caller must not release it on its own
// account.
ITaGpuVertexDeclaration* CTaVertexDeclaration::GetDrivenObj() const
{
    const uint32_t serial = CTaDisplayDriver::GetDeviceSerial();
    // The stale pointer is dropped without a Release, since the object behind it no longer exists.
    // Clearing it also makes the next test create a replacement.
    if (m_pDeclaration && m_uDeviceSerial != serial)
        m_pDeclaration = nullptr;  // made on a device that has gone with it
    if (!m_pDeclaration)
    {
        m_pDeclaration = CreateDrivenObj();
        // The serial is recorded even when creation failed. That does no harm to later calls,
        // because the null pointer alone makes them try again.
        m_uDeviceSerial = serial;
    }
    return m_pDeclaration;
}

// ---------------------------------------------------------------------------
// The engine's fixed layouts.

namespace
{

constexpr TaVertexElement End() { return TaVertexElement{0xFF, 0, TA_VERTEX_TYPE_END, 0, 0}; }
// Takes the offset first and leaves stream and usage index at 0 unless given, unlike the field
// order of the struct. E(12, FLOAT3, TANGENT, 1, 1) in short form means byte 12 of stream 1, usage
// index 1. Offsets start again at 0 in each stream.
constexpr TaVertexElement E(uint16_t offset, TaVertexElementType type, TaVertexElementUsage usage,
                            uint16_t stream = 0, int32_t usageIndex = 0)
{
    return TaVertexElement{stream, offset, type, usage, usageIndex};
}

const TaVertexElement kFullScreenQuad[] = {E(0, TA_VERTEX_TYPE_FLOAT4, TA_VERTEX_USAGE_POSITION),
                                           E(16, TA_VERTEX_TYPE_FLOAT2, TA_VERTEX_USAGE_TEXCOORD), End()};
// Shared by the LightPass, Sprite and Drawer declarations below, so a change here alters the
// vertex format of all three.
const TaVertexElement kPositionUV2[] = {E(0, TA_VERTEX_TYPE_FLOAT2, TA_VERTEX_USAGE_POSITION),
                                        E(8, TA_VERTEX_TYPE_FLOAT2, TA_VERTEX_USAGE_TEXCOORD), End()};
const TaVertexElement kBillboard[] = {E(0, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_POSITION),
                                      E(12, TA_VERTEX_TYPE_FLOAT2, TA_VERTEX_USAGE_TEXCOORD), End()};
// The first 56 bytes match the static sub-mesh layout; the colour adds three floats at 56, which
// gives 68 bytes.
const TaVertexElement kCloth[] = {E(0, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_POSITION),
                                  E(12, TA_VERTEX_TYPE_FLOAT2, TA_VERTEX_USAGE_TEXCOORD),
                                  E(20, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_TANGENT),
                                  E(32, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_BINORMAL),
                                  E(44, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_NORMAL),
                                  E(56, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_COLOR),
                                  End()};
// The packed colour takes 4 bytes, so the texture coordinate follows at 12 + 4 = 16 and the vertex
// ends at 24.
const TaVertexElement kRibbonTrail[] = {E(0, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_POSITION),
                                        E(12, TA_VERTEX_TYPE_D3DCOLOR, TA_VERTEX_USAGE_COLOR),
                                        E(16, TA_VERTEX_TYPE_FLOAT2, TA_VERTEX_USAGE_TEXCOORD), End()};
const TaVertexElement kFontText[] = {E(0, TA_VERTEX_TYPE_FLOAT2, TA_VERTEX_USAGE_POSITION),
                                     E(8, TA_VERTEX_TYPE_FLOAT2, TA_VERTEX_USAGE_TEXCOORD),
                                     E(16, TA_VERTEX_TYPE_FLOAT4, TA_VERTEX_USAGE_COLOR), End()};
// The offsets must stay in step with STaStaticSubMeshVertex: 3 floats put the texture coordinate
// at 12, 2 more put the tangent at 20, and so on to 56 bytes. The static_assert there checks the
// total size, not these offsets.
const TaVertexElement kStaticSubMesh[] = {E(0, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_POSITION),
                                          E(12, TA_VERTEX_TYPE_FLOAT2, TA_VERTEX_USAGE_TEXCOORD),
                                          E(20, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_TANGENT),
                                          E(32, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_BINORMAL),
                                          E(44, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_NORMAL),
                                          End()};
// Streams 1 and 2 repeat position, tangent, binormal and normal at usage
// indices 1 and 2.
const TaVertexElement kSkinnedSubMesh[] = {E(0, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_POSITION),
                                           E(12, TA_VERTEX_TYPE_FLOAT2, TA_VERTEX_USAGE_TEXCOORD),
                                           E(20, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_TANGENT),
                                           E(32, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_BINORMAL),
                                           E(44, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_NORMAL),
                                           E(56, TA_VERTEX_TYPE_FLOAT4, TA_VERTEX_USAGE_BLENDWEIGHT),
                                           E(72, TA_VERTEX_TYPE_UBYTE4, TA_VERTEX_USAGE_BLENDINDICES),
                                           E(0, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_POSITION, 1, 1),
                                           E(12, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_TANGENT, 1, 1),
                                           E(24, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_BINORMAL, 1, 1),
                                           E(36, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_NORMAL, 1, 1),
                                           E(0, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_POSITION, 2, 2),
                                           E(12, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_TANGENT, 2, 2),
                                           E(24, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_BINORMAL, 2, 2),
                                           E(36, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_NORMAL, 2, 2),
                                           End()};
// The texture coordinate is two 16-bit integers, 4 bytes instead of the 8 of FLOAT2, so the colour
// sits at 16 and the vertex ends at 20.
const TaVertexElement kParticleBucket[] = {E(0, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_POSITION),
                                           E(12, TA_VERTEX_TYPE_SHORT2, TA_VERTEX_USAGE_TEXCOORD),
                                           E(16, TA_VERTEX_TYPE_D3DCOLOR, TA_VERTEX_USAGE_COLOR), End()};
const TaVertexElement kDebugPrimitive[] = {E(0, TA_VERTEX_TYPE_FLOAT3, TA_VERTEX_USAGE_POSITION),
                                           E(12, TA_VERTEX_TYPE_D3DCOLOR, TA_VERTEX_USAGE_COLOR), End()};

}  // namespace

namespace TaVertexDeclarations
{
// These constructors run during static initialisation and allocate memory, but touch no device.
// Static initialisers in other source files must not use these objects, as the order between files
// is not defined.
CTaVertexDeclaration FullScreenQuad(kFullScreenQuad);
CTaVertexDeclaration LightPass(kPositionUV2);
CTaVertexDeclaration Billboard(kBillboard);
CTaVertexDeclaration Cloth(kCloth);
CTaVertexDeclaration RibbonTrail(kRibbonTrail);
CTaVertexDeclaration FontText(kFontText);
CTaVertexDeclaration StaticSubMesh(kStaticSubMesh);
CTaVertexDeclaration SkinnedSubMesh(kSkinnedSubMesh);
CTaVertexDeclaration ParticleBucket(kParticleBucket);
// Has the same layout as LightPass but is a separate object, with its own copy of the elements and
// its own cached device declaration.
CTaVertexDeclaration Sprite(kPositionUV2);
CTaVertexDeclaration Drawer(kPositionUV2);
CTaVertexDeclaration DebugPrimitive(kDebugPrimitive);
}  // namespace TaVertexDeclarations
