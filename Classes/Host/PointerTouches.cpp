/*
 * Turns one pointer into one finger. A press, move, release or cancel updates a single shared
 * touch record, which goes to the installed sink or, without one, to the touch slots. Only a press
 * starts a touch; moves, releases and cancels without one are dropped.
 */
#include "Classes/Host/PointerTouches.h"

#include <cmath>

#include "Runtime/Player/Input/TouchInput.h"

namespace
{
const double kMultiTapSeconds = 0.35;
const float kMultiTapPoints = 6.0f;

struct PointerState
{
    PlatformTouch touch;
    bool down = false;
    bool pressedBefore = false;
    double lastPressTime = 0.0;
    Vector2f lastPressLocation;
    int taps = 0;
};
PointerState gPointer;
PointerTouchSink gSink = nullptr;

void Deliver(int phase, const Vector2f& location, double time)
{
    // The same record serves the whole gesture, so its old location must be read before the new
    // one is stored. The list of one lives on this stack frame, so a receiver may use the spans
    // only during the call.
    PlatformTouch& touch = gPointer.touch;
    touch.view = GetTouchGameView();
    touch.previousLocation = phase == kTouchBegan ? location : touch.location;
    touch.location = location;
    touch.phase = phase;
    touch.tapCount = gPointer.taps;
    touch.timestamp = time;
    const PlatformTouch* one[] = {&touch};
    const std::span<const PlatformTouch* const> changed(one);
    if (gSink != nullptr)
        gSink(phase, changed, changed);
    else
        UpdateTouchSlotsFromEvent(changed, changed);
}
}

void PointerPressed(float x, float y, double time)
{
    if (gPointer.down)
        return;
    // Time and distance count from the previous press, not the first: presses at 1.0, 1.3 and 1.6
    // s in one spot give taps 1, 2 and 3.
    const Vector2f location(x, y);
    const bool again = gPointer.pressedBefore && time - gPointer.lastPressTime <= kMultiTapSeconds &&
                       std::fabs(x - gPointer.lastPressLocation.x) <= kMultiTapPoints &&
                       std::fabs(y - gPointer.lastPressLocation.y) <= kMultiTapPoints;
    gPointer.taps = again ? gPointer.taps + 1 : 1;
    gPointer.pressedBefore = true;
    gPointer.lastPressTime = time;
    gPointer.lastPressLocation = location;
    gPointer.down = true;
    Deliver(kTouchBegan, location, time);
}

void PointerMoved(float x, float y, double time)
{
    // Without the button held a pointer is no finger.
    if (gPointer.down)
        Deliver(kTouchMoved, Vector2f(x, y), time);
}

void PointerReleased(float x, float y, double time)
{
    if (!gPointer.down)
        return;
    // Cleared before delivery, so a receiver asking IsPointerDown already gets false.
    gPointer.down = false;
    Deliver(kTouchEnded, Vector2f(x, y), time);
}

void PointerCancelled(double time)
{
    if (!gPointer.down)
        return;
    gPointer.down = false;
    Deliver(kTouchCancelled, gPointer.touch.location, time);
}

bool IsPointerDown() { return gPointer.down; }
void ResetPointerTouches() { gPointer = PointerState(); }
void SetPointerTouchSink(PointerTouchSink sink) { gSink = sink; }
