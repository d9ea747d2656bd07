// TaLoaderSubMesh.h -- CTaLoaderSubMesh, the tools' loader and saver of
// sub-mesh files (.submesh): every field of the file, read and written
// through one Serialize routine (CTaSerialLoader, CTaSerialSaver,
// CTaSerialSizer).
//
// File layout, little-endian, no padding:
//
//   header   6 x int32   reserved 0, reserved 0, vertex count V, flags,
//                        triangle count T, extra count E
//   vertex   V times, the parts its flags ask for:
//     position        3 x f32                         always
//     UV              int32 0, f32 u, f32 v, f32 0    flag 0x01
//     colour          int32 0, 3 x u8 r, g, b         flag 0x02 (7 bytes)
//     tangent frame   9 x f32 tangent, binormal, normal   flag 0x04
//     influences      int32 n, n x (12 x f32, int32 bone, f32 weight)   flag 0x08
//     extra           E x 3 x f32                     flag 0x10
//   triangles T x 3 x int32
//
// Colours are kept as floats in 0..1 and stored as component x 255
// truncated; loading gives byte x 0.003921569 back.
//
// Every reader of the format reads through this class (the engine's
// CTaSubMesh, the asset compiler, the FBX importer's writer), so that all of
// them refuse the same files: counts the bytes cannot hold, triangle indices
// outside the vertices, negative bones.
//
// Cost: one record per vertex (with its own influence and extra arrays) and
// the whole file in memory while it is loaded or saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTaFileHandle;
class ITaSerializer;

// One skin influence as the file holds it: the vertex position, tangent,
// binormal and normal in the bone's space at bind time, the bone (an index
// into the mesh's skeleton) and the weight.
struct STaLoaderSubMeshInfluence
{
    float Position[3] = {};
    float Tangent[3] = {};
    float Binormal[3] = {};
    float Normal[3] = {};
    int32_t Bone = 0;
    float Weight = 0.0f;
};

struct STaLoaderSubMeshVertex
{
    float Position[3] = {};
    float UV[2] = {};
    // Tangent, binormal, normal.
    float Frame[9] = {};
    // Red, green, blue in 0..1.
    float Color[3] = {};
    std::vector<STaLoaderSubMeshInfluence> Influences;
    // E entries of three floats.
    std::vector<float> Extra;
};

class CTaLoaderSubMesh
{
public:
    enum EFlags : int32_t
    {
        e_flag_uv = 0x01,
        e_flag_color = 0x02,
        e_flag_tangent_frame = 0x04,
        e_flag_influences = 0x08,
        e_flag_extra = 0x10,
    };
    // Bytes of one influence record in the file.
    static constexpr int32_t INFLUENCE_BYTES = 56;

    CTaLoaderSubMesh() = default;
    ~CTaLoaderSubMesh() { Clear(); }
    CTaLoaderSubMesh(const CTaLoaderSubMesh&) = delete;
    CTaLoaderSubMesh& operator=(const CTaLoaderSubMesh&) = delete;

    // Frees every array and zeroes the header.
    void Clear();

    // Reads a whole sub-mesh file from a handle open for binary reading and
    // closes it (the handle is deleted, as CTaFileSystemUnCached::Close does).
    // False, with the loader cleared, for another open mode, a short read, a
    // failed close, or bytes that LoadFromMemory refuses; a file refused for
    // its contents is logged with the handle's name.
    bool Load(CTaFileHandle* handle);
    // Reads a sub-mesh from bytes in memory (a big-file entry read whole).
    // False, with the loader cleared and one error line naming `name`, for
    // counts the bytes cannot hold (checked before anything is allocated) and
    // for records that CheckRecords refuses.
    bool LoadFromMemory(const uint8_t* data, size_t size, const char* name);
    // Why the last load failed, in words ("" after a good load).
    const std::string& GetLoadError() const { return m_sLoadError; }
    // The check every reader of the format makes, the engine's and the tools'
    // alike: each triangle index lies within 0..vertices - 1 and no bone
    // index is negative. False with the first fault in words.
    bool CheckRecords(std::string& why) const;
    // Writes the file to a handle open for binary writing and closes it
    // (committing the write). False for another open mode or a failed write
    // or close (the target then stays as it was).
    bool Save(CTaFileHandle* handle);
    // The bytes Save writes, replacing what `out` held; true.
    bool SaveToMemory(std::vector<uint8_t>& out);
    // The number of bytes Save writes.
    int32_t Size();

    // The most influences of one vertex; 0 without vertices.
    int32_t ComputeMaxBoneInfluenceCount() const;
    // The highest bone index of any influence + 1; 1 without vertices or
    // influences.
    int32_t ComputeMaxBoneCount() const;
    // The box of the vertex positions; without vertices the minima stay
    // 3.4028235e38 and the maxima -3.4028235e38.
    void ComputeAABB(float& minX, float& minY, float& minZ, float& maxX, float& maxY, float& maxZ) const;

    // True when the bytes hold every record their counts announce (and no
    // count is negative): what Load checks before anything is allocated.
    static bool BytesHoldCounts(const uint8_t* data, size_t size);

    // The header words and the records; the counts are what Save writes, the
    // arrays are made to match them.
    int32_t m_iReserved0 = 0;
    int32_t m_iReserved1 = 0;
    int32_t m_iVertexCount = 0;
    int32_t m_iFlags = 0;
    int32_t m_iTriangleCount = 0;
    int32_t m_iExtraCount = 0;
    std::vector<STaLoaderSubMeshVertex> m_vertices;
    // Three per triangle.
    std::vector<int32_t> m_triangles;

protected:
    // The one description of the format: reads, writes or sizes every field,
    // by the serializer given. Arrays that do not match their counts are
    // made to (zero-filled), so loading fills a cleared loader. True.
    bool Serialize(ITaSerializer& serializer);

private:
    // Clears and logs the refusal of the sub-mesh `name`; false.
    bool Refuse(const char* name, const std::string& why);

    std::string m_sLoadError;
};
