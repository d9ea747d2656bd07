// CTaDisplayDriver: the process-wide owner of the GPU device. It creates the
// device on the display window, presents, recovers from a lost device by
// walking every device object of the engine through its manager, and is the
// one way the engine sets states, binds targets and buffers, clears and
// draws (thin, fixed mappings onto the device: no state is cached).
//
// The release walk after a loss: the vertex-buffer, index-buffer,
// base-texture, dynamic-texture, render-texture and shader managers in that
// order, then the driver's own back-buffer objects; the restore walk after a
// successful device reset runs in the same order.
//
// Holds the 196,608-byte quad index list (six 16-bit indices for each of
// 16,384 quads) so that screen quads are drawn from user memory without any
// index upload. Main thread only.
#pragma once

#include <cstdint>

#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector2i.h"
#include "math/TaVector3.h"
#include "math/geometry/TaRectangle2i.h"
#include "platform/gpu/TaGpuDevice.h"
#include "render/TaSurface.h"

class CTaDisplayWindow;
class CTaRenderTexture;
class CTaDriverVertexBuffer;
class CTaDriverIndexBuffer;
class CTaVertexDeclaration;
class CTaShader;
class CTaGpuLine;

// Values passed to the device unchanged.
enum ETaPrimitiveType : int32_t
{
    TA_PRIMITIVE_POINTLIST = 1,
    TA_PRIMITIVE_LINELIST = 2,
    TA_PRIMITIVE_LINESTRIP = 3,
    TA_PRIMITIVE_TRIANGLELIST = 4,
    TA_PRIMITIVE_TRIANGLESTRIP = 5,
    TA_PRIMITIVE_TRIANGLEFAN = 6,
};
enum ETaCompareFunction : int32_t
{
    TA_COMPARE_NEVER = 1,
    TA_COMPARE_LESS = 2,
    TA_COMPARE_EQUAL = 3,
    TA_COMPARE_LESSEQUAL = 4,
    TA_COMPARE_GREATER = 5,
    TA_COMPARE_NOTEQUAL = 6,
    TA_COMPARE_GREATEREQUAL = 7,
    TA_COMPARE_ALWAYS = 8,
};
enum ETaFillMode : int32_t
{
    TA_FILL_POINT = 1,
    TA_FILL_WIREFRAME = 2,
    TA_FILL_SOLID = 3,
};
enum TaScreenOrientation : int32_t
{
    TA_SCREEN_ORIENTATION_DEFAULT = 0,
};

// One screen-space quad: four 36-byte vertices already in clip space; its
// triangles are vertices (0, 1, 2) and (2, 1, 3).
struct SScreenQuad
{
    struct SVertex
    {
        float Position[4];  // x, y, z, w
        float TexCoord[4];
        uint32_t Colour;  // ARGB
    };
    SVertex Vertices[4];
};
static_assert(sizeof(SScreenQuad::SVertex) == 36, "screen-quad vertex layout");
static_assert(sizeof(SScreenQuad) == 144, "screen-quad layout");

// A colour as the device takes it: each channel × 255, truncated, low 8 bits
// kept, alpha in the top byte.
uint32_t TaDisplayPackARGB(const CTaRGBA<float>& colour);

// The loading screen's drawing interface; the driver keeps no render thread
// and never calls it.
class CTaDisplayDriverRenderThread
{
public:
    virtual ~CTaDisplayDriverRenderThread() = default;
    virtual void Thread_Start() = 0;
    virtual void Thread_Render() = 0;
    virtual void Thread_Stop() = 0;
};

// One occlusion query: how many pixels the draws between Begin and End passed.
class CTaDisplayDriverPixelQuery
{
    friend class CTaDisplayDriver;

public:
    CTaDisplayDriverPixelQuery() = default;
    CTaDisplayDriverPixelQuery(const CTaDisplayDriverPixelQuery&) = delete;
    CTaDisplayDriverPixelQuery& operator=(const CTaDisplayDriverPixelQuery&) = delete;
    virtual ~CTaDisplayDriverPixelQuery();
    void Begin();
    void End();
    // Waits (1 ms sleeps) until the device answers; 0 without a query or when
    // the device reports anything but "not ready" without an answer.
    unsigned Get();

private:
    ITaGpuQuery* m_pQuery = nullptr;
};

class CTaDisplayDriver : public CTaSingleton<CTaDisplayDriver>
{
    friend class CTaSingleton<CTaDisplayDriver>;
    friend class CTaDisplayDriverPixelQuery;

public:
    enum EMatrix : int32_t
    {
        e_matrix_world = 0,
        e_matrix_view = 1,
        e_matrix_projection = 2,
        e_matrix_texture = 3,
    };

    static constexpr int QUAD_COUNT = 16384;           // quads one DrawScreenQuad draws at most
    static constexpr int QUAD_INDEX_COUNT = QUAD_COUNT * 6;

    CTaDisplayDriver(const CTaDisplayDriver&) = delete;
    CTaDisplayDriver& operator=(const CTaDisplayDriver&) = delete;
    virtual ~CTaDisplayDriver();

    // ---- Device, presentation and device loss ----

    // Creates the device on the display window (full screen at the window's
    // size, or windowed at its client size). A device that cannot be created
    // ends the process with "Please install latest DirectX 9.0c Runtime" and
    // exit code -1. `option` has no effect.
    void Initialize(const CTaDisplayWindow& window, bool fullscreen, bool option);
    // Frees the quad list, the main render texture, the sprite buffer, the
    // line drawer and the device.
    void Release();
    // The per-frame device test: true when the frame may be drawn. A lost
    // device is released once (and waited on 100 ms); a device that can be
    // reset is reset and restored.
    bool IsDeviceAvailable();
    // Makes the swap chain again at the display window's current size and
    // full-screen choice (the editor after resizing its view).
    void Reset();
    // The driver's own share of a loss and of a reset.
    void OnDeviceLost();
    void OnDeviceReset();
    void Present();
    void BeginScene();
    void EndScene();
    // A named event for GPU profilers; names are cut to 255 characters.
    void BeginNamedEvent(const char* name, unsigned colour);
    void EndNamedEvent();
    // The render texture over the back buffer; made anew by every reset.
    CTaRenderTexture& GetMainRenderTarget() { return *m_pMainRenderTexture; }
    unsigned GetFrameCount() const { return m_uFrameCount; }
    float GetBrightness() const { return m_fBrightness; }
    void SetBrightness(float brightness) { m_fBrightness = brightness; }
    void StartRenderThread(CTaDisplayDriverRenderThread*) {}
    void StopRenderThread() {}
    TaScreenOrientation GetCurrentScreenOrientation() const { return TA_SCREEN_ORIENTATION_DEFAULT; }
    void OnOrientationChange() {}
    void FlushPixelsToRenderTarget() {}
    void MemoryReport() {}

    ITaGpuDevice* GetDevice() const { return m_pDevice; }
    bool IsDeviceLost() const { return m_bDeviceLost; }
    const STaGpuPresentParameters& GetPresentParameters() const { return m_PresentParameters; }
    const uint16_t* GetQuadIndices() const { return m_pQuadIndices; }
    CTaDriverVertexBuffer* GetSpriteVertexBuffer() const { return m_pSpriteVertexBuffer; }
    // Counts the devices this process has made and let go: it changes with
    // every Initialize and Release, so an object that made something on a
    // device can tell whether that device is still the current one.
    static uint32_t GetDeviceSerial() { return s_uDeviceSerial; }
    // Counts the successful resets of this process's devices: each makes the
    // main render texture anew (possibly at the old one's address), so an
    // object that keeps it compares this count, never the pointer.
    static uint32_t GetResetCount() { return s_uResetCount; }
    // The wait of the recovery walk (100 ms) and of a pixel query (1 ms) go
    // through this function; tests put a counter in its place. Null restores
    // the real sleep.
    static void SetSleepFunction(void (*sleep)(uint32_t milliseconds));

    // ---- Render states (each call reaches the device at once) ----

    void SetCullModeNone();
    void SetCullModeCW();
    void SetCullModeCCW();
    void SetBlendNone(int unused = 0);
    void SetBlendAlpha(int unused = 0);
    void SetBlendAdd(int unused = 0);
    void SetBlendAlphaAdd(int unused = 0);
    void SetBlendSub(int unused = 0);
    void EnableZRead();
    void DisableZRead();
    void EnableZWrite();
    void DisableZWrite();
    void EnableZ();
    void DisableZ();
    void SetZFunc(ETaCompareFunction function);
    void EnableStencilWrite(int reference);
    void EnableStencilIncrement(int reference);
    void EnableStencilCompare(int reference, ETaCompareFunction function);
    void ResetStencilWrite();
    void EnableStencilWrite(bool enable);
    void SetColorWrite(unsigned mask);
    void SetFillMode(ETaFillMode mode);
    ETaFillMode GetFillMode() const { return m_eFillMode; }
    void SetDepthBias(float slopeScale, unsigned bias);
    void EnableScissorTest();
    void DisableScissorTest();
    bool IsScissorTest() const;
    void EnableAlphaTest(unsigned char reference, ETaCompareFunction function);
    void DisableAlphaTest();

    // ---- Transforms, scissor and constants ----

    void SetMatrix(EMatrix which, const CTaMatrix44& matrix);
    // A row-major matrix of 16 floats.
    void SetMatrix(EMatrix which, const float* matrix16);
    void SetScissorRect(const CTaRectangle2i& rectangle);
    void GetScissorRect(CTaRectangle2i* rectangle) const;
    void SetVertexShaderConstant(int startRegister, const float* data, int registerCount);

    // ---- Targets and textures ----

    // Remembers and binds the surface (null unbinds); target 0 also sets the
    // render-target size (0 × 0 for null).
    void SetRenderTarget(int index, CTaSurface* surface);
    CTaSurface* GetRenderTarget(int index) const { return index >= 0 && index < 4 ? m_pRenderTargets[index] : nullptr; }
    void GetRenderTargetSize(int& width, int& height) const;
    void SetDepthStencilTarget(CTaSurface* surface);
    CTaSurface* GetDepthStencilTarget() const { return m_pDepthStencilTarget; }
    void SetTexture(int stage, ITaGpuTexture* texture);
    void SetVertexTexture(int index, ITaGpuTexture* texture);
    void SetTextureAddressClamp2(int stage);
    void SetTexturePointSampling(int stage, bool mip);
    void SetTextureLinearSampling(int stage, bool mip);
    // Copies the current render target 0 (or `source`, or a part of it) into
    // level 0 of the texture; render target 0 is bound again afterwards,
    // which resets the viewport to the whole target.
    void StretchCurrentSurfaceToTexture(ITaGpuTexture* texture);
    void StretchSurfaceToTexture(CTaSurface* source, ITaGpuTexture* texture);
    void StretchCurrentSubsurfaceToTexture(ITaGpuTexture* texture, CTaVector2i position, CTaVector2i size);
    // Copies a render-target surface into a system-memory surface.
    void GetRenderTargetData(ITaGpuSurface* source, ITaGpuSurface* destination);

    // ---- Clears (the whole bound targets, with the stored values) ----

    // Each channel × 255, truncated and clamped to 0..255, packed as ARGB.
    void SetClearColor(float r, float g, float b, float a);
    uint32_t GetClearColor() const { return m_uClearColor; }
    void SetClearZ(float z) { m_fClearZ = z; }
    void SetClearStencil(int stencil) { m_iClearStencil = stencil; }
    void ClearColor();
    void ClearDepth();
    void ClearColorDepth();
    void ClearStencil();

    // ---- Vertex input and draws ----

    void SetVertexDeclaration(const CTaVertexDeclaration* declaration);
    void SetVertexBuffer(int stream, const CTaDriverVertexBuffer* buffer);
    void SetIndexBuffer(const CTaDriverIndexBuffer* buffer);
    void DrawPrimitive(ETaPrimitiveType type, unsigned startVertex, unsigned primitiveCount);
    void DrawPrimitiveUP(ETaPrimitiveType type, unsigned primitiveCount, const void* vertices, unsigned stride);
    void DrawIndexedPrimitive(ETaPrimitiveType type, unsigned vertexCount, unsigned primitiveCount);
    void DrawIndexedPrimitiveUP(ETaPrimitiveType type, unsigned vertexCount, unsigned primitiveCount,
                                const unsigned short* indices, const void* vertices, unsigned stride);
    void DrawIndexedPrimitiveUP(ETaPrimitiveType type, unsigned vertexCount, unsigned primitiveCount,
                                const unsigned int* indices, const void* vertices, unsigned stride);
    // Draws up to 16,384 quads from user memory with the quad index list,
    // inside pass 0 of the shader's current technique when one is given.
    void DrawScreenQuad(const SScreenQuad* quads, int count, CTaShader* shader);

    // ---- Immediate drawing (debugging and tools) ----

    // A screen-space line of `width` pixels through the line drawer.
    void RenderLine(float x1, float y1, float x2, float y2, const CTaRGBA<float>& colour, int width);
    // A line through the current world, view and projection transforms.
    void RenderLine(const CTaVector3& from, const CTaVector3& to, const CTaRGBA<float>& colour);
    // An arc in screen coordinates (y downward) as a chain of lines, angles
    // in degrees counter-clockwise on screen.
    void RenderArc(float cx, float cy, float radius, float startDegrees, float endDegrees,
                   const CTaRGBA<float>& colour, int width);
    void RenderTriangle2(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c, const CTaRGB<float>& colour);
    // Leaves culling off.
    void RenderRectangle2(const CTaVector2& corner1, const CTaVector2& corner2, const CTaRGB<float>& colour);
    void RenderSprite();

    void CreatePixelQuery(CTaDisplayDriverPixelQuery& query);

    // The device; the editor reads it to make system-memory surfaces and
    // read render targets back.
    ITaGpuDevice* m_pDevice = nullptr;

private:
    CTaDisplayDriver();
    void BuildPresentParameters(const CTaDisplayWindow& window, bool fullscreen);
    void ReleaseAll();  // the release walk (the flag is set by the caller)
    void RestoreAll();  // the restore walk; clears the flag
    void SetRenderState(uint32_t state, uint32_t value);
    void TakeMainTargets();
    void Stretch(ITaGpuSurface* source, const STaGpuRect* sourceRect, ITaGpuTexture* texture);
    static void Sleep(uint32_t milliseconds);

    STaGpuPresentParameters m_PresentParameters;
    bool m_bDeviceLost = false;
    CTaSurface m_BackBufferSurface;
    CTaSurface m_DepthStencilSurface;
    CTaRenderTexture* m_pMainRenderTexture = nullptr;
    ITaGpuVertexDeclaration* m_pScreenQuadDeclaration = nullptr;
    uint32_t m_uClearColor = 0;
    float m_fClearZ = 1.0f;
    int32_t m_iClearStencil = 0;
    CTaGpuLine* m_pLine = nullptr;
    int32_t m_iRenderTargetWidth = 0;
    int32_t m_iRenderTargetHeight = 0;
    uint32_t m_uFrameCount = 0;
    float m_fBrightness = 0.5f;
    CTaDriverVertexBuffer* m_pSpriteVertexBuffer = nullptr;
    CTaSurface* m_pDepthStencilTarget = nullptr;
    CTaSurface* m_pRenderTargets[4] = {};
    ETaFillMode m_eFillMode = TA_FILL_SOLID;
    uint16_t* m_pQuadIndices = nullptr;

    static inline uint32_t s_uDeviceSerial = 0;
    static inline uint32_t s_uResetCount = 0;
    static inline void (*s_pSleep)(uint32_t) = nullptr;
};
