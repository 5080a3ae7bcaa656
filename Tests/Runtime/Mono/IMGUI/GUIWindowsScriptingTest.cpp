// A window declared from a behaviour's OnGUI through whole player-loop frames, with its function a
// real managed delegate: the call the window function goes through, its pinned handles, and an
// exception inside it. The managed window call points at the fixture's method.
#include <gtest/gtest.h>

#include <string>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/EngineInterface.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/IMGUI/Scripting/GUIBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleScriptRecords.h"
#include "Runtime/IMGUI/Scripting/GUIWindowsScripting.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// What the window declaration's internal call would do: the script's own objects go in as they
// are.
void ShowScriptWindow(int id, float x, float y, float width, float height, MonoObject* function, MonoObject* style)
{
    DoWindow(GetIMGUIState(), id, Rectf(x, y, width, height), function, GUIContent(), style, nullptr, false, false);
}

void PushScriptWindowClip(float x, float y, float width, float height)
{
    GUIState& state = GetIMGUIState();
    GUIClip::Push(state.clipState, *state.currentEvent, Rectf(x, y, width, height), Vector2f(0, 0), Vector2f(0, 0), false);
}

class ScriptWindows : public ::testing::Test
{
protected:
    ScriptWindows() : m_World("VARAV_IMGUI_MANAGED_DIR", "IMGUIScripts", true)
    {
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            RegisterEventBindings();
            mono_add_internal_call("IMGUIScripts.Bracket::PushClip", reinterpret_cast<const void*>(&PushScriptWindowClip));
            mono_add_internal_call("IMGUIScripts.Windows::Show", reinterpret_cast<const void*>(&ShowScriptWindow));
        }
        RegisterGUIStyleScriptRecords();
        RegisterGUIStyleClassBindings();
        CreateIMGUIManager();
        InstallShellFrameStages();
        InstallGUIWindowScripting();
        MonoManager& manager = GetMonoManager();
        m_Bracket.begin = GetManagedMethodOrError(manager, "Scripts.dll", "IMGUIScripts", "Bracket", "Begin");
        m_Bracket.end = GetManagedMethodOrError(manager, "Scripts.dll", "IMGUIScripts", "Bracket", "End");
        m_Bracket.abort = GetManagedMethodOrError(manager, "Scripts.dll", "IMGUIScripts", "Bracket", "Abort");
        SetScriptGUIBracket(&m_Bracket);
        SetWindowDelegateMethods(GetManagedMethodOrError(manager, "Scripts.dll", "IMGUIScripts", "Windows", "Call"), m_Bracket.abort);
        GetInputEventQueue().Clear();
        ScriptingLogCapture::Start(true);
    }
    ~ScriptWindows() override
    {
        SetWindowDelegateMethods(nullptr, nullptr);
        SetScriptGUIBracket(nullptr);
        GetInputEventQueue().Clear();
        DestroyIMGUIManager();
    }

    static void Queue(int type, float x = 0, float y = 0)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        GetInputEventQueue().Push(event);
    }

    ScriptingTestWorld m_World;
    ScriptGUIBracket m_Bracket{};
};

TEST_F(ScriptWindows, TheWindowFunctionIsARealDelegateCalledInsideTheWindowAndItsExceptionIsContained)
{
    Varav::GameObject& go = NewGameObjectWithTransform("owner");
    MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script("GUIWindowOwner"));
    behaviour->SetUseGUILayout(true);
    go.Activate();
    m_World.Frame();
    m_World.TakeTrace();

    // A press on the window focuses it, so that the key goes to it.
    Queue(InputEvent::kMouseDown, 30, 25);
    Queue(InputEvent::kMouseUp, 30, 25);
    Queue(InputEvent::kKeyDown, 30, 25);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    m_World.Frame();
    const std::string console = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    const std::string trace = m_World.TakeTrace();

    // The call's arguments, then the delegate with the pointer local to the window.
    EXPECT_NE(trace.find("call 1 0 100x50 styled | window 1 MouseDown 20,15"), std::string::npos) << trace;
    EXPECT_NE(trace.find("window 1 MouseUp 20,15"), std::string::npos) << trace;
    EXPECT_NE(trace.find("window 1 KeyDown 20,15 | abort InvalidOperationException"), std::string::npos) << trace;
    EXPECT_NE(trace.find("window 1 Repaint 20,15"), std::string::npos) << trace;
    // Not ended on purpose, so logged once, with the delegate's frame.
    EXPECT_NE(console.find("InvalidOperationException: window fault"), std::string::npos) << console;
    EXPECT_NE(console.find("IMGUIScripts.GUIWindowOwner.DrawWindow"), std::string::npos) << console;
    // The clip the delegate left open went with the window's own.
    EXPECT_FALSE(ScriptingLogCapture::EntryContaining("GUIClips")) << console;

    // Released at the end of every dispatch.
    GUIWindowList* windows = GetIMGUIManager()->GetWindows();
    ASSERT_NE(nullptr, windows);
    const GUIWindowRecord* window = windows->Find(1);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(0u, window->windowFunction);
    EXPECT_EQ(0u, window->style);
    EXPECT_EQ(1, windows->focusedWindowId);
}
// The same windows with the engine's own window call and GUI pass bracket: windows declared
// through the script forms, their functions run through GUI.CallWindowDelegate.
class EngineScriptWindows : public ::testing::Test
{
protected:
    EngineScriptWindows() : m_World("VARAV_IMGUI_MANAGED_DIR", "IMGUIScripts", true)
    {
        RegisterEventBindings();
        RegisterIMGUIBindings();
        RegisterGUIStyleScriptRecords();
        RegisterGUIStyleClassBindings();
        m_OwnScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnScreen)
            SetScreenManager(new ScreenManager());
        GetScreenManager().SetSize(320, 480);
        CreateIMGUIManager();
        InstallShellFrameStages();
        InstallGUIWindowScripting();
        SetWindowDelegateMethods(nullptr, nullptr);
        GetInputEventQueue().Clear();
        ScriptingLogCapture::Start(true);
    }
    ~EngineScriptWindows() override
    {
        GetInputEventQueue().Clear();
        DestroyIMGUIManager();
        if (m_OwnScreen)
            SetScreenManager(nullptr);
    }

    void Own(const char* script, bool layout)
    {
        Varav::GameObject& go = NewGameObjectWithTransform(script);
        MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script(script));
        behaviour->SetUseGUILayout(layout);
        go.Activate();
        m_World.Frame();
    }

    // A press and release on the window in one frame; what the console saw.
    std::string PressWindow(float x, float y)
    {
        InputEvent event;
        event.mousePosition = Vector2f(x, y);
        event.type = InputEvent::kMouseDown;
        GetInputEventQueue().Push(event);
        event.type = InputEvent::kMouseUp;
        GetInputEventQueue().Push(event);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        m_World.Frame();
        return ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    }

    void SetMode(const char* mode)
    {
        MonoClassField* field = mono_class_get_field_from_name(m_World.Script("GUIDeclaredWindowOwner"), "Mode");
        ASSERT_NE(nullptr, field);
        MonoVTable* vtable = mono_class_vtable(mono_domain_get(), m_World.Script("GUIDeclaredWindowOwner"));
        mono_field_static_set_value(vtable, field, mono_string_new(mono_domain_get(), mode));
    }

    ScriptingTestWorld m_World;
    bool m_OwnScreen = false;
};

// Ending the pass on purpose inside a window is quiet; any other exception is logged once.
TEST_F(EngineScriptWindows, AnAbortedPassInsideAWindowIsQuietAndAnotherExceptionIsLogged)
{
    Own("GUIDeclaredWindowOwner", true);
    m_World.TakeTrace();
    ScriptingLogCapture::Clear();

    SetMode("abort");
    std::string console = PressWindow(30, 30);
    EXPECT_EQ("window 5 press", m_World.TakeTrace());
    EXPECT_EQ(std::string::npos, console.find("GUIPassAbortException")) << console;
    EXPECT_FALSE(ScriptingLogCapture::EntryContaining("GUIPassAbortException"));

    SetMode("throw");
    console = PressWindow(30, 30);
    EXPECT_EQ("window 5 press", m_World.TakeTrace());
    EXPECT_NE(std::string::npos, console.find("InvalidOperationException: window fault")) << console;
    EXPECT_EQ(std::string::npos, console.find("Unable to find method CallWindowDelegate")) << console;
    SetMode("");
}

// The window pass runs the window's function in its own layout cache and matrix; the behaviour's
// own come back after it.
TEST_F(EngineScriptWindows, AWindowPassLeavesTheCallersLayoutAndMatrixAsTheyWere)
{
    Own("GUIWindowPassOwner", true);
    m_World.TakeTrace();
    m_World.Frame();
    const std::string trace = m_World.TakeTrace();
    EXPECT_NE(std::string::npos, trace.find("window 6 laid out")) << trace;
    EXPECT_NE(std::string::npos, trace.find("Layout layout kept matrix kept")) << trace;
    EXPECT_NE(std::string::npos, trace.find("Repaint layout kept matrix kept")) << trace;
    EXPECT_EQ(std::string::npos, trace.find("lost")) << trace;
}
} // namespace
