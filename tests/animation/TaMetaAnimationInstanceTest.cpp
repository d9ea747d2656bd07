// Key-frame instances on objects: the light of an emit-light key frame, the
// entity of an attach-mesh key frame (without a mesh and with a real one on
// a 3D entity), and the sound's chance and factors.
#include "animation/TaMetaAnimation.h"
#include "animation/TaMetaAnimationPlayer.h"
#include "objects/TaEntity3.h"
#include "objects/TaMeshTestSupport.h"
#include "objects/TaObjectsTestSupport.h"
#include "scene/TaAttachManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace ta_meta_animation_instance_test
{

using ta_objects_test::ObjectsTest;

class MetaInstanceTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        m_object = Spheres()->CreateDummySphere(Global(), CTaIdentifier("target"), DefaultLayer(), true,
                                                CTaVector3(1.0f, 2.0f, 3.0f), CTaEulerAngles(0, 0, 0),
                                                CTaVector3(1, 1, 1));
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
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> base(key.CreateKeyFrameInstance(m_object, nullptr));
    auto* instance = static_cast<CTaMetaAnimationKeyFrameEmitLightInstance*>(base.get());
    CTaLightManager* lights = CTaLightManager::GetInstance();
    const int used = lights->GetUsedDynamicLightCount();
    instance->Stop(); // nothing held: nothing to do
    instance->Start(4.0f);
    CTaDynamicLight* light = instance->GetLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(lights->GetUsedDynamicLightCount(), used + 1);
    instance->Start(4.0f); // one light at a time
    EXPECT_EQ(lights->GetUsedDynamicLightCount(), used + 1);
    EXPECT_FLOAT_EQ(light->GetAttenuationNear(), 0.1f);
    EXPECT_FLOAT_EQ(light->GetAttenuationFar(), 1.05f);
    EXPECT_EQ(light->GetMultiplier(), 2.0f);
    // Not an entity: placed at the object's position plus the offset.
    EXPECT_EQ(light->GetRelativePosition().x, 1.0f);
    EXPECT_EQ(light->GetRelativePosition().z, 13.0f);
    instance->Release();
    EXPECT_EQ(instance->GetLight(), nullptr);
    EXPECT_EQ(lights->GetUsedDynamicLightCount(), used);
}

TEST_F(MetaInstanceTest, AttachMeshWithoutMeshOrLayerObjectDoesNothing)
{
    CTaMetaAnimationKeyFrameAttachMesh key(0.0f);
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> onSphere(key.CreateKeyFrameInstance(m_object, nullptr));
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> onNothing(key.CreateKeyFrameInstance(nullptr, nullptr));
    for (CTaMetaAnimationKeyFrameInstance* instance : {onSphere.get(), onNothing.get()})
    {
        instance->Start(1.0f);
        instance->Stop();
        EXPECT_EQ(static_cast<CTaMetaAnimationKeyFrameAttachMeshInstance*>(instance)->GetAttachedEntity(), nullptr);
    }
    EXPECT_EQ(onSphere->GetLayerObject(), m_object);
    EXPECT_EQ(onSphere->GetMovable(), m_object);
    EXPECT_EQ(onSphere->GetEntity(), nullptr);
    EXPECT_EQ(onNothing->GetMovable(), nullptr);
}

// 3D entities over meshes registered on the recording back-end.
class MetaMeshInstanceTest : public ta_mesh_test::MeshFiles
{
protected:
    void SetUp() override
    {
        MeshFiles::SetUp();
        if (HasFatalFailure())
            return;
        ta_objects_test::StartObjectManagers();
        StartRecordingEffect();
    }
    void TearDown() override
    {
        ta_objects_test::StopObjectManagers();
        CTaLayerManager::GetInstance()->Release();
        CTaShaderManager::DeleteInstance();
        MeshFiles::TearDown();
    }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaLayer* DefaultLayer() { return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default); }
    static int EntityCount()
    {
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

    const int before = EntityCount();
    std::unique_ptr<CTaMetaAnimationKeyFrameInstance> base(key.CreateKeyFrameInstance(hero, nullptr));
    auto* instance = static_cast<CTaMetaAnimationKeyFrameAttachMeshInstance*>(base.get());
    EXPECT_EQ(instance->GetEntity(), hero);
    CTaEntity3* sword = instance->GetAttachedEntity();
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(EntityCount(), before + 1);
    EXPECT_EQ(sword->GetMesh(), swordMesh);
    EXPECT_EQ(sword->GetLayer(), hero->GetLayer());
    EXPECT_FALSE(sword->IsShow()); // created hidden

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
    EXPECT_EQ(Sound::GetRandom().GetNextInt(), 0);
    EXPECT_EQ(Sound::GetRandom().GetNextInt(), 21468);
    EXPECT_EQ(Sound::GetRandom().GetNextInt(), 9988);
    Sound::GetRandom().Reseed(0);
    // A chance of 1 plays once in a hundred, 100 always.
    int ones = 0, hundreds = 0;
    for (int r = 0; r < 100; ++r)
    {
        ones += Sound::PassesPlayChance(r, 1) ? 1 : 0;
        hundreds += Sound::PassesPlayChance(r + 32600, 100) ? 1 : 0;
    }
    EXPECT_EQ(ones, 1);
    EXPECT_EQ(hundreds, 100);
    EXPECT_TRUE(Sound::PassesPlayChance(99, 100));
    EXPECT_FALSE(Sound::PassesPlayChance(99, 99));
    // 100 ± 20 stays within [0.8, 1.2] and reaches both ends.
    EXPECT_FLOAT_EQ(Sound::ComputeFactor(100, 20, 0), 0.8f);
    EXPECT_FLOAT_EQ(Sound::ComputeFactor(100, 20, 32767), 1.2f);
    CTaRandomValue random(0);
    for (int i = 0; i < 1000; ++i)
    {
        const float f = Sound::ComputeFactor(100, 20, random.GetNextInt());
        EXPECT_GE(f, 0.8f - 1e-6f);
        EXPECT_LE(f, 1.2f + 1e-6f);
    }
}

} // namespace ta_meta_animation_instance_test
