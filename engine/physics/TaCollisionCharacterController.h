// CTaCollisionCharacterController: the collision body of a moving character,
// a circle of the x/y plane with a desired velocity (move direction × move
// speed) that the collision manager follows each frame against the other
// controllers and the collision segments. Not a scene object: no transform,
// not drawn. Collisions never change the velocity.
//
// The controller is filed in the controller grid of the collision manager's
// current collision data with size r (its radius) everywhere: at creation, by
// CTaCollisionData::Build and by the manager's moves, so the grid always
// finds it where moves look. SetPosition and Reset do not re-file it.
// Destroying a controller takes it out of every list of the current data's
// grid, wherever it was filed, and out of every controller group.
//
// CTaCollisionCharacterControllerManager owns the controllers in pools
// ("collision_character_controller_manager", automatic names
// "collision_character_controller_autoNNN"). Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaManaged.h"
#include "core/TaSingleton.h"
#include "files/TaPooledObjectManager.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"

class CTaCollisionCameraConstraint;
class CTaNavigationMesh;

class CTaCollisionCharacterController : public CTaManaged
{
public:
    // The position, radius, move direction and speed both as initial and as
    // current values; velocity (0, 0); group and navigation indexes -1;
    // enabled, not moving, colliding with other controllers.
    CTaCollisionCharacterController(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector2& position,
                                    float radius, const CTaVector2& moveDirection, float moveSpeed);
    // Out of the current collision data's controller grid and out of every
    // controller group's lists.
    ~CTaCollisionCharacterController() override;

    void Release() override {}
    const CTaIdentifier& GetPoolIdentifier() const override { return m_poolIdentifier; }
    void SetPoolIdentifier(const CTaIdentifier& pool) { m_poolIdentifier = pool; }

    CTaVector2& GetPosition() { return m_position; }
    const CTaVector2& GetPosition() const { return m_position; }
    void SetPosition(const CTaVector2& position) { m_position = position; }
    void SetPosition(float x, float y) { m_position = CTaVector2(x, y); }
    void SetPositionX(float x) { m_position.x = x; }
    void SetPositionY(float y) { m_position.y = y; }
    CTaVector2& GetVelocity() { return m_velocity; }
    const CTaVector2& GetVelocity() const { return m_velocity; }
    CTaVector2& GetMoveDirection() { return m_moveDirection; }
    void SetMoveDirection(const CTaVector2& direction) { m_moveDirection = direction; }
    float GetMoveSpeed() const { return m_fMoveSpeed; }
    void SetMoveSpeed(float speed) { m_fMoveSpeed = speed; }
    float GetRadius() const { return m_fRadius; }
    void SetRadius(float radius) { m_fRadius = radius; }
    int GetGroup() const { return m_iGroup; }
    void SetGroup(int group) { m_iGroup = group; }
    int GetNavigationMeshPoolIndex() const { return m_iNavigationMeshPoolIndex; }
    int GetNavigationMeshIndex() const { return m_iNavigationMeshIndex; }
    CTaNavigationMesh* GetNavigationMesh() const { return m_pNavigationMesh; }
    void Enable() { m_bEnabled = true; }
    void Disable() { m_bEnabled = false; }
    bool IsEnabled() const { return m_bEnabled; }
    bool IsMoving() const { return m_bMoving; }
    void SetMoving(bool moving) { m_bMoving = moving; }
    void AttachRadiusConstraint(CTaCollisionCameraConstraint* constraint) { m_pRadiusConstraint = constraint; }
    CTaCollisionCameraConstraint* GetRadiusConstraint() const { return m_pRadiusConstraint; }
    const CTaVector2& GetLastPositionSight() const { return m_lastPositionSight; }
    void SetLastPositionSight(const CTaVector2& position) { m_lastPositionSight = position; }
    void SetUserData(void* data) { m_pUserData = data; }
    void* GetUserData() const { return m_pUserData; }
    void SetCollideWithOtherControllers(bool collide) { m_bCollideWithOthers = collide; }
    bool CanCollideWithControllers() const { return m_bCollideWithOthers; }

    float GetMinX() const { return m_position.x - m_fRadius; }
    float GetMaxX() const { return m_position.x + m_fRadius; }
    float GetMinY() const { return m_position.y - m_fRadius; }
    float GetMaxY() const { return m_position.y + m_fRadius; }

    // velocity = move direction × move speed.
    void UpdateVelocity();
    // Two input axes turned into a move direction relative to the camera
    // manager's current camera (x along the camera's right, y along where it
    // looks, both flattened onto x/y), then UpdateVelocity. With keepDirection
    // a zero input keeps the last heading. Without a current camera nothing
    // changes. The time step is not used.
    void UpdateFromInputs(float timeStep, float x, float y, bool keepDirection);
    // Initial position, radius and velocity back, colliding with others
    // again; direction, speed, flags and navigation fields stay.
    void Reset();
    // The navigation mesh under the position: pool index, index in the pool
    // and the mesh; 0, 0 and null when none.
    void AssignNavigationMesh();
    // True when the circle touches the box (bounds included).
    bool IsInAABB(const CTaVector2& min, const CTaVector2& max) const;

private:
    CTaIdentifier m_poolIdentifier;
    CTaVector2 m_initialPosition;
    CTaVector2 m_initialVelocity;
    float m_fInitialRadius;
    CTaVector2 m_initialMoveDirection;
    float m_fInitialMoveSpeed;
    CTaVector2 m_position;
    CTaVector2 m_velocity;
    float m_fRadius;
    CTaVector2 m_moveDirection;
    float m_fMoveSpeed;
    CTaVector2 m_lastPositionSight;
    CTaCollisionCameraConstraint* m_pRadiusConstraint = nullptr; // not owned
    int m_iGroup = -1;
    int m_iNavigationMeshPoolIndex = -1;
    int m_iNavigationMeshIndex = -1;
    CTaNavigationMesh* m_pNavigationMesh = nullptr; // not owned
    bool m_bEnabled = true;
    bool m_bMoving = false;
    bool m_bCollideWithOthers = true;
    void* m_pUserData = nullptr;
};

class CTaCollisionCharacterControllerManager : public CTaPooledObjectManager,
                                               public CTaSingleton<CTaCollisionCharacterControllerManager>
{
    friend class CTaSingleton<CTaCollisionCharacterControllerManager>;

public:
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    TTaString<char> GetNamePrefix() const override;
    const CTaIdentifier& GetManagedTypeIdentifier() const override;
    // Controllers are not stored in levels: null.
    CTaManaged* CreateObject(const CTaIdentifier&, CTaScriptTreeNode*) override { return nullptr; }

    // The controller added to the pool and, when the collision manager has a
    // current collision data, filed in its controller grid (centre its
    // position, size its radius). Without current data it stays unfiled; the
    // next Build files it.
    CTaCollisionCharacterController* CreateCharacterController(const CTaIdentifier& pool, const CTaIdentifier& name,
                                                               const CTaVector2& position, float radius,
                                                               const CTaVector2& moveDirection, float moveSpeed);
    // The same under the first "<prefix>NNN" (from 001) free in that pool.
    CTaCollisionCharacterController* CreateCharacterControllerAutoName(const CTaIdentifier& pool,
                                                                       const CTaVector2& position, float radius,
                                                                       const CTaVector2& moveDirection,
                                                                       float moveSpeed);
    void DebugRender(const CTaMatrix44&, const CTaArray<CTaCollisionCharacterController*>&) {}

private:
    CTaCollisionCharacterControllerManager();
};
