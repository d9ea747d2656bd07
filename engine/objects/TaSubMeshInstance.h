// CTaSubMeshInstance: what one 3D entity keeps per sub-mesh of its mesh to
// draw it skinned: a bone texture for skinning on the GPU, or a dynamic
// vertex buffer that a skinning job fills on the CPU.
//
// The GPU skins sub-meshes of at most three influences per vertex and bones
// below 256 when the caller allows it; the others are skinned on the CPU. The
// bone texture is one RGBA half-float row, three texels per bone holding the
// first three columns of its row-major matrix: texel 3i + c is (m0c, m1c,
// m2c, m3c); the fourth column is not stored. The vertex shader fetches the
// texels of bone b at 3b, 3b + 1 and 3b + 2 (vertex sampler 257).
//
// Skin keeps the matrices it is given (the entity owns them and keeps them
// untouched while a job runs); bones at or beyond their count use the
// identity. A CPU skinning job runs at once on the calling thread for
// sub-meshes under 512 vertices and goes to the worker manager otherwise;
// the instance waits for it before it unlocks, draws or locks the buffer
// again. A vertex without influences lands at the origin with its static
// tangent frame, as on the GPU (zero weights) but for the frame.
//
// Cost: a bone texture of bone count × 24 bytes, or a dynamic buffer of 56
// bytes per vertex. Main thread only, but for the job.
#pragma once

#include "core/TaWaitEvent.h"
#include "objects/TaSubMesh.h"
#include "render/TaDriverVertexBuffer.h"

#include <cstdint>

class CTaDynamicTexture;
class CTaMatrix44;

// The CPU skinning of one sub-mesh: for each vertex the weighted sum of its
// influences under `matrices` (positions with translation, directions by the
// rotation part, renormalised), its texture coordinates, into `out` (vertex
// count records). Bones at or beyond `matrixCount` use the identity.
void TaSkinSubMeshVertices(const CTaSubMesh& subMesh, const CTaMatrix44* matrices, int32_t matrixCount,
                           STaSubMeshVertex* out);

class CTaSubMeshInstance
{
public:
    // Sub-meshes of this many vertices or more are skinned by the worker
    // manager; smaller ones at once on the calling thread.
    static constexpr int32_t JOB_VERTEX_THRESHOLD = 512;

    CTaSubMeshInstance() = default;
    // A copy is an instance of the same sub-mesh with its own bone texture or
    // vertex buffer, in the bind pose until its own Skin.
    CTaSubMeshInstance(const CTaSubMeshInstance& other);
    CTaSubMeshInstance& operator=(const CTaSubMeshInstance& other);
    // Release.
    virtual ~CTaSubMeshInstance();

    // Releases first; keeps the sub-mesh (not owned) and forgets the
    // matrices. A skinned sub-mesh gets a bone texture when the GPU can skin
    // it and `allowGPUSkinning` is set, else a dynamic vertex buffer holding
    // its bind pose.
    void Initialize(CTaSubMesh* subMesh, bool allowGPUSkinning);
    // Waits for a pending job, then destroys the vertex buffer and the bone
    // texture; the instance draws nothing until initialised again.
    void Release();

    // Keeps the skinning matrices (one per bone, `matrixCount` of them) and
    // skins with them; null returns the next draws to the bind pose. Nothing
    // more for a sub-mesh that is not skinned.
    void Skin(const CTaMatrix44* matrices, int32_t matrixCount);
    // Draws the skinned vertices once matrices are given, else the static
    // ones. The caller has begun the pass.
    void Render();

    // Matrices given and the GPU chosen.
    bool IsGPUSkinned() const { return m_pMatrices && m_bGPUSkinning; }
    bool IsCPUSkinning() const { return m_bCPUSkinning; }
    bool IsGPUSkinning() const { return m_bGPUSkinning; }
    // A CPU job may still be writing (the buffer is locked).
    bool IsJobPending() const { return m_bJobPending; }
    CTaSubMesh* GetSubMesh() const { return m_pSubMesh; }
    CTaDynamicTexture* GetBoneTexture() const { return m_pBoneTexture; }
    CTaDynamicVertexBuffer& GetSkinnedVertices() { return m_SkinnedVertices; }

    // Adds the instance's size to ram and its buffer's and texture's bytes
    // to vram.
    void GetMemoryUsage(int& ram, int& vram) const;

private:
    static void SkinJob(void* instance);
    // Waits for a pending job and unlocks its buffer.
    void FinishJob();
    void WriteBoneTexture();

    CTaSubMesh* m_pSubMesh = nullptr;
    CTaDynamicVertexBuffer m_SkinnedVertices;
    const CTaMatrix44* m_pMatrices = nullptr;
    int32_t m_iMatrixCount = 0;
    bool m_bGPUSkinning = false;
    bool m_bGPUAllowed = false;
    CTaDynamicTexture* m_pBoneTexture = nullptr;
    bool m_bCPUSkinning = false;
    bool m_bJobPending = false;
    CTaWaitEvent m_SkinDone;
    STaSubMeshVertex* m_pSkinTarget = nullptr;
};
