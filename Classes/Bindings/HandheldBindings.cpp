// The internal calls of VaravEngine.Handheld, VaravEngine.iPhone, VaravEngine.iPhoneInput,
// VaravEngine.iPhoneSettings and VaravEngine.iPhoneUtils: each forwards to the shell or to the
// player settings; the older input and location names read the same store as VaravEngine.Input.
#include "Classes/Bindings/ShellBindings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstring>

#include "Classes/EngineInterface.h"
#include "Classes/Varav/PlatformServices.h"
#include "Platform/Shell/DeviceFacts.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Player/Input/MotionSensors.h"
#include "Platform/Shell/SystemServices.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
// Script calls for the device are passed on to native services, with strings, booleans and colours
// converted between the managed and native forms. Little is kept here: settings live in the player
// settings object, orientation in the screen manager, and touches, motion and location in their
// own modules. Both movie calls meet in PlayMovie, which prepares path and background colour
// before the player starts. Indexed input reads raise a managed exception on a bad index, while
// settings calls made before the settings are loaded quietly do nothing or return a default.
enum
{
    // The iOS system sound ID that vibrates the device instead of playing a sound.
    kVibrationSound = 4095,
    kOrientationPortrait = 1,
    kOrientationLandscapeLeft = 3
};

// The whole path, NULs kept: a conversion that stopped at the first one would hand the player a
// shorter path than the script gave, which the player could no longer refuse.
std::string WholePath(MonoString* path)
{
    if (path == nullptr)
        return std::string();
    const mono_unichar2* units = mono_string_chars(path);
    const int length = mono_string_length(path);
    // The usual path has no NUL and is converted in one go; the loop below is needed only when
    // find stops before the end.
    if (std::find(units, units + length, 0) == units + length)
        return BindingHelpers::ToUTF8(path);
    std::string whole;
    // The loop runs up to and including length, so the piece after the last NUL is added too. For
    // the four units a, b, NUL, c: at i = 2 it adds "ab" and a NUL and start becomes 3; at i = 4
    // it adds "c", giving 4 bytes.
    for (int start = 0, i = 0; i <= length; ++i)
        if (i == length || units[i] == 0)
        {
            // Each piece becomes a managed string of its own, because ToUTF8 takes one. Two NULs
            // in a row give a piece of length 0, which adds no text but still keeps its NUL.
            whole += BindingHelpers::ToUTF8(mono_string_new_utf16(mono_domain_get(), units + start, i - start));
            // The end of the string also closes a piece but is not a NUL in the path, so none is
            // added there.
            if (i < length)
                whole += '\0';
            start = i + 1;
        }
    return whole;
}

// Shared by Handheld and iPhoneUtils. The colour pointer must lead to four floats, which are
// turned into bytes; both modes are passed on unchanged.
bool PlayMovie(MonoString* path, const float* color, int controlMode, int scalingMode)
{
    unsigned char background[4];
    for (int i = 0; i < 4; ++i)
        background[i] = MovieColorByte(color[i]);
    return PlayFullScreenMovie(WholePath(path), background, controlMode, scalingMode);
}

// Reports the player's result to the script, which iPhoneUtils' PlayMovie does not.
MonoBoolean Handheld_INTERNAL_CALL_PlayFullScreenMovie(MonoString* path, const float* color, int controlMode,
                                                       int scalingMode)
{
    return PlayMovie(path, color, controlMode, scalingMode);
}

void Handheld_Vibrate() { PlaySystemSound(kVibrationSound); }

// Before the player settings load there is nothing to read or keep.
MonoBoolean Handheld_get_use32BitDisplayBuffer()
{
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    // Reads false while no settings are loaded, which a script cannot tell from a stored false.
    return settings != nullptr && settings->use32BitDisplayBuffer;
}
void Handheld_set_use32BitDisplayBuffer(ManagedBool value)
{
    // A value set before the settings are loaded is dropped, not remembered for later.
    if (PlayerSettings* settings = GetPlayerSettingsIfLoaded())
        settings->use32BitDisplayBuffer = BoolFromManaged(value);
}
void Handheld_SetActivityIndicatorStyleImpl(int style)
{
    // Only stores the style; showing and hiding the indicator are the separate Start and Stop
    // calls.
    if (PlayerSettings* settings = GetPlayerSettingsIfLoaded())
        settings->iosShowActivityIndicatorOnLoading = style;
}
int Handheld_GetActivityIndicatorStyle()
{
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    // -1 stands for settings that are not loaded yet.
    return settings != nullptr ? settings->iosShowActivityIndicatorOnLoading : -1;
}
void Handheld_StartActivityIndicator() { StartActivityIndicator(); }
void Handheld_StopActivityIndicator() { StopActivityIndicator(); }
void Handheld_ClearShaderCache() { ClearShaderBinaryCache(); }

int iPhone_get_generation() { return GetDeviceGeneration(); }
// Setting and resetting the flag are the same native call and differ only in the last argument.
void iPhone_SetNoBackupFlag(MonoString* path) { SetPathExcludedFromBackup(BindingHelpers::ToUTF8(path), true); }
void iPhone_ResetNoBackupFlag(MonoString* path) { SetPathExcludedFromBackup(BindingHelpers::ToUTF8(path), false); }
MonoString* iPhone_get_vendorIdentifier() { return BindingHelpers::NewString(GetVendorIdentifier()); }
MonoString* iPhone_get_advertisingIdentifier() { return BindingHelpers::NewString(GetAdvertisingIdentifier()); }
MonoBoolean iPhone_get_advertisingTrackingEnabled() { return IsAdvertisingTrackingEnabled(); }

// Reads the screen manager's orientation, whereas the setter below files a request, so the two
// need not agree right after a set.
int iPhoneSettings_get_screenOrientation() { return GetScreenManager().GetScreenOrientation(); }
void iPhoneSettings_set_screenOrientation(int orientation) { GetScreenManager().SetRequestedOrientation(orientation); }
MonoBoolean iPhoneSettings_get_verticalOrientation()
{
    // An exact comparison: an orientation other than kOrientationPortrait reads as not vertical.
    return GetScreenManager().GetScreenOrientation() == kOrientationPortrait;
}
// Never landscape right.
void iPhoneSettings_set_verticalOrientation(ManagedBool vertical)
{
    GetScreenManager().SetRequestedOrientation(BoolFromManaged(vertical) ? kOrientationPortrait : kOrientationLandscapeLeft);
}
// The sense is reversed: the screen can darken exactly when the idle timer is not disabled. The
// setter negates in the same way, so that a value set to true also disables nothing.
MonoBoolean iPhoneSettings_get_screenCanDarken() { return !IsIdleTimerDisabled(); }
void iPhoneSettings_set_screenCanDarken(ManagedBool canDarken) { SetIdleTimerDisabled(!BoolFromManaged(canDarken)); }
MonoString* iPhoneSettings_get_uniqueIdentifier() { return BindingHelpers::NewString(GetDeviceUniqueIdentifier()); }
MonoString* iPhoneSettings_get_name() { return BindingHelpers::NewString(GetDeviceName()); }
MonoString* iPhoneSettings_get_model() { return BindingHelpers::NewString(GetDeviceModelString()); }
MonoString* iPhoneSettings_get_systemName()
{
    // Zeroed first because the result of uname is not looked at: if it fails, the field still
    // holds a terminated string.
    utsname names = {};
    uname(&names);
    // This is the kernel's name, Darwin on Apple systems, and not the product name of the system.
    return BindingHelpers::NewString(names.sysname);
}
MonoString* iPhoneSettings_get_systemVersion()
{
    utsname names = {};
    uname(&names);
    // The release belongs to the kernel as well, so it is numbered differently from the iOS
    // version.
    return BindingHelpers::NewString(names.release);
}
int iPhoneSettings_get_internetReachability() { return GetInternetReachability(); }

// The older touch record: the engine's touch without its raw position.
struct OlderTouch
{
    // The order and sizes of these fields are the layout the managed side copies, so a field
    // cannot be moved, added or widened on this side alone.
    int32_t fingerId;
    Vector2f position;
    Vector2f deltaPosition;
    float deltaTime;
    int32_t tapCount;
    int32_t phase;
};
// Four 4-byte values and two vectors of two floats make 4 * 4 + 2 * 8 = 32. A change in Vector2f
// or in a field's size stops the build here instead of shifting values in scripts.
static_assert(sizeof(OlderTouch) == 32, "the managed iPhoneTouch copies these 32 bytes");

VARAV_RAISES_MANAGED_EXCEPTION OlderTouch iPhoneInput_GetTouch(int index)
{
    Touch touch{};
    // Valid indices run from 0 to count - 1; with no touches, even index 0 raises.
    if (index < 0 || index >= GetTouchCount())
        RaiseVaravException("Index out of bounds.");
    // The index was in range, so a failure here is no mistake by the script, and the message says
    // so.
    if (!GetTouch(index, touch))
        RaiseVaravException("Internal error.");
    // Filled by position, so this list has to follow the field order of OlderTouch.
    return OlderTouch{touch.fingerId, touch.position, touch.deltaPosition, touch.deltaTime, touch.tapCount, touch.phase};
}

int iPhoneInput_get_touchCount() { return GetTouchCount(); }
MonoBoolean iPhoneInput_get_multiTouchEnabled() { return GetMultiTouchEnabled(); }
void iPhoneInput_set_multiTouchEnabled(ManagedBool enabled) { SetMultiTouchEnabled(BoolFromManaged(enabled)); }

VARAV_RAISES_MANAGED_EXCEPTION AccelerationEvent iPhoneInput_GetAccelerationEvent(int index)
{
    AccelerationEvent event;
    // Clears the whole record, padding included, before the query fills it.
    std::memset(&event, 0, sizeof(event));
    // The query judges the index itself, so there is no separate range test as in GetTouch; its
    // failure is reported as a bad index.
    if (!GetAccelerationEvent(index, event))
        RaiseVaravException("Index out of bounds.");
    return event;
}

int iPhoneInput_get_accelerationEventCount() { return GetAccelerationEventCount(); }
Vector3f iPhoneInput_get_acceleration() { return GetAcceleration(); }
int iPhoneInput_get_orientation() { return GetDeviceOrientation(); }

LocationRecord iPhoneInput_get_lastLocation()
{
    // A service that is not running only leads to a console message. The stored record is returned
    // all the same, so a script has to check the status to know whether the location is current.
    if (GetLocationServiceStatus() != kLocationRunning)
        ConsolePrintf("Location service updates are not enabled. Check Handheld.locationServiceStatus before querying last location.\n");
    return GetLocationRecord();
}

int iPhoneSettings_get_locationServiceStatus() { return GetLocationServiceStatus(); }
MonoBoolean iPhoneSettings_get_locationServiceEnabledByUser() { return IsLocationServiceEnabledByUser(); }

void iPhoneSettings_StartLocationServiceUpdates(float desiredAccuracyInMeters, float updateDistanceInMeters)
{
    // Accuracy and distance filter are set before the start, so the updates begin with the values
    // from this call.
    SetLocationDesiredAccuracy(desiredAccuracyInMeters);
    SetLocationDistanceFilter(updateDistanceInMeters);
    StartLocationUpdates();
}

void iPhoneSettings_StopLocationServiceUpdates() { StopLocationUpdates(); }

void iPhoneUtils_INTERNAL_CALL_PlayMovie(MonoString* path, const float* color, int controlMode, int scalingMode)
{
    // The script side gets no result from this call, so whether the movie played is dropped here.
    PlayMovie(path, color, controlMode, scalingMode);
}

}

// Turns a colour channel into a byte, clamping it to the range 0 to 1 first in effect: -1 gives 0,
// 0.5 gives 128 and 2 gives 255. It stands outside the unnamed namespace and so can be called from
// other source files.
unsigned char MovieColorByte(float channel)
{
    float value = channel < 0.0f ? 0.0f : channel;
    // Tested before scaling, since afterwards the limit of 1 would no longer apply; the scaled
    // value of such a channel is then replaced by 255.
    const bool above = value > 1.0f;
    value *= 255.0f;
    if (above)
        value = 255.0f;
    // The cast cuts off the fraction, so adding a half rounds to nearest: 0.25 becomes 63.75, then
    // 64.25, then 64. The largest sum is 255.5, which still fits as 255.
    return static_cast<unsigned char>(value + 0.5f);
}

// Covers the Handheld class only; the iPhone classes have their own function below, and both must
// run for all the names in this namespace to be bound.
void RegisterHandheldBindings()
{
    BindingHelpers::Register("VaravEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", &Handheld_INTERNAL_CALL_PlayFullScreenMovie);
    BindingHelpers::Register("VaravEngine.Handheld::Vibrate", &Handheld_Vibrate);
    BindingHelpers::Register("VaravEngine.Handheld::get_use32BitDisplayBuffer", &Handheld_get_use32BitDisplayBuffer);
    BindingHelpers::Register("VaravEngine.Handheld::set_use32BitDisplayBuffer", &Handheld_set_use32BitDisplayBuffer);
    BindingHelpers::Register("VaravEngine.Handheld::SetActivityIndicatorStyleImpl", &Handheld_SetActivityIndicatorStyleImpl);
    BindingHelpers::Register("VaravEngine.Handheld::GetActivityIndicatorStyle", &Handheld_GetActivityIndicatorStyle);
    BindingHelpers::Register("VaravEngine.Handheld::StartActivityIndicator", &Handheld_StartActivityIndicator);
    BindingHelpers::Register("VaravEngine.Handheld::StopActivityIndicator", &Handheld_StopActivityIndicator);
    BindingHelpers::Register("VaravEngine.Handheld::ClearShaderCache", &Handheld_ClearShaderCache);
}

void RegisterIPhoneBindings()
{
    BindingHelpers::Register("VaravEngine.iPhone::get_generation", &iPhone_get_generation);
    BindingHelpers::Register("VaravEngine.iPhone::SetNoBackupFlag", &iPhone_SetNoBackupFlag);
    BindingHelpers::Register("VaravEngine.iPhone::ResetNoBackupFlag", &iPhone_ResetNoBackupFlag);
    BindingHelpers::Register("VaravEngine.iPhone::get_vendorIdentifier", &iPhone_get_vendorIdentifier);
    BindingHelpers::Register("VaravEngine.iPhone::get_advertisingIdentifier", &iPhone_get_advertisingIdentifier);
    BindingHelpers::Register("VaravEngine.iPhone::get_advertisingTrackingEnabled", &iPhone_get_advertisingTrackingEnabled);

    BindingHelpers::Register("VaravEngine.iPhoneInput::GetTouch", &iPhoneInput_GetTouch);
    BindingHelpers::Register("VaravEngine.iPhoneInput::get_touchCount", &iPhoneInput_get_touchCount);
    BindingHelpers::Register("VaravEngine.iPhoneInput::get_multiTouchEnabled", &iPhoneInput_get_multiTouchEnabled);
    BindingHelpers::Register("VaravEngine.iPhoneInput::set_multiTouchEnabled", &iPhoneInput_set_multiTouchEnabled);
    BindingHelpers::Register("VaravEngine.iPhoneInput::GetAccelerationEvent", &iPhoneInput_GetAccelerationEvent);
    BindingHelpers::Register("VaravEngine.iPhoneInput::get_accelerationEventCount", &iPhoneInput_get_accelerationEventCount);
    BindingHelpers::Register("VaravEngine.iPhoneInput::get_acceleration", &iPhoneInput_get_acceleration);
    BindingHelpers::Register("VaravEngine.iPhoneInput::get_orientation", &iPhoneInput_get_orientation);
    BindingHelpers::Register("VaravEngine.iPhoneInput::get_lastLocation", &iPhoneInput_get_lastLocation);

    // The same native function serves iPhone and iPhoneSettings, so a change to it shows under
    // both names.
    BindingHelpers::Register("VaravEngine.iPhoneSettings::get_generation", &iPhone_get_generation);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::get_screenOrientation", &iPhoneSettings_get_screenOrientation);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::set_screenOrientation", &iPhoneSettings_set_screenOrientation);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::get_verticalOrientation", &iPhoneSettings_get_verticalOrientation);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::set_verticalOrientation", &iPhoneSettings_set_verticalOrientation);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::get_screenCanDarken", &iPhoneSettings_get_screenCanDarken);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::set_screenCanDarken", &iPhoneSettings_set_screenCanDarken);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::get_uniqueIdentifier", &iPhoneSettings_get_uniqueIdentifier);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::get_name", &iPhoneSettings_get_name);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::get_model", &iPhoneSettings_get_model);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::get_systemName", &iPhoneSettings_get_systemName);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::get_systemVersion", &iPhoneSettings_get_systemVersion);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::get_internetReachability", &iPhoneSettings_get_internetReachability);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::get_locationServiceStatus", &iPhoneSettings_get_locationServiceStatus);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::get_locationServiceEnabledByUser", &iPhoneSettings_get_locationServiceEnabledByUser);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::StartLocationServiceUpdates", &iPhoneSettings_StartLocationServiceUpdates);
    BindingHelpers::Register("VaravEngine.iPhoneSettings::StopLocationServiceUpdates", &iPhoneSettings_StopLocationServiceUpdates);

    BindingHelpers::Register("VaravEngine.iPhoneUtils::INTERNAL_CALL_PlayMovie", &iPhoneUtils_INTERNAL_CALL_PlayMovie);
    // PlayMovieURL runs the same code as PlayMovie: the address takes the place of the path and
    // goes through WholePath too.
    BindingHelpers::Register("VaravEngine.iPhoneUtils::INTERNAL_CALL_PlayMovieURL", &iPhoneUtils_INTERNAL_CALL_PlayMovie);
    // Also shared: this is the function registered for Handheld's Vibrate.
    BindingHelpers::Register("VaravEngine.iPhoneUtils::Vibrate", &Handheld_Vibrate);
}
