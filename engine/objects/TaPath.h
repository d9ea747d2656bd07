// Paths: authored routes of a level or prefab, sampled by game code by
// curve parameter or by distance, edited by dragging points and handles.
//
// CTaPath: a movable holding an ordered list of path points (not owned: the
// point manager owns them; the path links them as its children) and an
// embedded curve (objects/TaPathShape.h) through their world positions. A
// path holds at most 128 points, the most its curve takes. The curve is
// rebuilt after every change made through the path, after a point or a
// handle reports a move, and lazily when "Closed" or the type changed
// behind its back (GenerateSplineClosed).
//
// CTaPathPoint: the path's control point; unless breakable, moving one
// handle mirrors the other through the point. Read from "control_point"
// nodes (the point manager's table, filled when the path manager starts).
//
// CTaPathManager: the kind's pooled manager (objects/TaObjectKind.h):
// manager "path_manager", type "path", node "path_node", automatic names
// "path_autoNNN"; renaming a path renames its points; DebugRender is the
// editor's view of every path. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaId.h"
#include "core/TaRttiRecords.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "objects/TaControlPoint.h"
#include "objects/TaObjectKind.h"
#include "objects/TaPathShape.h"
#include "objects/TaPathTangentPoint.h"
#include "scene/TaMovable.h"

class CTaObject;

class CTaPathPoint : public CTaControlPoint
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaPathPoint;

    // The control point's; not breakable.
    CTaPathPoint();
    CTaPathPoint(const CTaIdentifier& pool, const CTaIdentifier& name);
    // The control point's copy (handles copied), breakable, the identifier
    // and the relative position.
    CTaPathPoint(const CTaPathPoint& other);
    // Release first.
    ~CTaPathPoint() override;

    // --- overridden slots -------------------------------------------------------
    // With a path: detached, and the path drops it; then the control point's.
    void Release() override;
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // The point's list, then "Tangent breakable".
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // A copy, renamed unless the name is empty, with the data sets, added to
    // this point's pool unless the point manager holds it already.
    CTaObject* Copy(const CTaIdentifier& name) const override;
    // A copy under a free "<name>_NNN" with the data sets; registered nowhere.
    CTaObject* Duplicate() const override;
    void RemoveObjectFromEngine(bool unlink) override { CTaMovable::RemoveObjectFromEngine(unlink); }
    void AddObjectIntoEngine() override { CTaControlPoint::AddObjectIntoEngine(); }
    // The control point's reading (false ends here), then "breakable"
    // ("true"/"false"; anything else keeps it). True.
    bool SerializeFrom(CTaScriptTreeNode* node) override;
    // The point's attributes, then "breakable".
    bool SerializeTo(CTaScriptTreeNode* node) override;
    // The movable's; a move makes the path the parent point identifier names
    // (in this point's pool) rebuild its curve.
    void UpdateCallBack(EUpdateType type) override;

    // --- own slots ----------------------------------------------------------------
    // The relative position set (handles follow as children), then the
    // owning path's curve rebuilt.
    virtual void SetPosition(const CTaVector3& position, bool recursive);
    // The movable's translation, then the owning path's curve rebuilt.
    virtual void Translate(const CTaVector3& offset, bool recursive);
    using CTaMovable::Translate;

    bool GetBreakable() const { return m_bBreakable; }
    void SetBreakable(bool breakable) { m_bBreakable = breakable; }
    // The in (out) handle's relative position; unless breakable the other
    // handle is mirrored through the point. Then every path rebuilds.
    // Nothing when a handle is missing.
    void TranslateIn(const CTaVector3& position);
    void TranslateOut(const CTaVector3& position);
    // The handles named "<name>_in" and "<name>_out".
    void RenamePoints();

private:
    void Mirror(CTaPathTangentPoint* moved, CTaPathTangentPoint* other, const CTaVector3& position);
    void RebuildOwner() const;

    bool m_bBreakable;
};

class CTaPath : public CTaMovable
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaPath;
    // The most points a path holds.
    static constexpr int MAX_POINTS = CTaCurveShape::MAX_POINTS;

    // Empty, open, hermite; not done.
    CTaPath(const CTaIdentifier& pool, const CTaIdentifier& name);
    // The movable, flags and type; copies of the points (same names, handles
    // copied) at the source points' world x and y; then SortPoint. The
    // copies belong to no manager until this path's release destroys them.
    CTaPath(const CTaPath& other);
    CTaPath& operator=(const CTaPath&) = delete;
    ~CTaPath() override;

    // --- overridden slots -------------------------------------------------------
    // The movable's release (the points go through their manager), then an
    // empty list.
    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->path; }
    const CTaIdentifier& GetManagerIdentifier() const override { return TAID::GetSingleton()->path_manager; }
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // The movable's list, then "Closed" (the curve's flag).
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // A copy; with a name, renamed with its points; the data sets.
    CTaObject* Copy(const CTaIdentifier& name) const override;
    // A copy under a free "<name>_NNN" added to this path's pool; the points
    // keep their names.
    CTaObject* Duplicate() const override;
    // Every point linked again, then the movable's part.
    void AddObjectIntoEngine() override;
    // Through the manager: re-keyed, then the points renamed.
    void RenameObject(const CTaIdentifier& name) override;
    // The movable's attributes and point children, "closed", "type".
    bool SerializeTo(CTaScriptTreeNode* node) override;
    // The movable's part (points come back as children), then "type" and
    // "closed" (unknown texts keep them); done; the curve rebuilt. False only
    // when the movable's part fails.
    bool SerializeFrom(CTaScriptTreeNode* node) override;
    bool IsPoint() const override { return false; }
    bool HasPoint() const override { return false; }
    bool IsMovable() const override { return true; }
    bool CanSerializeItSelf() const override { return true; }
    using CTaObject::GetPointArray;
    bool GetPointArray(CTaArray<CTaPoint*>& points) const override;
    // Out of the list and the curve (rebuilt), no longer its point parent;
    // with unlink, no longer a child.
    void RemovePoint(CTaPoint*& point, bool unlink) override;
    using CTaObject::RemovePoint;

    // Point i; the first point for i == count (closed paths wrap); else null.
    CTaPathPoint* GetPoint(int index) const override;

    // --- the list -----------------------------------------------------------------
    int GetPointCount() const { return m_aPoints.GetCount(); }
    CTaPathPoint* FindPoint(const CTaIdentifier& name) const;
    int GetPointIndex(const CTaIdentifier& name) const;
    int GetPointIndex(const CTaPathPoint* point) const;
    // Appends (see the other form).
    bool AddPoint(CTaPathPoint* point);
    // Refused for a null point, index outside [0, count], or a full path
    // (the last with a warning naming the path). Otherwise the point is
    // attached (parent point identifier, point parent, a child with its
    // world kept), appended to the curve, inserted in the list at index, and
    // the points from there on take their positions as indexes. The curve
    // follows the list's order after SortPoint. True when added.
    bool AddPoint(CTaPathPoint* point, int index);
    // Out of the list and the curve, no longer its point parent.
    void RemovePoint(int index);
    // RemovePoint(point, true) for a listed point (not deleted).
    void DestroyPoint(int index);
    void DestroyPoint(CTaPathPoint* point);
    // Curve point i placed at a world position; the curve rebuilt.
    void MovePoint(int index, const CTaVector3& position);
    // Both lists ordered by point index (equal indexes swap, see the source).
    void SortPoint();
    // Point i named "<path>.<i>", its parent point identifier the path's.
    void RenamePathPoint();

    // --- the curve ----------------------------------------------------------------
    // The curve's flag and the last-built flag; not rebuilt.
    void SetClosed(bool closed);
    bool IsClosed() const { return m_curve.IsClosed(); }
    void SetType(const CTaPathShape::EType& type);
    const CTaPathShape::EType& GetType() const { return m_curve.GetType(); }
    bool IsNeedSort() const { return m_bNeedSort; }
    void SetNeedSort(bool needSort) { m_bNeedSort = needSort; }
    void SetDone() { m_bDone = true; }
    bool IsDone() const { return m_bDone; }
    float GetLength() const { return m_curve.GetLength(); }
    float GetTimeAtDistance(float d) const { return m_curve.GetTimeAtDistance(d); }
    CTaVector3 GetPositionAtTime(float t) const { return m_curve.GetPositionAtTime(t); }
    void Render(const CTaMatrix44& matrix, float step, const CTaRGBA<float>& colour) const
    {
        m_curve.Render(matrix, step, colour);
    }
    void GenerateSplineInterpolators() { m_curve.GenerateSplineInterpolators(); }
    // A rebuild when the closed flag or the type differs from the last build.
    void GenerateSplineClosed();
    const CTaPathShape& GetCurve() const { return m_curve; }

private:
    void Renumber(int from);
    void Detach(CTaPathPoint* point);

    CTaPathShape m_curve;
    CTaArray<CTaPathPoint*> m_aPoints;
    bool m_bLastClosed;
    CTaPathShape::EType m_lastType;
    bool m_bNeedSort;
    bool m_bDone;
};

class CTaPathManager : public TTaObjectKindManager<CTaPathManager, CTaPath>
{
    friend class CTaSingleton<CTaPathManager>;
    friend class TTaObjectKindManager<CTaPathManager, CTaPath>;

public:
    static const STaObjectKind KIND;

    // Fills the point manager's "control_point" row, the loader's point-owner
    // row for "path" and the handles' curve handler (removed on release).
    void OnPostInitialize() override;
    void OnPostRelease() override;
    CTaManaged* CreateObject(const CTaIdentifier& pool, CTaScriptTreeNode* node) override
    {
        return CreatePath(pool, node);
    }

    CTaPath* CreatePath(const CTaIdentifier& pool, const CTaIdentifier& name);
    CTaPath* CreatePathAutoName(const CTaIdentifier& pool);
    // path's Copy(name), added to the copy's pool.
    CTaPath* CreatePath(const CTaPath* path, const CTaIdentifier& name);
    // Null unless a "path_node"; else read into the pool, its curve built (a
    // failed read removes and deletes it: null).
    CTaPath* CreatePath(const CTaIdentifier& pool, CTaScriptTreeNode* node);
    // Every "path_node" child created in the pool; with a parent, each its child.
    bool SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node, CTaMovable* parent);
    // Every path of every pool rebuilds its curve.
    void GenerateSplineInterpolators();
    // The base's re-keying, then the path's points renamed.
    void RenameObject(CTaPath* path, const CTaIdentifier& name);
    // The path of the pool "global" that lists the point (its position into
    // index); null when none does.
    CTaPath* FindPathContainsVector(const CTaPathPoint* point, int& index) const;

    // While debug information is shown: markers of every shown point (grey
    // for the first, white otherwise; green handles), handle lines, and the
    // curve of every path whose points are all shown (magenta when done,
    // pulsing red otherwise). The selection is not consulted.
    void DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& selected);

private:
    CTaPathManager() = default;
};
