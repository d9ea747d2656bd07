// The path finder: its cases on a strip of triangles and on a four-triangle
// pinwheel (the open list's tie rule), the straight path for meshes it does
// not hold, the sizing of the shared search lists, and 10,000 searches on a
// walled grid checked beside Detour (Debian librecast-dev).
#include "core/TaWorkerManager.h"
#include "files/TaSerialLoader.h"
#include "files/TaSerialSaver.h"
#include "files/TaSerialSizer.h"
#include "physics/TaNavigationGridSupport.h"
#include "physics/TaNavigationTestSupport.h"
#include "physics/TaPathfinder.h"

#include <cmath>
#include <cstring>
#include <random>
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

// A damaged graph may list a link on one side only. The way back to the
// start runs through each node's own neighbours, so such a link is not
// taken: the path never jumps between triangles that do not both know it.
TEST_F(TaPathfinderTest, ALinkListedOnOneSideIsNotTaken)
{
    // The strip of three squares with triangles 1 and 2 not linked, then
    // 1 given 2 as a neighbour while 2 does not list 1.
    std::vector<CTaTriangleDelaunay> triangles;
    for (int i = 0; i < 3; ++i)
    {
        const float x = 4.0f * static_cast<float>(i);
        triangles.push_back(Tri(x, 0, x + 4, 0, x, 4));
        triangles.push_back(Tri(x + 4, 0, x + 4, 4, x, 4));
    }
    CTaNavigationMesh* mesh =
        HandMesh("split", triangles, {{1, -1, -1}, {0, -1, -1}, {3, -1, -1}, {2, 4, -1}, {5, 3, -1}, {4, -1, -1}});
    CTaGraph* graph = mesh->GetGraph();
    ASSERT_TRUE(graph->GetNode(1)->AddNeighbor(graph->GetNode(2)));
    ASSERT_EQ(graph->GetNode(2)->GetNeighborsCount(), 1);
    ASSERT_EQ(graph->GetNode(2)->GetNeighbor(0), graph->GetNode(3));
    Finder()->Create();
    CTaPathfinderInstance finder;
    finder.ComputePath(V(1, 1), V(11, 3), 0.0f, GlobalPool(), 0);
    EXPECT_EQ(PathOf(finder), (std::vector<CTaVector2>{V(1, 1), V(11, 3)})) << Text(PathOf(finder));
    finder.ComputePath(V(11, 3), V(1, 1), 0.0f, GlobalPool(), 0);
    EXPECT_EQ(PathOf(finder), (std::vector<CTaVector2>{V(11, 3), V(1, 1)})) << Text(PathOf(finder));
    // Each half still finds its own way.
    finder.ComputePath(V(5, 1), V(11, 3), 0.0f, GlobalPool(), 0);
    EXPECT_EQ(PathOf(finder), (std::vector<CTaVector2>{V(5, 1), V(6, 2), V(8, 2), V(10, 2), V(11, 3)}))
        << Text(PathOf(finder));
}

TEST_F(TaPathfinderTest, NodesChangedBetweenSearchesChangeTheNextSearch)
{
    // The search reads a packed copy of what it needs from the nodes: a
    // corridor narrowed, widened again, and a link added after a search must
    // all be seen by the next one.
    CTaNavigationMesh* mesh = Strip("strip", 3);
    CTaGraph* graph = mesh->GetGraph();
    Finder()->Create();
    const std::vector<CTaVector2> across = {V(1, 1), V(2, 2), V(4, 2), V(6, 2), V(8, 2), V(10, 2), V(11, 3)};
    CTaPathfinderInstance finder;
    finder.ComputePath(V(1, 1), V(11, 3), 1.0f, GlobalPool(), 0);
    EXPECT_EQ(PathOf(finder), across) << Text(PathOf(finder));

    graph->GetNode(2)->SetMaxSize(0.5f);
    finder.ComputePath(V(1, 1), V(11, 3), 1.0f, GlobalPool(), 0);
    EXPECT_EQ(PathOf(finder), (std::vector<CTaVector2>{V(1, 1), V(11, 3)})) << Text(PathOf(finder));
    finder.ComputePath(V(1, 1), V(11, 3), 0.25f, GlobalPool(), 0);
    EXPECT_EQ(PathOf(finder), across) << Text(PathOf(finder));

    graph->GetNode(2)->SetMaxSize(-1.0f);
    finder.ComputePath(V(1, 1), V(11, 3), 1.0f, GlobalPool(), 0);
    EXPECT_EQ(PathOf(finder), across) << Text(PathOf(finder));
}

// A graph read from a damaged file may carry node ids that do not name the
// nodes' own slots; the search must not mix such nodes up.
TEST_F(TaPathfinderTest, NodeIdsThatDoNotNameTheirSlotsGiveTheSamePath)
{
    // Small triangles, so that the read graph finds them in its grid cells
    // (the overflow list is not stored).
    const SNavigationGrid grid(40, 40, 8, 6);
    CTaNavigationMesh* mesh = Meshes()->CreateNavigationMesh(Global(), CTaIdentifier("grid"));
    grid.Fill(*mesh);
    Finder()->Create();
    CTaPathfinderInstance before;
    before.ComputePath(V(3, 1), V(150, 157), 0.0f, GlobalPool(), 0);
    const std::vector<CTaVector2> across = PathOf(before);
    ASSERT_GT(across.size(), 40u);
    const CTaArray<CTaTriangleDelaunay*>& triangles = mesh->GetDelaunay().GetTriangleArray();
    CTaSerialSizer sizer;
    ASSERT_TRUE(mesh->GetGraph()->Serialize(sizer, triangles));
    std::vector<unsigned char> bytes(sizer.GetLength());
    CTaSerialSaver saver(bytes.data(), static_cast<unsigned long>(bytes.size()));
    ASSERT_TRUE(mesh->GetGraph()->Serialize(saver, triangles));

    // Each node record: neighbour count, 3 words per neighbour, centre x,
    // centre y, maximum size, came-from, then the id.
    struct SCase
    {
        const char* what;
        int32_t (*id)(int32_t node, int32_t count);
    };
    const SCase cases[] = {
        {"every id 0", [](int32_t, int32_t) { return 0; }},
        {"ids reversed", [](int32_t node, int32_t count) { return count - 1 - node; }},
        {"ids out of range", [](int32_t node, int32_t count) { return node % 2 ? -1 - node : count + node; }},
    };
    for (const SCase& c : cases)
    {
        std::vector<unsigned char> damaged = bytes;
        auto word = [&](size_t index) -> int32_t {
            int32_t value;
            std::memcpy(&value, damaged.data() + 4 * index, 4);
            return value;
        };
        const int32_t count = word(0);
        size_t at = 1;
        for (int32_t node = 0; node < count; ++node)
        {
            at += 1 + 3 * static_cast<size_t>(word(at)) + 4;
            const int32_t id = c.id(node, count);
            std::memcpy(damaged.data() + 4 * at, &id, 4);
            at += 4;
        }
        mesh->InitializeGraph();
        CTaSerialLoader loader(damaged.data(), static_cast<unsigned long>(damaged.size()));
        ASSERT_TRUE(mesh->GetGraph()->Serialize(loader, triangles)) << c.what;
        ASSERT_EQ(mesh->GetGraph()->GetNode(1)->GetId(), c.id(1, count)) << c.what;
        CTaPathfinderInstance finder;
        for (int pass = 0; pass < 2; ++pass) // the second over the first's marks
        {
            finder.ComputePath(V(3, 1), V(150, 157), 0.0f, GlobalPool(), 0);
            EXPECT_EQ(PathOf(finder), across) << c.what << ": " << Text(PathOf(finder));
        }
    }
}

// Detour's own path round a U of five squares (the middle bottom one is a
// wall) bends at the two inner corners, which shows the polygons are wound
// the way Detour expects.
TEST_F(TaPathfinderTest, DetourMeshOfTheGridIsWoundAsDetourExpects)
{
    const SNavigationGrid grid(3, 2, 2, 2);
    ASSERT_EQ(grid.TriangleCount(), 10);
    CDetourGrid detour(grid);
    ASSERT_TRUE(detour.IsOk());
    float start[3], goal[3], straight[8 * 3];
    CDetourGrid::Position(V(1, 1), start);
    CDetourGrid::Position(V(11, 3), goal);
    dtPolyRef corridor[10];
    int count = 0;
    // Triangle 0 is the lower-left of square (0, 0); triangle 3 the
    // upper-right of square (2, 0).
    ASSERT_TRUE(dtStatusSucceed(detour.Query().findPath(detour.Ref(0), detour.Ref(3), start, goal, &detour.Filter(),
                                                        corridor, &count, 10)));
    ASSERT_EQ(corridor[count - 1], detour.Ref(3));
    int points = 0;
    ASSERT_TRUE(dtStatusSucceed(
        detour.Query().findStraightPath(start, goal, corridor, count, straight, nullptr, nullptr, &points, 8)));
    ASSERT_EQ(points, 4);
    EXPECT_EQ(V(straight[3], straight[5]), V(4, 4));
    EXPECT_EQ(V(straight[6], straight[8]), V(8, 4));
}

TEST_F(TaPathfinderTest, TenThousandSearchesAgreeWithDetour)
{
    // 18 x 14 squares, every sixth column a wall with a gap every five rows.
    const SNavigationGrid grid(18, 14, 6, 5);
    CTaNavigationMesh* mesh = Meshes()->CreateNavigationMesh(Global(), CTaIdentifier("grid"));
    grid.Fill(*mesh);
    ASSERT_EQ(grid.TriangleCount(), 438);
    ASSERT_EQ(mesh->GetGraph()->GetCountNode(), grid.TriangleCount());
    Finder()->Create();
    CDetourGrid detour(grid);
    ASSERT_TRUE(detour.IsOk());

    std::mt19937 random(52);
    std::uniform_int_distribution<int> pick(0, grid.TriangleCount() - 1);
    std::vector<dtPolyRef> corridor(static_cast<size_t>(grid.TriangleCount()));
    std::vector<float> straight;
    CTaPathfinderInstance finder;
    int detourMissed = 0, oursMissed = 0, leftTriangle = 0, corridorRefused = 0;
    std::string first;
    for (int search = 0; search < 10000; ++search)
    {
        const int from = pick(random), to = pick(random);
        const CTaVector2 start = grid.RandomPointIn(from, random), goal = grid.RandomPointIn(to, random);
        const std::string what = "search " + std::to_string(search) + " from " + Text({start}) + "to " + Text({goal});
        float startPos[3], goalPos[3];
        CDetourGrid::Position(start, startPos);
        CDetourGrid::Position(goal, goalPos);

        int count = 0;
        const dtStatus found = detour.Query().findPath(detour.Ref(from), detour.Ref(to), startPos, goalPos,
                                                       &detour.Filter(), corridor.data(), &count,
                                                       static_cast<int>(corridor.size()));
        if (dtStatusFailed(found) || (found & DT_PARTIAL_RESULT) || count == 0 || corridor[count - 1] != detour.Ref(to))
        {
            first = first.empty() ? "Detour missed the goal in " + what : first;
            ++detourMissed;
        }

        finder.ComputePath(start, goal, 0.0f, GlobalPool(), 0);
        const std::vector<CTaVector2> path = PathOf(finder);
        // Walk our path through the grid's own adjacency: each portal must
        // be the midpoint of an edge of the triangle the walk is in, and
        // each two consecutive points must lie in that triangle.
        std::vector<int> triangles = {from};
        bool inside = !path.empty() && path.back() == goal;
        if (from == to)
            inside = inside && path.size() == 1;
        else if (path.size() < 3 || path.front() != start)
        {
            first = first.empty() ? "no path in " + what + ": " + Text(path) : first;
            ++oursMissed;
            continue;
        }
        for (size_t k = 0; inside && k + 1 < path.size(); ++k)
        {
            const int t = triangles.back();
            const CTaTriangleDelaunay triangle = grid.Triangle(t);
            inside = triangle.IsInTriangle(path[k]) && triangle.IsInTriangle(path[k + 1]);
            if (k + 2 < path.size())
            {
                int next = -1;
                for (int e = 0; e < 3; ++e)
                    if (grid.neighbours[3 * t + e] >= 0 && grid.EdgeMidpoint(t, e) == path[k + 1])
                        next = grid.neighbours[3 * t + e];
                inside = inside && next >= 0;
                triangles.push_back(next);
            }
        }
        if (!inside || triangles.back() != to)
        {
            first = first.empty() ? "path leaves its triangles in " + what + ": " + Text(path) : first;
            ++leftTriangle;
            continue;
        }

        // Our triangle sequence as Detour's corridor: the funnel must walk
        // it to the goal without cutting it short.
        std::vector<dtPolyRef> ours;
        for (int t : triangles)
            ours.push_back(detour.Ref(t));
        straight.assign(3 * (ours.size() + 2), 0.0f);
        int straightCount = 0;
        const dtStatus funnel = detour.Query().findStraightPath(startPos, goalPos, ours.data(),
                                                                static_cast<int>(ours.size()), straight.data(),
                                                                nullptr, nullptr, &straightCount,
                                                                static_cast<int>(ours.size()) + 2);
        if (dtStatusFailed(funnel) || (funnel & DT_PARTIAL_RESULT) || straightCount < 2 ||
            straight[3 * (straightCount - 1)] != goal.x || straight[3 * (straightCount - 1) + 2] != goal.y)
        {
            first = first.empty() ? "Detour refused our corridor in " + what + ": " + Text(path) : first;
            ++corridorRefused;
        }
    }
    EXPECT_EQ(detourMissed, 0) << first;
    EXPECT_EQ(oursMissed, 0) << first;
    EXPECT_EQ(leftTriangle, 0) << first;
    EXPECT_EQ(corridorRefused, 0) << first;
}
} // namespace
