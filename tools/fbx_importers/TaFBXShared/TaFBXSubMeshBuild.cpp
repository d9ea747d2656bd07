#include "TaFBXShared/TaFBXSubMeshBuild.h"

#include "core/TaLog.h"
#include "math/geometry/TaVertexCacheOptimizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

struct SFloat3
{
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
};

SFloat3 ReadFloat3(const uint8_t* at)
{
    SFloat3 v;
    std::memcpy(&v.X, at, 4);
    std::memcpy(&v.Y, at + 4, 4);
    std::memcpy(&v.Z, at + 8, 4);
    return v;
}

void NegateFloat3(uint8_t* at)
{
    for (int i = 0; i < 3; ++i)
    {
        float value;
        std::memcpy(&value, at + 4 * i, 4);
        value = -value;
        std::memcpy(at + 4 * i, &value, 4);
    }
}

float Dot(const SFloat3& a, const SFloat3& b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

// v divided by its length when that is above 0.
SFloat3 Normalised(SFloat3 v)
{
    const float length = std::sqrt(Dot(v, v));
    if (length > 0.0f)
    {
        v.X /= length;
        v.Y /= length;
        v.Z /= length;
    }
    return v;
}

} // namespace

CTaFBXSubMeshBuild& CTaFBXSubMeshBuild::operator=(const CTaFBXSubMeshBuild& other)
{
    if (this != &other)
    {
        m_layout = other.m_layout;
        m_bLayoutTaken = other.m_bLayoutTaken;
        m_vertexBytes = other.m_vertexBytes;
        m_indices = other.m_indices;
        m_boneIds = other.m_boneIds;
        m_bindMatrices = other.m_bindMatrices;
        m_uniqueVertices.resize(other.m_uniqueVertices.size());
        RebuildRefs();
    }
    return *this;
}

void CTaFBXSubMeshBuild::TakeLayout(const STaFBXVertexLayout& layout)
{
    if (m_bLayoutTaken)
        return;
    m_layout = layout;
    m_bLayoutTaken = true;
}

void CTaFBXSubMeshBuild::RebuildRefs()
{
    const uint32_t size = static_cast<uint32_t>(VertexSize());
    for (size_t i = 0; i < m_uniqueVertices.size(); ++i)
        m_uniqueVertices[i] = STaFBXVertexRef{m_vertexBytes.data() + i * size, size, this, 0};
}

void CTaFBXSubMeshBuild::SetVertices(const std::vector<const uint8_t*>& records, const std::vector<uint32_t>& indices)
{
    const size_t size = VertexSize();
    m_vertexBytes.assign(records.size() * size, 0);
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (size > 0)
            std::memcpy(m_vertexBytes.data() + i * size, records[i], size);
    }
    m_uniqueVertices.resize(records.size());
    RebuildRefs();
    m_indices = indices;
}

void CTaFBXSubMeshBuild::SetVertexBytes(const std::vector<uint8_t>& bytes, const std::vector<uint32_t>& indices)
{
    const size_t size = VertexSize();
    m_vertexBytes = bytes;
    m_vertexBytes.resize(size ? bytes.size() / size * size : 0);
    m_uniqueVertices.resize(size ? bytes.size() / size : 0);
    RebuildRefs();
    m_indices = indices;
}

int32_t CTaFBXSubMeshBuild::AddBone(int32_t boneId, const CTaFBXMatrix& bind)
{
    for (size_t l = 0; l < m_boneIds.size(); ++l)
    {
        if (m_boneIds[l] == boneId && m_bindMatrices[l] == bind)
            return static_cast<int32_t>(l);
    }
    if (static_cast<int32_t>(m_boneIds.size()) >= MAX_BONES)
        return -1;
    m_boneIds.push_back(boneId);
    m_bindMatrices.push_back(bind);
    return static_cast<int32_t>(m_boneIds.size()) - 1;
}

void CTaFBXSubMeshBuild::ResizeVertices(int32_t count)
{
    const size_t newCount = count > 0 ? static_cast<size_t>(count) : 0;
    m_vertexBytes.resize(newCount * VertexSize(), 0);
    m_uniqueVertices.resize(newCount);
    RebuildRefs();
}

void CTaFBXSubMeshBuild::RemapVertices(const std::vector<int32_t>& remap)
{
    const size_t size = VertexSize();
    const size_t oldCount = m_uniqueVertices.size();
    int32_t largest = -1;
    for (size_t i = 0; i < oldCount && i < remap.size(); ++i)
        largest = std::max(largest, remap[i]);
    const size_t newCount = static_cast<size_t>(largest + 1);

    std::vector<uint8_t> bytes(newCount * size, 0);
    for (size_t i = 0; i < oldCount && i < remap.size(); ++i)
    {
        if (remap[i] >= 0 && size > 0)
            std::memcpy(bytes.data() + static_cast<size_t>(remap[i]) * size, m_vertexBytes.data() + i * size, size);
    }
    m_vertexBytes.swap(bytes);
    m_uniqueVertices.resize(newCount);
    RebuildRefs();

    // Triangle by triangle: one that loses a corner goes.
    std::vector<uint32_t> indices;
    indices.reserve(m_indices.size());
    for (size_t t = 0; t + 2 < m_indices.size(); t += 3)
    {
        int32_t corners[3];
        bool kept = true;
        for (int j = 0; j < 3; ++j)
        {
            const uint32_t old = m_indices[t + static_cast<size_t>(j)];
            corners[j] = old < remap.size() && old < oldCount ? remap[old] : -1;
            kept = kept && corners[j] >= 0;
        }
        if (kept)
        {
            for (int j = 0; j < 3; ++j)
                indices.push_back(static_cast<uint32_t>(corners[j]));
        }
    }
    m_indices.swap(indices);
}

int32_t CTaFBXSubMeshBuild::RemoveUnusedVertices()
{
    const size_t count = m_uniqueVertices.size();
    std::vector<uint8_t> used(count, 0);
    for (uint32_t index : m_indices)
    {
        if (index < count)
            used[index] = 1;
    }
    std::vector<int32_t> remap(count, -1);
    int32_t next = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (used[i])
            remap[i] = next++;
    }
    if (static_cast<size_t>(next) == count)
        return 0;
    RemapVertices(remap);
    return static_cast<int32_t>(count) - next;
}

void CTaFBXSubMeshBuild::ReorderVerticesByFirstUse()
{
    const size_t count = m_uniqueVertices.size();
    std::vector<int32_t> remap(count, -1);
    int32_t next = 0;
    for (uint32_t index : m_indices)
    {
        if (index < count && remap[index] == -1)
            remap[index] = next++;
    }
    RemapVertices(remap);
}

void CTaFBXSubMeshBuild::OptimizeTriangleOrder()
{
    // The 16-bit limit of the index buffers the sub-mesh files feed.
    if (m_uniqueVertices.size() >= 65536)
        return;
    // A refused list (an index out of range) stays as it was.
    TaOptimizeVertexCacheInPlace(m_indices, static_cast<uint32_t>(m_uniqueVertices.size()));
}

void CTaFBXSubMeshBuild::FixTangentFrames()
{
    if (m_layout.Normals < 1 || m_layout.Binormals < 1 || m_layout.Tangents < 1 || m_layout.UVSets < 1 ||
        m_layout.Positions < 1)
        return;
    const int32_t startCount = GetVertexCount();
    const size_t binormalOffset = static_cast<size_t>(m_layout.GetBinormalOffset());
    const size_t tangentOffset = static_cast<size_t>(m_layout.GetTangentOffset());
    const size_t uvOffset = static_cast<size_t>(m_layout.GetUVOffset());

    // Per vertex present at the start: the copy made for each variant (0 the
    // tangent reversed, 1 the binormal, 2 both), -1 while there is none.
    std::vector<int32_t> copies(static_cast<size_t>(startCount) * 3, -1);
    int32_t next = startCount;
    for (size_t t = 0; t + 2 < m_indices.size(); t += 3)
    {
        uint32_t* corner = &m_indices[t];
        if (corner[0] >= static_cast<uint32_t>(startCount) || corner[1] >= static_cast<uint32_t>(startCount) ||
            corner[2] >= static_cast<uint32_t>(startCount))
            continue;
        const uint8_t* v0 = GetVertex(static_cast<int32_t>(corner[0]));
        const uint8_t* v1 = GetVertex(static_cast<int32_t>(corner[1]));
        const uint8_t* v2 = GetVertex(static_cast<int32_t>(corner[2]));
        const SFloat3 p0 = ReadFloat3(v0), p1 = ReadFloat3(v1), p2 = ReadFloat3(v2);
        float uv0[2], uv1[2], uv2[2];
        std::memcpy(uv0, v0 + uvOffset, 8);
        std::memcpy(uv1, v1 + uvOffset, 8);
        std::memcpy(uv2, v2 + uvOffset, 8);

        const SFloat3 e1{p1.X - p0.X, p1.Y - p0.Y, p1.Z - p0.Z};
        const SFloat3 e2{p2.X - p0.X, p2.Y - p0.Y, p2.Z - p0.Z};
        const float du1 = uv1[0] - uv0[0], dw1 = uv1[1] - uv0[1];
        const float du2 = uv2[0] - uv0[0], dw2 = uv2[1] - uv0[1];
        // A zero determinant gives infinities and NaN: no dot product is then
        // below 0 and the corners keep their vertices.
        const float r = 1.0f / (du1 * dw2 - du2 * dw1);
        const SFloat3 tangent =
            Normalised({r * (dw2 * e1.X - dw1 * e2.X), r * (dw2 * e1.Y - dw1 * e2.Y), r * (dw2 * e1.Z - dw1 * e2.Z)});
        const SFloat3 binormal =
            Normalised({r * (du1 * e2.X - du2 * e1.X), r * (du1 * e2.Y - du2 * e1.Y), r * (du1 * e2.Z - du2 * e1.Z)});

        for (int j = 0; j < 3; ++j)
        {
            const uint8_t* vertex = GetVertex(static_cast<int32_t>(corner[j]));
            const bool tangentFlipped = Dot(ReadFloat3(vertex + tangentOffset), tangent) < 0.0f;
            const bool binormalFlipped = Dot(ReadFloat3(vertex + binormalOffset), binormal) < 0.0f;
            if (!tangentFlipped && !binormalFlipped)
                continue;
            const int variant = tangentFlipped && binormalFlipped ? 2 : (tangentFlipped ? 0 : 1);
            int32_t& copy = copies[static_cast<size_t>(corner[j]) * 3 + static_cast<size_t>(variant)];
            if (copy == -1)
                copy = next++;
            corner[j] = static_cast<uint32_t>(copy);
        }
    }

    const int32_t added = next - startCount;
    if (added == 0)
        return;
    ResizeVertices(next);
    for (int32_t v = 0; v < startCount; ++v)
    {
        for (int variant = 0; variant < 3; ++variant)
        {
            const int32_t copy = copies[static_cast<size_t>(v) * 3 + static_cast<size_t>(variant)];
            if (copy == -1)
                continue;
            uint8_t* target = GetVertex(copy);
            std::memcpy(target, GetVertex(v), VertexSize());
            if (variant == 0 || variant == 2)
                NegateFloat3(target + tangentOffset);
            if (variant == 1 || variant == 2)
                NegateFloat3(target + binormalOffset);
        }
    }
    const int32_t unused = RemoveUnusedVertices();
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "Fixed tangent/binormals : %d vertices modified, %d total added", added,
          added - unused);
}
