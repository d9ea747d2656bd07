// Objects placed by CTaObjectArena: from the arena current on the thread,
// from the heap otherwise, released one by one on any thread, outliving the
// arena (the sanitizer's leak check sees a chunk never given back, and any
// use after one is).
#include "core/TaObjectArena.h"

#include "core/TaArray.h"
#include "core/TaString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace ta_object_arena_test
{

struct SBlock
{
    void* Memory;
    size_t Size;
    uint8_t Fill;
};

void Check(const SBlock& block)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(block.Memory);
    for (size_t i = 0; i < block.Size; ++i)
        ASSERT_EQ(bytes[i], block.Fill) << i;
}

TEST(TaObjectArena, BlocksAreAlignedWholeAndOutliveTheArena)
{
    std::vector<SBlock> blocks;
    auto make = [&](size_t size) {
        void* memory = CTaObjectArena::Allocate(size);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 16, 0u) << size;
        const uint8_t fill = static_cast<uint8_t>(blocks.size() * 37 + 1);
        std::memset(memory, fill, size);
        blocks.push_back(SBlock{memory, size, fill});
    };
    make(24); // no arena: the heap
    {
        CTaObjectArena arena;
        CTaObjectArena::CScope scope(arena);
        // Several chunks' worth of sizes (0 included), and objects too large
        // for the arena.
        for (int i = 0; i < 30000; ++i)
            make(static_cast<size_t>((i * 53) % 400));
        make(CTaObjectArena::MAX_OBJECT_SIZE + 1);
        {
            // A nested scope's arena, then the outer one again.
            CTaObjectArena inner;
            CTaObjectArena::CScope innerScope(inner);
            make(80);
        }
        make(96);
    }
    make(48); // the heap again
    for (const SBlock& block : blocks)
        Check(block);
    // Every other one first, then the rest: chunks go with their last block.
    for (size_t i = 0; i < blocks.size(); i += 2)
        CTaObjectArena::Release(blocks[i].Memory);
    for (size_t i = 1; i < blocks.size(); i += 2)
        Check(blocks[i]);
    for (size_t i = 1; i < blocks.size(); i += 2)
        CTaObjectArena::Release(blocks[i].Memory);
    CTaObjectArena::Release(nullptr);
}

// Blocks made on one thread are released on others while the arena goes on
// filling the same chunk; another thread without a scope uses the heap.
TEST(TaObjectArena, BlocksAreReleasedOnAnyThread)
{
    CTaObjectArena arena;
    CTaObjectArena::CScope scope(arena);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        std::vector<void*> batch;
        for (int i = 0; i < 2000; ++i)
            batch.push_back(CTaObjectArena::Allocate(40));
        threads.emplace_back([batch] {
            for (void* memory : batch)
                CTaObjectArena::Release(memory);
            void* own = CTaObjectArena::Allocate(40);
            CTaObjectArena::Release(own);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    void* last = CTaObjectArena::Allocate(40);
    ASSERT_NE(last, nullptr);
    CTaObjectArena::Release(last);
}

// Blocks taken from the top of the chunks the objects fill from the bottom:
// aligned to their granularity, apart from every object and every other
// block, a chunk's worth of them changing chunks, each released alone
// before or after the arena, and refused when larger than half a chunk.
TEST(TaObjectArena, BlocksFromTheTopShareChunksWithObjects)
{
    std::vector<SBlock> objects;
    std::vector<SBlock> blocks;
    std::vector<void*> chunks;
    {
        CTaObjectArena arena;
        CTaObjectArena::CScope scope(arena);
        void* chunk = nullptr;
        EXPECT_EQ(arena.TakeBlock(CTaObjectArena::CHUNK_SIZE / 2 + 1, chunk), nullptr);
        EXPECT_EQ(chunk, nullptr);
        // Sizes of one byte, one granule, a window's, and half a chunk.
        const size_t sizes[] = {1, CTaObjectArena::BLOCK_ALIGNMENT, (size_t(969) << 10) + 7,
                                CTaObjectArena::CHUNK_SIZE / 2};
        for (int i = 0; i < 24; ++i)
        {
            const size_t size = sizes[i % 4];
            void* memory = arena.TakeBlock(size, chunk);
            ASSERT_NE(memory, nullptr);
            ASSERT_NE(chunk, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % CTaObjectArena::BLOCK_ALIGNMENT, 0u) << size;
            const uint8_t fill = static_cast<uint8_t>(i * 11 + 3);
            std::memset(memory, fill, size);
            blocks.push_back(SBlock{memory, size, fill});
            chunks.push_back(chunk);
            for (int k = 0; k < 500; ++k)
            {
                void* object = CTaObjectArena::Allocate(72);
                ASSERT_NE(object, nullptr);
                const uint8_t objectFill = static_cast<uint8_t>(k * 7 + i);
                std::memset(object, objectFill, 72);
                objects.push_back(SBlock{object, 72, objectFill});
            }
        }
        for (const SBlock& block : blocks)
            Check(block);
        for (const SBlock& object : objects)
            Check(object);
        // Half the blocks go while the arena still fills its chunk.
        for (size_t i = 0; i < blocks.size(); i += 2)
            CTaObjectArena::ReleaseBlock(chunks[i]);
    }
    for (size_t i = 1; i < blocks.size(); i += 2)
        Check(blocks[i]);
    for (const SBlock& object : objects)
        Check(object);
    for (const SBlock& object : objects)
        CTaObjectArena::Release(object.Memory);
    for (size_t i = 1; i < blocks.size(); i += 2)
        CTaObjectArena::ReleaseBlock(chunks[i]);
    CTaObjectArena::ReleaseBlock(nullptr);
}

// The engine's arrays of plain elements (pointers, numbers) take their
// storage from the arena current on the thread, like the objects they list,
// and keep working after it: they grow into the heap, copy, and free their
// blocks anywhere. Arrays of other elements use the heap as before.
TEST(TaObjectArena, PlainArraysTakeTheirStorageFromTheArena)
{
    int values[40] = {};
    CTaArray<int*> pointers;
    CTaUnorderedArray<int64_t> numbers;
    CTaArray<TTaString<char>> texts;
    {
        CTaObjectArena arena;
        CTaObjectArena::CScope scope(arena);
        pointers.SetCount(20);
        for (int i = 0; i < 20; ++i)
            pointers[i] = &values[i];
        for (int i = 0; i < 20; ++i)
            numbers.AddGrow(int64_t(i) << 40);
        texts.Add(TTaString<char>("kept"));
        EXPECT_TRUE(TaIsInChunk(pointers.GetData()));
        EXPECT_TRUE(TaIsInChunk(numbers.begin()));
        EXPECT_FALSE(TaIsInChunk(texts.GetData()));
    }
    // Past the arena: grown into the heap, every element kept.
    for (int i = 20; i < 40; ++i)
        pointers.Add(&values[i]);
    EXPECT_FALSE(TaIsInChunk(pointers.GetData()));
    CTaUnorderedArray<int64_t> copy(numbers);
    numbers.Deallocate();
    ASSERT_EQ(pointers.GetCount(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(pointers[i], &values[i]);
    ASSERT_EQ(copy.GetCount(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(copy[i], int64_t(i) << 40);
    EXPECT_STREQ(texts[0].GetText(), "kept");
}

} // namespace ta_object_arena_test
