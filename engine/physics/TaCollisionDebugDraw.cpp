#include "physics/TaCollisionDebugDraw.h"

#include "math/TaMatrix44.h"
#include "render/primitives/TaPrimitiveShapes.h"

// Each call draws at once with the current camera's view-projection: the
// primitives live for the call only and are registered nowhere.
void TaCollisionDebugLine(const CTaVector3& from, const CTaVector3& to, const CTaRGBA<float>& colour)
{
    CTaPrimitiveSegment segment;
    segment.SetColor(colour);
    segment.BeginRender(CTaMatrix44(1), true);
    segment.Render(from, to);
    segment.EndRender();
}

void TaCollisionDebugBox(const CTaVector3& centre, const CTaVector3& halfExtents, const CTaRGBA<float>& colour)
{
    CTaPrimitiveBox box;
    box.Initialize(centre, halfExtents, colour);
    box.BeginRender(CTaMatrix44(1), true);
    box.Render();
    box.EndRender();
}
