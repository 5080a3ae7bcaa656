// The native side of the managed input, gyroscope, compass and location-service classes: reads of
// the input manager (keys, mouse, axes, buttons, text) and of the shell's input store (touches,
// accelerometer events, motion, heading, location, joysticks). Main thread.
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Player/Scripting/InputBindings.h"

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Player/Input/MotionSensors.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"

#include <mono/metadata/object.h>

namespace
{
InputManager* Input() { return GetInputManagerPtr(); }

enum KeyTest
{
    kHeld,
    kDown,
    kUp
};

bool TestKey(int code, KeyTest test)
{
    const InputManager* input = Input();
    if (input == nullptr)
        return false;
    switch (test)
    {
    case kHeld: return input->GetKey(code);
    case kDown: return input->GetKeyDown(code);
    default: return input->GetKeyUp(code);
    }
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool KeyByCode(int code, KeyTest test)
{
    if (code == 0)
        return false;
    if (code < 1 || code >= kKeyCodeCount)
        RaiseVaravException("Invalid KeyCode enum.");
    return TestKey(code, test);
}

// The name is copied out before the raise: the runtime unwinds past this frame without running
// destructors.
VARAV_RAISES_MANAGED_EXCEPTION mono_bool KeyByName(MonoString* name, KeyTest test)
{
    char unknown[256];
    int code = 0;
    {
        const std::string text = ManagedStringToEngineString(name);
        code = KeyNameToKeyCode(text);
        if (code == 0)
        {
            std::strncpy(unknown, text.c_str(), sizeof(unknown) - 1);
            unknown[sizeof(unknown) - 1] = '\0';
        }
    }
    if (code == 0)
        RaiseVaravException("Input Key named: %s is unknown", unknown);
    return TestKey(code, test);
}

VARAV_RAISES_MANAGED_EXCEPTION Touch Input_GetTouch(int index)
{
    Touch touch{};
    if (index < 0 || index >= GetTouchCount())
        RaiseVaravException("Index out of bounds.");
    if (!GetTouch(index, touch))
        RaiseVaravException("Internal error.");
    return touch;
}

int Input_get_touchCount() { return GetTouchCount(); }
mono_bool Input_get_multiTouchEnabled() { return GetMultiTouchEnabled(); }
void Input_set_multiTouchEnabled(ManagedBool enabled) { SetMultiTouchEnabled(BoolFromManaged(enabled)); }

// Mouse buttons are key codes 323 and up; a button beyond the key table is never held. The range
// is checked on the button, before the sum, which would overflow for the largest buttons.
mono_bool MouseButton(int button, KeyTest test)
{
    if (button < 0 || button >= kKeyCodeCount - kFirstMouseButtonKeyCode)
        return false;
    return TestKey(kFirstMouseButtonKeyCode + button, test);
}
mono_bool Input_GetMouseButton(int button) { return MouseButton(button, kHeld); }
mono_bool Input_GetMouseButtonDown(int button) { return MouseButton(button, kDown); }
mono_bool Input_GetMouseButtonUp(int button) { return MouseButton(button, kUp); }

Vector3f Input_get_mousePosition()
{
    const InputManager* input = Input();
    return input != nullptr ? Vector3f(input->GetMousePosition().x, input->GetMousePosition().y, 0.0f) : Vector3f(0.0f, 0.0f, 0.0f);
}

mono_bool Input_get_mousePresent() { return true; }
mono_bool Input_get_simulateMouseWithTouches() { return Input() != nullptr && Input()->GetSimulateMouseWithTouches(); }

void Input_set_simulateMouseWithTouches(ManagedBool value)
{
    if (InputManager* input = Input())
        input->SetSimulateMouseWithTouches(BoolFromManaged(value));
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool Input_GetKeyInt(int code) { return KeyByCode(code, kHeld); }
VARAV_RAISES_MANAGED_EXCEPTION mono_bool Input_GetKeyDownInt(int code) { return KeyByCode(code, kDown); }
VARAV_RAISES_MANAGED_EXCEPTION mono_bool Input_GetKeyUpInt(int code) { return KeyByCode(code, kUp); }
VARAV_RAISES_MANAGED_EXCEPTION mono_bool Input_GetKeyString(MonoString* name) { return KeyByName(name, kHeld); }
VARAV_RAISES_MANAGED_EXCEPTION mono_bool Input_GetKeyDownString(MonoString* name) { return KeyByName(name, kDown); }
VARAV_RAISES_MANAGED_EXCEPTION mono_bool Input_GetKeyUpString(MonoString* name) { return KeyByName(name, kUp); }
mono_bool Input_get_anyKey() { return Input() != nullptr && Input()->GetAnyKey(); }
mono_bool Input_get_anyKeyDown() { return Input() != nullptr && Input()->GetAnyKeyDown(); }

float Input_GetAxis(MonoString* name) { return Input() != nullptr ? Input()->GetAxis(ManagedStringToEngineString(name)) : 0.0f; }
float Input_GetAxisRaw(MonoString* name) { return Input() != nullptr ? Input()->GetAxisRaw(ManagedStringToEngineString(name)) : 0.0f; }
mono_bool Input_GetButton(MonoString* name) { return Input() != nullptr && Input()->GetButton(ManagedStringToEngineString(name)); }
mono_bool Input_GetButtonDown(MonoString* name) { return Input() != nullptr && Input()->GetButtonDown(ManagedStringToEngineString(name)); }
mono_bool Input_GetButtonUp(MonoString* name) { return Input() != nullptr && Input()->GetButtonUp(ManagedStringToEngineString(name)); }
void Input_ResetInputAxes() {}

MonoString* Input_get_inputString() { return NewManagedStringFromStdString(Input() != nullptr ? Input()->GetInputString() : std::string()); }
mono_bool Input_get_eatKeyPressOnTextFieldFocus() { return Input() != nullptr && Input()->GetEatKeyPressOnTextFieldFocus(); }

void Input_set_eatKeyPressOnTextFieldFocus(ManagedBool value)
{
    if (InputManager* input = Input())
        input->SetEatKeyPressOnTextFieldFocus(BoolFromManaged(value));
}

int Input_get_imeCompositionMode() { return Input() != nullptr ? Input()->GetIMECompositionMode() : 0; }

void Input_set_imeCompositionMode(int mode)
{
    if (InputManager* input = Input())
        input->SetIMECompositionMode(mode);
}

MonoString* Input_get_compositionString()
{
    return NewManagedStringFromStdString(Input() != nullptr ? Input()->GetCompositionString() : std::string());
}

mono_bool Input_get_imeIsSelected() { return Input() != nullptr && Input()->GetIMEIsSelected(); }

void Input_INTERNAL_get_compositionCursorPos(Vector2f* out)
{
    *out = Input() != nullptr ? Input()->GetCompositionCursorPos() : Vector2f(0.0f, 0.0f);
}

void Input_INTERNAL_set_compositionCursorPos(const Vector2f* value)
{
    if (InputManager* input = Input())
        input->GetCompositionCursorPos() = *value;
}

Vector3f Input_get_acceleration() { return GetAcceleration(); }
int Input_get_accelerationEventCount() { return GetAccelerationEventCount(); }

VARAV_RAISES_MANAGED_EXCEPTION AccelerationEvent Input_GetAccelerationEvent(int index)
{
    AccelerationEvent event;
    std::memset(&event, 0, sizeof(event));
    if (!GetAccelerationEvent(index, event))
        RaiseVaravException("Index out of bounds.");
    return event;
}

int Input_get_deviceOrientation() { return GetDeviceOrientation(); }

MonoArray* Input_GetJoystickNames()
{
    std::vector<std::string> names;
    GetJoystickNames(names);
    MonoClass* stringClass = mono_get_string_class();
    if (MonoManager* manager = GetMonoManagerIfExists())
        if (MonoClass* klass = manager->GetClassTable().GetClass(kManagedString))
            stringClass = klass;
    MonoArray* array = NewManagedArray(stringClass, names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        char name[128] = {};
        std::strncpy(name, names[i].c_str(), sizeof(name) - 1);
        ManagedArraySetObject(array, i, reinterpret_cast<MonoObject*>(NewManagedString(name)));
    }
    return array;
}

mono_bool Input_get_compensateSensors() { return GetCompensateSensors(); }
void Input_set_compensateSensors(ManagedBool value) { SetCompensateSensors(BoolFromManaged(value)); }
mono_bool Input_get_isGyroAvailable() { return IsGyroAvailable(); }
int Input_mainGyroIndex_Internal() { return 0; }

Vector3f Gyroscope_rotationRate_Internal(int) { return GetRotationRate(); }
Vector3f Gyroscope_rotationRateUnbiased_Internal(int) { return GetRotationRateUnbiased(); }
Vector3f Gyroscope_gravity_Internal(int) { return GetGravity(); }
Vector3f Gyroscope_userAcceleration_Internal(int) { return GetUserAcceleration(); }
Quaternionf Gyroscope_attitude_Internal(int) { return GetAttitude(); }
mono_bool Gyroscope_getEnabled_Internal(int) { return IsGyroEnabled(); }

void Gyroscope_setEnabled_Internal(int, ManagedBool enabled)
{
    if (BoolFromManaged(enabled))
        StartMotionSensors();
    else
        StopGyroUpdates();
}

float Gyroscope_getUpdateInterval_Internal(int) { return GetGyroUpdateInterval(); }
void Gyroscope_setUpdateInterval_Internal(int, float seconds) { SetGyroUpdateInterval(seconds); }

float Compass_get_magneticHeading(MonoObject*) { return GetHeadingRecord().magneticHeading; }
float Compass_get_trueHeading(MonoObject*) { return GetHeadingRecord().trueHeading; }
float Compass_get_headingAccuracy(MonoObject*) { return GetHeadingRecord().headingAccuracy; }
Vector3f Compass_get_rawVector(MonoObject*)
{
    const HeadingRecord& heading = GetHeadingRecord();
    return Vector3f(heading.rawX, heading.rawY, heading.rawZ);
}
double Compass_get_timestamp(MonoObject*) { return GetHeadingRecord().timestamp; }
mono_bool Compass_get_enabled(MonoObject*) { return IsHeadingRunning(); }
void Compass_set_enabled(MonoObject*, ManagedBool enabled) { SetHeadingUpdatesEnabled(BoolFromManaged(enabled)); }

mono_bool LocationService_get_isEnabledByUser(MonoObject*) { return IsLocationServiceEnabledByUser(); }
int LocationService_get_status(MonoObject*) { return GetLocationServiceStatus(); }

LocationRecord LocationService_get_lastData(MonoObject*)
{
    if (GetLocationServiceStatus() != kLocationRunning)
        ConsolePrintf("Location service updates are not enabled. Check Handheld.locationServiceStatus before querying last location.\n");
    return GetLocationRecord();
}

void LocationService_Start(MonoObject*, float desiredAccuracyInMeters, float updateDistanceInMeters)
{
    SetLocationDesiredAccuracy(desiredAccuracyInMeters);
    SetLocationDistanceFilter(updateDistanceInMeters);
    StartLocationUpdates();
}

void LocationService_Stop(MonoObject*) { StopLocationUpdates(); }
} // namespace

void RegisterInputBindings()
{
    struct Call
    {
        const char* name;
        const void* function;
    };
#define INPUT_CALL(klass, method) {"VaravEngine." #klass "::" #method, reinterpret_cast<const void*>(&klass##_##method)}
    static const Call kCalls[] = {
        INPUT_CALL(Input, GetTouch),
        INPUT_CALL(Input, get_touchCount),
        INPUT_CALL(Input, get_multiTouchEnabled),
        INPUT_CALL(Input, set_multiTouchEnabled),
        INPUT_CALL(Input, GetMouseButton),
        INPUT_CALL(Input, GetMouseButtonDown),
        INPUT_CALL(Input, GetMouseButtonUp),
        INPUT_CALL(Input, get_mousePosition),
        INPUT_CALL(Input, get_mousePresent),
        INPUT_CALL(Input, get_simulateMouseWithTouches),
        INPUT_CALL(Input, set_simulateMouseWithTouches),
        INPUT_CALL(Input, GetKeyInt),
        INPUT_CALL(Input, GetKeyDownInt),
        INPUT_CALL(Input, GetKeyUpInt),
        INPUT_CALL(Input, GetKeyString),
        INPUT_CALL(Input, GetKeyDownString),
        INPUT_CALL(Input, GetKeyUpString),
        INPUT_CALL(Input, get_anyKey),
        INPUT_CALL(Input, get_anyKeyDown),
        INPUT_CALL(Input, GetAxis),
        INPUT_CALL(Input, GetAxisRaw),
        INPUT_CALL(Input, GetButton),
        INPUT_CALL(Input, GetButtonDown),
        INPUT_CALL(Input, GetButtonUp),
        INPUT_CALL(Input, ResetInputAxes),
        INPUT_CALL(Input, get_inputString),
        INPUT_CALL(Input, get_eatKeyPressOnTextFieldFocus),
        INPUT_CALL(Input, set_eatKeyPressOnTextFieldFocus),
        INPUT_CALL(Input, get_imeCompositionMode),
        INPUT_CALL(Input, set_imeCompositionMode),
        INPUT_CALL(Input, get_compositionString),
        INPUT_CALL(Input, get_imeIsSelected),
        INPUT_CALL(Input, INTERNAL_get_compositionCursorPos),
        INPUT_CALL(Input, INTERNAL_set_compositionCursorPos),
        INPUT_CALL(Input, get_acceleration),
        INPUT_CALL(Input, get_accelerationEventCount),
        INPUT_CALL(Input, GetAccelerationEvent),
        INPUT_CALL(Input, get_deviceOrientation),
        INPUT_CALL(Input, GetJoystickNames),
        INPUT_CALL(Input, get_compensateSensors),
        INPUT_CALL(Input, set_compensateSensors),
        INPUT_CALL(Input, get_isGyroAvailable),
        INPUT_CALL(Input, mainGyroIndex_Internal),
        INPUT_CALL(Gyroscope, rotationRate_Internal),
        INPUT_CALL(Gyroscope, rotationRateUnbiased_Internal),
        INPUT_CALL(Gyroscope, gravity_Internal),
        INPUT_CALL(Gyroscope, userAcceleration_Internal),
        INPUT_CALL(Gyroscope, attitude_Internal),
        INPUT_CALL(Gyroscope, getEnabled_Internal),
        INPUT_CALL(Gyroscope, setEnabled_Internal),
        INPUT_CALL(Gyroscope, getUpdateInterval_Internal),
        INPUT_CALL(Gyroscope, setUpdateInterval_Internal),
        INPUT_CALL(Compass, get_magneticHeading),
        INPUT_CALL(Compass, get_trueHeading),
        INPUT_CALL(Compass, get_headingAccuracy),
        INPUT_CALL(Compass, get_rawVector),
        INPUT_CALL(Compass, get_timestamp),
        INPUT_CALL(Compass, get_enabled),
        INPUT_CALL(Compass, set_enabled),
        INPUT_CALL(LocationService, get_isEnabledByUser),
        INPUT_CALL(LocationService, get_status),
        INPUT_CALL(LocationService, get_lastData),
        INPUT_CALL(LocationService, Start),
        INPUT_CALL(LocationService, Stop),
    };
#undef INPUT_CALL
    for (const Call& call : kCalls)
        mono_add_internal_call(call.name, call.function);
}
