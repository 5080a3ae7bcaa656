/*
 * Feeds key, mouse and joystick state into an input manager through its setters and checks what
 * the button, axis and text queries report. ProcessInput turns the collected state into axis
 * values. EndFrame then drops what belongs to a single frame, while ResetInputState also drops
 * held keys, axis values and joystick values. Tests that expect exact key-axis steps first fix the
 * frame time through the time manager, because those steps scale with the delta time. The rest
 * covers the default axis table, the stored form of the axes and the quit flag.
 */
#include <gtest/gtest.h>

#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Player/ManualClock.h"
#include "Tests/Runtime/Player/ObjectBytes.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
class InputManagerTest : public ::testing::Test
{
protected:
    InputManagerTest()
        : input(*static_cast<InputManager*>(scope.MakeManager(kInputManager))),
          time(*static_cast<TimeManager*>(scope.MakeManager(kTimeManager)))
    {
    }

    // An unknown name gives 0, so a misspelled name compiles and silently drives key code 0
    // instead of the intended key.
    int Code(const char* name) { return KeyNameToKeyCode(name); }

    // One frame of the loop as the input sees it: the axes update, then the frame ends.
    void Frame()
    {
        // The order matters: EndFrame clears the mouse delta and the down and up edges, so an axis
        // update after it would miss them.
        input.ProcessInput();
        input.EndFrame();
    }

    ManualClock clock;
    // Members are initialised in declaration order, so the scope has to stand before the two
    // references that the constructor fills from it.
    PlayerTestScope scope;
    InputManager& input;
    TimeManager& time;
};

TEST_F(InputManagerTest, PressAndReleaseBetweenFramesShowInTheNextFrameOnly)
{
    input.SetKeyState(Code("space"), true);
    // The release arrives before any frame has seen the press. The key must still read as held for
    // this frame, or a quick tap would be lost to code that polls GetButton.
    input.SetKeyState(Code("space"), false);
    input.ProcessInput();
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButtonUp("Jump"));
    EXPECT_TRUE(input.GetKey(32));
    EXPECT_TRUE(input.GetAnyKey());
    // The tap is already over, so ending the frame clears the held state together with both edges.
    input.EndFrame();
    EXPECT_FALSE(input.GetButton("Jump"));
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    EXPECT_FALSE(input.GetButtonUp("Jump"));
    EXPECT_FALSE(input.GetAnyKey());
}

TEST_F(InputManagerTest, KeyStateTransitions)
{
    // The events are fed in order within a single frame, true for down and false for up. The three
    // flags are what the held, down and up queries must then answer.
    struct Case
    {
        const char* what;
        std::vector<bool> events;
        bool held, down, up;
    };
    // In the last row the key ends up held, and both edges read true because the press and the
    // release fell in the same frame. A repeated press adds nothing, and a release without a press
    // leaves no up edge.
    const Case cases[] = {
        {"press", {true}, true, true, false},
        {"repeated press", {true, true, true}, true, true, false},
        {"release of a key never held", {false}, false, false, false},
        {"press, release, press", {true, false, true}, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this reset the held key of one row would turn the next row's press into a
        // repeat.
        input.ResetInputState();
        for (bool down : c.events)
            input.SetKeyState(Code("a"), down);
        EXPECT_EQ(input.GetKey(Code("a")), c.held);
        EXPECT_EQ(input.GetKeyDown(Code("a")), c.down);
        EXPECT_EQ(input.GetKeyUp(Code("a")), c.up);
    }
    // A held key shows no second press in the next frame.
    input.ResetInputState();
    input.SetKeyState(Code("a"), true);
    // Ending the frame clears the down edge but keeps the key held, so the second press below
    // counts as a repeat and raises no new edge.
    input.EndFrame();
    input.SetKeyState(Code("a"), true);
    EXPECT_TRUE(input.GetKey(Code("a")));
    EXPECT_FALSE(input.GetKeyDown(Code("a")));
}

TEST_F(InputManagerTest, CodesOutsideTheTableAreIgnored)
{
    // The last named key code is 569, so 570 is the first one past the names and -1 the nearest
    // below zero. The large values would land far outside a table if they were used as an index.
    for (int code : {-1, 570, 571, 1 << 20, -100000})
    {
        SCOPED_TRACE(code);
        input.SetKeyState(code, true);
        EXPECT_FALSE(input.GetKey(code));
        EXPECT_FALSE(input.GetKeyDown(code));
        EXPECT_FALSE(input.GetKeyUp(code));
    }
    EXPECT_FALSE(input.GetAnyKey());

    // An axis loaded with such a code reads it as not held.
    InputAxis axis("Broken");
    // The codes go straight into the axis here, so the range check has to hold when a query or
    // ProcessInput reads them, not just in SetKeyState.
    axis.MakeButton(5000, -3);
    input.GetAxes().push_back(axis);
    EXPECT_FALSE(input.GetButton("Broken"));
    EXPECT_FALSE(input.GetButtonDown("Broken"));
    input.ProcessInput();
    EXPECT_EQ(input.GetAxis("Broken"), 0.0f);
}

TEST_F(InputManagerTest, ButtonQueriesByAxisKind)
{
    // Negative keys count for down; joystick axes of the same name add nothing.
    input.SetKeyState(Code("left"), true);
    EXPECT_TRUE(input.GetButtonDown("Horizontal"));
    EXPECT_TRUE(input.GetButton("Horizontal"));
    input.ResetInputState();
    // This name is code 333, the positive button of the second "Jump" entry. The first "Jump"
    // entry does not match, so the query has to look at every axis of that name.
    input.SetKeyState(Code("joystick button 3"), true);
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    input.ResetInputState();
    input.SetKeyState(Code("mouse 1"), true);
    EXPECT_TRUE(input.GetButton("Fire2"));
    // Mouse buttons are key codes too (this one is 324), so they count for the any-key queries.
    EXPECT_TRUE(input.GetAnyKeyDown());
    EXPECT_FALSE(input.GetButton("Fire1"));
    EXPECT_FALSE(input.GetButton("No Such Axis"));
}

TEST_F(InputManagerTest, AxisOfLargestMagnitudeWinsAndTheEarlierOnATie)
{
    struct Case
    {
        float keyboard;
        float joystick;
        float expected;
    };
    // The sign survives the comparison: 0.4 against -0.7 gives -0.7. With 0.5 against -0.5 the
    // magnitudes are equal and the earlier entry's 0.5 stays.
    const Case cases[] = {{0.4f, -0.7f, -0.7f}, {0.5f, -0.5f, 0.5f}, {-0.9f, 0.2f, -0.9f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // Entries 0 and 9 both carry the name "Horizontal". Their values are written directly and
        // ProcessInput is not called, since it would compute them anew from keys and sticks.
        input.GetAxes()[0].m_Value = c.keyboard;
        input.GetAxes()[9].m_Value = c.joystick;
        EXPECT_EQ(input.GetAxis("Horizontal"), c.expected);
    }
}

TEST_F(InputManagerTest, JoystickRowZeroMergesByMagnitude)
{
    // Row 0 stands for any joystick. On axis 0 the candidates are 0.3 and -0.8, so -0.8 wins; on
    // axis 1 they are 0.6 and -0.6, and the tie goes to the lower row.
    input.SetJoystickAxisValue(2, 0, 0.3f);
    input.SetJoystickAxisValue(5, 0, -0.8f);
    input.SetJoystickAxisValue(3, 1, 0.6f);
    input.SetJoystickAxisValue(7, 1, -0.6f);
    // A value written to row 0 itself does not last: no other row has anything on axis 4, so the
    // merge leaves 0 there.
    input.SetJoystickAxisValue(0, 4, 0.9f);
    input.ProcessInput();
    EXPECT_EQ(input.GetJoystickAxisValue(0, 0), -0.8f);
    EXPECT_EQ(input.GetJoystickAxisValue(0, 1), 0.6f);
    // Row 0 is rebuilt every frame.
    EXPECT_EQ(input.GetJoystickAxisValue(0, 4), 0.0f);

    // Row 12, axis 20 and row -1 lie outside the table. Such writes are dropped, and reading the
    // same places gives 0.
    input.SetJoystickAxisValue(12, 0, 1.0f);
    input.SetJoystickAxisValue(1, 20, 1.0f);
    input.SetJoystickAxisValue(-1, 0, 1.0f);
    EXPECT_EQ(input.GetJoystickAxisValue(12, 0), 0.0f);
    EXPECT_EQ(input.GetJoystickAxisValue(1, 20), 0.0f);
    EXPECT_EQ(input.GetJoystickAxisValue(-1, -1), 0.0f);
}

TEST_F(InputManagerTest, DefaultAxisTable)
{
    const std::vector<InputAxis>& axes = input.GetAxes();
    // The checks below index up to entry 14, so a wrong size has to stop the test here.
    ASSERT_EQ(axes.size(), 15u);
    // Nine keyboard and mouse entries come first and six joystick entries repeat their names. The
    // order has an effect, because the earlier entry wins when two axes of one name tie.
    const char* const names[] = {"Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y",
                                 "Mouse ScrollWheel", "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump"};
    for (size_t i = 0; i < axes.size(); ++i)
        EXPECT_EQ(axes[i].m_Name, names[i]) << i;
    EXPECT_EQ(axes[1].m_AltNegativeButton, Code("s"));
    EXPECT_EQ(axes[4].m_PositiveButton, Code("left cmd"));
    EXPECT_EQ(axes[5].m_AltPositiveButton, 0);
    EXPECT_EQ(axes[8].m_Axis, 2);
    EXPECT_TRUE(axes[10].m_Invert);
    EXPECT_EQ(axes[10].m_Type, InputAxis::kJoystickAxis);
    // 333 is 330 + 3, button 3 on any joystick.
    EXPECT_EQ(axes[14].m_PositiveButton, 333);

    // Spoils the axis list and the composition text first, so that the checks show ResetToDefaults
    // restoring the one and emptying the other.
    input.GetAxes().clear();
    input.GetCompositionString() = "ka";
    input.ResetToDefaults();
    EXPECT_EQ(input.GetAxes().size(), 15u);
    EXPECT_TRUE(input.GetCompositionString().empty());
}

TEST_F(InputManagerTest, EndFrameAndResetClearDifferentState)
{
    input.SetKeyState(Code("w"), true);
    input.SetMouseDelta(Vector3f(3, 4, 5));
    input.SetMousePosition(Vector2f(10, 20));
    input.SetInputString("w");
    input.SetJoystickAxisValue(1, 0, 1.0f);
    input.ProcessInput();
    // Ending the frame clears the mouse delta and the typed text. The held key and the axis value
    // stay, since both carry over from frame to frame.
    input.EndFrame();
    EXPECT_TRUE(input.GetKey(Code("w")));
    EXPECT_EQ(input.GetMouseDelta().x, 0.0f);
    EXPECT_TRUE(input.GetInputString().empty());
    EXPECT_NE(input.GetAxis("Vertical"), 0.0f);

    // The reset goes further and clears keys, axis values and joystick values, but leaves the
    // mouse position where it was.
    input.ResetInputState();
    EXPECT_FALSE(input.GetKey(Code("w")));
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(input.GetJoystickAxisValue(1, 0), 0.0f);
    EXPECT_EQ(input.GetMousePosition().x, 10.0f);
}

TEST_F(InputManagerTest, EatKeyPressFallsBackToTheModalWindowTest)
{
    EXPECT_TRUE(input.GetEatKeyPressOnTextFieldFocus());
    input.SetEatKeyPressOnTextFieldFocus(false);
    EXPECT_FALSE(input.GetEatKeyPressOnTextFieldFocus());
    // The getter is true when either the stored flag is set or the query answers true. With the
    // flag off, the query alone decides.
    InputManager::SetModalWindowQuery([] { return true; });
    EXPECT_TRUE(input.GetEatKeyPressOnTextFieldFocus());
    // The query is set on the class and not on one manager, so it would outlive this fixture and
    // change the answer in later tests.
    InputManager::SetModalWindowQuery(nullptr);
}

TEST_F(InputManagerTest, KeyAxisRisesAtSensitivityAndSnaps)
{
    // 60 frames per second.
    time.SetCaptureFramerate(60);
    // The capture frame rate shows in the delta time after an update, so this call has to come
    // before the first ProcessInput.
    time.Update();
    ASSERT_NEAR(time.GetDeltaTime(), 1.0f / 60.0f, 1e-6);

    InputAxis& horizontal = input.GetAxes()[0];
    input.SetKeyState(Code("right"), true);
    int frames = 0;
    // The limit of 100 frames ends the loop even if the value never reaches 1.
    while (horizontal.GetValue() < 1.0f && frames < 100)
    {
        input.ProcessInput();
        input.EndFrame();
        ++frames;
        EXPECT_LE(horizontal.GetValue(), 1.0f);
        if (frames == 1)
        {
            // Sensitivity 3 per second over 1/60 second is a step of 0.05, so the axis needs 20
            // frames to go from 0 to 1.
            EXPECT_NEAR(horizontal.GetValue(), 0.05f, 1e-6);
        }
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(horizontal.GetValueRaw(), 1.0f);

    // Snap: pressing the other way from a positive value jumps to 0 first.
    input.SetKeyState(Code("right"), false);
    input.SetKeyState(Code("left"), true);
    // The value was 1.0. Without snap it would have to travel back down through the positive
    // range; with it, this frame gives 0 and the next one -0.05.
    Frame();
    EXPECT_EQ(horizontal.GetValue(), 0.0f);
    Frame();
    EXPECT_NEAR(horizontal.GetValue(), -0.05f, 1e-6);

    // Both directions freeze the value.
    input.SetKeyState(Code("d"), true);
    // "left" and "d" pull in opposite directions and cancel to a raw value of 0. Gravity must not
    // act either, or its step of 0.05 would bring the value back to 0.
    input.ProcessInput();
    EXPECT_NEAR(horizontal.GetValue(), -0.05f, 1e-6);
    EXPECT_EQ(horizontal.GetValueRaw(), 0.0f);
}

TEST_F(InputManagerTest, AxisUpdateCases)
{
    time.SetCaptureFramerate(60);
    time.Update();
    // One row is one ProcessInput call on a single fresh axis: configure sets it up, startValue
    // becomes its current value and drive supplies the input.
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and must
        // work through their parameter.
        void (*configure)(InputAxis&);
        float startValue;
        void (*drive)(InputManager&);
        // For a joystick the dead zone of 0.19 is cut off and the rest is stretched back to the
        // full range: (0.595 - 0.19) / (1 - 0.19) = 0.405 / 0.81 = 0.5. An input of exactly 0.19
        // gives 0, and 1.3 is limited to 1.
        float value;
        // The reading before dead zone, limit or sensitivity, but after inversion. A mouse delta
        // of 35 stays 35 here while the value is 3.5, and an inverted 10 reads -10.
        float raw;
    };
    // Key rows move by 3/60 = 0.05 per frame. From 0.02 gravity stops at 0 instead of reaching
    // -0.03. Without snap, a positive key on a negative value adds sensitivity and gravity, so
    // -0.6 becomes -0.5. The inverted row turns -0.1 back into 0.1, adds 0.05 and inverts again to
    // -0.15.
    const Case cases[] = {
        {"joystick inside dead zone", [](InputAxis& a) { a.MakeJoystickAxis(0); a.m_JoyNum = 1; }, 0.0f,
         [](InputManager& m) { m.SetJoystickAxisValue(1, 0, 0.19f); }, 0.0f, 0.19f},
        {"joystick past dead zone", [](InputAxis& a) { a.MakeJoystickAxis(0); a.m_JoyNum = 1; }, 0.0f,
         [](InputManager& m) { m.SetJoystickAxisValue(1, 0, 0.595f); }, 0.5f, 0.595f},
        {"joystick negative", [](InputAxis& a) { a.MakeJoystickAxis(0); a.m_JoyNum = 1; }, 0.0f,
         [](InputManager& m) { m.SetJoystickAxisValue(1, 0, -0.595f); }, -0.5f, -0.595f},
        {"joystick limit before dead zone", [](InputAxis& a) { a.MakeJoystickAxis(0); a.m_JoyNum = 1; }, 0.0f,
         [](InputManager& m) { m.SetJoystickAxisValue(1, 0, 1.3f); }, 1.0f, 1.3f},
        {"mouse unbounded", [](InputAxis& a) { a.MakeMouseAxis(0); }, 0.0f,
         [](InputManager& m) { m.SetMouseDelta(Vector3f(35, 0, 0)); }, 3.5f, 35.0f},
        {"mouse inverted", [](InputAxis& a) { a.MakeMouseAxis(1); a.m_Invert = true; }, 0.0f,
         [](InputManager& m) { m.SetMouseDelta(Vector3f(0, 10, 0)); }, -1.0f, -10.0f},
        {"scroll wheel for any other axis", [](InputAxis& a) { a.MakeMouseAxis(7); }, 0.0f,
         [](InputManager& m) { m.SetMouseDelta(Vector3f(1, 2, 20)); }, 2.0f, 20.0f},
        {"gravity returns to zero without passing", [](InputAxis& a) { a.MakeKeyPair(0, 0, 0, 0); }, 0.02f,
         [](InputManager&) {}, 0.0f, 0.0f},
        {"gravity from below", [](InputAxis& a) { a.MakeKeyPair(0, 0, 0, 0); }, -0.5f, [](InputManager&) {},
         -0.5f + 3.0f / 60.0f, 0.0f},
        {"no gravity keeps value", [](InputAxis& a) { a.MakeKeyPair(0, 0, 0, 0); a.m_Gravity = 0; }, 0.3f,
         [](InputManager&) {}, 0.3f, 0.0f},
        {"without snap both rates add while negative",
         [](InputAxis& a) { a.MakeKeyPair(304, 0, 0, 0); a.m_Snap = false; }, -0.6f,
         [](InputManager& m) { m.SetKeyState(304, true); }, -0.6f + 6.0f / 60.0f, 1.0f},
        {"inverted key axis accumulates un-inverted",
         [](InputAxis& a) { a.MakeKeyPair(304, 0, 0, 0); a.m_Invert = true; }, -0.1f,
         [](InputManager& m) { m.SetKeyState(304, true); }, -(0.1f + 3.0f / 60.0f), -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        input.ResetInputState();
        // Leaves the test axis as the sole entry, so index 0 below is certain to be it.
        input.GetAxes().clear();
        InputAxis axis("Test");
        c.configure(axis);
        axis.m_Value = c.startValue;
        // The list holds a copy, so results have to be read from GetAxes()[0] and not from the
        // local axis.
        input.GetAxes().push_back(axis);
        c.drive(input);
        input.ProcessInput();
        EXPECT_NEAR(input.GetAxes()[0].GetValue(), c.value, 1e-5);
        EXPECT_NEAR(input.GetAxes()[0].m_RawValue, c.raw, 1e-5);
    }
}

TEST_F(InputManagerTest, AxesStoreKeyNamesAndReadUnknownNamesAsNoKey)
{
    input.GetAxes().clear();
    InputAxis axis("Fly");
    // The arguments run positive, negative, alternative positive, alternative negative. Neither 0
    // nor 999 has a key name, so both are written as an empty string.
    axis.MakeKeyPair(Code("space"), 0, 999, Code("mouse 3"));
    input.GetAxes().push_back(axis);
    const Bytes written = WriteObjectBytes(input);

    // The stream holds the axis count and then the fields of each axis. Key strings go negative
    // before positive, so "space" follows an empty string. Align pads after the two bools so that
    // the integers start on their boundary.
    const Bytes expected = ByteBuilder()
                               .Int(1)
                               .String("Fly")
                               .String("")
                               .String("")
                               .String("")
                               .String("space")
                               .String("mouse 3")
                               .String("")
                               .Float(3.0f)
                               .Float(0.001f)
                               .Float(3.0f)
                               .Bool(true)
                               .Bool(false)
                               .Align()
                               .Int(0)
                               .Int(0)
                               .Int(0)
                               .Get();
    EXPECT_EQ(written, expected);

    // Key names are matched with their case, so "Left Shift" finds nothing and loads as 0, as does
    // "no such key". "joystick 3 button 2" becomes 330 + 60 + 2 = 392.
    const Bytes stored = ByteBuilder()
                             .Int(1)
                             .String("Jump")
                             .String("up")
                             .String("")
                             .String("Left Shift")
                             .String("joystick 3 button 2")
                             .String("no such key")
                             .String("")
                             .Float(1000.0f)
                             .Float(0.001f)
                             .Float(1000.0f)
                             .Bool(false)
                             .Bool(true)
                             .Align()
                             .Int(2)
                             .Int(4)
                             .Int(3)
                             .Get();
    // The returned size shows that the reader consumed the whole stream. The loaded list also
    // replaces the "Fly" axis instead of growing by one.
    EXPECT_EQ(ReadObjectBytes(input, stored), stored.size());
    ASSERT_EQ(input.GetAxes().size(), 1u);
    const InputAxis& loaded = input.GetAxes()[0];
    EXPECT_EQ(loaded.m_Name, "Jump");
    EXPECT_EQ(loaded.m_DescriptiveName, "up");
    EXPECT_EQ(loaded.m_NegativeButton, 0);
    EXPECT_EQ(loaded.m_PositiveButton, 330 + 20 * 3 + 2);
    EXPECT_EQ(loaded.m_AltNegativeButton, 0);
    EXPECT_TRUE(loaded.m_Invert);
    EXPECT_EQ(loaded.m_Type, 2);
    EXPECT_EQ(loaded.m_Axis, 4);
    EXPECT_EQ(loaded.m_JoyNum, 3);
}

TEST_F(InputManagerTest, RawAxisOfKeysIsTheDirectionAndOfOtherAxesTheValue)
{
    time.SetCaptureFramerate(60);
    time.Update();
    input.SetMouseDelta(Vector3f(35, 0, 0));
    input.SetKeyState(Code("left"), true);
    input.ProcessInput();
    // GetAxisRaw on a mouse axis gives the scaled 3.5 and not the delta of 35 kept in m_RawValue.
    // On a key axis it gives the full direction at once, while GetAxis has moved by one step of
    // 0.05.
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse X"), 3.5f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.5f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.05f, 1e-6);
}

TEST_F(InputManagerTest, QuitRequest)
{
    EXPECT_FALSE(input.ShouldQuit());
    // The call records a request that ShouldQuit reports, and the request can still be withdrawn.
    input.QuitApplication();
    EXPECT_TRUE(input.ShouldQuit());
    input.CancelQuitApplication();
    EXPECT_FALSE(input.ShouldQuit());
}
}
