// TaCamera: the game API of cameras -- making, finding and destroying them,
// their projection, placement, up vector, viewport, planes and field of
// view, the cameras the application renders with, and the conversions
// between world points and screen pixels. TaShadow: the shadow camera.
//
// A TaCamera* is the engine's camera's CTaObject address (its handle pair is
// that of the level objects, app/api/TaObject.h). Every setter stores its
// value and then runs the camera's Update, so the matrices renderers and
// picking read follow at once. The "current" functions reach the
// application through g_pApplication and do nothing without one. Static
// functions only. Main thread only.
#pragma once

#include "app/api/TaObject.h"
#include "math/geometry/TaRay3.h"
#include "objects/TaCamera.h"

struct TaCamera : TaObject
{
    // A new camera of the pool and name (a free camera, steered by a position
    // and two angles, when free is true), marked as made by the game. It
    // joins no pool of the camera manager, so Find does not see it; it lives
    // until Destroy.
    static TaCamera* Create(const CTaIdentifier& pool, const CTaIdentifier& name, bool free);
    // The pooled pattern (app/api/TaObject.h) over the camera manager; a
    // camera of Create, in no pool, is released and deleted here.
    static void Destroy(TaCamera* camera);
    static TaCamera* Find(const CTaIdentifier& pool, const CTaIdentifier& name);
    static TaCamera* Duplicates(TaCamera* camera);

    // Projection type 1 (perspective) or 0 (orthographic).
    static void SetProjectionPerspective(TaCamera* camera);
    static void SetProjectionOrtho(TaCamera* camera);
    // True for type 0 only (the game type 2 projects as perspective).
    static bool IsProjectionOrtho(TaCamera* camera);

    // The camera's own position, relative to its parent (the world matrices
    // follow at once).
    static void SetPosition(TaCamera* camera, const CTaVector3& position);
    static const CTaVector3& GetPosition(TaCamera* camera);
    // Moves only the target object; the camera's angles, zoom and (unless
    // locked) near and far planes follow from the new direction.
    static void SetTarget(TaCamera* camera, const CTaVector3& position);
    static const CTaVector3& GetTarget(TaCamera* camera);
    // The camera's embedded target, a movable of its own.
    static TaObject* GetTargetObject(TaCamera* camera);
    static void SetUp(TaCamera* camera, const CTaVector3& up);
    static const CTaVector3& GetUp(TaCamera* camera);
    // Size in pixels of the area the camera draws into.
    static void SetViewport(TaCamera* camera, float width, float height);
    static const CTaVector2& GetViewport(TaCamera* camera);
    static void SetNearPlaneDistance(TaCamera* camera, float distance);
    static void SetFarPlaneDistance(TaCamera* camera, float distance);
    // Vertical field of view in radians.
    static void SetFovY(TaCamera* camera, float fovY);
    static float GetNearPlaneDistance(TaCamera* camera);
    static float GetFarPlaneDistance(TaCamera* camera);
    static float GetFovY(TaCamera* camera);

    // The viewport pixel (y downwards) a world point falls on.
    static CTaVector2 Project(TaCamera* camera, const CTaVector3& point);
    // The ray from the near plane through a viewport pixel, unit direction.
    static CTaRay3 Unproject(TaCamera* camera, const CTaVector2& pixel);

    // The camera manager's current camera (the one it updates every frame).
    static void SetCurrentCamera(TaCamera* camera);
    // The application's 2D camera, given to its 2D node and to the camera
    // manager as the game's 2D camera.
    static void SetCurrent2D(TaCamera* camera);
    // The application's GUI camera, given to its GUI node.
    static void SetCurrentGUI(TaCamera* camera);
    // The application's 3D camera, as CTaApplication::SetCamera3D does.
    static void SetCurrent3D(TaCamera* camera);
    // The application's 2D and 3D cameras; null without an application.
    static TaCamera* GetCamera2D();
    static TaCamera* GetCamera3D();
};

TA_API_OBJECT_HANDLE(TaCamera, CTaCamera)

struct TaShadow
{
    // The camera of the application's shadow renderer; null without an
    // application or before one is given.
    static TaCamera* GetCamera();
};
