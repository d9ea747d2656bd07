// The double matrix of the FBX layer against hand-computed values: product
// order, TRS composition, decomposition, inverse and quaternions.
#include "TaFBXTestSupport.h"

#include "TaFBXScene/TaFBXMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ta_fbx_test;

namespace
{
CTaFBXMatrix Translation(double x, double y, double z)
{
    CTaFBXMatrix m;
    m.SetT(CTaFBXVector4(x, y, z, 1.0));
    return m;
}

CTaFBXMatrix RotationDegrees(double x, double y, double z)
{
    CTaFBXMatrix m;
    m.SetR(CTaFBXVector4(x, y, z));
    return m;
}
} // namespace

TEST(TaFBXMatrix, ProductAppliesTheRightFactorFirst)
{
    // Rotate 90 degrees about Z, then move by (10, 0, 0): (1, 0, 0) -> (0, 1, 0) -> (10, 1, 0).
    const CTaFBXMatrix product = Translation(10, 0, 0) * RotationDegrees(0, 0, 90);
    ExpectVectorNear(product.MultT(CTaFBXVector4(1, 0, 0, 1)), 10, 1, 0);
    // The other order moves first: (11, 0, 0) rotated -> (0, 11, 0).
    const CTaFBXMatrix other = RotationDegrees(0, 0, 90) * Translation(10, 0, 0);
    ExpectVectorNear(other.MultT(CTaFBXVector4(1, 0, 0, 1)), 0, 11, 0);
    // Storage: translation in row 3.
    EXPECT_EQ(product.Get(3, 0), 10.0);
    EXPECT_EQ(product.Get(3, 1), 0.0);
    EXPECT_EQ(product.MultT(CTaFBXVector4(1, 0, 0, 0))[3], 1.0);
}

TEST(TaFBXMatrix, EulerRotationsApplyXThenYThenZ)
{
    struct SCase
    {
        double Rx, Ry, Rz;
        double In[3];
        double Out[3];
    };
    const SCase cases[] = {
        {90, 0, 0, {0, 1, 0}, {0, 0, 1}},
        {-90, 0, 0, {0, 0, 1}, {0, 1, 0}}, // Z up becomes Y up
        {0, 90, 0, {0, 0, 1}, {1, 0, 0}},
        {0, 0, 90, {1, 0, 0}, {0, 1, 0}},
        // X first: (0, 1, 0) -> (0, 0, 1) about X, then about Y -> (1, 0, 0).
        {90, 90, 0, {0, 1, 0}, {1, 0, 0}},
        // Then about Z: (1, 0, 0) -> (0, 1, 0).
        {90, 90, 90, {0, 1, 0}, {0, 1, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Rx << " " << c.Ry << " " << c.Rz);
        ExpectVectorNear(RotationDegrees(c.Rx, c.Ry, c.Rz).MultT(CTaFBXVector4(c.In[0], c.In[1], c.In[2], 1)), c.Out[0],
                         c.Out[1], c.Out[2]);
    }
}

TEST(TaFBXMatrix, TRSScalesThenRotatesThenTranslates)
{
    const CTaFBXMatrix m(CTaFBXVector4(1, 2, 3), CTaFBXVector4(0, 0, 90), CTaFBXVector4(2, 3, 4));
    // (1, 1, 1) scaled -> (2, 3, 4), rotated 90 about Z -> (-3, 2, 4), moved -> (-2, 4, 7).
    ExpectVectorNear(m.MultT(CTaFBXVector4(1, 1, 1, 1)), -2, 4, 7);
    ExpectVectorNear(m.GetT(), 1, 2, 3);
    ExpectVectorNear(m.GetR(), 0, 0, 90, 1e-10);
    ExpectVectorNear(m.GetS(), 2, 3, 4, 1e-12);
}

TEST(TaFBXMatrix, DecompositionRoundTrips)
{
    const double rotations[][3] = {{10, 20, 30}, {-45, 60, 170}, {0, -89, 0}, {120, 0, -30}};
    for (const auto& r : rotations)
    {
        SCOPED_TRACE(testing::Message() << r[0] << " " << r[1] << " " << r[2]);
        const CTaFBXMatrix m(CTaFBXVector4(-4, 5, 6), CTaFBXVector4(r[0], r[1], r[2]), CTaFBXVector4(0.5, 2, 3));
        const CTaFBXMatrix rebuilt(m.GetT(), m.GetR(), m.GetS());
        EXPECT_TRUE(rebuilt.IsNear(m, 1e-9));
        ExpectVectorNear(m.GetS(), 0.5, 2, 3, 1e-12);
    }
    // A mirror: the determinant is negative, so the scale comes back negated
    // and the rotation stays proper.
    CTaFBXMatrix mirror;
    mirror.Set(0, 0, -1.0);
    ExpectVectorNear(mirror.GetS(), -1, -1, -1);
    EXPECT_TRUE(CTaFBXMatrix(mirror.GetT(), mirror.GetR(), mirror.GetS()).IsNear(mirror, 1e-12));
}

TEST(TaFBXMatrix, GimbalLockKeepsTheRotation)
{
    const CTaFBXMatrix m = RotationDegrees(30, 90, 0);
    const CTaFBXVector4 r = m.GetR();
    EXPECT_NEAR(r[1], 90.0, 1e-6);
    EXPECT_NEAR(r[2], 0.0, 1e-9);
    EXPECT_TRUE(RotationDegrees(r[0], r[1], r[2]).IsNear(m, 1e-9));
}

TEST(TaFBXMatrix, InverseUndoesTheMatrix)
{
    const CTaFBXMatrix m(CTaFBXVector4(3, -2, 7), CTaFBXVector4(15, -40, 75), CTaFBXVector4(2, 0.5, 4));
    EXPECT_TRUE((m * m.Inverse()).IsIdentity(1e-12));
    EXPECT_TRUE((m.Inverse() * m).IsIdentity(1e-12));
    // Hand-computed: the inverse of "scale 2 then move (1, 0, 0)" is "move
    // (-1, 0, 0) then scale 0.5".
    const CTaFBXMatrix scaleMove(CTaFBXVector4(1, 0, 0), CTaFBXVector4(), CTaFBXVector4(2, 2, 2));
    const CTaFBXMatrix inverse = scaleMove.Inverse();
    ExpectVectorNear(inverse.MultT(CTaFBXVector4(3, 4, 6, 1)), 1, 2, 3);
    ExpectVectorNear(inverse.GetT(), -0.5, 0, 0);
    // No inverse: the identity rather than NaN.
    const CTaFBXMatrix flat(CTaFBXVector4(1, 2, 3), CTaFBXVector4(), CTaFBXVector4(1, 0, 1));
    EXPECT_TRUE(flat.Inverse().IsIdentity());
}

TEST(TaFBXMatrix, QuaternionOfARotation)
{
    const CTaFBXQuaternion q = RotationDegrees(0, 0, 90).GetQ();
    const double half = std::sqrt(0.5);
    EXPECT_NEAR(q[0], 0.0, 1e-12);
    EXPECT_NEAR(q[1], 0.0, 1e-12);
    EXPECT_NEAR(q[2], half, 1e-12);
    EXPECT_NEAR(q[3], half, 1e-12);
    // Scale does not leak into the rotation.
    const CTaFBXQuaternion scaled =
        CTaFBXMatrix(CTaFBXVector4(5, 5, 5), CTaFBXVector4(90, 0, 0), CTaFBXVector4(3, 3, 3)).GetQ();
    EXPECT_NEAR(scaled[0], half, 1e-12);
    EXPECT_NEAR(scaled[3], half, 1e-12);
    // 180 degrees about Y (trace -1) takes the other branch.
    const CTaFBXQuaternion turn = RotationDegrees(0, 180, 0).GetQ();
    EXPECT_NEAR(std::fabs(turn[1]), 1.0, 1e-12);
    EXPECT_NEAR(turn[3], 0.0, 1e-12);
}

TEST(TaFBXMatrix, QuaternionInverseAndProduct)
{
    const CTaFBXQuaternion q(0.0, 0.0, std::sqrt(0.5), std::sqrt(0.5));
    const CTaFBXQuaternion identity = q.Inverse() * q;
    EXPECT_NEAR(identity[0], 0.0, 1e-12);
    EXPECT_NEAR(identity[2], 0.0, 1e-12);
    EXPECT_NEAR(identity[3], 1.0, 1e-12);
    // Two quarter turns about Z make a half turn.
    const CTaFBXQuaternion half = q * q;
    EXPECT_NEAR(half[2], 1.0, 1e-12);
    EXPECT_NEAR(half[3], 0.0, 1e-12);
    // The inverse divides by the squared length; zero stays zero.
    const CTaFBXQuaternion twice = CTaFBXQuaternion(0, 0, 0, 2).Inverse();
    EXPECT_EQ(twice[3], 0.5);
    const CTaFBXQuaternion zero = CTaFBXQuaternion(0, 0, 0, 0).Inverse();
    EXPECT_EQ(zero[0], 0.0);
    EXPECT_EQ(zero[3], 0.0);
}

TEST(TaFBXMatrix, VectorNormalizeKeepsW)
{
    CTaFBXVector4 v(3, 0, 4, 7);
    EXPECT_EQ(v.Normalize(), 5.0);
    ExpectVectorNear(v, 0.6, 0, 0.8);
    EXPECT_EQ(v[3], 7.0);
    CTaFBXVector4 zero;
    EXPECT_EQ(zero.Normalize(), 0.0);
    EXPECT_EQ(zero, CTaFBXVector4());
}
