// The debug lines and boxes of the collision kinds, drawn with the identity
// world matrix through the debug primitives of the renderer. Positions are
// world positions; colours RGBA. Main thread only.
#pragma once

#include "math/TaColor.h"
#include "math/TaVector3.h"

// One line from `from` to `to`.
void TaCollisionDebugLine(const CTaVector3& from, const CTaVector3& to, const CTaRGBA<float>& colour);
// One box around `centre` with the given half extents.
void TaCollisionDebugBox(const CTaVector3& centre, const CTaVector3& halfExtents, const CTaRGBA<float>& colour);
