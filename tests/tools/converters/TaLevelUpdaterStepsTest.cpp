// The level upgrade steps one by one: each fixture is an old document as XML
// text, each expectation the exact text the engine's XML printer gives for the
// document after the step.
#include "TaUpdaters/TaLevelUpgradeSteps.h"

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"

#include <gtest/gtest.h>

#include <string>

namespace ta_level_updater_steps_test
{

typedef bool (*StepFunction)(CTaScriptTreeNode* root);

// Parses the fixture, runs the step (which must report that it ran) and
// prints the document again.
std::string Upgrade(const char* before, StepFunction step, bool expectRun = true)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    EXPECT_TRUE(xml.Parse(tree, before));
    if (!tree.GetRootNode())
        return std::string();
    EXPECT_EQ(step(tree.GetRootNode()), expectRun);
    TTaString<char> text;
    EXPECT_TRUE(xml.Dump(tree, text));
    return text.GetText();
}

// The float text of the engine's attributes.
const std::string ORIGIN = R"(position_z="0.000000" rotation_x="0.000000" rotation_y="0.000000" )"
                           R"(rotation_z="0.000000" scale_x="1.000000" scale_y="1.000000" scale_z="1.000000")";

TEST(LevelUpgradeSteps, VersionComparisonTable)
{
    struct SCase
    {
        const char* Version;
        const char* Target;
        bool Lower;
    };
    const SCase cases[] = {
        {"0.0.0", "1.0.0", true},  {"1.2.5", "1.3.0", true},   {"1.2.5", "1.2.0", false},
        {"1.3.2", "1.3.2", false}, {"1.10.0", "1.3.2", false}, {"1.3.1", "1.3.2", true},
        {"1.3", "1.3.2", false},   {"1.3.2.1", "1.3.2", false}, {"", "1.0.0", false},
        {"0.9.9", "1.0.0", true},  {"1..2.0", "1.3.0", true},  {"a.b.c", "1.0.0", true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IsVersionLower(c.Version, c.Target), c.Lower) << c.Version << " < " << c.Target;
}

TEST(LevelUpgradeSteps, ChainIsInVersionOrder)
{
    int count = 0;
    const STaLevelUpgradeStep* chain = TaGetLevelUpgradeChain(count);
    ASSERT_EQ(count, 6);
    const char* targets[6] = {"1.0.0", "1.1.0", "1.2.0", "1.3.0", "1.3.1", "1.3.2"};
    for (int i = 0; i < count; ++i)
    {
        EXPECT_STREQ(chain[i].Target, targets[i]);
        EXPECT_EQ(std::string(chain[i].Line), std::string("Update to ") + targets[i] + "\n");
    }
    EXPECT_STREQ(chain[count - 1].Target, TA_LEVEL_SAVE_VERSION);
}

TEST(LevelUpgradeSteps, StepRefusesFileAtOrAboveItsVersion)
{
    const char* current = R"(<level engine_save_ver="1.1.0"><sprite_list><sprite layer="x"/></sprite_list></level>)";
    EXPECT_EQ(Upgrade(current, &UpdateTo_1_0_0, false), "<level engine_save_ver=\"1.1.0\">\n"
                                                         "    <sprite_list>\n"
                                                         "        <sprite layer=\"x\"/>\n"
                                                         "    </sprite_list>\n"
                                                         "</level>\n");
}

TEST(LevelUpgradeSteps, To_1_0_0_MergesListsAndConvertsShapeSegments)
{
    const char* before = R"(<level engine_save_ver="0.9.0" name="L">
  <sprite_list>
    <sprite name="A" layer="back"/>
    <sprite name="B"/>
    <sprite name="C" layer="layer_default"/>
  </sprite_list>
  <ruler_list><ruler name="R" layer="top"/></ruler_list>
  <light_list><light name="L1"/></light_list>
  <collision_shape_list>
    <collision_shape_segment name="wall">
      <collision_shape px="1" py="2" other="x"/>
      <unrelated px="9"/>
      <collision_shape px="3" py="4"/>
    </collision_shape_segment>
  </collision_shape_list>
  <unknown_list><thing/></unknown_list>
  <editor_settings><scene_explorer><scene_explorer_item/></scene_explorer><camera/></editor_settings>
</level>)";
    const std::string expected =
        "<level name=\"L\" engine_save_ver=\"1.0.0\">\n"
        "    <unknown_list>\n"
        "        <thing/>\n"
        "    </unknown_list>\n"
        "    <editor_settings>\n"
        "        <camera/>\n"
        "    </editor_settings>\n"
        "    <object_list>\n"
        "        <collision_shape_segment name=\"wall\">\n"
        "            <collision_shape_point name=\"wall.0\" position_x=\"1.000000\" position_y=\"2.000000\" " +
        ORIGIN +
        " collision_shape=\"wall\" index=\"0\"/>\n"
        "            <unrelated px=\"9\"/>\n"
        "            <collision_shape_point name=\"wall.2\" position_x=\"3.000000\" position_y=\"4.000000\" " +
        ORIGIN +
        " collision_shape=\"wall\" index=\"2\"/>\n"
        "        </collision_shape_segment>\n"
        "        <light name=\"L1\"/>\n"
        "        <sprite name=\"C\" layer=\"layer_default\"/>\n"
        "        <sprite name=\"B\"/>\n"
        "        <sprite name=\"A\" layer=\"layer_default\"/>\n"
        "        <ruler name=\"R\" layer=\"layer_default\"/>\n"
        "    </object_list>\n"
        "</level>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_0_0), expected);
}

TEST(LevelUpgradeSteps, To_1_0_0_WithoutListsAddsEmptyObjectList)
{
    EXPECT_EQ(Upgrade("<level/>", &UpdateTo_1_0_0), "<level engine_save_ver=\"1.0.0\">\n"
                                                      "    <object_list/>\n"
                                                      "</level>\n");
}

TEST(LevelUpgradeSteps, To_1_1_0_RenamesShapeSegmentsAndFlipsPivots)
{
    const char* before = R"(<level engine_save_ver="1.0.0"><object_list>
    <collision_shape_segment name="wall"><collision_shape_point name="wall.0"/></collision_shape_segment>
    <sprite name="s1" pivot="top_left"/>
    <sprite name="s2" pivot="top_center"/>
    <sprite name="s3" pivot="top_right"/>
    <sprite name="s4" pivot="bottom_left"/>
    <sprite name="s5" pivot="bottom_center"/>
    <text2 name="t6" pivot="bottom_right" size="3"/>
    <sprite name="s7" pivot="center"/>
    <sprite name="s8"/>
    <entity name="e" pivot="top_left"/>
  </object_list></level>)";
    const std::string expected = "<level engine_save_ver=\"1.1.0\">\n"
                                 "    <object_list>\n"
                                 "        <collision_shape name=\"wall\">\n"
                                 "            <collision_shape_point name=\"wall.0\"/>\n"
                                 "        </collision_shape>\n"
                                 "        <sprite name=\"s1\" pivot=\"bottom_left\"/>\n"
                                 "        <sprite name=\"s2\" pivot=\"bottom_center\"/>\n"
                                 "        <sprite name=\"s3\" pivot=\"bottom_right\"/>\n"
                                 "        <sprite name=\"s4\" pivot=\"top_left\"/>\n"
                                 "        <sprite name=\"s5\" pivot=\"top_center\"/>\n"
                                 "        <text2 name=\"t6\" pivot=\"top_right\" size=\"3\"/>\n"
                                 "        <sprite name=\"s7\" pivot=\"center\"/>\n"
                                 "        <sprite name=\"s8\"/>\n"
                                 "        <entity name=\"e\" pivot=\"top_left\"/>\n"
                                 "    </object_list>\n"
                                 "</level>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_1_0), expected);
}

TEST(LevelUpgradeSteps, To_1_2_0_SplitsSegmentsIntoPointObjects)
{
    const char* before = R"(<level engine_save_ver="1.1.0">
  <editor_settings>
    <scene_explorer>
      <scene_explorer_item scene_explorer_item_name="S"/>
    </scene_explorer>
  </editor_settings>
  <object_list>
    <collision_segment name="s" position_x="10" p1x="1" p2x="-1" radius="0.5" layer="x"/>
    <sprite name="after"/>
    <prefab name="pf">
      <collision_segment name="q" position_x="1" position_y="2" p1x="1" p2x="2" p2y="3"
                         prefab_child_resource_identifier="res"/>
    </prefab>
  </object_list>
</level>)";
    const std::string item = "scene_explorer_item scene_explorer_item_name=";
    const std::string expected =
        "<level engine_save_ver=\"1.2.0\">\n"
        "    <editor_settings>\n"
        "        <scene_explorer>\n"
        "            <" + item + "\"S\"/>\n"
        "            <" + item + "\"s.p1\" scene_explorer_item_text=\"s.p1\" scene_explorer_item_type=\"232\" "
        "scene_explorer_item_expanded=\"0\" scene_explorer_item_parent=\"s\"/>\n"
        "            <" + item + "\"s.p2\" scene_explorer_item_text=\"s.p2\" scene_explorer_item_type=\"232\" "
        "scene_explorer_item_expanded=\"0\" scene_explorer_item_parent=\"s\"/>\n"
        "        </scene_explorer>\n"
        "    </editor_settings>\n"
        "    <object_list>\n"
        "        <sprite name=\"after\"/>\n"
        "        <prefab name=\"pf\">\n"
        "            <collision_segment_point name=\"q.p1\" position_x=\"2.000000\" "
        "prefab_child_resource_identifier=\"res.p1\"/>\n"
        "            <collision_segment_point name=\"q.p2\" position_x=\"3.000000\" position_y=\"5.000000\" "
        "prefab_child_resource_identifier=\"res.p2\"/>\n"
        "        </prefab>\n"
        "        <collision_segment_point name=\"s.p1\" position_x=\"11.000000\" position_y=\"0.000000\" " +
        ORIGIN + " index=\"1\"/>\n"
        "        <collision_segment_point name=\"s.p2\" position_x=\"9.000000\" position_y=\"0.000000\" " +
        ORIGIN + " index=\"2\"/>\n"
        "        <collision_segment name=\"q\" radius=\"0.000000\">\n"
        "            <point name=\"q.p1\" index=\"1\"/>\n"
        "            <point name=\"q.p2\" index=\"2\"/>\n"
        "        </collision_segment>\n"
        "        <collision_segment name=\"s\" radius=\"0.500000\">\n"
        "            <point name=\"s.p1\" index=\"1\"/>\n"
        "            <point name=\"s.p2\" index=\"2\"/>\n"
        "        </collision_segment>\n"
        "    </object_list>\n"
        "</level>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_2_0), expected);
}

TEST(LevelUpgradeSteps, To_1_2_0_PrefabExplorerIsOnTheRoot)
{
    // In a prefab file the explorer hangs from the root; an item whose name
    // matches no segment adds nothing.
    const char* before = R"(<prefab engine_save_ver="1.1.0">
  <scene_explorer><scene_explorer_item scene_explorer_item_name="other"/></scene_explorer>
  <object_list><collision_segment name="s"/></object_list>
</prefab>)";
    const std::string expected =
        "<prefab engine_save_ver=\"1.2.0\">\n"
        "    <scene_explorer>\n"
        "        <scene_explorer_item scene_explorer_item_name=\"other\"/>\n"
        "    </scene_explorer>\n"
        "    <object_list>\n"
        "        <collision_segment_point name=\"s.p1\" position_x=\"0.000000\" position_y=\"0.000000\" " +
        ORIGIN + " index=\"1\"/>\n"
        "        <collision_segment_point name=\"s.p2\" position_x=\"0.000000\" position_y=\"0.000000\" " +
        ORIGIN + " index=\"2\"/>\n"
        "        <collision_segment name=\"s\" radius=\"0.000000\">\n"
        "            <point name=\"s.p1\" index=\"1\"/>\n"
        "            <point name=\"s.p2\" index=\"2\"/>\n"
        "        </collision_segment>\n"
        "    </object_list>\n"
        "</prefab>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_2_0), expected);
}

TEST(LevelUpgradeSteps, To_1_2_0_MovesShapePointsOutInAbsoluteCoordinates)
{
    const char* before = R"(<level engine_save_ver="1.1.0"><object_list>
    <collision_shape name="a" position_x="5" position_y="0">
      <collision_shape_point name="a.0" position_x="0" position_y="1" index="0" extra="e"/>
      <collision_shape_point name="a.1" position_x="2" position_y="0" index="1"/>
    </collision_shape>
    <collision_shape name="b" position_x="0" position_y="0">
      <collision_shape_point name="b.0" position_x="0" position_y="0" index="0" z="1"/>
    </collision_shape>
    <prefab>
      <collision_shape name="c" position_x="1" prefab_child_resource_identifier="rc">
        <collision_shape_point name="c.0" position_x="1" index="0"/>
      </collision_shape>
    </prefab>
  </object_list></level>)";
    const std::string expected =
        "<level engine_save_ver=\"1.2.0\">\n"
        "    <object_list>\n"
        "        <prefab>\n"
        "            <collision_shape_point name=\"c.0\" index=\"0\" position_x=\"2.000000\" "
        "prefab_child_resource_identifier=\"rc.0\"/>\n"
        "        </prefab>\n"
        "        <collision_shape_point name=\"b.0\" position_x=\"0\" position_y=\"0\" index=\"0\" z=\"1\"/>\n"
        "        <collision_shape_point name=\"a.1\" position_y=\"0\" index=\"1\" position_x=\"7.000000\"/>\n"
        "        <collision_shape_point name=\"a.0\" index=\"0\" extra=\"e\" position_x=\"5.000000\" "
        "position_y=\"1.000000\"/>\n"
        "        <collision_shape name=\"c\" position_x=\"1\" prefab_child_resource_identifier=\"rc\">\n"
        "            <point name=\"c.0\" index=\"0\"/>\n"
        "        </collision_shape>\n"
        "        <collision_shape name=\"b\" position_x=\"0\" position_y=\"0\">\n"
        "            <point name=\"b.0\" index=\"0\"/>\n"
        "        </collision_shape>\n"
        "        <collision_shape name=\"a\" position_x=\"5\" position_y=\"0\">\n"
        "            <point name=\"a.1\" index=\"1\"/>\n"
        "            <point name=\"a.0\" index=\"0\"/>\n"
        "        </collision_shape>\n"
        "    </object_list>\n"
        "</level>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_2_0), expected);
}

TEST(LevelUpgradeSteps, To_1_2_0_GivesPathPointsPositions)
{
    // The root itself may be the object list in this step.
    const char* before = R"(<object_list engine_save_ver="1.1.0">
    <group>
      <path_node name="p">
        <path_point_node name="n0" p1x="1" p1y="2" p1z="3" keep="k"/>
        <path_point_node p1x="4"/>
      </path_node>
    </group>
  </object_list>)";
    const std::string expected = "<object_list engine_save_ver=\"1.2.0\">\n"
                                 "    <group>\n"
                                 "        <path_node name=\"p\">\n"
                                 "            <path_point_node name=\"n0\" keep=\"k\" position_x=\"1.000000\" "
                                 "position_y=\"2.000000\" position_z=\"3.000000\" index=\"0\"/>\n"
                                 "            <path_point_node position_x=\"4.000000\" position_y=\"0.000000\" "
                                 "position_z=\"0.000000\" index=\"1\"/>\n"
                                 "        </path_node>\n"
                                 "    </group>\n"
                                 "</object_list>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_2_0), expected);
}

TEST(LevelUpgradeSteps, To_1_3_0_LinksPointsToTheirOwners)
{
    const char* before = R"(<level engine_save_ver="1.2.0"><object_list>
    <collision_segment_point name="s.p1"/>
    <collision_segment_point name="S.P2"/>
    <collision_shape_point name="r.0" collision_shape="rock" index="0"/>
    <collision_shape_point name="r.1" index="1"/>
    <collision_segment name="s"><point name="s.p1" index="1"/><point name="s.p2" index="2"/></collision_segment>
  </object_list></level>)";
    const std::string expected = "<level engine_save_ver=\"1.3.0\">\n"
                                 "    <object_list>\n"
                                 "        <collision_segment_point name=\"s.p1\" parent_point=\"s\"/>\n"
                                 "        <collision_segment_point name=\"S.P2\" parent_point=\"s\"/>\n"
                                 "        <collision_shape_point name=\"r.0\" index=\"0\" parent_point=\"rock\"/>\n"
                                 "        <collision_shape_point name=\"r.1\" index=\"1\"/>\n"
                                 "        <collision_segment name=\"s\">\n"
                                 "            <point name=\"s.p1\" index=\"1\"/>\n"
                                 "            <point name=\"s.p2\" index=\"2\"/>\n"
                                 "        </collision_segment>\n"
                                 "    </object_list>\n"
                                 "</level>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_3_0), expected);
}

TEST(LevelUpgradeSteps, To_1_3_0_UnnamedReferenceLinksNothing)
{
    // An unnamed reference would otherwise match the first unnamed node.
    const char* before = R"(<level engine_save_ver="1.2.0"><object_list>
    <sprite/>
    <collision_segment name="e"><point/></collision_segment>
  </object_list></level>)";
    const std::string expected = "<level engine_save_ver=\"1.3.0\">\n"
                                 "    <object_list>\n"
                                 "        <sprite/>\n"
                                 "        <collision_segment name=\"e\">\n"
                                 "            <point/>\n"
                                 "        </collision_segment>\n"
                                 "    </object_list>\n"
                                 "</level>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_3_0), expected);
}

TEST(LevelUpgradeSteps, To_1_3_0_LinksTheFirstNodeOfThatNameInDocumentOrder)
{
    // Depth first: the nested d.p1 comes before the later one of another
    // case; a reference that names no point object finds the reference itself.
    const char* before = R"(<level engine_save_ver="1.2.0"><object_list>
    <group><collision_segment_point name="d.p1"/></group>
    <collision_segment_point name="D.P1"/>
    <collision_segment name="d"><point name="d.p1"/><point name="d.p2"/></collision_segment>
  </object_list></level>)";
    const std::string expected = "<level engine_save_ver=\"1.3.0\">\n"
                                 "    <object_list>\n"
                                 "        <group>\n"
                                 "            <collision_segment_point name=\"d.p1\" parent_point=\"d\"/>\n"
                                 "        </group>\n"
                                 "        <collision_segment_point name=\"D.P1\"/>\n"
                                 "        <collision_segment name=\"d\">\n"
                                 "            <point name=\"d.p1\"/>\n"
                                 "            <point name=\"d.p2\" parent_point=\"d\"/>\n"
                                 "        </collision_segment>\n"
                                 "    </object_list>\n"
                                 "</level>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_3_0), expected);
}

TEST(LevelUpgradeSteps, To_1_3_1_ConvertsTextsToTextZones)
{
    const char* before = R"(<level engine_save_ver="1.3.0"><object_list>
    <text2 name="a" text="hello"/>
    <text_zone name="b"/>
    <text_zone name="c" text="x"/>
    <prefab><text2 name="d"/></prefab>
  </object_list>
  <text2 name="outside" text="o"/>
</level>)";
    const std::string expected =
        "<level engine_save_ver=\"1.3.1\">\n"
        "    <object_list>\n"
        "        <text_zone name=\"a\" text=\"{hello}\" wrap=\"none\" clipping=\"false\"/>\n"
        "        <text_zone name=\"b\"/>\n"
        "        <text_zone name=\"c\" text=\"{x}\"/>\n"
        "        <prefab>\n"
        "            <text_zone name=\"d\" wrap=\"none\" clipping=\"false\"/>\n"
        "        </prefab>\n"
        "    </object_list>\n"
        "    <text2 name=\"outside\" text=\"o\"/>\n"
        "</level>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_3_1), expected);
}

// The regroup example: two points of rock at (0, 0) and (2, 4), the old shape
// after them.
TEST(LevelUpgradeSteps, To_1_3_2_RegroupsShapePointsUnderACentredShape)
{
    const char* before = R"(<level engine_save_ver="1.3.1"><object_list>
    <collision_shape_point name="rock.0" parent_point="rock" position_x="0" position_y="0"/>
    <collision_shape_point name="rock.1" parent_point="rock" position_x="2" position_y="4"/>
    <collision_shape name="rock"><point name="rock.0" index="0"/><data_set_list name="d"/></collision_shape>
    <collision_shape name="ghost"><data_set_list/></collision_shape>
    <particle_system name="fx"/>
    <particle_system/>
  </object_list></level>)";
    const std::string expected =
        "<level engine_save_ver=\"1.3.2\">\n"
        "    <object_list>\n"
        "        <particle_system name=\"fx\" particle_system_identifier=\"fx\"/>\n"
        "        <particle_system/>\n"
        "        <collision_shape name=\"rock\" position_x=\"1.000000\" position_y=\"2.000000\" " +
        ORIGIN +
        " type=\"none\" prohibited=\"0\" closed=\"1\">\n"
        "            <collision_shape_point name=\"rock.0\" parent_point=\"rock\" position_x=\"-1.000000\" "
        "position_y=\"-2.000000\"/>\n"
        "            <collision_shape_point name=\"rock.1\" parent_point=\"rock\" position_x=\"1.000000\" "
        "position_y=\"2.000000\"/>\n"
        "            <data_set_list name=\"d\"/>\n"
        "        </collision_shape>\n"
        "    </object_list>\n"
        "</level>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_3_2), expected);
}

TEST(LevelUpgradeSteps, To_1_3_2_RegroupsInsidePrefabsWithoutPositions)
{
    const char* before = R"(<level engine_save_ver="1.3.1"><object_list>
    <prefab name="pf">
      <collision_segment_point name="s.p1" parent_point="s" position_x="1" position_y="1"
                               prefab_child_resource_identifier="res.p1"/>
      <collision_segment_point name="s.p2" parent_point="s" position_x="3"
                               prefab_child_resource_identifier="res.p2"/>
    </prefab>
    <collision_segment name="s"><point name="s.p1"/></collision_segment>
  </object_list></level>)";
    const std::string expected =
        "<level engine_save_ver=\"1.3.2\">\n"
        "    <object_list>\n"
        "        <prefab name=\"pf\">\n"
        "            <collision_segment name=\"s\" prefab_child_resource_identifier=\"res\">\n"
        "                <collision_segment_point name=\"s.p1\" parent_point=\"s\" "
        "prefab_child_resource_identifier=\"res.p1\"/>\n"
        "                <collision_segment_point name=\"s.p2\" parent_point=\"s\" "
        "prefab_child_resource_identifier=\"res.p2\"/>\n"
        "            </collision_segment>\n"
        "        </prefab>\n"
        "    </object_list>\n"
        "</level>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_3_2), expected);
}

TEST(LevelUpgradeSteps, To_1_3_2_OwnerNamesAreCaseSensitive)
{
    // Points of "Rock" and "rock" make two shapes; each owner node joins the
    // list being walked when its first point is met.
    const char* before = R"(<level engine_save_ver="1.3.1"><object_list>
    <collision_shape_point parent_point="Rock" position_x="4"/>
    <collision_shape_point parent_point="rock" position_y="2"/>
  </object_list></level>)";
    const std::string expected =
        "<level engine_save_ver=\"1.3.2\">\n"
        "    <object_list>\n"
        "        <collision_shape name=\"Rock\" position_x=\"4.000000\" position_y=\"0.000000\" " +
        ORIGIN +
        " type=\"none\" prohibited=\"0\" closed=\"1\">\n"
        "            <collision_shape_point parent_point=\"Rock\" position_x=\"0.000000\"/>\n"
        "        </collision_shape>\n"
        "        <collision_shape name=\"rock\" position_x=\"0.000000\" position_y=\"2.000000\" " +
        ORIGIN +
        " type=\"none\" prohibited=\"0\" closed=\"1\">\n"
        "            <collision_shape_point parent_point=\"rock\" position_y=\"0.000000\"/>\n"
        "        </collision_shape>\n"
        "    </object_list>\n"
        "</level>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_3_2), expected);
}

// The centre example: a path with unnamed points at (0, 0, 0) and (2, 0, 0).
TEST(LevelUpgradeSteps, To_1_3_2_CentresPathsOnTheirControlPoints)
{
    const char* before = R"(<level engine_save_ver="1.3.1"><object_list>
    <path_node name="p">
      <path_point_node index="0" position_x="0" position_y="0" position_z="0"
                       pinx="0.5" piny="0" pinz="0" poutx="-0.5" pouty="0" poutz="0"/>
      <path_point_node index="1" position_x="2" position_y="0" position_z="0"/>
    </path_node>
    <path_node name="empty"/>
  </object_list></level>)";
    const std::string expected =
        "<level engine_save_ver=\"1.3.2\">\n"
        "    <object_list>\n"
        "        <path_node name=\"p\" position_x=\"1.000000\" position_y=\"0.000000\" position_z=\"0.000000\">\n"
        "            <control_point index=\"0\" position_x=\"1.000000\" position_y=\"0.000000\" "
        "position_z=\"0.000000\" name=\"p.0\">\n"
        "                <path_tangent_point name=\"p.0_in\" position_x=\"-0.500000\" position_y=\"0.000000\" "
        "position_z=\"0.000000\"/>\n"
        "                <path_tangent_point name=\"p.0_out\" position_x=\"0.500000\" position_y=\"0.000000\" "
        "position_z=\"0.000000\"/>\n"
        "            </control_point>\n"
        "            <control_point index=\"1\" position_x=\"-1.000000\" position_y=\"0.000000\" "
        "position_z=\"0.000000\" name=\"p.1\">\n"
        "                <path_tangent_point name=\"p.1_in\" position_x=\"2.000000\" position_y=\"0.000000\" "
        "position_z=\"0.000000\"/>\n"
        "                <path_tangent_point name=\"p.1_out\" position_x=\"2.000000\" position_y=\"0.000000\" "
        "position_z=\"0.000000\"/>\n"
        "            </control_point>\n"
        "        </path_node>\n"
        "        <path_node name=\"empty\" position_x=\"0.000000\" position_y=\"0.000000\" "
        "position_z=\"0.000000\"/>\n"
        "    </object_list>\n"
        "</level>\n";
    EXPECT_EQ(Upgrade(before, &UpdateTo_1_3_2), expected);
}

TEST(LevelUpgradeSteps, StepsWithoutObjectListOnlySetTheVersion)
{
    const StepFunction steps[] = {&UpdateTo_1_1_0, &UpdateTo_1_2_0, &UpdateTo_1_3_0, &UpdateTo_1_3_1,
                                  &UpdateTo_1_3_2};
    const char* targets[] = {"1.1.0", "1.2.0", "1.3.0", "1.3.1", "1.3.2"};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Upgrade("<prefab engine_save_ver=\"1.0.0\" a=\"b\"><other/></prefab>", steps[i]),
                  std::string("<prefab a=\"b\" engine_save_ver=\"") + targets[i] +
                      "\">\n    <other/>\n</prefab>\n");
    }
}

} // namespace ta_level_updater_steps_test
