// The engine's GPU device: one interface shaped after the Direct3D 9 subset
// the display driver, the device buffers and the device textures call, with
// two back-ends behind it (TaGpuRecording.h, TaGpuGL.h).
//
// Numbers that cross this interface keep Direct3D 9's values: formats, render
// states and their values, primitive types, pools, usage and lock flags,
// declaration types and usages, result codes. Callers written against the
// Direct3D 9 calls therefore pass their values through unchanged, and a
// recording lists the same numbers the original calls would have seen.
//
// Objects are reference counted (AddRef/Release). A device keeps the shell of
// every object it made until the device itself goes, so that a call that
// names an object already released is logged and refused instead of touching
// freed memory. Objects do not outlive their device: its last Release frees
// them all. Nothing here is thread safe: one thread owns a device.
//
// Coordinates follow Direct3D 9: screen point (i, j) is the centre of pixel
// (i, j), row 0 is the top row, clip-space depth runs from 0 to 1, and the
// rows of a locked level are tightly packed (pitch = width × bytes per pixel,
// or blocks across × block bytes for compressed formats).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/TaString.h"

// Result codes (Direct3D 9's values).
typedef int32_t TaGpuResult;
constexpr TaGpuResult TA_GPU_OK = 0;
constexpr TaGpuResult TA_GPU_S_FALSE = 1;  // a query's answer is not ready yet
constexpr TaGpuResult TA_GPU_ERR_DEVICELOST = static_cast<TaGpuResult>(0x88760868u);
constexpr TaGpuResult TA_GPU_ERR_DEVICENOTRESET = static_cast<TaGpuResult>(0x88760869u);
constexpr TaGpuResult TA_GPU_ERR_NOTAVAILABLE = static_cast<TaGpuResult>(0x8876086Au);
constexpr TaGpuResult TA_GPU_ERR_INVALIDCALL = static_cast<TaGpuResult>(0x8876086Cu);
constexpr TaGpuResult TA_GPU_ERR_OUTOFVIDEOMEMORY = static_cast<TaGpuResult>(0x8876017Cu);

inline bool TaGpuSucceeded(TaGpuResult result) { return result >= 0; }

// Formats (Direct3D 9 numbering; the compressed ones are four-character codes).
constexpr uint32_t TaGpuFourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}
enum ETaGpuFormat : uint32_t
{
    TA_GPU_FMT_UNKNOWN = 0,
    TA_GPU_FMT_R8G8B8 = 20,
    TA_GPU_FMT_A8R8G8B8 = 21,        // 32-bit ARGB: bytes B, G, R, A in memory
    TA_GPU_FMT_X8R8G8B8 = 22,        // as A8R8G8B8, alpha reads and samples as 0xFF
    TA_GPU_FMT_R5G6B5 = 23,          // listed for display modes only
    TA_GPU_FMT_D24S8 = 75,           // 32-bit: depth in the top 24 bits, stencil in the low 8
    TA_GPU_FMT_INDEX16 = 101,
    TA_GPU_FMT_INDEX32 = 102,
    TA_GPU_FMT_R16F = 111,           // samples as (r, 1, 1, 1)
    TA_GPU_FMT_A16B16G16R16F = 113,  // halves R, G, B, A in memory
    TA_GPU_FMT_R32F = 114,           // samples as (r, 1, 1, 1)
    TA_GPU_FMT_A32B32G32R32F = 116,  // floats R, G, B, A in memory
    TA_GPU_FMT_DXT1 = TaGpuFourCC('D', 'X', 'T', '1'),
    TA_GPU_FMT_DXT3 = TaGpuFourCC('D', 'X', 'T', '3'),
    TA_GPU_FMT_DXT5 = TaGpuFourCC('D', 'X', 'T', '5'),
    TA_GPU_FMT_BC4 = TaGpuFourCC('A', 'T', 'I', '1'),
    TA_GPU_FMT_BC5 = TaGpuFourCC('A', 'T', 'I', '2'),
};

// Size of one pixel in bytes, or of one 4 × 4 block for compressed formats;
// 0 for a format the device does not know.
int TaGpuFormatBytes(uint32_t format);
bool TaGpuFormatIsCompressed(uint32_t format);
bool TaGpuFormatIsDepth(uint32_t format);
// Bytes of one tightly packed row of `width` pixels (of blocks for compressed
// formats) and of a whole level.
uint32_t TaGpuRowPitch(uint32_t format, uint32_t width);
uint32_t TaGpuLevelBytes(uint32_t format, uint32_t width, uint32_t height);
// The format's name as Direct3D spells it without its prefix ("A8R8G8B8").
const char* TaGpuFormatName(uint32_t format);

enum ETaGpuPool : uint32_t
{
    TA_GPU_POOL_DEFAULT = 0,    // lost with the device: must be released before Reset
    TA_GPU_POOL_MANAGED = 1,    // kept across a reset
    TA_GPU_POOL_SYSTEMMEM = 2,  // CPU memory, read-back destinations
};

enum ETaGpuUsage : uint32_t
{
    TA_GPU_USAGE_RENDERTARGET = 0x1,
    TA_GPU_USAGE_DEPTHSTENCIL = 0x2,
    TA_GPU_USAGE_WRITEONLY = 0x8,
    TA_GPU_USAGE_DYNAMIC = 0x200,
    TA_GPU_USAGE_AUTOGENMIPMAP = 0x400,
};

enum ETaGpuLock : uint32_t
{
    TA_GPU_LOCK_READONLY = 0x10,
    TA_GPU_LOCK_DISCARD = 0x2000,
    TA_GPU_LOCK_NOOVERWRITE = 0x1000,
    TA_GPU_LOCK_NO_DIRTY_UPDATE = 0x8000,
};

enum ETaGpuMultiSample : uint32_t
{
    TA_GPU_MULTISAMPLE_NONE = 0,
    TA_GPU_MULTISAMPLE_2_SAMPLES = 2,
    TA_GPU_MULTISAMPLE_4_SAMPLES = 4,
};

// Flexible vertex format bits of the fixed-function path.
enum ETaGpuFvf : uint32_t
{
    TA_GPU_FVF_XYZ = 0x002,
    TA_GPU_FVF_XYZRHW = 0x004,
    TA_GPU_FVF_DIFFUSE = 0x040,
    TA_GPU_FVF_TEX1 = 0x100,
};

enum ETaGpuPrimitiveType : uint32_t
{
    TA_GPU_PT_POINTLIST = 1,
    TA_GPU_PT_LINELIST = 2,
    TA_GPU_PT_LINESTRIP = 3,
    TA_GPU_PT_TRIANGLELIST = 4,
    TA_GPU_PT_TRIANGLESTRIP = 5,
    TA_GPU_PT_TRIANGLEFAN = 6,
};

// Render states the engine sets, with Direct3D 9's numbers.
enum ETaGpuRenderState : uint32_t
{
    TA_GPU_RS_ZENABLE = 7,
    TA_GPU_RS_FILLMODE = 8,
    TA_GPU_RS_ZWRITEENABLE = 14,
    TA_GPU_RS_ALPHATESTENABLE = 15,
    TA_GPU_RS_SRCBLEND = 19,
    TA_GPU_RS_DESTBLEND = 20,
    TA_GPU_RS_CULLMODE = 22,
    TA_GPU_RS_ZFUNC = 23,
    TA_GPU_RS_ALPHAREF = 24,
    TA_GPU_RS_ALPHAFUNC = 25,
    TA_GPU_RS_ALPHABLENDENABLE = 27,
    TA_GPU_RS_STENCILENABLE = 52,
    TA_GPU_RS_STENCILFAIL = 53,
    TA_GPU_RS_STENCILZFAIL = 54,
    TA_GPU_RS_STENCILPASS = 55,
    TA_GPU_RS_STENCILFUNC = 56,
    TA_GPU_RS_STENCILREF = 57,
    TA_GPU_RS_STENCILMASK = 58,
    TA_GPU_RS_STENCILWRITEMASK = 59,
    TA_GPU_RS_LIGHTING = 137,
    TA_GPU_RS_COLORWRITEENABLE = 168,
    TA_GPU_RS_BLENDOP = 171,
    TA_GPU_RS_SCISSORTESTENABLE = 174,
    TA_GPU_RS_SLOPESCALEDEPTHBIAS = 175,
    TA_GPU_RS_DEPTHBIAS = 195,
};
constexpr uint32_t TA_GPU_RS_COUNT = 256;  // states are kept in a table of this size
// The state's name without its prefix ("ZENABLE"), or null for an unknown one.
const char* TaGpuRenderStateName(uint32_t state);

enum ETaGpuFillMode : uint32_t { TA_GPU_FILL_POINT = 1, TA_GPU_FILL_WIREFRAME = 2, TA_GPU_FILL_SOLID = 3 };
// Culling as seen on the screen (y grows downward): CW culls clockwise triangles.
enum ETaGpuCull : uint32_t { TA_GPU_CULL_NONE = 1, TA_GPU_CULL_CW = 2, TA_GPU_CULL_CCW = 3 };
enum ETaGpuCompare : uint32_t
{
    TA_GPU_CMP_NEVER = 1,
    TA_GPU_CMP_LESS = 2,
    TA_GPU_CMP_EQUAL = 3,
    TA_GPU_CMP_LESSEQUAL = 4,
    TA_GPU_CMP_GREATER = 5,
    TA_GPU_CMP_NOTEQUAL = 6,
    TA_GPU_CMP_GREATEREQUAL = 7,
    TA_GPU_CMP_ALWAYS = 8,
};
enum ETaGpuBlend : uint32_t
{
    TA_GPU_BLEND_ZERO = 1,
    TA_GPU_BLEND_ONE = 2,
    TA_GPU_BLEND_SRCCOLOR = 3,
    TA_GPU_BLEND_INVSRCCOLOR = 4,
    TA_GPU_BLEND_SRCALPHA = 5,
    TA_GPU_BLEND_INVSRCALPHA = 6,
    TA_GPU_BLEND_DESTALPHA = 7,
    TA_GPU_BLEND_INVDESTALPHA = 8,
    TA_GPU_BLEND_DESTCOLOR = 9,
    TA_GPU_BLEND_INVDESTCOLOR = 10,
};
enum ETaGpuBlendOp : uint32_t
{
    TA_GPU_BLENDOP_ADD = 1,
    TA_GPU_BLENDOP_SUBTRACT = 2,     // source − destination
    TA_GPU_BLENDOP_REVSUBTRACT = 3,  // destination − source
    TA_GPU_BLENDOP_MIN = 4,
    TA_GPU_BLENDOP_MAX = 5,
};
enum ETaGpuStencilOp : uint32_t
{
    TA_GPU_STENCILOP_KEEP = 1,
    TA_GPU_STENCILOP_ZERO = 2,
    TA_GPU_STENCILOP_REPLACE = 3,
    TA_GPU_STENCILOP_INCRSAT = 4,
    TA_GPU_STENCILOP_DECRSAT = 5,
    TA_GPU_STENCILOP_INVERT = 6,
    TA_GPU_STENCILOP_INCR = 7,
    TA_GPU_STENCILOP_DECR = 8,
};
enum ETaGpuZBuffer : uint32_t { TA_GPU_ZB_FALSE = 0, TA_GPU_ZB_TRUE = 1 };

// Sampler states.
enum ETaGpuSamplerState : uint32_t
{
    TA_GPU_SAMP_ADDRESSU = 1,
    TA_GPU_SAMP_ADDRESSV = 2,
    TA_GPU_SAMP_ADDRESSW = 3,
    TA_GPU_SAMP_MAGFILTER = 5,
    TA_GPU_SAMP_MINFILTER = 6,
    TA_GPU_SAMP_MIPFILTER = 7,
};
constexpr uint32_t TA_GPU_SAMP_COUNT = 14;
enum ETaGpuTextureAddress : uint32_t
{
    TA_GPU_TADDRESS_WRAP = 1,
    TA_GPU_TADDRESS_MIRROR = 2,
    TA_GPU_TADDRESS_CLAMP = 3,
};
enum ETaGpuTextureFilter : uint32_t
{
    TA_GPU_TEXF_NONE = 0,
    TA_GPU_TEXF_POINT = 1,
    TA_GPU_TEXF_LINEAR = 2,
};
// Pixel samplers are 0 to 15; vertex samplers are 257 to 260.
constexpr uint32_t TA_GPU_PIXEL_SAMPLERS = 16;
constexpr uint32_t TA_GPU_VERTEX_SAMPLER_BASE = 257;
constexpr uint32_t TA_GPU_VERTEX_SAMPLERS = 4;

// Texture stage states and transforms of the fixed-function path; the device
// keeps them for the fixed-function programs built above it.
enum ETaGpuTextureStageState : uint32_t
{
    TA_GPU_TSS_COLOROP = 1,
    TA_GPU_TSS_COLORARG1 = 2,
    TA_GPU_TSS_COLORARG2 = 3,
    TA_GPU_TSS_ALPHAOP = 4,
    TA_GPU_TSS_ALPHAARG1 = 5,
    TA_GPU_TSS_ALPHAARG2 = 6,
    TA_GPU_TSS_TEXTURETRANSFORMFLAGS = 24,
};
constexpr uint32_t TA_GPU_TSS_COUNT = 33;
constexpr uint32_t TA_GPU_TEXTURE_STAGES = 8;
enum ETaGpuTransform : uint32_t
{
    TA_GPU_TS_VIEW = 2,
    TA_GPU_TS_PROJECTION = 3,
    TA_GPU_TS_TEXTURE0 = 16,
    TA_GPU_TS_WORLD = 256,
};

// Clear flags.
enum ETaGpuClear : uint32_t
{
    TA_GPU_CLEAR_TARGET = 1,
    TA_GPU_CLEAR_ZBUFFER = 2,
    TA_GPU_CLEAR_STENCIL = 4,
};

// Vertex declarations.
enum ETaGpuDeclType : uint8_t
{
    TA_GPU_DECLTYPE_FLOAT1 = 0,
    TA_GPU_DECLTYPE_FLOAT2 = 1,
    TA_GPU_DECLTYPE_FLOAT3 = 2,
    TA_GPU_DECLTYPE_FLOAT4 = 3,
    TA_GPU_DECLTYPE_D3DCOLOR = 4,  // 32-bit ARGB, read as normalised (r, g, b, a)
    TA_GPU_DECLTYPE_UBYTE4 = 5,    // four unsigned bytes as integers-valued floats
    TA_GPU_DECLTYPE_SHORT2 = 6,    // two signed 16-bit integers as integer-valued floats
    TA_GPU_DECLTYPE_UNUSED = 17,   // the end marker's type
};
enum ETaGpuDeclUsage : uint8_t
{
    TA_GPU_DECLUSAGE_POSITION = 0,
    TA_GPU_DECLUSAGE_BLENDWEIGHT = 1,
    TA_GPU_DECLUSAGE_BLENDINDICES = 2,
    TA_GPU_DECLUSAGE_NORMAL = 3,
    TA_GPU_DECLUSAGE_TEXCOORD = 5,
    TA_GPU_DECLUSAGE_TANGENT = 6,
    TA_GPU_DECLUSAGE_BINORMAL = 7,
    TA_GPU_DECLUSAGE_COLOR = 10,
};
// One element of a declaration (the 8-byte layout of Direct3D 9). A
// declaration ends with TA_GPU_DECL_END.
struct STaGpuVertexElement
{
    uint16_t Stream;
    uint16_t Offset;
    uint8_t Type;    // ETaGpuDeclType
    uint8_t Method;  // always 0 (default)
    uint8_t Usage;   // ETaGpuDeclUsage
    uint8_t UsageIndex;
};
static_assert(sizeof(STaGpuVertexElement) == 8, "declaration element layout");
constexpr STaGpuVertexElement TA_GPU_DECL_END = {0xFF, 0, TA_GPU_DECLTYPE_UNUSED, 0, 0, 0};
constexpr int TA_GPU_MAX_DECL_ELEMENTS = 64;
constexpr int TA_GPU_MAX_STREAMS = 4;
// The GLSL name of the attribute that receives elements of this usage and
// usage index: "ta_Position0", "ta_TexCoord1", "ta_Color0", "ta_Normal2"...
TTaString<char> TaGpuAttributeName(uint8_t usage, uint8_t usageIndex);

enum ETaGpuQueryType : uint32_t
{
    TA_GPU_QUERYTYPE_EVENT = 8,
    TA_GPU_QUERYTYPE_OCCLUSION = 9,
};
enum ETaGpuIssue : uint32_t { TA_GPU_ISSUE_END = 1, TA_GPU_ISSUE_BEGIN = 2 };
constexpr uint32_t TA_GPU_GETDATA_FLUSH = 1;

enum ETaGpuTextureFilterType : uint32_t { TA_GPU_STRETCH_NONE = 0, TA_GPU_STRETCH_POINT = 1, TA_GPU_STRETCH_LINEAR = 2 };

// Plain records.
struct STaGpuRect
{
    int32_t Left, Top, Right, Bottom;  // right and bottom excluded
};
struct STaGpuViewport
{
    uint32_t X, Y, Width, Height;
    float MinZ, MaxZ;
};
struct STaGpuLockedRect
{
    int32_t Pitch;  // bytes per row; always the tightly packed pitch
    void* Bits;
};
struct STaGpuSurfaceDesc
{
    uint32_t Format;
    uint32_t Usage;
    uint32_t Pool;
    uint32_t MultiSample;
    uint32_t Width, Height;
};
struct STaGpuBufferDesc
{
    uint32_t Format;  // index format of index buffers, 0 for vertex buffers
    uint32_t Usage;
    uint32_t Pool;
    uint32_t Size;  // bytes
    uint32_t Fvf;   // vertex buffers only
};
struct STaGpuDisplayMode
{
    uint32_t Width, Height, RefreshRate;
    uint32_t Format;
};
struct STaGpuAdapterIdentifier
{
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    uint32_t VendorId, DeviceId;
};
struct STaGpuCaps
{
    uint32_t MaxTextureWidth, MaxTextureHeight;
    uint32_t NumSimultaneousRTs;
    uint32_t MaxStreams;
    uint32_t MaxVertexShaderConst;
    uint32_t MaxPrimitiveCount, MaxVertexIndex;
    uint32_t VertexShaderVersion, PixelShaderVersion;  // 0xFFFE0300 / 0xFFFF0300 style
};

// Which window a device presents into.
enum ETaGpuWindowKind : uint32_t
{
    TA_GPU_WINDOW_NONE = 0,  // headless: the back buffer is never shown
    TA_GPU_WINDOW_SDL = 1,   // Handle = SDL_Window*, made with SDL_WINDOW_OPENGL
    TA_GPU_WINDOW_X11 = 2,   // Native = the X11 window id; Handle = Display* or null (then the device opens $DISPLAY)
};
struct STaGpuWindow
{
    uint32_t Kind = TA_GPU_WINDOW_NONE;
    void* Handle = nullptr;
    uint64_t Native = 0;
};

struct STaGpuPresentParameters
{
    uint32_t BackBufferWidth = 0;  // 0 in a window: the window's client size
    uint32_t BackBufferHeight = 0;
    uint32_t BackBufferFormat = TA_GPU_FMT_UNKNOWN;  // unknown: A8R8G8B8
    uint32_t BackBufferCount = 1;
    uint32_t MultiSampleType = TA_GPU_MULTISAMPLE_NONE;
    uint32_t MultiSampleQuality = 0;
    uint32_t SwapEffect = 1;  // discard
    STaGpuWindow DeviceWindow;
    bool Windowed = true;
    bool EnableAutoDepthStencil = true;
    uint32_t AutoDepthStencilFormat = TA_GPU_FMT_D24S8;
    uint32_t Flags = 0;
    uint32_t FullScreenRefreshRate = 0;
    uint32_t PresentationInterval = 1;
};

// Objects.
class ITaGpuObject
{
public:
    virtual uint32_t AddRef() = 0;
    // Gives one reference back; the last one frees the object's storage.
    virtual uint32_t Release() = 0;
    // The object's stable name in recordings and log lines ("vb3", "tex1").
    virtual const char* GetName() const = 0;

protected:
    virtual ~ITaGpuObject() = default;
};

class ITaGpuVertexBuffer : public ITaGpuObject
{
public:
    // Offset and size 0 lock the whole buffer.
    virtual TaGpuResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual TaGpuResult Unlock() = 0;
    virtual TaGpuResult GetDesc(STaGpuBufferDesc* desc) = 0;
};

class ITaGpuIndexBuffer : public ITaGpuObject
{
public:
    virtual TaGpuResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual TaGpuResult Unlock() = 0;
    virtual TaGpuResult GetDesc(STaGpuBufferDesc* desc) = 0;
};

class ITaGpuSurface : public ITaGpuObject
{
public:
    virtual TaGpuResult GetDesc(STaGpuSurfaceDesc* desc) = 0;
    // Locks the whole surface (rect null) or a part of it; only system-memory
    // surfaces, lockable render targets and levels of lockable textures lock.
    virtual TaGpuResult LockRect(STaGpuLockedRect* locked, const STaGpuRect* rect, uint32_t flags) = 0;
    virtual TaGpuResult UnlockRect() = 0;
};

class ITaGpuTexture : public ITaGpuObject
{
public:
    virtual uint32_t GetLevelCount() = 0;
    virtual TaGpuResult GetLevelDesc(uint32_t level, STaGpuSurfaceDesc* desc) = 0;
    // The level as a surface, with one reference for the caller.
    virtual TaGpuResult GetSurfaceLevel(uint32_t level, ITaGpuSurface** surface) = 0;
    virtual TaGpuResult LockRect(uint32_t level, STaGpuLockedRect* locked, const STaGpuRect* rect, uint32_t flags) = 0;
    virtual TaGpuResult UnlockRect(uint32_t level) = 0;
    virtual void GenerateMipSubLevels() = 0;
};

class ITaGpuVertexDeclaration : public ITaGpuObject
{
public:
    // Copies up to *count elements (end marker included) and sets *count to
    // the declaration's element count with its end marker.
    virtual TaGpuResult GetDeclaration(STaGpuVertexElement* elements, uint32_t* count) = 0;
};

class ITaGpuQuery : public ITaGpuObject
{
public:
    virtual TaGpuResult Issue(uint32_t flags) = 0;
    // TA_GPU_OK with the data, TA_GPU_S_FALSE while not ready, DEVICELOST
    // while the device is lost. An occlusion query's data is a uint32_t count
    // of samples that passed.
    virtual TaGpuResult GetData(void* data, uint32_t size, uint32_t flags) = 0;
};

// A GLSL 330 program: a vertex and a pixel stage linked with the device's own
// prologue and epilogue (see ITaGpuDevice::CreateProgram).
class ITaGpuProgram : public ITaGpuObject
{
public:
    // The handle of a uniform by its GLSL name ("g_mWorld", "g_vColor[0]"),
    // or -1 when the program has none by that name (also when the compiler
    // removed it).
    virtual int FindUniform(const char* name) const = 0;
};

class ITaGpuDevice : public ITaGpuObject
{
public:
    // Device state and presentation.
    virtual TaGpuResult TestCooperativeLevel() = 0;
    virtual TaGpuResult Reset(STaGpuPresentParameters* parameters) = 0;
    virtual TaGpuResult Present() = 0;
    virtual TaGpuResult BeginScene() = 0;
    virtual TaGpuResult EndScene() = 0;
    virtual TaGpuResult GetBackBuffer(uint32_t index, ITaGpuSurface** surface) = 0;
    virtual TaGpuResult GetDepthStencilSurface(ITaGpuSurface** surface) = 0;
    virtual TaGpuResult GetDeviceCaps(STaGpuCaps* caps) = 0;
    virtual const STaGpuPresentParameters& GetPresentParameters() const = 0;

    // Resources.
    virtual TaGpuResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                           ITaGpuVertexBuffer** buffer) = 0;
    virtual TaGpuResult CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                          ITaGpuIndexBuffer** buffer) = 0;
    // levels 0: the full chain (1 with TA_GPU_USAGE_AUTOGENMIPMAP, which
    // generates the lower levels on unlock of level 0).
    virtual TaGpuResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                      uint32_t format, uint32_t pool, ITaGpuTexture** texture) = 0;
    virtual TaGpuResult CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t multiSample,
                                           uint32_t quality, bool lockable, ITaGpuSurface** surface) = 0;
    virtual TaGpuResult CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format,
                                                  uint32_t multiSample, uint32_t quality, bool discard,
                                                  ITaGpuSurface** surface) = 0;
    virtual TaGpuResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t pool,
                                                    ITaGpuSurface** surface) = 0;
    virtual TaGpuResult CreateVertexDeclaration(const STaGpuVertexElement* elements,
                                                ITaGpuVertexDeclaration** declaration) = 0;
    virtual TaGpuResult CreateQuery(uint32_t type, ITaGpuQuery** query) = 0;
    // Links a GLSL 330 program. Both sources are the bodies after "#version":
    // the device prepends its prologue (the version line, the outputs
    // ta_Target0..3, the arrays ta_VSConstant[256] and ta_PSConstant[224])
    // and renames each stage's main so that its own epilogue runs after it:
    // the vertex epilogue moves gl_Position so that screen point (i, j) is
    // the centre of pixel (i, j); the pixel epilogue applies the alpha test to
    // ta_Target0.a against ALPHAREF with ALPHAFUNC (the alpha quantised to
    // 0..255 as the test does on 8-bit targets). Attributes are named by
    // TaGpuAttributeName; samplers "ta_Sampler0".."ta_Sampler15" and
    // "ta_VertexSampler0".."3" are bound to their device samplers. On failure
    // `errors` (when given) receives the compiler's or linker's log.
    virtual TaGpuResult CreateProgram(const char* vertexSource, const char* pixelSource, ITaGpuProgram** program,
                                      TTaString<char>* errors) = 0;

    // States.
    virtual TaGpuResult SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual TaGpuResult GetRenderState(uint32_t state, uint32_t* value) = 0;
    virtual TaGpuResult SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) = 0;
    virtual TaGpuResult GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) = 0;
    virtual TaGpuResult SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
    virtual TaGpuResult GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) = 0;
    // Row-major 4 × 4 matrices, as the engine keeps them.
    virtual TaGpuResult SetTransform(uint32_t which, const float* matrix16) = 0;
    virtual TaGpuResult GetTransform(uint32_t which, float* matrix16) = 0;
    virtual TaGpuResult SetViewport(const STaGpuViewport* viewport) = 0;
    virtual TaGpuResult GetViewport(STaGpuViewport* viewport) = 0;
    virtual TaGpuResult SetScissorRect(const STaGpuRect* rect) = 0;
    virtual TaGpuResult GetScissorRect(STaGpuRect* rect) = 0;
    // Registers of four floats.
    virtual TaGpuResult SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) = 0;
    virtual TaGpuResult SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) = 0;

    // Targets. Setting render target 0 resets the viewport to its full size.
    virtual TaGpuResult SetRenderTarget(uint32_t index, ITaGpuSurface* surface) = 0;
    virtual TaGpuResult GetRenderTarget(uint32_t index, ITaGpuSurface** surface) = 0;
    virtual TaGpuResult SetDepthStencilSurface(ITaGpuSurface* surface) = 0;
    // Clears the viewport's area of the bound targets (optionally only the
    // given rectangles inside it); write masks and the scissor do not apply.
    // `color` is 32-bit ARGB.
    virtual TaGpuResult Clear(uint32_t rectCount, const STaGpuRect* rects, uint32_t flags, uint32_t color, float z,
                              uint32_t stencil) = 0;

    // Input and drawing.
    virtual TaGpuResult SetTexture(uint32_t sampler, ITaGpuTexture* texture) = 0;
    virtual TaGpuResult SetVertexDeclaration(ITaGpuVertexDeclaration* declaration) = 0;
    virtual TaGpuResult SetFVF(uint32_t fvf) = 0;
    // stride 0 feeds every vertex the one value at `offset`.
    virtual TaGpuResult SetStreamSource(uint32_t stream, ITaGpuVertexBuffer* buffer, uint32_t offset,
                                        uint32_t stride) = 0;
    virtual TaGpuResult SetIndices(ITaGpuIndexBuffer* buffer) = 0;
    // null: no program (drawing is then refused by the GL back-end until the
    // fixed-function programs exist above it).
    virtual TaGpuResult SetProgram(ITaGpuProgram* program) = 0;
    // Set a uniform of the current program by its FindUniform handle, as
    // many elements as the values fill (floats: 1..4 per vector, 9 or 16 per
    // matrix, row-major as the engine keeps them). SetProgramFloats sets
    // float, vector and matrix uniforms, SetProgramInts int and bool ones;
    // samplers are tied to their device samplers by name and never set.
    virtual TaGpuResult SetProgramFloats(int handle, const float* data, uint32_t floatCount) = 0;
    virtual TaGpuResult SetProgramInts(int handle, const int32_t* data, uint32_t intCount) = 0;
    virtual TaGpuResult DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual TaGpuResult DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex,
                                             uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) = 0;
    virtual TaGpuResult DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices,
                                        uint32_t stride) = 0;
    // `indexFormat` is TA_GPU_FMT_INDEX16 or TA_GPU_FMT_INDEX32.
    virtual TaGpuResult DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t vertexCount,
                                               uint32_t primitiveCount, const void* indices, uint32_t indexFormat,
                                               const void* vertices, uint32_t stride) = 0;

    // Copies.
    virtual TaGpuResult StretchRect(ITaGpuSurface* source, const STaGpuRect* sourceRect, ITaGpuSurface* destination,
                                    const STaGpuRect* destinationRect, uint32_t filter) = 0;
    // Copies a render-target surface into a system-memory surface of the same
    // size and format.
    virtual TaGpuResult GetRenderTargetData(ITaGpuSurface* renderTarget, ITaGpuSurface* destination) = 0;

    // Named events for GPU debuggers and profilers; `colour` is ARGB.
    virtual void BeginEvent(uint32_t colour, const char* name) = 0;
    virtual void EndEvent() = 0;

    // Device loss, simulated: the device reports DEVICELOST to the next
    // TestCooperativeLevel calls (at least one), then DEVICENOTRESET until a
    // Reset succeeds. The contents of default-pool objects are lost at once.
    virtual void SimulateDeviceLoss() = 0;
};

// The adapters, modes and device creation (the role of the Direct3D object).
// Device kinds and resource kinds of CheckDeviceFormat (Direct3D 9's values).
enum ETaGpuDeviceType : uint32_t
{
    TA_GPU_DEVTYPE_HAL = 1,
    TA_GPU_DEVTYPE_REF = 2,
};
enum ETaGpuResourceType : uint32_t
{
    TA_GPU_RTYPE_SURFACE = 1,
    TA_GPU_RTYPE_TEXTURE = 3,
};

class ITaGpuSystem
{
public:
    virtual ~ITaGpuSystem() = default;
    virtual uint32_t GetAdapterCount() = 0;
    virtual TaGpuResult GetAdapterIdentifier(uint32_t adapter, uint32_t flags, STaGpuAdapterIdentifier* identifier) = 0;
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) = 0;
    virtual TaGpuResult EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index, STaGpuDisplayMode* mode) = 0;
    virtual TaGpuResult GetAdapterDisplayMode(uint32_t adapter, STaGpuDisplayMode* mode) = 0;
    virtual TaGpuResult GetDeviceCaps(uint32_t adapter, STaGpuCaps* caps) = 0;
    // Whether the adapter can make a resource of `resourceType` in
    // `checkFormat` with `usage` (render target, depth-stencil or none) while
    // the display runs in `adapterFormat`: TA_GPU_OK when it can,
    // TA_GPU_ERR_NOTAVAILABLE when it cannot, TA_GPU_ERR_INVALIDCALL for an
    // adapter that does not exist.
    virtual TaGpuResult CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                          uint32_t usage, uint32_t resourceType, uint32_t checkFormat) = 0;
    // The device takes its window from parameters->DeviceWindow; `focus` is
    // kept for the caller's symmetry with the Direct3D call and not used.
    virtual TaGpuResult CreateDevice(uint32_t adapter, const STaGpuWindow& focus, uint32_t behaviourFlags,
                                     STaGpuPresentParameters* parameters, ITaGpuDevice** device) = 0;
};
