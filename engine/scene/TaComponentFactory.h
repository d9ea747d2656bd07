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
