/*
 * Draws the transform gizmo and turns mouse moves into changes of the captured objects. The
 * constructor lists all handles in one table, which drawing, colouring and pick lookup share;
 * Initialize must build the geometry before anything is drawn. A drag needs the handle's flags set
 * and OnDragStarted called first, then one OnDrag call per mouse move. Those calls project the
 * axis to the screen or intersect picking rays with the handle's plane, both through the current
 * camera, and apply the result to m_captured. Axis and plane directions come from g_Selection,
 * while the centre comes from m_captured.
 */
#include "viewport/TaManipulator.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

#include "core/TaId.h"
#include "math/geometry/TaRay3.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaControlPoint.h"
#include "objects/TaPath.h"
#include "objects/TaPathTangentPoint.h"
#include "render/TaDisplayDriver.h"
#include "scene/TaPickIdRegistry.h"
#include "shell/QTaStatusBar.h"
#include "shell/TaEditorInterface.h"
#include "shell/TaGameEditorSettings.h"

namespace
{

const CTaRGB<float> kHalfX(0.5f, 0.0f, 0.0f);
const CTaRGB<float> kHalfY(0.0f, 0.5f, 0.0f);
const CTaRGB<float> kHalfZ(0.0f, 0.0f, 0.5f);

// The three plane triangles, XY, YZ, XZ, shared by moving and scaling.
void InitializePlanes(CTaPrimitiveTriangle (&planes)[3])
{
    // The order XY, YZ, XZ must match kPlanes in the constructor, which assigns the flags by
    // index. The colours given here last only until SetHandleColours or a pick pass sets others.
    const CTaVector3 o(0, 0, 0), x(20, 0, 0), y(0, 20, 0), z(0, 0, 20);
    planes[0].Initialize(o, x, y, kHalfX);
    planes[1].Initialize(o, y, z, kHalfY);
    planes[2].Initialize(o, z, x, kHalfZ);
}

// The parameter at which the ray meets the plane, read as normal . p =
// distance; 0 when the ray runs parallel to it.
float RayPlaneParameter(const CTaRay3& ray, const CTaPlane& plane)
{
    // Example: with normal (0, 0, 1), distance 0, origin (0, 0, -10) and direction (0, 0, 1) the
    // result is (0 + 10) / 1 = 10. The 0 for a parallel ray cannot pass for a hit, since HitPlane
    // accepts only parameters above 1.
    const float denominator = ray.GetDirection().DotProduct(plane.GetNormal());
    if (denominator == 0.0f)
        return 0.0f;
    return (plane.GetDistance() - ray.GetOrigin().DotProduct(plane.GetNormal())) / denominator;
}

} // namespace

CTaManipulator::CTaManipulator()
    : m_iFlags(0), m_fSizeFactor(1.0f), m_dragOrigin(0, 0, 0), m_dragOffset(0, 0, 0), m_dragDelta(0, 0, 0),
      m_bInitialized(false)
{
    // The fill order is a contract with DrawHandles, which picks handles by index: 0-2 move
    // arrows, 3-5 move planes, 6-8 rings, 9-11 scale handles, 12-14 scale planes, 15 the box. The
    // table points into this object's own members, so a copied table would refer to the parts of
    // another manipulator.
    static const int32_t kAxes[3] = {e_flags_x, e_flags_y, e_flags_z};
    static const int32_t kPlanes[3] = {e_flags_xy, e_flags_yz, e_flags_xz};
    int n = 0;
    for (int i = 0; i < 3; ++i)
        m_handles[n++] = SHandle{{&m_moveArrows[i].GetShaft(), &m_moveArrows[i].GetHead()}, kAxes[i]};
    for (int i = 0; i < 3; ++i)
        m_handles[n++] = SHandle{{&m_movePlanes[i], nullptr}, kPlanes[i]};
    for (int i = 0; i < 3; ++i)
        m_handles[n++] = SHandle{{&m_rotateRings[i], nullptr}, kAxes[i]};
    for (int i = 0; i < 3; ++i)
        m_handles[n++] = SHandle{{&m_scaleHandles[i].GetShaft(), &m_scaleHandles[i].GetHead()}, kAxes[i]};
    for (int i = 0; i < 3; ++i)
        m_handles[n++] = SHandle{{&m_scalePlanes[i], nullptr}, kPlanes[i]};
    m_handles[n++] = SHandle{{&m_scaleBox, nullptr}, e_flags_xyz};
}

CTaManipulator::~CTaManipulator() { Release(); }

void CTaManipulator::Initialize()
{
    static const CTaRGB<float> kColours[3] = {kHalfX, kHalfY, kHalfZ};
    const CTaVector3 origin(0, 0, 0);
    for (int i = 0; i < 3; ++i)
    {
        const ETaAxis axis = ETaAxis(i);
        m_moveArrows[i].Initialize(axis, origin, 0.5f, 20.0f, 10, 2.0f, 10.0f, 10, kColours[i]);
        m_rotateRings[i].Initialize(axis, origin, 15.0f, 20.0f, 20, CTaRGBA<float>(kColours[i], 1.0f));
        m_scaleHandles[i].Initialize(axis, origin, 1.0f, 20.0f, 10, CTaVector3(2, 2, 2), kColours[i]);
    }
    InitializePlanes(m_movePlanes);
    InitializePlanes(m_scalePlanes);
    m_scaleBox.Initialize(origin, CTaVector3(2, 2, 2), CTaRGB<float>(1, 1, 1));
    // DrawHandles draws nothing until this is set.
    m_bInitialized = true;
}

// Only the geometry goes. The handle table stays valid, so Initialize can build the parts again
// afterwards.
void CTaManipulator::Release()
{
    for (int i = 0; i < 3; ++i)
    {
        m_moveArrows[i].Release();
        m_movePlanes[i].Release();
        m_rotateRings[i].Release();
        m_scaleHandles[i].Release();
        m_scalePlanes[i].Release();
    }
    m_scaleBox.Release();
    m_bInitialized = false;
}

// ---------------------------------------------------------------------------
// Drawing.

bool CTaManipulator::ComputeWorld(CTaMatrix44& world) const
{
    if (g_Selection.IsEmpty())
        return false;
    CTaMatrix44 selection = g_Selection.GetWorldTM();
    // The selection's own scale is removed so that the gizmo's size depends on m_fSizeFactor
    // alone. With a factor of 0.5, the triangle corners at 20 units end up 10 units from the
    // centre.
    selection.NoScale();
    world = CTaMatrix44::makeScale(CTaVector3(m_fSizeFactor, m_fSizeFactor, m_fSizeFactor)).MultiplyCorrect(selection);
    return true;
}

void CTaManipulator::DrawHandles(bool pick)
{
    CTaMatrix44 world;
    if (!m_bInitialized || !ComputeWorld(world))
        return;
    int first = 0, count = 0;
    // The ranges index m_handles in the constructor's order: moving takes 0 to 5, rotating 6 to 8,
    // scaling 9 to 15. A handle added to the table shifts the ranges after it.
    switch (g_EditorInterface.GetModifier())
    {
    case ITaEditorInterface::e_modifier_move: first = 0; count = 6; break;
    case ITaEditorInterface::e_modifier_rotate: first = 6; count = 3; break;
    case ITaEditorInterface::e_modifier_scale: first = 9; count = 7; break;
    default: return;
    }
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // Every face of the solid handles counts.
    driver->SetCullModeNone();
    driver->SetFillMode(TA_FILL_SOLID);
    for (int h = first; h < first + count; ++h)
        for (CTaPrimitive* part : m_handles[h].parts)
        {
            if (!part)
                continue;
            // The id colour replaces the part's display colour and is not put back here, so
            // SetHandleColours has to run before the next Render.
            if (pick)
                part->SetColor(CTaPickIdRegistry::ColorOfId(part->GetPickId()));
            part->BeginRender(world, false);
            // The primitive effects blend in their pass; a pick pixel must be
            // the id itself.
            if (pick)
                driver->SetBlendNone();
            part->Render();
            part->EndRender();
        }
}

void CTaManipulator::Render() { DrawHandles(false); }

void CTaManipulator::RenderPickBuffer() { DrawHandles(true); }

CTaRGBA<float> CTaManipulator::BrightColour(int32_t flags)
{
    return CTaRGBA<float>((flags & e_flags_x) ? 1.0f : 0.0f, (flags & e_flags_y) ? 1.0f : 0.0f,
                          (flags & e_flags_z) ? 1.0f : 0.0f, 1.0f);
}

CTaRGBA<float> CTaManipulator::NormalColour(int32_t flags)
{
    // Halves the colour but keeps alpha at 1. Flags 3 (XY) give (0.5, 0.5, 0), against (1, 1, 0)
    // when bright.
    const CTaRGBA<float> bright = BrightColour(flags);
    return CTaRGBA<float>(bright.r * 0.5f, bright.g * 0.5f, bright.b * 0.5f, 1.0f);
}

void CTaManipulator::SetHandleColours(int32_t brightFlags, uint32_t hoveredId)
{
    for (SHandle& handle : m_handles)
    {
        // The flags must match as a whole: dragging XY (3) brightens the XY planes but not the X
        // arrow (1). Handles of other modifiers with equal flags brighten too, though only the
        // current modifier's are drawn.
        bool bright = brightFlags != 0 && handle.flags == brightFlags;
        // A match on either part brightens the whole handle, so shaft and head always share one
        // colour. Id 0 means nothing is hovered.
        for (CTaPrimitive* part : handle.parts)
            bright = bright || (part && hoveredId != 0 && part->GetPickId() == hoveredId);
        const CTaRGBA<float> colour = bright ? BrightColour(handle.flags) : NormalColour(handle.flags);
        for (CTaPrimitive* part : handle.parts)
            if (part)
                part->SetColor(colour);
    }
}

int32_t CTaManipulator::FindFlagsOfPickId(uint32_t id) const
{
    // Id 0 stands for no handle and is turned away before it can be compared with a part's id.
    if (id == 0)
        return 0;
    for (const SHandle& handle : m_handles)
        for (const CTaPrimitive* part : handle.parts)
            if (part && part->GetPickId() == id)
                return handle.flags;
    return 0;
}

// ---------------------------------------------------------------------------
// Planes and axes.

CTaPlane CTaManipulator::GetSelectionPlane() const
{
    CTaPlane plane;
    // An axis and the plane across it share a case: X (1) and YZ (6) both use the normal along X.
    // This serves a ring turning about X as well as a drag within YZ. Flags 0 and 7 have no plane
    // of their own and keep the default one.
    switch (m_iFlags)
    {
    case 1:
    case 6: plane = CTaPlane(CTaVector3(1, 0, 0), 0.0f); break;
    case 2:
    case 5: plane = CTaPlane(CTaVector3(0, 1, 0), 0.0f); break;
    case 3:
    case 4: plane = CTaPlane(CTaVector3(0, 0, 1), 0.0f); break;
    default: break;
    }
    if (!g_Selection.IsEmpty())
        plane = plane * g_Selection.GetWorldTM();
    // Normalised after the transform, because the selection's world matrix may carry scale.
    plane.Normalize();
    return plane;
}

CTaVector3 CTaManipulator::GetUnitAxis2() const
{
    return CTaVector3((m_iFlags & e_flags_x) ? 1.0f : 0.0f, (m_iFlags & e_flags_y) ? 1.0f : 0.0f,
                      (m_iFlags & e_flags_z) ? 1.0f : 0.0f);
}

CTaVector3 CTaManipulator::GetUnitAxis3() const
{
    CTaVector3 axis = GetUnitAxis2();
    axis.Normalize();
    // With an empty selection the axis stays in untransformed space.
    if (!g_Selection.IsEmpty())
        axis = axis.TransformNormal(g_Selection.GetWorldTM());
    return axis;
}

// ---------------------------------------------------------------------------
// Dragging.

void CTaManipulator::OnDragStarted()
{
    OnDragStarted(QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
}

void CTaManipulator::OnDragStarted(bool captureWholeSelection)
{
    m_captured.Clear(true);
    const CTaIdentifier& tangentType = TAID::GetSingleton()->path_tangent_point;
    for (const auto& entry : g_Selection.GetObjectList())
    {
        CTaPickableObject* handle = entry.first;
        // Here everything selected is taken as it is, without the movable, parent and tangent
        // checks below.
        if (captureWholeSelection)
        {
            m_captured.AddObject(handle, false);
            continue;
        }
        CTaObject* object = handle->GetAsObject();
        if (!object || !object->IsMovable())
            continue;
        CTaMovable* movable = static_cast<CTaMovable*>(object);
        // A child moves along with its parent. If it were captured as well, the drag would be
        // applied to it twice.
        if (movable->GetParent() && g_Selection.Find(movable->GetParent()))
            continue;
        if (object->GetTypeIdentifier() == tangentType)
        {
            // Both tangents of a point dragged together move apart.
            CTaPathTangentPoint* tangent = static_cast<CTaPathTangentPoint*>(object);
            // The control point may be of another type; the cast then gives null and only the
            // breaking is skipped, while the tangent is still captured.
            if (CTaPathPoint* point = dynamic_cast<CTaPathPoint*>(tangent->GetControlPoint()))
            {
                CTaPathTangentPoint* other = point->GetIn() == tangent ? point->GetOut() : point->GetIn();
                if (other && g_Selection.Find(other))
                    point->SetBreakable(true);
            }
        }
        m_captured.AddObject(handle, false);
    }
    // Read only once the capture is complete, since it is the group's position that OnDragPosition
    // adds its offset to.
    m_dragOrigin = m_captured.GetPosition();
    m_dragOffset = CTaVector3(0, 0, 0);
    m_dragDelta = CTaVector3(0, 0, 0);
    QTaSelectionInfoLineEdit::GetInstance()->SetDelta(m_dragDelta);
}

bool CTaManipulator::ProjectAxis(CTaVector3& p0, CTaVector3& p1) const
{
    const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    if (!camera)
        return false;
    // Translation only: the axis from GetUnitAxis3 is already in world space, so a rotation here
    // would turn it a second time.
    const CTaMatrix44 world = CTaMatrix44::makeTranslation(m_captured.GetPosition());
    p0 = CTaVector3(0, 0, 0).Project(world, camera->GetViewMatrix(), camera->GetProjectionMatrix(),
                                     camera->GetViewport());
    p1 = GetUnitAxis3().Project(world, camera->GetViewMatrix(), camera->GetProjectionMatrix(), camera->GetViewport());
    return true;
}

bool CTaManipulator::HitPlane(const CTaPlane& plane, float x0, float y0, float x1, float y1, bool absolute,
                              CTaVector3& hit0, CTaVector3& hit1) const
{
    const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    if (!camera)
        return false;
    CTaRay3 ray0, ray1;
    ray0.ComputePickingRay(CTaVector2(x0, y0), camera->GetViewMatrix(), camera->GetProjectionMatrix(),
                           camera->GetViewport());
    ray1.ComputePickingRay(CTaVector2(x1, y1), camera->GetViewMatrix(), camera->GetProjectionMatrix(),
                           camera->GetViewport());
    // Both parameters are checked before either hit is written, so on failure the caller's points
    // stay untouched. A parallel ray gives 0 and fails the check.
    float t0 = RayPlaneParameter(ray0, plane);
    float t1 = RayPlaneParameter(ray1, plane);
    if (absolute)
    {
        t0 = std::fabs(t0);
        t1 = std::fabs(t1);
    }
    // At 1 or less the plane lies behind or right at the eye.
    if (!(t0 > 1.0f && t1 > 1.0f))
        return false;
    hit0 = ray0.GetOrigin() + ray0.GetDirection() * t0;
    hit1 = ray1.GetOrigin() + ray1.GetDirection() * t1;
    return true;
}

bool CTaManipulator::HitSelectionPlane(float x0, float y0, float x1, float y1, CTaVector3& hit0,
                                       CTaVector3& hit1) const
{
    // Negated, the normal reads the plane as normal . p = distance.
    CTaPlane plane = GetSelectionPlane();
    plane.SetNormal(-plane.GetNormal());
    return HitPlane(plane, x0, y0, x1, y1, false, hit0, hit1);
}

void CTaManipulator::onDragPositionSingleAxis(float x0, float y0, float x1, float y1)
{
    CTaVector3 p0, p1;
    if (!ProjectAxis(p0, p1))
        return;
    CTaVector3 screen = p1 - p0;
    const float pixelsPerUnit = screen.GetLength();
    // An axis with practically no projected length gives no direction to measure along, and
    // dividing by it would blow up the step. Written negated, the test also rejects NaN.
    if (!(pixelsPerUnit > 1e-6f))
        return;
    screen.Normalize();
    // The mouse move is projected onto the axis on screen and converted to axis lengths. If one
    // unit projects to (50, 0, 0), a move of 100 pixels to the right gives t = 100 / 50 = 2, and a
    // purely vertical move gives 0.
    const float t = CTaVector3(x1 - x0, y1 - y0, 0.0f).DotProduct(screen) / pixelsPerUnit;
    m_dragOffset += GetUnitAxis3() * t;
}

void CTaManipulator::onDragPositionDualAxis(float x0, float y0, float x1, float y1)
{
    CTaVector3 hit0, hit1;
    // Only the difference of the hits counts, so the handle may be gripped anywhere without the
    // objects jumping to the cursor.
    if (HitSelectionPlane(x0, y0, x1, y1, hit0, hit1))
        m_dragOffset += hit1 - hit0;
}

void CTaManipulator::OnDragPosition(float x0, float y0, float x1, float y1)
{
    // The helpers change only m_dragOffset, which collects the unsnapped movement. For other
    // flags, or when a helper gives up, it stays as it was and the snapping below still runs.
    switch (m_iFlags)
    {
    case 1:
    case 2:
    case 4: onDragPositionSingleAxis(x0, y0, x1, y1); break;
    case 3:
    case 5:
    case 6: onDragPositionDualAxis(x0, y0, x1, y1); break;
    default: break;
    }
    // The group's target is snapped, not each object.
    const CTaVector3 target = g_EditorSettings.ApplySnapTo(m_dragOrigin + m_dragOffset);
    // Measured from where the group is now, not from the last mouse move, so small moves are not
    // lost to snapping. If snapping rounded to multiples of 10, two moves of 4 from 0 would give
    // offsets 4 and 8, and so deltas 0 and 10.
    const CTaVector3 delta = target - m_captured.GetPosition();
    m_captured.Translate(delta);
    m_dragDelta += delta;
    QTaSelectionInfoLineEdit::GetInstance()->SetDelta(m_dragDelta);
}

void CTaManipulator::OnDragRotation(float x0, float y0, float x1, float y1)
{
    CTaPlane plane = GetSelectionPlane();
    const CTaVector3 n = plane.GetNormal();
    // RayPlaneParameter expects normal . p = distance, so one sign has to flip. Here it is the
    // distance, unlike in HitSelectionPlane, because the normal's direction decides the sign of
    // the angle below.
    plane.SetDistance(-plane.GetDistance());
    CTaVector3 hit0, hit1;
    if (!HitPlane(plane, x0, y0, x1, y1, true, hit0, hit1))
        return;
    const CTaVector3 centre = m_captured.GetPosition();
    // m and r point from the centre to the old and new hit. Crossing each with n turns both a
    // quarter within the plane, so v lies along n or against it and s tells the sense of the turn.
    // With n = (0, 0, 1), m = (1, 0, 0) and r = (0, 1, 0), v is (0, 0, 1), s is 1 and c is 0, an
    // angle of +pi/2; r = (0, -1, 0) gives -pi/2.
    const CTaVector3 m = (hit0 - centre).getNormalized();
    const CTaVector3 r = (hit1 - centre).getNormalized();
    const CTaVector3 t = n.CrossProduct(m).getNormalized();
    const CTaVector3 u = n.CrossProduct(r).getNormalized();
    const CTaVector3 v = t.CrossProduct(u).getNormalized();
    // Rounding can carry the cosine of two opposite directions below -1.
    const float c = std::clamp(m.DotProduct(r), -1.0f, 1.0f);
    const float s = n.DotProduct(v);
    // Equal directions need no turn, and exactly opposite ones have a zero cross product and thus
    // no sense of rotation.
    if (!(c < 1.0f) || s == 0.0f)
        return;
    const float angle = (s > 0.0f ? 1.0f : -1.0f) * std::acos(c);
    // The angle goes to the component of each set flag, so a ring, having a single flag, turns
    // about one axis.
    const CTaEulerAngles turn((m_iFlags & e_flags_x) ? angle : 0.0f, (m_iFlags & e_flags_y) ? angle : 0.0f,
                              (m_iFlags & e_flags_z) ? angle : 0.0f);
    m_captured.Rotate(turn);
}

void CTaManipulator::onDragScaleSingleAxis(float x0, float y0, float x1, float y1)
{
    CTaVector3 p0, p1;
    if (!ProjectAxis(p0, p1))
        return;
    // Depth is dropped so that the lengths below are pure screen distances, comparable with the
    // mouse positions.
    p0.z = 0.0f;
    p1.z = 0.0f;
    const CTaVector3 h = p1 - p0;
    const CTaVector3 l = CTaVector3(x0, y0, 0.0f) - p0;
    const CTaVector3 m = CTaVector3(x1, y1, 0.0f) - p0;
    const float length = h.GetLength();
    if (!(length > 0.01f))
        return;
    // Distances of the old and new mouse position from the centre, measured along the axis. With
    // the centre at x = 100 and the axis pointing right, a move from x = 140 to 160 gives 40 and
    // 60, a ratio of 1.5. The absolute values keep the ratio from turning negative when the mouse
    // crosses the centre.
    const float before = std::fabs(l.DotProduct(h) / length);
    const float after = std::fabs(m.DotProduct(h) / length);
    // A move that starts on the gizmo's centre has no length to compare with.
    if (!(before > 0.0f))
        return;
    const float ratio = after / before;
    CTaVector3 factor(1, 1, 1);
    // OnDragScale calls this for flags 1, 2 and 4 only, so the last branch is Z.
    if (m_iFlags == e_flags_x)
        factor.x = ratio;
    else if (m_iFlags == e_flags_y)
        factor.y = ratio;
    else
        factor.z = ratio;
    m_captured.Scale(factor);
}

void CTaManipulator::onDragScaleDualAxis(float x0, float y0, float x1, float y1)
{
    CTaVector3 hit0, hit1;
    if (!HitSelectionPlane(x0, y0, x1, y1, hit0, hit1))
        return;
    const CTaVector3 centre = m_captured.GetPosition();
    const float h = (hit0 - centre).GetLength();
    const float l = (hit1 - centre).GetLength();
    // The factor is the ratio of the distances from the centre: 10 before and 15 after give 1.5,
    // applied as (1.5, 1.5, 1) for XY. A start practically on the centre has no usable distance
    // and leaves the scale alone.
    const float factor = h < 1.1920929e-7f ? 1.0f : l / h;
    m_captured.Scale(CTaVector3((m_iFlags & e_flags_x) ? factor : 1.0f, (m_iFlags & e_flags_y) ? factor : 1.0f,
                                (m_iFlags & e_flags_z) ? factor : 1.0f));
}

void CTaManipulator::onDragScaleUniform(float x0, float y0, float x1, float y1)
{
    // Right or up enlarges.
    const float e = std::clamp((x1 - x0) * 0.01f + 1.0f - (y1 - y0) * 0.01f, 0.01f, 100.0f);
    m_captured.Scale(CTaVector3(e, e, e));
}

void CTaManipulator::OnDragScale(float x0, float y0, float x1, float y1, bool uniform)
{
    // The factors are relative to the previous mouse move and multiply up over a drag. Flags 7
    // scale uniformly whatever `uniform` says; that argument matters only when the flags name no
    // handle, such as 0.
    switch (m_iFlags)
    {
    case 1:
    case 2:
    case 4: onDragScaleSingleAxis(x0, y0, x1, y1); break;
    case 3:
    case 5:
    case 6: onDragScaleDualAxis(x0, y0, x1, y1); break;
    case 7: onDragScaleUniform(x0, y0, x1, y1); break;
    default:
        if (uniform)
            onDragScaleUniform(x0, y0, x1, y1);
        break;
    }
}
