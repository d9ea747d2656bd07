// The light pre-pass renderer on llvmpipe with the sample's entity effects:
// an entity marked "Render if Occluded" is drawn again, in its unlit
// occluded form, exactly where an occluder in front of it covers it, and
// nowhere a "Not an Occluder" wall or a wall behind it lies; quads under the
// sun, and a textured plane with boxes casting shadows, match a CPU ray cast
// of docs/shading.md, with light pre-pass lighting on and with the direct
// effects; ambient occlusion darkens only where the numpy evaluation of the
// occlusion chain over the ray-cast depth finds occluders. Without its
// context the test fails.
#include <algorithm>
#include <cmath>

#include "render/TaLightPrePassSceneTestSupport.h"

using namespace ta_lpp_test;

namespace ta_lpp_gl_test
{

// Red entity behind: lit it is half red, drawn again occluded it is full red
// (its colour unlit), exactly under the occluder; the walls are half blue.
TEST_F(LightPrePassGL, OccludedEntityShowsThroughOccludersOnly)
{
    Start(CTaDisplayOptions());
    ASSERT_FALSE(HasFatalFailure());
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    settings->SetDirectionalLightVector(CTaVector3(0.0f, 0.0f, 1.0f));
    settings->SetDirectionalLightColor(CTaRGBA<float>(0.5f, 0.5f, 0.5f, 1.0f));

    const SQuad entity = {-0.5f, -0.5f, 0.5f, 0.5f, 5.0f};
    const SQuad wall = {0.25f, -0.25f, 1.0f, 1.0f, 3.0f};            // in front: an occluder
    const SQuad notAnOccluder = {-1.0f, 0.25f, -0.25f, 1.0f, 3.0f};  // in front, marked
    const SQuad behind = {-1.0f, -1.0f, 1.0f, -0.375f, 8.0f};        // behind the entity
    CTestEntity* hidden = Quad(entity, Textured("red.tga"));
    hidden->SetRenderIfOccluded(true);
    hidden->SetRenderIfOccludedColor(CTaRGBA<float>(1, 1, 1, 1), CTaRGBA<float>(0, 0, 0, 0));
    const SMaterials blue = Textured("blue.tga");
    Quad(wall, blue);
    Quad(notAnOccluder, blue)->SetNotAnOccluder(true);
    Quad(behind, blue);

    const std::vector<uint32_t> pixels = Draw(CTaDisplayOptions());
    ASSERT_EQ(size_t(kSize * kSize), pixels.size());
    int again = 0;
    int mismatches = 0;
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px)
        {
            const float x = X(px), y = Y(py);
            int r = 0, b = 0, a = 0;
            if (entity.Covers(x, y) && wall.Covers(x, y))
            {
                r = 255, a = 255;  // drawn again, unlit
                ++again;
            }
            else if (entity.Covers(x, y) && !notAnOccluder.Covers(x, y))
                r = 128, a = 255;
            else if (wall.Covers(x, y) || notAnOccluder.Covers(x, y) || behind.Covers(x, y))
                b = 128, a = 255;
            const uint32_t got = pixels[size_t(py * kSize + px)];
            if ((std::abs(Channel(got, 16) - r) > 1 || Channel(got, 8) != 0 || std::abs(Channel(got, 0) - b) > 1 ||
                 Channel(got, 24) != a) &&
                ++mismatches <= 10)
                ADD_FAILURE() << "pixel " << px << ", " << py << ": " << std::hex << got << std::dec << " against r "
                              << r << " b " << b << " a " << a;
        }
    EXPECT_EQ(0, mismatches);
    EXPECT_EQ(8 * 24, again);
}

// Quads of three colours at three depths under a tilted sun, against a ray
// cast along the camera's axis through docs/shading.md (no shadow map, no
// occlusion, black specular): the nearest quad's albedo times (N·L × sun +
// ambient). The direct effects, lit by the sun alone in white, give the same
// picture.
TEST_F(LightPrePassGL, QuadsUnderTheSunMatchTheRayCast)
{
    for (bool lightPrePass : {true, false})
    {
        SCOPED_TRACE(lightPrePass ? "light pre-pass" : "direct");
        CTaDisplayOptions options;
        options.m_bLightPrePass = lightPrePass;
        Start(options);
        ASSERT_FALSE(HasFatalFailure());
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        const CTaVector3 sun(0.3f, -0.4f, 1.0f);
        settings->SetDirectionalLightVector(sun);
        settings->SetDirectionalLightColor(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f));
        settings->SetAmbientColor(CTaRGBA<float>(0.1f, 0.1f, 0.1f, 1.0f));

        struct SLayer
        {
            SQuad quad;
            const char* texture;
            uint32_t albedo;
        } const layers[] = {
            {{-1.0f, -1.0f, 1.0f, 1.0f, 9.0f}, "grey.tga", 0xC0C0C0u},
            {{-0.75f, -0.5f, 0.25f, 0.5f, 6.0f}, "red.tga", 0xFF0000u},
            {{-0.25f, -0.75f, 0.75f, 0.25f, 4.0f}, "blue.tga", 0x0000FFu},
        };
        for (const SLayer& layer : layers)
            Quad(layer.quad, Textured(layer.texture));
        const std::vector<uint32_t> pixels = Draw(options);
        ASSERT_EQ(size_t(kSize * kSize), pixels.size());

        // N = (0, 0, −1), L = −normalize(sun).
        const float length = std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
        const float lit = std::max(sun.z / length, 0.0f) + 0.1f;
        int worst = 0;
        for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px)
            {
                const SLayer* nearest = nullptr;
                for (const SLayer& layer : layers)
                    if (layer.quad.Covers(X(px), Y(py)) && (!nearest || layer.quad.z < nearest->quad.z))
                        nearest = &layer;
                const uint32_t got = pixels[size_t(py * kSize + px)];
                for (int shift : {16, 8, 0})
                {
                    const float albedo = nearest ? float((nearest->albedo >> shift) & 0xFF) / 255.0f : 0.0f;
                    const int expected = int(std::lround(std::min(albedo * lit, 1.0f) * 255.0f));
                    worst = std::max(worst, std::abs(Channel(got, shift) - expected));
                }
                EXPECT_EQ(nearest ? 255 : 0, Channel(got, 24));
            }
        EXPECT_LE(worst, 2);
        TearDown();
    }
}

TEST_F(LightPrePassSceneGL, TexturedPlaneAndBoxesMatchTheRayCast)
{
    std::vector<uint32_t> pictures[2];
    for (bool lightPrePass : {true, false})
    {
        SCOPED_TRACE(lightPrePass ? "light pre-pass" : "direct");
        CTaDisplayOptions options;
        options.m_bLightPrePass = lightPrePass;
        StartScene(options);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<uint32_t> pixels = DrawScene(options, false);
        ASSERT_EQ(size_t(kSceneSize * kSceneSize), pixels.size());
        int compared = 0, shadowed = 0, worst = 0, mismatches = 0;
        for (int py = 0; py < kSceneSize; ++py)
            for (int px = 0; px < kSceneSize; ++px)
            {
                if (InBand(px, py))
                    continue;
                const SSample& sample = m_samples[size_t(py * kSceneSize + px)];
                const uint32_t got = pixels[size_t(py * kSceneSize + px)];
                ++compared;
                shadowed += sample.shadowed;
                int error = std::abs(Channel(got, 24) - (sample.key ? 255 : 0));
                for (int c = 0; c < 3; ++c)
                    error = std::max(error, std::abs(Channel(got, 16 - 8 * c) - Expected(sample, c)));
                worst = std::max(worst, error);
                if (error > 2 && ++mismatches <= 10)
                    ADD_FAILURE() << "pixel " << px << ", " << py << ": " << std::hex << got << std::dec
                                  << " against " << Expected(sample, 0) << " " << Expected(sample, 1) << " "
                                  << Expected(sample, 2) << (sample.shadowed ? " in shadow" : "");
            }
        EXPECT_EQ(0, mismatches);
        EXPECT_LE(worst, 2);
        EXPECT_GT(compared, kSceneSize * kSceneSize / 2);
        EXPECT_GT(shadowed, 300);  // the boxes' shadows are seen and compared
        pictures[lightPrePass ? 0 : 1] = pixels;
        TearDown();
    }
    // The two lightings give one picture.
    int worst = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i)
        for (int shift : {0, 8, 16, 24})
            worst = std::max(worst, std::abs(Channel(pictures[0][i], shift) - Channel(pictures[1][i], shift)));
    EXPECT_LE(worst, 2);
}

// Occlusion changes a pixel only where the occlusion chain, evaluated in
// numpy over the ray-cast depth with the shipped kernel, finds occluders.
TEST_F(LightPrePassSceneGL, OcclusionDarkensOnlyNearOccluders)
{
    StartScene(CTaDisplayOptions());
    ASSERT_FALSE(HasFatalFailure());
    unsigned width = 0, height = 0;
    const std::vector<uint32_t> kernel =
        ta_render_test::ReadTga(ta_render_test::SampleTextureFolder() / "_ssao_kernel.tga", width, height);
    ASSERT_EQ(16u, kernel.size());
    AddTexture("_ssao_kernel.tga", 4, 4, kernel);
    const std::vector<uint32_t> off = DrawScene(CTaDisplayOptions(), false);
    const std::vector<uint32_t> on = DrawScene(CTaDisplayOptions(), true);
    ASSERT_EQ(off.size(), on.size());

    std::vector<float> depth;
    for (const SSample& sample : m_samples)
        depth.push_back(sample.depth);
    auto bytes = [](const void* data, size_t size) {
        return ta_test_support::Bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    };
    ta_test_support::WriteFileBytes(m_Folder / "depth.raw", bytes(depth.data(), depth.size() * 4));
    ta_test_support::WriteFileBytes(m_Folder / "kernel.raw", bytes(kernel.data(), kernel.size() * 4));
    char radius[32], falloff[32];
    snprintf(radius, sizeof(radius), "%.9g", double(1.0f / 30.0f));
    snprintf(falloff, sizeof(falloff), "%.9g", double(1.0f / 3.0f));
    ASSERT_TRUE(ta_render_test::RunReference(
        "ssao_reference.py", {(m_Folder / "depth.raw").string(), (m_Folder / "kernel.raw").string(),
                              (m_Folder / "ao.raw").string(), std::to_string(kSceneSize), std::to_string(kSceneSize),
                              "1", "21", radius, falloff}));
    const ta_test_support::Bytes ao = ta_test_support::ReadFileBytes(m_Folder / "ao.raw");
    ASSERT_EQ(size_t(kSceneSize * kSceneSize / 4), ao.size());

    int changed = 0, strayChanges = 0;
    for (int py = 0; py < kSceneSize; ++py)
        for (int px = 0; px < kSceneSize; ++px)
        {
            const size_t i = size_t(py * kSceneSize + px);
            int difference = 0;
            for (int shift : {0, 8, 16, 24})
                difference = std::max(difference, std::abs(Channel(on[i], shift) - Channel(off[i], shift)));
            if (difference <= 2)
                continue;
            ++changed;
            const int open = ao[size_t(py / 2 * (kSceneSize / 2) + px / 2)];
            if (open >= 254 && ++strayChanges <= 10)
                ADD_FAILURE() << "pixel " << px << ", " << py << " darkened by " << difference
                              << " where nothing occludes it";
        }
    EXPECT_EQ(0, strayChanges);
    EXPECT_GT(changed, 500);  // around the boxes' feet
}

}  // namespace ta_lpp_gl_test
