// The game file creator: objects read from a level, machines built from game
// rules (selection by pattern, exclusions, kinds, overrides), the .game tree,
// and the real TaGameFileCreator program with its messages and exit codes.
#include "tools/converters/TaTemplatesTestSupport.h"

#include "TaTemplates/TaGameFileCreator.h"

#include <string>

namespace ta_game_file_creator_test
{

using ta_templates_test::Bytes;
using ta_templates_test::Dump;
using ta_templates_test::LoadSml;
using ta_templates_test::ParseXml;
using ta_templates_test::RunTool;
using ta_templates_test::SToolRun;

// The names are picked to tell rules apart. MainDoor holds no lower-case 'door', so it shows that
// names are searched as written. The camera sits inside entity_list yet must not be read, the
// particle system is known by instancename and not by name, and door_1 and lamp_1 share '_1' so
// that one pattern can reach two kinds. Changing a name here shifts the expected results of many
// tests below.
const char* const LEVEL_XML = "<level version='1.3.2'>"
                              "  <layer_list/>"
                              "  <entity_list>"
                              "    <entity name='main_door_01'/><entity name='MainDoor'/>"
                              "    <camera name='not_an_entity'/>"
                              "    <entity name='door_1'/><entity name='door_old'/><entity name='door_2'/>"
                              "  </entity_list>"
                              "  <dummy_aabb3_list><dummy_aabb3 name='zone_a'/></dummy_aabb3_list>"
                              "  <dummy_sphere_list><dummy_sphere name='zone_b'/></dummy_sphere_list>"
                              "  <particle_system_list><particle_system name='x' instancename='fx_fire'/>"
                              "  </particle_system_list>"
                              "  <light_list><light name='lamp_1'/></light_list>"
                              "</level>";

// One template with two parameters and a sub-object, so a dump shows where each part lands. Speed
// is the parameter that DOOR_RULES_XML overrides for door_1; color and sound must come through
// unchanged.
const char* const TEMPLATES_XML = "<template_list>"
                                  "  <template name='door'>"
                                  "    <parameter name='speed' type='float' value='2'/>"
                                  "    <parameter name='color' type='string' value='red'/>"
                                  "    <sub_object name='sound'><parameter name='file' type='string' value='creak'/>"
                                  "    </sub_object>"
                                  "  </template>"
                                  "</template_list>";

// The machine of the example: speed and color, a sub-object, and door_1's own
// speed.
const char* const DOOR_RULES_XML = "<game_rule_list>"
                                   "  <fsm_create fsm_name='DoorFsm' name_include_string='door_'>"
                                   "    <excepted name_include_string='_old'/>"
                                   "    <template name='door'/>"
                                   "    <entity name='door_1'><parameter name='speed' type='float' value='5'/>"
                                   "    </entity>"
                                   "  </fsm_create>"
                                   "</game_rule_list>";

// These strings follow the form Dump gives a node: its name, the attributes in round brackets,
// then the children in square brackets with a space between them. EXPECTED_GAME further down is
// built from them at namespace scope, and such objects are initialized in the order they are
// written, so they must stay above it.
const std::string DOOR_SOUND = "sub_object(name=sound)[parameter(name=file,type=string,value=creak)]";
const std::string SPEED_2 = "parameter(name=speed,type=float,value=2)";
// The override from door_1's entity node. It takes the place of SPEED_2 in that one machine and
// stands last there, not where the template had its speed.
const std::string SPEED_5 = "parameter(name=speed,type=float,value=5)";
const std::string COLOR = "parameter(name=color,type=string,value=red)";

// Tests that call the creator directly, without files or a process. The order is level, then
// templates, then rules: a rule picks its objects from the movables already read and copies its
// values from the templates already read.
class TaGameFileCreatorTest : public ::testing::Test
{
protected:
    // Feeds the shared creator from XML text; a null templates pointer skips that step. The one
    // tree is parsed into again for each text and is gone when this returns, while Game and Select
    // use the creator afterwards, so what the creator needs later must not depend on that tree. A
    // failed ASSERT here leaves this helper, not the test that called it.
    void Read(const char* level, const char* templates, const char* rules,
              CTaGameFileCreator::ERulesResult expected = CTaGameFileCreator::e_rules_read)
    {
        CTaScriptTree tree;
        ParseXml(tree, level);
        ASSERT_TRUE(m_creator.ReadLevel(*tree.GetRootNode()));
        if (templates)
        {
            ParseXml(tree, templates);
            ASSERT_EQ(m_creator.ReadTemplates(*tree.GetRootNode()), e_template_list_read);
        }
        ParseXml(tree, rules);
        ASSERT_EQ(m_creator.ReadGameRules(*tree.GetRootNode()), expected);
    }

    // Builds the whole output tree and returns it as one line of text, so a single comparison
    // covers content, nesting and order. The check is an EXPECT because a fatal ASSERT can't be
    // used in a function that returns a value.
    std::string Game()
    {
        CTaScriptTree tree;
        EXPECT_TRUE(m_creator.BuildGameTree(tree));
        return Dump(*tree.GetRootNode());
    }

    // The objects the rule's machine drives, joined by commas.
    std::string Select(const char* rule)
    {
        // The rule node is itself the root here, with no game_rule_list around it, and goes
        // straight to BuildMachine. That tests the selection by itself, without the sorting into
        // kind lists that ReadGameRules does.
        CTaScriptTree tree;
        ParseXml(tree, rule);
        CTaGameRuleFSM machine;
        EXPECT_TRUE(m_creator.BuildMachine(*tree.GetRootNode(), machine)) << rule;
        std::string names;
        // The names are joined in the order the machine holds them, so a comparison checks order
        // as well as membership. A machine that drives nothing gives an empty string.
        for (const TTaString<char>& name : machine.Objects)
            names += std::string(names.empty() ? "" : ",") + name.GetText();
        return names;
    }

    // The test framework makes a new fixture object for each test, so movables, templates and
    // machines don't carry over from one test to the next.
    CTaGameFileCreator m_creator;
};

// Nine movables are expected from five lists: five entities, then a box dummy, a sphere dummy, a
// particle system and a light. Objects keep their place within a list, and the camera adds nothing
// to the count.
TEST_F(TaGameFileCreatorTest, ReadsTheObjectsOfTheFiveListsInLevelOrder)
{
    CTaScriptTree tree;
    ParseXml(tree, LEVEL_XML);
    ASSERT_TRUE(m_creator.ReadLevel(*tree.GetRootNode()));
    const CTaArray<STaMovable>& movables = m_creator.GetMovables();
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"main_door_01", e_movable_entity}, {"MainDoor", e_movable_entity},
        {"door_1", e_movable_entity},       {"door_old", e_movable_entity},
        {"door_2", e_movable_entity},       {"zone_a", e_movable_dummy_aabb3},
        {"zone_b", e_movable_dummy_sphere}, {"fx_fire", e_movable_particle_system},
        {"lamp_1", e_movable_light}};
    // This has to be an ASSERT: the loop below indexes movables by the expected size, so a shorter
    // array would be read past its end.
    ASSERT_EQ(movables.GetCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_STREQ(movables[static_cast<int32_t>(i)].Name, expected[i].first.c_str());
        EXPECT_EQ(movables[static_cast<int32_t>(i)].Kind, expected[i].second);
    }
    ::testing::internal::CaptureStdout();
    // The program prints the same lines, so their exact text is part of its output and is compared
    // again in the tool tests through MOVABLE_LINES.
    m_creator.PrintMovables();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The first line takes 39 characters with its line break, and three more reach into the second
    // line. The 42 together prove that the list starts with main_door_01 and that one line follows
    // another with nothing between.
    EXPECT_EQ(printed.substr(0, 42), "Movable (entity) name = 'main_door_01'\nMov");
    EXPECT_NE(printed.find("Movable (particle_system) name = 'fx_fire'\nMovable (light) name = 'lamp_1'\n"),
              std::string::npos);

    // The root node's name decides. This document holds a readable entity_list, but under a prefab
    // root the level is still refused. A separate creator keeps the check apart from the level
    // already read above.
    CTaGameFileCreator other;
    ParseXml(tree, "<prefab><entity_list><entity name='a'/></entity_list></prefab>");
    EXPECT_FALSE(other.ReadLevel(*tree.GetRootNode()));
}

// A level of the current version: every object in one "object_list", the kind
// taken from each node's name; objects of other kinds are not movables. A
// level holding both forms is read in the order of its children.
TEST_F(TaGameFileCreatorTest, ReadsTheObjectsOfTheCurrentObjectListInLevelOrder)
{
    // The kinds are interleaved and door_2 stands before door_1, so a reader that grouped objects
    // by kind or sorted them by name would fail.
    const std::vector<std::pair<std::string, int32_t>> current = {
        {"lamp_2", e_movable_light},  {"zone_a", e_movable_dummy_aabb3},   {"zone_b", e_movable_dummy_sphere},
        {"door_2", e_movable_entity}, {"door_1", e_movable_entity},        {"fx_fire", e_movable_particle_system}};
    // Four nodes must be passed over: camera, entity2, collision_segment and dummy_circle. entity2
    // and dummy_circle resemble kinds that are read, so a match on the beginning of the node name
    // would let them in. The names sprite_door_9 and door_wall also contain 'door_', so if they
    // were taken as movables the door machine at the end of this test would pick them up.
    const char* const objectList = "<object_list>"
                                   "  <light name='lamp_2'/><camera name='cam'/><dummy_aabb3 name='zone_a'/>"
                                   "  <entity2 name='sprite_door_9'/><dummy_sphere name='zone_b'/>"
                                   "  <entity name='door_2'/><collision_segment name='door_wall'/>"
                                   "  <entity name='door_1'/><dummy_circle name='zone_c'/>"
                                   "  <particle_system name='x' instancename='fx_fire'/>"
                                   "</object_list>";
    struct SCase
    {
        std::string Level;
        std::vector<std::pair<std::string, int32_t>> Expected;
    };
    // The expected result for a level with both forms: the entity from the old list, the six from
    // object_list, then the light from the old list, eight in all. The object list stands between
    // the two old ones, so reading either form first as a group would give another order.
    std::vector<std::pair<std::string, int32_t>> mixed = {{"old_door", e_movable_entity}};
    mixed.insert(mixed.end(), current.begin(), current.end());
    mixed.push_back({"old_lamp", e_movable_light});
    // The last case is an object_list with no children. It is a valid level with no movables, not
    // a failed read.
    const SCase cases[] = {
        {std::string("<level engine_save_ver='1.3.2'>") + objectList + "</level>", current},
        {std::string("<level><entity_list><entity name='old_door'/></entity_list>") + objectList +
             "<light_list><light name='old_lamp'/></light_list></level>",
         mixed},
        {"<level><object_list/></level>", {}},
    };
    for (const SCase& test : cases)
    {
        // A new creator for each case, so that a count covers the objects of that level alone.
        CTaGameFileCreator creator;
        CTaScriptTree tree;
        ParseXml(tree, test.Level.c_str());
        ASSERT_TRUE(creator.ReadLevel(*tree.GetRootNode()));
        const CTaArray<STaMovable>& movables = creator.GetMovables();
        // Stops before the loop if the sizes differ, since the loop indexes both lists by the
        // expected size.
        ASSERT_EQ(movables.GetCount(), static_cast<int32_t>(test.Expected.size())) << test.Level;
        for (size_t i = 0; i < test.Expected.size(); ++i)
        {
            EXPECT_STREQ(movables[static_cast<int32_t>(i)].Name, test.Expected[i].first.c_str());
            EXPECT_EQ(movables[static_cast<int32_t>(i)].Kind, test.Expected[i].second);
        }
    }

    // The machines of such a level reach their kind's list.
    CTaScriptTree tree;
    // The joined string is a temporary that lives until the end of this statement, so the pointer
    // from c_str() is valid for the whole call to ParseXml but must not be kept after it.
    ParseXml(tree, (std::string("<level>") + objectList + "</level>").c_str());
    ASSERT_TRUE(m_creator.ReadLevel(*tree.GetRootNode()));
    ParseXml(tree, DOOR_RULES_XML);
    // No templates have been read at this point, yet the rule that names the template 'door' is
    // still accepted. A template that can't be found does not make the rules invalid.
    ASSERT_EQ(m_creator.ReadGameRules(*tree.GetRootNode()), CTaGameFileCreator::e_rules_read);
    ASSERT_EQ(m_creator.GetKindList(e_movable_entity).GetCount(), 1);
    const CTaGameRuleFSM& doors = m_creator.GetKindList(e_movable_entity)[0];
    // The pattern 'door_' finds door_2 and door_1 and keeps them in level order. The count of two
    // also shows that sprite_door_9 and door_wall, which contain the pattern, never became
    // movables.
    ASSERT_EQ(doors.Objects.GetCount(), 2);
    EXPECT_STREQ(doors.Objects[0], "door_2");
    EXPECT_STREQ(doors.Objects[1], "door_1");
}

// Only the pattern is turned to lower case; the object names are searched as they stand. 'Door'
// becomes 'door' and finds main_door_01 but not MainDoor, so a name with a capital inside the
// wanted part can't be reached by a pattern.
TEST_F(TaGameFileCreatorTest, PatternsAreFoldedAndSearchedCaseSensitively)
{
    // Only the level matters here. The empty rule list is a valid one and adds no machines, and
    // Select then builds each machine from its own rule.
    Read(LEVEL_XML, nullptr, "<game_rule_list/>");
    struct SCase
    {
        const char* Rule;
        const char* Objects;
    };
    // A pattern may match anywhere in a name: 'fire' finds fx_fire. With 'door' the first hits are
    // main_door_01, door_1, door_old and door_2; excluding '_old' and 'main' leaves door_1 and
    // door_2. '_OLD' removes nothing, because it is compared as written. A missing pattern selects
    // no object, the same as one that finds nothing, though ReadGameRules treats those two cases
    // differently.
    const SCase cases[] = {
        {"<fsm_create fsm_name='f' name_include_string='Door'/>", "main_door_01,door_1,door_old,door_2"},
        {"<fsm_create fsm_name='f' name_include_string='door'><excepted name_include_string='_old'/>"
         "<excepted name_include_string='main'/></fsm_create>",
         "door_1,door_2"},
        // Exclusions are not folded.
        {"<fsm_create fsm_name='f' name_include_string='door'><excepted name_include_string='_OLD'/></fsm_create>",
         "main_door_01,door_1,door_old,door_2"},
        {"<fsm_create fsm_name='f' name_include_string='ZONE_A'/>", "zone_a"},
        {"<fsm_create fsm_name='f' name_include_string='fire'/>", "fx_fire"},
        {"<fsm_create fsm_name='f' name_include_string='nothing'/>", ""},
        {"<fsm_create fsm_name='f'/>", ""},
    };
    // The rule text is added to the failure message, since the compared name lists alone don't
    // tell which case failed.
    for (const SCase& entry : cases)
        EXPECT_EQ(Select(entry.Rule), entry.Objects) << entry.Rule;
}

// Follows one rule from selection to output. 'door_' finds main_door_01, door_1, door_old and
// door_2, and the exclusion '_old' takes out door_old. In door_1 the template's speed of 2 is gone
// from the front and the override of 5 comes after the sound sub-object, so that machine reads
// color, sound, speed.
TEST_F(TaGameFileCreatorTest, TheExampleMachineHoldsItsValuesThenSubObjectsThenOverrides)
{
    Read(LEVEL_XML, TEMPLATES_XML, DOOR_RULES_XML);
    // The creator holds one machine for the three entities. It is written out once under each of
    // them when the game tree is built, and that is also where door_1's override shows.
    ASSERT_EQ(m_creator.GetKindList(e_movable_entity).GetCount(), 1);
    // The lists for dummies, particle systems and lights are still written when they are empty, in
    // a fixed order.
    EXPECT_EQ(Game(), "game[object_list entity_list["
                      "entity(name=main_door_01)[fsm(name=DoorFsm)[" + SPEED_2 + " " + COLOR + " " + DOOR_SOUND +
                          "]] "
                          "entity(name=door_1)[fsm(name=DoorFsm)[" + COLOR + " " + DOOR_SOUND + " " + SPEED_5 +
                          "]] "
                          "entity(name=door_2)[fsm(name=DoorFsm)[" + SPEED_2 + " " + COLOR + " " + DOOR_SOUND +
                          "]]] "
                          "dummy_list particle_system_list light_list]");
}

TEST_F(TaGameFileCreatorTest, MachinesGoToTheListOfTheirObjectsKind)
{
    // Two rules must leave no trace. 'Dropped' has a pattern that finds nothing, which differs
    // from having no pattern: it is left out and not moved to the object list. The node named
    // other is skipped, so lamp_1 carries the Lamp machine alone. Both object-list rules hold an
    // override for door_1 that must not show: g stays 1 and speed stays 2. The Box parameter has
    // child parameters, which must be copied along with it.
    Read(LEVEL_XML, TEMPLATES_XML,
         "<game_rule_list>"
         "  <simple_fsm_create fsm_name='Global' name_include_string='door_1'>"
         "    <parameter name='g' type='int' value='1'/><entity name='door_1'><parameter name='g' type='int' "
         "value='2'/></entity>"
         "  </simple_fsm_create>"
         "  <fsm_create fsm_name='NoPattern' name_include_string=''><template name='door'/>"
         "    <entity name='door_1'><parameter name='speed' type='float' value='9'/></entity></fsm_create>"
         "  <fsm_create fsm_name='Dropped' name_include_string='nothing_matches'/>"
         "  <fsm_create fsm_name='Sphere' name_include_string='zone_b'/>"
         "  <fsm_create fsm_name='Box' name_include_string='zone_a'>"
         "    <parameter name='list' type='int'><parameter value='4'/><parameter value='5'/></parameter>"
         "  </fsm_create>"
         "  <fsm_create fsm_name='Fire' name_include_string='fx_'/>"
         "  <fsm_create fsm_name='Lamp' name_include_string='lamp'/>"
         "  <other fsm_name='Ignored' name_include_string='lamp'/>"
         "</game_rule_list>");
    // Simple rules and rules without a pattern go to the object list, with
    // their parameters and sub-objects only; box dummies come before sphere
    // dummies whatever the rule order.
    EXPECT_EQ(Game(), "game[object_list[fsm(name=Global)[parameter(name=g,type=int,value=1)] "
                      "fsm(name=NoPattern)[" + SPEED_2 + " " + COLOR + " " + DOOR_SOUND + "]] "
                      "entity_list "
                      "dummy_list[dummy_aabb3(name=zone_a)[fsm(name=Box)[parameter(name=list,type=int)["
                      "parameter(value=4) parameter(value=5)]]] "
                      "dummy_sphere(name=zone_b)[fsm(name=Sphere)]] "
                      "particle_system_list[particle_system(name=fx_fire)[fsm(name=Fire)]] "
                      "light_list[light(name=lamp_1)[fsm(name=Lamp)]]]");
}

// '_1' finds door_1, an entity, and lamp_1, a light. main_door_01 is not hit, because its digits
// start with a zero. A machine goes to one kind's list, so a rule reaching two kinds has no list
// to go to and is refused.
TEST_F(TaGameFileCreatorTest, ARuleSelectingTwoKindsFails)
{
    // The simple form fails as well, even though its machine would go to the object list and drive
    // no single object. Its pattern is still searched and checked for mixed kinds.
    const char* const rules[] = {
        "<game_rule_list><fsm_create fsm_name='Mixed' name_include_string='_1'/></game_rule_list>",
        "<game_rule_list><simple_fsm_create fsm_name='Mixed' name_include_string='_1'/></game_rule_list>",
    };
    for (const char* rule : rules)
    {
        CTaGameFileCreator creator;
        CTaScriptTree tree;
        ParseXml(tree, LEVEL_XML);
        ASSERT_TRUE(creator.ReadLevel(*tree.GetRootNode()));
        ParseXml(tree, rule);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(creator.ReadGameRules(*tree.GetRootNode()), CTaGameFileCreator::e_rules_conflict);
        // The message shows the pattern as the fsm and fsm_name as the type, then the two objects
        // that clash in level order. The text goes to the error stream, and the program passes it
        // on unchanged.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "ERROR : fsm '_1' (type='Mixed') is affecting two objects with different types 1:'door_1' vs. "
                  "2:'lamp_1'\n");
    }
}

// An empty level is valid and the rules are read without error. Rule A has a pattern that can't
// match and is dropped; rule B has no pattern and is kept in the object list. The other four lists
// are written empty.
TEST_F(TaGameFileCreatorTest, ALevelWithoutObjectsKeepsOnlyTheObjectList)
{
    Read("<level><entity_list/></level>", nullptr,
         "<game_rule_list><fsm_create fsm_name='A' name_include_string='door'/>"
         "<fsm_create fsm_name='B'/></game_rule_list>");
    EXPECT_EQ(Game(), "game[object_list[fsm(name=B)] entity_list dummy_list particle_system_list light_list]");
}

// The root must be game_rule_list. A proper rule under another root doesn't count, and the result
// is e_rules_invalid, which callers can tell from the e_rules_conflict of a rule that mixes kinds.
TEST_F(TaGameFileCreatorTest, TheGameRulesRootIsChecked)
{
    CTaScriptTree tree;
    ParseXml(tree, "<game_rules><fsm_create fsm_name='A'/></game_rules>");
    EXPECT_EQ(m_creator.ReadGameRules(*tree.GetRootNode()), CTaGameFileCreator::e_rules_invalid);
}

TEST_F(TaGameFileCreatorTest, OutputCopiesCountAgainstTheBudget)
{
    // Five entity copies of a machine of 2 + 2 records, after the 4 records
    // read from the rule: 24 in all.
    const char* const rules = "<game_rule_list><fsm_create fsm_name='A' name_include_string='o'>"
                              "<parameter name='a' type='t' value='1'/><parameter name='b' type='t' value='2'/>"
                              "</fsm_create></game_rule_list>";
    // Each name contains 'o', so the one rule drives all five entities and is copied five times.
    const char* const level = "<level><entity_list><entity name='o1'/><entity name='o2'/><entity name='o3'/>"
                              "<entity name='o4'/><entity name='o5'/></entity_list></level>";
    // The two limits stand on either side of the need: 4 read plus 5 copies of 4 make 24. A budget
    // of exactly 24 is enough and 23 is one short, so the limit itself may still be used up.
    for (int64_t limit : {int64_t(24), int64_t(23)})
    {
        CTaGameFileCreator creator(limit);
        CTaScriptTree tree;
        ParseXml(tree, level);
        ASSERT_TRUE(creator.ReadLevel(*tree.GetRootNode()));
        ParseXml(tree, rules);
        // Reading takes just 4 records, so it succeeds with both limits. The smaller budget runs
        // out only while the copies are made.
        ASSERT_EQ(creator.ReadGameRules(*tree.GetRootNode()), CTaGameFileCreator::e_rules_read);
        CTaScriptTree game;
        // A budget that runs out makes BuildGameTree return false; it does not return true with
        // some copies left out.
        EXPECT_EQ(creator.BuildGameTree(game), limit == 24);
    }
}

// --- the program ------------------------------------------------------------

const std::string BANNER = "Talvo Game File Creator v0.1\n"
                           "Creates a .game file from a .level file and a .gamerules file\n"
                           "\n";

// Runs the real program on files in the test's own folder and checks its exit code, both output
// streams and the file it writes. WriteSources has to come before Run, because Run passes the
// names test.level and test.gamerules that it creates.
class TaGameFileCreatorToolTest : public ta_templates_test::TemplatesToolTest
{
protected:
    void WriteSources()
    {
        WriteText("test.level", LEVEL_XML);
        WriteText("door.templates", TEMPLATES_XML);
        WriteText("test.gamerules", DOOR_RULES_XML);
    }

    // The program takes six arguments in this order: level, rules, output, two template files and
    // the byte order. The output name is turned into a full path here, but the template arguments
    // are passed as given, so a caller wraps them in Path itself or gives an empty string for
    // none.
    SToolRun Run(const std::string& templates1, const std::string& templates2, const std::string& order,
                 const std::string& output = "test.game")
    {
        return RunTool("TaGameFileCreator", {Path("test.level"), Path("test.gamerules"), Path(output), templates1,
                                             templates2, order});
    }

    // Loads a written file in the stated byte order and dumps it. A file that doesn't load gives
    // the text <unreadable>, so the caller's comparison fails with a clear value and no null root
    // is followed.
    std::string ReadGame(const std::string& name, bool bigEndian)
    {
        CTaScriptTree tree;
        if (!LoadSml(tree, ReadBytes(name), bigEndian) || !tree.GetRootNode())
            return "<unreadable>";
        return Dump(*tree.GetRootNode());
    }
};

// The program prints these lines once the level has been read, before it turns to templates and
// rules. In the failure cases below, their presence or absence shows how far a run got. MainDoor
// and door_old are listed too, although no machine drives them.
const std::string MOVABLE_LINES = "Movable (entity) name = 'main_door_01'\n"
                                  "Movable (entity) name = 'MainDoor'\n"
                                  "Movable (entity) name = 'door_1'\n"
                                  "Movable (entity) name = 'door_old'\n"
                                  "Movable (entity) name = 'door_2'\n"
                                  "Movable (dummy_aabb3) name = 'zone_a'\n"
                                  "Movable (dummy_sphere) name = 'zone_b'\n"
                                  "Movable (particle_system) name = 'fx_fire'\n"
                                  "Movable (light) name = 'lamp_1'\n";

// Numbers come back from SML as stored numbers: "2" is the int 2.
const std::string EXPECTED_GAME = "game[object_list entity_list["
                                  "entity(name=main_door_01)[fsm(name=DoorFsm)[" + SPEED_2 + " " + COLOR + " " +
                                  DOOR_SOUND + "]] "
                                  "entity(name=door_1)[fsm(name=DoorFsm)[" + COLOR + " " + DOOR_SOUND + " " +
                                  SPEED_5 + "]] "
                                  "entity(name=door_2)[fsm(name=DoorFsm)[" + SPEED_2 + " " + COLOR + " " +
                                  DOOR_SOUND + "]]] "
                                  "dummy_list particle_system_list light_list]";

// The byte order is accepted in any letter case, and it changes the stored bytes but not the tree
// that is read back.
TEST_F(TaGameFileCreatorToolTest, WritesTheExampleInEitherByteOrder)
{
    WriteSources();
    struct SCase
    {
        const char* Order;
        bool BigEndian;
    };
    // Output names differ by more than letter case: the file layer matches
    // names without regard to case.
    int index = 0;
    // The first two rows must stay LE and then BE: the comparison after the loop takes test_0.game
    // as the little-endian file and test_1.game as the big-endian one.
    for (const SCase& entry : {SCase{"LE", false}, SCase{"BE", true}, SCase{"le", false}, SCase{"Le", false},
                               SCase{"bE", true}})
    {
        const std::string output = "test_" + std::to_string(index++) + ".game";
        const SToolRun run = Run(Path("door.templates"), "", entry.Order, output);
        EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
        // The second template argument is empty in these runs. The exact comparison shows that
        // leaving it out adds no line to the output.
        EXPECT_EQ(run.Out, BANNER + MOVABLE_LINES);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(ReadGame(output, entry.BigEndian), EXPECTED_GAME) << entry.Order;
    }
    // Reading both files back would not notice a difference in layout. Swapping the big-endian
    // file and comparing it byte for byte with the little-endian one shows that they differ in
    // byte order alone.
    Bytes swapped = ReadBytes("test_1.game");
    ASSERT_TRUE(ta_templates_test::CSmlSwapper(swapped).Swap());
    EXPECT_EQ(swapped, ReadBytes("test_0.game"));
}

// Both template files go into one list, so a template in the second can include one from the
// first. Here the second file's 'door' includes 'door', and the machines still hold speed, color
// and sound once each.
TEST_F(TaGameFileCreatorToolTest, TemplateFilesFeedOneListAndMaySkip)
{
    WriteSources();
    // The second file includes the first file's template.
    WriteText("second.templates", "<template_list><template name='door'><template name='door'/>"
                                  "</template></template_list>");
    SToolRun run = Run(Path("door.templates"), Path("second.templates"), "LE");
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(ReadGame("test.game", false), EXPECTED_GAME);
    // Empty and missing template files are skipped without a message.
    run = Run("", Path("door.templates"), "LE");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(ReadGame("test.game", false), EXPECTED_GAME);
    // A template file that does not exist is passed over, unlike a missing level or rules file,
    // which ends the program.
    run = Run(Path("missing.templates"), Path("door.templates"), "LE");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, BANNER + MOVABLE_LINES);
    EXPECT_EQ(ReadGame("test.game", false), EXPECTED_GAME);
    // A file of zero bytes counts as having no templates. One that has content but breaks off is
    // an error, as the failure test shows.
    WriteText("empty.templates", "");
    run = Run(Path("door.templates"), Path("empty.templates"), "LE");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, BANNER + MOVABLE_LINES);
    EXPECT_EQ(ReadGame("test.game", false), EXPECTED_GAME);
}

// Each case must end before an output file appears, with its message on the right stream. The byte
// order and mixed-kind messages go to the error stream; the others go to standard output after the
// banner.
TEST_F(TaGameFileCreatorToolTest, FailuresExitWithMinusOneBeforeWriting)
{
    WriteSources();
    // These inputs fail at different stages: prefab.level is well-formed but has the wrong root,
    // broken.level ends inside an open node, empty.level has no bytes and folder.level is a
    // directory. The program words each case differently, so they can't stand in for one another.
    WriteText("prefab.level", "<prefab/>");
    WriteText("broken.level", "<level><object_list>");
    WriteText("empty.level", "");
    std::filesystem::create_directories(m_root / "folder.level");
    WriteText("wrong.templates", "<templates/>");
    WriteText("broken.templates", "<template_list><template name='door'>");
    WriteText("wrong.gamerules", "<rules/>");
    WriteText("mixed.gamerules", "<game_rule_list><fsm_create fsm_name='Mixed' name_include_string='_1'/>"
                                 "</game_rule_list>");
    const std::string level = Path("test.level");
    const std::string rules = Path("test.gamerules");
    const std::string output = Path("test.game");
    const std::string templates = Path("door.templates");
    struct SCase
    {
        std::vector<std::string> Arguments;
        std::string Out;
        std::string Err;
    };
    const std::string usage = "Usage: TaGameFileCreator.exe example.level example.gamerules [LE|BE]\n"
                              "Will output 'example.game' file in example.level file directory.\n";
    // The rows also fix the order of the checks. A bad byte order is reported even when the level
    // is missing. An output that is also an input is refused before the movables are printed.
    // Template errors, rule errors and the write error come after those lines, so the level had
    // been read by then. Three arguments and seven arguments both give the usage text, since
    // exactly six are needed.
    const SCase cases[] = {
        {{level, rules, output}, BANNER + usage, ""},
        {{level, rules, output, templates, "", "LE", "x"}, BANNER + usage, ""},
        // The byte order is checked before any file is read.
        {{Path("missing.level"), rules, output, "", "", "XE"}, BANNER, "Must supply 'BE' or 'LE' as parameter #6\n"},
        // A level that does not load: named, with the reason.
        {{Path("missing.level"), rules, output, templates, "", "LE"},
         BANNER + "Error : Unable to read level file : " + Path("missing.level") + " (No such file or directory) !\n",
         ""},
        {{Path("broken.level"), rules, output, templates, "", "LE"},
         BANNER + "Error : Unable to read level file : " + Path("broken.level") +
             " (not a well-formed XML document) !\n",
         ""},
        {{Path("empty.level"), rules, output, templates, "", "LE"},
         BANNER + "Error : Unable to read level file : " + Path("empty.level") + " (the file is empty) !\n",
         ""},
        {{Path("folder.level"), rules, output, templates, "", "LE"},
         BANNER + "Error : Unable to read level file : " + Path("folder.level") + " (it is a folder) !\n",
         ""},
        {{Path("prefab.level"), rules, output, templates, "", "LE"}, BANNER + "Error: Invalid .level file\n", ""},
        {{level, rules, output, templates, Path("wrong.templates"), "LE"},
         BANNER + MOVABLE_LINES + "Error: Invalid .template file\n",
         ""},
        // A template file that is there but does not load would drop its
        // templates from every machine.
        {{level, rules, output, templates, Path("broken.templates"), "LE"},
         BANNER + MOVABLE_LINES + "Error : Unable to read templates file : " + Path("broken.templates") + " !\n",
         ""},
        // An output naming an input would replace it: the same text, or the
        // same file by another letter case.
        {{level, rules, level, templates, "", "LE"},
         BANNER + "Error : Output file " + level + " is also an input file !\n",
         ""},
        {{level, rules, Path("DOOR.TEMPLATES"), templates, "", "LE"},
         BANNER + "Error : Output file " + Path("DOOR.TEMPLATES") + " is also an input file !\n",
         ""},
        {{level, Path("missing.gamerules"), output, templates, "", "LE"},
         BANNER + MOVABLE_LINES + "Error : Unable to read game rules file : " + Path("missing.gamerules") +
             " (No such file or directory) !\n",
         ""},
        {{level, Path("wrong.gamerules"), output, templates, "", "LE"},
         BANNER + MOVABLE_LINES + "Error: Invalid .gamerules file\n",
         ""},
        {{level, Path("mixed.gamerules"), output, templates, "", "LE"},
         BANNER + MOVABLE_LINES,
         "ERROR : fsm '_1' (type='Mixed') is affecting two objects with different types 1:'door_1' vs. 2:'lamp_1'\n"},
        {{level, rules, Path("no_folder/test.game"), templates, "", "LE"},
         BANNER + MOVABLE_LINES + "Error : Unable to write output file : " + Path("no_folder/test.game") + " !\n",
         ""},
    };
    // Taken after every input file has been written. Comparing it after each run shows that a
    // failed run adds no file to the folder, not even a partial one, and removes none.
    const std::vector<std::string> before = EntryNames();
    for (const SCase& entry : cases)
    {
        const SToolRun run = RunTool("TaGameFileCreator", entry.Arguments);
        // The program returns -1, but a process exit status keeps only the low eight bits, so it
        // arrives as 255.
        EXPECT_EQ(run.ExitCode, 255) << run.Out << run.Err;
        EXPECT_EQ(run.Out, entry.Out);
        EXPECT_EQ(run.Err, entry.Err);
        EXPECT_EQ(EntryNames(), before);
    }
    // The list of names can't show that a file was overwritten in place. The two cases whose
    // output names an input aim at test.level and door.templates, so the contents of both are
    // compared with what was written at the start.
    const Bytes levelBytes = ReadBytes("test.level");
    const Bytes templatesBytes = ReadBytes("door.templates");
    EXPECT_EQ(std::string(levelBytes.begin(), levelBytes.end()), LEVEL_XML);
    EXPECT_EQ(std::string(templatesBytes.begin(), templatesBytes.end()), TEMPLATES_XML);
}

// Parts of the sample Courtyard's machines (its game rules and templates).
const std::string COURTYARD_DOOR = "parameter(name=open_speed,type=float,value=1.500000) ";
// This string and the key string have no space at the end, while COURTYARD_DOOR has one. The
// expected dumps below therefore add a space around these two but not after the door part.
const std::string COURTYARD_SOUND =
    "sub_object(name=sound_open)[parameter(name=sound,type=string,value=door_creak)]";
// Kept apart from COURTYARD_DOOR because the 'locked' parameter falls between them for door_north,
// while for door_south it comes at the very end.
const std::string COURTYARD_KEY = "parameter(name=key,type=string,value=courtyard_key)";
const std::string COURTYARD_FLICKER = "fsm(name=TorchLightFsm)[parameter(name=period,type=float,value=0.250000) "
                                      "parameter(name=intensity,type=float_list)[parameter(value=0.800000) "
                                      "parameter(value=1.000000)]]";

// The sample's Courtyard in the layout the creator reads its objects from
// (one list per object kind: the old sample project's copy of the level),
// with the sample project's game rules and templates.
TEST_F(TaGameFileCreatorToolTest, CompilesTheSampleLevel)
{
    // The sample files are found from the test data folder and are only read. The one file written
    // is Courtyard.game, in the test's own folder.
    const std::string examples = std::string(TA_TEST_DATA_DIR) + "/../../examples";
    const std::string generic = examples + "/SampleGame/Generic";
    const std::string level = generic + "/Levels/Courtyard/Courtyard";
    const std::string objects = examples + "/OldSampleGame/Generic/Levels/Courtyard/Courtyard";
    // The level comes from the old sample project, but the rules and both template files come from
    // the current one. The game-wide templates are passed first and the level's own second.
    const SToolRun run = RunTool("TaGameFileCreator", {objects + ".level", level + ".gamerules", Path("Courtyard.game"),
                                                       generic + "/Game/gamerules.templates", level + ".templates",
                                                       "LE"});
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    // The two doors show the override rule on real data. door_north keeps locked=false in its
    // template place, before the key. door_south has locked=true from an override, so it is
    // missing from that place and follows the sound sub-object.
    EXPECT_EQ(ReadGame("Courtyard.game", false),
              "game[object_list[fsm(name=GameFlow)[parameter(name=start_level,type=string,value=Courtyard)]] "
              "entity_list[entity(name=door_north)[fsm(name=DoorFsm)[" + COURTYARD_DOOR +
                  "parameter(name=locked,type=bool,value=false) " + COURTYARD_KEY + " " + COURTYARD_SOUND + "]] "
              "entity(name=door_south)[fsm(name=DoorFsm)[" + COURTYARD_DOOR + COURTYARD_KEY + " " +
                  COURTYARD_SOUND +
                  " parameter(name=locked,type=bool,value=true)]]] "
              "dummy_list[dummy_aabb3(name=trigger_gate)[fsm(name=GateTriggerFsm)["
                  "parameter(name=target,type=string,value=door_north)]]] "
              "particle_system_list[particle_system(name=torch_fire_01)[fsm(name=TorchFireFsm)["
                  "parameter(name=scale,type=float,value=1)]] "
              "particle_system(name=torch_fire_02)[fsm(name=TorchFireFsm)[parameter(name=scale,type=float,value=1)]]] "
              "light_list[light(name=torch_light_01)[" + COURTYARD_FLICKER + "] light(name=torch_light_02)[" +
                  COURTYARD_FLICKER + "]]]");
}

// The sample's Courtyard as shipped (the current version: one object list,
// each kind's objects in the reverse order of the old copy) gives the same
// machines on the same objects, in the list's order.
TEST_F(TaGameFileCreatorToolTest, CompilesTheCurrentSampleLevel)
{
    const std::string generic = std::string(TA_TEST_DATA_DIR) + "/../../examples/SampleGame/Generic";
    const std::string level = generic + "/Levels/Courtyard/Courtyard";
    const SToolRun run = RunTool("TaGameFileCreator", {level + ".level", level + ".gamerules", Path("Courtyard.game"),
                                                       generic + "/Game/gamerules.templates", level + ".templates",
                                                       "LE"});
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    // The program lists movables in level order, and in this file the lights stand just before the
    // dummy, with torch_light_02 first. Checking this run of three lines proves the order without
    // fixing the whole output.
    EXPECT_NE(run.Out.find("Movable (light) name = 'torch_light_02'\nMovable (light) name = 'torch_light_01'\n"
                           "Movable (dummy_aabb3) name = 'trigger_gate'\n"),
              std::string::npos)
        << run.Out;
    // Within a list the objects follow the level: door_south before door_north, and each 02 before
    // its 01. The lists themselves keep their fixed order, so light_list is still last although
    // the lights come before the dummy in the level.
    EXPECT_EQ(ReadGame("Courtyard.game", false),
              "game[object_list[fsm(name=GameFlow)[parameter(name=start_level,type=string,value=Courtyard)]] "
              "entity_list[entity(name=door_south)[fsm(name=DoorFsm)[" + COURTYARD_DOOR + COURTYARD_KEY + " " +
                  COURTYARD_SOUND +
                  " parameter(name=locked,type=bool,value=true)]] "
              "entity(name=door_north)[fsm(name=DoorFsm)[" + COURTYARD_DOOR +
                  "parameter(name=locked,type=bool,value=false) " + COURTYARD_KEY + " " + COURTYARD_SOUND + "]]] "
              "dummy_list[dummy_aabb3(name=trigger_gate)[fsm(name=GateTriggerFsm)["
                  "parameter(name=target,type=string,value=door_north)]]] "
              "particle_system_list[particle_system(name=torch_fire_02)[fsm(name=TorchFireFsm)["
                  "parameter(name=scale,type=float,value=1)]] "
              "particle_system(name=torch_fire_01)[fsm(name=TorchFireFsm)[parameter(name=scale,type=float,value=1)]]] "
              "light_list[light(name=torch_light_02)[" + COURTYARD_FLICKER + "] light(name=torch_light_01)[" +
                  COURTYARD_FLICKER + "]]]");
}

} // namespace ta_game_file_creator_test
