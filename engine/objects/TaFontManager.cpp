/*
 * Ties the font manager to the resource layer's start-up and shut-down and fills it with fonts and
 * shader handles. TaInstallFontResourceKind hands over two hooks; the start hook leads to
 * Initialize, which releases earlier state, joins the registry, looks up the shaders and scans the
 * folder. Release undoes this in a fixed order and also runs on a manager that was never
 * initialized.
 */
#include "objects/TaFontManager.h"

#include <initializer_list>

#include "core/TaId.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "render/TaShader.h"

namespace
{

void TaStartupInitializeFonts(const STaResourceKindPaths& paths)
{
    // Only the first folder counts. Without one an empty string is passed, so the shaders are
    // still found but no file is scanned.
    CTaFontManager::GetInstance()->Initialize(paths.folders.GetCount() ? paths.folders[0] : TTaString<char>());
}

void TaStartupReleaseFonts()
{
    if (CTaFontManager::IsInstanced())
        CTaFontManager::GetInstance()->Release();
}

} // namespace

CTaFont* CTaFontManager::CreateEmptyObject(const TTaString<char>& path)
{
    // The folder is dropped from the name: "ui/small.abc" becomes "small.abc", so equal file names
    // in different folders share one identifier.
    return new CTaFont(CTaIdentifier(CTaFilePath(path, false).getFileName() + ".abc"));
}

void CTaFontManager::Initialize(const TTaString<char>& folder, const TTaString<char>&)
{
    // A second start begins afresh: no file is registered twice.
    Release();
    SetIdentifier(TAID::GetSingleton()->resource_type_font);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    FindShaders();
    if (!folder.IsEmpty())
        ScanForFileType(folder, "abc");
}

void CTaFontManager::FindShaders()
{
    CTaShaderManager* shaders = CTaShaderManager::GetInstance();
    // The shaders are looked up independently. One that is not found keeps the null handles that
    // Release left.
    m_pShader = shaders->FindShader(CTaIdentifier("fonts.fx"));
    if (m_pShader)
    {
        m_hWorldViewProjection = m_pShader->GetParameterHandle("WorldViewProjection");
        m_hDiffuseColor = m_pShader->GetParameterHandle("DiffuseColor");
        m_hTexture = m_pShader->GetParameterHandle("TextureMap");
        m_hTechnique = m_pShader->GetTechniqueHandle("DefaultTechnique");
        m_hTechniqueFrozen = m_pShader->GetTechniqueHandle("DefaultTechniqueFrozen");
    }
    m_pPickShader = shaders->FindShader(CTaIdentifier("singletexture.fx"));
    if (m_pPickShader)
    {
        m_hWorldViewProjectionPick = m_pPickShader->GetParameterHandle("WorldViewProjection");
        m_hDiffuseColorPick = m_pPickShader->GetParameterHandle("DiffuseColor");
        m_hTexturePick = m_pPickShader->GetParameterHandle("TextureMap");
        m_hTechniquePick = m_pPickShader->GetTechniqueHandle("DefaultTechniquePickBuffer");
    }
}

void CTaFontManager::ForgetShaders()
{
    m_pShader = nullptr;
    m_pPickShader = nullptr;
    // Every handle member must be in this list, or it would outlive the shader it came from.
    for (const char** handle : {&m_hWorldViewProjection, &m_hDiffuseColor, &m_hTexture, &m_hTechnique,
                                &m_hTechniqueFrozen, &m_hWorldViewProjectionPick, &m_hDiffuseColorPick,
                                &m_hTexturePick, &m_hTechniquePick})
        *handle = nullptr;
}

void CTaFontManager::Release()
{
    ForgetShaders();
    if (CTaResourceManagerManager::IsInstanced())
        CTaResourceManagerManager::GetInstance()->RemoveManager(this);
    CTaResourceManager::Release();
}

CTaArray<CTaIdentifier> CTaFontManager::GetFontNameArray() const
{
    CTaArray<CTaIdentifier> names;
    GetIdentifierArray(names);
    return names;
}

void TaInstallFontResourceKind()
{
    TaSetResourceKindHooks(e_resource_kind_fonts, &TaStartupInitializeFonts, &TaStartupReleaseFonts);
}
