// The name tables of the game event compiler: the stats table, with the
// derived stats that parameter ranges expand into, and the numbered names of
// events, achievements and leaderboards. The compiler's steps fill them in a
// fixed order (stats, events, achievements, leaderboards) so that each step
// can look up the names of the steps before it.
//
// A name is looked up through a hash index of each name's first record, so a
// lookup costs one hash of the text whatever the table's size. A stat costs
// its name, its parameter records and one index entry; the stats table holds
// at most TA_MAX_STAT_COUNT of them. Expanding a stats file costs one visit
// per node of the file plus one per derived stat: parameters with empty ranges
// are left out of the walk over a range's values.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class CTaScriptTreeNode;

// The most stats one run registers, derived stats included: parameter ranges
// multiply, so a few lines of XML could otherwise ask for billions.
constexpr int32_t TA_MAX_STAT_COUNT = 1000000;

// One numbered name of the events, achievements or leaderboards table.
struct STaRegisteredName
{
    int32_t Id = 0;
    TTaString<char> Name;
};

// A parameter of a stat: a named integer range, each value of which has a
// derived stat, and the parameters nested in it (in input order).
struct STaStatParameter
{
    TTaString<char> Name;
    int32_t Min = 0;
    int32_t Max = 0;
    CTaArray<STaStatParameter> Parameters;
};

// The type codes of stats, from the exact (case-sensitive) type text.
enum ETaStatType : int32_t
{
    e_stat_type_unknown = 0,
    e_stat_type_integer = 1, // "integer"
    e_stat_type_float = 2,   // "float"
    e_stat_type_string = 3,  // "string"
    e_stat_type_uuid = 4     // "UUID"
};

// One stat of the stats table.
struct STaStatDefinition
{
    int32_t Id = 0;
    TTaString<char> Name;
    int32_t Type = e_stat_type_unknown;
    CTaArray<STaStatParameter> Parameters; // empty for derived stats
};

// The first id of each name; names compare exactly (case-sensitive).
class CTaNameIndex
{
public:
    // Records id for name unless the name already has one.
    void Add(const TTaString<char>& name, int32_t id) { m_ids.emplace(std::string(name.GetText()), id); }
    // The first id given to name, 0 when it has none (which is also the id of
    // a table's first record).
    int32_t Find(const TTaString<char>& name) const;

private:
    std::unordered_map<std::string, int32_t> m_ids;
};

// The events, achievements or leaderboards table: ids are positions from 0.
class CTaRegisteredNameTable
{
public:
    // Appends the name; its id.
    int32_t Register(const TTaString<char>& name);
    // The id of the first record with that name, 0 when there is none.
    int32_t Lookup(const TTaString<char>& name) const { return m_index.Find(name); }
    int32_t GetCount() const { return m_aNames.GetCount(); }
    const STaRegisteredName& Get(int32_t id) const { return m_aNames[id]; }

private:
    CTaArray<STaRegisteredName> m_aNames;
    CTaNameIndex m_index;
};

// The stats table.
class CTaStatDefinitionTable
{
public:
    // The type code of a stat's type text.
    static int32_t GetTypeFromText(const TTaString<char>& text);
    // The type text written for a code, null for e_stat_type_unknown.
    static const char* GetTypeText(int32_t type);

    // How many stats the children of root would register (each child a stat,
    // followed by the derived stats of its parameter ranges), counted up to
    // TA_MAX_STAT_COUNT + 1 at most.
    static int64_t CountStats(const CTaScriptTreeNode& root);

    // Registers each child of root as a stat ("name" and "type"), followed
    // depth first by the derived stats of its parameters. False, registering
    // nothing, when the table would then hold more than TA_MAX_STAT_COUNT
    // stats.
    bool AddStats(const CTaScriptTreeNode& root);

    // Appends a stat with no parameters; its id.
    int32_t Register(const TTaString<char>& name, int32_t type);

    // The id of the first stat with that name, 0 when there is none.
    int32_t Lookup(const TTaString<char>& name) const { return m_index.Find(name); }
    int32_t GetCount() const { return m_aStats.GetCount(); }
    const STaStatDefinition& Get(int32_t id) const { return m_aStats[id]; }

private:
    CTaArray<STaStatDefinition> m_aStats;
    CTaNameIndex m_index;
};
