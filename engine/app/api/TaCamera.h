// TaCamera: the game API of cameras, as far as the runtime's start-up uses
// it: making a camera and choosing the cameras the application renders
// with. A TaCamera* is the engine's camera's CTaObject address (its handle
// pair is that of the level objects, app/api/TaObject.h). Static functions
// only; they reach the application through g_pApplication. Main thread only.
#pragma once

#include "app/api/TaObject.h"
#include "objects/TaCamera.h"

struct TaCamera : TaObject
{
    // A new camera of the pool and name (a free camera, steered by a position
    // and two angles, when free is true); it joins no pool of the camera
    // manager. The caller owns it.
    static TaCamera* Create(const CTaIdentifier& pool, const CTaIdentifier& name, bool free);
    // The application's 2D camera, given to its 2D node and to the camera
    // manager as the game's 2D camera.
    static void SetCurrent2D(TaCamera* camera);
    // The application's GUI camera, given to its GUI node.
    static void SetCurrentGUI(TaCamera* camera);
    // The application's 3D camera, as CTaApplication::SetCamera3D does.
    static void SetCurrent3D(TaCamera* camera);
};

TA_API_OBJECT_HANDLE(TaCamera, CTaCamera)
