// The number-setting widgets against the simulator: the level slider (12) and the two spinners
// (15, 16), opened by a tap on the carrier, touched through the GUI's selection manager, their
// commands read back from what the simulator received.
#include "Tests/Runtime/Mono/Home/PopupWorld.h"
#include "Tools/HomeServer/DemoInstallation.h"

namespace home_tests
{
namespace
{
using varav::homeserver::EncodeFrame;

// Look 0 red (kLook0), the carrier grey with black text between captures and while it waits.

class Numbers : public PopupWorld
{
protected:
    void TearDown() override
    {
        N("PointerScreen");
        PopupWorld::TearDown();
    }
    std::string N(const char* method) { return Call("NumberCases", method); }
    std::string N(const char* method, const std::string& argument) { return Call("NumberCases", method, argument); }
    // A touch queued now is processed at the next frame, which ends with it. A frame without a
    // queued touch takes the live ones, which are up: a finger held down needs a touch each frame.
    void Touch(const char* method, const std::string& argument = "")
    {
        argument.empty() ? N(method) : N(method, argument);
        Frames(1);
    }
};

TEST_F(Numbers, SetPointSpinnerStepsUpFromTheTablesValueAndSendsNothingAtItsMinimum)
{
    Connect();
    Make("15 0", {"0 1 0 0"});
    const uint32_t id = varav::homeserver::kDemoHeatingSetPointId;
    N("Query", std::to_string(id));
    ASSERT_TRUE(Answered());
    EXPECT_EQ(kLook0, P("Look"));
    P("TouchScreen");
    P("Tap");
    Frames(2);
    EXPECT_EQ("True | 21.0 \xC2\xB0" "C | 21 | 21 | (1,1,1) | (-0.5,0.1,0) | (1,0.2,0) | True", N("PopupState"));
    Touch("TapIncrease");
    EXPECT_EQ("21.500", SentAfter(1, id));
    ASSERT_TRUE(Answered());
    EXPECT_EQ("True | 21.5 \xC2\xB0" "C | 21.5 | 21.5 | (1,1,1) | (-0.5,0.1,0) | (1,0.2,0) | True", N("PopupState"));
    // Look 0 again once answered, its background hidden while the spinner is open.
    EXPECT_EQ("(1,0,0,1) (1,0) | (0,0,1,1) | True", P("Look"));

    // At its minimum the spinner stays put, so the value is unchanged and nothing goes out.
    P("Answer", "10 5");
    Touch("TapDecrease");
    Quiet();
    EXPECT_EQ("21.500", Sent(id));
    EXPECT_EQ("True | 5.0 \xC2\xB0" "C | 5 | 5 | (1,1,1) | (-0.5,0.1,0) | (1,0.2,0) | True", N("PopupState"));
    // Let go on the spinner's slider where it stands: nothing either.
    Touch("PressSlider", "0.005");
    Touch("ReleaseSlider", "0.005");
    Quiet();
    EXPECT_EQ("21.500", Sent(id));
}

TEST_F(Numbers, PlainNumberKeepsAValueBeyondItsRangeAndStepsDownFromWhatItShows)
{
    Connect();
    Make("16 1", {"0 1 0 0"});
    P("Answer", "10 2000");
    P("Tap");
    Frames(2);
    // No unit: the spinner's own text alone.
    EXPECT_EQ("True | 1000.0 | 1000 | 2000 | (1,1,1) | (-0.75,0.25,0) | (1.5,0.5,0) | False", N("PopupState"));
    Touch("TapDecrease");
    EXPECT_EQ("999.900", SentAfter(1));
    const auto sent = Commands(kFirstId);
    ASSERT_EQ(1u, sent.size());
    const std::vector<uint8_t> bytes = EncodeFrame(sent[0]);
    EXPECT_EQ((std::vector<uint8_t>{0x9A, 0xF9, 0x79, 0x44}), std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 8));
    EXPECT_EQ("True | 999.9 | 999.9 | 999.9 | (1,1,1) | (-0.75,0.25,0) | (1.5,0.5,0) | False", N("PopupState"));
}

TEST_F(Numbers, LevelSliderShowsAPercentageAndSendsOnlyALetGoElsewhere)
{
    Connect();
    // Without live touches a touch screen leaves the finger's place where the queued touches put it.
    P("TouchScreen");
    Make("12 0", {"0 1 0 0"});
    // At the screen's left edge: the slider, kept on screen, has its middle beside the carrier,
    // not on it, level with it, where a touch might reach either.
    N("MoveCarrier", "-1 0.1");
    P("Answer", "10 0.5");
    Quiet();
    EXPECT_EQ("", Sent());
    P("Tap");
    Frames(2);
    EXPECT_EQ("True | 50 % | 0.5 | 0.5 | (1,1,1) | (-1,0.1,0) | (1,0.2,0) | True", N("PopupState"));

    // Dragged away and back, let go at the level it holds.
    Touch("PressSlider", "0.5");
    Touch("MoveSlider", "0.9");
    EXPECT_EQ("True | 90 % | 0.9 | 0.5 | (1,1,1) | (-1,0.1,0) | (1,0.2,0) | True", N("PopupState"));
    Touch("MoveSlider", "0.5");
    Touch("ReleaseSlider", "0.5");
    Quiet();
    EXPECT_EQ("", Sent());
    // Let go elsewhere: once.
    Touch("PressSlider", "0.5");
    Touch("MoveSlider", "0.8");
    Touch("ReleaseSlider", "0.8");
    EXPECT_EQ("0.800", SentAfter(1));
    ASSERT_TRUE(Answered());
    EXPECT_EQ("True | 80 % | 0.8 | 0.8 | (1,1,1) | (-1,0.1,0) | (1,0.2,0) | True", N("PopupState"));
    Touch("PressSlider", "0.8");
    Touch("ReleaseSlider", "0.8");
    Quiet();
    EXPECT_EQ("0.800", Sent());

    // A level from the server moves the slider and is not answered.
    P("Answer", "10 0.25");
    Quiet();
    EXPECT_EQ("True | 25 % | 0.25 | 0.25 | (1,1,1) | (-1,0.1,0) | (1,0.2,0) | True", N("PopupState"));
    EXPECT_EQ("0.800", Sent());
}

// Modes 0 and 3 open the control at the carrier over a visible shade with the carrier's own
// background hidden until it closes; mode 1 opens it larger in the middle of the screen over a
// shade that is not drawn; the others open nothing.
TEST_F(Numbers, EachModeOpensTheControlInItsPlaceOrNotAtAll)
{
    struct Case
    {
        const char* mode;
        const char* open;
        const char* shade;
    };
    const Case cases[] = {
        {"0", "True | (1,1,1) | (-0.5,0.1,0) | (1,0.2,0) | True", "True True"},
        {"3", "True | (1,1,1) | (-0.5,0.1,0) | (1,0.2,0) | True", "True True"},
        {"1", "True | (1,1,1) | (-0.75,0.25,0) | (1.5,0.5,0) | False", "True False"},
        {"2", "False", "hidden"},
        {"-1", "False", "hidden"},
    };
    // The state without its texts and values: shown, then scale, place, size and the carrier.
    auto placement = [&](const std::string& state) {
        if (state.rfind("False", 0) == 0)
            return std::string("False");
        size_t cut = 0;
        for (int bar = 0; bar < 4; ++bar)
            cut = state.find(" | ", cut) + 3;
        return "True | " + state.substr(cut);
    };
    for (const char* kind : {"12", "15", "16"})
    {
        for (const Case& c : cases)
        {
            const std::string what = std::string(kind) + " mode " + c.mode;
            Make(std::string(kind) + " " + c.mode, {"0 1 0 0"});
            P("Tap");
            Frames(2);
            EXPECT_EQ(c.open, placement(N("PopupState"))) << what;
            EXPECT_EQ(c.shade, P("ShadeShown")) << what;
            P("TapCorner");
            Frames(2);
            EXPECT_EQ("False", placement(N("PopupState"))) << what;
            EXPECT_EQ("False", P("Look").substr(P("Look").size() - 5)) << what << ": the carrier's background is back";
        }
    }
}

// While its request is unanswered the level widget dims background and text; the spinners keep
// their look.
TEST_F(Numbers, OnlyTheLevelWidgetDimsWhileWaiting)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12", "(0.5,0.5,0.5,0.25) (0,0) | (0,0,0,0.25) | False"},
        {"15", "(0.5,0.5,0.5,1) (0,0) | (0,0,0,1) | False"},
        {"16", "(0.5,0.5,0.5,1) (0,0) | (0,0,0,1) | False"},
    };
    for (const auto& [kind, look] : cases)
    {
        Make(std::string(kind) + " 0", {"0 1 0 0"});
        EXPECT_EQ(look, P("Reenable")) << kind;
    }
}
} // namespace
} // namespace home_tests
