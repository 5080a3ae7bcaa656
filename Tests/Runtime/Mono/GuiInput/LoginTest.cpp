// The login panel over whole frames: its fields typed into through the shell's on-screen
// keyboard, its buttons tapped through the touch store.
#include <sstream>

#include "Tests/Runtime/Mono/GuiInput/GuiInputWorld.h"

namespace
{
using guiinput::GuiInput;

class Login : public GuiInput
{
protected:
    void SetUp() override
    {
        GuiInput::SetUp();
        Call("Build");
        Frame();
    }
    std::string Call(const char* method) { return Case("LoginCases", method); }
    std::string Call(const char* method, const std::string& argument) { return Case("LoginCases", method, argument); }
    void TapPart(const char* part)
    {
        std::istringstream where(Call("Where", part));
        float x = 0.0f;
        float y = 0.0f;
        where >> x >> y;
        Tap(x, y);
    }
    // The field's whole text replaced on the keyboard, then done; the GUI settles back after.
    void Type(const char* field, const std::string& text)
    {
        TapPart(field);
        KeyboardSetText(text.c_str());
        Frame();
        KeyboardPressReturn();
        Frames(55);
    }
};

TEST_F(Login, AnswersOnlyAsALoginPanelAndLaysOutItsParts)
{
    EXPECT_EQ("login same True", Call("Kinds"));
    // Radius 0.02: cells of (2.36 / 3 - 0.01) x 0.18; the action row below the fourth row.
    const std::string layout = Call("Layout");
    EXPECT_EQ(0u, layout.find("previous (0.388,0.18,0) at (0.02,-0.02,-0.01) | next (0.388,0.18,0) at (1.992,-0.02,-0.01) | "))
        << layout;
    EXPECT_NE(std::string::npos, layout.find("label (0.777,0.18,0) at (0.02,")) << layout;
    EXPECT_NE(std::string::npos, layout.find("address (1.573,0.18,0) at (0.807,")) << layout;
    EXPECT_NE(std::string::npos, layout.find("disconnect (1.175,")) << layout;
    EXPECT_NE(std::string::npos, layout.find("connect (1.175,")) << layout;
}

TEST_F(Login, EachFieldOpensItsOwnKeyboardAndALabelOpensNone)
{
    struct Case
    {
        const char* field;
        int type;
        int autocorrectionType;  // 0 on, 1 off
        bool secure;
        int appearance;          // 1 alert
    };
    const Case cases[] = {
        {"name", 0, 0, false, 0}, {"address", 3, 1, false, 0}, {"user", 0, 1, false, 0}, {"password", 0, 1, true, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        TapPart(c.field);
        ASSERT_TRUE(KeyboardIsActive());
        const KeyboardInput& input = KeyboardDelegate::Instance()->textField();
        EXPECT_EQ(c.type, input.keyboardType);
        EXPECT_EQ(c.autocorrectionType, input.autocorrectionType);
        EXPECT_EQ(c.secure, input.secureTextEntry);
        EXPECT_EQ(c.appearance, input.keyboardAppearance);
        // Lit while it is edited.
        EXPECT_EQ("field (1,0.6,0,0.6) next (1,1,1,0.8)", Call("Colours", c.field));
        KeyboardPressReturn();
        Frames(55);
        EXPECT_EQ("field (1,1,1,0.8) next (1,1,1,0.8)", Call("Colours", c.field));
    }
    TapPart("label");
    EXPECT_FALSE(KeyboardIsActive());
}

TEST_F(Login, ANameTypedIntoTheEmptyFormBecomesAProfileOnNext)
{
    EXPECT_EQ("index 0 of 0: |||", Call("Form"));
    Type("name", "Home");
    TapPart("next");
    EXPECT_EQ("added:Home|||", world.TakeTrace());
    EXPECT_EQ("index 1 of 1: |||", Call("Form"));
    // An empty form adds nothing.
    TapPart("next");
    EXPECT_EQ("", world.TakeTrace());
    EXPECT_EQ("index 1 of 1: |||", Call("Form"));
    TapPart("previous");
    EXPECT_EQ("previous", world.TakeTrace());
    EXPECT_EQ("index 0 of 1: Home|||", Call("Form"));
    // On profile 0 previous stays and still reports.
    TapPart("previous");
    EXPECT_EQ("previous", world.TakeTrace());
    EXPECT_EQ("index 0 of 1: Home|||", Call("Form"));
}

TEST_F(Login, AnEmptiedProfileGoesWhenTheFormIsLeft)
{
    EXPECT_EQ("index 0 of 3: a|ha|ua|pa", Call("Profiles", "a,ha,ua,pa;b,hb,ub,pb;c,hc,uc,pc"));
    TapPart("next");
    EXPECT_EQ("next", world.TakeTrace());
    for (const char* field : {"name", "address", "user", "password"})
        Type(field, "");
    world.TakeTrace();
    // The former third profile now stands at index 1.
    TapPart("next");
    EXPECT_EQ("changed:b>||| removed:||| next", world.TakeTrace());
    EXPECT_EQ("index 1 of 2: c|hc|uc|pc", Call("Form"));
    // Emptied and left backwards: the profile before it is shown.
    for (const char* field : {"name", "address", "user", "password"})
        Type(field, "");
    world.TakeTrace();
    TapPart("previous");
    EXPECT_EQ("changed:c>||| removed:||| previous", world.TakeTrace());
    EXPECT_EQ("index 0 of 1: a|ha|ua|pa", Call("Form"));
    // On the last profile, next shows the empty form and reports no next.
    TapPart("next");
    EXPECT_EQ("", world.TakeTrace());
    EXPECT_EQ("index 1 of 1: |||", Call("Form"));
}

TEST_F(Login, TheIndexStaysWithinTheProfilesAndTheEmptyForm)
{
    Call("Profiles", "a,ha,ua,pa;b,hb,ub,pb;c,hc,uc,pc");
    EXPECT_EQ("index 3 of 3: |||", Call("SetIndex", "7"));
    EXPECT_EQ("index 0 of 3: a|ha|ua|pa", Call("SetIndex", "-2"));
    EXPECT_EQ("index 2 of 3: c|hc|uc|pc", Call("SetIndex", "2"));
    EXPECT_EQ("", world.TakeTrace()) << "setting the index reports nothing";
}

TEST_F(Login, ConnectCommitsTheEditsBeforeItReports)
{
    Call("Profiles", "Home,10.0.0.2,anna,old-secret");
    Type("password", "new-secret");
    world.TakeTrace();
    TapPart("connect");
    EXPECT_EQ("changed:Home>Home|10.0.0.2|anna|new-secret connect:Home|10.0.0.2|anna|new-secret", world.TakeTrace());
    // Nothing left to commit.
    TapPart("disconnect");
    EXPECT_EQ("disconnect", world.TakeTrace());
    // No password reaches the log, typed, committed or reported.
    const std::string logs = world.Logs();
    EXPECT_EQ(std::string::npos, logs.find("secret")) << logs;
}

// A field takes what the longest legitimate value needs and cuts the rest where it is typed: a
// host name as long as the name system allows with its port stays whole, 300 letters do not.
TEST_F(Login, AFieldCutsWhatIsTypedPastItsLength)
{
    struct Case
    {
        const char* field;
        int row; // its place among name, address, user and password in the report
        size_t typed;
        size_t kept;
    };
    const Case cases[] = {{"address", 1, 259, 259}, {"address", 1, 300, 259}, {"name", 0, 64, 64}, {"name", 0, 65, 64}, {"user", 2, 300, 255}};
    Call("Profiles", "Home,10.0.0.2,anna,secret");
    for (const Case& c : cases)
    {
        Type(c.field, std::string(c.typed, 'h'));
        world.TakeTrace();
        TapPart("connect");
        const std::string trace = world.TakeTrace();
        const size_t at = trace.find("connect:");
        ASSERT_NE(std::string::npos, at) << trace.substr(0, 80);
        std::istringstream fields(trace.substr(at + 8));
        std::string field;
        for (int row = 0; row <= c.row; ++row)
            std::getline(fields, field, '|');
        EXPECT_EQ(std::string(c.kept, 'h'), field) << c.field << " " << c.typed;
    }
}

TEST_F(Login, ButtonsLightWhilePressedAndGoBackWhenThePanelIsDisabled)
{
    std::istringstream where(Call("Where", "next"));
    float x = 0.0f;
    float y = 0.0f;
    where >> x >> y;
    world.Finger(0, kTouchBegan, x, y);
    Frame();
    EXPECT_EQ("field (1,1,1,0.8) next (1,0.6,0,0.6)", Call("Colours", "name"));
    EXPECT_EQ("field (1,1,1,0.8) next (1,1,1,0.8)", Call("Disable"));
    world.Finger(0, kTouchEnded, x, y);
    Frame();
}
} // namespace
