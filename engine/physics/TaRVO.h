// CTaRVO: sampled reciprocal-velocity-obstacle avoidance for one character
// controller at a time. The engine holds one, inside the path-finder manager;
// the controller groups call it for each member every frame.
//
// A query samples candidate velocities on rings around a centre (first the
// wanted velocity), scores each by a penalty -- distance from the wanted and
// from the current velocity, plus the nearness of the first collision with a
// neighbouring controller or a wall -- and searches again around the best
// candidate at half the scale, for a fixed number of passes.
//
// Neighbours and walls come from the grids of the collision manager's current
// collision data, in a box of the controller's radius + 500 around it; with
// no current data a query sees no neighbour and no wall. The walls of a query
// (at most 1024) are copied once into flat records with bounding boxes, held
// in one table shared by every instance.
//
// Cost: samples are computed once by Initialize; a query allocates only when
// its working lists grow. Queries share the wall table and the working lists:
// they must not overlap. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "math/TaVector2.h"

#include <cstdint>

class CTaCollisionCharacterController;
class CTaCollisionSegment;

class CTaRVO
{
public:
    // Sampling density: 0 coarse (11 candidates a pass), 1 medium (22),
    // 2 fine (29).
    enum ETaRVOType
    {
        RVO_TYPE_LOW = 0,
        RVO_TYPE_MEDIUM = 1,
        RVO_TYPE_HIGH = 2,
    };

    // The most walls one query considers, and the most candidates a pass
    // tries (1 + 7 samples on each of 4 rings).
    static constexpr int32_t MAX_WALLS = 1024;
    static constexpr int32_t MAX_SAMPLES = 29;

    // The counts of the type; any other value gets those of type 0.
    explicit CTaRVO(int type = RVO_TYPE_LOW);
    CTaRVO(const CTaRVO&) = delete;
    CTaRVO& operator=(const CTaRVO&) = delete;
    // Frees both working lists.
    virtual ~CTaRVO();

    // The sampling of the type (passes, rings, samples per ring); any other
    // value leaves everything unchanged.
    void Initialize(int type);
    // Does nothing: the lists are kept for the next query.
    void Release() {}

    // The velocity for `controller`, near `wanted`, no longer than
    // `speedLimit`, that keeps clear of the neighbouring controllers and the
    // walls. `ignored` (may be null) is never an obstacle; the companions (the
    // controller's group) are obstacles only within the controller's
    // radius + 200 and count with ten times their time to collision. A null
    // controller gives (0, 0).
    void ComputeRVO(CTaCollisionCharacterController* controller, CTaCollisionCharacterController* ignored,
                    float speedLimit, const CTaVector2& wanted, CTaVector2& result,
                    const CTaArray<CTaCollisionCharacterController*>& companions);

    // --- the sampling and the last query (for tools, tests and debug views) ---
    int32_t GetRefinementPassCount() const { return m_iPasses; }
    int32_t GetRingCount() const { return m_iRings; }
    int32_t GetSamplesPerRing() const { return m_iSamplesPerRing; }
    // 1 + rings × samples per ring; sample 0 is (0, 0), then the rings from
    // the outermost (radius 1) inwards, all in the unit disc.
    int32_t GetSampleCount() const { return m_iSampleCount; }
    const CTaVector2& GetSample(int32_t index) const { return m_aSamples[index]; }

    float GetSpeedMax() const { return m_fSpeedMax; }
    float GetSearchRadius() const { return m_fSearchRadius; }
    float GetNearRadius() const { return m_fNearRadius; }
    // The neighbours and walls the last query considered.
    const CTaArray<CTaCollisionCharacterController*>& GetNeighbourArray() const { return m_aNeighbours; }
    const CTaArray<CTaCollisionSegment*>& GetWallArray() const { return m_aWalls; }
    // The number of wall records written by the last query of any instance.
    static int32_t GetWallRecordCount();

    // The search of a query with any penalty function (float(CTaVector2)):
    // centre = wanted, scale = speedLimit / 2; each pass tries the samples
    // centre + scale × sample in order, skips those longer than the limit,
    // keeps the first of the smallest penalties below 1000000, and makes it
    // the centre ((0, 0) when no candidate qualifies); the scale halves. The
    // last centre is the result.
    template <class Penalty>
    CTaVector2 Search(float speedLimit, const CTaVector2& wanted, Penalty&& penalty) const
    {
        CTaVector2 centre = wanted;
        float scale = 0.5f * speedLimit;
        for (int32_t pass = 0; pass < m_iPasses; ++pass)
        {
            float bestPenalty = 1000000.0f;
            CTaVector2 best(0.0f, 0.0f);
            for (int32_t i = 0; i < m_iSampleCount; ++i)
            {
                const CTaVector2 v = centre + m_aSamples[i] * scale;
                if (v.GetLength() > speedLimit)
                    continue;
                const float value = penalty(v);
                if (value < bestPenalty) // strictly: of equal penalties the earlier sample stays
                {
                    bestPenalty = value;
                    best = v;
                }
            }
            centre = best;
            scale *= 0.5f;
        }
        return centre;
    }

    // The penalty of candidate v against the last query's neighbours and
    // walls (the query's controller, speed limit and wanted velocity); what
    // the search minimises.
    float ComputePenalty(const CTaCollisionCharacterController* controller, const CTaVector2& v,
                         const CTaVector2& wanted) const;

private:
    void ComputeRVO_Quorl(CTaCollisionCharacterController* controller, CTaCollisionCharacterController* ignored,
                          float speedLimit, const CTaVector2& wanted, CTaVector2& result,
                          const CTaArray<CTaCollisionCharacterController*>& companions);
    // Algorithms of one query: the neighbour list, the wall records.
    void GatherNeighbours(CTaCollisionCharacterController* controller, CTaCollisionCharacterController* ignored,
                          const CTaArray<CTaCollisionCharacterController*>& companions);
    void GatherWalls(const CTaCollisionCharacterController* controller);
    float computePenality_Quorl(const CTaVector2& position, float radius, const CTaVector2& v,
                                const CTaVector2& current, const CTaVector2& wanted) const;
    void BuildSamples();

    float m_fSpeedMax = 0.0f;
    float m_fSpeedMaxInverse = 0.0f;
    float m_fTimeScale = 0.5f;
    float m_fSearchRadius = 50.0f;
    float m_fNearRadius = 30.0f;
    CTaArray<CTaCollisionCharacterController*> m_aNeighbours;
    CTaArray<CTaCollisionSegment*> m_aWalls;
    float m_fWeightWanted = 2.6f;
    float m_fWeightCurrent = 2.4f;
    float m_fWeightCollision = 3.0f;
    int32_t m_iPasses = 2;
    int32_t m_iRings = 2;
    int32_t m_iSamplesPerRing = 5;

    // Beside each neighbour: 10 for a companion, 1 for any other (its time to
    // collision is multiplied by it).
    CTaArray<float> m_aNeighbourTimeFactors;
    int32_t m_iSampleCount = 0;
    CTaVector2 m_aSamples[MAX_SAMPLES];
};
