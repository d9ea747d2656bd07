// CTaPhysicsGlobalSettings: the process-wide switches of the small
// position-based physics (spring systems, rigid cubes, cloth): gravity and a
// ground plane, all off and zero when the library loads. The ground height
// is a height on the z axis. Main thread only.
#pragma once

#include "math/TaVector3.h"

class CTaPhysicsGlobalSettings
{
public:
    static void EnableGravity() { m_bGravity = true; }
    static void DisableGravity() { m_bGravity = false; }
    static bool IsGravityEnabled() { return m_bGravity; }
    static void SetGravity(const CTaVector3& gravity) { m_vGravity = gravity; }
    static const CTaVector3& GetGravity() { return m_vGravity; }

    static void EnableGroundPlane() { m_bGroundPlane = true; }
    static void DisableGroundPlane() { m_bGroundPlane = false; }
    static bool IsGroundPlaneEnabled() { return m_bGroundPlane; }
    static void SetGroundPlaneHeight(float height) { m_groundPlaneHeight = height; }
    static float GetGroundPlaneHeight() { return m_groundPlaneHeight; }

    static inline bool m_bGravity = false;
    static inline bool m_bGroundPlane = false;
    static inline float m_groundPlaneHeight = 0.0f;
    static inline CTaVector3 m_vGravity = CTaVector3(0.0f, 0.0f, 0.0f);
};
