// Welding and triangle order of the FBX mesh importer beside assimp, on the
// same generated mesh in the same run: a flat 1000 x 500 grid of quads, one
// million triangles, with its triangles in a shuffled order and every corner
// a vertex of its own (as a binary STL file stores them: position and face
// normal). Welding gives 501,501 vertices.
//
// - BM_OurWeld: CTaFBXMeshImporter::SortVertices over the 3 million corner
//   records (position and normal blocks) the extraction made from the mesh.
// - BM_AssimpJoinIdenticalVertices: aiProcess_JoinIdenticalVertices on the
//   same mesh read from the STL bytes (the read is not timed).
// - BM_OurVertexCacheOrder: TaOptimizeVertexCache on the welded, shuffled
//   triangle list.
// - BM_AssimpImproveCacheLocality: aiProcess_ImproveCacheLocality on the
//   welded scene (the read and the join are not timed).
// The counters acmr16 / acmr32 are the miss ratios (vertex loads per
// triangle) of the result through FIFO caches of 16 and 32 entries; the
// order benchmarks also give the input's as input16 / input32.
#include "TaFBXScene/TaFBXManager.h"
#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXScene.h"
#include "TaFBXShared/TaFBXMeshImporter.h"
#include "core/TaLog.h"
#include "math/geometry/TaVertexCacheOptimizer.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int GRID_X = 1000;
constexpr int GRID_Y = 500;
constexpr size_t TRIANGLES = static_cast<size_t>(GRID_X) * GRID_Y * 2;

typedef std::array<float, 3> TPoint;

// The grid's triangles (corner positions), shuffled with a fixed seed.
const std::vector<std::array<TPoint, 3>>& Triangles()
{
    static const std::vector<std::array<TPoint, 3>> triangles = [] {
        std::vector<std::array<TPoint, 3>> list;
        list.reserve(TRIANGLES);
        for (int y = 0; y < GRID_Y; ++y)
        {
            for (int x = 0; x < GRID_X; ++x)
            {
                const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                const TPoint a{fx, fy, 0}, b{fx + 1, fy, 0}, c{fx, fy + 1, 0}, d{fx + 1, fy + 1, 0};
                list.push_back({a, b, c});
                list.push_back({b, d, c});
            }
        }
        std::shuffle(list.begin(), list.end(), std::mt19937(44));
        return list;
    }();
    return triangles;
}

// The binary STL form: 80-byte header, count, 50 bytes per triangle.
const std::string& StlBytes()
{
    static const std::string bytes = [] {
        std::string out(84 + 50 * TRIANGLES, '\0');
        std::memcpy(&out[0], "grid for the weld benchmark", 27);
        const uint32_t count = static_cast<uint32_t>(TRIANGLES);
        std::memcpy(&out[80], &count, 4);
        size_t at = 84;
        const float normal[3] = {0, 0, 1};
        for (const auto& triangle : Triangles())
        {
            std::memcpy(&out[at], normal, 12);
            for (int j = 0; j < 3; ++j)
                std::memcpy(&out[at + 12 + 12 * static_cast<size_t>(j)], triangle[static_cast<size_t>(j)].data(), 12);
            at += 50;
        }
        return out;
    }();
    return bytes;
}

void SetMissRatios(benchmark::State& state, const std::vector<uint32_t>& indices, const char* prefix)
{
    state.counters[std::string(prefix) + "16"] = TaVertexCacheMissRatio(indices.data(), indices.size(), 16);
    state.counters[std::string(prefix) + "32"] = TaVertexCacheMissRatio(indices.data(), indices.size(), 32);
}

std::vector<uint32_t> IndicesOf(const aiMesh* mesh)
{
    std::vector<uint32_t> indices;
    indices.reserve(static_cast<size_t>(mesh->mNumFaces) * 3);
    for (unsigned f = 0; f < mesh->mNumFaces; ++f)
        indices.insert(indices.end(), mesh->mFaces[f].mIndices, mesh->mFaces[f].mIndices + mesh->mFaces[f].mNumIndices);
    return indices;
}

void BM_OurWeld(benchmark::State& state)
{
    TaLogSetLevelMask(TA_LOG_ERROR);
    CTaFBXManager* manager = CTaFBXManager::Create();
    CTaFBXScene* scene = CTaFBXScene::Create(manager, "grid");
    CTaFBXNode* node = CTaFBXNode::Create(scene, "grid");
    scene->GetRootNode()->AddChild(node);
    CTaFBXMesh* mesh = CTaFBXMesh::Create(scene, "grid");
    mesh->InitControlPoints(static_cast<int>(3 * TRIANGLES));
    CTaFBXLayerElementNormal* normals = mesh->CreateElementNormal();
    int corner = 0;
    for (const auto& triangle : Triangles())
    {
        const int corners[3] = {corner, corner + 1, corner + 2};
        for (int j = 0; j < 3; ++j)
        {
            const TPoint& p = triangle[static_cast<size_t>(j)];
            mesh->SetControlPointAt(CTaFBXVector4(p[0], p[1], p[2], 1), corner + j);
            normals->GetDirectArray().Add(CTaFBXVector4(0, 0, 1));
        }
        mesh->AddPolygon(corners, 3);
        corner += 3;
    }
    node->AddNodeAttribute(mesh);
    node->AddMaterial(CTaFBXSurfaceMaterial::Create(scene, "grid"));

    CTaFBXMeshImporter importer;
    importer.SetMaterials(TaFBXCollectMaterials(scene->GetRootNode(), {}), "", "grid.fbx");
    importer.AddMeshNodes(scene->GetRootNode());
    for (auto _ : state)
    {
        importer.SortVertices();
        benchmark::DoNotOptimize(importer.GetSubMeshes()[0].GetVertexCount());
    }
    state.counters["vertices"] = importer.GetSubMeshes()[0].GetVertexCount();
    manager->Destroy();
}
BENCHMARK(BM_OurWeld)->Unit(benchmark::kMillisecond);

void BM_AssimpJoinIdenticalVertices(benchmark::State& state)
{
    const std::string& bytes = StlBytes();
    unsigned vertices = 0;
    std::unique_ptr<Assimp::Importer> importer;
    for (auto _ : state)
    {
        // The read, and the clean-up of the previous round, are not timed.
        state.PauseTiming();
        importer = std::make_unique<Assimp::Importer>();
        importer->ReadFileFromMemory(bytes.data(), bytes.size(), 0, "stl");
        state.ResumeTiming();
        const aiScene* scene = importer->ApplyPostProcessing(aiProcess_JoinIdenticalVertices);
        vertices = scene ? scene->mMeshes[0]->mNumVertices : 0;
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_AssimpJoinIdenticalVertices)->Unit(benchmark::kMillisecond);

// The welded, shuffled list as assimp's join leaves it.
const std::vector<uint32_t>& WeldedIndices(uint32_t& vertexCount)
{
    static uint32_t count = 0;
    static const std::vector<uint32_t> indices = [] {
        Assimp::Importer importer;
        importer.ReadFileFromMemory(StlBytes().data(), StlBytes().size(), aiProcess_JoinIdenticalVertices, "stl");
        count = importer.GetScene()->mMeshes[0]->mNumVertices;
        return IndicesOf(importer.GetScene()->mMeshes[0]);
    }();
    vertexCount = count;
    return indices;
}

void BM_OurVertexCacheOrder(benchmark::State& state)
{
    uint32_t vertexCount = 0;
    const std::vector<uint32_t>& input = WeldedIndices(vertexCount);
    std::vector<uint32_t> order;
    for (auto _ : state)
    {
        TaOptimizeVertexCache(input.data(), input.size(), vertexCount, order);
        benchmark::DoNotOptimize(order.data());
    }
    std::vector<uint32_t> result(input);
    TaOptimizeVertexCacheInPlace(result, vertexCount);
    SetMissRatios(state, input, "input");
    SetMissRatios(state, result, "acmr");
}
BENCHMARK(BM_OurVertexCacheOrder)->Unit(benchmark::kMillisecond);

void BM_AssimpImproveCacheLocality(benchmark::State& state)
{
    uint32_t vertexCount = 0;
    const std::vector<uint32_t>& input = WeldedIndices(vertexCount);
    std::vector<uint32_t> result;
    std::unique_ptr<Assimp::Importer> importer;
    for (auto _ : state)
    {
        state.PauseTiming();
        importer = std::make_unique<Assimp::Importer>();
        importer->ReadFileFromMemory(StlBytes().data(), StlBytes().size(), aiProcess_JoinIdenticalVertices, "stl");
        state.ResumeTiming();
        const aiScene* scene = importer->ApplyPostProcessing(aiProcess_ImproveCacheLocality);
        benchmark::DoNotOptimize(scene);
    }
    if (importer && importer->GetScene())
        result = IndicesOf(importer->GetScene()->mMeshes[0]);
    SetMissRatios(state, input, "input");
    SetMissRatios(state, result, "acmr");
}
BENCHMARK(BM_AssimpImproveCacheLocality)->Unit(benchmark::kMillisecond);

} // namespace
