// Serial streams: one Serialize routine measured, saved and loaded.
#include "files/TaSerialLoader.h"
#include "files/TaSerialSaver.h"
#include "files/TaSerialSizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// A record with one field of every width, described once.
struct SSerialRecord
{
    int count = 0;
    unsigned int flags = 0;
    float weight = 0.0f;
    unsigned char kind = 0;
    char sign = 0;
    TTaString<char> name;

    int Serialize(ITaSerializer* s)
    {
        int ok = 1;
        ok &= s->Serialize(count);
        ok &= s->Serialize(flags);
        ok &= s->Serialize(weight);
        ok &= s->Serialize(kind);
        ok &= s->Serialize(sign);
        ok &= s->Serialize(name);
        return ok;
    }
};

uint32_t ReadLe32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

TEST(TaSerialTest, SizeSaveLoadRoundTrip)
{
    SSerialRecord source;
    source.count = -7;
    source.flags = 0xDEADBEEFu;
    source.weight = 1.5f;
    source.kind = 200;
    source.sign = 'x';
    source.name = "level_01";

    CTaSerialSizer sizer;
    EXPECT_EQ(source.Serialize(&sizer), 1);
    ASSERT_EQ(sizer.GetLength(), 4u + 4u + 4u + 1u + 1u + 4u + 8u);

    std::vector<unsigned char> block(sizer.GetLength());
    CTaSerialSaver saver(block.data(), block.size());
    EXPECT_EQ(source.Serialize(&saver), 1);
    EXPECT_FALSE(saver.hasOverflowed());
    EXPECT_EQ(saver.getFlow(), 0u);

    // Native (little-endian) images, packed, no NUL after the text.
    EXPECT_EQ(ReadLe32(&block[0]), 0xFFFFFFF9u);
    EXPECT_EQ(ReadLe32(&block[4]), 0xDEADBEEFu);
    EXPECT_EQ(ReadLe32(&block[8]), 0x3FC00000u);
    EXPECT_EQ(block[12], 200);
    EXPECT_EQ(block[13], 'x');
    EXPECT_EQ(ReadLe32(&block[14]), 8u);
    EXPECT_EQ(std::memcmp(&block[18], "level_01", 8), 0);

    SSerialRecord loaded;
    CTaSerialLoader loader(block.data(), block.size());
    EXPECT_EQ(loaded.Serialize(&loader), 1);
    EXPECT_FALSE(loader.hasOverflowed());
    EXPECT_EQ(loaded.count, -7);
    EXPECT_EQ(loaded.flags, 0xDEADBEEFu);
    EXPECT_EQ(loaded.weight, 1.5f);
    EXPECT_EQ(loaded.kind, 200);
    EXPECT_EQ(loaded.sign, 'x');
    EXPECT_TRUE(loaded.name == "level_01");
}

TEST(TaSerialTest, SaverOverflowIsSticky)
{
    unsigned char block[6] = {};
    CTaSerialSaver saver(block, sizeof(block));
    int i = 0x04030201;
    char c = 'z';
    EXPECT_EQ(saver.Serialize(i), 1);
    EXPECT_EQ(saver.Serialize(c), 1);
    EXPECT_FALSE(saver.hasOverflowed());
    EXPECT_EQ(saver.Serialize(i), 0);
    EXPECT_TRUE(saver.hasOverflowed());
    EXPECT_EQ(saver.getFlow(), 1u);
    // Would fit, but the flag stays set and the block is not touched.
    EXPECT_EQ(saver.Serialize(c), 0);
    EXPECT_EQ(saver.getFlow(), 1u);
    EXPECT_EQ(block[5], 0);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[4], 'z');
}

TEST(TaSerialTest, LoaderOverflowLeavesValuesUnchanged)
{
    unsigned char block[5] = {1, 0, 0, 0, 9};
    CTaSerialLoader loader(block, sizeof(block));
    int i = 0;
    EXPECT_EQ(loader.Serialize(i), 1);
    EXPECT_EQ(i, 1);
    unsigned int u = 77;
    EXPECT_EQ(loader.Serialize(u), 0);
    EXPECT_EQ(u, 77u);
    EXPECT_TRUE(loader.hasOverflowed());
    EXPECT_EQ(loader.getFlow(), 1u);
    unsigned char b = 3;
    EXPECT_EQ(loader.Serialize(b), 0);
    EXPECT_EQ(b, 3);
}

TEST(TaSerialTest, Strings)
{
    TTaString<char> abc("abc");
    CTaSerialSizer sizer;
    sizer.Serialize(abc);
    EXPECT_EQ(sizer.GetLength(), 7u);

    unsigned char block[7] = {};
    CTaSerialSaver saver(block, sizeof(block));
    EXPECT_EQ(saver.Serialize(abc), 1);
    const unsigned char expected[7] = {3, 0, 0, 0, 'a', 'b', 'c'};
    EXPECT_EQ(std::memcmp(block, expected, 7), 0);

    // The empty text: only the length 0.
    unsigned char emptyBlock[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    TTaString<char> empty;
    CTaSerialSaver emptySaver(emptyBlock, sizeof(emptyBlock));
    EXPECT_EQ(emptySaver.Serialize(empty), 1);
    EXPECT_EQ(emptySaver.getFlow(), 0u);
    EXPECT_EQ(ReadLe32(emptyBlock), 0u);
    TTaString<char> loaded("previous");
    CTaSerialLoader emptyLoader(emptyBlock, sizeof(emptyBlock));
    EXPECT_EQ(emptyLoader.Serialize(loaded), 1);
    EXPECT_TRUE(loaded.IsEmpty());

    // A NUL inside the stored bytes ends the text; the cursor still moves on.
    unsigned char withNul[8] = {3, 0, 0, 0, 'a', 0, 'b', 42};
    CTaSerialLoader nulLoader(withNul, sizeof(withNul));
    EXPECT_EQ(nulLoader.Serialize(loaded), 1);
    EXPECT_TRUE(loaded == "a");
    unsigned char tail = 0;
    EXPECT_EQ(nulLoader.Serialize(tail), 1);
    EXPECT_EQ(tail, 42);
}

TEST(TaSerialTest, StringLengthBeyondBlockFails)
{
    const uint32_t lengths[] = {5u, 0x7FFFFFFFu, 0xFFFFFFFFu};
    for (uint32_t length : lengths)
    {
        unsigned char block[8] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                                  uint8_t(length >> 24), 'w', 'x', 'y', 'z'};
        CTaSerialLoader loader(block, sizeof(block));
        TTaString<char> text("unchanged");
        EXPECT_EQ(loader.Serialize(text), 0) << length;
        EXPECT_TRUE(loader.hasOverflowed());
        EXPECT_TRUE(text == "unchanged");
        EXPECT_EQ(loader.getFlow(), 4u);
    }

    // A saver that has room for the length but not the text.
    unsigned char small[5] = {};
    CTaSerialSaver saver(small, sizeof(small));
    TTaString<char> abc("abc");
    EXPECT_EQ(saver.Serialize(abc), 0);
    EXPECT_TRUE(saver.hasOverflowed());
    EXPECT_EQ(saver.getFlow(), 1u);
}

TEST(TaSerialTest, CopiesContinueFromTheSameCursor)
{
    unsigned char block[8] = {1, 0, 0, 0, 2, 0, 0, 0};
    CTaSerialLoader loader(block, sizeof(block));
    int first = 0;
    loader.Serialize(first);
    CTaSerialLoader copy(loader);
    int second = 0;
    EXPECT_EQ(copy.Serialize(second), 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(copy.getFlow(), 0u);
    EXPECT_EQ(loader.getFlow(), 4u);
}
