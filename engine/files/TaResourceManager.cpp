/*
 * Keeps the resources of one kind, registered from loose files, big-file entries or direct calls,
 * and reads them from their source on lookup. Each registration makes an ItemInfo that ties a
 * resource to its key and to the place its bytes come from; the item is listed in an array by
 * registration index and, unless its key is taken, in a hash table by key. FindVoidObject goes
 * through the table and passes an unloaded resource to LoadResource, which opens the source, has
 * the kind read it, closes it and chains the resource in the current pool. Creating and destroying
 * the resources is left to the typed manager.
 */
#include "files/TaResourceManager.h"

#include "core/TaIdentifierManager.h"
#include "core/TaLog.h"
#include "files/TaBigFile.h"
#include "files/TaDirectory.h"
#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaResourceManagerManager.h"
#include "platform/os/TaOsFile.h"

CTaVoidResourceManager::CTaVoidResourceManager() : m_ItemTable(ITEM_TABLE_LOG2_SIZE) {}

CTaVoidResourceManager::~CTaVoidResourceManager()
{
    // The typed manager has deleted the resources already; what is left are
    // the records and the big files.
    for (int32_t i = 0; i < m_aItems.GetCount(); ++i)
        delete m_aItems[i];
    m_aItems.Deallocate();
    for (int32_t i = 0; i < m_aBigFiles.GetCount(); ++i)
    {
        m_aBigFiles[i]->Close();
        delete m_aBigFiles[i];
    }
    m_aBigFiles.Deallocate();
    // Checked first because GetInstance is wanted only while the registry exists; a manager can be
    // destroyed when there is none.
    if (CTaResourceManagerManager::IsInstanced())
        CTaResourceManagerManager::GetInstance()->RemoveManager(this);
}

// Empties the manager but leaves it registered, so it can be filled again. An item's source is an
// index into m_aBigFiles, so items and big files have to be cleared together.
void CTaVoidResourceManager::Release()
{
    for (int32_t i = 0; i < m_aItems.GetCount(); ++i)
    {
        ItemInfo* item = m_aItems[i];
        ReleaseManagedVoidObject(item->resource);
        delete item;
    }
    m_aItems.SetCount(0);
    m_ItemTable.Clear();
    for (int32_t i = 0; i < m_aBigFiles.GetCount(); ++i)
    {
        m_aBigFiles[i]->Close();
        delete m_aBigFiles[i];
    }
    m_aBigFiles.SetCount(0);
}

void CTaVoidResourceManager::RegisterItem(ItemInfo* item)
{
    // A key already present stays with its first item: the new item is listed
    // (it counts and is released) but not found by identifier.
    m_ItemTable.Insert(item);
    // ScanDirectory enlarges the array beforehand and its items fill existing slots; the other
    // registrations pass the current count as index and are appended.
    if (item->registrationIndex < m_aItems.GetCount())
        m_aItems[item->registrationIndex] = item;
    else
        m_aItems.Add(item);
}

void CTaVoidResourceManager::ScanForFileType(const TTaString<char>& folder, const TTaString<char>& extension)
{
    ScanDirectory(folder, extension);
}

void CTaVoidResourceManager::ScanDirectory(const TTaString<char>& folder, const TTaString<char>& extension)
{
    CTaArray<TTaString<char>> filter;
    if (!extension.IsEmpty())
        filter.Add(extension);
    CTaArray<TTaString<char>> files;
    TaRetrieveFilesFromDirectoryRecursive(folder, files, filter);
    if (files.GetCount() == 0)
        return;

    // The slots are made up front in one step. With 3 items listed and 2 files found, first is 3,
    // the count becomes 5 and the new items take indices 3 and 4.
    const int32_t first = m_aItems.GetCount();
    if (!m_aItems.SetCount(first + files.GetCount()))
        TaFatalOutOfMemory(static_cast<int64_t>(first + files.GetCount()) * static_cast<int64_t>(sizeof(ItemInfo*)));
    for (int32_t i = 0; i < files.GetCount(); ++i)
    {
        ItemInfo* item = new ItemInfo;
        item->resource = CreateEmptyVoidObject(files[i]);
        // The key comes from the identifier the kind gave the resource, which need not be the file
        // path. If the kind creates nothing, the item is still listed, under the null key.
        item->key = item->resource ? item->resource->GetIdentifier().GetCrc64() : CTaIdentifier::NULL_VALUE;
        item->source = SOURCE_LOOSE_FILE;
        item->entryIndex = -1;
        item->registrationIndex = first + i;
        item->filePath = files[i];
        RegisterItem(item);
    }
}

bool CTaVoidResourceManager::ScanBigFile(const TTaString<char>& path)
{
    CTaBigFile* bigFile = new CTaBigFile;
    if (bigFile->Open(path, e_file_system_open_mode_read_binary) != e_file_system_error_none)
    {
        // Shown with '/', as the user finds the file.
        const std::string shown = TaOsToSystemPath(path.GetText());
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 1, "Unable to open bigfile : %s", shown.c_str());
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 1, "Unable to initialize %s manager from bigfile : \"%s\"",
              GetManagedTypeName(), shown.c_str());
        delete bigFile;
        return false;
    }
    // The position in m_aBigFiles becomes the source of this archive's items, so big files must
    // keep their places while items refer to them. The archive stays open because its entries are
    // read later, on lookup.
    const int32_t source = m_aBigFiles.GetCount();
    m_aBigFiles.Add(bigFile);

    CTaIdentifierManager* names = CTaIdentifierManager::GetInstance();
    const int32_t entryCount = bigFile->GetNumFiles();
    for (int32_t i = 0; i < entryCount; ++i)
    {
        // The checksum stored for the entry is the lookup key, whatever identifier the created
        // resource carries.
        const uint64_t key = bigFile->GetFileNameCrcByIndex(i);
        const char* name = names->FindNameForCrc64(key);
        ItemInfo* item = new ItemInfo;
        item->resource = CreateEmptyVoidObject(TTaString<char>(name));
        item->key = key;
        item->source = source;
        item->entryIndex = i;
        item->registrationIndex = m_aItems.GetCount();
        item->filePath = bigFile->GetFileNameByIndex(i);
        item->containerPath = path;
        RegisterItem(item);
    }
    return true;
}

// Registers a resource made elsewhere; from then on Release hands it to ReleaseManagedVoidObject
// like the others. The key is read once here, so a later SetIdentifier does not move the item in
// the table. The result is true even when the key was already taken and the resource cannot be
// found by identifier.
bool CTaVoidResourceManager::AddVoidObject(CTaResource* resource, const TTaString<char>& path)
{
    if (!resource)
        return false;
    ItemInfo* item = new ItemInfo;
    item->resource = resource;
    item->key = resource->GetIdentifier().GetCrc64();
    item->source = SOURCE_LOOSE_FILE;
    item->entryIndex = -1;
    item->registrationIndex = m_aItems.GetCount();
    item->filePath = path;
    item->containerPath = path;
    RegisterItem(item);
    return true;
}

void CTaVoidResourceManager::AddEmptyObjectByName(const TTaString<char>& name)
{
    ItemInfo* item = new ItemInfo;
    // Computed from the name itself, so a lookup by that name works even if the kind gives the
    // resource another identifier.
    item->key = CTaIdentifier(name).GetCrc64();
    item->resource = CreateEmptyVoidObject(name);
    item->source = SOURCE_LOOSE_FILE;
    item->entryIndex = -1;
    item->registrationIndex = m_aItems.GetCount();
    RegisterItem(item);
}

// Deletes the record but not the resource, which passes to the caller with its load status and
// pool link unchanged. Null means an index out of range or an item that held no resource.
CTaResource* CTaVoidResourceManager::DetachItem(int32_t index)
{
    if (index < 0 || index >= m_aItems.GetCount())
        return nullptr;
    ItemInfo* item = m_aItems[index];
    // An item whose key was already taken was never indexed, and the table then holds another item
    // under that key, which must stay.
    const bool indexed = m_ItemTable.Find(item->key) == item;
    if (indexed)
        m_ItemTable.Remove(item);
    m_aItems.RemoveAt(index);
    // GetVoidObjectIndex returns registrationIndex directly, so it must match the array position
    // again. With keys 7, 9, 7, detaching index 0 renumbers the others to 0 and 1, and the
    // remaining 7, now at 1, enters the table below.
    for (int32_t i = index; i < m_aItems.GetCount(); ++i)
        m_aItems[i]->registrationIndex = i;
    if (indexed)
    {
        // A later item of the same key was listed but not indexed: it is now
        // the first of its key.
        for (int32_t i = index; i < m_aItems.GetCount(); ++i)
        {
            if (m_aItems[i]->key == item->key)
            {
                m_ItemTable.Insert(m_aItems[i]);
                break;
            }
        }
    }
    CTaResource* resource = item->resource;
    delete item;
    return resource;
}

int32_t CTaVoidResourceManager::GetVoidObjectIndex(const CTaResource* resource) const
{
    if (!resource)
        return -1;
    const ItemInfo* item = m_ItemTable.Find(resource->GetIdentifier().GetCrc64());
    if (item && item->resource == resource)
        return item->registrationIndex;
    // A big-file item is keyed by its entry name, which need not be the
    // resource's name, and a resource whose key was registered twice is not
    // in the table: look for the pointer itself.
    for (int32_t i = 0; i < m_aItems.GetCount(); ++i)
    {
        if (m_aItems[i]->resource == resource)
            return i;
    }
    return -1;
}

// Never loads, so the resource returned may be unloaded or failed.
CTaResource* CTaVoidResourceManager::FindExistVoidObject(const CTaIdentifier& identifier) const
{
    const ItemInfo* item = m_ItemTable.Find(identifier.GetCrc64());
    return item ? item->resource : nullptr;
}

CTaResource* CTaVoidResourceManager::FindVoidObject(const CTaIdentifier& identifier)
{
    ItemInfo* item = m_ItemTable.Find(identifier.GetCrc64());
    if (!item || !item->resource)
        return nullptr;
    // Only the unloaded status starts a load. A failed resource is not tried again until its
    // Release sets it back to unloaded, so a bad file is not reopened on each lookup.
    if (item->resource->GetStatus() == CTaResource::e_status_unloaded && !LoadResource(item))
        return nullptr;
    return item->resource;
}

void CTaVoidResourceManager::GetIdentifierArray(CTaArray<CTaIdentifier>& out) const
{
    out.SetCount(0);
    for (int32_t i = 0; i < m_aItems.GetCount(); ++i)
    {
        // Items without a resource are left out, so a position in out is not necessarily an item
        // index.
        if (m_aItems[i]->resource)
            out.Add(m_aItems[i]->resource->GetIdentifier());
    }
}

CTaFileHandle* CTaVoidResourceManager::OpenResourceFile(const ItemInfo* item)
{
    CTaFileHandle* handle = nullptr;
    if (item->source == SOURCE_LOOSE_FILE)
    {
        // The path is stored as registered and translated at each open.
        CTaFileSystemUnCached::Open(handle, TranslateFilename(item->filePath), e_file_system_open_mode_read_binary,
                                    false);
    }
    else if (item->source >= 0 && item->source < m_aBigFiles.GetCount())
    {
        handle = m_aBigFiles[item->source]->FileOpenByIndex(item->entryIndex);
    }
    // Downloads (source -2) are not supported: no registration makes such an
    // item, and it fails to open like a missing file.
    return handle;
}

void CTaVoidResourceManager::CloseResourceFile(const ItemInfo* item, CTaFileHandle*& handle)
{
    if (!handle)
        return;
    // A handle must go back to the file system that opened it, so this test has to match the
    // choice made in OpenResourceFile.
    if (item->source >= 0 && item->source < m_aBigFiles.GetCount())
        m_aBigFiles[item->source]->FileClose(handle);
    else
        CTaFileSystemUnCached::Close(handle);
    handle = nullptr;
}

bool CTaVoidResourceManager::LoadResource(ItemInfo* item)
{
    CTaResource* resource = item->resource;
    if (!resource)
        return false;
    CTaFileHandle* handle = OpenResourceFile(item);
    if (!handle)
    {
        resource->SetStatus(CTaResource::e_status_failed);
        return false;
    }
    // The outcome of the kind's load is not examined here: true from this method means that the
    // source could be opened, and the resource is chained in the pool either way.
    LoadVoidObject(resource, handle);
    CloseResourceFile(item, handle);
    CTaResourceManagerManager::GetInstance()->AddLoadedResourceToCurrentStack(resource);
    return true;
}

bool CTaVoidResourceManager::ForceLoadAllResources()
{
    for (int32_t i = 0; i < m_aItems.GetCount(); ++i)
    {
        ItemInfo* item = m_aItems[i];
        // Stops at the first source that cannot be opened, keeping what was loaded before it.
        // LoadResource has marked that resource failed, so another call skips it and goes on with
        // the rest.
        if (item->resource && item->resource->GetStatus() == CTaResource::e_status_unloaded && !LoadResource(item))
            return false;
    }
    return true;
}
