#include "scene/TaLevelManager.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaDirectory.h"
#include "platform/os/TaOsDirectory.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLevel.h"
#include "scene/TaMovable.h"

#include <cstring>
#include <vector>

namespace
{
// The last component of a folder path (either separator).
TTaString<char> LastComponent(const TTaString<char>& path)
{
    int32_t end = path.GetLength();
    while (end > 0 && (path.GetText()[end - 1] == '\\' || path.GetText()[end - 1] == '/'))
        --end;
    int32_t start = end;
    while (start > 0 && path.GetText()[start - 1] != '\\' && path.GetText()[start - 1] != '/')
        --start;
    return path.SubString(start, end - start);
}
} // namespace

bool CTaLevelManager::Initialize(const TTaString<char>&, const TTaString<char>&)
{
    const TTaString<char> root = CTaGlobalSettings::GetInstance()->GetGenericResourcePath() + "Levels";
    // The listing layer reads a folder it cannot open as empty: asked first.
    std::vector<STaOsDirectoryEntry> entries;
    if (!TaOsListDirectory(root.GetText(), entries))
        return false;
    CTaArray<TTaString<char>> folders;
    TaRetrieveDirectoriesFromDirectory(root, folders);
    CTaArray<CTaLevel*> levels;
    for (int32_t i = 0; i < folders.GetCount(); ++i)
    {
        const TTaString<char> name = LastComponent(folders[i]);
        if (!CTaFileSystemUnCached::Exists(folders[i] + "\\" + name + ".level"))
        {
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "Level file not found in directory : %s\n", name.GetText());
            continue;
        }
        levels.Add(new CTaLevel(CTaIdentifier(name)));
    }
    m_aLevels = levels;
    return true;
}

void CTaLevelManager::Release()
{
    for (int32_t i = 0; i < m_aLevels.GetCount(); ++i)
    {
        if (m_aLevels[i]->IsLoaded())
            m_aLevels[i]->Release();
    }
}

bool CTaLevelManager::IsLevelExists(const TTaString<char>& name) const
{
    for (int32_t i = 0; i < m_aLevels.GetCount(); ++i)
    {
        if (m_aLevels[i]->GetIdentifier().DebugString() == name)
            return true;
    }
    return false;
}

void CTaLevelManager::AddLevel(CTaLevel* level)
{
    if (!level)
        return;
    const TTaString<char> name = level->GetIdentifier().DebugString();
    for (int32_t i = 0; i < m_aLevels.GetCount(); ++i)
    {
        if (std::strcmp(m_aLevels[i]->GetIdentifier().DebugString().GetText(), name.GetText()) > 0)
        {
            m_aLevels.InsertAt(level, i);
            return;
        }
    }
    m_aLevels.Add(level);
}

CTaLevel* CTaLevelManager::FindLevelByName(const TTaString<char>& name)
{
    CTaLevel* level = nullptr;
    for (int32_t i = 0; i < m_aLevels.GetCount() && !level; ++i)
    {
        if (m_aLevels[i]->GetIdentifier().DebugString() == name)
            level = m_aLevels[i];
    }
    if (!level)
        return nullptr;
    const TTaString<char> path = CTaGlobalSettings::GetInstance()->GetGenericResourcePath() + "Levels\\" + name +
                                 "\\" + name + ".level";
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, false) != 0 || !handle)
        return nullptr;
    const bool loaded = level->LoadResourceFromFileHandle(handle);
    CTaFileSystemUnCached::Close(handle);
    return loaded ? level : nullptr;
}

bool CTaLevelManager::ObjectAlReadyExists(const TTaString<char>& name) const
{
    // The kinds a designer names, by their managers; a kind whose manager is
    // not registered has no objects. The collision shapes and paths with
    // their points are asked by identifier in "global".
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    const TAID* id = TAID::GetSingleton();
    auto listed = [&](const CTaIdentifier& managerIdentifier) {
        const CTaPooledObjectManager* manager = registry->FindManager(managerIdentifier);
        if (!manager || manager->GetPoolCount() == 0)
            return false;
        const CTaArray<TTaString<char>> names = manager->GetObjectNameArray();
        for (int32_t i = 0; i < names.GetCount(); ++i)
        {
            if (names[i] == name)
                return true;
        }
        return false;
    };
    for (const CTaIdentifier* manager :
         {&id->entity3_manager, &id->entity2_manager, &id->light_manager, &id->particle_system_instance_manager,
          &id->dummy_aabb2_manager, &id->dummy_aabb3_manager, &id->dummy_circle_manager, &id->dummy_sphere_manager,
          &id->billboard_manager, &id->camera_manager, &id->collision_segment_manager})
    {
        if (listed(*manager))
            return true;
    }
    const CTaIdentifier identifier(name);
    for (const CTaIdentifier* manager : {&id->collision_shape_manager, &id->path_manager})
    {
        const CTaPooledObjectManager* owners = registry->FindManager(*manager);
        if (!owners)
            continue;
        const CTaObjectPool* pool = owners->FindPool(id->global);
        if (!pool)
            continue;
        for (int32_t i = 0; i < pool->GetObjects().GetCount(); ++i)
        {
            const CTaMovable* owner = dynamic_cast<const CTaMovable*>(pool->GetObjects()[i]);
            if (!owner)
                continue;
            if (owner->GetIdentifier() == identifier || owner->FindChild(identifier, true))
                return true;
        }
    }
    return listed(id->ruler_manager) || listed(id->text_zone_manager);
}

void CTaLevelManager::CreateTempObjectPrefabResource()
{
    for (int32_t i = 0; i < m_aPendingObjects.GetCount(); ++i)
    {
        CTaMovable* object = m_aPendingObjects[i];
        CTaMovable* parent = object ? object->GetParent() : nullptr;
        if (!parent)
            continue;
        // A pending object names its parent without standing in its list
        // (AddChild would take the pointer for membership and do nothing):
        // it lets the pointer go and joins the list, keeping its placement
        // relative to that parent.
        if (!parent->HasChild(object, false))
        {
            object->SetParent(nullptr, false);
            parent->AddChild(object, false);
        }
        if (CTaPrefabLinks* links = GetPrefabLinks())
            links->AdoptPendingObject(object);
    }
}
