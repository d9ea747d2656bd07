// 2D entities and their manager on the recording device: automatic names,
// reading "entity2" and "sprite" nodes and writing them back, the hit tests
// and the layer box against the drawn rectangle, the sprite textures a
// saved level lists and loads again, and a prefab of a 2D entity.
#include "objects/TaEntity2.h"

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaObjectsTestSupport.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaPrefabResource.h"
#include "objects/TaSprite.h"
#include "objects/TaSpriteInfo.h"
#include "objects/TaSpriteLibrary.h"
#include "objects/TaSpriteManager.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaTexture.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace ta_objects_test;

namespace ta_entity2_test
{
namespace fs = std::filesystem;

// The recording device, the object managers with the 2D-entity manager, and
// three loaded sprite libraries over textures of the texture manager:
// hud (icon 4 × 2, "top" 4 × 2 opaque in its top texel row only), ui (button,
// star) and menu (whose textures are missing).
class Entity2Test : public ta_render_test::DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
        StartObjectManagers();
        Entities()->Initialize();
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        CTaSpriteManager::GetInstance()->Initialize("");
        const uint32_t opaque = 0xFF808080u, clear = 0x00808080u;
        AddTexture("hud.icon.tga", 4, 2, {opaque, opaque, opaque, opaque, opaque, opaque, opaque, opaque});
        AddTexture("hud.top.tga", 4, 2, {opaque, opaque, opaque, opaque, clear, clear, clear, clear});
        AddTexture("ui.button.tga", 1, 1, {opaque});
        AddTexture("ui.star.tga", 1, 1, {opaque});
        AddLibrary("hud", {{"icon", 4, 2}, {"top", 4, 2}});
        AddLibrary("ui", {{"button", 16, 8}, {"Star", 2, 2}});
    }
    void TearDown() override
    {
        CTaLayerManager::GetInstance()->Clear(Global());
        Entities()->Release();
        // The layer manager's frame-buffer texture goes before the device.
        CTaLayerManager::GetInstance()->Release();
        StopObjectManagers();
        CTaSpriteManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        DisplayDriverFixture::TearDown();
    }

    static CTaEntity2Manager* Entities() { return CTaEntity2Manager::GetInstance(); }
    static CTaSpriteManager* Sprites() { return CTaSpriteManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaLayer* DefaultLayer() { return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default); }
    static CTaVector3 At(float x, float y) { return CTaVector3(x, y, 0.0f); }
    static int CountIn(const CTaPooledObjectManager* manager, const CTaIdentifier& pool)
    {
        const CTaObjectPool* found = manager->FindPool(pool);
        return found ? found->GetObjects().GetCount() : 0;
    }
    static CTaEulerAngles NoTurn() { return CTaEulerAngles(0.0f, 0.0f, 0.0f); }
    static CTaVector3 Scale(float s) { return CTaVector3(s, s, 1.0f); }
    static CTaRGBA<float> White() { return CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f); }

    static void AddTexture(const char* name, unsigned width, unsigned height, const std::vector<uint32_t>& pixels)
    {
        CTaTexture* texture = new CTaTexture(CTaIdentifier(name));
        ASSERT_TRUE(texture->LoadFromMemory(width, height, pixels.data()));
        ASSERT_TRUE(CTaTextureManager::GetInstance()->AddObject(texture, TTaString<char>(name)));
    }

    struct SRecord
    {
        const char* Name;
        float Width, Height;
    };
    static void AddLibrary(const char* name, const std::vector<SRecord>& records)
    {
        CTaArray<STaSpriteInfo> infos;
        for (const SRecord& r : records)
        {
            STaSpriteInfo info;
            std::strncpy(info.Name, r.Name, sizeof(info.Name) - 1);
            info.Width = r.Width;
            info.Height = r.Height;
            infos.Add(info);
        }
        std::vector<uint8_t> bytes;
        TaSpriteInfoSerialize(1, infos, bytes);
        CTaSpriteLibrary* library = new CTaSpriteLibrary(CTaIdentifier(name));
        library->LoadFromBytes(bytes.data(), bytes.size(), name);
        library->SetStatus(CTaResource::e_status_loaded);
        ASSERT_TRUE(Sprites()->AddObject(library, TTaString<char>(name)));
    }

    // An entity showing a sprite of a library, in "layer_default".
    CTaEntity2* Make(const char* name, const char* library, const char* sprite, int32_t pivot = 4,
                     const CTaVector3& position = CTaVector3(0, 0, 0), float scale = 1.0f)
    {
        return Entities()->CreateEntity2(Global(), CTaIdentifier(name), DefaultLayer(), true,
                                         CTaEntity2::EPivot(pivot), position, NoTurn(), Scale(scale),
                                         CTaIdentifier(library), CTaIdentifier(sprite), EBlendFunction(), White());
    }

    static std::string Attribute(const CTaScriptTreeNode& node, const char* name)
    {
        TTaString<char> value;
        if (!node.GetAttributeValueAsString(CTaIdentifier(name), value))
            return "<absent>";
        return value.GetText();
    }
};

TEST_F(Entity2Test, AutomaticNamesJoinPrefixLibrarySpriteAndAFreeCounter)
{
    CTaEntity2* button =
        Entities()->CreateEntity2AutoName(Global(), DefaultLayer(), true, CTaEntity2::EPivot(), At(0, 0), NoTurn(),
                                          Scale(1), CTaIdentifier("ui"), CTaIdentifier("button"), EBlendFunction(),
                                          White());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(NameOf(button), "spriteui_button_001");
    EXPECT_EQ(button->GetLayer(), DefaultLayer());
    EXPECT_EQ(Entities()->FindObject(Global(), CTaIdentifier("spriteui_button_001")), button);

    Make("spritehud_icon_001", "hud", "icon");
    Make("spritehud_icon_002", "hud", "icon");
    CTaEntity2* third =
        Entities()->CreateEntity2AutoName(Global(), DefaultLayer(), true, CTaEntity2::EPivot(), At(0, 0), NoTurn(),
                                          Scale(1), CTaIdentifier("hud"), CTaIdentifier("icon"), EBlendFunction(),
                                          White());
    EXPECT_EQ(NameOf(third), "spritehud_icon_003");
    EXPECT_EQ(Entities()->GetNamePrefix(), TTaString<char>("sprite"));
    EXPECT_EQ(Entities()->GetManagedTypeIdentifier(), TAID::GetSingleton()->entity2);

    // No layer, no entity.
    EXPECT_EQ(Entities()->CreateEntity2(Global(), CTaIdentifier("nowhere"), nullptr, true, CTaEntity2::EPivot(),
                                        At(0, 0), NoTurn(), Scale(1), CTaIdentifier("ui"), CTaIdentifier("star"),
                                        EBlendFunction(), White()),
              nullptr);
    EXPECT_EQ(Entities()->FindObject(Global(), CTaIdentifier("nowhere")), nullptr);
}

// Construction finds library and sprite; a missing library leaves neither,
// a missing sprite name leaves the library only.
TEST_F(Entity2Test, ConstructionFindsLibraryAndSprite)
{
    CTaEntity2* star = Make("a", "UI", "STAR");
    ASSERT_NE(star->GetSprite(), nullptr);
    EXPECT_EQ(star->GetSpriteLibrary(), Sprites()->FindSpriteLibrary(CTaIdentifier("ui")));
    EXPECT_EQ(star->GetSprite()->GetWidth(), 2.0f);
    EXPECT_NE(star->GetSprite()->GetTexture(), nullptr);

    CTaEntity2* lost = Make("b", "nolibrary", "star");
    EXPECT_EQ(lost->GetSpriteLibrary(), nullptr);
    EXPECT_EQ(lost->GetSprite(), nullptr);
    ta_test_support::LogCatcher log;
    CTaEntity2* unnamed = Make("c", "ui", "nosprite");
    EXPECT_NE(unnamed->GetSpriteLibrary(), nullptr);
    EXPECT_EQ(unnamed->GetSprite(), nullptr);
    EXPECT_EQ(log.Matching("Missing sprite : nosprite").size(), 1u);
    // The empty sprite identifier is not looked up at all.
    log.Clear();
    CTaEntity2* bare = Make("d", "ui", "");
    EXPECT_EQ(bare->GetSprite(), nullptr);
    EXPECT_TRUE(log.Matching("Missing sprite").empty());

    // Copies keep what they show, their pivots and blending.
    star->SetPivot(CTaEntity2::EPivot(9));
    star->SetPivotCustom(CTaVector2(0.25f, 0.75f));
    star->SetBlendFunction(EBlendFunction(3));
    CTaEntity2* copy = Entities()->CreateEntity2(star, CTaIdentifier("copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSprite(), star->GetSprite());
    EXPECT_EQ(copy->GetSpriteLibrary(), star->GetSpriteLibrary());
    EXPECT_EQ(copy->GetPivot().m_value, 9);
    EXPECT_EQ(copy->GetPivotCustom().y, 0.75f);
    EXPECT_EQ(copy->GetBlendFunction().m_value, 3);
    EXPECT_EQ(copy->GetLayer(), DefaultLayer());
    EXPECT_EQ(DefaultLayer()->GetEntity2Count(), 5);

    // The published members after the layer object's.
    const CTaArray<CTaReflectionInformation>& records = star->GetReflectionInformationArray();
    ASSERT_GE(records.GetCount(), 4);
    const int32_t n = records.GetCount();
    EXPECT_EQ(records[n - 4].GetIdentifier(), CTaIdentifier("Pivot"));
    EXPECT_EQ(records[n - 3].GetIdentifier(), CTaIdentifier("Custom Pivot"));
    EXPECT_EQ(records[n - 2].GetIdentifier(), CTaIdentifier("Blending"));
    EXPECT_EQ(records[n - 2].GetType(), CTaReflectionInformation::e_title);
    EXPECT_EQ(records[n - 1].GetIdentifier(), CTaIdentifier("Mode"));
}

// "sprite" nodes read like "entity2" ones and are written as "entity2";
// names of the tables that are not known store -1, and a pivot of -1
// writes "", which reads back as no change.
TEST_F(Entity2Test, NodesReadAndWriteTheirAttributes)
{
    CNode list("object_list");
    list.AddChild(NewNode("sprite", {{"name", "Logo"},
                                     {"sprite_library", "HUD"},
                                     {"sprite_name", "ICON"},
                                     {"pivot", "top_left"},
                                     {"pivot_custom_x", "0.25"},
                                     {"blend_function", "alpha_add"},
                                     {"position_x", "3"}}));
    list.AddChild(NewNode("entity2", {{"name", "odd"}, {"pivot", "middle"}, {"blend_function", "mix"}}));
    list.AddChild(NewNode("dummy_aabb2", {{"name", "other"}}));
    ASSERT_TRUE(Entities()->SerializeFrom(Global(), &list, nullptr));
    EXPECT_EQ(CountIn(Entities(), Global()), 2);

    CTaEntity2* logo = static_cast<CTaEntity2*>(Entities()->FindObject(Global(), CTaIdentifier("logo")));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetSprite(), Sprites()->FindSpriteLibrary(CTaIdentifier("hud"))->FindSprite(CTaIdentifier("icon")));
    EXPECT_EQ(logo->GetPivot().m_value, 0);
    EXPECT_EQ(logo->GetPivotCustom().x, 0.25f);
    EXPECT_EQ(logo->GetPivotCustom().y, 0.5f); // absent: unchanged
    EXPECT_EQ(logo->GetBlendFunction().m_value, 3);
    EXPECT_EQ(logo->GetRelativePosition().x, 3.0f);
    EXPECT_EQ(logo->GetLayer(), nullptr); // this kind assigns no layer of its own

    CTaEntity2* odd = static_cast<CTaEntity2*>(Entities()->FindObject(Global(), CTaIdentifier("odd")));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetPivot().m_value, -1);
    EXPECT_EQ(odd->GetBlendFunction().m_value, -1);
    EXPECT_EQ(odd->GetSprite(), nullptr);

    CNode out("object_list");
    ASSERT_TRUE(Entities()->SerializeTo(Global(), &out));
    ASSERT_EQ(out.GetChildCount(), 2);
    const CTaScriptTreeNode& first = *out.GetChild(0);
    EXPECT_EQ(first.GetIdentifier(), TAID::GetSingleton()->entity2);
    EXPECT_EQ(Attribute(first, "pivot"), "top_left");
    EXPECT_EQ(Attribute(first, "sprite_library"), "hud");
    EXPECT_EQ(Attribute(first, "sprite_name"), "icon");
    EXPECT_EQ(Attribute(first, "blend_function"), "alpha_add");
    const std::vector<std::string> names = AttributeNames(first);
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 6, names.end()),
              (std::vector<std::string>{"pivot", "pivot_custom_x", "pivot_custom_y", "sprite_library", "sprite_name",
                                        "blend_function"}));

    const CTaScriptTreeNode& second = *out.GetChild(1);
    EXPECT_EQ(Attribute(second, "pivot"), "");
    EXPECT_EQ(Attribute(second, "sprite_library"), "");
    EXPECT_EQ(Attribute(second, "sprite_name"), "");
    EXPECT_EQ(Attribute(second, "blend_function"), "<absent>");
    // Reading the written node into an entity with another pivot keeps it.
    logo->SetPivot(CTaEntity2::EPivot(7));
    ASSERT_TRUE(logo->SerializeFrom(out.GetChild(1)));
    EXPECT_EQ(logo->GetPivot().m_value, 7);

    // Nodes of other kinds give nothing and leave nothing.
    CNode dummy("dummy_aabb2", {{"name", "other"}});
    EXPECT_EQ(Entities()->CreateEntity2(Global(), &dummy), nullptr);
    EXPECT_EQ(Entities()->CreateEntity2(Global(), nullptr), nullptr);
    EXPECT_EQ(CountIn(Entities(), Global()), 2);
}

// An entity made from a sprite pointer has no library: it writes an empty
// "sprite_library" and its sprite's name; a library named in the file but
// missing leaves the sprite alone.
TEST_F(Entity2Test, SpritePointerEntitiesWriteNoLibrary)
{
    CTaSprite* star = Sprites()->FindSpriteLibrary(CTaIdentifier("ui"))->FindSprite(CTaIdentifier("star"));
    CTaEntity2* entity =
        Entities()->CreateEntity2(Global(), CTaIdentifier("loose"), DefaultLayer(), true, CTaEntity2::EPivot(6),
                                  At(0, 0), NoTurn(), Scale(1), star, EBlendFunction(2), White());
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetSpriteLibrary(), nullptr);
    CNode node("entity2");
    ASSERT_TRUE(entity->SerializeTo(&node));
    EXPECT_EQ(Attribute(node, "sprite_library"), "");
    EXPECT_EQ(Attribute(node, "sprite_name"), "star");
    EXPECT_EQ(Attribute(node, "pivot"), "bottom_left");
    EXPECT_EQ(Attribute(node, "blend_function"), "alpha");

    // Without a library found, "sprite_name" is not read.
    CNode stray("entity2", {{"sprite_library", "gone"}, {"sprite_name", "button"}});
    ASSERT_TRUE(entity->SerializeFrom(&stray));
    EXPECT_EQ(entity->GetSpriteLibrary(), nullptr);
    EXPECT_EQ(entity->GetSprite(), star);
}

// The hit tests and the layer box follow the drawn rectangle: half-open,
// left and bottom edges in; the box is that rectangle's centre and half size.
TEST_F(Entity2Test, HitTestAndBoxCoverTheDrawnRectangle)
{
    struct SPoint
    {
        float X, Y;
        bool Inside;
    };
    struct SCase
    {
        const char* Label;
        int32_t Pivot;
        CTaVector2 Custom;
        CTaVector3 Position;
        float Scale;
        float CentreX, CentreY, ExtentX, ExtentY;
        std::vector<SPoint> Points;
    };
    const SCase cases[] = {
        {"top_left", 0, CTaVector2(0.5f, 0.5f), At(10, 20), 1, 12, 19, 2, 1,
         {{11, 19, true}, {10, 18, true}, {11, 21, false}, {14, 19, false}, {11, 20, false}, {13.9f, 18, true}}},
        {"center_center", 4, CTaVector2(0.5f, 0.5f), At(0, 0), 1, 0, 0, 2, 1,
         {{-2, -1, true}, {1.9f, 0.9f, true}, {2, 0, false}, {0, 1, false}}},
        {"bottom_right", 8, CTaVector2(0.5f, 0.5f), At(0, 0), 1, -2, 1, 2, 1, {{-4, 0, true}, {-0.1f, 1.9f, true}, {0, 1, false}}},
        {"custom (0, 0) like bottom_left", 9, CTaVector2(0, 0), At(0, 0), 1, 2, 1, 2, 1,
         {{0, 0, true}, {3.9f, 1.9f, true}, {-0.1f, 0, false}}},
        {"custom (1, 1) like top_right", 9, CTaVector2(1, 1), At(0, 0), 1, -2, -1, 2, 1,
         {{-4, -2, true}, {-0.1f, -0.1f, true}, {0, -1, false}, {-1, 0, false}}},
        {"top_left at world scale 2", 0, CTaVector2(0.5f, 0.5f), At(10, 20), 2, 14, 18, 4, 2,
         {{10, 16, true}, {17.9f, 19.9f, true}, {18, 19, false}, {12, 15.9f, false}}},
    };
    for (const SCase& c : cases)
    {
        CTaEntity2* entity = Make(c.Label, "hud", "icon", c.Pivot, c.Position, c.Scale);
        entity->SetPivotCustom(c.Custom);
        CTaVector2 centre;
        float extentX = -1, extentY = -1;
        entity->ComputeAABB2CenterExtents(centre, extentX, extentY);
        EXPECT_FLOAT_EQ(centre.x, c.CentreX) << c.Label;
        EXPECT_FLOAT_EQ(centre.y, c.CentreY) << c.Label;
        EXPECT_FLOAT_EQ(extentX, c.ExtentX) << c.Label;
        EXPECT_FLOAT_EQ(extentY, c.ExtentY) << c.Label;
        for (const SPoint& p : c.Points)
        {
            EXPECT_EQ(entity->Includes(CTaVector2(p.X, p.Y)), p.Inside) << c.Label << " (" << p.X << ", " << p.Y << ")";
            // The icon is opaque everywhere: the alpha test agrees.
            EXPECT_EQ(entity->IncludesWithAlphaTest(CTaVector2(p.X, p.Y)), p.Inside) << c.Label;
        }
    }

    // Without a sprite: nothing is hit and the box is empty at the position.
    CTaEntity2* bare = Make("bare", "nolibrary", "icon", 4, At(5, 6));
    CTaVector2 centre;
    float extentX = -1, extentY = -1;
    bare->ComputeAABB2CenterExtents(centre, extentX, extentY);
    EXPECT_EQ(centre.x, 5.0f);
    EXPECT_EQ(centre.y, 6.0f);
    EXPECT_EQ(extentX, 0.0f);
    EXPECT_EQ(extentY, 0.0f);
    EXPECT_FALSE(bare->Includes(CTaVector2(5, 6)));
    EXPECT_FALSE(bare->IncludesWithAlphaTest(CTaVector2(5, 6)));
}

// The alpha test reads the texel the point covers, the bottom row on the
// rectangle's lower edge.
TEST_F(Entity2Test, AlphaTestReadsTheTexelUnderThePoint)
{
    CTaEntity2* entity = Make("top", "hud", "top", 0, At(10, 20));
    struct SCase
    {
        float X, Y;
        bool Hit;
    };
    const SCase cases[] = {{11, 19.5f, true}, {13.9f, 19.99f, true}, {11, 19, true}, {11, 18.5f, false},
                           {11, 18, false},   {10, 18.99f, false},   {11, 20, false}, {9.9f, 19.5f, false}};
    for (const SCase& c : cases)
        EXPECT_EQ(entity->IncludesWithAlphaTest(CTaVector2(c.X, c.Y)), c.Hit) << c.X << ", " << c.Y;
    // Rectangle alone: the transparent row counts.
    EXPECT_TRUE(entity->Includes(CTaVector2(11, 18)));
}

// Saving a level lists the sprite textures of its entities; loading it
// brings the entity back, and saving again writes the same text.
TEST_F(Entity2Test, LevelListsSpriteTexturesAndLoadsBackEqual)
{
    const fs::path root = ta_test_support::UniqueTestFolder("ta_entity2_level_");
    fs::remove_all(root);
    fs::create_directories(root / "Generic" / "Levels");
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    const TTaString<char> previous = settings->GetGenericResourcePath();
    settings->SetGenericResourcePath(
        TTaString<char>((ta_test_support::EngineSpelling((root / "Generic").string()) + "\\").c_str()));

    CTaEntity2* icon = Make("icon", "hud", "icon", 0, At(10, 20), 2);
    icon->SetBlendFunction(EBlendFunction(2));
    icon->SetColor(CTaRGBA<float>(1, 0.5f, 0.25f, 0.75f));
    Make("star", "ui", "star", 9);
    Make("again", "hud", "icon"); // the same texture once
    Make("blank", "nolibrary", "x");

    CTaLevel level{CTaIdentifier("screens")};
    ASSERT_TRUE(level.Save());
    const fs::path file = root / "Generic" / "Levels" / "screens" / "screens.level";
    const std::string first = ta_test_support::ReadFileText(file);
    const size_t list = first.find("<sprite_texture_list>");
    ASSERT_NE(list, std::string::npos) << first;
    const size_t end = first.find("</sprite_texture_list>");
    EXPECT_EQ(first.substr(list, end - list),
              "<sprite_texture_list>\n            <sprite_texture name=\"hud.icon.tga\"/>\n"
              "            <sprite_texture name=\"ui.star.tga\"/>\n        ")
        << first;

    CTaLayerManager::GetInstance()->Clear(Global());
    Entities()->Clear(Global());
    ASSERT_EQ(CountIn(Entities(), Global()), 0);
    CTaLevelManager::GetInstance()->AddLevel(&level);
    ASSERT_EQ(CTaLevelManager::GetInstance()->FindLevelByName("screens"), &level);
    ASSERT_EQ(CountIn(Entities(), Global()), 4);
    CTaEntity2* back = static_cast<CTaEntity2*>(Entities()->FindObject(Global(), CTaIdentifier("icon")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSprite()->GetTextureName(), CTaIdentifier("hud.icon.tga"));
    EXPECT_EQ(back->GetBlendFunction().m_value, 2);
    EXPECT_EQ(back->GetLayer(), DefaultLayer());

    ASSERT_TRUE(level.Save());
    EXPECT_EQ(ta_test_support::ReadFileText(file), first);
    CTaLevelManager::GetInstance()->GetLevelArray().SetCount(0);
    level.ReleaseManager();
    settings->SetGenericResourcePath(previous);
    std::error_code ec;
    fs::remove_all(root, ec);
}

// A prefab holding a 2D entity of library ui and sprite star (a "sprite"
// node) loads it as a template; an instance names its child after it.
TEST_F(Entity2Test, PrefabTemplatesAndChildNames)
{
    CTaPrefabManager* prefabs = CTaPrefabManager::GetInstance();
    prefabs->Initialize();
    CTaPrefabResourceManager::DeleteInstance();

    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(TAID::GetSingleton()->prefab);
    root->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->engine_save_ver, CTaPrefabResource::SAVE_VERSION));
    CTaScriptTreeNode* objects = new CTaScriptTreeNode(TAID::GetSingleton()->object_list);
    root->AddChild(objects);
    objects->AddChild(NewNode("sprite", {{"name", "badge"},
                                         {"layer", "layer_gui"},
                                         {"sprite_library", "ui"},
                                         {"sprite_name", "star"},
                                         {"pivot", "top_left"}}));
    objects->AddChild(NewNode("entity2", {{"name", "plain"}}));
    CTaPrefabResource* resource = new CTaPrefabResource(CTaIdentifier("medal"));
    ASSERT_TRUE(resource->LoadFromStream(root));
    ASSERT_EQ(resource->GetPrefabResourceObjectCount(), 2);
    CTaEntity2* badge = dynamic_cast<CTaEntity2*>(resource->GetPrefabResourceObject(0));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(NameOf(badge), "badge");
    EXPECT_NE(badge->GetSprite(), nullptr);
    EXPECT_EQ(badge->GetPivot().m_value, 0);
    EXPECT_EQ(badge->GetLayer(), nullptr); // the template's "layer" is dropped
    CTaPrefabResourceManager::GetInstance()->AddPrefabResource(resource, "medal.prefab");

    CTaPrefab* instance = prefabs->CreatePrefab(Global(), CTaIdentifier("award"), CTaIdentifier("medal"),
                                                DefaultLayer(), At(1, 1), NoTurn(), Scale(1));
    ASSERT_NE(instance, nullptr);
    instance->AddObjectIntoEngine();
    ASSERT_EQ(instance->GetChildArray().GetCount(), 2);
    const CTaEntity2* child = static_cast<const CTaEntity2*>(instance->GetChildArray()[0]);
    EXPECT_EQ(NameOf(child), "sprite_ui_star_001");
    EXPECT_EQ(child->GetSprite(), badge->GetSprite());
    EXPECT_EQ(child->GetLayer(), DefaultLayer());
    // Without library or sprite the child takes the prefix alone.
    EXPECT_EQ(NameOf(instance->GetChildArray()[1]), "sprite_001");

    CTaLayerManager::GetInstance()->Clear(Global());
    Entities()->Clear(Global());
    prefabs->Clear(Global());
    prefabs->Release();
    CTaPrefabResourceManager::GetInstance()->Release();
    CTaPrefabResourceManager::DeleteInstance();
}

} // namespace ta_entity2_test
