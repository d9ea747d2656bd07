// The primitive manager and the drawing protocol on the recording back-end:
// each kind's draw call, the effect calls around it, the filters with the
// 2D and show flags, registration and destruction, Release and a second
// Initialize, the batches drawn once per pass, and nothing drawn without a
// current camera.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "render/TaPrimitiveTestSupport.h"

using namespace ta_render_test;

namespace
{

// Maps 64 × 48 world units to the clip square, so x is scaled by 2/64 = 0.03125 and y by 2/48 =
// 0.0416666679. These are the numbers the expected effect lines below spell out; a change of size
// here has to be carried into those strings.
const CTaMatrix44 kViewProjection = OrthoViewProjection(64.0f, 48.0f);

// The draw calls alone, in the order they were issued. The tests compare the result as a whole
// list, so an extra, missing or reordered draw fails as well as a wrong one.
std::vector<std::string> Draws(const std::string& log) { return Select(log, {"Draw"}); }

// A zigzag in the z = 0 plane: (0, 0), (1, 1), (2, 0), (3, 1) and so on. Callers choose counts
// that do not divide evenly: 5 points make 2 lines and 7 points make 2 triangles, with one point
// left over that must not be drawn.
CTaArray<CTaVector3> PointsOf(int count)
{
    // A count of 0 skips the loop and gives an empty array, which the empty point cloud case
    // relies on.
    CTaArray<CTaVector3> points;
    for (int i = 0; i < count; ++i)
        points.Add(CTaVector3(float(i), float(i % 2), 0.0f));
    return points;
}

// The bone is abstract; a test kind gives it a body.
class CTestBone : public CTaPrimitiveBone
{
public:
    // The override alone would hide the base class's other Render overloads, so the using
    // declaration brings them back; the protocol test calls the one that takes two end points.
    void Render() override {}
    using CTaPrimitiveBone::Render;
};

}  // namespace

// Runs on the recording back-end, where calls are kept as lines of text. The tests clear the log,
// act, and then compare the lines they select, so no picture is needed. GoogleTest builds the
// fixture anew for each test, so primitives made in one do not reach the next.
class PrimitiveManager : public PrimitiveFixture
{
protected:
    void SetUp() override { StartPrimitives(TA_RENDER_BACKEND_RECORDING); }
};

// Each case is made, drawn alone and destroyed. The manager's own batches are rendered too, but
// nothing has been added to them, so they contribute no draw line and the log holds the case's
// draws alone.
TEST_F(PrimitiveManager, EachKindIssuesItsDrawCall)
{
    // The lambdas in the table capture this by reference, so it has to outlive the table.
    const CTaRGBA<float> c(1, 1, 1, 1);
    using Make = std::function<CTaPrimitive*(CTaPrimitiveManager*)>;
    using L = std::vector<std::string>;
    // The lambdas return pointers to different primitive classes; std::function converts them all
    // to the common base pointer, which lets one table hold every kind.
    struct Case
    {
        const char* name;
        Make make;
        // Applied after creation. Several kinds are listed with true and still expect filled
        // primitives, such as the cone and the triangle: for them the wire look comes from the
        // effect and fill mode, while the box, circle and rect change to line primitives.
        bool wire;
        // The numbers follow the Direct3D 9 arguments. Indexed: lowest vertex index, vertex count,
        // primitive count, index format, vertex stride; otherwise primitive count and stride. A
        // box has 8 corners and 6 faces of 2 triangles, hence 0 8 12. A circle of 8 points fills
        // with 8 - 2 = 6 triangles, and a 2 × 2 grid has 3 + 3 = 6 lines.
        L draws;
    } cases[] = {
        {"box", [&](auto m) { return m->CreatePrimitiveBox(CTaVector3(), CTaVector3(1, 1, 1), c); }, false,
         L{"DrawIndexedPrimitiveUP TRIANGLELIST 0 8 12 INDEX16 16"}},
        {"wire box", [&](auto m) { return m->CreatePrimitiveBox(CTaVector3(), CTaVector3(1, 1, 1), c); }, true,
         L{"DrawIndexedPrimitiveUP LINELIST 0 8 12 INDEX16 16"}},
        {"camera cone", [&](auto m) { return m->CreatePrimitiveCameraCone(1, 10, 1.5f, 2, c); }, false,
         L{"DrawIndexedPrimitiveUP LINELIST 0 9 12 INDEX16 16"}},
        {"circle", [&](auto m) { return m->CreatePrimitiveCircle(CTaVector3(), 1, 8, c); }, false,
         L{"DrawIndexedPrimitiveUP TRIANGLELIST 0 8 6 INDEX16 16"}},
        {"wire circle", [&](auto m) { return m->CreatePrimitiveCircle(CTaVector3(), 1, 8, c); }, true,
         L{"DrawPrimitiveUP LINESTRIP 8 16"}},
        {"circle strip", [&](auto m) { return m->CreatePrimitiveCircleStrip(TA_AXIS_Z, CTaVector3(), 1, 2, 20, c); },
         true, L{"DrawPrimitiveUP TRIANGLESTRIP 40 16"}},
        {"cone", [&](auto m) { return m->CreatePrimitiveCone(TA_AXIS_Y, CTaVector3(), 1, 2, 6, c, false); }, true,
         L{"DrawIndexedPrimitiveUP TRIANGLELIST 0 8 6 INDEX16 16"}},
        {"cylinder", [&](auto m) { return m->CreatePrimitiveCylinder(TA_AXIS_X, CTaVector3(), 1, 2, 4, c, true); },
         true, L{"DrawPrimitiveUP TRIANGLESTRIP 8 16"}},
        {"debug sphere", [&](auto m) { return m->CreatePrimitiveDebugSphere(CTaVector3(), 1, 12, c); }, false,
         L(3, "DrawPrimitiveUP LINESTRIP 12 16")},
        {"grid", [&](auto m) { return m->CreatePrimitiveGridPatch(10, 10, 2, 2); }, false,
         L{"DrawPrimitiveUP LINELIST 6 16"}},
        {"line list", [&](auto m) { return m->CreatePrimitiveLineList(PointsOf(5), c); }, false,
         L{"DrawPrimitiveUP LINELIST 2 16"}},
        {"line strip", [&](auto m) { return m->CreatePrimitiveLineStrip(PointsOf(3), c); }, false,
         L{"DrawPrimitiveUP LINESTRIP 2 16"}},
        {"point cloud", [&](auto m) { return m->CreatePrimitivePointCloud(PointsOf(3), c); }, false,
         L{"DrawPrimitiveUP POINTLIST 3 16"}},
        {"rect", [&](auto m) { return m->CreatePrimitiveRect(CTaVector2(0, 0), CTaVector2(1, 1), c); }, false,
         L{"DrawIndexedPrimitiveUP TRIANGLELIST 0 4 2 INDEX16 16"}},
        {"wire rect", [&](auto m) { return m->CreatePrimitiveRect(CTaVector2(0, 0), CTaVector2(1, 1), c); }, true,
         L{"DrawPrimitiveUP LINESTRIP 4 16"}},
        {"segment", [&](auto m) { return m->CreatePrimitiveSegment(CTaVector3(), CTaVector3(1, 1, 1), c); }, false,
         L{"DrawPrimitiveUP LINESTRIP 1 16"}},
        {"sphere", [&](auto m) { return m->CreatePrimitiveSphere(CTaVector3(), 1, 6, 4, c); }, true,
         L(4, "DrawPrimitiveUP TRIANGLESTRIP 12 16")},
        {"triangle",
         [&](auto m) { return m->CreatePrimitiveTriangle(CTaVector3(), CTaVector3(1, 0, 0), CTaVector3(0, 1, 0), c); },
         true, L{"DrawPrimitiveUP TRIANGLELIST 1 16"}},
        {"triangle list", [&](auto m) { return m->CreatePrimitiveTriangleList(PointsOf(7), c); }, false,
         L{"DrawPrimitiveUP TRIANGLELIST 2 16"}},
        {"vector basis", [&](auto m) { return m->CreatePrimitiveVectorBasis(2); }, false,
         L{"DrawPrimitiveUP LINELIST 3 16"}},
        {"capsule", [&](auto m) { return m->CreatePrimitiveCapsule(TA_AXIS_Z, CTaVector3(), 1, 4, 4, c); }, false,
         L{"DrawPrimitiveUP TRIANGLESTRIP 8 16", "DrawPrimitiveUP LINESTRIP 8 16", "DrawPrimitiveUP LINESTRIP 8 16",
           "DrawPrimitiveUP LINESTRIP 8 16", "DrawPrimitiveUP LINESTRIP 8 16"}},
        // Empty shapes draw nothing at all.
        {"circle of 2", [&](auto m) { return m->CreatePrimitiveCircle(CTaVector3(), 1, 2, c); }, false, L{}},
        {"cylinder on axis 3",
         [&](auto m) { return m->CreatePrimitiveCylinder(ETaAxis(3), CTaVector3(), 1, 2, 4, c, true); }, false, L{}},
        {"grid without cells", [&](auto m) { return m->CreatePrimitiveGridPatch(10, 10, 0, 2); }, false, L{}},
        {"line strip of 1", [&](auto m) { return m->CreatePrimitiveLineStrip(PointsOf(1), c); }, false, L{}},
        {"empty point cloud", [&](auto m) { return m->CreatePrimitivePointCloud(PointsOf(0), c); }, false, L{}},
    };
    for (const Case& k : cases)
    {
        CTaPrimitive* primitive = k.make(Manager());
        primitive->SetWireFrame(k.wire);
        // Cleared after creation and the wire flag, so that the comparison sees the calls of this
        // one Render.
        ClearLog();
        Manager()->Render(CTaPrimitiveManager::e_render_all, &kViewProjection);
        EXPECT_EQ(k.draws, Draws(Log())) << k.name;
        // The primitive is registered with the manager and would be drawn again in every later
        // case if it stayed. The check above is an EXPECT, so a failing case still gets here and
        // does not spoil the following ones.
        Manager()->Destroy(primitive);
    }
}

TEST_F(PrimitiveManager, OneDrawBetweenTheEffectsPassAndThePrimitiveState)
{
    CTaPrimitiveBox* box = Manager()->CreatePrimitiveBox(CTaVector3(0, 0, 0), CTaVector3(1, 1, 1),
                                                         CTaRGBA<float>(1, 0, 0, 0.5f));
    box->SetRelativePosition(CTaVector3(2, 0, 0), true);
    ClearLog();
    Manager()->Render(CTaPrimitiveManager::e_render_3d, &kViewProjection);
    // The order matters as much as the values: the effect's parameters are set before Begin, the
    // blend and fill states inside the pass, CommitChanges before the draw, and EndPass and End
    // close the bracket. The translation in x arrives scaled, 2 × 0.03125 = 0.0625, while
    // SetTransform gets the plain world matrix with 2.
    const std::vector<std::string> expected = {
        "SetRenderState ZENABLE 1",
        "SetRenderState ZWRITEENABLE 1",
        "SetRenderState ZENABLE 1",
        "SetRenderState ZWRITEENABLE 1",
        "SetRenderState CULLMODE 1",
        // world × view-projection: the translation 2 becomes 2/32 in clip space.
        "Effect primitive_solid.fx Set mWorldViewProjection = 0.03125 0 0 0 0 0.0416666679 0 0 0 0 1 0 0.0625 0 0 1",
        "Effect primitive_solid.fx Set DiffuseColor = 1 0 0 0.5",
        "Effect primitive_solid.fx Begin DefaultTechnique flags=0x0",
        "Effect primitive_solid.fx BeginPass 0",
        "SetRenderState FILLMODE 3",
        "SetRenderState ALPHABLENDENABLE 1",
        "SetRenderState SRCBLEND 5",
        "SetRenderState DESTBLEND 6",
        "Effect primitive_solid.fx CommitChanges",
        "SetVertexDeclaration decl2",
        "SetIndices null",
        "SetStreamSource 0 null 0 0",
        "SetTransform 256 1 0 0 0 0 1 0 0 0 0 1 0 2 0 0 1",
        "DrawIndexedPrimitiveUP TRIANGLELIST 0 8 12 INDEX16 16",
        "Effect primitive_solid.fx EndPass",
        "Effect primitive_solid.fx End",
    };
    std::vector<std::string> lines = Select(Log(), {"Effect", "SetRenderState", "SetVertexDeclaration", "SetIndices",
                                                    "SetStreamSource", "SetTransform", "Draw"});
    // The four empty batches follow with their own passes; the box comes first.
    ASSERT_GE(lines.size(), expected.size());
    // Cuts off the batches' lines. The size check above has to come first, because resize on a
    // shorter list would pad it with empty strings.
    lines.resize(expected.size());
    EXPECT_EQ(expected, lines);

    // The wire form: the wire effect, which draws filled shapes as edges.
    box->SetWireFrame(true);
    ClearLog();
    Manager()->Render(CTaPrimitiveManager::e_render_3d, &kViewProjection);
    // The trailing D selects Begin DefaultTechnique and leaves out the BeginPass lines. Fill mode
    // lines are selected for whatever is drawn, so only the first two entries belong to the box.
    const std::vector<std::string> wire = Select(Log(), {"Effect primitive_wire.fx Begin D", "SetRenderState FILLMODE"});
    ASSERT_GE(wire.size(), 2u);  // the batches' passes follow
    EXPECT_EQ("Effect primitive_wire.fx Begin DefaultTechnique flags=0x0", wire[0]);
    EXPECT_EQ("SetRenderState FILLMODE 2", wire[1]);
}

TEST_F(PrimitiveManager, FiltersTwoDimensionalAndShowFlags)
{
    // One primitive per combination, told apart by its colour.
    struct Entry
    {
        bool is2d;
        bool show;
        // Kept as text because it is both parsed into the red channel and compared with the log.
        // All four values are exact in binary, so they are printed back unchanged.
        const char* colour;
    } entries[] = {{false, true, "0.25"}, {false, false, "0.5"}, {true, true, "0.75"}, {true, false, "1"}};
    for (const Entry& e : entries)
    {
        const float red = std::stof(e.colour);
        CTaPrimitiveSegment* segment =
            Manager()->CreatePrimitiveSegment(CTaVector3(), CTaVector3(1, 0, 0), CTaRGBA<float>(red, 0, 0, 1));
        segment->Set2d(e.is2d);
        segment->SetShow(e.show);
    }
    struct Case
    {
        // 0 lets both kinds through, 1 only those without the 2D flag, 2 only those with it. The
        // unknown values 7 and -1 behave like 1. A primitive that is not shown appears under no
        // filter.
        int filter;
        std::vector<std::string> drawn;
    } cases[] = {
        {0, {"0.25", "0.75"}}, {1, {"0.25"}}, {2, {"0.75"}}, {7, {"0.25"}}, {-1, {"0.25"}},
    };
    for (const Case& c : cases)
    {
        ClearLog();
        Manager()->Render(CTaPrimitiveManager::ERenderFilterType(c.filter), &kViewProjection);
        std::vector<std::string> drawn;
        for (const std::string& line : Select(Log(), {"Effect primitive_solid.fx Set DiffuseColor = "}))
        {
            // Takes the word after the last equals sign: from "DiffuseColor = 0.25 0 0 1" it
            // starts two characters past the sign and ends at the next space, giving "0.25".
            const std::string red = line.substr(line.rfind('=') + 2, line.find(' ', line.rfind('=') + 2) -
                                                                           line.rfind('=') - 2);
            // The segments have green and blue 0 and alpha 1, so their lines end in " 0 0 1"; a
            // white batch's "1 1 1 1" does not contain that.
            if (line.find(" 0 0 1") != std::string::npos)  // not the white batches
                drawn.push_back(red);
        }
        EXPECT_EQ(c.drawn, drawn) << "filter " << c.filter;
        // The colours show which primitives began drawing; this counts the segments' draw calls,
        // so that setting a colour without drawing, or the reverse, fails too.
        EXPECT_EQ(c.drawn.size(), Select(Log(), {"DrawPrimitiveUP LINESTRIP 1 16"}).size()) << c.filter;
    }
}

TEST_F(PrimitiveManager, DestroyMovesTheLastIntoTheGapAndLeavesStrangersAlone)
{
    const CTaRGBA<float> c(1, 1, 1, 1);
    CTaPrimitiveBox* a = Manager()->CreatePrimitiveBox(CTaVector3(), CTaVector3(1, 1, 1), c);
    CTaPrimitiveBox* b = Manager()->CreatePrimitiveBox(CTaVector3(), CTaVector3(1, 1, 1), c);
    CTaPrimitiveBox* d = Manager()->CreatePrimitiveBox(CTaVector3(), CTaVector3(1, 1, 1), c);
    // A reference to the manager's live list, not a snapshot: the counts below change as
    // primitives are destroyed.
    const CTaArray<CTaPrimitive*>& boxes = Manager()->GetList(CTaPrimitive::e_type_box);
    ASSERT_EQ(3, boxes.GetCount());
    Manager()->Destroy(a);
    ASSERT_EQ(2, boxes.GetCount());
    // The list was a, b, d. Removing index 0 moves the last entry into the gap, giving d, b. Order
    // and indices therefore do not survive a Destroy, and code that destroys while walking the
    // list by index must allow for the moved entry.
    EXPECT_EQ(d, boxes[0]);
    EXPECT_EQ(b, boxes[1]);
    EXPECT_FALSE(Manager()->Find(a));
    EXPECT_TRUE(Manager()->Find(b));
    EXPECT_FALSE(Manager()->Find(nullptr));

    // Not registered: neither removed nor deleted (a stack object would not survive).
    CTaPrimitiveBox stranger;
    Manager()->Destroy(&stranger);
    Manager()->Destroy(nullptr);
    EXPECT_EQ(2, boxes.GetCount());
    EXPECT_FALSE(Manager()->Find(&stranger));

    // Add hands over ownership; null is ignored.
    CTaPrimitiveVectorBasis* basis = new CTaPrimitiveVectorBasis();
    Manager()->Add(basis);
    Manager()->Add(nullptr);
    EXPECT_TRUE(Manager()->Find(basis));
    Manager()->Destroy(basis);
    EXPECT_EQ(0, Manager()->GetList(CTaPrimitive::e_type_vector_basis).GetCount());
    // The list is d, b here, so this removes the last entry and the next call the only one: the
    // two cases where no other entry has to move.
    Manager()->Destroy(b);
    Manager()->Destroy(d);
    EXPECT_EQ(0, boxes.GetCount());
}

TEST_F(PrimitiveManager, ReleaseForgetsEverythingAndInitializeMakesNewBatches)
{
    CTaPrimitiveBox* box = Manager()->CreatePrimitiveBox(CTaVector3(), CTaVector3(1, 1, 1), CTaRGBA<float>(1, 1, 1, 1));
    ASSERT_NE(nullptr, Manager()->GetLineDrawer(false));
    ASSERT_NE(nullptr, Manager()->GetWireShader());
    ASSERT_NE(nullptr, Manager()->GetSolidWorldViewProj());
    ASSERT_NE(nullptr, Manager()->GetWireColor());
    EXPECT_STREQ("DefaultTechnique", Manager()->GetSolidTechnique());
    // The manager's batches are themselves registered primitives, one for 2D and one for 3D in
    // each of these lists. The lists are therefore not empty before anything has been created.
    EXPECT_EQ(2, Manager()->GetList(CTaPrimitive::e_type_line_list).GetCount());
    EXPECT_EQ(2, Manager()->GetList(CTaPrimitive::e_type_triangle_list).GetCount());
    EXPECT_TRUE(Manager()->GetLineBatch(true)->Is2d());
    EXPECT_FALSE(Manager()->GetLineBatch(false)->Is2d());
    EXPECT_TRUE(Manager()->GetTriangleBatch(true)->Is2d());
    EXPECT_EQ(1024, Manager()->GetTriangleBatch(false)->GetCapacity());
    // Wire triangles go to the line batch as outlines.
    EXPECT_EQ(static_cast<CTaTrianglePrimitiveDrawer*>(Manager()->GetLineBatch(false)),
              Manager()->GetTriangleDrawer(false, true));
    EXPECT_EQ(static_cast<CTaTrianglePrimitiveDrawer*>(Manager()->GetTriangleBatch(true)),
              Manager()->GetTriangleDrawer(true, false));

    Manager()->Release();
    // Release has taken the box along with the batches, so the pointer serves only as a key for
    // the lookup and must not be dereferenced any more.
    EXPECT_FALSE(Manager()->Find(box));
    // The getters answer null after Release instead of handing out pointers to the old batches and
    // shaders, so callers that hold on across a Release have to ask again and check.
    EXPECT_EQ(nullptr, Manager()->GetLineDrawer(false));
    EXPECT_EQ(nullptr, Manager()->GetLineDrawer(true));
    EXPECT_EQ(nullptr, Manager()->GetTriangleDrawer(false, false));
    EXPECT_EQ(nullptr, Manager()->GetTriangleDrawer(true, true));
    EXPECT_EQ(nullptr, Manager()->GetWireShader());
    EXPECT_EQ(nullptr, Manager()->GetSolidColor());
    // Covers every kind, so the batches' own entries in the line and triangle lists must be gone
    // as well.
    for (int kind = 0; kind < CTaPrimitive::e_type_count; ++kind)
        EXPECT_EQ(0, Manager()->GetList(CTaPrimitive::EType(kind)).GetCount()) << kind;
    Manager()->FrameReset();  // no batches: nothing to do

    // Without effects BeginRender selects nothing and leaves the wire flag.
    CTaPrimitiveBox owned;
    // Asks for wire drawing, yet the flag stays false below because no effect could be selected.
    // The remaining calls of the bracket must then pass without an active shader.
    owned.BeginRender(CTaMatrix44(1), kViewProjection, true);
    EXPECT_EQ(nullptr, owned.GetActiveShader());
    EXPECT_FALSE(owned.IsWireFrame());
    owned.SetWorldViewProjection(kViewProjection);
    owned.EndRender();

    Manager()->Initialize();
    // Again two, not four: the old batches left the lists on Release, and Initialize registers one
    // new pair in each.
    EXPECT_EQ(2, Manager()->GetList(CTaPrimitive::e_type_line_list).GetCount());
    EXPECT_EQ(2, Manager()->GetList(CTaPrimitive::e_type_triangle_list).GetCount());
    EXPECT_NE(nullptr, Manager()->GetLineDrawer(false));
    EXPECT_NE(nullptr, Manager()->GetSolidShader());
}

TEST_F(PrimitiveManager, BatchesDrawOncePerPassAndAreEmptiedEachFrame)
{
    // These two are never registered with the manager, so Render does not draw them by themselves.
    // RenderWith only appends their geometry to the drawers it is given, and the batches do the
    // drawing.
    CTaPrimitiveBox box;
    box.Initialize(CTaVector3(), CTaVector3(1, 1, 1), CTaRGBA<float>(0, 1, 0, 1));
    CTaPrimitiveCircle circle;
    circle.Initialize(CTaVector3(), 1.0f, 8, CTaRGBA<float>(0, 0, 1, 1));
    circle.SetWireFrame(true);
    for (int i = 0; i < 10; ++i)
    {
        box.RenderWith(Manager()->GetLineDrawer(false), Manager()->GetTriangleDrawer(false, false));
        // Asking for the triangle drawer with the wire argument set returns the line batch, so the
        // circle's outline ends up there with 8 lines per call.
        circle.RenderWith(Manager()->GetLineDrawer(false), Manager()->GetTriangleDrawer(false, true));
    }
    box.RenderWith(Manager()->GetLineDrawer(true), Manager()->GetTriangleDrawer(true, false));

    ClearLog();
    Manager()->Render(CTaPrimitiveManager::e_render_3d, &kViewProjection);
    // Ten calls each: 10 × 8 circle edges = 80 lines and 10 × 12 box triangles = 120 triangles,
    // each total in a single draw. The box added to the 2D batch is absent here and gives the 12
    // triangles of the next pass.
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitiveUP LINELIST 80 16", "DrawPrimitiveUP TRIANGLELIST 120 16"}),
              Draws(Log()));
    ClearLog();
    Manager()->Render(CTaPrimitiveManager::e_render_2d, &kViewProjection);
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitiveUP TRIANGLELIST 12 16"}), Draws(Log()));
    ClearLog();
    Manager()->Render(CTaPrimitiveManager::e_render_all, &kViewProjection);
    // The two 3D batches and the 2D triangle batch once more: rendering does not empty a batch.
    // Its contents stay until FrameReset, so a frame may be rendered in several passes, and
    // without the reset the geometry would pile up from frame to frame.
    EXPECT_EQ(3u, Draws(Log()).size());

    const int capacity = Manager()->GetTriangleBatch(false)->GetCapacity();
    Manager()->FrameReset();
    ClearLog();
    Manager()->Render(CTaPrimitiveManager::e_render_all, &kViewProjection);
    EXPECT_TRUE(Draws(Log()).empty());
    // FrameReset drops the vertices but keeps the storage, so a batch that has grown does not have
    // to grow again in the next frame.
    EXPECT_EQ(capacity, Manager()->GetTriangleBatch(false)->GetCapacity());
    EXPECT_EQ(0, Manager()->GetLineBatch(true)->GetVertexCount());
}

TEST_F(PrimitiveManager, WithoutACurrentCameraNothingIsDrawn)
{
    Manager()->CreatePrimitiveBox(CTaVector3(), CTaVector3(1, 1, 1), CTaRGBA<float>(1, 1, 1, 1));
    // The precondition of the first half. A null view-projection makes Render fall back on the
    // current camera, so with one set the box would be drawn.
    ASSERT_EQ(nullptr, CTaCameraManager::GetInstance()->GetCurrentCamera());
    ClearLog();
    Manager()->Render(CTaPrimitiveManager::e_render_all, nullptr);
    EXPECT_TRUE(Select(Log(), {"Draw", "Effect"}).empty()) << Log();

    CTaPrimitiveSegment segment;
    segment.Initialize(CTaVector3(), CTaVector3(1, 1, 1), CTaRGBA<float>(1, 1, 1, 1));
    ClearLog();
    // This overload takes the view-projection from the current camera. With none it selects no
    // shader, and both forms of Render stay silent until EndRender closes the bracket.
    segment.BeginRender(CTaMatrix44(1), false);
    EXPECT_EQ(nullptr, segment.GetActiveShader());
    segment.Render();
    segment.Render(CTaVector3(), CTaVector3(2, 2, 2));
    segment.EndRender();
    EXPECT_TRUE(Select(Log(), {"Draw", "Effect"}).empty()) << Log();
    CTaPrimitiveArrow::DrawAxis(CTaMatrix44(1), 10.0f);
    EXPECT_TRUE(Select(Log(), {"Draw", "Effect"}).empty()) << Log();
    // After EndRender the primitive draws again when asked directly.
    segment.Render();
    EXPECT_EQ(1u, Draws(Log()).size());

    // With a camera: its view-projection.
    SetCamera(OrthoViewProjection(20.0f, 10.0f));
    ClearLog();
    Manager()->Render(CTaPrimitiveManager::e_render_all, nullptr);
    // The box alone draws; the segment is a local object unknown to the manager, and the batches
    // are empty.
    EXPECT_EQ(1u, Draws(Log()).size());
    // Five passes set the matrix: the box and the four batches, which do so even when empty. The
    // view is 20 × 10, so the scales are 2/20 = 0.1 and 2/10 = 0.2, printed with the nine digits
    // of a float. The text stops after the y scale and matches the start of the line.
    EXPECT_EQ(5u, Select(Log(), {"Effect primitive_solid.fx Set mWorldViewProjection = 0.100000001 0 0 0 0 0.200000003"})
                      .size());
    ClearLog();
    segment.BeginRender(CTaMatrix44(1), false);
    segment.Render();
    segment.EndRender();
    EXPECT_EQ(1u, Draws(Log()).size());
    // The axis cross: shaft and head of each arrow.
    ClearLog();
    // Three arrows, each a four-sided shaft and head. The shaft is a strip of 2 × 4 = 8 triangles;
    // the head has 6 vertices and 4 triangles, as the cone of 6 sides in the table above has 8 and
    // 6.
    CTaPrimitiveArrow::DrawAxis(CTaMatrix44(1), 10.0f);
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitiveUP TRIANGLESTRIP 8 16",
                                        "DrawIndexedPrimitiveUP TRIANGLELIST 0 6 4 INDEX16 16",
                                        "DrawPrimitiveUP TRIANGLESTRIP 8 16",
                                        "DrawIndexedPrimitiveUP TRIANGLELIST 0 6 4 INDEX16 16",
                                        "DrawPrimitiveUP TRIANGLESTRIP 8 16",
                                        "DrawIndexedPrimitiveUP TRIANGLELIST 0 6 4 INDEX16 16"}),
              Draws(Log()));
    // Shaft and head of each arrow in its axis's colour.
    EXPECT_EQ(2u, Select(Log(), {"Effect primitive_solid.fx Set DiffuseColor = 1 0 0 1"}).size());
    EXPECT_EQ(2u, Select(Log(), {"Effect primitive_solid.fx Set DiffuseColor = 0 1 0 1"}).size());
    EXPECT_EQ(2u, Select(Log(), {"Effect primitive_solid.fx Set DiffuseColor = 0 0 1 1"}).size());
}

TEST_F(PrimitiveManager, DrawingProtocolWireFlagAndTheReplacedProduct)
{
    CTaPrimitiveTriangle triangle;
    triangle.Initialize(CTaVector3(), CTaVector3(1, 0, 0), CTaVector3(0, 1, 0), CTaRGBA<float>(1, 1, 1, 1));
    EXPECT_FALSE(triangle.IsWireFrame());
    ClearLog();
    // Unlike SetWireFrame, the last argument sets the flag as part of opening the bracket, and the
    // flag decides which effect is used.
    triangle.BeginRender(CTaMatrix44(1), kViewProjection, true);
    EXPECT_TRUE(triangle.IsWireFrame());
    EXPECT_EQ(Manager()->GetWireShader(), triangle.GetActiveShader());
    // Replaces the whole product: the matrix reaches the effect as given, with neither world nor
    // view-projection multiplied in.
    triangle.SetWorldViewProjection(CTaMatrix44(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1));
    triangle.Render();
    triangle.EndRender();
    EXPECT_EQ(nullptr, triangle.GetActiveShader());
    const std::vector<std::string> lines = Select(Log(), {"Effect", "Draw"});
    // The first matrix is the identity times the view-projection, set before Begin. The
    // replacement arrives while the pass is open, where a Direct3D effect takes up changed
    // parameters only at CommitChanges; hence the second commit before the draw.
    const std::vector<std::string> expected = {
        "Effect primitive_wire.fx Set mWorldViewProjection = 0.03125 0 0 0 0 0.0416666679 0 0 0 0 1 0 0 0 0 1",
        "Effect primitive_wire.fx Set DiffuseColor = 1 1 1 1",
        "Effect primitive_wire.fx Begin DefaultTechnique flags=0x0",
        "Effect primitive_wire.fx BeginPass 0",
        "Effect primitive_wire.fx CommitChanges",
        "Effect primitive_wire.fx Set mWorldViewProjection = 2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1",
        "Effect primitive_wire.fx CommitChanges",
        "DrawPrimitiveUP TRIANGLELIST 1 16",
        "Effect primitive_wire.fx EndPass",
        "Effect primitive_wire.fx End",
    };
    EXPECT_EQ(expected, lines);
    // EndRender twice, and SetWorldViewProjection outside the bracket: nothing.
    ClearLog();
    // The bracket is already closed and the active shader is null, so a second EndRender must not
    // end the effect twice.
    triangle.EndRender();
    triangle.SetWorldViewProjection(CTaMatrix44(1));
    EXPECT_TRUE(Select(Log(), {"Effect"}).empty());

    // The bone: one blue line, no world matrix.
    CTestBone bone;
    ClearLog();
    bone.Render(CTaVector3(1, 2, 3), CTaVector3(4, 5, 6));
    // SetTransform is among the selected prefixes but not among the expected lines; that is how
    // the missing world matrix is checked.
    EXPECT_EQ((std::vector<std::string>{"SetIndices null", "SetStreamSource 0 null 0 0",
                                        "DrawPrimitiveUP LINELIST 1 16"}),
              Select(Log(), {"SetIndices", "SetStreamSource", "SetTransform", "Draw"}));
}

TEST_F(PrimitiveManager, CameraConeFromACameraAndTheSegmentsImmediateLine)
{
    CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("cone_source"), false);
    camera.SetZNear(1.0f);
    camera.SetZFar(10.0f);
    // A right angle, so the tangent of half of it is 1 and the half height of the view equals the
    // distance.
    camera.SetFovY(3.1415927f / 2.0f);
    camera.SetViewport(200.0f, 100.0f);
    CTaPrimitiveCameraCone cone;
    cone.Initialize(camera);
    // At the far distance 10 the half height is 10 and the half width 10 × 200/100 = 20; the cone
    // opens towards negative z. Vertex 8 lies on the near plane at distance 1, where the half
    // width is 2. The tolerance allows for the rounded angle.
    EXPECT_NEAR(20.0f, cone.GetVertices()[2].x, 1e-4f);
    EXPECT_NEAR(10.0f, cone.GetVertices()[2].y, 1e-4f);
    EXPECT_NEAR(-10.0f, cone.GetVertices()[2].z, 1e-4f);
    EXPECT_NEAR(-2.0f, cone.GetVertices()[8].x, 1e-4f);
    EXPECT_FLOAT_EQ(2.0f, cone.GetCameraConeRatio());
    EXPECT_FLOAT_EQ(1.0f, cone.GetColor().b);  // white

    // The immediate line: the primitive's state, one line list of 1; the
    // stored points stay.
    CTaPrimitiveSegment segment;
    segment.Initialize(CTaVector3(1, 1, 1), CTaVector3(2, 2, 2), CTaRGBA<float>(1, 1, 1, 1));
    ClearLog();
    // Two-dimensional points select the immediate overload. It issues a line list, whereas the
    // segment's own Render draws a line strip, so the expected text also shows which overload ran.
    segment.Render(CTaVector2(0, 0), CTaVector2(5, 5));
    EXPECT_EQ((std::vector<std::string>{"SetIndices null", "SetStreamSource 0 null 0 0",
                                        "SetTransform 256 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1",
                                        "DrawPrimitiveUP LINELIST 1 16"}),
              Select(Log(), {"SetIndices", "SetStreamSource", "SetTransform", "Draw"}));
    // Still the 2 from Initialize, not the 5 just drawn.
    EXPECT_FLOAT_EQ(2.0f, segment.GetP2().x);
}
