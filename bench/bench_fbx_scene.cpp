// Loading an FBX scene through the FBX scene layer beside assimp's ReadFile
// alone, on the same generated ASCII FBX file in the same run: one mesh node,
// a 250 x 400 grid of quads split into 200,000 triangles, with normals by
// polygon corner and UVs through an index array (the layout modelling tools
// write). The layer's figure includes assimp's read (Initialize) and the
// building of the layer scene (Import); the difference is the layer's cost.
//
// Each benchmark loads the file once before it starts timing: the first large
// read of a process spends most of its time faulting in fresh heap pages (a
// few seconds on a virtual machine), which says nothing about either reader.
// Set TA_BENCH_KEEP to keep the generated file in the temporary folder.
#include "TaFBXScene/TaFBXManager.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXScene.h"
#include "TaFBXScene/TaFBXSceneImporter.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr int GRID_X = 250;
constexpr int GRID_Y = 400;
constexpr int TRIANGLES = GRID_X * GRID_Y * 2;

// Writes "a: v0,v1,..." with values from a function of the index.
template <class F>
void WriteArray(std::ostream& out, const char* name, size_t count, F value)
{
    out << "\t\t" << name << ": *" << count << " {\n\t\t\ta: ";
    for (size_t i = 0; i < count; ++i)
    {
        if (i)
            out << ',';
        out << value(i);
    }
    out << "\n\t\t}\n";
}

std::string WriteGridFile()
{
    const fs::path path = fs::temp_directory_path() / ("ta_bench_fbx_" + std::to_string(getpid()) + ".fbx");
    std::ofstream out(path);
    const int columns = GRID_X + 1;
    const size_t points = static_cast<size_t>(columns) * (GRID_Y + 1);
    out << "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
           "Objects:  {\n\tGeometry: 10, \"Geometry::Grid\", \"Mesh\" {\n";
    WriteArray(out, "Vertices", points * 3, [&](size_t i) {
        const size_t p = i / 3;
        const double c[3] = {static_cast<double>(p % columns), static_cast<double>(p / columns), 0.001 * (p % 7)};
        return c[i % 3];
    });
    // Triangle t of quad q: corners (a, b, c) and (a, c, d); the last index of
    // each polygon is stored as -(index + 1).
    auto corner = [&](size_t k) {
        const size_t triangle = k / 3, quad = triangle / 2;
        const size_t x = quad % GRID_X, y = quad / GRID_X;
        const long a = static_cast<long>(y * columns + x), b = a + 1, c = a + columns + 1, d = a + columns;
        const long order[2][3] = {{a, b, c}, {a, c, d}};
        const long index = order[triangle % 2][k % 3];
        return k % 3 == 2 ? -index - 1 : index;
    };
    WriteArray(out, "PolygonVertexIndex", static_cast<size_t>(TRIANGLES) * 3, corner);
    out << "\t\tGeometryVersion: 124\n\t\tLayerElementNormal: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"\"\n"
           "\t\t\tMappingInformationType: \"ByPolygonVertex\"\n\t\t\tReferenceInformationType: \"Direct\"\n";
    WriteArray(out, "Normals", static_cast<size_t>(TRIANGLES) * 9, [](size_t i) { return i % 3 == 2 ? 1 : 0; });
    out << "\t\t}\n\t\tLayerElementUV: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"map1\"\n"
           "\t\t\tMappingInformationType: \"ByPolygonVertex\"\n\t\t\tReferenceInformationType: \"IndexToDirect\"\n";
    WriteArray(out, "UV", points * 2, [&](size_t i) {
        const size_t p = i / 2;
        return i % 2 == 0 ? static_cast<double>(p % columns) / GRID_X : static_cast<double>(p / columns) / GRID_Y;
    });
    WriteArray(out, "UVIndex", static_cast<size_t>(TRIANGLES) * 3, [&](size_t k) {
        const long index = corner(k);
        return index < 0 ? -index - 1 : index;
    });
    out << "\t\t}\n\t\tLayerElementMaterial: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"\"\n"
           "\t\t\tMappingInformationType: \"AllSame\"\n\t\t\tReferenceInformationType: \"IndexToDirect\"\n"
           "\t\t\tMaterials: *1 {\n\t\t\t\ta: 0\n\t\t\t}\n\t\t}\n"
           "\t\tLayer: 0 {\n\t\t\tVersion: 100\n"
           "\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementNormal\"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n"
           "\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementMaterial\"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n"
           "\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementUV\"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n"
           "\t\t}\n\t}\n"
           "\tMaterial: 20, \"Material::Grid\", \"\" {\n\t\tVersion: 102\n\t\tShadingModel: \"lambert\"\n\t}\n"
           "\tModel: 30, \"Model::Grid\", \"Mesh\" {\n\t\tVersion: 232\n\t\tProperties70:  {\n"
           "\t\t\tP: \"RotationPivot\", \"Vector3D\", \"Vector\", \"\", 1,2,0\n"
           "\t\t\tP: \"GeometricTranslation\", \"Vector3D\", \"Vector\", \"\", 0,0,1\n\t\t}\n\t}\n"
           "}\nConnections:  {\n\tC: \"OO\",30,0\n\tC: \"OO\",10,30\n\tC: \"OO\",20,30\n}\n";
    return path.string();
}

// The file is written once, on first use, and removed at exit.
const std::string& GridFile()
{
    struct SFile
    {
        std::string Path = WriteGridFile();
        ~SFile() { if (!std::getenv("TA_BENCH_KEEP")) std::remove(Path.c_str()); }
    };
    static SFile file;
    return file.Path;
}

// One load through the layer; false with the reason in `error`.
bool LoadThroughLayer(const std::string& path, std::string& error)
{
    CTaFBXManager* manager = CTaFBXManager::Create();
    CTaFBXScene* scene = CTaFBXScene::Create(manager, "My Scene");
    CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager, "");
    bool loaded = importer->Initialize(path.c_str(), -1, nullptr) && importer->Import(scene);
    if (!loaded)
        error = importer->GetStatus().GetErrorString();
    else
    {
        const CTaFBXNode* node = scene->FindNodeByName("Grid");
        const CTaFBXMesh* mesh = node ? node->GetMesh() : nullptr;
        loaded = mesh && mesh->GetPolygonCount() == TRIANGLES;
        if (!loaded)
            error = "the grid did not come back whole";
        else
            benchmark::DoNotOptimize(mesh->GetControlPoints());
    }
    manager->Destroy();
    return loaded;
}

bool LoadThroughAssimp(const std::string& path)
{
    Assimp::Importer importer;
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
    const aiScene* scene = importer.ReadFile(path, 0);
    if (!scene || scene->mNumMeshes != 1 || scene->mMeshes[0]->mNumFaces != static_cast<unsigned>(TRIANGLES))
        return false;
    benchmark::DoNotOptimize(scene->mMeshes[0]->mVertices);
    return true;
}

void BM_FbxLayerLoad(benchmark::State& state)
{
    const std::string& path = GridFile();
    std::string error;
    if (!LoadThroughLayer(path, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
    {
        if (!LoadThroughLayer(path, error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["triangles"] = TRIANGLES;
}
BENCHMARK(BM_FbxLayerLoad)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// The layer's own share: Import alone (building the layer scene from assimp's),
// with the read of Initialize outside the timing.
void BM_FbxLayerImportOnly(benchmark::State& state)
{
    const std::string& path = GridFile();
    std::string error;
    if (!LoadThroughLayer(path, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    CTaFBXManager* manager = CTaFBXManager::Create();
    CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager, "");
    if (!importer->Initialize(path.c_str(), -1, nullptr))
    {
        state.SkipWithError(importer->GetStatus().GetErrorString());
        manager->Destroy();
        return;
    }
    for (auto _ : state)
    {
        CTaFBXScene* scene = CTaFBXScene::Create(manager, "My Scene");
        if (!importer->Import(scene))
        {
            state.SkipWithError(importer->GetStatus().GetErrorString());
            break;
        }
        const CTaFBXNode* node = scene->FindNodeByName("Grid");
        if (!node || !node->GetMesh() || node->GetMesh()->GetControlPointsCount() != TRIANGLES * 3)
        {
            state.SkipWithError("the grid did not come back whole");
            break;
        }
        benchmark::DoNotOptimize(node->GetMesh()->GetControlPoints());
        scene->Destroy();
    }
    manager->Destroy();
    state.counters["triangles"] = TRIANGLES;
}
BENCHMARK(BM_FbxLayerImportOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_AssimpReadFile(benchmark::State& state)
{
    const std::string& path = GridFile();
    if (!LoadThroughAssimp(path))
    {
        state.SkipWithError("assimp could not read the grid");
        return;
    }
    for (auto _ : state)
    {
        if (!LoadThroughAssimp(path))
        {
            state.SkipWithError("assimp could not read the grid");
            break;
        }
    }
    state.counters["triangles"] = TRIANGLES;
}
BENCHMARK(BM_AssimpReadFile)->Unit(benchmark::kMillisecond)->MinTime(5.0);
} // namespace
