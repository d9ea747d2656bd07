// XML, the authored form of script trees: the printer's exact output, parsing
// through TinyXML, print/parse identity, names that need the CRC form,
// malformed and deeply nested text; the nesting measure; CTaXMLSaver.
#include "files/TaScriptTreeSerializerXML.h"

#include "core/TaChecksum.h"
#include "core/TaIdentifier.h"
#include "core/TaIdentifierManager.h"
#include "files/TaXMLSaver.h"
#include "files/TaXmlNesting.h"
#include "support/TaTinyXmlDepth.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace ta_xml_test
{

namespace fs = std::filesystem;
typedef CTaScriptTreeAttribute Attr;

std::string DumpOf(CTaScriptTree& tree)
{
    TTaString<char> text;
    EXPECT_TRUE(CTaScriptTreeSerializerXML().Dump(tree, text));
    return std::string(text.GetText());
}

bool ParseText(CTaScriptTree& tree, const std::string& text)
{
    return CTaScriptTreeSerializerXML().Parse(tree, TTaString<char>(text.c_str()));
}

class XmlFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = fs::path(::testing::TempDir()) / ("ta_xml_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    TTaString<char> Path(const char* name) const { return TTaString<char>((m_root / name).string().c_str()); }
    std::string Read(const char* name) const
    {
        std::ifstream in(m_root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const char* name, const std::string& text) const
    {
        std::ofstream out(m_root / name, std::ios::binary);
        out << text;
    }
    size_t FileCount() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_root), fs::directory_iterator()));
    }

    fs::path m_root;
};

// --- printing ------------------------------------------------------------------

TEST(TaXmlTest, PrinterOutputByteForByte)
{
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("level"));
    root->AddAttribute(Attr(CTaIdentifier("version"), "1.3.2"));
    CTaScriptTreeNode* layer = new CTaScriptTreeNode(CTaIdentifier("layer"));
    layer->AddAttribute(Attr(CTaIdentifier("name"), "front"));
    root->AddChild(layer);
    EXPECT_EQ(DumpOf(tree), "<level version=\"1.3.2\">\n"
                            "    <layer name=\"front\"/>\n"
                            "</level>\n");

    CTaScriptTreeNode* list = new CTaScriptTreeNode(CTaIdentifier("Entity_List"));
    CTaScriptTreeNode* entity = new CTaScriptTreeNode(CTaIdentifier("entity2"));
    entity->AddAttribute(Attr(CTaIdentifier("note"), "a&b<c\"d>e'f"));
    entity->AddAttribute(Attr(CTaIdentifier("note"), ""));
    entity->AddAttribute(Attr(CTaIdentifier("scale"), 0.5f));
    list->AddChild(entity);
    layer->AddChild(list);
    EXPECT_EQ(DumpOf(tree), "<level version=\"1.3.2\">\n"
                            "    <layer name=\"front\">\n"
                            "        <entity_list>\n"
                            "            <entity2 note=\"a&amp;b&lt;c&quot;d>e'f\" Note=\"\" scale=\"0.500000\"/>\n"
                            "        </entity_list>\n"
                            "    </layer>\n"
                            "</level>\n");
}

// Opens the protected printer.
class CTaXmlSubtreePrinter : public CTaScriptTreeSerializerXML
{
public:
    using CTaScriptTreeSerializerXML::RecursiveDump;
};

TEST(TaXmlTest, SubtreeAppendedAtItsDepth)
{
    CTaScriptTreeNode layer(CTaIdentifier("layer"));
    layer.AddAttribute(Attr(CTaIdentifier("name"), "front"));
    layer.AddChild(new CTaScriptTreeNode(CTaIdentifier("entity_list")));
    CTaXmlSubtreePrinter printer;
    TTaString<char> out("<level>\n");
    EXPECT_TRUE(printer.RecursiveDump(&layer, out, 1));
    EXPECT_STREQ(out.GetText(), "<level>\n"
                                "    <layer name=\"front\">\n"
                                "        <entity_list/>\n"
                                "    </layer>\n");
    EXPECT_FALSE(printer.RecursiveDump(nullptr, out, 0));
    layer.Empty();
}

TEST(TaXmlTest, RepeatedAttributesReadBack)
{
    // XML allows a name once per element; repeated identifiers get spellings
    // that read back to the same identifier, in order.
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("node"));
    const CTaIdentifier ab("ab");
    const CTaIdentifier digits("_1");
    for (int i = 0; i < 5; ++i)
        root->AddAttribute(Attr(ab, std::to_string(i).c_str()));
    root->AddAttribute(Attr(digits, "x"));
    root->AddAttribute(Attr(digits, "y"));
    const std::string text = DumpOf(tree);
    auto crcName = [](const CTaIdentifier& id) {
        char hex[17];
        std::snprintf(hex, sizeof(hex), "%016llX", static_cast<unsigned long long>(id.GetCrc64()));
        return std::string("CRC_") + hex;
    };
    EXPECT_EQ(text, "<node ab=\"0\" Ab=\"1\" aB=\"2\" AB=\"3\" " + crcName(ab) + "_5=\"4\" _1=\"x\" " +
                        crcName(digits) + "_2=\"y\"/>\n");
    CTaScriptTree back;
    ASSERT_TRUE(ParseText(back, text));
    EXPECT_TRUE(*back.GetRootNode() == *tree.GetRootNode());
    EXPECT_EQ(DumpOf(back), text);
}

TEST(TaXmlTest, LeadingWhiteSpaceLaysOutAttributes)
{
    // A name registered with leading white space is written after that white
    // space and reads back as the plain name; names with inner white space
    // or a bad name after the white space keep the "CRC_" form.
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(CTaIdentifier("node"));
    root->AddAttribute(Attr(CTaIdentifier("\n\tfirst"), "1"));
    root->AddAttribute(Attr(CTaIdentifier("\n\tsecond"), "2"));
    root->AddAttribute(Attr(CTaIdentifier("\n\tfirst"), "3"));
    const CTaIdentifier inner("\n\tmy name");
    root->AddAttribute(Attr(inner, "4"));
    const std::string text = DumpOf(tree);
    EXPECT_EQ(text, "<node\n\tfirst=\"1\"\n\tsecond=\"2\"\n\tFirst=\"3\" " +
                        CTaScriptTreeSerializerXML::GetXmlName(inner) + "=\"4\"/>\n");
    CTaScriptTree back;
    ASSERT_TRUE(ParseText(back, text));
    const CTaScriptTreeNode* loaded = back.GetRootNode();
    ASSERT_EQ(loaded->GetAttributeCount(), 4);
    EXPECT_TRUE(loaded->GetAttribute(0).GetIdentifier() == CTaIdentifier("first"));
    EXPECT_TRUE(loaded->GetAttribute(1).GetIdentifier() == CTaIdentifier("second"));
    EXPECT_TRUE(loaded->GetAttribute(2).GetIdentifier() == CTaIdentifier("first"));
    EXPECT_TRUE(loaded->GetAttribute(3).GetIdentifier() == inner);
}

TEST(TaXmlTest, DumpWithoutRoot)
{
    CTaScriptTree tree;
    TTaString<char> text("kept");
    CTaScriptTreeSerializerXML xml;
    EXPECT_FALSE(xml.Dump(tree, text));
    EXPECT_TRUE(text == "kept");
    EXPECT_TRUE(xml.SupportLoad() && xml.SupportSave() && xml.SupportParse() && xml.SupportDump());
}

TEST(TaXmlTest, NamesThatNeedTheCrcForm)
{
    const CTaIdentifier unknown(0x0123456789ABCDEFull); // no text ever produced it
    const CTaIdentifier spaced("my node");
    const CTaIdentifier digit("3d_model");
    const CTaIdentifier fake("crc_0000000000000001"); // lower case: an ordinary name
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(unknown);
    root->AddAttribute(Attr(spaced, "x"));
    root->AddAttribute(Attr(unknown, "y"));
    root->AddAttribute(Attr(fake, "z"));
    root->AddChild(new CTaScriptTreeNode(digit));
    root->AddChild(new CTaScriptTreeNode()); // the empty name, no text
    const std::string text = DumpOf(tree);
    EXPECT_EQ(text, "<CRC_0123456789ABCDEF CRC_" + CTaScriptTreeSerializerXML::GetXmlName(spaced).substr(4) +
                        "=\"x\" CRC_0123456789ABCDEF=\"y\" crc_0000000000000001=\"z\">\n"
                        "    <" + CTaScriptTreeSerializerXML::GetXmlName(digit) + "/>\n"
                        "    <CRC_FFFFFFFFFFFFFFFF/>\n"
                        "</CRC_0123456789ABCDEF>\n");
    EXPECT_EQ(CTaScriptTreeSerializerXML::GetXmlName(digit).substr(0, 4), "CRC_");

    CTaScriptTree back;
    ASSERT_TRUE(ParseText(back, text));
    const CTaScriptTreeNode* loaded = back.GetRootNode();
    EXPECT_TRUE(loaded->GetIdentifier() == unknown);
    ASSERT_EQ(loaded->GetAttributeCount(), 3);
    EXPECT_TRUE(loaded->GetAttribute(0).GetIdentifier() == spaced);
    EXPECT_TRUE(loaded->GetAttribute(1).GetIdentifier() == unknown);
    EXPECT_TRUE(loaded->GetAttribute(2).GetIdentifier() == fake);
    EXPECT_TRUE(loaded->GetChild(0)->GetIdentifier() == digit);
    EXPECT_TRUE(loaded->GetChild(1)->GetIdentifier().IsNull());
    EXPECT_EQ(DumpOf(back), text);
}

// --- parsing -------------------------------------------------------------------

TEST(TaXmlTest, ParseMapsXmlOntoTheTree)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<!-- saved -->\n"
                             "<Level Version=\"1.3.2\" note=\"a&amp;b &lt;&quot;&#65;\">\n"
                             "   <layer name=\"front\">  \n\n  </layer>\n"
                             "   <text2>Hello   <!-- inner --> world <b/>tail</text2>\n"
                             "   <raw><![CDATA[ keep  <this> ]]></raw>\n"
                             "</Level>\n<second/>\n";
    CTaScriptTree tree;
    ASSERT_TRUE(ParseText(tree, text));
    const CTaScriptTreeNode* root = tree.GetRootNode();
    EXPECT_TRUE(root->GetIdentifier() == CTaIdentifier("level"));
    ASSERT_EQ(root->GetAttributeCount(), 2);
    EXPECT_TRUE(root->GetAttribute(0).GetIdentifier() == CTaIdentifier("version"));
    EXPECT_EQ(root->GetAttribute(0).GetType(), Attr::e_type_string);
    EXPECT_STREQ(root->GetAttribute(1).GetValue().GetText(), "a&b <\"A");
    ASSERT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(root->GetChild(0)->GetChildCount(), 0); // white space only: no text
    const CTaScriptTreeNode* text2 = root->GetChild(1);
    ASSERT_EQ(text2->GetChildCount(), 4);
    EXPECT_TRUE(text2->GetChild(0)->GetIdentifier().IsNull());
    EXPECT_STREQ(text2->GetChild(0)->GetText().GetText(), "Hello");
    EXPECT_STREQ(text2->GetChild(1)->GetText().GetText(), "world");
    EXPECT_TRUE(text2->GetChild(2)->GetIdentifier() == CTaIdentifier("b"));
    EXPECT_STREQ(text2->GetChild(3)->GetText().GetText(), "tail");
    EXPECT_STREQ(root->GetChild(2)->GetChild(0)->GetText().GetText(), " keep  <this> ");

    // Names come back lower case; character data is printed so that it reads
    // back the same (the two neighbouring texts and the white space need CDATA).
    EXPECT_EQ(DumpOf(tree), "<level version=\"1.3.2\" note=\"a&amp;b &lt;&quot;A\">\n"
                            "    <layer name=\"front\"/>\n"
                            "    <text2>\n"
                            "        Hello\n"
                            "        <![CDATA[world]]>\n"
                            "        <b/>\n"
                            "        tail\n"
                            "    </text2>\n"
                            "    <raw>\n"
                            "        <![CDATA[ keep  <this> ]]>\n"
                            "    </raw>\n"
                            "</level>\n");
}

TEST(TaXmlTest, CharacterDataIsNotRegisteredAsAName)
{
    const char* body = "character data of the xml test, not a name";
    CTaScriptTree tree;
    ASSERT_TRUE(ParseText(tree, std::string("<script>") + body + "</script>"));
    const CTaScriptTreeNode* text = tree.GetRootNode()->GetChild(0);
    EXPECT_TRUE(text->GetIdentifier().IsNull());
    EXPECT_STREQ(text->GetText().GetText(), body);
    EXPECT_EQ(CTaIdentifierManager::GetInstance()->FindNameForCrc64(CreateCrc64_ToLower(body, std::strlen(body))),
              nullptr);
}

TEST(TaXmlTest, MalformedTextGivesFalseAndAnEmptyTree)
{
    const char* texts[] = {"<level><layer></level>", "<level", "", "   ", "just text", "<level a=\"1\" a=\"2\"/>",
                           "<1level/>", "<level></Level>", "<!-- only a comment -->"};
    for (const char* text : texts)
    {
        CTaScriptTree tree;
        tree.CreateRootNode(CTaIdentifier("old"))->AddChild(new CTaScriptTreeNode(CTaIdentifier("child")));
        EXPECT_FALSE(ParseText(tree, text)) << text;
        EXPECT_EQ(tree.GetRootNode(), nullptr) << text;
    }
}

TEST(TaXmlTest, TooManyAttributesAreRefused)
{
    auto element = [](int attributes) {
        std::string text = "<a";
        for (int i = 0; i < attributes; ++i)
            text += " a" + std::to_string(i) + "=\"1\"";
        return text + "/>";
    };
    CTaScriptTree tree;
    ASSERT_TRUE(ParseText(tree, element(TA_XML_MAX_ATTRIBUTES)));
    EXPECT_EQ(tree.GetRootNode()->GetAttributeCount(), TA_XML_MAX_ATTRIBUTES);
    EXPECT_FALSE(ParseText(tree, element(TA_XML_MAX_ATTRIBUTES + 1)));
    EXPECT_EQ(tree.GetRootNode(), nullptr);
    // Would keep TinyXML busy for hours; refused at once.
    EXPECT_FALSE(ParseText(tree, element(300000)));
}

TEST(TaXmlTest, DeepNestingIsRefused)
{
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    CTaScriptTree tree;
    EXPECT_TRUE(ParseText(tree, nested(TA_SCRIPT_TREE_MAX_DEPTH)));
    EXPECT_FALSE(ParseText(tree, nested(TA_SCRIPT_TREE_MAX_DEPTH + 1)));
    EXPECT_EQ(tree.GetRootNode(), nullptr);
    // Enough to exhaust the stack inside TinyXML if it were handed over.
    std::string hostile;
    for (int i = 0; i < 1000000; ++i)
        hostile += "<a>";
    EXPECT_FALSE(ParseText(tree, hostile));
}

// --- identity on a level-sized document -------------------------------------------

// An authored level of a few thousand elements: declaration, comments, names in
// mixed case, entities, non-ASCII text, character data and CDATA.
std::string LevelFixture()
{
    std::mt19937 random(1234);
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- level saved by hand -->\n";
    text += "<Level version=\"1.3.2\" engine_save_ver=\"1.3.2\" name=\"Caf\xC3\xA9 &amp; Bar\">\n";
    text += "  <settings vertical_fog=\"0\" ambient_red=\"0.250000\"/>\n  <layer_list>\n";
    for (int layer = 0; layer < 20; ++layer)
    {
        text += "    <Layer name=\"layer_" + std::to_string(layer) + "\" visible=\"1\">\n      <entity_list>\n";
        for (int entity = 0; entity < 100; ++entity)
        {
            const int n = static_cast<int>(random() % 1000);
            text += "        <entity2 name=\"e_" + std::to_string(layer) + "_" + std::to_string(entity) +
                    "\" position=\"" + std::to_string(n) + ".500000 -2.000000 0.125000\" sprite=\"sprites\\\\hero_" +
                    std::to_string(n % 7) + ".png\" note=\"a &lt; b &amp;&amp; c &gt; d &quot;q&quot; 'x'\"";
            if (entity % 10 == 0)
                text += ">\n          <!-- a comment -->\n          <script>on_hit( 1, 2 )</script>\n"
                        "          <text2 slant_factor=\"0.1\"><![CDATA[  two  spaces\n and a line ]]></text2>\n"
                        "        </entity2>\n";
            else
                text += "/>\n";
        }
        text += "      </entity_list>\n    </Layer>\n";
    }
    text += "  </layer_list>\n</Level>\n";
    return text;
}

TEST(TaXmlTest, ParsePrintParseIsTheIdentity)
{
    const std::string fixture = LevelFixture();
    CTaScriptTree first;
    ASSERT_TRUE(ParseText(first, fixture));
    const std::string printed = DumpOf(first);
    CTaScriptTree second;
    ASSERT_TRUE(ParseText(second, printed));
    EXPECT_TRUE(*first.GetRootNode() == *second.GetRootNode());
    EXPECT_EQ(DumpOf(second), printed);
    EXPECT_EQ(second.GetRootNode()->GetChild(1)->GetChildCount(), 20);

    // Texts that only a comment kept apart, and texts unfit for CDATA.
    CTaScriptTree texts;
    CTaScriptTreeNode* a = texts.CreateRootNode(CTaIdentifier("a"));
    const char* parts[] = {"one", "two ]]> three", " four ", "five  ]]>\t", "six"};
    for (const char* part : parts)
    {
        CTaScriptTreeNode* text = new CTaScriptTreeNode(CTaIdentifier());
        text->SetText(part);
        a->AddChild(text);
    }
    const std::string textsPrinted = DumpOf(texts);
    EXPECT_EQ(textsPrinted, "<a>\n    one\n    <!---->\n    two ]]> three\n    <![CDATA[ four ]]>\n"
                            "    five&#x20;&#x20;]]>&#x09;\n    <![CDATA[six]]>\n</a>\n");
    CTaScriptTree textsAgain;
    ASSERT_TRUE(ParseText(textsAgain, textsPrinted));
    EXPECT_TRUE(*texts.GetRootNode() == *textsAgain.GetRootNode());
}

// A document of every node kind TinyXML makes, nested to several depths, with
// comments among the children at every level and `count` elements below the
// root.
std::string MixedDocument(int count)
{
    std::mt19937 random(77);
    std::string text = "<?xml version=\"1.0\"?>\n<!-- first -->\n<Root kind=\"mixed\">\n";
    int open = 0;
    for (int i = 0; i < count; ++i)
    {
        switch (random() % 7)
        {
        case 0:
            text += "<!-- note " + std::to_string(i) + " -->";
            break;
        case 1:
            text += "<group index=\"" + std::to_string(i) + "\" Name=\"g&amp;" + std::to_string(i % 13) + "\">";
            ++open;
            break;
        case 2:
            if (open > 0)
            {
                text += "</group>\n";
                --open;
            }
            break;
        case 3:
            text += "text " + std::to_string(i) + " &lt;here&gt;";
            break;
        case 4:
            text += "<![CDATA[ raw  " + std::to_string(i) + " ]]>";
            break;
        default:
            text += "<item a=\"" + std::to_string(i) + "\" b=\"" + std::to_string(random() % 1000) +
                    "\" long_value=\"a value longer than any short-string buffer " + std::to_string(i) + "\"/>\n";
            break;
        }
    }
    while (open-- > 0)
        text += "</group>";
    return text + "</Root>\n<!-- last -->\n";
}

// The tree against TinyXML's own document of the same text, node by node:
// names, attributes in order, character data, comments left out.
void ExpectSameAsDocument(const TiXmlNode* from, const CTaScriptTreeNode* to, int& compared)
{
    ++compared;
    if (from->ToText())
    {
        EXPECT_TRUE(to->GetIdentifier().IsNull());
        EXPECT_STREQ(to->GetText().GetText(), from->Value());
    }
    else
        EXPECT_TRUE(to->GetIdentifier() == CTaScriptTreeSerializerXML::GetIdentifierFromXmlName(from->Value()));
    int attributes = 0;
    if (const TiXmlElement* element = from->ToElement())
    {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next(), ++attributes)
        {
            ASSERT_LT(attributes, to->GetAttributeCount());
            EXPECT_TRUE(to->GetAttribute(attributes).GetIdentifier() ==
                        CTaScriptTreeSerializerXML::GetIdentifierFromXmlName(a->Name()));
            EXPECT_STREQ(to->GetAttribute(attributes).GetValue().GetText(), a->Value());
        }
    }
    EXPECT_EQ(to->GetAttributeCount(), attributes);
    int children = 0;
    for (const TiXmlNode* child = from->FirstChild(); child; child = child->NextSibling())
    {
        if (child->ToComment())
            continue;
        ASSERT_LT(children, to->GetChildCount());
        ExpectSameAsDocument(child, to->GetChild(children++), compared);
    }
    EXPECT_EQ(to->GetChildCount(), children);
}

TEST(TaXmlTest, LoadedTreeMatchesTinyXmlsDocumentNodeForNode)
{
    // The loader takes TinyXML's document apart while it builds the tree; the
    // tree must still be the whole document.
    const std::string text = MixedDocument(6000);
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    ASSERT_FALSE(document.Error());
    CTaScriptTree tree;
    ASSERT_TRUE(ParseText(tree, text));
    int compared = 0;
    ExpectSameAsDocument(document.RootElement(), tree.GetRootNode(), compared);
    EXPECT_GT(compared, 4000);
}

TEST_F(XmlFileTest, SaveOfATreeLargerThanOnePrintPiece)
{
    // The file is written piece by piece as it is printed: several pieces must
    // join into exactly the text Dump gives, and read back as the same tree.
    CTaScriptTree tree;
    ASSERT_TRUE(ParseText(tree, MixedDocument(60000)));
    const std::string printed = DumpOf(tree);
    ASSERT_GT(printed.size(), 3u << 20);
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Save(tree, Path("large.xml")));
    EXPECT_TRUE(Read("large.xml") == printed);
    EXPECT_EQ(FileCount(), 1u);
    CTaScriptTree loaded;
    ASSERT_TRUE(xml.Load(loaded, Path("large.xml")));
    EXPECT_TRUE(*loaded.GetRootNode() == *tree.GetRootNode());
}

TEST_F(XmlFileTest, SaveAndLoad)
{
    CTaScriptTree tree;
    ASSERT_TRUE(ParseText(tree, LevelFixture()));
    CTaScriptTreeSerializerXML xml;
    ASSERT_TRUE(xml.Save(tree, Path("level.xml")));
    EXPECT_EQ(Read("level.xml"), DumpOf(tree));
    EXPECT_EQ(FileCount(), 1u);
    CTaScriptTree loaded;
    ASSERT_TRUE(xml.Load(loaded, Path("level.xml")));
    EXPECT_TRUE(*loaded.GetRootNode() == *tree.GetRootNode());

    // Failures leave the tree as it was (empty file, missing file).
    Write("empty.xml", "");
    EXPECT_FALSE(xml.Load(loaded, Path("empty.xml")));
    EXPECT_FALSE(xml.Load(loaded, Path("missing.xml")));
    EXPECT_NE(loaded.GetRootNode(), nullptr);
    // A NUL ends the text.
    Write("nul.xml", std::string("<a/>\0<b", 7));
    ASSERT_TRUE(xml.Load(loaded, Path("nul.xml")));
    EXPECT_TRUE(loaded.GetRootNode()->GetIdentifier() == CTaIdentifier("a"));
}

TEST_F(XmlFileTest, SaveWithoutRootKeepsTheFile)
{
    CTaScriptTreeSerializerXML xml;
    CTaScriptTree empty;
    EXPECT_FALSE(xml.Save(empty, Path("new.xml")));
    EXPECT_EQ(FileCount(), 0u);
    Write("old.xml", "<old/>\n");
    EXPECT_FALSE(xml.Save(empty, Path("old.xml")));
    EXPECT_EQ(Read("old.xml"), "<old/>\n");
    CTaScriptTree tree;
    tree.CreateRootNode(CTaIdentifier("level"));
    EXPECT_FALSE(xml.Save(tree, Path("no_folder/level.xml")));
    EXPECT_EQ(FileCount(), 1u);
}

// --- the nesting measure ----------------------------------------------------------


TEST(TaXmlNestingTest, MeasureMatchesTinyXml)
{
    struct SCase
    {
        const char* text;
        int depth;
    };
    const SCase cases[] = {
        {"<a><b><c/></b></a>", 3},
        {"<a x='/>'><b y=\"</b>\"><c>text</c></b></a>", 3},
        {"<a><!-- <b><b><b> --><![CDATA[<b><b>]]><?pi <b>?><!DOCTYPE <b>></a>", 1},
        {"<a><b/><b/><b/><b/></a><c/>", 2},
        {"<?xml version='1.0' encoding='UTF-8'?><a>\xC3\xA9</a>", 1},
        {"", 0},
    };
    for (const SCase& c : cases)
    {
        std::string padded(c.text);
        padded.append(8, '\0');
        EXPECT_EQ(TaXmlNestingDepth(padded.c_str(), 100), c.depth) << c.text;
    }

    // Every prefix of a document, each cut inside some construct: the walk
    // stays within the text (the sanitizers watch).
    const std::string sample = "<?xml version='1.0'?><a x='1' y=\"2\"><b>t&amp;\xC3\xA9</b ><!-- c -->"
                               "<![CDATA[d]]><?p?><!DOCTYPE e><c/></a>";
    for (size_t n = 0; n <= sample.size(); ++n)
    {
        std::string prefix = sample.substr(0, n);
        prefix.append(8, '\0');
        EXPECT_LE(TaXmlNestingDepth(prefix.c_str(), 100), 2);
    }

    // Random documents from pieces that move TinyXML between its states: the
    // measure never falls below the depth TinyXML really reached.
    const char* pieces[] = {"<a>", "</a>", "<b x='1'>", "</b>", "<c/>", "<!--", "-->", "<![CDATA[", "]]>", "'", "\"",
                            "<?xml version='1.0' encoding='utf-8'?>", "<?xml?>", "<!DOCTYPE x>", "<?p ?>", " ", "t",
                            "&amp;", "&#x41;", "\xC3\xA9", "\xE0", "\xF0", "\xEF\xBB\xBF", "/>", ">", "<", "="};
    std::mt19937 random(42);
    int parsed = 0;
    for (int round = 0; round < 20000; ++round)
    {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        std::string padded = text;
        padded.append(8, '\0');
        // Also where TinyXML stops with an error: what it built until then
        // shows how deep it went.
        TiXmlDocument document;
        document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        parsed += document.Error() ? 0 : 1;
        ASSERT_GE(TaXmlNestingDepth(padded.c_str(), 1000), ta_test_support::TinyXmlDepth(&document)) << text;
    }
    EXPECT_GT(parsed, 100);
}

// --- CTaXMLSaver -------------------------------------------------------------------

TEST_F(XmlFileTest, XmlSaverSections)
{
    CTaXMLSaver saver;
    EXPECT_TRUE(saver.getSectionName().IsEmpty());
    saver.addValue(TTaString<char>("ignored"), 1); // no open section
    saver.beginSection("manifest");
    saver.addValue(TTaString<char>("version"), 2);
    saver.addValue(TTaString<char>("scale"), 0.5f);
    saver.addValue(TTaString<char>("name"), TTaString<char>("a&b"));
    saver.addValue(TTaString<char>("version"), 3); // replaced in place
    saver.addValue(TTaString<char>("huge"), -3.4028234663852886e38f); // the longest "%f" text
    saver.beginSection(TTaString<char>("event"));
    EXPECT_TRUE(saver.getSectionName() == "event");
    saver.endSection();
    saver.beginSection("empty");
    saver.endSection();
    saver.endSection();
    saver.endSection(); // only the document left: nothing
    ASSERT_TRUE(saver.save(Path("out.xml")));
    EXPECT_EQ(Read("out.xml"), "<manifest version=\"3\" scale=\"0.500000\" name=\"a&amp;b\" "
                               "huge=\"-340282346638528859811704183484516925440.000000\">\n"
                               "    <event />\n"
                               "    <empty />\n"
                               "</manifest>\n");
    EXPECT_FALSE(saver.save(Path("no_folder/out.xml")));
    saver.clear();
    saver.beginSection("after_clear");
    EXPECT_FALSE(saver.save(Path("cleared.xml")));
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(XmlFileTest, XmlSaverStackHolds32Entries)
{
    CTaXMLSaver saver;
    // The document and 31 sections fill the stack.
    for (int i = 1; i < CTaXMLSaver::MAX_SECTION_DEPTH; ++i)
        saver.beginSection(("s" + std::to_string(i)).c_str());
    EXPECT_TRUE(saver.getSectionName() == "s31");
    saver.beginSection("extra"); // added, not entered
    EXPECT_TRUE(saver.getSectionName() == "s31");
    saver.endSection();
    EXPECT_TRUE(saver.getSectionName() == "s30");
    ASSERT_TRUE(saver.save(Path("deep.xml")));
    const std::string text = Read("deep.xml");
    EXPECT_NE(text.find("<extra />"), std::string::npos);
    EXPECT_NE(text.find("<s31>"), std::string::npos);
}

} // namespace ta_xml_test
