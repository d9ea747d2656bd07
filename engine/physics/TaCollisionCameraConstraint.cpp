/*
 * Builds an ellipse from three chained cross products and tests or shortens moves against it. Sum
 * is the shared measure: a point is within the ellipse when its distances to the two foci add up
 * to no more than the maximum.
 */
#include "physics/TaCollisionCameraConstraint.h"

namespace
{
// Half the distance between the foci and the maximum sum, in world units.
constexpr float kFocusDistance = 800.0f;
constexpr float kMaximumSum = 1800.0f;
} // namespace

void CTaCollisionCameraConstraint::UpdateConstraint(const CTaVector3& centre, const CTaVector3& a,
                                                    const CTaVector3& b)
{
    // The chain works out to |a|² (a x b), with nothing normalised, so longer inputs push the foci
    // further apart. With a = (0, 1, 0) and b = (0, 0, 1), q is (1, 0, 0) and the foci lie 800
    // either side of the centre along x.
    const CTaVector3 w = b.CrossProduct(a);
    const CTaVector3 u = w.CrossProduct(a);
    const CTaVector3 q = u.CrossProduct(a);
    m_fFocus1X = centre.x + kFocusDistance * q.x;
    m_fFocus1Y = centre.y + kFocusDistance * q.y;
    m_fFocus2X = centre.x - kFocusDistance * q.x;
    m_fFocus2Y = centre.y - kFocusDistance * q.y;
    m_fMaximum = kMaximumSum;
}

float CTaCollisionCameraConstraint::Sum(const CTaVector2& p) const
{
    return (p - CTaVector2(m_fFocus1X, m_fFocus1Y)).GetLength() + (p - CTaVector2(m_fFocus2X, m_fFocus2Y)).GetLength();
}

bool CTaCollisionCameraConstraint::CheckConstraint(const CTaVector2& p) const { return Sum(p) <= m_fMaximum; }

CTaVector2 CTaCollisionCameraConstraint::ApplyConstraint(const CTaVector2& from, const CTaVector2& to) const
{
    const CTaVector2 d = to - from;
    const CTaVector2 f1(m_fFocus1X, m_fFocus1Y);
    const CTaVector2 f2(m_fFocus2X, m_fFocus2Y);
    // Heading towards both foci: a controller outside can always come back.
    if ((f1 - to).DotProduct(d) > 0.0f && (f2 - to).DotProduct(d) > 0.0f)
        return to;
    if (Sum(to) < m_fMaximum)
        return to;
    CTaVector2 result = from;
    // Stops at the first quarter point outside, so a start whose first quarter point is outside
    // stays put. With foci (±800, 0) and maximum 1800, a move from (800, 0) to (1000, 0) tries x =
    // 850, 900 and 950, with sums 1700, 1800 and 1900, and returns (900, 0).
    for (int k = 1; k <= 3; ++k)
    {
        const CTaVector2 p = from + d * (0.25f * static_cast<float>(k));
        if (Sum(p) > m_fMaximum)
            break;
        result = p;
    }
    return result;
}
