// The text field over whole frames: taps through the shell's touch store, the shell's on-screen
// keyboard recording what it was opened with and reporting text, done, cancel and its active
// state, and the hardware keyboard through the input manager's keys and typed text.
#include <cmath>

#include "Platform/HostKit/NotificationCenter.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Tests/Runtime/Mono/GuiInput/GuiInputWorld.h"

namespace
{
using guiinput::GuiInput;

class TextField : public GuiInput
{
protected:
    std::string Call(const char* method) { return Case("TextFieldCases", method); }
    std::string Call(const char* method, const std::string& argument) { return Case("TextFieldCases", method, argument); }
    void Build(const char* touch)
    {
        Call("Build", touch);
        Frame();
    }
    // Without a touch screen the touch consumers read the mouse.
    void Click(float x, float y)
    {
        world.Mouse(x, y);
        world.MouseButton(0, true);
        Frame();
        world.MouseButton(0, false);
        Frame();
        Frame();
    }
    // The GUI camera rises while the on-screen keyboard is open and comes back within a second
    // after: the cases let it settle before they tap where the fields are at rest.
    void Settle() { Frames(55); }
    static KeyboardDelegate& Keyboard() { return *KeyboardDelegate::Instance(); }
    // A frame with these keys held (and released after it) and this text typed.
    void Keys(std::initializer_list<int> held, const std::string& typed)
    {
        for (int key : held)
            GetInputManager().SetKeyState(key, true);
        GetInputManager().SetInputString(typed);
        Frame();
        for (int key : held)
            GetInputManager().SetKeyState(key, false);
    }
};

TEST_F(TextField, AnswersOnlyAsATextField)
{
    Build("touch");
    EXPECT_EQ("text same True", Call("Kinds"));
}

TEST_F(TextField, ATapOpensTheKeyboardWithTheFieldsOptionsAndASecureFieldNeverAutocorrects)
{
    Build("touch");
    struct Case
    {
        const char* field;  // text type secure alert autocorrection marked
        int type;
        int autocorrectionType;  // 0 on, 1 off
        bool secure;
        int appearance;          // 1 alert
        const char* shown;
        const char* opened;      // the text the keyboard opens with
    };
    const Case cases[] = {
        {"Anna 0 0 0 1 1", 0, 0, false, 0, "Anna", "Anna"},
        {"home.example 3 0 0 0 1", 3, 1, false, 0, "home.example", "home.example"},
        // The password is shown masked and entered on a secure keyboard that does not learn it; the
        // keyboard opens empty, so what is typed replaces the stored password instead of adding to it.
        {"secret 0 1 1 1 1", 0, 1, true, 1, "\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        Call("Configure", std::string("name ") + c.field);
        Tap(320.0f, 240.0f);
        ASSERT_TRUE(KeyboardIsActive());
        const KeyboardInput& input = Keyboard().textField();
        EXPECT_EQ(c.opened, input.text);
        EXPECT_EQ("your name", input.placeholder);
        EXPECT_EQ(c.type, input.keyboardType);
        EXPECT_EQ(c.autocorrectionType, input.autocorrectionType);
        EXPECT_EQ(c.secure, input.secureTextEntry);
        EXPECT_EQ(c.appearance, input.keyboardAppearance);
        EXPECT_TRUE(Keyboard().textView().text.empty()) << "one line, not multi-line";
        EXPECT_NE(std::string::npos, world.TakeTrace().find("begin:name:"));
        EXPECT_EQ(std::string("text '") + std::string(c.field).substr(0, std::string(c.field).find(' ')) + "' shows '" + c.shown +
                      "' caret True focused name entry True",
                  Call("State", "name"));
        KeyboardPressReturn();
        Settle();
        world.TakeTrace();
    }
    // An unmarked field opens nothing and keeps the focus where it was.
    Call("Configure", "other x 0 0 0 0 0");
    Tap(320.0f, 96.0f);
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ("", world.TakeTrace());
    EXPECT_EQ("text 'x' shows 'x' caret False focused name entry False", Call("State", "other"));
    EXPECT_EQ("", world.Logs()) << "no text of an entry is logged";
}

TEST_F(TextField, TheKeyboardsReportsBecomeTheTextAndTheEditEvents)
{
    Build("touch");
    Call("Configure", "name Ann 0 0 0 1 1");
    EXPECT_EQ("text 'Ann' shows 'Ann' caret False focused none entry False", Call("State", "name"));
    Tap(320.0f, 240.0f);
    EXPECT_EQ("begin:name:Ann", world.TakeTrace());
    KeyboardTypeText("a");
    Frame();
    EXPECT_EQ("changed:name:Anna", world.TakeTrace());
    Frame();
    EXPECT_EQ("", world.TakeTrace()) << "no change, no report";
    KeyboardPressReturn();
    Frame();
    EXPECT_EQ("done:name:Anna", world.TakeTrace());
    EXPECT_EQ("text 'Anna' shows 'Anna' caret False focused name entry False", Call("State", "name"));
    Settle();

    // The edit ends with the text the keyboard reports; there is no going back to the text shown
    // before it. The shell's keyboard reports its opening text on Escape, and a cancel that
    // carries the edited text keeps it.
    Tap(320.0f, 240.0f);
    KeyboardTypeText("bel");
    Frame();
    KeyboardPressEscape();
    Frame();
    EXPECT_EQ("begin:name:Anna changed:name:Annabel cancel:name:Anna", world.TakeTrace());
    EXPECT_EQ("text 'Anna' shows 'Anna' caret False focused name entry False", Call("State", "name"));
    Settle();
    Tap(320.0f, 240.0f);
    KeyboardTypeText("bel");
    Frame();
    EXPECT_EQ("", Call("Report", "2 Annabel"));
    EXPECT_EQ("begin:name:Anna changed:name:Annabel cancel:name:Annabel", world.TakeTrace());
    EXPECT_EQ("text 'Annabel' shows 'Annabel' caret False focused name entry False", Call("State", "name"));
    Call("Close", "hide");
    Settle();

    // The keyboard going away without done or cancel (its frame below the view) is a cancel.
    Tap(320.0f, 240.0f);
    KeyboardTypeText("le");
    Frame();
    ShellDictionary info;
    info[kKeyboardFrameEndUserInfoKey] = "{{0, 264}, {640, 216}}";
    HostNotificationCenter::Post(kKeyboardDidShowNotification, nullptr, info);
    info[kKeyboardFrameEndUserInfoKey] = "{{0, 480}, {640, 216}}";
    HostNotificationCenter::Post(kKeyboardDidChangeFrameNotification, nullptr, info);
    ASSERT_FALSE(KeyboardIsActive());
    ASSERT_FALSE(KeyboardIsDone());
    Frame();
    EXPECT_EQ("begin:name:Annabel changed:name:Annabelle cancel:name:Annabelle", world.TakeTrace());
    Settle();

    // A keyboard's 4 finishes like Done; other values change nothing.
    Tap(320.0f, 240.0f);
    world.TakeTrace();
    EXPECT_EQ("", Call("Report", "4 Bella"));
    Call("Close", "hide");
    EXPECT_EQ("done:name:Bella", world.TakeTrace());
    EXPECT_EQ("text 'Bella' shows 'Bella' caret False focused name entry False", Call("State", "name"));
    Settle();
    Tap(320.0f, 240.0f);
    world.TakeTrace();
    Call("Report", "5 Carla");
    Call("Report", "0 Carla");
    EXPECT_EQ("", world.TakeTrace());
    EXPECT_EQ("text 'Bella' shows 'Bella' caret True focused name entry False", Call("State", "name"));
}

TEST_F(TextField, ATouchElsewhereCancelsOnlyAnOpenEntry)
{
    Build("touch");
    Call("Configure", "name Ann 0 0 0 1 1");
    Tap(320.0f, 240.0f);
    KeyboardTypeText("e");
    Frame();
    world.TakeTrace();
    // The field loses the selection to the background: the entry ends as cancelled with its text.
    Tap(40.0f, 440.0f);
    EXPECT_EQ("cancel:name:Anne", world.TakeTrace());
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ("text 'Anne' shows 'Anne' caret False focused name entry False", Call("State", "name"));
    // With no entry open, the same touch reports nothing.
    Settle();
    Tap(320.0f, 240.0f);
    KeyboardPressReturn();
    Settle();
    world.TakeTrace();
    Tap(40.0f, 440.0f);
    EXPECT_EQ("", world.TakeTrace());
}

// On the hardware keyboard, where the GUI stays put: a tap on another field ends the open entry
// as cancelled (the first field loses the selection), and the keys then reach the second only.
TEST_F(TextField, OpeningAnotherFieldMovesFocusAndCaretWithoutReportingToTheFirst)
{
    Build("keys");
    Call("Configure", "name Ann 0 0 0 1 1");
    Call("Configure", "other Bob 0 0 0 0 1");
    Click(320.0f, 240.0f);
    Keys({}, "e");
    Click(320.0f, 96.0f);
    EXPECT_EQ("begin:name:Ann changed:name:Anne cancel:name:Anne begin:other:Bob", world.TakeTrace());
    Keys({}, "by");
    EXPECT_EQ("changed:other:Bobby", world.TakeTrace());
    EXPECT_EQ("text 'Bobby' shows 'Bobby' caret True focused other entry True", Call("State", "other"));
    EXPECT_EQ("text 'Anne' shows 'Anne' caret True focused other entry True", Call("State", "name"));
}

TEST_F(TextField, HardwareKeysTypeFinishAndCancel)
{
    Build("keys");
    Call("Configure", "name ab 0 0 0 1 1");
    Click(320.0f, 240.0f);
    EXPECT_FALSE(KeyboardIsActive()) << "no on-screen keyboard without a touch screen";
    EXPECT_EQ("begin:name:ab", world.TakeTrace());
    struct Step
    {
        std::initializer_list<int> held;
        const char* typed;
        const char* trace;
    };
    const Step steps[] = {
        {{}, "c", "changed:name:abc"},
        {{}, "", ""},
        // Moving or tabbing drops the frame's typed text.
        {{9}, "d", ""},
        {{273}, "d", ""},
        {{276}, "d", ""},
        {{8}, "\b", "changed:name:ab"},
        {{127}, "\x7f", "changed:name:a"},
        {{8}, "\b", "changed:name:"},
        // Nothing left to delete: no report.
        {{8}, "\b", ""},
        {{}, "xy", "changed:name:xy"},
        {{271}, "", "done:name:xy"},
        // The entry is over: keys reach no one.
        {{}, "z", ""},
    };
    for (const Step& s : steps)
    {
        Keys(s.held, s.typed);
        EXPECT_EQ(s.trace, world.TakeTrace()) << s.typed;
    }
    Click(320.0f, 240.0f);
    Keys({}, "!");
    Keys({27}, "");
    EXPECT_EQ("begin:name:xy changed:name:xy! cancel:name:xy!", world.TakeTrace());
    Click(320.0f, 240.0f);
    Keys({13}, "");
    EXPECT_EQ("begin:name:xy! done:name:xy!", world.TakeTrace());
    // Closing reports the typed text as cancelled and moves no camera.
    Click(320.0f, 240.0f);
    Keys({}, "?");
    Call("Close", "hide");
    EXPECT_EQ("begin:name:xy! changed:name:xy!? cancel:name:xy!?", world.TakeTrace());
    Frames(3);
    EXPECT_EQ("(0,0,-10) top 1 field top -0.5", Call("Anchor"));
    EXPECT_EQ("", world.Logs());
}

// The GUI camera's rig lifts the lower field's top to 0.8 of the upper half below the top: to
// y -0.5 - 0.8 x 1, eased 1 - 2^(-10 f) over a second, and comes back to 0 when the entry ends.
TEST_F(TextField, TheGuiRisesAboveTheOnScreenKeyboardAndComesBack)
{
    Build("touch");
    Call("Configure", "other Bob 0 0 0 0 1");
    world.Finger(0, kTouchBegan, 320.0f, 96.0f);
    Frame();
    world.Finger(0, kTouchEnded, 320.0f, 96.0f);
    Frame();
    // From the frame of the tap on, every frame of 0.02 s adds 0.02 to the fraction.
    const double target = -0.5 - 0.8;
    const auto y = [this] {
        const std::string anchor = Call("Anchor");
        return std::stod(anchor.substr(anchor.find(',') + 1));
    };
    Frame();
    EXPECT_NEAR(target * (1.0 - std::pow(2.0, -10.0 * 0.02)), y(), 0.002);
    Frames(10);
    EXPECT_NEAR(target * (1.0 - std::pow(2.0, -10.0 * 0.22)), y(), 0.002);
    std::string anchor;
    Frames(60);
    anchor = Call("Anchor");
    EXPECT_EQ("(0,-1.299,-10) top 1 field top -0.5", anchor);
    KeyboardPressReturn();
    Frames(60);
    // The ease ends a step past its duration, just short of its end.
    EXPECT_EQ("(0,-0.001,-10) top 1 field top -0.5", Call("Anchor"));
    EXPECT_EQ("begin:other:Bob done:other:Bob", world.TakeTrace());
}

TEST_F(TextField, TheCaretStandsAtTheTextsEndAsTallAsTheField)
{
    Build("touch");
    Call("Configure", "name - 0 0 0 1 1");
    Tap(320.0f, 240.0f);
    // An empty text: the caret at the text object's x and z, at the field's top, as wide as the
    // text is high and in the text's colour (its alpha blinking).
    const std::string empty = Call("Caret", "name");
    EXPECT_NE(std::string::npos, empty.find("origin x True origin z True y at field True")) << empty;
    EXPECT_NE(std::string::npos, empty.find("size (0.05,0.2,0) layer 31 colour (0,0,0,")) << empty;
    // Two letters and three blanks, which the text's bounds leave out.
    KeyboardTypeText("ab   ");
    Frame();
    const std::string spaced = Call("Caret", "name");
    EXPECT_NE(std::string::npos, spaced.find("spaces right of text 3 z at text True")) << spaced;
    EXPECT_NE(std::string::npos, spaced.find("y at field True space True")) << spaced;
    KeyboardTypeText("c");
    Frame();
    const std::string letters = Call("Caret", "name");
    EXPECT_NE(std::string::npos, letters.find("spaces right of text 0 z at text True")) << letters;
}

TEST_F(TextField, BlinkingClampsTheCaretsAlphaBeforeItTurns)
{
    Build("touch");
    Frame(0.1);
    struct Case
    {
        const char* alpha;
        const char* afterFirst;
        const char* afterSecond;
    };
    // Rate 3 over a frame of 0.1 s: 0.3 a step.
    const Case cases[] = {{"1.3", "0.7", "0.4"}, {"-0.2", "0.3", "0.6"}, {"0.5", "0.8", "1.1"}};
    for (const Case& c : cases)
    {
        Call("SetCaretAlpha", c.alpha);
        EXPECT_EQ(c.afterFirst, Call("Blink", "name 3")) << c.alpha;
        EXPECT_EQ(c.afterSecond, Call("Blink", "name 3")) << c.alpha;
    }
}

// The field's component blinks the caret while an edit is open, once however often it began.
TEST_F(TextField, OneCaretBlinkRunsFromAnEditsBeginToItsEnd)
{
    Build("touch");
    Call("Configure", "name Ann 0 0 0 1 1");
    Tap(320.0f, 240.0f);
    world.TakeTrace();
    // A second begin of the same field, where the risen GUI shows it.
    Settle();
    Tap(320.0f, 408.0f);
    EXPECT_EQ("begin:name:Ann", world.TakeTrace());
    Call("SetCaretAlpha", "0.5");
    Frame(0.02);
    // Falling since the caret showed at full alpha.
    EXPECT_EQ("0.44", Call("CaretAlpha")) << "one blink, by 3 x 0.02";
    KeyboardPressReturn();
    Frame(0.02);
    Call("SetCaretAlpha", "0.5");
    Frames(3);
    EXPECT_EQ("0.5", Call("CaretAlpha")) << "the blink ended with the edit";
}
} // namespace
