// TaShape: the curve kinds of shapes, for game code: "hermite" 0, "bezier" 1.
// Main thread only.
#pragma once

#include "objects/TaCurveShape.h"

struct TaShape
{
    using EType = CTaCurveShape::EType;
};
