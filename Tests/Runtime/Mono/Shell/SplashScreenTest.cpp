// The launch image by device, screen, system version and orientation, and the activity indicator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Classes/UI/SplashScreen.h"
#include "Platform/HostKit/Screen.h"
#include "Platform/HostKit/SystemVersion.h"

namespace
{
// Picks, loads and turns the launch image and shows the activity indicator, all through
// process-wide state: the iPad flag, the main screen's bounds and scale, the host system version
// and the bundle settings. A case sets that state first, then calls the splash functions and reads
// the singletons they leave behind. The fixture resets the splash state before and after each case
// and puts the version and screen back, so one case's device does not leak into the next.
class SplashScreenTest : public ::testing::Test
{
protected:
    // The version is copied before a case can replace it, and the destructor writes this copy
    // back.
    SplashScreenTest() : m_Version(GetHostSystemVersion()) { ResetSplashScreenState(); }
    ~SplashScreenTest() override
    {
        ResetSplashScreenState();
        SetHostSystemVersion(m_Version);
        SetMainScreenBounds(640.0f, 480.0f);
        SetMainScreenScale(1.0f);
    }
    // The device and the host's main screen, in points.
    static void UseDevice(bool iPad, float width, float height, float scale)
    {
        // The iPad flag is independent of the size, so a case can pair a phone with a wide screen.
        SetDeviceIsIPad(iPad);
        SetMainScreenBounds(width, height);
        SetMainScreenScale(scale);
    }

private:
    std::string m_Version;
};

const std::vector<std::string> kPortraitOnly = {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown"};
// Upside down is absent here, which is why the mask expected further down has no bit 4.
const std::vector<std::string> kBoth = {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft",
                                        "UIInterfaceOrientationLandscapeRight"};

TEST_F(SplashScreenTest, TheLaunchImageNameFollowsTheDevice)
{
    // The supported list outranks the orientation passed in: orientation 4 with portrait only
    // still gives Portrait, and orientation 1 with landscape only gives Landscape. Phones get no
    // orientation word, even for orientation 3. The "10.0" row needs versions compared as numbers,
    // since as text it would sort before "7.0" and lose the -700 part.
    const struct
    {
        bool iPad;
        float height, scale;
        const char* system;
        std::vector<std::string> supported;
        int orientation;
        const char* name;
    } cases[] = {
        {false, 568, 2, "7.0", kPortraitOnly, 1, "LaunchImage-700-568h@2x"},
        {false, 480, 1, "6.1", kPortraitOnly, 1, "LaunchImage"},
        {false, 480, 2, "10.0", kBoth, 3, "LaunchImage-700@2x"},
        {true, 1024, 2, "6.0", kBoth, 3, "LaunchImage-Landscape@2x~ipad"},
        {true, 1024, 1, "7.1", kBoth, 1, "LaunchImage-700-Portrait~ipad"},
        {true, 1024, 2, "6.0", kPortraitOnly, 4, "LaunchImage-Portrait@2x~ipad"},
        {true, 1024, 2, "6.0", {"UIInterfaceOrientationLandscapeLeft"}, 1, "LaunchImage-Landscape@2x~ipad"},
    };
    for (const auto& c : cases)
    {
        UseDevice(c.iPad, c.iPad ? 768.0f : 320.0f, c.height, c.scale);
        SetHostSystemVersion(c.system);
        SplashBundleSettings bundle;
        bundle.supportedInterfaceOrientations = c.supported;
        SetSplashBundleSettings(bundle);
        EXPECT_EQ(LaunchImageName(c.orientation), c.name) << c.name;
    }
    EXPECT_STREQ(kLaunchImageType, "png");
}

TEST_F(SplashScreenTest, TheSplashLoadsItsImageFromTheBundleAndRotatesOnlyOnIPad)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "varav-splash-test";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // splash looks for it. Only the landscape name exists in the folder.
    std::ofstream(folder / "LaunchImage-700-Landscape~ipad.png") << "png";
    SetHostSystemVersion("7.0");
    UseDevice(true, 768, 1024, 1);
    SplashBundleSettings bundle;
    bundle.supportedInterfaceOrientations = kBoth;
    bundle.bundleFolder = folder.string();
    bundle.hasIndicatorStyle = true;
    bundle.indicatorStyle = 2;
    SetSplashBundleSettings(bundle);

    ShowSplashScreen(3);
    SplashScreen* splash = SplashScreen::Instance();
    // An assertion rather than an expectation, because the pointer is dereferenced from here on.
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->splashImageOrient, 3);
    EXPECT_EQ(splash->imagePath, (folder / "LaunchImage-700-Landscape~ipad.png").string());
    EXPECT_EQ(splash->bounds.width, 1024.0f) << "the iPad splash turns with the orientation";
    // Each supported orientation contributes 1 shifted by its UIKit value: portrait 1 gives 2, the
    // two landscapes 3 and 4 give 8 and 16.
    EXPECT_EQ(SplashScreenController::Instance()->supportedInterfaceOrientations(), 2 | 8 | 16);
    EXPECT_TRUE(SplashScreenController::Instance()->shouldAutorotate());
    // A missing image leaves the view empty.
    SplashScreenController::Instance()->willRotateToInterfaceOrientation(1);
    // Orientation 1 asks for LaunchImage-700-Portrait~ipad, which was never written. The path is
    // cleared, yet the stored orientation still moves on.
    EXPECT_EQ(splash->imagePath, "");
    EXPECT_EQ(splash->splashImageOrient, 1);

    ShowActivityIndicatorOnSplash();
    ASSERT_NE(ActivityIndicator::Instance(), nullptr);
    EXPECT_EQ(ActivityIndicator::Instance()->style, 2);
    // Half of the 1024 points the splash got for orientation 3; the turn to orientation 1 has not
    // changed it.
    EXPECT_EQ(ActivityIndicator::Instance()->centerX, 512.0f);
    HideActivityIndicator();
    HideSplashScreen();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    // The fixture's reset is what lets another case in the same process show a splash again.
    ShowSplashScreen(1);
    EXPECT_EQ(SplashScreen::Instance(), nullptr) << "once per process";
    std::filesystem::remove_all(folder);
}

TEST_F(SplashScreenTest, ThePhoneSplashCoversTheHostsMainScreenAndKeepsItsOrientation)
{
    UseDevice(false, 640, 480, 2);
    SplashBundleSettings bundle;
    bundle.hasIndicatorStyle = true;
    SetSplashBundleSettings(bundle);
    ShowSplashScreen(3);
    SplashScreen* splash = SplashScreen::Instance();
    ASSERT_NE(splash, nullptr);
    // Orientation 3 leaves 640 by 480 as it is, where the iPad case swapped its sides.
    EXPECT_EQ(splash->bounds.width, 640.0f);
    EXPECT_EQ(splash->bounds.height, 480.0f);
    EXPECT_EQ(splash->contentScaleFactor, 2.0f);
    ShowActivityIndicatorOnSplash();
    ASSERT_NE(ActivityIndicator::Instance(), nullptr);
    EXPECT_EQ(ActivityIndicator::Instance()->centerX, 320.0f);
    EXPECT_EQ(ActivityIndicator::Instance()->centerY, 240.0f);
}

TEST_F(SplashScreenTest, OneIndicatorAtATimeAndNoneForANegativeStyle)
{
    OrientedView view;
    view.bounds = ShellRect{0, 0, 320, 480};
    ShowActivityIndicator(&view, -1);
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    ShowActivityIndicator(&view, 0);
    // The first indicator stays and this call is ignored, so the style read below is 0 and not 1.
    ShowActivityIndicator(&view, 1);
    ASSERT_NE(ActivityIndicator::Instance(), nullptr);
    EXPECT_EQ(ActivityIndicator::Instance()->style, 0);
    EXPECT_TRUE(ActivityIndicator::Instance()->animating);
    EXPECT_EQ(ActivityIndicator::Instance()->centerY, 240.0f);
    StopActivityIndicatorOnGameView();
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    // Without loaded player settings the loading style is none.
    StartActivityIndicatorOnGameView(&view);
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);

    // Known orientations map to themselves with the mask 1 << (value - 1), so 3 gives 4 and 4
    // gives 8. Values outside 1 to 4, here 0 and 5, fall back to portrait with mask 1.
    const struct
    {
        int interface, engine, mask;
    } orientations[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 4}, {4, 4, 8}, {0, 1, 1}, {5, 1, 1}};
    for (const auto& c : orientations)
    {
        // Starting from 0, which no row expects, shows up a conversion that leaves the mask
        // unwritten.
        int mask = 0;
        EXPECT_EQ(ConvertToEngineOrientation(c.interface, &mask), c.engine) << c.interface;
        EXPECT_EQ(mask, c.mask) << c.interface;
    }
    UseDevice(false, 320, 480, 2);
    OrientedView turned;
    // Orientation 4 is a quarter turn, so the 480 point height of the screen becomes the view's
    // width.
    OrientView(turned, 4);
    EXPECT_FLOAT_EQ(turned.rotation, -3.14159265f / 2.0f);
    EXPECT_EQ(turned.bounds.width, 480.0f);
}
}
