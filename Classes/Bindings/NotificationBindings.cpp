// The internal calls of VaravEngine.LocalNotification, RemoteNotification and NotificationServices
// over the shell's notification layer. A managed LocalNotification keeps a native holder (one
// platform notification or none) in its first field; a RemoteNotification keeps a copy of a
// received record. Objects handed out for received or scheduled notifications hold copies of
// their own. Main thread; finalizers release holders on the runtime's finalizer thread, which is
// safe because nothing else can reach an object being finalized.
#include "Classes/Bindings/ShellBindings.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/Bindings/NotificationConversion.h"
#include "Platform/Notifications/LocalNotification.h"
#include "Platform/Notifications/RemoteNotification.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
struct LocalNotificationHolder
{
    LocalNotificationHandle notification = nullptr;
};

const char* const kIndexOutOfBounds = "Index out of bounds.";

MonoClass* EngineClass(const char* name)
{
    if (MonoManager* manager = GetMonoManagerIfExists())
        if (MonoClass* klass = manager->GetVaravEngineClass(name, true))
            return klass;
    // Hosts without a runtime manager find the class in the loaded engine assembly.
    return BindingHelpers::FindLoadedEngineClass(name);
}

// Both classes keep their native pointer in the field "notificationWrapper", right after the header.
BindingHelpers::NativePointerField gLocalField("notificationWrapper");
BindingHelpers::NativePointerField gRemoteField("notificationWrapper");

LocalNotificationHolder** LocalSlot(MonoObject* self) { return gLocalField.Slot<LocalNotificationHolder>(self); }
RemoteNotificationRecord** RemoteSlot(MonoObject* self) { return gRemoteField.Slot<RemoteNotificationRecord>(self); }

LocalNotificationHandle NotificationOf(MonoObject* self)
{
    LocalNotificationHolder** slot = LocalSlot(self);
    return slot != nullptr && *slot != nullptr ? (*slot)->notification : nullptr;
}

const RemoteNotificationRecord* NotificationRecordOf(MonoObject* self)
{
    RemoteNotificationRecord** slot = RemoteSlot(self);
    return slot != nullptr ? *slot : nullptr;
}

MonoString* StringOrNull(const char* text) { return text != nullptr ? BindingHelpers::NewString(text) : nullptr; }

// The managed text of a setter; none for null.
std::string TextOf(MonoString* text, bool& present)
{
    present = text != nullptr;
    return present ? BindingHelpers::ToUTF8(text) : std::string();
}

// A new managed object of the class, made without running its constructor, holding `native`.
template <class T>
MonoObject* NewWrapper(const char* className, T* native, T** (*slotOf)(MonoObject*))
{
    MonoClass* klass = EngineClass(className);
    MonoObject* object = klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
    T** slot = object != nullptr ? slotOf(object) : nullptr;
    if (slot == nullptr)
        return nullptr;
    *slot = native;
    return object;
}

MonoObject* NewLocalNotificationObject(LocalNotificationHandle copy)
{
    LocalNotificationHolder* holder = VARAV_NEW(LocalNotificationHolder, kMemInput)();
    holder->notification = copy;
    MonoObject* object = NewWrapper<LocalNotificationHolder>("LocalNotification", holder, &LocalSlot);
    if (object == nullptr)
    {
        LocalNotificationRelease(holder->notification);
        VARAV_DELETE(holder, kMemInput);
    }
    return object;
}

// Converts the user information into a new Hashtable; false when a key or value cannot cross.
bool UserInfoToManaged(const PlatformDictionary& userInfo, MonoObject*& result)
{
    bool failed = false;
    result = HashtableFromDictionary(userInfo, failed);
    return !failed;
}

// The raisers unwind without running destructors, so every call that may raise converts inside a
// helper whose locals are gone by the time it raises.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* UserInfoOrRaise(const PlatformDictionary& userInfo)
{
    MonoObject* result = nullptr;
    if (!UserInfoToManaged(userInfo, result))
        RaiseVaravException("%s", kInvalidKeyValueType);
    return result;
}

// --- LocalNotification ---

void LocalNotification_InitWrapper(MonoObject* self)
{
    LocalNotificationHolder** slot = LocalSlot(self);
    if (slot == nullptr || *slot != nullptr)
        return;
    LocalNotificationHolder* holder = VARAV_NEW(LocalNotificationHolder, kMemInput)();
    holder->notification = LocalNotificationCreate();
    *slot = holder;
}

void LocalNotification_Destroy(MonoObject* self)
{
    LocalNotificationHolder** slot = LocalSlot(self);
    if (slot == nullptr || *slot == nullptr)
        return;
    LocalNotificationHolder* holder = *slot;
    *slot = nullptr;
    LocalNotificationRelease(holder->notification);
    VARAV_DELETE(holder, kMemInput);
}

double LocalNotification_GetFireDate(MonoObject* self) { return LocalNotificationGetFireDate(NotificationOf(self)); }
void LocalNotification_SetFireDate(MonoObject* self, double seconds) { LocalNotificationSetFireDate(NotificationOf(self), seconds); }

#define VARAV_NOTIFICATION_TEXT(Name, Getter, Setter)                                                                 \
    MonoString* LocalNotification_get_##Name(MonoObject* self) { return StringOrNull(Getter(NotificationOf(self))); } \
    void LocalNotification_set_##Name(MonoObject* self, MonoString* text)                                             \
    {                                                                                                                 \
        bool present = false;                                                                                         \
        const std::string value = TextOf(text, present);                                                              \
        Setter(NotificationOf(self), present ? value.c_str() : nullptr);                                              \
    }

VARAV_NOTIFICATION_TEXT(timeZone, LocalNotificationGetTimeZone, LocalNotificationSetTimeZone)
VARAV_NOTIFICATION_TEXT(alertBody, LocalNotificationGetAlertBody, LocalNotificationSetAlertBody)
VARAV_NOTIFICATION_TEXT(alertAction, LocalNotificationGetAlertAction, LocalNotificationSetAlertAction)
VARAV_NOTIFICATION_TEXT(alertLaunchImage, LocalNotificationGetAlertLaunchImage, LocalNotificationSetAlertLaunchImage)
VARAV_NOTIFICATION_TEXT(soundName, LocalNotificationGetSoundName, LocalNotificationSetSoundName)
#undef VARAV_NOTIFICATION_TEXT

int32_t LocalNotification_get_repeatInterval(MonoObject* self) { return LocalNotificationGetRepeatInterval(NotificationOf(self)); }
void LocalNotification_set_repeatInterval(MonoObject* self, int32_t unit) { LocalNotificationSetRepeatInterval(NotificationOf(self), unit); }
int32_t LocalNotification_get_repeatCalendar(MonoObject* self) { return LocalNotificationGetRepeatCalendar(NotificationOf(self)); }
void LocalNotification_set_repeatCalendar(MonoObject* self, int32_t calendar) { LocalNotificationSetRepeatCalendar(NotificationOf(self), calendar); }
MonoBoolean LocalNotification_get_hasAction(MonoObject* self) { return LocalNotificationGetHasAction(NotificationOf(self)); }
void LocalNotification_set_hasAction(MonoObject* self, ManagedBool value) { LocalNotificationSetHasAction(NotificationOf(self), BoolFromManaged(value)); }

int32_t LocalNotification_get_applicationIconBadgeNumber(MonoObject* self)
{
    return LocalNotificationGetApplicationIconBadgeNumber(NotificationOf(self));
}

void LocalNotification_set_applicationIconBadgeNumber(MonoObject* self, int32_t number)
{
    LocalNotificationSetApplicationIconBadgeNumber(NotificationOf(self), number);
}

MonoString* LocalNotification_get_defaultSoundName() { return StringOrNull(LocalNotificationDefaultSoundName()); }

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* LocalNotification_get_userInfo(MonoObject* self)
{
    LocalNotificationHandle notification = NotificationOf(self);
    return notification != nullptr ? UserInfoOrRaise(LocalNotificationGetUserInfo(notification)) : nullptr;
}

// False when a key or value cannot cross; nothing is stored then.
bool SetUserInfo(LocalNotificationHandle notification, MonoObject* dictionary)
{
    PlatformDictionary converted;
    if (dictionary != nullptr && !DictionaryFromManagedDictionary(dictionary, converted))
        return false;
    LocalNotificationSetUserInfo(notification, std::move(converted));
    return true;
}

VARAV_RAISES_MANAGED_EXCEPTION void LocalNotification_set_userInfo(MonoObject* self, MonoObject* dictionary)
{
    LocalNotificationHandle notification = NotificationOf(self);
    if (notification != nullptr && !SetUserInfo(notification, dictionary))
        RaiseVaravException("%s", kInvalidKeyValueType);
}

// --- RemoteNotification ---

MonoString* RemoteNotification_get_alertBody(MonoObject* self)
{
    const RemoteNotificationRecord* record = NotificationRecordOf(self);
    return record != nullptr ? BindingHelpers::NewString(record->alertBody.c_str()) : nullptr;
}

MonoBoolean RemoteNotification_get_hasAction(MonoObject* self)
{
    const RemoteNotificationRecord* record = NotificationRecordOf(self);
    return record != nullptr && record->hasAction;
}

int32_t RemoteNotification_get_applicationIconBadgeNumber(MonoObject* self)
{
    const RemoteNotificationRecord* record = NotificationRecordOf(self);
    return record != nullptr ? record->applicationIconBadgeNumber : 0;
}

MonoString* RemoteNotification_get_soundName(MonoObject* self)
{
    const RemoteNotificationRecord* record = NotificationRecordOf(self);
    return record != nullptr ? BindingHelpers::NewString(record->soundName.c_str()) : nullptr;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* RemoteNotification_get_userInfo(MonoObject* self)
{
    const RemoteNotificationRecord* record = NotificationRecordOf(self);
    return record != nullptr ? UserInfoOrRaise(record->userInfo) : nullptr;
}

void RemoteNotification_Destroy(MonoObject* self)
{
    RemoteNotificationRecord** slot = RemoteSlot(self);
    if (slot == nullptr || *slot == nullptr)
        return;
    RemoteNotificationRecord* record = *slot;
    *slot = nullptr;
    VARAV_DELETE(record, kMemInput);
}

// --- NotificationServices ---

int32_t NotificationServices_get_localNotificationCount() { return GetLocalNotificationCount(); }

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* NotificationServices_GetLocalNotification(int32_t index)
{
    if (index < 0 || index >= GetLocalNotificationCount())
        RaiseVaravException("%s", kIndexOutOfBounds);
    return NewLocalNotificationObject(GetLocalNotification(index));
}

int32_t NotificationServices_get_remoteNotificationCount() { return GetRemoteNotificationCount(); }

MonoObject* NewRemoteNotificationObject(int32_t index)
{
    RemoteNotificationRecord* record = VARAV_NEW(RemoteNotificationRecord, kMemInput)(GetRemoteNotification(index));
    MonoObject* object = NewWrapper<RemoteNotificationRecord>("RemoteNotification", record, &RemoteSlot);
    if (object == nullptr)
        VARAV_DELETE(record, kMemInput);
    return object;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* NotificationServices_GetRemoteNotification(int32_t index)
{
    if (index < 0 || index >= GetRemoteNotificationCount())
        RaiseVaravException("%s", kIndexOutOfBounds);
    return NewRemoteNotificationObject(index);
}

void NotificationServices_ClearLocalNotifications() { ClearLocalNotifications(); }
void NotificationServices_ClearRemoteNotifications() { ClearRemoteNotifications(); }

VARAV_RAISES_MANAGED_EXCEPTION LocalNotificationHandle ArgumentNotification(MonoObject* notification)
{
    if (notification == nullptr)
        RaiseNullException(notification, nullptr);
    return NotificationOf(notification);
}

VARAV_RAISES_MANAGED_EXCEPTION void NotificationServices_ScheduleLocalNotification(MonoObject* notification)
{
    ScheduleLocalNotification(ArgumentNotification(notification));
}

VARAV_RAISES_MANAGED_EXCEPTION void NotificationServices_PresentLocalNotificationNow(MonoObject* notification)
{
    PresentLocalNotificationNow(ArgumentNotification(notification));
}

VARAV_RAISES_MANAGED_EXCEPTION void NotificationServices_CancelLocalNotification(MonoObject* notification)
{
    CancelLocalNotification(ArgumentNotification(notification));
}

void NotificationServices_CancelAllLocalNotifications() { CancelAllLocalNotifications(); }

MonoArray* NotificationServices_get_scheduledLocalNotifications()
{
    std::vector<LocalNotificationHandle> copies;
    GetScheduledLocalNotifications(copies);
    MonoArray* array = NewManagedArray(EngineClass("LocalNotification"), copies.size());
    for (size_t i = 0; i < copies.size(); ++i)
        ManagedArraySetObject(array, i, NewLocalNotificationObject(copies[i]));
    return array;
}

void NotificationServices_RegisterForRemoteNotificationTypes(int32_t types) { RegisterForRemoteNotifications(types); }
void NotificationServices_UnregisterForRemoteNotifications() { UnregisterForRemoteNotifications(); }
int32_t NotificationServices_get_enabledRemoteNotificationTypes() { return GetEnabledRemoteNotificationTypes(); }

MonoArray* NotificationServices_get_deviceToken()
{
    if (!HasDeviceToken())
        return nullptr;
    const int32_t length = GetDeviceTokenLength();
    MonoArray* array = NewManagedArray(mono_get_byte_class(), uintptr_t(length));
    if (length > 0)
        std::memcpy(ManagedArrayElementAddress(array, 0, 1), GetDeviceTokenBytes(), size_t(length));
    return array;
}

MonoString* NotificationServices_get_registrationError() { return StringOrNull(GetRemoteNotificationRegistrationError()); }
} // namespace

void RegisterNotificationBindings()
{
    BindingHelpers::Register("VaravEngine.LocalNotification::GetFireDate", &LocalNotification_GetFireDate);
    BindingHelpers::Register("VaravEngine.LocalNotification::SetFireDate", &LocalNotification_SetFireDate);
    BindingHelpers::Register("VaravEngine.LocalNotification::get_timeZone", &LocalNotification_get_timeZone);
    BindingHelpers::Register("VaravEngine.LocalNotification::set_timeZone", &LocalNotification_set_timeZone);
    BindingHelpers::Register("VaravEngine.LocalNotification::get_repeatInterval", &LocalNotification_get_repeatInterval);
    BindingHelpers::Register("VaravEngine.LocalNotification::set_repeatInterval", &LocalNotification_set_repeatInterval);
    BindingHelpers::Register("VaravEngine.LocalNotification::get_repeatCalendar", &LocalNotification_get_repeatCalendar);
    BindingHelpers::Register("VaravEngine.LocalNotification::set_repeatCalendar", &LocalNotification_set_repeatCalendar);
    BindingHelpers::Register("VaravEngine.LocalNotification::get_alertBody", &LocalNotification_get_alertBody);
    BindingHelpers::Register("VaravEngine.LocalNotification::set_alertBody", &LocalNotification_set_alertBody);
    BindingHelpers::Register("VaravEngine.LocalNotification::get_alertAction", &LocalNotification_get_alertAction);
    BindingHelpers::Register("VaravEngine.LocalNotification::set_alertAction", &LocalNotification_set_alertAction);
    BindingHelpers::Register("VaravEngine.LocalNotification::get_hasAction", &LocalNotification_get_hasAction);
    BindingHelpers::Register("VaravEngine.LocalNotification::set_hasAction", &LocalNotification_set_hasAction);
    BindingHelpers::Register("VaravEngine.LocalNotification::get_alertLaunchImage", &LocalNotification_get_alertLaunchImage);
    BindingHelpers::Register("VaravEngine.LocalNotification::set_alertLaunchImage", &LocalNotification_set_alertLaunchImage);
    BindingHelpers::Register("VaravEngine.LocalNotification::get_applicationIconBadgeNumber", &LocalNotification_get_applicationIconBadgeNumber);
    BindingHelpers::Register("VaravEngine.LocalNotification::set_applicationIconBadgeNumber", &LocalNotification_set_applicationIconBadgeNumber);
    BindingHelpers::Register("VaravEngine.LocalNotification::get_soundName", &LocalNotification_get_soundName);
    BindingHelpers::Register("VaravEngine.LocalNotification::set_soundName", &LocalNotification_set_soundName);
    BindingHelpers::Register("VaravEngine.LocalNotification::get_defaultSoundName", &LocalNotification_get_defaultSoundName);
    BindingHelpers::Register("VaravEngine.LocalNotification::get_userInfo", &LocalNotification_get_userInfo);
    BindingHelpers::Register("VaravEngine.LocalNotification::set_userInfo", &LocalNotification_set_userInfo);
    BindingHelpers::Register("VaravEngine.LocalNotification::Destroy", &LocalNotification_Destroy);
    BindingHelpers::Register("VaravEngine.LocalNotification::InitWrapper", &LocalNotification_InitWrapper);

    BindingHelpers::Register("VaravEngine.RemoteNotification::get_alertBody", &RemoteNotification_get_alertBody);
    BindingHelpers::Register("VaravEngine.RemoteNotification::get_hasAction", &RemoteNotification_get_hasAction);
    BindingHelpers::Register("VaravEngine.RemoteNotification::get_applicationIconBadgeNumber", &RemoteNotification_get_applicationIconBadgeNumber);
    BindingHelpers::Register("VaravEngine.RemoteNotification::get_soundName", &RemoteNotification_get_soundName);
    BindingHelpers::Register("VaravEngine.RemoteNotification::get_userInfo", &RemoteNotification_get_userInfo);
    BindingHelpers::Register("VaravEngine.RemoteNotification::Destroy", &RemoteNotification_Destroy);

    BindingHelpers::Register("VaravEngine.NotificationServices::get_localNotificationCount", &NotificationServices_get_localNotificationCount);
    BindingHelpers::Register("VaravEngine.NotificationServices::GetLocalNotification", &NotificationServices_GetLocalNotification);
    BindingHelpers::Register("VaravEngine.NotificationServices::ScheduleLocalNotification", &NotificationServices_ScheduleLocalNotification);
    BindingHelpers::Register("VaravEngine.NotificationServices::PresentLocalNotificationNow", &NotificationServices_PresentLocalNotificationNow);
    BindingHelpers::Register("VaravEngine.NotificationServices::CancelLocalNotification", &NotificationServices_CancelLocalNotification);
    BindingHelpers::Register("VaravEngine.NotificationServices::CancelAllLocalNotifications", &NotificationServices_CancelAllLocalNotifications);
    BindingHelpers::Register("VaravEngine.NotificationServices::get_scheduledLocalNotifications", &NotificationServices_get_scheduledLocalNotifications);
    BindingHelpers::Register("VaravEngine.NotificationServices::get_remoteNotificationCount", &NotificationServices_get_remoteNotificationCount);
    BindingHelpers::Register("VaravEngine.NotificationServices::GetRemoteNotification", &NotificationServices_GetRemoteNotification);
    BindingHelpers::Register("VaravEngine.NotificationServices::ClearLocalNotifications", &NotificationServices_ClearLocalNotifications);
    BindingHelpers::Register("VaravEngine.NotificationServices::ClearRemoteNotifications", &NotificationServices_ClearRemoteNotifications);
    BindingHelpers::Register("VaravEngine.NotificationServices::RegisterForRemoteNotificationTypes", &NotificationServices_RegisterForRemoteNotificationTypes);
    BindingHelpers::Register("VaravEngine.NotificationServices::UnregisterForRemoteNotifications", &NotificationServices_UnregisterForRemoteNotifications);
    BindingHelpers::Register("VaravEngine.NotificationServices::get_enabledRemoteNotificationTypes", &NotificationServices_get_enabledRemoteNotificationTypes);
    BindingHelpers::Register("VaravEngine.NotificationServices::get_deviceToken", &NotificationServices_get_deviceToken);
    BindingHelpers::Register("VaravEngine.NotificationServices::get_registrationError", &NotificationServices_get_registrationError);
}
