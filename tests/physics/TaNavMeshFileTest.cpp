// The navigation-mesh file: the bytes the path finder's Save writes (checked
// against a layout built here from the graphs' fields), the word swap, the
// round trip, damaged and lying files (which change no graph), the shared
// search lists' size, and the file as a resource: found by the scan, loaded
// by the level, reloaded without a second ring of shape walls.
#include "TaCollisionDataTestSupport.h"

#include "core/TaId.h"
#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourcePreloadManager.h"
#include "files/TaResourceStartup.h"
#include "physics/TaGraph.h"
#include "physics/TaNavMeshFile.h"
#include "physics/TaPathfinder.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLevel.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// A namespace of its own: in a unity build this file shares a translation
// unit with the other physics tests and their helpers.
namespace ta_navmesh_file_test
{
namespace
{
using namespace ta_physics_test;
using namespace ta_test_support;
using ta_test_support::LogCatcher;

// Everything a graph holds that the file carries, with nodes named by id.
struct SNodeShot
{
    std::vector<int> neighbours;
    std::vector<float> portals;
    float centre[2];
    float maxSize;
    int cameFrom;
    int id;
    float h, g, f;
    bool operator==(const SNodeShot& o) const
    {
        return neighbours == o.neighbours && portals == o.portals && centre[0] == o.centre[0] &&
               centre[1] == o.centre[1] && maxSize == o.maxSize && cameFrom == o.cameFrom && id == o.id && h == o.h &&
               g == o.g && f == o.f;
    }
};
struct SGraphShot
{
    std::vector<SNodeShot> nodes;
    CTaVector2 min, max, cell;
    std::vector<std::vector<int>> cells; // 256, x outer
    std::vector<int> overflow;
};

SGraphShot Shot(const CTaGraph& graph)
{
    SGraphShot shot;
    for (int i = 0; i < graph.GetCountNode(); ++i)
    {
        const CTaGraphNode* n = graph.GetNode(i);
        SNodeShot s{};
        for (int k = 0; k < n->GetNeighborsCount(); ++k)
        {
            s.neighbours.push_back(n->GetNeighbor(k)->GetId());
            s.portals.push_back(n->GetPortal(k).x);
            s.portals.push_back(n->GetPortal(k).y);
        }
        s.centre[0] = n->GetCenter().x;
        s.centre[1] = n->GetCenter().y;
        s.maxSize = n->GetMaxSize();
        s.cameFrom = n->getCameFrom();
        s.id = n->GetId();
        s.h = n->GetH();
        s.g = n->GetG();
        s.f = n->GetF();
        shot.nodes.push_back(s);
    }
    const CTaGraph::CBroadGraph& grid = graph.GetBroadGraph();
    shot.min = grid.GetMin();
    shot.max = grid.GetMax();
    shot.cell = grid.GetCellSize();
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
        {
            std::vector<int> ids;
            for (int32_t i = 0; i < grid.GetCell(x, y).GetCount(); ++i)
                ids.push_back(grid.GetCell(x, y)[i]->GetId());
            shot.cells.push_back(ids);
        }
    for (int32_t i = 0; i < grid.GetOverflow().GetCount(); ++i)
        shot.overflow.push_back(grid.GetOverflow()[i]->GetId());
    return shot;
}

// The words of a graph block as the layout lays them down, made from the
// graph's fields (node index = id here).
std::vector<uint32_t> ExpectedWords(const CTaGraph& graph)
{
    std::vector<uint32_t> w;
    auto f = [&w](float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        w.push_back(u);
    };
    auto i = [&w](int v) { w.push_back(static_cast<uint32_t>(v)); };
    i(graph.GetCountNode());
    for (int n = 0; n < graph.GetCountNode(); ++n)
    {
        const CTaGraphNode* node = graph.GetNode(n);
        i(node->GetNeighborsCount());
        for (int k = 0; k < node->GetNeighborsCount(); ++k)
        {
            i(node->GetNeighbor(k)->GetId());
            f(node->GetPortal(k).x);
            f(node->GetPortal(k).y);
        }
        f(node->GetCenter().x);
        f(node->GetCenter().y);
        f(node->GetMaxSize());
        i(node->getCameFrom());
        i(node->GetId());
        f(node->GetH());
        f(node->GetG());
        f(node->GetF());
    }
    const CTaGraph::CBroadGraph& grid = graph.GetBroadGraph();
    i(1);
    i(16);
    for (float v : {grid.GetMin().x, grid.GetMin().y, grid.GetMax().x, grid.GetMax().y, grid.GetCellSize().x,
                    grid.GetCellSize().y})
        f(v);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
        {
            i(grid.GetCell(x, y).GetCount());
            for (int32_t k = 0; k < grid.GetCell(x, y).GetCount(); ++k)
                i(grid.GetCell(x, y)[k]->GetId());
        }
    return w;
}

void PutWord(Bytes& out, uint32_t w)
{
    for (int b = 0; b < 4; ++b)
        out.push_back(static_cast<uint8_t>(w >> (8 * b)));
}

uint32_t WordAt(const Bytes& bytes, size_t offset)
{
    uint32_t w = 0;
    std::memcpy(&w, bytes.data() + offset, 4);
    return w;
}

void SetWord(Bytes& bytes, size_t offset, uint32_t w)
{
    std::memcpy(bytes.data() + offset, &w, 4);
}

class NavMeshFileTest : public CollisionDataTest
{
protected:
    void SetUp() override
    {
        CollisionDataTest::SetUp();
        Finder()->Initialize();
    }
    void TearDown() override
    {
        CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);
        Finder()->Release();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        CollisionDataTest::TearDown();
    }

    static CTaPathfinderManager* Finder() { return CTaPathfinderManager::GetInstance(); }
    static CTaNavigationMeshManager* Meshes() { return CTaNavigationMeshManager::GetInstance(); }

    std::string Path(const std::string& name)
    {
        std::filesystem::create_directories((m_folder / name).parent_path());
        return (m_folder / name).string();
    }

    // A mesh of "global" over a w × h block of unit squares from (x0, y0),
    // each square cut along its diagonal into a lower and an upper triangle,
    // neighbours linked across every shared edge; its graph built.
    CTaNavigationMesh* GridMesh(const char* name, int w, int h, float x0 = 0.0f, float y0 = 0.0f)
    {
        CTaNavigationMesh* mesh = Meshes()->CreateNavigationMesh(Global(), CTaIdentifier(name));
        CTaDelaunay& d = mesh->GetDelaunay();
        auto p = [x0, y0](int x, int y) { return CTaVector2(x0 + static_cast<float>(x), y0 + static_cast<float>(y)); };
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j)
            {
                d.CreateTriangle(p(i, j), p(i + 1, j), p(i + 1, j + 1)); // lower: 2 (i h + j)
                d.CreateTriangle(p(i, j), p(i + 1, j + 1), p(i, j + 1)); // upper: 2 (i h + j) + 1
            }
        auto lower = [&](int i, int j) -> CTaTriangleDelaunay* {
            return i < 0 || j < 0 || i >= w || j >= h ? nullptr : d.GetTriangle(2 * (i * h + j));
        };
        auto upper = [&](int i, int j) -> CTaTriangleDelaunay* {
            return i < 0 || j < 0 || i >= w || j >= h ? nullptr : d.GetTriangle(2 * (i * h + j) + 1);
        };
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j)
            {
                lower(i, j)->SetNeighbor(0, upper(i, j - 1));
                lower(i, j)->SetNeighbor(1, upper(i + 1, j));
                lower(i, j)->SetNeighbor(2, upper(i, j));
                upper(i, j)->SetNeighbor(0, lower(i, j));
                upper(i, j)->SetNeighbor(1, lower(i, j + 1));
                upper(i, j)->SetNeighbor(2, lower(i - 1, j));
            }
        mesh->BuildGraph();
        return mesh;
    }
    // Search fields that a build leaves at their defaults, so that the file
    // shows they are carried.
    static void MarkSearchFields(CTaGraph* graph)
    {
        for (int i = 0; i < graph->GetCountNode(); ++i)
        {
            CTaGraphNode* node = graph->GetNode(i);
            node->SetH(0.5f * static_cast<float>(i));
            node->SetG(1.25f + static_cast<float>(i));
            node->SetF(-3.0f * static_cast<float>(i));
            node->SetCameFrom(node->GetNeighborsCount() > 0 ? node->GetNeighborsCount() - 1 : -1);
        }
    }

    // The compiler's order: the graphs, then the collision data of "global".
    bool WriteNavFile(const std::string& path)
    {
        CTaFile file;
        if (file.Open(TTaString<char>(EngineSpelling(path).c_str()), e_file_system_open_mode_write_binary, false) !=
            e_file_system_error_none)
            return false;
        const bool graphs = Finder()->Save(file.GetHandle());
        const bool data = graphs && m_data.Save(file.GetHandle());
        return file.Close() == e_file_system_error_none && graphs && data;
    }
    bool WriteCollisionBlock(const std::string& path)
    {
        CTaFile file;
        if (file.Open(TTaString<char>(EngineSpelling(path).c_str()), e_file_system_open_mode_write_binary, false) !=
            e_file_system_error_none)
            return false;
        const bool data = m_data.Save(file.GetHandle());
        return file.Close() == e_file_system_error_none && data;
    }
    // Load of "global" from the file; pos gets the read position after it.
    bool LoadNavFile(const std::string& path, int* pos = nullptr, CTaIdentifier pool = Global())
    {
        CTaFile file;
        if (file.Open(TTaString<char>(EngineSpelling(path).c_str()), e_file_system_open_mode_read_binary, false) !=
            e_file_system_error_none)
            return false;
        const bool loaded = Finder()->Load(pool, file.GetHandle());
        if (pos)
            *pos = file.GetPos();
        file.Close();
        return loaded;
    }
    bool LoadGraphFrom(const std::string& path, CTaNavigationMesh* mesh)
    {
        CTaFile file;
        if (file.Open(TTaString<char>(EngineSpelling(path).c_str()), e_file_system_open_mode_read_binary, false) !=
            e_file_system_error_none)
            return false;
        const bool loaded = mesh->LoadGraph(file.GetHandle());
        file.Close();
        return loaded;
    }

    // The unnamed segments of "global": the walls of shape conversions.
    static int ShapeWalls()
    {
        const CTaObjectPool* pool = Segments()->FindPool(Global());
        int count = 0;
        for (int32_t i = 0; pool && i < pool->GetObjects().GetCount(); ++i)
            count += pool->GetObjects()[i]->GetIdentifier() == CTaIdentifier() ? 1 : 0;
        return count;
    }

    std::filesystem::path m_folder = UniqueTestFolder("navfile_");
};

// --- the bytes --------------------------------------------------------------------------

TEST_F(NavMeshFileTest, FileIsEachGraphBlockThenTheCollisionBlock)
{
    Frame();
    CTaNavigationMesh* empty = Meshes()->CreateNavigationMesh(Global(), CTaIdentifier("empty"));
    empty->BuildGraph();
    CTaNavigationMesh* strip = GridMesh("strip", 3, 1);
    CTaNavigationMesh* block = GridMesh("block", 40, 40, 10.0f, 0.0f); // small triangles: filed in cells
    MarkSearchFields(strip->GetGraph());
    m_data.Build();
    const std::string path = Path("level.navmesh");
    ASSERT_TRUE(WriteNavFile(path));
    const std::string collision = Path("collision.bin");
    ASSERT_TRUE(WriteCollisionBlock(collision));

    Bytes expected;
    size_t cellEntries = 0;
    for (CTaNavigationMesh* mesh : {empty, strip, block})
    {
        const std::vector<uint32_t> words = ExpectedWords(*mesh->GetGraph());
        PutWord(expected, static_cast<uint32_t>(4 * words.size()));
        for (uint32_t w : words)
            PutWord(expected, w);
        if (mesh == block)
            for (int x = 0; x < 16; ++x)
                for (int y = 0; y < 16; ++y)
                    cellEntries += static_cast<size_t>(mesh->GetGraph()->GetBroadGraph().GetCell(x, y).GetCount());
    }
    const Bytes tail = ReadFileBytes(collision);
    ASSERT_FALSE(tail.empty());
    expected.insert(expected.end(), tail.begin(), tail.end());
    const Bytes actual = ReadFileBytes(path);
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected);

    // The lengths as the layout states them: an empty graph is the node
    // count, the grid header and 256 empty cells; a node record is 4 + 12 k
    // + 32 bytes for k neighbours.
    EXPECT_EQ(WordAt(actual, 0), 1060u);
    size_t strip_n = 4 + 32 + 1024;
    for (int i = 0; i < strip->GetGraph()->GetCountNode(); ++i)
        strip_n += 4 + 12 * static_cast<size_t>(strip->GetGraph()->GetNode(i)->GetNeighborsCount()) + 32;
    EXPECT_EQ(WordAt(actual, 4 + 1060), strip_n);
    EXPECT_EQ(strip_n, 1060u + 6 * 36 + 10 * 12); // 6 nodes, 5 links both ways
    const size_t blockAt = 4 + 1060 + 4 + strip_n;
    EXPECT_GT(cellEntries, 0u);
    EXPECT_EQ(WordAt(actual, blockAt), 1060u + 3200 * 36 + 12 * (2 * (3 * 40 * 40 - 2 * 40))
                                           + 4 * cellEntries);
}

TEST_F(NavMeshFileTest, SwappedFileReversesEveryWordAndKeepsTheLengths)
{
    Frame();
    GridMesh("a", 2, 2);
    MarkSearchFields(GridMesh("b", 3, 1, 5.0f, 5.0f)->GetGraph());
    m_data.Build();
    const std::string plain = Path("plain.navmesh");
    const std::string swapped = Path("swapped.navmesh");
    ASSERT_TRUE(WriteNavFile(plain));
    CTaFileSystemUnCached::SetSwapDWORDOnWrite(true);
    ASSERT_TRUE(WriteNavFile(swapped));
    CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);
    const Bytes a = ReadFileBytes(plain);
    const Bytes b = ReadFileBytes(swapped);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size() % 4, 0u);
    ASSERT_TRUE(b == SwapWords(a));
    // The first byte count, big-endian.
    EXPECT_EQ((uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]), WordAt(a, 0));
}

TEST_F(NavMeshFileTest, LevelWithoutMeshesGivesTheCollisionBlockAlone)
{
    Frame();
    m_data.Build();
    const std::string collision = Path("collision.bin");
    ASSERT_TRUE(WriteCollisionBlock(collision));
    // "global" exists and holds no mesh; then a current pool that does not
    // exist at all.
    ASSERT_NE(Meshes()->FindPool(Global()), nullptr);
    const std::string emptyPool = Path("empty_pool.navmesh");
    ASSERT_TRUE(WriteNavFile(emptyPool));
    EXPECT_TRUE(ReadFileBytes(emptyPool) == ReadFileBytes(collision));
    Finder()->SetCurrentPoolId(CTaIdentifier("nowhere"));
    const std::string noPool = Path("no_pool.navmesh");
    ASSERT_TRUE(WriteNavFile(noPool));
    EXPECT_TRUE(ReadFileBytes(noPool) == ReadFileBytes(collision));
}

// --- reading --------------------------------------------------------------------------

TEST_F(NavMeshFileTest, ReadBackGivesTheSameGraphsOverflowListsIncluded)
{
    Frame();
    CTaNavigationMesh* strip = GridMesh("strip", 4, 1);
    CTaNavigationMesh* block = GridMesh("block", 40, 40, 10.0f, 0.0f);
    MarkSearchFields(strip->GetGraph());
    MarkSearchFields(block->GetGraph());
    m_data.Build();
    const std::string path = Path("level.navmesh");
    ASSERT_TRUE(WriteNavFile(path));
    const SGraphShot stripBefore = Shot(*strip->GetGraph());
    const SGraphShot blockBefore = Shot(*block->GetGraph());
    ASSERT_FALSE(stripBefore.overflow.empty()); // the strip's triangles are too large for its cells

    // The meshes as a level load leaves them: triangles, no graphs.
    strip->SetGraph(nullptr);
    block->SetGraph(nullptr);
    int pos = 0;
    ASSERT_TRUE(LoadNavFile(path, &pos));
    // The reader stops after the graphs: the collision block stays unread.
    const Bytes bytes = ReadFileBytes(path);
    const uint32_t n0 = WordAt(bytes, 0);
    EXPECT_EQ(static_cast<size_t>(pos), 4 + n0 + 4 + WordAt(bytes, 4 + n0));
    for (auto [mesh, before] : {std::pair{strip, &stripBefore}, std::pair{block, &blockBefore}})
    {
        SCOPED_TRACE(NameOf(mesh));
        ASSERT_NE(mesh->GetGraph(), nullptr);
        const SGraphShot after = Shot(*mesh->GetGraph());
        EXPECT_TRUE(after.nodes == before->nodes);
        EXPECT_EQ(after.min, before->min);
        EXPECT_EQ(after.max, before->max);
        EXPECT_EQ(after.cell, before->cell);
        EXPECT_EQ(after.cells, before->cells);
        // The block holds no overflow list: the nodes no cell lists are
        // filed there again, in node order, as the build left them.
        EXPECT_EQ(after.overflow, before->overflow);
        // Node i stands on triangle i.
        for (int i = 0; i < mesh->GetGraph()->GetCountNode(); ++i)
            ASSERT_TRUE(mesh->GetGraph()->GetNode(i)->GetTriangle() == *mesh->GetDelaunay().GetTriangle(i)) << i;
    }
    // Both answer point queries: the block through its cells, the strip
    // (all of whose triangles are too large for a cell) through the
    // overflow list.
    EXPECT_TRUE(block->Includes(V(30.5f, 20.25f)));
    EXPECT_FALSE(block->Includes(V(5.0f, 20.0f)));
    EXPECT_TRUE(strip->Includes(V(3.5f, 0.25f)));
    EXPECT_FALSE(strip->Includes(V(4.5f, 0.25f)));
}

TEST_F(NavMeshFileTest, LoadOfAMissingPoolIsTrueAndReadsNothing)
{
    Frame();
    GridMesh("strip", 2, 1);
    m_data.Build();
    const std::string path = Path("level.navmesh");
    ASSERT_TRUE(WriteNavFile(path));
    int pos = -1;
    EXPECT_TRUE(LoadNavFile(path, &pos, CTaIdentifier("nowhere")));
    EXPECT_EQ(pos, 0);
}

// Save and Load leave both shared search lists with exactly the largest
// graph's node count; a Save that fails leaves them as they were.
TEST_F(NavMeshFileTest, SaveAndLoadSizeTheSearchListsToTheLargestGraph)
{
    Frame();
    CTaNavigationMesh* small = GridMesh("small", 2, 1);  // 4 nodes
    CTaNavigationMesh* large = GridMesh("large", 5, 3, 5.0f, 0.0f); // 30 nodes
    m_data.Build();
    Finder()->Release();
    ASSERT_EQ(Finder()->GetOpenList().GetCapacity(), 0);
    const std::string path = Path("level.navmesh");
    ASSERT_TRUE(WriteNavFile(path));
    EXPECT_EQ(Finder()->GetOpenList().GetCapacity(), 30);
    EXPECT_EQ(Finder()->GetClosedList().GetCapacity(), 30);

    Finder()->Release();
    small->SetGraph(nullptr);
    large->SetGraph(nullptr);
    ASSERT_TRUE(LoadNavFile(path));
    EXPECT_EQ(Finder()->GetOpenList().GetCapacity(), 30);
    EXPECT_EQ(Finder()->GetClosedList().GetCapacity(), 30);

    // A loaded graph is searched like a built one: across the block from
    // its lower-left to its upper-right triangle.
    CTaPathfinderInstance search;
    const int32_t pool = Meshes()->FindPoolIndex(Global());
    search.ComputePath(V(5.8f, 0.2f), V(9.2f, 2.8f), 0.0f, pool, 1);
    CTaArray<CTaVector2> way;
    ASSERT_TRUE(search.CheckPath(way));
    ASSERT_GT(way.GetCount(), 2);
    EXPECT_EQ(way[0], V(5.8f, 0.2f));
    EXPECT_EQ(way[way.GetCount() - 1], V(9.2f, 2.8f));

    // A handle that cannot take a write: the Save fails at the first mesh
    // and the lists stay as they are.
    Finder()->Release();
    CTaFile reader;
    ASSERT_EQ(reader.Open(TTaString<char>(EngineSpelling(path).c_str()), e_file_system_open_mode_read_binary, false),
              e_file_system_error_none);
    EXPECT_FALSE(Finder()->Save(reader.GetHandle()));
    reader.Close();
    EXPECT_EQ(Finder()->GetOpenList().GetCapacity(), 0);
}

// A file damaged or lying at any point fails the load and changes no graph;
// LoadGraph of a damaged first block keeps the mesh's graph too.
TEST_F(NavMeshFileTest, DamagedFilesChangeNoGraph)
{
    Frame();
    CTaNavigationMesh* first = GridMesh("first", 2, 1);
    CTaNavigationMesh* second = GridMesh("second", 3, 2, 5.0f, 0.0f);
    m_data.Build();
    const std::string good = Path("good.navmesh");
    ASSERT_TRUE(WriteNavFile(good));
    const Bytes bytes = ReadFileBytes(good);
    const uint32_t n0 = WordAt(bytes, 0);
    const size_t second0 = 4 + n0;
    const uint32_t n1 = WordAt(bytes, second0);
    const size_t graphsEnd = second0 + 4 + n1;
    const size_t fileSize = bytes.size();
    // The first node record of the first graph starts at 8: k, then the
    // first neighbour's index.
    ASSERT_GT(WordAt(bytes, 8), 0u);

    struct SCase
    {
        const char* what;
        size_t keep; // bytes kept (the file cut there)
        size_t at;   // word patched (SIZE_MAX: none)
        uint32_t value;
        bool firstBlockBad;
    };
    const SCase cases[] = {
        {"empty file", 0, SIZE_MAX, 0, true},
        {"half a byte count", 2, SIZE_MAX, 0, true},
        {"a count and no block", 4, SIZE_MAX, 0, true},
        {"first block one byte short", 4 + n0 - 1, SIZE_MAX, 0, true},
        {"second count missing", second0, SIZE_MAX, 0, false},
        {"second block one byte short", graphsEnd - 1, SIZE_MAX, 0, false},
        {"a huge count", fileSize, 0, 0xFFFFFFFFu, true},
        {"a count one past the file", fileSize, 0, static_cast<uint32_t>(fileSize - 4 + 1), true},
        {"a count shorter than the graph", fileSize, 0, n0 - 4, true},
        {"more nodes than triangles", fileSize, 4, 5, true},
        {"a neighbour index out of the graph", fileSize, 12, 4, true},
        {"a negative neighbour index", fileSize, 12, 0xFFFFFFFFu, true},
        {"four neighbours", fileSize, 8, 4, true},
        {"a second graph of another grid size", fileSize, second0 + 4 + n1 - 1024 - 28, 32, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes damaged(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.keep));
        if (c.at != SIZE_MAX)
            SetWord(damaged, c.at, c.value);
        const std::string path = Path("damaged.navmesh");
        WriteFileBytes(path, damaged);
        const CTaGraph* firstGraph = first->GetGraph();
        const CTaGraph* secondGraph = second->GetGraph();
        const SGraphShot firstShot = Shot(*firstGraph);
        LogCatcher quiet;
        EXPECT_FALSE(LoadNavFile(path));
        EXPECT_EQ(first->GetGraph(), firstGraph);
        EXPECT_EQ(second->GetGraph(), secondGraph);
        EXPECT_TRUE(Shot(*first->GetGraph()).nodes == firstShot.nodes);
        EXPECT_EQ(LoadGraphFrom(path, first), !c.firstBlockBad);
        if (c.firstBlockBad)
        {
            EXPECT_EQ(first->GetGraph(), firstGraph);
        }
    }
    // The good file still loads, and replaces both graphs.
    const CTaGraph* firstGraph = first->GetGraph();
    const CTaGraph* secondGraph = second->GetGraph();
    ASSERT_TRUE(LoadNavFile(good));
    EXPECT_NE(first->GetGraph(), firstGraph);
    EXPECT_NE(second->GetGraph(), secondGraph);
}

// --- the resource ------------------------------------------------------------------------

class NavMeshFileResourceTest : public NavMeshFileTest
{
protected:
    void SetUp() override
    {
        NavMeshFileTest::SetUp();
        CTaResourceManagerManager::DeleteInstance();
        CTaResourcePreloadManager::GetProcessInstance()->Release();
        CTaResourceManagerManager::GetInstance()->Initialize();
        m_previousPath = CTaGlobalSettings::GetInstance()->GetResourcePath();
    }
    void TearDown() override
    {
        TaSetResourceKindHooks(e_resource_kind_nav_mesh_files, nullptr, nullptr);
        CTaGlobalSettings::GetInstance()->SetResourcePath(m_previousPath);
        CTaResourceManagerManager::GetInstance()->Shutdown();
        CTaNavMeshFileManager::DeleteInstance();
        CTaResourceManagerManager::DeleteInstance();
        CTaResourcePreloadManager::GetProcessInstance()->Release();
        NavMeshFileTest::TearDown();
    }
    static CTaNavMeshFileManager* Files() { return CTaNavMeshFileManager::GetInstance(); }

    // "Levels/level1.navmesh" of two meshes in the test folder, with a
    // four-point shape in "global" to become walls.
    void WriteLevelFile()
    {
        Frame();
        MakeShape("box", {V(1, 1), V(3, 1), V(3, 3), V(1, 3)});
        m_first = GridMesh("first", 2, 1);
        m_second = GridMesh("second", 3, 2, 5.0f, 0.0f);
        m_data.Build();
        ASSERT_TRUE(WriteNavFile(Path("Levels/level1.navmesh")));
        WriteFileText(m_folder / "Levels" / "other.level", "not a navigation file");
    }
    TTaString<char> Root() { return TTaString<char>(EngineSpelling((m_folder / "Levels").string()).c_str()); }

    CTaNavigationMesh* m_first = nullptr;
    CTaNavigationMesh* m_second = nullptr;
    TTaString<char> m_previousPath;
};

TEST_F(NavMeshFileResourceTest, ScanFindsTheFileAndLoadingRestoresTheGraphs)
{
    WriteLevelFile();
    Files()->Initialize(Root(), TTaString<char>("unused.bf"));
    EXPECT_EQ(Files()->GetIdentifier(), TAID::GetSingleton()->resource_type_nav_mesh_file);
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->resource_type_nav_mesh_file),
              Files());
    EXPECT_STREQ(Files()->GetManagedTypeName(), "navmeshfile");
    ASSERT_EQ(Files()->GetCount(), 1);
    CTaNavMeshFile* file = Files()->FindExist(CTaIdentifier("level1"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(file->ResourceType(), CTaResource::e_resource_type_nav_mesh_file);
    EXPECT_STREQ(file->ResourceDescription(), "navmeshfile");
    EXPECT_EQ(file->GetTypeIdentifier(), TAID::GetSingleton()->resource_type_nav_mesh_file);

    const SGraphShot second = Shot(*m_second->GetGraph());
    m_first->SetGraph(nullptr);
    m_second->SetGraph(nullptr);
    EXPECT_EQ(ShapeWalls(), 0);
    ASSERT_EQ(Files()->Find(CTaIdentifier("level1")), file);
    EXPECT_EQ(file->GetStatus(), CTaResource::e_status_loaded);
    ASSERT_NE(m_first->GetGraph(), nullptr);
    ASSERT_NE(m_second->GetGraph(), nullptr);
    EXPECT_TRUE(Shot(*m_second->GetGraph()).nodes == second.nodes);
    EXPECT_EQ(ShapeWalls(), 4); // the box as a closed ring

    // A reload replaces every graph and adds no second ring of walls.
    const CTaGraph* firstGraph = m_first->GetGraph();
    EXPECT_TRUE(Files()->LoadNavMesh(CTaIdentifier("level1")));
    EXPECT_NE(m_first->GetGraph(), firstGraph);
    EXPECT_EQ(file->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(ShapeWalls(), 4);

    // Walls taken away by their owner come back with the next load.
    const CTaObjectPool* pool = Segments()->FindPool(Global());
    for (int32_t i = pool->GetObjects().GetCount() - 1; i >= 0; --i)
    {
        CTaManaged* segment = pool->GetObjects()[i];
        if (segment->GetIdentifier() == CTaIdentifier())
            Segments()->DestroyObject(segment);
    }
    ASSERT_EQ(ShapeWalls(), 0);
    EXPECT_TRUE(Files()->LoadNavMesh(CTaIdentifier("level1")));
    EXPECT_EQ(ShapeWalls(), 4);
}

TEST_F(NavMeshFileResourceTest, UnknownIdentifierDoesNothing)
{
    WriteLevelFile();
    Files()->Initialize(Root(), TTaString<char>());
    const CTaGraph* firstGraph = m_first->GetGraph();
    EXPECT_FALSE(Files()->LoadNavMesh(CTaIdentifier("nowhere")));
    EXPECT_EQ(Files()->GetCount(), 1);
    EXPECT_EQ(m_first->GetGraph(), firstGraph);
    EXPECT_EQ(Files()->FindExist(CTaIdentifier("level1"))->GetStatus(), CTaResource::e_status_unloaded);

    CTaLevel level(CTaIdentifier("nowhere"));
    EXPECT_TRUE(level.LoadNavMesh(CTaIdentifier("nowhere")));
    EXPECT_EQ(m_first->GetGraph(), firstGraph);
    EXPECT_EQ(ShapeWalls(), 0);
}

TEST_F(NavMeshFileResourceTest, LevelLoadsItsFileOnceUntilItIsUnloaded)
{
    WriteLevelFile();
    Files()->Initialize(Root(), TTaString<char>());
    m_first->SetGraph(nullptr);
    CTaLevel level(CTaIdentifier("level1"));
    EXPECT_TRUE(level.LoadNavMesh(CTaIdentifier("level1")));
    CTaNavMeshFile* file = Files()->FindExist(CTaIdentifier("level1"));
    EXPECT_EQ(file->GetStatus(), CTaResource::e_status_loaded);
    const CTaGraph* firstGraph = m_first->GetGraph();
    ASSERT_NE(firstGraph, nullptr);
    // Loaded: the level does not read it again.
    EXPECT_TRUE(level.LoadNavMesh(CTaIdentifier("level1")));
    EXPECT_EQ(m_first->GetGraph(), firstGraph);
    // Unloaded with its pool: the next level load reads it again.
    file->Release();
    EXPECT_TRUE(level.LoadNavMesh(CTaIdentifier("level1")));
    EXPECT_NE(m_first->GetGraph(), firstGraph);
    EXPECT_EQ(ShapeWalls(), 4);
}

TEST_F(NavMeshFileResourceTest, FailedLoadKeepsTheGraphsAndReportsTheResourceFailed)
{
    WriteLevelFile();
    const std::string path = Path("Levels/level1.navmesh");
    Bytes bytes = ReadFileBytes(path);
    SetWord(bytes, 4 + WordAt(bytes, 0), 0x7FFFFFFF); // the second graph's count lies
    WriteFileBytes(path, bytes);
    Files()->Initialize(Root(), TTaString<char>());
    const CTaGraph* firstGraph = m_first->GetGraph();
    LogCatcher log;
    CTaNavMeshFile* file = Files()->Find(CTaIdentifier("level1"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetStatus(), CTaResource::e_status_failed);
    EXPECT_EQ(m_first->GetGraph(), firstGraph);
    EXPECT_EQ(ShapeWalls(), 0);
    EXPECT_FALSE(log.Matching("FAILED to load navmeshfile").empty());
}

TEST_F(NavMeshFileResourceTest, StartUpRegistersTheKindWithTheLevelsFolder)
{
    WriteLevelFile();
    TaInstallNavMeshFileResourceKind();
    CTaResourceManagerManager::DeleteInstance();
    CTaGlobalSettings::GetInstance()->SetResourcePath(
        TTaString<char>((EngineSpelling(m_folder.string()) + "\\").c_str()));
    LogCatcher quiet;
    TaInitializeResourceManagers();
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->resource_type_nav_mesh_file),
              Files());
    ASSERT_EQ(Files()->GetCount(), 1);
    EXPECT_NE(Files()->FindExist(CTaIdentifier("level1")), nullptr);
    TaReleaseResourceManagers();
    EXPECT_EQ(Files()->GetCount(), 0);
}

} // namespace
} // namespace ta_navmesh_file_test
