// Scripts reach the shell through VaravEngine.Handheld, the iPhone classes and VaravEngine.Cursor:
// movies with their background bytes, vibration, orientation requests, the idle timer and the
// cursor manager.
#include <gtest/gtest.h>

#include "Platform/Shell/DeviceInfo.h"

#include <deque>
#include <string>
#include <vector>

#include "Platform/CoreLocation/CoreLocation.h"
#include "Runtime/Player/Input/MotionSensors.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/Varav/FullScreenVideoPlayer.h"
#include "Classes/Varav/PlatformServices.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Misc/CursorManager.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"

namespace
{
// The tests run script methods by name and check what arrives on the native side: movie requests,
// system sounds, player settings, orientation, the cursor and the input store. The base fixture
// puts a recorder in place of the movie player, so its tests see the arguments only. The movie
// fixture swaps in the shell's own player over a fake kit, where a movie is looked for only after
// a turn of the run loop. Most of this state is global, so fixtures and tests clear or restore
// what they touch.
struct Played
{
    std::string path;
    // Kept as integers so that a failed comparison prints numbers instead of characters.
    std::vector<int> background;
    int control, scaling;
};
// The movie player is installed as a plain function pointer and has no object to record into,
// hence the global. The fixture empties it before each test.
std::vector<Played> gPlayed;

// Copies the four bytes at once, since the pointer belongs to the caller and need not outlive the
// call. The fixed true is what the script then sees as a successful play.
bool RecordMovie(const std::string& path, const unsigned char background[4], int control, int scaling)
{
    gPlayed.push_back({path, {background[0], background[1], background[2], background[3]}, control, scaling});
    return true;
}

void HandheldBindingsRegisterClassesWithTextures()
{
    RegisterTextureClasses();
}

TEST(MovieBackground, ChannelsBecomeBytes)
{
    // Values are clamped to 0 to 1 and then rounded to the nearest byte. 0.5 gives 127.5 and
    // becomes 128, and 0.999 gives about 254.7 and becomes 255, where cutting off the fraction
    // would give 127 and 254.
    const std::pair<float, int> cases[] = {{-0.2f, 0}, {0.5f, 128}, {1.7f, 255}, {0.0f, 0}, {1.0f, 255}, {0.999f, 255}, {0.2f, 51}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, MovieColorByte(c.first)) << c.first;
}

class HandheldBindingsTest : public ::testing::Test
{
protected:
    HandheldBindingsTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false, &HandheldBindingsRegisterClassesWithTextures)
    {
        RegisterShellBindings();
        gPlayed.clear();
        ClearPlayedSystemSounds();
        SetFullScreenMoviePlayer(&RecordMovie);
    }
    ~HandheldBindingsTest() override
    {
        // Removes the recorder so that no later test plays into gPlayed.
        SetFullScreenMoviePlayer(nullptr);
        // A test that stops at a failed assertion may leave the indicator showing, so it is hidden
        // here in any case.
        HideActivityIndicator();
    }

    // "Older..." methods are those of the older input names' script.
    std::string Call(const char* method)
    {
        if (std::string(method).compare(0, 5, "Older") == 0)
            return CallStaticText(m_World.Script("OlderInput"), method + 5);
        // The prefix only selects the script and is cut off before the call: OlderCompare runs
        // Compare in OlderInput, while any other name goes to Device unchanged.
        return CallStaticText(m_World.Script("Device"), method);
    }
    // The argument is a managed object, such as a string or a texture's wrapper, and not a native
    // pointer. A null result comes back as an empty string.
    std::string Call(const char* method, void* argument)
    {
        void* args[1] = {argument};
        MonoObject* result = CallStatic(m_World.Script("Device"), method, args, 1);
        return result != nullptr ? StringFromManagedString(reinterpret_cast<MonoString*>(result)) : "";
    }

    ScopedRecordingGfxDevice m_Device;
    ScriptingTestWorld m_World;
};

TEST_F(HandheldBindingsTest, MoviesGetTheirBackgroundAsBytesAndTheirModes)
{
    EXPECT_EQ("True", Call("PlayMovies"));
    ASSERT_EQ(2u, gPlayed.size());
    EXPECT_EQ("Data/Raw/intro.mp4", gPlayed[0].path);
    EXPECT_EQ((std::vector<int>{0, 128, 255, 255}), gPlayed[0].background);
    // The two movies use different control and scaling modes, 0 and 1 against 2 and 3, so mixed-up
    // arguments or movies would show.
    EXPECT_EQ(0, gPlayed[0].control);
    EXPECT_EQ(1, gPlayed[0].scaling);
    EXPECT_EQ("Data/Raw/old.mp4", gPlayed[1].path);
    EXPECT_EQ((std::vector<int>{0, 255, 255, 64}), gPlayed[1].background);
    EXPECT_EQ(2, gPlayed[1].control);
    EXPECT_EQ(3, gPlayed[1].scaling);

    SetFullScreenMoviePlayer(nullptr);
    // With no player installed the script gets False, so the True above came from the recorder.
    EXPECT_EQ("False", Call("PlayMovies"));
}

// Scripts' movies through the shell's own player, over the movie player kit's fake.
class HandheldMoviesTest : public HandheldBindingsTest
{
protected:
    // The base constructor has already installed the recorder, so setting the player here replaces
    // it and the movies really run. The base destructor clears this player again.
    HandheldMoviesTest()
    {
        SetManagerAtIndex(kBuildSettings, CreateManagerFromCode(BuildSettings::GetClassIDStatic()));
        HostRunLoop::Reset();
        ResetMediaPlayerKit();
        SetPlayerPause(kPlayerRunning);
        SetFullScreenMoviePlayer(&PlayMovieAutoDetect);
    }
    ~HandheldMoviesTest() override
    {
        StopFullScreenMovie();
        // The turn runs whatever the stop has left on the run loop, and it must come before the
        // loop and the kit are reset underneath it.
        Turn();
        HostRunLoop::Reset();
        ResetMediaPlayerKit();
    }

    std::string Movie(const char* method, const std::string& path)
    {
        void* args[1] = {NewManagedString(path.c_str())};
        MonoObject* result = CallStatic(m_World.Script("Movies"), method, args, 1);
        // A null result reads as "null" here, which keeps a method that returns nothing apart from
        // one that returns empty text.
        return result != nullptr ? StringFromManagedString(reinterpret_cast<MonoString*>(result)) : "null";
    }
    static void Turn() { HostRunLoop::RunOneTurn(0.0); }
    // Null while no movie is presented, which includes the time between a play request and the
    // next turn. Background dereferences the result without checking, so it may only be called
    // once a movie is known to be playing.
    static MPMoviePlayerController* Playing()
    {
        MPMoviePlayerViewController* controller = GetPresentedMoviePlayerViewController();
        return controller != nullptr ? controller->moviePlayer() : nullptr;
    }
    static std::vector<float> Background()
    {
        const float* colour = Playing()->backgroundColor;
        return std::vector<float>(colour, colour + 4);
    }
};

// The path-only form plays over opaque black with control mode 0 (full controls, style 2) and
// scaling mode 1; a relative path that would leave Data/Raw/ plays nothing ('|' is a NUL here).
TEST_F(HandheldMoviesTest, PathsOfTheHandheldFormAndTheRefusedOnes)
{
    const std::string raw = GetBundlePath() + "/Data/Raw/";
    // The second refused path shows that the check follows the whole path: a/.. leads back to
    // Data/Raw, and the next .. leaves it. The absolute path is accepted as it stands, so the
    // limit applies to relative paths only.
    const struct
    {
        const char* path;
        std::string url; // empty: refused
        bool isFile;
    } cases[] = {
        {"intro.mp4", raw + "intro.mp4", true},
        {"/abs.mp4", "/abs.mp4", true},
        {"http://h/x", "http://h/x", false},
        {"../x.mp4", "", false},
        {"a/../../x.mp4", "", false},
        {"intro|.mp4", "", false},
    };
    for (const auto& c : cases)
    {
        ConsoleCapture console;
        // The script gets True for the refused paths as well. A refusal can only be seen in the
        // console message and in the missing movie.
        EXPECT_EQ("True", Movie("Play", c.path)) << c.path;
        Turn();
        if (c.url.empty())
        {
            EXPECT_EQ(nullptr, Playing()) << c.path;
            EXPECT_EQ(0u, console.Text().find("Movie not played: \"")) << c.path;
            continue;
        }
        ASSERT_NE(nullptr, Playing()) << c.path;
        EXPECT_EQ(c.url, Playing()->contentURL().text) << c.path;
        EXPECT_EQ(c.isFile, Playing()->contentURL().isFileURL) << c.path;
        EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}), Background()) << c.path;
        EXPECT_EQ(2, Playing()->controlStyle) << c.path;
        EXPECT_EQ(1, Playing()->scalingMode) << c.path;
        EXPECT_EQ("", console.Text()) << c.path;
        // Needed before the next case, because a play request is ignored while a movie is running.
        StopFullScreenMovie();
    }
}

TEST_F(HandheldMoviesTest, ASecondPlayWhileOneRunsIsIgnoredAndStillAnswersTrue)
{
    EXPECT_EQ("True", Movie("Play", "first.mp4"));
    // This request comes before the first movie has been presented and the third comes after. Both
    // are ignored, so a movie counts as running from the moment it is asked for.
    EXPECT_EQ("True", Movie("Play", "second.mp4"));
    Turn();
    ASSERT_NE(nullptr, Playing());
    EXPECT_EQ(GetBundlePath() + "/Data/Raw/first.mp4", Playing()->contentURL().text);
    EXPECT_EQ("True", Movie("Play", "third.mp4"));
    Turn();
    EXPECT_EQ(GetBundlePath() + "/Data/Raw/first.mp4", Playing()->contentURL().text);
}

// The older forms: two arguments are control mode 0 and scaling mode 1, three keep the control
// mode given (2, which a touch cancels); the URL forms play what holds "://" as a URL.
TEST_F(HandheldMoviesTest, TheOlderFormsPassTheirModesAndTheURLFormsPlayURLs)
{
    const struct
    {
        const char* method;
        const char* path;
        std::string url;
        bool isFile;
        // This is the player's control style and not the script's control mode. The numbers run
        // the other way here: mode 0 gives style 2, and mode 2 gives style 0 with cancelling on
        // touch.
        int style;
        bool cancelOnTouch;
    } cases[] = {
        {"Older", "old.mp4", GetBundlePath() + "/Data/Raw/old.mp4", true, 2, false},
        {"OlderWithControl", "old.mp4", GetBundlePath() + "/Data/Raw/old.mp4", true, 0, true},
        {"OlderURL", "http://h/x", "http://h/x", false, 2, false},
        {"OlderURLWithControl", "http://h/x", "http://h/x", false, 0, true},
    };
    for (const auto& c : cases)
    {
        Movie(c.method, c.path);
        Turn();
        ASSERT_NE(nullptr, Playing()) << c.method;
        EXPECT_EQ(c.url, Playing()->contentURL().text) << c.method;
        EXPECT_EQ(c.isFile, Playing()->contentURL().isFileURL) << c.method;
        EXPECT_EQ(c.style, Playing()->controlStyle) << c.method;
        EXPECT_EQ(1, Playing()->scalingMode) << c.method;
        ASSERT_NE(nullptr, MoviePlayerContext::currentPlayingContext());
        EXPECT_EQ(c.cancelOnTouch, MoviePlayerContext::currentPlayingContext()->cancelOnTouch) << c.method;
        // The script's (0.2, 0.4, 1, 0) went through bytes 51, 102, 255, 0.
        EXPECT_EQ((std::vector<float>{0.2f, 0.4f, 1.0f, 0.0f}), Background()) << c.method;
        StopFullScreenMovie();
    }
}

TEST_F(HandheldBindingsTest, VibrationIsSystemSound4095)
{
    Call("Vibrate");
    // One script call leads to two sounds. Comparing the whole list fixes their number too, which
    // works because the fixture clears it first.
    EXPECT_EQ((std::vector<int>{4095, 4095}), GetPlayedSystemSounds());
}

// Each style a script names is kept as its int in the player settings, and the indicator shows on
// the game view in it; None shows none.
TEST_F(HandheldBindingsTest, TheLoadingIndicatorShowsOnTheGameViewInTheScriptsStyle)
{
    // Installs the player settings for this test only. The destructor takes them out again even
    // when an assertion ends the test early.
    struct Settings
    {
        Settings() { SetManagerAtIndex(kPlayerSettings, CreateManagerFromCode(GetManagerTable().m_ManagerClassIDs[kPlayerSettings])); }
        ~Settings() { SetManagerAtIndex(kPlayerSettings, nullptr); }
    } settings;
    const struct
    {
        const char* style;
        int value;
    } styles[] = {{"LargeWhite", 0}, {"SmallWhite", 1}, {"SmallGray", 2}, {"None", -1}};
    for (const auto& s : styles)
    {
        // The script returns the style's integer as text, so the conversion is checked on the
        // script's side before the stored setting is read.
        ASSERT_EQ(std::to_string(s.value), Call("StartIndicator", NewManagedString(s.style))) << s.style;
        ASSERT_NE(nullptr, GetPlayerSettingsIfLoaded());
        EXPECT_EQ(s.value, GetPlayerSettingsIfLoaded()->iosShowActivityIndicatorOnLoading) << s.style;
        if (s.value < 0)
        {
            // The previous style was stopped at the end of its pass, so no indicator is left over
            // and this shows that None starts none.
            EXPECT_EQ(ActivityIndicator::Instance(), nullptr) << "no style, no indicator";
            continue;
        }
        ASSERT_NE(ActivityIndicator::Instance(), nullptr) << s.style;
        EXPECT_EQ(ActivityIndicator::Instance()->style, s.value);
        EXPECT_TRUE(ActivityIndicator::Instance()->animating);
        // Centred on the game view, which covers the host's main screen (640 x 480 points).
        EXPECT_EQ(ActivityIndicator::Instance()->centerX, 320.0f);
        EXPECT_EQ(ActivityIndicator::Instance()->centerY, 240.0f);
        Call("StopIndicator");
        EXPECT_EQ(ActivityIndicator::Instance(), nullptr) << s.style;
    }
}

TEST_F(HandheldBindingsTest, VerticalOrientationAsksForPortraitOrLandscapeLeft)
{
    ScreenManager& screen = GetScreenManager();
    // The screen manager outlives the test, so its requested orientation is remembered here and
    // put back at the end.
    const int saved = screen.GetRequestedOrientation();
    Call("AskVertical", NewManagedString("false"));
    // False asks for orientation 3 and true for 1. Going through 3 first means that the later 1 is
    // a real change.
    EXPECT_EQ(3, screen.GetRequestedOrientation());
    Call("AskVertical", NewManagedString("true"));
    EXPECT_EQ(1, screen.GetRequestedOrientation());
    screen.SetRequestedOrientation(saved);
}

TEST_F(HandheldBindingsTest, IdleTimerAndIdentity)
{
    EXPECT_EQ("False True", Call("ScreenCanDarken"));
    // The native flag has the opposite sense: the script ends with True for a screen that can
    // darken, so the idle timer must not be disabled.
    EXPECT_FALSE(IsIdleTimerDisabled());
    // The vendor's identifier is the stored one; there is no advertising identifier.
    EXPECT_EQ("True True [" + std::string(GetVendorIdentifier()) + "] [] False", Call("Identity"));
}

TEST_F(HandheldBindingsTest, TheCursorGetsTheTextureAndHotspotOrNone)
{
    Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
    ASSERT_NE(nullptr, texture);
    Call("SetCursor", ToMonoObject(GetOrCreateManagedWrapper(texture)));
    const CursorManager::CursorRecord& set = CursorManager::Get().GetCurrentCursor();
    // The cursor record names the texture by instance ID and holds no pointer. It is read through
    // a reference, so these checks have to come before ResetCursor changes the cursor.
    EXPECT_EQ(texture->GetInstanceID(), set.texture);
    EXPECT_EQ(3.0f, set.hotspotX);
    EXPECT_EQ(4.0f, set.hotspotY);

    Call("ResetCursor");
    const CursorManager::CursorRecord& reset = CursorManager::Get().GetCurrentCursor();
    EXPECT_EQ(0, reset.texture);
    EXPECT_EQ(0.0f, reset.hotspotX);
    EXPECT_EQ(0.0f, reset.hotspotY);
    // Deleted only after the reset, when the cursor no longer names it.
    DeleteObject(texture);
}

TEST_F(HandheldBindingsTest, TheOlderInputNamesReadTheSameStore)
{
    // Touches and sensor readings live in global stores, so they are emptied before and after: a
    // leftover finger would change the count of two expected below.
    ResetInputStoreState();
    ResetShellSensorState();
    TouchView gameView;
    gameView.width = 320;
    gameView.height = 480;
    SetTouchGameView(&gameView);
    // Adding to the end of a deque leaves earlier elements where they are, so the references and
    // the pointers in down stay valid. A vector could move the fingers as it grows.
    std::deque<PlatformTouch> fingers;
    // The fingers start at (10, 20) and (50, 100), each y being twice its x.
    for (float at : {10.0f, 50.0f})
    {
        PlatformTouch& touch = fingers.emplace_back();
        touch.view = &gameView;
        touch.location = touch.previousLocation = Vector2f(at, at * 2.0f);
        touch.tapCount = 2;
    }
    std::vector<const PlatformTouch*> down = {&fingers[0], &fingers[1]};
    UpdateTouchSlotsFromEvent(down, down);
    // Closes the frame in which both fingers went down, so the move that follows belongs to a
    // later frame and is not merged with the beginning.
    AdvanceTouchFrame();
    fingers[1].location = Vector2f(70.0f, 90.0f);
    fingers[1].phase = kTouchMoved;
    // Only the second finger has changed, but the full set of fingers still down is passed along
    // with it. It moves from (50, 100) to (70, 90).
    UpdateTouchSlotsFromEvent(std::vector<const PlatformTouch*>{&fingers[1]}, down);
    AdvanceTouchFrame();
    PushAccelerationEvent(0.5f, -1.0f, 0.25f, 1.0);
    PushAccelerationEvent(0.0f, 1.0f, 0.0f, 1.1);

    EXPECT_EQ("2 True 2 [Index out of bounds.] [Index out of bounds.] True True", Call("OlderCompare"));
    EXPECT_EQ("False False True", Call("OlderMultiTouch"));

    // The last location: the console message while updates do not run, the fix once they do.
    {
        // Each reading has a capture of its own, so the message from this one cannot appear in the
        // check that expects an empty console.
        ConsoleCapture console;
        EXPECT_EQ("0 True 0 0", Call("OlderLocation"));
        EXPECT_EQ("Location service updates are not enabled. Check Handheld.locationServiceStatus before querying last location.\n",
                  console.Text());
    }
    EXPECT_EQ("1", Call("OlderStartLocation"));
    // Delivered after the start, since a fix needs running updates. The status goes from 0 to 1 on
    // the start and to 2 with the fix, and returns to 0 on the stop. The timestamp 1.5e9 reads as
    // 1500000000.
    DeliverLocation(CLLocation{1.5e9, 46.25, 7.5, 500, 3, 4});
    {
        ConsoleCapture console;
        EXPECT_EQ("2 True 46.25 1500000000", Call("OlderLocation"));
        EXPECT_EQ("", console.Text());
    }
    EXPECT_EQ("0", Call("OlderStopLocation"));
    // The view is a local variable whose address was handed out above, so it has to be withdrawn
    // before the test returns.
    SetTouchGameView(nullptr);
    ResetShellSensorState();
    ResetInputStoreState();
}

TEST(BackupMark, SetsAndClearsTheAttribute)
{
    TemporaryFolder folder;
    const std::string path = folder / "cached.bin";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fclose(file);
    // Marking can fail simply because the file system stores no such attributes. The test is then
    // skipped, since nothing after this point could be checked.
    if (!SetPathExcludedFromBackup(path, true))
        GTEST_SKIP() << "the file system keeps no user attributes";
    EXPECT_TRUE(IsPathExcludedFromBackup(path));
    EXPECT_TRUE(SetPathExcludedFromBackup(path, false));
    EXPECT_FALSE(IsPathExcludedFromBackup(path));
    // A path without a file answers false, so a caller can tell that nothing was marked.
    EXPECT_FALSE(SetPathExcludedFromBackup(folder / "missing", true));
}
} // namespace
