// The GUI factory over whole player-loop frames: the GUI root it builds from the toolkit's
// catalogued assets, layer and view cameras, themes, the message overlay and the modal shade,
// buttons and dialogs tapped through the shell's touch store, and the GUI drawn on the pbuffer.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Tests/Runtime/Mono/Interaction/GuiWorld.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"

namespace
{
PbufferGfxDevice& Device() { return GuiTestDevice(32); }

class GuiFactory : public GuiWorld
{
protected:
    GuiFactory() : GuiWorld("FactoryCases") {}

    void TearDown() override
    {
        GuiWorld::TearDown();
        EXPECT_EQ("", world.Logs());
    }
    std::string Factory(const char* method) { return world.Call("FactoryCases", method); }
    std::string Factory(const char* method, const std::string& argument) { return world.Call("FactoryCases", method, argument); }
    // A finger down and up at a screen pixel (origin bottom left), each in a frame of its own.
    void Tap(float x, float y) { PressPixels(x, y, x, y); }
    void Press(float x, float y, float releaseX, float releaseY) { PressPixels(x, y, releaseX, releaseY); }
};

TEST_F(GuiFactory, TheGuiRootLoadsItsAssetsByNameAndBuildsCameraShadeAndOverlay)
{
    EXPECT_EQ("gui3d/quad gui3d/default gui3d/spare Arial gui3d/text glyphs glyphs gui3d/colorwheel | root GuiRoot | "
              "camera GuiCamera under root True layer 31 depth 1 again same True | manager on camera True | "
              "shade active False colour (0,0,0,0.8) | overlay active False z -9",
              Factory("Built"));
}

TEST_F(GuiFactory, LayerCamerasTakeLayers30To11ThenShareTheGuiLayer)
{
    // The main camera keeps layers 0 to 10 only.
    EXPECT_EQ("30 29 28 27 26 25 24 23 22 21 20 19 18 17 16 15 14 13 12 11 31 | alone True | main mask 000007FF | "
              "first under root True ortho True size 1 clear 3 rect 0,0,1,1 depth 1 occlusion False",
              Factory("LayerCameras"));
}

TEST_F(GuiFactory, FitCamerasDrawBehindOrInFrontOfTheGuiAndArePickedThrough)
{
    // Picked highest depth first, the overlay camera between them; the GUI camera itself is the
    // manager's own, not in its list.
    EXPECT_EQ("behind depth 0 layer 30 mask 1073741824 under root True at (0,0,-10) | "
              "front depth 2 layer 29 mask 536870912 under root True at (0,0,-10) | picking 2 1.5 0 | main mask 9FFFFFFF",
              Factory("FitCameras"));
}

// On a 480 x 320 screen (aspect 1.5) the GUI camera of orthographic size 1 shows 3 x 2 units,
// which the background covers; the view's panel at 99 fills its 60 degree frustum there:
// h = 2 x 99 x tan 30, w = 1.5 h, hanging from its upper-left corner.
TEST_F(GuiFactory, AScreenChangeFitsTheBackgroundToTheRigAndTheViewsPanelToItsFrustum)
{
    EXPECT_EQ("panel FitPanel under view True layer 30 view layer 30 mask 1073741824", Factory("BuildFit"));
    world.SetScreenSize(480, 320);
    world.Step();
    EXPECT_EQ("visible (3,2,0) background (3,2,0) | aspect 1.5 panel scale (171.473,114.315,1) at (-85.737,57.158,99)",
              Factory("Fitted"));
    EXPECT_EQ("view layer 12 mask 4096 main BFFFEFFF", Factory("RelayerFit", "12"));
}

// The view's panel takes the touches on the view: the first stops the intro turn, a drag past
// the threshold orbits the view.
TEST_F(GuiFactory, TouchesOnAViewInFrontOfTheGuiReachItsPanelAndOrbitTheView)
{
    Factory("BuildFit");
    world.Step();
    world.Step();
    world.Finger(0, kTouchBegan, 320.0f, 240.0f);
    world.Step();
    const std::string held = Factory("FitYaw");
    world.Finger(0, kTouchStationary, 320.0f, 240.0f);
    world.Step();
    world.Step();
    EXPECT_EQ(held, Factory("FitYaw")) << "the touch stopped the intro turn";
    world.Finger(0, kTouchMoved, 380.0f, 240.0f);
    world.Step();
    EXPECT_NE(held, Factory("FitYaw")) << "the drag orbits the view";
    world.Finger(0, kTouchEnded, 380.0f, 240.0f);
    world.Step();
}

TEST_F(GuiFactory, ThemesRewriteTheStyleAndAnUnknownThemeChangesNothing)
{
    const std::string initial = "anchor 4 texture null background (1,1,1,1) null normal (1,1,1,0.8) panel (1,1,1,0.8) "
                                "highlight (1,0.6,0,0.6) text (0,0,0,1) selected (1,1,1,1) placeholder (0.588,0.588,0.588,1)";
    const std::string dark = "anchor 10 texture null background (0.5,0.5,0.5,1) null normal (0.1,0.1,0.1,1) panel (0,0,0,1) "
                             "highlight (0.216,0.761,1,0.8) text (1,1,1,1) selected (0,0,0,1) placeholder (0.5,0.5,0.5,1)";
    // The light theme leaves the placeholder colour as the dark one set it.
    const std::string light = "anchor 10 texture gui3d/lighttheme background (1,1,1,1) gui3d/lighttheme normal (1,1,1,0.8) "
                              "panel (1,1,1,0.8) highlight (1,0.6,0,0.6) text (0,0,0,1) selected (1,1,1,1) placeholder (0.5,0.5,0.5,1)";
    // The style is the managed runtime's for the whole program: an earlier case that built with a
    // theme left it applied (and the GUI root it built moved the anchor), so the style this case
    // starts from is the default only when no such case ran before it.
    const std::string themed = Factory("Themes", "2 1 0 2 -1");
    const std::string start = themed.substr(0, themed.find('\n'));
    if (start.find(" texture null ") != std::string::npos && start.rfind("anchor 4 ", 0) == 0)
    {
        EXPECT_EQ(initial, start);
    }
    EXPECT_EQ(start + "\n" + start + "\n" + dark + "\n" + light + "\n" + light + "\n" + light, themed);
}

// The GUI camera shows x -4/3..4/3 and y -1..1 on the 640 x 480 screen.
// The shade reaches a view's height below the view too, for the keyboard's lift.
TEST_F(GuiFactory, TheMessageOverlayStandsAtTheBottomInFrontOfAnOpaqueShadeThatIgnoresTaps)
{
    EXPECT_EQ("overlay True size (1.5,0.3,0) box (-0.75,-1,-9)..(0.75,-0.7,-9) message Continue? buttons 5 labels Yes/Maybe/No "
              "selection 0 first (1,0.6,0,0.6) handler True | shade True hidden False size (2.667,4,0) at (-1.333,1,-8.999) "
              "behind by 0.001 | visible (-1.333,-1,-10)..(1.333,1,-10)",
              Factory("ShowOverlay"));
    // A tap on the shade above the dialog changes nothing and chooses nothing.
    Tap(320.0f, 400.0f);
    EXPECT_EQ("", world.TakeTrace());
    EXPECT_EQ("overlay True size (1.5,0.3,0) box (-0.75,-1,-9)..(0.75,-0.7,-9) message Continue? buttons 5 labels Yes/Maybe/No "
              "selection 0 first (1,0.6,0,0.6) handler True | shade True hidden False size (2.667,4,0) at (-1.333,1,-8.999) "
              "behind by 0.001 | visible (-1.333,-1,-10)..(1.333,1,-10)",
              Factory("OverlayState"));
    // The third button, at the dialog's lower right, answers.
    Tap(420.0f, 20.0f);
    EXPECT_EQ("chosen 2", world.TakeTrace());
    const std::string hidden = Factory("HideOverlay");
    EXPECT_EQ(0u, hidden.find("overlay False")) << hidden;
    EXPECT_NE(std::string::npos, hidden.find("handler False | shade False")) << hidden;
}

TEST_F(GuiFactory, AShadeCallbackRunsOnceAndTheShadeHidesOnlyWhenAsked)
{
    struct Case
    {
        const char* shown;  // hideOnTap transparent
        std::string before;
        std::string afterFirst;
        std::string afterSecond;
    };
    // While the shade is shown the overlay camera draws the GUI layer once more after the list
    // cameras (depth 1.5, a depth-only clear) from the GUI camera's place to just behind the shade.
    const std::string overlayOn = " | overlay camera True depth 1.5 mask 80000000 clear 3 far 12.011 at (0,0,-10)";
    const std::string overlayOff = " | overlay camera False depth 1.5 mask 80000000 clear 3 far 12.011 at (0,0,-10)";
    const Case cases[] = {
        {"false false", "shade True hidden False at z 2.001" + overlayOn, "tapped shade True hidden False at z 2.001" + overlayOn,
         "shade True hidden False at z 2.001" + overlayOn},
        // A transparent shade is not drawn but still catches the tap.
        {"false true", "shade True hidden True at z 2.001" + overlayOn, "tapped shade True hidden True at z 2.001" + overlayOn,
         "shade True hidden True at z 2.001" + overlayOn},
        {"true false", "shade True hidden False at z 2.001" + overlayOn, "tapped shade False hidden False at z 2.001" + overlayOff,
         "shade False hidden False at z 2.001" + overlayOff},
    };
    Factory("Build", "0");
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.before, Factory("ShowShade", c.shown)) << c.shown;
        Tap(40.0f, 440.0f);
        EXPECT_EQ(c.afterFirst, Factory("ShadeState")) << c.shown;
        Tap(40.0f, 440.0f);
        EXPECT_EQ(c.afterSecond, Factory("ShadeState")) << c.shown;
    }
}

TEST_F(GuiFactory, EachWidgetAnswersOnlyAsItsOwnKind)
{
    EXPECT_EQ("panel panel | button button | dialog dialog", Factory("Kinds"));
}

// The button hangs from the origin: x 0..0.4 and y -0.2..0 are pixels 320..416 and 192..240.
TEST_F(GuiFactory, AButtonReportsPressReleaseAndClickOrReleaseAway)
{
    EXPECT_EQ("label '' placeholder '' MiddleCenter marked False masked False height 0.05 factor 0.5 colour (1,1,1,1) "
              "placeholder colour (0.5,0.5,0.5,1) under button True at (0,0,-0.01) box (0,0,0) | surface (0.1,0.1,0.1,1) layer 31 "
              "label layer 31 collider (1,1,0) under root True | resized box (0.4,0.2,0)",
              Factory("TouchButton"));
    Tap(368.0f, 216.0f);
    EXPECT_EQ("pressed True released True clicked True", world.TakeTrace());
    // Released over the background instead.
    Press(368.0f, 216.0f, 100.0f, 100.0f);
    EXPECT_EQ("pressed True released True away True", world.TakeTrace());
    EXPECT_EQ("label layer 12 box (0.8,0.3,0)", Factory("RelayerButton"));
}

TEST_F(GuiFactory, ADialogLaysOutItsButtonRowAndSelectsBeforeItReports)
{
    // Its new size laid it out already, with no button to show: the message is centred.
    EXPECT_EQ("surface (1,1,1,0.8) radius 0.02 segments 6 | corners 8/6/0.02 15/0/0 4/6/0.02 | names DialogButton1 DialogButton3 | "
              "label MiddleCenter ''",
              Factory("MakeDialog"));
    struct Case
    {
        const char* spec;  // mask radius
        const char* layout;
    };
    const Case cases[] = {
        {"5 0.02", "x 0.01 top -0.14 bottom -0.29 size (0.493,0.15,0) | off | x 0.997 top -0.14 bottom -0.29 size (0.493,0.15,0) | "
                   "label UpperCenter offset (0,-0.01,0) box (1.5,0.3,0)"},
        {"0 0.02", "off | off | off | label MiddleCenter offset (0,0,0) box (1.5,0.3,0)"},
        // Without corners the row spans the whole width and stands on the lower edge.
        {"7 0", "x 0 top -0.15 bottom -0.3 size (0.5,0.15,0) | x 0.5 top -0.15 bottom -0.3 size (0.5,0.15,0) | "
                "x 1 top -0.15 bottom -0.3 size (0.5,0.15,0) | label UpperCenter offset (0,0,0) box (1.5,0.3,0)"},
        // A mask without button bits shows none but still puts the message at the top.
        {"8 0.02", "off | off | off | label UpperCenter offset (0,-0.01,0) box (1.5,0.3,0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.layout, Factory("Arrange", c.spec)) << c.spec;

    EXPECT_EQ("2 | (1,1,1,0.8) (0,0,0,1) | (1,1,1,0.8) (0,0,0,1) | (1,0.6,0,0.6) (1,1,1,1)", Factory("Select", "7"));
    EXPECT_EQ("0 | (1,0.6,0,0.6) (1,1,1,1) | (1,1,1,0.8) (0,0,0,1) | (1,1,1,0.8) (0,0,0,1)", Factory("Select", "0"));

    // The second button's middle is world (0, -0.065): pixel (320, 224).
    Factory("Arrange", "7 0.02");
    Tap(320.0f, 224.0f);
    EXPECT_EQ("chosen 1 selection 1", world.TakeTrace());
    EXPECT_EQ("1 | (1,1,1,0.8) (0,0,0,1) | (1,0.6,0,0.6) (1,1,1,1) | (1,1,1,0.8) (0,0,0,1)", Factory("Select", "1"));
    EXPECT_EQ("9 9 9 9", Factory("Relayer", "9"));
}

class GuiFactoryPixels : public GuiFactory
{
protected:
    void SetUp() override
    {
        GuiFactory::SetUp();
        world.SetScreenSize(32, 32);
    }
};

// The GUI camera shows x and y -1..1 on the 32 pixels; the button covers the middle half.
TEST_F(GuiFactoryPixels, TheDarkThemeDrawsItsBackgroundAndButtons)
{
    Factory("Build", "1");
    EXPECT_EQ("(0.1,0.1,0.1,1)", Factory("CentredButton"));
    world.Step();
    world.Step();
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{30, 30}, std::pair{1, 30}, std::pair{30, 1}, std::pair{6, 16}})
    {
        const std::array<int, 4> p = Device().Pixel(x, y);
        EXPECT_NEAR(128, p[0], 2) << x << "," << y;
        EXPECT_NEAR(128, p[1], 2) << x << "," << y;
        EXPECT_NEAR(128, p[2], 2) << x << "," << y;
    }
    const std::array<int, 4> centre = Device().Pixel(16, 16);
    EXPECT_NEAR(26, centre[0], 2);
    EXPECT_NEAR(26, centre[1], 2);
    EXPECT_NEAR(26, centre[2], 2);
}
} // namespace
