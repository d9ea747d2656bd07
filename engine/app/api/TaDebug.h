// TaDebugSettings, TaDebug: debug shapes drawn once, at the moment of the
// call. Each shape is appended, already in world space and coloured, to the
// primitive manager's per-frame batches (CTaPrimitiveManager::GetLineDrawer,
// GetTriangleDrawer), which the frame draws and empties; the settings give
// the shape's placement (translation, rotation, scale), colour, wire-frame
// and 2D flags. Outside the manager's Initialize ... Release nothing is
// drawn. Static functions only. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "math/TaColor.h"
#include "math/TaQuaternion.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "render/primitives/TaPrimitive.h"

class CTaMatrix44;

// A value: white wire-frame shapes in 3D at the origin unless set otherwise.
// The setters return the settings, so that calls chain.
struct TaDebugSettings
{
    TaDebugSettings();
    // Colour white, wire frame, 3D.
    TaDebugSettings(const CTaVector3& position, const CTaQuaternion& rotation, const CTaVector3& scale);
    TaDebugSettings(const TaDebugSettings& other) = default;
    TaDebugSettings& operator=(const TaDebugSettings& other) = default;
    ~TaDebugSettings() = default;

    TaDebugSettings& SetPosition(const CTaVector3& position);
    TaDebugSettings& SetRotation(const CTaQuaternion& rotation);
    TaDebugSettings& SetScale(const CTaVector3& scale);
    TaDebugSettings& SetColor(const CTaRGBA<float>& colour);
    // Alpha 1.
    TaDebugSettings& SetColor(const CTaRGB<float>& colour);
    TaDebugSettings& SetWireFrame(bool wire);
    TaDebugSettings& Set2d(bool is2d);

    // The placement as one matrix: scale, then rotation, then translation.
    CTaMatrix44 GetWorldTM() const;

    CTaVector3 m_position;
    CTaQuaternion m_rotation;
    CTaVector3 m_scale;
    CTaRGBA<float> m_color;
    bool m_bWireFrame;
    bool m_b2d;
};

struct TaDebug
{
    // A box of that centre and those half extents.
    static void DrawBoxCenterExtents(const TaDebugSettings& settings, const CTaVector3& center,
                                     const CTaVector3& extents);
    // The box with centre (min + max) / 2 and half extents (max - min) / 2.
    static void DrawBoxMinMax(const TaDebugSettings& settings, const CTaVector3& min, const CTaVector3& max);
    static void DrawRectangleMinMax(const TaDebugSettings& settings, const CTaVector2& min, const CTaVector2& max);
    // The rectangle from center - extents to center + extents.
    static void DrawRectangleCenterExtents(const TaDebugSettings& settings, const CTaVector2& center,
                                           const CTaVector2& extents);
    // At the origin, `steps` steps round and from pole to pole.
    static void DrawSphere(const TaDebugSettings& settings, float radius, int steps);
    // At the origin, in the xy plane.
    static void DrawCircle(const TaDebugSettings& settings, float radius, int segments);
    // Along the axis from the origin (base at 0, top at `height`).
    static void DrawCylinder(const TaDebugSettings& settings, float radius, float height, ETaAxis axis,
                             int segments);
    // Ring at the origin, apex at `height` along the axis.
    static void DrawCone(const TaDebugSettings& settings, float radius, float height, ETaAxis axis, int segments);
    // Lines go to the line batch of the settings' 2D flag; triangles to the
    // triangle batch of (2D, wire frame), which for wire frame is the line
    // batch (outlines). Lists take every two (three) points as one shape.
    static void DrawLine(const TaDebugSettings& settings, const CTaVector3& a, const CTaVector3& b);
    static void DrawLineList(const TaDebugSettings& settings, const CTaArray<CTaVector3>& points);
    static void DrawTriangle(const TaDebugSettings& settings, const CTaVector3& a, const CTaVector3& b,
                             const CTaVector3& c);
    static void DrawTriangleList(const TaDebugSettings& settings, const CTaArray<CTaVector3>& points);
    // Points have no immediate drawing: nothing is drawn.
    static void DrawPoint(const TaDebugSettings& settings, const CTaVector3& point);
    static void DrawPointList(const TaDebugSettings& settings, const CTaArray<CTaVector3>& points);
    // Keeps n, or 12 when n is below 3 or above 100 (12 at start). No
    // drawing reads it; game code may.
    static void SetDefaultNumSteps(int n);
    static int GetDefaultNumSteps();
};
