// The pick buffer on OpenGL, headless on llvmpipe: a 64 x 64 buffer drawn
// by the pick-buffer view through a camera at one unit per pixel, read back
// and compared with the picture computed on the CPU; point, typed and
// rectangle picks resolved to the editor's handles; the read-back ring; the
// manipulator's handles found under the cursor and highlighted. Without a
// GL context the tests fail.
#include <gtest/gtest.h>

#include "TaViewportTestSupport.h"

#include <QMainWindow>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "viewport/TaPickBuffer.h"
#include "viewport/TaRenderViewPickBuffer.h"

using namespace ta_editor_test;

namespace
{

using P = CTaPickableObject;

// The pixel of the picture whose centre is world (x, y).
int Column(float x) { return int(std::floor(x + kViewSize / 2.0f)); }
int Row(float y) { return int(std::floor(kViewSize / 2.0f - y)); }

class PickBufferGL : public ViewportFixture
{
protected:
    void SetUp() override
    {
        StartViewport(TA_RENDER_BACKEND_OPENGL_HEADLESS);
        ASSERT_NE(nullptr, Manager()->GetWireShader()->GetEffect()) << "the wire effect did not load";
        m_view.Initialize();
    }
    void TearDown() override
    {
        m_view.Release();
        ViewportFixture::TearDown();
    }
    CTaPickBuffer& Buffer() { return m_view.GetPickBuffer(); }

    CTaRenderViewPickBuffer m_view;
};

// The outline of a 2D box whose edges run through pixel centres: the pixels
// on its edges hold its id (corners may be either), all others hold 0.
struct SOutline
{
    int i0, j0, i1, j1;
    uint32_t id;
};

TEST_F(PickBufferGL, PicturePointPicksAndParents)
{
    // Edges on pixel centres: x = i - 31.5, y = 31.5 - j.
    CTaDummyAABB2* a = Box("a", -15.5f, 15.5f, 8);  // columns and rows 8 .. 24
    CTaDummyAABB2* b = Box("b", 16.5f, 15.5f, 8);   // columns 40 .. 56, rows 8 .. 24
    CTaDummyAABB2* child = Box("child", 16.5f, -12.5f, 4); // columns 44 .. 52, rows 40 .. 48
    child->Link(b, true);
    m_view.RenderPickBuffer();

    const std::vector<uint32_t>& pixels = Buffer().GetPixels();
    ASSERT_EQ(size_t(kViewSize * kViewSize), pixels.size());
    const SOutline outlines[] = {{8, 8, 24, 24, a->GetPickId()},
                                 {40, 8, 56, 24, b->GetPickId()},
                                 {44, 40, 52, 48, child->GetPickId()}};
    int differences = 0;
    for (int j = 0; j < kViewSize; ++j)
        for (int i = 0; i < kViewSize; ++i)
        {
            uint32_t expected = 0;
            bool corner = false;
            for (const SOutline& o : outlines)
            {
                const bool onX = (i == o.i0 || i == o.i1) && j >= o.j0 && j <= o.j1;
                const bool onY = (j == o.j0 || j == o.j1) && i >= o.i0 && i <= o.i1;
                if (onX || onY)
                {
                    expected = o.id;
                    corner = onX && onY;
                }
            }
            const uint32_t actual = pixels[size_t(j * kViewSize + i)];
            if (actual != expected && !(corner && actual == 0))
            {
                if (++differences < 10)
                    ADD_FAILURE() << "pixel " << i << ", " << j << ": " << actual << " instead of " << expected;
            }
        }
    EXPECT_EQ(0, differences);

    // Point picks: a box's edge gives its handle, the background the one
    // shared empty handle; a child gives its parent unless local
    // modification is on.
    EXPECT_EQ(HandleOf(a), Buffer().PickObject(16, 8));
    EXPECT_EQ(HandleOf(b), Buffer().PickObject(40, 16));
    P* empty = Buffer().PickObject(16, 16);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(P::e_type_none, empty->GetType());
    EXPECT_EQ(empty, CTaPickBuffer::GetEmptyHandle());
    EXPECT_EQ(HandleOf(b), Buffer().PickObject(48, 40));
    g_EditorInterface.SetLocalModification(true);
    EXPECT_EQ(HandleOf(child), Buffer().PickObject(48, 40));
    // Typed picks: only the kind asked for, no parent rule.
    g_EditorInterface.SetLocalModification(false);
    EXPECT_EQ(HandleOf(child), Buffer().PickObject(P::e_type_dummy_aabb2, 48, 40));
    EXPECT_EQ(empty, Buffer().PickObject(P::e_type_dummy_sphere, 48, 40));
    // Outside the buffer nothing is found.
    for (const auto& at : {std::pair<int, int>{-1, 8}, {64, 8}, {16, -1}, {16, 64}})
    {
        EXPECT_EQ(empty, Buffer().PickObject(at.first, at.second)) << at.first << ", " << at.second;
        EXPECT_FALSE(Buffer().PickManipulator(CTaVector2(float(at.first), float(at.second))));
    }
}

// A rectangle adds each object once and skips frozen ones; an object seen
// only in the excluded right column or bottom row is missed; the typed
// rectangle adds nothing.
TEST_F(PickBufferGL, RectanglePicks)
{
    CTaDummyAABB2* a = Box("a", -15.5f, 15.5f, 8);        // columns and rows 8 .. 24
    CTaDummyAABB2* frozen = Box("frozen", 16.5f, 15.5f, 8); // columns 40 .. 56
    CTaDummyAABB2* c = Box("c", -15.5f, -16.5f, 4);        // columns 12 .. 20, rows 44 .. 52
    frozen->SetFrozen(true);
    m_view.RenderPickBuffer();
    ASSERT_EQ(frozen->GetPickId(), Buffer().GetPixels()[size_t(8 * kViewSize + 48)]) << "a frozen 2D box is drawn";

    const struct
    {
        CTaVector2 start, end;
        std::set<P*> expected;
    } rows[] = {
        {CTaVector2(0, 0), CTaVector2(64, 64), {HandleOf(a), HandleOf(c)}},
        {CTaVector2(64, 64), CTaVector2(-10, -10), {HandleOf(a), HandleOf(c)}}, // corners in any order, clamped
        {CTaVector2(0, 0), CTaVector2(8, 64), {}},                             // column 8 excluded
        {CTaVector2(0, 0), CTaVector2(8.5f, 64), {HandleOf(a)}},               // ceil takes it in
        {CTaVector2(0, 0), CTaVector2(64, 8), {}},                             // row 8 excluded
        {CTaVector2(0, 0), CTaVector2(64, 44), {HandleOf(a)}},
        {CTaVector2(30, 30), CTaVector2(34, 34), {}},
    };
    for (const auto& row : rows)
    {
        CTaPickableContainer container;
        Buffer().PickMultipleObject(row.start, row.end, container);
        std::set<P*> found;
        for (const auto& entry : container.GetObjectList())
            found.insert(entry.first);
        EXPECT_EQ(row.expected, found) << row.start.x << "," << row.start.y << " - " << row.end.x << "," << row.end.y;
        CTaPickableContainer typed;
        Buffer().PickMultipleObject(P::e_type_dummy_aabb2, row.start, row.end, typed);
        EXPECT_TRUE(typed.IsEmpty());
    }
}

// A camera's marker picks the camera, its target's marker nothing; read-backs run
// through the three surfaces in turn; after a new Initialize the buffer has
// the display window's new size.
TEST_F(PickBufferGL, CameraTargetReadBackRingAndResize)
{
    CTaCamera* camera = CTaCameraManager::GetInstance()->CreateCamera(
        TAID::GetSingleton()->global, CTaIdentifier("cam"), CTaCamera::EType(), CTaVector3(-16, -6, 0),
        CTaVector3(4, -6, 0), 1.0f, 100.0f, 0.8f);
    Objects()->AddObjectInEditor(camera);
    Buffer().GetManipulator().SetSizeFactor(3.0f);
    std::vector<int> ring;
    std::set<ITaGpuSurface*> surfaces;
    for (int i = 0; i < 4; ++i)
    {
        m_view.RenderPickBuffer();
        ring.push_back(Buffer().GetRingIndex());
        surfaces.insert(Buffer().GetReadBackSurface(Buffer().GetRingIndex()));
    }
    EXPECT_EQ((std::vector<int>{1, 2, 0, 1}), ring);
    EXPECT_EQ(3u, surfaces.size());
    surfaces.erase(nullptr);
    EXPECT_EQ(3u, surfaces.size());

    P* atCamera = Buffer().PickObject(Column(-16), Row(-6));
    P* atTarget = Buffer().PickObject(Column(4), Row(-6));
    EXPECT_EQ(P::e_type_camera, atCamera->GetType());
    EXPECT_EQ(camera, atCamera->GetAsCamera());
    // The target's pixel resolves to the key camera + 1, which the manager
    // keeps in its kind map only: no handle, so nothing is picked there.
    EXPECT_NE(0u, Buffer().GetPixels()[size_t(Row(-6) * kViewSize + Column(4))]);
    EXPECT_EQ(CTaPickBuffer::GetEmptyHandle(), atTarget);

    CTaDisplayWindow::GetInstance()->SetWidth(32);
    CTaDisplayWindow::GetInstance()->SetHeight(16);
    EXPECT_EQ(64, Buffer().GetWidth()) << "the size changes only with Initialize";
    m_view.Release();
    m_view.Initialize();
    EXPECT_EQ(32, Buffer().GetWidth());
    EXPECT_EQ(16, Buffer().GetHeight());
    EXPECT_EQ(size_t(32 * 16), Buffer().GetPixels().size());
    m_view.RenderPickBuffer();
    EXPECT_EQ(32, CTaRenderTextureManager::GetInstance() ? Buffer().GetRenderTexture()->GetWidth(
                                                               CTaRenderTexture::e_target_color0)
                                                         : 0);
}

// The gizmo at the origin, size factor 1: the handle under a position and
// its flags, per modifier; with another modifier no handle is drawn.
TEST_F(PickBufferGL, ManipulatorHandlesUnderTheCursor)
{
    g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_none);
    CTaDummySphere* sphere = Sphere("s", CTaVector3(0, 0, 0));
    g_Selection.AddObject(HandleOf(sphere), false);
    const struct
    {
        ITaEditorInterface::EModifier modifier;
        float dx, dy; // pixels right and up of the centre
        int flags;
    } rows[] = {
        {ITaEditorInterface::e_modifier_move, 25, 0, 1},
        {ITaEditorInterface::e_modifier_move, 0, 25, 2},
        {ITaEditorInterface::e_modifier_move, 5, 5, 3},
        {ITaEditorInterface::e_modifier_move, 12, 12, 0},
        {ITaEditorInterface::e_modifier_rotate, 12, 12, 4},
        {ITaEditorInterface::e_modifier_rotate, 25, 0, 0},
        {ITaEditorInterface::e_modifier_scale, 22, 0, 1},
        {ITaEditorInterface::e_modifier_scale, 0, 22, 2},
        {ITaEditorInterface::e_modifier_scale, 5, 5, 3},
        {ITaEditorInterface::e_modifier_scale, 0, 0, 7},
        {ITaEditorInterface::e_modifier_select, 25, 0, 0},
    };
    for (const auto& row : rows)
    {
        g_EditorInterface.SetModifier(row.modifier);
        g_Selection.AddObject(HandleOf(sphere), false); // Select switches to Move
        g_EditorInterface.SetModifier(row.modifier);
        m_view.RenderPickBuffer();
        const CTaVector2 at(32 + row.dx, 32 - row.dy);
        EXPECT_EQ(row.flags != 0, Buffer().PickManipulator(at)) << row.modifier << " " << row.dx << "," << row.dy;
        EXPECT_EQ(row.flags, Buffer().GetManipulator().GetFlags()) << row.modifier << " " << row.dx << "," << row.dy;
    }
    // An empty selection draws no gizmo.
    g_Selection.Clear(true);
    g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_move);
    m_view.RenderPickBuffer();
    EXPECT_FALSE(Buffer().PickManipulator(CTaVector2(57, 32)));
}

// Exposes the highlighting.
class CHighlightProbe : public CTaPickBuffer
{
public:
    using CTaPickBuffer::UpdateManipulatorsColors;
};

std::string ColourText(const CTaRGBA<float>& c)
{
    char text[64];
    snprintf(text, sizeof(text), "%g %g %g %g", double(c.r), double(c.g), double(c.b), double(c.a));
    return text;
}

// Highlight colours: while dragging the handles of the current flags are
// bright; hovering brightens the handle under the cursor, and a render view
// without area, or none, highlights nothing.
TEST_F(PickBufferGL, HighlightColours)
{
    CHighlightProbe probe;
    probe.Initialize();
    CTaManipulator& gizmo = probe.GetManipulator();
    // Handle order: arrows X Y Z, move planes XY YZ XZ, rings X Y Z, scale
    // handles X Y Z, scale planes XY YZ XZ, box.
    const struct
    {
        int flags;
        std::string colours; // per handle: 'b' bright, 'n' normal
    } rows[] = {
        {1, "bnn nnn bnn bnn nnn n"}, {2, "nbn nnn nbn nbn nnn n"}, {4, "nnb nnn nnb nnb nnn n"},
        {3, "nnn bnn nnn nnn bnn n"}, {6, "nnn nbn nnn nnn nbn n"}, {5, "nnn nnb nnn nnn nnb n"},
        {7, "nnn nnn nnn nnn nnn b"}, {0, "nnn nnn nnn nnn nnn n"},
    };
    for (const auto& row : rows)
    {
        gizmo.SetFlags(row.flags);
        probe.UpdateManipulatorsColors(true);
        std::string marks;
        for (int h = 0; h < CTaManipulator::kHandleCount; ++h)
        {
            const CTaManipulator::SHandle& handle = gizmo.GetHandles()[h];
            const bool bright = ColourText(handle.parts[0]->GetColor()) == ColourText(CTaManipulator::BrightColour(handle.flags));
            if (!bright)
            {
                EXPECT_EQ(ColourText(CTaManipulator::NormalColour(handle.flags)), ColourText(handle.parts[0]->GetColor()));
            }
            if (handle.parts[1])
            {
                EXPECT_EQ(ColourText(handle.parts[0]->GetColor()), ColourText(handle.parts[1]->GetColor()));
            }
            if (h == 3 || h == 6 || h == 9 || h == 12 || h == 15)
                marks += ' ';
            marks += bright ? 'b' : 'n';
        }
        EXPECT_EQ(row.colours, marks) << "flags " << row.flags;
    }
    EXPECT_EQ("0.5 0.5 0 1", ColourText(CTaManipulator::NormalColour(3)));
    EXPECT_EQ("0 1 1 1", ColourText(CTaManipulator::BrightColour(6)));

    // Hovering: the one handle whose id the pixel under the cursor holds.
    gizmo.SetHandleColours(0, gizmo.GetHandles()[7].parts[0]->GetPickId());
    for (int h = 0; h < CTaManipulator::kHandleCount; ++h)
        EXPECT_EQ(h == 7 ? "0 1 0 1" : ColourText(CTaManipulator::NormalColour(gizmo.GetHandles()[h].flags)),
                  ColourText(gizmo.GetHandles()[h].parts[0]->GetColor()))
            << h;
    // No main window, then a render view without area: nothing highlighted.
    QMainWindow window;
    QWidget* view = new QWidget(&window);
    view->setObjectName("Render View");
    view->resize(0, 0);
    for (QMainWindow* main : {static_cast<QMainWindow*>(nullptr), &window})
    {
        QTaEditorGuiManager::GetInstance()->SetMainWindow(main);
        gizmo.SetFlags(1);
        probe.UpdateManipulatorsColors(false);
        for (int h = 0; h < CTaManipulator::kHandleCount; ++h)
            EXPECT_EQ(ColourText(CTaManipulator::NormalColour(gizmo.GetHandles()[h].flags)),
                      ColourText(gizmo.GetHandles()[h].parts[0]->GetColor()));
    }
    QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    probe.Release();
}

} // namespace

namespace
{

class PickBufferRecording : public ViewportFixture
{
protected:
    void SetUp() override
    {
        StartViewport(TA_RENDER_BACKEND_RECORDING);
        m_view.Initialize();
    }
    void TearDown() override
    {
        m_view.Release();
        ViewportFixture::TearDown();
    }
    CTaRenderViewPickBuffer m_view;
};

// The pick-buffer view's calls: event, scene, the pick target, one clear of
// colour, depth and stencil, the layers' pass in the level view only, a
// depth clear, the manipulator under Move, Rotate or Scale only, then the
// read-back into the next ring surface.
TEST_F(PickBufferRecording, CallOrder)
{
    CTaDummyAABB2* box = Box("a", 0.5f, 0.5f, 4);
    g_Selection.AddObject(HandleOf(box), false);
    const std::vector<std::string> head = {"BeginEvent 0xffffffff RenderPickBuffer", "BeginScene",
                                           "SetRenderTarget 0 rt1", "Clear 0 0x7 0x00000000 1 0"};
    const std::vector<std::string> tail = {"EndScene", "EndEvent", "GetRenderTargetData rt1 plain2",
                                           "LockRect plain2 0x10", "UnlockRect plain2"};
    const struct
    {
        ITaEditorInterface::EActiveView view;
        ITaEditorInterface::EModifier modifier;
        int layerDraws, handleDraws;
    } rows[] = {
        {ITaEditorInterface::e_active_view_level, ITaEditorInterface::e_modifier_select, 2, 0},
        {ITaEditorInterface::e_active_view_none, ITaEditorInterface::e_modifier_select, 0, 0},
        {ITaEditorInterface::e_active_view_none, ITaEditorInterface::e_modifier_move, 0, 9},
        {ITaEditorInterface::e_active_view_level, ITaEditorInterface::e_modifier_rotate, 2, 3},
        {ITaEditorInterface::e_active_view_none, ITaEditorInterface::e_modifier_scale, 0, 10},
    };
    int ring = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(int(row.view) * 100 + int(row.modifier));
        g_EditorInterface.SetActivedView(row.view);
        g_EditorInterface.SetModifier(row.modifier);
        ClearLog();
        m_view.RenderPickBuffer();
        const std::vector<std::string> lines =
            ta_render_test::Select(Log(), {"BeginEvent", "BeginScene", "SetRenderTarget 0", "Clear", "Draw", "EndScene",
                                           "EndEvent", "GetRenderTargetData", "LockRect", "UnlockRect"});
        std::vector<std::string> expected = head;
        for (int i = 0; i < row.layerDraws; ++i)
            expected.push_back("DrawPrimitiveUP LINESTRIP 4 16");
        expected.push_back("Clear 0 0x6 0x00000000 1 0");
        int handles = 0;
        for (const std::string& line : lines)
            handles += line.rfind("Draw", 0) == 0 && line != "DrawPrimitiveUP LINESTRIP 4 16";
        EXPECT_EQ(row.handleDraws, handles);
        std::vector<std::string> withoutHandles;
        for (const std::string& line : lines)
            if (line.rfind("Draw", 0) != 0 || line == "DrawPrimitiveUP LINESTRIP 4 16")
                withoutHandles.push_back(line);
        // The ring moves on by one surface per read-back.
        ring = (ring + 1) % 3;
        std::vector<std::string> end = tail;
        for (std::string& line : end)
        {
            const size_t at = line.find("plain2");
            if (at != std::string::npos)
                line.replace(at, 6, "plain" + std::to_string(ring + 1));
        }
        expected.insert(expected.end(), end.begin(), end.end());
        EXPECT_EQ(expected, withoutHandles);
    }
    g_Selection.Clear(true);
}

} // namespace
