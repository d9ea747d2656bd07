// TaSnapTo: rounding to the nearest multiple of a step, for a float, a
// CTaVector2 or a CTaVector3 (each component with its own step). The editor's
// grid snapping uses it.
//
// A value exactly half-way between two multiples goes to the higher one,
// negative values too (-2.5 with step 1 gives -2). A zero step leaves the
// value (or component) unchanged; so does a negative or NaN step, which has
// no meaningful grid. Values too large for 32-bit quotients are still rounded
// correctly. No allocation.
#pragma once

#include "math/TaVector2.h"
#include "math/TaVector3.h"

float TaSnapTo(float value, float step);
CTaVector2 TaSnapTo(const CTaVector2& value, const CTaVector2& step);
CTaVector3 TaSnapTo(const CTaVector3& value, const CTaVector3& step);
