#include "objects/TaLight.h"

#include "objects/TaCameraManager.h"

int CTaLightManager::TileIndex(int column, int row)
{
    if (column < 0 || column >= TILE_COLUMNS || row < 0 || row >= TILE_ROWS)
        return -1;
    return row * TILE_COLUMNS + column;
}

int CTaLightManager::GetVisibleLightCount(int column, int row) const
{
    const int index = TileIndex(column, row);
    return index < 0 ? 0 : m_tiles[index].PositionAttNear.GetCount();
}

const CTaVector4* CTaLightManager::GetVisibleLightPositionAttNear(int column, int row) const
{
    return GetVisibleLightCount(column, row) > 0 ? &m_tiles[TileIndex(column, row)].PositionAttNear[0] : nullptr;
}

const CTaVector4* CTaLightManager::GetVisibleLightDiffuseAttFar(int column, int row) const
{
    return GetVisibleLightCount(column, row) > 0 ? &m_tiles[TileIndex(column, row)].DiffuseAttFar[0] : nullptr;
}

void CTaLightManager::SetVisibleLights(int column, int row, const CTaVector4* positionAttNear,
                                       const CTaVector4* diffuseAttFar, int count)
{
    const int index = TileIndex(column, row);
    if (index < 0)
        return;
    STile& tile = m_tiles[index];
    tile.PositionAttNear.SetCount(0);
    tile.DiffuseAttFar.SetCount(0);
    if (!positionAttNear || !diffuseAttFar)
        return;
    for (int i = 0; i < count; ++i)
    {
        tile.PositionAttNear.Add(positionAttNear[i]);
        tile.DiffuseAttFar.Add(diffuseAttFar[i]);
    }
}

void CTaLightManager::ClearVisibleLights()
{
    for (STile& tile : m_tiles)
    {
        tile.PositionAttNear.SetCount(0);
        tile.DiffuseAttFar.SetCount(0);
    }
}

void CTaLightManager::Update(float) { m_pBinningCamera = CTaCameraManager::GetInstance()->GetCurrentCamera(); }
