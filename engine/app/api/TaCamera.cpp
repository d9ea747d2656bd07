/*
 * Makes, places and queries cameras for the game by turning handles into CTaCamera pointers and
 * calling the engine. A setter stores its value and then runs Update on the same camera, so a
 * projection that follows works with the new state. Destruction has two paths, as a camera of
 * Create belongs to no pool while others belong to the camera manager. The cameras in use are held
 * by the application or the manager; the functions for them only pass pointers.
 */
#include "app/api/TaCamera.h"

#include "app/TaApplication.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"

TaCamera* TaCamera::Create(const CTaIdentifier& pool, const CTaIdentifier& name, bool free)
{
    // CTaCameraFree converts to CTaCamera here, so the rest of the API handles both kinds through
    // one base pointer. The object comes from new and no manager takes it, so the game has to pass
    // it to Destroy.
    CTaCamera* camera = free ? new CTaCameraFree(pool, name) : new CTaCamera(pool, name, false);
    return TaApiCreated(camera);
}

void TaCamera::Destroy(TaCamera* camera)
{
    CTaCamera* engine = TaToEngine(camera);
    if (!engine || !engine->IsDestroyableFromSdk())
        return;
    const CTaObjectPool* pool = CTaCameraManager::GetInstance()->FindPool(engine->GetPoolIdentifier());
    // Finding a pool by name is not enough: a camera of Create may carry the name of an existing
    // pool without being in it. Then pool is set but Holds is false, and the code below deletes
    // the camera.
    if (pool && pool->Holds(engine))
    {
        TaApiDestroy<CTaCameraManager>(camera);
        return;
    }
    // A camera of Create is in no pool: the manager would release it and
    // delete it only when a pool of its pool's name happened to exist. The
    // game's camera goes here either way, leaving the slots that hold it.
    engine->Release();
    // Release needs the object alive, so it comes first. The handle is the camera's own address
    // and must not be used after this.
    delete engine;
}

TaCamera* TaCamera::Find(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return TaApiFind<CTaCameraManager, CTaCamera, TaCamera>(pool, name);
}

TaCamera* TaCamera::Duplicates(TaCamera*) { return nullptr; }

// --- projection and placement ------------------------------------------------------

void TaCamera::SetProjectionPerspective(TaCamera* camera)
{
    CTaCamera* engine = TaToEngine(camera);
    engine->SetType(CTaCamera::EType(CTaCamera::EType::e_type_3d_perspective));
    // Update has to follow the store: run before it, the matrices would still be those of the old
    // projection. The same order holds in the setters below.
    engine->Update();
}

void TaCamera::SetProjectionOrtho(TaCamera* camera)
{
    CTaCamera* engine = TaToEngine(camera);
    engine->SetType(CTaCamera::EType(CTaCamera::EType::e_type_3d_ortho));
    engine->Update();
}

bool TaCamera::IsProjectionOrtho(TaCamera* camera)
{
    return TaToEngine(camera)->GetType() == CTaCamera::EType::e_type_3d_ortho;
}

void TaCamera::SetPosition(TaCamera* camera, const CTaVector3& position)
{
    CTaCamera* engine = TaToEngine(camera);
    engine->SetRelativePosition(position, true);
    engine->Update();
}

const CTaVector3& TaCamera::GetPosition(TaCamera* camera) { return TaToEngine(camera)->GetRelativePosition(); }

void TaCamera::SetTarget(TaCamera* camera, const CTaVector3& position)
{
    CTaCamera* engine = TaToEngine(camera);
    engine->SetTarget(position);
    engine->Update();
}

const CTaVector3& TaCamera::GetTarget(TaCamera* camera) { return TaToEngine(camera)->GetTarget(); }

TaObject* TaCamera::GetTargetObject(TaCamera* camera)
{
    // Held as a CTaObject pointer so that TaToHandle gives a TaObject handle, not one of a
    // narrower type.
    CTaObject* target = TaToEngine(camera)->GetTargetAsMovable();
    return TaToHandle(target);
}

void TaCamera::SetUp(TaCamera* camera, const CTaVector3& up)
{
    CTaCamera* engine = TaToEngine(camera);
    engine->SetUp(up);
    engine->Update();
}

const CTaVector3& TaCamera::GetUp(TaCamera* camera) { return TaToEngine(camera)->GetUp(); }

void TaCamera::SetViewport(TaCamera* camera, float width, float height)
{
    CTaCamera* engine = TaToEngine(camera);
    engine->SetViewport(width, height);
    engine->Update();
}

const CTaVector2& TaCamera::GetViewport(TaCamera* camera) { return TaToEngine(camera)->GetViewport(); }

void TaCamera::SetNearPlaneDistance(TaCamera* camera, float distance)
{
    CTaCamera* engine = TaToEngine(camera);
    // Update runs after each single plane change. Going from planes 1 and 100 to 200 and 1000,
    // near first gives an Update with 200 and 100; calling SetFarPlaneDistance first gives 1 and
    // 1000, which stays in order.
    engine->SetZNear(distance);
    engine->Update();
}

void TaCamera::SetFarPlaneDistance(TaCamera* camera, float distance)
{
    CTaCamera* engine = TaToEngine(camera);
    engine->SetZFar(distance);
    engine->Update();
}

void TaCamera::SetFovY(TaCamera* camera, float fovY)
{
    CTaCamera* engine = TaToEngine(camera);
    engine->SetFovY(fovY);
    engine->Update();
}

float TaCamera::GetNearPlaneDistance(TaCamera* camera) { return TaToEngine(camera)->GetZNear(); }
float TaCamera::GetFarPlaneDistance(TaCamera* camera) { return TaToEngine(camera)->GetZFar(); }
float TaCamera::GetFovY(TaCamera* camera) { return TaToEngine(camera)->GetFovY(); }

// --- world and screen ----------------------------------------------------------------

CTaVector2 TaCamera::Project(TaCamera* camera, const CTaVector3& point)
{
    CTaVector2 pixel(0.0f, 0.0f);
    TaToEngine(camera)->ComputeCursorPos(pixel, point);
    return pixel;
}

CTaRay3 TaCamera::Unproject(TaCamera* camera, const CTaVector2& pixel)
{
    CTaRay3 ray(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f));
    TaToEngine(camera)->ComputePickingRay(ray, pixel);
    return ray;
}

// --- the cameras in use --------------------------------------------------------------

void TaCamera::SetCurrentCamera(TaCamera* camera)
{
    // Goes straight to the manager, so unlike the three functions below it does not depend on
    // g_pApplication.
    CTaCameraManager::GetInstance()->SetCurrentCamera(TaToEngine(camera));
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

TaCamera* TaCamera::GetCamera2D() { return g_pApplication ? TaToHandle(g_pApplication->GetCamera2D()) : nullptr; }
TaCamera* TaCamera::GetCamera3D() { return g_pApplication ? TaToHandle(g_pApplication->GetCamera3D()) : nullptr; }

TaCamera* TaShadow::GetCamera()
{
    return g_pApplication ? TaToHandle(g_pApplication->GetShadowRenderer().GetCamera()) : nullptr;
}
