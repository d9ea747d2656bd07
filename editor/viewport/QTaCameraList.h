// QTaCameraList: the cameras the editor made in the edited level (the editor
// camera and the cameras placed with the camera tool), the arc-ball
// manipulator that drives the view, and the main window's camera menu kept
// in step with the engine's cameras. One list for the editor, g_pCameraList.
//
// Ownership: the list owns its manipulator. The cameras belong to the camera
// manager (or to the undo actions while they are out of the scene); only
// Release destroys the listed ones. GUI thread only.
#pragma once

#include <QObject>
#include <QStringList>

#include "core/TaArray.h"
#include "core/TaIdentifier.h"

class CTaCamera;
class CTaCameraManipulatorArcBall;

class QTaCameraList : public QObject
{
    Q_OBJECT
public:
    QTaCameraList() = default;
    // Release, then the manipulator is freed.
    ~QTaCameraList() override;

    // A new arc-ball manipulator (a previous one is freed).
    void Initialize();
    CTaCameraManipulatorArcBall* GetCameraManipulatorArcBall() const { return m_pArcBall; }
    // The camera the manipulator drives; null without one.
    CTaCamera* GetUsedCameraView() const;

    // The camera made through the editor object manager (named, automatic
    // name, editor camera), listed once; the menu is refreshed.
    CTaCamera* CreateCamera(const CTaIdentifier& identifier);
    CTaCamera* CreateCamera();
    CTaCamera* CreateEditorCamera(const CTaIdentifier& identifier);

    // Listed unless present; the menu is refreshed in any case.
    void AddCameraInList(CTaCamera* camera);
    // The first occurrence leaves; the menu is refreshed in any case.
    void RemoveCameraInList(CTaCamera* camera);
    // The first listed camera of that identifier; null when none.
    CTaCamera* GetCamera(const CTaIdentifier& identifier) const;
    const CTaArray<CTaCamera*>& GetCameras() const { return m_cameras; }
    // Empties the list; the cameras stay alive in the engine.
    void ClearCameraList() { m_cameras.SetCount(0); }
    // The main window's "Camera View" menu lists the camera manager's first
    // pool but the "@" names (cameras made elsewhere too).
    void UpdateCameraList();
    // The names last handed to the menu.
    const QStringList& GetCameraNames() const { return m_names; }
    // Each listed camera is let go by the view (manipulator, editor camera)
    // and destroyed by the camera manager; the list is then empty.
    void Release();

private:
    CTaArray<CTaCamera*> m_cameras;
    CTaCameraManipulatorArcBall* m_pArcBall = nullptr;
    QStringList m_names;
};

extern QTaCameraList* g_pCameraList;

// When the view looks through the camera (the list's manipulator, the editor
// renderer's current manipulator or the camera manager's current camera), it
// goes back to the editor camera "@camera_perspective" (the list's, else the
// renderer's): its view matrix unlocked, driven by the list's manipulator
// (the renderer's current one from then on), the manager's current camera.
// Nothing for null or another camera.
void TaHandViewBackToEditorCamera(const CTaCamera* camera);
