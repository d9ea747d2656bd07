/*
 * Turns folder renames, folder choices and row drags into script-tree nodes and back, and carries
 * a rename into the explorers' item map. The rename and folder-choice actions hand their two names
 * to shared helpers, new name first, in the same order for writing and reading. The drag action
 * builds its own node, with one child for each dragged row.
 */
#include "undo/TaEditorActionSceneExplorer.h"

#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorer.h"
#include "files/TaScriptTreeNode.h"
#include "undo/TaEditorActionChangeObjectName.h"


CTaEditorActionSceneExplorerCreateFolder::CTaEditorActionSceneExplorerCreateFolder(const TTaString<char>& folder,
                                                                                   QTaItemExplorer* parent)
    : m_sFolderName(folder)
{
    // Only the row's text, as UTF-8, is used; the row pointer is not kept, so the action does not
    // depend on the row staying alive.
    if (parent)
        m_sParentName = TTaString<char>(parent->text().toUtf8().constData());
}

void CTaEditorActionSceneExplorerRenameFolder::Do()
{
    CTaEditorAction::Do();
    if (!m_bFirstDo)
        return;
    m_bFirstDo = false;
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    CTaArray<QTaItemExplorer*> rows;
    // The rows must be fetched before the old entry is removed, since the new entry is made from
    // them.
    explorers->FindItemInMap(m_sOldName, rows);
    explorers->RemoveItemInMap(m_sOldName);
    explorers->AddItemInMap(m_sNewName, rows);
}

bool CTaEditorActionSceneExplorerRenameFolder::SerializeTo(CTaScriptTreeNode* parent)
{
    return TaWriteActionNames(parent, TAID::GetSingleton()->stack_action_scene_explorer_rename_folder, m_sNewName, m_sOldName);
}

bool CTaEditorActionSceneExplorerRenameFolder::SerializeFrom(CTaScriptTreeNode* node)
{
    return TaReadActionNames(node, m_sNewName, m_sOldName);
}

bool CTaEditorActionSceneExplorerSetAddFolder::SerializeTo(CTaScriptTreeNode* parent)
{
    return TaWriteActionNames(parent, TAID::GetSingleton()->stack_action_scene_explorer_set_add_folder, m_sNewFolder,
                      m_sOldFolder);
}

bool CTaEditorActionSceneExplorerSetAddFolder::SerializeFrom(CTaScriptTreeNode* node)
{
    return TaReadActionNames(node, m_sNewFolder, m_sOldFolder);
}

// The parent must not be null here, whereas SerializeFrom accepts a null node and leaves the lists
// as they are.
bool CTaEditorActionSceneExplorerDragItem::SerializeTo(CTaScriptTreeNode* parent)
{
    const TAID* ids = TAID::GetSingleton();
    CTaScriptTreeNode* node = new CTaScriptTreeNode(ids->stack_action_scene_explorer_drag_item);
    node->AddAttribute(CTaScriptTreeAttribute(ids->scene_explorer_add_folder, m_sFolder));
    for (int32_t i = 0; i < m_aNames.GetCount(); ++i)
    {
        CTaScriptTreeNode* item = new CTaScriptTreeNode(ids->item);
        item->AddAttribute(CTaScriptTreeAttribute(ids->name, m_aNames[i]));
        // The parent list may be shorter than the name list: with three names and two parents, the
        // third item gets an empty parent name.
        item->AddAttribute(
            CTaScriptTreeAttribute(ids->item_parent, i < m_aParents.GetCount() ? m_aParents[i] : TTaString<char>()));
        node->AddChild(item);
    }
    parent->AddChild(node);
    return true;
}

bool CTaEditorActionSceneExplorerDragItem::SerializeFrom(CTaScriptTreeNode* node)
{
    if (!node)
        return true;
    const TAID* ids = TAID::GetSingleton();
    node->GetAttributeValueAsString(ids->scene_explorer_add_folder, m_sFolder);
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* item = node->GetChild(i);
        // Fresh strings for each item, so that a missing attribute cannot take over the value of
        // the item before.
        TTaString<char> name, parent;
        item->GetAttributeValueAsString(ids->name, name);
        item->GetAttributeValueAsString(ids->item_parent, parent);
        // Both lists grow by one for every item, even if a name is empty, which keeps their
        // indexes parallel.
        m_aNames.Add(name);
        m_aParents.Add(parent);
    }
    return true;
}
