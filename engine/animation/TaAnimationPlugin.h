// CTaAnimationPlugin: the animation plugin, registered by the application at
// start-up. For now it is the plugin's identity ("animation") only; its
// component factory and hooks grow here with the animation components.
// Process-wide, created on first use. Main thread only.
#pragma once

#include "app/TaPlugin.h"
#include "core/TaSingleton.h"

class CTaAnimationPlugin : public CTaPlugin, public CTaSingleton<CTaAnimationPlugin>
{
    friend class CTaSingleton<CTaAnimationPlugin>;

public:
    CTaAnimationPlugin(const CTaAnimationPlugin&) = delete;
    CTaAnimationPlugin& operator=(const CTaAnimationPlugin&) = delete;

private:
    CTaAnimationPlugin() : CTaPlugin(CTaIdentifier("animation")) {}
};
