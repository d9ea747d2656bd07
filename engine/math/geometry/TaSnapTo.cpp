#include "math/geometry/TaSnapTo.h"

#include <cmath>

float TaSnapTo(float value, float step)
{
    if (step == 0.0f || !(step > 0.0f))
        return value;
    // Shift negative values up by whole steps so that the rounding below only
    // sees v >= 0, then shift back. The quotients are truncated towards zero;
    // truncating in float gives the same integers as a 32-bit conversion
    // within its range and stays defined beyond it.
    float offset = 0.0f;
    if (value < 0.0f)
        offset = (std::trunc(-value / step) + 1.0f) * step;
    const float v = value + offset;
    const float low = std::trunc(v / step) * step;
    const float high = low + step;
    if (high - v > v - low)
        return low - offset;
    return high - offset;
}

CTaVector2 TaSnapTo(const CTaVector2& value, const CTaVector2& step)
{
    return CTaVector2(TaSnapTo(value.x, step.x), TaSnapTo(value.y, step.y));
}

CTaVector3 TaSnapTo(const CTaVector3& value, const CTaVector3& step)
{
    return CTaVector3(TaSnapTo(value.x, step.x), TaSnapTo(value.y, step.y), TaSnapTo(value.z, step.z));
}
