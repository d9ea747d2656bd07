// CTaEllipse2: an ellipse given by a centre and a 2x2 matrix (the images of
// the unit axes).
//
// A plain value, no virtual functions, copied member by member. The default
// constructor leaves the centre unset and sets the matrix to the identity.
#pragma once

#include "math/TaMatrix22.h"
#include "math/TaVector2.h"

class CTaEllipse2
{
public:
    CTaEllipse2() : m_matrix(1) {}  // centre unset, matrix identity
    CTaEllipse2(const CTaVector2& center, const CTaMatrix22& matrix) : m_center(center), m_matrix(matrix) {}

    const CTaVector2& GetCenter() const { return m_center; }
    void SetCenter(const CTaVector2& center) { m_center = center; }
    const CTaMatrix22& GetMatrix() const { return m_matrix; }
    void SetMatrix(const CTaMatrix22& matrix) { m_matrix = matrix; }

private:
    CTaVector2 m_center;
    CTaMatrix22 m_matrix;
};
