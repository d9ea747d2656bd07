/*
 * Implements how a component is built, copied and taken apart, and the lists it carries. Each new
 * component installs the host through which data-set instances reach plugins and components.
 * Destruction runs from the inside out: variables first, then the link from the owning instance,
 * then the manager's component list, and last, in the listener base, the manager's listener list.
 * State machines are borrowed and variable records are owned, so copying shares the former and
 * leaves out the latter.
 */
#include "scene/TaComponent.h"

#include "files/TaDataSetInstance.h"
#include "physics/TaFSM.h"
#include "scene/TaComponentFactory.h"
#include "scene/TaComponentManager.h"

CTaComponentMessageListener::~CTaComponentMessageListener()
{
    // Asked only of a manager that exists: a listener that outlives the
    // manager has no list to leave.
    if (CTaComponentManager::IsInstanced())
        CTaComponentManager::GetInstance()->RemoveListener(this);
}

CTaComponent::CTaComponent()
{
    TaInstallDataSetComponentHost();
}

CTaComponent::CTaComponent(const CTaComponent& other)
    : CTaComponentMessageListener(other), m_pReserved(other.m_pReserved), m_idObject(other.m_idObject),
      m_idDataSetInstance(other.m_idDataSetInstance), m_aFSMs(other.m_aFSMs)
{
    TaInstallDataSetComponentHost();
}

CTaComponent& CTaComponent::operator=(const CTaComponent& other)
{
    if (&other == this)
        return *this;
    // m_pOwnerInstance is left alone like the variables: the instance that points at this
    // component still does so after the assignment, and the destructor needs that link to clear
    // it.
    m_pReserved = other.m_pReserved;
    m_idObject = other.m_idObject;
    m_idDataSetInstance = other.m_idDataSetInstance;
    m_aFSMs = other.m_aFSMs;
    return *this;
}

CTaComponent::~CTaComponent()
{
    // A derived override of Release does not run from here, because the derived part is already
    // gone; a derived class must free its own resources in its own destructor.
    CTaComponent::Release();
    // Whoever deletes the component, its instance must not delete it again.
    if (m_pOwnerInstance && m_pOwnerInstance->GetAssociatedComponent() == this)
        m_pOwnerInstance->SetAssociatedComponent(nullptr);
    if (CTaComponentManager::IsInstanced())
        CTaComponentManager::GetInstance()->UnregisterComponent(this);
}

void CTaComponent::Release()
{
    // Emptied before the records go, so that a second Release (or the
    // destructor after one) finds nothing to free.
    CTaArray<SVariable*> variables = m_aVariables;
    m_aVariables.SetCount(0);
    for (int32_t i = 0; i < variables.GetCount(); ++i)
        delete variables[i];
}

void CTaComponent::UpdateFSM(float elapsed)
{
    for (int32_t i = 0; i < m_aFSMs.GetCount(); ++i)
        m_aFSMs[i]->Update(elapsed);
}

void CTaComponent::AddFSM(CTaFSM* machine)
{
    if (machine && m_aFSMs.Find(machine) < 0)
        m_aFSMs.Add(machine);
}

void CTaComponent::RemoveFSM(CTaFSM* machine)
{
    if (machine)
        m_aFSMs.Remove(machine);
}

CTaFSM* CTaComponent::GetFSM(int index) const
{
    if (index < 0 || index >= m_aFSMs.GetCount())
        return nullptr;
    return m_aFSMs[index];
}

void* CTaComponent::GetVariableFromIdentifier(const CTaIdentifier& key) const
{
    // The search runs to the end instead of stopping at a match, so a later record hides an
    // earlier one with the same key: with records A, B, A the third is returned, while the first
    // stays owned and counted.
    void* found = nullptr;
    for (int32_t i = 0; i < m_aVariables.GetCount(); ++i)
    {
        if (m_aVariables[i]->m_key == key)
            found = m_aVariables[i]->m_pValue;
    }
    return found;
}

void CTaComponent::ThrowMessage(CTaComponentMessage& message)
{
    message.SetSender(this);
    CTaComponentManager::GetInstance()->SendGlobalMessage(message);
}
