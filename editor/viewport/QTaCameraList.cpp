/*
 * Keeps the cameras made in the editor, passes the engine's camera names to the main window's
 * menu, and moves the view off a camera that is about to go. The create methods get a camera from
 * the editor object manager and then go through AddCameraInList, so listing and menu refresh
 * happen in one place. The list holds plain pointers while the manager's pools hold the cameras.
 * Release therefore detaches each camera from the view and the application first, and destroys it
 * only if a pool still has it.
 */
#include "viewport/QTaCameraList.h"

#include "app/TaApplication.h"
#include "core/TaId.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaCameraManipulator.h"
#include "objects/TaEditorObjectManager.h"
#include "shell/QTaMainWindow.h"
#include "viewport/TaGameEditorRenderer.h"

QTaCameraList* g_pCameraList = nullptr;

QTaCameraList::~QTaCameraList()
{
    // Release compares and clears the manipulator's camera, so the manipulator has to outlive it.
    Release();
    delete m_pArcBall;
}

void QTaCameraList::Initialize()
{
    delete m_pArcBall;
    m_pArcBall = new CTaCameraManipulatorArcBall;
}

CTaCamera* QTaCameraList::GetUsedCameraView() const
{
    return m_pArcBall ? m_pArcBall->GetCamera() : nullptr;
}

CTaCamera* QTaCameraList::CreateCamera(const CTaIdentifier& identifier)
{
    CTaCamera* camera = CTaEditorObjectManager::GetInstance()->CreateCamera(identifier);
    // A null camera is not listed, but the menu is still refreshed and the caller receives the
    // null.
    AddCameraInList(camera);
    return camera;
}

CTaCamera* QTaCameraList::CreateCamera()
{
    CTaCamera* camera = CTaEditorObjectManager::GetInstance()->CreateCamera();
    AddCameraInList(camera);
    return camera;
}

CTaCamera* QTaCameraList::CreateEditorCamera(const CTaIdentifier& identifier)
{
    CTaCamera* camera = CTaEditorObjectManager::GetInstance()->CreateEditorCamera(identifier);
    AddCameraInList(camera);
    return camera;
}

void QTaCameraList::AddCameraInList(CTaCamera* camera)
{
    if (camera && m_cameras.Find(camera) < 0)
        m_cameras.Add(camera);
    UpdateCameraList();
}

void QTaCameraList::RemoveCameraInList(CTaCamera* camera)
{
    const int index = m_cameras.Find(camera);
    if (index >= 0)
        m_cameras.RemoveAt(index);
    UpdateCameraList();
}

CTaCamera* QTaCameraList::GetCamera(const CTaIdentifier& identifier) const
{
    // Reads the identifier through each listed pointer up to the match, so a camera destroyed
    // elsewhere has to leave the list before the next lookup.
    for (int i = 0; i < m_cameras.GetCount(); ++i)
        if (m_cameras[i]->GetIdentifier() == identifier)
            return m_cameras[i];
    return nullptr;
}

void QTaCameraList::UpdateCameraList()
{
    m_names.clear();
    CTaCameraManager* cameras = CTaCameraManager::GetInstance();
    // Without a pool there are no names to ask for, and the menu is handed an empty list.
    if (cameras->GetPoolCount() > 0)
    {
        const CTaArray<TTaString<char>> names = cameras->GetObjectNameArray();
        for (int i = 0; i < names.GetCount(); ++i)
        {
            const char* text = names[i].GetText();
            if (text && text[0] != '@')
                m_names << QString::fromUtf8(text);
        }
    }
    if (QTaMainWindow* window = QTaMainWindow::GetExistingInstance())
        window->SetCameraList("Camera View", m_names);
}

namespace
{

// True when a pool of the manager holds the camera, found by address only: a
// listed camera the engine has freed since is never read.
bool HeldByAPool(const CTaCameraManager* manager, const CTaCamera* camera)
{
    for (int32_t p = 0; p < manager->GetPoolCount(); ++p)
        for (int32_t i = 0; i < manager->GetObjectCount(p); ++i)
            if (manager->GetObjectA(p, i) == static_cast<const CTaManaged*>(camera))
                return true;
    return false;
}

// The application's renderers, nodes, layers and special effects let the
// camera go before it is destroyed.
void ForgetInTheEngine(const CTaCamera* camera)
{
    if (!g_pApplication)
        return;
    if (g_pApplication->GetCamera3D() == camera)
        g_pApplication->SetCamera3D(nullptr);
    if (g_pApplication->GetCamera2D() == camera)
        g_pApplication->SetCamera2D(nullptr);
    if (g_pApplication->GetCameraGUI() == camera)
        g_pApplication->SetCameraGUI(nullptr);
    // The debug node keeps a camera pointer of its own, apart from the application's three.
    CTaRenderGraphNodeRenderer* debug = g_pApplication->GetDebugNode();
    if (debug && debug->GetCamera() == camera)
        debug->SetCamera(nullptr);
}

} // namespace

void QTaCameraList::Release()
{
    CTaCameraManager* manager = CTaCameraManager::GetInstance();
    for (int i = 0; i < m_cameras.GetCount(); ++i)
    {
        CTaCamera* camera = m_cameras[i];
        // The renderer's current manipulator need not be the list's own, so both are checked and
        // detached.
        CTaCameraManipulatorArcBall* current = g_EditorRenderer.GetEditorCameraManipulator();
        if (current && current->GetCamera() == camera)
            current->SetCamera(nullptr);
        if (m_pArcBall && m_pArcBall->GetCamera() == camera)
            m_pArcBall->SetCamera(nullptr);
        if (g_EditorRenderer.GetEditorCamera() == camera)
            g_EditorRenderer.SetEditorCamera(nullptr);
        if (manager->GetCurrentCamera() == camera)
            manager->SetCurrentCamera(nullptr);
        ForgetInTheEngine(camera);
        CTaManaged* doomed = camera;
        if (HeldByAPool(manager, camera))
            manager->DestroyObject(doomed);
    }
    // Emptied only after the loop, which still indexes the array; from here on no listed pointer
    // can dangle.
    m_cameras.SetCount(0);
}

void TaHandViewBackToEditorCamera(const CTaCamera* camera)
{
    if (!camera)
        return;
    CTaCameraManager* cameras = CTaCameraManager::GetInstance();
    CTaCameraManipulatorArcBall* listed = g_pCameraList ? g_pCameraList->GetCameraManipulatorArcBall() : nullptr;
    CTaCameraManipulatorArcBall* current = g_EditorRenderer.GetEditorCameraManipulator();
    const bool viewed = (listed && listed->GetCamera() == camera) || (current && current->GetCamera() == camera) ||
                        cameras->GetCurrentCamera() == camera;
    if (!viewed)
        return;
    // The listed perspective camera comes first; the renderer's editor camera is the fallback when
    // there is no list or no such entry.
    CTaCamera* editor = g_pCameraList ? g_pCameraList->GetCamera(TAID::GetSingleton()->camera_perspective) : nullptr;
    if (!editor)
        editor = g_EditorRenderer.GetEditorCamera();
    // The camera being left may be the editor camera itself. The view then ends with no camera
    // rather than with the one going away.
    if (editor == camera)
        editor = nullptr;
    if (editor)
        editor->UnlockViewMatrix();
    CTaCameraManipulatorArcBall* manipulator = listed ? listed : current;
    if (manipulator)
    {
        manipulator->SetCamera(editor);
        g_EditorRenderer.SetEditorCameraManipulator(manipulator);
    }
    // When the list's manipulator takes over, the renderer's former one may still drive the
    // camera, so it is moved to the editor camera too.
    if (current && current != manipulator && current->GetCamera() == camera)
        current->SetCamera(editor);
    cameras->SetCurrentCamera(editor);
}
