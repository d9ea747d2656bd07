// A reader of the PS3 sub-mesh asset images, written from the image and root
// tables (header words, root record, relocations, 128-aligned big-endian
// blocks), and the check of an image against its source sub-mesh.
#pragma once

#include "TaAssetCompilation/TaSubMeshPS3.h"

#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "objects/TaLoaderSubMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ta_submesh_ps3_test
{

// Reads four bytes with the highest first, whatever the host's byte order: 00 0A 55 37 gives
// 0x000A5537. The casts come before the shifts because a byte promotes to a signed int, where a
// shift by 24 could reach the sign bit. Four bytes must be readable.
inline uint32_t BigEndian(const uint8_t* at)
{
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | at[3];
}

// The next multiple of alignment at or above value: 130 with 128 gives 257 / 128 * 128 = 256, and
// 36 with 4 stays 36. The alignment must not be zero; it need not be a power of two.
inline uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// The float's bit pattern, so that values are compared exactly, even 0 against -0. memcpy avoids
// reading the float through a pointer of another type.
inline uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// The signed fields of a packed vector.
inline void Unpack(uint32_t word, int32_t& x, int32_t& y, int32_t& z)
{
    // x sits in bits 0 to 10, y in bits 11 to 21, z in bits 22 to 31. Shifting left puts a field's
    // top bit at bit 31, and shifting back as a signed number spreads that sign: 0x7FDFFBFF gives
    // 1023, 1023 and 511.
    x = static_cast<int32_t>(word << 21) >> 21;
    y = static_cast<int32_t>(word << 10) >> 21;
    z = static_cast<int32_t>(word) >> 22;
}

// An asset image as the tables describe it.
struct SImage
{
    // As ReadImage uses them: word 1 is the size of the root in bytes, 3 of the relocations, 5 of
    // the main area and 7 of the video area; words 2, 4, 6 and 8 are the matching alignments.
    uint32_t Header[9] = {};
    // Words 0 to 3 and 6 refer to blocks: vertices, skin records, UVs, influence counts and
    // indices. Words 4, 5 and 7 count vertices, skin records and triangles.
    std::vector<uint32_t> Root;
    std::vector<uint32_t> Relocations;
    std::vector<uint8_t> Main;
    std::vector<uint8_t> Video;

    // The words of the block a root reference names (count words), or empty
    // for a null reference or one outside its area.
    std::vector<uint32_t> Block(uint32_t reference, size_t count) const
    {
        std::vector<uint32_t> words;
        if (reference == 0)
            return words;
        // The top two bits pick the area, the lower 30 are the offset in it: 0xC0000080 is byte
        // 128 of the video area, 0x80000080 byte 128 of the main one.
        const bool video = (reference & 0xC0000000u) == 0xC0000000u;
        // EXPECT is used because googletest's ASSERT macros need a function returning void.
        EXPECT_TRUE(video || (reference & 0xC0000000u) == 0x80000000u) << std::hex << reference;
        const uint32_t offset = reference & 0x3FFFFFFFu;
        const std::vector<uint8_t>& area = video ? Video : Main;
        EXPECT_EQ(offset % 128, 0u) << "blocks are 128-byte aligned";
        if (offset + count * 4 > area.size())
        {
            ADD_FAILURE() << "block outside its area";
            return words;
        }
        for (size_t i = 0; i < count; ++i)
            words.push_back(BigEndian(area.data() + offset + 4 * i));
        return words;
    }
};

// Walks the parts in file order, each starting at its aligned offset. It appends to the vectors,
// so image must be a fresh one; after a false return it may be partly filled.
inline bool ReadImage(const std::vector<uint8_t>& bytes, SImage& image)
{
    if (bytes.size() < 36)
        return false;
    for (int i = 0; i < 9; ++i)
        image.Header[i] = BigEndian(bytes.data() + 4 * i);
    if (image.Header[0] != 0x000A5537u || image.Header[4] != 4)
        return false;
    // With an alignment of 4 the root starts at 36, right after the nine header words; a root of
    // 81 words then ends at 36 + 324 = 360.
    uint32_t at = AlignUp(36, image.Header[2]);
    if (at + image.Header[1] > bytes.size())
        return false;
    for (uint32_t i = 0; i < image.Header[1] / 4; ++i)
        image.Root.push_back(BigEndian(bytes.data() + at + 4 * i));
    at = AlignUp(at + image.Header[1], 4);
    for (uint32_t i = 0; i < image.Header[3] / 4; ++i)
        image.Relocations.push_back(BigEndian(bytes.data() + at + 4 * i));
    at += image.Header[3];
    at = AlignUp(at, image.Header[6]);
    if (at + image.Header[5] > bytes.size())
        return false;
    image.Main.assign(bytes.begin() + at, bytes.begin() + at + image.Header[5]);
    at = AlignUp(at + image.Header[5], image.Header[8]);
    // The video area must end exactly at the end of the file, so surplus bytes are refused as well
    // as missing ones.
    if (at + image.Header[7] != bytes.size())
        return false;
    image.Video.assign(bytes.begin() + at, bytes.end());
    return true;
}

// Checks every block against the source loaded again and put in the same order.
inline void ExpectBlocksMatch(const std::string& path, const SImage& image)
{
    CTaLoaderSubMesh mesh;
    CTaFileHandle* handle = nullptr;
    ASSERT_EQ(CTaFileSystemUnCached::Open(handle, TTaString<char>(path.c_str()),
                                          e_file_system_open_mode_read_binary, false),
              e_file_system_error_none);
    ASSERT_TRUE(mesh.Load(handle));
    // The conversion reorders faces and vertices, so the source goes through the same step;
    // without it, indices and vertices would not line up.
    ASSERT_TRUE(OptimizeSubMeshFaces(mesh));
    const size_t vertices = mesh.m_vertices.size();
    ASSERT_EQ(image.Root[4], vertices);
    ASSERT_EQ(image.Root[7], mesh.m_triangles.size() / 3);
    const std::vector<uint32_t> indices = image.Block(image.Root[6], mesh.m_triangles.size());
    // Block returns nothing for a null or out-of-range reference, so the size is checked before
    // the elements are.
    ASSERT_EQ(indices.size(), mesh.m_triangles.size());
    for (size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(indices[i], static_cast<uint32_t>(mesh.m_triangles[i]));
    // Eight words per vertex: position, UV and three packed frame vectors. When the image has no
    // vertex block the list is empty and the loop does not run.
    const std::vector<uint32_t> records = image.Block(image.Root[0], vertices * 8);
    for (size_t v = 0; v < records.size() / 8; ++v)
    {
        const STaLoaderSubMeshVertex& vertex = mesh.m_vertices[v];
        const uint32_t expected[8] = {Bits(vertex.Position[0]), Bits(vertex.Position[1]), Bits(vertex.Position[2]),
                                      Bits(vertex.UV[0]), Bits(vertex.UV[1]),
                                      PackNormal11_11_10(vertex.Frame[0], vertex.Frame[1], vertex.Frame[2]),
                                      PackNormal11_11_10(vertex.Frame[3], vertex.Frame[4], vertex.Frame[5]),
                                      PackNormal11_11_10(vertex.Frame[6], vertex.Frame[7], vertex.Frame[8])};
        ASSERT_EQ(std::vector<uint32_t>(records.begin() + 8 * v, records.begin() + 8 * v + 8),
                  std::vector<uint32_t>(expected, expected + 8))
            << "vertex " << v;
    }
    // Without skin records there are no UV, count or skin blocks to compare.
    if (image.Root[5] == 0)
        return;
    const std::vector<uint32_t> uvs = image.Block(image.Root[2], vertices * 2);
    const std::vector<uint32_t> counts = image.Block(image.Root[3], vertices);
    const std::vector<uint32_t> skin = image.Block(image.Root[1], image.Root[5] * 8);
    ASSERT_EQ(skin.size(), image.Root[5] * 8);
    // Skin records lie one after another in vertex order, so this index runs on across vertices:
    // with counts 1, 2 and 1, the third vertex's record is number 3.
    size_t record = 0;
    for (size_t v = 0; v < vertices; ++v)
    {
        const STaLoaderSubMeshVertex& vertex = mesh.m_vertices[v];
        ASSERT_EQ(uvs[2 * v], Bits(vertex.UV[0]));
        ASSERT_EQ(counts[v], vertex.Influences.size());
        for (const STaLoaderSubMeshInfluence& influence : vertex.Influences)
        {
            ASSERT_EQ(skin[8 * record], Bits(influence.Position[0]));
            ASSERT_EQ(skin[8 * record + 5],
                      PackNormal11_11_10(influence.Normal[0], influence.Normal[1], influence.Normal[2]));
            ASSERT_EQ(skin[8 * record + 6], static_cast<uint32_t>(influence.Bone));
            ASSERT_EQ(skin[8 * record + 7], Bits(influence.Weight));
            ++record;
        }
    }
}


} // namespace ta_submesh_ps3_test
