// Lights and attachments, each beside the same work written with GLM (Debian
// libglm-dev) in the same run:
// - the attach manager's Update over 1,000 pinned 3D entities in 250 chains
//   of depth 4 (each chain below a free root entity), beside composing the
//   same offset x world matrices with glm::mat4 in the same chain order;
// - the light manager's binning of 1,256 lights (1,000 pool lights and the
//   256 dynamic lights) into the 16 x 8 tiles through a perspective camera,
//   beside a GLM binner: the frustum's six planes, the eight corners of the
//   sphere's box through glm::projectZO, and the same tile writes.
#include <benchmark/benchmark.h>

#include <glm/ext/matrix_projection.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "render/TaDisplayWindow.h"
#include "scene/TaAttachManager.h"

namespace
{
// 250 chains of 4 give the 1,000 pinned entities that both attachment benchmarks report as items.
// The 250 roots come on top and are not counted.
constexpr int kChains = 250;
constexpr int kDepth = 4;
constexpr int kPoolLights = 1000;

// Returns a reference into the TAID singleton, so nothing is copied per call.
const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }

// --- attachments --------------------------------------------------------------------------

struct SChains
{
    // Builds the engine's chains first, then reads the manager's attachment list back to fill the
    // GLM arrays, so that both sides hold the same links and offsets in the same order.
    SChains()
    {
        CTaIdentifier empty = TAID::GetSingleton()->empty_identifier;
        for (int c = 0; c < kChains; ++c)
        {
            CTaEntity3* root = new CTaEntity3(Global(), empty);
            root->SetRelativePosition(CTaVector3(float(c), 0.0f, 0.0f), true);
            entities.push_back(root);
            CTaEntity3* target = root;
            for (int d = 0; d < kDepth; ++d)
            {
                CTaEntity3* pinned = new CTaEntity3(Global(), empty);
                entities.push_back(pinned);
                // The z offset grows with depth: 0, 0.5, 1 and 1.5. With no rotation, a chain
                // whose root is at (3, 0, 0) ends at (3, 4, 3).
                const CTaVector3 offset(0.0f, 1.0f, 0.5f * float(d));
                CTaAttachManager::GetInstance()->AttachToEntityBone(pinned, CTaAttachPoint(target, offset));
                // One entry per attachment gives the array its size. The values are written again
                // below in the order of the manager's list, which need not be the order of
                // creation.
                glmOffsets.push_back(glm::vec3(offset.x, offset.y, offset.z));
                // The next entity is pinned to this one, which turns four attachments into a chain
                // instead of four children of the root.
                target = pinned;
            }
        }
        // The same order as the manager's list: roots' children first.
        const CTaArray<CTaAttachManager::SEntityAttachment>& list =
            CTaAttachManager::GetInstance()->GetEntityAttachments();
        // The position in this copy is the record index that glmTarget refers to.
        std::vector<CTaEntity3*> order;
        for (int i = 0; i < list.GetCount(); ++i)
            order.push_back(list[i].Entity);
        for (int i = 0; i < list.GetCount(); ++i)
        {
            const auto found = std::find(order.begin(), order.end(), list[i].Point.GetEntity());
            // A target that has no record of its own is a root and gets -1.
            glmTarget.push_back(found == order.end() ? -1 : int(found - order.begin()));
            // The 16 floats can be copied as they are: a row-major matrix for row vectors has the
            // same memory layout as GLM's column-major matrix for column vectors, with the
            // translation at m[12] to m[14].
            std::memcpy(&glmRootWorld.emplace_back(), list[i].Point.GetEntity()->GetWorldTM().m, sizeof(glm::mat4));
            const CTaVector3& offset = list[i].Point.GetOffset();
            glmOffsets[size_t(i)] = glm::vec3(offset.x, offset.y, offset.z);
        }
        glmWorld.resize(order.size());
    }

    // Root first, then its four pinned entities, chain after chain, so back() is the deepest
    // entity of the last chain.
    std::vector<CTaEntity3*> entities;
    // The GLM peer: per record its target's index in the list (-1: a root,
    // whose world is glmRootWorld), its offset, and the results.
    std::vector<int> glmTarget;
    // Has an entry for every record so that index i fits, but is read only where glmTarget[i] is
    // -1.
    std::vector<glm::mat4> glmRootWorld;
    std::vector<glm::vec3> glmOffsets;
    std::vector<glm::mat4> glmWorld;
};

// The benchmark library may call a benchmark function several times to settle the iteration count.
// The function static keeps the chains from being attached again, and both benchmarks share them.
SChains& Chains()
{
    static SChains chains;
    return chains;
}

void BM_AttachManagerUpdate(benchmark::State& state)
{
    SChains& chains = Chains();
    CTaAttachManager* attach = CTaAttachManager::GetInstance();
    for (auto _ : state)
    {
        attach->Update(0.016f);
        benchmark::DoNotOptimize(chains.entities.back()->GetWorldTM().m[12]);
    }
    state.SetItemsProcessed(state.iterations() * kChains * kDepth);
}

void BM_GlmAttachChains(benchmark::State& state)
{
    SChains& chains = Chains();
    const size_t count = chains.glmTarget.size();
    for (auto _ : state)
    {
        // One pass is enough only if a target's record comes before the records pinned to it.
        // Otherwise a child would read the matrix left by the previous iteration.
        for (size_t i = 0; i < count; ++i)
        {
            const int target = chains.glmTarget[i];
            const glm::mat4& world = target < 0 ? chains.glmRootWorld[i] : chains.glmWorld[size_t(target)];
            // Column vectors: world x translation(offset) is our offset x world.
            chains.glmWorld[i] = glm::translate(world, chains.glmOffsets[i]);
        }
        benchmark::DoNotOptimize(chains.glmWorld.back()[3][0]);
    }
    state.SetItemsProcessed(state.iterations() * kChains * kDepth);
}

// --- binning ------------------------------------------------------------------------------

struct SLights
{
    // The camera gets its viewport and is updated before its matrices are copied for GLM, so both
    // binners work with the same view.
    SLights()
    {
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(Global());
        CTaLightManager* lights = CTaLightManager::GetInstance();
        lights->Initialize();
        camera = new CTaCamera(Global(), CTaIdentifier("bench_eye"), false,
                               CTaCamera::EType(CTaCamera::EType::e_type_3d_perspective), CTaVector3(0, -500, 200),
                               CTaVector3(0, 0, 0), 1.0f, 40000.0f, 0.7853982f);
        // With 16 x 8 tiles, 1280 x 720 makes a tile 80 x 90 pixels. BM_GlmBinning repeats these
        // sizes as literals, so change them together.
        camera->SetViewport(1280.0f, 720.0f);
        camera->Update();
        CTaCameraManager::GetInstance()->SetCurrentCamera(camera);
        // A fixed seed gives the same lights on each run with the same standard library.
        std::mt19937 random(79);
        std::uniform_real_distribution<float> spread(-600.0f, 600.0f);
        std::uniform_real_distribution<float> reach(5.0f, 80.0f);
        for (int i = 0; i < kPoolLights + CTaLightManager::DYNAMIC_LIGHT_COUNT; ++i)
        {
            // Both sides use this stored position, so they agree on it whatever the order of the
            // three draws. The factor 0.2 flattens z to within 120 of zero.
            const CTaVector3 at(spread(random), spread(random), spread(random) * 0.2f);
            const float far = reach(random);
            CTaLight* light = i < kPoolLights ? lights->CreateLightAutoName(Global(), nullptr, true, at,
                                                                            CTaRGBA<float>(1, 0.8f, 0.6f, 1), 1.0f,
                                                                            1.0f, far)
                                              : lights->AcquireDynamicLight();
            // Pool lights get position and range at creation. Dynamic lights are acquired without
            // them, so they are set here.
            if (i >= kPoolLights)
            {
                light->SetRelativePosition(at, true);
                light->SetAttenuation(1.0f, far);
            }
            // xyz is the centre and w the radius, the same value the light got as its far range.
            spheres.push_back(glm::vec4(at.x, at.y, at.z, far));
        }
        std::memcpy(&view, camera->GetViewMatrix().m, sizeof(view));
        std::memcpy(&projection, camera->GetProjectionMatrix().m, sizeof(projection));
        // The six planes of the view-projection (rows of the transposed
        // matrix, z from 0 to w).
        const glm::mat4 m = glm::transpose(projection * view);
        // A point is inside when its dot product with each plane is not negative. For example x >=
        // -w becomes row 3 + row 0, and z >= 0 is row 2 alone.
        const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[2], m[3] - m[2]};
        // Dividing by the normal's length turns the plane equation into a distance in world units.
        // Without it, comparing with a sphere's radius would be meaningless.
        for (int p = 0; p < 6; ++p)
            frustum[p] = planes[p] / glm::length(glm::vec3(planes[p]));
        // The slots are allocated here so that the timed loop only writes to them.
        for (auto& tile : tiles)
            tile.resize(48);
    }

    CTaCamera* camera;
    std::vector<glm::vec4> spheres;
    glm::mat4 view, projection;
    glm::vec4 frustum[6];
    std::vector<glm::vec4> tiles[128];
    int counts[128] = {};
};

// Built once and shared by both binning benchmarks, so repeated calls do not create or acquire the
// lights again.
SLights& Lights()
{
    static SLights lights;
    return lights;
}

void BM_LightManagerBinning(benchmark::State& state)
{
    SLights& lights = Lights();
    CTaLightManager* manager = CTaLightManager::GetInstance();
    for (auto _ : state)
    {
        manager->Update(0.016f);
        benchmark::DoNotOptimize(manager->GetVisibleLightCount(8, 4));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(lights.spheres.size()));
}

void BM_GlmBinning(benchmark::State& state)
{
    SLights& lights = Lights();
    const glm::vec4 viewport(0.0f, 0.0f, 1280.0f, 720.0f);
    for (auto _ : state)
    {
        // Only the counts are reset. Spheres from the previous iteration stay in the tiles until
        // they are overwritten.
        std::fill(std::begin(lights.counts), std::end(lights.counts), 0);
        for (const glm::vec4& sphere : lights.spheres)
        {
            const glm::vec3 centre(sphere);
            bool inside = true;
            // A sphere is dropped once its centre lies farther outside a plane than its radius:
            // with radius 20, a centre 15 outside is kept and one 25 outside is not.
            for (const glm::vec4& plane : lights.frustum)
                inside = inside && glm::dot(glm::vec3(plane), centre) + plane.w >= -sphere.w;
            if (!inside)
                continue;
            // The box starts inverted, so the first corner sets both ends.
            glm::vec2 lo(1e30f), hi(-1e30f);
            for (int corner = 0; corner < 8; ++corner)
            {
                // The three bits of the corner number choose the signs: corner 5 is +x, -y, +z.
                const glm::vec3 p = centre + glm::vec3((corner & 1) ? sphere.w : -sphere.w,
                                                       (corner & 2) ? sphere.w : -sphere.w,
                                                       (corner & 4) ? sphere.w : -sphere.w);
                const glm::vec3 w = glm::projectZO(p, lights.view, lights.projection, viewport);
                lo = glm::min(lo, glm::vec2(w));
                hi = glm::max(hi, glm::vec2(w));
            }
            // Floor and ceil widen the range to whole tiles, and x1 is exclusive. For lo.x = 100
            // and hi.x = 250 the values 1.25 and 3.125 give columns 1 to 3.
            const int x0 = std::max(int(std::floor(lo.x / 1280.0f * 16.0f)), 0);
            const int x1 = std::min(int(std::ceil(hi.x / 1280.0f * 16.0f)), 16);
            // Window y grows upwards while tile rows count from the top, so hi.y gives the first
            // row. For hi.y = 700 and lo.y = 500 the rows are 0 to 2.
            const int y0 = std::max(int(std::floor((720.0f - hi.y) / 720.0f * 8.0f)), 0);
            const int y1 = std::min(int(std::ceil((720.0f - lo.y) / 720.0f * 8.0f)), 8);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                {
                    const int t = y * 16 + x;
                    // The count stops at 47, so once slots 0 to 46 are full, further spheres
                    // replace the one in slot 47 and nothing is written past the 48 slots.
                    const int slot = std::min(lights.counts[t], 47);
                    lights.tiles[t][size_t(slot)] = sphere;
                    lights.counts[t] = std::min(slot + 1, 47);
                }
        }
        // Tile 72 is row 4, column 8 (4 * 16 + 8), the counterpart of the count read in
        // BM_LightManagerBinning.
        benchmark::DoNotOptimize(lights.counts[72]);
    }
    // Culled spheres count as items too, since rejecting them is part of the work.
    state.SetItemsProcessed(state.iterations() * int64_t(lights.spheres.size()));
}
} // namespace

// Each benchmark fetches its shared data itself, so any of them can be run alone with a filter.
BENCHMARK(BM_AttachManagerUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlmAttachChains)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LightManagerBinning)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlmBinning)->Unit(benchmark::kMicrosecond);
