// The undo and redo stacks: what each operation does to the stacks, which
// enabled states it hands the main window's undo and redo actions, whether it
// marks the level modified, and which actions it deletes.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TaEditorActionTestSupport.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "shell/QTaEditorGuiManager.h"
#include "support/TaToolRunSupport.h"
#include "undo/TaEditorActionManager.h"
#include "objects/TaEditorObjectManager.h"

using ta_editor_test::CCountingAction;

namespace
{

using Calls = std::vector<std::pair<std::string, bool>>;

// A window holding "actionUndo" and "actionRedo", the manager emptied, the
// level unmodified, every enabled-state change recorded.
class ActionManager : public ::testing::Test
{
protected:
    // The manager is a singleton, so whatever an earlier test left behind is dropped first. The
    // listener goes in after the reset because a reset reports both actions as disabled, and those
    // two calls would otherwise open every recording.
    void SetUp() override
    {
        m_window.setObjectName("undoTestWindow");
        ta_editor_test::AddUndoRedoActions(m_window);
        QTaEditorGuiManager::GetInstance()->SetMainWindow(&m_window);
        Manager()->ResetStackAction();
        Manager()->SaveAction(nullptr);
        Manager()->SetEnabledActionListener(
            [this](const QString& name, bool enabled) { m_calls.emplace_back(name.toStdString(), enabled); });
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
    }
    void TearDown() override
    {
        // The listener captures this fixture while the manager outlives it, so it must be detached
        // before the fixture is destroyed.
        Manager()->SetEnabledActionListener(nullptr);
        Manager()->ResetStackAction();
        // An abandoned action still in the slot goes while its log lives.
        Manager()->SaveAction(nullptr);
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    }
    static CTaEditorActionManager* Manager() { return CTaEditorActionManager::GetInstance(); }
    // The action keeps writing to m_log when it is done, undone and deleted, so it must not
    // outlive the fixture. Whoever receives the pointer owns it until it is pushed or put in the
    // saved slot.
    CCountingAction* Make(const std::string& name) { return new CCountingAction(name, m_log); }
    // Names of a stack, bottom to top.
    static std::vector<std::string> Stack(bool undo)
    {
        // Index 0 is the bottom of either stack. The downcast holds because the tests that call
        // this push nothing but actions built by Make.
        std::vector<std::string> names;
        const int count = undo ? Manager()->GetUndoCount() : Manager()->GetRedoCount();
        for (int i = 0; i < count; ++i)
        {
            CTaEditorAction* action = undo ? Manager()->GetUndoAction(i) : Manager()->GetRedoAction(i);
            names.push_back(static_cast<CCountingAction*>(action)->GetName());
        }
        return names;
    }
    // Drops what the preparation recorded but leaves both stacks as they are, so a case can start
    // from filled stacks with an empty record.
    void Forget()
    {
        m_log.clear();
        m_calls.clear();
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
    }

    QMainWindow m_window;
    std::vector<std::string> m_log;
    Calls m_calls;
};

// One row of the table: prepare builds the starting stacks, act is the recorded part, and the
// remaining fields are what must hold right after act.
struct SCase
{
    const char* name;
    // Run before the recording starts.
    std::function<void(ActionManager*, std::function<CCountingAction*(const std::string&)>)> prepare;
    std::function<void(std::function<CCountingAction*(const std::string&)>)> act;
    std::vector<std::string> log;
    Calls calls;
    // Expected unsaved flag after act alone, since Forget clears it once the preparation is over.
    bool modified;
    std::vector<std::string> undo;
    std::vector<std::string> redo;
};

// Each row runs as prepare, Forget, act, compare, reset. The order of the log and of the calls is
// part of the expectation, not just their content.
TEST_F(ActionManager, EachOperationMovesDeletesAndNotifiesAsItShould)
{
    CTaEditorActionManager* m = Manager();
    // A push that lands reports redo off and then undo on, even if both were already in that
    // state.
    const Calls pushCalls = {{"actionRedo", false}, {"actionUndo", true}};
    auto pushAB = [m](ActionManager*, std::function<CCountingAction*(const std::string&)> make) {
        m->Push(make("a"));
        m->Push(make("b"));
    };
    const std::vector<SCase> cases = {
        {"three pushes, two undos, a push", [](ActionManager*, auto) {},
         [m](auto make) {
             // After the three pushes and two undos, undo holds a and redo holds c, b from bottom
             // to top. Pushing d runs d first and then deletes the redo stack from its top, which
             // gives "do d", "delete b", "delete c".
             m->Push(make("a"));
             m->Push(make("b"));
             m->Push(make("c"));
             m->Undo();
             m->Undo();
             m->Push(make("d"));
         },
         {"do a", "do b", "do c", "undo c", "undo b", "do d", "delete b", "delete c"},
         {{"actionRedo", false}, {"actionUndo", true}, {"actionRedo", false}, {"actionUndo", true},
          {"actionRedo", false}, {"actionUndo", true}, {"actionRedo", true}, {"actionRedo", true},
          {"actionRedo", false}, {"actionUndo", true}},
         true, {"a", "d"}, {}},
        {"undo to empty", pushAB,
         [m](auto) {
             // The first undo leaves a on the stack, so only redo is reported. The second empties
             // the stack and also reports undo off. The third finds nothing and must neither log
             // nor notify.
             m->Undo();
             m->Undo();
             m->Undo();
         },
         {"undo b", "undo a"}, {{"actionRedo", true}, {"actionUndo", false}, {"actionRedo", true}}, true, {},
         {"b", "a"}},
        {"redo on empty", pushAB, [m](auto) { m->Redo(); }, {}, {}, false, {"a", "b"}, {}},
        {"redo twice after two undos", pushAB,
         [m](auto) {
             // The first redo leaves b waiting, so only undo is reported as enabled. The second
             // drains the redo stack and reports redo off before undo on.
             m->Undo();
             m->Undo();
             m->Redo();
             m->Redo();
         },
         {"undo b", "undo a", "do a", "do b"},
         {{"actionRedo", true}, {"actionUndo", false}, {"actionRedo", true}, {"actionUndo", true},
          {"actionRedo", false}, {"actionUndo", true}},
         true, {"a", "b"}, {}},
        {"undo and cancel", [m](ActionManager*, auto make) {
             m->Push(make("a"));
             m->Push(make("b"));
             m->Undo();
         },
         [m](auto) {
             // Cancelling undoes a and deletes it instead of moving it to redo, where b stays. It
             // does not mark the level modified, and the second call on the empty stack does
             // nothing.
             m->UndoAndCancelAction();
             m->UndoAndCancelAction();
         },
         {"undo a", "delete a"}, {{"actionUndo", false}}, false, {}, {"b"}},
        {"get pop action then undo", [m](ActionManager*, auto make) {
             m->Push(make("a"));
             m->Push(make("b"));
         },
         [m](auto) {
             // Popping hands b to the caller without undoing it, and sends no notification here
             // because a is still on the stack. The pointer lives to the end of the lambda, which
             // is why "delete b" is logged after "undo a".
             std::unique_ptr<CTaEditorAction> popped(m->GetPopAction());
             ASSERT_NE(popped, nullptr);
             EXPECT_EQ(static_cast<CCountingAction*>(popped.get())->GetName(), "b");
             m->Undo();
             EXPECT_EQ(m->GetPopAction(), nullptr);
         },
         {"undo a", "delete b"}, {{"actionUndo", false}, {"actionRedo", true}}, true, {}, {"a"}},
        {"reset on empty stacks", [](ActionManager*, auto) {}, [m](auto) { m->ResetStackAction(); }, {},
         {{"actionUndo", false}, {"actionRedo", false}}, false, {}, {}},
        {"reset deletes redo then undo, each top down", [m](ActionManager*, auto make) {
             // Two undos out of four leave undo as a, b and redo as d, c. Reading each from the
             // top gives the deletion order c, d, b, a.
             for (const char* name : {"a", "b", "c", "d"})
                 m->Push(make(name));
             m->Undo();
             m->Undo();
         },
         [m](auto) { m->ResetStackAction(); }, {"delete c", "delete d", "delete b", "delete a"},
         {{"actionUndo", false}, {"actionRedo", false}}, false, {}, {}},
        {"push without do, null pushes", [](ActionManager*, auto) {},
         [m](auto make) {
             // There is no "do a" in the expected log, and the two null pushes add neither an
             // entry nor a notification, so a single pair of calls remains.
             m->PushWithoutDo(make("a"));
             m->Push(nullptr);
             m->PushWithoutDo(nullptr);
         },
         {}, pushCalls, true, {"a"}, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto make = [this](const std::string& name) { return Make(name); };
        c.prepare(this, make);
        Forget();
        c.act(make);
        EXPECT_EQ(m_log, c.log);
        EXPECT_EQ(m_calls, c.calls);
        EXPECT_EQ(CTaEditorObjectManager::GetInstance()->IsNeedToSave(), c.modified);
        EXPECT_EQ(Stack(true), c.undo);
        EXPECT_EQ(Stack(false), c.redo);
        // The last action is the top of the undo stack, or null once that stack is empty, whatever
        // redo still holds.
        EXPECT_EQ(m->GetLastAction(), c.undo.empty() ? nullptr : m->GetUndoAction(m->GetUndoCount() - 1));
        // The Qt actions show the last state handed to them.
        EXPECT_EQ(QTaEditorGuiManager::GetInstance()->FindAction("actionUndo")->isEnabled(),
                  m->GetUndoCount() > 0 || c.calls.empty());
        // The reset deletes the leftovers of this case, which writes to the log and switches both
        // Qt actions off. Both effects have to be wiped before the next case.
        m->ResetStackAction();
        m_log.clear();
        // Re-arm both Qt actions so the check above reads each case alone.
        for (const char* name : {"actionUndo", "actionRedo"})
            QTaEditorGuiManager::GetInstance()->FindAction(name)->setEnabled(true);
    }
}

// Takes 3000 actions through both stacks to show that none is dropped from the bottom on the way.
TEST_F(ActionManager, NoFixedLimitOnEitherStack)
{
    CTaEditorActionManager* m = Manager();
    for (int i = 0; i < 3000; ++i)
        m->Push(Make(std::to_string(i)));
    for (int i = 0; i < 3000; ++i)
        m->Undo();
    EXPECT_EQ(m->GetUndoCount(), 0);
    EXPECT_EQ(m->GetRedoCount(), 3000);
    for (int i = 0; i < 3000; ++i)
        m->Redo();
    // Fatal on purpose, because the next line reads index 2999.
    ASSERT_EQ(m->GetUndoCount(), 3000);
    EXPECT_EQ(static_cast<CCountingAction*>(m->GetUndoAction(2999))->GetName(), "2999");
    // Bypassing pushes always land too.
    m->PushInStackActionUndo(Make("extra undo"));
    // Despite the "Do" in its name this one lands on the redo stack, and unlike Push it leaves the
    // entries already there and on the undo stack in place.
    m->PushInStackActionDo(Make("extra redo"));
    EXPECT_EQ(m->GetUndoCount(), 3001);
    EXPECT_EQ(m->GetRedoCount(), 1);
    // With the log cleared, what remains to count are the deletions: 3001 from undo and 1 from
    // redo make 3002.
    m_log.clear();
    m->ResetStackAction();
    EXPECT_EQ(m_log.size(), 3002u);
}

TEST_F(ActionManager, SavedActionSlot)
{
    CTaEditorActionManager* m = Manager();
    // An abandoned creation (on neither stack) is deleted when the slot is set again.
    m->SaveAction(Make("abandoned"));
    m->SaveAction(Make("recorded"));
    EXPECT_EQ(m_log, (std::vector<std::string>{"delete abandoned"}));
    // Recorded: setting the slot again keeps it; deleting it empties the slot.
    m->PushWithoutDo(m->GetSavedAction());
    // Recording does not empty the slot: the slot and the undo stack now refer to the same action,
    // and the stack is what keeps it alive when the slot changes.
    CTaEditorAction* recorded = m->GetSavedAction();
    m->SaveAction(recorded);
    m->SaveAction(Make("next"));
    EXPECT_EQ(m->GetLastAction(), recorded);
    m->SaveAction(recorded);
    EXPECT_EQ(m_log, (std::vector<std::string>{"delete abandoned", "delete next"}));
    // Cancelling deletes the action the slot still points at, so the slot must become null with
    // it. Otherwise the next SaveAction would look at a deleted object.
    m->UndoAndCancelAction();
    EXPECT_EQ(m->GetSavedAction(), nullptr);
    m->SaveAction(nullptr);
    m->PushWithoutDo(m->GetSavedAction());
    EXPECT_EQ(m->GetUndoCount(), 0);
    // Handed out by GetPopAction: the caller owns it, the slot lets go.
    m->SaveAction(Make("taken"));
    m->PushWithoutDo(m->GetSavedAction());
    std::unique_ptr<CTaEditorAction> taken(m->GetPopAction());
    EXPECT_EQ(m->GetSavedAction(), nullptr);
    // "taken" is now on neither stack, just like an abandoned action, yet it belongs to the
    // caller. An unchanged log size proves that filling the slot did not delete it.
    const size_t logged = m_log.size();
    m->SaveAction(Make("after"));
    EXPECT_EQ(m_log.size(), logged);
    taken.reset();
    EXPECT_EQ(m_log.back(), "delete taken");
}

// Only the addresses of these factories are compared, so no action has to be created.
class CNamedFactory : public CTaEditorActionFactory
{
public:
    CTaEditorAction* CreateAction() override { return nullptr; }
};

TEST_F(ActionManager, TheFirstFactoryUnderANameStays)
{
    CNamedFactory first, second, other;
    Manager()->RegisterFactory("twin", &first);
    Manager()->RegisterFactory("twin", &second);
    Manager()->RegisterFactory("twinned", &other);
    // The second registration under "twin" is ignored. Names match as a whole: neither the longer
    // "twinned" nor the prefix "twi" finds it.
    EXPECT_EQ(Manager()->FindFactory("twin"), &first);
    EXPECT_EQ(Manager()->FindFactory("twinned"), &other);
    EXPECT_EQ(Manager()->FindFactory("twi"), nullptr);
}

TEST_F(ActionManager, SerializesBothStacksBottomToTop)
{
    CTaEditorActionManager* m = Manager();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Serializes into a fresh tree, saves it, has xmllint check that the file is well formed, and
    // returns the node names flattened with each stack's name in brackets. It needs xmllint at the
    // path given.
    auto write = [&](const char* file) {
        CTaScriptTree tree;
        CTaScriptTreeNode* root = tree.CreateRootNode("level");
        EXPECT_TRUE(m->SerializeTo(root));
        const std::string path = (dir.path() + "/" + file).toStdString();
        EXPECT_TRUE(CTaScriptTreeSerializerXML().Save(tree, path.c_str()));
        const ta_test_support::SToolRun lint = ta_test_support::RunProgram("/usr/bin/xmllint", {"--noout", path});
        EXPECT_EQ(lint.ExitCode, 0) << lint.Err;
        // Node names below "stack_action", child by child.
        std::vector<std::string> names;
        const CTaScriptTreeNode* stack = root->FindChild("stack_action");
        EXPECT_EQ(root->GetChildCount(), 1);
        // A missing node gives an empty list, so the caller's comparison fails instead of a null
        // pointer being read.
        if (!stack)
            return names;
        for (int i = 0; i < stack->GetChildCount(); ++i)
        {
            const CTaScriptTreeNode* part = stack->GetChild(i);
            names.push_back(std::string("[") + part->GetIdentifier().GetName() + "]");
            for (int j = 0; j < part->GetChildCount(); ++j)
                names.push_back(part->GetChild(j)->GetIdentifier().GetName());
        }
        return names;
    };
    // Empty stacks still write both of their nodes.
    EXPECT_EQ(write("empty.xml"), (std::vector<std::string>{"[stack_action_do]", "[stack_action_undo]"}));
    for (const char* name : {"a", "b", "c", "d", "e"})
        m->Push(Make(name));
    // After two undos redo holds e, d and undo holds a, b, c. The node named "stack_action_do"
    // carries the redo stack.
    m->Undo();
    m->Undo();
    EXPECT_EQ(write("full.xml"),
              (std::vector<std::string>{"[stack_action_do]", "test_action_e", "test_action_d",
                                        "[stack_action_undo]", "test_action_a", "test_action_b",
                                        "test_action_c"}));
    EXPECT_TRUE(m->SerializeFrom(nullptr));
}

} // namespace
