/*
 * Converts a parsed sub-mesh file into arrays for drawing and skinning, then builds device buffers
 * from them and draws. Loading fills only main memory; CreateDriverObjects must follow before
 * either render method draws anything. Influences lie in one flat array in vertex order, and the
 * per-vertex counts are the only way to tell where each vertex's run begins. Render uses static or
 * CPU-skinned vertices, while RenderGPUSkinned uses the separate streams made by
 * CreateSkinnedStreams. Releasing or reloading drops the buffers together with the arrays.
 */
#include "objects/TaSubMesh.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "objects/TaLoaderSubMesh.h"
#include "objects/TaMeshManager.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDriverIndexBuffer.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaVertexDeclaration.h"

#include <algorithm>
#include <cstring>

namespace
{

// A GPU-skinning stream-0 record: the first influence, the texture
// coordinates, the weights and the bone bytes.
struct STaSkinnedStream0Vertex
{
    // Eighteen floats take 72 bytes and the four bone bytes bring the record to 76. The order of
    // fields is the memory layout sent to the device, so it has to agree with the skinned vertex
    // declaration.
    float Position[3];
    float UV[2];
    float Tangent[3];
    float Binormal[3];
    float Normal[3];
    float Weights[4];
    uint8_t Bones[4];
};
static_assert(sizeof(STaSkinnedStream0Vertex) == CTaSubMesh::GPU_STREAM0_BYTES, "GPU-skinning stream 0");

// A stream-1 or stream-2 record: a further influence.
struct STaSkinnedStreamVertex
{
    // The four fields carry the same names as in the stream-0 record, which lets TaWriteInfluence
    // fill either type. Twelve floats make 48 bytes.
    float Position[3];
    float Tangent[3];
    float Binormal[3];
    float Normal[3];
};
static_assert(sizeof(STaSkinnedStreamVertex) == CTaSubMesh::GPU_STREAM_BYTES, "GPU-skinning streams 1 and 2");

// Reverses TaPackDirection: the streams hold plain floats, while the influences in memory hold
// packed words.
void TaUnpackDirection(const CTaHENDN3& packed, float* out)
{
    CTaVector3 v;
    v.LoadHENDN3(&packed);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Writes only the position and the three directions. Weights and bones exist in stream 0 alone, so
// CreateSkinnedStreams sets them itself.
template <class TRecord>
void TaWriteInfluence(TRecord& record, const STaSubMeshInfluence& influence)
{
    std::memcpy(record.Position, influence.Position, sizeof(record.Position));
    TaUnpackDirection(influence.Tangent, record.Tangent);
    TaUnpackDirection(influence.Binormal, record.Binormal);
    TaUnpackDirection(influence.Normal, record.Normal);
}

// Shrinks a direction from 12 bytes to 4, with some loss of precision. Three packed directions,
// the position, the bone and the weight then fill the 32 bytes of an influence exactly.
CTaHENDN3 TaPackDirection(const float* v)
{
    return CTaHENDN3(CTaVector3(v[0], v[1], v[2]));
}

} // namespace

CTaSubMesh::CTaSubMesh(const CTaIdentifier& name)
    : CTaResource(name, TAID::GetSingleton()->resource_type_sub_mesh, e_status_unloaded)
{
}

CTaSubMesh::~CTaSubMesh()
{
    Release();
    CTaSubMesh::ReleaseResource();
}

bool CTaSubMesh::LoadFromMemory(const char* data, unsigned int size)
{
    if (!LoadFromBytes(reinterpret_cast<const uint8_t*>(data), size, GetIdentifier().DebugString().GetText()))
        return false;
    // The status is set here, after the bytes were accepted; LoadResourceFromFileHandle leaves it
    // alone.
    SetStatus(e_status_loaded);
    return true;
}

bool CTaSubMesh::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    // Old data goes before the handle is even tested, so a failed load leaves an empty sub-mesh
    // and not the previous one.
    ReleaseResource();
    m_sLoadError.clear();
    if (!handle)
        return false;
    const TTaString<char> name = handle->GetName();
    const int size = CTaFileSystemUnCached::GetSize(handle);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    // A short read is refused outright, since the counts in the file could then point past the
    // bytes that arrived. An empty file skips the read and is left to the loader to judge.
    if (size > 0 && CTaFileSystemUnCached::Read(handle, bytes.data(), size) != size)
    {
        m_sLoadError = "the file could not be read whole";
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_MESH, 0, "Unable to load the sub-mesh '%s': %s", name.GetText(),
              m_sLoadError.c_str());
        return false;
    }
    return LoadFromBytes(bytes.data(), bytes.size(), name.GetText());
}

bool CTaSubMesh::LoadFromBytes(const uint8_t* data, size_t size, const char* name)
{
    ReleaseResource();
    m_sLoadError.clear();
    CTaLoaderSubMesh file;
    if (!file.LoadFromMemory(data, size, name))
    {
        // A refused file always leaves a non-empty reason, even when the loader gives none.
        m_sLoadError = file.GetLoadError().empty() ? "not a sub-mesh file" : file.GetLoadError();
        return false;
    }

    const size_t vertexCount = file.m_vertices.size();
    const bool hasInfluences = (file.m_iFlags & CTaLoaderSubMesh::e_flag_influences) != 0;
    m_aVertices.resize(vertexCount);
    if (hasInfluences)
        m_aInfluenceCounts.assign(vertexCount, 0);
    m_AABB.SetEmpty();
    // The influences are counted first so that the flat array is allocated once and does not grow
    // while it is filled.
    size_t total = 0;
    for (const STaLoaderSubMeshVertex& vertex : file.m_vertices)
        total += vertex.Influences.size();
    m_aInfluences.reserve(total);

    int32_t mostInfluences = 0;
    int32_t highestBone = 0;
    for (size_t v = 0; v < vertexCount; ++v)
    {
        const STaLoaderSubMeshVertex& source = file.m_vertices[v];
        STaSubMeshVertex& vertex = m_aVertices[v];
        std::memcpy(vertex.Position, source.Position, sizeof(vertex.Position));
        std::memcpy(vertex.UV, source.UV, sizeof(vertex.UV));
        // Frame holds nine floats: the tangent at 0 to 2, the binormal at 3 to 5 and the normal at
        // 6 to 8.
        std::memcpy(vertex.Tangent, source.Frame, sizeof(vertex.Tangent));
        std::memcpy(vertex.Binormal, source.Frame + 3, sizeof(vertex.Binormal));
        std::memcpy(vertex.Normal, source.Frame + 6, sizeof(vertex.Normal));
        m_AABB.AddPoint(CTaVector3(vertex.Position[0], vertex.Position[1], vertex.Position[2]));
        if (!hasInfluences)
            continue;
        const int32_t count = static_cast<int32_t>(source.Influences.size());
        // Counts and influences are appended in the same vertex order, and readers depend on it.
        // With counts 2, 0 and 3, the third vertex's influences start at index 2 and the array
        // ends with 5 entries.
        m_aInfluenceCounts[v] = count;
        mostInfluences = std::max(mostInfluences, count);
        for (const STaLoaderSubMeshInfluence& influence : source.Influences)
        {
            STaSubMeshInfluence packed;
            std::memcpy(packed.Position, influence.Position, sizeof(packed.Position));
            packed.Tangent = TaPackDirection(influence.Tangent);
            packed.Binormal = TaPackDirection(influence.Binormal);
            packed.Normal = TaPackDirection(influence.Normal);
            packed.Bone = influence.Bone;
            packed.Weight = influence.Weight;
            m_aInfluences.push_back(packed);
            highestBone = std::max(highestBone, influence.Bone);
        }
    }
    m_iVertexCount = static_cast<int32_t>(vertexCount);
    m_iInfluenceTotal = static_cast<int32_t>(m_aInfluences.size());
    // Real influences decide this, not the file's flag. A flagged file without a single influence
    // becomes a static sub-mesh, and its zero counts are dropped below.
    m_bSkinned = !m_aInfluences.empty();
    if (m_bSkinned)
    {
        m_iMaxInfluences = mostInfluences;
        // The loader has refused negative bones; a bone of 2^31 - 1 keeps the
        // count at that.
        m_iBoneCount = highestBone < INT32_MAX ? highestBone + 1 : INT32_MAX;
        // The load still succeeds. IsGPUSkinnable then answers false, so no GPU streams are made
        // and skinning is left to the CPU.
        if (m_iMaxInfluences > MAX_GPU_INFLUENCES)
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_MESH, 0, "Bone influence per vertex: %d > 3, for submesh '%s', ",
                  m_iMaxInfluences, name ? name : "");
    }
    else
    {
        m_aInfluenceCounts.clear();
    }
    // The loader object is local and about to go, so its triangle list is taken over without a
    // copy. The list holds three indices per triangle: 36 indices give 12 triangles.
    m_aTriangles = std::move(file.m_triangles);
    m_iTriangleCount = static_cast<int32_t>(m_aTriangles.size() / 3);
    // The declarations are shared static objects; the sub-mesh only points to them and must not
    // delete them.
    m_pVertexDeclaration = &TaVertexDeclarations::StaticSubMesh;
    m_pSkinnedVertexDeclaration = m_bSkinned ? &TaVertexDeclarations::SkinnedSubMesh : nullptr;
    return true;
}

void CTaSubMesh::ReleaseResource()
{
    DestroyDriverObjects();
    m_aTriangles.clear();
    // clear() alone would keep the capacity, so shrink_to_fit asks for the memory back. The same
    // holds for the arrays below.
    m_aTriangles.shrink_to_fit();
    m_aVertices.clear();
    m_aVertices.shrink_to_fit();
    m_aInfluences.clear();
    m_aInfluences.shrink_to_fit();
    m_aInfluenceCounts.clear();
    m_aInfluenceCounts.shrink_to_fit();
    m_iVertexCount = 0;
    m_iTriangleCount = 0;
    m_iMaxInfluences = 0;
    m_iBoneCount = 0;
    m_iInfluenceTotal = 0;
    m_bSkinned = false;
    m_AABB = CTaAABB3();
    m_AABB.SetEmpty();
}

void CTaSubMesh::DestroyDriverObjects()
{
    // The buffers' manager may have gone first at shut-down, taking them.
    if (CTaDriverVertexBufferManager::IsInstanced())
    {
        CTaDriverVertexBufferManager* buffers = CTaDriverVertexBufferManager::GetInstance();
        buffers->DestroyVertexBuffer(m_pVertexBuffer);
        for (CTaDriverVertexBuffer*& stream : m_apSkinnedVertexBuffers)
            buffers->DestroyVertexBuffer(stream);
    }
    if (CTaDriverIndexBufferManager::IsInstanced())
        CTaDriverIndexBufferManager::GetInstance()->DestroyIndexBuffer(m_pIndexBuffer);
    // The pointers are cleared whether or not the managers still exist. Otherwise a second call,
    // such as the one from the destructor, would pass on buffers that are already gone.
    m_pVertexBuffer = nullptr;
    for (CTaDriverVertexBuffer*& stream : m_apSkinnedVertexBuffers)
        stream = nullptr;
    m_pIndexBuffer = nullptr;
}

void CTaSubMesh::CreateDriverObjects()
{
    DestroyDriverObjects();
    const TTaString<char> name = GetIdentifier().DebugString();
    // The index size of 4 bytes matches the int32_t elements of the triangle list, and the count
    // is in indices, not triangles.
    m_pIndexBuffer = CTaDriverIndexBufferManager::GetInstance()->CreateIndexBuffer(
        4, static_cast<unsigned>(m_aTriangles.size()), TA_DRIVER_BUFFER_WRITEONLY, name.GetText(),
        m_aTriangles.data());
    if (IsGPUSkinnable())
        CreateSkinnedStreams(name.GetText());
    // The static buffer is made for skinned sub-meshes too, because Render falls back to it when
    // no CPU-skinned buffer is given.
    m_pVertexBuffer = CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(
        static_cast<int>(sizeof(STaSubMeshVertex)), m_iVertexCount, TA_DRIVER_BUFFER_WRITEONLY, 0, name.GetText(),
        m_aVertices.data());
}

// Requires IsGPUSkinnable to hold. More than three influences would run past the stream and weight
// arrays, and a bone above 255 would not fit its byte.
void CTaSubMesh::CreateSkinnedStreams(const char* name)
{
    const size_t vertexCount = m_aVertices.size();
    // Zero-filled: unused weights and bone bytes stay 0.
    std::vector<STaSkinnedStream0Vertex> stream0(vertexCount);
    std::vector<STaSkinnedStreamVertex> streams[2];
    // Only the streams in use are sized. With at most 2 influences per vertex, stream 1 is filled
    // and stream 2 is never created.
    for (int k = 1; k < m_iMaxInfluences; ++k)
        streams[k - 1].resize(vertexCount);

    // One pointer walks the whole flat array and is not reset per vertex, so each vertex must
    // consume exactly its own count.
    const STaSubMeshInfluence* influence = m_aInfluences.data();
    for (size_t v = 0; v < vertexCount; ++v)
    {
        STaSkinnedStream0Vertex& first = stream0[v];
        std::memcpy(first.UV, m_aVertices[v].UV, sizeof(first.UV));
        const int32_t count = m_aInfluenceCounts[v];
        for (int32_t k = 0; k < count; ++k, ++influence)
        {
            // The first influence goes to stream 0 and influence k to stream k, stored at index k
            // - 1. A vertex with one influence in a three-influence sub-mesh keeps zeros in
            // streams 1 and 2, with weights of 0 for them.
            if (k == 0)
                TaWriteInfluence(first, *influence);
            else
                TaWriteInfluence(streams[k - 1][v], *influence);
            first.Weights[k] = influence->Weight;
            first.Bones[k] = static_cast<uint8_t>(influence->Bone);
        }
    }
    CTaDriverVertexBufferManager* buffers = CTaDriverVertexBufferManager::GetInstance();
    m_apSkinnedVertexBuffers[0] = buffers->CreateVertexBuffer(GPU_STREAM0_BYTES, m_iVertexCount,
                                                              TA_DRIVER_BUFFER_WRITEONLY, 0, name, stream0.data());
    for (int k = 1; k < m_iMaxInfluences; ++k)
        m_apSkinnedVertexBuffers[k] = buffers->CreateVertexBuffer(
            GPU_STREAM_BYTES, m_iVertexCount, TA_DRIVER_BUFFER_WRITEONLY, 0, name, streams[k - 1].data());
}

void CTaSubMesh::CreateDriverObjectsFromMemory(unsigned vertexCount, unsigned triangleCount, const void*,
                                               const void* indices, bool)
{
    DestroyDriverObjects();
    m_iVertexCount = static_cast<int32_t>(vertexCount);
    m_iTriangleCount = static_cast<int32_t>(triangleCount);
    m_iMaxInfluences = 0;
    m_iBoneCount = 0;
    // No vertex data is passed, so the contents are undefined until the caller writes them through
    // MapVertices. The layout must be that of STaSubMeshVertex, as the static declaration is set
    // next.
    m_pVertexBuffer = CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(
        static_cast<int>(sizeof(STaSubMeshVertex)), m_iVertexCount,
        TA_DRIVER_BUFFER_DYNAMIC | TA_DRIVER_BUFFER_WRITEONLY, 0, "", nullptr);
    m_pVertexDeclaration = &TaVertexDeclarations::StaticSubMesh;
    // Indices are 2 bytes here, unlike the 4-byte ones of loaded files, so they can reach vertices
    // 0 to 65535 only. Two triangles take 6 indices.
    m_pIndexBuffer = CTaDriverIndexBufferManager::GetInstance()->CreateIndexBuffer(2, triangleCount * 3, 0, "",
                                                                                   indices);
}

void* CTaSubMesh::MapVertices()
{
    return m_pVertexBuffer ? m_pVertexBuffer->Lock(3) : nullptr;
}

void CTaSubMesh::UnmapVertices()
{
    // Tests the same pointer as MapVertices, so a caller that got null for want of a buffer may
    // still call this.
    if (m_pVertexBuffer)
        m_pVertexBuffer->Unlock();
}

void* CTaSubMesh::MapIndices()
{
    return m_pIndexBuffer ? m_pIndexBuffer->Lock(3) : nullptr;
}

void CTaSubMesh::UnmapIndices()
{
    if (m_pIndexBuffer)
        m_pIndexBuffer->Unlock();
}

void CTaSubMesh::Render(CTaDynamicVertexBuffer* skinned)
{
    // CPU-skinned vertices are drawn with the same static declaration, indices and vertex count.
    // That buffer must therefore use the STaSubMeshVertex layout and hold as many vertices as the
    // sub-mesh.
    const CTaDriverVertexBuffer* vertices = skinned ? skinned->GetCurrentVB() : m_pVertexBuffer;
    if (!vertices || !m_pIndexBuffer)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetVertexDeclaration(m_pVertexDeclaration);
    driver->SetVertexBuffer(0, vertices);
    driver->SetIndexBuffer(m_pIndexBuffer);
    driver->DrawIndexedPrimitive(TA_PRIMITIVE_TRIANGLELIST, static_cast<unsigned>(m_iVertexCount),
                                 static_cast<unsigned>(m_iTriangleCount));
}

void CTaSubMesh::RenderGPUSkinned()
{
    // Stream 0 exists only after CreateSkinnedStreams has run, so this test also turns away
    // sub-meshes the GPU cannot skin.
    if (!m_apSkinnedVertexBuffers[0] || !m_pIndexBuffer)
        return;
    CTaDriverVertexBuffer* streams[3] = {m_apSkinnedVertexBuffers[0], m_apSkinnedVertexBuffers[1],
                                         m_apSkinnedVertexBuffers[2]};
    // The shader declaration expects three streams. With one influence per vertex, streams 1 and 2
    // are both replaced; with three, the loop does not run.
    for (int k = m_iMaxInfluences; k < 3; ++k)
        streams[k] = CTaMeshManager::GetInstance()->GetZeroVertexBuffer();
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    if (!streams[1] || !streams[2])
    {
        // No zero vertex: the mesh manager is not initialised.
        driver->SetVertexTexture(0, nullptr);
        return;
    }
    driver->SetVertexDeclaration(m_pSkinnedVertexDeclaration);
    for (int k = 0; k < 3; ++k)
        driver->SetVertexBuffer(k, streams[k]);
    driver->SetIndexBuffer(m_pIndexBuffer);
    // The vertex shader steps through the bone texture by one texel.
    const float step[4] = {1.0f / static_cast<float>(m_iBoneCount * 3), 0.0f, 0.0f, 0.0f};
    // Each bone takes three texels, so 20 bones need a texture 60 texels wide and the step is
    // 1/60. The bone count is at least 1 here, since stream 0 is made only for skinned sub-meshes.
    driver->SetVertexShaderConstant(BONE_STEP_REGISTER, step, 1);
    driver->DrawIndexedPrimitive(TA_PRIMITIVE_TRIANGLELIST, static_cast<unsigned>(m_iVertexCount),
                                 static_cast<unsigned>(m_iTriangleCount));
    driver->SetVertexTexture(0, nullptr);
}

void CTaSubMesh::GetResourceMemoryUsage(int& ram, int& vram) const
{
    // The values are added to what the caller passes in. The 56 is the size of a static vertex and
    // the 12 is three 4-byte indices, so 1000 vertices and 500 triangles add 62000 bytes.
    vram += 56 * m_iVertexCount + 12 * m_iTriangleCount;
    for (const CTaDriverVertexBuffer* stream : m_apSkinnedVertexBuffers)
    {
        if (stream)
            vram += stream->GetStride() * stream->GetVertexCount();
    }
    // The 32 is the size of a packed influence and the last term is a 4-byte influence count per
    // vertex. These literals have to follow any change to the structs.
    ram += 12 * m_iTriangleCount + 56 * m_iVertexCount + 32 * m_iInfluenceTotal + 4 * m_iVertexCount;
}
