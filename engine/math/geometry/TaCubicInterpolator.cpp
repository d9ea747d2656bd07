#include "math/geometry/TaCubicInterpolator.h"

#include "math/TaMatrix44.h"
#include "math/TaVector4.h"

void CTaCubicInterpolator::Set(const CTaMatrix44& basis, const CTaVector4& g)
{
    for (int i = 0; i < 4; ++i)
        m_coefficients[i] = basis(i, 0) * g.x + basis(i, 1) * g.y + basis(i, 2) * g.z + basis(i, 3) * g.w;
}

float CTaCubicInterpolator::Evaluate(float t) const
{
    const long double x = t;
    const long double r = ((m_coefficients[0] * x + m_coefficients[1]) * x + m_coefficients[2]) * x + m_coefficients[3];
    return static_cast<float>(r);
}

const CTaMatrix44& CTaCubicInterpolator::CatmullRomBasis()
{
    static const CTaMatrix44 s_basis(-0.5f, 1.5f, -1.5f, 0.5f, 1.0f, -2.5f, 2.0f, -0.5f, -0.5f, 0.0f, 0.5f, 0.0f,
                                     0.0f, 1.0f, 0.0f, 0.0f);
    return s_basis;
}
