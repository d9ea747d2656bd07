// CTaCollisionSegment: a static wall of the 2D collision model -- a movable
// joining two end points, with a half thickness (radius) that every collision
// test adds to the character's radius, an active flag (inactive walls are
// skipped by every test) and a prohibited flag (debug colour only). All
// geometry is in the x/y plane of the scene; z is ignored.
//
// The ends are CTaCollisionSegmentPoint objects, children of the segment in
// the movable hierarchy, so the editor can pick and drag them one by one.
// P1 has the index 1, P2 the index 2; each is named after the segment plus
// ".p1" or ".p2". The segment owns its points: a point replaced through
// SetPoint1/SetPoint2 goes, through the point manager when that manager lists
// it (the create operations and level reading register the ends there), or
// is deleted directly when it is listed nowhere.
//
// CTaCollisionSegmentManager is the kind's singleton pooled manager (kinds'
// pattern, objects/TaObjectKind.h): manager "collision_segment_manager",
// type and node "collision_segment", automatic names
// "collision_segment_autoNNN". Starting it fills the point manager's tables
// for "collision_segment_point" (the class read, the parent built for a free
// point) and the movable loader's point-owner table. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaId.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "objects/TaObjectKind.h"
#include "objects/TaPoint.h"
#include "scene/TaMovable.h"

class CTaCollisionSegment;

class CTaCollisionSegmentPoint : public CTaPoint
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaCollisionSegmentPoint;

    // Axis flags 3 (x and y only, z stays 0); no parent segment yet.
    CTaCollisionSegmentPoint(const CTaIdentifier& pool, const CTaIdentifier& name);
    CTaCollisionSegmentPoint(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position);
    // The point part and the parent segment identifier.
    CTaCollisionSegmentPoint(const CTaCollisionSegmentPoint& other);
    ~CTaCollisionSegmentPoint() override = default;

    // With a parent: detached (SetPointParent(null)) and handed to the
    // parent's RemovePoint; then the point's release.
    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->collision_segment_point; }
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // A copy, renamed unless the name is empty, with this point's data sets;
    // registered nowhere.
    CTaObject* Copy(const CTaIdentifier& name) const override;
    // The copy under a free "<name>_NNN", registered with the point manager in
    // this point's pool unless held already.
    CTaObject* Duplicate() const override;
    void RemoveObjectFromEngine(bool unlink) override { CTaMovable::RemoveObjectFromEngine(unlink); }
    void AddObjectIntoEngine() override { CTaMovable::AddObjectIntoEngine(); }
    // The point's attributes (false ends here), the "prefab" step, then a
    // free point joins the segment its parent-point identifier names when
    // that segment is already in the pool (see the source). True.
    bool SerializeFrom(CTaScriptTreeNode* node) override;
    // The point's parent, then the parent segment identifier (the parent's
    // name, empty for null) and the point's own name: parent name + ".p1"
    // for index 1, + ".p2" for index 2, the parent's name for any other
    // index; detached points become ".p1" and ".p2".
    void SetPointParent(CTaMovable* parent) override;

    const CTaIdentifier& GetParentCollisionSegmentIdentifier() const { return m_parentSegmentIdentifier; }

private:
    CTaIdentifier m_parentSegmentIdentifier;
};

class CTaCollisionSegment : public CTaMovable
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaCollisionSegment;

    // The two ends at the origin, named after the segment, indexes 1 and 2,
    // linked as children. Radius 0, active, not prohibited.
    CTaCollisionSegment(const CTaIdentifier& pool, const CTaIdentifier& name);
    // The ends at (p1.x, p1.y, 0) and (p2.x, p2.y, 0), and the given radius.
    CTaCollisionSegment(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector2& p1,
                        const CTaVector2& p2, float radius);
    // Frees the point list; the points themselves belong to the point manager
    // or have left with the movable's release.
    ~CTaCollisionSegment() override;

    // --- overridden slots -------------------------------------------------------
    // The movable's release (its children, the ends among them, are destroyed
    // through their manager), then no points.
    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->collision_segment; }
    const CTaIdentifier& GetManagerIdentifier() const override
    {
        return TAID::GetSingleton()->collision_segment_manager;
    }
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // The movable's members, then "Collision segment" (a heading) and "Active".
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // A copy with copies of both ends; renamed (ends too) unless the name is
    // empty; this segment's data sets. Registered nowhere.
    CTaObject* Copy(const CTaIdentifier& name) const override;
    // The copy under a free "<name>_NNN", added to this segment's pool.
    CTaObject* Duplicate() const override;
    // Each end that the point manager does not hold comes back as a child,
    // then the movable's part.
    void AddObjectIntoEngine() override;
    // The movable's attributes and children, then "radius" when present
    // (absent: unchanged). True.
    bool SerializeFrom(CTaScriptTreeNode* node) override;
    // The movable's attributes and children, then "radius". False only when
    // the movable's part fails.
    bool SerializeTo(CTaScriptTreeNode* node) override;
    // Re-keyed by the manager, then the ends renamed "<name>.p1", "<name>.p2".
    void RenameObject(const CTaIdentifier& name) override;
    bool HasPoint() const override { return true; }
    bool IsMovable() const override { return true; }
    // P1 and P2 appended; false, nothing appended, unless both exist.
    bool GetPointArray(CTaArray<CTaPoint*>& points) const override;
    // Index 1: SetPoint1, index 2: SetPoint2; other indexes are ignored.
    void SetPoint(CTaPoint* point, int index) override;
    // Index 1: P1, index 2: P2 (when present); null otherwise.
    CTaPoint* GetPoint(int index) const override;
    // A segment keeps both ends for its life: both do nothing.
    void RemovePoint(CTaPoint*&, bool) override {}
    void RemovePoint(int, bool) override {}
    // The node's first two children name points ("name") of the pool at the
    // indexes their "index" gives; each one found is put in place.
    void SerializePointFrom(CTaScriptTreeNode* node) override;
    bool CanSerializeItSelf() const override { return true; }

    // --- end points ---------------------------------------------------------------
    // Relative positions; (0, 0) for a missing point. Inline: the collision
    // queries read them for every candidate.
    CTaVector2 GetP1() const
    {
        const CTaCollisionSegmentPoint* point = GetPoint1();
        return point ? point->GetRelativePosition2() : CTaVector2(0.0f, 0.0f);
    }
    CTaVector2 GetP2() const
    {
        const CTaCollisionSegmentPoint* point = GetPoint2();
        return point ? point->GetRelativePosition2() : CTaVector2(0.0f, 0.0f);
    }
    // World positions; (0, 0) for a missing point.
    CTaVector2 GetWorldP1() const;
    CTaVector2 GetWorldP2() const;
    // Each does nothing when its point is missing; the point's children follow.
    void SetP1(const CTaVector2& position);
    void SetP2(const CTaVector2& position);
    void SetWorldP1(const CTaVector2& position);
    void SetWorldP2(const CTaVector2& position);
    void TranslateP1(const CTaVector2& offset);
    void TranslateP2(const CTaVector2& offset);
    // Both ends by the offset, only when both exist.
    void Translate(const CTaVector2& offset);

    CTaCollisionSegmentPoint* GetPoint1() const { return m_aPoints.GetCount() > 0 ? m_aPoints[0] : nullptr; }
    CTaCollisionSegmentPoint* GetPoint2() const { return m_aPoints.GetCount() > 1 ? m_aPoints[1] : nullptr; }
    int GetPointCount() const { return m_aPoints.GetCount(); }
    // The first two links of what GetP1 and GetP2 read (the point list, then
    // its items; the third is the points' positions), for a query over many
    // segments that asks memory for each link of all of them before it reads
    // any end (see CTaCollisionData::GetCollisionSegmentsWithin).
    const void* GetPointListAddress() const { return &m_aPoints; }
    const void* GetPointItemsAddress() const { return m_aPoints.GetData(); }
    // Nothing when the slot is missing or the point is in place already.
    // Otherwise the old end leaves (detached, unlinked, destroyed: through the
    // point manager when it lists it, else deleted), and the new one, when
    // not null, takes the slot, the segment as point parent and a link with
    // its world placement kept.
    void SetPoint1(CTaCollisionSegmentPoint* point);
    void SetPoint2(CTaCollisionSegmentPoint* point);

    // The mean of the relative positions (a missing point counts as (0, 0)).
    CTaVector2 GetCenterPosition() const;
    float GetMinX() const;
    float GetMaxX() const;
    float GetMinY() const;
    float GetMaxY() const;

    float GetRadius() const { return m_fRadius; }
    void SetRadius(float radius) { m_fRadius = radius; }
    bool IsActive() const { return m_bActive; }
    void SetActive(bool active) { m_bActive = active; }
    bool IsProhibited() const { return m_bProhibited; }
    void SetProhibited(bool prohibited) { m_bProhibited = prohibited; }

    // P1 or P2 inside the box (bounds included), or P1-P2 crossing one of its
    // four sides; relative positions.
    bool IsInAABB(const CTaVector2& min, const CTaVector2& max) const;
    // With both ends: their parent-point identifier becomes this name and
    // their identifiers "<name>.p1" and "<name>.p2".
    void RenamePoints();

protected:
    // The movable, radius and flags, and copies of both ends named after the
    // segment, indexes 1 and 2, attached to the copy.
    CTaCollisionSegment(const CTaCollisionSegment& other);

private:
    // Stores, attaches and links a new end (appended).
    void AppendPoint(CTaCollisionSegmentPoint* point, int index);
    // The common body of SetPoint1 and SetPoint2.
    void ReplacePoint(int slot, CTaCollisionSegmentPoint* point);

    CTaArray<CTaCollisionSegmentPoint*> m_aPoints;
    float m_fRadius;
    bool m_bActive;
    bool m_bProhibited;
};

class CTaCollisionSegmentManager : public TTaObjectKindManager<CTaCollisionSegmentManager, CTaCollisionSegment>
{
    friend class CTaSingleton<CTaCollisionSegmentManager>;
    friend class TTaObjectKindManager<CTaCollisionSegmentManager, CTaCollisionSegment>;

public:
    static const STaObjectKind KIND;

    // Fills the point manager's and the movable loader's tables for segment
    // points (kept until the manager is released).
    void OnPostInitialize() override;
    void OnPostRelease() override;
    CTaManaged* CreateObject(const CTaIdentifier& pool, CTaScriptTreeNode* node) override
    {
        return CreateCollisionSegment(pool, node);
    }

    // A segment added to the pool, its ends registered with the point manager.
    CTaCollisionSegment* CreateCollisionSegment(const CTaIdentifier& pool, const CTaIdentifier& name,
                                                const CTaVector2& p1, const CTaVector2& p2, float radius);
    // source's Copy(name) added to its pool, its ends registered.
    CTaCollisionSegment* CreateCollisionSegment(const CTaCollisionSegment& source, const CTaIdentifier& name);
    // Null unless the node is a "collision_segment"; else a segment named by
    // "name", added to the pool, its ends registered, read from the node;
    // then free segment points of the pool that name it take their places.
    CTaCollisionSegment* CreateCollisionSegment(const CTaIdentifier& pool, CTaScriptTreeNode* node);
    // The same as the five-argument form under the first free
    // "collision_segment_autoNNN" of the pool.
    CTaCollisionSegment* CreateCollisionSegmentAutoName(const CTaIdentifier& pool, const CTaVector2& p1,
                                                        const CTaVector2& p2, float radius);

    // Every "collision_segment" child read into the pool; the parent is not
    // used. True.
    bool SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node, CTaMovable* parent);
    // One "collision_segment" child per segment of the pool that has no
    // parent and a name, in pool order. False for a pool that does not exist.
    bool SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node) override;

    // With debug information on: one line per named segment of every pool,
    // from world P1 to world P2, coloured by selection, activity and
    // prohibition (see the source). The matrix is not used.
    void DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaCollisionSegment*>& selected);

private:
    CTaCollisionSegmentManager() = default;
};
