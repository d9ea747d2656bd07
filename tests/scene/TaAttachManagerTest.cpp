// The attach manager: entities, particle-system instances, lights and ribbon
// trails pinned to 3D entities (to a bone or the entity itself), chains and
// rings of entities, the matrix offset × bone × world, and the kinds leaving
// the lists when they are released.
#include "animation/TaAnimationPlayer.h"
#include "animation/TaSkeletonAnimation.h"
#include "objects/TaObjectsTestSupport.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaSpecialEffectRibbonTrail.h"
#include "scene/TaAttachManager.h"

#include <functional>

using namespace ta_objects_test;

namespace
{
// An instance whose flags the test sets.
class CTestInstance : public CTaParticleSystemInstance
{
public:
    explicit CTestInstance(const char* name) : CTaParticleSystemInstance(TAID::GetSingleton()->global, CTaIdentifier(name)) {}
    // The instance counts as a point: its box is centred on its own relative position and has no
    // extent.
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override
    {
        center = GetRelativePosition2();
        extentX = extentY = 0.0f;
    }
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->particle_system_instance; }
    const CTaIdentifier& GetManagerIdentifier() const override
    {
        return TAID::GetSingleton()->particle_system_instance_manager;
    }
    // Copying gives no object, and the two engine hooks below do nothing: instances here are
    // locals of the test that makes them, not objects held by a manager.
    CTaObject* Copy(const CTaIdentifier&) const override { return nullptr; }
    CTaObject* Duplicate() const override { return nullptr; }
    void RemoveObjectFromEngine(bool) override {}
    void AddObjectIntoEngine() override {}
    using CTaParticleSystemInstance::SetActive;
    using CTaParticleSystemInstance::SetStarted;
};

// The fixture works on the one shared attach manager, so a record left by one test would be seen
// by the next. The helpers create objects through their managers, and the tests compare world
// positions and the contents of the attachment lists.
class TaAttachManagerTest : public ObjectsTest
{
protected:
    void TearDown() override
    {
        // The base tear-down has to run before the checks. A test may end with objects still
        // pinned, as the ring test does with three records, and those records go only when the
        // entities do.
        ObjectsTest::TearDown();
        // Every entity and light went with its manager, and the test's own
        // instances and trails detached themselves: nothing is left behind.
        EXPECT_EQ(Attach()->GetEntityAttachments().GetCount(), 0);
        EXPECT_EQ(Attach()->GetLightAttachments().GetCount(), 0);
        EXPECT_EQ(Attach()->GetParticleSystemAttachments().GetCount(), 0);
        EXPECT_EQ(Attach()->GetRibbonTrailAttachments().GetCount(), 0);
    }

    static CTaAttachManager* Attach() { return CTaAttachManager::GetInstance(); }

    CTaEntity3* Entity(const char* name, const CTaVector3& position, const CTaVector3& scale = Unit())
    {
        // The entity gets no mesh, since the tests look only at transforms and bones. The manager
        // keeps the entity, so the returned pointer must not be used after the manager is cleared
        // or the entity destroyed.
        return CTaEntity3Manager::GetInstance()->CreateEntity3(Global(), CTaIdentifier(name), DefaultLayer(), true,
                                                               position, NoTurn(), scale,
                                                               static_cast<CTaMesh*>(nullptr));
    }
    CTaLight* Light(const char* name)
    {
        // Each light starts at the origin, so a position elsewhere comes from an attachment or
        // from an explicit move in the test.
        return CTaLightManager::GetInstance()->CreateLight(Global(), CTaIdentifier(name), DefaultLayer(), true,
                                                           At(0, 0, 0), White(), 1.0f, 1.0f, 100.0f);
    }
    // Three bones; bone 0 posed at (0, 0, 2), unturned.
    void Pose(CTaEntity3* entity)
    {
        m_skeleton.SetBoneAnimationCount(3);
        for (int b = 0; b < 3; ++b)
        {
            CTaPRSAnimationKey* key = m_skeleton.GetBoneAnimation(b).AllocateKeys(1);
            key[0].SetTime(0);
            // Only bone 0 is moved, so z tells whether its pose was used: a target at z = 0 gives
            // 2 through bone 0 and 0 without it.
            key[0].SetPosition(0, 0, b == 0 ? 2.0f : 0.0f);
        }
        CTaAnimationPlayer* player = entity->GetAnimationPlayer();
        // The ASSERT checks leave only this helper when they fail; the calling test goes on.
        ASSERT_TRUE(player->SetSkeletonAnimation(&m_skeleton, true));
        player->Update(0.0f);
        ASSERT_EQ(player->GetBoneCount(), 3);
    }
    // Compares the world position axis by axis, with a small tolerance for float rounding in the
    // matrix products.
    static void ExpectAt(const CTaMovable* object, const CTaVector3& want)
    {
        const CTaVector3 at = object->GetWorldPosition();
        EXPECT_NEAR(at.x, want.x, 1e-4f);
        EXPECT_NEAR(at.y, want.y, 1e-4f);
        EXPECT_NEAR(at.z, want.z, 1e-4f);
    }
    // Gives the names in list order. The order matters because Update has to place an entity
    // before the entities pinned to it.
    static std::vector<std::string> EntityOrder()
    {
        std::vector<std::string> names;
        const CTaArray<CTaAttachManager::SEntityAttachment>& list = Attach()->GetEntityAttachments();
        for (int i = 0; i < list.GetCount(); ++i)
            names.push_back(NameOf(list[i].Entity));
        return names;
    }

    // Players are handed the address of this skeleton, so it belongs to the fixture and outlives
    // the entities, which go in TearDown.
    CTaSkeletonAnimation m_skeleton{CTaIdentifier("pose")};
};

// Runs a table of small scenes within one test. The lambdas use the fixture's helpers, and the
// loop at the end empties the managers between them, so a case must not rely on objects of an
// earlier one.
TEST_F(TaAttachManagerTest, CasesOfThePart)
{
    struct SCase
    {
        // Put into the trace, so that a failed check names its case.
        const char* what;
        std::function<void()> run;
    };
    const SCase cases[] = {
        {"bone 5 of 3 counts as -1",
         [&] {
             CTaEntity3* target = Entity("t", At(10, 0, 0));
             Pose(target);
             CTaLight* byBone = Light("by_bone");
             CTaLight* itself = Light("itself");
             // Bone 5 lies outside 0 to 2, so the point falls back to the entity itself: x is 10 +
             // 1 = 11 and z stays 0. Had bone 0 been taken, z would be 2.
             Attach()->AttachToEntityBone(byBone, CTaAttachPoint(target, 5, At(1, 0, 0)));
             Attach()->AttachToEntityBone(itself, CTaAttachPoint(target, At(1, 0, 0)));
             ExpectAt(byBone, At(11, 0, 0));
             ExpectAt(itself, At(11, 0, 0));
         }},
        {"C on B, then B on A: B before C, one Update places both",
         [&] {
             CTaEntity3* a = Entity("a", At(100, 0, 0));
             CTaEntity3* b = Entity("b", At(0, 0, 0));
             CTaEntity3* c = Entity("c", At(0, 0, 0));
             Attach()->AttachToEntityBone(c, CTaAttachPoint(b, At(0, 1, 0)));
             Attach()->AttachToEntityBone(b, CTaAttachPoint(a, At(1, 0, 0)));
             // Plain appending would give c, b. Since c hangs on b, the record of b is put in
             // front of it.
             EXPECT_EQ(EntityOrder(), (std::vector<std::string>{"b", "c"}));
             // Attaching places the entity at once, without an Update: 100 + 1 = 101.
             ExpectAt(b, At(101, 0, 0));
             a->GetTransform().UnlockWorldTM();
             a->SetRelativePosition(At(200, 0, 0), true);
             // In a single pass b moves to 200 + 1 = 201, and c then reads the new matrix of b and
             // lands on (201, 1, 0). In the reverse order c would be computed from the old b and
             // end at (101, 1, 0), one Update behind.
             Attach()->Update(0.016f);
             ExpectAt(b, At(201, 0, 0));
             ExpectAt(c, At(201, 1, 0));
             EXPECT_TRUE(c->GetTransform().IsWorldTMLocked());
         }},
        {"re-attaching leaves one record",
         [&] {
             CTaEntity3* a = Entity("a", At(0, 0, 0));
             CTaEntity3* b = Entity("b", At(5, 0, 0));
             CTaEntity3* c = Entity("c", At(0, 0, 0));
             Attach()->AttachToEntityBone(c, CTaAttachPoint(a));
             // The second attach replaces the first record instead of adding one. With two
             // records, a and b would both place c in every Update.
             Attach()->AttachToEntityBone(c, CTaAttachPoint(b));
             EXPECT_EQ(EntityOrder(), (std::vector<std::string>{"c"}));
             EXPECT_EQ(Attach()->GetEntityAttachments()[0].Point.GetEntity(), b);
             ExpectAt(c, At(5, 0, 0));
             CTaLight* light = Light("l");
             Attach()->AttachToEntityBone(light, CTaAttachPoint(a));
             Attach()->AttachToEntityBone(light, CTaAttachPoint(b));
             EXPECT_EQ(Attach()->GetLightAttachments().GetCount(), 1);
         }},
        {"a stopped, inactive instance stays listed and unmoved",
         [&] {
             CTaEntity3* target = Entity("t", At(3, 0, 0));
             CTestInstance instance("fire");
             // The attach itself places the instance, although it is neither started nor active;
             // only the later Updates pass it over.
             Attach()->AttachToEntityBone(&instance, CTaAttachPoint(target), false);
             EXPECT_EQ(instance.GetLayer(), DefaultLayer()) << "the target's layer";
             ExpectAt(&instance, At(3, 0, 0));
             target->SetRelativePosition(At(8, 0, 0), true);
             Attach()->Update(0.016f);
             EXPECT_EQ(Attach()->GetParticleSystemAttachments().GetCount(), 1);
             // The target is now at x = 8, but the stopped instance keeps its old place while its
             // record stays in the list.
             ExpectAt(&instance, At(3, 0, 0));
             // Starting it is enough to be moved again. No new attach is needed, because the
             // record was never dropped.
             instance.SetStarted(true);
             Attach()->Update(0.016f);
             ExpectAt(&instance, At(8, 0, 0));
             // The instance is a local, so its record has to be gone before the lambda returns;
             // Release sees to that.
             instance.Release();
             EXPECT_EQ(Attach()->GetParticleSystemAttachments().GetCount(), 0) << "released: detached";
         }},
        {"a light with offset (0, 1, 0)",
         [&] {
             CTaEntity3* target = Entity("t", At(3, 4, 5));
             CTaLight* light = Light("l");
             light->SetActive(false);
             // The light is switched off and moved away first, so the place and the active flag
             // checked below can only come from the attach.
             light->SetRelativePosition(At(50, 50, 50), true);
             Attach()->AttachToEntityBone(light, CTaAttachPoint(target, At(0, 1, 0)));
             // The offset is added to the target's place: (3, 4, 5) + (0, 1, 0) = (3, 5, 5).
             ExpectAt(light, At(3, 5, 5));
             EXPECT_TRUE(light->IsActive());
             // Update switches the light on again as well as moving it, so switching off a light
             // pinned like this does not last beyond the next Update.
             light->SetActive(false);
             target->SetRelativePosition(At(-1, 0, 0), true);
             Attach()->Update(0.016f);
             ExpectAt(light, At(-1, 1, 0));
             EXPECT_TRUE(light->IsActive());
         }},
        {"RemoveAttachPoint keeps locks and placement",
         [&] {
             CTaEntity3* a = Entity("a", At(7, 0, 0));
             CTaEntity3* b = Entity("b", At(0, 0, 0));
             CTaLight* light = Light("l");
             Attach()->AttachToEntityBone(b, CTaAttachPoint(a));
             Attach()->AttachToEntityBone(light, CTaAttachPoint(a));
             EXPECT_TRUE(Attach()->IsEntityUsedAsAttachPoint(a));
             // Being pinned does not make b an attach point; only entities that others hang on
             // count.
             EXPECT_FALSE(Attach()->IsEntityUsedAsAttachPoint(b));
             // Drops every record that aims at a, for entities and lights alike, but leaves the
             // pinned objects as they are: b keeps its locked world matrix and stays at (7, 0, 0).
             // DetachFromEntityBone, used below, does release the lock.
             Attach()->RemoveAttachPoint(a);
             EXPECT_FALSE(Attach()->IsEntityUsedAsAttachPoint(a));
             EXPECT_EQ(Attach()->GetEntityAttachments().GetCount(), 0);
             EXPECT_EQ(Attach()->GetLightAttachments().GetCount(), 0);
             EXPECT_TRUE(b->GetTransform().IsWorldTMLocked());
             ExpectAt(b, At(7, 0, 0));
             // Detaching unlocks.
             Attach()->AttachToEntityBone(b, CTaAttachPoint(a));
             Attach()->DetachFromEntityBone(b);
             EXPECT_FALSE(b->GetTransform().IsWorldTMLocked());
         }},
        {"detaching nothing changes nothing",
         [&] {
             CTaEntity3* a = Entity("a", At(0, 0, 0));
             CTaEntity3* b = Entity("b", At(0, 0, 0));
             CTaEntity3* loose = Entity("loose", At(0, 0, 0));
             // One real record is kept in the list, to show that detaching other objects does not
             // take it away.
             Attach()->AttachToEntityBone(b, CTaAttachPoint(a));
             // The test sets this lock itself. A detach that unlocked without first finding a
             // record would undo a lock that belongs to someone else.
             loose->GetTransform().LockWorldTM();
             Attach()->DetachFromEntityBone(loose);
             EXPECT_TRUE(loose->GetTransform().IsWorldTMLocked()) << "not attached: the lock stays";
             CTaLight* light = Light("l");
             CTestInstance instance("i");
             CTaSpecialEffectRibbonTrail trail;
             Attach()->DetachFromEntityBone(light);
             Attach()->DetachFromEntityBone(&instance);
             Attach()->DetachFromEntityBone(&trail);
             EXPECT_EQ(EntityOrder(), (std::vector<std::string>{"b"}));
             // Null objects or points without an entity attach nothing.
             Attach()->AttachToEntityBone(light, CTaAttachPoint());
             // The cast picks the overload: a bare nullptr would fit both the entity and the light
             // version.
             Attach()->AttachToEntityBone(static_cast<CTaEntity3*>(nullptr), CTaAttachPoint(a));
             // The valid entity in the third argument does not help; without an entity in the
             // attach point the trail is not listed.
             Attach()->AttachToEntityBone(&trail, CTaAttachPoint(), a, 1.0f);
             EXPECT_EQ(Attach()->GetLightAttachments().GetCount(), 0);
             EXPECT_EQ(Attach()->GetRibbonTrailAttachments().GetCount(), 0);
             EXPECT_EQ(Attach()->GetEntityAttachments().GetCount(), 1);
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.run();
        // Each case starts from empty pools and lists.
        CTaLayerManager::GetInstance()->Clear(Global());
        // The cases reuse names such as a, b and t and expect lists that hold only their own
        // records.
        for (CTaPooledObjectManager* manager : AllKindManagers())
            manager->Clear(Global());
        // Nothing here calls the attach manager to detach. The lists are empty because the
        // entities and lights took their records with them when their managers were cleared.
        EXPECT_EQ(Attach()->GetEntityAttachments().GetCount(), 0);
        EXPECT_EQ(Attach()->GetLightAttachments().GetCount(), 0);
    }
}

// In a ring no order can put every target before the entity pinned to it. The test asks that
// inserting and updating still come to an end and that the order is predictable; it checks no
// positions, as a ring has no settled ones.
TEST_F(TaAttachManagerTest, RingsOfEntitiesEnd)
{
    CTaEntity3* a = Entity("a", At(1, 0, 0));
    CTaEntity3* b = Entity("b", At(2, 0, 0));
    Attach()->AttachToEntityBone(a, CTaAttachPoint(b, At(1, 0, 0)));
    Attach()->AttachToEntityBone(b, CTaAttachPoint(a, At(1, 0, 0)));
    // The first attach gives a. Then b goes in front of a, which hangs on it, although its own
    // target a now comes after it. The ring stays open at that one spot.
    EXPECT_EQ(EntityOrder(), (std::vector<std::string>{"b", "a"}));
    Attach()->Update(0.0f);

    CTaEntity3* c = Entity("c", At(3, 0, 0));
    // Both are detached first, so the ring of three starts from an empty list.
    Attach()->DetachFromEntityBone(a);
    Attach()->DetachFromEntityBone(b);
    Attach()->AttachToEntityBone(a, CTaAttachPoint(b));
    Attach()->AttachToEntityBone(b, CTaAttachPoint(c));
    Attach()->AttachToEntityBone(c, CTaAttachPoint(a));
    // Built step by step: a; then b before a; then c before b. Only c, which hangs on a, stands
    // ahead of its target.
    EXPECT_EQ(EntityOrder(), (std::vector<std::string>{"c", "b", "a"}));
    Attach()->Update(0.0f);
    // Moves a from b to c while the ring exists. Now a and c form a ring of two and b hangs on c,
    // still with one record for each entity.
    Attach()->AttachToEntityBone(a, CTaAttachPoint(c));
    EXPECT_EQ(Attach()->GetEntityAttachments().GetCount(), 3);
    Attach()->Update(0.0f);
}

TEST_F(TaAttachManagerTest, OffsetThenBoneThenWorld)
{
    // Bone 0 posed at (0, 0, 2), offset (1, 0, 0), target at (10, 0, 0).
    CTaEntity3* target = Entity("t", At(10, 0, 0));
    Pose(target);
    CTaLight* light = Light("l");
    Attach()->AttachToEntityBone(light, CTaAttachPoint(target, 0, At(1, 0, 0)));
    // Nothing is turned or scaled here, so the three translations add up: x = 1 + 0 + 10 = 11 and
    // z = 0 + 2 + 0 = 2.
    ExpectAt(light, At(11, 0, 2));
    CTaMatrix44 m;
    // The static function gives the same matrix without attaching anything. The exact comparison
    // works because small whole numbers have no rounding error in float.
    CTaAttachManager::ComputeEntityBoneMatrix(CTaAttachPoint(target, 0, At(1, 0, 0)), m);
    EXPECT_EQ(m.getTranslation(), At(11, 0, 2));

    // A pinned entity takes the whole matrix.
    CTaEntity3* sword = Entity("sword", At(0, 0, 0));
    Attach()->AttachToEntityBone(sword, CTaAttachPoint(target, 0, At(1, 0, 0)));
    ExpectAt(sword, At(11, 0, 2));
}

TEST_F(TaAttachManagerTest, ParticleOrientationTakesTheTransposedInverseOfAScaledTarget)
{
    struct SCase
    {
        float scale;
        // With a uniform scale s and no turn, the transposed inverse has 1 / s on its diagonal: 1
        // for scale 1 and 0.5 for scale 2.
        float rotationDiagonal; // of the instance's rotation matrix
    };
    for (const SCase& c : {SCase{1.0f, 1.0f}, SCase{2.0f, 0.5f}})
    {
        SCOPED_TRACE(c.scale);
        CTaEntity3* target = Entity("t", At(10, 0, 0), CTaVector3(c.scale, c.scale, c.scale));
        CTestInstance instance("fire");
        // An instance that is neither started nor active would be passed over by the Update below.
        instance.SetActive(true);
        Attach()->AttachToEntityBone(&instance, CTaAttachPoint(target, At(1, 0, 0)), true);
        Attach()->Update(0.0f);
        const CTaTransform& transform = instance.GetTransform();
        EXPECT_TRUE(transform.IsWorldTMLocked());
        const CTaMatrix44& r = transform.GetRotationMatrix();
        // Steps of 5 through the 16 elements give 0, 5 and 10, the diagonal of the upper 3 × 3
        // part.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(r.m[i * 5], c.rotationDiagonal, 1e-5f) << i;
        // Inverting and transposing the whole matrix would leave a translation in element 3, -11
        // for scale 1 and -6 for scale 2. The zeros show that the rotation matrix carries none.
        EXPECT_EQ(r.m[12], 0.0f);
        EXPECT_EQ(r.m[3], 0.0f);
        EXPECT_EQ(r.m[15], 1.0f);
        // The matrix itself: offset × world; position and scale from it.
        EXPECT_NEAR(transform.GetWorldTM().m[12], 10.0f + c.scale, 1e-5f);
        // The offset passes through the target's scale before the target's place is added: 10 + 1
        // × 2 = 12 for scale 2, and 11 for scale 1.
        EXPECT_NEAR(transform.GetPosition().x, 10.0f + c.scale, 1e-5f);
        EXPECT_NEAR(transform.GetScale().x, c.scale, 1e-5f);
        // Released first, so that no record of this local is left when its target is cleared and
        // the next round creates another entity named t.
        instance.Release();
        CTaEntity3Manager::GetInstance()->Clear(Global());
    }
}

TEST_F(TaAttachManagerTest, TrailEdgeThroughTheMatrixDividedByW)
{
    CTaEntity3* target = Entity("t", At(0, 0, 0));
    // A world matrix with w = 2 at every point of the target's space.
    CTaMatrix44 world(1);
    world.m[12] = 4.0f;
    world.m[15] = 2.0f;
    // The world matrix is set directly, because position, turn and scale alone cannot produce a w
    // of 2.
    target->SetWorldTM(world, true);
    CTaSpecialEffectRibbonTrail trail;
    trail.Start();
    Attach()->AttachToEntityBone(&trail, CTaAttachPoint(target), target, 6.0f);
    // Unlike entities and lights, a trail gets nothing from the attach itself; its edge points are
    // written by Update.
    EXPECT_EQ(trail.GetPointCount(), 0) << "nothing moves before the next Update";
    Attach()->Update(0.0f);
    ASSERT_EQ(trail.GetPointCount(), 1);
    // The first edge is the target's origin: (0, 0, 0) becomes (4, 0, 0) with w = 2, and the
    // division gives (2, 0, 0).
    EXPECT_EQ(trail.GetFirstEdgePoints()[0], At(2, 0, 0));
    // The second edge lies 6 along z: (0, 0, 6) becomes (4, 0, 6) with w = 2, hence (2, 0, 3).
    // Without the division it would be at (4, 0, 6).
    EXPECT_EQ(trail.GetSecondEdgePoints()[0], At(2, 0, 3));
    // Released while pinned: the record goes, the next Update writes nothing.
    trail.Release();
    EXPECT_EQ(Attach()->GetRibbonTrailAttachments().GetCount(), 0);
    Attach()->Update(0.0f);
    // Release also emptied the trail, and a record left behind would have added a point again.
    EXPECT_EQ(trail.GetPointCount(), 0);
}

TEST_F(TaAttachManagerTest, ReleasedObjectsLeaveTheLists)
{
    CTaEntity3* target = Entity("t", At(0, 0, 0));
    CTaEntity3* pinned = Entity("p", At(0, 0, 0));
    CTaEntity3* other = Entity("o", At(0, 0, 0));
    CTaLight* light = Light("l");
    // Pinned to a different target, this light shows that only the records concerned are removed.
    CTaLight* survivor = Light("s");
    Attach()->AttachToEntityBone(pinned, CTaAttachPoint(target));
    Attach()->AttachToEntityBone(light, CTaAttachPoint(target));
    Attach()->AttachToEntityBone(survivor, CTaAttachPoint(other));
    // A pinned light destroyed: its record goes with it.
    CTaManaged* doomed = light;
    CTaLightManager::GetInstance()->DestroyObject(doomed);
    EXPECT_EQ(Attach()->GetLightAttachments().GetCount(), 1);
    // A target destroyed: every record aiming at it goes, the pinned entity's too.
    CTaManaged* gone = target;
    CTaEntity3Manager::GetInstance()->DestroyObject(gone);
    EXPECT_EQ(Attach()->GetEntityAttachments().GetCount(), 0);
    // The survivor aims at the other entity, so the destroyed target does not affect it.
    EXPECT_EQ(Attach()->GetLightAttachments().GetCount(), 1);
    // Update walks the lists again; a stale record would make it read a destroyed entity.
    Attach()->Update(0.0f);
    // A pinned entity destroyed leaves too.
    Attach()->AttachToEntityBone(pinned, CTaAttachPoint(other));
    // The pinned entity outlived its target and could be attached anew, so only its record had
    // gone.
    CTaManaged* alsoGone = pinned;
    CTaEntity3Manager::GetInstance()->DestroyObject(alsoGone);
    EXPECT_EQ(Attach()->GetEntityAttachments().GetCount(), 0);
    Attach()->Update(0.0f);
}

} // namespace
