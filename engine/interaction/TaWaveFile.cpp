/*
 * Reads the layout of a RIFF/WAVE file and builds plain 16-bit PCM headers. The parser checks the
 * 12-byte file header, then walks the chunks, copying the format block into the caller's
 * STaWaveFormat and noting where the sample data lies. It works on a whole file or on just its
 * first bytes, and no sample data is copied. The byte swaps serve XMA2 alone, so a parsed block
 * can be read through the same little-endian getters whatever its tag.
 */
#include "interaction/TaWaveFile.h"

#include <algorithm>
#include <cstring>

namespace
{

// The PCM sub-format of the extensible format, as the file stores it.
const uint8_t PCM_SUB_FORMAT[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                    0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

void SwapU16(uint8_t* p) { std::swap(p[0], p[1]); }

void SwapU32(uint8_t* p)
{
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

// Smallest "fmt " chunk of each known tag.
uint32_t MinimumFormatSize(uint16_t tag)
{
    switch (tag)
    {
    case TA_WAVE_FORMAT_PCM:
        return 16;
    case TA_WAVE_FORMAT_EXTENSIBLE:
        return 40;
    case TA_WAVE_FORMAT_XMA2:
        // The full 52 bytes are required because the parser swaps fields up to byte 51.
        return TA_WAVE_FORMAT_SIZE;
    default:
        return 0;  // unknown
    }
}

}  // namespace

// Compares bytes 24 to 39, which mean a sub-format only under the extensible tag, so check the tag
// first.
bool STaWaveFormat::HasPcmSubFormat() const { return std::memcmp(Bytes + 24, PCM_SUB_FORMAT, 16) == 0; }

STaWaveFormat STaWaveFormat::Pcm16(uint16_t channels, uint32_t sampleRate)
{
    STaWaveFormat format;
    auto put16 = [&](uint32_t at, uint32_t v) {
        format.Bytes[at] = uint8_t(v);
        format.Bytes[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](uint32_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    put16(0, TA_WAVE_FORMAT_PCM);
    put16(2, channels);
    put32(4, sampleRate);
    // Two channels at 44100 Hz give 176400 bytes per second and, below, a block of 4 bytes.
    put32(8, uint32_t(channels) * sampleRate * 2);
    put16(12, uint32_t(channels) * 2);
    put16(14, 16);
    put16(16, 0);
    return format;
}

bool TaParseWaveFile(const void* image, uint32_t imageSize, uint32_t fileSize, STaWaveFormat& format,
                     uint32_t& dataOffset, uint32_t& dataSize)
{
    // Cleared first, so every failure leaves both at 0; the format may already be overwritten by
    // then.
    dataOffset = 0;
    dataSize = 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(image);
    if (!bytes || imageSize < 12 || imageSize > fileSize)
        return false;
    // The sum is 64-bit, so a size field near the 32-bit limit cannot wrap round and match a small
    // file.
    if (std::memcmp(bytes, "RIFF", 4) != 0 || uint64_t(TaWaveReadU32(bytes + 4)) + 8 != fileSize ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;

    const bool wholeFile = imageSize == fileSize;
    bool formatSeen = false;
    uint32_t foundOffset = 0;
    uint32_t foundSize = 0;
    uint64_t offset = 12;
    while (offset + 8 <= fileSize)
    {
        if (offset + 8 > imageSize)
            return false;  // a header beyond the bytes held
        const uint8_t* header = bytes + offset;
        const uint32_t size = TaWaveReadU32(header + 4);
        const uint64_t body = offset + 8;
        const uint64_t end = body + size;
        // Checked against the file, not the image: a stream's data body may run past the bytes
        // held.
        if (end > fileSize)
            return false;
        if (std::memcmp(header, "fmt ", 4) == 0)
        {
            if (end > imageSize || size < 2)
                return false;
            const uint16_t tag = TaWaveReadU16(bytes + body);
            const uint32_t minimum = MinimumFormatSize(tag);
            if (minimum == 0 || size < minimum)
                return false;
            // Starts from zeros, so a 16-byte PCM chunk reads back an extra size of 0.
            format = STaWaveFormat();
            std::memcpy(format.Bytes, bytes + body, std::min<uint32_t>(size, TA_WAVE_FORMAT_SIZE));
            if (tag == TA_WAVE_FORMAT_XMA2)
            {
                // The XMA2 extension is stored big-endian.
                SwapU16(format.Bytes + 18);
                // Seven 32-bit fields, at bytes 20 to 47; bytes 48 and 49 are left as they are.
                for (uint32_t at = 20; at <= 44; at += 4)
                    SwapU32(format.Bytes + at);
                SwapU16(format.Bytes + 50);
            }
            formatSeen = true;
        }
        else if (std::memcmp(header, "data", 4) == 0)
        {
            // In a whole file the walk goes on, so a later "data" chunk replaces an earlier one.
            foundOffset = uint32_t(body);
            foundSize = size;
            if (!wholeFile)
                break;  // the rest of a stream is not held
        }
        // A 5-byte body at 20 ends at 25, so the next header is at 26.
        offset = end + (size & 1);
    }
    // Offset 0 can stand for "none" because a chunk body starts at 20 or later; an empty "data"
    // chunk still passes.
    if (!formatSeen || foundOffset == 0)
        return false;
    dataOffset = foundOffset;
    dataSize = foundSize;
    return true;
}
