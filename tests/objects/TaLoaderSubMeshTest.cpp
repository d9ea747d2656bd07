// CTaLoaderSubMesh: the size of every part by its flag, colours, the extra
// block, save and load giving the same bytes, the computed counts and box,
// and files whose counts need more bytes than they hold.
#include "objects/TaLoaderSubMesh.h"

#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// V vertices with the given flags, n influences each, E extras, T triangles;
// values that differ per vertex so that order shows.
void FillSubMesh(CTaLoaderSubMesh& mesh, int32_t flags, int32_t vertices, int32_t influences, int32_t extras,
          int32_t triangles)
{
    // Needed because tests fill the same mesh more than once and the triangle indices below are
    // appended.
    mesh.Clear();
    mesh.m_iVertexCount = vertices;
    mesh.m_iFlags = flags;
    mesh.m_iTriangleCount = triangles;
    mesh.m_iExtraCount = extras;
    mesh.m_vertices.resize(static_cast<size_t>(vertices));
    for (int32_t v = 0; v < vertices; ++v)
    {
        STaLoaderSubMeshVertex& vertex = mesh.m_vertices[static_cast<size_t>(v)];
        vertex.Position[0] = static_cast<float>(v);
        vertex.Position[1] = -static_cast<float>(v);
        vertex.Position[2] = 0.5f;
        vertex.UV[0] = 0.25f * static_cast<float>(v);
        vertex.UV[1] = 1.0f;
        for (int i = 0; i < 9; ++i)
            vertex.Frame[i] = static_cast<float>(i) / 8.0f;
        vertex.Color[0] = 1.0f;
        vertex.Color[1] = 0.5f;
        vertex.Color[2] = 0.0f;
        vertex.Influences.resize(static_cast<size_t>(influences));
        for (int32_t k = 0; k < influences; ++k)
        {
            // Bones shift with the vertex, so the highest one is (influences - 1) + (vertices -
            // 1): 3 vertices with 2 influences reach bone 3.
            vertex.Influences[static_cast<size_t>(k)].Bone = k + v;
            // Equal weights that add up to 1. With no influences the loop does not run, so there
            // is no division by zero.
            vertex.Influences[static_cast<size_t>(k)].Weight = 1.0f / static_cast<float>(influences);
            vertex.Influences[static_cast<size_t>(k)].Normal[2] = 1.0f;
        }
        // An extra is three floats, 12 bytes in the file.
        vertex.Extra.assign(static_cast<size_t>(extras) * 3, 2.0f);
    }
    // Indices run round the vertices and so stay in range; the fallback to 1 avoids a modulo by
    // zero for a mesh without vertices.
    for (int32_t i = 0; i < triangles * 3; ++i)
        mesh.m_triangles.push_back(i % (vertices > 0 ? vertices : 1));
}

} // namespace

// Each test gets a temporary folder, and the two helpers turn a name in it into an open handle for
// Save or Load. They do not close the handle after passing it on; the last test closes one itself,
// after a call refused it for its mode. A failed open and a failed save or load both come back as
// false.
class TaLoaderSubMeshFiles : public ta_test_support::TempFolderTest
{
protected:
    TaLoaderSubMeshFiles() : TempFolderTest("ta_loader_submesh_") {}

    bool SaveTo(CTaLoaderSubMesh& mesh, const std::string& name)
    {
        CTaFileHandle* handle = nullptr;
        if (CTaFileSystemUnCached::Open(handle, TTaString<char>(Path(name).c_str()),
                                        e_file_system_open_mode_write_binary, false) != e_file_system_error_none)
            return false;
        return mesh.Save(handle);
    }
    bool LoadFrom(CTaLoaderSubMesh& mesh, const std::string& name)
    {
        CTaFileHandle* handle = nullptr;
        if (CTaFileSystemUnCached::Open(handle, TTaString<char>(Path(name).c_str()),
                                        e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
            return false;
        return mesh.Load(handle);
    }
};

TEST_F(TaLoaderSubMeshFiles, SizesPerFlagsAndTheSameBytesBack)
{
    struct SCase
    {
        const char* Name;
        int32_t Flags, Vertices, Influences, Extras, Triangles;
        int32_t Size;
    };
    // Sizes are a header of 24 bytes, then the vertices, then 12 bytes per triangle. A vertex has
    // 12 for its position, plus 16 for UV, 7 for colour, 36 for the frame, 4 + 56 per influence,
    // and 12 per extra, each only if its flag is set. "Everything" gives 267 per vertex: 24 + 4 ×
    // 267 + 24 = 1116.
    const SCase cases[] = {
        {"positions only", 0, 3, 0, 0, 1, 24 + 3 * 12 + 12},
        {"UV", 0x01, 3, 0, 0, 1, 24 + 3 * 28 + 12},
        {"colour adds 7 bytes", 0x02, 3, 0, 0, 1, 24 + 3 * 19 + 12},
        {"tangent frame", 0x04, 3, 0, 0, 1, 24 + 3 * 48 + 12},
        {"two influences", 0x08, 3, 2, 0, 1, 24 + 3 * (16 + 2 * 56) + 12},
        {"extra block E = 2", 0x10, 3, 0, 2, 1, 24 + 3 * (12 + 24) + 12},
        {"everything", 0x1f, 4, 3, 2, 2, 24 + 4 * (12 + 16 + 7 + 36 + 4 + 3 * 56 + 24) + 24},
        {"empty", 0x0f, 0, 0, 0, 0, 24},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CTaLoaderSubMesh mesh;
        FillSubMesh(mesh, c.Flags, c.Vertices, c.Influences, c.Extras, c.Triangles);
        EXPECT_EQ(mesh.Size(), c.Size);
        ASSERT_TRUE(SaveTo(mesh, "a.submesh"));
        const ta_test_support::Bytes first = ReadBytes("a.submesh");
        ASSERT_EQ(first.size(), static_cast<size_t>(c.Size));
        // Six 32-bit words: two zeros, then vertices at byte 8, flags at 12, triangles at 16 and
        // extras at 20. The refusal test below patches words by these offsets.
        const int32_t header[6] = {0, 0, c.Vertices, c.Flags, c.Triangles, c.Extras};
        EXPECT_EQ(std::memcmp(first.data(), header, 24), 0);

        CTaLoaderSubMesh loaded;
        ASSERT_TRUE(LoadFrom(loaded, "a.submesh"));
        EXPECT_EQ(loaded.m_iVertexCount, c.Vertices);
        ASSERT_EQ(loaded.m_vertices.size(), static_cast<size_t>(c.Vertices));
        EXPECT_EQ(loaded.m_triangles, mesh.m_triangles);
        if (c.Vertices > 0)
        {
            // The last vertex is checked because a wrong size for any part of an earlier one would
            // shift it.
            const STaLoaderSubMeshVertex& last = loaded.m_vertices.back();
            EXPECT_EQ(last.Position[0], static_cast<float>(c.Vertices - 1));
            // FillSubMesh sets every part whatever the flags are, so a part without its flag must
            // come back as zero or empty: it was not stored.
            EXPECT_EQ(last.UV[0], (c.Flags & 1) ? 0.25f * static_cast<float>(c.Vertices - 1) : 0.0f);
            EXPECT_EQ(last.Frame[8], (c.Flags & 4) ? 1.0f : 0.0f);
            EXPECT_EQ(last.Influences.size(), (c.Flags & 8) ? static_cast<size_t>(c.Influences) : 0u);
            EXPECT_EQ(last.Extra.size(), (c.Flags & 0x10) ? static_cast<size_t>(c.Extras) * 3 : 0u);
            if (c.Flags & 2)
            {
                // A channel is stored as one byte and cut, not rounded: 0.5 × 255 = 127.5 becomes
                // 127 and loads as about 0.498.
                EXPECT_FLOAT_EQ(last.Color[0], 255 * 0.003921569f);
                EXPECT_FLOAT_EQ(last.Color[1], 127 * 0.003921569f);
                EXPECT_EQ(last.Color[2], 0.0f);
            }
        }
        ASSERT_TRUE(SaveTo(loaded, "b.submesh"));
        // Colours lose precision on the first save, but 127 / 255 is stored as 127 again, so a
        // second round changes no byte.
        EXPECT_EQ(ReadBytes("b.submesh"), first);
    }
}

TEST_F(TaLoaderSubMeshFiles, CountsAndBox)
{
    CTaLoaderSubMesh mesh;
    EXPECT_EQ(mesh.ComputeMaxBoneInfluenceCount(), 0);
    EXPECT_EQ(mesh.ComputeMaxBoneCount(), 1);
    float box[6];
    mesh.ComputeAABB(box[0], box[1], box[2], box[3], box[4], box[5]);
    // With no vertices the box stays inside out, its minimum at the largest float and its maximum
    // at the lowest. Callers must expect that for an empty mesh.
    EXPECT_EQ(box[0], 3.4028235e38f);
    EXPECT_EQ(box[3], -3.4028235e38f);

    FillSubMesh(mesh, 0x0d, 3, 0, 0, 1);
    // The bone count is the highest bone index plus one, and does not go below 1 even when no
    // vertex has influences.
    EXPECT_EQ(mesh.ComputeMaxBoneCount(), 1) << "no influences";
    FillSubMesh(mesh, 0x0d, 3, 2, 0, 1);
    // One vertex gets more influences than the others, so the result must be a maximum over all
    // vertices and not the first one's count.
    mesh.m_vertices[1].Influences.resize(4);
    EXPECT_EQ(mesh.ComputeMaxBoneInfluenceCount(), 4);
    EXPECT_EQ(mesh.ComputeMaxBoneCount(), 4) << "vertex 2 uses bone 3";
    mesh.ComputeAABB(box[0], box[1], box[2], box[3], box[4], box[5]);
    // The order is minimum x, y, z, then maximum x, y, z. Vertices at (v, -v, 0.5) for v = 0 to 2
    // give x from 0 to 2 and y from -2 to 0.
    EXPECT_EQ(std::vector<float>(box, box + 6), (std::vector<float>{0, -2, 0.5f, 2, 0, 0.5f}));
}

TEST_F(TaLoaderSubMeshFiles, FilesThatDoNotHoldTheirCountsAreRefused)
{
    CTaLoaderSubMesh mesh;
    FillSubMesh(mesh, 0x1d, 3, 2, 1, 2);
    ASSERT_TRUE(SaveTo(mesh, "good.submesh"));
    const ta_test_support::Bytes good = ReadBytes("good.submesh");
    // Works on a copy of the good file, so each case differs from it in a single word.
    auto withWord = [&](size_t offset, int32_t value) {
        ta_test_support::Bytes bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    // The first vertex's influence count sits after its position, UV and frame.
    const size_t influenceCount = 24 + 12 + 16 + 36;
    struct SCase
    {
        const char* Name;
        ta_test_support::Bytes Bytes;
    };
    // The huge counts also test the size arithmetic: 0x40000000 triangles × 12 bytes is exactly 3
    // × 2^32, which would wrap to 0 in 32 bits and seem to fit the file.
    const SCase cases[] = {
        {"cut in the triangles", ta_test_support::Bytes(good.begin(), good.end() - 1)},
        {"cut in the header", ta_test_support::Bytes(good.begin(), good.begin() + 20)},
        {"empty", {}},
        {"a huge vertex count", withWord(8, 0x7fffffff)},
        {"a negative vertex count", withWord(8, -1)},
        {"a huge triangle count", withWord(16, 0x40000000)},
        {"a negative triangle count", withWord(16, -3)},
        {"a huge extra count", withWord(20, 0x20000000)},
        {"a huge influence count", withWord(influenceCount, 0x10000000)},
        {"a negative influence count", withWord(influenceCount, -2)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        WriteBytes("bad.submesh", c.Bytes);
        CTaLoaderSubMesh loaded;
        EXPECT_FALSE(LoadFrom(loaded, "bad.submesh"));
        // A refused load leaves the mesh empty, with no half-read vertices or counts that disagree
        // with the vectors.
        EXPECT_EQ(loaded.m_iVertexCount, 0);
        EXPECT_TRUE(loaded.m_vertices.empty());
        EXPECT_TRUE(loaded.m_triangles.empty());
    }
    CTaLoaderSubMesh loaded;
    // The unpatched bytes still load, so the refusals above come from the changed word or the cut.
    EXPECT_TRUE(LoadFrom(loaded, "good.submesh"));

    // A handle in the wrong mode is refused and left to its owner.
    CTaFileHandle* handle = nullptr;
    ASSERT_EQ(CTaFileSystemUnCached::Open(handle, TTaString<char>(Path("good.submesh").c_str()),
                                          e_file_system_open_mode_read_binary, false),
              e_file_system_error_none);
    // The handle was opened for reading. The successful Close after the refusal shows that Save
    // left it open, and the last check that the file was not touched.
    EXPECT_FALSE(mesh.Save(handle));
    EXPECT_EQ(CTaFileSystemUnCached::Close(handle), e_file_system_error_none);
    EXPECT_FALSE(loaded.Load(nullptr));
    EXPECT_EQ(ReadBytes("good.submesh"), good);
}
