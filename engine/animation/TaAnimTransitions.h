// TaAnimTransitions.h -- the table that tells an animation graph how to cross
// from one animation to another: for an ordered pair of animation identifiers
// (from, to) one transition data (its cross-fade duration). An animation
// layout owns one and stores it in its file.
//
// Binary list form (little-endian), written and read here only:
//
//   count N  u32
//   N entries of 20 bytes: from u64, to u64, duration f32
//
// entries sorted by from and then to, as unsigned 64-bit values.
//
// Script-tree form: under the layout's "layout" node, a child
// "state_transition_list" with one "state_transition" per entry (attributes
// "from", "to": unsigned 64-bit; "duration": float).
//
// Cost: one map node per "from" and one per entry; lookups are logarithmic.
// Main thread only.
#pragma once

#include "animation/TaAnimPlaybackTransition.h"
#include "animation/TaAnimValue.h"
#include "core/TaArray.h"

#include <cstdint>
#include <map>

class CTaFile;
class CTaScriptTreeNode;

// One entry of the flattened list.
struct TaAnimTransitionDescStruct
{
    uint64_t from = 0;
    uint64_t to = 0;
    CTaAnimTransitionDatas datas;
};

class CTaAnimTransitions
{
public:
    // Bytes of one entry in the binary list.
    static constexpr int32_t ENTRY_SIZE = 8 + 8 + 4;

    CTaAnimTransitions() = default;
    CTaAnimTransitions(const CTaAnimTransitions&) = default;
    CTaAnimTransitions& operator=(const CTaAnimTransitions&) = default;
    virtual ~CTaAnimTransitions() = default;

    // The entry, a default one (duration 0) inserted when missing.
    CTaAnimTransitionDatas& GetOrCreate(uint64_t from, uint64_t to);
    // The entry or null; never inserts.
    CTaAnimTransitionDatas* GetExisting(uint64_t from, uint64_t to);
    const CTaAnimTransitionDatas* GetExisting(uint64_t from, uint64_t to) const;
    // Sets the pair's duration (an existing entry is overwritten); bothWays
    // also sets (to, from).
    void Add(uint64_t from, uint64_t to, const CTaAnimTransitionDatas& datas);
    void Add(uint64_t from, uint64_t to, const CTaAnimTransitionDatas& datas, bool bothWays);
    // Erases the pair, and the "from" when it has no pair left; nothing when
    // the pair is missing. bothWays also removes (to, from).
    void Remove(uint64_t from, uint64_t to);
    void Remove(uint64_t from, uint64_t to, bool bothWays);
    void Clear() { m_table.clear(); }

    // Entries in all, and "from" keys that hold at least one entry.
    int32_t GetCount() const;
    int32_t GetFromCount() const { return static_cast<int32_t>(m_table.size()); }
    bool HasFrom(uint64_t from) const { return m_table.find(from) != m_table.end(); }

    // Binary list form. Serialize fails for a file that is not open or on the
    // first failed write. Deserialize empties the table, then keeps every
    // entry read before a failure.
    static bool Serialize(CTaFile& file, const CTaAnimTransitions& transitions);
    static bool Deserialize(CTaFile& file, CTaAnimTransitions& transitions);
    static bool Deserialize(CTaAnimMemFileReader& reader, CTaAnimTransitions& transitions);

    // The script-tree form; node must be the "layout" node. Loading empties
    // the table first; a node without "state_transition_list" loads empty.
    bool SaveToStream(CTaScriptTreeNode* node) const;
    bool LoadFromStream(const CTaScriptTreeNode* node);

private:
    // Every entry, by from and then to, ascending.
    void GetSerializationList(CTaArray<TaAnimTransitionDescStruct>& list) const;
    template <class Reader>
    static bool ReadEntries(Reader& reader, CTaAnimTransitions& transitions);

    std::map<uint64_t, std::map<uint64_t, CTaAnimTransitionDatas>> m_table;
};
