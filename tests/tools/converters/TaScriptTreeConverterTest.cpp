// The script-tree converter: template expansion in memory, then the real
// TaScriptTreeConverter program -- XML to little- and big-endian SML read back
// by the engine, the help, and every failure exiting with 255 (-1) and
// writing nothing.
#include "tools/converters/TaTemplatesTestSupport.h"

#include "TaTemplates/TaScriptTreeConverter.h"
#include "TaTemplates/TaTemplate.h"

#include <string>

namespace ta_script_tree_converter_test
{

using ta_templates_test::Bytes;
using ta_templates_test::Dump;
using ta_templates_test::LoadSml;
using ta_templates_test::ParseXml;
using ta_templates_test::RunTool;
using ta_templates_test::SToolRun;

const char* const TEMPLATES_XML = "<template_list>"
                                  "  <template name='T'>"
                                  "    <parameter name='p1' type='int' value='3'/>"
                                  "    <parameter name='p2' type='int'><parameter value='1'/><parameter value='2'/>"
                                  "    </parameter>"
                                  "    <sub_object name='s'/>"
                                  "  </template>"
                                  "</template_list>";

// What the expansion of T appends.
const char* const EXPANDED_T = "parameter(name=p1,type=int,value=3) "
                               "parameter(name=p2,type=int)[parameter(value=1) parameter(value=2)] "
                               "sub_object(name=s)";

void ReadTemplates(const char* xml, CTaArray<CTaTemplate>& list)
{
    CTaScriptTree tree;
    ParseXml(tree, xml);
    ASSERT_EQ(TaReadTemplateList(*tree.GetRootNode(), list), e_template_list_read);
}

std::string Expand(const char* xml, const CTaArray<CTaTemplate>& list)
{
    CTaScriptTree tree;
    ParseXml(tree, xml);
    EXPECT_TRUE(CTaScriptTreeConverter::ExpandTemplates(*tree.GetRootNode(), list));
    return Dump(*tree.GetRootNode());
}

TEST(TaTemplateExpansionTest, AReferenceBecomesParametersAndSubObjectsAfterTheOtherChildren)
{
    CTaArray<CTaTemplate> list;
    ReadTemplates(TEMPLATES_XML, list);
    EXPECT_EQ(Expand("<node><a/><template name='T'/><b/></node>", list),
              std::string("node[a b ") + EXPANDED_T + "]");
}

TEST(TaTemplateExpansionTest, ReferencesBelowTheRootAndSideBySide)
{
    CTaArray<CTaTemplate> list;
    ReadTemplates("<template_list>"
                  "  <template name='one'><parameter name='x' type='t' value='1'/></template>"
                  "  <template name='two'><parameter name='y' type='t' value='2'/></template>"
                  "  <template name='one'><parameter name='z' type='t' value='3'/></template>"
                  "</template_list>",
                  list);
    // Two references in a row: the second moves into the first one's slot and
    // is examined next. The later of two templates named alike wins.
    EXPECT_EQ(Expand("<root><group><template name='one'/><template name='two'/><c/></group></root>", list),
              "root[group[c parameter(name=z,type=t,value=3) parameter(name=y,type=t,value=2)]]");
    // Unknown names, names differing in case and references without a name
    // just go.
    EXPECT_EQ(Expand("<root><template name='missing'/><template name='ONE'/><template/><d/></root>", list),
              "root[d]");
}

TEST(TaTemplateExpansionTest, WithoutTemplatesEveryReferenceGoes)
{
    const CTaArray<CTaTemplate> none;
    EXPECT_EQ(Expand("<root k='v'><a><template name='T'/><e/></a><template name='T'/><b/></root>", none),
              "root(k=v)[a[e] b]");
}

TEST(TaTemplateExpansionTest, TheBudgetLimitsTheCopies)
{
    CTaArray<CTaTemplate> list;
    ReadTemplates(TEMPLATES_XML, list); // T costs 2 + 3 + 1 = 6 records
    CTaScriptTree tree;
    ParseXml(tree, "<root><template name='T'/><template name='T'/></root>");
    CTaTemplateBudget enough(12);
    EXPECT_TRUE(CTaScriptTreeConverter::ExpandTemplates(*tree.GetRootNode(), list, &enough));
    ParseXml(tree, "<root><template name='T'/><template name='T'/></root>");
    CTaTemplateBudget tooLittle(11);
    EXPECT_FALSE(CTaScriptTreeConverter::ExpandTemplates(*tree.GetRootNode(), list, &tooLittle));
}

// --- the program ------------------------------------------------------------

class TaScriptTreeConverterToolTest : public ta_templates_test::TemplatesToolTest
{
protected:
    void WriteSources()
    {
        WriteText("source.xml", "<settings version='2'>\n"
                                "  <input name='jump' key='32'/>\n"
                                "  <template name='T'/>\n"
                                "  <sound name='step'><template name='T'/></sound>\n"
                                "</settings>\n");
        WriteText("list.templates", TEMPLATES_XML);
    }

    // The tree an SML output of the tool reads back as.
    std::string ReadOutput(const std::string& name, bool bigEndian)
    {
        CTaScriptTree tree;
        if (!LoadSml(tree, ReadBytes(name), bigEndian) || !tree.GetRootNode())
            return "<unreadable>";
        return Dump(*tree.GetRootNode());
    }
};

const std::string EXPECTED_SETTINGS = std::string("settings(version=2)[input(name=jump,key=32) sound(name=step)[") +
                                      EXPANDED_T + "] " + EXPANDED_T + "]";

TEST_F(TaScriptTreeConverterToolTest, ConvertsToLittleAndBigEndianSml)
{
    WriteSources();
    struct SCase
    {
        const char* Order;
        bool BigEndian;
    };
    const SCase cases[] = {{"LE", false}, {"BE", true}, {"be", true}, {"Be", true}, {"xx", false}};
    // Output names differ by more than letter case: the file layer matches
    // names without regard to case.
    int index = 0;
    for (const SCase& entry : cases)
    {
        const std::string output = "out_" + std::to_string(index++) + ".sml";
        const SToolRun run =
            RunTool("TaScriptTreeConverter", {Path("source.xml"), Path(output), entry.Order, Path("list.templates")});
        EXPECT_EQ(run.ExitCode, 0) << entry.Order << run.Out;
        EXPECT_EQ(run.Out, "Converting " + Path("source.xml") + " to " + Path(output) + "... Done!\n");
        EXPECT_EQ(ReadOutput(output, entry.BigEndian), EXPECTED_SETTINGS) << entry.Order;
    }
    // The big-endian file is the little-endian one with its numbers reversed.
    EXPECT_NE(ReadBytes("out_0.sml"), ReadBytes("out_1.sml"));
    Bytes swapped = ReadBytes("out_1.sml");
    ASSERT_TRUE(ta_templates_test::CSmlSwapper(swapped).Swap());
    EXPECT_EQ(swapped, ReadBytes("out_0.sml"));
}

TEST_F(TaScriptTreeConverterToolTest, WithoutOrWithAMissingTemplatesFileReferencesGo)
{
    WriteSources();
    const std::string expected = "settings(version=2)[input(name=jump,key=32) sound(name=step)]";
    SToolRun run = RunTool("TaScriptTreeConverter", {Path("source.xml"), Path("a.sml"), "LE"});
    EXPECT_EQ(run.ExitCode, 0) << run.Out;
    EXPECT_EQ(ReadOutput("a.sml", false), expected);
    // An empty fourth argument counts as absent; a file that does not load is
    // ignored without a message.
    run = RunTool("TaScriptTreeConverter", {Path("source.xml"), Path("b.sml"), "LE", ""});
    EXPECT_EQ(run.ExitCode, 0) << run.Out;
    EXPECT_EQ(ReadOutput("b.sml", false), expected);
    run = RunTool("TaScriptTreeConverter", {Path("source.xml"), Path("c.sml"), "LE", Path("missing.templates")});
    EXPECT_EQ(run.ExitCode, 0) << run.Out;
    EXPECT_EQ(run.Out, "Converting " + Path("source.xml") + " to " + Path("c.sml") + "... Done!\n");
    EXPECT_EQ(ReadOutput("c.sml", false), expected);
    // An empty file holds no templates either.
    WriteText("empty.templates", "");
    run = RunTool("TaScriptTreeConverter", {Path("source.xml"), Path("d.sml"), "LE", Path("empty.templates")});
    EXPECT_EQ(run.ExitCode, 0) << run.Out;
    EXPECT_EQ(ReadOutput("d.sml", false), expected);
}

TEST_F(TaScriptTreeConverterToolTest, OtherArgumentCountsPrintTheHelp)
{
    const std::string help = "Converts a script tree file to another script tree file format\n"
                             "\n"
                             "TaScriptTreeConverter.exe source destination endianess [templates_file]\n"
                             "\n"
                             "source      : input file (.xml or .sml)\n"
                             "destination : ouput file (.xml or .sml)\n"
                             "endianess\t: LE or BE\n"
                             "templates_file : template file (.templates)\n";
    const std::vector<std::vector<std::string>> argumentLists = {
        {}, {"a", "b"}, {"a", "b", "LE", "t", "extra"}};
    for (const std::vector<std::string>& arguments : argumentLists)
    {
        const SToolRun run = RunTool("TaScriptTreeConverter", arguments);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Out, help);
    }
}

TEST_F(TaScriptTreeConverterToolTest, FailuresExitWithMinusOneAndWriteNothing)
{
    WriteSources();
    WriteText("wrong.templates", "<templates><template name='T'/></templates>");
    WriteText("broken.xml", "<settings><unclosed></settings>");
    WriteText("broken.templates", "<template_list><template name='T'>");
    // The engine's own binary form is not accepted as a source.
    ASSERT_EQ(RunTool("TaScriptTreeConverter", {Path("source.xml"), Path("binary.sml"), "LE"}).ExitCode, 0);

    const std::string source = Path("source.xml");
    const std::string output = Path("out.sml");
    struct SCase
    {
        std::vector<std::string> Arguments;
        std::string Out;
    };
    const SCase cases[] = {
        {{source, source, "LE"}, "Error : Source and destination file formats have to be different !\n"},
        // Other names of the source: letter case (matched without regard to
        // case on disk) and a detour through the folder.
        {{source, Path("SOURCE.XML"), "LE"}, "Error : Source and destination file formats have to be different !\n"},
        {{source, Path("./source.xml"), "LE"}, "Error : Source and destination file formats have to be different !\n"},
        {{source, output, "LE", Path("wrong.templates")}, "Error: Invalid .template file\n"},
        // A templates file that is there but does not load would drop its
        // templates from the output.
        {{source, output, "LE", Path("broken.templates")},
         "Error : Unable to read templates file : " + Path("broken.templates") + " !\n"},
        // Nor may the output replace the templates file.
        {{source, Path("list.templates"), "LE", Path("list.templates")},
         "Error : Output file " + Path("list.templates") + " is also an input file !\n"},
        {{source, Path("LIST.TEMPLATES"), "LE", Path("list.templates")},
         "Error : Output file " + Path("LIST.TEMPLATES") + " is also an input file !\n"},
        {{Path("missing.xml"), output, "LE"},
         "Converting " + Path("missing.xml") + " to " + output + "... Error : Unable to read input file : " +
             Path("missing.xml") + " !\n"},
        {{Path("broken.xml"), output, "BE"},
         "Converting " + Path("broken.xml") + " to " + output + "... Error : Unable to read input file : " +
             Path("broken.xml") + " !\n"},
        {{Path("binary.sml"), output, "LE"},
         "Converting " + Path("binary.sml") + " to " + output + "... Error : Unable to read input file : " +
             Path("binary.sml") + " !\n"},
        {{source, Path("no_folder/out.sml"), "LE"},
         "Converting " + source + " to " + Path("no_folder/out.sml") + "... Error : Unable to write output file : " +
             Path("no_folder/out.sml") + " !\n"},
    };
    const std::vector<std::string> before = EntryNames();
    for (const SCase& entry : cases)
    {
        const SToolRun run = RunTool("TaScriptTreeConverter", entry.Arguments);
        EXPECT_EQ(run.ExitCode, 255) << run.Out;
        EXPECT_EQ(run.Out, entry.Out);
        // Nothing appears: no output, no temporary file.
        EXPECT_EQ(EntryNames(), before);
    }
    EXPECT_FALSE(Exists("out.sml"));
    const Bytes listBytes = ReadBytes("list.templates");
    EXPECT_EQ(std::string(listBytes.begin(), listBytes.end()), TEMPLATES_XML);
    const Bytes sourceBytes = ReadBytes("source.xml");
    EXPECT_EQ(std::string(sourceBytes.begin(), sourceBytes.end()).substr(0, 24), "<settings version='2'>\n ");
}

TEST_F(TaScriptTreeConverterToolTest, AFailedRunLeavesAnEarlierOutputWhole)
{
    WriteSources();
    ASSERT_EQ(RunTool("TaScriptTreeConverter", {Path("source.xml"), Path("out.sml"), "LE"}).ExitCode, 0);
    const Bytes earlier = ReadBytes("out.sml");
    WriteText("source.xml", "<settings>");
    EXPECT_EQ(RunTool("TaScriptTreeConverter", {Path("source.xml"), Path("out.sml"), "LE"}).ExitCode, 255);
    EXPECT_EQ(ReadBytes("out.sml"), earlier);
}

TEST_F(TaScriptTreeConverterToolTest, RunawayTemplatesFailInsteadOfFillingMemory)
{
    // Each template includes the previous one twice: t40 would hold 2^40
    // parameters. The run is made in this process with a small budget (the
    // program's is a million records).
    std::string templates = "<template_list><template name='t0'><parameter name='p' type='t' value='1'/></template>";
    for (int i = 1; i <= 40; ++i)
    {
        const std::string previous = "t" + std::to_string(i - 1);
        templates += "<template name='t" + std::to_string(i) + "'><template name='" + previous +
                     "'/><template name='" + previous + "'/></template>";
    }
    WriteText("runaway.templates", templates + "</template_list>");
    WriteSources();
    const std::string source = Path("source.xml");
    const std::string output = Path("out.sml");
    const std::string list = Path("runaway.templates");
    const char* const arguments[] = {source.c_str(), output.c_str(), "LE", list.c_str()};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CTaScriptTreeConverter::Run(4, arguments, 5000), CTaScriptTreeConverter::e_exit_failure);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error : Templates expand to more than 5000 parameters, values and sub-objects !\n");
    EXPECT_FALSE(Exists("out.sml"));

    // References that expand beyond the budget fail the same way, after the
    // conversion started: t0 to t4 cost 2 + 4 + 8 + 16 + 32 records to read,
    // each reference to t4 another 32.
    std::string small = "<template_list><template name='t0'><parameter name='p' type='t' value='1'/></template>";
    for (int i = 1; i <= 4; ++i)
    {
        const std::string previous = "t" + std::to_string(i - 1);
        small += "<template name='t" + std::to_string(i) + "'><template name='" + previous + "'/><template name='" +
                 previous + "'/></template>";
    }
    WriteText("runaway.templates", small + "</template_list>");
    WriteText("source.xml", "<root><template name='t4'/><template name='t4'/></root>");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CTaScriptTreeConverter::Run(4, arguments, 62 + 64), CTaScriptTreeConverter::e_exit_success);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CTaScriptTreeConverter::Run(4, arguments, 62 + 63), CTaScriptTreeConverter::e_exit_failure);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Converting " + source + " to " + output +
                  "... Error : Templates expand to more than 125 parameters, values and sub-objects !\n");
}

// The sample project's game data, as the sample pipeline compiles it.
TEST_F(TaScriptTreeConverterToolTest, CompilesTheSampleGameData)
{
    const std::string game = std::string(TA_TEST_DATA_DIR) + "/../../examples/SampleGame/Generic/Game/";
    const SToolRun run =
        RunTool("TaScriptTreeConverter", {game + "player.xml", Path("player.sml"), "LE", game + "player.templates"});
    ASSERT_EQ(run.ExitCode, 0) << run.Out;
    const std::string hero = "parameter(name=health,type=int,value=100) "
                             "parameter(name=inventory,type=string_list)[parameter(value=potion) "
                             "parameter(value=torch)] "
                             "sub_object(name=camera)[parameter(name=distance,type=float,value=6)]";
    EXPECT_EQ(ReadOutput("player.sml", false), "players[player_warrior[stats(strength=14,agility=8) " + hero +
                                                   "] player_rogue[stats(strength=9,agility=15) " + hero + "]]");
}

} // namespace ta_script_tree_converter_test
