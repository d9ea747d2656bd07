// CTaGameEditorRenderer: the owner of the editor camera "@camera_perspective"
// and of the arc-ball manipulator the render view drives. One object,
// g_EditorRenderer; the editor camera exists from the first level load on.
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

    // A new editor camera: far and near locked, at (0, 173, -100), angles
    // -100 about x and 0 about z, orthographic extent 0.2, driven by a new
    // arc-ball manipulator, which is both the current and the default one.
    // A previous camera and manipulator are released first.
    void Initialize();
    // Forgets the current manipulator; deletes the default manipulator and
    // the editor camera.
    void Release();

    CTaCamera* GetEditorCamera() const { return m_pEditorCamera; }
    // The camera is not taken over: the caller has removed the previous one.
    void SetEditorCamera(CTaCamera* camera) { m_pEditorCamera = camera; }
    CTaCameraManipulatorArcBall* GetEditorCameraManipulator() const { return m_pCameraManipulator; }
    void SetEditorCameraManipulatorDefault() { m_pCameraManipulator = m_pDefaultCameraManipulator; }
    // The manipulator the view is driven by from now on (the camera list's,
    // when the view goes back to the editor camera); not taken over.
    void SetEditorCameraManipulator(CTaCameraManipulatorArcBall* manipulator) { m_pCameraManipulator = manipulator; }

private:
    CTaCamera* m_pEditorCamera = nullptr;
    CTaCameraManipulatorArcBall* m_pCameraManipulator = nullptr;
    CTaCameraManipulatorArcBall* m_pDefaultCameraManipulator = nullptr;
};

extern CTaGameEditorRenderer g_EditorRenderer;
