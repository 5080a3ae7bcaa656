// The list widgets against the simulator: selectors, hold button, toggles, triggers and the
// blinking toggle, with their lists opened by taps on the carrier and entries chosen by taps.
#include <cmath>
#include <sstream>

#include "Tests/Runtime/Mono/Home/PopupWorld.h"

namespace home_tests
{
namespace
{
class Lists : public PopupWorld
{
protected:
    void TapCarrier()
    {
        P("Tap");
        Frames(2);
    }
    void TapEntry(int index)
    {
        P("TapEntry", std::to_string(index));
        Frames(2);
    }
    // The finger held on the carrier with real time passing, for the sends to arrive.
    void Hold(double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            P("Hold");
            world.Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Dismiss()
    {
        P("TapCorner");
        Frames(2);
    }
};

const char* const kThree[] = {"0 1 0 0", "1 0 0 1", "2 0 1 0"};
#define THREE_LOOKS {kThree[0], kThree[1], kThree[2]}

TEST_F(Lists, SelectorSendsARepeatedChoiceOnlyWhenForcedAndIgnoresAFlaggedCarrier)
{
    Connect();
    Make("03 0", THREE_LOOKS);
    // A received state selects its entry without being answered.
    P("Answer", "3 0");
    TapCarrier();
    // At the carrier, untitled, the carrier's own background hidden, over a visible shade.
    EXPECT_EQ("True |  | 3 | 0 | True | (1,1,1) | 0 | ", P("ListState"));
    EXPECT_EQ("True", P("Look").substr(P("Look").size() - 4));
    EXPECT_EQ("True True", P("ShadeShown"));
    TapEntry(2);
    EXPECT_EQ("2", SentAfter(1));
    ASSERT_TRUE(Answered());
    TapEntry(2);
    Quiet();
    EXPECT_EQ("2", Sent());
    P("ForceSend");
    TapEntry(2);
    EXPECT_EQ("2 2", SentAfter(2));
    ASSERT_TRUE(Answered());
    Dismiss();
    EXPECT_EQ("False", P("ListState").substr(0, 5));
    EXPECT_EQ("(0,1,0,1) (0,1) | (0,1,0,1) | False", P("Look"));
    // A flagged carrier takes no clicks in any mode.
    P("UserFlag");
    TapCarrier();
    EXPECT_EQ("False", P("ListState").substr(0, 5));
    EXPECT_EQ("hidden", P("ShadeShown"));
}

TEST_F(Lists, SelectorsOpenOnScreenTitledInModeOneAndNothingInModeTwo)
{
    for (const char* kind : {"03", "11"})
    {
        Make(std::string(kind) + " 1", THREE_LOOKS);
        TapCarrier();
        EXPECT_EQ("True | Lamp | 3", P("ListState").substr(0, 15)) << kind;
        EXPECT_EQ("False", P("Look").substr(P("Look").size() - 5)) << kind;
        EXPECT_EQ("True False", P("ShadeShown")) << kind;
        Dismiss();
        Make(std::string(kind) + " 2", THREE_LOOKS);
        TapCarrier();
        EXPECT_EQ("False", P("ListState").substr(0, 5)) << kind;
    }
}

TEST_F(Lists, HoldButtonSendsOneWhilePressedAndAClampedStateBack)
{
    Connect();
    Make("09 0", THREE_LOOKS);
    P("Answer", "3 0");
    P("Press");
    Hold(0.5);
    EXPECT_EQ("1", Sent());
    P("Release");
    Frames(2);
    EXPECT_EQ("1 0", SentAfter(2));
    // The click of that touch opens nothing.
    EXPECT_EQ("False", P("ListState").substr(0, 5));
    ASSERT_TRUE(Answered());
    // Nine with three entries: the last entry is selected and its number goes out.
    P("Answer", "3 9");
    EXPECT_EQ("1 0 2", SentAfter(3));
    EXPECT_EQ("2", P("ListState").substr(P("ListState").find("| 3 | ") + 6, 1));
}

TEST_F(Lists, HoldButtonInTheListModeOpensTheListWithItsStateAndSendsNoPress)
{
    Connect();
    Make("09 1", THREE_LOOKS);
    P("Answer", "3 1");
    P("Press");
    Hold(0.3);
    EXPECT_EQ("False", P("ListState").substr(0, 5));
    P("Release");
    Frames(2);
    // Selecting the current entry again deselects it first.
    EXPECT_EQ("True | Lamp | 3 | 1 | True | (1,1,1) | 0 | 1", P("ListState"));
    EXPECT_EQ("True False", P("ShadeShown"));
    Quiet();
    EXPECT_EQ("", Sent());
    TapEntry(2);
    EXPECT_EQ("2", SentAfter(1));
}

TEST_F(Lists, CountingSelectorShowsTheLookBeforeItsStateAndAnswersAStateOutsideTheList)
{
    Connect();
    Make("11 0", THREE_LOOKS);
    EXPECT_EQ(kLook1, P("Answer", "3 2"));
    EXPECT_EQ("1", P("ListState").substr(P("ListState").find("| 3 | ") + 6, 1));
    Quiet();
    EXPECT_EQ("", Sent());
    // Zero lies before the first entry: entry 0 is selected and its state 1 goes out.
    P("Answer", "3 0");
    EXPECT_EQ("1", SentAfter(1));
    ASSERT_TRUE(Answered());
    TapCarrier();
    TapEntry(2);
    EXPECT_EQ("1 3", SentAfter(2));
}

TEST_F(Lists, ToggleSwitchesOnClicksAndOpensItsListWithTheClampedState)
{
    Connect();
    Make("13 0", THREE_LOOKS);
    P("Answer", "3 0");
    TapCarrier();
    EXPECT_EQ("1", SentAfter(1));
    TapCarrier();
    EXPECT_EQ("1 0", SentAfter(2));
    EXPECT_EQ("False", P("ListState").substr(0, 5));

    Make("13 1", THREE_LOOKS);
    P("Answer", "3 5");
    TapCarrier();
    // Five with three entries: the list opens on the last entry, whose number goes out.
    EXPECT_EQ("True | Lamp | 3 | 2 | True | (1,1,1) | 0 | ", P("ListState"));
    EXPECT_EQ("1 0 2", SentAfter(3));
}

TEST_F(Lists, TriggerSendsOneOnEveryClickAlsoARepeatedOne)
{
    Connect();
    Make("04 0", THREE_LOOKS);
    P("Answer", "3 0");
    TapCarrier();
    EXPECT_EQ("1", SentAfter(1));
    ASSERT_TRUE(Answered());
    TapCarrier();
    EXPECT_EQ("1 1", SentAfter(2));
    EXPECT_EQ("False", P("ListState").substr(0, 5));
    ASSERT_TRUE(Answered());
    // A received state shows its look at full opacity.
    EXPECT_EQ("(0,1,0,1) (0,1) | (0,1,0,1) | False", P("Answer", "3 2"));
}

TEST_F(Lists, TriggerListFadesTheChosenEntryAndASecondChoiceStopsTheFirstFade)
{
    Connect();
    Make("04 1", THREE_LOOKS);
    P("Answer", "3 0");
    TapCarrier();
    EXPECT_EQ("True | Lamp | 3 | -1 | True | (1,1,1) | 0 | ", P("ListState"));
    EXPECT_EQ("True False", P("ShadeShown"));
    TapEntry(1);
    // The fade runs at 3 a second from opaque: gone after a third of a second.
    EXPECT_EQ(1, Coroutines());
    Frames(20);
    EXPECT_LE(std::stof(P("EntryTintAlpha", "1")), 0.0f);
    EXPECT_EQ(0, Coroutines());
    EXPECT_EQ("1", SentAfter(1));

    TapEntry(2);
    Frames(3);
    const float partway = std::stof(P("EntryTintAlpha", "2"));
    EXPECT_GT(partway, 0.0f);
    EXPECT_LT(partway, 1.0f);
    TapEntry(0);
    EXPECT_EQ(1, Coroutines());
    // Entry 2 lost its tint to the new choice and its fade no longer writes it.
    Frames(10);
    EXPECT_EQ("0", P("EntryTintAlpha", "2"));
    Frames(12);
    EXPECT_LE(std::stof(P("EntryTintAlpha", "0")), 0.0f);
    EXPECT_EQ("1 1 1", SentAfter(3));
}

TEST_F(Lists, TwoCommandListSendsOneOnTheParameterOfTheChosenEntry)
{
    Connect();
    Make("10 1", THREE_LOOKS);
    P("Answer", "3 0");
    P("Answer", "second 3 0");
    TapCarrier();
    EXPECT_EQ("True | Lamp | 3 | -1", P("ListState").substr(0, 20));
    TapEntry(0);
    EXPECT_EQ("1", SentAfter(1, kFirstId));
    EXPECT_EQ("", Sent(kSecondId));
    TapEntry(1);
    EXPECT_EQ("1", SentAfter(1, kSecondId));
    EXPECT_EQ("1", Sent(kFirstId));
    ASSERT_TRUE(Answered());
    TapEntry(2);
    Quiet();
    EXPECT_EQ("1", Sent(kFirstId));
    EXPECT_EQ("1", Sent(kSecondId));
    // Its look is the chosen entry's, at full opacity, and the text is never dimmed.
    EXPECT_EQ("(0,1,0,1) (0,1) | (0,1,0,1) | False", P("Look"));
}

TEST_F(Lists, BlinkingToggleSwellsAsATriangleWaveWhileOnAndStopsOnZero)
{
    Connect();
    Make("17 0", {"0 1 0 0", "1 0 0 1"});
    P("Answer", "3 1");
    // Half a period takes 0.5 s at speed 2: from the state's blue to a pale blue and back, opaque
    // at every moment, so that the pictogram's strokes keep standing out on it by 3:1 or more
    // (faded out, the hall's bell stood on the floor at 1.18:1).
    float farthest = 0.0f;
    int farthestAt = 0;
    float last = 0.0f;
    for (int frame = 1; frame <= 60; ++frame)
    {
        world.Step(kFrame);
        std::istringstream ink(P("BackgroundInk", "0 0 1"));
        float alpha = 0, contrast = 0, distance = 0;
        ink >> alpha >> contrast >> distance;
        EXPECT_FLOAT_EQ(1.0f, alpha) << "frame " << frame;
        EXPECT_GE(contrast, 3.0f) << "frame " << frame;
        if (distance > farthest)
        {
            farthest = distance;
            farthestAt = frame;
        }
        last = distance;
    }
    EXPECT_NEAR(1.2f, farthest, 0.05f) << "the pale end: six tenths of the way to white";
    EXPECT_NEAR(29, farthestAt, 2);
    EXPECT_LT(last, 0.15f) << "back at the state's colour";
    EXPECT_EQ(1, Coroutines());
    // Zero stops it with look 0 on the carrier, which then stays as it is.
    P("Answer", "3 0");
    EXPECT_EQ(0, Coroutines());
    const std::string stopped = P("Look");
    Frames(10);
    EXPECT_EQ(stopped, P("Look"));

    // A click toggles; the answer to it starts the blink again.
    TapCarrier();
    EXPECT_EQ("1", SentAfter(1));
    ASSERT_TRUE(Answered());
    EXPECT_GE(Coroutines(), 1);
}

TEST_F(Lists, BlinkingToggleListOpensWithoutASelectionAndAnyChoiceToggles)
{
    Connect();
    Make("17 1", {"0 1 0 0", "1 0 0 1"});
    P("Answer", "3 0");
    TapCarrier();
    EXPECT_EQ("True | Lamp | 2 | -1 | True | (1,1,1) | 0 | ", P("ListState"));
    TapEntry(0);
    EXPECT_EQ("1", SentAfter(1));
    ASSERT_TRUE(Answered());
    TapEntry(0);
    EXPECT_EQ("1 0", SentAfter(2));
}
} // namespace
} // namespace home_tests
