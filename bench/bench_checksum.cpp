// CRC-64 (identifier hashing) beside zlib's crc32 on the same data in the
// same run: blocks of 4 KiB to 1 MiB with each method of the run-time CRC-64
// (the slice tables and carry-less multiplication), and a set of 8-64-byte
// names as identifiers see them. The byte-at-a-time CRC-64 is shown too, as
// the cost of the plain definition.
#include "core/TaChecksum.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
const std::vector<unsigned char>& BenchBlock()
{
    static const std::vector<unsigned char> block = [] {
        std::vector<unsigned char> bytes(1u << 20);
        uint32_t state = 1;
        for (unsigned char& b : bytes)
        {
            state = state * 1103515245u + 12345u;
            b = static_cast<unsigned char>(state >> 16);
        }
        return bytes;
    }();
    return block;
}

// 4096 names of 8 to 64 bytes in the style of resource and object names.
const std::vector<std::string>& BenchNames()
{
    static const std::vector<std::string> names = [] {
        static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_\\.";
        std::vector<std::string> list;
        uint32_t state = 7;
        for (int i = 0; i < 4096; ++i)
        {
            state = state * 1103515245u + 12345u;
            const size_t length = 8 + (state >> 16) % 57;
            std::string name;
            for (size_t c = 0; c < length; ++c)
            {
                state = state * 1103515245u + 12345u;
                name.push_back(alphabet[(state >> 16) % (sizeof(alphabet) - 1)]);
            }
            list.push_back(name);
        }
        return list;
    }();
    return names;
}

int64_t BenchNameBytes()
{
    int64_t total = 0;
    for (const std::string& name : BenchNames())
        total += static_cast<int64_t>(name.size());
    return total;
}

uint64_t BytewiseCrc64ToLower(const unsigned char* p, size_t n, uint64_t crc)
{
    for (size_t i = 0; i < n; ++i)
    {
        uint32_t b = p[i];
        if (b >= 'A' && b <= 'Z')
            b += 0x20;
        crc = (crc >> 8) ^ TA_CRC64_TABLE.entries[(crc ^ b) & 0xFFu];
    }
    return crc;
}

// The method of the run-time CRC-64 for the length of one benchmark; the
// carry-less rows fail where the processor lacks the instruction.
class CScopedCrc64Method
{
public:
    CScopedCrc64Method(benchmark::State& state, ETaCrc64Method method) : m_previous(TaGetCrc64Method())
    {
        if (!TaSetCrc64Method(method))
            state.SkipWithError("no carry-less multiplication on this processor");
    }
    ~CScopedCrc64Method() { TaSetCrc64Method(m_previous); }

private:
    ETaCrc64Method m_previous;
};

// Argument 0: tables, 1: carry-less. Argument 1: bytes of the block (at most 1 MiB).
void BM_Block_Crc64(benchmark::State& state)
{
    CScopedCrc64Method method(state, state.range(0) == 0 ? e_crc64_tables : e_crc64_carryless);
    const std::vector<unsigned char>& block = BenchBlock();
    const size_t size = static_cast<size_t>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateCrc64(block.data(), size));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void BM_Block_Crc64ToLower(benchmark::State& state)
{
    CScopedCrc64Method method(state, state.range(0) == 0 ? e_crc64_tables : e_crc64_carryless);
    const std::vector<unsigned char>& block = BenchBlock();
    const size_t size = static_cast<size_t>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateCrc64_ToLower(block.data(), size));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void BM_Block_Crc64ToLowerBytewise(benchmark::State& state)
{
    const std::vector<unsigned char>& block = BenchBlock();
    for (auto _ : state)
        benchmark::DoNotOptimize(BytewiseCrc64ToLower(block.data(), block.size(), TA_CRC64_INITIAL));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(block.size()));
}

// Argument: bytes of the block.
void BM_Block_ZlibCrc32(benchmark::State& state)
{
    const std::vector<unsigned char>& block = BenchBlock();
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, block.data(), static_cast<uInt>(size)));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void BM_Names_Crc64ToLower(benchmark::State& state)
{
    const std::vector<std::string>& names = BenchNames();
    for (auto _ : state)
    {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(CreateCrc64_ToLower(name.data(), name.size()));
    }
    state.SetBytesProcessed(state.iterations() * BenchNameBytes());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}

void BM_Names_Crc64ToLowerBytewise(benchmark::State& state)
{
    const std::vector<std::string>& names = BenchNames();
    for (auto _ : state)
    {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(BytewiseCrc64ToLower(reinterpret_cast<const unsigned char*>(name.data()),
                                                          name.size(), TA_CRC64_INITIAL));
    }
    state.SetBytesProcessed(state.iterations() * BenchNameBytes());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}

void BM_Names_ZlibCrc32(benchmark::State& state)
{
    const std::vector<std::string>& names = BenchNames();
    for (auto _ : state)
    {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(
                crc32(0L, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size())));
    }
    state.SetBytesProcessed(state.iterations() * BenchNameBytes());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
} // namespace

// Interleaved per size: tables, carry-less, then zlib's crc32 on the same bytes.
BENCHMARK(BM_Block_Crc64)->ArgsProduct({{0, 1}, {4096, 65536, 1 << 20}});
BENCHMARK(BM_Block_Crc64ToLower)->ArgsProduct({{0, 1}, {4096, 65536, 1 << 20}});
BENCHMARK(BM_Block_ZlibCrc32)->Arg(4096)->Arg(65536)->Arg(1 << 20);
BENCHMARK(BM_Block_Crc64ToLowerBytewise);
BENCHMARK(BM_Names_Crc64ToLower);
BENCHMARK(BM_Names_Crc64ToLowerBytewise);
BENCHMARK(BM_Names_ZlibCrc32);
