// CTaCollisionCameraConstraint: keeps a character controller inside an
// ellipse of the x/y plane, given by two foci and the largest allowed sum of
// distances to them. Game code places it from the camera (UpdateConstraint);
// the collision manager passes every sub-step target of a controller that
// points to it through ApplyConstraint. Owns nothing.
#pragma once

#include "math/TaVector2.h"
#include "math/TaVector3.h"

class CTaCollisionCameraConstraint
{
public:
    // Both foci at the origin, maximum sum 0.
    CTaCollisionCameraConstraint() = default;
    CTaCollisionCameraConstraint(const CTaCollisionCameraConstraint&) = default;
    CTaCollisionCameraConstraint& operator=(const CTaCollisionCameraConstraint&) = default;
    virtual ~CTaCollisionCameraConstraint() = default;

    // With w = b x a, u = w x a, q = u x a: foci centre +- 800 q (x and y),
    // maximum sum 1800 (world units, fixed).
    void UpdateConstraint(const CTaVector3& centre, const CTaVector3& a, const CTaVector3& b);
    // The point to move to instead of to: to itself when the move heads
    // towards both foci or ends strictly inside; otherwise the farthest of
    // from + k/4 (to - from), k = 0..3, whose sum stays within the maximum.
    CTaVector2 ApplyConstraint(const CTaVector2& from, const CTaVector2& to) const;
    // Inside or on the ellipse.
    bool CheckConstraint(const CTaVector2& p) const;

    float GetFocus1X() const { return m_fFocus1X; }
    float GetFocus1Y() const { return m_fFocus1Y; }
    float GetFocus2X() const { return m_fFocus2X; }
    float GetFocus2Y() const { return m_fFocus2Y; }
    float GetMaximumDistance() const { return m_fMaximum; }
    // Places the ellipse directly (tools and tests).
    void Set(const CTaVector2& focus1, const CTaVector2& focus2, float maximum)
    {
        m_fFocus1X = focus1.x;
        m_fFocus1Y = focus1.y;
        m_fFocus2X = focus2.x;
        m_fFocus2Y = focus2.y;
        m_fMaximum = maximum;
    }

private:
    float Sum(const CTaVector2& p) const;

    float m_fFocus1X = 0.0f;
    float m_fFocus1Y = 0.0f;
    float m_fFocus2X = 0.0f;
    float m_fFocus2Y = 0.0f;
    float m_fMaximum = 0.0f;
};
