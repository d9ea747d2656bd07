// The particle-system key frame on a player: its instance is made with an
// automatic name in the object's layer when the meta animation is set, shown
// and started at the key frame's start, stopped at its end unless it is
// continuous (a continuous one keeps emitting past the end of a non-looping
// animation) and destroyed through its manager when the animation is cleared.
#include "animation/TaMetaAnimation.h"
#include "animation/TaMetaAnimationPlayer.h"
#include "animation/TaSkeletonAnimation.h"
#include "files/TaResourceManagerManager.h"
#include "objects/TaObjectsTestSupport.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ta_meta_animation_particle_test
{

using ta_objects_test::ObjectsTest;

class MetaParticleTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        CTaParticleSystemInstanceManager::DeleteInstance();
        CTaParticleSystemManager::DeleteInstance();
        CTaParticleSystemBucketPresetManager::DeleteInstance();
        CTaMetaAnimationManager::DeleteInstance();
        CTaMetaAnimationManager::GetInstance()->RegisterDefaultKeyFrameTypes();
        // A continuous emitter: 64 particles a second, each living 1 s.
        auto* preset = new CTaParticleSystemBucketPreset(CTaIdentifier("flame"), CTaResource::e_status_loaded);
        preset->m_iDurationMode = 2;
        preset->m_iEmissionRate = 64;
        preset->m_iLifeTime = 1000;
        preset->m_iReceiverType = 0;
        CTaParticleSystemBucketPresetManager::GetInstance()->AddParticleSystemBucketPreset(preset);
        for (const char* name : {"torch", "spark"})
        {
            CTaParticleSystem* system =
                CTaParticleSystemManager::GetInstance()->CreateParticleSystem(CTaIdentifier(name));
            system->AddBucketDef(CTaIdentifier("flame"), 0, 0, 0, 0, CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0),
                                 CTaVector3(1, 1, 1));
        }
        m_object = Spheres()->CreateDummySphere(Global(), CTaIdentifier("target"), DefaultLayer(), true,
                                                CTaVector3(1.0f, 2.0f, 3.0f), CTaEulerAngles(0, 0, 0),
                                                CTaVector3(1, 1, 1));
        // One bone, keys at 0 and 2: length 2.
        ASSERT_TRUE(m_skeleton.SetBoneAnimationCount(1));
        m_skeleton.GetBoneAnimation(0).AllocateKeys(2)[1].SetTime(2.0f);
        m_meta.SetSkeletonAnimation(&m_skeleton);
    }
    void TearDown() override
    {
        CTaParticleSystemInstanceManager::DeleteInstance();
        CTaParticleSystemManager::DeleteInstance();
        CTaParticleSystemBucketPresetManager::DeleteInstance();
        CTaMetaAnimationManager::DeleteInstance();
        ObjectsTest::TearDown();
    }

    static CTaParticleSystemInstance* InstanceNamed(const char* name)
    {
        return static_cast<CTaParticleSystemInstance*>(CTaParticleSystemInstanceManager::GetInstance()->FindObject(
            CTaResourceManagerManager::GetInstance()->GetTopResourcePoolId(), CTaIdentifier(name)));
    }

    CTaDummySphere* m_object = nullptr;
    CTaSkeletonAnimation m_skeleton{CTaIdentifier("walk")};
    CTaMetaAnimation m_meta{CTaIdentifier("hero.walk"), CTaResource::e_status_loaded};
};

// Two key frames from 0.1 s to 0.6 s, one continuous: at the end of the
// non-looping animation the other one stops and hides, the continuous one
// keeps emitting; clearing the animation destroys both instances.
TEST_F(MetaParticleTest, AContinuousSystemKeepsEmittingPastTheEnd)
{
    struct SCase
    {
        const char* system;
        const char* instance;
        bool continuous;
    };
    const SCase cases[] = {{"torch", "pstorch_001", true}, {"spark", "psspark_001", false}};
    for (const SCase& c : cases)
    {
        auto* key = static_cast<CTaMetaAnimationKeyFramePlayParticleSystem*>(
            m_meta.CreateKeyFrame(CTaMetaAnimationKeyFramePlayParticleSystem::GetStaticTypeIdentifier(), 0.1f));
        key->SetParticleSystemIdentifier(CTaIdentifier(c.system));
        key->SetDuration(0.5f);
        key->SetContinuous(c.continuous);
        key->SetPositionOffset(CTaVector3(0.0f, 0.0f, 10.0f));
    }
    auto player = std::make_unique<CTaMetaAnimationPlayer>();
    player->SetAnimation(&m_skeleton, false);
    player->Play(false);
    player->SetMetaAnimation(m_object, &m_meta, nullptr);
    for (const SCase& c : cases)
    {
        CTaParticleSystemInstance* instance = InstanceNamed(c.instance);
        ASSERT_NE(instance, nullptr) << c.system;
        EXPECT_EQ(instance->GetLayer(), DefaultLayer());
        EXPECT_FALSE(instance->IsStarted()) << "made, not started";
    }

    player->ProcessKeyFrames(0.0f, 0.3f, 2.0f, false);
    for (const SCase& c : cases)
    {
        CTaParticleSystemInstance* instance = InstanceNamed(c.instance);
        EXPECT_TRUE(instance->IsStarted()) << c.system;
        EXPECT_TRUE(instance->IsShow());
        EXPECT_EQ(instance->GetRelativePosition(), CTaVector3(1.0f, 2.0f, 13.0f)) << "at the object plus the offset";
        instance->Update(0.25f);
        EXPECT_GT(instance->GetBucket(0)->GetParticles().GetCount(), 0);
    }
    // Past the end of the non-looping animation.
    player->ProcessKeyFrames(0.3f, 2.5f, 2.0f, false);
    for (const SCase& c : cases)
    {
        CTaParticleSystemInstance* instance = InstanceNamed(c.instance);
        EXPECT_EQ(instance->IsStarted(), c.continuous) << c.system;
        EXPECT_EQ(instance->IsShow(), c.continuous) << c.system;
        const int before = instance->GetBucket(0)->GetParticles().GetCount();
        instance->Update(0.25f);
        EXPECT_EQ(instance->GetBucket(0)->GetParticles().GetCount() > before, c.continuous)
            << c.system << ": still emitting";
    }
    // Started again while it plays: a continuous one is left alone.
    player->ProcessKeyFrames(0.0f, 0.2f, 2.0f, false);
    EXPECT_TRUE(InstanceNamed("pstorch_001")->IsStarted());

    player->ClearMetaAnimation();
    for (const SCase& c : cases)
        EXPECT_EQ(InstanceNamed(c.instance), nullptr) << c.system << " destroyed through its manager";
}

// Without a particle system, or on an object that is not a layer object,
// nothing is made and starting and stopping do nothing.
TEST_F(MetaParticleTest, NothingToPlayDoesNothing)
{
    CTaMetaAnimationKeyFramePlayParticleSystem withSystem(0.0f);
    withSystem.SetParticleSystemIdentifier(CTaIdentifier("torch"));
    CTaMetaAnimationKeyFramePlayParticleSystem without(0.0f);
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> noSystem(without.CreateKeyFrameInstance(m_object, nullptr));
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> noObject(withSystem.CreateKeyFrameInstance(nullptr, nullptr));
    for (CTaMetaAnimationKeyFrameInstance* instance : {noSystem.get(), noObject.get()})
    {
        instance->Start(1.0f);
        instance->Stop();
        instance->Release();
    }
    const CTaObjectPool* pool = CTaParticleSystemInstanceManager::GetInstance()->FindPool(
        CTaResourceManagerManager::GetInstance()->GetTopResourcePoolId());
    EXPECT_TRUE(pool == nullptr || pool->GetObjects().IsEmpty());
}

} // namespace ta_meta_animation_particle_test
