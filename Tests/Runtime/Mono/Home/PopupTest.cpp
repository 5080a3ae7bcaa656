// The colour widget and the dimmer widget with their pop-ups against the simulator, and the
// waiting look of every pop-up and list widget.
#include "Tests/Runtime/Mono/Home/PopupWorld.h"

namespace home_tests
{
namespace
{
using varav::homeserver::EncodeFrame;

class Popups : public PopupWorld
{
};


TEST_F(Popups, ColourWidgetSendsTheBlackButtonOnceAndFollowsAReceivedColourWithoutEchoingIt)
{
    Connect();
    Make("02 0", {"0 1 0 0", "1 0 0 1"});
    EXPECT_EQ(kLook0, P("Answer", "7 0"));
    P("Tap");
    Frames(2);
    // At the carrier at world scale 1, over a visible shade.
    EXPECT_EQ("True | (1,1,1) | 0 | (0,0,0,1)", P("PickerState"));
    EXPECT_EQ("True True", P("ShadeShown"));
    P("TapBlack");
    Frames(2);
    P("TapBlack");
    Frames(2);
    EXPECT_EQ("4278190080", SentAfter(1));
    const auto sent = Commands(kFirstId);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ((std::vector<uint8_t>{0x71, 0x40, 0x23, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xEC}), EncodeFrame(sent[0]));
    ASSERT_TRUE(Answered());

    // Red with a transparent alpha byte: look 1, the picker at opaque red, nothing sent back
    // although the picker reports the colour it was moved to.
    EXPECT_EQ(kLook1, P("Answer", "7 255"));
    EXPECT_EQ("True | (1,1,1) | 0 | (1,0,0,1)", P("PickerState"));
    // Black with any alpha is look 0.
    EXPECT_EQ(kLook0, P("Answer", "7 1426063360"));
    Quiet();
    EXPECT_EQ("4278190080", Sent());

    // The shade's tap closes the picker.
    P("TapCorner");
    Frames(2);
    EXPECT_EQ("False | (1,1,1) | 0 | (0,0,0,1)", P("PickerState"));
}

TEST_F(Popups, ColourWidgetSendsADraggedColourAtMostOnceInItsIntervalAndTheLastOnRelease)
{
    Connect();
    Make("02 1", {"0 1 0 0", "1 0 0 1"});
    P("Answer", "7 0");
    P("Tap");
    Frames(2);
    // In the middle of the screen over a shade that is not drawn.
    EXPECT_EQ("True | (1,1,1) | 0 | (0,0,0,1)", P("PickerState"));
    EXPECT_EQ("True False", P("ShadeShown"));
    // A press long after the last interaction: the toolkit reports the touched colour before the
    // press, so it goes out at once. Then four seconds of dragging over ever new colours, one
    // report a frame; each answer counts as an interaction too.
    Frames(100);
    P("Wheel", "press 0.2 0 0");
    std::vector<double> sentAt;
    size_t count = 0;
    for (int frame = 0; frame <= 240; ++frame)
    {
        if (Commands(kFirstId).size() > count)
        {
            count = Commands(kFirstId).size();
            sentAt.push_back(std::stod(P("Now")));
        }
        P("Wheel", "move 0 " + std::to_string((frame + 1) / 255.0f) + " 0");
        world.Step(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_EQ(3u, sentAt.size());
    EXPECT_EQ("4278190131", Sent().substr(0, 10));
    // Seen at the simulator a frame or two after they went out.
    EXPECT_GE(sentAt[1] - sentAt[0], 1.5 - 2 * kFrame);
    EXPECT_GE(sentAt[2] - sentAt[1], 1.5 - 2 * kFrame);
    // The release sends the last colour, which differs from the last one sent.
    P("Wheel", "release");
    SentAfter(4);
    EXPECT_EQ(4u, Commands(kFirstId).size());
    // A release on the colour last sent sends nothing.
    ASSERT_TRUE(Answered());
    P("Wheel", "release");
    Quiet();
    EXPECT_EQ(4u, Commands(kFirstId).size());
}

TEST_F(Popups, ColourWidgetOpensNothingUnsetOrInModeTwo)
{
    for (const char* mode : {"-1", "2"})
    {
        Make(std::string("02 ") + mode, {"0 1 0 0"});
        P("Tap");
        Frames(2);
        EXPECT_EQ("False", P("PickerState").substr(0, 5)) << mode;
        EXPECT_EQ("hidden", P("ShadeShown")) << mode;
    }
}
} // namespace
} // namespace home_tests

namespace home_tests
{
namespace
{
class Dimmer : public PopupWorld
{
};

TEST_F(Dimmer, ButtonsSendTheSwitchOnEveryPressAndTheSliderTheLevelOnItsSecondParameter)
{
    Connect();
    Make("19 -1", {"0 1 0 0"});
    P("StyleDimmer");
    P("Answer", "3 0");
    // The carrier takes the off button's picture and colour once both parameters are answered.
    // Its text keeps the colour of look 0, which it showed while waiting.
    EXPECT_EQ("(0,0,1,1) (0,0.5) | (0,0,1,1) | False", P("Answer", "second 10 0.5"));
    P("Tap");
    Frames(2);
    EXPECT_EQ("True | 0 | 0.5", P("DimmerState"));
    // Over a drawn shade, as every pop-up that covers much of the plan.
    EXPECT_EQ("True True", P("ShadeShown"));
    P("TapOn");
    Frames(2);
    P("TapOn");
    Frames(2);
    EXPECT_EQ("1 1", SentAfter(2));
    ASSERT_TRUE(Answered());
    EXPECT_EQ("(1,0,0,1) (0.5,0) | (0,0,1,1) | False", P("Look"));
    P("ReleaseSlider", "0.42");
    EXPECT_EQ("0.420", SentAfter(1, kSecondId));
    EXPECT_EQ("1 1", Sent());
    ASSERT_TRUE(Answered());
    // A level from the server moves the slider and is not answered.
    P("Answer", "second 10 0.25");
    Quiet();
    EXPECT_EQ("True | 1 | 0.25", P("DimmerState"));
    EXPECT_EQ("0.420", Sent(kSecondId));
    // The shade's tap hides the panel.
    P("TapCorner");
    Frames(2);
    EXPECT_EQ("False | 1 | 0.25", P("DimmerState"));
}

TEST_F(Dimmer, ShowsLookZeroWhileTheSwitchWaitsAndOpensInEveryMode)
{
    for (const char* mode : {"-1", "0", "1", "2", "3"})
    {
        Make(std::string("19 ") + mode, {"0 1 0 0"});
        P("StyleDimmer");
        // The switch unanswered: a level frame shows look 0, not the off button.
        EXPECT_EQ("(1,0,0,1) (1,0) | (0,0,1,1) | False", P("Answer", "second 10 0.3")) << mode;
        P("Tap");
        Frames(2);
        EXPECT_EQ("True | 0 | 0.3", P("DimmerState")) << mode;
        P("TapCorner");
        Frames(2);
    }
}

class Waiting : public PopupWorld
{
};

// While its first answer is outstanding every pop-up and list widget dims its carrier's
// background; all but the triggers and the blinking toggle dim the text as well.
TEST_F(Waiting, PendingLooksDimTheBackgroundAndForMostTheText)
{
    struct Case
    {
        const char* kind;
        bool text;
    };
    const Case cases[] = {{"02", true}, {"03", true}, {"08", true}, {"09", true}, {"11", true}, {"13", true},
                          {"04", false}, {"10", false}, {"17", false}};
    for (const Case& c : cases)
    {
        Make(std::string(c.kind) + " 0", {"0 1 0 0"});
        EXPECT_EQ(std::string("(0.5,0.5,0.5,0.25) (0,0) | ") + (c.text ? "(0,0,0,0.25)" : "(0,0,0,1)") + " | False", P("Reenable"))
            << c.kind;
    }
}
} // namespace
} // namespace home_tests
