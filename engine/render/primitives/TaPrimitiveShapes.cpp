/*
 * Builds the vertices of the simple debug shapes and draws them straight from CPU memory.
 * Initialize and the setters turn a few parameters into vertex arrays kept in the object. Render
 * then calls RenderSetup and passes the array to an immediate draw call, where the count is in
 * lines, triangles or points, not vertices. The box and the rectangle can instead append
 * themselves, with their world matrix and packed colour, to line or triangle batches through
 * RenderWith. The grid, line strip and point cloud hold storage of variable size and draw nothing
 * while it is empty; the bone keeps no geometry here and takes its end points with the draw call.
 */
#include "render/primitives/TaPrimitiveShapes.h"

#include <cmath>

#include "core/TaId.h"
#include "objects/TaCamera.h"
#include "render/TaVertexDeclaration.h"
#include "render/primitives/TaPrimitiveDrawer.h"

// ---------------------------------------------------------------------------
// Box.

const unsigned short CTaPrimitiveBox::LINE_INDICES[24] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 4, 1, 5,
                                                          2, 6, 3, 7, 4, 5, 5, 6, 6, 7, 7, 4};
// Two triangles per face, in the order -y, +x, +y, -x, +z, -z, using the corner numbering laid
// down in SetBox.
const unsigned short CTaPrimitiveBox::TRIANGLE_INDICES[36] = {3, 6, 7, 3, 2, 6, 2, 5, 6, 2, 1, 5, 1, 4, 5, 1, 0, 4,
                                                              0, 7, 4, 0, 3, 7, 2, 3, 0, 0, 1, 2, 4, 6, 7, 4, 5, 6};

// The identifier is a member of the TAID singleton returned by reference, so that singleton has to
// exist before a shape is asked for its type. The other shapes do the same.
const CTaIdentifier& CTaPrimitiveBox::GetTypeIdentifier() const { return TAID::GetSingleton()->primitive_box; }

void CTaPrimitiveBox::Initialize(const CTaVector3& centre, const CTaVector3& halfExtents,
                                 const CTaRGBA<float>& colour)
{
    SetBox(centre, halfExtents);
    SetColor(colour);
}

void CTaPrimitiveBox::Initialize(const CTaVector3& centre, const CTaVector3& halfExtents, const CTaRGB<float>& colour)
{
    Initialize(centre, halfExtents, CTaRGBA<float>(colour, 1.0f));
}

// The corner order is fixed by both index tables and by the two getters below. Vertices 0 to 3 are
// the +z face and 4 to 7 the -z face in the same order, so corner i + 4 lies behind corner i. With
// centre (0, 0, 0) and half extents (1, 2, 3), vertex 1 is (1, 2, 3) and vertex 7 is (-1, -2, -3).
void CTaPrimitiveBox::SetBox(const CTaVector3& c, const CTaVector3& e)
{
    // Signs of x, y, z per vertex.
    static const float kSigns[VERTEX_COUNT][3] = {{-1, 1, 1},  {1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
                                                  {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
    for (int i = 0; i < VERTEX_COUNT; ++i)
        m_vertices[i] = TaPrimitiveVertex(CTaVector3(kSigns[i][0] > 0 ? c.x + e.x : c.x - e.x,
                                                     kSigns[i][1] > 0 ? c.y + e.y : c.y - e.y,
                                                     kSigns[i][2] > 0 ? c.z + e.z : c.z - e.z));
}

CTaVector3 CTaPrimitiveBox::GetBoxCenter() const
{
    // Vertices 1 (+, +, +) and 7 (-, -, -) are opposite corners, so their mean is the centre.
    // Nothing but the vertices stores the box, so the result carries float rounding.
    return (TaPrimitivePosition(m_vertices[1]) + TaPrimitivePosition(m_vertices[7])) / 2.0f;
}

CTaVector3 CTaPrimitiveBox::GetBoxExtents() const
{
    // Half the diagonal from vertex 7 to vertex 1. These are half extents, as SetBox takes them,
    // and a negative extent given there comes back negative.
    return (TaPrimitivePosition(m_vertices[1]) - TaPrimitivePosition(m_vertices[7])) / 2.0f;
}

void CTaPrimitiveBox::Render()
{
    RenderSetup();
    // Both modes pass 12 primitives: 24 indices make 12 edges, and 36 indices make 12 triangles.
    // Changing a table means changing its count here and the index count in RenderWith.
    if (IsWireFrame())
        DrawIndexedPrimitiveUP(TA_PRIMITIVE_LINELIST, VERTEX_COUNT, 12, LINE_INDICES, m_vertices);
    else
        DrawIndexedPrimitiveUP(TA_PRIMITIVE_TRIANGLELIST, VERTEX_COUNT, 12, TRIANGLE_INDICES, m_vertices);
}

void CTaPrimitiveBox::RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles)
{
    const CTaPrimitiveVertexArrayContainer container(GetWorldTM(), m_vertices, m_iVertexCount, GetPackedColor());
    // The mode alone picks the batch. A wire box with no line drawer is skipped and does not fall
    // back to triangles, and the same holds the other way round.
    if (IsWireFrame())
    {
        if (lines)
            lines->AddLineList(container, CTaPrimitiveIndexArrayContainer(LINE_INDICES, 24));
    }
    else if (triangles)
        triangles->AddTriangleList(container, CTaPrimitiveIndexArrayContainer(TRIANGLE_INDICES, 36));
}

// ---------------------------------------------------------------------------
// Camera cone.

const unsigned short CTaPrimitiveCameraCone::LINE_INDICES[24] = {0, 1, 0, 2, 0, 3, 0, 4, 1, 2, 2, 3,
                                                                 3, 4, 4, 1, 5, 6, 6, 7, 7, 8, 8, 5};

const CTaIdentifier& CTaPrimitiveCameraCone::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_camera_cone;
}

void CTaPrimitiveCameraCone::Initialize(float zNear, float zFar, float fovY, float ratio,
                                        const CTaRGBA<float>& colour)
{
    // SetCameraCone writes positions only, so the vertex colours have to be filled in here.
    for (STaPrimitiveVertex& vertex : m_vertices)
        vertex.colour = TA_PRIMITIVE_WHITE;
    SetCameraCone(zNear, zFar, fovY, ratio);
    SetColor(colour);
}

void CTaPrimitiveCameraCone::Initialize(float zNear, float zFar, float fovY, float ratio,
                                        const CTaRGB<float>& colour)
{
    Initialize(zNear, zFar, fovY, ratio, CTaRGBA<float>(colour, 1.0f));
}

void CTaPrimitiveCameraCone::Initialize(const CTaCamera& camera)
{
    Initialize(camera, CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f));
}

void CTaPrimitiveCameraCone::Initialize(const CTaCamera& camera, const CTaRGBA<float>& colour)
{
    // Only the projection values are read from the camera. Its position and orientation are not,
    // so the cone is built around the local origin, looking down -z.
    Initialize(camera.GetZNear(), camera.GetZFar(), camera.GetFovY(), camera.GetViewportAspectRatio(), colour);
}

// Vertex 0 is the apex, 1 to 4 the far rectangle and 5 to 8 the near one, as LINE_INDICES expects.
// The field of view is the full vertical angle in radians, and ratio is width over height. The
// near and far distances survive only in the vertices.
void CTaPrimitiveCameraCone::SetCameraCone(float zNear, float zFar, float fovY, float ratio)
{
    m_fFovY = fovY;
    m_fRatio = ratio;
    // Half the height of the view at distance 1. With a field of view of 90 degrees t is 1, so at
    // depth 10 and ratio 2 the corners are at x = -20 and 20, y = -10 and 10, z = -10.
    const float t = std::tan(fovY / 2.0f);
    auto set = [this](int index, float x, float y, float z) {
        m_vertices[index].x = x;
        m_vertices[index].y = y;
        m_vertices[index].z = z;
    };
    set(0, 0.0f, 0.0f, 0.0f);
    // Far comes first because the table joins the apex to vertices 1 to 4. The near corners lie on
    // those same rays, so they need no side lines of their own.
    const float depths[2] = {zFar, zNear};
    for (int r = 0; r < 2; ++r)
    {
        const float d = depths[r];
        const int first = 1 + 4 * r;
        set(first, -t * ratio * d, t * d, -d);
        set(first + 1, t * ratio * d, t * d, -d);
        set(first + 2, t * ratio * d, -t * d, -d);
        set(first + 3, -t * ratio * d, -t * d, -d);
    }
}

void CTaPrimitiveCameraCone::Render()
{
    RenderSetup();
    DrawIndexedPrimitiveUP(TA_PRIMITIVE_LINELIST, VERTEX_COUNT, 12, LINE_INDICES, m_vertices);
}

// ---------------------------------------------------------------------------
// Rectangle.

const unsigned short CTaPrimitiveRect::TRIANGLE_INDICES[6] = {2, 3, 0, 0, 1, 2};

const CTaIdentifier& CTaPrimitiveRect::GetTypeIdentifier() const { return TAID::GetSingleton()->primitive_rect; }

void CTaPrimitiveRect::Initialize(const CTaVector2& min, const CTaVector2& max, const CTaRGBA<float>& colour)
{
    m_vertices[0] = TaPrimitiveVertex(CTaVector3(min.x, min.y, 0.0f));
    m_vertices[1] = TaPrimitiveVertex(CTaVector3(min.x, max.y, 0.0f));
    m_vertices[2] = TaPrimitiveVertex(CTaVector3(max.x, max.y, 0.0f));
    m_vertices[3] = TaPrimitiveVertex(CTaVector3(max.x, min.y, 0.0f));
    // The fifth vertex repeats the first so that a line strip closes the outline. Whatever moves
    // vertex 0 must move this one too.
    m_vertices[4] = m_vertices[0];
    SetColor(colour);
}

void CTaPrimitiveRect::SetRect(const CTaVector2& min, const CTaVector2& max)
{
    SetRectMin(min);
    SetRectMax(max);
}

// The minimum corner shares x with vertex 1 and y with vertex 3, so those are updated along with
// vertex 0 and its copy. Depth is left as it was.
void CTaPrimitiveRect::SetRectMin(const CTaVector2& min)
{
    m_vertices[0].x = min.x;
    m_vertices[0].y = min.y;
    m_vertices[1].x = min.x;
    m_vertices[3].y = min.y;
    m_vertices[4].x = min.x;
    m_vertices[4].y = min.y;
}

void CTaPrimitiveRect::SetRectMax(const CTaVector2& max)
{
    m_vertices[1].y = max.y;
    m_vertices[2].x = max.x;
    m_vertices[2].y = max.y;
    m_vertices[3].x = max.x;
}

void CTaPrimitiveRect::SetRectMin(const CTaVector3& min)
{
    SetRectMin(CTaVector2(min.x, min.y));
    // The rectangle is flat, so the depth applies to all five vertices. If the minimum and maximum
    // are set with different z values, the later call wins.
    SetZ(min.z);
}

void CTaPrimitiveRect::SetRectMax(const CTaVector3& max)
{
    SetRectMax(CTaVector2(max.x, max.y));
    SetZ(max.z);
}

void CTaPrimitiveRect::SetZ(float z)
{
    for (STaPrimitiveVertex& vertex : m_vertices)
        vertex.z = z;
}

void CTaPrimitiveRect::Render()
{
    RenderSetup();
    // The outline takes four segments through all five vertices; the solid form needs only the
    // first four and two indexed triangles.
    if (IsWireFrame())
        DrawPrimitiveUP(TA_PRIMITIVE_LINESTRIP, 4, m_vertices);
    else
        DrawIndexedPrimitiveUP(TA_PRIMITIVE_TRIANGLELIST, 4, 2, TRIANGLE_INDICES, m_vertices);
}

void CTaPrimitiveRect::RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles)
{
    const CTaPrimitiveVertexArrayContainer container(GetWorldTM(), m_vertices, m_iVertexCount, GetPackedColor());
    const CTaPrimitiveSequentialIndexContainer indices(m_iVertexCount);
    if (IsWireFrame())
    {
        if (lines)
            lines->AddLineStrip(container, indices);
    }
    else if (triangles)
        triangles->AddTriangleFan(container, indices);
}

// ---------------------------------------------------------------------------
// Segment.

const CTaIdentifier& CTaPrimitiveSegment::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_segment;
}

void CTaPrimitiveSegment::Initialize(const CTaVector3& p1, const CTaVector3& p2, const CTaRGBA<float>& colour)
{
    SetSegment(p1, p2);
    SetColor(colour);
}

void CTaPrimitiveSegment::Initialize(const CTaVector2& p1, const CTaVector2& p2, const CTaRGBA<float>& colour)
{
    Initialize(CTaVector3(p1, 0.0f), CTaVector3(p2, 0.0f), colour);
}

void CTaPrimitiveSegment::SetSegment(const CTaVector3& p1, const CTaVector3& p2)
{
    SetVertex(0, p1);
    SetVertex(1, p2);
}

// The 2D setters change x and y only, so a depth set earlier through the 3D overload stays. The 2D
// Initialize, by contrast, puts z at 0.
void CTaPrimitiveSegment::SetSegment(const CTaVector2& p1, const CTaVector2& p2)
{
    SetP1(p1);
    SetP2(p2);
}

void CTaPrimitiveSegment::SetP1(const CTaVector2& p)
{
    m_vertices[0].x = p.x;
    m_vertices[0].y = p.y;
}

void CTaPrimitiveSegment::SetP2(const CTaVector2& p)
{
    m_vertices[1].x = p.x;
    m_vertices[1].y = p.y;
}

void CTaPrimitiveSegment::Render()
{
    RenderSetup();
    DrawPrimitiveUP(TA_PRIMITIVE_LINESTRIP, 1, m_vertices);
}

// Draws a temporary line with this segment's render setup; the stored end points are neither used
// nor changed.
void CTaPrimitiveSegment::Render(const CTaVector3& p1, const CTaVector3& p2)
{
    RenderSetup();
    const STaPrimitiveVertex line[2] = {TaPrimitiveVertex(p1), TaPrimitiveVertex(p2)};
    DrawPrimitiveUP(TA_PRIMITIVE_LINELIST, 1, line);
}

void CTaPrimitiveSegment::Render(const CTaVector2& p1, const CTaVector2& p2)
{
    Render(CTaVector3(p1, 0.0f), CTaVector3(p2, 0.0f));
}

// ---------------------------------------------------------------------------
// Triangle.

const CTaIdentifier& CTaPrimitiveTriangle::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_triangle;
}

void CTaPrimitiveTriangle::Initialize(const CTaVector3& p1, const CTaVector3& p2, const CTaVector3& p3,
                                      const CTaRGBA<float>& colour)
{
    SetTriangle(p1, p2, p3);
    SetColor(colour);
}

void CTaPrimitiveTriangle::Initialize(const CTaVector3& p1, const CTaVector3& p2, const CTaVector3& p3,
                                      const CTaRGB<float>& colour)
{
    Initialize(p1, p2, p3, CTaRGBA<float>(colour, 1.0f));
}

void CTaPrimitiveTriangle::SetTriangle(const CTaVector3& p1, const CTaVector3& p2, const CTaVector3& p3)
{
    SetTriangleP1(p1);
    SetTriangleP2(p2);
    SetTriangleP3(p3);
}

void CTaPrimitiveTriangle::Render()
{
    RenderSetup();
    DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLELIST, 1, m_vertices);
}

// ---------------------------------------------------------------------------
// Vector basis.

const CTaIdentifier& CTaPrimitiveVectorBasis::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_vector_basis;
}

// The origin is stored three times because colour belongs to the vertex: both ends of an axis need
// the same value for the line to have a single colour.
void CTaPrimitiveVectorBasis::Initialize(float length)
{
    const CTaVector3 origin(0.0f, 0.0f, 0.0f);
    m_vertices[0] = TaPrimitiveVertex(origin, 0xFFFF0000u);
    m_vertices[1] = TaPrimitiveVertex(CTaVector3(length, 0.0f, 0.0f), 0xFFFF0000u);
    m_vertices[2] = TaPrimitiveVertex(origin, 0xFF00FF00u);
    m_vertices[3] = TaPrimitiveVertex(CTaVector3(0.0f, length, 0.0f), 0xFF00FF00u);
    m_vertices[4] = TaPrimitiveVertex(origin, 0xFF0000FFu);
    m_vertices[5] = TaPrimitiveVertex(CTaVector3(0.0f, 0.0f, length), 0xFF0000FFu);
}

void CTaPrimitiveVectorBasis::Render()
{
    RenderSetup();
    DrawPrimitiveUP(TA_PRIMITIVE_LINELIST, 3, m_vertices);
}

// ---------------------------------------------------------------------------
// Bone.

const CTaIdentifier& CTaPrimitiveBone::GetTypeIdentifier() const { return TAID::GetSingleton()->primitive_bone; }

void CTaPrimitiveBone::Render(const CTaVector3& from, const CTaVector3& to)
{
    // RenderSetup is not called here, so the vertex declaration is set by hand and the index and
    // vertex buffers are unbound before drawing from memory. No effect, matrix or object colour is
    // chosen in this method; the state already in force applies.
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetVertexDeclaration(&TaVertexDeclarations::DebugPrimitive);
    driver->SetIndexBuffer(nullptr);
    driver->SetVertexBuffer(0, nullptr);
    const STaPrimitiveVertex line[2] = {TaPrimitiveVertex(from, 0xFF0000FFu), TaPrimitiveVertex(to, 0xFF0000FFu)};
    DrawPrimitiveUP(TA_PRIMITIVE_LINELIST, 1, line);
}

// ---------------------------------------------------------------------------
// Grid patch.

const CTaIdentifier& CTaPrimitiveGridPatch::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_grid_patch;
}

void CTaPrimitiveGridPatch::SetGridPatch(float sizeX, float sizeY, int countX, int countY)
{
    // Unchanged parameters keep the existing vertices. The values are stored before the checks
    // below, so repeating a rejected set also returns here, with the grid still empty.
    if (sizeX == m_fSizeX && sizeY == m_fSizeY && countX == m_iCountX && countY == m_iCountY)
        return;
    // This also sets the line count to 0, and it is raised again only at the very end. An early
    // return therefore leaves a grid that Render skips.
    Release();
    m_fSizeX = sizeX;
    m_fSizeY = sizeY;
    m_iCountX = countX;
    m_iCountY = countY;
    // A count under 1 has no cell width: the grid stays empty.
    if (countX < 1 || countY < 1 || int64_t(countX) + countY > (INT32_MAX - 8) / 2)
        return;
    // Two vertices per line and four spare ones at the end, never drawn.
    if (!m_aVertices.SetCount(2 * countX + 2 * countY + 8))
        return;
    int v = 0;
    auto line = [&](const CTaVector3& a, const CTaVector3& b, bool border) {
        const uint32_t colour = border ? BORDER_COLOUR : INNER_COLOUR;
        m_aVertices[v++] = TaPrimitiveVertex(a, colour);
        m_aVertices[v++] = TaPrimitiveVertex(b, colour);
    };
    // Both loops include the end value, since n cells need n + 1 lines. With sizeX 10 and countX
    // 4, x runs through -5, -2.5, 0, 2.5 and 5, and the first and last get the border colour.
    for (int i = 0; i <= countX; ++i)
    {
        const float x = sizeX / float(countX) * float(i) - sizeX / 2.0f;
        line(CTaVector3(x, -sizeY / 2.0f, 0.0f), CTaVector3(x, sizeY / 2.0f, 0.0f), i == 0 || i == countX);
    }
    for (int j = 0; j <= countY; ++j)
    {
        const float y = sizeY / float(countY) * float(j) - sizeY / 2.0f;
        line(CTaVector3(-sizeX / 2.0f, y, 0.0f), CTaVector3(sizeX / 2.0f, y, 0.0f), j == 0 || j == countY);
    }
    for (; v < m_aVertices.GetCount(); ++v)
        m_aVertices[v] = TaPrimitiveVertex(CTaVector3(0.0f, 0.0f, 0.0f));
    // Counts of 2 and 3 give 3 + 4 = 7 lines, or 14 of the 18 vertices allocated. The draw uses
    // this number, not the array size, which keeps the spare vertices out.
    m_iLineCount = countX + countY + 2;
}

void CTaPrimitiveGridPatch::Release()
{
    m_iLineCount = 0;
    m_fSizeX = 0.0f;
    m_fSizeY = 0.0f;
    m_iCountX = 0;
    m_iCountY = 0;
    m_aVertices.SetCount(0);
}

void CTaPrimitiveGridPatch::Render()
{
    if (m_iLineCount == 0)
        return;
    RenderSetup();
    DrawPrimitiveUP(TA_PRIMITIVE_LINELIST, unsigned(m_iLineCount), m_aVertices.GetData());
}

// ---------------------------------------------------------------------------
// Line strip and point cloud.

void CTaPrimitivePointSet::StorePoints(const CTaArray<CTaVector3>& points)
{
    // The old array goes first, so empty input leaves a null pointer and a count of 0. The points
    // are copied, and the caller's array is not needed afterwards.
    FreePoints();
    if (points.GetCount() == 0)
        return;
    m_iVertexCount = points.GetCount();
    m_pVertices = new STaPrimitiveVertex[size_t(m_iVertexCount)];
    for (int i = 0; i < m_iVertexCount; ++i)
        m_pVertices[i] = TaPrimitiveVertex(points[i]);
}

CTaArray<CTaVector3> CTaPrimitivePointSet::GetPoints() const
{
    CTaArray<CTaVector3> points;
    points.SetCount(m_iVertexCount);
    for (int i = 0; i < m_iVertexCount; ++i)
        points[i] = TaPrimitivePosition(m_pVertices[i]);
    return points;
}

// Pointer and count are reset together because the draw methods test only the count. Calling it
// again is harmless, as deleting null does nothing.
void CTaPrimitivePointSet::FreePoints()
{
    delete[] m_pVertices;
    m_pVertices = nullptr;
    m_iVertexCount = 0;
}

const CTaIdentifier& CTaPrimitiveLineStrip::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_line_strip;
}

void CTaPrimitiveLineStrip::Initialize(const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour)
{
    StorePoints(points);
    SetColor(colour);
}

void CTaPrimitiveLineStrip::SetLineStrip(const CTaArray<CTaVector3>& points)
{
    Release();
    StorePoints(points);
}

void CTaPrimitiveLineStrip::Render()
{
    // A strip of n points has n - 1 segments, so 5 points give 4. Without this test an empty strip
    // would turn -1 into a huge unsigned count.
    if (m_iVertexCount < 2)
        return;
    RenderSetup();
    DrawPrimitiveUP(TA_PRIMITIVE_LINESTRIP, unsigned(m_iVertexCount - 1), m_pVertices);
}

const CTaIdentifier& CTaPrimitivePointCloud::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_point_cloud;
}

void CTaPrimitivePointCloud::Initialize(const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour)
{
    StorePoints(points);
    SetColor(colour);
}

void CTaPrimitivePointCloud::SetPointCloud(const CTaArray<CTaVector3>& points)
{
    Release();
    StorePoints(points);
}

void CTaPrimitivePointCloud::Render()
{
    // Here one point is one primitive, so a single point is still drawn, unlike in a line strip.
    if (m_iVertexCount == 0)
        return;
    RenderSetup();
    DrawPrimitiveUP(TA_PRIMITIVE_POINTLIST, unsigned(m_iVertexCount), m_pVertices);
}
