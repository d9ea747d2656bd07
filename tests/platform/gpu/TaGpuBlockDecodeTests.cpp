// The CPU block decoder: hand-made blocks with known texels, and the GPU's
// sampling of the same blocks within 1 per channel.
#include <cstring>

#include "TaGpuTestSupport.h"
#include "platform/gpu/TaGpuBlockDecode.h"

using namespace ta_gpu_test;

namespace
{

std::vector<uint8_t> Texel(const uint8_t* rgba, int i)
{
    return {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
}

// BC1 colours c0, c1 and the indices 0, 1, 2, 3 repeated over the block (row
// by row: texel i has index i % 4).
void Bc1Block(uint16_t c0, uint16_t c1, uint8_t* out)
{
    out[0] = uint8_t(c0);
    out[1] = uint8_t(c0 >> 8);
    out[2] = uint8_t(c1);
    out[3] = uint8_t(c1 >> 8);
    for (int i = 4; i < 8; ++i)
        out[i] = 0xE4;  // 11 10 01 00: indices 0, 1, 2, 3 per row
}

// An 8-byte channel block with endpoints a0, a1 and index i at texel i (i < 8),
// index (i − 8) at texels 8..15.
void ChannelBlock(uint8_t a0, uint8_t a1, uint8_t* out)
{
    out[0] = a0;
    out[1] = a1;
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint64_t(i % 8) << (3 * i);
    for (int i = 0; i < 6; ++i)
        out[2 + i] = uint8_t(bits >> (8 * i));
}

}  // namespace

TEST(BlockDecode, Bc1FourColoursAndThreeColoursWithTransparentBlack)
{
    uint8_t block[8], rgba[64];
    Bc1Block(0xF800, 0x001F, block);
    ASSERT_TRUE(TaGpuDecodeBlock(TA_GPU_FMT_DXT1, block, rgba));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), Texel(rgba, 0));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), Texel(rgba, 1));
    EXPECT_EQ((std::vector<uint8_t>{170, 0, 85, 255}), Texel(rgba, 2));
    EXPECT_EQ((std::vector<uint8_t>{85, 0, 170, 255}), Texel(rgba, 3));
    EXPECT_EQ(Texel(rgba, 3), Texel(rgba, 15));
    // Swapped endpoints: three colours, index 3 transparent black.
    Bc1Block(0x001F, 0xF800, block);
    ASSERT_TRUE(TaGpuDecodeBlock(TA_GPU_FMT_DXT1, block, rgba));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), Texel(rgba, 0));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), Texel(rgba, 1));
    EXPECT_EQ((std::vector<uint8_t>{127, 0, 127, 255}), Texel(rgba, 2));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), Texel(rgba, 3));
    // The colour half of DXT3/DXT5 never switches to three colours.
    uint8_t dxt5[16];
    ChannelBlock(255, 0, dxt5);
    Bc1Block(0x001F, 0xF800, dxt5 + 8);
    ASSERT_TRUE(TaGpuDecodeBlock(TA_GPU_FMT_DXT5, dxt5, rgba));
    EXPECT_EQ((std::vector<uint8_t>{85, 0, 170, 219}), Texel(rgba, 2));  // alpha (5·255 + 2·0 + 3) / 7
    EXPECT_EQ((std::vector<uint8_t>{170, 0, 85, 36}), Texel(rgba, 15));  // colour index 3 stays opaque-mode
}

TEST(BlockDecode, ChannelBlocksInBothModes)
{
    uint8_t block[16], rgba[64];
    // Eight-value mode (a0 > a1): 200, 100, then 6/7·200 + 1/7·100 ...
    ChannelBlock(200, 100, block);
    ASSERT_TRUE(TaGpuDecodeBlock(TA_GPU_FMT_BC4, block, rgba));
    const uint8_t eight[8] = {200, 100, 186, 171, 157, 143, 129, 114};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(eight[i % 8], rgba[i * 4]) << i;
        EXPECT_EQ(0, rgba[i * 4 + 1]);
        EXPECT_EQ(255, rgba[i * 4 + 3]);
    }
    // Six-value mode (a0 <= a1): 100, 200, 120, 140, 160, 180, 0, 255.
    ChannelBlock(100, 200, block);
    ChannelBlock(200, 100, block + 8);
    ASSERT_TRUE(TaGpuDecodeBlock(TA_GPU_FMT_BC5, block, rgba));
    const uint8_t six[8] = {100, 200, 120, 140, 160, 180, 0, 255};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(six[i % 8], rgba[i * 4]) << i;
        EXPECT_EQ(eight[i % 8], rgba[i * 4 + 1]) << i;
        EXPECT_EQ(0, rgba[i * 4 + 2]);
    }
    // DXT5's alpha is the same block; DXT3's is four explicit bits.
    uint8_t dxt3[16];
    for (int i = 0; i < 8; ++i)
        dxt3[i] = uint8_t((2 * i) | ((2 * i + 1) << 4));
    Bc1Block(0xF800, 0x001F, dxt3 + 8);
    ASSERT_TRUE(TaGpuDecodeBlock(TA_GPU_FMT_DXT3, dxt3, rgba));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i * 17, rgba[i * 4 + 3]) << i;
    EXPECT_FALSE(TaGpuDecodeBlock(TA_GPU_FMT_A8R8G8B8, block, rgba));
}

TEST(BlockDecode, LevelsOfOddSizeAndShortData)
{
    // 5 × 3 DXT1: 2 × 1 blocks; the second block's first column is column 4.
    uint8_t blocks[16];
    Bc1Block(0xF800, 0x001F, blocks);
    Bc1Block(0x07E0, 0x07E0, blocks + 8);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(TaGpuDecodeLevel(TA_GPU_FMT_DXT1, blocks, sizeof(blocks), 5, 3, rgba));
    ASSERT_EQ(5u * 3 * 4, rgba.size());
    EXPECT_EQ(255, rgba[(2 * 5 + 0) * 4]);      // row 2, column 0: red
    EXPECT_EQ(255, rgba[(2 * 5 + 4) * 4 + 1]);  // row 2, column 4: green
    EXPECT_FALSE(TaGpuDecodeLevel(TA_GPU_FMT_DXT1, blocks, 15, 5, 3, rgba));
    EXPECT_TRUE(rgba.empty());
    EXPECT_FALSE(TaGpuDecodeLevel(TA_GPU_FMT_DXT1, blocks, sizeof(blocks), 0, 3, rgba));
    EXPECT_FALSE(TaGpuDecodeLevel(TA_GPU_FMT_A8R8G8B8, blocks, sizeof(blocks), 1, 1, rgba));
}

// The GPU samples each hand-made block as the CPU decodes it (±1).
TEST(BlockDecode, GpuSamplingAgreesWithCpuDecode)
{
    SGLDevice m;
    ASSERT_TRUE(m.Create(8, 8)) << "no OpenGL 3.3 core context on llvmpipe";
    ITaGpuDevice* device = m.Device;
    device->SetProgram(nullptr);
    for (uint32_t s : {TA_GPU_SAMP_MINFILTER, TA_GPU_SAMP_MAGFILTER})
        device->SetSamplerState(0, s, TA_GPU_TEXF_POINT);
    device->SetSamplerState(0, TA_GPU_SAMP_MIPFILTER, TA_GPU_TEXF_NONE);
    device->SetFVF(TA_GPU_FVF_XYZRHW | TA_GPU_FVF_TEX1);

    uint8_t colour1[8], colour2[8], channel1[8], channel2[8];
    Bc1Block(0xF800, 0x001F, colour1);
    Bc1Block(0x001F, 0xFBE0, colour2);
    ChannelBlock(200, 100, channel1);
    ChannelBlock(30, 220, channel2);
    struct SCase
    {
        uint32_t Format;
        std::vector<uint8_t> Block;
    };
    auto join = [](const uint8_t* a, const uint8_t* b) {
        std::vector<uint8_t> v(a, a + 8);
        v.insert(v.end(), b, b + 8);
        return v;
    };
    uint8_t explicitAlpha[8] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    const SCase table[] = {
        {TA_GPU_FMT_DXT1, std::vector<uint8_t>(colour1, colour1 + 8)},
        {TA_GPU_FMT_DXT1, std::vector<uint8_t>(colour2, colour2 + 8)},
        {TA_GPU_FMT_DXT3, join(explicitAlpha, colour2)},
        {TA_GPU_FMT_DXT5, join(channel1, colour1)},
        {TA_GPU_FMT_DXT5, join(channel2, colour2)},
        {TA_GPU_FMT_BC4, std::vector<uint8_t>(channel2, channel2 + 8)},
        {TA_GPU_FMT_BC5, join(channel1, channel2)},
    };
    struct SVertexUV
    {
        float X, Y, Z, Rhw, U, V;
    };
    const SVertexUV quad[4] = {{0, 0, 0, 1, 0, 0}, {4, 0, 0, 1, 1, 0}, {0, 4, 0, 1, 0, 1}, {4, 4, 0, 1, 1, 1}};
    for (const SCase& c : table)
    {
        SCOPED_TRACE(TaGpuFormatName(c.Format));
        ITaGpuTexture* texture = nullptr;
        ASSERT_EQ(TA_GPU_OK, device->CreateTexture(4, 4, 1, 0, c.Format, TA_GPU_POOL_MANAGED, &texture));
        STaGpuLockedRect locked;
        ASSERT_EQ(TA_GPU_OK, texture->LockRect(0, &locked, nullptr, 0));
        memcpy(locked.Bits, c.Block.data(), c.Block.size());
        texture->UnlockRect(0);
        device->SetTexture(0, texture);
        device->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, 0, 1.0f, 0);
        ASSERT_EQ(TA_GPU_OK, device->DrawPrimitiveUP(TA_GPU_PT_TRIANGLESTRIP, 2, quad, sizeof(SVertexUV)));
        std::vector<uint32_t> pixels = ReadTarget(device);
        uint8_t rgba[64];
        ASSERT_TRUE(TaGpuDecodeBlock(c.Format, c.Block.data(), rgba));
        for (int i = 0; i < 16; ++i)
        {
            uint32_t p = pixels[size_t((i / 4) * 8 + i % 4)];
            const int gpu[4] = {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24)};
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(int(rgba[i * 4 + k]), gpu[k], 1) << "texel " << i << " channel " << k;
        }
        device->SetTexture(0, nullptr);
        texture->Release();
    }
}
