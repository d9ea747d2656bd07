// CTaEditorObjectManager: the editor's list of the pickable objects of the
// edited level or prefab, and the level's unsaved-changes flags. A singleton.
// Narrow for now: the list is filled by whoever creates the handles; the
// manager does not own them.
#pragma once

#include <QString>
#include <vector>

class CTaPickableObject;

class CTaEditorObjectManager
{
public:
    static CTaEditorObjectManager* GetInstance();

    // Something in the level changed since it was last saved. Setting the
    // flag also titles the main window (when there is one) with the edited
    // file's name, followed by " *" while there are unsaved changes.
    bool IsNeedToSave() const { return m_bNeedToSave; }
    void SetNeedToSave(bool need);
    // The level has a file of its own (it was saved or loaded once).
    bool IsAlreadySave() const { return m_bAlreadySave; }
    void SetAlreadySave(bool saved) { m_bAlreadySave = saved; }

    void AddObjectInList(CTaPickableObject* handle);
    void RemoveObjectInList(CTaPickableObject* handle);
    void ClearObjectList() { m_objects.clear(); }
    const std::vector<CTaPickableObject*>& GetObjectList() const { return m_objects; }
    // The handle whose engine object has that identifier text; null when none.
    CTaPickableObject* GetObjectInList(const QString& name) const;
    // Every listed object joins the selection.
    void SelectAllObjects();

private:
    CTaEditorObjectManager() = default;
    std::vector<CTaPickableObject*> m_objects;
    bool m_bNeedToSave = false;
    bool m_bAlreadySave = false;
};
