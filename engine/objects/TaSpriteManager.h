// CTaSpriteManager: the sprite shader ("singletexture.fx") that every sprite
// and the drawer's canvas quads draw with, and the handles into it. The
// shader is found once per process, by Initialize. (The sprite libraries
// themselves are not listed here yet.) Main thread only.
#pragma once

#include "core/TaSingleton.h"
#include "core/TaString.h"

class CTaShader;

class CTaSpriteManager : public CTaSingleton<CTaSpriteManager>
{
    friend class CTaSingleton<CTaSpriteManager>;

public:
    virtual ~CTaSpriteManager() = default;

    // Finds "singletexture.fx" and looks up its handles, once (while the
    // shader is not known). The big-file path is not read yet.
    void Initialize(const TTaString<char>& bigFilePath);
    // Forgets the shader and every handle.
    void Release();

    CTaShader* GetSpriteShader() const { return m_pShader; }
    const char* GetWorldViewProjection() const { return m_hWorldViewProjection; }
    const char* GetDiffuseColor() const { return m_hDiffuseColor; }
    const char* GetTexture() const { return m_hTexture; }
    const char* GetTileSet() const { return m_hTileSet; }
    const char* GetTextureSize() const { return m_hTextureSize; }
    const char* GetTileSetSize() const { return m_hTileSetSize; }
    const char* GetTechniqueDefault() const { return m_hTechniqueDefault; }
    const char* GetTechniquePickBuffer() const { return m_hTechniquePickBuffer; }
    const char* GetTechniqueFrozen() const { return m_hTechniqueFrozen; }
    const char* GetTechniqueDefault_Tile() const { return m_hTechniqueDefaultTile; }
    const char* GetTechniquePickBuffer_Tile() const { return m_hTechniquePickBufferTile; }
    const char* GetTechniqueFrozen_Tile() const { return m_hTechniqueFrozenTile; }

private:
    CTaSpriteManager() = default;

    CTaShader* m_pShader = nullptr;
    const char* m_hWorldViewProjection = nullptr;
    const char* m_hDiffuseColor = nullptr;
    const char* m_hTexture = nullptr;
    const char* m_hTileSet = nullptr;
    const char* m_hTextureSize = nullptr;
    const char* m_hTileSetSize = nullptr;
    const char* m_hTechniqueDefault = nullptr;
    const char* m_hTechniquePickBuffer = nullptr;
    const char* m_hTechniqueFrozen = nullptr;
    const char* m_hTechniqueDefaultTile = nullptr;
    const char* m_hTechniquePickBufferTile = nullptr;
    const char* m_hTechniqueFrozenTile = nullptr;
};
