// CTaPlugin: a game-logic plugin. Levels, prefabs and data-set definitions
// name plugins by their identifier; the plugin manager starts, pauses and
// stops them in play mode and calls their frame hooks while they are in use;
// components of a plugin are made by its component factory.
//
// The hooks do nothing here: a game's plugin overrides what it needs. The
// plugin does not own its factory (a deriving class that makes one does;
// it hands it over at construction or with SetComponentFactory). The
// dependency list allocates nothing until the first identifier is added.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaReflectionInformation.h"
#include "core/TaRttiRecords.h"
#include "core/TaString.h"
#include "scene/TaComponentFactory.h"

#include <cstdint>

class CTaComponent;
class CTaManaged;

class CTaPlugin
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaPlugin;

    // No dependencies; the factory as given (none unless a deriving class
    // passes its own).
    explicit CTaPlugin(const CTaIdentifier& identifier, CTaComponentFactory* factory = nullptr);
    CTaPlugin(const CTaPlugin&) = delete;
    CTaPlugin& operator=(const CTaPlugin&) = delete;
    virtual ~CTaPlugin() = default;

    // Sets every reflected member of the plugin (the array of the most
    // derived class) back to its default value, by type: bool, int, float,
    // colour, the three vectors, Euler angles, enumerations and resources;
    // members of other types (and entries without a default) keep theirs.
    virtual void Reinitialize();
    // The frame hooks while the plugin is in use and play runs.
    virtual void OnPreUpdate() {}
    virtual void OnPostUpdate(float dt) { (void)dt; }
    // Play mode for a level (or prefab) of that identifier.
    virtual void OnPlayStart(const CTaIdentifier& level) { (void)level; }
    virtual void OnPlayStop(const CTaIdentifier& level) { (void)level; }
    virtual void OnPlayPause(const CTaIdentifier& level) { (void)level; }
    virtual void OnPlayResume(const CTaIdentifier& level) { (void)level; }
    // The text an object bound to the plugin shows; empty here.
    virtual TTaString<char> OnBind(CTaManaged* object)
    {
        (void)object;
        return TTaString<char>();
    }
    virtual const CTaRTTI& GetRtti() const { return TYPE; }
    // "Plugin Name" (a title) and "Identifier" (text, the identifier);
    // built on the first call.
    virtual const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const;

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }

    CTaComponentFactory* GetComponentFactory() const { return m_pComponentFactory; }
    void SetComponentFactory(CTaComponentFactory* factory) { m_pComponentFactory = factory; }

    // A new component of the kind named by the identifier from the plugin's
    // factory (the caller owns it); null without a factory or when the factory
    // makes none.
    CTaComponent* CreateComponent(const CTaIdentifier& type)
    {
        return m_pComponentFactory ? m_pComponentFactory->CreateComponent(type) : nullptr;
    }

    // Appends the identifier unless it is listed already.
    void AddDependencie(const CTaIdentifier& plugin);
    int32_t GetDependencieCount() const { return m_aDependencies.GetCount(); }
    // The i-th dependency; the empty identifier when i is out of range.
    const CTaIdentifier& GetDependencie(int32_t i) const;

private:
    CTaComponentFactory* m_pComponentFactory;
    CTaIdentifier m_identifier;
    CTaArray<CTaIdentifier> m_aDependencies;
};
