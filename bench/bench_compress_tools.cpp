// Whole-process times of TaCompress and TaDecompress beside xz writing and reading
// the ".lzma" format at the same encoder settings (1 MiB dictionary, lc 3, lp 0,
// pb 2, binary-tree match finder with 4 hash bytes, 32 fast bytes), on the same
// 4 MiB file in the same run. Each iteration starts the program, waits for it and
// includes its start-up and output file (TaCompress and TaDecompress also flush
// their output to the disk before renaming it into place; xz does not).
//
// The tools are looked for in $TA_TOOLS_DIR, else in ../bin beside this program
// (build them first: cmake --build <build> --target TaCompress TaDecompress).
#include "TaBenchProcess.h"
#include "platform/os/TaOsProcess.h"

#include <benchmark/benchmark.h>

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

constexpr size_t BENCH_INPUT_SIZE = 4u << 20;
const char* const XZ_SETTINGS = "--lzma1=dict=1MiB,lc=3,lp=0,pb=2,mode=normal,mf=bt4,nice=32";


// A folder of its own holding the input (game-data-like: text runs with some
// noise bytes), removed at exit.
struct SBenchFolder
{
	fs::path Root;
	SBenchFolder()
	{
		Root = fs::temp_directory_path() / ("ta_bench_compress_tools_" + std::to_string(getpid()));
		fs::create_directories(Root);
		std::vector<char> bytes(BENCH_INPUT_SIZE);
		uint32_t state = 12345u;
		static const char s_words[] = "<node name=\"hero_walk\" x=\"0.25\" y=\"1.5\"/> texture tile 0123456789 ";
		for (size_t i = 0; i < bytes.size(); ++i)
		{
			state = state * 1664525u + 1013904223u;
			bytes[i] = (state >> 28) == 0 ? static_cast<char>(state >> 20)
			                              : s_words[(i + (state >> 30)) % (sizeof(s_words) - 1)];
		}
		std::ofstream(Root / "input.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BENCH_INPUT_SIZE));
	std::error_code ec;
	state.counters["output_bytes"] = static_cast<double>(fs::file_size(producedFile, ec));
}

void BM_TaCompress(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	BenchProcess(state, BenchToolsDirectory() + "/TaCompress", {folder.Path("input.bin"), folder.Path("input.tac")},
	             folder.Path("input.tac"));
}

void BM_XzLzmaCompress(benchmark::State& state)
{
	// Writes input.bin.lzma beside the input, replacing it.
	SBenchFolder& folder = BenchFolder();
	BenchProcess(state, "xz", {"--format=lzma", XZ_SETTINGS, "-z", "-k", "-f", folder.Path("input.bin")},
	             folder.Path("input.bin.lzma"));
}

void BM_TaDecompress(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	if (!BenchRun(BenchToolsDirectory() + "/TaCompress", {folder.Path("input.bin"), folder.Path("input.tac")}))
	{
		state.SkipWithError("TaCompress is missing or failed");
		return;
	}
	BenchProcess(state, BenchToolsDirectory() + "/TaDecompress", {folder.Path("input.tac"), folder.Path("back.bin")},
	             folder.Path("back.bin"));
}

void BM_XzLzmaDecompress(benchmark::State& state)
{
	// Decodes copy.lzma into copy, replacing it.
	SBenchFolder& folder = BenchFolder();
	std::error_code ec;
	if (!BenchRun("xz", {"--format=lzma", XZ_SETTINGS, "-z", "-k", "-f", folder.Path("input.bin")}) ||
	    !fs::copy_file(folder.Path("input.bin.lzma"), folder.Path("copy.lzma"), fs::copy_options::overwrite_existing, ec))
	{
		state.SkipWithError("cannot prepare the .lzma file");
		return;
	}
	BenchProcess(state, "xz", {"--format=lzma", "-d", "-k", "-f", folder.Path("copy.lzma")}, folder.Path("copy"));
}

} // namespace

BENCHMARK(BM_TaCompress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_XzLzmaCompress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TaDecompress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_XzLzmaDecompress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
