/*
 * Connects the files layer to plugins and components, and runs the manager's passes over its two
 * lists. Data-set instances call a stateless host object, which forwards to the plugin manager,
 * the component or the component manager, so the files layer needs no scene types of its own. The
 * passes walk the lists by index and read the count again at each step, so an entry appended
 * during a pass is still reached by it.
 */
#include "scene/TaComponentManager.h"

#include "app/TaPlugin.h"
#include "app/TaPluginManager.h"
#include "files/TaDataSetInstance.h"
#include "scene/TaComponent.h"

namespace
{

class CTaSceneDataSetComponentHost final : public ITaDataSetComponentHost
{
public:
    CTaPlugin* FindPlugin(const CTaIdentifier& plugin) const override
    {
        return CTaPluginManager::GetInstance()->FindPlugin(plugin);
    }
    CTaComponent* CreateComponent(CTaPlugin* plugin, const CTaIdentifier& kind) const override
    {
        return plugin->CreateComponent(kind);
    }
    void SetOwnerInstance(CTaComponent* component, CTaDataSetInstance* instance) const override
    {
        component->SetOwnerInstance(instance);
    }
    void InitializeComponent(CTaComponent* component, const CTaIdentifier& object,
                             const CTaIdentifier& instanceName) const override
    {
        // Both identifiers are set before Initialize, so that an override can already read which
        // object and instance it belongs to.
        component->SetIdObjectIdentifier(object);
        component->SetIdDataSetInstanceIdentifier(instanceName);
        component->Initialize();
    }
    void RegisterComponent(CTaComponent* component) const override
    {
        CTaComponentManager::GetInstance()->RegisterComponent(component);
    }
    void UnregisterComponent(CTaComponent* component) const override
    {
        CTaComponentManager::GetInstance()->UnregisterComponent(component);
    }
    void DeleteComponent(CTaComponent* component) const override { delete component; }
};

const CTaSceneDataSetComponentHost s_dataSetComponentHost;

} // namespace

void TaInstallDataSetComponentHost()
{
    // Components call this at every construction; repeated calls hand over the same address, and
    // the object behind it has static storage, so the pointer does not go stale during play.
    TaSetDataSetComponentHost(&s_dataSetComponentHost);
}

bool CTaComponentManager::Initialize(const TTaString<char>&, const TTaString<char>&)
{
    m_iCounter = 0;
    return true;
}

void CTaComponentManager::ActivateComponent()
{
    for (int32_t i = 0; i < m_aComponents.GetCount(); ++i)
        m_aComponents[i]->Activate();
}

void CTaComponentManager::PostActivateComponent()
{
    for (int32_t i = 0; i < m_aComponents.GetCount(); ++i)
        m_aComponents[i]->PostActivate();
}

void CTaComponentManager::DeActivateComponent()
{
    for (int32_t i = 0; i < m_aComponents.GetCount(); ++i)
        m_aComponents[i]->DeActivate();
}

void CTaComponentManager::Update(float elapsed)
{
    for (int32_t i = 0; i < m_aComponents.GetCount(); ++i)
    {
        // Kept in a local so that both calls reach the same component even if a state machine's
        // update changes the list.
        CTaComponent* component = m_aComponents[i];
        component->UpdateFSM(elapsed);
        component->Update(elapsed);
    }
}

void CTaComponentManager::DestroyComponent()
{
    // The list is taken first: each component leaves it (and its data-set
    // instance) in its destructor.
    CTaArray<CTaComponent*> doomed = m_aComponents;
    // With the list already empty, the UnregisterComponent call in each destructor finds nothing
    // to remove, and the loop over the copy is not disturbed.
    m_aComponents.SetCount(0);
    for (int32_t i = 0; i < doomed.GetCount(); ++i)
        delete doomed[i];
}

void CTaComponentManager::AddListener(CTaComponentMessageListener* listener)
{
    if (listener && m_aListeners.Find(listener) < 0)
        m_aListeners.Add(listener);
}

void CTaComponentManager::SendGlobalMessage(const CTaComponentMessage& message)
{
    for (int32_t i = 0; i < m_aListeners.GetCount(); ++i)
        m_aListeners[i]->ReceiveMessage(message);
}
