#include "physics/TaCollisionData.h"

#include "core/TaId.h"
#include "files/TaFile.h"
#include "files/TaSerialBlock.h"
#include "files/TaSerialLoader.h"
#include "math/geometry/TaSegment2.h"
#include "math/geometry/TaTriangleDelaunay.h"
#include "physics/TaCollisionCharacterController.h"
#include "physics/TaCollisionManager.h"
#include "physics/TaCollisionSegment.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// A grid's objects in the box around a circle, and in the box around a
// circle swept from a to b.
template <class TGrid, class T>
void GetObjectsNearCircle(const TGrid& grid, const CTaVector2& centre, float radius, CTaArray<T*>& out)
{
    grid.GetObjectArray(centre - CTaVector2(radius, radius), centre + CTaVector2(radius, radius), out);
}

template <class TGrid, class T>
void GetObjectsNearSweep(const TGrid& grid, const CTaVector2& a, const CTaVector2& b, float radius,
                         CTaArray<T*>& out)
{
    grid.GetObjectArray(CTaVector2(std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius),
                        CTaVector2(std::max(a.x, b.x) + radius, std::max(a.y, b.y) + radius), out);
}

// The objects of a pool in pool order, as the grid's lookup array (empty
// when the pool does not exist).
template <class T>
CTaArray<T*> PoolObjects(const CTaPooledObjectManager* manager, const CTaIdentifier& pool)
{
    CTaArray<T*> out;
    if (manager == nullptr)
        return out;
    const CTaObjectPool* objects = manager->FindPool(pool);
    if (objects == nullptr)
        return out;
    for (int32_t i = 0; i < objects->GetObjects().GetCount(); ++i)
        out.Add(static_cast<T*>(objects->GetObjects()[i]));
    return out;
}

// One grid as a size-prefixed block of the file.
template <class Grid, class T>
bool SaveGrid(CTaFile& file, Grid& grid, const CTaArray<T*>& lookup)
{
    return TaWriteSerialBlock(file, [&](ITaSerializer& serializer) { return grid.Serialize(serializer, lookup); });
}

template <class Grid, class T>
bool LoadGrid(CTaFile& file, Grid& grid, const CTaArray<T*>& lookup)
{
    std::vector<unsigned char> buffer;
    if (!TaReadSerialBlock(file, buffer))
        return false;
    CTaSerialLoader loader(buffer.data(), buffer.size());
    grid.Serialize(loader, lookup);
    return true;
}
// The parameter on a-b of the point nearest to p (a-b not degenerate).
float Project(const CTaVector2& a, const CTaVector2& b, const CTaVector2& p)
{
    const CTaVector2 e = b - a;
    return Clamp01(e.DotProduct(p - a) / e.GetSquaredLength());
}

// Twice the signed area of a-b-c, in double: the products of float
// coordinates are exact there, so the sign is right even for segments that
// meet at a shallow angle, where float a e - b^2 is only noise.
double Orientation(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c)
{
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Where two segments cross (each one's ends on opposite sides of the other's
// line, or on it), as a pair 0 apart; false for segments that do not cross
// and for segments on one line (the end points find their overlap).
bool Crossing(const CTaVector2& p1, const CTaVector2& q1, const CTaVector2& p2, const CTaVector2& q2,
              STaClosestPoints& out)
{
    const double o1 = Orientation(p2, q2, p1);
    const double o2 = Orientation(p2, q2, q1);
    const double o3 = Orientation(p1, q1, p2);
    const double o4 = Orientation(p1, q1, q2);
    const bool collinear = (o1 == 0.0 && o2 == 0.0) || (o3 == 0.0 && o4 == 0.0);
    const bool straddles1 = (o1 <= 0.0 && o2 >= 0.0) || (o1 >= 0.0 && o2 <= 0.0);
    const bool straddles2 = (o3 <= 0.0 && o4 >= 0.0) || (o3 >= 0.0 && o4 <= 0.0);
    if (collinear || !straddles1 || !straddles2)
        return false;
    const float s = Clamp01(static_cast<float>(o1 / (o1 - o2)));
    const float t = Clamp01(static_cast<float>(o3 / (o3 - o4)));
    out = STaClosestPoints{0.0f, s, t, p1 + (q1 - p1) * s, p2 + (q2 - p2) * t};
    return true;
}

// Two segments in the plane that do not cross are nearest at an end point of
// one of them: the best of the four end-to-segment pairs.
STaClosestPoints ClosestOfEnds(const CTaVector2& p1, const CTaVector2& q1, const CTaVector2& p2,
                               const CTaVector2& q2)
{
    const float candidates[4][2] = {{0.0f, Project(p2, q2, p1)},
                                    {1.0f, Project(p2, q2, q1)},
                                    {Project(p1, q1, p2), 0.0f},
                                    {Project(p1, q1, q2), 1.0f}};
    STaClosestPoints best{};
    best.squaredDistance = -1.0f;
    for (const auto& c : candidates)
    {
        const CTaVector2 c1 = p1 + (q1 - p1) * c[0];
        const CTaVector2 c2 = p2 + (q2 - p2) * c[1];
        const float d2 = (c1 - c2).GetSquaredLength();
        if (best.squaredDistance < 0.0f || d2 < best.squaredDistance)
            best = STaClosestPoints{d2, c[0], c[1], c1, c2};
    }
    return best;
}
} // namespace

STaClosestPoints TaClosestPointsSegmentSegment(const CTaVector2& p1, const CTaVector2& q1, const CTaVector2& p2,
                                               const CTaVector2& q2)
{
    const CTaVector2 d1 = q1 - p1;
    const CTaVector2 d2 = q2 - p2;
    const CTaVector2 r = p1 - p2;
    const float a = d1.DotProduct(d1);
    const float e = d2.DotProduct(d2);
    const float f = d2.DotProduct(r);
    constexpr float kPoint = 0.001f; // squared length below which a segment is a point
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kPoint && e <= kPoint)
    {
        s = t = 0.0f;
    }
    else if (a <= kPoint)
    {
        s = 0.0f;
        t = Clamp01(f / e);
    }
    else
    {
        const float c = d1.DotProduct(r);
        if (e <= kPoint)
        {
            t = 0.0f;
            s = Clamp01(-c / a);
        }
        else
        {
            // Crossing segments are 0 apart, decided exactly: at a shallow
            // angle the formula below leaves rounding that the small angle
            // scales up (0.999999 for a crossing at 1/1000).
            STaClosestPoints crossing;
            if (Crossing(p1, q1, p2, q2, crossing))
                return crossing;
            const float b = d1.DotProduct(d2);
            const float denominator = a * e - b * b;
            // a e - b^2 = |d1|^2 |d2|^2 sin^2 of the angle between them: for
            // (nearly) parallel segments float rounding leaves only noise, even
            // a negative value, which would throw s to the wrong end. Below the
            // products' precision the nearest pair of these segments, which do
            // not cross, is found among the four end points against the other
            // segment instead.
            if (!(denominator > 1e-5f * a * e))
                return ClosestOfEnds(p1, q1, p2, q2);
            s = Clamp01((b * f - c * e) / denominator);
            t = (b * s + f) / e;
            if (t < 0.0f)
            {
                t = 0.0f;
                s = Clamp01(-c / a);
            }
            else if (t > 1.0f)
            {
                t = 1.0f;
                s = Clamp01((b - c) / a);
            }
        }
    }
    STaClosestPoints result;
    result.s = s;
    result.t = t;
    result.c1 = p1 + d1 * s;
    result.c2 = p2 + d2 * t;
    result.squaredDistance = (result.c1 - result.c2).GetSquaredLength();
    return result;
}

CTaCollisionData::CTaCollisionData() : CTaManaged(CTaIdentifier()), m_poolIdentifier(TAID::GetSingleton()->global)
{
}

CTaCollisionData::CTaCollisionData(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaManaged(name), m_poolIdentifier(pool)
{
}

CTaCollisionData::~CTaCollisionData()
{
    if (CTaCollisionManager::IsInstanced() && CTaCollisionManager::GetInstance()->m_pCurrentCollisionData == this)
        CTaCollisionManager::GetInstance()->m_pCurrentCollisionData = nullptr;
}

void CTaCollisionData::Release() { m_scratch.Deallocate(); }

void CTaCollisionData::Build()
{
    // 1. Segments: the grid's rectangle is the union of their boxes.
    const CTaArray<CTaCollisionSegment*> segments =
        PoolObjects<CTaCollisionSegment>(CTaCollisionSegmentManager::IsInstanced()
                                             ? CTaCollisionSegmentManager::GetInstance()
                                             : nullptr,
                                         m_poolIdentifier);
    if (segments.GetCount() > 0)
    {
        CTaVector2 min(segments[0]->GetMinX(), segments[0]->GetMinY());
        CTaVector2 max(segments[0]->GetMaxX(), segments[0]->GetMaxY());
        for (int32_t i = 1; i < segments.GetCount(); ++i)
        {
            min.x = std::min(min.x, segments[i]->GetMinX());
            min.y = std::min(min.y, segments[i]->GetMinY());
            max.x = std::max(max.x, segments[i]->GetMaxX());
            max.y = std::max(max.y, segments[i]->GetMaxY());
        }
        m_segmentGrid.SetBounds(min, max);
        for (int32_t i = 0; i < segments.GetCount(); ++i)
        {
            const CTaCollisionSegment* s = segments[i];
            const float w = s->GetMaxX() - s->GetMinX();
            const float h = s->GetMaxY() - s->GetMinY();
            const CTaVector2 centre((s->GetMinX() + s->GetMaxX()) * 0.5f, (s->GetMinY() + s->GetMaxY()) * 0.5f);
            m_segmentGrid.AddObject(centre, std::max(w, h), segments[i]);
        }
    }
    // 2. Controllers over the same rectangle, filed with size r as every
    // later move files them.
    m_controllerGrid.SetBounds(m_segmentGrid.GetMin(), m_segmentGrid.GetMax());
    const CTaArray<CTaCollisionCharacterController*> controllers = PoolObjects<CTaCollisionCharacterController>(
        CTaCollisionCharacterControllerManager::IsInstanced() ? CTaCollisionCharacterControllerManager::GetInstance()
                                                              : nullptr,
        m_poolIdentifier);
    for (int32_t i = 0; i < controllers.GetCount(); ++i)
        m_controllerGrid.AddObject(controllers[i]->GetPosition(), controllers[i]->GetRadius(), controllers[i]);
}

void CTaCollisionData::GetCollisionSegmentArray(const CTaVector2& a, const CTaVector2& b,
                                                CTaArray<CTaCollisionSegment*>& out) const
{
    m_segmentGrid.GetObjectArray(a, b, out);
}

void CTaCollisionData::GetCollisionSegmentArray(const CTaVector2& centre, float radius,
                                                CTaArray<CTaCollisionSegment*>& out) const
{
    GetObjectsNearCircle(m_segmentGrid, centre, radius, out);
}

void CTaCollisionData::GetCollisionSegmentArray(const CTaVector2& a, const CTaVector2& b, float radius,
                                                CTaArray<CTaCollisionSegment*>& out) const
{
    GetObjectsNearSweep(m_segmentGrid, a, b, radius, out);
}

namespace
{
// True when the box of p and q lies farther than radius from the centre on
// one axis, by a margin well above the rounding of the closest point and of
// its distance (a few units in the last place of the coordinates involved):
// then no float evaluation of the distance comes within radius. NaN or
// infinite values are never passed over.
bool BoxBeyond(float centre, float radius, float p, float q)
{
    const float lo = std::min(p, q);
    const float hi = std::max(p, q);
    const float reach = std::fabs(radius); // the test squares the radius
    const float margin = 1e-5f * (std::fabs(centre) + std::fabs(lo) + std::fabs(hi) + reach);
    return lo - centre > reach + margin || centre - hi > reach + margin;
}
} // namespace

void CTaCollisionData::GetCollisionSegmentsWithin(const CTaVector2& centre, float radius,
                                                  CTaArray<CTaCollisionSegment*>& out)
{
    m_scratch.SetCount(0);
    GetCollisionSegmentArray(centre, radius, m_scratch);
    // Each candidate's ends lie three links away (the segment's point list,
    // its items, the points), scattered over memory: each link is requested
    // for every candidate before the next is read, so that the waits overlap.
    const int32_t count = m_scratch.GetCount();
    for (int32_t i = 0; i < count; ++i)
        __builtin_prefetch(m_scratch[i]->GetPointListAddress());
    for (int32_t i = 0; i < count; ++i)
        __builtin_prefetch(m_scratch[i]->GetPointItemsAddress());
    for (int32_t i = 0; i < count; ++i)
    {
        for (const CTaCollisionSegmentPoint* point : {m_scratch[i]->GetPoint1(), m_scratch[i]->GetPoint2()})
            if (point)
                __builtin_prefetch(&point->GetTransform().GetPosition());
    }
    const float radius2 = radius * radius;
    for (int32_t i = 0; i < m_scratch.GetCount(); ++i)
    {
        CTaCollisionSegment* s = m_scratch[i];
        const CTaVector2 p = s->GetP1();
        const CTaVector2 q = s->GetP2();
        if (BoxBeyond(centre.x, radius, p.x, q.x) || BoxBeyond(centre.y, radius, p.y, q.y))
            continue;
        if (TaClosestPointsSegmentSegment(centre, centre, p, q).squaredDistance <= radius2)
            out.Add(s);
    }
}

void CTaCollisionData::GetCharacterControllerArray(const CTaVector2& a, const CTaVector2& b,
                                                   CTaArray<CTaCollisionCharacterController*>& out) const
{
    m_controllerGrid.GetObjectArray(a, b, out);
}

void CTaCollisionData::GetCharacterControllerArray(const CTaVector2& centre, float radius,
                                                   CTaArray<CTaCollisionCharacterController*>& out) const
{
    GetObjectsNearCircle(m_controllerGrid, centre, radius, out);
}

void CTaCollisionData::GetCharacterControllerArray(const CTaVector2& a, const CTaVector2& b, float radius,
                                                   CTaArray<CTaCollisionCharacterController*>& out) const
{
    GetObjectsNearSweep(m_controllerGrid, a, b, radius, out);
}

void CTaCollisionData::GetCharacterControllerArray(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c,
                                                   const CTaVector2& d,
                                                   CTaArray<CTaCollisionCharacterController*>& out) const
{
    const CTaVector2 min(std::min(std::min(a.x, b.x), std::min(c.x, d.x)),
                         std::min(std::min(a.y, b.y), std::min(c.y, d.y)));
    const CTaVector2 max(std::max(std::max(a.x, b.x), std::max(c.x, d.x)),
                         std::max(std::max(a.y, b.y), std::max(c.y, d.y)));
    m_controllerGrid.GetObjectArray(min, max, out);
}

bool CTaCollisionData::IsVisible(const CTaVector2& from, const CTaVector2& to)
{
    m_scratch.SetCount(0);
    m_segmentGrid.GetObjectArray(from, to, m_scratch);
    const CTaSegment2 path(from, to);
    for (int32_t i = 0; i < m_scratch.GetCount(); ++i)
    {
        const CTaCollisionSegment* s = m_scratch[i];
        if (!s->IsActive())
            continue;
        const CTaSegment2 wall(s->GetP1(), s->GetP2());
        if (TaSegmentsCross(&path, &wall) == 1)
            return false;
    }
    return true;
}

bool CTaCollisionData::IsVisible(const CTaVector2& from, float radius, const CTaVector2& to)
{
    m_scratch.SetCount(0);
    // Grown by the radius: a wall nearer than the radius but filed more than
    // half a cell outside the bare from-to box must still be seen.
    GetCollisionSegmentArray(from, to, radius, m_scratch);
    const float radius2 = radius * radius;
    for (int32_t i = 0; i < m_scratch.GetCount(); ++i)
    {
        const CTaCollisionSegment* s = m_scratch[i];
        if (!s->IsActive())
            continue;
        if (radius2 >= TaClosestPointsSegmentSegment(from, to, s->GetP1(), s->GetP2()).squaredDistance)
            return false;
    }
    return true;
}

bool CTaCollisionData::Raycast(const CTaVector2& from, const CTaVector2& to, CTaVector2& hit)
{
    m_scratch.SetCount(0);
    m_segmentGrid.GetObjectArray(from, to, m_scratch);
    if (m_scratch.GetCount() == 0)
        return false;
    const CTaVector2 d = to - from;
    const float initial = FLT_MAX;
    float best = initial;
    for (int32_t i = 0; i < m_scratch.GetCount(); ++i)
    {
        const CTaCollisionSegment* s = m_scratch[i];
        if (!s->IsActive())
            continue;
        const CTaVector2 p1 = s->GetP1();
        const CTaVector2 e = s->GetP2() - p1;
        const float denominator = d.x * e.y - d.y * e.x;
        if (std::fabs(denominator) < 1e-5f)
            continue;
        const float t = ((from.y - p1.y) * e.x - (from.x - p1.x) * e.y) / denominator;
        if (!(t >= 0.0f && t <= 1.0f))
            continue;
        const float u = ((from.y - p1.y) * d.x - (from.x - p1.x) * d.y) / denominator;
        if (!(u >= 0.0f && u <= 1.0f))
            continue;
        const CTaVector2 point = from + d * t;
        const float distance2 = (point - from).GetSquaredLength();
        if (distance2 < best)
        {
            hit = point;
            best = distance2;
        }
    }
    return best != initial;
}

bool CTaCollisionData::Save(CTaFileHandle* handle)
{
    if (handle == nullptr)
        return false;
    CTaFile file(handle);
    const CTaArray<CTaCollisionSegment*> segments = PoolObjects<CTaCollisionSegment>(
        CTaCollisionSegmentManager::IsInstanced() ? CTaCollisionSegmentManager::GetInstance() : nullptr,
        m_poolIdentifier);
    const CTaArray<CTaCollisionCharacterController*> controllers = PoolObjects<CTaCollisionCharacterController>(
        CTaCollisionCharacterControllerManager::IsInstanced() ? CTaCollisionCharacterControllerManager::GetInstance()
                                                              : nullptr,
        m_poolIdentifier);
    const bool segmentsSaved = SaveGrid(file, m_segmentGrid, segments);
    const bool controllersSaved = segmentsSaved && SaveGrid(file, m_controllerGrid, controllers);
    return segmentsSaved && controllersSaved;
}

bool CTaCollisionData::Load(CTaFileHandle* handle)
{
    if (handle == nullptr)
        return false;
    CTaFile file(handle);
    const CTaArray<CTaCollisionSegment*> segments = PoolObjects<CTaCollisionSegment>(
        CTaCollisionSegmentManager::IsInstanced() ? CTaCollisionSegmentManager::GetInstance() : nullptr,
        m_poolIdentifier);
    const CTaArray<CTaCollisionCharacterController*> controllers = PoolObjects<CTaCollisionCharacterController>(
        CTaCollisionCharacterControllerManager::IsInstanced() ? CTaCollisionCharacterControllerManager::GetInstance()
                                                              : nullptr,
        m_poolIdentifier);
    return LoadGrid(file, m_segmentGrid, segments) && LoadGrid(file, m_controllerGrid, controllers);
}

void CTaCollisionData::ForgetCollisionSegment(CTaCollisionSegment* segment)
{
    if (!CTaCollisionManager::IsInstanced())
        return;
    CTaCollisionData* data = CTaCollisionManager::GetInstance()->m_pCurrentCollisionData;
    if (data != nullptr)
        data->m_segmentGrid.RemoveObjectEverywhere(segment);
}

void CTaCollisionData::ForgetCharacterController(CTaCollisionCharacterController* controller)
{
    if (!CTaCollisionManager::IsInstanced())
        return;
    CTaCollisionData* data = CTaCollisionManager::GetInstance()->m_pCurrentCollisionData;
    if (data != nullptr)
        data->m_controllerGrid.RemoveObjectEverywhere(controller);
}

CTaCollisionDataManager::CTaCollisionDataManager()
    : CTaPooledObjectManager(TAID::GetSingleton()->collision_data_manager)
{
}

CTaCollisionData* CTaCollisionDataManager::CreateCollisionData(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    auto* data = new CTaCollisionData(pool, name);
    AddObject(pool, data);
    return data;
}

const CTaIdentifier& CTaCollisionDataManager::GetManagedTypeIdentifier() const
{
    static const CTaIdentifier empty;
    return empty;
}
