/*
 * Draws one sub-mesh for an entity, skinned on the CPU, on the GPU or not at all. Initialize picks
 * the way and creates the vertex buffer or bone texture it needs. Skin takes the matrices of a
 * pose and either fills the bone texture at once or hands over a job that writes the locked vertex
 * buffer; Render ends that job and draws. Job and main thread share the members, so FinishJob must
 * run before the buffer is drawn, locked again or released.
 */
#include "objects/TaSubMeshInstance.h"

#include "core/TaWorkerManager.h"
#include "math/TaHalf.h"
#include "math/TaMatrix44.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDynamicTexture.h"

#include <cmath>
#include <cstring>

namespace
{

const float TA_IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Adds w × (d turned by the rotation part of m) to sum.
inline void TaAddDirection(float* sum, const CTaHENDN3& packed, const float* m, float w)
{
    float x, y, z;
    TaUnpackHENDN3(packed.word, x, y, z);
    sum[0] += w * (x * m[0] + y * m[4] + z * m[8]);
    sum[1] += w * (x * m[1] + y * m[5] + z * m[9]);
    sum[2] += w * (x * m[2] + y * m[6] + z * m[10]);
}

// v scaled to length 1; a zero vector stays zero.
inline void TaNormalizeInto(float* out, const float* v)
{
    const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const float scale = squared > 0.0f ? 1.0f / std::sqrt(squared) : 0.0f;
    out[0] = v[0] * scale;
    out[1] = v[1] * scale;
    out[2] = v[2] * scale;
}

} // namespace

// Linear blend skinning: a vertex is the weighted sum of its influences, each moved by its own
// bone. The influences of the vertices follow one another in a single run, and the pointer is not
// reset between vertices: counts 2, 0, 1 give vertex 0 the influences 0 and 1, and vertex 2 the
// influence 2.
void TaSkinSubMeshVertices(const CTaSubMesh& subMesh, const CTaMatrix44* matrices, int32_t matrixCount,
                           STaSubMeshVertex* out)
{
    const STaSubMeshVertex* statics = subMesh.GetVertices();
    const STaSubMeshInfluence* influence = subMesh.GetInfluences();
    const int32_t* counts = subMesh.GetInfluenceCounts();
    const int32_t vertexCount = subMesh.GetVertexCount();
    if (!out || !statics)
        return;
    for (int32_t v = 0; v < vertexCount; ++v)
    {
        const STaSubMeshVertex& bind = statics[v];
        STaSubMeshVertex& target = out[v];
        const int32_t count = counts ? counts[v] : 0;
        float position[3] = {0.0f, 0.0f, 0.0f};
        float tangent[3] = {0.0f, 0.0f, 0.0f};
        float binormal[3] = {0.0f, 0.0f, 0.0f};
        float normal[3] = {0.0f, 0.0f, 0.0f};
        for (int32_t k = 0; k < count; ++k, ++influence)
        {
            const int32_t bone = influence->Bone;
            // A bone past the given matrices uses the identity, so its influence keeps the stored
            // position.
            const float* m = matrices && bone < matrixCount ? matrices[bone].m : TA_IDENTITY;
            const float w = influence->Weight;
            const float* p = influence->Position;
            // Each influence brings its own position for its bone, so no inverse bind matrix is
            // applied here. Weights are not rescaled: 0.25 of x = 4 and 0.75 of x = 8 give 7.
            position[0] += w * (p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12]);
            position[1] += w * (p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13]);
            position[2] += w * (p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]);
            TaAddDirection(tangent, influence->Tangent, m, w);
            TaAddDirection(binormal, influence->Binormal, m, w);
            TaAddDirection(normal, influence->Normal, m, w);
        }
        std::memcpy(target.Position, position, sizeof(position));
        target.UV[0] = bind.UV[0];
        target.UV[1] = bind.UV[1];
        if (count == 0)
        {
            // Nothing moves it: the frame it was made with.
            std::memcpy(target.Tangent, bind.Tangent, sizeof(target.Tangent));
            std::memcpy(target.Binormal, bind.Binormal, sizeof(target.Binormal));
            std::memcpy(target.Normal, bind.Normal, sizeof(target.Normal));
            continue;
        }
        // Blending shortens directions: half of (1, 0, 0) plus half of (0, 1, 0) is only about
        // 0.71 long, hence the rescale.
        TaNormalizeInto(target.Tangent, tangent);
        TaNormalizeInto(target.Binormal, binormal);
        TaNormalizeInto(target.Normal, normal);
    }
}

CTaSubMeshInstance::CTaSubMeshInstance(const CTaSubMeshInstance& other)
{
    // The copy shares the sub-mesh but creates its own buffer or texture, and has no matrices
    // until its own Skin.
    if (other.m_pSubMesh)
        Initialize(other.m_pSubMesh, other.m_bGPUAllowed);
}

CTaSubMeshInstance& CTaSubMeshInstance::operator=(const CTaSubMeshInstance& other)
{
    if (&other == this)
        return *this;
    if (other.m_pSubMesh)
        Initialize(other.m_pSubMesh, other.m_bGPUAllowed);
    else
        Release();
    return *this;
}

CTaSubMeshInstance::~CTaSubMeshInstance()
{
    Release();
}

void CTaSubMeshInstance::Initialize(CTaSubMesh* subMesh, bool allowGPUSkinning)
{
    // Comes first because a running job still reads m_pSubMesh and writes the old buffer.
    Release();
    m_pSubMesh = subMesh;
    m_bGPUAllowed = allowGPUSkinning;
    m_pMatrices = nullptr;
    m_iMatrixCount = 0;
    if (!subMesh || !subMesh->IsSkinned())
        return;
    if (allowGPUSkinning && subMesh->IsGPUSkinnable())
    {
        m_bGPUSkinning = true;
        m_pBoneTexture = CTaDynamicTextureManager::GetInstance()->CreateDynamicTexture(
            subMesh->GetBoneCount() * 3, 1, e_surface_pixel_format_argb16f);
        return;
    }
    m_bCPUSkinning = true;
    const int32_t vertexCount = subMesh->GetVertexCount();
    m_SkinnedVertices.Create(vertexCount, static_cast<int>(sizeof(STaSubMeshVertex)),
                             subMesh->GetIdentifier().DebugString().GetText());
    // The bind pose until the first Skin.
    m_SkinnedVertices.Upload(subMesh->GetVertices(), vertexCount * static_cast<int>(sizeof(STaSubMeshVertex)));
}

void CTaSubMeshInstance::Release()
{
    // The job holds a pointer to this instance, so it must end before anything is freed.
    FinishJob();
    if (CTaDriverVertexBufferManager::IsInstanced())
        m_SkinnedVertices.Release();
    if (m_pBoneTexture && CTaDynamicTextureManager::IsInstanced())
        CTaDynamicTextureManager::GetInstance()->DestroyDynamicTexture(m_pBoneTexture);
    m_pBoneTexture = nullptr;
    m_pSubMesh = nullptr;
    m_pMatrices = nullptr;
    m_iMatrixCount = 0;
    m_bGPUSkinning = false;
    m_bCPUSkinning = false;
}

void CTaSubMeshInstance::FinishJob()
{
    if (!m_bJobPending)
        return;
    // The worker writes into the locked memory, so the unlock must follow the wait.
    m_SkinDone.Wait();
    m_SkinnedVertices.Unlock();
    m_pSkinTarget = nullptr;
    m_bJobPending = false;
}

// The matrices are kept by pointer, not copied, so the array must live and stay unchanged until
// the job is finished. Null makes Render draw the sub-mesh unskinned.
void CTaSubMeshInstance::Skin(const CTaMatrix44* matrices, int32_t matrixCount)
{
    m_pMatrices = matrices;
    m_iMatrixCount = matrices && matrixCount > 0 ? matrixCount : 0;
    if (!matrices || !m_pSubMesh)
        return;
    if (m_bGPUSkinning)
    {
        WriteBoneTexture();
        return;
    }
    if (!m_bCPUSkinning)
        return;
    FinishJob();
    // Cleared before the job is handed over; later it could wipe out the signal of a job already
    // done.
    m_SkinDone.Clear();
    m_pSkinTarget = static_cast<STaSubMeshVertex*>(m_SkinnedVertices.Lock());
    m_bJobPending = true;
    CTaWorkerManager* workers = CTaWorkerManager::GetInstance();
    if (m_pSubMesh->GetVertexCount() >= JOB_VERTEX_THRESHOLD)
        workers->AddJob(&CTaSubMeshInstance::SkinJob, this, TA_WORKER_UNIT_UNTAGGED);
    else
        workers->RunJob(&CTaSubMeshInstance::SkinJob, this, TA_WORKER_UNIT_UNTAGGED);
}

void CTaSubMeshInstance::SkinJob(void* data)
{
    CTaSubMeshInstance* instance = static_cast<CTaSubMeshInstance*>(data);
    TaSkinSubMeshVertices(*instance->m_pSubMesh, instance->m_pMatrices, instance->m_iMatrixCount,
                          instance->m_pSkinTarget);
    // Set last, since the main thread may unlock the buffer as soon as it sees this.
    instance->m_SkinDone.Set();
}

void CTaSubMeshInstance::WriteBoneTexture()
{
    if (!m_pBoneTexture)
        return;
    uint16_t* texel = static_cast<uint16_t*>(m_pBoneTexture->Lock());
    if (!texel)
        return;
    const int32_t boneCount = m_pSubMesh->GetBoneCount();
    // A texel holds one matrix column, and the fourth column is left out. The new x is then the
    // dot product of (p, 1) with m[0], m[4], m[8], m[12]. With three texels a bone, bone 2 starts
    // at texel 6.
    for (int32_t bone = 0; bone < boneCount; ++bone)
    {
        const float* m = bone < m_iMatrixCount ? m_pMatrices[bone].m : TA_IDENTITY;
        for (int column = 0; column < 3; ++column)
        {
            for (int row = 0; row < 4; ++row)
                *texel++ = TaFloatToHalfFinite(m[row * 4 + column]);
        }
    }
    m_pBoneTexture->Unlock();
}

void CTaSubMeshInstance::Render()
{
    if (!m_pSubMesh)
        return;
    if (m_pMatrices && m_bGPUSkinning)
    {
        CTaDisplayDriver::GetInstance()->SetVertexTexture(0, m_pBoneTexture ? m_pBoneTexture->GetTexture() : nullptr);
        m_pSubMesh->RenderGPUSkinned();
        return;
    }
    if (m_pMatrices && m_bCPUSkinning)
    {
        // Waiting here rather than in Skin lets the worker run in between.
        FinishJob();
        m_pSubMesh->Render(&m_SkinnedVertices);
        return;
    }
    m_pSubMesh->Render(nullptr);
}

void CTaSubMeshInstance::GetMemoryUsage(int& ram, int& vram) const
{
    ram += static_cast<int>(sizeof(*this));
    vram += m_SkinnedVertices.GetMemoryUsage();
    if (m_pBoneTexture)
        vram += m_pBoneTexture->GetMemoryUsage();
}
