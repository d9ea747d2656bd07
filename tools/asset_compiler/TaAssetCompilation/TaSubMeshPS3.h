// TaSubMeshPS3.h -- the asset compiler's own converter of sub-mesh files for
// the PS3 target: triangles in vertex-cache order, vertices renumbered by
// first use, frames packed into 32-bit words, skinned sub-meshes split into
// per-influence records and into groups that fit the skinning budget, and one
// line of size statistics per skinned sub-mesh.
//
// The output is an asset image (files/TaMemoryArea.h) whose root record is 81
// big-endian 32-bit words:
//
//   0 vertex block       4 vertex count      8 bone count          16..31 first vertex per group
//   1 skin-record block  5 influence total   9 most influences     32..47 first skin record per group
//   2 UV block           6 index block       10..12 minimum x,y,z  48..63 vertices per group
//   3 count block        7 triangle count    13..15 maximum x,y,z  64..79 skin records per group
//                                                                   80 group count
//
// Blocks (references tagged 0x80000000 main area, 0xC0000000 video area; 0
// when a block is not written), every word big-endian, 128-byte aligned:
//   vertices       32 bytes: position, u, v, packed tangent, binormal, normal
//   skin records   32 bytes per influence: position, packed tangent,
//                  binormal, normal, bone index, weight
//   UVs            8 bytes per vertex; counts 4 bytes per vertex; indices 12
//                  bytes per triangle
// The root's pointer words are relocated in the order 0, 1, 3, 6, 2.
#pragma once

#include "core/TaString.h"

#include <cstdint>

class CTaLoaderSubMesh;

// Bytes one group of a skinned sub-mesh may hold: its bone matrices (64 bytes
// each), 48 bytes per chunk of four vertices and 32 per influence.
constexpr int32_t TA_SUBMESH_PS3_GROUP_BUDGET = 0x28000;
// Groups the root record has room for.
constexpr int32_t TA_SUBMESH_PS3_MAX_GROUPS = 16;
// Bone indices a sub-mesh may use: the skeleton's limit.
constexpr int32_t TA_SUBMESH_PS3_MAX_BONES = 256;
// Words of the root record.
constexpr int32_t TA_SUBMESH_PS3_ROOT_WORDS = 81;
// The statistics file, an engine path ("S:/submeshsize.csv" below the current
// folder); written only where the folder "S:" exists.
extern const char* const TA_SUBMESH_PS3_STATISTICS_PATH;

// Three values, each limited to -1..1, packed as x (bits 0-10) and y (bits
// 11-21) in 11-bit and z (bits 22-31) in 10-bit two's complement: v >= 0
// gives v x 1023 (511 for z) truncated, v < 0 the negation of v x -1024
// (-512 for z) truncated.
uint32_t PackNormal11_11_10(float x, float y, float z);

// Reorders the triangles for the vertex cache (each keeping its corners in
// order) and renumbers the vertices by first use, moving each record with its
// influences; vertices no triangle uses follow, in their old order. False,
// with nothing changed, when an index is outside the vertex array.
bool OptimizeSubMeshFaces(CTaLoaderSubMesh& mesh);

// Converts one sub-mesh file into its asset image at output. A source that
// cannot be loaded or is refused (an index outside its vertices, a bone index
// outside 0..255, more groups than the root holds) and an image that cannot
// be written give a line on standard error naming the file and raise the
// process error flag (CTaProcess), as a failed converter child does.
void ConvertSubMeshPS3(const TTaString<char>& source, const TTaString<char>& output);

// Forgets the statistics file (closing it), so that the next skinned
// sub-mesh starts a new one; for the tests.
void TaResetSubMeshStatistics();
