#include "platform/os/TaOsMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ta_os_memory_test
{

TEST(TaOsMemory, BlocksHoldEveryByteAskedFor)
{
    // Around the size where blocks start being mapped on their own, and past
    // whole and partial huge pages.
    const size_t sizes[] = {0,
                            1,
                            4095,
                            TA_OS_LARGE_BLOCK_MIN - 1,
                            TA_OS_LARGE_BLOCK_MIN,
                            (size_t(2) << 20) - 1,
                            size_t(2) << 20,
                            (size_t(2) << 20) + 1,
                            (size_t(5) << 20) + 12345};
    std::vector<std::pair<uint8_t*, size_t>> held;
    for (size_t size : sizes)
    {
        SCOPED_TRACE(size);
        uint8_t* block = static_cast<uint8_t*>(TaOsAllocateLargeBlock(size));
        ASSERT_NE(block, nullptr);
        if (size >= TA_OS_LARGE_BLOCK_MIN)
        {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (size_t(2) << 20), 0u);
        }
        // Written and read back whole, with the others still held.
        for (size_t i = 0; i < size; ++i)
            block[i] = static_cast<uint8_t>(i * 7 + size);
        held.emplace_back(block, size);
    }
    for (const auto& [block, size] : held)
    {
        size_t wrong = 0;
        for (size_t i = 0; i < size; ++i)
            wrong += block[i] != static_cast<uint8_t>(i * 7 + size);
        EXPECT_EQ(wrong, 0u) << size;
        TaOsFreeLargeBlock(block, size);
    }
    TaOsFreeLargeBlock(nullptr, 0);
    TaOsFreeLargeBlock(nullptr, size_t(8) << 20);
}

TEST(TaOsMemory, LargeBlockOwnerReleasesWhatItHeldBeforeTakingAnother)
{
    CTaOsLargeBlock block;
    EXPECT_EQ(block.GetData(), nullptr);
    EXPECT_EQ(block.GetSize(), 0u);
    // Small (malloc), large (mapped), small again: each block is whole and
    // writable, and the one before is released (the leak checker sees any
    // malloc'ed one that is not).
    const size_t sizes[] = {100, (size_t(3) << 20) + 5, 10};
    for (size_t size : sizes)
    {
        ASSERT_TRUE(block.Allocate(size));
        EXPECT_EQ(block.GetSize(), size);
        std::memset(block.GetData(), 0x5A, size);
        EXPECT_EQ(block.GetData()[size - 1], 0x5A);
    }
    EXPECT_FALSE(block.Allocate(SIZE_MAX));
    EXPECT_EQ(block.GetData(), nullptr);
    EXPECT_EQ(block.GetSize(), 0u);
}

TEST(TaOsMemory, ImpossibleSizesGiveNull)
{
    EXPECT_EQ(TaOsAllocateLargeBlock(SIZE_MAX), nullptr);
    EXPECT_EQ(TaOsAllocateLargeBlock(SIZE_MAX - (size_t(3) << 20)), nullptr);
}

} // namespace ta_os_memory_test
