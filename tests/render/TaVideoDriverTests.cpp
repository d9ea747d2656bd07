// The video driver, its adapters and modes, on the recording back-end's
// scripted adapters; the display options; and the end of a process whose GPU
// layer has no device to offer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/gpu/TaGpuRecording.h"
#include "render/TaDisplayOptions.h"
#include "render/TaRenderBackEnd.h"
#include "render/TaVideoAdapter.h"
#include "render/TaVideoDriver.h"
#include "render/TaVideoMode.h"

namespace
{

STaGpuDisplayMode Mode(uint32_t width, uint32_t height, uint32_t hertz, uint32_t format = TA_GPU_FMT_X8R8G8B8)
{
    return STaGpuDisplayMode{width, height, hertz, format};
}

// A system with one adapter offering exactly the given modes.
std::unique_ptr<CTaGpuRecordingSystem> SystemWithModes(std::initializer_list<STaGpuDisplayMode> modes)
{
    auto system = std::make_unique<CTaGpuRecordingSystem>();
    system->ClearAdapters();
    const uint32_t adapter = system->AddAdapter("test driver", "Test GPU", Mode(1920, 1080, 60));
    for (const STaGpuDisplayMode& mode : modes)
        system->AddMode(adapter, mode);
    return system;
}

CTaVideoAdapter ListedAdapter(ITaGpuSystem& system)
{
    STaGpuAdapterIdentifier identifier = {};
    system.GetAdapterIdentifier(0, 0, &identifier);
    CTaVideoAdapter adapter(0, STaGpuCaps{}, identifier, Mode(1920, 1080, 60));
    adapter.Initialize(&system);
    return adapter;
}

}  // namespace

class VideoDriver : public ::testing::Test
{
protected:
    void SetUp() override { TaRenderSetBackEnd(TA_RENDER_BACKEND_RECORDING); }
    void TearDown() override
    {
        CTaVideoDriver::DeleteInstance();
        TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL);
    }
};


TEST(VideoMode, BitsPerPixelByFormat)
{
    const struct
    {
        uint32_t Format;
        unsigned Bits;
    } cases[] = {
        {TA_GPU_FMT_R8G8B8, 32}, {TA_GPU_FMT_A8R8G8B8, 32}, {TA_GPU_FMT_X8R8G8B8, 32},
        {TA_GPU_FMT_R5G6B5, 16}, {TA_GPU_FMT_UNKNOWN, 16},  {TA_GPU_FMT_D24S8, 16},
    };
    for (const auto& c : cases)
    {
        const CTaVideoMode mode(Mode(1280, 720, 60, c.Format));
        EXPECT_EQ(c.Bits, mode.GetBPP()) << TaGpuFormatName(c.Format);
        EXPECT_EQ(c.Format, mode.GetD3DFormat());
    }
    EXPECT_STREQ("1920 x 1080 x 32", CTaVideoMode(Mode(1920, 1080, 60)).GetDescription().GetText());
    EXPECT_STREQ("800 x 600 x 16", CTaVideoMode(Mode(800, 600, 75, TA_GPU_FMT_R5G6B5)).GetDescription().GetText());
    const CTaVideoMode empty;
    EXPECT_EQ(0u, empty.GetWidth());
    EXPECT_EQ(0u, empty.GetRefreshRate());
}

TEST(VideoAdapter, RefreshRatesOfOneSizeMergeToTheHighest)
{
    // In both orders: the first listing keeps its place, the rate rises only.
    for (bool lowFirst : {true, false})
    {
        auto system = lowFirst ? SystemWithModes({Mode(1920, 1080, 59), Mode(1280, 720, 60), Mode(1920, 1080, 60)})
                               : SystemWithModes({Mode(1920, 1080, 60), Mode(1280, 720, 60), Mode(1920, 1080, 59)});
        const CTaVideoAdapter adapter = ListedAdapter(*system);
        ASSERT_EQ(2, adapter.GetVideoModeCount());
        EXPECT_STREQ("1920 x 1080 x 32", adapter.GetVideoMode(0).GetDescription().GetText());
        EXPECT_EQ(60u, adapter.GetVideoMode(0).GetRefreshRate());
        EXPECT_STREQ("1280 x 720 x 32", adapter.GetVideoMode(1).GetDescription().GetText());
    }
}

TEST(VideoAdapter, SmallModesAreLeftOutAndOtherFormatsAreNotListed)
{
    const struct
    {
        uint32_t Width, Height;
        bool Listed;
    } cases[] = {
        {320, 240, false}, {639, 479, false}, {640, 400, true}, {600, 480, true}, {640, 480, true}, {512, 384, false},
    };
    for (const auto& c : cases)
    {
        auto system = SystemWithModes({Mode(c.Width, c.Height, 60)});
        EXPECT_EQ(c.Listed ? 1 : 0, ListedAdapter(*system).GetVideoModeCount()) << c.Width << " x " << c.Height;
    }
    // Only X8R8G8B8 modes are asked for.
    auto system = SystemWithModes({Mode(1024, 768, 60, TA_GPU_FMT_R5G6B5), Mode(800, 600, 60)});
    const CTaVideoAdapter adapter = ListedAdapter(*system);
    ASSERT_EQ(1, adapter.GetVideoModeCount());
    EXPECT_EQ(800u, adapter.GetVideoMode(0).GetWidth());
}

TEST(VideoAdapter, FindVideoModeMatchesTheWholeDescriptionExactly)
{
    auto system = SystemWithModes({Mode(800, 600, 60), Mode(1280, 720, 60)});
    const CTaVideoAdapter adapter = ListedAdapter(*system);
    const CTaVideoMode* found = adapter.FindVideoMode("1280 x 720 x 32");
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(&adapter.GetVideoMode(1), found);
    for (const char* text : {"1280x720x32", "1280 x 720", "1280 X 720 X 32", "1280 x 720 x 32 ", ""})
        EXPECT_EQ(nullptr, adapter.FindVideoMode(text)) << "[" << text << "]";
}

TEST(VideoAdapter, ReleaseEmptiesTheListAndCopiesAreIndependent)
{
    auto system = SystemWithModes({Mode(800, 600, 60), Mode(1280, 720, 60)});
    CTaVideoAdapter adapter = ListedAdapter(*system);
    CTaVideoAdapter copy(adapter);
    CTaVideoAdapter assigned;
    assigned = adapter;
    assigned = assigned;
    adapter.Release();
    EXPECT_EQ(0, adapter.GetVideoModeCount());
    EXPECT_EQ(2, copy.GetVideoModeCount());
    EXPECT_EQ(2, assigned.GetVideoModeCount());
    EXPECT_STREQ("Monitor-0-Test GPU", assigned.GetD3D9DriverDescription().GetText());
    // An adapter of a system without modes lists none.
    auto bare = SystemWithModes({});
    EXPECT_EQ(0, ListedAdapter(*bare).GetVideoModeCount());
    EXPECT_EQ(0, CTaVideoAdapter().GetVideoModeCount());
}

// The identifier's texts are fixed-size fields that a driver may fill to the
// last byte: they are read within their fields.
TEST(VideoAdapter, UnterminatedIdentifierTextsAreReadWithinTheirFields)
{
    STaGpuAdapterIdentifier identifier;
    memset(&identifier, 'x', sizeof(identifier));
    const CTaVideoAdapter adapter(3, STaGpuCaps{}, identifier, Mode(1, 1, 1));
    const TTaString<char> description = adapter.GetD3D9DriverDescription();
    EXPECT_EQ(int32_t(strlen("Monitor-3-") + sizeof(identifier.Description)), description.GetLength());
    EXPECT_EQ(0, strncmp("Monitor-3-xxx", description.GetText(), 13));
    EXPECT_EQ(int32_t(sizeof(identifier.Driver)), adapter.GetD3D9DriverName().GetLength());
}

TEST_F(VideoDriver, ListsTheScriptedAdaptersWithTheirRecords)
{
    auto system = std::make_unique<CTaGpuRecordingSystem>();
    system->ClearAdapters();
    system->AddAdapter("vendor A", "First GPU", Mode(2560, 1440, 144));
    system->AddMode(0, Mode(2560, 1440, 144));
    system->AddAdapter("vendor B", "Second GPU", Mode(1920, 1080, 60));
    system->AddMode(1, Mode(1920, 1080, 59));
    system->AddMode(1, Mode(1920, 1080, 60));
    system->AddMode(1, Mode(320, 240, 60));
    ITaGpuSystem* given = system.release();

    CTaVideoDriver* driver = CTaVideoDriver::GetInstance();
    driver->Initialize(given);
    EXPECT_EQ(given, driver->GetGpuSystem());
    ASSERT_EQ(2, driver->GetVideoAdapterCount());
    const CTaVideoAdapter& second = driver->GetVideoAdapter(1);
    EXPECT_EQ(1u, second.GetD3D9AdapterNumber());
    EXPECT_STREQ("Monitor-1-Second GPU", second.GetD3D9DriverDescription().GetText());
    EXPECT_STREQ("vendor B", second.GetD3D9DriverName().GetText());
    EXPECT_EQ(1920u, second.GetD3D9DesktopMode().Width);
    EXPECT_GT(second.GetD3D9DeviceCaps().MaxTextureWidth, 0u);
    ASSERT_EQ(1, second.GetVideoModeCount());
    EXPECT_EQ(60u, second.GetVideoMode(0).GetRefreshRate());
    EXPECT_EQ(1, driver->GetVideoAdapter(0).GetVideoModeCount());

    EXPECT_EQ(&driver->GetVideoAdapter(0), driver->FindVideoAdapter("Monitor-0-First GPU"));
    EXPECT_EQ(&second, driver->FindVideoAdapter("Monitor-1-Second GPU"));
    for (const char* text : {"Unknown GPU", "First GPU", "Monitor-1-First GPU", "monitor-0-first gpu", ""})
        EXPECT_EQ(nullptr, driver->FindVideoAdapter(text)) << "[" << text << "]";

    driver->Release();
    EXPECT_EQ(0, driver->GetVideoAdapterCount());
    EXPECT_EQ(nullptr, driver->GetGpuSystem());
}

TEST_F(VideoDriver, TheRecordingBackEndOffersItsAdapter)
{
    CTaVideoDriver* driver = CTaVideoDriver::GetInstance();
    driver->Initialize();
    ASSERT_EQ(1, driver->GetVideoAdapterCount());
    const CTaVideoAdapter& adapter = driver->GetVideoAdapter(0);
    EXPECT_STREQ("Monitor-0-Recording adapter", adapter.GetD3D9DriverDescription().GetText());
    EXPECT_EQ(5, adapter.GetVideoModeCount());
    EXPECT_NE(nullptr, adapter.FindVideoMode("1920 x 1080 x 32"));
    // A second start replaces the first.
    driver->Initialize();
    EXPECT_EQ(1, driver->GetVideoAdapterCount());
}

// Runs in a fresh process (GoogleTest's "threadsafe" death tests re-run the
// program), so that the GL libraries start there with the broken driver path.
TEST(VideoDriverDeathTest, NoOpenGLEndsTheProcessWithTheMessageAndItsReason)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("LIBGL_DRIVERS_PATH", "/nonexistent", 1);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
            setenv("GALLIUM_DRIVER", "llvmpipe", 1);
            // No display: the message goes to standard error, not a box.
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            TaRenderSetBackEnd(TA_RENDER_BACKEND_OPENGL);
            CTaVideoDriver::GetInstance()->Initialize();
        },
        ::testing::ExitedWithCode(255),
        "DirectX Runtime Error: Please install latest DirectX 9.0c Runtime\n[^\n]*EGL[^\n]*\n");
}

TEST(VideoDriverDeathTest, NoSystemGivenEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            CTaVideoDriver::GetInstance()->Initialize(nullptr);
        },
        ::testing::ExitedWithCode(255), "Please install latest DirectX 9.0c Runtime\nno GPU system was given");
}

TEST(DisplayOptions, DefaultsSixFlagsCopyAndSelfAssignment)
{
    const CTaDisplayOptions defaults;
    EXPECT_TRUE(defaults.m_bDeviceOption && defaults.m_bScene3D && defaults.m_bReserved && defaults.m_bSpecular &&
                defaults.m_bLightPrePass && defaults.m_bShadows);
    EXPECT_EQ(0, defaults.m_iWidth);
    EXPECT_EQ(0, defaults.m_iHeight);

    // Each flag lands in its own member, in order.
    for (int off = 0; off < 6; ++off)
    {
        bool flags[6] = {true, true, true, true, true, true};
        flags[off] = false;
        const CTaDisplayOptions options(flags[0], flags[1], flags[2], flags[3], flags[4], flags[5]);
        const bool got[6] = {options.m_bDeviceOption, options.m_bScene3D,      options.m_bReserved,
                             options.m_bSpecular,     options.m_bLightPrePass, options.m_bShadows};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(flags[i], got[i]) << "flag " << i << " with flag " << off << " off";
        EXPECT_EQ(0, options.m_iWidth);
        EXPECT_EQ(0, options.m_iHeight);
    }

    CTaDisplayOptions source(false, true, false, true, false, true);
    source.m_iWidth = 1024;
    source.m_iHeight = 576;
    const CTaDisplayOptions copy(source);
    CTaDisplayOptions assigned;
    assigned = source;
    for (const CTaDisplayOptions* o : {&copy, static_cast<const CTaDisplayOptions*>(&assigned)})
    {
        EXPECT_FALSE(o->m_bDeviceOption);
        EXPECT_TRUE(o->m_bScene3D);
        EXPECT_FALSE(o->m_bReserved);
        EXPECT_TRUE(o->m_bSpecular);
        EXPECT_FALSE(o->m_bLightPrePass);
        EXPECT_TRUE(o->m_bShadows);
        EXPECT_EQ(1024, o->m_iWidth);
        EXPECT_EQ(576, o->m_iHeight);
    }
    CTaDisplayOptions& alias = assigned;
    assigned = alias;
    EXPECT_EQ(1024, assigned.m_iWidth);
    EXPECT_FALSE(assigned.m_bDeviceOption);
}
