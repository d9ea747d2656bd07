// Scenes written by the tests' ASCII FBX writer, read through the scene layer
// and imported by the mesh importer: a skinned two-bone column, which is also
// the sample project's Art/Hero.fbx, and a textured yard (a ground and a
// crate, each with a diffuse texture beside the scene), the sample's
// Art/Yard.fbx with Art/ground.tga and Art/crate.tga (all kept equal to the
// writer's output here; TA_WRITE_SAMPLE_SCENES=1 rewrites them).
#include "TaFBXAsciiWriter.h"
#include "TaFBXMeshImporterTestSupport.h"

#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "support/TaTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ta_fbx_test;
namespace fs = std::filesystem;

namespace
{

// A square column two units high in three rings of four corners (y = 0, 1,
// 2), its sides on material "Skin" and its caps on "Metal", skinned to the
// bone "Root" at the origin and its child "Upper" at (0, 1, 0): the lower
// ring follows Root, the middle ring both halves, the upper ring Upper.
std::string HeroScene()
{
    using V = CAsciiFbxWriter::SVector3;
    CAsciiFbxWriter writer;
    const int64_t hero = writer.AddModel("Hero", CAsciiFbxWriter::e_model_mesh, 0);
    const int64_t root = writer.AddModel("Root", CAsciiFbxWriter::e_model_limb, 0);
    const int64_t upper = writer.AddModel("Upper", CAsciiFbxWriter::e_model_limb, root, V{0, 1, 0});

    std::vector<V> points;
    for (int ring = 0; ring < 3; ++ring)
    {
        const double y = ring;
        points.insert(points.end(), {V{-0.5, y, -0.5}, V{0.5, y, -0.5}, V{0.5, y, 0.5}, V{-0.5, y, 0.5}});
    }
    std::vector<std::vector<int>> polygons;
    std::vector<V> normals;
    std::vector<std::pair<double, double>> uvs;
    std::vector<int> slots;
    const V sideNormals[4] = {V{0, 0, -1}, V{1, 0, 0}, V{0, 0, 1}, V{-1, 0, 0}};
    for (int ring = 0; ring < 2; ++ring)
    {
        for (int side = 0; side < 4; ++side)
        {
            const int a = ring * 4 + side;
            const int b = ring * 4 + (side + 1) % 4;
            polygons.push_back({a, b, b + 4, a + 4});
            for (int corner = 0; corner < 4; ++corner)
                normals.push_back(sideNormals[side]);
            const double u = side * 0.25;
            const double v = ring * 0.5;
            uvs.insert(uvs.end(), {{u, v}, {u + 0.25, v}, {u + 0.25, v + 0.5}, {u, v + 0.5}});
            slots.push_back(0);
        }
    }
    polygons.push_back({3, 2, 1, 0});
    polygons.push_back({8, 9, 10, 11});
    for (int cap = 0; cap < 2; ++cap)
    {
        for (int corner = 0; corner < 4; ++corner)
            normals.push_back(V{0, cap ? 1.0 : -1.0, 0});
        uvs.insert(uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        slots.push_back(1);
    }
    writer.SetGeometry(hero, points, polygons, normals, uvs, slots);
    writer.AddMaterial(hero, "Skin", V{0.8, 0.6, 0.5});
    writer.AddMaterial(hero, "Metal", V{0.5, 0.5, 0.55});
    writer.AddCluster(hero, root, {0, 1, 2, 3, 4, 5, 6, 7}, {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5}, V{}, V{});
    writer.AddCluster(hero, upper, {4, 5, 6, 7, 8, 9, 10, 11}, {0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}, V{}, V{0, 1, 0});
    return writer.Text();
}

// The sample project's Art folder.
std::string SampleArt(const std::string& file)
{
    return std::string(TA_TEST_DATA_DIR) + "/../../examples/SampleGame/Art/" + file;
}

std::string SampleHeroPath() { return SampleArt("Hero.fbx"); }

// A ground of 20 x 20 units at y = 0 facing up, its texture repeated four
// times across, on material "Ground"; and a unit crate standing on the
// origin, each face with the whole texture, on material "Crate". Each
// material's diffuse colour is textured from a TGA file beside the scene.
std::string YardScene()
{
    using V = CAsciiFbxWriter::SVector3;
    CAsciiFbxWriter writer;
    const int64_t ground = writer.AddModel("Ground", CAsciiFbxWriter::e_model_mesh, 0);
    const int64_t crate = writer.AddModel("Crate", CAsciiFbxWriter::e_model_mesh, 0);

    const std::vector<V> groundPoints = {V{-10, 0, -10}, V{10, 0, -10}, V{10, 0, 10}, V{-10, 0, 10}};
    writer.SetGeometry(ground, groundPoints, {{0, 3, 2, 1}}, {V{0, 1, 0}, V{0, 1, 0}, V{0, 1, 0}, V{0, 1, 0}},
                       {{0, 0}, {0, 4}, {4, 4}, {4, 0}});

    std::vector<V> points;
    for (double y : {0.0, 1.0})
        points.insert(points.end(), {V{-0.5, y, -0.5}, V{0.5, y, -0.5}, V{0.5, y, 0.5}, V{-0.5, y, 0.5}});
    // Counter-clockwise seen from outside: bottom, top, -z, +z, +x, -x.
    const std::vector<std::vector<int>> faces = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                                                 {2, 6, 7, 3}, {1, 5, 6, 2}, {3, 7, 4, 0}};
    const V faceNormals[6] = {V{0, -1, 0}, V{0, 1, 0}, V{0, 0, -1}, V{0, 0, 1}, V{1, 0, 0}, V{-1, 0, 0}};
    std::vector<V> normals;
    std::vector<std::pair<double, double>> uvs;
    for (int face = 0; face < 6; ++face)
    {
        for (int corner = 0; corner < 4; ++corner)
            normals.push_back(faceNormals[face]);
        uvs.insert(uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    }
    writer.SetGeometry(crate, points, faces, normals, uvs);

    writer.AddTexture(writer.AddMaterial(ground, "Ground", V{1, 1, 1}), "DiffuseColor", "ground", "ground.tga");
    writer.AddTexture(writer.AddMaterial(crate, "Crate", V{1, 1, 1}), "DiffuseColor", "crate", "crate.tga");
    return writer.Text();
}

// An 8 x 8 uncompressed 24-bit TGA, top row first, of two colours (0xRRGGBB):
// a checkerboard of 2 x 2 squares for the ground, planks with a frame for
// the crate.
ta_test_support::Bytes YardTexture(bool crate)
{
    ta_test_support::Bytes bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = 8;
    bytes[14] = 8;
    bytes[16] = 24;
    bytes[17] = 0x20;
    const uint32_t colours[2] = {crate ? 0x8B5A2Bu : 0x3A7D44u, crate ? 0xC08A4Bu : 0x2E6035u};
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            const bool second = crate ? (x != 0 && x != 7 && y != 0 && y != 7 && y % 3 != 0)
                                      : ((x / 2 + y / 2) % 2 == 1);
            const uint32_t colour = colours[second ? 1 : 0];
            bytes.insert(bytes.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)});
        }
    }
    return bytes;
}

} // namespace

class TaFBXAsciiScene : public ta_test_support::TempFolderTest
{
protected:
    TaFBXAsciiScene() : TempFolderTest("ta_fbx_ascii_scene_") {}
};

TEST_F(TaFBXAsciiScene, TheSkinnedColumnReadsBackThroughTheLayer)
{
    WriteText("hero.fbx", HeroScene());
    CScopedManager manager;
    std::string error;
    CTaFBXScene* scene = LoadScene(manager.Get(), Path("hero.fbx"), &error);
    ASSERT_NE(scene, nullptr) << error;
    CTaFBXNode* hero = scene->FindNodeByName("Hero");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->GetMesh(), nullptr);
    // The reader gives every polygon corner a control point of its own.
    EXPECT_EQ(hero->GetMesh()->GetControlPointsCount(), 40);
    EXPECT_EQ(hero->GetMesh()->GetPolygonCount(), 10);
    EXPECT_EQ(hero->GetMaterialCount(), 2);
    ASSERT_NE(hero->GetMesh()->GetSkin(0), nullptr);
    EXPECT_EQ(hero->GetMesh()->GetSkin(0)->GetClusterCount(), 2);
    CTaFBXNode* upper = scene->FindNodeByName("Upper");
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(upper->GetParent(), nullptr);
    EXPECT_STREQ(upper->GetParent()->GetName(), "Root");
    ExpectVectorNear(upper->EvaluateGlobalTransform().GetT(), 0, 1, 0, 1e-6);
}

TEST_F(TaFBXAsciiScene, TheSkinnedColumnImportsWithItsBonesAndBothMaterials)
{
    for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
        fs::create_directories(Path(std::string("Generic/Resources/") + folder));
    WriteText("Hero.fbx", HeroScene());
    const SDriverRun run = RunDriver({"--optimize", Path("Hero.fbx"), Path("Generic/Resources") + "/"});
    ASSERT_EQ(run.Exit, 0) << run.Out;
    const std::string mesh = ReadText("Generic/Resources/Meshes/hero.mesh");
    EXPECT_NE(mesh.find("<sub_mesh material_name=\"Skin\" file_name=\"hero_000.submesh\" />"), std::string::npos)
        << mesh;
    EXPECT_NE(mesh.find("<sub_mesh material_name=\"Metal\" file_name=\"hero_001.submesh\" />"), std::string::npos);
    EXPECT_NE(mesh.find("name=\"Root\" position=\"0 0 0\""), std::string::npos) << mesh;
    EXPECT_NE(mesh.find("name=\"Upper\" parent=\"Root\" position=\"0 1 0\""), std::string::npos) << mesh;

    SSubMeshFile sides;
    std::string error;
    ASSERT_TRUE(ReadSubMeshFile(ReadBytes("Generic/Resources/Meshes/hero_000.submesh"), sides, error)) << error;
    EXPECT_EQ(sides.Flags(), 1 | 4 | 8);
    EXPECT_EQ(sides.TriangleCount(), 16);
    // Each side keeps its own corners (its normal and UVs); the two rings of
    // one side share the corners of the middle ring: 8 x 4 - 4 x 2.
    EXPECT_EQ(sides.VertexCount(), 24);
    for (const SSubMeshFile::SVertex& v : sides.Vertices)
    {
        const float y = v.Position[1];
        ASSERT_EQ(v.Influences.size(), y == 1.0f ? 2u : 1u) << "y " << y;
        for (const SSubMeshFile::SInfluence& influence : v.Influences)
        {
            EXPECT_EQ(influence.Bone, y == 0.0f || (y == 1.0f && &influence == &v.Influences[0]) ? 0 : 1);
            // Bone space: Upper sits one unit higher.
            EXPECT_FLOAT_EQ(influence.Position[1], influence.Bone == 0 ? y : y - 1.0f);
        }
    }
    SSubMeshFile caps;
    ASSERT_TRUE(ReadSubMeshFile(ReadBytes("Generic/Resources/Meshes/hero_001.submesh"), caps, error)) << error;
    EXPECT_EQ(caps.TriangleCount(), 4);
    EXPECT_EQ(caps.VertexCount(), 8);
    EXPECT_EQ(caps.Indices[0], 0u);
    EXPECT_EQ(caps.Indices[1], 1u);
    EXPECT_EQ(caps.Indices[2], 2u);
}

TEST_F(TaFBXAsciiScene, TheTexturedYardImportsWithItsTexturesAndMaterials)
{
    for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
        fs::create_directories(Path(std::string("Generic/Resources/") + folder));
    WriteText("Yard.fbx", YardScene());
    WriteBytes("ground.tga", YardTexture(false));
    WriteBytes("crate.tga", YardTexture(true));
    const SDriverRun run = RunDriver({"-t", Path("Yard.fbx"), Path("Generic/Resources") + "/"});
    ASSERT_EQ(run.Exit, 0) << run.Out;
    const std::string mesh = ReadText("Generic/Resources/Meshes/yard.mesh");
    EXPECT_NE(mesh.find("<sub_mesh material_name=\"Ground\""), std::string::npos) << mesh;
    EXPECT_NE(mesh.find("<sub_mesh material_name=\"Crate\""), std::string::npos) << mesh;
    const std::string materials = ReadText("Generic/Resources/Material/yard.materials");
    EXPECT_NE(materials.find("name=\"DiffuseMap\" type=\"bitmap\" file_name=\"ground.tga\""), std::string::npos)
        << materials;
    EXPECT_NE(materials.find("name=\"DiffuseMap\" type=\"bitmap\" file_name=\"crate.tga\""), std::string::npos)
        << materials;
    // Both textures converted into the resources, 8 x 8.
    for (const char* texture : {"ground.tga", "crate.tga"})
    {
        const ta_test_support::Bytes bytes = ReadBytes(std::string("Generic/Resources/Textures/") + texture);
        ASSERT_GE(bytes.size(), 18u) << texture;
        EXPECT_EQ(bytes[12] | (bytes[13] << 8), 8) << texture;
        EXPECT_EQ(bytes[14] | (bytes[15] << 8), 8) << texture;
    }
    // The crate: six faces of two triangles, four corners each.
    SSubMeshFile crate;
    std::string error;
    const bool groundFirst = mesh.find("\"Ground\" file_name=\"yard_000.submesh\"") != std::string::npos;
    ASSERT_TRUE(ReadSubMeshFile(ReadBytes(std::string("Generic/Resources/Meshes/yard_00") + (groundFirst ? "1" : "0") +
                                          ".submesh"),
                                crate, error))
        << error;
    EXPECT_EQ(crate.TriangleCount(), 12);
    EXPECT_EQ(crate.VertexCount(), 24);
}

TEST(TaFBXAsciiSample, TheSampleProjectsYardIsTheWritersOutput)
{
    const std::string scene = YardScene();
    const std::vector<std::pair<std::string, ta_test_support::Bytes>> files = {
        {"Yard.fbx", ta_test_support::Bytes(scene.begin(), scene.end())},
        {"ground.tga", YardTexture(false)},
        {"crate.tga", YardTexture(true)}};
    const char* rewrite = std::getenv("TA_WRITE_SAMPLE_SCENES");
    for (const auto& file : files)
    {
        if (rewrite && std::string(rewrite) == "1")
            std::ofstream(SampleArt(file.first), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.second.data()), std::streamsize(file.second.size()));
        std::ifstream in(SampleArt(file.first), std::ios::binary);
        ASSERT_TRUE(in.good()) << SampleArt(file.first);
        const ta_test_support::Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(stored == file.second)
            << file.first << ": run the test with TA_WRITE_SAMPLE_SCENES=1 to write the sample scene again";
    }
}

TEST(TaFBXAsciiSample, TheSampleProjectsHeroIsTheWritersOutput)
{
    const std::string text = HeroScene();
    const char* rewrite = std::getenv("TA_WRITE_SAMPLE_SCENES");
    if (rewrite && std::string(rewrite) == "1")
    {
        fs::create_directories(fs::path(SampleHeroPath()).parent_path());
        std::ofstream(SampleHeroPath(), std::ios::binary) << text;
    }
    std::ifstream in(SampleHeroPath(), std::ios::binary);
    ASSERT_TRUE(in.good()) << SampleHeroPath();
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, text) << "run the test with TA_WRITE_SAMPLE_SCENES=1 to write the sample scene again";
}
