#include "math/TaVector3.h"

#include "math/TaRandomValue.h"

CTaVector3 CTaVector3::randomNormalVector(CTaRandomValue& random)
{
    // Three draws of the generator, x first, each mapped from 0..32767 to [-1, 1].
    float c[3];
    for (float& v : c)
    {
        const float r = static_cast<float>(random.GetNextInt()) / 32767.0f;
        v = (r - 0.5f) * 2.0f;
    }
    return CTaVector3(c[0], c[1], c[2]).getNormalized();
}
