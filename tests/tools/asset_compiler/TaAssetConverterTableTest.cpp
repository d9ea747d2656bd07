// The converter records of every asset target and kind, checked against the
// table written out below, and their reference times from real files.
#include "TaAssetCompilation/TaAssetConverterTable.h"

#include "files/TaDirectory.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace ta_asset_converter_table_test
{

using namespace ta_test_support;

// One line of the table: the kind, the targets it covers, the converter, the
// output extension ("=" keeps the source's), the tool ("" for none) and
// whether the record also has the rules file.
struct SRow
{
    int32_t Kind;
    std::vector<int32_t> Targets;
    const char* Converter;
    const char* Extension;
    const char* Tool;
    bool Rules;
};

const std::vector<int32_t> ALL = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const std::vector<int32_t> LITTLE = {0, 1, 2, 3, 4, 6, 8, 9};
const std::vector<int32_t> BIG = {5, 7, 10, 11};

std::vector<SRow> ExpectedRows()
{
    const char* self = "TaAssetCompiler";
    return {
        {0, {0}, "ConvertShaderDX9", "fxb", self, false},
        {0, {1}, "ConvertShaderDX11", "fxb", self, false},
        {0, {2}, "ConvertShaderGL", "fxb", self, false},
        {0, {3, 4}, "ConvertShaderGL", "glfxb", self, false},
        {0, {5}, "ConvertShaderXbox360", "fxb", self, false},
        {0, {6}, "ConvertShaderXboxOne", "fxb", self, false},
        {0, {7}, "ConvertShaderPS3", "p3s", "TaFxCompiler", false},
        {0, {8, 9, 10}, "TaCopyAsset", "=", "", false},
        {0, {11}, "ConvertShaderWiiU", "fxb", self, false},
        {1, {2}, "ConvertShaderHeaderGL", "glfxh", self, false},
        {1, {3, 4}, "ConvertShaderHeaderGL", "glfxhb", self, false},
        {1, {0, 1, 5, 6, 7, 8, 9, 10, 11}, "TaCopyAsset", "=", "", false},
        {2, ALL, "TaCopyAsset", "=", "", false},
        {8, ALL, "TaCopyAsset", "=", "", false},
        {3, {5, 7}, "ConvertFontMetricsBigEndian", "abc", self, false},
        {3, {0, 1, 2, 3, 4, 6, 8, 9, 10, 11}, "TaCopyAsset", "abc", "", false},
        {4, {5}, "ConvertSkeletonAnimationXbox360", "skelanim", self, false},
        {4, {7}, "ConvertSkeletonAnimationPS3", "skelanim", self, false},
        {4, {0, 1, 2, 3, 4, 6, 8, 9, 10, 11}, "TaCopyAsset", "skelanim", "", false},
        {5, ALL, "ConvertAnimationXml", "anm", "", false},
        {6, {5}, "ConvertSubMeshXbox360", "submesh", "TaSubmeshCompile_360", false},
        {6, {7}, "ConvertSubMeshPS3", "submesh", self, false},
        {6, {0, 1, 2, 3, 4, 6, 8, 9, 10, 11}, "TaCopyAsset", "submesh", "", false},
        {7, {0}, "ConvertTextureDX9", "dds", "TaTextureCompiler", true},
        {7, {1}, "ConvertTextureDX11", "dds", "TaTextureCompiler", true},
        {7, {2}, "ConvertTextureLinux", "ktx", "TaTextureCompiler", true},
        {7, {3, 4}, "ConvertTextureMobile", "tga", "", false},
        {7, {5}, "ConvertTextureXbox360", "dds", "TaTextureCompiler", true},
        {7, {6}, "ConvertTextureXboxOne", "dds", "TaTextureCompiler", true},
        {7, {7}, "ConvertTexturePS3", "p3a", "TaTextureCompiler", true},
        {7, {8}, "ConvertTexturePS4", "gnf", self, false},
        {7, {9}, "ConvertTexturePSVita", "gxt", "PsVita\\psp2gxt", false},
        {7, {10}, "ConvertTexture3DS", "ctpk", "3DS\\ctr_TexturePackager32", false},
        {7, {11}, "TaCopyAsset", "=", "", false},
        {9, LITTLE, "CreateGameFileLE", "game", "TaGameFileCreator", false},
        {9, BIG, "CreateGameFileBE", "game", "TaGameFileCreator", false},
        {10, {5}, "CompileNavMeshSwapped", "navmesh", "TaNavMeshCompile", false},
        {10, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}, "CompileNavMesh", "navmesh", "TaNavMeshCompile", false},
        {11, {2, 4}, "ConvertSoundWav", "wav", "", false},
        {11, {3}, "ConvertSoundCaf", "caf", "", false},
        {11, {5}, "ConvertSoundXma2", "xma2", "xma2encode", false},
        {11, {7}, "ConvertSoundMsf", "msf", "MSEnc", false},
        {11, {9}, "ConvertSoundVag", "vag", "", false},
        {11, {0, 1, 6, 8, 10, 11}, "TaCopyAsset", "wav", "", false},
        {12, {2}, "ConvertSoundWav", "wav", "", false},
        {12, {3}, "ConvertSoundCaf", "caf", "", false},
        {12, {4}, "ConvertSoundMp3", "mp3", "", false},
        {12, {5}, "ConvertSoundXma2", "xma2", "xma2encode", false},
        {12, {7}, "ConvertSoundMsf", "msf", "MSEnc", false},
        {12, {0, 1, 6, 8, 9, 10, 11}, "TaCopyAsset", "wav", "", false},
        {13, {5, 7}, "ConvertSpriteInfoBigEndian", "sprite", self, false},
        {13, {0, 1, 2, 3, 4, 6, 8, 9, 10, 11}, "TaCopyAsset", "sprite", "", false},
        {14, LITTLE, "ConvertScriptTreeLE", "=", self, false},
        {14, BIG, "ConvertScriptTreeBE", "=", self, false},
        {15, LITTLE, "ConvertGameXmlLE", "=", "TaScriptTreeConverter", false},
        {15, BIG, "ConvertGameXmlBE", "=", "TaScriptTreeConverter", false},
        {16, LITTLE, "ConvertLevelGuiLE", "=", "TaScriptTreeConverter", false},
        {16, BIG, "ConvertLevelGuiBE", "=", "TaScriptTreeConverter", false},
        {17, ALL, "TaCopyAsset", "=", "", false},
    };
}

std::string Text(const char* text)
{
    return text != nullptr ? text : "(null)";
}

TEST(TaAssetConverterTableTest, AllRecordsOfEveryTargetAndKind)
{
    CTaAssetConverterTable& table = CTaAssetConverterTable::GetInstance();
    table.Initialize("/opt/ta tools", "/work/game/Generic");
    EXPECT_STREQ(table.GetToolsPath().GetText(), "/opt/ta tools\\");
    const std::string rules = "/work/game/Generic\\Game\\texture_resources.xml";

    // Each (target, kind) is named by exactly one row.
    std::map<std::pair<int32_t, int32_t>, const SRow*> expected;
    const std::vector<SRow> rows = ExpectedRows();
    for (const SRow& row : rows)
    {
        for (int32_t target : row.Targets)
        {
            const bool fresh = expected.emplace(std::make_pair(target, row.Kind), &row).second;
            EXPECT_TRUE(fresh) << "target " << target << " kind " << row.Kind << " named twice";
        }
    }
    ASSERT_EQ(expected.size(), 216u);

    for (const auto& [key, row] : expected)
    {
        const auto [target, kind] = key;
        SCOPED_TRACE("target " + std::to_string(target) + " kind " + std::to_string(kind));
        const STaAssetConverter* record = table.GetRecord(target, kind);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(GetAssetConverterName(record->Converter), row->Converter);
        EXPECT_EQ(Text(record->OutputExtension), std::string(row->Extension) == "=" ? "(null)" : row->Extension);
        EXPECT_EQ(Text(record->ToolPath), row->Tool[0] == 0 ? "(null)" : "/opt/ta tools\\" + std::string(row->Tool));
        EXPECT_EQ(Text(record->RulesPath), row->Rules ? rules : "(null)");
        EXPECT_EQ(record->ReferenceTime, 0u);
    }
    EXPECT_EQ(table.GetRecord(12, 0), nullptr);
    EXPECT_EQ(table.GetRecord(0, 18), nullptr);
    EXPECT_EQ(table.GetRecord(-1, 0), nullptr);
}

TEST(TaAssetConverterTableTest, FoldersGetOneSeparatorAtTheirEnd)
{
    struct SCase
    {
        const char* Tools;
        const char* Generic;
        const char* ToolPath;
        const char* RulesPath;
    };
    const SCase cases[] = {
        {"/t", "/g", "/t\\TaTextureCompiler", "/g\\Game\\texture_resources.xml"},
        {"/t/", "/g/", "/t/TaTextureCompiler", "/g/Game\\texture_resources.xml"},
        {"C:\\t\\", "C:\\g\\", "C:\\t\\TaTextureCompiler", "C:\\g\\Game\\texture_resources.xml"},
        {"", "", "\\TaTextureCompiler", "\\Game\\texture_resources.xml"},
    };
    CTaAssetConverterTable& table = CTaAssetConverterTable::GetInstance();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Tools);
        table.Initialize(c.Tools, c.Generic);
        const STaAssetConverter* texture = table.GetRecord(e_asset_target_dx9, e_asset_kind_texture);
        EXPECT_STREQ(texture->ToolPath, c.ToolPath);
        EXPECT_STREQ(texture->RulesPath, c.RulesPath);
        EXPECT_STREQ(table.GetToolPath(CTaAssetConverterTable::e_tool_texture_compiler).GetText(), c.ToolPath);
    }
    table.SetGenericPath("/g");
    table.SetCompiledPath("/c/");
    EXPECT_STREQ(table.GetGenericPath().GetText(), "/g\\");
    EXPECT_STREQ(table.GetCompiledPath().GetText(), "/c/");
    table.SetCompiledPath("\\c\\Linux\\OpenGL3");
    EXPECT_STREQ(table.GetCompiledPath().GetText(), "\\c\\Linux\\OpenGL3\\");
}

class TaAssetConverterTimesTest : public TempFolderTest
{
protected:
    TaAssetConverterTimesTest() : TempFolderTest("ta_asset_converter_") {}

    // Writes a file and moves its last-write time by offset from now, so
    // that each file's time (the later of creation and last write) is its own.
    uint64_t MakeFile(const std::string& relative, std::chrono::minutes offset)
    {
        WriteText(relative, relative);
        fs::last_write_time(Path(relative), fs::file_time_type::clock::now() + offset);
        const uint64_t time = TaGetFileTime(Path(relative).c_str());
        EXPECT_NE(time, 0u);
        return time;
    }
};

TEST_F(TaAssetConverterTimesTest, RulesReplaceTheToolsTimeAndMissingFilesGiveZero)
{
    CTaAssetConverterTable& table = CTaAssetConverterTable::GetInstance();
    table.Initialize(Path("tools").c_str(), Path("Generic").c_str());
    const uint64_t textureCompiler = MakeFile("tools/TaTextureCompiler", std::chrono::minutes(120));
    const uint64_t assetCompiler = MakeFile("tools/TaAssetCompiler", std::chrono::minutes(60));
    const uint64_t vita = MakeFile("tools/PsVita/psp2gxt", std::chrono::minutes(90));
    table.UpdateReferenceTimes();

    // Without the rules file every rule-based texture record is at 0, however
    // new its tool.
    for (int32_t target : {0, 1, 2, 5, 6, 7})
        EXPECT_EQ(table.GetRecord(target, e_asset_kind_texture)->ReferenceTime, 0u) << target;
    EXPECT_EQ(table.GetRecord(e_asset_target_ps_vita, e_asset_kind_texture)->ReferenceTime, vita);
    EXPECT_EQ(table.GetRecord(e_asset_target_ps4, e_asset_kind_texture)->ReferenceTime, assetCompiler);
    EXPECT_EQ(table.GetRecord(e_asset_target_3ds, e_asset_kind_texture)->ReferenceTime, 0u); // tool missing
    EXPECT_EQ(table.GetRecord(e_asset_target_ios, e_asset_kind_texture)->ReferenceTime, 0u);
    EXPECT_EQ(table.GetRecord(e_asset_target_android, e_asset_kind_texture)->ReferenceTime, 0u);
    for (int32_t target = 0; target < TA_ASSET_TARGET_COUNT; ++target)
    {
        const uint64_t shader = table.GetRecord(target, e_asset_kind_shader)->ReferenceTime;
        if (target == 7 || target == 8 || target == 9 || target == 10)
            EXPECT_EQ(shader, 0u) << target; // the PS3 compiler is missing, the others copy
        else
            EXPECT_EQ(shader, assetCompiler) << target;
        EXPECT_EQ(table.GetRecord(target, e_asset_kind_script_tree)->ReferenceTime, assetCompiler) << target;
        EXPECT_EQ(table.GetRecord(target, e_asset_kind_game_xml)->ReferenceTime, 0u) << target;
    }

    // The rules file, older than the tool, gives its own time.
    const uint64_t rules = MakeFile("Generic/Game/texture_resources.xml", std::chrono::minutes(30));
    table.UpdateReferenceTimes();
    for (int32_t target : {0, 1, 2, 5, 6, 7})
        EXPECT_EQ(table.GetRecord(target, e_asset_kind_texture)->ReferenceTime, rules) << target;
    EXPECT_NE(rules, textureCompiler);
    EXPECT_EQ(table.GetRecord(e_asset_target_ios, e_asset_kind_texture)->ReferenceTime, 0u);
}

} // namespace ta_asset_converter_table_test
