// TaLevelUpdater on generated levels of 5k, 20k and 80k objects in the oldest
// layout (one list per object kind, every kind present, prefabs holding
// collision objects, an editor explorer), run as the program itself so the
// figure is what a user waits for: load, all six steps, save. Each iteration
// writes the old file afresh (not timed) and times the child process; its
// peak resident memory comes from the kernel (wait4). The steps are linear
// work, so the time of 4N against N shows the growth.
//
// Beside it, the peer: a child that only has TinyXML parse the same file
// (BM_TinyXmlParseLevel), timed and measured the same way; the updater's own
// parse goes through TinyXML, so this is its floor.
//
// The same at 20k and 80k objects on a level of every kind, each with the
// attributes the editor wrote (EveryKindLevelXml): the figure the updater
// must reach (under 3 s and 200 MB at 80k).
//
// TA_BENCH_LEVEL_OUT=<folder> keeps each updated file there as
// "updated_<objects>.level" or "updated_every_kind_<objects>.level" (to
// compare outputs between builds byte for byte).
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A prefab instance with its own segment and shape; `attributes` follow its
// position.
void AppendPrefab(std::string& text, int i, float x, float y, const char* attributes)
{
    char line[1024];
    std::snprintf(line, sizeof(line),
                  "    <prefab name=\"prefab%d\" position_x=\"%g\" position_y=\"%g\"%s>\n"
                  "      <collision_segment name=\"pseg%d\" p1x=\"1\" p2y=\"2\" "
                  "prefab_child_resource_identifier=\"rs%d\"/>\n"
                  "      <collision_shape name=\"pshape%d\" prefab_child_resource_identifier=\"rc%d\">\n"
                  "        <collision_shape_point name=\"pshape%d.0\" index=\"0\" position_x=\"1\"/>\n"
                  "        <collision_shape_point name=\"pshape%d.1\" index=\"1\" position_y=\"2\"/>\n"
                  "      </collision_shape>\n"
                  "    </prefab>\n",
                  i, x, y, attributes, i, i, i, i, i, i);
    text += line;
}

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
                AppendPrefab(text, i, x, y, "");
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

// A level of about `objects` objects of every kind the old lists hold, each
// with the attributes the editor of that version wrote for it (positions,
// rotations, scales, colours, resources, layers), a tag list or a data set on
// some, prefab instances with their own collision objects, collision shapes
// of four to seven points, paths of three to six points, the lists that are
// not merged (layers, settings, triggers, dialogues, navigation meshes) and an
// editor explorer naming every object.
std::string EveryKindLevelXml(int objects)
{
    struct SKind
    {
        const char* List;
        const char* Node;
        const char* Attributes; // after name and layer; %g is x, then y
    };
    static const SKind s_kinds[] = {
        {"billboard_list", "billboard",
         "position_x=\"%g\" position_y=\"%g\" position_z=\"1.500000\" rotation_x=\"0.000000\" "
         "rotation_y=\"0.000000\" rotation_z=\"0.250000\" scale_x=\"1.000000\" scale_y=\"1.000000\" "
         "scale_z=\"1.000000\" texture=\"Resources\\Textures\\leaf_color.tga\" billboard_type=\"1\" "
         "color_r=\"1.000000\" color_g=\"0.900000\" color_b=\"0.800000\" color_a=\"1.000000\" show=\"true\""},
        {"light_list", "light",
         "position_x=\"%g\" position_y=\"%g\" position_z=\"3.000000\" color_red=\"1.000000\" "
         "color_green=\"0.750000\" color_blue=\"0.500000\" multiplier=\"2.000000\" radius=\"12.000000\" "
         "directional=\"false\" cast_shadow=\"true\""},
        {"dummy_aabb2_list", "dummy_aabb2",
         "min_x=\"%g\" min_y=\"%g\" max_x=\"64.000000\" max_y=\"32.000000\" color_r=\"0\" color_g=\"1\" "
         "color_b=\"0\" color_a=\"1\""},
        {"dummy_aabb3_list", "dummy_aabb3",
         "min_x=\"%g\" min_y=\"%g\" min_z=\"0.000000\" max_x=\"4.000000\" max_y=\"4.000000\" max_z=\"2.000000\""},
        {"dummy_circle_list", "dummy_circle", "center_x=\"%g\" center_y=\"%g\" radius=\"8.000000\""},
        {"dummy_sphere_list", "dummy_sphere",
         "center_x=\"%g\" center_y=\"%g\" center_z=\"1.000000\" radius=\"2.500000\""},
        {"sprite_list", "sprite",
         "position_x=\"%g\" position_y=\"%g\" sprite_library=\"Resources\\Sprites\\hero.\" "
         "sprite_name=\"idle_01\" pivot=\"top_left\" blend_function=\"alpha\" color_r=\"1.000000\" "
         "color_g=\"1.000000\" color_b=\"1.000000\" color_a=\"1.000000\" rotation_z=\"0.000000\" "
         "scale_x=\"1.000000\" scale_y=\"1.000000\""},
        {"entity_list", "entity",
         "position_x=\"%g\" position_y=\"%g\" position_z=\"0.000000\" rotation_x=\"0.000000\" "
         "rotation_y=\"0.000000\" rotation_z=\"1.570796\" scale_x=\"1.000000\" scale_y=\"1.000000\" "
         "scale_z=\"1.000000\" mesh=\"Resources\\Meshes\\crate.mesh\" cast_shadow=\"true\" "
         "render_if_occluded=\"false\" outline=\"false\""},
        {"ruler_list", "ruler",
         "position_x=\"%g\" position_y=\"%g\" axis=\"x\" color_r=\"1\" color_g=\"0\" color_b=\"0\""},
        {"text2_list", "text2",
         "position_x=\"%g\" position_y=\"%g\" font=\"Resources\\Fonts\\main.font\" text=\"menu_title\" "
         "pivot=\"bottom_center\" slant_factor=\"0.000000\" color_r=\"1.000000\" color_g=\"1.000000\" "
         "color_b=\"1.000000\" color_a=\"1.000000\" scale_x=\"1.000000\" scale_y=\"1.000000\""},
        {"text_zone_list", "text_zone",
         "position_x=\"%g\" position_y=\"%g\" font=\"Resources\\Fonts\\main.font\" text=\"dialog_line\" "
         "align=\"left\" aabb_min_x=\"0.000000\" aabb_min_y=\"0.000000\" aabb_max_x=\"200.000000\" "
         "aabb_max_y=\"50.000000\""},
        {"particle_system_list", "particle_system",
         "position_x=\"%g\" position_y=\"%g\" position_z=\"0.500000\" instancename=\"fire\" "
         "particle_system=\"Resources\\ParticleSystems\\Systems\\fire.ps\" auto_play=\"true\" loop=\"true\""},
        {"camera_list", "camera",
         "position_x=\"%g\" position_y=\"%g\" position_z=\"10.000000\" target_x=\"0.000000\" target_y=\"0.000000\" "
         "target_z=\"0.000000\" znear=\"0.100000\" zfar=\"1000.000000\" fovy=\"0.785398\" zoom=\"1.000000\" "
         "camera_type=\"0\""},
    };
    static const char* const s_pivots[4] = {"top_left", "center", "bottom_right", "top_center"};
    // The sixteen lists: the thirteen above, the segments, the shapes and the
    // paths, each about an even share.
    const int perList = std::max(1, objects / 16);
    std::string text = "<level name=\"bench\" version=\"1.0\">\n"
                       "  <settings vertical_fog=\"0\" ambient_red=\"0.25\" ambient_green=\"0.25\" "
                       "ambient_blue=\"0.25\"/>\n"
                       "  <layer_list>\n";
    for (int l = 0; l < 3; ++l)
        text += "    <layer name=\"layer_" + std::to_string(l) + "\" show=\"true\" position_z=\"" + std::to_string(-l) +
                "\"/>\n";
    text += "  </layer_list>\n  <trigger_list>\n    <trigger name=\"start\" type=\"enter\"/>\n  </trigger_list>\n"
            "  <dialog_list>\n    <dialog name=\"intro\" sentence=\"hello\"/>\n  </dialog_list>\n"
            "  <navigation_mesh_list>\n    <navigation_mesh name=\"ground\"/>\n  </navigation_mesh_list>\n";
    std::vector<std::string> names;
    char line[1024];
    char attributes[768];
    for (const SKind& kind : s_kinds)
    {
        text += std::string("  <") + kind.List + ">\n";
        for (int i = 0; i < perList; ++i)
        {
            const float x = static_cast<float>((i * 37) % 1000) * 0.5f;
            const float y = static_cast<float>((i * 53) % 700) * 0.25f;
            const std::string name = std::string(kind.Node) + "_" + std::to_string(i);
            if (std::string(kind.Node) == "entity" && i % 10 == 0)
            {
                AppendPrefab(text, i, x, y, " prefab_resource_identifier=\"crate_stack\"");
                names.push_back("prefab" + std::to_string(i));
                continue;
            }
            std::snprintf(attributes, sizeof(attributes), kind.Attributes, x, y);
            std::snprintf(line, sizeof(line), "    <%s name=\"%s\" layer=\"layer_%d\" %s", kind.Node, name.c_str(),
                          i % 3, attributes);
            text += line;
            if (std::string(kind.Node) == "sprite" || std::string(kind.Node) == "text2")
            {
                // The pivot the update flips, in every old value.
                const size_t at = text.rfind("pivot=\"") + 7;
                text.replace(at, text.find('"', at) - at, s_pivots[i % 4]);
            }
            if (i % 5 == 0)
                text += ">\n      <tag_list>\n        <tag name=\"group_" + std::to_string(i % 7) +
                        "\"/>\n      </tag_list>\n      <data_set_list>\n        <data_set name=\"stats\" "
                        "health=\"100\" speed=\"2.5\"/>\n      </data_set_list>\n    </" +
                        kind.Node + ">\n";
            else
                text += "/>\n";
            names.push_back(name);
        }
        text += std::string("  </") + kind.List + ">\n";
    }
    text += "  <collision_segment_list>\n";
    for (int i = 0; i < perList; ++i)
    {
        std::snprintf(line, sizeof(line),
                      "    <collision_segment name=\"seg%d\" layer=\"layer_0\" position_x=\"%g\" position_y=\"%g\" "
                      "p1x=\"1\" p1y=\"-2\" p2x=\"-3\" p2y=\"4.5\" radius=\"0.5\" breakable=\"false\"/>\n",
                      i, static_cast<float>(i % 1000), static_cast<float>(i % 700) * 0.5f);
        text += line;
        names.push_back("seg" + std::to_string(i));
    }
    text += "  </collision_segment_list>\n  <collision_shape_list>\n";
    for (int i = 0; i < perList; ++i)
    {
        std::snprintf(line, sizeof(line), "    <collision_shape_segment name=\"shape%d\" layer=\"layer_1\">\n", i);
        text += line;
        for (int p = 0; p < 4 + i % 4; ++p)
        {
            std::snprintf(line, sizeof(line), "      <collision_shape px=\"%g\" py=\"%g\"/>\n",
                          static_cast<float>(i % 500 + (p & 1)), static_cast<float>(i % 300 + (p >> 1)));
            text += line;
        }
        text += "    </collision_shape_segment>\n";
        names.push_back("shape" + std::to_string(i));
    }
    text += "  </collision_shape_list>\n  <path_list>\n";
    for (int i = 0; i < perList; ++i)
    {
        std::snprintf(line, sizeof(line), "    <path_node name=\"path%d\" layer=\"layer_2\" closed=\"%s\">\n", i,
                      i % 2 ? "true" : "false");
        text += line;
        for (int p = 0; p < 3 + i % 4; ++p)
        {
            std::snprintf(line, sizeof(line),
                          "      <point p1x=\"%g\" p1y=\"%g\" p1z=\"0\" pinx=\"1\" piny=\"0\" pinz=\"0\" "
                          "poutx=\"-1\" pouty=\"0\" poutz=\"0\"/>\n",
                          static_cast<float>(i % 400 + p), static_cast<float>(i % 200));
            text += line;
        }
        text += "    </path_node>\n";
        names.push_back("path" + std::to_string(i));
    }
    text += "  </path_list>\n  <editor_settings>\n    <scene_explorer>\n";
    for (const std::string& name : names)
    {
        std::snprintf(line, sizeof(line),
                      "      <scene_explorer_item scene_explorer_item_name=\"%s\" scene_explorer_item_text=\"%s\" "
                      "scene_explorer_item_type=\"1\" scene_explorer_item_expanded=\"0\"/>\n",
                      name.c_str(), name.c_str());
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
std::string LevelTemplate(int objects, bool everyKind, size_t& bytes)
{
    static std::map<std::pair<int, bool>, size_t> s_sizes;
    const std::string name = (everyKind ? "every_kind_" : "") + std::to_string(objects);
    const std::string path = Folder() + "/template_" + name + ".level";
    auto found = s_sizes.find({objects, everyKind});
    if (found == s_sizes.end() || !std::filesystem::exists(path))
    {
        const std::string text = everyKind ? EveryKindLevelXml(objects) : OldLevelXml(objects);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        found = s_sizes.insert_or_assign(std::make_pair(objects, everyKind), text.size()).first;
    }
    // The text's memory back to the system: a child starts with this
    // process's resident pages, which count towards its peak.
    malloc_trim(0);
    bytes = found->second;
    return path;
}

double BenchMin(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// The peak memory and the summed CPU time of the children run so far.
struct SChildFigures
{
    double PeakMb = 0.0;
    double CpuSeconds = 0.0;
};

// Runs body in a child process (body ends it) and times it as the
// iteration's time; its peak resident memory and CPU time (from the kernel,
// wait4) go to figures. False when it did not exit with 0.
template <class TBody>
bool RunChild(benchmark::State& state, SChildFigures& figures, const TBody& body)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
        body();
    int status = 0;
    struct rusage usage = {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    figures.PeakMb = std::max(figures.PeakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
    figures.CpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return true;
}

// The level's size and the children's figures as the benchmark's counters.
void ReportChildFigures(benchmark::State& state, int objects, size_t bytes, const SChildFigures& figures)
{
    state.counters["objects"] = objects;
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = figures.PeakMb;
    // The child's own user + system time per run: the figure least moved by
    // other work on a shared machine.
    state.counters["child_cpu_s"] = benchmark::Counter(figures.CpuSeconds, benchmark::Counter::kAvgIterations);
}

// state.range(1): 1 for the level of every kind, 0 for the plain one.
void BM_TaLevelUpdater(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    const bool everyKind = state.range(1) != 0;
    size_t bytes = 0;
    const std::string level = LevelTemplate(objects, everyKind, bytes);
    const std::string name = (everyKind ? "every_kind_" : "") + std::to_string(objects);
    const std::string path = Folder() + "/bench_" + name + ".level";
    SChildFigures figures;
    for (auto _ : state)
    {
        std::error_code copyError;
        if (!std::filesystem::copy_file(level, path, std::filesystem::copy_options::overwrite_existing, copyError))
        {
            state.SkipWithError("cannot copy the level");
            break;
        }
        if (!RunChild(state, figures, [&path]() {
                // Quiet: the updater prints one line per step.
                if (!std::freopen("/dev/null", "w", stdout))
                    _exit(127);
                execl(TA_LEVEL_UPDATER, TA_LEVEL_UPDATER, path.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }))
        {
            state.SkipWithError("TaLevelUpdater failed");
            break;
        }
    }
    ReportChildFigures(state, objects, bytes, figures);
    if (const char* keep = std::getenv("TA_BENCH_LEVEL_OUT"))
    {
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(keep) + "/updated_" + name + ".level",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
// TinyXML's parse of the same file in a child process: its time, CPU time
// and peak memory.
void BM_TinyXmlParseLevel(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    size_t bytes = 0;
    const std::string level = LevelTemplate(objects, state.range(1) != 0, bytes);
    SChildFigures figures;
    for (auto _ : state)
    {
        if (!RunChild(state, figures, [&level]() {
                TiXmlDocument document;
                _exit(document.LoadFile(level.c_str(), TIXML_ENCODING_UNKNOWN) ? 0 : 1);
            }))
        {
            state.SkipWithError("TinyXML failed");
            break;
        }
    }
    ReportChildFigures(state, objects, bytes, figures);
}
BENCHMARK(BM_TinyXmlParseLevel)
    ->Args({80000, 0})
    ->Args({80000, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", BenchMin);

BENCHMARK(BM_TaLevelUpdater)
    ->Args({5000, 0})
    ->Args({20000, 0})
    ->Args({80000, 0})
    ->Args({20000, 1})
    ->Args({80000, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", BenchMin);

} // namespace
