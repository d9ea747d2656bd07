// The ambient occlusion and the light pass on the recording device: the
// depth constants, the chain's order and targets, the clear, the tiles and
// their passes chosen by light count, the tile quads, the parameters the
// light pass sends, and both effects without their files.
#include <gtest/gtest.h>

#include "objects/TaCamera.h"
#include "objects/TaLight.h"
#include "render/TaFullScreenEffectLightPass.h"
#include "render/TaFullScreenEffectSSAO.h"
#include "render/TaFullScreenEffectTestSupport.h"
#include "render/TaPrimitiveTestSupport.h"
#include "scene/TaGlobalSettings.h"

using namespace ta_render_test;

namespace ta_fullscreen_effect_lighting_test
{

constexpr CTaRenderTexture::ETarget kTarget0 = CTaRenderTexture::e_target_color0;

class LightingEffectTest : public EffectFixture
{
protected:
    // The recording device writes a log of its calls, which the tests read instead of pixels.
    void SetUp() override { StartEffects(TA_RENDER_BACKEND_RECORDING, 1280, 720); }
    // Empties the tiles of the shared light manager, which would otherwise still be filled when
    // the next test draws.
    void TearDown() override
    {
        CTaLightManager::GetInstance()->ClearVisibleLights();
        EffectFixture::TearDown();
    }

    // A perspective camera at (0, −10, 5) looking at the origin, viewport 1280 × 720.
    static CTaCamera MakeCamera(float zNear = 1.0f, float zFar = 40000.0f)
    {
        // The planes are parameters so that the occlusion test can draw with two different pairs
        // and see which values follow the camera.
        CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("eye"), true,
                         CTaCamera::EType(CTaCamera::EType::e_type_3d_perspective), CTaVector3(0, -10, 5),
                         CTaVector3(0, 0, 0), zNear, zFar, 0.7853982f);
        camera.SetViewport(1280, 720);
        camera.Update();
        return camera;
    }
};

TEST(LightingEffectNumbersTest, DepthConstantsAndTiles)
{
    // The third value is far / (far - near), 40000 / 39999 = 1.000025, and the fourth is that
    // times -near. Depth is then the third plus the fourth over the view depth: 0 at the near
    // plane and 1 at the far one.
    const CTaVector4 ab = CTaFullScreenEffectSSAO::ComputeZNearFarAB(1.0f, 40000.0f);
    EXPECT_EQ(1.0f, ab.x);
    EXPECT_EQ(40000.0f, ab.y);
    EXPECT_NEAR(1.000025f, ab.z, 1e-6f);
    EXPECT_NEAR(-1.000025f, ab.w, 1e-6f);

    // 1280 × 720: tiles of 80 × 90 pixels.
    struct SCase
    {
        int Column, Row;
        // Left, top, right and bottom in pixels, then the same four as shares of the screen.
        float Expected[8];
    };
    // The first tile, the last and one between. For column 3, row 2: left is 3 × 80 = 240 and top
    // 2 × 90 = 180; as shares they are 240 / 1280 = 0.1875 and 180 / 720 = 0.25.
    for (const SCase& c : {SCase{0, 0, {0, 0, 80, 90, 0, 0, 0.0625f, 0.125f}},
                           SCase{15, 7, {1200, 630, 1280, 720, 0.9375f, 0.875f, 1, 1}},
                           SCase{3, 2, {240, 180, 320, 270, 0.1875f, 0.25f, 0.25f, 0.375f}}})
    {
        SCOPED_TRACE(testing::Message() << c.Column << ", " << c.Row);
        float tile[8];
        CTaFullScreenEffectLightPass::ComputeTile(CTaVector2(1280, 720), c.Column, c.Row, tile);
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(c.Expected[i], tile[i]) << i;
    }

    // The first tile on a 1280 × 720 light texture, in clip space: pixel
    // edges half a pixel up and left.
    CTaFullScreenEffectLightPass::SVertex v[4];
    CTaFullScreenEffectLightPass::MakeQuad(1280, 720, 0, 0, 80, 90, 0.1f, 0.2f, 0.3f, 0.4f, v);
    // Corners in strip order: top left, top right, bottom left, bottom right. Half a pixel is 1 /
    // 1280 across and 1 / 720 down in clip space, so the left edge is -1 - 0.00078 and the right
    // one -0.875 - 0.00078.
    const float expected[4][4] = {{-1.00078f, 1.00139f, 0.1f, 0.2f},
                                  {-0.87578f, 1.00139f, 0.3f, 0.2f},
                                  {-1.00078f, 0.75139f, 0.1f, 0.4f},
                                  {-0.87578f, 0.75139f, 0.3f, 0.4f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i][0], v[i].Position[0], 1e-5f) << i;
        EXPECT_NEAR(expected[i][1], v[i].Position[1], 1e-5f) << i;
        // Texture coordinates are handed through without arithmetic, so they are compared exactly,
        // while the positions get a tolerance.
        EXPECT_EQ(expected[i][2], v[i].TexCoord[0]) << i;
        EXPECT_EQ(expected[i][3], v[i].TexCoord[1]) << i;
    }
}

TEST(LightManagerTilesTest, TilesKeepTheirListsAndRefuseOutsideTheGrid)
{
    CTaLightManager* lights = CTaLightManager::GetInstance();
    // This test runs without the fixture, so it empties the shared manager itself, here and at its
    // end.
    lights->ClearVisibleLights();
    const CTaVector4 positions[2] = {CTaVector4(1, 2, 3, 4), CTaVector4(5, 6, 7, 8)};
    const CTaVector4 colours[2] = {CTaVector4(0.1f, 0.2f, 0.3f, 40), CTaVector4(0.4f, 0.5f, 0.6f, 50)};
    lights->SetVisibleLights(15, 7, positions, colours, 2);
    // Column 16 is one past the grid. With a plain index of row × 16 + column it would land in
    // tile (0, 1), which the loop below would find filled. Row -1 would point before the first
    // tile.
    lights->SetVisibleLights(16, 0, positions, colours, 2);
    lights->SetVisibleLights(0, -1, positions, colours, 2);
    EXPECT_EQ(2, lights->GetVisibleLightCount(15, 7));
    // The second entry of each list, read through the fourth component, shows that whole vectors
    // arrive and stay in order.
    EXPECT_EQ(8.0f, lights->GetVisibleLightPositionAttNear(15, 7)[1].w);
    EXPECT_EQ(50.0f, lights->GetVisibleLightDiffuseAttFar(15, 7)[1].w);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 16; ++column)
            if (column != 15 || row != 7)
            {
                // A tile without lights answers with count 0 and a null list, so a caller has to
                // look at the count before reading.
                EXPECT_EQ(0, lights->GetVisibleLightCount(column, row));
                EXPECT_EQ(nullptr, lights->GetVisibleLightPositionAttNear(column, row));
            }
    // The getters refuse places outside the grid as well, with the same answers as for an empty
    // tile.
    EXPECT_EQ(0, lights->GetVisibleLightCount(16, 7));
    EXPECT_EQ(nullptr, lights->GetVisibleLightDiffuseAttFar(-1, 0));
    // Setting a tile replaces its list: one light after two leaves one, not three.
    lights->SetVisibleLights(15, 7, positions, colours, 1);
    EXPECT_EQ(1, lights->GetVisibleLightCount(15, 7));
    lights->ClearVisibleLights();
    EXPECT_EQ(0, lights->GetVisibleLightCount(15, 7));
}

TEST_F(LightingEffectTest, SSAOMakesItsTexturesAtHalfTheSizeTruncated)
{
    CTaFullScreenEffectSSAO ssao;
    // Odd sizes on purpose: 1279 / 2 is 639 and 719 / 2 is 359, where rounding up would give 640
    // and 360.
    ssao.Initialize(1279, 719);
    for (CTaRenderTexture* texture : {ssao.GetDownscaledDepthTexture(), &ssao.GetSSAOTexture(), ssao.GetBlurTexture()})
    {
        EXPECT_EQ(639, texture->GetTextureCreationData(kTarget0).Width);
        EXPECT_EQ(359, texture->GetTextureCreationData(kTarget0).Height);
    }
    EXPECT_EQ(e_surface_pixel_format_r32f, ssao.GetDownscaledDepthTexture()->GetTextureCreationData(kTarget0).Format);
    EXPECT_EQ(e_surface_pixel_format_argb8, ssao.GetSSAOTexture().GetTextureCreationData(kTarget0).Format);
    ssao.Release();
    // After Release the getter gives null, so a pointer fetched earlier must not be used past this
    // point.
    EXPECT_EQ(nullptr, ssao.GetBlurTexture());

    CTaFullScreenEffectLightPass light;
    light.Initialize(1279, 719);
    // Unlike the occlusion, the light texture keeps the full size. Its four float channels can
    // hold sums of light above 1.
    EXPECT_EQ(1279, light.GetLightRenderTexture()->GetTextureCreationData(kTarget0).Width);
    EXPECT_EQ(e_surface_pixel_format_argb16f, light.GetLightRenderTexture()->GetTextureCreationData(kTarget0).Format);
    light.Release();
    EXPECT_EQ(nullptr, light.GetLightRenderTexture());
}

TEST_F(LightingEffectTest, SSAOChainRunsItsFourStepsInOrderAndKeepsItsFirstQuad)
{
    CTaFullScreenEffectSSAO ssao;
    ssao.Initialize(1280, 720);
    ssao.SetRadius(1.0f / 30.0f);
    ssao.SetFalloff(1.0f / 3.0f);
    CTaCamera first = MakeCamera(1.0f, 40000.0f);
    // The quad is the process's: built by the first chain run in it (this
    // one, unless another test of the program ran a chain before).
    const float builtFar = CTaFullScreenEffectSSAO::GetScreenQuad().Vertices[3].TexCoord[1];
    const float quadFar = builtFar != 0.0f ? builtFar : 40000.0f;
    // Drops the calls made while the effect was set up, so that the log holds one chain only.
    ClearLog();
    ssao.RenderSSAO(&first);
    // Keeps just the event names, the techniques and the draws, in the order they were made: three
    // lines for each of the four steps.
    const std::vector<std::string> steps =
        Select(Log(), {"BeginEvent", "Effect ambientocclusion.fx Begin ", "DrawIndexedPrimitiveUP"});
    const std::vector<std::string> expected = {
        "BeginEvent 0xffffffff Downscale Depth",  "Effect ambientocclusion.fx Begin DownscaleDepth flags=0x0",
        "DrawIndexedPrimitiveUP",           "BeginEvent 0xffffffff SSAO",
        "Effect ambientocclusion.fx Begin ScreenSpaceAmbientOcclusion flags=0x0",
        "DrawIndexedPrimitiveUP",           "BeginEvent 0xffffffff Horizontal Blur",
        "Effect ambientocclusion.fx Begin BlurH flags=0x0",
        "DrawIndexedPrimitiveUP",           "BeginEvent 0xffffffff Vertical Blur",
        "Effect ambientocclusion.fx Begin BlurV flags=0x0",
        "DrawIndexedPrimitiveUP"};
    ASSERT_EQ(expected.size(), steps.size()) << Log();
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(0u, steps[i].rfind(expected[i], 0)) << steps[i];
    // Nothing is cleared: every pass covers its target.
    EXPECT_TRUE(Lines(Log(), "Clear").empty());

    CTaShader* shader = FindEffect("ambientocclusion.fx");
    EXPECT_NEAR(1.0f / 30.0f, ParameterValue(shader, "fRadius", 1)[0], 1e-7f);
    EXPECT_NEAR(1.0f / 3.0f, ParameterValue(shader, "fFalloff", 1)[0], 1e-7f);
    const SScreenQuad quad = CTaFullScreenEffectSSAO::GetScreenQuad();
    EXPECT_EQ(quadFar, quad.Vertices[3].TexCoord[1]);
    // Exactly -1, without the half pixel that the light pass adds to its tiles.
    EXPECT_EQ(-1.0f, quad.Vertices[1].Position[0]);
    EXPECT_EQ(-1.0f, quad.Vertices[1].Position[1]);
    EXPECT_EQ(0.0f, quad.Vertices[1].Position[2]);

    // A later camera changes the parameter, not the quad.
    CTaCamera second = MakeCamera(2.0f, 100.0f);
    ssao.RenderSSAO(&second);
    // The parameter follows the new camera, 2 and 100, while the quad checked below still carries
    // the far plane it was built with.
    const std::vector<float> ab = ParameterValue(shader, "vZNearFarAB", 4);
    EXPECT_EQ(2.0f, ab[0]);
    EXPECT_EQ(100.0f, ab[1]);
    EXPECT_EQ(quadFar, CTaFullScreenEffectSSAO::GetScreenQuad().Vertices[0].TexCoord[1]);

    // Without a camera nothing happens.
    ClearLog();
    ssao.RenderSSAO(nullptr);
    EXPECT_TRUE(Lines(Log(), "Draw").empty());
    ssao.Release();
}

TEST_F(LightingEffectTest, LightPassDrawsEachTileWithThePassOfItsLightCount)
{
    CTaLightManager* lights = CTaLightManager::GetInstance();
    // Sixty lights, more than the largest pass of 47 takes. Each one's number is stored in its
    // third colour component, so the test can tell later which lights were sent.
    std::vector<CTaVector4> positions(60);
    std::vector<CTaVector4> colours(60);
    for (int i = 0; i < 60; ++i)
    {
        positions[size_t(i)] = CTaVector4(float(i), 1, 2, 3);
        colours[size_t(i)] = CTaVector4(0.5f, 0.25f, float(i), 30);
    }
    lights->SetVisibleLights(3, 2, positions.data(), colours.data(), 60);
    lights->SetVisibleLights(15, 7, positions.data(), colours.data(), 5);
    lights->SetVisibleLights(0, 0, positions.data(), colours.data(), 1);

    CTaFullScreenEffectLightPass light;
    light.Initialize(1280, 720);
    // The texture is made by Initialize but not handed out until a light pass has been drawn.
    EXPECT_EQ(nullptr, light.GetLightTexture());
    CTaCamera camera = MakeCamera();
    ClearLog();
    light.RenderLightPass(&camera, lights);
    const std::vector<std::string> passes = Lines(Log(), "Effect lightprepass.fx BeginPass");
    // One pass for each of the 16 × 8 tiles, those without lights included, since the sun lights
    // them too.
    ASSERT_EQ(128u, passes.size());
    for (int tile = 0; tile < 128; ++tile)
    {
        // Tiles are drawn row by row, so column 3 of row 2 is number 35 and the last is 127. The
        // pass number is the light count, held at 47 for the tile of sixty.
        const int expected = tile == 2 * 16 + 3 ? 47 : tile == 7 * 16 + 15 ? 5 : tile == 0 ? 1 : 0;
        EXPECT_EQ("Effect lightprepass.fx BeginPass " + std::to_string(expected), passes[size_t(tile)]) << tile;
    }
    EXPECT_EQ(128u, Lines(Log(), "DrawPrimitiveUP TRIANGLESTRIP 2 16").size());
    // The technique is begun once and all 128 passes run inside it.
    EXPECT_EQ(1u, Lines(Log(), "Effect lightprepass.fx Begin directional_1").size());

    // The tile of 60 lights sent its first 47; the last tile five.
    ClearLog();
    // Leaves lights in the last tile alone. What it sends is not overwritten by a later tile, so
    // it can still be read from the shader after the pass.
    lights->ClearVisibleLights();
    lights->SetVisibleLights(15, 7, positions.data(), colours.data(), 60);
    light.RenderLightPass(&camera, lights);
    CTaShader* shader = FindEffect("lightprepass.fx");
    const std::vector<float> sent = ParameterValue(shader, "PointLight_Color_AttFar", 47 * 4);
    // Four floats to a light, so index 46 × 4 + 2 is the third component of the forty-seventh
    // light, which holds its number, 46. The list is cut at its end, not thinned out.
    EXPECT_EQ(46.0f, sent[46 * 4 + 2]);
    EXPECT_EQ("Effect lightprepass.fx BeginPass 47", Lines(Log(), "Effect lightprepass.fx BeginPass").back());

    EXPECT_EQ(light.GetLightRenderTexture()->GetTextureRef(kTarget0), light.GetLightTexture());
    light.Release();
}

TEST_F(LightingEffectTest, LightPassSendsTheCameraTheSunAndTheOcclusionShare)
{
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    // Kept to be put back at the end, as the settings are shared with the other tests.
    const CTaVector3 oldVector = settings->GetDirectionalLightVector();
    const CTaRGBA<float> oldColour = settings->GetDirectionalLightColor();
    settings->SetDirectionalLightVector(CTaVector3(0.5f, -1, -2));
    settings->SetDirectionalLightColor(CTaRGBA<float>(0.25f, 0.5f, 0.75f, 1));

    CTaFullScreenEffectLightPass light;
    light.Initialize(1280, 720);
    // A value of the test's own, so that the check below cannot pass on the effect's starting
    // value.
    light.SetSSAOIntensity(0.4f);
    CTaCamera camera = MakeCamera();
    light.RenderLightPass(&camera, CTaLightManager::GetInstance());
    CTaShader* shader = FindEffect("lightprepass.fx");
    // The position carries 1 as its fourth component and the sun's vector 0, so a matrix moves the
    // point but only turns the direction.
    EXPECT_EQ(std::vector<float>({0, -10, 5, 1}), ParameterValue(shader, "vCameraPosition", 4));
    EXPECT_EQ(std::vector<float>({0.5f, -1, -2, 0}), ParameterValue(shader, "DirectionalLightVector", 4));
    EXPECT_EQ(std::vector<float>({0.25f, 0.5f, 0.75f, 1}), ParameterValue(shader, "DirectionalLightColor", 4));
    EXPECT_EQ(0.4f, ParameterValue(shader, "fSSAOFactor", 1)[0]);
    // The inverse view-projection takes the view-projection back to identity.
    const std::vector<float> inverse = ParameterValue(shader, "mInverseViewProj", 16);
    const CTaMatrix44& vp = camera.GetViewProjectionMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0;
            // Row i of the view-projection times column j of the inverse. The sum must be 1 on the
            // diagonal and 0 elsewhere; the tolerance covers the rounding of inverting a matrix
            // with planes as far apart as 1 and 40000.
            for (int k = 0; k < 4; ++k)
                sum += vp.m[i * 4 + k] * inverse[size_t(k * 4 + j)];
            EXPECT_NEAR(i == j ? 1.0f : 0.0f, sum, 1e-3f) << i << ", " << j;
        }

    // Without a camera or lights nothing is drawn.
    ClearLog();
    // The whole log has to stay empty, not just the draws: the pass gives up before it makes any
    // call the device records.
    light.RenderLightPass(nullptr, CTaLightManager::GetInstance());
    light.RenderLightPass(&camera, nullptr);
    EXPECT_EQ("", Log());
    light.Release();
    settings->SetDirectionalLightVector(oldVector);
    settings->SetDirectionalLightColor(oldColour);
}

TEST_F(LightingEffectTest, ClearSSAOClearsToWhiteWithoutAlpha)
{
    CTaFullScreenEffectSSAO ssao;
    ssao.Initialize(64, 48);
    ClearLog();
    ssao.ClearSSAO();
    // White with alpha 0. The colour is checked on the driver and the log shows that a single
    // clear was made.
    EXPECT_EQ(0x00FFFFFFu, Driver()->GetClearColor());
    EXPECT_EQ(1u, Lines(Log(), "Clear").size()) << Log();
    ssao.Release();
}

class LightingEffectWithoutFilesTest : public EffectFixture
{
protected:
    // The last argument leaves the effect files out, so the effects have to start without their
    // shaders.
    void SetUp() override { StartEffects(TA_RENDER_BACKEND_RECORDING, 64, 48, false); }
};

TEST_F(LightingEffectWithoutFilesTest, NothingIsDrawn)
{
    CTaFullScreenEffectSSAO ssao;
    CTaFullScreenEffectLightPass light;
    // Must get through without the shaders, as must the renders and releases below; the test would
    // crash here if a missing effect were used.
    ssao.Initialize(64, 48);
    light.Initialize(64, 48);
    CTaCamera camera(CTaIdentifier("global"), CTaIdentifier("eye"), true);
    ClearLog();
    ssao.RenderSSAO(&camera);
    light.RenderLightPass(&camera, CTaLightManager::GetInstance());
    EXPECT_TRUE(Lines(Log(), "Draw").empty()) << Log();
    // With nothing drawn, the light texture is still withheld, so a caller has to expect null
    // here.
    EXPECT_EQ(nullptr, light.GetLightTexture());
    ssao.Release();
    light.Release();
}

}  // namespace ta_fullscreen_effect_lighting_test
