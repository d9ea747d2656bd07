// CTaResourcePreloadManager: the record, per kind, of every resource loaded
// through CTaResource::LoadFromFileHandle, so that the set of resources a
// level or a game phase needed can be listed as preload code (one line per
// resource that finds it through its kind manager, in name order) and the
// record started afresh.
//
// Ten lists of resource pointers (not owned), filled by type: textures,
// sub-meshes, second sub-meshes, meshes, skeleton animations, particle
// systems, bucket presets, sounds, meta animations and fonts. Other kinds are
// not recorded. A resource is appended each time it loads. The engine's
// listing goes to a debug print that writes nothing; callers that want the
// text ask DumpPreloadCode for it. A resource that is deleted takes its
// pointers out of the record.
//
// The process has one record (GetProcessInstance), built on first use and
// destroyed at exit. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

class CTaResource;

// The order of the preload listing, as a TaSortPointerArray callback: the two
// arguments are the addresses of two slots holding CTaResource pointers; -1
// when the first resource's name text sorts before the second's (signed byte
// order, a proper prefix first), else 0. Sorting with it gives ascending
// names.
int cmpResourceNameAsc(const void* firstSlot, const void* secondSlot);

class CTaResourcePreloadManager
{
public:
    // The lists, in the order of the listing (second sub-meshes are kept but
    // never listed).
    enum EList : int32_t
    {
        e_list_textures = 0,
        e_list_submeshes,
        e_list_submeshes2,
        e_list_meshes,
        e_list_skeleton_animations,
        e_list_particle_systems,
        e_list_bucket_presets,
        e_list_sounds,
        e_list_meta_animations,
        e_list_fonts,
        e_list_count
    };

    CTaResourcePreloadManager() = default;
    CTaResourcePreloadManager(const CTaResourcePreloadManager& other) = default;
    CTaResourcePreloadManager& operator=(const CTaResourcePreloadManager& other) = default;
    // Counts 0 and storage released.
    virtual ~CTaResourcePreloadManager();

    // The process-wide record; null once it has been destroyed at exit.
    static CTaResourcePreloadManager* GetProcessInstance();

    // Appends the resource to the list of its type; other types are ignored.
    void AddResource(CTaResource* resource);

    // Sorts the recorded lists by name text, composes the preload listing
    // ("[PRELOAD] <name>", one line per resource, "[/PRELOAD]") and empties
    // the lists (second sub-meshes excepted). The listing goes to the engine's
    // debug print, which writes nothing; it is also stored in *listing when
    // one is given.
    void DumpPreloadCode(const char* name, TTaString<char>* listing = nullptr);

    // Counts of every list but the second sub-meshes to 0; storage kept.
    void Release();
    void ClearPreloadCode() { Release(); }

    const CTaArray<CTaResource*>& GetList(EList list) const { return m_aLists[list]; }

    // Removes every pointer to the resource from the lists (its destructor
    // calls it).
    void ForgetResource(const CTaResource* resource);

    // The list a resource type is recorded in; -1 for types not recorded.
    static int32_t ListForType(int32_t resourceType);

private:
    CTaArray<CTaResource*> m_aLists[e_list_count];
};
