// A camera's sphere projection: CTaCamera::ProjectSphere over 10,000 spheres
// in front of a perspective camera, beside projecting each sphere's eight
// bounding-box corners with glm::projectZO (Debian libglm-dev) and taking
// their bounds, in the same run on the same spheres and matrices.
#include <benchmark/benchmark.h>

#include <glm/ext/matrix_projection.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "core/TaId.h"
#include "objects/TaCamera.h"
#include "render/TaDisplayWindow.h"

namespace
{
constexpr int kSpheres = 10000;

struct SSphere
{
    CTaVector3 centre;
    float radius;
};

// The camera and 10,000 spheres between 20 and 2,000 units ahead of it.
struct SScene
{
    SScene()
    {
        CTaDisplayWindow::GetInstance()->SetWidth(1920);
        CTaDisplayWindow::GetInstance()->SetHeight(1080);
        const CTaIdentifier& empty = TAID::GetSingleton()->empty_identifier;
        camera = new CTaCamera(empty, empty, false, CTaCamera::EType(CTaCamera::EType::e_type_3d_perspective),
                               CTaVector3(100.0f, -900.0f, 400.0f), CTaVector3(0.0f, 0.0f, 0.0f), 1.0f, 40000.0f,
                               0.7853982f);
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> depth(20.0f, 2000.0f);
        std::uniform_real_distribution<float> size(0.5f, 15.0f);
        const CTaVector3 eye = camera->GetRelativePosition();
        const CTaVector3 forward = (camera->GetTarget() - eye).getNormalized();
        for (int i = 0; i < kSpheres; ++i)
        {
            const float d = depth(random);
            const CTaVector3 offset(unit(random) * d * 0.5f, unit(random) * d * 0.5f, unit(random) * d * 0.3f);
            spheres.push_back(SSphere{eye + forward * d + offset, size(random)});
        }
    }
    ~SScene() { delete camera; }

    CTaCamera* camera;
    std::vector<SSphere> spheres;
};

SScene& Scene()
{
    static SScene scene;
    return scene;
}

void BM_ProjectSphere(benchmark::State& state)
{
    SScene& scene = Scene();
    for (auto _ : state)
    {
        float area = 0.0f;
        for (const SSphere& sphere : scene.spheres)
        {
            CTaVector2 min, max;
            scene.camera->ProjectSphere(sphere.centre, sphere.radius, min, max);
            area += (max.x - min.x) * (max.y - min.y);
        }
        benchmark::DoNotOptimize(area);
    }
    state.SetItemsProcessed(state.iterations() * kSpheres);
}

void BM_GlmProjectBoxCorners(benchmark::State& state)
{
    SScene& scene = Scene();
    // Our matrices have GLM's memory layout (row vectors against column
    // vectors, transposed storage).
    glm::mat4 view, projection;
    std::memcpy(&view, scene.camera->GetViewMatrix().m, sizeof(view));
    std::memcpy(&projection, scene.camera->GetProjectionMatrix().m, sizeof(projection));
    const CTaVector2& size = scene.camera->GetViewport();
    const glm::vec4 viewport(0.0f, 0.0f, size.x, size.y);
    for (auto _ : state)
    {
        float area = 0.0f;
        for (const SSphere& sphere : scene.spheres)
        {
            glm::vec2 lo(1e30f), hi(-1e30f);
            for (int corner = 0; corner < 8; ++corner)
            {
                const glm::vec3 p(sphere.centre.x + ((corner & 1) ? sphere.radius : -sphere.radius),
                                  sphere.centre.y + ((corner & 2) ? sphere.radius : -sphere.radius),
                                  sphere.centre.z + ((corner & 4) ? sphere.radius : -sphere.radius));
                const glm::vec3 w = glm::projectZO(p, view, projection, viewport);
                lo = glm::min(lo, glm::vec2(w));
                hi = glm::max(hi, glm::vec2(w));
            }
            area += (hi.x - lo.x) * (hi.y - lo.y);
        }
        benchmark::DoNotOptimize(area);
    }
    state.SetItemsProcessed(state.iterations() * kSpheres);
}
} // namespace

BENCHMARK(BM_ProjectSphere)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlmProjectBoxCorners)->Unit(benchmark::kMicrosecond);
