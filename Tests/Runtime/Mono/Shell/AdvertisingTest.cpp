// Banners laid out on a parent view by their layout codes, the fake ad service's answers (load,
// failure, actions) with the player's pause and the latched events, interstitials, and the
// advertising and display internal calls as scripts reach them.
#include <gtest/gtest.h>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/EngineInterface.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/VaravView.h"
#include "Classes/Varav/VaravAds.h"
#include "Platform/HostKit/NotificationCenter.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// The parent view's size in points; the expected centres below are worked out from it.
const float W = 320.0f, H = 480.0f;

// Gives each case a script world, a parent view and a running player. The system version, the
// device kind and the offered advertisement types are settings outside the fixture, so the
// destructor puts them back for the next case.
class AdvertisingTest : public ::testing::Test
{
protected:
    AdvertisingTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false), m_Parent(W, H)
    {
        // The world creates only the time, delayed-call and scripting managers, so the build
        // settings are added here.
        SetManagerAtIndex(kBuildSettings, CreateManagerFromCode(BuildSettings::GetClassIDStatic()));
        // Set outright, so a case starts unpaused whatever state the one before it left.
        SetPlayerPause(kPlayerRunning);
        RegisterShellBindings();
        m_Version = GetHostSystemVersion();
        m_IPad = IsDeviceIPad();
    }
    ~AdvertisingTest() override
    {
        SetHostSystemVersion(m_Version);
        SetDeviceIsIPad(m_IPad);
        SetADTypedBannersOffered(true);
        SetADInterstitialsOffered(true);
        // Events a case latched and left are not the next case's.
        DeliverLatchedDisplayAndAdEvents();
        // Delivering the events can run script handlers that trace, so the trace is emptied after
        // it.
        m_World.TakeTrace();
    }

    static std::pair<float, float> Centre(VaravADBanner& banner) { return {banner.view()->centerX, banner.view()->centerY}; }

    ScriptingTestWorld m_World;
    UIView m_Parent;
    std::string m_Version;
    bool m_IPad = false;
};

TEST_F(AdvertisingTest, BannersSitWhereTheirLayoutCodesPutThem)
{
    // A plain banner is the parent's width by 50, a medium rectangle 300 by 250.
    const struct
    {
        int type;
        // For a medium rectangle the low two bits are the vertical place (0 top, 1 bottom, 2
        // middle) and the next two the horizontal one (0 left, 1 right, 2 middle). Code 6 is 4 +
        // 2: right edge, half way down.
        int layout;
        // The expected centre, not a corner: a 50-point banner at the bottom of 480 points has its
        // centre at 455.
        float x, y;
    } cases[] = {
        {0, 1, W / 2, H - 25},
        {0, 0, W / 2, 25},
        // A plain banner uses bit 0 of the vertical place only, and no horizontal one.
        {0, 2, W / 2, 25},
        {0, 7, W / 2, H - 25},
        {1, 10, W / 2, H / 2},
        {1, 5, W - 150, H - 125},
        {1, 0, 150, 125},
        {1, 6, W - 150, H / 2},
        {1, 8, W / 2, 125},
    };
    for (const auto& c : cases)
    {
        VaravADBanner banner(&m_Parent, c.layout, c.type);
        banner.showBanner(true);
        EXPECT_EQ(std::make_pair(c.x, c.y), Centre(banner)) << c.type << "/" << c.layout;
        // Touches on it are measured in the game view: its frame there is registered.
        const TouchView* touch = banner.touchView();
        // The touch frame starts at the top left corner. For type 1 with code 5 the centre is 170,
        // 355, which puts the corner at 20, 230.
        EXPECT_EQ(c.x - banner.view()->width / 2, touch->x);
        EXPECT_EQ(c.y - banner.view()->height / 2, touch->y);
        EXPECT_EQ(banner.view()->width, touch->width);
    }
    // Not yet shown, a banner waits below the screen.
    VaravADBanner hidden(&m_Parent, 0, 0);
    // The centre is at 530, so the top edge of a 50-point banner is at 505, past the parent's 480.
    EXPECT_EQ(H + 50, hidden.view()->centerY);
    EXPECT_FALSE(hidden.adVisible());
    // A platform without typed banners makes plain ones.
    SetADTypedBannersOffered(false);
    // Type 1 asks for a medium rectangle and still gets a plain banner. The fixture's destructor
    // offers typed banners again.
    VaravADBanner plain(&m_Parent, 10, 1);
    EXPECT_EQ(kADAdTypeBanner, plain.view()->adType());
}

TEST_F(AdvertisingTest, ALoadErrorMovesTheBannerBelowTheScreenUntilItIsShownAgain)
{
    VaravADBanner banner(&m_Parent, 1, 0);
    banner.showBanner(true);
    EXPECT_TRUE(banner.adVisible());
    ConsoleCapture console;
    banner.view()->FireFailure("no inventory");
    EXPECT_EQ("ADBannerView error: no inventory\n", console.Text());
    // The failure parks the banner at the same place as one not yet shown.
    EXPECT_EQ(H + 50, banner.view()->centerY);
    EXPECT_FALSE(banner.adVisible());
    banner.showBanner(true);
    // Showing it again lays it out from its own code 1, back at the bottom with its centre at 455.
    EXPECT_EQ(H - 25, banner.view()->centerY);
}

TEST_F(AdvertisingTest, AMovedBannerIsCentredWithItsTopAtTheFractionAndLaidOutByHand)
{
    VaravADBanner banner(&m_Parent, 1, 1);
    banner.showBanner(true);
    banner.moveBanner(0.5f);
    EXPECT_EQ(kBannerLayoutManual, banner.bannerLayout());
    // The top goes to 0.5 of 480, which is 240, and half the height of 250 makes the centre 365.
    // Across, code 1 had put the centre at 150; the move brings it to 160.
    EXPECT_EQ(std::make_pair(W / 2, H / 2 + 125), Centre(banner));
    float position[2], size[2];
    banner.positionFraction(position);
    banner.sizeFraction(size);
    // Fractions are of the parent's size and the position is the top left corner: (160 - 150) /
    // 320 is 0.03125.
    EXPECT_FLOAT_EQ((W / 2 - 150) / W, position[0]);
    EXPECT_FLOAT_EQ(0.5f, position[1]);
    EXPECT_FLOAT_EQ(300 / W, size[0]);
    EXPECT_FLOAT_EQ(250 / H, size[1]);
    // A code's manual field (3) takes the manual centre's coordinate.
    banner.layoutBanner(15);
    EXPECT_EQ(std::make_pair(W / 2, H / 2 + 125), Centre(banner));
}

TEST_F(AdvertisingTest, ScriptsPlaceAndMeasureBannersInScreenPixels)
{
    // A screen manager that was already there is kept and only gets its old size back; one made
    // here is destroyed at the end.
    const bool ownsScreen = GetScreenManagerPtr() == nullptr;
    if (ownsScreen)
        CreateScreenManager();
    ScreenManager& screen = GetScreenManager();
    const int width = screen.GetWidth(), height = screen.GetHeight();
    // Twice the parent's points each way.
    screen.SetSize(640, 960);
    VaravADBanner banner(&m_Parent, 0, 0);
    banner.showBanner(true);
    void* handle = &banner;
    // Mono takes a value-type argument by address, so the array holds the address of the handle,
    // and the handle holds the banner's address.
    void* args[1] = {&handle};
    MonoObject* answer = CallStatic(m_World.Script("Ads"), "BannerPixels", args, 1);
    ASSERT_NE(nullptr, answer);
    // At the top, the screen's width by 100 pixels; moved to y 100, centred across.
    EXPECT_EQ("0,0 640,100 0,100 640,100", StringFromManagedString(reinterpret_cast<MonoString*>(answer)));
    EXPECT_EQ(kBannerLayoutManual, banner.bannerLayout());
    // Pixel 100 of 960 is point 50 of 480; half the banner's 50 points puts the centre at 75.
    EXPECT_EQ(std::make_pair(W / 2, 100.0f / 960.0f * H + 25.0f), Centre(banner));
    screen.SetSize(float(width), float(height));
    if (ownsScreen)
        DestroyScreenManager();
}

TEST_F(AdvertisingTest, ARotationHidesTheBannerAndShowsItAgainWhenItIsShowing)
{
    VaravADBanner shown(&m_Parent, 0, 0);
    shown.showBanner(true);
    // This banner is never shown, so it tells a return to the earlier state apart from simply
    // showing every banner.
    VaravADBanner waiting(&m_Parent, 0, 0);
    HostNotificationCenter::Post("kVaravViewWillRotate", nullptr);
    EXPECT_TRUE(shown.view()->hidden);
    EXPECT_TRUE(waiting.view()->hidden);
    // The sides are swapped between the two notifications, so the second layout works with a
    // parent 480 wide and 320 high.
    m_Parent.SetBounds(H, W);
    HostNotificationCenter::Post("kVaravViewDidRotate", nullptr);
    EXPECT_FALSE(shown.view()->hidden);
    EXPECT_TRUE(waiting.view()->hidden);
    // Code 0 keeps the banner at the top, now centred at 240 and stretched to the new width of
    // 480.
    EXPECT_EQ(std::make_pair(H / 2, 25.0f), Centre(shown));
    EXPECT_EQ(H, shown.view()->width);
}

TEST_F(AdvertisingTest, ActionsInsideTheApplicationPauseThePlayerAndTheirEndIsLatched)
{
    // The script's handlers write to the trace, which is how the raised events are read below.
    CallStatic(m_World.Script("PlatformEvents"), "Subscribe");
    VaravADBanner banner(&m_Parent, 0, 0);
    // True stands for an action that leaves the application: it is allowed, but the player keeps
    // running. The false one below pauses it.
    EXPECT_TRUE(banner.view()->FireActionBegin(true));
    EXPECT_EQ(kPlayerRunning, GetPlayerPauseState());
    EXPECT_TRUE(banner.view()->FireActionBegin(false));
    EXPECT_EQ(kPlayerPaused, GetPlayerPauseState());
    banner.view()->FireActionFinish();
    EXPECT_EQ(kPlayerRunning, GetPlayerPauseState());
    // Two loads before a frame raise the event once.
    banner.view()->FireLoad();
    banner.view()->FireLoad();
    EXPECT_TRUE(banner.view()->bannerLoaded());
    m_World.Frame();
    // Two begins, one finish and two loads give one word each: events are latched and raised in
    // the frame, not counted.
    EXPECT_EQ("clicked loaded", m_World.TakeTrace());
    m_World.Frame();
    // Raising an event clears its latch, so a second frame has nothing to report.
    EXPECT_EQ("", m_World.TakeTrace());

    SetDeviceIsIPad(true);
    // False turns auto reload off, which is why the view is gone after the action finishes.
    VaravInterstitialAd ad(&m_Parent, false);
    ad.view()->FireLoad();
    m_World.Frame();
    EXPECT_EQ("interstitial", m_World.TakeTrace());
    ad.show();
    EXPECT_EQ(kPlayerPaused, GetPlayerPauseState());
    EXPECT_EQ(&m_Parent, ad.view()->presentedFrom());
    ad.view()->FireActionFinish();
    EXPECT_EQ(kPlayerRunning, GetPlayerPauseState());
    // Without auto reload the finished advertisement is gone.
    EXPECT_EQ(nullptr, ad.view());
}

TEST_F(AdvertisingTest, AFailedOrUnloadedInterstitialComesBackFresh)
{
    // With auto reload on, a failure or an unload leaves a fresh, unloaded view. No parent is
    // needed as the advertisement is never shown.
    VaravInterstitialAd ad(nullptr, true);
    ad.view()->FireLoad();
    ConsoleCapture console;
    ad.view()->FireFailure("offline");
    EXPECT_EQ("ADInterstitialAd error: offline\n", console.Text());
    // The view is asked for again after each event, since a pointer kept from before could be to
    // the replaced one.
    ASSERT_NE(nullptr, ad.view());
    EXPECT_FALSE(ad.view()->loaded());
    ad.view()->FireLoad();
    ad.view()->FireUnload();
    ASSERT_NE(nullptr, ad.view());
    EXPECT_FALSE(ad.view()->loaded());
}

TEST_F(AdvertisingTest, ScriptsSeeTheBannerTypesAndNoInterstitialOnAPhone)
{
    const struct
    {
        const char* version;
        bool typed;
        const char* answer;
    } types[] = {
        {"6.0", true, "True True False"},
        {"5.1", true, "True False False"},
        {"7.0", false, "True False False"},
    };
    // The second answer needs both conditions: 5.1 fails on the version though typed banners are
    // offered, and 7.0 fails because they are not.
    for (const auto& c : types)
    {
        SetHostSystemVersion(c.version);
        SetADTypedBannersOffered(c.typed);
        EXPECT_EQ(c.answer, CallStaticText(m_World.Script("Ads"), "BannerTypes")) << c.version;
    }

    SetHostSystemVersion("7.0");
    SetDeviceIsIPad(false);
    ConsoleCapture console;
    // Asking from a script on a phone also logs a message, which the console capture checks.
    EXPECT_EQ("False False", CallStaticText(m_World.Script("Ads"), "Interstitial"));
    EXPECT_EQ("ADInterstitialAd is not available.\n", console.Text());
    // Only the device changes here, the version is still 7.0, so the phone alone caused the
    // refusal above.
    SetDeviceIsIPad(true);
    EXPECT_TRUE(IsInterstitialAvailable());
    // On the same iPad an older system is enough to make interstitials unavailable.
    SetHostSystemVersion("4.2");
    EXPECT_FALSE(IsInterstitialAvailable());
}
}
