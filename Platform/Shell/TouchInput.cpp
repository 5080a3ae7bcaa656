/*
 * Translates the touch slots and controller states filled in by the host into keys, pointer and
 * axes of the input manager. The setters only change the globals here; the two per-tick functions
 * read them and do the writing, and both return early without an input manager. The touch count
 * and mean position of the previous tick are kept to release buttons and to work out the pointer's
 * movement.
 */
#include "Platform/Shell/TouchInput.h"

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Player/Input/InputManager.h"

namespace
{
struct TouchState
{
    bool active[kTouchSlotCount] = {};
    Vector2f positions[kTouchSlotCount];
    int previousCount = 0;
    bool hadMean = false;
    Vector2f lastMean;
};

TouchState gTouches;
std::vector<GameControllerState> gControllers;

enum
{
    kSimulatedMouseButtons = 3,
    kControllerAxes = 4
};
}

void SetTouchSlot(int slot, const Vector2f& position)
{
    if (slot < 0 || slot >= kTouchSlotCount)
        return;
    gTouches.active[slot] = true;
    gTouches.positions[slot] = position;
}

void ClearTouchSlot(int slot)
{
    if (slot >= 0 && slot < kTouchSlotCount)
        gTouches.active[slot] = false;
}

void ResetTouchSlots()
{
    // The history goes along with the slots, so the next touch starts with a zero delta.
    gTouches = TouchState();
}

int GetActiveTouchCount()
{
    int count = 0;
    for (bool active : gTouches.active)
        count += active ? 1 : 0;
    return count;
}

void ProcessAccelerationEvents()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const int count = GetActiveTouchCount();
    // The previous count lets one more pass run after the last touch lifts, which writes all three
    // buttons as up. After that they are left alone until a touch returns. Two touches hold
    // buttons 0 and 1 and release 2.
    if (input->GetSimulateMouseWithTouches() && (count > 0 || gTouches.previousCount > 0))
        for (int i = 0; i < kSimulatedMouseButtons; ++i)
            input->SetKeyState(kFirstMouseButtonKeyCode + i, i < count);
    gTouches.previousCount = count;
    if (count == 0)
        return;

    Vector2f sum(0.0f, 0.0f);
    for (int slot = 0; slot < kTouchSlotCount; ++slot)
        if (gTouches.active[slot])
            sum = sum + gTouches.positions[slot];
    // The count is above zero here, so the division holds. Touches at (10, 20) and (30, 40) give
    // (20, 30).
    const Vector2f mean = sum * (1.0f / static_cast<float>(count));
    // The first touch after none moves the pointer there without a jump in the delta.
    const Vector2f delta = gTouches.hadMean ? mean - gTouches.lastMean : Vector2f(0.0f, 0.0f);
    gTouches.lastMean = mean;
    gTouches.hadMean = true;
    input->SetMousePosition(mean);
    input->SetMouseDelta(Vector3f(delta.x, delta.y, 0.0f));
}

void SetConnectedControllers(const std::vector<GameControllerState>& controllers)
{
    gControllers = controllers;
}

// The "any joystick" button is held while any controller holds it; written per controller, the
// last controller's state would win and a held button would read as pressed and released in
// every frame.
void UpdateJoysticks()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    // Row 0 stands for any joystick, so controllers take the rows from 1 on and those beyond the
    // last row are ignored.
    const int rows = static_cast<int>(gControllers.size()) < kJoystickRowCount - 1 ? static_cast<int>(gControllers.size())
                                                                                 : kJoystickRowCount - 1;
    bool anyDown[kControllerButtonCount] = {};
    for (int n = 1; n <= rows; ++n)
    {
        const GameControllerState& controller = gControllers[n - 1];
        // Odd axes are the vertical ones and change sign: a stick pushed fully up reports 1 and is
        // stored as -1.
        for (int axis = 0; axis < kControllerAxes; ++axis)
            input->SetJoystickAxisValue(n, axis, axis % 2 == 1 ? -controller.axes[axis] : controller.axes[axis]);
        for (int button = 0; button < kControllerButtonCount; ++button)
        {
            // Each row spans kJoystickButtonsPerRow codes: button 3 of controller 2 lies two rows
            // and three codes after the first.
            input->SetKeyState(kFirstJoystickButtonKeyCode + kJoystickButtonsPerRow * n + button, controller.buttons[button]);
            anyDown[button] = anyDown[button] || controller.buttons[button];
        }
    }
    if (rows == 0)
        return;
    for (int button = 0; button < kControllerButtonCount; ++button)
        input->SetKeyState(kFirstJoystickButtonKeyCode + button, anyDown[button]);
}
