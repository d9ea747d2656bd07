#include "math/geometry/TaVertexCacheOptimizer.h"

#include <algorithm>
#include <cmath>

namespace
{

// Score weights of the walk: a vertex in cache place p (0 newest) scores
// ((size - p) / (size - 3)) ^ 1.5 beyond the three newest, which score 0.75;
// each vertex adds 2 / sqrt(triangles still waiting on it).
constexpr float TA_LAST_TRIANGLE_SCORE = 0.75f;
constexpr float TA_CACHE_DECAY_POWER = 1.5f;
constexpr float TA_VALENCE_BOOST_SCALE = 2.0f;
constexpr float TA_VALENCE_BOOST_POWER = 0.5f;
constexpr uint32_t TA_VALENCE_TABLE_SIZE = 64;

struct SScoreTables
{
    float Cache[TA_VERTEX_CACHE_SIZE];
    float Valence[TA_VALENCE_TABLE_SIZE];

    SScoreTables()
    {
        for (uint32_t i = 0; i < TA_VERTEX_CACHE_SIZE; ++i)
        {
            if (i < 3)
            {
                Cache[i] = TA_LAST_TRIANGLE_SCORE;
            }
            else
            {
                const float scaler = 1.0f / static_cast<float>(TA_VERTEX_CACHE_SIZE - 3);
                const float score = 1.0f - static_cast<float>(i - 3) * scaler;
                Cache[i] = std::pow(score, TA_CACHE_DECAY_POWER);
            }
        }
        Valence[0] = 0.0f;
        for (uint32_t i = 1; i < TA_VALENCE_TABLE_SIZE; ++i)
            Valence[i] = TA_VALENCE_BOOST_SCALE * std::pow(static_cast<float>(i), -TA_VALENCE_BOOST_POWER);
    }
};

const SScoreTables& ScoreTables()
{
    static const SScoreTables tables;
    return tables;
}

float VertexScore(int32_t cachePosition, uint32_t liveTriangles)
{
    if (liveTriangles == 0)
        return -1.0f; // no triangle waits on it any more
    const SScoreTables& tables = ScoreTables();
    float score = cachePosition >= 0 ? tables.Cache[cachePosition] : 0.0f;
    score += liveTriangles < TA_VALENCE_TABLE_SIZE
                 ? tables.Valence[liveTriangles]
                 : TA_VALENCE_BOOST_SCALE * std::pow(static_cast<float>(liveTriangles), -TA_VALENCE_BOOST_POWER);
    return score;
}

} // namespace

bool TaOptimizeVertexCache(const uint32_t* indices, size_t indexCount, uint32_t vertexCount,
                           std::vector<uint32_t>& order)
{
    order.clear();
    if (indexCount % 3 != 0 || (indexCount > 0 && !indices))
        return false;
    for (size_t i = 0; i < indexCount; ++i)
    {
        if (indices[i] >= vertexCount)
            return false;
    }
    const size_t triangleCount = indexCount / 3;
    if (triangleCount == 0)
        return true;

    // Triangles of each vertex, as one array cut by offsets; a degenerate
    // triangle lists a vertex twice, which the counts follow.
    std::vector<uint32_t> liveCount(vertexCount, 0);
    for (size_t i = 0; i < indexCount; ++i)
        ++liveCount[indices[i]];
    std::vector<uint32_t> offsets(static_cast<size_t>(vertexCount) + 1, 0);
    for (uint32_t v = 0; v < vertexCount; ++v)
        offsets[v + 1] = offsets[v] + liveCount[v];
    std::vector<uint32_t> vertexTriangles(indexCount);
    {
        std::vector<uint32_t> fill(offsets.begin(), offsets.end() - 1);
        for (size_t i = 0; i < indexCount; ++i)
            vertexTriangles[fill[indices[i]]++] = static_cast<uint32_t>(i / 3);
    }

    std::vector<int32_t> cachePosition(vertexCount, -1);
    std::vector<float> vertexScore(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
        vertexScore[v] = VertexScore(-1, liveCount[v]);
    std::vector<float> triangleScore(triangleCount);
    for (size_t t = 0; t < triangleCount; ++t)
        triangleScore[t] = vertexScore[indices[3 * t]] + vertexScore[indices[3 * t + 1]] +
                           vertexScore[indices[3 * t + 2]];
    std::vector<uint8_t> taken(triangleCount, 0);

    // The simulated cache, newest first, with room for the three vertices
    // pushed in front before the oldest fall out.
    uint32_t cache[TA_VERTEX_CACHE_SIZE + 3];
    uint32_t cacheCount = 0;
    uint32_t scratch[TA_VERTEX_CACHE_SIZE + 3];

    order.reserve(triangleCount);
    size_t cursor = 0; // every triangle before it is taken
    int64_t best = -1;
    while (order.size() < triangleCount)
    {
        if (best < 0)
        {
            // Nothing in the cache leads on: the best triangle not yet taken,
            // searched from the cursor (scores of far triangles only change
            // when a neighbour is taken, so this stays close to linear).
            while (taken[cursor])
                ++cursor;
            float bestScore = -1.0f;
            const size_t end = std::min(triangleCount, cursor + 1024);
            for (size_t t = cursor; t < end; ++t)
            {
                if (!taken[t] && triangleScore[t] > bestScore)
                {
                    bestScore = triangleScore[t];
                    best = static_cast<int64_t>(t);
                }
            }
        }

        const size_t triangle = static_cast<size_t>(best);
        taken[triangle] = 1;
        order.push_back(static_cast<uint32_t>(triangle));

        // The triangle's vertices go to the front of the cache, the rest of
        // the cache follows in its order.
        uint32_t newCount = 0;
        for (int j = 0; j < 3; ++j)
        {
            const uint32_t v = indices[3 * triangle + static_cast<size_t>(j)];
            if (std::find(scratch, scratch + newCount, v) == scratch + newCount)
                scratch[newCount++] = v;
            // The triangle no longer waits on v.
            uint32_t* first = vertexTriangles.data() + offsets[v];
            uint32_t* last = first + liveCount[v];
            uint32_t* found = std::find(first, last, static_cast<uint32_t>(triangle));
            if (found != last)
            {
                std::swap(*found, *(last - 1));
                --liveCount[v];
            }
        }
        for (uint32_t k = 0; k < cacheCount; ++k)
        {
            if (std::find(scratch, scratch + newCount, cache[k]) == scratch + newCount)
                scratch[newCount++] = cache[k];
        }
        // Vertices pushed out of the cache lose their place.
        for (uint32_t k = TA_VERTEX_CACHE_SIZE; k < newCount; ++k)
            cachePosition[scratch[k]] = -1;
        cacheCount = std::min(newCount, TA_VERTEX_CACHE_SIZE);
        std::copy(scratch, scratch + cacheCount, cache);

        // New scores for the cached vertices and their waiting triangles;
        // the best of those leads the next step.
        for (uint32_t k = 0; k < cacheCount; ++k)
        {
            const uint32_t v = cache[k];
            cachePosition[v] = static_cast<int32_t>(k);
            const float score = VertexScore(static_cast<int32_t>(k), liveCount[v]);
            const float change = score - vertexScore[v];
            vertexScore[v] = score;
            for (uint32_t n = 0; n < liveCount[v]; ++n)
                triangleScore[vertexTriangles[offsets[v] + n]] += change;
        }
        best = -1;
        float bestScore = -1.0f;
        for (uint32_t k = 0; k < cacheCount; ++k)
        {
            const uint32_t v = cache[k];
            for (uint32_t n = 0; n < liveCount[v]; ++n)
            {
                const uint32_t t = vertexTriangles[offsets[v] + n];
                if (triangleScore[t] > bestScore)
                {
                    bestScore = triangleScore[t];
                    best = t;
                }
            }
        }
    }
    return true;
}

bool TaOptimizeVertexCacheInPlace(std::vector<uint32_t>& indices, uint32_t vertexCount)
{
    std::vector<uint32_t> order;
    if (!TaOptimizeVertexCache(indices.data(), indices.size(), vertexCount, order))
        return false;
    std::vector<uint32_t> reordered(indices.size());
    for (size_t k = 0; k < order.size(); ++k)
    {
        const size_t from = 3 * static_cast<size_t>(order[k]);
        reordered[3 * k] = indices[from];
        reordered[3 * k + 1] = indices[from + 1];
        reordered[3 * k + 2] = indices[from + 2];
    }
    indices.swap(reordered);
    return true;
}

double TaVertexCacheMissRatio(const uint32_t* indices, size_t indexCount, uint32_t cacheSize)
{
    const size_t triangleCount = indexCount / 3;
    if (triangleCount == 0 || cacheSize == 0)
        return triangleCount == 0 ? 0.0 : 3.0;
    // For each vertex the number of loads before its own: it is still cached
    // while at most cacheSize - 1 loads came after it.
    uint32_t largest = 0;
    for (size_t i = 0; i < triangleCount * 3; ++i)
        largest = std::max(largest, indices[i]);
    std::vector<uint64_t> loadedAt(static_cast<size_t>(largest) + 1, UINT64_MAX);
    uint64_t loads = 0;
    for (size_t i = 0; i < triangleCount * 3; ++i)
    {
        const uint64_t at = loadedAt[indices[i]];
        if (at == UINT64_MAX || loads - at > cacheSize)
        {
            loadedAt[indices[i]] = loads;
            ++loads;
        }
    }
    return static_cast<double>(loads) / static_cast<double>(triangleCount);
}
