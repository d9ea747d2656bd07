#include "viewport/TaGameEditorRenderer.h"

#include "core/TaId.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManipulator.h"

CTaGameEditorRenderer g_EditorRenderer;

CTaGameEditorRenderer::~CTaGameEditorRenderer()
{
    Release();
}

void CTaGameEditorRenderer::Initialize()
{
    Release();
    const TAID* id = TAID::GetSingleton();
    m_pEditorCamera = new CTaCamera(id->global, id->camera_perspective, false);
    m_pEditorCamera->SetEditorCamera(true);
    m_pEditorCamera->LockFarNear();
    m_pEditorCamera->SetRelativePosition(0.0f, 173.0f, -100.0f, true);
    m_pEditorCamera->SetAngleX(-100.0);
    m_pEditorCamera->SetAngleZ(0.0);
    m_pEditorCamera->SetZoomFactor(0.2f);
    m_pDefaultCameraManipulator = new CTaCameraManipulatorArcBall;
    m_pCameraManipulator = m_pDefaultCameraManipulator;
    m_pCameraManipulator->SetCamera(m_pEditorCamera);
}

void CTaGameEditorRenderer::Release()
{
    m_pCameraManipulator = nullptr;
    delete m_pDefaultCameraManipulator;
    m_pDefaultCameraManipulator = nullptr;
    delete m_pEditorCamera;
    m_pEditorCamera = nullptr;
}
