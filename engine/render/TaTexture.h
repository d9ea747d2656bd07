// Textures as engine resources and their manager. A CTaTexture is what
// materials, sprites, billboards, fonts, particles and GUI controls hold and
// look up by identifier; its device side is a base texture (TaBaseTexture.h).
//
// The manager registers the entries of the project's texture big files, each
// under its file name without folder and extension followed by ".tga",
// whatever the entry's real extension (a compiled rock.ktx is found as
// rock.tga), and loads an entry on its first look-up. A texture whose entry
// cannot be read or decoded stays registered without a base texture: its
// getters give 0 and a null device texture. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"
#include "platform/gpu/TaGpuDevice.h"
#include "render/TaBaseTexture.h"

class CTaTexture : public CTaResource
{
public:
    explicit CTaTexture(const CTaIdentifier& id);
    ~CTaTexture() override;

    // Makes the base texture from the file (DDS, KTX or TGA); true when it exists.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    using CTaResource::LoadFromMemory;
    // Makes the base texture from width × height 32-bit ARGB pixels and marks
    // the resource loaded; true when the base texture exists.
    bool LoadFromMemory(unsigned width, unsigned height, const void* pixels);
    // Destroys the base texture.
    void ReleaseResource() override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    // The base texture's; both 0 without one.
    void GetResourceMemoryUsage(int& ram, int& vram) const override;
    static EResourceType StaticResourceType() { return e_resource_type_texture; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_texture); }

    // The base texture's values; 0 or null without one.
    CTaBaseTexture::EType GetType() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetDepth() const;
    int GetMipMapCount() const;
    ITaGpuTexture* GetTextureRef();
    CTaBaseTexture* GetBaseTexture() const { return m_pBaseTexture; }
    // The base texture's alpha test; false without one.
    bool CheckAlpha(float u, float v) const;

private:
    CTaBaseTexture* m_pBaseTexture = nullptr;  // made and destroyed through its manager
};

class CTaTextureManager : public CTaResourceManager<CTaTexture, CTaTextureManager>,
                          public CTaSingleton<CTaTextureManager>
{
    friend class CTaSingleton<CTaTextureManager>;

public:
    ~CTaTextureManager() override = default;

    // Takes the identifier "resource_type_texture", registers with the
    // resource-manager manager and registers the entries of every big file,
    // in order. Textures come from big files only: the texture paths have no
    // effect.
    void Initialize(const CTaArray<TTaString<char>>& texturePaths, const CTaArray<TTaString<char>>& bigFilePaths);
    // An unloaded texture named after the file: its name without folder and
    // extension, followed by ".tga".
    static CTaTexture* CreateEmptyObject(const TTaString<char>& fileName);

    // The registered texture, loaded on its first look-up; null when none.
    CTaTexture* FindTexture(const CTaIdentifier& id) { return Find(id); }
    // "_default.tga", used where a texture is missing; null without one.
    CTaTexture* GetDefaultTexture();
    // "_nomap_white.tga", used where a map is absent; null without one.
    CTaTexture* GetWhiteTexture();
    // The file name of the entry at that index.
    TTaString<char> GetTextureFilePath(int index) const { return GetFileName(index); }

    // The application's pause and resume; nothing here reads the flag.
    // Nothing to advance per frame.
    void Update(float dt) { (void)dt; }
    void Pause() { m_bPaused = true; }
    void Resume() { m_bPaused = false; }
    bool IsPaused() const { return m_bPaused; }

private:
    CTaTextureManager() = default;
    bool m_bPaused = false;
};
