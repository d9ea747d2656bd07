#include "app/api/TaCamera.h"

#include "app/TaApplication.h"
#include "objects/TaCamera.h"

namespace
{
CTaCamera* Engine(TaCamera* camera) { return reinterpret_cast<CTaCamera*>(camera); }
} // namespace

TaCamera* TaCamera::Create(const CTaIdentifier& pool, const CTaIdentifier& name, bool free)
{
    CTaCamera* camera = free ? new CTaCameraFree(pool, name) : new CTaCamera(pool, name, false);
    return reinterpret_cast<TaCamera*>(camera);
}

void TaCamera::SetCurrent2D(TaCamera* camera)
{
    if (g_pApplication)
        g_pApplication->SetCamera2D(Engine(camera));
}

void TaCamera::SetCurrentGUI(TaCamera* camera)
{
    if (g_pApplication)
        g_pApplication->SetCameraGUI(Engine(camera));
}

void TaCamera::SetCurrent3D(TaCamera* camera)
{
    if (g_pApplication)
        g_pApplication->SetCamera3D(Engine(camera));
}
