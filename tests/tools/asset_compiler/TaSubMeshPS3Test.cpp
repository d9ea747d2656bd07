// The PS3 sub-mesh conversion: packed vectors, the face and vertex order, and
// the asset images of small sub-meshes written by the tests through
// CTaLoaderSubMesh, read back by a reader written from the image and root
// tables (header, root words, relocations, 128-aligned big-endian blocks),
// with the statistics file where the folder "S:" exists.
#include "TaSubMeshPS3Reader.h"

#include "TaAssetCompilation/TaSubMeshPS3.h"

#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaProcess.h"
#include "objects/TaLoaderSubMesh.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace ta_submesh_ps3_test;

namespace
{

// A sub-mesh of `vertices` vertices in a row (vertex v at x = v), triangles
// (v, v+1, v+2) for every third v, UVs and a frame; influences(v) gives the
// bones of vertex v (equal weights).
CTaLoaderSubMesh* MakeSubMesh(int32_t vertices, const std::function<std::vector<int32_t>(int32_t)>& influences)
{
    // The caller owns the mesh; the fixture's Save takes it over and deletes it.
    CTaLoaderSubMesh* mesh = new CTaLoaderSubMesh();
    mesh->m_iFlags = 0x05;
    mesh->m_iVertexCount = vertices;
    mesh->m_vertices.resize(static_cast<size_t>(vertices));
    bool skinned = false;
    for (int32_t v = 0; v < vertices; ++v)
    {
        STaLoaderSubMeshVertex& vertex = mesh->m_vertices[static_cast<size_t>(v)];
        vertex.Position[0] = static_cast<float>(v);
        // Repeats every seven vertices. For four vertices it gives 0, 0.5, 1 and 1.5, the y range
        // that the bounds check of the four-vertex test expects.
        vertex.Position[1] = static_cast<float>(v % 7) * 0.5f;
        vertex.Position[2] = -1.0f;
        // Eighths are exact in binary, which suits a comparison by bits.
        vertex.UV[0] = static_cast<float>(v) / 8.0f;
        vertex.UV[1] = 0.5f;
        const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(vertex.Frame, frame, sizeof(frame));
        // An empty std::function tests false, so passing nullptr gives a mesh without influences.
        const std::vector<int32_t> bones = influences ? influences(v) : std::vector<int32_t>();
        for (int32_t bone : bones)
        {
            STaLoaderSubMeshInfluence influence;
            // The vertex and the bone go into the position so that records differ and a misplaced
            // one can be noticed.
            influence.Position[0] = static_cast<float>(v);
            influence.Position[1] = static_cast<float>(bone);
            influence.Normal[2] = -1.0f;
            influence.Bone = bone;
            // The weights of a vertex add up to 1: four influences get 0.25 each, and a bone
            // listed twice counts twice.
            influence.Weight = 1.0f / static_cast<float>(bones.size());
            vertex.Influences.push_back(influence);
            skinned = true;
        }
    }
    // The flag is added as soon as a single vertex has an influence; an unskinned mesh keeps 0x05.
    if (skinned)
        mesh->m_iFlags |= 0x08;
    // Triangles share no vertex, and up to two vertices at the end stay unused: 1600 vertices give
    // 533 triangles and leave vertex 1599 over.
    for (int32_t v = 0; v + 2 < vertices; v += 3)
    {
        mesh->m_triangles.insert(mesh->m_triangles.end(), {v, v + 1, v + 2});
        ++mesh->m_iTriangleCount;
    }
    return mesh;
}

} // namespace

TEST(TaSubMeshPS3, PackedVectors)
{
    struct SCase
    {
        float X, Y, Z;
        int32_t FieldX, FieldY, FieldZ;
    };
    // The rows agree with scaling positive values by 1023 and negative ones by 1024 (511 and 512
    // for z), then cutting toward zero: 0.5 * 1023 = 511.5 gives 511, and -0.001 * 512 = -0.512
    // gives 0. Values beyond 1 or -1 are held at the limit.
    const SCase cases[] = {
        {1, 1, 1, 1023, 1023, 511},
        {-1, -1, -1, -1024, -1024, -512},
        {0.5f, -0.5f, 0.25f, 511, -512, 127},
        {2, -2, 2, 1023, -1024, 511},
        {0, 0, 0, 0, 0, 0},
        {-0.001f, 0.001f, -0.001f, -1, 1, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.X << " " << c.Y << " " << c.Z);
        int32_t x, y, z;
        Unpack(PackNormal11_11_10(c.X, c.Y, c.Z), x, y, z);
        EXPECT_EQ(x, c.FieldX);
        EXPECT_EQ(y, c.FieldY);
        EXPECT_EQ(z, c.FieldZ);
    }
    EXPECT_EQ(PackNormal11_11_10(2, -2, 2), PackNormal11_11_10(1, -1, 1));
    // Fixes the bit layout itself, independently of Unpack: 511 << 22 | 1023 << 11 | 1023. A field
    // order swapped in both functions alike would pass the loop above.
    EXPECT_EQ(PackNormal11_11_10(1, 1, 1), 0x7FDFFBFFu);
}

TEST(TaSubMeshPS3, OptimizeKeepsTrianglesAndMovesRecordsWithTheirInfluences)
{
    // A 6 x 6 grid with an unused vertex at the front: records carry their
    // own x as position and as their influence's position.
    CTaLoaderSubMesh mesh;
    const int32_t side = 6;
    mesh.m_vertices.resize(1 + side * side);
    // Each vertex carries its old index in x, which lets the checks recognise it after the
    // reordering. Influence counts cycle through 0, 1 and 2 so that neighbouring vertices differ.
    for (size_t v = 0; v < mesh.m_vertices.size(); ++v)
    {
        mesh.m_vertices[v].Position[0] = static_cast<float>(v);
        mesh.m_vertices[v].Influences.resize(v % 3);
        for (STaLoaderSubMeshInfluence& influence : mesh.m_vertices[v].Influences)
            influence.Position[0] = static_cast<float>(v);
    }
    // A multiset ignores the order of the triangles but counts duplicates, while the vector inside
    // keeps the corner order, so a flipped or rotated triangle is a difference.
    std::multiset<std::vector<float>> before;
    for (int32_t row = 0; row + 1 < side; ++row)
    {
        for (int32_t column = 0; column + 1 < side; ++column)
        {
            // The 1 skips the unused vertex at the front. The first square has a = 1 and gives the
            // triangles 1, 2, 7 and 2, 8, 7; the 25 squares make 50 triangles.
            const int32_t a = 1 + row * side + column;
            const int32_t quad[2][3] = {{a, a + 1, a + side}, {a + 1, a + side + 1, a + side}};
            for (const auto& triangle : quad)
            {
                mesh.m_triangles.insert(mesh.m_triangles.end(), triangle, triangle + 3);
                before.insert({static_cast<float>(triangle[0]), static_cast<float>(triangle[1]),
                               static_cast<float>(triangle[2])});
            }
        }
    }
    // The mesh keeps its counts beside the vectors, so they are set to match before the call.
    mesh.m_iVertexCount = static_cast<int32_t>(mesh.m_vertices.size());
    mesh.m_iTriangleCount = static_cast<int32_t>(mesh.m_triangles.size() / 3);
    ASSERT_TRUE(OptimizeSubMeshFaces(mesh));

    std::multiset<std::vector<float>> after;
    // The lowest index not met so far. An index may repeat an earlier one or be exactly this one:
    // 0, 1, 2, 2, 1, 3 passes, while 0, 2 fails because 2 is greater than 1.
    int32_t next = 0;
    for (size_t i = 0; i < mesh.m_triangles.size(); i += 3)
    {
        std::vector<float> triangle;
        for (size_t k = 0; k < 3; ++k)
        {
            const int32_t index = mesh.m_triangles[i + k];
            ASSERT_LE(index, next) << "first-use order";
            next = std::max(next, index + 1);
            triangle.push_back(mesh.m_vertices[static_cast<size_t>(index)].Position[0]);
        }
        after.insert(triangle);
    }
    EXPECT_EQ(after, before) << "the same triangles, corners in order";
    // Follows from the first-use order as long as the first triangle has three different corners.
    EXPECT_EQ(mesh.m_triangles[0], 0);
    EXPECT_EQ(mesh.m_triangles[1], 1);
    EXPECT_EQ(mesh.m_triangles[2], 2);
    ASSERT_EQ(mesh.m_vertices.size(), 37u);
    EXPECT_EQ(mesh.m_vertices.back().Position[0], 0.0f) << "the unused vertex comes last";
    for (const STaLoaderSubMeshVertex& vertex : mesh.m_vertices)
    {
        // Recovers the old index from x; the influence count and the influences' own x must still
        // belong to it, which shows that a vertex moved as a whole.
        const int32_t old = static_cast<int32_t>(vertex.Position[0]);
        ASSERT_EQ(vertex.Influences.size(), static_cast<size_t>(old % 3));
        for (const STaLoaderSubMeshInfluence& influence : vertex.Influences)
            EXPECT_EQ(influence.Position[0], vertex.Position[0]);
    }

    // An index outside the vertices changes nothing.
    CTaLoaderSubMesh bad;
    // With three vertices, index 3 is the first one outside. The triangles must be left as they
    // were when the call returns false.
    bad.m_vertices.resize(3);
    bad.m_triangles = {0, 1, 3};
    EXPECT_FALSE(OptimizeSubMeshFaces(bad));
    EXPECT_EQ(bad.m_triangles, (std::vector<int32_t>{0, 1, 3}));
}

// Works inside the temporary folder as current folder, because the conversion looks for the
// statistics folder relative to it. Both the current folder and the statistics state belong to the
// process, so they are set up and put back around each test.
class TaSubMeshPS3Files : public ta_test_support::TempFolderTest
{
protected:
    TaSubMeshPS3Files() : TempFolderTest("ta_submesh_ps3_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Remembered before the change, so that TearDown can return to it.
        m_previous = fs::current_path();
        // The statistics file is "S:/submeshsize.csv" below the current folder.
        fs::current_path(Path(""));
        // The conversion keeps statistics state between calls; it is reset so that a test starts
        // as a first run would, with the header still to be written.
        TaResetSubMeshStatistics();
        CTaProcess::ClearErrors();
    }
    void TearDown() override
    {
        TaResetSubMeshStatistics();
        CTaProcess::ClearErrors();
        // The process leaves the temporary folder before the base class is torn down.
        fs::current_path(m_previous);
        TempFolderTest::TearDown();
    }

    // Takes ownership: the mesh is deleted after saving and must not be used by the caller again.
    // A failed ASSERT here ends Save, not the test that called it.
    void Save(CTaLoaderSubMesh* mesh, const std::string& name)
    {
        CTaFileHandle* handle = nullptr;
        ASSERT_EQ(CTaFileSystemUnCached::Open(handle, TTaString<char>(Path(name).c_str()),
                                              e_file_system_open_mode_write_binary, false),
                  e_file_system_error_none);
        ASSERT_TRUE(mesh->Save(handle));
        delete mesh;
    }
    // Writes the image beside the source as name + ".p3" and keeps what the conversion printed to
    // stderr in m_errors, replacing the text of the previous call.
    void Convert(const std::string& name)
    {
        ::testing::internal::CaptureStderr();
        ConvertSubMeshPS3(TTaString<char>(Path(name).c_str()), TTaString<char>(Path(name + ".p3").c_str()));
        m_errors = ::testing::internal::GetCapturedStderr();
    }
    // False when there is no output as well as when the output cannot be read as an image.
    bool Image(const std::string& name, SImage& image)
    {
        return Exists(name + ".p3") && ReadImage(ReadBytes(name + ".p3"), image);
    }
    void ExpectBlocksMatch(const std::string& name, const SImage& image)
    {
        // The namespace is spelled out because the plain name would find this method and hide the
        // free function.
        ta_submesh_ps3_test::ExpectBlocksMatch(Path(name), image);
    }

    fs::path m_previous;
    std::string m_errors;
};

TEST_F(TaSubMeshPS3Files, CasesOfTheConversion)
{
    // Here "S:" is an ordinary folder below the current one; its presence turns the statistics
    // file on.
    fs::create_directories(Path("S:"));
    struct SGroupRow
    {
        uint32_t FirstVertex, FirstRecord, Vertices, Records;
    };
    struct SCase
    {
        const char* Name;
        int32_t Vertices;
        std::function<std::vector<int32_t>(int32_t)> Influences;
        bool Marker;
        bool Converted;
        bool VertexBlock;
        uint32_t BoneCount;
        uint32_t Most;
        std::vector<SGroupRow> Groups;
    };
    // Bone 1 appears twice, so a vertex has four influences but the mesh three bones, which keeps
    // the two expected numbers apart.
    auto four = [](int32_t) { return std::vector<int32_t>{0, 1, 2, 1}; };
    // A group here is full at 1168 vertices with 4672 records. So 1600 vertices split into 1168
    // and 432, the second with 432 * 4 = 1728 records; 18688 is exactly 16 * 1168, the most that
    // fits, and 20000 would need 18 groups. The vertex block is there for a mesh without skin or
    // with bone 0 alone, and is left out with two or more bones unless the marker file asks for
    // it.
    const SCase cases[] = {
        {"unskinned", 6, nullptr, false, true, true, 0, 0, {}},
        {"all on bone 0", 6, [](int32_t) { return std::vector<int32_t>{0}; }, false, true, true, 1, 1, {{0, 0, 6, 6}}},
        {"bones 0 and 1", 6, [](int32_t v) { return std::vector<int32_t>{v % 2}; }, false, true, false, 2, 1,
         {{0, 0, 6, 6}}},
        {"bones 0 and 1 with the marker", 6, [](int32_t v) { return std::vector<int32_t>{v % 2}; }, true, true, true,
         2, 1, {{0, 0, 6, 6}}},
        {"1600 vertices of four influences", 1600, four, false, true, false, 3, 4,
         {{0, 0, 1168, 4672}, {1168, 4672, 432, 1728}}},
        {"18688 vertices: sixteen groups", 18688, four, false, true, false, 3, 4, {}},
        {"20000 vertices: refused", 20000, four, false, false, false, 0, 0, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The case's position in the array, which works because c refers to the element itself.
        // The statistics check below names case_4, so a case inserted before it changes that name.
        const std::string name = std::string("case_") + std::to_string(&c - cases) + ".submesh";
        Save(MakeSubMesh(c.Vertices, c.Influences), name);
        // An empty file beside the source is enough as marker; it has to exist before the
        // conversion runs.
        if (c.Marker)
            WriteText(name + ".needs.bindpose", "");
        CTaProcess::ClearErrors();
        Convert(name);
        SImage image;
        // A refused mesh leaves no output, raises the flag and is reported with its path and the
        // word "groups". There is no image to look at, hence the continue.
        if (!c.Converted)
        {
            EXPECT_FALSE(Exists(name + ".p3"));
            EXPECT_TRUE(CTaProcess::CheckForErrors());
            EXPECT_NE(m_errors.find(Path(name)), std::string::npos) << m_errors;
            EXPECT_NE(m_errors.find(" groups"), std::string::npos) << m_errors;
            continue;
        }
        EXPECT_FALSE(CTaProcess::CheckForErrors()) << m_errors;
        ASSERT_TRUE(Image(name, image));
        // Word 80, the number of groups, is the last one.
        ASSERT_EQ(image.Root.size(), 81u);
        EXPECT_EQ(image.Header[2], 4u);
        // Byte offsets of the root words that refer to blocks: 0, 1, 3, 6 and 2. The list is the
        // same when some of those references are null, as for an unskinned mesh.
        EXPECT_EQ(image.Relocations, (std::vector<uint32_t>{0, 4, 12, 24, 8}));
        EXPECT_EQ(image.Root[0] != 0, c.VertexBlock);
        if (c.VertexBlock)
        {
            EXPECT_EQ(image.Root[0] & 0xC0000000u, 0xC0000000u) << "vertices in the video area";
        }
        EXPECT_EQ(image.Root[6] & 0xC0000000u, 0xC0000000u) << "indices in the video area";
        EXPECT_EQ(image.Root[8], c.BoneCount);
        EXPECT_EQ(image.Root[9], c.Most);
        const bool skinned = c.BoneCount > 0;
        // Skin records, UVs and influence counts: present together for a skinned mesh and then in
        // the main area, otherwise null.
        for (int word : {1, 2, 3})
        {
            EXPECT_EQ(image.Root[static_cast<size_t>(word)] != 0, skinned) << word;
            if (skinned)
            {
                EXPECT_EQ(image.Root[static_cast<size_t>(word)] & 0xC0000000u, 0x80000000u) << word;
            }
        }
        // An empty list means no groups for an unskinned mesh, but for the sixteen-group case it
        // means that the rows are checked by the loop in the other branch.
        if (!c.Groups.empty() || !skinned)
        {
            EXPECT_EQ(image.Root[80], c.Groups.size());
            for (size_t g = 0; g < c.Groups.size(); ++g)
            {
                // The group table is four arrays of sixteen words: first vertex, first record,
                // vertices and records.
                EXPECT_EQ(image.Root[16 + g], c.Groups[g].FirstVertex);
                EXPECT_EQ(image.Root[32 + g], c.Groups[g].FirstRecord);
                EXPECT_EQ(image.Root[48 + g], c.Groups[g].Vertices);
                EXPECT_EQ(image.Root[64 + g], c.Groups[g].Records);
            }
        }
        else
        {
            ASSERT_EQ(image.Root[80], 16u);
            // Running sum: each group must start where the one before it ended, at 0, 1168, 2336
            // and so on.
            uint32_t vertices = 0;
            for (size_t g = 0; g < 16; ++g)
            {
                EXPECT_EQ(image.Root[16 + g], vertices);
                EXPECT_EQ(image.Root[48 + g], 1168u);
                vertices += image.Root[48 + g];
            }
        }
        ExpectBlocksMatch(name, image);
    }
    // Statistics: the header once, one line per skinned sub-mesh converted.
    const std::string statistics = ReadText("S:/submeshsize.csv");
    // rfind with position 0 can match only at the start, so this tests that the file begins with
    // the header.
    EXPECT_EQ(statistics.rfind("Filename,#VERT,$MTX,$UV,$VERT,$COUNT,$TOTAL,GROUP #VERTS,GROUP #SVERTS,GROUP VOFF,"
                               "GROUP SVOFF,GROUP SIZE,\"...\"\n",
                               0),
              0u);
    // The five are cases 1 to 5; case 0 has no skin and case 6 was refused.
    EXPECT_EQ(std::count(statistics.begin(), statistics.end(), '\n'), 1 + 5);
    // The UVs take 1600 * 8 = 12800 bytes, the 6400 skin records 32 each = 204800, the counts 1600
    // * 4 = 6400; with the 192 of the matrix column the total is 224192. Then come four numbers
    // per group: vertices, records, first vertex, first record.
    EXPECT_NE(statistics.find("\"" + Path("case_4.submesh") + "\",1600,192,12800,204800,6400,224192,1168,4672,0,0,"
                              "432,1728,1168,4672\n"),
              std::string::npos)
        << statistics;
}

TEST_F(TaSubMeshPS3Files, TheFourVertexExampleAndNoStatisticsWithoutTheFolder)
{
    // Five influences over four vertices, at most two on one vertex, using bones 0 to 2; the root
    // words below repeat these numbers.
    const std::vector<std::vector<int32_t>> bones = {{0}, {1, 2}, {2}, {0}};
    CTaLoaderSubMesh* mesh = MakeSubMesh(4, [&](int32_t v) { return bones[static_cast<size_t>(v)]; });
    // Replaces the single triangle that MakeSubMesh made, so that vertex 3 is used too and two
    // corners are shared.
    mesh->m_triangles = {0, 1, 2, 2, 1, 3};
    mesh->m_iTriangleCount = 2;
    Save(mesh, "four.submesh");
    // The pass without the folder has to come first, since the other one creates it.
    for (bool folder : {false, true})
    {
        SCOPED_TRACE(folder ? "with S:" : "without S:");
        // Makes the second pass start like a first run, so the file gets its header line and then
        // a single data line.
        TaResetSubMeshStatistics();
        if (folder)
            fs::create_directories(Path("S:"));
        Convert("four.submesh");
        SImage image;
        ASSERT_TRUE(Image("four.submesh", image));
        EXPECT_EQ(image.Root[4], 4u);
        EXPECT_EQ(image.Root[5], 5u);
        EXPECT_EQ(image.Root[7], 2u);
        EXPECT_EQ(image.Root[8], 3u);
        EXPECT_EQ(image.Root[9], 2u);
        EXPECT_EQ(image.Root[80], 1u);
        EXPECT_EQ(image.Root[48], 4u);
        EXPECT_EQ(image.Root[64], 5u);
        EXPECT_EQ(image.Root[0], 0u) << "no vertex block";
        // Bounds over x 0..3, y 0..1.5, z -1.
        float bounds[6];
        // Words 10 to 12 hold the minimum and 13 to 15 the maximum, stored as float bits.
        for (int i = 0; i < 6; ++i)
            std::memcpy(&bounds[i], &image.Root[10 + static_cast<size_t>(i)], 4);
        EXPECT_EQ(std::vector<float>(bounds, bounds + 6), (std::vector<float>{0, 0, -1, 3, 1.5f, -1}));
        ExpectBlocksMatch("four.submesh", image);
        if (folder)
        {
            // Skips the header by cutting after the first newline. In the line itself 32 + 160 +
            // 16 + 192 = 400, followed by one group of 4 vertices and 5 records starting at 0 and
            // 0.
            EXPECT_EQ(ReadText("S:/submeshsize.csv").substr(ReadText("S:/submeshsize.csv").find('\n') + 1),
                      "\"" + Path("four.submesh") + "\",4,192,32,160,16,400,4,5,0,0\n");
        }
        else
        {
            // The conversion must not create the folder itself.
            EXPECT_FALSE(Exists("S:"));
        }
    }
}

TEST_F(TaSubMeshPS3Files, RefusedSourcesAreReportedAndRaiseTheErrorFlag)
{
    struct SCase
    {
        const char* Name;
        std::function<void(CTaLoaderSubMesh&)> Damage;
        const char* Says;
    };
    // The mesh has vertices 0 to 5, so index 6 is the first one outside. The largest int is tried
    // because adding 1 to it would overflow, and the negative values because they would turn huge
    // if taken as unsigned.
    const SCase cases[] = {
        {"an index outside the vertices", [](CTaLoaderSubMesh& m) { m.m_triangles[2] = 6; }, "triangle index"},
        {"a negative index", [](CTaLoaderSubMesh& m) { m.m_triangles[0] = -1; }, "triangle index"},
        {"bone 256", [](CTaLoaderSubMesh& m) { m.m_vertices[1].Influences[0].Bone = 256; }, "bone 256"},
        {"a huge bone", [](CTaLoaderSubMesh& m) { m.m_vertices[1].Influences[0].Bone = 0x7fffffff; }, "bone"},
        {"a negative bone", [](CTaLoaderSubMesh& m) { m.m_vertices[1].Influences[0].Bone = -4; }, "bone -4"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CTaLoaderSubMesh* mesh = MakeSubMesh(6, [](int32_t) { return std::vector<int32_t>{0}; });
        // Damaged before saving, so the bad value travels through the file and is met by the
        // conversion as it would be in a real source.
        c.Damage(*mesh);
        Save(mesh, "bad.submesh");
        CTaProcess::ClearErrors();
        Convert("bad.submesh");
        EXPECT_TRUE(CTaProcess::CheckForErrors());
        // The name is reused by each case, so this also depends on no earlier case having left an
        // output.
        EXPECT_FALSE(Exists("bad.submesh.p3"));
        EXPECT_NE(m_errors.find(Path("bad.submesh")), std::string::npos) << m_errors;
        EXPECT_NE(m_errors.find(c.Says), std::string::npos) << m_errors;
    }
    // A file that is no sub-mesh, and one that is missing.
    WriteText("junk.submesh", std::string(30, '\x7f'));
    CTaProcess::ClearErrors();
    Convert("junk.submesh");
    EXPECT_TRUE(CTaProcess::CheckForErrors());
    EXPECT_NE(m_errors.find(Path("junk.submesh")), std::string::npos) << m_errors;
    // The flag stays up until it is cleared; without this the junk file's error would make the
    // check for the absent file pass.
    CTaProcess::ClearErrors();
    Convert("absent.submesh");
    EXPECT_TRUE(CTaProcess::CheckForErrors());
    EXPECT_NE(m_errors.find(Path("absent.submesh")), std::string::npos) << m_errors;
    EXPECT_FALSE(Exists("absent.submesh.p3"));
}
