/*
 * Turns a raised event into changes of one user's stats. Raise looks the entry up through Find and
 * hands each of its updates to ApplyEventToStat, which writes the stat, runs its dependents,
 * stores it and then calls itself for the sub-updates, depth first.
 */
#include "app/TaGameEventTable.h"

#include "app/TaStatTable.h"
#include "app/TaUser.h"
#include "app/TaUserDriver.h"

namespace
{

// Applies the value to the stat at position, then its dependents, the store
// and the sub-updates (picked from the event's members, counted from this
// position).
void ApplyEventToStat(CTaUser& user, const CTaGameEvent& event, CTaStatTable& stats, CTaUserDriver& driver,
                 int64_t position, TaStatApply apply, const uint8_t* value,
                 const std::vector<STaConditionalStatUpdate>& subUpdates)
{
    // A position outside the table ends this branch, sub-updates included.
    if (position < 0 || position >= stats.GetCount())
        return;
    CTaStat& stat = stats.GetStat(static_cast<int32_t>(position));
    const int32_t size = CTaStat::SizeOfKind(stat.m_iKind);
    // A failed check skips only the write; dependents, store and sub-updates still run.
    if (apply && user.GetStats() && stat.m_iOffset >= 0 && stat.m_iOffset <= user.GetStatsSize() - size)
        apply(user.GetStats() + stat.m_iOffset, value);
    for (const CTaStatDependent* dependent : stat.m_dependents)
        dependent->Run(user, driver);
    driver.StoreStat(user, stat);
    for (const STaConditionalStatUpdate& sub : subUpdates)
    {
        int64_t member = 0;
        // With member 7, base 5 and stride 10 the index is 20, so the sub-update hits position +
        // 21; an unknown member gives position + 1.
        const int64_t index = event.GetIndexMember(sub.m_member, member) ? (member - sub.m_base) * sub.m_stride : 0;
        ApplyEventToStat(user, event, stats, driver, position + index + 1, apply, value, sub.m_subUpdates);
    }
}

} // namespace

const STaGameEventEntry* CTaGameEventTable::Find(const CTaIdentifier& event) const
{
    for (const STaGameEventEntry& entry : m_entries)
    {
        // With duplicate entries the first one added wins.
        if (entry.m_event.GetCrc64() == event.GetCrc64())
            return &entry;
    }
    return nullptr;
}

bool CTaGameEventTable::Raise(CTaUser& user, const CTaGameEvent& event, CTaStatTable& stats,
                              CTaUserDriver& driver) const
{
    const STaGameEventEntry* entry = Find(event.GetIdentifier());
    if (!entry)
        return false;
    for (const STaStatUpdate& update : entry->m_updates)
    {
        const uint8_t* value = update.m_bFromEvent
                                   ? reinterpret_cast<const uint8_t*>(&event) + update.m_uEventOffset
                                   : update.m_value;
        ApplyEventToStat(user, event, stats, driver, update.m_iStat, update.m_apply, value, update.m_subUpdates);
    }
    // True even when every position was out of range.
    return true;
}
