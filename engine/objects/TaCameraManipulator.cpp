/*
 * Orbits a camera about its target: two angles and an arm vector kept here place the eye, and
 * collected mouse movement pans the target. The setters and presets mostly store state; Update
 * turns it into a camera position and a locked view matrix, then clears the pan. Once that lock is
 * set, the camera's own Update no longer shows new angles, so a change appears after the next
 * Update of the manipulator. NotifyMouseMove, the presets and Reset work without a camera, but
 * rotation, zoom, LookAt and Update need SetCamera first.
 */
#include "objects/TaCameraManipulator.h"

#include "scene/TaGlobalSettings.h"

#include <cmath>

namespace
{
// pi/2 and pi/6 as the presets store them.
constexpr double kHalfPi = 1.5707963705062866;
constexpr double kSixthPi = 0.5235988;
// Near and far every preset and zoom change puts back.
constexpr float kNear = 1.0f;
constexpr float kFar = 40000.0f;

// v divided by its length when that is above 0.
CTaVector3 Unit(const CTaVector3& v)
{
    // A zero vector comes back unchanged instead of being divided by zero; a pan axis that
    // flattens to nothing then adds no movement.
    const float length = v.GetLength();
    return length > 0.0f ? v / length : v;
}
} // namespace

const double CTaCameraManipulatorArcBall::ms_defaultAngleX = kSixthPi;
const double CTaCameraManipulatorArcBall::ms_defaultAngleZ = 0.0;
const float CTaCameraManipulatorArcBall::ms_defaultDx = 0.0f;
const float CTaCameraManipulatorArcBall::ms_defaultDy = 0.0f;
const float CTaCameraManipulatorArcBall::ms_defaultDz = 0.0f;
// The arm lies along -Y and the angles do all the turning. Its length of 200 matches the presets'
// zoom factor of 0.2, as zoom is distance x 0.001.
const CTaVector3 CTaCameraManipulatorArcBall::ms_defaultArcballVector(0.0f, -200.0f, 0.0f);
const CTaVector3 CTaCameraManipulatorArcBall::ms_defaultTarget(0.0f, 0.0f, 0.0f);

CTaCameraManipulatorArcBall::CTaCameraManipulatorArcBall()
    : m_pCamera(nullptr), m_dAngleX(ms_defaultAngleX), m_dAngleZ(ms_defaultAngleZ), m_fDx(ms_defaultDx),
      m_fDy(ms_defaultDy), m_fDz(ms_defaultDz), m_arcballVector(ms_defaultArcballVector)
{
}

void CTaCameraManipulatorArcBall::SetCamera(CTaCamera* camera)
{
    m_pCamera = camera;
    if (!camera)
        return;
    camera->Update();
    m_dAngleX = camera->GetAngleX();
    m_dAngleZ = camera->GetAngleZ();
    // Turns the zoom factor back into an arm, so the camera keeps its distance: 0.35 gives (0,
    // -350, 0).
    m_arcballVector = CTaVector3(0.0f, camera->GetZoomFactor() * -1000.0f, 0.0f);
}

void CTaCameraManipulatorArcBall::NotifyMouseMove(float dx, float dy, float dz)
{
    // Adds up, so several mouse events between two Updates count together: 3 and then 4 pan by 7.
    m_fDx += dx;
    m_fDy += dy;
    m_fDz += dz;
}

void CTaCameraManipulatorArcBall::RotateX(double angle)
{
    SetAngleX(m_dAngleX + angle);
}

void CTaCameraManipulatorArcBall::RotateZ(double angle)
{
    SetAngleZ(m_dAngleZ + angle);
}

void CTaCameraManipulatorArcBall::SetAngleX(double angle)
{
    // The angle is held twice: Update turns by the member, while SetCamera reads the camera's copy
    // back. It is neither wrapped nor limited here.
    m_dAngleX = angle;
    m_pCamera->SetAngleX(angle);
}

void CTaCameraManipulatorArcBall::SetAngleZ(double angle)
{
    m_dAngleZ = angle;
    m_pCamera->SetAngleZ(angle);
}

void CTaCameraManipulatorArcBall::SetZoomDistance(float distance)
{
    // The lower bound also catches zero and negative distances, which would put the arm on the
    // target or flip it to the far side.
    if (distance < 10.0f)
        distance = 10.0f;
    m_arcballVector = CTaVector3(0.0f, -distance, 0.0f);
    m_pCamera->SetZoomFactor(distance * 0.001f);
    m_pCamera->SetZNear(kNear);
    m_pCamera->SetZFar(kFar);
}

void CTaCameraManipulatorArcBall::LookAt(const CTaVector3& position)
{
    m_pCamera->GetTargetAsMovable()->SetRelativePosition(position, true);
    // Recomputes the camera's angles only. The angles and arm kept here stay, so the next Update
    // orbits the new target as it did the old one.
    m_pCamera->CalcCameraAngle();
    m_pCamera->SetFarNearZoom();
    m_pCamera->Update();
}

void CTaCameraManipulatorArcBall::Update(float)
{
    CTaCamera* camera = m_pCamera;
    CTaMovable* target = camera->GetTargetAsMovable();
    const CTaVector3 t = target->GetRelativePosition();
    const int32_t type = camera->GetType().m_value;

    // 1. The game view stands at the global offset from the target, unturned.
    if (type == CTaCamera::EType::e_type_3d_game)
    {
        m_dAngleX = 0.0;
        m_dAngleZ = 0.0;
        camera->SetRelativePosition(t + CTaGlobalSettings::GetInstance()->GetCameraOffset(), true);
    }
    else
    {
        camera->SetRelativePosition(t + m_arcballVector, true);
    }

    // 2-4. The look-at view, turned about the target.
    const CTaVector3 eye = camera->GetRelativePosition() + camera->GetPositionOffset();
    const CTaVector3 at = t + camera->GetTargetOffset();
    CTaMatrix44 lookAt;
    // Built from the unturned eye, which looks along +Y when there are no offsets. The Z up vector
    // is therefore never parallel to the view direction, even for a top view, where turning the
    // eye first would leave the look-at undefined.
    lookAt.setLookAtRH(eye, at, camera->GetUp());
    // Row-vector turns through the origin: Z rows (c, s, 0), (-s, c, 0),
    // (0, 0, 1); X rows (1, 0, 0), (0, c, s), (0, -s, c).
    CTaMatrix44 turnX;
    turnX.setRotationX(static_cast<float>(m_dAngleX));
    // Moves the target to the origin, turns about Z and then X, moves back and applies the
    // look-at. Z comes first so that the tilt stays about the screen's horizontal axis. With the
    // target at the origin, an arm of 200, no offsets and a tilt of 30 degrees, the eye ends at
    // (0, -173.2, 100).
    const CTaMatrix44 view = CTaMatrix44::makeTranslation(-t)
                                 .MultiplyCorrect(CTaMatrix44::makeRotationZ(static_cast<float>(m_dAngleZ)))
                                 .MultiplyCorrect(turnX)
                                 .MultiplyCorrect(CTaMatrix44::makeTranslation(t))
                                 .MultiplyCorrect(lookAt);

    // 5. The camera stands where the turned view puts the eye.
    camera->SetRelativePosition(view.getInverseGeneric(nullptr).getTranslation(), true);
    // Locks the view; otherwise the camera's Update below would replace it with a plain look-at
    // without the turn.
    camera->SetViewMatrix(view);
    camera->SetAngleX(m_dAngleX);
    camera->SetAngleZ(m_dAngleZ);

    // 6. Pan axes: the view's own axes for orthographic views; for the
    // others the right and up axes flattened onto the ground and the world
    // Z, so that panning stays level and dz lifts.
    CTaVector3 a(0.0f, 0.0f, 0.0f), b(0.0f, 0.0f, 0.0f), c(0.0f, 0.0f, 0.0f);
    bool pans = true;
    if (type == CTaCamera::EType::e_type_3d_ortho)
    {
        // For row vectors the view's axes in world space are its columns, not its rows.
        a = CTaVector3(view(0, 0), view(1, 0), view(2, 0));
        b = CTaVector3(view(0, 1), view(1, 1), view(2, 1));
        c = CTaVector3(view(0, 2), view(1, 2), view(2, 2));
    }
    else if (type == CTaCamera::EType::e_type_3d_perspective || type == CTaCamera::EType::e_type_3d_game)
    {
        // Unit later restores the length lost by flattening, so pan speed does not depend on tilt.
        // At 30 degrees the up axis (0, 0.5, 0.866) becomes (0, 0.5, 0) and then (0, 1, 0).
        a = CTaVector3(view(0, 0), view(1, 0), 0.0f);
        b = CTaVector3(view(0, 1), view(1, 1), 0.0f);
        c = CTaVector3(0.0f, 0.0f, 1.0f);
    }
    else
    {
        pans = false;
    }

    // 7. The target moves; the camera follows at the next Update.
    if (pans)
        target->Translate(Unit(a) * m_fDx + Unit(b) * m_fDy + Unit(c) * m_fDz, true);
    camera->Update();
    // The movement is used up; left in place, it would pan the target again at every Update.
    m_fDx = 0.0f;
    m_fDy = 0.0f;
    m_fDz = 0.0f;
    camera->Update();
}

void CTaCameraManipulatorArcBall::ApplyPreset(double angleX, double angleZ, int32_t type, float zoom,
                                              const CTaVector3& arcballVector)
{
    if (!m_pCamera)
        return;
    m_dAngleX = angleX;
    m_dAngleZ = angleZ;
    m_arcballVector = arcballVector;
    const CTaVector3 t = m_pCamera->GetTarget();
    // A provisional place on the default arm; the arm passed in counts from the manipulator's next
    // Update.
    m_pCamera->SetRelativePosition(t + ms_defaultArcballVector, true);
    m_pCamera->SetZNear(kNear);
    m_pCamera->SetZFar(kFar);
    m_pCamera->SetUp(CTaVector3(0.0f, 0.0f, 1.0f));
    m_pCamera->SetType(CTaCamera::EType(type));
    m_pCamera->SetZoomFactor(zoom);
    m_pCamera->Update();
}

void CTaCameraManipulatorArcBall::SetViewTop()
{
    // The quarter turn about X brings world +Z towards the viewer, putting the eye 200 above the
    // target.
    ApplyPreset(kHalfPi, 0.0, CTaCamera::EType::e_type_3d_ortho, 0.2f, ms_defaultArcballVector);
}

void CTaCameraManipulatorArcBall::SetViewLeft()
{
    // The quarter turn about Z puts the eye at the target plus (-200, 0, 0), looking along +X.
    ApplyPreset(0.0, kHalfPi, CTaCamera::EType::e_type_3d_ortho, 0.2f, ms_defaultArcballVector);
}

void CTaCameraManipulatorArcBall::SetViewFront()
{
    ApplyPreset(0.0, 0.0, CTaCamera::EType::e_type_3d_ortho, 0.2f, ms_defaultArcballVector);
}

void CTaCameraManipulatorArcBall::SetViewGame()
{
    // Update replaces the angles with zero and the arm with the global camera offset for as long
    // as this type is set.
    ApplyPreset(0.0, 0.0, CTaCamera::EType::e_type_3d_game, 1.0f, CTaVector3(0.0f, -1000.0f, 0.0f));
}

void CTaCameraManipulatorArcBall::SetViewPerspective()
{
    ApplyPreset(kSixthPi, 0.0, CTaCamera::EType::e_type_3d_perspective, 0.2f, ms_defaultArcballVector);
}

void CTaCameraManipulatorArcBall::Set2d()
{
    // Same direction as the top view, but a zoom of 1.0 makes the orthographic extent five times
    // as large.
    ApplyPreset(kHalfPi, 0.0, CTaCamera::EType::e_type_3d_ortho, 1.0f, ms_defaultArcballVector);
}

void CTaCameraManipulatorArcBall::Reset()
{
    if (!m_pCamera)
        return;
    m_dAngleX = ms_defaultAngleX;
    m_dAngleZ = ms_defaultAngleZ;
    // Movement not yet applied is dropped, so it cannot shift the target away from its default
    // place. The camera's type and up vector are kept, unlike with the presets.
    m_fDx = ms_defaultDx;
    m_fDy = ms_defaultDy;
    m_fDz = ms_defaultDz;
    m_arcballVector = ms_defaultArcballVector;
    m_pCamera->GetTargetAsMovable()->SetRelativePosition(ms_defaultTarget, true);
    m_pCamera->CalcCameraAngle();
    m_pCamera->SetFarNearZoom();
    // Unturned for now: the default tilt reaches the camera's place and view with the
    // manipulator's next Update.
    m_pCamera->SetRelativePosition(ms_defaultTarget + m_arcballVector, true);
    m_pCamera->Update();
}
