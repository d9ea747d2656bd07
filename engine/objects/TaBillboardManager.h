// CTaBillboardManager: the process-wide manager of the billboards, the
// camera-facing textured quads of a level.
//
// For now this header holds only what the render graph's 3D node calls:
// Render, the draw of the visible billboards after the particles and the
// heat haze. No billboard exists until the billboard kind comes, so it draws
// nothing; the pools, the update, the pick pass and the drawing itself are
// grown here, in place, with that kind. Main thread only.
#pragma once

#include "core/TaSingleton.h"

class CTaBillboardManager : public CTaSingleton<CTaBillboardManager>
{
    friend class CTaSingleton<CTaBillboardManager>;

public:
    CTaBillboardManager(const CTaBillboardManager&) = delete;
    CTaBillboardManager& operator=(const CTaBillboardManager&) = delete;
    virtual ~CTaBillboardManager() = default;

    // Draws the visible billboards: none yet.
    void Render() {}

private:
    CTaBillboardManager() = default;
};
