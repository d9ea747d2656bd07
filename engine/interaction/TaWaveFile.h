// Wave data: the format block of a RIFF/WAVE file's "fmt " chunk and the
// parser that finds it and the "data" chunk.
//
// STaWaveFormat is the chunk's bytes as the file holds them (little-endian),
// 52 bytes so that it holds the plain header (18 bytes), the extensible
// format (40) and the XMA2 format (52); the XMA2 extension, stored big-endian,
// is turned to little-endian by the parser. Fields are read through the
// getters, byte by byte, so the block has no alignment or host-order needs.
#pragma once

#include <cstdint>

constexpr uint32_t TA_WAVE_FORMAT_SIZE = 52;

// Little-endian fields, read byte by byte.
inline uint16_t TaWaveReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t TaWaveReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint16_t TA_WAVE_FORMAT_PCM = 0x0001;
constexpr uint16_t TA_WAVE_FORMAT_IEEE_FLOAT = 0x0003;
constexpr uint16_t TA_WAVE_FORMAT_XMA2 = 0x0166;
constexpr uint16_t TA_WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

struct STaWaveFormat
{
    uint8_t Bytes[TA_WAVE_FORMAT_SIZE] = {};

    uint16_t GetFormatTag() const { return U16(0); }
    uint16_t GetChannels() const { return U16(2); }
    uint32_t GetSamplesPerSec() const { return U32(4); }
    uint32_t GetAvgBytesPerSec() const { return U32(8); }
    uint16_t GetBlockAlign() const { return U16(12); }
    uint16_t GetBitsPerSample() const { return U16(14); }
    uint16_t GetExtraSize() const { return U16(16); }
    // The extensible format's fields.
    uint16_t GetValidBitsPerSample() const { return U16(18); }
    uint32_t GetChannelMask() const { return U32(20); }
    // True when the extensible format's sub-format is integer PCM.
    bool HasPcmSubFormat() const;

    // The plain PCM header (tag 1, extension size 0) of 16-bit data.
    static STaWaveFormat Pcm16(uint16_t channels, uint32_t sampleRate);

    uint16_t U16(uint32_t at) const { return TaWaveReadU16(Bytes + at); }
    uint32_t U32(uint32_t at) const { return TaWaveReadU32(Bytes + at); }
};
static_assert(sizeof(STaWaveFormat) == TA_WAVE_FORMAT_SIZE, "the format block is 52 bytes");

// Finds the format and the data of a RIFF/WAVE file from `image`, its first
// `imageSize` bytes, and `fileSize`, the size of the whole file (a stream
// parses only the first bytes it read). Accepts when the RIFF size field is
// the file size less 8, the form is "WAVE", a "fmt " chunk of a known tag (PCM,
// extensible or XMA2) was read whole and a "data" chunk was found; chunks of
// odd size are followed by a pad byte, and fewer than 8 bytes at the end are
// ignored. Every chunk must lie within the file and every header read within
// the image; the "fmt " chunk is copied only from the image. When the image
// holds less than the file the walk ends at "data", so the format must come
// before it. The data offset and size are those of the "data" chunk's body.
bool TaParseWaveFile(const void* image, uint32_t imageSize, uint32_t fileSize, STaWaveFormat& format,
                     uint32_t& dataOffset, uint32_t& dataSize);
