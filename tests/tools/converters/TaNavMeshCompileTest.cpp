// TaNavMeshCompile: the command line, the navigation file a level compiles
// to (graph blocks in pool order, then the collision block), read back by the
// engine into the graphs Build makes, the swapped form, the failures that
// must leave an earlier output whole, and the sample project's level.
//
// The levels are made with the engine's own objects (shapes, segments,
// navigation meshes triangulated by the engine) and written by CTaLevel::Save;
// the reference graphs and paths come from the same level loaded in this
// process. The managers are the tool's own start-up, run in this process.
#include "TaNavMeshCompiler/TaNavMeshCompiler.h"
#include "TaToolsTestSupport.h"

#include "core/TaId.h"
#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaSerialSaver.h"
#include "files/TaSerialSizer.h"
#include "physics/TaCollisionData.h"
#include "physics/TaCollisionManager.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "physics/TaGraph.h"
#include "physics/TaNavMeshFile.h"
#include "physics/TaNavigationMesh.h"
#include "physics/TaPathfinder.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace ta_tools_test;

namespace
{

constexpr uint32_t kNavigationFlags = 0x3C0000u;

uint32_t Le32(const Bytes& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

float LeFloat(const Bytes& bytes, size_t at)
{
    const uint32_t word = Le32(bytes, at);
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

struct SPoint
{
    float x;
    float y;
};

bool operator==(const SPoint& a, const SPoint& b) { return a.x == b.x && a.y == b.y; }

// One search and its answer.
struct SSearch
{
    SPoint start;
    SPoint goal;
    float radius;
};

// A navigation file cut at its block boundaries.
struct SNavigationFile
{
    std::vector<Bytes> graphs; // one per graph block, without its byte count
    Bytes segmentGrid;         // the collision block's first grid form
    Bytes controllerGrid;      // and its second
    bool whole = false;        // the blocks fill the file exactly
};

SNavigationFile Split(const Bytes& file, size_t graphCount)
{
    SNavigationFile out;
    size_t at = 0;
    auto block = [&](Bytes& into) {
        if (at + 4 > file.size())
            return false;
        const uint32_t n = Le32(file, at);
        if (n > file.size() - at - 4)
            return false;
        into.assign(file.begin() + static_cast<long>(at + 4), file.begin() + static_cast<long>(at + 4 + n));
        at += 4 + n;
        return true;
    };
    out.graphs.resize(graphCount);
    for (Bytes& graph : out.graphs)
        if (!block(graph))
            return out;
    out.whole = block(out.segmentGrid) && block(out.controllerGrid) && at == file.size();
    return out;
}

class TaNavMeshCompileTest : public ToolsTest
{
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        TaNavMeshCompileStartUp();
        m_previousGeneric = Settings()->GetGenericResourcePath();
        Settings()->SetGenericResourcePath(TTaString<char>((ta_test_support::EngineSpelling(m_root.string()) + "\\").c_str()));
        // A project has its "Levels" folder; a level's save makes only its own.
        fs::create_directories(m_root / "Levels");
    }
    void TearDown() override
    {
        ReleaseLevel();
        Settings()->SetGenericResourcePath(m_previousGeneric);
        TaNavMeshCompileShutDown();
        ToolsTest::TearDown();
    }

    static CTaGlobalSettings* Settings() { return CTaGlobalSettings::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static CTaCollisionShapeManager* Shapes() { return CTaCollisionShapeManager::GetInstance(); }
    static CTaCollisionSegmentManager* Segments() { return CTaCollisionSegmentManager::GetInstance(); }
    static CTaNavigationMeshManager* Meshes() { return CTaNavigationMeshManager::GetInstance(); }

    // A shape of "global" whose points are "<name>.0", "<name>.1", ...
    static CTaCollisionShape* Polygon(const char* name, std::initializer_list<SPoint> points)
    {
        CTaCollisionShape* shape = Shapes()->CreateCollisionShape(Global(), CTaIdentifier(name));
        int index = 0;
        for (const SPoint& p : points)
            shape->AddPoint(CTaVector2(p.x, p.y))->SetIndex(index++);
        shape->RenamePoints();
        return shape;
    }
    static CTaNavigationMesh* Mesh(CTaCollisionShape* container, std::initializer_list<CTaCollisionShape*> holes)
    {
        CTaNavigationMesh* mesh = Meshes()->CreateNavigationMesh(Global(), container->GetIdentifier(), container);
        for (CTaCollisionShape* hole : holes)
            mesh->AddHole(hole);
        EXPECT_TRUE(mesh->Triangulate());
        return mesh;
    }

    // Two meshes (an L-shaped yard with a well, a square annex), three free
    // segments and two shapes that belong to no mesh; the far rock and the
    // low fence set the collision grid's bounds.
    static void MakeMixedObjects()
    {
        CTaCollisionShape* yard = Polygon("yard", {{0, 0}, {40, 0}, {40, 30}, {20, 30}, {20, 20}, {0, 20}});
        CTaCollisionShape* well = Polygon("well", {{8, 6}, {14, 6}, {14, 12}, {8, 12}});
        CTaCollisionShape* annex = Polygon("annex", {{50, 0}, {60, 0}, {60, 10}, {50, 10}});
        Polygon("rock", {{70, 40}, {75, 40}, {72, 45}});
        Polygon("hedge", {{24, 24}, {30, 24}, {30, 26}, {24, 26}});
        Segments()->CreateCollisionSegment(Global(), CTaIdentifier("fence"), CTaVector2(-5, -8), CTaVector2(10, -8),
                                           0.5f);
        Segments()->CreateCollisionSegment(Global(), CTaIdentifier("bench"), CTaVector2(25, 5), CTaVector2(32, 5),
                                           0.25f);
        // Short enough for a cell of the 32 x 32 segment grid (2.5 x 1.65625).
        Segments()->CreateCollisionSegment(Global(), CTaIdentifier("peg"), CTaVector2(33, 14), CTaVector2(33.5f, 14),
                                           0.1f);
        Mesh(yard, {well});
        Mesh(annex, {});
    }
    // Shapes and segments only.
    static void MakeObjectsWithoutMeshes()
    {
        Polygon("pillar", {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
        Segments()->CreateCollisionSegment(Global(), CTaIdentifier("rail"), CTaVector2(-3, 1), CTaVector2(9, 1), 0.1f);
    }

    // Saves the objects of "global" as the level <name> (the engine's own
    // writer), releases them, and gives the level file's path.
    std::string SaveLevel(const char* name, void (*make)())
    {
        make();
        {
            CTaLevel level{CTaIdentifier(name)};
            EXPECT_TRUE(level.Save());
            level.ReleaseManager();
        }
        return Path(std::string("Levels/") + name + "/" + name + ".level");
    }

    // Loads a level's navigation parts in this process, as the tool does.
    void LoadLevel(const std::string& path)
    {
        ReleaseLevel();
        m_level = std::make_unique<CTaLevel>(CTaIdentifier("reference"));
        CTaFileHandle* handle = nullptr;
        ASSERT_EQ(CTaFileSystemUnCached::Open(handle, TTaString<char>(path.c_str()), e_file_system_open_mode_read_binary,
                                              false),
                  0)
            << path;
        const bool loaded = m_level->LoadLevel(handle, kNavigationFlags);
        CTaFileSystemUnCached::Close(handle);
        ASSERT_TRUE(loaded) << path;
    }
    void ReleaseLevel()
    {
        if (m_level)
        {
            m_level->ReleaseManager();
            m_level.reset();
        }
    }

    static std::vector<CTaNavigationMesh*> LoadedMeshes()
    {
        std::vector<CTaNavigationMesh*> meshes;
        if (const CTaObjectPool* pool = Meshes()->FindPool(Global()))
            for (int32_t i = 0; i < pool->GetObjects().GetCount(); ++i)
                meshes.push_back(static_cast<CTaNavigationMesh*>(pool->GetObjects()[i]));
        return meshes;
    }

    // A mesh's graph in its serialized form (nodes, links, portals, centres,
    // sizes, search fields and grid cells).
    static Bytes GraphForm(CTaNavigationMesh* mesh)
    {
        CTaGraph* graph = mesh->GetGraph();
        if (graph == nullptr)
            return {};
        CTaSerialSizer sizer;
        graph->Serialize(sizer, mesh->GetDelaunay().GetTriangleArray());
        Bytes form(sizer.GetLength());
        CTaSerialSaver saver(form.data(), static_cast<unsigned long>(form.size()));
        graph->Serialize(saver, mesh->GetDelaunay().GetTriangleArray());
        EXPECT_FALSE(saver.hasOverflowed());
        return form;
    }
    static std::vector<Bytes> GraphForms()
    {
        std::vector<Bytes> forms;
        for (CTaNavigationMesh* mesh : LoadedMeshes())
            forms.push_back(GraphForm(mesh));
        return forms;
    }
    // The node ids of each graph's grid overflow list (the nodes too large
    // for a cell), which the serialized form leaves out.
    static std::vector<std::vector<int>> Overflows()
    {
        std::vector<std::vector<int>> lists;
        for (CTaNavigationMesh* mesh : LoadedMeshes())
        {
            std::vector<int> ids;
            if (mesh->GetGraph() != nullptr)
            {
                const CTaArray<CTaGraphNode*>& overflow = mesh->GetGraph()->GetBroadGraph().GetOverflow();
                for (int32_t i = 0; i < overflow.GetCount(); ++i)
                    ids.push_back(overflow[i]->GetId());
            }
            lists.push_back(ids);
        }
        return lists;
    }
    // Includes on a lattice over the meshes' area, as one string per mesh.
    static std::vector<std::string> Inclusions()
    {
        std::vector<std::string> maps;
        for (CTaNavigationMesh* mesh : LoadedMeshes())
        {
            std::string map;
            for (float y = -1.25f; y < 32.0f; y += 1.5f)
                for (float x = -1.25f; x < 62.0f; x += 1.5f)
                    map += mesh->Includes(CTaVector2(x, y)) ? '#' : '.';
            maps.push_back(map);
        }
        return maps;
    }

    // The paths of the searches on mesh `mesh` of "global".
    static std::vector<std::vector<SPoint>> Paths(int mesh, const std::vector<SSearch>& searches)
    {
        const int pool = Meshes()->FindPoolIndex(Global());
        std::vector<std::vector<SPoint>> paths;
        for (const SSearch& search : searches)
        {
            CTaPathfinderInstance instance;
            instance.ComputePath(CTaVector2(search.start.x, search.start.y), CTaVector2(search.goal.x, search.goal.y),
                                 search.radius, pool, mesh);
            CTaArray<CTaVector2> path;
            EXPECT_TRUE(instance.CheckPath(path));
            std::vector<SPoint> points;
            for (int32_t i = 0; i < path.GetCount(); ++i)
                points.push_back({path[i].x, path[i].y});
            paths.push_back(points);
        }
        return paths;
    }

    // Reads a navigation file as the engine's resource: the graph blocks go
    // into the loaded meshes.
    static bool LoadGraphs(const std::string& path)
    {
        CTaFileHandle* handle = nullptr;
        if (CTaFileSystemUnCached::Open(handle, TTaString<char>(path.c_str()), e_file_system_open_mode_read_binary,
                                        false) != 0)
            return false;
        CTaNavMeshFile file(CTaIdentifier("reference"));
        const bool loaded = file.LoadResourceFromFileHandle(handle);
        CTaFileSystemUnCached::Close(handle);
        return loaded;
    }

    // The collision block the engine writes for the loaded level's pool
    // "global": the shapes' rings added to the segments, built and saved.
    Bytes CollisionBlock()
    {
        CTaCollisionManager::GetInstance()->InitializeCollisionShapeSegments(Global());
        CTaCollisionData data;
        CTaCollisionManager::GetInstance()->m_pCurrentCollisionData = &data;
        data.Build();
        const std::string path = Path("reference_collision.bin");
        CTaFileHandle* handle = nullptr;
        EXPECT_EQ(CTaFileSystemUnCached::Open(handle, TTaString<char>(path.c_str()),
                                              e_file_system_open_mode_write_binary, false),
                  0);
        EXPECT_TRUE(data.Save(handle));
        EXPECT_EQ(CTaFileSystemUnCached::Close(handle), 0);
        CTaCollisionManager::GetInstance()->m_pCurrentCollisionData = nullptr;
        const Bytes block = ReadBytes("reference_collision.bin");
        fs::remove(path);
        return block;
    }

    TTaString<char> m_previousGeneric;
    std::unique_ptr<CTaLevel> m_level;
};

// Searches on the yard (mesh 0): round the well, along the narrow arm,
// wide agents, a start outside, start and goal in one triangle.
const std::vector<SSearch> kYardSearches = {
    {{2, 2}, {38, 28}, 0.0f},  {{11, 2}, {11, 16}, 0.0f}, {{11, 2}, {11, 16}, 2.5f}, {{2, 18}, {39, 29}, 1.0f},
    {{5, 9}, {17, 9}, 0.5f},   {{-4, 3}, {30, 10}, 0.0f}, {{1, 1}, {1.5f, 1}, 0.0f}, {{38, 28}, {2, 2}, 4.0f},
};

TEST_F(TaNavMeshCompileTest, CompilesGraphBlocksInPoolOrderThenTheCollisionBlock)
{
    const std::string level = SaveLevel("mixed", &MakeMixedObjects);
    const SToolRun run = RunTool("TaNavMeshCompile", {level, Path("mixed.navmesh")});
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Out, "");
    const Bytes file = ReadBytes("mixed.navmesh");

    // The reference: the same level loaded here, its graphs built.
    LoadLevel(level);
    const std::vector<CTaNavigationMesh*> meshes = LoadedMeshes();
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0]->GetIdentifier(), CTaIdentifier("yard"));
    EXPECT_EQ(meshes[1]->GetIdentifier(), CTaIdentifier("annex"));
    CTaPathfinderManager::GetInstance()->Build();
    const std::vector<Bytes> built = GraphForms();
    const std::vector<std::vector<int>> builtOverflows = Overflows();
    const std::vector<std::string> builtInclusions = Inclusions();
    ASSERT_FALSE(builtOverflows[0].empty()); // the case the file cannot hold as it is
    EXPECT_NE(builtInclusions[0].find('#'), std::string::npos);
    for (size_t i = 0; i < meshes.size(); ++i)
    {
        ASSERT_NE(meshes[i]->GetGraph(), nullptr);
        EXPECT_EQ(meshes[i]->GetGraph()->GetCountNode(), meshes[i]->GetDelaunay().GetTriangleCount());
        EXPECT_GT(meshes[i]->GetGraph()->GetCountNode(), 1);
    }
    const std::vector<std::vector<SPoint>> builtPaths = Paths(0, kYardSearches);
    const std::vector<SSearch> annexSearches = {{{51, 1}, {59, 9}, 0.0f}, {{59, 1}, {51, 9}, 0.5f}};
    const std::vector<std::vector<SPoint>> builtAnnexPaths = Paths(1, annexSearches);

    // The layout: the yard's block, the annex's, then the collision block.
    const SNavigationFile blocks = Split(file, 2);
    ASSERT_TRUE(blocks.whole) << file.size();
    EXPECT_TRUE(blocks.graphs == built);
    const Bytes collision = CollisionBlock();
    ASSERT_GE(file.size(), collision.size());
    EXPECT_TRUE(Bytes(file.end() - static_cast<long>(collision.size()), file.end()) == collision);

    // The segment grid spans the free segments and every shape's ring, the
    // unrelated ones included: from the fence's x and y to the rock's tip.
    ASSERT_GE(blocks.segmentGrid.size(), 32u + 4u * 1024u);
    EXPECT_EQ(Le32(blocks.segmentGrid, 0), 1u);
    EXPECT_EQ(Le32(blocks.segmentGrid, 4), 32u);
    EXPECT_EQ(LeFloat(blocks.segmentGrid, 8), -5.0f);
    EXPECT_EQ(LeFloat(blocks.segmentGrid, 12), -8.0f);
    EXPECT_EQ(LeFloat(blocks.segmentGrid, 16), 75.0f);
    EXPECT_EQ(LeFloat(blocks.segmentGrid, 20), 45.0f);
    // Of the 3 free segments and the 21 ring segments only the peg is small
    // enough for a cell; the rest are in the overflow list, which the block
    // does not hold.
    const size_t listed = (blocks.segmentGrid.size() - 32u - 4u * 1024u) / 4u;
    EXPECT_EQ(listed, 1u);
    // No controllers: an empty 8 x 8 grid.
    EXPECT_EQ(blocks.controllerGrid.size(), 32u + 4u * 64u);

    // Read back by the engine: the same graphs, and the same paths.
    ASSERT_TRUE(LoadGraphs(Path("mixed.navmesh")));
    EXPECT_TRUE(GraphForms() == built);
    EXPECT_EQ(Overflows(), builtOverflows);
    EXPECT_EQ(Inclusions(), builtInclusions);
    EXPECT_TRUE(Paths(0, kYardSearches) == builtPaths) << "paths differ after reading the file";
    EXPECT_TRUE(Paths(1, annexSearches) == builtAnnexPaths) << "annex paths differ after reading the file";
    // The paths go round the well: the first search needs more than two points.
    ASSERT_FALSE(builtPaths.empty());
    EXPECT_GT(builtPaths[0].size(), 2u);
}

TEST_F(TaNavMeshCompileTest, SwapDataReversesEveryWordWhereverItStands)
{
    const std::string level = SaveLevel("mixed", &MakeMixedObjects);
    ASSERT_EQ(RunTool("TaNavMeshCompile", {level, Path("plain.navmesh")}).ExitCode, 0);
    const Bytes plain = ReadBytes("plain.navmesh");
    ASSERT_EQ(plain.size() % 4, 0u);
    ASSERT_GT(plain.size(), 0u);

    struct SCase
    {
        std::vector<std::string> arguments;
        const char* output;
        bool swapped;
    };
    const std::vector<SCase> cases = {
        {{"-swapdata", level, "first.navmesh"}, "first.navmesh", true},
        {{"x", "-swapdata", level, "middle.navmesh"}, "middle.navmesh", true},
        {{"-swapdata", "-swapdata", level, "twice.navmesh"}, "twice.navmesh", true},
        // Exact and case-sensitive; other words are ignored.
        {{"-SwapData", level, "case.navmesh"}, "case.navmesh", false},
        {{"--swapdata", "junk", level, "junk.navmesh"}, "junk.navmesh", false},
        // The last two arguments are always input and output.
        {{level, "-swapdata"}, "-swapdata", true},
    };
    CurrentFolder here(m_root);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const SToolRun run = RunTool("TaNavMeshCompile", c.arguments);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const Bytes got = ReadBytes(c.output);
        EXPECT_EQ(got.size(), plain.size());
        EXPECT_TRUE(got == (c.swapped ? ta_test_support::SwapWords(plain) : plain));
    }
    // The grid version word of the segment grid reads 00 00 00 01.
    const Bytes swapped = ReadBytes("first.navmesh");
    const SNavigationFile blocks = Split(plain, 2);
    ASSERT_TRUE(blocks.whole);
    const size_t grid = 8 + blocks.graphs[0].size() + blocks.graphs[1].size() + 4;
    EXPECT_EQ(swapped[grid], 0);
    EXPECT_EQ(swapped[grid + 3], 1);
}

TEST_F(TaNavMeshCompileTest, TooFewArgumentsPrintTheUsageLine)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"a.level"}, {"-swapdata"}})
    {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        CurrentFolder here(m_root);
        const SToolRun run = RunTool("TaNavMeshCompile", arguments);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Out, "usage: TaNavMeshCompile [-swapdata] input_level output_navmesh\n");
        EXPECT_EQ(EntryNames(), std::vector<std::string>{"Levels"});
    }
}

TEST_F(TaNavMeshCompileTest, ALevelWithoutMeshesWritesTheCollisionBlockAlone)
{
    const std::string level = SaveLevel("open", &MakeObjectsWithoutMeshes);
    ASSERT_EQ(RunTool("TaNavMeshCompile", {level, Path("open.navmesh")}).ExitCode, 0);
    const Bytes file = ReadBytes("open.navmesh");
    const SNavigationFile blocks = Split(file, 0);
    ASSERT_TRUE(blocks.whole) << file.size();
    const uint32_t s = Le32(file, 0);
    ASSERT_GE(s, 32u + 4096u);
    EXPECT_EQ((s - 32u - 4096u) % 4u, 0u);
    const uint32_t c = Le32(file, 4 + s);
    EXPECT_EQ(c, 32u + 256u);
    EXPECT_EQ(file.size(), 4u + s + 4u + c);
    LoadLevel(level);
    EXPECT_TRUE(file == CollisionBlock());
}

TEST_F(TaNavMeshCompileTest, PathNodesNeverEnterTheFile)
{
    const std::string level = SaveLevel("mixed", &MakeMixedObjects);
    std::string text = ReadText("Levels/mixed/mixed.level");
    const size_t list = text.find("<object_list>");
    ASSERT_NE(list, std::string::npos);
    text.insert(list + std::strlen("<object_list>"),
                "<path_node name=\"patrol\"><path_point_node p1x=\"-90\" p1y=\"-90\" p1z=\"0\"/>"
                "<path_point_node p1x=\"190\" p1y=\"190\" p1z=\"0\"/></path_node>");
    WriteText("Levels/patrol/patrol.level", text);
    ASSERT_EQ(RunTool("TaNavMeshCompile", {level, Path("mixed.navmesh")}).ExitCode, 0);
    ASSERT_EQ(RunTool("TaNavMeshCompile", {Path("Levels/patrol/patrol.level"), Path("patrol.navmesh")}).ExitCode, 0);
    EXPECT_TRUE(ReadBytes("patrol.navmesh") == ReadBytes("mixed.navmesh"));
}

// Every failure: exit 1, no new file, an earlier output left as it was.
TEST_F(TaNavMeshCompileTest, FailuresWriteNothingAndKeepAnEarlierOutput)
{
    const std::string good = SaveLevel("mixed", &MakeMixedObjects);
    const std::string body = ReadText("Levels/mixed/mixed.level");
    const size_t version = body.find("engine_save_ver=\"1.3.2\"");
    ASSERT_NE(version, std::string::npos);
    std::string old = body;
    old.replace(version, std::strlen("engine_save_ver=\"1.3.2\""), "engine_save_ver=\"1.3.1\"");
    std::string unversioned = body;
    unversioned.erase(version, std::strlen("engine_save_ver=\"1.3.2\""));
    std::string wrongRoot = body;
    wrongRoot.replace(wrongRoot.find("<level"), std::strlen("<level"), "<prefab");
    wrongRoot.replace(wrongRoot.rfind("</level>"), std::strlen("</level>"), "</prefab>");
    WriteText("in/old.level", old);
    WriteText("in/unversioned.level", unversioned);
    WriteText("in/root.level", wrongRoot);
    WriteText("in/broken.level", body.substr(0, body.size() / 2));
    WriteText("in/empty.level", "");
    // A navigation mesh whose neighbour index is out of range: the level
    // reader drops the mesh, which must not pass for a level without it.
    // (Key names are written in the identifier table's letter case.)
    std::string neighbour = body;
    std::string lower = body;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    const size_t adjacent = lower.find("p1adjacent=\"");
    ASSERT_NE(adjacent, std::string::npos);
    const size_t value = adjacent + std::strlen("p1adjacent=\"");
    neighbour.replace(value, neighbour.find('"', value) - value, "99999");
    WriteText("in/neighbour.level", neighbour);
    // Texts TinyXML reads leniently: something else than the file says.
    const size_t end = body.rfind("</level>") + std::strlen("</level>");
    WriteText("in/second_root.level", body.substr(0, end) + "<level/>" + body.substr(end));
    std::string unquoted = body;
    unquoted.replace(version, std::strlen("engine_save_ver=\"1.3.2\""), "engine_save_ver=1.3.2");
    WriteText("in/unquoted.level", unquoted);
    std::string entity = body;
    entity.insert(entity.find('>', entity.find("<level")) + 1, "&bogus;");
    WriteText("in/entity.level", entity);

    struct SCase
    {
        const char* name;
        std::string input;
        std::string output;
    };
    const std::vector<SCase> cases = {
        {"missing input", Path("in/none.level"), "out/a.navmesh"},
        {"missing input folder", Path("nowhere/none.level"), "out/a.navmesh"},
        {"old version", Path("in/old.level"), "out/a.navmesh"},
        {"no version", Path("in/unversioned.level"), "out/a.navmesh"},
        {"root not a level", Path("in/root.level"), "out/a.navmesh"},
        {"cut in half", Path("in/broken.level"), "out/a.navmesh"},
        {"empty file", Path("in/empty.level"), "out/a.navmesh"},
        {"a folder as input", Path("in"), "out/a.navmesh"},
        {"neighbour index out of range", Path("in/neighbour.level"), "out/a.navmesh"},
        {"a second root element", Path("in/second_root.level"), "out/a.navmesh"},
        {"an unquoted attribute value", Path("in/unquoted.level"), "out/a.navmesh"},
        {"an undefined entity", Path("in/entity.level"), "out/a.navmesh"},
        {"output folder missing", good, "out/missing/a.navmesh"},
        {"output is a folder", good, "out/folder"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_root / "out");
        WriteText("out/a.navmesh", "earlier output");
        fs::create_directories(m_root / "out/folder");
        const std::vector<std::string> before = EntryNames("out");
        for (bool swap : {false, true})
        {
            std::vector<std::string> arguments = {c.input, Path(c.output)};
            if (swap)
                arguments.insert(arguments.begin(), "-swapdata");
            const SToolRun run = RunTool("TaNavMeshCompile", arguments);
            EXPECT_EQ(run.ExitCode, 1) << run.Out << run.Err;
            EXPECT_EQ(run.Out, "");
            // One line that says what went wrong.
            EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
            EXPECT_EQ(run.Err.rfind("TaNavMeshCompile: ", 0), 0u) << run.Err;
            EXPECT_EQ(ReadText("out/a.navmesh"), "earlier output");
            EXPECT_EQ(EntryNames("out"), before);
        }
    }
    // The dropped mesh is named by the engine's own error.
    const SToolRun dropped = RunTool("TaNavMeshCompile", {Path("in/neighbour.level"), Path("out/a.navmesh")});
    EXPECT_EQ(dropped.Err.rfind("TaNavMeshCompile: cannot read the level " + Path("in/neighbour.level") + " whole: ", 0),
              0u)
        << dropped.Err;
    EXPECT_NE(dropped.Err.find("names neighbour 99999 of "), std::string::npos) << dropped.Err;
    const SToolRun lenient = RunTool("TaNavMeshCompile", {Path("in/unquoted.level"), Path("out/a.navmesh")});
    EXPECT_EQ(lenient.Err, "TaNavMeshCompile: cannot read the level " + Path("in/unquoted.level") +
                               " (not well-formed XML)\n");
    // The level itself as the output: refused, the level unchanged.
    const SToolRun same = RunTool("TaNavMeshCompile", {good, good});
    EXPECT_EQ(same.ExitCode, 1);
    EXPECT_EQ(ReadText("Levels/mixed/mixed.level"), body);
    // A read-only earlier output is refused, not replaced.
    fs::permissions(m_root / "out/a.navmesh", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(RunTool("TaNavMeshCompile", {good, Path("out/a.navmesh")}).ExitCode, 1);
    EXPECT_EQ(ReadText("out/a.navmesh"), "earlier output");
    fs::permissions(m_root / "out/a.navmesh", fs::perms::owner_write, fs::perm_options::add);
}

// A save that fails after the output was opened: nothing is committed.
TEST_F(TaNavMeshCompileTest, AFailedSaveLeavesNoFileAndTheEarlierOutputWhole)
{
    const std::string level = SaveLevel("mixed", &MakeMixedObjects);
    WriteText("out/a.navmesh", "earlier output");
    // Writes past 2,000 bytes fail (EFBIG instead of the signal): the graph
    // blocks fit, the collision block does not.
    struct rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const SToolRun run = RunTool("TaNavMeshCompile", {level, Path("out/a.navmesh")});
    const SToolRun fresh = RunTool("TaNavMeshCompile", {level, Path("out/b.navmesh")});
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(fresh.ExitCode, 1) << fresh.Err;
    EXPECT_EQ(ReadText("out/a.navmesh"), "earlier output");
    EXPECT_EQ(EntryNames("out"), std::vector<std::string>{"a.navmesh"});
    // Without the limit the same run succeeds.
    EXPECT_EQ(RunTool("TaNavMeshCompile", {level, Path("out/a.navmesh")}).ExitCode, 0);
    EXPECT_GT(ReadBytes("out/a.navmesh").size(), 2000u);
}

// The word swap is a process-wide switch of the file layer: whatever way the
// compile step ends, it is off again.
TEST_F(TaNavMeshCompileTest, TheWordSwapIsOffOnEveryWayOut)
{
    const std::string level = SaveLevel("mixed", &MakeMixedObjects);
    struct SCase
    {
        const char* name;
        std::string input;
        std::string output;
        int result;
    };
    const std::vector<SCase> cases = {
        {"success", level, Path("ok.navmesh"), 0},
        {"missing input", Path("none.level"), Path("a.navmesh"), 1},
        {"missing output folder", level, Path("no/a.navmesh"), 1},
        {"failing writes", level, "/dev/full", 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTaFileSystemUnCached::SetSwapDWORDOnWrite(true);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(TaNavMeshCompileLevel(c.input.c_str(), c.output.c_str(), true), c.result);
        ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(CTaFileSystemUnCached::GetSwapDWORDOnWrite());
        // The level's objects are gone again.
        EXPECT_EQ(Meshes()->FindPool(Global())->GetObjects().GetCount(), 0);
        EXPECT_EQ(Segments()->FindPool(Global())->GetObjects().GetCount(), 0);
    }
    // The in-process run wrote the same swapped file as the program.
    ASSERT_EQ(RunTool("TaNavMeshCompile", {"-swapdata", level, Path("tool.navmesh")}).ExitCode, 0);
    EXPECT_TRUE(ReadBytes("ok.navmesh") == ReadBytes("tool.navmesh"));
}

TEST_F(TaNavMeshCompileTest, ParsesTheCommandLine)
{
    struct SCase
    {
        std::vector<const char*> argv;
        bool parsed;
        bool swap;
        const char* input;
        const char* output;
    };
    const std::vector<SCase> cases = {
        {{"tool"}, false, false, nullptr, nullptr},
        {{"tool", "a"}, false, false, nullptr, nullptr},
        {{"tool", "a", "b"}, true, false, "a", "b"},
        {{"tool", "-swapdata", "a", "b"}, true, true, "a", "b"},
        {{"tool", "a", "-swapdata"}, true, true, "a", "-swapdata"},
        {{"tool", "-swapdata", "-swapdata"}, true, true, "-swapdata", "-swapdata"},
        {{"tool", "x", "y", "a", "b"}, true, false, "a", "b"},
        {{"tool", "-SWAPDATA", "a", "b"}, true, false, "a", "b"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        STaNavMeshCompileArguments arguments;
        ASSERT_EQ(TaNavMeshCompileParseArguments(static_cast<int>(c.argv.size()), c.argv.data(), arguments), c.parsed);
        if (!c.parsed)
            continue;
        EXPECT_EQ(arguments.SwapData, c.swap);
        EXPECT_STREQ(arguments.Input, c.input);
        EXPECT_STREQ(arguments.Output, c.output);
    }
}

// The sample project's level "Cloister" was written by CTaLevel::Save from
// the objects below, its mesh triangulated by the engine
// (TA_WRITE_SAMPLE_NAV_LEVEL=<file> writes it again). Compiled by the tool
// and read by the engine, its graph walks round the fountain.
void MakeCloisterObjects()
{
    CTaCollisionShapeManager* shapes = CTaCollisionShapeManager::GetInstance();
    const CTaIdentifier& global = TAID::GetSingleton()->global;
    auto polygon = [&](const char* name, std::initializer_list<SPoint> points) {
        CTaCollisionShape* shape = shapes->CreateCollisionShape(global, CTaIdentifier(name));
        int index = 0;
        for (const SPoint& p : points)
            shape->AddPoint(CTaVector2(p.x, p.y))->SetIndex(index++);
        shape->RenamePoints();
        return shape;
    };
    CTaCollisionShape* cloister = polygon("cloister", {{0, 0}, {24, 0}, {24, 16}, {14, 16}, {14, 20}, {10, 20},
                                                        {10, 16}, {0, 16}});
    CTaCollisionShape* fountain = polygon("fountain", {{9, 5}, {15, 5}, {15, 11}, {9, 11}});
    cloister->SetType(CTaCollisionShape::e_type_container);
    fountain->SetType(CTaCollisionShape::e_type_hole);
    CTaCollisionSegmentManager::GetInstance()->CreateCollisionSegment(global, CTaIdentifier("bench"),
                                                                      CTaVector2(2, 13), CTaVector2(6, 13), 0.25f);
    CTaNavigationMesh* mesh =
        CTaNavigationMeshManager::GetInstance()->CreateNavigationMesh(global, CTaIdentifier("cloister"), cloister);
    mesh->AddHole(fountain);
    EXPECT_TRUE(mesh->Triangulate());
}

TEST_F(TaNavMeshCompileTest, TheSampleLevelCompilesAndLoads)
{
    const std::string sample = std::string(TA_EXAMPLES_DIR) + "/SampleGame/Generic/Levels/Cloister/Cloister.level";
    if (const char* target = std::getenv("TA_WRITE_SAMPLE_NAV_LEVEL"))
    {
        const std::string written = SaveLevel("cloister", &MakeCloisterObjects);
        fs::copy_file(written, target, fs::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(fs::exists(sample)) << sample;
    for (const char* swap : {"", "-swapdata"})
    {
        std::vector<std::string> arguments = {sample, Path("Cloister.navmesh")};
        if (*swap)
            arguments.insert(arguments.begin(), swap);
        const SToolRun run = RunTool("TaNavMeshCompile", arguments);
        ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    }
    fs::create_directories(m_root / "plain");
    ASSERT_EQ(RunTool("TaNavMeshCompile", {sample, Path("plain/Cloister.navmesh")}).ExitCode, 0);
    EXPECT_TRUE(ReadBytes("Cloister.navmesh") == ta_test_support::SwapWords(ReadBytes("plain/Cloister.navmesh")));

    LoadLevel(sample);
    const std::vector<CTaNavigationMesh*> meshes = LoadedMeshes();
    ASSERT_EQ(meshes.size(), 1u);
    CTaNavigationMesh* mesh = meshes[0];
    ASSERT_EQ(mesh->GetHoleCount(), 1);
    const int triangles = mesh->GetDelaunay().GetTriangleCount();
    ASSERT_GT(triangles, 4);
    EXPECT_EQ(mesh->GetGraph(), nullptr);
    // The engine's road: the file manager registers the folder's navigation
    // files, and the level asks for its own by name.
    CTaNavMeshFileManager* files = CTaNavMeshFileManager::GetInstance();
    files->Initialize(TTaString<char>(ta_test_support::EngineSpelling(Path("plain")).c_str()), TTaString<char>());
    EXPECT_TRUE(m_level->LoadNavMesh(CTaIdentifier("cloister")));
    const bool registered = files->FindExistVoidObject(CTaIdentifier("cloister")) != nullptr;
    files->Release();
    CTaResourceManagerManager::GetInstance()->RemoveManager(files);
    CTaNavMeshFileManager::DeleteInstance();
    ASSERT_TRUE(registered);
    ASSERT_NE(mesh->GetGraph(), nullptr);
    EXPECT_EQ(mesh->GetGraph()->GetCountNode(), triangles);
    EXPECT_TRUE(mesh->Includes(CTaVector2(1, 1)));
    EXPECT_TRUE(mesh->Includes(CTaVector2(12, 19)));
    EXPECT_FALSE(mesh->Includes(CTaVector2(12, 8))); // in the fountain
    // Across the fountain: the path bends round it, and no leg crosses it.
    const std::vector<std::vector<SPoint>> paths = Paths(0, {{{12, 2}, {12, 18}, 0.0f}});
    ASSERT_EQ(paths.size(), 1u);
    const std::vector<SPoint>& path = paths[0];
    ASSERT_GT(path.size(), 2u);
    EXPECT_TRUE((path.front() == SPoint{12, 2}));
    EXPECT_TRUE((path.back() == SPoint{12, 18}));
    for (size_t i = 1; i < path.size(); ++i)
    {
        // Sampled along each leg: never strictly inside the fountain.
        for (int step = 0; step <= 20; ++step)
        {
            const float t = static_cast<float>(step) / 20.0f;
            const float x = path[i - 1].x + (path[i].x - path[i - 1].x) * t;
            const float y = path[i - 1].y + (path[i].y - path[i - 1].y) * t;
            EXPECT_FALSE(x > 9.001f && x < 14.999f && y > 5.001f && y < 10.999f) << x << ", " << y;
        }
    }
}

} // namespace
