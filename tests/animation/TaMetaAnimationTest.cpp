// Meta animations: reading key frames (defaults and ranges), the registry of
// key-frame types, lengths, and the XML file through the converter and the
// manager.
#include "animation/TaMetaAnimation.h"
#include "animation/TaPropertyAnimation.h"
#include "animation/TaSkeletonAnimation.h"
#include "core/TaId.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "interaction/TaSoundManager.h"
#include "scene/TaGlobalSettings.h"
#include "support/TaLogCatcher.h"
#include "support/TaResourceStartupSupport.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"
#include "TaAnimFilesTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ta_meta_animation_test
{

namespace fs = std::filesystem;
using Attributes = std::vector<std::pair<const char*, const char*>>;

// A "keyframe" node with text attributes.
std::unique_ptr<CTaScriptTreeNode> KeyNode(const Attributes& attributes)
{
    std::unique_ptr<CTaScriptTreeNode> node(new CTaScriptTreeNode(CTaIdentifier("keyframe")));
    // Attributes are added in table order and as plain text, so the conversion and the range
    // checks are left to the key frame that reads them.
    for (const auto& a : attributes)
        node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(a.first), a.second));
    return node;
}

// Gives a test its own folder tree for sources, compiled files and sounds, and points the global
// generic resource path into it. Saving a meta animation then writes below the temporary folder.
class TaMetaAnimationTest : public ta_anim_files_test::AnimFilesTest
{
protected:
    TaMetaAnimationTest() : AnimFilesTest("ta_meta_anim_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        for (const char* folder : {"Generic/Resources/MetaAnimation", "Compiled/Resources/MetaAnimation", "Sounds"})
            fs::create_directories(m_root / folder);
        // The old path is kept before it is overwritten, because the setting is global and
        // TearDown has to put it back for other tests.
        m_previousGeneric = CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(Folder("Generic"));
        CTaMetaAnimationManager::DeleteInstance();
        CTaMetaAnimationManager::GetInstance()->RegisterDefaultKeyFrameTypes();
    }
    void TearDown() override
    {
        // Both singletons are dropped so that no sounds, key-frame types or folders set here reach
        // the next test.
        CTaMetaAnimationManager::DeleteInstance();
        CTaSoundManager::DeleteInstance();
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(m_previousGeneric);
        TempFolderTest::TearDown();
    }

    // A key frame read from a node (the manager's registry makes it).
    template <class K>
    std::unique_ptr<K> Read(const char* type, Attributes attributes)
    {
        // The list is taken by value, so adding the type in front changes this copy and not the
        // caller's table.
        attributes.insert(attributes.begin(), {"type", type});
        const std::unique_ptr<CTaScriptTreeNode> node = KeyNode(attributes);
        CTaMetaAnimationKeyFrame* key = CTaMetaAnimationManager::GetInstance()->CreateKeyFrame(CTaIdentifier(type), 0.0f);
        EXPECT_NE(key, nullptr);
        // A gtest ASSERT returns without a value and cannot be used in a function that returns
        // one, so the failure is recorded by EXPECT and the null case leaves by hand.
        if (!key)
            return nullptr;
        EXPECT_TRUE(key->LoadFromStream(node.get()));
        // The cast is unchecked, so the caller must pass a K that matches the type name. Ownership
        // goes to the caller.
        return std::unique_ptr<K>(static_cast<K*>(key));
    }

private:
    TTaString<char> m_previousGeneric;
};

TEST_F(TaMetaAnimationTest, ReadingDefaultsAndRanges)
{
    // Ten variants of "step" exist (and an eleventh that the count never reaches).
    WriteText("Sounds/step.wav", "");
    // Writes step_01 to step_10, with the number padded to two digits. They are in place before
    // the sound manager is given the folder.
    for (int i = 1; i <= 10; ++i)
        WriteText("Sounds/step_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".wav", "");
    CTaSoundManager::GetInstance()->Initialize(Folder("Sounds"), "", "", "");

    // Base attributes: a key frame read from a file has duration 0 and bone 0 when absent.
    auto bare = Read<CTaMetaAnimationKeyFrameTriggerEvent>("trigger_event", {});
    EXPECT_EQ(bare->GetStartTime(), 0.0f);
    EXPECT_EQ(bare->GetDuration(), 0.0f);
    // Reading replaces the constructor's value here: a key frame made in code has bone -1, as
    // checked further down, while a missing attribute gives 0.
    EXPECT_EQ(bare->GetBoneIndex(), 0);
    EXPECT_FALSE(bare->GetContinuous());
    EXPECT_EQ(bare->GetEventId(), 0);
    // A continuous value of 7 counts as true. The loop attribute of a sound is stricter: in the
    // table below 1 turns it on and 2 does not.
    auto full = Read<CTaMetaAnimationKeyFrameTriggerEvent>(
        "trigger_event", {{"start_time", "0.5"}, {"duration", "2"}, {"continuous", "7"},
                          {"position_offset", "1 2 3"}, {"attached_bone", "4"}, {"event_id", "9"}});
    EXPECT_EQ(full->GetStartTime(), 0.5f);
    EXPECT_EQ(full->GetDuration(), 2.0f);
    EXPECT_TRUE(full->GetContinuous());
    EXPECT_EQ(full->GetPositionOffset().z, 3.0f);
    EXPECT_EQ(full->GetBoneIndex(), 4);
    EXPECT_EQ(full->GetEventId(), 9);
    // Made in code, the constructor's values stand.
    std::unique_ptr<CTaMetaAnimationKeyFrame> made(CTaMetaAnimationKeyFrameEmitLight::Create(1.5f));
    // These differ from the values after reading a file: duration 1 against 0, bone -1 against 0,
    // and for a light a far distance of 1000 against 100. Code that creates key frames must not
    // count on the file defaults.
    EXPECT_EQ(made->GetDuration(), 1.0f);
    EXPECT_EQ(made->GetBoneIndex(), -1);
    EXPECT_EQ(static_cast<CTaMetaAnimationKeyFrameEmitLight*>(made.get())->GetFar(), 1000.0f);

    auto light = Read<CTaMetaAnimationKeyFrameEmitLight>("emit_light", {{"color", "0.5 0.25 1"}});
    EXPECT_EQ(light->GetFar(), 100.0f);
    EXPECT_EQ(light->GetNear(), 1.0f);
    EXPECT_EQ(light->GetMultiplier(), 1.0f);
    EXPECT_EQ(light->GetColor().g, 0.25f);
    // The color text has three numbers, and alpha comes out as 1.
    EXPECT_EQ(light->GetColor().a, 1.0f);

    // The attributes of one node and the values expected after reading it. The field count is
    // checked against both the random count and the size of the sound array, which have to agree.
    struct SoundCase
    {
        Attributes attributes;
        int count, play, volume, variation, pitch, pitchVariation;
        float min, max;
        bool loop;
    };
    // No sound resource gives no sounds, a resource without random_count gives one, and 15 comes
    // down to 10. Play chance is held to 1 to 100, volume to 0 to 100, pitch to 1 to 1000, and
    // both variations stop at 99. The minimum distance has to stay below the maximum: 500 and 300
    // become 299 and 300, while -4 and 0 become 0 and 1.
    const SoundCase cases[] = {
        {{}, 0, 100, 100, 0, 100, 0, 10000.0f, 20000.0f, false},
        {{{"sound_resource", "step"}, {"random_count", "15"}}, 10, 100, 100, 0, 100, 0, 10000.0f, 20000.0f, false},
        {{{"sound_resource", "step"}, {"random_count", "3"}, {"loop", "2"}}, 3, 100, 100, 0, 100, 0, 10000.0f,
         20000.0f, false},
        {{{"sound_resource", "step"}, {"loop", "1"}}, 1, 100, 100, 0, 100, 0, 10000.0f, 20000.0f, true},
        {{{"volume_variation", "150"}, {"pitch", "0"}, {"volume", "-5"}, {"pitch_variation", "100"},
          {"random_play", "0"}},
         0, 1, 0, 99, 1, 99, 10000.0f, 20000.0f, false},
        {{{"pitch", "2000"}, {"random_play", "101"}, {"volume", "101"}}, 0, 100, 100, 0, 1000, 0, 10000.0f,
         20000.0f, false},
        {{{"distance_min", "500"}, {"distance_max", "300"}}, 0, 100, 100, 0, 100, 0, 299.0f, 300.0f, false},
        {{{"distance_min", "-4"}, {"distance_max", "0"}}, 0, 100, 100, 0, 100, 0, 0.0f, 1.0f, false},
    };
    for (const SoundCase& c : cases)
    {
        // Names the case by its first attribute, so the cases that start with sound_resource share
        // a label.
        SCOPED_TRACE(c.attributes.empty() ? "defaults" : c.attributes[0].first);
        auto sound = Read<CTaMetaAnimationKeyFramePlaySound>("play_sound", c.attributes);
        EXPECT_EQ(sound->GetRandomCount(), c.count);
        EXPECT_EQ(sound->GetSoundsArray().GetCount(), c.count);
        EXPECT_EQ(sound->GetRandomPlay(), c.play);
        EXPECT_EQ(sound->GetVolume(), c.volume);
        EXPECT_EQ(sound->GetVolumeVariation(), c.variation);
        EXPECT_EQ(sound->GetPitch(), c.pitch);
        EXPECT_EQ(sound->GetPitchVariation(), c.pitchVariation);
        EXPECT_EQ(sound->GetDistanceMin(), c.min);
        EXPECT_EQ(sound->GetDistanceMax(), c.max);
        EXPECT_EQ(sound->GetLoop(), c.loop);
    }

    // The 0 for "blur" is the value a new key frame starts with, not one that the name selects.
    // The block after this loop shows the difference.
    const std::pair<const char*, int32_t> effects[] = {{"radial_blur", 1}, {"shake_camera", 0}, {"blur", 0}};
    for (const auto& e : effects)
    {
        auto effect = Read<CTaMetaAnimationKeyFrameStartEffect>("start_effect", {{"effect_name", e.first}});
        EXPECT_EQ(effect->GetEffectType(), e.second) << e.first;
    }
    // "blur" keeps whatever the key frame had.
    CTaMetaAnimationKeyFrameStartEffect blur(0.0f);
    // Set to 1 beforehand, since a starting value of 0 could not tell a kept effect type from one
    // reset to 0.
    blur.SetEffectType(1);
    const std::unique_ptr<CTaScriptTreeNode> node = KeyNode({{"effect_name", "blur"}, {"intensity", "0.5"}});
    ASSERT_TRUE(blur.LoadFromStream(node.get()));
    EXPECT_EQ(blur.GetEffectType(), 1);
    // The other attributes are still read when the effect name changes nothing.
    EXPECT_EQ(blur.GetIntensity(), 0.5f);

    // Unknown mesh and particle-system names leave no reference.
    auto attach = Read<CTaMetaAnimationKeyFrameAttachMesh>("attach_mesh", {{"mesh_name", ""}});
    EXPECT_EQ(attach->GetMesh(), nullptr);
}

// A factory the registry must not take over the first one.
CTaMetaAnimationKeyFrame* OtherFactory(float start) { return CTaMetaAnimationKeyFrameTriggerEvent::Create(start + 100.0f); }

TEST_F(TaMetaAnimationTest, RegistryAndKeyFrameList)
{
    CTaMetaAnimationManager* manager = CTaMetaAnimationManager::GetInstance();
    // The name was already registered in SetUp, so this second registration has to be ignored.
    // Were it used, the key frame below would be a trigger event starting at 102 instead of an
    // attached mesh starting at 2.
    manager->RegisterKeyFrameType(CTaIdentifier("attach_mesh"), &OtherFactory);
    std::unique_ptr<CTaMetaAnimationKeyFrame> first(manager->CreateKeyFrame(CTaIdentifier("attach_mesh"), 2.0f));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTypeIdentifier(), CTaMetaAnimationKeyFrameAttachMesh::GetStaticTypeIdentifier());
    EXPECT_EQ(first->GetStartTime(), 2.0f);
    EXPECT_EQ(manager->CreateKeyFrame(CTaIdentifier("wave_hands"), 0.0f), nullptr);

    CTaMetaAnimation meta(CTaIdentifier("hero.walk"), CTaResource::e_status_loaded);
    // An unknown type gives null and leaves the list as it was, which is why the count below is 3
    // after three good calls.
    EXPECT_EQ(meta.CreateKeyFrame(CTaIdentifier("wave_hands"), 0.0f), nullptr);
    CTaMetaAnimationKeyFrame* a = meta.CreateKeyFrame(CTaIdentifier("trigger_event"), 0.0f);
    CTaMetaAnimationKeyFrame* b = meta.CreateKeyFrame(CTaIdentifier("play_sound"), 1.0f);
    CTaMetaAnimationKeyFrame* c = meta.CreateKeyFrame(CTaIdentifier("trigger_event"), 2.0f);
    ASSERT_EQ(meta.GetKeyFrameCount(), 3);
    EXPECT_EQ(meta.GetKeyFrameCountForType(CTaIdentifier("trigger_event")), 2);
    EXPECT_EQ(meta.FindKeyFrameIndex(c), 2);
    // The key frames behind the removed one move up and keep their order: b goes from index 1 to 0
    // and c from 2 to 1. The pointer a must not be used after this.
    meta.DestroyKeyFrame(a);
    ASSERT_EQ(meta.GetKeyFrameCount(), 2);
    EXPECT_EQ(meta.GetKeyFrame(0), b);
    EXPECT_EQ(meta.GetKeyFrame(1), c);
    meta.DestroyKeyFrame(CTaMetaAnimationKeyFrameTriggerEvent::Create(0.0f)); // not in the list: deleted only
    meta.DestroyKeyFrame(nullptr);
    EXPECT_EQ(meta.GetKeyFrameCount(), 2);
    // The video memory value starts at 1 so that the 0 checked below proves it was written.
    int ram = 0, vram = 1;
    meta.GetResourceMemoryUsage(ram, vram);
    EXPECT_EQ(vram, 0);
    // A lower bound, because the two remaining key frames are of derived types and may be larger
    // than the base.
    EXPECT_GE(ram, int(2 * sizeof(CTaMetaAnimationKeyFrame)));

    // Lengths: the skeleton animation's first, else the property animation's.
    EXPECT_EQ(meta.GetLength(), 0.0f);
    CTaPropertyAnimation property(CTaIdentifier("wave"), CTaResource::e_status_loaded);
    property.SetDuration(3.0f);
    // Links both ways: the property animation also gets this meta animation as its event track.
    meta.SetPropertyAnimation(&property);
    EXPECT_EQ(property.GetEventTrack(), &meta);
    EXPECT_EQ(meta.GetLength(), 3.0f);
    CTaSkeletonAnimation skeleton(CTaIdentifier("walk"));
    ASSERT_TRUE(skeleton.SetBoneAnimationCount(1));
    CTaPRSAnimationKey* keys = skeleton.GetBoneAnimation(0).AllocateKeys(2);
    keys[1].SetTime(2.0f);
    meta.SetSkeletonAnimation(&skeleton);
    // The property animation of 3 s is still set, so a length of 2 shows that the skeleton
    // animation comes first.
    EXPECT_EQ(meta.GetLength(), 2.0f);
    // Takes back the link that SetPropertyAnimation made, so property no longer refers to meta
    // when the locals are destroyed.
    property.SetEventTrack(nullptr);
}

TEST_F(TaMetaAnimationTest, NodesOtherThanAnimationReadNothing)
{
    CTaMetaAnimation meta(CTaIdentifier("x"), CTaResource::e_status_loaded);
    // A missing node is a failure, while a node with another name counts as read and adds nothing.
    EXPECT_FALSE(meta.LoadFromStream(nullptr));
    CTaScriptTreeNode other(CTaIdentifier("something"));
    // With release() the unique_ptr gives up the child and leaves it to the tree, which is emptied
    // at the end of the test.
    other.AddChild(KeyNode({{"type", "trigger_event"}}).release());
    EXPECT_TRUE(meta.LoadFromStream(&other));
    EXPECT_EQ(meta.GetKeyFrameCount(), 0);
    CTaScriptTreeNode root(CTaIdentifier("animation"));
    // Of these four children, the unknown type and the one without a type are skipped. The sound
    // after them is still read, so a bad entry does not end the reading, and the count is 2.
    root.AddChild(KeyNode({{"type", "trigger_event"}}).release());
    root.AddChild(KeyNode({{"type", "dance"}}).release());
    root.AddChild(KeyNode({}).release());
    root.AddChild(KeyNode({{"type", "play_sound"}}).release());
    EXPECT_TRUE(meta.LoadFromStream(&root));
    ASSERT_EQ(meta.GetKeyFrameCount(), 2);
    // The list is not cleared before reading, so 2 key frames become 4. A caller that wants a
    // reload has to empty the list first.
    EXPECT_TRUE(meta.LoadFromStream(&root)); // appends
    EXPECT_EQ(meta.GetKeyFrameCount(), 4);
    other.Empty();
    root.Empty();
}

TEST_F(TaMetaAnimationTest, SavedFileComesBackThroughTheConverterAndTheManager)
{
    WriteText("Sounds/step.wav", "");
    CTaSoundManager::GetInstance()->Initialize(Folder("Sounds"), "", "", "");
    CTaMetaAnimation meta(CTaIdentifier("hero.fight"), CTaResource::e_status_loaded);
    CTaMetaAnimationManager* manager = CTaMetaAnimationManager::GetInstance();
    // The order of this list fixes the indices used below: 1 is the light, 2 the particle system,
    // 3 the sound, 4 the effect and 5 the event.
    for (const char* type :
         {"attach_mesh", "emit_light", "play_particle_system", "play_sound", "start_effect", "trigger_event"})
    {
        CTaMetaAnimationKeyFrame* key = meta.CreateKeyFrame(CTaIdentifier(type), 0.25f);
        ASSERT_NE(key, nullptr) << type;
        key->SetDuration(0.5f);
        // Bone 3 differs from both the constructor's -1 and the reader's 0, so finding it again
        // after the round trip proves it was stored.
        key->SetBoneIndex(3);
    }
    static_cast<CTaMetaAnimationKeyFrameStartEffect*>(meta.GetKeyFrame(4))->SetEffectType(1);
    static_cast<CTaMetaAnimationKeyFrameTriggerEvent*>(meta.GetKeyFrame(5))->SetEventId(42);
    static_cast<CTaMetaAnimationKeyFrameEmitLight*>(meta.GetKeyFrame(1))->SetNear(2.0f);
    static_cast<CTaMetaAnimationKeyFramePlaySound*>(meta.GetKeyFrame(3))->SetVolume(80);
    static_cast<CTaMetaAnimationKeyFramePlaySound*>(meta.GetKeyFrame(3))->SetSoundResourceIdentifier(CTaIdentifier("step"));

    // Made before saving, so that the message is logged while the catcher is there to see it.
    ta_test_support::LogCatcher log;
    ASSERT_TRUE(meta.SaveToFile());
    EXPECT_EQ(log.Matching("Saving meta animation : \"").size(), 1u);
    const std::string text = ReadText("Generic/Resources/MetaAnimation/hero.fight.anim");
    // The attributes in their order: the base's, then the kind's.
    const std::vector<std::string> order = {"type=",        "start_time=", "duration=", "continuous=",
                                            "position_offset=", "attached_bone=", "mesh_name=", "type=",
                                            "color=",       "multiplier=", "near=",     "far=",
                                            "particle_system=", "sound_resource=", "loop=", "volume=",
                                            "volume_variation=", "pitch=", "pitch_variation=", "random_count=",
                                            "random_play=", "distance_min=", "distance_max=", "effect_name=\"radial_blur\"",
                                            "intensity=",   "event_id=\"42\""};
    size_t at = 0;
    for (const std::string& name : order)
    {
        const size_t found = text.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " after " << at << " in\n" << text;
        at = found + name.size();
    }
    // No skeleton animation was set, so the attribute naming one has to be left out altogether.
    EXPECT_EQ(text.find("skeleton_animation"), std::string::npos);
    // The same order through XPath: the n-th attribute of each kind's node.
    const std::string file = Path("Generic/Resources/MetaAnimation/hero.fight.anim");
    // Six base attributes come first, so a kind's own ones start at position 7. For the light
    // these are color 7, multiplier 8, near 9 and far 10. A sound has ten of its own, which gives
    // 16 in total.
    const std::pair<const char*, const char*> xpaths[] = {
        {"name(/animation/keyframe[@type='attach_mesh']/@*[7])", "mesh_name"},
        {"name(/animation/keyframe[@type='emit_light']/@*[10])", "far"},
        {"name(/animation/keyframe[@type='play_sound']/@*[16])", "distance_max"},
        {"name(/animation/keyframe[@type='start_effect']/@*[8])", "intensity"},
        {"name(/animation/keyframe[6]/@*[1])", "type"},
        {"count(/animation/keyframe[@type='play_sound']/@*)", "16"},
    };
    for (const auto& x : xpaths)
    {
        // Needs xmllint at this exact path. It checks the file with an XML reader independent of
        // the one under test.
        const ta_test_support::SToolRun run = ta_test_support::RunProgram("/usr/bin/xmllint", {"--xpath", x.first, file});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        // Cuts the trailing newlines from the output. If nothing else is there, find_last_not_of
        // gives npos, adding 1 wraps it to 0, and the result is an empty string.
        EXPECT_EQ(run.Out.substr(0, run.Out.find_last_not_of('\n') + 1), x.second) << x.first;
    }

    Compile("Generic/Resources/MetaAnimation/hero.fight.anim", "Compiled/Resources/MetaAnimation/hero.fight.anim");
    // The manager is pointed at the compiled folder after the file has been written there, so the
    // lookup below can find it.
    manager->Initialize(Folder("Compiled/Resources/MetaAnimation"), "");
    EXPECT_EQ(manager->FindMetaAnimation(CTaIdentifier("")), nullptr);
    CTaMetaAnimation* found = manager->FindMetaAnimation(CTaIdentifier("hero.fight"));
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->GetKeyFrameCount(), 6);
    EXPECT_EQ(static_cast<CTaMetaAnimationKeyFrameTriggerEvent*>(found->GetKeyFrame(5))->GetEventId(), 42);
    EXPECT_EQ(found->GetKeyFrame(2)->GetBoneIndex(), 3);
    // The first file is moved away under another name, so the second save has to create its own.
    // Comparing the two texts shows that nothing is lost or reordered between saving, compiling,
    // loading and saving again.
    fs::rename(m_root / "Generic/Resources/MetaAnimation/hero.fight.anim", m_root / "first.anim");
    ASSERT_TRUE(found->SaveToFile());
    EXPECT_EQ(ReadText("Generic/Resources/MetaAnimation/hero.fight.anim"), ReadText("first.anim"));

    // An unwritable place: the failure line and false.
    fs::remove_all(m_root / "Generic/Resources/MetaAnimation");
    // A plain file now has the folder's name, so no file can be created below it.
    WriteText("Generic/Resources/MetaAnimation", "a file where the folder should be");
    ta_test_support::LogCatcher failure;
    EXPECT_FALSE(meta.SaveToFile());
    EXPECT_EQ(failure.Matching("Unable to save meta animation file : \"").size(), 1u);
}

// The minimal file TaMetaAnimationFileGenerator writes for hero.mesh and
// hero.walk.skelanim (its own test pins the text), compiled, is found as a
// meta animation of hero.walk without key frames.
TEST_F(TaMetaAnimationTest, GeneratedFileNamesItsSkeletonAnimation)
{
    // The meta animation is identified by its file name, while the attribute on the root node
    // names the skeleton animation it belongs to.
    WriteText("Generic/Resources/MetaAnimation/hero.hero.walk.00.anim",
              "<animation skeleton_animation=\"hero.walk\">\n</animation>");
    Compile("Generic/Resources/MetaAnimation/hero.hero.walk.00.anim",
            "Compiled/Resources/MetaAnimation/hero.hero.walk.00.anim");
    // hero.walk: one bone, keys at 0 and 1.5.
    ta_test_support::Bytes bytes;
    // Appends the four raw bytes of a value in the machine's own byte order, which suits both the
    // int32 counts and the floats.
    const auto put = [&bytes](const void* p) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + 4);
    };
    // One bone, then two keys for it.
    const int32_t counts[] = {1, 2};
    put(&counts[0]);
    put(&counts[1]);
    for (float time : {0.0f, 1.5f})
    {
        // The time comes first and ten more floats follow, the same in both keys. The whole file
        // is 8 bytes of counts plus 2 times 44 bytes of keys, 96 in all.
        const float key[11] = {time, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
        for (const float& f : key)
            put(&f);
    }
    fs::create_directories(m_root / "Compiled/Resources/Animations");
    WriteBytes("Compiled/Resources/Animations/hero.walk.skelanim", bytes);
    // The skeleton animation manager is started anew and given its folder before the meta
    // animation is looked up, because the check below expects the name hero.walk to lead to a
    // skeleton animation.
    CTaSkeletonAnimationManager::DeleteInstance();
    CTaSkeletonAnimationManager::GetInstance()->Initialize(Folder("Compiled/Resources/Animations"), "");
    CTaMetaAnimationManager* manager = CTaMetaAnimationManager::GetInstance();
    manager->Initialize(Folder("Compiled/Resources/MetaAnimation"), "");
    ASSERT_EQ(manager->GetMetaAnimationCount(), 1);
    CTaMetaAnimation* meta = manager->FindMetaAnimation(CTaIdentifier("hero.hero.walk.00"));
    ASSERT_NE(meta, nullptr);
    ASSERT_NE(meta->GetSkeletonAnimation(), nullptr);
    EXPECT_EQ(meta->GetSkeletonAnimation()->GetIdentifier(), CTaIdentifier("hero.walk"));
    EXPECT_EQ(meta->GetKeyFrameCount(), 0);
    // The length comes from the last key of the skeleton animation, as the meta animation has no
    // key frames of its own.
    EXPECT_EQ(meta->GetLength(), 1.5f);
    // A new one in code: loaded and empty; a taken name gives none.
    EXPECT_EQ(manager->CreateMetaAnimation(CTaIdentifier("hero.hero.walk.00")), nullptr);
    CTaMetaAnimation* made = manager->CreateMetaAnimation(CTaIdentifier("hero.wave"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(manager->FindMetaAnimation(CTaIdentifier("hero.wave")), made);
    // One from the file and one made in code. The refused name added nothing.
    EXPECT_EQ(manager->GetMetaAnimationCount(), 2);
    // The meta animations go first because they refer to skeleton animations. TearDown does not
    // delete the skeleton animation manager, so the test has to.
    CTaMetaAnimationManager::DeleteInstance();
    CTaSkeletonAnimationManager::DeleteInstance();
}

TEST_F(TaMetaAnimationTest, StartUpInitialisesTheManagerAndTheKinds)
{
    // Drops the manager whose types SetUp registered. The key frames created below then prove that
    // start-up registers the types by itself.
    CTaMetaAnimationManager::DeleteInstance();
    // An empty file is enough, since just the number of meta animations is checked and none is
    // looked up.
    WriteText("Compiled/Resources/MetaAnimation/hero.hero.walk.00.anim", "");
    TaInstallMetaAnimationResourceKind();
    // Returns the resource path that was set before, which is put back on the last line of the
    // test.
    const TTaString<char> previous = ta_test_support::StartResourceManagersAt(Folder("Compiled"));
    CTaMetaAnimationManager* manager = CTaMetaAnimationManager::GetInstance();
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->resource_type_meta_animation),
              manager);
    EXPECT_EQ(manager->GetMetaAnimationCount(), 1);
    for (const char* type :
         {"attach_mesh", "start_effect", "emit_light", "play_particle_system", "play_sound", "trigger_event"})
    {
        std::unique_ptr<CTaMetaAnimationKeyFrame> key(manager->CreateKeyFrame(CTaIdentifier(type), 0.0f));
        EXPECT_NE(key, nullptr) << type;
    }
    // Releasing empties the manager but does not delete it, so the pointer can still be used for
    // the count below.
    TaReleaseResourceManagers();
    EXPECT_EQ(manager->GetMetaAnimationCount(), 0);
    // Null hooks undo the installation at the top, so later tests start without this resource
    // kind.
    TaSetResourceKindHooks(e_resource_kind_meta_animations, nullptr, nullptr);
    CTaGlobalSettings::GetInstance()->SetResourcePath(previous);
}

// The editor's property sheets: the base entries then each kind's, the type
// records, the copy, and writes going through the clamping setters.
TEST(MetaAnimationKeyFrameReflection, SheetsTypesAndWrites)
{
    const std::vector<std::string> base = {"StartTime", "Duration", "Continuous", "Offset", "Bone"};
    // Create makes a key frame of the kind, Type is its type record and Own lists the sheet
    // entries that follow the five base ones. An empty list means that the kind adds none.
    struct SCase
    {
        CTaMetaAnimationKeyFrame* (*Create)(float);
        const CTaRTTI* Type;
        std::vector<std::string> Own;
    };
    const SCase cases[] = {
        {&CTaMetaAnimationKeyFrameAttachMesh::Create, &CTaMetaAnimationKeyFrameAttachMesh::TYPE, {}},
        {&CTaMetaAnimationKeyFrameEmitLight::Create, &CTaMetaAnimationKeyFrameEmitLight::TYPE,
         {"Color", "Multiplier", "Attenuation", "Near", "Far"}},
        {&CTaMetaAnimationKeyFramePlayParticleSystem::Create, &CTaMetaAnimationKeyFramePlayParticleSystem::TYPE, {}},
        {&CTaMetaAnimationKeyFramePlaySound::Create, &CTaMetaAnimationKeyFramePlaySound::TYPE,
         {"Loop", "Sound Count", "Play Chance", "Volume", "Base", "Variation", "Pitch", "Base", "Variation", "Distance",
          "Min", "Max"}},
        {&CTaMetaAnimationKeyFrameStartEffect::Create, &CTaMetaAnimationKeyFrameStartEffect::TYPE,
         {"Effect", "Intensity"}},
        {&CTaMetaAnimationKeyFrameTriggerEvent::Create, &CTaMetaAnimationKeyFrameTriggerEvent::TYPE, {"Event Id"}},
    };
    for (const SCase& c : cases)
    {
        std::unique_ptr<CTaMetaAnimationKeyFrame> key(c.Create(0.0f));
        SCOPED_TRACE(c.Type->GetName());
        EXPECT_TRUE(key->GetRtti().IsExactly(*c.Type));
        // Derivation goes one way: the kind derives from the base, and the next check makes sure
        // that the base does not derive from the kind.
        EXPECT_TRUE(key->GetRtti().IsDerived(CTaMetaAnimationKeyFrame::TYPE));
        EXPECT_FALSE(CTaMetaAnimationKeyFrame::TYPE.IsDerived(*c.Type));
        std::vector<std::string> expected = base;
        expected.insert(expected.end(), c.Own.begin(), c.Own.end());
        const CTaArray<CTaReflectionInformation>& sheet = key->GetReflectionInformationArray();
        // An ASSERT, because the loop below indexes expected by the sheet's count. For a sound
        // that is 5 base entries plus 12 of its own, 17 in all.
        ASSERT_EQ(sheet.GetCount(), int(expected.size()));
        for (int i = 0; i < sheet.GetCount(); ++i)
            EXPECT_EQ(sheet[i].GetIdentifier(), CTaIdentifier(expected[size_t(i)].c_str())) << i;
        EXPECT_EQ(&key->GetReflectionInformationArray(), &sheet); // built once
        // This call returns the array by value. Its count and last entry are compared to show that
        // the kind's own entries were copied along with the base's.
        const CTaArray<CTaReflectionInformation> copy = key->GetVirtualReflectionInformationArray();
        ASSERT_EQ(copy.GetCount(), sheet.GetCount());
        EXPECT_EQ(copy[copy.GetCount() - 1].GetIdentifier(), sheet[sheet.GetCount() - 1].GetIdentifier());

        // The base's members are written in place.
        sheet[0].SetValueFloat(key.get(), 2.5f);
        // The entries describe members and hold no values, so the key frame to write to is passed
        // with the call. The indices follow the base list: 2 is Continuous, 3 Offset and 4 Bone.
        sheet[2].SetValueBool(key.get(), true);
        sheet[3].SetValueVector3(key.get(), CTaVector3(1.0f, 2.0f, 3.0f));
        sheet[4].SetValueInt(key.get(), 7);
        EXPECT_EQ(key->GetStartTime(), 2.5f);
        EXPECT_TRUE(key->GetContinuous());
        EXPECT_EQ(key->GetPositionOffset().z, 3.0f);
        EXPECT_EQ(key->GetBoneIndex(), 7);
    }

    // Sound values keep their ranges and couplings when the editor writes them.
    CTaMetaAnimationKeyFramePlaySound sound(0.0f);
    // The kind's own entries start at 5 with Loop. The headings stand at 8, 11 and 14, so the
    // volume base is 9, the pitch base 12 and the maximum distance 16. Adding or moving an entry
    // shifts these numbers.
    const CTaArray<CTaReflectionInformation>& sheet = sound.GetReflectionInformationArray();
    sheet[7].SetValueInt(&sound, 0);     // Play Chance
    sheet[9].SetValueInt(&sound, 150);   // Volume Base
    sheet[12].SetValueInt(&sound, 0);    // Pitch Base
    sheet[13].SetValueInt(&sound, 250);  // Pitch Variation
    sheet[16].SetValueFloat(&sound, 50.0f); // Max lowers Min (10000) to 49
    // The written values end up at the same limits as values read from a file: 0 becomes 1, 150
    // becomes 100, and a pitch variation of 250 becomes 99.
    EXPECT_EQ(sound.GetRandomPlay(), 1);
    EXPECT_EQ(sound.GetVolume(), 100);
    EXPECT_EQ(sound.GetPitch(), 1);
    EXPECT_EQ(sound.GetPitchVariation(), 99);
    EXPECT_EQ(sound.GetDistanceMax(), 50.0f);
    EXPECT_EQ(sound.GetDistanceMin(), 49.0f);
    EXPECT_EQ(sheet[8].GetType(), CTaReflectionInformation::e_title); // "Volume"

    // The effect is an enumeration over the two effect names.
    CTaMetaAnimationKeyFrameStartEffect effect(0.0f);
    // Index 5 is the first entry after the five base ones.
    const CTaReflectionInformation& kind = effect.GetReflectionInformationArray()[5];
    EXPECT_EQ(kind.GetType(), CTaReflectionInformation::e_enum);
    ASSERT_NE(kind.GetEnumReflexionInformation(), nullptr);
    // Value 1 has the same name here as in the file format, so the editor and the reader agree on
    // it.
    EXPECT_STREQ(kind.GetEnumReflexionInformation()->FindName(1), "radial_blur");
    kind.SetValueEnum(&effect, 1);
    EXPECT_EQ(effect.GetEffectType(), 1);
}

} // namespace ta_meta_animation_test
