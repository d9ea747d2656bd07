// CTaGameEditorRenderer: the editor camera "@camera_perspective" and the
// arc-ball manipulator the render view drives. One object, g_EditorRenderer;
// the editor camera exists from the first level load on.
//
// Ownership: the camera belongs to the camera manager's pool (the camera
// list destroys the cameras it made in its Release); the renderer only
// points at it. The manipulator is the camera list's; only when there is no
// camera list does the renderer make one of its own, and only that one does
// it delete. So every camera and every manipulator is freed exactly once.
#pragma once

class CTaCamera;
class CTaCameraManipulatorArcBall;

class CTaGameEditorRenderer
{
public:
    CTaGameEditorRenderer() = default;
    CTaGameEditorRenderer(const CTaGameEditorRenderer&) = delete;
    CTaGameEditorRenderer& operator=(const CTaGameEditorRenderer&) = delete;
    // Release.
    virtual ~CTaGameEditorRenderer();

    // A new editor camera made through the camera list (or the editor
    // object manager without one): far and near locked, at (0, 173, -100),
    // angles -100 about x and 0 about z, orthographic extent 0.2, driven by
    // the camera list's manipulator as both the current and the default one;
    // the camera manager's current camera and the application's GUI, 2D and
    // 3D camera, and the camera of the application's main renderer node. A
    // previous camera is forgotten, not freed.
    void Initialize();
    // Forgets the camera and the current manipulator; deletes the default
    // manipulator when the renderer made it.
    void Release();

    CTaCamera* GetEditorCamera() const { return m_pEditorCamera; }
    // The camera is not taken over: the caller has removed the previous one.
    void SetEditorCamera(CTaCamera* camera) { m_pEditorCamera = camera; }
    CTaCameraManipulatorArcBall* GetEditorCameraManipulator() const { return m_pCameraManipulator; }
    CTaCameraManipulatorArcBall* GetDefaultCameraManipulator() const { return m_pDefaultCameraManipulator; }
    void SetEditorCameraManipulatorDefault() { m_pCameraManipulator = m_pDefaultCameraManipulator; }
    // The manipulator the view is driven by from now on (the camera list's,
    // when the view goes back to the editor camera); not taken over.
    void SetEditorCameraManipulator(CTaCameraManipulatorArcBall* manipulator) { m_pCameraManipulator = manipulator; }

private:
    CTaCamera* m_pEditorCamera = nullptr;
    CTaCameraManipulatorArcBall* m_pCameraManipulator = nullptr;
    CTaCameraManipulatorArcBall* m_pDefaultCameraManipulator = nullptr;
    // The default manipulator is the renderer's own (no camera list).
    bool m_bOwnsDefaultManipulator = false;
};

extern CTaGameEditorRenderer g_EditorRenderer;
