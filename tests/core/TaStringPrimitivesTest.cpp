/*
 * Checks the functions that compare, copy, parse, print and convert text against fixed expected
 * results. Many tests run one table of narrow cases through the narrow overload and then, by way
 * of Widen, through the wide one, so both character widths answer to the same expectations. Float
 * output is also compared with std::to_chars over a broad sample of bit patterns. The tests share
 * no data; one of them switches the process locale to show that parsing and printing ignore it.
 */
#include "core/TaStringPrimitives.h"

#include "TaLocaleTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cmath>
#include <cstdint>
#include <string>

namespace ta_primitives_test
{
// Goes through unsigned char so that a byte from 0x80 up keeps its value: "\xE9" becomes 0x00E9,
// where a signed char would be sign-extended to another code.
std::wstring Widen(const char* text)
{
    std::wstring wide;
    for (; *text; ++text)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
    return wide;
}

std::string FloatText(float value)
{
    char text[TA_FLOAT_STRING_SIZE];
    taFloatToString(value, text);
    return text;
}

using ta_locale_test::CScopedCommaLocale;

TEST(TaStringPrimitives, Compare)
{
    // Bytes compare as unsigned: 0xE9 is 233 and 'z' is 122, so the first text is greater.
    // taStrcmp is held to exactly -1, 0 or 1.
    EXPECT_EQ(taStrcmp("\xE9t\xE9", "z"), 1);
    EXPECT_EQ(taStrcmp("abc", "abd"), -1);
    EXPECT_EQ(taStrcmp("abc", "abc"), 0);
    EXPECT_EQ(taStrcmp("ab", "abc"), -1);
    EXPECT_EQ(taStrcmp("", ""), 0);
    EXPECT_EQ(taStrcmp(L"\x00E9", L"z"), 1);
    EXPECT_EQ(taStrcmp(L"abc", L"abd"), -1);
    EXPECT_LT(taStrncmp("abcx", "abcy", 4), 0);
    EXPECT_EQ(taStrncmp("abcx", "abcy", 3), 0);
    EXPECT_EQ(taStrncmp("abc", "xyz", 0), 0);
    EXPECT_EQ(taStrcmpNoCase("Level.XML", "level.xml"), 0);
    EXPECT_LT(taStrcmpNoCase("apple", "BANANA"), 0);
    EXPECT_NE(taStrcmpNoCase("\xC9", "\xE9"), 0); // only ASCII letters fold
    EXPECT_EQ(taStrncmpNoCase(L"ABCdef", L"abcXYZ", 3), 0);
    EXPECT_EQ(taStrlen("abc"), 3);
    EXPECT_EQ(taStrlen(L""), 0);
}

TEST(TaStringPrimitives, Copy)
{
    char small[4];
    EXPECT_TRUE(taStrcpy(small, 4, "abc"));
    EXPECT_STREQ(small, "abc");
    // Four characters and a terminator need five bytes, so the call reports failure but still
    // leaves the part that fits, terminated.
    EXPECT_FALSE(taStrcpy(small, 4, "abcd"));
    EXPECT_STREQ(small, "abc");
    EXPECT_FALSE(taStrcpy(small, 0, "a"));
    // The count limits the source first; two characters and a terminator fit into four bytes, so
    // this shortened copy is a success.
    EXPECT_TRUE(taStrncpy(small, 4, "abcdef", 2));
    EXPECT_STREQ(small, "ab");
    EXPECT_FALSE(taStrncpy(small, 4, "abcdef", 5));
    EXPECT_STREQ(small, "abc");
    wchar_t wide[3];
    EXPECT_FALSE(taStrcpy(wide, 3, L"xyz"));
    EXPECT_EQ(std::wstring(wide), L"xy");
}

TEST(TaStringPrimitives, NumbersFromText)
{
    struct SCase
    {
        const char* text;
        int32_t s32;
        uint32_t u32;
        int64_t s64;
    };
    // The 32-bit parsers read decimal only, while the 64-bit ones take the base from the prefix:
    // "010" is 10 against 8, and "09" is 9 against 0 because 9 is no octal digit. Values out of
    // 32-bit range stick to the limits. In the unsigned column -17 wraps to 4294967279, but
    // -99999999999 gives the maximum.
    const SCase cases[] = {
        {"0", 0, 0, 0},
        {"42", 42, 42, 42},
        {"  -17xyz", -17, 0xFFFFFFEFu, -17},
        {"+8", 8, 8, 8},
        {"010", 10, 10, 8},
        {"0x10", 0, 0, 16},
        {"0X1f", 0, 0, 31},
        {"-0x10", 0, 0, -16},
        {"abc", 0, 0, 0},
        {"", 0, 0, 0},
        {"\t\n 7", 7, 7, 7},
        {"2147483647", 2147483647, 2147483647u, 2147483647},
        {"99999999999", INT32_MAX, 0xFFFFFFFFu, 99999999999},
        {"-99999999999", INT32_MIN, 0xFFFFFFFFu, -99999999999},
        {"4294967295", INT32_MAX, 0xFFFFFFFFu, 4294967295},
        {"0x", 0, 0, 0},
        {"09", 9, 9, 0},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(taStringToS32(c.text), c.s32) << c.text;
        EXPECT_EQ(taStringToU32(c.text), c.u32) << c.text;
        EXPECT_EQ(taStringToS64(c.text), c.s64) << c.text;
        EXPECT_EQ(taStringToU64(c.text), static_cast<uint64_t>(c.s64)) << c.text;
        const std::wstring wide = Widen(c.text);
        EXPECT_EQ(taStringToS32(wide.c_str()), c.s32) << c.text;
        EXPECT_EQ(taStringToU32(wide.c_str()), c.u32) << c.text;
        EXPECT_EQ(taStringToS64(wide.c_str()), c.s64) << c.text;
    }
    EXPECT_EQ(taStringToU64("0xFFFFFFFFFFFFFFFF"), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(taStringToU64("18446744073709551615"), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(taStringToU64("0x1FFFFFFFFFFFFFFFF"), 0xFFFFFFFFFFFFFFFFull);
}

TEST(TaStringPrimitives, FloatsFromText)
{
    struct SCase
    {
        const char* text;
        double value;
    };
    // The longest valid prefix counts: "1e" is 1 because an exponent without digits is not taken,
    // "1,5" stops at the comma, and "+-1" gives 0.
    const SCase cases[] = {
        {"1.5", 1.5},      {"-0.25", -0.25}, {"  +3e2", 300.0}, {"1e-3x", 0.001}, {".5", 0.5},
        {"3.", 3.0},       {"abc", 0.0},     {"", 0.0},         {"-", 0.0},       {"+-1", 0.0},
        {"1,5", 1.0},      {"7E+1", 70.0},   {"1e", 1.0},       {"0.1", 0.1},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(taStringToDouble(c.text), c.value) << c.text;
        EXPECT_EQ(taStringToDouble(Widen(c.text).c_str()), c.value) << c.text;
        EXPECT_EQ(taStringToFloat(c.text), static_cast<float>(c.value)) << c.text;
    }
    EXPECT_TRUE(std::isinf(taStringToDouble("1e999")));
    EXPECT_LT(taStringToDouble("-1e999"), 0.0);
    EXPECT_EQ(taStringToDouble("1e-999"), 0.0);
    EXPECT_EQ(taStringToDouble("0.000001e-400"), 0.0);
    EXPECT_TRUE(std::isinf(taStringToFloat("1e39")));
}

TEST(TaStringPrimitives, HexToU32)
{
    struct SCase
    {
        const char* text;
        uint32_t value;
    };
    // A character that is no hexadecimal digit counts as a zero digit and does not end the number:
    // "1g" is 1 * 16 + 0 = 16, and "G1" is 0 * 16 + 1 = 1.
    const SCase cases[] = {
        {"ff", 255},      {"FF", 255},          {"0x1F", 31},         {"1g", 16}, {"G1", 1},
        {"", 0},          {"FFFFFFFF", 0xFFFFFFFFu}, {"12345678", 0x12345678u}, {"1FFFFFFFF", 0xFFFFFFFFu},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(taStringHexToU32(c.text), c.value) << c.text;
        EXPECT_EQ(taStringHexToU32(Widen(c.text).c_str()), c.value) << c.text;
    }
}

TEST(TaStringPrimitives, TextFromNumbers)
{
    struct SIntCase
    {
        int32_t value;
        const char* text;
    };
    // INT32_MIN has no positive counterpart in 32 bits, so it catches a conversion that simply
    // negates the value first.
    for (const SIntCase& c : {SIntCase{0, "0"}, SIntCase{-42, "-42"}, SIntCase{INT32_MIN, "-2147483648"},
                              SIntCase{INT32_MAX, "2147483647"}})
    {
        char text[TA_INT_STRING_SIZE];
        taIntToString(c.value, text);
        EXPECT_STREQ(text, c.text);
        wchar_t wide[TA_INT_STRING_SIZE];
        taIntToString(c.value, wide);
        EXPECT_EQ(std::wstring(wide), Widen(c.text));
    }

    struct SFloatCase
    {
        float value;
        const char* text;
    };
    // The largest negative float sets the least buffer size: a sign, 39 digits, the point and 6
    // decimals make 47 characters, 48 with the terminator. Negative zero keeps its sign.
    const SFloatCase floats[] = {
        {1.5f, "1.500000"},
        {-0.25f, "-0.250000"},
        {100.0f, "100.000000"},
        {0.1f, "0.100000"},
        {1e10f, "10000000000.000000"},
        {0.0f, "0.000000"},
        {-0.0f, "-0.000000"},
        {3.4028235e38f, "340282346638528859811704183484516925440.000000"},
        {-3.4028235e38f, "-340282346638528859811704183484516925440.000000"},
        {1e-7f, "0.000000"},
    };
    for (const SFloatCase& c : floats)
    {
        EXPECT_EQ(FloatText(c.value), c.text);
        wchar_t wide[TA_FLOAT_STRING_SIZE];
        taFloatToString(c.value, wide);
        EXPECT_EQ(std::wstring(wide), Widen(c.text));
    }
}

// The float text is the exact decimal expansion of the float, rounded to six
// decimals half to even: checked against the general double conversion over a
// spread of every exponent and sign (normal, subnormal, huge, infinite, NaN)
// and over every exact tie at six decimals (odd multiples of 1/128).
TEST(TaStringPrimitives, FloatTextIsTheRoundedExpansionOfEveryFloat)
{
    // A float converts to double exactly, so the reference rounds only once, at the sixth decimal.
    // std::to_chars writes no terminator, hence the one byte held back from its range.
    const auto reference = [](float value) {
        char text[TA_FLOAT_STRING_SIZE];
        const std::to_chars_result result = std::to_chars(text, text + TA_FLOAT_STRING_SIZE - 1,
                                                          static_cast<double>(value), std::chars_format::fixed, 6);
        *result.ptr = 0;
        return std::string(text);
    };
    int failures = 0;
    // Counts each mismatch but describes only the first ten, so a broken conversion does not flood
    // the log; the count is checked last.
    const auto check = [&](float value) {
        if (FloatText(value) != reference(value) && ++failures <= 10)
            ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<uint32_t>(value) << ": " << FloatText(value)
                          << " instead of " << reference(value);
    };
    // The counter has 64 bits because a 32-bit one would wrap and never pass 0xFFFFFFFF. The step
    // takes about 2049 samples (2^23 / 4093) for each pair of sign and exponent.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4093)
        check(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    // Visits the mantissa edges of every exponent: zero, one, just below half, half and all bits
    // set. Exponent 0 gives zeros and subnormals, 255 infinities and NaNs.
    for (uint32_t exponent = 0; exponent < 256; ++exponent)
        for (uint32_t low : {0u, 1u, 0x3FFFFFu, 0x400000u, 0x7FFFFFu})
        {
            check(std::bit_cast<float>((exponent << 23) | low));
            check(std::bit_cast<float>(0x80000000u | (exponent << 23) | low));
        }
    // 1/128 is 0.0078125, whose seventh and last decimal is a 5, so it lies exactly between two
    // six-decimal texts. Odd numerators below 2^20 fit a float's 24-bit significand, which keeps
    // the division exact.
    for (int32_t odd = 1; odd < (1 << 20); odd += 2)
    {
        check(static_cast<float>(odd) / 128.0f);
        check(-static_cast<float>(odd) / 128.0f);
    }
    // The returned lengths are those of the texts.
    char text[TA_FLOAT_STRING_SIZE];
    for (float value : {0.0f, -1.5f, 1e30f, -3.4028235e38f, 1e-40f})
    {
        const int32_t length = taFloatToString(value, text);
        EXPECT_EQ(length, static_cast<int32_t>(std::strlen(text))) << text;
    }
    for (int32_t value : {0, -1, 2147483647, -2147483647 - 1, 42})
    {
        const int32_t length = taIntToString(value, text);
        EXPECT_EQ(length, static_cast<int32_t>(std::strlen(text))) << text;
    }
    EXPECT_EQ(FloatText(1.0f / 128.0f), "0.007812"); // a tie, to the even neighbour
    EXPECT_EQ(FloatText(3.0f / 128.0f), "0.023438");
    EXPECT_EQ(failures, 0);
}

TEST(TaStringPrimitives, NumbersIgnoreProcessLocale)
{
    CScopedCommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma installed";
    char printed[32];
    std::snprintf(printed, sizeof(printed), "%f", 1.5);
    ASSERT_STREQ(printed, "1,500000"); // the C library does follow the locale
    EXPECT_EQ(FloatText(1.5f), "1.500000");
    wchar_t wide[TA_FLOAT_STRING_SIZE];
    taFloatToString(-2.25f, wide);
    EXPECT_EQ(std::wstring(wide), L"-2.250000");
    EXPECT_EQ(taStringToFloat(L"0.5"), 0.5f);
    EXPECT_EQ(taStringToDouble("2.75"), 2.75);
    EXPECT_EQ(taStringToDouble("2,75"), 2.0);
}

TEST(TaStringPrimitives, IsIntAndIsFloat)
{
    struct SCase
    {
        const char* text;
        bool isInt;
        bool isFloat;
    };
    // taIsInt wants an optional minus and at least one digit. taIsFloat wants exactly one point
    // but no digits, so "." passes and "15" does not. Both are stricter than the parsers: "+8"
    // parses as 8, yet "+3" is no int.
    const SCase cases[] = {
        {"0", true, false},     {"-12", true, false},   {"007", true, false},  {"", false, false},
        {"-", false, false},    {"+3", false, false},   {"1.0", false, true},  {"12a", false, false},
        {"12 ", false, false},  {"1.5", false, true},   {"-0.25", false, true}, {"3.", false, true},
        {".5", false, true},    {".", false, true},     {"-.", false, true},   {"15", true, false},
        {"1e5", false, false},  {"1.5f", false, false}, {"1,5", false, false}, {"1.2.3", false, false},
        {"--1", false, false},  {"1-2", false, false},  {"-1.-2", false, false}, {" 1.5", false, false},
        {"\xE9.5", false, false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(taIsInt(c.text), c.isInt) << '"' << c.text << '"';
        EXPECT_EQ(taIsFloat(c.text), c.isFloat) << '"' << c.text << '"';
    }
    EXPECT_FALSE(taIsInt(nullptr));
}

TEST(TaStringPrimitives, DecodeUtf8)
{
    wchar_t out[8] = {};
    EXPECT_EQ(taDecodeUTF8ToUCS2("\xC3\xA9", out, -1), 1);
    EXPECT_EQ(out[0], 0xE9);
    EXPECT_EQ(taDecodeUTF8ToUCS2("\xF0\x9F\x98\x80", out, -1), 0);
    // A null output only counts. The literal is split because 'b' is a hexadecimal digit and would
    // otherwise join the \xAC escape.
    EXPECT_EQ(taDecodeUTF8ToUCS2("a\xE2\x82\xAC" "b", nullptr, -1), 3);
    EXPECT_EQ(taDecodeUTF8ToUCS2("a\xE2\x82\xAC" "b", out, -1), 3);
    EXPECT_EQ(out[0], L'a');
    EXPECT_EQ(out[1], 0x20AC);
    EXPECT_EQ(out[2], L'b');
    EXPECT_EQ(taDecodeUTF8ToUCS2("abcdef", out, 2), 2);
    EXPECT_EQ(taDecodeUTF8ToUCS2("ab\xF0z", out, -1), 2);
    // A continuation byte in lead position starts a two-byte sequence.
    EXPECT_EQ(taDecodeUTF8ToUCS2("\x81\x81", out, -1), 1);
    // The first byte gives five bits and the second six: (0x01 << 6) | 0x01 = 0x41.
    EXPECT_EQ(out[0], 0x41);
    // Sequences cut short by the terminator are dropped, never read past.
    EXPECT_EQ(taDecodeUTF8ToUCS2("x\xE2\x82", out, -1), 1);
    EXPECT_EQ(taDecodeUTF8ToUCS2("x\xC3", out, -1), 1);
    EXPECT_EQ(taDecodeUTF8ToUCS2("", out, -1), 0);
}

TEST(TaStringPrimitives, EncodeUtf8)
{
    char out[16] = {};
    const wchar_t e[] = {0xE9, 0};
    EXPECT_EQ(taEncodeUCS2ToUTF8(e, out, -1), 2);
    EXPECT_EQ(std::string(out, 2), "\xC3\xA9");
    EXPECT_EQ(taEncodeUCS2ToUTF8(e, out, 2), 0);
    EXPECT_EQ(taEncodeUCS2ToUTF8(e, out, 3), 2);
    const wchar_t euro[] = {0x20AC, 0};
    EXPECT_EQ(taEncodeUCS2ToUTF8(euro, out, -1), 3);
    EXPECT_EQ(std::string(out, 3), "\xE2\x82\xAC");
    // A single byte may fill the last byte before the limit.
    EXPECT_EQ(taEncodeUCS2ToUTF8(L"abc", out, 2), 2);
    EXPECT_EQ(taEncodeUCS2ToUTF8(L"abc", nullptr, -1), 3);
    const wchar_t mixed[] = {L'a', 0xE9, L'b', 0};
    // A multi-byte sequence must end before the limit. After 'a', 0xE9 would end at 3, so a limit
    // of 3 stops there and 'b' is not written either; a limit of 4 admits both.
    EXPECT_EQ(taEncodeUCS2ToUTF8(mixed, out, 3), 1);
    EXPECT_EQ(taEncodeUCS2ToUTF8(mixed, out, 4), 4);
    const wchar_t surrogate[] = {0xD800, 0};
    EXPECT_EQ(taEncodeUCS2ToUTF8(surrogate, out, -1), 3);
    EXPECT_EQ(std::string(out, 3), "\xED\xA0\x80");
    // This needs a wchar_t wider than 16 bits; cut to 0xF600, the value would encode as EF 98 80
    // and not as the replacement character U+FFFD.
    const wchar_t beyond[] = {static_cast<wchar_t>(0x1F600), 0};
    EXPECT_EQ(taEncodeUCS2ToUTF8(beyond, out, -1), 3);
    EXPECT_EQ(std::string(out, 3), "\xEF\xBF\xBD");

    // Every 16-bit unit survives the round trip (surrogates as three bytes each).
    for (uint32_t unit = 1; unit <= 0xFFFF; ++unit)
    {
        const wchar_t source[2] = {static_cast<wchar_t>(unit), 0};
        char bytes[4] = {};
        const int32_t n = taEncodeUCS2ToUTF8(source, bytes, -1);
        wchar_t back[2] = {};
        // Only the n reported bytes go into the std::string, which adds the terminator, so a wrong
        // length shows up as a failed round trip.
        ASSERT_EQ(taDecodeUTF8ToUCS2(std::string(bytes, static_cast<size_t>(n)).c_str(), back, -1), 1) << unit;
        ASSERT_EQ(static_cast<uint32_t>(back[0]), unit);
    }
}

TEST(TaStringPrimitives, ConvertAsciiToUcs2)
{
    wchar_t out[8];
    // The buffer starts uninitialised, so reading "ab" back also proves that a terminator follows
    // the two copied characters.
    taConvertASCIIToUCS2("abc", out, 2);
    EXPECT_EQ(std::wstring(out), L"ab");
    taConvertASCIIToUCS2("abc", out, -1);
    EXPECT_EQ(std::wstring(out), L"abc");
    taConvertASCIIToUCS2("\xE9", out, -1);
    EXPECT_EQ(out[0], 0xE9);
    EXPECT_EQ(out[1], 0);
}

} // namespace ta_primitives_test
