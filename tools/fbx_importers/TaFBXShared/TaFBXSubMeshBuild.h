// TaFBXSubMeshBuild.h -- the vertex record of the FBX mesh importer
// (STaFBXVertexLayout), references to records (STaFBXVertexRef) and
// CTaFBXSubMeshBuild, one sub-mesh under construction: its unique vertex
// records back to back, its triangle list, and its bone table.
//
// A vertex record packs, without gaps and in this order: positions (3
// floats), normals, binormals, tangents (3 floats each), UV sets (u and
// 1 - v as floats), colours (red, green, blue, alpha as binary16 halves) and,
// when the layout has influences, one skin block (four binary16 weights, then
// four 8-bit bone numbers of the sub-mesh's bone table). Every block of a
// kind holds the first element of that kind; the counts only size the record.
// Floats are stored in the machine's order (little-endian on every target).
//
// The post-passes (tangent-frame fix, triangle order, renumbering) keep the
// vertex bytes, the unique vertex references and the index list consistent.
// Costs: the vertex bytes and 4 bytes per index; the passes allocate tables
// of one or three 32-bit words per vertex.
#pragma once

#include "TaFBXScene/TaFBXMatrix.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CTaLoaderSubMesh;

// The shape of one vertex record: seven counts.
struct STaFBXVertexLayout
{
    int32_t Positions = 0;  // 1 when the mesh has control points
    int32_t Normals = 0;    // normal elements
    int32_t Binormals = 0;  // binormal elements
    int32_t Tangents = 0;   // tangent elements
    int32_t UVSets = 0;     // UV layers
    int32_t Colors = 0;     // vertex-colour elements
    int32_t Influences = 0; // most skin influences of any control point, 0 to 4; 0: no skin block

    // Bytes of one record: 12 per position, normal, binormal and tangent, 8 per
    // UV set and colour, 12 more for the skin block.
    int32_t GetVertexSize() const
    {
        return 12 * (Positions + Normals + Binormals + Tangents) + 8 * (UVSets + Colors) + (Influences > 0 ? 12 : 0);
    }
    // Byte offsets of the first block of each kind inside a record.
    int32_t GetNormalOffset() const { return 12 * Positions; }
    int32_t GetBinormalOffset() const { return 12 * (Positions + Normals); }
    int32_t GetTangentOffset() const { return 12 * (Positions + Normals + Binormals); }
    int32_t GetUVOffset() const { return 12 * (Positions + Normals + Binormals + Tangents); }
    int32_t GetColorOffset() const { return GetUVOffset() + 8 * UVSets; }
    int32_t GetSkinOffset() const { return GetColorOffset() + 8 * Colors; }

    bool operator==(const STaFBXVertexLayout& other) const = default;
};

class CTaFBXSubMeshBuild;

// One vertex record: where it is, its size, the build it belongs to and how
// many bytes the extraction wrote (0 for records the build made itself).
struct STaFBXVertexRef
{
    uint8_t* Data = nullptr;
    uint32_t Size = 0;
    CTaFBXSubMeshBuild* Build = nullptr;
    uint32_t Written = 0;
};

class CTaFBXSubMeshBuild
{
public:
    // The most bones one sub-mesh can name: its skin blocks hold 8-bit numbers.
    static constexpr int32_t MAX_BONES = 256;

    CTaFBXSubMeshBuild() = default;
    // References point into the build's own bytes: copies re-point them.
    CTaFBXSubMeshBuild(const CTaFBXSubMeshBuild& other) { *this = other; }
    CTaFBXSubMeshBuild& operator=(const CTaFBXSubMeshBuild& other);

    // --- layout ----------------------------------------------------------------
    const STaFBXVertexLayout& GetLayout() const { return m_layout; }
    bool IsLayoutTaken() const { return m_bLayoutTaken; }
    // The first call sets the layout; later calls leave it as it is.
    void TakeLayout(const STaFBXVertexLayout& layout);

    // --- vertices and triangles ------------------------------------------------
    int32_t GetVertexCount() const { return static_cast<int32_t>(m_uniqueVertices.size()); }
    const std::vector<STaFBXVertexRef>& GetUniqueVertices() const { return m_uniqueVertices; }
    const std::vector<uint8_t>& GetVertexBytes() const { return m_vertexBytes; }
    uint8_t* GetVertex(int32_t vertex) { return m_vertexBytes.data() + static_cast<size_t>(vertex) * VertexSize(); }
    const uint8_t* GetVertex(int32_t vertex) const
    {
        return m_vertexBytes.data() + static_cast<size_t>(vertex) * VertexSize();
    }
    std::vector<uint32_t>& GetIndices() { return m_indices; }
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }
    // Replaces the vertices by copies of `records` (vertex size each, in
    // order) and the index list.
    void SetVertices(const std::vector<const uint8_t*>& records, const std::vector<uint32_t>& indices);
    // Replaces the vertex bytes (a whole number of records) and the index list.
    void SetVertexBytes(const std::vector<uint8_t>& bytes, const std::vector<uint32_t>& indices);

    // --- bones -----------------------------------------------------------------
    // Entry l: the skeleton index and the bind matrix of the sub-mesh's bone l,
    // which the skin blocks' bone numbers name.
    const std::vector<int32_t>& GetBoneIds() const { return m_boneIds; }
    const std::vector<CTaFBXMatrix>& GetBindMatrices() const { return m_bindMatrices; }
    // The number of the entry with this bone id and exactly this bind matrix,
    // appended when there is none; -1 when the table is full.
    int32_t AddBone(int32_t boneId, const CTaFBXMatrix& bind);

    // --- passes ----------------------------------------------------------------
    // Splits vertices whose first tangent or binormal points against the
    // direction a triangle's first UV set gives: the corner gets a copy with
    // the tangent, the binormal or both reversed (one copy per vertex and
    // kind). Only with normals, binormals, tangents and UVs.
    void FixTangentFrames();
    // Reorders the triangles for the vertex cache (TaOptimizeVertexCache): the
    // same triangles with their corners in order. Nothing with 65536 vertices
    // or more, which 16-bit indices cannot address.
    void OptimizeTriangleOrder();
    // Numbers the vertices in the order the index list first uses them;
    // unused vertices are dropped.
    void ReorderVerticesByFirstUse();
    // Drops the vertices no index uses (keeping the others' order); returns
    // how many (0: nothing changed).
    int32_t RemoveUnusedVertices();
    // Moves vertex i to remap[i] (-1: dropped); the count becomes the largest
    // entry + 1. Indices follow; a triangle that loses a corner is dropped.
    void RemapVertices(const std::vector<int32_t>& remap);
    // Sets the vertex count; existing vertices keep their numbers and bytes,
    // new ones are zeros.
    void ResizeVertices(int32_t count);

    // --- sub-mesh file ---------------------------------------------------------
    // The bit values of the file header's flags word.
    static constexpr int32_t FILE_FLAG_UV = 1;
    static constexpr int32_t FILE_FLAG_COLOR = 2;
    static constexpr int32_t FILE_FLAG_TANGENT_FRAME = 4;
    static constexpr int32_t FILE_FLAG_SKIN = 8;
    // The flags the layout gives: a UV block with a UV set, a colour block with
    // a colour, a tangent frame with a normal, a skin block with influences.
    int32_t GetFileFlags() const;
    // The sub-mesh's records as the sub-mesh file holds them
    // (objects/TaLoaderSubMesh.h, the one description of the format),
    // replacing what `out` held.
    void BuildSubMesh(CTaLoaderSubMesh& out) const;
    // The whole sub-mesh file, replacing what `out` held.
    void BuildFile(std::vector<uint8_t>& out) const;
    // Writes the file through a temporary file renamed over `path`: a failed
    // write leaves an earlier file whole. False when it was not written (a
    // missing folder, a read-only target); nothing is logged here.
    bool Write(const char* path) const;

private:
    size_t VertexSize() const { return static_cast<size_t>(m_layout.GetVertexSize()); }
    // Points every unique vertex reference at its record.
    void RebuildRefs();

    STaFBXVertexLayout m_layout;
    bool m_bLayoutTaken = false;
    std::vector<STaFBXVertexRef> m_uniqueVertices;
    std::vector<uint8_t> m_vertexBytes;
    std::vector<uint32_t> m_indices;
    std::vector<int32_t> m_boneIds;
    std::vector<CTaFBXMatrix> m_bindMatrices;
};
