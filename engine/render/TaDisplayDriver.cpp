// The display driver's device, presentation and device-loss walk. Its state,
// target and draw operations are in TaDisplayDriverDraw.cpp.
#include "render/TaDisplayDriver.h"

#include <cstring>

#include "core/TaLog.h"
#include "platform/gpu/TaGpuFixedFunction.h"
#include "platform/gpu/TaGpuLine.h"
#include "platform/os/TaOsTime.h"
#include "render/TaBaseTexture.h"
#include "render/TaDisplayWindow.h"
#include "render/TaDriverIndexBuffer.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaDynamicTexture.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaVideoDriver.h"

namespace
{

// Hardware vertex processing | multithreaded, as the device is asked for.
constexpr uint32_t kBehaviourFlags = 0x44;
// Wait after a release walk, used by IsDeviceAvailable when it first sees a loss and by Reset
// before it resets the device.
constexpr uint32_t kRecoverySleepMs = 100;

// One vertex of the sprite quad: position, ARGB colour, texture coordinate.
struct SSpriteVertex
{
    float X, Y, Z;
    uint32_t Colour;
    float U, V;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinate. Initialize passes the stride as a
// plain 24, so a change to the struct has to change that call too.
static_assert(sizeof(SSpriteVertex) == 24, "sprite vertex layout");

}  // namespace

uint32_t TaDisplayPackARGB(const CTaRGBA<float>& colour)
{
    // 0.5 gives 127.5, cut to 127 (0x7F). Values above 1 wrap instead of saturating: 1.5 gives 382
    // (0x17E), which keeps 0x7E. The step through int32_t matters for negative input, because
    // converting a negative float straight to an unsigned type is undefined.
    auto channel = [](float value) { return uint32_t(int32_t(value * 255.0f)) & 0xFFu; };
    return (channel(colour.a) << 24) | (channel(colour.r) << 16) | (channel(colour.g) << 8) | channel(colour.b);
}

CTaDisplayDriver::CTaDisplayDriver() = default;

CTaDisplayDriver::~CTaDisplayDriver() { Release(); }

void CTaDisplayDriver::SetSleepFunction(void (*sleep)(uint32_t)) { s_pSleep = sleep; }

void CTaDisplayDriver::Sleep(uint32_t milliseconds)
{
    if (s_pSleep)
        s_pSleep(milliseconds);
    else
        TaOsSleepMilliseconds(milliseconds);
}

// Refills m_PresentParameters from defaults, so nothing survives from an earlier window or mode.
// It makes no device call; Initialize and Reset pass the result on.
void CTaDisplayDriver::BuildPresentParameters(const CTaDisplayWindow& window, bool fullscreen)
{
    m_PresentParameters = STaGpuPresentParameters();
    m_PresentParameters.DeviceWindow = window.GetGpuWindow();
    if (fullscreen)
    {
        m_PresentParameters.BackBufferWidth = window.GetWidth();
        m_PresentParameters.BackBufferHeight = window.GetHeight();
        m_PresentParameters.BackBufferFormat = TA_GPU_FMT_A8R8G8B8;
        m_PresentParameters.Windowed = false;
        m_PresentParameters.FullScreenRefreshRate = 60;
    }
    else
    {
        // Size 0 asks for the window's client size. A headless device has no
        // window to measure: its client area is the display window's size.
        const bool headless = m_PresentParameters.DeviceWindow.Kind == TA_GPU_WINDOW_NONE;
        m_PresentParameters.BackBufferWidth = headless ? window.GetWidth() : 0;
        m_PresentParameters.BackBufferHeight = headless ? window.GetHeight() : 0;
        m_PresentParameters.BackBufferFormat = TA_GPU_FMT_UNKNOWN;
        m_PresentParameters.Windowed = true;
        m_PresentParameters.FullScreenRefreshRate = 0;
    }
    m_PresentParameters.BackBufferCount = 1;
    m_PresentParameters.MultiSampleType = TA_GPU_MULTISAMPLE_NONE;
    m_PresentParameters.MultiSampleQuality = 0;
    m_PresentParameters.SwapEffect = 1;  // discard
    // TakeMainTargets relies on this: the depth-stencil surface it asks the device for is the one
    // created here along with the back buffer.
    m_PresentParameters.EnableAutoDepthStencil = true;
    m_PresentParameters.AutoDepthStencilFormat = TA_GPU_FMT_D24S8;
    m_PresentParameters.Flags = 0;
    m_PresentParameters.PresentationInterval = 1;
}

void CTaDisplayDriver::Initialize(const CTaDisplayWindow& window, bool fullscreen, bool option)
{
    (void)option;
    // A second Initialize replaces the device. Release counts the device serial up once and the
    // creation below once more, so the serial rises by two.
    if (m_pDevice)
        Release();
    BuildPresentParameters(window, fullscreen);
    ITaGpuSystem* system = CTaVideoDriver::GetInstance()->GetGpuSystem();
    if (!system)
        TaRenderExitWithoutRuntime("the video driver has no GPU system");
    // The device gets a copy, so anything the call writes into it stays out of
    // m_PresentParameters; in a window with a real handle the stored size remains 0, the request
    // for the client size.
    STaGpuPresentParameters parameters = m_PresentParameters;
    if (system->CreateDevice(0, m_PresentParameters.DeviceWindow, kBehaviourFlags, &parameters, &m_pDevice) !=
            TA_GPU_OK ||
        !m_pDevice)
        TaRenderExitWithoutRuntime("the GPU device could not be created");
    ++s_uDeviceSerial;
    m_bDeviceLost = false;

    SetRenderState(TA_GPU_RS_LIGHTING, 0);
    SetRenderState(TA_GPU_RS_ZENABLE, TA_GPU_ZB_TRUE);

    TakeMainTargets();

    // Stage 0 without a shader: colour is texture × vertex colour, while alpha comes from the
    // texture alone, since SELECTARG1 ignores the second argument.
    m_pDevice->SetTextureStageState(0, TA_GPU_TSS_COLOROP, TA_GPU_TOP_MODULATE);
    m_pDevice->SetTextureStageState(0, TA_GPU_TSS_COLORARG1, TA_GPU_TA_TEXTURE);
    m_pDevice->SetTextureStageState(0, TA_GPU_TSS_COLORARG2, TA_GPU_TA_DIFFUSE);
    m_pDevice->SetTextureStageState(0, TA_GPU_TSS_ALPHAOP, TA_GPU_TOP_SELECTARG1);
    m_pDevice->SetTextureStageState(0, TA_GPU_TSS_ALPHAARG1, TA_GPU_TA_TEXTURE);
    m_pDevice->SetTextureStageState(0, TA_GPU_TSS_ALPHAARG2, TA_GPU_TA_CURRENT);

    // The unit quad in triangle-strip order.
    const SSpriteVertex sprite[4] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0},
                                     {0, 1, 0, 0xFFFFFFFFu, 0, 1},
                                     {1, 0, 0, 0xFFFFFFFFu, 1, 0},
                                     {1, 1, 0, 0xFFFFFFFFu, 1, 1}};
    // Created through the manager, so a device loss reaches this buffer in the manager's walk; the
    // driver's own OnDeviceLost does not handle it.
    m_pSpriteVertexBuffer = CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(
        24, 4, 0, TA_DRIVER_VF_POSITION | TA_DRIVER_VF_DIFFUSE | TA_DRIVER_VF_TEX1, "Driver", sprite);

    // Offsets follow SScreenQuad::SVertex: position at 0, four texture floats at 16, colour at 32,
    // 36 bytes in all. Both must change together.
    const STaGpuVertexElement screenQuad[] = {
        {0, 0, TA_GPU_DECLTYPE_FLOAT4, 0, TA_GPU_DECLUSAGE_POSITION, 0},
        {0, 16, TA_GPU_DECLTYPE_FLOAT4, 0, TA_GPU_DECLUSAGE_TEXCOORD, 0},
        {0, 32, TA_GPU_DECLTYPE_D3DCOLOR, 0, TA_GPU_DECLUSAGE_COLOR, 0},
        TA_GPU_DECL_END};
    if (m_pDevice->CreateVertexDeclaration(screenQuad, &m_pScreenQuadDeclaration) != TA_GPU_OK)
        m_pScreenQuadDeclaration = nullptr;

    delete[] m_pQuadIndices;
    m_pQuadIndices = new uint16_t[QUAD_INDEX_COUNT];
    for (int quad = 0; quad < QUAD_COUNT; ++quad)
    {
        // Quad 1 starts at vertex 4 and gets 4, 5, 6, 6, 5, 7. The last quad, 16,383, starts at
        // 65,532 and ends at 65,535, the largest 16-bit index, so a higher QUAD_COUNT would wrap
        // around to the first vertices.
        const uint16_t first = uint16_t(quad * 4);
        uint16_t* indices = m_pQuadIndices + quad * 6;
        indices[0] = first;
        indices[1] = uint16_t(first + 1);
        indices[2] = uint16_t(first + 2);
        indices[3] = uint16_t(first + 2);
        indices[4] = uint16_t(first + 1);
        indices[5] = uint16_t(first + 3);
    }

    if (TaGpuCreateLine(m_pDevice, &m_pLine) != TA_GPU_OK)
        m_pLine = nullptr;
    SetCullModeCW();
}

// Lets go of what was made on the device before the device itself. The index list, main render
// texture, sprite buffer and line drawer are handled ahead of the device test, so they are freed
// even when there is no device.
void CTaDisplayDriver::Release()
{
    delete[] m_pQuadIndices;
    m_pQuadIndices = nullptr;
    if (m_pMainRenderTexture)
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pMainRenderTexture);
    if (m_pSpriteVertexBuffer)
        CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(m_pSpriteVertexBuffer);
    if (m_pLine)
    {
        m_pLine->Release();
        m_pLine = nullptr;
    }
    if (!m_pDevice)
        return;
    if (m_pScreenQuadDeclaration)
    {
        m_pScreenQuadDeclaration->Release();
        m_pScreenQuadDeclaration = nullptr;
    }
    m_BackBufferSurface.Release();
    m_DepthStencilSurface.Release();
    m_pDepthStencilTarget = nullptr;
    // These are borrowed pointers, so they are forgotten, not released.
    for (CTaSurface*& target : m_pRenderTargets)
        target = nullptr;
    m_iRenderTargetWidth = m_iRenderTargetHeight = 0;
    m_pDevice->Release();
    m_pDevice = nullptr;
    m_bDeviceLost = false;
    // Reached only when a device was really let go; a repeated Release leaves the serial alone.
    ++s_uDeviceSerial;
}

// Default-pool objects must be gone before the device accepts a reset, so a new manager that holds
// such objects needs a line both here and in RestoreAll. The driver's own objects go last.
void CTaDisplayDriver::ReleaseAll()
{
    CTaDriverVertexBufferManager::GetInstance()->OnDeviceLost();
    CTaDriverIndexBufferManager::GetInstance()->OnDeviceLost();
    CTaBaseTextureManager::GetInstance()->OnDeviceLost();
    CTaDynamicTextureManager::GetInstance()->OnDeviceLost();
    CTaRenderTextureManager::GetInstance()->OnDeviceLost();
    CTaShaderManager::GetInstance()->OnDeviceLost();
    OnDeviceLost();
}

void CTaDisplayDriver::RestoreAll()
{
    CTaDriverVertexBufferManager::GetInstance()->OnDeviceReset();
    CTaDriverIndexBufferManager::GetInstance()->OnDeviceReset();
    CTaBaseTextureManager::GetInstance()->OnDeviceReset();
    CTaDynamicTextureManager::GetInstance()->OnDeviceReset();
    CTaRenderTextureManager::GetInstance()->OnDeviceReset();
    CTaShaderManager::GetInstance()->OnDeviceReset();
    OnDeviceReset();
    // Cleared last, so IsDeviceLost still answers true to code that runs during the restore walk.
    m_bDeviceLost = false;
}

void CTaDisplayDriver::OnDeviceLost()
{
    // The line drawer is kept through a loss and only told of it; OnDeviceReset tells it again.
    if (m_pLine)
        m_pLine->OnLostDevice();
    m_BackBufferSurface.Release();
    m_DepthStencilSurface.Release();
    // Targets remembered from the main render texture go with it.
    if (m_pMainRenderTexture)
        for (CTaSurface*& target : m_pRenderTargets)
            for (int which = 0; which < CTaRenderTexture::e_target_count; ++which)
                if (target && target == m_pMainRenderTexture->GetSurface(CTaRenderTexture::ETarget(which)))
                    target = nullptr;
    // Destroyed only after the loop above, which still needs its surfaces for the comparison.
    if (m_pMainRenderTexture)
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pMainRenderTexture);
}

void CTaDisplayDriver::OnDeviceReset()
{
    if (!m_pDevice)
        return;
    if (m_pLine)
        m_pLine->OnResetDevice();
    TakeMainTargets();
    // Counted after TakeMainTargets, so whoever sees the new count finds the new main render
    // texture already in place.
    ++s_uResetCount;
    SetCullModeCW();
}

// The device's back buffer and depth-stencil surface, and the main render
// texture made of them (a previous one destroyed).
void CTaDisplayDriver::TakeMainTargets()
{
    ITaGpuSurface* surface = nullptr;
    if (m_pDevice->GetBackBuffer(0, &surface) == TA_GPU_OK && surface)
    {
        m_BackBufferSurface.InitializeFrom(surface);
        // Drops the reference handed out by GetBackBuffer, once m_BackBufferSurface has been set
        // up from it; a reference left over would keep the back buffer alive and block a later
        // reset.
        surface->Release();
    }
    // Cleared so that the test below cannot pass on the back buffer's old pointer.
    surface = nullptr;
    if (m_pDevice->GetDepthStencilSurface(&surface) == TA_GPU_OK && surface)
    {
        m_DepthStencilSurface.InitializeFrom(surface);
        surface->Release();
    }
    m_pDepthStencilTarget = &m_DepthStencilSurface;
    if (m_pMainRenderTexture)
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pMainRenderTexture);
    m_pMainRenderTexture = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    m_pMainRenderTexture->CreateFrom(&m_BackBufferSurface, &m_DepthStencilSurface);
}

// m_bDeviceLost makes the release walk run once per loss. The first call that sees the loss
// releases everything, sleeps and returns false; later calls return false at once until the device
// reports that it may be reset. Then the reset and the restore walk run, and the same call returns
// true.
bool CTaDisplayDriver::IsDeviceAvailable()
{
    if (!m_pDevice)
        return false;
    const TaGpuResult result = m_pDevice->TestCooperativeLevel();
    if (result == TA_GPU_ERR_DEVICELOST)
    {
        if (m_bDeviceLost)
            return false;
        m_bDeviceLost = true;
        ReleaseAll();
        Sleep(kRecoverySleepMs);
        return false;
    }
    if (result == TA_GPU_ERR_DEVICENOTRESET)
    {
        // A device can report that it may be reset without this driver ever
        // having seen it lost: its objects must be released all the same, or
        // the device refuses every reset.
        if (!m_bDeviceLost)
        {
            m_bDeviceLost = true;
            ReleaseAll();
        }
        // Reset works on a copy, so a failed attempt leaves the stored parameters as they were.
        // The flag also stays set, and the next call tries again without a second release walk.
        STaGpuPresentParameters parameters = m_PresentParameters;
        if (m_pDevice->Reset(&parameters) == TA_GPU_OK)
        {
            m_PresentParameters = parameters;
            RestoreAll();
            return true;
        }
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "Unable to reset device !");
        return false;
    }
    // Any other error skips the frame but releases nothing.
    return result == TA_GPU_OK;
}

// Forces the loss and reset sequence on a working device. If the device is already lost it does
// nothing and leaves recovery to IsDeviceAvailable.
void CTaDisplayDriver::Reset()
{
    if (!m_pDevice || m_bDeviceLost)
        return;
    m_bDeviceLost = true;
    ReleaseAll();
    Sleep(kRecoverySleepMs);
    const CTaDisplayWindow& window = *CTaDisplayWindow::GetInstance();
    // Built anew from the window, as the stored parameters may still hold an earlier size or mode.
    // They are stored before the attempt, so if it fails, a later reset in IsDeviceAvailable uses
    // the new values.
    BuildPresentParameters(window, window.IsFullscreen());
    STaGpuPresentParameters parameters = m_PresentParameters;
    if (m_pDevice->Reset(&parameters) == TA_GPU_OK)
    {
        m_PresentParameters = parameters;
        RestoreAll();
    }
}

void CTaDisplayDriver::Present()
{
    if (m_pDevice)
        m_pDevice->Present();
    // Counts calls, not pictures shown: it advances without a device too.
    ++m_uFrameCount;
}

void CTaDisplayDriver::BeginScene()
{
    if (m_pDevice)
        m_pDevice->BeginScene();
}

void CTaDisplayDriver::EndScene()
{
    if (m_pDevice)
        m_pDevice->EndScene();
}

void CTaDisplayDriver::BeginNamedEvent(const char* name, unsigned colour)
{
    if (!m_pDevice)
        return;
    // A 256-character buffer: at most 255 characters (UTF-8 sequences are
    // kept whole) and the end.
    char text[256 * 4];
    size_t bytes = 0;
    int characters = 0;
    // A null name still opens an event, with empty text, so the matching EndNamedEvent has
    // something to close.
    for (const char* p = name ? name : ""; *p; ++p)
    {
        // UTF-8 continuation bytes have the form 10xxxxxx. For the two bytes C3 A9, C3 counts as
        // the start of a character and A9 does not, so the pair counts once. The loop stops at the
        // 256th start before copying it, which leaves the previous character complete.
        const bool starts = (uint8_t(*p) & 0xC0) != 0x80;
        if (starts && ++characters > 255)
            break;
        // 255 characters of at most 4 bytes take 1,020 bytes and fit with the end mark; this stops
        // malformed text with long runs of continuation bytes, which the character count does not
        // limit.
        if (bytes + 1 >= sizeof(text))
            break;
        text[bytes++] = *p;
    }
    text[bytes] = '\0';
    m_pDevice->BeginEvent(colour, text);
}

void CTaDisplayDriver::EndNamedEvent()
{
    if (m_pDevice)
        m_pDevice->EndEvent();
}
