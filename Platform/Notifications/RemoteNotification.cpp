/*
 * Flattens a received payload into a record and keeps one process-wide registration state. Parsing
 * is tolerant: an entry that is missing or of an unexpected kind leaves the record's default.
 * Registering and unregistering both drop the previous token and error, and the setters then store
 * the new answer for the getters to read.
 */
#include "Platform/Notifications/RemoteNotification.h"

RemoteNotificationRecord RemoteNotificationFromPayload(const PlatformValue& payload)
{
    RemoteNotificationRecord record;
    if (const PlatformValue* aps = payload.Find("aps"))
    {
        if (const PlatformValue* alert = aps->Find("alert"))
        {
            // The alert may be a plain string or a dictionary. Find returns null on a string, so
            // both forms can be tried one after the other.
            if (const std::string* text = alert->As<std::string>())
                record.alertBody = *text;
            if (const PlatformValue* body = alert->Find("body"))
                if (const std::string* text = body->As<std::string>())
                    record.alertBody = *text;
            if (const PlatformValue* showView = alert->Find("show-view"))
                if (const PlatformNumber* number = showView->As<PlatformNumber>())
                    record.hasAction = number->integer != 0;
        }
        if (const PlatformValue* badge = aps->Find("badge"))
            if (const PlatformNumber* number = badge->As<PlatformNumber>())
                record.applicationIconBadgeNumber = static_cast<int32_t>(number->integer);
        if (const PlatformValue* sound = aps->Find("sound"))
            if (const std::string* text = sound->As<std::string>())
                record.soundName = *text;
    }
    if (const PlatformDictionary* entries = payload.As<PlatformDictionary>())
        for (const auto& entry : *entries)
        {
            // Keys that are not strings are kept too, and entries stay in payload order with any
            // duplicates.
            const std::string* key = entry.first.As<std::string>();
            if (key == nullptr || *key != "aps")
                record.userInfo.push_back(entry);
        }
    return record;
}

namespace
{
struct RegistrationState
{
    // Having no token differs from having an empty one: with an empty token HasDeviceToken is
    // true, yet the bytes are null and the length is 0.
    std::optional<std::vector<uint8_t>> deviceToken;
    // Empty means no error, which is why the setter replaces a missing or empty description with a
    // fixed text.
    std::string error;
    int32_t requestedTypes = 0;
    int32_t enabledTypes = 0;
};
RegistrationState gRegistration;

void ClearAnswers()
{
    gRegistration.deviceToken.reset();
    gRegistration.error.clear();
}
} // namespace

// The system enables what was asked for; the answer (token or error) comes later through the
// application controller.
void RegisterForRemoteNotifications(int32_t types)
{
    ClearAnswers();
    gRegistration.requestedTypes = types;
    gRegistration.enabledTypes = types;
}

void UnregisterForRemoteNotifications()
{
    // The requested types stay as they were, so the last request can still be read after
    // unregistering.
    ClearAnswers();
    gRegistration.enabledTypes = 0;
}

int32_t GetEnabledRemoteNotificationTypes() { return gRegistration.enabledTypes; }

void SetRemoteNotificationDeviceToken(const std::vector<uint8_t>& token) { gRegistration.deviceToken = token; }

// The pointer leads into the stored token and holds only until the token is set again or cleared.
const uint8_t* GetDeviceTokenBytes()
{
    return gRegistration.deviceToken && !gRegistration.deviceToken->empty() ? gRegistration.deviceToken->data() : nullptr;
}

int32_t GetDeviceTokenLength()
{
    return gRegistration.deviceToken ? static_cast<int32_t>(gRegistration.deviceToken->size()) : 0;
}

bool HasDeviceToken() { return gRegistration.deviceToken.has_value(); }

void SetRemoteNotificationRegistrationError(const std::optional<std::string>& description)
{
    gRegistration.error = description && !description->empty() ? *description : "unknown error";
}

const char* GetRemoteNotificationRegistrationError()
{
    return gRegistration.error.empty() ? nullptr : gRegistration.error.c_str();
}

int32_t GetRequestedRemoteNotificationTypes() { return gRegistration.requestedTypes; }

void ResetRemoteNotificationState() { gRegistration = RegistrationState(); }
