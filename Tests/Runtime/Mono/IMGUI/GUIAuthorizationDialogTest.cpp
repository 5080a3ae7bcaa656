// The engine's authorization dialog from a pending request to its answer: whole player-loop frames
// on a real device, the dialog behaviour made by its class name from the data folder's script, its
// skin's textures from the data folder, and taps through the shell's touch store.
#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/EngineInterface.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/AsyncOperation.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/IMGUI/Scripting/GUIBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleScriptRecords.h"
#include "Runtime/IMGUI/Scripting/GUIWindowsScripting.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
void RegisterDialogClasses()
{
    RegisterTextureClasses();
    RegisterShaderClasses();
    // With its class start, which opens the font faces the dialog's texts are measured with.
    Font::RegisterCallbacks();
    // The dialog's texts are laid out into meshes.
    Mesh::RegisterClass();
}

constexpr int kDialogScreenWidth = 1024;
constexpr int kDialogScreenHeight = 768;

int gDialogCompletions = 0;
Object* gKeptDialog = nullptr;
void CountDialogCompletion(void*) { ++gDialogCompletions; }

class GUIAuthorizationDialog : public ::testing::Test
{
protected:
    GUIAuthorizationDialog() : m_World("VARAV_IMGUI_MANAGED_DIR", "IMGUIScripts", true, &RegisterDialogClasses) {}

    void SetUp() override
    {
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            RegisterTextureBindings();
        }
        ASSERT_TRUE(m_Device.Open(kDialogScreenWidth, kDialogScreenHeight));
        RegisterEventBindings();
        RegisterIMGUIBindings();
        RegisterGUIStyleClassBindings();
        RegisterGUIStyleScriptRecords();
        InstallGUIWindowScripting();
        ASSERT_EQ(nullptr, GetPersistentManagerPtr());
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
        SetBaseDirectory(VARAV_DATA_DIR);
        GetPersistentManager().RemapPath("library/varav default resources", std::string(VARAV_DATA_DIR) + "/varav default resources");
        ForgetGUIResources();
        // The player's script list holds the dialog's and the skin's scripts from the data folder; this world's
        // list is its own, so the script joins it here.
        for (const char* name : {"UserAuthorizationDialog", "GUISkin"})
        {
            Object* script = GetBuiltinResourceTable().GetResource(MonoScript::GetClassIDStatic(), name);
            ASSERT_NE(nullptr, script) << "the data folder holds the script " << name;
            GetMonoManager().GetScripts().insert(script->GetInstanceID());
        }
        // The dialog's texts use the data folder's built-in font.
        Object* font = GetBuiltinResourceTable().GetResource(Font::kClassID, "Arial.ttf");
        ASSERT_NE(nullptr, font);
        SetBuiltinFontForTests(static_cast<Font*>(font));
        // The manager adds the dialog's components by name under the engine's component rules.
        InitializeComponentRules();

        m_OwnScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnScreen)
            SetScreenManager(new ScreenManager());
        GetScreenManager().SetSize(float(kDialogScreenWidth), float(kDialogScreenHeight));
        if (GetInputManagerPtr() == nullptr)
        {
            m_OwnInput = CreateManagerFromCode(GetManagerTable().m_ManagerClassIDs[kInputManager]);
            SetManagerAtIndex(kInputManager, m_OwnInput);
        }
        GetInputManager().ResetInputState();
        GetInputManager().SetSimulateMouseWithTouches(true);
        ResetInputStoreState();
        m_View = TouchView{0.0f, 0.0f, float(kDialogScreenWidth), float(kDialogScreenHeight)};
        SetTouchGameView(&m_View);

        CreateIMGUIManager();
        InstallShellFrameStages();
        GetInputEventQueue().Clear();
        ScriptingLogCapture::Start(true);
        UserAuthorizationManager::SetCaptureConsentGranted(false);
        GetUserAuthorizationManager().Reset();
        gDialogCompletions = 0;
        Step();
        Step();
        m_World.TakeTrace();
    }

    void TearDown() override
    {
        if (m_Operation != nullptr)
            m_Operation->Release();
        m_Operation = nullptr;
        IMGUIManager::SetAuthorizationDialogSource(nullptr);
        gKeptDialog = nullptr;
        // The laid-out texts hold meshes that go with this case's world.
        ClearTextLayoutCache();
        UserAuthorizationManager::SetCaptureConsentGranted(true);
        GetUserAuthorizationManager().Reset();
        GetInputEventQueue().Clear();
        DestroyIMGUIManager();
        SetTouchGameView(nullptr);
        ResetInputStoreState();
        if (m_OwnInput != nullptr)
        {
            SetManagerAtIndex(kInputManager, nullptr);
            DeleteObject(m_OwnInput);
        }
        if (m_OwnScreen)
            SetScreenManager(nullptr);
        CleanupComponentRules();
        SetBuiltinFontForTests(nullptr);
        if (GetPersistentManagerPtr() != nullptr)
        {
            for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
                if (Object* loaded = Object::FindLoadedObject(entry.instanceID))
                    DestroyObjectImmediateChecked(loaded, false);
            ForgetGUIResources();
            GetBuiltinResourceTable().Cleanup();
            DestroyPersistentManager();
        }
    }

    // A pending request, as a script's RequestUserAuthorization makes it; its completions are counted.
    void Request(int modes)
    {
        if (m_Operation != nullptr)
            m_Operation->Release();
        m_Operation = GetUserAuthorizationManager().RequestUserAuthorization(modes);
        m_Operation->SetCompletionCallback(&CountDialogCompletion, nullptr, nullptr);
    }

    void Finger(int phase, float guiX, float guiY)
    {
        const bool began = phase == kTouchBegan;
        const Vector2f location(guiX, guiY);
        m_Touch.view = &m_View;
        m_Touch.previousLocation = began ? location : m_Touch.location;
        m_Touch.location = location;
        m_Touch.phase = phase;
        m_Touch.tapCount = 1;
        m_Touch.timestamp = m_Now;
        const PlatformTouch* changed[] = {&m_Touch};
        UpdateTouchSlotsFromEvent(changed, changed);
    }

    void Step()
    {
        m_Now += 0.02;
        m_Device.Clear(0, 0, 0, 1);
        AdvanceTouchFrame();
        m_World.Frame(0.02);
    }

    void Tap(float guiX, float guiY)
    {
        Finger(kTouchBegan, guiX, guiY);
        Step();
        Finger(kTouchEnded, guiX, guiY);
        Step();
    }

    int RedAt(int guiX, int guiY) { return m_Device.Pixel(guiX, kDialogScreenHeight - 1 - guiY)[0]; }

    std::string Probe(const char* method)
    {
        MonoObject* result = CallStatic(m_World.Script("AuthorizationDialogProbe"), method);
        return result != nullptr ? StringFromManagedString(reinterpret_cast<MonoString*>(result)) : std::string("null");
    }
    int LiveSkins()
    {
        MonoObject* result = CallStatic(m_World.Script("AuthorizationDialogProbe"), "LiveSkins");
        return result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1;
    }
    std::string Message(int mode)
    {
        void* args[] = {&mode};
        MonoObject* result = CallStatic(m_World.Script("AuthorizationDialogProbe"), "Message", args, 1);
        return StringFromManagedString(reinterpret_cast<MonoString*>(result));
    }

    // The horizontal runs of button pixels along a row of the last frame: the buttons are lighter
    // than the window behind them.
    std::vector<std::pair<int, int>> ButtonRuns(int guiY)
    {
        std::vector<std::pair<int, int>> runs;
        int start = -1;
        for (int x = 320; x <= 705; ++x)
        {
            const bool lit = x < 705 && RedAt(x, guiY) >= 48;
            if (lit && start < 0)
                start = x;
            if (!lit && start >= 0)
            {
                if (x - start >= 12)
                    runs.emplace_back(start, x - 1);
                start = -1;
            }
        }
        return runs;
    }

    // The three buttons' centres, from the frame: they share the row just above the window's
    // bottom padding.
    std::vector<std::pair<int, int>> ButtonCentres()
    {
        for (int y = 307 + 155 - 8; y > 307 + 100; --y)
        {
            std::vector<std::pair<int, int>> runs = ButtonRuns(y);
            if (runs.size() == 3)
            {
                // The row found is near the buttons' bottom edge: their middle lies above it.
                std::vector<std::pair<int, int>> centres;
                for (const auto& run : runs)
                    centres.emplace_back((run.first + run.second) / 2, y - 8);
                return centres;
            }
        }
        return {};
    }

    PbufferGfxDevice m_Device;
    ScriptingTestWorld m_World;
    TouchView m_View{};
    PlatformTouch m_Touch;
    double m_Now = 0.0;
    bool m_OwnScreen = false;
    Object* m_OwnInput = nullptr;
    AsyncOperation* m_Operation = nullptr;
};

TEST_F(GUIAuthorizationDialog, APendingRequestShowsTheDialogInTheMiddleOfTheScreenWithItsSkinAndIcon)
{
    EXPECT_EQ("none", Probe("WindowRect"));
    Request(3);
    Step();
    Step();
    EXPECT_EQ("320,307,385,155", Probe("WindowRect"));
    EXPECT_EQ("WarningSign", Probe("IconName"));
    const int32_t dialog = GetUserAuthorizationManager().GetDialogInstanceID();
    Object* object = Object::FindLoadedObject(dialog);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(1, object->GetHideFlags() & 1) << "hidden";
    // The four styles the dialog sets, each as its table gives it.
    const std::string skin = Probe("DialogSkin");
    for (const char* expected : {"box box|", " 0.9,0.9,0.9,1|", " 6,6,6,6 6,6,4,4 4,4,4,4 ",
                                 "button button|button hover|button active 0.9,0.9,0.9,1|1,1,1,1|0.9,0.9,0.9,1 6,6,6,6 8,8,4,4 4,4,4,4 ",
                                 "label -|-|- 0.9,0.9,0.9,1|", " 6,6,4,4 4,4,4,4 0 ", "window window|-|- 1,1,1,1|", " 8,8,18,8 8,8,20,5 ",
                                 " 1 0,-18\n"})
        EXPECT_NE(std::string::npos, skin.find(expected)) << expected << " in\n" << skin;
    // Each mode its own text; no request pending, none.
    const std::string both = Message(3), camera = Message(1), microphone = Message(2);
    EXPECT_NE("-", both);
    EXPECT_NE("-", camera);
    EXPECT_NE("-", microphone);
    EXPECT_NE(both, camera);
    EXPECT_NE(both, microphone);
    EXPECT_NE(camera, microphone);
    EXPECT_EQ("-", Message(0));
    EXPECT_FALSE(ScriptingLogCapture::CallbackContaining("Exception"));
}

TEST_F(GUIAuthorizationDialog, AScreenTooSmallForTheWindowRefusesTheRequestAtStart)
{
    struct Case
    {
        int width, height;
        bool refused;
        const char* rect;
    } cases[] = {
        {385, 155, false, "0,0,385,155"},
        {384, 155, true, "0,0,385,155"},
        {385, 154, true, "0,0,385,155"},
        {800, 601, false, "208,223,385,155"},
    };
    for (const Case& c : cases)
    {
        GetScreenManager().SetSize(float(c.width), float(c.height));
        GetUserAuthorizationManager().Reset();
        gDialogCompletions = 0;
        ScriptingLogCapture::Start(true);
        Request(2);
        Step();
        Step();
        const bool logged = ScriptingLogCapture::EntryContaining("too small");
        EXPECT_EQ(c.refused, logged) << c.width << "x" << c.height;
        EXPECT_EQ(c.refused ? 0 : 2, GetUserAuthorizationManager().GetUserAuthorizationRequestMode()) << c.width << "x" << c.height;
        EXPECT_EQ(c.refused ? 1 : 0, gDialogCompletions) << c.width << "x" << c.height;
        EXPECT_FALSE(GetUserAuthorizationManager().HasUserAuthorization(2));
        if (!c.refused)
        {
            EXPECT_EQ(c.rect, Probe("WindowRect")) << c.width << "x" << c.height;
        }
        // Answered or not, the next frames take the dialog away once nothing is pending.
        GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(false);
        Step();
        EXPECT_EQ("none", Probe("WindowRect"));
    }
}

TEST_F(GUIAuthorizationDialog, EachButtonAnswersTheRequestOnceAndTheDialogGoesAtTheNextGUIEvent)
{
    struct Case
    {
        int button;
        bool granted;
    } cases[] = {{0, false}, {1, true}, {2, true}};
    for (const Case& c : cases)
    {
        GetUserAuthorizationManager().Reset();
        gDialogCompletions = 0;
        Request(3);
        Step();
        Step();
        Step();
        const std::vector<std::pair<int, int>> centres = ButtonCentres();
        ASSERT_EQ(3u, centres.size()) << "three buttons along the window's bottom";
        EXPECT_LT(centres[0].first, 420) << "the first at the left";
        EXPECT_GT(centres[2].first, 620) << "the last at the right";
        const int32_t dialog = GetUserAuthorizationManager().GetDialogInstanceID();
        ASSERT_NE(nullptr, Object::FindLoadedObject(dialog));
        Tap(float(centres[size_t(c.button)].first), float(centres[size_t(c.button)].second));
        EXPECT_EQ(0, GetUserAuthorizationManager().GetUserAuthorizationRequestMode()) << c.button;
        EXPECT_EQ(c.granted, GetUserAuthorizationManager().HasUserAuthorization(3)) << c.button;
        EXPECT_EQ(1, gDialogCompletions) << c.button;
        EXPECT_TRUE(m_Operation->IsDone());
        Step();
        EXPECT_EQ(nullptr, Object::FindLoadedObject(dialog)) << "destroyed at the next GUI event";
        Step();
        EXPECT_EQ(1, gDialogCompletions) << "completed once";
    }
    EXPECT_FALSE(ScriptingLogCapture::CallbackContaining("Exception"));
    EXPECT_FALSE(ScriptingLogCapture::CallbackContaining("Layout event"));
}

// While a request is pending the dialog is the only GUI behaviour called, and it keeps one skin of
// its own for its whole life.
TEST_F(GUIAuthorizationDialog, WhilePendingOnlyTheDialogGetsOnGUIAndItsOneSkinGoesWithIt)
{
    Varav::GameObject& go = NewGameObjectWithTransform("bystander");
    MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script("GUIDialogBystander"));
    behaviour->SetUseGUILayout(false);
    go.Activate();
    Step();
    Step();
    EXPECT_EQ("bystander | bystander", m_World.TakeTrace()) << "one repaint a frame";
    const int before = LiveSkins();
    Request(1);
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_EQ("", m_World.TakeTrace()) << "the bystander sees nothing while the dialog is up";
    EXPECT_EQ(before + 1, LiveSkins()) << "one dialog skin over 100 frames";
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(true);
    Step();
    Step();
    EXPECT_EQ(before, LiveSkins()) << "the dialog's skin went with it";
    EXPECT_NE("", m_World.TakeTrace()) << "the bystander is called again";
}

TEST_F(GUIAuthorizationDialog, TheWindowIsDrawnInsideItsRectAndAPressedButtonShowsItsActiveImage)
{
    Request(3);
    Step();
    Step();
    Step();
    EXPECT_GT(RedAt(330, 340), 10) << "the window's background";
    EXPECT_GT(RedAt(695, 440), 10);
    EXPECT_EQ(0, RedAt(316, 380)) << "left of the window: the clear colour";
    EXPECT_EQ(0, RedAt(709, 380)) << "right of it";
    EXPECT_EQ(0, RedAt(500, 303)) << "above it";
    EXPECT_EQ(0, RedAt(500, 466)) << "below it";
    EXPECT_EQ(0, RedAt(100, 100));

    const std::vector<std::pair<int, int>> centres = ButtonCentres();
    ASSERT_EQ(3u, centres.size());
    // Off the caption: a few pixels inside the first button's left edge.
    const int x = ButtonRuns(centres[0].second)[0].first + 3;
    const int y = centres[0].second;
    const int idle = RedAt(x, y);
    Finger(kTouchBegan, float(centres[0].first), float(centres[0].second));
    Step();
    Step();
    const int held = RedAt(x, y);
    EXPECT_LT(held + 10, idle) << "the pressed image is darker";
    // Released away from the button: no answer.
    Finger(kTouchEnded, 100, 100);
    Step();
    Step();
    EXPECT_EQ(3, GetUserAuthorizationManager().GetUserAuthorizationRequestMode());
}

// A pass that finds no request pending any more (answered earlier in the frame) still draws the
// window, but without buttons, and logs nothing.
TEST_F(GUIAuthorizationDialog, APassWithNothingPendingDrawsTheWindowWithoutButtons)
{
    Request(3);
    Step();
    Step();
    gKeptDialog = GetUserAuthorizationManager().Update();
    ASSERT_NE(nullptr, gKeptDialog);
    // The dialog stays in the GUI after the answer, as it does for the rest of the answering frame.
    IMGUIManager::SetAuthorizationDialogSource([]() -> Object* { return gKeptDialog; });
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(false);
    ScriptingLogCapture::Start(true);
    for (int i = 0; i < 3; ++i)
        Step();
    IMGUIManager::SetAuthorizationDialogSource(nullptr);
    gKeptDialog = nullptr;
    for (const LoggedEntry& entry : ScriptingLogCapture::Entries())
        ADD_FAILURE() << "logged: " << entry.message;
    EXPECT_EQ(0, RedAt(500, 466)) << "the window is still drawn where it was, nothing below it";
    EXPECT_GT(RedAt(330, 340), 10);
    EXPECT_TRUE(ButtonCentres().empty()) << "no buttons to answer with";
    Step();
    EXPECT_EQ("none", Probe("WindowRect")) << "the manager takes it away again";
}

// Each requested kind of access gets its message drawn beside the icon, inside the box: the label
// does not wrap, so a text too long for the window would run out over its edge.
TEST_F(GUIAuthorizationDialog, EachModesMessageIsDrawnInsideTheBox)
{
    auto textPixels = [this](int left, int right) {
        int count = 0;
        for (int y = 340; y <= 405; ++y)
            for (int x = left; x <= right; ++x)
                count += RedAt(x, y) > 170 ? 1 : 0;
        return count;
    };
    for (int mode : {3, 1, 2})
    {
        GetUserAuthorizationManager().Reset();
        Request(mode);
        Step();
        Step();
        Step();
        EXPECT_GT(textPixels(380, 690), 50) << "the message of mode " << mode;
        EXPECT_EQ(0, textPixels(697, 712)) << "nothing of it past the box of mode " << mode;
        GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(false);
        Step();
    }
}

// The dialog's GUI pass makes its own skin current only for its window and leaves the skin that
// was current before.
TEST_F(GUIAuthorizationDialog, TheDialogsPassLeavesThePreviousSkinCurrent)
{
    Varav::GameObject& go = NewGameObjectWithTransform("skin probe");
    MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script("GUIDialogSkinProbe"));
    behaviour->SetUseGUILayout(true);
    go.Activate();
    Step();
    Step();
    Step();
    MonoClass* probe = m_World.Script("GUIDialogSkinProbe");
    MonoClassField* field = mono_class_get_field_from_name(probe, "Seen");
    ASSERT_NE(nullptr, field);
    MonoString* seen = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), probe), field, &seen);
    EXPECT_EQ("restored own skin", StringFromManagedString(seen));
    EXPECT_FALSE(ScriptingLogCapture::CallbackContaining("Exception"));
}
} // namespace
