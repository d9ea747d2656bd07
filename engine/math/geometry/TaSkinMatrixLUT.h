// CTaSkinMatrixLUT: the skinning matrices of a skin by matrix index, as the
// mesh tools hand them around (a CTaSkinInfluence's matrix index looks its
// matrix up here).
//
// An engine array of matrix pointers; the matrices belong to the caller and
// the destructor frees only the array. New slots are null.
#pragma once

#include "core/TaArray.h"

class CTaMatrix44;

class CTaSkinMatrixLUT
{
public:
    CTaSkinMatrixLUT() = default;
    CTaSkinMatrixLUT(const CTaSkinMatrixLUT& other) = default;
    CTaSkinMatrixLUT& operator=(const CTaSkinMatrixLUT& other) = default;

    // Resizes to `count` slots (none above 2^31 - 1); kept slots keep their
    // matrices, new ones are null.
    void setNbMatrices(unsigned int count);
    unsigned int getNbMatrices() const { return static_cast<unsigned int>(m_matrices.GetCount()); }
    // The caller keeps i below getNbMatrices().
    CTaMatrix44* getMatrix(unsigned int i) const { return m_matrices[static_cast<int32_t>(i)]; }
    void setMatrix(unsigned int i, CTaMatrix44* matrix) { m_matrices[static_cast<int32_t>(i)] = matrix; }

private:
    CTaArray<CTaMatrix44*> m_matrices;
};
