/*
 * Passes browser requests to the core, turns the operating system's local clock reading into the
 * game's date, and refuses notifications.
 */
#include "app/api/TaSystem.h"

#include "core/TaSystem.h"
#include "platform/os/TaOsSystem.h"

CTaDate TaDateFromLocalTime(const STaOsLocalTime& time)
{
    CTaDate date;
    // Seconds are dropped: 14:35:50 gives 14 * 3600 + 35 * 60 = 52500.
    date.TimeOfDay = time.Hour * 3600 + time.Minute * 60;
    date.Year = time.Year;
    date.Month = time.Month;
    date.Day = static_cast<uint8_t>(time.Day);
    return date;
}

void TaSystem::OpenBrowser(const char* url) { TaOpenBrowser(url); }

void TaSystem::GetCurrentDate(CTaDate& date)
{
    STaOsLocalTime now{};
    if (TaOsGetLocalTime(now))
        date = TaDateFromLocalTime(now);
}

bool TaSystem::RegisterForNotifications() { return false; }

bool TaSystem::ScheduleNotification(const CTaDate&, const Notification&) { return false; }
