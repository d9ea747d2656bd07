// CTaEllipsoid: an axis-aligned ellipsoid given by its three radii.
//
// A plain value of three floats; the default constructor leaves them unset.
#pragma once

class CTaEllipsoid
{
public:
    CTaEllipsoid() {}  // radii unset
    CTaEllipsoid(float rx, float ry, float rz) : m_radiusX(rx), m_radiusY(ry), m_radiusZ(rz) {}

    float GetRadiusX() const { return m_radiusX; }
    float GetRadiusY() const { return m_radiusY; }
    float GetRadiusZ() const { return m_radiusZ; }
    void SetRadiusX(float r) { m_radiusX = r; }
    void SetRadiusY(float r) { m_radiusY = r; }
    void SetRadiusZ(float r) { m_radiusZ = r; }

private:
    float m_radiusX;
    float m_radiusY;
    float m_radiusZ;
};
