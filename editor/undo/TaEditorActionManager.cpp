/*
 * Keeps undo and redo as two vectors whose newest action is at the back, and moves actions between
 * them. A new action enters through Record, which empties the redo side, while MoveTop serves both
 * directions by swapping the roles of the two vectors. An action discarded from a stack goes
 * through DeleteAction, so that the saved slot cannot go on pointing at freed memory. Changes to
 * the enabled state of the two commands pass through SetEnabledAction, which tells the GUI manager
 * first and then the listener, if one is set.
 */
#include "undo/TaEditorActionManager.h"

#include <algorithm>

#include "files/TaScriptTreeNode.h"
#include "shell/QTaEditorGuiManager.h"
#include "objects/TaEditorObjectManager.h"

CTaEditorActionManager* CTaEditorActionManager::GetInstance()
{
    static CTaEditorActionManager* manager = new CTaEditorActionManager;
    return manager;
}

void CTaEditorActionManager::SetEnabledAction(const char* name, bool enabled) const
{
    QTaEditorGuiManager::GetInstance()->SetEnabledAction(name, enabled);
    if (m_enabledListener)
        m_enabledListener(name, enabled);
}

void CTaEditorActionManager::MarkModified() const { CTaEditorObjectManager::GetInstance()->SetNeedToSave(true); }

bool CTaEditorActionManager::IsOnAStack(const CTaEditorAction* action) const
{
    // Compares pointers only, so the action itself is not read.
    return std::find(m_undo.begin(), m_undo.end(), action) != m_undo.end() ||
           std::find(m_redo.begin(), m_redo.end(), action) != m_redo.end();
}

void CTaEditorActionManager::DeleteAction(CTaEditorAction* action)
{
    if (action == m_pSavedAction)
        m_pSavedAction = nullptr;
    delete action;
}

void CTaEditorActionManager::Record(CTaEditorAction* action)
{
    m_undo.push_back(action);
    // The undone actions expect the state they were undone from, which the new action has changed.
    // With A and B done and B undone, recording C leaves A, C to undo and deletes B.
    while (!m_redo.empty())
    {
        CTaEditorAction* undone = m_redo.back();
        m_redo.pop_back();
        DeleteAction(undone);
    }
    SetEnabledAction("actionRedo", false);
    SetEnabledAction("actionUndo", true);
    MarkModified();
}

void CTaEditorActionManager::Push(CTaEditorAction* action)
{
    if (!action)
        return;
    // Do runs while the action is still on neither stack and before the redo stack is emptied. An
    // action that Do itself pushed would therefore lie below this one.
    action->Do();
    Record(action);
}

void CTaEditorActionManager::PushWithoutDo(CTaEditorAction* action)
{
    if (action)
        Record(action);
}

// Undo and Redo mirror each other: the top of one stack is undone (or done)
// onto the other.
void CTaEditorActionManager::MoveTop(bool undo)
{
    std::vector<CTaEditorAction*>& from = undo ? m_undo : m_redo;
    std::vector<CTaEditorAction*>& to = undo ? m_redo : m_undo;
    if (from.empty())
        return;
    CTaEditorAction* action = from.back();
    // The action leaves its stack before it runs and joins the other afterwards, so it is on
    // neither stack in between.
    from.pop_back();
    if (undo)
        action->Undo();
    else
        action->Do();
    to.push_back(action);
    MarkModified();
    // Only the stack that lost an action can have become empty. Undoing the sole action disables
    // "actionUndo" and enables "actionRedo".
    if (from.empty())
        SetEnabledAction(undo ? "actionUndo" : "actionRedo", false);
    SetEnabledAction(undo ? "actionRedo" : "actionUndo", true);
}

void CTaEditorActionManager::Undo() { MoveTop(true); }

void CTaEditorActionManager::Redo() { MoveTop(false); }

void CTaEditorActionManager::UndoAndCancelAction()
{
    if (m_undo.empty())
        return;
    CTaEditorAction* action = m_undo.back();
    m_undo.pop_back();
    action->Undo();
    DeleteAction(action);
    if (m_undo.empty())
        SetEnabledAction("actionUndo", false);
}

CTaEditorAction* CTaEditorActionManager::GetPopAction()
{
    if (m_undo.empty())
        return nullptr;
    CTaEditorAction* action = m_undo.back();
    m_undo.pop_back();
    // The caller owns it now: the slot must not delete it later.
    if (action == m_pSavedAction)
        m_pSavedAction = nullptr;
    if (m_undo.empty())
        SetEnabledAction("actionUndo", false);
    return action;
}

CTaEditorAction* CTaEditorActionManager::GetLastAction() const { return m_undo.empty() ? nullptr : m_undo.back(); }

void CTaEditorActionManager::ResetStackAction()
{
    for (std::vector<CTaEditorAction*>* stack : {&m_redo, &m_undo})
    {
        while (!stack->empty())
        {
            CTaEditorAction* action = stack->back();
            stack->pop_back();
            DeleteAction(action);
        }
    }
    SetEnabledAction("actionUndo", false);
    SetEnabledAction("actionRedo", false);
}

// Each call puts its action on top, so a stack is rebuilt by adding the bottom action first, the
// order in which SerializeTo writes them.
void CTaEditorActionManager::PushInStackActionDo(CTaEditorAction* action)
{
    if (action)
        m_redo.push_back(action);
}

void CTaEditorActionManager::PushInStackActionUndo(CTaEditorAction* action)
{
    if (action)
        m_undo.push_back(action);
}

void CTaEditorActionManager::SaveAction(CTaEditorAction* action)
{
    // The old action is freed only if nothing else holds it: saving the same pointer again keeps
    // it, and one recorded in the meantime belongs to its stack. Passing null empties the slot by
    // the same rule.
    if (m_pSavedAction && m_pSavedAction != action && !IsOnAStack(m_pSavedAction))
        delete m_pSavedAction;
    m_pSavedAction = action;
}

void CTaEditorActionManager::RegisterFactory(const TTaString<char>& name, CTaEditorActionFactory* factory)
{
    m_factories.emplace(std::string(name.GetText()), factory);
}

CTaEditorActionFactory* CTaEditorActionManager::FindFactory(const TTaString<char>& name) const
{
    auto found = m_factories.find(std::string(name.GetText()));
    return found == m_factories.end() ? nullptr : found->second;
}

bool CTaEditorActionManager::SerializeTo(CTaScriptTreeNode* parent)
{
    // Without a parent nothing is written, and that still counts as success.
    if (!parent)
        return true;
    auto* root = new CTaScriptTreeNode(CTaIdentifier("stack_action"));
    parent->AddChild(root);
    // Both group nodes are created even when their stacks are empty.
    auto* redo = new CTaScriptTreeNode(CTaIdentifier("stack_action_do"));
    root->AddChild(redo);
    for (CTaEditorAction* action : m_redo)
        action->SerializeTo(redo);
    auto* undo = new CTaScriptTreeNode(CTaIdentifier("stack_action_undo"));
    root->AddChild(undo);
    for (CTaEditorAction* action : m_undo)
        action->SerializeTo(undo);
    return true;
}

bool CTaEditorActionManager::SerializeFrom(const CTaScriptTreeNode*) { return true; }
