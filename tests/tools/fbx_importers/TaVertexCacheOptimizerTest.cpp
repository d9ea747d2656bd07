// The vertex-cache optimiser: every triangle comes back once with its
// corners in order, on random meshes and on every mesh assimp can load from
// Debian's assimp-testmodels; the miss ratios of the input order, of ours
// and of assimp's own cache-locality step are printed side by side.
#include "TaFBXTestSupport.h"

#include "math/TaHalf.h"
#include "math/geometry/TaVertexCacheOptimizer.h"

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

typedef std::array<uint32_t, 3> TTriangle;

std::vector<TTriangle> SortedTriangles(const std::vector<uint32_t>& indices)
{
    std::vector<TTriangle> triangles;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        triangles.push_back({indices[i], indices[i + 1], indices[i + 2]});
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

// Optimises and checks the permutation contract; returns the new list.
std::vector<uint32_t> OptimiseAndCheck(const std::vector<uint32_t>& indices, uint32_t vertexCount)
{
    std::vector<uint32_t> order;
    EXPECT_TRUE(TaOptimizeVertexCache(indices.data(), indices.size(), vertexCount, order));
    std::vector<uint32_t> seen(order);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen.size(), indices.size() / 3);
    for (size_t k = 0; k < seen.size(); ++k)
    {
        if (seen[k] != k)
        {
            ADD_FAILURE() << "the order is no permutation at " << k;
            break;
        }
    }
    std::vector<uint32_t> result(indices);
    EXPECT_TRUE(TaOptimizeVertexCacheInPlace(result, vertexCount));
    EXPECT_EQ(SortedTriangles(result), SortedTriangles(indices));
    for (size_t k = 0; k < order.size() && k < result.size() / 3; ++k)
    {
        const size_t from = 3 * static_cast<size_t>(order[k]);
        if (result[3 * k] != indices[from] || result[3 * k + 1] != indices[from + 1] ||
            result[3 * k + 2] != indices[from + 2])
        {
            ADD_FAILURE() << "triangle " << k << " lost its corner order";
            break;
        }
    }
    return result;
}

} // namespace

TEST(TaVertexCacheOptimizer, MissRatioCountsFifoLoadsPerTriangle)
{
    // Two triangles sharing an edge: 4 loads with a big cache; with a cache of
    // 1 every corner but a repeat of the last one misses.
    const std::vector<uint32_t> strip = {0, 1, 2, 2, 1, 3};
    EXPECT_DOUBLE_EQ(TaVertexCacheMissRatio(strip.data(), strip.size(), 16), 2.0);
    EXPECT_DOUBLE_EQ(TaVertexCacheMissRatio(strip.data(), strip.size(), 1), 2.5);
    // FIFO, not LRU: a hit does not refresh. Cache 3: 0 1 2 | 3 (evicts 0) | 0 misses.
    const std::vector<uint32_t> fifo = {0, 1, 2, 1, 2, 3, 0, 1, 2};
    EXPECT_DOUBLE_EQ(TaVertexCacheMissRatio(fifo.data(), fifo.size(), 3), 7.0 / 3.0);
    EXPECT_DOUBLE_EQ(TaVertexCacheMissRatio(nullptr, 0, 16), 0.0);
}

TEST(TaVertexCacheOptimizer, RefusesBadListsAndKeepsThem)
{
    std::vector<uint32_t> order = {7};
    const std::vector<uint32_t> notTriangles = {0, 1};
    EXPECT_FALSE(TaOptimizeVertexCache(notTriangles.data(), notTriangles.size(), 2, order));
    EXPECT_TRUE(order.empty());
    std::vector<uint32_t> outside = {0, 1, 5};
    EXPECT_FALSE(TaOptimizeVertexCacheInPlace(outside, 3));
    EXPECT_EQ(outside, (std::vector<uint32_t>{0, 1, 5}));
    std::vector<uint32_t> empty;
    EXPECT_TRUE(TaOptimizeVertexCacheInPlace(empty, 0));
}

TEST(TaVertexCacheOptimizer, RandomMeshesArePermutedWithCornersInOrder)
{
    std::mt19937 random(44);
    for (int round = 0; round < 40; ++round)
    {
        const uint32_t vertexCount = 1 + random() % 300;
        const size_t triangleCount = random() % 700;
        std::vector<uint32_t> indices;
        for (size_t t = 0; t < 3 * triangleCount; ++t)
            indices.push_back(random() % vertexCount); // degenerate triangles included
        SCOPED_TRACE(testing::Message() << "round " << round);
        OptimiseAndCheck(indices, vertexCount);
    }
}

TEST(TaVertexCacheOptimizer, ShuffledGridGetsFewMisses)
{
    // A 60 x 60 quad grid with its triangles shuffled: ours must come close to
    // the grid's natural cost (about 1 load per triangle with 32 entries).
    const uint32_t side = 61;
    std::vector<TTriangle> triangles;
    for (uint32_t y = 0; y + 1 < side; ++y)
    {
        for (uint32_t x = 0; x + 1 < side; ++x)
        {
            const uint32_t a = y * side + x;
            triangles.push_back({a, a + 1, a + side});
            triangles.push_back({a + 1, a + side + 1, a + side});
        }
    }
    std::shuffle(triangles.begin(), triangles.end(), std::mt19937(7));
    std::vector<uint32_t> indices;
    for (const TTriangle& t : triangles)
        indices.insert(indices.end(), t.begin(), t.end());
    const std::vector<uint32_t> result = OptimiseAndCheck(indices, side * side);
    const double before = TaVertexCacheMissRatio(indices.data(), indices.size(), 32);
    const double after = TaVertexCacheMissRatio(result.data(), result.size(), 32);
    EXPECT_GT(before, 2.0);
    EXPECT_LT(after, 1.0);
}

// What one file gave: the sums of the miss ratios over its meshes (input
// order, ours, assimp's; FIFO 16 and 32) and the first broken contract.
struct SModelResult
{
    int Loaded = 0;
    uint64_t Meshes = 0;
    double Sums[3][2] = {};
    char Error[512] = {};
};

// Loads one file with assimp (triangulated and welded), optimises every
// triangle mesh and checks the permutation contract; assimp's cache-locality
// step then runs on the same scene, after our inputs were taken from it.
static void MeasureModel(const std::filesystem::path& file, SModelResult& out)
{
    const unsigned base = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType;
    const aiScene* scene = aiImportFile(file.c_str(), base);
    if (!scene)
        return;
    out.Loaded = 1;
    const auto triangleIndices = [](const aiMesh* mesh) {
        std::vector<uint32_t> indices;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
        {
            if (mesh->mFaces[f].mNumIndices == 3)
                indices.insert(indices.end(), mesh->mFaces[f].mIndices, mesh->mFaces[f].mIndices + 3);
        }
        return indices;
    };
    const uint32_t caches[2] = {16, 32};
    // Each measured mesh's input order, kept for the comparison with assimp's.
    std::vector<std::pair<unsigned, std::vector<uint32_t>>> inputs;
    for (unsigned m = 0; m < scene->mNumMeshes && out.Error[0] == 0; ++m)
    {
        const aiMesh* mesh = scene->mMeshes[m];
        std::vector<uint32_t> indices = triangleIndices(mesh);
        if (indices.empty())
            continue;
        std::vector<uint32_t> order;
        std::vector<uint32_t> result(indices);
        if (!TaOptimizeVertexCache(indices.data(), indices.size(), mesh->mNumVertices, order) ||
            !TaOptimizeVertexCacheInPlace(result, mesh->mNumVertices))
        {
            std::snprintf(out.Error, sizeof(out.Error), "mesh %u refused", m);
            break;
        }
        std::vector<uint32_t> seen(order);
        std::sort(seen.begin(), seen.end());
        for (size_t k = 0; k < seen.size(); ++k)
        {
            if (seen[k] != k)
                std::snprintf(out.Error, sizeof(out.Error), "mesh %u: the order is no permutation", m);
        }
        for (size_t k = 0; k < order.size(); ++k)
        {
            const size_t from = 3 * static_cast<size_t>(order[k]);
            if (result[3 * k] != indices[from] || result[3 * k + 1] != indices[from + 1] ||
                result[3 * k + 2] != indices[from + 2])
                std::snprintf(out.Error, sizeof(out.Error), "mesh %u: triangle %zu lost its corners", m, k);
        }
        if (SortedTriangles(result) != SortedTriangles(indices))
            std::snprintf(out.Error, sizeof(out.Error), "mesh %u: other triangles came back", m);
        for (int c = 0; c < 2; ++c)
        {
            out.Sums[0][c] += TaVertexCacheMissRatio(indices.data(), indices.size(), caches[c]);
            out.Sums[1][c] += TaVertexCacheMissRatio(result.data(), result.size(), caches[c]);
        }
        ++out.Meshes;
        inputs.emplace_back(m, std::move(indices));
    }
    // Post-processing works in place; on failure assimp releases the scene
    // itself and hands back null.
    const aiScene* improved = aiApplyPostProcessing(scene, aiProcess_ImproveCacheLocality);
    for (const auto& [m, indices] : inputs)
    {
        std::vector<uint32_t> theirs;
        if (improved && m < improved->mNumMeshes)
            theirs = triangleIndices(improved->mMeshes[m]);
        if (theirs.size() != indices.size())
            theirs = indices; // assimp left the mesh out: its order is the input's
        for (int c = 0; c < 2; ++c)
            out.Sums[2][c] += TaVertexCacheMissRatio(theirs.data(), theirs.size(), caches[c]);
    }
    aiReleaseImport(improved);
}

TEST(TaVertexCacheOptimizer, EveryLoadableTestModelBesideAssimp)
{
    // Every file of the package below 4 MiB but those of its "invalid" folder,
    // which are broken on purpose (one makes assimp fill memory until the
    // alarm ends it a minute later). Each is read in a child process: some
    // files stop assimp itself (a failed internal assertion aborts), and such
    // a file counts as not loadable, like one assimp refuses.
    const std::filesystem::path root = std::filesystem::path(ta_fbx_test::ModelsFolder()).parent_path();
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    std::vector<std::filesystem::path> files;
    for (auto entry = std::filesystem::recursive_directory_iterator(root);
         entry != std::filesystem::recursive_directory_iterator(); ++entry)
    {
        if (entry->is_directory() && entry->path().filename() == "invalid")
            entry.disable_recursion_pending();
        else if (entry->is_regular_file() && entry->file_size() < (4u << 20))
            files.push_back(entry->path());
    }
    std::sort(files.begin(), files.end());
    double sums[3][2] = {};
    uint64_t meshes = 0;
    size_t scenes = 0, stopped = 0;
    // One child reads the files in order and reports each; when it dies, the
    // file it was reading is skipped and a new child goes on after it.
    size_t next = 0;
    while (next < files.size())
    {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(pipeEnds[0]);
            // Silence assimp's own messages; a hang ends by the alarm.
            if (FILE* null = std::freopen("/dev/null", "w", stderr))
                (void)null;
            for (size_t i = next; i < files.size(); ++i)
            {
                alarm(60);
                SModelResult result;
                MeasureModel(files[i], result);
                if (write(pipeEnds[1], &result, sizeof(result)) != static_cast<ssize_t>(sizeof(result)))
                    _exit(1);
            }
            _exit(0);
        }
        close(pipeEnds[1]);
        for (;;)
        {
            SModelResult result;
            size_t got = 0;
            while (got < sizeof(result))
            {
                const ssize_t n = read(pipeEnds[0], reinterpret_cast<char*>(&result) + got, sizeof(result) - got);
                if (n <= 0)
                    break;
                got += static_cast<size_t>(n);
            }
            if (got != sizeof(result))
                break;
            EXPECT_EQ(result.Error[0], 0) << files[next] << ": " << result.Error;
            ++next;
            if (!result.Loaded)
                continue;
            ++scenes;
            meshes += result.Meshes;
            for (int r = 0; r < 3; ++r)
            {
                for (int c = 0; c < 2; ++c)
                    sums[r][c] += result.Sums[r][c];
            }
        }
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (next < files.size())
        {
            ++stopped; // the child died on this file
            ++next;
        }
    }
    ASSERT_GT(meshes, 100u);
    const char* names[3] = {"input order", "ours", "assimp ImproveCacheLocality"};
    std::printf("Average miss ratio over %llu meshes of %zu scenes (%zu files stopped assimp), loads per "
                "triangle, FIFO 16 / 32:\n",
                static_cast<unsigned long long>(meshes), scenes, stopped);
    for (int r = 0; r < 3; ++r)
        std::printf("  %-28s %.3f / %.3f\n", names[r], sums[r][0] / static_cast<double>(meshes),
                    sums[r][1] / static_cast<double>(meshes));
    // Ours never does worse than the input on average.
    EXPECT_LE(sums[1][1], sums[0][1]);
}

TEST(TaHalf, ConvertsWithRoundingToNearestEven)
{
    struct SCase
    {
        float Value;
        uint16_t Half;
    };
    const SCase cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3c00},
        {-2.0f, 0xc000},
        {0.5f, 0x3800},
        {65504.0f, 0x7bff},
        {65519.0f, 0x7bff},             // below the half-way point to 65536
        {65520.0f, 0x7c00},             // half-way: to even, which is infinity
        {1.0f + 1.0f / 2048.0f, 0x3c00}, // tie between 0x3c00 and 0x3c01: even
        {1.0f + 3.0f / 2048.0f, 0x3c02}, // tie between 0x3c01 and 0x3c02: even
        {std::ldexp(1.0f, -14), 0x0400}, // smallest normal
        {std::ldexp(1.0f, -24), 0x0001}, // smallest subnormal
        {std::ldexp(1.0f, -25), 0x0000}, // half of it: to even (zero)
        {std::ldexp(3.0f, -26), 0x0001}, // above half: up
        {std::ldexp(3.0f, -25), 0x0002}, // 1.5 units: to even (2)
        {INFINITY, 0x7c00},
        {-INFINITY, 0xfc00},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(TaFloatToHalf(c.Value), c.Half) << c.Value;
        if (c.Half != 0x7c00 || std::isinf(c.Value))
        {
            if (c.Value == 65519.0f || c.Value == 1.0f + 1.0f / 2048.0f || c.Value == 1.0f + 3.0f / 2048.0f ||
                c.Value == std::ldexp(1.0f, -25) || c.Value == std::ldexp(3.0f, -26) ||
                c.Value == std::ldexp(3.0f, -25))
                continue; // rounded: no exact way back
            EXPECT_EQ(TaHalfToFloat(c.Half), c.Value) << c.Value;
        }
    }
    EXPECT_TRUE(std::isnan(TaHalfToFloat(TaFloatToHalf(NAN))));
    // Every half survives the way to float and back.
    for (uint32_t h = 0; h < 0x10000; ++h)
    {
        const float value = TaHalfToFloat(static_cast<uint16_t>(h));
        if (!std::isnan(value))
        {
            ASSERT_EQ(TaFloatToHalf(value), h) << h;
        }
    }
}
