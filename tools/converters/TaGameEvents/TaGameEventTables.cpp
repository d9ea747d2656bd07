#include "TaGameEvents/TaGameEventTables.h"

#include "core/TaIdentifier.h"
#include "core/TaStringPrimitives.h"
#include "files/TaScriptTreeNode.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The attributes the stats files are read through.
const CTaIdentifier& NameId()
{
    static const CTaIdentifier s_id("name");
    return s_id;
}
const CTaIdentifier& TypeId()
{
    static const CTaIdentifier s_id("type");
    return s_id;
}
const CTaIdentifier& ParamId()
{
    static const CTaIdentifier s_id("param");
    return s_id;
}
const CTaIdentifier& MinId()
{
    static const CTaIdentifier s_id("min");
    return s_id;
}
const CTaIdentifier& MaxId()
{
    static const CTaIdentifier s_id("max");
    return s_id;
}

// A parameter's range as read from its node: a missing or empty bound is 0.
void ReadRange(const CTaScriptTreeNode& parameter, int32_t& min, int32_t& max)
{
    min = taStringToS32(parameter.GetAttributeValueAsString(MinId()).GetText());
    max = taStringToS32(parameter.GetAttributeValueAsString(MaxId()).GetText());
}

// Derived stats of the parameter children of node, up to limit + 1. Counted
// in 64 bits: a range alone holds up to 2^32 values.
int64_t CountDerived(const CTaScriptTreeNode& node, int64_t limit)
{
    int64_t total = 0;
    for (int32_t i = 0; i < node.GetChildCount() && total <= limit; ++i)
    {
        const CTaScriptTreeNode& parameter = *node.GetChild(i);
        int32_t min = 0;
        int32_t max = 0;
        ReadRange(parameter, min, max);
        if (min > max)
            continue;
        const int64_t values = static_cast<int64_t>(max) - min + 1;
        // Each value registers its own stat and its nested ones.
        const int64_t each = 1 + CountDerived(parameter, limit);
        total += values > limit / each ? limit + 1 : values * each;
    }
    return std::min(total, limit + 1);
}

// The parameter records of the children of node, in input order. A record
// with an empty range keeps no nested records: none of its values exists.
void ReadParameters(const CTaScriptTreeNode& node, CTaArray<STaStatParameter>& out)
{
    for (int32_t i = 0; i < node.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode& child = *node.GetChild(i);
        STaStatParameter parameter;
        parameter.Name = child.GetAttributeValueAsString(ParamId());
        ReadRange(child, parameter.Min, parameter.Max);
        if (parameter.Min <= parameter.Max)
            ReadParameters(child, parameter.Parameters);
        out.Add(parameter);
    }
}

// A parameter whose range holds values, with the nested ones that do: what
// the expansion walks for every value.
struct STaStatRange
{
    TTaString<char> Name;
    int32_t Min = 0;
    int32_t Max = 0;
    std::vector<STaStatRange> Nested;
};

std::vector<STaStatRange> NonEmptyRanges(const CTaArray<STaStatParameter>& parameters)
{
    std::vector<STaStatRange> ranges;
    for (const STaStatParameter& parameter : parameters)
    {
        if (parameter.Min > parameter.Max)
            continue;
        ranges.push_back({parameter.Name, parameter.Min, parameter.Max, NonEmptyRanges(parameter.Parameters)});
    }
    return ranges;
}

// Registers, depth first, prefix.param.value for every value of each range,
// each followed by the derived stats of its nested ranges.
void RegisterDerived(CTaStatDefinitionTable& table, const std::vector<STaStatRange>& ranges, const TTaString<char>& prefix,
                     int32_t type)
{
    for (const STaStatRange& range : ranges)
    {
        const TTaString<char> stem = prefix + "." + range.Name + ".";
        // 64-bit counter: a range ending at the largest int would never end in
        // 32 bits.
        for (int64_t j = range.Min; j <= range.Max; ++j)
        {
            char number[TA_INT_STRING_SIZE];
            taIntToString(static_cast<int32_t>(j), number);
            const TTaString<char> derived = stem + number;
            table.Register(derived, type);
            RegisterDerived(table, range.Nested, derived, type);
        }
    }
}

} // namespace

int32_t CTaNameIndex::Find(const TTaString<char>& name) const
{
    const auto found = m_ids.find(std::string(name.GetText()));
    return found == m_ids.end() ? 0 : found->second;
}

int32_t CTaRegisteredNameTable::Register(const TTaString<char>& name)
{
    STaRegisteredName record;
    record.Id = m_aNames.GetCount();
    record.Name = name;
    m_aNames.Add(record);
    m_index.Add(name, record.Id);
    return record.Id;
}

int32_t CTaStatDefinitionTable::GetTypeFromText(const TTaString<char>& text)
{
    for (int32_t type = e_stat_type_integer; type <= e_stat_type_uuid; ++type)
    {
        if (text == GetTypeText(type))
            return type;
    }
    return e_stat_type_unknown;
}

const char* CTaStatDefinitionTable::GetTypeText(int32_t type)
{
    switch (type)
    {
    case e_stat_type_integer:
        return "integer";
    case e_stat_type_float:
        return "float";
    case e_stat_type_string:
        return "string";
    case e_stat_type_uuid:
        return "UUID";
    default:
        return nullptr;
    }
}

int64_t CTaStatDefinitionTable::CountStats(const CTaScriptTreeNode& root)
{
    const int64_t limit = TA_MAX_STAT_COUNT;
    int64_t total = 0;
    for (int32_t i = 0; i < root.GetChildCount() && total <= limit; ++i)
        total += 1 + CountDerived(*root.GetChild(i), limit);
    return std::min(total, limit + 1);
}

bool CTaStatDefinitionTable::AddStats(const CTaScriptTreeNode& root)
{
    if (CountStats(root) > TA_MAX_STAT_COUNT - GetCount())
        return false;
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode& stat = *root.GetChild(i);
        const TTaString<char>& name = stat.GetAttributeValueAsString(NameId());
        const int32_t type = GetTypeFromText(stat.GetAttributeValueAsString(TypeId()));
        const int32_t id = Register(name, type);
        CTaArray<STaStatParameter> parameters;
        ReadParameters(stat, parameters);
        RegisterDerived(*this, NonEmptyRanges(parameters), name, type);
        // Found again by id: the derived stats have grown the table meanwhile.
        m_aStats[id].Parameters = std::move(parameters);
    }
    return true;
}

int32_t CTaStatDefinitionTable::Register(const TTaString<char>& name, int32_t type)
{
    STaStatDefinition stat;
    stat.Id = m_aStats.GetCount();
    stat.Name = name;
    stat.Type = type;
    m_aStats.Add(stat);
    m_index.Add(name, stat.Id);
    return stat.Id;
}

