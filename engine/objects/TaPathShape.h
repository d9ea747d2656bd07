// CTaPathShape: the curve of a path (objects/TaPath.h) -- the shared curve
// body (objects/TaCurveShape.h) on the control points' world positions,
// built as Hermite or Bezier segments from their tangent handles. A build
// gives every point the handles it lacks: 20 units from the point, towards
// its neighbours (a handle that exists is never moved). Also a resource of
// its own kind, "resource_type_path_shape", in the ".shape" format.
//
// Embedded in a path the curve stays "not loaded" and never owns the points
// it lists; as a loaded resource it owns the points it read. Main thread only.
#pragma once

#include "core/TaRttiRecords.h"
#include "objects/TaCurveShape.h"

class CTaPathShape : public CTaCurveShape
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaPathShape;

    CTaPathShape(const CTaIdentifier& name, EStatus status);
    ~CTaPathShape() override = default;

    const CTaRTTI& GetRtti() const { return TYPE; }

protected:
    CTaVector3 PointPosition(const CTaMovable& point) const override;
    void PlacePoint(CTaMovable& point, const CTaVector3& position) const override;
    // Handles, then one Hermite or Bezier segment per neighbouring pair.
    void BuildSegments() override;
};
