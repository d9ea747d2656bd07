// A counting action for the undo-stack tests: every Do, Undo, serialisation
// and destruction is written to a shared log as "<event> <name>".
#pragma once

#include <QAction>
#include <QMainWindow>

#include <string>
#include <vector>

#include "files/TaScriptTreeNode.h"
#include "undo/TaEditorAction.h"

namespace ta_editor_test
{

// Gives the window the actions "actionUndo" and "actionRedo".
inline void AddUndoRedoActions(QMainWindow& window)
{
    for (const char* name : {"actionUndo", "actionRedo"})
    {
        auto* action = new QAction(&window);
        action->setObjectName(name);
        window.addAction(action);
    }
}

class CCountingAction : public CTaEditorAction
{
public:
    CCountingAction(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    ~CCountingAction() override { m_log.push_back("delete " + m_name); }
    void Do() override
    {
        CTaEditorAction::Do();
        m_log.push_back("do " + m_name);
    }
    void Undo() override
    {
        CTaEditorAction::Undo();
        m_log.push_back("undo " + m_name);
    }
    bool SerializeTo(CTaScriptTreeNode* parent) override
    {
        parent->AddChild(new CTaScriptTreeNode(CTaIdentifier(("test_action_" + m_name).c_str())));
        return true;
    }
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

} // namespace ta_editor_test
