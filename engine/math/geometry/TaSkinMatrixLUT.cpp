#include "math/geometry/TaSkinMatrixLUT.h"

void CTaSkinMatrixLUT::setNbMatrices(unsigned int count)
{
    const int32_t wanted = count > 0x7fffffffu ? 0 : static_cast<int32_t>(count);
    const int32_t before = m_matrices.GetCount();
    m_matrices.SetCount(wanted);
    for (int32_t i = before; i < m_matrices.GetCount(); ++i)
        m_matrices[i] = nullptr;
}
