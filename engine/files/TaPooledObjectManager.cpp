#include "files/TaPooledObjectManager.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaPooledObjectManagerManager.h"

bool CTaObjectPool::Holds(const CTaManaged* object) const
{
    if (!object)
        return false;
    if (m_index.Find(object->GetIdentifier()) == object)
        return true;
    return m_objects.Find(const_cast<CTaManaged*>(object)) >= 0;
}

CTaPooledObjectManager::CTaPooledObjectManager(const CTaIdentifier& identifier)
    : m_identifier(identifier)
{
}

CTaPooledObjectManager::~CTaPooledObjectManager()
{
    DestroyAllPools();
    if (CTaPooledObjectManagerManager::IsInstanced())
    {
        CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
        int32_t registrations = 0;
        for (int32_t i = 0; i < registry->GetManagerCount(); ++i)
        {
            if (registry->GetManager(i) == this)
                ++registrations;
        }
        while (registrations-- > 0)
            registry->RemoveManager(this);
    }
}

TTaString<char> CTaPooledObjectManager::GetNamePrefix() const
{
    return TTaString<char>();
}

void CTaPooledObjectManager::Initialize()
{
    OnPreInitialize();
    m_pools.Add(new CTaObjectPool(TAID::GetSingleton()->global));
    CTaPooledObjectManagerManager::GetInstance()->AddManager(this);
    OnPostInitialize();
}

void CTaPooledObjectManager::Release()
{
    OnPreRelease();
    DestroyAllPools();
    CTaPooledObjectManagerManager::GetInstance()->RemoveManager(this);
    OnPostRelease();
}

void CTaPooledObjectManager::Clear()
{
    DestroyAllPools();
    m_pools.Add(new CTaObjectPool(TAID::GetSingleton()->global));
}

void CTaPooledObjectManager::Clear(const CTaIdentifier& pool)
{
    DestroyPool(pool);
    if (pool == TAID::GetSingleton()->global)
        m_pools.Add(new CTaObjectPool(pool));
}

int32_t CTaPooledObjectManager::FindPoolIndex(const CTaIdentifier& pool) const
{
    for (int32_t i = 0; i < m_pools.GetCount(); ++i)
    {
        if (m_pools[i]->GetIdentifier() == pool)
            return i;
    }
    return -1;
}

CTaObjectPool* CTaPooledObjectManager::FindPool(const CTaIdentifier& pool) const
{
    const int32_t index = FindPoolIndex(pool);
    return index < 0 ? nullptr : m_pools[index];
}

CTaManaged* CTaPooledObjectManager::FindObject(const CTaIdentifier& pool, const CTaIdentifier& object) const
{
    const CTaObjectPool* found = FindPool(pool);
    return found ? found->GetIndex().Find(object) : nullptr;
}

bool CTaPooledObjectManager::ObjectAlreadyExists(const CTaManaged* object) const
{
    if (!object)
        return false;
    const CTaObjectPool* pool = FindPool(object->GetPoolIdentifier());
    return pool && pool->Holds(object);
}

void CTaPooledObjectManager::AddObject(const CTaIdentifier& pool, CTaManaged* object)
{
    if (!object)
        return;
    CTaObjectPool* target = GetOrCreatePool(pool);
    CTaHashTable<CTaManaged, CTaObjectHashingPolicy>& index = target->GetIndex();
    const CTaManaged* holder = index.Find(object->GetIdentifier());
    // An object already in the array: its entries are no longer counted right.
    if (holder == object || (holder && target->GetObjects().Find(object) >= 0))
        target->m_bRepeated = true;
    target->GetObjects().Add(object);
    Count(target, object, +1);
    // Refused when another object of the pool holds the identifier: this one
    // stays in the array (counted, destroyed with the pool), unindexed.
    index.Insert(object);
}

void CTaPooledObjectManager::Count(CTaObjectPool* pool, const CTaManaged* object, int32_t change)
{
    const uint64_t key = object->GetIdentifier().GetCrc64();
    if (change > 0)
    {
        pool->m_counts[key] += change;
        return;
    }
    auto found = pool->m_counts.find(key);
    if (found == pool->m_counts.end())
        return;
    found->second += change;
    if (found->second <= 0)
        pool->m_counts.erase(found);
}

void CTaPooledObjectManager::Unindex(CTaObjectPool* pool, CTaManaged* object)
{
    if (!pool->GetIndex().Remove(object))
        return;
    // The first other object of the same identifier, if any, is found from
    // now on; none can exist when the count says no other entry has it.
    if (!pool->m_bRepeated && pool->m_counts.find(object->GetIdentifier().GetCrc64()) == pool->m_counts.end())
        return;
    const CTaArray<CTaManaged*>& objects = pool->GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
    {
        CTaManaged* other = objects[i];
        if (other != object && other->GetIdentifier() == object->GetIdentifier())
        {
            pool->GetIndex().Insert(other);
            return;
        }
    }
}

void CTaPooledObjectManager::RemoveObject(CTaManaged* object)
{
    if (!object)
        return;
    CTaObjectPool* pool = FindPool(object->GetPoolIdentifier());
    if (!pool || !pool->GetObjects().Remove(object))
        return;
    Count(pool, object, -1);
    Unindex(pool, object);
}

void CTaPooledObjectManager::DestroyObject(CTaManaged*& object)
{
    if (!object)
        return;
    object->Release();
    CTaObjectPool* pool = FindPool(object->GetPoolIdentifier());
    if (!pool)
        return;
    if (pool->GetObjects().Remove(object))
    {
        Count(pool, object, -1);
        Unindex(pool, object);
    }
    delete object;
    object = nullptr;
}

bool CTaPooledObjectManager::RenameObject(CTaManaged*& object, const CTaIdentifier& identifier)
{
    if (!object)
        return false;
    CTaObjectPool* pool = FindPool(object->GetPoolIdentifier());
    if (!pool || !pool->Holds(object))
        return false;
    // Renaming onto an identifier another object of the pool holds would
    // leave this object in the pool but findable by neither name.
    const CTaManaged* holder = pool->GetIndex().Find(identifier);
    if (holder && holder != object)
    {
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0, "Cannot rename object (%s) to (%s): the name is already used.",
              object->GetIdentifier().GetName() ? object->GetIdentifier().GetName() : "",
              identifier.GetName() ? identifier.GetName() : "");
        return false;
    }
    Count(pool, object, -1);
    Unindex(pool, object);
    object->SetIdentifier(identifier);
    Count(pool, object, +1);
    pool->GetIndex().Insert(object);
    return true;
}

bool CTaPooledObjectManager::IsInternalIdentifier(const CTaIdentifier& identifier)
{
    const char* name = identifier.GetName();
    return name && name[0] == '@';
}

CTaArray<TTaString<char>> CTaPooledObjectManager::GetObjectNameArray() const
{
    CTaArray<TTaString<char>> names;
    if (m_pools.IsEmpty())
        return names;
    for (const CTaManaged* object : m_pools[0]->GetObjects())
    {
        const CTaIdentifier& identifier = object->GetIdentifier();
        if (!IsInternalIdentifier(identifier))
            names.Add(TTaString<char>(identifier.GetName() ? identifier.GetName() : ""));
    }
    return names;
}

CTaArray<CTaIdentifier> CTaPooledObjectManager::GetObjectIdentifierArray() const
{
    CTaArray<CTaIdentifier> identifiers;
    if (m_pools.IsEmpty())
        return identifiers;
    const CTaIdentifier& empty = TAID::GetSingleton()->empty_identifier;
    for (const CTaManaged* object : m_pools[0]->GetObjects())
    {
        const CTaIdentifier& identifier = object->GetIdentifier();
        if (!IsInternalIdentifier(identifier) && identifier != empty)
            identifiers.Add(identifier);
    }
    return identifiers;
}

void CTaPooledObjectManager::SaveVariables()
{
    for (CTaObjectPool* pool : m_pools)
    {
        for (CTaManaged* object : pool->GetObjects())
        {
            if (!IsInternalIdentifier(object->GetIdentifier()))
                object->SaveVariables();
        }
    }
}

void CTaPooledObjectManager::ResetVariables()
{
    for (CTaObjectPool* pool : m_pools)
    {
        for (CTaManaged* object : pool->GetObjects())
            object->ResetVariables();
    }
}

CTaObjectPool* CTaPooledObjectManager::GetOrCreatePool(const CTaIdentifier& pool)
{
    if (CTaObjectPool* found = FindPool(pool))
        return found;
    CTaObjectPool* created = new CTaObjectPool(pool);
    m_pools.Add(created);
    return created;
}

void CTaPooledObjectManager::DestroyPool(const CTaIdentifier& pool)
{
    const int32_t index = FindPoolIndex(pool);
    if (index < 0)
        return;
    CTaObjectPool* doomed = m_pools[index];
    CTaArray<CTaManaged*>& objects = doomed->GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        objects[i]->Release();
    doomed->GetIndex().Clear();
    objects.DeleteAll();
    m_pools.RemoveAt(index);
    delete doomed;
}

void CTaPooledObjectManager::DestroyAllPools()
{
    for (CTaObjectPool* pool : m_pools)
    {
        CTaArray<CTaManaged*>& objects = pool->GetObjects();
        for (int32_t i = 0; i < objects.GetCount(); ++i)
            objects[i]->Release();
        pool->GetIndex().Clear();
        objects.DeleteAll();
    }
    m_pools.DeleteAll();
}

bool CTaPooledObjectManager::SerializeTo(const CTaIdentifier&, CTaScriptTreeNode*)
{
    return false;
}
