/*
 * Drives the load and unload cycle shared by file-backed assets, while the derived kinds do the
 * reading, freeing and memory reporting through virtual calls. LoadFromFileHandle moves the status
 * to loading and then to loaded or failed, and Release brings it back to unloaded, which lets a
 * manager load the same object again. LoadFromFile runs the same kind-specific read but leaves
 * that state alone. The static helpers turn type values and identifiers into text.
 */
#include "files/TaResource.h"

#include "core/TaLog.h"
#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaResourceManager.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourcePreloadManager.h"
#include "platform/os/TaOsFile.h"

namespace
{

// Type names by EResourceType value; values without a name give "".
const char* const kTaResourceTypeNames[] = {
    "",                           // 0
    "billboard",                  // 1
    "dialog",                     // 2
    "ragdollsettings",            // 3
    "skeletonanimation",          // 4
    "materiallibrary",            // 5
    "mesh",                       // 6
    "mesh_dynamic",               // 7
    "submesh",                    // 8
    "metaanimation",              // 9
    "animation",                  // 10
    "animation_layout",           // 11
    "particlesystem",             // 12
    "particlesystembucketpreset", // 13
    "shape",                      // 14
    "sound",                      // 15
    "",                           // 16
    "animatedtexture",            // 17
    "shader",                     // 18
    "texture",                    // 19
    "videotexture",               // 20
    "gui",                        // 21
    "font",                       // 22
    "level",                      // 23
    "gamerules",                  // 24
    "subtitles",                  // 25
    "spritelibrary",              // 26
    "navmeshfile",                // 27
    "dataset",                    // 28
    "",                           // 29: prefab resources
    "stringtable_entry",          // 30
    "",                           // 31
    "",                           // 32
    "",                           // 33
    "submesh2",                   // 34
};

const char* const kTaDynamicResourceTypeNames[] = {"entity", "ps instance", "render target"};

} // namespace

CTaResource::CTaResource(const CTaIdentifier& name, const CTaIdentifier& typeIdentifier, EStatus status)
    : m_name(name), m_typeIdentifier(typeIdentifier), m_eStatus(status)
{
}

CTaResource::~CTaResource()
{
    // The chain is made of raw pointers, so the resource has to leave it before its memory goes.
    // The derived part is already destroyed at this point and ReleaseResource can no longer be
    // reached, which is why kinds free their data in their own destructors.
    if (m_pPool)
        CTaResourceManagerManager::UnchainResource(this);
    if (m_bPreloadRecorded)
    {
        if (CTaResourcePreloadManager* preload = CTaResourcePreloadManager::GetProcessInstance())
            preload->ForgetResource(this);
    }
}

bool CTaResource::LoadFromMemory(const char* data, unsigned int size)
{
    (void)data;
    (void)size;
    return false;
}

TTaString<char> CTaResource::GetNameText(const CTaIdentifier& identifier)
{
    if (const char* name = identifier.GetName())
        return TTaString<char>(name);
    return identifier.DebugString();
}

bool CTaResource::LoadFromFileHandle(CTaFileHandle* handle)
{
    // Set before the kind's load because FindVoidObject starts a load only for an unloaded
    // resource: a lookup of this resource from inside its own load returns it instead of
    // recursing.
    m_eStatus = e_status_loading;
    if (CTaResourcePreloadManager* preload = CTaResourcePreloadManager::GetProcessInstance())
        preload->AddResource(this);

    const bool loaded = LoadResourceFromFileHandle(handle);

    const TTaString<char> name = GetNameText(m_name);
    // CTaVoidResourceManager::LoadResource chains a resource only after its load has returned, so
    // the pool is taken from the top of the stack; m_pPool may still be null or point to an
    // earlier pool.
    const TTaString<char> pool = GetNameText(CTaResourceManagerManager::GetInstance()->GetTopResourcePoolId());
    if (loaded)
    {
        int ram = 0;
        int vram = 0;
        GetResourceMemoryUsage(ram, vram);
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_RESOURCE, 1, "[+] %s '%s' (pool: %s) (RAM: %d VRAM %d)", ResourceDescription(),
              name.GetText(), pool.GetText(), ram, vram);
        m_eStatus = e_status_loaded;
        return true;
    }
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_RESOURCE, 1, "[+] %s '%s' (pool: %s)", ResourceDescription(), name.GetText(),
          pool.GetText());
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_RESOURCE, 1, "FAILED to load %s resource : \"%s\"", ResourceDescription(),
          handle ? handle->GetName().GetText() : "");
    m_eStatus = e_status_failed;
    return false;
}

bool CTaResource::LoadFromFile(const TTaString<char>& path)
{
    CTaFileHandle* handle = nullptr;
    // A handle that is still null afterwards is the sign of failure, so it has to start as null.
    CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, false);
    if (!handle)
    {
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_RESOURCE, 0, "Can't load %s file '%s'", ResourceDescription(),
              TaOsToSystemPath(path.GetText()).c_str());
        return false;
    }
    const bool loaded = LoadResourceFromFileHandle(handle);
    // Closed whether or not the read succeeded, so a kind must not keep the handle beyond its
    // load.
    CTaFileSystemUnCached::Close(handle);
    return loaded;
}

void CTaResource::Release()
{
    // A failed resource passes this test too, so ReleaseResource has to cope with one that was
    // built only in part or not at all.
    if (m_eStatus == e_status_unloaded)
        return;
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_RESOURCE, 1, "[-] %s '%s'", ResourceDescription(), GetNameText(m_name).GetText());
    ReleaseResource();
    m_eStatus = e_status_unloaded;
}

CTaVoidResourceManager* CTaResource::GetResourceManager() const
{
    return CTaResourceManagerManager::GetInstance()->FindManager(m_typeIdentifier);
}

const char* CTaResource::GetResourceTypeName(EResourceType type)
{
    const int32_t count = static_cast<int32_t>(sizeof(kTaResourceTypeNames) / sizeof(kTaResourceTypeNames[0]));
    // The table has 35 entries: 34 gives "submesh2", while -1 and 35 give the empty text. The
    // position is the type value, so a new name must go in at exactly that index.
    if (type < 0 || type >= count)
        return "";
    return kTaResourceTypeNames[type];
}

const char* CTaResource::GetDynamicResourceTypeName(EDynamicResourceType type)
{
    // The bound is the last enumerator, so a type added after it stays nameless until both this
    // test and the table are extended.
    if (type < 0 || type > e_dynamic_resource_type_render_target)
        return "";
    return kTaDynamicResourceTypeNames[type];
}
