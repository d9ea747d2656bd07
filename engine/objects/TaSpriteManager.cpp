/*
 * Ties the sprite libraries and the sprite shader to the start and end of the resource layer. The
 * installed hooks call Initialize with a big file path and later Release. Initialize clears
 * earlier state, joins the registry, looks up the shader with its handles and then scans the big
 * file for libraries. The shader pointer and its handles form one set, filled by FindShader and
 * cleared by ForgetShader.
 */
#include "objects/TaSpriteManager.h"

#include <initializer_list>

#include "core/TaId.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "render/TaShader.h"

namespace
{

void TaStartupInitializeSpriteLibraries(const STaResourceKindPaths& paths)
{
    // Only the first big file path is used. Without one, the empty string makes Initialize skip
    // the scan but still set up the shader.
    CTaSpriteManager::GetInstance()->Initialize(paths.bigFiles.GetCount() ? paths.bigFiles[0] : TTaString<char>());
}

void TaStartupReleaseSpriteLibraries()
{
    // The test keeps shut-down from asking for an instance when start-up never made one.
    if (CTaSpriteManager::IsInstanced())
        CTaSpriteManager::GetInstance()->Release();
}

} // namespace

CTaSpriteLibrary* CTaSpriteManager::CreateEmptyObject(const TTaString<char>& path)
{
    // CTaSpriteLibrary derives its texture prefix from the handle's path in the same way, so both
    // names follow the file name.
    return new CTaSpriteLibrary(CTaIdentifier(CTaFilePath(path, false).getFileName()));
}

void CTaSpriteManager::Initialize(const TTaString<char>& bigFilePath)
{
    // A second start begins afresh: the big file is not registered twice.
    Release();
    // The identifier is set before AddManager, so the registry receives a manager that already has
    // its name.
    SetIdentifier(TAID::GetSingleton()->resource_type_sprite_library);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    FindShader();
    if (!bigFilePath.IsEmpty())
        ScanBigFile(bigFilePath);
}

void CTaSpriteManager::FindShader()
{
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("singletexture.fx"));
    // Without the shader the handles stay null, because Initialize has just cleared them through
    // Release.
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

void CTaSpriteManager::ForgetShader()
{
    m_pShader = nullptr;
    // A handle added to the class must be listed here too, or it would outlive the shader it came
    // from.
    for (const char** handle :
         {&m_hWorldViewProjection, &m_hDiffuseColor, &m_hTexture, &m_hTileSet, &m_hTextureSize, &m_hTileSetSize,
          &m_hTechniqueDefault, &m_hTechniquePickBuffer, &m_hTechniqueFrozen, &m_hTechniqueDefaultTile,
          &m_hTechniquePickBufferTile, &m_hTechniqueFrozenTile})
        *handle = nullptr;
}

void CTaSpriteManager::Release()
{
    ForgetShader();
    if (CTaResourceManagerManager::IsInstanced())
        CTaResourceManagerManager::GetInstance()->RemoveManager(this);
    // The base version is named explicitly, since a plain Release() would call this override again
    // without end.
    CTaResourceManager::Release();
}

CTaArray<CTaIdentifier> CTaSpriteManager::GetSpriteNameArray()
{
    CTaArray<CTaIdentifier> names;
    for (int32_t l = 0; l < GetSpriteLibraryCount(); ++l)
    {
        CTaSpriteLibrary* library = GetSpriteLibrary(l);
        for (int32_t s = 0; s < library->GetSpriteCount(); ++s)
        {
            // GetSprite binds the texture as a side effect, so building the list can log missing
            // textures. GetSpriteWithoutEnsure would skip that.
            const CTaSprite* sprite = library->GetSprite(s);
            const TTaString<char> suffix = TTaString<char>(".") + sprite->GetIdentifier().DebugString();
            // Library "ui" with sprite "button" gives "ui.button".
            names.Add(library->GetIdentifier().Append(suffix.GetText()));
        }
    }
    return names;
}

void TaInstallSpriteLibraryResourceKind()
{
    TaSetResourceKindHooks(e_resource_kind_sprite_libraries, &TaStartupInitializeSpriteLibraries,
                           &TaStartupReleaseSpriteLibraries);
}
