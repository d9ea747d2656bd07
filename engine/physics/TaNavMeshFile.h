// The navigation-mesh file (".navmesh"): the ready-built navigation graphs of
// one level, so that the engine need not triangulate and build them when the
// level loads, followed by the level's collision data.
//
// Layout, every field a 4-byte word (no header, no magic, no mesh count):
//   per navigation mesh of the pool "global", in pool order:
//     u32 n, then n bytes: the mesh's CTaGraph block (physics/TaGraph.h);
//       a 0-node graph takes n = 1060 (node count, grid header, 256 empty
//       cells), a node record 4 + 12 k + 32 bytes for k neighbours;
//   the collision-data block (CTaCollisionData::Save).
// Node i of a graph stands for triangle i of its mesh: the file holds no
// triangles, so the reader must hold the same meshes, in the same order, with
// the same triangles (the level's navigation-mesh nodes).
//
// Byte order: the words are laid down little-endian; with the file layer's
// swap-on-write flag set every word comes out reversed (a file for a
// big-endian target). The reader never swaps.
//
// The engine reads the graphs back and stops: it does not read the
// collision-data block, and rebuilds the shape walls of "global" from the
// level's shapes instead.
//
// CTaNavMeshFile: the resource (type 27, "navmeshfile") named after the
// file's name without folder and extension; loading it replaces the graph of
// every mesh of "global" -- all of them or, when any block does not fit, none.
//
// CTaNavMeshFileManager: its resource manager ("resource_type_nav_mesh_file"),
// a process-wide singleton that registers the ".navmesh" files of the levels'
// folder. Main thread only.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"

class CTaFileHandle;

class CTaNavMeshFile : public CTaResource
{
public:
    // Unloaded, of the navigation-mesh-file kind.
    explicit CTaNavMeshFile(const CTaIdentifier& name);
    ~CTaNavMeshFile() override;

    // The graphs live in the meshes, not here: nothing to free.
    void ReleaseResource() override {}
    // The graphs of every mesh of "global" (CTaPathfinderManager::Load); on
    // success the shapes of "global" become walls, unless the walls of an
    // earlier load are still there.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return e_resource_type_nav_mesh_file; }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    void GetResourceMemoryUsage(int& ram, int& vram) const override
    {
        ram = 0;
        vram = 0;
    }
    static const char* StaticResourceDescription() { return "navmeshfile"; }
};

class CTaNavMeshFileManager : public CTaResourceManager<CTaNavMeshFile, CTaNavMeshFileManager>,
                              public CTaSingleton<CTaNavMeshFileManager>
{
    friend class CTaSingleton<CTaNavMeshFileManager>;

public:
    ~CTaNavMeshFileManager() override = default;

    // Identifier "resource_type_nav_mesh_file", registration with the
    // resource-manager manager, then every ".navmesh" file under root
    // registered, unloaded. The second path (the big file) is not used.
    void Initialize(const TTaString<char>& root, const TTaString<char>& unused);

    // A new unloaded file resource named by the path's file name without
    // folder and extension.
    static CTaNavMeshFile* CreateEmptyObject(const TTaString<char>& path);

    // Reads the registered file of that identifier again (status unloaded,
    // then looked up). Nothing, and false, when no file of that identifier
    // was registered; else whether it loaded.
    bool LoadNavMesh(const CTaIdentifier& identifier);

private:
    CTaNavMeshFileManager() = default;
};

// Installs the navigation-mesh-file kind in the resource layer's start-up
// (TaInitializeResourceManagers / TaReleaseResourceManagers): its manager is
// initialised with the levels' folder and released with the other kinds.
void TaInstallNavMeshFileResourceKind();
