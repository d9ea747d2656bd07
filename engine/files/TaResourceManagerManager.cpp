/*
 * Keeps a linked stack of pools and an ordered list of kind managers that it doesn't own. A lookup
 * walks the list front to back and stops at the first manager that can answer. A load that goes
 * through a manager ends with the resource linked at the head of the top pool, using link fields
 * stored in the resource itself. Releasing a pool follows those links to unload what it holds. A
 * resource is therefore in at most one chain, and its pool pointer must be cleared before that
 * pool is deleted.
 */
#include "files/TaResourceManagerManager.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"

CTaResourceManagerManager::~CTaResourceManagerManager()
{
    // Pools go first because releasing them calls into the resources, which must still exist at
    // this point.
    Shutdown();
    m_aManagers.Deallocate();
}

void CTaResourceManagerManager::Initialize()
{
    CreateNewResourcePoolOnStack(TAID::GetSingleton()->empty_identifier);
}

void CTaResourceManagerManager::AddManager(CTaVoidResourceManager* manager)
{
    // A second entry for the same manager would make every lookup across kinds ask it twice.
    if (!manager || m_aManagers.Find(manager) >= 0)
        return;
    m_aManagers.Add(manager);
}

void CTaResourceManagerManager::RemoveManager(CTaVoidResourceManager* manager)
{
    m_aManagers.Remove(manager);
}

CTaVoidResourceManager* CTaResourceManagerManager::FindManager(const CTaIdentifier& typeIdentifier) const
{
    for (int32_t i = 0; i < m_aManagers.GetCount(); ++i)
    {
        if (m_aManagers[i]->GetIdentifier() == typeIdentifier)
            return m_aManagers[i];
    }
    return nullptr;
}

CTaVoidResourceManager* CTaResourceManagerManager::GetManager(int32_t index) const
{
    if (index < 0 || index >= m_aManagers.GetCount())
        return nullptr;
    return m_aManagers[index];
}

void CTaResourceManagerManager::GetManagerTypeIdentifierArray(CTaArray<CTaIdentifier>& out) const
{
    out.SetCount(0);
    for (int32_t i = 0; i < m_aManagers.GetCount(); ++i)
        out.Add(m_aManagers[i]->GetIdentifier());
}

CTaResource* CTaResourceManagerManager::FindResourceA(const CTaIdentifier& identifier) const
{
    for (int32_t i = 0; i < m_aManagers.GetCount(); ++i)
    {
        if (CTaResource* resource = m_aManagers[i]->FindExistVoidObject(identifier))
            return resource;
    }
    return nullptr;
}

CTaResource* CTaResourceManagerManager::FindAndLoadResource(const CTaIdentifier& identifier)
{
    for (int32_t i = 0; i < m_aManagers.GetCount(); ++i)
    {
        CTaVoidResourceManager* manager = m_aManagers[i];
        // The item is fetched rather than the resource because LoadResource needs the item to know
        // which file to open.
        CTaVoidResourceManager::ItemInfo* item = manager->FindItem(identifier.GetCrc64());
        if (!item || !item->resource)
            continue;
        // Any status but unloaded counts as found and returns without touching the file. When a
        // load fails, the loop goes on, so a later manager holding the same key can still answer.
        if (item->resource->GetStatus() != CTaResource::e_status_unloaded || manager->LoadResource(item))
            return item->resource;
    }
    return nullptr;
}

void CTaResourceManagerManager::CreateNewResourcePoolOnStack(const CTaIdentifier& identifier)
{
    STaResourcePool* pool = new STaResourcePool;
    pool->below = m_pTopPool;
    pool->identifier = identifier;
    m_pTopPool = pool;
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_RESOURCE, 0, "[+] Create pool '%s'",
          CTaResource::GetNameText(identifier).GetText());
}

const CTaIdentifier& CTaResourceManagerManager::GetTopResourcePoolId() const
{
    // The empty identifier also names the pool pushed by Initialize, so this result alone can't
    // tell that pool from an empty stack; IsShutdown can. Otherwise the reference points into the
    // pool and dies with it.
    if (!m_pTopPool)
        return TAID::GetSingleton()->empty_identifier;
    return m_pTopPool->identifier;
}

int32_t CTaResourceManagerManager::GetResourcePoolCount() const
{
    int32_t count = 0;
    for (const STaResourcePool* pool = m_pTopPool; pool; pool = pool->below)
        ++count;
    return count;
}

void CTaResourceManagerManager::DisableCurrentResourcePool()
{
    if (m_pTopPool)
        m_pTopPool->enabled = false;
}

void CTaResourceManagerManager::AddLoadedResourceToCurrentStack(CTaResource* resource)
{
    if (!resource)
        return;
    // A resource released directly while chained, then loaded again, is
    // still linked where it was: take it out before it joins the top pool.
    if (resource->m_pPool)
        UnchainResource(resource);
    // Checked after the unchaining, so with an empty stack the resource ends in no chain rather
    // than staying in its old one.
    if (!m_pTopPool)
        return;
    // Head insertion gives the newest-first order: loading A, then B, then C leaves C, B, A.
    resource->m_pNext = m_pTopPool->resources;
    resource->m_pPool = m_pTopPool;
    m_pTopPool->resources = resource;
}

void CTaResourceManagerManager::UnchainResource(CTaResource* resource)
{
    STaResourcePool* pool = resource->m_pPool;
    if (!pool)
        return;
    // The walk holds the address of the link rather than the node, so the head needs no special
    // case. Taking B out of C, B, A stops at C's link and overwrites it with A. The cost grows
    // with the length of the chain.
    CTaResource** link = &pool->resources;
    while (*link && *link != resource)
        link = &(*link)->m_pNext;
    if (*link)
        *link = resource->m_pNext;
    resource->m_pNext = nullptr;
    resource->m_pPool = nullptr;
}

void CTaResourceManagerManager::ReleaseResourcePoolAtTopOfStack()
{
    STaResourcePool* pool = m_pTopPool;
    if (!pool)
        return;
    // Popped before anything is released, so a resource loaded while this pool is being emptied
    // would join the pool below instead of the dying one.
    m_pTopPool = pool->below;
    // Held in a local because the closing log line needs the name after the pool has been deleted.
    const TTaString<char> name = CTaResource::GetNameText(pool->identifier);
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_RESOURCE, 0, "[-] Begin release pool '%s'", name.GetText());
    // The head is read again on each pass instead of keeping a next pointer, so the loop stays
    // valid if a release takes other resources out of this chain.
    while (CTaResource* resource = pool->resources)
    {
        // Off the chain before it is released, so that the walk always ends.
        pool->resources = resource->m_pNext;
        resource->m_pNext = nullptr;
        // With the pool pointer cleared, UnchainResource does nothing for this resource from here
        // on.
        resource->m_pPool = nullptr;
        resource->Release();
    }
    // The chain is empty by now, so no resource linked through it still points at this pool.
    delete pool;
    if (m_pTopPool)
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(m_pTopPool->identifier);
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_RESOURCE, 0, "[-] End release pool '%s'", name.GetText());
}

void CTaResourceManagerManager::Shutdown()
{
    while (m_pTopPool)
        ReleaseResourcePoolAtTopOfStack();
}

void CTaResourceManagerManager::Report() const
{
    for (const STaResourcePool* pool = m_pTopPool; pool; pool = pool->below)
    {
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "Resource pool '%s'",
              CTaResource::GetNameText(pool->identifier).GetText());
        for (const CTaResource* resource = pool->resources; resource; resource = resource->GetNextInPool())
            TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 1, "%s", CTaResource::GetNameText(resource->GetIdentifier()).GetText());
    }
}
