// The floor-plan picture moved and scaled by touches through the shell's touch store, and by the
// mouse through the input manager: one finger drags it past the 25 pixel threshold keeping the
// point pressed under the finger, two fingers scale it about their midpoint, the left and right
// mouse buttons together scale it by the pointer's vertical motion; and the texture coordinates
// of a part of a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
class PictureManipulation : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ("", world.Logs()); }
    std::string Call(const char* method) { return world.Call("PictureCases", method); }
    std::string Call(const char* method, const std::string& argument) { return world.Call("PictureCases", method, argument); }
    // One frame after a finger event; what the owner was told in it.
    std::string Finger(int finger, int phase, float x, float y)
    {
        world.Finger(finger, phase, x, y);
        world.Step();
        return world.TakeTrace();
    }
    std::string Mouse(float x, float y)
    {
        world.Mouse(x, y);
        world.Step();
        return world.TakeTrace();
    }

    InteractionWorld world;
};

// Pixel (x, y) is the world point ((x - 320) / 100, (y - 240) / 100, 0.3); the picture is at (0, 0, 10).
TEST_F(PictureManipulation, ADragReportsNothingUnderTheThresholdThenKeepsThePointPressedUnderTheFinger)
{
    Call("Build", "touch");
    EXPECT_EQ("", Finger(0, kTouchBegan, 350.0f, 260.0f));
    EXPECT_EQ("idle", Call("Active"));
    EXPECT_EQ("", Finger(0, kTouchMoved, 374.0f, 284.0f));
    EXPECT_EQ("", Finger(0, kTouchMoved, 350.0f, 236.0f));
    EXPECT_EQ("idle", Call("Active"));
    // The crossing step takes hold of the point pressed and brings it under the finger at once:
    // the picture travels the whole way the finger went, the threshold included.
    EXPECT_EQ("move (0.25,0,10)", Finger(0, kTouchMoved, 375.0f, 260.0f));
    EXPECT_EQ("active", Call("Active"));
    EXPECT_EQ("(0.3,0.2,-9.7)", Call("Grab", "375 260"));
    struct Step
    {
        float x, y;
        const char* report;
    };
    const Step steps[] = {
        {400.0f, 280.0f, "move (0.5,0.2,10)"},
        {300.0f, 200.0f, "move (-0.5,-0.6,10)"},
        {300.0f, 200.0f, "move (-0.5,-0.6,10)"},
        {639.0f, 1.0f, "move (2.89,-2.59,10)"},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(step.report, Finger(0, kTouchMoved, step.x, step.y)) << step.x << " " << step.y;
        EXPECT_EQ("(0.3,0.2,-9.7)", Call("Grab", std::to_string(int(step.x)) + " " + std::to_string(int(step.y))));
    }
    EXPECT_EQ("(2.89,-2.59,10) scale (2,1,1)", Call("Picture"));
}

// The scale is the fingers' distance over their distance at the press, 1 unit about (0, 0, 0.3).
TEST_F(PictureManipulation, APinchScalesAboutTheFingersMidpointFromThePoseSavedAtItsFirstStep)
{
    Call("Build", "touch");
    Call("Place", "0.5 0.2 10 30");
    Finger(0, kTouchBegan, 270.0f, 240.0f);
    EXPECT_EQ("", Finger(1, kTouchBegan, 370.0f, 240.0f));
    // 50 pixels wider: the first step saves the pose and scales it by 1.5 at once.
    world.Finger(0, kTouchMoved, 245.0f, 240.0f);
    EXPECT_EQ("transform (3,1.5,1.5) (0,0,30) (0.75,0.3,14.85)", Finger(1, kTouchMoved, 395.0f, 240.0f));
    struct Step
    {
        float x0, y0, x1, y1;
        const char* report;
    };
    const Step steps[] = {
        // Three times the press distance, the midpoint up by half a unit: the position scales about
        // it and follows it.
        {170.0f, 290.0f, 470.0f, 290.0f, "transform (6,3,3) (0,0,30) (1.5,1.1,29.4)"},
        // Back to the first step's fingers: scaled from the saved pose again, not the last one reported.
        {245.0f, 240.0f, 395.0f, 240.0f, "transform (3,1.5,1.5) (0,0,30) (0.75,0.3,14.85)"},
        // Three quarters of the press distance about another midpoint.
        {320.0f, 340.0f, 320.0f, 415.0f, "transform (1.5,0.75,0.75) (0,0,30) (0.375,1.525,7.575)"},
    };
    for (const Step& step : steps)
    {
        world.Finger(0, kTouchMoved, step.x0, step.y0);
        EXPECT_EQ(step.report, Finger(1, kTouchMoved, step.x1, step.y1)) << step.x0;
    }
}

TEST_F(PictureManipulation, ASecondFingerStartsThePinchFromThePoseTheDragLeft)
{
    Call("Build", "touch");
    Finger(0, kTouchBegan, 350.0f, 260.0f);
    EXPECT_EQ("move (0.3,0,10)", Finger(0, kTouchMoved, 380.0f, 260.0f));
    EXPECT_EQ("move (0.5,0.2,10)", Finger(0, kTouchMoved, 400.0f, 280.0f));
    // Fingers pressed at (0.8, 0.4) and (1.8, 0.4), 1 apart about (1.3, 0.4); at the first step
    // they are 1.3 apart about (1.45, 0.4).
    EXPECT_EQ("", Finger(1, kTouchBegan, 500.0f, 280.0f));
    EXPECT_EQ("transform (2.6,1.3,1.3) (0,0,0) (0.41,0.14,12.91)", Finger(1, kTouchMoved, 530.0f, 280.0f));
    // 2.6 apart about (0.8, 0.4).
    world.Finger(0, kTouchMoved, 270.0f, 280.0f);
    EXPECT_EQ("transform (5.2,2.6,2.6) (0,0,0) (-1.28,-0.12,25.52)", Finger(1, kTouchMoved, 530.0f, 280.0f));
}

// Fingers that meet at the pinch's first step give no distance to scale against.
TEST_F(PictureManipulation, FingersThatCoincideAtThePinchsStartReportNothing)
{
    Call("Build", "touch");
    Finger(0, kTouchBegan, 300.0f, 240.0f);
    Finger(1, kTouchBegan, 300.0f, 240.0f);
    world.Finger(0, kTouchMoved, 330.0f, 240.0f);
    EXPECT_EQ("", Finger(1, kTouchMoved, 330.0f, 240.0f));
    EXPECT_EQ("active", Call("Active"));
    world.Finger(0, kTouchMoved, 280.0f, 240.0f);
    EXPECT_EQ("", Finger(1, kTouchMoved, 380.0f, 240.0f));
    EXPECT_EQ("(0,0,10) scale (2,1,1)", Call("Picture"));
}

TEST_F(PictureManipulation, ADeselectionChangesNothingNotEvenTheCamera)
{
    Call("Build", "touch");
    Finger(0, kTouchBegan, 350.0f, 260.0f);
    Finger(0, kTouchMoved, 380.0f, 260.0f);
    EXPECT_EQ("gui", Call("Deselect"));
    EXPECT_EQ("", world.TakeTrace());
    // The drag goes on from the grab it had.
    EXPECT_EQ("move (0.5,0.2,10)", Finger(0, kTouchMoved, 400.0f, 280.0f));
}

TEST_F(PictureManipulation, TheLeftMouseButtonDrags)
{
    Call("Build", "mouse");
    world.Mouse(350.0f, 260.0f);
    world.MouseButton(0, true);
    world.Step();
    EXPECT_EQ("", Mouse(374.0f, 260.0f));
    EXPECT_EQ("move (0.3,0,10)", Mouse(380.0f, 260.0f));
    EXPECT_EQ("move (0.5,0.2,10)", Mouse(400.0f, 280.0f));
}

// Both buttons: past the threshold, every unit the pointer goes down adds the saved scale once,
// about the point pressed.
TEST_F(PictureManipulation, BothMouseButtonsScaleByThePointersDescentAboutThePressPoint)
{
    Call("Build", "mouse");
    world.Mouse(340.0f, 260.0f);
    world.MouseButton(0, true);
    world.MouseButton(1, true);
    world.Step();
    EXPECT_EQ("", world.TakeTrace());
    EXPECT_EQ("", Mouse(340.0f, 236.0f));
    // Takes hold 0.3 units below the press at (0.2, 0.2), and scales by that at once.
    EXPECT_EQ("transform (2.6,1.3,1.3) (0,0,0) (-0.06,-0.06,12.91)", Mouse(340.0f, 230.0f));
    EXPECT_EQ("transform (3.6,1.8,1.8) (0,0,0) (-0.16,-0.16,17.76)", Mouse(340.0f, 180.0f));
    // The point pressed stays where it was: (0.2, 0.2) is (0.36, 0.36) from the picture's new
    // place, scaled by 1.8 from its (0.2, 0.2) before.
    EXPECT_EQ("(0.36,0.36,-17.46)", Call("Grab", "340 260"));
    EXPECT_EQ("transform (1.6,0.8,0.8) (0,0,0) (0.04,0.04,8.06)", Mouse(340.0f, 280.0f));
}

TEST(PictureFit, TextureCoordinatesOfAPartOfA200By100Picture)
{
    struct Case
    {
        const char* rect;  // a b c d
        const char* uv;    // top left, bottom left, top right, bottom right
    };
    const Case cases[] = {
        {"0 0 200 100", "(0,1) (0,0) (1,1) (1,0)"},
        {"0 0 100 50", "(0,1) (0,0.5) (0.5,1) (0.5,0.5)"},
        // A negative offset keeps its sign in the remainder: the rectangle starts inside the picture.
        {"-50 -30 100 50", "(0.25,0.7) (0.25,0.2) (0.75,0.7) (0.75,0.2)"},
        // An offset beyond the picture wraps into it.
        {"450 250 100 50", "(-0.25,1.5) (-0.25,1) (0.25,1.5) (0.25,1)"},
    };
    InteractionWorld world;
    for (const Case& c : cases)
        EXPECT_EQ(c.uv, world.Call("PictureCases", "Fit", c.rect)) << c.rect;
    EXPECT_EQ("", world.Logs());
}
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

// The bytes of a PNG up to its image data, in hex: the signature, the header of a 1 x 1 picture
// of the colour type (no check sums: only the chunk layout is read), the chunks between.
std::string PngStart(int colourType, const std::string& between = "", const std::string& image = "49444154")
{
    char header[80];
    std::snprintf(header, sizeof header, "89504E470D0A1A0A" "0000000D" "49484452" "00000001" "00000001" "08%02X000000" "00000000",
                  colourType);
    return header + between + "00000000" + image + "00000000";
}

TEST(PictureOpacity, OnlyAHeaderThatPromisesNoTransparentPixelCountsAsOpaque)
{
    // A text chunk of 4 bytes and a transparency chunk of 6 (each with its check sum).
    const std::string text = "00000004" "74455874" "41424344" "00000000";
    const std::string transparency = "00000006" "74524E53" "000000000000" "00000000";
    struct Case
    {
        const char* what;
        std::string hex;
        const char* expected;
    };
    const Case cases[] = {
        {"colour", PngStart(2), "opaque"},
        {"grey", PngStart(0), "opaque"},
        {"palette", PngStart(3), "opaque"},
        {"colour with a chunk before the image", PngStart(2, text), "opaque"},
        {"grey with alpha", PngStart(4), "maybe transparent"},
        {"colour with alpha", PngStart(6), "maybe transparent"},
        {"colour with a transparent colour", PngStart(2, transparency), "maybe transparent"},
        {"palette with transparent entries after a text chunk", PngStart(3, text + transparency), "maybe transparent"},
        {"a JPEG", "FFD8FFE000104A464946", "opaque"},
        {"empty", "", "maybe transparent"},
        {"the signature alone", "89504E470D0A1A0A", "maybe transparent"},
        {"a header cut short", PngStart(2).substr(0, 60), "maybe transparent"},
        {"no image data before the end", PngStart(2, "", "49454E44"), "maybe transparent"},
        // A chunk whose length points past the end, and one whose length wraps a 32-bit offset.
        {"a chunk longer than the file", PngStart(2, "7FFFFFF0" "74455874"), "maybe transparent"},
        {"a chunk of 4 GB", PngStart(2, "FFFFFFFF" "74455874"), "maybe transparent"},
        {"first chunk not the header", Replaced(PngStart(2), "49484452", "74455874"), "maybe transparent"},
        {"a GIF", "474946383961", "maybe transparent"},
    };
    InteractionWorld world;
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, world.Call("PictureCases", "Opaque", c.hex)) << c.what;
    EXPECT_EQ("", world.Logs());
}
} // namespace
