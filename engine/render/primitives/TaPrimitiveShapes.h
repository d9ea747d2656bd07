// The flat and fixed primitive kinds: box, camera cone (a camera frustum),
// rectangle, segment, triangle, vector basis (an axis cross), bone, grid
// patch, line strip and point cloud.
//
// The fixed-size kinds keep their vertices inside the object and never
// allocate (their Release does nothing); the grid patch keeps its vertex
// storage across rebuilds; the line strip and point cloud own a heap array.
// All of them use their coordinates in the primitive's own frame: the box
// bakes its centre into the vertices.
#pragma once

#include "core/TaArray.h"
#include "math/TaVector2.h"
#include "math/geometry/TaSegment2.h"
#include "math/geometry/TaSegment3.h"
#include "render/primitives/TaPrimitive.h"

class CTaCamera;

class CTaPrimitiveBox : public CTaPrimitive
{
public:
    static constexpr int VERTEX_COUNT = 8;
    // (0, 1), (1, 2), ... as pairs, and the 12 triangles.
    static const unsigned short LINE_INDICES[24];
    static const unsigned short TRIANGLE_INDICES[36];

    CTaPrimitiveBox() = default;
    CTaPrimitiveBox(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}

    void Initialize(const CTaVector3& centre, const CTaVector3& halfExtents, const CTaRGBA<float>& colour);
    void Initialize(const CTaVector3& centre, const CTaVector3& halfExtents, const CTaRGB<float>& colour);
    // Vertices 0-3 at +z (0 at -x +y, then clockwise seen from +z), 4-7 the
    // same at -z.
    void SetBox(const CTaVector3& centre, const CTaVector3& halfExtents);
    void SetBoxCenter(const CTaVector3& centre) { SetBox(centre, GetBoxExtents()); }
    void SetBoxExtents(const CTaVector3& halfExtents) { SetBox(GetBoxCenter(), halfExtents); }
    // (vertex 1 + vertex 7) / 2 and (vertex 1 - vertex 7) / 2.
    CTaVector3 GetBoxCenter() const;
    CTaVector3 GetBoxExtents() const;
    const STaPrimitiveVertex* GetVertices() const { return m_vertices; }

    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_box; }
    // Wire: 12 indexed lines; else 12 indexed triangles.
    void Render() override;
    void RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles) override;

private:
    int m_iVertexCount = VERTEX_COUNT;
    STaPrimitiveVertex m_vertices[VERTEX_COUNT] = {};
};

class CTaPrimitiveCameraCone : public CTaPrimitive
{
public:
    static constexpr int VERTEX_COUNT = 9;
    static const unsigned short LINE_INDICES[24];

    CTaPrimitiveCameraCone() = default;
    CTaPrimitiveCameraCone(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}

    void Initialize(float zNear, float zFar, float fovY, float ratio, const CTaRGBA<float>& colour);
    void Initialize(float zNear, float zFar, float fovY, float ratio, const CTaRGB<float>& colour);
    // The camera's near, far, field of view and viewport aspect ratio; white
    // or the colour given.
    void Initialize(const CTaCamera& camera);
    void Initialize(const CTaCamera& camera, const CTaRGBA<float>& colour);
    // Apex at the origin, the far rectangle (vertices 1-4) at z = -far, the
    // near one (5-8) at z = -near: the frustum looks down -z. Positions only.
    void SetCameraCone(float zNear, float zFar, float fovY, float ratio);
    void SetCameraConeZnear(float zNear) { SetCameraCone(zNear, GetCameraConeZfar(), m_fFovY, m_fRatio); }
    void SetCameraConeZfar(float zFar) { SetCameraCone(GetCameraConeZnear(), zFar, m_fFovY, m_fRatio); }
    void SetCameraConeFovy(float fovY) { SetCameraCone(GetCameraConeZnear(), GetCameraConeZfar(), fovY, m_fRatio); }
    void SetCameraConeRatio(float ratio) { SetCameraCone(GetCameraConeZnear(), GetCameraConeZfar(), m_fFovY, ratio); }
    float GetCameraConeZnear() const { return -m_vertices[5].z; }
    float GetCameraConeZfar() const { return -m_vertices[1].z; }
    float GetCameraConeFovy() const { return m_fFovY; }
    float GetCameraConeRatio() const { return m_fRatio; }
    const STaPrimitiveVertex* GetVertices() const { return m_vertices; }

    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_camera_cone; }
    // 12 indexed lines, whatever the wire flag.
    void Render() override;

private:
    float m_fFovY = 0.0f;
    float m_fRatio = 0.0f;
    int m_iVertexCount = VERTEX_COUNT;
    STaPrimitiveVertex m_vertices[VERTEX_COUNT] = {};
};

class CTaPrimitiveRect : public CTaPrimitive
{
public:
    static constexpr int VERTEX_COUNT = 5;  // four corners and a closing copy of the first
    static const unsigned short TRIANGLE_INDICES[6];

    CTaPrimitiveRect() = default;
    CTaPrimitiveRect(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}

    void Initialize(const CTaVector2& min, const CTaVector2& max, const CTaRGBA<float>& colour);
    // x and y of all five vertices.
    void SetRect(const CTaVector2& min, const CTaVector2& max);
    void SetRectMin(const CTaVector2& min);
    void SetRectMax(const CTaVector2& max);
    // The same, and every vertex takes the given z.
    void SetRectMin(const CTaVector3& min);
    void SetRectMax(const CTaVector3& max);
    CTaVector3 GetRectMin() const { return TaPrimitivePosition(m_vertices[0]); }
    CTaVector3 GetRectMax() const { return TaPrimitivePosition(m_vertices[2]); }
    const STaPrimitiveVertex* GetVertices() const { return m_vertices; }

    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_rect; }
    // Wire: a line strip of 4; else 2 indexed triangles.
    void Render() override;
    void RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles) override;

private:
    void SetZ(float z);

    int m_iVertexCount = VERTEX_COUNT;
    STaPrimitiveVertex m_vertices[VERTEX_COUNT] = {};
};

class CTaPrimitiveSegment : public CTaPrimitive
{
public:
    CTaPrimitiveSegment() = default;
    CTaPrimitiveSegment(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}

    void Initialize(const CTaVector3& p1, const CTaVector3& p2, const CTaRGBA<float>& colour);
    void Initialize(const CTaVector2& p1, const CTaVector2& p2, const CTaRGBA<float>& colour);
    void SetSegment(const CTaVector3& p1, const CTaVector3& p2);
    // x and y only.
    void SetSegment(const CTaVector2& p1, const CTaVector2& p2);
    void SetP1(const CTaVector3& p) { SetVertex(0, p); }
    void SetP2(const CTaVector3& p) { SetVertex(1, p); }
    void SetP1(const CTaVector2& p);
    void SetP2(const CTaVector2& p);
    CTaVector3 GetP1() const { return TaPrimitivePosition(m_vertices[0]); }
    CTaVector3 GetP2() const { return TaPrimitivePosition(m_vertices[1]); }

    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_segment; }
    // A line strip of 1.
    void Render() override;
    // One white line from p1 to p2 in the primitive's frame; the stored
    // points stay as they are.
    void Render(const CTaVector3& p1, const CTaVector3& p2);
    void Render(const CTaVector2& p1, const CTaVector2& p2);
    void Render(const CTaSegment3& segment) { Render(segment.getP1(), segment.getP2()); }
    void Render(const CTaSegment2& segment) { Render(segment.getP1(), segment.getP2()); }

private:
    void SetVertex(int index, const CTaVector3& p) { m_vertices[index] = TaPrimitiveVertex(p); }

    int m_iVertexCount = 2;
    STaPrimitiveVertex m_vertices[2] = {};
};

class CTaPrimitiveTriangle : public CTaPrimitive
{
public:
    CTaPrimitiveTriangle() = default;
    CTaPrimitiveTriangle(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}

    void Initialize(const CTaVector3& p1, const CTaVector3& p2, const CTaVector3& p3, const CTaRGBA<float>& colour);
    void Initialize(const CTaVector3& p1, const CTaVector3& p2, const CTaVector3& p3, const CTaRGB<float>& colour);
    void SetTriangle(const CTaVector3& p1, const CTaVector3& p2, const CTaVector3& p3);
    void SetTriangleP1(const CTaVector3& p) { m_vertices[0] = TaPrimitiveVertex(p); }
    void SetTriangleP2(const CTaVector3& p) { m_vertices[1] = TaPrimitiveVertex(p); }
    void SetTriangleP3(const CTaVector3& p) { m_vertices[2] = TaPrimitiveVertex(p); }
    CTaVector3 GetTriangleP1() const { return TaPrimitivePosition(m_vertices[0]); }
    CTaVector3 GetTriangleP2() const { return TaPrimitivePosition(m_vertices[1]); }
    CTaVector3 GetTriangleP3() const { return TaPrimitivePosition(m_vertices[2]); }

    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_triangle; }
    // One triangle, whatever the wire flag.
    void Render() override;

private:
    int m_iVertexCount = 3;
    STaPrimitiveVertex m_vertices[3] = {};
};

class CTaPrimitiveVectorBasis : public CTaPrimitive
{
public:
    CTaPrimitiveVectorBasis() = default;
    CTaPrimitiveVectorBasis(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}

    // Three lines of the length from the origin: x red, y green, z blue.
    void Initialize(float length);
    const STaPrimitiveVertex* GetVertices() const { return m_vertices; }

    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_vector_basis; }
    // A line list of 3.
    void Render() override;

private:
    STaPrimitiveVertex m_vertices[6] = {};
};

// A skeleton bone drawn as one blue line; abstract (no stored shape), so
// nothing creates one and the manager has no creator for it.
class CTaPrimitiveBone : public CTaPrimitive
{
public:
    CTaPrimitiveBone() = default;
    CTaPrimitiveBone(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}

    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_bone; }
    // The primitive layout, no index buffer or stream 0 (no world matrix is
    // set), and one line list of 1 from `from` to `to`, both 0xFF0000FF.
    virtual void Render(const CTaVector3& from, const CTaVector3& to);
    using CTaPrimitive::Render;
};

class CTaPrimitiveGridPatch : public CTaPrimitive
{
public:
    static constexpr uint32_t BORDER_COLOUR = 0xFFFFFFFFu;  // first and last line of each family
    static constexpr uint32_t INNER_COLOUR = 0xB0B0B0B0u;

    CTaPrimitiveGridPatch() = default;
    CTaPrimitiveGridPatch(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}

    void Initialize(float sizeX, float sizeY, int countX, int countY) { SetGridPatch(sizeX, sizeY, countX, countY); }
    // countX + 1 lines across x and countY + 1 across y, in the xy plane
    // centred on the origin. Nothing happens when all four values are the
    // stored ones; a count under 1 leaves the grid empty.
    void SetGridPatch(float sizeX, float sizeY, int countX, int countY);
    void SetGridPatchSixeX(float sizeX) { SetGridPatch(sizeX, m_fSizeY, m_iCountX, m_iCountY); }
    void SetGridPatchSixeY(float sizeY) { SetGridPatch(m_fSizeX, sizeY, m_iCountX, m_iCountY); }
    void SetGridPatchCountX(int countX) { SetGridPatch(m_fSizeX, m_fSizeY, countX, m_iCountY); }
    void SetGridPatchCountY(int countY) { SetGridPatch(m_fSizeX, m_fSizeY, m_iCountX, countY); }
    float GetGridPatchSixeX() const { return m_fSizeX; }
    float GetGridPatchSixeY() const { return m_fSizeY; }
    int GetGridPatchCountX() const { return m_iCountX; }
    int GetGridPatchCountY() const { return m_iCountY; }
    int GetLineCount() const { return m_iLineCount; }
    const CTaArray<STaPrimitiveVertex>& GetVertexArray() const { return m_aVertices; }

    // Zeroes the line count, sizes and counts; the vertex storage stays.
    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_grid_patch; }
    // A line list of the line count.
    void Render() override;

private:
    CTaArray<STaPrimitiveVertex> m_aVertices;
    int m_iLineCount = 0;
    float m_fSizeX = 0.0f;
    float m_fSizeY = 0.0f;
    int m_iCountX = 0;
    int m_iCountY = 0;
};

// The point set kinds share their storage: one white vertex per point.
class CTaPrimitivePointSet : public CTaPrimitive
{
public:
    using CTaPrimitive::CTaPrimitive;
    ~CTaPrimitivePointSet() override { FreePoints(); }
    int GetVertexCount() const { return m_iVertexCount; }
    const STaPrimitiveVertex* GetVertices() const { return m_pVertices; }

protected:
    void StorePoints(const CTaArray<CTaVector3>& points);
    CTaArray<CTaVector3> GetPoints() const;
    void FreePoints();

    int m_iVertexCount = 0;
    STaPrimitiveVertex* m_pVertices = nullptr;
};

class CTaPrimitiveLineStrip : public CTaPrimitivePointSet
{
public:
    CTaPrimitiveLineStrip() = default;
    CTaPrimitiveLineStrip(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitivePointSet(pool, name) {}

    void Initialize(const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour);
    void SetLineStrip(const CTaArray<CTaVector3>& points);
    CTaArray<CTaVector3> GetLineStrip() const { return GetPoints(); }

    void Release() override { FreePoints(); }
    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_line_strip; }
    // A line strip of count - 1; nothing under two points.
    void Render() override;
};

class CTaPrimitivePointCloud : public CTaPrimitivePointSet
{
public:
    CTaPrimitivePointCloud() = default;
    CTaPrimitivePointCloud(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitivePointSet(pool, name) {}

    void Initialize(const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour);
    void SetPointCloud(const CTaArray<CTaVector3>& points);
    CTaArray<CTaVector3> GetPointCloud() const { return GetPoints(); }

    void Release() override { FreePoints(); }
    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_point_cloud; }
    // A point list of the count; nothing when empty.
    void Render() override;
};
