// Surfaces, base textures, dynamic textures and render textures on the
// recording back-end: their device calls and log lines, what comes back
// after a device reset, the alpha test of picking, and image files (DDS
// files made by nvcompress, TGA files made here) loaded through the files
// layer.
#include <cstring>
#include <string>
#include <vector>

#include "files/TaFile.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

using namespace ta_render_test;
namespace fs = std::filesystem;

namespace
{

// A 32-bit TGA, top row first, from B, G, R, A pixels (0xAARRGGBB).
std::vector<uint8_t> Tga32(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
    // The header is 18 bytes; fields not set below stay zero, which means no image ID and no
    // colour map.
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;  // uncompressed true colour
    // Sizes are little-endian, low byte first: a width of 64 gives 0x40, 0x00.
    bytes[12] = uint8_t(width);
    bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height);
    bytes[15] = uint8_t(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;  // top-left origin, 8 alpha bits
    // Going from the low byte up turns 0xAARRGGBB into the file's B, G, R, A order: 0xFF112233 is
    // written as 33 22 11 FF.
    for (uint32_t p : pixels)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(p >> shift));
    return bytes;
}

// Loads a file through the files layer into a base texture.
CTaBaseTexture* LoadTexture(const fs::path& path)
{
    // The file object ends with this function, so the texture has to be complete when
    // CreateBaseTexture returns. A file that can't be opened gives null, just as one that can't be
    // decoded does; callers that expect null can't tell the two apart.
    CTaFile file;
    if (file.Open(path.string().c_str(), e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
        return nullptr;
    return CTaBaseTextureManager::GetInstance()->CreateBaseTexture(file.GetHandle());
}

}  // namespace

// Gives each test a started recording device and a folder of its own for image files, removed
// again before the device goes down.
class DeviceTextures : public DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
        m_Folder = ta_test_support::UniqueTestFolder("render_textures_");
        fs::create_directories(m_Folder);
    }
    void TearDown() override
    {
        fs::remove_all(m_Folder);
        DisplayDriverFixture::TearDown();
    }
    fs::path m_Folder;
};

// Pins both mappings by the enum's numeric value, so reordering the enumerators shows here.
// Several formats share a device format (0, 4 and 8 are all A8R8G8B8), so a device format can't be
// mapped back to one engine format. Value 11 has no device format and a pixel size of 0.
TEST_F(DeviceTextures, SurfaceFormatTables)
{
    struct SCase
    {
        ESurfacePixelFormat Format;
        uint32_t Device;
        int Bytes;
    } const table[] = {
        {ESurfacePixelFormat(0), TA_GPU_FMT_A8R8G8B8, 4},       {ESurfacePixelFormat(1), TA_GPU_FMT_X8R8G8B8, 4},
        {ESurfacePixelFormat(2), TA_GPU_FMT_A16B16G16R16F, 8},  {ESurfacePixelFormat(3), TA_GPU_FMT_A32B32G32R32F, 16},
        {ESurfacePixelFormat(4), TA_GPU_FMT_A8R8G8B8, 4},       {ESurfacePixelFormat(5), TA_GPU_FMT_A16B16G16R16F, 8},
        {ESurfacePixelFormat(6), TA_GPU_FMT_R32F, 4},           {ESurfacePixelFormat(7), TA_GPU_FMT_R16F, 2},
        {ESurfacePixelFormat(8), TA_GPU_FMT_A8R8G8B8, 4},       {ESurfacePixelFormat(9), TA_GPU_FMT_D24S8, 4},
        {ESurfacePixelFormat(10), TA_GPU_FMT_D24S8, 4},         {ESurfacePixelFormat(11), TA_GPU_FMT_UNKNOWN, 0},
    };
    for (const SCase& c : table)
    {
        EXPECT_EQ(c.Device, CTaSurface::MapFormat(c.Format)) << c.Format;
        EXPECT_EQ(c.Bytes, CTaSurface::MapPixelSize(c.Format)) << c.Format;
    }
    EXPECT_EQ(uint32_t(TA_GPU_MULTISAMPLE_NONE), CTaSurface::MapMSAA(e_surface_msaa_none));
    EXPECT_EQ(uint32_t(TA_GPU_MULTISAMPLE_2_SAMPLES), CTaSurface::MapMSAA(e_surface_msaa_2x));
    EXPECT_EQ(uint32_t(TA_GPU_MULTISAMPLE_4_SAMPLES), CTaSurface::MapMSAA(e_surface_msaa_4x));
}

// Follows the device's reference count through the wrapper's life: 1 after creation, 2 while
// wrapped, still 2 after wrapping the same surface again, and 1 once the wrapper lets go.
TEST_F(DeviceTextures, SurfaceWrapperHoldsOneReference)
{
    ITaGpuSurface* surface = nullptr;
    ASSERT_EQ(TA_GPU_OK, Device()->CreateRenderTarget(32, 16, TA_GPU_FMT_A8R8G8B8, 0, 0, false, &surface));
    CTaSurface wrapper;
    wrapper.InitializeFrom(surface);
    EXPECT_EQ(32, wrapper.GetWidth());
    EXPECT_EQ(16, wrapper.GetHeight());
    // AddRef returns the new count, so taking 1 off gives the count before the probe. Each probe
    // must be paired with a Release or the later counts are off by one.
    const uint32_t held = surface->AddRef() - 1;
    surface->Release();
    EXPECT_EQ(2u, held);
    wrapper.InitializeFrom(surface);  // the same surface: no new reference
    EXPECT_EQ(held, surface->AddRef() - 1);
    surface->Release();
    wrapper.Release();
    EXPECT_EQ(nullptr, wrapper.GetD3DSurface());
    EXPECT_EQ(32, wrapper.GetWidth());  // the size stays
    EXPECT_EQ(1u, surface->AddRef() - 1);
    // Two releases: the first undoes the probe on the line above, the second gives up the
    // reference that CreateRenderTarget handed out.
    surface->Release();
    surface->Release();
}

// Checks the size report of each new target and the device calls behind it, for a texture target
// and a multisampled surface.
TEST_F(DeviceTextures, RenderTargetLogLines)
{
    ta_test_support::LogCatcher log;
    CTaRenderTexture* target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    ClearLog();
    target->CreateTexture(CTaRenderTexture::e_target_color0, 1280, 720, e_surface_pixel_format_argb16f);
    target->CreateTarget(CTaRenderTexture::e_target_depth_stencil, 1280, 720, e_surface_pixel_format_depth24s8,
                         e_surface_msaa_2x);
    const std::vector<std::string> lines = log.Matching("[RT]");
    ASSERT_EQ(2u, lines.size());
    // The columns are width, height, bytes per pixel and their product: 1280 × 720 × 8 = 7372800.
    EXPECT_NE(std::string::npos, lines[0].find("[RT] 1280 x  720 x    8 =  7372800")) << lines[0];
    // The samples are not counted: with 2x multisampling the total is still 1280 × 720 × 4 =
    // 3686400.
    EXPECT_NE(std::string::npos, lines[1].find("[RT] 1280 x  720 x    4 =  3686400")) << lines[1];
    // CreateTexture makes a texture and then takes its level 0 as the surface, while CreateTarget
    // makes a bare surface. That is why IsUsingTexture differs between the two slots below.
    EXPECT_EQ("CreateTexture 1280x720 levels=1 usage=0x1 A16B16G16R16F DEFAULT -> tex1\n"
              "GetSurfaceLevel tex1 0 -> tex1.0\n"
              "CreateDepthStencilSurface 1280x720 D24S8 ms=2 -> ds1\n",
              Log());
    EXPECT_TRUE(target->IsUsingTexture(CTaRenderTexture::e_target_color0));
    EXPECT_FALSE(target->IsUsingTexture(CTaRenderTexture::e_target_depth_stencil));
    EXPECT_EQ(1280, target->GetWidth(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(720, target->GetHeight(CTaRenderTexture::e_target_depth_stencil));
    CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(target);
    // DestroyRenderTexture takes the pointer by reference and sets it to null.
    EXPECT_EQ(nullptr, target);
}

// A target made by size and format can be made again from its creation data. One that took over
// existing surfaces has no such data, so it comes out of the reset empty.
TEST_F(DeviceTextures, MadeTargetsComeBackAfterAResetTakenOnesDoNot)
{
    CTaRenderTextureManager* manager = CTaRenderTextureManager::GetInstance();
    CTaRenderTexture* made = manager->CreateRenderTexture();
    made->CreateTarget(CTaRenderTexture::e_target_depth_stencil, 512, 512, e_surface_pixel_format_depth24s8,
                       e_surface_msaa_none);
    made->CreateTexture(CTaRenderTexture::e_target_color0, 512, 512, e_surface_pixel_format_r32f);
    CTaRenderTexture* taken = manager->CreateRenderTexture();
    CTaSurface colour, depth;
    colour.InitializeFrom(made->GetD3DSurface(CTaRenderTexture::e_target_color0));
    depth.InitializeFrom(made->GetD3DSurface(CTaRenderTexture::e_target_depth_stencil));
    taken->CreateFrom(&colour, &depth);
    taken->ShareTarget(CTaRenderTexture::e_target_color1, *made);  // nothing there: stays empty
    EXPECT_EQ(nullptr, taken->GetSurface(CTaRenderTexture::e_target_color1));
    // The local wrappers give up their references before the reset; otherwise they would still
    // hold the old surfaces while the device is reset.
    colour.Release();
    depth.Release();
    // Kept only to compare addresses after the reset. The old objects may be gone by then, so
    // these pointers must not be dereferenced.
    ITaGpuSurface* oldDepth = made->GetD3DSurface(CTaRenderTexture::e_target_depth_stencil);
    ITaGpuTexture* oldTexture = made->GetTextureRef();

    Driver()->Reset();

    ASSERT_NE(nullptr, made->GetD3DSurface(CTaRenderTexture::e_target_depth_stencil));
    EXPECT_NE(oldDepth, made->GetD3DSurface(CTaRenderTexture::e_target_depth_stencil));
    EXPECT_NE(oldTexture, made->GetTextureRef());
    // New pointers alone don't prove a correct rebuild, so size and format are read back from the
    // device objects themselves.
    STaGpuSurfaceDesc desc = {};
    made->GetD3DSurface(CTaRenderTexture::e_target_depth_stencil)->GetDesc(&desc);
    EXPECT_EQ(512u, desc.Width);
    EXPECT_EQ(uint32_t(TA_GPU_FMT_D24S8), desc.Format);
    ASSERT_NE(nullptr, made->GetTextureRef(CTaRenderTexture::e_target_color0));
    made->GetTextureRef(CTaRenderTexture::e_target_color0)->GetLevelDesc(0, &desc);
    EXPECT_EQ(512u, desc.Height);
    EXPECT_EQ(uint32_t(TA_GPU_FMT_R32F), desc.Format);
    EXPECT_EQ(512, made->GetWidth(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(nullptr, taken->GetSurface());
    EXPECT_EQ(nullptr, taken->GetD3DSurface());
    // The creation data of the taken target reads as unset, with width 0 and no format, so there
    // is nothing to make it again from.
    EXPECT_EQ(0, taken->GetSurfaceCreationData(CTaRenderTexture::e_target_color0).Width);
    EXPECT_EQ(e_surface_pixel_format_unset, taken->GetSurfaceCreationData(CTaRenderTexture::e_target_color0).Format);
    manager->DestroyRenderTexture(made);
    manager->DestroyRenderTexture(taken);
}

// Called without a slot, GetTextureRef and GetSurface give the first slot that is filled, not slot
// 0. Here only color2 is filled, so both answer with color2 while color0 stays null.
TEST_F(DeviceTextures, FirstTextureAndFirstSurface)
{
    CTaRenderTexture* target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    EXPECT_EQ(nullptr, target->GetTextureRef());
    EXPECT_EQ(nullptr, target->GetSurface());
    target->CreateTexture(CTaRenderTexture::e_target_color2, 8, 8, e_surface_pixel_format_argb8);
    EXPECT_EQ(target->GetTextureRef(CTaRenderTexture::e_target_color2), target->GetTextureRef());
    EXPECT_NE(nullptr, target->GetTextureRef());
    EXPECT_EQ(target->GetSurface(CTaRenderTexture::e_target_color2), target->GetSurface());
    EXPECT_EQ(nullptr, target->GetSurface(CTaRenderTexture::e_target_color0));
    CTaRenderTexture* other = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    // Sharing passes on the surface but not the texture: both targets return the same device
    // surface, yet the sharer doesn't count as using a texture.
    other->ShareTarget(CTaRenderTexture::e_target_color2, *target);
    EXPECT_EQ(target->GetD3DSurface(), other->GetD3DSurface(CTaRenderTexture::e_target_color2));
    EXPECT_FALSE(other->IsUsingTexture(CTaRenderTexture::e_target_color2));
    CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(other);
    CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(target);
}

TEST_F(DeviceTextures, CheckAlphaReadsTheTexelUnderTheCoordinates)
{
    // 256 × 256, transparent but for (0, 0), (128, 128) and (255, 0).
    std::vector<uint32_t> pixels(256 * 256, 0x00FFFFFFu);
    // An alpha of 1 out of 255 is expected to be visible, so only an alpha of exactly 0 lets a
    // pick through.
    pixels[0] = 0x01000000u;
    pixels[128 * 256 + 128] = 0xFF000000u;
    pixels[255] = 0x80FFFFFFu;
    CTaBaseTexture* texture = CTaBaseTextureManager::GetInstance()->CreateBaseTexture(256, 256, pixels.data());
    ASSERT_NE(nullptr, texture);
    // V runs upwards, so V = 1 is the top row. With 256 columns, U = 0.003 gives 0.768, column 0,
    // and U = 0.004 gives 1.024, column 1, which is transparent. (0.5, 0.51) falls in row 125,
    // above the opaque texel in row 128. U = 1 and V = 0 would both give index 256, one past the
    // end.
    struct SCase
    {
        float U, V;
        bool Visible;
    } const table[] = {
        {0.0f, 1.0f, true},  {0.5f, 0.5f, true},   {0.999f, 1.0f, true}, {0.003f, 1.0f, true},
        {0.004f, 1.0f, false}, {0.5f, 0.51f, false}, {0.25f, 0.25f, false},
        {1.0f, 0.5f, false},  {0.5f, 0.0f, false},  {-0.1f, 0.5f, false},  // outside: no texel
    };
    ClearLog();
    for (const SCase& c : table)
        EXPECT_EQ(c.Visible, texture->CheckAlpha(c.U, c.V)) << c.U << ", " << c.V;
    EXPECT_EQ("LockRect tex1 0 0x8010", Lines(Log(), "LockRect")[0]);
    // Starting from 7 and 1 instead of zeros shows that the usage is added to the arguments: video
    // ends at 1 + 262144, and system keeps its 7.
    int system = 7, video = 1;
    texture->GetResourceMemoryUsage(system, video);
    EXPECT_EQ(7, system);
    EXPECT_EQ(1 + 256 * 256 * 4, video);
    // A texture made from pixels reports no type, unlike one loaded from an image file, which
    // reports 2D.
    EXPECT_EQ(CTaBaseTexture::e_type_none, texture->GetType());
    EXPECT_EQ(1, texture->GetMipMapCount());  // the device fills the lower levels itself
    EXPECT_EQ(1, texture->GetDepth());
    ClearLog();
    texture->Use(3);
    EXPECT_EQ("SetTexture 3 tex1\n", Log());
    CTaBaseTextureManager::GetInstance()->DestroyBaseTexture(texture);
    // A width of zero is refused with null, and the count that follows shows that nothing was
    // listed for it.
    EXPECT_EQ(nullptr, CTaBaseTextureManager::GetInstance()->CreateBaseTexture(0, 4, pixels.data()));
    EXPECT_EQ(0, CTaBaseTextureManager::GetInstance()->GetCount());
}

// Textures made from pixels live in the default pool: they keep their
// pixels, let the device texture go on loss and make it again on reset.
TEST_F(DeviceTextures, TexturesFromPixelsComeBackAfterAReset)
{
    std::vector<uint32_t> pixels(4 * 3);
    // Every texel gets its own value, so a swapped row or column can't go unnoticed: texel 0 is
    // 0x10203040 and texel 4, the first of the second row, is 0x50A0F140. The largest factor, 12,
    // still fits in 32 bits.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0x10203040u * uint32_t(i + 1);
    CTaBaseTexture* texture = CTaBaseTextureManager::GetInstance()->CreateBaseTexture(4, 3, pixels.data());
    ASSERT_NE(nullptr, texture);
    // If the texture had kept only a pointer to the caller's pixels, the check after the reset
    // would read zeros.
    pixels.assign(pixels.size(), 0);  // the caller's copy may go
    ITaGpuTexture* before = texture->GetTextureRef();
    ta_test_support::LogCatcher log;
    Driver()->Reset();
    // The reset has to leave no "GPU device" line in the log and a device that is not lost. On
    // failure the first logged line is shown, if there is one.
    EXPECT_TRUE(log.Matching("GPU device").empty()) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_FALSE(Driver()->IsDeviceLost());
    ASSERT_NE(nullptr, texture->GetTextureRef());
    EXPECT_NE(before, texture->GetTextureRef());
    STaGpuLockedRect locked = {};
    ASSERT_EQ(TA_GPU_OK, texture->GetTextureRef()->LockRect(0, &locked, nullptr, TA_GPU_LOCK_READONLY));
    for (uint32_t i = 0; i < 12; ++i)
    {
        uint32_t texel = 0;
        // Rows are stepped by the locked pitch, which may be larger than the 16 bytes of four
        // texels. Texel 5 is row 1, column 1, so it is read at Pitch + 4.
        memcpy(&texel, static_cast<const uint8_t*>(locked.Bits) + (i / 4) * uint32_t(locked.Pitch) + (i % 4) * 4, 4);
        EXPECT_EQ(0x10203040u * (i + 1), texel) << i;
    }
    texture->GetTextureRef()->UnlockRect(0);
    EXPECT_EQ(4, texture->GetWidth());
    EXPECT_EQ(3, texture->GetHeight());
    CTaBaseTextureManager::GetInstance()->DestroyBaseTexture(texture);
}

// Unlike textures made from pixels, a dynamic texture keeps no copy: the reset brings back its
// size and format but not its contents, so whoever uses one has to fill it again.
TEST_F(DeviceTextures, DynamicTexturesAreMadeAgainEmptyAfterAReset)
{
    CTaDynamicTexture* texture =
        CTaDynamicTextureManager::GetInstance()->CreateDynamicTexture(8, 4, e_surface_pixel_format_argb16f);
    ASSERT_NE(nullptr, texture->GetTexture());
    // 8 × 4 texels of 8 bytes each, 256 bytes; the memset below fills exactly that many.
    EXPECT_EQ(8 * 4 * 8, texture->GetMemoryUsage());
    uint8_t* bits = static_cast<uint8_t*>(texture->Lock());
    ASSERT_NE(nullptr, bits);
    EXPECT_TRUE(texture->IsLocked());
    // The non-zero fill gives the check after the reset its meaning: a zero there can't be left
    // over from the old contents.
    memset(bits, 0xAB, 8 * 4 * 8);
    texture->Unlock();
    EXPECT_FALSE(texture->IsLocked());
    ClearLog();
    Driver()->Reset();
    // Exactly one creation with the same size and format may be logged during the reset; a second
    // would mean the texture was made twice.
    EXPECT_EQ(1u, Lines(Log(), "CreateTexture 8x4 levels=1 usage=0x200 A16B16G16R16F DEFAULT").size()) << Log();
    bits = static_cast<uint8_t*>(texture->Lock());
    ASSERT_NE(nullptr, bits);
    EXPECT_EQ(0, bits[0]);
    texture->Unlock();
    CTaDynamicTextureManager::GetInstance()->DestroyDynamicTexture(texture);
    EXPECT_EQ(nullptr, texture);
    EXPECT_EQ(0, CTaDynamicTextureManager::GetInstance()->GetCount());
}

// Loads a small TGA and checks its size, type and alpha, then feeds in files that must be refused.
TEST_F(DeviceTextures, ImageFilesLoadThroughTheFilesLayer)
{
    std::vector<uint32_t> pixels = {0xFF112233u, 0x00445566u, 0x80778899u, 0xFFAABBCCu,
                                    0xFF000000u, 0xFFFFFFFFu, 0x00000000u, 0x7F7F7F7Fu};
    const std::vector<uint8_t> tga = Tga32(4, 2, pixels);
    ta_test_support::WriteFileBytes(m_Folder / "small.tga", tga);
    CTaBaseTexture* texture = LoadTexture(m_Folder / "small.tga");
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(4, texture->GetWidth());
    EXPECT_EQ(2, texture->GetHeight());
    EXPECT_EQ(1, texture->GetDepth());
    EXPECT_EQ(1, texture->GetMipMapCount());
    EXPECT_EQ(CTaBaseTexture::e_type_2d, texture->GetType());
    int system = 0, video = 0;
    texture->GetResourceMemoryUsage(system, video);
    // For a loaded file the usage is the file's length, header included: 18 + 8 × 4 = 50 bytes,
    // not the 32 bytes of its texels.
    EXPECT_EQ(int(tga.size()), video);  // the file's size
    // U = 0.25 of 4 columns is column 1, and V = 1 is the top row, so this reads 0x00445566. The
    // next two read 0x80778899 and, in the lower row, 0x00000000.
    EXPECT_FALSE(texture->CheckAlpha(0.25f, 1.0f));  // (1, 0)
    EXPECT_TRUE(texture->CheckAlpha(0.5f, 1.0f));    // (2, 0)
    EXPECT_FALSE(texture->CheckAlpha(0.5f, 0.5f));   // (2, 1)
    // Managed textures need nothing on a reset.
    ITaGpuTexture* before = texture->GetTextureRef();
    Driver()->Reset();
    EXPECT_EQ(before, texture->GetTextureRef());
    CTaBaseTextureManager::GetInstance()->DestroyBaseTexture(texture);

    // Files that are empty or not images give null and list nothing.
    ta_test_support::WriteFileBytes(m_Folder / "empty.tga", {});
    ta_test_support::WriteFileBytes(m_Folder / "short.dds", {'D', 'D', 'S', ' ', 1, 2, 3});
    std::vector<uint8_t> huge = tga;
    // The header now asks for 65,535 × 2 × 4 = 524,280 bytes while 32 follow it. The loader must
    // notice this and return null instead of reading past the data.
    huge[12] = huge[13] = 0xFF;  // 65,535 pixels wide, with 8 pixels of data
    ta_test_support::WriteFileBytes(m_Folder / "huge.tga", huge);
    for (const char* name : {"empty.tga", "short.dds", "huge.tga"})
    {
        ta_test_support::LogCatcher log;
        EXPECT_EQ(nullptr, LoadTexture(m_Folder / name)) << name;
    }
    // Counts the good texture too: it was destroyed above, so any entry left here would come from
    // a refused file.
    EXPECT_EQ(0, CTaBaseTextureManager::GetInstance()->GetCount());
    EXPECT_EQ(nullptr, CTaBaseTextureManager::GetInstance()->CreateBaseTexture(static_cast<CTaFileHandle*>(nullptr)));
}

// DDS files made by nvcompress: their sizes and mip counts, and the alpha of
// block-compressed texels decoded (formats without alpha are opaque).
TEST_F(DeviceTextures, NvcompressFilesLoadWithTheirSizesMipsAndAlpha)
{
    // 64 × 48: the left half transparent, the right half opaque.
    std::vector<uint32_t> pixels(64 * 48);
    // The edge between the halves, x = 32, is a multiple of 4, so no 4 × 4 block of the full-size
    // level mixes transparent and opaque texels. The colour ramps reach 63 × 4 = 252 and 47 × 5 =
    // 235 and so stay within their bytes.
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            pixels[y * 64 + x] = (x < 32 ? 0x00000000u : 0xFF000000u) | (x * 4u << 16) | (y * 5u << 8) | 0x40u;
    const fs::path source = m_Folder / "source.tga";
    ta_test_support::WriteFileBytes(source, Tga32(64, 48, pixels));
    // A full chain from 64 × 48 has 7 levels: 64 × 48, 32 × 24, 16 × 12, 8 × 6, 4 × 3, 2 × 1 and 1
    // × 1. Without mips there is just the first. "-bc1" and "-bc1a" differ in the left half: only
    // the second keeps its transparency.
    struct SCase
    {
        const char* Option;
        bool Mips;
        int Levels;
        bool LeftVisible;  // formats without alpha are opaque
    } const table[] = {
        {"-bc1a", true, 7, false}, {"-bc2", true, 7, false}, {"-bc3", false, 1, false},
        {"-bc1", false, 1, true},  {"-bc4", true, 7, true},  {"-bc5", false, 1, true},
        {"-rgb", true, 7, false},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Option);
        // The option without its dash names the file, so no case overwrites another's: "-bc1a"
        // gives bc1a.dds and "-bc3" gives bc3_nomips.dds.
        const fs::path dds = m_Folder / (std::string(c.Option + 1) + (c.Mips ? "" : "_nomips") + ".dds");
        std::vector<std::string> arguments = {c.Option};
        if (!c.Mips)
            arguments.push_back("-nomips");
        arguments.push_back(source.string());
        arguments.push_back(dds.string());
        // The test depends on the tool being installed at this path. A non-zero exit code ends the
        // whole test, not just this case, and prints what the tool wrote.
        const ta_test_support::SToolRun run = ta_test_support::RunProgram("/usr/bin/nvcompress", arguments);
        ASSERT_EQ(0, run.ExitCode) << run.Out << run.Err;
        CTaBaseTexture* texture = LoadTexture(dds);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(64, texture->GetWidth());
        EXPECT_EQ(48, texture->GetHeight());
        EXPECT_EQ(c.Levels, texture->GetMipMapCount());
        EXPECT_EQ(CTaBaseTexture::e_type_2d, texture->GetType());
        // U = 0.1 gives column 6, in the transparent half, and U = 0.9 gives column 57, in the
        // opaque one; both are in row 24. Only the left one depends on whether the format carries
        // alpha.
        EXPECT_EQ(c.LeftVisible, texture->CheckAlpha(0.1f, 0.5f));
        EXPECT_TRUE(texture->CheckAlpha(0.9f, 0.5f));
        EXPECT_TRUE(texture->CheckAlpha(0.99f, 0.01f));  // the last block, texel (63, 47)
        // Each case destroys its texture before the next one is loaded, so none is left for the
        // fixture's teardown.
        CTaBaseTextureManager::GetInstance()->DestroyBaseTexture(texture);
    }
}
