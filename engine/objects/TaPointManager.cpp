#include "objects/TaPointManager.h"

namespace
{
template <class F>
struct SPointTableEntry
{
    CTaIdentifier key;
    F function = nullptr;
};

template <class F>
void SetPointTableEntry(CTaArray<SPointTableEntry<F>>& entries, const CTaIdentifier& key, F function)
{
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        if (entries[i].key == key)
        {
            if (function)
                entries[i].function = function;
            else
                entries.RemoveAt(i);
            return;
        }
    }
    if (function)
        entries.Add(SPointTableEntry<F>{key, function});
}

template <class F>
F FindPointTableEntry(const CTaArray<SPointTableEntry<F>>& entries, const CTaIdentifier& key)
{
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        if (entries[i].key == key)
            return entries[i].function;
    }
    return nullptr;
}

CTaArray<SPointTableEntry<CTaPointManager::PointFactory>>& PointKinds()
{
    static CTaArray<SPointTableEntry<CTaPointManager::PointFactory>> s_aEntries;
    return s_aEntries;
}

CTaArray<SPointTableEntry<CTaPointManager::ParentMaker>>& ParentMakers()
{
    static CTaArray<SPointTableEntry<CTaPointManager::ParentMaker>> s_aEntries;
    return s_aEntries;
}
} // namespace

const STaObjectKind CTaPointManager::KIND = {
    &TAID::point_manager, &TAID::point, {}, nullptr, "point_auto", "%s%02d", false, false};

void CTaPointManager::SetPointKind(const CTaIdentifier& nodeName, PointFactory factory)
{
    SetPointTableEntry(PointKinds(), nodeName, factory);
}

CTaPointManager::PointFactory CTaPointManager::GetPointKind(const CTaIdentifier& nodeName)
{
    return FindPointTableEntry(PointKinds(), nodeName);
}

void CTaPointManager::SetParentMaker(const CTaIdentifier& pointType, ParentMaker maker)
{
    SetPointTableEntry(ParentMakers(), pointType, maker);
}

CTaPoint* CTaPointManager::NewForNode(const CTaIdentifier& pool, const CTaScriptTreeNode* node)
{
    PointFactory factory = GetPointKind(node->GetIdentifier());
    if (!factory)
        return nullptr;
    const CTaIdentifier name(node->GetAttributeValueAsString(TAID::GetSingleton()->name));
    return factory(pool, name);
}

CTaPoint* CTaPointManager::CreatePoint(const CTaIdentifier& pool, const CTaIdentifier& name,
                                       const CTaVector3& position)
{
    CTaPoint* point = new CTaPoint(pool, name, position);
    AddObject(pool, point);
    return point;
}

CTaPoint* CTaPointManager::CreatePointAutoName(const CTaIdentifier& pool, const CTaVector3& position)
{
    return CreatePoint(pool, GenerateAutoName(pool), position);
}

CTaPoint* CTaPointManager::CreatePoint(const CTaPoint* point, const CTaIdentifier& name)
{
    if (!point)
        return nullptr;
    CTaPoint* copy = static_cast<CTaPoint*>(point->Copy(name));
    if (copy && !ObjectAlreadyExists(copy))
        AddObject(point->GetPoolIdentifier(), copy);
    return copy;
}

CTaMovable* CTaPointManager::CreateParentPoint(CTaPoint* point)
{
    if (!point)
        return nullptr;
    ParentMaker maker = FindPointTableEntry(ParentMakers(), point->GetTypeIdentifier());
    return maker ? maker(point) : nullptr;
}

int CTaPointManager::GetAlreadyCreatedPointCount(const CTaScriptTreeNode* node, const CTaIdentifier& pool) const
{
    if (!node)
        return 0;
    int count = 0;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaIdentifier name(node->GetChild(i)->GetAttributeValueAsString(TAID::GetSingleton()->name));
        if (FindObject(pool, name))
            ++count;
    }
    return count;
}
