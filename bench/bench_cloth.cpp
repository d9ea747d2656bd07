// One cloth update: the engine's sheet of 33 x 33 points with every link kind
// (Initialize(15): structural, shear and both bends, 6,082 links, three
// relaxation passes) under gravity, beside Bullet's soft body (Debian
// libbullet-dev): a patch of 33 x 33 nodes with its diagonals and bending
// links of distance 2, three position iterations, pinned at the same five
// nodes of its first row, stepped with the same time step. Bullet's step is
// the soft-body solver's own pair (predict motion, solve constraints)
// without a dynamics world, so no collision detection is timed on either
// side.
#include <benchmark/benchmark.h>

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>

#include <memory>

#include "physics/TaPhysicsCloth.h"
#include "physics/TaPhysicsGlobalSettings.h"

namespace
{
constexpr float kStep = 0.016f;

void BM_ClothUpdate(benchmark::State& state)
{
    CTaPhysicsGlobalSettings::EnableGravity();
    CTaPhysicsGlobalSettings::SetGravity(CTaVector3(0.0f, 0.0f, -9.8f));
    CTaPhysicsCloth cloth;
    cloth.Initialize(15);
    for (auto _ : state)
    {
        cloth.Update(kStep);
        benchmark::DoNotOptimize(cloth.GetVertices());
    }
    state.counters["links"] = cloth.GetConstraintCount();
    CTaPhysicsGlobalSettings::DisableGravity();
}
BENCHMARK(BM_ClothUpdate);

void BM_BulletSoftBodyPatch(benchmark::State& state)
{
    btSoftBodyWorldInfo info;
    info.m_gravity = btVector3(0, 0, -2.0f * 9.8f); // the cloth takes gravity twofold
    info.air_density = 0;
    info.water_density = 0;
    info.m_sparsesdf.Initialize();
    const int n = 33;
    // The engine's sheet: x from -32 to 32, y from 0 to 64, at z 60.
    std::unique_ptr<btSoftBody> body(btSoftBodyHelpers::CreatePatch(
        info, btVector3(-32, 0, 60), btVector3(32, 0, 60), btVector3(-32, 64, 60), btVector3(32, 64, 60), n, n, 0,
        true));
    btSoftBody::Material* material = body->appendMaterial();
    material->m_kLST = 1.0f;
    body->generateBendingConstraints(2, material);
    body->m_cfg.piterations = 3;
    body->m_cfg.kDP = 0; // no damping: the engine's Verlet step has none
    for (int c = 0; c < n; c += 8)
        body->setMass(c, 0); // row 0: node index = column
    for (auto _ : state)
    {
        body->predictMotion(kStep);
        body->solveConstraints();
        benchmark::DoNotOptimize(body->m_nodes[0].m_x);
    }
    state.counters["links"] = body->m_links.size();
}
BENCHMARK(BM_BulletSoftBodyPatch);
}  // namespace
