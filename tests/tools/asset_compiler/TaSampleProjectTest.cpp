// The content pipeline's main road: a clean copy of the sample project in
// examples/ compiled for Linux/OpenGL3 by the real asset compiler and the real
// tools beside it, from the folder that holds "Generic".
//
// The first run fills Cooking/Linux/OpenGL3 with the big file of every folder
// row that has one, each read back by the engine's big-file reader with every
// entry key named in HashMap.dat; textures are compressed KTX files of
// GL_RGBA8 holding their source's pixels at level 0 (normal maps aside, which
// the texture library normalises); the sound is mono at 44,100 Hz. While it
// runs, its children are watched through /proc: never more than processors + 1
// at once, every one at nice 19. A second run converts nothing and rewrites no
// big file; touching one source reconverts that source alone.
//
// The copy is compiled as shipped, with no update first: the sample is kept
// at the current formats (the navigation-mesh compiler reads only levels of
// the current save version). Every level gets its navigation file in
// BF-navmesh.bf. The navigation-mesh compiler is not part of every
// build: without it, the levels' navigation conversions fail to start (and
// are reported) and the run exits with 1 for them alone.
#include "TaAssetCompilerToolsFolder.h"

#include "TaAssetCompilation/TaAssetFolders.h"

#include "core/TaChecksum.h"
#include "core/TaSystem.h"
#include "files/TaBigFile.h"
#include "files/TaFileHandle.h"
#include "files/TaMemoryCompression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace ta_asset_compiler_test
{

using namespace ta_test_support;

namespace
{

const char* const COMPILED = "SampleGame/Cooking/Linux/OpenGL3";

uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint64_t Le64(const uint8_t* p)
{
    return Le32(p) | static_cast<uint64_t>(Le32(p + 4)) << 32;
}

// HashMap.dat: a count, then {length, name, key} per entry, little-endian.
std::map<uint64_t, std::string> ReadHashFile(const Bytes& bytes)
{
    std::map<uint64_t, std::string> names;
    if (bytes.size() < 4)
        return names;
    const uint32_t count = Le32(bytes.data());
    size_t at = 4;
    for (uint32_t i = 0; i < count && at + 12 <= bytes.size(); ++i)
    {
        const uint32_t length = Le32(bytes.data() + at);
        if (at + 12 + length > bytes.size())
            break;
        names[Le64(bytes.data() + at + 4 + length)] = std::string(bytes.begin() + at + 4, bytes.begin() + at + 4 + length);
        at += 12 + length;
    }
    return names;
}

// The bytes of a "TACOMPRESSED" file; empty when it is not one or is damaged.
Bytes Decompress(const Bytes& bytes)
{
    if (bytes.size() < 32 || std::memcmp(bytes.data(), "TACOMPRESSED", 12) != 0)
        return {};
    Bytes out(Le32(bytes.data() + 12));
    CTaMemoryDecompressor decompressor;
    if (!decompressor.Initialize(bytes.data() + 32, static_cast<int>(bytes.size() - 32),
                                 static_cast<int64_t>(out.size())))
        return {};
    const int produced = decompressor.DecompressOutputBytes(out.data(), static_cast<int>(out.size()));
    return produced == static_cast<int>(out.size()) && decompressor.FinishStream() ? out : Bytes();
}

struct SImage
{
    uint32_t Width = 0;
    uint32_t Height = 0;
    std::vector<uint8_t> Rgba; // top row first
};

// An uncompressed 24- or 32-bit TGA as RGBA, top row first.
SImage ReadTga(const Bytes& bytes)
{
    SImage image;
    if (bytes.size() < 18)
        return image;
    const uint32_t width = bytes[12] | bytes[13] << 8;
    const uint32_t height = bytes[14] | bytes[15] << 8;
    const uint32_t pixelBytes = bytes[16] / 8;
    const bool topDown = (bytes[17] & 0x20) != 0;
    const size_t start = 18 + bytes[0];
    if (bytes[2] != 2 || (pixelBytes != 3 && pixelBytes != 4) || start + width * height * pixelBytes > bytes.size())
        return image;
    image.Width = width;
    image.Height = height;
    for (uint32_t row = 0; row < height; ++row)
    {
        const uint32_t stored = topDown ? row : height - 1 - row;
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = bytes.data() + start + (stored * width + x) * pixelBytes;
            image.Rgba.insert(image.Rgba.end(), {p[2], p[1], p[0], pixelBytes == 4 ? p[3] : uint8_t(255)});
        }
    }
    return image;
}

struct SKtx
{
    uint32_t InternalFormat = 0;
    SImage Level0;
};

// A little-endian KTX 1.1 file: its internal format and level 0.
SKtx ReadKtx(const Bytes& bytes)
{
    static const uint8_t IDENTIFIER[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    SKtx ktx;
    if (bytes.size() < 68 || std::memcmp(bytes.data(), IDENTIFIER, 12) != 0 || Le32(bytes.data() + 12) != 0x04030201)
        return ktx;
    ktx.InternalFormat = Le32(bytes.data() + 28);
    const size_t level = 64 + static_cast<size_t>(Le32(bytes.data() + 60));
    if (level + 4 > bytes.size())
        return ktx;
    const uint32_t size = Le32(bytes.data() + level);
    if (level + 4 + size > bytes.size())
        return ktx;
    ktx.Level0.Width = Le32(bytes.data() + 36);
    ktx.Level0.Height = Le32(bytes.data() + 40);
    ktx.Level0.Rgba.assign(bytes.begin() + level + 4, bytes.begin() + level + 4 + size);
    return ktx;
}

struct SBigFileEntry
{
    std::string Name; // the stored name text: the source path
    uint64_t Key;
    Bytes Data;
};

std::vector<SBigFileEntry> ReadBigFile(const std::string& path, bool& opened)
{
    std::vector<SBigFileEntry> entries;
    CTaBigFile bigFile;
    opened = bigFile.Open(EngineSpelling(path).c_str(), e_file_system_open_mode_read_binary) ==
             e_file_system_error_none;
    for (int32_t i = 0; opened && i < bigFile.GetNumFiles(); ++i)
    {
        SBigFileEntry entry{bigFile.GetFileNameByIndex(i).GetText(), bigFile.GetFileNameCrcByIndex(i), {}};
        entry.Data.resize(static_cast<size_t>(bigFile.GetFileSizeByIndex(i)));
        CTaFileHandle* handle = bigFile.FileOpenByIndex(i);
        if (handle != nullptr)
        {
            bigFile.FileRead(handle, entry.Data.data(), static_cast<int>(entry.Data.size()));
            bigFile.FileClose(handle);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The file name of an engine path, and its stem.
std::string FileNameOf(const std::string& path)
{
    return path.substr(path.find_last_of("\\/") + 1);
}

// What /proc shows of one process.
struct SProcessState
{
    int Pid = 0;
    int ParentPid = 0;
    int Nice = 0;
    std::string Name;
};

std::vector<SProcessState> ListProcesses()
{
    std::vector<SProcessState> list;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", fs::directory_options::skip_permission_denied))
    {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text))
            continue;
        const size_t open = text.find('(');
        const size_t close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        SProcessState state;
        state.Pid = std::atoi(name.c_str());
        state.Name = text.substr(open + 1, close - open - 1);
        // After the name: state, ppid, then fields 5..19; nice is field 19.
        std::stringstream fields(text.substr(close + 2));
        std::vector<std::string> values;
        std::string value;
        while (fields >> value)
            values.push_back(value);
        if (values.size() < 17)
            continue;
        state.ParentPid = std::atoi(values[1].c_str());
        state.Nice = std::atoi(values[16].c_str());
        list.push_back(state);
    }
    return list;
}

// Watches the compiler started in folder while it runs: how many children it
// had at once at most, and the nice values seen of it and of them.
class CChildWatcher
{
public:
    explicit CChildWatcher(fs::path folder) : m_folder(std::move(folder)), m_thread([this] { Watch(); }) {}
    ~CChildWatcher() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    size_t MaxChildren = 0;
    std::set<std::string> ChildNames;
    std::set<int> ChildNices;
    int LastCompilerNice = 0; // the compiler starts at its parent's and lowers itself
    bool SawCompiler = false;

private:
    void Watch()
    {
        while (!m_stop)
        {
            const std::vector<SProcessState> processes = ListProcesses();
            std::set<int> compilers;
            for (const SProcessState& p : processes)
            {
                std::error_code error;
                if (p.Name == "TaAssetCompiler" &&
                    fs::equivalent(fs::read_symlink("/proc/" + std::to_string(p.Pid) + "/cwd", error), m_folder, error))
                {
                    compilers.insert(p.Pid);
                    SawCompiler = true;
                    LastCompilerNice = p.Nice;
                }
            }
            size_t children = 0;
            for (const SProcessState& p : processes)
            {
                if (compilers.count(p.ParentPid) == 0)
                    continue;
                ++children;
                ChildNames.insert(p.Name);
                ChildNices.insert(p.Nice);
            }
            MaxChildren = std::max(MaxChildren, children);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    fs::path m_folder;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The modification times of the big files, to the nanosecond.
std::map<std::string, fs::file_time_type> BigFileTimes(const fs::path& folder)
{
    std::map<std::string, fs::file_time_type> times;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("BF-", 0) == 0)
            times[name] = entry.last_write_time();
    }
    return times;
}

// The lines of text that begin with prefix.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// The program started by each "RunProcessAsync(" line, by file name.
std::multiset<std::string> StartedTools(const std::string& out)
{
    std::multiset<std::string> tools;
    for (const std::string& line : LinesStartingWith(out, "RunProcessAsync("))
    {
        const std::string program = line.substr(16, line.find(',') - 16);
        tools.insert(FileNameOf(program));
    }
    return tools;
}

} // namespace

class TaSampleProjectTest : public TempFolderTest
{
protected:
    TaSampleProjectTest() : TempFolderTest("ta_sample_project_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        fs::copy(fs::path(TA_EXAMPLES_DIR) / "SampleGame", m_root / "SampleGame", fs::copy_options::recursive);
        m_previousFolder = fs::current_path();
    }
    void TearDown() override
    {
        fs::current_path(m_previousFolder);
        TempFolderTest::TearDown();
    }

    // One compile from the folder holding "Generic", as the README runs it.
    SToolRun Compile(CChildWatcher* watcher = nullptr)
    {
        fs::current_path(m_root / "SampleGame");
        SToolRun run = RunTool("TaAssetCompiler", {"SampleGame.project", "Linux", "OpenGL3"});
        if (watcher != nullptr)
            watcher->Stop();
        fs::current_path(m_root);
        return run;
    }

    // The exit code and failure reports a run must show: none at all with
    // the navigation-mesh compiler, else only its failed starts.
    void ExpectOnlyTheMissingNavigationCompilerFailed(const SToolRun& run)
    {
        const bool navigation = fs::exists(ToolPath("TaNavMeshCompile"));
        EXPECT_EQ(run.ExitCode, navigation ? 0 : 1) << run.Out << run.Err;
        for (const std::string& line : LinesStartingWith(run.Out, "Command: "))
            EXPECT_NE(line.find("TaNavMeshCompile\" "), std::string::npos) << line;
        if (!navigation)
        {
            EXPECT_EQ(LinesStartingWith(run.Out, "Command: ").size(), 4u) << run.Out; // one per level
        }
    }

    fs::path m_previousFolder;
};

TEST_F(TaSampleProjectTest, CompilesForLinuxInParallelAndThenIncrementally)
{
    ASSERT_TRUE(fs::exists(ToolPath("ffmpeg"))) << "the build links ffmpeg into the tools folder";
    CChildWatcher watcher(m_root / "SampleGame");
    const SToolRun first = Compile(&watcher);
    ExpectOnlyTheMissingNavigationCompilerFailed(first);

    // Children side by side, never more than the pool's slots, all idle.
    EXPECT_TRUE(watcher.SawCompiler);
    EXPECT_GE(watcher.MaxChildren, 2u);
    EXPECT_LE(watcher.MaxChildren, TaGetProcessorCount() + 1); // the compiler inherits this process's affinity
    EXPECT_EQ(watcher.ChildNices, std::set<int>{19});
    EXPECT_EQ(watcher.LastCompilerNice, 19);
    EXPECT_TRUE(watcher.ChildNames.count("TaTextureCompil") || watcher.ChildNames.count("TaTextureCompiler"))
        << "children seen: " << ::testing::PrintToString(watcher.ChildNames);

    // Every row's big file, read back; every key named in the hash file.
    const std::map<uint64_t, std::string> names = ReadHashFile(ReadBytes(std::string(COMPILED) + "/HashMap.dat"));
    ASSERT_FALSE(names.empty());
    std::map<std::string, std::vector<SBigFileEntry>> bigFiles;
    for (const STaAssetFolder& row : s_AssetFolders)
    {
        if (row.BigFile == nullptr)
            continue;
        SCOPED_TRACE(row.BigFile);
        bool opened = false;
        std::vector<SBigFileEntry> entries = ReadBigFile(Path(std::string(COMPILED) + "/" + row.BigFile), opened);
        EXPECT_TRUE(opened);
        for (const SBigFileEntry& entry : entries)
        {
            std::string name = FileNameOf(entry.Name);
            name = name.substr(0, name.rfind('.'));
            if (row.KeepExtension != 0)
                name += std::string(".") + row.Extension;
            EXPECT_EQ(entry.Key, CreateCrc64_ToLower(name.data(), name.size())) << entry.Name;
            ASSERT_EQ(names.count(entry.Key), 1u) << entry.Name;
            EXPECT_EQ(names.at(entry.Key), Lower(name));
        }
        bigFiles[row.BigFile] = std::move(entries);
    }

    // The rows the sample fills, with their entries' names.
    const std::map<std::string, std::multiset<std::string>> filled = {
        {"BF-game-xml.bf", {"player", "texture_resources", "user_resources"}},
        {"BF-level.bf", {"Cloister", "Courtyard", "Garden", "Ruins"}},
        {"BF-gamerules.bf", {"Courtyard"}},
        {"BF-fx.bf", {"basic.fx", "blur.fx", "glow.fx", "hdr.fx", "lightning.fx", "singletexture.fx",
                      "entity_standard.fx", "entity_standard_shadow.fx", "entity_standard_nd.fx",
                      "entity_standard_direct.fx", "entity_extended.fx", "entity_extended_shadow.fx",
                      "entity_extended_nd.fx", "entity_extended_direct.fx", "ambientocclusion.fx", "lightprepass.fx",
                      "fxaa.fx", "distort.fx", "HeatHaze.fx", "radialblur.fx", "primitive_solid.fx",
                      "primitive_wire.fx", "diffusecolorsolid.fx", "billboard.fx", "fonts.fx", "particle.fx"}},
        {"BF-fxh.bf", {"common.fxh", "common.fxh"}}, // the header and its GL form, both the GL form
        {"BF-wav.bf", {"click"}},
        {"BF-font-abc.bf", {"dejavusans_16.abc"}},
        {"BF-font-tga.bf", {"dejavusans_16.tga"}},
        {"BF-sprite-tga.bf", {"hero.idle.tga", "hero.run.tga", "logo.tga"}},
        {"BF-sprite-on-2-tga.bf", {"hero.idle.tga", "hero.run.tga", "logo.tga"}},
        {"BF-sprite-on-4-tga.bf", {"hero.idle.tga", "hero.run.tga", "logo.tga"}},
        {"BF-sprite-info.bf", {"hero", "logo"}},
        {"BF-string-table.bf", {"english"}},
        {"BF-textures-tga.bf", {"glass_colora.tga", "particle_disc.tga", "wall_color.tga", "wall_nrm.tga",
                                "_nomap_nrm.tga", "_nomap_black.tga", "_nomap_white.tga", "_nomap_grey.tga", "_default.tga",
                                "_ssao_kernel.tga", "_shockwave_nrm.tga", "_heathaze_distortion.tga"}},
        {"BF-dataset.bf", {"enemy"}},
        {"BF-psystem.bf", {"torch"}},
        {"BF-psbp.bf", {"flame", "smoke"}},
    };
    for (const auto& [bigFile, expected] : filled)
    {
        std::multiset<std::string> got;
        for (const SBigFileEntry& entry : bigFiles[bigFile])
            got.insert(names.count(entry.Key) ? names.at(entry.Key) : "?");
        std::multiset<std::string> lower;
        for (const std::string& name : expected)
            lower.insert(Lower(name));
        EXPECT_EQ(got, lower) << bigFile;
    }
    // One navigation file per level, once the navigation-mesh compiler is built.
    if (fs::exists(ToolPath("TaNavMeshCompile")))
    {
        std::multiset<std::string> navigation;
        for (const SBigFileEntry& entry : bigFiles["BF-navmesh.bf"])
        {
            navigation.insert(names.count(entry.Key) ? names.at(entry.Key) : "?");
            EXPECT_FALSE(entry.Data.empty()) << entry.Name;
        }
        EXPECT_EQ(navigation, (std::multiset<std::string>{"cloister", "courtyard", "garden", "ruins"}));
    }
    bool opened = false;
    EXPECT_EQ(ReadBigFile(Path(std::string(COMPILED) + "/BF-credits.bf"), opened).size(), 1u);
    EXPECT_TRUE(opened);

    // Textures: compressed KTX of GL_RGBA8 with the source's pixels; the
    // Linux folder's wall replaces the generic one.
    int textures = 0;
    for (const char* bigFile : {"BF-textures-tga.bf", "BF-sprite-tga.bf", "BF-sprite-on-2-tga.bf",
                                "BF-sprite-on-4-tga.bf"})
    {
        for (const SBigFileEntry& entry : bigFiles[bigFile])
        {
            SCOPED_TRACE(entry.Name);
            const SKtx ktx = ReadKtx(Decompress(entry.Data));
            EXPECT_EQ(ktx.InternalFormat, 0x8058u); // GL_RGBA8
            std::string source = entry.Name;
            std::replace(source.begin(), source.end(), '\\', '/');
            const SImage image = ReadTga(ReadBytes("SampleGame/" + source));
            ASSERT_GT(image.Width, 0u);
            EXPECT_EQ(ktx.Level0.Width, image.Width);
            EXPECT_EQ(ktx.Level0.Height, image.Height);
            if (entry.Name.find("_nrm") == std::string::npos)
            {
                EXPECT_EQ(ktx.Level0.Rgba, image.Rgba);
            }
            ++textures;
        }
    }
    EXPECT_EQ(textures, 21);
    for (const SBigFileEntry& entry : bigFiles["BF-textures-tga.bf"])
    {
        if (entry.Name.find("wall_color") != std::string::npos)
        {
            EXPECT_NE(entry.Name.find("\\Textures\\Linux\\wall_color.tga"), std::string::npos) << entry.Name;
        }
    }

    // The sound: mono at 44,100 Hz (the source is stereo at 22,050 Hz).
    ASSERT_EQ(bigFiles["BF-wav.bf"].size(), 1u);
    const Bytes& wav = bigFiles["BF-wav.bf"][0].Data;
    ASSERT_GE(wav.size(), 44u);
    const size_t fmt = std::string(wav.begin(), wav.end()).find("fmt ");
    ASSERT_NE(fmt, std::string::npos);
    EXPECT_EQ(wav[fmt + 10] | wav[fmt + 11] << 8, 1);  // channels
    EXPECT_EQ(Le32(wav.data() + fmt + 12), 44100u);    // samples per second

    // A second run with nothing changed: no child starts (but the navigation
    // compiler, while missing); no conversion, compression or big file.
    const std::map<std::string, fs::file_time_type> times = BigFileTimes(m_root / COMPILED);
    EXPECT_EQ(times.size(), 36u); // 35 rows with a big file, and the credits
    const fs::file_time_type hashTime = fs::last_write_time(Path(std::string(COMPILED) + "/HashMap.dat"));
    const SToolRun second = Compile();
    ExpectOnlyTheMissingNavigationCompilerFailed(second);
    std::multiset<std::string> started = StartedTools(second.Out);
    started.erase("TaNavMeshCompile");
    EXPECT_EQ(started, std::multiset<std::string>());
    for (const std::string& line : LinesStartingWith(second.Out, "Processing Cooking"))
        EXPECT_NE(line.find(".navmesh"), std::string::npos) << line;
    EXPECT_TRUE(LinesStartingWith(second.Out, "Compressing").empty());
    EXPECT_TRUE(LinesStartingWith(second.Out, "WRITING BIGFILE").empty()) << second.Out;
    EXPECT_EQ(BigFileTimes(m_root / COMPILED), times);
    // The hash file is written on every run.
    EXPECT_NE(fs::last_write_time(Path(std::string(COMPILED) + "/HashMap.dat")), hashTime);
    EXPECT_EQ(ReadHashFile(ReadBytes(std::string(COMPILED) + "/HashMap.dat")), names);

    // One source touched: that source alone is converted, compressed and
    // packed again.
    fs::last_write_time(Path("SampleGame/Generic/Resources/Textures/glass_colora.tga"),
                        fs::file_time_type::clock::now());
    const SToolRun third = Compile();
    ExpectOnlyTheMissingNavigationCompilerFailed(third);
    std::vector<std::string> processed;
    for (const std::string& line : LinesStartingWith(third.Out, "Processing Cooking"))
        if (line.find(".navmesh") == std::string::npos)
            processed.push_back(line);
    EXPECT_EQ(processed, std::vector<std::string>{"Processing Cooking/Linux/OpenGL3/Resources/Textures/glass_colora.ktx..."});
    EXPECT_EQ(LinesStartingWith(third.Out, "Compressing").size(), 1u);
    const std::vector<std::string> written = LinesStartingWith(third.Out, "WRITING BIGFILE");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find("BF-textures-tga.bf"), std::string::npos);
    std::map<std::string, fs::file_time_type> after = BigFileTimes(m_root / COMPILED);
    EXPECT_NE(after["BF-textures-tga.bf"], times.at("BF-textures-tga.bf"));
    after["BF-textures-tga.bf"] = times.at("BF-textures-tga.bf");
    EXPECT_EQ(after, times);
}

// The main road's end: the compiled sample runs as a game. The copy of the
// fixture above gets the yard imported (as the sample pipeline and the
// render demo do) and is compiled; a game folder links "Generic" and
// "Linux/OpenGL3" to the copy's "Generic" and "Cooking/Linux/OpenGL3"; the
// runtime launcher runs the sample game (libSampleGame.so) there headless for
// 60 frames, the user data folder inside the test's folder. The game's
// picture is the render demo's (its 1280 × 720 row, drawn by RenderDemoGL of
// ta_render_tests, which ctest runs first), its save holds its 60 updates,
// and its log holds the engine's whole start-up and shut-down: the same
// sections, in the same order, as a run of the tests' game module, and no
// warning or error line. A second run presses the game's keys through the
// launcher's scripted input: pause freezes the game's updates, fire plays
// the click, jump throws the player's box up and lets it land.
class TaSampleGameTest : public TaSampleProjectTest
{
protected:
    void TearDown() override
    {
        if (m_previousData.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_previousData.c_str(), 1);
        TaSampleProjectTest::TearDown();
    }

    // A game folder of the compiled copy.
    fs::path LayOutGame(const char* name)
    {
        const fs::path game = m_root / name;
        fs::create_directories(game / "Linux");
        fs::create_directory_symlink(m_root / "SampleGame/Generic", game / "Generic");
        fs::create_directory_symlink(m_root / COMPILED, game / "Linux/OpenGL3");
        return game;
    }
    SToolRun RunGame(const char* module, const fs::path& game, const std::string& frames, const fs::path& picture,
                     const std::vector<std::string>& presses = {})
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        std::vector<std::string> arguments = {module, "--folder", game.string(), "--headless", "--frames", frames};
        if (!picture.empty())
            arguments.insert(arguments.end(), {"--screenshot", picture.string()});
        for (const std::string& press : presses)
            arguments.insert(arguments.end(), {"--press", press});
        return RunTool("TaRuntime", arguments);
    }
    // The lines of the game's log tagged as a warning, an error or a fatal error.
    static std::vector<std::string> Complaints(const fs::path& game)
    {
        std::vector<std::string> complaints;
        std::stringstream text(ReadFileText(game / "_logs/TaGameEditor.log"));
        for (std::string line; std::getline(text, line);)
            for (const char* tag : {"[WARNING] ", "[  ERROR] ", "[  FATAL] "})
                if (line.find(tag) != std::string::npos)
                    complaints.push_back(line);
        return complaints;
    }
    // The section titles of the game's log (the line after each rule), and
    // its messages without the clock and the level tag.
    static std::vector<std::string> Sections(const fs::path& game, std::vector<std::string>* messages = nullptr)
    {
        std::vector<std::string> sections, lines;
        std::stringstream text(ReadFileText(game / "_logs/TaGameEditor.log"));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line.size() >= 19 ? line.substr(19) : std::string());
        for (size_t i = 1; i < lines.size(); ++i)
            if (lines[i - 1] == std::string(80, '-'))
                sections.push_back(lines[i]);
        if (messages)
            *messages = lines;
        return sections;
    }

    // ImageMagick's count of pixels differing beyond 1 %; -1 when it failed.
    static long DifferingPixels(const fs::path& a, const fs::path& b, const fs::path& difference)
    {
        const SToolRun run =
            RunProgram("/usr/bin/compare", {"-metric", "AE", "-fuzz", "1%", a.string(), b.string(), difference.string()});
        // 0: alike, 1: different; anything else is an error. The count is on
        // standard error.
        if (run.ExitCode != 0 && run.ExitCode != 1)
            return -1;
        char* end = nullptr;
        const double count = std::strtod(run.Err.c_str(), &end);
        return end == run.Err.c_str() ? -1 : long(count);
    }

    std::string m_previousData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
};

TEST_F(TaSampleGameTest, TheCompiledSampleRunsAsAGame)
{
    const SToolRun import = RunTool("TaFBXMeshImporter", {"-t", Path("SampleGame/Art/Yard.fbx"),
                                                          Path("SampleGame/Generic/Resources") + "/"});
    ASSERT_EQ(0, import.ExitCode) << import.Out << import.Err;
    ExpectOnlyTheMissingNavigationCompilerFailed(Compile());
    ASSERT_FALSE(HasFailure());
    const fs::path game = LayOutGame("game");
    const fs::path data = m_root / "data";
    fs::create_directories(data);
    setenv("XDG_DATA_HOME", data.c_str(), 1);

    // The picture is kept beside the test program for review.
    const fs::path pictures = fs::path(TA_TEST_BINARY_DIR) / "sample_game";
    fs::create_directories(pictures);
    const fs::path picture = pictures / "game.png";
    fs::remove(picture);
    const SToolRun run = RunGame(TA_SAMPLE_GAME_MODULE, game, "60", picture);
    ASSERT_EQ(0, run.ExitCode) << run.Out << run.Err;
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(std::string::npos, run.Err.find(report)) << run.Err;

    // The render demo's picture, within 0.1 % of its pixels besides the
    // torch: its flame faces the camera and burns for another time in each
    // run, so it may differ anywhere in its buckets' boxes (about 4500
    // pixels on the demo's frame).
    const fs::path demo = fs::path(TA_RENDER_DEMO_DIR) / "yard_1280x720/frame.png";
    ASSERT_TRUE(fs::exists(demo)) << demo << ": run RenderDemoGL of ta_render_tests first";
    const SToolRun identify = RunProgram("/usr/bin/identify", {"-format", "%m %w %h", picture.string()});
    EXPECT_EQ("PNG 1280 720", identify.Out);
    const long differing = DifferingPixels(picture, demo, pictures / "difference.png");
    std::printf("the game's picture: %ld pixels differ from the render demo's\n", differing);
    EXPECT_GE(differing, 0);
    constexpr long kTorchBoxes = 4600;
    EXPECT_LE(differing, 1280 * 720 / 1000 + kTorchBoxes);

    // The save: 60 updates, little-endian.
    EXPECT_EQ((Bytes{0x3C, 0x00, 0x00, 0x00}), ReadFileBytes(data / "TalvoEngine/progress.dat"));

    // The log: the game's steps, and the engine's whole start-up and
    // shut-down, without a warning or an error.
    std::vector<std::string> messages;
    const std::vector<std::string> sections = Sections(game, &messages);
    for (const char* step : {"Sample game: level \"Courtyard\" loaded", "Sample game: progress saved"})
        EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), step)) << step;
    // No key pressed: no click.
    EXPECT_EQ(messages.end(), std::find(messages.begin(), messages.end(), "Sample game: playing \"click\""));
    const std::vector<std::string> complaints = Complaints(game);
    std::string complaintText;
    for (const std::string& line : complaints)
        complaintText += line + "\n";
    EXPECT_TRUE(complaints.empty()) << complaintText;
    for (const char* level : {"warning", "error", "fatal"})
        EXPECT_EQ(0u, fs::file_size(game / "_logs" / ("TaGameEditor_" + std::string(level) + ".log"))) << level;
    const fs::path other = LayOutGame("other");
    const SToolRun reference = RunGame(TA_TEST_GAME_MODULE, other, "1", m_root / "other.png");
    ASSERT_EQ(0, reference.ExitCode) << reference.Err;
    const std::vector<std::string> expected = Sections(other);
    ASSERT_GT(expected.size(), 40u);
    EXPECT_EQ("Initializing worker thread for 0 threads", expected.front());
    EXPECT_EQ("Releasing debugger", expected.back());
    EXPECT_EQ(expected, sections);

    // The keys: pause after frame 3 and again after frame 10, jump after 14,
    // fire after 16 (each seen by the game two updates later).
    const fs::path played = LayOutGame("played");
    fs::remove(data / "TalvoEngine/progress.dat");
    const SToolRun keys = RunGame(TA_SAMPLE_GAME_MODULE, played, "60", fs::path(),
                                  {"3:p", "10:p", "14:space", "16:f"});
    ASSERT_EQ(0, keys.ExitCode) << keys.Out << keys.Err;
    std::vector<std::string> lines;
    Sections(played, &lines);
    const auto at = [&lines](const std::string& prefix) {
        return std::find_if(lines.begin(), lines.end(),
                            [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    const auto count = [&lines](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    // Pause: the updates between the two presses are not the game's.
    EXPECT_EQ(1, count("Sample game: paused"));
    const auto resumed = at("Sample game: resumed after ");
    ASSERT_NE(lines.end(), resumed);
    EXPECT_LT(at("Sample game: paused"), resumed);
    const int paused = std::atoi(resumed->c_str() + std::strlen("Sample game: resumed after "));
    EXPECT_EQ(7, paused) << *resumed;
    const Bytes progress = ReadFileBytes(data / "TalvoEngine/progress.dat");
    ASSERT_EQ(4u, progress.size());
    EXPECT_EQ(60 - paused, int(progress[0])) << "the updates saved";
    // Fire: one click.
    EXPECT_EQ(1, count("Sample game: playing \"click\""));
    // Jump: the box left the ground, up to its height (1.5), and came back
    // (the jump takes at least 18 of the game's updates).
    EXPECT_EQ(1, count("Sample game: jump"));
    const auto landed = at("Sample game: landed, the box rose ");
    ASSERT_NE(lines.end(), landed);
    const double rose = std::atof(landed->c_str() + std::strlen("Sample game: landed, the box rose "));
    EXPECT_GT(rose, 0.5) << *landed;
    EXPECT_LE(rose, 1.51) << *landed;
    std::string keyComplaints;
    for (const std::string& line : Complaints(played))
        keyComplaints += line + "\n";
    EXPECT_TRUE(keyComplaints.empty()) << keyComplaints;
}

} // namespace ta_asset_compiler_test
