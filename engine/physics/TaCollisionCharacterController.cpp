/*
 * Turns input into a desired velocity for a character's circle, tests that circle against boxes,
 * and looks up the navigation mesh under it. Nothing here moves the circle along its velocity. The
 * manager half creates controllers, giving each to its pool first and then to the current
 * collision data's grid, and the destructor undoes the grid and group registrations.
 */
#include "physics/TaCollisionCharacterController.h"

#include "core/TaId.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaObjectKind.h"
#include "physics/TaCollisionData.h"
#include "physics/TaCollisionManager.h"
#include "physics/TaControllerGroup.h"
#include "physics/TaNavigationMesh.h"

#include <cmath>

namespace
{
// A zero vector is left as it is, since it has no direction and normalising would divide by its
// zero length.
void NormalizeIfLong(CTaVector2& v)
{
    if (v.GetLength() > 0.0f)
        v.Normalize();
}

// Squared distance from p to the segment a-b (projection clamped to the ends).
float SquaredDistanceToSide(const CTaVector2& p, const CTaVector2& a, const CTaVector2& b)
{
    const CTaVector2 e = b - a;
    const float length2 = e.GetSquaredLength();
    // A side of zero length has no direction to project on, so t stays 0 and the distance is
    // measured to a.
    float t = length2 > 0.0f ? e.DotProduct(p - a) / length2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return (p - (a + e * t)).GetSquaredLength();
}
} // namespace

// The velocity starts at zero even when a direction and speed are given; it takes UpdateVelocity
// to combine them.
CTaCollisionCharacterController::CTaCollisionCharacterController(const CTaIdentifier& pool, const CTaIdentifier& name,
                                                                 const CTaVector2& position, float radius,
                                                                 const CTaVector2& moveDirection, float moveSpeed)
    : CTaManaged(name), m_poolIdentifier(pool), m_initialPosition(position), m_initialVelocity(0.0f, 0.0f),
      m_fInitialRadius(radius), m_initialMoveDirection(moveDirection), m_fInitialMoveSpeed(moveSpeed),
      m_position(position), m_velocity(0.0f, 0.0f), m_fRadius(radius), m_moveDirection(moveDirection),
      m_fMoveSpeed(moveSpeed), m_lastPositionSight(0.0f, 0.0f)
{
}

CTaCollisionCharacterController::~CTaCollisionCharacterController()
{
    // The grid and the groups refer to this controller by pointer, so they must drop it before its
    // memory goes away.
    CTaCollisionData::ForgetCharacterController(this);
    CTaControllerGroupManager::ForgetCharacterController(this);
}

// The velocity is a stored product: changing the direction or speed has no effect on it until this
// runs. Direction (0.6, 0.8) at speed 5 gives (3, 4).
void CTaCollisionCharacterController::UpdateVelocity() { m_velocity = m_moveDirection * m_fMoveSpeed; }

void CTaCollisionCharacterController::UpdateFromInputs(float /*timeStep*/, float x, float y, bool keepDirection)
{
    const CTaCamera* camera =
        CTaCameraManager::IsInstanced() ? CTaCameraManager::GetInstance()->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    // Row-vector view matrix: column 0 holds the camera's x axis in the
    // world, column 2 its backward axis.
    const CTaMatrix44& m = camera->GetViewMatrix();
    // Dropping z shortens an axis that is tilted out of the plane, so each is brought back to
    // length 1; otherwise camera pitch would weigh forward input less than sideways input.
    CTaVector2 right(m(0, 0), m(1, 0));
    NormalizeIfLong(right);
    CTaVector2 forward(-m(0, 2), -m(1, 2));
    NormalizeIfLong(forward);
    CTaVector2 direction = right * x + forward * y;
    // Only the heading of the input survives: (1, 1) is no faster than (1, 0), and (0.5, 0) still
    // gives full move speed.
    NormalizeIfLong(direction);
    // Without keepDirection a zero input stores a zero direction, and the velocity becomes zero.
    // With it the old heading stays, so the velocity is still that heading times the move speed.
    if (!keepDirection || direction.GetLength() > 0.0f)
        m_moveDirection = direction;
    UpdateVelocity();
}

void CTaCollisionCharacterController::Reset()
{
    m_position = m_initialPosition;
    m_fRadius = m_fInitialRadius;
    // This is zero, but the next UpdateVelocity rebuilds a velocity from the direction and speed,
    // which are kept.
    m_velocity = m_initialVelocity;
    m_bCollideWithOthers = true;
}

void CTaCollisionCharacterController::AssignNavigationMesh()
{
    CTaNavigationMeshManager* meshes =
        CTaNavigationMeshManager::IsInstanced() ? CTaNavigationMeshManager::GetInstance() : nullptr;
    CTaNavigationMesh* mesh = meshes != nullptr ? meshes->FindNavigationMeshContaining(m_position) : nullptr;
    if (mesh == nullptr)
    {
        // The null pointer is what tells that there is no mesh: both indexes become 0 here, while
        // a new controller has -1.
        m_iNavigationMeshPoolIndex = 0;
        m_iNavigationMeshIndex = 0;
        m_pNavigationMesh = nullptr;
        return;
    }
    m_iNavigationMeshPoolIndex = meshes->FindPoolIndex(mesh->GetPoolIdentifier());
    const CTaObjectPool* pool = meshes->FindPool(mesh->GetPoolIdentifier());
    m_iNavigationMeshIndex = pool != nullptr ? pool->GetObjects().Find(mesh) : -1;
    m_pNavigationMesh = mesh;
}

// A centre inside the box settles it at once, which also covers a small circle far from every
// side. Otherwise the nearest point of some side must lie within the radius. For the box (0, 0) to
// (10, 10) and radius 3, centre (13, 4) touches at 9 <= 9, while (13, 14) misses the corner at 25.
bool CTaCollisionCharacterController::IsInAABB(const CTaVector2& min, const CTaVector2& max) const
{
    const CTaVector2& p = m_position;
    if (p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y)
        return true;
    // The corners go round the box in order, so each one and its successor form a side; the modulo
    // closes the last side back to the first corner.
    const CTaVector2 corners[4] = {min, CTaVector2(max.x, min.y), max, CTaVector2(min.x, max.y)};
    const float radius2 = m_fRadius * m_fRadius;
    for (int i = 0; i < 4; ++i)
    {
        if (SquaredDistanceToSide(p, corners[i], corners[(i + 1) % 4]) <= radius2)
            return true;
    }
    return false;
}

CTaCollisionCharacterControllerManager::CTaCollisionCharacterControllerManager()
    : CTaPooledObjectManager(TAID::GetSingleton()->collision_character_controller_manager)
{
}

TTaString<char> CTaCollisionCharacterControllerManager::GetNamePrefix() const
{
    return TTaString<char>("collision_character_controller_auto");
}

const CTaIdentifier& CTaCollisionCharacterControllerManager::GetManagedTypeIdentifier() const
{
    // Static because the function returns a reference, which must outlive the call.
    static const CTaIdentifier empty;
    return empty;
}

CTaCollisionCharacterController* CTaCollisionCharacterControllerManager::CreateCharacterController(
    const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector2& position, float radius,
    const CTaVector2& moveDirection, float moveSpeed)
{
    auto* controller = new CTaCollisionCharacterController(pool, name, position, radius, moveDirection, moveSpeed);
    AddObject(pool, controller);
    CTaCollisionData* data = CTaCollisionManager::GetInstance()->m_pCurrentCollisionData;
    // The grid gets the same position and radius that the controller was just built with, so its
    // entry matches the controller's state.
    if (data != nullptr)
        data->GetBroadPhaseCharacterController().AddObject(position, radius, controller);
    return controller;
}

CTaCollisionCharacterController* CTaCollisionCharacterControllerManager::CreateCharacterControllerAutoName(
    const CTaIdentifier& pool, const CTaVector2& position, float radius, const CTaVector2& moveDirection,
    float moveSpeed)
{
    // Kept in a local so that the text handed to the name search stays alive during the call.
    const TTaString<char> prefix = GetNamePrefix();
    const CTaIdentifier name = TaFindFreeAutoName(*this, pool, "%s%03d", prefix.GetText());
    return CreateCharacterController(pool, name, position, radius, moveDirection, moveSpeed);
}
