#include "physics/TaCollisionShape.h"

#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaPointManager.h"
#include "physics/TaCollisionDebugDraw.h"
#include "scene/TaGlobalSettings.h"

#include <cstdio>

namespace
{
// The shape whose own node is being read: points read meanwhile are child
// nodes, handed to their owner by the movable loader with positions relative
// to it; they must not attach themselves (see
// CTaCollisionShapePoint::SerializeFrom).
const CTaMovable* s_pShapeBeingRead = nullptr;

const CTaIdentifier& Empty()
{
    return TAID::GetSingleton()->empty_identifier;
}

// "<name>.<index>" as an identifier.
CTaIdentifier IndexedName(const CTaIdentifier& name, int index)
{
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), ".%d", index);
    return CTaIdentifier(name.DebugString() + suffix);
}

// The type texts of the "type" attribute, by type value.
const char* const kTypeNames[] = {"container", "hole", "none"};

// The movable loader's hand-over of a point read as a child node; a point
// that attached itself already is not listed twice.
void TakeChildPoint(CTaMovable* owner, CTaMovable* point)
{
    CTaPoint* vertex = static_cast<CTaPoint*>(point);
    if (vertex->GetTypeIdentifier() != TAID::GetSingleton()->collision_shape_point)
        return;
    CTaCollisionShape* shape = static_cast<CTaCollisionShape*>(owner);
    CTaArray<CTaPoint*> listed;
    shape->GetPointArray(listed);
    if (listed.Find(vertex) < 0)
        shape->SetPoint(vertex, vertex->GetIndex());
}

CTaPoint* MakeShapePoint(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return new CTaCollisionShapePoint(pool, name);
}

// A free vertex whose shape is missing (inside a prefab) gets a new closed
// shape under a free "collision_shape_auto_NNN"; the caller registers it.
CTaMovable* MakeParentShape(CTaPoint* point)
{
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    const CTaIdentifier name = registry->GenerateIdentifierSuffix(
        CTaIdentifier(CTaCollisionShapeManager::GetInstance()->GetNamePrefix()));
    CTaCollisionShape* shape = new CTaCollisionShape(point->GetPoolIdentifier(), name);
    shape->SetClosed(true);
    return shape;
}
} // namespace

// --- CTaCollisionShapePoint -----------------------------------------------------------

CTaCollisionShapePoint::CTaCollisionShapePoint(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaPoint(pool, name, e_axis_xy, CTaVector3(0.0f, 0.0f, 0.0f))
{
}

CTaCollisionShapePoint::CTaCollisionShapePoint(const CTaIdentifier& pool, const CTaIdentifier& name,
                                               const CTaVector3& position)
    : CTaPoint(pool, name, e_axis_xy, position)
{
}

void CTaCollisionShapePoint::Release()
{
    LeaveOwner();
    CTaPoint::Release();
}

CTaObject* CTaCollisionShapePoint::Copy(const CTaIdentifier& name) const
{
    return FinishPointCopy(new CTaCollisionShapePoint(*this), &name, true);
}

CTaObject* CTaCollisionShapePoint::Duplicate() const
{
    return FinishPointCopy(new CTaCollisionShapePoint(*this), nullptr, false);
}

// Reading a vertex:
// 1. the point's attributes: name, placement (z forced to 0 by the axis
//    flags), "index" and "parent_point";
// 2. with a parent-point identifier, the name "<parent>.<index>" (through
//    the point manager when it holds the point, so that its index follows);
// 3. the "prefab" step: a prefab instance of the pool named there takes the
//    point as child (nothing without a prefab manager);
// 4. a vertex read as a top-level node of a level has no shape yet: when the
//    shape its parent-point identifier names is in the pool already, the
//    shape takes it (appended, then sorted by index), world placement kept.
//    Vertices read as child nodes of the shape being read are left to the
//    movable loader. A shape read after its vertices collects them itself
//    (CreateCollisionShape).
bool CTaCollisionShapePoint::SerializeFrom(CTaScriptTreeNode* node)
{
    if (!CTaPoint::SerializeFrom(node))
        return false;
    if (GetParentPointIdentifier() != Empty())
        RenameObject(IndexedName(GetParentPointIdentifier(), GetIndex()));
    TaAttachToPrefab(this, node);
    if (GetPointParent() || GetParentPointIdentifier() == Empty())
        return true;
    CTaCollisionShape* shape = static_cast<CTaCollisionShape*>(
        CTaCollisionShapeManager::GetInstance()->FindObject(GetPoolIdentifier(), GetParentPointIdentifier()));
    if (shape && !s_pShapeBeingRead)
        shape->SetPoint(this, GetIndex());
    return true;
}

// --- CTaCollisionShape: life ----------------------------------------------------------

CTaCollisionShape::CTaCollisionShape(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaMovable(pool, name), m_eType(e_type_none), m_bProhibited(false), m_bClosed(false), m_bNeedSort(false)
{
}

CTaCollisionShape::CTaCollisionShape(const CTaIdentifier& pool, const CTaIdentifier& name,
                                     const CTaVector3& position, const CTaEulerAngles& rotation,
                                     const CTaVector3& scale)
    : CTaMovable(pool, name, e_axis_xy, position, rotation, scale), m_eType(e_type_none), m_bProhibited(false),
      m_bClosed(false), m_bNeedSort(false)
{
}

CTaCollisionShape::CTaCollisionShape(const CTaCollisionShape& other)
    : CTaMovable(other), m_eType(other.m_eType), m_bProhibited(other.m_bProhibited), m_bClosed(other.m_bClosed),
      m_bNeedSort(other.m_bNeedSort)
{
    for (int32_t i = 0; i < other.m_aPoints.GetCount(); ++i)
    {
        const CTaCollisionShapePoint* source = other.m_aPoints[i];
        CTaCollisionShapePoint* point = new CTaCollisionShapePoint(*source);
        Attach(point, false);
        m_aPoints.Add(point);
        point->SetWorldPosition2(source->GetWorldPosition2(), true);
    }
    SortPoint();
}

CTaCollisionShape& CTaCollisionShape::operator=(const CTaCollisionShape& other)
{
    if (&other == this)
        return *this;
    CTaMovable::operator=(other);
    m_eType = other.m_eType;
    m_bProhibited = other.m_bProhibited;
    m_bClosed = other.m_bClosed;
    m_bNeedSort = other.m_bNeedSort;
    m_aPoints = other.m_aPoints;
    return *this;
}

CTaCollisionShape::~CTaCollisionShape()
{
    // The editor's current shape must not outlive the shape.
    if (CTaCollisionShapeManager::IsInstanced() &&
        CTaCollisionShapeManager::GetInstance()->GetCurrentCollisionShape() == this)
        CTaCollisionShapeManager::GetInstance()->SetCurrentCollisionShape(nullptr);
}

void CTaCollisionShape::Release()
{
    CTaMovable::Release();
    m_aPoints.SetCount(0);
}

CTaObject* CTaCollisionShape::Copy(const CTaIdentifier& name) const
{
    CTaCollisionShape* copy = new CTaCollisionShape(*this);
    if (name != Empty())
    {
        copy->SetIdentifier(name);
        copy->RenamePoints();
    }
    copy->DuplicateDataSets(*this);
    return copy;
}

CTaObject* CTaCollisionShape::Duplicate() const
{
    return FinishDuplicate(new CTaCollisionShape(*this));
}

void CTaCollisionShape::AddObjectIntoEngine()
{
    for (int32_t i = 0; i < m_aPoints.GetCount(); ++i)
        AddChild(m_aPoints[i], true);
    CTaMovable::AddObjectIntoEngine();
}

// --- reading and writing ----------------------------------------------------------------

bool CTaCollisionShape::SerializeFrom(CTaScriptTreeNode* node)
{
    const CTaMovable* outer = s_pShapeBeingRead;
    s_pShapeBeingRead = this;
    const bool read = CTaMovable::SerializeFrom(node);
    s_pShapeBeingRead = outer;
    if (!read)
        return false;
    // What SerializeTo writes comes back; a file without these attributes
    // gives a closed shape of type none that is not prohibited.
    const TAID* id = TAID::GetSingleton();
    m_eType = e_type_none;
    m_bProhibited = false;
    m_bClosed = true;
    if (!node)
        return true;
    TTaString<char> type;
    if (node->GetAttributeValueAsString(id->type, type))
    {
        for (int32_t t = 0; t < 3; ++t)
        {
            if (type == kTypeNames[t])
                m_eType = static_cast<EType>(t);
        }
    }
    int value = 0;
    if (node->GetAttributeValueAsInt(id->prohibited, value))
        m_bProhibited = value != 0;
    if (node->GetAttributeValueAsInt(id->closed, value))
        m_bClosed = value != 0;
    return true;
}

bool CTaCollisionShape::SerializeTo(CTaScriptTreeNode* node)
{
    if (!CTaMovable::SerializeTo(node))
        return false;
    const TAID* id = TAID::GetSingleton();
    if (m_eType >= e_type_container && m_eType <= e_type_none)
        node->AddAttribute(CTaScriptTreeAttribute(id->type, kTypeNames[m_eType]));
    node->AddAttribute(CTaScriptTreeAttribute(id->prohibited, m_bProhibited ? 1 : 0));
    node->AddAttribute(CTaScriptTreeAttribute(id->closed, m_bClosed ? 1 : 0));
    return true;
}

void CTaCollisionShape::RenameObject(const CTaIdentifier& name)
{
    CTaCollisionShapeManager::GetInstance()->RenameObject(this, name);
}

// --- points -----------------------------------------------------------------------------

void CTaCollisionShape::Attach(CTaCollisionShapePoint* point, bool keepWorld)
{
    point->SetParentPointIdentifier(GetIdentifier());
    point->SetPointParent(this);
    point->Link(this, keepWorld);
}

bool CTaCollisionShape::GetPointArray(CTaArray<CTaPoint*>& points) const
{
    for (int32_t i = 0; i < m_aPoints.GetCount(); ++i)
        points.Add(m_aPoints[i]);
    return true;
}

void CTaCollisionShape::SetPoint(CTaPoint* point, int)
{
    if (!point || point->GetTypeIdentifier() != TAID::GetSingleton()->collision_shape_point)
        return;
    AddPoint(static_cast<CTaCollisionShapePoint*>(point));
    SortPoint();
}

CTaCollisionShapePoint* CTaCollisionShape::GetShapePoint(int index) const
{
    const int n = m_aPoints.GetCount();
    if (index < 0 || index > n || n == 0)
        return nullptr;
    return m_aPoints[index == n ? 0 : index];
}

CTaPoint* CTaCollisionShape::GetPoint(int index) const
{
    return GetShapePoint(index);
}

void CTaCollisionShape::RemovePoint(CTaPoint*& point, bool unlink)
{
    for (int32_t i = 0; i < m_aPoints.GetCount(); ++i)
    {
        if (m_aPoints[i] == point)
        {
            m_aPoints.RemoveAt(i);
            break;
        }
    }
    if (point && unlink)
        point->UnLink(this, true);
}

void CTaCollisionShape::RemovePoint(int index, bool)
{
    if (index < 0 || index >= m_aPoints.GetCount())
        return;
    CTaPoint* point = m_aPoints[index];
    RemovePoint(point, true);
}

CTaCollisionShapePoint* CTaCollisionShape::FindPoint(const CTaIdentifier& name) const
{
    const int index = GetPointIndex(name);
    return index >= 0 ? m_aPoints[index] : nullptr;
}

int CTaCollisionShape::GetPointIndex(const CTaIdentifier& name) const
{
    for (int32_t i = 0; i < m_aPoints.GetCount(); ++i)
    {
        if (m_aPoints[i]->GetIdentifier() == name)
            return i;
    }
    return -1;
}

void CTaCollisionShape::TranslateP1(int index, const CTaVector2& offset)
{
    if (CTaCollisionShapePoint* point = GetShapePoint(index))
        point->Translate(offset, true);
}

void CTaCollisionShape::Translate(int index, const CTaVector2& offset)
{
    const int n = m_aPoints.GetCount();
    if (index < 0 || index >= n)
        return;
    m_aPoints[index]->Translate(offset, true);
    CTaCollisionShapePoint* next = m_aPoints[index + 1 == n ? 0 : index + 1];
    if (next != m_aPoints[index]) // a one-point shape moves its point once
        next->Translate(offset, true);
}

CTaCollisionShapePoint* CTaCollisionShape::AddPoint(const CTaVector2& position)
{
    return AddPoint(position, m_aPoints.GetCount());
}

CTaCollisionShapePoint* CTaCollisionShape::AddPoint(const CTaVector2& position, int index)
{
    CTaCollisionShapePoint* point =
        new CTaCollisionShapePoint(GetPoolIdentifier(), Empty(), CTaVector3(position.x, position.y, 0.0f));
    Attach(point, false);
    if (index < 0)
        index = 0;
    if (index >= m_aPoints.GetCount())
        m_aPoints.Add(point);
    else
        m_aPoints.InsertAt(point, index);
    return point;
}

CTaCollisionShapePoint* CTaCollisionShape::AddPoint(CTaCollisionShapePoint* point)
{
    if (!point)
        return nullptr;
    Attach(point, true);
    m_aPoints.Add(point);
    return point;
}

void CTaCollisionShape::DestroyPoint(CTaCollisionShapePoint*& point)
{
    for (int32_t i = 0; i < m_aPoints.GetCount(); ++i)
    {
        if (m_aPoints[i] == point)
        {
            m_aPoints.RemoveAt(i);
            break;
        }
    }
    if (!point)
        return;
    // A point the point manager lists goes through it, or clearing its pool
    // would free it a second time.
    CTaPointManager* points = CTaPointManager::GetInstance();
    if (points->ObjectAlreadyExists(point))
    {
        CTaManaged* doomed = point;
        points->DestroyObject(doomed);
    }
    else
    {
        point->Release();
        delete point;
    }
    point = nullptr;
}

// Sorting: the list is copied and emptied; each point of the copy, in the
// copy's order, goes before the first point already placed whose index is
// greater than or equal to its own (at the end when there is none). Distinct
// indexes come out ascending; equal indexes come out in reverse order.
void CTaCollisionShape::SortPoint()
{
    const CTaArray<CTaCollisionShapePoint*> previous = m_aPoints;
    m_aPoints.SetCount(0);
    for (int32_t i = 0; i < previous.GetCount(); ++i)
    {
        CTaCollisionShapePoint* point = previous[i];
        int32_t at = 0;
        while (at < m_aPoints.GetCount() && m_aPoints[at]->GetIndex() < point->GetIndex())
            ++at;
        if (at == m_aPoints.GetCount())
            m_aPoints.Add(point);
        else
            m_aPoints.InsertAt(point, at);
    }
    m_bNeedSort = false;
}

// Even-odd rule: for each edge from point i - 1 to point i (i from 1 to n,
// point n meaning point 0), a = point i, b = point i - 1: the edge counts when
// a.y < p.y <= b.y or b.y < p.y <= a.y; then x is the edge's abscissa at p.y
// and the result flips when p.x > x.
bool CTaCollisionShape::IsInShape(const CTaVector2& p) const
{
    const int n = m_aPoints.GetCount();
    bool inside = false;
    for (int i = 1; i <= n; ++i)
    {
        const CTaVector2 a = m_aPoints[i == n ? 0 : i]->GetRelativePosition2();
        const CTaVector2 b = m_aPoints[i - 1]->GetRelativePosition2();
        if ((a.y < p.y && p.y <= b.y) || (b.y < p.y && p.y <= a.y))
        {
            const float x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (p.x > x)
                inside = !inside;
        }
    }
    return inside;
}

void CTaCollisionShape::RenamePoints()
{
    for (int32_t i = 0; i < m_aPoints.GetCount(); ++i)
    {
        m_aPoints[i]->SetParentPointIdentifier(GetIdentifier());
        // Through the point manager when it lists the point, so that the
        // pool's index follows the new name.
        m_aPoints[i]->RenameObject(IndexedName(GetIdentifier(), i));
    }
}

// --- the manager ------------------------------------------------------------------------

const STaObjectKind CTaCollisionShapeManager::KIND = {&TAID::collision_shape_manager,
                                                      &TAID::collision_shape,
                                                      {&TAID::collision_shape, &TAID::collision_shape_segment},
                                                      &TAID::collision_shape,
                                                      "collision_shape_auto",
                                                      "%s%03d",
                                                      false,
                                                      false};

void CTaCollisionShapeManager::OnPostInitialize()
{
    const TAID* id = TAID::GetSingleton();
    CTaPointManager::SetPointKind(id->collision_shape_point, MakeShapePoint);
    CTaPointManager::SetParentMaker(id->collision_shape_point, MakeParentShape);
    CTaMovable::SetPointOwnerHandler(id->collision_shape, TakeChildPoint);
}

void CTaCollisionShapeManager::OnPostRelease()
{
    const TAID* id = TAID::GetSingleton();
    CTaPointManager::SetPointKind(id->collision_shape_point, nullptr);
    CTaPointManager::SetParentMaker(id->collision_shape_point, nullptr);
    CTaMovable::SetPointOwnerHandler(id->collision_shape, nullptr);
    m_pCurrentShape = nullptr;
}

CTaCollisionShape* CTaCollisionShapeManager::CreateCollisionShape(const CTaIdentifier& pool,
                                                                  const CTaIdentifier& name)
{
    CTaCollisionShape* shape = new CTaCollisionShape(pool, name);
    AddObject(pool, shape);
    return shape;
}

CTaCollisionShape* CTaCollisionShapeManager::CreateCollisionShape(const CTaIdentifier& pool,
                                                                  CTaScriptTreeNode* node)
{
    if (!Kind().ReadsNode(node))
        return nullptr;
    CTaCollisionShape* shape = new CTaCollisionShape(pool, Empty());
    AddObject(pool, shape);
    if (!shape->SerializeFrom(node))
    {
        // Out of the pool before it goes, so the pool holds no dead object.
        RemoveObject(shape);
        delete shape;
        return nullptr;
    }
    // Vertices read earlier as top-level nodes of the level wait, free,
    // under this shape's name: they join it in index order.
    const TAID* id = TAID::GetSingleton();
    CTaArray<CTaPoint*> waiting;
    const CTaObjectPool* points = CTaPointManager::GetInstance()->FindPool(pool);
    if (points && CTaPoint::MayHaveFreePoint(id->collision_shape_point, shape->GetIdentifier()))
    {
        for (int32_t i = 0; i < points->GetObjects().GetCount(); ++i)
        {
            CTaPoint* point = static_cast<CTaPoint*>(points->GetObjects()[i]);
            if (point->GetTypeIdentifier() == id->collision_shape_point && !point->GetPointParent() &&
                point->GetParentPointIdentifier() == shape->GetIdentifier())
                waiting.Add(point);
        }
    }
    for (int32_t i = 0; i < waiting.GetCount(); ++i)
        shape->SetPoint(waiting[i], waiting[i]->GetIndex());
    return shape;
}

CTaCollisionShape* CTaCollisionShapeManager::CreateCollisionShape(const CTaCollisionShape& source,
                                                                  const CTaIdentifier& name)
{
    CTaCollisionShape* copy = static_cast<CTaCollisionShape*>(source.Copy(name));
    AddObject(copy->GetPoolIdentifier(), copy);
    return copy;
}

CTaCollisionShape* CTaCollisionShapeManager::CreateCollisionShapeAutoName(const CTaIdentifier& pool)
{
    return CreateCollisionShape(pool, GenerateAutoName(pool));
}

bool CTaCollisionShapeManager::ExistCollisionShape(const CTaCollisionShape* shape) const
{
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        if (GetPool(p)->GetObjects().Find(const_cast<CTaCollisionShape*>(shape)) >= 0)
            return true;
    }
    return false;
}

CTaCollisionShape* CTaCollisionShapeManager::FindCollisionShapeContainingVector(const CTaCollisionShapePoint* point,
                                                                                int& index) const
{
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        const CTaArray<CTaManaged*>& objects = GetPool(p)->GetObjects();
        for (int32_t i = 0; i < objects.GetCount(); ++i)
        {
            CTaCollisionShape* shape = static_cast<CTaCollisionShape*>(objects[i]);
            for (int k = 0; k < shape->GetPointCount(); ++k)
            {
                if (shape->GetShapePoint(k) == point)
                {
                    index = k;
                    return shape;
                }
            }
        }
    }
    return nullptr;
}

void CTaCollisionShapeManager::RenameObject(CTaCollisionShape* shape, const CTaIdentifier& name)
{
    if (!shape)
        return;
    CTaManaged* object = shape;
    if (!CTaPooledObjectManager::RenameObject(object, name) && !ObjectAlreadyExists(shape))
        shape->SetIdentifier(name); // a shape in no pool only takes the name
    shape->RenamePoints();
}

bool CTaCollisionShapeManager::SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node, CTaMovable*)
{
    if (!node)
        return true;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
        CreateCollisionShape(pool, node->GetChild(i));
    return true;
}

bool CTaCollisionShapeManager::SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    return TTaObjectKindManager::SerializeTo(pool, node);
}

// Per shape with n >= 1 points:
// 1. edge i (0 <= i <= n - 2) whose first point is shown, from point i to
//    point i + 1: red (1, 0, 0, 1) when prohibited, magenta (1, 0, 1, 1)
//    otherwise;
// 2. closed shapes: a hidden point n - 1 ends this shape's drawing here (no
//    closing edge, no boxes); otherwise the closing edge n - 1 to 0;
// 3. a box of half extents (2, 2, 2) at each shown point, white when the
//    point is selected, red otherwise.
void CTaCollisionShapeManager::DebugRender(const CTaMatrix44&, const CTaArray<CTaCollisionShapePoint*>& selected,
                                           const CTaVector3&)
{
    if (!CTaGlobalSettings::GetInstance()->IsShowDebugInfo())
        return;
    const CTaVector3 half(2.0f, 2.0f, 2.0f);
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        const CTaArray<CTaManaged*>& objects = GetPool(p)->GetObjects();
        for (int32_t s = 0; s < objects.GetCount(); ++s)
        {
            const CTaCollisionShape* shape = static_cast<const CTaCollisionShape*>(objects[s]);
            const int n = shape->GetPointCount();
            if (n == 0)
                continue;
            const CTaRGBA<float> edge = shape->IsProhibited() ? CTaRGBA<float>(1.0f, 0.0f, 0.0f, 1.0f)
                                                              : CTaRGBA<float>(1.0f, 0.0f, 1.0f, 1.0f);
            for (int i = 0; i + 1 < n; ++i)
            {
                if (!shape->GetShapePoint(i)->IsHidden())
                    TaCollisionDebugLine(shape->GetShapePoint(i)->GetWorldPosition(),
                                         shape->GetShapePoint(i + 1)->GetWorldPosition(), edge);
            }
            if (shape->IsClosed())
            {
                if (shape->GetShapePoint(n - 1)->IsHidden())
                    continue;
                TaCollisionDebugLine(shape->GetShapePoint(n - 1)->GetWorldPosition(),
                                     shape->GetShapePoint(0)->GetWorldPosition(), edge);
            }
            for (int i = 0; i < n; ++i)
            {
                CTaCollisionShapePoint* point = shape->GetShapePoint(i);
                if (point->IsHidden())
                    continue;
                const bool isSelected = selected.Find(point) >= 0;
                TaCollisionDebugBox(point->GetWorldPosition(), half,
                                    isSelected ? CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f)
                                               : CTaRGBA<float>(1.0f, 0.0f, 0.0f, 1.0f));
            }
        }
    }
}
