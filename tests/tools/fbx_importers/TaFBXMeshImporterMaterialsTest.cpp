// The mesh importer's material export: the material list written byte for
// byte, a re-import over an earlier list, the refusals, the lists of two real
// scenes, and the texture conversion with ImageMagick end to end.
#include "TaFBXSharedTestSupport.h"

#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXShared/TaFBXMeshImporter.h"
#include "files/TaProcess.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace ta_fbx_test;
using ta_test_support::LogCatcher;

namespace
{

// The parameters every material gets after its textures (no NormalMap
// placeholder when a normal map was written), four spaces per level below
// <parameter_list>.
std::string Defaults(bool withNormalMap)
{
    const std::string p = "            <parameter name=\"";
    std::string text;
    if (withNormalMap)
        text += p + "NormalMap\" type=\"bitmap\" file_name=\"_nomap_nrm.tga\"/>\n";
    text += p + "SpecularMap\" type=\"bitmap\" file_name=\"_nomap_black.tga\"/>\n" + p +
            "OpacityMap\" type=\"bitmap\" file_name=\"_nomap_white.tga\"/>\n" + p +
            "EnvMap\" type=\"bitmap\" file_name=\"_nomap_black.tga\"/>\n" + p +
            "EnvMapMask\" type=\"bitmap\" file_name=\"_nomap_black.tga\"/>\n" + p +
            "SelfIllumMap\" type=\"bitmap\" file_name=\"_nomap_black.tga\"/>\n" + p +
            "DiffuseMapModulator\" type=\"color\" red=\"1.000000\" green=\"1.000000\" blue=\"1.000000\" "
            "alpha=\"1.000000\"/>\n" +
            p +
            "SpecularMapModulator\" type=\"color\" red=\"1.000000\" green=\"1.000000\" blue=\"1.000000\" "
            "alpha=\"1.000000\"/>\n" +
            p +
            "SelfIllumMapModulator\" type=\"color\" red=\"1.000000\" green=\"1.000000\" blue=\"1.000000\" "
            "alpha=\"1.000000\"/>\n" +
            p +
            "SelfIllumColor\" type=\"color\" red=\"0.000000\" green=\"0.000000\" blue=\"0.000000\" "
            "alpha=\"1.000000\"/>\n" +
            p + "Shininess\" type=\"float\" value=\"30.000000\"/>\n" + p +
            "SpecularLevel\" type=\"float\" value=\"1.000000\"/>\n" + p +
            "EnvMapFactor\" type=\"float\" value=\"1.000000\"/>\n" + p +
            "TexCoordOffsetU\" type=\"float\" value=\"0.000000\"/>\n" + p +
            "TexCoordOffsetV\" type=\"float\" value=\"0.000000\"/>\n";
    return text;
}

const char* const LIST_HEAD = "<material_list>\n";
const char* const LIST_TAIL = "</material_list>\n";

std::string MaterialHead(const std::string& attributes)
{
    return "    <material " + attributes + ">\n        <parameter_list>\n";
}
const char* const MATERIAL_TAIL = "        </parameter_list>\n    </material>\n";

} // namespace

// Outside the anonymous namespace: a unity build would otherwise warn about
// the linkage of the tests derived from it.
class TaFBXMaterialExport : public ta_test_support::TempFolderTest
{
protected:
    TaFBXMaterialExport() : TempFolderTest("ta_fbx_materials_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        std::filesystem::create_directories(m_root / "Material");
        std::filesystem::create_directories(m_root / "Textures");
        m_importer.SetName("hero");
        m_importer.SetMaterialFolder((Path("Material") + "/").c_str());
        m_importer.SetTexturesFolder((Path("Textures") + "/").c_str());
        m_importer.SetSourcePath(Path("scene/hero.fbx").c_str());
        CTaProcess::ClearErrors();
    }

    CTaFBXFileTexture* Texture(const char* name, const char* relative)
    {
        CTaFBXFileTexture* texture = CTaFBXFileTexture::Create(m_scene.Scene(), name);
        texture->SetRelativeFileName(relative);
        texture->SetFileName(relative);
        return texture;
    }

    // Appends the record of a new material with the given textures
    // (property, texture) and returns it.
    STaFBXMaterialRecord& AddMaterial(const char* name,
                                      const std::vector<std::pair<const char*, CTaFBXFileTexture*>>& textures)
    {
        CTaFBXSurfaceMaterial* material = CTaFBXSurfaceMaterial::Create(m_scene.Scene(), name);
        for (const auto& texture : textures)
            material->ConnectTexture(texture.first, texture.second);
        STaFBXMaterialRecord record;
        record.SetFromFbxMaterial(material, {"standard_3d"});
        m_importer.GetMaterialRecords().push_back(record);
        return m_importer.GetMaterialRecords().back();
    }

    std::string List() const { return ReadText("Material/hero.materials"); }

    CSkinScene m_scene;
    CTaFBXMeshImporter m_importer;
};

TEST_F(TaFBXMaterialExport, ListIsWrittenByteForByte)
{
    AddMaterial("standard_3d_hero", {{"DiffuseColor", Texture("brick", "textures\\Brick Wall.PNG")},
                                     {"NormalMap", Texture("nrm", "hero_nrm.png")}});
    AddMaterial("plain & <simple>", {});
    AddMaterial("hidden", {{"DiffuseColor", Texture("hidden", "hidden.png")}}).HasVertices = false;
    ASSERT_TRUE(m_importer.WriteMaterials());
    EXPECT_EQ(m_importer.GetMaterialListPath(), Path("Material") + "/hero.materials");

    const std::string p = "            <parameter name=\"";
    const std::string expected =
        std::string(LIST_HEAD) +
        MaterialHead(
            "name=\"standard_3d_hero\" effect_file_name=\"standard_3d.fx\" current_technique=\"DefaultTechnique\"") +
        p + "DiffuseMap\" type=\"bitmap\" file_name=\"brick_wall.tga\"/>\n" + p +
        "NormalMap\" type=\"bitmap\" file_name=\"hero_nrm.tga\"/>\n" + Defaults(false) + MATERIAL_TAIL +
        MaterialHead("name=\"plain &amp; &lt;simple>\" effect_file_name=\"entity_standard.fx\" "
                     "current_technique=\"DefaultTechnique\"") +
        Defaults(true) + MATERIAL_TAIL + LIST_TAIL;
    EXPECT_EQ(List(), expected);
    // Written through a temporary file: nothing else is left in the folder.
    EXPECT_EQ(EntryNames("Material"), (std::vector<std::string>{"hero.materials"}));
}

TEST_F(TaFBXMaterialExport, ReimportKeepsWhatWasMarkedEdited)
{
    AddMaterial("glassy", {{"DiffuseColor", Texture("d", "diffuse.png")}, {"Bump", Texture("b", "bump.png")}});
    AddMaterial("fresh", {});
    WriteText("Material/hero.materials",
              "<material_list>\n"
              "  <material name=\"gone\" effect_file_name=\"x.fx\" current_technique=\"T\" edited=\"1\"/>\n"
              "  <material name=\"glassy\" effect_file_name=\"glass.fx\" current_technique=\"Shiny\" edited=\"true\">\n"
              "    <parameter_list>\n"
              "      <parameter name=\"DiffuseMap\" type=\"bitmap\" file_name=\"painted.tga\" edited=\"1\"/>\n"
              "      <parameter name=\"Bump\" type=\"bitmap\" file_name=\"old_bump.tga\"/>\n"
              "      <parameter name=\"Shininess\" type=\"float\" value=\"12\" edited=\"1\"/>\n"
              "      <parameter name=\"normalmap\" type=\"bitmap\" file_name=\"mine.tga\" edited=\"1\"/>\n"
              "      <parameter name=\"Tint\" type=\"color\" red=\"0.5\" green=\"0.25\" blue=\"1\" alpha=\"1\"/>\n"
              "      <parameter name=\"Detail\" type=\"bitmap\" file_name=\"detail.tga\"/>\n"
              "      <parameter name=\"Mask\" type=\"bitmap\" file_name=\"mask.tga\" edited=\"1\"/>\n"
              "    </parameter_list>\n"
              "  </material>\n"
              "  <material name=\"Fresh\" effect_file_name=\"case.fx\" current_technique=\"T\" edited=\"1\"/>\n"
              "  <material name=\"fresh\" effect_file_name=\"unedited.fx\" current_technique=\"T\">\n"
              "    <parameter_list>\n"
              "      <parameter name=\"Shininess\" type=\"float\" value=\"99\"/>\n"
              "      <parameter name=\"Glow\" type=\"float\" value=\"2\"/>\n"
              "    </parameter_list>\n"
              "  </material>\n"
              "</material_list>\n");
    ASSERT_TRUE(m_importer.WriteMaterials());

    const std::string p = "            <parameter name=\"";
    const std::string expected =
        std::string(LIST_HEAD) +
        // Edited entry: effect, technique and mark kept; Bump (first in
        // property order) is not edited and takes the new file; the edited
        // DiffuseMap keeps its file.
        MaterialHead("name=\"glassy\" effect_file_name=\"glass.fx\" current_technique=\"Shiny\" edited=\"1\"") + p +
        "Bump\" type=\"bitmap\" file_name=\"bump.tga\"/>\n" + p +
        "DiffuseMap\" type=\"bitmap\" file_name=\"painted.tga\" edited=\"1\"/>\n" +
        // Shininess comes back as 30, the placeholder replaces the edited
        // normalmap (same name as an identifier); Tint (a colour) and the
        // edited Mask stay, the unedited bitmap Detail goes.
        Defaults(true) + p + "Tint\" type=\"color\" red=\"0.5\" green=\"0.25\" blue=\"1\" alpha=\"1\"/>\n" + p +
        "Mask\" type=\"bitmap\" file_name=\"mask.tga\" edited=\"1\"/>\n" + MATERIAL_TAIL +
        // Not edited (the edited "Fresh" differs in case): the defaults, and
        // the extra float stays.
        MaterialHead(
            "name=\"fresh\" effect_file_name=\"entity_standard.fx\" current_technique=\"DefaultTechnique\"") +
        Defaults(true) + p + "Glow\" type=\"float\" value=\"2\"/>\n" + MATERIAL_TAIL + LIST_TAIL;
    EXPECT_EQ(List(), expected);
}

TEST_F(TaFBXMaterialExport, AListThatIsNoMaterialListIsLeftAlone)
{
    AddMaterial("m", {});
    const struct
    {
        const char* Name;
        const char* Text;
        const char* Message;
    } cases[] = {
        {"not XML", "<material_list><material name=\"m\" edited=\"1\">", "cannot be read as XML"},
        {"another root", "<mesh name=\"m\"/>", "is not a material list"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        WriteText("Material/hero.materials", c.Text);
        LogCatcher log;
        EXPECT_FALSE(m_importer.WriteMaterials());
        EXPECT_EQ(List(), c.Text);
        EXPECT_EQ(log.Matching(c.Message).size(), 1u);
        EXPECT_EQ(log.Matching("[  ERROR]").size(), 1u);
        EXPECT_EQ(EntryNames("Material"), (std::vector<std::string>{"hero.materials"}));
    }

    // A read-only list is not replaced, nor is the scene when the list would
    // be the scene itself.
    const std::string list = "<material_list/>\n";
    WriteText("Material/hero.materials", list);
    chmod(Path("Material/hero.materials").c_str(), 0444);
    {
        LogCatcher log;
        EXPECT_FALSE(m_importer.WriteMaterials());
        EXPECT_EQ(log.Matching("is read-only").size(), 1u);
        EXPECT_EQ(List(), list);
    }
    chmod(Path("Material/hero.materials").c_str(), 0644);
    m_importer.SetSourcePath(Path("Material/hero.materials").c_str());
    {
        LogCatcher log;
        EXPECT_FALSE(m_importer.WriteMaterials());
        EXPECT_EQ(log.Matching("would replace the scene itself").size(), 1u);
        EXPECT_EQ(List(), list);
    }

    // A list that cannot be written is a failure too.
    m_importer.SetMaterialFolder((Path("no such folder") + "/").c_str());
    LogCatcher log;
    EXPECT_FALSE(m_importer.WriteMaterials());
    EXPECT_EQ(log.Matching("Unable to write the material list").size(), 1u);
}

TEST_F(TaFBXMaterialExport, RealScenesGiveTheirTextureRecordsAndLists)
{
    struct SCase
    {
        const char* File;
        std::vector<std::pair<std::string, std::string>> Materials; // name, diffuse file ("" for none)
    };
    const SCase cases[] = {
        {"spider.fbx",
         {{"BeinTex", "drkwood2.tga"},
          {"Skin", "wal67ar_small.tga"},
          {"Augentex", "engineflare1.tga"},
          {"HLeibTex", "spidertex.tga"}}},
        // 3ds Max PBR maps sit on properties that are none of the twenty.
        {"maxPbrMaterial_metalRough.fbx", {{"PBR Material", ""}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.File);
        CScopedManager manager;
        std::string error;
        CTaFBXScene* scene = LoadScene(manager.Get(), ModelPath(c.File), &error);
        ASSERT_NE(scene, nullptr) << error << " (assimp-testmodels must be installed)";
        CTaFBXMeshImporter importer;
        importer.SetName("scene");
        importer.SetMaterialFolder((Path("Material") + "/").c_str());
        ASSERT_EQ(scene->GetMaterialCount(), static_cast<int>(c.Materials.size()));
        std::string expected = LIST_HEAD;
        const std::string p = "            <parameter name=\"";
        for (int i = 0; i < scene->GetMaterialCount(); ++i)
        {
            STaFBXMaterialRecord record;
            record.SetFromFbxMaterial(scene->GetMaterial(i), {});
            const auto& want = c.Materials[static_cast<size_t>(i)];
            EXPECT_EQ(record.Name, want.first);
            if (want.second.empty())
            {
                EXPECT_TRUE(record.TextureRecords.empty());
            }
            else
            {
                ASSERT_EQ(record.TextureRecords.size(), 1u);
                EXPECT_EQ(record.TextureRecords[0].Property, "DiffuseColor");
                EXPECT_EQ(record.TextureRecords[0].TextureIdentifier, want.second);
                // A path the file stored for Windows.
                EXPECT_EQ(record.TextureRecords[0].RelativeFileName.rfind("D:\\projects\\", 0), 0u);
            }
            importer.GetMaterialRecords().push_back(record);
            expected += MaterialHead("name=\"" + want.first +
                                     "\" effect_file_name=\"entity_standard.fx\" current_technique=\"DefaultTechnique\"");
            if (!want.second.empty())
                expected += p + "DiffuseMap\" type=\"bitmap\" file_name=\"" + want.second + "\"/>\n";
            expected += Defaults(true) + MATERIAL_TAIL;
        }
        expected += LIST_TAIL;
        ASSERT_TRUE(importer.WriteMaterials());
        EXPECT_EQ(ReadText("Material/scene.materials"), expected);
        std::filesystem::remove(m_root / "Material/scene.materials");
    }
}

TEST_F(TaFBXMaterialExport, ConversionArgumentsArePlainPaths)
{
    const struct
    {
        const char* Source; // the FBX file
        const char* Relative;
        const char* Textures;
        std::vector<std::string> Expected;
    } cases[] = {
        {"/data/scene.fbx", "tex\\Brick Wall.PNG", "/res/Textures/",
         {"/data/tex/Brick Wall.PNG", "-compress", "none", "/res/Textures/Brick_Wall.tga"}},
        {"scene.fbx", "-rf.png", "/t/", {"./-rf.png", "-compress", "none", "/t/-rf.tga"}},
        {"scene.fbx", "rose:", "/t/", {"./rose:", "-compress", "none", "/t/rose:.tga"}},
        {"scene.fbx", "|ls.png", "/t/", {"./|ls.png", "-compress", "none", "/t/|ls.tga"}},
        {"art/scene.fbx", "msl:x.png", "Textures\\", {"./art/msl:x.png", "-compress", "none", "./Textures/msl:x.tga"}},
        {"/data/scene.fbx", "/abs/a.png", "/t/", {"/abs/a.png", "-compress", "none", "/t/a.tga"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Relative);
        CTaFBXMeshImporter importer;
        importer.SetSourcePath(c.Source);
        importer.SetTexturesFolder(c.Textures);
        STaFBXTextureRecord record;
        record.RelativeFileName = c.Relative;
        EXPECT_EQ(importer.GetConversionArguments(record), c.Expected);
    }
}

TEST_F(TaFBXMaterialExport, ConverterComesFromTheProgramFolderOrPathNeverTheCurrentFolder)
{
    // A recording converter: its arguments, one a line, into args.txt beside it
    // (shell built-ins only: PATH holds no system folder here).
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"${0%/*}/args.txt\"\n";
    for (const char* folder : {"tools", "cwd", "onpath"})
    {
        WriteText(std::string(folder) + "/convert", script);
        chmod(Path(std::string(folder) + "/convert").c_str(), 0755);
    }
    WriteText("scene/tex/Brick Wall.PNG", "not read by the recorder");
    AddMaterial("m", {{"DiffuseColor", Texture("brick", "tex/Brick Wall.PNG")}});
    AddMaterial("empty", {{"DiffuseColor", Texture("none", "")}}).HasVertices = false;

    const std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(Path("cwd").c_str()), 0);
    {
        // Relative PATH entries would name the current folder: skipped.
        ta_test_support::CScopedEnvironment path("PATH", (".::cwd:" + Path("onpath")).c_str());
        m_importer.SetProgramFolder(Path("tools").c_str());
        EXPECT_EQ(m_importer.FindImageConverter(), Path("tools") + "/convert");
        EXPECT_TRUE(m_importer.ConvertTextures());
        EXPECT_EQ(ReadText("tools/args.txt"),
                  Path("scene/tex/Brick Wall.PNG") + "\n-compress\nnone\n" + Path("Textures/Brick_Wall.tga") + "\n");

        m_importer.SetProgramFolder(Path("elsewhere").c_str());
        EXPECT_EQ(m_importer.FindImageConverter(), Path("onpath") + "/convert");
        EXPECT_TRUE(m_importer.ConvertTextures());
        EXPECT_TRUE(Exists("onpath/args.txt"));

        ta_test_support::CScopedEnvironment onlyRelative("PATH", ".:cwd");
        LogCatcher log;
        EXPECT_EQ(m_importer.FindImageConverter(), "");
        EXPECT_FALSE(m_importer.ConvertTextures());
        EXPECT_EQ(log.Matching("The image converter 'convert' was found neither").size(), 1u);
    }
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_FALSE(Exists("cwd/args.txt"));
    EXPECT_FALSE(CTaProcess::CheckForErrors());
}

TEST_F(TaFBXMaterialExport, TexturesConvertToUncompressedTgaWithImageMagick)
{
    // Two tiny images next to the scene (PPM, written by hand), the first
    // material's first texture missing so that its conversion fails.
    const std::string ppm = std::string("P6\n2 2\n255\n") + std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12);
    WriteText("scene/maps/Brick Wall.ppm", ppm);
    WriteText("scene/-dash.ppm", ppm);
    WriteText("scene/unused.ppm", ppm);
    AddMaterial("first", {{"DiffuseColor", Texture("missing", "maps/missing.ppm")},
                          {"NormalMap", Texture("brick", "maps\\Brick Wall.ppm")}});
    AddMaterial("second", {{"DiffuseColor", Texture("dash", "-dash.ppm")}});
    AddMaterial("unused", {{"DiffuseColor", Texture("unused", "-dash.ppm")}}).HasVertices = false;
    m_importer.GetMaterialRecords().back().TextureRecords[0].RelativeFileName = "unused.ppm";

    // A texture that is already its target is not converted over itself.
    WriteText("Textures/self.tga", "TGA bytes");
    AddMaterial("self", {{"DiffuseColor", Texture("self", "../Textures/self.tga")}});
    LogCatcher log;
    EXPECT_FALSE(m_importer.ConvertTextures());
    EXPECT_EQ(log.Matching("is its own target").size(), 1u);
    EXPECT_EQ(ReadText("Textures/self.tga"), "TGA bytes");
    EXPECT_TRUE(CTaProcess::CheckForErrors()); // the failure was reported
    CTaProcess::ClearErrors();
    EXPECT_EQ(EntryNames("Textures"), (std::vector<std::string>{"-dash.tga", "Brick_Wall.tga", "self.tga"}));

    for (const char* name : {"Brick_Wall.tga", "-dash.tga"})
    {
        SCOPED_TRACE(name);
        CTaProcess identify;
        TTaString<char> out, error;
        const std::string arguments = "-format \"%m %w %h %C\" \"" + Path(std::string("Textures/") + name) + "\"";
        ASSERT_TRUE(identify.RunProcessRetrieveOutput("identify", arguments.c_str(), out, error)) << error.GetText();
        EXPECT_EQ(std::string(out.GetText()), "TGA 2 2 None");
    }
}
