/*
 * Turns a loaded sub-mesh into the big-endian image of the PS3 target, working entirely in memory
 * until one final write. ConvertSubMeshPS3 loads and checks the source, has its triangles and
 * vertices reordered, then builds parallel arrays in that new vertex order, so the reordering has
 * to come first. The total number of influences decides the layout: none gives one interleaved
 * vertex block, otherwise skin records, UVs and counts are stored apart and cut into groups. A
 * refusal prints a line, raises the process error flag and returns before the output is written.
 * The statistics file is state shared by successive conversions in the process.
 */
#include "TaAssetCompilation/TaSubMeshPS3.h"

#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaMemoryArea.h"
#include "files/TaProcess.h"
#include "math/geometry/TaVertexCacheOptimizer.h"
#include "objects/TaLoaderSubMesh.h"
#include "platform/os/TaOsFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const char* const TA_SUBMESH_PS3_STATISTICS_PATH = "S:\\submeshsize.csv";

namespace
{

constexpr uint32_t BLOCK_ALIGN = 128;
constexpr float LARGEST_FLOAT = 3.4028235e38f;

// Limits v to -1..1 (NaN gives 0) and scales it into a signed field of the
// given positive and negative extents.
int32_t PackComponent(float v, float positive, float negative)
{
    // Only NaN differs from itself. Without this test the clamp below would turn NaN into -1,
    // because std::max keeps its first argument when the comparison is false.
    if (!(v == v))
        v = 0.0f;
    v = std::min(1.0f, std::max(-1.0f, v));
    if (v >= 0.0f)
        return static_cast<int32_t>(v * positive);
    // Both factors are negative, so the product is positive and the cast truncates toward zero
    // before the sign is put back. With extents 1023 and 1024, -0.5 gives -512 while 0.5 gives
    // 511, and -1 reaches the full -1024.
    return -static_cast<int32_t>(v * -negative);
}

uint32_t Bits(float value)
{
    // Copies the bit pattern instead of converting the value, so floats can sit in the same word
    // array as packed frames and bone indices and go through the same 32-bit swap.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Formats that name only the path ignore the extra value argument. This does not stop the
// conversion: each caller has to return by itself.
void Fail(const char* format, const char* path, int value = 0)
{
    std::fprintf(stderr, format, path, value);
    std::fflush(stderr);
    CTaProcess::s_bProcessErrorOccured = true;
}

// One group of a skinned sub-mesh.
struct SGroup
{
    int32_t FirstVertex = 0;
    // Counts influence records, not vertices: it is the sum of the influences of the vertices
    // before FirstVertex.
    int32_t FirstRecord = 0;
    int32_t Vertices = 0;
    int32_t Records = 0;
};

// Chunks of four vertices in order; a chunk that would take the group over
// the budget starts a new group, unless the group is still empty.
std::vector<SGroup> FormGroups(const std::vector<int32_t>& counts, int32_t boneCount)
{
    std::vector<SGroup> groups(1);
    // Every group pays for the matrices of the whole sub-mesh, not just for the bones its own
    // vertices use, so a high bone count shrinks all groups.
    const int64_t start = static_cast<int64_t>(boneCount) * 64;
    int64_t size = start;
    int32_t record = 0;
    const int32_t vertexCount = static_cast<int32_t>(counts.size());
    for (int32_t first = 0; first < vertexCount; first += 4)
    {
        const int32_t last = std::min(first + 4, vertexCount);
        int32_t records = 0;
        for (int32_t v = first; v < last; ++v)
            records += counts[static_cast<size_t>(v)];
        // A last chunk of fewer than four vertices still costs the full 48 bytes. Example with 64
        // bones and 4 influences per vertex: a group starts at 4096 bytes and a chunk costs 48 +
        // 32 x 16 = 560, so 285 chunks bring it to 163696 of 163840. The next chunk opens a group
        // with FirstVertex 1140 and FirstRecord 4560.
        const int64_t cost = 48 + 32 * static_cast<int64_t>(records);
        // The test for an empty group lets a single chunk larger than the budget stand alone.
        // Without it an empty group would be left behind in front of that chunk.
        if (size + cost > TA_SUBMESH_PS3_GROUP_BUDGET && groups.back().Vertices > 0)
        {
            SGroup next;
            next.FirstVertex = first;
            next.FirstRecord = record;
            groups.push_back(next);
            size = start;
        }
        groups.back().Vertices += last - first;
        groups.back().Records += records;
        size += cost;
        record += records;
    }
    return groups;
}

FILE* s_pStatistics = nullptr;
// Tells a first call from an earlier attempt that failed; the null pointer alone cannot.
bool s_bStatisticsTried = false;

// The statistics file, opened (emptied, with its header) on first use; null
// where there is no "S:" folder.
FILE* Statistics()
{
    if (s_bStatisticsTried)
        return s_pStatistics;
    // Set before the checks, so a missing folder or a failed open is remembered and later
    // sub-meshes do not try again.
    s_bStatisticsTried = true;
    const std::string path = TaOsToSystemPath(TA_SUBMESH_PS3_STATISTICS_PATH);
    const std::string folder = path.substr(0, path.find('/'));
    if (!TaOsIsDirectory(folder.c_str()))
        return nullptr;
    if (!TaOsCheckOutput(path.c_str()))
        return nullptr;
    s_pStatistics = std::fopen(path.c_str(), "w");
    TaOsForgetPathCache();  // written beside the file layer: a run's lookups may have seen the folder
    if (s_pStatistics)
    {
        std::fputs("Filename,#VERT,$MTX,$UV,$VERT,$COUNT,$TOTAL,GROUP #VERTS,GROUP #SVERTS,GROUP VOFF,GROUP SVOFF,"
                   "GROUP SIZE,\"...\"\n",
                   s_pStatistics);
        std::fflush(s_pStatistics);
    }
    return s_pStatistics;
}

void WriteStatistics(const char* source, int32_t vertices, int32_t boneCount, int32_t total,
                     const std::vector<SGroup>& groups)
{
    FILE* file = Statistics();
    if (!file)
        return;
    // The sizes are in bytes. The total adds matrices, skin records and 12 per vertex (8 for UVs,
    // 4 for the count); the plain vertex block and the indices are left out. With 1000 vertices,
    // 4000 influences and 20 bones it is 128000 + 12000 + 1280 = 141280.
    std::fprintf(file, "\"%s\",%d,%d,%d,%d,%d,%d", source, vertices, boneCount * 64, vertices * 8, total * 32,
                 vertices * 4, total * 32 + vertices * 12 + boneCount * 64);
    for (const SGroup& group : groups)
        std::fprintf(file, ",%d,%d,%d,%d", group.Vertices, group.Records, group.FirstVertex, group.FirstRecord);
    std::fputs("\n", file);
    std::fflush(file);
}

} // namespace

uint32_t PackNormal11_11_10(float x, float y, float z)
{
    // The masks cut off the sign extension of negative values, which would otherwise overwrite the
    // neighbouring fields. For (1, -1, 0) the fields are 0x3ff, 0x400 and 0, giving 0x002003ff.
    const uint32_t px = static_cast<uint32_t>(PackComponent(x, 1023.0f, 1024.0f)) & 0x7ffu;
    const uint32_t py = static_cast<uint32_t>(PackComponent(y, 1023.0f, 1024.0f)) & 0x7ffu;
    const uint32_t pz = static_cast<uint32_t>(PackComponent(z, 511.0f, 512.0f)) & 0x3ffu;
    return px | (py << 11) | (pz << 22);
}

bool OptimizeSubMeshFaces(CTaLoaderSubMesh& mesh)
{
    std::string why;
    // The remapping below indexes by vertex number without a bounds check, so bad records must be
    // refused here. The mesh members are not touched until every step that can return false is
    // over.
    if (!mesh.CheckRecords(why))
        return false;
    const size_t vertexCount = mesh.m_vertices.size();
    std::vector<uint32_t> indices(mesh.m_triangles.begin(), mesh.m_triangles.end());
    std::vector<uint32_t> order;
    if (!TaOptimizeVertexCache(indices.data(), indices.size(), static_cast<uint32_t>(vertexCount), order))
        return false;

    // Triangles in the new order, then vertex numbers by first use.
    std::vector<int32_t> remap(vertexCount, -1);
    int32_t next = 0;
    std::vector<int32_t> triangles;
    triangles.reserve(indices.size());
    for (uint32_t triangle : order)
    {
        for (int corner = 0; corner < 3; ++corner)
        {
            const uint32_t old = indices[static_cast<size_t>(triangle) * 3 + static_cast<size_t>(corner)];
            // If the first triangle in the new order is 5, 2, 7, those vertices become 0, 1 and 2,
            // and later triangles reuse these numbers.
            if (remap[old] == -1)
                remap[old] = next++;
            triangles.push_back(remap[old]);
        }
    }
    // Vertices no triangle uses keep their records after the used ones.
    for (int32_t& entry : remap)
    {
        // Completes remap into a permutation, so each record below is moved exactly once into a
        // slot of its own.
        if (entry == -1)
            entry = next++;
    }
    std::vector<STaLoaderSubMeshVertex> vertices(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
        vertices[static_cast<size_t>(remap[v])] = std::move(mesh.m_vertices[v]);
    mesh.m_vertices.swap(vertices);
    mesh.m_triangles.swap(triangles);
    return true;
}

void ConvertSubMeshPS3(const TTaString<char>& source, const TTaString<char>& output)
{
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, source, e_file_system_open_mode_read_binary, false) !=
        e_file_system_error_none)
    {
        Fail("ConvertSubMeshPS3: cannot open the sub-mesh '%s'\n", source.GetText());
        return;
    }
    // The presence of a marker file beside the source is all that counts; its content is not read.
    // It only matters for skinned sub-meshes, where it forces the plain vertex block to be written
    // too.
    const bool needsBindPose = CTaFileSystemUnCached::Exists(source + ".needs.bindpose");
    CTaLoaderSubMesh mesh;
    if (!mesh.Load(handle))
    {
        std::fprintf(stderr, "ConvertSubMeshPS3: '%s' is not a sound sub-mesh file (%s): not converted\n",
                     source.GetText(), mesh.GetLoadError().c_str());
        std::fflush(stderr);
        CTaProcess::s_bProcessErrorOccured = true;
        return;
    }
    // The loader has refused negative bones; the PS3 layout holds 256.
    for (const STaLoaderSubMeshVertex& vertex : mesh.m_vertices)
    {
        for (const STaLoaderSubMeshInfluence& influence : vertex.Influences)
        {
            // This limit also keeps the matrices at 256 x 64 = 16384 bytes at most, well inside
            // the budget of a group.
            if (influence.Bone >= TA_SUBMESH_PS3_MAX_BONES)
            {
                Fail("ConvertSubMeshPS3: '%s' names bone %d, outside the skeleton's 256 bones: not converted\n",
                     source.GetText(), influence.Bone);
                return;
            }
        }
    }
    if (!OptimizeSubMeshFaces(mesh))
    {
        Fail("ConvertSubMeshPS3: the triangles of '%s' (%d vertices) could not be reordered: not converted\n",
             source.GetText(), static_cast<int>(mesh.m_vertices.size()));
        return;
    }

    const int32_t vertexCount = static_cast<int32_t>(mesh.m_vertices.size());
    const int32_t triangleCount = static_cast<int32_t>(mesh.m_triangles.size() / 3);
    std::vector<uint32_t> vertexBlock;
    std::vector<float> uvBlock;
    std::vector<int32_t> counts;
    vertexBlock.reserve(static_cast<size_t>(vertexCount) * 8);
    uvBlock.reserve(static_cast<size_t>(vertexCount) * 2);
    counts.reserve(static_cast<size_t>(vertexCount));
    // Starting from the opposite extremes lets the first vertex set both bounds.
    float minimum[3] = {LARGEST_FLOAT, LARGEST_FLOAT, LARGEST_FLOAT};
    float maximum[3] = {-LARGEST_FLOAT, -LARGEST_FLOAT, -LARGEST_FLOAT};
    int32_t total = 0;
    int32_t most = 0;
    for (const STaLoaderSubMeshVertex& vertex : mesh.m_vertices)
    {
        const float* frame = vertex.Frame;
        vertexBlock.insert(vertexBlock.end(),
                           {Bits(vertex.Position[0]), Bits(vertex.Position[1]), Bits(vertex.Position[2]),
                            Bits(vertex.UV[0]), Bits(vertex.UV[1]), PackNormal11_11_10(frame[0], frame[1], frame[2]),
                            PackNormal11_11_10(frame[3], frame[4], frame[5]),
                            PackNormal11_11_10(frame[6], frame[7], frame[8])});
        uvBlock.insert(uvBlock.end(), {vertex.UV[0], vertex.UV[1]});
        for (int i = 0; i < 3; ++i)
        {
            minimum[i] = std::min(minimum[i], vertex.Position[i]);
            maximum[i] = std::max(maximum[i], vertex.Position[i]);
        }
        const int32_t count = static_cast<int32_t>(vertex.Influences.size());
        // Pushed for vertices without influences as well: the skin records carry no vertex number,
        // so they are matched to vertices only by walking these counts in order.
        counts.push_back(count);
        total += count;
        most = std::max(most, count);
    }

    uint32_t root[TA_SUBMESH_PS3_ROOT_WORDS] = {};
    CTaMemoryAreas_PS3 areas;
    const uint32_t swap = CTaMemoryArea::e_flag_swap_32;
    // Without influences, the root words for skin records, UVs, counts, bones and groups keep the
    // zero they were initialised with.
    if (total == 0)
    {
        root[0] = areas.AddBlock(vertexBlock.data(), static_cast<int>(vertexBlock.size() * 4), BLOCK_ALIGN, swap,
                                 true);
    }
    else
    {
        // A skinned sub-mesh may go without the interleaved vertex block, so its UVs need a block
        // of their own.
        root[2] = areas.AddBlock(uvBlock.data(), static_cast<int>(uvBlock.size() * 4), BLOCK_ALIGN, swap, false);
        std::vector<uint32_t> records;
        records.reserve(static_cast<size_t>(total) * 8);
        int32_t highestBone = 0;
        for (const STaLoaderSubMeshVertex& vertex : mesh.m_vertices)
        {
            for (const STaLoaderSubMeshInfluence& influence : vertex.Influences)
            {
                records.insert(records.end(),
                               {Bits(influence.Position[0]), Bits(influence.Position[1]), Bits(influence.Position[2]),
                                PackNormal11_11_10(influence.Tangent[0], influence.Tangent[1], influence.Tangent[2]),
                                PackNormal11_11_10(influence.Binormal[0], influence.Binormal[1],
                                                   influence.Binormal[2]),
                                PackNormal11_11_10(influence.Normal[0], influence.Normal[1], influence.Normal[2]),
                                static_cast<uint32_t>(influence.Bone), Bits(influence.Weight)});
                highestBone = std::max(highestBone, influence.Bone);
            }
        }
        // Derived from the highest index, not from the number of distinct bones: a mesh using only
        // bones 0 and 40 counts 41 and pays 2624 bytes of matrices per group.
        const int32_t boneCount = highestBone + 1;
        // A bone count of 1 means that every influence names bone 0.
        if (boneCount == 1 || needsBindPose)
        {
            root[0] = areas.AddBlock(vertexBlock.data(), static_cast<int>(vertexBlock.size() * 4), BLOCK_ALIGN,
                                     swap, true);
        }
        const std::vector<SGroup> groups = FormGroups(counts, boneCount);
        // Must precede the loop that fills the root tables: each has 16 words, so a seventeenth
        // first vertex would land in root[32], the start of the first-record table.
        if (static_cast<int32_t>(groups.size()) > TA_SUBMESH_PS3_MAX_GROUPS)
        {
            Fail("ConvertSubMeshPS3: '%s' needs %d groups, more than the 16 a PS3 sub-mesh holds: not converted\n",
                 source.GetText(), static_cast<int>(groups.size()));
            return;
        }
        WriteStatistics(source.GetText(), vertexCount, boneCount, total, groups);
        root[1] = areas.AddBlock(records.data(), static_cast<int>(records.size() * 4), BLOCK_ALIGN, swap, false);
        root[3] = areas.AddBlock(counts.data(), static_cast<int>(counts.size() * 4), BLOCK_ALIGN, swap, false);
        root[5] = static_cast<uint32_t>(total);
        root[8] = static_cast<uint32_t>(boneCount);
        root[9] = static_cast<uint32_t>(most);
        for (size_t g = 0; g < groups.size(); ++g)
        {
            root[16 + g] = static_cast<uint32_t>(groups[g].FirstVertex);
            root[32 + g] = static_cast<uint32_t>(groups[g].FirstRecord);
            root[48 + g] = static_cast<uint32_t>(groups[g].Vertices);
            root[64 + g] = static_cast<uint32_t>(groups[g].Records);
        }
        root[80] = static_cast<uint32_t>(groups.size());
    }
    root[6] = areas.AddBlock(mesh.m_triangles.data(), static_cast<int>(mesh.m_triangles.size() * 4), BLOCK_ALIGN,
                             swap, true);
    root[4] = static_cast<uint32_t>(vertexCount);
    root[7] = static_cast<uint32_t>(triangleCount);
    for (int i = 0; i < 3; ++i)
    {
        root[10 + i] = Bits(minimum[i]);
        root[13 + i] = Bits(maximum[i]);
    }
    // Holds the addresses of the root words, not their values, so words left at 0 for blocks that
    // were not added are listed as well.
    const void* const relocations[] = {&root[0], &root[1], &root[3], &root[6], &root[2], nullptr};
    if (!WriteAssetFile(output, areas, root, static_cast<int>(sizeof(root)), 4, relocations))
        Fail("ConvertSubMeshPS3: cannot write '%s'\n", output.GetText());
}

// Both variables must be cleared together: with the tried flag still set, Statistics would go on
// returning null. The next opening empties the file, so earlier rows are lost.
void TaResetSubMeshStatistics()
{
    if (s_pStatistics)
        std::fclose(s_pStatistics);
    s_pStatistics = nullptr;
    s_bStatisticsTried = false;
}
