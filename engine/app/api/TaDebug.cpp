/*
 * Turns each debug call into geometry for the primitive manager's line and triangle batches.
 * Shapes with their own primitive class go through DrawShape, which lets a temporary primitive
 * render itself into the drawers, while loose lines and triangles go through AddLines and
 * AddTriangles, which hand over placed, coloured points with an index list. Both paths take
 * placement, colour and flags from the caller's settings and ask the manager for its drawers again
 * on each call, so no drawer pointer is kept here. The one piece of state is the default step
 * count.
 */
#include "app/api/TaDebug.h"

#include "math/TaMatrix44.h"
#include "render/primitives/TaPrimitiveCurved.h"
#include "render/primitives/TaPrimitiveDrawer.h"
#include "render/primitives/TaPrimitiveManager.h"
#include "render/primitives/TaPrimitiveShapes.h"

// --- settings ----------------------------------------------------------------------

TaDebugSettings::TaDebugSettings()
    : TaDebugSettings(CTaVector3(0.0f, 0.0f, 0.0f), CTaQuaternion(0.0f, 0.0f, 0.0f, 1.0f),
                      CTaVector3(1.0f, 1.0f, 1.0f))
{
}

// The default constructor delegates here, so the starting colour and flags are set in one place.
// As wire frame starts on, triangles drawn with fresh settings come out as outlines until
// SetWireFrame(false).
TaDebugSettings::TaDebugSettings(const CTaVector3& position, const CTaQuaternion& rotation, const CTaVector3& scale)
    : m_position(position),
      m_rotation(rotation),
      m_scale(scale),
      m_color(1.0f, 1.0f, 1.0f, 1.0f),
      m_bWireFrame(true),
      m_b2d(false)
{
}

TaDebugSettings& TaDebugSettings::SetPosition(const CTaVector3& position)
{
    m_position = position;
    return *this;
}

TaDebugSettings& TaDebugSettings::SetRotation(const CTaQuaternion& rotation)
{
    m_rotation = rotation;
    return *this;
}

TaDebugSettings& TaDebugSettings::SetScale(const CTaVector3& scale)
{
    m_scale = scale;
    return *this;
}

TaDebugSettings& TaDebugSettings::SetColor(const CTaRGBA<float>& colour)
{
    m_color = colour;
    return *this;
}

TaDebugSettings& TaDebugSettings::SetColor(const CTaRGB<float>& colour)
{
    m_color = CTaRGBA<float>(colour, 1.0f);
    return *this;
}

TaDebugSettings& TaDebugSettings::SetWireFrame(bool wire)
{
    m_bWireFrame = wire;
    return *this;
}

TaDebugSettings& TaDebugSettings::Set2d(bool is2d)
{
    m_b2d = is2d;
    return *this;
}

// Computed from the three parts on each call and never stored, so a setter called between two
// draws takes effect in the next one with nothing to refresh.
CTaMatrix44 TaDebugSettings::GetWorldTM() const
{
    CTaMatrix44 world;
    world.SetTRS(m_position, m_rotation, m_scale);
    return world;
}

// --- drawing -----------------------------------------------------------------------

namespace
{

// Starts within the range that SetDefaultNumSteps accepts, so GetDefaultNumSteps returns 3 to 100
// at all times.
int g_defaultNumSteps = 12;

// A shape built on the stack, never registered: initialised by `shape`, given
// the settings' wire-frame flag and placement, appended to the batches of the
// settings' flags, and gone with the call.
template <class TPrimitive, class TShape>
void DrawShape(const TaDebugSettings& settings, const TShape& shape)
{
    TPrimitive primitive;
    // Initialisation comes first, so the wire-frame flag and matrix set below are applied to a
    // finished shape and cannot be undone by it.
    shape(primitive);
    primitive.SetWireFrame(settings.m_bWireFrame);
    primitive.SetWorldTM(settings.GetWorldTM(), true);
    const CTaPrimitiveManager* manager = CTaPrimitiveManager::GetInstance();
    // The flag that went into the primitive also picks the triangle drawer, so the shape and the
    // batch it is given agree on wire frame.
    primitive.RenderWith(manager->GetLineDrawer(settings.m_b2d),
                         manager->GetTriangleDrawer(settings.m_b2d, settings.m_bWireFrame));
}

// The points placed by the settings and in their colour, as one list.
CTaPrimitivePointArrayContainer PlacedPoints(const TaDebugSettings& settings, const CTaVector3* points, int count)
{
    // `count` is a number of points, not of shapes, and one colour serves the whole list.
    return CTaPrimitivePointArrayContainer(settings.GetWorldTM(), points, count,
                                           TaConvertRGBAToARGB(settings.m_color));
}

void AddLines(const TaDebugSettings& settings, const CTaVector3* points, int count)
{
    if (CTaLinePrimitiveDrawer* lines = CTaPrimitiveManager::GetInstance()->GetLineDrawer(settings.m_b2d))
        lines->AddLineList(PlacedPoints(settings, points, count), CTaPrimitiveSequentialIndexContainer(count));
}

void AddTriangles(const TaDebugSettings& settings, const CTaVector3* points, int count)
{
    // The same points serve both looks: six of them make two triangles, filled or outlined
    // according to the drawer chosen here.
    CTaTrianglePrimitiveDrawer* triangles =
        CTaPrimitiveManager::GetInstance()->GetTriangleDrawer(settings.m_b2d, settings.m_bWireFrame);
    if (triangles)
        triangles->AddTriangleList(PlacedPoints(settings, points, count),
                                   CTaPrimitiveSequentialIndexContainer(count));
}

}  // namespace

void TaDebug::DrawBoxCenterExtents(const TaDebugSettings& settings, const CTaVector3& center,
                                   const CTaVector3& extents)
{
    // Capturing by reference is fine because DrawShape runs the lambda before it returns and does
    // not keep it.
    DrawShape<CTaPrimitiveBox>(settings, [&](CTaPrimitiveBox& box) { box.Initialize(center, extents, settings.m_color); });
}

void TaDebug::DrawBoxMinMax(const TaDebugSettings& settings, const CTaVector3& min, const CTaVector3& max)
{
    // For min (0, 0, 0) and max (4, 2, 2) this gives centre (2, 1, 1) and half extents (2, 1, 1).
    // The corners are not sorted, so a min above max gives a negative half extent.
    DrawBoxCenterExtents(settings, (min + max) * 0.5f, (max - min) * 0.5f);
}

void TaDebug::DrawRectangleMinMax(const TaDebugSettings& settings, const CTaVector2& min, const CTaVector2& max)
{
    DrawShape<CTaPrimitiveRect>(settings, [&](CTaPrimitiveRect& rect) { rect.Initialize(min, max, settings.m_color); });
}

void TaDebug::DrawRectangleCenterExtents(const TaDebugSettings& settings, const CTaVector2& center,
                                         const CTaVector2& extents)
{
    // Here the corner form is the basic one, the reverse of the boxes: centre (5, 5) with extents
    // (2, 1) becomes min (3, 4) and max (7, 6).
    DrawRectangleMinMax(settings, center - extents, center + extents);
}

void TaDebug::DrawSphere(const TaDebugSettings& settings, float radius, int steps)
{
    // The centre is fixed in local space, so the settings' position is what moves the sphere, and
    // an uneven scale stretches it into an ellipsoid.
    DrawShape<CTaPrimitiveSphere>(settings, [&](CTaPrimitiveSphere& sphere) {
        sphere.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), radius, steps, steps, settings.m_color);
    });
}

void TaDebug::DrawCircle(const TaDebugSettings& settings, float radius, int segments)
{
    DrawShape<CTaPrimitiveCircle>(settings, [&](CTaPrimitiveCircle& circle) {
        circle.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), radius, segments, settings.m_color);
    });
}

void TaDebug::DrawCylinder(const TaDebugSettings& settings, float radius, float height, ETaAxis axis, int segments)
{
    // The axis chooses the direction in local space; the settings' rotation then turns the shape,
    // so the two combine.
    DrawShape<CTaPrimitiveCylinder>(settings, [&](CTaPrimitiveCylinder& cylinder) {
        cylinder.Initialize(axis, CTaVector3(0.0f, 0.0f, 0.0f), radius, height, segments, settings.m_color, false);
    });
}

void TaDebug::DrawCone(const TaDebugSettings& settings, float radius, float height, ETaAxis axis, int segments)
{
    DrawShape<CTaPrimitiveCone>(settings, [&](CTaPrimitiveCone& cone) {
        cone.Initialize(axis, CTaVector3(0.0f, 0.0f, 0.0f), radius, height, segments, settings.m_color, false);
    });
}

void TaDebug::DrawLine(const TaDebugSettings& settings, const CTaVector3& a, const CTaVector3& b)
{
    // A local array is enough, as the points are placed and batched before AddLines returns.
    const CTaVector3 points[2] = {a, b};
    AddLines(settings, points, 2);
}

void TaDebug::DrawLineList(const TaDebugSettings& settings, const CTaArray<CTaVector3>& points)
{
    // An empty array gets no special case: it reaches the drawer as a list of count 0.
    AddLines(settings, points.GetData(), points.GetCount());
}

void TaDebug::DrawTriangle(const TaDebugSettings& settings, const CTaVector3& a, const CTaVector3& b,
                           const CTaVector3& c)
{
    const CTaVector3 points[3] = {a, b, c};
    AddTriangles(settings, points, 3);
}

void TaDebug::DrawTriangleList(const TaDebugSettings& settings, const CTaArray<CTaVector3>& points)
{
    AddTriangles(settings, points.GetData(), points.GetCount());
}

void TaDebug::DrawPoint(const TaDebugSettings&, const CTaVector3&) {}

void TaDebug::DrawPointList(const TaDebugSettings&, const CTaArray<CTaVector3>&) {}

// A value out of range is replaced, not clamped to the nearest limit: 2 and 101 both give 12,
// while 3 and 100 are kept.
void TaDebug::SetDefaultNumSteps(int n) { g_defaultNumSteps = (n < 3 || n > 100) ? 12 : n; }

int TaDebug::GetDefaultNumSteps() { return g_defaultNumSteps; }
