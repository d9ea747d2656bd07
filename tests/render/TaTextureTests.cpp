// Texture resources from big files (DDS made by nvcompress, KTX made here,
// a compressed entry, a damaged one, the two fall-back textures) and frame
// lists read from .ifl files, on the recording back-end.
#include <cstring>
#include <string>
#include <vector>

#include "core/TaIdentifier.h"
#include "files/TaBigFileGenerator.h"
#include "files/TaCompressedFile.h"
#include "platform/gpu/TaGpuBlockDecode.h"
#include "render/TaAnimatedTexture.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaTexture.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

using namespace ta_render_test;
namespace fs = std::filesystem;

namespace
{

// Appends the value low byte first whatever the host's byte order: 0x83F0 becomes F0 83 00 00. A
// pixel 0xAARRGGBB therefore lands as blue, green, red, alpha, the order a TGA stores.
void Put32(std::vector<uint8_t>& to, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        to.push_back(uint8_t(value >> shift));
}

// A DXT1 KTX 1.1 chain of a square size, every block of level l filled with
// bytes l * 16 + i.
std::vector<uint8_t> KtxBc1(uint32_t size, uint32_t levels)
{
    static const uint8_t id[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> file(id, id + 12);
    // These 13 words follow the 12 identifier bytes, so the header ends at 12 + 52 = 64. The last
    // word is the length of the key and value data; as it is zero, the first level's size word
    // comes next and its blocks start at byte 68, the offset the GL test patches.
    const uint32_t words[13] = {0x04030201, 0, 1, 0, 0x83F0, 0x1908, size, size, 0, 0, 1, levels, 0};
    for (uint32_t w : words)
        Put32(file, w);
    for (uint32_t level = 0; level < levels; ++level)
    {
        // The side halves per level but stays at least 1, and a side that is not a multiple of 4
        // still takes a whole block. Size 8 with four levels gives sides 8, 4, 2, 1 and so 4, 1,
        // 1, 1 blocks.
        const uint32_t side = std::max(1u, size >> level), blocks = ((side + 3) / 4) * ((side + 3) / 4);
        // Each level starts with its length in bytes. A DXT1 block takes 8 bytes, so every level
        // ends on a multiple of 4 and needs no padding before the next length.
        Put32(file, blocks * 8);
        for (uint32_t b = 0; b < blocks * 8; ++b)
            file.push_back(uint8_t(level * 16 + b % 8));
    }
    return file;
}

// A 32-bit TGA, top row first, of 0xAARRGGBB pixels.
std::vector<uint8_t> Tga32(uint32_t width, uint32_t height, uint32_t pixel)
{
    // All 18 header bytes start at zero, which means no image id and no colour map, so the pixels
    // follow the header directly. Only the low bytes of width and height are filled in below,
    // which limits both to 255.
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = uint8_t(width);
    bytes[14] = uint8_t(height);
    bytes[16] = 32;
    // The low four bits give 8 bits of alpha and bit 5 says that the top row comes first, so the
    // pixels can be written in reading order.
    bytes[17] = 0x28;
    for (uint32_t i = 0; i < width * height; ++i)
        Put32(bytes, pixel);
    return bytes;
}

}  // namespace

// Fixture that builds a big file in a folder of its own and starts the texture manager on it.
// SetUp only starts the device and makes the folder; a test calls StartManager itself to choose
// whether the fall-back textures exist.
class Textures : public DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
        m_Folder = ta_test_support::UniqueTestFolder("render_texture_res_");
        fs::create_directories(m_Folder / "ifl");
    }
    // The frame lists go before the textures they point to, and both managers go before the base
    // class takes down the device. The GL test also calls this by hand to leave the recording
    // back-end, so there it runs twice, each time on a different m_Folder.
    void TearDown() override
    {
        CTaAnimatedTextureManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        fs::remove_all(m_Folder);
        DisplayDriverFixture::TearDown();
    }
    // Writes the file and adds it to the generator under the entry name,
    // keyed by the identifier it is to be found by.
    void Add(CTaBigFileGenerator& big, const std::string& file, const std::vector<uint8_t>& bytes,
             const std::string& entry, const char* key)
    {
        ta_test_support::WriteFileBytes(m_Folder / file, bytes);
        // The key comes from the given name and not from the entry's path, so the two may differ.
        // A failing ASSERT leaves only this helper; the caller carries on.
        ASSERT_TRUE(big.AddFile((m_Folder / file).string().c_str(), entry.c_str(), CTaIdentifier(key).GetCrc64()));
    }
    // The project's texture big file: button.dds (nvcompress), rock.ktx,
    // a compressed KTX, a damaged entry, the two fall-backs and three frames.
    std::string MakeBigFile(bool withFallbacks)
    {
        // The source image stays outside the big file; only the DDS made from it is added.
        const fs::path tga = m_Folder / "button_source.tga";
        ta_test_support::WriteFileBytes(tga, Tga32(32, 16, 0xFF336699u));
        // Needs nvcompress installed at this path. This function returns a string, so it can only
        // use EXPECT: after a failed run it goes on and the later steps report failures too.
        const ta_test_support::SToolRun run =
            ta_test_support::RunProgram("/usr/bin/nvcompress", {"-bc1", tga.string(), (m_Folder / "button.dds").string()});
        EXPECT_EQ(0, run.ExitCode) << run.Out << run.Err;
        CTaBigFileGenerator big;
        // Stored under a folder and a .dds name but keyed as button.tga, the name by which the
        // tests look it up.
        EXPECT_TRUE(big.AddFile((m_Folder / "button.dds").string().c_str(), "ui\\button.dds",
                                CTaIdentifier("button.tga").GetCrc64()));
        Add(big, "rock.ktx", KtxBc1(8, 4), "rock.ktx", "rock.tga");
        EXPECT_TRUE(TaWriteCompressedFile((m_Folder / "packed.ktx").string().c_str(), KtxBc1(16, 5).data(),
                                          int(KtxBc1(16, 5).size())));
        EXPECT_TRUE(big.AddFile((m_Folder / "packed.ktx").string().c_str(), "packed.ktx",
                                CTaIdentifier("packed.tga").GetCrc64()));
        std::vector<uint8_t> broken = KtxBc1(8, 4);
        // The whole file has 64 + 36 + 3 * 12 = 136 bytes, of which 116 stay. That drops level 3
        // and the block of level 2, whose length word remains with nothing behind it, while the
        // header still promises four levels.
        broken.resize(broken.size() - 20);  // the last levels cut off
        Add(big, "broken.ktx", broken, "broken.ktx", "broken.tga");
        if (withFallbacks)
        {
            Add(big, "_default.tga", Tga32(2, 2, 0xFFFF00FFu), "_default.tga", "_default.tga");
            Add(big, "_nomap_white.tga", Tga32(4, 4, 0xFFFFFFFFu), "_nomap_white.tga", "_nomap_white.tga");
        }
        for (const char* frame : {"fire_01", "fire_02", "fire_03"})
            Add(big, std::string(frame) + ".tga", Tga32(2, 2, 0xFF000000u), std::string("fx\\") + frame + ".tga",
                (std::string(frame) + ".tga").c_str());
        const std::string path = (m_Folder / "textures.big").string();
        EXPECT_TRUE(big.Save(path.c_str(), false, false));
        return path;
    }
    // Writes the big file first, as the manager is handed its path. The other list stays empty, so
    // the textures come from this one file.
    void StartManager(bool withFallbacks)
    {
        CTaArray<TTaString<char>> bigFiles;
        bigFiles.Add(MakeBigFile(withFallbacks).c_str());
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), bigFiles);
    }
    // The lookup is also what loads a texture: the damaged-entry test sets up its log catcher
    // after the manager has started and still expects the failure message from this call.
    static CTaTexture* Find(const char* name) { return CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier(name)); }

    // Unique to each test and deleted in TearDown.
    fs::path m_Folder;
};

TEST_F(Textures, BigFileEntriesAreFoundUnderTheirTgaNames)
{
    StartManager(true);
    CTaTextureManager* manager = CTaTextureManager::GetInstance();
    // Four textures (button, rock, packed and broken), two fall-backs and three frames. The
    // damaged one counts as well, since nothing has tried to load it yet.
    EXPECT_EQ(9, manager->GetCount());
    EXPECT_STREQ("ui\\button.dds", manager->GetTextureFilePath(0).GetText());
    // Neither the stored file name nor the stored path with a .tga ending is a key, so both
    // lookups find nothing.
    EXPECT_EQ(nullptr, Find("button.dds"));
    EXPECT_EQ(nullptr, Find("ui\\button.tga"));
    // A full mip chain follows the longer side: 32 × 16 runs through 32, 16, 8, 4, 2, 1 and has 6
    // levels. A TGA brings a single level.
    struct SCase
    {
        const char* Name;
        int Width, Height, Mips;
    } const table[] = {
        {"button.tga", 32, 16, 6}, {"rock.tga", 8, 8, 4}, {"packed.tga", 16, 16, 5}, {"_default.tga", 2, 2, 1},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.Name);
        CTaTexture* texture = Find(c.Name);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(CTaResource::e_status_loaded, texture->GetStatus());
        EXPECT_EQ(c.Width, texture->GetWidth());
        EXPECT_EQ(c.Height, texture->GetHeight());
        EXPECT_EQ(c.Mips, texture->GetMipMapCount());
        EXPECT_EQ(1, texture->GetDepth());
        EXPECT_EQ(CTaBaseTexture::e_type_2d, texture->GetType());
        EXPECT_NE(nullptr, texture->GetTextureRef());
        // Both values start where the checks below would fail, so the call has to write them.
        int ram = -1, vram = 0;
        texture->GetResourceMemoryUsage(ram, vram);
        EXPECT_EQ(0, ram);
        EXPECT_GT(vram, 0);
        EXPECT_EQ(texture, Find(c.Name));  // loaded once
    }
    // The KTX levels hold the file's blocks, the compressed entry's too.
    for (const char* name : {"rock.tga", "packed.tga"})
    {
        CTaTexture* texture = Find(name);
        // Level 1 is filled with 1 * 16 + i, so its first block holds 16 to 23 in both files
        // although their sizes differ. Each lock is paired with an unlock of the same level.
        STaGpuLockedRect locked = {};
        ASSERT_EQ(TA_GPU_OK, texture->GetTextureRef()->LockRect(1, &locked, nullptr, TA_GPU_LOCK_READONLY));
        const uint8_t expected[8] = {16, 17, 18, 19, 20, 21, 22, 23};
        EXPECT_EQ(0, memcmp(locked.Bits, expected, 8)) << name;
        texture->GetTextureRef()->UnlockRect(1);
    }
    EXPECT_EQ(Find("_default.tga"), manager->GetDefaultTexture());
    ASSERT_NE(nullptr, manager->GetWhiteTexture());
    EXPECT_EQ(4, manager->GetWhiteTexture()->GetWidth());
    EXPECT_TRUE(manager->GetWhiteTexture()->CheckAlpha(0.5f, 0.5f));
    EXPECT_STREQ("texture", Find("rock.tga")->ResourceDescription());
    manager->Pause();
    EXPECT_TRUE(manager->IsPaused());
    manager->Resume();
    EXPECT_FALSE(manager->IsPaused());
}

TEST_F(Textures, ADamagedEntryStaysRegisteredWithZeroGetters)
{
    StartManager(false);
    // Must exist before the lookup below, which is what triggers the load and its message.
    ta_test_support::LogCatcher log;
    CTaTexture* broken = Find("broken.tga");
    ASSERT_NE(nullptr, broken);
    EXPECT_EQ(CTaResource::e_status_failed, broken->GetStatus());
    EXPECT_EQ(1u, log.Matching("FAILED to load texture resource").size());
    EXPECT_EQ(0, broken->GetWidth());
    EXPECT_EQ(0, broken->GetHeight());
    EXPECT_EQ(0, broken->GetDepth());
    EXPECT_EQ(0, broken->GetMipMapCount());
    EXPECT_EQ(CTaBaseTexture::e_type_none, broken->GetType());
    EXPECT_EQ(nullptr, broken->GetTextureRef());
    EXPECT_FALSE(broken->CheckAlpha(0.5f, 0.5f));
    // Starting at 1 shows that a failed texture writes zeros and does not merely leave the
    // arguments alone.
    int ram = 1, vram = 1;
    broken->GetResourceMemoryUsage(ram, vram);
    EXPECT_EQ(0, ram);
    EXPECT_EQ(0, vram);
    // A second lookup returns the same failed object, so callers have to check the status and not
    // just test for null.
    EXPECT_EQ(broken, Find("broken.tga"));
    // Without the fall-back textures both are null.
    EXPECT_EQ(nullptr, CTaTextureManager::GetInstance()->GetDefaultTexture());
    EXPECT_EQ(nullptr, CTaTextureManager::GetInstance()->GetWhiteTexture());
}

TEST_F(Textures, TexturesFromPixels)
{
    CTaTexture texture(CTaIdentifier("sprite_pixels.tga"));
    // Two rows of three pixels. In the first column only the first pixel has any alpha, so the
    // check at (0, 1) must read the first row; at (0.5, 1) it meets a zero pixel.
    const uint32_t pixels[6] = {0xFF000000u, 0, 0, 0, 0, 0x80FFFFFFu};
    EXPECT_TRUE(texture.LoadFromMemory(3, 2, pixels));
    EXPECT_EQ(CTaResource::e_status_loaded, texture.GetStatus());
    EXPECT_EQ(3, texture.GetWidth());
    EXPECT_TRUE(texture.CheckAlpha(0.0f, 1.0f));
    EXPECT_FALSE(texture.CheckAlpha(0.5f, 1.0f));
    // Loading from memory registers one base texture and releasing removes it. The exact counts
    // hold because this test never starts the texture manager's big file.
    EXPECT_EQ(1, CTaBaseTextureManager::GetInstance()->GetCount());
    texture.ReleaseResource();
    EXPECT_EQ(0, CTaBaseTextureManager::GetInstance()->GetCount());
    // A width of zero is refused through the return value; the status does not change to failed,
    // so it cannot be used to detect this case.
    EXPECT_FALSE(texture.LoadFromMemory(0, 2, pixels));
    EXPECT_EQ(CTaResource::e_status_loaded, texture.GetStatus());
}

// ---------------------------------------------------------------------------
// Frame lists.

class AnimatedTextures : public Textures
{
protected:
    // Writes the .ifl files and starts both managers.
    void StartWith(const std::vector<std::pair<std::string, std::string>>& files)
    {
        // The order matters: the textures must be available before any list looks up its frames,
        // and the .ifl files must be on disk before the list manager is pointed at their folder.
        StartManager(false);
        for (const auto& file : files)
            ta_test_support::WriteFileText(m_Folder / "ifl" / file.first, file.second);
        CTaAnimatedTextureManager::GetInstance()->Initialize((m_Folder / "ifl").string().c_str(), "");
    }
    // As with textures, the first lookup loads the list, so a log catcher has to be in place
    // before this call.
    static CTaAnimatedTexture* FindList(const char* name)
    {
        return CTaAnimatedTextureManager::GetInstance()->Find(CTaIdentifier(name));
    }
    // Gives the frames' texture names in list order, and an empty vector for a null list.
    static std::vector<std::string> FrameNames(CTaAnimatedTexture* list)
    {
        std::vector<std::string> names;
        for (int i = 0; list && i < list->GetFrameCount(); ++i)
            names.push_back(CTaResource::GetNameText(list->GetFrame(i)->GetIdentifier()).GetText());
        return names;
    }
};

TEST_F(AnimatedTextures, FrameLinesNameTextures)
{
    // Exactly 64 lines, the most a list may have; the names repeat fire_01, fire_02, fire_03, so
    // the same texture may appear many times.
    const std::string long64 = [] {
        std::string text;
        for (int i = 0; i < 64; ++i)
            text += "fire_0" + std::to_string(i % 3 + 1) + ".png\n";
        return text;
    }();
    // Between them the lists show how a line becomes a texture name: folders with either slash are
    // dropped, any extension or none becomes .tga, whatever follows a space is ignored, and blank
    // lines add no frame.
    StartWith({
        {"fire.ifl", "fire_01.png\nTextures\\fire_02.png\nfire_03.tga 2\n"},
        {"nofeed.ifl", "fx/fire_03.dds\nfire_01"},
        {"crlf.ifl", "fire_01.png\r\n\r\nfire_02\r\nfire_03.tga\r\n"},
        {"blank.ifl", "\n\nfire_02.png\n\n"},
        {"empty.ifl", "\n\r\n"},
        {"nothing.ifl", ""},
        {"sixtyfour.ifl", long64},
    });
    // All seven files are registered, including nothing.ifl, whose load fails further down.
    EXPECT_EQ(7, CTaAnimatedTextureManager::GetInstance()->GetAnimatedTextureCount());
    struct SCase
    {
        const char* List;
        std::vector<std::string> Frames;
    } const table[] = {
        {"fire.ifl", {"fire_01.tga", "fire_02.tga", "fire_03.tga"}},
        {"nofeed.ifl", {"fire_03.tga", "fire_01.tga"}},  // the last line counts without a line feed
        {"crlf.ifl", {"fire_01.tga", "fire_02.tga", "fire_03.tga"}},
        {"blank.ifl", {"fire_02.tga"}},
        {"empty.ifl", {}},  // no frame lines: no frames
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.List);
        CTaAnimatedTexture* list = FindList(c.List);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(CTaResource::e_status_loaded, list->GetStatus());
        EXPECT_EQ(c.Frames, FrameNames(list));
        int ram = -1, vram = -1;
        list->GetResourceMemoryUsage(ram, vram);
        // A list accounts for 4 bytes per frame, so three frames give 12 and an empty list 0. The
        // textures' video memory is not charged to the list.
        EXPECT_EQ(4 * int(c.Frames.size()), ram);
        EXPECT_EQ(0, vram);
    }
    EXPECT_EQ(64, FindList("sixtyfour.ifl")->GetFrameCount());
    // An empty file gives nothing to read: the load fails.
    EXPECT_EQ(CTaResource::e_status_failed, FindList("nothing.ifl")->GetStatus());
    // The frames' textures were loaded with the list.
    EXPECT_EQ(CTaResource::e_status_loaded, Find("fire_02.tga")->GetStatus());

    CTaAnimatedTexture* fire = FindList("fire.ifl");
    // The whole part of the position, wrapped by the frame count, picks the current frame, and the
    // one after it wraps too. With three frames 4.5 gives 4 % 3 = 1 and then 2, while 2.0 gives 2
    // and then 0. The fraction never rounds up: 0.99 is still frame 0.
    struct SPosition
    {
        float Position;
        int Current, Next;
    } const positions[] = {{4.5f, 1, 2}, {2.0f, 2, 0}, {0.0f, 0, 1}, {0.99f, 0, 1}, {3.0f, 0, 1}};
    for (const SPosition& p : positions)
    {
        CTaTexture* current = nullptr;
        CTaTexture* next = nullptr;
        fire->GetAnimatedTextures(p.Position, &current, &next);
        EXPECT_EQ(fire->GetFrame(p.Current), current) << p.Position;
        EXPECT_EQ(fire->GetFrame(p.Next), next) << p.Position;
    }
    // Both pointers start out set, so the nulls below show that a list without frames clears them.
    CTaTexture* current = Find("fire_01.tga");
    CTaTexture* next = current;
    FindList("empty.ifl")->GetAnimatedTextures(1.5f, &current, &next);
    EXPECT_EQ(nullptr, current);
    EXPECT_EQ(nullptr, next);
    // Releasing the list leaves its textures.
    fire->Release();
    EXPECT_EQ(0, fire->GetFrameCount());
    EXPECT_EQ(CTaResource::e_status_loaded, Find("fire_01.tga")->GetStatus());
}

TEST_F(AnimatedTextures, BadListsLoadNoFrames)
{
    // One line more than the limit that sixtyfour.ifl reaches in the test above.
    std::string tooMany;
    for (int i = 0; i < 65; ++i)
        tooMany += "fire_01.png\n";
    // One bad line spoils the whole list: missing.ifl names two textures that exist, yet ends up
    // with no frames. The length limit applies to the whole line, folder part included, even
    // though only the file name is used.
    StartWith({
        {"missing.ifl", "fire_01.png\nsmoke_07.png\nfire_02.png\n"},
        {"toomany.ifl", tooMany},
        {"longline.ifl", "fire_01.png\n" + std::string(1024, 'x') + ".png\n"},
        {"longest.ifl", std::string(1019, 'y') + "\\fire_02.tga\n"},  // 1,031: too long as well
        {"justfits.ifl", std::string(1011, 'y') + "\\fire_02.tga\r\n"},  // 1,023 and the line end
    });
    struct SCase
    {
        const char* List;
        const char* Logged;
    } const table[] = {
        {"missing.ifl", "Missing texture smoke_07.png from IFL file "},
        {"toomany.ifl", "more than 64 frames"},
        {"longline.ifl", "longer than 1023 characters"},
        {"longest.ifl", "longer than 1023 characters"},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.List);
        // A new catcher for each list, so the single expected message belongs to this load alone.
        ta_test_support::LogCatcher log;
        CTaAnimatedTexture* list = FindList(c.List);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(CTaResource::e_status_failed, list->GetStatus());
        EXPECT_EQ(0, list->GetFrameCount());
        const std::vector<std::string> lines = log.Matching(c.Logged);
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find(c.List)) << lines[0];  // names the file
        CTaTexture* current = Find("fire_01.tga");
        CTaTexture* next = current;
        list->GetAnimatedTextures(0.0f, &current, &next);
        EXPECT_EQ(nullptr, current);
        EXPECT_EQ(nullptr, next);
    }
    // A line of 1011 + 12 = 1023 characters is accepted, and its carriage return and line feed do
    // not count towards the limit.
    EXPECT_EQ(1, FindList("justfits.ifl")->GetFrameCount());
    EXPECT_STREQ("animatedtexture", FindList("justfits.ifl")->ResourceDescription());
    // The identifier comes from the file name without its folder, and the capitals in the
    // extension make no difference. The object belongs to the caller, who deletes it.
    CTaAnimatedTexture* made = CTaAnimatedTextureManager::CreateEmptyObject("fx\\smoke.IFL");
    EXPECT_EQ(CTaIdentifier("smoke.ifl"), made->GetIdentifier());
    delete made;
}

// On the GL device: a BC1 texture found in a big file, drawn texel for
// texel with point sampling into a render target, reads back as the CPU
// decoder decodes its blocks (within 1 per channel).
TEST_F(Textures, TexelsDrawnOnTheGLDeviceMatchTheDecodedBlocks)
{
    // SetUp has already started the recording back-end, which must be taken down before the GL
    // device starts. This also deletes the first folder, so a new one is made below for the final
    // TearDown to remove.
    TearDown();
    ASSERT_TRUE(Start(TA_RENDER_BACKEND_OPENGL_HEADLESS, 64, 64));
    m_Folder = ta_test_support::UniqueTestFolder("render_texture_gl_");
    fs::create_directories(m_Folder);
    // An 8 × 8 BC1 texture of four different blocks.
    std::vector<uint8_t> ktx = KtxBc1(8, 1);
    // In file order these cover the top left, top right, bottom left and bottom right 4 × 4
    // texels.
    const uint8_t blocks[4][8] = {{0x00, 0xF8, 0xE0, 0x07, 0x1B, 0x6C, 0xB1, 0xC6},
                                  {0x1F, 0x00, 0xFF, 0xFF, 0xE4, 0x1B, 0x4E, 0xB1},
                                  {0x10, 0x84, 0x00, 0x00, 0x55, 0xAA, 0x0F, 0xF0},
                                  {0xFF, 0xFF, 0x00, 0xF8, 0x00, 0xFF, 0x33, 0xCC}};
    // The blocks start after 12 identifier bytes, 52 header bytes and the 4-byte level length;
    // four blocks of 8 bytes replace all 32 filler bytes.
    memcpy(ktx.data() + 68, blocks, 32);
    CTaBigFileGenerator big;
    Add(big, "tile.ktx", ktx, "tile.ktx", "tile.tga");
    const std::string path = (m_Folder / "gl.big").string();
    ASSERT_TRUE(big.Save(path.c_str(), false, false));
    CTaArray<TTaString<char>> bigFiles;
    bigFiles.Add(path.c_str());
    CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), bigFiles);
    CTaTexture* texture = Find("tile.tga");
    ASSERT_NE(nullptr, texture);
    ASSERT_NE(nullptr, texture->GetTextureRef());

    // Point sampling without mips keeps neighbouring texels from blending. The vertex program
    // passes positions through unchanged, so the quad below is given directly in clip space.
    const char* const effectText = R"(<effect>
<parameter name="g_tDiffuse" type="texture"/>
<sampler name="DiffuseSampler" unit="0" texture="g_tDiffuse" magfilter="POINT" minfilter="POINT" mipfilter="NONE"/>
<attribute name="inPosition" usage="POSITION" type="float4"/>
<attribute name="inTexCoord" usage="TEXCOORD" type="float4"/>
<program name="P">
<vertex><![CDATA[out vec2 v_TexCoord;
void main() { gl_Position = inPosition; v_TexCoord = inTexCoord.xy; }]]></vertex>
<pixel><![CDATA[in vec2 v_TexCoord;
void main() { ta_Target0 = texture(DiffuseSampler, v_TexCoord); }]]></pixel>
</program>
<technique name="T"><pass program="P"/></technique>
</effect>
)";
    ITaGpuEffect* effect = nullptr;
    TTaString<char> errors;
    ASSERT_EQ(TA_GPU_OK,
              TaGpuCreateEffect(Device(), effectText, uint32_t(strlen(effectText)), "tile.fx", &effect, &errors))
        << errors.GetText();
    CTestShader shader(effect);
    // The name must match the texture parameter in the effect text, which the sampler refers to.
    shader.SetTextureRef("g_tDiffuse", texture->GetTextureRef());

    CTaRenderTexture* target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    // The same size as the texture, so each pixel centre falls on a texel centre: pixel 0 samples
    // at 0.5 / 8.
    target->CreateTarget(CTaRenderTexture::e_target_color0, 8, 8, e_surface_pixel_format_argb8, e_surface_msaa_none);
    target->Begin();
    // With culling and the depth test off, neither the quad's winding nor its depth of 0.5 can
    // keep it from being drawn.
    Driver()->SetCullModeNone();
    Driver()->DisableZ();
    SScreenQuad quad = {};
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (int v = 0; v < 4; ++v)
    {
        quad.Vertices[v].Position[0] = corners[v][0];
        quad.Vertices[v].Position[1] = corners[v][1];
        quad.Vertices[v].Position[2] = 0.5f;
        quad.Vertices[v].Position[3] = 1.0f;
        // Maps clip space to texture space with v turned over: (-1, 1) becomes (0, 0) and (1, -1)
        // becomes (1, 1), so the texture's first row is drawn at the top.
        quad.Vertices[v].TexCoord[0] = (corners[v][0] + 1) / 2;
        quad.Vertices[v].TexCoord[1] = (1 - corners[v][1]) / 2;
    }
    Driver()->DrawScreenQuad(&quad, 1, &shader);
    const std::vector<uint32_t> pixels = ReadPixels(target->GetD3DSurface(CTaRenderTexture::e_target_color0));
    std::vector<uint8_t> rgba;
    // Decodes the same 32 bytes that went into the big file, so the comparison covers the path
    // through file, upload and sampling.
    ASSERT_TRUE(TaGpuDecodeLevel(TA_GPU_FMT_DXT1, ktx.data() + 68, 32, 8, 8, rgba));
    ASSERT_EQ(64u, pixels.size());
    for (int i = 0; i < 64; ++i)
    {
        // The decoder gives bytes in the order red, green, blue, alpha; they are packed as
        // 0xAARRGGBB to match the pixels read back.
        const uint32_t expected = (uint32_t(rgba[i * 4 + 3]) << 24) | (uint32_t(rgba[i * 4]) << 16) |
                                  (uint32_t(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
        // The GPU's interpolated colours may round where the decoder truncates.
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int(expected >> shift & 0xFF), int(pixels[size_t(i)] >> shift & 0xFF), 1)
                << "texel " << i % 8 << ", " << i / 8 << std::hex << ": 0x" << expected << " read 0x" << pixels[size_t(i)];
    }
    // Makes the main target current again before the test's own target is destroyed, so that the
    // driver is not left drawing into it.
    Driver()->GetMainRenderTarget().Begin();
    CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(target);
}
