#pragma once
// The shell's input store: sixteen touch slots that the game view's touch events update as they
// arrive and that advance once per display-link tick, so that during a frame scripts see each
// finger once with a phase, a position, a movement since the last frame, a time since its last
// update and a tap count; beside them the other per-frame platform input the input bindings read
// (the accelerometer events of the current frame, the motion, location and heading records, the
// received notifications, the multi-touch switch), and the mouse emulation and game controllers
// that the tick ends with.
//
// Everything is main-thread only except the accelerometer queue, which the sensor thread fills
// under its recursive lock.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Platform/Notifications/LocalNotification.h"
#include "Platform/Notifications/RemoteNotification.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

enum
{
    kTouchSlotCount = 16
};

enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCancelled = 4
};

// A view that touches land on: its frame in the window's points (origin top left).
struct TouchView
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The platform's touch: one object per finger for the whole life of the touch, owned by the
// touch source (the pointer, a scripted input file, a test). Locations are in its view's points.
struct PlatformTouch
{
    const TouchView* view = nullptr;
    Vector2f location;
    Vector2f previousLocation;
    int tapCount = 0;
    double timestamp = 0.0;
    int phase = kTouchBegan;
};

// The location (or the previous one) of the touch in the reference view's points.
Vector2f TouchLocationInView(const PlatformTouch& touch, const TouchView* reference, bool previous);

// The engine's touch record, exactly what the managed touch receives: 40 bytes.
struct Touch
{
    int32_t fingerId;
    Vector2f position;
    Vector2f rawPosition;
    Vector2f deltaPosition;
    float deltaTime;
    int32_t tapCount;
    int32_t phase;
};
static_assert(sizeof(Touch) == 40, "the managed touch copies these 40 bytes");

// The game view: touches on forwarded views are measured in it.
void SetTouchGameView(const TouchView* view);
const TouchView* GetTouchGameView();

// What each of the game view's four touch methods (began, moved, ended, cancelled) forwards to:
// the touches that changed and every touch of the event.
void UpdateTouchSlotsFromEvent(std::span<const PlatformTouch* const> changed, std::span<const PlatformTouch* const> all);
// Once per tick, before the frame; ends with the mouse emulation and the game controllers.
void AdvanceTouchFrame();
// At the graphics start: counter 1, slots reset, accelerometer queue cleared.
void InitTouchSlots();
// At shutdown: slots reset, accelerometer queue cleared, orientation notifications stopped.
void ResetTouchSlots();
// Between tests: every part of the store, the mouse emulation and the pause flags as at start.
void ResetInputStoreState();
uint32_t GetTouchFrameCounter();
// The touches of the current frame, in slot order.
int GetTouchCount();
bool GetTouch(int index, Touch& out);
// Slots holding a touch that is neither ended nor cancelled.
int CountActiveTouches();

// Type 0: touches on the view are not tracked; type 1: measured in the game view. Other types
// only remove the view.
void RegisterViewForTouches(const TouchView* view, int type);
void UnregisterViewForTouches(const TouchView* view);

bool GetMultiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);

// The device's orientation as the platform reports it (0 unknown ... 6 face down); reading it
// starts the orientation notifications.
int GetDeviceOrientation();
void SetDeviceOrientationForShell(int orientation);
bool AreDeviceOrientationNotificationsOn();

// Accelerometer queue: the events since the first event of the current frame. Any thread.
struct AccelerationEvent
{
    float x, y, z;
    float deltaTime;
};
static_assert(sizeof(AccelerationEvent) == 16, "the managed acceleration event copies these 16 bytes");
void PushAccelerationEvent(float x, float y, float z, double timestamp);
void ClearAccelerationEvents();
int GetAccelerationEventCount();
bool GetAccelerationEvent(int index, AccelerationEvent& out);
Vector3f GetAcceleration();

// Motion records, written once per tick by the motion sensors.
void SetRotationRate(const Vector3f& value);
Vector3f GetRotationRate();
void SetRotationRateUnbiased(const Vector3f& value);
Vector3f GetRotationRateUnbiased();
void SetGravity(const Vector3f& value);
Vector3f GetGravity();
void SetUserAcceleration(const Vector3f& value);
Vector3f GetUserAcceleration();
void SetAttitude(const Quaternionf& value);
Quaternionf GetAttitude();

// 28 bytes with the double unpadded: the managed location info copies them.
#pragma pack(push, 4)
struct LocationRecord
{
    double timestamp;
    float latitude;
    float longitude;
    float altitude;
    float horizontalAccuracy;
    float verticalAccuracy;
};
#pragma pack(pop)
static_assert(sizeof(LocationRecord) == 28, "the managed location info copies these 28 bytes");

struct HeadingRecord
{
    float magneticHeading;
    float trueHeading;
    float headingAccuracy;
    float rawX, rawY, rawZ;
    double timestamp;
};
void SetLocationRecord(const LocationRecord& record);
LocationRecord GetLocationRecord();
void SetHeadingRecord(const HeadingRecord& record);
const HeadingRecord& GetHeadingRecord();

// Received notifications, in arrival order. The store keeps its own copies; the getters hand out
// new copies (null or an empty record outside the list) that the caller owns.
void AddLocalNotification(LocalNotificationHandle notification);
int GetLocalNotificationCount();
LocalNotificationHandle GetLocalNotification(int index);
void ClearLocalNotifications();
// The record is made from the received dictionary.
void AddRemoteNotification(const PlatformValue& dictionary);
int GetRemoteNotificationCount();
RemoteNotificationRecord GetRemoteNotification(int index);
void ClearRemoteNotifications();

// Joystick and key state for the joystick code.
void SetJoystickAxis(int joystick, int axis, float value);
void SetKeyState(int keyCode, bool pressed);
int ShellKeyNameToKeyCode(const std::string& name);
// The name of every connected controller, at most 127 characters each.
void GetJoystickNames(std::vector<std::string>& names);

// Mouse emulation from the touches and the controllers' sticks and buttons; AdvanceTouchFrame
// runs both, in this order.
void UpdateMouseFromTouches();
void UpdateJoysticks();

// The tick's platform input: the touch source's events of the tick (a scripted input file), the
// motion sensors, then AdvanceTouchFrame.
typedef void (*TickInputSource)();
void SetTickInputSource(TickInputSource source);
void DeliverPlatformInput();
