/*
 * Finds and destroys level objects of a kind the caller need not know, by way of the registered
 * object managers.
 */
#include "app/api/TaObject.h"

#include "files/TaPooledObjectManagerManager.h"

TaObject* TaObject::FindObject(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    const CTaPooledObjectManagerManager* managers = CTaPooledObjectManagerManager::GetInstance();
    for (int32_t i = 0; i < managers->GetManagerCount(); ++i)
    {
        const CTaPooledObjectManager* manager = managers->GetManager(i);
        // An empty manager slot counts as no match, and so does a found object of another type:
        // the search goes on.
        CTaManaged* found = manager ? manager->FindObject(pool, name) : nullptr;
        // Only level objects have TaObject handles (controllers are managed
        // objects of their own).
        if (found && found->GetRtti().IsDerived(CTaObject::TYPE))
            return TaToHandle(static_cast<CTaObject*>(found));
    }
    return nullptr;
}

void TaObject::DestroyObject(TaObject* handle)
{
    CTaObject* object = TaToEngine(handle);
    // Only objects marked through TaApiCreated get past this; a null handle is accepted and
    // ignored.
    if (!object || !object->IsDestroyableFromSdk())
        return;
    CTaPooledObjectManager* manager =
        CTaPooledObjectManagerManager::GetInstance()->FindManager(object->GetManagerIdentifier());
    if (!manager)
        return;
    CTaManaged* managed = object;
    manager->DestroyObject(managed);
}
