// Test helpers for the geometry tests: an outline shape made of movable
// points, a deterministic random source and polygon makers.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "math/TaVector2.h"
#include "core/TaId.h"
#include "math/TaVector3.h"
#include "physics/TaCollisionShape.h"
#include "scene/TaMovable.h"

namespace ta_geometry_test
{
// A closed outline: a real collision shape in no pool, whose points are its
// own (unregistered) and go with it.
class CTestOutline : public CTaCollisionShape
{
public:
    CTestOutline() : CTaCollisionShape(TAID::GetSingleton()->global, TAID::GetSingleton()->empty_identifier) {}
    explicit CTestOutline(const std::vector<CTaVector2>& points) : CTestOutline()
    {
        for (const CTaVector2& p : points)
            Add(p);
    }
    ~CTestOutline() override
    {
        while (GetPointCount() > 0)
        {
            CTaCollisionShapePoint* point = GetShapePoint(0);
            DestroyPoint(point);
        }
    }
    void Add(const CTaVector2& p) { AddPoint(p); }
    CTaVector2 Point(int i) const { return GetShapePoint(i)->GetRelativePosition2(); }
};

// A small linear congruential generator: the same numbers on every platform.
class CTestRandom
{
public:
    explicit CTestRandom(uint32_t seed) : m_state(seed) {}
    // Uniform in [0, 1).
    double Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) * (1.0 / 16777216.0);
    }
    double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

private:
    uint32_t m_state;
};

// A star-shaped (hence simple) polygon around centre, counter-clockwise, with
// n points at radii between minRadius and maxRadius.
inline std::vector<CTaVector2> MakeStarPolygon(CTestRandom& random, CTaVector2 centre, int n, double minRadius,
                                               double maxRadius)
{
    std::vector<CTaVector2> points;
    const double twoPi = 6.283185307179586;
    for (int i = 0; i < n; ++i)
    {
        const double angle = twoPi * (i + random.Range(0.0, 0.8)) / n;
        const double radius = random.Range(minRadius, maxRadius);
        points.emplace_back(static_cast<float>(centre.x + radius * std::cos(angle)),
                            static_cast<float>(centre.y + radius * std::sin(angle)));
    }
    return points;
}

// A regular n-gon of the given radius, counter-clockwise.
inline std::vector<CTaVector2> MakeRegularPolygon(int n, double radius, CTaVector2 centre = CTaVector2(0.0f, 0.0f),
                                                  double phase = 0.0)
{
    std::vector<CTaVector2> points;
    const double twoPi = 6.283185307179586;
    for (int i = 0; i < n; ++i)
    {
        const double angle = phase + twoPi * i / n;
        points.emplace_back(static_cast<float>(centre.x + radius * std::cos(angle)),
                            static_cast<float>(centre.y + radius * std::sin(angle)));
    }
    return points;
}

// Shoelace area (absolute), in double.
inline double PolygonArea(const std::vector<CTaVector2>& points)
{
    double sum = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const CTaVector2& a = points[i];
        const CTaVector2& b = points[(i + 1) % points.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(sum) * 0.5;
}
}  // namespace ta_geometry_test
