// The light pre-pass renderer on llvmpipe with the sample's entity effects:
// an entity marked "Render if Occluded" is drawn again, in its unlit
// occluded form, exactly where an occluder in front of it covers it, and
// nowhere a "Not an Occluder" wall or a wall behind it lies; and quads under
// the sun match a CPU ray cast of docs/shading.md, with light pre-pass
// lighting on and with the direct effects. Without its context the test fails.
#include <cmath>

#include "render/TaLightPrePassTestSupport.h"

using namespace ta_lpp_test;

namespace ta_lpp_gl_test
{

constexpr int kSize = 64;

// A rectangle of the plane z facing the camera (normal −z), x0 to x1, y0 to y1
// in world units (the camera maps −1 to 1 onto the target).
struct SQuad
{
    float x0, y0, x1, y1, z;
    bool Covers(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

class LightPrePassGL : public LppFixture
{
protected:
    void Start(const CTaDisplayOptions& options)
    {
        std::vector<std::pair<std::string, std::string>> effects;
        for (const char* name : {"lightprepass", "ambientocclusion", "fxaa"})
            effects.emplace_back(name,
                                 ta_test_support::ReadFileText(SampleShaders() / (std::string(name) + ".glfx")));
        StartLpp(TA_RENDER_BACKEND_OPENGL_HEADLESS, effects, true, kSize, kSize, options);
        if (HasFatalFailure())
            return;
        AddTexture("_nomap_nrm.tga", 0xFF8080FFu);
        AddTexture("_nomap_black.tga", 0xFF000000u);
        AddTexture("_nomap_white.tga", 0xFFFFFFFFu);
        AddTexture("red.tga", 0xFFFF0000u);
        AddTexture("blue.tga", 0xFF0000FFu);
        AddTexture("grey.tga", 0xFFC0C0C0u);
        // Orthographic along +z: clip x and y are world x and y, depth (z − 1) / 10.
        m_camera.SetViewMatrix(CTaMatrix44(1));
        CTaMatrix44 projection(1);
        projection(2, 2) = 0.1f;
        projection(3, 2) = -0.1f;
        m_camera.SetProjectionMatrix(projection);
        m_camera.SetViewport(float(kSize), float(kSize));
        m_camera.Update();
        m_pTarget = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
        m_pTarget->CreateTexture(CTaRenderTexture::e_target_color0, kSize, kSize, e_surface_pixel_format_argb8);
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        settings->SetAmbientColor(CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f));
    }
    void TearDown() override
    {
        CTaMaterialManager::GetInstance()->SetSceneRenderer(static_cast<CTaLightPrePassRenderer*>(nullptr));
        if (m_pTarget)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pTarget);
        LppFixture::TearDown();
    }

    SMaterials Textured(const char* diffuse)
    {
        return Materials("entity_standard.fx",
                         std::string("<parameter name='DiffuseMap' type='bitmap' file_name='") + diffuse +
                             "'/>"
                             "<parameter name='NormalMap' type='bitmap' file_name='_nomap_nrm.tga'/>"
                             "<parameter name='SpecularMap' type='bitmap' file_name='_nomap_black.tga'/>"
                             "<parameter name='SelfIllumMap' type='bitmap' file_name='_nomap_black.tga'/>"
                             "<parameter name='OpacityMap' type='bitmap' file_name='_nomap_white.tga'/>");
    }
    // The quad, wound both ways so that culling keeps its face towards the camera.
    CTestEntity* Quad(const SQuad& q, const SMaterials& materials)
    {
        std::vector<STaSubMeshVertex> vertices(4);
        const float corners[4][2] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x0, q.y1}, {q.x1, q.y1}};
        for (int v = 0; v < 4; ++v)
            vertices[size_t(v)] = {{corners[v][0], corners[v][1], 0.0f}, {0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
        return Entity({SubMesh(vertices, {0, 1, 2, 2, 1, 3, 0, 2, 1, 1, 2, 3}, materials)}, CTaVector3(0, 0, q.z));
    }
    // One frame with occlusion off, read back from the renderer's texture.
    std::vector<uint32_t> Draw(const CTaDisplayOptions& options)
    {
        CTaLightPrePassRenderer renderer(options);
        renderer.Initialize(m_pTarget);
        renderer.DisableSSAO();
        renderer.SetCamera(&m_camera);
        renderer.SetClearColor(CTaRGBA<float>(0.0f, 0.0f, 0.0f, 0.0f));
        CTaMaterialManager::GetInstance()->SetSceneRenderer(&renderer);
        Frame(renderer);
        CTaMaterialManager::GetInstance()->SetSceneRenderer(static_cast<CTaLightPrePassRenderer*>(nullptr));
        std::vector<uint32_t> pixels = ReadPixels(m_pTarget->GetD3DSurface(CTaRenderTexture::e_target_color0));
        renderer.Release();
        return pixels;
    }
    // World x and y of a pixel's centre.
    static float X(int px) { return (float(px) + 0.5f) / (kSize / 2.0f) - 1.0f; }
    static float Y(int py) { return 1.0f - (float(py) + 0.5f) / (kSize / 2.0f); }
    static int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

    CTaCamera m_camera{CTaIdentifier("global"), CTaIdentifier("lpp_gl_eye"), false};
    CTaRenderTexture* m_pTarget = nullptr;
};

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

}  // namespace ta_lpp_gl_test
