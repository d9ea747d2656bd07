// CTaCameraManager: the singleton pooled manager of cameras (kinds' pattern,
// objects/TaObjectKind.h: manager "camera_manager", type and node "camera",
// automatic names "camera_autoNNN"). Cameras are in no layer.
//
// Besides creating, reading and writing cameras it holds three slots, none
// owned: the current camera, which Update recomputes once per frame, the
// game perspective camera and the game 2D camera. A camera that is released
// or deleted leaves every slot that holds it (a released level pool must not
// leave the next frame's Update a dead camera). Main thread only.
#pragma once

#include "objects/TaCamera.h"
#include "objects/TaObjectKind.h"

class CTaCameraManager : public TTaObjectKindManager<CTaCameraManager, CTaCamera>
{
    friend class CTaSingleton<CTaCameraManager>;
    friend class TTaObjectKindManager<CTaCameraManager, CTaCamera>;

public:
    static const STaObjectKind KIND;

    // A new camera (not offscreen) added to the pool.
    CTaCamera* CreateCamera(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaCamera::EType& type,
                            const CTaVector3& position, const CTaVector3& target, float zNear, float zFar,
                            float fovY);
    // The same under the first free "camera_autoNNN" of the pool.
    CTaCamera* CreateCameraAutoName(const CTaIdentifier& pool, const CTaCamera::EType& type,
                                    const CTaVector3& position, const CTaVector3& target, float zNear, float zFar,
                                    float fovY);
    // Null unless the node is a "camera"; else a camera read from it into
    // the pool. A failed read takes it out again and destroys it (null).
    CTaCamera* CreateCamera(const CTaIdentifier& pool, CTaScriptTreeNode* node) { return CreateFromNode(pool, node); }
    // camera's Copy(name), added to camera's pool.
    CTaCamera* CreateCamera(const CTaCamera* camera, const CTaIdentifier& name);

    // Every "camera" child read into the pool; with a parent, each camera
    // read becomes its child (world kept). True.
    bool SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node, CTaMovable* parent)
    {
        return TTaObjectKindManager::SerializeFrom(pool, node, parent);
    }
    // One "camera" child per camera of the pool, in pool order, leaving out
    // cameras with a parent and editor cameras. False when the pool does
    // not exist.
    bool SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node) override;

    // Update of the current camera, when there is one; the elapsed time
    // (seconds) is not used.
    void Update(float elapsed);

    CTaCamera* GetCurrentCamera() const { return m_pCurrentCamera; }
    void SetCurrentCamera(CTaCamera* camera) { m_pCurrentCamera = camera; }
    CTaCamera* GetGamePerspectiveCamera() const { return m_pGamePerspectiveCamera; }
    void SetGamePerspectiveCamera(CTaCamera* camera) { m_pGamePerspectiveCamera = camera; }
    CTaCamera* GetGame2dCamera() const { return m_pGame2dCamera; }
    void SetGame2dCamera(CTaCamera* camera) { m_pGame2dCamera = camera; }
    // Empties every slot that holds camera; cameras call it as they go.
    void ForgetCamera(const CTaCamera* camera);

    // The debug view of the cameras, when the global settings show debug
    // information: every camera whose debug drawing is on and that stands
    // apart from its target is updated; those that are neither editor
    // cameras nor hidden are drawn in wire through `viewProjection`: the
    // segment to the target, spheres of `radius` (4 by 2 steps) at the target
    // and at the camera, and the frustum cone. Frozen cameras draw in grey,
    // selected ones in white.
    void DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& selected, float radius);

private:
    CTaCameraManager() = default;

    // A camera of the empty name for a "camera" node, not offscreen.
    CTaCamera* NewForNode(const CTaIdentifier& pool, const CTaScriptTreeNode* node);

    CTaCamera* m_pCurrentCamera = nullptr;
    CTaCamera* m_pGamePerspectiveCamera = nullptr;
    CTaCamera* m_pGame2dCamera = nullptr;
};
