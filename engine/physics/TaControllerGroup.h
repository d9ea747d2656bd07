// CTaControllerGroup: a crowd of character controllers moved to a target as
// one body. One path search runs from the group's centre of mass to the
// target; a leader point runs ahead along the path at 0.8 × the speed limit;
// each member steers towards the leader (or towards the last place where it
// saw it) through the path-finder manager's avoidance. Members that fall
// behind or out of sight leave for sub-groups (CTaControllerSubGroup), each
// with its own path and leader, and come back when they get near the group
// again.
//
// Per frame: the manager's Update (after the collision manager and the path
// finder), then one velocity query per member (GetVelocityCharacter), whose
// result game code hands to the controller. A query queues leavers and
// returners; the next Update moves them. The path search runs at once (the
// engine has no worker threads), its path is copied by the next Update.
//
// Members are not owned. A controller destroyed by its manager leaves every
// group, sub-group, leaver and returner list (ForgetCharacterController,
// called from its destructor), so no update or query reads freed memory.
//
// Distances are world units, speeds units per second, dt seconds.
// Without current collision data the visibility tests see no wall.
// Main thread only: searches and avoidance share the path-finder manager's
// buffers.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "math/TaVector2.h"
#include "physics/TaPathfinder.h"

class CTaCollisionCharacterController;
class CTaControllerSubGroup;

class CTaControllerGroup
{
public:
    // No member, no sub-group, speed limit 1.
    CTaControllerGroup();
    // Speed limit 0 and subGroupCount empty sub-groups made at once.
    explicit CTaControllerGroup(int subGroupCount);
    CTaControllerGroup(const CTaControllerGroup&) = delete;
    CTaControllerGroup& operator=(const CTaControllerGroup&) = delete;
    // Deletes the sub-groups.
    virtual ~CTaControllerGroup();

    // Appends the controller, then recomputes centre and radius. Returns the
    // member count.
    int AddCharacter(CTaCollisionCharacterController* controller);
    // The first equal member out (order of the rest kept); the radius (not
    // the centre) recomputed when members remain.
    void RemoveCharacter(CTaCollisionCharacterController* controller);

    // Every sub-group is asked first. Then, with members and no search
    // pending: members remember their own positions as last seen, and a
    // search runs from the centre with the first member's radius on its
    // navigation mesh. Ignored without members or while a path is pending.
    void ComputePath(CTaVector2 target);
    // Sub-groups (an emptied group takes the first non-empty one's members
    // and searches again), centre, path copy and leader placement, leavers
    // regrouped, leader step.
    void Update(float dt);

    // The member's velocity towards the leader (or its last sight of it),
    // through the avoidance; queues it to leave when it is too far or out of
    // sight 500 or more from the reference point. Always true.
    bool GetVelocity(CTaCollisionCharacterController* controller, CTaCollisionCharacterController* ignored,
                     CTaVector2& out);
    bool GetVelocity(CTaCollisionCharacterController* controller, CTaVector2& out)
    {
        return GetVelocity(controller, nullptr, out);
    }
    // False, out untouched, while the path search is not done or when
    // neither the group nor a sub-group holds the controller. Otherwise the
    // holder's speed limit becomes speedLimit and the holder answers.
    bool GetVelocityCharacter(CTaCollisionCharacterController* controller, CTaCollisionCharacterController* ignored,
                              CTaVector2& out, float speedLimit);
    bool GetVelocityCharacter(CTaCollisionCharacterController* controller, CTaVector2& out, float speedLimit)
    {
        return GetVelocityCharacter(controller, nullptr, out, speedLimit);
    }

    // The leader moves by 0.8 × speed limit × dt towards the farthest path
    // point in sight, once the path is there.
    void UpdateLeader(float dt);
    // From the path index on, the farthest path point that a circle of the
    // first member's radius reaches from `from` with nothing in between (the
    // path index advances to it). False for an empty path or no member.
    bool GetLeaderPosition(const CTaVector2& from, CTaVector2& out);
    // Steering towards point: wanted = (0.6 move direction + 0.4 unit(point -
    // position)) × min(speed limit, distance), then the avoidance, with the
    // members as companions.
    void ComputeRVOToTarget(CTaCollisionCharacterController* controller, CTaCollisionCharacterController* ignored,
                            const CTaVector2& point, CTaVector2& out);

    // Out of the members, the leavers and every sub-group (all copies).
    void ForgetCharacter(CTaCollisionCharacterController* controller);

    float GetRadius() const { return m_fRadius; }
    float GetVMax() const { return m_fVMax; }
    void SetVMax(float speedLimit) { m_fVMax = speedLimit; }
    const CTaVector2& GetCenter() const { return m_center; }
    const CTaVector2& GetTarget() const { return m_target; }
    bool HasPath() const { return m_aPath.GetCount() > 0; }
    const CTaArray<CTaVector2>& GetPath() const { return m_aPath; }
    int GetPathIndex() const { return m_iPathIndex; }
    const CTaVector2& GetLeader() const { return m_leaderPosition; }
    bool IsPathPending() const { return m_bPathPending; }
    int GetUpdateCount() const { return m_iUpdateCount; }
    CTaCollisionCharacterController* GetCharacter(int index) const { return m_aCharacters[index]; }
    int GetCharacCount() const { return m_aCharacters.GetCount(); }
    int GetSubGroupCount() const { return m_aSubGroups.GetCount(); }
    CTaControllerSubGroup* GetSubGroup(int index) const { return m_aSubGroups[index]; }
    const TTaString<char>& GetName() const { return m_name; }
    void SetName(const TTaString<char>& name) { m_name = name; }

protected:
    // Mean position of the enabled members; unchanged when none is enabled.
    void ComputeCenter();
    // 1.35 × sqrt(n × (2r)² / pi): the disc holding n squares of side 2r
    // (r the first member's radius, n the enabled members), widened by 35 %.
    // Unchanged without an enabled member.
    void ComputeRadius();
    // A pending path that the search finished is copied; the leader is put
    // 1.5 × radius from the centre towards the farthest point in sight.
    void CopyPathAndPlaceLeader();
    // The first sub-group that is empty (it then searches) or whose centre
    // is nearer than twice its radius takes the leaver; else a new one.
    void UpdateSubGroup(CTaCollisionCharacterController* controller);
    // A member that stays: towards the leader while it sees it (remembered
    // as its last sighting), else towards its last sighting, and into
    // `outOfSight` once it is that far from the reference point.
    void SteerMember(CTaCollisionCharacterController* controller, CTaCollisionCharacterController* ignored,
                     CTaArray<CTaCollisionCharacterController*>& outOfSight, CTaVector2& out);
    // A circle of that radius travels from-to without touching an active
    // segment of the current collision data (no data: nothing blocks).
    static bool IsInSight(const CTaVector2& from, float radius, const CTaVector2& to);

    CTaArray<CTaControllerSubGroup*> m_aSubGroups; // owned
    CTaVector2 m_leaderPosition{0.0f, 0.0f};
    int32_t m_iPathIndex = 0; // the farthest path point found in sight so far
    CTaPathfinderInstance m_pathfinder;
    CTaArray<CTaCollisionCharacterController*> m_aCharacters; // not owned
    CTaVector2 m_target{0.0f, 0.0f};
    CTaVector2 m_center{0.0f, 0.0f};
    float m_fRadius = 0.0f;
    CTaArray<CTaVector2> m_aPath;
    float m_fVMax = 1.0f;
    bool m_bPathPending = false;
    int32_t m_iUpdateCount = 0;
    // Members out of sight this far or farther from it leave. Nothing moves
    // it from the origin.
    CTaVector2 m_referencePoint{0.0f, 0.0f};
    CTaArray<CTaCollisionCharacterController*> m_aLeavers; // regrouped by the next Update
    TTaString<char> m_name;
};

// A part of a group that fell behind: its own path (always searched on mesh 0
// of navigation-mesh pool 0) and leader, speed limit 1.2 until a query sets
// it. Its members go back to the parent when near it.
class CTaControllerSubGroup : public CTaControllerGroup
{
public:
    explicit CTaControllerSubGroup(CTaControllerGroup* parent);

    // As the group's, but on mesh 0 of pool 0 and without resetting the
    // members' last sight.
    void ComputePath(CTaVector2 target);
    // Nothing without members. Path copy and leader placement, returners
    // handed to the parent, centre, leader step.
    void Update(float dt);
    // A member within 1.4 × the parent's radius of the parent's centre, or
    // farther than twice the sub-group's radius from its centre, is queued to
    // return; otherwise as the group (queued to return when out of sight 500
    // or more from the reference point). Always true.
    bool GetVelocity(CTaCollisionCharacterController* controller, CTaCollisionCharacterController* ignored,
                     CTaVector2& out);
    bool GetVelocity(CTaCollisionCharacterController* controller, CTaVector2& out)
    {
        return GetVelocity(controller, nullptr, out);
    }

    // Also out of the returners.
    void ForgetCharacter(CTaCollisionCharacterController* controller);

    CTaControllerGroup* GetParent() const { return m_pParent; }
    int GetReturnerCount() const { return m_aReturners.GetCount(); }

private:
    CTaControllerGroup* m_pParent; // not owned
    CTaArray<CTaCollisionCharacterController*> m_aReturners; // handed to the parent by the next Update
};

// Owns every group. Updated by the application after the collision manager
// and the path-finder manager.
class CTaControllerGroupManager : public CTaSingleton<CTaControllerGroupManager>
{
    friend class CTaSingleton<CTaControllerGroupManager>;

public:
    // Deletes the groups.
    virtual ~CTaControllerGroupManager();

    void Initialize() {}
    // Deletes every group.
    void Release();
    // Every group's Update, in list order.
    void Update(float dt);

    // A new empty group of that name, appended. The number is not used.
    CTaControllerGroup* CreateGroup(const TTaString<char>& name, int unused);
    // Named "group_auto001", "group_auto002", ...: the first that FindGroup
    // does not find.
    CTaControllerGroup* CreateGroupAutoName(int unused);
    // The first group of that name, letters A to Z folded to lower case;
    // null when none.
    CTaControllerGroup* FindGroup(const TTaString<char>& name) const;
    // Out of the list (order of the rest kept), then deleted, listed or not.
    void RemoveGroup(CTaControllerGroup* group);

    // The group the controller was added to; null (nothing added) when there
    // is no such group.
    CTaControllerGroup* AddCharacter(int index, CTaCollisionCharacterController* controller);
    CTaControllerGroup* AddCharacter(const TTaString<char>& name, CTaCollisionCharacterController* controller);
    // The group's ComputePath; nothing for an index outside the list or a
    // null group.
    void ComputePathGroup(int index, const CTaVector2& target);
    void ComputePathGroup(CTaControllerGroup* group, const CTaVector2& target);
    // The group's GetVelocityCharacter; false for an index outside the list.
    bool GetVelocityCharacter(int index, CTaCollisionCharacterController* controller, CTaVector2& out,
                              float speedLimit);
    bool GetVelocityCharacter(int index, CTaCollisionCharacterController* controller,
                              CTaCollisionCharacterController* ignored, CTaVector2& out, float speedLimit);

    CTaControllerGroup* GetGroup(int index) const { return m_aGroups[index]; }
    int GetGroupCount() const { return m_aGroups.GetCount(); }
    TTaString<char> GetNamePrefix() const { return TTaString<char>("group_auto"); }

    // Called by a controller's destructor: out of every group's lists.
    static void ForgetCharacterController(CTaCollisionCharacterController* controller);

private:
    CTaControllerGroupManager() = default;

    CTaArray<CTaControllerGroup*> m_aGroups; // owned
};
