// Collision queries beside Box2D (Debian libbox2d-dev) on the same walls in
// the same run: the ray cast (closest hit) against b2World::RayCast over
// static edge shapes, the range query with its exact distance test against
// b2DynamicTree::Query with the same test, and the collision manager's
// frame update of 1,000 controllers among the walls.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <random>
#include <vector>

#include "TaBenchTiming.h"

#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaPointManager.h"
#include "physics/TaCollisionCharacterController.h"
#include "physics/TaCollisionData.h"
#include "physics/TaCollisionManager.h"
#include "physics/TaCollisionSegment.h"

namespace
{
constexpr int kWalls = 5000;
constexpr float kWorld = 1000.0f; // walls and rays in [0, 1000]^2
constexpr int kRays = 4096;

struct Scene
{
    std::vector<std::pair<CTaVector2, CTaVector2>> walls;
    std::vector<std::pair<CTaVector2, CTaVector2>> rays;
    CTaCollisionData* data = nullptr;
    b2World* world = nullptr;
    b2DynamicTree tree;
};

Scene& TheScene()
{
    static Scene* scene = [] {
        auto* s = new Scene;
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        CTaPointManager::GetInstance()->Initialize();
        CTaCollisionSegmentManager::GetInstance()->Initialize();
        CTaCollisionCharacterControllerManager::GetInstance()->Initialize();
        std::mt19937 random(99);
        std::uniform_real_distribution<float> at(0.0f, kWorld);
        std::uniform_real_distribution<float> offset(-10.0f, 10.0f);
        s->world = new b2World(b2Vec2(0.0f, 0.0f));
        b2BodyDef def;
        b2Body* body = s->world->CreateBody(&def);
        for (int i = 0; i < kWalls; ++i)
        {
            const CTaVector2 p(at(random), at(random));
            const CTaVector2 q = p + CTaVector2(offset(random), offset(random));
            s->walls.emplace_back(p, q);
            CTaCollisionSegmentManager::GetInstance()->CreateCollisionSegmentAutoName(TAID::GetSingleton()->global, p,
                                                                                     q, 0.0f);
            b2EdgeShape edge;
            edge.SetTwoSided(b2Vec2(p.x, p.y), b2Vec2(q.x, q.y));
            body->CreateFixture(&edge, 0.0f);
            b2AABB box;
            box.lowerBound = b2Vec2(std::min(p.x, q.x), std::min(p.y, q.y));
            box.upperBound = b2Vec2(std::max(p.x, q.x), std::max(p.y, q.y));
            s->tree.CreateProxy(box, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        }
        for (int i = 0; i < kRays; ++i)
        {
            const CTaVector2 from(at(random), at(random));
            s->rays.emplace_back(from, from + CTaVector2(offset(random) * 5.0f, offset(random) * 5.0f));
        }
        s->data = new CTaCollisionData();
        s->data->Build();
        CTaCollisionManager::GetInstance()->m_pCurrentCollisionData = s->data;
        return s;
    }();
    return *scene;
}

class ClosestHit : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture*, const b2Vec2& point, const b2Vec2&, float fraction) override
    {
        hit = true;
        this->point = point;
        return fraction;
    }
    bool hit = false;
    b2Vec2 point;
};

void BM_RaycastCollisionData(benchmark::State& state)
{
    Scene& s = TheScene();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state)
    {
        const auto& ray = s.rays[i++ % s.rays.size()];
        CTaVector2 hit;
        hits += s.data->Raycast(ray.first, ray.second, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastCollisionData);

void BM_RaycastBox2dWorld(benchmark::State& state)
{
    Scene& s = TheScene();
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& ray = s.rays[i++ % s.rays.size()];
        ClosestHit callback;
        s.world->RayCast(&callback, b2Vec2(ray.first.x, ray.first.y), b2Vec2(ray.second.x, ray.second.y));
        benchmark::DoNotOptimize(callback.point);
    }
}
BENCHMARK(BM_RaycastBox2dWorld);

// Walls within 10 units of a point, found through the grid then tested
// exactly (closest point of the segment).
void BM_RangeCollisionData(benchmark::State& state)
{
    Scene& s = TheScene();
    CTaArray<CTaCollisionSegment*> candidates(256);
    size_t i = 0;
    for (auto _ : state)
    {
        const CTaVector2 centre = s.rays[i++ % s.rays.size()].first;
        candidates.SetCount(0);
        s.data->GetCollisionSegmentArray(centre, 10.0f, candidates);
        int near = 0;
        for (const CTaCollisionSegment* w : candidates)
            near += TaClosestPointsSegmentSegment(centre, centre, w->GetP1(), w->GetP2()).squaredDistance <= 100.0f;
        benchmark::DoNotOptimize(near);
    }
}
BENCHMARK(BM_RangeCollisionData);

struct RangeCallback
{
    const Scene* scene;
    CTaVector2 centre;
    int near = 0;
    bool QueryCallback(int32 proxy)
    {
        const auto& w =
            scene->walls[static_cast<size_t>(reinterpret_cast<intptr_t>(scene->tree.GetUserData(proxy)))];
        near += TaClosestPointsSegmentSegment(centre, centre, w.first, w.second).squaredDistance <= 100.0f;
        return true;
    }
};

void BM_RangeBox2dDynamicTree(benchmark::State& state)
{
    Scene& s = TheScene();
    size_t i = 0;
    for (auto _ : state)
    {
        RangeCallback callback{&s, s.rays[i++ % s.rays.size()].first};
        b2AABB box;
        box.lowerBound = b2Vec2(callback.centre.x - 10.0f, callback.centre.y - 10.0f);
        box.upperBound = b2Vec2(callback.centre.x + 10.0f, callback.centre.y + 10.0f);
        s.tree.Query(&callback, box);
        benchmark::DoNotOptimize(callback.near);
    }
}
BENCHMARK(BM_RangeBox2dDynamicTree);

// The range query with its exact test over all 4,096 centres, ours
// (GetCollisionSegmentsWithin) and Box2D's tree with the same test in turn
// each iteration: the medians and ours / Box2D. The two must find the same
// number of near walls, and the same as BM_RangeCollisionData's grid query
// followed by the test.
int RangeOursAll(Scene& s, CTaArray<CTaCollisionSegment*>& candidates)
{
    int near = 0;
    for (const auto& ray : s.rays)
    {
        candidates.SetCount(0);
        s.data->GetCollisionSegmentsWithin(ray.first, 10.0f, candidates);
        near += candidates.GetCount();
    }
    return near;
}

int RangeBox2dAll(Scene& s)
{
    int near = 0;
    for (const auto& ray : s.rays)
    {
        RangeCallback callback{&s, ray.first};
        b2AABB box;
        box.lowerBound = b2Vec2(callback.centre.x - 10.0f, callback.centre.y - 10.0f);
        box.upperBound = b2Vec2(callback.centre.x + 10.0f, callback.centre.y + 10.0f);
        s.tree.Query(&callback, box);
        near += callback.near;
    }
    return near;
}

void BM_RangeVsBox2d(benchmark::State& state)
{
    Scene& s = TheScene();
    CTaArray<CTaCollisionSegment*> candidates(256);
    STaBenchTimes ours;
    STaBenchTimes theirs;
    int nearOurs = 0;
    int nearTheirs = 0;
    for (auto _ : state)
    {
        TaBenchTime(ours, [&] { benchmark::DoNotOptimize(nearOurs = RangeOursAll(s, candidates)); });
        TaBenchTime(theirs, [&] { benchmark::DoNotOptimize(nearTheirs = RangeBox2dAll(s)); });
        state.SetIterationTime(ours.wall.back() + theirs.wall.back());
    }
    if (nearOurs != nearTheirs)
        state.SkipWithError(("the two sides found different walls: " + std::to_string(nearOurs) + " and " + std::to_string(nearTheirs)).c_str());
    // CPU time leads (the machine may be shared); wall time beside it.
    const double a = TaBenchMedian(ours.cpu);
    const double b = TaBenchMedian(theirs.cpu);
    const double aWall = TaBenchMedian(ours.wall);
    const double bWall = TaBenchMedian(theirs.wall);
    state.counters["near"] = nearOurs;
    state.counters["ours_us"] = a * 1e6;
    state.counters["box2d_us"] = b * 1e6;
    state.counters["ratio"] = b > 0.0 ? a / b : 0.0;
    state.counters["ratio_wall"] = bWall > 0.0 ? aWall / bWall : 0.0;
}
BENCHMARK(BM_RangeVsBox2d)->Iterations(201)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One frame (dt 1/60) of 1,000 controllers of radius 1 walking at 5 units/s
// among the walls; reported per frame. The library calls this function again
// for each run and repetition: every call places the same 1,000 (same seed)
// and destroys them at its end, so each one times the same frame load.
void BM_UpdateThousandControllers(benchmark::State& state)
{
    Scene& s = TheScene();
    CTaCollisionManager* manager = CTaCollisionManager::GetInstance();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(0.0f, kWorld);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::vector<CTaCollisionCharacterController*> placed;
    while (placed.size() < 1000)
    {
        const CTaVector2 p(at(random), at(random));
        if (!manager->CanCreateCharacterController(p, 1.0f, false))
            continue;
        const float a = angle(random);
        CTaCollisionCharacterController* c = CTaCollisionCharacterControllerManager::GetInstance()->CreateCharacterController(
            TAID::GetSingleton()->global, CTaIdentifier(), p, 1.0f, CTaVector2(std::cos(a), std::sin(a)), 5.0f);
        c->UpdateVelocity();
        placed.push_back(c);
    }
    CTaCollisionCharacterControllerManager* controllers = CTaCollisionCharacterControllerManager::GetInstance();
    // The controllers each frame moves, shown beside the time.
    state.counters["controllers"] =
        static_cast<double>(controllers->FindPool(TAID::GetSingleton()->global)->GetObjects().GetCount());
    for (auto _ : state)
        manager->Update(1.0f / 60.0f);
    for (CTaCollisionCharacterController* c : placed)
    {
        CTaManaged* object = c;
        controllers->DestroyObject(object);
    }
    (void)s;
}
BENCHMARK(BM_UpdateThousandControllers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
