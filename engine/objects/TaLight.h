// The manager of lights.
//
// For now this header holds what the renderers need of it: the lights' debug
// drawing and the visible lights binned into the 16 × 8 screen tiles that the
// light pass draws (each tile a list of position-with-near-attenuation and
// colour-with-far-attenuation vectors, in the same order). The lights
// themselves, the binning of each frame (Update) and the pooled manager are
// grown here, in place; until then whoever drives the light pass fills the
// tiles with SetVisibleLights. The tile lists allocate on their first light
// and keep their blocks when emptied. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaSingleton.h"
#include "math/TaMatrix44.h"
#include "math/TaVector4.h"

class CTaCamera;
class CTaObject;

class CTaLightManager : public CTaSingleton<CTaLightManager>
{
    friend class CTaSingleton<CTaLightManager>;

public:
    static constexpr int TILE_COLUMNS = 16;
    static constexpr int TILE_ROWS = 8;

    // The lights' debug shapes. No lights are managed yet: nothing.
    void DebugRender(const CTaMatrix44&, const CTaArray<CTaObject*>&, bool, bool) {}

    // The number of lights binned into tile (column 0..15, row 0..7); 0 for a
    // tile outside the grid.
    int GetVisibleLightCount(int column, int row) const;
    // That tile's lights: position (xyz) with the near attenuation distance
    // (w), and diffuse colour (rgb) with the far attenuation distance (w).
    // Null for a tile outside the grid or without lights.
    const CTaVector4* GetVisibleLightPositionAttNear(int column, int row) const;
    const CTaVector4* GetVisibleLightDiffuseAttFar(int column, int row) const;

    // Replaces a tile's lists with `count` lights; nothing for a tile outside
    // the grid.
    void SetVisibleLights(int column, int row, const CTaVector4* positionAttNear, const CTaVector4* diffuseAttFar,
                          int count);
    // Empties every tile.
    void ClearVisibleLights();

    // The frame's binning, for the camera manager's current camera. No
    // lights are managed yet: it only takes that camera as the one the tiles
    // are binned for.
    void Update(float elapsed);
    // The current camera of the last Update (null before the first).
    const CTaCamera* GetBinningCamera() const { return m_pBinningCamera; }

private:
    CTaLightManager() = default;

    struct STile
    {
        CTaArray<CTaVector4> PositionAttNear;
        CTaArray<CTaVector4> DiffuseAttFar;
    };
    // Row-major index of a tile, -1 outside the grid.
    static int TileIndex(int column, int row);

    STile m_tiles[TILE_ROWS * TILE_COLUMNS];
    const CTaCamera* m_pBinningCamera = nullptr;
};
