// The shadow renderer on the GL device (llvmpipe through EGL, headless): a
// caster above a receiver under an orthographic shadow camera leaves the
// caster's post-projection depth, computed here on the CPU, in the texels it
// covers and the clear value 1 elsewhere; receivers of types that cast no
// shadow, ghosts and hidden entities leave nothing. Without its context the
// test fails.
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "objects/TaEntity3.h"
#include "objects/TaMesh.h"
#include "render/TaLayerKindTestSupport.h"
#include "render/TaMaterialTestSupport.h"
#include "render/TaShadowRenderer.h"

using namespace ta_material_test;
using ta_render_test::CallList;
using ta_render_test::TTestKind;

namespace ta_shadow_gl_test
{

class CCaster : public TTestKind<CTaEntity3>
{
public:
    using TTestKind::TTestKind;
};

class ShadowRendererGL : public MaterialFixture
{
protected:
    static constexpr int SIZE = 8;

    void SetUp() override
    {
        StartWith(TA_RENDER_BACKEND_OPENGL_HEADLESS, {}, true, SIZE, SIZE);
        if (HasFatalFailure())
            return;
        AddTexture("_nomap_nrm.tga", 0xFF8080FFu);
        AddTexture("_nomap_black.tga", 0xFF000000u);
        AddTexture("_nomap_white.tga", 0xFFFFFFFFu);
        // Orthographic, looking along +z: clip x and y are world x and y,
        // depth d = (z - 1) / 10.
        m_light.SetViewMatrix(CTaMatrix44(1));
        CTaMatrix44 projection(1);
        projection(2, 2) = 0.1f;
        projection(3, 2) = -0.1f;
        m_light.SetProjectionMatrix(projection);
        m_light.SetViewport(float(SIZE), float(SIZE));
        m_light.Update();
        CTaDisplayOptions options;
        options.m_bShadows = true;
        CTaGlobalSettings::GetInstance()->SetDisplayOptions(options);
    }
    void TearDown() override
    {
        m_entities.clear();
        m_subMeshes.clear();
        MaterialFixture::TearDown();
    }

    // A quad in the plane z = 0 from (x0, y0) to (x1, y1), wound both ways
    // so that either culling keeps one of its faces.
    CTaSubMesh* Quad(float x0, float y0, float x1, float y1, CTaMaterial* main, CTaMaterial* shadow)
    {
        STaSubMeshVertex vertices[4] = {};
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        for (int v = 0; v < 4; ++v)
            vertices[v] = {{corners[v][0], corners[v][1], 0.0f}, {0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
        const uint16_t indices[12] = {0, 1, 2, 2, 1, 3, 0, 2, 1, 1, 2, 3};
        m_subMeshes.emplace_back(CTaIdentifier("quad"));
        CTaSubMesh* subMesh = &m_subMeshes.back();
        subMesh->CreateDriverObjectsFromMemory(4, 4, nullptr, indices, false);
        void* mapped = subMesh->MapVertices();
        EXPECT_NE(mapped, nullptr);
        if (mapped)
        {
            std::memcpy(mapped, vertices, sizeof(vertices));
            subMesh->UnmapVertices();
        }
        subMesh->SetMaterial(CTaSubMesh::e_material_main, main);
        subMesh->SetMaterial(CTaSubMesh::e_material_shadow, shadow);
        return subMesh;
    }
    CCaster* Entity(CTaSubMesh* subMesh, float z)
    {
        m_meshes.emplace_back(CTaIdentifier("mesh"));
        m_meshes.back().AddSubMesh(subMesh);
        m_entities.push_back(std::make_unique<CCaster>("caster", &m_calls));
        CCaster* entity = m_entities.back().get();
        entity->SetRelativePosition(CTaVector3(0.0f, 0.0f, z), true);
        entity->SetMesh(&m_meshes.back());
        return entity;
    }

    CallList m_calls;
    std::deque<CTaSubMesh> m_subMeshes;
    std::deque<CTaMesh> m_meshes;
    std::vector<std::unique_ptr<CCaster>> m_entities;
    CTaCamera m_light{CTaIdentifier("global"), CTaIdentifier("sun"), false};
};

TEST_F(ShadowRendererGL, CasterDepthWhereItCoversAndOneElsewhere)
{
    CTaMaterial main = Load(MaterialNode("m", "entity_standard.fx", "", "DefaultTechnique"));
    CTaMaterialShadow shadow = Load<CTaMaterialShadow>(MaterialNode("m", "entity_standard.fx", "", "DefaultTechnique"));
    ASSERT_NE(nullptr, shadow.GetShader());
    ASSERT_EQ(CTaMaterial::e_material_type_standard, main.GetMaterialType());
    CTaMaterial ghostly = Load(MaterialNode("g", "entity_transparent_ghost.fx", "", "DefaultTechnique"));
    ASSERT_EQ(CTaMaterial::e_material_type_transparent_ghost, ghostly.GetMaterialType());

    // The caster covers the left half (texel centres of columns 0 to 3).
    CCaster* caster = Entity(Quad(-1.5f, -1.5f, -0.06f, 1.5f, &main, &shadow), 3.0f);
    // Full-screen entities that cast nothing: a type 9 receiver below, a
    // ghost, a hidden one and one not shown, all nearer than the caster.
    Entity(Quad(-1.5f, -1.5f, 1.5f, 1.5f, &ghostly, &shadow), 8.0f);
    Entity(Quad(-1.5f, -1.5f, 1.5f, 1.5f, &main, &shadow), 2.0f)->SetGhost(true);
    Entity(Quad(-1.5f, -1.5f, 1.5f, 1.5f, &main, &shadow), 2.0f)->SetHidden(true);
    Entity(Quad(-1.5f, -1.5f, 1.5f, 1.5f, &main, &shadow), 2.0f)->SetShow(false);

    CTaShadowRenderer renderer;
    renderer.Initialize(SIZE);
    ASSERT_NE(nullptr, renderer.GetShadowTexture());
    renderer.SetCamera(&m_light);
    renderer.Clear();
    for (const std::unique_ptr<CCaster>& entity : m_entities)
        renderer.AddEntity(entity.get());
    renderer.Sort();
    renderer.Render();

    // The depth the shadow effect writes: z / w of p × mWorldViewProjection.
    const CTaMatrix44 wvp = caster->GetWorldTM().MultiplyCorrect(m_light.GetViewProjectionMatrix());
    const float p[4] = {-1.0f, 0.0f, 0.0f, 1.0f};
    float clip[4] = {};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            clip[c] += p[r] * wvp(r, c);
    const float expected = clip[2] / clip[3];
    ASSERT_NEAR(0.2f, expected, 1e-6f);

    const std::vector<uint32_t> bits =
        ReadPixels(renderer.GetRenderTexture()->GetD3DSurface(CTaRenderTexture::e_target_color0));
    ASSERT_EQ(size_t(SIZE * SIZE), bits.size());
    for (int y = 0; y < SIZE; ++y)
    {
        for (int x = 0; x < SIZE; ++x)
        {
            float depth;
            memcpy(&depth, &bits[size_t(y) * SIZE + x], 4);
            EXPECT_NEAR(x < SIZE / 2 ? expected : 1.0f, depth, 1e-5f) << x << ", " << y;
        }
    }
    renderer.Release();
}

}  // namespace ta_shadow_gl_test
