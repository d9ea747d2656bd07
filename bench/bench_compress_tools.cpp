// Whole-process times of TaCompress and TaDecompress beside xz writing and reading
// the ".lzma" format at the same encoder settings (1 MiB dictionary, lc 3, lp 0,
// pb 2, binary-tree match finder with 4 hash bytes, 32 fast bytes), on the same
// 4 MiB file in the same run. Each iteration starts the program, waits for it and
// includes its start-up and output file. Besides the wall time, "child_cpu_ms" is
// the programs' own user + system time per run, the figure least moved by other
// work on a shared machine.
//
// Targets, so that like is compared with like:
// - a regular file: TaCompress and TaDecompress write a temporary file, flush it
//   to the disk (fsync) and rename it into place. Plain "xz -k" writes the file
//   and does not flush it (BM_XzLzmaDecompress, for reference only);
//   BM_XzLzmaDecompressSynced has xz write the file through its standard output
//   and flushes it to the disk before the run counts as done.
// - a device: TaDecompress writes /dev/null directly (no temporary, no flush),
//   as "xz -c" does to its standard output (the *ToDevice pair).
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

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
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


// User + system time of the children waited for so far, in milliseconds.
double BenchChildCpuMs()
{
	struct rusage usage = {};
	getrusage(RUSAGE_CHILDREN, &usage);
	return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
	       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
}

// Where a run's standard output goes.
enum class EBenchStdout
{
	inherited,   // the benchmark's own
	devNull,     // /dev/null
	syncedFile   // a file, truncated before the run and flushed to the disk after it
};

// Starts the program (searched in PATH) with its standard output on the given
// descriptor and waits for it; false when it could not start or failed. The
// engine's process layer is not used here: it always gives children pipes.
bool BenchRunWithStdout(const std::string& program, const std::vector<std::string>& arguments, int output)
{
	std::vector<char*> argv;
	argv.push_back(const_cast<char*>(program.c_str()));
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	std::fflush(stdout);
	const pid_t child = fork();
	if (child == 0)
	{
		if (dup2(output, 1) < 0)
			_exit(127);
		execvp(argv[0], argv.data());
		_exit(127);
	}
	int status = 0;
	return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One run of the program; false when it could not start or failed.
bool BenchRunOnce(const std::string& program, const std::vector<std::string>& arguments, EBenchStdout output,
                  const std::string& outputFile)
{
	if (output == EBenchStdout::inherited)
		return BenchRun(program, arguments);
	const int target = output == EBenchStdout::devNull
	                       ? open("/dev/null", O_WRONLY | O_CLOEXEC)
	                       : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	if (target < 0)
		return false;
	bool ok = BenchRunWithStdout(program, arguments, target);
	if (output == EBenchStdout::syncedFile)
		ok = fsync(target) == 0 && ok;
	close(target);
	return ok;
}

// Runs the command once untimed (warm file cache, and a check that it works),
// then once per iteration; reports the child's CPU time per run and the size of
// what it wrote.
void BenchProcess(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& producedFile, EBenchStdout output = EBenchStdout::inherited)
{
	if (!BenchRunOnce(program, arguments, output, producedFile))
	{
		state.SkipWithError(("cannot run " + program).c_str());
		return;
	}
	const double cpuBefore = BenchChildCpuMs();
	for (auto _ : state)
	{
		if (!BenchRunOnce(program, arguments, output, producedFile))
		{
			state.SkipWithError(("failed: " + program).c_str());
			return;
		}
	}
	state.counters["child_cpu_ms"] =
	    benchmark::Counter(BenchChildCpuMs() - cpuBefore, benchmark::Counter::kAvgIterations);
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BENCH_INPUT_SIZE));
	std::error_code ec;
	if (fs::is_regular_file(producedFile, ec))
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

// The compressed inputs of both programs, made once (false: the state holds the
// error).
bool BenchCompressedInputs(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	static bool s_made = false;
	if (!s_made)
	{
		s_made = BenchRun(BenchToolsDirectory() + "/TaCompress", {folder.Path("input.bin"), folder.Path("input.tac")}) &&
		         BenchRunOnce("xz", {"--format=lzma", XZ_SETTINGS, "-z", "-c", folder.Path("input.bin")},
		                      EBenchStdout::syncedFile, folder.Path("copy.lzma"));
	}
	if (!s_made)
		state.SkipWithError("cannot prepare the compressed inputs (TaCompress or xz missing or failed)");
	return s_made;
}

void BM_TaDecompress(benchmark::State& state)
{
	// A regular file: temporary, flushed, renamed into place.
	SBenchFolder& folder = BenchFolder();
	if (!BenchCompressedInputs(state))
		return;
	BenchProcess(state, BenchToolsDirectory() + "/TaDecompress", {folder.Path("input.tac"), folder.Path("back.bin")},
	             folder.Path("back.bin"));
}

void BM_XzLzmaDecompress(benchmark::State& state)
{
	// Decodes copy.lzma into copy, replacing it, not flushed to the disk.
	SBenchFolder& folder = BenchFolder();
	if (!BenchCompressedInputs(state))
		return;
	BenchProcess(state, "xz", {"--format=lzma", "-d", "-k", "-f", folder.Path("copy.lzma")}, folder.Path("copy"));
}

void BM_XzLzmaDecompressSynced(benchmark::State& state)
{
	// The same bytes into a file flushed to the disk before the run is done, as
	// TaDecompress's own file is.
	SBenchFolder& folder = BenchFolder();
	if (!BenchCompressedInputs(state))
		return;
	BenchProcess(state, "xz", {"--format=lzma", "-d", "-c", folder.Path("copy.lzma")}, folder.Path("synced.bin"),
	             EBenchStdout::syncedFile);
}

void BM_TaDecompressToDevice(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	if (!BenchCompressedInputs(state))
		return;
	BenchProcess(state, BenchToolsDirectory() + "/TaDecompress", {folder.Path("input.tac"), "/dev/null"}, "/dev/null",
	             EBenchStdout::devNull);
}

void BM_XzLzmaDecompressToDevice(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	if (!BenchCompressedInputs(state))
		return;
	BenchProcess(state, "xz", {"--format=lzma", "-d", "-c", folder.Path("copy.lzma")}, "/dev/null",
	             EBenchStdout::devNull);
}

} // namespace

BENCHMARK(BM_TaCompress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_XzLzmaCompress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TaDecompress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_XzLzmaDecompress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_XzLzmaDecompressSynced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_TaDecompressToDevice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_XzLzmaDecompressToDevice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
