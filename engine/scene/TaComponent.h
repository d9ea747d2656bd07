// CTaComponent: behaviour that a plugin attaches to a level object. A data-set
// instance of the object (files/TaDataSetInstance.h) names a component type;
// the plugin's factory (scene/TaComponentFactory.h) makes the component, the
// instance names it after the object and itself, initialises it and
// registers it with the component manager (scene/TaComponentManager.h), which
// drives play: Activate and PostActivate when play starts, every frame the
// component's state machines and then its Update, DeActivate when play stops.
//
// Ownership: the generating data-set instance owns the component and deletes
// it; a component deleted by anyone else (the manager's DestroyComponent)
// first leaves its instance, so that nothing deletes it twice. A component
// leaves the manager's registered components and listeners as it goes. The
// state machines are not owned; the variable records (key and value) are.
//
// Costs two arrays that allocate on first use and two identifiers. Main
// thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "scene/TaComponentMessage.h"

class CTaDataSetInstance;
class CTaFSM;

class CTaComponent : public CTaComponentMessageListener
{
public:
    // One published variable of a derived component: a key and a value the
    // record owns, freed with the function stored beside it.
    struct SVariable
    {
        SVariable(const CTaIdentifier& key, void* value, void (*destroy)(void*))
            : m_key(key), m_pValue(value), m_pDestroy(destroy)
        {
        }
        SVariable(const SVariable&) = delete;
        SVariable& operator=(const SVariable&) = delete;
        ~SVariable()
        {
            if (m_pDestroy)
                m_pDestroy(m_pValue);
        }

        // A record owning a value made with new T.
        template <class T>
        static SVariable* Make(const CTaIdentifier& key, T* value)
        {
            return new SVariable(key, value, [](void* p) { delete static_cast<T*>(p); });
        }

        CTaIdentifier m_key;
        void* m_pValue;
        void (*m_pDestroy)(void*);
    };

    // Both identifiers the default one, no machines, no variables.
    CTaComponent();
    // The identifiers and the same state machines. The variable records are
    // owned and cannot be copied: a copy starts without any (sharing them
    // would free each twice). The copy belongs to no instance.
    CTaComponent(const CTaComponent& other);
    // The same; the component keeps its own variables.
    CTaComponent& operator=(const CTaComponent& other);
    // Release, then out of its instance, the manager's components and its
    // listeners.
    ~CTaComponent() override;

    // --- slots --------------------------------------------------------------------
    // Called once, after both identifiers are set and before the component is
    // registered. The base does nothing.
    virtual void Initialize() {}
    // Frees every variable record with its value; the list is empty after.
    virtual void Release();
    // Play starts.
    virtual void Activate() = 0;
    // Every registered component has been activated.
    virtual void PostActivate() = 0;
    // Play stops.
    virtual void DeActivate() = 0;
    // Once per frame during play, after the component's state machines;
    // elapsed in seconds.
    virtual void Update(float elapsed) = 0;

    // --- state machines -----------------------------------------------------------
    // CTaFSM::Update on every machine, in list order.
    void UpdateFSM(float elapsed);
    // Appends unless null or present.
    void AddFSM(CTaFSM* machine);
    // Removes it (order kept); nothing when null or absent.
    void RemoveFSM(CTaFSM* machine);
    // Null outside 0..count-1.
    CTaFSM* GetFSM(int index) const;
    int GetFSMCount() const { return m_aFSMs.GetCount(); }

    // --- variables ----------------------------------------------------------------
    // The value of the last record whose key matches; null when none.
    void* GetVariableFromIdentifier(const CTaIdentifier& key) const;
    // Appends a record; the component owns it.
    void AddVariable(SVariable* variable)
    {
        if (variable)
            m_aVariables.Add(variable);
    }
    int GetVariableCount() const { return m_aVariables.GetCount(); }

    // --- messages -----------------------------------------------------------------
    // The message's sender becomes this component; then the manager
    // broadcasts it to every listener.
    void ThrowMessage(CTaComponentMessage& message);

    // --- names --------------------------------------------------------------------
    // The object the component belongs to.
    void SetIdObjectIdentifier(const CTaIdentifier& identifier) { m_idObject = identifier; }
    const CTaIdentifier& GetIdObjectIdentifier() const { return m_idObject; }
    // The identifier made from the name of the data-set instance it was made for.
    void SetIdDataSetInstanceIdentifier(const CTaIdentifier& identifier) { m_idDataSetInstance = identifier; }
    const CTaIdentifier& GetIdDataSetInstanceIdentifier() const { return m_idDataSetInstance; }

    // The data-set instance that owns the component (set by the instance).
    CTaDataSetInstance* GetOwnerInstance() const { return m_pOwnerInstance; }
    void SetOwnerInstance(CTaDataSetInstance* instance) { m_pOwnerInstance = instance; }

private:
    void* m_pReserved = nullptr; // kept for game code; the engine does not read it
    CTaIdentifier m_idObject;
    CTaIdentifier m_idDataSetInstance;
    CTaArray<CTaFSM*> m_aFSMs;           // not owned
    CTaArray<SVariable*> m_aVariables;   // owned
    CTaDataSetInstance* m_pOwnerInstance = nullptr;
};
