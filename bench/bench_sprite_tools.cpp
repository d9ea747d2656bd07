// The sprite tools beside their peers, in the same run:
//
// - Packing 2,000 seeded rectangles with the texture packer's banks
//   (TaPackSprites) and with stb_rect_pack (Debian libstb-dev, skyline
//   bottom-left, its default heuristic), both into banks of at most
//   4096 x 4096: stb packs what is left into a new 4096 x 4096 bin until every
//   rectangle is placed. Counters: banks used and fill ratio (rectangle area over
//   the area of the banks as they ended; stb's bins are all 4096 x 4096, the
//   packer's banks only grow as far as needed) and extent fill (rectangle area
//   over the summed bounding boxes of what each bank holds, which compares the
//   layouts themselves).
// - Downscaling a 4096 x 4096 32-bit TGA by 2: whole-process times of
//   TaTextureDownscaler and of ImageMagick's "convert in.tga -scale 50% out.tga"
//   (/usr/bin/convert, the Debian program). Each iteration starts the program,
//   waits for it and includes start-up and the output file; the output is
//   removed before each downscaler run so that it is written, not compared.
//   Also the downscaler's second run on an unchanged input (output compared and
//   left alone) and the in-memory resampling alone.
//
// The tools are looked for in $TA_TOOLS_DIR, else in ../bin beside this program
// (build them first: cmake --build <build> --target TaTextureDownscaler).
#include "TaBenchProcess.h"
#include "TaSpriteTools/TaTextureBank.h"
#include "TaSpriteTools/TaTextureDownscaler.h"
#include "platform/os/TaOsProcess.h"

#include <benchmark/benchmark.h>
#include <stb_rect_pack.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

constexpr int BENCH_RECTANGLES = 2000;
constexpr int BENCH_BANK = 4096;
constexpr int BENCH_IMAGE = 4096;

struct SBenchSize
{
	int Width;
	int Height;
};

// 2,000 rectangles of 1 to maxSide pixels a side, from a fixed seed.
std::vector<SBenchSize> BenchRectangles(int maxSide)
{
	std::mt19937 random(20240611u);
	std::uniform_int_distribution<int> side(1, maxSide);
	std::vector<SBenchSize> sizes(BENCH_RECTANGLES);
	for (SBenchSize& size : sizes)
	{
		size.Width = side(random);
		size.Height = side(random);
	}
	return sizes;
}

double BenchArea(const std::vector<SBenchSize>& sizes)
{
	double area = 0.0;
	for (const SBenchSize& size : sizes)
		area += static_cast<double>(size.Width) * size.Height;
	return area;
}

void BM_PackSpritesTaTextureBank(benchmark::State& state)
{
	const std::vector<SBenchSize> sizes = BenchRectangles(static_cast<int>(state.range(0)));
	CTaTextureBankList banks;
	for (auto _ : state)
	{
		CTaArray<STaPackedSprite> sprites;
		for (const SBenchSize& size : sizes)
		{
			STaPackedSprite sprite;
			sprite.Rectangle = CTaRectangle2i(CTaVector2i(0, 0), size.Width, size.Height);
			sprites.Add(sprite);
		}
		TaPackSprites(sprites, banks);
		benchmark::DoNotOptimize(sprites.GetData());
	}
	double capacity = 0.0;
	double extent = 0.0;
	for (int32_t b = 0; b < banks.GetCount(); ++b)
	{
		capacity += static_cast<double>(banks[b].GetWidth()) * banks[b].GetHeight();
		int64_t right = 0;
		int64_t bottom = 0;
		for (const CTaRectangle2i& placed : banks[b].GetPlacedRectangles())
		{
			right = std::max<int64_t>(right, static_cast<int64_t>(placed.GetPosition().x) + placed.GetWidth());
			bottom = std::max<int64_t>(bottom, static_cast<int64_t>(placed.GetPosition().y) + placed.GetHeight());
		}
		extent += static_cast<double>(right) * static_cast<double>(bottom);
	}
	state.counters["banks"] = banks.GetCount();
	state.counters["fill"] = BenchArea(sizes) / capacity;
	state.counters["extent_fill"] = BenchArea(sizes) / extent;
}

void BM_PackSpritesStbRectPack(benchmark::State& state)
{
	const std::vector<SBenchSize> sizes = BenchRectangles(static_cast<int>(state.range(0)));
	std::vector<stbrp_node> nodes(BENCH_BANK);
	int bins = 0;
	double extent = 0.0;
	for (auto _ : state)
	{
		std::vector<stbrp_rect> left(sizes.size());
		for (size_t i = 0; i < sizes.size(); ++i)
		{
			left[i] = stbrp_rect();
			left[i].id = static_cast<int>(i);
			left[i].w = sizes[i].Width;
			left[i].h = sizes[i].Height;
		}
		bins = 0;
		extent = 0.0;
		while (!left.empty())
		{
			stbrp_context context;
			stbrp_init_target(&context, BENCH_BANK, BENCH_BANK, nodes.data(), static_cast<int>(nodes.size()));
			stbrp_pack_rects(&context, left.data(), static_cast<int>(left.size()));
			++bins;
			std::vector<stbrp_rect> rest;
			int64_t right = 0;
			int64_t bottom = 0;
			for (const stbrp_rect& rect : left)
			{
				if (!rect.was_packed)
				{
					rest.push_back(rect);
					continue;
				}
				right = std::max<int64_t>(right, static_cast<int64_t>(rect.x) + rect.w);
				bottom = std::max<int64_t>(bottom, static_cast<int64_t>(rect.y) + rect.h);
			}
			extent += static_cast<double>(right) * static_cast<double>(bottom);
			left.swap(rest);
		}
		benchmark::DoNotOptimize(bins);
	}
	state.counters["banks"] = bins;
	state.counters["fill"] = BenchArea(sizes) / (static_cast<double>(bins) * BENCH_BANK * BENCH_BANK);
	state.counters["extent_fill"] = BenchArea(sizes) / extent;
}


// A folder of its own holding the 4096 x 4096 32-bit image (noise), removed at exit.
struct SBenchFolder
{
	fs::path Root;
	std::vector<uint8_t> Image;
	SBenchFolder()
	{
		Root = fs::temp_directory_path() / ("ta_bench_sprite_tools_" + std::to_string(getpid()));
		fs::create_directories(Root / "in");
		fs::create_directories(Root / "out");
		Image.assign(18, 0);
		Image[2] = 2;
		Image[12] = BENCH_IMAGE & 0xFF;
		Image[13] = BENCH_IMAGE >> 8;
		Image[14] = BENCH_IMAGE & 0xFF;
		Image[15] = BENCH_IMAGE >> 8;
		Image[16] = 32;
		Image[17] = 8;
		Image.resize(18 + static_cast<size_t>(BENCH_IMAGE) * BENCH_IMAGE * 4);
		uint32_t state = 12345u;
		for (size_t i = 18; i < Image.size(); ++i)
		{
			state = state * 1664525u + 1013904223u;
			Image[i] = static_cast<uint8_t>(state >> 24);
		}
		std::ofstream(Root / "in/sprite.tga", std::ios::binary)
		    .write(reinterpret_cast<const char*>(Image.data()), static_cast<std::streamsize>(Image.size()));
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


// Runs the command once untimed (a warm file cache, and a check that it works),
// then once per iteration, removing removeFirst (when given) untimed before each.
void BenchProcess(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& removeFirst)
{
	std::error_code ec;
	if (!BenchRun(program, arguments))
	{
		state.SkipWithError(("cannot run " + program).c_str());
		return;
	}
	for (auto _ : state)
	{
		if (!removeFirst.empty())
		{
			state.PauseTiming();
			fs::remove(removeFirst, ec);
			state.ResumeTiming();
		}
		if (!BenchRun(program, arguments))
		{
			state.SkipWithError(("failed: " + program).c_str());
			break;
		}
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BenchFolder().Image.size()));
}

void BM_DownscaleTaTextureDownscaler(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	BenchProcess(state, BenchToolsDirectory() + "/TaTextureDownscaler",
	             {folder.Path("in"), "sprite.tga", folder.Path("out"), "2"}, folder.Path("out/sprite.tga"));
}

void BM_DownscaleTaTextureDownscalerUnchanged(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	BenchProcess(state, BenchToolsDirectory() + "/TaTextureDownscaler",
	             {folder.Path("in"), "sprite.tga", folder.Path("out"), "2"}, "");
}

void BM_DownscaleImageMagickConvert(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	BenchProcess(state, "/usr/bin/convert", {folder.Path("in/sprite.tga"), "-scale", "50%", folder.Path("im.tga")},
	             folder.Path("im.tga"));
}

void BM_DownscaleInMemory(benchmark::State& state)
{
	SBenchFolder& folder = BenchFolder();
	std::vector<uint8_t> out;
	for (auto _ : state)
	{
		TaDownscaleTga(folder.Image.data(), static_cast<int64_t>(folder.Image.size()), 2, out);
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(folder.Image.size()));
}

} // namespace

BENCHMARK(BM_PackSpritesTaTextureBank)->Arg(1024)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackSpritesStbRectPack)->Arg(1024)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownscaleTaTextureDownscaler)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DownscaleTaTextureDownscalerUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DownscaleImageMagickConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DownscaleInMemory)->Unit(benchmark::kMillisecond)->Iterations(5);
