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
#include "scene/TaObject.h"

struct TaObject
{
    // The first object of that pool and name among the registered object
    // managers, in registration order; null when none has one.
    static TaObject* FindObject(const CTaIdentifier& pool, const CTaIdentifier& name);
    // Destroy, through the manager named by the object's manager identifier
    // (nothing when no manager has it).
    static void DestroyObject(TaObject* object);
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
