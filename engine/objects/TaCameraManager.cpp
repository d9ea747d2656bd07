/*
 * Puts new cameras into pools, writes a pool's cameras out as script nodes, recomputes the current
 * camera and draws the debug view. Cameras built from values or copied from another are made first
 * and registered through AddObject second, while NewForNode hands back an unregistered one. The
 * three camera slots are plain pointers, so ForgetCamera has to run before a camera in one of them
 * dies. DebugRender reads matrices that a camera's own Update computes, which is why it updates
 * each camera before drawing it.
 */
#include "objects/TaCameraManager.h"

#include "render/primitives/TaPrimitiveCurved.h"
#include "render/primitives/TaPrimitiveShapes.h"
#include "scene/TaGlobalSettings.h"

// Identifiers are given as addresses of TAID members, not as values, so building this constant
// reads nothing from the TAID singleton. The pattern joins prefix and number: "camera_auto" and 7
// give "camera_auto007".
const STaObjectKind CTaCameraManager::KIND = {
    &TAID::camera_manager, &TAID::camera, {&TAID::camera}, &TAID::camera, "camera_auto", "%s%03d", false, false};

CTaCamera* CTaCameraManager::NewForNode(const CTaIdentifier& pool, const CTaScriptTreeNode* node)
{
    if (!Kind().ReadsNode(node))
        return nullptr;
    return new CTaCamera(pool, TAID::GetSingleton()->empty_identifier, false);
}

CTaCamera* CTaCameraManager::CreateCamera(const CTaIdentifier& pool, const CTaIdentifier& name,
                                          const CTaCamera::EType& type, const CTaVector3& position,
                                          const CTaVector3& target, float zNear, float zFar, float fovY)
{
    CTaCamera* camera = new CTaCamera(pool, name, false, type, position, target, zNear, zFar, fovY);
    AddObject(pool, camera);
    return camera;
}

CTaCamera* CTaCameraManager::CreateCameraAutoName(const CTaIdentifier& pool, const CTaCamera::EType& type,
                                                  const CTaVector3& position, const CTaVector3& target, float zNear,
                                                  float zFar, float fovY)
{
    // The name is generated against the same pool the camera then joins, because a name free in
    // one pool may be taken in another.
    return CreateCamera(pool, GenerateAutoName(pool), type, position, target, zNear, zFar, fovY);
}

CTaCamera* CTaCameraManager::CreateCamera(const CTaCamera* camera, const CTaIdentifier& name)
{
    if (!camera)
        return nullptr;
    CTaCamera* copy = static_cast<CTaCamera*>(camera->Copy(name));
    // Copy leaves the new camera in no pool; this call puts it beside its source.
    AddObject(camera->GetPoolIdentifier(), copy);
    return copy;
}

bool CTaCameraManager::SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    CTaObjectPool* found = FindPool(pool);
    if (!found || !node)
        return false;
    const CTaArray<CTaManaged*>& objects = found->GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
    {
        CTaCamera* camera = static_cast<CTaCamera*>(objects[i]);
        // Skipped cameras do not count as failures: a pool holding nothing but parented or editor
        // cameras gives true and adds no child.
        if (camera->GetParent() || camera->IsEditorCamera())
            continue;
        CTaScriptTreeNode* child = new CTaScriptTreeNode(TAID::GetSingleton()->camera);
        node->AddChild(child);
        camera->SerializeTo(child);
    }
    return true;
}

void CTaCameraManager::Update(float)
{
    // An empty slot is a normal state, before SetCurrentCamera and after ForgetCamera. The call is
    // virtual, so a CTaCameraFree here builds its view from its own angles.
    if (m_pCurrentCamera)
        m_pCurrentCamera->Update();
}

void CTaCameraManager::ForgetCamera(const CTaCamera* camera)
{
    if (!camera)
        return;
    // Three separate tests, not a chain, since one camera may fill several slots. Only addresses
    // are compared, so a camera can call this while it is being destroyed.
    if (m_pCurrentCamera == camera)
        m_pCurrentCamera = nullptr;
    if (m_pGamePerspectiveCamera == camera)
        m_pGamePerspectiveCamera = nullptr;
    if (m_pGame2dCamera == camera)
        m_pGame2dCamera = nullptr;
}

void CTaCameraManager::DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& selected,
                                   float radius)
{
    if (!CTaGlobalSettings::GetInstance()->IsShowDebugInfo())
        return;
    const CTaRGBA<float> grey(0.5f, 0.5f, 0.5f, 1.0f);
    const CTaRGBA<float> white(1.0f, 1.0f, 1.0f, 1.0f);
    const CTaMatrix44 identity(1);
    CTaPrimitiveSegment segment;
    CTaPrimitiveSphere sphere;
    CTaPrimitiveCameraCone cone;
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        for (int32_t i = 0; i < GetObjectCount(p); ++i)
        {
            CTaCamera* camera = static_cast<CTaCamera*>(GetObjectA(p, i));
            // A camera standing on its target has no viewing direction to build a view or a
            // segment from.
            if (!camera->IsDebugDrawActive() || camera->GetRelativePosition() == camera->GetTarget())
                continue;
            // Runs before the editor and hidden tests, so those cameras get fresh matrices too
            // although they are not drawn.
            camera->Update();
            if (camera->IsEditorCamera() || camera->IsHidden())
                continue;
            // One colour for everything of a frozen or selected camera.
            const bool frozen = camera->IsFrozen();
            // Frozen wins over selected, and the selection is not searched for a frozen camera.
            const bool isSelected = !frozen && selected.Find(camera) >= 0;
            auto colour = [&](const CTaRGBA<float>& own) { return frozen ? grey : isSelected ? white : own; };
            const CTaVector3 eye = camera->GetWorldPosition();
            const CTaVector3 target = camera->GetTargetAsMovable()->GetWorldPosition();

            // The segment is built in world space.
            segment.Initialize(eye, target, colour(CTaRGBA<float>(1.0f, 1.0f, 0.0f, 1.0f)));
            segment.BeginRender(identity, true);
            segment.SetWorldViewProjection(viewProjection);
            segment.Render();
            segment.EndRender();

            // The spheres are built around the origin and moved to their place.
            const CTaRGBA<float> sphereColours[2] = {colour(CTaRGBA<float>(0.0f, 1.0f, 0.0f, 1.0f)),
                                                     colour(CTaRGBA<float>(0.6f, 0.6f, 1.0f, 1.0f))};
            const CTaVector3 sphereCentres[2] = {target, eye};
            for (int k = 0; k < 2; ++k)
            {
                sphere.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), radius, 4, 2, sphereColours[k]);
                sphere.BeginRender(identity, true);
                // With row vectors the left matrix acts first: the sphere is moved, then
                // projected. For a centre of (10, 0, 0) the vertex (0, 0, 4) becomes (10, 0, 4)
                // before viewProjection applies.
                sphere.SetWorldViewProjection(
                    CTaMatrix44::makeTranslation(sphereCentres[k]).MultiplyCorrect(viewProjection));
                sphere.Render();
                sphere.EndRender();
            }

            // The cone stands where the camera's view matrix puts the eye.
            cone.Initialize(*camera, colour(CTaRGBA<float>(0.6f, 0.6f, 1.0f, 1.0f)));
            cone.BeginRender(identity, true);
            // The inverse view serves as the cone's world matrix. It includes the position offset,
            // so the cone can stand apart from the sphere drawn at the world position.
            cone.SetWorldViewProjection(
                camera->GetViewMatrix().getInverseGeneric(nullptr).MultiplyCorrect(viewProjection));
            cone.Render();
            cone.EndRender();
        }
    }
}
