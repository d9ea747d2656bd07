// The manager of lights.
//
// For now this header holds only what the debug renderer needs of it: the
// lights' debug drawing. The lights themselves, their screen-tile binning
// and the pooled manager are grown here, in place. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "math/TaMatrix44.h"

class CTaObject;

class CTaLightManager : public CTaSingleton<CTaLightManager>
{
    friend class CTaSingleton<CTaLightManager>;

public:
    // The lights' debug shapes. No lights are managed yet: nothing.
    void DebugRender(const CTaMatrix44&, const CTaArray<CTaObject*>&, bool, bool) {}

private:
    CTaLightManager() = default;
};
