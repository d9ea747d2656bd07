#include "math/geometry/TaTriangle3.h"

void CTaTriangle3::computeNormal()
{
    m_normal = (m_vertex[1] - m_vertex[0]).CrossProduct(m_vertex[2] - m_vertex[0]);
    m_normal.Normalize();
}

void CTaTriangle3::swapVertices(unsigned int i, unsigned int j)
{
    const CTaVector3 t = m_vertex[i];
    m_vertex[i] = m_vertex[j];
    m_vertex[j] = t;
    m_normal = -m_normal;
}

CTaSegment3 CTaTriangle3::getHypothenuse() const
{
    int best = 0;
    float bestLength = -1.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float length = (m_vertex[(i + 1) % 3] - m_vertex[i]).GetSquaredLength();
        if (length > bestLength)
        {
            bestLength = length;
            best = i;
        }
    }
    return CTaSegment3(m_vertex[best], m_vertex[(best + 1) % 3]);
}
