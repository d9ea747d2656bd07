// CTaPlugin: a game-logic plugin, as far as the base layer uses it: its
// identifier (levels, prefabs and data-set definitions name plugins by it)
// and the creation of components through its factory.
//
// The application builds the rest (play-mode hooks, updates) around these.
// The plugin does not own the factory unless the deriving class does.
#pragma once

#include "core/TaIdentifier.h"
#include "scene/TaComponentFactory.h"

class CTaComponent;

class CTaPlugin
{
public:
    explicit CTaPlugin(const CTaIdentifier& identifier, CTaComponentFactory* factory = nullptr)
        : m_identifier(identifier), m_pComponentFactory(factory)
    {
        TaInstallDataSetComponentHost();
    }
    CTaPlugin(const CTaPlugin&) = delete;
    CTaPlugin& operator=(const CTaPlugin&) = delete;
    virtual ~CTaPlugin() = default;

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }

    CTaComponentFactory* GetComponentFactory() const { return m_pComponentFactory; }
    void SetComponentFactory(CTaComponentFactory* factory) { m_pComponentFactory = factory; }

    // A new component of the kind named by the identifier from the plugin's
    // factory (the caller owns it); null without a factory or when the factory
    // makes none.
    CTaComponent* CreateComponent(const CTaIdentifier& type)
    {
        return m_pComponentFactory ? m_pComponentFactory->CreateComponent(type) : nullptr;
    }

private:
    CTaIdentifier m_identifier;
    CTaComponentFactory* m_pComponentFactory;
};
