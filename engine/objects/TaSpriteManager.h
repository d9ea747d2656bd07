// CTaSpriteManager: the resource manager of sprite libraries (registered as
// "resource_type_sprite_library"), and the sprite shader ("singletexture.fx")
// that every sprite and the drawer's canvas quads draw with, with the
// handles into it. Initialize finds the shader once per process and
// registers every entry of the sprite information big file as a library,
// loaded on its first lookup. The manager owns its libraries. Main thread
// only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResourceManager.h"
#include "objects/TaSpriteLibrary.h"

class CTaShader;

class CTaSpriteManager : public CTaResourceManager<CTaSpriteLibrary, CTaSpriteManager>,
                         public CTaSingleton<CTaSpriteManager>
{
    friend class CTaSingleton<CTaSpriteManager>;

public:
    ~CTaSpriteManager() override = default;

    // Releases first, joins the resource-manager registry, finds
    // "singletexture.fx" and its handles and registers every
    // entry of the big file (none for an empty path or a file that cannot
    // be opened, which is logged).
    void Initialize(const TTaString<char>& bigFilePath);
    // Forgets the shader and every handle, deletes every library and leaves
    // the registry.
    void Release() override;

    // A new unloaded library named after the file name of the path without
    // folder and extension.
    static CTaSpriteLibrary* CreateEmptyObject(const TTaString<char>& path);

    // Loads on demand; null when not registered.
    CTaSpriteLibrary* FindSpriteLibrary(const CTaIdentifier& identifier) { return Find(identifier); }
    // 0 <= index < GetSpriteLibraryCount() is the caller's duty.
    CTaSpriteLibrary* GetSpriteLibrary(int32_t index) const { return Get(index); }
    int32_t GetSpriteLibraryCount() const { return GetCount(); }
    // "<library>.<sprite>" for every sprite of every loaded library, in
    // registration and array order (binding each sprite's texture); a
    // library not loaded yet gives none.
    CTaArray<CTaIdentifier> GetSpriteNameArray();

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

    void FindShader();
    void ForgetShader();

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

// Installs the sprite libraries' start-up and shut-down in the resource
// layer's order of kinds (files/TaResourceStartup.h).
void TaInstallSpriteLibraryResourceKind();
