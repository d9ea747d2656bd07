// Camera manipulators: user input turned into camera motion. The editor owns
// them, binds them to its own camera or to scene cameras, feeds them mouse
// deltas, turns, zoom distances and look-at points, calls their Update and
// offers the view presets and Reset. A manipulator never owns its camera.
//
// CTaCameraManipulatorArcBall orbits a camera about its target: two angles
// turn the look-at view about the target, the arc-ball vector holds the
// camera's offset before the turn (its y is minus the zoom distance), and the
// pending mouse move pans the target at the next Update. Once it has updated
// a camera, that camera's view matrix stays locked (the manipulator's) until
// someone unlocks it; the projection is left to the camera.
//
// CTaCameraManipulatorFree only remembers its camera.
//
// The operations that reach the camera (Update, NotifyMouseMove, the turns,
// SetZoomDistance, LookAt) expect one to be bound; the presets and Reset do
// nothing without one. Main thread only.
#pragma once

#include "math/TaVector3.h"
#include "objects/TaCamera.h"

class CTaCameraManipulator
{
public:
    virtual ~CTaCameraManipulator() = default;
    virtual void SetCamera(CTaCamera* camera) = 0;
    virtual CTaCamera* GetCamera() const = 0;
    // elapsed: seconds since the last call.
    virtual void Update(float elapsed) = 0;
    virtual void SetViewTop() = 0;
    virtual void SetViewLeft() = 0;
    virtual void SetViewFront() = 0;
    virtual void SetViewGame() = 0;
    virtual void SetViewPerspective() = 0;
    virtual void Set2d() = 0;
    virtual void Reset() = 0;
};

class CTaCameraManipulatorArcBall : public CTaCameraManipulator
{
public:
    // The values the constructor, Reset and the presets start from.
    static const double ms_defaultAngleX;          // pi/6, radians
    static const double ms_defaultAngleZ;          // 0
    static const float ms_defaultDx;               // 0
    static const float ms_defaultDy;               // 0
    static const float ms_defaultDz;               // 0
    static const CTaVector3 ms_defaultArcballVector; // (0, -200, 0)
    static const CTaVector3 ms_defaultTarget;      // (0, 0, 0)

    // No camera; the default angles, move and vector.
    CTaCameraManipulatorArcBall();
    ~CTaCameraManipulatorArcBall() override = default;

    // Stores the camera; a camera is updated and lends its angles, and the
    // arc-ball vector becomes (0, -distance to its target, 0).
    void SetCamera(CTaCamera* camera) override;
    CTaCamera* GetCamera() const override { return m_pCamera; }
    // Places and turns the camera, then pans its target by the pending move
    // (see TaCameraManipulator.cpp). The elapsed time is not used.
    void Update(float elapsed) override;
    void SetViewTop() override;
    void SetViewLeft() override;
    void SetViewFront() override;
    void SetViewGame() override;
    void SetViewPerspective() override;
    void Set2d() override;
    // Default angles, move and vector, the target at the origin, the camera
    // 200 units in front of it.
    void Reset() override;

    // Adds mouse deltas to the pending move.
    void NotifyMouseMove(float dx, float dy, float dz);
    // Add to an angle (radians), copied into the camera.
    void RotateX(double angle);
    void RotateZ(double angle);
    void SetAngleX(double angle);
    void SetAngleZ(double angle);
    double GetAngleX() const { return m_dAngleX; }
    double GetAngleZ() const { return m_dAngleZ; }
    // At least 10 units; the camera's zoom follows, its near and far become
    // 1 and 40000.
    void SetZoomDistance(float distance);
    float GetZoomDistance() const { return -m_arcballVector.y; }
    void SetArcballVector(const CTaVector3& vector) { m_arcballVector = vector; }
    const CTaVector3& GetArcballVector() const { return m_arcballVector; }
    // The target moves to p; the camera's angles, near, far and zoom follow,
    // then its Update.
    void LookAt(const CTaVector3& position);

    // The move waiting for the next Update.
    CTaVector3 GetPendingMove() const { return CTaVector3(m_fDx, m_fDy, m_fDz); }

private:
    // One row of the preset table: angles, camera type and zoom factor, the
    // arc-ball vector; the camera stands at the target + the default vector.
    void ApplyPreset(double angleX, double angleZ, int32_t type, float zoom, const CTaVector3& arcballVector);

    CTaCamera* m_pCamera;
    double m_dAngleX;
    double m_dAngleZ;
    float m_fDx;
    float m_fDy;
    float m_fDz;
    CTaVector3 m_arcballVector;
};

class CTaCameraManipulatorFree : public CTaCameraManipulator
{
public:
    CTaCameraManipulatorFree() = default;
    ~CTaCameraManipulatorFree() override = default;

    void SetCamera(CTaCamera* camera) override { m_pCamera = camera; }
    CTaCamera* GetCamera() const override { return m_pCamera; }
    // None of these moves the camera.
    void Update(float) override {}
    void SetViewTop() override {}
    void SetViewLeft() override {}
    void SetViewFront() override {}
    void SetViewGame() override {}
    void SetViewPerspective() override {}
    void Set2d() override {}
    void Reset() override {}

private:
    CTaCamera* m_pCamera = nullptr;
};
