// The path finder: its cases on a strip of triangles and on a four-triangle
// pinwheel (the open list's tie rule), the straight path for meshes it does
// not hold, and the sizing of the shared search lists.
#include "core/TaWorkerManager.h"
#include "physics/TaNavigationTestSupport.h"
#include "physics/TaPathfinder.h"

#include <cmath>
#include <string>

using namespace ta_physics_test;

namespace
{
class TaPathfinderTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        Finder()->Initialize();
        Finder()->Create();
    }
    void TearDown() override
    {
        Finder()->Release();
        NavigationTest::TearDown();
    }
    static CTaPathfinderManager* Finder() { return CTaPathfinderManager::GetInstance(); }
    static int GlobalPool() { return Meshes()->FindPoolIndex(Global()); }

    // squares side-by-side squares of 4 units along x from the origin, two
    // triangles each: 2i = (4i, 0) (4i + 4, 0) (4i, 4), 2i + 1 = (4i + 4, 0)
    // (4i + 4, 4) (4i, 4). Every inner triangle has two neighbours and a
    // maximum size of 2 (half its height of 4 over its wall).
    CTaNavigationMesh* Strip(const char* name, int squares, const CTaIdentifier& pool = TAID::GetSingleton()->global)
    {
        std::vector<CTaTriangleDelaunay> triangles;
        std::vector<std::array<int, 3>> neighbours;
        for (int i = 0; i < squares; ++i)
        {
            const float x = 4.0f * static_cast<float>(i);
            triangles.push_back(Tri(x, 0, x + 4, 0, x, 4));
            triangles.push_back(Tri(x + 4, 0, x + 4, 4, x, 4));
            neighbours.push_back({2 * i + 1, i > 0 ? 2 * i - 1 : -1, -1});
            neighbours.push_back({2 * i, i + 1 < squares ? 2 * i + 2 : -1, -1});
        }
        return HandMesh(name, triangles, neighbours, pool);
    }

    // A square of side 6 cut by both diagonals: bottom (0), left (1),
    // right (2), top (3), all meeting at (3, 3). The bottom lists the left
    // first when leftFirst, else the right first. The node centres (1, 3)
    // and (5, 3) are exact in floats, so from the bottom to a goal above the
    // middle both sides cost exactly the same.
    CTaNavigationMesh* Pinwheel(const char* name, bool leftFirst)
    {
        return HandMesh(name,
                        {Tri(0, 0, 6, 0, 3, 3), Tri(0, 6, 0, 0, 3, 3), Tri(6, 0, 6, 6, 3, 3), Tri(6, 6, 0, 6, 3, 3)},
                        {leftFirst ? std::array<int, 3>{1, 2, -1} : std::array<int, 3>{2, 1, -1},
                         {0, 3, -1},
                         {0, 3, -1},
                         {1, 2, -1}});
    }

    static std::vector<CTaVector2> PathOf(const CTaPathfinderInstance& finder)
    {
        CTaArray<CTaVector2> path;
        EXPECT_TRUE(finder.CheckPath(path));
        return std::vector<CTaVector2>(path.begin(), path.end());
    }
};

std::string Text(const std::vector<CTaVector2>& path)
{
    std::string text;
    for (const CTaVector2& p : path)
        text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return text;
}

TEST_F(TaPathfinderTest, CasesOnAStripAndAPinwheel)
{
    // Mesh order in the pool "global": 0 strip, 1 pinwheel listing its left
    // first, 2 pinwheel listing its right first, 3 a mesh without a graph.
    const CTaNavigationMesh* strip = Strip("strip", 3);
    Pinwheel("left", true);
    Pinwheel("right", false);
    Meshes()->CreateNavigationMesh(Global(), CTaIdentifier("bare"));
    Finder()->Create();
    const float width = strip->GetGraph()->GetNode(1)->GetMaxSize();
    ASSERT_FLOAT_EQ(width, 2.0f);
    const int global = GlobalPool();
    const int count = Meshes()->GetObjectCount(global);
    const std::vector<CTaVector2> across = {V(1, 1), V(2, 2), V(4, 2), V(6, 2), V(8, 2), V(10, 2), V(11, 3)};

    struct SCase
    {
        const char* what;
        CTaVector2 start, goal;
        float radius;
        int pool, mesh;
        bool earlierPath; // a full search first, so that the case replaces a path
        std::vector<CTaVector2> expected;
    };
    const SCase cases[] = {
        {"same triangle", V(1, 1), V(2, 1), 0.0f, global, 0, false, {V(2, 1)}},
        {"start off the mesh", V(-3, 1), V(11, 3), 0.0f, global, 0, false, {V(-3, 1), V(11, 3)}},
        {"goal off the mesh", V(1, 1), V(11, 7), 0.0f, global, 0, false, {V(1, 1), V(11, 7)}},
        {"across the strip", V(1, 1), V(11, 3), 0.0f, global, 0, false, across},
        {"back across the strip",
         V(11, 3),
         V(1, 1),
         0.0f,
         global,
         0,
         false,
         {V(11, 3), V(10, 2), V(8, 2), V(6, 2), V(4, 2), V(2, 2), V(1, 1)}},
        {"corridor as wide as the radius", V(1, 1), V(11, 3), width, global, 0, false, {V(1, 1), V(11, 3)}},
        {"radius just below the corridor", V(1, 1), V(11, 3), std::nextafter(width, 0.0f), global, 0, false, across},
        {"tie, left listed first", V(3, 0.5f), V(3, 5.5f), 0.0f, global, 1, false,
         {V(3, 0.5f), V(1.5f, 1.5f), V(1.5f, 4.5f), V(3, 5.5f)}},
        {"tie, right listed first", V(3, 0.5f), V(3, 5.5f), 0.0f, global, 2, false,
         {V(3, 0.5f), V(4.5f, 1.5f), V(4.5f, 4.5f), V(3, 5.5f)}},
        {"mesh index equal to the count", V(1, 1), V(11, 3), 0.0f, global, count, true, {V(1, 1), V(11, 3)}},
        // Controllers start with mesh -1; pools and meshes may be gone.
        {"mesh index -1", V(1, 1), V(11, 3), 0.0f, global, -1, true, {V(1, 1), V(11, 3)}},
        {"pool index -1", V(1, 1), V(11, 3), 0.0f, -1, 0, true, {V(1, 1), V(11, 3)}},
        {"pool index past the pools", V(1, 1), V(11, 3), 0.0f, Meshes()->GetPoolCount(), 0, true,
         {V(1, 1), V(11, 3)}},
        {"mesh without a graph", V(1, 1), V(11, 3), 0.0f, global, 3, true, {V(1, 1), V(11, 3)}},
    };
    for (const SCase& c : cases)
    {
        CTaPathfinderInstance finder;
        if (c.earlierPath)
        {
            finder.ComputePath(V(1, 1), V(6, 3), 0.0f, global, 0);
            ASSERT_GT(PathOf(finder).size(), 2u) << c.what;
        }
        finder.ComputePath(c.start, c.goal, c.radius, c.pool, c.mesh);
        EXPECT_TRUE(finder.TestPath()) << c.what;
        EXPECT_EQ(PathOf(finder), c.expected) << c.what << ": " << Text(PathOf(finder));
    }
}

TEST_F(TaPathfinderTest, CheckPathCopiesOverWhatTheCallerHeld)
{
    Strip("strip", 2);
    CTaPathfinderInstance finder;
    CTaArray<CTaVector2> out;
    out.Add(V(99, 99));
    EXPECT_TRUE(finder.TestPath()); // valid from construction, empty
    EXPECT_TRUE(finder.CheckPath(out));
    EXPECT_EQ(out.GetCount(), 0);
    finder.ComputePath(V(1, 1), V(7, 3), 0.0f, GlobalPool(), 0);
    ASSERT_TRUE(finder.CheckPath(out));
    EXPECT_EQ(std::vector<CTaVector2>(out.begin(), out.end()),
              (std::vector<CTaVector2>{V(1, 1), V(2, 2), V(4, 2), V(6, 2), V(7, 3)}));
    EXPECT_EQ(finder.GetInitialPosition(), V(1, 1));
    EXPECT_EQ(finder.GetFinalPosition(), V(7, 3));
    finder.Release();
    ASSERT_TRUE(finder.CheckPath(out));
    EXPECT_EQ(out.GetCount(), 0);
}

TEST_F(TaPathfinderTest, WithoutWorkersTheSearchRunsOnTheCaller)
{
    EXPECT_EQ(Finder()->GetIdWorker(), -1);
    EXPECT_EQ(Finder()->GetCurrentPoolId(), Global());
    // With workers, the last one takes the searches; the path is there once
    // the worker has finished.
    Strip("strip", 2);
    Finder()->Create();
    CTaWorkerManager* workers = CTaWorkerManager::GetInstance();
    workers->Create(2);
    Finder()->Initialize();
    EXPECT_EQ(Finder()->GetIdWorker(), 1);
    CTaPathfinderInstance finder;
    finder.ComputePath(V(1, 1), V(7, 3), 0.0f, GlobalPool(), 0);
    workers->WaitForAllCompletion();
    EXPECT_TRUE(finder.TestPath());
    EXPECT_EQ(PathOf(finder).size(), 5u);
    workers->Destroy();
    Finder()->Initialize();
    EXPECT_EQ(Finder()->GetIdWorker(), -1);
}

TEST_F(TaPathfinderTest, ListsGrowForAGraphBuiltAfterTheLastResize)
{
    Strip("small", 1);
    Finder()->Create();
    ASSERT_EQ(Finder()->GetOpenList().GetCapacity(), 2);
    // Built after the re-size, as the editor's Triangulate does: 40 nodes.
    Strip("large", 20);
    CTaPathfinderInstance finder;
    finder.ComputePath(V(1, 1), V(79, 3), 0.0f, GlobalPool(), 1);
    const std::vector<CTaVector2> path = PathOf(finder);
    ASSERT_EQ(path.size(), 41u) << Text(path);
    EXPECT_EQ(path[1], V(2, 2));
    EXPECT_EQ(path[39], V(78, 2));
    EXPECT_GE(Finder()->GetOpenList().GetCapacity(), 40);
    EXPECT_GE(Finder()->GetClosedList().GetCapacity(), 40);
}

TEST_F(TaPathfinderTest, BuildAndCreateSizeTheListsToTheLargestGraph)
{
    const CTaIdentifier other("other");
    Strip("wide", 10, other); // 20 nodes, in a pool the finder does not build
    CTaNavigationMesh* small = Strip("small", 3);
    CTaNavigationMesh* emptied = Strip("emptied", 6);
    emptied->InitializeGraph();
    small->InitializeGraph();
    Finder()->Release();
    EXPECT_EQ(Finder()->GetOpenList().GetCapacity(), 0);

    // Build rebuilds the current pool's graphs (6 and 12 nodes) and sizes
    // to the largest graph of any pool.
    Finder()->Build();
    EXPECT_EQ(small->GetGraph()->GetCountNode(), 6);
    EXPECT_EQ(emptied->GetGraph()->GetCountNode(), 12);
    EXPECT_EQ(Finder()->GetOpenList().GetCapacity(), 20);
    EXPECT_EQ(Finder()->GetClosedList().GetCapacity(), 20);
    EXPECT_EQ(Finder()->GetOpenList().GetCount(), 0);

    Meshes()->Clear(other);
    Finder()->Create();
    EXPECT_EQ(Finder()->GetOpenList().GetCapacity(), 12);
    EXPECT_EQ(Finder()->GetClosedList().GetCapacity(), 12);

    // A current pool that does not exist builds nothing but still sizes.
    Finder()->SetCurrentPoolId(other);
    emptied->InitializeGraph();
    Finder()->Build();
    EXPECT_EQ(emptied->GetGraph()->GetCountNode(), 0);
    EXPECT_EQ(Finder()->GetOpenList().GetCapacity(), 6);
    Finder()->Initialize();

    Finder()->Release();
    EXPECT_EQ(Finder()->GetOpenList().GetCapacity(), 0);
    EXPECT_EQ(Finder()->GetClosedList().GetCapacity(), 0);
}
} // namespace
