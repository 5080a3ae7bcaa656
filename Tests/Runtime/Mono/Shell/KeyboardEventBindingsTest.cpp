// Scripts drive the on-screen keyboard through VaravEngine.TouchScreenKeyboard and read and write
// GUI events through VaravEngine.Event, over the shell's keyboard and the engine's event queue.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/UI/Keyboard.h"
#include "Platform/HostKit/RunLoop.h"
#include "Platform/Shell/TouchInput.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
class KeyboardEventBindingsTest : public ::testing::Test
{
protected:
    KeyboardEventBindingsTest() : m_World("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false)
    {
        RegisterShellBindings();
        KeyboardDelegate::Destroy();
        HostRunLoop::Reset();
        m_View.width = 320;
        m_View.height = 480;
        SetTouchGameView(&m_View);
        GetInputEventQueue().Clear();
    }
    ~KeyboardEventBindingsTest() override
    {
        KeyboardDelegate::Destroy();
        HostRunLoop::Reset();
        SetTouchGameView(nullptr);
        GetInputEventQueue().Clear();
    }

    std::string Call(const char* klass, const char* method) { return CallStaticText(m_World.Script(klass), method); }
    std::string Call(const char* klass, const char* method, const char* text)
    {
        void* args[1] = {NewManagedString(text)};
        MonoObject* result = CallStatic(m_World.Script(klass), method, args, 1);
        return result != nullptr ? StringFromManagedString(reinterpret_cast<MonoString*>(result)) : "null";
    }

    TouchView m_View;
    ScriptingTestWorld m_World;
};

TEST_F(KeyboardEventBindingsTest, AKeyboardOpensWithItsOptionsAndIsPolled)
{
    EXPECT_EQ("True True", Call("Keys", "Open", "camera.local"));
    HostRunLoop::RunOneTurn(0.0);
    const KeyboardInput& field = KeyboardDelegate::Instance()->textField();
    EXPECT_EQ(3, field.keyboardType);
    EXPECT_TRUE(field.secureTextEntry);
    EXPECT_EQ("address", field.placeholder);
    EXPECT_EQ("True True False False [camera.local]", Call("Keys", "State"));

    KeyboardTypeText("/snap");
    KeyboardPressReturn();
    EXPECT_EQ("False False True False [camera.local/snap]", Call("Keys", "State"));

    EXPECT_EQ("True True False False [camera.local]", Call("Keys", "Reopen"));
    KeyboardPressEscape();
    EXPECT_EQ("False False True True [camera.local]", Call("Keys", "State"));
    EXPECT_EQ("False False True True [camera.local]", Call("Keys", "Close"));
}

TEST_F(KeyboardEventBindingsTest, TheOlderKeyboardTakesItsTextsFromItsRecord)
{
    EXPECT_EQ("True True [1234]", Call("OlderKeys", "Open", "1234"));
    HostRunLoop::RunOneTurn(0.0);
    const KeyboardInput& field = KeyboardDelegate::Instance()->textField();
    EXPECT_EQ(4, field.keyboardType);
    EXPECT_EQ("code", field.placeholder);
    KeyboardTypeText("5");
    KeyboardPressReturn();
    EXPECT_EQ("False True [12345]", Call("OlderKeys", "State"));
}

TEST_F(KeyboardEventBindingsTest, ADestroyedKeyboardReadsEmpty)
{
    EXPECT_EQ("[] False False False", Call("Keys", "Destroyed"));
}

TEST_F(KeyboardEventBindingsTest, EventRecordsKeepTheirFieldsAndCommandNames)
{
    EXPECT_EQ("11 11 [] 0,0 12", Call("Events", "Fresh"));
    EXPECT_EQ("323 1046 1.5,2.5 -3,4 2 5 0.75 2", Call("Events", "Fields"));
    EXPECT_EQ("Copy Paste []", Call("Events", "CopiedCommandName"));
}

TEST_F(KeyboardEventBindingsTest, PopEventTakesTheQueueInOrder)
{
    InputEvent down;
    down.type = InputEvent::kMouseDown;
    down.mousePosition.x = 10.0f;
    InputEvent up;
    up.type = InputEvent::kMouseUp;
    up.mousePosition.x = 20.0f;
    GetInputEventQueue().Push(down);
    GetInputEventQueue().Push(up);
    EXPECT_EQ("0:10 1:20 empty", Call("Events", "Drain"));
}
} // namespace
