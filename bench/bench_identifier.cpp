// Identifier construction and lookup against std::unordered_map<std::string>
// doing the same work, for names of 8, 16, 32 and 64 bytes.
//
//   Construct: text -> key. CTaIdentifier(text) folds A-Z, hashes and finds
//              (or registers) the name in the identifier manager; the map
//              folds the text into a std::string and try_emplace()s it.
//   Lookup:    key -> registered name. FindNameForCrc64(value) on the
//              manager; find(key) on the map with a prebuilt string key.
//
// Both sides hold the same 4,096 names (mixed case, as content spells them),
// registered before timing starts, so the figures are the steady state of a
// running engine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/TaIdentifier.h"
#include "core/TaIdentifierManager.h"

namespace
{
constexpr size_t kNameCount = 4096;

// Names of exactly `length` bytes: a path-like stem, a counter, padding.
const std::vector<std::string>& NamesOfLength(size_t length)
{
    static std::unordered_map<size_t, std::vector<std::string>> cache;
    std::vector<std::string>& names = cache[length];
    if (names.empty())
    {
        for (size_t i = 0; i < kNameCount; ++i)
        {
            char stem[48];
            std::snprintf(stem, sizeof(stem), "Res\\Mesh_%05zu_", i);
            std::string name(stem);
            while (name.size() < length)
                name += static_cast<char>('A' + (name.size() * 7 + i) % 26);
            name.resize(length);
            names.push_back(name);
        }
    }
    return names;
}

std::string Folded(const std::string& text)
{
    std::string lower(text);
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return lower;
}

void BM_IdentifierConstruct(benchmark::State& state)
{
    const std::vector<std::string>& names = NamesOfLength(static_cast<size_t>(state.range(0)));
    for (const std::string& name : names)
        CTaIdentifier warm(name.c_str());
    size_t i = 0;
    for (auto _ : state)
    {
        CTaIdentifier id(names[i++ & (kNameCount - 1)].c_str());
        benchmark::DoNotOptimize(id);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_UnorderedMapConstruct(benchmark::State& state)
{
    const std::vector<std::string>& names = NamesOfLength(static_cast<size_t>(state.range(0)));
    std::unordered_map<std::string, uint32_t> map;
    map.reserve(kNameCount);
    for (const std::string& name : names)
        map.try_emplace(Folded(name), 0u);
    size_t i = 0;
    for (auto _ : state)
    {
        const std::string& text = names[i++ & (kNameCount - 1)];
        std::string key(text);
        for (char& c : key)
        {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        }
        auto result = map.try_emplace(std::move(key), 0u);
        const std::string* stored = &result.first->first;
        benchmark::DoNotOptimize(stored);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_IdentifierLookup(benchmark::State& state)
{
    const std::vector<std::string>& names = NamesOfLength(static_cast<size_t>(state.range(0)));
    std::vector<CTaIdentifier> ids;
    for (const std::string& name : names)
        ids.emplace_back(name.c_str());
    CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();
    size_t i = 0;
    for (auto _ : state)
    {
        const char* name = manager->FindNameForCrc64(ids[i++ & (kNameCount - 1)].GetCrc64());
        benchmark::DoNotOptimize(name);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
    const std::vector<std::string>& names = NamesOfLength(static_cast<size_t>(state.range(0)));
    std::unordered_map<std::string, uint32_t> map;
    std::vector<std::string> keys;
    for (const std::string& name : names)
    {
        keys.push_back(Folded(name));
        map.try_emplace(keys.back(), 0u);
    }
    size_t i = 0;
    for (auto _ : state)
    {
        auto found = map.find(keys[i++ & (kNameCount - 1)]);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}

// Comparing two keys: identifiers compare 64-bit values, strings compare text.
void BM_IdentifierCompare(benchmark::State& state)
{
    const std::vector<std::string>& names = NamesOfLength(static_cast<size_t>(state.range(0)));
    std::vector<CTaIdentifier> ids;
    for (const std::string& name : names)
        ids.emplace_back(name.c_str());
    size_t i = 0;
    for (auto _ : state)
    {
        const bool same = ids[i & (kNameCount - 1)] == ids[(i * 7 + 3) & (kNameCount - 1)];
        ++i;
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StringCompare(benchmark::State& state)
{
    const std::vector<std::string>& names = NamesOfLength(static_cast<size_t>(state.range(0)));
    std::vector<std::string> keys;
    for (const std::string& name : names)
        keys.push_back(Folded(name));
    size_t i = 0;
    for (auto _ : state)
    {
        const bool same = keys[i & (kNameCount - 1)] == keys[(i * 7 + 3) & (kNameCount - 1)];
        ++i;
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(BM_IdentifierConstruct)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(BM_UnorderedMapConstruct)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(BM_IdentifierLookup)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(BM_UnorderedMapLookup)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(BM_IdentifierCompare)->Arg(8)->Arg(64);
BENCHMARK(BM_StringCompare)->Arg(8)->Arg(64);
