// Behaviours' OnGUI through whole player-loop frames: the passes each kind of behaviour sees, an
// exception in OnGUI, the steady frame's depth nodes; and the managed Event's value semantics and
// key parser. The first cases point the GUI pass bracket at the fixture's methods, the last ones run the engine's own.
#include <gtest/gtest.h>

#include <string>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/EngineInterface.h"
#include "Runtime/Core/Containers/BlockPool.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/IMGUI/Scripting/GUIBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleBindings.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Opens a clip on the engine's GUI state from a script, through the internal call registered
// below. It dereferences the state's current event, so a script may call it only while a GUI event
// is current, as it is inside OnGUI.
void PushClip(float x, float y, float width, float height)
{
    GUIState& state = GetIMGUIState();
    GUIClip::Push(state.clipState, *state.currentEvent, Rectf(x, y, width, height), Vector2f(0, 0), Vector2f(0, 0), false);
}

class ScriptGUIRunner : public ::testing::Test
{
protected:
    ScriptGUIRunner() : m_World("VARAV_IMGUI_MANAGED_DIR", "IMGUIScripts", true)
    {
        // Internal calls belong to the whole process while the fixture is built anew for each
        // case, so these two registrations run once per program.
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            RegisterEventBindings();
            mono_add_internal_call("IMGUIScripts.Bracket::PushClip", reinterpret_cast<const void*>(&PushClip));
        }
        // A case that runs the engine's own bracket reaches the GUI's calls. Were they missing when
        // the runtime first bound one, it would keep that failure for every later case of the
        // program, whatever that case registers.
        RegisterIMGUIBindings();
        RegisterGUIStyleClassBindings();
        CreateIMGUIManager();
        InstallShellFrameStages();
        MonoManager& manager = GetMonoManager();
        // The bracket's methods live in Scripts.dll, so they are looked up after m_World, which
        // the initializer list has already constructed.
        m_Bracket.begin = GetManagedMethodOrError(manager, "Scripts.dll", "IMGUIScripts", "Bracket", "Begin");
        m_Bracket.end = GetManagedMethodOrError(manager, "Scripts.dll", "IMGUIScripts", "Bracket", "End");
        m_Bracket.abort = GetManagedMethodOrError(manager, "Scripts.dll", "IMGUIScripts", "Bracket", "Abort");
        // This hands over the address of a member, so the destructor has to take it back before
        // the fixture goes away.
        SetScriptGUIBracket(&m_Bracket);
        // The queue is global: an event left by an earlier case would add passes to this one's
        // trace.
        GetInputEventQueue().Clear();
        // The shell's stages put their own log hooks in.
        ScriptingLogCapture::Start(true);
    }
    // The body runs before the members are destroyed, so the bracket is withdrawn and the GUI
    // manager destroyed while m_World still exists.
    ~ScriptGUIRunner() override
    {
        SetScriptGUIBracket(nullptr);
        GetInputEventQueue().Clear();
        DestroyIMGUIManager();
    }

    // Builds one scripted object and activates it last, so the layout choice is already in place
    // when the behaviour becomes active. The name given here is what the recorder writes in the
    // trace.
    MonoBehaviour* Add(const char* className, const char* name, bool useLayout = true)
    {
        Varav::GameObject& go = NewGameObjectWithTransform(name);
        MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script(className));
        behaviour->SetUseGUILayout(useLayout);
        go.Activate();
        return behaviour;
    }
    // Leaves an event for the next m_World.Frame() to consume. Fields other than the type and
    // pointer position keep their defaults.
    static void Queue(int type, float x = 0, float y = 0)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        GetInputEventQueue().Push(event);
    }

    // Declared ahead of m_Bracket, so it is constructed before it and destroyed after it.
    ScriptingTestWorld m_World;
    ScriptGUIBracket m_Bracket{};
};

TEST_F(ScriptGUIRunner, LayoutAndPlainBehavioursSeeTheirPassesInTheFrame)
{
    Add("GUIRecorder", "laid");
    // Activation alone must register the behaviour with the GUI manager, since no frame has run
    // yet.
    ASSERT_TRUE(GetIMGUIManager()->HasGUIObjects());
    // This first frame gets start-up out of the way; its trace is dropped so that the exact
    // comparison below covers one frame.
    m_World.Frame();
    m_World.TakeTrace();
    Queue(InputEvent::kMouseDown, 5, 5);
    Queue(InputEvent::kMouseUp, 5, 5);
    m_World.Frame();
    // Each of the two events costs a Layout pass and its own pass, and the frame closes with
    // Layout and Repaint: 2 x 2 + 2 = 6 bracketed passes. The 1 after begin and end goes with a
    // behaviour that uses layout; the next case gets 0.
    EXPECT_EQ(m_World.TakeTrace(), "begin 1 | laid Layout | end 1 | begin 1 | laid MouseDown | end 1 | "
                                   "begin 1 | laid Layout | end 1 | begin 1 | laid MouseUp | end 1 | "
                                   "begin 1 | laid Layout | end 1 | begin 1 | laid Repaint | end 1");
}

TEST_F(ScriptGUIRunner, ABehaviourWithoutLayoutSeesNoLayoutAndNoMove)
{
    Add("GUIRecorder", "plain", false);
    m_World.Frame();
    m_World.TakeTrace();
    Queue(InputEvent::kMouseDown, 5, 5);
    // Queued between press and release, so the trace shows that the move is dropped without
    // disturbing its neighbours. Three events and the repaint thus give three passes, not four.
    Queue(InputEvent::kMouseMove, 6, 6);
    Queue(InputEvent::kMouseUp, 5, 5);
    m_World.Frame();
    EXPECT_EQ(m_World.TakeTrace(), "begin 0 | plain MouseDown | end 0 | begin 0 | plain MouseUp | end 0 | "
                                   "begin 0 | plain Repaint | end 0");
}

TEST_F(ScriptGUIRunner, AnExceptionIsLoggedAndTheNextBehaviourReadsTheAbsolutePointer)
{
    Add("GUIThrower", "thrower", false);
    Add("GUIPointerReader", "reader", false);
    m_World.Frame();
    m_World.TakeTrace();
    // The position is one the reader must report unchanged; a clip still open from the thrower's
    // pass could shift it.
    Queue(InputEvent::kMouseDown, 30, 40);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    m_World.Frame();
    // Fetching the text also ends both captures, so later failure messages reach the real console.
    // The streams are joined because the checks don't care which one carried the log.
    const std::string console = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    const std::string trace = m_World.TakeTrace();
    EXPECT_NE(trace.find("abort InvalidOperationException"), std::string::npos) << trace;
    EXPECT_NE(trace.find("reader 30,40"), std::string::npos) << trace;
    // Logged once, with the script's frame in its stack trace.
    EXPECT_NE(console.find("InvalidOperationException: gui fault"), std::string::npos) << console;
    EXPECT_NE(console.find("at IMGUIScripts.GUIThrower.OnGUI ()"), std::string::npos) << console;
    // The open clip did not survive into the next frame's balance.
    EXPECT_FALSE(ScriptingLogCapture::EntryContaining("pushing more GUIClips"));
}

TEST_F(ScriptGUIRunner, SteadyFramesAllocateNoDepthNodes)
{
    for (int i = 0; i < 8; ++i)
        Add("GUIRecorder", "steady");
    // Without the fixture's bracket the frames run the engine's own.
    SetScriptGUIBracket(nullptr);
    m_World.Frame();
    // The baseline is read after one frame, when the pool has already grown to hold eight
    // behaviours. A node leaked per behaviour would add 800 over the 100 frames and show up as new
    // bubbles.
    BlockPool* pool = GetGUIObjectCallPool();
    const int bubbles = pool->GetBubbleCount();
    for (int frame = 0; frame < 100; ++frame)
    {
        Queue(InputEvent::kMouseDown, 5, 5);
        m_World.Frame();
    }
    EXPECT_EQ(pool->GetBubbleCount(), bubbles);
    m_World.TakeTrace();
}

// ---- The managed event ----

class ManagedEvent : public ScriptGUIRunner
{
protected:
    std::string Call(const char* method) { return CallStaticText(m_World.Script("EventCases"), method); }
    // Passes one managed string to a static method of EventCases. A null result becomes an empty
    // string, so a comparison with expected text fails instead of crashing.
    std::string CallWith(const char* method, const char* text)
    {
        void* args[] = {NewManagedString(text)};
        MonoObject* result = CallStatic(m_World.Script("EventCases"), method, args, 1);
        return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string();
    }
    std::string Key(const char* text) { return CallWith("Key", text); }
};

TEST_F(ManagedEvent, AFreshEventIsIgnoreWithAnEmptyCommandName)
{
    EXPECT_EQ(Call("Fresh"), "11 0 0 []");
}

TEST_F(ManagedEvent, KeyDescriptionsParse)
{
    // rawType, modifiers, keyCode, character.
    struct Case
    {
        const char* text;
        // Modifiers add up: # is 1 and up carries 64, so "#page down" gives 64 + 1 = 65. Letter
        // case is ignored, as a and A both give 97, and "#a" keeps key code 97 but has character
        // 0.
        const char* expected;
    } cases[] = {
        {"#a", "4 1 97 0"},     {"a", "4 0 97 97"},      {"A", "4 0 97 97"},      {"", "4 0 0 0"},
        {"[0]", "4 0 256 48"},  {"^[+]", "4 2 270 43"},   {"up", "4 64 273 0"},    {"#page down", "4 65 281 0"},
        {"return", "4 0 13 10"}, {"space", "4 0 32 32"},  {"F12", "4 64 293 0"},   {"escape", "4 0 27 0"},
        {"Keypad5", "4 0 261 0"}, {"$a", "4 0 0 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Key(c.text), c.expected) << c.text;
    // Null needs its own managed case because Key() makes a string from its argument; the result
    // matches that of the empty text.
    EXPECT_EQ(Call("KeyNull"), "4 0 0 0");
}

TEST_F(ManagedEvent, AnUnknownKeyNameIsALoggedErrorWithKeyCodeZero)
{
    ScriptingLogCapture::Clear();
    // All four characters are taken as modifiers, 1 + 2 + 4 + 8 = 15, which leaves an empty name
    // for the error to quote. In "$a" the first character is no modifier, so the whole text is
    // quoted.
    EXPECT_EQ(Key("&^%#"), "4 15 0 0");
    EXPECT_TRUE(ScriptingLogCapture::EntryContaining("Unable to find key name that matches ''"));
    ScriptingLogCapture::Clear();
    EXPECT_EQ(Key("$a"), "4 0 0 0");
    EXPECT_TRUE(ScriptingLogCapture::EntryContaining("'$a'"));
}

TEST_F(ManagedEvent, FunctionKeyIsSetByNavigationEntriesAndClearedByReturnAndSpace)
{
    // The last entry shows that a modifier prefix does not bring the flag back for return.
    EXPECT_EQ(Call("FunctionKeys"), "up=1 down=1 left=1 right=1 home=1 end=1 backspace=1 delete=1 f1=1 f15=1 "
                                    "return=0 space=0 [0]=0 tab=0 escape=0 #return=0");
}

TEST_F(ManagedEvent, HashAndEquality)
{
    // The exact number pins the hash formula, so a change to it shows here even if equal events
    // still hash alike.
    EXPECT_EQ(Call("Hash"), "3626");
    // Repaints unequal, an event equals itself, keys equal whatever their character and hash
    // alike, Shift makes a difference, null is unequal.
    EXPECT_EQ(Call("Equality"), "011100");
}

TEST_F(ManagedEvent, AKeyTableBuiltWhileTheGUIIsDisabledStillMatches)
{
    GUIState& state = GetIMGUIState();
    // The flag is global GUI state. It is off just while the table is built and on again for the
    // lookups, so a key whose hash or equality depended on it would miss.
    state.enabled = 0;
    CallStatic(m_World.Script("EventCases"), "BuildTable");
    state.enabled = 1;
    EXPECT_EQ(CallWith("Lookup", "left"), "left");
    EXPECT_EQ(CallWith("Lookup", "^a"), "select all");
    // A key that is not in the table must fall through, which shows that the two hits above are
    // real matches.
    EXPECT_EQ(CallWith("Lookup", "right"), "none");
}

TEST_F(ManagedEvent, ModifierFlagsRayAndClassification)
{
    EXPECT_EQ(Call("Flags"), "49 30 1");
    EXPECT_EQ(Call("Ray"), "(0.0, 1.0, 0.0) (0.0, 1.0, 0.0) (0.0, 1.0, 0.0) (0.0, 1.0, 0.0)");
    EXPECT_EQ(Call("Classify"), "1010");
}
} // namespace

// ---- The engine's own GUI pass bracket ----

namespace
{
// The base constructor has installed the fixture's bracket by the time this one runs, so clearing
// it here puts the engine's own in force. The traces then hold what the behaviours write, without
// begin, end or abort entries.
class EngineGUIBracket : public ScriptGUIRunner
{
protected:
    EngineGUIBracket()
    {
        SetScriptGUIBracket(nullptr);
    }

    // One press through a whole frame; what the console showed.
    std::string Press()
    {
        Queue(InputEvent::kMouseDown, 5, 5);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        m_World.Frame();
        return ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    }
    // Writes the script's static field directly, so one behaviour can serve several depths without
    // being rebuilt. The runtime copies the value from the address given, so the local may go out
    // of scope afterwards.
    static void SetAbortDepth(int depth)
    {
        MonoClass* klass = mono_class_from_name(GetScriptsImage(), "IMGUIScripts", "GUIAborter");
        MonoClassField* field = mono_class_get_field_from_name(klass, "Depth");
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), klass), field, &depth);
    }
    // Finds the scripts' image by probing for GUIAborter, skipping empty slots; null means that no
    // loaded image has the class.
    static MonoImage* GetScriptsImage()
    {
        MonoManager& manager = GetMonoManager();
        for (int i = 0; i < static_cast<int>(manager.GetAssemblyImageCount()); ++i)
            if (MonoImage* image = manager.GetAssemblyImage(i))
                if (mono_class_from_name(image, "IMGUIScripts", "GUIAborter") != nullptr)
                    return image;
        return nullptr;
    }
};

TEST_F(EngineGUIBracket, AnAbortedPassIsQuietAndTheNextBehaviourRunsButADeeperOneIsAFault)
{
    Add("GUIAborter", "aborter", false);
    Add("GUIPointerReader", "reader", false);
    m_World.Frame();
    m_World.TakeTrace();
    struct Case
    {
        // Depths 0 and 1 still count as a quiet abort, while 2 is logged as an ordinary exception
        // with its stack trace. The reader has to run in all three cases.
        int depth;
        bool logged;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        SetAbortDepth(c.depth);
        ScriptingLogCapture::Clear();
        const std::string console = Press();
        const std::string trace = m_World.TakeTrace();
        // Proves that the abort happened at the requested depth; without it a silent console would
        // say nothing.
        EXPECT_NE(trace.find("aborter aborts " + std::to_string(c.depth)), std::string::npos) << trace;
        EXPECT_NE(trace.find("reader 5,5"), std::string::npos) << trace;
        // Comparing the two booleans checks both directions: the log must appear at depth 2 and be
        // absent at 0 and 1.
        EXPECT_EQ(c.logged, console.find("ArgumentException: wrapped") != std::string::npos) << console;
        if (c.logged)
            EXPECT_NE(console.find("at IMGUIScripts.GUIAborter.OnGUI ()"), std::string::npos) << console;
        else
            EXPECT_EQ(std::string::npos, console.find("GUIPassAbortException")) << console;
    }
}

TEST_F(EngineGUIBracket, TheEndOfAPassClearsTheSharedContentsAndTheInsideCheckHoldsOnlyInOnGUI)
{
    Add("GUISharedHolder", "holder", false);
    Add("GUIAfterReader", "after", false);
    Add("GUIInsideChecker", "checker", false);
    m_World.Frame();
    // Unlike in the other cases this first trace is kept, because it holds the exception the
    // checker got outside OnGUI.
    const std::string first = m_World.TakeTrace();
    EXPECT_NE(first.find("update ArgumentException"), std::string::npos) << first;
    // The press drives another set of GUI passes; its console text is not needed, as the checks
    // read the trace.
    Press();
    const std::string trace = m_World.TakeTrace();
    EXPECT_NE(trace.find("after shared=null"), std::string::npos) << trace;
    EXPECT_NE(trace.find("gui inside"), std::string::npos) << trace;
}
} // namespace
