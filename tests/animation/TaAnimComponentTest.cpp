// Animation components: layouts and graph instances, where animations play,
// bone matrices; the player component's settings and its operations on a
// meta animation; the factory; and a level whose dummy plays a property
// animation through the "player" component once play starts.
#include "animation/TaAnimComponent.h"

#include "animation/TaAnimLayout.h"
#include "animation/TaAnimNode.h"
#include "animation/TaAnimPlaybackNode.h"
#include "animation/TaAnimSkeleton.h"
#include "animation/TaAnimationPlayerComponent.h"
#include "animation/TaMetaAnimation.h"
#include "animation/TaPropertyAnimation.h"
#include "app/TaPluginManager.h"
#include "core/TaId.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResource.h"
#include "files/TaDataSetResourceManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaDummyAABB3.h"
#include "scene/TaComponentManager.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace
{
typedef std::unique_ptr<CTaPropertyAnimation> AnimationPtr;

const EWrapModeEnum kOnceMode(EWrapModeEnum::e_wrap_mode_none);

// An animation of that duration whose self.position.x runs 0 -> 10 over it.
AnimationPtr MakeSlide(const char* name, float duration, CTaResource::EStatus status = CTaResource::e_status_unloaded)
{
    AnimationPtr animation(new CTaPropertyAnimation(CTaIdentifier(name), status));
    animation->SetDuration(duration);
    CTaAnimPropertyTrack* track =
        animation->AddPropertyTrack("self.position.x", e_value_type_float, e_interpolation_linear);
    *track->AddKey(0.0f).m_value.GetValueAs<float>() = 0.0f;
    *track->AddKey(duration).m_value.GetValueAs<float>() = 10.0f;
    return animation;
}

// A layout that reports its deletion.
class CProbeLayout : public CTaAnimLayout
{
public:
    CProbeLayout(bool* deleted, EStatus status) : CTaAnimLayout(CTaIdentifier("probe_layout"), status), m_pDeleted(deleted)
    {
        std::unique_ptr<CTaAnimLayout> model(CTaAnimLayout::CreateDefault(CTaIdentifier("model")));
        SetGraph(CTaAnimNode::CopyHierarchy(model->GetGraph()));
    }
    ~CProbeLayout() override { *m_pDeleted = true; }

private:
    bool* m_pDeleted;
};

bool HasNode(const CTaAnimComponent& component, const char* name)
{
    return component.GetGraphInstance() &&
           CTaAnimNode::Find(component.GetGraphInstance(), name, nullptr, CTaAnimNode::HIERARCHY_CHILDREN) != nullptr;
}

void ExpectIdentity(const CTaMatrix44& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m(r, c), r == c ? 1.0f : 0.0f) << r << "," << c;
}
} // namespace

// The cases of the components as one table; the data set's "speed" of 0 or
// -2 is a row of the level table below.
TEST(TaAnimComponent, LayoutsGraphsLayersBonesAndThePlayer)
{
    struct SCase
    {
        const char* name;
        std::function<void()> run;
    };
    const SCase cases[] = {
        {"SetLayout twice keeps the instance",
         [] {
             std::unique_ptr<CTaAnimLayout> layout(CTaAnimLayout::CreateDefault(CTaIdentifier("l")));
             layout->SetStatus(CTaResource::e_status_loaded); // managed: never deleted here
             CTaAnimComponent component;
             ASSERT_TRUE(component.SetLayout(layout.get()));
             CTaAnimNode* marker = new CTaAnimNode(CTaIdentifier("marker"));
             ASSERT_TRUE(marker->SetParent(component.GetGraphInstance()));
             EXPECT_TRUE(component.SetLayout(layout.get()));
             EXPECT_TRUE(HasNode(component, "marker"));
             EXPECT_NE(component.GetGraphInstance(), layout->GetGraph());
         }},
        {"SetLayout after SetLayoutExternal of the same layout rebuilds it",
         [] {
             std::unique_ptr<CTaAnimLayout> layout(CTaAnimLayout::CreateDefault(CTaIdentifier("l")));
             layout->SetStatus(CTaResource::e_status_loaded);
             CTaAnimComponent component;
             ASSERT_TRUE(component.SetLayoutExternal(layout.get()));
             EXPECT_TRUE(component.SetLayoutExternal(layout.get()));
             CTaAnimNode* marker = new CTaAnimNode(CTaIdentifier("marker"));
             ASSERT_TRUE(marker->SetParent(component.GetGraphInstance()));
             ASSERT_TRUE(component.SetLayout(layout.get()));
             EXPECT_FALSE(HasNode(component, "marker"));
             EXPECT_EQ(component.GetLayoutExternal(), nullptr);
             EXPECT_EQ(component.GetLayout(), layout.get());
         }},
        {"an unloaded layout is deleted by Release after SetLayout, not after SetLayoutExternal",
         [] {
             bool deleted = false;
             CProbeLayout* owned = new CProbeLayout(&deleted, CTaResource::e_status_unloaded);
             CTaAnimComponent component;
             ASSERT_TRUE(component.SetLayout(owned));
             component.Release();
             EXPECT_TRUE(deleted);
             EXPECT_EQ(component.GetLayout(), nullptr);
             EXPECT_EQ(component.GetGraphInstance(), nullptr);

             deleted = false;
             std::unique_ptr<CProbeLayout> kept(new CProbeLayout(&deleted, CTaResource::e_status_unloaded));
             ASSERT_TRUE(component.SetLayoutExternal(kept.get()));
             component.Release();
             EXPECT_FALSE(deleted);
             // A layout without a graph gives none, and so does a name no
             // layout has.
             kept->SetGraph(nullptr);
             EXPECT_FALSE(component.SetLayoutExternal(kept.get()));
             EXPECT_FALSE(component.LoadLayout("Resources\\AnimLayouts\\no_such_layout.anmlyt"));
             EXPECT_EQ(component.GetGraphInstance(), nullptr);
         }},
        {"SetGraphInstance",
         [] {
             std::unique_ptr<CTaAnimLayout> layout(CTaAnimLayout::CreateDefault(CTaIdentifier("l")));
             layout->SetStatus(CTaResource::e_status_loaded);
             CTaAnimComponent component;
             EXPECT_FALSE(component.SetGraphInstance(nullptr));
             ASSERT_TRUE(component.SetLayoutExternal(layout.get()));
             // The layout's own graph: refused, the instance kept.
             CTaAnimNode* instance = component.GetGraphInstance();
             EXPECT_FALSE(component.SetGraphInstance(layout->GetGraph()));
             EXPECT_EQ(component.GetGraphInstance(), instance);
             EXPECT_EQ(layout->GetGraph()->GetComponent(), nullptr);
             // Bound to a component whose layout's graph it is: refused too.
             std::unique_ptr<CTaAnimLayout> other(CTaAnimLayout::CreateDefault(CTaIdentifier("o")));
             other->SetStatus(CTaResource::e_status_loaded);
             CTaAnimComponent editor;
             ASSERT_TRUE(editor.SetLayoutExternal(other.get()));
             ASSERT_TRUE(other->GetGraph()->SetComponent(&editor));
             EXPECT_FALSE(component.SetGraphInstance(other->GetGraph()));
             other->GetGraph()->SetComponent(nullptr);
             // A root bound to another component: false, nothing changes.
             CTaAnimComponent third;
             CTaAnimNode* foreign = new CTaAnimNode(CTaIdentifier("foreign"));
             ASSERT_TRUE(third.SetGraphInstance(foreign));
             EXPECT_FALSE(component.SetGraphInstance(foreign));
             EXPECT_EQ(foreign->GetComponent(), &third);
             EXPECT_EQ(component.GetGraphInstance(), instance);
             // A node of its own graph other than the root: true, nothing changes.
             CTaAnimNode* layer = component.GetLayers()[0];
             EXPECT_TRUE(component.SetGraphInstance(layer));
             EXPECT_EQ(component.GetGraphInstance(), instance);
             EXPECT_EQ(layer->GetParent(), instance);
             EXPECT_TRUE(component.SetGraphInstance(instance));
             // A free root is adopted: the layout is let go.
             CTaAnimNode* free = new CTaAnimPlaybackNode(CTaIdentifier("free"));
             EXPECT_TRUE(component.SetGraphInstance(free));
             EXPECT_EQ(component.GetGraphInstance(), free);
             EXPECT_EQ(free->GetComponent(), &component);
             EXPECT_EQ(component.GetLayout(), nullptr);
             EXPECT_EQ(component.GetPlaybacks().GetCount(), 1);
             EXPECT_TRUE(component.GetLayers().IsEmpty());
         }},
        {"an animation on an unknown layer plays on Default Layer, else on the root",
         [] {
             AnimationPtr slide = MakeSlide("slide", 1.0f);
             slide->SetLayer("upper_body");
             std::unique_ptr<CTaAnimLayout> layout(CTaAnimLayout::CreateDefault(CTaIdentifier("l")));
             layout->SetStatus(CTaResource::e_status_loaded);
             CTaAnimComponent component;
             ASSERT_TRUE(component.SetLayoutExternal(layout.get()));
             ASSERT_TRUE(component.Playback(slide.get(), 1.0f, kOnceMode, nullptr));
             CTaAnimPlaybackNode* playback = component.GetPlayback(slide.get());
             ASSERT_NE(playback, nullptr);
             EXPECT_EQ(playback->GetParent(), component.GetLayer(CTaIdentifier("Default Layer")));
             EXPECT_EQ(component.GetPlayback(CTaIdentifier("slide")), playback);
             // A layer of that name takes it.
             CTaAnimLayerNode* upper = new CTaAnimLayerNode(CTaIdentifier("upper_body"));
             ASSERT_TRUE(upper->SetParent(component.GetGraphInstance()));
             component.StopPlayback(slide.get());
             EXPECT_EQ(component.GetPlayback(slide.get()), nullptr);
             ASSERT_TRUE(component.Playback(slide.get(), 1.0f, kOnceMode, nullptr));
             EXPECT_EQ(component.GetPlayback(slide.get())->GetParent(), upper);

             // No layer at all: the root plays it.
             CTaAnimComponent bare;
             ASSERT_TRUE(bare.SetGraphInstance(new CTaAnimPlaybackNode(CTaIdentifier())));
             ASSERT_TRUE(bare.Playback(slide.get(), 1.0f, kOnceMode, nullptr));
             EXPECT_EQ(bare.GetPlayback(slide.get()), bare.GetGraphInstance());
             EXPECT_FALSE(bare.Playback(static_cast<const CTaPropertyAnimation*>(nullptr), 1.0f, kOnceMode, nullptr));
             EXPECT_FALSE(bare.Playback(CTaIdentifier("not_managed"), 1.0f, kOnceMode, nullptr));
             CTaAnimComponent empty;
             EXPECT_FALSE(empty.Playback(slide.get(), 1.0f, kOnceMode, nullptr));
         }},
        {"UpdateBoneMatrices(40) on 32 bones",
         [] {
             CTaAnimSkeleton skeleton;
             for (int i = 0; i < 32; ++i)
                 skeleton.AddBone(("bone" + std::to_string(i)).c_str());
             CTaAnimComponent component;
             CTaAnimNode* root = new CTaAnimNode(CTaIdentifier("root"));
             ASSERT_TRUE(component.SetGraphInstance(root));
             root->GetAccumulator().InitSkeleton(skeleton);
             ASSERT_EQ(component.GetBoneCount(), 32);
             CTaMatrix44 matrices[40];
             for (CTaMatrix44& m : matrices)
                 m = CTaMatrix44::makeTranslation(CTaVector3(7.0f, 7.0f, 7.0f));
             // Bone 3 masked out keeps its matrix.
             CTaArray<bool> mask;
             for (int i = 0; i < 32; ++i)
                 mask.Add(i != 3);
             component.UpdateBoneMatrices(40, matrices, mask);
             for (int i = 0; i < 40; ++i)
             {
                 SCOPED_TRACE(i);
                 if (i == 3)
                     EXPECT_EQ(matrices[i](3, 0), 7.0f);
                 else
                     ExpectIdentity(matrices[i]); // the bind transforms are identities
             }
             EXPECT_EQ(component.GetWritableBoneTransform(0), nullptr);
         }},
        {"the player component: SetWeight(meta, 1.5) stores 1; SetSpeed(meta, -1) at cycle 2 and time 2.5 gives 0.5",
         [] {
             AnimationPtr slide = MakeSlide("slide", 2.0f);
             CTaMetaAnimation meta(CTaIdentifier("slide_meta"), CTaResource::e_status_loaded);
             meta.SetPropertyAnimation(slide.get());
             CTaAnimationPlayerComponent player;
             player.Initialize(); // no object: a lone playback node
             player.Play(&meta, true, 1.0f);
             player.SetWeight(&meta, 1.5f);
             EXPECT_EQ(player.GetWeight(&meta), 1.0f);
             player.SetWeight(&meta, -0.5f);
             EXPECT_EQ(player.GetWeight(&meta), 0.0f);
             const CTaAnimPlaybackNode* playback = player.GetAnim().GetPlayback(slide.get());
             ASSERT_NE(playback, nullptr);
             player.SetTime(&meta, 2.5f);
             player.SetSpeed(&meta, 2.0f); // same sign: the time stays
             EXPECT_EQ(playback->GetClock().GetCumulativeTime(), 2.5f);
             player.SetSpeed(&meta, -1.0f);
             EXPECT_EQ(playback->GetClock().GetCumulativeTime(), 0.5f);
             EXPECT_EQ(player.GetSpeed(&meta), -1.0f);
         }},
        {"the factory answers only player",
         [] {
             CTaAnimationComponentFactory factory;
             for (const char* type : {"player", "Player", "animation", "", "players"})
             {
                 SCOPED_TRACE(type);
                 std::unique_ptr<CTaComponent> made(factory.CreateComponent(CTaIdentifier(type)));
                 // Identifiers fold A-Z: "Player" is "player".
                 const bool player = std::string(type) == "player" || std::string(type) == "Player";
                 EXPECT_EQ(made != nullptr, player);
                 EXPECT_EQ(dynamic_cast<CTaAnimationPlayerComponent*>(made.get()) != nullptr, player);
             }
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST(TaAnimComponent, PostUpdateRequestsRunOnceAfterTheGraph)
{
    struct CPostNode : public CTaAnimNode
    {
        explicit CPostNode(int* count) : CTaAnimNode(CTaIdentifier("post")), m_pCount(count) {}
        void OnPostUpdate() override { ++*m_pCount; }
        int* m_pCount;
    };
    int count = 0;
    CTaAnimComponent component;
    CPostNode* node = new CPostNode(&count);
    ASSERT_TRUE(component.SetGraphInstance(node));
    component.RequestPostUpdate(node);
    component.Update(0.1f);
    component.Update(0.1f);
    EXPECT_EQ(count, 1);
    // A graph deleted from outside is forgotten.
    delete node;
    EXPECT_EQ(component.GetGraphInstance(), nullptr);
    component.Update(0.1f);
}

// --- the player component --------------------------------------------------------------------

TEST(TaAnimationPlayerComponent, OperationsOnAMetaAnimation)
{
    AnimationPtr slide = MakeSlide("slide", 2.0f);
    CTaMetaAnimation meta(CTaIdentifier("slide_meta"), CTaResource::e_status_loaded);
    meta.SetPropertyAnimation(slide.get());
    CTaMetaAnimation unplayed(CTaIdentifier("other_meta"), CTaResource::e_status_loaded);
    AnimationPtr other = MakeSlide("other", 1.0f);
    unplayed.SetPropertyAnimation(other.get());

    CTaAnimationPlayerComponent player;
    player.Initialize(); // no object: a lone playback node
    ASSERT_NE(player.GetAnim().GetGraphInstance(), nullptr);
    EXPECT_TRUE(player.GetAnim().GetGraphInstance()->GetRtti().IsExactly(CTaAnimPlaybackNode::TYPE));

    // Nothing plays: the bracketed answers.
    EXPECT_TRUE(player.IsFinished(&meta));
    EXPECT_FALSE(player.IsPlaying(&meta));
    EXPECT_FALSE(player.IsLooping(&meta));
    EXPECT_EQ(player.GetSpeed(&meta), 1.0f);
    EXPECT_EQ(player.GetWeight(&meta), 1.0f);
    EXPECT_EQ(player.GetTime(&meta), 0.0f);
    player.Play(nullptr, true, 1.0f);
    EXPECT_EQ(player.GetCurrentAnimation(), nullptr);

    player.Play(&meta, true, 1.0f);
    EXPECT_EQ(player.GetCurrentAnimation(), slide.get());
    EXPECT_TRUE(player.IsPlaying(&meta));
    EXPECT_TRUE(player.IsPlaying(nullptr)); // the current animation
    EXPECT_TRUE(player.IsLooping(&meta));
    EXPECT_TRUE(player.IsFinished(&unplayed));

    // (Weight and reversing: the component table.) Times add on the playback.
    const CTaAnimPlaybackNode* playback = player.GetAnim().GetPlayback(slide.get());
    ASSERT_NE(playback, nullptr);
    player.SetTime(&meta, 0.5f);
    player.AddTime(&meta, 0.25f);
    EXPECT_EQ(playback->GetClock().GetCumulativeTime(), 0.75f);

    // Finished: only a playback that does not loop and played a whole cycle.
    player.SetSpeed(&meta, 1.0f);
    player.SetTime(&meta, 5.0f);
    EXPECT_FALSE(player.IsFinished(&meta));
    player.SetLooping(&meta, false);
    player.SetTime(&meta, 1.0f);
    EXPECT_FALSE(player.IsFinished(&meta));
    player.SetTime(&meta, 2.0f);
    EXPECT_TRUE(player.IsFinished(&meta));
    EXPECT_EQ(player.GetTime(&meta), 2.0f);

    // Restart keeps the playback's speed and wrap mode.
    player.SetSpeed(&meta, 3.0f);
    player.Restart(&meta);
    EXPECT_EQ(player.GetSpeed(&meta), 3.0f);
    EXPECT_FALSE(player.IsLooping(&meta));
    EXPECT_FALSE(player.IsFinished(&meta));
    player.Pause(&meta, true);
    EXPECT_TRUE(player.IsPaused(&meta));
    player.Stop(&meta);
    EXPECT_FALSE(player.IsPlaying(&meta));
}

TEST(TaAnimationPlayerComponent, ThePluginCarriesTheFactoryAndRegistersOnce)
{
    CTaAnimationPlugin* plugin = CTaAnimationPlugin::GetInstance();
    EXPECT_EQ(plugin, CTaAnimationPlugin::GetInstance());
    EXPECT_EQ(plugin->GetIdentifier(), CTaIdentifier("animation"));
    TaRegisterAnimationPlugin();
    TaRegisterAnimationPlugin();
    EXPECT_EQ(CTaPluginManager::GetInstance()->FindPlugin(CTaIdentifier("animation")), plugin);
    std::unique_ptr<CTaComponent> made(plugin->CreateComponent(CTaIdentifier("player")));
    EXPECT_NE(dynamic_cast<CTaAnimationPlayerComponent*>(made.get()), nullptr);
    CTaPluginManager::GetInstance()->UnregisterPlugin(plugin->GetIdentifier());
}

// --- through a level --------------------------------------------------------------------------

namespace
{
class TaAnimPlayerLevelTest : public ta_test_support::TempFolderTest
{
protected:
    TaAnimPlayerLevelTest() : TempFolderTest("ta_anim_player_level_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        const TAID* id = TAID::GetSingleton();
        Registry()->Release();
        Registry()->SetTopPoolIdentifier(id->global);
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaLayerManager::GetInstance()->Initialize();
        CTaDummyAABB3Manager::GetInstance()->Initialize();
        m_previousGeneric = Settings()->GetGenericResourcePath();
        Settings()->SetGenericResourcePath(
            TTaString<char>((ta_test_support::EngineSpelling(m_root.string()) + "\\").c_str()));
        std::filesystem::create_directories(m_root / "Levels");

        // The resources the data set names, managed.
        CTaAnimationResManager::DeleteInstance();
        CTaAnimLayoutResManager::DeleteInstance();
        CTaMetaAnimationManager::DeleteInstance();
        const TTaString<char> none((ta_test_support::EngineSpelling(Path("none")) + "\\").c_str());
        CTaAnimationResManager::GetInstance()->Initialize(none, "");
        CTaAnimLayoutResManager::GetInstance()->Initialize(none, "");
        CTaMetaAnimationManager* metas = CTaMetaAnimationManager::GetInstance();
        metas->SetIdentifier(id->resource_type_meta_animation);
        CTaResourceManagerManager::GetInstance()->AddManager(metas);
        m_slide = MakeSlide("slide_x", 1.0f, CTaResource::e_status_loaded).release();
        ASSERT_TRUE(CTaAnimationResManager::GetInstance()->AddObject(m_slide, TTaString<char>()));
        CTaAnimLayout* layout = CTaAnimLayout::CreateDefault(CTaIdentifier("slide_layout"));
        layout->SetStatus(CTaResource::e_status_loaded);
        ASSERT_TRUE(CTaAnimLayoutResManager::GetInstance()->AddObject(layout, TTaString<char>()));
        CTaMetaAnimation* meta = metas->CreateMetaAnimation(CTaIdentifier("slide"));
        ASSERT_NE(meta, nullptr);
        meta->SetPropertyAnimation(m_slide);

        // The data set "slider" names the animation plugin and its "player".
        CTaDataSetResourceManager::DeleteInstance();
        CTaDataSetResourceManager* definitions = CTaDataSetResourceManager::GetInstance();
        definitions->SetIdentifier(id->resource_type_data_set);
        CTaResourceManagerManager::GetInstance()->AddManager(definitions);
        CTaScriptTreeNode root(CTaIdentifier("data_set"));
        root.AddAttribute(CTaScriptTreeAttribute(id->plugin, "animation"));
        root.AddAttribute(CTaScriptTreeAttribute(id->component, "player"));
        const std::vector<std::vector<std::pair<const char*, const char*>>> entries = {
            {{"name", "layout"}, {"type", "resource"}, {"sub_type", "resource_type_animation_layout"}},
            {{"name", "animation"}, {"type", "resource"}, {"sub_type", "resource_type_meta_animation"}},
            {{"name", "speed"}, {"type", "float"}, {"default_value", "1"}},
            {{"name", "loop"}, {"type", "bool"}, {"default_value", "false"}},
            {{"name", "auto_play"}, {"type", "bool"}, {"default_value", "false"}},
        };
        for (const auto& entry : entries)
        {
            CTaScriptTreeNode* node = new CTaScriptTreeNode(CTaIdentifier("data"));
            for (const auto& [key, value] : entry)
                node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(key), value));
            root.AddChild(node);
        }
        CTaDataSetResource* definition = new CTaDataSetResource(CTaIdentifier("slider"));
        definition->ReadDefinition(&root);
        root.Empty();
        definition->SetStatus(CTaResource::e_status_loaded);
        definitions->AddObject(definition, TTaString<char>("slider.dataset"));
        TaRegisterAnimationPlugin();
        CTaComponentManager::GetInstance()->Release();
    }
    void TearDown() override
    {
        CTaLevelManager::GetInstance()->Release();
        CTaArray<CTaLevel*>& levels = CTaLevelManager::GetInstance()->GetLevelArray();
        for (int i = 0; i < levels.GetCount(); ++i)
            delete levels[i];
        levels.SetCount(0);
        CTaDummyAABB3Manager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        Registry()->Release();
        CTaPluginManager::GetInstance()->UnregisterPlugin(CTaIdentifier("animation"));
        CTaComponentManager::GetInstance()->Release();
        CTaDataSetResourceManager::DeleteInstance();
        CTaMetaAnimationManager::DeleteInstance();
        CTaAnimLayoutResManager::DeleteInstance();
        CTaAnimationResManager::DeleteInstance();
        Settings()->SetGenericResourcePath(m_previousGeneric);
        TempFolderTest::TearDown();
    }
    static CTaPooledObjectManagerManager* Registry() { return CTaPooledObjectManagerManager::GetInstance(); }
    static CTaGlobalSettings* Settings() { return CTaGlobalSettings::GetInstance(); }

    // Saves a level "slide" holding the dummy "sled" with the data set, its
    // entries set as given, then loads the project's levels anew.
    CTaDummyAABB3* SaveAndLoad(float speed, bool loop)
    {
        const TAID* id = TAID::GetSingleton();
        CTaLevel level(CTaIdentifier("slide"));
        CTaDummyAABB3* sled = CTaDummyAABB3Manager::GetInstance()->CreateDummyAABB3(
            id->global, CTaIdentifier("sled"), CTaLayerManager::GetInstance()->FindLayer(id->layer_default), true,
            CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1),
            CTaAABB3(CTaVector3(-1, -1, -1), CTaVector3(1, 1, 1)));
        EXPECT_NE(sled, nullptr);
        if (!sled)
            return nullptr;
        CTaDataSetInstance* instance = new CTaDataSetInstance(CTaIdentifier("slider"));
        sled->AddDataSet(instance);
        instance->Generate(CTaDataSetResourceManager::GetInstance()->FindDataSetResource(CTaIdentifier("slider")));
        instance->SetDataSetInstanceName("motion");
        EXPECT_EQ(instance->GetDatas().GetCount(), 5);
        if (instance->GetDatas().GetCount() != 5)
            return nullptr;
        instance->FindData(id->layout)->SetResource(CTaAnimLayoutResManager::GetInstance()->FindLayout(CTaIdentifier("slide_layout")));
        instance->FindData(id->animation)->SetResource(
            CTaMetaAnimationManager::GetInstance()->FindMetaAnimation(CTaIdentifier("slide")));
        instance->FindData(id->speed)->SetValueFloat(speed);
        instance->FindData(id->loop)->SetValueBool(loop);
        instance->FindData(id->auto_play)->SetValueBool(true);
        EXPECT_TRUE(level.Save());
        level.ReleaseManager();
        CTaDummyAABB3Manager::GetInstance()->Release();
        CTaDummyAABB3Manager::GetInstance()->Initialize();
        EXPECT_EQ(CTaComponentManager::GetInstance()->GetComponentCount(), 0);

        CTaLevelManager* levels = CTaLevelManager::GetInstance();
        EXPECT_TRUE(levels->Initialize("", ""));
        EXPECT_NE(levels->FindLevelByName("slide"), nullptr);
        return static_cast<CTaDummyAABB3*>(Registry()->FindObject(id->global, CTaIdentifier("sled")));
    }

    CTaPropertyAnimation* m_slide = nullptr;
    TTaString<char> m_previousGeneric;
};
} // namespace

TEST_F(TaAnimPlayerLevelTest, ASavedLevelsDummySlidesOncePlayStarts)
{
    struct SCase
    {
        float speed; // as saved
        bool loop;
        float defaultSpeed;
        float x[4]; // after 0.25 s, 1 s, 1.25 s and 2.5 s of frames; -1: not checked
    };
    const SCase cases[] = {
        {1.0f, false, 1.0f, {2.5f, 10.0f, 10.0f, 10.0f}},
        // Looping, 1 s is the seam between 10 and 0: not checked there.
        {1.0f, true, 1.0f, {2.5f, -1.0f, 2.5f, 5.0f}},
        {0.0f, false, 1.0f, {2.5f, 10.0f, 10.0f, 10.0f}},
        {-2.0f, false, 1.0f, {2.5f, 10.0f, 10.0f, 10.0f}},
        {2.0f, false, 2.0f, {5.0f, 10.0f, 10.0f, 10.0f}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << (c.loop ? " loop" : ""));
        CTaDummyAABB3* sled = SaveAndLoad(c.speed, c.loop);
        ASSERT_NE(sled, nullptr);
        CTaComponentManager* components = CTaComponentManager::GetInstance();
        ASSERT_EQ(components->GetComponentCount(), 1);
        auto* player = dynamic_cast<CTaAnimationPlayerComponent*>(components->GetComponent(0));
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetAnim().GetOwner(), sled);
        EXPECT_EQ(player->GetAnim().GetEventTarget(), sled);
        EXPECT_EQ(player->GetCurrentAnimation(), m_slide);
        EXPECT_EQ(player->GetDefaultSpeed(), c.defaultSpeed);
        EXPECT_EQ(player->GetDefaultLooping(), c.loop);
        EXPECT_TRUE(player->IsAutoPlay());
        ASSERT_NE(player->GetAnim().GetLayoutExternal(), nullptr);
        EXPECT_NE(player->GetAnim().GetLayer(CTaIdentifier("Default Layer")), nullptr);

        // Nothing moves before play starts.
        components->Update(0.25f);
        EXPECT_EQ(sled->GetRelativePosition().x, 0.0f);
        components->ActivateComponent();
        components->PostActivateComponent();
        const float frames[4][3] = {{0.1f, 0.1f, 0.05f}, {0.25f, 0.25f, 0.25f}, {0.125f, 0.125f, 0.0f},
                                    {0.5f, 0.5f, 0.25f}};
        for (int step = 0; step < 4; ++step)
        {
            for (float dt : frames[step])
                components->Update(dt);
            if (c.x[step] >= 0.0f)
            {
                EXPECT_NEAR(sled->GetRelativePosition().x, c.x[step], 1e-4f) << "step " << step;
            }
        }
        components->DeActivateComponent();
        CTaLevelManager::GetInstance()->Release();
        EXPECT_EQ(components->GetComponentCount(), 0);
        CTaArray<CTaLevel*>& levels = CTaLevelManager::GetInstance()->GetLevelArray();
        for (int i = 0; i < levels.GetCount(); ++i)
            delete levels[i];
        levels.SetCount(0);
    }
}
