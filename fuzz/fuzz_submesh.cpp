// Fuzzes the sub-mesh file reader (CTaLoaderSubMesh under CTaSubMesh) with
// arbitrary images. Besides the sanitizers' checks: whatever loads has every
// triangle index within its vertices and no negative bone, and skinning it
// (every bone's matrix the identity, and no matrices at all) reads only its
// own influences.
//
// With TA_SUBMESH_SEED_DIR set, the start-up writes seed files there (a
// skinned sub-mesh with every part, and a plain one) and exits.
#include "math/TaMatrix44.h"
#include "objects/TaLoaderSubMesh.h"
#include "objects/TaSubMesh.h"
#include "objects/TaSubMeshInstance.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

void WriteSeed(const std::string& path, int32_t flags, int32_t extras)
{
    CTaLoaderSubMesh mesh;
    mesh.m_iFlags = flags;
    mesh.m_iVertexCount = 4;
    mesh.m_iTriangleCount = 2;
    mesh.m_iExtraCount = extras;
    mesh.m_vertices.resize(4);
    for (int32_t v = 0; v < 4; ++v)
    {
        STaLoaderSubMeshVertex& vertex = mesh.m_vertices[size_t(v)];
        vertex.Position[0] = float(v & 1);
        vertex.Position[1] = float(v >> 1);
        vertex.Frame[8] = 1.0f;
        vertex.Extra.assign(size_t(extras) * 3, 0.5f);
        if (flags & CTaLoaderSubMesh::e_flag_influences)
        {
            for (int32_t k = 0; k <= v; ++k)
            {
                STaLoaderSubMeshInfluence influence;
                influence.Bone = k * 3;
                influence.Weight = 1.0f / float(v + 1);
                influence.Normal[2] = 1.0f;
                vertex.Influences.push_back(influence);
            }
        }
    }
    mesh.m_triangles = {0, 1, 2, 2, 1, 3};
    std::vector<uint8_t> bytes;
    mesh.SaveToMemory(bytes);
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("TA_SUBMESH_SEED_DIR"))
    {
        WriteSeed(std::string(folder) + "/skinned.submesh", 0x1f, 1);
        WriteSeed(std::string(folder) + "/plain.submesh", 0x05, 0);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> bytes(data, data + size);
    CTaSubMesh subMesh(CTaIdentifier("fuzz"));
    if (!subMesh.LoadFromMemory(bytes.empty() ? nullptr : bytes.data(), static_cast<unsigned int>(bytes.size())))
        return 0;
    const int32_t* triangles = subMesh.GetTriangles();
    for (int32_t i = 0; i < subMesh.GetTriangleCount() * 3; ++i)
    {
        if (triangles[i] < 0 || triangles[i] >= subMesh.GetVertexCount())
            std::abort();
    }
    for (int32_t i = 0; i < subMesh.GetInfluenceTotal(); ++i)
    {
        if (subMesh.GetInfluences()[i].Bone < 0)
            std::abort();
    }
    std::vector<STaSubMeshVertex> out(static_cast<size_t>(subMesh.GetVertexCount()));
    const std::vector<CTaMatrix44> identities(16, CTaMatrix44(1));
    TaSkinSubMeshVertices(subMesh, identities.data(), static_cast<int32_t>(identities.size()), out.data());
    TaSkinSubMeshVertices(subMesh, nullptr, 0, out.data());
    return 0;
}
