// Strings made by CTaStringArena: they read, change, copy and die like any
// other string, outlive the arena, and let their blocks go (the sanitizer's
// leak check sees a block that is never freed, and any use after one is).
#include "core/TaStringArena.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace ta_string_arena_test
{

TEST(TaStringArena, StringsReadAndChangeLikeHeapStrings)
{
    std::vector<TTaString<char>> strings;
    {
        CTaStringArena arena;
        strings.push_back(arena.Make("entity_12", 9));
        strings.push_back(arena.Make("frame_007 and more", 9)); // only the first 9 bytes
        strings.push_back(arena.Make("x", 0));
        strings.push_back(arena.Make(nullptr, 3));
    }
    EXPECT_TRUE(CTaStringArena::IsArenaText(strings[0].GetText()));
    EXPECT_STREQ(strings[0].GetText(), "entity_12");
    EXPECT_EQ(strings[0].GetLength(), 9);
    EXPECT_STREQ(strings[1].GetText(), "frame_007");
    EXPECT_TRUE(strings[2].IsEmpty());
    EXPECT_EQ(strings[2].GetBuffer(), nullptr);
    EXPECT_TRUE(strings[3].IsEmpty());

    // A copy is a heap string of its own; the arena string stays.
    TTaString<char> copy(strings[0]);
    EXPECT_FALSE(CTaStringArena::IsArenaText(copy.GetText()));
    EXPECT_TRUE(copy == strings[0]);
    // Every change replaces the text (the block lets go of the old one).
    strings[0] += "_b";
    EXPECT_STREQ(strings[0].GetText(), "entity_12_b");
    strings[1] = "layer";
    EXPECT_STREQ(strings[1].GetText(), "layer");
    TTaString<char> moved(std::move(copy));
    moved.ToLower();
    EXPECT_STREQ(moved.GetText(), "entity_12");
}

// Texts are copied in overlapping pieces: every length around the piece sizes,
// up to the longest a block takes, comes out whole and stops at its length.
TEST(TaStringArena, EveryLengthIsCopiedExactly)
{
    std::string source;
    for (int i = 0; i < CTaStringArena::MAX_LENGTH + 8; ++i)
        source += static_cast<char>('a' + (i * 7) % 26);
    CTaStringArena arena;
    for (int32_t length = 1; length <= CTaStringArena::MAX_LENGTH; length += length < 40 ? 1 : 61)
    {
        for (int32_t offset : {0, 3})
        {
            const TTaString<char> text = arena.Make(source.data() + offset, length);
            ASSERT_TRUE(CTaStringArena::IsArenaText(text.GetText())) << length;
            EXPECT_EQ(text.GetLength(), length);
            EXPECT_EQ(std::string(text.GetText()), source.substr(static_cast<size_t>(offset), static_cast<size_t>(length)))
                << "length " << length << " offset " << offset;
        }
    }
    const TTaString<char> longest = arena.Make(source.data(), CTaStringArena::MAX_LENGTH);
    EXPECT_EQ(std::string(longest.GetText()), source.substr(0, CTaStringArena::MAX_LENGTH));
}

// Both kinds of arena: blocks of their own, and blocks taken from huge-page
// chunks (more texts than one chunk holds, so that chunks change too).
TEST(TaStringArena, LongTextsAndManyBlocks)
{
    for (const bool hugeChunks : {false, true})
    {
    SCOPED_TRACE(hugeChunks ? "huge-page chunks" : "blocks of their own");
    const int count = hugeChunks ? 160000 : 40000;
    CTaStringArena arena(hugeChunks);
    const std::string longText(CTaStringArena::MAX_LENGTH + 1, 'a');
    TTaString<char> heap = arena.Make(longText.c_str(), static_cast<int32_t>(longText.size()));
    EXPECT_FALSE(CTaStringArena::IsArenaText(heap.GetText()));
    EXPECT_EQ(heap.GetLength(), CTaStringArena::MAX_LENGTH + 1);

    // Several blocks' worth, every text where it was put; half let go of
    // early, in an order unrelated to the blocks.
    std::vector<TTaString<char>> strings;
    for (int i = 0; i < count; ++i)
    {
        const std::string text = "text_" + std::to_string(i) + std::string(static_cast<size_t>(i % 23), 'z');
        strings.push_back(arena.Make(text.c_str(), static_cast<int32_t>(text.size())));
        EXPECT_TRUE(CTaStringArena::IsArenaText(strings.back().GetText()));
    }
    for (size_t i = 0; i < strings.size(); i += 2)
        strings[i] = TTaString<char>();
    for (int i = 1; i < count; i += 2)
    {
        const std::string text = "text_" + std::to_string(i) + std::string(static_cast<size_t>(i % 23), 'z');
        ASSERT_STREQ(strings[static_cast<size_t>(i)].GetText(), text.c_str());
    }
    }
}

// Strings of a huge-page arena outlive it, and the chunks go only with the
// last of their strings (the sanitizer's leak check sees a chunk kept, and
// any use after one is gone).
TEST(TaStringArena, HugeChunkStringsOutliveTheArena)
{
    std::vector<TTaString<char>> kept;
    {
        CTaStringArena arena(true);
        for (int i = 0; i < 100000; ++i)
        {
            TTaString<char> text = arena.Make("a text of the chunk", 19);
            if (i % 9999 == 0)
                kept.push_back(std::move(text));
        }
    }
    ASSERT_EQ(kept.size(), 11u);
    for (const TTaString<char>& text : kept)
    {
        EXPECT_TRUE(CTaStringArena::IsArenaText(text.GetText()));
        EXPECT_STREQ(text.GetText(), "a text of the chunk");
    }
}

// Strings die on other threads than the one that made them, while the arena
// goes on filling its block.
TEST(TaStringArena, StringsLetGoOnAnyThread)
{
    for (const bool hugeChunks : {false, true})
    {
    CTaStringArena arena(hugeChunks);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        std::vector<TTaString<char>> batch;
        for (int i = 0; i < 3000; ++i)
            batch.push_back(arena.Make("shared block text", 17));
        threads.emplace_back([strings = std::move(batch)]() mutable {
            for (TTaString<char>& text : strings)
                EXPECT_STREQ(text.GetText(), "shared block text");
            strings.clear();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    TTaString<char> last = arena.Make("last", 4);
    EXPECT_STREQ(last.GetText(), "last");
    }
}

// Equal texts made by MakeShared share one copy in the block, and each
// string still changes alone: every change in place (through GetBuffer or
// ToLower) and every replacement leaves the strings it shared with as they
// were; the shared text lives until its last string goes.
TEST(TaStringArena, SharedTextsChangeOnlyTheirOwnString)
{
    struct SChange
    {
        const char* Name;
        void (*Apply)(TTaString<char>&);
        const char* Expected;
    };
    const SChange changes[] = {
        {"buffer", [](TTaString<char>& s) { s.GetBuffer()[0] = 'X'; }, "XRUE"},
        {"lower", [](TTaString<char>& s) { s.ToLower(); }, "true"},
        {"append", [](TTaString<char>& s) { s += "!"; }, "TRUE!"},
        {"resize", [](TTaString<char>& s) { s.Resize(2); }, "TR"},
        {"assign", [](TTaString<char>& s) { s = "no"; }, "no"},
        {"release", [](TTaString<char>& s) { s = TTaString<char>(); }, ""},
    };
    for (const bool hugeChunks : {false, true})
    {
        for (const SChange& change : changes)
        {
            SCOPED_TRACE(std::string(change.Name) + (hugeChunks ? ", chunks" : ", blocks"));
            std::vector<TTaString<char>> strings;
            {
                CTaStringArena arena(hugeChunks);
                for (int i = 0; i < 3; ++i)
                    strings.push_back(arena.MakeShared("TRUE and more", 4));
                strings.push_back(arena.MakeShared("TRUF", 4));
            }
            ASSERT_TRUE(CTaStringArena::IsArenaText(strings[0].GetText()));
            EXPECT_EQ(strings[1].GetText(), strings[0].GetText());
            EXPECT_EQ(strings[2].GetText(), strings[0].GetText());
            EXPECT_NE(strings[3].GetText(), strings[0].GetText());
            change.Apply(strings[1]);
            EXPECT_STREQ(strings[1].GetText(), change.Expected);
            EXPECT_STREQ(strings[0].GetText(), "TRUE");
            EXPECT_STREQ(strings[2].GetText(), "TRUE");
            EXPECT_STREQ(strings[3].GetText(), "TRUF");
            strings[0] = TTaString<char>();
            EXPECT_STREQ(strings[2].GetText(), "TRUE");
        }
    }
}

// Over many blocks, with the strings of each block dropped before the next
// (so that a new block may take the freed one's address), a shared text is
// only ever one of the current block: every string reads its own value.
TEST(TaStringArena, SharedTextsNeverReachIntoAnEarlierBlock)
{
    for (const bool hugeChunks : {false, true})
    {
        SCOPED_TRACE(hugeChunks ? "chunks" : "blocks");
        CTaStringArena arena(hugeChunks);
        std::vector<TTaString<char>> live;
        std::vector<std::string> expected;
        for (int i = 0; i < 120000; ++i)
        {
            // A few repeated values among unique ones, of lengths around the
            // hash's eight-byte pieces and the longest shared text.
            const int kind = i % 7;
            std::string text;
            if (kind < 3)
                text = "value_" + std::to_string(i % 11);
            else if (kind == 3)
                text = std::string(static_cast<size_t>(i % 70), 'a' + static_cast<char>(i % 5));
            else
                text = "unique_" + std::to_string(i);
            live.push_back(arena.MakeShared(text.data(), static_cast<int32_t>(text.size())));
            expected.push_back(text);
            if (live.size() == 3000)
            {
                for (size_t k = 0; k < live.size(); ++k)
                    ASSERT_STREQ(live[k].GetText(), expected[k].c_str()) << i;
                live.clear();
                expected.clear();
            }
        }
        for (size_t k = 0; k < live.size(); ++k)
            ASSERT_STREQ(live[k].GetText(), expected[k].c_str());
    }
}

} // namespace ta_string_arena_test
