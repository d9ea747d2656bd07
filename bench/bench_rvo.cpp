// Avoidance queries beside Detour's adaptive velocity sampling (Debian
// librecast-dev, dtObstacleAvoidanceQuery::sampleVelocityAdaptive) over the
// same 20 moving circles and 50 walls, in the same run. The sampling pairs
// have equal candidate counts: our types 0, 1 and 2 (11, 22 and 29 samples a
// pass over 2, 3 and 3 passes) against Detour's divisions, rings and depth
// (5, 2, 2), (7, 3, 3) and (7, 4, 3).
//
// Each of our queries gathers its neighbours and walls from the collision
// data's grids; each Detour query is given the same circles and segments
// afresh (reset, add), as a crowd update does every frame. Detour works in
// x/z with y up: our (x, y) is its (x, 0, y).
#include <benchmark/benchmark.h>

#include <DetourObstacleAvoidance.h>

#include <random>
#include <vector>

#include "TaBenchTiming.h"

#include "core/TaArray.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaPointManager.h"
#include "physics/TaCollisionCharacterController.h"
#include "physics/TaCollisionData.h"
#include "physics/TaCollisionManager.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaRVO.h"

namespace
{
constexpr int kNeighbours = 20;
constexpr int kWalls = 50;
constexpr float kRadius = 10.0f;
constexpr float kSpeedLimit = 50.0f;
const CTaVector2 kCurrent(30.0f, 0.0f);
const CTaVector2 kWanted(40.0f, 10.0f);

struct Circle
{
    CTaVector2 position;
    CTaVector2 velocity;
};

struct Scene
{
    std::vector<Circle> circles;
    std::vector<std::pair<CTaVector2, CTaVector2>> walls;
    CTaCollisionCharacterController* self = nullptr;
    CTaCollisionData* data = nullptr;
    CTaArray<CTaCollisionCharacterController*> companions;
};

// The controller at the origin; neighbours 40 to 300 away (all within the
// query's reach of radius + 500), walls up to 60 long within 400.
Scene& TheScene()
{
    static Scene* scene = [] {
        auto* s = new Scene;
        const CTaIdentifier& global = TAID::GetSingleton()->global;
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(global);
        CTaPointManager::GetInstance()->Initialize();
        CTaCollisionSegmentManager::GetInstance()->Initialize();
        CTaCollisionCharacterControllerManager::GetInstance()->Initialize();
        std::mt19937 random(53);
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        std::uniform_real_distribution<float> distance(40.0f, 300.0f);
        std::uniform_real_distribution<float> speed(-30.0f, 30.0f);
        std::uniform_real_distribution<float> at(-400.0f, 400.0f);
        std::uniform_real_distribution<float> offset(-30.0f, 30.0f);
        auto* controllers = CTaCollisionCharacterControllerManager::GetInstance();
        s->self = controllers->CreateCharacterControllerAutoName(global, CTaVector2(0.0f, 0.0f), kRadius,
                                                                 CTaVector2(0.0f, 0.0f), 0.0f);
        s->self->GetVelocity() = kCurrent;
        for (int i = 0; i < kNeighbours; ++i)
        {
            const float a = angle(random);
            const float d = distance(random);
            Circle c{CTaVector2(std::cos(a) * d, std::sin(a) * d), CTaVector2(speed(random), speed(random))};
            s->circles.push_back(c);
            CTaCollisionCharacterController* n =
                controllers->CreateCharacterControllerAutoName(global, c.position, kRadius, CTaVector2(0, 0), 0.0f);
            n->GetVelocity() = c.velocity;
        }
        for (int i = 0; i < kWalls; ++i)
        {
            const CTaVector2 p(at(random), at(random));
            const CTaVector2 q = p + CTaVector2(offset(random), offset(random));
            s->walls.emplace_back(p, q);
            CTaCollisionSegmentManager::GetInstance()->CreateCollisionSegmentAutoName(global, p, q, 0.0f);
        }
        s->data = new CTaCollisionData();
        s->data->Build();
        CTaCollisionManager::GetInstance()->m_pCurrentCollisionData = s->data;
        return s;
    }();
    return *scene;
}

void BM_ComputeRVO(benchmark::State& state)
{
    Scene& scene = TheScene();
    CTaRVO rvo(static_cast<int>(state.range(0)));
    CTaVector2 result(0.0f, 0.0f);
    for (auto _ : state)
    {
        rvo.ComputeRVO(scene.self, nullptr, kSpeedLimit, kWanted, result, scene.companions);
        benchmark::DoNotOptimize(result);
    }
    if (rvo.GetNeighbourArray().GetCount() != kNeighbours || CTaRVO::GetWallRecordCount() != kWalls)
        state.SkipWithError("the query does not see the whole scene");
    state.counters["candidates"] = rvo.GetSampleCount() * rvo.GetRefinementPassCount();
    state.counters["vx"] = result.x;
    state.counters["vy"] = result.y;
}
BENCHMARK(BM_ComputeRVO)->Arg(0)->Arg(1)->Arg(2)->ArgName("type");

// Detour's usual crowd weights with the given sampling pattern.
dtObstacleAvoidanceParams DetourParams(int divs, int rings, int depth)
{
    dtObstacleAvoidanceParams params{};
    params.velBias = 0.4f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f;
    params.weightToi = 2.5f;
    params.horizTime = 2.5f;
    params.gridSize = 33;
    params.adaptiveDivs = static_cast<unsigned char>(divs);
    params.adaptiveRings = static_cast<unsigned char>(rings);
    params.adaptiveDepth = static_cast<unsigned char>(depth);
    return params;
}

// One Detour query given the scene's circles and segments afresh; the
// candidate count.
int DetourQuery(dtObstacleAvoidanceQuery* query, const Scene& scene, const dtObstacleAvoidanceParams& params,
                float result[3])
{
    const float position[3] = {0.0f, 0.0f, 0.0f};
    const float current[3] = {kCurrent.x, 0.0f, kCurrent.y};
    const float wanted[3] = {kWanted.x, 0.0f, kWanted.y};
    query->reset();
    for (const Circle& c : scene.circles)
    {
        const float p[3] = {c.position.x, 0.0f, c.position.y};
        const float v[3] = {c.velocity.x, 0.0f, c.velocity.y};
        query->addCircle(p, kRadius, v, v);
    }
    for (const auto& [a, b] : scene.walls)
    {
        const float p[3] = {a.x, 0.0f, a.y};
        const float q[3] = {b.x, 0.0f, b.y};
        query->addSegment(p, q);
    }
    return query->sampleVelocityAdaptive(position, kRadius, kSpeedLimit, current, wanted, result, &params);
}

void BM_DetourSampleVelocityAdaptive(benchmark::State& state)
{
    Scene& scene = TheScene();
    dtObstacleAvoidanceQuery* query = dtAllocObstacleAvoidanceQuery();
    query->init(kNeighbours, kWalls);
    const dtObstacleAvoidanceParams params = DetourParams(static_cast<int>(state.range(0)),
                                                          static_cast<int>(state.range(1)),
                                                          static_cast<int>(state.range(2)));
    float result[3] = {0.0f, 0.0f, 0.0f};
    int samples = 0;
    for (auto _ : state)
    {
        samples = DetourQuery(query, scene, params, result);
        benchmark::DoNotOptimize(result);
    }
    state.counters["candidates"] = samples;
    state.counters["vx"] = result[0];
    state.counters["vy"] = result[2];
    dtFreeObstacleAvoidanceQuery(query);
}
BENCHMARK(BM_DetourSampleVelocityAdaptive)
    ->Args({5, 2, 2})
    ->Args({7, 3, 3})
    ->Args({7, 4, 3})
    ->ArgNames({"divs", "rings", "depth"});


// Our type beside its Detour pattern of equal candidate count, 1,000
// queries of each in turn every iteration: the medians and ours / Detour.
void BM_RVOVsDetour(benchmark::State& state)
{
    constexpr int kQueries = 1000;
    constexpr int kPatterns[3][3] = {{5, 2, 2}, {7, 3, 3}, {7, 4, 3}};
    const int type = static_cast<int>(state.range(0));
    Scene& scene = TheScene();
    CTaRVO rvo(type);
    dtObstacleAvoidanceQuery* query = dtAllocObstacleAvoidanceQuery();
    query->init(kNeighbours, kWalls);
    const dtObstacleAvoidanceParams params =
        DetourParams(kPatterns[type][0], kPatterns[type][1], kPatterns[type][2]);
    CTaVector2 ours(0.0f, 0.0f);
    float theirs[3] = {0.0f, 0.0f, 0.0f};
    STaBenchTimes oursTimes;
    STaBenchTimes theirTimes;
    for (auto _ : state)
    {
        TaBenchTime(oursTimes, [&] {
            for (int i = 0; i < kQueries; ++i)
            {
                rvo.ComputeRVO(scene.self, nullptr, kSpeedLimit, kWanted, ours, scene.companions);
                benchmark::DoNotOptimize(ours);
            }
        });
        TaBenchTime(theirTimes, [&] {
            for (int i = 0; i < kQueries; ++i)
            {
                DetourQuery(query, scene, params, theirs);
                benchmark::DoNotOptimize(theirs);
            }
        });
        state.SetIterationTime(oursTimes.wall.back() + theirTimes.wall.back());
    }
    dtFreeObstacleAvoidanceQuery(query);
    // CPU time leads (the machine may be shared); wall time beside it.
    const double a = TaBenchMedian(oursTimes.cpu);
    const double b = TaBenchMedian(theirTimes.cpu);
    const double aWall = TaBenchMedian(oursTimes.wall);
    const double bWall = TaBenchMedian(theirTimes.wall);
    state.counters["ours_us"] = a * 1e6 / kQueries;
    state.counters["detour_us"] = b * 1e6 / kQueries;
    state.counters["ratio"] = b > 0.0 ? a / b : 0.0;
    state.counters["ratio_wall"] = bWall > 0.0 ? aWall / bWall : 0.0;
    state.counters["vx"] = ours.x;
    state.counters["vy"] = ours.y;
}
BENCHMARK(BM_RVOVsDetour)->Arg(0)->Arg(1)->Arg(2)->ArgName("type")->Iterations(51)->UseManualTime()->Unit(
    benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
