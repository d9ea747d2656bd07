// TaPrimitive and the TaPrimitive<Kind> structures: the game API of
// persistent debug primitives. Each Create makes the primitive through
// CTaPrimitiveManager, which owns it and draws it every frame (the 3D ones in
// the render graph's debug pass, the 2D ones with the 2D renderer) until
// TaPrimitive::Destroy. The pool and name every Create takes first are not
// used: primitives are in no pool and are never found by name. A handle is the
// primitive's CTaObject address (a primitive is a movable). The kinds'
// setters and getters are the engine kind's operations of the same name;
// getters of vectors and arrays answer by value. Static functions only.
// Main thread only.
#pragma once

#include "app/api/TaObject.h"
#include "math/geometry/TaCircle.h"
#include "math/geometry/TaSphere.h"
#include "render/primitives/TaPrimitive.h"
#include "render/primitives/TaPrimitiveCurved.h"
#include "render/primitives/TaPrimitiveLists.h"
#include "render/primitives/TaPrimitiveShapes.h"

// Functions common to the kinds below. They derive from this struct, so a TaPrimitiveBox* passes
// wherever a TaPrimitive* is asked for, and TaPrimitiveBox::SetColor(box, colour) finds the
// function here. Destroy takes the handle by value and cannot clear the caller's variable: drop
// every copy after the call, as it is the address of a deleted object.
struct TaPrimitive : TaObject
{
    // Every registered primitive drawn now, 2D and 3D, with the current
    // camera (nothing without one).
    static void Render();
    // Unregistered and deleted; null and unknown handles are left alone.
    static void Destroy(TaPrimitive* primitive);
    // The relative transform, as TaObject's setters.
    using TaObject::SetPosition;
    using TaObject::SetRotation;
    using TaObject::SetScale;
    // Declaring these three names here hides TaObject's overloads of the same names; the using
    // lines above keep both sets callable. Where the other arguments match equally well, a
    // primitive's handle picks the TaPrimitive* version, the nearer base in C++ overload ranking.
    static void SetPosition(TaPrimitive* primitive, const CTaVector3& position);
    static void SetRotation(TaPrimitive* primitive, const CTaEulerAngles& rotation);
    static void SetScale(TaPrimitive* primitive, const CTaVector3& scale);
    // The world matrix, whereas the three setters above write the relative transform. Under a
    // parent the two differ, so its translation must not go back into SetPosition as it is.
    static CTaMatrix44 GetWorldTM(TaPrimitive* primitive);
    // Replaces alpha along with the colour. To change the tint alone, start from GetColor and keep
    // its alpha: the CTaRGB overload below would take a primitive at alpha 0.5 to 1.
    static void SetColor(TaPrimitive* primitive, const CTaRGBA<float>& colour);
    // Alpha 1.
    static void SetColor(TaPrimitive* primitive, const CTaRGB<float>& colour);
    // Carries the alpha too, so a colour saved before a temporary highlight can go back to
    // SetColor unchanged.
    static CTaRGBA<float> GetColor(TaPrimitive* primitive);
    static void SetWireFrame(TaPrimitive* primitive, bool wire);
    static bool IsWireFrame(TaPrimitive* primitive);
    // Chooses the drawing path: false for the render graph's debug pass, true for the 2D renderer.
    // The flag is separate from the kind, so a handle of any kind can be passed.
    static void Set2d(TaPrimitive* primitive, bool is2d);
    static bool Is2d(TaPrimitive* primitive);
    // Hiding is not destroying: a hidden primitive still belongs to the manager and its handle
    // stays good, so it can be shown again. Use Destroy only when the primitive is finished with.
    static void SetShow(TaPrimitive* primitive, bool show);
    static bool IsShow(TaPrimitive* primitive);
};

// Pairs the handle type with its engine class. Each kind below repeats this line straight after
// its struct with its own two names, so a new kind needs both the struct and this line.
TA_API_OBJECT_HANDLE(TaPrimitive, CTaPrimitive)

struct TaPrimitiveBox : TaPrimitive
{
    // Keep the returned handle: the name cannot find the box later, and without the handle there
    // is nothing to pass to Destroy. Centre and extents have the same type, so swapping them
    // compiles.
    static TaPrimitiveBox* Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& center,
                                  const CTaVector3& extents, const CTaRGBA<float>& colour);
    // Covers the shape only. Colour and relative transform are no arguments here or in the
    // whole-shape setters of the other kinds; they go through the TaPrimitive functions.
    static void SetBox(TaPrimitiveBox* box, const CTaVector3& center, const CTaVector3& extents);
    // The centre is a value of the box's shape, while SetPosition writes the object's relative
    // transform. Decide which of the two moves a given box and keep to it.
    static void SetBoxCenter(TaPrimitiveBox* box, const CTaVector3& center);
    static void SetBoxExtents(TaPrimitiveBox* box, const CTaVector3& extents);
    // The result is a copy, so changing it does not move the box. To raise a box by 1, read the
    // centre, add 1 to the copy and hand it to SetBoxCenter.
    static CTaVector3 GetBoxCenter(TaPrimitiveBox* box);
    static CTaVector3 GetBoxExtents(TaPrimitiveBox* box);
};

TA_API_OBJECT_HANDLE(TaPrimitiveBox, CTaPrimitiveBox)

struct TaPrimitiveRect : TaPrimitive
{
    // The corners give x and y only, and no argument sets a z. Both have the same type, min first.
    static TaPrimitiveRect* Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector2& min,
                                   const CTaVector2& max, const CTaRGBA<float>& colour);
    static void SetRect(TaPrimitiveRect* rect, const CTaVector2& min, const CTaVector2& max);
    // Changes one corner, and so the size. On a rectangle from (0, 0) to (4, 2), a min of (1, 0)
    // leaves it 3 wide instead of 4; to move it whole, give both corners to SetRect.
    static void SetRectMin(TaPrimitiveRect* rect, const CTaVector2& min);
    static void SetRectMax(TaPrimitiveRect* rect, const CTaVector2& max);
    // With the rectangle's z.
    static CTaVector3 GetRectMin(TaPrimitiveRect* rect);
    // Three components come back although SetRectMax takes two, so the z is not part of what can
    // be written back.
    static CTaVector3 GetRectMax(TaPrimitiveRect* rect);
};

TA_API_OBJECT_HANDLE(TaPrimitiveRect, CTaPrimitiveRect)

struct TaPrimitiveSegment : TaPrimitive
{
    // Takes CTaVector3 ends only. A segment meant for 2D use gets its z here and can then be
    // updated through the CTaVector2 overloads.
    static TaPrimitiveSegment* Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& p1,
                                      const CTaVector3& p2, const CTaRGBA<float>& colour);
    static void SetSegment(TaPrimitiveSegment* segment, const CTaVector3& p1, const CTaVector3& p2);
    // x and y only.
    static void SetSegment(TaPrimitiveSegment* segment, const CTaVector2& p1, const CTaVector2& p2);
    // The type of the argument picks the overload: CTaVector3 carries a z, the CTaVector2 form
    // below does not.
    static void SetP1(TaPrimitiveSegment* segment, const CTaVector3& p);
    static void SetP2(TaPrimitiveSegment* segment, const CTaVector3& p);
    // Use the CTaVector3 form instead when the end's z has to change, as this call has none to
    // give.
    static void SetP1(TaPrimitiveSegment* segment, const CTaVector2& p);
    static void SetP2(TaPrimitiveSegment* segment, const CTaVector2& p);
    // Answers three components whichever overload set the end.
    static CTaVector3 GetP1(TaPrimitiveSegment* segment);
    static CTaVector3 GetP2(TaPrimitiveSegment* segment);
};

TA_API_OBJECT_HANDLE(TaPrimitiveSegment, CTaPrimitiveSegment)

struct TaPrimitiveTriangle : TaPrimitive
{
    // The corners are told apart by their order alone: p1 here is the corner that SetTriangleP1
    // changes and GetTriangleP1 answers.
    static TaPrimitiveTriangle* Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& p1,
                                       const CTaVector3& p2, const CTaVector3& p3, const CTaRGBA<float>& colour);
    static void SetTriangle(TaPrimitiveTriangle* triangle, const CTaVector3& p1, const CTaVector3& p2,
                            const CTaVector3& p3);
    static void SetTriangleP1(TaPrimitiveTriangle* triangle, const CTaVector3& p);
    static void SetTriangleP2(TaPrimitiveTriangle* triangle, const CTaVector3& p);
    static void SetTriangleP3(TaPrimitiveTriangle* triangle, const CTaVector3& p);
    static CTaVector3 GetTriangleP1(TaPrimitiveTriangle* triangle);
    static CTaVector3 GetTriangleP2(TaPrimitiveTriangle* triangle);
    static CTaVector3 GetTriangleP3(TaPrimitiveTriangle* triangle);
};

TA_API_OBJECT_HANDLE(TaPrimitiveTriangle, CTaPrimitiveTriangle)

struct TaPrimitiveCircle : TaPrimitive
{
    // No axis is taken, unlike TaPrimitiveCircleStrip, so turn the circle with SetRotation. Mind
    // the order of radius and segments: C++ converts between float and int silently, and passing
    // 32, 1.5f would mean radius 32 with 1 segment.
    static TaPrimitiveCircle* Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& center,
                                     float radius, int segments, const CTaRGBA<float>& colour);
    // Needs the segment count as well; the CTaCircle overload below spares a caller who only moves
    // or resizes the circle from reading it back.
    static void SetCircle(TaPrimitiveCircle* circle, const CTaVector3& center, float radius, int segments);
    // Centre and radius; the segment count stays.
    static void SetCircle(TaPrimitiveCircle* circle, const CTaCircle& shape);
    static void SetCircleCenter(TaPrimitiveCircle* circle, const CTaVector3& center);
    static void SetCircleRadius(TaPrimitiveCircle* circle, float radius);
    // A higher count brings the outline closer to a true circle at the price of more geometry, and
    // that price is paid every frame while the circle is drawn.
    static void SetCircleSegmentCount(TaPrimitiveCircle* circle, int segments);
    static CTaVector3 GetCircleCenter(TaPrimitiveCircle* circle);
    static float GetCircleRadius(TaPrimitiveCircle* circle);
    static int GetCircleSegmentCount(TaPrimitiveCircle* circle);
};

TA_API_OBJECT_HANDLE(TaPrimitiveCircle, CTaPrimitiveCircle)

struct TaPrimitiveCircleStrip : TaPrimitive
{
    // The axis is the one GetCircleStripHeightAxis answers. The inner radius comes before the
    // outer, and as both are floats a swap compiles.
    static TaPrimitiveCircleStrip* Create(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxis axis,
                                          const CTaVector3& center, float innerRadius, float outerRadius,
                                          int segments, const CTaRGBA<float>& colour);
    static void SetCircleStrip(TaPrimitiveCircleStrip* strip, ETaAxis axis, const CTaVector3& center,
                               float innerRadius, float outerRadius, int segments);
    static void SetCircleStripHeightAxis(TaPrimitiveCircleStrip* strip, ETaAxis axis);
    static void SetCircleStripCenter(TaPrimitiveCircleStrip* strip, const CTaVector3& center);
    // Changing both radii singly passes through a mixed state. Going from 1 and 2 to 3 and 4,
    // inner first gives inner 3 with outer 2 until the second call. Set the outer one first when
    // growing, or both at once with SetCircleStrip.
    static void SetCircleStripInnerRadius(TaPrimitiveCircleStrip* strip, float radius);
    static void SetCircleStripOuterRadius(TaPrimitiveCircleStrip* strip, float radius);
    static void SetCircleStripSegmentCount(TaPrimitiveCircleStrip* strip, int segments);
    static ETaAxis GetCircleStripHeightAxis(TaPrimitiveCircleStrip* strip);
    static CTaVector3 GetCircleStripCenter(TaPrimitiveCircleStrip* strip);
    static float GetCircleStripInnerRadius(TaPrimitiveCircleStrip* strip);
    static float GetCircleStripOuterRadius(TaPrimitiveCircleStrip* strip);
    static int GetCircleStripSegmentCount(TaPrimitiveCircleStrip* strip);
};

TA_API_OBJECT_HANDLE(TaPrimitiveCircleStrip, CTaPrimitiveCircleStrip)

struct TaPrimitiveSphere : TaPrimitive
{
    // Two step counts, X then Z, both int, so their order matters. TaPrimitiveDebugSphere has a
    // single segment count instead.
    static TaPrimitiveSphere* Create(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& center,
                                     float radius, int stepsX, int stepsZ, const CTaRGBA<float>& colour);
    static void SetSphere(TaPrimitiveSphere* sphere, const CTaVector3& center, float radius, int stepsX, int stepsZ);
    // Centre and radius; the steps stay.
    static void SetSphere(TaPrimitiveSphere* sphere, const CTaSphere& shape);
    static void SetSphereCenter(TaPrimitiveSphere* sphere, const CTaVector3& center);
    static void SetSphereRadius(TaPrimitiveSphere* sphere, float radius);
    // The CTaSphere overload of SetSphere leaves the steps alone, so a value set here outlasts
    // moves and resizes made through it; the five-argument SetSphere replaces it.
    static void SetSphereStepX(TaPrimitiveSphere* sphere, int stepsX);
    static void SetSphereStepZ(TaPrimitiveSphere* sphere, int stepsZ);
    static CTaVector3 GetSphereCenter(TaPrimitiveSphere* sphere);
    static float GetSphereRadius(TaPrimitiveSphere* sphere);
    static int GetSphereStepX(TaPrimitiveSphere* sphere);
    static int GetSphereStepZ(TaPrimitiveSphere* sphere);
};

TA_API_OBJECT_HANDLE(TaPrimitiveSphere, CTaPrimitiveSphere)

struct TaPrimitiveDebugSphere : TaPrimitive
{
    // A separate type from TaPrimitiveSphere, with only TaPrimitive in common: the functions of
    // one do not accept the handle of the other.
    static TaPrimitiveDebugSphere* Create(const CTaIdentifier& pool, const CTaIdentifier& name,
                                          const CTaVector3& center, float radius, int segments,
                                          const CTaRGBA<float>& colour);
    // Replaces the segment count too. The form taking a CTaSphere has its own name here,
    // SetDebugSphereSphere, where TaPrimitiveSphere overloads SetSphere.
    static void SetDebugSphere(TaPrimitiveDebugSphere* sphere, const CTaVector3& center, float radius, int segments);
    // Centre and radius; the segment count stays.
    static void SetDebugSphereSphere(TaPrimitiveDebugSphere* sphere, const CTaSphere& shape);
    static void SetDebugSphereCenter(TaPrimitiveDebugSphere* sphere, const CTaVector3& center);
    static void SetDebugSphereRadius(TaPrimitiveDebugSphere* sphere, float radius);
    static void SetDebugSphereSegmentCount(TaPrimitiveDebugSphere* sphere, int segments);
    static CTaVector3 GetDebugSphereCenter(TaPrimitiveDebugSphere* sphere);
    static float GetDebugSphereRadius(TaPrimitiveDebugSphere* sphere);
    static int GetDebugSphereSegmentCount(TaPrimitiveDebugSphere* sphere);
};

TA_API_OBJECT_HANDLE(TaPrimitiveDebugSphere, CTaPrimitiveDebugSphere)

struct TaPrimitiveCone : TaPrimitive
{
    // The origin flag comes last, after the colour, and only here is it set together with the
    // shape, since SetCone has no argument for it. Radius comes before height, both floats.
    static TaPrimitiveCone* Create(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxis axis,
                                   const CTaVector3& center, float radius, float height, int segments,
                                   const CTaRGBA<float>& colour, bool originToCenter);
    // The whole cone; the origin goes back to the ring (origin-to-centre off).
    static void SetCone(TaPrimitiveCone* cone, ETaAxis axis, const CTaVector3& center, float radius, float height,
                        int segments);
    static void SetConeHeightAxis(TaPrimitiveCone* cone, ETaAxis axis);
    static void SetConeCenter(TaPrimitiveCone* cone, const CTaVector3& center);
    static void SetConeRadius(TaPrimitiveCone* cone, float radius);
    static void SetConeHeight(TaPrimitiveCone* cone, float height);
    static void SetConeSegmentCount(TaPrimitiveCone* cone, int segments);
    // Call this after SetCone, not before, since SetCone switches it off. A cone created with true
    // answers false from GetConeOriginToCenter once SetCone has run, until true is set here again.
    static void SetConeOriginToCenter(TaPrimitiveCone* cone, bool originToCenter);
    static ETaAxis GetConeHeightAxis(TaPrimitiveCone* cone);
    static CTaVector3 GetConeCenter(TaPrimitiveCone* cone);
    static float GetConeRadius(TaPrimitiveCone* cone);
    static float GetConeHeight(TaPrimitiveCone* cone);
    static int GetConeSegmentCount(TaPrimitiveCone* cone);
    // Read this before SetCone and pass it to SetConeOriginToCenter afterwards to keep the origin
    // where it was.
    static bool GetConeOriginToCenter(TaPrimitiveCone* cone);
};

TA_API_OBJECT_HANDLE(TaPrimitiveCone, CTaPrimitiveCone)

struct TaPrimitiveCylinder : TaPrimitive
{
    // Same argument order as the cone's Create. With the flag off the origin is at the base, with
    // it on at the centre.
    static TaPrimitiveCylinder* Create(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxis axis,
                                       const CTaVector3& center, float radius, float height, int segments,
                                       const CTaRGBA<float>& colour, bool originToCenter);
    // The whole cylinder; the origin goes back to the base (origin-to-centre off).
    static void SetCylinder(TaPrimitiveCylinder* cylinder, ETaAxis axis, const CTaVector3& center, float radius,
                            float height, int segments);
    static void SetCylinderHeightAxis(TaPrimitiveCylinder* cylinder, ETaAxis axis);
    static void SetCylinderCenter(TaPrimitiveCylinder* cylinder, const CTaVector3& center);
    static void SetCylinderRadius(TaPrimitiveCylinder* cylinder, float radius);
    static void SetCylinderHeight(TaPrimitiveCylinder* cylinder, float height);
    static void SetCylinderSegmentCount(TaPrimitiveCylinder* cylinder, int segments);
    // Has to follow SetCylinder, which turns it off. Base and centre are half a height apart, so
    // forgetting it on a cylinder of height 4 leaves the body 2 off along its height axis.
    static void SetCylinderOriginToCenter(TaPrimitiveCylinder* cylinder, bool originToCenter);
    static ETaAxis GetCylinderHeightAxis(TaPrimitiveCylinder* cylinder);
    static CTaVector3 GetCylinderCenter(TaPrimitiveCylinder* cylinder);
    static float GetCylinderRadius(TaPrimitiveCylinder* cylinder);
    static float GetCylinderHeight(TaPrimitiveCylinder* cylinder);
    static int GetCylinderSegmentCount(TaPrimitiveCylinder* cylinder);
    static bool GetCylinderOriginToCenter(TaPrimitiveCylinder* cylinder);
};

TA_API_OBJECT_HANDLE(TaPrimitiveCylinder, CTaPrimitiveCylinder)

struct TaPrimitiveCapsule : TaPrimitive
{
    // Has no origin flag, unlike the cone and the cylinder, so SetCapsule has none to reset.
    static TaPrimitiveCapsule* Create(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxis axis,
                                      const CTaVector3& center, float radius, float height, int segments,
                                      const CTaRGBA<float>& colour);
    // The one call that changes the segment count after Create. The count has no getter, so the
    // caller must remember it and pass it again each time; the other arguments can be read from
    // the getters below.
    static void SetCapsule(TaPrimitiveCapsule* capsule, ETaAxis axis, const CTaVector3& center, float radius,
                           float height, int segments);
    // This and the three setters after it do not ask for the segment count, which makes them the
    // choice when the caller no longer knows it.
    static void SetCapsuleHeightAxis(TaPrimitiveCapsule* capsule, ETaAxis axis);
    static void SetCapsuleCenter(TaPrimitiveCapsule* capsule, const CTaVector3& center);
    static void SetCapsuleRadius(TaPrimitiveCapsule* capsule, float radius);
    static void SetCapsuleHeight(TaPrimitiveCapsule* capsule, float height);
    static ETaAxis GetCapsuleHeightAxis(TaPrimitiveCapsule* capsule);
    static CTaVector3 GetCapsuleCenter(TaPrimitiveCapsule* capsule);
    static float GetCapsuleRadius(TaPrimitiveCapsule* capsule);
    static float GetCapsuleHeight(TaPrimitiveCapsule* capsule);
};

TA_API_OBJECT_HANDLE(TaPrimitiveCapsule, CTaPrimitiveCapsule)

struct TaPrimitiveCameraCone : TaPrimitive
{
    // Described by these four numbers alone, with no centre or axis: place and aim it with
    // SetPosition and SetRotation. All four are floats, so a wrong order compiles.
    static TaPrimitiveCameraCone* Create(const CTaIdentifier& pool, const CTaIdentifier& name, float zNear,
                                         float zFar, float fovY, float ratio, const CTaRGBA<float>& colour);
    static void SetCameraCone(TaPrimitiveCameraCone* cone, float zNear, float zFar, float fovY, float ratio);
    // Moving both distances singly can cross them. From 1 and 10 to 20 and 100, setting zNear
    // first gives 20 and 10 until SetCameraConeZfar runs; SetCameraCone changes them together.
    static void SetCameraConeZnear(TaPrimitiveCameraCone* cone, float zNear);
    static void SetCameraConeZfar(TaPrimitiveCameraCone* cone, float zFar);
    static void SetCameraConeFovy(TaPrimitiveCameraCone* cone, float fovY);
    static void SetCameraConeRatio(TaPrimitiveCameraCone* cone, float ratio);
    static float GetCameraConeZnear(TaPrimitiveCameraCone* cone);
    static float GetCameraConeZfar(TaPrimitiveCameraCone* cone);
    static float GetCameraConeFovy(TaPrimitiveCameraCone* cone);
    static float GetCameraConeRatio(TaPrimitiveCameraCone* cone);
};

TA_API_OBJECT_HANDLE(TaPrimitiveCameraCone, CTaPrimitiveCameraCone)

struct TaPrimitiveGridPatch : TaPrimitive
{
    // Takes no colour, unlike the kinds above; give it one with SetColor afterwards. The float
    // sizes come before the int counts.
    static TaPrimitiveGridPatch* Create(const CTaIdentifier& pool, const CTaIdentifier& name, float sizeX,
                                        float sizeY, int countX, int countY);
    static void SetGridPatch(TaPrimitiveGridPatch* grid, float sizeX, float sizeY, int countX, int countY);
    static void SetGridPatchSixeX(TaPrimitiveGridPatch* grid, float sizeX);
    static void SetGridPatchSixeY(TaPrimitiveGridPatch* grid, float sizeY);
    static void SetGridPatchCountX(TaPrimitiveGridPatch* grid, int countX);
    static void SetGridPatchCountY(TaPrimitiveGridPatch* grid, int countY);
    static float GetGridPatchSixeX(TaPrimitiveGridPatch* grid);
    static float GetGridPatchSixeY(TaPrimitiveGridPatch* grid);
    static int GetGridPatchCountX(TaPrimitiveGridPatch* grid);
    static int GetGridPatchCountY(TaPrimitiveGridPatch* grid);
};

TA_API_OBJECT_HANDLE(TaPrimitiveGridPatch, CTaPrimitiveGridPatch)

struct TaPrimitiveLineList : TaPrimitive
{
    // In the usual sense of a line list, each two points make a separate line: 4 points give 2
    // lines, where a strip gives 3 joined ones.
    static TaPrimitiveLineList* Create(const CTaIdentifier& pool, const CTaIdentifier& name,
                                       const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour);
    // Replaces the whole array; no call here adds or edits a single point. To change one, take the
    // array from GetLineList, edit the copy and set it again.
    static void SetLineList(TaPrimitiveLineList* list, const CTaArray<CTaVector3>& points);
    // Copies the array on each call, so keep the result in a local rather than calling this for
    // every element of a loop.
    static CTaArray<CTaVector3> GetLineList(TaPrimitiveLineList* list);
};

TA_API_OBJECT_HANDLE(TaPrimitiveLineList, CTaPrimitiveLineList)

struct TaPrimitiveLineStrip : TaPrimitive
{
    // In the usual sense of a strip, each point after the first continues the line from the one
    // before. A closed outline repeats its first point at the end, so a square takes 5 points.
    static TaPrimitiveLineStrip* Create(const CTaIdentifier& pool, const CTaIdentifier& name,
                                        const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour);
    static void SetLineStrip(TaPrimitiveLineStrip* strip, const CTaArray<CTaVector3>& points);
    static CTaArray<CTaVector3> GetLineStrip(TaPrimitiveLineStrip* strip);
};

TA_API_OBJECT_HANDLE(TaPrimitiveLineStrip, CTaPrimitiveLineStrip)

struct TaPrimitivePointCloud : TaPrimitive
{
    // One colour serves the whole cloud; points that need another colour go in another primitive.
    static TaPrimitivePointCloud* Create(const CTaIdentifier& pool, const CTaIdentifier& name,
                                         const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour);
    // Moving one point still means passing them all, as the array is replaced whole.
    static void SetPointCloud(TaPrimitivePointCloud* cloud, const CTaArray<CTaVector3>& points);
    static CTaArray<CTaVector3> GetPointCloud(TaPrimitivePointCloud* cloud);
};

TA_API_OBJECT_HANDLE(TaPrimitivePointCloud, CTaPrimitivePointCloud)

struct TaPrimitiveTriangleList : TaPrimitive
{
    // In the usual sense of a triangle list, each three points make a triangle and shared corners
    // are repeated: a quad takes 6 points, not 4.
    static TaPrimitiveTriangleList* Create(const CTaIdentifier& pool, const CTaIdentifier& name,
                                           const CTaArray<CTaVector3>& points, const CTaRGBA<float>& colour);
    // Edit in whole groups of three: one point inserted near the front shifts the corners of every
    // triangle after it.
    static void SetTriangleList(TaPrimitiveTriangleList* list, const CTaArray<CTaVector3>& points);
    static CTaArray<CTaVector3> GetTriangleList(TaPrimitiveTriangleList* list);
};

TA_API_OBJECT_HANDLE(TaPrimitiveTriangleList, CTaPrimitiveTriangleList)

struct TaPrimitiveVectorBasis : TaPrimitive
{
    // Three axes of that length from the primitive's origin.
    static TaPrimitiveVectorBasis* Create(const CTaIdentifier& pool, const CTaIdentifier& name, float size);
};

// This kind has no setter or getter of its own, so the length given to Create stays; to change it
// later, use SetScale or make a new primitive.
TA_API_OBJECT_HANDLE(TaPrimitiveVectorBasis, CTaPrimitiveVectorBasis)
