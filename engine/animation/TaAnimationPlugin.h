// CTaAnimationPlugin: the animation plugin ("animation"), whose component
// factory makes the animation-player components. The application registers it
// at start-up. Process-wide, created on first use. Main thread only.
#pragma once

#include "app/TaPlugin.h"

class CTaAnimationPlugin : public CTaPlugin
{
public:
    static CTaAnimationPlugin* GetInstance();
    ~CTaAnimationPlugin() override;

    CTaAnimationPlugin(const CTaAnimationPlugin&) = delete;
    CTaAnimationPlugin& operator=(const CTaAnimationPlugin&) = delete;

private:
    CTaAnimationPlugin();
};

// Registers the animation plugin with the plugin manager (the application's
// last start-up step); registering again changes nothing.
void TaRegisterAnimationPlugin();
