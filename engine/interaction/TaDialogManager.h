// CTaDialogManager: the scripted conversations' manager, as far as the
// application reaches it: initialised and released with the engine and
// updated once a frame. The dialogues, their pools and their update grow
// here with the dialogues. Process-wide, created on first use. Main thread
// only.
#pragma once

#include "core/TaSingleton.h"

class CTaDialogManager : public CTaSingleton<CTaDialogManager>
{
    friend class CTaSingleton<CTaDialogManager>;

public:
    CTaDialogManager(const CTaDialogManager&) = delete;
    CTaDialogManager& operator=(const CTaDialogManager&) = delete;
    virtual ~CTaDialogManager() = default;

    void Initialize() {}
    void Release() {}
    void Update(float dt) { (void)dt; }

private:
    CTaDialogManager() = default;
};
