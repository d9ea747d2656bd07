#include "TaRuntimeLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "TaPngImage/TaPngImage.h"
#include "app/TaApplicationRuntime.h"
#include "files/TaDynamicLibrary.h"
#include "interaction/TaInputDeviceKeyboard.h"
#include "interaction/TaInputDriver.h"
#include "platform/gpu/TaGpuDevice.h"
#include "platform/input/TaInputBackendScripted.h"
#include "platform/os/TaOsFile.h"
#include "platform/os/TaOsLibrary.h"
#include "render/TaDisplayDriver.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaRenderTexture.h"
#include "scene/TaGlobalSettings.h"

namespace
{

const char kUsage[] =
    "usage: TaRuntime <module> [--folder <dir>] [--headless] [--frames <n>] [--screenshot <file.png>]\n"
    "                 [--press <frame>:<key>]...\n";

// The game's entry, exported by the module.
typedef int (*GameMainFunc)(void* instance);

// The main render target read back as 0xAARRGGBB values, top row first.
bool ReadMainTarget(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    ITaGpuDevice* device = driver->GetDevice();
    ITaGpuSurface* target = device ? driver->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0)
                                   : nullptr;
    STaGpuSurfaceDesc desc = {};
    if (!target || target->GetDesc(&desc) != TA_GPU_OK || TaGpuRowPitch(desc.Format, 1) != 4)
        return false;
    ITaGpuSurface* plain = nullptr;
    if (device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, TA_GPU_POOL_SYSTEMMEM, &plain) !=
        TA_GPU_OK)
        return false;
    driver->GetRenderTargetData(target, plain);
    STaGpuLockedRect locked = {};
    bool read = false;
    if (plain->LockRect(&locked, nullptr, TA_GPU_LOCK_READONLY) == TA_GPU_OK)
    {
        pixels.resize(size_t(desc.Width) * desc.Height);
        for (uint32_t y = 0; y < desc.Height; ++y)
            std::memcpy(&pixels[size_t(y) * desc.Width],
                        static_cast<const uint8_t*>(locked.Bits) + size_t(y) * size_t(locked.Pitch),
                        size_t(desc.Width) * 4);
        plain->UnlockRect();
        width = desc.Width;
        height = desc.Height;
        read = true;
    }
    plain->Release();
    return read;
}

// Counts the updated frames; after the n-th it asks the game to quit and
// writes that frame's picture before it is presented. Scripted key presses
// go down on the scripted input back-end after their frame's update and up
// after the next one: the input driver reads the key held for one frame,
// and the game sees it pressed in the update after that.
class CFrameCounter : public ITaRuntimeFrameObserver
{
public:
    CFrameCounter(int frames, const std::string& screenshot, const std::vector<STaRuntimePress>& presses,
                  CTaInputBackend* keys)
        : m_frames(frames), m_screenshot(screenshot), m_presses(presses), m_keys(keys)
    {
    }

    void OnFrameUpdated() override
    {
        ++m_updated;
        if (m_keys)
        {
            for (const STaRuntimePress& press : m_presses)
            {
                if (press.Frame + 1 == m_updated)
                    m_keys->SetKey(press.ScanCode, false);
            }
            for (const STaRuntimePress& press : m_presses)
            {
                if (press.Frame == m_updated)
                    m_keys->SetKey(press.ScanCode, true);
            }
        }
        if (m_updated == m_frames)
            CTaGlobalSettings::GetInstance()->RequestQuit();
    }
    void OnFrameRendered() override
    {
        if (m_updated != m_frames || m_screenshot.empty() || m_attempted)
            return;
        m_attempted = true;
        std::vector<uint32_t> pixels;
        uint32_t width = 0;
        uint32_t height = 0;
        if (!ReadMainTarget(pixels, width, height))
        {
            m_error = "cannot read the frame back";
            return;
        }
        if (!TaWritePng(m_screenshot.c_str(), int(width), int(height), pixels.data(), &m_error))
            return;
        m_written = true;
    }

    // The reason the picture is missing; empty when it was written or none was asked.
    std::string Failure() const
    {
        if (m_screenshot.empty() || m_written)
            return std::string();
        if (!m_error.empty())
            return m_error;
        return "the game ended before frame " + std::to_string(m_frames) + ": no picture written";
    }

private:
    int m_frames;
    std::string m_screenshot;
    std::vector<STaRuntimePress> m_presses;
    CTaInputBackend* m_keys;
    int m_updated = 0;
    bool m_attempted = false;
    bool m_written = false;
    std::string m_error;
};

// What a game folder lacks of its two folders, the generic data and this
// target's compiled data, as one phrase; empty when it has both.
std::string MissingGameFolders()
{
    std::string missing;
    if (!TaOsIsDirectory("Generic"))
        missing = "no Generic folder";
    if (!TaOsIsDirectory("Linux/OpenGL3"))
        missing += std::string(missing.empty() ? "" : " and ") + "no Linux/OpenGL3 folder (the compiled game)";
    return missing;
}

std::string Absolute(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

} // namespace

// The game module stays loaded until the process ends: the engine's
// singletons keep its hooks and may keep its plugins.
CTaDynamicLibrary* g_pTaRuntimeModule = nullptr;

bool TaRuntimeParseArguments(int argc, const char* const* argv, STaRuntimeOptions& options, std::string& error)
{
    options = STaRuntimeOptions();
    auto value = [&](int& i, std::string& to) {
        if (i + 1 >= argc || argv[i + 1][0] == 0)
        {
            error = std::string(argv[i]) + " needs a value";
            return false;
        }
        to = argv[++i];
        return true;
    };
    bool haveFrames = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--folder")
        {
            if (!value(i, options.Folder))
                return false;
        }
        else if (argument == "--screenshot")
        {
            if (!value(i, options.Screenshot))
                return false;
        }
        else if (argument == "--press")
        {
            std::string text;
            if (!value(i, text))
                return false;
            STaRuntimePress press;
            const size_t colon = text.find(':');
            const char* digits = text.data();
            const char* digitsEnd = text.data() + (colon == std::string::npos ? 0 : colon);
            const auto [end, ec] = std::from_chars(digits, digitsEnd, press.Frame);
            if (colon == std::string::npos || ec != std::errc() || end != digitsEnd || press.Frame <= 0)
            {
                error = "--press needs <frame>:<key> with a positive frame, not \"" + text + "\"";
                return false;
            }
            press.Key = text.substr(colon + 1);
            press.ScanCode = CTaInputDeviceKeyboard::GetScanCodeOfEntry(press.Key.c_str());
            if (press.ScanCode == 0)
            {
                error = "--press: no key is named \"" + press.Key + "\"";
                return false;
            }
            options.Presses.push_back(press);
        }
        else if (argument == "--headless")
        {
            options.Headless = true;
        }
        else if (argument == "--frames")
        {
            std::string text;
            if (!value(i, text))
                return false;
            int frames = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
            if (ec != std::errc() || end != text.data() + text.size() || frames <= 0)
            {
                error = "--frames needs a positive number, not \"" + text + "\"";
                return false;
            }
            options.Frames = frames;
            haveFrames = true;
        }
        else if (argument.size() > 1 && argument[0] == '-')
        {
            error = "unknown option " + argument;
            return false;
        }
        else if (options.Module.empty() && !argument.empty())
        {
            options.Module = argument;
        }
        else
        {
            error = argument.empty() ? "an empty module name" : "more than one module: " + argument;
            return false;
        }
    }
    if (options.Module.empty())
    {
        error = "no module";
        return false;
    }
    if (!options.Screenshot.empty() && !haveFrames)
    {
        error = "--screenshot needs --frames";
        return false;
    }
    return true;
}

int TaRuntimeRun(const STaRuntimeOptions& options)
{
    // Paths of the command line are the caller's, taken before the folder
    // is entered.
    const std::string module = Absolute(options.Module);
    const std::string screenshot = options.Screenshot.empty() ? std::string() : Absolute(options.Screenshot);
    const std::string folder = Absolute(options.Folder.empty() ? "." : options.Folder);

    g_pTaRuntimeModule = new CTaDynamicLibrary(module.c_str());
    CTaDynamicLibrary& library = *g_pTaRuntimeModule;
    if (!library.Initialize())
    {
        std::fprintf(stderr, "TaRuntime: cannot load %s: %s\n", options.Module.c_str(),
                     TaOsLastLibraryError().c_str());
        return 1;
    }
    GameMainFunc entry = reinterpret_cast<GameMainFunc>(library.GetFunctionAddress("TaGameMain"));
    if (!entry)
    {
        std::fprintf(stderr, "TaRuntime: cannot load the entry TaGameMain of %s: %s\n", options.Module.c_str(),
                     TaOsLastLibraryError().c_str());
        return 1;
    }
    if (!options.Folder.empty() && chdir(options.Folder.c_str()) != 0)
    {
        std::fprintf(stderr, "TaRuntime: cannot enter the folder %s: %s\n", options.Folder.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const std::string missing = MissingGameFolders();
    if (!missing.empty())
    {
        std::fprintf(stderr, "TaRuntime: %s is not a game folder: %s\n", folder.c_str(), missing.c_str());
        return 1;
    }
    if (options.Headless)
        TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL_HEADLESS);

    // Neither the picture, the log, a crash report nor a save ever replaces
    // the module or the game's data, whatever link stands in their place.
    STaOsRunInputScope inputs;
    TaOsAddRunInput(module.c_str());
    TaOsAddRunInputFolder("Generic");
    TaOsAddRunInputFolder("Linux/OpenGL3");
    // Scripted presses replace the keyboard, the mouse and the pads of the
    // system for the whole run.
    CTaInputBackendScripted keys;
    if (!options.Presses.empty())
        CTaInputDriver::GetInstance()->SetBackend(&keys);
    CFrameCounter counter(options.Frames, screenshot, options.Presses, options.Presses.empty() ? nullptr : &keys);
    if (options.Frames > 0 || !options.Presses.empty())
        CTaApplicationRuntime::SetFrameObserver(&counter);
    // The module's own handle, as the game's instance.
    void* handle = library.GetHandle();
    const int result = entry(&handle);
    CTaApplicationRuntime::SetFrameObserver(nullptr);
    if (!options.Presses.empty())
        CTaInputDriver::GetInstance()->SetBackend(nullptr);
    const std::string failure = counter.Failure();
    if (!failure.empty())
    {
        std::fprintf(stderr, "TaRuntime: %s: %s\n", options.Screenshot.c_str(), failure.c_str());
        return 1;
    }
    return result;
}

int TaRuntimeMain(int argc, const char* const* argv)
{
    STaRuntimeOptions options;
    std::string error;
    if (!TaRuntimeParseArguments(argc, argv, options, error))
    {
        std::fprintf(stderr, "TaRuntime: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    return TaRuntimeRun(options);
}
