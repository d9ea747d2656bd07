#include "objects/TaCameraManager.h"

#include "scene/TaGlobalSettings.h"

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
    return CreateCamera(pool, GenerateAutoName(pool), type, position, target, zNear, zFar, fovY);
}

CTaCamera* CTaCameraManager::CreateCamera(const CTaCamera* camera, const CTaIdentifier& name)
{
    if (!camera)
        return nullptr;
    CTaCamera* copy = static_cast<CTaCamera*>(camera->Copy(name));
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
    if (m_pCurrentCamera)
        m_pCurrentCamera->Update();
}

void CTaCameraManager::ForgetCamera(const CTaCamera* camera)
{
    if (!camera)
        return;
    if (m_pCurrentCamera == camera)
        m_pCurrentCamera = nullptr;
    if (m_pGamePerspectiveCamera == camera)
        m_pGamePerspectiveCamera = nullptr;
    if (m_pGame2dCamera == camera)
        m_pGame2dCamera = nullptr;
}

void CTaCameraManager::DebugRender(const CTaMatrix44&, const CTaArray<CTaObject*>&, float)
{
    if (!CTaGlobalSettings::GetInstance()->IsShowDebugInfo())
        return;
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        for (int32_t i = 0; i < GetObjectCount(p); ++i)
        {
            CTaCamera* camera = static_cast<CTaCamera*>(GetObjectA(p, i));
            if (!camera->IsDebugDrawActive() || camera->GetRelativePosition() == camera->GetTarget())
                continue;
            camera->Update();
            // The segment, the two spheres and the frustum cone are drawn
            // here once the renderer's debug primitives exist.
        }
    }
}
