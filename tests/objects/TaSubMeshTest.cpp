// CTaSubMesh and CTaSubMeshManager over files written by CTaLoaderSubMesh:
// what the engine keeps of each part, the empty file, bone counts and the
// influence warning, damaged files refused by the engine and the loader
// alike, the GPU-skinning streams, and big-file entries found through the
// registry.
#include "objects/TaSubMesh.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaBigFileGenerator.h"
#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaResourceManagerManager.h"
#include "objects/TaLoaderSubMesh.h"
#include "objects/TaMeshManager.h"
#include "objects/TaSubMeshManager.h"
#include "objects/TaSubMeshTestSupport.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaVertexDeclaration.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>


namespace ta_submesh_test
{

// The recording device, a temporary folder, and the sub-mesh and mesh
// managers torn down before the device's managers.
class SubMeshFiles : public ta_render_test::DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        // A folder of its own keeps runs apart, and removing it first clears anything an earlier
        // run left there.
        m_folder = ta_test_support::UniqueTestFolder("ta_submesh_");
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a device.
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
        CTaMeshManager::GetInstance()->Initialize("", "");
    }
    void TearDown() override
    {
        CTaSubMeshManager::DeleteInstance();
        CTaMeshManager::DeleteInstance();
        DisplayDriverFixture::TearDown();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not turn into an exception during teardown.
        std::filesystem::remove_all(m_folder, ec);
    }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    // Returns the full path, so that a save can be written straight into the call that loads the
    // file.
    std::string Save(CTaLoaderSubMesh& mesh, const std::string& name)
    {
        CTaFileHandle* handle = nullptr;
        EXPECT_EQ(CTaFileSystemUnCached::Open(handle, TTaString<char>(Path(name).c_str()),
                                              e_file_system_open_mode_write_binary, false),
                  e_file_system_error_none);
        EXPECT_TRUE(mesh.Save(handle));
        return Path(name);
    }
    // Writes the bytes as they are, past the loader, which is how files with broken counts get
    // onto the disk.
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        ta_test_support::WriteFileBytes(m_folder / name, bytes);
    }
    // The engine's reading of a file (the handle stays with the caller).
    static bool LoadSubMesh(CTaSubMesh& subMesh, const std::string& path)
    {
        CTaFileHandle* handle = nullptr;
        if (CTaFileSystemUnCached::Open(handle, TTaString<char>(path.c_str()), e_file_system_open_mode_read_binary,
                                        false) != e_file_system_error_none)
            return false;
        // The result is kept so that the handle is closed whether or not the load worked.
        const bool loaded = subMesh.LoadResourceFromFileHandle(handle);
        CTaFileSystemUnCached::Close(handle);
        return loaded;
    }
    static bool LoadWithLoader(CTaLoaderSubMesh& mesh, const std::string& path)
    {
        CTaFileHandle* handle = nullptr;
        if (CTaFileSystemUnCached::Open(handle, TTaString<char>(path.c_str()), e_file_system_open_mode_read_binary,
                                        false) != e_file_system_error_none)
            return false;
        return mesh.Load(handle);
    }
    // The bytes of a device buffer as the recording device holds them.
    static std::vector<uint8_t> BufferBytes(CTaDriverVertexBuffer* buffer)
    {
        std::vector<uint8_t> bytes;
        if (!buffer)
            return bytes;
        const uint8_t* at = static_cast<const uint8_t*>(buffer->Lock(0));
        // The size comes from the vertex size and not from the stride: the mesh manager's zero
        // vertex buffer has stride 0 and still yields its 48 bytes.
        if (at)
            bytes.assign(at, at + size_t(buffer->GetVertexCount()) * size_t(buffer->GetVertexSize()));
        buffer->Unlock();
        return bytes;
    }

    std::filesystem::path m_folder;
};

// Copies the four bytes instead of casting the pointer, since the bytes need not be aligned for a
// float. The offset is not checked: offset + 4 must lie within the vector.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}


// Saves four vertices under several flag sets and compares the file size, the loaded data and the
// reported memory with sums worked out by hand.
TEST_F(SubMeshFiles, BytesPerVertexByFlagsAndWhatTheEngineKeeps)
{
    struct SCase
    {
        const char* Name;
        int32_t Flags, PerVertex, VertexBytes;
        bool Skinned;
    };
    // A plain vertex takes 64 bytes. Flag 0x02 adds 7 for the colour without padding, and 0x08
    // adds a 4-byte influence count, followed by 56 bytes for each influence. With three
    // influences that is 68 + 168 = 236.
    const SCase cases[] = {
        {"UV and frame", 0x05, 0, 64, false},
        {"and colour, unpadded", 0x07, 0, 71, false},
        {"skinned without influences", 0x0D, 0, 68, false},
        {"one influence", 0x0D, 1, 68 + 56, true},
        {"three influences", 0x0D, 3, 68 + 3 * 56, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CTaLoaderSubMesh mesh;
        FillLine(mesh, c.Flags, 4, c.PerVertex);
        const std::string path = Save(mesh, "a.submesh");
        // A 24-byte header, four vertices and two triangles of 12 bytes: 24 + 944 + 24 = 992 for
        // the case with three influences.
        EXPECT_EQ(std::filesystem::file_size(path), uintmax_t(24 + 4 * c.VertexBytes + 2 * 12));

        CTaSubMesh subMesh(CTaIdentifier("a"));
        ASSERT_TRUE(LoadSubMesh(subMesh, path));
        EXPECT_EQ(subMesh.GetVertexCount(), 4);
        EXPECT_EQ(subMesh.GetTriangleCount(), 2);
        // The flag alone does not make a sub-mesh skinned: 0x0D with empty influence lists loads
        // as a static one, with no bones.
        EXPECT_EQ(subMesh.IsSkinned(), c.Skinned);
        EXPECT_EQ(subMesh.GetMaxInfluences(), c.Skinned ? c.PerVertex : 0);
        // Vertex 3 uses bones 3 .. 3 + n - 1.
        EXPECT_EQ(subMesh.GetBoneCount(), c.Skinned ? 3 + c.PerVertex : 0);
        EXPECT_EQ(subMesh.GetInfluenceTotal(), 4 * c.PerVertex);
        EXPECT_EQ(subMesh.GetInfluenceCounts() != nullptr, c.Skinned);
        EXPECT_EQ(subMesh.GetAABB().GetMin(), CTaVector3(0.0f, 0.0f, 0.5f));
        // FillLine puts vertex v at (v, 2v, 0.5), so vertex 3 sets the upper corner and the box
        // has no depth.
        EXPECT_EQ(subMesh.GetAABB().GetMax(), CTaVector3(3.0f, 6.0f, 0.5f));
        const STaSubMeshVertex& last = subMesh.GetVertices()[3];
        EXPECT_EQ(last.UV[0], 0.75f);
        EXPECT_EQ(last.Normal[2], 1.0f);
        EXPECT_EQ(last.Binormal[1], 1.0f);
        // Triangle t uses vertices t, t + 1 and t + 2, which is why four vertices make two
        // triangles.
        EXPECT_EQ(std::vector<int32_t>(subMesh.GetTriangles(), subMesh.GetTriangles() + 6),
                  (std::vector<int32_t>{0, 1, 2, 1, 2, 3}));
        EXPECT_EQ(subMesh.GetVertexDeclaration(), &TaVertexDeclarations::StaticSubMesh);
        EXPECT_EQ(subMesh.GetSkinnedVertexDeclaration(), c.Skinned ? &TaVertexDeclarations::SkinnedSubMesh : nullptr);
        int ram = 0, vram = 0;
        subMesh.GetResourceMemoryUsage(ram, vram);
        // An influence takes 32 bytes in memory against 56 in the file. With three per vertex the
        // sum is 24 + 224 + 384 + 16 = 648. The last 4 × 4, one count per vertex, is included for
        // unskinned sub-meshes too.
        EXPECT_EQ(ram, 12 * 2 + 56 * 4 + 32 * 4 * c.PerVertex + 4 * 4);
        // CreateDriverObjects has not been called here, and the figure covers the static vertices
        // and indices alone. Once the skinned streams exist they are added, as the test of the GPU
        // streams shows.
        EXPECT_EQ(vram, 56 * 4 + 12 * 2);
    }
}

TEST_F(SubMeshFiles, AnEmptyFileLoadsEmptyAndUnskinned)
{
    CTaLoaderSubMesh mesh;
    // Skinning and colour are both flagged, so the empty file also goes through the optional parts
    // of the format with nothing in them.
    FillLine(mesh, 0x0f, 0);
    CTaSubMesh subMesh(CTaIdentifier("empty"));
    ASSERT_TRUE(LoadSubMesh(subMesh, Save(mesh, "empty.submesh")));
    EXPECT_EQ(subMesh.GetVertexCount(), 0);
    EXPECT_EQ(subMesh.GetTriangleCount(), 0);
    EXPECT_FALSE(subMesh.IsSkinned());
    EXPECT_EQ(subMesh.GetBoneCount(), 0);
    // The box of no points is inside out, with the minimum at the largest float and the maximum at
    // the lowest, so it must not be used as a real extent.
    EXPECT_EQ(subMesh.GetAABB().GetMin(), CTaVector3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f));
    EXPECT_EQ(subMesh.GetAABB().GetMax(), CTaVector3(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
    subMesh.CreateDriverObjects();
    subMesh.Render(nullptr); // draws nothing, fails nothing
}

// Loads sub-meshes that differ only in their bone lists and checks the counts, the warning and
// whether the GPU path is open to them.
TEST_F(SubMeshFiles, BoneCountsAndTheInfluenceWarning)
{
    struct SCase
    {
        const char* Name;
        std::vector<std::vector<int32_t>> Bones; // per vertex
        int32_t BoneCount, MaxInfluences;
        bool Warns, GPU;
    };
    // The bone count is the highest index plus one, gaps included: bones 0, 3 and 7 give 8. The
    // GPU path needs at most three influences per vertex and bone indices that fit a byte, so 255
    // passes while 256 would wrap to 0. A vertex without influences does no harm.
    const SCase cases[] = {
        {"bones 0, 3 and 7", {{0}, {3, 7}, {7, 0, 3}}, 8, 3, false, true},
        {"four on one vertex", {{0}, {1, 2, 3, 4}, {}}, 5, 4, true, false},
        {"bone 255 is the GPU's last", {{255}, {0}, {1}}, 256, 1, false, true},
        {"bone 256 would skin as bone 0", {{256}, {0}, {1}}, 257, 1, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CTaLoaderSubMesh mesh;
        FillLine(mesh, 0x0d, 3);
        // FillLine leaves the lists empty, so the bones of the case are the only ones. The weights
        // need not add up to 1, since nothing is skinned here.
        for (size_t v = 0; v < 3; ++v)
            for (int32_t bone : c.Bones[v])
                mesh.m_vertices[v].Influences.push_back(MakeInfluence({bone, 0.25f, {1, 2, 3}, {0, 0, 1}}));
        const std::string path = Save(mesh, "bones.submesh");
        // The catcher has to exist before the load, because the warning is written while the file
        // is read.
        ta_test_support::LogCatcher log;
        CTaSubMesh subMesh(CTaIdentifier("bones"));
        ASSERT_TRUE(LoadSubMesh(subMesh, path));
        EXPECT_EQ(subMesh.GetBoneCount(), c.BoneCount);
        EXPECT_EQ(subMesh.GetMaxInfluences(), c.MaxInfluences);
        EXPECT_EQ(subMesh.IsGPUSkinnable(), c.GPU);
        const std::string warning = "[WARNING] Bone influence per vertex: 4 > 3, for submesh '" + path + "', ";
        // The warning appears once for the sub-mesh, with its largest influence count, and not
        // once per vertex.
        EXPECT_EQ(log.Matching("Bone influence per vertex").size(), c.Warns ? 1u : 0u);
        if (c.Warns)
        {
            EXPECT_EQ(log.Matching("Bone influence per vertex")[0], warning);
        }
        subMesh.CreateDriverObjects();
        // Skinned streams are made for sub-meshes the GPU can skin. The static buffers exist in
        // every case, so the others can still be drawn.
        EXPECT_EQ(subMesh.GetSkinnedVertexBuffer(0) != nullptr, c.GPU);
        EXPECT_NE(subMesh.GetVertexBuffer(), nullptr);
        EXPECT_NE(subMesh.GetIndexBuffer(), nullptr);
    }

    // The warning is a mesh-category line: it goes with the mesh lines.
    CTaLoaderSubMesh four;
    FillLine(four, 0x0d, 3, 4);
    const std::string path = Save(four, "four.submesh");
    // The type mask is global to the log, so it is kept here and put back after the loop for the
    // tests that follow.
    const uint32_t mask = TaLogGetTypeMask();
    // The first mask lets through mesh lines alone, the second everything but mesh lines. The
    // warning has to show up under the first and vanish under the second, while loading succeeds
    // under both.
    for (uint32_t typeMask : {uint32_t(TA_LOG_TYPE_MESH), ~uint32_t(TA_LOG_TYPE_MESH)})
    {
        TaLogSetTypeMask(typeMask);
        ta_test_support::LogCatcher log;
        CTaSubMesh subMesh(CTaIdentifier("four"));
        ASSERT_TRUE(LoadSubMesh(subMesh, path));
        EXPECT_EQ(log.Matching("Bone influence per vertex: 4 > 3").size(), typeMask == TA_LOG_TYPE_MESH ? 1u : 0u);
    }
    TaLogSetTypeMask(mask);
}

// Feeds the same broken files to the engine's reader and to the loader. Both must refuse them with
// the same log line and keep nothing of the contents.
TEST_F(SubMeshFiles, DamagedFilesAreRefusedByTheEngineAndTheLoaderAlike)
{
    CTaLoaderSubMesh good;
    FillLine(good, 0x0d, 4, 2);
    const std::vector<uint8_t> goodBytes = FileBytes(good);
    // Damages the mesh before it is written, which gives a well-formed file with a bad index in
    // it.
    auto damaged = [&](const std::function<void(CTaLoaderSubMesh&)>& damage) {
        CTaLoaderSubMesh mesh;
        FillLine(mesh, 0x0d, 4, 2);
        damage(mesh);
        return FileBytes(mesh);
    };
    // Overwrites one 32-bit word of the good file. This reaches the stored counts, which can then
    // disagree with the data that follows them.
    auto withWord = [&](size_t offset, int32_t value) {
        std::vector<uint8_t> bytes = goodBytes;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    struct SCase
    {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Says;
    };
    // Word 8 of the file is the vertex count and word 16 the triangle count, both byte offsets
    // into the 24-byte header. Offset 24 + 12 + 16 + 36 = 88 is the influence count of the first
    // vertex. Index 4 is the smallest bad one for four vertices, and entry 5 of the list belongs
    // to triangle 5 / 3 = 1. Cutting 4 bytes removes the last index, so the counts promise more
    // than the file holds.
    const SCase cases[] = {
        {"an index past the last vertex", damaged([](CTaLoaderSubMesh& m) { m.m_triangles[5] = 4; }),
         "triangle index 4 of triangle 1 is outside its 4 vertices"},
        {"a negative index", damaged([](CTaLoaderSubMesh& m) { m.m_triangles[0] = -1; }), "triangle index -1"},
        {"a negative bone", damaged([](CTaLoaderSubMesh& m) { m.m_vertices[2].Influences[1].Bone = -3; }),
         "vertex 2 names bone -3"},
        {"a huge vertex count", withWord(8, 0x7fffffff), "counts"},
        {"a negative triangle count", withWord(16, -1), "counts"},
        {"a huge influence count", withWord(24 + 12 + 16 + 36, 0x10000000), "counts"},
        {"cut short", std::vector<uint8_t>(goodBytes.begin(), goodBytes.end() - 4), "counts"},
        {"no header", std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + 10), "counts"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        WriteBytes("bad.submesh", c.Bytes);
        const std::string path = Path("bad.submesh");
        const std::string line = "[  ERROR] Unable to load the sub-mesh '" + path + "': ";
        {
            // Each reader gets a catcher in its own block, so the single expected line cannot be
            // one written by the other.
            ta_test_support::LogCatcher log;
            CTaSubMesh subMesh(CTaIdentifier("bad"));
            EXPECT_FALSE(LoadSubMesh(subMesh, path));
            // A refused file must leave the object empty, with no vertices from the part read
            // before the error.
            EXPECT_EQ(subMesh.GetVertexCount(), 0);
            EXPECT_FALSE(subMesh.IsSkinned());
            // ASSERT, because the next line takes the first match and there has to be one.
            ASSERT_EQ(log.Matching(line).size(), 1u) << (log.Lines().empty() ? "" : log.Lines().back());
            EXPECT_NE(log.Matching(line)[0].find(c.Says), std::string::npos) << log.Matching(line)[0];
        }
        {
            ta_test_support::LogCatcher log;
            CTaLoaderSubMesh mesh;
            EXPECT_FALSE(LoadWithLoader(mesh, path));
            EXPECT_TRUE(mesh.m_vertices.empty());
            // The loader keeps the reason as text as well as logging it, so a tool can show it
            // without reading the log.
            EXPECT_NE(mesh.GetLoadError().find(c.Says), std::string::npos) << mesh.GetLoadError();
            EXPECT_EQ(log.Matching(line).size(), 1u);
        }
    }
    // The undamaged bytes load, which shows that the refusals above come from the damage and not
    // from the way the files are written.
    WriteBytes("good.submesh", goodBytes);
    CTaSubMesh subMesh(CTaIdentifier("good"));
    EXPECT_TRUE(LoadSubMesh(subMesh, Path("good.submesh")));
}

// Builds three vertices whose values depend on v, then checks the two vertex streams byte by byte
// and the device calls of one GPU-skinned draw.
TEST_F(SubMeshFiles, TheGPUStreamsOfATwoInfluenceSubMesh)
{
    CTaLoaderSubMesh mesh;
    FillLine(mesh, 0x0d, 3);
    const float w0 = 0.75f, w1 = 0.25f;
    for (int32_t v = 0; v < 3; ++v)
    {
        std::vector<STaLoaderSubMeshInfluence>& influences = mesh.m_vertices[size_t(v)].Influences;
        // Vertex v hangs on bone 7 - v with weight 0.75 and on bone v with 0.25, except vertex 1,
        // which has one influence so that the padding can be seen. Vertex 0 uses bone 7, hence the
        // eight bones.
        influences.push_back(MakeInfluence({7 - v, w0, {float(v), 1, 2}, {0, 0, 1}}));
        if (v != 1)
            influences.push_back(MakeInfluence({v, w1, {3, float(v), 4}, {0, -1, 0}}));
    }
    CTaSubMesh subMesh(CTaIdentifier("two"));
    // The temporary byte vector lives until the end of the full expression, so the pointer stays
    // valid during the load. It must not be stored for use afterwards.
    ASSERT_TRUE(subMesh.LoadFromMemory(reinterpret_cast<const char*>(FileBytes(mesh).data()),
                                       unsigned(FileBytes(mesh).size())));
    EXPECT_EQ(subMesh.GetStatus(), CTaResource::e_status_loaded);
    ASSERT_EQ(subMesh.GetBoneCount(), 8);
    subMesh.CreateDriverObjects();
    ASSERT_NE(subMesh.GetSkinnedVertexBuffer(0), nullptr);
    ASSERT_NE(subMesh.GetSkinnedVertexBuffer(1), nullptr);
    EXPECT_EQ(subMesh.GetSkinnedVertexBuffer(2), nullptr) << "two influences: no third stream";
    // Stream 0 carries the 56-byte static vertex with the first influence's position and frame,
    // then four float weights and four bone bytes: 56 + 16 + 4 = 76. Stream 1 carries the second
    // influence's position and frame in 48.
    EXPECT_EQ(subMesh.GetSkinnedVertexBuffer(0)->GetStride(), 76);
    EXPECT_EQ(subMesh.GetSkinnedVertexBuffer(1)->GetStride(), 48);

    const std::vector<uint8_t> stream0 = BufferBytes(subMesh.GetSkinnedVertexBuffer(0));
    const std::vector<uint8_t> stream1 = BufferBytes(subMesh.GetSkinnedVertexBuffer(1));
    ASSERT_EQ(stream0.size(), 3u * 76);
    ASSERT_EQ(stream1.size(), 3u * 48);
    for (int v = 0; v < 3; ++v)
    {
        SCOPED_TRACE(v);
        const size_t at = size_t(v) * 76;
        const bool second = v != 1;
        EXPECT_EQ(FloatAt(stream0, at), float(v)) << "the first influence's position";
        EXPECT_EQ(FloatAt(stream0, at + 12), 0.25f * float(v)) << "u";
        EXPECT_NEAR(FloatAt(stream0, at + 52), 1.0f, 2e-3f) << "normal z";
        EXPECT_EQ(FloatAt(stream0, at + 56), w0);
        // Unused weights are 0, so whatever bone and position stand in those slots add nothing to
        // the sum.
        EXPECT_EQ(FloatAt(stream0, at + 60), second ? w1 : 0.0f);
        EXPECT_EQ(FloatAt(stream0, at + 64), 0.0f);
        EXPECT_EQ(FloatAt(stream0, at + 68), 0.0f);
        // Unused slots name bone 0, which exists in any skinned sub-mesh. Vertex 2 gives {5, 2, 0,
        // 0} and vertex 1 gives {6, 0, 0, 0}.
        const uint8_t bones[4] = {uint8_t(7 - v), uint8_t(second ? v : 0), 0, 0};
        EXPECT_EQ(std::memcmp(stream0.data() + at + 72, bones, 4), 0);
        const size_t at1 = size_t(v) * 48;
        // Vertex 1 still needs a slot in stream 1, because the streams are read with one shared
        // vertex index. It is filled with zeros.
        EXPECT_EQ(FloatAt(stream1, at1), second ? 3.0f : 0.0f) << "the second influence's position";
        EXPECT_EQ(FloatAt(stream1, at1 + 4), second ? float(v) : 0.0f);
        EXPECT_NEAR(FloatAt(stream1, at1 + 40), second ? -1.0f : 0.0f, 2e-3f) << "its normal y";
    }

    // Stream 2 reads the mesh manager's zero vertex; 1 / (8 × 3) steps the
    // bone texture; vertex texture 0 is let go after the draw.
    ClearLog();
    subMesh.RenderGPUSkinned();
    const std::vector<std::string> lines = Lines(Log());
    // Matches the start of a line, so a call can be recognised without spelling out arguments that
    // differ between runs.
    auto has = [&](const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) == 0)
                return true;
        return false;
    };
    // The shader reads three positions, yet this sub-mesh has two. With stride 0 one zero vertex
    // serves the whole draw as the third.
    const std::string zero = Lines(Log(), "SetStreamSource 2 ").empty() ? "" : Lines(Log(), "SetStreamSource 2 ")[0];
    EXPECT_NE(zero.find(" 0 0"), std::string::npos) << "stride 0: " << zero;
    EXPECT_TRUE(has("SetVertexShaderConstantF 127 1")) << Log();
    EXPECT_TRUE(has("DrawIndexedPrimitive TRIANGLELIST 0 0 3 0 1")) << Log();
    // Looks at the last SetTexture of the draw: a bone texture left bound would still be there for
    // whatever is drawn next.
    EXPECT_EQ(Lines(Log(), "SetTexture ").back(), "SetTexture 257 null") << Log();
    ASSERT_NE(CTaMeshManager::GetInstance()->GetZeroVertexBuffer(), nullptr);
    EXPECT_EQ(CTaMeshManager::GetInstance()->GetZeroVertexBuffer()->GetStride(), 0);
    // One zero vertex is as large as a vertex of an influence stream, 48 bytes, so it can stand in
    // for a missing one.
    EXPECT_EQ(BufferBytes(CTaMeshManager::GetInstance()->GetZeroVertexBuffer()), std::vector<uint8_t>(48, 0));

    int ram = 0, vram = 0;
    subMesh.GetResourceMemoryUsage(ram, vram);
    // Static vertices 168, one triangle 12, stream 0 with 228 and stream 1 with 144 make 552
    // bytes. The shared zero vertex is not charged to the sub-mesh.
    EXPECT_EQ(vram, 56 * 3 + 12 * 1 + 76 * 3 + 48 * 3);
    subMesh.ReleaseResource();
    EXPECT_EQ(subMesh.GetSkinnedVertexBuffer(0), nullptr);
    EXPECT_EQ(subMesh.GetVertexBuffer(), nullptr);
}

// Packs one good and one damaged sub-mesh into a big file and follows them from registration to
// loading on demand.
TEST_F(SubMeshFiles, BigFileEntriesAreFoundThroughTheRegistry)
{
    CTaLoaderSubMesh a, b;
    FillLine(a, 0x05, 5);
    FillLine(b, 0x0d, 3, 2);
    // With three vertices the valid indices are 0 to 2. The loader writes index 9 without
    // complaint, so the error comes up when the entry is read.
    b.m_triangles[1] = 9; // damaged
    CTaBigFileGenerator big;
    // The entry is stored under the 64-bit CRC of its name, and lookups go by an identifier made
    // from the same name, so the two have to agree.
    ASSERT_TRUE(big.AddFile(Save(a, "crate_000.submesh").c_str(), "Meshes\\crate_000.submesh",
                            CTaIdentifier("crate_000").GetCrc64()));
    ASSERT_TRUE(big.AddFile(Save(b, "broken_000.submesh").c_str(), "Meshes\\broken_000.submesh",
                            CTaIdentifier("broken_000").GetCrc64()));
    ASSERT_TRUE(big.Save(Path("BF-submesh.bf").c_str(), false, false));

    CTaSubMeshManager* manager = CTaSubMeshManager::GetInstance();
    // Registers the manager for its resource type and creates an unloaded sub-mesh for each entry.
    // No sub-mesh data has been checked yet, which is why the damaged one counts as well.
    manager->Initialize("res\\", Path("BF-submesh.bf").c_str());
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->resource_type_sub_mesh),
              manager);
    EXPECT_STREQ(manager->GetManagedTypeName(), "submesh");
    ASSERT_EQ(manager->GetSubMeshCount(), 2);
    // ExistSubMesh looks an entry up and leaves it unloaded, whereas FindSubMesh below loads it
    // and returns the same object.
    CTaSubMesh* crate = manager->ExistSubMesh(CTaIdentifier("crate_000"));
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(manager->FindSubMesh(CTaIdentifier("crate_000")), crate);
    EXPECT_EQ(crate->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(crate->GetVertexCount(), 5);

    ta_test_support::LogCatcher log;
    CTaSubMesh* broken = manager->FindSubMesh(CTaIdentifier("broken_000"));
    // A failed load still returns the object and not null, so a caller has to look at the status
    // to learn whether there is anything to draw.
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetStatus(), CTaResource::e_status_failed);
    // The message gives the path inside the big file, as passed to AddFile, and not that of the
    // file on disk.
    EXPECT_EQ(log.Matching("Unable to load the sub-mesh 'Meshes\\broken_000.submesh': triangle index 9").size(), 1u)
        << (log.Lines().empty() ? "" : log.Lines()[0]);

    // Entries are named after their file name without folder and extension.
    const std::unique_ptr<CTaSubMesh> named(CTaSubMeshManager::CreateEmptyObject("Resources\\Meshes\\Hero_001.submesh"));
    EXPECT_EQ(named->GetIdentifier(), CTaIdentifier("Hero_001"));
    // Releasing the manager also takes it out of the registry, so a later lookup by resource type
    // finds null and not a stale pointer.
    manager->Release();
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->resource_type_sub_mesh),
              nullptr);
}

} // namespace ta_submesh_test
