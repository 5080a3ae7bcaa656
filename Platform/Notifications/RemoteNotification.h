#pragma once
// Remote notifications: the record of one received payload (the "aps" entry gives the alert,
// badge and sound, every other top-level key goes to the user information) and the process-wide
// registration state, the device token and the last registration error, which the application
// controller feeds in as the system answers. Main thread.

#include "Platform/Notifications/PlatformValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RemoteNotificationRecord
{
    std::string alertBody;
    bool hasAction = true;
    int32_t applicationIconBadgeNumber = 0;
    std::string soundName;
    PlatformDictionary userInfo;
};

RemoteNotificationRecord RemoteNotificationFromPayload(const PlatformValue& payload);

// Clears the error and the token, then asks the system to register for those type bits.
void RegisterForRemoteNotifications(int32_t types);
void UnregisterForRemoteNotifications();
int32_t GetEnabledRemoteNotificationTypes();

void SetRemoteNotificationDeviceToken(const std::vector<uint8_t>& token);
// Null and 0 without a token.
const uint8_t* GetDeviceTokenBytes();
int32_t GetDeviceTokenLength();
bool HasDeviceToken();
// The error's description, "unknown error" when it has none.
void SetRemoteNotificationRegistrationError(const std::optional<std::string>& description);
// Null while no error is stored.
const char* GetRemoteNotificationRegistrationError();

// What the system was last asked, for tests; and a reset of the whole state.
int32_t GetRequestedRemoteNotificationTypes();
void ResetRemoteNotificationState();
