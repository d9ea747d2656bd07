// CTaSpecialEffectRibbonTrail: a ribbon of quads left behind by a moving
// edge (a sword's blade), fed one edge (two points) a frame.
//
// For now this header holds what the attach manager needs of it: the edge
// update and the release, which takes the trail out of the attach manager's
// lists so that a released trail is never written through. The ribbon, its
// drawing and its effect are grown here, in place, with the special effects.
// The last edge given is kept. Main thread only.
#pragma once

#include "math/TaVector3.h"

class CTaSpecialEffectRibbonTrail
{
public:
    CTaSpecialEffectRibbonTrail() = default;
    CTaSpecialEffectRibbonTrail(const CTaSpecialEffectRibbonTrail&) = delete;
    CTaSpecialEffectRibbonTrail& operator=(const CTaSpecialEffectRibbonTrail&) = delete;
    virtual ~CTaSpecialEffectRibbonTrail() = default;

    // The edge of this frame, from a to b (world space).
    virtual void Update(const CTaVector3& a, const CTaVector3& b)
    {
        m_edgeA = a;
        m_edgeB = b;
        ++m_iUpdateCount;
    }
    // Leaves the attach manager's lists.
    virtual void Release();

    const CTaVector3& GetEdgeA() const { return m_edgeA; }
    const CTaVector3& GetEdgeB() const { return m_edgeB; }
    // The number of edges given so far.
    int GetUpdateCount() const { return m_iUpdateCount; }

private:
    CTaVector3 m_edgeA = CTaVector3(0.0f, 0.0f, 0.0f);
    CTaVector3 m_edgeB = CTaVector3(0.0f, 0.0f, 0.0f);
    int m_iUpdateCount = 0;
};
