#include "files/TaPooledObjectManager.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaPooledObjectManagerManager.h"

bool CTaObjectPool::Holds(const CTaManaged* object) const
{
    if (!object)
        return false;
    if (!m_bRepeated)
        return m_members.Find(MemberKey(object)) != nullptr;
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
    // An object already in the array: its entries are no longer counted
    // right, and the set of members (one entry per address) is given up.
    if (!target->m_bRepeated && (holder == object || target->Holds(object)))
    {
        target->m_bRepeated = true;
        target->m_members.Clear();
    }
    target->GetObjects().Add(object);
    if (!target->m_bRepeated)
        target->m_members[CTaObjectPool::MemberKey(object)] = true;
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
    int32_t* found = pool->m_counts.Find(key);
    if (!found)
        return;
    *found += change;
    if (*found <= 0)
        pool->m_counts.Erase(key);
}

void CTaPooledObjectManager::Unindex(CTaObjectPool* pool, CTaManaged* object)
{
    if (!pool->GetIndex().Remove(object))
        return;
    // The first other object of the same identifier, if any, is found from
    // now on; none can exist when the count says no other entry has it.
    if (!pool->m_bRepeated && !pool->m_counts.Find(object->GetIdentifier().GetCrc64()))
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
    if (pool)
        Leave(pool, object);
}

bool CTaPooledObjectManager::Leave(CTaObjectPool* pool, CTaManaged* object)
{
    if (!pool->GetObjects().Remove(object))
        return false;
    if (!pool->m_bRepeated)
        pool->m_members.Erase(CTaObjectPool::MemberKey(object));
    Count(pool, object, -1);
    Unindex(pool, object);
    return true;
}

void CTaPooledObjectManager::DestroyObject(CTaManaged*& object)
{
    if (!object)
        return;
    object->Release();
    CTaObjectPool* pool = FindPool(object->GetPoolIdentifier());
    if (!pool)
        return;
    Leave(pool, object);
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
    EmptyPool(doomed);
    m_pools.RemoveAt(index);
    delete doomed;
}

void CTaPooledObjectManager::DestroyAllPools()
{
    for (CTaObjectPool* pool : m_pools)
        EmptyPool(pool);
    m_pools.DeleteAll();
}

void CTaPooledObjectManager::EmptyPool(CTaObjectPool* pool)
{
    CTaArray<CTaManaged*>& objects = pool->GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        objects[i]->Release();
    pool->GetIndex().Clear();
    // Each object leaves the set of members once deleted, as its array entry
    // is nulled: a destructor asking whether the pool holds an object gets
    // the answer the array gives (itself and the later ones, yes).
    for (int32_t i = 0; i < objects.GetCount(); ++i)
    {
        const uint64_t key = CTaObjectPool::MemberKey(objects[i]);
        delete objects[i];
        objects[i] = nullptr;
        if (!pool->m_bRepeated)
            pool->m_members.Erase(key);
    }
    objects.DeleteAll();
    pool->m_members.Clear();
}

bool CTaPooledObjectManager::SerializeTo(const CTaIdentifier&, CTaScriptTreeNode*)
{
    return false;
}
