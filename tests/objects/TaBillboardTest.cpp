// Billboards and their manager on the recording device with the sample's
// "billboard.fx": the visible set and its order (as one table of cases),
// depth and blend states, the camera axes, the facing matrices, the drawn
// size and the world position used for culling, order and facing, reading
// and writing (XML and SML), automatic names, copies, and a prefab
// holding a billboard.
#include "objects/TaBillboard.h"

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "files/TaStringTableEntry.h"
#include "files/TaStringTableManager.h"
#include "objects/TaBillboardManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaFontManager.h"
#include "objects/TaObjectsTestSupport.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaPrefabResource.h"
#include "render/TaPrimitiveTestSupport.h"
#include "render/TaTexture.h"
#include "support/TaLogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ta_objects_test;

namespace ta_billboard_test
{

// Gives each test a recording device, started managers, one registered texture and a camera with a
// simple view box. Tests create billboards through the manager, render, and compare the device log
// and the manager's lists of last rendered and last picked billboards.
class BillboardTest : public ta_render_test::PrimitiveFixture
{
protected:
    void SetUp() override
    {
        // The effect has to be available before the billboard manager is initialised below, where
        // a shader is expected.
        StartPrimitives(TA_RENDER_BACKEND_RECORDING, 64, 48, true,
                        {{"billboard.fxb", ta_render_test::PrimitiveEffectSource("billboard.glfx")}});
        StartObjectManagers();
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        m_texture = new CTaTexture(CTaIdentifier("leaf.tga"));
        const uint32_t pixel = 0xFF00FF00u;
        ASSERT_TRUE(m_texture->LoadFromMemory(1, 1, &pixel));
        // Registering the texture under this name lets nodes with "texture" set to "leaf.tga"
        // resolve to m_texture.
        ASSERT_TRUE(CTaTextureManager::GetInstance()->AddObject(m_texture, TTaString<char>("leaf.tga")));
        Billboards()->Initialize();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // the shader being there.
        ASSERT_NE(Billboards()->GetShader(), nullptr);
        // Looking along +z from the origin: right (1, 0, 0), up (0, 1, 0);
        // x in [-32, 32], y in [-24, 24], z in [0, 100] are seen.
        SetCamera(CTaMatrix44::makeScale(CTaVector3(1.0f / 32, 1.0f / 24, 1.0f / 100)));
    }
    // Takes things down roughly in reverse: the layers are emptied first, then the billboards are
    // released, then the layer manager and the shared managers, and the base fixture comes last
    // because its device was started first.
    void TearDown() override
    {
        CTaLayerManager::GetInstance()->Clear(Global());
        Billboards()->Release();
        CTaLayerManager::GetInstance()->Release();
        StopObjectManagers();
        CTaStringTableManager::DeleteInstance();
        CTaFontManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        PrimitiveFixture::TearDown();
    }

    static CTaBillboardManager* Billboards() { return CTaBillboardManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaLayer* DefaultLayer()
    {
        return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    }

    // Makes a 2 by 2 texture billboard, white and depth tested, facing the camera plane, in the
    // global pool and default layer. A null texture means m_texture, so a test that wants none has
    // to clear it afterwards. The blend mode is a plain integer so that a case can pass a value
    // such as 7.
    CTaBillboard* Make(const char* name, const CTaVector3& position, CTaTexture* texture = nullptr,
                       int32_t blend = EBlendFunction::e_blend_function_alpha)
    {
        return Billboards()->CreateBillboard(Global(), CTaIdentifier(name), DefaultLayer(), position,
                                             CTaBillboard::EBillboardType(0), texture ? texture : m_texture,
                                             nullptr, nullptr, CTaVector2(2, 2), EBlendFunction(blend),
                                             CTaBillboard::EBillboardFacing(0), true, CTaRGBA<float>(1, 1, 1, 1));
    }
    // Turns the manager's list into names, so one comparison checks membership and order and a
    // failure prints readable text.
    static std::vector<std::string> Names(const CTaArray<CTaBillboard*>& billboards)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < billboards.GetCount(); ++i)
            names.push_back(NameOf(billboards[i]));
        return names;
    }
    static size_t Count(const std::string& log, const std::string& prefix) { return Lines(log, prefix).size(); }

    // Handed to the texture manager in SetUp; the fixture does not delete it itself.
    CTaTexture* m_texture = nullptr;
};

// The visible set of the draw and of the pick pass, their order and the
// states each billboard sets, case by case.
TEST_F(BillboardTest, VisibleSetOrderAndStates)
{
    // The visible pass draws a billboard as one strip of two triangles, while the pick pass draws
    // single triangles. The two log prefixes therefore cannot be confused.
    const std::string quad = "DrawPrimitiveUP TRIANGLESTRIP 2 20";
    const std::string triangle = "DrawPrimitiveUP TRIANGLELIST 1";
    struct SCase
    {
        const char* Label;
        // Runs with the camera already set and must leave the billboards in place for both passes.
        std::function<void(BillboardTest&)> Setup;
        std::vector<std::string> Drawn; // also the picked ones
        // Extra checks on the two logs; may be null when the list of names says enough.
        std::function<void(const std::string& drawLog, const std::string& pickLog)> Check;
    };
    const std::vector<SCase> cases = {
        {"no current camera",
         [&](BillboardTest&) {
             Make("a", CTaVector3(0, 0, 10));
             // The billboard stands inside the view box, so the missing camera is the sole reason
             // for it not being drawn.
             CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
         },
         {},
         [&](const std::string& draw, const std::string& pick) {
             EXPECT_EQ(Count(draw, "DrawPrimitive"), 0u);
             EXPECT_EQ(Count(pick, "DrawPrimitive"), 0u);
             // Without a camera the up axis reads as +z; the next case, with the camera, expects
             // +y.
             EXPECT_EQ(Billboards()->GetCameraRight().x, 1.0f);
             EXPECT_EQ(Billboards()->GetCameraUp().z, 1.0f);
             EXPECT_EQ(Billboards()->GetCameraUp().y, 0.0f);
         }},
        {"farthest first, near one made first",
         [&](BillboardTest&) {
             Make("near", CTaVector3(0, 0, 10));
             Make("far", CTaVector3(1, 0, 60));
         },
         {"far", "near"},
         [&](const std::string& draw, const std::string& pick) {
             EXPECT_EQ(Count(draw, quad), 2u);
             // Two triangles a billboard, once for each shown layer (two).
             EXPECT_EQ(Count(pick, triangle), 8u);
             EXPECT_EQ(Billboards()->GetCameraUp().y, 1.0f);
         }},
        {"farthest first, far one made first",
         [&](BillboardTest&) {
             // The same two billboards as before, created in the opposite order. The result must
             // not change, which shows that distance decides and not creation order.
             Make("far", CTaVector3(1, 0, 60));
             Make("near", CTaVector3(0, 0, 10));
         },
         {"far", "near"},
         nullptr},
        {"hidden, not shown and outside the frustum are left out",
         [&](BillboardTest&) {
             // Four billboards, each left out for a different reason. "aside" has a culling radius
             // of sqrt(2 * 2 + 2 * 2) = 2.83, so from x = 40 it reaches back to 37.17, still
             // beyond the limit of 32.
             Make("hidden", CTaVector3(0, 0, 10))->SetHidden(true);
             Make("unshown", CTaVector3(0, 0, 20))->SetShow(false);
             Make("behind", CTaVector3(0, 0, -10));
             Make("aside", CTaVector3(40, 0, 10));
             Make("seen", CTaVector3(0, 0, 30));
         },
         {"seen"},
         [&](const std::string& draw, const std::string& pick) {
             EXPECT_EQ(Count(draw, quad), 1u);
             // One billboard of two triangles, drawn for two layers.
             EXPECT_EQ(Count(pick, triangle), 4u);
         }},
        {"a texture billboard without texture is picked, not drawn",
         [&](BillboardTest&) { Make("bare", CTaVector3(0, 0, 10))->SetTexture(nullptr); },
         {"bare"},
         [&](const std::string& draw, const std::string& pick) {
             // The name is still expected in the list of rendered billboards, so that list tells
             // what passed culling, not what reached the device.
             EXPECT_EQ(Count(draw, "DrawPrimitive"), 0u);
             EXPECT_EQ(Count(pick, triangle), 4u);
         }},
        {"blend value 7 keeps the blend state",
         [&](BillboardTest&) { Make("odd", CTaVector3(0, 0, 10), nullptr, 7); },
         {"odd"},
         [&](const std::string& draw, const std::string&) {
             // The quad is still drawn, with whatever blending was set on the device before.
             EXPECT_EQ(Count(draw, quad), 1u);
             EXPECT_EQ(Count(draw, "SetRenderState ALPHABLENDENABLE"), 0u);
         }},
        {"\"z_sorted\" \"false\" turns depth testing off for that one only",
         [&](BillboardTest&) {
             Make("sorted", CTaVector3(0, 0, 10));
             // Made from a node because Make has no parameter for depth sorting. At z = 50 it lies
             // behind "sorted", so it is drawn first.
             CNode node("billboard", {{"name", "loose"}, {"z_sorted", "false"}, {"texture", "leaf.tga"},
                                      {"position_z", "50"}, {"layer", "layer_default"}});
             CTaBillboard* loose = Billboards()->CreateBillboard(Global(), &node);
             // The assertion returns from this lambda alone; the loop below goes on and then
             // compares the names.
             ASSERT_NE(loose, nullptr);
             EXPECT_FALSE(loose->IsZSorted());
         },
         {"loose", "sorted"},
         [&](const std::string& draw, const std::string&) {
             // The first pair belongs to "loose", the second to "sorted". Depth testing has to be
             // switched on again for the second one, while depth writing is off for both.
             EXPECT_EQ(Lines(draw, "SetRenderState Z"),
                       (std::vector<std::string>{"SetRenderState ZENABLE 0", "SetRenderState ZWRITEENABLE 0",
                                                 "SetRenderState ZENABLE 1", "SetRenderState ZWRITEENABLE 0"}));
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Label);
        // Set again for every case, because the first one removes the current camera.
        CTaCameraManager::GetInstance()->SetCurrentCamera(m_camera.get());
        c.Setup(*this);
        Billboards()->Update();
        // Clearing here keeps the log of the visible pass free of whatever setup and Update sent
        // to the device; it is cleared again before the pick pass.
        ClearLog();
        Billboards()->Render();
        const std::string draw = Log();
        EXPECT_EQ(Names(Billboards()->GetLastRendered()), c.Drawn);
        ClearLog();
        CTaLayerManager::GetInstance()->RenderPickBuffer3D(1.0f);
        const std::string pick = Log();
        EXPECT_EQ(Names(Billboards()->GetLastPicked()), c.Drawn);
        if (c.Check)
            c.Check(draw, pick);
        // The cases share one fixture, so the layers and the pool are emptied for the next one,
        // layers first as in TearDown.
        CTaLayerManager::GetInstance()->Clear(Global());
        Billboards()->Clear(Global());
    }
}

// The facing rows keep each scale factor with its world axis; "plane" takes
// the camera's axes; row 3 is the world position. Extents are the full size.
TEST_F(BillboardTest, FacingMatricesAndExtents)
{
    CTaBillboard* b = Make("f", CTaVector3(5, 6, 7));
    // Three different factors make every matrix entry traceable: 2 belongs to world x, 3 to y and
    // 4 to z.
    b->SetRelativeScale(CTaVector3(2, 3, 4), true);
    struct SCase
    {
        // An integer, so that the out-of-range value -1 can be listed too.
        int32_t Facing;
        // The upper left 3 by 3 part, row by row. For facing 2 the first row is (0, 3, 0): the
        // quad's first axis points along world y and so takes y's factor 3, not the first factor
        // 2.
        float Rows[3][3];
    };
    const SCase cases[] = {
        {2, {{0, 3, 0}, {0, 0, -4}, {2, 0, 0}}},   {1, {{0, -3, 0}, {0, 0, -4}, {2, 0, 0}}},
        {3, {{2, 0, 0}, {0, 0, -4}, {0, -3, 0}}},  {4, {{-2, 0, 0}, {0, 0, -4}, {0, -3, 0}}},
        {5, {{-2, 0, 0}, {0, -3, 0}, {0, 0, 4}}},  {6, {{2, 0, 0}, {0, -3, 0}, {0, 0, 4}}},
        {0, {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}},    {-1, {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}}, // outside: "plane"
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Facing);
        b->SetFacing(CTaBillboard::EBillboardFacing(c.Facing));
        const CTaMatrix44 m = b->ComputeWorldMatrix(*m_camera);
        for (int r = 0; r < 3; ++r)
        {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(m(r, k), c.Rows[r][k]) << r << "," << k;
            EXPECT_EQ(m(r, 3), 0.0f);
        }
        // The translation sits in the last row and is not scaled.
        EXPECT_EQ(m(3, 0), 5.0f);
        EXPECT_EQ(m(3, 1), 6.0f);
        EXPECT_EQ(m(3, 2), 7.0f);
        EXPECT_EQ(m(3, 3), 1.0f);
    }
    // The published members after the layer object's, and one of them set
    // and read through its record.
    const CTaArray<CTaReflectionInformation>& records = b->GetReflectionInformationArray();
    std::vector<std::string> labels;
    // The last 11 records are the billboard's own. Adding or removing a published member changes
    // this count and the offset 8 used below.
    for (int32_t i = records.GetCount() - 11; i < records.GetCount(); ++i)
        labels.push_back(records[i].GetIdentifier().DebugString().GetText());
    // (Identifiers keep their text in lower case.)
    EXPECT_EQ(labels, (std::vector<std::string>{"general parameters", "billboard type", "size", "facing", "blend mode",
                                                "z-sorted", "texture parameters", "texture", "text parameters",
                                                "font", "string"}));
    // Eighth from the end, which is index 3 of the 11 labels above: "facing".
    const CTaReflectionInformation& facing = records[records.GetCount() - 8];
    const int32_t zMinus = 5;
    // The accessors work on the managed base class and pass values by untyped pointer, so the
    // caller must use the member's real type, here a 32-bit integer.
    facing.GetSetter()(static_cast<CTaManaged*>(b), &zMinus);
    EXPECT_EQ(b->GetFacing().m_value, 5);
    EXPECT_EQ(*static_cast<const int32_t*>(facing.GetGetter()(static_cast<CTaManaged*>(b))), 5);

    CTaVector2 centre;
    float ex = 0, ey = 0;
    // The scale (2, 3, 4) from above is still set, yet the extents come out as the plain size (3,
    // 5).
    b->SetSize(CTaVector2(3, 5));
    b->ComputeAABB2CenterExtents(centre, ex, ey);
    EXPECT_EQ(centre.x, 5.0f);
    EXPECT_EQ(centre.y, 6.0f);
    EXPECT_EQ(ex, 3.0f);
    EXPECT_EQ(ey, 5.0f);
}

// Size (2, 1) at scale (3, 1, 1) is culled with radius sqrt(37); a
// billboard at the origin of a parent at (100, 0, 0) is culled, sorted and
// faced there.
TEST_F(BillboardTest, ScaleAndParentPlaceTheCulledQuad)
{
    CTaBillboard* wide = Make("wide", CTaVector3(0, 0, 10));
    wide->SetSize(CTaVector2(2, 1));
    wide->SetRelativeScale(CTaVector3(3, 1, 1), true);
    // The scaled size is (2 * 3, 1 * 1) = (6, 1), and the radius is its length, sqrt(36 + 1).
    EXPECT_FLOAT_EQ(wide->GetCullingRadius(), 6.0827625f);
    EXPECT_EQ(wide->GetScaledSize().x, 6.0f);
    // Its centre is 34.5 to the side: only the scaled radius reaches in.
    wide->SetRelativePosition(CTaVector3(37.5f, 0, 10), true);
    // The view ends at x = 32. From 37.5 the radius of 6.08 reaches back to 31.42, just inside.
    Billboards()->Render();
    EXPECT_EQ(Names(Billboards()->GetLastRendered()), (std::vector<std::string>{"wide"}));
    // At unit scale the radius is sqrt(5) = 2.24 and reaches 35.26 at best, so the same position
    // is now culled.
    wide->SetRelativeScale(CTaVector3(1, 1, 1), true);
    Billboards()->Render();
    EXPECT_TRUE(Names(Billboards()->GetLastRendered()).empty());

    CTaDummyAABB3* parent = CTaDummyAABB3Manager::GetInstance()->CreateDummyAABB3(
        Global(), CTaIdentifier("holder"), DefaultLayer(), true, CTaVector3(100, 0, 0), CTaEulerAngles(0, 0, 0),
        CTaVector3(1, 1, 1), CTaAABB3(CTaVector3(-1, -1, -1), CTaVector3(1, 1, 1)));
    ASSERT_NE(parent, nullptr);
    CTaBillboard* child = Make("child", CTaVector3(0, 0, 0));
    // The child's own position stays (0, 0, 0); its world position comes from the parent.
    parent->AddChild(child, false);
    ASSERT_EQ(child->GetWorldPosition().x, 100.0f);
    CTaBillboard* middle = Make("middle", CTaVector3(0, 0, 20));
    // The eye moves to (100, 0, -40), still looking along +z.
    m_camera->SetViewMatrix(CTaMatrix44::makeTranslation(CTaVector3(-100, 0, 40)));
    m_camera->Update();
    wide->SetHidden(true);
    Billboards()->Render();
    // Eye at (100, 0, -40): the child (100, 0, 0) is 40 away, "middle"
    // (0, 0, 20) is outside the view.
    EXPECT_EQ(Names(Billboards()->GetLastRendered()), (std::vector<std::string>{"child"}));
    // Seen from the eye it is at (10, 0, 100), 100.5 away and farther than the child's 40, so it
    // is drawn first. Sorting by the child's relative position would put the child 107.7 away and
    // swap the two.
    middle->SetRelativePosition(CTaVector3(110, 0, 60), true);
    Billboards()->Render();
    EXPECT_EQ(Names(Billboards()->GetLastRendered()), (std::vector<std::string>{"middle", "child"}));
    // Now (10, 0, 20) from the eye, 22.4 away, so the child becomes the farther one.
    middle->SetRelativePosition(CTaVector3(110, 0, -20), true);
    Billboards()->Render();
    EXPECT_EQ(Names(Billboards()->GetLastRendered()), (std::vector<std::string>{"child", "middle"}));
    EXPECT_EQ(child->ComputeWorldMatrix(*m_camera)(3, 0), 100.0f);
}

// Follows a billboard through reading and writing: defaults, unknown names, the attributes
// written, a round trip in both file forms, and which members of a pool the manager writes out.
TEST_F(BillboardTest, ReadingAndWriting)
{
    CTaStringTableEntry* entry = new CTaStringTableEntry(CTaIdentifier("sign_text"), L"Inn");
    // The string table manager holds the entry from here on; the billboards below refer to it by
    // pointer.
    ASSERT_TRUE(CTaStringTableManager::GetInstance()->AddObject(entry, TTaString<char>()));

    // The defaults, and what a file that names nothing known leaves.
    CTaBillboard plain(Global(), CTaIdentifier("plain"));
    EXPECT_EQ(plain.GetBillboardType().m_value, 0);
    EXPECT_EQ(plain.GetBlendFunction().m_value, 2);
    EXPECT_EQ(plain.GetFacing().m_value, 0);
    EXPECT_TRUE(plain.IsZSorted());
    EXPECT_EQ(plain.GetSize().x, 1.0f);
    {
        ta_test_support::LogCatcher log;
        // None of these names can be resolved, yet the billboard is still created. References
        // become null and the type falls back to 0.
        CNode node("billboard", {{"name", "odd"}, {"billboard_type", "sprite"}, {"texture", "none.tga"},
                                 {"text", "nothing"}, {"font", "none.abc"}, {"alpha", "0.25"},
                                 {"facing", "sideways"}, {"blend_function", "mix"}});
        CTaBillboard* odd = Billboards()->CreateBillboard(Global(), &node);
        ASSERT_NE(odd, nullptr);
        EXPECT_EQ(odd->GetBillboardType().m_value, 0);
        EXPECT_EQ(odd->GetTexture(), nullptr);
        EXPECT_EQ(odd->GetStringTableEntry(), nullptr);
        EXPECT_EQ(odd->GetFont(), nullptr);
        EXPECT_EQ(odd->GetColor().a, 1.0f); // "alpha" is not read
        // An unknown word is stored as -1 for facing and blending. For facing, the matrix test
        // shows that -1 gives the same rows as 0.
        EXPECT_EQ(odd->GetFacing().m_value, -1);
        EXPECT_EQ(odd->GetBlendFunction().m_value, -1);
        // The node named no layer. Setting one here is what makes "odd" appear in the written list
        // at the end.
        odd->SetLayer(DefaultLayer());
    }
    // Another node name makes nothing.
    const int before = Billboards()->GetObjectCount(0);
    CNode other("camera", {{"name", "c"}});
    EXPECT_EQ(Billboards()->CreateBillboard(Global(), &other), nullptr);
    // An unchanged count shows that the refused node left nothing behind in the pool.
    EXPECT_EQ(Billboards()->GetObjectCount(0), before);

    // The values differ from the defaults, so a field lost on the way would show. The sizes and
    // colours are exact binary fractions, which lets the checks below compare with equality.
    CTaBillboard* source = Billboards()->CreateBillboard(
        Global(), CTaIdentifier("sign"), DefaultLayer(), CTaVector3(1, 2, 3), CTaBillboard::EBillboardType(1),
        m_texture, entry, nullptr, CTaVector2(4.5f, 2.25f), EBlendFunction(3), CTaBillboard::EBillboardFacing(5),
        false, CTaRGBA<float>(0.5f, 0.25f, 1, 0.75f));
    CNode written("billboard");
    ASSERT_TRUE(source->SerializeTo(&written));
    const std::vector<std::string> names = AttributeNames(written);
    // The ten attributes at the end are the billboard's own and come after those of its base.
    // Their order is part of the check.
    const std::vector<std::string> own(names.end() - 10, names.end());
    EXPECT_EQ(own, (std::vector<std::string>{"billboard_type", "texture", "text", "font", "size_x", "size_y",
                                             "blend_function", "facing", "alpha", "z_sorted"}));
    float alpha = 0;
    EXPECT_TRUE(written.GetAttributeValueAsFloat(CTaIdentifier("alpha"), alpha));
    EXPECT_EQ(alpha, 0.75f);
    // A missing font is written as an empty attribute and not left out, so the list of attributes
    // does not depend on which references are set.
    EXPECT_EQ(std::string(written.GetAttributeValueAsString(CTaIdentifier("font")).GetText()), "");
    // Facing is written as a word; this one stands for the value 5.
    EXPECT_EQ(std::string(written.GetAttributeValueAsString(CTaIdentifier("facing")).GetText()), "z_minus");

    auto check = [&](CTaScriptTreeNode* node, const char* form) {
        // Each form gets a pool of its own, so the name "sign" can be used again next to the
        // source in the global pool.
        CTaBillboard* back = Billboards()->CreateBillboard(CTaIdentifier((std::string("pool_") + form).c_str()), node);
        ASSERT_NE(back, nullptr) << form;
        EXPECT_EQ(NameOf(back), "sign") << form;
        EXPECT_EQ(back->GetBillboardType().m_value, 1) << form;
        EXPECT_EQ(back->GetTexture(), m_texture) << form;
        EXPECT_EQ(back->GetStringTableEntry(), entry) << form;
        EXPECT_EQ(back->GetSize().x, 4.5f) << form;
        EXPECT_EQ(back->GetSize().y, 2.25f) << form;
        EXPECT_EQ(back->GetBlendFunction().m_value, 3) << form;
        EXPECT_EQ(back->GetFacing().m_value, 5) << form;
        EXPECT_FALSE(back->IsZSorted()) << form;
        // Reading ignores "alpha", as checked above, so the 0.75 has to come back through an
        // attribute written before the ten.
        EXPECT_EQ(back->GetColor().a, 0.75f) << form;
        EXPECT_EQ(back->GetRelativePosition().z, 3.0f) << form;
        EXPECT_EQ(back->GetLayer(), DefaultLayer()) << form;
        CNode again("billboard");
        ASSERT_TRUE(back->SerializeTo(&again));
        // Writing the billboard again must give the same attributes in the same order, so nothing
        // is gained or lost by a round trip.
        EXPECT_EQ(AttributeNames(again), names) << form;
    };
    CTaScriptTree tree;
    ASSERT_TRUE(source->SerializeTo(tree.CreateRootNode(CTaIdentifier("billboard"))));
    CheckXmlAndSmlRoundTrips(tree, check);

    // The manager writes only billboards in a layer, without a parent.
    CTaBillboard* loose = Make("loose", CTaVector3(0, 0, 10));
    // It stays in the pool but belongs to no layer, so the list below must not contain it.
    loose->SetLayer(nullptr);
    CNode list("object_list");
    ASSERT_TRUE(Billboards()->SerializeTo(Global(), &list));
    std::vector<std::string> listed;
    for (int32_t i = 0; i < list.GetChildCount(); ++i)
        listed.push_back(list.GetChild(i)->GetAttributeValueAsString(CTaIdentifier("name")).GetText());
    // In order of creation. The billboards read back by check are in other pools and do not appear
    // here.
    EXPECT_EQ(listed, (std::vector<std::string>{"odd", "sign"}));
    // An unknown pool is reported as a failure.
    EXPECT_FALSE(Billboards()->SerializeTo(CTaIdentifier("no_such_pool"), &list));
}

// Automatic names use the lowest numbers not yet taken, and a copy takes over the source's values
// while becoming an object of its own in the pool.
TEST_F(BillboardTest, AutomaticNamesAndCopies)
{
    auto make = [&] {
        return NameOf(Billboards()->CreateBillboardAutoName(
            Global(), DefaultLayer(), CTaVector3(0, 0, 10), CTaBillboard::EBillboardType(0), m_texture, nullptr,
            nullptr, CTaVector2(1, 1), EBlendFunction(2), CTaBillboard::EBillboardFacing(0), true,
            CTaRGBA<float>(1, 1, 1, 1)));
    };
    EXPECT_EQ(make(), "billboard_auto001");
    // Takes number 3 by hand, so the counter has to step from 002 to 004.
    Make("billboard_auto003", CTaVector3(0, 0, 10));
    EXPECT_EQ(make(), "billboard_auto002");
    EXPECT_EQ(make(), "billboard_auto004");

    CTaBillboard* source = Make("source", CTaVector3(0, 0, 10));
    // Without a layer on the source, the copy's layer cannot simply be the source's; the copy is
    // expected in the default layer.
    source->SetLayer(nullptr);
    source->SetSize(CTaVector2(7, 8));
    CTaBillboard* copy = Billboards()->CreateBillboard(source, CTaIdentifier("copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLayer(), DefaultLayer());
    EXPECT_EQ(copy->GetSize().y, 8.0f);
    EXPECT_EQ(copy->GetTexture(), m_texture);
    EXPECT_EQ(Billboards()->FindObject(Global(), CTaIdentifier("copy")), copy);
    copy->Release();
    // Release drops the reference to the texture, but the object itself can still be read.
    EXPECT_EQ(copy->GetTexture(), nullptr);
}

// A prefab holding a billboard loads it as a template (its "layer"
// dropped); an instance puts its copy into the instance's layer.
TEST_F(BillboardTest, PrefabTemplateAndInstanceLayer)
{
    // The node asks for "layer_gui" on purpose, so the null layer checked below shows that the
    // attribute was dropped and did not just happen to be absent.
    CTaPrefabResource* resource = StartOneObjectPrefab(
        "lamp", NewNode("billboard", {{"name", "glow"}, {"layer", "layer_gui"}, {"texture", "leaf.tga"}, {"size_x", "3"}}));
    ASSERT_NE(resource, nullptr);
    ASSERT_EQ(resource->GetPrefabResourceObjectCount(), 1);
    // The resource hands out its objects by a common base type, so the cast also checks that a
    // billboard was made.
    CTaBillboard* glow = dynamic_cast<CTaBillboard*>(resource->GetPrefabResourceObject(0));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(NameOf(glow), "glow");
    EXPECT_EQ(glow->GetTexture(), m_texture);
    EXPECT_EQ(glow->GetSize().x, 3.0f);
    EXPECT_EQ(glow->GetLayer(), nullptr);

    CTaLayer* gui = CTaLayerManager::GetInstance()->FindLayer(CTaIdentifier("layer_gui"));
    ASSERT_NE(gui, nullptr);
    // The instance is given the layer that the template lost; its child must end up there.
    CTaPrefab* instance = NewPrefabInstance(Global(), "post", "lamp", gui);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->GetChildArray().GetCount(), 1);
    const CTaBillboard* child = dynamic_cast<const CTaBillboard*>(instance->GetChildArray()[0]);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetLayer(), gui);
    // The size set in the prefab's node has travelled through the template to the copy.
    EXPECT_EQ(child->GetSize().x, 3.0f);
    // The child is registered in the global pool under its own identifier, so it can be found like
    // a billboard made directly.
    EXPECT_EQ(Billboards()->FindObject(Global(), child->GetIdentifier()), child);

    // TearDown does not stop the prefabs, so the test does it here, after emptying the layers and
    // the billboard pool that hold the instance's child.
    CTaLayerManager::GetInstance()->Clear(Global());
    Billboards()->Clear(Global());
    StopPrefabs(Global());
}

} // namespace ta_billboard_test
