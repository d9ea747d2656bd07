// Collision data: building the grids, the queries, the binary block and the
// cleanup when segments, controllers or the data itself are destroyed.
#include "TaCollisionDataTestSupport.h"

#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace ta_physics_test
{
namespace
{
using namespace ta_test_support;

uint32_t WordAt(const std::vector<unsigned char>& bytes, size_t offset)
{
    uint32_t w = 0;
    std::memcpy(&w, bytes.data() + offset, 4);
    return w;
}

class CollisionDataFileTest : public CollisionDataTest
{
protected:
    void TearDown() override
    {
        CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        CollisionDataTest::TearDown();
    }
    std::string Path(const char* name)
    {
        std::filesystem::create_directories(m_folder);
        return (m_folder / name).string();
    }
    bool SaveTo(const std::string& path)
    {
        CTaFile file;
        if (file.Open(TTaString<char>(EngineSpelling(path).c_str()), e_file_system_open_mode_write_binary, false) !=
            e_file_system_error_none)
            return false;
        const bool saved = m_data.Save(file.GetHandle());
        return file.Close() == e_file_system_error_none && saved;
    }
    bool LoadFrom(const std::string& path, CTaCollisionData& data)
    {
        CTaFile file;
        if (file.Open(TTaString<char>(EngineSpelling(path).c_str()), e_file_system_open_mode_read_binary, false) !=
            e_file_system_error_none)
            return false;
        const bool loaded = data.Load(file.GetHandle());
        file.Close();
        return loaded;
    }
    // Two small segments in the segment cell (1, 1), one controller in the
    // controller cell (1, 1).
    void TwoSmallWallsInOneCell()
    {
        Frame();
        Wall(V(1.1f, 1.1f), V(1.2f, 1.2f));
        Wall(V(1.3f, 1.3f), V(1.4f, 1.4f));
        Body(V(5, 5), 0.5f);
        m_data.Build();
    }

    std::filesystem::path m_folder = UniqueTestFolder("colldata_");
};

TEST_F(CollisionDataTest, BuildTakesTheSegmentsRectangleAndFilesEveryObject)
{
    Frame();
    CTaCollisionSegment* small = Wall(V(3.2f, 7.2f), V(3.4f, 7.3f));
    CTaCollisionCharacterController* body = Body(V(9, 13), 1.0f);
    m_data.Build();

    const auto& segments = m_data.GetBroadPhaseCollisionSegment();
    EXPECT_EQ(segments.GetMin(), V(0, 0));
    EXPECT_EQ(segments.GetMax(), V(32, 32));
    EXPECT_EQ(segments.GetCellSize(), V(1, 1));
    EXPECT_EQ(segments.GetOverflow().GetCount(), 2);
    ASSERT_EQ(segments.GetCell(3, 7).GetCount(), 1);
    EXPECT_EQ(segments.GetCell(3, 7)[0], small);

    const auto& controllers = m_data.GetBroadPhaseCharacterController();
    EXPECT_EQ(controllers.GetMin(), V(0, 0));
    EXPECT_EQ(controllers.GetCellSize(), V(4, 4));
    // Filed with size r (1 < half a 4-unit cell): in its cell, where the
    // collision manager's moves look for it.
    ASSERT_EQ(controllers.GetCell(2, 3).GetCount(), 1);
    EXPECT_EQ(controllers.GetCell(2, 3)[0], body);
}

TEST_F(CollisionDataTest, BuildWithoutSegmentsLeavesEverythingInTheOverflow)
{
    Body(V(1, 1), 1.0f);
    m_data.Build();
    EXPECT_EQ(m_data.GetBroadPhaseCharacterController().GetOverflow().GetCount(), 1);
    CTaArray<CTaCollisionCharacterController*> found;
    m_data.GetCharacterControllerArray(V(100, 100), 1.0f, found);
    EXPECT_EQ(found.GetCount(), 1);
}

TEST_F(CollisionDataTest, RadiusQueriesUseTheBoxGrownOnEverySide)
{
    // Small walls in many cells; the grown query must give exactly what the
    // explicit box (-r, -r)-(10 + r, 10 + r) gives.
    Frame();
    for (int i = 0; i < 30; ++i)
        Wall(V(i + 0.1f, (i * 7) % 30 + 0.1f), V(i + 0.2f, (i * 7) % 30 + 0.2f));
    m_data.Build();
    for (float r : {0.0f, 1.5f, 3.0f, 7.25f})
    {
        SCOPED_TRACE(r);
        CTaArray<CTaCollisionSegment*> grown, box;
        m_data.GetCollisionSegmentArray(V(10, 0), V(0, 10), r, grown);
        m_data.GetCollisionSegmentArray(V(-r, -r), V(10 + r, 10 + r), box);
        EXPECT_EQ(grown, box);
    }
    CTaArray<CTaCollisionSegment*> bare, grown;
    m_data.GetCollisionSegmentArray(V(10, 0), V(0, 10), bare);
    m_data.GetCollisionSegmentArray(V(10, 0), V(0, 10), 5.0f, grown);
    EXPECT_GT(grown.GetCount(), bare.GetCount());
}

TEST_F(CollisionDataTest, RangeQueryKeepsExactlyTheCandidatesTheDistanceTestKeeps)
{
    // GetCollisionSegmentsWithin against the circle query followed by the
    // distance test, candidate for candidate: walls ending exactly at the
    // radius, just beyond it, boxes beyond it on one axis only, point-like
    // and long walls, a wall moved after the build (filed where it was), an
    // inactive one, large coordinates, and radii of 0 and below.
    Frame();
    for (int i = 0; i < 40; ++i)
        Wall(V(i * 0.8f, (i * 13) % 32 * 1.0f), V(i * 0.8f + 0.3f * (i % 3), (i * 13) % 32 + 0.45f * (i % 4)));
    Wall(V(20, 20), V(23, 20));                // ends 3 from (17, 20)
    Wall(V(17, 23.0001f), V(17.5f, 24));       // just beyond 3 from (17, 20)
    Wall(V(14, 17), V(14, 16.99f));            // point-like, 3 from (17, 17)
    Wall(V(5, 5), V(5, 5));                    // a point
    CTaCollisionSegment* moved = Wall(V(8, 8), V(8.5f, 8));
    Wall(V(9, 9), V(9.5f, 9.5f), 0.0f, false); // inactive: still a wall here
    Wall(V(1e6f, 1e6f), V(1e6f + 0.5f, 1e6f)); // far out: the overflow list
    m_data.Build();
    moved->SetP1(V(8.2f, 8.4f));
    moved->SetP2(V(9.4f, 8.4f));

    std::vector<CTaVector2> centres = {V(17, 20), V(17, 17), V(5, 5), V(8, 8), V(9, 9), V(1e6f, 1e6f)};
    for (int i = 0; i < 60; ++i)
        centres.push_back(V(-2.0f + i * 0.61f, 33.0f - i * 0.57f));
    for (const CTaVector2& centre : centres)
    {
        for (float radius : {0.0f, 0.5f, 1.0f, 3.0f, 4.25f, -3.0f})
        {
            SCOPED_TRACE(testing::Message() << centre.x << " " << centre.y << " r " << radius);
            CTaArray<CTaCollisionSegment*> candidates, expected, found;
            m_data.GetCollisionSegmentArray(centre, radius, candidates);
            for (CTaCollisionSegment* w : candidates)
                if (TaClosestPointsSegmentSegment(centre, centre, w->GetP1(), w->GetP2()).squaredDistance <=
                    radius * radius)
                    expected.Add(w);
            found.Add(nullptr); // appended to, not cleared
            m_data.GetCollisionSegmentsWithin(centre, radius, found);
            ASSERT_GE(found.GetCount(), 1);
            EXPECT_EQ(found[0], nullptr);
            EXPECT_EQ(std::vector<CTaCollisionSegment*>(found.GetData() + 1, found.GetData() + found.GetCount()),
                      std::vector<CTaCollisionSegment*>(expected.GetData(), expected.GetData() + expected.GetCount()));
        }
    }
}

struct SightCase
{
    const char* what;
    std::vector<std::pair<CTaVector2, CTaVector2>> walls;
    bool firstInactive;
    CTaVector2 from, to;
    float radius; // < 0: line of sight and ray cast, else swept circle
    bool visible;
    bool hits;
    CTaVector2 hit;
};

TEST_F(CollisionDataTest, VisibilityAndRayCastCases)
{
    const std::vector<SightCase> cases = {
        {"inactive wall is seen through", {{V(5, 0), V(5, 10)}}, true, V(0, 5), V(10, 5), -1, true, false, V(0, 0)},
        {"active wall blocks", {{V(5, 0), V(5, 10)}}, false, V(0, 5), V(10, 5), -1, false, true, V(5, 5)},
        {"exactly parallel ray never hits", {{V(0, 5), V(10, 5)}}, false, V(0, 5), V(10, 5), -1, true, false,
         V(0, 0)},
        {"nearer of two walls wins", {{V(7, 0), V(7, 10)}, {V(3, 0), V(3, 10)}}, false, V(0, 5), V(10, 5), -1, false,
         true, V(3, 5)},
        {"ray stopping short misses", {{V(7, 0), V(7, 10)}}, false, V(0, 5), V(6, 5), -1, true, false, V(0, 0)},
        {"wall exactly at the radius blocks", {{V(0, 2), V(10, 2)}}, false, V(0, 0), V(10, 0), 2.0f, false, false,
         V(0, 0)},
        {"wall just beyond the radius", {{V(0, 2), V(10, 2)}}, false, V(0, 0), V(10, 0), 1.9f, true, false, V(0, 0)},
        {"swept circle ignores inactive walls", {{V(5, -5), V(5, 5)}}, true, V(0, 0), V(10, 0), 1.0f, true, false,
         V(0, 0)},
        // A wall crossing the path at a shallow angle blocks the swept circle
        // as it blocks the line.
        {"shallow crossing blocks the line", {{V(0, 1), V(1000, 0)}}, false, V(0, 0), V(1000, 1), -1, false, true,
         V(500, 0.5f)},
        {"shallow crossing blocks the swept circle", {{V(0, 1), V(1000, 0)}}, false, V(0, 0), V(1000, 1), 0.5f, false,
         false, V(0, 0)},
        {"shallower crossing blocks the swept circle", {{V(0, 0.1f), V(100, 0)}}, false, V(0, 0), V(100, 0.1f),
         0.05f, false, false, V(0, 0)},
    };
    for (const SightCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Segments()->Clear();
        CTaCollisionData data;
        for (size_t i = 0; i < c.walls.size(); ++i)
            Wall(c.walls[i].first, c.walls[i].second, 0.0f, !(i == 0 && c.firstInactive));
        data.Build();
        if (c.radius < 0.0f)
        {
            EXPECT_EQ(data.IsVisible(c.from, c.to), c.visible);
            CTaVector2 hit(-99, -99);
            EXPECT_EQ(data.Raycast(c.from, c.to, hit), c.hits);
            EXPECT_EQ(hit, c.hits ? c.hit : V(-99, -99));
        }
        else
        {
            EXPECT_EQ(data.IsVisible(c.from, c.radius, c.to), c.visible);
        }
    }
}

TEST_F(CollisionDataTest, SweptVisibilitySeesAWallFiledOutsideTheBarePathBox)
{
    // The path runs along y = 5; the wall is 1.8 away, filed in the cell row
    // y = 6, which the bare from-to box (widened by half a cell) never reaches.
    Frame();
    Wall(V(5.5f, 6.8f), V(5.6f, 6.8f));
    m_data.Build();
    EXPECT_FALSE(m_data.IsVisible(V(5, 5), 2.0f, V(6, 5)));
    EXPECT_TRUE(m_data.IsVisible(V(5, 5), 1.7f, V(6, 5)));
}

TEST_F(CollisionDataTest, ClosestPointsOfSegments)
{
    struct Case
    {
        CTaVector2 p1, q1, p2, q2;
        float distance2, s, t;
    } const cases[] = {
        {V(0, 0), V(10, 0), V(5, 3), V(5, 8), 9.0f, 0.5f, 0.0f},    // perpendicular, apart
        {V(0, 0), V(10, 0), V(5, -3), V(5, 8), 0.0f, 0.5f, 3.0f / 11.0f}, // crossing
        {V(0, 0), V(0, 0), V(3, 4), V(3, 4), 25.0f, 0.0f, 0.0f},   // two points
        {V(0, 0), V(10, 0), V(12, 1), V(20, 1), 5.0f, 1.0f, 0.0f},  // parallel, end to end
        {V(2, 2), V(2, 2), V(0, 0), V(4, 0), 4.0f, 0.0f, 0.5f},     // point against segment
        // Nearly parallel: a e - b^2 rounds to a negative value in float.
        {V(-5.03369140625f, 5.8079137802124023f), V(5.856236457824707f, -6.0930752754211426f),
         V(-6.7240743637084961f, 1.3344907760620117f), V(-3.9691014289855957f, -1.6748809814453125f), 18.1990756f,
         0.3867666f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const STaClosestPoints r = TaClosestPointsSegmentSegment(c.p1, c.q1, c.p2, c.q2);
        EXPECT_NEAR(r.squaredDistance, c.distance2, 1e-4f);
        EXPECT_NEAR(r.s, c.s, 1e-5f);
        EXPECT_NEAR(r.t, c.t, 1e-5f);
        EXPECT_NEAR((r.c1 - r.c2).GetSquaredLength(), r.squaredDistance, 1e-5f);
    }
}

// Segments that cross at a shallow angle are 0 apart, wherever along them
// they cross; a shallow pair that does not cross keeps its true distance.
TEST_F(CollisionDataTest, ShallowCrossingsAreZeroApart)
{
    struct Case
    {
        CTaVector2 p1, q1, p2, q2;
        float s; // where on p1-q1 they cross
    } const cases[] = {
        {V(0, 0), V(1000, 1), V(0, 1), V(1000, 0), 0.5f},
        {V(0, 0), V(100, 0.1f), V(0, 0.1f), V(100, 0), 0.5f},
        {V(0, 0), V(1000, 1), V(0, 0.6f), V(1000, 0.2f), 0.6f / 1.4f},
        {V(-500, 3), V(500, 3.01f), V(-500, 3.01f), V(500, 3), 0.5f},
        {V(1000, 1), V(0, 0), V(1000, 0), V(0, 1), 0.5f},      // both reversed
        {V(0, 0), V(1000, 1), V(1000, 0), V(0, 1), 0.5f},      // one reversed
        {V(10, 10), V(10.001f, 1010), V(11, 10), V(9, 1010), 0.5f}, // nearly vertical
        {V(0, 0), V(1000, 1), V(250, 0.25f), V(1000, 0.5f), 0.25f}, // one touches the other with its end
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.p1.x << "," << c.p1.y << " " << c.q1.x << "," << c.q1.y << " / "
                                          << c.p2.x << "," << c.p2.y << " " << c.q2.x << "," << c.q2.y);
        const STaClosestPoints r = TaClosestPointsSegmentSegment(c.p1, c.q1, c.p2, c.q2);
        EXPECT_EQ(r.squaredDistance, 0.0f);
        EXPECT_NEAR(r.s, c.s, 1e-3f);
        EXPECT_LT((r.c1 - r.c2).GetLength(), 1e-3f);
        EXPECT_EQ(TaClosestPointsSegmentSegment(c.p2, c.q2, c.p1, c.q1).squaredDistance, 0.0f);
    }
    // Apart, at a shallow angle: nearest at the end (1000, 1), 0.5 below the
    // other segment.
    const STaClosestPoints apart = TaClosestPointsSegmentSegment(V(0, 0), V(1000, 1), V(0, 0.6f), V(1000, 1.5f));
    EXPECT_NEAR(apart.squaredDistance, 0.25f, 1e-4f);
    EXPECT_EQ(apart.s, 1.0f);
}

TEST_F(CollisionDataFileTest, SaveWritesBothGridsWithTheirCounts)
{
    TwoSmallWallsInOneCell();
    const std::string path = Path("block.bin");
    ASSERT_TRUE(SaveTo(path));
    const Bytes bytes = ReadFileBytes(path);
    const std::vector<unsigned char> b(bytes.begin(), bytes.end());
    const uint32_t s = 32 + 4 * 1024 + 8;
    const uint32_t c = 32 + 4 * 64 + 4;
    ASSERT_EQ(b.size(), 4 + s + 4 + c);
    EXPECT_EQ(WordAt(b, 0), s);
    EXPECT_EQ(WordAt(b, 4), 1u);  // version
    EXPECT_EQ(WordAt(b, 8), 32u); // N
    // Cells (0, 0..31) and (1, 0) hold nothing; then (1, 1): 2, indexes 2, 3.
    const size_t cell = 4 + 32 + 4 * 33;
    EXPECT_EQ(WordAt(b, cell), 2u);
    EXPECT_EQ(WordAt(b, cell + 4), 2u);
    EXPECT_EQ(WordAt(b, cell + 8), 3u);
    EXPECT_EQ(WordAt(b, 4 + s), c);
    EXPECT_EQ(WordAt(b, 4 + s + 4), 1u);
    EXPECT_EQ(WordAt(b, 4 + s + 8), 8u);
}

TEST_F(CollisionDataFileTest, WordSwapReversesEveryWord)
{
    TwoSmallWallsInOneCell();
    const std::string plain = Path("plain.bin");
    const std::string swapped = Path("swapped.bin");
    ASSERT_TRUE(SaveTo(plain));
    CTaFileSystemUnCached::SetSwapDWORDOnWrite(true);
    ASSERT_TRUE(SaveTo(swapped));
    CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);
    const Bytes a = ReadFileBytes(plain);
    const Bytes b = ReadFileBytes(swapped);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size() % 4, 0u);
    ASSERT_TRUE(b == SwapWords(a));
    const unsigned char version[4] = {0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(b.data() + 4, version, 4), 0);
    const size_t controllerVersion = 4 + 4136 + 4;
    EXPECT_EQ(std::memcmp(b.data() + controllerVersion, version, 4), 0);
}

TEST_F(CollisionDataFileTest, LoadReadsTheCellsBackIntoAFreshData)
{
    TwoSmallWallsInOneCell();
    const std::string path = Path("block.bin");
    ASSERT_TRUE(SaveTo(path));
    CTaCollisionData fresh;
    ASSERT_TRUE(LoadFrom(path, fresh));
    const auto& original = m_data.GetBroadPhaseCollisionSegment();
    const auto& loaded = fresh.GetBroadPhaseCollisionSegment();
    EXPECT_EQ(loaded.GetMin(), original.GetMin());
    EXPECT_EQ(loaded.GetMax(), original.GetMax());
    EXPECT_EQ(loaded.GetCellSize(), original.GetCellSize());
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            ASSERT_EQ(loaded.GetCell(x, y), original.GetCell(x, y)) << x << ", " << y;
    EXPECT_EQ(fresh.GetBroadPhaseCharacterController().GetCell(1, 1),
              m_data.GetBroadPhaseCharacterController().GetCell(1, 1));
}

TEST_F(CollisionDataFileTest, LoadRefusesATruncatedBlock)
{
    TwoSmallWallsInOneCell();
    const std::string path = Path("block.bin");
    ASSERT_TRUE(SaveTo(path));
    Bytes bytes = ReadFileBytes(path);
    for (size_t keep : {size_t(0), size_t(3), size_t(100), bytes.size() - 1})
    {
        SCOPED_TRACE(keep);
        const std::string cut = Path("cut.bin");
        WriteFileBytes(cut, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep)));
        CTaCollisionData fresh;
        EXPECT_FALSE(LoadFrom(cut, fresh));
    }
    // A huge count is refused before anything is allocated for it.
    bytes[3] = 0x7f;
    const std::string huge = Path("huge.bin");
    WriteFileBytes(huge, bytes);
    CTaCollisionData fresh;
    EXPECT_FALSE(LoadFrom(huge, fresh));
}

TEST_F(CollisionDataTest, DestroyedObjectsLeaveEveryListOfTheCurrentData)
{
    Frame();
    CTaCollisionSegment* wall = Wall(V(3.1f, 3.1f), V(3.2f, 3.2f));
    CTaCollisionCharacterController* body = Body(V(9, 9), 0.5f);
    CTaCollisionData& data = Current();
    // Moved by hand since filing, and listed twice (a second Build).
    body->SetPosition(V(20, 20));
    data.Build();
    CTaManaged* w = wall;
    CTaManaged* c = body;
    Segments()->DestroyObject(w);
    Controllers()->DestroyObject(c);
    CTaArray<CTaCollisionSegment*> segments;
    data.GetCollisionSegmentArray(V(-100, -100), V(100, 100), segments);
    EXPECT_EQ(segments.Find(wall), -1);
    EXPECT_EQ(segments.GetCount(), 4); // the two frame walls, each listed twice
    CTaArray<CTaCollisionCharacterController*> controllers;
    data.GetCharacterControllerArray(V(-100, -100), V(100, 100), controllers);
    EXPECT_EQ(controllers.GetCount(), 0);
    Manager()->Update(0.1f); // would read freed memory under the sanitizer
}

// The factory: the data is the pool's, under its name, empty until built,
// and gone with the pool.
TEST_F(CollisionDataTest, TheManagerCreatesDataInItsPool)
{
    CTaCollisionDataManager* manager = CTaCollisionDataManager::GetInstance();
    manager->Initialize();
    const CTaIdentifier level("level_01");
    CTaCollisionData* data = manager->CreateCollisionData(level, CTaIdentifier());
    CTaCollisionData* named = manager->CreateCollisionData(level, CTaIdentifier("second"));
    ASSERT_NE(data, nullptr);
    ASSERT_NE(named, data);
    EXPECT_EQ(data->GetPoolIdentifier(), level);
    EXPECT_EQ(named->GetIdentifier(), CTaIdentifier("second"));
    const CTaObjectPool* pool = manager->FindPool(level);
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->GetObjects().GetCount(), 2);
    EXPECT_EQ(pool->GetObjects()[0], data);
    EXPECT_EQ(pool->GetObjects()[1], named);

    // Built from the segments of its own pool only.
    Wall(V(0, 0), V(10, 0));
    auto* own = Segments()->CreateCollisionSegment(level, CTaIdentifier("own"), V(0, 5), V(10, 5), 0.0f);
    own->SetActive(true);
    data->Build();
    CTaArray<CTaCollisionSegment*> found;
    data->GetCollisionSegmentArray(V(-100, -100), V(100, 100), found);
    ASSERT_GT(found.GetCount(), 0);
    for (int32_t i = 0; i < found.GetCount(); ++i)
        EXPECT_EQ(found[i], own);

    Manager()->m_pCurrentCollisionData = data;
    manager->Release();
    EXPECT_EQ(manager->FindPool(level), nullptr);
    EXPECT_EQ(Manager()->m_pCurrentCollisionData, nullptr);
}

TEST_F(CollisionDataTest, DestroyedDataClearsTheManagersPointer)
{
    auto* data = new CTaCollisionData(Global(), CTaIdentifier("level_data"));
    CTaCollisionDataManager::GetInstance()->Initialize();
    CTaCollisionDataManager::GetInstance()->AddObject(Global(), data);
    Manager()->m_pCurrentCollisionData = data;
    CTaCollisionDataManager::GetInstance()->Release();
    EXPECT_EQ(Manager()->m_pCurrentCollisionData, nullptr);
    Manager()->Update(0.1f);
    EXPECT_FALSE(Manager()->CanCreateCharacterController(V(0, 0), 1.0f, false));
}

} // namespace
} // namespace ta_physics_test
