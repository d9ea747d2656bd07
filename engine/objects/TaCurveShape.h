// CTaCurveShape: the body that path shapes (objects/TaPathShape.h, the curve
// of a path, in world space, Hermite or Bezier through tangent handles) and
// shapes (objects/TaShape.h, loose ".shape" resources, relative positions,
// Catmull-Rom) share: an ordered list of control points, a closed flag and a
// curve type, one cubic segment per pair of neighbouring points with an
// eleven-sample arc-length table each, the sampling by parameter and by
// distance, the debug line strip and the ".shape" file format.
//
// The two kinds differ in three hooks only: which position of a control
// point counts (PointPosition, PlacePoint) and how the segments are built
// (BuildSegments). Everything else is written once here.
//
// Costs: every change through the list operations rebuilds the whole curve
// (ten position evaluations per segment); a query by distance is a binary
// search over the segments' end distances and a four-step binary search
// in the segment's table. A curve holds at
// most 128 control points. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaEnum.h"
#include "core/TaReflectionInformation.h"
#include "files/TaResource.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/TaVector3.h"
#include "math/geometry/TaCubicInterpolator.h"

#include <cstdint>

class CTaControlPoint;
class CTaMovable;
class CTaScriptTreeNode;

class CTaCurveShape : public CTaResource
{
public:
    // The most control points a curve holds; an insertion needs one more free.
    static constexpr int MAX_POINTS = 128;
    // Samples per segment in the arc-length table (entries 0 to 10).
    static constexpr int TABLE_SIZE = 11;

    // The curve type: 0 "hermite", 1 "bezier".
    struct EType : public TTaEnum<EType>
    {
        enum : int32_t
        {
            e_type_hermite = 0,
            e_type_bezier = 1,
        };

        EType(int32_t value = e_type_hermite) : m_value(value) {}
        EType(const EType& other) = default;
        EType& operator=(const EType& other) = default;
        ~EType() override = default;
        operator int32_t() const { return m_value; }

        static const STaEnum::SEntry& GetMaps();

        int32_t m_value;
    };

    // One curve segment: three cubics (x, y, z over u in [0, 1]) and the
    // summed chord length from the curve's start at the parameters
    // (s + k / 10) / m, k = 0 to 10.
    struct SSegment
    {
        CTaCubicInterpolator3 cubic;
        float table[TABLE_SIZE] = {};
    };

    // Not closed, length 0, no points or segments, hermite.
    CTaCurveShape(const CTaIdentifier& name, const CTaIdentifier& typeIdentifier, EStatus status);
    // The resource's release (the points go unless never loaded), then the arrays.
    ~CTaCurveShape() override;

    // --- resource slots ------------------------------------------------------------
    // Deletes every control point (their handles with them) and frees both arrays.
    void ReleaseResource() override;
    // Reads the ".shape" document from the handle (SML or XML, told apart by
    // the first byte) and loads it; false when it does not parse.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    // The point array's storage, one movable per point held, the segment
    // array's storage; no video memory.
    void GetResourceMemoryUsage(int& ram, int& vram) const override;
    static EResourceType StaticResourceType() { return e_resource_type_shape; }
    static const char* StaticResourceDescription() { return "shape"; }
    // "Type" (the EType table) and "Closed".
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const;

    // --- the list ------------------------------------------------------------------
    int GetControlPointCount() const { return m_aControlPoints.GetCount(); }
    // No range check.
    CTaControlPoint* GetControlPoint(int index) const { return m_aControlPoints[index]; }
    int GetControlPointIndex(const CTaControlPoint* point) const;
    // Appends and rebuilds; ignored at MAX_POINTS.
    void AddControlPoint(CTaControlPoint* point);
    // after < 0 means the last position; the last position appends; any
    // other inserts at after + 1, refused with MAX_POINTS - 1 or more held.
    void AddControlPoint(CTaControlPoint* point, int after);
    // Out of the list (not deleted), then a rebuild; nothing for a bad index.
    void RemoveControlPoint(int index);
    // Places point i (the kind's position) and rebuilds; nothing for a bad index.
    void MoveControlPoint(int index, const CTaVector3& position);
    // Empties both arrays and opens the curve; nothing is deleted.
    void Reset();
    // The list as it stands (the path sorts it in place).
    CTaArray<CTaControlPoint*>& GetControlPoints() { return m_aControlPoints; }

    bool IsClosed() const { return m_bClosed; }
    void SetClosed(bool closed) { m_bClosed = closed; }
    const EType& GetType() const { return m_type; }
    void SetType(const EType& type) { m_type = type; }
    float GetLength() const { return m_fLength; }
    int GetSegmentCount() const { return m_aSegments.GetCount(); }
    const SSegment& GetSegment(int index) const { return m_aSegments[index]; }

    // --- the curve -----------------------------------------------------------------
    // Fewer than two points: no segments, length 0. Otherwise the kind's
    // segments, then Discretize.
    void GenerateSplineInterpolators();
    // Fills the arc-length tables and the length.
    void Discretize();
    // Parameter t over the whole curve: t >= 1 (or a single point) gives the
    // first point when closed, the last when open; t < 0 gives the start; no
    // point gives (0, 0, 0).
    CTaVector3 GetPositionAtTime(float t) const;
    // 0 for d <= 0, 1 for d >= length, else linear between the samples.
    float GetTimeAtDistance(float d) const;

    // The curve as a line strip of int(m / step) lines through the current
    // camera, world matrix `matrix`, depth test off; nothing without segments
    // or a positive step.
    void Render(const CTaMatrix44& matrix, float step, const CTaRGBA<float>& colour) const;
    // The same with the identity world matrix (matrix unused).
    void RenderPickBuffer(const CTaMatrix44& matrix, const CTaRGBA<float>& colour, float step) const;
    // The positions Render draws, int(m / step) + 1 of them.
    CTaArray<CTaVector3> GetRenderPoints(float step) const;

    // --- the ".shape" format -----------------------------------------------------
    // False for null. A root "path": "closed" != 0 closes; every child is a
    // new control point at ("pos_x", "pos_y", "pos_z") (the kind's
    // position), up to MAX_POINTS (further children are skipped with a
    // warning). The curve is rebuilt in every case. True.
    bool LoadFromStream(const CTaScriptTreeNode* node);
    // The file under "Resources\Shapes\" of the generic resource path, named
    // after the lower-case name, in XML; false when it cannot be written or
    // the name is not a plain file name.
    bool Save();
    // That file's path.
    TTaString<char> GetSavePath() const;

protected:
    // The position of a point that counts for this kind, and its placing.
    virtual CTaVector3 PointPosition(const CTaMovable& point) const = 0;
    virtual void PlacePoint(CTaMovable& point, const CTaVector3& position) const = 0;
    // Steps 2 to 5 of a build (at least two points are held).
    virtual void BuildSegments() = 0;

    // The segment array resized to n entries (new ones zero).
    void ResizeSegments(int n);
    // A closed curve runs back to its first point through a stand-in copy of
    // it at `position`, appended for the build only (null when open); the
    // second call takes it out and deletes it.
    CTaControlPoint* AppendClosingPoint(const CTaVector3& position);
    void RemoveClosingPoint(CTaControlPoint* closing);
    // Segment s's cubic per axis from the basis and the four geometry points
    // (coefficient j is row j of the basis times the geometry).
    void SetSegment(int s, const CTaMatrix44& basis, const CTaVector3& g0, const CTaVector3& g1,
                    const CTaVector3& g2, const CTaVector3& g3);

private:
    bool m_bClosed;
    float m_fLength;
    CTaArray<CTaControlPoint*> m_aControlPoints;
    CTaArray<SSegment> m_aSegments;
    EType m_type;
    bool m_bBuilding = false; // a build in progress ignores the builds it sets off
};
