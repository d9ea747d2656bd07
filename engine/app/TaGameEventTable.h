// CTaGameEvent: the base of the events game code raises through the user
// manager; an event is found in the game-event table by its identifier.
// CTaGameEventTable: which stats an event changes. An entry names the event
// and lists stat updates; an update applies a value (held in the update, or
// read from the event object at a byte offset) to one stat of the user's
// stats buffer, then runs the stat's dependents, stores the stat and runs its
// conditional sub-updates, which pick a stat after the parent's from the
// value of one of the event's members.
//
// No reader of the table exists: Load reads nothing, so the table stays empty
// and raising an event changes no stat. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/TaIdentifier.h"
#include "core/TaRtti.h"
#include "core/TaRttiRecords.h"

class CTaStat;
class CTaStatTable;
class CTaUser;
class CTaUserDriver;

class CTaGameEvent
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaGameEvent;

    explicit CTaGameEvent(const CTaIdentifier& identifier) : m_identifier(identifier) {}
    virtual ~CTaGameEvent() = default;

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    // The value of a member that is an enumeration or a 64-bit integer; false
    // for any other member (and for an unknown one). The base has none.
    virtual bool GetIndexMember(const CTaIdentifier& member, int64_t& value) const
    {
        (void)member;
        (void)value;
        return false;
    }

private:
    CTaIdentifier m_identifier;
};

// Applies the value at `value` to the stat's value at `stat`.
typedef void (*TaStatApply)(uint8_t* stat, const uint8_t* value);

struct STaConditionalStatUpdate
{
    CTaIdentifier m_member;
    int64_t m_base = 0;
    int64_t m_stride = 0;
    std::vector<STaConditionalStatUpdate> m_subUpdates;
};

struct STaStatUpdate
{
    int32_t m_iStat = 0; // position in the stat table
    TaStatApply m_apply = nullptr;
    uint8_t m_value[8] = {};
    bool m_bFromEvent = false;   // the value lies in the event object...
    uint32_t m_uEventOffset = 0; // ...at this byte offset
    std::vector<STaConditionalStatUpdate> m_subUpdates;
};

struct STaGameEventEntry
{
    CTaIdentifier m_event;
    std::vector<STaStatUpdate> m_updates;
};

class CTaGameEventTable
{
public:
    // Reads nothing and reports success: there is no table file.
    bool Load(const TTaString<char>& folder)
    {
        (void)folder;
        return true;
    }
    void Add(const STaGameEventEntry& entry) { m_entries.push_back(entry); }
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    const STaGameEventEntry* Find(const CTaIdentifier& event) const;

    // Runs the entry of the event for the user; false when the table has none.
    bool Raise(CTaUser& user, const CTaGameEvent& event, CTaStatTable& stats, CTaUserDriver& driver) const;

private:
    std::vector<STaGameEventEntry> m_entries;
};
