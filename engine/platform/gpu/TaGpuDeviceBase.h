// What both back-ends share: the objects with their bytes in CPU memory, the
// device's state tables, the checks every call makes (released objects,
// bad arguments), the rules of device loss and Reset, and the optional
// recording of every call as one text line.
//
// A back-end derives from CTaGpuDeviceBase and overrides the Back* hooks; the
// recording back-end overrides none of them. Internal to engine/platform/gpu.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/TaGpuDevice.h"

namespace ta_gpu
{

class CTaGpuDeviceBase;

// What every object has: its name, its count and the storage it frees when
// the count reaches 0. The shell itself stays with the device.
class CObjectCore
{
public:
    CObjectCore(CTaGpuDeviceBase* device, const std::string& name) : m_Device(device), m_Name(name) {}
    virtual ~CObjectCore() = default;
    // Frees the storage once the last reference is gone.
    virtual void Free() = 0;
    bool IsLive() const { return m_Refs > 0; }
    // Logs the use of a released object under `call`; true when it is live.
    bool Check(const char* call) const;
    // Counts as a default-pool object that a Reset must not find alive.
    virtual bool BlocksReset() const { return false; }

    CTaGpuDeviceBase* m_Device;
    std::string m_Name;
    uint32_t m_Refs = 1;
};

template <class I>
class TObject : public I, public CObjectCore
{
public:
    TObject(CTaGpuDeviceBase* device, const std::string& name) : CObjectCore(device, name) {}
    uint32_t AddRef() override;
    uint32_t Release() override;
    const char* GetName() const override { return m_Name.c_str(); }
};

struct SBufferData
{
    std::vector<uint8_t> Bytes;
    uint32_t Usage = 0, Pool = 0, Fvf = 0, Format = 0;
    bool Locked = false;
    uint32_t LockOffset = 0, LockSize = 0, LockFlags = 0;
    uint32_t GLName = 0;  // GL back-end: the buffer object
};

class CVertexBuffer final : public TObject<ITaGpuVertexBuffer>
{
public:
    using TObject::TObject;
    TaGpuResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    TaGpuResult Unlock() override;
    TaGpuResult GetDesc(STaGpuBufferDesc* desc) override;
    void Free() override;
    bool BlocksReset() const override { return m_Data.Pool == TA_GPU_POOL_DEFAULT; }
    SBufferData m_Data;
};

class CIndexBuffer final : public TObject<ITaGpuIndexBuffer>
{
public:
    using TObject::TObject;
    TaGpuResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    TaGpuResult Unlock() override;
    TaGpuResult GetDesc(STaGpuBufferDesc* desc) override;
    void Free() override;
    bool BlocksReset() const override { return m_Data.Pool == TA_GPU_POOL_DEFAULT; }
    SBufferData m_Data;
};

class CTexture;

enum ESurfaceKind
{
    SURFACE_RENDERTARGET,  // CreateRenderTarget
    SURFACE_DEPTHSTENCIL,  // CreateDepthStencilSurface, the automatic depth-stencil surface
    SURFACE_PLAIN,         // CreateOffscreenPlainSurface
    SURFACE_LEVEL,         // a level of a texture
    SURFACE_BACKBUFFER,    // the device's back buffer
};

class CSurface final : public TObject<ITaGpuSurface>
{
public:
    using TObject::TObject;
    TaGpuResult GetDesc(STaGpuSurfaceDesc* desc) override;
    TaGpuResult LockRect(STaGpuLockedRect* locked, const STaGpuRect* rect, uint32_t flags) override;
    TaGpuResult UnlockRect() override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    void Free() override;
    bool BlocksReset() const override
    {
        return m_Kind == SURFACE_RENDERTARGET || (m_Kind == SURFACE_DEPTHSTENCIL && !m_DeviceOwned) ||
               (m_Kind == SURFACE_PLAIN && m_Pool == TA_GPU_POOL_DEFAULT);
    }
    // The bytes a lock hands out: the texture's level or the surface's own.
    std::vector<uint8_t>* LockableBytes();

    ESurfaceKind m_Kind = SURFACE_PLAIN;
    uint32_t m_Width = 0, m_Height = 0, m_Format = 0, m_Pool = 0, m_Usage = 0, m_MultiSample = 0;
    bool m_Lockable = false;
    bool m_Locked = false;
    bool m_DeviceOwned = false;  // back buffer and automatic depth-stencil surface
    CTexture* m_Texture = nullptr;  // SURFACE_LEVEL: the texture, which owns this shell
    uint32_t m_Level = 0;
    std::vector<uint8_t> m_Bytes;  // plain surfaces and lockable render targets
    uint32_t m_GLTexture = 0;       // GL back-end: single-sampled colour target
    uint32_t m_GLRenderbuffer = 0;  // GL back-end: depth-stencil or multisampled target
};

class CTexture final : public TObject<ITaGpuTexture>
{
public:
    using TObject::TObject;
    uint32_t GetLevelCount() override;
    TaGpuResult GetLevelDesc(uint32_t level, STaGpuSurfaceDesc* desc) override;
    TaGpuResult GetSurfaceLevel(uint32_t level, ITaGpuSurface** surface) override;
    TaGpuResult LockRect(uint32_t level, STaGpuLockedRect* locked, const STaGpuRect* rect, uint32_t flags) override;
    TaGpuResult UnlockRect(uint32_t level) override;
    void GenerateMipSubLevels() override;
    void Free() override;
    bool BlocksReset() const override { return m_Pool == TA_GPU_POOL_DEFAULT; }
    uint32_t VisibleLevels() const;
    uint32_t LevelWidth(uint32_t level) const { return std::max<uint32_t>(1, m_Width >> level); }
    uint32_t LevelHeight(uint32_t level) const { return std::max<uint32_t>(1, m_Height >> level); }

    // m_Levels counts every level the device keeps, also the ones an
    // automatically mipmapped texture fills itself.
    uint32_t m_Width = 0, m_Height = 0, m_Levels = 1, m_Usage = 0, m_Format = 0, m_Pool = 0;
    std::vector<std::vector<uint8_t>> m_LevelBytes;
    std::vector<CSurface*> m_LevelSurfaces;  // shells made on first GetSurfaceLevel
    std::vector<bool> m_LevelLocked;
    uint32_t m_GLName = 0;
};

class CDeclaration final : public TObject<ITaGpuVertexDeclaration>
{
public:
    using TObject::TObject;
    TaGpuResult GetDeclaration(STaGpuVertexElement* elements, uint32_t* count) override;
    void Free() override;
    std::vector<STaGpuVertexElement> m_Elements;  // without the end marker
};

class CQuery final : public TObject<ITaGpuQuery>
{
public:
    using TObject::TObject;
    TaGpuResult Issue(uint32_t flags) override;
    TaGpuResult GetData(void* data, uint32_t size, uint32_t flags) override;
    void Free() override;
    uint32_t m_Type = 0;
    bool m_Begun = false, m_Ended = false;
    uint32_t m_GLName = 0;
};

// The declaration elements the fixed-function vertex format bits stand for.
std::vector<STaGpuVertexElement> FvfElements(uint32_t fvf);
int DeclTypeBytes(uint8_t type);

struct SUniform
{
    std::string Name;
    uint32_t GLType = 0;   // GL back-end: the uniform's type
    int32_t Size = 1;      // array length
};

class CProgram final : public TObject<ITaGpuProgram>
{
public:
    using TObject::TObject;
    int FindUniform(const char* name) const override;
    void Free() override;
    std::vector<SUniform> m_Uniforms;
    // Vertex inputs the program reads: usage, usage index, GL location.
    struct SAttribute
    {
        uint8_t Usage, UsageIndex;
        int32_t Location;
        bool Integer;
    };
    std::vector<SAttribute> m_Attributes;
    // GL back-end: the same sources linked twice, without (0) and with (1)
    // the alpha test in the pixel epilogue, so that a program drawn without
    // the test carries no discard. Each variant keeps its own locations and
    // the epilogue's uniform values it was last given.
    struct SGLVariant
    {
        uint32_t Name = 0;
        int32_t PixelOffset = -1, AlphaTest = -1, VSConstants = -1, PSConstants = -1;
        std::vector<int32_t> Locations;  // of m_Uniforms, in order
        uint32_t LastViewportWidth = 0, LastViewportHeight = 0;
        int32_t LastAlphaTest[2] = {-1, -1};
        uint64_t VSSerialSeen = UINT64_MAX, PSSerialSeen = UINT64_MAX;
    };
    SGLVariant m_GL[2];
    uint32_t m_GLName = 0;  // variant 0's program: non-zero once linked
};

// A draw as the back-end receives it: the user-memory draws carry pointers,
// the buffer draws use the bound streams and indices.
struct SDraw
{
    uint32_t Type = 0;
    uint32_t PrimitiveCount = 0;
    uint32_t VertexCount = 0;   // vertices a non-indexed draw reads, or the indexed vertex range
    uint32_t StartVertex = 0;   // non-indexed buffer draws
    int32_t BaseVertex = 0;     // indexed buffer draws
    uint32_t StartIndex = 0;
    uint32_t IndexCount = 0;
    bool Indexed = false;
    const void* UserVertices = nullptr;  // user-memory draws: stream 0
    uint32_t UserStride = 0;
    const void* UserIndices = nullptr;
    uint32_t IndexFormat = 0;
};

struct SStream
{
    CVertexBuffer* Buffer = nullptr;
    uint32_t Offset = 0, Stride = 0;
};

class CTaGpuDeviceBase : public TObject<ITaGpuDevice>
{
public:
    CTaGpuDeviceBase(const char* name);
    ~CTaGpuDeviceBase() override;

    // Makes the back buffer and the automatic depth-stencil surface and
    // sets the default states; false when the back-end could not start.
    bool Initialize(const STaGpuPresentParameters& parameters);

    // Recording: when on, every call appends one line to the log.
    void SetRecording(bool on) { m_Recording = on; }
    const std::string& GetRecordedLog() const { return m_Log; }
    void ClearRecordedLog() { m_Log.clear(); }

    // ITaGpuObject of the device itself: the last Release deletes it.
    uint32_t Release() override;
    void Free() override {}
    // Frees every object still alive; back-ends call it from their
    // destructors while their context still exists.
    void FreeAllObjects();
    template <class T>
    T* Make(const char* prefix, uint32_t& counter);
    CSurface* MakeLevelSurface(const std::string& name);

    TaGpuResult TestCooperativeLevel() override;
    TaGpuResult Reset(STaGpuPresentParameters* parameters) override;
    TaGpuResult Present() override;
    TaGpuResult BeginScene() override;
    TaGpuResult EndScene() override;
    TaGpuResult GetBackBuffer(uint32_t index, ITaGpuSurface** surface) override;
    TaGpuResult GetDepthStencilSurface(ITaGpuSurface** surface) override;
    TaGpuResult GetDeviceCaps(STaGpuCaps* caps) override;
    const STaGpuPresentParameters& GetPresentParameters() const override { return m_Parameters; }

    TaGpuResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                   ITaGpuVertexBuffer** buffer) override;
    TaGpuResult CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                  ITaGpuIndexBuffer** buffer) override;
    TaGpuResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                              uint32_t pool, ITaGpuTexture** texture) override;
    TaGpuResult CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t multiSample,
                                   uint32_t quality, bool lockable, ITaGpuSurface** surface) override;
    TaGpuResult CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t multiSample,
                                          uint32_t quality, bool discard, ITaGpuSurface** surface) override;
    TaGpuResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t pool,
                                            ITaGpuSurface** surface) override;
    TaGpuResult CreateVertexDeclaration(const STaGpuVertexElement* elements,
                                        ITaGpuVertexDeclaration** declaration) override;
    TaGpuResult CreateQuery(uint32_t type, ITaGpuQuery** query) override;
    TaGpuResult CreateProgram(const char* vertexSource, const char* pixelSource, ITaGpuProgram** program,
                              TTaString<char>* errors) override;

    TaGpuResult SetRenderState(uint32_t state, uint32_t value) override;
    TaGpuResult GetRenderState(uint32_t state, uint32_t* value) override;
    TaGpuResult SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
    TaGpuResult GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) override;
    TaGpuResult SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
    TaGpuResult GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) override;
    TaGpuResult SetTransform(uint32_t which, const float* matrix16) override;
    TaGpuResult GetTransform(uint32_t which, float* matrix16) override;
    TaGpuResult SetViewport(const STaGpuViewport* viewport) override;
    TaGpuResult GetViewport(STaGpuViewport* viewport) override;
    TaGpuResult SetScissorRect(const STaGpuRect* rect) override;
    TaGpuResult GetScissorRect(STaGpuRect* rect) override;
    TaGpuResult SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
    TaGpuResult SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) override;

    TaGpuResult SetRenderTarget(uint32_t index, ITaGpuSurface* surface) override;
    TaGpuResult GetRenderTarget(uint32_t index, ITaGpuSurface** surface) override;
    TaGpuResult SetDepthStencilSurface(ITaGpuSurface* surface) override;
    TaGpuResult Clear(uint32_t rectCount, const STaGpuRect* rects, uint32_t flags, uint32_t color, float z,
                      uint32_t stencil) override;

    TaGpuResult SetTexture(uint32_t sampler, ITaGpuTexture* texture) override;
    TaGpuResult SetVertexDeclaration(ITaGpuVertexDeclaration* declaration) override;
    TaGpuResult SetFVF(uint32_t fvf) override;
    TaGpuResult SetStreamSource(uint32_t stream, ITaGpuVertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
    TaGpuResult SetIndices(ITaGpuIndexBuffer* buffer) override;
    TaGpuResult SetProgram(ITaGpuProgram* program) override;
    TaGpuResult SetProgramFloats(int handle, const float* data, uint32_t floatCount) override;
    TaGpuResult SetProgramInts(int handle, const int32_t* data, uint32_t intCount) override;
    TaGpuResult DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
    TaGpuResult DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                     uint32_t startIndex, uint32_t primitiveCount) override;
    TaGpuResult DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
    TaGpuResult DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                                       const void* indices, uint32_t indexFormat, const void* vertices,
                                       uint32_t stride) override;

    TaGpuResult StretchRect(ITaGpuSurface* source, const STaGpuRect* sourceRect, ITaGpuSurface* destination,
                            const STaGpuRect* destinationRect, uint32_t filter) override;
    TaGpuResult GetRenderTargetData(ITaGpuSurface* renderTarget, ITaGpuSurface* destination) override;

    void BeginEvent(uint32_t colour, const char* name) override;
    void EndEvent() override;
    void SimulateDeviceLoss() override;

    // Called by the objects.
    void Record(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool IsRecording() const { return m_Recording; }
    void OnObjectFreed(CObjectCore* object);
    bool IsLost() const { return m_LossState != LOSS_NONE; }

    // Back-end hooks. The bytes of buffers, lockable textures and plain
    // surfaces always live in the objects; the hooks mirror them on the GPU.
    virtual bool BackInitialize() { return true; }
    virtual void BackBuffer(SBufferData& data, bool index, bool create, uint32_t offset, uint32_t size) {}
    virtual void BackFreeBuffer(SBufferData& data) {}
    virtual void BackCreateTexture(CTexture& texture) {}
    virtual void BackUploadLevel(CTexture& texture, uint32_t level) {}
    virtual void BackGenerateMips(CTexture& texture) {}
    virtual void BackFreeTexture(CTexture& texture) {}
    virtual void BackCreateSurface(CSurface& surface) {}
    virtual void BackFreeSurface(CSurface& surface) {}
    virtual bool BackCreateProgram(CProgram& program, const char* vertexSource, const char* pixelSource,
                                   std::string& errors)
    {
        return true;
    }
    virtual void BackFreeProgram(CProgram& program) {}
    virtual void BackSetUniform(CProgram& program, const SUniform& uniform, const void* data, uint32_t count,
                                bool integer)
    {
    }
    virtual void BackClear(const STaGpuRect& area, uint32_t flags, uint32_t color, float z, uint32_t stencil) {}
    virtual void BackDraw(const SDraw& draw) {}
    virtual void BackStretch(CSurface& source, const STaGpuRect& sourceRect, CSurface& destination,
                             const STaGpuRect& destinationRect, uint32_t filter)
    {
    }
    // Reads a colour target whole, tightly packed, into `out`.
    virtual void BackReadSurface(CSurface& source, uint8_t* out) {}
    virtual void BackQuery(CQuery& query, bool begin) {}
    virtual bool BackQueryResult(CQuery& query, uint32_t& samples, bool flush)
    {
        samples = 0;
        return true;
    }
    virtual void BackFreeQuery(CQuery& query) {}
    virtual void BackPresent() {}
    virtual void BackEvent(const char* name) {}  // null ends the innermost event
    // The window's client size, for windowed present parameters of size 0.
    virtual void BackWindowSize(uint32_t& width, uint32_t& height) {}

protected:
    enum ELossState { LOSS_NONE, LOSS_LOST, LOSS_NOTRESET };

    // False (and a log line) when `object` was released.
    bool CheckObject(const char* call, ITaGpuObject* object) const;
    void MakeDeviceSurfaces();
    void SetDefaultStates();
    void Unbind(CObjectCore* object);
    const std::vector<STaGpuVertexElement>* CurrentElements() const;
    // Validates a draw's primitive type and count; false when nothing is drawn.
    bool PrimitiveVertices(uint32_t type, uint32_t primitiveCount, uint32_t& vertices) const;
    // Checks the bound streams against the vertices a draw reads.
    bool CheckStreams(const char* call, uint32_t firstVertex, uint32_t vertexCount);
    bool CheckUserElements(const char* call, uint32_t stride);
    uint32_t CountResetBlockers(std::string& names) const;

public:
    // The state the back-ends read.
    STaGpuPresentParameters m_Parameters;
    uint32_t m_RenderStates[TA_GPU_RS_COUNT] = {};
    uint32_t m_SamplerStates[TA_GPU_PIXEL_SAMPLERS + TA_GPU_VERTEX_SAMPLERS][TA_GPU_SAMP_COUNT] = {};
    uint32_t m_StageStates[TA_GPU_TEXTURE_STAGES][TA_GPU_TSS_COUNT] = {};
    float m_Transforms[4][16] = {};  // world, view, projection, texture 0
    STaGpuViewport m_Viewport = {};
    STaGpuRect m_Scissor = {};
    float m_VSConstants[256 * 4] = {};
    float m_PSConstants[224 * 4] = {};
    bool m_StatesDirty = true, m_SamplersDirty = true;
    // Counts of constant-register changes, for back-ends that copy them.
    uint64_t m_VSConstantsSerial = 0, m_PSConstantsSerial = 0;
    uint32_t m_Fvf = 0;
    CSurface* m_RenderTargets[4] = {};
    CSurface* m_DepthStencil = nullptr;
    bool m_TargetsDirty = true;
    CTexture* m_Textures[TA_GPU_PIXEL_SAMPLERS + TA_GPU_VERTEX_SAMPLERS] = {};
    CDeclaration* m_Declaration = nullptr;
    SStream m_Streams[TA_GPU_MAX_STREAMS];
    CIndexBuffer* m_Indices = nullptr;
    CProgram* m_Program = nullptr;
    CSurface* m_BackBuffer = nullptr;
    CSurface* m_AutoDepth = nullptr;
    uint32_t m_FrameCount = 0;
    // The programs effects made, by their text (owned by TaGpuEffect.cpp;
    // it never releases them: the device frees them with its other objects).
    std::shared_ptr<void> m_EffectPrograms;
    // Off while an effect builds a program: the effect logs the failure itself.
    bool m_LogProgramErrors = true;

protected:
    std::vector<std::unique_ptr<CObjectCore>> m_Shells;
    std::vector<CObjectCore*> m_LiveObjects;
    std::vector<STaGpuVertexElement> m_FvfElements;
    std::string m_Log;
    bool m_Recording = false;
    ELossState m_LossState = LOSS_NONE;
    int m_EventDepth = 0;
    bool m_InScene = false;
    uint32_t m_Counters[8] = {};
    uint32_t m_QueryCounter = 0, m_ProgramCounter = 0;
    CQuery* m_ActiveQuery = nullptr;
};

// Slot of a sampler number in the device's tables: pixel samplers 0..15,
// vertex samplers 257.. at 16..; -1 for a number outside both.
int SamplerSlot(uint32_t sampler);
const char* PoolName(uint32_t pool);
const char* PrimitiveName(uint32_t type);

}  // namespace ta_gpu
