// The PS3 sub-mesh conversion end to end: the FBX mesh importer writes the
// sub-meshes of three of Debian's FBX test scenes into a project, the asset
// compiler compiles the project for PS3 and GCM, and every image matches its
// source; the sub-mesh big file is big-endian with the three entries, the
// statistics file gets a line per skinned sub-mesh, a second run converts
// nothing.
#include "TaAssetCompilerToolsFolder.h"
#include "TaSubMeshPS3Reader.h"

#include "files/TaProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ta_asset_compiler_test
{
using namespace ta_test_support;

class TaSubMeshPS3ProjectTest : public TempFolderTest
{
protected:
    TaSubMeshPS3ProjectTest() : TempFolderTest("ta_submesh_ps3_project_") {}
};

TEST_F(TaSubMeshPS3ProjectTest, TheImportersSubMeshesCompileForPS3)
{
    const fs::path tools = m_root / "tools";
    fs::create_directories(tools);
    fs::copy_file(ToolPath("TaAssetCompiler"), tools / "TaAssetCompiler");
    LinkFakeTool(tools, "TaGameEventCompiler");
    LinkFakeTool(tools, "TaScriptTreeConverter");
    CScopedEnvironment log("TA_FAKE_TOOL_LOG", Path("tools.log").c_str());
    WriteText("game/game.project",
              "<project project_version=\"1.1\"><project_settings><general>"
              "<setting name=\"generalgeneric\" value=\"Generic\"/>"
              "<setting name=\"generaltmp\" value=\"Temp\"/>"
              "</general></project_settings></project>\n");
    for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
        fs::create_directories(Path(std::string("game/Generic/Resources/") + folder));
    const std::string resources = Path("game/Generic/Resources") + "/";
    const std::vector<std::string> scenes = {"box", "animation_with_skeleton", "huesitos"};
    for (const std::string& scene : scenes)
    {
        const SToolRun run =
            RunTool("TaFBXMeshImporter", {std::string(TA_ASSIMP_MODELS_DIR) + "/" + scene + ".fbx", resources});
        ASSERT_EQ(run.ExitCode, 0) << scene << "\n" << run.Out;
    }
    const std::vector<std::string> meshes = EntryNames("game/Generic/Resources/Meshes");
    std::vector<std::string> subMeshes;
    for (const std::string& name : meshes)
    {
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".submesh") == 0)
            subMeshes.push_back(name);
    }
    ASSERT_EQ(subMeshes, (std::vector<std::string>{"animation_with_skeleton_000.submesh", "box_000.submesh",
                                                   "huesitos_000.submesh"}));

    // The statistics file lives below the folder the compiler runs in.
    const fs::path previous = fs::current_path();
    fs::current_path(m_root / "game");
    fs::create_directories(m_root / "game" / "S:");
    SToolRun run = RunProgram((tools / "TaAssetCompiler").string(), {Path("game/game.project"), "PS3", "GCM"});
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;

    const std::string compiled = "game/Temp/PS3/GCM/Resources/Meshes/";
    std::map<std::string, fs::file_time_type> times;
    for (const std::string& name : subMeshes)
    {
        SCOPED_TRACE(name);
        ta_submesh_ps3_test::SImage image;
        ASSERT_TRUE(Exists(compiled + name)) << run.Out << run.Err;
        ASSERT_TRUE(ta_submesh_ps3_test::ReadImage(ReadBytes(compiled + name), image));
        ta_submesh_ps3_test::ExpectBlocksMatch(Path("game/Generic/Resources/Meshes/" + name), image);
        EXPECT_EQ(image.Root[8] > 0, name != "box_000.submesh") << "the skinned scenes have bones";
        times[name] = fs::last_write_time(Path(compiled + name));
    }

    // The big file: big-endian header and count, the three entries by name.
    const Bytes big = ReadBytes("game/Temp/PS3/GCM/BF-submesh.bf");
    ASSERT_GE(big.size(), 8u);
    EXPECT_EQ((big[4] << 24) | (big[5] << 16) | (big[6] << 8) | big[7], 3);
    const std::string bigText(big.begin(), big.end());
    for (const std::string& name : subMeshes)
        EXPECT_NE(bigText.find(name), std::string::npos) << name;

    // One statistics line per skinned sub-mesh, after the header.
    const std::string statistics = ReadText("game/S:/submeshsize.csv");
    EXPECT_EQ(std::count(statistics.begin(), statistics.end(), '\n'), 3) << statistics;
    EXPECT_NE(statistics.find("huesitos_000.submesh\","), std::string::npos) << statistics;
    EXPECT_EQ(statistics.find("box_000.submesh"), std::string::npos) << statistics;

    // A second run finds every output up to date.
    run = RunProgram((tools / "TaAssetCompiler").string(), {Path("game/game.project"), "PS3", "GCM"});
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    for (const std::string& name : subMeshes)
        EXPECT_EQ(fs::last_write_time(Path(compiled + name)), times[name]) << name;
    fs::current_path(previous);
}

} // namespace ta_asset_compiler_test
