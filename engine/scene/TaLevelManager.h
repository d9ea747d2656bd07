// CTaLevelManager: the levels of the project. Initialize lists the folders
// below the generic folder's "Levels" and makes one level, not loaded, per
// folder that holds its level file; FindLevelByName loads a level by name;
// Release unloads the loaded levels at shut-down. It also remembers the level
// open in the editor and holds the objects that wait, during a level load,
// to be attached to their parents (CreateTempObjectPrefabResource).
//
// The manager makes the levels of its folder scan and never deletes a level
// (a rescan drops the former ones from the list only). Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"

class CTaLevel;
class CTaMovable;

// What the level road asks of prefab instances, a kind built above the
// scene model: the prefab manager installs it when it starts and removes it
// when it goes (CTaLevelManager::SetPrefabLinks). Without it, levels load
// without the prefab steps.
class CTaPrefabLinks
{
public:
    virtual ~CTaPrefabLinks() = default;
    // A pending object that has joined its parent: registered in, renamed
    // for and put into the engine by the first prefab instance among its
    // ancestors (nothing when there is none).
    virtual void AdoptPendingObject(CTaMovable* object) = 0;
    // The object references of every instance's data sets bound again.
    virtual void ReloadAllPrefabDataSet() = 0;
    // The instance of that name in the pool rebinds its data-set values to
    // its children.
    virtual void RenamePrefabDataSetValueFromResource(const CTaIdentifier& pool, const CTaIdentifier& name) = 0;
};

class CTaLevelManager : public CTaSingleton<CTaLevelManager>
{
    friend class CTaSingleton<CTaLevelManager>;

public:
    CTaLevelManager(const CTaLevelManager& other) = default;
    CTaLevelManager& operator=(const CTaLevelManager& other) = default;
    // Frees the two lists; the levels are not deleted.
    virtual ~CTaLevelManager() = default;

    // Lists the level folders (see TaLevelManager.cpp); false, the list
    // unchanged, when "Levels" cannot be listed. The texts are not used.
    bool Initialize(const TTaString<char>& first, const TTaString<char>& second);
    // Unloads every loaded level; the levels stay in the list.
    virtual void Release();

    int GetLevelCount() const { return m_aLevels.GetCount(); }
    // No bound check.
    CTaLevel* GetLevel(int index) const { return m_aLevels[index]; }
    // The list itself, for a host that appends the levels it creates.
    CTaArray<CTaLevel*>& GetLevelArray() { return m_aLevels; }
    // True when a level's name text is exactly name.
    bool IsLevelExists(const TTaString<char>& name) const;
    // Inserted before the first level whose name sorts after its own, else
    // appended.
    void AddLevel(CTaLevel* level);
    // The level of that exact name, loaded (again) from its file; null when
    // none is listed, its file does not open or the load fails.
    CTaLevel* FindLevelByName(const TTaString<char>& name);
    // True when an object of that name exists in the first pool of the
    // object kinds a designer names (see TaLevelManager.cpp).
    bool ObjectAlReadyExists(const TTaString<char>& name) const;

    void SetEditorLevel(CTaLevel* level) { m_pEditorLevel = level; }
    CTaLevel* GetEditorLevel() const { return m_pEditorLevel; }

    // The objects waiting to join their parents during a level load.
    void AddPendingObject(CTaMovable* object) { m_aPendingObjects.Add(object); }
    int GetPendingObjectCount() const { return m_aPendingObjects.GetCount(); }
    void ClearPendingObjects() { m_aPendingObjects.SetCount(0); }
    // Each pending object joins its parent (AddChild); the prefab instance
    // among its ancestors registers and renames it (CTaPrefabLinks).
    void CreateTempObjectPrefabResource();

    // The prefab steps of the level road (not owned; null: none).
    static void SetPrefabLinks(CTaPrefabLinks* links) { PrefabLinksSlot() = links; }
    static CTaPrefabLinks* GetPrefabLinks() { return PrefabLinksSlot(); }

private:
    CTaLevelManager() = default;
    static CTaPrefabLinks*& PrefabLinksSlot()
    {
        static CTaPrefabLinks* s_pLinks = nullptr;
        return s_pLinks;
    }

    CTaArray<CTaLevel*> m_aLevels;
    CTaLevel* m_pEditorLevel = nullptr;
    CTaArray<CTaMovable*> m_aPendingObjects;
};
