// The game API of paths, prefab instances, particle-system instances, 2D collision segments,
// shapes and character controllers.
#include "app/api/TaCollision.h"
#include "app/api/TaLayer.h"
#include "app/api/TaParticleSystem.h"
#include "app/api/TaPath.h"
#include "app/api/TaPrefab.h"
#include "objects/TaPath.h"
#include "physics/TaCollisionTestSupport.h"

#include <gtest/gtest.h>

namespace ta_game_api_collision_test
{

using namespace ta_physics_test;

// Fixture that adds a running path manager to the collision set-up, so that a test can call
// TaPath::Create and have the path released afterwards.
class GameApiCollision : public CollisionTest
{
protected:
    // The paths the tests make go with the test.
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so the path manager only runs while
        // the base set-up is in place.
        CollisionTest::SetUp();
        CTaPathManager::GetInstance()->Initialize();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the paths are released before the base fixture takes down its
        // own part.
        CTaPathManager::GetInstance()->Release();
        CollisionTest::TearDown();
    }
    // Create and Find must be given the same pool; the lookups by name below rely on it.
    const CTaIdentifier m_pool{"level_a"};
};

TEST_F(GameApiCollision, SegmentEndsReadAsZeroWhenMissing)
{
    // The four coordinates all differ, so a getter that mixed up the ends or the axes would show:
    // x of the second end is 5, y of the first is 2, y of the second is 6.
    TaCollisionSegment* segment = TaCollisionSegment::Create(m_pool, CTaIdentifier("wall"), V(1, 2), V(5, 6), 0.5f);
    ASSERT_NE(segment, nullptr);
    EXPECT_TRUE(TaToEngine(segment)->IsDestroyableFromSdk());
    EXPECT_EQ(TaCollisionSegment::Find(m_pool, CTaIdentifier("wall")), segment);
    CTaCollisionSegment* engine = TaToEngine(segment);
    // The cast brings the engine's point to CTaObject*, the type in which the API hands points
    // out, so that the two pointers can be compared.
    EXPECT_EQ(TaToEngine(TaCollisionSegment::GetPoint1(segment)), static_cast<CTaObject*>(engine->GetPoint1()));
    EXPECT_EQ(TaToEngine(TaCollisionSegment::GetPoint2(segment)), static_cast<CTaObject*>(engine->GetPoint2()));
    EXPECT_EQ(TaCollisionSegment::GetP2(segment).x, 5.0f);
    EXPECT_EQ(TaCollisionSegment::GetWorldP1(segment).y, 2.0f);
    EXPECT_EQ(TaCollisionSegment::GetWorldP2(segment).y, 6.0f);
    TaCollisionSegment::SetActive(segment, false);
    EXPECT_FALSE(TaCollisionSegment::IsActive(segment));
    TaCollisionSegment::SetActive(segment, true);
    EXPECT_TRUE(TaCollisionSegment::IsActive(segment));
    // One point left: the second end is null and reads (0, 0) both ways.
    engine->SetPoint2(nullptr);
    // Stops the test if the engine still has its second point, because the zero reads below would
    // then prove nothing.
    ASSERT_EQ(engine->GetPoint2(), nullptr);
    EXPECT_EQ(TaCollisionSegment::GetPoint2(segment), nullptr);
    EXPECT_EQ(TaCollisionSegment::GetP2(segment).x, 0.0f);
    EXPECT_EQ(TaCollisionSegment::GetP2(segment).y, 0.0f);
    EXPECT_EQ(TaCollisionSegment::GetWorldP2(segment).x, 0.0f);
    EXPECT_EQ(TaCollisionSegment::GetWorldP2(segment).y, 0.0f);
    // The first end keeps its own x, so the zeros above come from the missing point and not from a
    // segment that was cleared as a whole.
    EXPECT_EQ(TaCollisionSegment::GetP1(segment).x, 1.0f);
}

TEST_F(GameApiCollision, ShapePointsByIndex)
{
    TaCollisionShape* shape = TaCollisionShape::Create(m_pool, CTaIdentifier("floor"));
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(TaToEngine(shape)->IsDestroyableFromSdk());
    EXPECT_EQ(TaCollisionShape::GetPointCount(shape), 0);
    TaToEngine(shape)->AddPoint(V(1, 2));
    TaToEngine(shape)->AddPoint(V(3, 4));
    // An assertion that ends the test, since index 1 is read next and needs both points.
    ASSERT_EQ(TaCollisionShape::GetPointCount(shape), 2);
    EXPECT_EQ(TaToEngine(TaCollisionShape::GetPointPointer(shape, 1)),
              static_cast<CTaObject*>(TaToEngine(shape)->GetPoint(1)));
    // Indices start at 0 and follow the order of adding: index 1 is (3, 4) with x 3, index 0 is
    // (1, 2) with y 2.
    EXPECT_EQ(TaCollisionShape::GetPoint(shape, 1).x, 3.0f);
    EXPECT_EQ(TaCollisionShape::GetWorldPoint(shape, 0).y, 2.0f);
}

TEST_F(GameApiCollision, PathsAndTheEmptyNamesOfParticleSystems)
{
    TaPath* path = TaPath::Create(m_pool, CTaIdentifier("road"));
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(TaToEngine(path)->IsDestroyableFromSdk());
    EXPECT_EQ(TaPath::Find(m_pool, CTaIdentifier("road")), path);
    // Compared with the engine's own answer instead of a fixed number, so the check doesn't depend
    // on what length a path without added points has.
    EXPECT_EQ(TaPath::GetLength(path), TaToEngine(path)->GetLength());
    // Null for an empty name or system, whatever the layer.
    TaLayer* layer = TaLayer::Find(Id()->layer_default);
    // Each of the two calls leaves just one identifier empty, so neither case can pass on account
    // of the other.
    EXPECT_EQ(TaParticleSystemInstance::Create(m_pool, layer, CTaIdentifier("fire"), CTaIdentifier(""), At(0, 0, 0),
                                               NoTurn(), Unit()),
              nullptr);
    EXPECT_EQ(TaParticleSystemInstance::Create(m_pool, layer, CTaIdentifier(), CTaIdentifier("x"), At(0, 0, 0),
                                               NoTurn(), Unit()),
              nullptr);
    // The definition lookup looks at the system name only.
    EXPECT_EQ(TaParticleSystemResource::Find(m_pool, CTaIdentifier("no_system")), nullptr);
    EXPECT_EQ(TaParticleSystemResource::Find(CTaIdentifier("elsewhere"), CTaIdentifier("no_system")), nullptr);
}

TEST_F(GameApiCollision, APrefabMadeByTheGameIsFoundAtOnceWithItsObjectsInTheEngine)
{
    // The definition "gate" has to exist before Create below can name it. It holds a single camera
    // called "eye".
    ASSERT_NE(StartOneObjectPrefab("gate", NewNode("camera", {{"name", "eye"}, {"position_x", "2"}})), nullptr);
    // Counted after the definition is started and compared as a difference, so cameras already in
    // the pool don't disturb the result.
    const int camerasBefore = CountIn(Cameras(), m_pool);
    // "door" names the new instance, by which Find gets it back, while "gate" names the definition
    // it is made from.
    TaPrefab* prefab = TaPrefab::Create(m_pool, CTaIdentifier("door"), CTaIdentifier("gate"), Id()->layer_default,
                                        At(1, 0, 0), NoTurn(), Unit());
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(TaToEngine(prefab)->IsDestroyableFromSdk());
    EXPECT_EQ(TaPrefab::Find(m_pool, CTaIdentifier("door")), prefab);
    TaObject* eye = TaPrefab::FindObjectInPrefab(prefab, CTaIdentifier("eye"));
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(TaPrefab::FindObjectInPrefab(prefab, CTaIdentifier("nobody")), nullptr);
    // The camera joined its manager's pool before Create returned.
    EXPECT_EQ(CountIn(Cameras(), m_pool), camerasBefore + 1);
    // Runs before TearDown, while the fixture is still up. A failed ASSERT above returns from the
    // test and skips this call.
    StopPrefabs(m_pool);
}

} // namespace ta_game_api_collision_test
