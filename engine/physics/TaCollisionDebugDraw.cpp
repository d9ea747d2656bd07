#include "physics/TaCollisionDebugDraw.h"

void TaCollisionDebugLine(const CTaVector3&, const CTaVector3&, const CTaRGBA<float>&)
{
}

void TaCollisionDebugBox(const CTaVector3&, const CTaVector3&, const CTaRGBA<float>&)
{
}
