// Sub-mesh records for the sub-mesh tests: vertices on a line or a grid,
// influences given per vertex, written by CTaLoaderSubMesh.
#pragma once

#include "objects/TaLoaderSubMesh.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ta_submesh_test
{

// One influence: bone, weight, the bone-space position and normal.
struct SInfluence
{
    int32_t Bone;
    float Weight;
    float Position[3];
    float Normal[3];
};

inline STaLoaderSubMeshInfluence MakeInfluence(const SInfluence& in)
{
    STaLoaderSubMeshInfluence out;
    for (int i = 0; i < 3; ++i)
    {
        out.Position[i] = in.Position[i];
        out.Normal[i] = in.Normal[i];
    }
    out.Tangent[0] = 1.0f;
    out.Binormal[1] = 1.0f;
    out.Bone = in.Bone;
    out.Weight = in.Weight;
    return out;
}

// V vertices at (v, 2v, 0.5) with UV (v / 4, 1), tangent x, binormal y,
// normal z; triangles (0, 1, 2), (1, 2, 3), ...; influences only with
// flag 0x08, `perVertex` of them (bones k + v), weights summing to 1.
inline void FillLine(CTaLoaderSubMesh& mesh, int32_t flags, int32_t vertices, int32_t perVertex = 0)
{
    mesh.Clear();
    mesh.m_iVertexCount = vertices;
    mesh.m_iFlags = flags;
    mesh.m_iTriangleCount = vertices >= 3 ? vertices - 2 : 0;
    mesh.m_vertices.resize(static_cast<size_t>(vertices));
    for (int32_t v = 0; v < vertices; ++v)
    {
        STaLoaderSubMeshVertex& vertex = mesh.m_vertices[static_cast<size_t>(v)];
        vertex.Position[0] = static_cast<float>(v);
        vertex.Position[1] = 2.0f * static_cast<float>(v);
        vertex.Position[2] = 0.5f;
        vertex.UV[0] = 0.25f * static_cast<float>(v);
        vertex.UV[1] = 1.0f;
        vertex.Frame[0] = 1.0f;
        vertex.Frame[4] = 1.0f;
        vertex.Frame[8] = 1.0f;
        vertex.Color[0] = 0.5f;
        if (flags & CTaLoaderSubMesh::e_flag_influences)
        {
            for (int32_t k = 0; k < perVertex; ++k)
                vertex.Influences.push_back(MakeInfluence({k + v, 1.0f / static_cast<float>(perVertex),
                                                           {vertex.Position[0], vertex.Position[1], 0.5f},
                                                           {0.0f, 0.0f, 1.0f}}));
        }
    }
    for (int32_t t = 0; t < mesh.m_iTriangleCount; ++t)
        mesh.m_triangles.insert(mesh.m_triangles.end(), {t, t + 1, t + 2});
}

inline std::vector<uint8_t> FileBytes(CTaLoaderSubMesh& mesh)
{
    std::vector<uint8_t> bytes;
    mesh.SaveToMemory(bytes);
    return bytes;
}

} // namespace ta_submesh_test
