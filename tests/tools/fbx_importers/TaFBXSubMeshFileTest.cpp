// The sub-mesh files and the mesh descriptor of the FBX mesh importer: the
// file layout read back by the test's own reader, the numbering of written
// sub-meshes, the stale-file probe, the tangent warning, the descriptor's
// text with and without bones and its escaping, and writes that fail.
#include "TaFBXMeshImporterTestSupport.h"

#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXShared/TaFBXMeshImporter.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "math/TaHalf.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace ta_fbx_test;
namespace fs = std::filesystem;

namespace
{

// Appends the four raw bytes of each value with no padding, so that successive calls build a
// packed vertex record of the kind SetVertexBytes takes.
void PutFloats(std::vector<uint8_t>& record, std::initializer_list<float> values)
{
    for (float value : values)
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &value, 4);
        record.insert(record.end(), bytes, bytes + 4);
    }
}

// Stores each value as a 16-bit half, the form in which records carry colours and skin weights.
// Weights such as 0.5 and 0.25 are exact in a half, which is why the skin test can compare them
// with EXPECT_EQ.
void PutHalves(std::vector<uint8_t>& record, std::initializer_list<float> values)
{
    for (float value : values)
    {
        const uint16_t half = TaFloatToHalf(value);
        uint8_t bytes[2];
        std::memcpy(bytes, &half, 2);
        record.insert(record.end(), bytes, bytes + 2);
    }
}

// Builds the file in memory and parses it with the test's own reader. A parse error is recorded as
// a failure but the function still returns, so callers check flags and counts with ASSERT before
// they index into the result.
SSubMeshFile ReadBack(const CTaFBXSubMeshBuild& build)
{
    std::vector<uint8_t> bytes;
    build.BuildFile(bytes);
    SSubMeshFile file;
    std::string error;
    EXPECT_TRUE(ReadSubMeshFile(bytes, file, error)) << error;
    return file;
}

} // namespace

TEST(TaFBXSubMeshFile, PositionsOnlyGiveFlagsZeroAndTwelveBytesPerVertex)
{
    CTaFBXSubMeshBuild build;
    // The fields run position, normals, binormals, tangents, UV sets, colours and bone slots, as
    // the cases of the later tests show.
    build.TakeLayout(STaFBXVertexLayout{1, 0, 0, 0, 0, 0, 0});
    std::vector<uint8_t> bytes;
    PutFloats(bytes, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    build.SetVertexBytes(bytes, {0, 1, 2, 2, 1, 3});
    std::vector<uint8_t> out;
    build.BuildFile(out);
    // 24 bytes of header, four vertices of 12 and six indices of 4 make 96 in all, so there is no
    // padding between the parts.
    ASSERT_EQ(out.size(), 24u + 4 * 12 + 6 * 4);
    // Of the six header words only the vertex count 4 and the triangle count 2 are set; the flags
    // are 0 because a bare position needs none.
    const int32_t header[6] = {0, 0, 4, 0, 2, 0};
    EXPECT_EQ(std::memcmp(out.data(), header, 24), 0);
    EXPECT_EQ(std::memcmp(out.data() + 24, bytes.data(), bytes.size()), 0);
    // Indices are 32 bits wide in the file and start right after the vertices, at byte 24 + 48 =
    // 72.
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(std::memcmp(out.data() + 24 + 48, indices, 24), 0);
}

// Flags 7 mean UV, colour and tangent frame together, and bit 4 stands for the frame. The frame
// hangs on the normal alone: without a tangent or binormal it is written with zeros in that place,
// while without a normal it is dropped even though the other two are in the record.
TEST(TaFBXSubMeshFile, UVColourAndTangentFrameParts)
{
    struct SCase
    {
        const char* Name;
        STaFBXVertexLayout Layout;
        int32_t Flags;
        float Tangent[3];
        float Binormal[3];
    };
    // Records: position, normal (0, 0, 1), binormal (0, 1, 0) and tangent
    // (1, 0, 0) as the layout has them, UV (0.25, 0.75), colour (1, 0.5, 2, 0.3).
    const SCase cases[] = {
        {"full frame", {1, 1, 1, 1, 1, 1, 0}, 7, {1, 0, 0}, {0, 1, 0}},
        {"no tangent", {1, 1, 1, 0, 1, 1, 0}, 7, {0, 0, 0}, {0, 1, 0}},
        {"no binormal", {1, 1, 0, 1, 1, 1, 0}, 7, {1, 0, 0}, {0, 0, 0}},
        {"no normal: no frame", {1, 0, 1, 1, 1, 1, 0}, 3, {0, 0, 0}, {0, 0, 0}},
        {"two UV sets and colours", {1, 1, 1, 1, 2, 2, 0}, 7, {1, 0, 0}, {0, 1, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> record;
        PutFloats(record, {3, 4, 5});
        // The parts must be appended in this order, normal, binormal, tangent, UV, colour, because
        // a record carries no markers. The file keeps the frame the other way round, tangent first
        // and normal last.
        for (int i = 0; i < c.Layout.Normals; ++i)
            PutFloats(record, {0, 0, 1});
        for (int i = 0; i < c.Layout.Binormals; ++i)
            PutFloats(record, {0, 1, 0});
        for (int i = 0; i < c.Layout.Tangents; ++i)
            PutFloats(record, {1, 0, 0});
        for (int i = 0; i < c.Layout.UVSets; ++i)
            PutFloats(record, {0.25f, 0.75f});
        for (int i = 0; i < c.Layout.Colors; ++i)
            PutHalves(record, {1.0f, 0.5f, 2.0f, 0.3f});
        // Checks the handmade record against the layout before it is used: the full frame takes 4
        // x 12 + 8 + 8 = 64 bytes, and the case with two UV sets and two colours 80.
        ASSERT_EQ(record.size(), static_cast<size_t>(c.Layout.GetVertexSize()));
        CTaFBXSubMeshBuild build;
        build.TakeLayout(c.Layout);
        // One vertex used three times is enough for a triangle, so each case needs a single
        // record.
        build.SetVertexBytes(record, {0, 0, 0});
        const SSubMeshFile file = ReadBack(build);
        ASSERT_EQ(file.Flags(), c.Flags);
        ASSERT_EQ(file.Vertices.size(), 1u);
        const SSubMeshFile::SVertex& v = file.Vertices[0];
        EXPECT_EQ(v.Position[0], 3.0f);
        // The entry holds one UV pair and one colour even when the layout has two of each. The
        // second UV set moves the colours 8 bytes further into the record, which the builder has
        // to allow for.
        EXPECT_EQ(v.UVWord, 0);
        EXPECT_EQ(v.U, 0.25f);
        EXPECT_EQ(v.V, 0.75f);
        EXPECT_EQ(v.UVPad, 0.0f);
        EXPECT_EQ(v.ColorWord, 0);
        // 1.0 gives 255, 0.5 gives 127, 2.0 gives 510, of which the low byte.
        EXPECT_EQ(v.Color[0], 255);
        // 0.5 x 255 is 127.5 and is cut, not rounded. 2.0 isn't clamped to 255 either: 510 - 256
        // leaves 254.
        EXPECT_EQ(v.Color[1], 127);
        EXPECT_EQ(v.Color[2], 254);
        // The frame is read only where the flag says it was written. Its nine floats are tangent,
        // binormal and normal, three each.
        if (c.Flags & 4)
        {
            EXPECT_EQ(std::vector<float>(v.Frame, v.Frame + 3), std::vector<float>(c.Tangent, c.Tangent + 3));
            EXPECT_EQ(std::vector<float>(v.Frame + 3, v.Frame + 6), std::vector<float>(c.Binormal, c.Binormal + 3));
            EXPECT_EQ(std::vector<float>(v.Frame + 6, v.Frame + 9), (std::vector<float>{0, 0, 1}));
        }
    }
}

// Each vertex has four fixed slots in the record but a variable number of entries in the file. The
// list ends at the last slot with a weight, so an empty slot between two used ones stays and the
// order of the slots is kept.
TEST(TaFBXSubMeshFile, SkinEntriesDropTrailingEmptySlots)
{
    struct SCase
    {
        const char* Name;
        std::vector<float> Weights;
        std::vector<uint8_t> Bones;
        int32_t Count;
    };
    const SCase cases[] = {
        {"0.5 0.5 0 0", {0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}, 2},
        {"0.5 0 0.5 0: only trailing slots go", {0.5f, 0, 0.5f, 0}, {1, 0, 0, 0}, 3},
        {"all four", {0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 1, 0}, 4},
        {"none", {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    };
    // Bone 0 of the table: skeleton bone 7 bound with a translation (1, 2, 3)
    // and a quarter turn about z; bone 1: skeleton bone 9, the identity.
    CTaFBXMatrix bind(CTaFBXVector4(1, 2, 3), CTaFBXVector4(0, 0, 90), CTaFBXVector4(1, 1, 1));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CTaFBXSubMeshBuild build;
        build.TakeLayout(STaFBXVertexLayout{1, 1, 0, 1, 0, 0, 4});
        // AddBone returns the position in the build's own table, which is what the record's bone
        // bytes refer to. The file must name the skeleton bone instead, so table entry 0 comes out
        // as 7 and entry 1 as 9.
        ASSERT_EQ(build.AddBone(7, bind), 0);
        ASSERT_EQ(build.AddBone(9, CTaFBXMatrix()), 1);
        std::vector<uint8_t> record;
        PutFloats(record, {1, 0, 0}); // position
        PutFloats(record, {0, 0, 1}); // normal
        PutFloats(record, {1, 0, 0}); // tangent
        // Four half weights and then four bone bytes, 12 bytes in all, close a record of 48.
        PutHalves(record, {c.Weights[0], c.Weights[1], c.Weights[2], c.Weights[3]});
        record.insert(record.end(), c.Bones.begin(), c.Bones.end());
        build.SetVertexBytes(record, {0, 0, 0});
        std::vector<uint8_t> bytes;
        build.BuildFile(bytes);
        // After the header come the position (12), the frame (36), a word that is there even with
        // no entries (4), the entries and three indices (12). An entry is 56 bytes: weight, bone
        // and four vectors of 12. Two entries give 200 bytes, none gives 88.
        EXPECT_EQ(bytes.size(), 24u + 12 + 36 + 4 + 56u * static_cast<size_t>(c.Count) + 12);
        const SSubMeshFile file = ReadBack(build);
        ASSERT_EQ(file.Flags(), 4 | 8);
        // The skin flag 8 stays set in the case with no weights, where the vertex simply has an
        // empty list.
        ASSERT_EQ(file.Vertices[0].Influences.size(), static_cast<size_t>(c.Count));
        for (int32_t k = 0; k < c.Count; ++k)
        {
            const SSubMeshFile::SInfluence& influence = file.Vertices[0].Influences[static_cast<size_t>(k)];
            EXPECT_EQ(influence.Weight, c.Weights[static_cast<size_t>(k)]);
            // In the second case slot 1 has weight 0 and bone byte 0, yet it is written as an
            // entry for bone 7. For that bone the position (1, 0, 0) turns into (0, 1, 0) and then
            // moves by (1, 2, 3) to (1, 3, 3).
            const bool first = c.Bones[static_cast<size_t>(k)] == 0;
            EXPECT_EQ(influence.Bone, first ? 7 : 9);
            // The position takes the whole bind matrix, the directions only
            // its rotation; without binormals that part is zeros.
            const float position[3] = {first ? 1.0f : 1.0f, first ? 3.0f : 0.0f, first ? 3.0f : 0.0f};
            // The same quarter turn without the move takes the tangent to (0, 1, 0). The normal
            // lies on the axis of the turn and keeps its value for both bones.
            const float tangent[3] = {first ? 0.0f : 1.0f, first ? 1.0f : 0.0f, 0.0f};
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_NEAR(influence.Position[i], position[i], 1e-6);
                EXPECT_NEAR(influence.Tangent[i], tangent[i], 1e-6);
                EXPECT_EQ(influence.Binormal[i], 0.0f);
                EXPECT_NEAR(influence.Normal[i], i == 2 ? 1.0f : 0.0f, 1e-6);
            }
        }
    }
}

// Builds a scene in memory, takes it through the importer's steps and looks at the files left in a
// temporary folder. AddNode or the scene's own helpers come first, then Import; the tests call
// WriteSubMeshes and WriteMeshDescriptor themselves so that they can prepare the folder or catch
// the log before it.
class TaFBXSubMeshFiles : public ta_test_support::TempFolderTest
{
protected:
    TaFBXSubMeshFiles() : TempFolderTest("ta_fbx_submesh_files_") {}

    // A node "Hero" with one triangle per polygon slot entry; the node's
    // material slots are the named materials.
    void AddNode(const std::vector<const char*>& materials, const std::vector<int>& slotPerTriangle,
                 CTaFBXNode* parent = nullptr)
    {
        CTaFBXScene* scene = m_scene.Scene();
        CTaFBXNode* node = m_scene.AddNode("Hero", parent, e_fbx_attribute_unknown);
        CTaFBXMesh* mesh = CTaFBXMesh::Create(scene, "Hero");
        // Triangles share no control points: triangle t owns points 3t to 3t + 2.
        mesh->InitControlPoints(static_cast<int>(slotPerTriangle.size()) * 3);
        for (size_t t = 0; t < slotPerTriangle.size(); ++t)
        {
            const int base = static_cast<int>(t) * 3;
            // The first corner of triangle t lies at x = t, so a position read from a file tells
            // which triangle it came from.
            mesh->SetControlPointAt(CTaFBXVector4(static_cast<double>(t), 0, 0, 1), base);
            mesh->SetControlPointAt(CTaFBXVector4(static_cast<double>(t) + 1, 0, 0, 1), base + 1);
            mesh->SetControlPointAt(CTaFBXVector4(static_cast<double>(t), 1, 0, 1), base + 2);
            const int corners[3] = {base, base + 1, base + 2};
            mesh->AddPolygon(corners, 3);
        }
        // The index array holds one slot number for each triangle, and a slot number refers to the
        // node's materials in the order AddMaterial adds them below.
        CTaFBXLayerElementMaterial* slots = mesh->CreateElementMaterial();
        slots->SetMappingMode(e_fbx_mapping_by_polygon);
        slots->SetReferenceMode(e_fbx_reference_index_to_direct);
        for (int slot : slotPerTriangle)
            slots->GetIndexArray().Add(slot);
        node->AddNodeAttribute(mesh);
        for (const char* name : materials)
            node->AddMaterial(CTaFBXSurfaceMaterial::Create(scene, name));
    }
    // The driver's order, writing into the test folder's "Meshes/".
    void Import(const char* destination = "/project/Generic/Resources/Hero.mesh",
                const std::vector<std::string>& effects = {})
    {
        fs::create_directories(Path("Meshes"));
        // The trailing slash is needed because file names are joined straight onto this text.
        m_importer.SetMeshesFolder((Path("Meshes") + "/").c_str());
        // The destination supplies only the name, "Hero.mesh" giving "hero"; the files themselves
        // go to the folder set above.
        m_importer.SetMaterials(TaFBXCollectMaterials(m_scene.Root(), effects), destination, "/src/scene.fbx");
        m_importer.GetSkeleton().Build(m_scene.Root());
        // A failed ASSERT leaves Import but not the test that called it, which goes on with its
        // next line.
        ASSERT_TRUE(m_importer.AddMeshNodes(m_scene.Root()));
        m_importer.SortVertices();
    }

    // Members are destroyed in reverse order, so the importer goes before the scene it was fed
    // from.
    CSkinScene m_scene;
    CTaFBXMeshImporter m_importer;
};

TEST_F(TaFBXSubMeshFiles, WrittenSubMeshesAreNumberedInMaterialOrder)
{
    // Materials 0 and 2 carry triangles, material 1 none.
    AddNode({"Brick", "Unused", "Glass"}, {2, 0});
    Import();
    // A material without triangles still counts here but gets no file and uses up no number, so
    // Glass, material 2, is written as 001.
    ASSERT_EQ(m_importer.GetMaterialCount(), 3);
    ASSERT_TRUE(m_importer.WriteSubMeshes());
    EXPECT_EQ(EntryNames("Meshes"), (std::vector<std::string>{"hero_000.submesh", "hero_001.submesh"}));
    SSubMeshFile brick, glass;
    std::string error;
    ASSERT_TRUE(ReadSubMeshFile(ReadBytes("Meshes/hero_000.submesh"), brick, error)) << error;
    ASSERT_TRUE(ReadSubMeshFile(ReadBytes("Meshes/hero_001.submesh"), glass, error)) << error;
    // Brick holds the second triangle (x from 1), Glass the first (x from 0).
    ASSERT_EQ(brick.TriangleCount(), 1);
    ASSERT_EQ(glass.TriangleCount(), 1);
    // Goes through the index buffer to reach the first corner of the triangle, so the test doesn't
    // depend on where that vertex is stored.
    EXPECT_EQ(brick.Vertices[brick.Indices[0]].Position[0], 1.0f);
    EXPECT_EQ(glass.Vertices[glass.Indices[0]].Position[0], 0.0f);

    ASSERT_TRUE(m_importer.WriteMeshDescriptor());
    // The descriptor leaves out the unused material and pairs each of the others with the number
    // its file was given.
    EXPECT_EQ(ReadText("Meshes/hero.mesh"), "<mesh name=\"hero\">\n"
                                            "\t<sub_mesh material_name=\"Brick\" file_name=\"hero_000.submesh\" />\n"
                                            "\t<sub_mesh material_name=\"Glass\" file_name=\"hero_001.submesh\" />\n"
                                            "\t<link_constraint_list />\n"
                                            "</mesh>\n");
}

// Three sub-meshes are written as 000 to 002, then the probe starts at 003 and deletes until a
// number is absent. With 000 to 004 on disk it removes 003 and 004; with 003 absent it stops at
// once and 004 stays.
TEST_F(TaFBXSubMeshFiles, StaleFilesAboveTheLastOneWrittenGoUpToTheFirstGap)
{
    struct SCase
    {
        const char* Name;
        std::vector<int> Earlier;
        std::vector<std::string> After;
    };
    const SCase cases[] = {
        {"000 to 004", {0, 1, 2, 3, 4}, {"hero_000.submesh", "hero_001.submesh", "hero_002.submesh"}},
        {"a gap at 003 stops the probe", {0, 1, 2, 4},
         {"hero_000.submesh", "hero_001.submesh", "hero_002.submesh", "hero_004.submesh"}},
        {"nothing earlier", {}, {"hero_000.submesh", "hero_001.submesh", "hero_002.submesh"}},
    };
    // One import serves all the cases, as WriteSubMeshes can be called again on the same importer.
    AddNode({"A", "B", "C"}, {0, 1, 2});
    Import();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Clears the files of the previous case, which the probe would otherwise find.
        fs::remove_all(Path("Meshes"));
        fs::create_directories(Path("Meshes"));
        for (int number : c.Earlier)
        {
            char name[64];
            std::snprintf(name, sizeof(name), "Meshes/hero_%03d.submesh", number);
            WriteText(name, "earlier run");
        }
        ASSERT_TRUE(m_importer.WriteSubMeshes());
        EXPECT_EQ(EntryNames("Meshes"), c.After);
        // A file of the same number from an earlier run must be replaced, not kept.
        EXPECT_NE(ReadText("Meshes/hero_002.submesh"), "earlier run");
    }
}

// AddNode gives its mesh no tangents or binormals, so both materials lack them. Only the one
// matched to the standard_3d effect is to be reported.
TEST_F(TaFBXSubMeshFiles, Standard3dWithoutTangentsIsWarnedAbout)
{
    AddNode({"standard_3d_rock", "entity_plain"}, {0, 1});
    Import("/project/Generic/Resources/Hero.mesh", {"standard_3d", "entity_plain"});
    // Set up after the import, so only messages from WriteSubMeshes are caught.
    ta_test_support::LogCatcher log;
    ASSERT_TRUE(m_importer.WriteSubMeshes());
    const std::vector<std::string> warnings = log.Matching("missing tangents/binormals for");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(Path("Meshes") + "/hero_000.submesh"), std::string::npos) << warnings[0];
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(warnings[0].rfind("[WARNING]", 0), 0u) << warnings[0];
}

TEST_F(TaFBXSubMeshFiles, DescriptorWithBonesByteForByte)
{
    // Bone positions are given relative to the parent: Spine at 0.5 above Hip at 1 appears in the
    // descriptor at the global height 1.5.
    CTaFBXNode* hip = m_scene.AddBone("Hip", nullptr, CTaFBXVector4(0, 1, 0));
    CTaFBXNode* spine = m_scene.AddBone("Spine", hip, CTaFBXVector4(0, 0.5, 0));
    CTaFBXNode* body = m_scene.AddSkinnedMesh("Body", nullptr, 3);
    CTaFBXMesh* mesh = body->GetMesh();
    mesh->SetControlPointAt(CTaFBXVector4(0, 0, 0, 1), 0);
    mesh->SetControlPointAt(CTaFBXVector4(1, 0, 0, 1), 1);
    mesh->SetControlPointAt(CTaFBXVector4(0, 1, 0, 1), 2);
    const int corners[3] = {0, 1, 2};
    mesh->AddPolygon(corners, 3);
    body->AddMaterial(CTaFBXSurfaceMaterial::Create(m_scene.Scene(), "Skin"));
    // Vertex 0 follows Hip alone, vertex 1 both bones by half and vertex 2 Spine alone, which
    // makes two entries for Spine in the file.
    m_scene.AddCluster(body, hip, {0, 1}, {1.0, 0.5});
    m_scene.AddCluster(body, spine, {1, 2}, {0.5, 1.0});
    Import("/project/Generic/Resources/Meshes/Body.mesh");
    ASSERT_TRUE(m_importer.WriteSubMeshes());
    ASSERT_TRUE(m_importer.WriteMeshDescriptor());
    // The comparison is on text, so the minus signs of the zero rotation parts and the space
    // missing before the end of each bone tag count as well.
    EXPECT_EQ(ReadText("Meshes/body.mesh"),
              "<mesh name=\"body\">\n"
              "\t<sub_mesh material_name=\"Skin\" file_name=\"body_000.submesh\" />\n"
              "\t<bone_list>\n"
              "\t\t<bone id=\"0\" name=\"Hip\" position=\"0 1 0\" rotation=\"-0 -0 -0 1\" scale=\"1 1 1\" "
              "type=\"animation_driven\"/>\n"
              "\t\t<bone id=\"1\" name=\"Spine\" parent=\"Hip\" position=\"0 1.5 0\" rotation=\"-0 -0 -0 1\" "
              "scale=\"1 1 1\" type=\"animation_driven\"/>\n"
              "\t</bone_list>\n"
              "\t<link_constraint_list />\n"
              "</mesh>\n");

    // The skin entries name the skeleton's bones.
    SSubMeshFile file;
    std::string error;
    ASSERT_TRUE(ReadSubMeshFile(ReadBytes("Meshes/body_000.submesh"), file, error)) << error;
    ASSERT_EQ(file.Flags() & 8, 8);
    int spineEntries = 0;
    for (const SSubMeshFile::SVertex& v : file.Vertices)
    {
        for (const SSubMeshFile::SInfluence& influence : v.Influences)
        {
            EXPECT_TRUE(influence.Bone == 0 || influence.Bone == 1);
            spineEntries += influence.Bone == 1 ? 1 : 0;
            // Bound at its own global position: the bone-space position is
            // the vertex moved by minus the bone's translation.
            const float drop = influence.Bone == 0 ? 1.0f : 1.5f;
            // Vertex 2 at height 1, bound to Spine, is stored at 1 - 1.5 = -0.5.
            EXPECT_NEAR(influence.Position[1], v.Position[1] - drop, 1e-6);
        }
    }
    EXPECT_EQ(spineEntries, 2);
}

// Quotes, ampersands and opening angle brackets are replaced by entities, while a closing bracket
// stays as it is. The second half loads the file with the engine's XML reader, which must give
// back the names as they were before escaping.
TEST_F(TaFBXSubMeshFiles, DescriptorNamesAreEscapedAndReadBackWhole)
{
    AddNode({"Rock \"A\" & <B>"}, {0});
    Import("/project/Generic/Resources/Meshes/A&B.mesh");
    ASSERT_TRUE(m_importer.WriteSubMeshes());
    ASSERT_TRUE(m_importer.WriteMeshDescriptor());
    EXPECT_EQ(ReadText("Meshes/a&b.mesh"),
              "<mesh name=\"a&amp;b\">\n"
              "\t<sub_mesh material_name=\"Rock &quot;A&quot; &amp; &lt;B>\" file_name=\"a&amp;b_000.submesh\" />\n"
              "\t<link_constraint_list />\n"
              "</mesh>\n");
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML serializer;
    ASSERT_TRUE(serializer.Load(tree, TTaString<char>((Path("Meshes") + "/a&b.mesh").c_str())));
    const CTaScriptTreeNode* root = tree.GetRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetAttributeValueAsString(CTaIdentifier("name")).GetText(), "a&b");
    const CTaScriptTreeNode* subMesh = root->FindChild(CTaIdentifier("sub_mesh"));
    ASSERT_NE(subMesh, nullptr);
    EXPECT_STREQ(subMesh->GetAttributeValueAsString(CTaIdentifier("material_name")).GetText(), "Rock \"A\" & <B>");
    EXPECT_STREQ(subMesh->GetAttributeValueAsString(CTaIdentifier("file_name")).GetText(), "a&b_000.submesh");
    // Escaping belongs to the XML text only; the file on disk keeps the plain ampersand.
    EXPECT_TRUE(Exists("Meshes/a&b_000.submesh"));
}

// Covers two kinds of failure, an existing file that can't be opened for writing and a folder that
// doesn't exist. Both must make the call return false and log the path.
TEST_F(TaFBXSubMeshFiles, FilesThatCannotBeWrittenAreReportedAndLeaveOldFilesWhole)
{
    AddNode({"Brick"}, {0});
    Import();
    WriteText("Meshes/hero_000.submesh", "old");
    // Makes the write fail by taking away write permission, so the test relies on running as a
    // user to whom file permissions apply.
    fs::permissions(Path("Meshes/hero_000.submesh"), fs::perms::owner_read);
    ta_test_support::LogCatcher log;
    EXPECT_FALSE(m_importer.WriteSubMeshes());
    // The old contents must survive, so the failed write may not have emptied the file first.
    EXPECT_EQ(ReadText("Meshes/hero_000.submesh"), "old");
    EXPECT_EQ(log.Matching("Unable to write the sub-mesh file " + Path("Meshes") + "/hero_000.submesh").size(), 1u);
    fs::permissions(Path("Meshes/hero_000.submesh"), fs::perms::owner_all);

    m_importer.SetMeshesFolder((Path("Absent") + "/").c_str());
    EXPECT_FALSE(m_importer.WriteSubMeshes());
    EXPECT_FALSE(m_importer.WriteMeshDescriptor());
    EXPECT_EQ(log.Matching("Unable to write the mesh descriptor " + Path("Absent") + "/hero.mesh").size(), 1u);
    // The importer reports the absent folder and doesn't create it.
    EXPECT_FALSE(fs::exists(Path("Absent")));
    // Nothing but the old file may be left, so a failed write leaves no partial or temporary file
    // beside it.
    EXPECT_EQ(EntryNames("Meshes"), (std::vector<std::string>{"hero_000.submesh"}));
}
