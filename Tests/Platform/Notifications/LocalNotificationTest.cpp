// The platform layer under the notification calls: empty handles, the calendar table and its
// system-version rule, scheduling by identity, and the remote registration state.
#include "Platform/Notifications/LocalNotification.h"
#include "Platform/Notifications/RemoteNotification.h"
#include "Platform/Shell/DeviceFacts.h"

#include <gtest/gtest.h>

namespace
{
// Local notifications, the system version and the remote registration are process-wide state, so
// the fixture resets the local system before a test and all three after it. A test that changes
// the version or registers a token therefore cannot affect the next one.
class LocalNotificationTest : public ::testing::Test
{
protected:
    LocalNotificationTest() { ResetLocalNotificationSystem(); }
    ~LocalNotificationTest() override
    {
        SetSystemVersion("");
        ResetLocalNotificationSystem();
        ResetRemoteNotificationState();
    }
};

TEST_F(LocalNotificationTest, WithoutTheSystemClassHandlesAreEmptyAndEveryCallDoesNothing)
{
    // The first flag stands for the notification class, the second for the list of scheduled
    // notifications. The second stays on here, so the empty list at the end means that scheduling
    // a null handle added nothing, not that listing was unavailable.
    SetLocalNotificationSystem({false, true});
    LocalNotificationHandle none = LocalNotificationCreate();
    EXPECT_EQ(nullptr, none);
    LocalNotificationSetAlertBody(none, "x");
    LocalNotificationSetFireDate(none, 5.0);
    EXPECT_EQ(nullptr, LocalNotificationGetAlertBody(none));
    EXPECT_EQ(0.0, LocalNotificationGetFireDate(none));
    EXPECT_FALSE(LocalNotificationGetHasAction(none));
    EXPECT_EQ(0, LocalNotificationGetRepeatCalendar(none));
    EXPECT_TRUE(LocalNotificationGetUserInfo(none).empty());
    ScheduleLocalNotification(none);
    std::vector<LocalNotificationHandle> scheduled;
    GetScheduledLocalNotifications(scheduled);
    EXPECT_TRUE(scheduled.empty());
    EXPECT_EQ(nullptr, LocalNotificationCopy(none));
}

TEST_F(LocalNotificationTest, CalendarsFollowTheTableAndItsSystemVersion)
{
    LocalNotificationHandle n = LocalNotificationCreate();
    ASSERT_NE(nullptr, n);
    // No calendar set reads as the current one, Gregorian.
    EXPECT_EQ(0, LocalNotificationGetRepeatCalendar(n));
    const struct
    {
        // The rows run in order on one handle. 11 and -1 lie outside the table and both read back
        // as 10. The 5 must stay last: the islamic-civil check and the later read of 5 both rely
        // on it.
        int32_t set;
        int32_t read;
    } cases[] = {{3, 3}, {10, 10}, {11, 10}, {-1, 10}, {5, 5}};
    for (const auto& c : cases)
    {
        LocalNotificationSetRepeatCalendar(n, c.set);
        EXPECT_EQ(c.read, LocalNotificationGetRepeatCalendar(n)) << c.set;
    }
    EXPECT_STREQ("islamic-civil", n->repeatCalendar->c_str());

    // Before 4.0 the later calendars are not in the table: setting one does nothing and a
    // notification that holds one reads as 0.
    SetSystemVersion("3.2");
    // The table is rebuilt by hand for the new version. The handle already holds a calendar from
    // the fuller table, and 5 still reads as 5 afterwards because it belongs to the part both
    // versions share.
    RebuildCalendarTable(GetSystemVersion());
    EXPECT_EQ(nullptr, CalendarIdentifierOfNumber(7));
    LocalNotificationSetRepeatCalendar(n, 8);
    EXPECT_EQ(5, LocalNotificationGetRepeatCalendar(n));
    // Written straight into the field, because the setter ignores a calendar the table lacks, as
    // it just did with 8. A read of 0 can therefore mean no calendar, the current one, or one this
    // version does not know.
    n->repeatCalendar = "persian";
    EXPECT_EQ(0, LocalNotificationGetRepeatCalendar(n));
    // Release takes the handle by reference and sets it to null, which is why the loops further
    // down release through a reference.
    LocalNotificationRelease(n);
    EXPECT_EQ(nullptr, n);
}

TEST_F(LocalNotificationTest, CopiesCancelTheNotificationTheyCopyAndPresentingDoesNotSchedule)
{
    LocalNotificationHandle first = LocalNotificationCreate();
    LocalNotificationHandle second = LocalNotificationCreate();
    LocalNotificationSetAlertBody(first, "first");
    // The same text on purpose: if cancelling compared contents instead of identity, both
    // notifications would go.
    LocalNotificationSetAlertBody(second, "first");
    ScheduleLocalNotification(first);
    ScheduleLocalNotification(second);
    PresentLocalNotificationNow(second);
    ASSERT_EQ(1u, GetPresentedLocalNotifications().size());

    std::vector<LocalNotificationHandle> scheduled;
    // The list is replaced, not appended to, and is filled with copies that the caller must
    // release. A copy carries the identity of its original, so cancelling scheduled[1] removes
    // second and leaves first.
    GetScheduledLocalNotifications(scheduled);
    ASSERT_EQ(2u, scheduled.size());
    // Equal contents are still two notifications.
    CancelLocalNotification(scheduled[1]);
    for (LocalNotificationHandle& copy : scheduled)
        LocalNotificationRelease(copy);
    GetScheduledLocalNotifications(scheduled);
    ASSERT_EQ(1u, scheduled.size());
    EXPECT_EQ(first->identity, scheduled[0]->identity);
    LocalNotificationRelease(scheduled[0]);

    // Without the list of scheduled notifications nothing can be listed or cancelled at once.
    SetLocalNotificationSystem({true, false});
    CancelAllLocalNotifications();
    GetScheduledLocalNotifications(scheduled);
    EXPECT_TRUE(scheduled.empty());
    SetLocalNotificationSystem({true, true});
    // The one notification still listed shows that the cancel made while the list was unavailable
    // had no effect.
    GetScheduledLocalNotifications(scheduled);
    ASSERT_EQ(1u, scheduled.size());
    LocalNotificationRelease(scheduled[0]);
    CancelAllLocalNotifications();
    GetScheduledLocalNotifications(scheduled);
    EXPECT_TRUE(scheduled.empty());
    // Cancelling only unschedules; the handles the test created are still its own to release.
    LocalNotificationRelease(first);
    LocalNotificationRelease(second);
}

TEST_F(LocalNotificationTest, RegisteringClearsTheTokenAndTheErrorUntilTheSystemAnswers)
{
    EXPECT_FALSE(HasDeviceToken());
    EXPECT_EQ(nullptr, GetDeviceTokenBytes());
    EXPECT_EQ(0, GetDeviceTokenLength());
    EXPECT_EQ(nullptr, GetRemoteNotificationRegistrationError());

    RegisterForRemoteNotifications(5);
    EXPECT_EQ(5, GetEnabledRemoteNotificationTypes());
    SetRemoteNotificationDeviceToken({1, 2, 3});
    // An error does not drop a token that is already there: the length is still 3 afterwards.
    SetRemoteNotificationRegistrationError(std::string("no network"));
    EXPECT_EQ(3, GetDeviceTokenLength());
    EXPECT_STREQ("no network", GetRemoteNotificationRegistrationError());
    // An error without text is still an error, so it reads as "unknown error"; null is kept for no
    // error at all.
    SetRemoteNotificationRegistrationError(std::string());
    EXPECT_STREQ("unknown error", GetRemoteNotificationRegistrationError());

    RegisterForRemoteNotifications(1);
    EXPECT_FALSE(HasDeviceToken());
    EXPECT_EQ(nullptr, GetRemoteNotificationRegistrationError());
    // A new token, so that unregistering has something to clear.
    SetRemoteNotificationDeviceToken({9});
    UnregisterForRemoteNotifications();
    EXPECT_FALSE(HasDeviceToken());
    EXPECT_EQ(0, GetEnabledRemoteNotificationTypes());
}
} // namespace
