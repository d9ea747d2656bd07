/*
 * Connects the engine's texture resources to the base textures that hold their device side. A
 * texture has its base texture made and destroyed by the base texture manager, and its getters
 * forward to that object or answer with an empty value while there is none. The texture manager
 * registers itself first and then scans the big files, and its fallback textures are found by
 * fixed names like any other entry.
 */
#include "render/TaTexture.h"

#include "core/TaId.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"

CTaTexture::CTaTexture(const CTaIdentifier& id)
    : CTaResource(id, TAID::GetSingleton()->resource_type_texture, e_status_unloaded)
{
}

CTaTexture::~CTaTexture() { ReleaseResource(); }

bool CTaTexture::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    // The pointer is overwritten next, so an earlier base texture has to be destroyed first;
    // afterwards nothing here would refer to it.
    ReleaseResource();
    m_pBaseTexture = CTaBaseTextureManager::GetInstance()->CreateBaseTexture(handle);
    return m_pBaseTexture != nullptr;
}

bool CTaTexture::LoadFromMemory(unsigned width, unsigned height, const void* pixels)
{
    ReleaseResource();
    m_pBaseTexture = CTaBaseTextureManager::GetInstance()->CreateBaseTexture(width, height, pixels);
    // The status is set whatever the creation gave, so the return value, not the status, tells
    // whether a base texture exists.
    SetStatus(e_status_loaded);
    return m_pBaseTexture != nullptr;
}

void CTaTexture::ReleaseResource()
{
    if (m_pBaseTexture)
        CTaBaseTextureManager::GetInstance()->DestroyBaseTexture(m_pBaseTexture);
}

void CTaTexture::GetResourceMemoryUsage(int& ram, int& vram) const
{
    ram = 0;
    vram = 0;
    if (m_pBaseTexture)
        m_pBaseTexture->GetResourceMemoryUsage(ram, vram);
}

CTaBaseTexture::EType CTaTexture::GetType() const
{
    return m_pBaseTexture ? m_pBaseTexture->GetType() : CTaBaseTexture::e_type_none;
}

int CTaTexture::GetWidth() const { return m_pBaseTexture ? m_pBaseTexture->GetWidth() : 0; }
int CTaTexture::GetHeight() const { return m_pBaseTexture ? m_pBaseTexture->GetHeight() : 0; }
int CTaTexture::GetDepth() const { return m_pBaseTexture ? m_pBaseTexture->GetDepth() : 0; }
int CTaTexture::GetMipMapCount() const { return m_pBaseTexture ? m_pBaseTexture->GetMipMapCount() : 0; }
ITaGpuTexture* CTaTexture::GetTextureRef() { return m_pBaseTexture ? m_pBaseTexture->GetTextureRef() : nullptr; }

bool CTaTexture::CheckAlpha(float u, float v) const { return m_pBaseTexture && m_pBaseTexture->CheckAlpha(u, v); }

void CTaTextureManager::Initialize(const CTaArray<TTaString<char>>& texturePaths,
                                   const CTaArray<TTaString<char>>& bigFilePaths)
{
    (void)texturePaths;
    SetIdentifier(TAID::GetSingleton()->resource_type_texture);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    for (const TTaString<char>& path : bigFilePaths)
        ScanBigFile(path);
}

CTaTexture* CTaTextureManager::CreateEmptyObject(const TTaString<char>& fileName)
{
    // Folder and extension drop out of the identifier, so a/rock.ktx and b/rock.dds both become
    // rock.tga.
    return new CTaTexture(CTaIdentifier(CTaFilePath(fileName, false).getFileName() + ".tga"));
}

CTaTexture* CTaTextureManager::GetDefaultTexture() { return Find(CTaIdentifier("_default.tga")); }

CTaTexture* CTaTextureManager::GetWhiteTexture() { return Find(CTaIdentifier("_nomap_white.tga")); }
