// CTaPathTangentPoint: a tangent handle of a control point
// (objects/TaControlPoint.h), which shapes the curve before (in) or after
// (out) the point. The handle is a child of its control point in the
// transform hierarchy, so its relative position is relative to the point.
// It has no manager and no pool: its control point creates and deletes it.
// Moving a handle of a point that belongs to a path rebuilds the path's
// curve through the handler the path kind installs. Main thread only.
#pragma once

#include "core/TaId.h"
#include "scene/TaMovable.h"

class CTaControlPoint;

class CTaPathTangentPoint : public CTaMovable
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaPathTangentPoint;

    // Pool and name are the empty identifier; axis flags 7; no control point.
    explicit CTaPathTangentPoint(const CTaVector3& position);
    // Pool is the empty identifier.
    CTaPathTangentPoint(const CTaIdentifier& name, const CTaVector3& position);
    // The movable part; no control point.
    CTaPathTangentPoint(const CTaPathTangentPoint& other);
    // The movable part and the control point.
    CTaPathTangentPoint& operator=(const CTaPathTangentPoint& other);
    // Releases the movable first.
    ~CTaPathTangentPoint() override;

    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->path_tangent_point; }
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // The movable's list, unchanged.
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // The movable's callback; a position change of a handle whose control
    // point has a parent hands that parent (a path) to the curve handler.
    void UpdateCallBack(EUpdateType type) override;

    void SetControlPoint(CTaControlPoint* point) { m_pControlPoint = point; }
    CTaControlPoint* GetControlPoint() const { return m_pControlPoint; }

    // How a path rebuilds its curve (its spline interpolators) when a handle
    // moves. The path kind installs it when its manager starts; null removes it.
    typedef void (*CurveHandler)(CTaMovable* path);
    static void SetCurveHandler(CurveHandler handler);
    static CurveHandler GetCurveHandler();

private:
    CTaControlPoint* m_pControlPoint; // not owned: it owns this handle
};
