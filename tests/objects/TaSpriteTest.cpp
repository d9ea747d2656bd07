// Sprites, sprite libraries and the sprite manager on the recording device:
// the sprite information file as the library reads it (also short, ragged
// and unterminated files), texture binding with its fallback and log lines,
// lookups, the manager's registration and its list of sprite names, and the
// render-texture sprite.
#include "core/TaId.h"
#include "objects/TaSprite.h"
#include "objects/TaSpriteInfo.h"
#include "objects/TaSpriteLibrary.h"
#include "objects/TaSpriteManager.h"

#include "files/TaBigFileGenerator.h"
#include "files/TaResourceManagerManager.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaRenderTexture.h"
#include "render/TaTexture.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ta_sprite_test
{

// One record's bytes as the packer lays them out.
inline STaSpriteInfo Record(const char* name, float width, float height)
{
    STaSpriteInfo record;
    std::strncpy(record.Name, name, sizeof(record.Name));
    record.Width = width;
    record.Height = height;
    record.Right = 0.5f; // a bank rectangle the library does not use
    record.Bottom = 0.25f;
    return record;
}

inline std::vector<uint8_t> InfoBytes(const std::vector<STaSpriteInfo>& records, int32_t header = 1)
{
    CTaArray<STaSpriteInfo> array;
    for (const STaSpriteInfo& record : records)
        array.Add(record);
    std::vector<uint8_t> bytes;
    TaSpriteInfoSerialize(header, array, bytes);
    return bytes;
}

// The recording device, a temporary folder and the texture and sprite
// managers, torn down before the device's own managers.
class SpriteLibraries : public ta_render_test::DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        m_folder = ta_test_support::UniqueTestFolder("ta_sprites_");
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
    }
    void TearDown() override
    {
        CTaSpriteManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        DisplayDriverFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    // A loaded 2 × 2 texture registered under the name.
    CTaTexture* AddTexture(const char* name)
    {
        CTaTexture* texture = new CTaTexture(CTaIdentifier(name));
        const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x00000000u};
        EXPECT_TRUE(texture->LoadFromMemory(2, 2, pixels));
        EXPECT_TRUE(CTaTextureManager::GetInstance()->AddObject(texture, TTaString<char>(name)));
        return texture;
    }

    // The sprite information files (name → bytes) as the sprite big file,
    // and the manager started on it.
    CTaSpriteManager* StartOn(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
    {
        CTaBigFileGenerator big;
        for (const auto& [name, bytes] : files)
        {
            ta_test_support::WriteFileBytes(m_folder / name, bytes);
            const std::string library = name.substr(0, name.rfind('.'));
            EXPECT_TRUE(big.AddFile(Path(name).c_str(), ("Resources\\SpritesTemp\\Linux\\" + name).c_str(),
                                    CTaIdentifier(library.c_str()).GetCrc64()));
        }
        EXPECT_TRUE(big.Save(Path("BF-sprite-info.bf").c_str(), false, false));
        CTaSpriteManager* manager = CTaSpriteManager::GetInstance();
        manager->Initialize(Path("BF-sprite-info.bf").c_str());
        return manager;
    }

    std::filesystem::path m_folder;
};

// The library reads the record count from the file size alone: the header
// word plays no part, trailing bytes are dropped, a file shorter than the
// header word holds nothing, and a name filling all 64 bytes ends there.
TEST_F(SpriteLibraries, RecordCountComesFromTheSizeAndShortFilesHoldNothing)
{
    std::vector<uint8_t> three = InfoBytes({Record("a", 1, 2), Record("b", 3, 4), Record("c", 5, 6)}, -7);
    three.insert(three.end(), 10, 0xEE);
    ASSERT_EQ(three.size(), 4u + 92u * 3u + 10u);

    STaSpriteInfo full = Record("", 8, 9);
    std::memset(full.Name, 'x', sizeof(full.Name));
    const std::vector<uint8_t> unterminated = InfoBytes({full});

    struct SCase
    {
        const char* Label;
        std::vector<uint8_t> Bytes;
        std::vector<std::string> Names;
    };
    const SCase cases[] = {
        {"empty", {}, {}},
        {"three bytes", {1, 2, 3}, {}},
        {"header only", {0xFF, 0xFF, 0xFF, 0xFF}, {}},
        {"record cut short", std::vector<uint8_t>(three.begin(), three.begin() + 4 + 91), {}},
        {"three and ten bytes", three, {"a", "b", "c"}},
        {"name without NUL", unterminated, {std::string(64, 'x')}},
    };
    for (const SCase& c : cases)
    {
        CTaSpriteLibrary library(CTaIdentifier("lib"));
        library.LoadFromBytes(c.Bytes.data(), c.Bytes.size(), "lib");
        ASSERT_EQ(library.GetSpriteCount(), static_cast<int32_t>(c.Names.size())) << c.Label;
        for (size_t i = 0; i < c.Names.size(); ++i)
        {
            const CTaSprite* sprite = library.GetSpriteWithoutEnsure(static_cast<int32_t>(i));
            EXPECT_EQ(sprite->GetIdentifier(), CTaIdentifier(c.Names[i].c_str())) << c.Label;
        }
    }
    EXPECT_EQ(TaSpriteInfoRecordCount(0), 0);
    EXPECT_EQ(TaSpriteInfoRecordCount(3), 0);
    EXPECT_EQ(TaSpriteInfoRecordCount(4 + 92 * 2 - 1), 1);
}

// Through the manager: a library of the big file loads on its first lookup;
// record cursor of hud gives texture hud.cursor.tga, its size, and the quad
// over the whole texture with the image's top row at y = 1.
TEST_F(SpriteLibraries, HudCursorTakesItsOwnWholeTexture)
{
    CTaTexture* cursorTexture = AddTexture("hud.cursor.tga");
    CTaSpriteManager* manager =
        StartOn({{"hud.sprite", InfoBytes({Record("cursor", 32, 16), Record("Arrow", 8, 8)})},
                 {"empty.sprite", {1, 2}}});
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->resource_type_sprite_library),
              manager);
    EXPECT_STREQ(manager->GetManagedTypeName(), "spritelibrary");
    ASSERT_EQ(manager->GetSpriteLibraryCount(), 2);
    EXPECT_EQ(manager->GetSpriteLibrary(0)->GetStatus(), CTaResource::e_status_unloaded);

    CTaSpriteLibrary* hud = manager->FindSpriteLibrary(CTaIdentifier("hud"));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(hud->ResourceType(), CTaResource::e_resource_type_sprite_library);
    ASSERT_EQ(hud->GetSpriteCount(), 2);
    int ram = -1, vram = -1;
    hud->GetResourceMemoryUsage(ram, vram);
    EXPECT_EQ(ram, 2 * static_cast<int>(sizeof(CTaSprite)));
    EXPECT_EQ(vram, 0);

    CTaSprite* cursor = hud->FindSprite(CTaIdentifier("CURSOR")); // identifiers fold letter case
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetTextureName(), CTaIdentifier("hud.cursor.tga"));
    EXPECT_EQ(cursor->GetTexture(), cursorTexture);
    EXPECT_EQ(cursor->GetWidth(), 32.0f);
    EXPECT_EQ(cursor->GetHeight(), 16.0f);
    const CTaSprite::SVertex* quad = cursor->GetQuad();
    const float expected[4][4] = {{0, 1, 0, 0}, {1, 1, 1, 0}, {0, 0, 0, 1}, {1, 0, 1, 1}};
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(quad[v].Position.x, expected[v][0]) << v;
        EXPECT_EQ(quad[v].Position.y, expected[v][1]) << v;
        EXPECT_EQ(quad[v].TexCoord.x, expected[v][2]) << v;
        EXPECT_EQ(quad[v].TexCoord.y, expected[v][3]) << v;
    }

    // A file of two bytes is a library without sprites, loaded all the same.
    CTaSpriteLibrary* empty = manager->FindSpriteLibrary(CTaIdentifier("empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(empty->GetSpriteCount(), 0);

    // Libraries are named after the file name without folder and extension.
    const std::unique_ptr<CTaSpriteLibrary> named(CTaSpriteManager::CreateEmptyObject("Resources\\SpritesTemp\\Ui.sprite"));
    EXPECT_EQ(named->GetIdentifier(), CTaIdentifier("ui"));
    EXPECT_EQ(named->GetStatus(), CTaResource::e_status_unloaded);

    manager->Release();
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->resource_type_sprite_library),
              nullptr);
    EXPECT_EQ(manager->GetSpriteLibraryCount(), 0);
}

// A missing texture binds "_default.tga" after one line per attempt; an
// unknown sprite name gives null after its own line.
TEST_F(SpriteLibraries, MissingTexturesAndNamesAreLoggedAndFallBack)
{
    CTaTexture* fallback = AddTexture("_default.tga");
    CTaSpriteLibrary library(CTaIdentifier("hud"));
    const std::vector<uint8_t> bytes = InfoBytes({Record("cursor", 4, 4)});
    library.LoadFromBytes(bytes.data(), bytes.size(), "hud");

    ta_test_support::LogCatcher log;
    CTaSprite* cursor = library.FindSprite(CTaIdentifier("cursor"));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetTexture(), fallback);
    EXPECT_EQ(log.Matching("Missing sprite: 'hud.cursor.tga'").size(), 1u);

    // The default texture is loaded: the binding holds and is not retried.
    EXPECT_EQ(library.GetSprite(0), cursor);
    EXPECT_EQ(log.Matching("Missing sprite: ").size(), 1u);

    log.Clear();
    EXPECT_EQ(library.FindSprite(CTaIdentifier("pointer")), nullptr);
    EXPECT_EQ(log.Matching("Missing sprite : pointer").size(), 1u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("ERROR"), std::string::npos) << log.Lines()[0];
}

// AddSprite takes a pointer once; the packer's single-picture record "*"
// shows the library's own picture.
TEST_F(SpriteLibraries, AddSpriteKeepsOnePointerAndTheStarRecordIsTheWholePicture)
{
    CTaSpriteLibrary library(CTaIdentifier("logo"));
    const std::vector<uint8_t> bytes = InfoBytes({Record("*", 64, 32)});
    library.LoadFromBytes(bytes.data(), bytes.size(), "logo");
    ASSERT_EQ(library.GetSpriteCount(), 1);
    EXPECT_EQ(library.GetSpriteWithoutEnsure(0)->GetTextureName(), CTaIdentifier("logo.tga"));

    CTaSprite* added = new CTaSprite();
    library.AddSprite(added);
    library.AddSprite(added);
    library.AddSprite(library.GetSpriteWithoutEnsure(0));
    library.AddSprite(nullptr);
    EXPECT_EQ(library.GetSpriteCount(), 2);
    // The library deletes both (the sanitizer sees any leak or double free).
}

// Names are "<library>.<sprite>" for loaded libraries only.
TEST_F(SpriteLibraries, SpriteNameArrayListsLoadedLibrariesOnly)
{
    AddTexture("hud.cursor.tga");
    CTaSpriteManager* manager = StartOn({{"hud.sprite", InfoBytes({Record("cursor", 32, 16)})},
                                         {"menu.sprite", InfoBytes({Record("button", 8, 8)})}});
    EXPECT_TRUE(manager->GetSpriteNameArray().IsEmpty());

    ASSERT_NE(manager->FindSpriteLibrary(CTaIdentifier("hud")), nullptr);
    const CTaArray<CTaIdentifier> names = manager->GetSpriteNameArray();
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_EQ(names[0], CTaIdentifier("hud.cursor"));
    // Listing bound the sprite's texture.
    EXPECT_NE(manager->FindSpriteLibrary(CTaIdentifier("hud"))->GetSpriteWithoutEnsure(0)->GetTexture(), nullptr);
}

// A render-target sprite takes the render texture's size and the whole of it.
TEST_F(SpriteLibraries, RenderTextureSpriteTakesTheTargetSize)
{
    CTaRenderTexture* target = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    target->CreateTexture(CTaRenderTexture::e_target_color0, 256, 128, e_surface_pixel_format_argb8);
    CTaSprite sprite;
    sprite.Initialize(CTaIdentifier("sprite_created_from_rendertarget"), CTaIdentifier("rendertarget"), 1, 1, 0.25f,
                      0.25f, 0.5f, 0.5f);
    sprite.SetRenderTexture(target);
    EXPECT_EQ(sprite.GetType().m_value, CTaSprite::ESpriteType::e_sprite_type_render_texture);
    EXPECT_EQ(sprite.GetRenderTexture(), target);
    EXPECT_EQ(sprite.GetWidth(), 256.0f);
    EXPECT_EQ(sprite.GetHeight(), 128.0f);
    EXPECT_EQ(sprite.GetQuad()[0].TexCoord.x, 0.0f);
    EXPECT_EQ(sprite.GetQuad()[3].TexCoord.x, 1.0f);
    EXPECT_EQ(sprite.GetQuad()[3].TexCoord.y, 1.0f);
    EXPECT_STREQ(CTaSprite::ESpriteType::DebugString(2), "render_texture");
    CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(target);
}

} // namespace ta_sprite_test
