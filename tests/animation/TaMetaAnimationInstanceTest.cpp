// Key-frame instances on objects: the light of an emit-light key frame, the
// entity of an attach-mesh key frame (without a mesh and with a real one on
// a 3D entity), and the sound's chance, factors and plays on the sound
// manager (over a capturing audio device), and the effects a start-effect
// key frame starts and stops by handle.
#include "animation/TaMetaAnimation.h"
#include "animation/TaMetaAnimationPlayer.h"
#include "objects/TaEntity3.h"
#include "objects/TaMeshTestSupport.h"
#include "objects/TaObjectsTestSupport.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourcePreloadManager.h"
#include "interaction/TaSoundDriver.h"
#include "interaction/TaSoundManager.h"
#include "particles/TaSpecialEffectManager.h"
#include "platform/audio/TaAudioDeviceCapture.h"
#include "scene/TaAttachManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ta_meta_animation_instance_test
{

using ta_objects_test::ObjectsTest;

// Gives the tests a dummy sphere at (1, 2, 3): a layer object that can be moved but is not a 3D
// entity, so the paths without an entity are the ones taken.
class MetaInstanceTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        m_object = Spheres()->CreateDummySphere(Global(), CTaIdentifier("target"), DefaultLayer(), true,
                                                CTaVector3(1.0f, 2.0f, 3.0f), CTaEulerAngles(0, 0, 0),
                                                CTaVector3(1, 1, 1));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_object without checking it.
        ASSERT_NE(m_object, nullptr);
    }
    CTaDummySphere* m_object = nullptr;
};

TEST_F(MetaInstanceTest, EmitLightTakesAPoolLightWithItsRanges)
{
    CTaMetaAnimationKeyFrameEmitLight key(0.0f);
    key.SetNear(0.05f);
    key.SetFar(0.5f);
    key.SetMultiplier(2.0f);
    key.SetPositionOffset(CTaVector3(0.0f, 0.0f, 10.0f));
    // The key frame is declared before the instance made from it, so the instance is destroyed
    // first. Keep this order when adding tests here.
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> base(key.CreateKeyFrameInstance(m_object, nullptr));
    auto* instance = static_cast<CTaMetaAnimationKeyFrameEmitLightInstance*>(base.get());
    CTaLightManager* lights = CTaLightManager::GetInstance();
    // The pool of dynamic lights is shared, so the checks compare with the count found at the
    // start instead of a fixed number.
    const int used = lights->GetUsedDynamicLightCount();
    instance->Stop(); // nothing held: nothing to do
    instance->Start(4.0f);
    CTaDynamicLight* light = instance->GetLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(lights->GetUsedDynamicLightCount(), used + 1);
    instance->Start(4.0f); // one light at a time
    EXPECT_EQ(lights->GetUsedDynamicLightCount(), used + 1);
    // Small ranges are raised before they reach the light: the near distance of 0.05 becomes 0.1,
    // and the far distance of 0.5 becomes 1.05, which is 1 above the key's own near distance.
    EXPECT_FLOAT_EQ(light->GetAttenuationNear(), 0.1f);
    EXPECT_FLOAT_EQ(light->GetAttenuationFar(), 1.05f);
    // The multiplier is the key's own value of 2; the 4 passed to Start does not scale it.
    EXPECT_EQ(light->GetMultiplier(), 2.0f);
    // Not an entity: placed at the object's position plus the offset.
    EXPECT_EQ(light->GetRelativePosition().x, 1.0f);
    // The sphere's z of 3 plus the offset of 10.
    EXPECT_EQ(light->GetRelativePosition().z, 13.0f);
    // Release gives the light back to the pool and clears the instance's pointer, so the light
    // variable must not be used from here on.
    instance->Release();
    EXPECT_EQ(instance->GetLight(), nullptr);
    EXPECT_EQ(lights->GetUsedDynamicLightCount(), used);
}

TEST_F(MetaInstanceTest, AttachMeshWithoutMeshOrLayerObjectDoesNothing)
{
    // The key is given no mesh, so there is nothing to attach whatever the object is. Start and
    // Stop must still be harmless, both on a sphere and with no object at all.
    CTaMetaAnimationKeyFrameAttachMesh key(0.0f);
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> onSphere(key.CreateKeyFrameInstance(m_object, nullptr));
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> onNothing(key.CreateKeyFrameInstance(nullptr, nullptr));
    for (CTaMetaAnimationKeyFrameInstance* instance : {onSphere.get(), onNothing.get()})
    {
        instance->Start(1.0f);
        instance->Stop();
        EXPECT_EQ(static_cast<CTaMetaAnimationKeyFrameAttachMeshInstance*>(instance)->GetAttachedEntity(), nullptr);
    }
    // The instance exposes its object in several roles: the sphere counts as layer object and as
    // movable, but yields null as an entity. Without an object, asking for a role gives null too.
    EXPECT_EQ(onSphere->GetLayerObject(), m_object);
    EXPECT_EQ(onSphere->GetMovable(), m_object);
    EXPECT_EQ(onSphere->GetEntity(), nullptr);
    EXPECT_EQ(onNothing->GetMovable(), nullptr);
}

// 3D entities over meshes registered on the recording back-end.
class MetaMeshInstanceTest : public ta_mesh_test::EntityMeshFiles
{
protected:
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaLayer* DefaultLayer() { return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default); }
    static int EntityCount()
    {
        // The pool may not exist before the first entity is made, which counts as zero here.
        const CTaObjectPool* pool = CTaEntity3Manager::GetInstance()->FindPool(Global());
        return pool ? pool->GetObjects().GetCount() : 0;
    }
};

TEST_F(MetaMeshInstanceTest, AttachMeshMakesAHiddenEntityShownAndPinnedWhileRunning)
{
    CTaMesh* heroMesh = RegisterMesh("hero", {CTaVector3(0, 0, 0)}, 2);
    CTaMesh* swordMesh = RegisterMesh("sword", {CTaVector3(0, 1, 0)}, 0);
    ASSERT_NE(heroMesh, nullptr);
    ASSERT_NE(swordMesh, nullptr);
    CTaEntity3* hero = CTaEntity3Manager::GetInstance()->CreateEntity3(
        Global(), CTaIdentifier("hero"), DefaultLayer(), true, CTaVector3(1, 2, 3), CTaEulerAngles(0, 0, 0),
        CTaVector3(1, 1, 1), heroMesh);
    ASSERT_NE(hero, nullptr);
    CTaMetaAnimationKeyFrameAttachMesh key(0.0f);
    key.SetMesh(swordMesh);
    key.SetBoneIndex(1);
    key.SetPositionOffset(CTaVector3(0.0f, 0.5f, 0.0f));

    // The entity is made together with the instance, not at the start, so the count is taken
    // before the instance exists.
    const int before = EntityCount();
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> base(key.CreateKeyFrameInstance(hero, nullptr));
    auto* instance = static_cast<CTaMetaAnimationKeyFrameAttachMeshInstance*>(base.get());
    EXPECT_EQ(instance->GetEntity(), hero);
    // The same entity is kept over the starts and stops below; they only show or hide it and pin
    // or unpin it.
    CTaEntity3* sword = instance->GetAttachedEntity();
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(EntityCount(), before + 1);
    EXPECT_EQ(sword->GetMesh(), swordMesh);
    EXPECT_EQ(sword->GetLayer(), hero->GetLayer());
    EXPECT_FALSE(sword->IsShow()); // created hidden

    // This refers to the attach manager's own list, not to a copy, so the count follows the starts
    // and stops without being fetched again.
    const auto& pinned = CTaAttachManager::GetInstance()->GetEntityAttachments();
    for (int round = 0; round < 2; ++round) // a second start after a stop pins it again
    {
        instance->Start(1.0f);
        EXPECT_TRUE(sword->IsShow());
        ASSERT_EQ(pinned.GetCount(), 1);
        EXPECT_EQ(pinned[0].Entity, sword);
        EXPECT_EQ(pinned[0].Point.GetEntity(), hero);
        EXPECT_EQ(pinned[0].Point.GetBoneIndex(), 1);
        EXPECT_EQ(pinned[0].Point.GetOffset().y, 0.5f);
        instance->Stop();
        EXPECT_FALSE(sword->IsShow());
        EXPECT_EQ(pinned.GetCount(), 0);
    }
    // Released while running: unpinned and destroyed.
    instance->Start(1.0f);
    // The entity is destroyed here, so sword dangles afterwards; the checks below go through the
    // instance and the counts instead.
    instance->Release();
    EXPECT_EQ(instance->GetAttachedEntity(), nullptr);
    EXPECT_EQ(pinned.GetCount(), 0);
    EXPECT_EQ(EntityCount(), before);
}

TEST(MetaSoundInstance, PlayChanceAndFactors)
{
    using Sound = CTaMetaAnimationKeyFramePlaySoundInstance;
    // The process's generator from state 0.
    Sound::GetRandom().Reseed(0);
    // The generator is shared by the process, so a fixed state makes the sequence repeatable. It
    // is reseeded after these three draws so that they do not shift what follows.
    EXPECT_EQ(Sound::GetRandom().GetNextInt(), 0);
    EXPECT_EQ(Sound::GetRandom().GetNextInt(), 21468);
    EXPECT_EQ(Sound::GetRandom().GetNextInt(), 9988);
    Sound::GetRandom().Reseed(0);
    // A chance of 1 plays once in a hundred, 100 always.
    int ones = 0, hundreds = 0;
    for (int r = 0; r < 100; ++r)
    {
        // Over the rolls 0 to 99 a chance of 1 lets a single one through. The other counter adds
        // 32600 to check that large rolls pass a chance of 100 as well.
        ones += Sound::PassesPlayChance(r, 1) ? 1 : 0;
        hundreds += Sound::PassesPlayChance(r + 32600, 100) ? 1 : 0;
    }
    EXPECT_EQ(ones, 1);
    EXPECT_EQ(hundreds, 100);
    // The two sides of the limit: a roll of 99 passes a chance of 100 and fails a chance of 99, so
    // the chance itself is an excluded upper bound.
    EXPECT_TRUE(Sound::PassesPlayChance(99, 100));
    EXPECT_FALSE(Sound::PassesPlayChance(99, 99));
    // 100 ± 20 stays within [0.8, 1.2] and reaches both ends.
    EXPECT_FLOAT_EQ(Sound::ComputeFactor(100, 20, 0), 0.8f);
    // Values are percentages. The lowest roll gives (100 - 20) / 100 = 0.8 and the highest, 32767,
    // gives (100 + 20) / 100 = 1.2.
    EXPECT_FLOAT_EQ(Sound::ComputeFactor(100, 20, 32767), 1.2f);
    // A generator of its own, so the thousand draws leave the shared one alone. The small
    // tolerance below covers float rounding at the two ends.
    CTaRandomValue random(0);
    for (int i = 0; i < 1000; ++i)
    {
        const float f = Sound::ComputeFactor(100, 20, random.GetNextInt());
        EXPECT_GE(f, 0.8f - 1e-6f);
        EXPECT_LE(f, 1.2f + 1e-6f);
    }
}

// The sound manager on a capturing device, with sounds made in memory.
class MetaSoundPlayTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        // Managers left from an earlier test are dropped and made anew, so a sound registered
        // there cannot be found by this test.
        CTaResourceManagerManager::DeleteInstance();
        CTaResourcePreloadManager::GetProcessInstance()->Release();
        CTaResourceManagerManager::GetInstance()->Initialize();
        // The capturing device takes the place of real audio output and is handed over to the
        // driver. It has to be set before Initialize, which works with the device it finds.
        CTaSoundDriver::GetInstance()->SetDevice(std::unique_ptr<CTaAudioDevice>(new CTaAudioDeviceCapture(48000, 2)));
        ASSERT_TRUE(CTaSoundDriver::GetInstance()->Initialize(64, 3));
        CTaSoundDriver::GetInstance()->InitializeAudio3D();
        m_object = Spheres()->CreateDummySphere(Global(), CTaIdentifier("speaker"), DefaultLayer(), true,
                                                CTaVector3(1.0f, 2.0f, 3.0f), CTaEulerAngles(0, 0, 0),
                                                CTaVector3(1, 1, 1));
        ASSERT_NE(m_object, nullptr);
        // The sound has to be registered before a key frame plays, because the key frames know it
        // only by its identifier "step".
        Sound("step");
        CTaMetaAnimationKeyFramePlaySoundInstance::GetRandom().Reseed(0);
    }
    void TearDown() override
    {
        // Torn down from the user to the used: first the sounds and their manager, then the
        // driver, then the resource managers, and the base fixture last.
        Sounds()->Release();
        CTaSoundManager::DeleteInstance();
        CTaSoundDriver::GetInstance()->Release();
        CTaResourceManagerManager::GetInstance()->Shutdown();
        CTaResourceManagerManager::DeleteInstance();
        CTaResourcePreloadManager::GetProcessInstance()->Release();
        ObjectsTest::TearDown();
    }
    static CTaSoundManager* Sounds() { return CTaSoundManager::GetInstance(); }
    // A registered resource of 4,800 samples made from memory.
    static CTaSoundResource* Sound(const char* name)
    {
        auto* resource = new CTaSoundResource(CTaIdentifier(name));
        std::vector<int16_t> samples(4800, 1000);
        // The size is in bytes: 4,800 samples of two bytes make 9,600. At 48,000 samples a second
        // that is a tenth of a second.
        EXPECT_TRUE(resource->LoadFromMemory(samples.data(), unsigned(samples.size() * 2), 1, 48000));
        Sounds()->AddObject(resource, TTaString<char>(name));
        return resource;
    }
    // The key frame: "step", always played, half volume, double pitch, no variation.
    static void Configure(CTaMetaAnimationKeyFramePlaySound& key, bool loop)
    {
        // Volume and pitch are percentages, so 50 is read back as 0.5 and 200 as 2.0. With both
        // variations at 0 the random factor drops out and the tests can compare exact values.
        key.SetSoundResourceIdentifier(CTaIdentifier("step"));
        key.SetRandomPlay(100);
        key.SetVolume(50);
        key.SetVolumeVariation(0);
        key.SetPitch(200);
        key.SetPitchVariation(0);
        key.SetDistanceMin(2.0f);
        key.SetDistanceMax(50.0f);
        key.SetLoop(loop);
    }
    CTaDummySphere* m_object = nullptr;
};

TEST_F(MetaSoundPlayTest, OneShotsStackAndLoopsPlayOnceUntilStopped)
{
    CTaMetaAnimationKeyFramePlaySound oneShotKey(0.0f), loopKey(0.0f);
    Configure(oneShotKey, false);
    Configure(loopKey, true);
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> oneShotBase(oneShotKey.CreateKeyFrameInstance(m_object, nullptr));
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> loopBase(loopKey.CreateKeyFrameInstance(m_object, nullptr));
    auto* oneShot = static_cast<CTaMetaAnimationKeyFramePlaySoundInstance*>(oneShotBase.get());
    auto* loop = static_cast<CTaMetaAnimationKeyFramePlaySoundInstance*>(loopBase.get());

    oneShot->Start(1.0f);
    // Fatal on failure, because the next line uses the handle's index to reach the slot.
    ASSERT_TRUE(Sounds()->IsPlaying(oneShot->GetSoundHandle()));
    const CTaSoundInstance& slot = Sounds()->GetSoundInstance(oneShot->GetSoundHandle().Index);
    EXPECT_EQ(slot.Resource, Sounds()->FindExist(CTaIdentifier("step")));
    EXPECT_FALSE(slot.Loop);
    EXPECT_FLOAT_EQ(slot.Volume, 0.5f);
    EXPECT_FLOAT_EQ(slot.Pitch, 2.0f);
    EXPECT_TRUE(slot.Positioned);
    EXPECT_EQ(slot.Emitter.Position, CTaVector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(slot.Emitter.MinDistance, 2.0f);
    EXPECT_EQ(slot.Emitter.MaxDistance, 50.0f);
    // A one-shot plays again on each start and is not cut by the stop.
    const TaSoundInstanceHandle first = oneShot->GetSoundHandle();
    // The instance remembers only its latest handle and this start replaces it, which is why the
    // first one was copied beforehand.
    oneShot->Start(1.0f);
    EXPECT_EQ(Sounds()->GetActiveCount(), 2);
    oneShot->Stop();
    EXPECT_TRUE(Sounds()->IsPlaying(first));
    EXPECT_TRUE(Sounds()->IsPlaying(oneShot->GetSoundHandle()));

    // A loop is not started twice, and the stop ends it.
    loop->Start(1.0f);
    const TaSoundInstanceHandle looping = loop->GetSoundHandle();
    ASSERT_TRUE(Sounds()->IsPlaying(looping));
    EXPECT_TRUE(Sounds()->IsLooping(looping));
    loop->Start(1.0f);
    // The same slot and a count of 3, two one-shots plus one loop, show that the second start left
    // the running loop alone instead of restarting it.
    EXPECT_EQ(loop->GetSoundHandle().Index, looping.Index);
    EXPECT_EQ(Sounds()->GetActiveCount(), 3);
    loop->Stop();
    EXPECT_FALSE(Sounds()->IsPlaying(looping));
    EXPECT_EQ(Sounds()->GetActiveCount(), 2);
    // Started again after the stop, then released while running: stopped.
    loop->Start(1.0f);
    EXPECT_TRUE(Sounds()->IsPlaying(loop->GetSoundHandle()));
    // Copied before the release, so that the check below asks about the sound that was playing and
    // not about whatever the instance holds afterwards.
    const TaSoundInstanceHandle again = loop->GetSoundHandle();
    loop->Release();
    EXPECT_FALSE(Sounds()->IsPlaying(again));
}

TEST(MetaStartEffectInstance, EffectsLastTheDurationOverTheMultiplierAndStopByHandle)
{
    // A fresh manager numbers its handles from the beginning, which the check for handle 2 below
    // depends on.
    CTaSpecialEffectManager::DeleteInstance();
    CTaSpecialEffectManager* effects = CTaSpecialEffectManager::GetInstance();
    CTaMetaAnimationKeyFrameStartEffect shakeKey(0.0f), blurKey(0.0f);
    // The effect type is left at its default, which is the camera shake. Only the blur key sets
    // one.
    shakeKey.SetDuration(2.0f);
    shakeKey.SetIntensity(0.7f);
    blurKey.SetDuration(2.0f);
    blurKey.SetIntensity(0.3f);
    blurKey.SetEffectType(CTaMetaAnimationKeyFrameStartEffect::EMetaAnimationKeyFrameStartEffect::radial_blur);
    // No object is passed: the effects act on the whole view, so the instances work without one.
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> shake(shakeKey.CreateKeyFrameInstance(nullptr, nullptr));
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> older(shakeKey.CreateKeyFrameInstance(nullptr, nullptr));
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> blur(blurKey.CreateKeyFrameInstance(nullptr, nullptr));

    older->Start(1.0f);
    shake->Start(2.0f); // overlapping shakes add up: 2 + 1 seconds; amplitude capped at 1
    EXPECT_EQ(static_cast<CTaMetaAnimationKeyFrameStartEffectInstance*>(shake.get())->GetEffectHandle(), 2);
    EXPECT_FLOAT_EQ(effects->GetCameraShake().GetRemainingTime(), 3.0f);
    // 0.7 + 0.7 would be 1.4, which is cut to 1.
    EXPECT_FLOAT_EQ(effects->GetCameraShake().GetHorizontalAmplitude(), 1.0f);
    older->Stop(); // not the latest handle: the shake runs on
    EXPECT_TRUE(effects->GetCameraShake().IsActive());
    // This instance holds the latest handle, so its stop ends the combined shake, including the
    // time added by the older one.
    shake->Stop();
    EXPECT_FALSE(effects->GetCameraShake().IsActive());

    blur->Start(0.5f);
    EXPECT_TRUE(effects->GetRadialBlur().IsActive());
    // 2 seconds over a multiplier of 0.5 are 4 seconds. The blur counts in milliseconds, unlike
    // the shake above, which counts in seconds.
    EXPECT_FLOAT_EQ(effects->GetRadialBlur().GetDuration(), 4000.0f);
    EXPECT_FLOAT_EQ(effects->GetRadialBlur().GetStrength(), 0.3f);
    // The key sets only the strength and the duration; the radius and the centre are the values
    // the instance starts a blur with.
    EXPECT_FLOAT_EQ(effects->GetRadialBlur().GetRadius(), 0.2f);
    EXPECT_EQ(effects->GetRadialBlur().GetCenter(), CTaVector2(0.5f, 0.5f)); // the middle of the screen
    blur->Release(); // released while running: stopped
    EXPECT_FALSE(effects->GetRadialBlur().IsActive());
    // The manager is shared by the process, so it is removed again to keep its effects and handle
    // numbers out of later tests.
    CTaSpecialEffectManager::DeleteInstance();
}

} // namespace ta_meta_animation_instance_test
