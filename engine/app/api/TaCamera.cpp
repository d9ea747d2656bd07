#include "app/api/TaCamera.h"

#include "app/TaApplication.h"
#include "objects/TaCamera.h"

TaCamera* TaCamera::Create(const CTaIdentifier& pool, const CTaIdentifier& name, bool free)
{
    CTaCamera* camera = free ? new CTaCameraFree(pool, name) : new CTaCamera(pool, name, false);
    return TaToHandle(camera);
}

void TaCamera::SetCurrent2D(TaCamera* camera)
{
    if (g_pApplication)
        g_pApplication->SetCamera2D(TaToEngine(camera));
}

void TaCamera::SetCurrentGUI(TaCamera* camera)
{
    if (g_pApplication)
        g_pApplication->SetCameraGUI(TaToEngine(camera));
}

void TaCamera::SetCurrent3D(TaCamera* camera)
{
    if (g_pApplication)
        g_pApplication->SetCamera3D(TaToEngine(camera));
}
