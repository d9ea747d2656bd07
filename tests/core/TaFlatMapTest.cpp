#include "core/TaFlatMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace ta_flat_map_test
{
using Map = TTaFlatMap<std::vector<int>>;

// Every key of the reference is found with its value, and nothing else.
void ExpectSame(const Map& map, const std::map<uint64_t, std::vector<int>>& reference,
                const std::vector<uint64_t>& keys)
{
    ASSERT_EQ(map.GetCount(), reference.size());
    for (uint64_t key : keys)
    {
        const std::vector<int>* value = map.Find(key);
        auto expected = reference.find(key);
        if (expected == reference.end())
            ASSERT_EQ(value, nullptr) << key;
        else
        {
            ASSERT_NE(value, nullptr) << key;
            ASSERT_EQ(*value, expected->second) << key;
        }
    }
}

// Insertions, updates and erasures in random order against std::map, on key
// sets that crowd the probe runs: addresses (multiples of 64 in one block),
// small integers and identifier-like 64-bit values. Growth through several
// doublings, erasure down to empty and refilling; every key checked after
// each erasure, so that a run broken by the backward shift shows at once.
TEST(TaFlatMapTest, MatchesAnOrderedMapThroughGrowthAndErasure)
{
    std::mt19937_64 random(69);
    struct SKeys
    {
        const char* name;
        std::vector<uint64_t> keys;
    };
    std::vector<SKeys> sets(3);
    sets[0].name = "addresses";
    sets[1].name = "small";
    sets[2].name = "wide";
    for (uint64_t i = 0; i < 256; ++i)
    {
        sets[0].keys.push_back(0x7f3a12340000ull + i * 64);
        sets[1].keys.push_back(i);
        sets[2].keys.push_back(random());
    }
    for (const SKeys& set : sets)
    {
        SCOPED_TRACE(set.name);
        Map map;
        std::map<uint64_t, std::vector<int>> reference;
        for (int round = 0; round < 2; ++round)
        {
            for (int step = 0; step < 1500; ++step)
            {
                const uint64_t key = set.keys[random() % set.keys.size()];
                if (random() % 3 != 0)
                {
                    const int value = static_cast<int>(random() % 1000);
                    map[key].push_back(value);
                    reference[key].push_back(value);
                }
                else
                {
                    ASSERT_EQ(map.Erase(key), reference.erase(key) == 1);
                    ExpectSame(map, reference, set.keys);
                }
            }
            ExpectSame(map, reference, set.keys);
            // Down to empty, then the second round refills the same slots.
            while (!reference.empty())
            {
                const uint64_t key = reference.begin()->first;
                ASSERT_TRUE(map.Erase(key));
                reference.erase(reference.begin());
            }
            ExpectSame(map, reference, set.keys);
            ASSERT_TRUE(map.IsEmpty());
        }
    }
}

TEST(TaFlatMapTest, EdgeKeysMissingKeysAndClear)
{
    TTaFlatMap<int32_t> map;
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_FALSE(map.Erase(0));
    // Key 0 and the all-ones key are ordinary keys.
    map[0] = 5;
    map[~uint64_t(0)] = 7;
    ASSERT_NE(map.Find(0), nullptr);
    EXPECT_EQ(*map.Find(0), 5);
    EXPECT_EQ(*map.Find(~uint64_t(0)), 7);
    EXPECT_EQ(map[0], 5); // an existing key is not reset
    EXPECT_FALSE(map.Erase(1));
    EXPECT_EQ(map.GetCount(), 2u);
    // An erased key comes back default-constructed.
    EXPECT_TRUE(map.Erase(0));
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_EQ(map[0], 0);
    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.Find(~uint64_t(0)), nullptr);
    map[3] = 1;
    EXPECT_EQ(*map.Find(3), 1);
}
} // namespace ta_flat_map_test
