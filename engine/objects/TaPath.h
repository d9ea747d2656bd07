// The manager of paths.
//
// For now this header holds only what the debug renderer needs of it: the
// paths' debug drawing. The paths, their points and splines and the pooled
// manager are grown here, in place. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "math/TaMatrix44.h"

class CTaObject;

class CTaPathManager : public CTaSingleton<CTaPathManager>
{
    friend class CTaSingleton<CTaPathManager>;

public:
    // The paths' debug curves. No paths are managed yet: nothing.
    void DebugRender(const CTaMatrix44&, const CTaArray<CTaObject*>&) {}

private:
    CTaPathManager() = default;
};
