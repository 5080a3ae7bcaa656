/*
 * Checks input axes from three sides: the flags on their serialized fields, the values their
 * presets set, and the value they give after input is processed. The fixture supplies an input
 * manager with no axes and a time manager at a fixed frame rate, so results do not depend on real
 * time. The value tests add one axis, feed key or joystick state to the manager, call ProcessInput
 * and read the stored axis back.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Runtime/Core/Transfer/TransferFlags.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
class InputAxisTest : public ::testing::Test
{
protected:
    InputAxisTest()
        : input(*static_cast<InputManager*>(scope.MakeManager(kInputManager))),
          time(*static_cast<TimeManager*>(scope.MakeManager(kTimeManager)))
    {
        // A fixed rate makes the per-frame step exact enough to compare: the snap test's 0.05 per
        // frame is 3 units per second at 60 frames.
        time.SetCaptureFramerate(60);
        time.Update();
        // Starts from an empty list, so the axis a test adds is at index 0 and no other axis takes
        // part.
        input.GetAxes().clear();
    }

    // Returns the stored element, not the argument, so the value can be read after ProcessInput.
    // Do not keep the reference across another Add, since growing the list may move its elements.
    InputAxis& Add(const InputAxis& axis)
    {
        input.GetAxes().push_back(axis);
        return input.GetAxes().back();
    }

    // Declared before the two references because members are initialized in declaration order and
    // both are made from it.
    PlayerTestScope scope;
    InputManager& input;
    TimeManager& time;
};

TEST_F(InputAxisTest, StoredFieldsCarryTheirMetaFlags)
{
    TypeTree tree;
    TypeTree::CopyFrom(input, tree, 0);
    const TypeTree* axes = FindChildByDottedPath(tree, "m_Axes");
    ASSERT_NE(axes, nullptr);
    EXPECT_EQ(axes->m_MetaFlag & 0x800, 0x800u);
    // This node describes one element, so its fields are there although the list itself is empty.
    const TypeTree* axis = FindChildByDottedPath(tree, "m_Axes.Array.data");
    ASSERT_NE(axis, nullptr);

    // A name the tree lacks reads as 0 through operator[], so a missing string field fails its
    // check below.
    std::map<std::string, uint32_t> flags;
    for (const TypeTree* child : axis->m_Children)
        flags[child->m_Name.c_str()] = child->m_MetaFlag;
    // The list's flag reaches every field below it.
    for (const auto& field : flags)
        EXPECT_EQ(field.second & 0x800, 0x800u) << field.first;
    // Each string pads its characters to 4 bytes, and the two flags pad before the integers.
    for (const char* text : {"m_Name", "descriptiveName", "descriptiveNegativeName", "negativeButton", "positiveButton",
                             "altNegativeButton", "altPositiveButton"})
        EXPECT_EQ(flags[text] & kAnyChildAlignsMetaFlag, uint32_t(kAnyChildAlignsMetaFlag)) << text;
    // Only invert carries the alignment, so the pair is padded once and not after each flag.
    EXPECT_EQ(flags["invert"] & kAlignBytesMetaFlag, uint32_t(kAlignBytesMetaFlag));
    EXPECT_EQ(flags["snap"] & kAlignBytesMetaFlag, 0u);
}

TEST_F(InputAxisTest, PresetsSetOnlyTheirFields)
{
    InputAxis mouse("m");
    // Differs from the default of 0, so a preset that reset gravity would be noticed.
    mouse.m_Gravity = 7.0f;
    mouse.MakeMouseAxis(2);
    EXPECT_EQ(mouse.m_Type, InputAxis::kMouseMovement);
    EXPECT_EQ(mouse.m_Axis, 2);
    EXPECT_EQ(mouse.m_Dead, 0.0f);
    EXPECT_EQ(mouse.m_Sensitivity, 0.1f);
    EXPECT_EQ(mouse.m_Gravity, 7.0f);

    InputAxis joystick("j");
    // Both are turned on first to show that the joystick preset clears them.
    joystick.m_Invert = true;
    joystick.m_Snap = true;
    joystick.MakeJoystickAxis(5);
    EXPECT_EQ(joystick.m_Type, InputAxis::kJoystickAxis);
    EXPECT_EQ(joystick.m_Dead, 0.19f);
    EXPECT_EQ(joystick.m_Sensitivity, 1.0f);
    EXPECT_FALSE(joystick.m_Invert);
    EXPECT_FALSE(joystick.m_Snap);

    InputAxis fresh("f");
    EXPECT_EQ(fresh.m_Dead, 0.001f);
    EXPECT_EQ(fresh.m_Sensitivity, 0.1f);
    EXPECT_EQ(fresh.m_Gravity, 0.0f);
}

TEST_F(InputAxisTest, SnapFromTheOtherSideJumpsToZeroFirst)
{
    InputAxis axis("Snap");
    axis.MakeKeyPair(KeyNameToKeyCode("right"), KeyNameToKeyCode("left"), 0, 0);
    // Starts on the negative side, opposite to the key pressed below.
    axis.m_Value = -0.6f;
    InputAxis& added = Add(axis);
    input.SetKeyState(KeyNameToKeyCode("right"), true);
    input.ProcessInput();
    // The first update only drops -0.6 to zero. Movement towards the held key starts with the next
    // one, after EndFrame, and gives 0.05.
    EXPECT_EQ(added.GetValue(), 0.0f);
    input.EndFrame();
    input.ProcessInput();
    EXPECT_NEAR(added.GetValue(), 0.05f, 1e-6);
}

TEST_F(InputAxisTest, KeyPressedAndReleasedWithinTheFrameStillDrivesTheAxis)
{
    InputAxis& axis = Add(InputAxis("Tap"));
    // Configures the axis already in the list; changing the InputAxis passed to Add would have no
    // effect on it.
    axis.MakeButton(KeyNameToKeyCode("space"), 0);
    input.SetKeyState(KeyNameToKeyCode("space"), true);
    // The key is already up when ProcessInput runs, so the press within the frame has to count by
    // itself.
    input.SetKeyState(KeyNameToKeyCode("space"), false);
    input.ProcessInput();
    EXPECT_EQ(input.GetAxes()[0].GetValue(), 1.0f);
    EXPECT_EQ(input.GetAxes()[0].GetValueRaw(), 1.0f);
}

TEST_F(InputAxisTest, JoystickAxisReadsItsRowAndDeadZone)
{
    // Past the dead zone of 0.19 the rest is rescaled to start from zero: 0.595 gives (0.595 -
    // 0.19) / (1 - 0.19) = 0.5. The edge itself still reads 0, the sign is kept, and larger input
    // is limited to 1 either way.
    struct Case
    {
        float raw;
        float expected;
    } cases[] = {{0.1f, 0.0f}, {0.19f, 0.0f}, {0.595f, 0.5f}, {-0.595f, -0.5f}, {1.3f, 1.0f}, {-7.0f, -1.0f}};
    InputAxis axis("Stick");
    axis.MakeJoystickAxis(3);
    axis.m_JoyNum = 4;
    InputAxis& added = Add(axis);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raw);
        input.SetJoystickAxisValue(4, 3, c.raw);
        input.ProcessInput();
        EXPECT_NEAR(added.GetValue(), c.expected, 1e-6);
        // For a joystick axis the raw value has the dead zone applied too and is not the number
        // fed in.
        EXPECT_EQ(added.GetValueRaw(), added.GetValue());
    }
    // Another joystick's row does not reach this axis.
    input.SetJoystickAxisValue(4, 3, 0.0f);
    // The axis's own entry was zeroed first because the last case left -7 there, which would still
    // read as -1.
    input.SetJoystickAxisValue(2, 3, 0.9f);
    input.ProcessInput();
    EXPECT_EQ(added.GetValue(), 0.0f);
}
} // namespace
