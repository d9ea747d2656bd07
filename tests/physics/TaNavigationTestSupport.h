// The fixture of the navigation tests: the collision fixture plus the
// navigation-mesh manager, and meshes made from hand-placed triangles.
#pragma once

#include "physics/TaCollisionTestSupport.h"
#include "physics/TaGraph.h"
#include "physics/TaNavigationMesh.h"

#include <array>
#include <vector>

namespace ta_physics_test
{
class NavigationTest : public CollisionTest
{
protected:
    void SetUp() override
    {
        CollisionTest::SetUp();
        Meshes()->Initialize();
    }
    void TearDown() override
    {
        Meshes()->Release();
        CollisionTest::TearDown();
    }
    static CTaNavigationMeshManager* Meshes() { return CTaNavigationMeshManager::GetInstance(); }

    // A mesh of the pool (default "global") holding the triangles, with the
    // given neighbour indexes (-1: none) in each triangle's three slots, and
    // its graph built.
    CTaNavigationMesh* HandMesh(const char* name, const std::vector<CTaTriangleDelaunay>& triangles,
                                const std::vector<std::array<int, 3>>& neighbours,
                                const CTaIdentifier& pool = TAID::GetSingleton()->global)
    {
        CTaNavigationMesh* mesh = Meshes()->CreateNavigationMesh(pool, CTaIdentifier(name));
        for (const CTaTriangleDelaunay& t : triangles)
            mesh->GetDelaunay().CreateTriangle(t.GetVertex(0), t.GetVertex(1), t.GetVertex(2));
        for (size_t i = 0; i < neighbours.size(); ++i)
            for (int slot = 0; slot < 3; ++slot)
                mesh->GetDelaunay().GetTriangle(static_cast<int>(i))->SetNeighbor(
                    slot, neighbours[i][slot] < 0 ? nullptr : mesh->GetDelaunay().GetTriangle(neighbours[i][slot]));
        mesh->BuildGraph();
        return mesh;
    }
    static CTaTriangleDelaunay Tri(float ax, float ay, float bx, float by, float cx, float cy)
    {
        return CTaTriangleDelaunay(V(ax, ay), V(bx, by), V(cx, cy));
    }
};

} // namespace ta_physics_test
