/*
 * Lets game code create, change, query and destroy simple drawable shapes through static
 * functions. Create functions pass the geometry to the primitive manager and wrap the result as a
 * handle; later calls turn that handle back into the engine object and run the operation on it.
 * Two macros generate the one-value accessors, while setters that take several values are written
 * out. Placement is the exception, since it goes through the general TaObject functions. Values
 * are forwarded without range checks, so limits on radii or counts are not enforced at this level.
 */
#include "app/api/TaPrimitive.h"

#include "render/primitives/TaPrimitiveManager.h"

namespace
{

// Fetches the manager on each call instead of caching the pointer, so nothing here depends on when
// the manager was set up. The unnamed namespace keeps the helper local to this source file.
CTaPrimitiveManager* Primitives() { return CTaPrimitiveManager::GetInstance(); }

}  // namespace

// One-value setters and getters that are the engine kind's operation of the
// same name.
#define TA_PRIMITIVE_SET(Kind, Name, Type)                                                                         \
    void Kind::Name(Kind* primitive, Type value) { TaToEngine(primitive)->Name(value); }
// Name is used both for the API function and for the engine method, so the two must be spelled
// alike or the expansion does not compile. Type must not contain a bare comma: CTaRGBA<float> is
// one macro argument, but a template with two parameters would be split into two. The same holds
// for the setter macro above.
#define TA_PRIMITIVE_GET(Kind, Name, Type)                                                                         \
    Type Kind::Name(Kind* primitive) { return TaToEngine(primitive)->Name(); }

// --- any primitive -----------------------------------------------------------------

void TaPrimitive::Render() { Primitives()->Render(CTaPrimitiveManager::e_render_all, nullptr); }

// Destruction goes straight to the primitive manager, not through the TaApiDestroy template that
// instances, paths and prefabs use. The handle must not be used afterwards.
void TaPrimitive::Destroy(TaPrimitive* primitive) { Primitives()->Destroy(TaToEngine(primitive)); }

void TaPrimitive::SetPosition(TaPrimitive* primitive, const CTaVector3& position)
{
    // Placement is stored as a relative value through the TaObject function, which accepts the
    // primitive because it is a TaObject too. SetRotation and SetScale work the same way.
    TaObject::SetRelativePosition(primitive, position);
}

void TaPrimitive::SetRotation(TaPrimitive* primitive, const CTaEulerAngles& rotation)
{
    TaObject::SetRelativeRotation(primitive, rotation);
}

void TaPrimitive::SetScale(TaPrimitive* primitive, const CTaVector3& scale)
{
    TaObject::SetRelativeScale(primitive, scale);
}

// Reads the world matrix, whereas the three setters above write relative values. For a primitive
// placed under a parent, do not expect the position in this matrix to equal the one given to
// SetPosition.
CTaMatrix44 TaPrimitive::GetWorldTM(TaPrimitive* primitive) { return TaToEngine(primitive)->GetWorldTM(); }

void TaPrimitive::SetColor(TaPrimitive* primitive, const CTaRGBA<float>& colour)
{
    // The argument type selects the engine overload, so alpha is passed along here.
    TaToEngine(primitive)->SetColor(colour);
}

void TaPrimitive::SetColor(TaPrimitive* primitive, const CTaRGB<float>& colour)
{
    // No alpha is supplied in this form, and none is filled in here; the engine's RGB overload
    // decides what becomes of it. Use the RGBA overload when a particular alpha is needed.
    TaToEngine(primitive)->SetColor(colour);
}

// As an example of the expansion, this line becomes a function GetColor that takes a TaPrimitive
// handle and returns the engine object's GetColor as CTaRGBA<float>. It has the four-channel type
// even after a colour was set from RGB.
TA_PRIMITIVE_GET(TaPrimitive, GetColor, CTaRGBA<float>)
TA_PRIMITIVE_SET(TaPrimitive, SetWireFrame, bool)
TA_PRIMITIVE_GET(TaPrimitive, IsWireFrame, bool)
TA_PRIMITIVE_SET(TaPrimitive, Set2d, bool)
TA_PRIMITIVE_GET(TaPrimitive, Is2d, bool)
TA_PRIMITIVE_SET(TaPrimitive, SetShow, bool)
TA_PRIMITIVE_GET(TaPrimitive, IsShow, bool)

// --- box ---------------------------------------------------------------------------

TaPrimitiveBox* TaPrimitiveBox::Create(const CTaIdentifier&, const CTaIdentifier&, const CTaVector3& center,
                                       const CTaVector3& extents, const CTaRGBA<float>& colour)
{
    // The two leading identifiers are unnamed and play no part, as in the Create functions of the
    // other shapes below. Calling twice with the same identifiers therefore asks the manager for
    // two boxes, and the identifiers given here do not reach it for a later lookup. Keep the
    // returned handle, since it is what the setters, getters and Destroy need.
    return TaToHandle(Primitives()->CreatePrimitiveBox(center, extents, colour));
}

void TaPrimitiveBox::SetBox(TaPrimitiveBox* box, const CTaVector3& center, const CTaVector3& extents)
{
    // Hands over center and extents in one engine call, in the same order as Create.
    TaToEngine(box)->SetBox(center, extents);
}

// Vectors go in by const reference and come back by value, so a caller that wants to shift the box
// reads the center, changes its own value and passes it to SetBoxCenter.
TA_PRIMITIVE_SET(TaPrimitiveBox, SetBoxCenter, const CTaVector3&)
TA_PRIMITIVE_SET(TaPrimitiveBox, SetBoxExtents, const CTaVector3&)
TA_PRIMITIVE_GET(TaPrimitiveBox, GetBoxCenter, CTaVector3)
TA_PRIMITIVE_GET(TaPrimitiveBox, GetBoxExtents, CTaVector3)

// --- rectangle ---------------------------------------------------------------------

TaPrimitiveRect* TaPrimitiveRect::Create(const CTaIdentifier&, const CTaIdentifier&, const CTaVector2& min,
                                         const CTaVector2& max, const CTaRGBA<float>& colour)
{
    // The corners are passed on as given. They are neither compared nor swapped here, so the
    // caller supplies min and max in the right order.
    return TaToHandle(Primitives()->CreatePrimitiveRect(min, max, colour));
}

void TaPrimitiveRect::SetRect(TaPrimitiveRect* rect, const CTaVector2& min, const CTaVector2& max)
{
    TaToEngine(rect)->SetRect(min, max);
}

// The setters take two-component vectors but the getters return three-component ones. Code that
// reads a corner and writes it back must reduce it to CTaVector2 first.
TA_PRIMITIVE_SET(TaPrimitiveRect, SetRectMin, const CTaVector2&)
TA_PRIMITIVE_SET(TaPrimitiveRect, SetRectMax, const CTaVector2&)
TA_PRIMITIVE_GET(TaPrimitiveRect, GetRectMin, CTaVector3)
TA_PRIMITIVE_GET(TaPrimitiveRect, GetRectMax, CTaVector3)

// --- segment -----------------------------------------------------------------------

TaPrimitiveSegment* TaPrimitiveSegment::Create(const CTaIdentifier&, const CTaIdentifier&, const CTaVector3& p1,
                                               const CTaVector3& p2, const CTaRGBA<float>& colour)
{
    // Creation takes three-component end points only. For two-component points, create the segment
    // first and then call the CTaVector2 form of SetSegment.
    return TaToHandle(Primitives()->CreatePrimitiveSegment(p1, p2, colour));
}

void TaPrimitiveSegment::SetSegment(TaPrimitiveSegment* segment, const CTaVector3& p1, const CTaVector3& p2)
{
    TaToEngine(segment)->SetSegment(p1, p2);
}

void TaPrimitiveSegment::SetSegment(TaPrimitiveSegment* segment, const CTaVector2& p1, const CTaVector2& p2)
{
    // The vector type selects the engine's own two-component overload, so no third component is
    // made up here. The Set2d flag is not touched by this call; set it separately if it is wanted.
    TaToEngine(segment)->SetSegment(p1, p2);
}

// SetP1 and SetP2 are each generated twice, and the parameter type keeps the overloads apart. An
// argument that converts to both vector types would be ambiguous. Reading back has just the
// three-component form.
TA_PRIMITIVE_SET(TaPrimitiveSegment, SetP1, const CTaVector3&)
TA_PRIMITIVE_SET(TaPrimitiveSegment, SetP2, const CTaVector3&)
TA_PRIMITIVE_SET(TaPrimitiveSegment, SetP1, const CTaVector2&)
TA_PRIMITIVE_SET(TaPrimitiveSegment, SetP2, const CTaVector2&)
TA_PRIMITIVE_GET(TaPrimitiveSegment, GetP1, CTaVector3)
TA_PRIMITIVE_GET(TaPrimitiveSegment, GetP2, CTaVector3)

// --- triangle ----------------------------------------------------------------------

TaPrimitiveTriangle* TaPrimitiveTriangle::Create(const CTaIdentifier&, const CTaIdentifier&, const CTaVector3& p1,
                                                 const CTaVector3& p2, const CTaVector3& p3,
                                                 const CTaRGBA<float>& colour)
{
    // The corners keep the caller's order on the way to the manager, so any meaning attached to
    // their winding is the caller's to get right.
    return TaToHandle(Primitives()->CreatePrimitiveTriangle(p1, p2, p3, colour));
}

void TaPrimitiveTriangle::SetTriangle(TaPrimitiveTriangle* triangle, const CTaVector3& p1, const CTaVector3& p2,
                                      const CTaVector3& p3)
{
    // Passing the corners together avoids the mixed shapes that single-corner setters give: after
    // SetTriangleP1 alone, the triangle is described by one new corner and two old ones.
    TaToEngine(triangle)->SetTriangle(p1, p2, p3);
}

// These replace one corner per call, which suits dragging a single point; to move the whole
// triangle use SetTriangle.
TA_PRIMITIVE_SET(TaPrimitiveTriangle, SetTriangleP1, const CTaVector3&)
TA_PRIMITIVE_SET(TaPrimitiveTriangle, SetTriangleP2, const CTaVector3&)
TA_PRIMITIVE_SET(TaPrimitiveTriangle, SetTriangleP3, const CTaVector3&)
TA_PRIMITIVE_GET(TaPrimitiveTriangle, GetTriangleP1, CTaVector3)
TA_PRIMITIVE_GET(TaPrimitiveTriangle, GetTriangleP2, CTaVector3)
TA_PRIMITIVE_GET(TaPrimitiveTriangle, GetTriangleP3, CTaVector3)

// --- circle ------------------------------------------------------------------------

TaPrimitiveCircle* TaPrimitiveCircle::Create(const CTaIdentifier&, const CTaIdentifier&, const CTaVector3& center,
                                             float radius, int segments, const CTaRGBA<float>& colour)
{
    // The segment count follows the radius. Both are plain numbers that convert into each other,
    // so swapped arguments still compile: 2.5 and 16 exchanged would give a radius of 16 and a
    // count of 2.
    return TaToHandle(Primitives()->CreatePrimitiveCircle(center, radius, segments, colour));
}

void TaPrimitiveCircle::SetCircle(TaPrimitiveCircle* circle, const CTaVector3& center, float radius, int segments)
{
    // Replaces center, radius and segment count together; the colour is not part of this call.
    TaToEngine(circle)->SetCircle(center, radius, segments);
}

// This one-argument SetCircle lives beside the longer one above, and the number of arguments tells
// them apart. It passes no separate segment count, so use SetCircleSegmentCount when that has to
// change as well.
TA_PRIMITIVE_SET(TaPrimitiveCircle, SetCircle, const CTaCircle&)
TA_PRIMITIVE_SET(TaPrimitiveCircle, SetCircleCenter, const CTaVector3&)
TA_PRIMITIVE_SET(TaPrimitiveCircle, SetCircleRadius, float)
TA_PRIMITIVE_SET(TaPrimitiveCircle, SetCircleSegmentCount, int)
TA_PRIMITIVE_GET(TaPrimitiveCircle, GetCircleCenter, CTaVector3)
TA_PRIMITIVE_GET(TaPrimitiveCircle, GetCircleRadius, float)
TA_PRIMITIVE_GET(TaPrimitiveCircle, GetCircleSegmentCount, int)

// --- circle strip ------------------------------------------------------------------

TaPrimitiveCircleStrip* TaPrimitiveCircleStrip::Create(const CTaIdentifier&, const CTaIdentifier&, ETaAxis axis,
                                                       const CTaVector3& center, float innerRadius,
                                                       float outerRadius, int segments,
                                                       const CTaRGBA<float>& colour)
{
    // The inner radius comes before the outer one. Both are floats and are not compared here, so a
    // swapped pair reaches the manager without a complaint.
    return TaToHandle(
        Primitives()->CreatePrimitiveCircleStrip(axis, center, innerRadius, outerRadius, segments, colour));
}

void TaPrimitiveCircleStrip::SetCircleStrip(TaPrimitiveCircleStrip* strip, ETaAxis axis, const CTaVector3& center,
                                            float innerRadius, float outerRadius, int segments)
{
    // Takes the axis first, then center, inner radius, outer radius and segment count, matching
    // the order in Create without the colour.
    TaToEngine(strip)->SetCircleStrip(axis, center, innerRadius, outerRadius, segments);
}

// When both radii change through the single setters, the strip holds one new and one old radius
// between the calls. Going from 1 and 2 to 3 and 4, setting the inner radius first gives 3 and 2
// for a moment; setting the outer first gives 1 and 4.
TA_PRIMITIVE_SET(TaPrimitiveCircleStrip, SetCircleStripHeightAxis, ETaAxis)
TA_PRIMITIVE_SET(TaPrimitiveCircleStrip, SetCircleStripCenter, const CTaVector3&)
TA_PRIMITIVE_SET(TaPrimitiveCircleStrip, SetCircleStripInnerRadius, float)
TA_PRIMITIVE_SET(TaPrimitiveCircleStrip, SetCircleStripOuterRadius, float)
TA_PRIMITIVE_SET(TaPrimitiveCircleStrip, SetCircleStripSegmentCount, int)
TA_PRIMITIVE_GET(TaPrimitiveCircleStrip, GetCircleStripHeightAxis, ETaAxis)
TA_PRIMITIVE_GET(TaPrimitiveCircleStrip, GetCircleStripCenter, CTaVector3)
TA_PRIMITIVE_GET(TaPrimitiveCircleStrip, GetCircleStripInnerRadius, float)
TA_PRIMITIVE_GET(TaPrimitiveCircleStrip, GetCircleStripOuterRadius, float)
TA_PRIMITIVE_GET(TaPrimitiveCircleStrip, GetCircleStripSegmentCount, int)

// --- sphere ------------------------------------------------------------------------

TaPrimitiveSphere* TaPrimitiveSphere::Create(const CTaIdentifier&, const CTaIdentifier&, const CTaVector3& center,
                                             float radius, int stepsX, int stepsZ, const CTaRGBA<float>& colour)
{
    // Unlike the circle, the sphere has two counts, X before Z. Both are ints, so the compiler
    // cannot catch an exchange.
    return TaToHandle(Primitives()->CreatePrimitiveSphere(center, radius, stepsX, stepsZ, colour));
}

void TaPrimitiveSphere::SetSphere(TaPrimitiveSphere* sphere, const CTaVector3& center, float radius, int stepsX,
                                  int stepsZ)
{
    // Sends the complete geometry with both step counts, so a caller changing only the radius
    // should use SetSphereRadius and need not know the rest.
    TaToEngine(sphere)->SetSphere(center, radius, stepsX, stepsZ);
}

// The CTaSphere form passes no separate step counts; SetSphereStepX and SetSphereStepZ are the
// calls for those.
TA_PRIMITIVE_SET(TaPrimitiveSphere, SetSphere, const CTaSphere&)
TA_PRIMITIVE_SET(TaPrimitiveSphere, SetSphereCenter, const CTaVector3&)
TA_PRIMITIVE_SET(TaPrimitiveSphere, SetSphereRadius, float)
TA_PRIMITIVE_SET(TaPrimitiveSphere, SetSphereStepX, int)
TA_PRIMITIVE_SET(TaPrimitiveSphere, SetSphereStepZ, int)
TA_PRIMITIVE_GET(TaPrimitiveSphere, GetSphereCenter, CTaVector3)
TA_PRIMITIVE_GET(TaPrimitiveSphere, GetSphereRadius, float)
TA_PRIMITIVE_GET(TaPrimitiveSphere, GetSphereStepX, int)
TA_PRIMITIVE_GET(TaPrimitiveSphere, GetSphereStepZ, int)

// --- debug sphere ------------------------------------------------------------------

TaPrimitiveDebugSphere* TaPrimitiveDebugSphere::Create(const CTaIdentifier&, const CTaIdentifier&,
                                                       const CTaVector3& center, float radius, int segments,
                                                       const CTaRGBA<float>& colour)
{
    // This is a kind of its own with a single segment count in place of the X and Z steps, so its
    // handle does not fit the TaPrimitiveSphere functions.
    return TaToHandle(Primitives()->CreatePrimitiveDebugSphere(center, radius, segments, colour));
}

void TaPrimitiveDebugSphere::SetDebugSphere(TaPrimitiveDebugSphere* sphere, const CTaVector3& center, float radius,
                                            int segments)
{
    TaToEngine(sphere)->SetDebugSphere(center, radius, segments);
}

// The setter that takes a whole sphere has its own name here and is not an overload of
// SetDebugSphere, unlike SetSphere and SetCircle for the previous kinds. The macro requires the
// engine method to carry this same name.
TA_PRIMITIVE_SET(TaPrimitiveDebugSphere, SetDebugSphereSphere, const CTaSphere&)
TA_PRIMITIVE_SET(TaPrimitiveDebugSphere, SetDebugSphereCenter, const CTaVector3&)
TA_PRIMITIVE_SET(TaPrimitiveDebugSphere, SetDebugSphereRadius, float)
TA_PRIMITIVE_SET(TaPrimitiveDebugSphere, SetDebugSphereSegmentCount, int)
TA_PRIMITIVE_GET(TaPrimitiveDebugSphere, GetDebugSphereCenter, CTaVector3)
TA_PRIMITIVE_GET(TaPrimitiveDebugSphere, GetDebugSphereRadius, float)
TA_PRIMITIVE_GET(TaPrimitiveDebugSphere, GetDebugSphereSegmentCount, int)

// --- cone --------------------------------------------------------------------------

TaPrimitiveCone* TaPrimitiveCone::Create(const CTaIdentifier&, const CTaIdentifier&, ETaAxis axis,
                                         const CTaVector3& center, float radius, float height, int segments,
                                         const CTaRGBA<float>& colour, bool originToCenter)
{
    // The originToCenter flag comes last, after the colour, and is forwarded unchanged. It is
    // given separately from center, which is passed as well.
    return TaToHandle(Primitives()->CreatePrimitiveCone(axis, center, radius, height, segments, colour, originToCenter));
}

void TaPrimitiveCone::SetCone(TaPrimitiveCone* cone, ETaAxis axis, const CTaVector3& center, float radius,
                              float height, int segments)
{
    // The flag is not a parameter here, and false is passed in its place. A caller that wants the
    // cone with originToCenter true calls SetConeOriginToCenter after this, not before it.
    TaToEngine(cone)->SetCone(axis, center, radius, height, segments, false);
}

// Single-value setters leave the caller free to change, say, the height without supplying an
// originToCenter value, which SetCone would send as false.
TA_PRIMITIVE_SET(TaPrimitiveCone, SetConeHeightAxis, ETaAxis)
TA_PRIMITIVE_SET(TaPrimitiveCone, SetConeCenter, const CTaVector3&)
TA_PRIMITIVE_SET(TaPrimitiveCone, SetConeRadius, float)
TA_PRIMITIVE_SET(TaPrimitiveCone, SetConeHeight, float)
TA_PRIMITIVE_SET(TaPrimitiveCone, SetConeSegmentCount, int)
TA_PRIMITIVE_SET(TaPrimitiveCone, SetConeOriginToCenter, bool)
TA_PRIMITIVE_GET(TaPrimitiveCone, GetConeHeightAxis, ETaAxis)
TA_PRIMITIVE_GET(TaPrimitiveCone, GetConeCenter, CTaVector3)
TA_PRIMITIVE_GET(TaPrimitiveCone, GetConeRadius, float)
TA_PRIMITIVE_GET(TaPrimitiveCone, GetConeHeight, float)
TA_PRIMITIVE_GET(TaPrimitiveCone, GetConeSegmentCount, int)
TA_PRIMITIVE_GET(TaPrimitiveCone, GetConeOriginToCenter, bool)

// --- cylinder ----------------------------------------------------------------------

TaPrimitiveCylinder* TaPrimitiveCylinder::Create(const CTaIdentifier&, const CTaIdentifier&, ETaAxis axis,
                                                 const CTaVector3& center, float radius, float height, int segments,
                                                 const CTaRGBA<float>& colour, bool originToCenter)
{
    // Takes the same argument list as the cone, in the same order, but reaches a different manager
    // function and yields a handle of another type.
    return TaToHandle(
        Primitives()->CreatePrimitiveCylinder(axis, center, radius, height, segments, colour, originToCenter));
}

void TaPrimitiveCylinder::SetCylinder(TaPrimitiveCylinder* cylinder, ETaAxis axis, const CTaVector3& center,
                                      float radius, float height, int segments)
{
    // As with SetCone, false is sent for originToCenter. For a cylinder created with true, follow
    // this call with SetCylinderOriginToCenter if true is still wanted.
    TaToEngine(cylinder)->SetCylinder(axis, center, radius, height, segments, false);
}

// SetCylinderOriginToCenter is the only setter for an existing cylinder in which the caller
// chooses that flag; its getter lets code save the value before calling SetCylinder.
TA_PRIMITIVE_SET(TaPrimitiveCylinder, SetCylinderHeightAxis, ETaAxis)
TA_PRIMITIVE_SET(TaPrimitiveCylinder, SetCylinderCenter, const CTaVector3&)
TA_PRIMITIVE_SET(TaPrimitiveCylinder, SetCylinderRadius, float)
TA_PRIMITIVE_SET(TaPrimitiveCylinder, SetCylinderHeight, float)
TA_PRIMITIVE_SET(TaPrimitiveCylinder, SetCylinderSegmentCount, int)
TA_PRIMITIVE_SET(TaPrimitiveCylinder, SetCylinderOriginToCenter, bool)
TA_PRIMITIVE_GET(TaPrimitiveCylinder, GetCylinderHeightAxis, ETaAxis)
TA_PRIMITIVE_GET(TaPrimitiveCylinder, GetCylinderCenter, CTaVector3)
TA_PRIMITIVE_GET(TaPrimitiveCylinder, GetCylinderRadius, float)
TA_PRIMITIVE_GET(TaPrimitiveCylinder, GetCylinderHeight, float)
TA_PRIMITIVE_GET(TaPrimitiveCylinder, GetCylinderSegmentCount, int)
TA_PRIMITIVE_GET(TaPrimitiveCylinder, GetCylinderOriginToCenter, bool)

// --- capsule -----------------------------------------------------------------------

TaPrimitiveCapsule* TaPrimitiveCapsule::Create(const CTaIdentifier&, const CTaIdentifier&, ETaAxis axis,
                                               const CTaVector3& center, float radius, float height, int segments,
                                               const CTaRGBA<float>& colour)
{
    // Resembles the cylinder call but has no originToCenter argument. Height is forwarded as
    // given, with no allowance added or removed here for the rounded ends.
    return TaToHandle(Primitives()->CreatePrimitiveCapsule(axis, center, radius, height, segments, colour));
}

void TaPrimitiveCapsule::SetCapsule(TaPrimitiveCapsule* capsule, ETaAxis axis, const CTaVector3& center,
                                    float radius, float height, int segments)
{
    // This is also the way to change a capsule's segment count, as the accessors below include
    // none for it. The caller must then supply the axis, center, radius and height again.
    TaToEngine(capsule)->SetCapsule(axis, center, radius, height, segments);
}

// To change only the segment count, read the other four values with these getters and pass them to
// SetCapsule with the new count.
TA_PRIMITIVE_SET(TaPrimitiveCapsule, SetCapsuleHeightAxis, ETaAxis)
TA_PRIMITIVE_SET(TaPrimitiveCapsule, SetCapsuleCenter, const CTaVector3&)
TA_PRIMITIVE_SET(TaPrimitiveCapsule, SetCapsuleRadius, float)
TA_PRIMITIVE_SET(TaPrimitiveCapsule, SetCapsuleHeight, float)
TA_PRIMITIVE_GET(TaPrimitiveCapsule, GetCapsuleHeightAxis, ETaAxis)
TA_PRIMITIVE_GET(TaPrimitiveCapsule, GetCapsuleCenter, CTaVector3)
TA_PRIMITIVE_GET(TaPrimitiveCapsule, GetCapsuleRadius, float)
TA_PRIMITIVE_GET(TaPrimitiveCapsule, GetCapsuleHeight, float)

// --- camera cone -------------------------------------------------------------------

TaPrimitiveCameraCone* TaPrimitiveCameraCone::Create(const CTaIdentifier&, const CTaIdentifier&, float zNear,
                                                     float zFar, float fovY, float ratio,
                                                     const CTaRGBA<float>& colour)
{
    // Four floats in a row describe the shape: near distance, far distance, vertical angle and
    // ratio. Their order is the only thing that tells them apart. The angle is not converted here,
    // so it must be in the unit the engine expects. There is no axis or center argument; use
    // SetPosition and SetRotation to place the cone.
    return TaToHandle(Primitives()->CreatePrimitiveCameraCone(zNear, zFar, fovY, ratio, colour));
}

void TaPrimitiveCameraCone::SetCameraCone(TaPrimitiveCameraCone* cone, float zNear, float zFar, float fovY,
                                          float ratio)
{
    // Keeps the argument order of Create. Near and far are not compared, so the caller keeps them
    // in order.
    TaToEngine(cone)->SetCameraCone(zNear, zFar, fovY, ratio);
}

// Moving both planes with single setters can pass through a state where near exceeds far;
// SetCameraCone replaces them together.
TA_PRIMITIVE_SET(TaPrimitiveCameraCone, SetCameraConeZnear, float)
TA_PRIMITIVE_SET(TaPrimitiveCameraCone, SetCameraConeZfar, float)
TA_PRIMITIVE_SET(TaPrimitiveCameraCone, SetCameraConeFovy, float)
TA_PRIMITIVE_SET(TaPrimitiveCameraCone, SetCameraConeRatio, float)
TA_PRIMITIVE_GET(TaPrimitiveCameraCone, GetCameraConeZnear, float)
TA_PRIMITIVE_GET(TaPrimitiveCameraCone, GetCameraConeZfar, float)
TA_PRIMITIVE_GET(TaPrimitiveCameraCone, GetCameraConeFovy, float)
TA_PRIMITIVE_GET(TaPrimitiveCameraCone, GetCameraConeRatio, float)

// --- grid patch --------------------------------------------------------------------

TaPrimitiveGridPatch* TaPrimitiveGridPatch::Create(const CTaIdentifier&, const CTaIdentifier&, float sizeX,
                                                   float sizeY, int countX, int countY)
{
    // No colour is taken, unlike the shapes above, so call SetColor afterwards if a particular one
    // is needed. The sizes come before the counts: 10, 5, 4, 2 means sizes 10 by 5 and counts 4 by
    // 2.
    return TaToHandle(Primitives()->CreatePrimitiveGridPatch(sizeX, sizeY, countX, countY));
}

void TaPrimitiveGridPatch::SetGridPatch(TaPrimitiveGridPatch* grid, float sizeX, float sizeY, int countX, int countY)
{
    // The sizes and counts are forwarded separately, and nothing here derives one from the other.
    TaToEngine(grid)->SetGridPatch(sizeX, sizeY, countX, countY);
}

// The spelling Sixe has to match the engine methods, because the macro uses the one name on both
// sides. Renaming these means renaming the engine methods and the declarations together.
TA_PRIMITIVE_SET(TaPrimitiveGridPatch, SetGridPatchSixeX, float)
TA_PRIMITIVE_SET(TaPrimitiveGridPatch, SetGridPatchSixeY, float)
TA_PRIMITIVE_SET(TaPrimitiveGridPatch, SetGridPatchCountX, int)
TA_PRIMITIVE_SET(TaPrimitiveGridPatch, SetGridPatchCountY, int)
TA_PRIMITIVE_GET(TaPrimitiveGridPatch, GetGridPatchSixeX, float)
TA_PRIMITIVE_GET(TaPrimitiveGridPatch, GetGridPatchSixeY, float)
TA_PRIMITIVE_GET(TaPrimitiveGridPatch, GetGridPatchCountX, int)
TA_PRIMITIVE_GET(TaPrimitiveGridPatch, GetGridPatchCountY, int)

// --- point lists -------------------------------------------------------------------

TaPrimitiveLineList* TaPrimitiveLineList::Create(const CTaIdentifier&, const CTaIdentifier&,
                                                 const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour)
{
    // The whole array is forwarded with one colour for the primitive. The number of points is not
    // checked here, even when it is zero.
    return TaToHandle(Primitives()->CreatePrimitiveLineList(points, colour));
}

// There is no setter for a single point. To move one, read the array, change the entry and pass
// the full array back through SetLineList.
TA_PRIMITIVE_SET(TaPrimitiveLineList, SetLineList, const CTaArray<CTaVector3>&)
TA_PRIMITIVE_GET(TaPrimitiveLineList, GetLineList, CTaArray<CTaVector3>)

TaPrimitiveLineStrip* TaPrimitiveLineStrip::Create(const CTaIdentifier&, const CTaIdentifier&,
                                                   const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour)
{
    // Accepts the same arguments as the line list, so the choice of type alone decides how the
    // points are joined.
    return TaToHandle(Primitives()->CreatePrimitiveLineStrip(points, colour));
}

TA_PRIMITIVE_SET(TaPrimitiveLineStrip, SetLineStrip, const CTaArray<CTaVector3>&)
TA_PRIMITIVE_GET(TaPrimitiveLineStrip, GetLineStrip, CTaArray<CTaVector3>)

TaPrimitivePointCloud* TaPrimitivePointCloud::Create(const CTaIdentifier&, const CTaIdentifier&,
                                                     const CTaArray<CTaVector3>& points,
                                                     const CTaRGBA<float>& colour)
{
    // Differs from the line kinds only in the manager function called; the points and colour are
    // passed in the same form.
    return TaToHandle(Primitives()->CreatePrimitivePointCloud(points, colour));
}

TA_PRIMITIVE_SET(TaPrimitivePointCloud, SetPointCloud, const CTaArray<CTaVector3>&)
TA_PRIMITIVE_GET(TaPrimitivePointCloud, GetPointCloud, CTaArray<CTaVector3>)

TaPrimitiveTriangleList* TaPrimitiveTriangleList::Create(const CTaIdentifier&, const CTaIdentifier&,
                                                         const CTaArray<CTaVector3>& points,
                                                         const CTaRGBA<float>& colour)
{
    // Takes a flat array of points, not groups of three, and does not test that the count divides
    // by three.
    return TaToHandle(Primitives()->CreatePrimitiveTriangleList(points, colour));
}

// As with the other point kinds, an update replaces the full list.
TA_PRIMITIVE_SET(TaPrimitiveTriangleList, SetTriangleList, const CTaArray<CTaVector3>&)
TA_PRIMITIVE_GET(TaPrimitiveTriangleList, GetTriangleList, CTaArray<CTaVector3>)

// --- vector basis ------------------------------------------------------------------

TaPrimitiveVectorBasis* TaPrimitiveVectorBasis::Create(const CTaIdentifier&, const CTaIdentifier&, float size)
{
    // Size is the only geometry given, with no colour argument and no accessor for size here.
    // Position and orientation come from the general TaPrimitive setters.
    return TaToHandle(Primitives()->CreatePrimitiveVectorBasis(size));
}

#undef TA_PRIMITIVE_SET
#undef TA_PRIMITIVE_GET
