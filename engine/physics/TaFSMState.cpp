/*
 * Decides when a machine leaves its current state. OnUpdate asks the transitions in list order;
 * the one whose trigger fires runs its actions and then calls ChangeState on its owner's machine,
 * so the switch happens inside the OnUpdate of the state being left. Priorities play no part in
 * that walk. They count only in SortTransition, which reorders the list, and in GetMaxPriority,
 * which picks from a list handed to it.
 */
#include "physics/TaFSMState.h"

#include "files/TaScriptTreeNode.h"
#include "physics/TaFSM.h"
#include "scene/TaAction.h"

void CTaFSMState::OnUpdate(float elapsed)
{
    (void)elapsed;
    for (int i = 0; i < m_aTransitions.GetCount(); ++i)
    {
        // Stop at once: the machine may already be in another state, and a second firing would
        // switch it again within the same update.
        if (m_aTransitions[i] && m_aTransitions[i]->CheckTrigger())
            return;
    }
}

bool CTaFSMState::SerializeFrom(CTaScriptTreeNode* node, CTaFSM* machine)
{
    static const CTaIdentifier name("name");
    static const CTaIdentifier editorProperties("editor_properties");
    static const CTaIdentifier position("position");
    static const CTaIdentifier x("x");
    static const CTaIdentifier y("y");
    static const CTaIdentifier settings("settings");

    // A null node leaves the identifier as it was, but the state is still handed to the machine.
    if (node)
    {
        m_identifier = CTaIdentifier(node->GetAttributeValueAsString(name));
        // The editor's placement of the state and its settings node belong to
        // the editor; the run-time state keeps neither.
        if (const CTaScriptTreeNode* editor = node->FindChild(editorProperties))
        {
            if (const CTaScriptTreeNode* place = editor->FindChild(position))
            {
                (void)place->GetAttributeValueAsFloat(x);
                (void)place->GetAttributeValueAsFloat(y);
            }
        }
        (void)node->FindChild(settings);
    }
    // AddState does not set m_pFSM; GetFSM goes on returning the machine given to the constructor,
    // and that is the one transitions switch.
    if (machine)
        machine->AddState(this);
    return true;
}

CTaFSMStateTransition* CTaFSMState::GetMaxPriority(CTaArray<CTaFSMStateTransition*> transitions)
{
    CTaFSMStateTransition* best = nullptr;
    for (int i = 0; i < transitions.GetCount(); ++i)
    {
        CTaFSMStateTransition* transition = transitions[i];
        // A negative priority only keeps a transition out of this choice; OnUpdate still checks
        // it.
        if (!transition || transition->GetPriority() < 0)
            continue;
        // Strictly greater: the first of equal priorities wins.
        if (!best || transition->GetPriority() > best->GetPriority())
            best = transition;
    }
    return best;
}

void CTaFSMState::SortTransition()
{
    // Insertion sort: stable, and transition lists are short.
    for (int i = 1; i < m_aTransitions.GetCount(); ++i)
    {
        CTaFSMStateTransition* moving = m_aTransitions[i];
        // A null entry sorts as priority 0, ahead of negative priorities.
        const int priority = moving ? moving->GetPriority() : 0;
        int j = i;
        while (j > 0)
        {
            CTaFSMStateTransition* before = m_aTransitions[j - 1];
            // Stopping at an equal priority keeps the order: 1, 3a, 3b becomes 3a, 1, 3b and then
            // 3a, 3b, 1.
            if ((before ? before->GetPriority() : 0) >= priority)
                break;
            m_aTransitions[j] = before;
            --j;
        }
        m_aTransitions[j] = moving;
    }
}

CTaFSMStateTransition::CTaFSMStateTransition(CTaFSMState* reachable, CTaFSMState* owner, CTaTrigger* trigger,
                                             const CTaArray<CTaAction*>& actions, int priority)
    : m_pReachable(reachable), m_pOwner(owner), m_pTrigger(trigger), m_iPriority(priority)
{
    for (int i = 0; i < actions.GetCount(); ++i)
        m_aActions.Add(actions[i]);
}

bool CTaFSMStateTransition::CheckTrigger()
{
    if (!m_pTrigger || !m_pTrigger->IsTriggered())
        return false;
    for (int i = 0; i < m_aActions.GetCount(); ++i)
    {
        if (m_aActions[i])
            m_aActions[i]->Execute();
    }
    // The actions have run by now, with the old state still current. The result says that the
    // trigger fired, even when there is no machine or ChangeState refuses the target.
    if (m_pOwner && m_pOwner->GetFSM())
        m_pOwner->GetFSM()->ChangeState(m_pReachable);
    return true;
}
