#include <gtest/gtest.h>

#include <cmath>

#include "math/TaEulerAngles.h"
#include "math/TaMatrix22.h"
#include "math/TaMatrix33.h"
#include "math/TaMatrix44.h"

namespace TaMatrixTestLocal
{
using EOrder = CTaMatrix44::ERotationOrder;

CTaMatrix44 Diagonal(float a, float b, float c, float d)
{
    return CTaMatrix44(a, 0, 0, 0, 0, b, 0, 0, 0, 0, c, 0, 0, 0, 0, d);
}

void ExpectMatrix(const CTaMatrix44& actual, const CTaMatrix44& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

// "To within float precision": the round trips below pass through a few
// dozen single-precision operations (products, an inverse, trigonometry).
constexpr float kFloatPrecision = 1e-5f;

void ExpectNearMatrix(const CTaMatrix44& actual, const CTaMatrix44& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

// A small deterministic generator for angle tables (the standard engines'
// distributions differ between libraries; this does not).
class CAngleSource
{
public:
    explicit CAngleSource(uint32_t seed) : m_state(seed) {}
    // Uniform in [lo, hi].
    float Next(float lo, float hi)
    {
        m_state = m_state * 1664525u + 1013904223u;
        const float u = static_cast<float>(m_state >> 8) * (1.0f / 16777215.0f);
        return lo + (hi - lo) * u;
    }

private:
    uint32_t m_state;
};

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.5707964f;


TEST(TaMatrix, MultiplyCorrectAgainstMultiplyBugged)
{
    const CTaMatrix44 translate123 = CTaMatrix44::makeTranslation(CTaVector3(1, 2, 3));
    const CTaMatrix44 scale2 = Diagonal(2, 2, 2, 1);
    // Rotation of a quarter turn about z: x -> y, y -> -x (rows are the images of the axes).
    const CTaMatrix44 quarterZ(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const CTaMatrix44 translate500 = CTaMatrix44::makeTranslation(CTaVector3(5, 0, 0));

    struct Case
    {
        const char* name;
        CTaMatrix44 a;
        CTaMatrix44 b;
        CTaVector3 correctTranslation;  // of a.MultiplyCorrect(b) = a x b: a first
        CTaVector3 buggedTranslation;   // of a.MultiplyBugged(b) = b x a: b first
    };
    const Case cases[] = {
        {"translate then scale", translate123, scale2, {2, 4, 6}, {1, 2, 3}},
        {"scale then translate", scale2, translate123, {1, 2, 3}, {2, 4, 6}},
        {"rotate then translate", quarterZ, translate500, {5, 0, 0}, {0, 5, 0}},
        {"translate then rotate", translate500, quarterZ, {0, 5, 0}, {5, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CTaMatrix44 correct = c.a.MultiplyCorrect(c.b);
        const CTaMatrix44 bugged = c.a.MultiplyBugged(c.b);
        EXPECT_EQ(correct.getTranslation(), c.correctTranslation);
        EXPECT_EQ(bugged.getTranslation(), c.buggedTranslation);
        ExpectMatrix(bugged, c.b.MultiplyCorrect(c.a));
        // A row vector meets a first under MultiplyCorrect.
        const CTaVector3 p(1, 1, 1);
        EXPECT_EQ(p.Transform(correct), p.Transform(c.a).Transform(c.b));
        EXPECT_EQ(p.Transform(bugged), p.Transform(c.b).Transform(c.a));
    }
    // The translate-then-scale pair in full.
    ExpectMatrix(translate123.MultiplyCorrect(scale2), CTaMatrix44(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1));
    ExpectMatrix(translate123.MultiplyBugged(scale2), CTaMatrix44(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1));
}

TEST(TaMatrix, InverseAndDeterminant)
{
    float f = 0.0f;
    ExpectMatrix(Diagonal(2, 2, 2, 1).getInverseGeneric(&f), Diagonal(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(f, 0.125f);  // 1/determinant, not the determinant

    const CTaMatrix44 t = CTaMatrix44::makeTranslation(CTaVector3(1, -2, 3));
    ExpectMatrix(t.getInverseGeneric(&f), CTaMatrix44::makeTranslation(CTaVector3(-1, 2, -3)));
    EXPECT_EQ(f, 1.0f);
    EXPECT_NE(t.getInverseGeneric(nullptr).m[0], 0.0f);  // a null out is allowed

    // An integer matrix with integer inverse (determinant -1).
    const CTaMatrix44 a(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1);
    const CTaMatrix44 inverse = a.getInverseGeneric(&f);
    EXPECT_EQ(f, -1.0f);
    ExpectMatrix(a.MultiplyCorrect(inverse), CTaMatrix44(1));
    ExpectMatrix(inverse.MultiplyCorrect(a), CTaMatrix44(1));

    const CTaMatrix44 singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
    const CTaMatrix44 none = singular.getInverseGeneric(&f);
    EXPECT_TRUE(std::isinf(f));
    EXPECT_FALSE(std::isfinite(none.m[0]));

    struct DetCase
    {
        CTaMatrix44 m;
        float det;
    };
    const DetCase dets[] = {
        {Diagonal(2, 3, 4, 1), 24.0f},
        {CTaMatrix44(1), 1.0f},
        {a, -1.0f},
        {singular, 0.0f},
        {CTaMatrix44(2, 0, 0, 0, 0, 0, 3, 0, 0, 1, 0, 0, 1, 2, 3, 1), -6.0f},
        {CTaMatrix44(1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2), -4.0f},
    };
    for (const DetCase& d : dets)
        EXPECT_EQ(d.m.GetDeterminant(), d.det);
}

TEST(TaMatrix, RotationBuildersAndOrders)
{
    const float x = 0.3f, y = -0.5f, z = 0.7f;
    CTaMatrix44 rx, ry, rz;
    rx.setRotationX(x);
    ry.setRotationY(y);
    rz.setRotationZ(z);
    EXPECT_EQ(rx.m[5], std::cos(x));
    EXPECT_EQ(rx.m[6], std::sin(x));
    EXPECT_EQ(rx.m[9], -std::sin(x));
    EXPECT_EQ(ry.m[2], -std::sin(y));
    EXPECT_EQ(ry.m[8], std::sin(y));
    EXPECT_EQ(rz.m[1], std::sin(z));
    EXPECT_EQ(rz.m[4], -std::sin(z));
    ExpectMatrix(CTaMatrix44::makeRotationZ(z), rz);

    // Each order multiplies its axis rotations onto the left, in sequence:
    // order 1 (X, Z, Y) is Ry x Rz x Rx.
    const CTaMatrix44 expected[6] = {
        rz.MultiplyCorrect(ry.MultiplyCorrect(rx)),  // xyz
        ry.MultiplyCorrect(rz.MultiplyCorrect(rx)),  // xzy
        rz.MultiplyCorrect(rx.MultiplyCorrect(ry)),  // yxz
        rx.MultiplyCorrect(rz.MultiplyCorrect(ry)),  // yzx
        ry.MultiplyCorrect(rx.MultiplyCorrect(rz)),  // zxy
        rx.MultiplyCorrect(ry.MultiplyCorrect(rz)),  // zyx
    };
    for (int order = 0; order < 6; ++order)
    {
        SCOPED_TRACE(order);
        CTaMatrix44 m;
        m.setRotation(x, y, z, static_cast<EOrder>(order));
        ExpectMatrix(m, expected[order]);
        CTaMatrix44 r(1);
        r.rotate(x, y, z, static_cast<EOrder>(order));
        ExpectMatrix(r, expected[order]);
        ExpectMatrix(CTaMatrix44::makeRotation(CTaEulerAngles(x, y, z), static_cast<EOrder>(order)), expected[order]);
        CTaMatrix44 identity;
        identity.setRotation(0, 0, 0, static_cast<EOrder>(order));
        ExpectMatrix(identity, CTaMatrix44(1));
    }

    // rotateX/Y/Z put the rotation before the matrix: R x M.
    const CTaMatrix44 base(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1);
    CTaMatrix44 m = base;
    m.rotateY(y);
    ExpectMatrix(m, ry.MultiplyCorrect(base));

    // An order above 5 changes nothing.
    CTaMatrix44 untouched = base;
    untouched.rotate(x, y, z, static_cast<EOrder>(6));
    untouched.setRotation(x, y, z, static_cast<EOrder>(6));
    ExpectMatrix(untouched, base);
    float ex = 9, ey = 9, ez = 9;
    base.toEulerAngles(ex, ey, ez, static_cast<EOrder>(6));
    EXPECT_EQ(ex, 0.0f);
    EXPECT_EQ(ey, 0.0f);
    EXPECT_EQ(ez, 0.0f);
}

TEST(TaMatrix, EulerExtractionOfTheObjectOrder)
{
    CTaMatrix44 m;
    m.setRotation(0.3f, -0.5f, 0.7f, CTaMatrix44::e_rotation_order_xzy);
    float x, y, z;
    m.toEulerAngles(x, y, z, CTaMatrix44::e_rotation_order_xzy);
    EXPECT_NEAR(x, 0.3f, kFloatPrecision);
    EXPECT_NEAR(y, -0.5f, kFloatPrecision);
    EXPECT_NEAR(z, 0.7f, kFloatPrecision);

    // At m10 = -1 (z = +pi/2) the angles are written as z = 1.5707964, y = 0.
    CTaMatrix44 pole(1);
    pole.m[0] = 0;
    pole.m[1] = 1;
    pole.m[4] = -1;
    pole.m[5] = 0;
    pole.toEulerAngles(x, y, z, CTaMatrix44::e_rotation_order_xzy);
    EXPECT_EQ(z, 1.5707964f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(x, 0.0f);
}

TEST(TaMatrix, EulerExtractionInvertsEveryOrder)
{
    // For each order the middle rotation is the one whose sine is read
    // directly; its range is [-pi/2, pi/2], the outer two (-pi, pi].
    const int middleAxis[6] = {1, 2, 0, 2, 0, 1};
    CAngleSource source(20240601u);
    for (int order = 0; order < 6; ++order)
    {
        for (int i = 0; i < 300; ++i)
        {
            float angles[3];
            for (float& a : angles)
                a = source.Next(-kPi + 1e-4f, kPi);
            angles[middleAxis[order]] = source.Next(-kHalfPi, kHalfPi);
            // The poles themselves, with arbitrary outer angles.
            if (i % 50 == 0)
                angles[middleAxis[order]] = (i % 100 == 0) ? kHalfPi : -kHalfPi;
            const EOrder o = static_cast<EOrder>(order);
            CTaMatrix44 m;
            m.setRotation(angles[0], angles[1], angles[2], o);
            float back[3];
            m.toEulerAngles(back[0], back[1], back[2], o);
            SCOPED_TRACE(testing::Message() << "order " << order << " angles " << angles[0] << ", " << angles[1]
                                            << ", " << angles[2]);

            // The extracted angles rebuild the same rotation, poles included.
            CTaMatrix44 rebuilt;
            rebuilt.setRotation(back[0], back[1], back[2], o);
            const float middleCos = std::cos(angles[middleAxis[order]]);
            // Within 0.0015 rad of a pole the middle angle snaps to it,
            // moving the matrix by up to that much.
            const float tolerance = std::fabs(middleCos) < 0.0015f ? 0.0015f : kFloatPrecision;
            ExpectNearMatrix(rebuilt, m, tolerance);

            // Away from the poles the angles themselves come back; near one,
            // the error of the arc sine grows as 1/cos(middle angle).
            if (std::fabs(middleCos) > 0.01f)
            {
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_NEAR(back[axis], angles[axis], kFloatPrecision / middleCos) << "axis " << axis;
            }
            else if (std::fabs(middleCos) < 1e-6f)
            {
                EXPECT_EQ(std::fabs(back[middleAxis[order]]), kHalfPi);
            }
        }
    }
}

TEST(TaMatrix, ProjectionMatrices)
{
    struct Case
    {
        const char* name;
        CTaMatrix44 actual;
        CTaMatrix44 expected;
    };
    const float fov = 1.2f;
    const float h = std::cos(fov * 0.5f) / std::sin(fov * 0.5f);
    CTaMatrix44 m[6];
    m[0].setPerpectiveFovRH(fov, 2.0f, 1.0f, 5.0f);
    m[1].setPerpectiveFovLH(fov, 2.0f, 1.0f, 5.0f);
    m[2].setOrthographicRH(4.0f, 8.0f, 1.0f, 5.0f);
    m[3].setOrthographicLH(4.0f, 8.0f, 1.0f, 5.0f);
    m[4].setOrthographicOffCenterRH(-1.0f, 3.0f, -2.0f, 6.0f, 1.0f, 5.0f);
    m[5].setOrthographicOffCenterLH(-1.0f, 3.0f, -2.0f, 6.0f, 1.0f, 5.0f);
    const Case cases[] = {
        {"perspective RH", m[0], CTaMatrix44(h / 2, 0, 0, 0, 0, h, 0, 0, 0, 0, -1.25f, -1, 0, 0, -1.25f, 0)},
        {"perspective LH", m[1], CTaMatrix44(h / 2, 0, 0, 0, 0, h, 0, 0, 0, 0, 1.25f, 1, 0, 0, -1.25f, 0)},
        {"orthographic RH", m[2], CTaMatrix44(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, -0.25f, 0, 0, 0, -0.25f, 1)},
        {"orthographic LH", m[3], CTaMatrix44(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, -0.25f, 1)},
        {"off-centre RH", m[4], CTaMatrix44(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, -0.25f, 0, -0.5f, -0.5f, -0.25f, 1)},
        {"off-centre LH", m[5], CTaMatrix44(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.25f, 0, -0.5f, -0.5f, -0.25f, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectMatrix(c.actual, c.expected);
    }
    // Depth 0 at the near plane and 1 at the far plane (right-handed views look down -z).
    EXPECT_EQ(CTaVector3(0, 0, -1).TransformPosition(m[0]).z, 0.0f);
    EXPECT_EQ(CTaVector3(0, 0, -5).TransformPosition(m[0]).z, 1.0f);
    EXPECT_EQ(CTaVector3(0, 0, 5).TransformPosition(m[1]).z, 1.0f);
    EXPECT_EQ(CTaVector3(0, 0, 1).TransformPosition(m[3]).z, 0.0f);
    EXPECT_EQ(CTaVector3(3, 6, -5).TransformPosition(m[4]), CTaVector3(1, 1, 1));
}

TEST(TaMatrix, LookAtMatrices)
{
    struct Case
    {
        const char* name;
        CTaMatrix44 actual;
        CTaMatrix44 expected;
    };
    const CTaVector3 eye(3, 0, 0), at(0, 0, 0), up(0, 0, 1);
    CTaMatrix44 rh, lh, world, world2;
    rh.setLookAtRH(eye, at, up);
    lh.setLookAtLH(eye, at, up);
    world.setLookAtWorld(CTaVector3(1, 2, 3), CTaVector3(1, 5, 3), up);
    world2.setLookAtWorld(CTaVector3(1, 2, 3), CTaVector3(4, 2, 3), up);
    const Case cases[] = {
        // Columns are the view axes x, y, z; RH: z = eye - at = +x world.
        {"RH", rh, CTaMatrix44(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -3, 1)},
        // LH: z = at - eye = -x world, so x = up x z = -y world.
        {"LH", lh, CTaMatrix44(0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 3, 1)},
        {"constructor", CTaMatrix44(eye, at, up), lh.MultiplyCorrect(CTaMatrix44(1))},
        // Rows side, direction, up; translation -eye x rows.
        {"world along y", world, CTaMatrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1)},
        {"world along x", world2, CTaMatrix44(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -2, 1, -3, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectMatrix(c.actual, c.expected);
    }
    // The eye lands on the origin; the target straight ahead, on -z (RH) or +z (LH).
    EXPECT_EQ(eye.Transform(rh), CTaVector3(0, 0, 0));
    EXPECT_EQ(at.Transform(rh), CTaVector3(0, 0, -3));
    EXPECT_EQ(at.Transform(lh), CTaVector3(0, 0, 3));
}

TEST(TaMatrix, ProjectUnprojectRoundTrips)
{
    CTaMatrix44 perspective, orthographic, view, world;
    perspective.setPerpectiveFovRH(1.0f, 1.5f, 0.5f, 100.0f);
    orthographic.setOrthographicRH(20.0f, 15.0f, 0.5f, 50.0f);
    view.setLookAtRH(CTaVector3(3, 4, 5), CTaVector3(0, 0, 0), CTaVector3(0, 0, 1));
    world.setRotation(0.2f, 0.4f, -0.3f, CTaMatrix44::e_rotation_order_xzy);
    world.setTranslationOnly(CTaVector3(0.5f, -0.25f, 0.125f));

    struct Viewport
    {
        float x0, y0, width, height, zMin, zMax;
    };
    const Viewport viewports[] = {{0, 0, 640, 480, 0, 1}, {10, 20, 800, 600, 0.2f, 0.8f}, {-5, 7, 320, 200, 0.5f, 1}};
    const CTaVector3 points[] = {{0.3f, -0.2f, 0.4f}, {0, 0, 0}, {-1, 2, 0.5f}, {1.5f, 1.5f, -1}};
    const CTaMatrix44* projections[] = {&perspective, &orthographic};
    for (const CTaMatrix44* projection : projections)
    {
        for (const Viewport& vp : viewports)
        {
            for (const CTaVector3& p : points)
            {
                SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z << " zMin " << vp.zMin);
                const CTaVector3 screen =
                    p.Project(vp.x0, vp.y0, vp.width, vp.height, vp.zMin, vp.zMax, *projection, view, world);
                EXPECT_GE(screen.z, vp.zMin);
                EXPECT_LE(screen.z, vp.zMax);
                const CTaVector3 back =
                    screen.Unproject(vp.x0, vp.y0, vp.width, vp.height, vp.zMin, vp.zMax, *projection, view, world);
                EXPECT_TRUE(back.Equal(p, kFloatPrecision * 10)) << back.x << "," << back.y << "," << back.z;

                // The size-only pair is the viewport at the origin with depth 0..1.
                const CTaVector2 size(vp.width, vp.height);
                const CTaVector3 screen2 = p.Project(world, view, *projection, size);
                const CTaVector3 expected2 = p.Project(0, 0, vp.width, vp.height, 0, 1, *projection, view, world);
                EXPECT_EQ(screen2, expected2);
                EXPECT_TRUE(screen2.UnProject(world, view, *projection, size).Equal(p, kFloatPrecision * 10));
            }
        }
    }
    // The centre of the view maps to the centre of the viewport.
    CTaMatrix44 identity(1);
    const CTaVector3 centre = CTaVector3(0, 0, -1).Project(10, 20, 640, 480, 0, 1, perspective, identity, identity);
    EXPECT_EQ(centre.x, 330.0f);
    EXPECT_EQ(centre.y, 260.0f);
}

TEST(TaMatrix, ScaleTranslateAndAxes)
{
    const CTaMatrix44 base(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1);
    CTaMatrix44 m = base;
    m.translate(CTaVector3(1, -1, 2));  // T(v) x M
    ExpectMatrix(m, CTaMatrix44::makeTranslation(CTaVector3(1, -1, 2)).MultiplyCorrect(base));
    m = base;
    m.scale(CTaVector3(2, 3, 4));  // S(v) x M
    ExpectMatrix(m, CTaMatrix44::makeScale(CTaVector3(2, 3, 4)).MultiplyCorrect(base));

    CTaMatrix44 s = CTaMatrix44::makeScale(CTaVector3(2, 3, 4));
    CTaVector3 extracted;
    s.ExtractScale(extracted);
    EXPECT_EQ(extracted, CTaVector3(2, 3, 4));
    s.NoScale();
    ExpectMatrix(s, CTaMatrix44(1));
    CTaMatrix44 flat = CTaMatrix44::makeScale(CTaVector3(2, 0, 1));
    flat.NoScale();  // a row of length 0 becomes NaN
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(std::isnan(flat.m[4 + c]));
    EXPECT_EQ(flat.m[0], 1.0f);

    // Diagonal product with the translation replaced.
    ExpectMatrix(Diagonal(2, 3, 4, 9).MultiplyCorrectWhenDiagonalAndSetPosition(base, CTaVector3(7, 8, 9)),
                 CTaMatrix44(2, 4, 6, 0, 12, 15, 18, 0, 28, 32, 36, 0, 7, 8, 9, 1));

    CTaMatrix44 axes(1);
    axes.setRight(CTaVector3(0, 1, 0));
    axes.setFront(CTaVector3(-1, 0, 0));
    axes.setUp(CTaVector3(0, 0, 2));
    axes.setTranslationOnly(CTaVector3(5, 6, 7));
    EXPECT_EQ(axes.getRight(), CTaVector3(0, 1, 0));
    EXPECT_EQ(axes.getFront(), CTaVector3(-1, 0, 0));
    EXPECT_EQ(axes.getUp(), CTaVector3(0, 0, 2));
    EXPECT_EQ(axes.getTranslation(), CTaVector3(5, 6, 7));
    EXPECT_EQ(axes(3, 3), 1.0f);
    EXPECT_EQ(axes(2, 2), 2.0f);
    ExpectMatrix(base.getTranspose().getTranspose(), base);
    EXPECT_EQ(base.getTranspose()(0, 3), 10.0f);
    EXPECT_EQ(CTaMatrix44::GetMemoryUsage(), 64u);
    EXPECT_EQ(axes < base, 1);
    EXPECT_EQ(base < axes, 0);
    EXPECT_EQ(CTaMatrix44(1) < CTaMatrix44(1), 0);
    EXPECT_EQ(base != axes, 1);
}

TEST(TaMatrix, OrthoNormalizeKeepsUpAndRebuildsTheOthers)
{
    CTaMatrix44 m(9, 9, 9, 0.5f, 0, 4, 3, 0.25f, 0, 0, 2, 0.125f, 1, 2, 3, 1);
    m.orthoNormalize();
    // Up normalised to (0, 0, 1), front to (0, 0.8, 0.6); right = front x up
    // is (0.8, 0, 0), not normalised again; front = up x right.
    ExpectMatrix(m, CTaMatrix44(0.8f, 0, 0, 0.5f, 0, 0.8f, 0, 0.25f, 0, 0, 1, 0.125f, 1, 2, 3, 1));
}

TEST(TaMatrix, VectorTransforms)
{
    const CTaMatrix44 m(0, 1, 0, 2, -1, 0, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1);
    const CTaVector3 v(1, 2, 3);
    EXPECT_EQ(v.Transform(m), CTaVector3(8, 21, 36));
    EXPECT_EQ(v.TransformPosition(m), CTaVector3(8.0f / 3.0f, 7, 12));  // w = 1 * 2 + 1
    EXPECT_EQ(v.TransformNormal(m), CTaVector3(-2, 1, 6));
    EXPECT_EQ(v.RotateBy(m), v.TransformNormal(m));
    EXPECT_EQ(v.RotateByInverse(m), CTaVector3(2, -1, 6));
    EXPECT_EQ(v.RotateAround(CTaVector3(1, 1, 1), m), CTaVector3(1, 1, 1) + CTaVector3(0, 1, 2).Transform(m));

    const CTaMatrix33 r(0, 1, 0, -1, 0, 0, 5, 6, 1);
    EXPECT_EQ(v.RotateBy(r), CTaVector3(13, 19, 3));
    EXPECT_EQ(v.RotateByInverse(r), CTaVector3(2, -1, 20));
}

TEST(TaMatrix, Matrix22)
{
    EXPECT_TRUE(CTaMatrix22(1, 2, 3, 99999992).IsValid());
    EXPECT_FALSE(CTaMatrix22(1, 2, 3, 100000000).IsValid());
    EXPECT_FALSE(CTaMatrix22(1, -100000000, 3, 4).IsValid());
    EXPECT_FALSE(CTaMatrix22(1, 2, std::nanf(""), 4).IsValid());

    const CTaMatrix22 a(1, 2, 3, 4);
    EXPECT_EQ(a.GetDeterminant(), -2.0f);
    float f = 0;
    const CTaMatrix22 inverse = a.getInverseGeneric(&f);
    EXPECT_EQ(f, -0.5f);
    EXPECT_EQ(inverse, CTaMatrix22(-2, 1, 1.5f, -0.5f));
    EXPECT_EQ(inverse * a, CTaMatrix22(1, 0, 0, 1));
    EXPECT_EQ(a * inverse, CTaMatrix22(1, 0, 0, 1));
    CTaMatrix22 b = a;
    b.Invert();
    EXPECT_EQ(b, inverse);

    // operator* is the argument times this.
    const CTaMatrix22 c(0, 1, 1, 0);
    EXPECT_EQ(a * c, CTaMatrix22(3, 4, 1, 2));  // c x a swaps a's rows
    CTaMatrix22 t = a;
    t.Transpose();
    EXPECT_EQ(t, CTaMatrix22(1, 3, 2, 4));
    t.setRight(CTaVector2(5, 6));
    t.setUp(CTaVector2(7, 8));
    EXPECT_EQ(t.getRight(), CTaVector2(5, 6));
    EXPECT_EQ(t.getUp(), CTaVector2(7, 8));
    EXPECT_EQ(t(1, 0), 7.0f);
    EXPECT_EQ(a < t, 1);
    EXPECT_EQ(t < a, 0);
}

TEST(TaMatrix, Matrix33AffineTransforms)
{
    CTaMatrix33 m;
    m.SetScale(CTaVector2(2, 3));
    m.Translate(CTaVector2(1, 1));  // applied before the scale: row 2 = (2, 3, 1)
    EXPECT_EQ(m, CTaMatrix33(2, 0, 0, 0, 3, 0, 2, 3, 1));
    EXPECT_EQ(m.GetDeterminant(), 6.0f);
    m.Scale(CTaVector2(0.5f, 2));
    EXPECT_EQ(m, CTaMatrix33(1, 0, 0, 0, 6, 0, 2, 3, 1));

    CTaMatrix33 t;
    t.SetTranslation(CTaVector2(4, 5));
    EXPECT_EQ(t, CTaMatrix33(1, 0, 0, 0, 1, 0, 4, 5, 1));
    EXPECT_EQ(t.GetTranslation(), CTaVector2(4, 5));
    t.SetTranslationOnly(CTaVector2(-1, -2));
    EXPECT_EQ(t.GetTranslation(), CTaVector2(-1, -2));
    EXPECT_EQ(m.MultiplyCorrect(t), CTaMatrix33(1, 0, 0, 0, 6, 0, 1, 1, 1));
    EXPECT_EQ(t.MultiplyCorrect(m), CTaMatrix33(1, 0, 0, 0, 6, 0, 1, -9, 1));

    const float angle = 0.6f;
    CTaMatrix33 r;
    r.SetRotation(angle);
    EXPECT_EQ(r, CTaMatrix33(std::cos(angle), std::sin(angle), 0, -std::sin(angle), std::cos(angle), 0, 0, 0, 1));
    CTaMatrix33 rotated = m;
    rotated.Rotate(angle);  // R x M
    EXPECT_EQ(rotated, r.MultiplyCorrect(m));

    CTaMatrix33 axes(1);
    axes.SetRight(CTaVector2(0, 1));
    axes.SetUp(CTaVector2(-1, 0));
    EXPECT_EQ(axes.GetRight(), CTaVector2(0, 1));
    EXPECT_EQ(axes.GetUp(), CTaVector2(-1, 0));
    EXPECT_EQ(axes(1, 0), -1.0f);
}

}  // namespace TaMatrixTestLocal
