// CTaCollisionShape: what the base layer uses of a collision shape: its closed
// outline of points.
//
// The triangulation (CTaDelaunay) reads a walkable area as one container
// outline and any number of hole outlines through these two calls. The
// collision subsystem builds the shape itself (its segments, broad-phase
// registration and serialization) and decides how the points are stored;
// until then the calls are abstract.
//
// Contract: GetPointCount() is the number n of outline points (0 for an empty
// shape). GetPoint(i) is point i for 0 <= i < n, point 0 again for i == n (so
// the outline closes) and null above n. The points are movable objects whose
// relative position (x, y) gives the coordinates; the shape owns them.
#pragma once

class CTaMovable;

class CTaCollisionShape
{
public:
    virtual ~CTaCollisionShape() {}

    virtual int GetPointCount() const = 0;
    virtual CTaMovable* GetPoint(int index) = 0;
};
