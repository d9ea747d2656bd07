// Checksums: CRC-64 (the key of every identifier), CRC-32 and CRC-16.
//
// CRC-64: Jones polynomial 0xAD93D23594C935A9 processed reflected
// (0x95AC9329AC4BC9B5), initial value all ones, no final inversion, no
// length mixed in; step per byte b: crc = (crc >> 8) ^ table[(crc ^ b) & 0xFF].
// The empty text therefore hashes to all ones. Identifier hashing folds
// ASCII 'A'..'Z' to lower case before each step (nothing else is folded) and
// continues from a seed, so hashing a name in pieces equals hashing it whole.
// The values are stored in compiled files and must match bit for bit.
// The run-time functions take inputs of 128 bytes and more 64 bytes a step by
// carry-less multiplication where the processor has it (PCLMULQDQ, checked
// once at run time), and otherwise, and for shorter inputs, eight bytes a step
// through eight tables (16 KiB); the constexpr form runs byte by byte on the
// single table. All give the same values.
//
// CRC-32: the standard reflected CRC of zip and IEEE 802.3 (0xEDB88320,
// initial all ones, inverted result).
//
// CRC-16: CTaCRC16 runs the reflected form of its polynomial (default
// 0x1021 reflected to 0x8408) with the right-shifting step, initial 0xFFFF
// and the inverted result: with the default polynomial that is CRC-16/X-25.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr uint64_t TA_CRC64_INITIAL = 0xFFFFFFFFFFFFFFFFull;
constexpr uint64_t TA_CRC64_POLYNOMIAL_REFLECTED = 0x95AC9329AC4BC9B5ull;

struct STaCrc64Table
{
    uint64_t entries[256];
};

// Entry i is the reflected CRC of the byte i.
constexpr STaCrc64Table TaBuildCrc64Table()
{
    STaCrc64Table table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint64_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (c >> 1) ^ TA_CRC64_POLYNOMIAL_REFLECTED : (c >> 1);
        table.entries[i] = c;
    }
    return table;
}

inline constexpr STaCrc64Table TA_CRC64_TABLE = TaBuildCrc64Table();

// How the run-time CRC-64 functions process long inputs.
enum ETaCrc64Method
{
    e_crc64_tables,    // eight bytes a step through the slice tables (everywhere)
    e_crc64_carryless  // 64 bytes a step by carry-less multiplication (x86 with PCLMULQDQ)
};

// The method in use: carry-less where the processor has it.
ETaCrc64Method TaGetCrc64Method();
// Selects a method for the whole process (tests and benchmarks compare both);
// false, changing nothing, when the processor lacks it.
bool TaSetCrc64Method(ETaCrc64Method method);

// CRC-64 of `length` bytes from the initial value.
uint64_t CreateCrc64(const void* data, size_t length);

// CRC-64 of `length` bytes with 'A'..'Z' folded to 'a'..'z', from `seed`:
// TA_CRC64_INITIAL for a fresh hash, a previous result to continue it.
uint64_t CreateCrc64_ToLower(const void* data, size_t length, uint64_t seed = TA_CRC64_INITIAL);

// The same value as CreateCrc64_ToLower, usable in constant expressions
// (well-known identifiers computed at compile time).
constexpr uint64_t CreateCrc64_ToLowerConstexpr(const char* text, size_t length, uint64_t seed = TA_CRC64_INITIAL)
{
    uint64_t crc = seed;
    for (size_t i = 0; i < length; ++i)
    {
        uint32_t b = static_cast<unsigned char>(text[i]);
        if (b >= 'A' && b <= 'Z')
            b += 0x20;
        crc = (crc >> 8) ^ TA_CRC64_TABLE.entries[(crc ^ b) & 0xFFu];
    }
    return crc;
}

// Standard CRC-32 of `length` bytes, as a signed 32-bit value; a negative
// length counts as none (the result is then 0).
int32_t CreateCRC32(const void* data, int32_t length);

// The table-driven, reflected CRC behind CTaCRC32 and CTaCRC16: the running
// value and the 256-entry table it reads, either a built-in one or one of its
// own. Copies copy the running value and the table; an owned table is
// duplicated, never shared.
template <class T>
class TTaTableCrc
{
public:
    TTaTableCrc(const TTaTableCrc& other) { *this = other; }
    TTaTableCrc& operator=(const TTaTableCrc& other);
    virtual ~TTaTableCrc() { delete[] m_ownedTable; }

    void CrcReset() { m_crc = static_cast<T>(~T(0)); }
    T CrcGet() const { return static_cast<T>(~m_crc); }
    bool operator==(T value) const { return CrcGet() == value; }

protected:
    TTaTableCrc() = default;

    T CrcTableIndex(int32_t i) const { return m_table ? m_table[i & 0xFF] : T(0); }
    // Restart on a built-in table.
    void UseTable(const T* table)
    {
        m_table = table;
        CrcReset();
    }
    // Restart on a table of our own, returned for the caller to fill.
    T* OwnTable()
    {
        if (!m_ownedTable)
            m_ownedTable = new T[256];
        m_table = m_ownedTable;
        CrcReset();
        return m_ownedTable;
    }
    // Continues with `length` bytes; returns the CRC so far. Null data changes
    // nothing and returns 0.
    T AddBytes(const void* data, uint32_t length)
    {
        if (!data)
            return 0;
        const unsigned char* p = static_cast<const unsigned char*>(data);
        uint32_t crc = m_crc;
        for (uint32_t i = 0; i < length; ++i)
            crc = (crc >> 8) ^ m_table[(crc ^ p[i]) & 0xFFu];
        m_crc = static_cast<T>(crc);
        return static_cast<T>(~crc);
    }

private:
    T* m_ownedTable = nullptr;
    const T* m_table = nullptr;
    T m_crc = static_cast<T>(~T(0));
};

template <class T>
TTaTableCrc<T>& TTaTableCrc<T>::operator=(const TTaTableCrc& other)
{
    if (&other == this)
        return *this;
    if (other.m_table == other.m_ownedTable && other.m_ownedTable)
    {
        if (!m_ownedTable)
            m_ownedTable = new T[256];
        std::memcpy(m_ownedTable, other.m_ownedTable, 256 * sizeof(T));
        m_table = m_ownedTable;
    }
    else
    {
        m_table = other.m_table;
    }
    m_crc = other.m_crc;
    return *this;
}

// A continuable CRC-32.
class CTaCRC32 : public TTaTableCrc<uint32_t>
{
public:
    static constexpr uint32_t DEFAULT_POLYNOMIAL = 0xEDB88320u;
    // The built-in table of 0xEDB88320 (the one CreateCRC32 uses).
    static const uint32_t* const ms_pCRC32;

    CTaCRC32() { CrcInitialize(DEFAULT_POLYNOMIAL); }
    // polynomial in reflected form.
    explicit CTaCRC32(uint32_t polynomial) { CrcInitialize(polynomial); }

    // Running value all ones; the built-in table for 0xEDB88320, otherwise a
    // table built least-significant-bit first from the reflected polynomial.
    void CrcInitialize(uint32_t polynomial);
    // Continues with `length` bytes; returns the CRC so far. Null data changes
    // nothing and returns 0.
    uint32_t CrcAdd(const void* data, uint32_t length) { return AddBytes(data, length); }
};

// A continuable CRC-16 (see the top of this file for its bit order).
class CTaCRC16 : public TTaTableCrc<uint16_t>
{
public:
    static constexpr uint16_t DEFAULT_POLYNOMIAL = 0x1021u;
    // The built-in table of 0x1021 (reflected).
    static const uint16_t* const ms_pCRC16;

    CTaCRC16() { CrcInitialize(DEFAULT_POLYNOMIAL); }
    // polynomial in normal (most-significant-bit first) notation.
    explicit CTaCRC16(uint16_t polynomial) { CrcInitialize(polynomial); }

    void CrcInitialize(uint16_t polynomial);
    // At most 65,535 bytes a call. Null data changes nothing and returns 0.
    uint16_t CrcAdd(const void* data, uint16_t length) { return AddBytes(data, length); }
};
