// Compression and decompression of memory blocks with the engine's LZMA settings
// (default level, 1 MiB dictionary, no end mark), beside xz in .lzma mode at the
// same settings, timed in the same run on the same data.
//
// Data: 4 MiB "texture-like" (a 1024 x 1024 RGBA8 image of gradients, soft noise
// and repeated tiles) and 4 MiB "text-like" (script-tree XML of words and numbers).
// Counters: bytes_per_second is of the uncompressed data; "ratio" is compressed
// size / original size. xz runs as a child process (one single-threaded xz per
// iteration; its start-up, a few milliseconds, is included).
#include "files/TaCompressedFile.h"
#include "files/TaFile.h"
#include "files/TaMemoryCompression.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

typedef std::vector<uint8_t> BenchBytes;

const size_t kBenchSize = 4u << 20;

uint32_t BenchNext(uint32_t& state)
{
	state = state * 1664525u + 1013904223u;
	return state >> 8;
}

const BenchBytes& TextureLike()
{
	static BenchBytes data = [] {
		BenchBytes bytes(kBenchSize);
		uint32_t state = 12345;
		const int side = 1024;
		for (int y = 0; y < side; ++y)
		{
			for (int x = 0; x < side; ++x)
			{
				uint8_t* pixel = &bytes[(static_cast<size_t>(y) * side + x) * 4];
				const bool tile = ((x / 64) + (y / 64)) % 5 == 0;
				const int noise = static_cast<int>(BenchNext(state) % 9) - 4;
				if (tile)
				{
					// A repeated 16 x 16 pattern (bricks, decals).
					const int v = ((x % 16) < 2 || (y % 16) < 2) ? 40 : 180;
					pixel[0] = static_cast<uint8_t>(v);
					pixel[1] = static_cast<uint8_t>(v / 2);
					pixel[2] = static_cast<uint8_t>(v / 3);
				}
				else
				{
					pixel[0] = static_cast<uint8_t>((x / 4 + noise) & 0xFF);
					pixel[1] = static_cast<uint8_t>((y / 4 + noise) & 0xFF);
					pixel[2] = static_cast<uint8_t>(((x + y) / 8 + noise) & 0xFF);
				}
				pixel[3] = 255;
			}
		}
		return bytes;
	}();
	return data;
}

const BenchBytes& TextLike()
{
	static BenchBytes data = [] {
		static const char* kWords[] = {"entity", "layer", "position", "rotation", "scale", "visible", "texture",
		                               "material", "sprite", "camera", "light", "intensity", "colour", "name",
		                               "animation", "speed", "loop", "path", "collision", "mesh"};
		std::string text;
		uint32_t state = 777;
		while (text.size() < kBenchSize)
		{
			const char* node = kWords[BenchNext(state) % 20];
			text += "    <";
			text += node;
			for (int a = 0; a < 3; ++a)
			{
				text += ' ';
				text += kWords[BenchNext(state) % 20];
				text += "=\"";
				text += std::to_string(BenchNext(state) % 100000);
				text += '.';
				text += std::to_string(BenchNext(state) % 1000);
				text += '"';
			}
			text += " />\n";
		}
		text.resize(kBenchSize);
		return BenchBytes(text.begin(), text.end());
	}();
	return data;
}

const BenchBytes& BenchData(int64_t which)
{
	return which == 0 ? TextureLike() : TextLike();
}

const char* BenchLabel(int64_t which)
{
	return which == 0 ? "texture-like" : "text-like";
}

BenchBytes EngineCompress(const BenchBytes& data)
{
	const int capacity = CTaMemoryCompressor::ComputeCompressionBufferSize(data.data(), static_cast<int>(data.size()));
	BenchBytes block(static_cast<size_t>(capacity));
	const int length = CTaMemoryCompressor::Compress(data.data(), static_cast<int>(data.size()), block.data(), capacity);
	block.resize(static_cast<size_t>(length > 0 ? length : 0));
	return block;
}

std::string BenchTempPath(const char* name)
{
	return "/tmp/ta_bench_compression_" + std::to_string(getpid()) + "_" + name;
}

void BenchWrite(const std::string& path, const BenchBytes& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

size_t BenchFileSize(const std::string& path)
{
	std::ifstream in(path, std::ios::binary | std::ios::ate);
	return in ? static_cast<size_t>(in.tellg()) : 0;
}

// Runs a shell command and returns its wall-clock time in seconds (< 0 on failure).
double BenchRun(const std::string& command)
{
	const auto start = std::chrono::steady_clock::now();
	const int result = std::system(command.c_str());
	const auto stop = std::chrono::steady_clock::now();
	if (result != 0)
		return -1.0;
	return std::chrono::duration<double>(stop - start).count();
}

// The xz options that match the engine's encoder: level 5's match finder and
// nice length, lc 3, lp 0, pb 2, a 1 MiB dictionary, one thread.
const char* kXzOptions = "--format=lzma --lzma1=preset=5,dict=1MiB,lc=3,lp=0,pb=2 -T1";

void BM_EngineCompress(benchmark::State& state)
{
	const BenchBytes& data = BenchData(state.range(0));
	size_t compressed = 0;
	for (auto _ : state)
	{
		BenchBytes block = EngineCompress(data);
		compressed = block.size();
		benchmark::DoNotOptimize(block.data());
	}
	state.SetLabel(BenchLabel(state.range(0)));
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
	state.counters["ratio"] = static_cast<double>(compressed) / static_cast<double>(data.size());
}

void BM_EngineDecompress(benchmark::State& state)
{
	const BenchBytes& data = BenchData(state.range(0));
	const BenchBytes block = EngineCompress(data);
	BenchBytes out(data.size());
	for (auto _ : state)
	{
		CTaMemoryDecompressor decompressor;
		decompressor.Initialize(block.data(), static_cast<int>(block.size()), static_cast<int64_t>(data.size()));
		const int got = decompressor.DecompressOutputBytes(out.data(), static_cast<int>(out.size()));
		if (got != static_cast<int>(out.size()) || !decompressor.FinishStream())
			state.SkipWithError("decompression failed");
		benchmark::DoNotOptimize(out.data());
	}
	if (out != data)
		state.SkipWithError("decompressed bytes differ");
	state.SetLabel(BenchLabel(state.range(0)));
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
	state.counters["ratio"] = static_cast<double>(block.size()) / static_cast<double>(data.size());
}

// The same block through the LZMA SDK's decoder, which the codec keeps for
// streams of unknown size (and which decoded every stream before liblzma took
// over the ones of known size): the previous state of the path, in the same run.
void BM_EngineDecompressSdk(benchmark::State& state)
{
	const BenchBytes& data = BenchData(state.range(0));
	const BenchBytes block = EngineCompress(data);
	BenchBytes out(data.size());
	for (auto _ : state)
	{
		CTaMemoryDecompressor decompressor;
		decompressor.Initialize(block.data(), static_cast<int>(block.size()));
		const int got = decompressor.DecompressOutputBytes(out.data(), static_cast<int>(out.size()));
		if (got != static_cast<int>(out.size()) || !decompressor.FinishStream())
			state.SkipWithError("decompression failed");
		benchmark::DoNotOptimize(out.data());
	}
	if (out != data)
		state.SkipWithError("decompressed bytes differ");
	state.SetLabel(BenchLabel(state.range(0)));
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

// The whole-file path the loaders use: a compressed file on the disk read back
// with CTaFile::ReadEntireFile (16 KiB chunks through the streamed reader).
void BM_EngineReadEntireFile(benchmark::State& state)
{
	const BenchBytes& data = BenchData(state.range(0));
	const std::string path = BenchTempPath("whole.cmp");
	if (!TaWriteCompressedFile(path.c_str(), data.data(), static_cast<int>(data.size())))
	{
		state.SkipWithError("cannot write the compressed file");
		return;
	}
	for (auto _ : state)
	{
		CTaFile file;
		file.Open(path.c_str(), e_file_system_open_mode_read_binary, false);
		int size = 0;
		void* bytes = file.ReadEntireFile(size);
		if (bytes == nullptr || size != static_cast<int>(data.size()))
			state.SkipWithError("ReadEntireFile failed");
		std::free(bytes);
	}
	state.SetLabel(BenchLabel(state.range(0)));
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
	state.counters["ratio"] = static_cast<double>(BenchFileSize(path)) / static_cast<double>(data.size());
	std::remove(path.c_str());
}

void BM_XzCompress(benchmark::State& state)
{
	const BenchBytes& data = BenchData(state.range(0));
	const std::string input = BenchTempPath("xz.in");
	const std::string output = BenchTempPath("xz.lzma");
	BenchWrite(input, data);
	const std::string command = std::string("xz ") + kXzOptions + " -c '" + input + "' > '" + output + "'";
	for (auto _ : state)
	{
		const double seconds = BenchRun(command);
		if (seconds < 0)
		{
			state.SkipWithError("xz failed (is xz-utils installed?)");
			break;
		}
		state.SetIterationTime(seconds);
	}
	state.SetLabel(BenchLabel(state.range(0)));
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
	// The .lzma file carries a 13-byte header; the engine's body carries 5.
	state.counters["ratio"] = static_cast<double>(BenchFileSize(output) - 8) / static_cast<double>(data.size());
	std::remove(input.c_str());
	std::remove(output.c_str());
}

void BM_XzDecompress(benchmark::State& state)
{
	const BenchBytes& data = BenchData(state.range(0));
	const std::string input = BenchTempPath("xzd.in");
	const std::string packed = BenchTempPath("xzd.lzma");
	const std::string output = BenchTempPath("xzd.out");
	BenchWrite(input, data);
	if (BenchRun(std::string("xz ") + kXzOptions + " -c '" + input + "' > '" + packed + "'") < 0)
	{
		state.SkipWithError("xz failed (is xz-utils installed?)");
		return;
	}
	const std::string command = "xz --format=lzma -d -c '" + packed + "' > '" + output + "'";
	for (auto _ : state)
	{
		const double seconds = BenchRun(command);
		if (seconds < 0)
		{
			state.SkipWithError("xz failed");
			break;
		}
		state.SetIterationTime(seconds);
	}
	if (BenchFileSize(output) != data.size())
		state.SkipWithError("xz decompressed a different size");
	state.SetLabel(BenchLabel(state.range(0)));
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
	state.counters["ratio"] = static_cast<double>(BenchFileSize(packed) - 8) / static_cast<double>(data.size());
	std::remove(input.c_str());
	std::remove(packed.c_str());
	std::remove(output.c_str());
}

} // namespace

BENCHMARK(BM_EngineCompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XzCompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_EngineDecompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EngineDecompressSdk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EngineReadEntireFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_XzDecompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
