#include "core/TaChecksum.h"

#include <bit>
#include <cstring>

namespace
{
// Eight tables for eight bytes per step: table k, entry i is the CRC of the
// byte i followed by k zero bytes.
struct STaCrc64SliceTables
{
    uint64_t t[8][256];
};

constexpr STaCrc64SliceTables TaBuildCrc64SliceTables()
{
    STaCrc64SliceTables tables{};
    for (int i = 0; i < 256; ++i)
        tables.t[0][i] = TA_CRC64_TABLE.entries[i];
    for (int k = 1; k < 8; ++k)
    {
        for (int i = 0; i < 256; ++i)
        {
            const uint64_t previous = tables.t[k - 1][i];
            tables.t[k][i] = (previous >> 8) ^ tables.t[0][previous & 0xFFu];
        }
    }
    return tables;
}

constexpr STaCrc64SliceTables TA_CRC64_SLICES = TaBuildCrc64SliceTables();

inline uint64_t TaCrc64LoadLittleEndian(const unsigned char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof(word));
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

// Adds 0x20 to every byte of the word that is 'A'..'Z', leaving all other
// bytes (bytes from 0x80 up included) as they are.
inline uint64_t TaCrc64FoldWord(uint64_t word)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highBits = 0x8080808080808080ull;
    const uint64_t low7 = word & ~highBits;
    const uint64_t atLeastA = low7 + ones * (0x80 - 'A');
    const uint64_t aboveZ = low7 + ones * (0x80 - 'Z' - 1);
    const uint64_t upper = atLeastA & ~aboveZ & ~word & highBits;
    return word | (upper >> 2);
}

template <bool Fold>
uint64_t TaCrc64Run(const unsigned char* p, size_t length, uint64_t crc)
{
    const uint64_t(*t)[256] = TA_CRC64_SLICES.t;
    while (length >= 8)
    {
        uint64_t word = TaCrc64LoadLittleEndian(p);
        if constexpr (Fold)
            word = TaCrc64FoldWord(word);
        crc ^= word;
        crc = t[7][crc & 0xFF] ^ t[6][(crc >> 8) & 0xFF] ^ t[5][(crc >> 16) & 0xFF] ^ t[4][(crc >> 24) & 0xFF] ^
              t[3][(crc >> 32) & 0xFF] ^ t[2][(crc >> 40) & 0xFF] ^ t[1][(crc >> 48) & 0xFF] ^ t[0][crc >> 56];
        p += 8;
        length -= 8;
    }
    for (; length > 0; --length, ++p)
    {
        uint32_t b = *p;
        if constexpr (Fold)
        {
            if (b >= 'A' && b <= 'Z')
                b += 0x20;
        }
        crc = (crc >> 8) ^ t[0][(crc ^ b) & 0xFF];
    }
    return crc;
}

constexpr uint32_t TaCrc32Entry(uint32_t i, uint32_t polynomial)
{
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit)
        c = (c & 1u) ? (c >> 1) ^ polynomial : (c >> 1);
    return c;
}

struct STaCrc32Table
{
    uint32_t entries[256];
};

constexpr STaCrc32Table TaBuildCrc32Table()
{
    STaCrc32Table table{};
    for (uint32_t i = 0; i < 256; ++i)
        table.entries[i] = TaCrc32Entry(i, CTaCRC32::DEFAULT_POLYNOMIAL);
    return table;
}

constexpr STaCrc32Table TA_CRC32_TABLE = TaBuildCrc32Table();

constexpr uint16_t TaReflect16(uint16_t value)
{
    uint16_t reflected = 0;
    for (int bit = 0; bit < 16; ++bit)
    {
        if (value & (1u << bit))
            reflected = static_cast<uint16_t>(reflected | (1u << (15 - bit)));
    }
    return reflected;
}

constexpr uint16_t TaCrc16Entry(uint32_t i, uint16_t polynomial)
{
    const uint16_t reflected = TaReflect16(polynomial);
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit)
        c = (c & 1u) ? (c >> 1) ^ reflected : (c >> 1);
    return static_cast<uint16_t>(c);
}

struct STaCrc16Table
{
    uint16_t entries[256];
};

constexpr STaCrc16Table TaBuildCrc16Table()
{
    STaCrc16Table table{};
    for (uint32_t i = 0; i < 256; ++i)
        table.entries[i] = TaCrc16Entry(i, CTaCRC16::DEFAULT_POLYNOMIAL);
    return table;
}

constexpr STaCrc16Table TA_CRC16_TABLE = TaBuildCrc16Table();
} // namespace

uint64_t CreateCrc64(const void* data, size_t length)
{
    return TaCrc64Run<false>(static_cast<const unsigned char*>(data), length, TA_CRC64_INITIAL);
}

uint64_t CreateCrc64_ToLower(const void* data, size_t length, uint64_t seed)
{
    return TaCrc64Run<true>(static_cast<const unsigned char*>(data), length, seed);
}

int32_t CreateCRC32(const void* data, int32_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (int32_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ TA_CRC32_TABLE.entries[(crc ^ p[i]) & 0xFFu];
    return static_cast<int32_t>(~crc);
}

// --- CTaCRC32 -------------------------------------------------------------

const uint32_t* const CTaCRC32::ms_pCRC32 = TA_CRC32_TABLE.entries;

void CTaCRC32::CrcInitialize(uint32_t polynomial)
{
    if (polynomial == DEFAULT_POLYNOMIAL)
    {
        UseTable(ms_pCRC32);
        return;
    }
    uint32_t* table = OwnTable();
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = TaCrc32Entry(i, polynomial);
}

// --- CTaCRC16 -------------------------------------------------------------

const uint16_t* const CTaCRC16::ms_pCRC16 = TA_CRC16_TABLE.entries;

void CTaCRC16::CrcInitialize(uint16_t polynomial)
{
    if (polynomial == DEFAULT_POLYNOMIAL)
    {
        UseTable(ms_pCRC16);
        return;
    }
    uint16_t* table = OwnTable();
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = TaCrc16Entry(i, polynomial);
}
