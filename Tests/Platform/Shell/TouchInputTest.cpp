/*
 * Checks how touches and game controllers become the input manager's keys, mouse values and
 * joystick axes. Tests fill the shared touch slots or controller list, run a tick to carry them
 * into the manager, and then query it; ending the frame is a separate step that clears the press
 * and release edges.
 */
#include <gtest/gtest.h>

#include "Platform/Shell/TouchInput.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
class TouchInputTest : public ::testing::Test
{
protected:
    // Touch slots and controllers are shared by the whole process, so they are cleared on both
    // sides of a test.
    TouchInputTest() : input(*static_cast<InputManager*>(scope.MakeManager(kInputManager)))
    {
        ResetTouchSlots();
        SetConnectedControllers({});
    }
    ~TouchInputTest() override
    {
        ResetTouchSlots();
        SetConnectedControllers({});
    }
    // One tick and the end of its frame.
    void Tick()
    {
        // EndFrame is left to the caller, so that a test can look at presses and releases before
        // they are cleared.
        ProcessAccelerationEvents();
        UpdateJoysticks();
    }

    // Declared before input because members are initialised in this order, and input is bound to a
    // manager that this scope makes.
    PlayerTestScope scope;
    InputManager& input;
};

TEST_F(TouchInputTest, FirstThreeTouchesAreMouseButtons)
{
    struct Case
    {
        int touches;
        bool buttons[3];
    };
    // Buttons follow the number of touches and stop at three, so five touches look the same as
    // three.
    const Case cases[] = {{1, {true, false, false}}, {3, {true, true, true}}, {5, {true, true, true}},
                          {2, {true, true, false}}, {0, {false, false, false}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.touches);
        ResetTouchSlots();
        for (int slot = 0; slot < c.touches; ++slot)
            SetTouchSlot(slot, Vector2f(10.0f * slot, 0.0f));
        // Keys held in the previous case are cleared, so each row depends on its own touches
        // alone.
        input.ResetInputState();
        ProcessAccelerationEvents();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(input.GetKey(323 + i), c.buttons[i]) << i;
    }
}

TEST_F(TouchInputTest, ReleaseIsDeliveredOnceAfterTheLastTouch)
{
    // The only touch is in slot 4, yet it drives 323, the first button: the count matters, not the
    // slot index.
    SetTouchSlot(4, Vector2f(1, 1));
    Tick();
    input.EndFrame();
    ClearTouchSlot(4);
    Tick();
    EXPECT_TRUE(input.GetKeyUp(323));
    EXPECT_FALSE(input.GetKey(323));
    input.EndFrame();
    // A further tick without touches must not repeat the release.
    Tick();
    EXPECT_FALSE(input.GetKeyUp(323));
}

TEST_F(TouchInputTest, MousePositionIsTheMeanAndDeltaItsChange)
{
    SetTouchSlot(0, Vector2f(10, 20));
    SetTouchSlot(7, Vector2f(30, 40));
    ProcessAccelerationEvents();
    // The mean of (10, 20) and (30, 40) is (20, 30). There is no earlier position to compare with,
    // so the first delta is zero.
    EXPECT_EQ(input.GetMousePosition().x, 20.0f);
    EXPECT_EQ(input.GetMousePosition().y, 30.0f);
    EXPECT_EQ(input.GetMouseDelta().x, 0.0f);
    SetTouchSlot(7, Vector2f(50, 40));
    ProcessAccelerationEvents();
    // Moving one of the two touches by 20 moves the mean from 20 to 30, so the delta is 10.
    EXPECT_EQ(input.GetMouseDelta().x, 10.0f);
    EXPECT_EQ(input.GetMouseDelta().y, 0.0f);
    EXPECT_EQ(input.GetMouseDelta().z, 0.0f);
}

TEST_F(TouchInputTest, NoMouseButtonsWhenSimulationIsOff)
{
    input.SetSimulateMouseWithTouches(false);
    SetTouchSlot(0, Vector2f(5, 6));
    ProcessAccelerationEvents();
    EXPECT_FALSE(input.GetKey(323));
    // The position still follows the touch; the setting turns off only the buttons.
    EXPECT_EQ(input.GetMousePosition().x, 5.0f);
    // 16 and -1 lie outside the slots and are ignored, so the count stays at the one real touch.
    SetTouchSlot(16, Vector2f(1, 1));
    SetTouchSlot(-1, Vector2f(1, 1));
    EXPECT_EQ(GetActiveTouchCount(), 1);
}

TEST_F(TouchInputTest, ControllersDriveTheirRowsAndTheAnyJoystickButtons)
{
    GameControllerState first = {{0.5f, 0.25f, -1.0f, 1.0f}, {}};
    GameControllerState second = {{0.0f, 0.0f, 0.0f, 0.0f}, {}};
    first.buttons[2] = true;
    SetConnectedControllers({first, second});
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        Tick();
        EXPECT_TRUE(input.GetKey(KeyNameToKeyCode("joystick 1 button 2")));
        EXPECT_FALSE(input.GetKey(KeyNameToKeyCode("joystick 2 button 2")));
        // The second controller does not hold this button, and its state must not release the
        // shared one while the first still holds it.
        EXPECT_TRUE(input.GetKey(KeyNameToKeyCode("joystick button 2")));
        // Held by the first controller: pressed only in the first frame, never released.
        EXPECT_EQ(input.GetKeyDown(KeyNameToKeyCode("joystick button 2")), frame == 0);
        EXPECT_FALSE(input.GetKeyUp(KeyNameToKeyCode("joystick button 2")));
        input.EndFrame();
    }
    EXPECT_EQ(input.GetJoystickAxisValue(1, 0), 0.5f);
    // Axes 1 and 3 change sign on the way in: 0.25 becomes -0.25 and 1.0 becomes -1.0, while axis
    // 0 keeps its 0.5.
    EXPECT_EQ(input.GetJoystickAxisValue(1, 1), -0.25f);
    EXPECT_EQ(input.GetJoystickAxisValue(1, 3), -1.0f);
    EXPECT_EQ(input.GetJoystickAxisValue(2, 0), 0.0f);
}
}
