// CTaPoint: a small movable that belongs to another object, its point
// parent: a vertex of a collision shape or segment, a point of a path, a
// control point of a curve. It records the parent, its position in the
// parent's list and the parent's identifier; the identifier outlives the
// pointer (it is what is saved, and what lets an undone removal find its
// owner again). Points are pooled by the point manager
// (objects/TaPointManager.h); the parent is not owned.
//
// Point owners answer the object-level point operations (GetPointArray,
// SetPoint, RemovePoint); a point reaches its owner only through them.
// Main thread only.
#pragma once

#include "core/TaId.h"
#include "scene/TaMovable.h"

class CTaPoint : public CTaMovable
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaPoint;

    // Axis flags 7, at the origin.
    CTaPoint(const CTaIdentifier& pool, const CTaIdentifier& name);
    // Axis flags 3: a point made this way lives in the plane.
    CTaPoint(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position);
    CTaPoint(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxisFlags flags, const CTaVector3& position);
    // The movable part and the index; no parent, the empty parent identifier.
    CTaPoint(const CTaPoint& other);
    // The other point's identifier and parent; the index is kept.
    CTaPoint& operator=(const CTaPoint& other);
    ~CTaPoint() override;

    // --- overridden slots -------------------------------------------------------
    // The movable's release, then no parent.
    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->point; }
    const CTaIdentifier& GetManagerIdentifier() const override { return TAID::GetSingleton()->point_manager; }
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // A plain point copy-constructed from this one, renamed unless the name
    // is empty, with this point's data sets; registered nowhere.
    CTaObject* Copy(const CTaIdentifier& name) const override;
    // The same under the first free "<name>_NNN", added by the point manager.
    CTaObject* Duplicate() const override;
    // The movable's part, then "index" and "parent_point" when present. True
    // unless the movable's part fails.
    bool SerializeFrom(CTaScriptTreeNode* node) override;
    // The movable's part, "index" and "parent_point". True.
    bool SerializeTo(CTaScriptTreeNode* node) override;
    // Through the point manager when it holds this point (the pool's index
    // follows), else only the identifier.
    void RenameObject(const CTaIdentifier& name) override;
    bool IsPoint() const override { return true; }
    // Only the point parent takes the point as child (true); any other
    // movable, and null, is refused (false).
    bool Link(CTaMovable* movable, bool keepWorld) override;
    // movable drops the point as a child, world kept (the flag is not
    // consulted). Always false.
    bool UnLink(CTaMovable* movable, bool clearParent) override;

    // --- own slots --------------------------------------------------------------
    // With a parent: the parent's RemovePoint(this, flag).
    virtual void RemovePointFromParent(bool flag);
    // With a parent: the parent's SetPoint(this, index).
    virtual void AddPointIntoParent();
    // Stores the parent; a non-null parent's identifier becomes the parent
    // point identifier (null keeps it).
    virtual void SetPointParent(CTaMovable* parent);

    CTaMovable* GetPointParent() const { return m_pPointParent; }
    int GetIndex() const { return m_iIndex; }
    void SetIndex(int index) { m_iIndex = index; }
    const CTaIdentifier& GetParentPointIdentifier() const { return m_parentPointIdentifier; }
    void SetParentPointIdentifier(const CTaIdentifier& identifier);

    // True when some point of that type, named parent identifier, has no
    // parent (any pool; points of the empty parent identifier are not
    // followed: true). Lets an owner skip looking for the free points that
    // wait for it, in a pool of many points.
    static bool MayHaveFreePoint(const CTaIdentifier& type, const CTaIdentifier& parent);

protected:
    // With a parent: detached (SetPointParent(null)), then the parent drops
    // this point from its list and its children (RemovePoint(this, true)).
    void LeaveOwner();
    // The last steps the point kinds' Copy and Duplicate share: the copy takes
    // the name (none: a free "<this name>_NNN"; the empty name: kept) and this
    // point's data sets, and, when `registered`, a place in this point's pool
    // with the point manager unless that manager holds it already.
    CTaPoint* FinishPointCopy(CTaPoint* copy, const CTaIdentifier* name, bool registered) const;

private:
    // Every point by its parent identifier (the empty one left out).
    void Track(bool tracked);

    CTaMovable* m_pPointParent;
    int32_t m_iIndex;
    CTaIdentifier m_parentPointIdentifier;
};
