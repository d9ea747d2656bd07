// CTaSphere: a sphere given by a centre and a radius, with three ways of
// fitting one around a point set: the minimal sphere (Welzl, move-to-front),
// the average and the box.
//
// A plain value of four floats, no virtual functions, copied member by
// member. The fits made from given points add 0.001 to the radius so that the
// points are safely inside. ComputeFrom copies the points once into a scratch
// array; the minimal fit takes expected linear time.
#pragma once

#include "core/TaArray.h"
#include "math/TaVector3.h"

class CTaSegment3;

class CTaSphere
{
public:
    enum EBoundingComputationType
    {
        BOUNDING_WELZL = 0,    // the minimal sphere
        BOUNDING_AVERAGE = 1,  // centre at the mean of the points
        BOUNDING_BOX = 2       // centre at the centre of the points' box
    };

    CTaSphere() : m_radius(0.0f) {}
    CTaSphere(const CTaVector3& center, float radius) : m_center(center), m_radius(radius) {}
    CTaSphere(float x, float y, float z, float radius) : m_center(x, y, z), m_radius(radius) {}
    // The spheres through one to four points (see the protected ComputeFrom).
    explicit CTaSphere(const CTaVector3& p) { ComputeFrom(p); }
    CTaSphere(const CTaVector3& p, const CTaVector3& q) { ComputeFrom(p, q); }
    CTaSphere(const CTaVector3& p, const CTaVector3& q, const CTaVector3& r) { ComputeFrom(p, q, r); }
    CTaSphere(const CTaVector3& p, const CTaVector3& q, const CTaVector3& r, const CTaVector3& s)
    {
        ComputeFrom(p, q, r, s);
    }

    const CTaVector3& GetCenter() const { return m_center; }
    void SetCenter(const CTaVector3& center) { m_center = center; }
    float GetRadius() const { return m_radius; }
    // The stored radius itself (published members are read through its address).
    const float& GetRadiusMember() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

    // radius³ 4π/3.
    float ComputeVolume() const { return m_radius * m_radius * m_radius * 4.1887903f; }
    // Every component 0.4 mass radius².
    CTaVector3 ComputeInertiaTensor(float mass) const;
    // |p - centre|² <= (tolerance + 1) radius²: the surface counts as inside.
    bool Contains(const CTaVector3& p, float tolerance) const;
    // The two spheres touch or overlap.
    bool Contains(const CTaSphere& other) const;
    // The closest point of the segment's line lies within the segment and
    // within radius * 1.001 of the centre. A segment shorter than sqrt(0.001),
    // or one whose closest line point lies beyond an end, misses.
    bool IntersectsSegment(const CTaSegment3& s) const;
    // Fits the sphere around the points by the given method; an unknown
    // method leaves the sphere unchanged.
    void ComputeFrom(const CTaArray<CTaVector3>& points, EBoundingComputationType type);

protected:
    // Centre p, radius 0.001.
    void ComputeFrom(const CTaVector3& p);
    // The sphere on the diameter pq, radius + 0.001.
    void ComputeFrom(const CTaVector3& p, const CTaVector3& q);
    // The smallest sphere through three points (their circumcircle), radius +
    // 0.001; centre 0 and radius 0 when the points are (nearly) collinear.
    void ComputeFrom(const CTaVector3& o, const CTaVector3& a, const CTaVector3& b);
    // The sphere through four points, radius + 0.001; centre 0 and radius 0
    // when they are (nearly) coplanar.
    void ComputeFrom(const CTaVector3& o, const CTaVector3& a, const CTaVector3& b, const CTaVector3& c);

private:
    bool IsOutside(const CTaVector3& q) const;
    // The smallest sphere holding 3 or 4 points (+0.001), never giving up.
    void ComputeSmallestAround(const CTaVector3* points, int count);
    void ComputeWelzl(CTaVector3* points, int count, int support);
    void ComputeAverage(const CTaArray<CTaVector3>& points);
    void ComputeBox(const CTaArray<CTaVector3>& points);

    CTaVector3 m_center;
    float m_radius;
};

// True when the segment comes within the sphere's radius of its centre (the
// closest segment point, ends included: an end inside the sphere is a hit).
// A degenerate segment tests its first point.
bool TaIntersectSegmentSphere(const CTaSegment3& s, const CTaSphere& sphere);
