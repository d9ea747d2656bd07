// The GPU layer's texture files beside nvdecompress (Debian libnvtt-bin) in
// the same run, on DDS files that nvcompress makes from one 2048 × 2048
// picture at start-up (full mip chains):
// - BC1 and BC3 block decoding of level 0 (MB/s of decoded RGBA texels);
// - reading the 2048 × 2048 BC3 chain from its DDS file (read, check, split
//   into levels), then decoding its level 0 on the CPU: the work nvdecompress
//   does minus writing its TGA;
// - loading the same chain into a managed texture of a headless GL device
//   (llvmpipe), uploaded compressed;
// - nvdecompress on the same file, the whole process (start-up, read, decode
//   of level 0, TGA written).
#include "TaBenchProcess.h"
#include "platform/gpu/TaGpuBlockDecode.h"
#include "platform/gpu/TaGpuGL.h"
#include "platform/gpu/TaGpuTextureFile.h"
#include "platform/os/TaOsProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

constexpr uint32_t kSize = 2048;


std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(size_t(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

// The picture (smooth shading, fine detail, noise, an alpha ramp) and its
// BC1 and BC3 DDS files, removed at exit.
struct SFolder
{
    fs::path Root;
    bool Ok = false;
    SFolder()
    {
        Root = fs::temp_directory_path() / ("ta_bench_gpu_texture_" + std::to_string(getpid()));
        fs::create_directories(Root);
        std::vector<char> bytes(18 + size_t(kSize) * kSize * 4, 0);
        bytes[2] = 2;
        bytes[12] = char(kSize & 0xFF);
        bytes[13] = char(kSize >> 8);
        bytes[14] = char(kSize & 0xFF);
        bytes[15] = char(kSize >> 8);
        bytes[16] = 32;
        bytes[17] = 0x28;
        uint32_t state = 12345u;
        size_t at = 18;
        for (uint32_t y = 0; y < kSize; ++y)
            for (uint32_t x = 0; x < kSize; ++x)
            {
                state = state * 1664525u + 1013904223u;
                const double wave = std::sin(x * 0.013 + std::cos(y * 0.011) * 3.0);
                bytes[at++] = char((x >> 3) ^ ((state >> 29) & 3));
                bytes[at++] = char(128 + 100 * wave);
                bytes[at++] = char((y >> 3) + ((state >> 27) & 7));
                bytes[at++] = char((x + y) >> 4);
            }
        std::ofstream(Root / "input.tga", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        Ok = BenchRun("/usr/bin/nvcompress", {"-bc1", Path("input.tga"), Path("bc1.dds")}) &&
             BenchRun("/usr/bin/nvcompress", {"-bc3", "-alpha", Path("input.tga"), Path("bc3.dds")});
    }
    ~SFolder()
    {
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
    std::string Path(const char* name) const { return (Root / name).string(); }
};

SFolder& Folder()
{
    static SFolder s_folder;
    return s_folder;
}

void Decode(benchmark::State& state, const char* file)
{
    if (!Folder().Ok)
    {
        state.SkipWithError("nvcompress did not make the DDS files");
        return;
    }
    std::vector<uint8_t> bytes = ReadAll(Folder().Path(file));
    STaGpuTextureImage image;
    std::string error;
    if (!TaGpuReadDDS(bytes.data(), bytes.size(), image, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<uint8_t> rgba;
    for (auto _ : state)
    {
        TaGpuDecodeLevel(image.Format, image.Levels[0].data(), image.Levels[0].size(), kSize, kSize, rgba);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize) * kSize * 4);
}

void BM_DecodeBc1Level(benchmark::State& state) { Decode(state, "bc1.dds"); }
void BM_DecodeBc3Level(benchmark::State& state) { Decode(state, "bc3.dds"); }

void BM_ReadBc3ChainAndDecodeLevel0(benchmark::State& state)
{
    if (!Folder().Ok)
    {
        state.SkipWithError("nvcompress did not make the DDS files");
        return;
    }
    for (auto _ : state)
    {
        std::vector<uint8_t> bytes = ReadAll(Folder().Path("bc3.dds"));
        STaGpuTextureImage image;
        std::string error;
        std::vector<uint8_t> rgba;
        if (!TaGpuReadDDS(bytes.data(), bytes.size(), image, error) ||
            !TaGpuDecodeLevel(image.Format, image.Levels[0].data(), image.Levels[0].size(), kSize, kSize, rgba))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(rgba.data());
    }
}

void BM_LoadBc3ChainIntoDeviceTexture(benchmark::State& state)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    CTaGpuGLSystem system;
    ITaGpuDevice* device = nullptr;
    STaGpuPresentParameters parameters;
    parameters.BackBufferWidth = parameters.BackBufferHeight = 64;
    if (!Folder().Ok || system.CreateDevice(0, STaGpuWindow(), 0, &parameters, &device) != TA_GPU_OK)
    {
        state.SkipWithError("no DDS file or no GL device");
        return;
    }
    for (auto _ : state)
    {
        ITaGpuTexture* texture = nullptr;
        std::string error;
        if (TaGpuCreateTextureFromFile(device, Folder().Path("bc3.dds").c_str(), &texture, error) != TA_GPU_OK)
        {
            state.SkipWithError(error.c_str());
            break;
        }
        texture->Release();
    }
    device->Release();
}

void BM_NvdecompressBc3(benchmark::State& state)
{
    if (!Folder().Ok)
    {
        state.SkipWithError("nvcompress did not make the DDS files");
        return;
    }
    // nvdecompress writes bc3.tga beside its input.
    for (auto _ : state)
        if (!BenchRun("/usr/bin/nvdecompress", {Folder().Path("bc3.dds")}))
        {
            state.SkipWithError("nvdecompress failed");
            break;
        }
}

}  // namespace

BENCHMARK(BM_DecodeBc1Level)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBc3Level)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBc3ChainAndDecodeLevel0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadBc3ChainIntoDeviceTexture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NvdecompressBc3)->Unit(benchmark::kMillisecond)->UseRealTime();
