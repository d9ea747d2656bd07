// The scene's drawing for the editor: the debug views of dummies, rulers and
// cameras and the 2D spline on the recording back-end (call sequences and
// colours), the frame-buffer texture, and the pick pass on the OpenGL
// back-end, headless on llvmpipe, read back pixel by pixel and resolved
// through the pick-id registry. Without a GL context the GL tests fail.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "objects/TaObjectsTestSupport.h"
#include "objects/TaTextZone.h"
#include "render/TaPrimitiveTestSupport.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaPickIdRegistry.h"

using namespace ta_render_test;

namespace
{

constexpr int kWidth = 64, kHeight = 48;

} // namespace

// The display driver and the primitives on a back-end, the layer manager
// with its two layers, every kind's manager, debug information shown and a
// current camera whose view-projection maps world x, y in pixels (origin at
// the picture's centre, y up) onto a 64 × 48 picture.
class SceneDrawFixture : public PrimitiveFixture
{
protected:
    void StartScene(ETaRenderBackEnd backEnd)
    {
        StartPrimitives(backEnd, kWidth, kHeight);
        Registry()->Release();
        Registry()->SetTopPoolIdentifier(Global());
        Layers()->DestroyAllLayers();
        Layers()->Initialize();
        for (CTaPooledObjectManager* manager : ta_objects_test::AllKindManagers())
            manager->Initialize();
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
        SetCamera(m_viewProjection);
    }
    void TearDown() override
    {
        for (CTaPooledObjectManager* manager : ta_objects_test::AllKindManagers())
            manager->Release();
        Layers()->Release();
        Layers()->DestroyAllLayers();
        Registry()->Release();
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
        PrimitiveFixture::TearDown();
    }

    static CTaPooledObjectManagerManager* Registry() { return CTaPooledObjectManagerManager::GetInstance(); }
    static CTaLayerManager* Layers() { return CTaLayerManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaLayer* Default() { return Layers()->FindLayer(TAID::GetSingleton()->layer_default); }
    static CTaVector3 At(float x, float y, float z) { return CTaVector3(x, y, z); }
    static CTaEulerAngles NoTurn() { return CTaEulerAngles(0.0f, 0.0f, 0.0f); }
    static CTaVector3 Unit() { return CTaVector3(1.0f, 1.0f, 1.0f); }

    CTaDummyAABB2* Box2(const char* name, const CTaVector3& at, float half)
    {
        return CTaDummyAABB2Manager::GetInstance()->CreateDummyAABB2(
            Global(), CTaIdentifier(name), Default(), true, at, NoTurn(), Unit(),
            CTaAABB2(CTaVector2(-half, -half), CTaVector2(half, half)));
    }
    CTaDummyAABB3* Box3(const char* name, const CTaVector3& at, float half)
    {
        CTaDummyAABB3* box = CTaDummyAABB3Manager::GetInstance()->CreateDummyAABB3(
            Global(), CTaIdentifier(name), Default(), true, at, NoTurn(), Unit(),
            CTaAABB3(CTaVector3(-half, -half, -0.25f), CTaVector3(half, half, 0.25f)));
        return box;
    }
    CTaDummyCircle* Circle(const char* name, const CTaVector3& at, float radius)
    {
        CTaDummyCircle* circle = CTaDummyCircleManager::GetInstance()->CreateDummyCircle(
            Global(), CTaIdentifier(name), Default(), true, at, NoTurn(), Unit());
        circle->SetRadius(radius);
        return circle;
    }
    CTaDummySphere* Sphere(const char* name, const CTaVector3& at, float radius)
    {
        CTaDummySphere* sphere = CTaDummySphereManager::GetInstance()->CreateDummySphere(
            Global(), CTaIdentifier(name), Default(), true, at, NoTurn(), Unit());
        sphere->SetRadius(radius);
        return sphere;
    }
    CTaRuler* Ruler(const char* name, int axis, const CTaVector3& at, CTaLayer* layer = nullptr)
    {
        return CTaRulerManager::GetInstance()->CreateRuler(Global(), CTaIdentifier(name), layer ? layer : Default(),
                                                           CTaRuler::EAxis(axis), at, true);
    }

    // World x, y in pixels; world z from -50 to 50 onto depth 0 to 1, so that
    // the markers' spheres stay inside the depth range.
    const CTaMatrix44 m_viewProjection =
        CTaMatrix44(2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0.5f, 1);
};

// ---------------------------------------------------------------------------
// Recording back-end.

class SceneDrawRecording : public SceneDrawFixture
{
protected:
    void SetUp() override { StartScene(TA_RENDER_BACKEND_RECORDING); }
    // Every dummy kind's and the rulers' and cameras' debug view, as the
    // debug renderer calls them.
    void DebugRenderAll(const CTaArray<CTaObject*>& highlighted)
    {
        CTaDummyAABB2Manager::GetInstance()->DebugRender(m_viewProjection, highlighted);
        CTaDummyAABB3Manager::GetInstance()->DebugRender(m_viewProjection, highlighted);
        CTaDummyCircleManager::GetInstance()->DebugRender(m_viewProjection, highlighted);
        CTaDummySphereManager::GetInstance()->DebugRender(m_viewProjection, highlighted);
        CTaRulerManager::GetInstance()->DebugRender(m_viewProjection, highlighted);
        CTaCameraManager::GetInstance()->DebugRender(m_viewProjection, highlighted, 2.0f);
    }
};

// One dummy's debug view: the call sequence and the colour, frozen grey even
// when highlighted, highlighted white, otherwise its own.
TEST_F(SceneDrawRecording, DummyDebugViewSequenceAndColour)
{
    struct Case
    {
        bool frozen, highlighted;
        const char* colour;
    } cases[] = {
        {false, false, "0.25 0.5 0.75 1"},
        {false, true, "1 1 1 1"},
        {true, false, "0.5 0.5 0.5 1"},
        {true, true, "0.5 0.5 0.5 1"},
    };
    for (const Case& c : cases)
    {
        CTaDummyCircle* circle = Circle("c", At(3, 4, 0), 5);
        circle->SetColor(CTaRGBA<float>(0.25f, 0.5f, 0.75f, 1.0f));
        circle->SetFrozen(c.frozen);
        CTaArray<CTaObject*> highlighted;
        if (c.highlighted)
            highlighted.Add(circle);
        ClearLog();
        CTaDummyCircleManager::GetInstance()->DebugRender(m_viewProjection, highlighted);
        const std::string world = MatrixText(circle->GetWorldTM().MultiplyCorrect(m_viewProjection));
        const std::vector<std::string> expected = {
            // BeginRender with the identity world: the camera's view-projection.
            "Effect primitive_wire.fx Set mWorldViewProjection = " + MatrixText(m_viewProjection),
            std::string("Effect primitive_wire.fx Set DiffuseColor = ") + c.colour,
            "Effect primitive_wire.fx Begin DefaultTechnique flags=0x0",
            "Effect primitive_wire.fx BeginPass 0",
            "Effect primitive_wire.fx Set mWorldViewProjection = " + world,
            "DrawPrimitiveUP LINESTRIP 16 16",
            "Effect primitive_wire.fx EndPass",
            "Effect primitive_wire.fx End",
        };
        EXPECT_EQ(expected, Select(Log(), {"Effect primitive_wire.fx Set", "Effect primitive_wire.fx Begin",
                                           "Effect primitive_wire.fx End", "Draw"}))
            << "frozen " << c.frozen << ", highlighted " << c.highlighted;
        CTaManaged* gone = circle;
        CTaDummyCircleManager::GetInstance()->DestroyObject(gone);
    }
}

// Each kind draws its own primitive, only shown and not hidden objects, and
// nothing at all while debug information is off.
TEST_F(SceneDrawRecording, DebugViewsOfEveryKindAndTheDebugInfoSwitch)
{
    Box2("b2", At(0, 0, 0), 2);
    Box3("b3", At(0, 0, 0), 2);
    Circle("c", At(0, 0, 0), 2);
    Sphere("s", At(0, 0, 0), 2);
    Ruler("r", 0, At(0, 0, 0));
    Circle("hidden", At(0, 0, 0), 2)->SetHidden(true);
    Sphere("not_shown", At(0, 0, 0), 2)->SetShow(false);
    CTaArray<CTaObject*> none;

    ClearLog();
    DebugRenderAll(none);
    EXPECT_EQ((std::vector<std::string>{
                  "DrawPrimitiveUP LINESTRIP 4 16",       // the rectangle, closed
                  "DrawIndexedPrimitiveUP LINELIST 0 8 12 INDEX16 16", // the box's edges
                  "DrawPrimitiveUP LINESTRIP 16 16",      // the circle
                  "DrawPrimitiveUP LINESTRIP 16 16",      // the debug sphere's three circles
                  "DrawPrimitiveUP LINESTRIP 16 16",
                  "DrawPrimitiveUP LINESTRIP 16 16",
                  "DrawPrimitiveUP LINESTRIP 1 16",       // the ruler
              }),
              Select(Log(), {"Draw"}));

    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    ClearLog();
    DebugRenderAll(none);
    CTaLayerManager::GetInstance()->RenderPickBuffer2D(2.0f);
    const std::string log = Log();
    EXPECT_TRUE(Select(log, {"Draw", "Effect"}).empty()) << log;
}

// Rulers draw red when enabled and grey when not, highlighted or not; the
// debug line turns with the ruler, the pick line stays on its axis at z 0.
TEST_F(SceneDrawRecording, RulerColoursAndLines)
{
    CTaRuler* ruler = Ruler("r", 0, At(5, 7, 3));
    ruler->SetRelativeRotation(0.0f, 0.0f, 0.5f, true);
    CTaArray<CTaObject*> highlighted;
    highlighted.Add(ruler);
    for (bool enabled : {true, false})
    {
        ruler->SetEnabled(enabled);
        ClearLog();
        CTaRulerManager::GetInstance()->DebugRender(m_viewProjection, highlighted);
        EXPECT_EQ((std::vector<std::string>{std::string("Effect primitive_wire.fx Set DiffuseColor = ") +
                                            (enabled ? "1 0 0 1" : "0.5 0.5 0.5 1")}),
                  Select(Log(), {"Effect primitive_wire.fx Set DiffuseColor"}));
        // The last matrix set is the ruler's full world matrix (its turn
        // included) times the view-projection.
        const std::vector<std::string> matrices = Select(Log(), {"Effect primitive_wire.fx Set mWorldViewProjection"});
        ASSERT_EQ(2u, matrices.size());
        EXPECT_EQ("Effect primitive_wire.fx Set mWorldViewProjection = " +
                      MatrixText(ruler->GetWorldTM().MultiplyCorrect(m_viewProjection)),
                  matrices[1]);
        EXPECT_NE(0.0f, ruler->GetWorldTM().m[1]) << "the ruler is not turned";
    }

    // The pick line: built in world space through the world translation,
    // vertical, at z 0, whatever the turn; drawn with blending off.
    ClearLog();
    ruler->RenderPickBuffer(CTaRGBA<float>(0, 0, 0, 0));
    const std::vector<std::string> pick =
        Select(Log(), {"Effect primitive_wire.fx Set mWorldViewProjection", "SetRenderState ALPHABLENDENABLE", "Draw"});
    EXPECT_EQ((std::vector<std::string>{"Effect primitive_wire.fx Set mWorldViewProjection = " +
                                            MatrixText(m_viewProjection),
                                        "SetRenderState ALPHABLENDENABLE 1", "SetRenderState ALPHABLENDENABLE 0",
                                        "DrawPrimitiveUP LINESTRIP 1 16", "SetRenderState ALPHABLENDENABLE 0"}),
              pick);

    // Another axis draws nothing in either pass.
    ruler->SetAxis(CTaRuler::EAxis(2));
    ClearLog();
    CTaRulerManager::GetInstance()->DebugRender(m_viewProjection, highlighted);
    ruler->RenderPickBuffer(CTaRGBA<float>(1, 0, 0, 1));
    EXPECT_TRUE(Select(Log(), {"Draw", "Effect"}).empty()) << Log();
}

// A camera's debug view: segment, target sphere, camera sphere, cone, each
// in its colour; selected cameras white, frozen grey; editor cameras and
// cameras on their own target are not drawn.
TEST_F(SceneDrawRecording, CameraDebugView)
{
    CTaCamera* camera = CTaCameraManager::GetInstance()->CreateCamera(
        Global(), CTaIdentifier("cam"), CTaCamera::EType(), At(0, -10, 0), At(0, 0, 0), 1.0f, 100.0f, 0.8f);
    CTaArray<CTaObject*> none, selected;
    selected.Add(camera);
    // The colours set, in drawing order: segment, target sphere, camera
    // sphere, cone.
    auto colours = [&]() {
        std::vector<std::string> out;
        for (const std::string& line : Select(Log(), {"Effect primitive_wire.fx Set DiffuseColor"}))
            out.push_back(line.substr(line.find('=') + 2));
        return out;
    };
    ClearLog();
    CTaCameraManager::GetInstance()->DebugRender(m_viewProjection, none, 2.0f);
    EXPECT_EQ((std::vector<std::string>{"1 1 0 1", "0 1 0 1", "0.600000024 0.600000024 1 1",
                                        "0.600000024 0.600000024 1 1"}),
              colours());
    // The target sphere stands at the target's world position.
    const std::vector<std::string> matrices = Select(Log(), {"Effect primitive_wire.fx Set mWorldViewProjection"});
    ASSERT_EQ(8u, matrices.size());
    EXPECT_EQ("Effect primitive_wire.fx Set mWorldViewProjection = " +
                  MatrixText(CTaMatrix44::makeTranslation(camera->GetTargetAsMovable()->GetWorldPosition())
                                 .MultiplyCorrect(m_viewProjection)),
              matrices[3]);

    ClearLog();
    CTaCameraManager::GetInstance()->DebugRender(m_viewProjection, selected, 2.0f);
    EXPECT_EQ(std::vector<std::string>(4, "1 1 1 1"), colours());
    camera->SetFrozen(true);
    ClearLog();
    CTaCameraManager::GetInstance()->DebugRender(m_viewProjection, selected, 2.0f);
    EXPECT_EQ(std::vector<std::string>(4, "0.5 0.5 0.5 1"), colours());

    camera->SetEditorCamera(true);
    ClearLog();
    CTaCameraManager::GetInstance()->DebugRender(m_viewProjection, none, 2.0f);
    EXPECT_TRUE(Select(Log(), {"Draw"}).empty());
}

// The spline: twenty two-point lines, 2 pixels wide and antialiased (a core
// quad and two fringe quads each), only while shown.
TEST_F(SceneDrawRecording, SplineDrawsTwentySegments)
{
    CTaSpline2* spline = CTaSpline2Manager::GetInstance()->CreateSpline2(
        Global(), CTaIdentifier("s"), Default(), true, At(0, 0, 0), At(0, 100, 0), At(100, 100, 0), At(100, 0, 0),
        CTaRGBA<float>(0.5f, 0.5f, 0.5f, 1.0f));
    ClearLog();
    spline->Render();
    EXPECT_EQ(std::vector<std::string>(20, "DrawPrimitiveUP TRIANGLELIST 6 20"), Select(Log(), {"Draw"}));
    spline->SetShow(false);
    ClearLog();
    spline->Render();
    EXPECT_TRUE(Select(Log(), {"Draw"}).empty());
}

// The frame-buffer texture is made at the display window's size, remade by
// Resize and gone after Release.
TEST_F(SceneDrawRecording, FrameBufferTextureFollowsTheWindow)
{
    CTaRenderTexture*& texture = Layers()->GetFrameBufferTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_TRUE(texture->IsUsingTexture(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(kWidth, texture->GetWidth(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(kHeight, texture->GetHeight(CTaRenderTexture::e_target_color0));
    const int count = CTaRenderTextureManager::GetInstance()->GetCount();

    CTaDisplayWindow::GetInstance()->SetWidth(40);
    CTaDisplayWindow::GetInstance()->SetHeight(30);
    Layers()->Resize();
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(40, texture->GetWidth(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(30, texture->GetHeight(CTaRenderTexture::e_target_color0));
    EXPECT_EQ(count, CTaRenderTextureManager::GetInstance()->GetCount()) << "the old texture was not destroyed";

    Layers()->Release();
    EXPECT_EQ(nullptr, texture);
    EXPECT_EQ(count - 1, CTaRenderTextureManager::GetInstance()->GetCount());
    Layers()->Release();
    EXPECT_EQ(nullptr, texture);
}

// What the pick pass skips: hidden layers, hidden objects, frozen ones
// except 2D boxes, editor cameras; nothing without a current camera.
TEST_F(SceneDrawRecording, PickPassSkips)
{
    CTaDummyAABB2* box2 = Box2("b2", At(0, 0, 0), 2);
    CTaDummyAABB3* box3 = Box3("b3", At(0, 0, 0), 2);
    CTaRuler* ruler = Ruler("r", 0, At(0, 0, 0));
    auto draws = [&]() {
        ClearLog();
        Layers()->RenderPickBuffer(Default(), 2.0f);
        return Select(Log(), {"Draw"});
    };
    const std::string rect = "DrawPrimitiveUP LINESTRIP 4 16";
    const std::string box = "DrawIndexedPrimitiveUP LINELIST 0 8 12 INDEX16 16";
    const std::string line = "DrawPrimitiveUP LINESTRIP 1 16";
    EXPECT_EQ((std::vector<std::string>{rect, box, line}), draws());
    box2->SetFrozen(true);
    box3->SetFrozen(true);
    EXPECT_EQ((std::vector<std::string>{rect, line}), draws()) << "a frozen 2D box stays pickable";
    box2->SetHidden(true);
    ruler->SetHidden(true);
    EXPECT_TRUE(draws().empty());
    box2->SetHidden(false);
    ruler->SetHidden(false);
    Default()->Hide();
    EXPECT_TRUE(draws().empty()) << "a hidden layer";
    // The dummies of every pool are drawn with each shown layer, whatever
    // their own layer: with "layer_gui" shown the box is drawn, the ruler of
    // the hidden layer is not.
    ClearLog();
    Layers()->RenderPickBuffer2D(2.0f);
    EXPECT_EQ((std::vector<std::string>{rect}), Select(Log(), {"Draw"}));
    Layers()->FindLayer(CTaIdentifier("layer_gui"))->Hide();
    ClearLog();
    Layers()->RenderPickBuffer2D(2.0f);
    EXPECT_TRUE(Select(Log(), {"Draw"}).empty());
    Default()->Show();
    Layers()->RenderPickBuffer(nullptr, 2.0f);
    CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
    EXPECT_TRUE(draws().empty()) << "no current camera";
}

// A text zone's outline: its stored box through the pivot's translation and
// its world matrix, in the debug colours; hidden zones and zones while debug
// information is off draw nothing.
TEST_F(SceneDrawRecording, TextZoneOutlineThroughItsPivot)
{
    CTaTextZoneManager* zones = CTaTextZoneManager::GetInstance();
    zones->Initialize();
    CTaTextZone* zone = zones->CreateTextZone(Global(), CTaIdentifier("tz"), Default(),
                                              CTaAABB2(CTaVector2(-4, -2), CTaVector2(4, 2)), At(3, 4, 0), NoTurn(),
                                              Unit(), CTaTextZone::EAlign(0), false, nullptr,
                                              CTaRGBA<float>(0.25f, 0.5f, 0.75f, 1.0f));
    zone->SetPivot(CTaTextZone::EPivot(0)); // top_left: the box moves by (4, -2)
    const std::string outline = "Effect primitive_wire.fx Set mWorldViewProjection = " +
                                MatrixText(CTaMatrix44::makeTranslation(CTaVector3(4, -2, 0))
                                               .MultiplyCorrect(zone->GetWorldTM())
                                               .MultiplyCorrect(m_viewProjection));
    struct Case
    {
        bool frozen, highlighted;
        const char* colour;
    } cases[] = {{false, false, "0.25 0.5 0.75 1"}, {false, true, "1 1 1 1"}, {true, true, "0.5 0.5 0.5 1"}};
    for (const Case& c : cases)
    {
        zone->SetFrozen(c.frozen);
        CTaArray<CTaObject*> highlighted;
        if (c.highlighted)
            highlighted.Add(zone);
        ClearLog();
        zones->DebugRender(m_viewProjection, highlighted);
        EXPECT_EQ((std::vector<std::string>{std::string("Effect primitive_wire.fx Set DiffuseColor = ") + c.colour,
                                            outline, "DrawPrimitiveUP LINESTRIP 4 16"}),
                  Select(Log(), {"Effect primitive_wire.fx Set DiffuseColor", outline.c_str(), "Draw"}))
            << "frozen " << c.frozen;
    }
    zone->SetHidden(true);
    ClearLog();
    zones->DebugRender(m_viewProjection, CTaArray<CTaObject*>());
    EXPECT_TRUE(Select(Log(), {"Draw"}).empty());
    zone->SetHidden(false);
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    ClearLog();
    zones->DebugRender(m_viewProjection, CTaArray<CTaObject*>());
    EXPECT_TRUE(Select(Log(), {"Draw"}).empty());
    Layers()->Clear(Global());
    zones->Release();
}

// ---------------------------------------------------------------------------
// OpenGL back-end: pictures and pick read-backs.

class SceneDrawGL : public SceneDrawFixture
{
protected:
    void SetUp() override
    {
        StartScene(TA_RENDER_BACKEND_OPENGL_HEADLESS);
        ASSERT_NE(nullptr, Manager()->GetSolidShader());
        ASSERT_NE(nullptr, Manager()->GetWireShader()->GetEffect()) << "the wire effect did not load";
        // The pick target: A8R8G8B8 colour cleared to 0, depth cleared to 1.
        m_pick = BeginPickTarget(kWidth, kHeight);
    }
    void TearDown() override
    {
        if (m_pick)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pick);
        SceneDrawFixture::TearDown();
    }
    std::vector<uint32_t> PickPicture() { return ReadPixels(m_pick->GetD3DSurface(CTaRenderTexture::e_target_color0)); }
    // Pixel (i, j) of the picture whose centre is world (x, y).
    static int Column(float x) { return int(std::floor(x + kWidth / 2.0f)); }
    static int Row(float y) { return int(std::floor(kHeight / 2.0f - y)); }
    // The distinct non-zero values in the rectangle of pixels [i0, i1] x [j0, j1].
    static std::set<uint32_t> ValuesIn(const std::vector<uint32_t>& pixels, int i0, int j0, int i1, int j1,
                                       int* count = nullptr)
    {
        std::set<uint32_t> values;
        int n = 0;
        for (int j = std::max(0, j0); j <= std::min(kHeight - 1, j1); ++j)
            for (int i = std::max(0, i0); i <= std::min(kWidth - 1, i1); ++i)
                if (uint32_t v = pixels[size_t(j * kWidth + i)])
                {
                    values.insert(v);
                    ++n;
                }
        if (count)
            *count = n;
        return values;
    }

    CTaRenderTexture* m_pick = nullptr;
};

// Every kind in its own corner of the picture: each pixel drawn holds the
// pick id of the object drawn there, which the registry resolves to that
// object; the target marker resolves to the camera's target; where nothing
// is drawn the pixel is 0, which names no object.
TEST_F(SceneDrawGL, PickPixelsNameTheirObjects)
{
    CTaDummyAABB2* box2 = Box2("b2", At(-22, 14, 0), 5);
    CTaDummyAABB3* box3 = Box3("b3", At(-6, 14, 0), 5);
    CTaDummyCircle* circle = Circle("c", At(10, 14, 0), 5);
    CTaDummySphere* sphere = Sphere("s", At(24, 14, 0), 5);
    CTaCamera* camera = CTaCameraManager::GetInstance()->CreateCamera(
        Global(), CTaIdentifier("cam"), CTaCamera::EType(), At(-16, -6, 0), At(4, -6, 0), 1.0f, 100.0f, 0.8f);
    CTaRuler* ruler = Ruler("r", 1, At(0, -18.5f, 0));
    Layers()->RenderPickBuffer3D(3.0f);
    const std::vector<uint32_t> pixels = PickPicture();
    ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());

    auto expectOnly = [&](const char* what, const CTaObject* object, float x0, float y0, float x1, float y1) {
        int count = 0;
        const std::set<uint32_t> values = ValuesIn(pixels, Column(x0), Row(y1), Column(x1), Row(y0), &count);
        EXPECT_EQ(std::set<uint32_t>{object->GetPickId()}, values) << what;
        EXPECT_GE(count, 8) << what;
        for (uint32_t v : values)
            EXPECT_EQ(object, CTaLayerManager::FindPickedObject(v)) << what;
    };
    expectOnly("2D box", box2, -29, 7, -15, 21);
    expectOnly("3D box", box3, -13, 7, 1, 21);
    expectOnly("circle", circle, 3, 7, 17, 21);
    expectOnly("sphere", sphere, 17.5f, 7, 31.5f, 21);
    expectOnly("ruler", ruler, -32, -21, 32, -16);
    // The markers are solid discs: their centres are certain.
    const uint32_t atCamera = pixels[size_t(Row(-6) * kWidth + Column(-16))];
    const uint32_t atTarget = pixels[size_t(Row(-6) * kWidth + Column(4))];
    EXPECT_EQ(camera, CTaLayerManager::FindPickedObject(atCamera));
    EXPECT_EQ(camera->GetTargetAsMovable(), CTaLayerManager::FindPickedObject(atTarget));
    // Between the markers nothing is drawn.
    const uint32_t between = pixels[size_t(Row(-6) * kWidth + Column(-6))];
    EXPECT_EQ(0u, between);
    EXPECT_EQ(nullptr, CTaLayerManager::FindPickedObject(between));
    // An id no living object holds names nothing.
    EXPECT_EQ(nullptr, CTaLayerManager::FindPickedObject(0xFFFFFFF0u));
}

// An id whose top byte is not 0 reads back whole: the alpha channel carries it.
TEST_F(SceneDrawGL, PickIdsKeepTheirAlphaByte)
{
    CTaRuler* ruler = Ruler("r", 0, At(0.5f, 0, 0));
    CTaDisplayDriver::GetInstance()->SetCullModeNone();
    ruler->RenderPickBuffer(CTaPickIdRegistry::ColorOfId(0x12345678u));
    const std::vector<uint32_t> pixels = PickPicture();
    EXPECT_EQ(std::set<uint32_t>{0x12345678u}, ValuesIn(pixels, 0, 0, kWidth - 1, kHeight - 1));
}

// Two overlapping rulers: the one with the greater world z is read back,
// and the layer's shown list is left in ascending z.
TEST_F(SceneDrawGL, GreaterZWinsAndTheShownListIsSorted)
{
    CTaRuler* high = Ruler("high", 0, At(0.5f, 0, 2));
    CTaRuler* low = Ruler("low", 0, At(0.5f, 0, 1));
    CTaRuler* middle = Ruler("middle", 0, At(0.5f, 0, 1.5f));
    Layers()->RenderPickBuffer2D(3.0f);
    const std::vector<uint32_t> pixels = PickPicture();
    EXPECT_EQ(std::set<uint32_t>{high->GetPickId()}, ValuesIn(pixels, 0, 0, kWidth - 1, kHeight - 1));
    ASSERT_EQ(3, Default()->GetShownObjectCount());
    EXPECT_EQ(low, Default()->GetShownObject(0));
    EXPECT_EQ(middle, Default()->GetShownObject(1));
    EXPECT_EQ(high, Default()->GetShownObject(2));
}

// The spline in the main target: two rows of its colour packed with
// truncated channels ((0.5, 0.5, 0.5, 1) gives 0xFF7F7F7F) along a straight
// curve, faded rows beside them, nothing further out.
TEST_F(SceneDrawGL, SplineLineIsTwoPixelsWideInItsColour)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->GetMainRenderTarget().Begin();
    driver->SetClearColor(0, 0, 0, 1);
    driver->ClearColor();
    // A straight curve along the screen row y = 20.5 (pixel rows 20 and 21
    // lie inside the 2-pixel line).
    CTaSpline2* spline = CTaSpline2Manager::GetInstance()->CreateSpline2(
        Global(), CTaIdentifier("s"), Default(), true, At(10, 20.5f, 0), At(20, 20.5f, 0), At(40, 20.5f, 0),
        At(50, 20.5f, 0), CTaRGBA<float>(0.5f, 0.5f, 0.5f, 1.0f));
    spline->Render();
    const std::vector<uint32_t> pixels =
        ReadPixels(driver->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    for (int i = 14; i < 46; ++i)
    {
        EXPECT_EQ(0xFF7F7F7Fu, pixels[size_t(20 * kWidth + i)]) << "row 20, column " << i;
        EXPECT_EQ(0xFF7F7F7Fu, pixels[size_t(21 * kWidth + i)]) << "row 21, column " << i;
        EXPECT_EQ(0xFF000000u, pixels[size_t(17 * kWidth + i)]) << "row 17, column " << i;
        EXPECT_EQ(0xFF000000u, pixels[size_t(24 * kWidth + i)]) << "row 24, column " << i;
    }
}
