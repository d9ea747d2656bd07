/*
 * Keeps the editor's flat list of pickable handles and shows the unsaved state in the main
 * window's title. The list holds bare pointers in the order they were added, without nulls or
 * duplicates, and both the name lookup and select-all walk it from the front. A handle has to
 * leave the list before it is destroyed, because the lookup dereferences what it finds.
 */
#include "viewport/TaEditorObjectManager.h"

#include <algorithm>

#include "projectwindows/TaEditorFileManager.h"
#include "scene/TaObject.h"
#include "shell/QTaMainWindow.h"
#include "viewport/TaPickableContainer.h"
#include "viewport/TaPickableObject.h"

CTaEditorObjectManager* CTaEditorObjectManager::GetInstance()
{
    static CTaEditorObjectManager manager;
    return &manager;
}

void CTaEditorObjectManager::SetNeedToSave(bool need)
{
    // Stored before the window is looked up, so the flag holds even when there is no main window
    // to title.
    m_bNeedToSave = need;
    QTaMainWindow* window = QTaMainWindow::GetExistingInstance();
    if (!window)
        return;
    const char* file = CTaEditorFileManager::GetCurrentFileLoadedIdentifier().GetName();
    QString name = QString::fromUtf8(file ? file : "");
    if (need)
        name += " *";
    window->ChangeWindowTitle(name);
}

void CTaEditorObjectManager::AddObjectInList(CTaPickableObject* handle)
{
    if (handle && std::find(m_objects.begin(), m_objects.end(), handle) == m_objects.end())
        m_objects.push_back(handle);
}

void CTaEditorObjectManager::RemoveObjectInList(CTaPickableObject* handle)
{
    // A handle that is not listed leaves the list unchanged.
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), handle), m_objects.end());
}

CTaPickableObject* CTaEditorObjectManager::GetObjectInList(const QString& name) const
{
    for (CTaPickableObject* handle : m_objects)
    {
        const CTaObject* object = handle->GetObject();
        if (object && object->GetIdentifier().GetName() && QString::fromUtf8(object->GetIdentifier().GetName()) == name)
            return handle;
    }
    return nullptr;
}

void CTaEditorObjectManager::SelectAllObjects()
{
    for (CTaPickableObject* handle : m_objects)
        g_Selection.AddObject(handle, true);
}
