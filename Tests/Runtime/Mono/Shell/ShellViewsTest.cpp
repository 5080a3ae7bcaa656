// The display link's pacing, the root controller's rotation policy as the system would find it on
// the class, and the render-plugin delegates; no GL is drawn here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/UI/VaravViewController.h"
#include "Classes/UI/WebViewController.h"
#include "Classes/Varav/DisplayManager.h"
#include "Platform/HostKit/BundleInfo.h"
#include "Platform/HostKit/DisplayLink.h"
#include "Platform/HostKit/NotificationCenter.h"
#include "Platform/HostKit/RunLoop.h"
#include "Classes/Host/ScreenManagerLinux.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
TEST(ShellDisplayLink, IntervalsFollowTheTargetFrameRate)
{
    struct Case
    {
        int rate;
        int atStart;
        int later;
    };
    // No target (0 or less) is 30 frames a second at the start but 60 when a script sets it.
    const Case cases[] = {{-1, 2, 1}, {0, 2, 1}, {45, 1, 1}, {25, 2, 2}, {7, 8, 8},  {100, 1, 1},
                          {20, 3, 3}, {30, 2, 2}, {60, 1, 1}, {1, 60, 60}, {61, 1, 1}};
    // For a positive rate the interval is 60 divided by the rate, rounded down and never below 1:
    // 25 gives 2.4 and so 2, 7 gives 8, and 61 would give 0 but is held at 1.
    for (const Case& c : cases)
    {
        EXPECT_EQ(DisplayLinkIntervalAtStart(c.rate), c.atStart) << c.rate;
        EXPECT_EQ(DisplayLinkIntervalForRateChange(c.rate), c.later) << c.rate;
    }
}

TEST(ShellDisplayLink, FiresOnEveryNthRefreshAndDropsTheRefreshesItWasLateFor)
{
    std::vector<int> fired;
    int refresh = 0;
    // The callback reads refresh by reference, so the variable that drives the loop is also what
    // gets recorded. It must hold the current number before each call to the link.
    HostDisplayLink link([&] { fired.push_back(refresh); });
    link.SetFrameInterval(3);
    // The first refresh fires at once, and after it the multiples of the interval do: 1, then 3, 6
    // and 9, so the first gap is shorter than the others.
    for (refresh = 1; refresh <= 9; ++refresh)
        link.Refresh();
    EXPECT_EQ(fired, (std::vector<int>{1, 3, 6, 9}));
    // A timer that comes four refreshes late fires once, then keeps to the interval's multiples.
    fired.clear();
    refresh = 16;
    // The firings due at 12 and 15 were missed, and this call makes up for both with a single one.
    // 17 is no multiple of 3 and stays silent; 18 fires on schedule again.
    link.RefreshAt(16);
    refresh = 17;
    link.RefreshAt(17);
    refresh = 18;
    link.RefreshAt(18);
    EXPECT_EQ(fired, (std::vector<int>{16, 18}));
    // An interval of 0 would never advance, so it is taken as 1.
    link.SetFrameInterval(0);
    EXPECT_EQ(link.FrameInterval(), 1);
}

// A controller whose engine steps do nothing but count frames; its display link is made by hand.
class ShellPacing : public ::testing::Test
{
protected:
    // The shared hook table is copied before the body replaces it, and the destructor puts it back
    // so that later tests don't count frames here.
    ShellPacing() : m_Saved(GetVaravAppControllerEngine())
    {
        VaravAppControllerEngine& engine = GetVaravAppControllerEngine();
        engine.initPlayerNoGraphics = [](const std::string&) {};
        engine.initPlayerGraphics = [] {};
        engine.updateDisplayList = [] {};
        engine.loadFirstLevel = [] {};
        engine.playerLoopTick = [] {
            ++s_Frames;
            return 0;
        };
        engine.setPlayerPaused = [](bool) {};
        engine.shutdownPlayer = [] {};
        // The rate is read at each call rather than fixed now, so a test can choose it after the
        // fixture has been built.
        engine.frameRate = [] { return s_TargetRate; };
        s_Frames = 0;
        ResetShellLifecycleState();
        HostRunLoop::Reset();
        m_Controller.SetFrameLimit(0, true);
    }
    ~ShellPacing() override
    {
        GetVaravAppControllerEngine() = m_Saved;
        ResetShellLifecycleState();
        HostRunLoop::Reset();
    }

    // Static because the hooks capture nothing and so cannot reach a fixture object. The
    // constructor sets this count back to 0 for each test.
    static int s_Frames;
    // The constructor does not reset this, so a test has to set its own rate before it launches
    // the controller.
    static int s_TargetRate;
    VaravAppControllerEngine m_Saved;
    VaravAppController m_Controller;
};
int ShellPacing::s_Frames = 0;
int ShellPacing::s_TargetRate = -1;

TEST_F(ShellPacing, AScriptsTargetRateSetsTheIntervalAndAnInactiveApplicationRunsNoFrame)
{
    s_TargetRate = -1;
    m_Controller.DidFinishLaunching(ShellDictionary());
    m_Controller.DidBecomeActive();
    HostRunLoop::RunOneTurn(0.0);
    // Stops the test if the start made no link, since the lines below dereference it.
    ASSERT_NE(m_Controller.varavDisplayLink(), nullptr);
    EXPECT_EQ(m_Controller.varavDisplayLink()->FrameInterval(), 2);
    // What a script's Application.targetFrameRate reaches.
    SetTargetFrameRate(20);
    EXPECT_EQ(m_Controller.varavDisplayLink()->FrameInterval(), 3);
    // The same -1 that gave an interval of 2 at the start gives 1 here, because a change of rate
    // has a different default from the start.
    SetTargetFrameRate(-1);
    EXPECT_EQ(m_Controller.varavDisplayLink()->FrameInterval(), 1);

    // The start has already run frames, so the checks compare with this count and not with 0.
    const int before = s_Frames;
    m_Controller.varavDisplayLink()->Refresh();
    EXPECT_EQ(s_Frames, before + 1);
    m_Controller.WillResignActive();
    // The interval is 1 by now, so each of these refreshes would run a frame in an active
    // application. The unchanged count therefore comes from the inactivity and not from the
    // pacing.
    for (int i = 0; i < 4; ++i)
        m_Controller.varavDisplayLink()->Refresh();
    EXPECT_EQ(s_Frames, before + 1);
    // Frames resume with the same interval.
    m_Controller.DidBecomeActive();
    m_Controller.varavDisplayLink()->Refresh();
    EXPECT_EQ(s_Frames, before + 2);
    EXPECT_EQ(m_Controller.varavDisplayLink()->FrameInterval(), 1);
    m_Controller.WillTerminate();
}

// Requested orientation and allowed rotations, as a script leaves them on the screen.
class ShellRotationPolicy : public ::testing::Test
{
protected:
    ShellRotationPolicy()
    {
        SetScreenManager(new ScreenManagerLinux());
        // Begins with an empty class, so whatever a test finds on it was added by the call under
        // test.
        controllerClass.removeAllMethods();
    }
    ~ShellRotationPolicy() override
    {
        // The screen manager and the bundle values are shared by the process. Left in place, a
        // status bar value would break the test that expects the defaults of a bundle without one.
        SetScreenManager(nullptr);
        RemoveBundleInfoValue("UIStatusBarHidden");
        RemoveBundleInfoValue("UIStatusBarStyle");
    }
    void Screen(int requested, int allowedBits)
    {
        ScreenManager& screen = GetScreenManager();
        // 15 is all four bits, 1 + 2 + 4 + 8. They are cleared first, because the next call only
        // switches bits on and those of an earlier case would otherwise stay allowed.
        screen.SetAllowedAutorotation(15, false);
        screen.SetAllowedAutorotation(allowedBits, true);
        screen.SetRequestedOrientation(requested);
    }

    ShellClass controllerClass;
};

TEST_F(ShellRotationPolicy, TheSystemAsksTheScreenSettingsThroughTheAddedMethods)
{
    AddViewControllerRotationHandling(controllerClass, "7.0");
    // From system 6 on, the two newer questions replace the old one, so the old method must not be
    // on the class.
    EXPECT_FALSE(controllerClass.respondsTo("shouldAutorotateToInterfaceOrientation:"));
    ASSERT_NE(controllerClass.method("supportedInterfaceOrientations"), nullptr);
    EXPECT_EQ(controllerClass.method("supportedInterfaceOrientations")->encoding, "I8@0:4");
    EXPECT_EQ(controllerClass.method("shouldAutorotate")->encoding, "c8@0:4");
    struct Case
    {
        int requested;
        int allowed;
        long supported;
        long autorotate;
    };
    // The answer has one bit per orientation, 1 shifted left by its number, so a request for 3
    // gives 8. Request 5 means autorotation and returns the allowed bits moved up by one: 4 + 8 =
    // 12 becomes 24, and 15 becomes 30. Any other request allows only itself and no autorotation;
    // 0 is answered like 1.
    const Case cases[] = {{5, 4 | 8, 24, 1}, {5, 1 | 2 | 4 | 8, 30, 1}, {1, 4 | 8, 2, 0},
                          {3, 15, 8, 0},     {4, 15, 16, 0},            {2, 15, 4, 0}, {0, 15, 2, 0}};
    for (const Case& c : cases)
    {
        // The settings change after the methods were added, so the methods have to read the screen
        // at each call and not keep what they saw when they were added.
        Screen(c.requested, c.allowed);
        EXPECT_EQ(controllerClass.send("supportedInterfaceOrientations"), c.supported) << c.requested << " " << c.allowed;
        EXPECT_EQ(controllerClass.send("shouldAutorotate"), c.autorotate) << c.requested;
    }
    // Added once: a second pass finds them there.
    EXPECT_FALSE(controllerClass.addMethod("shouldAutorotate", nullptr, "c8@0:4"));
}

TEST_F(ShellRotationPolicy, BeforeSystem6OnlyTheOldQuestionIsAnsweredByOrientation)
{
    AddViewControllerRotationHandling(controllerClass, "5.1");
    const ShellClass::Method* old = controllerClass.method("shouldAutorotateToInterfaceOrientation:");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->encoding, "c12@0:4i8");
    // Orientation n is allowed by the bit 1 shifted left by n - 1, so 4 and 8 stand for
    // orientations 3 and 4. Orientation 1 is therefore turned down.
    Screen(5, 4 | 8);
    EXPECT_EQ(controllerClass.send("shouldAutorotateToInterfaceOrientation:", 1), 0);
    EXPECT_EQ(controllerClass.send("shouldAutorotateToInterfaceOrientation:", 3), 1);
    EXPECT_EQ(controllerClass.send("shouldAutorotateToInterfaceOrientation:", 4), 1);
    // With a fixed request the allowed bits no longer matter: all four are set, yet only
    // orientation 2 is accepted.
    Screen(2, 15);
    EXPECT_EQ(controllerClass.send("shouldAutorotateToInterfaceOrientation:", 2), 1);
    EXPECT_EQ(controllerClass.send("shouldAutorotateToInterfaceOrientation:", 1), 0);
}

TEST_F(ShellRotationPolicy, TheStatusBarIsHiddenUnlessTheBundleSaysOtherwise)
{
    AddStatusBarSupport(controllerClass);
    EXPECT_EQ(controllerClass.method("prefersStatusBarHidden")->encoding, "c8@0:4");
    EXPECT_EQ(controllerClass.method("preferredStatusBarStyle")->encoding, "i8@0:4");
    // No value has been set at this point, so this is the default. The next value is seen without
    // adding the method again, because the bundle is read at each call.
    EXPECT_EQ(controllerClass.send("prefersStatusBarHidden"), 1);
    SetBundleInfoValue("UIStatusBarHidden", "NO");
    EXPECT_EQ(controllerClass.send("prefersStatusBarHidden"), 0);
    struct Case
    {
        const char* style;
        long value;
    };
    for (const Case& c : {Case{"UIStatusBarStyleBlackOpaque", 1}, Case{"UIStatusBarStyleBlackTranslucent", 1},
                          Case{"UIStatusBarStyleDefault", 0}})
    {
        SetBundleInfoValue("UIStatusBarStyle", c.style);
        EXPECT_EQ(controllerClass.send("preferredStatusBarStyle"), c.value) << c.style;
    }
}

TEST(ShellOrientations, InterfaceAndEngineOrientationsConvertOneToOne)
{
    for (int orientation : {1, 2, 3, 4})
    {
        EXPECT_EQ(ConvertToIosScreenOrientation(orientation), orientation);
        EXPECT_EQ(ConvertToVaravScreenOrientation(orientation), orientation);
    }
    // Everything outside 1 to 4 falls back to 1, in both directions. That includes 5, the request
    // for autorotation in the policy tests above, which is no orientation of its own.
    for (int other : {0, 5, 6, -1})
    {
        EXPECT_EQ(ConvertToIosScreenOrientation(other), 1) << other;
        EXPECT_EQ(ConvertToVaravScreenOrientation(other), 1) << other;
    }
}

// Records the notifications it receives, under its name.
class RecordingDelegate : public RenderPluginDelegate
{
public:
    // The log is borrowed, not owned: the string has to outlive every delegate that writes to it.
    RecordingDelegate(std::string name, std::vector<RenderPluginSelector> answers, std::string* log)
        : m_Name(std::move(name)), m_Answers(std::move(answers)), m_Log(log)
    {
    }
    // The class overrides the handlers whatever an instance is meant to answer, so the list given
    // at construction decides and not the presence of a method. This lets one class play elements
    // with different handlers.
    bool RespondsTo(RenderPluginSelector selector) const override
    {
        for (RenderPluginSelector answer : m_Answers)
            if (answer == selector)
                return true;
        return false;
    }
    void mainDisplayInited(VaravRenderingSurface* surface) override
    {
        // The override would otherwise replace the base step, so it is called explicitly and the
        // recorder only adds its log entry.
        RenderPluginDelegate::mainDisplayInited(surface);
        Say("inited");
    }
    void onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams*) override { Say("before"); }
    void onAfterMainDisplaySurfaceRecreate() override { Say("after"); }
    void onOrientationChange(int orientation) override { Say("orientation" + std::to_string(orientation)); }
    void onFrameResolved() override { Say("resolved"); }
    void didBecomeActive(const HostNotification&) override { Say("active"); }
    void willTerminate(const HostNotification&) override { Say("terminate"); }

private:
    // Each entry ends with a space, which is why the expected logs below do too.
    void Say(const std::string& what) { *m_Log += m_Name + ":" + what + " "; }

    std::string m_Name;
    std::vector<RenderPluginSelector> m_Answers;
    std::string* m_Log;
};

TEST(RenderPluginDelegates, TheArrayForwardsEachNotificationOnlyToTheElementsThatAnswerIt)
{
    // Declared before the array, so it is destroyed after it and the delegates' pointer stays good
    // while the array holds them.
    std::string log;
    RenderPluginArrayDelegate array;
    array.setDelegateArray({std::make_shared<RecordingDelegate>("a", std::vector<RenderPluginSelector>{kOnFrameResolved}, &log),
                            std::make_shared<RecordingDelegate>(
                                "b", std::vector<RenderPluginSelector>{kOnBeforeMainDisplaySurfaceRecreate, kOnAfterMainDisplaySurfaceRecreate,
                                                                       kOnOrientationChange, kDidBecomeActive},
                                &log)});
    // Both elements log this one although neither lists a selector for it; the calls after it go
    // by the lists.
    array.mainDisplayInited(nullptr);
    array.onBeforeMainDisplaySurfaceRecreate(nullptr);
    array.onAfterMainDisplaySurfaceRecreate();
    array.onOrientationChange(3);
    array.onFrameResolved();
    // Neither element lists a selector for termination, so this adds nothing to the expected log.
    array.onWillTerminate();
    EXPECT_EQ(log, "a:inited b:inited b:before b:after b:orientation3 a:resolved ");

    // Each element registered for the life-cycle notifications it has handlers for.
    log.clear();
    HostNotificationCenter::Post("UIApplicationDidBecomeActiveNotification", nullptr);
    // Nothing is logged, even though the recorder overrides willTerminate: neither list includes
    // it. "b" alone lists kDidBecomeActive and so alone heard the first post.
    HostNotificationCenter::Post("UIApplicationWillTerminateNotification", nullptr);
    EXPECT_EQ(log, "b:active ");
}

TEST(RenderPluginDelegates, AnElementThatIsNoRenderDelegateFailsTheAssertion)
{
    RenderPluginArrayDelegate array;
    // Setting the array accepts an object of the wrong kind; this line stands outside the try
    // because the failure only comes when a notification is forwarded.
    array.setDelegateArray({std::make_shared<PluginObject>()});
    try
    {
        array.onFrameResolved();
        // Reached only when the call above did not throw, and makes the test fail in that case.
        ADD_FAILURE() << "no assertion";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "only render delegates can be added to RenderPluginArrayDelegate");
    }
}
}

namespace
{
TEST(WebViewControllerTest, ClosingTakesBothViewsAwayHidesTheStatusBarAndResumesThePlayer)
{
    ShellWindow window;
    WebViewController controller;
    // Paused beforehand, so that the running state at the end can only come from closing the view.
    SetPlayerPause(kPlayerPaused);
    controller.load("http://example.invalid/help", &window);
    // The order matters in this comparison: the web view is added first and the close button after
    // it.
    EXPECT_EQ(window.subviews, (std::vector<UIView*>{controller.webView(), controller.closeButton()}));
    EXPECT_FALSE(IsStatusBarHidden());
    EXPECT_EQ(controller.loadedURL(), "http://example.invalid/help");
    controller.webViewDidFailLoadWithError("offline");
    EXPECT_EQ(controller.shownHTML(), "<html><center><font size=+5 color='red'>An error occurred:<br>offline</font></center></html>");
    // What the close button does; the three checks below are its effects on the window, the status
    // bar and the player.
    controller.action();
    EXPECT_TRUE(window.subviews.empty());
    EXPECT_TRUE(IsStatusBarHidden());
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
}
}
