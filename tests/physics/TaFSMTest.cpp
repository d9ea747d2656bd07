// State machines: changing state, updating through the first firing
// transition, priorities, reading a machine from XML, the manager's update
// order, and Release leaving no pointer into deleted states.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/TaScriptTree.h"
#include "physics/TaFSM.h"
#include "physics/TaFSMManager.h"
#include "physics/TaFSMState.h"
#include "scene/TaAction.h"
#include "support/TaTestSupport.h"

namespace
{
// What the states, triggers and actions of a case did, in order.
std::string& Journal()
{
    // A function-local static is built on first use and then shared by the whole process, so
    // entries pile up across cases until someone clears them.
    static std::string s_journal;
    return s_journal;
}
void Note(const std::string& entry)
{
    // The separator goes in only between entries, so "enter a" followed by "leave a" reads "enter
    // a, leave a", and the expected strings must match that exactly.
    if (!Journal().empty())
        Journal() += ", ";
    Journal() += entry;
}

class CJournalState : public CTaFSMState
{
public:
    CJournalState(const char* name, CTaFSM* machine) : CTaFSMState(CTaIdentifier(name), machine), m_name(name) {}
    void OnEnter() override { Note("enter " + m_name); }
    void OnLeave() override { Note("leave " + m_name); }
    std::string m_name;
};

// The check is noted before the fixed answer is returned, so a trigger that does not fire still
// shows up, and one missing from the journal was not asked at all.
class CJournalTrigger : public CTaTrigger
{
public:
    CJournalTrigger(const char* name, bool fires) : CTaTrigger(name), m_name(name), m_bFires(fires) {}
    bool IsTriggered() override
    {
        Note("check " + m_name);
        return m_bFires;
    }
    std::string m_name;
    bool m_bFires;
};

class CJournalAction : public CTaAction
{
public:
    explicit CJournalAction(const char* name) : m_name(name) {}
    void Execute() override { Note("act " + m_name); }
    std::string m_name;
};

// A state added to `machine` (which owns it).
CJournalState* AddState(CTaFSM& machine, const char* name)
{
    // The machine deletes the state, so the returned pointer is good only until the machine is
    // released or destroyed.
    CJournalState* state = new CJournalState(name, &machine);
    machine.AddState(state);
    return state;
}

// Gives null a printable form, so that "no state" can be compared inside the same expected string
// as a name.
std::string NameOf(const CTaFSMState* state)
{
    return state ? state->GetIdentifier().GetName() : "null";
}

// Each call writes a new file, machine1.xml, machine2.xml and so on, in one folder made on the
// first call, so no case reads another's text.
std::string WriteMachineFile(const std::string& text)
{
    static const std::filesystem::path folder = ta_test_support::UniqueTestFolder("fsm_");
    static int counter = 0;
    const std::filesystem::path path = folder / ("machine" + std::to_string(++counter) + ".xml");
    ta_test_support::WriteFileText(path, text);
    return path.string();
}

bool ReadMachine(CTaFSM& machine, const std::string& path)
{
    return machine.Initialize(TTaString<char>(path.c_str()));
}

// The default is deliberately the second state, so taking the first state by mistake would show.
// The case reading this text expects no transitions on "idle", although the list names one.
const char* const kTwoStates = "<fsm>\n"
                               "  <state_list>\n"
                               "    <state name=\"idle\"><editor_properties><position x=\"1\" y=\"2\"/>"
                               "</editor_properties><settings/></state>\n"
                               "    <state name=\"walk\"/>\n"
                               "  </state_list>\n"
                               "  <default_state name=\"walk\"/>\n"
                               "  <state_transition_list>\n"
                               "    <transition in=\"idle\" out=\"walk\" trigger=\"on_move\"/>\n"
                               "  </state_transition_list>\n"
                               "</fsm>\n";

// Each case runs on an empty journal and returns what it observed; the
// journal of the machine's own calls is appended after " | ".
struct SMachineCase
{
    const char* name;
    // Builds its own machines and returns only text, because everything local to it is gone by the
    // time the result is compared.
    std::function<std::string()> run;
    const char* expected;
};

const SMachineCase kMachineCases[] = {
    {"change to another machine's state changes nothing",
     [] {
         CTaFSM mine, other;
         CJournalState* a = AddState(mine, "a");
         CJournalState* b = AddState(other, "b");
         mine.ChangeState(a);
         // Drops the "enter a" of the setup, so the empty journal in the expected text proves that
         // neither refused change left or entered a state.
         Journal().clear();
         mine.ChangeState(b);
         mine.ChangeState(nullptr);
         return NameOf(mine.GetCurrentState());
     },
     "a | "},
    {"change to the current state leaves and re-enters it",
     [] {
         CTaFSM machine;
         CJournalState* a = AddState(machine, "a");
         machine.ChangeState(a);
         // Asking for the current state is not a shortcut: it adds "leave a, enter a" after the
         // first "enter a".
         machine.ChangeState(a);
         return NameOf(machine.GetCurrentState());
     },
     "a | enter a, leave a, enter a"},
    {"update without a current state does nothing",
     [] {
         CTaFSM machine;
         CJournalState* a = AddState(machine, "a");
         CJournalTrigger fires("t", true);
         // A transition that would fire at once: had the update looked at it, the journal would
         // hold "check t". Adding a state does not make it current, so nothing is checked.
         CTaFSMStateTransition transition(a, a, &fires, CTaArray<CTaAction*>(), 0);
         a->AddStateTransition(&transition);
         machine.Update(0.5f);
         return NameOf(machine.GetCurrentState());
     },
     "null | "},
    {"the first firing transition runs its actions in order, then changes state",
     [] {
         CTaFSM machine;
         CJournalState* a = AddState(machine, "a");
         CJournalState* b = AddState(machine, "b");
         CJournalState* c = AddState(machine, "c");
         CJournalTrigger idle("t1", false), fires("t2", true), later("t3", true);
         CJournalAction actA("A"), actB("B"), actC("C");
         CTaArray<CTaAction*> ab, cOnly;
         ab.Add(&actA);
         ab.Add(&actB);
         cOnly.Add(&actC);
         // The target comes first and the source second. t3 has the highest priority, 9, yet t2
         // wins: the update follows the order of adding, stops at the first trigger that fires,
         // and so leaves no "check t3".
         CTaFSMStateTransition t1(c, a, &idle, cOnly, 0), t2(b, a, &fires, ab, 0), t3(c, a, &later, cOnly, 9);
         // A null transition offered first must not keep the update from reaching t1.
         a->AddStateTransition(nullptr);
         a->AddStateTransition(&t1);
         a->AddStateTransition(&t2);
         a->AddStateTransition(&t3);
         machine.ChangeState(a);
         Journal().clear();
         machine.Update(0.016f);
         return NameOf(machine.GetCurrentState());
     },
     "b | check t1, check t2, act A, act B, leave a, enter b"},
    {"a transition to a state outside the machine runs its actions and stays",
     [] {
         CTaFSM machine, other;
         CJournalState* a = AddState(machine, "a");
         CJournalState* elsewhere = AddState(other, "x");
         CJournalTrigger fires("t", true);
         CJournalAction act("A");
         CTaArray<CTaAction*> actions;
         actions.Add(&act);
         // The target belongs to the other machine. The actions run before the change is tried, so
         // "act A" is noted, then the change is refused and no "leave a" follows.
         CTaFSMStateTransition transition(elsewhere, a, &fires, actions, 0);
         a->AddStateTransition(&transition);
         machine.ChangeState(a);
         Journal().clear();
         machine.Update(0.016f);
         return NameOf(machine.GetCurrentState());
     },
     "a | check t, act A"},
    {"Release clears the current and default states",
     [] {
         CTaFSM machine;
         CJournalState* a = AddState(machine, "a");
         machine.SetDefaultState(a);
         machine.ChangeState(a);
         // Cleared before Release rather than after, so the expected text also shows that
         // releasing does not call OnLeave on the current state.
         Journal().clear();
         machine.Release();
         // Neither may reach the deleted state.
         machine.Update(0.016f);
         CJournalState* b = AddState(machine, "b");
         // Only "enter b" may follow. A current pointer still set to the old state would call
         // OnLeave on deleted memory here.
         machine.ChangeState(b);
         return NameOf(machine.GetDefaultState()) + " " + std::to_string(machine.GetStateCount());
     },
     "null 1 | enter b"},
    {"an XML machine with two states and a default enters the default",
     [] {
         CTaFSM machine;
         const bool read = ReadMachine(machine, WriteMachineFile(kTwoStates));
         // Reads as result, state count, first state, default, current, and transitions of the
         // first state. The journal stays empty because the machine creates its own states, not
         // journalling ones.
         return std::string(read ? "read " : "failed ") + std::to_string(machine.GetStateCount()) + " " +
                NameOf(machine.GetState(0)) + " " + NameOf(machine.GetDefaultState()) + " " +
                NameOf(machine.GetCurrentState()) + " " +
                std::to_string(machine.GetState(0)->GetStateTransitionCount());
     },
     "read 2 idle walk walk 0 | "},
    {"a default naming no state is not taken",
     [] {
         CTaFSM machine;
         // The unknown default does not fail the read; it only leaves both the default and the
         // current state null.
         const bool read = ReadMachine(machine, WriteMachineFile(
             "<fsm><state_list><state name=\"idle\"/></state_list><default_state name=\"run\"/></fsm>"));
         return std::string(read ? "read " : "failed ") + NameOf(machine.GetDefaultState()) + " " +
                NameOf(machine.GetCurrentState());
     },
     "read null null | "},
    {"a root other than fsm is refused and changes nothing",
     [] {
         CTaFSM machine;
         // The machine is given a current state beforehand, so the count of 1 and the name "a"
         // show that a refused file neither clears nor adds anything.
         CJournalState* a = AddState(machine, "a");
         machine.ChangeState(a);
         Journal().clear();
         const bool read = ReadMachine(machine, WriteMachineFile(
             "<machine><state_list><state name=\"idle\"/></state_list><default_state name=\"idle\"/></machine>"));
         return std::string(read ? "read " : "refused ") + std::to_string(machine.GetStateCount()) + " " +
                NameOf(machine.GetCurrentState());
     },
     "refused 1 a | "},
    {"a missing or malformed file is refused",
     [] {
         CTaFSM machine;
         // The empty file is written only to learn the folder. The name beside it does not fit the
         // machineN.xml pattern, so it cannot exist there.
         const bool missing = ReadMachine(machine, (std::filesystem::path(WriteMachineFile("")).parent_path() /
                                                  "no_such_machine.xml")
                                                     .string());
         const bool malformed = ReadMachine(machine, WriteMachineFile("<fsm><state_list>"));
         return std::to_string(missing) + " " + std::to_string(malformed) + " " +
                std::to_string(machine.GetStateCount());
     },
     "0 0 0 | "},
};

class TaFSMCaseTest : public ::testing::TestWithParam<SMachineCase>
{
};

TEST_P(TaFSMCaseTest, BehavesAsTheTableSays)
{
    Journal().clear();
    // Run in its own statement so that the journal is read only afterwards. The case's machines
    // are destroyed by then too, so an entry made during destruction would also break the match.
    const std::string observed = GetParam().run();
    EXPECT_EQ(GetParam().expected, observed + " | " + Journal());
}

INSTANTIATE_TEST_SUITE_P(Machines, TaFSMCaseTest, ::testing::ValuesIn(kMachineCases),
                         [](const ::testing::TestParamInfo<SMachineCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index is used instead of the row's descriptive text. Inserting a
                             // row renumbers the later ones.
                             return "Case" + std::to_string(info.index);
                         });

// Transitions of the given priorities, owned by the test.
std::vector<std::unique_ptr<CTaFSMStateTransition>> Transitions(std::initializer_list<int> priorities)
{
    // Held by pointer so that each transition keeps its address while the vector grows; the tests
    // compare addresses. Null states and triggers will do, since these transitions are not fired.
    std::vector<std::unique_ptr<CTaFSMStateTransition>> made;
    for (int priority : priorities)
        made.push_back(std::make_unique<CTaFSMStateTransition>(nullptr, nullptr, nullptr, CTaArray<CTaAction*>(),
                                                               priority));
    return made;
}

TEST(TaFSMStateTest, MaxPriorityIsTheFirstOfTheHighestAmongNonNegative)
{
    struct SCase
    {
        std::initializer_list<int> priorities;
        int expected; // index, -1 for null
    };
    // In {2, 5, 5} the earlier 5 wins, index 1. Zero still qualifies, so {-3, 0, -1} gives index
    // 1, while a list that is empty or all negative gives null.
    const SCase cases[] = {{{2, 5, 5}, 1}, {{-1, -7}, -1}, {{}, -1}, {{-3, 0, -1}, 1}, {{4, 9, -2, 9}, 1}};
    for (const SCase& c : cases)
    {
        auto made = Transitions(c.priorities);
        CTaArray<CTaFSMStateTransition*> list;
        for (auto& t : made)
            list.Add(t.get());
        CTaFSMStateTransition* best = CTaFSMState::GetMaxPriority(list);
        EXPECT_EQ(c.expected < 0 ? nullptr : made[static_cast<size_t>(c.expected)].get(), best)
            << "case with " << c.priorities.size() << " transitions, expected " << c.expected;
    }
}

TEST(TaFSMStateTest, SortTransitionOrdersByDescendingPriorityKeepingTies)
{
    // Declared before the machine, so the transitions outlive the state that holds plain pointers
    // to them.
    auto made = Transitions({1, 5, 3, 5, 1, -2, 3});
    CTaFSM machine;
    CTaFSMState* state = machine.CreateState("s");
    for (auto& t : made)
        state->AddStateTransition(t.get());
    state->SortTransition();
    // Indices into the list above, with priorities 5, 5, 3, 3, 1, 1, -2. Equal ones keep their
    // order of adding, and the negative one goes last instead of being dropped.
    const size_t expected[] = {1, 3, 2, 6, 0, 4, 5};
    ASSERT_EQ(7, state->GetStateTransitionCount());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(made[expected[i]].get(), state->GetStateTransition(i)) << "position " << i;
}

TEST(TaFSMManagerTest, UpdatesItsMachinesInOrderAndReleasesThem)
{
    CTaFSMManager* manager = CTaFSMManager::GetInstance();
    // The manager is shared by the process, so machines left from earlier use would upset the
    // count of 2 and the journal.
    manager->Release();
    // Neither trigger fires, so the null targets below are not used and both machines stay in
    // their states.
    CJournalTrigger first("first", false), second("second", false);
    CTaFSMStateTransition watchFirst(nullptr, nullptr, &first, CTaArray<CTaAction*>(), 0),
        watchSecond(nullptr, nullptr, &second, CTaArray<CTaAction*>(), 0);
    CTaFSM* one = manager->CreateFSM();
    CTaFSM* two = manager->CreateFSM();
    CTaFSMState* a = one->CreateState("a");
    CTaFSMState* b = two->CreateState("b");
    EXPECT_EQ(one, a->GetFSM());
    a->AddStateTransition(&watchFirst);
    b->AddStateTransition(&watchSecond);
    // Without a current state the update would check no trigger, and the journal could not show
    // the order.
    one->ChangeState(a);
    two->ChangeState(b);
    ASSERT_EQ(2, manager->GetFSMCount());

    Journal().clear();
    manager->Update(0.016f);
    EXPECT_EQ("check first, check second", Journal());

    // The machines and their states are gone after this, so one, two, a and b must not be used
    // again.
    manager->Release();
    EXPECT_EQ(0, manager->GetFSMCount());
    Journal().clear();
    manager->Update(0.016f);
    EXPECT_EQ("", Journal());
    CTaFSMManager::DeleteInstance();
}

TEST(TaFSMTest, LoadFromStreamRefusesAnEmptyTree)
{
    CTaFSM machine;
    CTaScriptTree tree;
    // A tree without a root is refused, yet the same machine then accepts a bare "fsm" root, which
    // is a valid machine with no states and no current one.
    EXPECT_FALSE(machine.LoadFromStream(tree));
    tree.CreateRootNode(CTaIdentifier("fsm"));
    EXPECT_TRUE(machine.LoadFromStream(tree));
    EXPECT_EQ(0, machine.GetStateCount());
    EXPECT_EQ(nullptr, machine.GetCurrentState());
}
}  // namespace
