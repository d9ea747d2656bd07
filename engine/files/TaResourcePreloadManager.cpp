/*
 * Collects pointers to loaded resources in one list per kind and turns them into lines of lookup
 * code on request. Loads append through AddResource, DumpPreloadCode sorts, prints and empties,
 * and ForgetResource drops a resource that is going away. The lists hold bare pointers that the
 * dump dereferences, so a resource must be forgotten before it is deleted. One holder object owns
 * the process-wide record, and a separate flag tells late callers that it is gone.
 */
#include "files/TaResourcePreloadManager.h"

#include "core/TaSort.h"
#include "files/TaResource.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace
{

// The process-wide record and whether it still exists (it is destroyed with
// the other statics at exit; resources deleted after that must not reach it).
bool g_bTaPreloadManagerAlive = false;

struct STaPreloadManagerHolder
{
    // As a member, the record is built before the holder's constructor sets the flag and destroyed
    // after its destructor clears it. The flag is thus true only while the record is whole.
    CTaResourcePreloadManager manager;
    STaPreloadManagerHolder() { g_bTaPreloadManagerAlive = true; }
    ~STaPreloadManagerHolder() { g_bTaPreloadManagerAlive = false; }
};

// The manager and find function each listed kind is found with.
struct STaPreloadListing
{
    CTaResourcePreloadManager::EList list;
    const char* manager;
    const char* find;
};

// One row per listed kind; row order is the order of the output, and the two strings are pasted
// into each line as they stand. A kind without a row is neither sorted, printed nor emptied by
// DumpPreloadCode.
const STaPreloadListing kTaPreloadListings[] = {
    {CTaResourcePreloadManager::e_list_textures, "CTaTextureManager", "FindTexture"},
    {CTaResourcePreloadManager::e_list_submeshes, "CTaSubMeshManager", "FindSubMesh"},
    {CTaResourcePreloadManager::e_list_meshes, "CTaMeshManager", "FindMesh"},
    {CTaResourcePreloadManager::e_list_skeleton_animations, "CTaSkeletonAnimationManager", "FindSkeletonAnimation"},
    {CTaResourcePreloadManager::e_list_particle_systems, "CTaParticleSystemManager", "FindParticleSystem"},
    {CTaResourcePreloadManager::e_list_bucket_presets, "CTaParticleSystemBucketPresetManager",
     "FindParticleSystemBucketPreset"},
    {CTaResourcePreloadManager::e_list_sounds, "CTaSoundManager", "FindSoundResource"},
    {CTaResourcePreloadManager::e_list_meta_animations, "CTaMetaAnimationManager", "FindMetaAnimation"},
    {CTaResourcePreloadManager::e_list_fonts, "CTaFontManager", "FindFont"},
};

// Where the engine's debug print would send the listing: nowhere.
void TaPreloadDebugPrint(const std::string& text)
{
    (void)text;
}

} // namespace

// A result of 0 means "not before", which covers both equal and later names: for "a" and "b" it
// gives -1, for "b" and "a" it gives 0. It can't serve as a test for equality.
int cmpResourceNameAsc(const void* firstSlot, const void* secondSlot)
{
    const CTaResource* first = *static_cast<CTaResource* const*>(firstSlot);
    const CTaResource* second = *static_cast<CTaResource* const*>(secondSlot);
    const TTaString<char> a = CTaResource::GetNameText(first->GetIdentifier());
    const TTaString<char> b = CTaResource::GetNameText(second->GetIdentifier());
    return a < b ? -1 : 0;
}

CTaResourcePreloadManager::~CTaResourcePreloadManager()
{
    for (int32_t i = 0; i < e_list_count; ++i)
        m_aLists[i].Deallocate();
}

CTaResourcePreloadManager* CTaResourcePreloadManager::GetProcessInstance()
{
    // Built on the first call and not built again after its destruction at exit. The flag is a
    // plain bool outside the holder, so it can still be read then, and the answer becomes null.
    static STaPreloadManagerHolder s_holder;
    return g_bTaPreloadManagerAlive ? &s_holder.manager : nullptr;
}

int32_t CTaResourcePreloadManager::ListForType(int32_t resourceType)
{
    switch (resourceType)
    {
    case CTaResource::e_resource_type_texture:
        return e_list_textures;
    case CTaResource::e_resource_type_submesh:
        return e_list_submeshes;
    case CTaResource::e_resource_type_submesh2:
        return e_list_submeshes2;
    case CTaResource::e_resource_type_mesh:
        return e_list_meshes;
    case CTaResource::e_resource_type_skeleton_animation:
        return e_list_skeleton_animations;
    case CTaResource::e_resource_type_particle_system:
        return e_list_particle_systems;
    case CTaResource::e_resource_type_particle_system_bucket_preset:
        return e_list_bucket_presets;
    case CTaResource::e_resource_type_sound:
        return e_list_sounds;
    case CTaResource::e_resource_type_font:
        return e_list_fonts;
    default:
        // Meta animations have a list but no type is recorded into it.
        return -1;
    }
}

void CTaResourcePreloadManager::AddResource(CTaResource* resource)
{
    if (!resource)
        return;
    const int32_t list = ListForType(resource->ResourceType());
    if (list < 0)
        return;
    // There is no check for duplicates: a resource loaded twice is held twice and yields two lines
    // in the listing.
    m_aLists[list].Add(resource);
    // Set only for kinds that have a list. Emptying the lists leaves it set, so it says the
    // resource was recorded at some time, not that it is in a list now.
    resource->m_bPreloadRecorded = true;
}

void CTaResourcePreloadManager::ForgetResource(const CTaResource* resource)
{
    for (int32_t i = 0; i < e_list_count; ++i)
    {
        CTaArray<CTaResource*>& list = m_aLists[i];
        // Compacts in place, with kept as the write position, never ahead of j. Forgetting A in A,
        // B, A, C writes B and C to the first two slots and cuts the count to 2. Every copy goes
        // in one pass and the others keep their order.
        int32_t kept = 0;
        for (int32_t j = 0; j < list.GetCount(); ++j)
        {
            if (list[j] != resource)
                list[kept++] = list[j];
        }
        list.SetCount(kept);
    }
}

void CTaResourcePreloadManager::DumpPreloadCode(const char* name, TTaString<char>* listing)
{
    for (const STaPreloadListing& listed : kTaPreloadListings)
    {
        CTaArray<CTaResource*>& list = m_aLists[listed.list];
        // Sorts the record itself, so the order of loading is lost here. Repeated entries of one
        // resource end up side by side.
        TaSortPointerArray(list.GetData(), static_cast<uint32_t>(list.GetCount()), &cmpResourceNameAsc);
    }

    std::string text = "[PRELOAD] ";
    text += name ? name : "";
    text += "\n";
    for (const STaPreloadListing& listed : kTaPreloadListings)
    {
        const CTaArray<CTaResource*>& list = m_aLists[listed.list];
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            const CTaIdentifier& identifier = list[i]->GetIdentifier();
            const TTaString<char> nameText = CTaResource::GetNameText(identifier);
            char value[24];
            // The text is always 18 characters, "0x" and 16 digits padded with zeros, and fits the
            // 24-byte buffer with its terminator. A value of 0x1f prints as 0x000000000000001f.
            std::snprintf(value, sizeof(value), "0x%016" PRIx64, identifier.GetCrc64());
            // Each line reads like
            // CTaFontManager::GetInstance()->FindFont(CTaIdentifier(0x000000000000001f, "name"));
            // with the name text inserted unescaped.
            text += listed.manager;
            text += "::GetInstance()->";
            text += listed.find;
            text += "(CTaIdentifier(";
            text += value;
            text += ", \"";
            text += nameText.GetText();
            text += "\"));\n";
        }
    }
    text += "[/PRELOAD]\n";
    TaPreloadDebugPrint(text);
    if (listing)
        *listing = text.c_str();

    // Emptied only after the text is complete, since composing it reads the names through these
    // pointers. The next dump then covers only what loads from here on.
    for (const STaPreloadListing& listed : kTaPreloadListings)
        m_aLists[listed.list].SetCount(0);
}

void CTaResourcePreloadManager::Release()
{
    for (int32_t i = 0; i < e_list_count; ++i)
    {
        if (i != e_list_submeshes2)
            m_aLists[i].SetCount(0);
    }
}
