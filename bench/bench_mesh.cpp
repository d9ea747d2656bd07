// Loading a mesh from the compiled content beside assimp reading the FBX
// scene it came from, in the same run: assimp-testmodels'
// animation_with_skeleton.fbx imported by TaFBXMeshImporter and compiled by
// TaAssetCompiler for Linux/OpenGL3 at start-up (not timed).
//
// - BM_FindMesh: CTaMeshManager::FindMesh of the unloaded mesh: its SML
//   descriptor read from BF-mesh.bf, its sub-mesh from BF-submesh.bf
//   (4,220 vertices), the skeleton, the materials looked up in their
//   library (loaded once, before the timing) and the sub-mesh's buffers made
//   on the headless GL device. The mesh and sub-mesh are released between
//   iterations, outside the time.
// - BM_AssimpReadFbx: aiImportFile of the FBX scene without post-processing,
//   then aiReleaseImport.
#include "TaBenchDriver.h"
#include "TaBenchProcess.h"

#include "objects/TaMesh.h"
#include "objects/TaMeshManager.h"
#include "objects/TaSubMeshManager.h"
#include "render/TaMaterialLibrary.h"

#include <assimp/cimport.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

const char* const kScene = "animation_with_skeleton";

std::string ScenePath() { return std::string(TA_ASSIMP_MODELS_DIR) + "/" + kScene + ".fbx"; }

// The compiled project and the managers on it, made once; false when a tool
// or the device failed.
bool Ready()
{
    static const bool s_ready = [] {
        const fs::path game = fs::temp_directory_path() / "ta_bench_mesh" / "game";
        fs::remove_all(game.parent_path());
        const fs::path resources = game / "Generic" / "Resources";
        for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
            fs::create_directories(resources / folder);
        fs::copy(fs::path(TA_EXAMPLES_DIR) / "SampleGame" / "Generic" / "Settings", game / "Generic" / "Settings",
                 fs::copy_options::recursive);
        std::ofstream(game / "game.project")
            << "<project project_version=\"1.1\"><project_settings><general>"
               "<setting name=\"generalgeneric\" value=\"Generic\"/><setting name=\"generaltmp\" value=\"Temp\"/>"
               "</general></project_settings></project>\n";
        if (!BenchRun(BenchToolsDirectory() + "/TaFBXMeshImporter", {ScenePath(), resources.string() + "/"}))
            return false;
        const fs::path previous = fs::current_path();
        fs::current_path(game);
        const bool compiled = BenchRun(BenchToolsDirectory() + "/TaAssetCompiler", {"game.project", "Linux", "OpenGL3"});
        fs::current_path(previous);
        if (!compiled || !ta_bench_driver::Start(64, 64))
            return false;
        const fs::path out = game / "Temp" / "Linux" / "OpenGL3";
        CTaMaterialManager::GetInstance()->Initialize((out / "Resources" / "Material").string().c_str(), "");
        CTaMaterialManager::GetInstance()->FindMaterialLibrary(CTaIdentifier(kScene));
        CTaSubMeshManager::GetInstance()->Initialize("", (out / "BF-submesh.bf").string().c_str());
        CTaMeshManager::GetInstance()->Initialize("", (out / "BF-mesh.bf").string().c_str());
        CTaMesh* mesh = CTaMeshManager::GetInstance()->FindMesh(CTaIdentifier(kScene));
        return mesh && mesh->GetStatus() == CTaResource::e_status_loaded && mesh->GetSubMeshCount() == 1;
    }();
    return s_ready;
}

void BM_FindMesh(benchmark::State& state)
{
    if (!Ready())
    {
        state.SkipWithError("the importer, the asset compiler or the device failed");
        return;
    }
    CTaMeshManager* meshes = CTaMeshManager::GetInstance();
    CTaSubMeshManager* subMeshes = CTaSubMeshManager::GetInstance();
    int vertices = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        meshes->ExistMesh(CTaIdentifier(kScene))->Release();
        for (int s = 0; s < subMeshes->GetSubMeshCount(); ++s)
            subMeshes->GetSubMesh(s)->Release();
        state.ResumeTiming();
        CTaMesh* mesh = meshes->FindMesh(CTaIdentifier(kScene));
        vertices = mesh->GetSubMesh(0)->GetVertexCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["vertices"] = vertices;
}

void BM_AssimpReadFbx(benchmark::State& state)
{
    const std::string path = ScenePath();
    unsigned vertices = 0;
    for (auto _ : state)
    {
        const aiScene* scene = aiImportFile(path.c_str(), 0);
        if (!scene)
        {
            state.SkipWithError("assimp could not read the scene");
            return;
        }
        vertices = 0;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m)
            vertices += scene->mMeshes[m]->mNumVertices;
        aiReleaseImport(scene);
    }
    state.counters["vertices"] = vertices;
}

BENCHMARK(BM_FindMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpReadFbx)->Unit(benchmark::kMillisecond);

} // namespace
