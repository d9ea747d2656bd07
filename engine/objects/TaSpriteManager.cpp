#include "objects/TaSpriteManager.h"

#include <initializer_list>

#include "render/TaShader.h"

void CTaSpriteManager::Initialize(const TTaString<char>&)
{
    if (m_pShader)
        return;
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("singletexture.fx"));
    if (!m_pShader)
        return;
    m_hWorldViewProjection = m_pShader->GetParameterHandle("WorldViewProjection");
    m_hDiffuseColor = m_pShader->GetParameterHandle("DiffuseColor");
    m_hTexture = m_pShader->GetParameterHandle("TextureMap");
    m_hTileSet = m_pShader->GetParameterHandle("TileSet");
    m_hTextureSize = m_pShader->GetParameterHandle("TextureMapSize");
    m_hTileSetSize = m_pShader->GetParameterHandle("TileSetSize");
    m_hTechniqueDefault = m_pShader->GetTechniqueHandle("DefaultTechnique");
    m_hTechniquePickBuffer = m_pShader->GetTechniqueHandle("DefaultTechniquePickBuffer");
    m_hTechniqueFrozen = m_pShader->GetTechniqueHandle("DefaultTechniqueFrozen");
    m_hTechniqueDefaultTile = m_pShader->GetTechniqueHandle("DefaultTechnique_Tile");
    m_hTechniquePickBufferTile = m_pShader->GetTechniqueHandle("DefaultTechniquePickBuffer_Tile");
    m_hTechniqueFrozenTile = m_pShader->GetTechniqueHandle("DefaultTechniqueFrozen_Tile");
}

void CTaSpriteManager::Release()
{
    m_pShader = nullptr;
    for (const char** handle :
         {&m_hWorldViewProjection, &m_hDiffuseColor, &m_hTexture, &m_hTileSet, &m_hTextureSize, &m_hTileSetSize,
          &m_hTechniqueDefault, &m_hTechniquePickBuffer, &m_hTechniqueFrozen, &m_hTechniqueDefaultTile,
          &m_hTechniquePickBufferTile, &m_hTechniqueFrozenTile})
        *handle = nullptr;
}
