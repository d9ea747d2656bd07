// TaObject: the game API of any level object, and what every structure of
// the game API shares.
//
// Handles. A handle is the address of the engine object, seen as a pointer to
// the API structure: no table, no count, no check, and game code never
// dereferences one. Each kind has one inline pair, TaToHandle(engine object)
// and TaToEngine(handle), and the level-object kinds convert through
// CTaObject*, so any kind's handle passed as TaObject* (the structures derive
// from TaObject) is the object's CTaObject address. A null or stale handle is
// the caller's fault unless a function says it accepts none.
//
// Patterns of the pooled kinds, written once below:
//   Find(pool, name)           the object of that name in that pool, or null;
//   Get<Kind>Array(pool, out)  out emptied (storage kept), then every object
//                              of the pool in pool order; empty for an
//                              unknown pool;
//   Create(...)                the manager's create operation; null when it
//                              made nothing, else the object marked as made
//                              by the game;
//   Destroy(handle)            only an object made by the game: its manager
//                              releases it, takes it out of its pool and
//                              deletes it; others are left alone;
//   Duplicates(handle)         null; nothing is copied.
// Static functions only. Main thread only.
#pragma once

#include "app/api/TaHandle.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "files/TaPooledObjectManager.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "scene/TaObject.h"

#include <cstdint>

struct TaDataSet;

struct TaObject
{
    // The first object of that pool and name among the registered object
    // managers, in registration order; null when none has one.
    static TaObject* FindObject(const CTaIdentifier& pool, const CTaIdentifier& name);
    // Destroy, through the manager named by the object's manager identifier
    // (nothing when no manager has it).
    static void DestroyObject(TaObject* object);

    // --- any level object ----------------------------------------------------------
    // "Movable only" below: a non-movable object is left alone and a getter
    // answers zero (identity for matrices). Transform setters update the
    // world matrices of the object and its subtree at once.
    // The kinds GetType answers, from a layer object's kind code; 11 for
    // every other code and for objects that are not layer objects.
    enum EType : int32_t
    {
        e_billboard = 0,
        e_dummy_aabb2 = 1,
        e_dummy_aabb3 = 2,
        e_dummy_circle = 3,
        e_dummy_sphere = 4,
        e_entity2 = 5,
        e_entity3 = 6,
        e_light = 7,
        e_particle_system_instance = 8,
        e_kind_18 = 9,
        e_text_zone = 10,
        e_other = 11,
    };

    static const CTaIdentifier& GetIdentifier(TaObject* object);
    static const CTaIdentifier& GetPoolIdentifier(TaObject* object);
    static const CTaIdentifier& GetTypeIdentifier(TaObject* object);
    static bool IsMovable(TaObject* object);
    static EType GetType(TaObject* object);

    // World transform (movable only).
    static void SetWorldPosition(TaObject* object, const CTaVector3& position);
    static void SetWorldPosition(TaObject* object, float x, float y, float z);
    static void SetWorldPosition2(TaObject* object, const CTaVector2& position);
    static void SetWorldPosition2(TaObject* object, float x, float y);
    // The current world position with one component replaced.
    static void SetWorldPositionX(TaObject* object, float x);
    static void SetWorldPositionY(TaObject* object, float y);
    static void SetWorldPositionZ(TaObject* object, float z);
    static CTaVector3 GetWorldPosition(TaObject* object);
    static CTaVector2 GetWorldPosition2(TaObject* object);
    static void SetWorldScale(TaObject* object, const CTaVector3& scale);
    static void SetWorldScale(TaObject* object, float x, float y, float z);
    static CTaVector3 GetWorldScale(TaObject* object);
    static void SetWorldRotation(TaObject* object, const CTaEulerAngles& rotation);
    static void SetWorldRotation(TaObject* object, float x, float y, float z);
    static CTaEulerAngles GetWorldRotation(TaObject* object);
    static void SetWorldTM(TaObject* object, const CTaMatrix44& matrix);
    static const CTaMatrix44& GetWorldTM(TaObject* object);
    static void Translate(TaObject* object, const CTaVector3& delta);
    static void Rotate(TaObject* object, const CTaEulerAngles& delta);

    // Transform relative to the parent (movable only); each Set/Get name and
    // its Relative twin are the same operation.
    static void SetPosition(TaObject* object, const CTaVector3& position);
    static void SetPosition(TaObject* object, float x, float y, float z);
    static void SetRelativePosition(TaObject* object, const CTaVector3& position);
    static void SetRelativePosition(TaObject* object, float x, float y, float z);
    static void SetPosition2(TaObject* object, const CTaVector2& position);
    static void SetPosition2(TaObject* object, float x, float y);
    static void SetRelativePosition2(TaObject* object, const CTaVector2& position);
    static void SetRelativePosition2(TaObject* object, float x, float y);
    // The stored relative position with one component replaced.
    static void SetPositionX(TaObject* object, float x);
    static void SetPositionY(TaObject* object, float y);
    static void SetPositionZ(TaObject* object, float z);
    static void SetRelativePositionX(TaObject* object, float x);
    static void SetRelativePositionY(TaObject* object, float y);
    static void SetRelativePositionZ(TaObject* object, float z);
    static void SetRotation(TaObject* object, const CTaEulerAngles& rotation);
    static void SetRotation(TaObject* object, float x, float y, float z);
    static void SetRelativeRotation(TaObject* object, const CTaEulerAngles& rotation);
    static void SetRelativeRotation(TaObject* object, float x, float y, float z);
    static void SetScale(TaObject* object, const CTaVector3& scale);
    static void SetScale(TaObject* object, float x, float y, float z);
    static void SetRelativeScale(TaObject* object, const CTaVector3& scale);
    static void SetRelativeScale(TaObject* object, float x, float y, float z);
    static const CTaVector3& GetPosition(TaObject* object);
    static const CTaVector3& GetRelativePosition(TaObject* object);
    // The first two components of the relative position.
    static CTaVector2 GetPosition2(TaObject* object);
    static CTaVector2 GetRelativePosition2(TaObject* object);
    static const CTaEulerAngles& GetRotation(TaObject* object);
    static const CTaEulerAngles& GetRelativeRotation(TaObject* object);
    static const CTaVector3& GetScale(TaObject* object);
    static const CTaVector3& GetRelativeScale(TaObject* object);

    // Visibility and colour (movable only). With children, every layer object
    // of the subtree gets the same change, depth first, after the object.
    static void SetShow(TaObject* object, bool show, bool children);
    // A layer object's flag; true for any other object.
    static bool IsShow(TaObject* object);
    static void SetColor(TaObject* object, const CTaRGBA<float>& colour, bool children);
    // A layer object's colour; white for any other object.
    static const CTaRGBA<float>& GetColor(TaObject* object);
    static void SetAlpha(TaObject* object, float alpha, bool children);
    // A layer object's alpha; 0 for any other object.
    static float GetAlpha(TaObject* object);

    // Data sets (no range check on the index).
    static int GetDataSetCount(TaObject* object);
    static TaDataSet* GetDataSet(TaObject* object, int index);
    static TaDataSet* FindDataSetInstance(TaObject* object, const CTaIdentifier& dataSet);
    // The target's data sets become copies of the source's.
    static void DuplicateDataSets(TaObject* source, TaObject* target);

    // Hierarchy. Link and UnLink act when child and parent are movable; the
    // last argument is not used.
    static void Link(TaObject* parent, TaObject* child, bool unused);
    static void UnLink(TaObject* parent, TaObject* child, bool unused);
    // Movable only: the parent, else null.
    static TaObject* GetParent(TaObject* object);
    // Movable only: the children appended in order (out is not emptied).
    static void GetChildArray(TaObject* object, CTaArray<TaObject*>& out);
};

TA_API_HANDLE(TaObject, CTaObject)

// --- the shared patterns of the pooled kinds -----------------------------------

template <class TManager, class TEngine, class THandle>
THandle* TaApiFind(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    CTaManaged* found = TManager::GetInstance()->FindObject(pool, name);
    return found ? TaToHandle(static_cast<TEngine*>(found)) : nullptr;
}

template <class TManager, class TEngine, class THandle>
void TaApiList(const CTaIdentifier& pool, CTaArray<THandle*>& out)
{
    out.SetCount(0);
    const CTaObjectPool* found = TManager::GetInstance()->FindPool(pool);
    if (!found)
        return;
    for (CTaManaged* object : found->GetObjects())
        out.Add(TaToHandle(static_cast<TEngine*>(object)));
}

// The object a create operation made, marked as made by the game.
template <class TEngine>
auto TaApiCreated(TEngine* object) -> decltype(TaToHandle(object))
{
    if (!object)
        return nullptr;
    object->SetDestroyableFromSdk(true);
    return TaToHandle(object);
}

template <class TManager, class THandle>
void TaApiDestroy(THandle* handle)
{
    auto* object = TaToEngine(handle);
    if (!object || !object->IsDestroyableFromSdk())
        return;
    CTaManaged* managed = object;
    TManager::GetInstance()->DestroyObject(managed);
}
