// The level updater's one-pass read (TaParseWellFormedXmlTree): where it
// builds a tree, that tree must be the one the serializer's TinyXML parse
// builds, so that the updater writes the same bytes as when it parsed through
// TinyXML. Every text is read both ways and compared as the updater would
// write it, before and after the upgrade steps; texts the one pass leaves to
// the old path must leave the tree empty.
#include "TaToolsTestSupport.h"

#include "TaBenchLevelXml.h"

#include "TaUpdaters/TaLevelUpdater.h"
#include "TaUpdaters/TaLevelUpgradeSteps.h"
#include "TaUpdaters/TaXmlWellFormed.h"

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ta_xml_tree_one_pass_test
{

using namespace ta_tools_test;

// The text followed by the NUL bytes both readers need after it.
std::string Padded(const std::string& text)
{
    return text + std::string(TA_XML_TEXT_PADDING, '\0');
}

std::string Printed(CTaScriptTree& tree)
{
    CTaScriptTreeSerializerXML xml;
    TTaString<char> text;
    if (!xml.Dump(tree, text))
        return "<no tree>";
    return text.GetText();
}

// Reads the text both ways. When the one pass builds a tree, the TinyXML
// parse must build one too, and both must print the same, also after every
// upgrade step has run on each (with the same results). Returns whether the
// one pass built the tree.
bool ReadBothWays(const std::string& text)
{
    const std::string padded = Padded(text);
    CTaScriptTree old;
    CTaScriptTreeSerializerXML xml;
    const bool oldLoaded = xml.ParsePadded(old, padded.data()) && old.GetRootNode();
    CTaScriptTree fast;
    const bool fastLoaded = TaParseWellFormedXmlTree(padded.data(), text.size(), fast);
    if (!fastLoaded)
    {
        EXPECT_EQ(fast.GetRootNode(), nullptr);
        return false;
    }
    EXPECT_TRUE(oldLoaded);
    EXPECT_TRUE(TaIsWellFormedXmlDocument(text.data(), text.size()));
    if (!oldLoaded)
        return true;
    EXPECT_EQ(Printed(fast), Printed(old));
    int count = 0;
    const STaLevelUpgradeStep* chain = TaGetLevelUpgradeChain(count);
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(chain[i].Target);
        const bool oldDone = chain[i].Step(old.GetRootNode());
        const bool fastDone = chain[i].Step(fast.GetRootNode());
        EXPECT_EQ(fastDone, oldDone);
        EXPECT_EQ(Printed(fast), Printed(old));
    }
    return true;
}

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every XML file of the examples and the test data (any file whose first
// byte after white space is '<'), and the generated levels the benchmark times.
TEST(XmlTreeOnePass, CorpusAndGeneratedLevelsReadAsTinyXmlReadsThem)
{
    int files = 0;
    int fast = 0;
    std::vector<fs::path> roots = {fs::path(TA_EXAMPLES_DIR), fs::path(TA_EXAMPLES_DIR) / ".." / "tests" / "data"};
    for (const fs::path& root : roots)
    {
        ASSERT_TRUE(fs::is_directory(root)) << root;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        {
            if (!entry.is_regular_file())
                continue;
            const std::string text = FileText(entry.path());
            const size_t first = text.find_first_not_of(" \t\r\n");
            if (first == std::string::npos || text[first] != '<')
                continue;
            SCOPED_TRACE(entry.path().string());
            ++files;
            const bool built = ReadBothWays(text);
            fast += built ? 1 : 0;
            // The sample levels are what the updater meets: they take the
            // one pass.
            if (entry.path().extension() == ".level")
            {
                EXPECT_TRUE(built);
            }
        }
    }
    EXPECT_GT(files, 20);
    EXPECT_GT(fast, 10);
    // TA_TEST_EVERY_KIND_OBJECTS=<n> reads a larger generated level (the
    // benchmark's 80,000) in a run of its own.
    const char* objects = std::getenv("TA_TEST_EVERY_KIND_OBJECTS");
    EXPECT_TRUE(ReadBothWays(EveryKindLevelXml(objects ? std::atoi(objects) : 3000)));
    EXPECT_TRUE(ReadBothWays(OldLevelXml(3000)));
}

// Character data, CDATA, comments, entities, names and attribute layouts the
// one pass reads itself.
TEST(XmlTreeOnePass, TextsReadInOnePassMatchTinyXml)
{
    const char* texts[] = {
        "<level/>",
        "<level></level>",
        "<level>  \n\t </level>",
        "<level>text</level>",
        "<level>  lead and  \n inner \t\t runs  trail \n</level>",
        "<level>a<b/>  c  <d>e</d>f</level>",
        "<level>a<!-- cut -->b</level>",
        "<level>a <!-- cut --> b <!-- --> </level>",
        "<level><![CDATA[]]></level>",
        "<level><![CDATA[  kept \n as \t is  ]]></level>",
        "<level>before<![CDATA[x]]>after</level>",
        "<level>  <![CDATA[ ]]>  <![CDATA[<not markup>&amp;]]>  </level>",
        "<level>&amp;&lt;&gt;&quot;&apos; a &amp; b</level>",
        "<level name=\"&amp;&lt;&gt;&quot;&apos;\" other='single \"quoted\"'/>",
        "<level name=\"two words\" more=\"  spaced  out  \"/>",
        "<level\n\tname=\"a\"\n\tlayer=\"b\"   \n  />",
        "<Level NAME=\"a\" name=\"b\"><Sprite_List/><sprite_list/></Level>",
        "<level CRC_0123456789ABCDEF=\"x\" CRC_0123456789ABCDEF_2=\"y\"><CRC_00000000000000FF/></level>",
        "<level a.b-c:d=\"1\" _e=\"2\"><_x.y-z:w/></level>",
        "<?xml version=\"1.0\"?>\n<!-- head --><level>x</level>\n<!-- tail -->\n",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><level>x</level>",
        "<level>&gt; ]] > ok</level>",
        "<level><a><b><c>deep</c></b></a>tail</level>",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ReadBothWays(text));
    }
    // Nesting and attribute counts right at the serializer's limits.
    std::string deep;
    for (int i = 0; i < TA_SCRIPT_TREE_MAX_DEPTH; ++i)
        deep += "<a>";
    for (int i = 0; i < TA_SCRIPT_TREE_MAX_DEPTH; ++i)
        deep += "</a>";
    EXPECT_TRUE(ReadBothWays(deep));
    std::string wide = "<a";
    for (int i = 0; i < TA_XML_MAX_ATTRIBUTES; ++i)
        wide += " x" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    wide += "/>";
    EXPECT_TRUE(ReadBothWays(wide));
}

// Texts the two parsers could read differently, or that are not one
// well-formed document: the one pass builds nothing and the caller goes the
// old way (TinyXML's parse, then the separate check).
TEST(XmlTreeOnePass, TextsLeftToTheOldPath)
{
    const std::string texts[] = {
        "<level>a\r\nb</level>",                                 // carriage return
        "<level name=\"&#65;\"/>",                               // character reference
        "<level>&#x20;</level>",                                 // one that is white space
        "<level name=\"caf\xC3\xA9\"/>",                         // UTF-8
        "<level name=\"caf\xE9\"/>",                             // a single-byte encoding
        "\xEF\xBB\xBF<level/>",                                  // byte-order mark
        "<level><?pi data?></level>",                            // processing instruction
        "<?pi data?><level/>",                                   // one before the root
        "<!DOCTYPE level><level/>",                              // document type
        "<!DOCTYPE level [<!ENTITY e \"x\">]><level>&e;</level>", // with an internal subset
        "<:level/>",                                             // name starting with ':'
        "<level :a=\"1\"/>",
        "<level name=\"a\tb\"/>",                                // tab in a value
        "<level name=\"a\nb\"/>",                                // line feed in a value
        "<level/><b/>",                                          // a second root
        "<level/>trailing text",                                 // text after the root
        "<level>x &bogus; y</level>",                            // undefined entity
        "<level name=\"a & b\"/>",                               // bare ampersand
        "<level name=unquoted/>",                                // unquoted value
        "<level><a></level>",                                    // mismatched end tag
        "<level>",                                               // unclosed
        "just text",
        std::string("<level/>\0<b/>", 13),                       // NUL inside
        "",
    };
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadBothWays(text));
    }
    // Beyond the serializer's limits.
    std::string deep;
    for (int i = 0; i <= TA_SCRIPT_TREE_MAX_DEPTH; ++i)
        deep += "<a>";
    for (int i = 0; i <= TA_SCRIPT_TREE_MAX_DEPTH; ++i)
        deep += "</a>";
    EXPECT_FALSE(ReadBothWays(deep));
    std::string wide = "<a";
    for (int i = 0; i <= TA_XML_MAX_ATTRIBUTES; ++i)
        wide += " x" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    wide += "/>";
    EXPECT_FALSE(ReadBothWays(wide));
}

class XmlTreeOnePassProgram : public ToolsTest
{
};

// The program end to end on the generated every-kind level: the file it
// writes is what the TinyXML parse and the same steps print.
TEST_F(XmlTreeOnePassProgram, UpdaterWritesWhatTheTinyXmlPathWrites)
{
    const std::string text = EveryKindLevelXml(2000);
    const std::string padded = Padded(text);
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.ParsePadded(tree, padded.data()));
    TTaString<char> current = GetLevelFileVersion(tree.GetRootNode());
    int count = 0;
    const STaLevelUpgradeStep* chain = TaGetLevelUpgradeChain(count);
    for (int i = 0; i < count; ++i)
    {
        if (!IsVersionLower(current, chain[i].Target))
            continue;
        ASSERT_TRUE(chain[i].Step(tree.GetRootNode())) << chain[i].Target;
        current = chain[i].Target;
    }
    WriteText("every_kind.level", text);
    const SToolRun run = RunTool("TaLevelUpdater", {Path("every_kind.level")});
    EXPECT_EQ(run.ExitCode, 0) << run.Out;
    EXPECT_EQ(ReadText("every_kind.level"), Printed(tree));
}

} // namespace ta_xml_tree_one_pass_test
