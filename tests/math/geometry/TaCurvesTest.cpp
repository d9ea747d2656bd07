#include <gtest/gtest.h>

#include <cmath>

#include "core/TaTimer.h"
#include "math/TaMatrix44.h"
#include "math/TaVector4.h"
#include "math/geometry/TaBezierCurve.h"
#include "math/geometry/TaBezierPatch.h"
#include "math/geometry/TaCubicInterpolator.h"
#include "math/geometry/TaOscillator.h"
#include "math/geometry/TaSnapTo.h"
#include "objects/TaSpline2.h"

namespace
{
void ExpectNear(const CTaVector3& actual, const CTaVector3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A clock the test moves by hand (1 tick = 1 ms).
class CTestClock : public ITaTimerClock
{
public:
    int64_t GetCounter() const override { return m_ticks; }
    int64_t GetFrequency() const override { return 1000; }
    int64_t m_ticks = 0;
};

CTaBezierPatch FlatUnitSquare()
{
    const CTaVector3 corners[4] = {CTaVector3(0, 0, 0), CTaVector3(1, 0, 0), CTaVector3(1, 1, 0), CTaVector3(0, 1, 0)};
    const CTaVector3 normals[4] = {CTaVector3(0, 0, 1), CTaVector3(0, 0, 1), CTaVector3(0, 0, 1), CTaVector3(0, 0, 1)};
    CTaBezierPatch patch;
    patch.Build(corners, normals);
    return patch;
}
}  // namespace

TEST(TaBezierCurve, EvalExamples)
{
    const CTaBezierCurve line(CTaVector3(0, 0, 0), CTaVector3(1, 0, 0), CTaVector3(2, 0, 0), CTaVector3(3, 0, 0));
    struct SCase
    {
        float t;
        CTaVector3 position;
    };
    const SCase cases[] = {{0.0f, CTaVector3(0, 0, 0)}, {0.5f, CTaVector3(1.5f, 0, 0)}, {1.0f, CTaVector3(3, 0, 0)}};
    for (const SCase& c : cases)
    {
        CTaVector3 position, tangent;
        line.Eval(position, tangent, c.t);
        ExpectNear(position, c.position, 1e-6f, "position");
        EXPECT_EQ(tangent, CTaVector3(1, 0, 0)) << c.t;
    }

    // A = B: the curve stands still at t = 0.
    const CTaBezierCurve still(CTaVector3(1, 1, 1), CTaVector3(1, 1, 1), CTaVector3(2, 0, 0), CTaVector3(3, 0, 0));
    CTaVector3 position, tangent;
    still.Eval(position, tangent, 0.0f);
    EXPECT_EQ(tangent, CTaVector3(0, 0, 0));

    // A curve of the spline object.
    CTaSpline2 spline(TAID::GetSingleton()->global, CTaIdentifier("curve"));
    spline.SetP1(CTaVector3(0, 0, 0));
    spline.SetP2(CTaVector3(0, 1, 0));
    spline.SetP3(CTaVector3(1, 1, 0));
    spline.SetP4(CTaVector3(1, 0, 0));
    EXPECT_EQ(spline.GetP3(), CTaVector3(1, 1, 0));
    spline.GetCurve().Eval(position, tangent, 0.5f);
    ExpectNear(position, CTaVector3(0.5f, 0.75f, 0), 1e-6f, "spline middle");
    ExpectNear(tangent, CTaVector3(1, 0, 0), 1e-6f, "spline middle tangent");
}

TEST(TaBezierCurve, SubdivideEnds)
{
    const CTaBezierCurve curve(CTaVector3(0, 0, 0), CTaVector3(1, 2, 0), CTaVector3(3, 2, 1), CTaVector3(4, 0, 0));
    CTaBezierCurve first, second;
    curve.Subdivide(first, second, 0.0f);
    for (const CTaVector3& p : {first.GetA(), first.GetB(), first.GetC(), first.GetD()})
        EXPECT_EQ(p, curve.GetA());
    EXPECT_EQ(second.GetB(), curve.GetB());
    EXPECT_EQ(second.GetC(), curve.GetC());
    EXPECT_EQ(second.GetD(), curve.GetD());

    curve.Subdivide(first, second, 1.0f);
    EXPECT_EQ(first.GetB(), curve.GetB());
    EXPECT_EQ(first.GetC(), curve.GetC());
    for (const CTaVector3& p : {second.GetA(), second.GetB(), second.GetC(), second.GetD()})
        EXPECT_EQ(p, curve.GetD());

    // A split in the middle: the halves meet on the curve's midpoint.
    curve.Subdivide(first, second, 0.5f);
    CTaVector3 middle, tangent;
    curve.Eval(middle, tangent, 0.5f);
    ExpectNear(first.GetD(), middle, 1e-6f, "split point");
    EXPECT_EQ(first.GetD(), second.GetA());
}

TEST(TaBezierPatch, BuildFlatSquare)
{
    const CTaBezierPatch patch = FlatUnitSquare();
    const float third = 0.33333334f;
    struct SPoint
    {
        CTaBezierPatch::ETangent index;
        CTaVector3 expected;
    };
    const SPoint edges[] = {
        {CTaBezierPatch::TANGENT_01_NEAR_0, CTaVector3(third, 0, 0)},
        {CTaBezierPatch::TANGENT_01_NEAR_1, CTaVector3(1 - third, 0, 0)},
        {CTaBezierPatch::TANGENT_12_NEAR_1, CTaVector3(1, third, 0)},
        {CTaBezierPatch::TANGENT_30_NEAR_0, CTaVector3(0, third, 0)},
    };
    for (const SPoint& e : edges)
        ExpectNear(patch.GetTangent(e.index), e.expected, 1e-6f, "edge point");
    ExpectNear(patch.GetInterior(CTaBezierPatch::INTERIOR_0), CTaVector3(third, third, 0), 1e-6f, "interior 0");
    ExpectNear(patch.GetInterior(CTaBezierPatch::INTERIOR_1), CTaVector3(1 - third, third, 0), 1e-6f, "interior 1");
    ExpectNear(patch.GetInterior(CTaBezierPatch::INTERIOR_2), CTaVector3(1 - third, 1 - third, 0), 1e-6f, "interior 2");
    ExpectNear(patch.GetInterior(CTaBezierPatch::INTERIOR_3), CTaVector3(third, 1 - third, 0), 1e-6f, "interior 3");

    // Corners exactly at their parameters: 0 (0, 0), 1 (0, 1), 2 (1, 1), 3 (1, 0).
    EXPECT_EQ(patch.Eval(0, 0), patch.GetVertex(CTaBezierPatch::VERTEX_0));
    EXPECT_EQ(patch.Eval(0, 1), patch.GetVertex(CTaBezierPatch::VERTEX_1));
    EXPECT_EQ(patch.Eval(1, 1), patch.GetVertex(CTaBezierPatch::VERTEX_2));
    EXPECT_EQ(patch.Eval(1, 0), patch.GetVertex(CTaBezierPatch::VERTEX_3));

    for (float s : {0.0f, 0.3f, 0.5f, 1.0f})
    {
        for (float t : {0.0f, 0.7f, 1.0f})
        {
            ExpectNear(patch.EvalNormal(s, t), CTaVector3(0, 0, 1), 1e-6f, "normal");
            ExpectNear(patch.EvalTangentT(s, t), CTaVector3(1, 0, 0), 1e-6f, "tangent t");
            ExpectNear(patch.EvalTangentS(s, t), CTaVector3(0, 1, 0), 1e-6f, "tangent s");
            // Built from thirds, the flat patch maps (s, t) to (t, s, 0).
            ExpectNear(patch.Eval(s, t), CTaVector3(t, s, 0), 1e-6f, "position");
        }
    }
}

TEST(TaBezierPatch, SubdivideAndTransform)
{
    const CTaBezierPatch patch = FlatUnitSquare();
    CTaBezierPatch first, second;
    patch.SubdivideS(first, second, 0.5f);
    for (float t : {0.0f, 0.25f, 1.0f})
    {
        ExpectNear(first.Eval(1, t), patch.Eval(0.5f, t), 1e-6f, "first ends at s = 0.5");
        ExpectNear(second.Eval(0, t), patch.Eval(0.5f, t), 1e-6f, "second starts at s = 0.5");
        ExpectNear(second.Eval(0.5f, t), patch.Eval(0.75f, t), 1e-6f, "second's middle");
    }
    patch.SubdivideT(first, second, 0.25f);
    ExpectNear(second.Eval(0.5f, 0), patch.Eval(0.5f, 0.25f), 1e-6f, "t split");

    // In place: the output may be the patch itself.
    CTaBezierPatch inPlace = patch;
    inPlace.SubdivideS(inPlace, second, 0.5f);
    ExpectNear(inPlace.Eval(1, 0.5f), patch.Eval(0.5f, 0.5f), 1e-6f, "in place");

    CTaBezierPatch moved = patch;
    moved.ApplyMatrix(CTaMatrix44::makeTranslation(CTaVector3(0, 0, 5)));
    ExpectNear(moved.Eval(0.5f, 0.5f), CTaVector3(0.5f, 0.5f, 5), 1e-6f, "translated");
    ExpectNear(moved.GetInterior(CTaBezierPatch::INTERIOR_2), CTaVector3(0.6666666f, 0.6666666f, 5), 1e-6f,
               "translated interior");
}

TEST(TaCubicInterpolator, HermiteBezierAndDefault)
{
    const CTaMatrix44 hermite(2, -2, 1, 1, -3, 3, -2, -1, 0, 0, 1, 0, 1, 0, 0, 0);
    const CTaMatrix44 bezier(-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0);
    const CTaCubicInterpolator h(hermite, CTaVector4(0, 1, 0, 0));
    struct SCase
    {
        float t, value;
    };
    for (const SCase& c : {SCase{0, 0}, SCase{0.5f, 0.5f}, SCase{1, 1}, SCase{0.25f, 0.15625f}})
        EXPECT_EQ(h.Evaluate(c.t), c.value) << c.t;
    EXPECT_EQ(h.Evaluate(2.0f), -4.0f);  // not clamped

    const CTaCubicInterpolator b(bezier, CTaVector4(0, 1, 2, 3));
    EXPECT_EQ(b.Evaluate(0.5f), 1.5f);
    EXPECT_EQ(b.Evaluate(1.0f), 3.0f);

    const CTaCubicInterpolator zero;
    for (float t : {-3.0f, 0.0f, 0.4f, 10.0f})
        EXPECT_EQ(zero.Evaluate(t), 0.0f);
    EXPECT_EQ(b.ComputeArcLength(), 0.0f);
    EXPECT_EQ(b.ComputeArcLength(0.5f), 0.0f);

    CTaCubicInterpolator3 curve;
    curve.x = h;
    curve.y = b;
    const CTaVector3 p = curve.Interpolate(0.5f);
    EXPECT_EQ(p, CTaVector3(0.5f, 1.5f, 0));
    EXPECT_EQ(CTaCubicInterpolator3::GetMemoryUsage(), 104);
    CTaCubicInterpolator2 flat;
    flat.y = h;
    EXPECT_EQ(flat.Interpolate(1.0f), CTaVector2(0, 1));
}

TEST(TaOscillator, WaveAtGivenTimesAndOnItsClock)
{
    CTaOscillator wave;
    EXPECT_EQ(wave.GetValue(123.0f), 0.0f);  // all parameters 0
    wave.Set(2.0f, 1.0f, 1.0f, 0.0f);
    struct SCase
    {
        float timeMs, value, tolerance;
    };
    const SCase cases[] = {{0, 3, 0}, {500, -1, 1e-6f}, {250, 1, 1e-6f}, {1000, 3, 1e-6f}};
    for (const SCase& c : cases)
        EXPECT_NEAR(wave.GetValue(c.timeMs), c.value, c.tolerance) << c.timeMs;

    CTestClock clock;
    CTaOscillator timed(&clock);
    timed.Set(2.0f, 1.0f, 1.0f, 0.0f);
    clock.m_ticks = 500;
    EXPECT_NEAR(timed.GetValue(), -1.0f, 1e-6f);
    clock.m_ticks = 1250;
    EXPECT_NEAR(timed.GetValue(), 1.0f, 1e-5f);
    const CTaOscillator copy(timed);
    EXPECT_NEAR(copy.GetValue(0.0f), 3.0f, 0.0f);
}

TEST(TaSnapTo, ExamplesTable)
{
    struct SCase
    {
        float value, step, expected;
    };
    const SCase cases[] = {
        {2.3f, 1, 2},   {2.5f, 1, 3},  {-2.3f, 1, -2}, {-2.5f, 1, -2}, {-2.7f, 1, -3}, {7.2f, 0, 7.2f},
        {10, 4, 12},    {-0.0f, 1, 0}, {3, 0.5f, 3},   {0.26f, 0.5f, 0.5f},
        {7.2f, -1, 7.2f},                      // negative step: no grid
        {1e10f, 1, 1e10f},                     // beyond 32-bit quotients
        {-3e9f, 1, -3e9f},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(TaSnapTo(c.value, c.step), c.expected) << c.value << " step " << c.step;
    EXPECT_TRUE(std::isnan(TaSnapTo(std::nanf(""), 1.0f)));
    EXPECT_EQ(TaSnapTo(7.2f, std::nanf("")), 7.2f);

    EXPECT_EQ(TaSnapTo(CTaVector2(1.4f, 5), CTaVector2(1, 0)), CTaVector2(1, 5));
    EXPECT_EQ(TaSnapTo(CTaVector3(1.4f, -5.5f, 9), CTaVector3(1, 1, 4)), CTaVector3(1, -5, 8));
}
