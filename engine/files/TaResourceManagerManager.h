// CTaResourceManagerManager: the process-wide registry of the resource kind
// managers and the stack of resource pools.
//
// Every kind manager registers itself here when its kind initialises; lookups
// across kinds (FindResourceA, FindAndLoadResource) ask the managers in
// registration order. A resource pool is a chain of the resources that were
// loaded while the pool was on top of the stack, most recent first; releasing
// the pool unloads them in that order (they stay registered and reload on
// their next lookup). The application pushes a first pool named by the empty
// identifier (Initialize) and the pool "global" after its start-up; levels and
// game phases may push more. Every pool is released (Shutdown) before any kind
// manager is released, because a manager's release deletes its resources.
//
// The registry does not own the managers. Pools cost one small node each; the
// chains live in the resources themselves. Main thread only, no locks.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"

#include <cstdint>

class CTaResource;
class CTaVoidResourceManager;

// One pool of the stack.
struct STaResourcePool
{
    CTaResource* resources = nullptr; // first of the chain, most recently loaded
    STaResourcePool* below = nullptr; // the next older pool
    CTaIdentifier identifier;         // the pool's name
    bool enabled = true;              // cleared by DisableCurrentResourcePool; not read
};

class CTaResourceManagerManager : public CTaSingleton<CTaResourceManagerManager>
{
    friend class CTaSingleton<CTaResourceManagerManager>;
    friend class CTaResource;
    friend class CTaVoidResourceManager;

public:
    CTaResourceManagerManager(const CTaResourceManagerManager&) = delete;
    CTaResourceManagerManager& operator=(const CTaResourceManagerManager&) = delete;
    // Releases every pool and forgets the managers.
    virtual ~CTaResourceManagerManager();

    // Pushes the first pool, named by the identifier of the empty text.
    void Initialize();

    // --- managers ------------------------------------------------------------------

    // Appends the manager; null or an already registered manager is ignored.
    void AddManager(CTaVoidResourceManager* manager);
    // Forgets the manager (managers leave the list when they are destroyed).
    void RemoveManager(CTaVoidResourceManager* manager);
    // The first manager whose identifier equals the type identifier, or null.
    CTaVoidResourceManager* FindManager(const CTaIdentifier& typeIdentifier) const;
    // Null outside 0..count-1.
    CTaVoidResourceManager* GetManager(int32_t index) const;
    int32_t GetManagerCount() const { return m_aManagers.GetCount(); }
    // Emptied, then the identifier of every manager in registration order.
    void GetManagerTypeIdentifierArray(CTaArray<CTaIdentifier>& out) const;

    // The first resource registered under the identifier, asking the managers
    // in registration order; nothing is loaded.
    CTaResource* FindResourceA(const CTaIdentifier& identifier) const;
    // The same lookup under its plain name.
    CTaResource* FindResource(const CTaIdentifier& identifier) const { return FindResourceA(identifier); }
    // As FindResourceA, but an unloaded resource is loaded first; a manager
    // whose resource cannot be loaded is passed over. Null at the end.
    CTaResource* FindAndLoadResource(const CTaIdentifier& identifier);

    // --- pools ---------------------------------------------------------------------

    // Pushes a new, empty pool; logs "[+] Create pool '<name>'".
    void CreateNewResourcePoolOnStack(const CTaIdentifier& identifier);
    // The top pool's name; the identifier of the empty text when there is none.
    const CTaIdentifier& GetTopResourcePoolId() const;
    // The pool on top, or null; the pools below follow through `below`.
    const STaResourcePool* GetTopResourcePool() const { return m_pTopPool; }
    int32_t GetResourcePoolCount() const;
    // Clears the top pool's enabled flag.
    void DisableCurrentResourcePool();
    // Pops the top pool and unloads its resources, most recently loaded first,
    // between the lines "[-] Begin release pool '<name>'" and "[-] End release
    // pool '<name>'". The pool below (if any) becomes the top pool of the
    // pooled object managers too. Nothing when there is no pool.
    void ReleaseResourcePoolAtTopOfStack();
    // Releases every pool.
    void Shutdown();
    // True when no pool is on the stack.
    bool IsShutdown() const { return m_pTopPool == nullptr; }
    // Logs every pool from the top with the names of its resources.
    void Report() const;

private:
    CTaResourceManagerManager() = default;

    // Chains the resource at the head of the top pool, taking it out of the
    // chain it is in first (a resource has one link; chaining it twice would
    // make a chain loop). Without a pool the resource stays unchained.
    void AddLoadedResourceToCurrentStack(CTaResource* resource);
    // Takes the resource out of its pool chain, if it is in one.
    static void UnchainResource(CTaResource* resource);

    STaResourcePool* m_pTopPool = nullptr;
    CTaArray<CTaVoidResourceManager*> m_aManagers;
};
