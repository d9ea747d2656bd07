// Texture rules: loading the rules file (rules replacing rules, rules of other
// targets, every message), the texts filters are tested on, filter matching
// with wild cards, folders and extensions, the choice between loaded and
// built-in tables, the options text of a rule, and the DX9 normal-map
// conversion as the texture compiler receives it.
#include "TaAssetCompilerToolsFolder.h"

#include "TaAssetCompilation/TaAssetConverterTable.h"
#include "TaAssetCompilation/TaTextureRules.h"
#include "TaAssetCompilation/TaWorkerPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ta_asset_compiler_test
{

using namespace ta_test_support;

namespace
{

// Expected outputs are built by joining these texts in the order the loader prints them and
// comparing the whole capture, so wording and the closing newline must both match exactly.
const char* const MSG_MISSING = "Missing or invalid texture resources configuration file.\n";
const char* const MSG_NOT_RULES = "Not a texture resources configuration file.\n";
const char* const MSG_UNNAMED = "Unnamed textures rule will be skipped.\n";
const char* const MSG_NO_RULE = "Filters applying no rules will be skipped (it's not possible to prevent conversion "
                                "of a texture).\n";
const char* const MSG_UNKNOWN = "Unknown texture rule referenced by filter.\n";
const char* const MSG_EMPTY_DEFAULT = "Empty texture rule in default filter.\n";
const char* const MSG_UNKNOWN_DEFAULT = "Unknown texture rule referenced by default filter.\n";

// Flattens a rule into one short text so a single comparison covers all its fields and a failure
// reads easily. Name, Format and Gamma must not be null, because they are turned into or appended
// to a std::string.
std::string Describe(const STaTextureRule* rule)
{
    // Stands for "no rule" in the expected columns. It cannot be confused with a real rule, whose
    // text always contains a colon.
    if (rule == nullptr)
        return "none";
    std::string text = std::string(rule->Name) + ":" + rule->Format + "," + rule->Gamma;
    // An absent target gamma is a null pointer, not an empty text. The case with empty attributes
    // relies on this: it expects no ",out " part at all.
    if (rule->TargetGamma != nullptr)
        text += std::string(",out ") + rule->TargetGamma;
    text += rule->Mipmaps ? ",M" : "";
    text += rule->NormalMap ? ",N" : "";
    // A factor of 1 is left out, so most expected texts stay short. A factor of 3 ends the text
    // with ",x3", as in "n:dxt5n,2.0,out 1.8,N,x3".
    if (rule->Downscale != 1)
        text += ",x" + std::to_string(rule->Downscale);
    return text;
}

} // namespace

// Gives each test its own temporary folder and two shortcuts around the process-wide rules object:
// one fills it from a text, the other asks which rule a source gets.
class TaTextureRulesTest : public TempFolderTest
{
protected:
    TaTextureRulesTest() : TempFolderTest("ta_texture_rules_") {}

    void TearDown() override
    {
        // The rules object outlives the test. Without this release, a later test expecting the
        // built-in tables would still see the rules loaded here.
        CTaTextureRules::GetInstance().Release();
        TempFolderTest::TearDown();
    }

    // Loads the text as the rules file for the target; what it printed.
    std::string Load(const std::string& text, ETaAssetTarget target)
    {
        // Written before the capture starts, so the returned text holds what the loader printed.
        // Each call overwrites the same file. GoogleTest allows one stdout capture at a time, so
        // callers must not be capturing already.
        WriteText("rules.xml", text);
        ::testing::internal::CaptureStdout();
        CTaTextureRules::GetInstance().Load(target, EngineSpelling(Path("rules.xml")).c_str());
        return ::testing::internal::GetCapturedStdout();
    }

    // The rule chosen for a source the way a conversion chooses it.
    std::string Chosen(ETaAssetTarget target, const char* source)
    {
        // The built-in tables are passed in every time, yet a loaded file still takes precedence
        // inside the call. "out" is a dummy output path, since just the rule is looked at.
        return Describe(PrepareTextureConversion(target, GetBuiltInTextureFilters(target),
                                                 GetBuiltInDefaultTextureRule(target), source, "out")
                            .Rule);
    }
};

// Each row is one rules file loaded for one target, checked for the printed text, the loaded
// state, the rules kept in order, the number of filters and the default rule.
TEST_F(TaTextureRulesTest, LoadingTakesRulesFiltersAndTheDefaultWithTheirMessages)
{
    struct SCase
    {
        const char* Name;
        std::string File; // null-like "" writes no file
        ETaAssetTarget Target;
        // The complete output in printing order. An empty text means the load must be silent,
        // which also proves that rules for other targets are passed over without a message.
        std::string Messages;
        bool Loaded;
        std::vector<std::string> Rules; // in order
        int Filters;
        std::string Default;
    };
    // The names differ only in case, so on PS3 the second rule takes the place of the first as a
    // whole: gamma becomes the default 1.0 instead of keeping 2.2. On DX9 the second is ignored.
    // The filter finds the rule by "OPAQUE" either way.
    const std::string opaqueTwice = "<textures>"
                                    "<rule name=\"Opaque\" format=\"dxt1\" gamma=\"2.2\"/>"
                                    "<rule name=\"opaque\" platform=\"ps3\" format=\"dxt5\"/>"
                                    "<filter rule=\"OPAQUE\" file_name=\"*_color\"/>"
                                    "</textures>";
    // On targets other than Linux the rule is not kept, so the filter and the default filter both
    // point at nothing. That gives two messages, but the file still counts as loaded.
    const std::string linuxOnly = "<textures>"
                                  "<rule name=\"gl\" platform=\"Linux\" format=\"rgba\"/>"
                                  "<filter rule=\"gl\" file_dir=\"gui\"/>"
                                  "<default_filter rule=\"gl\"/>"
                                  "</textures>";
    // In the row with every skip message, the two rules without a usable name, the two filters
    // without a rule and the filter naming "b" are dropped, leaving one rule and one filter. The
    // empty default filter comes first and settles the matter: the later one naming "a" has no
    // effect, so the default stays "none". The row with every field also shows that element names
    // ignore case.
    const SCase cases[] = {
        {"Opaque then opaque for PS3", opaqueTwice, e_asset_target_ps3, "", true, {"opaque:dxt5,1.0,M"}, 1, "none"},
        {"Opaque then opaque for DX9", opaqueTwice, e_asset_target_dx9, "", true, {"Opaque:dxt1,2.2,M"}, 1, "none"},
        {"Linux-only rule on DX11", linuxOnly, e_asset_target_dx11, std::string(MSG_UNKNOWN) + MSG_UNKNOWN_DEFAULT,
         true, {}, 0, "none"},
        {"Linux-only rule on Linux", linuxOnly, e_asset_target_linux, "", true, {"gl:rgba,1.0,M"}, 1,
         "gl:rgba,1.0,M"},
        {"every field", "<Textures><RULE name=\"n\" format=\"dxt5n\" gamma=\"2.0\" target_gamma=\"1.8\" "
                        "is_normalmap=\"true\" mipmaps=\"false\" downscale=\"3\"/></Textures>",
         e_asset_target_linux, "", true, {"n:dxt5n,2.0,out 1.8,N,x3"}, 0, "none"},
        {"empty attributes take the defaults", "<textures><rule name=\"e\" format=\"\" gamma=\"\" target_gamma=\"\" "
                                               "mipmaps=\"\" is_normalmap=\"\" downscale=\"\"/></textures>",
         e_asset_target_dx9, "", true, {"e:rgba,1.0,M"}, 0, "none"},
        {"every skip message", "<textures><rule format=\"dxt1\"/><rule name=\"\"/><rule name=\"a\"/>"
                               "<filter file_name=\"x\"/><filter rule=\"\"/><filter rule=\"b\"/>"
                               "<filter rule=\"A\" file_ext=\"tga\"/><default_filter rule=\"\"/>"
                               "<default_filter rule=\"a\"/></textures>",
         e_asset_target_dx9,
         std::string(MSG_UNNAMED) + MSG_UNNAMED + MSG_NO_RULE + MSG_NO_RULE + MSG_UNKNOWN + MSG_EMPTY_DEFAULT, true,
         {"a:rgba,1.0,M"}, 1, "none"},
        {"rules without filters", "<textures><rule name=\"r\"/><default_filter rule=\"R\"/></textures>",
         e_asset_target_xbox360, "", true, {"r:rgba,1.0,M"}, 0, "r:rgba,1.0,M"},
        {"wrong root", "<rules><rule name=\"a\"/></rules>", e_asset_target_dx9, MSG_NOT_RULES, false, {}, 0, "none"},
        {"not XML", "<textures><rule name=\"a\">", e_asset_target_dx9, MSG_MISSING, false, {}, 0, "none"},
        {"missing file", "", e_asset_target_dx9, MSG_MISSING, false, {}, 0, "none"},
    };
    // The rules object is not released between rows, so each load must also discard what the
    // previous row left. The failing rows at the end expect no rules, filters or default despite
    // the successful loads before them.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Removes the previous row's file, otherwise the missing-file row would load it. Removing
        // a file that does not exist is not an error.
        fs::remove(Path("rules.xml"));
        std::string printed;
        // The Load helper would create an empty file here, which is a different case from a
        // missing one, so the loader is called directly.
        if (c.File.empty())
        {
            ::testing::internal::CaptureStdout();
            CTaTextureRules::GetInstance().Load(c.Target, EngineSpelling(Path("rules.xml")).c_str());
            printed = ::testing::internal::GetCapturedStdout();
        }
        else
        {
            printed = Load(c.File, c.Target);
        }
        const CTaTextureRules& rules = CTaTextureRules::GetInstance();
        EXPECT_EQ(printed, c.Messages);
        EXPECT_EQ(rules.IsLoaded(), c.Loaded);
        std::vector<std::string> got;
        for (const STaTextureRule& rule : rules.GetRules())
            got.push_back(Describe(&rule));
        EXPECT_EQ(got, c.Rules);
        int filters = 0;
        // The filters form an array ended by an entry without a rule, and the pointer itself may
        // be null when there are none. The loop accepts both.
        for (const STaTextureFilter* f = rules.GetFilters(); f != nullptr && f->Rule != nullptr; ++f)
            ++filters;
        EXPECT_EQ(filters, c.Filters);
        EXPECT_EQ(Describe(rules.GetDefaultRule()), c.Default);
    }
}

TEST_F(TaTextureRulesTest, PathsSplitIntoLowerCaseFolderTrimmedNameAndExtension)
{
    // Digits, underscores and spaces are trimmed from the end of the name only: "Wall_Color_01"
    // becomes "wall_color" and "rock 2_" becomes "rock", while the 0 inside
    // "gui_pause_menu.0.tileset" stays. "123" trims away to nothing. A path without a folder
    // yields "/", and the extension starts after the last dot.
    const char* const cases[][4] = {
        // path, folder, name, extension
        {"C:\\Game\\Textures\\Wall_Color_01.TGA", "c:/game/textures/", "wall_color", "tga"},
        {"D:\\x\\rock 2_.png", "d:/x/", "rock", "png"},
        {"D:\\x\\123.tga", "d:/x/", "", "tga"},
        {"/p/Sprites/A.b.Tga", "/p/sprites/", "a.b", "tga"},
        {"noext", "/", "noext", ""},
        {"a\\gui_pause_menu.0.tileset.tga", "a/", "gui_pause_menu.0.tileset", "tga"},
    };
    for (const auto& c : cases)
    {
        std::string folder;
        std::string name;
        std::string extension;
        SplitTexturePath(c[0], folder, name, extension);
        EXPECT_EQ(folder, c[1]) << c[0];
        EXPECT_EQ(name, c[2]) << c[0];
        EXPECT_EQ(extension, c[3]) << c[0];
    }
}

TEST_F(TaTextureRulesTest, FiltersMatchNamesFoldersAndExtensions)
{
    const STaTextureRule rule = {"r", "rgba", "1.0", nullptr, false, true, 1};
    struct SCase
    {
        // The values after the rule are, in order, the name's ending, its beginning, the exact
        // name, the folder, the extension and the inner parts. A null or empty entry sets no
        // condition.
        STaTextureFilter Filter;
        const char* Name;
        const char* Folder;
        const char* Extension;
        bool Match;
    };
    // With beginning "wa" and ending "r", "wall_color" leaves "ll_colo", where "ll", "_" and "co"
    // are found one after another. "b" then "a" fails on "ab" because nothing follows the b. The
    // folder is found anywhere in the path, so "Sprites" matches "sprites_on_4". Filter texts
    // ignore case. The last two rows differ only in extension, showing that all conditions must
    // hold together.
    const SCase cases[] = {
        {{&rule, "or", nullptr, nullptr, nullptr, nullptr, {"_col"}}, "wall_color", "/", "tga", true},
        {{&rule, "or", nullptr, nullptr, nullptr, nullptr, {"_col"}}, "wall_col", "/", "tga", false}, // suffix consumed
        {{&rule, "r", "wa", nullptr, nullptr, nullptr, {"ll", "_", "co"}}, "wall_color", "/", "", true},
        {{&rule, nullptr, "all", nullptr, nullptr, nullptr, {}}, "wall_color", "/", "", false},
        {{&rule, nullptr, nullptr, nullptr, nullptr, nullptr, {"b", "a"}}, "ab", "/", "", false}, // parts in order
        {{&rule, nullptr, nullptr, "HERO", "nowhere", "dds", {}}, "hero", "/x/", "png", true},   // exact name only
        {{&rule, nullptr, nullptr, "hero", nullptr, nullptr, {}}, "heros", "/", "png", false},
        {{&rule, nullptr, nullptr, nullptr, "Sprites", nullptr, {}}, "a", "/g/resources/sprites_on_4/", "tga", true},
        {{&rule, nullptr, nullptr, nullptr, "Sprites", nullptr, {}}, "a", "/g/resources/textures/", "tga", false},
        {{&rule, nullptr, nullptr, nullptr, nullptr, "TGA", {}}, "a", "/", "tga", true},
        {{&rule, nullptr, nullptr, nullptr, nullptr, "tga", {}}, "a", "/", "", false},
        {{&rule, nullptr, nullptr, nullptr, nullptr, nullptr, {}}, "anything", "/", "", true},
        {{&rule, "_Nrm", nullptr, nullptr, "Hero", "png", {}}, "boss_nrm", "/chars/hero/", "png", true},
        {{&rule, "_Nrm", nullptr, nullptr, "Hero", "png", {}}, "boss_nrm", "/chars/hero/", "tga", false},
    };
    // Rows have no names, so a failure is identified by its position, counted from zero.
    int index = 0;
    for (const SCase& c : cases)
    {
        EXPECT_EQ(MatchTextureFilter(c.Name, c.Filter, c.Folder, c.Extension), c.Match) << "case " << index;
        ++index;
    }
}

TEST_F(TaTextureRulesTest, TheRuleOfATextureComesFromTheLoadedOrTheBuiltInTables)
{
    // The hero filter names a folder and extension that no source here has, to show that an exact
    // name decides alone. The pattern "*_col*or" asks for "_col" inside and "or" at the end, which
    // "Wall_Color_01" meets once its trailing "_01" is trimmed.
    const std::string file = "<textures>"
                             "<rule name=\"Colour\" format=\"dxt1\" gamma=\"2.2\"/>"
                             "<rule name=\"hero\" format=\"dxt5\"/>"
                             "<rule name=\"fallback\" format=\"rgba\" mipmaps=\"0\"/>"
                             "<filter rule=\"hero\" file_name=\"hero\" file_dir=\"nowhere\" file_ext=\"dds\"/>"
                             "<filter rule=\"colour\" file_name=\"*_col*or\"/>"
                             "<default_filter rule=\"fallback\"/>"
                             "</textures>";
    struct SCase
    {
        ETaAssetTarget Target;
        const char* Source;
        const char* Rule;
    };
    // Built-in tables (no file loaded).
    const SCase builtIn[] = {
        {e_asset_target_linux, "G\\Resources\\Textures\\x_colora.tga", "transparent:rgba,2.2,M"},
        {e_asset_target_linux, "G\\Resources\\Textures\\x_color.tga", "opaque:rgba,2.2,M"},
        {e_asset_target_linux, "G\\Resources\\Textures\\x_nrm.tga", "normalmap:rgba,1.0,M,N"},
        {e_asset_target_linux, "G\\Resources\\Sprites_on_2\\hero_color.tga", "sprite:rgba,2.2"},
        {e_asset_target_linux, "G\\Resources\\Textures\\gui_pause_menu.0.tileset.tga", "gui opaque:rgba,2.2"},
        {e_asset_target_linux, "G\\Resources\\Textures\\gui_htp.0.tileset.tga", "gui transparent:rgba,2.2"},
        {e_asset_target_dx9, "G\\Resources\\Textures\\gui_htp.0.tileset.tga", "default:dxt5,2.2,M"},
        {e_asset_target_ps3, "G\\Resources\\Textures\\gui_htp.0.tileset.tga", "gui transparent:dxt5,2.2"},
        {e_asset_target_ps3, "G\\Resources\\Textures\\plain.tga", "default:dxt5,2.2,M"},
        {e_asset_target_dx11, "G\\Resources\\Textures\\rock_spec01.tga", "opaque:dxt1,2.2,M"},
        {e_asset_target_xbox360, "G\\Resources\\Textures\\rock_nrm.tga", "normalmap:dxn,1.0,M,N"},
        {e_asset_target_xbox_one, "G\\Resources\\Textures\\sky_raw.tga", "raw:rgba,1.0,M"},
        {e_asset_target_dx9, "G\\Resources\\Textures\\123.tga", "default:dxt5,2.2,M"},
    };
    // Must run before the first Load, while no file is active. The same name can get different
    // rules by target: "gui_htp.0.tileset" is "gui transparent" on Linux and PS3 but "default" on
    // DX9. In a sprites folder, "hero_color" gets the sprite rule despite its "_color" ending.
    for (const SCase& c : builtIn)
        EXPECT_EQ(Chosen(c.Target, c.Source), c.Rule) << c.Source << " for " << GetAssetTargetFolderName(c.Target);

    // A loaded file replaces the built-in filters entirely.
    EXPECT_EQ(Load(file, e_asset_target_dx9), "");
    const SCase loaded[] = {
        {e_asset_target_dx9, "C:\\G\\Textures\\Wall_Color_01.TGA", "Colour:dxt1,2.2,M"},
        {e_asset_target_dx9, "C:\\elsewhere\\hero_2.png", "hero:dxt5,1.0,M"},
        {e_asset_target_dx9, "C:\\G\\Textures\\x_nrm.tga", "fallback:rgba,1.0"}, // no built-in "_nrm"
        {e_asset_target_dx9, "C:\\G\\Textures\\123.tga", "default:dxt5,2.2,M"},  // empty name: built-in default
    };
    for (const SCase& c : loaded)
        EXPECT_EQ(Chosen(c.Target, c.Source), c.Rule) << c.Source;

    // Rules but no filters: the file's default, else the built-in default.
    Load("<textures><rule name=\"mine\" format=\"dxt3\"/><default_filter rule=\"mine\"/></textures>",
         e_asset_target_linux);
    // The built-in filters would pick "normalmap" for this name on Linux. Getting "mine" shows
    // that a loaded file switches them off even when it brings no filters itself.
    EXPECT_EQ(Chosen(e_asset_target_linux, "G\\Textures\\x_nrm.tga"), "mine:dxt3,1.0,M");
    Load("<textures><rule name=\"mine\" format=\"dxt3\"/></textures>", e_asset_target_linux);
    // The second load also drops the first file's default, so the choice falls through to the
    // built-in default rule, though a rule named "mine" is loaded again.
    EXPECT_EQ(Chosen(e_asset_target_linux, "G\\Textures\\x_nrm.tga"), "default:rgba,2.2,M");

    // Without a built-in default either: the fallback rule.
    EXPECT_EQ(Describe(PrepareTextureConversion(e_asset_target_linux, nullptr, nullptr, "a\\x.tga", "o").Rule),
              "fallback:rgba,1.0");
}

TEST_F(TaTextureRulesTest, OptionsFollowTheRule)
{
    struct SCase
    {
        const char* Rule;
        const char* Options;
    };
    // Downscale 0 and 1 both leave out "-rescale". Switching mipmaps off removes "-genmipmap"
    // rather than adding an option, and "-outgamma" appears only when a target gamma is given.
    const SCase cases[] = {
        {"<rule name=\"r\" downscale=\"0\"/>", " -genmipmap -format rgba -gamma 1.0"},
        {"<rule name=\"r\" downscale=\"1\"/>", " -genmipmap -format rgba -gamma 1.0"},
        {"<rule name=\"r\" downscale=\"3\"/>", " -genmipmap -format rgba -gamma 1.0 -rescale 3"},
        {"<rule name=\"r\" mipmaps=\"false\" is_normalmap=\"1\" format=\"dxn\" gamma=\"2.2\" target_gamma=\"1.0\"/>",
         " -normal -format dxn -gamma 2.2 -outgamma 1.0"},
    };
    for (const SCase& c : cases)
    {
        // Making the rule the default and giving no filters means any source gets it, so the test
        // does not depend on name matching.
        Load(std::string("<textures>") + c.Rule + "<default_filter rule=\"r\"/></textures>", e_asset_target_xbox360);
        const STaTextureConversion conversion =
            PrepareTextureConversion(e_asset_target_xbox360, GetBuiltInTextureFilters(e_asset_target_xbox360),
                                     GetBuiltInDefaultTextureRule(e_asset_target_xbox360), "G\\a b\\t.tga",
                                     "C\\a b\\t.dds");
        // The options begin with a space, so they can follow the target name directly in the full
        // argument text. There the output comes before the source, and both are quoted because
        // their folders contain a space.
        EXPECT_STREQ(conversion.Options.GetText(), c.Options) << c.Rule;
        EXPECT_EQ(std::string(conversion.Arguments.GetText()),
                  std::string("Xbox360") + c.Options + " -o \"C\\a b\\t.dds\" \"G\\a b\\t.tga\"");
    }
}

TEST_F(TaTextureRulesTest, TheDX9NormalMapExampleStartsTheCompilerWithItsArguments)
{
    const fs::path tools = m_root / "tools";
    LinkFakeTool(tools, "TaTextureCompiler");
    // The conversion starts its compiler from this tools folder, so the table must be set up
    // before converting.
    CTaAssetConverterTable::GetInstance().Initialize(tools.string().c_str(), "C:\\Game\\Generic");
    // The fake tool runs as a child process and inherits this variable, so it must be set before
    // the conversion starts and stay in scope until the child has ended.
    CScopedEnvironment log("TA_FAKE_TOOL_LOG", Path("tools.log").c_str());
    CTaTextureRules::GetInstance().Release(); // no rules file

    const char* source = "C:\\Game\\Generic\\Resources\\Textures\\hero_nrm.tga";
    const char* output = "C:\\Temp\\Windows\\DX9\\Resources\\Textures\\hero_nrm.dds";
    ::testing::internal::CaptureStdout();
    // Starts the compiler without waiting for its result. The wait that follows is needed before
    // reading the log, which could otherwise still be missing or incomplete.
    ConvertTextureDX9(source, output);
    WaitForAllWorkers();
    const std::string printed = ::testing::internal::GetCapturedStdout();

    // Compares just the first printed line, including its newline, so later output does not
    // matter. With no newline at all, npos + 1 wraps to 0 and the empty text fails the comparison.
    EXPECT_EQ(printed.substr(0, printed.find('\n') + 1),
              "    using rule \"normalmap\" ( -genmipmap -normal -format dxt5n -gamma 1.0 )\n");
    // These are the arguments as the child received them, already split and without the quotes
    // around the paths. Comparing the whole list also proves that the compiler ran exactly once.
    const std::vector<SRun> expected = {
        {"TaTextureCompiler", "DX9", "-genmipmap", "-normal", "-format", "dxt5n", "-gamma", "1.0", "-o", output,
         source}};
    EXPECT_EQ(ReadRuns(m_root / "tools.log"), expected);
}

} // namespace ta_asset_compiler_test
