// The game API of resources on the recording device: sprites made from
// pixels and from a drawer, drawing by texture name, texture sizes, mesh
// bones; and the animation player of an object, found or added.
#include "app/api/TaAnimationPlayer.h"
#include "app/api/TaMesh.h"
#include "app/api/TaObject.h"
#include "app/api/TaSprite.h"

#include "animation/TaAnimComponent.h"
#include "animation/TaAnimLayout.h"
#include "animation/TaAnimationPlayerComponent.h"
#include "app/TaPluginManager.h"
#include "core/TaId.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResource.h"
#include "files/TaDataSetResourceManager.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaMeshTestSupport.h"
#include "objects/TaSprite.h"
#include "render/TaDrawer.h"
#include "render/TaFullScreenEffectTestSupport.h"
#include "scene/TaComponentManager.h"
#include "scene/TaMovable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class GameApiSprite : public ta_render_test::EffectFixture
{
  protected:
    // On the recording backend draw calls end up as lines of a log, which the tests read through
    // Log and Lines.
    void SetUp() override { StartEffects(TA_RENDER_BACKEND_RECORDING); }
};

TEST_F(GameApiSprite, ASpriteFromPixelsHasTheirSizeAndItsOwnNames)
{
    // One 32-bit value per pixel, 64 * 32 = 2048 in all. Create is given no length, so the buffer
    // has to match the width and height passed with it.
    std::vector<uint32_t> pixels(64 * 32, 0xFF336699u);
    TaSprite* handle = TaSprite::Create(64, 32, pixels.data());
    ASSERT_NE(nullptr, handle);
    CTaSprite* sprite = TaToEngine(handle);
    EXPECT_EQ(64.0f, sprite->GetWidth());
    EXPECT_EQ(32.0f, sprite->GetHeight());
    EXPECT_EQ(CTaIdentifier("sprite_created_from_memory"), sprite->GetIdentifier());
    // The texture name the sprite holds differs from the texture's own identifier checked below,
    // so one cannot stand in for the other in a lookup.
    EXPECT_EQ(CTaIdentifier("texture_created_from_memory"), sprite->GetTextureName());
    CTaTexture* texture = sprite->GetTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(CTaIdentifier("texture_created_from_sdk"), texture->GetIdentifier());
    EXPECT_EQ(64, TaTexture::GetWidth(TaToHandle(texture)));
    EXPECT_EQ(32, TaTexture::GetHeight(TaToHandle(texture)));

    // Destroy unloads the texture; the sprite and the texture object stay.
    TaSprite::Destroy(handle);
    // Both engine pointers are still used after Destroy, which works only because it drops the
    // base texture and keeps the objects. Code that frees them there would break this test and
    // callers holding the sprite.
    EXPECT_EQ(nullptr, texture->GetBaseTexture());
    EXPECT_EQ(texture, sprite->GetTexture());
    // The width was 64 before the unload. With no base texture left the API answers 0.
    EXPECT_EQ(0, TaTexture::GetWidth(TaToHandle(texture)));

    // Pixels that make no texture give a sprite of no size, not a crash.
    for (const auto& size : {std::make_pair(0u, 0u), std::make_pair(4u, 4u)})
    {
        // Both cases pass null pixels, once with no area and once with 4 x 4. The sprite reports 0
        // rather than the requested 4, and it still owns up to a texture object, so GetTexture can
        // be followed while the base texture is null.
        CTaSprite* empty = TaToEngine(TaSprite::Create(size.first, size.second, nullptr));
        EXPECT_EQ(0.0f, empty->GetWidth());
        EXPECT_EQ(0.0f, empty->GetHeight());
        EXPECT_EQ(nullptr, empty->GetTexture()->GetBaseTexture());
    }
}

TEST_F(GameApiSprite, ASpriteFromADrawerHasTheCanvasSize)
{
    TaDrawer* drawer = TaDrawer::Create(128, 48);
    ASSERT_NE(nullptr, drawer);
    // The sprite takes its size and its picture from this render texture, so the test stops here
    // if the drawer has none.
    ASSERT_NE(nullptr, TaToEngine(drawer)->GetRenderTexture());
    CTaSprite* sprite = TaToEngine(TaSprite::Create(drawer));
    EXPECT_EQ(128.0f, sprite->GetWidth());
    EXPECT_EQ(48.0f, sprite->GetHeight());
    EXPECT_EQ(CTaIdentifier("sprite_created_from_rendertarget"), sprite->GetIdentifier());
    EXPECT_EQ(CTaIdentifier("rendertarget"), sprite->GetTextureName());
    // The sprite refers to the drawer's own render texture, not to a copy of it.
    EXPECT_EQ(TaToEngine(drawer)->GetRenderTexture(), sprite->GetRenderTexture());
    // Without a texture Destroy has nothing to unload.
    TaSprite::Destroy(TaToHandle(sprite));
    unsigned char bytes[4] = {1, 2, 3, 4};
    TaDrawer::Print(drawer, bytes, 1, 1);
    // Print leaves the first byte of the caller's buffer as it was on this device.
    EXPECT_EQ(1, bytes[0]);
    TaDrawer::Destroy(drawer);
    // Destroying a null drawer is allowed and does nothing.
    TaDrawer::Destroy(nullptr);
}

TEST_F(GameApiSprite, DrawingAnUnknownTextureRecordsNothing)
{
    CTaTexture* wood = new CTaTexture(CTaIdentifier("api_wood.tga"));
    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    // The texture is 2 x 2, so it takes the four values above.
    ASSERT_TRUE(wood->LoadFromMemory(2, 2, pixels));
    ASSERT_TRUE(CTaTextureManager::GetInstance()->AddObject(wood, TTaString<char>("api_wood.tga")));
    // The drawer looks textures up by name. If this one could not be found, the second draw would
    // record nothing either and the comparison would prove nothing.
    ASSERT_EQ(TaToHandle(wood), TaTexture::Find(CTaIdentifier("api_wood.tga")));

    TaDrawer* drawer = TaDrawer::Create(64, 64);
    TaDrawer::Clear(drawer, CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f));
    const CTaVector2 at(0.0f, 0.0f);
    const CTaVector3 scale(1.0f, 1.0f, 1.0f);
    const CTaRGBA<float> white(1.0f, 1.0f, 1.0f, 1.0f);
    // Creating and clearing the drawer may record lines too, so the log is emptied just before the
    // draws under test.
    ClearLog();
    TaDrawer::Draw(drawer, CTaIdentifier("api_unknown.tga"), at, scale, white);
    EXPECT_TRUE(Lines(Log(), "Draw").empty());
    TaDrawer::Draw(drawer, CTaIdentifier("api_wood.tga"), at, scale, white);
    // The same call with only the name changed does record a draw, so the empty log above comes
    // from the unknown name and not from the other arguments.
    EXPECT_FALSE(Lines(Log(), "Draw").empty());
    TaDrawer::Destroy(drawer);
}

TEST_F(GameApiSprite, ATextureThatFailedToLoadHasNoSize)
{
    const fs::path folder = ta_test_support::UniqueTestFolder("game_api_texture_");
    fs::create_directories(folder);
    const fs::path path = folder / "broken.tga";
    ta_test_support::WriteFileText(path, "not an image at all");
    // This texture lives on the stack and is never added to the texture manager; its handle is
    // made directly from the object.
    CTaTexture broken(CTaIdentifier("broken.tga"));
    CTaFileHandle* handle = nullptr;
    ASSERT_EQ(e_file_system_error_none,
              CTaFileSystemUnCached::Open(handle, path.string().c_str(), e_file_system_open_mode_read_binary, false));
    // The file opens, but its content is plain text, so the load fails at decoding and not at the
    // file access.
    EXPECT_FALSE(broken.LoadFromFileHandle(handle));
    // Close before the folder is removed: Windows can refuse to delete an open file, and the
    // remove_all overload used below throws on errors.
    CTaFileSystemUnCached::Close(handle);
    TaTexture* texture = TaToHandle(&broken);
    EXPECT_EQ(0, TaTexture::GetWidth(texture));
    EXPECT_EQ(0, TaTexture::GetHeight(texture));
    EXPECT_EQ(0, TaTexture::GetDepth(texture));
    fs::remove_all(folder);
}

// --- meshes ----------------------------------------------------------------------------

class GameApiMesh : public ta_mesh_test::MeshFiles
{
  protected:
    void SetUp() override
    {
        MeshFiles::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be asked
        // for here before the effect is started.
        if (!HasFatalFailure())
            StartRecordingEffect();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp. GoogleTest calls TearDown even after a fatal
        // failure in SetUp, so this also runs when the recording effect was never started.
        CTaShaderManager::DeleteInstance();
        MeshFiles::TearDown();
    }
};

TEST_F(GameApiMesh, BonesByIndexAndByName)
{
    // The last argument asks for three bones, which the support code names b0, b1 and b2.
    ASSERT_NE(nullptr, RegisterMesh("api_hero", {CTaVector3(0, 0, 0)}, 3));
    EXPECT_EQ(nullptr, TaMesh::Find(CTaIdentifier("api_nobody")));
    TaMesh* mesh = TaMesh::Find(CTaIdentifier("api_hero"));
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(3, TaMesh::GetBoneCount(mesh));
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = "b" + std::to_string(i);
        EXPECT_STREQ(name.c_str(), TaMesh::GetBoneName(mesh, i).GetText());
        // Index to name and back again has to give the same index.
        EXPECT_EQ(i, TaMesh::GetBoneByName(mesh, TTaString<char>(name.c_str())));
    }
    // An unknown bone is -1, because 0 is a valid index.
    EXPECT_EQ(-1, TaMesh::GetBoneByName(mesh, TTaString<char>("tail")));
}

// --- animation players ---------------------------------------------------------------------

class GameApiAnimationPlayer : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const TAID* id = TAID::GetSingleton();
        // The managers are singletons that outlive a test. Starting from new ones keeps a data set
        // defined by one test out of the next, which WithoutItsDataSetNoPlayerIsAdded depends on.
        CTaDataSetResourceManager::DeleteInstance();
        CTaAnimLayoutResManager::DeleteInstance();
        CTaDataSetResourceManager* definitions = CTaDataSetResourceManager::GetInstance();
        // The manager gets its resource type before it is added to the manager list, so it is
        // never listed without one.
        definitions->SetIdentifier(id->resource_type_data_set);
        CTaResourceManagerManager::GetInstance()->AddManager(definitions);
        TaRegisterAnimationPlugin();
        CTaComponentManager::GetInstance()->Release();
    }
    void TearDown() override
    {
        // The object lets go of its data sets first, while the plugin and the managers behind its
        // player component still exist. The member itself is destroyed only after TearDown.
        m_object.Release();
        CTaPluginManager::GetInstance()->UnregisterPlugin(CTaIdentifier("animation"));
        CTaComponentManager::GetInstance()->Release();
        CTaDataSetResourceManager::DeleteInstance();
        CTaAnimLayoutResManager::DeleteInstance();
    }

    // The data set "animation_player": the animation plugin's "player".
    static void DefinePlayerDataSet()
    {
        const TAID* id = TAID::GetSingleton();
        // The definition is built as a tree in memory instead of being read from a file. Its two
        // attributes name the plugin and the component, and root is needed only until
        // ReadDefinition returns.
        CTaScriptTreeNode root(CTaIdentifier("data_set"));
        root.AddAttribute(CTaScriptTreeAttribute(id->plugin, "animation"));
        root.AddAttribute(CTaScriptTreeAttribute(id->component, "player"));
        // This identifier is the one the automatically added instance carries, as
        // GetAddsOnePlayerOnlyWhenAsked checks.
        CTaDataSetResource* definition = new CTaDataSetResource(id->animation_player);
        definition->ReadDefinition(&root);
        // No file load ever runs for this resource, so its status is set by hand.
        definition->SetStatus(CTaResource::e_status_loaded);
        ASSERT_TRUE(CTaDataSetResourceManager::GetInstance()->AddObject(definition,
                                                                        TTaString<char>("animation_player.dataset")));
    }

    TaObject* Object() { return TaToHandle(static_cast<CTaObject*>(&m_object)); }

    CTaMovable m_object{TAID::GetSingleton()->global, CTaIdentifier("walker")};
};

TEST_F(GameApiAnimationPlayer, GetAddsOnePlayerOnlyWhenAsked)
{
    DefinePlayerDataSet();
    // A null object gives null even when adding is requested.
    EXPECT_EQ(nullptr, TaAnimationPlayer::Get(nullptr, true));
    // With false the call is a pure lookup: it finds nothing and leaves the object without a data
    // set.
    EXPECT_EQ(nullptr, TaAnimationPlayer::Get(Object(), false));
    EXPECT_EQ(0, m_object.GetDataSetCount());

    TaAnimationPlayer* player = TaAnimationPlayer::Get(Object(), true);
    ASSERT_NE(nullptr, player);
    ASSERT_EQ(1, m_object.GetDataSetCount());
    const CTaDataSetInstance* instance = m_object.GetDataSet(0);
    EXPECT_EQ(TAID::GetSingleton()->animation_player, instance->GetIdentifier());
    EXPECT_STREQ("__animation_player_auto", instance->GetDataSetInstanceName().GetText());
    // The returned player is the component tied to the new instance. The cast brings both sides to
    // the base type for the comparison.
    EXPECT_EQ(static_cast<CTaComponent*>(TaToEngine(player)), instance->GetAssociatedComponent());

    // Once a player exists, the flag makes no difference: both calls find the same one and the
    // count stays at 1.
    EXPECT_EQ(player, TaAnimationPlayer::Get(Object(), true));
    EXPECT_EQ(player, TaAnimationPlayer::Get(Object(), false));
    EXPECT_EQ(1, m_object.GetDataSetCount());

    TaAnimationPlayer::PausePlayer(player);
    EXPECT_TRUE(TaAnimationPlayer::IsPlayerPaused(player));
    TaAnimationPlayer::ResumePlayer(player);
    EXPECT_FALSE(TaAnimationPlayer::IsPlayerPaused(player));
}

TEST_F(GameApiAnimationPlayer, WithoutItsDataSetNoPlayerIsAdded)
{
    // Every call would otherwise add an instance that no lookup finds.
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(nullptr, TaAnimationPlayer::Get(Object(), true));
    EXPECT_EQ(0, m_object.GetDataSetCount());
}

TEST_F(GameApiAnimationPlayer, TheCurrentLayoutAgainKeepsTheGraph)
{
    DefinePlayerDataSet();
    CTaAnimLayout* layout = CTaAnimLayout::CreateDefault(CTaIdentifier("api_walk_layout"));
    layout->SetStatus(CTaResource::e_status_loaded);
    ASSERT_TRUE(CTaAnimLayoutResManager::GetInstance()->AddObject(layout, TTaString<char>()));
    TaAnimationLayout* handle = TaAnimationLayout::Find(CTaIdentifier("api_walk_layout"));
    ASSERT_EQ(TaToHandle(layout), handle);

    TaAnimationPlayer* player = TaAnimationPlayer::Get(Object(), true);
    ASSERT_NE(nullptr, player);
    TaAnimationPlayer::SetLayout(player, handle);
    EXPECT_EQ(handle, TaAnimationPlayer::GetLayout(player));
    // The graph instance is remembered by address. Setting the same layout again must return
    // early, because a rebuilt graph would start over with new nodes.
    const CTaAnimNode* graph = TaToEngine(player)->GetAnim().GetGraphInstance();
    ASSERT_NE(nullptr, graph);
    TaAnimationPlayer::SetLayout(player, handle);
    EXPECT_EQ(graph, TaToEngine(player)->GetAnim().GetGraphInstance());
    EXPECT_EQ(handle, TaAnimationPlayer::GetLayout(player));
}

TEST_F(GameApiAnimationPlayer, APlayerLeftWithoutAGraphGetsAPlaybackNode)
{
    DefinePlayerDataSet();
    // Unlike CreateDefault in the test above, the plain constructor leaves the layout without a
    // graph to instantiate.
    CTaAnimLayout* empty = new CTaAnimLayout(CTaIdentifier("api_empty_layout"), CTaResource::e_status_loaded);
    ASSERT_TRUE(CTaAnimLayoutResManager::GetInstance()->AddObject(empty, TTaString<char>()));
    TaAnimationPlayer* player = TaAnimationPlayer::Get(Object(), true);
    ASSERT_NE(nullptr, player);
    TaAnimationPlayer::SetLayout(player, TaToHandle(empty));
    const CTaAnimNode* graph = TaToEngine(player)->GetAnim().GetGraphInstance();
    ASSERT_NE(nullptr, graph);
    // A graph alone is not enough; at least one playback has to be registered, or the player would
    // have nothing to play animations with.
    EXPECT_GT(TaToEngine(player)->GetAnim().GetPlaybacks().GetCount(), 0);
}
} // namespace
