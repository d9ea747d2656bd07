/*
 * Keeps a set of owned states with at most one of them current, and can build that set from an XML
 * script tree. Initialize parses the file and passes the tree to LoadFromStream, which makes the
 * states, looks up the default by name and enters it through ChangeState. From then on Update
 * passes the elapsed time to the current state, whose transitions call back into ChangeState. The
 * state array decides membership: ChangeState ignores a pointer that is not in it.
 */
#include "physics/TaFSM.h"

#include "core/TaIdentifier.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "physics/TaFSMState.h"

CTaFSM::~CTaFSM()
{
    // The states are deleted while the array still lists them, so Release has to come before
    // Deallocate.
    Release();
    m_aStates.Deallocate();
}

void CTaFSM::AddState(CTaFSMState* state)
{
    m_aStates.Add(state);
}

CTaFSMState* CTaFSM::CreateState(const TTaString<char>& name)
{
    CTaFSMState* state = new CTaFSMState(CTaIdentifier(name), this);
    m_aStates.Add(state);
    return state;
}

CTaFSMState* CTaFSM::FindState(const CTaIdentifier& identifier) const
{
    for (int i = 0; i < m_aStates.GetCount(); ++i)
    {
        // AddState stores whatever pointer it is given, so a slot may be null and is skipped.
        if (m_aStates[i] && m_aStates[i]->GetIdentifier() == identifier)
            return m_aStates[i];
    }
    return nullptr;
}

void CTaFSM::ChangeState(CTaFSMState* state)
{
    if (!state || m_aStates.Find(state) < 0)
        return;
    if (m_pCurrentState)
        m_pCurrentState->OnLeave();
    // The pointer moves between the two callbacks: OnLeave still finds the old state as current,
    // OnEnter already finds the new one. An OnEnter that changes state again therefore leaves the
    // state just entered.
    m_pCurrentState = state;
    state->OnEnter();
}

void CTaFSM::Update(float elapsed)
{
    // A transition may replace m_pCurrentState during this call; the state entered that way gets
    // its first OnUpdate from the next Update.
    if (m_pCurrentState)
        m_pCurrentState->OnUpdate(elapsed);
}

void CTaFSM::Release()
{
    // The two pointers go with the states they point into: a later Update or
    // ChangeState must not reach a deleted state.
    m_pCurrentState = nullptr;
    m_pDefaultState = nullptr;
    m_aStates.DeleteAll();
}

bool CTaFSM::Initialize(const TTaString<char>& path)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML reader;
    if (!reader.Load(tree, path))
        return false;
    return LoadFromStream(tree);
}

bool CTaFSM::LoadFromStream(CTaScriptTree& tree)
{
    static const CTaIdentifier fsm("fsm");
    static const CTaIdentifier stateList("state_list");
    static const CTaIdentifier defaultState("default_state");
    static const CTaIdentifier transitionList("state_transition_list");
    static const CTaIdentifier name("name");
    static const CTaIdentifier in("in");
    static const CTaIdentifier out("out");
    static const CTaIdentifier trigger("trigger");

    const CTaScriptTreeNode* root = tree.GetRootNode();
    if (!root || root->GetIdentifier() != fsm)
        return false;

    // Children are handled in file order, so a "default_state" finds only states that were listed
    // before it or were in the machine already. Loading appends to existing states and does not
    // clear them.
    for (int i = 0; i < root->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = root->GetChild(i);
        if (child->GetIdentifier() == stateList)
        {
            for (int s = 0; s < child->GetChildCount(); ++s)
            {
                // A plain state: nothing in the file says which derived class
                // to make. SerializeFrom names it and hands it to the machine.
                CTaFSMState* state = new CTaFSMState(CTaIdentifier(), this);
                state->SerializeFrom(child->GetChild(s), this);
            }
        }
        else if (child->GetIdentifier() == defaultState)
        {
            CTaFSMState* state = FindState(CTaIdentifier(child->GetAttributeValueAsString(name)));
            if (state)
                m_pDefaultState = state;
        }
        else if (child->GetIdentifier() == transitionList)
        {
            // Read for completeness; a trigger cannot be made from its name,
            // so no transition is built.
            for (int t = 0; t < child->GetChildCount(); ++t)
            {
                const CTaScriptTreeNode* entry = child->GetChild(t);
                (void)entry->GetAttributeValueAsString(in);
                (void)entry->GetAttributeValueAsString(out);
                (void)entry->GetAttributeValueAsString(trigger);
            }
        }
    }

    // SetDefaultState stores a pointer unchecked, so a default may be present that the file did
    // not name; it is entered only when the array holds it.
    if (m_pDefaultState && m_aStates.Find(m_pDefaultState) >= 0)
        ChangeState(m_pDefaultState);
    return true;
}
