#include "math/geometry/TaTriangle.h"

#include "math/geometry/TaTangentSpaceComputer.h"

bool CTaTriangle::computeTangentSpace()
{
    CTaTangentSpaceComputer computer;
    return computer.computeTangentBasisVectors(*this);
}
