// The manager of the in-game GUI controls.
//
// For now this header holds only what the GUI renderer needs of it: the
// drawing of the controls with a view-projection matrix. The controls and
// their input are grown here, in place. Main thread only.
#pragma once

#include "core/TaSingleton.h"
#include "math/TaMatrix44.h"

class CTaGUIControlManager : public CTaSingleton<CTaGUIControlManager>
{
    friend class CTaSingleton<CTaGUIControlManager>;

public:
    virtual ~CTaGUIControlManager() = default;
    // Draws the controls. No controls yet: nothing.
    virtual void Render(const CTaMatrix44&) {}

protected:
    CTaGUIControlManager() = default;
};
