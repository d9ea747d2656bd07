// Set-property actions: the values each undo and redo brings back, however
// the action was recorded, the property list refreshed, what the extensions
// are told; a random model check of the whole undo stack over many member
// types, and a peer check of the undo/redo actions against Qt's QUndoStack.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QUndoCommand>
#include <QUndoStack>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TaEditorActionTestSupport.h"
#include "core/TaReflectionInformation.h"
#include "properties/QTaPropertyList.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "documents/TaEditorFileManager.h"
#include "scene/TaObject.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "undo/TaEditorActionManager.h"
#include "undo/TaEditorActionSetProperty.h"
#include "objects/TaEditorObjectManager.h"

namespace
{

using R = CTaReflectionInformation;

// Every member kind an edit can change.
struct SValues
{
    // The order of these members is the numbering used as k throughout: b is 0, object is 10.
    // SameMember, CopyMember, the arrays in Information and kMemberCount must change together with
    // it.
    bool b = false;
    int32_t i = 0;
    float f = 0.0f;
    CTaRGBA<float> colour{0, 0, 0, 1};
    CTaVector3 vector{0, 0, 0};
    CTaEulerAngles euler{0, 0, 0};
    int32_t choice = 0;
    TTaString<char> text;
    // This pointer and the one in object are compared and copied as plain addresses, so a value
    // block owns neither.
    CTaResource* resource = nullptr;
    TTaString<wchar_t> wideText;
    CTaManaged* object = nullptr;
};
// Also the upper bound for the random choice of a member, so a kind left out of this count would
// never be exercised by the model check.
constexpr int kMemberCount = 11;

// Exact comparison is right even for the float kinds, because values are only copied and never
// computed on the way. Any k outside 0 to 9 falls through to the object pointer.
bool SameMember(int k, const SValues& a, const SValues& b)
{
    switch (k)
    {
    case 0: return a.b == b.b;
    case 1: return a.i == b.i;
    case 2: return a.f == b.f;
    case 3: return a.colour == b.colour;
    case 4: return a.vector.x == b.vector.x && a.vector.y == b.vector.y && a.vector.z == b.vector.z;
    case 5: return a.euler == b.euler;
    case 6: return a.choice == b.choice;
    case 7: return a.text == b.text;
    case 8: return a.resource == b.resource;
    case 9: return a.wideText == b.wideText;
    default: return a.object == b.object;
    }
}

// Copies just member k and leaves the rest of the target alone, which is what lets the model
// compare untouched members too.
void CopyMember(int k, SValues& to, const SValues& from)
{
    switch (k)
    {
    case 0: to.b = from.b; break;
    case 1: to.i = from.i; break;
    case 2: to.f = from.f; break;
    case 3: to.colour = from.colour; break;
    case 4: to.vector = from.vector; break;
    case 5: to.euler = from.euler; break;
    case 6: to.choice = from.choice; break;
    case 7: to.text = from.text; break;
    case 8: to.resource = from.resource; break;
    case 9: to.wideText = from.wideText; break;
    default: to.object = from.object; break;
    }
}

const char* kChoiceNames[] = {"low", "middle", "high"};

STaEnum::SEntry* ChoiceTable()
{
    // Built once and kept for the whole run, because the reflection information handed to actions
    // refers to this table. It maps 0, 1 and 2 to "low", "middle" and "high".
    static STaEnum::SEntry* table = [] {
        auto* entry = new STaEnum::SEntry;
        for (int32_t v = 0; v < 3; ++v)
            entry->AddPair(v, kChoiceNames[v]);
        return entry;
    }();
    return table;
}

// An engine object carrying one member of every kind.
class CEditedObject : public CTaObject
{
public:
    explicit CEditedObject(const char* name) : CTaObject("global", name) {}
    // The reflection information of member k, relative to the object.
    R Information(int k)
    {
        // Offsets count from the start of the complete CEditedObject, so the owner pointer passed
        // along with them must be that same address.
        auto offset = [this](const void* member) {
            return static_cast<int32_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(this));
        };
        // Types, names and members are three parallel arrays indexed by k. The first two are the
        // same for all objects and can be static, while the member addresses depend on this
        // instance.
        static const R::EType types[] = {R::e_bool,  R::e_int,    R::e_float,           R::e_color,
                                         R::e_vector3, R::e_euler, R::e_enum,            R::e_string_editable,
                                         R::e_resource, R::e_wstring_editable, R::e_object};
        static const char* names[] = {"b", "i", "f", "colour", "vector", "euler", "choice", "text", "resource",
                                      "wide", "object"};
        const void* members[] = {&values.b,    &values.i,      &values.f,        &values.colour,
                                 &values.vector, &values.euler, &values.choice,  &values.text,
                                 &values.resource, &values.wideText, &values.object};
        // An enum goes through a different constructor, which takes the choice table and no type
        // argument.
        if (types[k] == R::e_enum)
            return R(names[k], offset(members[k]), nullptr, nullptr, nullptr, ChoiceTable(), nullptr, nullptr);
        return R(names[k], types[k], offset(members[k]), nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    SValues values;
};

// One member of one object, ready for actions.
struct SOneObjectEdit
{
    // Fills the three arrays so that index 0 means the same object in each: the engine object, the
    // address its offsets count from, and the description of the member.
    SOneObjectEdit(CEditedObject& object, int member)
    {
        objects.Add(&object);
        owners.Add(&object);
        informations.Add(object.Information(member));
    }
    // The action takes the member's current value as the one to bring back, so this must be called
    // before the edit. Each call gives a new action that the caller owns until it is pushed.
    CTaEditorAction* Make() const
    {
        return CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(informations, owners, objects,
                                                                                  nullptr);
    }
    CTaArray<CTaObject*> objects;
    CTaArray<void*> owners;
    CTaArray<R> informations;
};

// Counts the refreshes an action asks for instead of updating a real list.
class CCountingList : public QTaPropertyList
{
public:
    void UpdateValues() override { ++updates; }
    int updates = 0;
};

class SetPropertyAction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ta_editor_test::AddUndoRedoActions(m_window);
        QTaEditorGuiManager::GetInstance()->SetMainWindow(&m_window);
        Manager()->ResetStackAction();
        // The listener keeps just the flag that tells members of the object itself from members of
        // a separate block. Its other arguments are ignored.
        CTaEditorActionSetPropertyBase::SetChangeListener(
            [this](const CTaArray<void*>&, const CTaArray<R>&, bool objectMembers) {
                m_announced.push_back(objectMembers);
            });
    }
    void TearDown() override
    {
        // Actions are deleted while the window and the listener are still in place. The listener
        // captures the fixture and the window is a member of it, so both are detached before the
        // fixture is destroyed.
        Manager()->ResetStackAction();
        CTaEditorActionSetPropertyBase::SetChangeListener(nullptr);
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    }
    static CTaEditorActionManager* Manager() { return CTaEditorActionManager::GetInstance(); }
    // Reads the Qt action rather than the stack count, so the tests see what the user would see in
    // the menu.
    bool UndoEnabled() const { return QTaEditorGuiManager::GetInstance()->FindAction("actionUndo")->isEnabled(); }
    bool RedoEnabled() const { return QTaEditorGuiManager::GetInstance()->FindAction("actionRedo")->isEnabled(); }

    QMainWindow m_window;
    std::vector<bool> m_announced;
};

// The same edit is recorded in both orders, and undo and redo must behave identically in each.
TEST_F(SetPropertyAction, FloatOnTwoObjectsBothWaysWhicheverWayItWasRecorded)
{
    for (bool applyFirst : {false, true})
    {
        SCOPED_TRACE(applyFirst ? "applied, then PushWithoutDo" : "Push, then applied");
        CEditedObject first("first"), second("second");
        first.values.f = second.values.f = 1.0f;
        CTaArray<CTaObject*> objects;
        objects.Add(&first);
        objects.Add(&second);
        CTaArray<R> informations;
        CTaEditorActionSetPropertyFactory::GetReflectionInformationArray(objects, "f", informations);
        ASSERT_EQ(informations.GetCount(), 0); // the test object publishes nothing itself
        // The factory's lookup by name finds nothing for the test object, so the two descriptions
        // are added by hand, in the same order as the objects and owners.
        informations.Add(first.Information(2));
        informations.Add(second.Information(2));
        CTaArray<void*> owners;
        owners.Add(&first);
        owners.Add(&second);
        CCountingList list;
        // The action is created while both values are still 1, before either branch applies the
        // edit, so 1 is what the first undo returns to.
        CTaEditorAction* action =
            CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(informations, owners, objects, &list);
        ASSERT_NE(action, nullptr);
        auto apply = [&] { first.values.f = second.values.f = 2.0f; };
        if (applyFirst)
        {
            apply();
            Manager()->PushWithoutDo(action);
        }
        else
        {
            // Push performs the action right away, although the edit is made only afterwards. That
            // first do must leave the value alone and must not count as a redo.
            Manager()->Push(action);
            apply();
        }
        // Recording alone refreshes nothing, in either order.
        EXPECT_EQ(list.updates, 0);
        // Even steps undo and odd steps redo, so the value goes 1, 2, 1, 2.
        const float expected[] = {1, 2, 1, 2};
        for (int step = 0; step < 4; ++step)
        {
            if (step % 2 == 0)
                Manager()->Undo();
            else
                Manager()->Redo();
            EXPECT_EQ(first.values.f, expected[step]) << step;
            EXPECT_EQ(second.values.f, expected[step]) << step;
            // One refresh per step, although two objects change.
            EXPECT_EQ(list.updates, step + 1);
        }
        // Four steps give four announcements, and the recording itself gives none. The flag is
        // true because the member lies in the object itself.
        EXPECT_EQ(m_announced, std::vector<bool>(4, true));
        m_announced.clear();
        // The action refers to the objects and the list of this round, so it has to go before they
        // do.
        Manager()->ResetStackAction();
    }
}

TEST_F(SetPropertyAction, WhatTheFactoryBuildsAndWhatExtensionsAreTold)
{
    CEditedObject object("object");
    const SOneObjectEdit edit(object, 1);
    const CTaArray<void*>& owners = edit.owners;
    const CTaArray<CTaObject*>& objects = edit.objects;
    // With no member description there is nothing to edit, and the factory answers null rather
    // than an empty action.
    EXPECT_EQ(CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(CTaArray<R>(), owners, objects,
                                                                                 nullptr),
              nullptr);
    // These types cannot be edited through an action, so the factory returns null and its callers
    // have to be ready for that.
    for (R::EType type : {R::e_title, R::e_sub_object, R::e_uint, R::e_int64, R::e_uint64})
    {
        CTaArray<R> informations;
        informations.Add(R("x", type, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(informations, owners, objects,
                                                                                     nullptr),
                  nullptr)
            << type;
    }
    // Members of a separate value block (as a data set's) announce false.
    SValues block;
    // Set before the action is generated, so 5 is the value undo must bring back.
    block.i = 5;
    CTaArray<void*> blockOwners;
    blockOwners.Add(&block);
    CTaArray<R> blockInformations;
    // The offset is relative to the block because the block, not the object, is passed as owner.
    blockInformations.Add(R("i", R::e_int, static_cast<int32_t>(reinterpret_cast<char*>(&block.i) -
                                                               reinterpret_cast<char*>(&block)),
                            nullptr, nullptr, nullptr, nullptr, nullptr));
    Manager()->PushWithoutDo(CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(
        blockInformations, blockOwners, objects, nullptr));
    block.i = 6;
    Manager()->Undo();
    EXPECT_EQ(block.i, 5);
    Manager()->Redo();
    EXPECT_EQ(block.i, 6);
    // One entry for the undo and one for the redo. Both are false although the object list still
    // names an engine object.
    EXPECT_EQ(m_announced, (std::vector<bool>{false, false}));
}

// Set-property actions have no saved form: like the base action they write
// nothing, read nothing and answer false; the manager's reading leaves its
// stacks alone and answers true.
TEST_F(SetPropertyAction, NoSavedFormAndTheManagerReadsNothing)
{
    CEditedObject object("object");
    object.values.i = 3;
    const SOneObjectEdit edit(object, 1);
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode("level");
    // The node offers the value 9 for member i. If an action or the manager took it up, the checks
    // for 3 and 4 below would fail.
    CTaScriptTreeNode* node = new CTaScriptTreeNode(CTaIdentifier("stack_action_set_property"));
    node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("i"), int32_t(9)));
    root->AddChild(node);
    CTaEditorAction base;
    // Never pushed, so the test owns this action and frees it itself.
    std::unique_ptr<CTaEditorAction> unrecorded(edit.Make());
    // The base class and the set-property action must give the same answers to all five questions.
    for (CTaEditorAction* action : {&base, unrecorded.get()})
    {
        EXPECT_FALSE(action->SerializeTo(root));
        EXPECT_FALSE(action->SerializeFrom(node));
        EXPECT_FALSE(action->IsDragging());
        EXPECT_FALSE(action->DropChangedTree());
        EXPECT_FALSE(action->IsDone());
    }
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(object.values.i, 3);

    // Generated while i is 3 and then edited to 4, so a working undo has to return to 3 at the
    // end.
    Manager()->PushWithoutDo(edit.Make());
    object.values.i = 4;
    CTaScriptTree written;
    CTaScriptTreeNode* parent = written.CreateRootNode("level");
    EXPECT_TRUE(Manager()->SerializeTo(parent));
    const CTaScriptTreeNode* stacks = parent->FindChild("stack_action");
    ASSERT_NE(stacks, nullptr);
    ASSERT_NE(stacks->FindChild("stack_action_undo"), nullptr);
    // The stack's node is written even though its one action adds nothing to it.
    EXPECT_EQ(stacks->FindChild("stack_action_undo")->GetChildCount(), 0);
    EXPECT_TRUE(Manager()->SerializeFrom(stacks));
    EXPECT_TRUE(Manager()->SerializeFrom(nullptr));
    EXPECT_EQ(Manager()->GetUndoCount(), 1);
    EXPECT_EQ(Manager()->GetRedoCount(), 0);
    EXPECT_EQ(object.values.i, 4);
    // Shows that the recorded action still works after both reads, not merely that the counts are
    // unchanged.
    Manager()->Undo();
    EXPECT_EQ(object.values.i, 3);
}

// The model: per object the expected values; per recorded action the
// members it covers and the values it keeps. Undo and redo exchange them.
struct SModelAction
{
    // Used to compare identity with the manager's entries. The manager owns the action, and this
    // pointer is not deleted through the model.
    CTaEditorAction* action;
    int member;
    std::vector<int> objects;
    // Runs parallel to objects. Whole value blocks are stored, but only the member named above is
    // meaningful.
    std::vector<SValues> kept;
};

// Applies random operations to the manager and to a simple model side by side and compares values,
// stacks, enabled states and the unsaved flag after every step.
TEST_F(SetPropertyAction, RandomEditSequencesFollowTheModel)
{
    for (unsigned seed = 1; seed <= 300; ++seed)
    {
        // The seed fixes the whole sequence, so a failure can be repeated from the number in the
        // trace.
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
        std::unique_ptr<CEditedObject> objects[3] = {std::make_unique<CEditedObject>("one"),
                                                     std::make_unique<CEditedObject>("two"),
                                                     std::make_unique<CEditedObject>("three")};
        // Four distinct addresses to serve as resource pointers. The test compares them and never
        // reads through them.
        static char resources[4];
        auto randomValues = [&] {
            SValues v;
            v.b = pick(2) == 1;
            // Gives -500 to 499, so negative values are covered as well.
            v.i = pick(1000) - 500;
            // Eighths are represented exactly in a float, so equality checks cannot fail through
            // rounding.
            v.f = static_cast<float>(pick(1000)) / 8.0f;
            v.colour = CTaRGBA<float>(pick(4) / 4.0f, pick(4) / 4.0f, pick(4) / 4.0f, 1.0f);
            v.vector = CTaVector3(static_cast<float>(pick(9)), 1.5f, static_cast<float>(pick(9)));
            v.euler = CTaEulerAngles(static_cast<float>(pick(90)), 0.25f, static_cast<float>(pick(90)));
            v.choice = pick(3);
            v.text = std::to_string(pick(100)).c_str();
            v.resource = reinterpret_cast<CTaResource*>(&resources[pick(4)]);
            v.wideText = std::to_wstring(pick(100)).c_str();
            v.object = objects[pick(3)].get();
            return v;
        };
        // What the live objects should contain, starting from the same defaults as SValues.
        SValues level[3];
        std::vector<SModelAction> undo, redo;
        bool modified = false;
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
        const int steps = 40 + pick(40);
        for (int step = 0; step < steps; ++step)
        {
            // Out of ten outcomes 0 to 4 edit, 5 and 6 undo, 7 and 8 redo, and 9 takes one of the
            // rarer operations.
            const int what = pick(10);
            if (what < 5)
            {
                SModelAction model{nullptr, pick(kMemberCount), {}, {}};
                const int count = 1 + pick(3);
                CTaArray<CTaObject*> edited;
                CTaArray<void*> owners;
                CTaArray<R> informations;
                for (int o = 0; o < 3 && static_cast<int>(model.objects.size()) < count; ++o)
                {
                    // An object may be skipped only while enough others remain. With count 2,
                    // object 0 can be skipped because three remain for two places, but then
                    // objects 1 and 2 are both taken. Exactly count objects are chosen every time.
                    if (pick(2) == 0 && 3 - o > count - static_cast<int>(model.objects.size()))
                        continue;
                    model.objects.push_back(o);
                    edited.Add(objects[o].get());
                    owners.Add(objects[o].get());
                    informations.Add(objects[o]->Information(model.member));
                    model.kept.push_back(level[o]);
                }
                // Must come before apply, since the action takes its old values from the live
                // objects at this moment, just as the model did into kept.
                model.action =
                    CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(informations, owners, edited, nullptr);
                ASSERT_NE(model.action, nullptr);
                // All chosen objects receive the same value, as when several objects are edited
                // together, while each keeps its own old one.
                const SValues fresh = randomValues();
                auto apply = [&] {
                    for (int o : model.objects)
                    {
                        CopyMember(model.member, objects[o]->values, fresh);
                        CopyMember(model.member, level[o], fresh);
                    }
                };
                // Either way of recording must lead to the same state, so the model makes no
                // difference between them.
                if (pick(2) == 0)
                {
                    Manager()->Push(model.action);
                    apply();
                }
                else
                {
                    apply();
                    Manager()->PushWithoutDo(model.action);
                }
                // A new edit discards whatever could have been redone.
                redo.clear();
                undo.push_back(model);
                modified = true;
            }
            else if (what < 9)
            {
                const bool isUndo = what < 7;
                std::vector<SModelAction>& from = isUndo ? undo : redo;
                std::vector<SModelAction>& to = isUndo ? redo : undo;
                if (!from.empty())
                {
                    SModelAction model = from.back();
                    from.pop_back();
                    // Exchanges the expected and the kept value. With 3 expected and 1 kept, undo
                    // leaves 1 expected and 3 kept, and the redo swaps them back. The copy is
                    // needed because the first assignment overwrites the value the second one
                    // stores.
                    for (size_t n = 0; n < model.objects.size(); ++n)
                    {
                        SValues live = level[model.objects[n]];
                        CopyMember(model.member, level[model.objects[n]], model.kept[n]);
                        CopyMember(model.member, model.kept[n], live);
                    }
                    to.push_back(model);
                    modified = true;
                }
                // Called even when the model has nothing to move, so that undo and redo on an
                // empty stack are shown to change neither values nor the unsaved flag.
                if (isUndo)
                    Manager()->Undo();
                else
                    Manager()->Redo();
            }
            else
            {
                const int rare = pick(3);
                if (rare == 0)
                {
                    // Cancelling restores the old values, but the action does not go to redo and
                    // the unsaved flag stays as it was.
                    if (!undo.empty())
                    {
                        SModelAction model = undo.back();
                        undo.pop_back();
                        for (size_t n = 0; n < model.objects.size(); ++n)
                            CopyMember(model.member, level[model.objects[n]], model.kept[n]);
                    }
                    Manager()->UndoAndCancelAction();
                }
                else if (rare == 1)
                {
                    // Popping takes the action away without undoing it, so the edited values stay.
                    // The unique pointer then deletes it.
                    std::unique_ptr<CTaEditorAction> popped(Manager()->GetPopAction());
                    EXPECT_EQ(popped.get(), undo.empty() ? nullptr : undo.back().action);
                    if (!undo.empty())
                        undo.pop_back();
                }
                else
                {
                    // Clears the history only: neither the values nor the unsaved flag change.
                    Manager()->ResetStackAction();
                    undo.clear();
                    redo.clear();
                }
            }
            for (int o = 0; o < 3; ++o)
            {
                // Checks all members of all objects, so an action that writes to the wrong offset
                // or the wrong object is caught too.
                for (int k = 0; k < kMemberCount; ++k)
                    ASSERT_TRUE(SameMember(k, objects[o]->values, level[o])) << "step " << step << " object " << o
                                                                             << " member " << k;
            }
            ASSERT_EQ(Manager()->GetUndoCount(), static_cast<int>(undo.size())) << step;
            ASSERT_EQ(Manager()->GetRedoCount(), static_cast<int>(redo.size())) << step;
            // Compares the actions themselves from bottom to top, which catches a wrong order that
            // the counts would miss.
            for (size_t n = 0; n < undo.size(); ++n)
                ASSERT_EQ(Manager()->GetUndoAction(static_cast<int>(n)), undo[n].action);
            ASSERT_EQ(UndoEnabled(), !undo.empty()) << step;
            ASSERT_EQ(RedoEnabled(), !redo.empty()) << step;
            // Once set, the flag stays set for the rest of the sequence, since no operation here
            // clears it.
            ASSERT_EQ(CTaEditorObjectManager::GetInstance()->IsNeedToSave(), modified) << step;
        }
        // The actions refer to this seed's objects, which are destroyed at the end of the round.
        Manager()->ResetStackAction();
    }
}

TEST_F(SetPropertyAction, ManyPushesThenAsManyUndosAndRedos)
{
    CEditedObject object("object");
    const SOneObjectEdit edit(object, 1);
    for (int32_t v = 1; v <= 3000; ++v)
    {
        // Made before the assignment, so the action pushed in round v keeps v - 1. Undoing all of
        // them runs from 3000 back to 0, and redoing returns to 3000.
        Manager()->PushWithoutDo(edit.Make());
        object.values.i = v;
    }
    for (int n = 0; n < 3000; ++n)
        Manager()->Undo();
    EXPECT_EQ(object.values.i, 0);
    // Both extremes are checked: undo goes off when the last action is undone, and redo goes off
    // when the last one is redone.
    EXPECT_FALSE(UndoEnabled());
    for (int n = 0; n < 3000; ++n)
        Manager()->Redo();
    EXPECT_EQ(object.values.i, 3000);
    EXPECT_FALSE(RedoEnabled());
    EXPECT_TRUE(UndoEnabled());
}

// Qt's own undo stack, on the same sequences, sets the same int.
class CSetIntCommand : public QUndoCommand
{
public:
    // The old value is read from the target on construction, so the command has to be created
    // before the target changes.
    CSetIntCommand(int32_t& target, int32_t value) : m_target(target), m_old(target), m_new(value) {}
    void redo() override { m_target = m_new; }
    void undo() override { m_target = m_old; }

private:
    int32_t& m_target;
    int32_t m_old;
    int32_t m_new;
};

// Runs the same random operations on the manager and on a QUndoStack, each with its own integer,
// and compares the value and both enabled states after each step.
TEST_F(SetPropertyAction, UndoAndRedoActionsAgreeWithQUndoStack)
{
    for (unsigned seed = 1; seed <= 100; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        CEditedObject object("object");
        int32_t peerValue = 0;
        QUndoStack peer;
        const SOneObjectEdit edit(object, 1);
        Manager()->ResetStackAction();
        for (int step = 0; step < 60; ++step)
        {
            const unsigned what = random() % 10;
            if (what < 4)
            {
                const int32_t value = static_cast<int32_t>(random() % 1000);
                // The manager records first and the value is set by hand afterwards. QUndoStack
                // sets the value itself, because its push calls redo and also takes ownership of
                // the command.
                Manager()->Push(edit.Make());
                object.values.i = value;
                peer.push(new CSetIntCommand(peerValue, value));
            }
            else if (what < 7)
            {
                // Neither side is asked first whether it can undo, so the behaviour on an empty
                // stack is compared as well. The same goes for redo below.
                Manager()->Undo();
                peer.undo();
            }
            else if (what < 9)
            {
                Manager()->Redo();
                peer.redo();
            }
            else
            {
                // Clearing keeps the current value on both sides and only removes the history.
                Manager()->ResetStackAction();
                peer.clear();
            }
            ASSERT_EQ(UndoEnabled(), peer.canUndo()) << step;
            ASSERT_EQ(RedoEnabled(), peer.canRedo()) << step;
            ASSERT_EQ(object.values.i, peerValue) << step;
        }
        Manager()->ResetStackAction();
    }
}

TEST(UnsavedChangesTitle, TheFlagMarksTheWindowTitle)
{
    QTaMainWindow* window = QTaMainWindow::GetInstance();
    // The identifier is part of the title, so it is set before the flag whose change the title is
    // checked after.
    CTaEditorFileManager::SetCurrentFileLoadedIdentifier("forest");
    CTaEditorObjectManager::GetInstance()->SetNeedToSave(true);
    EXPECT_EQ(window->windowTitle(), "Talvo Editor - forest *");
    EXPECT_TRUE(CTaEditorObjectManager::GetInstance()->IsNeedToSave());
    // Clearing the flag must remove the star and leave the rest of the title as it was.
    CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
    EXPECT_EQ(window->windowTitle(), "Talvo Editor - forest");
    EXPECT_FALSE(CTaEditorObjectManager::GetInstance()->IsNeedToSave());
    // The identifier is shared static state, so it is emptied again for the tests that follow.
    CTaEditorFileManager::SetCurrentFileLoadedIdentifier(CTaIdentifier());
}

} // namespace
