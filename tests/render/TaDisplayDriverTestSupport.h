// The display driver on either back-end for the rendering tests: the
// display window and the video driver started headless, the driver's device
// made on them, and everything torn down in the order the application uses.
// A GL test that cannot get its headless context fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gpu/TaGpuDevice.h"
#include "platform/gpu/TaGpuRecording.h"
#include "render/TaBaseTexture.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaDriverIndexBuffer.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaDynamicTexture.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaVideoDriver.h"

namespace ta_render_test
{

// The waits of the recovery walk, counted instead of slept.
inline std::vector<uint32_t> g_sleeps;
inline void CountSleep(uint32_t milliseconds) { g_sleeps.push_back(milliseconds); }

// A shader around an effect the test made (the effect's reference passes to
// it); registered with the shader manager, which then owns it.
class CTestShader : public CTaShader
{
public:
    explicit CTestShader(ITaGpuEffect* effect) : CTaShader(CTaIdentifier("test.fx")) { m_pEffect = effect; }
};

class DisplayDriverFixture : public ::testing::Test
{
protected:
    // Starts the driver on a windowed display window of width × height.
    bool Start(ETaRenderBackEnd backEnd, unsigned width = 64, unsigned height = 48, bool fullscreen = false)
    {
        if (backEnd != TA_RENDER_BACKEND_RECORDING)
        {
            // Mesa's software rasteriser: every machine draws the same pixels.
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
            setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        }
        TaRenderSetBackEnd(backEnd);
        TTaString<char> reason;
        ITaGpuSystem* system = TaRenderCreateGpuSystem(reason);
        if (!system)
        {
            ADD_FAILURE() << "no GPU system for the test: " << reason.GetText();
            return false;
        }
        CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
        window->SetWidth(width);
        window->SetHeight(height);
        window->SetFullscreen(fullscreen);
        window->Initialize("display driver test");
        CTaVideoDriver::GetInstance()->Initialize(system);
        g_sleeps.clear();
        CTaDisplayDriver::SetSleepFunction(&CountSleep);
        Driver()->Initialize(*window, fullscreen, false);
        return Driver()->GetDevice() != nullptr;
    }

    void TearDown() override
    {
        // The managers' objects go before the device, as at shutdown.
        CTaShaderManager::DeleteInstance();
        CTaDisplayDriver::DeleteInstance();
        CTaRenderTextureManager::DeleteInstance();
        CTaDynamicTextureManager::DeleteInstance();
        CTaBaseTextureManager::DeleteInstance();
        CTaDriverIndexBufferManager::DeleteInstance();
        CTaDriverVertexBufferManager::DeleteInstance();
        CTaVideoDriver::DeleteInstance();
        CTaDisplayWindow::DeleteInstance();
        CTaDisplayDriver::SetSleepFunction(nullptr);
        TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL);
    }

    static CTaDisplayDriver* Driver() { return CTaDisplayDriver::GetInstance(); }
    static ITaGpuDevice* Device() { return Driver()->GetDevice(); }
    static std::string Log() { return TaGpuRecordedLog(Device()); }
    static void ClearLog() { TaGpuClearRecordedLog(Device()); }

    // The lines of the log that begin with `prefix`.
    static std::vector<std::string> Lines(const std::string& log, const std::string& prefix = "")
    {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < log.size())
        {
            size_t end = log.find('\n', start);
            if (end == std::string::npos)
                end = log.size();
            std::string line = log.substr(start, end - start);
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    // Reads a render-target surface back as its bytes (any pixel size), rows
    // top first without gaps.
    static std::vector<uint8_t> ReadBytes(ITaGpuSurface* target)
    {
        std::vector<uint8_t> bytes;
        STaGpuSurfaceDesc desc = {};
        if (!target || target->GetDesc(&desc) != TA_GPU_OK)
            return bytes;
        ITaGpuSurface* plain = nullptr;
        if (Device()->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, TA_GPU_POOL_SYSTEMMEM,
                                                  &plain) != TA_GPU_OK)
            return bytes;
        Driver()->GetRenderTargetData(target, plain);
        STaGpuLockedRect locked = {};
        if (plain->LockRect(&locked, nullptr, TA_GPU_LOCK_READONLY) == TA_GPU_OK)
        {
            const size_t row = TaGpuRowPitch(desc.Format, desc.Width);
            for (uint32_t y = 0; y < desc.Height; ++y)
            {
                const uint8_t* from = static_cast<const uint8_t*>(locked.Bits) + size_t(y) * size_t(locked.Pitch);
                bytes.insert(bytes.end(), from, from + row);
            }
            plain->UnlockRect();
        }
        plain->Release();
        return bytes;
    }

    // Reads a render-target surface back as 32-bit ARGB values, row by row.
    static std::vector<uint32_t> ReadPixels(ITaGpuSurface* target)
    {
        const std::vector<uint8_t> bytes = ReadBytes(target);
        std::vector<uint32_t> pixels(bytes.size() / 4);
        if (!pixels.empty())
            memcpy(pixels.data(), bytes.data(), pixels.size() * 4);
        return pixels;
    }
};

// An effect whose one technique draws screen quads in their vertex colour.
inline const char* const kQuadEffect =
    "<effect>\n"
    "<attribute name='inPosition' usage='POSITION' type='float4'/>\n"
    "<attribute name='inColour' usage='COLOR' type='float4'/>\n"
    "<program name='P'>\n"
    "<vertex><![CDATA[out vec4 v_Colour;\n"
    "void main() { gl_Position = inPosition; v_Colour = inColour; }]]></vertex>\n"
    "<pixel><![CDATA[in vec4 v_Colour;\n"
    "void main() { ta_Target0 = v_Colour; }]]></pixel>\n"
    "</program>\n"
    "<technique name='Quad'><pass program='P'/></technique>\n"
    "</effect>\n";

}  // namespace ta_render_test
