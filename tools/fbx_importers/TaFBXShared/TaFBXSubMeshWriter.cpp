// The sub-mesh files of the FBX mesh importer: one file per written
// sub-mesh, made of the build's records and written by CTaLoaderSubMesh
// (objects/TaLoaderSubMesh.h, the layout), and the clean-up of numbered files
// that an earlier run of the same mesh left behind.
//
// What the importer puts in the records: flag 1 when the layout has a UV set
// (v is the stored 1 - v), flag 2 with a colour (the first colour's red,
// green and blue), flag 4 with a normal (a missing tangent or binormal is
// zeros), flag 8 with influences: per vertex the influences up to the last
// non-zero weight, each with the vertex in the bone's bind space, the
// directions turned by the bind matrix, the skeleton's bone id and the weight.
// The extra block (flag 16) is never written.
#include "TaFBXShared/TaFBXMeshImporter.h"

#include "core/TaLog.h"
#include "files/TaDirectory.h"
#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "math/TaHalf.h"
#include "objects/TaLoaderSubMesh.h"
#include "platform/os/TaOsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

void CopyFloats(float* to, const uint8_t* at, int count)
{
    std::memcpy(to, at, static_cast<size_t>(count) * 4);
}

float HalfAt(const uint8_t* at)
{
    uint16_t half;
    std::memcpy(&half, at, 2);
    return TaHalfToFloat(half);
}

void PutVector(float* to, const CTaFBXVector4& v)
{
    for (int i = 0; i < 3; ++i)
        to[i] = static_cast<float>(v[i]);
}

CTaFBXVector4 RecordVector(const uint8_t* at)
{
    float xyz[3];
    std::memcpy(xyz, at, 12);
    return CTaFBXVector4(xyz[0], xyz[1], xyz[2], 1.0);
}

} // namespace

int32_t CTaFBXSubMeshBuild::GetFileFlags() const
{
    int32_t flags = 0;
    if (m_layout.UVSets > 0)
        flags |= FILE_FLAG_UV;
    if (m_layout.Colors > 0)
        flags |= FILE_FLAG_COLOR;
    if (m_layout.Normals > 0)
        flags |= FILE_FLAG_TANGENT_FRAME;
    if (m_layout.Influences > 0)
        flags |= FILE_FLAG_SKIN;
    return flags;
}

void CTaFBXSubMeshBuild::BuildSubMesh(CTaLoaderSubMesh& out) const
{
    out.Clear();
    const int32_t flags = GetFileFlags();
    const int32_t vertexCount = GetVertexCount();
    out.m_iVertexCount = vertexCount;
    out.m_iFlags = flags;
    out.m_iTriangleCount = static_cast<int32_t>(m_indices.size() / 3);
    out.m_vertices.resize(static_cast<size_t>(vertexCount));

    const STaFBXVertexLayout& layout = m_layout;
    const bool hasNormal = layout.Normals > 0;
    const bool hasTangent = layout.Tangents > 0;
    const bool hasBinormal = layout.Binormals > 0;
    for (int32_t v = 0; v < vertexCount; ++v)
    {
        const uint8_t* record = GetVertex(v);
        STaLoaderSubMeshVertex& vertex = out.m_vertices[static_cast<size_t>(v)];
        // A layout without positions has no first 12 bytes to copy.
        if (layout.Positions > 0)
            CopyFloats(vertex.Position, record, 3);
        if (flags & FILE_FLAG_UV)
            CopyFloats(vertex.UV, record + layout.GetUVOffset(), 2);
        if (flags & FILE_FLAG_COLOR)
        {
            const uint8_t* color = record + layout.GetColorOffset();
            for (int c = 0; c < 3; ++c)
                vertex.Color[c] = HalfAt(color + 2 * c);
        }
        if (flags & FILE_FLAG_TANGENT_FRAME)
        {
            if (hasTangent)
                CopyFloats(vertex.Frame, record + layout.GetTangentOffset(), 3);
            if (hasBinormal)
                CopyFloats(vertex.Frame + 3, record + layout.GetBinormalOffset(), 3);
            CopyFloats(vertex.Frame + 6, record + layout.GetNormalOffset(), 3);
        }
        if (flags & FILE_FLAG_SKIN)
        {
            // Four binary16 weights, then four bone numbers of the build's table.
            const uint8_t* skin = record + layout.GetSkinOffset();
            int32_t n = std::min(layout.Influences, CTaFBXMeshImporter::MAX_INFLUENCES);
            while (n > 0 && HalfAt(skin + 2 * (n - 1)) == 0.0f)
                --n;
            vertex.Influences.resize(static_cast<size_t>(n));
            const CTaFBXVector4 position =
                layout.Positions > 0 ? RecordVector(record) : CTaFBXVector4(0.0, 0.0, 0.0, 1.0);
            for (int32_t k = 0; k < n; ++k)
            {
                STaLoaderSubMeshInfluence& influence = vertex.Influences[static_cast<size_t>(k)];
                const uint8_t l = skin[8 + k];
                const bool known = l < m_bindMatrices.size() && l < m_boneIds.size();
                const CTaFBXMatrix bind = known ? m_bindMatrices[l] : CTaFBXMatrix();
                CTaFBXMatrix rotation = bind;
                rotation.SetT(CTaFBXVector4(0.0, 0.0, 0.0, 1.0));
                PutVector(influence.Position, bind.MultT(position));
                if (hasNormal && hasTangent)
                    PutVector(influence.Tangent, rotation.MultT(RecordVector(record + layout.GetTangentOffset())));
                if (hasNormal && hasBinormal)
                    PutVector(influence.Binormal, rotation.MultT(RecordVector(record + layout.GetBinormalOffset())));
                if (hasNormal)
                    PutVector(influence.Normal, rotation.MultT(RecordVector(record + layout.GetNormalOffset())));
                influence.Bone = known ? m_boneIds[l] : 0;
                influence.Weight = HalfAt(skin + 2 * k);
            }
        }
    }
    out.m_triangles.resize(static_cast<size_t>(out.m_iTriangleCount) * 3);
    for (size_t i = 0; i < out.m_triangles.size(); ++i)
        out.m_triangles[i] = static_cast<int32_t>(m_indices[i]);
}

void CTaFBXSubMeshBuild::BuildFile(std::vector<uint8_t>& out) const
{
    CTaLoaderSubMesh mesh;
    BuildSubMesh(mesh);
    mesh.SaveToMemory(out);
}

bool CTaFBXSubMeshBuild::Write(const char* path) const
{
    if (!path || !path[0])
        return false;
    CTaLoaderSubMesh mesh;
    BuildSubMesh(mesh);
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, TTaString<char>(path), e_file_system_open_mode_write_binary, false) !=
            e_file_system_error_none ||
        !handle)
        return false;
    return mesh.Save(handle);
}

std::string CTaFBXMeshImporter::GetSubMeshPath(int32_t number) const
{
    char suffix[32];
    std::snprintf(suffix, sizeof(suffix), "_%03d.submesh", static_cast<int>(number));
    return m_sMeshesFolder + m_sName + suffix;
}

std::string CTaFBXMeshImporter::GetMeshDescriptorPath() const
{
    return m_sMeshesFolder + m_sName + ".mesh";
}

bool CTaFBXMeshImporter::WriteSubMeshes()
{
    bool allWritten = true;
    int32_t number = 0;
    for (size_t s = 0; s < m_subMeshes.size() && s < m_materialRecords.size(); ++s)
    {
        const STaFBXMaterialRecord& record = m_materialRecords[s];
        if (!record.HasVertices)
            continue;
        CTaFBXSubMeshBuild& build = m_subMeshes[s];
        if (m_bFixTangentFrames)
            build.FixTangentFrames();
        if (m_bOptimize)
        {
            build.OptimizeTriangleOrder();
            build.ReorderVerticesByFirstUse();
        }
        const std::string path = GetSubMeshPath(number);
        if (!m_sSourcePath.empty() && TaOsIsSameFile(path.c_str(), m_sSourcePath.c_str()))
        {
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "The sub-mesh file %s would replace the scene itself: not written.",
                  path.c_str());
            allWritten = false;
        }
        else if (!build.Write(path.c_str()))
        {
            TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0,
                  "Unable to write the sub-mesh file %s (a missing folder or a read-only file).", path.c_str());
            allWritten = false;
        }
        const STaFBXVertexLayout& layout = build.GetLayout();
        if ((layout.Tangents < 1 || layout.Binormals < 1) && record.EffectName == "standard_3d")
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0, "missing tangents/binormals for %s", path.c_str());
        ++number;
    }

    // Files of an earlier run above the last number written: probed upwards
    // until the first number that has no file, deleted from the top down, so
    // that a failed deletion leaves an unbroken run of numbers behind.
    std::vector<std::string> stale;
    for (int32_t probe = number;; ++probe)
    {
        std::string path = GetSubMeshPath(probe);
        if (TaGetFileTime(TTaString<char>(path.c_str())) == 0)
            break;
        stale.push_back(std::move(path));
    }
    for (auto it = stale.rbegin(); it != stale.rend(); ++it)
    {
        errno = 0;
        if (!TaDeleteFile(TTaString<char>(it->c_str())))
        {
            TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0, "Unable to delete %s (error: %08x)", it->c_str(),
                  static_cast<unsigned>(errno));
            break;
        }
    }
    return allWritten;
}
