/*
 * Moves characters in groups behind an invisible leader point that runs along a computed path. A
 * path request stays pending until an update collects the result and places the leader, which then
 * advances towards the farthest path point it can see. Between updates, velocity queries steer
 * members to the leader through the RVO step and only note who strays. The next update moves those
 * strays into sub-groups, which have their own path and leader and hand members back to the parent
 * when they come close to it. The manager owns the groups, groups own their sub-groups, and
 * controllers are held as plain pointers, so a controller has to be forgotten before it is
 * destroyed.
 */
#include "physics/TaControllerGroup.h"

#include "core/TaStringPrimitives.h"
#include "objects/TaObjectKind.h"
#include "physics/TaCollisionCharacterController.h"
#include "physics/TaCollisionData.h"
#include "physics/TaCollisionManager.h"
#include "physics/TaRVO.h"

#include <cmath>

namespace
{
// Speed limit of a sub-group until a velocity query sets it.
constexpr float kSubGroupSpeedLimit = 1.2f;
// The leader runs ahead at this fraction of the speed limit, so that members
// at full speed catch up with it.
constexpr float kLeaderSpeedFactor = 0.8f;
// A fresh leader starts this many radii of mass ahead of the centre.
constexpr float kLeaderLead = 1.5f;
// The radius of mass: the disc holding n squares of side 2r (1 / pi below),
// widened by 35 %.
constexpr float kRadiusWidening = 1.35f;
constexpr float kInversePi = 0.31830987f;
// Members out of sight this far or farther from the reference point leave.
constexpr float kOutOfSightDistance = 500.0f;
// Sub-group members within 1.4 × the parent's radius of its centre return
// (compared squared: 1.4² = 1.96).
constexpr float kReturnRadius2 = 1.96f;
// Share of the move direction and of the direction to the target in the
// wanted velocity.
constexpr float kMoveDirectionShare = 0.6f;
constexpr float kTargetShare = 0.4f;
} // namespace

// ---------------------------------------------------------------------------
// CTaControllerGroup

CTaControllerGroup::CTaControllerGroup() = default;

// The speed limit starts at 0, so the leader stands still until a velocity query for a direct
// member sets it.
CTaControllerGroup::CTaControllerGroup(int subGroupCount) : m_fVMax(0.0f)
{
    // These sub-groups start empty; UpdateSubGroup fills an empty one before it creates another.
    for (int i = 0; i < subGroupCount; ++i)
        m_aSubGroups.Add(new CTaControllerSubGroup(this));
}

// Deletes the sub-groups, which this group owns. The characters are not deleted.
CTaControllerGroup::~CTaControllerGroup()
{
    for (int32_t i = 0; i < m_aSubGroups.GetCount(); ++i)
        delete m_aSubGroups[i];
    m_aSubGroups.Deallocate();
    m_pathfinder.Release();
}

// Centre and radius are refreshed at once because a path request, which may follow directly,
// starts at the centre. Returns the new member count.
int CTaControllerGroup::AddCharacter(CTaCollisionCharacterController* controller)
{
    m_aCharacters.Add(controller);
    ComputeCenter();
    ComputeRadius();
    return m_aCharacters.GetCount();
}

// Refreshes the radius but not the centre, which stays as it was until the next ComputeCenter.
// When the last member goes, the radius keeps its last value.
void CTaControllerGroup::RemoveCharacter(CTaCollisionCharacterController* controller)
{
    m_aCharacters.Remove(controller);
    if (m_aCharacters.GetCount() > 0)
        ComputeRadius();
}

// The mean position of the enabled members. With none enabled the old centre stays, which also
// avoids a division by zero.
void CTaControllerGroup::ComputeCenter()
{
    CTaVector2 sum(0.0f, 0.0f);
    int enabled = 0;
    for (CTaCollisionCharacterController* member : m_aCharacters)
    {
        if (!member->IsEnabled())
            continue;
        sum += member->GetPosition();
        ++enabled;
    }
    if (enabled > 0)
        m_center = sum / static_cast<float>(enabled);
}

void CTaControllerGroup::ComputeRadius()
{
    if (m_aCharacters.GetCount() == 0)
        return;
    // The first member's radius stands for everyone's, whether or not that member is enabled.
    const float r = m_aCharacters[0]->GetRadius();
    int enabled = 0;
    for (CTaCollisionCharacterController* member : m_aCharacters)
        enabled += member->IsEnabled() ? 1 : 0;
    if (enabled == 0)
        return;
    const float side = 2.0f * r;
    // Four enabled members of radius 0.5 have side 1, so the root of 4 / pi is about 1.13 and the
    // widened radius about 1.52.
    m_fRadius = kRadiusWidening * std::sqrt(static_cast<float>(enabled) * side * side * kInversePi);
}

// The sub-groups get the target first, even when this group is empty or still waiting. The group
// itself ignores a new target while a request is pending, so its path and m_target keep belonging
// together.
void CTaControllerGroup::ComputePath(CTaVector2 target)
{
    for (int32_t i = 0; i < m_aSubGroups.GetCount(); ++i)
        m_aSubGroups[i]->ComputePath(target);
    if (m_aCharacters.GetCount() == 0 || m_bPathPending)
        return;
    // Until a member sees the leader it steers to its last sight position. Setting that to where
    // it stands now stops it from chasing a point of the old path.
    for (CTaCollisionCharacterController* member : m_aCharacters)
        member->SetLastPositionSight(member->GetPosition());
    // An empty path halts the leader until the new one is collected.
    m_aPath.SetCount(0);
    const CTaCollisionCharacterController* first = m_aCharacters[0];
    m_pathfinder.ComputePath(m_center, target, first->GetRadius(), first->GetNavigationMeshPoolIndex(),
                             first->GetNavigationMeshIndex());
    m_bPathPending = true;
    m_target = target;
}

// Runs on each update but acts once per request: clearing the pending flag keeps the leader from
// being put back near the centre later.
void CTaControllerGroup::CopyPathAndPlaceLeader()
{
    if (!m_bPathPending || !m_pathfinder.CheckPath(m_aPath))
        return;
    m_bPathPending = false;
    m_iPathIndex = 0;
    // Without a member there is nothing to see from: the leader stays.
    CTaVector2 point;
    // The leader is placed towards the farthest path point seen from the centre, so with a radius
    // of mass of 2 it starts 3 units ahead.
    if (GetLeaderPosition(m_center, point))
        m_leaderPosition = m_center + (point - m_center).getNormalized() * (kLeaderLead * m_fRadius);
}

// The order matters. Sub-groups go first so that returning members count in the new centre, and
// the centre must be current before a leader is placed from it. Leavers move after that, and the
// leader advances last.
void CTaControllerGroup::Update(float dt)
{
    bool taken = false;
    for (int32_t i = 0; i < m_aSubGroups.GetCount(); ++i)
    {
        CTaControllerSubGroup* sub = m_aSubGroups[i];
        sub->Update(dt);
        if (taken || m_aCharacters.GetCount() > 0 || sub->GetCharacCount() == 0)
            continue;
        // The whole group left: it goes on as the first sub-group that still
        // has members, from where they stand.
        while (sub->GetCharacCount() > 0)
        {
            // Index 0 each time, since every removal shortens the list. AddCharacter refreshes the
            // centre as members arrive, so the path requested below starts from where they stand.
            CTaCollisionCharacterController* member = sub->GetCharacter(0);
            AddCharacter(member);
            sub->RemoveCharacter(member);
        }
        ComputePath(m_target);
        taken = true;
    }
    ComputeCenter();
    CopyPathAndPlaceLeader();
    for (int32_t i = 0; i < m_aLeavers.GetCount(); ++i)
    {
        CTaCollisionCharacterController* leaver = m_aLeavers[i];
        // The sub-group takes the leaver before this group drops it.
        UpdateSubGroup(leaver);
        RemoveCharacter(leaver);
    }
    ++m_iUpdateCount;
    m_aLeavers.SetCount(0);
    UpdateLeader(dt);
}

void CTaControllerGroup::UpdateLeader(float dt)
{
    if (!m_pathfinder.TestPath() || m_aPath.GetCount() == 0)
        return;
    CTaVector2 point;
    // The step is 80 % of the speed limit times dt: with a limit of 5 and dt 0.1 the leader moves
    // 0.4 units.
    if (GetLeaderPosition(m_leaderPosition, point))
        m_leaderPosition += (point - m_leaderPosition).getNormalized() * (m_fVMax * dt * kLeaderSpeedFactor);
}

// Without a collision manager or current collision data nothing can block the view, so every point
// counts as visible.
bool CTaControllerGroup::IsInSight(const CTaVector2& from, float radius, const CTaVector2& to)
{
    CTaCollisionData* data =
        CTaCollisionManager::IsInstanced() ? CTaCollisionManager::GetInstance()->m_pCurrentCollisionData : nullptr;
    return data == nullptr || data->IsVisible(from, radius, to);
}

bool CTaControllerGroup::GetLeaderPosition(const CTaVector2& from, CTaVector2& out)
{
    const int32_t count = m_aPath.GetCount();
    if (count == 0 || m_aCharacters.GetCount() == 0)
        return false;
    const float r = m_aCharacters[0]->GetRadius();
    // The index only moves forward along a path and is kept between calls. It stops before the
    // first hidden point: from index 0, with points 1 and 2 visible and 3 hidden, it ends at 2
    // even if point 4 could be seen.
    while (m_iPathIndex + 1 < count && IsInSight(from, r, m_aPath[m_iPathIndex + 1]))
        ++m_iPathIndex;
    out = m_aPath[m_iPathIndex];
    return true;
}

void CTaControllerGroup::ComputeRVOToTarget(CTaCollisionCharacterController* controller,
                                            CTaCollisionCharacterController* ignored, const CTaVector2& point,
                                            CTaVector2& out)
{
    const CTaVector2 d = point - controller->GetPosition();
    const float length = d.GetLength();
    // The distance caps the speed, so a member slows down on arrival: with a limit of 5 and 2
    // units to go, the speed is 2. A negative limit gives 0.
    float speed = m_fVMax < length ? m_fVMax : length;
    if (speed < 0.0f)
        speed = 0.0f;
    // Blending in the current move direction smooths turns. Moving along (1, 0) with the target
    // along (0, 1) and speed 5, the wanted velocity is (3, 2).
    const CTaVector2 wanted =
        (controller->GetMoveDirection() * kMoveDirectionShare + d.getNormalized() * kTargetShare) * speed;
    // The list passed is this object's own, so a sub-group hands over only its own members.
    CTaPathfinderManager::GetInstance()->GetRVO().ComputeRVO(controller, ignored, m_fVMax, wanted, out,
                                                            m_aCharacters);
}

// A member that sees the leader follows it and remembers the spot; one that doesn't heads for the
// last remembered spot. The caller chooses the list for members that are lost: leavers for a
// group, returners for a sub-group.
void CTaControllerGroup::SteerMember(CTaCollisionCharacterController* controller,
                                     CTaCollisionCharacterController* ignored,
                                     CTaArray<CTaCollisionCharacterController*>& outOfSight, CTaVector2& out)
{
    const CTaVector2& position = controller->GetPosition();
    if (IsInSight(position, controller->GetRadius(), m_leaderPosition))
    {
        controller->SetLastPositionSight(m_leaderPosition);
        ComputeRVOToTarget(controller, ignored, m_leaderPosition, out);
        return;
    }
    ComputeRVOToTarget(controller, ignored, controller->GetLastPositionSight(), out);
    if (position.Distance(m_referencePoint) >= kOutOfSightDistance)
        outOfSight.Add(controller);
}

// Leaving is only noted here and carried out by the next Update, so the member lists do not change
// while velocities are being queried. The limit is twice the radius of mass, compared squared to
// save a root.
bool CTaControllerGroup::GetVelocity(CTaCollisionCharacterController* controller,
                                     CTaCollisionCharacterController* ignored, CTaVector2& out)
{
    const CTaVector2& position = controller->GetPosition();
    const float limit = 2.0f * m_fRadius;
    if (position.SquaredDistance(m_center) > limit * limit)
    {
        // Fallen behind: it leaves, heading for the leader meanwhile.
        m_aLeavers.Add(controller);
        controller->SetLastPositionSight(m_leaderPosition);
        ComputeRVOToTarget(controller, ignored, m_leaderPosition, out);
    }
    else
    {
        SteerMember(controller, ignored, m_aLeavers, out);
    }
    return true;
}

bool CTaControllerGroup::GetVelocityCharacter(CTaCollisionCharacterController* controller,
                                              CTaCollisionCharacterController* ignored, CTaVector2& out,
                                              float speedLimit)
{
    // This tests the main group's pathfinder, so members of sub-groups get false here too.
    if (!m_pathfinder.TestPath())
        return false;
    if (m_aCharacters.Find(controller) >= 0)
    {
        // The limit is kept for the group and also sets the leader's pace; the last query before
        // an update decides it.
        m_fVMax = speedLimit;
        return GetVelocity(controller, ignored, out);
    }
    for (int32_t i = 0; i < m_aSubGroups.GetCount(); ++i)
    {
        CTaControllerSubGroup* sub = m_aSubGroups[i];
        for (int32_t j = 0; j < sub->GetCharacCount(); ++j)
        {
            if (sub->GetCharacter(j) != controller)
                continue;
            sub->SetVMax(speedLimit);
            return sub->GetVelocity(controller, ignored, out);
        }
    }
    // The controller is in neither the group nor a sub-group; out is left unchanged.
    return false;
}

// Takes the first sub-group in list order that is empty or near enough, so an empty one wins over
// a nearer one later in the list. A new one is created when none fits.
void CTaControllerGroup::UpdateSubGroup(CTaCollisionCharacterController* controller)
{
    const CTaVector2& position = controller->GetPosition();
    for (int32_t i = 0; i < m_aSubGroups.GetCount(); ++i)
    {
        CTaControllerSubGroup* sub = m_aSubGroups[i];
        if (sub->GetCharacCount() == 0)
        {
            // The member must be added first: ComputePath does nothing for an empty sub-group and
            // needs the member's centre and radius.
            sub->AddCharacter(controller);
            sub->ComputePath(m_target);
            return;
        }
        // A member joining an occupied sub-group follows the path already there, so no new request
        // is made.
        if (sub->GetCenter().Distance(position) < 2.0f * sub->GetRadius())
        {
            sub->AddCharacter(controller);
            return;
        }
    }
    auto* sub = new CTaControllerSubGroup(this);
    sub->AddCharacter(controller);
    sub->ComputePath(m_target);
    m_aSubGroups.Add(sub);
}

// Removes every reference to the controller. The loops repeat until no entry is left, because a
// list may hold it more than once, and the leavers count too since the next Update would use their
// pointers.
void CTaControllerGroup::ForgetCharacter(CTaCollisionCharacterController* controller)
{
    while (m_aCharacters.Find(controller) >= 0)
        RemoveCharacter(controller);
    while (m_aLeavers.Remove(controller))
    {
    }
    for (int32_t i = 0; i < m_aSubGroups.GetCount(); ++i)
        m_aSubGroups[i]->ForgetCharacter(controller);
}

// ---------------------------------------------------------------------------
// CTaControllerSubGroup

CTaControllerSubGroup::CTaControllerSubGroup(CTaControllerGroup* parent) : m_pParent(parent)
{
    // Set in the body because the field belongs to the base class and cannot appear in this
    // initializer list.
    m_fVMax = kSubGroupSpeedLimit;
}

// Unlike the group's version, this leaves the members' last sight positions alone, so a newcomer
// keeps heading for where it last saw a leader.
void CTaControllerSubGroup::ComputePath(CTaVector2 target)
{
    if (m_aCharacters.GetCount() == 0 || m_bPathPending)
        return;
    m_aPath.SetCount(0);
    m_pathfinder.ComputePath(m_center, target, m_aCharacters[0]->GetRadius(), 0, 0);
    m_bPathPending = true;
    m_target = target;
}

void CTaControllerSubGroup::Update(float dt)
{
    if (m_aCharacters.GetCount() == 0)
        return;
    CopyPathAndPlaceLeader();
    // Returners join the parent before the centre is taken, so the centre covers only those who
    // stay.
    for (int32_t i = 0; i < m_aReturners.GetCount(); ++i)
    {
        CTaCollisionCharacterController* returner = m_aReturners[i];
        m_pParent->AddCharacter(returner);
        RemoveCharacter(returner);
    }
    m_aReturners.SetCount(0);
    ComputeCenter();
    UpdateLeader(dt);
}

bool CTaControllerSubGroup::GetVelocity(CTaCollisionCharacterController* controller,
                                        CTaCollisionCharacterController* ignored, CTaVector2& out)
{
    const CTaVector2& position = controller->GetPosition();
    const float parentRadius = m_pParent->GetRadius();
    const float ownLimit = 2.0f * m_fRadius;
    // Two cases send a member back: being close to the parent (with a parent radius of 2, within
    // 2.8 units) or straying beyond twice this sub-group's radius. A stray still far from the
    // parent leaves it again on a later query and is then sorted into another sub-group. Members
    // leave the parent beyond 2 radii but return within 1.4, and that gap stops them switching at
    // the border.
    if (position.SquaredDistance(m_pParent->GetCenter()) <= kReturnRadius2 * parentRadius * parentRadius ||
        position.SquaredDistance(m_center) > ownLimit * ownLimit)
    {
        m_aReturners.Add(controller);
        controller->SetLastPositionSight(m_leaderPosition);
        ComputeRVOToTarget(controller, ignored, m_leaderPosition, out);
    }
    else
    {
        SteerMember(controller, ignored, m_aReturners, out);
    }
    return true;
}

// The base clears the members and leavers; the returners exist only here and hold the same kind of
// pointer.
void CTaControllerSubGroup::ForgetCharacter(CTaCollisionCharacterController* controller)
{
    CTaControllerGroup::ForgetCharacter(controller);
    while (m_aReturners.Remove(controller))
    {
    }
}

// ---------------------------------------------------------------------------
// CTaControllerGroupManager

CTaControllerGroupManager::~CTaControllerGroupManager() { Release(); }

// Deletes the groups together with their sub-groups, so group pointers handed out earlier are
// invalid afterwards.
void CTaControllerGroupManager::Release()
{
    for (int32_t i = 0; i < m_aGroups.GetCount(); ++i)
        delete m_aGroups[i];
    m_aGroups.Deallocate();
}

void CTaControllerGroupManager::Update(float dt)
{
    for (int32_t i = 0; i < m_aGroups.GetCount(); ++i)
        m_aGroups[i]->Update(dt);
}

// The manager keeps ownership of the returned group. Names are not checked for duplicates here; a
// lookup finds the first match.
CTaControllerGroup* CTaControllerGroupManager::CreateGroup(const TTaString<char>& name, int /*unused*/)
{
    auto* group = new CTaControllerGroup();
    group->SetName(name);
    m_aGroups.Add(group);
    return group;
}

CTaControllerGroup* CTaControllerGroupManager::CreateGroupAutoName(int unused)
{
    const TTaString<char> prefix = GetNamePrefix();
    // Takes the lowest free number: with 001 and 003 in use the result ends in 002. Three digits
    // is a minimum width, so 1000 follows 999.
    for (int counter = 1;; ++counter)
    {
        const TTaString<char> name = TaFormatAutoName("%s%03d", prefix.GetText(), counter);
        if (FindGroup(name) == nullptr)
            return CreateGroup(name, unused);
    }
}

// Upper and lower case count as equal, so names differing only in case refer to the same group.
CTaControllerGroup* CTaControllerGroupManager::FindGroup(const TTaString<char>& name) const
{
    for (int32_t i = 0; i < m_aGroups.GetCount(); ++i)
    {
        if (taStrcmpNoCase(m_aGroups[i]->GetName().GetText(), name.GetText()) == 0)
            return m_aGroups[i];
    }
    return nullptr;
}

// The group leaves the list before it is deleted, so Update cannot reach it. Indices are list
// positions, so those of other groups may change.
void CTaControllerGroupManager::RemoveGroup(CTaControllerGroup* group)
{
    m_aGroups.Remove(group);
    delete group;
}

// Returns the group joined, or null when the index is out of range and nothing was added.
CTaControllerGroup* CTaControllerGroupManager::AddCharacter(int index, CTaCollisionCharacterController* controller)
{
    if (index < 0 || index >= m_aGroups.GetCount())
        return nullptr;
    m_aGroups[index]->AddCharacter(controller);
    return m_aGroups[index];
}

CTaControllerGroup* CTaControllerGroupManager::AddCharacter(const TTaString<char>& name,
                                                            CTaCollisionCharacterController* controller)
{
    CTaControllerGroup* group = FindGroup(name);
    if (group != nullptr)
        group->AddCharacter(controller);
    return group;
}

void CTaControllerGroupManager::ComputePathGroup(int index, const CTaVector2& target)
{
    if (index >= 0 && index < m_aGroups.GetCount())
        m_aGroups[index]->ComputePath(target);
}

void CTaControllerGroupManager::ComputePathGroup(CTaControllerGroup* group, const CTaVector2& target)
{
    if (group != nullptr)
        group->ComputePath(target);
}

bool CTaControllerGroupManager::GetVelocityCharacter(int index, CTaCollisionCharacterController* controller,
                                                     CTaVector2& out, float speedLimit)
{
    return GetVelocityCharacter(index, controller, nullptr, out, speedLimit);
}

bool CTaControllerGroupManager::GetVelocityCharacter(int index, CTaCollisionCharacterController* controller,
                                                     CTaCollisionCharacterController* ignored, CTaVector2& out,
                                                     float speedLimit)
{
    // An unknown index gives false and leaves out unchanged, just as for a controller the group
    // does not know.
    if (index < 0 || index >= m_aGroups.GetCount())
        return false;
    return m_aGroups[index]->GetVelocityCharacter(controller, ignored, out, speedLimit);
}

void CTaControllerGroupManager::ForgetCharacterController(CTaCollisionCharacterController* controller)
{
    // With no manager there are no groups to clean, and returning here avoids asking for an
    // instance just to forget a controller.
    if (!IsInstanced())
        return;
    CTaControllerGroupManager* manager = GetInstance();
    for (int32_t i = 0; i < manager->m_aGroups.GetCount(); ++i)
        manager->m_aGroups[i]->ForgetCharacter(controller);
}
