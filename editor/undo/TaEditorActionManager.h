// CTaEditorActionManager: the undo and redo stacks of the edited level or
// prefab. A singleton, created on first use and never destroyed; GUI thread
// only.
//
// Push and Redo perform an action and put it on the undo stack, Undo takes it
// back onto the redo stack; a push empties the redo stack. The main window's
// "actionUndo" and "actionRedo" follow the stacks, and every push, undo and
// redo marks the level modified. Neither stack has a fixed limit, so a push
// always records its action and a large group stays whole.
//
// Ownership: the manager owns every action on its stacks and deletes an action
// it removes without moving it to the other stack -- except GetPopAction,
// which hands the action to its caller. The saved action is a hand-off slot
// for creation actions performed before they are recorded: an action left in
// it that is on neither stack is deleted when the slot is set again; when the
// manager deletes the action in the slot, or hands it out by GetPopAction,
// the slot becomes null. The factories belong to whoever registered them.
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/TaString.h"
#include "undo/TaEditorAction.h"

class CTaScriptTreeNode;

class CTaEditorActionManager
{
public:
    static CTaEditorActionManager* GetInstance();
    CTaEditorActionManager(const CTaEditorActionManager&) = delete;
    CTaEditorActionManager& operator=(const CTaEditorActionManager&) = delete;
    virtual ~CTaEditorActionManager() = default;

    // Performs the action and records it; null does nothing.
    void Push(CTaEditorAction* action);
    // Records an action its caller has already performed; null does nothing.
    void PushWithoutDo(CTaEditorAction* action);
    void Undo();
    void Redo();
    // Undoes the top of the undo stack and deletes it; the redo stack, the
    // redo action and the modified flag stay as they are.
    void UndoAndCancelAction();
    // Takes the top of the undo stack without undoing it; the caller owns it.
    // Null when the stack is empty.
    CTaEditorAction* GetPopAction();
    // The top of the undo stack, left in place; null when empty.
    CTaEditorAction* GetLastAction() const;
    // Deletes every action of both stacks (redo first, each top down) and
    // disables both Qt actions.
    void ResetStackAction();
    // Append to the redo / undo stack as they are (no Do, Undo or
    // notification). Both always have room; null does nothing.
    void PushInStackActionDo(CTaEditorAction* action);
    void PushInStackActionUndo(CTaEditorAction* action);

    void SaveAction(CTaEditorAction* action);
    CTaEditorAction* GetSavedAction() const { return m_pSavedAction; }

    // The first factory registered under a name stays.
    void RegisterFactory(const TTaString<char>& name, CTaEditorActionFactory* factory);
    CTaEditorActionFactory* FindFactory(const TTaString<char>& name) const;

    // "stack_action" under parent, holding "stack_action_do" (the redo stack)
    // and "stack_action_undo" (the undo stack), each action from the bottom of
    // its stack to the top. Always true.
    virtual bool SerializeTo(CTaScriptTreeNode* parent);
    // Reads nothing; true.
    virtual bool SerializeFrom(const CTaScriptTreeNode* node);

    int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
    int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
    CTaEditorAction* GetUndoAction(int index) const { return m_undo[static_cast<size_t>(index)]; }
    CTaEditorAction* GetRedoAction(int index) const { return m_redo[static_cast<size_t>(index)]; }

    // Every enabled-state change of "actionUndo"/"actionRedo" is also handed
    // here (tests; empty by default).
    void SetEnabledActionListener(std::function<void(const QString&, bool)> listener)
    {
        m_enabledListener = std::move(listener);
    }

private:
    CTaEditorActionManager() = default;
    void Record(CTaEditorAction* action);
    void MoveTop(bool undo);
    void SetEnabledAction(const char* name, bool enabled) const;
    void MarkModified() const;
    // Deletes an action the manager gives up, clearing the saved slot when
    // it held it.
    void DeleteAction(CTaEditorAction* action);
    bool IsOnAStack(const CTaEditorAction* action) const;

    std::vector<CTaEditorAction*> m_redo;
    std::vector<CTaEditorAction*> m_undo;
    CTaEditorAction* m_pSavedAction = nullptr;
    // Byte-wise order of the names.
    std::map<std::string, CTaEditorActionFactory*> m_factories;
    std::function<void(const QString&, bool)> m_enabledListener;
};
