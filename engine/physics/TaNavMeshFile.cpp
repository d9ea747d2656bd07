#include "physics/TaNavMeshFile.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFile.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "files/TaSerialBlock.h"
#include "files/TaSerialLoader.h"
#include "physics/TaCollisionManager.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaGraph.h"
#include "physics/TaNavigationMesh.h"
#include "physics/TaPathfinder.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

namespace
{

// The navigation meshes of a pool in pool order; null when the pool does not
// exist.
const CTaObjectPool* MeshPool(const CTaIdentifier& pool)
{
    return CTaNavigationMeshManager::GetInstance()->FindPool(pool);
}

CTaNavigationMesh* MeshAt(const CTaObjectPool* pool, int32_t index)
{
    return static_cast<CTaNavigationMesh*>(pool->GetObjects()[index]);
}

// Whether the pool still holds a wall of an earlier shape conversion: those
// are the only segments with the empty name (named segments come from the
// level and the editor).
bool HasShapeWalls(const CTaIdentifier& pool)
{
    if (!CTaCollisionSegmentManager::IsInstanced())
        return false;
    const CTaObjectPool* segments = CTaCollisionSegmentManager::GetInstance()->FindPool(pool);
    if (!segments)
        return false;
    const CTaIdentifier unnamed;
    for (int32_t i = 0; i < segments->GetObjects().GetCount(); ++i)
    {
        if (segments->GetObjects()[i]->GetIdentifier() == unnamed)
            return true;
    }
    return false;
}

// The block carries the grid's cells but not its overflow list, which holds
// the nodes too large for a cell (most triangles of a coarse mesh). Left
// empty, the loaded graph would never find those nodes: point queries and
// searches would miss them. Every node that no cell lists goes back to the
// overflow list, in node order -- as the build filed it.
void RefileUnlistedNodes(CTaGraph& graph)
{
    CTaGraph::CBroadGraph& grid = graph.GetBroadGraph();
    std::unordered_set<const CTaGraphNode*> listed;
    for (int x = 0; x < CTaGraph::CBroadGraph::GetGridSize(); ++x)
    {
        for (int y = 0; y < CTaGraph::CBroadGraph::GetGridSize(); ++y)
        {
            const CTaArray<CTaGraphNode*>& cell = grid.GetCell(x, y);
            for (int32_t i = 0; i < cell.GetCount(); ++i)
                listed.insert(cell[i]);
        }
    }
    // A size that is never small enough for a cell files into the overflow.
    const float never = std::numeric_limits<float>::infinity();
    for (int i = 0; i < graph.GetCountNode(); ++i)
    {
        if (listed.find(graph.GetNode(i)) == listed.end())
            grid.AddObject(graph.GetNode(i)->GetCenter(), never, graph.GetNode(i));
    }
}

void TaStartupInitializeNavMeshFiles(const STaResourceKindPaths& paths)
{
    CTaNavMeshFileManager::GetInstance()->Initialize(paths.folders.GetCount() ? paths.folders[0] : TTaString<char>(),
                                                     paths.bigFiles.GetCount() ? paths.bigFiles[0]
                                                                               : TTaString<char>());
}

void TaStartupReleaseNavMeshFiles()
{
    if (CTaNavMeshFileManager::IsInstanced())
        CTaNavMeshFileManager::GetInstance()->Release();
}

} // namespace

// --- graph blocks -------------------------------------------------------------------

bool CTaNavigationMesh::SaveGraph(CTaFileHandle* handle) const
{
    if (!handle)
        return false;
    CTaGraph empty;
    CTaGraph* graph = m_pGraph ? m_pGraph : &empty;
    const CTaArray<CTaTriangleDelaunay*>& triangles = m_delaunay.GetTriangleArray();
    CTaFile file(handle);
    return TaWriteSerialBlock(file, [&](ITaSerializer& serializer) { return graph->Serialize(serializer, triangles); });
}

CTaGraph* CTaNavigationMesh::ReadGraph(CTaFileHandle* handle) const
{
    if (!handle)
        return nullptr;
    CTaFile file(handle);
    std::vector<unsigned char> buffer;
    if (!TaReadSerialBlock(file, buffer))
        return nullptr;
    std::unique_ptr<CTaGraph> graph(new CTaGraph());
    CTaSerialLoader loader(buffer.data(), buffer.size());
    if (!graph->Serialize(loader, m_delaunay.GetTriangleArray()) || loader.hasOverflowed())
        return nullptr;
    RefileUnlistedNodes(*graph);
    return graph.release();
}

bool CTaNavigationMesh::LoadGraph(CTaFileHandle* handle)
{
    CTaGraph* graph = ReadGraph(handle);
    if (!graph)
        return false;
    SetGraph(graph);
    return true;
}

void CTaNavigationMesh::SetGraph(CTaGraph* graph)
{
    if (graph == m_pGraph)
        return;
    DeleteGraph();
    m_pGraph = graph;
}

// --- the path finder's graphs -------------------------------------------------------

bool CTaPathfinderManager::Save(CTaFileHandle* handle)
{
    if (const CTaObjectPool* pool = MeshPool(m_currentPool))
    {
        for (int32_t i = 0; i < pool->GetObjects().GetCount(); ++i)
        {
            if (!MeshAt(pool, i)->SaveGraph(handle))
                return false;
        }
    }
    Create();
    return true;
}

// Every block is read before any graph changes hands, so a file that fails at
// one mesh leaves every mesh with the graph it had.
bool CTaPathfinderManager::Load(const CTaIdentifier& poolIdentifier, CTaFileHandle* handle)
{
    const CTaObjectPool* pool = MeshPool(poolIdentifier);
    if (!pool)
        return true;
    const int32_t count = pool->GetObjects().GetCount();
    std::vector<std::unique_ptr<CTaGraph>> graphs;
    graphs.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        CTaGraph* graph = MeshAt(pool, i)->ReadGraph(handle);
        if (!graph)
        {
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0,
                  "Navigation-mesh file: the graph of mesh %d of %d ('%s') does not fit; no graph replaced",
                  static_cast<int>(i), static_cast<int>(count), MeshAt(pool, i)->GetIdentifier().DebugCString());
            return false;
        }
        graphs.emplace_back(graph);
    }
    for (int32_t i = 0; i < count; ++i)
        MeshAt(pool, i)->SetGraph(graphs[static_cast<size_t>(i)].release());
    Create();
    return true;
}

// --- the resource -------------------------------------------------------------------

CTaNavMeshFile::CTaNavMeshFile(const CTaIdentifier& name)
    : CTaResource(name, TAID::GetSingleton()->resource_type_nav_mesh_file, e_status_unloaded)
{
}

CTaNavMeshFile::~CTaNavMeshFile()
{
    Release();
}

bool CTaNavMeshFile::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    const CTaIdentifier& global = TAID::GetSingleton()->global;
    if (!CTaPathfinderManager::GetInstance()->Load(global, handle))
        return false;
    // The shapes of "global" block controllers as rings of walls; a reload
    // finds the rings of the first load still there and adds no second one.
    if (!HasShapeWalls(global))
        CTaCollisionManager::GetInstance()->InitializeCollisionShapeSegments(global);
    return true;
}

// --- the manager --------------------------------------------------------------------

void CTaNavMeshFileManager::Initialize(const TTaString<char>& root, const TTaString<char>&)
{
    SetIdentifier(TAID::GetSingleton()->resource_type_nav_mesh_file);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    ScanForFileType(root, TTaString<char>("navmesh"));
}

CTaNavMeshFile* CTaNavMeshFileManager::CreateEmptyObject(const TTaString<char>& path)
{
    return new CTaNavMeshFile(CTaIdentifier(CTaFilePath(path, false).getFileName()));
}

bool CTaNavMeshFileManager::LoadNavMesh(const CTaIdentifier& identifier)
{
    CTaResource* resource = FindExistVoidObject(identifier);
    if (!resource)
        return false;
    resource->SetStatus(CTaResource::e_status_unloaded);
    resource = FindVoidObject(identifier);
    return resource && resource->GetStatus() == CTaResource::e_status_loaded;
}

void TaInstallNavMeshFileResourceKind()
{
    TaSetResourceKindHooks(e_resource_kind_nav_mesh_files, &TaStartupInitializeNavMeshFiles,
                           &TaStartupReleaseNavMeshFiles);
}
