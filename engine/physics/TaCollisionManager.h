// CTaCollisionManager: moves the character controllers of the current
// collision data's pool once per frame, in sub-steps no longer than each
// controller's radius, pushing the circle out of other controllers and active
// collision segments and keeping a sub-step only when it ends in a valid
// state. It also answers whether a controller may stand at a place, and
// turns collision shapes into rings of segments.
//
// The current collision data is assigned by the host (editor, tools, game
// code) and not owned; a data destroyed while current clears it. Update and
// IsValidState keep function-local candidate lists, so neither is
// reentrant. Main thread only.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "math/TaVector2.h"

class CTaCollisionData;
class CTaCollisionCharacterController;

class CTaCollisionManager : public CTaSingleton<CTaCollisionManager>
{
    friend class CTaSingleton<CTaCollisionManager>;

public:
    virtual ~CTaCollisionManager() = default;

    void Initialize() {}
    void Clear() {}
    void Release() { m_pCurrentCollisionData = nullptr; }
    void Pause() { m_bPaused = true; }
    void Resume() { m_bPaused = false; }
    bool IsPaused() const { return m_bPaused; }

    // dt in seconds.
    void Update(float dt);
    // The circle overlaps no other enabled, colliding controller by 0.01 or
    // more and no active segment by 0.001 or more (and lies on a navigation
    // mesh when asked). self is skipped; blocker receives the controller that
    // blocks, or null. False without current data.
    bool IsValidState(const CTaVector2& position, float radius, const CTaCollisionCharacterController* self,
                      bool checkNavigationMesh, CTaCollisionCharacterController** blocker);
    bool CanCreateCharacterController(const CTaVector2& position, float radius, bool checkNavigationMesh)
    {
        return IsValidState(position, radius, nullptr, checkNavigationMesh, nullptr);
    }
    // Every shape of the pool as a closed ring of unnamed segments of radius 0.
    void InitializeCollisionShapeSegments(const CTaIdentifier& pool);

    // The number of sub-steps Update gives a controller of that speed and
    // radius for dt: |v| dt / r truncated plus one, or 0 when r <= 0 or the
    // quotient is not finite or beyond the int range.
    static int ComputeSubStepCount(float speed, float dt, float radius);

    CTaCollisionData* m_pCurrentCollisionData = nullptr; // not owned

private:
    CTaCollisionManager() = default;

    bool m_bPaused = false;
};
