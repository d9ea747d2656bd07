/*
 * Restores the distance between two indexed points, held either as plain vectors or as matrix
 * translations. Both Apply forms check the indices, let Correction work out the moves, then write
 * them in place, so links applied later see the result.
 */
#include "physics/TaPhysicsConstraintDistance.h"

// moveA and moveB are written only when this returns true.
bool CTaPhysicsConstraintDistance::Correction(const CTaVector3& a, const CTaVector3& b, bool fixedA, bool fixedB,
                                              CTaVector3& moveA, CTaVector3& moveB) const
{
    if (fixedA && fixedB)
        return false;
    const CTaVector3 d = b - a;
    // The negated test below also rejects a NaN length.
    const float length = d.GetLength();
    // Coincident points give no direction; dividing by the zero length would
    // spread NaN through every point the link touches.
    if (!(length > 0.0f))
        return false;
    // The share of d to close, negative when the points are too near. At length 3 and rest length
    // 2, k is 1/3: two free points each move 0.5 inwards, while a single free point moves the full
    // 1.
    const float k = (length - m_fRestLength) / length;
    moveA = CTaVector3(0.0f, 0.0f, 0.0f);
    moveB = CTaVector3(0.0f, 0.0f, 0.0f);
    if (fixedA)
        moveB = d * -k;
    else if (fixedB)
        moveA = d * k;
    else
    {
        moveA = d * (k * 0.5f);
        moveB = d * (-k * 0.5f);
    }
    return true;
}

void CTaPhysicsConstraintDistance::Apply(CTaArray<CTaVector3>& current, CTaArray<CTaVector3>& previous,
                                         const CTaArray<bool>& fixed) const
{
    (void)previous;
    const int count = current.GetCount();
    // Links are filled in by callers (mesh files among them): an index past
    // the points is skipped rather than read out of bounds.
    if (m_iFirst < 0 || m_iSecond < 0 || m_iFirst >= count || m_iSecond >= count || m_iFirst >= fixed.GetCount() ||
        m_iSecond >= fixed.GetCount())
        return;
    CTaVector3 moveA, moveB;
    if (!Correction(current[m_iFirst], current[m_iSecond], fixed[m_iFirst], fixed[m_iSecond], moveA, moveB))
        return;
    current[m_iFirst] += moveA;
    current[m_iSecond] += moveB;
}

void CTaPhysicsConstraintDistance::Apply(CTaMatrix44*& current, CTaMatrix44*& previous, int count,
                                         const CTaArray<bool>& fixed) const
{
    (void)previous;
    // The array carries no size of its own, so count must not exceed the matrices behind current.
    if (!current || m_iFirst < 0 || m_iSecond < 0 || m_iFirst >= count || m_iSecond >= count ||
        m_iFirst >= fixed.GetCount() || m_iSecond >= fixed.GetCount())
        return;
    CTaMatrix44& a = current[m_iFirst];
    CTaMatrix44& b = current[m_iSecond];
    CTaVector3 moveA, moveB;
    if (!Correction(a.getTranslation(), b.getTranslation(), fixed[m_iFirst], fixed[m_iSecond], moveA, moveB))
        return;
    if (!fixed[m_iFirst])
        MoveInFrame(a, moveA);
    if (!fixed[m_iSecond])
        MoveInFrame(b, moveB);
}

void CTaPhysicsConstraintDistance::MoveInFrame(CTaMatrix44& matrix, const CTaVector3& move)
{
    // Only the fourth row is written and only the first three are read, so the order of columns
    // does not matter. If the first row is (2, 0, 0, 0), a move of 1 in x shifts the translation
    // by 2.
    for (int c = 0; c < 4; ++c)
        matrix.m[12 + c] += move.x * matrix.m[c] + move.y * matrix.m[4 + c] + move.z * matrix.m[8 + c];
}
