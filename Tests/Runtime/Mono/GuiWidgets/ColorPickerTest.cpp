// The colour picker: its layout, the colour it stores and the half-opaque tint it shows, and
// touches through the GUI camera on the wheel's mesh collider, whose hits carry the texture
// coordinate the wheel's own pixels are sampled at.
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "Tests/Runtime/Mono/GuiWidgets/WidgetWorld.h"

namespace
{
class ColorPicker : public GuiWidgets
{
protected:
    struct Hit
    {
        std::string name;
        float u = -1.0f, v = -1.0f;
    };
    Hit TouchHit()
    {
        std::istringstream in(Run("ColorPickerCases", "Hit"));
        Hit hit;
        in >> hit.name >> hit.u >> hit.v;
        return hit;
    }
    std::array<float, 4> Colour()
    {
        std::istringstream in(Run("ColorPickerCases", "Colour"));
        std::array<float, 4> c{};
        in >> c[0] >> c[1] >> c[2] >> c[3];
        return c;
    }
    static std::string Text(const std::array<float, 4>& c)
    {
        char text[96];
        std::snprintf(text, sizeof text, "(%.4f,%.4f,%.4f,%.4f)", c[0], c[1], c[2], c[3]);
        return text;
    }
    // The picked colour is the wheel's own at the hit's texture coordinate, which lies where the
    // touch is on the wheel.
    void ExpectPicked(float u, float v)
    {
        const Hit hit = TouchHit();
        EXPECT_EQ("ColorWheel", hit.name);
        EXPECT_NEAR(u, hit.u, 2e-3f);
        EXPECT_NEAR(v, hit.v, 2e-3f);
        const std::array<float, 4> picked = Colour();
        const std::array<float, 4> sampled = WheelAt(hit.u, hit.v);
        const std::array<float, 4> there = WheelAt(u, v);
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(sampled[c], picked[c], 1e-4f) << Text(picked) << " vs " << Text(sampled);
            EXPECT_NEAR(there[c], picked[c], 0.02f) << Text(picked) << " vs " << Text(there);
        }
    }
};

TEST_F(ColorPicker, TheWheelTakesTouchesThroughItsMeshColliderOnly)
{
    Run("ColorPickerCases", "Make", "0.02 1.2 1.4 -0.6 0.7");
    EXPECT_EQ("colour (0,0,0,1) surface (1,1,1,0.8) radius 0.02 | caption UpperCenter | wheel ColorWheel box False detector True "
              "trigger True colour (1,1,1,1) texture True | buttons WhiteButton (1,1,1,1) BlackButton (0,0,0,1) | kinds True True",
              Run("ColorPickerCases", "Made"));
    EXPECT_EQ("12 12 12 12", Run("ColorPickerCases", "Relayer", "12"));
}

TEST_F(ColorPicker, TheWheelAndTheButtonsShareThePickerBelowTheCaption)
{
    EXPECT_EQ("wheel (2,2.1,0) at (1,-0.063,-0.01) | white (0.99,0.6,0) at (1,-2.173,-0.01) | black (0.99,0.6,0) at (2.01,-2.173,-0.01) | "
              "collider follows True",
              Run("ColorPickerCases", "Make", "0.2 4 3 0 0"));
    EXPECT_EQ("wheel (1.6,1.4,0) at (1,-0.063,-0.01) | white (0.79,0.4,0) at (1,-1.473,-0.01) | black (0.79,0.4,0) at (1.81,-1.473,-0.01) | "
              "collider follows True",
              Run("ColorPickerCases", "Resize", "3.6 2"));
    // An inactive picker keeps its layout.
    Run("ColorPickerCases", "Deactivate");
    EXPECT_EQ("wheel (1.6,1.4,0) at (1,-0.063,-0.01) | white (0.79,0.4,0) at (1,-1.473,-0.01) | black (0.79,0.4,0) at (1.81,-1.473,-0.01) | "
              "collider follows True",
              Run("ColorPickerCases", "Resize", "4 3"));
}

TEST_F(ColorPicker, SettingAColourTintsTheSurfaceAtHalfOpacityAndAlwaysReportsIt)
{
    Run("ColorPickerCases", "Make", "0.02 1.2 1.4 -0.6 0.7");
    struct Case
    {
        const char* colours;
        const char* result;
    };
    const Case cases[] = {
        {"1 0 0 1", "changed (1,0,0,1) | colour (1,0,0,1) surface (1,0,0,0.5)"},
        {"0 0 1 1 0 0 1 1", "changed (0,0,1,1) changed (0,0,1,1) | colour (0,0,1,1) surface (0,0,1,0.5)"},
        {"0.2 0.4 0.6 0.1", "changed (0.2,0.4,0.6,0.1) | colour (0.2,0.4,0.6,0.1) surface (0.2,0.4,0.6,0.5)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Run("ColorPickerCases", "Set", c.colours)) << c.colours;
}

// The wheel spans x -0.5..0.5 and y 0.637..-0.343, below the empty caption's line; the white
// button x -0.5..-0.01 and the black one 0.01..0.5, both y -0.353..-0.633.
TEST_F(ColorPicker, ATouchOnTheWheelPicksTheWheelsColourUnderTheFinger)
{
    Run("ColorPickerCases", "Make", "0.02 1.2 1.4 -0.6 0.7");
    Down(0.2f, 0.441f);
    const std::string pressed = world.TakeTrace();
    ExpectPicked(0.7f, 0.8f);
    const std::array<float, 4> first = Colour();
    // Reddish yellow, not the magenta the other way up.
    EXPECT_GT(first[0], 0.9f);
    EXPECT_GT(first[1], first[2] + 0.3f);
    const std::string current = Run("ColorPickerCases", "Shown");
    EXPECT_EQ("changed " + current + " pressed " + current, pressed);
    // Moving over the wheel picks again.
    Move(-0.2f, 0.0f);
    EXPECT_EQ(0u, world.TakeTrace().find("changed ("));
    ExpectPicked(0.3f, 1.0f - 0.637f / 0.98f);
    // Over the picker's own surface the hit is not the wheel's: nothing changes, and the lift
    // away from the wheel reports the last colour.
    const std::string before = Run("ColorPickerCases", "Colour");
    Move(0.55f, 0.4f);
    EXPECT_EQ("", world.TakeTrace());
    EXPECT_EQ(before, Run("ColorPickerCases", "Colour"));
    Up(0.55f, 0.4f);
    const std::string last = Run("ColorPickerCases", "Shown");
    EXPECT_EQ("released " + last, world.TakeTrace());
}

TEST_F(ColorPicker, ATapOnTheWheelPicksOnPressAndAgainOnTheClickAfterTheRelease)
{
    Run("ColorPickerCases", "Make", "0.02 1.2 1.4 -0.6 0.7");
    Down(-0.3f, 0.6f);
    world.TakeTrace();
    ExpectPicked(0.2f, 1.0f - 0.037f / 0.98f);
    Up(-0.3f, 0.6f);
    const std::string last = Run("ColorPickerCases", "Shown");
    EXPECT_EQ("released " + last + " changed " + last, world.TakeTrace());
}

TEST_F(ColorPicker, AWheelWithoutItsTextureTakesTouchesButPicksNothing)
{
    Run("ColorPickerCases", "LoseWheel");
    Run("ColorPickerCases", "Make", "0.02 1.2 1.4 -0.6 0.7");
    Tap(0.2f, 0.441f);
    EXPECT_EQ("pressed (0,0,0,1) released (0,0,0,1)", world.TakeTrace());
    EXPECT_EQ("ColorWheel", TouchHit().name);
}

TEST_F(ColorPicker, TheButtonsSetPureWhiteAndPureBlack)
{
    Run("ColorPickerCases", "Make", "0.02 1.2 1.4 -0.6 0.7");
    Tap(-0.255f, -0.493f);
    EXPECT_EQ("changed (1,1,1,1)", world.TakeTrace());
    EXPECT_EQ("1 1 1 1", Run("ColorPickerCases", "Colour"));
    Tap(0.255f, -0.493f);
    EXPECT_EQ("changed (0,0,0,1)", world.TakeTrace());
    EXPECT_EQ("0 0 0 1", Run("ColorPickerCases", "Colour"));
}

// Shorter, the wheel spans y 0.637..0.077 only: where it was, the touch finds nothing of it.
TEST_F(ColorPicker, AfterAResizeTheMeshColliderHasTheNewWheel)
{
    Run("ColorPickerCases", "Make", "0.02 1.2 1.4 -0.6 0.7");
    Run("ColorPickerCases", "Resize", "1.2 0.8");
    Tap(-0.3f, -0.2f);
    EXPECT_EQ("", world.TakeTrace());
    EXPECT_NE("ColorWheel", TouchHit().name);
    Down(0.3f, 0.4f);
    EXPECT_EQ(0u, world.TakeTrace().find("changed ("));
    ExpectPicked(0.8f, 1.0f - 0.237f / 0.56f);
    Up(0.3f, 0.4f);
}
} // namespace
