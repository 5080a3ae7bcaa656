/*
 * Keeps local notifications as records in one process-wide state. A caller creates a record, fills
 * it through the accessors and then schedules or presents it, which stores a copy, so later edits
 * to the handle do not reach the stored entry. The identity number given at creation ties copies
 * together, and cancelling works by it. Repeat calendars pass through a lookup table that is built
 * from the system version on first use. The handle functions accept null and then do nothing or
 * return a neutral value.
 */
#include "Platform/Notifications/LocalNotification.h"

#include "Platform/Shell/DeviceFacts.h"

#include <algorithm>
#include <map>

namespace
{
const char* const kCalendarIdentifiers[] = {"gregorian", "buddhist", "chinese", "hebrew", "islamic", "islamic-civil",
                                            "japanese", "roc", "persian", "indian", "iso8601"};
// Must equal the number of entries above, since it bounds the index into them. An entry's position
// is its engine number: "gregorian" is 0 and "iso8601" is 10.
const int32_t kCalendarCount = 11;
// Identifiers the system offers only from version 4.0 on.
const int32_t kFirstLaterCalendar = 7;

struct CalendarTable
{
    std::map<int32_t, std::string> identifierOfNumber;
    std::map<std::string, int32_t> numberOfIdentifier;
};

// Fills both directions in one pass, so each map is the exact inverse of the other. A version
// below 4.0 gives numbers 0 to 6, any other gives 0 to 10.
CalendarTable BuildCalendarTable(const std::string& systemVersion)
{
    CalendarTable table;
    const bool later = CompareVersionStrings(systemVersion.c_str(), "4.0") >= 0;
    for (int32_t number = 0; number < kCalendarCount; ++number)
    {
        // Stopping here is enough because the later identifiers all sit at the end of the array; a
        // new one must keep that order.
        if (number >= kFirstLaterCalendar && !later)
            break;
        table.identifierOfNumber[number] = kCalendarIdentifiers[number];
        table.numberOfIdentifier[kCalendarIdentifiers[number]] = number;
    }
    return table;
}

// Built on the first call rather than at program start. The reference is not const so that
// RebuildCalendarTable can replace the contents in place.
CalendarTable& Calendars()
{
    static CalendarTable table = BuildCalendarTable(GetSystemVersion());
    return table;
}

struct NotificationSystem
{
    LocalNotificationSystem offers;
    std::vector<PlatformLocalNotification> scheduled;
    std::vector<PlatformLocalNotification> presented;
};
NotificationSystem gSystem;
// Outlives resets, so a notification made before one never matches one made after.
uint64_t gLastIdentity = 0;

// The pointer leads into the record's own string, so it holds only until that field is set again
// or the notification is released. An unset field gives null, an empty string gives "".
const char* TextOf(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

// Null clears the field, while an empty string is stored as a present value.
void SetText(std::optional<std::string>& field, const char* text)
{
    if (text != nullptr)
        field = text;
    else
        field.reset();
}

// A lasting object, because LocalNotificationGetUserInfo returns a reference and needs something
// to refer to when there is no notification.
const PlatformDictionary kNoUserInfo;
const char* const kDefaultSoundName = "UILocalNotificationDefaultSoundName";
const char* const kCurrentCalendar = "gregorian";
} // namespace

LocalNotificationHandle LocalNotificationCreate()
{
    if (!gSystem.offers.hasNotificationClass)
        return nullptr;
    LocalNotificationHandle notification = new PlatformLocalNotification();
    // Incrementing first makes 1 the first identity handed out, which leaves 0 to records that
    // were not created here.
    notification->identity = ++gLastIdentity;
    return notification;
}

// Duplicates the whole record, strings and user information included, so the copy needs its own
// release.
LocalNotificationHandle LocalNotificationCopy(LocalNotificationHandle notification)
{
    return notification != nullptr ? new PlatformLocalNotification(*notification) : nullptr;
}

void LocalNotificationRelease(LocalNotificationHandle& notification)
{
    // Deleting null is harmless, so releasing the same variable twice does nothing the second
    // time. Other variables holding the same pointer are not cleared.
    delete notification;
    notification = nullptr;
}

double LocalNotificationGetFireDate(LocalNotificationHandle n) { return n != nullptr ? n->fireDate : 0.0; }
void LocalNotificationSetFireDate(LocalNotificationHandle n, double seconds)
{
    if (n != nullptr)
        n->fireDate = seconds;
}

const char* LocalNotificationGetTimeZone(LocalNotificationHandle n) { return n != nullptr ? TextOf(n->timeZone) : nullptr; }
void LocalNotificationSetTimeZone(LocalNotificationHandle n, const char* name)
{
    if (n != nullptr)
        SetText(n->timeZone, name);
}

int32_t LocalNotificationGetRepeatInterval(LocalNotificationHandle n) { return n != nullptr ? n->repeatInterval : 0; }
void LocalNotificationSetRepeatInterval(LocalNotificationHandle n, int32_t unit)
{
    if (n != nullptr)
        n->repeatInterval = unit;
}

int32_t LocalNotificationGetRepeatCalendar(LocalNotificationHandle n)
{
    if (n == nullptr)
        return 0;
    // An unset calendar reads as "gregorian", hence 0. An identifier the table lacks gives -1,
    // which also becomes 0: "iso8601" set under version 4.0 reads as 0 once the table is rebuilt
    // for an older version.
    const int32_t number = CalendarNumberOfIdentifier(n->repeatCalendar.value_or(kCurrentCalendar));
    return number >= 0 ? number : 0;
}

void LocalNotificationSetRepeatCalendar(LocalNotificationHandle n, int32_t calendar)
{
    if (n == nullptr)
        return;
    // The record stores the identifier, not the number. A number outside the table, such as -1 or
    // 11, leaves the earlier calendar in place.
    if (const char* identifier = CalendarIdentifierOfNumber(calendar))
        n->repeatCalendar = identifier;
}

const char* LocalNotificationGetAlertBody(LocalNotificationHandle n) { return n != nullptr ? TextOf(n->alertBody) : nullptr; }
void LocalNotificationSetAlertBody(LocalNotificationHandle n, const char* text)
{
    if (n != nullptr)
        SetText(n->alertBody, text);
}

const char* LocalNotificationGetAlertAction(LocalNotificationHandle n) { return n != nullptr ? TextOf(n->alertAction) : nullptr; }
void LocalNotificationSetAlertAction(LocalNotificationHandle n, const char* text)
{
    if (n != nullptr)
        SetText(n->alertAction, text);
}

const char* LocalNotificationGetAlertLaunchImage(LocalNotificationHandle n)
{
    return n != nullptr ? TextOf(n->alertLaunchImage) : nullptr;
}
void LocalNotificationSetAlertLaunchImage(LocalNotificationHandle n, const char* text)
{
    if (n != nullptr)
        SetText(n->alertLaunchImage, text);
}

const char* LocalNotificationGetSoundName(LocalNotificationHandle n) { return n != nullptr ? TextOf(n->soundName) : nullptr; }
void LocalNotificationSetSoundName(LocalNotificationHandle n, const char* text)
{
    if (n != nullptr)
        SetText(n->soundName, text);
}

bool LocalNotificationGetHasAction(LocalNotificationHandle n) { return n != nullptr && n->hasAction; }
void LocalNotificationSetHasAction(LocalNotificationHandle n, bool hasAction)
{
    if (n != nullptr)
        n->hasAction = hasAction;
}

int32_t LocalNotificationGetApplicationIconBadgeNumber(LocalNotificationHandle n)
{
    return n != nullptr ? n->applicationIconBadgeNumber : 0;
}
void LocalNotificationSetApplicationIconBadgeNumber(LocalNotificationHandle n, int32_t number)
{
    if (n != nullptr)
        n->applicationIconBadgeNumber = number;
}

const char* LocalNotificationDefaultSoundName() { return kDefaultSoundName; }

const PlatformDictionary& LocalNotificationGetUserInfo(LocalNotificationHandle n) { return n != nullptr ? n->userInfo : kNoUserInfo; }
void LocalNotificationSetUserInfo(LocalNotificationHandle n, PlatformDictionary userInfo)
{
    if (n != nullptr)
        n->userInfo = std::move(userInfo);
}

// Scheduling the same notification twice adds two entries with one identity, and a single cancel
// then removes both.
void ScheduleLocalNotification(LocalNotificationHandle n)
{
    if (n != nullptr)
        gSystem.scheduled.push_back(*n);
}

void PresentLocalNotificationNow(LocalNotificationHandle n)
{
    if (n != nullptr)
        gSystem.presented.push_back(*n);
}

void CancelLocalNotification(LocalNotificationHandle n)
{
    if (n == nullptr)
        return;
    // Entries are matched by identity because the list holds copies, whose addresses never equal
    // the caller's handle. The erase keeps the remaining entries in scheduling order, and the
    // handle itself stays owned by the caller.
    auto& scheduled = gSystem.scheduled;
    const uint64_t identity = n->identity;
    scheduled.erase(std::remove_if(scheduled.begin(), scheduled.end(),
                                   [identity](const PlatformLocalNotification& entry) { return entry.identity == identity; }),
                    scheduled.end());
}

void CancelAllLocalNotifications()
{
    if (gSystem.offers.hasScheduledList)
        gSystem.scheduled.clear();
}

void GetScheduledLocalNotifications(std::vector<LocalNotificationHandle>& result)
{
    // Clearing drops the old pointers without releasing them, so pass a vector whose handles have
    // already been released.
    result.clear();
    if (!gSystem.offers.hasScheduledList)
        return;
    for (PlatformLocalNotification& notification : gSystem.scheduled)
        result.push_back(LocalNotificationCopy(&notification));
}

// The returned text lives in the table, so it holds only until RebuildCalendarTable or a reset
// replaces the contents.
const char* CalendarIdentifierOfNumber(int32_t calendar)
{
    auto it = Calendars().identifierOfNumber.find(calendar);
    return it != Calendars().identifierOfNumber.end() ? it->second.c_str() : nullptr;
}

int32_t CalendarNumberOfIdentifier(const std::string& identifier)
{
    auto it = Calendars().numberOfIdentifier.find(identifier);
    return it != Calendars().numberOfIdentifier.end() ? it->second : -1;
}

void SetLocalNotificationSystem(const LocalNotificationSystem& system) { gSystem.offers = system; }
void RebuildCalendarTable(const std::string& systemVersion) { Calendars() = BuildCalendarTable(systemVersion); }
const std::vector<PlatformLocalNotification>& GetPresentedLocalNotifications() { return gSystem.presented; }

void ResetLocalNotificationSystem()
{
    // Empties both lists and offers the class and the list again. Handles still held by callers
    // are not freed.
    gSystem = NotificationSystem();
    // The table lives outside gSystem, so it needs its own rebuild, or a version chosen by one
    // test would carry over into the next.
    RebuildCalendarTable(GetSystemVersion());
}
