#include "math/geometry/TaTriangleVertex.h"

CTaTriangleVertex& CTaTriangleVertex::operator=(const CTaTriangleVertex& other)
{
    if (&other == this)
        return *this;
    m_position = other.m_position;
    CopyIfPresent(m_tangent, other.m_tangent);
    CopyIfPresent(m_binormal, other.m_binormal);
    CopyIfPresent(m_normal, other.m_normal);
    CopyIfPresent(m_uv1, other.m_uv1);
    CopyIfPresent(m_uv2, other.m_uv2);
    CopyIfPresent(m_color1, other.m_color1);
    CopyIfPresent(m_color2, other.m_color2);
    return *this;
}
