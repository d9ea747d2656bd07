// Lights on llvmpipe: a light binned by the light manager through a real
// camera lights no pixel of the light pass outside its tiles, and the pick
// pass draws a light's marker in its pick colour (hidden, frozen or outside
// the frustum: not drawn). Without a GL context the tests fail.
#include <cmath>
#include <set>
#include <vector>

#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaLight.h"
#include "render/TaFullScreenEffectLightPass.h"
#include "render/TaFullScreenEffectSSAO.h"
#include "render/TaFullScreenEffectTestSupport.h"
#include "render/TaPrimitiveTestSupport.h"
#include "render/TaRenderTexture.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"

using namespace ta_render_test;

namespace
{
constexpr int kLightWide = 64, kLightHigh = 48;

const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }

// The registry with "global" on top, the two layers and the light manager.
void StartLights()
{
    CTaPooledObjectManagerManager::GetInstance()->Release();
    CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(Global());
    CTaLayerManager::GetInstance()->DestroyAllLayers();
    CTaLayerManager::GetInstance()->Initialize();
    CTaLightManager::GetInstance()->Initialize();
}

void StopLights()
{
    CTaLightManager::GetInstance()->Release();
    CTaLightManager::GetInstance()->ClearVisibleLights();
    CTaLayerManager::GetInstance()->Release();
    CTaLayerManager::GetInstance()->DestroyAllLayers();
    CTaPooledObjectManagerManager::GetInstance()->Release();
}

CTaLight* MakeLight(const char* name, const CTaVector3& position, float attenuationNear, float attenuationFar)
{
    CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    return CTaLightManager::GetInstance()->CreateLight(Global(), CTaIdentifier(name), layer, true, position,
                                                       CTaRGBA<float>(1, 1, 1, 1), 1.0f, attenuationNear,
                                                       attenuationFar);
}

// --- the light pass -----------------------------------------------------------------------

class LightBinningGL : public EffectFixture
{
protected:
    void SetUp() override
    {
        StartEffects(TA_RENDER_BACKEND_OPENGL_HEADLESS, kLightWide, kLightHigh);
        Driver()->SetDepthStencilTarget(nullptr);
        StartLights();
        m_sun = CTaGlobalSettings::GetInstance()->GetDirectionalLightColor();
    }
    void TearDown() override
    {
        CTaGlobalSettings::GetInstance()->SetDirectionalLightColor(m_sun);
        CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        StopLights();
        EffectFixture::TearDown();
    }
    CTaRGBA<float> m_sun;
};

// A surface facing the camera through the light at the target, every pixel
// of the picture on it: the light reaches a disc of it, and only the tiles
// the manager binned it into draw it.
TEST_F(LightBinningGL, TheLightPassLightsNoPixelOutsideTheLightsTiles)
{
    CTaCamera camera(Global(), CTaIdentifier("eye"), true, CTaCamera::EType(CTaCamera::EType::e_type_3d_perspective),
                     CTaVector3(0, -10, 5), CTaVector3(0, 0, 0), 1.0f, 100.0f, 0.7853982f);
    camera.LockFarNear();
    camera.SetViewport(float(kLightWide), float(kLightHigh));
    camera.Update();
    CTaCameraManager::GetInstance()->SetCurrentCamera(&camera);
    CTaGlobalSettings::GetInstance()->SetDirectionalLightColor(CTaRGBA<float>(0, 0, 0, 1));

    // Off centre so that its tiles are not symmetric; a second light outside
    // the frustum and an inactive one at the centre add nothing.
    MakeLight("lamp", CTaVector3(1.0f, 0, 0.5f), 0.5f, 2.0f);
    MakeLight("outside", CTaVector3(0, -30, 5), 0.5f, 2.0f);
    MakeLight("off", CTaVector3(-1.5f, 0, 0), 0.5f, 2.0f)->SetActive(false);
    CTaLightManager* lights = CTaLightManager::GetInstance();
    lights->Update(0.0f);
    std::set<int> binned;
    for (int t = 0; t < 128; ++t)
        if (lights->GetVisibleLightCount(t % 16, t / 16) > 0)
            binned.insert(t);
    ASSERT_FALSE(binned.empty());
    ASSERT_LT(binned.size(), 40u);

    // The G-buffer: normals towards the eye, shininess 16, the depth of the
    // plane through the target square to the view direction.
    const CTaVector3 toEye = CTaVector3(0, -10, 5) / std::sqrt(125.0f);
    auto byte = [](float v) { return uint32_t(std::lround((v * 0.5f + 0.5f) * 255.0f)); };
    const uint32_t normal = (16u << 24) | (byte(toEye.x) << 16) | (byte(toEye.y) << 8) | byte(toEye.z);
    std::vector<uint32_t> normals(size_t(kLightWide * kLightHigh), normal);
    const CTaVector4 ab = CTaFullScreenEffectSSAO::ComputeZNearFarAB(1.0f, 100.0f);
    std::vector<float> depth(normals.size(), ab.z + ab.w / std::sqrt(125.0f));
    std::vector<uint32_t> open(size_t(kLightWide / 2 * kLightHigh / 2), 0xFFFFFFFFu);

    CTaFullScreenEffectLightPass pass;
    pass.Initialize(kLightWide, kLightHigh);
    pass.SetNormalShininessMap(MakeTexture(kLightWide, kLightHigh, normals)->GetTextureRef(), nullptr);
    pass.SetDepthMap(MakeDeviceTexture(kLightWide, kLightHigh, TA_GPU_FMT_R32F, depth.data(), depth.size() * sizeof(float)),
                     nullptr);
    pass.SetSSAOMap(MakeTexture(kLightWide / 2, kLightHigh / 2, open)->GetTextureRef());
    pass.RenderLightPass(&camera, lights);
    const std::vector<uint8_t> halves = ReadBytes(pass.GetLightRenderTexture());
    pass.Release();
    ASSERT_EQ(size_t(kLightWide * kLightHigh * 8), halves.size());

    int lit = 0;
    int strays = 0;
    for (int y = 0; y < kLightHigh; ++y)
        for (int x = 0; x < kLightWide; ++x)
        {
            const size_t i = size_t(y * kLightWide + x) * 8;
            float sum = 0;
            for (int c = 0; c < 3; ++c)
                sum += std::fabs(HalfToFloat(uint16_t(halves[i + c * 2] | (halves[i + c * 2 + 1] << 8))));
            if (sum <= 0.0f)
                continue;
            ++lit;
            const int tile = (y * 8 / kLightHigh) * 16 + x * 16 / kLightWide;
            if (!binned.count(tile) && ++strays <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") lit in tile " << tile << ", not the light's";
        }
    EXPECT_EQ(0, strays);
    EXPECT_GT(lit, 20) << "the light reaches the surface";
}

// --- the pick pass ------------------------------------------------------------------------

class LightPickGL : public PrimitiveFixture
{
protected:
    void SetUp() override
    {
        StartPrimitives(TA_RENDER_BACKEND_OPENGL_HEADLESS, kLightWide, kLightHigh);
        ASSERT_NE(nullptr, Manager()->GetSolidShader());
        StartLights();
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
        SetPixelCamera(kLightWide, kLightHigh);
        m_pick = BeginPickTarget(kLightWide, kLightHigh);
    }
    void TearDown() override
    {
        if (m_pick)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pick);
        StopLights();
        PrimitiveFixture::TearDown();
    }

    std::vector<uint32_t> Pick()
    {
        m_pick->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 0));
        m_pick->Clear(CTaRenderTexture::e_target_depth_stencil, CTaRGBA<float>(1, 0, 0, 0));
        CTaLayerManager::GetInstance()->RenderPickBuffer3D(3.0f);
        return ReadPixels(m_pick->GetD3DSurface(CTaRenderTexture::e_target_color0));
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, float x, float y)
    {
        return PixelAtWorld(pixels, kLightWide, kLightHigh, x, y);
    }
    static std::set<uint32_t> All(const std::vector<uint32_t>& pixels) { return NonZeroValues(pixels); }

    CTaRenderTexture* m_pick = nullptr;
};

TEST_F(LightPickGL, AMarkerPerLightTheCameraSees)
{
    CTaLight* lamp = MakeLight("lamp", CTaVector3(0.5f, 0.5f, 0), 1.0f, 5.0f);
    CTaLight* hidden = MakeLight("hidden", CTaVector3(-20.5f, 12.5f, 0), 1.0f, 5.0f);
    hidden->SetHidden(true);
    CTaLight* frozen = MakeLight("frozen", CTaVector3(20.5f, 12.5f, 0), 1.0f, 5.0f);
    frozen->SetFrozen(true);
    // Its sphere lies beyond the right edge (x 36..40), its marker would not.
    MakeLight("outside", CTaVector3(38.0f, -12.5f, 0), 1.0f, 2.0f);

    std::vector<uint32_t> pixels = Pick();
    EXPECT_EQ(lamp->GetPickId(), At(pixels, 0.5f, 0.5f));
    EXPECT_EQ(lamp->GetPickId(), At(pixels, 4.5f, 0.5f));
    EXPECT_EQ(lamp, CTaLayerManager::FindPickedObject(At(pixels, 0.5f, 0.5f)));
    EXPECT_EQ(0u, At(pixels, 12.5f, 0.5f)) << "radius 10";
    EXPECT_EQ((std::set<uint32_t>{lamp->GetPickId()}), All(pixels));

    // The markers follow the world position; debug info off draws none.
    hidden->SetHidden(false);
    pixels = Pick();
    EXPECT_EQ(hidden->GetPickId(), At(pixels, -20.5f, 12.5f));
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    EXPECT_TRUE(All(Pick()).empty());
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
}

// The editor's view: markers in the light's colour (yellow when selected),
// then the outlines at near and far in the two tones; hidden lights and
// lights with debug information off draw nothing.
TEST_F(LightPickGL, DebugViewColoursMarkersAndOutlines)
{
    CTaLight* lamp = MakeLight("lamp", CTaVector3(-15.5f, 0.5f, 0), 1.0f, 5.0f);
    CTaLight* red = MakeLight("red", CTaVector3(15.5f, 0.5f, 0), 1.0f, 5.0f);
    red->SetColor(CTaRGBA<float>(1, 0, 0, 1));
    CTaLight* hidden = MakeLight("hidden", CTaVector3(0.5f, 12.5f, 0), 1.0f, 5.0f);
    hidden->SetColor(CTaRGBA<float>(0, 0, 1, 1));
    hidden->SetHidden(true);
    CTaArray<CTaObject*> selected;
    selected.Add(lamp);
    auto draw = [&](bool markers, bool outlines) {
        m_pick->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 0));
        CTaLightManager::GetInstance()->DebugRender(m_camera->GetViewProjectionMatrix(), selected, markers, outlines);
        return NonZeroValues(ReadPixels(m_pick->GetD3DSurface(CTaRenderTexture::e_target_color0)));
    };
    // A8R8G8B8 values.
    EXPECT_EQ((std::set<uint32_t>{0xFFFFFF00u, 0xFFFF0000u}), draw(true, false));
    EXPECT_EQ((std::set<uint32_t>{0xFFCCCC00u, 0xFF999900u, 0xFFCCCCCCu, 0xFF999999u}), draw(false, true));
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(false);
    EXPECT_TRUE(draw(true, true).empty());
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
}

} // namespace
