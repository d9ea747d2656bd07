// CTaCollisionShape: a polygon in the x/y plane made of shape points -- the
// outline of a navigation mesh's walkable area (a container) or of an area
// cut out of it (a hole), which the collision manager can also turn into a
// closed ring of walls. The vertices are CTaCollisionShapePoint objects,
// children of the shape in the movable hierarchy, kept in polygon order:
// edge i joins point i and point i + 1, and with n points the closing edge
// joins point n - 1 and point 0. Level reading orders them by their point
// index (SetPoint appends, then sorts).
//
// The triangulation (physics/TaDelaunay.h) reads outlines through
// GetPointCount and GetPoint: GetPoint(i) is point i for 0 <= i < n, point 0
// again for i == n (the closing edge's far end) and null otherwise (so null
// for every index of an empty shape). The positions read are the points'
// relative positions, i.e. in the shape's own frame.
//
// The shape lists its points; the point manager owns them. A shape deletes a
// point only through DestroyPoint (through the point manager when that
// manager lists it, directly otherwise).
//
// CTaCollisionShapeManager is the kind's singleton pooled manager (kinds'
// pattern, objects/TaObjectKind.h): manager "collision_shape_manager", type
// and node "collision_shape" ("collision_shape_segment" is read too),
// automatic names "collision_shape_autoNNN". Starting it fills the point
// manager's tables for "collision_shape_point" and the movable loader's
// point-owner table. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaId.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "objects/TaObjectKind.h"
#include "objects/TaPoint.h"
#include "scene/TaMovable.h"

#include <cstdint>

class CTaCollisionShapePoint : public CTaPoint
{
public:
    // Axis flags 3 (x and y only: z stays 0).
    CTaCollisionShapePoint(const CTaIdentifier& pool, const CTaIdentifier& name);
    CTaCollisionShapePoint(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position);
    CTaCollisionShapePoint(const CTaCollisionShapePoint& other) = default;
    CTaCollisionShapePoint& operator=(const CTaCollisionShapePoint& other) = default;
    ~CTaCollisionShapePoint() override = default;

    // With a parent: detached (SetPointParent(null)) and taken out of the
    // parent's list (RemovePoint(this, true)); then the point's release.
    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->collision_shape_point; }
    // A copy, renamed unless the name is empty, with this point's data sets,
    // registered with the point manager in this point's pool unless held.
    CTaObject* Copy(const CTaIdentifier& name) const override;
    // A copy under a free "<name>_NNN" with this point's data sets; not
    // registered.
    CTaObject* Duplicate() const override;
    void RemoveObjectFromEngine(bool unlink) override { CTaMovable::RemoveObjectFromEngine(unlink); }
    void AddObjectIntoEngine() override { CTaMovable::AddObjectIntoEngine(); }
    // The point's attributes (false ends here); a point with a parent-point
    // identifier is named "<parent>.<index>"; the "prefab" step; then a free
    // point joins the shape its parent-point identifier names when that shape
    // is already in the pool (see the source). True.
    bool SerializeFrom(CTaScriptTreeNode* node) override;
};

class CTaCollisionShape : public CTaMovable
{
public:
    enum EType : int32_t
    {
        e_type_container = 0,
        e_type_hole = 1,
        e_type_none = 2,
    };

    // Type none, no points, not prohibited, not closed, no sort needed.
    CTaCollisionShape(const CTaIdentifier& pool, const CTaIdentifier& name);
    // The same, placed; axis flags 3.
    CTaCollisionShape(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position,
                      const CTaEulerAngles& rotation, const CTaVector3& scale);
    // The movable, type, flags and the point list itself: both shapes then
    // list the same point objects.
    CTaCollisionShape& operator=(const CTaCollisionShape& other);
    // Frees the point list; leaves the manager's current-shape slot.
    ~CTaCollisionShape() override;

    // --- overridden slots -------------------------------------------------------
    // The movable's release (its children, the points among them, are
    // destroyed through their manager), then no points.
    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->collision_shape; }
    const CTaIdentifier& GetManagerIdentifier() const override
    {
        return TAID::GetSingleton()->collision_shape_manager;
    }
    // A copy (points copied, see the copy constructor), renamed with its
    // points unless the name is empty, with this shape's data sets;
    // registered nowhere.
    CTaObject* Copy(const CTaIdentifier& name) const override;
    // The copy under a free "<name>_NNN", added to this shape's pool; the
    // points keep their names.
    CTaObject* Duplicate() const override;
    // Every point back as a child, then the movable's part.
    void AddObjectIntoEngine() override;
    // The movable's attributes and child points, then "type" ("container",
    // "hole", "none"), "prohibited" and "closed" (0 or 1); an absent
    // attribute gives none, not prohibited and closed. True unless the
    // movable's part fails.
    bool SerializeFrom(CTaScriptTreeNode* node) override;
    // The movable's attributes and children, "type" (for the three known
    // types), "prohibited" and "closed". False only when the movable's part
    // fails.
    bool SerializeTo(CTaScriptTreeNode* node) override;
    // Through the manager: re-keyed, then the points renamed.
    void RenameObject(const CTaIdentifier& name) override;
    bool HasPoint() const override { return true; }
    bool IsMovable() const override { return true; }
    // Every point appended in order; true.
    bool GetPointArray(CTaArray<CTaPoint*>& points) const override;
    // AddPoint(point), then SortPoint; the index argument is not used (the
    // point's own index orders it). Points of other kinds are refused.
    void SetPoint(CTaPoint* point, int index) override;
    // Point i for 0 <= i < n, point 0 for i == n, null otherwise.
    CTaPoint* GetPoint(int index) const override;
    // The first occurrence leaves the list (order kept); with unlink, a
    // non-null point also leaves the children. Not deleted.
    void RemovePoint(CTaPoint*& point, bool unlink) override;
    // A valid index: RemovePoint(point at index, true); else nothing.
    void RemovePoint(int index, bool unlink) override;
    void SerializePointFrom(CTaScriptTreeNode*) override {}
    bool CanSerializeItSelf() const override { return true; }

    // --- accessors --------------------------------------------------------------
    EType GetType() const { return m_eType; }
    void SetType(EType type) { m_eType = type; }
    bool IsProhibited() const { return m_bProhibited; }
    void SetProhibited(bool prohibited) { m_bProhibited = prohibited; }
    bool IsClosed() const { return m_bClosed; }
    void SetClosed(bool closed) { m_bClosed = closed; }
    bool IsNeedSort() const { return m_bNeedSort; }
    void SetNeedSort(bool needSort) { m_bNeedSort = needSort; }
    int GetPointCount() const { return m_aPoints.GetCount(); }
    // The point object at i (0 <= i < n), point 0 for i == n, else null.
    CTaCollisionShapePoint* GetShapePoint(int index) const;

    // The first point of that identifier, or null; its index, or -1.
    CTaCollisionShapePoint* FindPoint(const CTaIdentifier& name) const;
    int GetPointIndex(const CTaIdentifier& name) const;

    // Point i (point 0 for i == n) moved by the offset; any other index
    // moves nothing.
    void TranslateP1(int index, const CTaVector2& offset);
    // Edge i moved: point i and point i + 1 (point 0 when i + 1 == n), for
    // 0 <= i < n; any other index moves nothing.
    void Translate(int index, const CTaVector2& offset);

    // A new point at (x, y, 0) relative to the shape, of this shape's pool
    // and the empty name (index 0), attached and appended; or inserted
    // before position index (clamped to the list).
    CTaCollisionShapePoint* AddPoint(const CTaVector2& position);
    CTaCollisionShapePoint* AddPoint(const CTaVector2& position, int index);
    // An existing point attached (parent-point identifier, point parent, a
    // link with its world placement kept) and appended.
    CTaCollisionShapePoint* AddPoint(CTaCollisionShapePoint* point);
    // The first occurrence leaves the list (order kept) and is destroyed:
    // through the point manager when it lists the point, directly otherwise.
    // The caller's pointer becomes null.
    void DestroyPoint(CTaCollisionShapePoint*& point);

    // Orders the points by their point index (see the source); clears the
    // need-sort flag.
    void SortPoint();
    // Even-odd rule on the points' relative positions (p in the shape's own
    // frame): a horizontal ray to the left of p; on the boundary, right and
    // top edges are inside, left and bottom edges outside.
    bool IsInShape(const CTaVector2& p) const;
    // Point i takes this name as parent-point identifier and the name
    // "<name>.<i>".
    void RenamePoints();

protected:
    // The movable, type and flags; each source point copied (same name and
    // index), attached, and placed at the source point's world position;
    // then SortPoint.
    CTaCollisionShape(const CTaCollisionShape& other);

private:
    // Parent-point identifier, point parent and link for a point joining.
    void Attach(CTaCollisionShapePoint* point, bool keepWorld);

    EType m_eType;
    CTaArray<CTaCollisionShapePoint*> m_aPoints;
    bool m_bProhibited;
    bool m_bClosed;
    bool m_bNeedSort;
};

class CTaCollisionShapeManager : public TTaObjectKindManager<CTaCollisionShapeManager, CTaCollisionShape>
{
    friend class CTaSingleton<CTaCollisionShapeManager>;
    friend class TTaObjectKindManager<CTaCollisionShapeManager, CTaCollisionShape>;

public:
    static const STaObjectKind KIND;

    // Fills the point manager's and the movable loader's tables for shape
    // points (kept until the manager is released).
    void OnPostInitialize() override;
    void OnPostRelease() override;
    CTaManaged* CreateObject(const CTaIdentifier& pool, CTaScriptTreeNode* node) override
    {
        return CreateCollisionShape(pool, node);
    }

    CTaCollisionShape* GetCurrentCollisionShape() const { return m_pCurrentShape; }
    void SetCurrentCollisionShape(CTaCollisionShape* shape) { m_pCurrentShape = shape; }

    // A new shape added to the pool.
    CTaCollisionShape* CreateCollisionShape(const CTaIdentifier& pool, const CTaIdentifier& name);
    // Null unless the node is a "collision_shape" or
    // "collision_shape_segment"; else a shape added to the pool and read from
    // the node (a failed read takes it out of the pool and deletes it: null);
    // then free shape points of the pool that name it join it.
    CTaCollisionShape* CreateCollisionShape(const CTaIdentifier& pool, CTaScriptTreeNode* node);
    // source's Copy(name), added to the copy's pool.
    CTaCollisionShape* CreateCollisionShape(const CTaCollisionShape& source, const CTaIdentifier& name);
    // A new shape under the first free "collision_shape_autoNNN" of the pool.
    CTaCollisionShape* CreateCollisionShapeAutoName(const CTaIdentifier& pool);
    // Whether any pool holds that object.
    bool ExistCollisionShape(const CTaCollisionShape* shape) const;
    // The first shape, pools in order, that lists the point; index receives
    // its position. Null (index unchanged) when none does.
    CTaCollisionShape* FindCollisionShapeContainingVector(const CTaCollisionShapePoint* point, int& index) const;
    // The base's re-keying, then the shape's points renamed.
    void RenameObject(CTaCollisionShape* shape, const CTaIdentifier& name);

    // Every "collision_shape" or "collision_shape_segment" child read into the
    // pool; the parent is not used. True.
    bool SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node, CTaMovable* parent);
    // One "collision_shape" child per shape of the pool without a parent.
    // False for a pool that does not exist.
    bool SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node) override;

    // With debug information on, every shape with points of every pool: its
    // edges (red when prohibited, magenta otherwise) and a box of half
    // extents (2, 2, 2) per shown point (white when selected, red otherwise);
    // see the source for hidden points. The matrix and vector are not used.
    void DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaCollisionShapePoint*>& selected,
                     const CTaVector3& unused);

private:
    CTaCollisionShapeManager() = default;

    CTaCollisionShape* m_pCurrentShape = nullptr; // not owned
};
