// Lights and the light manager: the attenuation rules, reading and writing,
// names and copies, the dynamic-light pool, and the binning of each frame
// into the 16 × 8 tiles through a real camera.
#include "objects/TaObjectsTestSupport.h"
#include "render/TaDisplayWindow.h"
#include "scene/TaGlobalSettings.h"

#include <algorithm>
#include <set>
#include <string>

using namespace ta_objects_test;

namespace
{
// The fixture works on process-wide singletons (light manager, global settings, display window),
// so state set by one test would reach the next. It saves the two scene colours before a test and
// puts them back afterwards, along with an empty camera slot and a zero window size. Tests build
// lights through the manager with Make, run Lights()->Update for a frame, then read the tiles back
// through LitTiles or the per-tile getters. Binning needs MakeCamera first, because without a
// current camera an update leaves the tiles as they were.
class TaLightTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        // Read before the test body runs, since the modulation test overwrites both colours.
        m_directional = Settings()->GetDirectionalLightColor();
        m_ambient = Settings()->GetAmbientColor();
    }
    void TearDown() override
    {
        // The fixture's own clean-up comes before the base class's, so the singletons are put back
        // while the base set-up still stands.
        Settings()->SetDirectionalLightColor(m_directional);
        Settings()->SetAmbientColor(m_ambient);
        Cameras()->SetCurrentCamera(nullptr);
        Window()->SetWidth(0);
        Window()->SetHeight(0);
        ObjectsTest::TearDown();
    }

    static CTaLightManager* Lights() { return CTaLightManager::GetInstance(); }
    static CTaGlobalSettings* Settings() { return CTaGlobalSettings::GetInstance(); }
    static CTaDisplayWindow* Window() { return CTaDisplayWindow::GetInstance(); }

    // Lights made here are active, white, of multiplier 1, in the global pool and the default
    // layer; tests vary only name, position and distances. The pointer stays with the manager and
    // the tests do not delete it.
    CTaLight* Make(const char* name, const CTaVector3& position, float attenuationNear = 1.0f,
                   float attenuationFar = 100.0f)
    {
        return Lights()->CreateLight(Global(), CTaIdentifier(name), DefaultLayer(), true, position, White(), 1.0f,
                                     attenuationNear, attenuationFar);
    }

    // A perspective camera 500 units from its target (the origin), looking
    // down +y, 640 × 480, made current.
    CTaCamera* MakeCamera()
    {
        // 0.7853982 is pi / 4, a field of view of 45 degrees. The eye sits at y = -500, so a
        // smaller y than that is behind the camera.
        CTaCamera* camera = Cameras()->CreateCamera(Global(), CTaIdentifier("eye"), CTaCamera::EType(1),
                                                    At(0, -500, 0), At(0, 0, 0), 1.0f, 40000.0f, 0.7853982f);
        // The viewport is set before Update so that the update already works with 640 × 480. With
        // 16 × 8 tiles that makes each tile 40 × 60 pixels.
        camera->SetViewport(640.0f, 480.0f);
        camera->Update();
        Cameras()->SetCurrentCamera(camera);
        return camera;
    }

    // The tiles (row-major index) holding at least one light.
    static std::set<int> LitTiles()
    {
        std::set<int> tiles;
        // The index splits into column t % 16 and row t / 16: tile 55 is column 7, row 3.
        for (int t = 0; t < CTaLightManager::TILE_COUNT; ++t)
            if (Lights()->GetVisibleLightCount(t % 16, t / 16) > 0)
                tiles.insert(t);
        return tiles;
    }

    CTaRGBA<float> m_directional;
    CTaRGBA<float> m_ambient;
};

// --- the light itself -------------------------------------------------------------------

TEST_F(TaLightTest, AttenuationSettersClampAsATable)
{
    struct SCase
    {
        const char* what;
        float startNear, startFar;
        // A lambda without captures converts to this plain function pointer, so each row can carry
        // its own setter call.
        void (*apply)(CTaLight&);
        float wantNear, wantFar;
    };
    // Near is held between 0.1 and far - 1, far at no less than near + 1: near 150 under far 100
    // gives 99, far 1 over near 1 gives 2. When both are set at once, far is measured against the
    // near passed in, not the clamped one: (0.05, 0.5) gives near 0.1 but far 0.05 + 1 = 1.05.
    const SCase cases[] = {
        {"near 0 under far 100", 1, 100, [](CTaLight& l) { l.SetAttenuationNear(0.0f); }, 0.1f, 100.0f},
        {"near above far - 1", 1, 100, [](CTaLight& l) { l.SetAttenuationNear(150.0f); }, 99.0f, 100.0f},
        {"far 1 over near 1", 1, 100, [](CTaLight& l) { l.SetAttenuationFar(1.0f); }, 1.0f, 2.0f},
        {"far kept when large", 1, 100, [](CTaLight& l) { l.SetAttenuationFar(30.0f); }, 1.0f, 30.0f},
        {"both (0.05, 0.5)", 1, 100, [](CTaLight& l) { l.SetAttenuation(0.05f, 0.5f); }, 0.1f, 1.05f},
        {"vector form", 1, 100, [](CTaLight& l) { l.SetAttenuation(CTaVector2(4.0f, 2.0f)); }, 4.0f, 5.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new light per row, built without the manager, so no row starts from distances another
        // row left behind.
        CTaLight light(Global(), CTaIdentifier("l"), true, At(0, 0, 0), White(), 1.0f, c.startNear, c.startFar);
        c.apply(light);
        EXPECT_FLOAT_EQ(light.GetAttenuationNear(), c.wantNear);
        EXPECT_FLOAT_EQ(light.GetAttenuationFar(), c.wantFar);
        EXPECT_EQ(light.GetAttenuation(), CTaVector2(light.GetAttenuationNear(), light.GetAttenuationFar()));
    }
    // The constructor keeps what it is given.
    CTaLight raw(Global(), CTaIdentifier("raw"), true, At(0, 0, 0), White(), 2.0f, 0.0f, 0.0f);
    // 0 and 0 break both limits the setters hold, so code that reads a light cannot count on near
    // >= 0.1 or far >= near + 1 straight after construction.
    EXPECT_EQ(raw.GetAttenuationNear(), 0.0f);
    EXPECT_EQ(raw.GetAttenuationFar(), 0.0f);
    EXPECT_TRUE(raw.IsActive());

    // The short constructor leaves the distances at 1 and 100 and the multiplier at 1.
    CTaLight light(Global(), CTaIdentifier("d"));
    EXPECT_EQ(light.GetAttenuation(), CTaVector2(1.0f, 100.0f));
    EXPECT_EQ(light.GetMultiplier(), 1.0f);
    light.SetMultiplier(2.0f);
    light.SetColor(CTaRGBA<float>(0.5f, 0.25f, 1.0f, 1.0f));
    // The multiplier scales all four channels, alpha too, and nothing is cut at 1: blue 1 × 2 and
    // alpha 1 × 2 both give 2.
    EXPECT_EQ(light.ComputeDiffuseColor(), CTaRGBA<float>(1.0f, 0.5f, 2.0f, 2.0f));
    // Reset does not return to the constructor's defaults: far becomes 2 instead of 100, the
    // colour black, and the light is switched off.
    light.Reset();
    EXPECT_EQ(light.GetColor(), CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(light.GetAttenuation(), CTaVector2(1.0f, 2.0f));
    EXPECT_FALSE(light.IsActive());
    EXPECT_FALSE(light.IsInfuencing());
}

TEST_F(TaLightTest, ReachOfTheIntersectionTests)
{
    // Near 2, far 10: the reach is radius + 9.
    CTaLight* light = Make("reach", At(10, 0, 0), 2.0f, 10.0f);
    // The centres are 12 apart and the reach is 3 + 9 = 12, so spheres that just touch count as a
    // hit. The next line moves the centre half a unit further and misses.
    EXPECT_TRUE(light->IntersectLightOmni(CTaSphere(At(10, 12, 0), 3.0f)));
    EXPECT_FALSE(light->IntersectLightOmni(CTaSphere(At(10, 12.5f, 0), 3.0f)));
    // A sphere of radius 0 is refused even with its centre on the light, while 0.01 at the same
    // place is accepted. Zero is a case of its own, not the small end of the range.
    EXPECT_FALSE(light->IsInfuencing(CTaSphere(At(10, 0, 0), 0.0f))) << "radius exactly 0";
    EXPECT_TRUE(light->IsInfuencing(CTaSphere(At(10, 0, 0), 0.01f)));
    // A point: within 9 × sqrt(1.001).
    EXPECT_TRUE(light->IntersectLightOmni(At(10, 9.004f, 0)));
    // The slack lies in the squared distance: 81 × 1.001 = 81.081. 9.004 squared is about 81.072
    // and passes, 9.01 squared is about 81.180 and fails.
    EXPECT_FALSE(light->IntersectLightSpot(At(10, 9.01f, 0)));
    EXPECT_EQ(light->GetLightPosition(), At(10, 0, 0));
    // A quarter turn, pi / 2. The check that follows asks for unit length after the rotation, not
    // for a certain axis.
    light->SetRelativeRotation(CTaEulerAngles(0.0f, 0.0f, 1.5707964f), true);
    const CTaVector3 direction = light->GetLightDirection();
    EXPECT_NEAR(direction.GetLength(), 1.0f, 1e-6f);
}

TEST_F(TaLightTest, AttributesReadClampedAndWrittenInOrder)
{
    CTaLight* light = Make("lamp", At(1, 2, 3), 3.0f, 50.0f);
    light->SetMultiplier(2.5f);
    light->SetActive(false);
    CNode node(CTaIdentifier("light"));
    ASSERT_TRUE(light->SerializeTo(&node));
    std::vector<std::string> names = AttributeNames(node);
    // Fatal on purpose: with fewer than four names, names.end() - 4 below would point before the
    // start of the vector.
    ASSERT_GE(names.size(), 4u);
    // Only the tail is compared, because the attributes written ahead of these four do not belong
    // to this test. The order counts, not just the presence.
    EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
              (std::vector<std::string>{"active", "near", "far", "multiplier"}));
    EXPECT_EQ(std::string(node.GetAttributeValueAsString(CTaIdentifier("active")).GetText()), "false");
    EXPECT_EQ(node.GetAttributeValueAsFloat(CTaIdentifier("near")), 3.0f);
    EXPECT_EQ(node.GetAttributeValueAsFloat(CTaIdentifier("far")), 50.0f);
    EXPECT_EQ(node.GetAttributeValueAsFloat(CTaIdentifier("multiplier")), 2.5f);

    // The light read back goes into pool "other", apart from the "lamp" in the global pool that
    // the node was written from.
    CTaLight* read = Lights()->CreateLight(CTaIdentifier("other"), &node);
    ASSERT_NE(read, nullptr);
    CNode again(CTaIdentifier("light"));
    read->SerializeTo(&again);
    // Comparing whole nodes also catches an attribute that is written but lost on reading,
    // including those not checked one by one above.
    EXPECT_TRUE(again == node);

    // The read clamps: near to 0.1, far to the read near + 1; missing
    // attributes keep the light's values.
    struct SCase
    {
        std::vector<std::pair<const char*, const char*>> attributes;
        float wantNear, wantFar, wantMultiplier;
        bool wantActive;
    };
    // Far is limited by near as it stands in the file: row "a" reads near 0, stores 0.1, yet far
    // 0.5 rises to 0 + 1 = 1 and not to 1.1. Row "b" lifts far 3 to 5 + 1 = 6. Row "c" gives
    // neither distance and keeps 1 and 100.
    const SCase cases[] = {
        {{{"name", "a"}, {"near", "0"}, {"far", "0.5"}}, 0.1f, 1.0f, 1.0f, true},
        {{{"name", "b"}, {"near", "5"}, {"far", "3"}, {"active", "false"}}, 5.0f, 6.0f, 1.0f, false},
        {{{"name", "c"}, {"multiplier", "4"}}, 1.0f, 100.0f, 4.0f, true},
    };
    for (const SCase& c : cases)
    {
        CNode in("light", c.attributes);
        CTaLight* l = Lights()->CreateLight(Global(), &in);
        ASSERT_NE(l, nullptr);
        SCOPED_TRACE(NameOf(l));
        EXPECT_FLOAT_EQ(l->GetAttenuationNear(), c.wantNear);
        EXPECT_FLOAT_EQ(l->GetAttenuationFar(), c.wantFar);
        EXPECT_EQ(l->GetMultiplier(), c.wantMultiplier);
        EXPECT_EQ(l->IsActive(), c.wantActive);
        EXPECT_EQ(l->GetLayer(), nullptr) << "one light read alone keeps no layer";
    }
    CNode ruler("ruler", {{"name", "r"}});
    // A node whose name is not "light" yields no object, even though it has a usable name
    // attribute.
    EXPECT_EQ(Lights()->CreateLight(Global(), &ruler), nullptr);

    // The published members; "Near" and "Far" written through them keep the
    // limits a read applies, each moving its own member only.
    const CTaArray<CTaReflectionInformation>& records = light->GetReflectionInformationArray();
    std::vector<std::string> published;
    for (int i = 0; i < records.GetCount(); ++i)
        published.push_back(records[i].GetIdentifier().DebugString().GetText());
    // Identifiers compare without regard to case.
    const char* const want[] = {"Parameters", "Active", "Multiplier", "Near", "Far"};
    // The index below is size() - 5 in an unsigned type, which would wrap to a huge number if
    // fewer records were published.
    ASSERT_GE(published.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CTaIdentifier(published[published.size() - 5 + i].c_str()), CTaIdentifier(want[i])) << want[i];
    // Near and Far are found by position, counted from the end, which relies on the order checked
    // just above.
    const CTaReflectionInformation& nearRecord = records[records.GetCount() - 2];
    const CTaReflectionInformation& farRecord = records[records.GetCount() - 1];
    // dynamic_cast to void* gives the address of the most derived object, which can differ from
    // the CTaLight pointer where there are several bases. The records take an untyped pointer, so
    // the compiler cannot correct a wrong address.
    void* object = dynamic_cast<void*>(light);
    // The rows run in order on one light, each from the state the last one left. From (1, 10),
    // near -5.55 becomes 0.1, near 50 becomes 10 - 1 = 9, near 2.5 stays; then far 1 becomes 2.5 +
    // 1 = 3.5 and far 40 stays.
    const struct
    {
        const CTaReflectionInformation* record;
        float written, wantNear, wantFar;
    } writes[] = {
        {&nearRecord, -5.55f, 0.1f, 10.0f}, {&nearRecord, 50.0f, 9.0f, 10.0f}, {&nearRecord, 2.5f, 2.5f, 10.0f},
        {&farRecord, 1.0f, 2.5f, 3.5f},     {&farRecord, 40.0f, 2.5f, 40.0f},
    };
    light->SetAttenuationDirect(1.0f, 10.0f);
    for (const auto& w : writes)
    {
        SCOPED_TRACE(w.written);
        w.record->SetValueFloat(object, w.written);
        EXPECT_FLOAT_EQ(light->GetAttenuationNear(), w.wantNear);
        EXPECT_FLOAT_EQ(light->GetAttenuationFar(), w.wantFar);
        // The value read back through the record must be the limited one, not the number that was
        // written.
        EXPECT_FLOAT_EQ(w.record->GetValueFloat(object), w.record == &nearRecord ? w.wantNear : w.wantFar);
    }
}

TEST_F(TaLightTest, NamesCopiesAndLevelsLists)
{
    // Created with no layer on purpose: the copy test below and the layer count at the end both
    // depend on it.
    CTaLight* first =
        Lights()->CreateLightAutoName(Global(), nullptr, true, At(0, 0, 0), White(), 1.0f, 1.0f, 100.0f);
    EXPECT_EQ(NameOf(first), "light_auto_001");
    // The number goes up from one automatic name to the next, and a different layer does not start
    // it again.
    EXPECT_EQ(NameOf(Lights()->CreateLightAutoName(Global(), DefaultLayer(), true, At(0, 0, 0), White(), 1.0f, 1.0f,
                                                   100.0f)),
              "light_auto_002");
    EXPECT_EQ(Lights()->GetManagedTypeIdentifier(), CTaIdentifier("light"));
    EXPECT_EQ(first->GetManagerIdentifier(), CTaIdentifier("light_manager"));
    EXPECT_EQ(Registry()->FindManager(CTaIdentifier("light_manager")), Lights());

    // A copy of a light in no layer lands in "layer_default".
    CTaLight* copy = Lights()->CreateLight(first, CTaIdentifier("copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLayer(), DefaultLayer());
    EXPECT_EQ(Lights()->FindObject(Global(), CTaIdentifier("copy")), copy);
    EXPECT_EQ(copy->GetAttenuation(), first->GetAttenuation());

    // A level's list: lights read in no layer go to "layer_default"; a parent
    // takes them as children; only lights without parent are written.
    CNode list("object_list");
    list.AddChild(NewNode("light", {{"name", "one"}, {"far", "20"}}));
    list.AddChild(NewNode("ruler", {{"name", "skipped"}}));
    list.AddChild(NewNode("light", {{"name", "two"}, {"layer", "layer_gui"}}));
    const CTaIdentifier level("level_pool");
    // The null third argument means no parent, so both lights stay at the top and are written out
    // again below.
    EXPECT_TRUE(Lights()->SerializeFrom(level, &list, nullptr));
    // Two, not three: the "ruler" node is passed over without making the whole read fail.
    ASSERT_EQ(CountIn(Lights(), level), 2);
    EXPECT_EQ(static_cast<CTaLight*>(Lights()->FindObject(level, CTaIdentifier("one")))->GetLayer(), DefaultLayer());
    EXPECT_EQ(static_cast<CTaLight*>(Lights()->FindObject(level, CTaIdentifier("two")))->GetLayer(), GuiLayer());
    CNode written("object_list");
    EXPECT_TRUE(Lights()->SerializeTo(level, &written));
    EXPECT_EQ(written.GetChildCount(), 2);
    // An unknown pool is reported as a failure instead of being written as an empty list.
    EXPECT_FALSE(Lights()->SerializeTo(CTaIdentifier("no_such_pool"), &written));
    // Five lights exist but the first is in no layer. The four are "light_auto_002", "copy" and
    // "one" in the default layer and "two" in the GUI layer.
    EXPECT_EQ(DefaultLayer()->GetLightCount() + GuiLayer()->GetLightCount(), 4);
}

// --- the dynamic lights --------------------------------------------------------------------

TEST_F(TaLightTest, DynamicLightPoolNamesFallbackAndReleases)
{
    // The lights are kept in the order they were handed out, so taken[i] is also the one whose id
    // starts as i.
    std::vector<CTaDynamicLight*> taken;
    for (int i = 0; i < 256; ++i)
    {
        CTaDynamicLight* light = Lights()->AcquireDynamicLight();
        ASSERT_NE(light, nullptr);
        char want[32];
        // %02d pads to at least two digits and does not cut longer numbers: 0 gives "DynLight_00",
        // 100 gives "DynLight_100".
        std::snprintf(want, sizeof(want), "DynLight_%02d", i);
        ASSERT_EQ(light->GetIdentifier(), CTaIdentifier(want)) << want;
        EXPECT_EQ(light->GetDynamicId(), i);
        EXPECT_TRUE(light->IsActive());
        EXPECT_EQ(light->GetAttenuation(), CTaVector2(1.0f, 2.0f));
        taken.push_back(light);
    }
    EXPECT_EQ(taken[99]->GetIdentifier(), CTaIdentifier("DynLight_99"));
    EXPECT_EQ(taken[100]->GetIdentifier(), CTaIdentifier("DynLight_100"));
    EXPECT_EQ(taken[255]->GetIdentifier(), CTaIdentifier("DynLight_255"));
    // Guards against a name cut to two digits, which would make light 255 and light 25 share an
    // identifier.
    EXPECT_NE(taken[255]->GetIdentifier(), CTaIdentifier("DynLight_25"));
    EXPECT_EQ(Lights()->GetFreeDynamicLightCount(), 0);

    // With all 256 in use the caller still gets a usable pointer and not null. This light is
    // inactive and black, so it adds nothing to the scene.
    CTaDynamicLight* fallback = Lights()->AcquireDynamicLight();
    EXPECT_EQ(fallback->GetIdentifier(), CTaIdentifier("DynLight_FALLBACK"));
    EXPECT_FALSE(fallback->IsActive());
    EXPECT_EQ(fallback->GetColor(), CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f));
    // Neither the fallback nor null belongs to the pool, so both releases must leave the counts at
    // 256 used and 0 free.
    Lights()->ReleaseDynamicLight(fallback);
    Lights()->ReleaseDynamicLight(nullptr);
    EXPECT_EQ(Lights()->GetUsedDynamicLightCount(), 256);
    EXPECT_EQ(Lights()->GetFreeDynamicLightCount(), 0);

    // From the middle: the last light in use takes the slot and its id.
    Lights()->ReleaseDynamicLight(taken[10]);
    // The used list stays without gaps: its last entry moves into the hole. An id is therefore a
    // current position and can change while a light is held, as here from 255 to 10.
    EXPECT_EQ(Lights()->GetUsedDynamicLightCount(), 255);
    EXPECT_EQ(Lights()->GetUsedDynamicLight(10), taken[255]);
    EXPECT_EQ(taken[255]->GetDynamicId(), 10);
    // Released twice: nothing more leaves, nothing is stacked twice.
    Lights()->ReleaseDynamicLight(taken[10]);
    EXPECT_EQ(Lights()->GetUsedDynamicLightCount(), 255);
    EXPECT_EQ(Lights()->GetUsedDynamicLight(10), taken[255]);
    EXPECT_EQ(Lights()->GetFreeDynamicLightCount(), 1);
    // The one free light comes back first. Had the double release stacked it twice, the next call
    // would hand the same light to a second owner instead of the fallback.
    EXPECT_EQ(Lights()->AcquireDynamicLight(), taken[10]);
    EXPECT_EQ(Lights()->AcquireDynamicLight(), fallback) << "handed out once only";

    // The release of the manager gives every light back.
    Lights()->Release();
    Lights()->Initialize();
    EXPECT_EQ(Lights()->GetFreeDynamicLightCount(), 256);
    EXPECT_EQ(Lights()->GetUsedDynamicLightCount(), 0);
}

TEST_F(TaLightTest, ColourModulationDimsButNeverTurnsNegative)
{
    struct SCase
    {
        CTaRGBA<float> directional, ambient;
        float factor;
    };
    // For these greys the factor follows 1 - (directional + ambient) × 2/3, cut off at 0: 1 - 0.5
    // × 2/3 = 0.6667 in the first row, and 1 - 2 × 2/3 = -0.3333, raised to 0, in the last.
    const SCase cases[] = {
        {CTaRGBA<float>(0.5f, 0.5f, 0.5f, 1), CTaRGBA<float>(0, 0, 0, 1), 0.6666666f},
        {CTaRGBA<float>(0, 0, 0, 1), CTaRGBA<float>(0, 0, 0, 1), 1.0f},
        {CTaRGBA<float>(1, 1, 1, 1), CTaRGBA<float>(1, 1, 1, 1), 0.0f}, // was -0.3333334
    };
    CTaDynamicLight* light = Lights()->AcquireDynamicLight();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.factor);
        Settings()->SetDirectionalLightColor(c.directional);
        Settings()->SetAmbientColor(c.ambient);
        // The result comes from the colour passed in, not from the one the light already has.
        // Otherwise the factors would pile up, as the same light serves all rows.
        light->SetColorModulateSettings(CTaRGBA<float>(1.0f, 0.5f, 0.25f, 1.0f));
        EXPECT_NEAR(light->GetColor().r, c.factor, 1e-6f);
        EXPECT_NEAR(light->GetColor().g, 0.5f * c.factor, 1e-6f);
        EXPECT_NEAR(light->GetColor().b, 0.25f * c.factor, 1e-6f);
        // Alpha is dimmed along with the colour.
        EXPECT_NEAR(light->GetColor().a, c.factor, 1e-6f);
    }
}

// --- binning -------------------------------------------------------------------------------

TEST_F(TaLightTest, BinningThroughARealCamera)
{
    MakeCamera();
    // A size unlike the camera's 640 × 480, so that an update which left the camera's size in the
    // window would show below.
    Window()->SetWidth(1234);
    Window()->SetHeight(567);

    // A light of far 10 at the target covers the four middle tiles.
    CTaLight* small = Make("small", At(0, 0, 0), 1.0f, 10.0f);
    Lights()->Update(0.016f);
    // The target projects to the screen centre, the corner where columns 7 and 8 meet rows 3 and
    // 4: 3 × 16 + 7 = 55, 56, 4 × 16 + 7 = 71 and 72. Ten units at distance 500 stay well inside
    // one tile in each direction.
    EXPECT_EQ(LitTiles(), (std::set<int>{55, 56, 71, 72}));
    EXPECT_EQ(Window()->GetWidth(), 1234u) << "the window's size is put back";
    EXPECT_EQ(Window()->GetHeight(), 567u);
    const CTaVector4* entry = Lights()->GetVisibleLightPositionAttNear(7, 3);
    ASSERT_NE(entry, nullptr);
    // Each light is packed into two vectors: position with near in w, and diffuse colour with far
    // in w.
    EXPECT_EQ(entry[0], CTaVector4(0, 0, 0, 1));
    EXPECT_EQ(Lights()->GetVisibleLightDiffuseAttFar(7, 3)[0], CTaVector4(1, 1, 1, 10));

    // Under a parent the world position counts: the parent stands 200 to the
    // right, the light at the target in the world.
    CTaDummySphere* parent = Spheres()->CreateDummySphere(Global(), CTaIdentifier("parent"), DefaultLayer(), true,
                                                          At(200, 0, 0), NoTurn(), Unit());
    // With true the light keeps its place in the world, so its relative x becomes 0 - 200 = -200.
    // Binning by the relative position would light tiles away from the middle.
    parent->AddChild(small, true);
    ASSERT_EQ(small->GetRelativePosition(), At(-200, 0, 0));
    Lights()->Update(0.016f);
    EXPECT_EQ(LitTiles(), (std::set<int>{55, 56, 71, 72}));

    // Inactive, or outside the frustum: nothing.
    small->SetActive(false);
    Make("behind", At(0, -2000, 0), 1.0f, 10.0f);
    Make("aside", At(5000, 0, 0), 1.0f, 10.0f);
    Lights()->Update(0.016f);
    EXPECT_TRUE(LitTiles().empty());

    // A light whose sphere holds the eye covers every tile.
    Make("around", At(0, -480, 0), 1.0f, 50.0f);
    Lights()->Update(0.016f);
    EXPECT_EQ(LitTiles().size(), 128u);

    // Without a current camera the tiles keep what they hold.
    Cameras()->SetCurrentCamera(nullptr);
    // The update returns without clearing, so readers see the last frame binned with a camera.
    Lights()->Update(0.016f);
    EXPECT_EQ(LitTiles().size(), 128u);
}

TEST_F(TaLightTest, ATileKeepsTheFirst47PoolLightsBeforeDynamicOnes)
{
    MakeCamera();
    // 40 pool lights and 10 dynamic ones over the middle tiles, each told
    // apart by its near distance.
    for (int i = 0; i < 40; ++i)
        Make(("pool" + std::to_string(i)).c_str(), At(0, 0, 0), 1.0f + i * 0.01f, 10.0f);
    for (int i = 0; i < 10; ++i)
    {
        CTaDynamicLight* light = Lights()->AcquireDynamicLight();
        // Dynamic lights get near values 2.00 to 2.09 and the pool ones 1.00 to 1.39, so w alone
        // tells which light sits in a slot. Far 10 is large enough that no limit alters them.
        light->SetAttenuation(2.0f + i * 0.01f, 10.0f);
        light->SetColor(White());
    }
    Lights()->Update(0.0f);
    const CTaVector4* first = Lights()->GetVisibleLightPositionAttNear(7, 3);
    const CTaVector4* stored = &first[0];
    // 50 lights compete for 47 places: all 40 pool lights, then the first 7 dynamic ones. The last
    // three are dropped.
    ASSERT_EQ(Lights()->GetVisibleLightCount(7, 3), 47);
    for (int i = 0; i < 40; ++i)
        EXPECT_FLOAT_EQ(first[i].w, 1.0f + i * 0.01f) << i;
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(first[40 + i].w, 2.0f + i * 0.01f) << i;

    // Later frames write in place: the same storage, the same result.
    for (int frame = 0; frame < 3; ++frame)
        Lights()->Update(0.0f);
    // The address is compared with the one from the first frame, so a caller's pointer stays good
    // across updates. An unchanged count shows that each frame starts from zero instead of adding
    // to the last.
    EXPECT_EQ(Lights()->GetVisibleLightPositionAttNear(7, 3), stored);
    EXPECT_EQ(Lights()->GetVisibleLightCount(7, 3), 47);
    EXPECT_EQ(Lights()->GetVisibleLightCount(0, 0), 0);
}

TEST_F(TaLightTest, ScreenSpaceArrayStopsAtTheCallersCapacity)
{
    for (int i = 0; i < 5; ++i)
        Make(("s" + std::to_string(i)).c_str(), At(0.1f * i, 0, 0));
    static_cast<CTaLight*>(Lights()->FindObject(Global(), CTaIdentifier("s1")))->SetActive(false);
    // With both matrices the identity, a light's world x and y reach the screen step unchanged,
    // and the expected numbers can be worked out by hand.
    CTaMatrix44 identity(1);
    CTaVector4 out[5];
    const CTaVector4 guard(-7, -7, -7, -7);
    std::fill(std::begin(out), std::end(out), guard);
    // The return value is the number of entries written, not the number of active lights, which is
    // four here.
    EXPECT_EQ(Lights()->GetActiveLightsArrayScreenSpace(identity, identity, out, 2), 2);
    // The position is shifted by 0.5: x = 0 lands at 0.5, and s2 at x = 0.2 lands at 0.7.
    EXPECT_EQ(out[0], CTaVector4(0.5f, 0.5f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(out[1].x, 0.7f) << "the inactive s1 is skipped";
    EXPECT_EQ(out[2], guard) << "nothing past the capacity";
    // Outside [-0.5, 0.5]: scaled back onto the square.
    Make("far_out", At(4, 2, 0));
    CTaVector4 all[5];
    EXPECT_EQ(Lights()->GetActiveLightsArrayScreenSpace(identity, identity, all, 5), 5);
    // (4, 2) is divided by 8 so that its larger part becomes 0.5, giving (0.5, 0.25), and the
    // shift makes it (1, 0.75). The direction from the centre is kept, which clamping each axis
    // alone would not do.
    EXPECT_FLOAT_EQ(all[4].x, 1.0f);
    EXPECT_FLOAT_EQ(all[4].y, 0.75f);
}

} // namespace
