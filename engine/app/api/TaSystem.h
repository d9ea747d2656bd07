// TaSystem: the game API of the running system: a web page in the user's
// browser, the local date and time of day, and notifications (not available
// on this system). Static functions only. Main thread only.
#pragma once

#include <cstdint>

struct STaOsLocalTime;

// A local date with its time of day.
struct CTaDate
{
    int32_t TimeOfDay = 0; // seconds since midnight, whole minutes only
    int32_t Year = 0;
    int32_t Month = 0;     // 1 to 12
    uint8_t Day = 0;       // day of the month, 1 to 31
};

struct TaSystem
{
    // What a scheduled notification would show; nothing schedules them here.
    struct Notification
    {
    };

    // Opens a web address in the user's browser; only "http://" and
    // "https://" addresses are opened (anything else is refused with a
    // warning).
    static void OpenBrowser(const char* url);
    // Now, in local time; the seconds of the time of day are not counted.
    // Left as it was when the clock cannot be read.
    static void GetCurrentDate(CTaDate& date);
    // False: there are no notifications on this system.
    static bool RegisterForNotifications();
    static bool ScheduleNotification(const CTaDate& date, const Notification& notification);
};

// The date of a local clock reading: time of day = hour × 3600 + minute × 60.
CTaDate TaDateFromLocalTime(const STaOsLocalTime& time);
