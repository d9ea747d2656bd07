// Segments and shapes in a level: written by the level saver, read back by
// the level loader through the managers' registry, in XML and in SML; points
// stored as top-level nodes join their owners by index.
#include "physics/TaCollisionTestSupport.h"

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "physics/TaGraph.h"
#include "physics/TaNavigationMesh.h"
#include "scene/TaLevel.h"

#include <memory>

using namespace ta_physics_test;

namespace
{
// Saves the meshes, segments and shapes of the global pool as a level, loads them back and saves
// again, expecting identical output. Populate fills the pools, SaveXml or SaveSml writes them
// through a throwaway level, and the matching load method empties the pools before reading into
// the level held by m_level. ExpectPopulated then looks the objects up by name, because the
// pointers made by Populate are gone by that time. The last test builds its node tree by hand
// instead, to check how loose points find their owners.
class TaCollisionLevelTest : public CollisionTest
{
protected:
    // A level releases its objects when it goes: the last one loaded lives
    // until the next load or the end of the test.
    void SetUp() override
    {
        CollisionTest::SetUp();
        CTaNavigationMeshManager::GetInstance()->Initialize();
    }
    void TearDown() override
    {
        // The level goes first because its release needs the managers. The rest is the reverse of
        // SetUp.
        m_level.reset();
        CTaNavigationMeshManager::GetInstance()->Release();
        CollisionTest::TearDown();
    }
    CTaLevel& NewLevel()
    {
        // The old level must be gone before the new one is built. Assignment alone would construct
        // the new level first, and two levels named "collisions" would exist for a moment.
        m_level.reset();
        ClearLevelPools();
        m_level = std::make_unique<CTaLevel>(CTaIdentifier("collisions"));
        return *m_level;
    }

    // The level's objects go as a level release takes them: points first.
    void ClearLevelPools()
    {
        // The vector's type is spelled out because the pointers differ in type. Meshes lead the
        // list since a mesh refers to its container and holes. Objects outside the global pool
        // stay.
        for (CTaPooledObjectManager* manager : std::vector<CTaPooledObjectManager*>{
                 CTaNavigationMeshManager::GetInstance(), Points(), Segments(), Shapes()})
            manager->Clear(Global());
    }

    std::string SaveXml()
    {
        CTaScriptTree tree;
        // This level has loaded nothing: what BuildTree writes about the objects comes from the
        // pools.
        CTaLevel level(CTaIdentifier("collisions"));
        level.BuildTree(tree.CreateRootNode(Id()->level));
        TTaString<char> text;
        CTaScriptTreeSerializerXML xml;
        // EXPECT, since a fatal assertion cannot stand in a function that returns a value. On
        // failure the caller goes on with whatever text there is.
        EXPECT_TRUE(xml.Dump(tree, text));
        return text.GetText();
    }
    void LoadXml(const std::string& text)
    {
        CTaLevel& level = NewLevel();
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML xml;
        // A failed ASSERT leaves just this helper, not the test that called it, so later checks of
        // the test may fail as well.
        ASSERT_TRUE(xml.Parse(tree, TTaString<char>(text.c_str())));
        ASSERT_TRUE(level.LoadLevel(tree.GetRootNode(), CTaLevel::LOAD_ALL));
    }
    std::vector<unsigned char> SaveSml()
    {
        CTaScriptTree tree;
        CTaLevel level(CTaIdentifier("collisions"));
        level.BuildTree(tree.CreateRootNode(Id()->level));
        CTaArray<unsigned char> image;
        CTaScriptTreeSerializerSML sml;
        EXPECT_TRUE(sml.SaveSmlToImage(tree, false, image));
        return std::vector<unsigned char>(image.GetData(), image.GetData() + image.GetCount());
    }
    // The image is taken by value: the loader gets a writable pointer, and the caller's bytes must
    // stay as saved for the later comparison.
    void LoadSml(std::vector<unsigned char> image)
    {
        CTaLevel& level = NewLevel();
        CTaScriptTree tree;
        CTaScriptTreeSerializerSML sml;
        ASSERT_TRUE(sml.LoadSmlFromMemory(tree, image.data(), static_cast<unsigned int>(image.size())));
        ASSERT_TRUE(level.LoadLevel(tree.GetRootNode(), CTaLevel::LOAD_ALL));
    }

    void Populate()
    {
        // After the move below, the second end stands at world y 4.25 + 6 = 10.25. These fractions
        // are exact in binary, so the checks after loading can use plain equality.
        CTaCollisionSegment* wall = Segments()->CreateCollisionSegment(Global(), CTaIdentifier("wall"), V(1.5f, -2),
                                                                      V(10, 4.25f), 1.5f);
        wall->SetRelativePosition(CTaVector3(5, 6, 0), true);
        wall->SetActive(false);
        Segments()->CreateCollisionSegment(Global(), CTaIdentifier("fence"), V(0, 0), V(0, 8), 0.5f);
        CTaCollisionShape* rock = MakeShape("rock", {V(0, 0), V(4, 0), V(4, 4), V(0, 4)});
        rock->SetRelativePosition(CTaVector3(100, 50, 0), true);
        // A node without these attributes reads as type none, not prohibited and closed. The rock
        // differs from that in all three, so an attribute lost on the way would show.
        rock->SetType(CTaCollisionShape::e_type_hole);
        rock->SetProhibited(true);
        rock->SetClosed(false);
        CTaCollisionShape* area = MakeShape("area", {V(-50, -50), V(50, -50), V(0, 60)});
        area->SetType(CTaCollisionShape::e_type_container);
        area->SetClosed(true);
        // A navigation mesh over the area with the rock as its hole.
        CTaNavigationMesh* mesh =
            CTaNavigationMeshManager::GetInstance()->CreateNavigationMesh(Global(), CTaIdentifier("area"), area);
        // The mesh has the same name as its container. Names are looked up per manager, so the two
        // do not clash.
        mesh->AddHole(rock);
        ASSERT_TRUE(mesh->Triangulate());
    }

    std::unique_ptr<CTaLevel> m_level;

    void ExpectPopulated()
    {
        CTaCollisionSegment* wall = static_cast<CTaCollisionSegment*>(Segments()->FindObject(Global(), CTaIdentifier("wall")));
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->GetRadius(), 1.5f);
        // The level node holds the radius; the active flag is not stored.
        EXPECT_TRUE(wall->IsActive());
        EXPECT_EQ(wall->GetP1().x, 1.5f);
        EXPECT_EQ(wall->GetWorldP2().y, 10.25f);
        // A segment makes two ends for itself when it is read. A count of 2 shows that the stored
        // ends took their slots instead of joining as extra children.
        EXPECT_EQ(wall->GetChildCount(false), 2);
        EXPECT_EQ(Points()->FindObject(Global(), CTaIdentifier("wall.p2")), wall->GetPoint2());
        CTaCollisionShape* rock = static_cast<CTaCollisionShape*>(Shapes()->FindObject(Global(), CTaIdentifier("rock")));
        ASSERT_NE(rock, nullptr);
        EXPECT_EQ(rock->GetType(), CTaCollisionShape::e_type_hole);
        EXPECT_TRUE(rock->IsProhibited());
        EXPECT_FALSE(rock->IsClosed());
        ASSERT_EQ(rock->GetPointCount(), 4);
        EXPECT_EQ(rock->GetShapePoint(2)->GetRelativePosition2().x, 4.0f);
        // 4 in the rock's own frame plus the rock's y of 50.
        EXPECT_EQ(rock->GetShapePoint(2)->GetWorldPosition2().y, 54.0f);
        EXPECT_EQ(NameOf(rock->GetShapePoint(3)), "rock.3");
        // The mesh is written before the shapes it names and still comes back.
        const CTaNavigationMesh* mesh = static_cast<const CTaNavigationMesh*>(
            CTaNavigationMeshManager::GetInstance()->FindObject(Global(), CTaIdentifier("area")));
        ASSERT_NE(mesh, nullptr);
        // Container and hole are compared as pointers: the mesh must refer to the shapes just
        // loaded, found again from their stored names.
        EXPECT_EQ(mesh->GetContainer(), Shapes()->FindObject(Global(), CTaIdentifier("area")));
        ASSERT_EQ(mesh->GetHoleCount(), 1);
        EXPECT_EQ(mesh->GetHole(0), rock);
        EXPECT_GT(mesh->GetDelaunay().GetTriangleCount(), 0);
    }
};

TEST_F(TaCollisionLevelTest, XmlSaveLoadSaveIsIdentical)
{
    Populate();
    const std::string first = SaveXml();
    // Two saves that both left the points out would also be identical, so the text is first
    // searched for the point nodes.
    EXPECT_NE(first.find("collision_segment_point"), std::string::npos);
    EXPECT_NE(first.find("collision_shape_point"), std::string::npos);
    LoadXml(first);
    ExpectPopulated();
    EXPECT_EQ(SaveXml(), first);
}

TEST_F(TaCollisionLevelTest, SmlSaveLoadSaveIsIdentical)
{
    Populate();
    const std::vector<unsigned char> first = SaveSml();
    LoadSml(first);
    ExpectPopulated();
    // Compared inside EXPECT_TRUE so that a mismatch does not print the bytes.
    EXPECT_TRUE(SaveSml() == first);
}

TEST_F(TaCollisionLevelTest, TopLevelPointsJoinTheirOwnersByIndex)
{
    // Points before and after their owners, indexes out of order; top-level
    // positions are world positions.
    CNode root("level", {{"engine_save_ver", "1.3.2"}});
    CTaScriptTreeNode* objects = NewNode("object_list", {});
    root.AddChild(objects);
    // The pond stands at x 100, so this point at world (105, 4) must end up at (5, 4) in the
    // pond's frame. Its index 2 makes it the third point although it is read first.
    objects->AddChild(NewNode("collision_shape_point",
                              {{"name", "x"}, {"parent_point", "pond"}, {"index", "2"}, {"position_x", "105"}, {"position_y", "4"}}));
    objects->AddChild(NewNode("collision_shape_point",
                              {{"name", "y"}, {"parent_point", "pond"}, {"index", "0"}, {"position_x", "100"}, {"position_y", "0"}}));
    objects->AddChild(NewNode("collision_segment_point",
                              {{"name", "gate.p2"}, {"parent_point", "gate"}, {"index", "2"}, {"position_x", "7"}}));
    objects->AddChild(NewNode("collision_shape", {{"name", "pond"}, {"position_x", "100"}, {"type", "container"}}));
    objects->AddChild(NewNode("collision_segment", {{"name", "gate"}, {"position_x", "1"}}));
    objects->AddChild(NewNode("collision_shape_point",
                              {{"name", "z"}, {"parent_point", "pond"}, {"index", "1"}, {"position_x", "105"}, {"position_y", "0"}}));
    objects->AddChild(NewNode("collision_segment_point",
                              {{"name", "gate.p1"}, {"parent_point", "gate"}, {"index", "1"}, {"position_x", "-3"}}));
    ASSERT_TRUE(NewLevel().LoadLevel(&root, CTaLevel::LOAD_ALL));

    CTaCollisionShape* pond = static_cast<CTaCollisionShape*>(Shapes()->FindObject(Global(), CTaIdentifier("pond")));
    ASSERT_NE(pond, nullptr);
    ASSERT_EQ(pond->GetPointCount(), 3);
    const float expectedX[] = {0, 5, 5};
    const float expectedY[] = {0, 0, 4};
    for (int i = 0; i < 3; ++i)
    {
        CTaCollisionShapePoint* point = pond->GetShapePoint(i);
        EXPECT_EQ(point->GetIndex(), i);
        // The names x, y and z from the nodes are replaced by the owner's name and the index.
        EXPECT_EQ(NameOf(point), "pond." + std::to_string(i));
        EXPECT_EQ(point->GetPointParent(), pond);
        EXPECT_EQ(point->GetParent(), pond);
        EXPECT_EQ(point->GetRelativePosition2().x, expectedX[i]) << i;
        EXPECT_EQ(point->GetRelativePosition2().y, expectedY[i]) << i;
    }
    // (4, 1) is in the pond's own frame. The sloping edge from (0, 0) to (5, 4) passes x 4 at y
    // 3.2, so the point lies below it and inside.
    EXPECT_TRUE(pond->IsInShape(V(4, 1)));

    CTaCollisionSegment* gate = static_cast<CTaCollisionSegment*>(Segments()->FindObject(Global(), CTaIdentifier("gate")));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetWorldP1().x, -3.0f);
    EXPECT_EQ(gate->GetWorldP2().x, 7.0f);
    // World 7 minus the gate's own x of 1.
    EXPECT_EQ(gate->GetP2().x, 6.0f);
    EXPECT_EQ(gate->GetChildCount(false), 2);
    // The ends the segment made for itself went with the point manager: the
    // pool holds exactly the five points read.
    EXPECT_EQ(CountIn(Points(), Global()), 5);
    EXPECT_EQ(Points()->FindObject(Global(), CTaIdentifier("gate.p1")), gate->GetPoint1());

    // Written again, the points are children of their owners; the text then
    // survives another round.
    const std::string first = SaveXml();
    LoadXml(first);
    EXPECT_EQ(SaveXml(), first);
    const std::vector<unsigned char> image = SaveSml();
    LoadSml(image);
    EXPECT_TRUE(SaveSml() == image);
}
} // namespace
