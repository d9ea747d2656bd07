// The scene explorer's book-keeping actions, offered to extensions (the
// editor itself constructs none): creating, renaming and choosing a folder,
// and dragging rows. Only renaming a folder changes anything in the editor
// (the explorers' item map, on the first Do only); the others are recorded
// so that the undo stack and its serialisation hold them.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"
#include "undo/TaEditorAction.h"

class QTaItemExplorer;

class CTaEditorActionSceneExplorerCreateFolder : public CTaEditorAction
{
public:
    // The folder and the name of its parent row (empty for null).
    CTaEditorActionSceneExplorerCreateFolder(const TTaString<char>& folder, QTaItemExplorer* parent);
    explicit CTaEditorActionSceneExplorerCreateFolder(CTaScriptTreeNode*) {}

    // Nothing is written or read; true.
    bool SerializeTo(CTaScriptTreeNode*) override { return true; }
    bool SerializeFrom(CTaScriptTreeNode*) override { return true; }

    const TTaString<char>& GetFolderName() const { return m_sFolderName; }
    const TTaString<char>& GetParentName() const { return m_sParentName; }

private:
    TTaString<char> m_sFolderName;
    TTaString<char> m_sParentName;
};

class CTaEditorActionSceneExplorerRenameFolder : public CTaEditorAction
{
public:
    CTaEditorActionSceneExplorerRenameFolder(const TTaString<char>& newName, const TTaString<char>& oldName)
        : m_sNewName(newName), m_sOldName(oldName), m_bFirstDo(true)
    {
    }
    // The names read from the node; the first-do flag cleared.
    explicit CTaEditorActionSceneExplorerRenameFolder(CTaScriptTreeNode* node) { SerializeFrom(node); }

    // The first time only: the item-map entry moves to the new name.
    void Do() override;
    bool SerializeTo(CTaScriptTreeNode* parent) override;
    bool SerializeFrom(CTaScriptTreeNode* node) override;

    const TTaString<char>& GetNewName() const { return m_sNewName; }
    const TTaString<char>& GetOldName() const { return m_sOldName; }

private:
    TTaString<char> m_sNewName;
    TTaString<char> m_sOldName;
    bool m_bFirstDo = false;
};

class CTaEditorActionSceneExplorerSetAddFolder : public CTaEditorAction
{
public:
    CTaEditorActionSceneExplorerSetAddFolder(const TTaString<char>& newFolder, const TTaString<char>& oldFolder)
        : m_sNewFolder(newFolder), m_sOldFolder(oldFolder)
    {
    }
    explicit CTaEditorActionSceneExplorerSetAddFolder(CTaScriptTreeNode* node) { SerializeFrom(node); }

    bool SerializeTo(CTaScriptTreeNode* parent) override;
    bool SerializeFrom(CTaScriptTreeNode* node) override;

    const TTaString<char>& GetNewFolder() const { return m_sNewFolder; }
    const TTaString<char>& GetOldFolder() const { return m_sOldFolder; }

private:
    TTaString<char> m_sNewFolder;
    TTaString<char> m_sOldFolder;
};

class CTaEditorActionSceneExplorerDragItem : public CTaEditorAction
{
public:
    // The dragged rows' names and, parallel, their parents' names.
    CTaEditorActionSceneExplorerDragItem(const CTaArray<TTaString<char>>& names,
                                         const CTaArray<TTaString<char>>& parents)
        : m_aNames(names), m_aParents(parents)
    {
    }
    explicit CTaEditorActionSceneExplorerDragItem(CTaScriptTreeNode* node) { SerializeFrom(node); }

    bool IsDragging() override { return true; }
    // "scene_explorer_add_folder", then one "item" child per name.
    bool SerializeTo(CTaScriptTreeNode* parent) override;
    // Appends the node's items to the lists.
    bool SerializeFrom(CTaScriptTreeNode* node) override;

    const CTaArray<TTaString<char>>& GetNames() const { return m_aNames; }
    const CTaArray<TTaString<char>>& GetParents() const { return m_aParents; }
    const TTaString<char>& GetFolder() const { return m_sFolder; }

private:
    CTaArray<TTaString<char>> m_aNames;
    CTaArray<TTaString<char>> m_aParents;
    TTaString<char> m_sFolder;
};
