// The sprites' road: the sample project's two sprite banks ("hero." and
// "logo") packed by TaTexturePacker and compiled for Linux/OpenGL3 by the
// real asset compiler, then read by the engine on the recording device --
// the sprite manager over BF-sprite-info.bf, the texture manager over
// BF-sprite-tga.bf. Every record is found with its source TGA's size and a
// texture of the sprite big file of that size.
#include "TaAssetCompilerToolsFolder.h"

#include "core/TaIdentifierManager.h"
#include "objects/TaSprite.h"
#include "objects/TaSpriteLibrary.h"
#include "objects/TaSpriteManager.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaTexture.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace ta_asset_compiler_test
{
namespace
{
namespace fs = std::filesystem;

// Width and height of a TGA file (bytes 12 to 15, little-endian).
std::pair<int, int> TgaSize(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ta_test_support::ReadFileBytes(path);
    if (bytes.size() < 18)
        return {-1, -1};
    return {bytes[12] | bytes[13] << 8, bytes[14] | bytes[15] << 8};
}

class TaSampleSpritesTest : public ta_render_test::DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        m_root = ta_test_support::UniqueTestFolder("ta_sample_sprites_");
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        fs::copy(fs::path(TA_EXAMPLES_DIR) / "SampleGame", m_root / "SampleGame", fs::copy_options::recursive);
        m_previousFolder = fs::current_path();
    }
    void TearDown() override
    {
        CTaSpriteManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        DisplayDriverFixture::TearDown();
        fs::current_path(m_previousFolder);
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    fs::path m_root;
    fs::path m_previousFolder;
};

TEST_F(TaSampleSpritesTest, EveryPackedRecordFindsItsCompiledTexture)
{
    fs::current_path(m_root / "SampleGame");
    const ta_test_support::SToolRun run =
        ta_test_support::RunTool("TaAssetCompiler", {"SampleGame.project", "Linux", "OpenGL3"});
    fs::current_path(m_previousFolder);
    const fs::path compiled = m_root / "SampleGame" / "Cooking" / "Linux" / "OpenGL3";
    ASSERT_TRUE(fs::exists(compiled / "BF-sprite-info.bf")) << run.Out << run.Err;
    ASSERT_TRUE(fs::exists(compiled / "BF-sprite-tga.bf")) << run.Out << run.Err;

    ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
    // As at start-up: the names of the big files' keys come from the hash file.
    CTaIdentifierManager::GetInstance()->LoadHashFile((compiled / "HashMap.dat").string().c_str(), false);
    CTaArray<TTaString<char>> bigFiles;
    bigFiles.Add(TTaString<char>((compiled / "BF-sprite-tga.bf").string().c_str()));
    CTaTextureManager* textures = CTaTextureManager::GetInstance();
    textures->Initialize(CTaArray<TTaString<char>>(), bigFiles);
    CTaSpriteManager* sprites = CTaSpriteManager::GetInstance();
    sprites->Initialize((compiled / "BF-sprite-info.bf").string().c_str());

    // Library → sprite → the source picture it was packed from.
    const fs::path source = fs::path(TA_EXAMPLES_DIR) / "SampleGame" / "Generic" / "Resources" / "Sprites";
    const std::map<std::string, std::map<std::string, fs::path>> expected = {
        {"hero", {{"idle", source / "hero.idle.tga"}, {"run", source / "hero.run.tga"}}},
        {"logo", {{"*", source / "logo.tga"}}},
    };
    ta_test_support::LogCatcher log;
    ASSERT_EQ(sprites->GetSpriteLibraryCount(), 2);
    for (const auto& [libraryName, records] : expected)
    {
        SCOPED_TRACE(libraryName);
        CTaSpriteLibrary* library = sprites->FindSpriteLibrary(CTaIdentifier(libraryName.c_str()));
        ASSERT_NE(library, nullptr);
        ASSERT_EQ(library->GetStatus(), CTaResource::e_status_loaded);
        ASSERT_EQ(library->GetSpriteCount(), static_cast<int32_t>(records.size()));
        for (const auto& [spriteName, picture] : records)
        {
            SCOPED_TRACE(spriteName);
            const std::pair<int, int> size = TgaSize(picture);
            CTaSprite* sprite = library->FindSprite(CTaIdentifier(spriteName.c_str()));
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->GetWidth(), float(size.first));
            EXPECT_EQ(sprite->GetHeight(), float(size.second));
            CTaTexture* texture = sprite->GetTexture();
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->GetIdentifier(), sprite->GetTextureName());
            EXPECT_EQ(texture->GetStatus(), CTaResource::e_status_loaded);
            EXPECT_EQ(texture->GetWidth(), size.first);
            EXPECT_EQ(texture->GetHeight(), size.second);
            const int32_t entry = textures->GetObjectIndex(texture);
            ASSERT_GE(entry, 0);
            EXPECT_EQ(textures->GetItemInfo(entry).containerPath,
                      TTaString<char>((compiled / "BF-sprite-tga.bf").string().c_str()));
        }
    }
    EXPECT_TRUE(log.Matching("Missing sprite").empty()) << log.Lines().size();
    EXPECT_EQ(sprites->GetSpriteNameArray().GetCount(), 3);
}

} // namespace
} // namespace ta_asset_compiler_test
