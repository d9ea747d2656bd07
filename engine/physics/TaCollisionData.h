// CTaCollisionData: the spatial index of one pool's collision model -- a
// 32 × 32 grid of its collision segments and an 8 × 8 grid of its character
// controllers over the segments' bounding rectangle. It answers range
// queries, line of sight, swept-circle visibility and ray casts; the
// collision manager, avoidance, steering and controller groups query it.
// The grids list pointers; the data owns neither segments nor controllers.
//
// Segments and controllers leave every list of the current data's grids when
// they are destroyed (ForgetCollisionSegment / ForgetCharacterController,
// called from their destructors), so no query reads a freed object; a data
// that is destroyed while current clears the collision manager's pointer.
//
// Binary block (Save/Load): for the segment grid then the controller grid, a
// u32 byte count and the grid's binary form (CTaBroadPhase2), indexes into
// the pool's objects in pool order. Words are little-endian, or all
// byte-reversed when the file layer's word swap on write is on.
//
// CTaCollisionDataManager keeps collision data in pools
// ("collision_data_manager"); data is never read from a script tree.
// Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaManaged.h"
#include "core/TaSingleton.h"
#include "files/TaPooledObjectManager.h"
#include "math/TaVector2.h"
#include "physics/TaBroadPhase2.h"

class CTaCollisionSegment;
class CTaCollisionCharacterController;
class CTaFileHandle;

// The closest points of the segments p1-q1 and p2-q2: the squared distance
// between them, with the parameters s (on the first) and t (on the second),
// clamped to [0, 1], and the points themselves. Segments shorter than
// sqrt(0.001) count as points.
struct STaClosestPoints
{
    float squaredDistance;
    float s;
    float t;
    CTaVector2 c1;
    CTaVector2 c2;
};
STaClosestPoints TaClosestPointsSegmentSegment(const CTaVector2& p1, const CTaVector2& q1, const CTaVector2& p2,
                                               const CTaVector2& q2);

class CTaCollisionData : public CTaManaged
{
public:
    using SegmentGrid = CTaBroadPhase2<CTaCollisionSegment*, 32>;
    using ControllerGrid = CTaBroadPhase2<CTaCollisionCharacterController*, 8>;

    // Empty name, pool "global".
    CTaCollisionData();
    CTaCollisionData(const CTaIdentifier& pool, const CTaIdentifier& name);
    CTaCollisionData(const CTaCollisionData&) = delete;
    CTaCollisionData& operator=(const CTaCollisionData&) = delete;
    // Clears the collision manager's current data when it is this one.
    ~CTaCollisionData() override;

    // Frees the scratch list.
    void Release() override;
    void Deallocate() { Release(); }
    const CTaIdentifier& GetPoolIdentifier() const override { return m_poolIdentifier; }
    void SetPoolIdentifier(const CTaIdentifier& pool) { m_poolIdentifier = pool; }

    SegmentGrid& GetBroadPhaseCollisionSegment() { return m_segmentGrid; }
    const SegmentGrid& GetBroadPhaseCollisionSegment() const { return m_segmentGrid; }
    ControllerGrid& GetBroadPhaseCharacterController() { return m_controllerGrid; }
    const ControllerGrid& GetBroadPhaseCharacterController() const { return m_controllerGrid; }

    // Segment grid over the union of the pool's segment boxes (unchanged when
    // the pool has none), each segment filed at its box centre with the larger
    // box side as size; the controller grid over the same rectangle, each
    // controller of the pool filed at its position with size its radius.
    // The grids are not emptied first.
    void Build();

    // Candidates (appended, duplicates possible) of the box with corners a
    // and b; of the box centre +- radius; of the box of a and b grown by the
    // radius on every side.
    void GetCollisionSegmentArray(const CTaVector2& a, const CTaVector2& b, CTaArray<CTaCollisionSegment*>& out) const;
    void GetCollisionSegmentArray(const CTaVector2& centre, float radius, CTaArray<CTaCollisionSegment*>& out) const;
    void GetCollisionSegmentArray(const CTaVector2& a, const CTaVector2& b, float radius,
                                  CTaArray<CTaCollisionSegment*>& out) const;
    // The range query with its exact test: appended to out, in the order of
    // GetCollisionSegmentArray(centre, radius), every candidate whose
    // relative ends (GetP1, GetP2) lie within radius of the point --
    // TaClosestPointsSegmentSegment(centre, centre, P1, P2).squaredDistance
    // <= radius * radius -- active or not. A candidate whose ends' box lies
    // farther than radius from the point (by more than float rounding could
    // close) is passed over without the full test.
    void GetCollisionSegmentsWithin(const CTaVector2& centre, float radius, CTaArray<CTaCollisionSegment*>& out);
    void GetCharacterControllerArray(const CTaVector2& a, const CTaVector2& b,
                                     CTaArray<CTaCollisionCharacterController*>& out) const;
    void GetCharacterControllerArray(const CTaVector2& centre, float radius,
                                     CTaArray<CTaCollisionCharacterController*>& out) const;
    void GetCharacterControllerArray(const CTaVector2& a, const CTaVector2& b, float radius,
                                     CTaArray<CTaCollisionCharacterController*>& out) const;
    // The smallest box holding the four points.
    void GetCharacterControllerArray(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c,
                                     const CTaVector2& d, CTaArray<CTaCollisionCharacterController*>& out) const;

    // No active segment crosses from-to (segment radii play no part).
    bool IsVisible(const CTaVector2& from, const CTaVector2& to);
    // A circle of the radius travels from-to touching no active segment (a
    // wall exactly at the radius blocks). Candidates come from the box of
    // from and to grown by the radius.
    bool IsVisible(const CTaVector2& from, float radius, const CTaVector2& to);
    // The nearest crossing of from-to with an active segment (first of equal
    // ones); hit is left alone when there is none.
    bool Raycast(const CTaVector2& from, const CTaVector2& to, CTaVector2& hit);

    bool Save(CTaFileHandle* handle);
    // Expects a fresh data; true when both counts and buffers were read
    // whole (the grid forms' own results do not enter it).
    bool Load(CTaFileHandle* handle);

    // Out of every list of both grids of the collision manager's current
    // data, when there is one (the object may have moved since it was filed).
    static void ForgetCollisionSegment(CTaCollisionSegment* segment);
    static void ForgetCharacterController(CTaCollisionCharacterController* controller);

private:
    CTaIdentifier m_poolIdentifier;
    SegmentGrid m_segmentGrid;
    ControllerGrid m_controllerGrid;
    CTaArray<CTaCollisionSegment*> m_scratch{16}; // reused by IsVisible, Raycast and GetCollisionSegmentsWithin
};

class CTaCollisionDataManager : public CTaPooledObjectManager, public CTaSingleton<CTaCollisionDataManager>
{
    friend class CTaSingleton<CTaCollisionDataManager>;

public:
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    const CTaIdentifier& GetManagedTypeIdentifier() const override;
    CTaManaged* CreateObject(const CTaIdentifier&, CTaScriptTreeNode*) override { return nullptr; }

    // A new, empty collision data of that pool and name, added to the pool
    // (which owns it from then on). Build fills it.
    CTaCollisionData* CreateCollisionData(const CTaIdentifier& pool, const CTaIdentifier& name);

private:
    CTaCollisionDataManager();
};
