#pragma once
// The platform's local notifications and the application's scheduling of them, as a small layer
// of our own: a notification is a plain record, the "system" keeps the scheduled ones in order and
// remembers those presented at once, so tests see what scripts asked for. Main thread.

#include "Platform/Notifications/PlatformValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PlatformLocalNotification
{
    double fireDate = 0.0; // seconds since 2001-01-01 00:00 UTC
    std::optional<std::string> timeZone; // none: the date floats with the device's zone
    int32_t repeatInterval = 0;
    std::optional<std::string> repeatCalendar; // a platform calendar identifier; none: the current one
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    bool hasAction = true;
    std::optional<std::string> alertLaunchImage;
    int32_t applicationIconBadgeNumber = 0;
    std::optional<std::string> soundName;
    PlatformDictionary userInfo;
    // Copies keep the identity of the notification they copy, so cancelling a copy that a script
    // read back from the scheduled list cancels the one the system holds.
    uint64_t identity = 0;
};

// An owned notification; null stands for none (a system without local notifications).
typedef PlatformLocalNotification* LocalNotificationHandle;

LocalNotificationHandle LocalNotificationCreate();
LocalNotificationHandle LocalNotificationCopy(LocalNotificationHandle notification);
// Releases and clears.
void LocalNotificationRelease(LocalNotificationHandle& notification);

double LocalNotificationGetFireDate(LocalNotificationHandle notification);
void LocalNotificationSetFireDate(LocalNotificationHandle notification, double secondsSince2001);
const char* LocalNotificationGetTimeZone(LocalNotificationHandle notification);
void LocalNotificationSetTimeZone(LocalNotificationHandle notification, const char* name);
int32_t LocalNotificationGetRepeatInterval(LocalNotificationHandle notification);
void LocalNotificationSetRepeatInterval(LocalNotificationHandle notification, int32_t calendarUnit);
// Engine calendar numbers: 0 Gregorian ... 10 ISO 8601.
int32_t LocalNotificationGetRepeatCalendar(LocalNotificationHandle notification);
void LocalNotificationSetRepeatCalendar(LocalNotificationHandle notification, int32_t calendar);
const char* LocalNotificationGetAlertBody(LocalNotificationHandle notification);
void LocalNotificationSetAlertBody(LocalNotificationHandle notification, const char* text);
const char* LocalNotificationGetAlertAction(LocalNotificationHandle notification);
void LocalNotificationSetAlertAction(LocalNotificationHandle notification, const char* text);
const char* LocalNotificationGetAlertLaunchImage(LocalNotificationHandle notification);
void LocalNotificationSetAlertLaunchImage(LocalNotificationHandle notification, const char* text);
const char* LocalNotificationGetSoundName(LocalNotificationHandle notification);
void LocalNotificationSetSoundName(LocalNotificationHandle notification, const char* text);
bool LocalNotificationGetHasAction(LocalNotificationHandle notification);
void LocalNotificationSetHasAction(LocalNotificationHandle notification, bool hasAction);
int32_t LocalNotificationGetApplicationIconBadgeNumber(LocalNotificationHandle notification);
void LocalNotificationSetApplicationIconBadgeNumber(LocalNotificationHandle notification, int32_t number);
const char* LocalNotificationDefaultSoundName();
// Empty without a notification.
const PlatformDictionary& LocalNotificationGetUserInfo(LocalNotificationHandle notification);
void LocalNotificationSetUserInfo(LocalNotificationHandle notification, PlatformDictionary userInfo);

void ScheduleLocalNotification(LocalNotificationHandle notification);
void PresentLocalNotificationNow(LocalNotificationHandle notification);
void CancelLocalNotification(LocalNotificationHandle notification);
void CancelAllLocalNotifications();
// Copies of the scheduled notifications, in scheduling order; the caller releases them.
void GetScheduledLocalNotifications(std::vector<LocalNotificationHandle>& result);

// The platform identifier of an engine calendar number, null outside the table; and back (-1 when
// the identifier is not in the table). The table holds 7-10 only from system version 4.0.
const char* CalendarIdentifierOfNumber(int32_t calendar);
int32_t CalendarNumberOfIdentifier(const std::string& identifier);

// What the system offers, for tests: the notification class and the list of scheduled ones (both
// by default), and the system version the calendar table is built for (rebuilds the table).
struct LocalNotificationSystem
{
    bool hasNotificationClass = true;
    bool hasScheduledList = true;
};
void SetLocalNotificationSystem(const LocalNotificationSystem& system);
void RebuildCalendarTable(const std::string& systemVersion);
// The notifications presented at once since the last reset, and a reset of the whole layer.
const std::vector<PlatformLocalNotification>& GetPresentedLocalNotifications();
void ResetLocalNotificationSystem();
