/*
 * Keeps a CPU-written GPU texture usable across device loss: the size and format stay in the
 * object while the texture itself is dropped and later made again. The manager hands device loss
 * and reset to its list, so textures are created through it to take part. Writers bracket their
 * work with Lock() and Unlock().
 */
#include "render/TaDynamicTexture.h"

#include "render/TaDisplayDriver.h"

CTaDynamicTexture::~CTaDynamicTexture() { Release(); }

void CTaDynamicTexture::Initialize(int width, int height, ESurfacePixelFormat format)
{
    // Stored before the early return, so OnDeviceReset() can try again with the same values after
    // a missing device or a refused creation.
    m_iWidth = width;
    m_iHeight = height;
    m_ePixelFormat = format;
    Release();
    m_bLocked = false;
    ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice();
    if (!device || width <= 0 || height <= 0)
        return;
    if (device->CreateTexture(uint32_t(width), uint32_t(height), 1, TA_GPU_USAGE_DYNAMIC,
                              CTaSurface::MapFormat(format), TA_GPU_POOL_DEFAULT, &m_pTexture) != TA_GPU_OK)
        m_pTexture = nullptr;
}

void CTaDynamicTexture::Release()
{
    if (m_pTexture)
    {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

void CTaDynamicTexture::OnDeviceLost() { Release(); }

void CTaDynamicTexture::OnDeviceReset() { Initialize(m_iWidth, m_iHeight, m_ePixelFormat); }

void* CTaDynamicTexture::Lock() const
{
    // Set before the texture check: IsLocked() tells that Lock() was called, even if it returned
    // null.
    m_bLocked = true;
    if (!m_pTexture)
        return nullptr;
    STaGpuLockedRect locked = {};
    if (m_pTexture->LockRect(0, &locked, nullptr, TA_GPU_LOCK_DISCARD) != TA_GPU_OK)
        return nullptr;
    return locked.Bits;
}

void CTaDynamicTexture::Unlock() const
{
    m_bLocked = false;
    if (m_pTexture)
        m_pTexture->UnlockRect(0);
}

int CTaDynamicTexture::GetMemoryUsage() const
{
    if (!m_pTexture)
        return 0;
    int bytes = 0;
    const uint32_t levels = m_pTexture->GetLevelCount();
    for (uint32_t level = 0; level < levels; ++level)
    {
        STaGpuSurfaceDesc desc = {};
        STaGpuLockedRect locked = {};
        if (m_pTexture->GetLevelDesc(level, &desc) != TA_GPU_OK ||
            m_pTexture->LockRect(level, &locked, nullptr, TA_GPU_LOCK_READONLY | TA_GPU_LOCK_NO_DIRTY_UPDATE) !=
                TA_GPU_OK)
            continue;
        bytes += locked.Pitch * int(desc.Height);
        m_pTexture->UnlockRect(level);
    }
    return bytes;
}

// The object is listed and returned even if the device refused the texture, so callers must test
// GetTexture() or the result of Lock() for null.
CTaDynamicTexture* CTaDynamicTextureManager::CreateDynamicTexture(int width, int height, ESurfacePixelFormat format)
{
    CTaDynamicTexture* texture = new CTaDynamicTexture();
    texture->Initialize(width, height, format);
    m_Textures.Add(texture);
    return texture;
}
