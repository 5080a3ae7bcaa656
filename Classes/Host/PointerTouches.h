#pragma once
// A pointer as a touch source: button 1 is one finger on the game view. A press within 0.35 s and
// 6 points of the previous press raises the tap count; otherwise the count starts at 1 again.
// Positions are in the game view's points (origin top left), times in seconds. A window's event
// loop calls these as its pointer events arrive; each is one touch event of the game view.
// Main thread.

#include <span>

struct PlatformTouch;

void PointerPressed(float x, float y, double time);
void PointerMoved(float x, float y, double time);
void PointerReleased(float x, float y, double time);
// The window lost the pointer with the button held: the touch is cancelled.
void PointerCancelled(double time);
bool IsPointerDown();
// Between tests.
void ResetPointerTouches();

// Where the pointer's touch events go: the game view's touch method for the event's phase. Without
// a sink they go straight to the touch slots.
typedef void (*PointerTouchSink)(int phase, std::span<const PlatformTouch* const> changed, std::span<const PlatformTouch* const> all);
void SetPointerTouchSink(PointerTouchSink sink);
