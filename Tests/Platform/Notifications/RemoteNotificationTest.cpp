/*
 * Turns hand-built payload dictionaries into records with RemoteNotificationFromPayload and checks
 * the fields. What sits under "aps" fills the alert, action, badge and sound, while other
 * top-level keys are carried over into userInfo. An entry that is missing or of the wrong kind
 * leaves its field at the default: no text, an action, a badge of 0.
 */
#include "Platform/Notifications/RemoteNotification.h"

#include <gtest/gtest.h>

namespace
{
TEST(RemoteNotificationTest, PlainAlertBadgeAndOtherKeys)
{
    const PlatformValue payload = PlatformDictionary{
        {"aps", PlatformDictionary{{"alert", "Door open"}, {"badge", PlatformInt32(3)}}},
        {"room", "hall"},
    };
    const RemoteNotificationRecord record = RemoteNotificationFromPayload(payload);
    EXPECT_EQ(record.alertBody, "Door open");
    EXPECT_TRUE(record.hasAction);
    EXPECT_EQ(record.applicationIconBadgeNumber, 3);
    EXPECT_EQ(record.soundName, "");
    // Of the two top-level keys only "room" is left, because "aps" has been used up by the fields
    // above.
    ASSERT_EQ(record.userInfo.size(), 1u);
    EXPECT_EQ(*record.userInfo[0].first.As<std::string>(), "room");
    EXPECT_EQ(*record.userInfo[0].second.As<std::string>(), "hall");
}

TEST(RemoteNotificationTest, DictionaryAlertGivesItsBodyAndAction)
{
    // In the dictionary form "show-view" decides hasAction; the plain text form has no such key
    // and keeps it true.
    const PlatformValue payload = PlatformDictionary{
        {"aps", PlatformDictionary{{"alert", PlatformDictionary{{"body", "Alarm"}, {"show-view", PlatformBool(false)}}},
                                   {"sound", "chime.caf"}}},
    };
    const RemoteNotificationRecord record = RemoteNotificationFromPayload(payload);
    EXPECT_EQ(record.alertBody, "Alarm");
    EXPECT_FALSE(record.hasAction);
    EXPECT_EQ(record.applicationIconBadgeNumber, 0);
    EXPECT_EQ(record.soundName, "chime.caf");
    EXPECT_TRUE(record.userInfo.empty());
}

// Payloads come from outside: entries of the wrong kind are passed over, not trusted.
TEST(RemoteNotificationTest, EntriesOfTheWrongKindKeepTheDefaults)
{
    // The wrong kind moves inwards row by row: the payload itself, then "aps", then its entries,
    // then the entries of the alert dictionary. Nothing is converted, so the text "3" gives a
    // badge of 0 and the text "no" does not switch the action off.
    const PlatformValue payloads[] = {
        PlatformValue(),
        PlatformValue("aps"),
        PlatformDictionary{{"aps", "text"}},
        PlatformDictionary{{"aps", PlatformDictionary{{"alert", PlatformInt32(4)}, {"badge", "3"}, {"sound", PlatformData{1}}}}},
        PlatformDictionary{{"aps", PlatformDictionary{{"alert", PlatformDictionary{{"body", PlatformArray{}}, {"show-view", "no"}}}}}},
    };
    for (const PlatformValue& payload : payloads)
    {
        const RemoteNotificationRecord record = RemoteNotificationFromPayload(payload);
        EXPECT_EQ(record.alertBody, "");
        EXPECT_TRUE(record.hasAction);
        EXPECT_EQ(record.applicationIconBadgeNumber, 0);
        EXPECT_EQ(record.soundName, "");
    }
}
} // namespace
