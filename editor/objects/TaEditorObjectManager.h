// CTaEditorObjectManager: the editor's list of editable objects -- one
// pickable handle per engine object the user can pick -- with two look-up
// maps, the registration of engine objects with the explorers and the
// extensions, automatic names, renaming, and the level's unsaved-changes
// flags. A singleton, created on first use and kept for the whole run; GUI
// thread only.
//
// The kind map goes from an engine object's address to its pickable kind; a
// camera has two entries, its own address (camera) and its address plus one
// (its target). The handle map goes from an object's address to its listed
// handle. Ownership: the manager owns neither the engine objects nor the
// handles that have explorer rows (their explorer entry deletes them); the
// handles it makes without rows (segment end points, path tangents) it
// deletes itself as they leave the list.
#pragma once

#include <QString>

#include <map>
#include <set>
#include <vector>

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "objects/TaPickableObject.h"

class CTaEntity3Manager;
class CTaObject;
class CTaPrefabManager;

class CTaEditorObjectManager
{
public:
    static CTaEditorObjectManager* GetInstance();
    virtual ~CTaEditorObjectManager();

    // Something in the level changed since it was last saved. Setting the
    // flag also titles the main window (when there is one) with the edited
    // file's name, followed by " *" while there are unsaved changes.
    bool IsNeedToSave() const { return m_bNeedToSave; }
    void SetNeedToSave(bool need);
    // The level has a file of its own (it was saved or loaded once).
    bool IsAlreadySave() const { return m_bAlreadySave; }
    void SetAlreadySave(bool saved) { m_bAlreadySave = saved; }
    void LevelReset() {}

    // --- the list -------------------------------------------------------------------
    // Appends the handle (nothing for null) and enters it in the handle map.
    void AddObjectInList(CTaPickableObject* handle);
    // Null when index is not below the count.
    CTaPickableObject* GetObjectInList(int index) const;
    // The first handle of that name (byte comparison); null when none.
    CTaPickableObject* GetObjectInList(const TTaString<char>& name) const;
    // The listed handle equal (type and object) to the given one; null when none.
    CTaPickableObject* FindObjectInList(const CTaPickableObject& handle) const;
    bool ObjectExistInList(const TTaString<char>& name) const { return GetObjectInList(name) != nullptr; }
    int GetCountObjectInList() const { return int(m_objects.size()); }
    const std::vector<CTaPickableObject*>& GetObjectList() const { return m_objects; }
    CTaArray<TTaString<char>> GetAllObjectName() const;
    // The handle of an engine object, from the handle map; null when none.
    CTaPickableObject* GetPickableFromObject(CTaObject* object) const;
    CTaPickableObject* GetPickableFromPointer(void* pointer) const;
    void RemoveObjectInList(int index);
    // Every handle of that name leaves.
    void RemoveObjectInList(const TTaString<char>& name);
    // The first occurrence leaves the list; the object's handle-map entry goes.
    void RemoveFirstObjectInList(CTaPickableObject* handle);
    // Empties the list and the handle map (frees only the row-less handles).
    void RemoveAllObjectInList();
    // The explorers know the name and either a listed object bears it or its
    // entry holds a row.
    bool ObjectAlreadyExits(const TTaString<char>& name) const;
    // An object of the camera manager's pool "global" is an editor camera.
    bool CameraEditorExist() const;
    // Every listed object but collision shapes becomes the selection (their
    // selected marks untouched), shown in the explorers and the base sheet.
    void SelectAllObjects();

    // --- the kind map ---------------------------------------------------------------
    // The kind of an object-manager key; false when the map does not hold it.
    bool FindKind(void* key, CTaPickableObject::EType& type) const;
    void SetKind(void* key, CTaPickableObject::EType type) { m_kinds[key] = type; }
    void RemoveKind(void* key) { m_kinds.erase(key); }
    void ClearKindMap() { m_kinds.clear(); }
    int GetKindCount() const { return int(m_kinds.size()); }

    // --- registration -----------------------------------------------------------------
    // Enters the object (and, first, an unknown owner of a point) in the kind
    // map, the list and the explorers under the rows its type chooses, then
    // its children; announces it to the extensions unless a level is loading.
    void AddObjectInEditor(CTaObject* object);
    // AddObjectInEditor for each child of a movable object, in child order.
    void AddChildInEditor(CTaObject* object);
    // Announces the removal, then removes the children, the points of a path
    // or a collision shape, the handle, the rows and the kind-map entry.
    void RemoveObjectFromEditor(CTaObject* object);
    void RemoveChildFromEditor(CTaObject* object);
    // Empties the kind map; in the level view, registers every object of the
    // pool "global" of every engine manager but "@" names, empty identifiers
    // and movables with a parent.
    void UpdateObjectsInEditor();

    // --- names ------------------------------------------------------------------------
    // text + "_" + the lowest free number (at least three digits).
    CTaIdentifier GenerateAutoNameIdentifier(const TTaString<char>& text) const;
    // prefix + lower-cased name + "_" + the lowest number that no object of
    // the pool "global" bears.
    CTaIdentifier GenerateAutoNameIdentifierMesh(CTaEntity3Manager* manager, const TTaString<char>& name) const;
    CTaIdentifier GenerateAutoNameIdentifierPrefab(CTaPrefabManager* manager, const TTaString<char>& name) const;
    // Renames the listed object of the old name, its rows (and those of the
    // points of a shape, path or prefab) and its explorer entry; nothing when
    // no listed object bears the old name.
    void ChangeObjectName(const TTaString<char>& oldName, const TTaString<char>& newName);

private:
    CTaEditorObjectManager() = default;
    CTaEditorObjectManager(const CTaEditorObjectManager&) = delete;
    CTaEditorObjectManager& operator=(const CTaEditorObjectManager&) = delete;

    // Kind-map entry, handle, list, rows under the branch and folder rows.
    CTaPickableObject* Register(CTaObject* object, CTaPickableObject::EType type, const TTaString<char>& branch,
                                const TTaString<char>& folder);
    // A handle without rows, listed and owned by the manager.
    void AddRowlessHandle(CTaPickableObject::EType type, CTaObject* object);
    // Erases the handle-map entry and, for a row-less handle, deletes it.
    void Forget(CTaPickableObject* handle);

    std::map<void*, CTaPickableObject::EType> m_kinds;
    std::vector<CTaPickableObject*> m_objects;
    bool m_bAlreadySave = false;
    bool m_bNeedToSave = false;
    std::map<void*, CTaPickableObject*> m_handles;
    std::set<CTaPickableObject*> m_rowless;
};
