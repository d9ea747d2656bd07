// CTaFSM: a finite state machine of game logic. The machine owns its states
// (CTaFSMState); each state lists transitions that, when their trigger
// fires, run their actions and switch the machine to another state. Game
// code derives its own states, triggers and actions.
//
// Components hold machines they do not own and advance each one before their
// own update every frame (CTaComponent::UpdateFSM); CTaFSMManager owns and
// advances machines of its own. A machine can be read from an XML script
// tree whose root is "fsm". Derived machines may override Update. Costs one
// pointer array; no allocation until the first state. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

class CTaFSMState;
class CTaIdentifier;
class CTaScriptTree;

class CTaFSM
{
public:
    CTaFSM() = default;
    CTaFSM(const CTaFSM&) = delete;
    CTaFSM& operator=(const CTaFSM&) = delete;
    // Deletes the states.
    virtual ~CTaFSM();

    // Appends a state; the machine owns it from now on.
    void AddState(CTaFSMState* state);
    // A new plain state named `name`, owned by this machine, appended.
    CTaFSMState* CreateState(const TTaString<char>& name);
    // The first state with that identifier, or null.
    CTaFSMState* FindState(const CTaIdentifier& identifier) const;
    CTaFSMState* GetState(int index) const { return m_aStates[index]; }
    int GetStateCount() const { return m_aStates.GetCount(); }

    // Leaves the current state and enters `state`; nothing when `state` is
    // not one of this machine's states. Changing to the current state leaves
    // and re-enters it.
    void ChangeState(CTaFSMState* state);

    // Advances the machine by elapsed seconds: the current state's update,
    // which checks its transitions. Nothing without a current state.
    virtual void Update(float elapsed);

    // Deletes every state; the current and default states are cleared with
    // them, so nothing is left pointing at a freed state.
    void Release();

    // Reads the XML file at `path` and builds the machine from it
    // (LoadFromStream); true only when both succeed.
    bool Initialize(const TTaString<char>& path);
    // Builds the machine from a tree whose root is "fsm": each child of
    // "state_list" becomes a plain state named by its "name", "default_state"
    // names the default, "state_transition_list" is read and makes nothing
    // (no trigger can be made from a name). Enters the default state when
    // there is one. False, machine untouched, for any other root.
    bool LoadFromStream(CTaScriptTree& tree);
    // Machines are not written back; always false.
    bool Save() { return false; }

    CTaFSMState* GetDefaultState() const { return m_pDefaultState; }
    void SetDefaultState(CTaFSMState* state) { m_pDefaultState = state; }
    CTaFSMState* GetCurrentState() const { return m_pCurrentState; }
    // Stores the state without leaving the old one or entering the new one.
    void SetCurrentState(CTaFSMState* state) { m_pCurrentState = state; }

private:
    CTaFSMState* m_pDefaultState = nullptr;
    CTaFSMState* m_pCurrentState = nullptr;
    CTaArray<CTaFSMState*> m_aStates; // owned
};
