#include "platform/gpu/TaGpuBlockDecode.h"

#include <cstring>

#include "platform/gpu/TaGpuDevice.h"

namespace
{

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

void Expand565(uint16_t c, uint8_t out[3])
{
    uint32_t r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
    out[0] = uint8_t((r << 3) | (r >> 2));
    out[1] = uint8_t((g << 2) | (g >> 4));
    out[2] = uint8_t((b << 3) | (b >> 2));
}

// The colour half of DXT1/3/5: 8 bytes, two RGB565 endpoints and 2-bit indices.
// `allowThreeColour`: DXT1 alone switches to three colours and transparent
// black when c0 <= c1.
void DecodeColour(const uint8_t* block, bool allowThreeColour, uint8_t rgba[64])
{
    uint16_t c0 = Read16(block), c1 = Read16(block + 2);
    uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    if (c0 > c1 || !allowThreeColour)
    {
        for (int k = 0; k < 3; ++k)
        {
            palette[2][k] = uint8_t((2 * palette[0][k] + palette[1][k]) / 3);
            palette[3][k] = uint8_t((palette[0][k] + 2 * palette[1][k]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    }
    else
    {
        for (int k = 0; k < 3; ++k)
            palette[2][k] = uint8_t((palette[0][k] + palette[1][k]) / 2);
        palette[2][3] = 255;
        memset(palette[3], 0, 4);
    }
    uint32_t indices = uint32_t(block[4]) | (uint32_t(block[5]) << 8) | (uint32_t(block[6]) << 16) |
                       (uint32_t(block[7]) << 24);
    for (int i = 0; i < 16; ++i)
        memcpy(rgba + i * 4, palette[(indices >> (2 * i)) & 3], 4);
}

// The 8-byte channel block of BC4, BC5 and DXT5's alpha: two 8-bit endpoints
// and 3-bit indices. Writes channel `channel` of the 16 texels.
void DecodeChannel(const uint8_t* block, uint8_t* rgba, int channel)
{
    uint32_t a0 = block[0], a1 = block[1];
    uint8_t values[8];
    values[0] = uint8_t(a0);
    values[1] = uint8_t(a1);
    if (a0 > a1)
    {
        for (uint32_t i = 1; i < 7; ++i)
            values[i + 1] = uint8_t(((7 - i) * a0 + i * a1 + 3) / 7);
    }
    else
    {
        for (uint32_t i = 1; i < 5; ++i)
            values[i + 1] = uint8_t(((5 - i) * a0 + i * a1 + 2) / 5);
        values[6] = 0;
        values[7] = 255;
    }
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i)
        indices |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        rgba[i * 4 + channel] = values[(indices >> (3 * i)) & 7];
}

}  // namespace

bool TaGpuDecodeBlock(uint32_t format, const uint8_t* block, uint8_t rgba[64])
{
    switch (format)
    {
    case TA_GPU_FMT_DXT1:
        DecodeColour(block, true, rgba);
        return true;
    case TA_GPU_FMT_DXT3:
        DecodeColour(block + 8, false, rgba);
        // Explicit 4-bit alpha, two texels a byte, low nibble first.
        for (int i = 0; i < 16; ++i)
        {
            uint32_t nibble = (block[i / 2] >> ((i & 1) * 4)) & 0xF;
            rgba[i * 4 + 3] = uint8_t(nibble * 17);
        }
        return true;
    case TA_GPU_FMT_DXT5:
        DecodeColour(block + 8, false, rgba);
        DecodeChannel(block, rgba, 3);
        return true;
    case TA_GPU_FMT_BC4:
        for (int i = 0; i < 16; ++i)
        {
            rgba[i * 4 + 1] = rgba[i * 4 + 2] = 0;
            rgba[i * 4 + 3] = 255;
        }
        DecodeChannel(block, rgba, 0);
        return true;
    case TA_GPU_FMT_BC5:
        for (int i = 0; i < 16; ++i)
        {
            rgba[i * 4 + 2] = 0;
            rgba[i * 4 + 3] = 255;
        }
        DecodeChannel(block, rgba, 0);
        DecodeChannel(block + 8, rgba, 1);
        return true;
    default:
        return false;
    }
}

bool TaGpuDecodeLevel(uint32_t format, const uint8_t* data, size_t size, uint32_t width, uint32_t height,
                      std::vector<uint8_t>& rgba)
{
    rgba.clear();
    if (!TaGpuFormatIsCompressed(format) || width == 0 || height == 0 || width > 65535 || height > 65535)
        return false;
    const uint64_t blocksAcross = (uint64_t(width) + 3) / 4, blocksDown = (uint64_t(height) + 3) / 4;
    const uint64_t blockBytes = uint64_t(TaGpuFormatBytes(format));
    if (blocksAcross * blocksDown * blockBytes > size)
        return false;
    rgba.resize(size_t(width) * height * 4);
    uint8_t texels[64];
    for (uint64_t by = 0; by < blocksDown; ++by)
        for (uint64_t bx = 0; bx < blocksAcross; ++bx)
        {
            TaGpuDecodeBlock(format, data + (by * blocksAcross + bx) * blockBytes, texels);
            for (uint32_t y = 0; y < 4; ++y)
            {
                uint64_t row = by * 4 + y;
                if (row >= height)
                    break;
                for (uint32_t x = 0; x < 4; ++x)
                {
                    uint64_t column = bx * 4 + x;
                    if (column >= width)
                        break;
                    memcpy(&rgba[(row * width + column) * 4], texels + (y * 4 + x) * 4, 4);
                }
            }
        }
    return true;
}
