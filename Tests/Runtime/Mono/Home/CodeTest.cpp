// The code-protected widget against the simulator: the code typed on the shell's on-screen
// keyboard, which the field opens through the widget's own tap at the field.
#include "Classes/UI/Keyboard.h"
#include "Tests/Runtime/Mono/Home/PopupWorld.h"

namespace home_tests
{
namespace
{
class Code : public PopupWorld
{
protected:
    void SetUp() override
    {
        KeyboardDelegate::Destroy();
        PopupWorld::SetUp();
        P("TouchScreen");
    }
    void TearDown() override
    {
        PopupWorld::TearDown();
        KeyboardDelegate::Destroy();
    }
    // "code": the widget on the carrier with its looks, its access code and its first answer 0.
    void MakeCoded(const std::string& mode, const std::string& code, const char* value = "0")
    {
        Make("08 " + mode, {"0 1 0 0", "1 0 0 1", "2 0 1 0"});
        P("Code", code);
        P("Answer", std::string("3 ") + value);
    }
    // A tap on the carrier, and the frames for the field's own tap to open the keyboard.
    void Open()
    {
        P("Tap");
        Frames(3);
    }
    void Enter(const std::string& text, bool confirm = true)
    {
        KeyboardTypeText(text);
        Frames(1);
        if (confirm)
            KeyboardPressReturn();
        else
            KeyboardPressEscape();
        Frames(3);
    }
    // After a wrong entry the field taps itself open again once the GUI, lowered as the keyboard
    // closed, has come to rest.
    bool AwaitKeyboard()
    {
        for (int i = 0; i < 600 && !KeyboardIsActive(); ++i)
            Frames(1);
        return KeyboardIsActive();
    }
};

const char* const kEditing = "(1,0.6,0,0.6)";
const char* const kIdle = "(1,1,1,0.8)";

TEST_F(Code, TheExactCodeTogglesTheStateAndAPrefixReopensTheKeyboard)
{
    Connect();
    MakeCoded("0", "4711");
    Open();
    ASSERT_TRUE(KeyboardIsActive());
    // Masked, never autocorrected, at the carrier over a visible shade, the carrier's background
    // stepped aside; the editing colour while the keyboard is open.
    EXPECT_EQ(std::string("True | True False | (1,1,1) | 0 | ") + kEditing + " | ", P("FieldState"));
    EXPECT_EQ("True True", P("ShadeShown"));
    EXPECT_EQ("True", P("Look").substr(P("Look").size() - 4));
    // A prefix sends nothing; the field is emptied and the keyboard opens again.
    Enter("471");
    EXPECT_TRUE(AwaitKeyboard());
    EXPECT_EQ(std::string("True | True False | (1,1,1) | 0 | ") + kEditing + " | ", P("FieldState"));
    Quiet();
    EXPECT_EQ("", Sent());
    Enter("4711");
    EXPECT_EQ("1", SentAfter(1));
    EXPECT_EQ(std::string("False | True False | (1,1,1) | 0 | ") + kIdle + " | ", P("FieldState"));
    EXPECT_EQ("hidden", P("ShadeShown"));
    ASSERT_TRUE(Answered());
    // From 1 the code sends 0.
    Open();
    Enter("4711");
    EXPECT_EQ("1 0", SentAfter(2));
}

TEST_F(Code, ACancelledEntryKeepsTheEditingColourAndSendsNothing)
{
    Connect();
    MakeCoded("0", "4711");
    Open();
    // Typed but not confirmed: nothing goes out.
    KeyboardTypeText("4711");
    Frames(3);
    Quiet();
    EXPECT_EQ("", Sent());
    Enter("", false);
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(std::string("True | True False | (1,1,1) | 0 | ") + kEditing + " | ", P("FieldState"));
    // Dismissing the shade brings the carrier's background back and hides the field.
    P("TapCorner");
    Frames(2);
    EXPECT_EQ("False", P("FieldState").substr(0, 5));
    EXPECT_EQ("False", P("Look").substr(P("Look").size() - 5));
    Quiet();
    EXPECT_EQ("", Sent());
}

TEST_F(Code, AnEmptyCodeIsMatchedByAnEmptyEntry)
{
    Connect();
    MakeCoded("3", "");
    Open();
    Enter("");
    EXPECT_EQ("1", SentAfter(1));
}

TEST_F(Code, InTheListModeTheCodeOpensTheListAndEveryChoiceSends)
{
    Connect();
    MakeCoded("1", "4711", "2");
    Open();
    Enter("4711");
    EXPECT_EQ("True | Lamp | 3 | 2", P("ListState").substr(0, 19));
    EXPECT_EQ("True False", P("ShadeShown"));
    Quiet();
    EXPECT_EQ("", Sent());
    P("TapEntry", "2");
    Frames(2);
    EXPECT_EQ("2", SentAfter(1));
}

TEST_F(Code, InModeTwoATouchOpensNothing)
{
    MakeCoded("2", "4711");
    Open();
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ("False", P("FieldState").substr(0, 5));
}
} // namespace
} // namespace home_tests
