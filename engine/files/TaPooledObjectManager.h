// CTaPooledObjectManager: the base of every engine manager of an object kind
// (cameras, entities, lights, paths, prefabs, ...). It owns the objects of
// its kind, grouped in pools keyed by identifier: the default pool "global"
// always exists while the manager is initialised, and a level or prefab being
// loaded gets a pool under its own identifier so that everything it created
// is destroyed at once.
//
// Inside a pool, objects are held in creation order (an array) and in an
// open-addressing hash set keyed by the object's identifier (8,192 slots at
// first, doubled before an insertion that finds it a quarter full). Lookups by
// identifier go through the hash set only. Of several objects with one
// identifier in a pool, the first added is the one found; when it leaves the
// pool (removed, destroyed or renamed), the next one takes its place in the
// index. A rename onto an identifier that another object of the pool holds is
// refused, so an object never drops out of its pool's index. Each pool also
// counts its objects per identifier, so that an object leaving the index
// looks for a successor only when another object holds its identifier, and
// keeps a set of its objects' addresses, so that asking whether it holds an
// object (an unnamed one too) never searches the array.
//
// The manager reaches objects only through CTaManaged's virtual operations;
// an object's pool is the one its GetPoolIdentifier() names. Objects whose
// identifier text begins with "@" are internal (e.g. "@camera_perspective"):
// they are left out of the name and identifier lists and of SaveVariables.
// Managers and pools are not copyable: a copy would share the objects.
#pragma once

#include "core/TaArray.h"
#include "core/TaFlatMap.h"
#include "core/TaHashTable.h"
#include "core/TaIdentifier.h"
#include "core/TaManaged.h"
#include "core/TaString.h"

#include <cstdint>

class CTaScriptTreeNode;

// The hash policy of the pools: an object's key is its identifier, two keys
// match when their 64-bit values are equal, the hash is the low 32 bits.
class CTaObjectHashingPolicy
{
public:
    static const CTaIdentifier& GetKey(const CTaManaged* object) { return object->GetIdentifier(); }
    static bool MatchKey(const CTaManaged* object, const CTaIdentifier& key)
    {
        return object->GetIdentifier().GetCrc64() == key.GetCrc64();
    }
    static uint32_t CreateHash(const CTaIdentifier& key) { return static_cast<uint32_t>(key.GetCrc64()); }
};

// One pool: its objects in insertion order and indexed by identifier. The
// pool does not own the objects; its manager does.
class CTaObjectPool
{
public:
    static constexpr int32_t INITIAL_LOG2_SLOTS = 13; // 8,192 slots

    explicit CTaObjectPool(const CTaIdentifier& identifier) : m_index(INITIAL_LOG2_SLOTS), m_identifier(identifier) {}
    CTaObjectPool(const CTaObjectPool&) = delete;
    CTaObjectPool& operator=(const CTaObjectPool&) = delete;

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    CTaArray<CTaManaged*>& GetObjects() { return m_objects; }
    const CTaArray<CTaManaged*>& GetObjects() const { return m_objects; }
    CTaHashTable<CTaManaged, CTaObjectHashingPolicy>& GetIndex() { return m_index; }
    const CTaHashTable<CTaManaged, CTaObjectHashingPolicy>& GetIndex() const { return m_index; }

    // True when the object is in the array: through the set of members, or,
    // in a pool into which an object was added twice, through the index for
    // an indexed object and by a search of the array otherwise.
    bool Holds(const CTaManaged* object) const;
    // The key of an object in the set of members: its address.
    static uint64_t MemberKey(const CTaManaged* object)
    {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    }

private:
    friend class CTaPooledObjectManager;

    // The array entries per identifier value, kept by the manager's
    // operations. An object added twice makes the counts unreliable for it:
    // from then on every removal from the index searches the array.
    TTaFlatMap<int32_t> m_counts;
    bool m_bRepeated = false;

    CTaArray<CTaManaged*> m_objects;
    CTaHashTable<CTaManaged, CTaObjectHashingPolicy> m_index;
    // The objects of the array by address, kept by the manager's operations
    // while no object was added twice (a set holds each address once).
    TTaFlatMap<bool> m_members;
    CTaIdentifier m_identifier;
};

class CTaPooledObjectManager
{
public:
    // No pools until Initialize.
    explicit CTaPooledObjectManager(const CTaIdentifier& identifier);
    CTaPooledObjectManager(const CTaPooledObjectManager&) = delete;
    CTaPooledObjectManager& operator=(const CTaPooledObjectManager&) = delete;
    // Destroys every pool and every object in them; a manager still
    // registered is unregistered, so the registry never holds a dead manager.
    virtual ~CTaPooledObjectManager();

    // Hooks of each kind, around Initialize and Release.
    virtual void OnPreInitialize() = 0;
    virtual void OnPostInitialize() = 0;
    virtual void OnPreRelease() = 0;
    virtual void OnPostRelease() = 0;
    // The text the kind's automatic names are formed from (e.g. "camera_auto");
    // the base: the empty text.
    virtual TTaString<char> GetNamePrefix() const;
    // The type identifier of the objects managed (their GetTypeIdentifier).
    virtual const CTaIdentifier& GetManagedTypeIdentifier() const = 0;
    // Creates an object of the kind from an identifier and an optional node.
    virtual CTaManaged* CreateObject(const CTaIdentifier& identifier, CTaScriptTreeNode* node) = 0;
    // Creates an object of the kind from a node of a level's object list;
    // the base: CreateObject. A kind read otherwise than by its generic
    // creation (animations) answers here.
    virtual CTaManaged* ReadObject(const CTaIdentifier& pool, CTaScriptTreeNode* node)
    {
        return CreateObject(pool, node);
    }
    // Creates the pool when missing (appended), appends the object to it and
    // indexes it (an object whose identifier another object of the pool holds
    // stays unindexed; the earlier object keeps being found).
    virtual void AddObject(const CTaIdentifier& pool, CTaManaged* object);
    // Writes the objects of the pool as child nodes of node (a level's or a
    // prefab's object list). The base writes nothing: false.
    virtual bool SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node);

    // OnPreInitialize; the pool "global"; registration; OnPostInitialize.
    void Initialize();
    // OnPreRelease; every pool destroyed; unregistration; OnPostRelease.
    void Release();
    // Every pool destroyed, then a new empty "global" pool.
    void Clear();
    // That pool destroyed; for "global", a new empty "global" pool is appended
    // (it then stands last in the list).
    void Clear(const CTaIdentifier& pool);

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }

    // Index access in list order; indexes must lie inside the counts.
    int32_t GetPoolCount() const { return m_pools.GetCount(); }
    CTaObjectPool* GetPool(int32_t index) const { return m_pools[index]; }
    int32_t GetObjectCount(int32_t pool) const { return m_pools[pool]->GetObjects().GetCount(); }
    CTaManaged* GetObjectA(int32_t pool, int32_t object) const { return m_pools[pool]->GetObjects()[object]; }

    // Index of the first pool with that identifier; -1 when none.
    int32_t FindPoolIndex(const CTaIdentifier& pool) const;
    CTaObjectPool* FindPool(const CTaIdentifier& pool) const;
    // The object of that identifier in that pool (through the pool's hash
    // set); null when the pool or the object is missing.
    CTaManaged* FindObject(const CTaIdentifier& pool, const CTaIdentifier& object) const;
    // True when the object itself is in the array of the pool its
    // GetPoolIdentifier() names.
    bool ObjectAlreadyExists(const CTaManaged* object) const;

    // Takes the object out of its pool (order of the others kept); the object
    // is neither released nor deleted: the caller owns it.
    void RemoveObject(CTaManaged* object);
    // Releases the object; when its pool exists, takes it out, deletes it and
    // nulls the caller's pointer. Without its pool, only the release happens.
    void DestroyObject(CTaManaged*& object);
    // Gives an object of the manager a new identifier and re-indexes it.
    // False, and nothing changed, when the object is not in its pool's array
    // or when another object of that pool already holds the identifier.
    bool RenameObject(CTaManaged*& object, const CTaIdentifier& identifier);

    // The registered texts of the identifiers of the first pool's objects,
    // in order, without those beginning with "@". The manager must have a
    // pool (it has from Initialize to Release).
    CTaArray<TTaString<char>> GetObjectNameArray() const;
    // The same objects' identifiers, also without the empty identifier.
    CTaArray<CTaIdentifier> GetObjectIdentifierArray() const;

    // SaveVariables of every object except the internal ones, pool by pool
    // in array order.
    void SaveVariables();
    // ResetVariables of every object, internal ones included.
    void ResetVariables();

    // True for an identifier whose registered text begins with "@".
    static bool IsInternalIdentifier(const CTaIdentifier& identifier);

protected:
    // Finds the pool, or creates and appends it.
    CTaObjectPool* GetOrCreatePool(const CTaIdentifier& pool);
    // Releases every object of the pool, then deletes them all, then removes
    // the pool from the list (order of the others kept) and frees it.
    void DestroyPool(const CTaIdentifier& pool);
    // For each pool in order: release all its objects, then delete them; then
    // free every pool and empty the list.
    void DestroyAllPools();

private:
    // Takes object out of the pool's index; when another object of the pool
    // has the same identifier, that one is indexed in its place.
    static void Unindex(CTaObjectPool* pool, CTaManaged* object);
    // The object's array entry taken out of (-1) or put into (+1) the
    // pool's count of its identifier.
    static void Count(CTaObjectPool* pool, const CTaManaged* object, int32_t change);
    // Takes the first array entry of the object out of the pool (set of
    // members, count, index); false when the array does not hold it.
    static bool Leave(CTaObjectPool* pool, CTaManaged* object);
    // Releases every object of the pool, then deletes them in array order
    // and empties the array, the index and the set of members.
    static void EmptyPool(CTaObjectPool* pool);

    CTaArray<CTaObjectPool*> m_pools;
    CTaIdentifier m_identifier;
};
