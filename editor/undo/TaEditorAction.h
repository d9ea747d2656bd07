// CTaEditorAction: one change to the edited level that can be taken back --
// Do performs it, Undo reverts it. The action manager keeps performed actions
// on its undo stack and undone ones on its redo stack. Every derived Do and
// Undo calls the base one, which keeps the done flag and asks the render view
// to redraw its pick buffer.
//
// CTaEditorActionFactory: the base of the named factories extensions register
// with the action manager; the editor itself never calls them.
#pragma once

#include <cstdint>

class CTaScriptTreeNode;

class CTaEditorAction
{
public:
    CTaEditorAction() = default;
    CTaEditorAction(const CTaEditorAction&) = delete;
    CTaEditorAction& operator=(const CTaEditorAction&) = delete;
    virtual ~CTaEditorAction() = default;

    // Done flag 1, pick buffer to redraw.
    virtual void Do();
    // Done flag 0, pick buffer to redraw.
    virtual void Undo();
    // Appends the action's description under parent; the base writes nothing
    // and answers false.
    virtual bool SerializeTo(CTaScriptTreeNode* parent);
    // Rebuilds the action from such a node; the base reads nothing, false.
    virtual bool SerializeFrom(CTaScriptTreeNode* node);
    virtual bool IsDragging() { return false; }
    virtual bool DropChangedTree() { return false; }

    bool IsDone() const { return m_done != 0; }

protected:
    int32_t m_done = 0;
};

class CTaEditorActionFactory
{
public:
    virtual ~CTaEditorActionFactory() = default;
    // A new action of the factory's kind; the caller owns it.
    virtual CTaEditorAction* CreateAction() = 0;
};
