#pragma once
// The shell's per-tick delivery of touches and game controllers to the input manager, before the
// frame runs. The host fills the 16 touch slots and the controller list; each tick
// ProcessAccelerationEvents turns the first three touches into mouse buttons 0 to 2 (while the
// input manager simulates the mouse with touches) and the mean touch position into the mouse
// position, and UpdateJoysticks writes every controller's sticks and buttons. Main thread.

#include <vector>

#include "Runtime/Core/Math/Vector2f.h"

enum
{
    kTouchSlotCount = 16,
    kControllerButtonCount = 20
};

// Slots outside 0-15 are ignored.
void SetTouchSlot(int slot, const Vector2f& position);
void ClearTouchSlot(int slot);
void ResetTouchSlots();
int GetActiveTouchCount();

void ProcessAccelerationEvents();

struct GameControllerState
{
    // Left stick x, y, right stick x, y, as the controller reports them (y up).
    float axes[4];
    bool buttons[kControllerButtonCount];
};

// Controller n (1-based) is entry n - 1; at most 11 drive joystick rows.
void SetConnectedControllers(const std::vector<GameControllerState>& controllers);
void UpdateJoysticks();
