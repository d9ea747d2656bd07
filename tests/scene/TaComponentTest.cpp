// Components, the component manager, component messages and state machines.
#include "files/TaDataSetInstance.h"
#include "files/TaScriptTreeNode.h"
#include "physics/TaFSM.h"
#include "scene/TaAction.h"
#include "scene/TaComponent.h"
#include "scene/TaComponentManager.h"
#include "scene/TaComponentMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every call of the components and machines below, in order.
std::vector<std::string>& Journal()
{
    // Created on first use and shared by all tests of the program, which is why SetUp empties it.
    static std::vector<std::string> s_journal;
    return s_journal;
}

// Writes each call into the journal, so that a test can compare the order of calls across several
// components. The deletion counter is optional and serves the tests about ownership.
class CJournalComponent : public CTaComponent
{
public:
    explicit CJournalComponent(const char* name, int* deletions = nullptr) : m_name(name), m_pDeletions(deletions) {}
    ~CJournalComponent() override
    {
        if (m_pDeletions)
            ++*m_pDeletions;
    }
    void ReceiveMessage(const CTaComponentMessage& message) override
    {
        Journal().push_back(m_name + " got " + message.GetIdentifier().DebugString().GetText());
    }
    void Activate() override { Journal().push_back(m_name + " activate"); }
    void PostActivate() override { Journal().push_back(m_name + " post"); }
    void DeActivate() override { Journal().push_back(m_name + " deactivate"); }
    // std::to_string prints six decimals, so 0.5 appears as 0.500000 in the expected lists.
    void Update(float elapsed) override { Journal().push_back(m_name + " update " + std::to_string(elapsed)); }

    std::string m_name;
    // May be null. Otherwise it points to a counter of the test, which has to outlive the
    // component.
    int* m_pDeletions;
};

class CJournalFSM : public CTaFSM
{
public:
    explicit CJournalFSM(const char* name) : m_name(name) {}
    void Update(float) override { Journal().push_back(m_name + " fsm"); }
    std::string m_name;
};

// A value whose deletions are counted.
struct SCounted
{
    explicit SCounted(int* deletions) : m_pDeletions(deletions) {}
    // There is no null check here: unlike the component, a value always needs a counter.
    ~SCounted() { ++*m_pDeletions; }
    int* m_pDeletions;
};

class TaComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager is shared by all tests, so registrations left by an earlier one are dropped
        // first. Release forgets components without deleting them.
        Manager()->Release();
        Journal().clear();
    }
    void TearDown() override { Manager()->Release(); }
    static CTaComponentManager* Manager() { return CTaComponentManager::GetInstance(); }
};
} // namespace

TEST_F(TaComponentTest, PlayPassesInRegistrationOrder)
{
    CJournalComponent a("a"), b("b");
    CJournalFSM first("first"), second("second");
    a.AddFSM(&first);
    a.AddFSM(&second);
    a.AddFSM(&first);  // present: not again
    a.AddFSM(nullptr); // null: nothing
    EXPECT_EQ(a.GetFSMCount(), 2);
    EXPECT_EQ(a.GetFSM(0), &first);
    // Indexes outside 0 to 1 give null instead of reading past the list.
    EXPECT_EQ(a.GetFSM(-1), nullptr);
    EXPECT_EQ(a.GetFSM(2), nullptr);

    Manager()->RegisterComponent(&b);
    Manager()->RegisterComponent(&a);
    // The second registration does not move b either: it stays ahead of a in every pass below.
    Manager()->RegisterComponent(&b); // registered twice: updated once
    Manager()->RegisterComponent(nullptr);
    EXPECT_EQ(Manager()->GetComponentCount(), 2);
    EXPECT_TRUE(Manager()->ComponentAlreadyRegistered(&a));

    // Each pass visits all components before the next pass begins, so every activate comes before
    // the first post.
    Manager()->ActivateComponent();
    Manager()->PostActivateComponent();
    Manager()->Update(0.5f);
    Manager()->DeActivateComponent();
    // The order is that of registration, b before a. Within the update pass the machines of a
    // component run before its own Update, in the order they were added.
    const std::vector<std::string> expected = {"b activate", "a activate", "b post",           "a post",
                                               "b update 0.500000", "first fsm", "second fsm", "a update 0.500000",
                                               "b deactivate",      "a deactivate"};
    EXPECT_EQ(Journal(), expected);

    // A machine taken out is no longer advanced; the others keep their order.
    a.RemoveFSM(&first);
    // Removing a machine that is no longer there changes nothing.
    a.RemoveFSM(&first);
    Journal().clear();
    // Called on the component directly, this advances its machines only; the component's own
    // Update leaves no entry.
    a.UpdateFSM(1.0f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"second fsm"}));

    Manager()->UnregisterComponent(&b);
    Manager()->UnregisterComponent(&b);
    EXPECT_EQ(Manager()->GetComponentCount(), 1);
    Manager()->Release(); // forgets, deletes nothing (the stack holds them)
    EXPECT_EQ(Manager()->GetComponentCount(), 0);
}

TEST_F(TaComponentTest, Variables)
{
    // Declared outside the block, because the component's destructor still counts into it.
    int deletions = 0;
    {
        CJournalComponent component("v");
        const CTaIdentifier key("speed");
        EXPECT_EQ(component.GetVariableFromIdentifier(key), nullptr);
        // The component takes over the value and deletes it later; the test must not.
        component.AddVariable(CTaComponent::SVariable::Make(key, new SCounted(&deletions)));
        SCounted* later = new SCounted(&deletions);
        // A key that is already present is not replaced. Both records stay, so the earlier value
        // is still freed later.
        component.AddVariable(CTaComponent::SVariable::Make(key, later));
        component.AddVariable(CTaComponent::SVariable::Make(CTaIdentifier("other"), new SCounted(&deletions)));
        // Two records of one key: the later one.
        EXPECT_EQ(component.GetVariableFromIdentifier(key), later);
        component.Release();
        // Two values under speed and one under other make three.
        EXPECT_EQ(deletions, 3);
        EXPECT_EQ(component.GetVariableCount(), 0);
        component.Release();
        // The component can be used again after Release. This fourth value is left for the
        // destructor to free.
        component.AddVariable(CTaComponent::SVariable::Make(key, new SCounted(&deletions)));
    }
    // Release twice, then destruction: each value freed once.
    EXPECT_EQ(deletions, 4);
}

TEST_F(TaComponentTest, Messages)
{
    CJournalComponent sender("sender"), listener("listener");
    CTaComponentMessage message(CTaIdentifier("door_opened"));
    EXPECT_EQ(message.GetSender(), nullptr);
    // No listener: only the sender is set.
    sender.ThrowMessage(message);
    // The sender is filled in even though the broadcast reaches nobody.
    EXPECT_EQ(message.GetSender(), &sender);
    EXPECT_TRUE(Journal().empty());

    Manager()->AddListener(&listener);
    Manager()->AddListener(&listener);
    Manager()->AddListener(nullptr);
    Manager()->AddListener(&sender);
    // Repeated and null listeners are ignored, which leaves listener and sender.
    EXPECT_EQ(Manager()->GetListenerCount(), 2);
    CTaComponentMessage copy(message);
    EXPECT_EQ(copy.GetSender(), &sender);
    // A sender that listens gets its own message too, and the listeners are reached in the order
    // they were added.
    sender.ThrowMessage(copy);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"listener got door_opened", "sender got door_opened"}));
    Manager()->RemoveListener(&listener);
    Manager()->RemoveListener(&sender);
    EXPECT_EQ(Manager()->GetListenerCount(), 0);
}

TEST_F(TaComponentTest, DestroyedListenersLeaveTheBroadcast)
{
    CJournalComponent kept("kept");
    Manager()->AddListener(&kept);
    {
        // Leaves both lists through its own destructor at the end of this block; the test does not
        // unregister it.
        CJournalComponent gone("gone");
        Manager()->AddListener(&gone);
        Manager()->RegisterComponent(&gone);
    }
    // The destroyed component is neither a listener nor registered: the
    // broadcast reaches only the living one (the sanitizer build would
    // report a call into freed memory).
    EXPECT_EQ(Manager()->GetListenerCount(), 1);
    EXPECT_EQ(Manager()->GetComponentCount(), 0);
    Manager()->SendGlobalMessage(CTaComponentMessage(CTaIdentifier("ping")));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"kept got ping"}));
    Manager()->RemoveListener(&kept);
}

TEST_F(TaComponentTest, DestroyComponentDeletesEachOnceWhateverOwnsIt)
{
    int deletions = 0;
    {
        // One component owned by its data-set instance, one owned by nobody.
        CTaDataSetInstance instance(CTaIdentifier("enemy"));
        CJournalComponent* owned = new CJournalComponent("owned", &deletions);
        instance.SetAssociatedComponent(owned);
        EXPECT_EQ(owned->GetOwnerInstance(), &instance);
        // From here the component is known to two parties, the instance and the manager, and must
        // still be deleted only once.
        instance.RegisterAssociatedComponent();
        // Nobody else holds this pointer, so only the manager can delete the component.
        Manager()->RegisterComponent(new CJournalComponent("free", &deletions));
        EXPECT_EQ(Manager()->GetComponentCount(), 2);

        // Unlike Release, this deletes the registered components. For an owned one the instance
        // has to drop its pointer as well, or its own release would delete the component a second
        // time.
        Manager()->DestroyComponent();
        EXPECT_EQ(deletions, 2);
        EXPECT_EQ(Manager()->GetComponentCount(), 0);
        // The instance holds no component any more ...
        EXPECT_EQ(instance.GetAssociatedComponent(), nullptr);
        instance.Release();
    }
    // ... so its destruction deletes nothing again.
    EXPECT_EQ(deletions, 2);

    // The instance's own release still deletes its component once.
    {
        CTaDataSetInstance instance(CTaIdentifier("enemy"));
        instance.SetAssociatedComponent(new CJournalComponent("released", &deletions));
        instance.RegisterAssociatedComponent();
        instance.Release();
        // The deleted component also left the manager, which would otherwise keep a pointer to
        // freed memory.
        EXPECT_EQ(Manager()->GetComponentCount(), 0);
    }
    EXPECT_EQ(deletions, 3);
}

TEST_F(TaComponentTest, ManagerHasNoFileForm)
{
    CTaScriptTreeNode node(CTaIdentifier("components"));
    // Saving reports failure and leaves the node untouched, while loading and Initialize report
    // success. Callers cannot take the two results as a pair.
    EXPECT_FALSE(Manager()->SerializeTo(&node));
    EXPECT_EQ(node.GetAttributeCount(), 0);
    EXPECT_EQ(node.GetChildCount(), 0);
    EXPECT_TRUE(Manager()->SerializeFrom(&node));
    EXPECT_TRUE(Manager()->Initialize("a", "b"));
}

TEST_F(TaComponentTest, CopiesShareTheListsButNotTheOwner)
{
    CTaDataSetInstance instance(CTaIdentifier("enemy"));
    // Created with new because the instance owns it and deletes it in Release.
    CJournalComponent* original = new CJournalComponent("original");
    instance.SetAssociatedComponent(original);
    original->SetIdObjectIdentifier(CTaIdentifier("hero"));
    CJournalFSM machine("m");
    original->AddFSM(&machine);
    int deletions = 0;
    original->AddVariable(CTaComponent::SVariable::Make(CTaIdentifier("hp"), new SCounted(&deletions)));
    // The copy takes the id and the pointers to the machines, but neither the variables nor the
    // owner. The machine must therefore outlive both components.
    CJournalComponent copy(*original);
    // The records stay the original's: each is freed once, by its owner.
    EXPECT_EQ(copy.GetVariableCount(), 0);
    EXPECT_EQ(original->GetVariableCount(), 1);
    EXPECT_EQ(copy.GetIdObjectIdentifier(), CTaIdentifier("hero"));
    EXPECT_EQ(copy.GetFSM(0), &machine);
    EXPECT_EQ(copy.GetOwnerInstance(), nullptr);

    // An action is an interface with one operation.
    struct SAction : CTaAction
    {
        void Execute() override { Journal().push_back("executed"); }
    } action;
    // Called through the base type, so the check goes through the virtual call.
    CTaAction& base = action;
    base.Execute();
    EXPECT_EQ(Journal().back(), "executed");
    instance.Release();
    // Releasing the instance deleted the original and its one value. The copy is still alive here
    // and holds no value to free.
    EXPECT_EQ(deletions, 1);
}
