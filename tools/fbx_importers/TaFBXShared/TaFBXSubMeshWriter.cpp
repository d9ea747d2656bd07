// The sub-mesh files of the FBX mesh importer: one binary file per written
// sub-mesh, and the clean-up of numbered files that an earlier run of the same
// mesh left behind.
//
// File layout, every number little-endian, no padding anywhere:
//
//   header   6 x int32   0, 0, vertex count, flags, triangle count, 0
//   vertex   (vertex count times, each with the parts its flags ask for)
//     position        3 x f32                       always
//     UV              int32 0, f32 u, f32 v, f32 0  flag 1 (v is the stored 1 - v)
//     colour          int32 0, 3 x u8 r, g, b       flag 2 (7 bytes; component x 255 truncated)
//     tangent frame   9 x f32 tangent, binormal, normal   flag 4 (missing tangent or binormal: zeros)
//     skin            int32 n, n x 56-byte entries  flag 8
//       entry: bone-space position (3 x f32), tangent, binormal, normal
//              (3 x 3 x f32, directions only), int32 skeleton bone id, f32 weight
//   indices  3 x uint32 per triangle
#include "TaFBXShared/TaFBXMeshImporter.h"

#include "core/TaLog.h"
#include "files/TaDirectory.h"
#include "math/TaHalf.h"
#include "platform/os/TaOsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// The writer's buffer starts this large so that ordinary sub-meshes never grow it.
constexpr size_t INITIAL_BUFFER_BYTES = 1u << 20;

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutS32(std::vector<uint8_t>& out, int32_t value)
{
    PutU32(out, static_cast<uint32_t>(value));
}

void PutF32(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

// Three floats of a record as they are stored (the machine's order, which is
// little-endian on every target).
void PutRecordFloats(std::vector<uint8_t>& out, const uint8_t* at)
{
    for (int i = 0; i < 3; ++i)
    {
        float value;
        std::memcpy(&value, at + 4 * i, 4);
        PutF32(out, value);
    }
}

void PutZeros(std::vector<uint8_t>& out, size_t count)
{
    out.insert(out.end(), count, 0);
}

float HalfAt(const uint8_t* at)
{
    uint16_t half;
    std::memcpy(&half, at, 2);
    return TaHalfToFloat(half);
}

// The colour byte of one component: component x 255 truncated toward zero,
// its low 8 bits (1.0 gives 255, 0.5 gives 127). A value no 32-bit integer
// holds (infinity, NaN) gives 0.
uint8_t ColorByte(float component)
{
    const double scaled = static_cast<double>(component) * 255.0;
    if (!(scaled > -2147483649.0 && scaled < 2147483648.0))
        return 0;
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xffu);
}

void PutVector(std::vector<uint8_t>& out, const CTaFBXVector4& v)
{
    PutF32(out, static_cast<float>(v[0]));
    PutF32(out, static_cast<float>(v[1]));
    PutF32(out, static_cast<float>(v[2]));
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

void CTaFBXSubMeshBuild::BuildFile(std::vector<uint8_t>& out) const
{
    out.clear();
    out.reserve(INITIAL_BUFFER_BYTES);
    const int32_t flags = GetFileFlags();
    const int32_t vertexCount = GetVertexCount();
    PutS32(out, 0);
    PutS32(out, 0);
    PutS32(out, vertexCount);
    PutS32(out, flags);
    PutS32(out, static_cast<int32_t>(m_indices.size() / 3));
    PutS32(out, 0);

    const STaFBXVertexLayout& layout = m_layout;
    const bool hasNormal = layout.Normals > 0;
    const bool hasTangent = layout.Tangents > 0;
    const bool hasBinormal = layout.Binormals > 0;
    for (int32_t v = 0; v < vertexCount; ++v)
    {
        const uint8_t* record = GetVertex(v);
        // A layout without positions has no first 12 bytes to copy.
        if (layout.Positions > 0)
            PutRecordFloats(out, record);
        else
            PutZeros(out, 12);
        if (flags & FILE_FLAG_UV)
        {
            const uint8_t* uv = record + layout.GetUVOffset();
            PutS32(out, 0);
            out.insert(out.end(), uv, uv + 8);
            PutF32(out, 0.0f);
        }
        if (flags & FILE_FLAG_COLOR)
        {
            const uint8_t* color = record + layout.GetColorOffset();
            PutS32(out, 0);
            for (int c = 0; c < 3; ++c)
                out.push_back(ColorByte(HalfAt(color + 2 * c)));
        }
        if (flags & FILE_FLAG_TANGENT_FRAME)
        {
            if (hasTangent)
                PutRecordFloats(out, record + layout.GetTangentOffset());
            else
                PutZeros(out, 12);
            if (hasBinormal)
                PutRecordFloats(out, record + layout.GetBinormalOffset());
            else
                PutZeros(out, 12);
            PutRecordFloats(out, record + layout.GetNormalOffset());
        }
        if (flags & FILE_FLAG_SKIN)
        {
            // Four binary16 weights, then four bone numbers of the build's table.
            const uint8_t* skin = record + layout.GetSkinOffset();
            int32_t n = std::min(layout.Influences, CTaFBXMeshImporter::MAX_INFLUENCES);
            while (n > 0 && HalfAt(skin + 2 * (n - 1)) == 0.0f)
                --n;
            PutS32(out, n);
            const CTaFBXVector4 position =
                layout.Positions > 0 ? RecordVector(record) : CTaFBXVector4(0.0, 0.0, 0.0, 1.0);
            for (int32_t k = 0; k < n; ++k)
            {
                const uint8_t l = skin[8 + k];
                const bool known = l < m_bindMatrices.size() && l < m_boneIds.size();
                const CTaFBXMatrix bind = known ? m_bindMatrices[l] : CTaFBXMatrix();
                CTaFBXMatrix rotation = bind;
                rotation.SetT(CTaFBXVector4(0.0, 0.0, 0.0, 1.0));
                PutVector(out, bind.MultT(position));
                if (hasNormal && hasTangent)
                    PutVector(out, rotation.MultT(RecordVector(record + layout.GetTangentOffset())));
                else
                    PutZeros(out, 12);
                if (hasNormal && hasBinormal)
                    PutVector(out, rotation.MultT(RecordVector(record + layout.GetBinormalOffset())));
                else
                    PutZeros(out, 12);
                if (hasNormal)
                    PutVector(out, rotation.MultT(RecordVector(record + layout.GetNormalOffset())));
                else
                    PutZeros(out, 12);
                PutS32(out, known ? m_boneIds[l] : 0);
                PutF32(out, HalfAt(skin + 2 * k));
            }
        }
    }
    for (uint32_t index : m_indices)
        PutU32(out, index);
}

bool CTaFBXSubMeshBuild::Write(const char* path) const
{
    if (!path || !path[0])
        return false;
    std::vector<uint8_t> bytes;
    BuildFile(bytes);
    STaOsFile* file = TaOsFileOpen(path, e_os_file_write);
    if (!file)
        return false;
    if (TaOsFileWrite(file, bytes.data(), bytes.size()) != bytes.size())
    {
        TaOsFileDiscard(file);
        return false;
    }
    return TaOsFileClose(file);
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
