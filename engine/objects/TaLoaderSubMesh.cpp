/*
 * Moves a sub-mesh between its file bytes and plain vertex and triangle arrays, with one Serialize
 * routine that loads, saves or measures according to the serializer it is handed. A load runs in a
 * fixed order: BytesHoldCounts walks the raw bytes, Serialize fills the arrays, then CheckRecords
 * tests the indices. A failure in any of these ends in Refuse, which empties the object and keeps
 * the reason. A save runs Serialize twice, first to measure the buffer and then to fill it. The
 * Compute methods only read the finished arrays.
 */
#include "objects/TaLoaderSubMesh.h"

#include "core/TaLog.h"

#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaSerialLoader.h"
#include "files/TaSerialSaver.h"
#include "files/TaSerialSizer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace
{

constexpr float TA_FLOAT_LARGEST = 3.4028235e38f;
// 1 / 255, the step of a stored colour byte.
constexpr float TA_COLOR_BYTE_STEP = 0.003921569f;

// A colour component as its stored byte: x 255 truncated, low 8 bits; a value
// no 32-bit integer holds gives 0.
unsigned char TaColorToByte(float component)
{
    // The range is tested before the cast because converting an out-of-range value to an integer
    // is undefined; NaN fails both comparisons and gives 0 too. Values past 1 wrap instead of
    // clamping: 0.5 gives 127, 1.0 gives 255, but 1.01 gives 257 and so byte 1.
    const double scaled = static_cast<double>(component) * 255.0;
    if (!(scaled > -2147483649.0 && scaled < 2147483648.0))
        return 0;
    return static_cast<unsigned char>(static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xffu);
}

// With a count of 0 the pointer is never touched, so the data of an empty vector may be passed.
void TaSerializeFloats(ITaSerializer& serializer, float* values, int count)
{
    for (int i = 0; i < count; ++i)
        serializer.Serialize(values[i]);
}

// Copied bytewise because a colour part is 7 bytes long, which leaves later fields off 4-byte
// boundaries. The caller must have checked that four bytes remain.
int32_t TaReadInt32(const uint8_t* at)
{
    int32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

} // namespace

// Leaves m_sLoadError alone: both loads empty it themselves, and Refuse sets it after clearing.
void CTaLoaderSubMesh::Clear()
{
    m_triangles.clear();
    m_triangles.shrink_to_fit();
    m_vertices.clear();
    m_vertices.shrink_to_fit();
    m_iReserved0 = 0;
    m_iReserved1 = 0;
    m_iVertexCount = 0;
    m_iFlags = 0;
    m_iTriangleCount = 0;
    m_iExtraCount = 0;
}

// Not const even when saving or measuring, since arrays are resized and colours rounded on the
// way. Resizing trusts the counts just read, so bytes from outside must pass BytesHoldCounts
// first.
bool CTaLoaderSubMesh::Serialize(ITaSerializer& serializer)
{
    serializer.Serialize(m_iReserved0);
    serializer.Serialize(m_iReserved1);
    serializer.Serialize(m_iVertexCount);
    serializer.Serialize(m_iFlags);
    serializer.Serialize(m_iTriangleCount);
    serializer.Serialize(m_iExtraCount);

    // These are computed after the header has gone through, so a load uses the file's counts. A
    // negative count gives no records. When saving, the counts rule: with m_iVertexCount 2 and
    // five vertices, the last three are dropped.
    const size_t vertexCount = m_iVertexCount > 0 ? static_cast<size_t>(m_iVertexCount) : 0;
    const size_t extraFloats = m_iExtraCount > 0 ? static_cast<size_t>(m_iExtraCount) * 3 : 0;
    if (m_vertices.size() != vertexCount)
        m_vertices.resize(vertexCount);
    for (STaLoaderSubMeshVertex& vertex : m_vertices)
    {
        TaSerializeFloats(serializer, vertex.Position, 3);
        if (m_iFlags & e_flag_uv)
        {
            // Locals, so a save writes zeros here and a load drops whatever the file holds.
            int word = 0;
            float pad = 0.0f;
            serializer.Serialize(word);
            TaSerializeFloats(serializer, vertex.UV, 2);
            serializer.Serialize(pad);
        }
        if (m_iFlags & e_flag_color)
        {
            int word = 0;
            serializer.Serialize(word);
            unsigned char bytes[3];
            for (int c = 0; c < 3; ++c)
            {
                // A save writes this byte; a load overwrites it with the file's byte before it is
                // used.
                bytes[c] = TaColorToByte(vertex.Color[c]);
                serializer.Serialize(bytes[c]);
                // The step lies slightly above 1 / 255, so truncating the result later yields the
                // same byte and repeated saves do not darken the colour. A save also leaves the
                // rounded colour in memory.
                vertex.Color[c] = static_cast<float>(bytes[c]) * TA_COLOR_BYTE_STEP;
            }
        }
        if (m_iFlags & e_flag_tangent_frame)
            TaSerializeFloats(serializer, vertex.Frame, 9);
        if (m_iFlags & e_flag_influences)
        {
            // Starts from the array's own size, which is what a save writes; a load replaces it
            // and the array follows.
            int count = static_cast<int>(vertex.Influences.size());
            serializer.Serialize(count);
            const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
            if (vertex.Influences.size() != wanted)
                vertex.Influences.resize(wanted);
            for (STaLoaderSubMeshInfluence& influence : vertex.Influences)
            {
                TaSerializeFloats(serializer, influence.Position, 3);
                TaSerializeFloats(serializer, influence.Tangent, 3);
                TaSerializeFloats(serializer, influence.Binormal, 3);
                TaSerializeFloats(serializer, influence.Normal, 3);
                int bone = influence.Bone;
                serializer.Serialize(bone);
                influence.Bone = bone;
                serializer.Serialize(influence.Weight);
            }
        }
        if (m_iFlags & e_flag_extra)
        {
            if (vertex.Extra.size() != extraFloats)
                vertex.Extra.resize(extraFloats);
            TaSerializeFloats(serializer, vertex.Extra.data(), static_cast<int>(extraFloats));
        }
    }

    const size_t indexCount = m_iTriangleCount > 0 ? static_cast<size_t>(m_iTriangleCount) * 3 : 0;
    if (m_triangles.size() != indexCount)
        m_triangles.resize(indexCount);
    for (int32_t& index : m_triangles)
    {
        int value = index;
        serializer.Serialize(value);
        index = value;
    }
    return true;
}

// Mirrors the field sizes in Serialize, so a change to the format must be made in both. Bytes left
// over after the last triangle are accepted.
bool CTaLoaderSubMesh::BytesHoldCounts(const uint8_t* data, size_t size)
{
    if (!data || size < 24)
        return false;
    const int32_t vertices = TaReadInt32(data + 8);
    const int32_t flags = TaReadInt32(data + 12);
    const int32_t triangles = TaReadInt32(data + 16);
    const int32_t extras = TaReadInt32(data + 20);
    // A negative extra count matters only when its flag is set, as Serialize ignores it otherwise.
    if (vertices < 0 || triangles < 0 || ((flags & e_flag_extra) && extras < 0))
        return false;
    uint64_t at = 24;
    // With UV and colour, for example, 12 + 16 + 7 = 35 bytes per vertex.
    const uint64_t fixedPart = 12 + ((flags & e_flag_uv) ? 16 : 0) + ((flags & e_flag_color) ? 7 : 0) +
                               ((flags & e_flag_tangent_frame) ? 36 : 0);
    const uint64_t extraPart = (flags & e_flag_extra) ? static_cast<uint64_t>(extras) * 12 : 0;
    // Every vertex needs at least 12 bytes, so the walk ends after at most
    // size / 12 steps whatever the count says.
    for (int32_t v = 0; v < vertices; ++v)
    {
        at += fixedPart;
        if (flags & e_flag_influences)
        {
            // The fixed part may already have run past the end, so the count is read only once its
            // four bytes are known to exist.
            if (at + 4 > size)
                return false;
            const int32_t n = TaReadInt32(data + at);
            if (n < 0)
                return false;
            at += 4 + static_cast<uint64_t>(n) * INFLUENCE_BYTES;
        }
        at += extraPart;
        if (at > size)
            return false;
    }
    // Three bare vertices and one triangle need 24 + 36 + 12 = 72 bytes; 71 are refused. The
    // 64-bit sum keeps large counts from wrapping into a small total.
    at += static_cast<uint64_t>(triangles) * 12;
    return at <= size;
}

bool CTaLoaderSubMesh::Load(CTaFileHandle* handle)
{
    Clear();
    m_sLoadError.clear();
    // This exit neither closes the handle nor logs, unlike the later ones.
    if (!handle || handle->GetOpenMode() != e_file_system_open_mode_read_binary)
    {
        m_sLoadError = "not open for binary reading";
        return false;
    }
    // Copied now because closing deletes the handle, and the name is still needed for error lines.
    const std::string name = handle->GetName().GetText();
    const int size = CTaFileSystemUnCached::GetSize(handle);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    const int read = size > 0 ? CTaFileSystemUnCached::Read(handle, bytes.data(), size) : 0;
    // Closed before the results are judged, so a short read does not leave the handle open.
    const bool closed = CTaFileSystemUnCached::Close(handle) == e_file_system_error_none;
    if (size < 0 || read != size || !closed)
        return Refuse(name.c_str(), "the file could not be read whole");
    return LoadFromMemory(bytes.data(), bytes.size(), name.c_str());
}

bool CTaLoaderSubMesh::LoadFromMemory(const uint8_t* data, size_t size, const char* name)
{
    Clear();
    m_sLoadError.clear();
    if (!BytesHoldCounts(data, size))
        return Refuse(name, "its counts need more bytes than it holds, or one is negative");
    // The loader only reads through its pointer.
    CTaSerialLoader loader(const_cast<uint8_t*>(data), static_cast<unsigned long>(size));
    if (!Serialize(loader) || loader.hasOverflowed())
        return Refuse(name, "its records end early");
    std::string why;
    if (!CheckRecords(why))
        return Refuse(name, why);
    return true;
}

// No upper limit is set on bones, since the skeleton's size is not known here. Without vertices,
// any triangle index fails.
bool CTaLoaderSubMesh::CheckRecords(std::string& why) const
{
    const size_t vertexCount = m_vertices.size();
    for (size_t i = 0; i < m_triangles.size(); ++i)
    {
        const int32_t index = m_triangles[i];
        if (index < 0 || static_cast<size_t>(index) >= vertexCount)
        {
            // Three indices make a triangle, so a fault at position 7 is reported as triangle 2.
            why = "triangle index " + std::to_string(index) + " of triangle " + std::to_string(i / 3) +
                  " is outside its " + std::to_string(vertexCount) + " vertices";
            return false;
        }
    }
    for (size_t v = 0; v < vertexCount; ++v)
    {
        for (const STaLoaderSubMeshInfluence& influence : m_vertices[v].Influences)
        {
            if (influence.Bone < 0)
            {
                why = "vertex " + std::to_string(v) + " names bone " + std::to_string(influence.Bone);
                return false;
            }
        }
    }
    return true;
}

// Returns false so that callers can refuse and return in one statement; a null name is logged as
// empty.
bool CTaLoaderSubMesh::Refuse(const char* name, const std::string& why)
{
    Clear();
    m_sLoadError = why;
    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_MESH, 0, "Unable to load the sub-mesh '%s': %s", name ? name : "",
          why.c_str());
    return false;
}

// Size brings the arrays into line with the counts first, so the second pass writes exactly the
// bytes measured.
bool CTaLoaderSubMesh::SaveToMemory(std::vector<uint8_t>& out)
{
    out.assign(static_cast<size_t>(Size()), 0);
    CTaSerialSaver saver(out.data(), static_cast<unsigned long>(out.size()));
    return Serialize(saver) && !saver.hasOverflowed();
}

bool CTaLoaderSubMesh::Save(CTaFileHandle* handle)
{
    if (!handle || handle->GetOpenMode() != e_file_system_open_mode_write_binary)
        return false;
    std::vector<uint8_t> bytes;
    bool written = SaveToMemory(bytes);
    const int size = static_cast<int>(bytes.size());
    written = written && (size == 0 || CTaFileSystemUnCached::Write(handle, bytes.data(), size) == size);
    if (!written)
    {
        // Close would commit the file, so a failed write has to end in Discard.
        CTaFileSystemUnCached::Discard(handle);
        return false;
    }
    return CTaFileSystemUnCached::Close(handle) == e_file_system_error_none;
}

// An empty sub-mesh measures 24 bytes, the header alone.
int32_t CTaLoaderSubMesh::Size()
{
    CTaSerialSizer sizer;
    Serialize(sizer);
    return static_cast<int32_t>(sizer.GetLength());
}

int32_t CTaLoaderSubMesh::ComputeMaxBoneInfluenceCount() const
{
    size_t most = 0;
    for (const STaLoaderSubMeshVertex& vertex : m_vertices)
        most = std::max(most, vertex.Influences.size());
    return static_cast<int32_t>(most);
}

int32_t CTaLoaderSubMesh::ComputeMaxBoneCount() const
{
    int32_t highest = 0;
    for (const STaLoaderSubMeshVertex& vertex : m_vertices)
    {
        for (const STaLoaderSubMeshInfluence& influence : vertex.Influences)
            highest = std::max(highest, influence.Bone);
    }
    // Bones 0, 4 and 2 give 5, enough entries for a table indexed by bone. The test keeps the + 1
    // from overflowing.
    return highest < INT32_MAX ? highest + 1 : INT32_MAX;
}

void CTaLoaderSubMesh::ComputeAABB(float& minX, float& minY, float& minZ, float& maxX, float& maxY,
                                   float& maxZ) const
{
    // The box starts inside out so that the first vertex replaces both ends. A NaN coordinate
    // loses every comparison and leaves the box unchanged.
    minX = minY = minZ = TA_FLOAT_LARGEST;
    maxX = maxY = maxZ = -TA_FLOAT_LARGEST;
    for (const STaLoaderSubMeshVertex& vertex : m_vertices)
    {
        minX = std::min(minX, vertex.Position[0]);
        minY = std::min(minY, vertex.Position[1]);
        minZ = std::min(minZ, vertex.Position[2]);
        maxX = std::max(maxX, vertex.Position[0]);
        maxY = std::max(maxY, vertex.Position[1]);
        maxZ = std::max(maxZ, vertex.Position[2]);
    }
}
