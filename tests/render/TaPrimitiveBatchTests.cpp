// The per-frame batches: what each drawer operation appends (line pairs,
// outlines, strip and fan windings), the containers' index patterns, the
// growth rule and the kinds' RenderWith appends in world space with their
// own colour. No device is needed: only vertices are compared.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/primitives/TaPrimitiveCurved.h"
#include "render/primitives/TaPrimitiveDrawer.h"
#include "render/primitives/TaPrimitiveLists.h"
#include "render/primitives/TaPrimitiveShapes.h"

namespace
{

// Point k at (k, 10k, 100k): a vertex's x names the index it came from.
struct Points
{
    // The coordinates are whole numbers that a float holds exactly, so an x can be cast back to
    // the index it was made from.
    explicit Points(int count)
    {
        for (int k = 0; k < count; ++k)
            points.push_back(CTaVector3(float(k), 10.0f * k, 100.0f * k));
    }
    CTaPrimitivePointArrayContainer Container(uint32_t colour = 0xFF123456u) const
    {
        // The matrix has to leave the points where they are, because Sources reads an appended x
        // as an index. The container is given a pointer into this object's vector, so keep the
        // Points object alive and its vector unchanged while the container is in use.
        return CTaPrimitivePointArrayContainer(CTaMatrix44(1), points.data(), int(points.size()), colour);
    }
    std::vector<CTaVector3> points;
};

// The source index of every appended vertex.
template <class List>
std::vector<int> Sources(const List& list)
{
    // This works only for lists filled through Points::Container. The cast drops any fraction, so
    // a container that scaled or moved the points would give misleading indices here.
    std::vector<int> out;
    for (int i = 0; i < list.GetVertexCount(); ++i)
        out.push_back(int(list.GetVertices()[i].x));
    return out;
}

// Reads the pattern one index at a time through GetIndex. The block-wise GetIndices is not called
// here; GettingManyVerticesGivesWhatGettingEachGives covers fetching in bulk.
std::vector<int> Indices(const CTaPrimitiveIndexContainer& container)
{
    std::vector<int> out;
    for (int i = 0; i < container.GetCount(); ++i)
        out.push_back(container.GetIndex(i));
    return out;
}

}  // namespace

// Expected values are read in pairs, one pair per line. An outlined list gives three edges per
// triangle in the order (0, 1), (2, 0), (1, 2). Outlined strips and fans add two edges for each
// vertex after the first two, so an edge shared by neighbouring triangles appears once: 4 vertices
// give 5 edges, or 10 entries.
TEST(PrimitiveBatches, LineDrawerAppends)
{
    using V = std::vector<int>;
    struct Case
    {
        const char* name;
        int indexCount;
        // Set exactly one of line and triangle in a row and leave the other null. Both have the
        // same type, so the compiler will not notice a method put in the wrong slot; the loop
        // calls line when it is set and triangle otherwise.
        void (CTaPrimitiveLineList::*line)(const CTaPrimitiveVertexContainer&, const CTaPrimitiveIndexContainer&);
        void (CTaPrimitiveLineList::*triangle)(const CTaPrimitiveVertexContainer&, const CTaPrimitiveIndexContainer&);
        V expected;
    } cases[] = {
        {"line list of 4", 4, &CTaPrimitiveLineList::AddLineList, nullptr, V{0, 1, 2, 3}},
        {"line list of 0", 0, &CTaPrimitiveLineList::AddLineList, nullptr, V{}},
        {"line strip of 4", 4, &CTaPrimitiveLineList::AddLineStrip, nullptr, V{0, 1, 1, 2, 2, 3}},
        {"line strip of 2", 2, &CTaPrimitiveLineList::AddLineStrip, nullptr, V{0, 1}},
        {"line strip of 1", 1, &CTaPrimitiveLineList::AddLineStrip, nullptr, V{}},
        {"outlined list of 3", 3, nullptr, &CTaPrimitiveLineList::AddTriangleList, V{0, 1, 2, 0, 1, 2}},
        {"outlined list of 6", 6, nullptr, &CTaPrimitiveLineList::AddTriangleList,
         V{0, 1, 2, 0, 1, 2, 3, 4, 5, 3, 4, 5}},
        // A trailing partial triple is dropped, not read past.
        {"outlined list of 5", 5, nullptr, &CTaPrimitiveLineList::AddTriangleList, V{0, 1, 2, 0, 1, 2}},
        {"outlined list of 2", 2, nullptr, &CTaPrimitiveLineList::AddTriangleList, V{}},
        // (0, 1), (0, 2), (1, 2), (1, 3), (2, 3).
        {"outlined strip of 4", 4, nullptr, &CTaPrimitiveLineList::AddTriangleStrip, V{0, 1, 0, 2, 1, 2, 1, 3, 2, 3}},
        {"outlined strip of 2", 2, nullptr, &CTaPrimitiveLineList::AddTriangleStrip, V{}},
        // (0, 1), (0, 2), (1, 2), (0, 3), (2, 3).
        {"outlined fan of 4", 4, nullptr, &CTaPrimitiveLineList::AddTriangleFan, V{0, 1, 0, 2, 1, 2, 0, 3, 2, 3}},
        {"outlined fan of 2", 2, nullptr, &CTaPrimitiveLineList::AddTriangleFan, V{}},
    };
    for (const Case& c : cases)
    {
        // Eight points are more than the longest case uses. An append that ran past its index
        // count would therefore pick up a real point and show as an extra index in the comparison,
        // not as a bad memory read.
        const Points points(8);
        // Appends accumulate, so a new list per case keeps the expected indices free of earlier
        // rows.
        CTaPrimitiveLineList list;
        const CTaPrimitiveSequentialIndexContainer indices(c.indexCount);
        if (c.line)
            (list.*c.line)(points.Container(), indices);
        else
            (list.*c.triangle)(points.Container(), indices);
        EXPECT_EQ(c.expected, Sources(list)) << c.name;
        // The colour comes from the container's default argument, which shows that it reaches the
        // appended vertices along with the position.
        for (int i = 0; i < list.GetVertexCount(); ++i)
            EXPECT_EQ(0xFF123456u, list.GetVertices()[i].colour) << c.name;
    }
}

// In a strip, odd triangles swap their last two vertices so that all of them face the same way:
// triangle 0 is (0, 1, 2), triangle 1 is (1, 3, 2), triangle 2 is (2, 3, 4). Fan triangle k is (0,
// k + 1, k + 2). A list drops an incomplete last triple, so 7 indices give the same 6 vertices as
// 6 do.
TEST(PrimitiveBatches, TriangleDrawerAppendsWithStripAndFanWindings)
{
    using V = std::vector<int>;
    struct Case
    {
        const char* name;
        int indexCount;
        void (CTaPrimitiveTriangleList::*add)(const CTaPrimitiveVertexContainer&, const CTaPrimitiveIndexContainer&);
        V expected;
    } cases[] = {
        {"list of 6", 6, &CTaPrimitiveTriangleList::AddTriangleList, V{0, 1, 2, 3, 4, 5}},
        {"list of 7", 7, &CTaPrimitiveTriangleList::AddTriangleList, V{0, 1, 2, 3, 4, 5}},
        {"list of 2", 2, &CTaPrimitiveTriangleList::AddTriangleList, V{}},
        {"strip of 5", 5, &CTaPrimitiveTriangleList::AddTriangleStrip, V{0, 1, 2, 1, 3, 2, 2, 3, 4}},
        {"strip of 2", 2, &CTaPrimitiveTriangleList::AddTriangleStrip, V{}},
        {"fan of 5", 5, &CTaPrimitiveTriangleList::AddTriangleFan, V{0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {"fan of 2", 2, &CTaPrimitiveTriangleList::AddTriangleFan, V{}},
    };
    for (const Case& c : cases)
    {
        const Points points(8);
        CTaPrimitiveTriangleList list;
        (list.*c.add)(points.Container(), CTaPrimitiveSequentialIndexContainer(c.indexCount));
        EXPECT_EQ(c.expected, Sources(list)) << c.name;
    }
}

TEST(PrimitiveBatches, ContainersIndexPatternsAndTransforms)
{
    // Both patterns start with edge (0, 1) and add two edges per further vertex, so n vertices
    // need 4n - 6 indices, here 10 for 4. In a strip, vertex k joins k - 2 and k - 1; in a cone it
    // joins k - 1 and the apex 0.
    EXPECT_EQ((std::vector<int>{0, 1, 0, 2, 1, 2, 1, 3, 2, 3}), Indices(CTaPrimitiveStripEdgeIndexContainer(10)));
    EXPECT_EQ((std::vector<int>{0, 1, 1, 2, 0, 2, 2, 3, 0, 3}), Indices(CTaPrimitiveConeEdgeIndexContainer(10)));
    // 65535 is the largest value the table type holds. It has to come back positive; read as a
    // signed short it would turn into -1.
    const unsigned short table[3] = {7, 0, 65535};
    EXPECT_EQ((std::vector<int>{7, 0, 65535}), Indices(CTaPrimitiveIndexArrayContainer(table, 3)));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Indices(CTaPrimitiveSequentialIndexContainer(3)));

    // A translation and a scale, then the divide by w.
    CTaMatrix44 m(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1);
    const STaPrimitiveVertex stored[1] = {{1, 1, 1, 0xFFFFFFFFu}};
    STaPrimitiveVertex out = {};
    // Each coordinate is doubled and then moved by the matrix's last row: 2 * 1 + 1 = 3, 2 * 1 + 2
    // = 4, 2 * 1 + 3 = 5. The container's colour replaces the white stored in the vertex.
    CTaPrimitiveVertexArrayContainer(m, stored, 1, 0x80FF0000u).GetVertex(0, &out);
    EXPECT_FLOAT_EQ(3.0f, out.x);
    EXPECT_FLOAT_EQ(4.0f, out.y);
    EXPECT_FLOAT_EQ(5.0f, out.z);
    EXPECT_EQ(0x80FF0000u, out.colour);
    // Element 15 feeds w alone, so w becomes 2 and the earlier result (3, 4, 5) is halved to (1.5,
    // 2, 2.5).
    m.m[15] = 2.0f;
    const CTaVector3 point(1, 1, 1);
    CTaPrimitivePointArrayContainer(m, &point, 1, 1u).GetVertex(0, &out);
    EXPECT_FLOAT_EQ(1.5f, out.x);
    EXPECT_FLOAT_EQ(2.5f, out.z);
    EXPECT_EQ(1u, out.colour);
}

// Index k of a pseudo-random sequence over [0, range): a container that
// answers only GetIndex, so the blocks of GetIndices come from the default.
class CScatteredIndices : public CTaPrimitiveIndexContainer
{
public:
    CScatteredIndices(int count, int range) : m_count(count), m_range(range) {}
    int GetCount() const override { return m_count; }
    // The product is taken in uint32_t, where overflow wraps; in int it would be undefined. It is
    // shifted before the remainder is taken, so i = 1 gives 20737779, which is index 3 for a range
    // of 6 and 279 for a range of 700. The range must be above zero.
    int GetIndex(int i) const override { return int((uint32_t(i) * 2654435761u >> 7) % uint32_t(m_range)); }

private:
    int m_count, m_range;
};

// A vertex container that answers only GetVertex.
class CDoubledPoints : public CTaPrimitiveVertexContainer
{
public:
    explicit CDoubledPoints(const std::vector<CTaVector3>& points) : m_points(points) {}
    int GetCount() const override { return int(m_points.size()); }
    void GetVertex(int index, STaPrimitiveVertex* out) const override
    {
        // There is no bounds check, so an index must name a stored point. The doubling and the
        // fixed colour 7 make these results differ from those of the two array containers.
        const CTaVector3& p = m_points[size_t(index)];
        *out = STaPrimitiveVertex{2 * p.x, 2 * p.y, 2 * p.z, 7u};
    }

private:
    // Held by reference, so the vector must outlive the container.
    const std::vector<CTaVector3>& m_points;
};

TEST(PrimitiveBatches, GettingManyVerticesGivesWhatGettingEachGives)
{
    // Points that do not transform to round numbers, 700 of them stored; a
    // container may claim fewer (the indices past its count still name
    // stored points, as GetVertex allows).
    std::vector<CTaVector3> points;
    std::vector<STaPrimitiveVertex> stored;
    for (int k = 0; k < 700; ++k)
    {
        // The + 3 keeps the divisor away from zero at k = 0. The three coordinates vary in
        // different ways, so a mixed-up index or axis changes the result.
        points.push_back(CTaVector3(0.1f * float(k), 1.0f / float(k + 3), -0.7f * float(k % 13)));
        stored.push_back(STaPrimitiveVertex{points.back().x, points.back().y, points.back().z, 0u});
    }
    // The last column is not zero, so w differs from point to point and the divide is really
    // exercised. The lowest z is -8.4, which keeps w above 1.1 - 0.252 = 0.848, so no point
    // divides by zero.
    CTaMatrix44 m(0.9f, 0.1f, -0.3f, 0.01f, 0.2f, 1.1f, 0.4f, 0.02f, -0.5f, 0.3f, 0.8f, 0.03f, 1.5f, -2.5f, 3.25f,
                  1.1f);
    // Indices 2 and 3 occur twice and out of order, so a stored vertex has to be delivered more
    // than once, in the right places.
    const unsigned short table[6] = {3, 0, 2, 2, 1, 3};
    const CTaPrimitiveIndexArrayContainer tableIndices(table, 6);
    const CTaPrimitiveSequentialIndexContainer sequential600(600);
    const CTaPrimitiveStripEdgeIndexContainer stripEdges(4 * 300 - 6);
    const CTaPrimitiveConeEdgeIndexContainer coneEdges(4 * 100);
    const CScatteredIndices scatteredFew(900, 6), scatteredAll(900, 700);
    struct Case
    {
        const char* name;
        // Whatever a row claims, its indices must stay below the 700 points stored, because they
        // are really read.
        int claimed;  // the vertex container's count
        const CTaPrimitiveIndexContainer* indices;
    } cases[] = {
        {"box-like: 4 stored, 6 indices", 4, &tableIndices},
        {"fewer stored than indices, over several blocks", 6, &scatteredFew},
        {"indices past the claimed count", 4, &scatteredAll},
        {"strip edges over blocks", 300, &stripEdges},
        {"more stored than one block", 700, &scatteredAll},
        {"as many stored as indices", 600, &sequential600},
        {"cone edges, few stored", 101, &coneEdges},
    };
    for (const Case& c : cases)
    {
        const CTaPrimitiveVertexArrayContainer vertexArray(m, stored.data(), c.claimed, 0xFF00FF00u);
        const CTaPrimitivePointArrayContainer pointArray(m, points.data(), c.claimed, 0x12345678u);
        const CDoubledPoints doubled(points);
        for (const CTaPrimitiveVertexContainer* container :
             {static_cast<const CTaPrimitiveVertexContainer*>(&vertexArray),
              static_cast<const CTaPrimitiveVertexContainer*>(&pointArray),
              static_cast<const CTaPrimitiveVertexContainer*>(&doubled)})
        {
            const int n = c.indices->GetCount();
            std::vector<STaPrimitiveVertex> many(static_cast<size_t>(n)), each(static_cast<size_t>(n));
            container->GetVertices(*c.indices, n, many.data());
            for (int i = 0; i < n; ++i)
                container->GetVertex(c.indices->GetIndex(i), &each[size_t(i)]);
            // Compares raw bytes, so there is no tolerance: fetching in bulk must round exactly as
            // GetVertex does, and even 0 against -0 would fail.
            EXPECT_EQ(0, memcmp(many.data(), each.data(), many.size() * sizeof(STaPrimitiveVertex))) << c.name;
        }
    }
}

// A growth step turns capacity c into (4c + 4) / 3 in whole numbers, for example 16 to 68 / 3 =
// 22. Steps repeat until the total fits, and nothing grows while it still fits.
TEST(PrimitiveBatches, StorageGrowsByAThirdAndResetKeepsIt)
{
    // A list without storage starts from 16 and reallocates once per append
    // call, to the first step that holds everything.
    CTaPrimitiveLineList list;
    const Points points(200);
    list.AddLineList(points.Container(), CTaPrimitiveSequentialIndexContainer(100));
    EXPECT_EQ(100, list.GetVertexCount());
    EXPECT_EQ(102, list.GetCapacity());  // 16, 22, 30, 41, 56, 76, 102
    // 100 + 2 fills the 102 places exactly, which must not trigger growth.
    list.AddLineList(points.Container(), CTaPrimitiveSequentialIndexContainer(2));
    EXPECT_EQ(102, list.GetCapacity());
    // The odd count is appended as it is; AddLineList does not trim to whole pairs here. The total
    // of 135 exceeds 102, so one step follows.
    list.AddLineList(points.Container(), CTaPrimitiveSequentialIndexContainer(33));
    EXPECT_EQ(135, list.GetVertexCount());
    EXPECT_EQ(137, list.GetCapacity());  // (102 * 4 + 4) / 3
    list.Reset();
    EXPECT_EQ(0, list.GetVertexCount());
    EXPECT_EQ(137, list.GetCapacity());

    // A batch reserves exactly 1,024 and grows from there.
    CTaPrimitiveTriangleList batch(1024);
    EXPECT_EQ(1024, batch.GetCapacity());
    EXPECT_EQ(0, batch.GetVertexCount());
    // After 341 calls the batch holds 1023 vertices and still fits. The last call needs 1026 and
    // forces the single growth step.
    for (int i = 0; i < 342; ++i)
        batch.AddTriangleList(points.Container(), CTaPrimitiveSequentialIndexContainer(3));
    EXPECT_EQ(1026, batch.GetVertexCount());
    EXPECT_EQ(1366, batch.GetCapacity());  // (1024 * 4 + 4) / 3
    batch.Reset();
    EXPECT_EQ(1366, batch.GetCapacity());
    // Unlike Reset, Release gives up the storage as well as the contents.
    batch.Release();
    EXPECT_EQ(0, batch.GetCapacity());

    // Initialising from points makes room for exactly them.
    CTaArray<CTaVector3> five;
    for (int i = 0; i < 5; ++i)
        five.Add(CTaVector3(float(i), 0, 0));
    CTaPrimitiveLineList fromPoints;
    fromPoints.Initialize(five, CTaRGBA<float>(1, 0, 0, 1));
    EXPECT_EQ(5, fromPoints.GetVertexCount());
    EXPECT_EQ(5, fromPoints.GetCapacity());
    // The vertices stay white although red was passed in; the list keeps that colour apart, and
    // GetColor returns it.
    EXPECT_EQ(0xFFFFFFFFu, fromPoints.GetVertices()[4].colour);
    EXPECT_FLOAT_EQ(0.0f, fromPoints.GetColor().g);
}

TEST(PrimitiveBatches, KindsAppendTheirShapeInWorldSpaceWithTheirColour)
{
    const CTaRGBA<float> colour(1.0f, 0.5f, 0.0f, 1.0f);
    const uint32_t packed = TaConvertRGBAToARGB(colour);
    // Both numbers count vertices, not shapes: divide lines by 2 and triangles by 3.
    struct Result
    {
        int lines;
        int triangles;
    };
    // Uses new lists per call, so the counts belong to one shape in one mode. The wire flag stays
    // set on the primitive afterwards.
    auto append = [](CTaPrimitive& primitive, bool wire) {
        CTaPrimitiveLineList lines;
        CTaPrimitiveTriangleList triangles;
        primitive.SetWireFrame(wire);
        primitive.RenderWith(&lines, &triangles);
        return Result{lines.GetVertexCount(), triangles.GetVertexCount()};
    };
    CTaPrimitiveCylinder cylinder;
    cylinder.Initialize(TA_AXIS_Z, CTaVector3(0, 0, 0), 1.0f, 2.0f, 4, colour, false);
    CTaPrimitiveCircle circle;
    circle.Initialize(CTaVector3(0, 0, 0), 1.0f, 8, colour);
    CTaPrimitiveCone cone;
    cone.Initialize(TA_AXIS_X, CTaVector3(0, 0, 0), 1.0f, 2.0f, 5, colour, false);
    CTaPrimitiveBox box;
    box.Initialize(CTaVector3(0, 0, 0), CTaVector3(1, 1, 1), colour);
    CTaPrimitiveRect rect;
    rect.Initialize(CTaVector2(0, 0), CTaVector2(1, 1), colour);
    CTaPrimitiveSphere sphere;
    sphere.Initialize(CTaVector3(0, 0, 0), 1.0f, 3, 2, colour);
    CTaPrimitiveCapsule capsule;
    capsule.Initialize(TA_AXIS_Y, CTaVector3(0, 0, 0), 1.0f, 4.0f, 4, colour);
    CTaPrimitiveCircle empty;
    // Two segments are too few for a circle, so neither mode may append anything.
    empty.Initialize(CTaVector3(0, 0, 0), 1.0f, 2, colour);
    CTaPrimitiveDebugSphere notBatched;
    // This kind appends nothing to either list, whichever mode is set.
    notBatched.Initialize(CTaVector3(0, 0, 0), 1.0f, 8, colour);
    struct Case
    {
        const char* name;
        CTaPrimitive* primitive;
        // A solid shape can still append lines: the capsule's four arcs give 4 * 16 = 64 line
        // vertices in both modes, and only its side changes from 34 line vertices to 24 triangle
        // vertices.
        Result wire;
        Result solid;
    } cases[] = {
        // 4·10 − 6 strip edges; 8 strip triangles.
        {"cylinder", &cylinder, {34, 0}, {0, 24}},
        // A strip of 9 points; a fan of 9 indices.
        {"circle", &circle, {16, 0}, {0, 21}},
        // 4·7 − 6 cone edges; a fan of 7.
        {"cone", &cone, {22, 0}, {0, 15}},
        {"box", &box, {24, 0}, {0, 36}},
        {"rect", &rect, {8, 0}, {0, 9}},
        // Two bands of 8: 26 edges each; 6 triangles each.
        {"sphere", &sphere, {52, 0}, {0, 36}},
        // The side as the cylinder's, then four arcs as strips of 9 points.
        {"capsule", &capsule, {34 + 4 * 16, 0}, {4 * 16, 24}},
        {"empty circle", &empty, {0, 0}, {0, 0}},
        {"debug sphere", &notBatched, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        const Result wire = append(*c.primitive, true);
        const Result solid = append(*c.primitive, false);
        EXPECT_EQ(c.wire.lines, wire.lines) << c.name;
        EXPECT_EQ(c.wire.triangles, wire.triangles) << c.name;
        EXPECT_EQ(c.solid.lines, solid.lines) << c.name;
        EXPECT_EQ(c.solid.triangles, solid.triangles) << c.name;
    }

    // The world matrix moves the appended vertices; the colour is packed in.
    box.SetRelativePosition(CTaVector3(10, 0, 0), true);
    box.SetWireFrame(false);
    CTaPrimitiveTriangleList triangles;
    // A solid box needs only the triangle list, so the line list may be null.
    box.RenderWith(nullptr, &triangles);
    // Stops the test on a wrong count, since the checks below read vertex 0.
    ASSERT_EQ(36, triangles.GetVertexCount());
    // Triangle 0 is (3, 6, 7): vertex 3 at (-1, -1, 1) in the box.
    EXPECT_FLOAT_EQ(9.0f, triangles.GetVertices()[0].x);
    EXPECT_FLOAT_EQ(-1.0f, triangles.GetVertices()[0].y);
    EXPECT_FLOAT_EQ(1.0f, triangles.GetVertices()[0].z);
    EXPECT_EQ(packed, triangles.GetVertices()[0].colour);
    // Alpha is the top byte, followed by red, green and blue. The green of 0.5 becomes 127.5 and
    // is cut down to 127, or 7F, not rounded up to 80.
    EXPECT_EQ(0xFFFF7F00u, packed);
    // Without the drawer a wire shape appends nothing and does not crash.
    box.SetWireFrame(true);
    // The triangle list is offered but must stay at 36: a wire box without a line list does not
    // fall back to solid triangles.
    box.RenderWith(nullptr, &triangles);
    EXPECT_EQ(36, triangles.GetVertexCount());
}
