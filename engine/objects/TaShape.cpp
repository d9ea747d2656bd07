#include "objects/TaShape.h"

#include "core/TaId.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "objects/TaControlPoint.h"
#include "render/primitives/TaPrimitiveShapes.h"

#include <cfloat>

// --- CTaShape ---------------------------------------------------------------------------

CTaShape::CTaShape(const CTaIdentifier& name, EStatus status)
    : CTaCurveShape(name, TAID::GetSingleton()->resource_type_shape, status)
{
}

CTaVector3 CTaShape::PointPosition(const CTaMovable& point) const
{
    return point.GetRelativePosition();
}

void CTaShape::PlacePoint(CTaMovable& point, const CTaVector3& position) const
{
    point.SetRelativePosition(position, true);
}

// Segment s runs from point s (Q1) to point s + 1 (Q2) with Q0 and Q3 their
// outer neighbours; a closed curve appends a stand-in copy of point 0 for
// the build, wraps Q0 to the last real point and Q3 to point 1; an open one
// mirrors the end points (2 P0 - P1, 2 Pn-1 - Pn-2).
void CTaShape::BuildSegments()
{
    CTaArray<CTaControlPoint*>& points = GetControlPoints();
    ResizeSegments(0);
    CTaControlPoint* closing = AppendClosingPoint(points[0]->GetRelativePosition());
    const int m = points.GetCount();
    auto at = [&](int i) { return points[i]->GetRelativePosition(); };
    for (int s = 0; s + 1 < m; ++s)
    {
        CTaVector3 q0;
        if (s > 0)
            q0 = at(s - 1);
        else if (closing)
            q0 = at(m - 2);
        else
            q0 = at(0) * 2.0f - at(1);
        CTaVector3 q3;
        if (s + 2 < m)
            q3 = at(s + 2);
        else if (closing)
            q3 = at(1);
        else
            q3 = at(m - 1) * 2.0f - at(m - 2);
        const CTaVector3 q1 = at(s);
        const CTaVector3 q2 = at(s + 1);
        ResizeSegments(s + 1);
        SetSegment(s, CTaCubicInterpolator::CatmullRomBasis(), q0, q1, q2, q3);
    }
    RemoveClosingPoint(closing);
}

// --- CTaShapeInstance ---------------------------------------------------------------------

CTaShapeInstance::CTaShapeInstance()
    : CTaMovable(TAID::GetSingleton()->empty_identifier, TAID::GetSingleton()->empty_identifier, e_axis_xyz),
      m_pShape(nullptr), m_aabb(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f))
{
}

CTaShapeInstance::CTaShapeInstance(const CTaShapeInstance& other)
    : CTaMovable(other), m_pShape(other.m_pShape), m_aabb(other.m_aabb)
{
}

CTaShapeInstance& CTaShapeInstance::operator=(const CTaShapeInstance& other)
{
    if (&other == this)
        return *this;
    CTaMovable::operator=(other);
    m_pShape = other.m_pShape;
    m_aabb = other.m_aabb;
    return *this;
}

CTaShapeInstance::~CTaShapeInstance()
{
    CTaShapeInstance::Release();
}

void CTaShapeInstance::Release()
{
    CTaMovable::Release();
    m_pShape = nullptr;
}

const CTaIdentifier& CTaShapeInstance::GetResourceName() const
{
    return m_pShape ? m_pShape->GetIdentifier() : TAID::GetSingleton()->empty_identifier;
}

float CTaShapeInstance::GetLength() const
{
    return m_pShape ? m_pShape->GetLength() * ScaleX() : 0.0f;
}

float CTaShapeInstance::GetTimeAtDistance(float d) const
{
    if (!m_pShape)
        return 0.0f;
    return m_pShape->GetTimeAtDistance(ScaleX() != 0.0f ? d / ScaleX() : 0.0f);
}

CTaVector3 CTaShapeInstance::GetPositionAtTime(float t) const
{
    if (!m_pShape)
        return GetWorldPosition();
    return m_pShape->GetPositionAtTime(t).TransformPosition(GetWorldTM());
}

void CTaShapeInstance::Render(const CTaMatrix44& matrix, float step, const CTaRGBA<float>& colour) const
{
    if (m_pShape)
        m_pShape->Render(GetWorldTM().MultiplyCorrect(matrix), step, colour);
}

// Samples at the distances 0, L f, 2 L f, ... up to L (L the instance's
// length), each the shape's position at the parameter of that distance
// carried once through world x matrix. (Carrying it through the world
// matrix first as well would count the placement twice.)
void CTaShapeInstance::ComputeAABB(const CTaMatrix44& matrix, float fraction)
{
    const CTaMatrix44 m = matrix.MultiplyBugged(GetWorldTM());
    CTaVector3 minimum(FLT_MAX, FLT_MAX, FLT_MAX);
    CTaVector3 maximum(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    const float length = GetLength();
    auto take = [&](float s) {
        const float t = m_pShape ? m_pShape->GetTimeAtDistance(ScaleX() != 0.0f ? s / ScaleX() : 0.0f) : 0.0f;
        const CTaVector3 local = m_pShape ? m_pShape->GetPositionAtTime(t) : CTaVector3(0.0f, 0.0f, 0.0f);
        const CTaVector3 p = local.Transform(m);
        minimum = CTaVector3(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
        maximum = CTaVector3(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
    };
    const float step = length * fraction;
    if (length > 0.0f && step > 0.0f)
    {
        // Counted steps, so that rounding neither loses the end nor loops.
        const int count = static_cast<int>(length / step + 1e-4f);
        for (int k = 0; k <= count && k <= 100000; ++k)
            take(std::min(static_cast<float>(k) * step, length));
    }
    else
        take(0.0f);
    m_aabb = CTaAABB3(minimum, maximum);
}

// --- CTaShapeManager ------------------------------------------------------------------------

CTaShapeManager::~CTaShapeManager()
{
    Clear();
    m_aInstances.Deallocate();
    CTaResourceManagerManager::GetInstance()->RemoveManager(this);
}

CTaShape* CTaShapeManager::CreateEmptyObject(const TTaString<char>& path)
{
    return new CTaShape(CTaIdentifier(CTaFilePath(path, false).getFileName()), CTaResource::e_status_unloaded);
}

bool CTaShapeManager::Initialize(const TTaString<char>& folder, const TTaString<char>&)
{
    Release();
    SetIdentifier(TAID::GetSingleton()->resource_type_shape);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    ScanForFileType(folder, "shape");
    return true;
}

void CTaShapeManager::Release()
{
    Clear();
    CTaResourceManagerManager::GetInstance()->RemoveManager(this);
    CTaResourceManager::Release();
}

void CTaShapeManager::Clear()
{
    for (int32_t i = 0; i < m_aInstances.GetCount(); ++i)
        delete m_aInstances[i];
    m_aInstances.SetCount(0);
}

CTaShape* CTaShapeManager::CreateShape(const TTaString<char>& name)
{
    CTaShape* shape = new CTaShape(CTaIdentifier(name), CTaResource::e_status_loaded);
    AddShape(shape);
    return shape;
}

void CTaShapeManager::AddShape(CTaShape* shape)
{
    AddObject(shape, TTaString<char>());
}

CTaShapeInstance* CTaShapeManager::CreateShapeInstance(const TTaString<char>& shape, const TTaString<char>& name)
{
    CTaShapeInstance* instance = new CTaShapeInstance();
    instance->SetIdentifier(CTaIdentifier(name));
    instance->SetShape(FindShape(shape));
    m_aInstances.Add(instance);
    return instance;
}

void CTaShapeManager::AddShapeInstance(CTaShapeInstance* instance)
{
    if (instance)
        m_aInstances.Add(instance);
}

CTaShapeInstance* CTaShapeManager::FindShapeInstance(const TTaString<char>& name) const
{
    const CTaIdentifier identifier(name);
    for (int32_t i = 0; i < m_aInstances.GetCount(); ++i)
    {
        if (m_aInstances[i]->GetIdentifier() == identifier)
            return m_aInstances[i];
    }
    return nullptr;
}

CTaArray<CTaIdentifier> CTaShapeManager::GetShapeInstanceNameArray() const
{
    CTaArray<CTaIdentifier> names;
    for (int32_t i = 0; i < m_aInstances.GetCount(); ++i)
        names.Add(m_aInstances[i]->GetIdentifier());
    return names;
}

void CTaShapeManager::DestroyShapeInstance(CTaShapeInstance* instance)
{
    if (instance && m_aInstances.Remove(instance))
        delete instance;
}

void CTaShapeManager::DebugRenderShapeControlPoints(const CTaShape* shape, const CTaMatrix44& viewProjection,
                                                    const CTaArray<CTaControlPoint*>& selected)
{
    if (!shape)
        return;
    CTaPrimitiveBox box;
    box.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(2.0f, 2.0f, 2.0f), CTaRGBA<float>(0.0f, 0.0f, 1.0f, 1.0f));
    box.BeginRender(CTaMatrix44(1), true);
    for (int i = 0; i < shape->GetControlPointCount(); ++i)
    {
        const CTaControlPoint* point = shape->GetControlPoint(i);
        const bool isSelected = selected.Find(const_cast<CTaControlPoint*>(point)) >= 0;
        box.SetColor(isSelected ? CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f) : CTaRGBA<float>(0.0f, 0.0f, 1.0f, 1.0f));
        box.SetWorldViewProjection(
            CTaMatrix44::makeTranslation(point->GetRelativePosition()).MultiplyCorrect(viewProjection));
        box.Render();
    }
    box.EndRender();
    box.Release();
}
