// CTaManipulator: the transform gizmo drawn at the selection while the Move,
// Rotate or Scale modifier is active -- three arrows and three plane
// triangles for moving, three rings for rotating, three axis handles, three
// plane triangles and a centre box for scaling. It is drawn in the view and,
// each handle in the colour of its own pick id, into the pick buffer, which
// owns the one manipulator and finds the handle under a press. While the
// user drags, mouse moves become translations, rotations and scalings of the
// objects captured when the drag started.
//
// The handles are engine primitives held by value: each holds its pick id
// from the registry for the manipulator's life. Initialize builds their
// geometry, Release frees it. Main thread only.
#pragma once

#include <cstdint>

#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/TaVector3.h"
#include "math/geometry/TaPlane.h"
#include "objects/TaPickableContainer.h"
#include "render/primitives/TaPrimitiveGizmo.h"

class CTaCamera;
class CTaRay3;

class CTaManipulator
{
public:
    // The handle flags: bit 1 X, bit 2 Y, bit 4 Z; planes and the box combine them.
    enum EFlags : int32_t
    {
        e_flags_none = 0,
        e_flags_x = 1,
        e_flags_y = 2,
        e_flags_z = 4,
        e_flags_xy = 3,
        e_flags_xz = 5,
        e_flags_yz = 6,
        e_flags_xyz = 7,
    };
    // One handle: its one or two primitive parts (arrows and scale handles
    // are a shaft and a head) and its flags.
    struct SHandle
    {
        CTaPrimitive* parts[2];
        int32_t flags;
    };
    static constexpr int kHandleCount = 16;

    CTaManipulator();
    CTaManipulator(const CTaManipulator&) = delete;
    CTaManipulator& operator=(const CTaManipulator&) = delete;
    // Release.
    virtual ~CTaManipulator();

    // Builds the sixteen handles in gizmo units around the origin.
    void Initialize();
    // Frees their geometry; the flags and the captured objects stay.
    void Release();
    bool IsInitialized() const { return m_bInitialized; }

    // The handles of the current modifier in their colours; nothing with an
    // empty selection or another modifier.
    void Render();
    // The same handles, each in the colour of its pick id, blending off.
    void RenderPickBuffer();

    // Captures the objects to drag: with Ctrl held the whole selection,
    // otherwise each selected movable whose parent is not selected too.
    void OnDragStarted();
    void OnDragStarted(bool captureWholeSelection);
    // One mouse move from (x0, y0) to (x1, y1), display pixels.
    void OnDragPosition(float x0, float y0, float x1, float y1);
    void OnDragRotation(float x0, float y0, float x1, float y1);
    void OnDragScale(float x0, float y0, float x1, float y1, bool uniform);

    // The plane of the current handle through the selection, normalised.
    CTaPlane GetSelectionPlane() const;
    // The world direction of the current handle.
    CTaVector3 GetUnitAxis3() const;
    // The sum of the unit axes of the set flag bits, untransformed.
    CTaVector3 GetUnitAxis2() const;

    int32_t GetFlags() const { return m_iFlags; }
    void SetFlags(int32_t flags) { m_iFlags = flags; }
    float GetSizeFactor() const { return m_fSizeFactor; }
    void SetSizeFactor(float factor) { m_fSizeFactor = factor; }
    const CTaVector3& GetDragOrigin() const { return m_dragOrigin; }
    const CTaVector3& GetDragOffset() const { return m_dragOffset; }
    CTaPickableContainer& GetCapturedObjects() { return m_captured; }

    // The sixteen handles in member order.
    const SHandle* GetHandles() const { return m_handles; }
    // The flags of the handle one of whose parts holds the pick id; 0 for none.
    int32_t FindFlagsOfPickId(uint32_t id) const;
    // Every handle its normal colour; then the handles of `brightFlags`
    // (while dragging) or the handle holding `hoveredId` their bright one.
    void SetHandleColours(int32_t brightFlags, uint32_t hoveredId);

    // The normal and the bright colour of a handle of those flags.
    static CTaRGBA<float> NormalColour(int32_t flags);
    static CTaRGBA<float> BrightColour(int32_t flags);

private:
    // The world matrix the gizmo is drawn with; false with an empty selection.
    bool ComputeWorld(CTaMatrix44& world) const;
    void DrawHandles(bool pick);
    void onDragPositionSingleAxis(float x0, float y0, float x1, float y1);
    void onDragPositionDualAxis(float x0, float y0, float x1, float y1);
    void onDragScaleSingleAxis(float x0, float y0, float x1, float y1);
    void onDragScaleDualAxis(float x0, float y0, float x1, float y1);
    void onDragScaleUniform(float x0, float y0, float x1, float y1);
    // The screen points of the captured objects' position and of one unit
    // along the current axis, through the current camera.
    bool ProjectAxis(CTaVector3& p0, CTaVector3& p1) const;
    // The hits of the selection plane, its normal negated (moving and
    // scaling in a plane).
    bool HitSelectionPlane(float x0, float y0, float x1, float y1, CTaVector3& hit0, CTaVector3& hit1) const;
    // The points where the picking rays through (x0, y0) and (x1, y1) meet
    // the plane; false unless both ray parameters exceed 1 (with `absolute`,
    // their absolute values).
    bool HitPlane(const CTaPlane& plane, float x0, float y0, float x1, float y1, bool absolute, CTaVector3& hit0,
                  CTaVector3& hit1) const;

    int32_t m_iFlags;
    CTaPrimitiveArrow m_moveArrows[3];
    CTaPrimitiveTriangle m_movePlanes[3];
    CTaPrimitiveCircleStrip m_rotateRings[3];
    CTaPrimitiveLucifer m_scaleHandles[3];
    CTaPrimitiveTriangle m_scalePlanes[3];
    CTaPrimitiveBox m_scaleBox;
    float m_fSizeFactor;
    CTaVector3 m_dragOrigin;
    CTaVector3 m_dragOffset;
    CTaPickableContainer m_captured;
    // The status bar's drag delta: the sum of this drag's moves.
    CTaVector3 m_dragDelta;
    SHandle m_handles[kHandleCount];
    bool m_bInitialized;
};
