// A real 3D entity in the landed passes on the OpenGL back-end headless
// (llvmpipe): assimp-testmodels' huesitos.fbx imported once by the FBX mesh
// importer, its material list compiled to SML, its sub-mesh and descriptor
// read into a mesh; an entity of it posed by a skeleton animation, updated
// by its layer and filed by the layer's default pass into the standard
// renderer, which draws it; then the layer manager's pick pass. The test
// skins the sub-mesh on the CPU with the entity's matrices and projects the
// triangles itself: pixels well inside them must be drawn (and picked as
// the entity), pixels well outside them must stay clear. The drawing effect
// is the sample's pick effect under the entity effect's name (one colour,
// rigid and GPU-skinned). Without a GL context the tests fail.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "animation/TaSkeletonAnimation.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaEntity3.h"
#include "objects/TaMesh.h"
#include "objects/TaMeshManager.h"
#include "objects/TaLoaderSubMesh.h"
#include "objects/TaSubMeshInstance.h"
#include "objects/TaSubMeshTestSupport.h"
#include "objects/TaSubMeshManager.h"
#include "render/TaMaterialLibrary.h"
#include "render/TaPrimitiveTestSupport.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaStandardRenderer.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"
#include "scene/TaPickIdRegistry.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

using namespace ta_render_test;

namespace
{
namespace fs = std::filesystem;
constexpr int kEntity3Wide = 64, kEntity3High = 64;

// Draws every filed element with its main material, as the scene renderer
// would: the variant's technique (skinned or rigid), the overrides, every
// pass.
class CDrawingRenderer : public CTaStandardRenderer
{
public:
    explicit CDrawingRenderer(int variant = 15) : m_iVariant(variant) {}
    void Render() override
    {
        for (int technique = 0; technique < e_technique_count; ++technique)
            for (int type = 0; type < TYPE_COUNT; ++type)
                for (CTaStandardRenderElement& element : GetElementArray(type, ETechnique(technique)))
                {
                    CTaMaterial* material = MainMaterialOf(element);
                    material->BeginIndex(element.world, technique == e_technique_skinned, m_iVariant);
                    element.overrides->Bind(*material, material->GetShader());
                    const int passes = material->GetPassCount();
                    for (int p = 0; p < passes; ++p)
                    {
                        material->BeginPass(p);
                        element.instance->Render();
                        material->EndPass();
                    }
                    material->End();
                }
    }

private:
    int m_iVariant;
};

class Entity3GL : public PrimitiveFixture
{
protected:
    // The importer's files of huesitos, made once for the program.
    static void SetUpTestSuite()
    {
        s_import = fs::path(::testing::TempDir()) / ("ta_entity3_gl_" + std::to_string(getpid()));
        fs::remove_all(s_import);
        const fs::path resources = s_import / "Generic" / "Resources";
        for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
            fs::create_directories(resources / folder);
        const ta_test_support::SToolRun run = ta_test_support::RunTool(
            "TaFBXMeshImporter", {std::string(TA_ASSIMP_MODELS_DIR) + "/huesitos.fbx", resources.string() + "/"});
        if (run.ExitCode != 0)
            s_failure = run.Out + run.Err;
        // The material list compiled as the asset compiler compiles it.
        fs::create_directories(s_import / "materials");
        CTaScriptTree list;
        if (!CTaScriptTreeSerializerXML().Load(list, (resources / "Material" / "huesitos.materials").string().c_str()) ||
            !CTaScriptTreeSerializerSML().Save(list, (s_import / "materials" / "huesitos.materials").string().c_str(),
                                               false))
            s_failure += "the material list did not compile";
    }
    static void TearDownTestSuite() { fs::remove_all(s_import); }

    void SetUp() override
    {
        std::string flat = PrimitiveEffectSource("diffusecolorsolid.glfx");
        for (size_t at = flat.find("DefaultTechniqueNoVertexColor"); at != std::string::npos;
             at = flat.find("DefaultTechniqueNoVertexColor"))
            flat.replace(at, std::string("DefaultTechniqueNoVertexColor").size(), "Solid");
        SetUpWith(flat);
    }
    // The fixture with `entityEffect` as the material list's effect.
    void SetUpWith(const std::string& entityEffect)
    {
        ASSERT_EQ(s_failure, "");
        StartPrimitives(TA_RENDER_BACKEND_OPENGL_HEADLESS, kEntity3Wide, kEntity3High, true,
                        {{"entity_standard.fxb", entityEffect},
                         {"diffusecolorsolid.fxb", PrimitiveEffectSource("diffusecolorsolid.glfx")}});
        if (HasFatalFailure())
            return;
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(Global());
        Layers()->DestroyAllLayers();
        Layers()->Initialize();
        CTaEntity3Manager::GetInstance()->Initialize();
        // The zero vertex that GPU skinning reads for unused streams.
        CTaMeshManager::GetInstance()->Initialize("", "");
        CTaMaterialManager::GetInstance()->Initialize((s_import / "materials").string().c_str(), "");
        const fs::path subMesh = s_import / "Generic/Resources/Meshes/huesitos_000.submesh";
        ASSERT_TRUE(CTaSubMeshManager::GetInstance()->AddObject(
            CTaSubMeshManager::CreateEmptyObject(subMesh.string().c_str()), subMesh.string().c_str()));
        CTaScriptTree descriptor;
        ASSERT_TRUE(CTaScriptTreeSerializerXML().Load(
            descriptor, (s_import / "Generic/Resources/Meshes/huesitos.mesh").string().c_str()));
        m_mesh = std::make_unique<CTaMesh>(CTaIdentifier("huesitos"));
        ASSERT_TRUE(m_mesh->LoadFromStream(descriptor.GetRootNode()));
        ASSERT_EQ(m_mesh->GetSubMeshCount(), 1);
        ASSERT_EQ(m_mesh->GetSkeleton().GetBoneCount(), 8);
        ASSERT_NE(m_mesh->GetSubMesh(0)->GetMaterial(CTaSubMesh::e_material_main), nullptr);
        SetCamera(CTaMatrix44(1));
        m_pick = BeginPickTarget(kEntity3Wide, kEntity3High);
    }
    void TearDown() override
    {
        if (m_pick)
            CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pick);
        CTaEntity3Manager::GetInstance()->Release();
        Layers()->Release();
        Layers()->DestroyAllLayers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        m_mesh.reset();
        CTaMeshManager::DeleteInstance();
        CTaMaterialManager::DeleteInstance();
        CTaSubMeshManager::DeleteInstance();
        PrimitiveFixture::TearDown();
    }

    static CTaLayerManager* Layers() { return CTaLayerManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }

    // Bone b turned by 0.1 b radians about z and moved by (0.05 b, 0, 0).
    void Pose(CTaEntity3* entity)
    {
        m_pose.SetBoneAnimationCount(8);
        for (int b = 0; b < 8; ++b)
        {
            CTaPRSAnimationKey* key = m_pose.GetBoneAnimation(b).AllocateKeys(1);
            key->SetTime(0.0f);
            key->SetPosition(0.05f * float(b), 0.0f, 0.0f);
            key->SetRotation(0.0f, 0.0f, std::sin(0.05f * float(b)), std::cos(0.05f * float(b)));
            key->SetScale(1.0f, 1.0f, 1.0f);
        }
        entity->SetSkeletonAnimation(&m_pose, true);
    }

    // The layer's entity update; then the camera framed on the skinned
    // triangles (orthographic, depth 0.1 to 0.9), which it returns in
    // pixels (x, y) with depth.
    std::vector<CTaVector3> UpdateAndFrame(CTaEntity3* entity)
    {
        entity->GetLayer()->UpdateEntities(false, m_camera.get(), m_camera.get(), 0.0f);
        const CTaSubMesh& subMesh = *m_mesh->GetSubMesh(0);
        std::vector<STaSubMeshVertex> skinned(size_t(subMesh.GetVertexCount()));
        TaSkinSubMeshVertices(subMesh, entity->GetSkinningMatrices(), entity->GetSkinningMatrixCount(), skinned.data());
        CTaVector3 low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
        std::vector<CTaVector3> points;
        for (const STaSubMeshVertex& v : skinned)
        {
            const CTaVector3 p = CTaVector3(v.Position[0], v.Position[1], v.Position[2]).Transform(entity->GetWorldTM());
            low = CTaVector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = CTaVector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
            points.push_back(p);
        }
        // A margin of a tenth on each side; the same scale on x and y.
        const float size = std::max(high.x - low.x, high.y - low.y) * 1.2f;
        const float sx = 2.0f / size, sy = 2.0f / size, sz = 0.8f / std::max(high.z - low.z, 1e-3f);
        const float cx = (low.x + high.x) * 0.5f, cy = (low.y + high.y) * 0.5f;
        m_camera->SetProjectionMatrix(CTaMatrix44(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, -cx * sx, -cy * sy,
                                                  0.1f - low.z * sz, 1));
        m_camera->Update();
        std::vector<CTaVector3> pixels;
        for (const CTaVector3& p : points)
            pixels.push_back(CTaVector3(((p.x - cx) * sx + 1.0f) * 0.5f * kEntity3Wide, (1.0f - (p.y - cy) * sy) * 0.5f * kEntity3High,
                                        0.0f));
        return pixels;
    }

    // Per pixel: 1 when its centre lies inside a projected triangle by at
    // least a pixel, -1 when it lies outside every triangle by at least a
    // pixel, 0 in between (not judged).
    std::vector<int> Expected(const std::vector<CTaVector3>& pixels) const
    {
        const CTaSubMesh& subMesh = *m_mesh->GetSubMesh(0);
        std::vector<int> verdict(size_t(kEntity3Wide * kEntity3High), -1);
        const int32_t* triangles = subMesh.GetTriangles();
        for (int t = 0; t < subMesh.GetTriangleCount(); ++t)
        {
            const CTaVector3* c[3] = {&pixels[size_t(triangles[3 * t])], &pixels[size_t(triangles[3 * t + 1])],
                                      &pixels[size_t(triangles[3 * t + 2])]};
            const float area = (c[1]->x - c[0]->x) * (c[2]->y - c[0]->y) - (c[1]->y - c[0]->y) * (c[2]->x - c[0]->x);
            if (std::abs(area) < 1e-6f)
                continue;
            for (int j = 0; j < kEntity3High; ++j)
                for (int i = 0; i < kEntity3Wide; ++i)
                {
                    const float x = float(i) + 0.5f, y = float(j) + 0.5f;
                    float nearest = 1e30f;
                    for (int e = 0; e < 3; ++e)
                    {
                        const CTaVector3& a = *c[e];
                        const CTaVector3& b = *c[(e + 1) % 3];
                        const float length = std::hypot(b.x - a.x, b.y - a.y);
                        const float side = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / length;
                        nearest = std::min(nearest, area > 0 ? side : -side);
                    }
                    int& v = verdict[size_t(j * kEntity3Wide + i)];
                    if (nearest >= 1.0f)
                        v = 1;
                    else if (nearest > -1.0f && v < 0)
                        v = 0;
                }
        }
        return verdict;
    }

    std::vector<uint32_t> Read() { return ReadPixels(m_pick->GetD3DSurface(CTaRenderTexture::e_target_color0)); }
    void Clear()
    {
        m_pick->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 0));
        m_pick->Clear(CTaRenderTexture::e_target_depth_stencil, CTaRGBA<float>(1, 0, 0, 0));
    }

    static fs::path s_import;
    static std::string s_failure;
    std::unique_ptr<CTaMesh> m_mesh;
    CTaSkeletonAnimation m_pose{CTaIdentifier("pose")};
    CTaRenderTexture* m_pick = nullptr;
};

fs::path Entity3GL::s_import;
std::string Entity3GL::s_failure;

TEST_F(Entity3GL, TheStandardRendererDrawsTheSkinnedEntityAndThePickPassNamesIt)
{
    CTaEntity3* entity =
        CTaEntity3Manager::GetInstance()->CreateEntity3(Global(), CTaIdentifier("huesitos"), Layers()->FindLayer(
                                                            TAID::GetSingleton()->layer_default),
                                                        true, CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0),
                                                        CTaVector3(1, 1, 1), m_mesh.get());
    Pose(entity);
    const std::vector<int> expected = Expected(UpdateAndFrame(entity));
    ASSERT_TRUE(entity->AreMatricesValid());
    const long inside = std::count(expected.begin(), expected.end(), 1);
    ASSERT_GT(inside, 100) << "the framed entity covers a good part of the picture";
    ASSERT_GT(std::count(expected.begin(), expected.end(), -1), 100);

    // The default pass files it; the standard renderer draws it.
    CDrawingRenderer renderer;
    entity->GetLayer()->RenderDefault(renderer);
    Driver()->SetCullModeNone();
    Driver()->EnableZ();
    renderer.Render();
    std::vector<uint32_t> drawn = Read();
    int wrong = 0;
    for (size_t p = 0; p < drawn.size(); ++p)
        if ((expected[p] == 1 && (drawn[p] & 0xFFFFFF) == 0) || (expected[p] == -1 && (drawn[p] & 0xFFFFFF) != 0))
            ++wrong;
    std::string art;
    for (int j = 0; j < kEntity3High; ++j, art += '\n')
        for (int i = 0; i < kEntity3Wide; ++i)
        {
            const size_t p = size_t(j * kEntity3Wide + i);
            const bool d = (drawn[p] & 0xFFFFFF) != 0;
            art += expected[p] == 1 ? (d ? '#' : 'X') : expected[p] == -1 ? (d ? 'O' : '.') : (d ? '+' : '-');
        }
    EXPECT_EQ(wrong, 0) << art << "instance skinned on the " << (entity->GetSubMeshInstance(0)->IsGPUSkinned() ? "GPU" : "CPU");

    // The pick pass: the entity's pick colour on its pixels, 0 elsewhere.
    const uint32_t pick = TaConvertRGBAToARGB(CTaPickIdRegistry::ColorOfId(entity->GetPickId()));
    ASSERT_NE(pick & 0xFFFFFF, 0u);
    Clear();
    Layers()->RenderPickBuffer3D(1.0f);
    drawn = Read();
    wrong = 0;
    for (size_t p = 0; p < drawn.size(); ++p)
        if ((expected[p] == 1 && drawn[p] != pick) || (expected[p] == -1 && drawn[p] != 0))
            ++wrong;
    EXPECT_EQ(wrong, 0);

    // Hidden or frozen: not picked.
    for (bool frozen : {false, true})
    {
        SCOPED_TRACE(frozen ? "frozen" : "hidden");
        entity->SetHidden(!frozen);
        entity->SetFrozen(frozen);
        Clear();
        Layers()->RenderPickBuffer3D(1.0f);
        drawn = Read();
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 0u), long(drawn.size()));
    }
}

// A quad from (-1, -1) to (1, 1) skinned on the GPU (one influence a
// vertex, bone 0) and moved by its pose half a unit along x: the pick pass
// skins it through the pick effect's skinned technique, so the pixels the
// bind pose alone covered on the left are clear and the moved quad picks
// the entity.
TEST_F(Entity3GL, APoseSkinnedOnTheGPUIsPickedWhereItMoved)
{
    CTaLoaderSubMesh file;
    file.m_iVertexCount = 4;
    file.m_iFlags = CTaLoaderSubMesh::e_flag_uv | CTaLoaderSubMesh::e_flag_influences;
    file.m_iTriangleCount = 2;
    file.m_vertices.resize(4);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int v = 0; v < 4; ++v)
    {
        STaLoaderSubMeshVertex& vertex = file.m_vertices[size_t(v)];
        vertex.Position[0] = corners[v][0];
        vertex.Position[1] = corners[v][1];
        vertex.Position[2] = 0.5f;
        vertex.Influences.push_back(
            ta_submesh_test::MakeInfluence({0, 1.0f, {corners[v][0], corners[v][1], 0.5f}, {0.0f, 0.0f, 1.0f}}));
    }
    file.m_triangles = {0, 1, 2, 1, 3, 2};
    const fs::path path = fs::path(::testing::TempDir()) / ("ta_entity3_gl_quad_" + std::to_string(getpid()) + ".submesh");
    ta_test_support::WriteFileBytes(path, ta_submesh_test::FileBytes(file));
    ASSERT_TRUE(CTaSubMeshManager::GetInstance()->AddObject(CTaSubMeshManager::CreateEmptyObject(path.string().c_str()),
                                                            path.string().c_str()));
    CTaScriptTree descriptor;
    const std::string name = path.stem().string();
    ASSERT_TRUE(CTaScriptTreeSerializerXML().Parse(
        descriptor, ("<mesh name='quad'><sub_mesh file_name='" + name +
                     ".submesh' material_name='m'/><bone_list><bone id='0' name='b0' parent=''/></bone_list></mesh>")
                        .c_str()));
    CTaMesh quad{CTaIdentifier("quad")};
    ASSERT_TRUE(quad.LoadFromStream(descriptor.GetRootNode()));
    ASSERT_EQ(quad.GetSubMeshCount(), 1);
    ASSERT_TRUE(quad.GetSubMesh(0)->IsGPUSkinnable());

    CTaEntity3* entity = CTaEntity3Manager::GetInstance()->CreateEntity3(
        Global(), CTaIdentifier("quad"), Layers()->FindLayer(TAID::GetSingleton()->layer_default), true,
        CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), &quad);
    CTaSkeletonAnimation pose{CTaIdentifier("shift")};
    pose.SetBoneAnimationCount(1);
    CTaPRSAnimationKey* key = pose.GetBoneAnimation(0).AllocateKeys(1);
    key->SetTime(0.0f);
    key->SetPosition(0.5f, 0.0f, 0.0f);
    key->SetRotation(0, 0, 0, 1);
    key->SetScale(1, 1, 1);
    entity->SetSkeletonAnimation(&pose, true);
    // x and y in [-2, 2] onto the picture, depth z.
    m_camera->SetProjectionMatrix(CTaMatrix44(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    m_camera->Update();
    entity->GetLayer()->UpdateEntities(false, m_camera.get(), m_camera.get(), 0.0f);
    ASSERT_TRUE(entity->GetSubMeshInstance(0)->IsGPUSkinned());

    Clear();
    Layers()->RenderPickBuffer3D(1.0f);
    const std::vector<uint32_t> drawn = Read();
    const uint32_t pick = TaConvertRGBAToARGB(CTaPickIdRegistry::ColorOfId(entity->GetPickId()));
    // World x of a pixel column's centre: 4 units over 64 pixels.
    auto at = [&](float x, float y) {
        const int i = int((x + 2.0f) / 4.0f * kEntity3Wide), j = int((2.0f - y) / 4.0f * kEntity3High);
        return drawn[size_t(j * kEntity3Wide + i)];
    };
    for (float y : {-0.75f, 0.0f, 0.75f})
    {
        SCOPED_TRACE(y);
        EXPECT_EQ(at(-0.75f, y), 0u) << "the bind pose's left strip";
        EXPECT_EQ(at(0.0f, y), pick);
        EXPECT_EQ(at(1.25f, y), pick) << "moved right by half a unit";
        EXPECT_EQ(at(1.75f, y), 0u);
    }
    CTaEntity3Manager::GetInstance()->DestroyEntity3(entity);
    fs::remove(path);
}


// The sample's directly lit entity effect as the material list's effect: its
// rigid and GPU-skinning programs draw the entity.
class Entity3SkinningGL : public Entity3GL
{
protected:
    void SetUp() override
    {
        SetUpWith(PrimitiveEffectSource("entity_standard_direct.glfx"));
        if (HasFatalFailure())
            return;
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        m_sun = settings->GetDirectionalLightVector();
        m_ambient = settings->GetAmbientColor();
        settings->SetDirectionalLightVector(CTaVector3(0.3f, -0.5f, 0.8f));
        settings->SetAmbientColor(CTaRGBA<float>(0.2f, 0.2f, 0.2f, 1.0f));
    }
    void TearDown() override
    {
        CTaGlobalSettings::GetInstance()->SetDirectionalLightVector(m_sun);
        CTaGlobalSettings::GetInstance()->SetAmbientColor(m_ambient);
        Entity3GL::TearDown();
    }
    // The entity skinned as `gpu` says at its animation's current time, drawn
    // by the standard renderer in the plain variant.
    std::vector<uint32_t> Draw(CTaEntity3* entity, int subMesh, bool gpu)
    {
        CTaSubMeshInstance* instance = entity->GetSubMeshInstance(subMesh);
        instance->Initialize(entity->GetMesh()->GetSubMesh(subMesh), gpu);
        // No time passes: the same pose skinned again by the new instance.
        entity->GetLayer()->UpdateEntities(false, m_camera.get(), m_camera.get(), 0.0f);
        EXPECT_EQ(gpu, instance->IsGPUSkinned());
        Clear();
        CDrawingRenderer renderer(0);
        entity->GetLayer()->RenderDefault(renderer);
        Driver()->SetCullModeNone();
        Driver()->EnableZ();
        renderer.Render();
        return Read();
    }
    CTaVector3 m_sun;
    CTaRGBA<float> m_ambient;
};

// A strip from x = -1.5 to 1.5 (eight quads, facing +z) on a chain of three
// bones, each vertex weighted over all three by its place along the strip
// (at most three influences: the GPU skins it). Over one second each bone
// turns further about a slanted axis, so the strip curls and its normals
// turn towards and away from the sun. Drawn skinned on the GPU and on the
// CPU at 0.25 s and at 0.75 s: each GPU picture matches the CPU one (a pixel
// may differ by a few levels where the bone texture's halves round, and a
// few along the edges), and the two times differ.
TEST_F(Entity3SkinningGL, AnAnimationSkinnedOnTheGPUMatchesTheCPUSkinning)
{
    constexpr int kSegments = 8;
    CTaLoaderSubMesh file;
    file.m_iVertexCount = 2 * (kSegments + 1);
    file.m_iFlags = CTaLoaderSubMesh::e_flag_uv | CTaLoaderSubMesh::e_flag_influences;
    file.m_iTriangleCount = 2 * kSegments;
    file.m_vertices.resize(size_t(file.m_iVertexCount));
    for (int column = 0; column <= kSegments; ++column)
        for (int row = 0; row < 2; ++row)
        {
            const float u = float(column) / float(kSegments);
            const float x = -1.5f + 3.0f * u, y = row == 0 ? -0.5f : 0.5f;
            STaLoaderSubMeshVertex& vertex = file.m_vertices[size_t(2 * column + row)];
            vertex.Position[0] = x;
            vertex.Position[1] = y;
            vertex.Position[2] = 0.0f;
            const float weights[3] = {(1 - u) * (1 - u), 2 * u * (1 - u), u * u};
            for (int bone = 0; bone < 3; ++bone)
                if (weights[bone] > 0.0f)
                    vertex.Influences.push_back(
                        ta_submesh_test::MakeInfluence({bone, weights[bone], {x, y, 0.0f}, {0.0f, 0.0f, 1.0f}}));
        }
    for (int q = 0; q < kSegments; ++q)
        file.m_triangles.insert(file.m_triangles.end(), {2 * q, 2 * q + 2, 2 * q + 1, 2 * q + 1, 2 * q + 2, 2 * q + 3});
    const fs::path path =
        fs::path(::testing::TempDir()) / ("ta_entity3_gl_strip_" + std::to_string(getpid()) + ".submesh");
    ta_test_support::WriteFileBytes(path, ta_submesh_test::FileBytes(file));
    ASSERT_TRUE(CTaSubMeshManager::GetInstance()->AddObject(CTaSubMeshManager::CreateEmptyObject(path.string().c_str()),
                                                            path.string().c_str()));
    // The imported material list's material, drawn by the sample's effect.
    const std::string huesitos =
        ta_test_support::ReadFileText(s_import / "Generic/Resources/Meshes/huesitos.mesh");
    const size_t at = huesitos.find("material_name=\"");
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + std::string("material_name=\"").size();
    const std::string material = huesitos.substr(from, huesitos.find('"', from) - from);
    CTaScriptTree descriptor;
    ASSERT_TRUE(CTaScriptTreeSerializerXML().Parse(
        descriptor, ("<mesh name='strip'><sub_mesh file_name='" + path.stem().string() + ".submesh' material_name='" +
                     material +
                     "'/><bone_list><bone id='0' name='b0' parent=''/><bone id='1' name='b1' parent='b0'/>"
                     "<bone id='2' name='b2' parent='b1'/></bone_list></mesh>")
                        .c_str()));
    // Named like the imported mesh's file: its material library is found by that name.
    CTaMesh strip{CTaIdentifier("huesitos")};
    ASSERT_TRUE(strip.LoadFromStream(descriptor.GetRootNode()));
    ASSERT_EQ(strip.GetSubMeshCount(), 1);
    ASSERT_TRUE(strip.GetSubMesh(0)->IsGPUSkinnable());
    CTaMaterial* main = strip.GetSubMesh(0)->GetMaterial(CTaSubMesh::e_material_main);
    ASSERT_NE(main, nullptr);
    // The untextured form: the picture shows positions and normals only.
    main->SetCurrentTechnique("Solid");

    CTaEntity3* entity = CTaEntity3Manager::GetInstance()->CreateEntity3(
        Global(), CTaIdentifier("strip"), Layers()->FindLayer(TAID::GetSingleton()->layer_default), true,
        CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), &strip);
    CTaSkeletonAnimation curl{CTaIdentifier("curl")};
    curl.SetBoneAnimationCount(3);
    const float axis[3] = {0.3f / 1.0863f, 1.0f / 1.0863f, 0.2f / 1.0863f};  // unit
    for (int b = 0; b < 3; ++b)
    {
        CTaPRSAnimationKey* keys = curl.GetBoneAnimation(b).AllocateKeys(2);
        for (int k = 0; k < 2; ++k)
        {
            const float half = (k == 0 ? 0.05f : 0.35f) * float(b + 1);
            // Key times run at the player's default four units a second.
            keys[k].SetTime(4.0f * float(k));
            keys[k].SetPosition(0.1f * float(k * b), 0.0f, 0.0f);
            keys[k].SetRotation(axis[0] * std::sin(half), axis[1] * std::sin(half), axis[2] * std::sin(half),
                                std::cos(half));
            keys[k].SetScale(1.0f, 1.0f, 1.0f);
        }
    }
    entity->SetSkeletonAnimation(&curl, true);
    // x and y in [-2, 2] onto the picture, depth 0.5 + z / 4.
    m_camera->SetProjectionMatrix(CTaMatrix44(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0.5f, 1));
    m_camera->Update();
    entity->GetLayer()->UpdateEntities(false, m_camera.get(), m_camera.get(), 0.25f);

    std::vector<uint32_t> frames[2];
    for (int time = 0; time < 2; ++time)
    {
        SCOPED_TRACE(time == 0 ? "at 0.25 s" : "at 0.75 s");
        if (time == 1)
            entity->GetLayer()->UpdateEntities(false, m_camera.get(), m_camera.get(), 0.5f);
        const std::vector<uint32_t> gpu = Draw(entity, 0, true);
        const std::vector<uint32_t> cpu = Draw(entity, 0, false);
        ASSERT_EQ(gpu.size(), cpu.size());
        int drawn = 0, apart = 0, largest = 0;
        for (size_t p = 0; p < gpu.size(); ++p)
        {
            drawn += (cpu[p] & 0xFFFFFF) != 0;
            int difference = 0;
            for (int shift : {0, 8, 16})
                difference =
                    std::max(difference, std::abs(int((gpu[p] >> shift) & 0xFF) - int((cpu[p] >> shift) & 0xFF)));
            largest = std::max(largest, difference);
            apart += difference > 3;
        }
        std::printf("%s: %d pixels drawn, %d apart by more than 3 levels, largest difference %d\n",
                    time == 0 ? "0.25 s" : "0.75 s", drawn, apart, largest);
        EXPECT_GT(drawn, 300);
        EXPECT_LE(apart, drawn / 50) << "at most 2 % of the drawn pixels, along the edges";
        frames[time] = gpu;
    }
    int moved = 0;
    for (size_t p = 0; p < frames[0].size(); ++p)
        moved += (frames[0][p] & 0xFFFFFF) != (frames[1][p] & 0xFFFFFF);
    EXPECT_GT(moved, 200) << "the animation moves the strip between the two times";
    CTaEntity3Manager::GetInstance()->DestroyEntity3(entity);
    fs::remove(path);
}

} // namespace
