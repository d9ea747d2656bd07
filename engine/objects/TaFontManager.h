// CTaFontManager: the resource manager of fonts (registered as
// "resource_type_font"): every ".abc" file below its folder is a font,
// found as "<file name>.abc" and loaded on its first lookup. It also holds
// the font shader "fonts.fx" and the pick shader "singletexture.fx" with
// the handles the fonts draw through. The manager owns its fonts. Main
// thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResourceManager.h"
#include "objects/TaFont.h"

class CTaShader;

class CTaFontManager : public CTaResourceManager<CTaFont, CTaFontManager>, public CTaSingleton<CTaFontManager>
{
    friend class CTaSingleton<CTaFontManager>;

public:
    ~CTaFontManager() override = default;

    // Releases first, joins the resource-manager registry, finds the two
    // shaders and their handles, and registers every ".abc" file below the
    // folder. The second path is not used.
    void Initialize(const TTaString<char>& folder, const TTaString<char>& unused = TTaString<char>());
    // Forgets the shaders and handles, deletes every font and leaves the registry.
    void Release() override;

    // A new unloaded font named "<file name without folder and extension>.abc".
    static CTaFont* CreateEmptyObject(const TTaString<char>& path);

    // Loads on demand; null when not registered.
    CTaFont* FindFont(const CTaIdentifier& identifier) { return Find(identifier); }
    // 0 <= index < GetFontCount() is the caller's duty.
    CTaFont* GetFont(int32_t index) const { return Get(index); }
    int32_t GetFontCount() const { return GetCount(); }
    // The identifiers of every registered font, in registration order.
    CTaArray<CTaIdentifier> GetFontNameArray() const;

    CTaShader* GetSpriteShader() const { return m_pShader; }
    const char* GetWorldViewProjection() const { return m_hWorldViewProjection; }
    const char* GetDiffuseColor() const { return m_hDiffuseColor; }
    const char* GetTexture() const { return m_hTexture; }
    const char* GetTechnique() const { return m_hTechnique; }
    const char* GetTechniqueFrozen() const { return m_hTechniqueFrozen; }
    CTaShader* GetSpriteShaderPickBuffer() const { return m_pPickShader; }
    const char* GetWorldViewProjectionPickBuffer() const { return m_hWorldViewProjectionPick; }
    const char* GetDiffuseColorPickBuffer() const { return m_hDiffuseColorPick; }
    const char* GetTexturePickBuffer() const { return m_hTexturePick; }
    const char* GetTechniquePickBuffer() const { return m_hTechniquePick; }

private:
    CTaFontManager() = default;

    void FindShaders();
    void ForgetShaders();

    CTaShader* m_pShader = nullptr;
    const char* m_hWorldViewProjection = nullptr;
    const char* m_hDiffuseColor = nullptr;
    const char* m_hTexture = nullptr;
    const char* m_hTechnique = nullptr;
    const char* m_hTechniqueFrozen = nullptr;
    CTaShader* m_pPickShader = nullptr;
    const char* m_hWorldViewProjectionPick = nullptr;
    const char* m_hDiffuseColorPick = nullptr;
    const char* m_hTexturePick = nullptr;
    const char* m_hTechniquePick = nullptr;
};

// Installs the fonts' start-up and shut-down in the resource layer's order of
// kinds (files/TaResourceStartup.h).
void TaInstallFontResourceKind();
