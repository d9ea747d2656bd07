// CTaPickableObject: the editor's handle of one pickable scene object -- a
// kind tag, an untyped pointer to the engine object and the explorer rows
// that show it. The selection, the actions, the explorers and the property
// sheets pass these handles, never the engine objects themselves. The handle
// owns neither the object nor the rows; it frees only its row array.
//
// Every query and transform dispatches on the kind: rulers, cameras and the
// 2D points have no rotation or scale, lights and shape resources no scale,
// particle instances and buckets keep their scale, path points and tangents
// go through the path so that its splines stay consistent, and the tangents
// of a control point move in pairs unless the point is breakable.
#pragma once

#include <cstdint>

#include "core/TaArray.h"
#include "core/TaString.h"
#include "math/TaMatrix44.h"

class CTaBillboard;
class CTaCamera;
class CTaCollisionSegment;
class CTaCollisionSegmentPoint;
class CTaCollisionShape;
class CTaCollisionShapePoint;
class CTaControlPoint;
class CTaDummyAABB2;
class CTaDummyAABB3;
class CTaDummyCircle;
class CTaDummySphere;
class CTaEntity2;
class CTaEntity3;
class CTaEulerAngles;
class CTaLight;
class CTaMovable;
class CTaObject;
class CTaParticleSystemBucket;
class CTaParticleSystemInstance;
class CTaPath;
class CTaPathPoint;
class CTaPathTangentPoint;
class CTaPrefab;
class CTaRuler;
class CTaShape;
class CTaShapeInstance;
class CTaTextZone;
class CTaVector3;
class QTaItemExplorer;

class CTaPickableObject
{
public:
    // The kind of the object; the pointer's class in brackets.
    enum EType : int32_t
    {
        e_type_none = 0,
        e_type_entity3 = 1,                    // CTaEntity3
        e_type_ruler = 2,                      // CTaRuler
        e_type_text_zone = 3,                  // CTaTextZone
        e_type_sprite = 4,                     // CTaEntity2
        e_type_particle_system_instance = 5,   // CTaParticleSystemInstance
        e_type_particle_system_bucket = 6,     // CTaParticleSystemBucket
        e_type_light = 7,                      // CTaLight
        e_type_control_point = 8,              // CTaControlPoint
        e_type_shape = 9,                      // CTaShape (a resource, not movable)
        e_type_shape_instance = 10,            // CTaShapeInstance
        e_type_dummy_aabb2 = 11,               // CTaDummyAABB2
        e_type_dummy_circle = 12,              // CTaDummyCircle
        e_type_dummy_aabb3 = 13,               // CTaDummyAABB3
        e_type_dummy_sphere = 14,              // CTaDummySphere
        e_type_billboard = 15,                 // CTaBillboard
        e_type_camera = 16,                    // CTaCamera
        e_type_camera_target = 17,             // CTaCamera whose target this is
        e_type_collision_segment = 18,         // CTaCollisionSegment
        e_type_collision_segment_point = 19,   // CTaCollisionSegmentPoint
        e_type_point_2d_a = 20,                // as 19
        e_type_point_2d_b = 21,                // as 19
        e_type_collision_shape_point = 22,     // CTaCollisionShapePoint
        e_type_collision_shape = 23,           // CTaCollisionShape
        e_type_path = 24,                      // CTaPath
        e_type_path_point = 25,                // CTaPathPoint
        e_type_path_tangent_in = 26,           // CTaPathTangentPoint
        e_type_path_tangent_out = 27,          // CTaPathTangentPoint
        e_type_prefab = 28,                    // CTaPrefab
    };

    CTaPickableObject() = default;
    CTaPickableObject(EType type, void* pointer) : m_eType(type), m_pPointer(pointer) {}
    // The handle of an object-manager key (see SetFromPointer).
    explicit CTaPickableObject(void* key) { SetFromPointer(key); }
    CTaPickableObject(const CTaPickableObject& other) = default;
    CTaPickableObject& operator=(const CTaPickableObject& other) = default;
    virtual ~CTaPickableObject() = default;

    // A handle with the type and no object: a bound when walking handles
    // ordered by type.
    static CTaPickableObject BeginType(EType type) { return CTaPickableObject(type, nullptr); }
    static CTaPickableObject EndType(EType type) { return CTaPickableObject(type, nullptr); }

    void Set(CTaEntity3* object) { SetTyped(e_type_entity3, object); }
    void Set(CTaRuler* object) { SetTyped(e_type_ruler, object); }
    void Set(CTaTextZone* object) { SetTyped(e_type_text_zone, object); }
    void Set(CTaEntity2* object) { SetTyped(e_type_sprite, object); }
    void Set(CTaParticleSystemInstance* object) { SetTyped(e_type_particle_system_instance, object); }
    void Set(CTaParticleSystemBucket* object) { SetTyped(e_type_particle_system_bucket, object); }
    void Set(CTaLight* object) { SetTyped(e_type_light, object); }
    void Set(CTaControlPoint* object) { SetTyped(e_type_control_point, object); }
    void Set(CTaShape* object) { SetTyped(e_type_shape, object); }
    void Set(CTaShapeInstance* object) { SetTyped(e_type_shape_instance, object); }
    void Set(CTaDummyAABB2* object) { SetTyped(e_type_dummy_aabb2, object); }
    void Set(CTaDummyCircle* object) { SetTyped(e_type_dummy_circle, object); }
    void Set(CTaDummyAABB3* object) { SetTyped(e_type_dummy_aabb3, object); }
    void Set(CTaDummySphere* object) { SetTyped(e_type_dummy_sphere, object); }
    void Set(CTaBillboard* object) { SetTyped(e_type_billboard, object); }
    void Set(CTaCamera* object) { SetTyped(e_type_camera, object); }
    void Set(CTaCollisionSegment* object) { SetTyped(e_type_collision_segment, object); }
    void Set(CTaCollisionShapePoint* object) { SetTyped(e_type_collision_shape_point, object); }
    void Set(CTaCollisionShape* object) { SetTyped(e_type_collision_shape, object); }
    void Set(CTaPath* object) { SetTyped(e_type_path, object); }
    void Set(CTaPathPoint* object) { SetTyped(e_type_path_point, object); }
    void Set(CTaPathTangentPoint* object) { SetTyped(e_type_path_tangent_in, object); }
    void Set(CTaPrefab* object) { SetTyped(e_type_prefab, object); }
    // Looks the key up in the object manager's kind map: the found kind and,
    // for a camera target (the camera's address plus one), the camera. A key
    // the map does not hold gives the empty handle.
    void SetFromPointer(void* key);
    void SetNull()
    {
        m_eType = e_type_none;
        m_pPointer = nullptr;
    }

    // Each the pointer when the type matches, else null.
    CTaEntity3* GetAsEntity() const;
    CTaRuler* GetAsRuler() const;
    CTaTextZone* GetAsTextZone() const;
    CTaEntity2* GetAsSprite() const;
    CTaParticleSystemInstance* GetAsParticleSystemInstance() const;
    CTaParticleSystemBucket* GetAsParticleSystemBucket() const;
    CTaLight* GetAsLight() const;
    CTaControlPoint* GetAsControlPoint() const;
    CTaShape* GetAsShape() const;
    CTaShapeInstance* GetAsShapeInstance() const;
    CTaDummyAABB2* GetAsDummyAABB2() const;
    CTaDummyCircle* GetAsDummyCircle() const;
    CTaDummyAABB3* GetAsDummyAABB3() const;
    CTaDummySphere* GetAsDummySphere() const;
    CTaBillboard* GetAsBillboard() const;
    // For the camera and for its target.
    CTaCamera* GetAsCamera() const;
    CTaCollisionSegment* GetAsCollisionSegment() const;
    CTaCollisionSegmentPoint* GetAsCollisionSegmentPoint() const;
    CTaCollisionShapePoint* GetAsCollisionShapePoint() const;
    CTaCollisionShape* GetAsCollisionShape() const;
    CTaPath* GetAsPath() const;
    CTaPathPoint* GetAsPathPoint() const;
    // For the in and the out tangent.
    CTaPathTangentPoint* GetAsPathTangentPoint() const;
    CTaPrefab* GetAsPrefab() const;
    // The pointer whatever the type.
    void* GetAsPointer() const { return m_pPointer; }
    // The engine object as a scene object; null for the empty handle and for
    // a shape resource (a resource, not a scene object).
    CTaObject* GetAsObject() const;
    // The engine object as a movable; null where it is none.
    CTaMovable* GetAsMovable() const;
    EType GetType() const { return m_eType; }

    // Type 17 the camera's target, 28 the origin, else the relative position.
    CTaVector3 GetPosition() const;
    CTaEulerAngles GetRotation() const;
    CTaVector3 GetScale() const;
    // A copy of the object's world matrix (identity without a movable).
    CTaMatrix44 GetWorldTM() const;
    // Same type and same pointer; the rows do not count.
    bool operator==(const CTaPickableObject& other) const
    {
        return m_eType == other.m_eType && m_pPointer == other.m_pPointer;
    }
    bool operator!=(const CTaPickableObject& other) const { return !(*this == other); }

    // The object's identifier text; empty for kinds without a name.
    TTaString<char> GetName() const;
    // True when GetName() would give that text; compared in place, without
    // making the name's copy.
    bool HasName(const TTaString<char>& name) const;
    // The 3D-entity manager's name prefix ("entity"), whatever the type.
    TTaString<char> GetNamePrefix() const;
    // The kind's identifier text without the leading name prefix; empty when
    // the text does not begin with it or the kind has none.
    TTaString<char> GetSubName() const;

    CTaArray<QTaItemExplorer*> GetCorrespondingItems() const { return m_aItems; }
    void SetCorrespondingItems(const CTaArray<QTaItemExplorer*>& items) { m_aItems = items; }

    // Each moves the object with its children (see the kind rules above).
    void SetPosition(const CTaVector3& position);
    void Translate(const CTaVector3& delta);
    void SetRotation(const CTaEulerAngles& rotation);
    void Rotate(const CTaEulerAngles& delta);
    void SetScale(const CTaVector3& scale);

    // Makes target a handle to a new engine object of the same kind, built
    // with the class's own copy (name, pool identifier, state, layer) and in
    // no manager's pool; the caller owns it (Release, then delete). Kinds
    // without a copy (buckets, shape resources) and the empty handle give the
    // empty handle.
    void CopyPickableObject(CTaPickableObject& target) const;

private:
    void SetTyped(EType type, void* pointer)
    {
        m_eType = type;
        m_pPointer = pointer;
    }

    EType m_eType = e_type_none;
    void* m_pPointer = nullptr;
    CTaArray<QTaItemExplorer*> m_aItems;
};
