// The animation player of 3D entities: its rules over skeleton, property and
// meta animations; the same keys played as a skeleton animation and, through
// the animation graph, as the property animation the FBX importer converts
// from it; and a real scene (Debian's animation_with_skeleton.fbx) imported
// and played on an entity.
#include "animation/TaAnimationPlayer.h"
#include "animation/TaAnimationPlayerComponent.h"

#include "animation/TaAnimComponent.h"
#include "animation/TaAnimLayout.h"
#include "animation/TaAnimPlaybackNode.h"
#include "animation/TaAnimTracks.h"
#include "animation/TaMetaAnimation.h"
#include "animation/TaMetaAnimationPlayer.h"
#include "animation/TaPropertyAnimation.h"
#include "animation/TaSkeletonAnimation.h"
#include "objects/TaEntity3.h"
#include "objects/TaMeshTestSupport.h"
#include "objects/TaObjectsTestSupport.h"
#include "support/TaToolRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Bones "bone_000".. in a chain, as the importer names the bones of a
// skeleton animation it converts.
std::string NumberedBones(int count)
{
    std::string text = "<bone_list>";
    // The size of 16 is enough for "bone_" and its terminator with up to ten digits. parent starts
    // out empty, so bone 0 is written with an empty parent attribute and becomes the root.
    char name[16];
    char parent[16] = "";
    for (int b = 0; b < count; ++b)
    {
        std::snprintf(name, sizeof(name), "bone_%03d", b);
        text += "<bone id='" + std::to_string(b) + "' name='" + name + "' parent='" + parent + "' type=''/>";
        // Copied only after the entry is written, so each bone names the one before it: bone_002
        // gets the parent bone_001. The whole array is copied, terminator included.
        std::memcpy(parent, name, sizeof(name));
    }
    return text + "</bone_list>";
}

// Bone b: position (b, t, 0.5 t), a turn of 0.3 t about an axis of its own,
// scale 1 + 0.1 t, at key times t = 0, 0.5, 1.25, 2.
void FillKeys(CTaSkeletonAnimation& animation, int bones)
{
    // The spacing is uneven on purpose of coverage: gaps of 0.5, 0.75 and 0.75 mean that a sampler
    // assuming equally spaced keys would give other poses than one reading the key times.
    const float times[] = {0.0f, 0.5f, 1.25f, 2.0f};
    animation.SetBoneAnimationCount(bones);
    for (int b = 0; b < bones; ++b)
    {
        CTaPRSAnimationKey* keys = animation.GetBoneAnimation(b).AllocateKeys(4);
        // The x part stays 1, so the length is never zero and the division below is defined. Bone
        // 5, for example, gets (1, 2, 0) before scaling and 1/sqrt(5) of that afterwards.
        CTaVector3 axis(1.0f, float(b % 3), float(b % 5) * 0.5f);
        axis = axis * (1.0f / std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z));
        for (int k = 0; k < 4; ++k)
        {
            const float t = times[k];
            // This is the sine of half the turn, as a unit quaternion needs, and the turn grows
            // with the bone number: 0.3 t (b + 1) radians in full. The widest half-angle step
            // between neighbouring keys is 0.15 * 0.75 * 6 = 0.675 for bone 5, so their
            // quaternions keep a positive dot product and interpolation takes the same way round.
            const float s = std::sin(0.15f * t * float(b + 1));
            keys[k].SetTime(t);
            keys[k].SetPosition(float(b), t, 0.5f * t);
            keys[k].SetRotation(axis.x * s, axis.y * s, axis.z * s, std::cos(0.15f * t * float(b + 1)));
            // Only x and z are scaled, by different amounts, so a mix-up of the scale axes shows
            // in the matrices. At t = 2 the scale is (1.2, 1, 1.1).
            keys[k].SetScale(1.0f + 0.1f * t, 1.0f, 1.0f + 0.05f * t);
        }
    }
}

// The .skelanim bytes: bone count, key count, then each bone's keys of
// eleven little-endian floats (time, position, rotation, scale).
std::vector<uint8_t> SkelAnimBytes(const CTaSkeletonAnimation& animation)
{
    std::vector<uint8_t> bytes;
    // Appends four bytes exactly as they lie in memory, so p must point at a 32-bit value and the
    // little-endian layout relies on the host being little-endian.
    const auto put = [&](const void* p) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + 4);
    };
    const int32_t bones = animation.GetBoneAnimationCount();
    // One key count serves the whole file, so every bone must have that many keys; FillKeys gives
    // each bone four. Six bones then make 8 + 6 * 4 * 44 = 1064 bytes.
    const int32_t keys = animation.GetKeyCount();
    put(&bones);
    put(&keys);
    for (int32_t b = 0; b < bones; ++b)
        for (int32_t k = 0; k < keys; ++k)
        {
            const CTaPRSAnimationKey& key = animation.GetBoneAnimation(b).GetKey(k);
            const float values[11] = {key.GetTime(),       key.GetPosition().x, key.GetPosition().y,
                                      key.GetPosition().z, key.GetRotation().x, key.GetRotation().y,
                                      key.GetRotation().z, key.GetRotation().w, key.GetScale().x,
                                      key.GetScale().y,    key.GetScale().z};
            for (const float& v : values)
                put(&v);
        }
    return bytes;
}

// Records the trigger-event key frames.
class CEventLog : public CTaMetaAnimationEventHandler
{
public:
    void EventBegin(int32_t id) override { m_log += "B" + std::to_string(id) + " "; }
    void EventEnd(int32_t id) override { m_log += "E" + std::to_string(id) + " "; }
    std::string Take()
    {
        // The swap hands out the text and leaves the log empty, so each call returns just what was
        // recorded since the last one.
        std::string out;
        out.swap(m_log);
        return out;
    }

private:
    // Events in the order they arrived, each followed by a space: a begin and an end of id 7 read
    // "B7 E7 ".
    std::string m_log;
};

// Gives every test fresh animation and meta animation managers on top of the mesh files of the
// base fixture. Its helpers register meshes, animations and entities with the global managers, so
// tests receive plain pointers which they must not delete and which are good only until TearDown.
class TaAnimationPlayerTest : public ta_mesh_test::EntityMeshFiles
{
protected:
    void SetUp() override
    {
        EntityMeshFiles::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked here before going on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // Drops whatever an earlier test left in these singletons, since animations are looked up
        // by name and tests reuse names such as "walk". The key frame types must be registered on
        // the new instance, because the tests create key frames by type identifier.
        CTaAnimationResManager::DeleteInstance();
        CTaMetaAnimationManager::DeleteInstance();
        CTaMetaAnimationManager::GetInstance()->RegisterDefaultKeyFrameTypes();
    }
    void TearDown() override
    {
        // Entities go first: their players point at animations and meta animations held by the two
        // managers deleted next. The base fixture is taken down last, mirroring SetUp.
        CTaEntity3Manager::GetInstance()->Release();
        CTaMetaAnimationManager::DeleteInstance();
        CTaAnimationResManager::DeleteInstance();
        EntityMeshFiles::TearDown();
    }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaLayer* DefaultLayer()
    {
        return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    }
    CTaEntity3* Place(const char* name, CTaMesh* mesh)
    {
        // The transform is the identity (origin, no turn, unit scale), so it adds nothing to the
        // poses under test. The name must be new within a test, as entities stay in the manager
        // until TearDown.
        return CTaEntity3Manager::GetInstance()->CreateEntity3(Global(), CTaIdentifier(name), DefaultLayer(), true,
                                                              CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0),
                                                              CTaVector3(1, 1, 1), mesh);
    }
    // A mesh of one skinned sub-mesh over the bones of the bone list.
    CTaMesh* RegisterBoneMesh(const std::string& name, int bones, const std::string& boneList)
    {
        // The library comes first and defines the material "skin" that the sub-mesh node below
        // refers to. The sub-mesh is a single vertex at the origin, since only the bone matrices
        // matter here.
        AddLibrary(name, "<material name='skin' effect_file_name='rec.fx' current_technique='Solid'>"
                         "<parameter_list/></material>");
        // The bone count must agree with the entries in boneList. With 0 bones and an empty list
        // the result is the unskinned mesh of the player rules test.
        AddSubMesh(name + "_000", {CTaVector3(0, 0, 0)}, bones);
        const fs::path path = m_folder / (name + ".mesh");
        SaveSml(Mesh(name, ta_mesh_test::SubMeshNode(name + "_000", "skin") + boneList), path);
        CTaMeshManager* manager = CTaMeshManager::GetInstance();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. Callers therefore check the returned pointer themselves before building
        // on it.
        EXPECT_TRUE(manager->AddObject(CTaMeshManager::CreateEmptyObject(path.string().c_str()), path.string().c_str()));
        return manager->FindMesh(CTaIdentifier(name.c_str()));
    }
    // A managed property animation (the player plays by name) from .anm bytes.
    CTaPropertyAnimation* ManageAnm(const std::string& file, const char* name)
    {
        const ta_test_support::Bytes bytes = ta_test_support::ReadFileBytes(file);
        // Created in the loaded state because its content is filled in directly by LoadFromMemory
        // below.
        auto* animation = new CTaPropertyAnimation(CTaIdentifier(name), CTaResource::e_status_loaded);
        EXPECT_TRUE(animation->LoadFromMemory(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<unsigned>(bytes.size())))
            << file;
        EXPECT_TRUE(CTaAnimationResManager::GetInstance()->AddObject(animation, TTaString<char>()));
        return animation;
    }
    // A managed property animation whose bone "bone_000" moves along x 0 -> 10 over 1.
    CTaPropertyAnimation* ManagedSlide(const char* name)
    {
        auto* animation = new CTaPropertyAnimation(CTaIdentifier(name), CTaResource::e_status_loaded);
        // Set by hand to match the last key. With linear keys the bone's x is ten times the
        // animation time, so time 0.25 gives 2.5, a value the tests can compare exactly.
        animation->SetDuration(1.0f);
        CTaTransformTracks* tracks =
            animation->AddTransformTracks(CTaIdentifier("bone_000"), e_anim_type_transform, e_interpolation_linear);
        CTaAnimTransform value;
        // The default transform is the first key. The same value is then reused with only x
        // changed, so rotation and scale are equal in both keys and stay constant.
        tracks->GetTransformTrack()->AddKey(0.0f).m_value = value;
        value.m_position.x = 10.0f;
        tracks->GetTransformTrack()->AddKey(1.0f).m_value = value;
        EXPECT_TRUE(CTaAnimationResManager::GetInstance()->AddObject(animation, TTaString<char>()));
        return animation;
    }
};

void ExpectNearMatrix(const CTaMatrix44& a, const CTaMatrix44& b, float tolerance)
{
    // Non-fatal checks, so one wrong matrix reports all of its differing elements.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}
} // namespace

TEST_F(TaAnimationPlayerTest, RulesOfTheEntityPlayer)
{
    CTaMesh* mesh = RegisterBoneMesh("rig", 2, NumberedBones(2));
    ASSERT_NE(mesh, nullptr);
    CTaMesh* plain = RegisterBoneMesh("plain", 0, "");
    CTaEntity3* entity = Place("rig_entity", mesh);
    CTaEntity3* unskinned = Place("plain_entity", plain);
    ASSERT_NE(entity, nullptr);
    CTaAnimationPlayer& player = *entity->GetAnimationPlayer();
    CTaPropertyAnimationPlayer& property = player.GetPropertyAnimationPlayer();
    CTaMetaAnimationPlayer& meta = player.GetMetaAnimationPlayer();
    // The skeleton and the meta player are one object, which is why the cases below read the
    // skeleton animation through meta.
    EXPECT_EQ(&player.GetSkeletonAnimationPlayer(), &meta);

    // walk and events live on the stack while the entity outlives this function, so the player
    // must let go of both before the test returns; the last Clear does that.
    CTaSkeletonAnimation walk(CTaIdentifier("walk"));
    FillKeys(walk, 2);
    CTaPropertyAnimation* slide = ManagedSlide("slide");
    CTaPropertyAnimation* push = ManagedSlide("push");
    CEventLog events;
    CTaMetaAnimation* stepping = CTaMetaAnimationManager::GetInstance()->CreateMetaAnimation(CTaIdentifier("stepping"));
    stepping->SetSkeletonAnimation(&walk);
    // The cast is valid because the key frame is created with this very type's identifier. With a
    // duration of 0.25 the event covers 0.5 to 0.75 of the animation time.
    auto* step = static_cast<CTaMetaAnimationKeyFrameTriggerEvent*>(
        stepping->CreateKeyFrame(CTaMetaAnimationKeyFrameTriggerEvent::GetStaticTypeIdentifier(), 0.5f));
    step->SetDuration(0.25f);
    step->SetEventId(7);
    CTaMetaAnimation* both = CTaMetaAnimationManager::GetInstance()->CreateMetaAnimation(CTaIdentifier("both"));
    both->SetSkeletonAnimation(&walk);
    both->SetPropertyAnimation(slide);
    CTaMetaAnimation* neither = CTaMetaAnimationManager::GetInstance()->CreateMetaAnimation(CTaIdentifier("neither"));
    // The key frame sits at time 0, so it would fire on the first update if time ran at all
    // without a motion.
    neither->CreateKeyFrame(CTaMetaAnimationKeyFrameTriggerEvent::GetStaticTypeIdentifier(), 0.0f);

    // One rule with the text that names it in a failure. A fatal assertion inside run leaves only
    // that lambda, so the remaining cases are still executed.
    struct SCase
    {
        const char* name;
        std::function<void()> run;
    };
    const SCase cases[] = {
        {"the same skeleton animation again is false and keeps the time",
         [&] {
             ASSERT_TRUE(player.SetSkeletonAnimation(&walk, true));
             // The entity's player advances four time units per second: 0.25 * 4 = 1.0. That is
             // inside the walk, whose last key is at 2, so neither wrapping nor stopping comes
             // into play.
             player.Update(0.25f);
             EXPECT_EQ(player.GetTime(), 1.0f);
             // The refused call asks for no looping, and the check of IsLoop below shows that the
             // flag of the first call stands.
             EXPECT_FALSE(player.SetSkeletonAnimation(&walk, false));
             EXPECT_EQ(player.GetTime(), 1.0f);
             EXPECT_TRUE(player.IsLoop());
             EXPECT_TRUE(player.IsPlaying());
             EXPECT_TRUE(player.HasSkeletonAnimation());
             EXPECT_EQ(player.GetBoneCount(), 2);
         }},
        {"the same property animation again is false and keeps the time",
         [&] {
             ASSERT_TRUE(player.SetPropertyAnimation(slide, false, &events));
             EXPECT_EQ(meta.GetSkeletonAnimation(), nullptr); // the other player cleared
             player.Update(0.0625f);                           // 4 x 0.0625 = 0.25
             EXPECT_EQ(player.GetTime(), 0.25f);
             // Everything else in a refused call is ignored too: the loop flag stays false and the
             // event handler stays &events, although true and nullptr are passed.
             EXPECT_FALSE(player.SetPropertyAnimation(slide, true, nullptr));
             EXPECT_EQ(player.GetTime(), 0.25f);
             EXPECT_FALSE(player.IsLoop());
             EXPECT_EQ(property.GetAnimationComponent()->GetEventHandler(), &events);
             EXPECT_EQ(property.GetAnimationComponent()->GetEventTarget(), entity);
             EXPECT_TRUE(player.IsPlaying());
             // Time would be 0.25 + 4 * 0.25 = 1.25. It is held at the duration of 1.0 instead,
             // and bone 0 rests on the last key at x = 10.
             player.Update(0.25f); // past the end, not looping
             EXPECT_FALSE(player.IsPlaying());
             EXPECT_EQ(player.GetTime(), 1.0f);
             // The property animation animates the mesh's bones.
             EXPECT_TRUE(player.HasSkeletonAnimation());
             EXPECT_EQ(player.GetBoneCount(), 2);
             EXPECT_EQ(player.GetBonePosition(0).x, 10.0f);
             // Restart plays it again from 0, the loop flag kept.
             player.SetLoop(true);
             player.Restart();
             EXPECT_TRUE(player.IsLoop());
             EXPECT_EQ(player.GetTime(), 0.0f);
             EXPECT_TRUE(player.IsPlaying());
         }},
        {"the same meta animation again is false",
         [&] {
             ASSERT_TRUE(player.SetMetaAnimation(stepping, false, &events));
             EXPECT_EQ(meta.GetInstanceCount(), 1);
             player.Update(0.0625f);
             // Time is 4 * 0.0625 = 0.25, still before the event at 0.5. The refused call neither
             // rewinds it nor takes over the new loop flag.
             EXPECT_FALSE(player.SetMetaAnimation(stepping, true, &events));
             EXPECT_EQ(player.GetTime(), 0.25f);
             EXPECT_FALSE(player.IsLoop());
         }},
        {"a meta animation with both motions plays the property one",
         [&] {
             ASSERT_TRUE(player.SetMetaAnimation(both, true, nullptr));
             // The meta player keeps neither the skeleton animation nor the meta animation itself.
             // Setting the same meta animation again is refused all the same, as the last check
             // shows.
             EXPECT_EQ(meta.GetSkeletonAnimation(), nullptr);
             EXPECT_EQ(meta.GetMetaAnimation(), nullptr);
             EXPECT_EQ(property.GetPropertyAnimation(), slide);
             EXPECT_TRUE(player.IsLoop());
             EXPECT_FALSE(player.SetMetaAnimation(both, true, nullptr));
         }},
        {"a meta animation with neither motion makes instances and plays nothing",
         [&] {
             ASSERT_TRUE(player.SetMetaAnimation(neither, true, &events));
             // The instance exists, but with no motion nothing is playing, so the update does not
             // fire the key frame at time 0.
             EXPECT_EQ(meta.GetInstanceCount(), 1);
             EXPECT_EQ(property.GetPropertyAnimation(), nullptr);
             player.Update(0.5f);
             EXPECT_FALSE(player.IsPlaying());
             EXPECT_EQ(events.Take(), "");
             EXPECT_FALSE(player.HasSkeletonAnimation());
         }},
        {"switching motions clears the other player and releases its instances",
         [&] {
             ASSERT_TRUE(player.SetMetaAnimation(stepping, false, &events));
             player.Update(0.15f); // [0, 0.6): the step begins
             EXPECT_EQ(events.Take(), "B7 ");
             ASSERT_TRUE(player.SetPropertyAnimation(push, false, nullptr));
             // Time stood at 0.6, short of the event's end at 0.75, so this end comes from
             // releasing the running instance. A handler thus gets its EventEnd even when the
             // motion is replaced midway.
             EXPECT_EQ(events.Take(), "E7 ");
             EXPECT_EQ(meta.GetInstanceCount(), 0);
             EXPECT_EQ(meta.GetMetaAnimation(), nullptr);
             ASSERT_NE(property.GetPlayback(), nullptr);
             ASSERT_TRUE(player.SetSkeletonAnimation(&walk, false));
             EXPECT_EQ(property.GetPropertyAnimation(), nullptr);
             // Its playback is stopped (the component's lone node stays, reset).
             const CTaAnimPlaybackNode* left = property.GetAnimationComponent()->GetPlayback(push);
             EXPECT_TRUE(!left || !left->IsPlaying());
             EXPECT_NE(property.GetAnimationComponent(), nullptr); // kept
         }},
        {"AddTime fires the key frames crossed, SetTime none",
         [&] {
             ASSERT_TRUE(player.SetMetaAnimation(stepping, false, &events));
             // The two jumps land inside the event (0.6) and beyond its end (0.9), yet neither a
             // begin nor an end is reported.
             player.SetTime(0.6f);
             player.SetTime(0.9f);
             EXPECT_EQ(events.Take(), "");
             player.SetTime(0.4f);
             // AddTime counts in animation time and is not multiplied by four: 0.4 + 0.2 = 0.6,
             // which crosses the begin at 0.5.
             player.AddTime(0.2f); // [0.4, 0.6)
             EXPECT_EQ(events.Take(), "B7 ");
             player.AddTime(0.2f); // [0.6, 0.8): past its end
             EXPECT_EQ(events.Take(), "E7 ");
             // Compared with a tolerance because 0.4 and 0.2 have no exact float form. The exact
             // comparisons elsewhere use steps such as 0.25 and 0.0625, which do.
             EXPECT_NEAR(player.GetTime(), 0.8f, 1e-6f);
             // The property path takes the same times on its playback.
             ASSERT_TRUE(player.SetPropertyAnimation(slide, false, nullptr));
             player.SetTime(0.5f);
             player.AddTime(0.25f);
             EXPECT_EQ(player.GetTime(), 0.75f);
         }},
        {"a property animation over an unskinned mesh animates no bones",
         [&] {
             // This is another entity's player, which the Clear between the cases does not reach.
             // The case resets it itself by setting a null meta animation, which counts as a
             // change and so returns true.
             CTaAnimationPlayer& other = *unskinned->GetAnimationPlayer();
             ASSERT_TRUE(other.SetPropertyAnimation(slide, true, nullptr));
             EXPECT_FALSE(other.HasSkeletonAnimation());
             EXPECT_TRUE(other.IsPlaying());
             EXPECT_TRUE(other.IsLoop());
             ASSERT_TRUE(other.SetMetaAnimation(nullptr, false, nullptr));
             EXPECT_FALSE(other.IsPlaying());
             EXPECT_EQ(other.GetTime(), 0.0f);
             EXPECT_FALSE(other.IsLoop());
         }},
        {"the entity forwards and StopAnimation clears both",
         [&] {
             entity->SetMetaAnimation(both, false, nullptr);
             EXPECT_TRUE(entity->IsAnimationPlaying());
             entity->UpdateAnimation(0.0625f, false);
             EXPECT_TRUE(entity->AreMatricesValid());
             // Element (3, 0) is the x translation. The update moves time to 4 * 0.0625 = 0.25,
             // where the slide has x = 2.5.
             EXPECT_EQ(entity->GetSkinningMatrices()[0](3, 0), 2.5f);
             entity->StopAnimation();
             EXPECT_FALSE(entity->IsAnimationPlaying());
             // Stopping also invalidates the skinning matrices, so the last pose does not remain
             // in use.
             EXPECT_FALSE(entity->AreMatricesValid());
             EXPECT_EQ(property.GetPropertyAnimation(), nullptr);
             EXPECT_EQ(meta.GetSkeletonAnimation(), nullptr);
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty player. The log is emptied after Clear, not before, so
        // that an event end reported while clearing cannot leak into the next case.
        player.Clear();
        events.Take();
        c.run();
    }
    // Detaches the player from walk and events, which are destroyed when this function returns,
    // before TearDown releases the entity.
    player.Clear();
}

TEST_F(TaAnimationPlayerTest, APropertyAnimationConvertedFromASkeletonAnimationPosesTheSame)
{
    constexpr int kBones = 6;
    CTaMesh* mesh = RegisterBoneMesh("chain", kBones, NumberedBones(kBones));
    ASSERT_NE(mesh, nullptr);
    CTaSkeletonAnimation walk(CTaIdentifier("walk"));
    FillKeys(walk, kBones);
    // The tool reads the same keys from disk that the skeleton entity plays from memory, so any
    // difference in the poses comes from the conversion or the playback, not from the input.
    ta_test_support::WriteFileBytes(m_folder / "src" / "walk.skelanim", SkelAnimBytes(walk));
    fs::create_directories(m_folder / "out");
    const ta_test_support::SToolRun run = ta_test_support::RunTool(
        "TaFBXImporter", {"convert", "-prs", "-bin", (m_folder / "src" / "walk.skelanim").string(),
                          (m_folder / "out").string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    CTaPropertyAnimation* converted = ManageAnm((m_folder / "out" / "walk.anm").string(), "walk");
    // One track per bone is required up front. A bone without a track would otherwise turn up only
    // as a confusing matrix mismatch later.
    ASSERT_EQ(converted->GetTransformTracks().GetCount(), kBones);

    for (const bool loop : {false, true})
    {
        SCOPED_TRACE(loop ? "looping" : "once");
        // The names differ between the two passes because the entities of the first pass are still
        // in the manager during the second.
        CTaEntity3* bySkeleton = Place(loop ? "skeleton_loop" : "skeleton_once", mesh);
        CTaEntity3* byGraph = Place(loop ? "graph_loop" : "graph_once", mesh);
        bySkeleton->SetSkeletonAnimation(&walk, loop);
        ASSERT_TRUE(byGraph->GetAnimationPlayer()->SetPropertyAnimation(converted, loop, nullptr));
        // The same four units per second as the skeleton player, without which the two could not
        // be compared update by update.
        EXPECT_EQ(byGraph->GetAnimationPlayer()->GetPropertyAnimationPlayer().GetPlayback()->GetSpeed(), 4.0f);
        // The skeleton player shows the start of its step, the graph its end.
        const float dt = 1.0f / 30.0f;
        // This extra update shifts the skeleton entity by one step. At k = 1 it shows the start of
        // its second step and the graph the end of its first, both at time 4/30.
        bySkeleton->UpdateAnimation(dt, false);
        // Forty updates cover 40 * 4 / 30 = 5.33 time units of an animation of length 2: more than
        // two full rounds when looping, and a long hold on the last key from about update 15 when
        // played once.
        for (int k = 1; k <= 40; ++k)
        {
            bySkeleton->UpdateAnimation(dt, false);
            byGraph->UpdateAnimation(dt, false);
            for (int b = 0; b < kBones; ++b)
            {
                SCOPED_TRACE(testing::Message() << "update " << k << " bone " << b);
                ExpectNearMatrix(byGraph->GetSkinningMatrices()[b], bySkeleton->GetSkinningMatrices()[b], 1e-5f);
            }
        }
        EXPECT_EQ(byGraph->IsAnimationPlaying(), loop);
    }
}

TEST_F(TaAnimationPlayerTest, ARealSceneImportedAndPlayedFollowsItsTracks)
{
    const std::string scene = std::string(TA_ASSIMP_MODELS_DIR) + "/animation_with_skeleton.fbx";
    const fs::path resources = m_folder / "import" / "Generic" / "Resources";
    // The target folders are created before the importers are run on them.
    for (const char* folder : {"Meshes", "Material", "Animations"})
        fs::create_directories(resources / folder);
    const ta_test_support::SToolRun mesh = ta_test_support::RunTool("TaFBXMeshImporter", {scene, resources.string() + "/"});
    ASSERT_EQ(mesh.ExitCode, 0) << mesh.Out << mesh.Err;
    const ta_test_support::SToolRun anim = ta_test_support::RunTool(
        "TaFBXImporter", {"convert", "-prs", "-bin", scene, (resources / "Animations").string()});
    ASSERT_EQ(anim.ExitCode, 0) << anim.Out << anim.Err;

    // The imported skeleton (names and bind transforms) on a mesh of our own.
    const std::string descriptor = ta_test_support::ReadFileText(resources / "Meshes" / "animation_with_skeleton.mesh");
    std::smatch bones;
    // The match refers into descriptor, which must therefore stay alive until bones.str() has
    // copied the text. The class [\s\S] is used since a dot does not match line breaks in this
    // regex grammar.
    ASSERT_TRUE(std::regex_search(descriptor, bones, std::regex("<bone_list>[\\s\\S]*</bone_list>"))) << descriptor;
    const std::string boneList = bones.str();
    int boneCount = 0;
    // The space after "<bone" keeps the enclosing "<bone_list>" tag from being counted as a bone.
    for (size_t at = boneList.find("<bone "); at != std::string::npos; at = boneList.find("<bone ", at + 1))
        ++boneCount;
    ASSERT_GT(boneCount, 1);
    CTaMesh* rig = RegisterBoneMesh("scene_rig", boneCount, boneList);
    ASSERT_NE(rig, nullptr);
    // Compares the bones the mesh loader built with those counted in the text, so the loop over
    // boneCount below stays within the skeleton.
    ASSERT_EQ(rig->GetSkeleton().GetBoneCount(), boneCount);

    std::string anm;
    // The file name the importer chooses is not assumed. Should there be several .anm files, the
    // last one visited is taken, and directory_iterator gives no particular order.
    for (const auto& entry : fs::directory_iterator(resources / "Animations"))
        if (entry.path().extension() == ".anm")
            anm = entry.path().string();
    ASSERT_FALSE(anm.empty()) << anim.Out;
    CTaPropertyAnimation* animation = ManageAnm(anm, "scene_take");
    ASSERT_GT(animation->GetDuration(), 0.0f);
    CTaMetaAnimation* meta = CTaMetaAnimationManager::GetInstance()->CreateMetaAnimation(CTaIdentifier("scene_meta"));
    meta->SetPropertyAnimation(animation);

    CTaEntity3* entity = Place("scene_entity", rig);
    entity->SetMetaAnimation(meta, false, nullptr);
    ASSERT_TRUE(entity->IsAnimationPlaying());
    const CTaAnimSkeleton& skeleton = rig->GetSkeleton();
    int targeted = 0;
    const float dt = 0.05f;
    float elapsed = 0.0f;
    // The frames needed to reach the end plus four beyond it: a duration of 1.0 at 0.2 per frame
    // gives 5 + 4 = 9. The extra ones check that the last pose is held and that playback stops.
    const int frames = static_cast<int>(std::ceil(animation->GetDuration() / (4.0f * dt))) + 4;
    for (int frame = 0; frame < frames; ++frame)
    {
        entity->UpdateAnimation(dt, false);
        elapsed += dt;
        // The expected time is worked out independently of the player, with the same factor of
        // four and the same hold at the end.
        const float time = std::min(4.0f * elapsed, animation->GetDuration());
        targeted = 0;
        for (int b = 0; b < boneCount; ++b)
        {
            // Tracks are matched to bones by identifier, not by index. Bones the scene does not
            // animate have no track and are skipped.
            const CTaTransformTracks* tracks = animation->GetTransformTracks(skeleton.GetBoneIdentifier(b));
            if (!tracks)
                continue;
            ++targeted;
            CTaAnimTransform value;
            tracks->Evaluate(value, time);
            CTaMatrix44 expected;
            // The track's transform is compared as it is, without multiplying in a parent's matrix
            // or the bind transform: the tracks already hold what goes into the skinning matrices.
            expected.SetTRS(value.m_position, value.m_rotation, value.m_scale);
            SCOPED_TRACE(testing::Message() << "frame " << frame << " bone " << b);
            // The tolerance leaves room for rounding, as elapsed is summed here separately from
            // the player's own time.
            ExpectNearMatrix(entity->GetSkinningMatrices()[b], expected, 1e-4f);
        }
    }
    // Without this check the test would pass with nothing compared if no track name matched a
    // bone. The count is reset every frame, so it is that of the last frame.
    EXPECT_GT(targeted, 0);
    EXPECT_FALSE(entity->GetAnimationPlayer()->IsPlaying()); // past its end, not looping
}

TEST_F(TaAnimationPlayerTest, ThePlayerComponentPosesItsEntity)
{
    CTaMesh* mesh = RegisterBoneMesh("posed", 2, NumberedBones(2));
    ASSERT_NE(mesh, nullptr);
    CTaEntity3* entity = Place("posed_entity", mesh);
    ASSERT_NE(entity, nullptr);
    // The component is given only the entity's name, so the top pool is set to the identifier
    // under which Place creates entities before Initialize looks the name up.
    CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(Global());
    CTaPropertyAnimation* slide = ManagedSlide("component_slide");
    CTaMetaAnimation* meta = CTaMetaAnimationManager::GetInstance()->CreateMetaAnimation(CTaIdentifier("slide_meta"));
    meta->SetPropertyAnimation(slide);

    CTaAnimationPlayerComponent player;
    // The name has to be set before Initialize, after which the entity is found as owner and its
    // mesh's skeleton is bound.
    player.SetIdObjectIdentifier(CTaIdentifier("posed_entity"));
    player.Initialize();
    ASSERT_EQ(player.GetAnim().GetOwner(), entity);
    EXPECT_EQ(player.GetAnim().GetSkeleton(), &mesh->GetSkeleton());
    EXPECT_EQ(player.GetAnim().GetBoneCount(), 2);
    player.Play(meta, false, 1.0f);
    // Time runs at the rate of one here, not four as in the entity's own player: 0.25 gives x =
    // 2.5. The matrices are already valid although the entity itself has not been updated.
    player.Update(0.25f);
    EXPECT_TRUE(entity->AreMatricesValid());
    EXPECT_EQ(entity->GetSkinningMatrices()[0](3, 0), 2.5f);
    // Paused: nothing moves.
    player.PausePlayer(true);
    player.Update(0.25f);
    EXPECT_EQ(entity->GetSkinningMatrices()[0](3, 0), 2.5f);
    player.PausePlayer(false);
    player.Update(0.25f);
    // The slide continues from 0.25 to 0.5, so x is 5. Had the paused update been counted, it
    // would be 7.5.
    EXPECT_EQ(entity->GetSkinningMatrices()[0](3, 0), 5.0f);
    // The entity's next update re-skins from those matrices and leaves them.
    entity->UpdateAnimation(0.1f, false);
    EXPECT_EQ(entity->GetSkinningMatrices()[0](3, 0), 5.0f);
}
