// CTaVoidResourceManager: the type-erased registry of one resource kind --
// the registered items (one unloaded resource object each, created when the
// kind registers its files), a hash table from item key to item, and the big
// files the kind's entries live in, kept open for the manager's lifetime so
// that entries open by index. An item is loaded on its first lookup
// (FindVoidObject) and chained into the resource pool on top of the stack
// (CTaResourceManagerManager).
//
// CTaResourceManager<T, M>: the typed front end for resource class T, whose
// kind manager class M supplies the static CreateEmptyObject(path).
//
// Costs: the item table starts with 8,192 slots (64 KiB), so a kind of up to
// 2,048 items never rehashes; a lookup is one probe sequence. Registration
// creates one small unloaded resource and one item record per file; nothing
// is read until a lookup. Keys registered twice: the second item is listed
// and counted but lookups by identifier find the first. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaHashTable.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaResource.h"

#include <cstdint>

class CTaBigFile;
class CTaFileHandle;

// Key policy of the item tables: the item's 64-bit key, hashed by its low
// 32 bits.
template <class T>
struct CTaResourceItemHashingPolicy
{
    static uint64_t GetKey(const T* item) { return item->key; }
    static bool MatchKey(const T* item, uint64_t key) { return item->key == key; }
    static uint32_t CreateHash(uint64_t key) { return static_cast<uint32_t>(key); }
};

class CTaVoidResourceManager
{
public:
    // Where an item's bytes come from (an item's source is a big-file index
    // from 0 up, or one of these).
    static constexpr int32_t SOURCE_LOOSE_FILE = -1;
    static constexpr int32_t SOURCE_DOWNLOAD = -2;

    // Slots of the item table, as a power of two (8,192).
    static constexpr int32_t ITEM_TABLE_LOG2_SIZE = 13;

    // One registered resource.
    struct ItemInfo
    {
        CTaResource* resource = nullptr; // owned by the manager
        uint64_t key = 0;                // the identifier value it is found by
        int32_t source = SOURCE_LOOSE_FILE;
        int32_t entryIndex = -1;         // index in the big file; -1 otherwise
        int32_t registrationIndex = 0;   // position in the item list
        TTaString<char> filePath;        // loose file path, or the entry's stored name
        TTaString<char> containerPath;   // the big file's path, the path given to AddVoidObject, or empty
    };

    // Empty, with the default identifier.
    CTaVoidResourceManager();
    CTaVoidResourceManager(const CTaVoidResourceManager&) = delete;
    CTaVoidResourceManager& operator=(const CTaVoidResourceManager&) = delete;
    // Frees the item records and the big files (resources are deleted by the
    // typed manager's destructor, which runs Release) and leaves the
    // resource-manager manager's list.
    virtual ~CTaVoidResourceManager();

    // Deletes every resource (a loaded one is unloaded by its destructor),
    // frees the items, empties the table (its size stays) and closes the big
    // files. The manager stays registered and can be filled again.
    virtual void Release();
    // Deletes a resource of the kind.
    virtual void ReleaseManagedVoidObject(CTaResource* resource) = 0;
    // A new unloaded resource of the kind for a registered path or name.
    virtual CTaResource* CreateEmptyVoidObject(const TTaString<char>& path) = 0;
    // Loads the resource from the open handle (CTaResource::LoadFromFileHandle).
    virtual void LoadVoidObject(CTaResource* resource, CTaFileHandle* handle) = 0;
    // The kind's type name, for log lines.
    virtual const char* GetManagedTypeName() const = 0;

    void SetIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }
    const CTaIdentifier& GetIdentifier() const { return m_identifier; }

    int32_t GetCount() const { return m_aItems.GetCount(); }
    // 0 <= index < count is the caller's duty.
    CTaResource* GetVoidObject(int32_t index) const { return m_aItems[index]->resource; }
    TTaString<char> GetFileName(int32_t index) const { return m_aItems[index]->filePath; }
    uint64_t GetFileNameCrc(int32_t index) const { return m_aItems[index]->key; }
    const ItemInfo& GetItemInfo(int32_t index) const { return *m_aItems[index]; }
    // The registration index of the item holding this resource; -1 for null or
    // a resource this manager does not hold.
    int32_t GetVoidObjectIndex(const CTaResource* resource) const;

    // The registered resource, loaded first when it is unloaded; null when it
    // is not registered, or when its file cannot be opened (it then has status
    // 0 and is returned as it stands by later lookups until it is released).
    CTaResource* FindVoidObject(const CTaIdentifier& identifier);
    // The registered resource as it stands; never loads.
    CTaResource* FindExistVoidObject(const CTaIdentifier& identifier) const;

    // Registers a resource made by its kind (the key is its name's value); the
    // path is kept as the item's file and container path and is the file a
    // later load opens. The manager takes ownership. False (and the resource
    // still owned by the caller) for a null resource.
    bool AddVoidObject(CTaResource* resource, const TTaString<char>& path);
    // Empties the array, then appends the name of every registered resource in
    // registration order.
    void GetIdentifierArray(CTaArray<CTaIdentifier>& out) const;

protected:
    friend class CTaResourceManagerManager;

    // Registers every file of the folder and its sub-folders with the extension
    // (all files for an empty extension). A missing folder registers nothing.
    void ScanForFileType(const TTaString<char>& folder, const TTaString<char>& extension);
    void ScanDirectory(const TTaString<char>& folder, const TTaString<char>& extension);
    // Opens the big file (kept until Release) and registers each of its
    // entries. A big file that cannot be opened is logged at error level and
    // registers nothing; false then.
    bool ScanBigFile(const TTaString<char>& path);
    // Registers a resource made from the name alone (no file).
    void AddEmptyObjectByName(const TTaString<char>& name);

    // Opens the item's file, loads the resource from it and chains it into the
    // top pool; false (status 0) when the file cannot be opened.
    bool LoadResource(ItemInfo* item);
    // Loads every unloaded item in registration order; false at the first one
    // that cannot be opened.
    bool ForceLoadAllResources();
    // The item's file opened for reading (null when it cannot be), and its closing.
    CTaFileHandle* OpenResourceFile(const ItemInfo* item);
    void CloseResourceFile(const ItemInfo* item, CTaFileHandle*& handle);
    // Paths are used as they stand: a copy of the path.
    static TTaString<char> TranslateFilename(const TTaString<char>& path) { return path; }

    // The item registered under the key (the first one), or null.
    ItemInfo* FindItem(uint64_t key) const { return m_ItemTable.Find(key); }

    // Takes the item at the index out of the list (later items move down one
    // place) and out of the table, and hands its resource to the caller,
    // who deletes it. A later item of the same key becomes the one found by
    // that key. Null for an index outside the list.
    CTaResource* DetachItem(int32_t index);

private:
    typedef CTaHashTable<ItemInfo, CTaResourceItemHashingPolicy<ItemInfo>> ItemTable;

    // Appends the item and indexes it (a key already present is not indexed).
    void RegisterItem(ItemInfo* item);

    CTaArray<ItemInfo*> m_aItems;
    ItemTable m_ItemTable;
    CTaArray<CTaBigFile*> m_aBigFiles;
    CTaIdentifier m_identifier;
};

// The typed front end. M supplies `static T* CreateEmptyObject(const
// TTaString<char>&)`; T supplies StaticResourceDescription().
template <class T, class M>
class CTaResourceManager : public CTaVoidResourceManager
{
public:
    CTaResourceManager() = default;
    // Deletes every resource before the base goes.
    ~CTaResourceManager() override { CTaResourceManager::Release(); }

    void ReleaseManagedVoidObject(CTaResource* resource) override { delete resource; }
    CTaResource* CreateEmptyVoidObject(const TTaString<char>& path) override { return M::CreateEmptyObject(path); }
    void LoadVoidObject(CTaResource* resource, CTaFileHandle* handle) override
    {
        static_cast<T*>(resource)->LoadFromFileHandle(handle);
    }
    const char* GetManagedTypeName() const override { return T::StaticResourceDescription(); }

    T* Find(const TTaString<char>& name) { return static_cast<T*>(FindVoidObject(CTaIdentifier(name))); }
    T* Find(const CTaIdentifier& identifier) { return static_cast<T*>(FindVoidObject(identifier)); }
    T* FindExist(const CTaIdentifier& identifier) const { return static_cast<T*>(FindExistVoidObject(identifier)); }
    T* Get(int32_t index) const { return static_cast<T*>(GetVoidObject(index)); }
    int32_t GetObjectIndex(const T* resource) const { return GetVoidObjectIndex(resource); }
    bool AddObject(T* resource, const TTaString<char>& path) { return AddVoidObject(resource, path); }
};
