// Whole-process times of TaTextureCompiler beside nvcompress (the texture
// library's own command-line compressor, Debian libnvtt-bin) on the same
// 2048 x 2048 picture in the same run: DXT1 with a full mipmap chain, and
// uncompressed RGBA with a full chain (KTX for Linux; nvcompress writes DDS).
// Each iteration starts the program, waits for it and includes its start-up,
// image load and output file. TaTextureCompiler asks the library for its
// highest quality; nvcompress uses its default (production) quality.
//
// The compiler is looked for in $TA_TOOLS_DIR, else in ../bin beside this
// program (build it first: cmake --build <build> --target TaTextureCompiler).
#include "TaBenchProcess.h"
#include "platform/os/TaOsProcess.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

constexpr uint32_t BENCH_SIZE = 2048;


// A folder of its own holding the picture (a 24-bit TGA, top row first: smooth
// shading with fine detail and some noise), removed at exit.
struct SBenchFolder
{
	fs::path Root;
	SBenchFolder()
	{
		Root = fs::temp_directory_path() / ("ta_bench_texture_compiler_" + std::to_string(getpid()));
		fs::create_directories(Root);
		std::vector<char> bytes(18 + BENCH_SIZE * BENCH_SIZE * 3, 0);
		bytes[2] = 2;
		bytes[12] = static_cast<char>(BENCH_SIZE & 0xFF);
		bytes[13] = static_cast<char>(BENCH_SIZE >> 8);
		bytes[14] = static_cast<char>(BENCH_SIZE & 0xFF);
		bytes[15] = static_cast<char>(BENCH_SIZE >> 8);
		bytes[16] = 24;
		bytes[17] = 0x20;
		uint32_t state = 12345u;
		size_t at = 18;
		for (uint32_t y = 0; y < BENCH_SIZE; ++y)
		{
			for (uint32_t x = 0; x < BENCH_SIZE; ++x)
			{
				state = state * 1664525u + 1013904223u;
				const double wave = std::sin((x * 0.013) + std::cos(y * 0.011) * 3.0);
				bytes[at++] = static_cast<char>((x >> 3) ^ ((state >> 29) & 3));
				bytes[at++] = static_cast<char>(128 + 100 * wave);
				bytes[at++] = static_cast<char>((y >> 3) + ((state >> 27) & 7));
			}
		}
		std::ofstream(Root / "input.tga", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	}
	~SBenchFolder()
	{
		std::error_code ec;
		fs::remove_all(Root, ec);
	}
	std::string Path(const char* name) const { return (Root / name).string(); }
};

SBenchFolder& BenchFolder()
{
	static SBenchFolder s_folder;
	return s_folder;
}


// Times the command (BenchRunTimed) and reports the size of what it wrote.
void BenchProcess(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& producedFile)
{
	if (!BenchRunTimed(state, program, arguments))
		return;
	std::error_code ec;
	state.counters["output_bytes"] = static_cast<double>(fs::file_size(producedFile, ec));
}

void BM_TaTextureCompiler_Dxt1Mipmaps(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	BenchProcess(state, BenchToolsDirectory() + "/TaTextureCompiler",
	             {"DX9", "-genmipmap", "-format", "dxt1", "-o", folder.Path("ours_dxt1.dds"), folder.Path("input.tga")},
	             folder.Path("ours_dxt1.dds"));
}

void BM_Nvcompress_Dxt1Mipmaps(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	BenchProcess(state, "/usr/bin/nvcompress", {"-bc1", folder.Path("input.tga"), folder.Path("theirs_dxt1.dds")},
	             folder.Path("theirs_dxt1.dds"));
}

void BM_TaTextureCompiler_LinuxRgbaMipmaps(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	BenchProcess(state, BenchToolsDirectory() + "/TaTextureCompiler",
	             {"Linux", "-genmipmap", "-format", "rgba", "-o", folder.Path("ours_rgba.ktx"), folder.Path("input.tga")},
	             folder.Path("ours_rgba.ktx"));
}

void BM_Nvcompress_RgbaMipmaps(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	BenchProcess(state, "/usr/bin/nvcompress", {"-rgb", folder.Path("input.tga"), folder.Path("theirs_rgba.dds")},
	             folder.Path("theirs_rgba.dds"));
}

} // namespace

BENCHMARK(BM_TaTextureCompiler_Dxt1Mipmaps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Nvcompress_Dxt1Mipmaps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TaTextureCompiler_LinuxRgbaMipmaps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Nvcompress_RgbaMipmaps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
