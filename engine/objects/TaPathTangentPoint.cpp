#include "objects/TaPathTangentPoint.h"

#include "core/TaId.h"
#include "objects/TaControlPoint.h"

namespace
{
CTaPathTangentPoint::CurveHandler g_curveHandler = nullptr;
} // namespace

CTaPathTangentPoint::CTaPathTangentPoint(const CTaVector3& position)
    : CTaPathTangentPoint(TAID::GetSingleton()->empty_identifier, position)
{
}

CTaPathTangentPoint::CTaPathTangentPoint(const CTaIdentifier& name, const CTaVector3& position)
    : CTaMovable(TAID::GetSingleton()->empty_identifier, name, e_axis_xyz, position, CTaEulerAngles(0.0f, 0.0f, 0.0f),
                 CTaVector3(1.0f, 1.0f, 1.0f)),
      m_pControlPoint(nullptr)
{
}

CTaPathTangentPoint::CTaPathTangentPoint(const CTaPathTangentPoint& other)
    : CTaMovable(other), m_pControlPoint(nullptr)
{
}

CTaPathTangentPoint& CTaPathTangentPoint::operator=(const CTaPathTangentPoint& other)
{
    if (&other == this)
        return *this;
    CTaMovable::operator=(other);
    m_pControlPoint = other.m_pControlPoint;
    return *this;
}

CTaPathTangentPoint::~CTaPathTangentPoint()
{
    CTaMovable::Release();
}

const CTaArray<CTaReflectionInformation>& CTaPathTangentPoint::GetReflectionInformationArray() const
{
    return CTaMovable::GetReflectionInformationArray();
}

void CTaPathTangentPoint::UpdateCallBack(EUpdateType type)
{
    CTaMovable::UpdateCallBack(type);
    if (type != e_update_position || !m_pControlPoint)
        return;
    CTaMovable* path = m_pControlPoint->GetParent();
    if (path && g_curveHandler)
        g_curveHandler(path);
}

void CTaPathTangentPoint::SetCurveHandler(CurveHandler handler)
{
    g_curveHandler = handler;
}

CTaPathTangentPoint::CurveHandler CTaPathTangentPoint::GetCurveHandler()
{
    return g_curveHandler;
}
