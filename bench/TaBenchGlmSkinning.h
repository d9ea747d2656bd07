// The CPU skinning sums of a sub-mesh written with GLM (Debian libglm-dev,
// header only): the peer of TaSkinSubMeshVertices in the benchmarks. The
// packed influences are unpacked the same way and summed with glm::mat4 /
// glm::mat3 products and glm::normalize.
#pragma once

#include "objects/TaSubMesh.h"

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ta_bench_glm
{

inline glm::vec3 Unpacked(const CTaHENDN3& packed)
{
    glm::vec3 v;
    TaUnpackHENDN3(packed.word, v.x, v.y, v.z);
    return v;
}

inline glm::vec3 NormalisedOrZero(const glm::vec3& v)
{
    return glm::dot(v, v) > 0.0f ? glm::normalize(v) : glm::vec3(0.0f);
}

// Every vertex of the sub-mesh under the bone matrices (our row-major
// matrices read as GLM's column-major: M * v is our v * M) into `out`
// (vertex count records).
inline void SkinVertices(const CTaSubMesh& subMesh, const glm::mat4* matrices, STaSubMeshVertex* out)
{
    const STaSubMeshInfluence* influence = subMesh.GetInfluences();
    const int32_t* counts = subMesh.GetInfluenceCounts();
    for (int32_t v = 0; v < subMesh.GetVertexCount(); ++v)
    {
        glm::vec3 position(0.0f), tangent(0.0f), binormal(0.0f), normal(0.0f);
        for (int32_t k = 0; k < counts[v]; ++k, ++influence)
        {
            const glm::mat4& m = matrices[size_t(influence->Bone)];
            const glm::mat3 rotation(m);
            const float w = influence->Weight;
            position += w * glm::vec3(m * glm::vec4(glm::make_vec3(influence->Position), 1.0f));
            tangent += w * (rotation * Unpacked(influence->Tangent));
            binormal += w * (rotation * Unpacked(influence->Binormal));
            normal += w * (rotation * Unpacked(influence->Normal));
        }
        STaSubMeshVertex& target = out[size_t(v)];
        const glm::vec3 frame[4] = {position, NormalisedOrZero(tangent), NormalisedOrZero(binormal),
                                    NormalisedOrZero(normal)};
        std::memcpy(target.Position, &frame[0], 12);
        std::memcpy(target.UV, subMesh.GetVertices()[v].UV, 8);
        std::memcpy(target.Tangent, &frame[1], 12);
        std::memcpy(target.Binormal, &frame[2], 12);
        std::memcpy(target.Normal, &frame[3], 12);
    }
}

} // namespace ta_bench_glm
