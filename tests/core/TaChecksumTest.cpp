#include "core/TaChecksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ta_checksum_test
{
uint64_t Crc64Lower(const std::string& text, uint64_t seed = TA_CRC64_INITIAL)
{
    return CreateCrc64_ToLower(text.data(), text.size(), seed);
}

// The byte-at-a-time definition, to check the eight-bytes-a-step code against.
uint64_t ReferenceCrc64(const unsigned char* p, size_t n, uint64_t crc, bool fold)
{
    for (size_t i = 0; i < n; ++i)
    {
        uint32_t b = p[i];
        if (fold && b >= 'A' && b <= 'Z')
            b += 0x20;
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? (crc >> 1) ^ 0x95AC9329AC4BC9B5ull : (crc >> 1);
    }
    return crc;
}
TEST(TaChecksum, Crc64KnownValues)
{
    EXPECT_EQ(Crc64Lower("abc"), 0xF10896EFC03E0514ull);
    EXPECT_EQ(Crc64Lower("ABC"), 0xF10896EFC03E0514ull);
    EXPECT_EQ(CreateCrc64("abc", 3), 0xF10896EFC03E0514ull);
    EXPECT_NE(CreateCrc64("ABC", 3), 0xF10896EFC03E0514ull);
    EXPECT_EQ(CreateCrc64("", 0), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(Crc64Lower(""), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(Crc64Lower("", 0x1234), 0x1234u);
}

TEST(TaChecksum, Crc64Continuation)
{
    EXPECT_EQ(Crc64Lower("c", Crc64Lower("ab")), 0xF10896EFC03E0514ull);
    const std::string name = "Levels\\Intro\\Layer_Background.Entity2D_042";
    for (size_t cut = 0; cut <= name.size(); ++cut)
        EXPECT_EQ(Crc64Lower(name.substr(cut), Crc64Lower(name.substr(0, cut))), Crc64Lower(name)) << cut;
}

TEST(TaChecksum, Crc64Table)
{
    EXPECT_EQ(TA_CRC64_TABLE.entries[0], 0u);
    EXPECT_EQ(TA_CRC64_TABLE.entries[1], 0x7AD870C830358979ull);
    EXPECT_EQ(TA_CRC64_TABLE.entries[128], 0x95AC9329AC4BC9B5ull);
    EXPECT_EQ(TA_CRC64_TABLE.entries[255], 0x29B7D047EFEC8728ull);
}

TEST(TaChecksum, Crc64FoldsOnlyAsciiLetters)
{
    // Every byte value at every position of an eight-byte step and of the tail.
    for (int value = 0; value < 256; ++value)
    {
        for (size_t length : {1u, 8u, 13u})
        {
            std::vector<unsigned char> bytes(length, 'q');
            bytes[length / 2] = static_cast<unsigned char>(value);
            std::vector<unsigned char> folded = bytes;
            if (value >= 'A' && value <= 'Z')
                folded[length / 2] = static_cast<unsigned char>(value + 0x20);
            EXPECT_EQ(CreateCrc64_ToLower(bytes.data(), length), CreateCrc64(folded.data(), length)) << value;
        }
    }
    // Names that differ outside A-Z stay distinct: '@' and '[' border the letters.
    EXPECT_NE(Crc64Lower("\xC9t\xC9"), Crc64Lower("\xE9t\xE9"));
    EXPECT_NE(Crc64Lower("@"), Crc64Lower("`"));
    EXPECT_NE(Crc64Lower("["), Crc64Lower("{"));
}

TEST(TaChecksum, Crc64MatchesByteDefinitionForAllLengths)
{
    std::vector<unsigned char> data(300);
    uint32_t state = 12345;
    for (unsigned char& b : data)
    {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 16);
    }
    for (size_t length = 0; length <= data.size(); ++length)
    {
        for (size_t offset : {0u, 3u})
        {
            if (offset + length > data.size())
                continue;
            const unsigned char* p = data.data() + offset;
            ASSERT_EQ(CreateCrc64(p, length), ReferenceCrc64(p, length, TA_CRC64_INITIAL, false)) << length;
            ASSERT_EQ(CreateCrc64_ToLower(p, length, 42), ReferenceCrc64(p, length, 42, true)) << length;
        }
    }
}

// Both methods of the run-time functions against the byte-by-byte definition:
// every length up to 1100 (the carry-less path starts at 128 bytes and has
// 64-, 16- and 1-byte tails), at several alignments, with seeds, and a 1 MiB
// block. Folding is checked on data dense in letters.
TEST(TaChecksum, Crc64BothMethodsMatchTheDefinition)
{
    std::vector<unsigned char> data((1u << 20) + 7);
    uint32_t state = 99;
    for (size_t i = 0; i < data.size(); ++i)
    {
        state = state * 1103515245u + 12345u;
        // Half the bytes letters of either case, the rest anything.
        data[i] = (state >> 31) ? static_cast<unsigned char>("AZaz@[`{MmQq"[(state >> 16) % 12])
                                : static_cast<unsigned char>(state >> 16);
    }
    const ETaCrc64Method initial = TaGetCrc64Method();
    // The machines this runs on have the instruction: its absence is a failure,
    // not a path left untested.
    ASSERT_TRUE(TaSetCrc64Method(e_crc64_carryless)) << "no carry-less multiplication on this processor";
    for (ETaCrc64Method method : {e_crc64_tables, e_crc64_carryless})
    {
        ASSERT_TRUE(TaSetCrc64Method(method));
        ASSERT_EQ(TaGetCrc64Method(), method);
        SCOPED_TRACE(method == e_crc64_tables ? "tables" : "carry-less");
        for (size_t length = 0; length <= 1100; ++length)
        {
            for (size_t offset : {0u, 1u, 8u, 13u})
            {
                const unsigned char* p = data.data() + offset;
                ASSERT_EQ(CreateCrc64(p, length), ReferenceCrc64(p, length, TA_CRC64_INITIAL, false)) << length;
                ASSERT_EQ(CreateCrc64_ToLower(p, length), ReferenceCrc64(p, length, TA_CRC64_INITIAL, true))
                    << length;
                ASSERT_EQ(CreateCrc64_ToLower(p, length, 0x0123456789ABCDEFull),
                          ReferenceCrc64(p, length, 0x0123456789ABCDEFull, true))
                    << length;
            }
        }
        const size_t block = 1u << 20;
        EXPECT_EQ(CreateCrc64(data.data() + 7, block), ReferenceCrc64(data.data() + 7, block, TA_CRC64_INITIAL, false));
        EXPECT_EQ(CreateCrc64_ToLower(data.data(), block), ReferenceCrc64(data.data(), block, TA_CRC64_INITIAL, true));
        // Continuing a long hash in pieces equals hashing it whole.
        const uint64_t whole = CreateCrc64_ToLower(data.data(), 5000);
        EXPECT_EQ(CreateCrc64_ToLower(data.data() + 1717, 5000 - 1717, CreateCrc64_ToLower(data.data(), 1717)), whole);
    }
    EXPECT_TRUE(TaSetCrc64Method(e_crc64_tables));
    EXPECT_EQ(TaGetCrc64Method(), e_crc64_tables);
    TaSetCrc64Method(initial);
}

TEST(TaChecksum, Crc64ConstexprForm)
{
    constexpr uint64_t value = CreateCrc64_ToLowerConstexpr("ABC", 3);
    static_assert(value == 0xF10896EFC03E0514ull);
    EXPECT_EQ(CreateCrc64_ToLowerConstexpr("Some_Name.XML", 13), Crc64Lower("Some_Name.XML"));
}

TEST(TaChecksum, Crc32)
{
    EXPECT_EQ(static_cast<uint32_t>(CreateCRC32("abc", 3)), 0x352441C2u);
    EXPECT_EQ(static_cast<uint32_t>(CreateCRC32("123456789", 9)), 0xCBF43926u);
    EXPECT_EQ(CreateCRC32("", 0), 0);
    EXPECT_EQ(CreateCRC32("abc", -5), 0);
}

TEST(TaChecksum, Crc32Class)
{
    CTaCRC32 crc;
    crc.CrcAdd("ab", 2);
    EXPECT_EQ(crc.CrcAdd("c", 1), 0x352441C2u);
    EXPECT_EQ(crc.CrcAdd(nullptr, 5), 0u);
    EXPECT_EQ(crc.CrcGet(), 0x352441C2u);
    EXPECT_TRUE(crc == 0x352441C2u);
    crc.CrcReset();
    EXPECT_EQ(crc.CrcAdd("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(CTaCRC32::ms_pCRC32[1], 0x77073096u);

    // Another polynomial (CRC-32C, reflected 0x82F63B78) gets an owned table.
    CTaCRC32 castagnoli(0x82F63B78u);
    EXPECT_EQ(castagnoli.CrcAdd("123456789", 9), 0xE3069283u);
    CTaCRC32 copy(castagnoli);
    copy.CrcReset();
    EXPECT_EQ(copy.CrcAdd("123456789", 9), 0xE3069283u);
    copy = crc;
    EXPECT_EQ(copy.CrcGet(), 0xCBF43926u);
    copy = castagnoli;
    EXPECT_EQ(copy.CrcGet(), 0xE3069283u);
}

TEST(TaChecksum, Crc16Class)
{
    // Reflected 0x1021 with initial 0xFFFF and the inverted result: CRC-16/X-25.
    CTaCRC16 crc;
    EXPECT_EQ(crc.CrcAdd("123456789", 9), 0x906Eu);
    crc.CrcReset();
    crc.CrcAdd("1234", 4);
    EXPECT_EQ(crc.CrcAdd("56789", 5), 0x906Eu);
    EXPECT_EQ(crc.CrcAdd(nullptr, 1), 0u);
    EXPECT_TRUE(crc == 0x906Eu);

    // A polynomial given explicitly runs the same way: 0x8005 reflected with
    // these settings is CRC-16/USB's check value 0xB4C8.
    CTaCRC16 other(0x8005u);
    EXPECT_EQ(other.CrcAdd("123456789", 9), 0xB4C8u);
    CTaCRC16 copy(other);
    EXPECT_EQ(copy.CrcGet(), 0xB4C8u);
    copy.CrcReset();
    EXPECT_EQ(copy.CrcAdd("123456789", 9), 0xB4C8u);
}

} // namespace ta_checksum_test
