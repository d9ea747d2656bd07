// Buckets drawn on llvmpipe with the sample project's particle effect: the
// seeded point run against a picture computed here from the reference's
// particles, the animated frames blended, the normal-mapped lighting, and the
// editor's gizmo colours. Without a GL context these tests fail.
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "render/TaAnimatedTexture.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaFullScreenEffectLightning.h"
#include "render/TaTexture.h"
#include "support/TaTestSupport.h"
#include "particles/TaParticlesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class ParticleBucketGL : public ta_render_test::DisplayDriverFixture
{
protected:
    // The driver on llvmpipe, the sample's particle effect, an empty texture
    // manager with "_nomap_white.tga", the particle managers; culling off.
    void StartGL(unsigned width, unsigned height)
    {
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_OPENGL_HEADLESS, width, height));
        m_width = int(width);
        m_height = int(height);
        m_folder = ta_test_support::UniqueTestFolder("ta_particles_gl_pixels_");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "Shaders");
        fs::create_directories(m_folder / "ParticleSystems" / "Systems");
        fs::create_directories(m_folder / "ifl");
        fs::copy_file(fs::path(TA_EXAMPLES_DIR) / "SampleGame" / "Generic" / "Resources" / "Shaders" / "particle.glfx",
                      m_folder / "Shaders" / "particle.fxb");
        CTaShaderManager::GetInstance()->Initialize((m_folder / "Shaders").string().c_str(), "", false);
        const std::string particles = ta_test_support::EngineSpelling((m_folder / "ParticleSystems").string()) + "\\";
        CTaParticleSystemManager::GetInstance()->Initialize(TTaString<char>(particles.c_str()), "");
        ASSERT_NE(CTaParticleSystemManager::GetInstance()->GetParticleShader(), nullptr);
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        AddTexture("_nomap_white.tga", 0xFFFFFFFFu);
        Driver()->SetClearColor(0, 0, 0, 1);
        Driver()->SetClearZ(1.0f);
        Driver()->ClearColorDepth();
        // Culling off, as the layer's particle pass draws its instances.
        Driver()->SetCullModeNone();
    }
    void TearDown() override
    {
        CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        m_camera.reset();
        CTaParticleSystemManager::DeleteInstance();
        CTaAnimatedTextureManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        ta_render_test::DisplayDriverFixture::TearDown();
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    // A 2 x 2 texture of one colour (0xAARRGGBB) under `name`.
    static void AddTexture(const char* name, uint32_t argb)
    {
        CTaTexture* texture = new CTaTexture(CTaIdentifier(name));
        const uint32_t pixels[4] = {argb, argb, argb, argb};
        ASSERT_TRUE(texture->LoadFromMemory(2, 2, pixels));
        ASSERT_TRUE(CTaTextureManager::GetInstance()->AddObject(texture, TTaString<char>(name)));
    }
    // "flame.ifl": red, green, blue frames.
    void AddThreeFrameList()
    {
        AddTexture("red.tga", 0xFFFF0000u);
        AddTexture("green.tga", 0xFF00FF00u);
        AddTexture("blue.tga", 0xFF0000FFu);
        ta_test_support::WriteFileText(m_folder / "ifl" / "flame.ifl", "red\ngreen\nblue\n");
        CTaAnimatedTextureManager::GetInstance()->Initialize((m_folder / "ifl").string().c_str(), "");
    }
    // A current camera of the given view and projection matrices.
    void SetCamera(const CTaMatrix44& view, const CTaMatrix44& projection)
    {
        m_camera = std::make_unique<CTaCamera>(CTaIdentifier("global"), CTaIdentifier("particle_gl_camera"), false);
        m_camera->SetViewMatrix(view);
        m_camera->SetProjectionMatrix(projection);
        m_camera->Update();
        CTaCameraManager::GetInstance()->SetCurrentCamera(m_camera.get());
    }
    std::vector<uint32_t> Picture()
    {
        return ReadPixels(Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    }
    uint32_t CentrePixel()
    {
        const std::vector<uint32_t> pixels = Picture();
        return pixels.empty() ? 0u : pixels[size_t((m_height / 2) * m_width + m_width / 2)];
    }

    fs::path m_folder;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<CTaCamera> m_camera;
};

// Quads of size 2 at the origin in the x-y plane (mode 2), white, blend
// none: without a camera each covers the whole picture. Emitting all the
// time (8 per second), so that the elapsed time keeps growing.
std::unique_ptr<CTaParticleSystemBucketPreset> ScreenQuadPreset()
{
    auto preset = ta_particles_test::MakePreset(2, 8, 1000);
    preset->m_iBlendMode = 0;
    preset->m_iDisplayMode = 2;
    preset->m_fStartSize = 2.0f;
    preset->m_fEndSize = 2.0f;
    preset->m_fRangeMax = 0.0f;
    preset->m_TextureFileName = "_nomap_white.tga";
    return preset;
}

int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFFu); }

// The reference's particles after the last step of its point run: position,
// size and angle of each, in array order.
struct SReferenceParticle
{
    double x, y, z, size, angle;
};
std::vector<SReferenceParticle> ReferencePointRunEnd()
{
    std::istringstream lines(ta_particles_test::ReferenceOutput());
    std::vector<SReferenceParticle> last;
    std::string word, name;
    int step = 0, count = 0;
    while (lines >> word >> name >> step >> count)
    {
        if (word != "step")
        {
            return {};
        }
        std::vector<SReferenceParticle> particles;
        for (int i = 0; i < count; ++i)
        {
            double v[14];
            for (double& value : v)
            {
                lines >> value;
            }
            particles.push_back({v[0], v[1], v[2], v[10], v[12]});
        }
        if (name == "point")
        {
            last = particles;
        }
    }
    return last;
}

struct SPoint
{
    double x, y;
};

// Distance from p to the segment a-b.
double SegmentDistance(const SPoint& p, const SPoint& a, const SPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::min(1.0, std::max(0.0, t));
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

double Cross(const SPoint& a, const SPoint& b, const SPoint& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

bool InsideTriangle(const SPoint& p, const SPoint& a, const SPoint& b, const SPoint& c)
{
    const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}

// The seeded point run in mode 3 (quads in the x-z plane) drawn white with
// blend none under a camera looking along +y equals, pixel for pixel, the
// picture of the reference's particles: the quads' corners (turned about the
// facing axis -y by each angle), through the camera's view-projection, sampled
// at Direct3D 9's points (pixel (i, j) at screen (i, j)). A sample within
// 1/128 pixel of an edge is not compared: the device keeps Direct3D's
// top-left rule by moving every vertex 1/256 pixel less than half a pixel,
// and llvmpipe snaps vertices to a 1/256 pixel grid, so an edge may lie up
// to 3/512 pixel from where it is computed here.
TEST_F(ParticleBucketGL, SeededPointRunEqualsTheReferencePicture)
{
    constexpr int kWidth = 128, kHeight = 96;
    constexpr double kEdgeMargin = 1.0 / 128.0;
    StartGL(kWidth, kHeight);
    const std::vector<SReferenceParticle> reference = ReferencePointRunEnd();
    ASSERT_EQ(reference.size(), 64u) << "the reference did not run";

    CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("eye"), true, CTaCamera::EType(1),
                     CTaVector3(0.0f, -40.0f, -2.5f), CTaVector3(0.0f, 0.0f, -2.5f), 1.0f, 1000.0f, 0.7853982f);
    camera.SetViewport(float(kWidth), float(kHeight));
    camera.Update();
    CTaCameraManager::GetInstance()->SetCurrentCamera(&camera);

    auto preset = ta_particles_test::PointRunPreset();
    preset->m_iDisplayMode = 3;
    preset->m_iBlendMode = 0;
    preset->m_TextureFileName = "_nomap_white.tga";
    CTaParticleSystemBucket bucket;
    bucket.Initialize(*preset);
    CTaFullScreenEffectLightning::SeedRandom(0);
    bucket.Start();
    for (int step = 0; step < 40; ++step)
    {
        bucket.Update(1.0f / 32.0f);
    }
    ASSERT_EQ(bucket.GetParticles().GetCount(), 64);
    bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), false);
    const std::vector<uint32_t> pixels = Picture();
    ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight));

    // The quads on the screen, two triangles each: A B C and C B D.
    const CTaMatrix44& vp = camera.GetViewProjectionMatrix();
    std::vector<SPoint> corners;
    for (const SReferenceParticle& p : reference)
    {
        // Facing N = (0, -1, 0), right (1, 0, 0), up (0, 0, 1): turned about N
        // by a, R' = size (cos a, 0, sin a), U' = size (-sin a, 0, cos a).
        const double c = std::cos(p.angle), s = std::sin(p.angle);
        const double r[3] = {p.size * c, 0.0, p.size * s};
        const double u[3] = {-p.size * s, 0.0, p.size * c};
        double a[3], b[3], cc[3], d[3];
        const double position[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k)
        {
            a[k] = position[k] + 0.5 * r[k] - 0.5 * u[k];
            b[k] = a[k] - r[k];
            cc[k] = a[k] + u[k];
            d[k] = cc[k] - r[k];
        }
        for (const double* corner : {a, b, cc, d})
        {
            double clip[4];
            for (int column = 0; column < 4; ++column)
            {
                clip[column] = corner[0] * vp(0, column) + corner[1] * vp(1, column) + corner[2] * vp(2, column) +
                               vp(3, column);
            }
            ASSERT_GT(clip[3], 0.0);
            corners.push_back({(clip[0] / clip[3] + 1.0) * 0.5 * kWidth, (1.0 - clip[1] / clip[3]) * 0.5 * kHeight});
        }
    }
    int compared = 0, covered = 0, wrong = 0;
    for (int j = 0; j < kHeight; ++j)
    {
        for (int i = 0; i < kWidth; ++i)
        {
            const SPoint sample{double(i), double(j)};
            bool inside = false;
            bool onEdge = false;
            for (size_t q = 0; q < corners.size(); q += 4)
            {
                const SPoint& a = corners[q];
                const SPoint& b = corners[q + 1];
                const SPoint& c = corners[q + 2];
                const SPoint& d = corners[q + 3];
                const double edge = std::min({SegmentDistance(sample, a, b), SegmentDistance(sample, b, c),
                                              SegmentDistance(sample, c, a), SegmentDistance(sample, b, d),
                                              SegmentDistance(sample, c, d)});
                onEdge = onEdge || edge < kEdgeMargin;
                inside = inside || InsideTriangle(sample, a, b, c) || InsideTriangle(sample, c, b, d);
            }
            if (onEdge)
            {
                continue;
            }
            ++compared;
            covered += inside;
            const uint32_t expected = inside ? 0xFFFFFFFFu : 0xFF000000u;
            const uint32_t actual = pixels[size_t(j * kWidth + i)];
            if (actual != expected && ++wrong <= 8)
            {
                ADD_FAILURE() << "pixel " << i << ", " << j << ": " << std::hex << actual << " instead of " << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << compared << " compared";
    // The picture is neither empty nor full.
    EXPECT_GT(covered, compared / 20);
    EXPECT_LT(covered, compared / 2);
    CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
}

// Single white particles of size 2 at three places, each in a bucket of its
// own, under a perspective camera looking down at them from the side: each
// covers the square of its display mode, through the camera's
// view-projection. Mode 0 faces the camera (its sides along the picture's
// axes, found here from the eye, the target and the world's up); modes 2
// and 3 lie in the x-y and x-z planes whatever the camera. Samples within a
// pixel of an edge are not compared.
TEST_F(ParticleBucketGL, DisplayModesCoverTheirSquaresUnderATiltedCamera)
{
    constexpr int kWidth = 128, kHeight = 96;
    StartGL(kWidth, kHeight);
    const CTaVector3 eye(6.0f, -10.0f, 7.0f), target(0.0f, 0.0f, 0.0f);
    CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("eye"), true, CTaCamera::EType(1), eye, target, 1.0f,
                     1000.0f, 0.7853982f);
    camera.SetViewport(float(kWidth), float(kHeight));
    camera.Update();
    CTaCameraManager::GetInstance()->SetCurrentCamera(&camera);
    // The picture's axes in the world: right = forward x up, up = right x forward.
    const auto unit = [](double x, double y, double z) {
        const double length = std::sqrt(x * x + y * y + z * z);
        return std::array<double, 3>{x / length, y / length, z / length};
    };
    const std::array<double, 3> forward = unit(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    const std::array<double, 3> screenRight = unit(forward[1], -forward[0], 0.0);
    const std::array<double, 3> screenUp = {screenRight[1] * forward[2] - screenRight[2] * forward[1],
                                            screenRight[2] * forward[0] - screenRight[0] * forward[2],
                                            screenRight[0] * forward[1] - screenRight[1] * forward[0]};
    struct SCase
    {
        int Mode;
        std::array<double, 3> Right, Up;  // the square's half sides, before the size
    };
    const SCase cases[] = {
        {0, screenRight, screenUp},
        {2, {1, 0, 0}, {0, 1, 0}},
        {3, {1, 0, 0}, {0, 0, 1}},
    };
    const CTaVector3 places[3] = {CTaVector3(-2.5f, 0.0f, 0.0f), CTaVector3(2.0f, 1.0f, 1.0f),
                                  CTaVector3(0.0f, 2.5f, -1.5f)};
    const CTaMatrix44& vp = camera.GetViewProjectionMatrix();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode);
        Driver()->ClearColorDepth();
        std::vector<SPoint> corners;  // four a square, in order around it
        for (const CTaVector3& place : places)
        {
            auto preset = ScreenQuadPreset();
            preset->m_iDisplayMode = c.Mode;
            preset->m_vEmitterPosition = place;
            CTaParticleSystemBucket bucket;
            bucket.Initialize(*preset);
            bucket.Start();
            bucket.Update(0.25f);
            ASSERT_EQ(bucket.GetParticles().GetCount(), 1);
            bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), false);
            const double centre[3] = {place.x, place.y, place.z};
            const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& sign : signs)
            {
                double clip[4];
                for (int column = 0; column < 4; ++column)
                {
                    clip[column] = vp(3, column);
                    for (int k = 0; k < 3; ++k)
                        clip[column] += (centre[k] + sign[0] * c.Right[k] + sign[1] * c.Up[k]) * vp(k, column);
                }
                ASSERT_GT(clip[3], 0.0);
                corners.push_back(
                    {(clip[0] / clip[3] + 1.0) * 0.5 * kWidth, (1.0 - clip[1] / clip[3]) * 0.5 * kHeight});
            }
        }
        const std::vector<uint32_t> pixels = Picture();
        ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight));
        int wrong = 0;
        int covered[3] = {0, 0, 0};
        for (int j = 0; j < kHeight; ++j)
            for (int i = 0; i < kWidth; ++i)
            {
                const SPoint sample{double(i), double(j)};
                bool inside = false, onEdge = false;
                for (size_t q = 0; q < corners.size(); q += 4)
                {
                    const SPoint* k = &corners[q];
                    for (int e = 0; e < 4; ++e)
                        onEdge = onEdge || SegmentDistance(sample, k[e], k[(e + 1) % 4]) < 1.0;
                    const bool in = InsideTriangle(sample, k[0], k[1], k[2]) || InsideTriangle(sample, k[0], k[2], k[3]);
                    covered[q / 4] += in;
                    inside = inside || in;
                }
                if (onEdge)
                    continue;
                const uint32_t expected = inside ? 0xFFFFFFFFu : 0xFF000000u;
                const uint32_t actual = pixels[size_t(j * kWidth + i)];
                if (actual != expected && ++wrong <= 8)
                    ADD_FAILURE() << "pixel " << i << ", " << j << ": " << std::hex << actual << " instead of "
                                  << expected;
            }
        EXPECT_EQ(wrong, 0);
        // Each square is seen as more than a sliver.
        for (int q = 0; q < 3; ++q)
            EXPECT_GT(covered[q], 60) << "square " << q;
    }
    CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
}

// A three-frame list (red, green, blue) at 15 frames per second, white
// particles, after 0.25 s: frames 0 and 1 blended by 0.75.
TEST_F(ParticleBucketGL, AnimatedFramesBlendOnScreen)
{
    StartGL(32, 32);
    AddThreeFrameList();
    auto preset = ScreenQuadPreset();
    preset->m_TextureFileName = "flame.ifl";
    preset->m_bAnimatedTexture = true;
    preset->m_fAnimationSpeed = 15.0f;
    CTaParticleSystemBucket bucket;
    bucket.Initialize(*preset);
    bucket.Start();
    bucket.Update(0.25f);
    ASSERT_EQ(bucket.GetParticles().GetCount(), 1);
    ASSERT_NEAR(bucket.GetElapsedTime(), 0.25f, 1e-6f);
    bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), false);
    const uint32_t pixel = CentrePixel();
    EXPECT_NEAR(Channel(pixel, 16), 64, 1) << std::hex << pixel;
    EXPECT_NEAR(Channel(pixel, 8), 191, 1) << std::hex << pixel;
    EXPECT_NEAR(Channel(pixel, 0), 0, 1) << std::hex << pixel;
}

// The Normal techniques light rgb by 0.2 + 0.8 max(0, n . l), n the normal
// map's texel taken to view space, l = normalize(0, -200, 100); the texel
// comes from the diffuse map or from the blended frames.
TEST_F(ParticleBucketGL, NormalTechniquesLightInViewSpace)
{
    StartGL(32, 32);
    AddThreeFrameList();
    AddTexture("diffuse.tga", 0xFFFF8040u);
    AddTexture("towards.tga", 0xFF8000FFu);  // n about (0, -1, 1): towards the light
    AddTexture("away.tga", 0xFF80FF00u);     // n about (0, 1, -1): away from it
    // A view turned 90 degrees about z (x to y) with no projection.
    const CTaMatrix44 turned(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    struct SCase
    {
        const char* name;
        const char* normalMap;
        bool animated;
        bool turnedView;
        double texel[3];  // the diffuse or blended texel, 0..1
    };
    const SCase cases[] = {
        {"towards the light", "towards.tga", false, false, {1.0, 128 / 255.0, 64 / 255.0}},
        {"towards, view turned", "towards.tga", false, true, {1.0, 128 / 255.0, 64 / 255.0}},
        {"away from the light", "away.tga", false, false, {1.0, 128 / 255.0, 64 / 255.0}},
        {"animated, towards", "towards.tga", true, false, {0.25, 0.75, 0.0}},
    };
    for (const SCase& c : cases)
    {
        Driver()->ClearColorDepth();
        if (c.turnedView)
        {
            SetCamera(turned, CTaMatrix44(1));
        }
        else
        {
            CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        }
        auto preset = ScreenQuadPreset();
        preset->m_bNormalMap = true;
        preset->m_NormalMapFileName = c.normalMap;
        preset->m_TextureFileName = c.animated ? "flame.ifl" : "diffuse.tga";
        preset->m_bAnimatedTexture = c.animated;
        preset->m_fAnimationSpeed = 15.0f;
        CTaParticleSystemBucket bucket;
        bucket.Initialize(*preset);
        bucket.Start();
        bucket.Update(0.25f);
        ASSERT_EQ(bucket.GetParticles().GetCount(), 1) << c.name;
        ASSERT_NEAR(bucket.GetElapsedTime(), 0.25f, 1e-6f) << c.name;
        bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), false);
        // The expected light from the texel bytes.
        const uint32_t texel = std::string(c.normalMap) == "towards.tga" ? 0xFF8000FFu : 0xFF80FF00u;
        double n[3] = {2.0 * Channel(texel, 16) / 255.0 - 1.0, 2.0 * Channel(texel, 8) / 255.0 - 1.0,
                       2.0 * Channel(texel, 0) / 255.0 - 1.0};
        if (c.turnedView)
        {
            // (x, y, z) times the turn: (-y, x, z).
            const double x = n[0];
            n[0] = -n[1];
            n[1] = x;
        }
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const double l[3] = {0.0, -200.0 / std::sqrt(50000.0), 100.0 / std::sqrt(50000.0)};
        const double light = 0.2 + 0.8 * std::max(0.0, (n[0] * l[0] + n[1] * l[1] + n[2] * l[2]) / length);
        const uint32_t pixel = CentrePixel();
        const int shifts[3] = {16, 8, 0};
        for (int k = 0; k < 3; ++k)
        {
            const double expected = std::min(1.0, c.texel[k] * light) * 255.0;
            EXPECT_NEAR(Channel(pixel, shifts[k]), expected, 1.5) << c.name << " channel " << k << std::hex << " "
                                                                   << pixel;
        }
    }
}
// The editor's gizmos of a bucket without particles, no camera (clip space is
// the world): the emitter's cross in red along the picture's diagonals, then
// the receiver's cross in blue, or else the range's sphere of radius 0.5 in
// green of alpha 0.25 (its half behind z = 0 is clipped: one layer of a
// quarter of 255 over black).
TEST_F(ParticleBucketGL, EditorGizmoColours)
{
    constexpr int kSide = 32;
    StartGL(kSide, kSide);
    // Distance of pixel (i, j) from the cross of lines x = +-y about clip
    // point (cx, 0), in pixels.
    const auto crossDistance = [](int i, int j, double cx) {
        const double x = double(i) - (cx + 1.0) * 0.5 * kSide, y = double(j) - 0.5 * kSide;
        return std::min(std::fabs(x - y), std::fabs(x + y)) / std::sqrt(2.0);
    };
    for (int receiver = 0; receiver < 2; ++receiver)
    {
        Driver()->ClearColorDepth();
        auto preset = ScreenQuadPreset();
        preset->m_fRangeMax = 0.5f;
        preset->m_iReceiverType = receiver;
        preset->m_vReceiverPosition = CTaVector3(0.5f, 0.0f, 0.0f);
        CTaParticleSystemBucket bucket;
        bucket.Initialize(*preset);
        bucket.SetShowEmitters(true);
        ASSERT_EQ(bucket.GetParticles().GetCount(), 0);
        bucket.Render(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f), true);
        const std::vector<uint32_t> pixels = Picture();
        ASSERT_EQ(pixels.size(), size_t(kSide * kSide));
        int red = 0, blue = 0, wrong = 0;
        for (int j = 0; j < kSide; ++j)
        {
            for (int i = 0; i < kSide; ++i)
            {
                const uint32_t pixel = pixels[size_t(j * kSide + i)];
                const double fromCentre = std::hypot(double(i) - 0.5 * kSide, double(j) - 0.5 * kSide);
                bool expected = true;
                if (pixel == 0xFFFF0000u)
                {
                    ++red;
                    expected = crossDistance(i, j, 0.0) < 1.5;
                }
                else if (pixel == 0xFF0000FFu)
                {
                    ++blue;
                    expected = receiver != 0 && crossDistance(i, j, 0.5) < 1.5;
                }
                else if (pixel != 0xFF000000u)
                {
                    // Only the range blends: green, over red near the cross.
                    expected = receiver == 0 && fromCentre < 9.0;
                }
                if (!expected && ++wrong <= 5)
                {
                    ADD_FAILURE() << "receiver " << receiver << " pixel " << i << ", " << j << ": " << std::hex
                                  << pixel;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "receiver " << receiver;
        EXPECT_GT(red, 10) << "receiver " << receiver;
        if (receiver != 0)
        {
            EXPECT_GT(blue, 10);
        }
        else
        {
            // Inside the sphere, away from the cross.
            const uint32_t green = pixels[size_t(10 * kSide + 16)];
            EXPECT_EQ(Channel(green, 16), 0) << std::hex << green;
            EXPECT_NEAR(Channel(green, 8), 64, 1) << std::hex << green;
            EXPECT_EQ(Channel(green, 0), 0) << std::hex << green;
        }
    }
}
}  // namespace
