// The parts of a state machine (CTaFSM): states, the transitions between
// them and the triggers that fire transitions. Actions are CTaAction (scene).
//
// Ownership: the machine owns its states; a state does not own its
// transitions, and a transition owns neither its trigger nor its actions.
// Game code keeps those alive for as long as the machine may update.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"

class CTaAction;
class CTaFSM;
class CTaFSMStateTransition;
class CTaScriptTreeNode;

// Fires a transition; game code derives its own and answers IsTriggered.
class CTaTrigger
{
public:
    explicit CTaTrigger(const TTaString<char>& text) : m_text(text) {}
    virtual ~CTaTrigger() = default;

    // Reads settings from a script-tree node; the base reads nothing.
    virtual void Initialize(CTaScriptTreeNode* node) { (void)node; }
    // True when the transition should fire now.
    virtual bool IsTriggered() = 0;

    const TTaString<char>& GetTriggerString() const { return m_text; }
    void GetTriggerString(const TTaString<char>& text) { m_text = text; }

private:
    TTaString<char> m_text;
};

class CTaFSMState
{
public:
    CTaFSMState(const CTaIdentifier& identifier, CTaFSM* machine) : m_identifier(identifier), m_pFSM(machine) {}
    CTaFSMState(const CTaFSMState&) = delete;
    CTaFSMState& operator=(const CTaFSMState&) = delete;
    virtual ~CTaFSMState() = default;

    virtual void OnEnter() {}
    // Checks the transitions in list order and stops at the first one that
    // fires (CheckTrigger); order them by priority with SortTransition first
    // when priorities matter.
    virtual void OnUpdate(float elapsed);
    virtual void OnLeave() {}
    virtual void SetParameters(CTaScriptTreeNode* node) { (void)node; }
    // Reads "name" into the identifier (the editor position and the
    // "settings" child are looked at and not kept) and appends this state to
    // `machine`, which owns it from now on; true.
    virtual bool SerializeFrom(CTaScriptTreeNode* node, CTaFSM* machine);

    void Initialize() {}
    void Release() {}

    // The first transition of highest priority among those of priority 0 or
    // more; null when there is none.
    static CTaFSMStateTransition* GetMaxPriority(CTaArray<CTaFSMStateTransition*> transitions);
    // Orders the transitions by descending priority; equal priorities keep
    // their order.
    void SortTransition();

    void AddStateTransition(CTaFSMStateTransition* transition) { m_aTransitions.Add(transition); }
    CTaFSMStateTransition* GetStateTransition(int index) const { return m_aTransitions[index]; }
    int GetStateTransitionCount() const { return m_aTransitions.GetCount(); }

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }
    CTaFSM* GetFSM() const { return m_pFSM; }

private:
    CTaIdentifier m_identifier;
    CTaArray<CTaFSMStateTransition*> m_aTransitions; // not owned
    CTaFSM* m_pFSM;
};

class CTaFSMStateTransition
{
public:
    // The action pointers are copied in order; nothing here is owned.
    CTaFSMStateTransition(CTaFSMState* reachable, CTaFSMState* owner, CTaTrigger* trigger,
                          const CTaArray<CTaAction*>& actions, int priority);
    virtual ~CTaFSMStateTransition() = default;

    // False when the trigger does not fire (or there is none). Otherwise runs
    // every action in order, changes the owner's machine to the reachable
    // state and returns true.
    bool CheckTrigger();

    void Initialize() {}
    void Release() {}

    CTaFSMState* GetReachableState() const { return m_pReachable; }
    void SetReachableState(CTaFSMState* state) { m_pReachable = state; }
    CTaFSMState* GetOwnerState() const { return m_pOwner; }
    CTaTrigger* GetTrigger() const { return m_pTrigger; }
    void SetTrigger(CTaTrigger* trigger) { m_pTrigger = trigger; }
    CTaAction* GetAction(int index) const { return m_aActions[index]; }
    int GetActionCount() const { return m_aActions.GetCount(); }
    int GetPriority() const { return m_iPriority; }
    void SetPriority(int priority) { m_iPriority = priority; }

private:
    CTaFSMState* m_pReachable;
    CTaFSMState* m_pOwner;
    CTaTrigger* m_pTrigger;
    CTaArray<CTaAction*> m_aActions;
    int m_iPriority;
};
