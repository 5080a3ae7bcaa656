// The session component: its status label through the driver's events, its two animations over
// frames on the manual clock, and a whole session against the simulator in-process, drawn on the
// pbuffer and paused through the component.
#include <algorithm>
#include <cmath>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/Mono/Home/HomeWorld.h"
#include "Tools/HomeServer/HomeServer.h"

namespace home_tests
{
namespace
{
using varav::homeserver::FrameRecord;
using varav::homeserver::HomeServer;
using varav::homeserver::HomeServerOptions;

class Session : public HomeWorld
{
protected:
    // The coroutines the session component runs.
    int Coroutines()
    {
        Object* object = Object::FindLoadedObject(std::stoi(Call("SessionCases", "Id")));
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object);
        return behaviour != nullptr ? behaviour->CountCoroutines() : -1;
    }
};

float Alpha(const std::string& text) { return std::stof(text); }

float EaseOutExpo(float a, float b, float t) { return a + (b - a) * (1.0f - std::pow(2.0f, -10.0f * t)); }

TEST_F(Session, TheLabelTellsTheSessionsStateInItsColoursTextAndWidth)
{
    // Until the first event: empty, on the pending colour, passive, under the session's object.
    EXPECT_EQ("(1,0.5,0,1) | 0.1 0.1 |  | SessionStatus True 31 False", Call("SessionCases", "Create"));
    struct Case
    {
        const char* event;
        const char* label;
    };
    const Case cases[] = {
        // The pulse's first step has already made the colour transparent.
        {"connecting", "| 0.1 0.1 | ... | SessionStatus True 31 False"},
        // Online, the label says so in a word, as wide as the word takes.
        {"state 1", "(0,1,0,0.5) | 0.283 0.1 | connected | SessionStatus True 31 False"},
        {"state 5 the server did not answer", "(1,0,0,1) | 0.8 0.1 | the server did not answer | SessionStatus True 31 False"},
        // A rejection without a reason of its own names what the resident can mend, on as many
        // lines as it takes, the label as tall as they are.
        {"state 3", "(1,0,0,1) | 0.8 0.2 | user name or password not\naccepted | SessionStatus True 31 False"},
        {"download 0.424,0,0", "(1,0.5,0,0.597) | 0.3 0.1 | 42 % | SessionStatus True 31 False"},
        {"download 1,1,0", "(0,1,0,0.5) | 0.3 0.1 | connected | SessionStatus True 31 False"},
        // A failed download says why on the widened label.
        {"download 0.5,1,2,disk full", "(1,0,0,1) | 0.8 0.2 | Not enough space to keep\nthe plan | SessionStatus True 31 False"},
        {"available", "(0,1,0,0.5) | 0.283 0.1 | connected | SessionStatus True 31 False"},
        {"ready", "(0,1,0,0.5) | 0.283 0.1 | connected | SessionStatus True 31 False"},
        {"connection", "(1,0,0,1) | 0.1 0.1 |  | SessionStatus True 31 False"},
        {"frame", "(0,1,0,0.5) | 0.283 0.1 | connected | SessionStatus True 31 False"},
        {"disconnected", "(1,0.5,0,1) | 0.1 0.1 | ... | SessionStatus True 31 False"},
    };
    for (const Case& c : cases)
    {
        std::string label = Call("SessionCases", "Raise", c.event);
        if (c.label[0] == '|')
            label = label.substr(label.find(" | ") + 1);
        EXPECT_EQ(c.label, label) << c.event;
    }
    // The download's alpha in full: 0.3 + 0.7 x 0.424.
    Call("SessionCases", "Raise", "download 0.424,0,0");
    EXPECT_NEAR(0.5968f, Alpha(Call("SessionCases", "Alpha")), 1e-5f);
    // What the label shows is no line of a user's log (the home logs what happened); among the
    // developers' lines every reason shown is logged as the label shows it, its lines apart.
    EXPECT_EQ("", Call("HomeRig", "TakeLogs"));
    Call("SessionCases", "DebugLines", "1");
    Call("SessionCases", "Raise", "state 3");
    Call("SessionCases", "Raise", "state 1");
    Call("SessionCases", "Raise", "frame");
    Call("SessionCases", "DebugLines", "0");
    EXPECT_EQ("Session: status label shows 2 line(s): user name or password not | accepted\n"
              "Session: status label shows 1 line(s): connected",
              Call("HomeRig", "TakeLogs"));
}

// Every reason is told whole: on as many lines as it takes (the longest the client gives, a refused
// login over a stored plan, on four), a word no line holds (a host of 300 letters) said shorter.
TEST_F(Session, EveryReasonIsToldWholeAndAWordTooLongForALineShorter)
{
    struct Case
    {
        std::string event;
        std::string label;
    };
    const Case cases[] = {
        {"state 5 out of date: user name or password not accepted; not tried again until the profile is changed",
         "| 0.8 0.4 | out of date: user name or\npassword not accepted; not\ntried again until the profile is\nchanged | SessionStatus True 31 False"},
        {"state 5 no such host " + std::string(300, 'h') + ":18000",
         "| 0.8 0.2 | no such host\n" + std::string(22, 'h') + "\u2026 | SessionStatus True 31 False"},
        {"state 5 " + std::string(300, 'h'), "| 0.8 0.1 | " + std::string(22, 'h') + "\u2026 | SessionStatus True 31 False"},
    };
    Call("SessionCases", "Create");
    for (const Case& c : cases)
    {
        std::string label = Call("SessionCases", "Raise", c.event);
        label = label.substr(label.find(" | ") + 1);
        EXPECT_EQ(c.label, label) << c.event;
    }
}

// A reason is told in letters as tall as the tab names', black or white, whichever stands out
// more on the label's colour; a path in it is shown as the name of the file alone, the whole text
// going to the log.
TEST_F(Session, AReasonReadsOnItsColourAndNamesFilesWithoutTheirFolders)
{
    Call("SessionCases", "Create");
    Call("SessionCases", "Raise", "state 5 the server did not answer");
    EXPECT_EQ("0,0,0 1", Call("SessionCases", "TextLook")) << "black on the error red";
    Call("HomeRig", "TakeLogs");
    Call("SessionCases", "DebugLines", "1");
    Call("SessionCases", "Raise", "download 0.5,1,2,cannot open /home/anna/.local/app/Documents/demo.download: no such device");
    Call("SessionCases", "DebugLines", "0");
    std::string label = Call("SessionCases", "Label");
    std::replace(label.begin(), label.end(), '\n', ' ');
    EXPECT_NE(std::string::npos, label.find("| cannot open demo.download: no such device |")) << label;
    EXPECT_EQ(std::string::npos, label.find("anna")) << label;
    const std::string logs = Call("HomeRig", "TakeLogs");
    EXPECT_NE(std::string::npos, logs.find("Session: status reason: cannot open /home/anna/.local/app/Documents/demo.download: no such device"))
        << logs;

    struct Case
    {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"no such file /var/lib/x/plan.db.", "no such file plan.db."},
        {"\"C:\\Users\\anna\\home.db\" is locked", "\"home.db\" is locked"},
        {"path=/tmp/run/", "path=run"},
        {"see http://cam.local/snapshot now", "see http://cam.local/snapshot now"},
        {"a/b and / alone", "a/b and / alone"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, Call("SessionCases", "WithoutFolders", c.text)) << c.text;

    // Each of the label's colours has a text colour with a contrast of 4.5:1 or more.
    const std::pair<const char*, const char*> colours[] = {
        {"1 0 0", "0,0,0"}, {"1 0.5 0", "0,0,0"}, {"0.5 0 0", "1,1,1"}, {"0 0 0.6", "1,1,1"}, {"0 1 0", "0,0,0"}};
    for (const auto& [colour, text] : colours)
        EXPECT_EQ(text, Call("SessionCases", "ReadableOn", colour)) << colour;
}

// The label tells a failure in a resident's words, what the log keeps in the protocol's and the
// file system's; a reason the client has no words for is shown as it came.
TEST_F(Session, AFailureIsToldInAResidentsWords)
{
    struct Case
    {
        const char* technical;
        const char* words;
    };
    const Case cases[] = {
        {"Refused", "The server turned the connection down"},
        {"unexpected handshake reply", "The server's answer was not understood; trying again"},
        {"no handshake reply in time", "The server did not answer"},
        {"Connection refused", "The server can't be reached"},
        {"digest mismatch", "The home's plan arrived damaged; trying again in 10 s"},
        {"the connection was lost before the download ended", "The download of the home's plan was cut short; trying again in 10 s"},
        {"the announced size is above the download limit: 4294967295", "The home's plan is too large for this device"},
        {"nothing of the download received in time", "The download of the home's plan stopped; trying again in 10 s"},
        {"server could not read the file", "The server could not read the home's plan; trying again in 10 s"},
        {"the server sent more bytes than it announced", "The home's plan arrived damaged; trying again in 10 s"},
        {"server has no configuration", "The server has no plan of the home yet; trying again in 10 s"},
        {"server aborted the transfer", "The server broke off the download of the home's plan; trying again in 10 s"},
        {"unknown end status", "The end of the plan's download was not understood; trying again in 10 s"},
        {"cannot read /home/anna/Documents/demo.download", "The downloaded plan could not be read; trying again in 10 s"},
        {"out of date: server could not read the file", "out of date: the server could not read the home's plan; trying again in 10 s"},
        {"cannot store the configuration: Disk full. Path demo.download", "Not enough space to keep the plan"},
        {"Disk full. Path demo.download", "Not enough space to keep the plan"},
        {"Access to the path \"/home/anna/Documents/demo.download\" is denied.", "The plan can't be kept: its folder can't be written to"},
        {"settings cannot be saved: /home/anna/Documents is read-only", "Changes can't be saved: the settings folder is read-only"},
        {"settings cannot be saved: /home/anna/Documents/varav-local.db can't be read", "The settings file can't be read"},
        {"settings cannot be saved: /home/anna/Documents/varav-local.db: no room left on its disk",
         "Changes can't be saved: no room left on the disk"},
        {"out of date: no handshake reply in time", "out of date: the server did not answer"},
        {"out of date: connecting\u2026", "out of date: connecting\u2026"},
        {"user name or password not accepted", "user name or password not accepted"},
        {"no plan named \"anna\" in the configuration", "no plan named \"anna\" in the configuration"},
        // A stored plan of random bytes, or one the database library finds malformed, is damaged;
        // one over a bound keeps its reason.
        {"The stored plan was refused: not a database", "The stored plan was damaged and is downloaded again"},
        {"The stored plan was refused: damaged: database disk image is malformed", "The stored plan was damaged and is downloaded again"},
        {"The stored plan was refused: holds a view: plan", "The stored plan was refused: holds a view: plan"},
        {"the port is a number from 1 to 65535", "the port is a number from 1 to 65535"},
    };
    Call("SessionCases", "Create");
    for (const Case& c : cases)
        EXPECT_EQ(c.words, Call("SessionCases", "Words", c.technical)) << c.technical;
}

TEST_F(Session, ThePulseSwellsByTheEasingAndTwoConnectsLeaveOne)
{
    Call("SessionCases", "Create");
    Frames(2);
    Call("SessionCases", "Raise", "connecting");
    // The pulse's first step ran at once, with the last frame's time.
    EXPECT_NEAR(EaseOutExpo(0.0f, 1.0f, 1.0f / 60.0f), Alpha(Call("SessionCases", "Alpha")), 2e-4f);
    Frames(20);
    EXPECT_EQ(1, Coroutines());
    // A second connect while the first pulse is well under way starts it again from transparent,
    // and only that one runs.
    Call("SessionCases", "Raise", "connecting");
    EXPECT_EQ(1, Coroutines());
    for (int frame = 2; frame <= 60; ++frame)
    {
        world.Step(kFrame);
        const float t = float(frame) / 60.0f;
        ASSERT_NEAR(EaseOutExpo(0.0f, 1.0f, t), Alpha(Call("SessionCases", "Alpha")), 2e-4f) << frame;
        if (frame == 30)
        {
            EXPECT_NEAR(0.96875f, Alpha(Call("SessionCases", "Alpha")), 2e-4f);
        }
    }
    // Past the top it falls again the same way (the sum of the steps may reach the top a frame late).
    Frames(30);
    EXPECT_NEAR(EaseOutExpo(0.0f, 1.0f, 0.5f), Alpha(Call("SessionCases", "Alpha")), 4e-3f);
    // A state report stops every pulse: the online colour stays.
    Call("SessionCases", "Raise", "state 1");
    EXPECT_EQ(0, Coroutines());
    Frames(10);
    EXPECT_EQ("0.5", Call("SessionCases", "Alpha"));
}

TEST_F(Session, AFrameDuringAFlashStartsItAgainFromTransparent)
{
    Call("SessionCases", "Create");
    Frames(2);
    Call("SessionCases", "Raise", "frame");
    Frames(20);
    EXPECT_NEAR(EaseOutExpo(0.0f, 0.5f, 21.0f / 60.0f), Alpha(Call("SessionCases", "Alpha")), 2e-4f);
    Call("SessionCases", "Raise", "frame");
    EXPECT_EQ(1, Coroutines());
    EXPECT_EQ("0.5", Call("SessionCases", "Alpha"));
    world.Step(kFrame);
    EXPECT_NEAR(EaseOutExpo(0.0f, 0.5f, 2.0f / 60.0f), Alpha(Call("SessionCases", "Alpha")), 2e-4f);
    // The flash ends by itself just past a second, at the online colour.
    Frames(70);
    EXPECT_EQ(0, Coroutines());
    const std::string settled = Call("SessionCases", "Alpha");
    Frames(5);
    EXPECT_NEAR(0.5f, Alpha(settled), 1e-3f);
    EXPECT_EQ(settled, Call("SessionCases", "Alpha"));
}

TEST_F(Session, AReasonShownDuringAFlashKeepsItsColour)
{
    Call("SessionCases", "Create");
    Frames(2);
    // A keep-alive's flash is under way when a download fails: the failure's red must not fade
    // back to the online colour under the flash's later steps.
    Call("SessionCases", "Raise", "frame");
    Frames(10);
    EXPECT_EQ("(1,0,0,1) | 0.8 0.1 | configuration refused | SessionStatus True 31 False",
              Call("SessionCases", "Raise", "download 0.5,1,2,configuration refused"));
    EXPECT_EQ(0, Coroutines());
    Frames(70);
    EXPECT_EQ("(1,0,0,1) | 0.8 0.1 | configuration refused | SessionStatus True 31 False", Call("SessionCases", "Label"));
    EXPECT_EQ("", Call("HomeRig", "TakeLogs"));
}

// The label's pixels in a box from the bottom left of the screen: the greenest of them, where the
// online colour shows between the letters, and how many are dark, the letters of "connected".
struct LabelPixels
{
    std::array<int, 4> greenest{};
    int dark = 0;
};

LabelPixels LabelIn(int left, int right, int top)
{
    LabelPixels seen;
    int most = -1000;
    for (int y = 0; y < top; ++y)
        for (int x = left; x < right; ++x)
        {
            const std::array<int, 4> p = Device().Pixel(x, y);
            if (p[1] - p[0] > most)
            {
                most = p[1] - p[0];
                seen.greenest = p;
            }
            seen.dark += p[0] + p[1] + p[2] < 200;
        }
    return seen;
}

TEST_F(Session, AWholeSessionDrawsTheOnlineColourInTheBottomRightCorner)
{
    HomeServerOptions options;
    options.port = 0;
    options.maxSeconds = 60;
    HomeServer server(options);
    ASSERT_TRUE(server.Start());
    Call("SessionCases", "Create");
    Call("SessionCases", "Connect", std::to_string(server.Port()));
    ASSERT_TRUE(FramesUntil([&] { return Call("SessionCases", "Connected") == "True"; }));
    // Past the fade-in of the last frame received.
    Frames(90);
    EXPECT_EQ("(0,1,0,0.5) | 0.283 0.1 | connected | SessionStatus True 31 False", Call("SessionCases", "Label"));
    // The view is 2 units high: the label of 0.1 is 10 of the 200 pixels, as wide as its word.
    EXPECT_EQ("171.739 0 200 10", Call("SessionCases", "ScreenBox"));
    const std::array<int, 4> background = Device().Pixel(kScreen / 2, kScreen / 2);
    const LabelPixels label = LabelIn(173, kScreen, 10);
    // The background is white: the half-transparent green takes half of red and blue away.
    ASSERT_LT(label.greenest[0], background[0] - 60) << "no label drawn";
    EXPECT_NEAR(background[0] / 2, label.greenest[0], 3);
    EXPECT_NEAR(255 / 2 + background[1] / 2, label.greenest[1], 3);
    EXPECT_NEAR(background[2] / 2, label.greenest[2], 3);
    EXPECT_GT(label.dark, 5) << "no word on the label";

    // A smaller display: the label moves to the new corner with the next frames.
    world.SetScreenSize(160, 120);
    Frames(3);
    // The view is 2 units high: 0.1 is 6 of its 120 pixels.
    EXPECT_EQ("143.044 0 160 6", Call("SessionCases", "ScreenBox"));
    const LabelPixels moved = LabelIn(145, 160, 6);
    ASSERT_LT(moved.greenest[0], background[0] - 60) << "no label drawn in the new corner";
    EXPECT_NEAR(background[0] / 2, moved.greenest[0], 3);
    EXPECT_NEAR(255 / 2 + background[1] / 2, moved.greenest[1], 3);
}
} // namespace
} // namespace home_tests
