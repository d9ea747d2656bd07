// The light pass and the ambient occlusion drawing on llvmpipe, each against
// a numpy evaluation of docs/shading.md: a test-made G-buffer lit by the sun
// and tiles of 0, 1, 5 and 47 point lights; the depth of a box on a plane
// through the whole occlusion chain with the shipped kernel; a plane facing
// the camera left open; and the clear.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "math/TaRandomValue.h"
#include "objects/TaCamera.h"
#include "objects/TaLight.h"
#include "render/TaFullScreenEffectLightPass.h"
#include "render/TaFullScreenEffectSSAO.h"
#include "render/TaFullScreenEffectTestSupport.h"
#include "scene/TaGlobalSettings.h"

using namespace ta_render_test;

namespace ta_fullscreen_effect_lighting_gl_test
{

// The light pass splits the target into 16 × 8 tiles, here of 4 × 6 pixels, and the occlusion
// works at half the size, 32 × 24.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

class LightingEffectGLTest : public EffectFixture
{
protected:
    void SetUp() override
    {
        StartEffects(TA_RENDER_BACKEND_OPENGL_HEADLESS, kWidth, kHeight);
        Driver()->SetDepthStencilTarget(nullptr);
    }
    // The light manager is shared by the whole process, so the tiles filled by one test are
    // emptied before the next one runs.
    void TearDown() override
    {
        CTaLightManager::GetInstance()->ClearVisibleLights();
        EffectFixture::TearDown();
    }

    // A perspective camera at (0, −10, 5) looking at the origin, near 1, far 100.
    static CTaCamera MakeCamera()
    {
        // The planes 1 and 100 must agree with those in DepthOf and with those handed to the
        // occlusion reference, or the depths would no longer fit the projection.
        CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("eye"), true,
                         CTaCamera::EType(CTaCamera::EType::e_type_3d_perspective), CTaVector3(0, -10, 5),
                         CTaVector3(0, 0, 0), 1.0f, 100.0f, 0.7853982f);
        camera.SetViewport(float(kWidth), float(kHeight));
        // Comes after the viewport is set, so that the matrices read later belong to the 64 × 48
        // target.
        camera.Update();
        return camera;
    }

    // The post-projection depth of a view depth for the camera's planes.
    static float DepthOf(float viewDepth)
    {
        const CTaVector4 ab = CTaFullScreenEffectSSAO::ComputeZNearFarAB(1.0f, 100.0f);
        // With planes 1 and 100 the constants are about 1.0101 and -1.0101: view depth 1 gives 0,
        // 20 gives about 0.9596 and 100 gives 1. The view depth must not be 0.
        return ab.z + ab.w / viewDepth;
    }

    ITaGpuTexture* MakeDepth(const std::vector<float>& depth)
    {
        return MakeDeviceTexture(kWidth, kHeight, TA_GPU_FMT_R32F, depth.data(), depth.size() * sizeof(float));
    }

    // The shipped kernel texture, registered as the effect finds it; its texels as bytes.
    ta_test_support::Bytes RegisterKernel()
    {
        // The checks here are EXPECT because ASSERT cannot be used in a function that returns a
        // value. The bytes returned are the texels given to the texture, so the effect and the
        // reference work from the same kernel.
        unsigned width = 0;
        unsigned height = 0;
        const std::vector<uint32_t> texels = ReadTga(SampleTextureFolder() / "_ssao_kernel.tga", width, height);
        EXPECT_EQ(4u, width);
        EXPECT_EQ(4u, height);
        CTaTexture* kernel = new CTaTexture(CTaIdentifier("_ssao_kernel.tga"));
        EXPECT_TRUE(kernel->LoadFromMemory(width, height, texels.data()));
        // The test keeps no hold on the texture after this; the effect reaches it through the
        // manager, so it has to be registered before the effect is started.
        CTaTextureManager::GetInstance()->AddObject(kernel, "_ssao_kernel.tga");
        return ta_test_support::Bytes(reinterpret_cast<const uint8_t*>(texels.data()),
                                      reinterpret_cast<const uint8_t*>(texels.data() + texels.size()));
    }
};

std::string Number(double value)
{
    char text[32];
    // Nine significant digits are enough to bring a 32-bit float back unchanged, so the reference
    // computes with the same numbers as the effect.
    snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

// Writes a JSON list, such as [1, 0.5]. The comma goes before every value but the first, and a
// count of 0 gives [].
std::string Numbers(const float* values, int count)
{
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? ", " : "") + Number(values[i]);
    return text + "]";
}

TEST_F(LightingEffectGLTest, LightPassMatchesTheNumpyReference)
{
    // The G-buffer: normals leaning about the view direction, shininess 2 to
    // 200, the depth of a gently tilted surface around the origin; the top
    // left corner is empty (depth 1).
    CTaRandomValue random(61);
    std::vector<uint32_t> normals(size_t(kWidth * kHeight));
    std::vector<float> depth(normals.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const float nx = std::sin(float(x) * 0.21f) * 0.6f;
            const float ny = -0.8f + std::cos(float(y) * 0.17f) * 0.2f;
            const float nz = 0.5f + 0.3f * std::sin(float(x + y) * 0.1f);
            // Cannot be zero, as ny stays between -1 and -0.6, so the divisions below are defined.
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            // Maps -1 to 1 onto 0 to 255: -1 gives 0, 0 gives 128 by rounding 127.5 up, and 1
            // gives 255.
            auto byte = [](float v) { return uint32_t(std::lround((v * 0.5f + 0.5f) * 255.0f)); };
            const uint32_t shininess = 2 + uint32_t((x * 7 + y * 13) % 199);
            // Shininess goes into alpha and the normal's x, y and z into red, green and blue. The
            // remainder of 199 keeps shininess between 2 and 200.
            normals[size_t(y * kWidth + x)] = (shininess << 24) | (byte(nx / length) << 16) |
                                               (byte(ny / length) << 8) | byte(nz / length);
            // The corner is 6 × 5 pixels. Elsewhere the view depth runs from 9 to about 14, well
            // within the planes.
            depth[size_t(y * kWidth + x)] = x < 6 && y < 5 ? 1.0f : DepthOf(9.0f + float(y) * 0.08f + float(x) * 0.02f);
        }
    std::vector<uint32_t> occlusion(size_t(kWidth / 2 * kHeight / 2));
    // Grey from 128 to 255; the multiplication copies one byte into all three colour channels. The
    // second texel gets 128 + 37 = 165.
    for (size_t i = 0; i < occlusion.size(); ++i)
        occlusion[i] = 0xFF000000u | 0x010101u * uint32_t(128 + (i * 37) % 128);

    // Tiles of 0, 1, 5 and 47 lights in turn, each light at its own place.
    CTaLightManager* lights = CTaLightManager::GetInstance();
    std::string tiles = "[";
    for (int tile = 0; tile < 128; ++tile)
    {
        // Four divides the 16 columns, so the count depends on the column alone: columns 0, 4, 8
        // and 12 have no lights, and columns 3, 7, 11 and 15 have 47.
        const int count = (const int[]){0, 1, 5, 47}[tile % 4];
        std::vector<CTaVector4> positions;
        std::vector<CTaVector4> colours;
        tiles += tile ? ", [" : "[";
        for (int i = 0; i < count; ++i)
        {
            // Drawn first because the far distance is built on it: far is near plus 3 to 9, so the
            // range between the two is not empty.
            const float near = random.GetNextFloat(0.5f, 2.0f);
            positions.emplace_back(random.GetNextFloat(-4, 4), random.GetNextFloat(-4, 2), random.GetNextFloat(-2, 2), near);
            colours.emplace_back(random.GetNextFloat(0, 1), random.GetNextFloat(0, 1), random.GetNextFloat(0, 1),
                                 near + random.GetNextFloat(3, 9));
            // Read back from the lists rather than drawn again. The order in which the arguments
            // above are evaluated is open in C++, and this way the reference still gets the very
            // values the effect gets.
            float values[8] = {positions.back().x, positions.back().y, positions.back().z, positions.back().w,
                               colours.back().x,   colours.back().y,   colours.back().z,   colours.back().w};
            tiles += (i ? ", " : "") + Numbers(values, 8);
        }
        tiles += "]";
        lights->SetVisibleLights(tile % 16, tile / 16, positions.data(), colours.data(), count);
    }
    tiles += "]";

    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    // The settings are shared by the whole process; the old sun is kept here and put back at the
    // end.
    const CTaVector3 oldVector = settings->GetDirectionalLightVector();
    const CTaRGBA<float> oldColour = settings->GetDirectionalLightColor();
    // The same vector and colour stand as plain numbers in the JSON text below; a change here has
    // to be made there too.
    settings->SetDirectionalLightVector(CTaVector3(0.3f, 0.5f, -1.0f));
    settings->SetDirectionalLightColor(CTaRGBA<float>(0.6f, 0.5f, 0.4f, 1.0f));

    CTaFullScreenEffectLightPass light;
    light.Initialize(kWidth, kHeight);
    CTaTexture* normalTexture = MakeTexture(kWidth, kHeight, normals);
    CTaTexture* ssaoTexture = MakeTexture(kWidth / 2, kHeight / 2, occlusion);
    light.SetNormalShininessMap(normalTexture->GetTextureRef(), nullptr);
    light.SetDepthMap(MakeDepth(depth), nullptr);
    light.SetSSAOMap(ssaoTexture->GetTextureRef());
    CTaCamera camera = MakeCamera();
    light.RenderLightPass(&camera, lights);
    ASSERT_NE(nullptr, light.GetLightTexture());
    const std::vector<uint8_t> halves = ReadBytes(light.GetLightRenderTexture());
    // Eight bytes to a pixel: four channels of one half float each.
    ASSERT_EQ(size_t(kWidth * kHeight * 8), halves.size());

    // Writes the file and returns its path, so that building the JSON text also puts the three
    // input files in place before the script runs.
    auto write = [&](const char* name, const void* data, size_t size) {
        ta_test_support::WriteFileBytes(m_folder / name, ta_test_support::Bytes(static_cast<const uint8_t*>(data),
                                                                                static_cast<const uint8_t*>(data) + size));
        return (m_folder / name).string();
    };
    const CTaVector3& eye = camera.GetRelativePosition();
    const float eyeValues[3] = {eye.x, eye.y, eye.z};
    // Describes the whole scene to the script. The occlusion share of 0.9 has to be the one the
    // effect starts with, as this test does not set it.
    const std::string json =
        "{\"width\": " + std::to_string(kWidth) + ", \"height\": " + std::to_string(kHeight) +
        ", \"view\": " + Numbers(camera.GetViewMatrix().m, 16) + ", \"projection\": " +
        Numbers(camera.GetProjectionMatrix().m, 16) + ", \"camera\": " + Numbers(eyeValues, 3) +
        ", \"sun_vector\": [0.3, 0.5, -1], \"sun_colour\": [0.6, 0.5, 0.4], \"ssao_factor\": 0.9, \"tiles\": " + tiles +
        ", \"normals\": \"" + write("normals.raw", normals.data(), normals.size() * 4) + "\", \"depth\": \"" +
        write("depth.raw", depth.data(), depth.size() * 4) + "\", \"ssao\": \"" +
        write("ssao.raw", occlusion.data(), occlusion.size() * 4) + "\"}";
    ta_test_support::WriteFileText(m_folder / "light.json", json);
    ASSERT_TRUE(RunReference("lightpass_reference.py",
                             {(m_folder / "light.json").string(), (m_folder / "light_out.raw").string()}));
    const ta_test_support::Bytes reference = ta_test_support::ReadFileBytes(m_folder / "light_out.raw");
    // The reference holds four 32-bit floats to a pixel, twice the size of the effect's halves.
    ASSERT_EQ(size_t(kWidth * kHeight * 16), reference.size());

    int mismatches = 0;
    int lit = 0;
    for (size_t i = 0; i < size_t(kWidth * kHeight * 4); ++i)
    {
        float expected = 0;
        memcpy(&expected, reference.data() + i * 4, 4);
        const float got = HalfToFloat(uint16_t(halves[i * 2] | (halves[i * 2 + 1] << 8)));
        lit += expected > 0.01f;
        // Allows 1 percent, or 0.001 where the value is below 0.1. The comparison is written as a
        // negated <= so that a NaN counts as a mismatch too.
        if (!(std::fabs(got - expected) <= std::max(1e-2f * std::fabs(expected), 1e-3f)) && ++mismatches <= 10)
            ADD_FAILURE() << "pixel " << i / 4 << " channel " << i % 4 << ": " << got << " against " << expected;
    }
    EXPECT_EQ(0, mismatches);
    // More than a quarter of all channels must hold light; two black pictures would otherwise
    // agree.
    EXPECT_GT(lit, kWidth * kHeight);
    // The empty corner holds no light.
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(0, halves[size_t(channel) * 2] | halves[size_t(channel) * 2 + 1]);

    light.Release();
    settings->SetDirectionalLightVector(oldVector);
    settings->SetDirectionalLightColor(oldColour);
}

TEST_F(LightingEffectGLTest, OcclusionOfABoxOnAPlaneMatchesTheNumpyReference)
{
    // Comes before the effect is initialised, so that the kernel can be found, and keeps the bytes
    // for the reference.
    const ta_test_support::Bytes kernel = RegisterKernel();
    // A floor rising away from the camera towards the top of the screen, and
    // a box standing 3 units in front of it.
    std::vector<float> depth(size_t(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // View depth 19.6 in the top row and 10.2 in the bottom one. The box takes 3 off that
            // over 20 × 16 pixels, which makes the sharp steps in depth that occlusion comes from.
            float z = 10.0f + 0.2f * float(kHeight - y);
            if (x >= 20 && x < 40 && y >= 18 && y < 34)
                z -= 3.0f;
            depth[size_t(y * kWidth + x)] = DepthOf(z);
        }
    CTaFullScreenEffectSSAO ssao;
    ssao.Initialize(kWidth, kHeight);
    ssao.SetRadius(0.15f);
    ssao.SetFalloff(1.0f / 3.0f);
    ssao.SetDepthTexture(MakeDepth(depth));
    CTaCamera camera = MakeCamera();
    ssao.RenderSSAO(&camera);
    const std::vector<uint32_t> result = ReadARGB(&ssao.GetSSAOTexture());
    ASSERT_EQ(size_t(kWidth / 2 * kHeight / 2), result.size());

    const std::filesystem::path depthFile = m_folder / "ssao_depth.raw";
    ta_test_support::WriteFileBytes(depthFile, ta_test_support::Bytes(reinterpret_cast<const uint8_t*>(depth.data()),
                                                                      reinterpret_cast<const uint8_t*>(depth.data() + depth.size())));
    ta_test_support::WriteFileBytes(m_folder / "kernel.raw", kernel);
    // Near, far, radius and falloff must be the ones the camera and the effect were given above.
    // The last two go through Number to keep their exact values.
    ASSERT_TRUE(RunReference("ssao_reference.py",
                             {depthFile.string(), (m_folder / "kernel.raw").string(), (m_folder / "ssao_out.raw").string(),
                              std::to_string(kWidth), std::to_string(kHeight), "1", "100", Number(0.15f),
                              Number(1.0f / 3.0f)}));
    const ta_test_support::Bytes reference = ta_test_support::ReadFileBytes(m_folder / "ssao_out.raw");
    // The reference has one byte to a pixel, and the three colour channels of the result are each
    // held against it.
    ASSERT_EQ(result.size(), reference.size());
    int worst = 0;
    int occluded = 0;
    for (size_t i = 0; i < result.size(); ++i)
    {
        for (int channel = 0; channel < 3; ++channel)
            worst = std::max(worst, std::abs(int((result[i] >> (8 * channel)) & 0xFF) - int(reference[i])));
        occluded += reference[i] < 250;
        EXPECT_EQ(0xFFu, result[i] >> 24);
    }
    EXPECT_LE(worst, 2);
    // Also proves that the chain did something: a white picture would pass the other checks if the
    // reference were white too.
    EXPECT_GT(occluded, 20);  // the floor around the box is darkened

    // A plane facing the camera occludes nothing.
    ssao.SetDepthTexture(MakeDepth(std::vector<float>(depth.size(), DepthOf(20.0f))));
    ssao.RenderSSAO(&camera);
    for (uint32_t pixel : ReadARGB(&ssao.GetSSAOTexture()))
        ASSERT_EQ(0xFFFFFFFFu, pixel);

    // The clear reads (255, 255, 255) with alpha 0, exactly.
    ssao.ClearSSAO();
    // Alpha tells the clear from a drawn result: the chain leaves 255 there, the clear 0.
    for (uint32_t pixel : ReadARGB(&ssao.GetSSAOTexture()))
        ASSERT_EQ(0x00FFFFFFu, pixel);
    ssao.Release();
}

}  // namespace ta_fullscreen_effect_lighting_gl_test
