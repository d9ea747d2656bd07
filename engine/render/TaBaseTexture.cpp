/*
 * Creates GPU textures from an image file or from raw pixels, and answers alpha queries against
 * them. Both routes end in m_pTexture and ReadDescription, but only the pixel route keeps its
 * source, in m_Pixels. That copy lets OnDeviceLost drop the GPU object and OnDeviceReset build it
 * again through CreateFromPixels. The manager overloads wrap the two routes and keep only textures
 * that loaded.
 */
#include "render/TaBaseTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/TaLog.h"
#include "files/TaFile.h"
#include "platform/gpu/TaGpuBlockDecode.h"
#include "platform/gpu/TaGpuTextureFile.h"
#include "render/TaDisplayDriver.h"

CTaBaseTexture::~CTaBaseTexture() { Release(); }

// Needs a non-null m_pTexture. The size comes from level 0, the largest level, so it must run
// again whenever the texture is recreated.
void CTaBaseTexture::ReadDescription()
{
    STaGpuSurfaceDesc desc = {};
    m_pTexture->GetLevelDesc(0, &desc);
    m_iWidth = int32_t(desc.Width);
    m_iHeight = int32_t(desc.Height);
    m_iDepth = 1;
    m_iMipMapCount = int32_t(m_pTexture->GetLevelCount());
}

bool CTaBaseTexture::LoadResourceFromFileHandle(CTaFileHandle* file)
{
    if (!file)
        return false;
    CTaFile reader(file);
    int size = 0;
    void* data = reader.ReadEntireFile(size);
    if (!data || size <= 0)
    {
        free(data);
        return false;
    }
    // Counts the bytes of the file as read, not the size of the decoded surface.
    m_uMemorySize = uint32_t(size);
    ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice();
    std::string error;
    // Without a device the call is skipped and the invalid-call result takes the common failure
    // path; error stays empty then, so nothing is logged.
    TaGpuResult result = device ? TaGpuCreateTextureFromFileInMemory(device, data, size_t(size), &m_pTexture, error)
                                : TA_GPU_ERR_INVALIDCALL;
    free(data);
    if (result != TA_GPU_OK || !m_pTexture)
    {
        m_pTexture = nullptr;
        if (!error.empty())
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_RESOURCE, 0, "Texture '%s': %s", file->GetName().GetText(),
                  error.c_str());
        return false;
    }
    ReadDescription();
    m_eType = e_type_2d;
    return true;
}

// Expects m_uPixelWidth, m_uPixelHeight and m_Pixels to be set already, with 4 bytes per pixel and
// no padding between rows. It serves both the first load and the rebuild after a device reset.
bool CTaBaseTexture::CreateFromPixels()
{
    ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice();
    if (!device)
        return false;
    if (device->CreateTexture(m_uPixelWidth, m_uPixelHeight, 1, TA_GPU_USAGE_AUTOGENMIPMAP | TA_GPU_USAGE_DYNAMIC,
                              TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_DEFAULT, &m_pTexture) != TA_GPU_OK)
    {
        m_pTexture = nullptr;
        return false;
    }
    STaGpuLockedRect locked = {};
    if (m_pTexture->LockRect(0, &locked, nullptr, TA_GPU_LOCK_DISCARD) != TA_GPU_OK || !locked.Bits)
    {
        m_pTexture->Release();
        m_pTexture = nullptr;
        return false;
    }
    const size_t row = size_t(m_uPixelWidth) * 4;
    // Rows are copied one at a time because the surface's pitch may exceed the row size. At width
    // 100 a row is 400 bytes; with a pitch of 512, row 2 is read from byte 800 and written at byte
    // 1024.
    for (uint32_t y = 0; y < m_uPixelHeight; ++y)
        memcpy(static_cast<uint8_t*>(locked.Bits) + size_t(y) * size_t(locked.Pitch), m_Pixels.data() + y * row,
               row);
    m_pTexture->UnlockRect(0);
    ReadDescription();
    return true;
}

bool CTaBaseTexture::LoadResourceFromMemory(unsigned width, unsigned height, const void* pixels)
{
    m_uMemorySize = width * height * 4;
    if (!pixels || width == 0 || height == 0 || width > TA_GPU_TEXTURE_FILE_MAX_SIZE ||
        height > TA_GPU_TEXTURE_FILE_MAX_SIZE)
        return false;
    m_uPixelWidth = width;
    m_uPixelHeight = height;
    const uint8_t* bytes = static_cast<const uint8_t*>(pixels);
    // The copy is the object's own, so the caller's buffer is not needed afterwards. Widening
    // width first makes the whole product size_t arithmetic.
    m_Pixels.assign(bytes, bytes + size_t(width) * height * 4);
    if (!CreateFromPixels())
    {
        // A non-empty m_Pixels marks a texture as restorable, so leaving it filled would make
        // OnDeviceReset try to build a texture whose load had failed.
        m_Pixels.clear();
        return false;
    }
    return true;
}

void CTaBaseTexture::Release()
{
    if (m_pTexture)
    {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
    m_uMemorySize = 0;
}

void CTaBaseTexture::OnDeviceLost()
{
    // Textures loaded from a file have no pixel copy and are left alone here.
    if (!m_Pixels.empty() && m_pTexture)
    {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

void CTaBaseTexture::OnDeviceReset()
{
    // If the rebuild fails, the pixels stay and m_pTexture stays null, so the next reset tries
    // again.
    if (!m_Pixels.empty() && !m_pTexture && !CreateFromPixels())
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "Unable to Restore texture of %u x %u pixels", m_uPixelWidth,
              m_uPixelHeight);
}

void CTaBaseTexture::GetResourceMemoryUsage(int& systemBytes, int& videoBytes) const
{
    (void)systemBytes;
    // Adds to the caller's total instead of replacing it, so the total must be initialised
    // beforehand.
    videoBytes += int(m_uMemorySize);
}

void CTaBaseTexture::Use(int stage) { CTaDisplayDriver::GetInstance()->SetTexture(stage, m_pTexture); }

bool CTaBaseTexture::CheckAlpha(float u, float v)
{
    if (!m_pTexture)
        return false;
    // v runs upwards while rows run downwards, hence the flip. In a 256 x 256 texture, u = 0.5 and
    // v = 0.25 give column 128, row 192.
    const double fx = std::trunc(double(u) * m_iWidth), fy = std::trunc((1.0 - double(v)) * m_iHeight);
    // Written as a negated range test so that NaN is rejected too. u = 1 or v = 0 lands one past
    // the last texel and returns false.
    if (!(fx >= 0 && fx < m_iWidth && fy >= 0 && fy < m_iHeight))
        return false;
    const int32_t x = int32_t(fx), y = int32_t(fy);
    STaGpuSurfaceDesc desc = {};
    m_pTexture->GetLevelDesc(0, &desc);
    const bool compressed = TaGpuFormatIsCompressed(desc.Format);
    STaGpuRect rect = {x, y, x + 1, y + 1};
    // Compressed data is addressed in 4 x 4 blocks, so the rectangle grows to the enclosing block,
    // clipped at the texture's edge. Texel (130, 193) gives 128 to 132 by 192 to 196.
    if (compressed)
        rect = {x & ~3, y & ~3, std::min((x & ~3) + 4, m_iWidth), std::min((y & ~3) + 4, m_iHeight)};
    STaGpuLockedRect locked = {};
    if (m_pTexture->LockRect(0, &locked, &rect, TA_GPU_LOCK_READONLY | TA_GPU_LOCK_NO_DIRTY_UPDATE) != TA_GPU_OK ||
        !locked.Bits)
        return false;
    // Stays true for formats with no alpha test below and for blocks that cannot be decoded.
    bool visible = true;
    const uint8_t* bits = static_cast<const uint8_t*>(locked.Bits);
    if (compressed)
    {
        uint8_t texels[64];
        // Texels are 4 bytes each with alpha last: for (130, 193) the index is (1 * 4 + 2) * 4 + 3
        // = 27.
        if (TaGpuDecodeBlock(desc.Format, bits, texels))
            visible = texels[((y & 3) * 4 + (x & 3)) * 4 + 3] != 0;
    }
    else if (desc.Format == TA_GPU_FMT_A8R8G8B8)
        visible = bits[3] != 0;  // bytes B, G, R, A
    m_pTexture->UnlockRect(0);
    return visible;
}

// ---------------------------------------------------------------------------
// CTaBaseTextureManager

CTaBaseTexture* CTaBaseTextureManager::CreateBaseTexture(CTaFileHandle* file)
{
    CTaBaseTexture* texture = new CTaBaseTexture();
    if (!texture->LoadResourceFromFileHandle(file))
    {
        delete texture;
        return nullptr;
    }
    // Reached only after a successful load; a failed texture is deleted above and the caller gets
    // null.
    m_Textures.Add(texture);
    return texture;
}

CTaBaseTexture* CTaBaseTextureManager::CreateBaseTexture(unsigned width, unsigned height, const void* pixels)
{
    CTaBaseTexture* texture = new CTaBaseTexture();
    // The pixels are copied during this call, so the caller may free them once it returns.
    if (!texture->LoadResourceFromMemory(width, height, pixels))
    {
        delete texture;
        return nullptr;
    }
    m_Textures.Add(texture);
    return texture;
}
