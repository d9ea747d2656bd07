// CTaComponentManager: the process-wide list of registered game components,
// as far as the base layer uses it: data-set instances register the component
// they generate and unregister it before deleting it. The manager never owns
// or deletes a component.
//
// The scene model adds the per-frame updates and the activation around this
// list. One pointer array; registration is a linear check for duplicates.
// Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"

#include <cstdint>

class CTaComponent;

class CTaComponentManager : public CTaSingleton<CTaComponentManager>
{
    friend class CTaSingleton<CTaComponentManager>;

public:
    CTaComponentManager(const CTaComponentManager&) = delete;
    CTaComponentManager& operator=(const CTaComponentManager&) = delete;
    virtual ~CTaComponentManager() = default;

    // Appends the component; null or an already registered one changes nothing.
    void RegisterComponent(CTaComponent* component)
    {
        if (component && m_aComponents.Find(component) < 0)
            m_aComponents.Add(component);
    }
    // Removes the first occurrence, keeping the order of the others.
    void UnregisterComponent(CTaComponent* component) { m_aComponents.Remove(component); }

    int32_t GetComponentCount() const { return m_aComponents.GetCount(); }
    // 0 <= index < count is the caller's duty.
    CTaComponent* GetComponent(int32_t index) const { return m_aComponents[index]; }

private:
    CTaComponentManager() = default;

    CTaArray<CTaComponent*> m_aComponents;
};
