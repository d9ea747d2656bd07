#include "core/TaChecksum.h"

#include <atomic>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__) || defined(__i386__)
#define TA_CRC64_CARRYLESS 1

// --- CRC-64 by carry-less multiplication ------------------------------------
//
// In the reflected form a 16-byte block loaded little-endian is the polynomial
// whose bit t is the coefficient of x^(127 - t): the first bit of the data is
// the highest power. A block A = H x^64 + L (H its low, L its high 64 bits)
// moved D bits further along the message is A x^D = H x^(D+64) + L x^D, which
// modulo P is H (x^(D+64) mod P) + L (x^D mod P): two 64 x 64 carry-less
// products, each below degree 127, so the sum is again a 128-bit block. The
// product of two reflected 64-bit values comes out one bit short of the
// reflected 128-bit form (bit t stands for x^(126 - t)); the constants absorb
// that with one power less: x^(D+63) and x^(D-1).
//
// Four blocks are carried side by side, 64 bytes a step (D = 512), then folded
// into one; what is left is one block A, and the CRC of the message is
// A x^64 mod P, which is the table CRC of A's 16 bytes from a zero register.
// The register's value at the start enters as a XOR into the first 8 bytes,
// as the table form does.

// x^n mod P as a reflected 64-bit value (bit i is the coefficient of x^(63 - i)).
constexpr uint64_t TaCrc64PowerReflected(int n)
{
    // P without its x^64 term, most significant bit first.
    constexpr uint64_t normal = 0xAD93D23594C935A9ull;
    uint64_t r = 1;
    for (int i = 0; i < n; ++i)
        r = (r & 0x8000000000000000ull) ? (r << 1) ^ normal : (r << 1);
    uint64_t reflected = 0;
    for (int bit = 0; bit < 64; ++bit)
    {
        if (r & (1ull << bit))
            reflected |= 1ull << (63 - bit);
    }
    return reflected;
}

// The pair of constants that moves a block D bits on: low lane for H, high
// lane for L.
struct STaCrc64Fold
{
    uint64_t ForLow;
    uint64_t ForHigh;
};

constexpr STaCrc64Fold TaCrc64FoldBy(int bits)
{
    return STaCrc64Fold{TaCrc64PowerReflected(bits + 63), TaCrc64PowerReflected(bits - 1)};
}

constexpr STaCrc64Fold TA_CRC64_FOLD_128 = TaCrc64FoldBy(128);
constexpr STaCrc64Fold TA_CRC64_FOLD_256 = TaCrc64FoldBy(256);
constexpr STaCrc64Fold TA_CRC64_FOLD_384 = TaCrc64FoldBy(384);
constexpr STaCrc64Fold TA_CRC64_FOLD_512 = TaCrc64FoldBy(512);

// Below this many bytes the tables are as fast (identifier names are shorter).
constexpr size_t TA_CRC64_CARRYLESS_MINIMUM = 128;

__attribute__((target("sse2,pclmul"))) inline __m128i TaCrc64Constants(const STaCrc64Fold& fold)
{
    return _mm_set_epi64x(static_cast<long long>(fold.ForHigh), static_cast<long long>(fold.ForLow));
}

__attribute__((target("sse2,pclmul"))) inline __m128i TaCrc64Move(__m128i block, __m128i constants)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(block, constants, 0x00), _mm_clmulepi64_si128(block, constants, 0x11));
}

// Adds 0x20 to every byte 'A'..'Z' (signed compares: bytes from 0x80 up are
// negative and never in range).
__attribute__((target("sse2"))) inline __m128i TaCrc64FoldBlock(__m128i block)
{
    const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('A' - 1)),
                                        _mm_cmplt_epi8(block, _mm_set1_epi8('Z' + 1)));
    return _mm_or_si128(block, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
}

template <bool Fold>
__attribute__((target("sse2,pclmul"))) inline __m128i TaCrc64Load(const unsigned char* p)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (Fold)
        return TaCrc64FoldBlock(block);
    else
        return block;
}

// At least TA_CRC64_CARRYLESS_MINIMUM bytes.
template <bool Fold>
__attribute__((target("sse2,pclmul"))) uint64_t TaCrc64Carryless(const unsigned char* p, size_t length, uint64_t crc)
{
    __m128i x0 = _mm_xor_si128(TaCrc64Load<Fold>(p), _mm_set_epi64x(0, static_cast<long long>(crc)));
    __m128i x1 = TaCrc64Load<Fold>(p + 16);
    __m128i x2 = TaCrc64Load<Fold>(p + 32);
    __m128i x3 = TaCrc64Load<Fold>(p + 48);
    p += 64;
    length -= 64;
    const __m128i by512 = TaCrc64Constants(TA_CRC64_FOLD_512);
    while (length >= 64)
    {
        x0 = _mm_xor_si128(TaCrc64Move(x0, by512), TaCrc64Load<Fold>(p));
        x1 = _mm_xor_si128(TaCrc64Move(x1, by512), TaCrc64Load<Fold>(p + 16));
        x2 = _mm_xor_si128(TaCrc64Move(x2, by512), TaCrc64Load<Fold>(p + 32));
        x3 = _mm_xor_si128(TaCrc64Move(x3, by512), TaCrc64Load<Fold>(p + 48));
        p += 64;
        length -= 64;
    }
    const __m128i by128 = TaCrc64Constants(TA_CRC64_FOLD_128);
    __m128i x = _mm_xor_si128(_mm_xor_si128(TaCrc64Move(x0, TaCrc64Constants(TA_CRC64_FOLD_384)),
                                            TaCrc64Move(x1, TaCrc64Constants(TA_CRC64_FOLD_256))),
                              _mm_xor_si128(TaCrc64Move(x2, by128), x3));
    while (length >= 16)
    {
        x = _mm_xor_si128(TaCrc64Move(x, by128), TaCrc64Load<Fold>(p));
        p += 16;
        length -= 16;
    }
    // A x^64 mod P: the table CRC of the block's bytes from a zero register
    // (already folded: no second folding), then the last bytes.
    unsigned char block[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block), x);
    return TaCrc64Run<Fold>(p, length, TaCrc64Run<false>(block, 16, 0));
}
#endif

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

namespace
{
bool TaCrc64CarrylessAvailable()
{
#ifdef TA_CRC64_CARRYLESS
    static const bool s_available = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return s_available;
#else
    return false;
#endif
}

std::atomic<ETaCrc64Method>& TaCrc64MethodInUse()
{
    static std::atomic<ETaCrc64Method> s_method{TaCrc64CarrylessAvailable() ? e_crc64_carryless : e_crc64_tables};
    return s_method;
}

template <bool Fold>
uint64_t TaCrc64Dispatch(const unsigned char* p, size_t length, uint64_t crc)
{
#ifdef TA_CRC64_CARRYLESS
    if (length >= TA_CRC64_CARRYLESS_MINIMUM &&
        TaCrc64MethodInUse().load(std::memory_order_relaxed) == e_crc64_carryless)
        return TaCrc64Carryless<Fold>(p, length, crc);
#endif
    return TaCrc64Run<Fold>(p, length, crc);
}
} // namespace

ETaCrc64Method TaGetCrc64Method()
{
    return TaCrc64MethodInUse().load(std::memory_order_relaxed);
}

bool TaSetCrc64Method(ETaCrc64Method method)
{
    if (method == e_crc64_carryless && !TaCrc64CarrylessAvailable())
        return false;
    TaCrc64MethodInUse().store(method, std::memory_order_relaxed);
    return true;
}

uint64_t CreateCrc64(const void* data, size_t length)
{
    return TaCrc64Dispatch<false>(static_cast<const unsigned char*>(data), length, TA_CRC64_INITIAL);
}

uint64_t CreateCrc64_ToLower(const void* data, size_t length, uint64_t seed)
{
    return TaCrc64Dispatch<true>(static_cast<const unsigned char*>(data), length, seed);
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
