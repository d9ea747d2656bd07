// 3D entities on the recording back-end, over meshes whose descriptors,
// sub-meshes and material libraries the tests write: reading and writing
// (attribute order, "cast_shadow" in both readers, unknown meshes, XML and
// SML round trips), automatic names, the skinning-matrix block, the outline
// and pulse effects under a test clock, colliders following their bones,
// the bounding and culling spheres, what Update skips, the drawing's
// variants and passes, copies keeping their settings, and dynamic entities.
#include "objects/TaEntity3.h"

#include "animation/TaSkeletonAnimation.h"
#include "core/TaTimer.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaMeshManager.h"
#include "objects/TaMeshTestSupport.h"
#include "objects/TaObjectsTestSupport.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaPrefabResource.h"
#include "objects/TaSubMeshManager.h"
#include "render/TaMaterialLibrary.h"
#include "render/TaTexture.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "TaTemplates/TaScriptTreeConverter.h"
#include "render/TaShader.h"
#include "support/TaLogCatcher.h"
#include "support/TaManualClock.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace ta_entity3_test
{

namespace fs = std::filesystem;
using ta_objects_test::AttributeNames;
using ta_objects_test::CNode;
using ta_objects_test::NameOf;

// Fixture for the entity tests: it adds a current camera, a clock the tests set by hand and an
// owner for animations to the mesh support of its base. The effects read the clock and Update
// needs the camera, so a test that takes either away has to put it back before it expects an
// entity to move.
class Entity3Test : public ta_mesh_test::EntityMeshFiles
{
protected:
    void SetUp() override
    {
        EntityMeshFiles::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // set-up would go on over a half-built fixture.
        if (HasFatalFailure())
            return;
        // Update returns early when no camera is current, so without this line effects and
        // matrices would keep their initial values in the tests below.
        CTaCameraManager::GetInstance()->SetCurrentCamera(&m_camera);
        m_clock.Attach();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp stopped early, so the steps here may run
        // without the clock or the camera having been set.
        ta_test_support::CManualClock::Detach();
        // The manager was given the address of a member of this fixture. It has to let go of it
        // before the fixture is destroyed, or the next test would start with a dangling camera.
        CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        EntityMeshFiles::TearDown();
        // Animations go last: entities hold plain pointers to them through their players, so they
        // must outlive whatever the base tear-down still does with those entities.
        m_animations.clear();
    }

    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaEntity3Manager* Manager() { return CTaEntity3Manager::GetInstance(); }
    // Looked up again at each call instead of being kept, because some tests clear the layer
    // manager between two uses and a stored pointer could then be stale.
    static CTaLayer* DefaultLayer() { return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default); }

    // A still pose: bone i translated by translations[i] at every time.
    CTaSkeletonAnimation* Pose(const std::vector<CTaVector3>& translations)
    {
        // The fixture owns the animation and the caller gets a plain pointer, valid until
        // TearDown. Growing the vector moves the unique_ptrs and not the animations, so pointers
        // from earlier calls stay good.
        m_animations.push_back(std::make_unique<CTaSkeletonAnimation>(CTaIdentifier("pose")));
        CTaSkeletonAnimation* animation = m_animations.back().get();
        animation->SetBoneAnimationCount(int32_t(translations.size()));
        for (size_t b = 0; b < translations.size(); ++b)
        {
            // Two keys, at times 0 and 10, hold the same position, a unit rotation and a scale of
            // 1. Interpolating between them gives the same pose at any time in the range, so a
            // test can step the animation and still know where its bones are.
            CTaPRSAnimationKey* keys = animation->GetBoneAnimation(int32_t(b)).AllocateKeys(2);
            for (int k = 0; k < 2; ++k)
            {
                keys[k].SetTime(10.0f * float(k));
                keys[k].SetPosition(translations[b]);
                keys[k].SetRotation(0, 0, 0, 1);
                keys[k].SetScale(1, 1, 1);
            }
        }
        return animation;
    }
    // Creates an entity in the global pool, on the default layer, shown and without rotation. The
    // name is "e" each time, so a test that makes two of them has to work with the returned
    // pointers; a lookup by "e" only tells something when the pool holds a single one.
    CTaEntity3* NewEntity(CTaMesh* mesh, const CTaVector3& position = CTaVector3(0, 0, 0),
                          const CTaVector3& scale = CTaVector3(1, 1, 1))
    {
        return Manager()->CreateEntity3(Global(), CTaIdentifier("e"), DefaultLayer(), true, position,
                                        CTaEulerAngles(0, 0, 0), scale, mesh);
    }
    // Compares component by component with an absolute tolerance of 1e-4, for positions that went
    // through matrix products. Values that are merely stored and handed back are compared with ==
    // in the tests.
    static bool Near(const CTaVector3& a, const CTaVector3& b)
    {
        return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
    }

    ta_test_support::CManualClock m_clock;
    CTaCamera m_camera{CTaIdentifier("global"), CTaIdentifier("eye"), false};
    std::vector<std::unique_ptr<CTaSkeletonAnimation>> m_animations;
};

// ---- reading and writing ---------------------------------------------------------------

TEST_F(Entity3Test, WritingGivesTheSettingsInOrderAndTheMeshLast)
{
    CTaEntity3* bare = NewEntity(nullptr);
    CNode node(TAID::GetSingleton()->entity);
    ASSERT_TRUE(bare->SerializeTo(&node));
    std::vector<std::string> names = AttributeNames(node);
    // The order is part of the expectation, since the names are compared as a sequence. Only red,
    // green and blue of the two colours are written; their alpha does not reach the file.
    const std::vector<std::string> own = {"cast_shadow",
                                          "ghost",
                                          "outline",
                                          "render_if_occluded",
                                          "render_if_occluded_not_an_occluder",
                                          "render_if_occluded_mul_color_red",
                                          "render_if_occluded_mul_color_green",
                                          "render_if_occluded_mul_color_blue",
                                          "render_if_occluded_add_color_red",
                                          "render_if_occluded_add_color_green",
                                          "render_if_occluded_add_color_blue"};
    // Guards the next line: with fewer names than expected, names.end() minus the size would point
    // before the start of the vector. Attributes in front of these eleven come from the more
    // general part of the entity and are not checked here.
    ASSERT_GE(names.size(), own.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - long(own.size()), names.end()), own) << "no mesh: no \"mesh\"";

    CTaEntity3* withMesh = NewEntity(RegisterMesh("barrel", {CTaVector3(0, 0, 0)}, 0));
    CNode meshNode(TAID::GetSingleton()->entity);
    ASSERT_TRUE(withMesh->SerializeTo(&meshNode));
    names = AttributeNames(meshNode);
    EXPECT_EQ(names.back(), "mesh");
    EXPECT_EQ(std::string(meshNode.GetAttributeValueAsString(TAID::GetSingleton()->mesh).GetText()), "barrel");
    // The same eleven names, shifted by one: the range ends before the last element, which is
    // "mesh".
    EXPECT_EQ(std::vector<std::string>(names.end() - long(own.size()) - 1, names.end() - 1), own);

    CNode withoutMesh(TAID::GetSingleton()->entity);
    ASSERT_TRUE(withMesh->SerializeToWithoutMesh(&withoutMesh));
    EXPECT_EQ(AttributeNames(withoutMesh).back(), "render_if_occluded_add_color_blue");
}

// "cast_shadow": each text through both readers, from true and from false.
TEST_F(Entity3Test, CastShadowInBothReaders)
{
    // The two readers differ when the text is missing or is no boolean. SerializeFrom then keeps
    // the former value, while SerializeFromWithoutSetMesh ends up with false. So "maybe" on an
    // entity that cast a shadow gives true in the first and false in the second.
    struct SCase
    {
        const char* text; // null: absent
        bool before, full, withoutMesh;
    } const table[] = {
        {"true", false, true, true},   {"false", true, false, false}, {"maybe", true, true, false},
        {"maybe", false, false, false}, {nullptr, true, true, false},
    };
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.text ? c.text : "(absent)");
        for (bool full : {true, false})
        {
            // A fresh entity for each reader, so that the result of the first cannot serve as the
            // starting value of the second.
            CTaEntity3 entity(Global(), CTaIdentifier("x"));
            entity.SetCastShadow(c.before);
            CNode node("entity", {{"name", "x"}});
            // The null text of the last row leaves the attribute out altogether, which is a
            // different case from an attribute with an unreadable value.
            if (c.text)
                node.AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("cast_shadow"), c.text));
            ASSERT_TRUE(full ? entity.SerializeFrom(&node) : entity.SerializeFromWithoutSetMesh(&node));
            EXPECT_EQ(entity.IsCastShadow(), full ? c.full : c.withoutMesh) << (full ? "SerializeFrom" : "without mesh");
        }
    }
}

TEST_F(Entity3Test, AnUnknownMeshKeepsTheFormerOne)
{
    CTaMesh* barrel = RegisterMesh("barrel", {CTaVector3(0, 0, 0)}, 0);
    CTaEntity3* entity = NewEntity(barrel);
    CNode node("entity", {{"name", "e"}, {"mesh", "nothing_of_that_name"}});
    // The reader still reports success: a mesh name that cannot be found does not make the whole
    // entity fail, and the pointer set earlier stays in place.
    ASSERT_TRUE(entity->SerializeFrom(&node));
    EXPECT_EQ(entity->GetMesh(), barrel);
}

// Written, saved as XML and as SML, read back into a fresh entity and
// written again: the same attributes and values.
TEST_F(Entity3Test, XmlAndSmlRoundTrips)
{
    CTaEntity3* entity = NewEntity(RegisterMesh("barrel", {CTaVector3(0, 0, 0)}, 0), CTaVector3(1, 2, 3));
    entity->SetCastShadow(false);
    entity->SetGhost(true);
    entity->SetOutline(true);
    entity->SetRenderIfOccluded(true);
    entity->SetNotAnOccluder(true);
    // The colour parts are sums of powers of two, such as 0.375 = 0.25 + 0.125, so they have short
    // exact decimal forms and the comparison of texts is not disturbed by rounding.
    entity->SetRenderIfOccludedColor(CTaRGBA<float>(0.25f, 0.5f, 0.75f, 1), CTaRGBA<float>(0.125f, 0.375f, 0.625f, 0));
    // Turns an entity into a list of "identifier=value" texts in written order. Comparing two such
    // lists checks names, values and order at once, and a failure prints the pair that differs.
    auto written = [](CTaEntity3* e) {
        CNode node(TAID::GetSingleton()->entity);
        e->SerializeTo(&node);
        std::vector<std::string> pairs;
        for (int i = 0; i < node.GetAttributeCount(); ++i)
            pairs.push_back(std::string(node.GetAttribute(i).GetIdentifier().DebugString().GetText()) + "=" +
                            node.GetAttribute(i).GetValue().GetText());
        return pairs;
    };
    // Taken once before the loop, so both formats are measured against the original entity and not
    // against each other.
    const std::vector<std::string> expected = written(entity);
    for (bool sml : {false, true})
    {
        SCOPED_TRACE(sml ? "SML" : "XML");
        CTaScriptTree tree;
        entity->SerializeTo(tree.CreateRootNode(TAID::GetSingleton()->entity));
        const std::string path = (m_folder / (sml ? "e.sml" : "e.xml")).string();
        CTaScriptTree back;
        if (sml)
        {
            CTaScriptTreeSerializerSML serializer;
            ASSERT_TRUE(serializer.Save(tree, path.c_str(), false));
            ASSERT_TRUE(serializer.Load(back, path.c_str()));
        }
        else
        {
            CTaScriptTreeSerializerXML serializer;
            ASSERT_TRUE(serializer.Save(tree, path.c_str()));
            ASSERT_TRUE(serializer.Load(back, path.c_str()));
        }
        // The entity read back carries the same name, "e", as the original, which is still in the
        // pool. That is why it is handled by pointer from here on.
        CTaEntity3* read = Manager()->CreateEntity3(Global(), back.GetRootNode());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(written(read), expected);
        // Removes the copy by pointer before the next format is read, so the second round starts
        // with the original alone again.
        Manager()->DestroyEntity3(read);
    }
}

TEST_F(Entity3Test, AutomaticNamesCarryTheMeshNameInCapitals)
{
    CTaMesh* barrel = RegisterMesh("barrel", {CTaVector3(0, 0, 0)}, 0);
    CTaEntity3* first = Manager()->CreateEntity3AutoName(Global(), DefaultLayer(), true, CTaVector3(0, 0, 0),
                                                         CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), barrel);
    CTaEntity3* second = Manager()->CreateEntity3AutoName(Global(), DefaultLayer(), true, CTaVector3(0, 0, 0),
                                                          CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), barrel);
    // The name is built from "entity", the mesh name in capitals and a number of three digits. The
    // number goes up when the name before it is taken: the second entity of the same mesh gets
    // 002.
    EXPECT_EQ(first->GetIdentifier(), CTaIdentifier("entityBARREL_001")) << NameOf(first);
    EXPECT_EQ(second->GetIdentifier(), CTaIdentifier("entityBARREL_002")) << NameOf(second);
}

// ---- mesh and matrices -----------------------------------------------------------------

TEST_F(Entity3Test, ThirtyBonesGiveThirtyZeroMatricesKeptByASecondMeshOfThirty)
{
    CTaMesh* first = RegisterMesh("first", {CTaVector3(0, 0, 0)}, 30);
    CTaMesh* second = RegisterMesh("second", {CTaVector3(1, 0, 0)}, 30);
    CTaEntity3* entity = NewEntity(first);
    ASSERT_EQ(entity->GetSkinningMatrixCount(), 30);
    const CTaMatrix44* block = entity->GetSkinningMatrices();
    // The block must start on a 16-byte boundary, the alignment that SSE loads and stores of whole
    // vectors require. An allocation that loses this alignment fails here before anything uses it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    // Before the first update the matrices are zeros, not identities. ASSERT stops at the first
    // wrong value instead of printing up to 480 failures (30 bones of 16 floats).
    for (int b = 0; b < 30; ++b)
        for (float value : block[b].m)
            ASSERT_EQ(value, 0.0f) << "bone " << b;
    EXPECT_EQ(entity->GetBoneFlags().GetCount(), 30);

    std::vector<CTaVector3> moves;
    // Bone b is moved by (b, 0, 0), so each matrix has its own translation and a mix-up of bones
    // would show.
    for (int b = 0; b < 30; ++b)
        moves.push_back(CTaVector3(float(b), 0, 0));
    entity->SetSkeletonAnimation(Pose(moves), true);
    // A step of 0 is enough to have the matrices written and marked valid; the time of the
    // animation stays at its start.
    entity->Update(0.0f, false);
    ASSERT_TRUE(entity->AreMatricesValid());
    // With an equal bone count the change of mesh neither allocates nor clears. The old pose stays
    // usable, so the entity can be drawn before its next update. Code that changes SetMesh has to
    // keep the pointer, the valid flag and the contents together.
    entity->SetMesh(second);
    EXPECT_EQ(entity->GetSkinningMatrices(), block) << "same bone count: the same block";
    EXPECT_TRUE(entity->AreMatricesValid());
    EXPECT_EQ(entity->GetSkinningMatrices()[7].getTranslation(), CTaVector3(7, 0, 0));
    EXPECT_EQ(entity->GetMesh(), second);
    // Both meshes have one sub-mesh. A count of 1 shows that the instances of the first mesh were
    // replaced and not added to.
    EXPECT_EQ(entity->GetSubMeshInstanceCount(), 1);
}

// ---- effects -----------------------------------------------------------------------------

TEST_F(Entity3Test, OutlineAndPulseFollowTheFrameClock)
{
    CTaEntity3* entity = NewEntity(nullptr);
    entity->SetOutline(true);
    entity->SetOutlineFade(1.0f);
    entity->SetPulse(true);
    entity->SetPulseFactor(CTaVector3(0.5f, 0.25f, 2.0f));
    struct SCase
    {
        int64_t milliseconds;
        // The outline values follow fade * 0.175 * (cos(4.712389 t) + 1), t in seconds. At t = 0
        // that is 0.175 * 2 = 0.35, and at 0.25 s the cosine is about 0.383, which gives about
        // 0.242. The pulse values fit x + y * cos(2 pi z t): with (0.5, 0.25, 2) this is 0.75 at
        // 0, 0.25 after a quarter of a second and 0.75 again after half a second.
        float outline, pulse;
    } const table[] = {{0, 0.35f, 0.75f},  {250, 0.175f * (std::cos(4.712389f * 0.25f) + 1.0f), 0.25f},
                       {500, -1.0f, 0.75f}, {667, 0.0f, -1.0f}, {1333, 0.35f, -1.0f}}; // -1: not checked
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.milliseconds);
        // The effects take their phase from this clock and not from the step passed to Update. The
        // step is the same 0.016 in each round while the expected values jump.
        m_clock.SetNow(c.milliseconds);
        entity->Update(0.016f, false);
        if (c.outline >= 0.0f)
        {
            EXPECT_NEAR(entity->GetOutlineValue(), c.outline, 2e-4f);
        }
        if (c.pulse >= 0.0f)
        {
            EXPECT_NEAR(entity->GetPulseValue(), c.pulse, 1e-5f);
        }
    }
    // 666.67 ms is the outline's half period: 0 there.
    m_clock.SetNow(0);
    // The fade is a plain factor: 2 * 0.35 = 0.7 at time 0.
    entity->SetOutlineFade(2.0f);
    entity->Update(0.016f, false);
    EXPECT_NEAR(entity->GetOutlineValue(), 0.7f, 1e-5f);
}

// A paused entity (or a paused layer) keeps its effect values, and its
// matrices are rewritten with a step of 0: the time stands.
TEST_F(Entity3Test, PausedEntitiesKeepTheirValuesAndRewriteTheirMatrices)
{
    CTaEntity3* entity = NewEntity(RegisterMesh("hero", {CTaVector3(0, 0, 0)}, 2));
    entity->SetPulse(true);
    entity->SetPulseFactor(CTaVector3(0.5f, 0.25f, 2.0f));
    entity->SetSkeletonAnimation(Pose({CTaVector3(0, 0, 1), CTaVector3(0, 0, 2)}), true);
    entity->Update(0.0f, false);
    EXPECT_NEAR(entity->GetPulseValue(), 0.75f, 1e-5f);
    for (bool pausedByLayer : {false, true})
    {
        SCOPED_TRACE(pausedByLayer ? "layer paused" : "entity paused");
        if (!pausedByLayer)
            entity->PauseAnimation();
        // At 250 ms a running pulse would have dropped to 0.5 - 0.25 = 0.25. That it still reads
        // 0.75 afterwards proves the effects were skipped and not just recomputed to the same
        // value.
        m_clock.SetNow(250);
        const float time = entity->GetAnimationTime();
        CTaMatrix44 scribble = CTaMatrix44::makeIdentity();
        // Overwrites the matrix of bone 1 behind the entity's back. The identity has no
        // translation, so reading (0, 0, 2) after the update can only come from a fresh write.
        const_cast<CTaMatrix44*>(entity->GetSkinningMatrices())[1] = scribble;
        // The second argument says whether the layer is paused. In the first round the entity's
        // own pause does the work and this is false; in the second it is the other way round, so
        // each cause is tested alone.
        entity->Update(0.5f, pausedByLayer);
        EXPECT_NEAR(entity->GetPulseValue(), 0.75f, 1e-5f) << "no effects while paused";
        EXPECT_EQ(entity->GetAnimationTime(), time) << "step 0";
        EXPECT_EQ(entity->GetSkinningMatrices()[1].getTranslation(), CTaVector3(0, 0, 2)) << "rewritten";
        entity->ResumeAnimation();
        m_clock.SetNow(0);
    }
    // With both pauses gone the same step of 0.5 moves the time, which shows that the time stood
    // still above because of the pause.
    entity->Update(0.5f, false);
    EXPECT_GT(entity->GetAnimationTime(), 0.0f);
}

// ---- colliders and spheres ---------------------------------------------------------------

TEST_F(Entity3Test, CollidersFollowTheirBoneAndTheEntity)
{
    // One collider on bone 0, one unit up in y from the bone and scaled by 2. The radius plays no
    // part in the checks below, which look at the world matrix alone.
    const std::string colliders =
        "<collider_list>"
        "<collider name='c' parent_bone_id='0' local_pos_x='0' local_pos_y='1' local_pos_z='0' local_rot_x='0' "
        "local_rot_y='0' local_rot_z='0' local_rot_w='1' local_scl_x='2' local_scl_y='2' local_scl_z='2' radius='1'/>"
        "</collider_list>";
    CTaEntity3* entity = NewEntity(RegisterMesh("hero", {CTaVector3(0, 0, 0)}, 1, colliders), CTaVector3(10, 0, 0));
    ASSERT_EQ(entity->GetColliderCount(), 1);
    entity->SetSkeletonAnimation(Pose({CTaVector3(0, 0, 5)}), true);
    entity->Update(0.0f, false);
    const CTaMatrix44& world = entity->GetCollider(0).GetWorldTM();
    // The offsets add up since nothing is rotated and the entity's scale is 1: (0, 1, 0) from the
    // collider, (0, 0, 5) from the bone and (10, 0, 0) from the entity give (10, 1, 5).
    EXPECT_TRUE(Near(world.getTranslation(), CTaVector3(10, 1, 5)));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(world.m[r * 4 + c], r == c ? 2.0f : 0.0f, 1e-6f) << r << "," << c;
}

TEST_F(Entity3Test, BoundingAndCullingSpheres)
{
    // A sub-mesh from (0, 0, -1) to (0, 0, 3): the sphere (0, 0, 1), radius 2.
    CTaMesh* mesh = RegisterMesh("hero", {CTaVector3(0, 0, -1), CTaVector3(0, 0, 3), CTaVector3(0, 0, 1)}, 1);
    ASSERT_TRUE(Near(mesh->GetBoundingSphere().GetCenter(), CTaVector3(0, 0, 1)));
    ASSERT_FLOAT_EQ(mesh->GetBoundingSphere().GetRadius(), 2.0f);
    CTaEntity3* entity = NewEntity(mesh, CTaVector3(5, 0, 0), CTaVector3(1, 3, 2));
    // The scale works on the centre axis by axis but on the radius through its largest part. The
    // centre (0, 0, 1) becomes (0, 0, 2) and moves to (5, 0, 2); the radius 2 becomes 2 * 3 = 6. A
    // sphere cannot be stretched, so a smaller factor would leave geometry outside.
    const CTaSphere& bounds = entity->ComputeBoundingSphere();
    EXPECT_TRUE(Near(bounds.GetCenter(), CTaVector3(5, 0, 2)));
    EXPECT_FLOAT_EQ(bounds.GetRadius(), 6.0f);
    CTaVector2 centre;
    float ex = 0, ey = 0;
    // The 2D box lies in the x-y plane: its centre is the sphere's centre without z, and both half
    // extents equal the radius.
    entity->ComputeAABB2CenterExtents(centre, ex, ey);
    EXPECT_EQ(centre, CTaVector2(5, 0));
    EXPECT_FLOAT_EQ(ex, 6.0f);
    EXPECT_FLOAT_EQ(ey, 6.0f);
    EXPECT_TRUE(Near(entity->GetSphereForCulling().GetCenter(), CTaVector3(5, 0, 2))) << "not animated yet";

    entity->SetSkeletonAnimation(Pose({CTaVector3(0, 0, 3)}), true);
    entity->Update(0.0f, false);
    const CTaSphere culling = entity->GetSphereForCulling();
    // Once animated, the culling sphere goes along with the bone. The mesh centre z = 1 plus the
    // bone's 3 is 4, and the entity's z scale of 2 makes it 8.
    EXPECT_TRUE(Near(culling.GetCenter(), CTaVector3(5, 0, 8)));
    // The radius is half as large again as the bounding one, 6 * 1.5 = 9, which leaves room for
    // limbs that reach beyond the mesh's resting sphere.
    EXPECT_FLOAT_EQ(culling.GetRadius(), 9.0f);
    entity->DisableBoudingSphereCenterTransform();
    // With the centre transform switched off, the centre falls back to the unanimated place
    // although the matrices are still valid.
    EXPECT_TRUE(Near(entity->GetSphereForCulling().GetCenter(), CTaVector3(5, 0, 2)));

    // Without a mesh the bounding sphere has radius 0 and the culling sphere sits at the entity's
    // position, so neither call needs a mesh to be set.
    CTaEntity3* empty = NewEntity(nullptr, CTaVector3(4, 5, 6));
    EXPECT_EQ(empty->ComputeBoundingSphere().GetRadius(), 0.0f);
    EXPECT_EQ(empty->GetSphereForCulling().GetCenter(), CTaVector3(4, 5, 6));
}

// ---- per frame and drawing ---------------------------------------------------------------

TEST_F(Entity3Test, UpdateDoesNothingWhenNotShownOrWithoutACamera)
{
    CTaEntity3* entity = NewEntity(RegisterMesh("hero", {CTaVector3(0, 0, 0)}, 1));
    entity->SetPulse(true);
    // With y and z at 0 the pulse is the constant 1 whatever the clock says, so any update that
    // runs the effects is seen at once against the initial 0.
    entity->SetPulseFactor(CTaVector3(1, 0, 0));
    entity->SetSkeletonAnimation(Pose({CTaVector3(0, 0, 1)}), true);
    for (bool cameraMissing : {false, true})
    {
        SCOPED_TRACE(cameraMissing ? "no camera" : "not shown");
        // One flag drives both conditions in opposite directions: the first round hides the entity
        // under a valid camera, the second shows it without one. Each round has a single reason
        // for Update to do nothing.
        entity->SetShow(cameraMissing);
        CTaCameraManager::GetInstance()->SetCurrentCamera(cameraMissing ? nullptr : &m_camera);
        entity->Update(1.0f, false);
        EXPECT_EQ(entity->GetPulseValue(), 0.0f);
        EXPECT_EQ(entity->GetAnimationTime(), 0.0f);
        EXPECT_FALSE(entity->AreMatricesValid());
    }
    CTaCameraManager::GetInstance()->SetCurrentCamera(&m_camera);
    // The loop left the entity shown, so putting the camera back is enough. This last part proves
    // that the zeros above came from skipping and not from a badly prepared entity.
    entity->Update(1.0f, false);
    EXPECT_EQ(entity->GetPulseValue(), 1.0f);
    EXPECT_TRUE(entity->AreMatricesValid());
}

// Render: variant 15 draws the plain technique's two passes, 31 the
// silhouette's one; the entity's overrides are bound; hidden or mesh-less
// entities draw nothing.
TEST_F(Entity3Test, RenderDrawsEachPassOfTheVariant)
{
    CTaEntity3* entity = NewEntity(RegisterMesh("hero", {CTaVector3(0, 0, 0)}, 0));
    CTaMaterialOverrideParametersList& overrides = entity->GetMaterialOverride();
    // Set on the entity, not on the material, so finding the value in the log shows that the
    // override reaches the effect when drawing.
    overrides.SetSelfIllumColor(CTaRGBA<float>(0.25f, 0.5f, 0.75f, 1.0f));
    struct SCase
    {
        bool silhouette, hidden;
        // A null technique marks the row where nothing may be drawn; the checks on technique and
        // colour are skipped there and the two counts are expected to be 0.
        const char* technique;
        size_t passes;
    } const table[] = {{false, false, "Solid", 2}, {true, false, "SolidSilhouette", 1}, {false, true, nullptr, 0}};
    for (const SCase& c : table)
    {
        SCOPED_TRACE(c.technique ? c.technique : "hidden");
        entity->SetHidden(c.hidden);
        // The recording goes on from test set-up through the rounds, so it is emptied right before
        // each call to Render. Otherwise the counts would include earlier draws.
        ClearLog();
        entity->Render(nullptr, c.silhouette);
        const std::string log = Log();
        EXPECT_EQ(Lines(log, "Effect rec.fx BeginPass").size(), c.passes);
        // One draw call per pass holds because the mesh has a single sub-mesh. With more of them
        // the number of draws would no longer equal the number of passes in the table.
        EXPECT_EQ(Lines(log, "DrawIndexedPrimitive").size(), c.passes);
        if (c.technique)
        {
            EXPECT_EQ(Lines(log, std::string("Effect rec.fx Begin ") + c.technique).size(), 1u) << log;
            EXPECT_EQ(Lines(log, "Effect rec.fx Set SelfIllumColor2 = 0.25 0.5 0.75 1").size(), 1u) << log;
        }
    }
    CTaEntity3* bare = NewEntity(nullptr);
    ClearLog();
    bare->Render(nullptr, false);
    EXPECT_TRUE(Lines(Log(), "Effect").empty());
}

// ---- copies and dynamic entities ---------------------------------------------------------

// A copy (as every prefab instance's children are made) keeps every written
// setting and the silhouette and pulse ones; player and matrices start anew.
TEST_F(Entity3Test, CopiesKeepTheirSettings)
{
    CTaEntity3* source = NewEntity(RegisterMesh("hero", {CTaVector3(0, 0, 0)}, 2), CTaVector3(1, 2, 3));
    source->SetCastShadow(false);
    source->SetGhost(true);
    source->SetOutline(true);
    source->SetOutlineFade(0.5f);
    source->SetRenderIfOccluded(true);
    source->SetNotAnOccluder(true);
    source->SetRenderIfOccludedColor(CTaRGBA<float>(0.1f, 0.2f, 0.3f, 0.4f), CTaRGBA<float>(0.5f, 0.6f, 0.7f, 0.8f));
    source->SetSilhouette(true);
    source->SetSilhouetteModulate(true);
    source->SetSilhouetteColor(CTaRGBA<float>(0.9f, 0.8f, 0.7f, 0.6f));
    source->SetPulse(true);
    source->SetPulseFade(0.25f);
    source->SetPulseFactor(CTaVector3(1, 2, 3));
    source->SetPulseColor(CTaRGB<float>(0.3f, 0.2f, 0.1f));
    source->SetSkeletonAnimation(Pose({CTaVector3(0, 0, 1), CTaVector3(0, 0, 2)}), true);
    // Gives the source valid matrices and a running player. Without this the later checks that the
    // copy starts with none would pass for a copy that simply took everything over.
    source->Update(0.0f, false);

    CTaEntity3* copy = Manager()->CreateEntity3(source, CTaIdentifier("copy"));
    ASSERT_NE(copy, nullptr);
    CNode a(TAID::GetSingleton()->entity), b(TAID::GetSingleton()->entity);
    // Written without the mesh on both sides; the mesh is compared by pointer further down, which
    // also shows that it is shared and not duplicated.
    source->SerializeToWithoutMesh(&a);
    copy->SerializeToWithoutMesh(&b);
    ASSERT_EQ(a.GetAttributeCount(), b.GetAttributeCount());
    for (int i = 0; i < a.GetAttributeCount(); ++i)
    {
        const std::string name = a.GetAttribute(i).GetIdentifier().DebugString().GetText();
        // The name is the one attribute that has to differ, "e" against "copy".
        if (name == "name")
            continue;
        EXPECT_EQ(std::string(a.GetAttribute(i).GetValue().GetText()), b.GetAttribute(i).GetValue().GetText()) << name;
    }
    EXPECT_EQ(copy->GetMesh(), source->GetMesh());
    EXPECT_EQ(copy->GetLayer(), source->GetLayer());
    // Alpha is not among the written attributes, so the comparison of nodes above cannot notice
    // when it is lost. The silhouette and pulse settings are checked through their getters for the
    // same reason.
    EXPECT_EQ(copy->GetModulateColor().a, 0.4f);
    EXPECT_EQ(copy->GetSaturateColor().a, 0.8f);
    EXPECT_TRUE(copy->IsSilhouette() && copy->IsSilhouetteModulate() && copy->IsPulse());
    EXPECT_EQ(copy->GetSilhouetteColor().r, 0.9f);
    EXPECT_EQ(copy->GetPulseFactor(), CTaVector3(1, 2, 3));
    EXPECT_EQ(copy->GetPulseColor().r, 0.3f);
    copy->SetOutline(true);
    m_clock.SetNow(0);
    // The outline fade is not written either and is checked through its effect: at time 0 the
    // value is 0.5 * 0.35 = 0.175. A copy with a fade of 1 would give 0.35.
    copy->UpdateEffects(0.0f);
    EXPECT_NEAR(copy->GetOutlineValue(), 0.175f, 1e-6f) << "the fade came along";
    // Anew: its own player, bound to it, no motion, zero matrices.
    EXPECT_EQ(copy->GetAnimationPlayer()->GetEntity(), copy);
    EXPECT_FALSE(copy->GetAnimationPlayer()->HasSkeletonAnimation());
    EXPECT_FALSE(copy->AreMatricesValid());
    EXPECT_NE(copy->GetSkinningMatrices(), source->GetSkinningMatrices());
    // Element 14 is the z translation. The source holds 2 there for bone 1 after its update, so a
    // 0 shows that the block was neither shared nor copied.
    EXPECT_EQ(copy->GetSkinningMatrices()[1].m[14], 0.0f);
}

TEST_F(Entity3Test, DynamicEntitiesLiveInNoPoolAndOnlyTheyAreDestroyed)
{
    CTaMesh* mesh = RegisterMesh("hero", {CTaVector3(0, 0, 0)}, 0);
    CTaEntity3* dynamic[3];
    for (CTaEntity3*& entity : dynamic)
        entity = Manager()->CreateDynamicEntity(mesh, DefaultLayer(), true, CTaVector3(0, 0, 0),
                                                CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1));
    const CTaObjectPool* pool = Manager()->FindPool(Global());
    // The pool may not exist at all when nothing was put into it, so a missing pool counts as an
    // empty one.
    EXPECT_EQ(pool ? pool->GetObjects().GetCount() : 0, 0);
    // Dynamic entities share the empty identifier and cannot be found by name. The pointer
    // returned by the manager is the handle its caller has to keep.
    EXPECT_EQ(dynamic[0]->GetIdentifier(), TAID::GetSingleton()->empty_identifier);
    EXPECT_EQ(dynamic[0]->GetLayer(), DefaultLayer());
    EXPECT_EQ(dynamic[0]->GetMesh(), mesh);
    ASSERT_EQ(Manager()->GetDynamicEntities().GetCount(), 3);

    Manager()->DestroyDynamicEntity(dynamic[0]);
    ASSERT_EQ(Manager()->GetDynamicEntities().GetCount(), 2);
    // Removal fills the gap with the last element instead of moving the rest: [0, 1, 2] without
    // entity 0 becomes [2, 1]. Indices into this array therefore do not survive a removal, and a
    // loop that destroys while it counts upwards would skip an entity.
    EXPECT_EQ(Manager()->GetDynamicEntities()[0], dynamic[2]) << "the last takes the gap";
    EXPECT_EQ(Manager()->GetDynamicEntities()[1], dynamic[1]);

    // An entity of a pool is not the dynamic array's to delete.
    CTaEntity3* pooled = NewEntity(mesh);
    {
        ta_test_support::LogCatcher log;
        // The entity is looked for in the dynamic array first. As it is not there, the call logs
        // one message and changes nothing; deleting it here would leave the pool with a dead
        // pointer.
        Manager()->DestroyDynamicEntity(pooled);
        EXPECT_EQ(log.Matching("not a dynamic entity").size(), 1u);
    }
    EXPECT_EQ(Manager()->FindObject(Global(), CTaIdentifier("e")), pooled);
    EXPECT_EQ(pooled->GetLayer(), DefaultLayer());
    // A null pointer is accepted and leaves the array as it is, so callers need no check of their
    // own.
    Manager()->DestroyDynamicEntity(nullptr);
    Manager()->DestroyDynamicEntity(dynamic[1]);
    Manager()->DestroyDynamicEntity(dynamic[2]);
    EXPECT_EQ(Manager()->GetDynamicEntities().GetCount(), 0);
}

// ---- levels and prefabs ------------------------------------------------------------------

class Entity3FilesTest : public Entity3Test
{
protected:
    // Adds to the entity fixture a folder tree with a source side, "Generic", and a built side,
    // "Compiled", and points the global settings at it. Levels and prefabs are then saved and
    // loaded inside the test folder.
    void SetUp() override
    {
        Entity3Test::SetUp();
        if (HasFatalFailure())
            return;
        // The settings are a singleton shared with other tests in the same program, so the old
        // paths are kept here and put back in TearDown.
        m_previousGeneric = Settings()->GetGenericResourcePath();
        m_previousResource = Settings()->GetResourcePath();
        fs::create_directories(m_folder / "Generic" / "Levels");
        fs::create_directories(m_folder / "Generic" / "Resources" / "Prefab");
        fs::create_directories(m_folder / "Compiled" / "Resources" / "Prefab");
        Settings()->SetGenericResourcePath(Spell(m_folder / "Generic"));
        Settings()->SetResourcePath(Spell(m_folder / "Compiled"));
        // Drops an instance left from before the paths were changed; the next GetInstance then
        // makes a new one under the new settings.
        CTaPrefabResourceManager::DeleteInstance();
        CTaPrefabManager::GetInstance()->Initialize();
        // Registered with the resource registry, where the level's preload
        // looks: no folders, the textures are added below.
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        CTaSubMeshManager::GetInstance()->Initialize("", "");
        // Two textures, a shared one among them, on two meshes' materials.
        for (const char* name : {"tex_b.tga", "tex_a.tga", "tex_c.tga"})
        {
            CTaTexture* texture = new CTaTexture(CTaIdentifier(name));
            const uint32_t pixels[4] = {0xFF808080u, 0xFF808080u, 0xFF808080u, 0xFF808080u};
            ASSERT_TRUE(texture->LoadFromMemory(2, 2, pixels));
            CTaTextureManager::GetInstance()->AddObject(texture, name);
        }
        m_barrel = RegisterMesh("barrel", {CTaVector3(0, 0, 0)}, 0, "",
                                "<parameter name='DiffuseMap' type='bitmap' file_name='tex_b.tga'/>"
                                "<parameter name='NormalMap' type='bitmap' file_name='tex_a.tga'/>");
        // Uses tex_a again, which the barrel has as its normal map. The level test relies on this
        // to see that a shared texture is listed once.
        m_crate = RegisterMesh("crate", {CTaVector3(1, 0, 0)}, 0, "",
                               "<parameter name='DiffuseMap' type='bitmap' file_name='tex_a.tga'/>");
    }
    void TearDown() override
    {
        // Layers and objects are cleared while the managers they belong to still exist; the
        // managers are released after that, and the base fixture comes last.
        CTaLayerManager::GetInstance()->Clear(Global());
        Manager()->Clear(Global());
        CTaPrefabManager::GetInstance()->Clear(Global());
        CTaPrefabManager::GetInstance()->Release();
        CTaPrefabResourceManager::GetInstance()->Release();
        CTaPrefabResourceManager::DeleteInstance();
        // Levels are added by the address of a local variable. When an assertion ends a test
        // early, the array still holds that address, so the entries are dropped here without
        // touching the level.
        CTaLevelManager::GetInstance()->GetLevelArray().SetCount(0);
        Settings()->SetGenericResourcePath(m_previousGeneric);
        Settings()->SetResourcePath(m_previousResource);
        CTaTextureManager::DeleteInstance();
        Entity3Test::TearDown();
    }
    static CTaGlobalSettings* Settings() { return CTaGlobalSettings::GetInstance(); }
    static TTaString<char> Spell(const fs::path& folder)
    {
        // The separator at the end is part of the path, so that file and folder names can be
        // appended directly.
        return TTaString<char>((ta_test_support::EngineSpelling(folder.string()) + "\\").c_str());
    }
    // The names of a preload list's entries in the file text, in order.
    static std::vector<std::string> Entries(const std::string& text, const std::string& list, const std::string& entry)
    {
        std::vector<std::string> names;
        const size_t begin = text.find("<" + list + ">");
        const size_t end = text.find("</" + list + ">");
        if (begin == std::string::npos || end == std::string::npos)
            return names;
        const std::string key = "<" + entry + " name=\"";
        // The bound against the closing tag keeps out entries of the same kind that stand further
        // down in the file.
        for (size_t at = text.find(key, begin); at != std::string::npos && at < end; at = text.find(key, at + 1))
        {
            const size_t from = at + key.size();
            names.push_back(text.substr(from, text.find('"', from) - from));
        }
        return names;
    }

    CTaMesh* m_barrel = nullptr;
    CTaMesh* m_crate = nullptr;
    TTaString<char> m_previousGeneric;
    TTaString<char> m_previousResource;
};

// A level of entities saves their meshes, sub-meshes and the textures of
// their materials in the preload lists (sorted, once each), loads back, and
// saves the same bytes again.
TEST_F(Entity3FilesTest, ALevelPreloadsTheEntitiesResourcesAndLoadsBackEqual)
{
    // The crate comes first and the barrel is used twice, so the order barrel, crate and the
    // single entries expected below can only result from sorting and removing duplicates.
    NewEntity(m_crate, CTaVector3(1, 0, 0))->SetCastShadow(false);
    Manager()->CreateEntity3(Global(), CTaIdentifier("b1"), DefaultLayer(), true, CTaVector3(2, 0, 0),
                             CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), m_barrel);
    Manager()->CreateEntity3(Global(), CTaIdentifier("b2"), DefaultLayer(), true, CTaVector3(3, 0, 0),
                             CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), m_barrel)
        ->SetGhost(true);
    CTaLevel level{CTaIdentifier("yard")};
    ASSERT_TRUE(level.Save());
    const fs::path file = m_folder / "Generic" / "Levels" / "yard" / "yard.level";
    const std::string first = ta_test_support::ReadFileText(file);
    EXPECT_EQ(Entries(first, "texture_list", "texture"), (std::vector<std::string>{"tex_a.tga", "tex_b.tga"}));
    EXPECT_EQ(Entries(first, "submesh_list", "submesh"), (std::vector<std::string>{"barrel_000", "crate_000"}));
    EXPECT_EQ(Entries(first, "mesh_list", "mesh"), (std::vector<std::string>{"barrel", "crate"}));
    EXPECT_EQ(Entries(first, "object_list", "entity").size(), 3u);

    // Empties the scene, so that the entities found after the next step must have been created by
    // the loading of the level.
    CTaLayerManager::GetInstance()->Clear(Global());
    Manager()->Clear(Global());
    // Adding the level is what loads its objects; the lookup of "b2" below depends on it.
    CTaLevelManager::GetInstance()->AddLevel(&level);
    ASSERT_EQ(CTaLevelManager::GetInstance()->FindLevelByName("yard"), &level);
    CTaEntity3* b2 = static_cast<CTaEntity3*>(Manager()->FindObject(Global(), CTaIdentifier("b2")));
    ASSERT_NE(b2, nullptr);
    // The mesh was registered before and not cleared with the entities, so its name has to resolve
    // to the very same object.
    EXPECT_EQ(b2->GetMesh(), m_barrel);
    EXPECT_TRUE(b2->IsGhost());
    EXPECT_EQ(b2->GetLayer(), DefaultLayer());
    ASSERT_TRUE(level.Save());
    // Compares the whole file, which covers what the single checks above leave out: order of
    // objects, number formats and the preload lists.
    EXPECT_EQ(ta_test_support::ReadFileText(file), first);
    // The level lives on this function's stack, so the array has to forget it before the function
    // returns.
    CTaLevelManager::GetInstance()->GetLevelArray().SetCount(0);
    level.ReleaseManager();
}

// A prefab of an entity: its file holds an "entity" node, read back (also
// under "entity3") as a template; an instance's child is a copy with the
// authored settings.
TEST_F(Entity3FilesTest, APrefabHoldsEntityTemplatesAndItsInstancesCopyThem)
{
    CTaEntity3* authored = Manager()->CreateEntity3(Global(), CTaIdentifier("keg"), DefaultLayer(), true,
                                                    CTaVector3(0, 1, 0), CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1),
                                                    m_barrel);
    authored->SetCastShadow(false);
    authored->SetOutline(true);
    authored->SetRenderIfOccludedColor(CTaRGBA<float>(0.5f, 0.25f, 0.125f, 1), CTaRGBA<float>(0, 0, 0, 0));
    {
        // Saving gathers the objects that are in the global scene at this moment, here the keg.
        // The block ends the life of this resource before another one of the same name is made
        // below.
        CTaPrefabResource source{CTaIdentifier("kegs")};
        ASSERT_TRUE(source.Save());
    }
    const fs::path xml = m_folder / "Generic" / "Resources" / "Prefab" / "kegs.prefab";
    std::string text = ta_test_support::ReadFileText(xml);
    ASSERT_NE(text.find("<entity name=\"keg\""), std::string::npos);
    // The same object again under the other node name.
    const size_t start = text.find("<entity name=\"keg\"");
    // Takes the end of the element from its first "/>", which works as long as the entity node has
    // no child nodes. The 2 is the length of that mark, so the range includes it.
    const size_t end = text.find("/>", start) + 2;
    std::string other = text.substr(start, end - start);
    // Only the head is exchanged, so "keg3" has the same settings as "keg" and the loop below can
    // check both alike. Since it is inserted after the original, the templates come in the order
    // keg, keg3.
    other.replace(0, std::string("<entity name=\"keg\"").size(), "<entity3 name=\"keg3\"");
    text.insert(end, other);
    ta_test_support::WriteFileText(xml, text);
    const std::string compiled = (m_folder / "Compiled" / "Resources" / "Prefab" / "kegs.prefab").string();
    const std::string sourcePath = xml.string();
    const char* const arguments[] = {sourcePath.c_str(), compiled.c_str(), "LE"};
    ::testing::internal::CaptureStdout();
    // The prefab manager reads the built file, so the edited text has to go through the converter
    // first. Its console output is captured to keep it out of the test's own.
    const int32_t code = CTaScriptTreeConverter::Run(3, arguments);
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, CTaScriptTreeConverter::e_exit_success);

    // Removes the authored keg, so what the instance contains later can only stem from the
    // templates in the file.
    CTaLayerManager::GetInstance()->Clear(Global());
    Manager()->Clear(Global());
    CTaPrefabResource* resource = new CTaPrefabResource(CTaIdentifier("kegs"));
    ASSERT_EQ(resource->GetStatus(), CTaResource::e_status_loaded);
    CTaPrefabResourceManager::GetInstance()->AddPrefabResource(resource, TTaString<char>(compiled.c_str()));
    ASSERT_EQ(resource->GetPrefabResourceObjectCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        // Both node names have to end in the same type. An object of another class gives null here
        // and stops the test with the index of the template.
        const CTaEntity3* entity = dynamic_cast<const CTaEntity3*>(resource->GetPrefabResourceObject(i));
        ASSERT_NE(entity, nullptr) << i;
        EXPECT_EQ(entity->GetMesh(), m_barrel);
        EXPECT_FALSE(entity->IsCastShadow());
        EXPECT_TRUE(entity->IsOutline());
    }

    CTaPrefab* instance = CTaPrefabManager::GetInstance()->CreatePrefab(
        Global(), CTaIdentifier("cellar"), CTaIdentifier("kegs"), DefaultLayer(), CTaVector3(5, 0, 0),
        CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1));
    ASSERT_NE(instance, nullptr);
    // Creating the instance does not finish the work by itself in this test; its children are
    // looked at after this call has put the objects into the engine.
    instance->AddObjectIntoEngine();
    ASSERT_EQ(instance->GetChildArray().GetCount(), 2);
    const CTaEntity3* child = dynamic_cast<const CTaEntity3*>(instance->GetChildArray()[0]);
    ASSERT_NE(child, nullptr);
    EXPECT_NE(static_cast<const CTaMovable*>(child), resource->GetPrefabResourceObject(0)) << "a copy";
    EXPECT_EQ(child->GetMesh(), m_barrel);
    EXPECT_FALSE(child->IsCastShadow()) << "the authored setting survives the copy";
    EXPECT_TRUE(child->IsOutline());
    EXPECT_EQ(child->GetModulateColor().g, 0.25f);
    // The template stands at x = 0 and the instance at x = 5, so the child's world position of 5
    // shows that the placement of the prefab was applied to it.
    EXPECT_FLOAT_EQ(child->GetWorldTM().getTranslation().x, 5.0f);
}

} // namespace ta_entity3_test
