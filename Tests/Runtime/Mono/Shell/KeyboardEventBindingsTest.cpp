// Scripts drive the on-screen keyboard through VaravEngine.TouchScreenKeyboard and read and write
// GUI events through VaravEngine.Event, over the shell's keyboard and the engine's event queue.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/UI/Keyboard.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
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

// The state's filter as scripts read it: a type and the type control 7 sees, for mouse down (0),
// up (1), drag (3), key down (4), the wheel (6), repaint (7), layout (8), drag updated (9), used (12).
TEST_F(KeyboardEventBindingsTest, EventTypesReadThroughTheGUIState)
{
    struct Case
    {
        const char* what;
        int enabled, hot, keyboard;
        bool clip;
        const char* seen;
    };
    const Case cases[] = {
        {"enabled, outside the clip", 1, 0, 0, false, "11/11 11/11 3/3 4/4 6/6 7/7 8/8 11/11 12/12"},
        {"enabled, inside the clip", 1, 0, 0, true, "0/0 1/1 3/3 4/4 6/6 7/7 8/8 9/9 12/12"},
        {"disabled", 0, 0, 0, true, "11/11 11/11 11/11 11/11 11/11 7/7 8/8 11/11 12/12"},
        // With a hot control, kinds other than pointer, key and wheel pass to every control.
        {"another control is hot", 1, 3, 0, false, "11/11 11/11 3/11 4/11 6/11 7/7 8/8 11/9 12/12"},
        {"control 7 is hot", 1, 7, 0, false, "11/0 11/1 3/3 4/4 6/6 7/7 8/8 11/9 12/12"},
        {"control 7 has the keys", 1, 3, 7, false, "11/11 11/11 3/11 4/4 6/6 7/7 8/8 11/9 12/12"},
        {"another hot, inside the clip", 1, 3, 0, true, "0/0 1/1 3/3 4/4 6/6 7/7 8/8 9/9 12/12"},
        {"disabled with 7 hot", 0, 7, 7, true, "11/11 11/11 11/11 11/11 11/11 7/7 8/8 11/9 12/12"},
    };
    GUIState& state = GetIMGUIState();
    for (const Case& c : cases)
    {
        state.enabled = c.enabled;
        state.eternal->hotControl = c.hot;
        state.keyboardControl = c.keyboard;
        state.clipState.clipEnabled = c.clip ? -1 : 0;
        EXPECT_EQ(c.seen, Call("Events", "Filtered", "0,1,3,4,6,7,8,9,12")) << c.what;
    }
    state.enabled = 1;
    state.eternal->hotControl = state.keyboardControl = 0;
    state.clipState.clipEnabled = 0;
}

TEST_F(KeyboardEventBindingsTest, TheCurrentEventIsTheGUIStatesRecord)
{
    GUIState& state = GetIMGUIState();
    InputEvent* before = state.currentEvent;
    MonoClass* eventClass = mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", "Event");
    ASSERT_NE(nullptr, eventClass);
    // The master event this case makes is a static of the runtime's, which a repeat of the
    // program would find made: the case starts without one.
    MonoClassField* master = mono_class_get_field_from_name(eventClass, "s_MasterEvent");
    ASSERT_NE(nullptr, master);
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), eventClass), master, nullptr);
    EXPECT_EQ("True", Call("Events", "MakeCurrent", "323"));
    ASSERT_NE(nullptr, state.currentEvent);
    EXPECT_NE(before, state.currentEvent);
    EXPECT_EQ(InputEvent::kKeyDown, state.currentEvent->type);
    EXPECT_EQ(323, state.currentEvent->keyCode);

    // Without a master event, clearing leaves no current event; the dispatcher's set-up makes
    // the master current, with a default record.
    EXPECT_EQ("True", Call("Events", "ClearCurrent"));
    EXPECT_EQ(nullptr, state.currentEvent);
    CallStatic(eventClass, "Internal_MakeMasterEventCurrent", nullptr, 0);
    ASSERT_NE(nullptr, state.currentEvent);
    EXPECT_EQ(InputEvent::kIgnore, state.currentEvent->type);
    EXPECT_EQ("False", Call("Events", "ClearCurrent")) << "the master stands in for null";
    EXPECT_NE(nullptr, state.currentEvent);
    state.SetCurrentEvent(before);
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
