// The on-screen keyboard over its view model: the keyboard's frames arrive as the system's
// notifications, the user's keys through the touch sources' calls. A portrait game view of
// 320 x 480 points at the window's origin. Then the keyboards scripts open, over turns of the
// shell's run loop: the native records they hold and what freeing them leaves to the one keyboard.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/UI/Keyboard.h"
#include "Platform/HostKit/NotificationCenter.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
class KeyboardTest : public ::testing::Test
{
protected:
    KeyboardTest()
    {
        KeyboardDelegate::Destroy();
        HostRunLoop::Reset();
        view.width = 320;
        view.height = 480;
        SetTouchGameView(&view);
    }
    ~KeyboardTest() override
    {
        KeyboardDelegate::Destroy();
        HostRunLoop::Reset();
        SetTouchGameView(nullptr);
        GetLevelLoadServices().hideOnScreenKeyboard = nullptr;
    }
    static void Open(int type = 0, bool multiline = false, const char* text = "living room")
    {
        KeyboardShow(type, true, multiline, false, false, text, "name");
        HostRunLoop::RunOneTurn(0.0);
    }
    static void Post(const char* name, const char* frame)
    {
        ShellDictionary info;
        if (frame != nullptr)
            info[kKeyboardFrameEndUserInfoKey] = frame;
        HostNotificationCenter::Post(name, nullptr, info);
    }
    static KeyboardDelegate& Keyboard() { return *KeyboardDelegate::Instance(); }
    static std::string Text()
    {
        std::string text;
        KeyboardGetText(text);
        return text;
    }

    TouchView view;
};

TEST_F(KeyboardTest, CancelReadsBackTheOpeningTextAndReturnClosesLikeDone)
{
    EXPECT_FALSE(KeyboardIsActive()) << "no keyboard yet";
    Open();
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_TRUE(Keyboard().textField().firstResponder);
    EXPECT_EQ(Keyboard().textField().placeholder, "name");
    KeyboardTypeText(" lamp");
    EXPECT_EQ(Text(), "living room lamp");
    KeyboardPressEscape();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_TRUE(KeyboardWasCanceled());
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(Text(), "living room");

    Open(0, false, "kitchen");
    EXPECT_FALSE(KeyboardWasCanceled()) << "until the next cancel";
    KeyboardTypeText("!");
    KeyboardPressReturn();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_EQ(Text(), "kitchen!");
    EXPECT_FALSE(Keyboard().toolbar().inGameView);
}

TEST_F(KeyboardTest, HideInputAppliesToOneLineDefaultKeyboardsOnly)
{
    KeyboardSetInputHidden(true);
    const struct
    {
        int type;
        bool multiline;
        bool hidden;
    } cases[] = {{0, false, true}, {3, false, true}, {7, false, true}, {4, false, false}, {5, false, false}, {0, true, false}};
    for (const auto& c : cases)
    {
        Open(c.type, c.multiline);
        Post(kKeyboardDidShowNotification, "{{0, 264}, {320, 216}}");
        EXPECT_EQ(Keyboard().inputHidden(), c.hidden) << c.type << " " << c.multiline;
        EXPECT_EQ(Keyboard().toolbar().hidden, c.hidden) << c.type << " " << c.multiline;
        EXPECT_EQ(Keyboard().textField().returnKeyType, c.hidden ? 9 : 0) << c.type << " " << c.multiline;
        KeyboardHide();
    }
    EXPECT_TRUE(KeyboardIsInputHidden());
}

TEST_F(KeyboardTest, ScriptsGetTheAreaInScreenPixels)
{
    const bool ownsScreen = GetScreenManagerPtr() == nullptr;
    if (ownsScreen)
        CreateScreenManager();
    ScreenManager& screen = GetScreenManager();
    const int width = screen.GetWidth(), height = screen.GetHeight();
    screen.SetSize(640, 1440);
    EXPECT_EQ(GetKeyboardArea().height, 0.0f) << "no keyboard";
    Open();
    Post(kKeyboardDidShowNotification, "{{10, 264}, {300, 216}}");
    // The area in points runs from the toolbar (y 216) down; the screen is 2 x 3 times the view.
    const KeyboardRect pixels = GetKeyboardArea();
    EXPECT_EQ(pixels.x, 0.0f);
    EXPECT_EQ(pixels.y, 216.0f * 3.0f);
    EXPECT_EQ(pixels.width, Keyboard().area().width * 2.0f);
    EXPECT_EQ(pixels.height, (216.0f + 48.0f) * 3.0f);
    SetTouchGameView(nullptr);
    EXPECT_EQ(GetKeyboardArea().width, 0.0f) << "no game view";
    SetTouchGameView(&view);
    screen.SetSize(width, height);
    if (ownsScreen)
        DestroyScreenManager();
}

TEST_F(KeyboardTest, TheAreaHoldsTheToolbarAndAFrameBelowTheViewDeactivates)
{
    Open();
    Post(kKeyboardDidShowNotification, "{{0, 264}, {320, 216}}");
    const KeyboardRect toolbar = Keyboard().toolbar().frame;
    EXPECT_EQ(toolbar.y, 264.0f - 48.0f);
    EXPECT_EQ(Keyboard().textField().frame.width, 320.0f - 154.0f);
    const KeyboardRect area = Keyboard().area();
    EXPECT_EQ(area.y, 216.0f);
    EXPECT_EQ(area.height, 216.0f + 48.0f);
    EXPECT_EQ(area.width, 320.0f);

    Post(kKeyboardDidChangeFrameNotification, "{{0, 480}, {320, 216}}");
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_TRUE(Keyboard().toolbar().hidden);

    Post(kKeyboardDidChangeFrameNotification, "{{0, 300}, {320, 180}}");
    EXPECT_TRUE(KeyboardIsActive());
    Post(kKeyboardWillHideNotification, nullptr);
    EXPECT_FALSE(KeyboardIsActive());
    const KeyboardRect empty = Keyboard().area();
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_EQ(empty.height, 0.0f);

    // Multi-line: the text view sits above the toolbar.
    Open(0, true);
    Post(kKeyboardDidShowNotification, "{{0, 264}, {320, 216}}");
    EXPECT_FALSE(Keyboard().textView().hidden);
    EXPECT_EQ(Keyboard().textView().frame.y, 264.0f - 48.0f - 100.0f);
    KeyboardPressReturn();
    EXPECT_EQ(Text(), "living room\n") << "Return is a new line in a text view";
}

TEST_F(KeyboardTest, ASecondInitializeFailsAndALevelLoadClosesTheKeyboard)
{
    KeyboardDelegate::Initialize();
    KeyboardDelegate* first = KeyboardDelegate::Instance();
    try
    {
        KeyboardDelegate::Initialize();
        ADD_FAILURE() << "no assertion";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "[KeyboardDelegate Initialize] called after creating keyboard");
    }
    EXPECT_EQ(KeyboardDelegate::Instance(), first);

    InstallKeyboardIntoPlayer();
    Open();
    ASSERT_NE(GetLevelLoadServices().hideOnScreenKeyboard, nullptr);
    GetLevelLoadServices().hideOnScreenKeyboard();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardIsActive());
}

class ScriptKeyboardTest : public ::testing::Test
{
protected:
    ScriptKeyboardTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false)
    {
        RegisterShellBindings();
        KeyboardDelegate::Destroy();
        HostRunLoop::Reset();
        m_View.width = 320;
        m_View.height = 480;
        SetTouchGameView(&m_View);
    }
    ~ScriptKeyboardTest() override
    {
        Call("ReleaseHeld");
        KeyboardDelegate::Destroy();
        HostRunLoop::Reset();
        SetTouchGameView(nullptr);
    }

    std::string Call(const char* method, const char* first = nullptr, const char* second = nullptr)
    {
        void* args[2] = {first != nullptr ? NewManagedString(first) : nullptr, second != nullptr ? NewManagedString(second) : nullptr};
        const int count = second != nullptr ? 2 : first != nullptr ? 1 : 0;
        MonoObject* result = CallStatic(m_World.Script("KeyboardLives"), method, args, count);
        return result != nullptr ? StringFromManagedString(reinterpret_cast<MonoString*>(result)) : "null";
    }
    static void Frame() { HostRunLoop::RunOneTurn(0.0); }

    TouchView m_View;
    ScriptingTestWorld m_World;
};

// The second Destroy finds the field clear and frees nothing; the object then reads empty and
// inactive. Neither call reaches the system keyboard, which stays up.
TEST_F(ScriptKeyboardTest, DestroyTwiceFreesTheRecordOnceAndLeavesEmptyAnswers)
{
    // Keyboards that earlier cases left to the collector go first: no finaliser frees a record
    // while this case counts.
    Call("Collect");
    for (const char* kind : {"TouchScreenKeyboard", "iPhoneKeyboard"})
    {
        const int live = CountLiveKeyboardRecords();
        Call("Hold", kind, "porch");
        EXPECT_EQ(live + 1, CountLiveKeyboardRecords()) << kind;
        Frame();
        EXPECT_EQ("True [porch]", Call("HeldState")) << kind;
        Call("DestroyHeld");
        EXPECT_EQ(live, CountLiveKeyboardRecords()) << kind;
        Frame();
        Call("DestroyHeld");
        EXPECT_EQ(live, CountLiveKeyboardRecords()) << kind;
        EXPECT_EQ("False []", Call("HeldState")) << kind;
        EXPECT_TRUE(KeyboardIsActive()) << kind;
        Call("ReleaseHeld");
        KeyboardHide();
    }
}

// Keyboards left to the collector are finalised on the finaliser thread, which frees only their
// records: the keyboard open meanwhile keeps what the user typed and stays up.
TEST_F(ScriptKeyboardTest, AFinalisedKeyboardFreesItsRecordAndTheOpenOneTypesOn)
{
    Call("Collect");
    const int live = CountLiveKeyboardRecords();
    Call("Drop", "8");
    EXPECT_EQ(live + 8, CountLiveKeyboardRecords());
    Frame();
    Call("Hold", "TouchScreenKeyboard", "living room");
    Frame();
    KeyboardTypeText(" lamp");
    Frame();
    Call("Collect");
    // The collector scans conservatively: most, not necessarily all, of the dropped ones go.
    EXPECT_LT(CountLiveKeyboardRecords(), live + 9);
    Frame();
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_EQ("True [living room lamp]", Call("HeldState"));
}
}
