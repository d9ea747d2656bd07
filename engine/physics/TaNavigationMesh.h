// CTaNavigationMesh: the walkable area of a level -- a container collision
// shape minus hole shapes, triangulated (CTaDelaunay) and turned into a
// navigation graph (CTaGraph) for the path finder. The mesh is named after
// its container; it refers to its shapes without owning them, owns its
// triangles (inside the triangulation) and its graph.
//
// CTaNavigationMeshManager: the pooled manager of meshes (manager
// "navigation_mesh_manager", type "navigation_mesh"), a process-wide
// singleton. Levels store a mesh as one "navigation_mesh_node" subtree:
//   navigation_mesh_node name=<container>
//     navigation_mesh_hole name=<hole>            one per hole, in order
//     navigation_mesh_triangle
//       triangle p1x p1y p2x p2y p3x p3y          one per triangle, in order
//     navigation_mesh_triangle_adjacent
//       triangle_adjacent p1Adjacent p2Adjacent p3Adjacent
//                                                  triangle indexes, -1: none
// Reading refuses a mesh whose container is missing (logged with its name)
// or whose adjacency does not fit the triangles; a missing hole is skipped
// with a warning. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaId.h"
#include "core/TaManaged.h"
#include "core/TaSingleton.h"
#include "files/TaPooledObjectManager.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "physics/TaDelaunay.h"

class CTaCollisionShape;
class CTaFileHandle;
class CTaGraph;
class CTaScriptTreeNode;

class CTaNavigationMesh : public CTaManaged
{
public:
    // No container, no holes, no triangles, no graph.
    CTaNavigationMesh(const CTaIdentifier& pool, const CTaIdentifier& name);
    CTaNavigationMesh(const CTaNavigationMesh&) = delete;
    CTaNavigationMesh& operator=(const CTaNavigationMesh&) = delete;
    // Release's work too, so that a mesh deleted outside its manager leaks
    // nothing.
    ~CTaNavigationMesh() override;

    // Deletes the graph and every triangle.
    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override { return TAID::GetSingleton()->navigation_mesh; }
    const CTaIdentifier& GetManagerIdentifier() const override
    {
        return TAID::GetSingleton()->navigation_mesh_manager;
    }
    const CTaIdentifier& GetPoolIdentifier() const override { return m_poolIdentifier; }
    void SetPoolIdentifier(const CTaIdentifier& pool) { m_poolIdentifier = pool; }

    void SetContainer(CTaCollisionShape* container) { m_pContainer = container; }
    CTaCollisionShape* GetContainer() const { return m_pContainer; }
    void AddHole(CTaCollisionShape* hole) { m_aHoles.Add(hole); }
    // The first equal pointer, order of the rest kept; nothing when absent.
    void RemoveHole(CTaCollisionShape* hole);
    // A valid index only.
    void RemoveHole(int index);
    // No bound check.
    CTaCollisionShape* GetHole(int index) const { return m_aHoles[index]; }
    int GetHoleCount() const { return m_aHoles.GetCount(); }
    CTaDelaunay& GetDelaunay() { return m_delaunay; }
    const CTaDelaunay& GetDelaunay() const { return m_delaunay; }
    CTaGraph* GetGraph() const { return m_pGraph; }

    // The container, then every hole with points, triangulated; then
    // BuildGraph. False when the triangulation fails (the graph is still
    // built over what it left).
    bool Triangulate();
    // A new graph over the current triangles: nodes, links (a link between
    // triangles without a shared edge, or past three neighbours, is skipped
    // with a warning), the node grid, and the maximum size of every node
    // with two neighbours (see the source).
    void BuildGraph();
    // A new, empty graph in place of the old one.
    void InitializeGraph();

    // On a triangle of the graph (edges included); false without a graph.
    bool Includes(const CTaVector2& point) const;

    // Reads the level form (see the header comment). False, with an error
    // logged, when the container is missing or the adjacency does not fit.
    bool SerializeFrom(CTaScriptTreeNode* node);
    // The manager writes meshes: nothing here. True.
    bool SerializeTo(CTaScriptTreeNode*) { return true; }
    // Writes this mesh's level subtree as a child of parent.
    void WriteLevelNode(CTaScriptTreeNode* parent) const;

    // The graph block of the navigation-mesh file (physics/TaNavMeshFile.h):
    // a u32 byte count n, then the graph's form in n bytes. A mesh without a
    // graph writes the form of an empty one. True when the form and every
    // byte were written.
    bool SaveGraph(CTaFileHandle* handle) const;
    // One graph block read into a new graph over this mesh's triangles that
    // takes the place of the old one. False, the old graph kept, when the
    // block does not fit (a count larger than the bytes left, a short read,
    // or a graph form that fails).
    bool LoadGraph(CTaFileHandle* handle);
    // The reading half of LoadGraph: the new graph (the caller owns it), or
    // null when the block does not fit. Nothing of the mesh changes.
    CTaGraph* ReadGraph(CTaFileHandle* handle) const;
    // Takes ownership of the graph (may be null), deleting the old one.
    void SetGraph(CTaGraph* graph);

private:
    void DeleteGraph();

    CTaIdentifier m_poolIdentifier;
    CTaCollisionShape* m_pContainer;       // not owned
    CTaArray<CTaCollisionShape*> m_aHoles; // not owned
    CTaDelaunay m_delaunay;
    CTaGraph* m_pGraph; // owned
};

class CTaNavigationMeshManager : public CTaPooledObjectManager, public CTaSingleton<CTaNavigationMeshManager>
{
    friend class CTaSingleton<CTaNavigationMeshManager>;

public:
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override { m_pCurrentMesh = nullptr; }
    const CTaIdentifier& GetManagedTypeIdentifier() const override
    {
        return TAID::GetSingleton()->navigation_mesh;
    }
    CTaManaged* CreateObject(const CTaIdentifier& pool, CTaScriptTreeNode* node) override
    {
        return CreateNavigationMesh(pool, node);
    }

    CTaNavigationMesh* GetCurrentNavigationMesh() const { return m_pCurrentMesh; }
    void SetCurrentNavigationMesh(CTaNavigationMesh* mesh) { m_pCurrentMesh = mesh; }

    // A new mesh added to the pool (with its container).
    CTaNavigationMesh* CreateNavigationMesh(const CTaIdentifier& pool, const CTaIdentifier& name);
    CTaNavigationMesh* CreateNavigationMesh(const CTaIdentifier& pool, const CTaIdentifier& name,
                                            CTaCollisionShape* container);
    // Null unless the node is a "navigation_mesh_node"; a mesh read from it
    // and added to the pool, or null (and nothing added) when the read fails.
    CTaNavigationMesh* CreateNavigationMesh(const CTaIdentifier& pool, CTaScriptTreeNode* node);

    // Every "navigation_mesh_node" child read into the pool. True.
    bool SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node);
    // One "navigation_mesh_node" child per mesh of the pool; false for a
    // pool that does not exist.
    bool SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node) override;

    // The first mesh (pools in order, meshes in pool order) that includes
    // the point; null when none.
    CTaNavigationMesh* FindNavigationMeshContaining(const CTaVector2& point) const;
    bool IsInNavigationMesh(const CTaVector2& point) const;
    bool IsInNavigationMesh(const CTaVector2& point, int& pool, int& index) const;
    // The first mesh whose container is the shape or whose holes hold it.
    CTaNavigationMesh* FindNavigationMeshContaining(const CTaCollisionShape* shape) const;
    // Null for null; else the first mesh whose holes hold the shape.
    CTaNavigationMesh* FindNavigationMeshWithHole(const CTaCollisionShape* shape) const;
    // The largest graph node count of any mesh (0 without meshes or graphs).
    int ComputeTotalNodeCount() const;

    // With debug information on: one yellow wire segment primitive draws the
    // three edges of every triangle of every mesh of every pool.
    void DebugRender();

private:
    CTaNavigationMeshManager() : CTaPooledObjectManager(TAID::GetSingleton()->navigation_mesh_manager) {}

    CTaNavigationMesh* m_pCurrentMesh = nullptr; // not owned
};
