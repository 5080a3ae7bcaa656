/*
 * Collects touches, accelerometer samples and other device input, and on each tick derives mouse
 * state and events from the touches and joystick axes and key states from the game controllers.
 * Platform touch events update a fixed set of slots stamped with the frame counter.
 * DeliverPlatformInput runs the tick: it calls the input source, refreshes the motion sensors,
 * then closes the frame through AdvanceTouchFrame. GetTouch and GetTouchCount report only slots
 * stamped with the frame just closed, so an event must arrive before the advance to count in that
 * tick. The accelerometer queue has its own lock; the other stored values have none.
 */
#include "Runtime/Player/Input/TouchInput.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "Platform/GameController/GameController.h"
#include "Runtime/Player/Input/MotionSensors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
// A slot is free while its touch pointer is null. A finished touch keeps its slot until the first
// platform event of a later frame, so its end can still be read after the frame has closed.
struct TouchSlot
{
    Touch record;
    // Serves as an identity only: it is compared by address and not read through once the event
    // has been handled.
    const PlatformTouch* touch;
    // The frame counter's value when the slot last changed. Lower than the counter means nothing
    // has happened to this touch in the open frame.
    uint32_t frame;
    float lastEventTime;
    // An end held back until the began phase has been reported for one frame; 0 when none is
    // waiting.
    int pendingEndPhase;
};

bool IsFinished(int phase) { return phase == kTouchEnded || phase == kTouchCancelled; }

struct TouchStore
{
    TouchSlot slots[kTouchSlotCount] = {};
    // Not owned, and read through when touches of forwarded views are mapped, so the view has to
    // outlive its registration here.
    const TouchView* gameView = nullptr;
    std::vector<const TouchView*> ignoredViews;
    std::vector<const TouchView*> forwardedViews;
    bool multiTouchEnabled = false;
    int deviceOrientation = 1;
    bool orientationNotifications = false;
    Vector3f rotationRate, rotationRateUnbiased, gravity, userAcceleration;
    Quaternionf attitude;
    LocationRecord location = {};
    HeadingRecord heading = {};
    std::vector<PlatformLocalNotification> localNotifications;
    std::vector<RemoteNotificationRecord> remoteNotifications;
    TickInputSource tickSource = nullptr;
};
TouchStore gStore;
// The touch frame counter; the sensor thread stamps the accelerometer queue with it.
std::atomic<uint32_t> gFrame{1};

// Written on the sensor thread, read on the main thread: every access to the events and the
// frame stamp holds the lock.
struct AccelerometerQueue
{
    Mutex lock;
    std::vector<AccelerationEvent, stl_allocator<AccelerationEvent, kMemInput>> events;
    uint32_t frame = 0;
    float last[3] = {};
    // Kept across frame changes and ClearAccelerationEvents, so a delta always spans the time
    // since the sample before. 0 stands for no earlier sample and gives the next one a delta of 0.
    double lastTimestamp = 0.0;
};
AccelerometerQueue& Accelerometer()
{
    static AccelerometerQueue queue;
    return queue;
}

struct MouseEmulation
{
    // The active touch count of the previous tick, which tells which mouse buttons have to be
    // released in this one.
    int previousActive = 0;
    bool previouslyPressed[2] = {};
    Vector2f previousAverage;
};
MouseEmulation gMouse;

enum
{
    kPauseFlagCount = 4
};
// Flipped by the pause handlers and cleared by UpdateJoysticks once read. Controllers past the
// fourth have no entry, so both sides check the index first.
bool gControllerPaused[kPauseFlagCount] = {};

void ResetSlots()
{
    for (int i = 0; i < kTouchSlotCount; ++i)
    {
        TouchSlot& slot = gStore.slots[i];
        // The finger id is the slot's index and stays with the slot. A later touch that takes over
        // a freed slot therefore reuses the id of the finger that left it.
        slot.record.fingerId = i;
        slot.touch = nullptr;
        slot.frame = 0;
        slot.record.phase = kTouchCancelled;
        slot.pendingEndPhase = 0;
    }
}

bool Contains(const std::vector<const TouchView*>& views, const TouchView* view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

void Remove(std::vector<const TouchView*>& views, const TouchView* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

// View points (origin top left) to screen pixels (origin bottom left). A view without a size
// maps to the screen's origin side rather than to infinities.
Vector2f ScreenPoint(const Vector2f& point, const TouchView* view)
{
    // For a 400 by 800 point view on an 800 by 1600 pixel screen, the point (100, 200) gives x =
    // 100 / 400 * 800 = 200 and y = (1 - 200 / 800) * 1600 = 1200.
    const float w = view != nullptr ? view->width : 0.0f;
    const float h = view != nullptr ? view->height : 0.0f;
    const ScreenManager* screen = GetScreenManagerPtr();
    const float screenW = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f;
    const float screenH = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
    return Vector2f(w > 0.0f ? point.x / w * screenW : 0.0f, h > 0.0f ? (1.0f - point.y / h) * screenH : screenH);
}

// Finds the slot that already follows this touch, or claims the lowest free one; null when all are
// taken. A claimed slot still holds the values and frame stamp of its last use, so UpdateSlot has
// to follow.
TouchSlot* FindSlot(const PlatformTouch* touch)
{
    const uint32_t frame = gFrame;
    for (TouchSlot& slot : gStore.slots)
    {
        // A slot with a waiting end belongs to a touch that is already over. If the same address
        // comes in again it is a new touch and needs a slot of its own.
        if (slot.touch != touch || IsFinished(slot.pendingEndPhase))
            continue;
        // The same holds for a touch that finished within the open frame: its slot must keep the
        // end until that has been reported.
        if (slot.frame >= frame && IsFinished(slot.record.phase))
            continue;
        return &slot;
    }
    for (TouchSlot& slot : gStore.slots)
    {
        if (slot.touch == nullptr)
        {
            slot.touch = touch;
            return &slot;
        }
    }
    return nullptr;
}

// Clears what is summed over a frame, so that the deltas of the previous frame do not run into the
// new one, and drops any waiting end.
void ResetForEvent(TouchSlot& slot, int phase)
{
    slot.record.deltaPosition = Vector2f(0.0f, 0.0f);
    slot.record.deltaTime = 0.0f;
    slot.record.tapCount = 0;
    slot.record.phase = phase;
    slot.pendingEndPhase = 0;
}

// Merges one platform event into the slot. The first event of a frame replaces the phase and
// restarts the deltas; further events in that frame add to the deltas and change the phase only
// where the frame would otherwise lose an end or a movement.
void UpdateSlot(TouchSlot& slot, const PlatformTouch& touch)
{
    const uint32_t frame = gFrame;
    const int phase = touch.phase;
    if (phase == kTouchBegan)
    {
        // Set to the event's own time so that the difference taken below is 0 and a new touch does
        // not inherit the slot's earlier time.
        slot.lastEventTime = static_cast<float>(touch.timestamp);
        ResetForEvent(slot, phase);
    }
    else if (slot.frame < frame)
        ResetForEvent(slot, phase);
    else if (IsFinished(phase))
    {
        // A touch that began and ended before one tick is seen as began for a frame first.
        if (slot.record.phase == kTouchBegan)
            slot.pendingEndPhase = phase;
        else
            slot.record.phase = phase;
    }
    else if (phase == kTouchMoved && slot.record.phase == kTouchStationary)
        slot.record.phase = kTouchMoved;

    // Touches in a forwarded view are measured against the game view, so that their position is
    // scaled by the game view's size and not by that of the view they landed in.
    const TouchView* reference = Contains(gStore.forwardedViews, touch.view) ? gStore.gameView : touch.view;
    const Vector2f location = TouchLocationInView(touch, reference, false);
    const Vector2f previous = TouchLocationInView(touch, reference, true);
    const Vector2f position = ScreenPoint(location, reference);
    slot.record.position = position;
    slot.record.rawPosition = location;
    // Added up rather than assigned, because several moves can arrive between two ticks: steps of
    // 3 and 4 pixels in one frame are reported as 7.
    slot.record.deltaPosition = slot.record.deltaPosition + (position - ScreenPoint(previous, reference));
    slot.record.tapCount = touch.tapCount;
    const float timestamp = static_cast<float>(touch.timestamp);
    // Summed in the same way: events at 1.00, 1.25 and 1.50 after a last event at 1.00 give 0.5. A
    // timestamp that runs backwards adds nothing.
    slot.record.deltaTime += std::max(0.0f, timestamp - slot.lastEventTime);
    slot.frame = frame;
    slot.lastEventTime = std::max(0.0f, timestamp);
    slot.record.deltaTime = std::max(0.0f, slot.record.deltaTime);
}

// True for touches changed or carried over in the frame just closed: a slot stamped 5 is reported
// while the counter is 6. The null check matters after InitTouchSlots, when unused slots have
// stamp 0 and the counter is 1, which would otherwise match.
bool BelongsToFrame(const TouchSlot& slot) { return slot.touch != nullptr && slot.frame + 1 == gFrame; }

void PushMouseEvent(int type, int button, const InputEvent& prototype)
{
    InputEvent event(prototype);
    event.type = type;
    event.button = button;
    GetInputEventQueue().Push(event);
}
}

// Goes from the touch's own view to the reference view through their origins: local (10, 20) in a
// view at (50, 100) is (60, 120) for a reference at (0, 0). A null view counts as one at the
// origin.
Vector2f TouchLocationInView(const PlatformTouch& touch, const TouchView* reference, bool previous)
{
    const Vector2f local = previous ? touch.previousLocation : touch.location;
    const Vector2f from = touch.view != nullptr ? Vector2f(touch.view->x, touch.view->y) : Vector2f(0.0f, 0.0f);
    const Vector2f to = reference != nullptr ? Vector2f(reference->x, reference->y) : Vector2f(0.0f, 0.0f);
    return local + from - to;
}

void SetTouchGameView(const TouchView* view) { gStore.gameView = view; }
const TouchView* GetTouchGameView() { return gStore.gameView; }

// Works in three steps whose order matters: finished slots of earlier frames are freed first so
// that new touches can use them, then the changed touches are merged, and last the slots whose
// touch is missing from the full list are cancelled.
void UpdateTouchSlotsFromEvent(std::span<const PlatformTouch* const> changed, std::span<const PlatformTouch* const> all)
{
    const uint32_t frame = gFrame;
    // Slots that finished in the open frame are left alone, since freeing them here would lose the
    // end before GetTouch could report it.
    for (TouchSlot& slot : gStore.slots)
        if (slot.frame < frame && IsFinished(slot.record.phase))
            slot.touch = nullptr;

    for (const PlatformTouch* touch : changed)
    {
        if (touch == nullptr || Contains(gStore.ignoredViews, touch->view))
            continue;
        // At most sixteen fingers are tracked; the others wait for a free slot.
        if (TouchSlot* slot = FindSlot(touch))
            UpdateSlot(*slot, *touch);
    }

    // Slots with a finished phase or a waiting end are passed over, as their touch may rightly be
    // gone from the list.
    for (TouchSlot& slot : gStore.slots)
    {
        if (slot.touch == nullptr || IsFinished(slot.record.phase) || IsFinished(slot.pendingEndPhase))
            continue;
        if (std::find(all.begin(), all.end(), slot.touch) != all.end())
            continue;
        // Stamped with this frame, so that the engine sees the end of the touch once, as it sees
        // any other end; left at its old frame the cancelled touch would never be reported and a
        // script would wait for that finger forever.
        slot.record.phase = kTouchCancelled;
        slot.record.deltaPosition = Vector2f(0.0f, 0.0f);
        slot.frame = frame;
        ErrorString("Stale touch detected!");
    }
}

// Closes the open frame: touches without an event in it are carried over with a new stamp, then
// the counter moves on and makes them readable. A tap that begins and ends in frame 5 reads as
// began after that advance; the next one, at 6, turns the waiting end into the phase.
void AdvanceTouchFrame()
{
    const uint32_t frame = gFrame;
    for (TouchSlot& slot : gStore.slots)
    {
        // A slot stamped with the open frame is skipped, which is what gives the began phase its
        // one frame before the end replaces it.
        if (slot.frame >= frame || slot.touch == nullptr || IsFinished(slot.record.phase) || !IsFinished(slot.pendingEndPhase))
            continue;
        slot.record.phase = slot.pendingEndPhase;
        slot.pendingEndPhase = 0;
        slot.record.deltaPosition = Vector2f(0.0f, 0.0f);
        slot.frame = frame;
    }
    // Runs after the waiting ends are applied; in the other order, a touch due to end would be
    // stamped as stationary and its end put off.
    for (TouchSlot& slot : gStore.slots)
    {
        if (slot.frame >= frame || slot.touch == nullptr || IsFinished(slot.record.phase))
            continue;
        slot.record.phase = kTouchStationary;
        slot.record.deltaPosition = Vector2f(0.0f, 0.0f);
        slot.frame = frame;
    }
    // The counter has to move before the mouse update, because GetTouch looks for slots stamped
    // one below it.
    gFrame = frame + 1;
    UpdateMouseFromTouches();
    UpdateJoysticks();
}

void InitTouchSlots()
{
    gFrame = 1;
    ResetSlots();
    ClearAccelerationEvents();
}

// Leaves the frame counter running, unlike InitTouchSlots, and keeps the views, sensor values and
// notifications.
void ResetTouchSlots()
{
    ResetSlots();
    ClearAccelerationEvents();
    gStore.orientationNotifications = false;
}

void ResetInputStoreState()
{
    // Also forgets the game view, the registered views, the notifications and the tick source, so
    // these have to be set again afterwards.
    gStore = TouchStore();
    gMouse = MouseEmulation();
    std::fill(std::begin(gControllerPaused), std::end(gControllerPaused), false);
    // Needed after the assignment above, which leaves each slot with finger id 0. It also takes
    // and releases the accelerometer lock, so it runs before that lock is held below.
    InitTouchSlots();
    AccelerometerQueue& queue = Accelerometer();
    Mutex::AutoLock lock(queue.lock);
    queue.frame = 0;
    queue.lastTimestamp = 0.0;
}

uint32_t GetTouchFrameCounter() { return gFrame; }

int GetTouchCount()
{
    int count = 0;
    for (const TouchSlot& slot : gStore.slots)
        count += BelongsToFrame(slot) ? 1 : 0;
    return count;
}

// The index counts the reported touches in slot order and is not a finger id: with slots 0 and 2
// reported, index 1 gives finger 2. An index out of range, negative ones included, returns false
// and leaves the output untouched.
bool GetTouch(int index, Touch& out)
{
    int seen = 0;
    for (const TouchSlot& slot : gStore.slots)
    {
        if (!BelongsToFrame(slot))
            continue;
        if (seen++ == index)
        {
            out = slot.record;
            return true;
        }
    }
    return false;
}

// Counts fingers that are still down, whatever their frame. GetTouchCount differs in that it
// includes touches whose end is being reported.
int CountActiveTouches()
{
    int count = 0;
    for (const TouchSlot& slot : gStore.slots)
        count += slot.touch != nullptr && !IsFinished(slot.record.phase) ? 1 : 0;
    return count;
}

// Type 0 ignores the view's touches and type 1 forwards them to the game view. Unregistering first
// keeps a view in one list at most, and with any other type it ends up in neither.
void RegisterViewForTouches(const TouchView* view, int type)
{
    UnregisterViewForTouches(view);
    if (type == 0)
        gStore.ignoredViews.push_back(view);
    else if (type == 1)
        gStore.forwardedViews.push_back(view);
}

void UnregisterViewForTouches(const TouchView* view)
{
    Remove(gStore.ignoredViews, view);
    Remove(gStore.forwardedViews, view);
}

bool GetMultiTouchEnabled() { return gStore.multiTouchEnabled; }
void SetMultiTouchEnabled(bool enabled) { gStore.multiTouchEnabled = enabled; }

// Reading the orientation also raises the notification flag, which stays up until ResetTouchSlots
// or ResetInputStoreState clears it.
int GetDeviceOrientation()
{
    gStore.orientationNotifications = true;
    return gStore.deviceOrientation;
}

void SetDeviceOrientationForShell(int orientation) { gStore.deviceOrientation = orientation; }
bool AreDeviceOrientationNotificationsOn() { return gStore.orientationNotifications; }

void PushAccelerationEvent(float x, float y, float z, double timestamp)
{
    AccelerometerQueue& queue = Accelerometer();
    Mutex::AutoLock lock(queue.lock);
    const uint32_t frame = gFrame;
    // The first sample of a new frame drops those of the earlier one. Until it arrives the old
    // samples stay readable, so a tick without new samples still sees the last batch.
    if (queue.frame != frame)
    {
        queue.events.clear();
        std::fill(std::begin(queue.last), std::end(queue.last), 0.0f);
    }
    // Subtracted as doubles and only then narrowed, since a large timestamp held as a float would
    // lose the small step between samples.
    const float delta = queue.lastTimestamp > 0.0 ? static_cast<float>(timestamp - queue.lastTimestamp) : 0.0f;
    queue.events.push_back(AccelerationEvent{x, y, z, delta});
    queue.last[0] = x;
    queue.last[1] = y;
    queue.last[2] = z;
    queue.lastTimestamp = timestamp;
    queue.frame = frame;
}

void ClearAccelerationEvents()
{
    AccelerometerQueue& queue = Accelerometer();
    Mutex::AutoLock lock(queue.lock);
    queue.events.clear();
    std::fill(std::begin(queue.last), std::end(queue.last), 0.0f);
}

int GetAccelerationEventCount()
{
    AccelerometerQueue& queue = Accelerometer();
    Mutex::AutoLock lock(queue.lock);
    return static_cast<int>(queue.events.size());
}

bool GetAccelerationEvent(int index, AccelerationEvent& out)
{
    AccelerometerQueue& queue = Accelerometer();
    Mutex::AutoLock lock(queue.lock);
    // Checked under the lock because the sensor thread can replace the list between a caller's
    // count and this call; a caller has to expect false even for an index that was valid a moment
    // ago.
    if (index < 0 || index >= static_cast<int>(queue.events.size()))
        return false;
    out = queue.events[static_cast<size_t>(index)];
    return true;
}

Vector3f GetAcceleration()
{
    // The sensor thread writes the three values under the lock; reading them under it too keeps
    // a reading from mixing two samples.
    AccelerometerQueue& queue = Accelerometer();
    Mutex::AutoLock lock(queue.lock);
    return Vector3f(queue.last[0], queue.last[1], queue.last[2]);
}

// The values from here to the heading are held without a lock or frame stamp: a read returns
// whatever was set last, however old.
void SetRotationRate(const Vector3f& value) { gStore.rotationRate = value; }
Vector3f GetRotationRate() { return gStore.rotationRate; }
void SetRotationRateUnbiased(const Vector3f& value) { gStore.rotationRateUnbiased = value; }
Vector3f GetRotationRateUnbiased() { return gStore.rotationRateUnbiased; }
void SetGravity(const Vector3f& value) { gStore.gravity = value; }
Vector3f GetGravity() { return gStore.gravity; }
void SetUserAcceleration(const Vector3f& value) { gStore.userAcceleration = value; }
Vector3f GetUserAcceleration() { return gStore.userAcceleration; }
void SetAttitude(const Quaternionf& value) { gStore.attitude = value; }
Quaternionf GetAttitude() { return gStore.attitude; }
void SetLocationRecord(const LocationRecord& record) { gStore.location = record; }
LocationRecord GetLocationRecord() { return gStore.location; }
void SetHeadingRecord(const HeadingRecord& record) { gStore.heading = record; }
// Returned by reference, so a later SetHeadingRecord changes what the holder of the reference
// sees.
const HeadingRecord& GetHeadingRecord() { return gStore.heading; }

void AddLocalNotification(LocalNotificationHandle notification)
{
    if (notification != nullptr)
        gStore.localNotifications.push_back(*notification);
}

int GetLocalNotificationCount() { return static_cast<int>(gStore.localNotifications.size()); }

// An index outside the list gives null, whereas GetRemoteNotification answers with a default
// record that only the count can tell from a stored one.
LocalNotificationHandle GetLocalNotification(int index)
{
    if (index < 0 || index >= GetLocalNotificationCount())
        return nullptr;
    return LocalNotificationCopy(&gStore.localNotifications[static_cast<size_t>(index)]);
}

void ClearLocalNotifications() { gStore.localNotifications.clear(); }

// The payload is converted on arrival, so reading a notification later involves no parsing.
void AddRemoteNotification(const PlatformValue& dictionary)
{
    gStore.remoteNotifications.push_back(RemoteNotificationFromPayload(dictionary));
}

int GetRemoteNotificationCount() { return static_cast<int>(gStore.remoteNotifications.size()); }

RemoteNotificationRecord GetRemoteNotification(int index)
{
    if (index < 0 || index >= GetRemoteNotificationCount())
        return RemoteNotificationRecord();
    return gStore.remoteNotifications[static_cast<size_t>(index)];
}

void ClearRemoteNotifications() { gStore.remoteNotifications.clear(); }

void SetJoystickAxis(int joystick, int axis, float value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickAxisValue(joystick, axis, value);
}

void SetKeyState(int keyCode, bool pressed)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(keyCode, pressed);
}

int ShellKeyNameToKeyCode(const std::string& name) { return KeyNameToKeyCode(name); }

void GetJoystickNames(std::vector<std::string>& names)
{
    names.clear();
    const std::vector<GCController*>& controllers = GCControllers();
    for (size_t i = 0; i < controllers.size(); ++i)
    {
        char name[128] = {};
        const GCController* controller = controllers[i];
        // A missing controller still gets an entry, which keeps position i in the list matched to
        // joystick i + 1.
        if (controller == nullptr)
            std::snprintf(name, sizeof(name), "unknown");
        else
            std::snprintf(name, sizeof(name), "[%s,%s] joystick %d by %s", controller->extendedGamepad ? "extended" : "basic",
                          controller->attachedToDevice ? "wired" : "wireless", static_cast<int>(i) + 1, controller->vendorName.c_str());
        names.push_back(name);
    }
}

// Buttons follow the number of fingers down, not which fingers they are: with two down, buttons 0
// and 1 are pressed, and lifting either finger releases button 1. The simulate setting governs
// only the key states; the position and the queued events are produced regardless.
void UpdateMouseFromTouches()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const bool simulate = input->GetSimulateMouseWithTouches();
    bool pressed[3];
    for (int button = 0; button < 3; ++button)
    {
        const int active = CountActiveTouches();
        pressed[button] = button < active;
        if (simulate)
        {
            if (button < active)
                input->SetKeyState(kFirstMouseButtonKeyCode + button, true);
            else if (button < gMouse.previousActive)
                input->SetKeyState(kFirstMouseButtonKeyCode + button, false);
        }
    }
    gMouse.previousActive = CountActiveTouches();

    const int count = GetTouchCount();
    int clickCount = 1;
    // Without touches the mouse stays where the last ones left it. With several it sits at their
    // average: fingers at (100, 100) and (300, 100) put it at (200, 100).
    if (count > 0)
    {
        Vector2f sum(0.0f, 0.0f);
        for (int i = 0; i < count; ++i)
        {
            Touch touch;
            if (!GetTouch(i, touch))
                continue;
            sum = sum + touch.position;
            clickCount = std::max(clickCount, static_cast<int>(touch.tapCount));
        }
        const Vector2f average = sum * (1.0f / static_cast<float>(count));
        const Vector2f delta = average - gMouse.previousAverage;
        gMouse.previousAverage = average;
        input->SetMousePosition(average);
        input->SetMouseDelta(Vector3f(delta.x, delta.y, 0.0f));
    }

    const ScreenManager* screen = GetScreenManagerPtr();
    const float screenHeight = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
    InputEvent prototype;
    // Events measure y from the top, the stored mouse position from the bottom: at a screen height
    // of 1600, a y of 1200 becomes 400.
    prototype.mousePosition = Vector2f(input->GetMousePosition().x, screenHeight - input->GetMousePosition().y);
    prototype.delta = Vector2f(input->GetMouseDelta().x, input->GetMouseDelta().y);
    prototype.pressure = 1.0f;
    prototype.clickCount = clickCount;

    // Compares the squared length, so movements up to 0.001 produce no event.
    if (prototype.delta.x * prototype.delta.x + prototype.delta.y * prototype.delta.y > 1e-6f)
    {
        // A drag needs the button down in this tick and the one before. In the tick of the press
        // itself the motion goes out as a move, ahead of the button event queued below.
        if (pressed[1] && gMouse.previouslyPressed[1])
            PushMouseEvent(InputEvent::kMouseDrag, 1, prototype);
        else if (pressed[0] && gMouse.previouslyPressed[0])
            PushMouseEvent(InputEvent::kMouseDrag, 0, prototype);
        else
            PushMouseEvent(InputEvent::kMouseMove, 0, prototype);
    }
    // Only changes are queued, and only for the first two buttons; a third finger shows up in the
    // key states alone.
    for (int button = 0; button < 2; ++button)
    {
        if (pressed[button] == gMouse.previouslyPressed[button])
            continue;
        PushMouseEvent(pressed[button] ? InputEvent::kMouseDown : InputEvent::kMouseUp, button, prototype);
        if (!pressed[button])
        {
            // Far off the screen, so that no control stays under a lifted finger.
            InputEvent away;
            away.type = InputEvent::kMouseUp;
            away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
            GetInputEventQueue().Push(away);
        }
        gMouse.previouslyPressed[button] = pressed[button];
    }
}

// The "any joystick" button is held while any controller holds it: written per controller, the
// last controller's state would win, and a button held on one controller would read as pressed
// and released in every frame.
void UpdateJoysticks()
{
    const std::vector<GCController*>& controllers = GCControllers();
    if (controllers.empty() || !LoadGameControllerBundle("/System/Library/Frameworks/GameController.framework"))
        return;
    enum
    {
        kReportedButtons = 16
    };
    bool any[kReportedButtons] = {};
    bool reported[kReportedButtons] = {};
    char name[64];
    for (size_t index = 0; index < controllers.size(); ++index)
    {
        GCController* controller = controllers[index];
        if (controller == nullptr)
            continue;
        const int joystick = static_cast<int>(index) + 1;
        // Installed once per controller. The handler captures the index by value because it runs
        // later, after this loop's variables are gone.
        if (!controller->controllerPausedHandler)
        {
            const size_t slot = index;
            controller->controllerPausedHandler = [slot](GCController&) {
                if (slot < kPauseFlagCount)
                    gControllerPaused[slot] = !gControllerPaused[slot];
            };
        }
        const GCGamepadState& state = controller->state;
        bool buttons[kReportedButtons] = {};
        // Marks what this controller really has. Without it, a basic controller would report the
        // triggers, buttons 10 and 11, as released although it has none.
        bool present[kReportedButtons] = {};
        auto set = [&](int button, bool value) {
            buttons[button] = value;
            present[button] = true;
        };
        if (controller->extendedGamepad)
        {
            SetJoystickAxis(joystick, 0, state.leftStickX);
            // Vertical axes are negated: a leftStickY of 0.5 is stored as -0.5 on axis 1.
            SetJoystickAxis(joystick, 1, -state.leftStickY);
            SetJoystickAxis(joystick, 2, state.rightStickX);
            SetJoystickAxis(joystick, 3, -state.rightStickY);
            set(10, state.leftTrigger);
            set(11, state.rightTrigger);
        }
        else
        {
            SetJoystickAxis(joystick, 0, state.dpadX);
            SetJoystickAxis(joystick, 1, -state.dpadY);
        }
        set(4, state.dpadUp);
        set(5, state.dpadRight);
        set(6, state.dpadDown);
        set(7, state.dpadLeft);
        set(14, state.buttonA);
        set(13, state.buttonB);
        set(12, state.buttonY);
        set(15, state.buttonX);
        set(8, state.leftShoulder);
        set(9, state.rightShoulder);
        // One press of the pause button reads as button 0 held for one frame.
        const bool paused = index < kPauseFlagCount && gControllerPaused[index];
        // Cleared as soon as it is read, so the next tick reports button 0 as released.
        if (index < kPauseFlagCount)
            gControllerPaused[index] = false;
        set(0, paused);
        for (int button = 0; button < kReportedButtons; ++button)
        {
            if (!present[button])
                continue;
            std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
            // A name without a key code gives 0 and is skipped, but the button still counts
            // towards the "any joystick" state below.
            if (const int code = KeyNameToKeyCode(name))
                SetKeyState(code, buttons[button]);
            any[button] = any[button] || buttons[button];
            reported[button] = true;
        }
    }
    for (int button = 0; button < kReportedButtons; ++button)
    {
        if (!reported[button])
            continue;
        std::snprintf(name, sizeof(name), "joystick button %d", button);
        if (const int code = KeyNameToKeyCode(name))
            SetKeyState(code, any[button]);
    }
}

void SetTickInputSource(TickInputSource source) { gStore.tickSource = source; }

// The source runs first so that touch events it passes on carry the open frame's stamp; after the
// advance they would be reported one tick later.
void DeliverPlatformInput()
{
    if (gStore.tickSource != nullptr)
        gStore.tickSource();
    UpdateMotionSensors();
    AdvanceTouchFrame();
}
