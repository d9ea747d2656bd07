#include "objects/TaSpline2.h"

#include <algorithm>
#include <cfloat>

const STaObjectKind CTaSpline2Manager::KIND = {
    &TAID::spline2_manager, &TAID::spline, {}, nullptr, "spline2_auto", "%s%03d", false, false};

CTaSpline2::CTaSpline2(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaSpline2(pool, name, true, CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f),
                 CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f), White())
{
}

CTaSpline2::CTaSpline2(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const CTaVector3& p1,
                       const CTaVector3& p2, const CTaVector3& p3, const CTaVector3& p4,
                       const CTaRGBA<float>& colour)
    : TTaLayerObjectKind(pool, name, e_type_spline2, shown, colour, CTaVector3(0.0f, 0.0f, 0.0f),
                         CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f)),
      m_p1(p1), m_p2(p2), m_p3(p3), m_p4(p4)
{
}

void CTaSpline2::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    float minimumX = FLT_MAX, minimumY = FLT_MAX;
    float maximumX = -FLT_MAX, maximumY = -FLT_MAX;
    for (const CTaVector3* p : {&m_p1, &m_p2, &m_p3, &m_p4})
    {
        minimumX = std::min(minimumX, p->x);
        minimumY = std::min(minimumY, p->y);
        maximumX = std::max(maximumX, p->x);
        maximumY = std::max(maximumY, p->y);
    }
    center = CTaVector2((minimumX + maximumX) * 0.5f, (minimumY + maximumY) * 0.5f);
    extentX = (maximumX - minimumX) * 0.5f;
    extentY = (maximumY - minimumY) * 0.5f;
}

CTaSpline2* CTaSpline2Manager::CreateSpline2(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                                             bool shown, const CTaVector3& p1, const CTaVector3& p2,
                                             const CTaVector3& p3, const CTaVector3& p4,
                                             const CTaRGBA<float>& colour)
{
    if (!layer)
        return nullptr;
    return Place(pool, new CTaSpline2(pool, name, shown, p1, p2, p3, p4, colour), layer);
}

CTaSpline2* CTaSpline2Manager::CreateSpline2AutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                                     const CTaVector3& p1, const CTaVector3& p2,
                                                     const CTaVector3& p3, const CTaVector3& p4,
                                                     const CTaRGBA<float>& colour)
{
    if (!layer)
        return nullptr;
    return CreateSpline2(pool, GenerateAutoName(pool), layer, shown, p1, p2, p3, p4, colour);
}
