// What every structure of the game API shares: the reflected enum classes,
// the handles (for every kind, the handle seen as TaObject* is the object's
// CTaObject address) and the find, list, create and destroy patterns on the
// kinds that exist.
#include "app/api/TaAnimation.h"
#include "app/api/TaBillboard.h"
#include "app/api/TaCamera.h"
#include "app/api/TaCollision.h"
#include "app/api/TaDummy.h"
#include "app/api/TaEntity2.h"
#include "app/api/TaEntity3.h"
#include "app/api/TaLayer.h"
#include "app/api/TaLight.h"
#include "app/api/TaObject.h"
#include "app/api/TaParticleSystem.h"
#include "app/api/TaPath.h"
#include "app/api/TaPrefab.h"
#include "app/api/TaShape.h"
#include "app/api/TaTextZone.h"
#include "app/TaUser.h"
#include "app/api/TaUser.h"
#include "objects/TaObjectsTestSupport.h"
#include "particles/TaParticleSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace ta_game_api_test
{

using namespace ta_objects_test;

// Each class maps names to values and back. An unknown name gives -1 and a value outside the range
// gives a null name, so callers have to test for both.
TEST(GameApiEnums, NamesAndValuesOfTheFourClasses)
{
    struct SCase
    {
        const char* Class;
        // The functions belong to four unrelated classes. Wrapping them in std::function gives
        // them one type, so a single loop can check them all.
        std::function<int32_t(const char*)> Value;
        std::function<const char*(int32_t)> Name;
        // A name's position is its expected value: "custom" stands tenth in the EPivot list and so
        // must be 9. Inserting or reordering names here changes what is checked.
        std::vector<const char*> Names; // in value order from 0
    };
    const SCase cases[] = {
        {"EPivot", &TaEntity2::EPivot::GetAsValue, &TaEntity2::EPivot::DebugString,
         {"top_left", "top_center", "top_right", "center_left", "center_center", "center_right", "bottom_left",
          "bottom_center", "bottom_right", "custom"}},
        {"EBillboardType", &TaBillboard::EBillboardType::GetAsValue, &TaBillboard::EBillboardType::DebugString,
         {"texture", "text"}},
        {"EBillboardFacing", &TaBillboard::EBillboardFacing::GetAsValue,
         &TaBillboard::EBillboardFacing::DebugString,
         {"plane", "x_minus", "x_plus", "y_minus", "y_plus", "z_minus", "z_plus"}},
        {"EType", &TaShape::EType::GetAsValue, &TaShape::EType::DebugString, {"hermite", "bezier"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Class);
        // The range under test comes from the list itself, 10 values for EPivot and 2 for
        // EBillboardType.
        const int32_t count = static_cast<int32_t>(c.Names.size());
        for (int32_t value = 0; value < count; ++value)
        {
            EXPECT_EQ(c.Value(c.Names[static_cast<size_t>(value)]), value);
            ASSERT_NE(c.Name(value), nullptr);
            EXPECT_STREQ(c.Name(value), c.Names[static_cast<size_t>(value)]);
        }
        // The first value after the list must have no name. This also catches an enum value that
        // was added to the class but not to the list.
        EXPECT_EQ(c.Name(count), nullptr);
        EXPECT_EQ(c.Name(-1), nullptr);
        EXPECT_EQ(c.Value(""), -1);
        // Null is looked up like any unknown name and must not be dereferenced.
        EXPECT_EQ(c.Value(nullptr), -1);
    }
    EXPECT_EQ(TaEntity2::EPivot::GetAsValue("custom"), 9);
    // Names are compared with their case, so a capital letter is enough to miss.
    EXPECT_EQ(TaEntity2::EPivot::GetAsValue("Custom"), -1);
    EXPECT_EQ(TaEntity2::EPivot::DebugString(10), nullptr);
    // One table: the instance's is the class's, built once.
    const TaEntity2::EPivot pivot(7);
    const TaEntity2::EPivot copy(pivot);
    EXPECT_EQ(copy.m_value, 7);
    // The addresses are compared, not the contents: an instance must hand out the shared table and
    // not a copy of its own.
    EXPECT_EQ(&pivot.GetInstanceMaps(), &TaEntity2::EPivot::GetMaps());
    // Two calls in a row must return the same object, which would fail if the table were rebuilt
    // for each call.
    EXPECT_EQ(&TaEntity2::EPivot::GetMaps(), &TaEntity2::EPivot::GetMaps());
}

// A game derives from the API's handler while the engine calls through
// CTaMetaAnimationEventHandler. The override must be reached through that base pointer, without
// any adapter in between.
TEST(GameApiFunctors, TheAnimationEventHandlerIsThePlayersInterface)
{
    struct SHandler : TaAnimationEventHandler
    {
        std::vector<int32_t> Events;
        void EventBegin(int32_t id) override { Events.push_back(id); }
    };
    SHandler handler;
    // This implicit conversion compiles only while the API class derives from the engine's
    // interface.
    CTaMetaAnimationEventHandler* asPlayerSees = &handler;
    asPlayerSees->EventBegin(3);
    asPlayerSees->EventEnd(3); // the base does nothing
    // Only EventBegin is overridden, so a single entry shows that EventEnd went to the default
    // body and did not end up in the override.
    EXPECT_EQ(handler.Events, (std::vector<int32_t>{3}));
    // The handler can be created without deriving from it, since both events have default bodies.
    // Making either one pure virtual would break this line.
    TaAnimationEventHandler plain;
    plain.EventBegin(1);
    plain.EventEnd(1);
}

// Starts the managers that the object kinds under test live in, together with the "spark" particle
// definition and the "gate" prefab that two rows of the pattern test create from. A kind added to
// that test needs its manager started in SetUp and released in TearDown.
class GameApi : public ObjectsTest
{
protected:
    // The kinds beyond the objects fixture's own managers.
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so its managers are running for
        // the whole time that the ones added here exist.
        ObjectsTest::SetUp();
        CTaPathManager::GetInstance()->Initialize();
        CTaTextZoneManager::GetInstance()->Initialize();
        CTaCollisionSegmentManager::GetInstance()->Initialize();
        CTaCollisionShapeManager::GetInstance()->Initialize();
        CTaEntity2Manager::GetInstance()->Initialize();
        CTaParticleSystemInstanceManager::GetInstance()->Initialize();
        // A system definition for the instances, a prefab of one camera.
        CTaParticleSystemManager::GetInstance()->CreateParticleSystem(CTaIdentifier("spark"));
        // The prefab contains one camera called "eye". If it cannot be started, the assertion ends
        // SetUp, because the prefab row could not create anything from "gate".
        ASSERT_NE(StartOneObjectPrefab("gate", NewNode("camera", {{"name", "eye"}})), nullptr);
    }
    void TearDown() override
    {
        // The order is the reverse of SetUp: the prefab started last is stopped first, then the
        // particle definitions go before the instance manager, and the rest follow backwards.
        StopPrefabs(m_pool);
        CTaParticleSystemManager::GetInstance()->Release();
        CTaParticleSystemInstanceManager::GetInstance()->Release();
        CTaEntity2Manager::GetInstance()->Release();
        CTaCollisionShapeManager::GetInstance()->Release();
        CTaCollisionSegmentManager::GetInstance()->Release();
        CTaTextZoneManager::GetInstance()->Release();
        CTaPathManager::GetInstance()->Release();
        ObjectsTest::TearDown();
    }
    // The API's view of the layer that DefaultLayer() returns on the engine side. Create calls
    // take this handle and manager calls take the engine pointer; the last test checks that both
    // are the same layer.
    static TaLayer* Layer() { return TaLayer::Find(Id()->layer_default); }
    // Objects go into this pool. The other one stays empty of the tested kinds while the pattern
    // test loops, so a search or listing that ignored the pool would be noticed.
    const CTaIdentifier m_pool{"level_a"};
    const CTaIdentifier m_other{"level_b"};
};

// For every kind, the handle as TaObject* is the object's CTaObject address,
// and the pair converts back to the same object.
template <class TEngine, class THandle>
void ExpectHandleIsTheObject(TEngine* object, const char* kind)
{
    // The failure messages name the kind, since the same checks run for every type the template is
    // used with.
    SCOPED_TRACE(kind);
    // TaToHandle is chosen by the static type of the pointer, so a kind without an overload of its
    // own would give a more general handle, which would not fit THandle*.
    THandle* handle = TaToHandle(object);
    const TaObject* asObject = handle; // a derived handle passes as TaObject*
    // Both sides are reduced to raw addresses. A conversion to a base class may shift a pointer
    // when a class has several bases, so equal addresses are not a matter of course. They are
    // needed because a handle passed as TaObject* is turned back into a CTaObject* without knowing
    // its kind.
    EXPECT_EQ(static_cast<const void*>(asObject), static_cast<const void*>(static_cast<CTaObject*>(object)));
    EXPECT_EQ(TaToEngine(handle), object);
    // The same round trip on the base level: with the static type CTaObject* the general
    // conversion is used, and it too must return the pointer it was given.
    EXPECT_EQ(TaToEngine(TaToHandle(static_cast<CTaObject*>(object))), static_cast<CTaObject*>(object));
}

TEST_F(GameApi, EveryKindsHandleIsItsObjectAddress)
{
    const CTaIdentifier name("x");
    // The temporary unique_ptr lives until the end of the full expression, so the object exists
    // during the whole call and is deleted right after it. Storing the raw pointer for a later
    // line would leave it dangling.
    ExpectHandleIsTheObject<CTaEntity2, TaEntity2>(std::make_unique<CTaEntity2>(m_pool, name).get(), "entity2");
    ExpectHandleIsTheObject<CTaEntity3, TaEntity3>(std::make_unique<CTaEntity3>(m_pool, name).get(), "entity3");
    ExpectHandleIsTheObject<CTaBillboard, TaBillboard>(std::make_unique<CTaBillboard>(m_pool, name).get(),
                                                       "billboard");
    ExpectHandleIsTheObject<CTaLight, TaLight>(std::make_unique<CTaLight>(m_pool, name).get(), "light");
    ExpectHandleIsTheObject<CTaTextZone, TaTextZone>(std::make_unique<CTaTextZone>(m_pool, name).get(), "text zone");
    ExpectHandleIsTheObject<CTaDummyAABB2, TaDummyAABB2>(std::make_unique<CTaDummyAABB2>(m_pool, name).get(),
                                                         "dummy aabb2");
    ExpectHandleIsTheObject<CTaDummyAABB3, TaDummyAABB3>(std::make_unique<CTaDummyAABB3>(m_pool, name).get(),
                                                         "dummy aabb3");
    ExpectHandleIsTheObject<CTaDummyCircle, TaDummyCircle>(std::make_unique<CTaDummyCircle>(m_pool, name).get(),
                                                           "dummy circle");
    ExpectHandleIsTheObject<CTaDummySphere, TaDummySphere>(std::make_unique<CTaDummySphere>(m_pool, name).get(),
                                                           "dummy sphere");
    ExpectHandleIsTheObject<CTaPath, TaPath>(std::make_unique<CTaPath>(m_pool, name).get(), "path");
    ExpectHandleIsTheObject<CTaPrefab, TaPrefab>(std::make_unique<CTaPrefab>(m_pool, name, CTaIdentifier()).get(),
                                                 "prefab");
    ExpectHandleIsTheObject<CTaParticleSystemInstance, TaParticleSystemInstance>(
        std::make_unique<CTaParticleSystemInstance>(m_pool, name).get(), "particle-system instance");
    ExpectHandleIsTheObject<CTaCollisionSegment, TaCollisionSegment>(
        std::make_unique<CTaCollisionSegment>(m_pool, name).get(), "collision segment");
    ExpectHandleIsTheObject<CTaCollisionShape, TaCollisionShape>(
        std::make_unique<CTaCollisionShape>(m_pool, name).get(), "collision shape");
    ExpectHandleIsTheObject<CTaCamera, TaCamera>(std::make_unique<CTaCamera>(m_pool, name, false).get(), "camera");
    // The camera made by the API is deleted by this unique_ptr, not by a manager. The handle is
    // converted first, because the deletion has to go through the engine type CTaCamera.
    std::unique_ptr<CTaCamera> made(TaToEngine(TaCamera::Create(m_pool, name, true)));
    ExpectHandleIsTheObject<CTaCamera, TaCamera>(made.get(), "free camera made by the API");
    // The kinds that are no level objects convert as their own address.
    CTaLayer* layer = DefaultLayer();
    // A layer has no CTaObject part to compare with, so the handle is checked against the layer's
    // own address.
    EXPECT_EQ(static_cast<void*>(TaToHandle(layer)), static_cast<void*>(layer));
    EXPECT_EQ(TaToEngine(TaToHandle(layer)), layer);
    // A user on the stack is enough, since the conversion only reinterprets the address and takes
    // no ownership.
    CTaUser user;
    EXPECT_EQ(static_cast<void*>(TaToHandle(&user)), static_cast<void*>(&user));
    EXPECT_EQ(TaToEngine(TaToHandle(&user)), &user);
}

TEST_F(GameApi, CreateFindListAndDestroyFollowOnePattern)
{
    using FFind = std::function<TaObject*(const CTaIdentifier&, const CTaIdentifier&)>;
    using FCreate = std::function<TaObject*(const CTaIdentifier&, const CTaIdentifier&)>;
    using FCount = std::function<int(const CTaIdentifier&)>;
    using FDestroy = std::function<void(TaObject*)>;
    using FDuplicates = std::function<TaObject*(TaObject*)>;
    // A made-by-the-level object comes from the manager directly.
    using FLoad = std::function<TaObject*(const CTaIdentifier&, const CTaIdentifier&)>;
    // Count lists into an array already holding an element: every listing
    // empties it first, for a known pool and an unknown one alike.
    struct SKind
    {
        const char* Name;
        // Makes the object through the game API, which marks it as destroyable by the game.
        FCreate Create;
        // Makes the same kind through its manager, as a level does, which leaves it protected from
        // the game's Destroy.
        FLoad Load;
        FFind Find;
        // Returns the size of the listing after a null was put into the array. A listing that
        // appended instead of emptying first would give 3 for two objects, and 1 instead of 0 for
        // a pool without any.
        FCount Count;
        FDestroy Destroy;
        // Calls the kind's Duplicates, which is expected to return null and to leave the pool as
        // it was.
        FDuplicates Duplicates;
        // Tells whether the kind's own Destroy removes an object made by the API. It is false for
        // "dummy aabb2" alone, where the object stays in the pool after the call.
        bool Destroys;
    };
    // One row for each kind. The lambdas return the kind's own handle type, which converts to
    // TaObject*. Destroy and Duplicates cast back down without a check, so a row may only be given
    // objects that it made itself. Some lambdas capture by reference, which holds because the
    // table does not outlive the test.
    const SKind kinds[] = {
        {"dummy aabb2",
         [&](auto& p, auto& n) { return TaDummyAABB2::Create(p, n, Layer(), true, At(0, 0, 0), NoTurn(), Unit(), Box2()); },
         [&](auto& p, auto& n) { return TaToHandle(Boxes2()->CreateDummyAABB2(p, n, DefaultLayer(), true, At(0, 0, 0), NoTurn(), Unit(), Box2())); },
         [](auto& p, auto& n) { return TaDummyAABB2::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaDummyAABB2*> out; out.Add(nullptr); TaDummyAABB2::GetDummyAABB2Array(p, out); return out.GetCount(); },
         [](TaObject* o) { TaDummyAABB2::Destroy(static_cast<TaDummyAABB2*>(o)); },
         [](TaObject* o) { return TaDummyAABB2::Duplicates(static_cast<TaDummyAABB2*>(o)); }, false},
        {"dummy aabb3",
         [&](auto& p, auto& n) { return TaDummyAABB3::Create(p, n, Layer(), true, At(0, 0, 0), NoTurn(), Unit(), Box3()); },
         [&](auto& p, auto& n) { return TaToHandle(Boxes3()->CreateDummyAABB3(p, n, DefaultLayer(), true, At(0, 0, 0), NoTurn(), Unit(), Box3())); },
         [](auto& p, auto& n) { return TaDummyAABB3::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaDummyAABB3*> out; out.Add(nullptr); TaDummyAABB3::GetDummyAABB3Array(p, out); return out.GetCount(); },
         [](TaObject* o) { TaDummyAABB3::Destroy(static_cast<TaDummyAABB3*>(o)); },
         [](TaObject* o) { return TaDummyAABB3::Duplicates(static_cast<TaDummyAABB3*>(o)); }, true},
        {"dummy circle",
         [&](auto& p, auto& n) { return TaDummyCircle::Create(p, n, Layer(), true, At(0, 0, 0), NoTurn(), Unit()); },
         [&](auto& p, auto& n) { return TaToHandle(Circles()->CreateDummyCircle(p, n, DefaultLayer(), true, At(0, 0, 0), NoTurn(), Unit())); },
         [](auto& p, auto& n) { return TaDummyCircle::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaDummyCircle*> out; out.Add(nullptr); TaDummyCircle::GetDummyCircleArray(p, out); return out.GetCount(); },
         [](TaObject* o) { TaDummyCircle::Destroy(static_cast<TaDummyCircle*>(o)); },
         [](TaObject* o) { return TaDummyCircle::Duplicates(static_cast<TaDummyCircle*>(o)); }, true},
        {"dummy sphere",
         [&](auto& p, auto& n) { return TaDummySphere::Create(p, n, Layer(), true, At(0, 0, 0), NoTurn(), Unit()); },
         [&](auto& p, auto& n) { return TaToHandle(Spheres()->CreateDummySphere(p, n, DefaultLayer(), true, At(0, 0, 0), NoTurn(), Unit())); },
         [](auto& p, auto& n) { return TaDummySphere::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaDummySphere*> out; out.Add(nullptr); TaDummySphere::GetDummySphereArray(p, out); return out.GetCount(); },
         [](TaObject* o) { TaDummySphere::Destroy(static_cast<TaDummySphere*>(o)); },
         [](TaObject* o) { return TaDummySphere::Duplicates(static_cast<TaDummySphere*>(o)); }, true},
        {"entity3",
         [&](auto& p, auto& n) { return TaEntity3::CreateEntity3(p, n, Id()->layer_default, true, At(0, 0, 0), NoTurn(), Unit(), static_cast<TaMesh*>(nullptr)); },
         [&](auto& p, auto& n) { return TaToHandle(CTaEntity3Manager::GetInstance()->CreateEntity3(p, n, DefaultLayer(), true, At(0, 0, 0), NoTurn(), Unit(), static_cast<CTaMesh*>(nullptr))); },
         [](auto& p, auto& n) { return TaEntity3::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaEntity3*> out; out.Add(nullptr); TaEntity3::GetEntity3Array(p, out); return out.GetCount(); },
         [](TaObject* o) { TaEntity3::Destroy(static_cast<TaEntity3*>(o)); },
         [](TaObject* o) { return TaEntity3::Duplicates(static_cast<TaEntity3*>(o)); }, true},
        {"path",
         [](auto& p, auto& n) { return TaPath::Create(p, n); },
         [](auto& p, auto& n) { return TaToHandle(CTaPathManager::GetInstance()->CreatePath(p, n)); },
         [](auto& p, auto& n) { return TaPath::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaPath*> out; out.Add(nullptr); TaPath::GetPathArray(p, out); return out.GetCount(); },
         [](TaObject* o) { TaPath::Destroy(static_cast<TaPath*>(o)); },
         [](TaObject* o) { return TaPath::Duplicates(static_cast<TaPath*>(o)); }, true},
        {"text zone",
         [&](auto& p, auto& n) { return TaTextZone::Create(p, n, Layer(), Box2(), At(0, 0, 0), NoTurn(), Unit(), TaTextZone::EAlign(0), false, CTaIdentifier(), White(), true); },
         [&](auto& p, auto& n) { return TaToHandle(CTaTextZoneManager::GetInstance()->CreateTextZone(p, n, DefaultLayer(), Box2(), At(0, 0, 0), NoTurn(), Unit(), CTaTextZone::EAlign(0), false, nullptr, White())); },
         [](auto& p, auto& n) { return TaTextZone::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaTextZone*> out; out.Add(nullptr); TaTextZone::GetTextZoneArray(p, out); return out.GetCount(); },
         [](TaObject* o) { TaTextZone::Destroy(static_cast<TaTextZone*>(o)); },
         [](TaObject* o) { return TaTextZone::Duplicates(static_cast<TaTextZone*>(o)); }, true},
        {"collision segment",
         [](auto& p, auto& n) { return TaCollisionSegment::Create(p, n, CTaVector2(0, 0), CTaVector2(1, 0), 0.5f); },
         [](auto& p, auto& n) { return TaToHandle(CTaCollisionSegmentManager::GetInstance()->CreateCollisionSegment(p, n, CTaVector2(0, 0), CTaVector2(1, 0), 0.5f)); },
         [](auto& p, auto& n) { return TaCollisionSegment::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaCollisionSegment*> out; out.Add(nullptr); TaCollisionSegment::GetCollisionSegmentArray(p, out); return out.GetCount(); },
         [](TaObject* o) { TaCollisionSegment::Destroy(static_cast<TaCollisionSegment*>(o)); },
         [](TaObject* o) { return TaCollisionSegment::Duplicates(static_cast<TaCollisionSegment*>(o)); }, true},
        {"collision shape",
         [](auto& p, auto& n) { return TaCollisionShape::Create(p, n); },
         [](auto& p, auto& n) { return TaToHandle(CTaCollisionShapeManager::GetInstance()->CreateCollisionShape(p, n)); },
         [](auto& p, auto& n) { return TaCollisionShape::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaCollisionShape*> out; out.Add(nullptr); TaCollisionShape::GetCollisionShapeArray(p, out); return out.GetCount(); },
         [](TaObject* o) { TaCollisionShape::Destroy(static_cast<TaCollisionShape*>(o)); },
         [](TaObject* o) { return TaCollisionShape::Duplicates(static_cast<TaCollisionShape*>(o)); }, true},
        {"entity2",
         [&](auto& p, auto& n) { return TaEntity2::Create(p, n, Layer(), CTaIdentifier(), CTaIdentifier(), At(0, 0, 0), NoTurn(), Unit(), true); },
         [&](auto& p, auto& n) { return TaToHandle(CTaEntity2Manager::GetInstance()->CreateEntity2(p, n, DefaultLayer(), true, CTaEntity2::EPivot(4), At(0, 0, 0), NoTurn(), Unit(), CTaIdentifier(), CTaIdentifier(), EBlendFunction(), White())); },
         [](auto& p, auto& n) { return TaEntity2::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaEntity2*> out; out.Add(nullptr); TaEntity2::GetEntity2Array(p, out); return out.GetCount(); },
         [](TaObject* o) { TaEntity2::Destroy(static_cast<TaEntity2*>(o)); },
         [](TaObject* o) { return TaEntity2::Duplicates(static_cast<TaEntity2*>(o)); }, true},
        {"prefab",
         [&](auto& p, auto& n) { return TaPrefab::Create(p, n, CTaIdentifier("gate"), Layer(), At(0, 0, 0), NoTurn(), Unit()); },
         [&](auto& p, auto& n) {
             // A prefab needs a second step here: after CreatePrefab, AddObjectIntoEngine is
             // called before the handle is returned. The Load functions of the other rows consist
             // of the manager's create call alone.
             CTaPrefab* loaded = CTaPrefabManager::GetInstance()->CreatePrefab(p, n, CTaIdentifier("gate"), DefaultLayer(), At(0, 0, 0), NoTurn(), Unit());
             loaded->AddObjectIntoEngine();
             return TaToHandle(loaded);
         },
         [](auto& p, auto& n) { return TaPrefab::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaPrefab*> out; out.Add(nullptr); TaPrefab::GetPrefabArray(p, out); return out.GetCount(); },
         [](TaObject* o) { TaPrefab::Destroy(static_cast<TaPrefab*>(o)); },
         [](TaObject* o) { return TaPrefab::Duplicates(static_cast<TaPrefab*>(o)); }, true},
        {"particle-system instance",
         [&](auto& p, auto& n) { return TaParticleSystemInstance::Create(p, Layer(), CTaIdentifier("spark"), n, At(0, 0, 0), NoTurn(), Unit()); },
         [&](auto& p, auto& n) { return TaToHandle(CTaParticleSystemInstanceManager::GetInstance()->CreateParticleSystemInstance(p, DefaultLayer(), CTaIdentifier("spark"), n, At(0, 0, 0), NoTurn(), Unit())); },
         [](auto& p, auto& n) { return TaParticleSystemInstance::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaParticleSystemInstance*> out; out.Add(nullptr); TaParticleSystemInstance::GetParticleSystemInstanceArray(p, out); return out.GetCount(); },
         [](TaObject* o) { TaParticleSystemInstance::Destroy(static_cast<TaParticleSystemInstance*>(o)); },
         [](TaObject* o) { return TaParticleSystemInstance::Duplicates(static_cast<TaParticleSystemInstance*>(o)); }, true},
        {"light",
         [&](auto& p, auto& n) { return TaLight::Create(p, n, Layer(), true, At(1, 2, 3), White(), 2.0f, 1.0f, 5.0f); },
         [&](auto& p, auto& n) { return TaToHandle(CTaLightManager::GetInstance()->CreateLight(p, n, DefaultLayer(), true, At(0, 0, 0), White(), 1.0f, 1.0f, 2.0f)); },
         [](auto& p, auto& n) { return TaLight::Find(p, n); },
         [](const CTaIdentifier& p) { CTaArray<TaLight*> out; out.Add(nullptr); TaLight::GetLightArray(p, out); return out.GetCount(); },
         [](TaObject* o) { TaLight::Destroy(static_cast<TaLight*>(o)); },
         [](TaObject* o) { return TaLight::Duplicates(static_cast<TaLight*>(o)); }, true},
    };
    // The steps build on each other: the counts assume that the pool holds no object of the kind
    // at the start, then the loaded and the made one. Leftovers of earlier rows do no harm, since
    // each listing covers a single kind.
    for (const SKind& k : kinds)
    {
        SCOPED_TRACE(k.Name);
        // Names of the kind's own, so that FindObject meets no other kind's first.
        const std::string prefix = std::string(k.Name) + " ";
        // For the circle row this gives "dummy circle loaded". FindObject is not told the kind, so
        // the names passed to it have to differ between rows.
        const CTaIdentifier loadedName((prefix + "loaded").c_str());
        TaObject* loaded = k.Load(m_pool, loadedName);
        // The plain name "made" repeats in every row and is therefore only looked up with the
        // kind's own Find. A general search could return another row's object, such as the box
        // that its Destroy leaves behind.
        TaObject* made = k.Create(m_pool, CTaIdentifier("made"));
        // Both pointers are dereferenced just below, so a null has to end the test here.
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(made, nullptr);
        // This flag decides what the destroy calls further down may do: false for what the manager
        // made on behalf of a level, true for what the API made.
        EXPECT_FALSE(TaToEngine(loaded)->IsDestroyableFromSdk());
        EXPECT_TRUE(TaToEngine(made)->IsDestroyableFromSdk());
        // Find: the right pool only.
        EXPECT_EQ(k.Find(m_pool, CTaIdentifier("made")), made);
        // The pool is part of the key: the same name in another pool finds nothing, and the result
        // is null, not the object from the first pool.
        EXPECT_EQ(k.Find(m_other, CTaIdentifier("made")), nullptr);
        EXPECT_EQ(k.Find(m_pool, CTaIdentifier("nobody")), nullptr);
        // The general search has to return the very pointer that the kind's own functions use,
        // which relies on the handle and the object sharing one address.
        EXPECT_EQ(TaObject::FindObject(m_pool, loadedName), loaded);
        // The loaded and the made object make 2, and the null placed in the array beforehand must
        // be gone.
        EXPECT_EQ(k.Count(m_pool), 2);
        EXPECT_EQ(k.Count(m_other), 0);
        // Duplicates copies nothing.
        EXPECT_EQ(k.Duplicates(made), nullptr);
        // The count is checked as well as the null result, so a copy that was created but not
        // returned would still be found.
        EXPECT_EQ(k.Count(m_pool), 2);
        // Destroy leaves what the level loaded.
        k.Destroy(loaded);
        // The refused Destroy gives no sign of its refusal, as it returns nothing. Only the search
        // shows that the object is still there.
        EXPECT_EQ(k.Find(m_pool, loadedName), loaded);
        k.Destroy(made);
        // Two truth values are compared: the object must be gone exactly when the row says that
        // Destroy works. From here on the pointer in `made` may be dangling, so it must not be
        // dereferenced.
        EXPECT_EQ(k.Find(m_pool, CTaIdentifier("made")) == nullptr, k.Destroys);
        // One object is left, the loaded one, where Destroy works; for "dummy aabb2" both remain
        // and the count is 2.
        EXPECT_EQ(k.Count(m_pool), k.Destroys ? 1 : 2);
        // TaObject::DestroyObject finds the manager and keeps to the same rule.
        TaObject* again = k.Create(m_pool, CTaIdentifier((prefix + "again").c_str()));
        // A null here would make the final search succeed without anything having been destroyed.
        ASSERT_NE(again, nullptr);
        // The call gets a plain TaObject* and must work out the kind itself. The loaded object is
        // protected on this path too.
        TaObject::DestroyObject(loaded);
        TaObject::DestroyObject(again);
        // The loaded object has now survived both ways of destroying it.
        EXPECT_EQ(k.Find(m_pool, loadedName), loaded);
        // This holds for every row, "dummy aabb2" included: the general call removes the box that
        // the kind's own Destroy would have left. The search goes by name, since the old pointer
        // is no longer valid.
        EXPECT_EQ(TaObject::FindObject(m_pool, CTaIdentifier((prefix + "again").c_str())), nullptr);
    }
    // The new light is active.
    TaLight* light = TaLight::Create(m_other, CTaIdentifier("lamp"), Layer(), true, At(0, 0, 0), White(), 1, 1, 2);
    // The lamp is created after the loop because it goes into m_other, where the light row expects
    // to count 0.
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(TaToEngine(light)->IsActive());
}

// Find takes a pool like the other kinds do, but a definition belongs to no pool, so the first
// argument must not influence the result.
TEST_F(GameApi, ParticleSystemDefinitionsAreFoundByTheirNameAlone)
{
    TaParticleSystemResource* spark = TaParticleSystemResource::Find(m_pool, CTaIdentifier("spark"));
    ASSERT_NE(spark, nullptr);
    // The handle leads back to the manager's own definition and not to a copy.
    EXPECT_EQ(TaToEngine(spark), CTaParticleSystemManager::GetInstance()->FindParticleSystem(CTaIdentifier("spark")));
    // A pool that does not exist gives the same handle, and so does the empty identifier on the
    // next line.
    EXPECT_EQ(TaParticleSystemResource::Find(CTaIdentifier("anywhere"), CTaIdentifier("spark")), spark);
    EXPECT_EQ(TaParticleSystemResource::Find(CTaIdentifier(), CTaIdentifier("spark")), spark);
    // Only the name decides: an unknown one gives null even with a pool that is in use.
    EXPECT_EQ(TaParticleSystemResource::Find(m_pool, CTaIdentifier("smoke")), nullptr);
}

TEST_F(GameApi, ListingEmptiesTheArrayFirstAndKeepsPoolOrder)
{
    // The three circles are created in the order a, b, c, and the listing is expected to follow
    // it. Code that walks a listing by index depends on that order.
    TaDummyCircle* a = TaDummyCircle::Create(m_pool, CTaIdentifier("a"), Layer(), true, At(0, 0, 0), NoTurn(), Unit());
    TaDummyCircle* b = TaDummyCircle::Create(m_pool, CTaIdentifier("b"), Layer(), true, At(0, 0, 0), NoTurn(), Unit());
    TaDummyCircle* c = TaDummyCircle::Create(m_pool, CTaIdentifier("c"), Layer(), true, At(0, 0, 0), NoTurn(), Unit());
    CTaArray<TaDummyCircle*> out;
    TaDummyCircle::GetDummyCircleArray(m_pool, out);
    // The count is asserted because the lines below index the array, and a shorter one would be
    // read past its end.
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], b);
    EXPECT_EQ(out[2], c);
    // Destroying the middle one keeps the order of the others.
    TaDummyCircle::Destroy(b);
    // The array still holds the three old pointers, one of them to the destroyed circle. Emptying
    // it first is what keeps that pointer from reaching the caller: appending would give 5 entries
    // instead of 2.
    TaDummyCircle::GetDummyCircleArray(m_pool, out);
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out[0], a);
    // c moves up to index 1. A removal that filled the gap with the last element would look the
    // same with three circles, so what this proves is that a still comes before c.
    EXPECT_EQ(out[1], c);
    // An unknown pool leaves the array empty even when it held elements.
    TaDummyCircle::GetDummyCircleArray(CTaIdentifier("unknown"), out);
    // Nothing is found for this pool, yet the two entries from the last listing must go; a caller
    // could otherwise take them for members of it.
    EXPECT_EQ(out.GetCount(), 0);
    // Other kinds' lists: none in the pool.
    CTaArray<TaEntity2*> entities;
    // The null makes sure that the 0 below comes from emptying the array and not from an array
    // that was empty anyway.
    entities.Add(nullptr);
    TaEntity2::GetEntity2Array(m_pool, entities);
    // The pool holds circles at this point, so a listing that did not separate the kinds would
    // return them here.
    EXPECT_EQ(entities.GetCount(), 0);
    // An unknown layer name gives no layer.
    EXPECT_EQ(TaLayer::Find(CTaIdentifier("no_such_layer")), nullptr);
    // Confirms that the handle the API calls receive and the pointer the manager calls receive are
    // one layer, as the rows of the pattern test assume.
    EXPECT_EQ(TaToEngine(Layer()), DefaultLayer());
}

} // namespace ta_game_api_test
