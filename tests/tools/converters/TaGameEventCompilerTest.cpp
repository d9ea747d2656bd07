// The game event compiler: the stats table and its derived stats, the binary
// event manifest built from its XML form, and the real TaGameEventCompiler
// program over Settings folders written by the tests -- every SML output
// compared byte for byte with the image of a tree the test writes down, and
// read back by the engine's SML reader.
#include "tools/converters/TaTemplatesTestSupport.h"
#include "tools/converters/TaToolsTestSupport.h"

#include "TaGameEvents/TaEventManifest.h"
#include "TaGameEvents/TaGameEventCompiler.h"
#include "TaGameEvents/TaGameEventTables.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ta_game_event_compiler_test
{

using ta_templates_test::Dump;
using ta_templates_test::LoadSml;
using ta_templates_test::ParseXml;
using namespace ta_tools_test;

// --- shared inputs -----------------------------------------------------------

// kills expands into six derived stats; "Integer" is no known type; lap's
// empty range registers nothing (and so keeps no nested parameters); the
// second kills is registered but never found by name.
const char* const STATS_XML = "<stats>"
                              "  <stat name='kills' type='integer'>"
                              "    <parameter param='weapon' min='1' max='2'>"
                              "      <parameter param='map' min='0' max='1'/>"
                              "    </parameter>"
                              "  </stat>"
                              "  <stat name='deaths' type='Integer'/>"
                              "  <stat name='time' type='float'>"
                              "    <parameter param='lap' min='3' max='1'><parameter param='x' min='0' max='5'/>"
                              "    </parameter>"
                              "  </stat>"
                              "  <stat name='kills' type='string'/>"
                              "  <stat name='tag' type='string'/>"
                              "  <stat name='uid' type='UUID'/>"
                              "</stats>";

// The stats table of STATS_XML, in id order, as stats.sml holds it.
const char* const STATS_SML = "<stats>"
                              "  <stat id='0' name='kills' type='integer'/>"
                              "  <stat id='1' name='kills.weapon.1' type='integer'/>"
                              "  <stat id='2' name='kills.weapon.1.map.0' type='integer'/>"
                              "  <stat id='3' name='kills.weapon.1.map.1' type='integer'/>"
                              "  <stat id='4' name='kills.weapon.2' type='integer'/>"
                              "  <stat id='5' name='kills.weapon.2.map.0' type='integer'/>"
                              "  <stat id='6' name='kills.weapon.2.map.1' type='integer'/>"
                              "  <stat id='7' name='deaths'/>"
                              "  <stat id='8' name='time' type='float'/>"
                              "  <stat id='9' name='kills' type='string'/>"
                              "  <stat id='10' name='tag' type='string'/>"
                              "  <stat id='11' name='uid' type='UUID'/>"
                              "</stats>";

// Two event files; "Event" is the same node name as "event".
const char* const EVENTS_A_XML = "<events>"
                                 "  <event name='frag' extra='x'>"
                                 "    <rules>"
                                 "      <kill stat='kills'/>"
                                 "      <rule stat='kills.weapon.2'/>"
                                 "      <rule stat='nothing'><keep/></rule>"
                                 "    </rules>"
                                 "    <rules><rule stat='kills'/></rules>"
                                 "  </event>"
                                 "  <note/>"
                                 "  <Event name='die'/>"
                                 "</events>";
// The root is "list" here and "events" in the first file, yet its event still ends up under the
// one "events" root of EVENTS_SML. Its rule has no stat attribute at all, which covers the case of
// a lookup without a name: the result has stat_id 0 and no stat attribute is invented.
const char* const EVENTS_B_XML = "<list><event name='score'><rules><rule/></rules></event></list>";

// The subrules of kills's parameters.
#define KILLS_SUBRULES "<subrule param='weapon' min='1' max='2'><subrule param='map' min='0' max='1'/></subrule>"

// events.sml of the two files over the stats of STATS_XML: ids run on from
// one file to the next; a rule on an unknown stat (or on none) is a rule on
// the first stat; only the first "rules" child is completed.
const char* const EVENTS_SML = "<events>"
                               "  <event name='frag' extra='x' id='0'>"
                               "    <rules>"
                               "      <kill stat='kills' stat_id='0'>" KILLS_SUBRULES "</kill>"
                               "      <rule stat='kills.weapon.2' stat_id='4'/>"
                               "      <rule stat='nothing' stat_id='0'><keep/>" KILLS_SUBRULES "</rule>"
                               "    </rules>"
                               "    <rules><rule stat='kills'/></rules>"
                               "  </event>"
                               "  <event name='die' id='1'/>"
                               "  <event name='score' id='2'><rules><rule stat_id='0'>" KILLS_SUBRULES "</rule></rules>"
                               "  </event>"
                               "</events>";

#undef KILLS_SUBRULES

// One achievement has two known stats, one has a stat that is in no table, and one has no
// condition at all. The last still takes an id, so numbering follows the achievement elements and
// not the conditions.
const char* const CONDITIONS_XML = "<achievements>"
                                   "  <achievement name='first'><condition stat='kills'/><condition stat='deaths'/>"
                                   "  </achievement>"
                                   "  <achievement name='second'><condition stat='ghost'/></achievement>"
                                   "  <achievement name='third'/>"
                                   "</achievements>";
// The condition on deaths gives 7 and not 1 because kills takes ids 0 to 6 with its six derived
// stats. The unknown "ghost" gives 0, which is the same number as a real match on kills. Unlike
// rules, conditions get no subrules, even on a stat with parameters.
const char* const ACHIEVEMENTS_SML = "<achievements>"
                                     "  <achievement name='first' id='0'>"
                                     "    <condition stat='kills' stat_id='0'/><condition stat='deaths' stat_id='7'/>"
                                     "  </achievement>"
                                     "  <achievement name='second' id='1'><condition stat='ghost' stat_id='0'/>"
                                     "  </achievement>"
                                     "  <achievement name='third' id='2'/>"
                                     "</achievements>";

// The second leaderboard names a derived stat, so its lookup succeeds only if the parameter ranges
// were expanded before the leaderboards were completed.
const char* const DEFINITIONS_XML = "<leaderboards>"
                                    "  <leaderboard name='best' stat='time'/>"
                                    "  <leaderboard name='most' stat='kills.weapon.2.map.1'/>"
                                    "</leaderboards>";
// A leaderboard gets two numbers: id is its own position in the file, and stat_id comes from the
// stats table. With STATS_XML, time is 8, after the seven kills stats and deaths, and
// kills.weapon.2.map.1 is 6.
const char* const LEADERBOARDS_SML = "<leaderboards>"
                                     "  <leaderboard name='best' stat='time' id='0' stat_id='8'/>"
                                     "  <leaderboard name='most' stat='kills.weapon.2.map.1' id='1' stat_id='6'/>"
                                     "</leaderboards>";

// Only the first group of each kind is completed.
const char* const STEAM_XML = "<steam>"
                              "  <stats><s identifier='deaths'/><s identifier='unknown'/></stats>"
                              "  <achievements><a identifier='third'/></achievements>"
                              "  <leaderboards><l identifier='most'/></leaderboards>"
                              "  <stats><s identifier='deaths'/></stats>"
                              "</steam>";
// The group's name decides which table an identifier is looked up in and which attribute is added:
// "third" is achievement 2 and "most" is leaderboard 1. These ids exist only once the achievements
// and leaderboards have been numbered, so the Steam step depends on those two steps. The second
// stats group comes through unchanged.
const char* const STEAM_SML = "<steam>"
                              "  <stats><s identifier='deaths' stat_id='7'/><s identifier='unknown' stat_id='0'/></stats>"
                              "  <achievements><a identifier='third' achievement_id='2'/></achievements>"
                              "  <leaderboards><l identifier='most' leaderboard_id='1'/></leaderboards>"
                              "  <stats><s identifier='deaths'/></stats>"
                              "</steam>";

// The little-endian SML image of the tree an XML text describes.
Bytes SmlImage(const char* xml)
{
    // The checks here are EXPECT and not ASSERT because an ASSERT returns without a value, which a
    // function returning Bytes does not allow. A text that fails to parse is therefore reported
    // and the function still goes on to build an image.
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML serializer;
    EXPECT_TRUE(serializer.Parse(tree, xml)) << xml;
    CTaArray<unsigned char> image;
    // The false selects little-endian, as it does in the LoadSml call of ExpectSml. Both have to
    // agree, or the expected bytes and the tree read back would be in different orders.
    EXPECT_TRUE(CTaScriptTreeSerializerSML().SaveSmlToImage(tree, false, image));
    return Bytes(image.begin(), image.end());
}

// The one-line form of an XML text's tree.
std::string DumpXml(const char* xml)
{
    // As in SmlImage, a parse failure is reported without stopping. The root is therefore tested
    // for null below, and a tree without one gives an empty text.
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML serializer;
    EXPECT_TRUE(serializer.Parse(tree, xml)) << xml;
    return tree.GetRootNode() ? Dump(*tree.GetRootNode()) : std::string();
}

// --- the stats table -----------------------------------------------------------

TEST(TaStatTableTest, ParameterRangesExpandDepthFirstWithTheStatsType)
{
    // Ids are positions in depth-first order. Weapon has two values and each is followed at once
    // by its two map values, so kills takes 1 + 2 * (1 + 2) = 7 ids, 0 to 6. The next stat,
    // deaths, starts at 7. A breadth-first walk would give the same count but put kills.weapon.2
    // at 2 and not at 4.
    CTaScriptTree tree;
    ParseXml(tree, STATS_XML);
    CTaStatDefinitionTable stats;
    ASSERT_TRUE(stats.AddStats(*tree.GetRootNode()));
    // The derived stats repeat the integer type of kills. The later kills keeps its own type,
    // string, and its own id 9, so registering a repeated name neither replaces nor merges with
    // the first.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"kills", e_stat_type_integer},
        {"kills.weapon.1", e_stat_type_integer},
        {"kills.weapon.1.map.0", e_stat_type_integer},
        {"kills.weapon.1.map.1", e_stat_type_integer},
        {"kills.weapon.2", e_stat_type_integer},
        {"kills.weapon.2.map.0", e_stat_type_integer},
        {"kills.weapon.2.map.1", e_stat_type_integer},
        {"deaths", e_stat_type_unknown},
        {"time", e_stat_type_float},
        {"kills", e_stat_type_string},
        {"tag", e_stat_type_string},
        {"uid", e_stat_type_uuid}};
    // This stops the test on a mismatch, because the loop below indexes the expected list with the
    // table's ids and would run past its end if the table were longer.
    ASSERT_EQ(stats.GetCount(), static_cast<int32_t>(expected.size()));
    for (int32_t id = 0; id < stats.GetCount(); ++id)
    {
        SCOPED_TRACE(id);
        // Each record holds its own id, which has to equal its index in the table. Lookups and the
        // id attributes of stats.sml speak of the same number.
        EXPECT_EQ(stats.Get(id).Id, id);
        EXPECT_STREQ(stats.Get(id).Name, expected[static_cast<size_t>(id)].first.c_str());
        EXPECT_EQ(stats.Get(id).Type, expected[static_cast<size_t>(id)].second);
    }
    // kills holds weapon holding map; derived stats hold nothing; an empty
    // range keeps no nested parameters.
    const CTaArray<STaStatParameter>& kills = stats.Get(0).Parameters;
    ASSERT_EQ(kills.GetCount(), 1);
    EXPECT_STREQ(kills[0].Name, "weapon");
    EXPECT_EQ(kills[0].Min, 1);
    EXPECT_EQ(kills[0].Max, 2);
    // The nesting of the XML is kept in the record and not flattened. The subrules of EVENTS_SML
    // are written from this same structure, with map inside weapon.
    ASSERT_EQ(kills[0].Parameters.GetCount(), 1);
    EXPECT_STREQ(kills[0].Parameters[0].Name, "map");
    EXPECT_EQ(kills[0].Parameters[0].Min, 0);
    EXPECT_EQ(kills[0].Parameters[0].Max, 1);
    EXPECT_EQ(kills[0].Parameters[0].Parameters.GetCount(), 0);
    // The six derived stats stand for one chosen value each, so no range is left for them to
    // describe. This is why the rule on kills.weapon.2 in EVENTS_SML gets a stat_id but no
    // subrule, while a rule on kills gets both.
    for (int32_t id = 1; id <= 6; ++id)
        EXPECT_EQ(stats.Get(id).Parameters.GetCount(), 0);
    // Stat 8 is time. Its lap parameter, with a range from 3 down to 1, still has a record with
    // the bounds as written. Only what was nested in it, the x parameter, is dropped.
    ASSERT_EQ(stats.Get(8).Parameters.GetCount(), 1);
    EXPECT_EQ(stats.Get(8).Parameters[0].Min, 3);
    EXPECT_EQ(stats.Get(8).Parameters[0].Parameters.GetCount(), 0);

    // Lookups are exact and give the first of equal names; none gives 0.
    EXPECT_EQ(stats.Lookup("kills"), 0);
    // Zero is both the id of the first stat and the answer for an unknown name, so a caller cannot
    // tell the two apart from the result. The lookups with a nonzero result are those that show a
    // name was really found.
    EXPECT_EQ(stats.Lookup("kills.weapon.2.map.0"), 5);
    EXPECT_EQ(stats.Lookup("Kills"), 0);
    EXPECT_EQ(stats.Lookup("deaths"), 7);
    EXPECT_EQ(stats.Lookup("uid"), 11);
    EXPECT_EQ(stats.Lookup(""), 0);
}

// A loop that counts an int32_t up to and including a maximum of 2147483647 cannot end by passing
// that maximum, since the next value does not fit. This test holds the expansion to finishing
// there, and to printing the lowest integer with its sign and all its digits.
TEST(TaStatTableTest, RangesAtTheEndsOfTheIntegersEndAndNameTheirValues)
{
    CTaScriptTree tree;
    // Three parameters side by side, not nested, so their counts add up and do not multiply: one
    // value for top, two for bottom and one for the parameter without bounds. With the stat itself
    // that makes 5 entries. The bottom range ascends from the lowest integer to the one after it.
    ParseXml(tree, "<stats><stat name='s'>"
                   "  <p param='top' min='2147483647' max='2147483647'/>"
                   "  <p param='bottom' min='-2147483648' max='-2147483647'/>"
                   "  <p param='none'/>"
                   "</stat></stats>");
    CTaStatDefinitionTable stats;
    ASSERT_TRUE(stats.AddStats(*tree.GetRootNode()));
    // A parameter without bounds has the range 0 to 0.
    const std::vector<std::string> expected = {"s", "s.top.2147483647", "s.bottom.-2147483648",
                                               "s.bottom.-2147483647", "s.none.0"};
    ASSERT_EQ(stats.GetCount(), static_cast<int32_t>(expected.size()));
    for (int32_t id = 0; id < stats.GetCount(); ++id)
        EXPECT_STREQ(stats.Get(id).Name, expected[static_cast<size_t>(id)].c_str());
}

// Guards the cost of the expansion as well as its result. Visiting the 20,000 empty ranges again
// for each of the 20,000 outer values would be 400 million steps for no stat at all.
TEST(TaStatTableTest, EmptyRangesBesideAWideOneRegisterNothingAndKeepTheirRecords)
{
    // 20,000 values, each holding 20,000 parameters of which only the last
    // has values: 20,000 x 2 derived stats, and the empty ones walked once.
    std::string xml = "<stats><s name='s'><p param='wide' min='1' max='20000'>";
    for (int i = 0; i < 20000; ++i)
        xml += "<q param='none' min='1' max='0'/>";
    xml += "<q param='pair' min='7' max='7'/></p></s></stats>";
    CTaScriptTree tree;
    ParseXml(tree, xml.c_str());
    CTaStatDefinitionTable stats;
    ASSERT_TRUE(stats.AddStats(*tree.GetRootNode()));
    // One for s itself, then two for each value of wide: s.wide.k has id 2k - 1 and its pair.7 has
    // id 2k. For k = 20000 this gives 40000 as the last id, which is checked below.
    ASSERT_EQ(stats.GetCount(), 1 + 20000 * 2);
    EXPECT_STREQ(stats.Get(1).Name, "s.wide.1");
    EXPECT_STREQ(stats.Get(2).Name, "s.wide.1.pair.7");
    EXPECT_STREQ(stats.Get(40000).Name, "s.wide.20000.pair.7");
    const CTaArray<STaStatParameter>& nested = stats.Get(0).Parameters[0].Parameters;
    // Skipping empty ranges in the expansion must not drop them from the record: 20,000 of none
    // and the one pair are all there, in file order. They survive because wide itself has values.
    // Parameters nested in an empty range, such as x in STATS_XML, are not kept.
    ASSERT_EQ(nested.GetCount(), 20001);
    EXPECT_STREQ(nested[0].Name, "none");
    EXPECT_EQ(nested[0].Min, 1);
    EXPECT_EQ(nested[0].Max, 0);
    EXPECT_STREQ(nested[20000].Name, "pair");
}

// CountStats works out how many stats a file would register without registering them, so a huge
// range is refused before any memory is spent on it. AddStats has to agree with it and has to
// leave the table as it was when it returns false.
TEST(TaStatTableTest, CountsWhatAFileWouldRegisterAndRefusesMoreThanTheLimit)
{
    struct SCase
    {
        const char* Xml;
        int64_t Count;
    };
    // The count stops at one more than the limit and does not give the true total. That is enough
    // to tell that a file is too large, and it keeps the arithmetic small: two nested ranges over
    // all 32-bit integers would be 2^64 stats, more than an int64_t can hold.
    const int64_t over = TA_MAX_STAT_COUNT + 1;
    // The limit is met from both sides. A range of 0 to 999998 is 999,999 values, and with its
    // stat exactly 1,000,000, which is still counted exactly; one value more gives the capped
    // result. Nested, 1 + 999 * (1 + 999) is 999,001 and fits, while 1 + 1000 * (1 + 1000) is
    // 1,001,001 and does not. In the last case the empty outer range multiplies the huge inner one
    // by nothing, so only the stat is left.
    const SCase cases[] = {
        {STATS_XML, 12},
        {"<stats/>", 0},
        {"<stats><s><p min='0' max='999998'/></s></stats>", 1000000},
        {"<stats><s><p min='0' max='999999'/></s></stats>", over},
        {"<stats><s><p min='0' max='2147483647'/></s></stats>", over},
        {"<stats><s><p min='-2147483648' max='2147483647'><q min='-2147483648' max='2147483647'/></p></s></stats>",
         over},
        {"<stats><s><p min='1' max='999'><q min='1' max='999'/></p></s></stats>", 1 + 999 * 1000},
        {"<stats><s><p min='1' max='1000'><q min='1' max='1000'/></p></s></stats>", over},
        {"<stats><s><p min='5' max='1'><q min='0' max='2147483647'/></p></s></stats>", 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Xml);
        CTaScriptTree tree;
        ParseXml(tree, c.Xml);
        // The function is static and gets only the root element, so its result says nothing about
        // stats already in a table. Adding those is left to AddStats, as the second half of this
        // test shows.
        EXPECT_EQ(CTaStatDefinitionTable::CountStats(*tree.GetRootNode()), c.Count);
    }

    // A file over the limit registers nothing; the limit counts the stats
    // already in the table.
    CTaStatDefinitionTable stats;
    CTaScriptTree small;
    // The element names a and b show that a stat is known by its place under the root and not by
    // the name "stat". The file registers 5: a, b and the three values of b's parameter.
    ParseXml(small, "<stats><a/><b><p min='1' max='3'/></b></stats>");
    ASSERT_TRUE(stats.AddStats(*small.GetRootNode()));
    ASSERT_EQ(stats.GetCount(), 5);
    CTaScriptTree huge;
    ParseXml(huge, "<stats><s><p min='0' max='2147483647'/></s></stats>");
    EXPECT_FALSE(stats.AddStats(*huge.GetRootNode()));
    CTaScriptTree justOver;
    // On its own this file would fit: 1 + 999,995 = 999,996. With the 5 stats already registered
    // it comes to 1,000,001, one over the limit, so it is refused only if both numbers are added.
    ParseXml(justOver, "<stats><s><p min='0' max='999994'/></s></stats>"); // 999,996 more
    EXPECT_FALSE(stats.AddStats(*justOver.GetRootNode()));
    // Both refusals left the count at 5. A file is taken whole or not at all, and the stats of
    // earlier files remain usable, which the later steps of the program rely on.
    EXPECT_EQ(stats.GetCount(), 5);
}

// Type texts are compared with their case: "UUID" is known and "uuid" is not, "integer" is and
// "Integer" is not. A longer or shorter text does not match either. An unknown text is no error
// but type 0, and such a stat is written without a type attribute, as deaths is in STATS_SML.
TEST(TaStatTableTest, TypeTextsAreExact)
{
    // The results are written as numbers and not as the enum's names, so renumbering the enum
    // would fail here even where the other tests, which use the names, still pass.
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"integer", 1}, {"float", 2}, {"string", 3}, {"UUID", 4}, {"Integer", 0},
        {"uuid", 0},    {"", 0},      {"int", 0},    {"floats", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CTaStatDefinitionTable::GetTypeFromText(c.first), c.second) << c.first;
}

// --- rules ---------------------------------------------------------------------------

TEST(TaGameEventRulesTest, AnEmptyStatsTableGivesStatIdZeroAndNoSubrules)
{
    // The rule is completed directly, without files or a program run. An unknown stat falls back
    // to stat 0, but an empty table has no stat 0 whose parameters could be read, so the subrules
    // must be left out while the attribute is still added. The child that was there before stays.
    CTaGameEventCompiler compiler;
    CTaScriptTree tree;
    ParseXml(tree, "<rule stat='kills'><child/></rule>");
    compiler.CompleteRule(*tree.GetRootNode());
    EXPECT_EQ(Dump(*tree.GetRootNode()), "rule(stat=kills,stat_id=0)[child]");
}

// --- the binary event manifest ----------------------------------------------------------

// Little-endian fields appended to the expected bytes.
void Put(Bytes& bytes, uint64_t value, int width)
{
    // The lowest byte goes first, whatever the byte order of the machine running the test:
    // Put(bytes, 0x89AB, 2) appends AB and then 89. The width must be at most 8, or the shift
    // would reach the size of the value.
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutText(Bytes& bytes, const std::string& text)
{
    // The closing zero is part of the stored text, which is why the offsets in
    // ExpectedManifestBytes advance by size() + 1 for each string.
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

// Two events: PlayerKill with three PartB fields and one PartC field, Match
// with two PartC fields; the default settings name other keywords than the
// three known ones.
const char* const MANIFEST_XML =
    "<?xml version='1.0' encoding='utf-8'?>\n"
    "<EventsManifest>\n"
    "  <Provider><Name>Talvo-Game</Name><Guid>01234567-89AB-cdef-0123-456789abcdef</Guid></Provider>\n"
    "  <DefaultSettings>\n"
    "    <UploadEnabled>OffByDefault</UploadEnabled><PopulationSampleRate>25</PopulationSampleRate>\n"
    "    <Latency>Normal</Latency><Priority>Low</Priority>\n"
    "  </DefaultSettings>\n"
    "  <Events>\n"
    "    <Event Name='PlayerKill'>\n"
    "      <PartB Abbreviation='Kill' Version='3'>\n"
    "        <Fields><Field Name='a' Type='Int32'/><Field Type='UnicodeString'/><Field Type='GUID'/></Fields>\n"
    "      </PartB>\n"
    "      <PartC Version='1'><Fields><Field Type='Bool'/></Fields></PartC>\n"
    "    </Event>\n"
    "    <Event Name='Match'>\n"
    "      <PartB Abbreviation='Match' Version='1'/>\n"
    "      <PartC Version='258'><Fields><Field Type='Double'/><Field Type='UInt64'/></Fields></PartC>\n"
    "    </Event>\n"
    "  </Events>\n"
    "</EventsManifest>\n";

// events.bin of MANIFEST_XML, laid out field by field from the format's tables.
Bytes ExpectedManifestBytes()
{
    // What the test says about one event, independent of the manifest code: its two texts, the one
    // byte of the PartC version that the record has room for, and one type code for each field.
    struct SEvent
    {
        std::string Name;
        std::string Version;
        uint8_t PartC;
        std::vector<uint8_t> Types;
    };
    const std::string provider = "Talvo-Game";
    // The version text is "0.7.", the PartB abbreviation, a dash, the PartB version, a dot and the
    // PartC version. A PartC version of 258 appears in full in the text but only as 258 - 256 = 2
    // in the record's byte. The type codes run through the PartB fields first and then the PartC
    // fields, in file order.
    const std::vector<SEvent> events = {
        {"PlayerKill", "0.7.Kill-3.1", 1, {5, 0, 13, 11}},
        {"Match", "0.7.Match-1.258", 258 & 0xFF, {10, 8}},
    };
    const uint64_t n = events.size();
    uint64_t typeCount = 0;
    for (const SEvent& event : events)
        typeCount += event.Types.size();
    // The image is a 56-byte header, one 56-byte record for each event, one byte for each field's
    // type, then the strings. With two events and six fields the strings start at 56 * 3 + 6 =
    // 174.
    const uint64_t strings = 56 * (n + 1) + typeCount;

    Bytes bytes;
    Put(bytes, strings, 8);
    // The first three groups of the GUID are stored as little-endian numbers of 4, 2 and 2 bytes,
    // so 01234567 becomes 67 45 23 01. The remaining eight bytes follow in the order in which the
    // text spells them.
    Put(bytes, 0x01234567, 4);
    Put(bytes, 0x89AB, 2);
    Put(bytes, 0xCDEF, 2);
    for (uint8_t byte : {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF})
        Put(bytes, byte, 1);
    // The event count lies at offset 24, after the 8 bytes of the strings offset and the 16 of the
    // GUID. The 56 written at offset 32 is where the first event record begins.
    Put(bytes, n, 4);
    Put(bytes, 0, 4);
    Put(bytes, 56, 8);
    Put(bytes, 0, 2);
    // These bytes start at offset 42, so the first four values at even offsets are upload, rate,
    // latency and priority at 42, 44, 46 and 48, the places that DefaultSettingsAndGuid reads.
    // Only the 25 comes from a number in the XML. The other three are what keywords outside the
    // known ones give.
    for (uint8_t byte : {3, 0, 25, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0})
        Put(bytes, byte, 1);
    // Checks the test's own header before anything is built on it, since the offsets below take a
    // header of exactly 56 bytes for granted.
    EXPECT_EQ(bytes.size(), 56u);

    // Two running offsets point into the areas behind the records. Field types begin at 168,
    // directly after the records. The first event's name begins at 174 + 11 = 185, after
    // "Talvo-Game" and its zero. Both must advance in the same order in which the areas are
    // written below.
    uint64_t field = 56 * (n + 1);
    uint64_t string = strings + provider.size() + 1;
    for (size_t k = 0; k < events.size(); ++k)
    {
        // Events are numbered from 1 in a two-byte field, which is why a manifest with 65,536
        // events is refused in a later test.
        Put(bytes, k + 1, 2);
        Put(bytes, events[k].PartC, 1);
        Put(bytes, 0, 3);
        Put(bytes, 0, 2);
        Put(bytes, 0, 8);
        // Name and version offsets sit at 16 and 24 within the record. For PlayerKill they are 185
        // and 185 + 11 = 196. Match then follows at 196 + 13 = 209, with its version at 215.
        Put(bytes, string, 8);
        string += events[k].Name.size() + 1;
        Put(bytes, string, 8);
        string += events[k].Version.size() + 1;
        Put(bytes, field, 8);
        field += events[k].Types.size();
        // The field count has a single byte, at offset 40 of the record, so 255 is the most an
        // event can have. The 15 bytes that follow are the same for each event and fill the record
        // up to 56.
        Put(bytes, events[k].Types.size(), 1);
        for (uint8_t byte : {0, 0, 2, 0, 0xFE, 0, 3, 0, 3, 0, 0, 0, 0, 0, 0})
            Put(bytes, byte, 1);
    }
    // The types of all events form one block without separators. An event finds its own by its
    // offset and count, so an error in one count would leave the offsets of the events after it
    // wrong too.
    for (const SEvent& event : events)
        bytes.insert(bytes.end(), event.Types.begin(), event.Types.end());
    PutText(bytes, provider);
    // The strings go out as provider, then name and version event by event, matching the order in
    // which the loop above advanced its string offset.
    for (const SEvent& event : events)
    {
        PutText(bytes, event.Name);
        PutText(bytes, event.Version);
    }
    return bytes;
}

uint64_t ReadLe(const Bytes& bytes, size_t offset, int width)
{
    // Each byte is widened to 64 bits before the shift, because shifting an int by 32 or more is
    // undefined. The at() makes an offset outside the image throw, so the test fails and does not
    // read past the end.
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(bytes.at(offset + static_cast<size_t>(i))) << (8 * i);
    return value;
}

Bytes BuildManifest(const std::string& xml)
{
    CTaEventManifest manifest;
    std::string reason;
    // Parse has to succeed before BuildImage has anything to lay out. A failure is reported with
    // its reason, but the image is still built and returned, so callers check the size before they
    // index into it.
    EXPECT_EQ(manifest.Parse(xml.c_str(), reason), CTaEventManifest::e_result_read) << reason;
    std::vector<uint8_t> image;
    manifest.BuildImage(image);
    return image;
}

TEST(TaEventManifestTest, TwoEventsLaidOutFromTheTables)
{
    const Bytes bytes = BuildManifest(MANIFEST_XML);
    EXPECT_EQ(bytes, ExpectedManifestBytes());
    // The points the layout turns on, read back from the bytes.
    ASSERT_GE(bytes.size(), 168u);
    // These repeat some of the comparison above in a form that says what is wrong. The first
    // event's fields start at 56 * 3 = 168, and the second event's start after the four of the
    // first, at 172.
    EXPECT_EQ(ReadLe(bytes, 56 + 32, 8), 168u);
    EXPECT_EQ(ReadLe(bytes, 112 + 32, 8), 168u + ReadLe(bytes, 56 + 40, 1));
    EXPECT_EQ(ReadLe(bytes, 56 + 2, 1), 1u);
    const size_t strings = static_cast<size_t>(ReadLe(bytes, 0, 8));
    // Building a string from a bare pointer reads up to the zero, so this also relies on each text
    // having one. The same holds for the version text below.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + strings)), "Talvo-Game");
    const size_t version = static_cast<size_t>(ReadLe(bytes, 56 + 24, 8));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + version)), "0.7.Kill-3.1");
}

TEST(TaEventManifestTest, DefaultSettingsAndGuid)
{
    // One header for each case, with the four settings bytes and the 16 GUID bytes kept apart so
    // that a failure names the part that differs.
    struct SCase
    {
        const char* Settings;
        const char* Guid;
        uint8_t Upload, Rate, Latency, Priority;
        std::vector<uint8_t> GuidBytes; // header bytes 8 to 23
    };
    const std::vector<uint8_t> zeroGuid(16, 0);
    // From "ccddeeff-aabb-8899-0102-0a0B1020f00F": the first three groups are reversed byte by
    // byte and the last two are taken as they stand. The text mixes upper-case and lower-case
    // digits, and both must give the same values.
    const std::vector<uint8_t> guid = {0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0x99, 0x88,
                                       0x01, 0x02, 0x0a, 0x0B, 0x10, 0x20, 0xf0, 0x0F};
    // Upload, latency and priority are 3, 2 and 2 in each case, whether the element is missing or
    // holds one of the keywords tried here, so only the rate varies. It is 100 without an element,
    // the number itself when that fits in a byte, and 300 - 256 = 44 for 300. A missing rate and
    // an empty one differ: 100 against 0.
    const SCase cases[] = {
        {"", nullptr, 3, 100, 2, 2, zeroGuid},
        {"<DefaultSettings/>", "ccddeeff-aabb-8899-0102-0a0B1020f00F", 3, 100, 2, 2, guid},
        {"<DefaultSettings><UploadEnabled>OnByDefault</UploadEnabled><Latency>RealTime</Latency>"
         "<Priority>Critical</Priority><PopulationSampleRate>25</PopulationSampleRate></DefaultSettings>",
         nullptr, 3, 25, 2, 2, zeroGuid},
        {"<DefaultSettings><UploadEnabled>Never</UploadEnabled><Latency>Batched</Latency>"
         "<Priority>Normal</Priority></DefaultSettings>",
         nullptr, 3, 100, 2, 2, zeroGuid},
        // The low byte of the decimal value; an empty text is 0.
        {"<DefaultSettings><PopulationSampleRate>300</PopulationSampleRate></DefaultSettings>", nullptr, 3, 44, 2,
         2, zeroGuid},
        {"<DefaultSettings><PopulationSampleRate/></DefaultSettings>", nullptr, 3, 0, 2, 2, zeroGuid},
        // Element names are compared exactly.
        {"<defaultsettings><PopulationSampleRate>7</PopulationSampleRate></defaultsettings>", nullptr, 3, 100, 2, 2,
         zeroGuid},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Settings);
        // A null Guid leaves the element out, which is allowed and gives 16 zero bytes. An empty
        // Guid element is something else and is refused, as RefusesWhatTheLayoutCannotHold shows.
        const std::string guidElement = c.Guid ? std::string("<Guid>") + c.Guid + "</Guid>" : std::string();
        const Bytes bytes = BuildManifest("<M><Provider><Name>P</Name>" + guidElement + "</Provider>" + c.Settings +
                                          "<Events/></M>");
        // With no events there are no records and no field types, so the image is the header and
        // "P" with its zero: 58 bytes, with the strings at 56. The size is checked first because
        // the lines below index into the header.
        ASSERT_EQ(bytes.size(), 56u + 2u);
        EXPECT_EQ(bytes[42], c.Upload);
        EXPECT_EQ(bytes[44], c.Rate);
        EXPECT_EQ(bytes[46], c.Latency);
        EXPECT_EQ(bytes[48], c.Priority);
        EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 24), c.GuidBytes);
        EXPECT_EQ(ReadLe(bytes, 0, 8), 56u);
    }
}

TEST(TaEventManifestTest, EventsAreCountedAnywhereAndFilledFromTheEventsElement)
{
    // The walk enters any other element; an Event outside Events keeps its
    // number and the record's constants but no name, version or field.
    const Bytes bytes = BuildManifest("<M><Group><Provider><Name>P</Name></Provider></Group>"
                                      "<Other><Event Name='lost'/></Other>"
                                      "<Events><Event Name='e'><PartC/></Event></Events></M>");
    // The header and two records, with no field types between them and the strings, since neither
    // event has a field.
    const size_t strings = 56 * 3;
    // Seven bytes of text: "P" and its zero, "e" and its zero, and three lone zeros for the empty
    // version of e and the two empty texts of the other record.
    ASSERT_EQ(bytes.size(), strings + 7);
    // The count in the header covers both events, so a reader that walks the records by that count
    // finds a complete second record even though nothing was filled in from the XML.
    EXPECT_EQ(ReadLe(bytes, 24, 4), 2u);
    EXPECT_EQ(ReadLe(bytes, 56, 2), 1u);
    EXPECT_EQ(ReadLe(bytes, 112, 2), 2u);
    EXPECT_EQ(bytes[112 + 45], 0xFE);
    // "e" with the version of a PartC without attributes, then two empty texts.
    EXPECT_EQ(Bytes(bytes.begin() + strings, bytes.end()), Bytes({'P', 0, 'e', 0, 0, 0, 0}));
    // The record left without texts is the second, although "lost" comes first in the file: the
    // children of Events fill the records from the first one on. Its name offset therefore lies
    // after "P" (2 bytes), "e" (2) and the empty version (1), at 5. The version is one byte
    // further. Both point at a zero and not at nothing.
    EXPECT_EQ(ReadLe(bytes, 112 + 16, 8), strings + 5);
    EXPECT_EQ(ReadLe(bytes, 112 + 24, 8), strings + 6);
}

TEST(TaEventManifestTest, RefusesWhatTheLayoutCannotHold)
{
    // 256 fields, one more than the count byte of a record can express. Writing it would store 0,
    // and the event would seem to have no fields.
    std::string manyFields = "<M><Provider><Name>P</Name></Provider><Events><Event Name='e'><PartB><Fields>";
    for (int i = 0; i < 256; ++i)
        manyFields += "<Field Type='Int8'/>";
    manyFields += "</Fields></PartB></Event></Events></M>";
    // 65,536 events, one more than the two-byte event number can express when counting from 1.
    std::string manyEvents = "<M><Provider><Name>P</Name></Provider><Events>";
    for (int i = 0; i < 65536; ++i)
        manyEvents += "<Event/>";
    manyEvents += "</Events></M>";

    const std::string provider = "<Provider><Name>P</Name></Provider>";
    // The cases go from a missing provider or provider name, through repeated elements, to a
    // Provider that comes after the settings or the events. Then follow GUIDs with the wrong group
    // lengths, braces, a letter that is no hex digit, a missing dash or no text. Last come fields
    // without a type or with one not known exactly as spelled ("int32", "Char"), and the two that
    // are too large.
    const std::vector<std::string> cases = {
        "<M><Events/></M>",
        "<M><Provider><Guid>01234567-89ab-cdef-0123-456789abcdef</Guid></Provider></M>",
        "<M><Provider><Name/></Provider></M>",
        "<M><Provider><Name>P</Name><Name>Q</Name></Provider></M>",
        "<M>" + provider + provider + "</M>",
        "<M><DefaultSettings/>" + provider + "</M>",
        "<M><Events/>" + provider + "</M>",
        "<M>" + provider + "<Events/><Events/></M>",
        "<M>" + provider + "<Events/><Sub><Events/></Sub></M>",
        "<M><Provider><Name>P</Name><Guid>0123456-89ab-cdef-0123-456789abcdef0</Guid></Provider></M>",
        "<M><Provider><Name>P</Name><Guid>{01234567-89ab-cdef-0123-456789abcdef}</Guid></Provider></M>",
        "<M><Provider><Name>P</Name><Guid>0123456g-89ab-cdef-0123-456789abcdef</Guid></Provider></M>",
        "<M><Provider><Name>P</Name><Guid>01234567-89ab-cdef-0123456789abcdef</Guid></Provider></M>",
        "<M><Provider><Name>P</Name><Guid/></Provider></M>",
        "<M>" + provider + "<Events><Event><PartB><Fields><Field Name='x'/></Fields></PartB></Event></Events></M>",
        "<M>" + provider + "<Events><Event><PartC><Fields><Field Type='int32'/></Fields></PartC></Event></Events></M>",
        "<M>" + provider + "<Events><Event><PartC><Fields><Field Type='Char'/></Fields></PartC></Event></Events></M>",
        manyFields,
        manyEvents,
    };
    for (const std::string& xml : cases)
    {
        // The two generated texts are long, the larger one well over half a megabyte, so only the
        // start is put into the failure message.
        SCOPED_TRACE(xml.substr(0, 160));
        CTaEventManifest manifest;
        std::string reason;
        // All of these are well-formed XML, so the result must be refused and not not_loaded; the
        // program prints a different message for each. A refusal also has to come with a reason,
        // because that message shows it in brackets.
        EXPECT_EQ(manifest.Parse(xml.c_str(), reason), CTaEventManifest::e_result_refused);
        EXPECT_FALSE(reason.empty());
    }

    // 255 fields still fit.
    std::string fullEvent = "<M><Provider><Name>P</Name></Provider><Events><Event Name='e'><PartB><Fields>";
    // The other side of the field limit: one field less than the refused case must be accepted and
    // stored as 255 at offset 40 of the first record. This keeps the check from being off by one.
    for (int i = 0; i < 255; ++i)
        fullEvent += "<Field Type='Int8'/>";
    fullEvent += "</Fields></PartB></Event></Events></M>";
    const Bytes bytes = BuildManifest(fullEvent);
    ASSERT_GT(bytes.size(), 112u);
    EXPECT_EQ(bytes[56 + 40], 255);
}

TEST(TaEventManifestTest, TextThatDoesNotParseIsNotLoaded)
{
    // Empty and blank texts, unclosed and mismatched tags, plain words, and long runs meant to
    // strain a parser: 100,000 opening brackets and a tag name of 5,000 letters that does not end.
    // Each must come back as a result, without a crash.
    const std::vector<std::string> cases = {
        "", "   ", "<M><Provider>", "<M></N>", "not xml at all", std::string(100000, '<'),
        std::string(5000, 'x').insert(0, 1, '<'), [] {
            // 20,000 elements opened inside one another and not closed. A parser that calls itself
            // for each level without a bound could run out of stack here before it reached the
            // missing end tags.
            std::string deep;
            for (int i = 0; i < 20000; ++i)
                deep += "<a>";
            return deep;
        }()};
    for (const std::string& text : cases)
    {
        SCOPED_TRACE(text.substr(0, 40));
        CTaEventManifest manifest;
        std::string reason;
        // The reason is not checked, unlike for a refusal: the program's message for a file that
        // does not load names only the file.
        EXPECT_EQ(manifest.Parse(text.c_str(), reason), CTaEventManifest::e_result_not_loaded);
    }
}

// --- the program ----------------------------------------------------------------------------

class GameEventCompilerToolTest : public ToolsTest
{
protected:
    // The base class goes first because the folders are made below m_root. The tests start with an
    // empty Settings folder and an empty output folder, and those that need either one absent
    // remove it themselves.
    void SetUp() override
    {
        ToolsTest::SetUp();
        fs::create_directories(m_root / "Settings");
        fs::create_directories(m_root / "out");
    }

    // A file of the Settings folder.
    void WriteSetting(const std::string& relative, const std::string& text) const
    {
        WriteText("Settings/" + relative, text);
    }

    // The whole Settings folder of the shared inputs.
    void WriteAllSettings() const
    {
        // Each file feeds one output, with both event files going into events.sml. Steam.xml is
        // written for all platforms, so a platform that does not read it has to ignore it without
        // a message.
        WriteSetting("Stats/stats.xml", STATS_XML);
        WriteSetting("Events/a.xml", EVENTS_A_XML);
        WriteSetting("Events/b.xml", EVENTS_B_XML);
        WriteSetting("Achievements/conditions.xml", CONDITIONS_XML);
        WriteSetting("Leaderboards/definitions.xml", DEFINITIONS_XML);
        WriteSetting("Steam.xml", STEAM_XML);
    }

    // The output folder is given relative to the test's root, like the input. Tests that need an
    // output folder that is missing or cannot be made pass another name here.
    SToolRun Compile(const std::string& platform, const std::string& output = "out") const
    {
        return RunTool("TaGameEventCompiler", {Path("Settings"), Path(output), platform});
    }

    // An input path as the tool prints it: the system's spelling.
    std::string Printed(const std::string& relative) const { return Path("Settings") + "/" + relative; }
    // The same line is printed for an input that is missing and for one that cannot be loaded. The
    // two cases differ in the exit code, 0 and 1, so tests have to check both.
    std::string ReadMessage(const std::string& relative) const
    {
        return "Error : Unable to read input file : " + Printed(relative) + " !\n";
    }

    // An output compared byte for byte with the image of the expected tree,
    // and read back by the engine's reader.
    void ExpectSml(const std::string& name, const char* expectedXml) const
    {
        SCOPED_TRACE(name);
        // The byte comparison fixes the exact format. The reading back then shows that the engine
        // can use it, and its one-line dump makes a difference readable where two byte arrays
        // would not be.
        const Bytes bytes = ReadBytes("out/" + name);
        EXPECT_EQ(bytes, SmlImage(expectedXml));
        CTaScriptTree tree;
        // This has to stop on failure, since the next line uses the root node of the tree that was
        // just loaded.
        ASSERT_TRUE(LoadSml(tree, bytes, false));
        EXPECT_EQ(Dump(*tree.GetRootNode()), DumpXml(expectedXml));
    }
};

TEST_F(GameEventCompilerToolTest, CommandLine)
{
    // Neither stats nor event files are needed for a successful run. These three inputs are enough
    // to tell by their outputs whether the program got past its argument checks.
    WriteSetting("Achievements/conditions.xml", CONDITIONS_XML);
    WriteSetting("Leaderboards/definitions.xml", DEFINITIONS_XML);
    WriteSetting("Steam.xml", STEAM_XML);
    struct SCase
    {
        std::vector<std::string> Arguments; // after the input and output folders
        int32_t ExitCode;
        std::string Out;
        bool Steam;
    };
    const std::string usage = "TaGameEventCompiler <Input Directory> <Output Directory> <Platform>\n";
    // Platform names match in any mix of cases but must otherwise be exact: "Win" and "Windows "
    // with a trailing space are refused. Steam.sml comes out for Windows, Linux and Mac and not
    // for the three consoles. A wrong number of arguments gives the usage text with -1, a bad name
    // gives a message with -2.
    const SCase cases[] = {
        {{"windows"}, 0, "", true},
        {{"WINDOWS"}, 0, "", true},
        {{"Windows"}, 0, "", true},
        {{"lInUx"}, 0, "", true},
        {{"mac"}, 0, "", true},
        {{"3ds"}, 0, "", false},
        {{"xboxone"}, 0, "", false},
        {{"PS4"}, 0, "", false},
        {{"Win"}, ShellExitCode(-2), "Bad platform name\n", false},
        {{"Windows "}, ShellExitCode(-2), "Bad platform name\n", false},
        {{""}, ShellExitCode(-2), "Bad platform name\n", false},
        {{}, ShellExitCode(-1), usage, false},
        {{"Windows", "extra"}, ShellExitCode(-1), usage, false},
    };
    for (const SCase& c : cases)
    {
        std::string trace;
        for (const std::string& argument : c.Arguments)
            trace += "'" + argument + "' ";
        SCOPED_TRACE(trace);
        // The output folder is emptied for each case. Without this a Steam.sml from an earlier
        // desktop case would still be there when a console case checks that none was written.
        fs::remove_all(m_root / "out");
        fs::create_directories(m_root / "out");
        std::vector<std::string> arguments = {Path("Settings"), Path("out")};
        arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
        const SToolRun run = RunTool("TaGameEventCompiler", arguments);
        EXPECT_EQ(run.ExitCode, c.ExitCode);
        EXPECT_EQ(run.Out, c.Out);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(Exists("out/Steam.sml"), c.Steam);
        // The achievements have no platform condition, so their output tells whether the run
        // compiled anything. After a bad argument the folder must still be without it.
        EXPECT_EQ(Exists("out/achievements.sml"), c.ExitCode == 0);
    }
    // Too few arguments.
    const SToolRun two = RunTool("TaGameEventCompiler", {Path("Settings"), Path("out")});
    // The number is written out here: an exit status keeps only the low eight bits, so -1 arrives
    // as 255.
    EXPECT_EQ(two.ExitCode, 255);
    EXPECT_EQ(two.Out, usage);
}

TEST_F(GameEventCompilerToolTest, EverySettingCompiledLittleEndianOnEveryPlatform)
{
    WriteAllSettings();
    struct SCase
    {
        const char* Platform;
        bool Steam;
    };
    // PS3 and Xbox360 are big-endian targets: these outputs stay little-endian.
    const SCase cases[] = {{"Windows", true}, {"Mac", true}, {"PS3", false}, {"Xbox360", false}, {"PS4", false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Platform);
        // A fresh folder for each platform makes the list of entries below describe this run
        // alone.
        fs::remove_all(m_root / "out");
        fs::create_directories(m_root / "out");
        const SToolRun run = Compile(c.Platform);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Out, "");
        ExpectSml("stats.sml", STATS_SML);
        ExpectSml("events.sml", EVENTS_SML);
        ExpectSml("achievements.sml", ACHIEVEMENTS_SML);
        ExpectSml("leaderboards.sml", LEADERBOARDS_SML);
        if (c.Steam)
            ExpectSml("Steam.sml", STEAM_SML);
        // The names are in sorted order because they are compared as a list. Steam.sml goes to the
        // front since capital letters sort before small ones.
        std::vector<std::string> expected = {"achievements.sml", "events.sml", "leaderboards.sml", "stats.sml"};
        if (c.Steam)
            expected.insert(expected.begin(), "Steam.sml");
        EXPECT_EQ(EntryNames("out"), expected);
    }
}

TEST_F(GameEventCompilerToolTest, EventFilesByExtensionAndPlatform)
{
    WriteSetting("Stats/stats.xml", STATS_XML);
    WriteSetting("Achievements/conditions.xml", CONDITIONS_XML);
    WriteSetting("Leaderboards/definitions.xml", DEFINITIONS_XML);
    WriteSetting("Events/a.xml", EVENTS_A_XML);
    WriteSetting("Events/b.xml", EVENTS_B_XML);
    WriteSetting("Events/game.man", MANIFEST_XML);
    // Listed in name order: "D.XML" and "notes.txt" are unknown, the manifest
    // is not used for PS4 and the XML files are not used for XboxOne.
    WriteSetting("Events/D.XML", "<events><event name='upper'/></events>");
    WriteSetting("Events/notes.txt", "notes");
    // A folder whose name ends in .xml. It is no event file and gets no message either, so both
    // runs below print two lines and not three.
    fs::create_directories(m_root / "Settings/Events/sub.xml");

    SToolRun run = Compile("PS4");
    EXPECT_EQ(run.ExitCode, 0);
    // The two lines are for D.XML, whose extension is matched with its case, and for notes.txt.
    // The manifest is a known kind of file that this platform does not use, so it is passed over
    // without a line.
    EXPECT_EQ(run.Out, "Ignoring unknown file !\nIgnoring unknown file !\n");
    ExpectSml("events.sml", EVENTS_SML);
    EXPECT_FALSE(Exists("out/events.bin"));

    fs::remove_all(m_root / "out");
    fs::create_directories(m_root / "out");
    run = Compile("XboxOne");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "Ignoring unknown file !\nIgnoring unknown file !\n");
    // XboxOne takes its events from the manifest alone. The image is that of MANIFEST_XML and
    // nothing from a.xml or b.xml goes into it, while no events.sml is written at all.
    EXPECT_EQ(ReadBytes("out/events.bin"), ExpectedManifestBytes());
    EXPECT_FALSE(Exists("out/events.sml"));

    // Two manifests for XboxOne: nothing written, nothing said.
    fs::remove(m_root / "Settings/Events/D.XML");
    fs::remove(m_root / "Settings/Events/notes.txt");
    WriteSetting("Events/other.man", MANIFEST_XML);
    fs::remove_all(m_root / "out");
    fs::create_directories(m_root / "out");
    run = Compile("XboxOne");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "");
    // Only the event step comes out empty. The run still succeeds and the three other outputs are
    // written as usual.
    EXPECT_EQ(EntryNames("out"), std::vector<std::string>({"achievements.sml", "leaderboards.sml", "stats.sml"}));
}

TEST_F(GameEventCompilerToolTest, MissingSettingsAreReportedOneByOne)
{
    struct SCase
    {
        const char* Platform;
        std::vector<std::string> Missing;
    };
    // The lines come in the order in which the steps run: achievements, leaderboards, Steam.
    // Android does not read the Steam settings, so their absence is not mentioned. The missing
    // Events folder is not reported on either platform.
    const SCase cases[] = {
        {"Windows", {"Achievements/conditions.xml", "Leaderboards/definitions.xml", "Steam.xml"}},
        {"Android", {"Achievements/conditions.xml", "Leaderboards/definitions.xml"}},
    };
    // Only the stats.
    WriteSetting("Stats/stats.xml", STATS_XML);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Platform);
        const SToolRun run = Compile(c.Platform);
        std::string expected;
        for (const std::string& missing : c.Missing)
            expected += ReadMessage(missing);
        // A missing file is reported but does not fail the run, as long as there is something to
        // compile, which stats.xml provides here.
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Out, expected);
        EXPECT_EQ(EntryNames("out"), std::vector<std::string>{"stats.sml"});
    }
}

// A folder that holds no input for the platform is no success with nothing
// written: one line, exit 1, no output folder made.
TEST_F(GameEventCompilerToolTest, AFolderWithNothingToCompileFails)
{
    struct SCase
    {
        const char* Name;
        std::vector<std::string> Files; // below Settings
        const char* Platform;
    };
    // The files of the later cases exist but are not inputs for the platform given: other
    // extensions, Steam settings for PS4, a manifest for Windows, an XML event file for XboxOne.
    // Whether there is work to do is thus decided for the platform and not by the folder being
    // empty.
    const SCase cases[] = {
        {"empty", {}, "Windows"},
        {"empty sub-folders and other files", {"Stats/readme.txt", "Events/notes.txt", "Achievements/a.txt"}, "Linux"},
        {"Steam settings where they are not read", {"Steam.xml"}, "PS4"},
        {"event files of another platform", {"Events/game.man"}, "Windows"},
        {"event files of another platform (XboxOne)", {"Events/a.xml"}, "XboxOne"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        fs::remove_all(m_root / "Settings");
        // The output folder made by SetUp is removed so that its absence after the run shows that
        // the program checked its inputs before making a folder.
        fs::remove_all(m_root / "out");
        fs::create_directories(m_root / "Settings");
        for (const std::string& file : c.Files)
            WriteSetting(file, "<stats/>");
        const SToolRun run = Compile(c.Platform);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Out, "");
        // This goes to the error stream, unlike the messages about single files, which the other
        // tests find in the standard output.
        EXPECT_EQ(run.Err, "Error : Nothing to compile in input directory : " + Path("Settings") +
                               " (no stats, events, achievements, leaderboards or Steam settings) !\n");
        EXPECT_FALSE(Exists("out"));
    }
}

TEST_F(GameEventCompilerToolTest, LoadFailuresStopTheirStepAndFailTheRun)
{
    struct SCase
    {
        const char* File;    // below Settings, made unloadable
        const char* Printed; // as the message names it
        const char* Output;  // the output it would have made
    };
    // One case for each of the five steps. The events case breaks the second of two files, so it
    // also shows that the first file's events are not written on their own.
    const SCase cases[] = {
        {"Stats/stats.xml", "Stats/stats.xml", "stats.sml"},
        {"Events/b.xml", "Events/b.xml", "events.sml"},
        {"Achievements/conditions.xml", "Achievements/conditions.xml", "achievements.sml"},
        {"Leaderboards/definitions.xml", "Leaderboards/definitions.xml", "leaderboards.sml"},
        {"Steam.xml", "Steam.xml", "Steam.sml"},
    };
    const std::vector<std::string> all = {"Steam.sml", "achievements.sml", "events.sml", "leaderboards.sml",
                                          "stats.sml"};
    for (const SCase& c : cases)
    {
        // Two ways not to load: an element that is not closed, and an empty file. An empty file
        // counts as broken input and not as a missing one, so the run fails.
        for (const char* broken : {"<stats><stat name='x'>", ""})
        {
            SCOPED_TRACE(std::string(c.File) + " holding '" + broken + "'");
            fs::remove_all(m_root / "Settings");
            fs::remove_all(m_root / "out");
            fs::create_directories(m_root / "out");
            // The whole set is written first and then one file is replaced, so the broken file is
            // the only difference from a run that succeeds.
            WriteAllSettings();
            WriteSetting(c.File, broken);
            const SToolRun run = Compile("Windows");
            EXPECT_EQ(run.ExitCode, 1);
            EXPECT_EQ(run.Out, ReadMessage(c.Printed));
            // The other steps still ran.
            std::vector<std::string> expected;
            // The order of the full list is kept, with just the broken step's output left out.
            // Even with broken stats the other four are written, since names that are not found
            // fall back to id 0.
            for (const std::string& name : all)
            {
                if (name != c.Output)
                    expected.push_back(name);
            }
            EXPECT_EQ(EntryNames("out"), expected);
        }
    }

    // A folder where an optional input belongs is there but cannot be loaded.
    fs::remove_all(m_root / "Settings");
    fs::remove_all(m_root / "out");
    fs::create_directories(m_root / "out");
    WriteAllSettings();
    fs::remove(m_root / "Settings/Steam.xml");
    // The path exists but is a folder. The message is the same as for a missing Steam.xml, yet the
    // exit code is 1 and not 0, so existing and loading are told apart.
    fs::create_directories(m_root / "Settings/Steam.xml");
    const SToolRun folder = Compile("Windows");
    EXPECT_EQ(folder.ExitCode, 1);
    EXPECT_EQ(folder.Out, ReadMessage("Steam.xml"));
    EXPECT_FALSE(Exists("out/Steam.sml"));

    // A manifest that does not parse, and one the layout cannot hold.
    fs::remove_all(m_root / "Settings");
    fs::remove_all(m_root / "out");
    fs::create_directories(m_root / "out");
    WriteSetting("Achievements/conditions.xml", CONDITIONS_XML);
    WriteSetting("Leaderboards/definitions.xml", DEFINITIONS_XML);
    // Unclosed XML, which CTaEventManifest::Parse answers with not_loaded. The program then names
    // the file without a reason.
    WriteSetting("Events/game.man", "<EventsManifest><Provider>");
    SToolRun run = Compile("XboxOne");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "Failed to load file \"" + Printed("Events/game.man") + "\"\n");
    EXPECT_FALSE(Exists("out/events.bin"));

    // This one is well-formed, but Provider comes after Events, so it is refused. Only the start
    // of the message is compared, up to the opening bracket, which leaves the wording of the
    // reason free.
    WriteSetting("Events/game.man", "<M><Events/><Provider><Name>P</Name></Provider></M>");
    run = Compile("XboxOne");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out.rfind("Error : Unable to compile event manifest : " + Printed("Events/game.man") + " (", 0),
              0u)
        << run.Out;
    EXPECT_FALSE(Exists("out/events.bin"));
}

TEST_F(GameEventCompilerToolTest, OutputsThatCannotBeWrittenFailTheRunAndKeepWhatWasThere)
{
    WriteAllSettings();
    // The manifest lies beside the XML event files, so one Settings folder serves both the Windows
    // and the XboxOne runs of this test.
    WriteSetting("Events/game.man", MANIFEST_XML);

    // No output folder: made, as the other compilers make theirs.
    SToolRun run = Compile("Windows", "missing");
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(EntryNames("missing"), std::vector<std::string>({"Steam.sml", "achievements.sml", "events.sml",
                                                               "leaderboards.sml", "stats.sml"}));
    // The parent "missing" exists by now because the run before made it. One missing level can be
    // made, which is what the failing "nowhere/out" below contrasts with.
    run = Compile("XboxOne", "missing/xbox");
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_TRUE(Exists("missing/xbox/events.bin"));

    // An output folder that cannot be made (no parent, a file in its place):
    // one line with the system's reason, nothing written.
    WriteText("file", "kept");
    // The texts are the system's own for a path whose parent is missing and for a name that is
    // already taken by a file.
    const std::pair<std::string, std::string> unmade[] = {{"nowhere/out", "No such file or directory"},
                                                          {"file", "File exists"}};
    for (const auto& folder : unmade)
    {
        SCOPED_TRACE(folder.first);
        run = Compile("Windows", folder.first);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "Error : Unable to create output directory : " + Path(folder.first) + " (" + folder.second +
                               ") !\n");
    }
    // No part of the path may be left behind after the failure, and the file standing in the way
    // must still hold its text.
    EXPECT_FALSE(Exists("nowhere"));
    EXPECT_EQ(ReadText("file"), "kept");

    // A target that cannot be replaced (a folder in its place) stays as it
    // was; the other outputs are written.
    for (const char* name : {"events.sml", "events.bin"})
        WriteText(std::string("out/") + name + "/kept", "old");
    for (const char* platform : {"Windows", "XboxOne"})
    {
        SCOPED_TRACE(platform);
        const bool xboxOne = std::string(platform) == "XboxOne";
        run = Compile(platform);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Out, "Error : Unable to write output file : " + Path("out") + "/" +
                               (xboxOne ? "events.bin" : "events.sml") + " !\n");
        // Both folders are checked after each run: the target that could not be replaced and the
        // one this platform does not write.
        EXPECT_EQ(ReadText("out/events.sml/kept"), "old");
        EXPECT_EQ(ReadText("out/events.bin/kept"), "old");
        EXPECT_TRUE(Exists("out/stats.sml"));
    }
}

TEST_F(GameEventCompilerToolTest, AStatsFileAskingForTooManyStatsIsRefused)
{
    WriteSetting("Achievements/conditions.xml", CONDITIONS_XML);
    WriteSetting("Leaderboards/definitions.xml", DEFINITIONS_XML);
    // Files are read in name order: a.xml registers, b.xml asks for 2^31.
    WriteSetting("Stats/a.xml", "<stats><stat name='kept'/></stats>");
    // The stat and 2^31 values are far over the limit, so the file is refused from its count
    // alone. The run ends quickly and does not try to register two thousand million names.
    WriteSetting("Stats/b.xml", "<stats><stat name='s'><p param='p' min='0' max='2147483647'/></stat></stats>");
    const SToolRun run = Compile("PS4");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "Error : Too many stats in input file : " + Printed("Stats/b.xml") +
                           " (more than 1000000 in all) !\n");
    // Although a.xml was read without trouble, no stats.sml is written: a table that lacks one of
    // its files is not put out as if it were complete.
    EXPECT_FALSE(Exists("out/stats.sml"));
    // The later steps ran on the stats registered before: "kept" is stat 0.
    ExpectSml("leaderboards.sml", "<leaderboards>"
                                  "  <leaderboard name='best' stat='time' id='0' stat_id='0'/>"
                                  "  <leaderboard name='most' stat='kills.weapon.2.map.1' id='1' stat_id='0'/>"
                                  "</leaderboards>");
}

TEST_F(GameEventCompilerToolTest, WithoutStatsEveryStatIdIsZero)
{
    WriteAllSettings();
    // The Stats folder is removed and not just emptied. That is no error and gives no message,
    // unlike missing achievements or leaderboards.
    fs::remove_all(m_root / "Settings/Stats");
    const SToolRun run = Compile("Linux");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "");
    EXPECT_FALSE(Exists("out/stats.sml"));
    // Compared with EVENTS_SML, the rule on kills.weapon.2 falls from 4 to 0 and no rule gets
    // subrules, because there is no stat 0 to take parameters from. The event ids and the child
    // that was there before are unchanged.
    ExpectSml("events.sml", "<events>"
                            "  <event name='frag' extra='x' id='0'>"
                            "    <rules>"
                            "      <kill stat='kills' stat_id='0'/>"
                            "      <rule stat='kills.weapon.2' stat_id='0'/>"
                            "      <rule stat='nothing' stat_id='0'><keep/></rule>"
                            "    </rules>"
                            "    <rules><rule stat='kills'/></rules>"
                            "  </event>"
                            "  <event name='die' id='1'/>"
                            "  <event name='score' id='2'><rules><rule stat_id='0'/></rules></event>"
                            "</events>");
    ExpectSml("leaderboards.sml", "<leaderboards>"
                                  "  <leaderboard name='best' stat='time' id='0' stat_id='0'/>"
                                  "  <leaderboard name='most' stat='kills.weapon.2.map.1' id='1' stat_id='0'/>"
                                  "</leaderboards>");
    // Only the stat ids fall to 0. The achievement and leaderboard ids are still 2 and 1, because
    // they come from the order in those two files and not from the stats table.
    ExpectSml("Steam.sml", "<steam>"
                           "  <stats><s identifier='deaths' stat_id='0'/><s identifier='unknown' stat_id='0'/></stats>"
                           "  <achievements><a identifier='third' achievement_id='2'/></achievements>"
                           "  <leaderboards><l identifier='most' leaderboard_id='1'/></leaderboards>"
                           "  <stats><s identifier='deaths'/></stats>"
                           "</steam>");
}

} // namespace ta_game_event_compiler_test
