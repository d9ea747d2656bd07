// CTaPooledObjectManagerManager: the process-wide registry of the pooled
// object managers (files/TaPooledObjectManager.h). Each manager registers
// itself when initialised; the registry answers lookups across all kinds,
// generates free automatic names and broadcasts the save and reset of object
// values around the editor's play mode.
//
// The registry holds pointers to the managers in registration order and
// owns none of them. It is created on the first GetInstance and lives until
// the process ends (tests may DeleteInstance). Not copyable.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"

#include <cstdint>

class CTaManaged;
class CTaPooledObjectManager;

class CTaPooledObjectManagerManager : public CTaSingleton<CTaPooledObjectManagerManager>
{
    friend class CTaSingleton<CTaPooledObjectManagerManager>;

public:
    CTaPooledObjectManagerManager(const CTaPooledObjectManagerManager&) = delete;
    CTaPooledObjectManagerManager& operator=(const CTaPooledObjectManagerManager&) = delete;
    virtual ~CTaPooledObjectManagerManager();

    // Does nothing: the registry is ready when created.
    void Initialize() {}
    // Appends the manager (a manager registered twice stands twice); null is ignored.
    void AddManager(CTaPooledObjectManager* manager);
    // Removes the first occurrence (later entries move down); null is ignored.
    void RemoveManager(CTaPooledObjectManager* manager);
    // RemoveManager, then the manager's Release.
    void DestroyManager(CTaPooledObjectManager* manager);
    // Unregisters every manager; none is released or deleted.
    void Release();

    int32_t GetManagerCount() const { return m_managers.GetCount(); }
    // 0 <= index < count is the caller's duty.
    CTaPooledObjectManager* GetManager(int32_t index) const { return m_managers[index]; }
    // The first manager whose own identifier equals identifier, or null.
    CTaPooledObjectManager* FindManager(const CTaIdentifier& identifier) const;
    // The first manager whose GetManagedTypeIdentifier equals type, or null.
    CTaPooledObjectManager* FindManagerByObjectType(const CTaIdentifier& type) const;
    // The first object found asking every manager in registration order.
    CTaManaged* FindObject(const CTaIdentifier& pool, const CTaIdentifier& object) const;
    // Every manager's GetObjectIdentifierArray, in registration order.
    CTaArray<CTaIdentifier> GetAllObjectIdentifierArray() const;

    // Broadcast to every manager in registration order (play starts / stops).
    void SaveVariables();
    void ResetVariables();

    // The pool in which automatic names must be free ("global" at creation).
    const CTaIdentifier& GetTopPoolIdentifier() const { return m_topPoolIdentifier; }
    void SetTopPoolIdentifier(const CTaIdentifier& pool) { m_topPoolIdentifier = pool; }

    // The first free automatic name derived from base's registered text:
    // "%s_%03d" for n = 1, 2, 3, ... ("camera_001", ..., "camera_999",
    // "camera_1000"), the first that no registered manager holds in the top
    // pool. A base text too long for the 256-character name buffer is kept
    // whole rather than cut (a cut text would give the same candidate for
    // every n).
    CTaIdentifier GenerateIdentifierSuffix(const CTaIdentifier& base) const;

private:
    CTaPooledObjectManagerManager();

    CTaArray<CTaPooledObjectManager*> m_managers;
    CTaIdentifier m_topPoolIdentifier;
};
