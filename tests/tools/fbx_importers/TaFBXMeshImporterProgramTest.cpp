// The FBX mesh importer program: its command line, the driver's failure
// table and messages, the version lines and stack listing, the password
// prompt, the scene dump, the log levels, the output folders and the editor's
// form of call. Runs the driver in-process (with the importer double) and,
// for the editor's call and the exit codes, the real program.
#include "TaFBXMeshImporterTestSupport.h"

#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXSkin.h"
#include "core/TaCmdLine.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace ta_fbx_test;
namespace fs = std::filesystem;

namespace
{

// A mesh node named `name` under parent: two triangles of a unit quad with
// normals, each triangle on its own material slot (one material when
// secondMaterial is null).
CTaFBXNode* AddQuad(CTaFBXScene* scene, CTaFBXNode* parent, const char* name, CTaFBXSurfaceMaterial* material,
                    CTaFBXSurfaceMaterial* secondMaterial = nullptr, double x = 0.0)
{
    CTaFBXNode* node = CTaFBXNode::Create(scene, name);
    parent->AddChild(node);
    CTaFBXMesh* mesh = CTaFBXMesh::Create(scene, name);
    mesh->InitControlPoints(4);
    // The corners run counter-clockwise seen from +z, in agreement with the normal (0, 0, 1) added
    // below. Both triangles share the diagonal from corner 0 to corner 2, and x shifts the whole
    // quad.
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        mesh->SetControlPointAt(CTaFBXVector4(x + corners[i][0], corners[i][1], 0, 1), i);
    const int first[3] = {0, 1, 2};
    const int second[3] = {0, 2, 3};
    mesh->AddPolygon(first, 3);
    mesh->AddPolygon(second, 3);
    CTaFBXLayerElementNormal* normals = mesh->CreateElementNormal();
    // Four normals for four control points, not six for the corners of the two triangles.
    for (int i = 0; i < 4; ++i)
        normals->GetDirectArray().Add(CTaFBXVector4(0, 0, 1));
    node->AddNodeAttribute(mesh);
    // With a null material the node gets none at all, which is what BuildWithoutMaterial relies
    // on.
    if (material)
        node->AddMaterial(material);
    if (secondMaterial)
    {
        node->AddMaterial(secondMaterial);
        // The index array has one entry per polygon, pointing into the node's materials in the
        // order they were added: triangle 0 uses material, triangle 1 uses secondMaterial.
        CTaFBXLayerElementMaterial* slots = mesh->CreateElementMaterial();
        slots->SetMappingMode(e_fbx_mapping_by_polygon);
        slots->SetReferenceMode(e_fbx_reference_index_to_direct);
        slots->GetIndexArray().Add(0);
        slots->GetIndexArray().Add(1);
    }
    return node;
}

// "Hero" (a quad on material "Skin") skinned to the bones "Hip" and "Spine"
// (whose translations are (0, 1, 0) and (0, 0.5, 0)), a camera node "Cam"
// translated to (1, 2, 3), and a Null "Group".
void BuildHero(CTaFBXScene* scene)
{
    CTaFBXNode* root = scene->GetRootNode();
    // Children are added in the order Hero, Hip, Cam, Group, and the scene dump test expects its
    // lines in that order.
    CTaFBXNode* hero = AddQuad(scene, root, "Hero", CTaFBXSurfaceMaterial::Create(scene, "Skin"));
    CTaFBXNode* hip = CTaFBXNode::Create(scene, "Hip");
    root->AddChild(hip);
    hip->SetLocalTRS(CTaFBXVector4(0, 1, 0), CTaFBXVector4(), CTaFBXVector4(1, 1, 1));
    hip->AddNodeAttribute(CTaFBXNodeAttribute::Create(scene, e_fbx_attribute_skeleton, "Hip"));
    CTaFBXNode* spine = CTaFBXNode::Create(scene, "Spine");
    hip->AddChild(spine);
    // Spine's translation is relative to Hip, so its global height is 1 + 0.5 = 1.5. Both bones
    // must have their transforms before the clusters below evaluate them.
    spine->SetLocalTRS(CTaFBXVector4(0, 0.5, 0), CTaFBXVector4(), CTaFBXVector4(1, 1, 1));
    spine->AddNodeAttribute(CTaFBXNodeAttribute::Create(scene, e_fbx_attribute_skeleton, "Spine"));
    CTaFBXSkin* skin = CTaFBXSkin::Create(scene, "skin");
    hero->GetMesh()->AddDeformer(skin);
    const struct
    {
        CTaFBXNode* Bone;
        std::vector<int> Points;
        // Weights run parallel to Points, and the weights of a point add up to 1 over both
        // clusters: points 0 and 3 follow Hip alone, while points 1 and 2 are shared half and half
        // with Spine.
        std::vector<double> Weights;
    } clusters[] = {{hip, {0, 1, 2, 3}, {1.0, 0.5, 0.5, 1.0}}, {spine, {1, 2}, {0.5, 0.5}}};
    for (const auto& c : clusters)
    {
        CTaFBXCluster* cluster = CTaFBXCluster::Create(scene, c.Bone->GetName());
        cluster->SetLink(c.Bone);
        for (size_t i = 0; i < c.Points.size(); ++i)
            cluster->AddControlPointIndex(c.Points[i], c.Weights[i]);
        // The bind matrices are taken from the scene's current pose, so the skin is at rest in
        // exactly the pose the nodes have.
        cluster->SetTransformMatrix(hero->EvaluateGlobalTransform());
        cluster->SetTransformLinkMatrix(c.Bone->EvaluateGlobalTransform());
        skin->AddCluster(cluster);
    }
    CTaFBXNode* camera = CTaFBXNode::Create(scene, "Cam");
    root->AddChild(camera);
    // The rotation of 90 about y differs from the other nodes' zeros, so the dump test can tell
    // the rotation triple from the translation and scaling triples.
    camera->SetLocalTRS(CTaFBXVector4(1, 2, 3), CTaFBXVector4(0, 90, 0), CTaFBXVector4(1, 1, 1));
    camera->AddNodeAttribute(CTaFBXNodeAttribute::Create(scene, e_fbx_attribute_camera, "Cam"));
    CTaFBXNode* group = CTaFBXNode::Create(scene, "Group");
    root->AddChild(group);
    group->AddNodeAttribute(CTaFBXNodeAttribute::Create(scene, e_fbx_attribute_null, "Group"));
}

// A quad with no material anywhere.
void BuildWithoutMaterial(CTaFBXScene* scene)
{
    AddQuad(scene, scene->GetRootNode(), "Bare", nullptr);
}

// Makes a minimal text FBX that has a header with a version and no objects. The failure table
// writes 6100 with it and expects the driver to report the version as 6.1.0.
std::string AsciiVersionHeader(int version)
{
    return "; FBX project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: " +
           std::to_string(version) + "\n}\n";
}

} // namespace

// Gives the tests a folder tree like a project's and a placeholder source, so that a test has to
// set up just what it wants to differ.
class TaFBXMeshImporterProgram : public ta_test_support::TempFolderTest
{
protected:
    TaFBXMeshImporterProgram() : TempFolderTest("ta_fbx_mesh_program_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
            fs::create_directories(Path(std::string("Generic/Resources/") + folder));
        // The source must exist because the driver refuses a missing file before it imports. Its
        // text does not matter when the double supplies the scene.
        WriteText("scene.fbx", "the importer double reads nothing");
    }
    // The editor's destination: the project's Resources folder with a
    // trailing separator.
    std::string Resources() const { return Path("Generic/Resources") + "/"; }
    // Without an argument this is the Meshes folder with a trailing slash; with one it is the full
    // path, as the driver's error messages print it.
    std::string Meshes(const std::string& file = "") const { return Path("Generic/Resources/Meshes/" + file); }
};

// Parses each spelling of each switch in a line of its own, followed by the two positional
// arguments, then checks the wording and order of the help.
TEST_F(TaFBXMeshImporterProgram, TheGrammarTakesEverySwitchInBothForms)
{
    struct SCase
    {
        std::vector<std::string> Words;
        const char* Short; // checked by its short name, or by long when null
        const char* Long;
    };
    const SCase cases[] = {
        {{"-v1"}, "v1", "old-format"},
        {{"--old-format"}, "v1", "old-format"},
        {{"-up"}, "up", "upgrade"},
        {{"--upgrade"}, "up", "upgrade"},
        {{"-t"}, "t", "textures"},
        {{"--textures"}, "t", "textures"},
        {{"-y"}, "y", "y-up"},
        {{"--y-up"}, "y", "y-up"},
        {{"-z"}, "z", "z-up"},
        {{"--z-up"}, "z", "z-up"},
        {{"-g"}, "g", "transform-geometry"},
        {{"--transform-geometry"}, "g", "transform-geometry"},
        {{"-w"}, "w", "worldspace-geometry"},
        {{"--worldspace-geometry"}, "w", "worldspace-geometry"},
        {{"-s"}, "s", "static"},
        {{"--static"}, "s", "static"},
        {{"-f"}, "f", "flat"},
        {{"--flat"}, "f", "flat"},
        {{"--fixtbn"}, nullptr, "fixtbn"},
        {{"--optimize"}, nullptr, "optimize"},
        {{"-l", "error"}, "l", "log-level"},
        {{"--log-level", "error"}, "l", "log-level"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Words.front());
        // A new descriptor, result and parser per case keeps a switch set by one line from showing
        // up as set in the next.
        TaCmdLine::CTaDescriptor descriptor;
        TaFBXBuildMeshImporterDescriptor(descriptor);
        TaCmdLine::CTaResult result;
        TaCmdLine::CTaParser parser(&descriptor, &result);
        // The pointers refer to strings owned by the case table, which outlives the parse. The
        // words start at index 0, with no program name before them.
        std::vector<const char*> argv;
        for (const std::string& word : c.Words)
            argv.push_back(word.c_str());
        argv.push_back("in.fbx");
        argv.push_back("out.mesh");
        ASSERT_EQ(parser.Parse(static_cast<int>(argv.size()), argv.data()), TaCmdLine::PARSE_OK)
            << result.GetLastError();
        // fixtbn and optimize have no short name, so they are looked up by their long one alone.
        if (c.Short)
        {
            EXPECT_TRUE(result.IsSwitchSet(c.Short));
        }
        // The second argument makes the lookup go by the long name, so both names must lead to the
        // same switch whichever spelling was typed.
        EXPECT_TRUE(result.IsSwitchSet(c.Long, true));
        EXPECT_STREQ(static_cast<const char*>(result.GetArgument("srcPath")), "in.fbx");
        EXPECT_STREQ(static_cast<const char*>(result.GetArgument("dstPath")), "out.mesh");
        // The log level takes the following word as its value. The srcPath check above shows that
        // "error" was not taken for the first positional argument.
        if (std::string(c.Long) == "log-level")
        {
            EXPECT_STREQ(static_cast<const char*>(result.GetSwitch("l")), "error");
        }
    }

    // The help lists the descriptor's text first, then every help text in
    // the order of the grammar.
    TaCmdLine::CTaDescriptor descriptor;
    TaFBXBuildMeshImporterDescriptor(descriptor);
    const std::string help = descriptor.BuildHelp().GetText();
    // rfind with position 0 can match at the very start and nowhere else, so this tests that the
    // help begins with the name.
    EXPECT_EQ(help.rfind("TaFBXImporter", 0), 0u) << help;
    // The help lists the switches, then the arguments.
    const char* const texts[] = {
        "Export the mesh and material in the old format",
        "Upgrade an existing v1 mesh to v2 instead of taking an fbx input",
        "Copy textures referenced by the model too (if newer)",
        "Convert the scene coordinates to y-up convention if needed",
        "Convert the scene coordinates to z-up convention if needed",
        "Transform the geometry applying only the geometry transform (ie. relative to pivot)",
        "Transform the geometry in world-space",
        "Set the minimum log level (info,warning,error,fatal)",
        "Export all meshes as static meshes, ignoring skinning information.",
        "Export a flat bone hierarchy (all bones without parent: faster to animate but limited when blending "
        "animations).",
        "Fix tangent or binormal inversions.",
        "Optimize the mesh.",
        "Source FBX model file that will be compiled to a Talvo2SubMesh",
        "Destination fullname for the resulting Talvo2SubMesh",
    };
    // The search for a text starts where the previous one was found, so a text that moved ahead of
    // its predecessor counts as missing. After a miss the position stays put, and the remaining
    // texts are still checked.
    size_t from = 0;
    for (const char* text : texts)
    {
        const size_t at = help.find(text, from);
        EXPECT_NE(at, std::string::npos) << text;
        if (at != std::string::npos)
            from = at;
    }
}

// The four words must match exactly, including case. Anything else, such as "Info", "errors", an
// empty word or a null pointer, falls back to 4, the level of "warning".
TEST_F(TaFBXMeshImporterProgram, LogLevelWords)
{
    const struct
    {
        const char* Word;
        uint32_t Level;
    } cases[] = {{"info", 1}, {"warning", 4}, {"error", 8}, {"fatal", 16}, {"", 4}, {"loud", 4}, {"Info", 4},
                 {"errors", 4}};
    for (const auto& c : cases)
        EXPECT_EQ(TaFBXGetLogLevel(c.Word), c.Level) << c.Word;
    EXPECT_EQ(TaFBXGetLogLevel(nullptr), 4u);
}

// Runs the driver once per row and compares the exit code, the texts that must appear and those
// that must not. Leaving "srcPath :" or "dstPath :" out of the output shows that the argument was
// refused before its path was printed.
TEST_F(TaFBXMeshImporterProgram, FailureTableRowByRow)
{
    WriteText("junk.fbx", "neither binary nor text FBX");
    // Unlike junk.fbx this file can be recognised as FBX, so its version is known when the reader
    // refuses it and both versions can be printed.
    WriteText("old.fbx", AsciiVersionHeader(6100));
    SSceneDouble bare;
    bare.Build = &BuildWithoutMaterial;
    SSceneDouble hero;
    hero.Build = &BuildHero;
    const std::string scene = Path("scene.fbx");
    struct SRow
    {
        const char* Name;
        std::vector<std::string> Arguments;
        // A null double leaves the driver with the real importer, which is how junk.fbx and
        // old.fbx come to be read as files.
        SSceneDouble* Double;
        int Exit;
        std::vector<std::string> Shown;
        std::vector<std::string> NotShown;
    };
    // The old-version row asks for "-l info" because the two version lines are info messages,
    // which the "warning" level filters out. The success row comes last, and the check after the
    // loop expects its two files in the Meshes folder.
    const SRow rows[] = {
        {"a line that does not parse", {"--bogus", scene, Resources()}, nullptr, 4, {"TaFBXImporter", "Expected arguments"},
         {"Program"}},
        {"empty source", {"", Resources()}, nullptr, 1,
         {"[  ERROR] <srcPath> argument missing or invalid.", "[   INFO] Program Failed!"}, {"srcPath :"}},
        {"missing source", {Path("absent.fbx"), Resources()}, nullptr, 1,
         {"<srcPath> file does not exist.", "Program Failed!"}, {"srcPath :"}},
        {"empty destination", {scene, ""}, nullptr, 1,
         {"srcPath : " + scene, "<dstPath> argument missing or invalid.", "Program Failed!"}, {"dstPath :"}},
        {"initialisation fails", {Path("junk.fbx"), Resources()}, nullptr, 1,
         {"[  ERROR] Call to FbxImporter::Initialize() failed.", "[  ERROR] Error message: ", "Program Failed!"},
         {"FBX file format version for this FBX SDK"}},
        {"a version the reader refuses", {"-l", "info", Path("old.fbx"), Resources()}, nullptr, 1,
         {"Call to FbxImporter::Initialize() failed.", "[   INFO] FBX file format version for this FBX SDK is 7.4.0",
          "[   INFO] FBX file format version for file '" + Path("old.fbx") + "' is 6.1.0", "Program Failed!"},
         {}},
        {"no material", {scene, Resources()}, &bare, 1, {"[  ERROR] This mesh has no material.", "Program Failed!"},
         {}},
        {"no Generic/Resources folder", {scene, Path("Elsewhere/hero.mesh")}, &hero, 1,
         {"is not inside a Generic/Resources/ folder", "Program Failed!"}, {"Autodesk FBX SDK"}},
        {"success", {scene, Resources()}, &hero, 0, {"[   INFO] Program Success!"}, {"ERROR"}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.Name);
        const SDriverRun run = RunDriver(row.Arguments, row.Double);
        EXPECT_EQ(run.Exit, row.Exit);
        for (const std::string& text : row.Shown)
            EXPECT_TRUE(run.Has(text)) << text << "\n" << run.Out;
        for (const std::string& text : row.NotShown)
            EXPECT_FALSE(run.Has(text)) << text << "\n" << run.Out;
    }
    // Nothing was written by the failing rows but the last one's files.
    EXPECT_EQ(EntryNames("Generic/Resources/Meshes"), (std::vector<std::string>{"scene.mesh", "scene_000.submesh"}));
}

// An unknown switch ends the run before the logger's banner: the first line is the bare name
// without the "[   INFO]" prefix, and standard output is the help text and nothing more. The
// complaint naming the switch goes to the error stream.
TEST_F(TaFBXMeshImporterProgram, ALineThatDoesNotParsePrintsOnlyTheHelp)
{
    const SDriverRun run = RunDriver({"-q", "a.fbx", "b"});
    EXPECT_EQ(run.Exit, static_cast<int>(TaCmdLine::PARSE_FAILED));
    ASSERT_FALSE(run.Lines.empty());
    EXPECT_EQ(run.Lines.front(), "TaFBXImporter");
    TaCmdLine::CTaDescriptor descriptor;
    TaFBXBuildMeshImporterDescriptor(descriptor);
    EXPECT_EQ(run.Out, std::string(descriptor.BuildHelp().GetText()));
    EXPECT_NE(run.Err.find("-q"), std::string::npos) << run.Err;
}

TEST_F(TaFBXMeshImporterProgram, VersionLinesStackListingAndImportPropertiesInOrder)
{
    SSceneDouble hero;
    hero.Build = &BuildHero;
    // The two takes differ in each printed field: Walk has a description and an import name of its
    // own, while Idle has no description and is deselected. Walk leaves Select untouched and is
    // expected to be listed as true.
    STaFBXTakeInfo walk;
    walk.Name = "Walk";
    walk.Description = "a walk";
    walk.ImportName = "walk_in";
    STaFBXTakeInfo idle;
    idle.Name = "Idle";
    idle.ImportName = "Idle";
    idle.Select = false;
    hero.Takes = {walk, idle};
    // The listing is written at info level, so the default level would leave nothing to compare.
    const SDriverRun run = RunDriver({"-l", "info", Path("scene.fbx"), Resources()}, &hero);
    EXPECT_EQ(run.Exit, 0);
    const std::vector<std::string> expected = {
        "[   INFO] FBX file format version for this FBX SDK is 7.4.0",
        "[   INFO] FBX file format version for file '" + Path("scene.fbx") + "' is 7.4.0",
        "[   INFO] ",
        "[   INFO] Animation Stack Information",
        "[   INFO]     Number of Animation Stacks: 2",
        "[   INFO]     Current Animation Stack: \"Walk\"",
        "[   INFO] ",
        "[   INFO]     Animation Stack 0",
        "[   INFO]          Name: \"Walk\"",
        "[   INFO]          Description: \"a walk\"",
        "[   INFO]          Import Name: \"walk_in\"",
        "[   INFO]          Import State: true",
        "[   INFO] ",
        "[   INFO]     Animation Stack 1",
        "[   INFO]          Name: \"Idle\"",
        "[   INFO]          Description: \"\"",
        "[   INFO]          Import Name: \"Idle\"",
        "[   INFO]          Import State: false",
        "[   INFO] ",
    };
    // Finds the first expected line and compares the block that follows as a whole, so an extra,
    // missing or swapped line inside it fails. The size check before the comparison keeps the
    // range from running past the end of the output.
    auto first = std::find(run.Lines.begin(), run.Lines.end(), expected.front());
    ASSERT_NE(first, run.Lines.end()) << run.Out;
    ASSERT_GE(static_cast<size_t>(run.Lines.end() - first), expected.size());
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())), expected);
    // The banner and the SDK line come first.
    EXPECT_EQ(run.Lines[0], "[   INFO] TaFBXImporter");
    EXPECT_TRUE(run.Has("[   INFO] Autodesk FBX SDK version "));

    const std::vector<std::string> properties = {
        "Import|AdvOptGrp|FileFormat|Fbx|Material", "Import|AdvOptGrp|FileFormat|Fbx|Texture",
        "Import|AdvOptGrp|FileFormat|Fbx|Link",     "Import|AdvOptGrp|FileFormat|Fbx|Shape",
        "Import|AdvOptGrp|FileFormat|Fbx|Gobo",     "Import|AdvOptGrp|FileFormat|Fbx|Animation",
        "Import|AdvOptGrp|FileFormat|Fbx|Global_Settings"};
    // The double's record shows which properties were set by the time of the import, and in what
    // order; one set afterwards would be missing here.
    EXPECT_EQ(hero.PropertiesAtImport, properties);
    // Without a password request one import call is enough, unlike the two calls in the password
    // test.
    EXPECT_EQ(hero.Imports, 1);
}

// The first import asks for a password, the driver prompts once and imports a second time with
// what was typed. A wrong word ends the run after that second attempt, without another prompt.
TEST_F(TaFBXMeshImporterProgram, PasswordPromptOnceThenRightOrWrong)
{
    struct SCase
    {
        const char* Name;
        std::string Typed;
        int Exit;
        bool Wrong;
    };
    // The first row shows how the input is read: leading blanks are skipped and the word ends at
    // the next blank, so "  secret  trailing words" gives "secret". Empty input counts as a wrong
    // password and does not wait for more.
    const SCase cases[] = {
        {"right", "  secret  trailing words\n", 0, false},
        {"wrong", "guess\n", 1, true},
        {"nothing typed", "", 1, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The double is made anew for each case because its import counter must start from zero.
        SSceneDouble locked;
        locked.Build = &BuildHero;
        locked.AskPassword = true;
        locked.Password = "secret";
        const SDriverRun run = RunDriver({Path("scene.fbx"), Resources()}, &locked, c.Typed);
        EXPECT_EQ(run.Exit, c.Exit);
        EXPECT_EQ(locked.Imports, 2);
        // Each search resumes one character after the last hit, so a second prompt anywhere in the
        // output would be counted.
        size_t prompts = 0;
        for (size_t at = run.Out.find("Please enter password: "); at != std::string::npos;
             at = run.Out.find("Please enter password: ", at + 1))
            ++prompts;
        EXPECT_EQ(prompts, 1u);
        // The comparison works both ways: the message must appear after a wrong password and must
        // be absent after the right one. Its leading newline ends the line on which the prompt was
        // left standing.
        EXPECT_EQ(run.Out.find("\nPassword is wrong, import aborted.\n") != std::string::npos, c.Wrong) << run.Out;
        EXPECT_TRUE(run.Has(c.Wrong ? "Program Failed!" : "Program Success!"));
        EXPECT_FALSE(run.Has("secret")) << "the password is never printed";
    }

    // At most 1023 characters of the word are kept.
    SSceneDouble locked;
    locked.AskPassword = true;
    locked.Password = std::string(1023, 'k');
    locked.Build = &BuildHero;
    // The typed word has 1500 characters and the password 1023 of the same letter, so the import
    // succeeds only if the word is cut to exactly 1023. A shorter or longer cut would not match.
    const SDriverRun run = RunDriver({Path("scene.fbx"), Resources()}, &locked, std::string(1500, 'k'));
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(locked.PasswordGiven.size(), 1023u);
}

TEST_F(TaFBXMeshImporterProgram, SceneDumpAndAttributeNames)
{
    SSceneDouble hero;
    hero.Build = &BuildHero;
    const SDriverRun run = RunDriver({"--log-level", "info", Path("scene.fbx"), Resources()}, &hero);
    ASSERT_EQ(run.Exit, 0);
    // Indentation grows by two blanks per level, and a node's attributes come before its child
    // nodes, as Hip's skeleton line before Spine shows. The values are local: Spine is listed with
    // 0.5 and not with its global height of 1.5.
    const std::vector<std::string> expected = {
        "[   INFO] <node name='RootNode' translation='(0.000000, 0.000000, 0.000000)' rotation='(0.000000, "
        "0.000000, 0.000000)' scaling='(1.000000, 1.000000, 1.000000)'>",
        "[   INFO]   <node name='Hero' translation='(0.000000, 0.000000, 0.000000)' rotation='(0.000000, 0.000000, "
        "0.000000)' scaling='(1.000000, 1.000000, 1.000000)'>",
        "[   INFO]     <attribute type='mesh' name='Hero'/>",
        "[   INFO]   </node>",
        "[   INFO]   <node name='Hip' translation='(0.000000, 1.000000, 0.000000)' rotation='(0.000000, 0.000000, "
        "0.000000)' scaling='(1.000000, 1.000000, 1.000000)'>",
        "[   INFO]     <attribute type='skeleton' name='Hip'/>",
        "[   INFO]     <node name='Spine' translation='(0.000000, 0.500000, 0.000000)' rotation='(0.000000, "
        "0.000000, 0.000000)' scaling='(1.000000, 1.000000, 1.000000)'>",
        "[   INFO]       <attribute type='skeleton' name='Spine'/>",
        "[   INFO]     </node>",
        "[   INFO]   </node>",
        "[   INFO]   <node name='Cam' translation='(1.000000, 2.000000, 3.000000)' rotation='(0.000000, 90.000000, "
        "0.000000)' scaling='(1.000000, 1.000000, 1.000000)'>",
        "[   INFO]     <attribute type='camera' name='Cam'/>",
        "[   INFO]   </node>",
        "[   INFO]   <node name='Group' translation='(0.000000, 0.000000, 0.000000)' rotation='(0.000000, "
        "0.000000, 0.000000)' scaling='(1.000000, 1.000000, 1.000000)'>",
        "[   INFO]     <attribute type='null' name='Group'/>",
        "[   INFO]   </node>",
        "[   INFO] </node>",
    };
    // The root line marks the start of the dump, and the lines after it are compared as one block
    // so that nesting and order count too.
    auto first = std::find(run.Lines.begin(), run.Lines.end(), expected.front());
    ASSERT_NE(first, run.Lines.end()) << run.Out;
    ASSERT_GE(static_cast<size_t>(run.Lines.end() - first), expected.size());
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())), expected);
    // An empty line comes just before the dump.
    ASSERT_NE(first, run.Lines.begin());
    // The assertion before this one makes sure that there is a line in front of the dump, since
    // stepping back from the first element would be invalid.
    EXPECT_EQ(*(first - 1), "[   INFO] ");

    // The position in the table is the numeric attribute type, so the order matters. The name
    // "marker" stands for two types, 2 and 12.
    const char* const names[] = {"unidentified", "null", "marker", "skeleton", "mesh", "nurbs", "patch", "camera",
                                 "stereo", "camera switcher", "light", "optical reference", "marker", "nurbs curve",
                                 "trim nurbs surface", "boundary", "nurbs surface", "shape", "lodgroup", "subdiv"};
    for (int type = 0; type < 20; ++type)
        EXPECT_STREQ(TaFBXGetAttributeTypeName(type), names[type]) << type;
    // Tests both sides of the table: 20 is the first value past its end, and -1 would index in
    // front of it.
    EXPECT_STREQ(TaFBXGetAttributeTypeName(20), "unknown");
    EXPECT_STREQ(TaFBXGetAttributeTypeName(-1), "unknown");
}

// Compares whole outputs at several levels. The banner, the two path lines and the final line
// carry the info prefix and yet appear at "fatal", so they do not pass through the filter.
TEST_F(TaFBXMeshImporterProgram, LogLevelsFilterEverythingButTheBannerPathsAndFinalLine)
{
    SSceneDouble hero;
    hero.Build = &BuildHero;
    const std::string scene = Path("scene.fbx");
    // The empty last entry is what remains after the final newline when the output is split into
    // lines.
    const std::vector<std::string> quiet = {"[   INFO] TaFBXImporter", "[   INFO] srcPath : " + scene,
                                            "[   INFO] dstPath : " + Resources(), "[   INFO] Program Success!", ""};
    EXPECT_EQ(RunDriver({"-l", "fatal", scene, Resources()}, &hero).Lines, quiet);
    // An unknown word behaves as "warning" (this scene gives no warning).
    const SDriverRun warning = RunDriver({"-l", "warning", scene, Resources()}, &hero);
    EXPECT_EQ(RunDriver({"-l", "loud", scene, Resources()}, &hero).Lines, warning.Lines);
    EXPECT_EQ(warning.Lines, quiet);
    // Makes sure that the filter has something to remove: at info level the same scene must print
    // more than 25 lines against the five quiet ones.
    EXPECT_GT(RunDriver({"-l", "info", scene, Resources()}, &hero).Lines.size(), quiet.size() + 20);
    // With "fatal" the error of a missing source is filtered too.
    const SDriverRun missing = RunDriver({"-l", "fatal", Path("absent.fbx"), Resources()});
    EXPECT_EQ(missing.Exit, 1);
    // The banner and the final line remain, but no path line, because the source is refused before
    // its path is printed. The exit code is then the main sign of what happened.
    EXPECT_EQ(missing.Lines,
              (std::vector<std::string>{"[   INFO] TaFBXImporter", "[   INFO] Program Failed!", ""}));
}

// Checks the switches by their effect on the written files: first on the position of one vertex,
// then on the descriptor and the sub-mesh bytes of the skinned scene.
TEST_F(TaFBXMeshImporterProgram, GeometryStaticFlatAndIgnoredSwitches)
{
    // A node translated by (5, 0, 0) with a geometric translation (0, 0, 2).
    SSceneDouble moved;
    moved.Build = [](CTaFBXScene* scene) {
        CTaFBXNode* node =
            AddQuad(scene, scene->GetRootNode(), "Moved", CTaFBXSurfaceMaterial::Create(scene, "Stone"));
        // The two translations lie on different axes, so the position of the first vertex shows
        // which of them was applied: x = 5 for the node's own, z = 2 for the geometric one.
        node->SetLocalTRS(CTaFBXVector4(5, 0, 0), CTaFBXVector4(), CTaFBXVector4(1, 1, 1));
        node->SetGeometricTranslation(CTaFBXVector4(0, 0, 2));
    };
    const std::string scene = Path("scene.fbx");
    const std::string out = Meshes("scene_000.submesh");
    // Runs the driver with the given switches and returns the position of vertex 0 in the first
    // sub-mesh file, which is the quad's corner at the origin when nothing is applied.
    auto firstPosition = [&](const std::vector<std::string>& switches) {
        std::vector<std::string> arguments = switches;
        arguments.push_back(scene);
        arguments.push_back(Resources());
        EXPECT_EQ(RunDriver(arguments, &moved).Exit, 0);
        SSubMeshFile file;
        std::string error;
        EXPECT_TRUE(ReadSubMeshFile(ReadBytes("Generic/Resources/Meshes/scene_000.submesh"), file, error)) << error;
        // The -1 values match none of the expected positions, so an unreadable or empty file
        // cannot pass as the untransformed (0, 0, 0).
        std::vector<float> position(3, -1.0f);
        if (!file.Vertices.empty())
            position.assign(file.Vertices[0].Position, file.Vertices[0].Position + 3);
        return position;
    };
    EXPECT_EQ(firstPosition({}), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(firstPosition({"-g"}), (std::vector<float>{0, 0, 2}));
    EXPECT_EQ(firstPosition({"-w"}), (std::vector<float>{5, 0, 0}));
    EXPECT_EQ(firstPosition({"-g", "-w"}), (std::vector<float>{5, 0, 0})) << "world space only";

    // Upgrade and old format change nothing; static drops the skin and the
    // bones; flat drops the parents.
    SSceneDouble hero;
    hero.Build = &BuildHero;
    // Joins the descriptor and the sub-mesh bytes into one string, so that a single comparison
    // covers both files. Every call overwrites the files of the call before.
    auto outputs = [&](const std::vector<std::string>& switches) {
        std::vector<std::string> arguments = switches;
        arguments.push_back(scene);
        arguments.push_back(Resources());
        EXPECT_EQ(RunDriver(arguments, &hero).Exit, 0);
        const ta_test_support::Bytes bytes = ReadBytes("Generic/Resources/Meshes/scene_000.submesh");
        return ReadText("Generic/Resources/Meshes/scene.mesh") + "|" + std::string(bytes.begin(), bytes.end());
    };
    const std::string plain = outputs({});
    // Confirms that the plain run does write parents; without this the search for "parent=" after
    // "-f" could succeed for the wrong reason.
    EXPECT_NE(plain.find("parent=\"Hip\""), std::string::npos) << plain;
    EXPECT_EQ(outputs({"-up", "-v1"}), plain);
    EXPECT_EQ(outputs({"--upgrade", "--old-format"}), plain);
    const std::string flat = outputs({"-f"});
    EXPECT_EQ(flat.find("parent="), std::string::npos);
    EXPECT_NE(flat.find("<bone_list>"), std::string::npos);
    // Leaves the static version of the files on disk, which is what the read below examines. Bit 8
    // of the flags stands for skin influences and must be clear there.
    const std::string still = outputs({"-s"});
    EXPECT_EQ(still.find("<bone_list>"), std::string::npos);
    SSubMeshFile file;
    std::string error;
    ASSERT_TRUE(ReadSubMeshFile(ReadBytes("Generic/Resources/Meshes/scene_000.submesh"), file, error)) << error;
    EXPECT_EQ(file.Flags() & 8, 0);
    // Writes the skinned files again, so the same read now has to find bit 8 set. This shows that
    // the switch, and not the scene, cleared it.
    outputs({});
    ASSERT_TRUE(ReadSubMeshFile(ReadBytes("Generic/Resources/Meshes/scene_000.submesh"), file, error)) << error;
    EXPECT_EQ(file.Flags() & 8, 8);
}

// Tests the two steps one after the other: TaFBXGetFullFolder turns the destination into a clean
// absolute folder, and TaFBXComposeFolders cuts it and adds the four subfolders.
TEST_F(TaFBXMeshImporterProgram, ResourceRootIsCutAfterTheLastGenericResources)
{
    struct SCase
    {
        std::string Destination;
        bool Found;
        std::string Root;
        char Separator;
    };
    // The last match wins when the text occurs twice, letters must match in case, and "ResourcesX"
    // is not accepted as "Resources". Dots are resolved before the search:
    // "/p/Generic/Resources/../hero.mesh" lies in "/p/Generic/" and is not found, while "/./"
    // simply disappears.
    const SCase cases[] = {
        {"/p/Generic/Resources/", true, "/p/Generic/Resources/", '/'},
        {"/p/Generic/Resources/Meshes/hero.mesh", true, "/p/Generic/Resources/", '/'},
        {"/a/Generic/Resources/b/Generic/Resources/Meshes/x.mesh", true, "/a/Generic/Resources/b/Generic/Resources/",
         '/'},
        {"/p/Generic\\Resources\\hero.mesh", true, "/p/Generic/Resources/", '/'},
        {"/p/generic/resources/hero.mesh", false, "", '/'},
        {"/p/Generic/ResourcesX/hero.mesh", false, "", '/'},
        {"/p/Generic/Resources/../hero.mesh", false, "", '/'},
        {"/p/Generic/./Resources/hero.mesh", true, "/p/Generic/Resources/", '/'},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Destination);
        // Made anew per case, so the empty root expected for a destination that is not found
        // cannot be hidden by the root of an earlier case.
        STaFBXMeshImporterFolders folders;
        EXPECT_EQ(TaFBXComposeFolders(TaFBXGetFullFolder(c.Destination.c_str()), folders), c.Found);
        EXPECT_EQ(folders.ResourceRoot, c.Root);
        if (c.Found)
        {
            EXPECT_EQ(folders.Meshes, c.Root + "Meshes/");
            EXPECT_EQ(folders.Material, c.Root + "Material/");
            EXPECT_EQ(folders.Shaders, c.Root + "Shaders/");
            EXPECT_EQ(folders.Textures, c.Root + "Textures/");
        }
    }
    // Either separator in a folder given as it is.
    STaFBXMeshImporterFolders folders;
    // Called without TaFBXGetFullFolder, so the backslashes survive. The subfolders are then
    // joined with the separator the folder already uses, giving "Meshes\" and not "Meshes/".
    ASSERT_TRUE(TaFBXComposeFolders("C:\\p\\Generic\\Resources\\x\\", folders));
    EXPECT_EQ(folders.ResourceRoot, "C:\\p\\Generic\\Resources\\");
    EXPECT_EQ(folders.Meshes, "C:\\p\\Generic\\Resources\\Meshes\\");
    // Relative destinations start from the current folder.
    EXPECT_EQ(TaFBXGetFullFolder("rel/x.mesh"), (fs::current_path() / "rel").string() + "/");

    // End to end: a destination holding the text twice writes below the last.
    for (const char* folder : {"Meshes", "Material"})
        fs::create_directories(Path(std::string("Generic/Resources/Generic/Resources/") + folder));
    SSceneDouble hero;
    hero.Build = &BuildHero;
    // The destination names a file here, so the outputs take their name from "Hero.mesh", in lower
    // case, and not from scene.fbx as they do when the destination is a folder.
    const SDriverRun run =
        RunDriver({Path("scene.fbx"), Path("Generic/Resources/Generic/Resources/Meshes/Hero.mesh")}, &hero);
    EXPECT_EQ(run.Exit, 0) << run.Out;
    EXPECT_TRUE(Exists("Generic/Resources/Generic/Resources/Meshes/hero_000.submesh"));
    EXPECT_TRUE(Exists("Generic/Resources/Generic/Resources/Meshes/hero.mesh"));
    EXPECT_TRUE(Exists("Generic/Resources/Generic/Resources/Material/hero.materials"));
    // The outer folder also matches Generic/Resources, so it must stay empty to show that the
    // first occurrence was not used.
    EXPECT_TRUE(EntryNames("Generic/Resources/Meshes").empty());
}

// Each block spoils one output, runs the driver and then puts the folder tree back in order for
// the next block.
TEST_F(TaFBXMeshImporterProgram, OutputsThatCannotBeWrittenFailTheRunNamingThePath)
{
    SSceneDouble hero;
    hero.Build = &BuildHero;
    const std::string scene = Path("scene.fbx");
    {
        SCOPED_TRACE("missing Meshes folder");
        // Both files that belong in this folder must be reported by path, and the material list
        // must still be written: one failed output does not stop the others.
        fs::remove_all(Path("Generic/Resources/Meshes"));
        const SDriverRun run = RunDriver({scene, Resources()}, &hero);
        EXPECT_EQ(run.Exit, 1);
        EXPECT_TRUE(run.Has("[  ERROR] Unable to write the sub-mesh file " + Meshes("scene_000.submesh")))
            << run.Out;
        EXPECT_TRUE(run.Has("[  ERROR] Unable to write the mesh descriptor " + Meshes("scene.mesh")));
        EXPECT_TRUE(run.Has("Program Failed!"));
        EXPECT_TRUE(Exists("Generic/Resources/Material/scene.materials")) << "the other outputs are still written";
        fs::create_directories(Path("Generic/Resources/Meshes"));
    }
    {
        SCOPED_TRACE("missing Material folder");
        fs::remove_all(Path("Generic/Resources/Material"));
        const SDriverRun run = RunDriver({scene, Resources()}, &hero);
        EXPECT_EQ(run.Exit, 1);
        EXPECT_TRUE(run.Has("Unable to write the material list")) << run.Out;
        EXPECT_TRUE(run.Has("Program Failed!"));
        fs::create_directories(Path("Generic/Resources/Material"));
    }
    {
        SCOPED_TRACE("read-only descriptor");
        WriteText("Generic/Resources/Meshes/scene.mesh", "kept");
        // On POSIX systems, replacing a file by renaming another over it needs write access to the
        // folder alone. The old text must survive all the same, so the file's own permission has
        // to count.
        fs::permissions(Path("Generic/Resources/Meshes/scene.mesh"), fs::perms::owner_read);
        const SDriverRun run = RunDriver({scene, Resources()}, &hero);
        EXPECT_EQ(run.Exit, 1);
        EXPECT_TRUE(run.Has("Unable to write the mesh descriptor " + Meshes("scene.mesh"))) << run.Out;
        EXPECT_EQ(ReadText("Generic/Resources/Meshes/scene.mesh"), "kept");
        // Gives back write access, so that the next block fails for its own reason and not because
        // of this file.
        fs::permissions(Path("Generic/Resources/Meshes/scene.mesh"), fs::perms::owner_all);
    }
    {
        SCOPED_TRACE("the source named as an output");
        // The earlier blocks may have left a sub-mesh file under this name, hence the overwrite
        // option. The copy then serves as the source of the next run.
        fs::copy_file(scene, Meshes("scene_000.submesh"), fs::copy_options::overwrite_existing);
        // The destination gives the name "scene", so the first sub-mesh file would be
        // scene_000.submesh, the very file being imported. The run must stop with the source's
        // content unchanged.
        const SDriverRun run = RunDriver({Meshes("scene_000.submesh"), Path("Generic/Resources/Meshes/scene.mesh")},
                                         &hero);
        EXPECT_EQ(run.Exit, 1);
        EXPECT_TRUE(run.Has("would replace the scene itself")) << run.Out;
        EXPECT_EQ(ReadText("Generic/Resources/Meshes/scene_000.submesh"), ReadText("scene.fbx"));
    }
    // No temporary file is left behind by any of the failed writes.
    for (const std::string& name : EntryNames("Generic/Resources/Meshes"))
        EXPECT_TRUE(name == "scene.mesh" || name.find(".submesh") != std::string::npos) << name;
}

TEST_F(TaFBXMeshImporterProgram, TheEditorsCallWithBlanksAndSemicolonsAsSeparateWords)
{
    // The editor hands -t, the source and the project's Resources folder with
    // a trailing separator, each as a word of its own: a blank or a ';' in a
    // path stays part of it and runs nothing.
    const std::string project = "My Game;touch pwned";
    for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
        fs::create_directories(Path(project + "/Generic/Resources/" + folder));
    // The upper-case extension and the capitals in the name also test that such a file is accepted
    // and that the outputs are lower-cased.
    const std::string source = Path("Hero Box;touch pwned.FBX");
    fs::copy_file(ModelPath("box.fbx"), source);
    const std::string destination = Path(project + "/Generic/Resources") + "/";
    // Starts the program as a separate process, where the importer double cannot be used, so the
    // source is a copy of a real scene.
    const ta_test_support::SToolRun run =
        ta_test_support::RunTool("TaFBXMeshImporter", {"-t", source, destination});
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Program Success!"), std::string::npos) << run.Out;
    const std::string meshes = project + "/Generic/Resources/Meshes";
    EXPECT_TRUE(Exists(meshes + "/hero box;touch pwned.mesh")) << "the mesh name is the source's, lower-cased";
    EXPECT_TRUE(Exists(meshes + "/hero box;touch pwned_000.submesh"));
    EXPECT_TRUE(Exists(project + "/Generic/Resources/Material/hero box;touch pwned.materials"));
    // If a shell had split the words at the ';', "touch pwned" would have run and left this file,
    // in the test's folder or in the current one, so both places are checked.
    EXPECT_FALSE(Exists("pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));

    // The program's exit codes as a caller sees them.
    EXPECT_EQ(ta_test_support::RunTool("TaFBXMeshImporter", {"--nonsense"}).ExitCode, 4);
    EXPECT_EQ(ta_test_support::RunTool("TaFBXMeshImporter", {Path("absent.fbx"), destination}).ExitCode, 1);
    // An empty command line exits with 1 and not with 4: it does parse, and the run fails
    // afterwards for want of a source.
    EXPECT_EQ(ta_test_support::RunTool("TaFBXMeshImporter", {}).ExitCode, 1);
}
