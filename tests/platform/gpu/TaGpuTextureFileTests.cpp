// Texture files: DDS, KTX and TGA readers against hand-made files, damaged
// files, the peers (nvcompress/nvdecompress for DDS, ImageMagick's convert
// for TGA) and loading into a device texture.
#include <cstring>

#include "TaGpuTestSupport.h"
#include "platform/gpu/TaGpuBlockDecode.h"
#include "platform/gpu/TaGpuTextureFile.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

using namespace ta_gpu_test;
using ta_test_support::RunProgram;
using ta_test_support::UniqueTestFolder;
namespace fs = std::filesystem;

namespace
{

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    if (bytes.size() < at + 4)
        bytes.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// A DDS header: compressed when fourCC is not 0, else masks of `bits` bits.
std::vector<uint8_t> DdsHeader(uint32_t width, uint32_t height, uint32_t levels, uint32_t fourCC, uint32_t pfFlags = 0,
                               uint32_t bits = 0, std::initializer_list<uint32_t> masks = {0, 0, 0, 0})
{
    std::vector<uint8_t> h(128, 0);
    memcpy(h.data(), "DDS ", 4);
    Put32(h, 4, 124);
    Put32(h, 8, 0x1007 | (levels > 1 ? 0x20000 : 0));
    Put32(h, 12, height);
    Put32(h, 16, width);
    Put32(h, 28, levels);
    Put32(h, 76, 32);
    Put32(h, 80, fourCC ? 0x4 : pfFlags);
    Put32(h, 84, fourCC);
    Put32(h, 88, bits);
    size_t at = 92;
    for (uint32_t m : masks)
    {
        Put32(h, at, m);
        at += 4;
    }
    Put32(h, 108, 0x1000);
    return h;
}

// A KTX 1.1 header as the texture compiler writes it.
std::vector<uint8_t> KtxHeader(uint32_t internal, uint32_t width, uint32_t height, uint32_t levels)
{
    static const uint8_t id[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> h(id, id + 12);
    const bool rgba = internal == 0x8058;
    const uint32_t words[13] = {0x04030201, rgba ? 0x1401u : 0u, 1, rgba ? 0x1908u : 0u, internal, 0x1908, width,
                                height, 0, 0, 1, levels, 0};
    for (uint32_t w : words)
        Put32(h, h.size(), w);
    return h;
}

const uint8_t kBc1Block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// A 256 × 256 DXT1 KTX chain: nine levels, 43,704 bytes of blocks.
std::vector<uint8_t> KtxChain256()
{
    std::vector<uint8_t> file = KtxHeader(0x83F0, 256, 256, 9);
    for (uint32_t size = 256; size >= 1; size /= 2)
    {
        uint32_t blocks = ((size + 3) / 4) * ((size + 3) / 4);
        Put32(file, file.size(), blocks * 8);
        for (uint32_t b = 0; b < blocks; ++b)
            file.insert(file.end(), kBc1Block, kBc1Block + 8);
    }
    return file;
}

}  // namespace

TEST(TextureFile, DdsUncompressedLayoutsWidenToDeviceFormats)
{
    struct SCase
    {
        const char* Name;
        uint32_t Flags, Bits;
        std::initializer_list<uint32_t> Masks;
        std::vector<uint8_t> Pixel;  // one stored pixel
        uint32_t Format;
        std::vector<uint8_t> Device;  // B, G, R, A
    };
    const SCase table[] = {
        {"A8R8G8B8", 0x41, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 4}, TA_GPU_FMT_A8R8G8B8, {1, 2, 3, 4}},
        {"X8R8G8B8", 0x40, 32, {0xFF0000, 0xFF00, 0xFF, 0}, {1, 2, 3, 4}, TA_GPU_FMT_X8R8G8B8, {1, 2, 3, 4}},
        {"A8B8G8R8", 0x41, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {1, 2, 3, 4}, TA_GPU_FMT_A8R8G8B8, {3, 2, 1, 4}},
        {"R8G8B8", 0x40, 24, {0xFF0000, 0xFF00, 0xFF, 0}, {1, 2, 3}, TA_GPU_FMT_X8R8G8B8, {1, 2, 3, 255}},
        {"B8G8R8", 0x40, 24, {0xFF, 0xFF00, 0xFF0000, 0}, {1, 2, 3}, TA_GPU_FMT_X8R8G8B8, {3, 2, 1, 255}},
        {"L8", 0x20000, 8, {0xFF, 0, 0, 0}, {7}, TA_GPU_FMT_X8R8G8B8, {7, 7, 7, 255}},
        {"A8", 0x2, 8, {0, 0, 0, 0xFF}, {9}, TA_GPU_FMT_A8R8G8B8, {0, 0, 0, 9}},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Name);
        // 3 × 1, two levels: 3 + 1 pixels, every pixel the same.
        std::vector<uint8_t> file = DdsHeader(3, 1, 2, 0, c.Flags, c.Bits, c.Masks);
        for (int p = 0; p < 4; ++p)
            Append(file, c.Pixel);
        STaGpuTextureImage image;
        std::string error;
        ASSERT_TRUE(TaGpuReadDDS(file.data(), file.size(), image, error)) << error;
        EXPECT_EQ(c.Format, image.Format);
        ASSERT_EQ(2u, image.Levels.size());
        ASSERT_EQ(12u, image.Levels[0].size());
        ASSERT_EQ(4u, image.Levels[1].size());
        EXPECT_EQ(c.Device, std::vector<uint8_t>(image.Levels[0].begin() + 8, image.Levels[0].end()));
        EXPECT_EQ(c.Device, image.Levels[1]);
        // One byte short: refused.
        file.pop_back();
        EXPECT_FALSE(TaGpuReadDDS(file.data(), file.size(), image, error));
        EXPECT_TRUE(image.Levels.empty());
    }
}

// A 4 × 4 BC1 KTX of 64 + 4 + 8 bytes reads as its DDS twin; a 256 × 256
// chain of 64 + 9 × 4 + 43,704 bytes has nine levels.
TEST(TextureFile, KtxMatchesItsDdsTwinAndReadsAChain)
{
    std::vector<uint8_t> ktx = KtxHeader(0x83F0, 4, 4, 1);
    Put32(ktx, ktx.size(), 8);
    ktx.insert(ktx.end(), kBc1Block, kBc1Block + 8);
    ASSERT_EQ(76u, ktx.size());
    std::vector<uint8_t> dds = DdsHeader(4, 4, 1, TA_GPU_FMT_DXT1);
    dds.insert(dds.end(), kBc1Block, kBc1Block + 8);
    STaGpuTextureImage fromKtx, fromDds;
    std::string error;
    ASSERT_TRUE(TaGpuReadTextureFile(ktx.data(), ktx.size(), fromKtx, error)) << error;
    ASSERT_TRUE(TaGpuReadTextureFile(dds.data(), dds.size(), fromDds, error)) << error;
    EXPECT_EQ(fromDds.Format, fromKtx.Format);
    EXPECT_EQ(fromDds.Levels, fromKtx.Levels);
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(TaGpuDecodeLevel(fromKtx.Format, fromKtx.Levels[0].data(), fromKtx.Levels[0].size(), 4, 4, a));
    ASSERT_TRUE(TaGpuDecodeLevel(fromDds.Format, fromDds.Levels[0].data(), fromDds.Levels[0].size(), 4, 4, b));
    EXPECT_EQ(a, b);

    std::vector<uint8_t> chain = KtxChain256();
    ASSERT_EQ(64u + 9 * 4 + 43704, chain.size());
    STaGpuTextureImage image;
    ASSERT_TRUE(TaGpuReadKTX(chain.data(), chain.size(), image, error)) << error;
    EXPECT_EQ(9u, image.Levels.size());
    EXPECT_EQ(8u, image.Levels[8].size());

    // RGBA8 (bytes R, G, B, A) reads as A8R8G8B8; 0 levels read as one.
    std::vector<uint8_t> rgba = KtxHeader(0x8058, 1, 1, 0);
    Put32(rgba, rgba.size(), 4);
    Append(rgba, {10, 20, 30, 40});
    ASSERT_TRUE(TaGpuReadKTX(rgba.data(), rgba.size(), image, error)) << error;
    EXPECT_EQ(uint32_t(TA_GPU_FMT_A8R8G8B8), image.Format);
    EXPECT_EQ((std::vector<uint8_t>{30, 20, 10, 40}), image.Levels.at(0));
}

TEST(TextureFile, DamagedFilesAreRefusedWithAReason)
{
    auto truncated = [] {
        std::vector<uint8_t> f = DdsHeader(8, 8, 1, TA_GPU_FMT_DXT1);
        f.resize(f.size() + 31);  // 32 bytes needed
        return f;
    };
    auto wide = [] {
        std::vector<uint8_t> f = DdsHeader(65536, 4, 1, TA_GPU_FMT_DXT1);
        f.resize(f.size() + 8);
        return f;
    };
    auto manyLevels = [] { return DdsHeader(256, 256, 40, TA_GPU_FMT_DXT1); };
    auto levelPastEnd = [] {
        std::vector<uint8_t> f = KtxChain256();
        Put32(f, 64 + 4 + 32768 + 4 + 8192, 0x7FFFFFF0);  // level 2's byte count
        return f;
    };
    auto hugeKeyValue = [] {
        std::vector<uint8_t> f = KtxHeader(0x83F0, 4, 4, 1);
        Put32(f, 60, 0xFFFFFFF0);
        return f;
    };
    auto cube = [] {
        std::vector<uint8_t> f = DdsHeader(4, 4, 1, TA_GPU_FMT_DXT1);
        Put32(f, 112, 0xFE00);
        return f;
    };
    auto volume = [] {
        std::vector<uint8_t> f = DdsHeader(4, 4, 1, TA_GPU_FMT_DXT1);
        Put32(f, 112, 0x200000);
        return f;
    };
    auto ktxCube = [] {
        std::vector<uint8_t> f = KtxHeader(0x83F0, 4, 4, 1);
        Put32(f, 52, 6);
        return f;
    };
    auto dx10 = [] { return DdsHeader(4, 4, 1, TaGpuFourCC('D', 'X', '1', '0')); };
    auto magic = [] {
        std::vector<uint8_t> f = DdsHeader(4, 4, 1, TA_GPU_FMT_DXT1);
        f[3] = '!';
        return f;
    };
    auto tgaTruncated = [] {
        std::vector<uint8_t> f(18, 0);
        f[2] = 2;
        f[12] = 4;
        f[14] = 4;
        f[16] = 32;
        f.resize(18 + 63);
        return f;
    };
    struct SCase
    {
        const char* Name;
        std::vector<uint8_t> File;
        const char* Reason;
    };
    const SCase table[] = {
        {"truncated level", truncated(), "past the end"},
        {"65,536-pixel width", wide(), "outside 1 to 16384"},
        {"40 mip levels", manyLevels(), "40 mip levels"},
        {"level size past the end", levelPastEnd(), "level 2 holds"},
        {"key/value past the end", hugeKeyValue(), "key/value"},
        {"cube DDS", cube(), "cube maps"},
        {"volume DDS", volume(), "volume"},
        {"cube KTX", ktxCube(), "cube maps"},
        {"DX10", dx10(), "DX10"},
        {"wrong magic", magic(), "TGA"},  // no signature at all: read as a TGA, which refuses it
        {"truncated TGA", tgaTruncated(), "truncated"},
        {"empty", {}, "18 bytes"},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Name);
        STaGpuTextureImage image;
        std::string error;
        EXPECT_FALSE(TaGpuReadTextureFile(c.File.data(), c.File.size(), image, error));
        EXPECT_NE(std::string::npos, error.find(c.Reason)) << error;
        EXPECT_TRUE(image.Levels.empty());
    }
    std::vector<uint8_t> wrong = magic();
    STaGpuTextureImage image;
    std::string error;
    EXPECT_FALSE(TaGpuReadDDS(wrong.data(), wrong.size(), image, error));
    EXPECT_NE(std::string::npos, error.find("not a DDS file")) << error;
    wrong = KtxHeader(0x83F0, 4, 4, 1);
    wrong[5] = 0x32;
    EXPECT_FALSE(TaGpuReadKTX(wrong.data(), wrong.size(), image, error));
    EXPECT_NE(std::string::npos, error.find("identifier")) << error;
}

// A DDS chain and a TGA reach the device as managed textures with their own
// format, size and levels.
TEST(TextureFile, LoadsIntoADeviceTexture)
{
    SGLDevice m;
    ASSERT_TRUE(m.Create(8, 8)) << "no OpenGL 3.3 core context on llvmpipe";
    std::vector<uint8_t> chain = KtxChain256();
    ITaGpuTexture* texture = nullptr;
    std::string error;
    ASSERT_EQ(TA_GPU_OK, TaGpuCreateTextureFromFileInMemory(m.Device, chain.data(), chain.size(), &texture, error))
        << error;
    EXPECT_EQ(9u, texture->GetLevelCount());
    STaGpuSurfaceDesc desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(uint32_t(TA_GPU_FMT_DXT1), desc.Format);
    EXPECT_EQ(uint32_t(TA_GPU_POOL_MANAGED), desc.Pool);
    EXPECT_EQ(256u, desc.Width);
    STaGpuLockedRect locked;
    ASSERT_EQ(TA_GPU_OK, texture->LockRect(8, &locked, nullptr, TA_GPU_LOCK_READONLY));
    EXPECT_EQ(0, memcmp(locked.Bits, kBc1Block, 8));
    texture->UnlockRect(8);
    texture->Release();

    // A 2 × 2 grey TGA (type 3, bottom-left origin) on disk.
    const uint8_t tga[18 + 4] = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0, 10, 20, 30, 40};
    fs::path folder = UniqueTestFolder("gpu_texture_");
    fs::create_directories(folder);
    ta_test_support::WriteFileBytes(folder / "grey.tga", std::vector<uint8_t>(tga, tga + sizeof(tga)));
    ASSERT_EQ(TA_GPU_OK, TaGpuCreateTextureFromFile(m.Device, (folder / "grey.tga").c_str(), &texture, error)) << error;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(uint32_t(TA_GPU_FMT_X8R8G8B8), desc.Format);
    ASSERT_EQ(TA_GPU_OK, texture->LockRect(0, &locked, nullptr, TA_GPU_LOCK_READONLY));
    const uint8_t top[8] = {30, 30, 30, 255, 40, 40, 40, 255};  // the stored last row is the top
    EXPECT_EQ(0, memcmp(locked.Bits, top, 8));
    texture->UnlockRect(0);
    texture->Release();
    EXPECT_EQ(TA_GPU_ERR_NOTAVAILABLE,
              TaGpuCreateTextureFromFile(m.Device, (folder / "none.dds").c_str(), &texture, error));
    EXPECT_NE(std::string::npos, error.find("none.dds"));
    EXPECT_EQ(nullptr, texture);
    fs::remove_all(folder);
}

// Peer: nvcompress makes the DDS files, nvdecompress writes their level 0 as
// a TGA; our decode of each level 0 equals it within 1 per channel.
TEST(TextureFilePeer, NvcompressFilesDecodeAsNvdecompressDoes)
{
    fs::path folder = UniqueTestFolder("gpu_nvtt_");
    fs::create_directories(folder);
    const std::string source = (folder / "source.tga").string();
    // A 64 × 48 picture with colour and alpha gradients and some noise.
    ta_test_support::SToolRun made = RunProgram(
        "/usr/bin/convert", {"-size", "64x48", "gradient:#ff2040-#1080f0", "(", "-size", "64x48", "plasma:fractal",
                             "-seed", "7", ")", "-compose", "blend", "-define", "compose:args=40", "-composite",
                             "(", "-size", "48x64", "gradient:white-black", "-rotate", "90", ")", "-alpha", "off",
                             "-compose", "copy_opacity", "-composite", "-depth", "8", "-type", "TrueColorAlpha",
                             "TGA:" + source});
    ASSERT_EQ(0, made.ExitCode) << made.Err;
    struct SCase
    {
        const char* Option;
        uint32_t Format;
        int Channels[4];  // for each of our R, G, B, A: the peer channel (0 R .. 3 A), −1 not compared
    };
    const SCase table[] = {
        {"-bc1", TA_GPU_FMT_DXT1, {0, 1, 2, -1}},  {"-bc1a", TA_GPU_FMT_DXT1, {0, 1, 2, 3}},
        {"-bc2", TA_GPU_FMT_DXT3, {0, 1, 2, 3}},   {"-bc3", TA_GPU_FMT_DXT5, {0, 1, 2, 3}},
        {"-bc4", TA_GPU_FMT_BC4, {0, -1, -1, -1}}, {"-bc5", TA_GPU_FMT_BC5, {0, 1, -1, -1}},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Option);
        const std::string dds = (folder / (std::string(c.Option + 1) + ".dds")).string();
        const std::string tga = (folder / (std::string(c.Option + 1) + ".tga")).string();
        ta_test_support::SToolRun run = RunProgram("/usr/bin/nvcompress", {c.Option, source, dds});
        ASSERT_EQ(0, run.ExitCode) << run.Out << run.Err;
        run = RunProgram("/usr/bin/nvdecompress", {dds});
        ASSERT_EQ(0, run.ExitCode) << run.Out << run.Err;
        std::vector<uint8_t> ddsBytes = ta_test_support::ReadFileBytes(dds);
        std::vector<uint8_t> tgaBytes = ta_test_support::ReadFileBytes(tga);
        STaGpuTextureImage image, peer;
        std::string error;
        ASSERT_TRUE(TaGpuReadDDS(ddsBytes.data(), ddsBytes.size(), image, error)) << error;
        ASSERT_EQ(c.Format, image.Format);
        EXPECT_EQ(7u, image.Levels.size());  // 64 × 48 down to 1 × 1
        ASSERT_TRUE(TaGpuReadTGA(tgaBytes.data(), tgaBytes.size(), peer, error)) << error;
        ASSERT_EQ(64u, peer.Width);
        std::vector<uint8_t> ours;
        ASSERT_TRUE(TaGpuDecodeLevel(image.Format, image.Levels[0].data(), image.Levels[0].size(), 64, 48, ours));
        const std::vector<uint8_t>& theirs = peer.Levels[0];  // B, G, R, A
        const int peerByte[4] = {2, 1, 0, 3};
        int worst = 0, wrong = 0;
        for (size_t p = 0; p < size_t(64 * 48); ++p)
            for (int k = 0; k < 4; ++k)
            {
                if (c.Channels[k] < 0)
                    continue;
                const int mine = ours[p * 4 + size_t(k)];
                const int peerValue = theirs[p * 4 + size_t(peerByte[c.Channels[k]])];
                const int difference = std::abs(mine - peerValue);
                worst = std::max(worst, difference);
                if (difference > 1 && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << p << " channel " << k << ": " << mine << " vs " << peerValue;
            }
        EXPECT_EQ(0, wrong);
        RecordProperty(std::string("worst_") + (c.Option + 1), worst);
    }
    fs::remove_all(folder);
}

// Peer: TGA files written by convert (plain and RLE, 24 and 32 bits, both
// origins, and 8-bit grey) decode byte for byte to convert's own RGBA output.
TEST(TextureFilePeer, ConvertTgaFilesDecodeByteForByte)
{
    fs::path folder = UniqueTestFolder("gpu_tga_");
    fs::create_directories(folder);
    const std::string source = (folder / "source.png").string();
    ta_test_support::SToolRun made = RunProgram(
        "/usr/bin/convert", {"-size", "37x21", "plasma:fractal", "-seed", "3", "(", "-size", "37x21",
                             "gradient:white-gray10", ")", "-alpha", "off", "-compose", "copy_opacity", "-composite",
                             "-depth", "8", "PNG32:" + source});
    ASSERT_EQ(0, made.ExitCode) << made.Err;
    struct SCase
    {
        const char* Name;
        std::vector<std::string> Options;
        bool Alpha;
        uint8_t Type, Descriptor;  // the file convert writes: image type, origin bit
    };
    const SCase table[] = {
        {"plain32", {"-type", "TrueColorAlpha"}, true, 2, 0},
        {"rle32", {"-type", "TrueColorAlpha", "-compress", "RLE"}, true, 10, 0},
        {"plain24", {"-alpha", "off", "-type", "TrueColor"}, false, 2, 0},
        {"rle24", {"-alpha", "off", "-type", "TrueColor", "-compress", "RLE"}, false, 10, 0},
        {"topleft32", {"-type", "TrueColorAlpha", "-orient", "TopLeft"}, true, 2, 0x20},
        {"grey8", {"-alpha", "off", "-colorspace", "Gray", "-type", "Grayscale"}, false, 3, 0},
        {"greyrle8", {"-alpha", "off", "-colorspace", "Gray", "-type", "Grayscale", "-compress", "RLE"}, false, 11, 0},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Name);
        const std::string tga = (folder / (std::string(c.Name) + ".tga")).string();
        std::vector<std::string> arguments = {source};
        arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
        arguments.push_back("TGA:" + tga);
        ta_test_support::SToolRun run = RunProgram("/usr/bin/convert", arguments);
        ASSERT_EQ(0, run.ExitCode) << run.Err;
        const std::string raw = (folder / (std::string(c.Name) + ".rgba")).string();
        // convert keeps the stored row order and records the origin as the
        // image's orientation; -auto-orient applies it, as a TGA reader must.
        run = RunProgram("/usr/bin/convert", {"TGA:" + tga, "-auto-orient", "-depth", "8", "RGBA:" + raw});
        ASSERT_EQ(0, run.ExitCode) << run.Err;
        std::vector<uint8_t> file = ta_test_support::ReadFileBytes(tga), expected = ta_test_support::ReadFileBytes(raw);
        ASSERT_GE(file.size(), 18u);
        EXPECT_EQ(c.Type, file[2]);
        EXPECT_EQ(c.Descriptor, file[17] & 0x20);
        STaGpuTextureImage image;
        std::string error;
        ASSERT_TRUE(TaGpuReadTGA(file.data(), file.size(), image, error)) << error;
        EXPECT_EQ(c.Alpha ? uint32_t(TA_GPU_FMT_A8R8G8B8) : uint32_t(TA_GPU_FMT_X8R8G8B8), image.Format);
        ASSERT_EQ(37u * 21 * 4, expected.size());
        std::vector<uint8_t> rgba(image.Levels[0].size());
        for (size_t p = 0; p + 3 < rgba.size(); p += 4)
        {
            rgba[p] = image.Levels[0][p + 2];
            rgba[p + 1] = image.Levels[0][p + 1];
            rgba[p + 2] = image.Levels[0][p];
            rgba[p + 3] = image.Levels[0][p + 3];
        }
        EXPECT_TRUE(rgba == expected);
    }
    fs::remove_all(folder);
}
