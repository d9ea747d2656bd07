#include "physics/TaRVO.h"

#include "physics/TaCollisionCharacterController.h"
#include "physics/TaCollisionData.h"
#include "physics/TaCollisionManager.h"
#include "physics/TaCollisionSegment.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kSearchMargin = 500.0f; // neighbours and walls within r + 500
constexpr float kNearMargin = 200.0f;   // companions count within r + 200
constexpr float kProbeLength = 200.0f;  // how far ahead walls are looked for
constexpr float kNoCollision = 1000000.0f;
constexpr float kCompanionTimeFactor = 10.0f;

// One wall of the current query: its start, its vector (end - start) and its
// bounding box, flat so the penalty loop touches no segment object.
struct SWallRecord
{
    CTaVector2 start;
    CTaVector2 vector;
    CTaVector2 min;
    CTaVector2 max;
};
static_assert(sizeof(SWallRecord) == 8 * sizeof(float), "a wall record is 8 floats");

// Shared by every instance: written by a query, read by its penalties.
SWallRecord s_aWallRecords[CTaRVO::MAX_WALLS];
int32_t s_iWallRecordCount = 0;

struct SSampling
{
    int32_t passes;
    int32_t rings;
    int32_t samplesPerRing;
};
constexpr SSampling kSamplings[] = {{2, 2, 5}, {3, 3, 7}, {3, 4, 7}};

bool IsSampling(int type) { return type >= 0 && type < static_cast<int>(std::size(kSamplings)); }

// Removes every slot whose element the predicate picks, moving the last
// element into the slot and looking at the same slot again (order not kept).
template <class T, class Remove>
void RemoveSwapLast(CTaArray<T>& list, Remove remove)
{
    for (int32_t i = 0; i < list.GetCount();)
    {
        if (remove(list[i]))
        {
            list[i] = list[list.GetCount() - 1];
            list.SetCount(list.GetCount() - 1);
        }
        else
        {
            ++i;
        }
    }
}
} // namespace

CTaRVO::CTaRVO(int type)
{
    Initialize(IsSampling(type) ? type : RVO_TYPE_LOW);
}

CTaRVO::~CTaRVO()
{
    m_aNeighbours.Deallocate();
    m_aWalls.Deallocate();
    m_aNeighbourRecords.Deallocate();
}

void CTaRVO::Initialize(int type)
{
    if (!IsSampling(type))
        return;
    m_iPasses = kSamplings[type].passes;
    m_iRings = kSamplings[type].rings;
    m_iSamplesPerRing = kSamplings[type].samplesPerRing;
    BuildSamples();
}

void CTaRVO::BuildSamples()
{
    // Sample 0 at the origin, then ring j at radius (rings - j) / rings
    // starting at angle 2 pi j / rings, so the rings interleave.
    m_iSampleCount = 0;
    m_aSamples[m_iSampleCount++] = CTaVector2(0.0f, 0.0f);
    const float step = 2.0f * kPi / static_cast<float>(m_iSamplesPerRing);
    for (int32_t j = 0; j < m_iRings; ++j)
    {
        const float factor = static_cast<float>(m_iRings - j) / static_cast<float>(m_iRings);
        float angle = static_cast<float>(j) / static_cast<float>(m_iRings) * 2.0f * kPi;
        for (int32_t i = 0; i < m_iSamplesPerRing; ++i)
        {
            m_aSamples[m_iSampleCount++] = CTaVector2(std::cos(angle) * factor, std::sin(angle) * factor);
            angle += step;
        }
    }
}

int32_t CTaRVO::GetWallRecordCount() { return s_iWallRecordCount; }

void CTaRVO::ComputeRVO(CTaCollisionCharacterController* controller, CTaCollisionCharacterController* ignored,
                        float speedLimit, const CTaVector2& wanted, CTaVector2& result,
                        const CTaArray<CTaCollisionCharacterController*>& companions)
{
    ComputeRVO_Quorl(controller, ignored, speedLimit, wanted, result, companions);
}

void CTaRVO::ComputeRVO_Quorl(CTaCollisionCharacterController* controller,
                              CTaCollisionCharacterController* ignored, float speedLimit, const CTaVector2& wanted,
                              CTaVector2& result, const CTaArray<CTaCollisionCharacterController*>& companions)
{
    if (controller == nullptr)
    {
        result = CTaVector2(0.0f, 0.0f);
        return;
    }
    const float r = controller->GetRadius();
    m_position = controller->GetPosition();
    m_velocity = controller->GetVelocity();
    m_fRadius = r;
    m_fSearchRadius = r + kSearchMargin;
    m_fNearRadius = r + kNearMargin;
    GatherNeighbours(controller, ignored, companions);
    GatherWalls(controller);

    m_fSpeedMax = speedLimit;
    // No candidate but (0, 0) fits a limit of 0 or below; its penalty then
    // needs no inverse.
    m_fSpeedMaxInverse = speedLimit > 0.0f ? 1.0f / speedLimit : 0.0f;

    result = Search(speedLimit, wanted, [&](const CTaVector2& v, float best) {
        return computePenality_Quorl(v, wanted, best);
    });
}

void CTaRVO::GatherNeighbours(CTaCollisionCharacterController* controller,
                              CTaCollisionCharacterController* ignored,
                              const CTaArray<CTaCollisionCharacterController*>& companions)
{
    m_aNeighbours.SetCount(0);
    m_aNeighbourRecords.SetCount(0);
    const CTaCollisionData* data = CTaCollisionManager::GetInstance()->m_pCurrentCollisionData;
    if (data == nullptr)
        return;
    const CTaVector2 p = controller->GetPosition();
    data->GetCharacterControllerArray(p, m_fSearchRadius, m_aNeighbours);

    // The controller itself, then the ignored one: one occurrence each.
    for (CTaCollisionCharacterController* drop : {controller, ignored})
    {
        const int32_t at = drop != nullptr ? m_aNeighbours.Find(drop) : -1;
        if (at >= 0)
        {
            m_aNeighbours[at] = m_aNeighbours[m_aNeighbours.GetCount() - 1];
            m_aNeighbours.SetCount(m_aNeighbours.GetCount() - 1);
        }
    }
    // Disabled ones and those beyond the search radius; companions beyond the
    // near radius.
    const float search2 = m_fSearchRadius * m_fSearchRadius;
    const float near2 = m_fNearRadius * m_fNearRadius;
    RemoveSwapLast(m_aNeighbours, [&](CTaCollisionCharacterController* n) {
        const float d2 = (n->GetPosition() - p).GetSquaredLength();
        if (!n->IsEnabled() || d2 > search2)
            return true;
        return d2 > near2 && companions.Find(n) >= 0;
    });
    const float r = controller->GetRadius();
    for (int32_t i = 0; i < m_aNeighbours.GetCount(); ++i)
    {
        const CTaCollisionCharacterController* n = m_aNeighbours[i];
        SNeighbourRecord record;
        record.offset = n->GetPosition() - p;
        record.velocity = n->GetVelocity();
        const float reach = n->GetRadius() + r;
        record.clearance = record.offset.GetSquaredLength() - reach * reach;
        record.timeFactor = companions.Find(m_aNeighbours[i]) >= 0 ? kCompanionTimeFactor : 1.0f;
        m_aNeighbourRecords.Add(record);
    }
}

void CTaRVO::GatherWalls(const CTaCollisionCharacterController* controller)
{
    m_aWalls.SetCount(0);
    s_iWallRecordCount = 0;
    const CTaCollisionData* data = CTaCollisionManager::GetInstance()->m_pCurrentCollisionData;
    if (data == nullptr)
        return;
    const CTaVector2 p = controller->GetPosition();
    data->GetCollisionSegmentArray(p, m_fSearchRadius, m_aWalls);

    const int32_t count = std::min(m_aWalls.GetCount(), MAX_WALLS);
    for (int32_t i = 0; i < count; ++i)
    {
        // Relative end positions, as every collision test reads them; a wall
        // with one point has a zero vector, one with none lies at the origin.
        const CTaCollisionSegment* wall = m_aWalls[i];
        const CTaVector2 start = wall->GetPoint1() != nullptr ? wall->GetP1() : CTaVector2(0.0f, 0.0f);
        const CTaVector2 end = wall->GetPoint2() != nullptr ? wall->GetP2() : start;
        SWallRecord& record = s_aWallRecords[i];
        record.start = start;
        record.vector = end - start;
        record.min = start.Minimum(end);
        record.max = start.Maximum(end);
    }
    s_iWallRecordCount = count;
}

float CTaRVO::ComputePenalty(const CTaVector2& v, const CTaVector2& wanted) const
{
    return computePenality_Quorl(v, wanted, std::numeric_limits<float>::infinity());
}

float CTaRVO::computePenality_Quorl(const CTaVector2& v, const CTaVector2& wanted, float bound) const
{
    // The collision term is positive, so a candidate whose distance terms
    // alone reach the bound cannot get below it: skip the collision tests.
    const float current = m_fWeightCurrent * (v - m_velocity).GetLength() * m_fSpeedMaxInverse;
    const float towards = m_fWeightWanted * (v - wanted).GetLength() * m_fSpeedMaxInverse;
    if (current + towards >= bound)
        return current + towards;

    const CTaVector2& p = m_position;
    const float r = m_fRadius;
    float t = kNoCollision;

    // Neighbours: the first time the two circles touch when the neighbour
    // keeps its velocity and this controller takes v reciprocally (half the
    // change each: relative velocity 2v - w - w_n).
    const CTaVector2 own = v * 2.0f - m_velocity;
    for (int32_t i = 0; i < m_aNeighbourRecords.GetCount(); ++i)
    {
        const SNeighbourRecord& n = m_aNeighbourRecords[i];
        const CTaVector2 e = own - n.velocity;
        const float e2 = e.GetSquaredLength();
        if (e2 < 0.0001f)
            continue;
        const float b = n.offset.DotProduct(e);
        const float discriminant = b * b - n.clearance * e2;
        if (discriminant < 0.0f)
            continue;
        const float tn = (b - std::sqrt(discriminant)) / e2 * n.timeFactor;
        // Overlapping already (tn < 0): nothing to gain by avoiding.
        if (tn >= 0.0f && tn < t)
            t = tn;
    }

    // The term only grows as t falls: once the penalty so far reaches the
    // bound, the walls cannot bring it back below.
    const float sofar = current + m_fWeightCollision / (m_fTimeScale * t + 0.1f) + towards;
    if (sofar >= bound)
        return sofar;

    // Walls: a probe 200 long from p along v. A wall the probe passes within
    // r counts by the distance from p to its nearest point, and stops
    // everything when that lies within 2r (t = 0, the end of the search).
    if (s_iWallRecordCount > 0)
    {
        const float length = v.GetLength();
        const CTaVector2 q = length > 0.0f ? p + v * (kProbeLength / length) : p;
        const CTaVector2 boxMin = p.Minimum(q) - CTaVector2(r, r);
        const CTaVector2 boxMax = p.Maximum(q) + CTaVector2(r, r);
        const float r2 = r * r;
        for (int32_t i = 0; i < s_iWallRecordCount; ++i)
        {
            const SWallRecord& wall = s_aWallRecords[i];
            if (wall.max.x < boxMin.x || wall.min.x > boxMax.x || wall.max.y < boxMin.y || wall.min.y > boxMax.y)
                continue;
            const STaClosestPoints closest = TaClosestPointsSegmentSegment(p, q, wall.start, wall.start + wall.vector);
            if (closest.squaredDistance > r2)
                continue;
            const float h = (p - closest.c2).GetLength();
            if (h < 2.0f * r)
            {
                t = 0.0f;
                break;
            }
            t = std::min(t, 10.0f * h);
        }
    }

    return current + m_fWeightCollision / (m_fTimeScale * t + 0.1f) + towards;
}
