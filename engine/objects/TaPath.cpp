#include "objects/TaPath.h"

#include "core/TaLog.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaPathTangentPoint.h"
#include "objects/TaPointManager.h"
#include "render/primitives/TaPrimitiveCurved.h"
#include "render/primitives/TaPrimitiveShapes.h"
#include "scene/TaGlobalSettings.h"

#include <cmath>
#include <cstdio>

namespace
{
const CTaIdentifier& PathEmpty()
{
    return TAID::GetSingleton()->empty_identifier;
}

CTaIdentifier PathIndexedName(const CTaIdentifier& name, int index)
{
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), ".%d", index);
    return CTaIdentifier(name.DebugString() + suffix);
}

bool PathIsPath(const CTaMovable* movable)
{
    return movable && movable->GetTypeIdentifier() == TAID::GetSingleton()->path;
}

// "true" sets, "false" clears, anything else (or nothing) keeps.
void PathReadFlag(const CTaScriptTreeNode* node, const CTaIdentifier& attribute, bool& flag)
{
    TTaString<char> text;
    if (!node->GetAttributeValueAsString(attribute, text))
        return;
    if (text == "true")
        flag = true;
    else if (text == "false")
        flag = false;
}

CTaPoint* PathMakePathPoint(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return new CTaPathPoint(pool, name);
}

// The movable loader hands over each point read as a child of a path. A
// point beyond the path's capacity cannot be listed: it is destroyed, so
// that the list, the curve and the children keep to the same points.
void PathTakeChildPoint(CTaMovable* owner, CTaMovable* child)
{
    CTaPoint* point = static_cast<CTaPoint*>(child);
    if (point->GetTypeIdentifier() != TAID::GetSingleton()->control_point)
        return;
    CTaPath* path = static_cast<CTaPath*>(owner);
    CTaPathPoint* pathPoint = static_cast<CTaPathPoint*>(point);
    if (path->GetPointIndex(pathPoint) >= 0 || path->AddPoint(pathPoint))
        return;
    CTaPointManager* points = CTaPointManager::GetInstance();
    CTaManaged* doomed = pathPoint;
    if (points->ObjectAlreadyExists(pathPoint))
        points->DestroyObject(doomed);
    else
    {
        pathPoint->Release();
        delete pathPoint;
    }
}

// A handle moved: its point's path rebuilds.
void PathRebuildPath(CTaMovable* path)
{
    if (PathIsPath(path))
        static_cast<CTaPath*>(path)->GenerateSplineInterpolators();
}

CTaPath* PathPathOf(void* object)
{
    return static_cast<CTaPath*>(static_cast<CTaManaged*>(object));
}
const CTaPath* PathPathOf(const void* object)
{
    return static_cast<const CTaPath*>(static_cast<const CTaManaged*>(object));
}
void PathSetClosedValue(void* object, const void* value)
{
    // The reflected entry writes the curve's flag only; GenerateSplineClosed
    // notices the change.
    const_cast<CTaPathShape&>(PathPathOf(object)->GetCurve()).SetClosed(*static_cast<const bool*>(value));
}
const void* PathGetClosedValue(const void* object)
{
    static bool s_closed;
    s_closed = PathPathOf(object)->IsClosed();
    return &s_closed;
}

// The colour of unfinished paths pulses: the accumulator grows by 0.1 per
// path drawn, process wide.
float g_pathPulse = 0.0f;
} // namespace

// --- CTaPathPoint -----------------------------------------------------------------------

CTaPathPoint::CTaPathPoint() : CTaControlPoint(), m_bBreakable(false)
{
}

CTaPathPoint::CTaPathPoint(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaControlPoint(pool, name), m_bBreakable(false)
{
}

CTaPathPoint::CTaPathPoint(const CTaPathPoint& other) : CTaControlPoint(other), m_bBreakable(other.m_bBreakable)
{
    SetIdentifier(other.GetIdentifier());
    SetRelativePosition(other.GetRelativePosition(), true);
}

CTaPathPoint::~CTaPathPoint()
{
    CTaPathPoint::Release();
}

void CTaPathPoint::Release()
{
    LeaveOwner();
    CTaControlPoint::Release();
}

const CTaArray<CTaReflectionInformation>& CTaPathPoint::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        CTaArray<CTaReflectionInformation> records = CTaControlPoint::GetReflectionInformationArray();
        records.Add(CTaReflectionInformation(CTaIdentifier("Tangent breakable"), CTaReflectionInformation::e_bool,
                                             TA_REFLECTION_OFFSET(CTaPathPoint, m_bBreakable), nullptr, nullptr,
                                             nullptr, nullptr, nullptr));
        return records;
    }();
    return s_aRecords;
}

CTaObject* CTaPathPoint::Copy(const CTaIdentifier& name) const
{
    return FinishPointCopy(new CTaPathPoint(*this), &name, true);
}

CTaObject* CTaPathPoint::Duplicate() const
{
    return FinishPointCopy(new CTaPathPoint(*this), nullptr, false);
}

bool CTaPathPoint::SerializeFrom(CTaScriptTreeNode* node)
{
    if (!CTaControlPoint::SerializeFrom(node))
        return false;
    if (node)
        PathReadFlag(node, TAID::GetSingleton()->breakable, m_bBreakable);
    return true;
}

bool CTaPathPoint::SerializeTo(CTaScriptTreeNode* node)
{
    CTaPoint::SerializeTo(node);
    node->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->breakable, m_bBreakable ? "true" : "false"));
    return true;
}

void CTaPathPoint::RebuildOwner() const
{
    if (GetParentPointIdentifier() == PathEmpty() || !CTaPathManager::IsInstanced())
        return;
    CTaMovable* path =
        dynamic_cast<CTaMovable*>(CTaPathManager::GetInstance()->FindObject(GetPoolIdentifier(),
                                                                            GetParentPointIdentifier()));
    PathRebuildPath(path);
}

void CTaPathPoint::UpdateCallBack(EUpdateType type)
{
    CTaControlPoint::UpdateCallBack(type);
    if (type == e_update_position)
        RebuildOwner();
}

void CTaPathPoint::SetPosition(const CTaVector3& position, bool recursive)
{
    SetRelativePosition(position, recursive);
    PathRebuildPath(GetPointParent());
}

void CTaPathPoint::Translate(const CTaVector3& offset, bool recursive)
{
    CTaMovable::Translate(offset, recursive);
    PathRebuildPath(GetPointParent());
}

// The other handle goes to the mirror image of the moved one through the
// point, in world space (both are the point's children).
void CTaPathPoint::Mirror(CTaPathTangentPoint* moved, CTaPathTangentPoint* other, const CTaVector3& position)
{
    if (!moved || !other)
        return;
    moved->SetRelativePosition(position, true);
    if (!m_bBreakable)
        other->SetWorldPosition(GetWorldPosition() * 2.0f - moved->GetWorldPosition(), true);
    if (CTaPathManager::IsInstanced())
        CTaPathManager::GetInstance()->GenerateSplineInterpolators();
}

void CTaPathPoint::TranslateIn(const CTaVector3& position)
{
    Mirror(GetIn(), GetOut(), position);
}

void CTaPathPoint::TranslateOut(const CTaVector3& position)
{
    Mirror(GetOut(), GetIn(), position);
}

void CTaPathPoint::RenamePoints()
{
    if (GetIn())
        GetIn()->SetIdentifier(GetIdentifier().Append("_in"));
    if (GetOut())
        GetOut()->SetIdentifier(GetIdentifier().Append("_out"));
}

// --- CTaPath: life ---------------------------------------------------------------------------

CTaPath::CTaPath(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaMovable(pool, name), m_curve(PathEmpty(), CTaResource::e_status_unloaded), m_bLastClosed(false),
      m_lastType(CTaPathShape::EType::e_type_hermite), m_bNeedSort(false), m_bDone(false)
{
}

CTaPath::CTaPath(const CTaPath& other)
    : CTaMovable(other), m_curve(PathEmpty(), CTaResource::e_status_unloaded), m_bLastClosed(other.IsClosed()),
      m_lastType(other.GetType()), m_bNeedSort(other.m_bNeedSort), m_bDone(other.m_bDone)
{
    m_curve.SetClosed(other.IsClosed());
    m_curve.SetType(other.GetType());
    for (int32_t i = 0; i < other.m_aPoints.GetCount(); ++i)
    {
        const CTaPathPoint* source = other.m_aPoints[i];
        CTaPathPoint* point = new CTaPathPoint(*source);
        point->SetPoolIdentifier(GetPoolIdentifier());
        AddPoint(point);
        point->SetWorldPosition2(source->GetWorldPosition2(), true);
    }
    SortPoint();
}

CTaPath::~CTaPath()
{
    // Points still listed (a path deleted without its release) must not
    // reach it afterwards.
    for (int32_t i = 0; i < m_aPoints.GetCount(); ++i)
        m_aPoints[i]->SetPointParent(nullptr);
    m_curve.Reset();
}

void CTaPath::Release()
{
    CTaMovable::Release();
    m_aPoints.SetCount(0);
    m_curve.Reset();
    m_curve.SetClosed(m_bLastClosed);
}

const CTaArray<CTaReflectionInformation>& CTaPath::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        CTaArray<CTaReflectionInformation> records = CTaMovable::GetReflectionInformationArray();
        records.Add(CTaReflectionInformation(CTaIdentifier("Closed"), CTaReflectionInformation::e_bool, 0, nullptr,
                                             nullptr, nullptr, PathSetClosedValue, PathGetClosedValue));
        return records;
    }();
    return s_aRecords;
}

CTaObject* CTaPath::Copy(const CTaIdentifier& name) const
{
    CTaPath* copy = new CTaPath(*this);
    if (name != PathEmpty())
    {
        copy->SetIdentifier(name);
        copy->RenamePathPoint();
    }
    copy->DuplicateDataSets(*this);
    return copy;
}

CTaObject* CTaPath::Duplicate() const
{
    return FinishDuplicate(new CTaPath(*this));
}

void CTaPath::AddObjectIntoEngine()
{
    for (int32_t i = 0; i < m_aPoints.GetCount(); ++i)
        AddChild(m_aPoints[i], true);
    CTaMovable::AddObjectIntoEngine();
}

void CTaPath::RenameObject(const CTaIdentifier& name)
{
    CTaPathManager::GetInstance()->RenameObject(this, name);
}

// --- reading and writing ---------------------------------------------------------------

bool CTaPath::SerializeTo(CTaScriptTreeNode* node)
{
    if (!CTaMovable::SerializeTo(node))
        return false;
    const TAID* id = TAID::GetSingleton();
    node->AddAttribute(CTaScriptTreeAttribute(id->closed, IsClosed() ? "true" : "false"));
    node->AddAttribute(CTaScriptTreeAttribute(
        id->type, GetType() == CTaPathShape::EType::e_type_bezier ? "bezier" : "hermite"));
    return true;
}

bool CTaPath::SerializeFrom(CTaScriptTreeNode* node)
{
    if (!CTaMovable::SerializeFrom(node))
        return false;
    if (node)
    {
        const TAID* id = TAID::GetSingleton();
        TTaString<char> type;
        if (node->GetAttributeValueAsString(id->type, type))
        {
            if (type == "hermite")
                m_curve.SetType(CTaPathShape::EType::e_type_hermite);
            else if (type == "bezier")
                m_curve.SetType(CTaPathShape::EType::e_type_bezier);
        }
        bool closed = IsClosed();
        PathReadFlag(node, id->closed, closed);
        SetClosed(closed);
    }
    m_bDone = true;
    m_lastType = GetType();
    GenerateSplineInterpolators();
    return true;
}

// --- points -------------------------------------------------------------------------------

bool CTaPath::GetPointArray(CTaArray<CTaPoint*>& points) const
{
    for (int32_t i = 0; i < m_aPoints.GetCount(); ++i)
        points.Add(m_aPoints[i]);
    return true;
}

CTaPathPoint* CTaPath::GetPoint(int index) const
{
    const int n = m_aPoints.GetCount();
    if (index < 0 || index > n || n == 0)
        return nullptr;
    return m_aPoints[index == n ? 0 : index];
}

CTaPathPoint* CTaPath::FindPoint(const CTaIdentifier& name) const
{
    const int index = GetPointIndex(name);
    return index >= 0 ? m_aPoints[index] : nullptr;
}

int CTaPath::GetPointIndex(const CTaIdentifier& name) const
{
    for (int32_t i = 0; i < m_aPoints.GetCount(); ++i)
    {
        if (m_aPoints[i]->GetIdentifier() == name)
            return i;
    }
    return -1;
}

int CTaPath::GetPointIndex(const CTaPathPoint* point) const
{
    return m_aPoints.Find(const_cast<CTaPathPoint*>(point));
}

bool CTaPath::AddPoint(CTaPathPoint* point)
{
    return AddPoint(point, m_aPoints.GetCount());
}

bool CTaPath::AddPoint(CTaPathPoint* point, int index)
{
    if (!point || index < 0 || index > m_aPoints.GetCount())
        return false;
    if (m_aPoints.GetCount() >= MAX_POINTS)
    {
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_FILES, 0, "Path '%s' holds %d points already: point '%s' is not added",
              GetIdentifier().DebugString().GetText(), MAX_POINTS, point->GetIdentifier().DebugString().GetText());
        return false;
    }
    point->SetParentPointIdentifier(GetIdentifier());
    m_curve.AddControlPoint(point);
    point->SetPointParent(this);
    point->Link(this, true);
    point->SetIndex(index);
    m_aPoints.InsertAt(point, index);
    Renumber(index);
    return true;
}

void CTaPath::Renumber(int from)
{
    for (int32_t i = from; i < m_aPoints.GetCount(); ++i)
        m_aPoints[i]->SetIndex(i);
}

void CTaPath::RemovePoint(int index)
{
    if (index < 0 || index >= m_aPoints.GetCount())
        return;
    CTaPathPoint* point = m_aPoints[index];
    m_aPoints.RemoveAt(index);
    m_curve.RemoveControlPoint(m_curve.GetControlPointIndex(point));
    Detach(point);
}

// A point that leaves the list forgets this path as its owner (it keeps the
// parent point identifier, which names its former path): the path may go
// before the point does.
void CTaPath::Detach(CTaPathPoint* point)
{
    if (point && point->GetPointParent() == this)
        point->SetPointParent(nullptr);
}

void CTaPath::RemovePoint(CTaPoint*& point, bool unlink)
{
    CTaPathPoint* listed = nullptr;
    for (int32_t i = 0; i < m_aPoints.GetCount(); ++i)
    {
        if (m_aPoints[i] == point)
        {
            listed = m_aPoints[i];
            m_aPoints.RemoveAt(i);
            break;
        }
    }
    if (listed)
    {
        m_curve.RemoveControlPoint(m_curve.GetControlPointIndex(listed));
        Detach(listed);
    }
    if (point && unlink)
        RemoveChild(point, true);
}

void CTaPath::DestroyPoint(int index)
{
    if (index < 0 || index >= m_aPoints.GetCount())
        return;
    CTaPoint* point = m_aPoints[index];
    RemovePoint(point, true);
}

void CTaPath::DestroyPoint(CTaPathPoint* point)
{
    if (GetPointIndex(point) < 0)
        return;
    CTaPoint* listed = point;
    RemovePoint(listed, true);
}

void CTaPath::MovePoint(int index, const CTaVector3& position)
{
    m_curve.MoveControlPoint(index, position);
}

// Sorting: the list is copied and emptied with the curve's; each point of
// the copy, in the copy's order, goes before the first point already placed
// whose index is greater than or equal to its own, in both lists. Distinct
// indexes come out ascending; equal indexes come out in reverse order.
void CTaPath::SortPoint()
{
    const CTaArray<CTaPathPoint*> previous = m_aPoints;
    m_aPoints.SetCount(0);
    CTaArray<CTaControlPoint*>& curvePoints = m_curve.GetControlPoints();
    curvePoints.SetCount(0);
    for (int32_t i = 0; i < previous.GetCount(); ++i)
    {
        CTaPathPoint* point = previous[i];
        int32_t at = 0;
        while (at < m_aPoints.GetCount() && m_aPoints[at]->GetIndex() < point->GetIndex())
            ++at;
        m_aPoints.InsertAt(point, at);
        curvePoints.InsertAt(point, at);
        m_curve.GenerateSplineInterpolators();
    }
    if (previous.GetCount() < 2)
        m_curve.GenerateSplineInterpolators();
    m_bNeedSort = false;
}

void CTaPath::RenamePathPoint()
{
    for (int32_t i = 0; i < m_aPoints.GetCount(); ++i)
    {
        m_aPoints[i]->SetParentPointIdentifier(GetIdentifier());
        m_aPoints[i]->RenameObject(PathIndexedName(GetIdentifier(), i));
    }
}

void CTaPath::SetClosed(bool closed)
{
    m_curve.SetClosed(closed);
    m_bLastClosed = closed;
}

void CTaPath::SetType(const CTaPathShape::EType& type)
{
    m_curve.SetType(type);
}

void CTaPath::GenerateSplineClosed()
{
    if (m_curve.IsClosed() != m_bLastClosed)
    {
        m_bLastClosed = m_curve.IsClosed();
        m_curve.GenerateSplineInterpolators();
    }
    if (m_curve.GetType() != m_lastType)
    {
        m_lastType = m_curve.GetType();
        m_curve.GenerateSplineInterpolators();
    }
}

// --- the manager ---------------------------------------------------------------------------

const STaObjectKind CTaPathManager::KIND = {
    &TAID::path_manager, &TAID::path, {&TAID::path_node}, &TAID::path_node, "path_auto", "%s%03d", false, false};

void CTaPathManager::OnPostInitialize()
{
    const TAID* id = TAID::GetSingleton();
    CTaPointManager::SetPointKind(id->control_point, PathMakePathPoint);
    CTaMovable::SetPointOwnerHandler(id->path, PathTakeChildPoint);
    CTaPathTangentPoint::SetCurveHandler(PathRebuildPath);
}

void CTaPathManager::OnPostRelease()
{
    const TAID* id = TAID::GetSingleton();
    CTaPointManager::SetPointKind(id->control_point, nullptr);
    CTaMovable::SetPointOwnerHandler(id->path, nullptr);
    CTaPathTangentPoint::SetCurveHandler(nullptr);
}

CTaPath* CTaPathManager::CreatePath(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    CTaPath* path = new CTaPath(pool, name);
    AddObject(pool, path);
    return path;
}

CTaPath* CTaPathManager::CreatePathAutoName(const CTaIdentifier& pool)
{
    return CreatePath(pool, GenerateAutoName(pool));
}

CTaPath* CTaPathManager::CreatePath(const CTaPath* path, const CTaIdentifier& name)
{
    if (!path)
        return nullptr;
    CTaPath* copy = static_cast<CTaPath*>(path->Copy(name));
    AddObject(copy->GetPoolIdentifier(), copy);
    return copy;
}

CTaPath* CTaPathManager::CreatePath(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    CTaPath* path = CreateFromNode(pool, node);
    if (path)
        path->GenerateSplineInterpolators();
    return path;
}

bool CTaPathManager::SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node, CTaMovable* parent)
{
    if (!node)
        return true;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        CTaPath* path = CreatePath(pool, node->GetChild(i));
        if (path && parent)
            parent->AddChild(path, true);
    }
    return true;
}

void CTaPathManager::GenerateSplineInterpolators()
{
    for (int32_t p = 0; p < GetPoolCount(); ++p)
        for (int32_t i = 0; i < GetObjectCount(p); ++i)
            static_cast<CTaPath*>(GetObjectA(p, i))->GenerateSplineInterpolators();
}

void CTaPathManager::RenameObject(CTaPath* path, const CTaIdentifier& name)
{
    if (!path)
        return;
    CTaManaged* object = path;
    if (!CTaPooledObjectManager::RenameObject(object, name) && !ObjectAlreadyExists(path))
        path->SetIdentifier(name); // a path in no pool only takes the name
    path->RenamePathPoint();
}

CTaPath* CTaPathManager::FindPathContainsVector(const CTaPathPoint* point, int& index) const
{
    const CTaObjectPool* pool = FindPool(TAID::GetSingleton()->global);
    if (!pool)
        return nullptr;
    const CTaArray<CTaManaged*>& objects = pool->GetObjects();
    for (int32_t i = 0; i < objects.GetCount(); ++i)
    {
        CTaPath* path = static_cast<CTaPath*>(objects[i]);
        const int at = path->GetPointIndex(point);
        if (at >= 0)
        {
            index = at;
            return path;
        }
    }
    return nullptr;
}

void CTaPathManager::DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>&)
{
    if (!CTaGlobalSettings::GetInstance()->IsShowDebugInfo())
        return;
    const CTaMatrix44 identity(1);
    const CTaRGBA<float> grey(0.5f, 0.5f, 0.5f, 1.0f);
    const CTaRGBA<float> white(1.0f, 1.0f, 1.0f, 1.0f);
    const CTaRGBA<float> green(0.0f, 1.0f, 0.0f, 1.0f);
    auto forEachShownPath = [&](auto draw) {
        for (int32_t p = 0; p < GetPoolCount(); ++p)
            for (int32_t i = 0; i < GetObjectCount(p); ++i)
            {
                CTaPath* path = static_cast<CTaPath*>(GetObjectA(p, i));
                if (!path->IsHidden())
                    draw(*path);
            }
    };

    CTaPrimitiveSphere sphere;
    sphere.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), 1.0f, 4, 4, white);
    auto marker = [&](const CTaVector3& at, const CTaRGBA<float>& colour) {
        sphere.SetColor(colour);
        sphere.BeginRender(identity, true);
        sphere.SetWorldViewProjection(CTaMatrix44::makeTranslation(at).MultiplyCorrect(viewProjection));
        sphere.Render();
        sphere.EndRender();
    };
    forEachShownPath([&](CTaPath& path) {
        for (int k = 0; k < path.GetPointCount(); ++k)
        {
            const CTaPathPoint* point = path.GetPoint(k);
            if (point->IsHidden())
                continue;
            marker(point->GetWorldPosition(), k == 0 ? grey : white);
            if (point->GetIn() && point->GetOut())
            {
                marker(point->GetIn()->GetWorldPosition(), green);
                marker(point->GetOut()->GetWorldPosition(), green);
            }
        }
    });
    sphere.Release();

    CTaPrimitiveSegment segment;
    segment.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f),
                       CTaRGBA<float>(0.0f, 1.0f, 1.0f, 1.0f));
    auto line = [&](const CTaVector3& from, const CTaVector3& to) {
        segment.SetSegment(from, to);
        segment.BeginRender(identity, viewProjection, true);
        segment.Render();
        segment.EndRender();
    };
    forEachShownPath([&](CTaPath& path) {
        for (int k = 0; k < path.GetPointCount(); ++k)
        {
            const CTaPathPoint* point = path.GetPoint(k);
            if (point->IsHidden() || !point->GetIn())
                continue;
            line(point->GetWorldPosition(), point->GetIn()->GetWorldPosition());
            if (point->GetOut())
                line(point->GetWorldPosition(), point->GetOut()->GetWorldPosition());
        }
    });

    forEachShownPath([&](CTaPath& path) {
        for (int k = 0; k < path.GetPointCount(); ++k)
        {
            if (path.GetPoint(k)->IsHidden())
                return;
        }
        path.GenerateSplineClosed();
        CTaRGBA<float> colour(1.0f, 0.0f, 1.0f, 1.0f);
        if (!path.IsDone())
        {
            g_pathPulse += 0.1f;
            colour = CTaRGBA<float>((std::fabs(std::sin(g_pathPulse)) + 1.0f) * 0.5f, 0.0f, 0.0f, 1.0f);
        }
        path.Render(identity, 0.01f, colour);
    });
}
