// The 2D, GUI and debug renderers on the recording back-end: what the 2D
// renderer draws and in which order, its device state and named events, the
// GUI drawing whatever its layer, the debug renderer's fourteen manager
// draws, the layer lists across Initialize and Release, and that a renderer
// without a camera draws nothing.
#include <memory>
#include <string>
#include <vector>

#include "files/TaPooledObjectManagerManager.h"
#include "interaction/TaGUIControlManager.h"
#include "objects/TaCamera.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaTextZone.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaLayerKindTestSupport.h"
#include "render/TaPrimitiveTestSupport.h"
#include "render/TaRenderer2D.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

using namespace ta_render_test;

namespace ta_renderer2d_test
{

class CTestEntity2 : public TTestKind<CTaEntity2>
{
public:
    using TTestKind::TTestKind;
    void Render(const CTaMatrix44&) override { Note("entity2"); }
};

class CTestTextZone : public TTestKind<CTaTextZone>
{
public:
    using TTestKind::TTestKind;
    void Render(const CTaMatrix44&) override { Note("text"); }
};

class CTestEntity3 : public TTestKind<CTaEntity3>
{
public:
    using TTestKind::TTestKind;
};

// The GUI manager put in place of the engine's, noting its draws.
class CTestGUI : public CTaGUIControlManager
{
public:
    static CTestGUI* Install()
    {
        DeleteInstance();
        CTestGUI* gui = new CTestGUI();
        m_instance = gui;
        return gui;
    }
    void Render(const CTaMatrix44& viewProjection) override { m_aMatrices.push_back(viewProjection); }
    std::vector<CTaMatrix44> m_aMatrices;
};

struct SStep
{
    CTaRendererDebug::EStep step;
    const float* matrix;
    int selected;
};
std::vector<SStep> g_steps;
void NoteStep(CTaRendererDebug::EStep step, const CTaMatrix44& matrix, const CTaArray<CTaObject*>& selected)
{
    g_steps.push_back({step, matrix.m, selected.GetCount()});
}

class Renderer2DTest : public DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
        m_camera = std::make_unique<CTaCamera>(TAID::GetSingleton()->global, CTaIdentifier("camera2d"), false);
        Registry()->Release();
        Registry()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        Layers()->DestroyAllLayers();
        Layers()->Initialize();
    }
    void TearDown() override
    {
        m_objects.clear();
        CTaRendererDebug::SetStepObserver(nullptr);
        CTaGUIControlManager::DeleteInstance();
        Layers()->Release();
        Layers()->DestroyAllLayers();
        Registry()->Release();
        m_camera.reset();
        DisplayDriverFixture::TearDown();
    }

    static CTaPooledObjectManagerManager* Registry() { return CTaPooledObjectManagerManager::GetInstance(); }
    static CTaLayerManager* Layers() { return CTaLayerManager::GetInstance(); }
    static CTaLayer* Default() { return Layers()->FindLayer(TAID::GetSingleton()->layer_default); }
    static CTaLayer* Gui() { return Layers()->FindLayer(TAID::GetSingleton()->layer_gui); }

    template <class Kind>
    Kind* Add(const char* name, float z, CTaLayer* layer)
    {
        auto object = std::make_unique<Kind>(name, &m_calls);
        Kind* raw = object.get();
        raw->SetRelativePosition(0.0f, 0.0f, z, true);
        raw->SetLayer(layer);
        m_objects.push_back(std::move(object));
        return raw;
    }

    CallList m_calls;
    std::vector<std::unique_ptr<CTaMovable>> m_objects;
    std::unique_ptr<CTaCamera> m_camera;
};

// Drawn by world z, smallest first, entities and text zones alike; other
// kinds are gathered but not drawn; the states are set once before drawing.
TEST_F(Renderer2DTest, DrawsByWorldZAndOnlyTheTwo2DKinds)
{
    Add<CTestEntity2>("at5", 5.0f, Default());
    Add<CTestEntity3>("mesh", -9.0f, Default());
    Add<CTestTextZone>("at0", 0.0f, Default());
    Add<CTestEntity2>("atminus2", -2.0f, Default());
    Add<CTestEntity2>("gui", -50.0f, Gui());
    CTaRenderer2D renderer;
    renderer.SetCamera(m_camera.get());
    renderer.Initialize(nullptr);

    ClearLog();
    renderer.Render();
    EXPECT_EQ((CallList{"entity2 atminus2", "text at0", "entity2 at5"}), m_calls);
    EXPECT_EQ((CallList{"BeginEvent 0x00000000 R2D:2D Elements", "SetRenderState ALPHABLENDENABLE 1",
                        "SetRenderState CULLMODE 1", "SetRenderState ZENABLE 1", "SetRenderState FILLMODE 3",
                        "SetRenderState SCISSORTESTENABLE 0", "EndEvent", "BeginEvent 0x00000000 R2D:Debug",
                        // the primitive manager's own states
                        "SetRenderState ZENABLE 1", "SetRenderState ZENABLE 1", "SetRenderState CULLMODE 1",
                        "EndEvent"}),
              Select(Log(), {"BeginEvent", "EndEvent", "SetRenderState ALPHABLENDENABLE", "SetRenderState CULLMODE",
                             "SetRenderState ZENABLE", "SetRenderState FILLMODE", "SetRenderState SCISSOR"}));
}

// A hidden default layer: no object drawn and no state set, but the 2D
// debug step still runs; a renderer without a camera draws nothing at all.
TEST_F(Renderer2DTest, HiddenLayerAndNoCamera)
{
    Add<CTestEntity2>("sprite", 1.0f, Default());
    CTaRenderer2D renderer;
    renderer.Initialize(nullptr);

    ClearLog();
    renderer.Render();
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ("", Log());

    renderer.SetCamera(m_camera.get());
    Default()->Hide();
    renderer.Render();
    EXPECT_TRUE(m_calls.empty());
    // Only the primitive manager's states, inside the debug step.
    EXPECT_EQ((CallList{"BeginEvent 0x00000000 R2D:2D Elements", "EndEvent", "BeginEvent 0x00000000 R2D:Debug",
                        "SetRenderState ZENABLE 1", "SetRenderState ZWRITEENABLE 1", "SetRenderState ZENABLE 1",
                        "SetRenderState ZWRITEENABLE 1", "SetRenderState CULLMODE 1", "EndEvent"}),
              Select(Log(), {"BeginEvent", "EndEvent", "SetRenderState"}));
}

// Each Initialize leaves exactly one layer, Release none; a scene without
// the layer leaves the renderer without one.
TEST_F(Renderer2DTest, OneLayerAfterEachInitialize)
{
    CTaRenderer2D renderer2d;
    CTaRendererGUI gui;
    for (int round = 0; round < 3; ++round)
    {
        renderer2d.Initialize(nullptr);
        gui.Initialize(nullptr);
        ASSERT_EQ(1, renderer2d.GetLayerCount());
        ASSERT_EQ(1, gui.GetLayerCount());
        EXPECT_EQ(Default(), renderer2d.GetLayer(0));
        EXPECT_EQ(Gui(), gui.GetLayer(0));
        renderer2d.Release();
        gui.Release();
        EXPECT_EQ(0, renderer2d.GetLayerCount());
        EXPECT_EQ(0, gui.GetLayerCount());
    }
    Layers()->DestroyLayer(Gui());
    gui.Initialize(nullptr);
    EXPECT_EQ(0, gui.GetLayerCount());
}

// The GUI draws with the camera's matrix even with "layer_gui" hidden.
TEST_F(Renderer2DTest, GuiDrawsWhateverItsLayer)
{
    CTestGUI* controls = CTestGUI::Install();
    CTaRendererGUI renderer;
    renderer.Initialize(nullptr);
    renderer.Render();
    EXPECT_TRUE(controls->m_aMatrices.empty());  // no camera

    renderer.SetCamera(m_camera.get());
    Gui()->Hide();
    ClearLog();
    renderer.Render();
    ASSERT_EQ(1u, controls->m_aMatrices.size());
    EXPECT_EQ(0, memcmp(m_camera->GetViewProjectionMatrix().m, controls->m_aMatrices[0].m, sizeof(float) * 16));
    EXPECT_EQ((CallList{"BeginEvent 0x00000000 R2D:2D Elements", "EndEvent"}),
              Select(Log(), {"BeginEvent", "EndEvent"}));
}

// The fourteen debug draws in order with the camera's matrix and the
// selection, also with an empty selection; none without a camera; the
// renderer sets no device state of its own.
TEST_F(Renderer2DTest, DebugRendererCallsEveryManagerInOrder)
{
    CTaRendererDebug::SetStepObserver(&NoteStep);
    CTaRendererDebug renderer;
    g_steps.clear();
    renderer.Render();
    EXPECT_TRUE(g_steps.empty());

    renderer.SetCamera(m_camera.get());
    CTestEntity2* sprite = Add<CTestEntity2>("selected", 0.0f, Default());
    CTaArray<CTaObject*> selection;
    selection.Add(sprite);
    for (int selected : {1, 0})
    {
        renderer.SetSelectedObjects(selected ? selection : CTaArray<CTaObject*>());
        g_steps.clear();
        ClearLog();
        renderer.Render();
        ASSERT_EQ(size_t(CTaRendererDebug::e_step_count), g_steps.size());
        for (int i = 0; i < CTaRendererDebug::e_step_count; ++i)
        {
            EXPECT_EQ(CTaRendererDebug::EStep(i), g_steps[i].step);
            EXPECT_EQ(m_camera->GetViewProjectionMatrix().m, g_steps[i].matrix);
            EXPECT_EQ(selected, g_steps[i].selected);
        }
        EXPECT_TRUE(Select(Log(), {"SetRenderState"}).empty()) << Log();
    }
    EXPECT_EQ(14, int(CTaRendererDebug::e_step_count));
}

// The primitive manager started with its effects: a hidden default layer
// still gets the 2D debug primitives drawn, and only those.
class Renderer2DPrimitiveTest : public PrimitiveFixture
{
protected:
    void SetUp() override
    {
        StartPrimitives(TA_RENDER_BACKEND_RECORDING);
        if (HasFatalFailure())
            return;
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaLayerManager::GetInstance()->Initialize();
    }
    void TearDown() override
    {
        m_sprite.reset();
        CTaLayerManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        PrimitiveFixture::TearDown();
    }

    CallList m_calls;
    std::unique_ptr<CTestEntity2> m_sprite;
};

TEST_F(Renderer2DPrimitiveTest, HiddenLayerStillDrawsThe2DPrimitivesOnly)
{
    SetCamera(OrthoViewProjection(64.0f, 48.0f));
    CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    m_sprite = std::make_unique<CTestEntity2>("sprite", &m_calls);
    m_sprite->SetLayer(layer);
    layer->Hide();
    // One box into the 2D batches, one into the 3D ones.
    CTaPrimitiveBox box;
    box.Initialize(CTaVector3(), CTaVector3(1, 1, 1), CTaRGBA<float>(0, 1, 0, 1));
    box.RenderWith(Manager()->GetLineDrawer(true), Manager()->GetTriangleDrawer(true, false));
    box.RenderWith(Manager()->GetLineDrawer(false), Manager()->GetTriangleDrawer(false, false));
    CTaRenderer2D renderer;
    renderer.SetCamera(CTaCameraManager::GetInstance()->GetCurrentCamera());
    renderer.Initialize(nullptr);

    ClearLog();
    renderer.Render();
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ((CallList{"BeginEvent 0x00000000 R2D:2D Elements", "EndEvent", "BeginEvent 0x00000000 R2D:Debug",
                        "DrawPrimitiveUP TRIANGLELIST 12 16", "EndEvent"}),
              Select(Log(), {"BeginEvent", "EndEvent", "Draw"}));
}

}  // namespace ta_renderer2d_test
