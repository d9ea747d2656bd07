// CTaControlPoint: a point of a curve with two optional tangent handles
// (objects/TaPathTangentPoint.h), in before the point and out after it. The
// control point owns its handles and links them as its children (world
// kept); releasing it unlinks them, adding it back into the engine links
// them again. Copying through Copy or Duplicate gives a plain CTaPoint
// without handles; the copy constructor copies the handles. Main thread only.
#pragma once

#include "objects/TaPoint.h"

class CTaPathTangentPoint;

class CTaControlPoint : public CTaPoint
{
public:
    // Pool and name are the empty identifier; axis flags 7; no handles.
    CTaControlPoint();
    explicit CTaControlPoint(const CTaVector3& position);
    // At the origin; axis flags 7; no handles.
    CTaControlPoint(const CTaIdentifier& pool, const CTaIdentifier& name);
    // The point part, then a copy of each handle the other point has.
    CTaControlPoint(const CTaControlPoint& other);
    CTaControlPoint& operator=(const CTaControlPoint&) = delete;
    // Deletes both handles, then the point part.
    ~CTaControlPoint() override;

    // Each handle unlinked from this point (world kept), then the point's release.
    void Release() override;
    // "control_point".
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->control_point; }
    // The movable's addition, then each handle linked again as a child.
    void AddObjectIntoEngine() override;
    void RemoveObjectFromEngine(bool unlink) override { CTaMovable::RemoveObjectFromEngine(unlink); }
    // The point part, then the "path_tangent_point" children named after
    // this point plus "_in" or "_out" (any case) give the handles (see the
    // source); handles found already as children are kept as they are.
    bool SerializeFrom(CTaScriptTreeNode* node) override;

    CTaPathTangentPoint* GetIn() const { return m_pIn; }
    CTaPathTangentPoint* GetOut() const { return m_pOut; }
    // Only store the pointer (ownership passes to this point).
    void SetIn(CTaPathTangentPoint* tangent) { m_pIn = tangent; }
    void SetOut(CTaPathTangentPoint* tangent) { m_pOut = tangent; }

    // A new handle stored as the in (out) handle, its control point this
    // one, linked as this point's child with the world kept. Call only while
    // that handle is absent. The tangent form copies the given handle and
    // takes its relative position.
    CTaPathTangentPoint* CreateTangentIn(const CTaVector3& position);
    CTaPathTangentPoint* CreateTangentIn(const CTaIdentifier& name, const CTaVector3& position);
    CTaPathTangentPoint* CreateTangentIn(const CTaPathTangentPoint& tangent);
    CTaPathTangentPoint* CreateTangentOut(const CTaVector3& position);
    CTaPathTangentPoint* CreateTangentOut(const CTaIdentifier& name, const CTaVector3& position);
    CTaPathTangentPoint* CreateTangentOut(const CTaPathTangentPoint& tangent);

private:
    // Stores, attaches and links a new handle into slot.
    CTaPathTangentPoint* Adopt(CTaPathTangentPoint*& slot, CTaPathTangentPoint* tangent);

    CTaPathTangentPoint* m_pIn;
    CTaPathTangentPoint* m_pOut;
};
