// TaVertexCacheOptimizer.h -- triangle order for the post-transform vertex
// cache, and the cache miss figure that measures it.
//
// TaOptimizeVertexCache returns a permutation of the triangles of an indexed
// triangle list: every triangle comes back exactly once, with its three
// corners in their order; only the order of the triangles changes. It is a
// greedy walk that scores each vertex by its place in a simulated cache of
// TA_VERTEX_CACHE_SIZE entries (recently used vertices score higher, the
// three newest a little less, so that strips do not run away) and by how few
// triangles still wait on it (lonely vertices are finished first), and takes
// the best-scoring triangle among those that touch the cache; when none
// does, the walk resumes at the best-scoring triangle not yet taken.
// Cost: O(indices) time plus the cache's size per emitted triangle; memory
// of three 32-bit words per index and four per vertex.
//
// The FBX mesh importer and the asset compiler's sub-mesh conversion share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The size of the cache the walk simulates.
constexpr uint32_t TA_VERTEX_CACHE_SIZE = 32;

// The new order of the triangles of `indices` (three vertex numbers per
// triangle, each below vertexCount): entry k is the number of the triangle
// that goes to place k. False, with `order` empty, when indexCount is not a
// multiple of 3 or an index is not below vertexCount.
bool TaOptimizeVertexCache(const uint32_t* indices, size_t indexCount, uint32_t vertexCount,
                           std::vector<uint32_t>& order);

// Reorders `indices` in place by TaOptimizeVertexCache; false (the list
// unchanged) when that refuses it.
bool TaOptimizeVertexCacheInPlace(std::vector<uint32_t>& indices, uint32_t vertexCount);

// The average cache miss ratio of drawing `indices` in order through a
// first-in first-out cache of cacheSize entries: vertex loads per triangle
// (between 0.5 for a long regular grid and 3). 0 for an empty list.
double TaVertexCacheMissRatio(const uint32_t* indices, size_t indexCount, uint32_t cacheSize);
