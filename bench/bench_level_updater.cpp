// TaLevelUpdater on generated levels of 5k, 20k and 80k objects in the oldest
// layout (one list per object kind, every kind present, prefabs holding
// collision objects, an editor explorer), run as the program itself so the
// figure is what a user waits for: load, all six steps, save. Each iteration
// writes the old file afresh (not timed) and times the child process; its
// peak resident memory comes from the kernel (wait4). The steps are linear
// work, so the time of 4N against N shows the growth.
//
// TA_BENCH_LEVEL_OUT=<folder> keeps each updated file there as
// "updated_<objects>.level" (to compare outputs between builds byte for byte).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A level of about `objects` objects spread over the sixteen old lists.
std::string OldLevelXml(int objects)
{
    static const char* const s_lists[16] = {
        "billboard_list", "collision_segment_list", "collision_shape_list", "light_list",
        "dummy_aabb2_list", "dummy_aabb3_list", "dummy_circle_list", "dummy_sphere_list",
        "sprite_list", "entity_list", "path_list", "ruler_list",
        "text2_list", "text_zone_list", "particle_system_list", "camera_list",
    };
    static const char* const s_pivots[4] = {"top_left", "center", "bottom_right", "top_center"};
    const int perList = std::max(1, objects / 16);
    std::string text = "<level name=\"bench\">\n";
    char line[512];
    for (int l = 0; l < 16; ++l)
    {
        const std::string list = s_lists[l];
        text += "  <" + list + ">\n";
        for (int i = 0; i < perList; ++i)
        {
            const float x = static_cast<float>((i * 37) % 1000) * 0.5f;
            const float y = static_cast<float>((i * 53) % 700) * 0.25f;
            if (list == "collision_segment_list")
            {
                std::snprintf(line, sizeof(line),
                              "    <collision_segment name=\"seg%d\" position_x=\"%g\" position_y=\"%g\" p1x=\"1\" "
                              "p1y=\"-2\" p2x=\"-3\" p2y=\"4.5\" radius=\"0.5\"/>\n",
                              i, x, y);
                text += line;
            }
            else if (list == "collision_shape_list")
            {
                std::snprintf(line, sizeof(line), "    <collision_shape_segment name=\"shape%d\">\n", i);
                text += line;
                for (int p = 0; p < 4; ++p)
                {
                    std::snprintf(line, sizeof(line), "      <collision_shape px=\"%g\" py=\"%g\"/>\n",
                                  x + static_cast<float>(p & 1), y + static_cast<float>(p >> 1));
                    text += line;
                }
                text += "    </collision_shape_segment>\n";
            }
            else if (list == "path_list")
            {
                std::snprintf(line, sizeof(line), "    <path_node name=\"path%d\">\n", i);
                text += line;
                for (int p = 0; p < 3; ++p)
                {
                    std::snprintf(line, sizeof(line),
                                  "      <point p1x=\"%g\" p1y=\"%g\" p1z=\"0\" pinx=\"1\" piny=\"0\" pinz=\"0\" "
                                  "poutx=\"-1\" pouty=\"0\" poutz=\"0\"/>\n",
                                  x + static_cast<float>(p), y);
                    text += line;
                }
                text += "    </path_node>\n";
            }
            else if (list == "entity_list" && i % 10 == 0)
            {
                // A prefab instance with its own segment and shape.
                std::snprintf(line, sizeof(line),
                              "    <prefab name=\"prefab%d\" position_x=\"%g\" position_y=\"%g\">\n"
                              "      <collision_segment name=\"pseg%d\" p1x=\"1\" p2y=\"2\" "
                              "prefab_child_resource_identifier=\"rs%d\"/>\n"
                              "      <collision_shape name=\"pshape%d\" prefab_child_resource_identifier=\"rc%d\">\n"
                              "        <collision_shape_point name=\"pshape%d.0\" index=\"0\" position_x=\"1\"/>\n"
                              "        <collision_shape_point name=\"pshape%d.1\" index=\"1\" position_y=\"2\"/>\n"
                              "      </collision_shape>\n"
                              "    </prefab>\n",
                              i, x, y, i, i, i, i, i, i);
                text += line;
            }
            else
            {
                // Every other kind: its element name is the list's without "_list".
                const std::string kind = list.substr(0, list.size() - 5);
                std::snprintf(line, sizeof(line),
                              "    <%s name=\"%s%d\" layer=\"layer_%d\" position_x=\"%g\" position_y=\"%g\" "
                              "pivot=\"%s\" text=\"key_%d\" color=\"1 0.5 0.25\"/>\n",
                              kind.c_str(), kind.c_str(), i, i % 3, x, y, s_pivots[i % 4], i);
                text += line;
            }
        }
        text += "  </" + list + ">\n";
    }
    text += "  <editor_settings>\n    <scene_explorer>\n";
    for (int i = 0; i < perList; ++i)
    {
        std::snprintf(line, sizeof(line), "      <scene_explorer_item scene_explorer_item_name=\"seg%d\"/>\n", i);
        text += line;
    }
    text += "    </scene_explorer>\n  </editor_settings>\n</level>\n";
    return text;
}

// A folder of this process's own, removed with everything in it at exit.
struct SBenchFolder
{
    std::string Path =
        (std::filesystem::temp_directory_path() / ("ta_bench_level_updater_" + std::to_string(getpid()))).string();
    SBenchFolder() { std::filesystem::create_directories(Path); }
    ~SBenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
};

std::string Folder()
{
    static const SBenchFolder s_folder;
    return s_folder.Path;
}

// The generated level of that many objects, written once per size as a file
// the runs copy; its size in bytes goes to `bytes`. The text itself is not
// kept: a run's child starts as a copy of this process, and text held here
// would count towards the child's peak memory.
std::string LevelTemplate(int objects, size_t& bytes)
{
    static std::map<int, size_t> s_sizes;
    const std::string path = Folder() + "/template_" + std::to_string(objects) + ".level";
    auto found = s_sizes.find(objects);
    if (found == s_sizes.end() || !std::filesystem::exists(path))
    {
        const std::string text = OldLevelXml(objects);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        found = s_sizes.insert_or_assign(objects, text.size()).first;
    }
    bytes = found->second;
    return path;
}

double BenchMin(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void BM_TaLevelUpdater(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    size_t bytes = 0;
    const std::string level = LevelTemplate(objects, bytes);
    const std::string path = Folder() + "/bench_" + std::to_string(objects) + ".level";
    double peakMb = 0.0;
    double cpuSeconds = 0.0;
    for (auto _ : state)
    {
        std::error_code copyError;
        if (!std::filesystem::copy_file(level, path, std::filesystem::copy_options::overwrite_existing, copyError))
        {
            state.SkipWithError("cannot copy the level");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0)
        {
            // Quiet: the updater prints one line per step.
            if (!std::freopen("/dev/null", "w", stdout))
                _exit(127);
            execl(TA_LEVEL_UPDATER, TA_LEVEL_UPDATER, path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        struct rusage usage = {};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("TaLevelUpdater failed");
            break;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        peakMb = std::max(peakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
        cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }
    state.counters["objects"] = objects;
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = peakMb;
    // The child's own user + system time per run: the figure least moved by
    // other work on a shared machine.
    state.counters["child_cpu_s"] = benchmark::Counter(cpuSeconds, benchmark::Counter::kAvgIterations);
    if (const char* keep = std::getenv("TA_BENCH_LEVEL_OUT"))
    {
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(keep) + "/updated_" + std::to_string(objects) + ".level",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
BENCHMARK(BM_TaLevelUpdater)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", BenchMin);

} // namespace
