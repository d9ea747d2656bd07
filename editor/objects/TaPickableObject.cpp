/*
 * Gives a typed handle (a kind plus an untyped pointer) one common interface for reading, moving,
 * turning, scaling, naming and copying engine objects. Visit turns the pair back into a pointer of
 * the concrete class, and GetAsObject, GetAsMovable and CopyPickableObject are built on it. The
 * transform methods first sort out the kinds that need special treatment or refuse the operation,
 * then send the rest through the movable base. Changes to paths, their points and their tangents
 * also have to reach the spline interpolators held by the path manager, which is why the position
 * methods have separate branches for them.
 */
#include "objects/TaPickableObject.h"

#include <cstring>
#include <type_traits>

#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "objects/TaBillboard.h"
#include "objects/TaBillboardManager.h"
#include "objects/TaCameraManager.h"
#include "objects/TaCamera.h"
#include "objects/TaControlPoint.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaPath.h"
#include "objects/TaPathTangentPoint.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaRuler.h"
#include "objects/TaShape.h"
#include "objects/TaTextZone.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"

namespace
{

using EType = CTaPickableObject::EType;

// Calls visit with the pointer cast to the class of its kind; nothing for the
// empty handle or a null pointer.
template <class F>
void Visit(EType type, void* pointer, F&& visit)
{
    if (!pointer)
        return;
    // The pointer is untyped, so the kind alone decides the cast, and a kind paired with the wrong
    // pointer would give undefined behaviour. A kind without a case reaches the default and is
    // treated like an empty handle: GetAsObject and GetAsMovable give null and a copy stays empty.
    // A new kind therefore needs its case here.
    switch (type)
    {
    case CTaPickableObject::e_type_entity3: visit(static_cast<CTaEntity3*>(pointer)); break;
    case CTaPickableObject::e_type_ruler: visit(static_cast<CTaRuler*>(pointer)); break;
    case CTaPickableObject::e_type_text_zone: visit(static_cast<CTaTextZone*>(pointer)); break;
    case CTaPickableObject::e_type_sprite: visit(static_cast<CTaEntity2*>(pointer)); break;
    case CTaPickableObject::e_type_particle_system_instance:
        visit(static_cast<CTaParticleSystemInstance*>(pointer));
        break;
    case CTaPickableObject::e_type_particle_system_bucket:
        visit(static_cast<CTaParticleSystemBucket*>(pointer));
        break;
    case CTaPickableObject::e_type_light: visit(static_cast<CTaLight*>(pointer)); break;
    case CTaPickableObject::e_type_control_point: visit(static_cast<CTaControlPoint*>(pointer)); break;
    case CTaPickableObject::e_type_shape: visit(static_cast<CTaShape*>(pointer)); break;
    case CTaPickableObject::e_type_shape_instance: visit(static_cast<CTaShapeInstance*>(pointer)); break;
    case CTaPickableObject::e_type_dummy_aabb2: visit(static_cast<CTaDummyAABB2*>(pointer)); break;
    case CTaPickableObject::e_type_dummy_circle: visit(static_cast<CTaDummyCircle*>(pointer)); break;
    case CTaPickableObject::e_type_dummy_aabb3: visit(static_cast<CTaDummyAABB3*>(pointer)); break;
    case CTaPickableObject::e_type_dummy_sphere: visit(static_cast<CTaDummySphere*>(pointer)); break;
    case CTaPickableObject::e_type_billboard: visit(static_cast<CTaBillboard*>(pointer)); break;
    // Both camera kinds arrive as the same camera pointer, so a visitor cannot tell them apart.
    // Code that treats eye and target differently has to test the kind itself, as GetPosition,
    // SetPosition and Translate do.
    case CTaPickableObject::e_type_camera:
    case CTaPickableObject::e_type_camera_target: visit(static_cast<CTaCamera*>(pointer)); break;
    case CTaPickableObject::e_type_collision_segment: visit(static_cast<CTaCollisionSegment*>(pointer)); break;
    // These three kinds share one class here, although GetAsCollisionSegmentPoint accepts just the
    // first of them. The other two are reached through GetAsObject or GetAsMovable.
    case CTaPickableObject::e_type_collision_segment_point:
    case CTaPickableObject::e_type_point_2d_a:
    case CTaPickableObject::e_type_point_2d_b: visit(static_cast<CTaCollisionSegmentPoint*>(pointer)); break;
    case CTaPickableObject::e_type_collision_shape_point:
        visit(static_cast<CTaCollisionShapePoint*>(pointer));
        break;
    case CTaPickableObject::e_type_collision_shape: visit(static_cast<CTaCollisionShape*>(pointer)); break;
    case CTaPickableObject::e_type_path: visit(static_cast<CTaPath*>(pointer)); break;
    case CTaPickableObject::e_type_path_point: visit(static_cast<CTaPathPoint*>(pointer)); break;
    case CTaPickableObject::e_type_path_tangent_in:
    case CTaPickableObject::e_type_path_tangent_out: visit(static_cast<CTaPathTangentPoint*>(pointer)); break;
    case CTaPickableObject::e_type_prefab: visit(static_cast<CTaPrefab*>(pointer)); break;
    default: break;
    }
}

// Matches the exact kind, not the class hierarchy: a handle of a kind whose class derives from T
// still gives null unless its kind equals the wanted one. A null pointer under the right kind also
// comes back as null, so callers need a single check.
template <class T>
T* IfType(EType type, EType wanted, void* pointer)
{
    return type == wanted ? static_cast<T*>(pointer) : nullptr;
}

// Serves mostly as an exclusion list for the transform methods. A kind missing from such a list is
// let through, so a newly added kind takes part in rotation and scaling until it is listed.
bool IsOneOf(EType type, std::initializer_list<int> types)
{
    for (int t : types)
        if (type == t)
            return true;
    return false;
}

// The control point a tangent belongs to, as a path point; null otherwise.
CTaPathPoint* OwnerPathPoint(const CTaPathTangentPoint* tangent)
{
    CTaControlPoint* owner = tangent->GetControlPoint();
    // The run-time type is tested before the downcast because a tangent's owner is handed out as a
    // plain control point, which need not be a path point. The tangent itself must not be null;
    // callers check that first.
    return owner && owner->GetRtti().IsDerived(CTaPathPoint::TYPE) ? static_cast<CTaPathPoint*>(owner) : nullptr;
}

// Takes no path argument, so the request goes to the path manager as a whole. Call it after the
// points or tangents have been changed, since interpolators built earlier would still describe the
// old positions.
void RegenerateSplines() { CTaPathManager::GetInstance()->GenerateSplineInterpolators(); }

} // namespace

void CTaPickableObject::SetFromPointer(void* key)
{
    EType type = e_type_none;
    // The object manager determines the kind from the key alone. When it does not know the key,
    // the handle becomes empty instead of keeping its previous object, so a failed lookup leaves
    // no stale pointer behind.
    if (!CTaEditorObjectManager::GetInstance()->FindKind(key, type))
    {
        SetNull();
        return;
    }
    m_eType = type;
    // A camera target has no object of its own, so its key is the camera's address plus one byte,
    // which keeps it distinct from the camera's own key. With a camera at 0x1000 the target's key
    // is 0x1001, and subtracting one stores 0x1000 again. Storing the key unchanged would make
    // later casts to the camera class point one byte too far.
    m_pPointer = type == e_type_camera_target ? static_cast<void*>(static_cast<char*>(key) - 1) : key;
}

CTaEntity3* CTaPickableObject::GetAsEntity() const { return IfType<CTaEntity3>(m_eType, e_type_entity3, m_pPointer); }
CTaRuler* CTaPickableObject::GetAsRuler() const { return IfType<CTaRuler>(m_eType, e_type_ruler, m_pPointer); }
CTaTextZone* CTaPickableObject::GetAsTextZone() const
{
    return IfType<CTaTextZone>(m_eType, e_type_text_zone, m_pPointer);
}
CTaEntity2* CTaPickableObject::GetAsSprite() const { return IfType<CTaEntity2>(m_eType, e_type_sprite, m_pPointer); }
CTaParticleSystemInstance* CTaPickableObject::GetAsParticleSystemInstance() const
{
    return IfType<CTaParticleSystemInstance>(m_eType, e_type_particle_system_instance, m_pPointer);
}
CTaParticleSystemBucket* CTaPickableObject::GetAsParticleSystemBucket() const
{
    return IfType<CTaParticleSystemBucket>(m_eType, e_type_particle_system_bucket, m_pPointer);
}
CTaLight* CTaPickableObject::GetAsLight() const { return IfType<CTaLight>(m_eType, e_type_light, m_pPointer); }
CTaControlPoint* CTaPickableObject::GetAsControlPoint() const
{
    return IfType<CTaControlPoint>(m_eType, e_type_control_point, m_pPointer);
}
CTaShape* CTaPickableObject::GetAsShape() const { return IfType<CTaShape>(m_eType, e_type_shape, m_pPointer); }
CTaShapeInstance* CTaPickableObject::GetAsShapeInstance() const
{
    return IfType<CTaShapeInstance>(m_eType, e_type_shape_instance, m_pPointer);
}
CTaDummyAABB2* CTaPickableObject::GetAsDummyAABB2() const
{
    return IfType<CTaDummyAABB2>(m_eType, e_type_dummy_aabb2, m_pPointer);
}
CTaDummyCircle* CTaPickableObject::GetAsDummyCircle() const
{
    return IfType<CTaDummyCircle>(m_eType, e_type_dummy_circle, m_pPointer);
}
CTaDummyAABB3* CTaPickableObject::GetAsDummyAABB3() const
{
    return IfType<CTaDummyAABB3>(m_eType, e_type_dummy_aabb3, m_pPointer);
}
CTaDummySphere* CTaPickableObject::GetAsDummySphere() const
{
    return IfType<CTaDummySphere>(m_eType, e_type_dummy_sphere, m_pPointer);
}
CTaBillboard* CTaPickableObject::GetAsBillboard() const
{
    return IfType<CTaBillboard>(m_eType, e_type_billboard, m_pPointer);
}
CTaCamera* CTaPickableObject::GetAsCamera() const
{
    // A target handle holds the address of its camera, so both kinds can return the pointer as it
    // is.
    return m_eType == e_type_camera || m_eType == e_type_camera_target ? static_cast<CTaCamera*>(m_pPointer) : nullptr;
}
CTaCollisionSegment* CTaPickableObject::GetAsCollisionSegment() const
{
    return IfType<CTaCollisionSegment>(m_eType, e_type_collision_segment, m_pPointer);
}
CTaCollisionSegmentPoint* CTaPickableObject::GetAsCollisionSegmentPoint() const
{
    return IfType<CTaCollisionSegmentPoint>(m_eType, e_type_collision_segment_point, m_pPointer);
}
CTaCollisionShapePoint* CTaPickableObject::GetAsCollisionShapePoint() const
{
    return IfType<CTaCollisionShapePoint>(m_eType, e_type_collision_shape_point, m_pPointer);
}
CTaCollisionShape* CTaPickableObject::GetAsCollisionShape() const
{
    return IfType<CTaCollisionShape>(m_eType, e_type_collision_shape, m_pPointer);
}
CTaPath* CTaPickableObject::GetAsPath() const { return IfType<CTaPath>(m_eType, e_type_path, m_pPointer); }
CTaPathPoint* CTaPickableObject::GetAsPathPoint() const
{
    return IfType<CTaPathPoint>(m_eType, e_type_path_point, m_pPointer);
}
CTaPathTangentPoint* CTaPickableObject::GetAsPathTangentPoint() const
{
    // Incoming and outgoing tangents share one class; which side a handle stands for is recorded
    // in its kind.
    return m_eType == e_type_path_tangent_in || m_eType == e_type_path_tangent_out
               ? static_cast<CTaPathTangentPoint*>(m_pPointer)
               : nullptr;
}
CTaPrefab* CTaPickableObject::GetAsPrefab() const { return IfType<CTaPrefab>(m_eType, e_type_prefab, m_pPointer); }

CTaObject* CTaPickableObject::GetAsObject() const
{
    CTaObject* result = nullptr;
    Visit(m_eType, m_pPointer, [&result](auto* object) {
        using T = std::remove_pointer_t<decltype(object)>;
        // The generic lambda is instantiated for each class Visit can pass, and the compile-time
        // test drops the assignment for classes without this base. Going through the concrete
        // class matters: the conversion to the base can shift the address, which a direct cast
        // from the untyped pointer would miss.
        if constexpr (std::is_base_of_v<CTaObject, T>)
            result = object;
    });
    return result;
}

CTaMovable* CTaPickableObject::GetAsMovable() const
{
    CTaMovable* result = nullptr;
    Visit(m_eType, m_pPointer, [&result](auto* object) {
        using T = std::remove_pointer_t<decltype(object)>;
        // Same scheme as GetAsObject with a narrower base. Null therefore means an empty handle,
        // an unhandled kind or a class that cannot be moved, and the transform methods treat all
        // three as nothing to do.
        if constexpr (std::is_base_of_v<CTaMovable, T>)
            result = object;
    });
    return result;
}

CTaVector3 CTaPickableObject::GetPosition() const
{
    // The target's position is a property of the camera and has to be read before the general
    // path, which would return the position of the camera itself.
    if (m_eType == e_type_camera_target)
        return GetAsCamera() ? GetAsCamera()->GetTarget() : CTaVector3(0, 0, 0);
    // Prefabs are deliberately kept from the movable path and report the origin, as do handles
    // without a movable object. The value is relative to the parent; GetWorldTM is the one to use
    // for world space.
    const CTaMovable* movable = m_eType == e_type_prefab ? nullptr : GetAsMovable();
    return movable ? movable->GetRelativePosition() : CTaVector3(0, 0, 0);
}

CTaEulerAngles CTaPickableObject::GetRotation() const
{
    // The listed kinds report zero angles even where their class stores a rotation, so a zero
    // result does not prove that the object is unrotated.
    const bool none = IsOneOf(m_eType, {e_type_ruler, e_type_camera, e_type_collision_segment_point,
                                        e_type_point_2d_a, e_type_point_2d_b});
    const CTaMovable* movable = none ? nullptr : GetAsMovable();
    return movable ? movable->GetRelativeRotation() : CTaEulerAngles(0, 0, 0);
}

CTaVector3 CTaPickableObject::GetScale() const
{
    // The listed kinds report a scale of one per axis, the neutral value for multiplication.
    // Particle system instances are not listed and give their stored scale, although SetScale
    // ignores them.
    const bool none = IsOneOf(m_eType, {e_type_ruler, e_type_light, e_type_shape, e_type_camera,
                                        e_type_camera_target, e_type_collision_segment_point, e_type_point_2d_a,
                                        e_type_point_2d_b});
    const CTaMovable* movable = none ? nullptr : GetAsMovable();
    return movable ? movable->GetRelativeScale() : CTaVector3(1, 1, 1);
}

CTaMatrix44 CTaPickableObject::GetWorldTM() const
{
    // Unlike position, rotation and scale, the matrix has no excluded kinds: whatever is movable
    // gives its own. Other handles get the identity, so multiplying by the result changes nothing.
    const CTaMovable* movable = GetAsMovable();
    if (movable)
        return movable->GetWorldTM();
    return CTaMatrix44::makeIdentity();
}

namespace
{

// Decides which kinds GetName and HasName will name at all. Shapes, shape instances, control
// points, particle system buckets and the two 2D point kinds are absent and so have an empty name
// there, though GetSubName handles shapes and shape instances itself.
bool IsNamedKind(CTaPickableObject::EType type)
{
    using P = CTaPickableObject;
    return IsOneOf(type, {P::e_type_entity3, P::e_type_ruler, P::e_type_text_zone, P::e_type_sprite,
                          P::e_type_particle_system_instance, P::e_type_light, P::e_type_dummy_aabb2,
                          P::e_type_dummy_circle, P::e_type_dummy_aabb3, P::e_type_dummy_sphere, P::e_type_billboard,
                          P::e_type_camera, P::e_type_camera_target, P::e_type_collision_segment,
                          P::e_type_collision_segment_point, P::e_type_collision_shape_point,
                          P::e_type_collision_shape, P::e_type_path, P::e_type_path_point, P::e_type_path_tangent_in,
                          P::e_type_path_tangent_out, P::e_type_prefab});
}

} // namespace

TTaString<char> CTaPickableObject::GetName() const
{
    const CTaObject* object = IsNamedKind(m_eType) ? GetAsObject() : nullptr;
    return object ? object->GetIdentifier().DebugString() : TTaString<char>();
}

bool CTaPickableObject::HasName(const TTaString<char>& name) const
{
    const CTaObject* object = IsNamedKind(m_eType) ? GetAsObject() : nullptr;
    // A string without text is compared as an empty one, which keeps a null pointer away from
    // strcmp. A handle without a nameable object then matches the empty name and no other.
    const char* wanted = name.GetText() ? name.GetText() : "";
    if (!object)
        return *wanted == 0;
    // The identifier's registered text is the one its debug string gives;
    // an identifier without one reads as its value, made up the long way.
    const char* text = object->GetIdentifier().GetName();
    // Comparing the registered text directly avoids building a string for the usual case. The
    // comparison is exact, including upper and lower case.
    return text ? std::strcmp(text, wanted) == 0 : GetName() == name;
}

TTaString<char> CTaPickableObject::GetNamePrefix() const { return CTaEntity3Manager::GetInstance()->GetNamePrefix(); }

TTaString<char> CTaPickableObject::GetSubName() const
{
    // The shape case below dereferences its accessor's result without a check, so an empty pointer
    // has to be turned away here.
    if (!m_pPointer)
        return TTaString<char>();
    TTaString<char> text;
    bool found = false;
    switch (m_eType)
    {
    case e_type_shape:
        text = GetAsShape()->GetIdentifier().DebugString();
        found = true;
        break;
    case e_type_collision_shape_point:
    {
        int index = -1;
        // A collision-shape point is shown under the name of the shape that contains it, which is
        // looked up through the manager. The index is an output the lookup requires and is not
        // used afterwards; a point without a shape leaves found false.
        const CTaCollisionShape* shape =
            CTaCollisionShapeManager::GetInstance()->FindCollisionShapeContainingVector(GetAsCollisionShapePoint(), index);
        if (shape)
        {
            text = shape->GetIdentifier().DebugString();
            found = true;
        }
        break;
    }
    case e_type_path_point:
    {
        int index = -1;
        // Path points follow the same rule and take the name of the path that contains them.
        const CTaPath* path = CTaPathManager::GetInstance()->FindPathContainsVector(GetAsPathPoint(), index);
        if (path)
        {
            text = path->GetIdentifier().DebugString();
            found = true;
        }
        break;
    }
    default:
        // Kinds outside this list, for example paths, tangents and collision segments, fall
        // through with found still false and so give an empty result, even though GetName does
        // name them.
        if (IsOneOf(m_eType, {e_type_entity3, e_type_ruler, e_type_text_zone, e_type_sprite,
                              e_type_particle_system_instance, e_type_light, e_type_shape_instance,
                              e_type_dummy_aabb2, e_type_dummy_circle, e_type_dummy_aabb3, e_type_dummy_sphere,
                              e_type_billboard, e_type_camera, e_type_camera_target, e_type_prefab}))
        {
            const CTaObject* object = GetAsObject();
            if (object)
            {
                text = object->GetIdentifier().DebugString();
                found = true;
            }
        }
        break;
    }
    const TTaString<char> prefix = GetNamePrefix();
    const int length = prefix.GetLength();
    // The length is checked before the comparison, so the text is known to be long enough for the
    // offset below. With the prefix "Obj_", the name "Obj_12" gives "12", while "Ob" or "Box_12"
    // gives an empty string. A name equal to the prefix also gives an empty string, so callers
    // cannot tell that case from a mismatch.
    if (!found || text.GetLength() < length || std::strncmp(text.GetText(), prefix.GetText(), size_t(length)) != 0)
        return TTaString<char>();
    return TTaString<char>(text.GetText() + length);
}

void CTaPickableObject::SetPosition(const CTaVector3& position)
{
    switch (m_eType)
    {
    // Absolute placement is refused for billboards, whereas Translate has no such exception and
    // moves them through the default branch.
    case e_type_billboard: return;
    case e_type_camera:
        if (CTaCamera* camera = GetAsCamera())
        {
            camera->SetRelativePosition(position, true);
            // The far, near and zoom values are refreshed once the new position is in place, and
            // the camera is updated last so that it works from both changes. The target branch
            // keeps the same order.
            camera->SetFarNearZoom();
            camera->Update();
        }
        return;
    case e_type_camera_target:
        if (CTaCamera* camera = GetAsCamera())
        {
            camera->SetTarget(position);
            camera->SetFarNearZoom();
            camera->Update();
        }
        return;
    case e_type_collision_segment_point:
    case e_type_point_2d_a:
    case e_type_point_2d_b:
        // These points live in a plane, so the incoming z is dropped: (3, 4, 5) places the point
        // at (3, 4, 0).
        if (CTaMovable* movable = GetAsMovable())
            movable->SetRelativePosition(position.x, position.y, 0.0f, true);
        return;
    case e_type_path: RegenerateSplines(); return;
    case e_type_path_point:
        if (CTaPathPoint* point = GetAsPathPoint())
        {
            point->Translate(position, true);
            point->SetRelativePosition(position, true);
            RegenerateSplines();
        }
        return;
    case e_type_path_tangent_in:
    case e_type_path_tangent_out:
        // A tangent is moved through the path point that owns it, with the handle's kind choosing
        // the side. When the owner is missing or is not a path point, the call has no effect.
        if (CTaPathTangentPoint* tangent = GetAsPathTangentPoint())
            if (CTaPathPoint* owner = OwnerPathPoint(tangent))
            {
                if (m_eType == e_type_path_tangent_in)
                    owner->TranslateIn(position);
                else
                    owner->TranslateOut(position);
            }
        return;
    default:
        if (CTaMovable* movable = GetAsMovable())
            movable->SetRelativePosition(position, true);
        return;
    }
}

void CTaPickableObject::Translate(const CTaVector3& delta)
{
    switch (m_eType)
    {
    // Relative moves are ignored for these three kinds, while SetPosition accepts them through its
    // default branch. The two methods are therefore not interchangeable.
    case e_type_control_point:
    case e_type_shape:
    case e_type_shape_instance: return;
    case e_type_camera:
        if (CTaCamera* camera = GetAsCamera())
            camera->TranslatePosition(delta);
        return;
    case e_type_camera_target:
        if (CTaCamera* camera = GetAsCamera())
        {
            camera->TranslateTarget(delta);
            camera->Update();
        }
        return;
    case e_type_path:
    case e_type_path_point:
        if (CTaMovable* movable = GetAsMovable())
        {
            // The qualified call bypasses virtual dispatch and runs the base class's translation,
            // not an override in the path or point class. Dropping the qualifier could change what
            // moves along with the object. The splines are rebuilt afterwards, from the moved
            // state.
            movable->CTaMovable::Translate(delta, true);
            RegenerateSplines();
        }
        return;
    case e_type_path_tangent_in:
    case e_type_path_tangent_out:
        if (CTaPathTangentPoint* tangent = GetAsPathTangentPoint())
        {
            tangent->Translate(delta, true);
            CTaPathPoint* owner = OwnerPathPoint(tangent);
            // On a point that is not breakable the two tangents stay coupled, so the other one
            // receives the negated delta: moving one by (2, 0, -1) moves the other by (-2, 0, 1).
            // A breakable point lets each side move alone.
            if (owner && !owner->GetBreakable())
            {
                // The side is found by comparing pointers with the owner's incoming tangent, not
                // from the handle's kind.
                CTaPathTangentPoint* opposite = tangent == owner->GetIn() ? owner->GetOut() : owner->GetIn();
                // Guards against a point that lacks its second tangent, and against applying the
                // negated delta to the very tangent just moved, which would cancel the move.
                if (opposite && opposite != tangent)
                    opposite->Translate(CTaVector3(-delta.x, -delta.y, -delta.z), true);
            }
            RegenerateSplines();
        }
        return;
    default:
        if (CTaMovable* movable = GetAsMovable())
            movable->Translate(delta, true);
        return;
    }
}

void CTaPickableObject::SetRotation(const CTaEulerAngles& rotation)
{
    // This list differs from the one in Rotate: entities, paths and path points refuse an absolute
    // rotation but accept a relative one, while shapes do the reverse. Merging the two lists would
    // change behaviour.
    if (IsOneOf(m_eType, {e_type_entity3, e_type_ruler, e_type_camera, e_type_camera_target,
                          e_type_collision_segment_point, e_type_point_2d_a, e_type_point_2d_b, e_type_path,
                          e_type_path_point}))
        return;
    if (CTaMovable* movable = GetAsMovable())
        movable->SetRelativeRotation(rotation, true);
}

void CTaPickableObject::Rotate(const CTaEulerAngles& delta)
{
    // Excluded kinds return silently, so a group rotation can be applied to mixed members without
    // filtering them first.
    if (IsOneOf(m_eType, {e_type_ruler, e_type_shape, e_type_camera, e_type_camera_target,
                          e_type_collision_segment_point, e_type_point_2d_a, e_type_point_2d_b}))
        return;
    if (CTaMovable* movable = GetAsMovable())
        movable->Rotate(delta, true);
}

void CTaPickableObject::SetScale(const CTaVector3& scale)
{
    // Both particle kinds are refused here on top of the kinds for which GetScale reports one per
    // axis. Reading a scale and writing it back is thus harmless but has no effect on them.
    if (IsOneOf(m_eType, {e_type_ruler, e_type_particle_system_instance, e_type_particle_system_bucket, e_type_light,
                          e_type_shape, e_type_camera, e_type_camera_target, e_type_collision_segment_point,
                          e_type_point_2d_a, e_type_point_2d_b}))
        return;
    if (CTaMovable* movable = GetAsMovable())
        movable->SetRelativeScale(scale, true);
}

void CTaPickableObject::CopyPickableObject(CTaPickableObject& target) const
{
    // The target is cleared before the source is read, so it must be a different handle from this
    // one. Clearing first also means that any path below that makes no copy leaves the target
    // empty.
    target.SetNull();
    const EType type = m_eType;
    Visit(m_eType, m_pPointer, [&target, type](auto* object) {
        using T = std::remove_pointer_t<decltype(object)>;
        // Objects with an accessible copy constructor are cloned directly on the heap, and the new
        // handle keeps the source's kind. This method does not free the clone. The test is made at
        // compile time for each class, so making a class non-copyable silently moves it to the
        // Duplicate branch.
        if constexpr (std::is_base_of_v<CTaObject, T> && std::is_copy_constructible_v<T>)
            target = CTaPickableObject(type, static_cast<void*>(new T(*object)));
        else if constexpr (std::is_base_of_v<CTaObject, T>)
        {
            // Kinds whose copies are made through their manager: the class's
            // duplicate, taken out of the pool it joined and given the
            // source's name back.
            CTaObject* made = object->Duplicate();
            // Duplicate returns the base type, so the cast confirms that the result really is of
            // the source's class. If it is null or of another class, the target stays empty.
            T* copy = dynamic_cast<T*>(made);
            if (!copy)
            {
                delete made;
                return;
            }
            CTaPooledObjectManager* manager =
                CTaPooledObjectManagerManager::GetInstance()->FindManager(copy->GetManagerIdentifier());
            // Membership is checked first because a duplicate need not be in the pool. The
            // source's identifier is assigned after the removal, so the pool does not hold source
            // and copy under the same name at once.
            if (manager && manager->ObjectAlreadyExists(copy))
                manager->RemoveObject(copy);
            copy->SetIdentifier(object->GetIdentifier());
            target = CTaPickableObject(type, static_cast<void*>(copy));
        }
    });
}
