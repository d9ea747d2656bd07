/*
 * Turns a path's control points into cubic curve segments in world space. BuildSegments first
 * gives each point the handles it lacks, then fills one segment per neighbouring pair from point
 * and handle positions, using the matrix of the current type. The two position overrides keep
 * reads and moves of points in world coordinates as well.
 */
#include "objects/TaPathShape.h"

#include "core/TaId.h"
#include "objects/TaControlPoint.h"
#include "objects/TaPathTangentPoint.h"

namespace
{
// Length of a handle the build creates, in world units.
constexpr float kPathShapeHandleLength = 20.0f;

// Rows are the cubic, square, linear and constant terms; columns weigh start, end, start tangent
// and end tangent, the order SetSegment gets them in.
const CTaMatrix44& PathShapeHermiteBasis()
{
    static const CTaMatrix44 s_basis(2, -2, 1, 1, -3, 3, -2, -1, 0, 0, 1, 0, 1, 0, 0, 0);
    return s_basis;
}

const CTaMatrix44& PathShapeBezierBasis()
{
    static const CTaMatrix44 s_basis(-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0);
    return s_basis;
}

// The point plus 20 units towards target (no offset when they coincide).
CTaVector3 PathShapeHandleTowards(const CTaVector3& point, const CTaVector3& target)
{
    CTaVector3 direction = target - point;
    if (direction.GetLength() > 0.0f)
        direction = direction / direction.GetLength();
    else
        direction = CTaVector3(0.0f, 0.0f, 0.0f);
    return point + direction * kPathShapeHandleLength;
}

} // namespace

CTaPathShape::CTaPathShape(const CTaIdentifier& name, EStatus status)
    : CTaCurveShape(name, TAID::GetSingleton()->resource_type_path_shape, status)
{
}

CTaVector3 CTaPathShape::PointPosition(const CTaMovable& point) const
{
    return point.GetWorldPosition();
}

void CTaPathShape::PlacePoint(CTaMovable& point, const CTaVector3& position) const
{
    point.SetWorldPosition(position, true);
}

// Needs at least one point, and two when open, since the first point then reads points[1].
void CTaPathShape::BuildSegments()
{
    CTaArray<CTaControlPoint*>& points = GetControlPoints();
    ResizeSegments(0);
    CTaControlPoint* closing = AppendClosingPoint(points[0]->GetWorldPosition());
    // Counted after the append, so a closing point is included.
    const int m = points.GetCount();
    for (int i = 0; i < m; ++i)
    {
        CTaControlPoint* point = points[i];
        const CTaVector3 here = point->GetWorldPosition();
        CTaVector3 previous;
        if (i > 0)
            previous = points[i - 1]->GetWorldPosition();
        else if (IsClosed())
            previous = points[m - 1]->GetWorldPosition();
        else
            previous = here * 2.0f - points[1]->GetWorldPosition();
        // The previous point mirrored through this one, not the following point, so new handles
        // lie on one line: previous x 0 and here x 10 give in at -10 and out at 30.
        const CTaVector3 next = here * 2.0f - previous;
        if (!point->GetIn())
            point->CreateTangentIn(point->GetIdentifier().Append("_In"), PathShapeHandleTowards(here, previous));
        if (!point->GetOut())
            point->CreateTangentOut(point->GetIdentifier().Append("_Out"), PathShapeHandleTowards(here, next));
        if (i != m - 1)
            ResizeSegments(i + 1);
    }
    const int type = GetType();
    for (int s = 0; s + 1 < m; ++s)
    {
        const CTaControlPoint* start = points[s];
        // The closing segment takes its end handles from the real first point: with three points
        // and a closing one, m is 4 and segment 2 uses points[0].
        const CTaControlPoint* end = (closing && s == m - 2) ? points[0] : points[s + 1];
        const CTaVector3 p0 = start->GetWorldPosition();
        const CTaVector3 p1 = points[s + 1]->GetWorldPosition();
        if (type == EType::e_type_hermite)
        {
            // Both tangents run in the direction of travel, from in handle to point and from point
            // to out handle.
            const CTaVector3 t0 = p0 - start->GetIn()->GetWorldPosition();
            const CTaVector3 t1 = end->GetOut()->GetWorldPosition() - end->GetWorldPosition();
            SetSegment(s, PathShapeHermiteBasis(), p0, p1, t0, t1);
        }
        else if (type == EType::e_type_bezier)
        {
            SetSegment(s, PathShapeBezierBasis(), p0, start->GetOut()->GetWorldPosition(),
                      end->GetIn()->GetWorldPosition(), p1);
        }
    }
    RemoveClosingPoint(closing);
}
