// CTaComponentManager: the process-wide list of registered game components
// and of the listeners of component messages. Data-set instances register
// the components they generate (and unregister them before deleting them);
// objects register and unregister their instances' components as they enter
// and leave the engine. During play the plugin manager activates every
// component, updates them each frame (state machines first) and deactivates
// them; every pass runs in registration order.
//
// Neither list is owned, except that DestroyComponent deletes every
// registered component (each leaves its data-set instance first). Components
// and listeners leave the lists when they are destroyed. Two pointer arrays;
// registration is a linear check for duplicates. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"

#include <cstdint>

class CTaComponent;
class CTaComponentMessage;
class CTaComponentMessageListener;
class CTaScriptTreeNode;

class CTaComponentManager : public CTaSingleton<CTaComponentManager>
{
    friend class CTaSingleton<CTaComponentManager>;

public:
    CTaComponentManager(const CTaComponentManager&) = delete;
    CTaComponentManager& operator=(const CTaComponentManager&) = delete;
    virtual ~CTaComponentManager() = default;

    // Resets the counter; the two texts are not used. True.
    bool Initialize(const TTaString<char>& first, const TTaString<char>& second);
    // Forgets every registered component without deleting it.
    void Release() { m_aComponents.SetCount(0); }

    // Appends the component; null or an already registered one changes nothing.
    void RegisterComponent(CTaComponent* component)
    {
        if (component && m_aComponents.Find(component) < 0)
            m_aComponents.Add(component);
    }
    // Removes it, keeping the order of the others; nothing when absent.
    void UnregisterComponent(CTaComponent* component) { m_aComponents.Remove(component); }
    bool ComponentAlreadyRegistered(CTaComponent* component) const { return m_aComponents.Find(component) >= 0; }

    int32_t GetComponentCount() const { return m_aComponents.GetCount(); }
    // 0 <= index < count is the caller's duty.
    CTaComponent* GetComponent(int32_t index) const { return m_aComponents[index]; }

    // Activate, PostActivate or DeActivate on every registered component.
    void ActivateComponent();
    void PostActivateComponent();
    void DeActivateComponent();
    // For every registered component: its state machines, then its Update.
    void Update(float elapsed);
    // Deletes every registered component once (each leaves its data-set
    // instance, which then holds none) and empties the list.
    void DestroyComponent();

    // Appends unless null or present.
    void AddListener(CTaComponentMessageListener* listener);
    // Removes it (order kept); destroyed listeners call it themselves.
    void RemoveListener(CTaComponentMessageListener* listener) { m_aListeners.Remove(listener); }
    int32_t GetListenerCount() const { return m_aListeners.GetCount(); }
    // ReceiveMessage on every listener, in registration order.
    void SendGlobalMessage(const CTaComponentMessage& message);

    // Registration order is the order of every pass: nothing to sort.
    void SortByPriority() {}
    // The manager has no file form: writes nothing, false.
    bool SerializeTo(CTaScriptTreeNode*) { return false; }
    // Reads nothing, true.
    bool SerializeFrom(CTaScriptTreeNode*) { return true; }

private:
    CTaComponentManager() = default;

    CTaArray<CTaComponent*> m_aComponents;
    int32_t m_iCounter = 0;
    CTaArray<CTaComponentMessageListener*> m_aListeners;
};
