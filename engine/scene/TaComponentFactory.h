// CTaComponentFactory: the base of the component factories a plugin owns;
// CTaPlugin::CreateComponent forwards to it. Stateless.
#pragma once

#include "core/TaIdentifier.h"

class CTaComponent;

class CTaComponentFactory
{
public:
    virtual ~CTaComponentFactory() = default;

    // A new component of the kind named by the identifier (the caller owns
    // it), or null when the factory makes no such kind.
    virtual CTaComponent* CreateComponent(const CTaIdentifier& type) = 0;
};

// Hands the data-set instances of the files layer this layer's plugin
// look-up and component handling (TaSetDataSetComponentHost). Every plugin
// and every component calls it when it is made, so an instance never meets
// one before the host is there.
void TaInstallDataSetComponentHost();
