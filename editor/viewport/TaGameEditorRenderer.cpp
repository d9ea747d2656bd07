/*
 * Sets up the camera and arc-ball manipulator the editor view starts with, then hands that camera
 * to the camera manager and the application. Initialize runs Release first, so it can be repeated,
 * and it copes with a null g_pCameraList or g_pApplication. One flag records whether the default
 * manipulator was allocated here, and it alone decides whether Release deletes it.
 */
#include "viewport/TaGameEditorRenderer.h"

#include "app/TaApplication.h"
#include "core/TaId.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaCameraManipulator.h"
#include "objects/TaEditorObjectManager.h"
#include "viewport/QTaCameraList.h"

CTaGameEditorRenderer g_EditorRenderer;

CTaGameEditorRenderer::~CTaGameEditorRenderer()
{
    Release();
}

void CTaGameEditorRenderer::Initialize()
{
    Release();
    const CTaIdentifier& name = TAID::GetSingleton()->camera_perspective;
    m_pEditorCamera = g_pCameraList ? g_pCameraList->CreateEditorCamera(name)
                                    : CTaEditorObjectManager::GetInstance()->CreateEditorCamera(name);
    // Without a camera the setup stops here, with both manipulator pointers still null from
    // Release.
    if (!m_pEditorCamera)
        return;
    m_pEditorCamera->LockFarNear();
    m_pEditorCamera->SetRelativePosition(0.0f, 173.0f, -100.0f, true);
    m_pEditorCamera->SetAngleX(-100.0);
    m_pEditorCamera->SetAngleZ(0.0);
    m_pEditorCamera->SetZoomFactor(0.2f);
    CTaCameraManipulatorArcBall* listed = g_pCameraList ? g_pCameraList->GetCameraManipulatorArcBall() : nullptr;
    // Must agree with the next line: a manipulator taken from the camera list is not deleted in
    // Release.
    m_bOwnsDefaultManipulator = listed == nullptr;
    m_pDefaultCameraManipulator = listed ? listed : new CTaCameraManipulatorArcBall;
    m_pCameraManipulator = m_pDefaultCameraManipulator;
    m_pCameraManipulator->SetCamera(m_pEditorCamera);
    CTaCameraManager::GetInstance()->SetCurrentCamera(m_pEditorCamera);
    if (g_pApplication)
    {
        g_pApplication->SetCameraGUI(m_pEditorCamera);
        g_pApplication->SetCamera2D(m_pEditorCamera);
        g_pApplication->SetCamera3D(m_pEditorCamera);
        // The debug node, the one renderer node the camera setters above
        // leave without a camera, draws the selection through it.
        if (CTaRenderGraphNodeRenderer* node = g_pApplication->GetDebugNode())
            node->SetCamera(m_pEditorCamera);
    }
}

void CTaGameEditorRenderer::Release()
{
    m_pCameraManipulator = nullptr;
    m_pEditorCamera = nullptr;
    // Deletes through the default pointer, because the current one may have been replaced by a
    // manipulator set from outside.
    if (m_bOwnsDefaultManipulator)
        delete m_pDefaultCameraManipulator;
    m_pDefaultCameraManipulator = nullptr;
    m_bOwnsDefaultManipulator = false;
}
