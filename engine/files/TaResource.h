// CTaResource: the base of every file-backed asset (textures, meshes, sounds,
// data-set definitions, string-table entries...). A resource is created
// unloaded by the manager of its kind when the kind registers its files, is
// loaded on its first lookup (CTaVoidResourceManager::FindVoidObject) from a
// loose file or a big-file entry, and is unloaded when the resource pool that
// was on top of the pool stack when it loaded is released
// (CTaResourceManagerManager). Unloading keeps the object: it reloads on its
// next lookup.
//
// The base holds the resource's name (the key its manager finds it by), the
// identifier of its kind's manager, the load status and its link in a pool's
// chain. Kinds implement the loading, the freeing and the memory report.
// Loading and releasing is logged at info level in the resource category.
//
// A resource is owned by its manager (or by whoever created it, until it is
// registered). Deleting a resource that is still chained in a pool takes it
// out of the chain first, so pools never hold dangling links. Main thread only.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaString.h"

#include <cstdint>

class CTaFileHandle;
class CTaVoidResourceManager;
struct STaResourcePool;

class CTaResource
{
public:
    enum EStatus : int32_t
    {
        e_status_failed = 0,
        e_status_unloaded = 1,
        e_status_loading = 2,
        e_status_loaded = 3
    };

    // The kinds of resources; GetResourceTypeName gives their type names.
    enum EResourceType : int32_t
    {
        e_resource_type_none = 0,
        e_resource_type_billboard = 1,
        e_resource_type_dialog = 2,
        e_resource_type_ragdoll_settings = 3,
        e_resource_type_skeleton_animation = 4,
        e_resource_type_material_library = 5,
        e_resource_type_mesh = 6,
        e_resource_type_mesh_dynamic = 7,
        e_resource_type_submesh = 8,
        e_resource_type_meta_animation = 9,
        e_resource_type_animation = 10,
        e_resource_type_animation_layout = 11,
        e_resource_type_particle_system = 12,
        e_resource_type_particle_system_bucket_preset = 13,
        e_resource_type_shape = 14,
        e_resource_type_sound = 15,
        e_resource_type_unnamed_16 = 16,
        e_resource_type_animated_texture = 17,
        e_resource_type_shader = 18,
        e_resource_type_texture = 19,
        e_resource_type_video_texture = 20,
        e_resource_type_gui = 21,
        e_resource_type_font = 22,
        e_resource_type_level = 23,
        e_resource_type_game_rules = 24,
        e_resource_type_subtitles = 25,
        e_resource_type_sprite_library = 26,
        e_resource_type_nav_mesh_file = 27,
        e_resource_type_data_set = 28,
        e_resource_type_prefab = 29,
        e_resource_type_string_table_entry = 30,
        e_resource_type_unnamed_31 = 31,
        e_resource_type_unnamed_32 = 32,
        e_resource_type_unnamed_33 = 33,
        e_resource_type_submesh2 = 34
    };

    // Objects created at run time rather than loaded (named for statistics only).
    enum EDynamicResourceType : int32_t
    {
        e_dynamic_resource_type_entity = 0,
        e_dynamic_resource_type_ps_instance = 1,
        e_dynamic_resource_type_render_target = 2
    };

    // No pool link. Kinds pass status 1 (unloaded).
    CTaResource(const CTaIdentifier& name, const CTaIdentifier& typeIdentifier, EStatus status);
    CTaResource(const CTaResource&) = delete;
    CTaResource& operator=(const CTaResource&) = delete;
    // Takes the resource out of its pool chain (and out of the preload record)
    // when it is still there. Kinds unload themselves in their destructors.
    virtual ~CTaResource();

    // --- what each kind implements (in this order) ------------------------------

    // Builds the resource from bytes in memory. The base cannot: false.
    virtual bool LoadFromMemory(const char* data, unsigned int size);
    // Frees what the load built.
    virtual void ReleaseResource() = 0;
    // Reads the resource from an open handle; true on success.
    virtual bool LoadResourceFromFileHandle(CTaFileHandle* handle) = 0;
    virtual EResourceType ResourceType() const = 0;
    // The kind's type name (GetResourceTypeName of its type).
    virtual const char* ResourceDescription() const = 0;
    // Bytes held in main and video memory.
    virtual void GetResourceMemoryUsage(int& ram, int& vram) const = 0;

    // --- identity and status ---------------------------------------------------

    const CTaIdentifier& GetIdentifier() const { return m_name; }
    void SetIdentifier(const CTaIdentifier& name) { m_name = name; }
    // The identifier of the manager of the resource's kind.
    const CTaIdentifier& GetTypeIdentifier() const { return m_typeIdentifier; }
    EStatus GetStatus() const { return m_eStatus; }
    void SetStatus(EStatus status) { m_eStatus = status; }

    // --- loading -----------------------------------------------------------------

    // Status 2, recorded with the preload manager, then the kind's load: on
    // success status 3 and the line "[+] <type> '<name>' (pool: <pool>) (RAM: n
    // VRAM n)"; on failure the same line without the memory figures, then
    // "FAILED to load <type> resource : "<handle name>"", and status 0.
    bool LoadFromFileHandle(CTaFileHandle* handle);
    // Reads the resource from a loose file without touching the status, the
    // pools or the preload record. A file that cannot be opened is logged
    // ("Can't load <type> file '<path>'") and gives false.
    bool LoadFromFile(const TTaString<char>& path);
    // Unloads a resource that is not unloaded (a failed one included): logs
    // "[-] <type> '<name>'", frees what the load built, status 1. Nothing for
    // an unloaded resource. The resource stays in its pool chain; a later load
    // moves it to the pool then on top.
    void Release();

    // The registered manager of the resource's kind, or null.
    CTaVoidResourceManager* GetResourceManager() const;

    // The pool chain: the next (earlier loaded) resource of the same pool.
    CTaResource* GetNextInPool() const { return m_pNext; }
    // True while the resource is chained in a pool.
    bool IsInPool() const { return m_pPool != nullptr; }

    // Type names; the empty text for values without one.
    static const char* GetResourceTypeName(EResourceType type);
    static const char* GetDynamicResourceTypeName(EDynamicResourceType type);

    // The text of an identifier for log lines: its registered name, or the
    // identifier's debug text when it has none.
    static TTaString<char> GetNameText(const CTaIdentifier& identifier);

private:
    friend class CTaResourceManagerManager;
    friend class CTaResourcePreloadManager;

    CTaIdentifier m_name;
    CTaIdentifier m_typeIdentifier;
    EStatus m_eStatus;
    // Chain link; meaningful only while m_pPool is set.
    CTaResource* m_pNext = nullptr;
    // The pool whose chain holds the resource, or null.
    STaResourcePool* m_pPool = nullptr;
    // Set once the preload manager has recorded the resource, so that its
    // destructor knows to remove the pointers it left there.
    bool m_bPreloadRecorded = false;
};
