#include "objects/TaPoint.h"

#include "core/TaFlatMap.h"
#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaPointManager.h"

#include <algorithm>
#include <vector>

namespace
{
TTaFlatMap<std::vector<CTaPoint*>>& PointsByParent()
{
    // Never freed: points in static storage may outlive any static here.
    static auto* s_points = new TTaFlatMap<std::vector<CTaPoint*>>();
    return *s_points;
}
} // namespace

void CTaPoint::Track(bool tracked)
{
    if (m_parentPointIdentifier == TAID::GetSingleton()->empty_identifier)
        return;
    auto& all = PointsByParent();
    const uint64_t key = m_parentPointIdentifier.GetCrc64();
    if (tracked)
    {
        all[key].push_back(this);
        return;
    }
    std::vector<CTaPoint*>* found = all.Find(key);
    if (!found)
        return;
    std::vector<CTaPoint*>& points = *found;
    auto at = std::find(points.rbegin(), points.rend(), this);
    if (at != points.rend())
    {
        *at = points.back();
        points.pop_back();
    }
    if (points.empty())
        all.Erase(key);
}

bool CTaPoint::MayHaveFreePoint(const CTaIdentifier& type, const CTaIdentifier& parent)
{
    if (parent == TAID::GetSingleton()->empty_identifier)
        return true;
    const auto& all = PointsByParent();
    const std::vector<CTaPoint*>* found = all.Find(parent.GetCrc64());
    if (!found)
        return false;
    for (const CTaPoint* point : *found)
    {
        if (!point->GetPointParent() && point->GetTypeIdentifier() == type)
            return true;
    }
    return false;
}

void CTaPoint::SetParentPointIdentifier(const CTaIdentifier& identifier)
{
    if (identifier == m_parentPointIdentifier)
        return;
    Track(false);
    m_parentPointIdentifier = identifier;
    Track(true);
}

CTaPoint::~CTaPoint()
{
    Track(false);
}

CTaPoint::CTaPoint(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaPoint(pool, name, e_axis_xyz, CTaVector3(0.0f, 0.0f, 0.0f))
{
}

CTaPoint::CTaPoint(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position)
    : CTaPoint(pool, name, e_axis_xy, position)
{
}

CTaPoint::CTaPoint(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxisFlags flags,
                   const CTaVector3& position)
    : CTaMovable(pool, name, flags, position, CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f)),
      m_pPointParent(nullptr), m_iIndex(0), m_parentPointIdentifier(TAID::GetSingleton()->empty_identifier)
{
}

CTaPoint::CTaPoint(const CTaPoint& other)
    : CTaMovable(other), m_pPointParent(nullptr), m_iIndex(other.m_iIndex),
      m_parentPointIdentifier(TAID::GetSingleton()->empty_identifier)
{
}

CTaPoint& CTaPoint::operator=(const CTaPoint& other)
{
    if (&other == this)
        return *this;
    SetIdentifier(other.GetIdentifier());
    m_pPointParent = other.m_pPointParent;
    return *this;
}

void CTaPoint::Release()
{
    CTaMovable::Release();
    m_pPointParent = nullptr;
}

CTaObject* CTaPoint::Copy(const CTaIdentifier& name) const
{
    CTaPoint* copy = new CTaPoint(*this);
    if (name != TAID::GetSingleton()->empty_identifier)
        copy->SetIdentifier(name);
    copy->DuplicateDataSets(*this);
    return copy;
}

CTaObject* CTaPoint::Duplicate() const
{
    return FinishDuplicate(new CTaPoint(*this));
}

bool CTaPoint::SerializeFrom(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    if (!CTaMovable::SerializeFrom(node))
        return false;
    if (!node)
        return true;
    node->GetAttributeValueAsInt(id->index, m_iIndex);
    TTaString<char> parent;
    if (node->GetAttributeValueAsString(id->parent_point, parent))
        SetParentPointIdentifier(CTaIdentifier(parent));
    return true;
}

bool CTaPoint::SerializeTo(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    CTaMovable::SerializeTo(node);
    node->AddAttribute(CTaScriptTreeAttribute(id->index, static_cast<int>(m_iIndex)));
    // The empty identifier's text is the empty text.
    node->AddAttribute(CTaScriptTreeAttribute(id->parent_point, m_parentPointIdentifier.DebugString()));
    return true;
}

void CTaPoint::RenameObject(const CTaIdentifier& name)
{
    CTaPointManager* manager = CTaPointManager::GetInstance();
    if (!manager->ObjectAlreadyExists(this))
    {
        SetIdentifier(name);
        return;
    }
    CTaManaged* self = this;
    manager->CTaPooledObjectManager::RenameObject(self, name);
}

bool CTaPoint::Link(CTaMovable* movable, bool keepWorld)
{
    // A null movable is refused too: a free point has no parent to link to.
    if (!movable || movable != m_pPointParent)
        return false;
    movable->AddChild(this, keepWorld);
    return true;
}

bool CTaPoint::UnLink(CTaMovable* movable, bool)
{
    if (movable)
        movable->RemoveChild(this, true);
    return false;
}

void CTaPoint::LeaveOwner()
{
    if (CTaMovable* parent = GetPointParent())
    {
        SetPointParent(nullptr);
        CTaPoint* self = this;
        parent->RemovePoint(self, true);
    }
}

CTaPoint* CTaPoint::FinishPointCopy(CTaPoint* copy, const CTaIdentifier* name, bool registered) const
{
    if (!name)
        copy->SetIdentifier(CTaPooledObjectManagerManager::GetInstance()->GenerateIdentifierSuffix(GetIdentifier()));
    else if (*name != TAID::GetSingleton()->empty_identifier)
        copy->SetIdentifier(*name);
    copy->DuplicateDataSets(*this);
    CTaPointManager* points = CTaPointManager::GetInstance();
    if (registered && !points->ObjectAlreadyExists(copy))
        points->AddObject(GetPoolIdentifier(), copy);
    return copy;
}

void CTaPoint::RemovePointFromParent(bool flag)
{
    if (!m_pPointParent)
        return;
    CTaPoint* self = this;
    m_pPointParent->RemovePoint(self, flag);
}

void CTaPoint::AddPointIntoParent()
{
    if (m_pPointParent)
        m_pPointParent->SetPoint(this, m_iIndex);
}

void CTaPoint::SetPointParent(CTaMovable* parent)
{
    m_pPointParent = parent;
    if (parent)
        SetParentPointIdentifier(parent->GetIdentifier());
}
