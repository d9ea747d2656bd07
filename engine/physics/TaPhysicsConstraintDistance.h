// CTaPhysicsConstraintDistance: keeps two points of a spring system or a
// cloth at a rest length, by index into the caller's point arrays. Applying
// it moves the points towards the rest length at once (no stiffness); fixed
// points never move, and a link whose points coincide corrects nothing, as
// it has no direction to push along. 12 bytes of data.
#pragma once

#include "core/TaArray.h"
#include "math/TaMatrix44.h"
#include "math/TaVector3.h"

class CTaPhysicsConstraintDistance
{
public:
    CTaPhysicsConstraintDistance() = default;
    CTaPhysicsConstraintDistance(int first, int second, float restLength)
        : m_iFirst(first), m_iSecond(second), m_fRestLength(restLength)
    {
    }
    CTaPhysicsConstraintDistance(const CTaPhysicsConstraintDistance&) = default;
    CTaPhysicsConstraintDistance& operator=(const CTaPhysicsConstraintDistance&) = default;
    virtual ~CTaPhysicsConstraintDistance() = default;

    void Initialize(int first, int second, float restLength)
    {
        m_iFirst = first;
        m_iSecond = second;
        m_fRestLength = restLength;
    }

    // Point form: moves entries of `current`; `previous` is not used.
    void Apply(CTaArray<CTaVector3>& current, CTaArray<CTaVector3>& previous, const CTaArray<bool>& fixed) const;
    // Matrix form: the point is the matrix's translation (fourth row), and the
    // move is applied in the matrix's own frame (see MoveInFrame). Only the
    // current matrices and the flags are used.
    void Apply(CTaMatrix44*& current, CTaMatrix44*& previous, int count, const CTaArray<bool>& fixed) const;

    // Adds m multiplied by the first three rows to the fourth row, w included:
    // a translation in the matrix's own frame, the plain world move for a
    // matrix without rotation or scale.
    static void MoveInFrame(CTaMatrix44& matrix, const CTaVector3& move);

    int GetFirst() const { return m_iFirst; }
    int GetSecond() const { return m_iSecond; }
    float GetRestLength() const { return m_fRestLength; }
    int GetMemoryUsage() const { return static_cast<int>(sizeof(*this)); }

private:
    // The moves of the two points for the positions a and b, false when
    // nothing moves (both fixed, or the points coincide).
    bool Correction(const CTaVector3& a, const CTaVector3& b, bool fixedA, bool fixedB, CTaVector3& moveA,
                    CTaVector3& moveB) const;

    int m_iFirst = 0;
    int m_iSecond = 0;
    float m_fRestLength = 0.0f;
};
