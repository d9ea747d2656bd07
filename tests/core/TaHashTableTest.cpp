#include "core/TaHashTable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace ta_hash_table_test
{
struct SEntry
{
    uint64_t key;
};

struct SEntryPolicy
{
    static uint64_t GetKey(const SEntry* entry) { return entry->key; }
    static bool MatchKey(const SEntry* entry, uint64_t key) { return entry->key == key; }
    static uint32_t CreateHash(uint64_t key) { return static_cast<uint32_t>(key); }
};

using Table = CTaHashTable<SEntry, SEntryPolicy>;

// Every entry of the table is reachable from its home slot without crossing
// an empty slot, and the count matches.
void ExpectConsistent(const Table& table)
{
    int32_t occupied = 0;
    for (int32_t i = 0; i < table.GetSize(); ++i)
    {
        SEntry* entry = table.GetSlot(i);
        if (!entry)
            continue;
        ++occupied;
        ASSERT_EQ(table.Find(entry->key), entry);
    }
    ASSERT_EQ(occupied, table.GetCount());
}
TEST(TaHashTable, InsertFindDuplicates)
{
    Table table(3);
    SEntry a{1}, b{2}, sameKeyAsA{1};
    EXPECT_TRUE(table.Insert(&a));
    EXPECT_TRUE(table.Insert(&b));
    EXPECT_EQ(table.GetSize(), 8);
    EXPECT_FALSE(table.Insert(&sameKeyAsA));
    EXPECT_EQ(table.Find(1), &a);
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetSize(), 16); // the insert of a third entry rehashed first
    EXPECT_TRUE(table.Insert(&a));
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.Find(3), nullptr);
    EXPECT_FALSE(table.Insert(nullptr));
}

TEST(TaHashTable, RehashBeforeInsert)
{
    Table table(3);
    SEntry entries[3] = {{10}, {11}, {12}};
    table.Insert(&entries[0]);
    table.Insert(&entries[1]);
    EXPECT_EQ(table.GetSize(), 8);
    table.Insert(&entries[2]);
    EXPECT_EQ(table.GetSize(), 16);
    EXPECT_EQ(table.GetLog2Size(), 4);
    for (SEntry& e : entries)
        EXPECT_EQ(table.Find(e.key), &e);
}

TEST(TaHashTable, RemoveRepairsCluster)
{
    // In 64 slots, keys 0x100 apart share their home slot. The three keys
    // homed at slot 63 wrap around the end, and the run they start fills
    // slots 63 to 6, with entries homed at 0, 1, 3 and 4 pushed along it.
    Table table(6);
    std::vector<SEntry> entries = {{0x03F}, {0x13F}, {0x23F}, {0x000}, {0x001}, {0x101}, {0x003}, {0x004}};
    for (SEntry& e : entries)
        ASSERT_TRUE(table.Insert(&e));
    ASSERT_EQ(table.GetSize(), 64);
    for (int32_t slot : {63, 0, 1, 2, 3, 4, 5, 6})
        ASSERT_NE(table.GetSlot(slot), nullptr) << slot;
    for (size_t removed = 0; removed < entries.size(); ++removed)
    {
        Table copy(6);
        for (SEntry& e : entries)
            copy.Insert(&e);
        EXPECT_TRUE(copy.Remove(&entries[removed]));
        EXPECT_FALSE(copy.Remove(&entries[removed]));
        EXPECT_EQ(copy.Find(entries[removed].key), nullptr);
        for (size_t other = 0; other < entries.size(); ++other)
        {
            if (other != removed)
            {
                EXPECT_EQ(copy.Find(entries[other].key), &entries[other]) << removed << " " << other;
            }
        }
        ExpectConsistent(copy);
    }
    SEntry stranger{0x101};
    EXPECT_FALSE(table.Remove(&stranger));
    EXPECT_EQ(table.GetCount(), static_cast<int32_t>(entries.size()));
}

TEST(TaHashTable, AgainstStdSetOverRandomSequence)
{
    // Keys drawn from a small space with colliding low bits, so that clusters
    // form, merge and must be repaired by removals.
    std::mt19937_64 random(20240611);
    std::vector<std::unique_ptr<SEntry>> pool;
    std::map<uint64_t, SEntry*> byKey;
    for (uint64_t i = 0; i < 600; ++i)
    {
        const uint64_t key = (i << 32) | ((i * 7) & 0x3F);
        pool.push_back(std::make_unique<SEntry>(SEntry{key}));
        byKey[key] = pool.back().get();
    }
    Table table(2);
    std::set<uint64_t> reference;
    for (int step = 0; step < 40000; ++step)
    {
        SEntry* entry = pool[random() % pool.size()].get();
        const bool insert = (random() % 100) < (step < 20000 ? 60 : 40);
        if (insert)
        {
            EXPECT_TRUE(table.Insert(entry));
            reference.insert(entry->key);
        }
        else
        {
            EXPECT_EQ(table.Remove(entry), reference.erase(entry->key) == 1);
        }
        ASSERT_EQ(table.GetCount(), static_cast<int32_t>(reference.size()));
        ASSERT_LE(static_cast<int64_t>(table.GetCount()) * 4, static_cast<int64_t>(table.GetSize()));
        if (step % 997 == 0)
        {
            for (const auto& [key, e] : byKey)
                ASSERT_EQ(table.Find(key), reference.count(key) ? e : nullptr) << step;
            ExpectConsistent(table);
        }
    }
    for (const auto& [key, e] : byKey)
        EXPECT_EQ(table.Find(key), reference.count(key) ? e : nullptr);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Find(pool[0]->key), nullptr);
}

TEST(TaHashTable, TinyTablesNeverFillUp)
{
    // Starting from one slot, the table grows until a quarter of it is free,
    // so a lookup of a missing key always meets an empty slot.
    for (int32_t log2 : {0, 1})
    {
        Table table(log2);
        SEntry a{1}, b{2}, c{3};
        EXPECT_TRUE(table.Insert(&a));
        EXPECT_EQ(table.Find(99), nullptr);
        EXPECT_TRUE(table.Insert(&b));
        EXPECT_TRUE(table.Insert(&c));
        EXPECT_EQ(table.Find(99), nullptr);
        EXPECT_LT(table.GetCount(), table.GetSize());
        table.Rehash(0);
        EXPECT_GT(table.GetSize(), table.GetCount());
        EXPECT_EQ(table.Find(2), &b);
        EXPECT_EQ(table.Find(99), nullptr);
    }
}

} // namespace ta_hash_table_test
