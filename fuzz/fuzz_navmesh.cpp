// Fuzzes the navigation-mesh file reader. The first byte picks the reader's
// side: even, the path finder's Load of the pool "single" (one mesh of 12
// triangles); odd, the file resource's load of "global" (that mesh and a
// strip of 8 triangles). The other bytes are the file.
//
// Besides the sanitizers' checks: a load that fails changes no mesh's graph;
// a load that succeeds gives graphs of at most one node per triangle that
// answer point queries and searches, and that write again.
//
// With TA_NAVMESH_SEED_DIR set, the start-up writes the seed files there
// (the writer's files for both sides, plain and word-swapped) and exits.
#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "physics/TaGraph.h"
#include "physics/TaNavMeshFile.h"
#include "physics/TaNavigationMesh.h"
#include "physics/TaPathfinder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

std::string g_path;

// A w × h block of unit squares from (x0, y0), each cut along its diagonal,
// neighbours linked across every shared edge; its graph built.
void GridMesh(const CTaIdentifier& pool, const char* name, int w, int h, float x0, float y0)
{
    CTaNavigationMesh* mesh = CTaNavigationMeshManager::GetInstance()->CreateNavigationMesh(pool, CTaIdentifier(name));
    CTaDelaunay& d = mesh->GetDelaunay();
    auto p = [x0, y0](int x, int y) { return CTaVector2(x0 + static_cast<float>(x), y0 + static_cast<float>(y)); };
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
        {
            d.CreateTriangle(p(i, j), p(i + 1, j), p(i + 1, j + 1));
            d.CreateTriangle(p(i, j), p(i + 1, j + 1), p(i, j + 1));
        }
    auto tri = [&](int i, int j, int upper) -> CTaTriangleDelaunay* {
        return i < 0 || j < 0 || i >= w || j >= h ? nullptr : d.GetTriangle(2 * (i * h + j) + upper);
    };
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
        {
            tri(i, j, 0)->SetNeighbor(0, tri(i, j - 1, 1));
            tri(i, j, 0)->SetNeighbor(1, tri(i + 1, j, 1));
            tri(i, j, 0)->SetNeighbor(2, tri(i, j, 1));
            tri(i, j, 1)->SetNeighbor(0, tri(i, j, 0));
            tri(i, j, 1)->SetNeighbor(1, tri(i, j + 1, 0));
            tri(i, j, 1)->SetNeighbor(2, tri(i - 1, j, 0));
        }
    mesh->BuildGraph();
}

const CTaIdentifier& Single()
{
    static const CTaIdentifier s_single("single");
    return s_single;
}

const CTaObjectPool* Pool(bool resource)
{
    return CTaNavigationMeshManager::GetInstance()->FindPool(resource ? TAID::GetSingleton()->global : Single());
}

bool WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

// The graphs of one side as the engine writes them, behind the side byte.
void WriteSeed(const std::string& folder, bool resource, bool swapped)
{
    const std::string name = folder + "/" + (resource ? "global" : "single") + (swapped ? "_swapped" : "") + ".navmesh";
    CTaPathfinderManager::GetInstance()->SetCurrentPoolId(resource ? TAID::GetSingleton()->global : Single());
    CTaFileSystemUnCached::SetSwapDWORDOnWrite(swapped);
    CTaFile file;
    if (file.Open(TTaString<char>(g_path.c_str()), e_file_system_open_mode_write_binary, false) !=
            e_file_system_error_none ||
        !CTaPathfinderManager::GetInstance()->Save(file.GetHandle()) || file.Close() != e_file_system_error_none)
        std::abort();
    CTaFileSystemUnCached::SetSwapDWORDOnWrite(false);
    FILE* in = std::fopen(g_path.c_str(), "rb");
    std::vector<uint8_t> bytes(1, resource ? 1 : 0);
    for (int c; in && (c = std::fgetc(in)) != EOF;)
        bytes.push_back(static_cast<uint8_t>(c));
    if (in)
        std::fclose(in);
    if (!WriteBytes(name, bytes.data(), bytes.size()))
        std::abort();
}

// What a loaded graph must bear: queries, searches and writing it again.
void Exercise(bool resource)
{
    const CTaObjectPool* pool = Pool(resource);
    const int32_t poolIndex = CTaNavigationMeshManager::GetInstance()->FindPoolIndex(pool->GetIdentifier());
    for (int32_t m = 0; m < pool->GetObjects().GetCount(); ++m)
    {
        const auto* mesh = static_cast<const CTaNavigationMesh*>(pool->GetObjects()[m]);
        const CTaGraph* graph = mesh->GetGraph();
        if (!graph || graph->GetCountNode() > mesh->GetDelaunay().GetTriangleArray().GetCount())
            std::abort();
        for (const CTaVector2& p : {CTaVector2(0.5f, 0.25f), CTaVector2(2.9f, 1.9f), CTaVector2(11.5f, 0.5f)})
            (void)mesh->Includes(p);
        for (float radius : {0.0f, 0.3f})
        {
            CTaPathfinderInstance search;
            search.ComputePath(CTaVector2(0.2f, 0.1f), CTaVector2(2.8f, 1.9f), radius, poolIndex, m);
            CTaArray<CTaVector2> way;
            if (!search.CheckPath(way) || way.GetCount() < 1)
                std::abort();
        }
    }
    CTaFile file;
    if (file.Open(TTaString<char>((g_path + ".out").c_str()), e_file_system_open_mode_write_binary, false) ==
        e_file_system_error_none)
    {
        CTaPathfinderManager::GetInstance()->SetCurrentPoolId(pool->GetIdentifier());
        if (!CTaPathfinderManager::GetInstance()->Save(file.GetHandle()))
            std::abort();
        file.Close();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Each input goes through a real file handle; a memory file system keeps
    // the rewrites from waiting on the disk.
    const char* scratch = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    g_path = std::string(scratch) + "/fuzz_navmesh_" + std::to_string(getpid()) + ".bin";
    std::atexit([] {
        std::remove(g_path.c_str());
        std::remove((g_path + ".out").c_str());
    });
    CTaNavigationMeshManager::GetInstance()->Initialize();
    CTaPathfinderManager::GetInstance()->Initialize();
    GridMesh(Single(), "block", 3, 2, 0.0f, 0.0f);
    GridMesh(TAID::GetSingleton()->global, "block", 3, 2, 0.0f, 0.0f);
    GridMesh(TAID::GetSingleton()->global, "strip", 4, 1, 10.0f, 0.0f);
    CTaPathfinderManager::GetInstance()->Create();
    if (const char* folder = std::getenv("TA_NAVMESH_SEED_DIR"))
    {
        for (bool resource : {false, true})
            for (bool swapped : {false, true})
                WriteSeed(folder, resource, swapped);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool resource = (data[0] & 1) != 0;
    if (!WriteBytes(g_path, data + 1, size - 1))
        std::abort();
    const CTaObjectPool* pool = Pool(resource);
    std::vector<const CTaGraph*> before;
    for (int32_t m = 0; m < pool->GetObjects().GetCount(); ++m)
        before.push_back(static_cast<const CTaNavigationMesh*>(pool->GetObjects()[m])->GetGraph());

    CTaFile file;
    if (file.Open(TTaString<char>(g_path.c_str()), e_file_system_open_mode_read_binary, false) !=
        e_file_system_error_none)
        std::abort();
    bool loaded = false;
    if (resource)
    {
        CTaNavMeshFile navFile(CTaIdentifier("fuzz"));
        loaded = navFile.LoadResourceFromFileHandle(file.GetHandle());
    }
    else
    {
        loaded = CTaPathfinderManager::GetInstance()->Load(Single(), file.GetHandle());
    }
    file.Close();

    if (!loaded)
    {
        for (int32_t m = 0; m < pool->GetObjects().GetCount(); ++m)
            if (static_cast<const CTaNavigationMesh*>(pool->GetObjects()[m])->GetGraph() != before[m])
                std::abort();
        return 0;
    }
    Exercise(resource);
    return 0;
}
