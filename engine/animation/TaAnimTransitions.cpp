// The transition table: entries, the binary list and the script-tree form.
#include "animation/TaAnimTransitions.h"

#include "animation/TaAnimInternal.h"
#include "files/TaFile.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"

CTaAnimTransitionDatas& CTaAnimTransitions::GetOrCreate(uint64_t from, uint64_t to)
{
    return m_table[from][to];
}

CTaAnimTransitionDatas* CTaAnimTransitions::GetExisting(uint64_t from, uint64_t to)
{
    auto outer = m_table.find(from);
    if (outer == m_table.end())
        return nullptr;
    auto inner = outer->second.find(to);
    return inner == outer->second.end() ? nullptr : &inner->second;
}

const CTaAnimTransitionDatas* CTaAnimTransitions::GetExisting(uint64_t from, uint64_t to) const
{
    return const_cast<CTaAnimTransitions*>(this)->GetExisting(from, to);
}

void CTaAnimTransitions::Add(uint64_t from, uint64_t to, const CTaAnimTransitionDatas& datas)
{
    GetOrCreate(from, to).SetDuration(datas.GetDuration());
}

void CTaAnimTransitions::Add(uint64_t from, uint64_t to, const CTaAnimTransitionDatas& datas, bool bothWays)
{
    Add(from, to, datas);
    if (bothWays)
        Add(to, from, datas);
}

void CTaAnimTransitions::Remove(uint64_t from, uint64_t to)
{
    auto outer = m_table.find(from);
    if (outer == m_table.end())
        return;
    if (outer->second.erase(to) == 0)
        return;
    if (outer->second.empty())
        m_table.erase(outer);
}

void CTaAnimTransitions::Remove(uint64_t from, uint64_t to, bool bothWays)
{
    Remove(from, to);
    if (bothWays)
        Remove(to, from);
}

int32_t CTaAnimTransitions::GetCount() const
{
    size_t count = 0;
    for (const auto& outer : m_table)
        count += outer.second.size();
    return static_cast<int32_t>(count);
}

void CTaAnimTransitions::GetSerializationList(CTaArray<TaAnimTransitionDescStruct>& list) const
{
    list.SetCount(0);
    for (const auto& outer : m_table)
    {
        for (const auto& inner : outer.second)
        {
            TaAnimTransitionDescStruct entry;
            entry.from = outer.first;
            entry.to = inner.first;
            entry.datas = inner.second;
            list.Add(entry);
        }
    }
}

// --- binary list ---------------------------------------------------------------------

bool CTaAnimTransitions::Serialize(CTaFile& file, const CTaAnimTransitions& transitions)
{
    if (!file.IsOpened())
        return false;
    CTaArray<TaAnimTransitionDescStruct> list;
    transitions.GetSerializationList(list);
    if (!TaAnimOk(file.WriteU32(static_cast<uint32_t>(list.GetCount()))))
        return false;
    for (const TaAnimTransitionDescStruct& entry : list)
    {
        if (!TaAnimOk(file.WriteU64(entry.from)) || !TaAnimOk(file.WriteU64(entry.to)) ||
            !TaAnimOk(file.WriteF32(entry.datas.GetDuration())))
            return false;
    }
    return true;
}

template <class Reader>
bool CTaAnimTransitions::ReadEntries(Reader& reader, CTaAnimTransitions& transitions)
{
    // Entries are stored one by one as they are read: a count larger than the
    // bytes held ends at the first missing field, with what was read kept.
    uint32_t count = 0;
    if (!TaAnimOk(reader.ReadU32(count)))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint64_t from = 0;
        uint64_t to = 0;
        float duration = 0.0f;
        if (!TaAnimOk(reader.ReadU64(from)) || !TaAnimOk(reader.ReadU64(to)) || !TaAnimOk(reader.ReadF32(duration)))
            return false;
        transitions.GetOrCreate(from, to).SetDuration(duration);
    }
    return true;
}

bool CTaAnimTransitions::Deserialize(CTaFile& file, CTaAnimTransitions& transitions)
{
    transitions.Clear();
    if (!file.IsOpened())
        return false;
    return ReadEntries(file, transitions);
}

bool CTaAnimTransitions::Deserialize(CTaAnimMemFileReader& reader, CTaAnimTransitions& transitions)
{
    transitions.Clear();
    return ReadEntries(reader, transitions);
}

// --- script-tree form ----------------------------------------------------------------

bool CTaAnimTransitions::SaveToStream(CTaScriptTreeNode* node) const
{
    const TAID& id = TaAnimIds();
    if (!node || node->GetIdentifier() != id.layout)
        return false;
    CTaScriptTreeNode* list = new CTaScriptTreeNode(id.state_transition_list);
    node->AddChild(list);
    CTaArray<TaAnimTransitionDescStruct> entries;
    GetSerializationList(entries);
    for (const TaAnimTransitionDescStruct& entry : entries)
    {
        CTaScriptTreeNode* transition = new CTaScriptTreeNode(id.state_transition);
        transition->AddAttribute(CTaScriptTreeAttribute(id.from, static_cast<unsigned long long>(entry.from)));
        transition->AddAttribute(CTaScriptTreeAttribute(id.to, static_cast<unsigned long long>(entry.to)));
        transition->AddAttribute(CTaScriptTreeAttribute(id.duration, entry.datas.GetDuration()));
        list->AddChild(transition);
    }
    return true;
}

bool CTaAnimTransitions::LoadFromStream(const CTaScriptTreeNode* node)
{
    Clear();
    const TAID& id = TaAnimIds();
    if (!node || node->GetIdentifier() != id.layout)
        return false;
    const CTaScriptTreeNode* list = node->FindChild(id.state_transition_list);
    if (!list)
        return true;
    for (int i = 0; i < list->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* transition = list->GetChild(i);
        if (!transition)
            continue;
        GetOrCreate(transition->GetAttributeValueAsU64(id.from), transition->GetAttributeValueAsU64(id.to))
            .SetDuration(transition->GetAttributeValueAsFloat(id.duration));
    }
    return true;
}
