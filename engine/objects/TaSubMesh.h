// CTaSubMesh: one drawable piece of a mesh, loaded from a sub-mesh file
// (.submesh, read through CTaLoaderSubMesh, the one description of the
// format): what drawing and skinning need of it, and its buffers on the
// device.
//
// Kept in main memory: 56-byte static vertices, the influences packed to 32
// bytes each (three directions in 11:11:10 words) in one 32-byte aligned
// block, one influence count per vertex and the triangle list. On the device
// (CreateDriverObjects): a 32-bit index buffer, the static vertex buffer and,
// for a sub-mesh the GPU can skin, one stream per influence slot (a 76-byte
// stream 0 with weights and bone bytes, 48-byte streams 1 and 2).
//
// The GPU skins a sub-mesh with at most three influences per vertex and
// bones 0 to 255 only (its stream keeps a bone index in one byte); the others
// are skinned on the CPU by their instances (objects/TaSubMeshInstance.h).
//
// The materials are the mesh's, set by the mesh that uses the sub-mesh; they
// are not owned. The sub-mesh manager owns sub-meshes. Main thread only.
#pragma once

#include "files/TaResource.h"
#include "math/TaHENDN3.h"
#include "math/geometry/TaAABB3.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTaDriverIndexBuffer;
class CTaDriverVertexBuffer;
class CTaDynamicVertexBuffer;
class CTaFileHandle;
class CTaMaterial;
class CTaVertexDeclaration;

// A vertex as the static buffer holds it.
struct STaSubMeshVertex
{
    float Position[3];
    float UV[2];
    float Tangent[3];
    float Binormal[3];
    float Normal[3];
};
static_assert(sizeof(STaSubMeshVertex) == 56, "static sub-mesh vertex");

// One influence as skinning reads it: the vertex and its directions in the
// bone's space at bind time, the bone and the weight.
struct alignas(32) STaSubMeshInfluence
{
    float Position[3];
    CTaHENDN3 Tangent;
    CTaHENDN3 Binormal;
    CTaHENDN3 Normal;
    int32_t Bone;
    float Weight;
};
static_assert(sizeof(STaSubMeshInfluence) == 32, "packed influence");

class CTaSubMesh : public CTaResource
{
public:
    // The materials a mesh gives its sub-mesh, one per render pass.
    enum EMaterial : int32_t
    {
        e_material_main = 0,
        e_material_normal_depth = 1,
        e_material_shadow = 2,
        e_material_light_pre_pass_final = 3,
        e_material_count = 4
    };
    // The GPU skins at most this many influences per vertex...
    static constexpr int32_t MAX_GPU_INFLUENCES = 3;
    // ... and bones below this (a bone index is one byte of its stream).
    static constexpr int32_t MAX_GPU_BONES = 256;
    // The vertex-shader register of the bone texture's texel step.
    static constexpr int BONE_STEP_REGISTER = 127;
    // Bytes of the GPU-skinning streams.
    static constexpr int GPU_STREAM0_BYTES = 76;
    static constexpr int GPU_STREAM_BYTES = 48;

    // Empty: no vertices, no buffers, not skinned.
    explicit CTaSubMesh(const CTaIdentifier& name);
    ~CTaSubMesh() override;

    // --- resource slots ---------------------------------------------------------
    // The bytes of a sub-mesh file (an entry of the sub-mesh big file read
    // whole); false, with one line naming the sub-mesh, for a damaged file.
    bool LoadFromMemory(const char* data, unsigned int size) override;
    // Destroys the buffers and frees the vertices, influences and triangles.
    void ReleaseResource() override;
    // Reads the whole file of the handle (left open for its owner); false,
    // with one line naming the file, for a damaged file. The buffers are made
    // later by CreateDriverObjects.
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    // Adds the device buffers' bytes to vram and the kept arrays' to ram.
    void GetResourceMemoryUsage(int& ram, int& vram) const override;
    static EResourceType StaticResourceType() { return e_resource_type_submesh; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_submesh); }

    // --- device objects ---------------------------------------------------------
    // Makes the index buffer, the GPU-skinning streams (for a sub-mesh the
    // GPU can skin) and the static vertex buffer; buffers of an earlier call
    // are destroyed first.
    void CreateDriverObjects();
    // For sub-meshes built by code: counts set, no influences, an empty
    // static vertex buffer of vertexCount vertices to fill between
    // MapVertices and UnmapVertices, and a 16-bit index buffer of
    // triangleCount × 3 indices copied from `indices` (null: left empty).
    // The vertex data and the flag are not used.
    void CreateDriverObjectsFromMemory(unsigned vertexCount, unsigned triangleCount, const void* vertices,
                                       const void* indices, bool unused);
    // Lock and unlock the static vertex buffer and the index buffer; null
    // without one.
    void* MapVertices();
    void UnmapVertices();
    void* MapIndices();
    void UnmapIndices();

    // --- drawing ----------------------------------------------------------------
    // Draws the triangles from the static vertex buffer, or from the current
    // buffer of `skinned` (vertices skinned on the CPU) when given. Nothing
    // without buffers.
    void Render(CTaDynamicVertexBuffer* skinned);
    // Draws with the GPU-skinning streams; the caller has bound the bone
    // texture as vertex texture 0, which is unbound after the draw. Streams a
    // sub-mesh does not use read the mesh manager's zero vertex. Nothing for
    // a sub-mesh the GPU does not skin.
    void RenderGPUSkinned();

    // --- what it holds --------------------------------------------------------------
    bool IsSkinned() const { return m_bSkinned; }
    // Skinned, at most three influences per vertex and bones below 256.
    bool IsGPUSkinnable() const
    {
        return m_bSkinned && m_iMaxInfluences <= MAX_GPU_INFLUENCES && m_iBoneCount <= MAX_GPU_BONES;
    }
    const CTaAABB3& GetAABB() const { return m_AABB; }
    int32_t GetVertexCount() const { return m_iVertexCount; }
    int32_t GetTriangleCount() const { return m_iTriangleCount; }
    // The most influences of one vertex; 0 when not skinned.
    int32_t GetMaxInfluences() const { return m_iMaxInfluences; }
    // The highest bone index used + 1; 0 when not skinned.
    int32_t GetBoneCount() const { return m_iBoneCount; }
    int32_t GetInfluenceTotal() const { return m_iInfluenceTotal; }
    const STaSubMeshVertex* GetVertices() const { return m_aVertices.data(); }
    // Every vertex's influences one after another, in vertex order.
    const STaSubMeshInfluence* GetInfluences() const { return m_aInfluences.data(); }
    // One per vertex; null when not skinned.
    const int32_t* GetInfluenceCounts() const { return m_aInfluenceCounts.empty() ? nullptr : m_aInfluenceCounts.data(); }
    // Three per triangle.
    const int32_t* GetTriangles() const { return m_aTriangles.data(); }

    CTaMaterial* GetMaterial(EMaterial which) const { return m_apMaterials[which]; }
    void SetMaterial(EMaterial which, CTaMaterial* material) { m_apMaterials[which] = material; }

    // Why the last load of a file failed (the file is damaged: cut short, a
    // count past its bytes...); empty after a load that worked and before any.
    // A sub-mesh whose file was never read (missing) has none.
    const std::string& GetLoadError() const { return m_sLoadError; }

    const CTaVertexDeclaration* GetVertexDeclaration() const { return m_pVertexDeclaration; }
    const CTaVertexDeclaration* GetSkinnedVertexDeclaration() const { return m_pSkinnedVertexDeclaration; }
    CTaDriverVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    // Stream 0, 1 or 2 of GPU skinning; null when not made.
    CTaDriverVertexBuffer* GetSkinnedVertexBuffer(int stream) const { return m_apSkinnedVertexBuffers[stream]; }
    CTaDriverIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }

private:
    // The file's bytes; `name` labels the line of a refused file.
    bool LoadFromBytes(const uint8_t* data, size_t size, const char* name);
    void DestroyDriverObjects();
    // The three GPU-skinning streams, filled from the influences.
    void CreateSkinnedStreams(const char* name);

    std::string m_sLoadError;
    CTaMaterial* m_apMaterials[e_material_count] = {};
    const CTaVertexDeclaration* m_pVertexDeclaration = nullptr;
    const CTaVertexDeclaration* m_pSkinnedVertexDeclaration = nullptr;
    CTaDriverVertexBuffer* m_pVertexBuffer = nullptr;
    CTaDriverVertexBuffer* m_apSkinnedVertexBuffers[3] = {};
    CTaDriverIndexBuffer* m_pIndexBuffer = nullptr;
    CTaAABB3 m_AABB;
    std::vector<int32_t> m_aTriangles;
    int32_t m_iVertexCount = 0;
    int32_t m_iTriangleCount = 0;
    int32_t m_iMaxInfluences = 0;
    int32_t m_iBoneCount = 0;
    bool m_bSkinned = false;
    std::vector<STaSubMeshVertex> m_aVertices;
    std::vector<STaSubMeshInfluence> m_aInfluences;
    std::vector<int32_t> m_aInfluenceCounts;
    int32_t m_iInfluenceTotal = 0;
};
