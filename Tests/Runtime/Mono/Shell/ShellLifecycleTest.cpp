// The application controller over the host's run loop, with its engine steps recorded: when the
// engine starts, and how resigning and regaining activity pause and resume it. The version
// comparison and the run loop's ordering are checked beside it.
#include <gtest/gtest.h>

#include <string>

#include "Classes/UI/Keyboard.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/UI/VaravView.h"
#include "Classes/Varav/DisplayManager.h"
#include "Platform/HostKit/Application.h"
#include "Platform/HostKit/NotificationCenter.h"
#include "Platform/HostKit/Objects.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Platform/Notifications/RemoteNotification.h"
#include "Runtime/Player/Input/TouchInput.h"

namespace
{
// One log that the fixture, its engine hooks and the tests share. The hooks capture nothing, so
// they can only reach it as a global. Steps are kept in call order with single spaces between
// them, which lets a test compare a whole sequence as one string.
std::string gSteps;

void Step(const char* step)
{
    // The space goes before the second and later steps only, so exact comparisons meet no leading
    // or trailing blank: "init" then "graphics" gives "init graphics".
    if (!gSteps.empty())
        gSteps += ' ';
    gSteps += step;
}

class ShellLifecycleTest : public ::testing::Test
{
protected:
    // The hook table is shared by the whole process, so it is copied before the body overwrites
    // it. Members are built before the body runs, which means m_Controller is constructed while
    // the earlier hooks are still in the table.
    ShellLifecycleTest() : m_Saved(GetVaravAppControllerEngine())
    {
        VaravAppControllerEngine& engine = GetVaravAppControllerEngine();
        engine.initPlayerNoGraphics = [](const std::string&) { Step("init"); };
        engine.initPlayerGraphics = [] { Step("graphics"); };
        engine.updateDisplayList = [] { Step("displays"); };
        engine.loadFirstLevel = [] { Step("level"); };
        engine.playerLoopTick = [] {
            Step("frame");
            return 0;
        };
        engine.setPlayerPaused = [](bool paused) { Step(paused ? "pause" : "resume"); };
        engine.shutdownPlayer = [] { Step("shutdown"); };
        engine.frameRate = [] { return 60; };
        gSteps.clear();
        ResetShellLifecycleState();
        HostRunLoop::Reset();
        m_Controller.SetFrameLimit(0, false);
    }

    ~ShellLifecycleTest() override
    {
        // The saved hooks go back first, so later tests in this process don't log into gSteps.
        // Members are destroyed after this body, so m_Controller goes away with the saved hooks
        // already in place.
        GetVaravAppControllerEngine() = m_Saved;
        ResetShellLifecycleState();
        HostRunLoop::Reset();
    }

    // Reading also empties the log, so each expectation covers only the steps since the previous
    // call. A second call for the same check would get an empty string.
    std::string Take()
    {
        std::string steps = gSteps;
        gSteps.clear();
        return steps;
    }

    // A copy, not a reference: a reference would show the recording hooks and leave nothing to
    // restore.
    VaravAppControllerEngine m_Saved;
    VaravAppController m_Controller;
};

TEST_F(ShellLifecycleTest, TheEngineStartsOnTheTurnAfterTheFirstActivation)
{
    // A precondition for the check after the launch: with an instance left over from earlier, that
    // check would pass without the launch having made one.
    ASSERT_FALSE(KeyboardDelegate::HasInstance());
    ASSERT_TRUE(m_Controller.DidFinishLaunching(ShellDictionary()));
    EXPECT_EQ("init", Take());
    // The launch makes the keyboard's one instance, before any script can ask for it.
    EXPECT_TRUE(KeyboardDelegate::HasInstance());
    ASSERT_NE(nullptr, m_Controller.window());
    EXPECT_EQ(static_cast<UIView*>(m_Controller.varavView()), m_Controller.rootView());
    ASSERT_NE(nullptr, m_Controller.rootViewController());

    // Activation alone logs nothing and leaves the engine unstarted; the start waits until the run
    // loop takes its next turn.
    m_Controller.DidBecomeActive();
    EXPECT_EQ("", Take());
    EXPECT_FALSE(IsEngineStarted());

    HostRunLoop::RunOneTurn(0.0);
    // The game view's first frame, and the first one it shows.
    EXPECT_EQ("graphics displays level frame frame", Take());
    EXPECT_TRUE(IsEngineStarted());
    EXPECT_EQ(m_Controller.rootView(), m_Controller.window()->rootView);
    EXPECT_TRUE(m_Controller.window()->keyAndVisible);
}

TEST_F(ShellLifecycleTest, ResigningBeforeTheStartPausesNothingAndTheNextActivationResumesNothing)
{
    m_Controller.DidFinishLaunching(ShellDictionary());
    Take();
    m_Controller.WillResignActive();
    EXPECT_TRUE(IsApplicationInactive());
    m_Controller.DidBecomeActive();
    EXPECT_FALSE(IsApplicationInactive());
    // One call covers both transitions: the inactive flag went up and down, yet neither "pause"
    // nor "resume" was logged. The start is still pending and runs in full on the next turn.
    EXPECT_EQ("", Take());
    HostRunLoop::RunOneTurn(0.0);
    EXPECT_EQ("graphics displays level frame frame", Take());
}

TEST_F(ShellLifecycleTest, AfterTheStartResignAndActivatePauseAndResumeOnce)
{
    m_Controller.DidFinishLaunching(ShellDictionary());
    m_Controller.DidBecomeActive();
    HostRunLoop::RunOneTurn(0.0);
    // Drops the start-up steps so that the checks below see only pauses, resumes and frames.
    Take();

    // An activation without a resignation before it resumes nothing.
    m_Controller.DidBecomeActive();
    EXPECT_EQ("", Take());
    m_Controller.WillResignActive();
    EXPECT_EQ("pause", Take());
    // Frames stop while inactive.
    m_Controller.repaintDisplayLink();
    EXPECT_EQ("", Take());
    m_Controller.DidBecomeActive();
    // This second activation has no resignation of its own before it. If it resumed as well, the
    // log would read "resume resume".
    m_Controller.DidBecomeActive();
    EXPECT_EQ("resume", Take());
    m_Controller.WillTerminate();
    EXPECT_EQ("shutdown", Take());
}

TEST_F(ShellLifecycleTest, AFrameLimitEndsTheApplicationWithResignAndTerminate)
{
    // The application makes its own controller through this factory, separate from the fixture's
    // m_Controller. Its steps still reach gSteps, because the hook table is shared and not held
    // per controller.
    RegisterShellDelegateClass("LimitedController", [] {
        auto controller = std::make_unique<VaravAppController>();
        return std::unique_ptr<ShellApplicationDelegate>(std::move(controller));
    });
    char name[] = "varav-player";
    // The array ends with a null pointer as main's does, and the null is not counted in the
    // argument count of 1.
    char* argv[] = {name, nullptr};
    // No -frames on this command line: the default of 60 frames, unpaced through the engine's rate.
    GetVaravAppControllerEngine().frameRate = [] { return 1000; };
    EXPECT_EQ(0, ShellApplicationMain(1, argv, "LimitedController"));
    const std::string steps = Take();
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the log begins with this sequence.
    EXPECT_EQ(0u, steps.rfind("init graphics displays level frame", 0)) << steps;
    size_t frames = 0;
    // No other step name contains "frame", so each match is one tick. The total of 60 includes the
    // frames run during start-up, not just those that follow it.
    for (size_t at = steps.find("frame"); at != std::string::npos; at = steps.find("frame", at + 1))
        ++frames;
    EXPECT_EQ(60u, frames);
    // The three steps must be adjacent: the last frame is followed at once by the resignation's
    // pause and then by the shutdown, with no frame between them.
    EXPECT_NE(std::string::npos, steps.find("frame pause shutdown")) << steps;
    // A name that no factory was registered under gives exit code 1.
    EXPECT_EQ(1, ShellApplicationMain(1, argv, "NoSuchController"));
}

TEST_F(ShellLifecycleTest, OpeningAURLPostsOnlyTheArgumentsGiven)
{
    ShellDictionary posted;
    const void* poster = nullptr;
    // The observer writes to locals by reference, so it has to be removed before this test
    // returns.
    const auto observer = HostNotificationCenter::AddObserver("kVaravOnOpenURL", [&](const HostNotification& note) {
        posted = note.UserInfo();
        poster = note.PostingObject();
    });
    const std::string url = "varav://room/1";
    EXPECT_TRUE(m_Controller.OpenURL(&url, nullptr, nullptr));
    HostNotificationCenter::RemoveObserver(observer);
    // The whole dictionary is compared, so an entry for either of the two null arguments would
    // fail here.
    EXPECT_EQ((ShellDictionary{{"url", url}}), posted);
    EXPECT_EQ(&m_Controller, poster);
}

// Each system notification event is posted first (carrying what it is about), then reaches the
// engine: the received lists and the registration state the notification services read.
TEST_F(ShellLifecycleTest, NotificationEventsArePostedThenHandedToTheEngine)
{
    // The received lists and the registration state outlive a controller, so they are emptied
    // before the test, for the counts to start at 0, and again after it.
    ResetInputStoreState();
    ResetRemoteNotificationState();
    std::string order;
    const void* item = nullptr;
    const auto observer = HostNotificationCenter::AddObserver("", [&](const HostNotification& note) {
        if (note.Name().rfind("kVaravDid", 0) != 0)
            return;
        item = note.Item();
        // Observers see the event before the engine has it.
        order += note.Name() + ":" + std::to_string(GetLocalNotificationCount()) +
                 std::to_string(GetRemoteNotificationCount()) + std::to_string(HasDeviceToken()) + " ";
    });
    PlatformLocalNotification local;
    local.alertBody = "Door open";
    m_Controller.DidReceiveLocalNotification(&local);
    EXPECT_EQ(&local, item);
    const PlatformValue payload = PlatformDictionary{{"aps", PlatformDictionary{{"alert", "Alarm"}}}, {"room", "hall"}};
    m_Controller.DidReceiveRemoteNotification(payload);
    // The notification carries the address of the caller's own object, so the item is only good
    // while that object lives.
    EXPECT_EQ(&payload, item);
    const std::vector<uint8_t> token = {0xde, 0xad};
    m_Controller.DidRegisterForRemoteNotifications(token);
    // A failure reported without an error still has to leave a text behind, which is checked below
    // as "unknown error".
    m_Controller.DidFailToRegisterForRemoteNotifications(std::nullopt);
    HostNotificationCenter::RemoveObserver(observer);

    // The three digits are the local count, the remote count and the token flag at the time of
    // posting. For the remote notification "100" means the local one has already reached the
    // engine and the remote one has not.
    EXPECT_EQ("kVaravDidReceiveLocalNotification:000 kVaravDidReceiveRemoteNotification:100 "
              "kVaravDidRegisterForRemoteNotificationsWithDeviceToken:110 "
              "kVaravDidFailToRegisterForRemoteNotificationsWithError:111 ",
              order);
    LocalNotificationHandle received = GetLocalNotification(0);
    ASSERT_NE(nullptr, received);
    EXPECT_STREQ("Door open", LocalNotificationGetAlertBody(received));
    // The handle is given back only after its text has been compared, since it must not be used
    // after the release.
    LocalNotificationRelease(received);
    EXPECT_EQ("Alarm", GetRemoteNotification(0).alertBody);
    // This stops the test on a wrong length, because the next line reads the second byte.
    ASSERT_EQ(2, GetDeviceTokenLength());
    EXPECT_EQ(0xad, GetDeviceTokenBytes()[1]);
    EXPECT_STREQ("unknown error", GetRemoteNotificationRegistrationError());
    ResetInputStoreState();
    ResetRemoteNotificationState();
}

TEST(HostSystemVersion, ComparesByDigitRuns)
{
    // Runs of digits compare as numbers, so "10.0" is above "7.0" although it sorts below it as
    // text, and "07.0" equals "7.0". When one text runs out first it is the lower: "7" is below
    // "7.0".
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"6.1", "4.2", 1}, {"6.1", "4.3", 1}, {"6.1", "5.0", 1}, {"6.1", "6.0", 1}, {"6.1", "7.0", -1},
        {"10.0", "7.0", 1}, {"7.0", "7.0", 0}, {"7.0.1", "7.0", 1}, {"7", "7.0", -1}, {"07.0", "7.0", 0},
    };
    for (const Case& c : cases)
    {
        const int result = CompareVersionTexts(c.a, c.b);
        // Only the sign of the result counts. The subtraction reduces any size to 1, 0 or -1: a
        // result of 5 gives 1 - 0 = 1.
        EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << c.a << " vs " << c.b;
    }
}

TEST(HostRunLoop, WorkAfterDelayZeroRunsOnTheNextTurnInOrder)
{
    HostRunLoop::Reset();
    std::string order;
    // "c" is queued while the first turn is already running. A turn that kept going until the
    // queue was empty would give "abc" at once; here "c" has to wait for the second turn.
    HostRunLoop::PerformAfterDelay([&] {
        order += "a";
        HostRunLoop::PerformAfterDelay([&] { order += "c"; }, 0.0);
    }, 0.0);
    HostRunLoop::PerformAfterDelay([&] { order += "b"; }, 0.0);
    EXPECT_EQ("", order);
    HostRunLoop::RunOneTurn(0.0);
    EXPECT_EQ("ab", order);
    HostRunLoop::RunOneTurn(0.0);
    EXPECT_EQ("abc", order);
}

TEST(HostObjects, LiveUntilTheirLastRelease)
{
    // The creator holds the first count, so it takes two releases to balance the creation and the
    // Retain. The object is not read after the second.
    HostError* error = new HostError(42, "lost", "cable");
    error->Retain();
    EXPECT_EQ(2, error->RetainCount());
    error->Release();
    EXPECT_EQ(1, error->RetainCount());
    EXPECT_EQ(42, error->Code());
    error->Release();
}
}
