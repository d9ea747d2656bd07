/*
 * Checks identifiers that stand for a text by its case-folded 64-bit checksum, and the shared
 * table that gives the text back. Constructing one from text registers the lower-case name;
 * constructing one from a bare value only looks a name up. The tests cover comparison, appending,
 * debug output, table growth and two texts with one value. For the last, helpers compute a text
 * that hits a chosen checksum by running the table-driven calculation backwards.
 */
#include "core/TaIdentifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TaIdentifierTestSupport.h"
#include "core/TaChecksum.h"
#include "core/TaLog.h"

namespace
{
// Log hook that collects lines; user must point to a vector that outlives the time the hook is
// installed.
void TaIdentifierTestCollect(const char* line, int length, void* user)
{
    static_cast<std::vector<std::string>*>(user)->emplace_back(line, static_cast<size_t>(length));
}

// Appends 8 bytes to `prefix` so that its CRC-64 (from all ones) becomes
// `target`: the CRC can be steered to any value by 8 chosen bytes. Works
// back from the target to the table indexes each step must use, then forward
// to the bytes that select them.
std::string TaIdentifierTestForceCrc(const std::string& prefix, uint64_t target)
{
    const uint64_t* table = TA_CRC64_TABLE.entries;
    // Maps the top byte of a table entry to its index. This needs the 256 top bytes to be all
    // different, otherwise some slots would stay unset.
    int topToIndex[256];
    for (int i = 0; i < 256; ++i)
        topToIndex[table[i] >> 56] = i;

    // A forward step is (crc >> 8) ^ table[index]. The shift leaves the top byte zero, so the top
    // byte of the result comes from the table entry alone and names the index. Undoing the step
    // loses one low byte, but after seven undone steps the top byte is still known, which is just
    // enough to find all eight indexes.
    int indexes[8];
    uint64_t x = target;
    for (int k = 7; k >= 0; --k)
    {
        indexes[k] = topToIndex[x >> 56];
        x = (x ^ table[indexes[k]]) << 8;
    }
    uint64_t crc = CreateCrc64_ToLower(prefix.data(), prefix.size(), TA_CRC64_INITIAL);
    std::string text = prefix;
    for (int k = 0; k < 8; ++k)
    {
        // A step picks its index as (crc ^ byte) & 0xFF, so XORing the wanted index with the
        // current low byte gives the byte to append.
        text += static_cast<char>((crc ^ static_cast<uint64_t>(indexes[k])) & 0xFF);
        crc = (crc >> 8) ^ table[indexes[k]];
    }
    return text;
}

// A NUL would end the text early when it is passed as a C string, and a capital would be folded
// before hashing, so the steered checksum would no longer come out.
bool TaIdentifierTestIsPlainText(const std::string& text)
{
    for (char c : text)
    {
        if (c == '\0' || (c >= 'A' && c <= 'Z'))
            return false;
    }
    return true;
}
} // namespace

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class TaIdentifierTest : public TaIdentifierFreshTable
{
};

TEST_F(TaIdentifierTest, CaseFoldedTextsAreEqualAndShowTheLowerCaseName)
{
    const CTaIdentifier upper("Foo");
    const CTaIdentifier lower("foo");
    EXPECT_EQ(upper, lower);
    EXPECT_STREQ(upper.GetName(), "foo");
    EXPECT_STREQ(lower.GetName(), "foo");
    EXPECT_EQ(upper.GetName(), lower.GetName()); // both point at the one registered text
    EXPECT_EQ(CTaIdentifier("abc").GetCrc64(), 0xF10896EFC03E0514ull);
    EXPECT_EQ(CTaIdentifier(TTaString<char>("ABC")).GetCrc64(), 0xF10896EFC03E0514ull);
    // The 32-bit hash is the low half of the value: 0xF10896EFC03E0514 gives 0xC03E0514, which is
    // negative as a signed number.
    EXPECT_EQ(CTaIdentifier("abc").HashTable_CreateHash(), static_cast<int32_t>(0xC03E0514u));
    EXPECT_EQ(CTaIdentifier("abc").GetMemoryUsage(), 0);
}

// Hashing starts from all ones, so a text without bytes keeps that value and equals the default
// identifier. The two differ only in their name: the default has a null pointer, the empty text a
// registered empty string.
TEST_F(TaIdentifierTest, EmptyTextAndDefault)
{
    const CTaIdentifier byDefault;
    EXPECT_TRUE(byDefault.IsNull());
    EXPECT_EQ(byDefault.GetCrc64(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(byDefault.GetName(), nullptr);

    const CTaIdentifier empty("");
    EXPECT_TRUE(empty.IsNull());
    EXPECT_EQ(empty, byDefault);
    ASSERT_NE(empty.GetName(), nullptr);
    EXPECT_STREQ(empty.GetName(), "");
    EXPECT_EQ(CTaIdentifierManager::GetInstance()->FindNameForCrc64(CTaIdentifier::NULL_VALUE), TTaString<char>::EMPTY);
}

TEST_F(TaIdentifierTest, ComparisonUsesTheValueOnly)
{
    const CTaIdentifier a(uint64_t(1));
    const CTaIdentifier b(uint64_t(2));
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(CTaIdentifier(uint64_t(0x8000000000000000ull)) < CTaIdentifier(uint64_t(0xFFFFFFFFFFFFFFFEull))); // unsigned
    EXPECT_NE(a, b);
    // Same value, different names: still equal.
    EXPECT_EQ(CTaIdentifier(uint64_t(5), "five"), CTaIdentifier(uint64_t(5), "other"));
}

TEST_F(TaIdentifierTest, AppendContinuesTheHash)
{
    const CTaIdentifier data("data");
    // The checksum of "data" serves as the starting state for "_set", so the result matches
    // hashing "data_set" in one go.
    const CTaIdentifier joined = data.Append("_set");
    EXPECT_EQ(joined, CTaIdentifier("data_set"));
    EXPECT_EQ(joined.GetCrc64(), 0x43EC22630644A23Aull);
    EXPECT_STREQ(joined.GetName(), "data_set");

    // Without a name for the base value only the suffix is registered, and
    // the new identifier's name stays null.
    const CTaIdentifier bare(uint64_t(0x0123456789ABCDEFull));
    const CTaIdentifier appended = bare.Append("_Tail");
    // The expected value folds the suffix to lower case and starts from the value of bare, not
    // from all ones.
    EXPECT_EQ(appended.GetCrc64(), CreateCrc64_ToLower("_tail", 5, 0x0123456789ABCDEFull));
    EXPECT_EQ(appended.GetName(), nullptr);
    EXPECT_STREQ(CTaIdentifierManager::GetInstance()->FindNameForCrc64(CTaIdentifier("_tail").GetCrc64()), "_tail");
}

TEST_F(TaIdentifierTest, DebugFormsOfAnUnknownValue)
{
    std::vector<std::string> lines;
    TaLogSetDebugOutputHook(&TaIdentifierTestCollect, &lines);
    const CTaIdentifier bare(uint64_t(0x00ABCDEF12345678ull));
    EXPECT_EQ(bare.GetName(), nullptr);
    EXPECT_STREQ(static_cast<const char*>(bare.DebugString()), "CRC<00ABCDEF12345678>");
    EXPECT_STREQ(bare.DebugCString(), "<empty>");
    // The hook holds a pointer to the local vector, so it is removed before the vector goes away.
    TaLogSetDebugOutputHook(nullptr, nullptr);

    ASSERT_EQ(lines.size(), 2u);
    // Each of the two debug calls logged one line. The first 9 characters are the clock, "hh:mm:ss
    // ", and are skipped because they vary.
    for (const std::string& line : lines)
        EXPECT_EQ(line.substr(9), "[WARNING] MISSING DEBUG STRING FOR CRC64: <00abcdef12345678>\n");

    const CTaIdentifier known("Known");
    EXPECT_STREQ(static_cast<const char*>(known.DebugString()), "known");
    EXPECT_STREQ(known.DebugCString(), "known");
    EXPECT_STREQ(CTaIdentifier(known.GetCrc64()).GetName(), "known");
}

TEST_F(TaIdentifierTest, ValueAndNameKeepsTheRegisteredCopy)
{
    std::string buffer = "Caller_Buffer";
    const uint64_t value = CTaIdentifier("caller_buffer").GetCrc64();
    CTaIdentifier id(value, buffer.c_str());
    const char* callerPointer = buffer.c_str();
    EXPECT_NE(id.GetName(), callerPointer);
    // Growing to 64 characters and then shrinking changes or frees the old storage, so a name that
    // still pointed into the caller's buffer would no longer read correctly.
    buffer.assign(64, 'x'); // the caller's text changes or goes away
    buffer.clear();
    buffer.shrink_to_fit();
    EXPECT_STREQ(id.GetName(), "caller_buffer");
    EXPECT_EQ(id.GetCrc64(), value);

    // The value is taken as given, not checked against the text; the text is
    // still registered under its own hash.
    const CTaIdentifier odd(uint64_t(42), "forty_two");
    EXPECT_EQ(odd.GetCrc64(), 42u);
    EXPECT_STREQ(odd.GetName(), "forty_two");
    EXPECT_STREQ(CTaIdentifierManager::GetInstance()->FindNameForCrc64(CTaIdentifier("forty_two").GetCrc64()),
                 "forty_two");
    // A null name is accepted and leaves the identifier without one.
    EXPECT_EQ(CTaIdentifier(uint64_t(43), nullptr).GetName(), nullptr);
}

// The table stays at most a quarter full: 64 * 4 = 256 still fits, while 65 * 4 = 260 does not, so
// the slots double to 512.
TEST_F(TaIdentifierTest, SixtyFourTextsKeep256SlotsThe65thDoubles)
{
    CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();
    for (int i = 0; i < 64; ++i)
        CTaIdentifier(("text_" + std::to_string(i)).c_str());
    EXPECT_EQ(manager->GetEntryCount(), 64);
    EXPECT_EQ(manager->GetTableSize(), 256);
    CTaIdentifier("text_64");
    EXPECT_EQ(manager->GetEntryCount(), 65);
    EXPECT_EQ(manager->GetTableSize(), 512);
    // Registering a known text again adds nothing.
    CTaIdentifier("TEXT_3");
    EXPECT_EQ(manager->GetEntryCount(), 65);
}

TEST_F(TaIdentifierTest, TwoTextsWithOneValueShowTheFirstText)
{
    // Build a second text whose CRC-64 equals the first one's.
    std::string first;
    std::string second;
    // Of the 256 byte values 27 are unusable, NUL and the 26 capitals, so many forced texts fail.
    // Each attempt changes the first text and with it the target, which yields new bytes.
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        first = "first_" + std::to_string(attempt);
        second = TaIdentifierTestForceCrc("second_", CreateCrc64_ToLower(first.data(), first.size(), TA_CRC64_INITIAL));
        if (TaIdentifierTestIsPlainText(second))
            break;
    }
    // Tells a usable text apart from a loop that merely ran out of attempts.
    ASSERT_TRUE(TaIdentifierTestIsPlainText(second));
    ASSERT_NE(first, second);

    // The order matters: the text registered first owns the value, and b shows that text as its
    // name.
    const CTaIdentifier a(first.c_str());
    const CTaIdentifier b(second.c_str());
    EXPECT_EQ(a, b);
    EXPECT_STREQ(a.GetName(), first.c_str());
    EXPECT_STREQ(b.GetName(), first.c_str());
}
