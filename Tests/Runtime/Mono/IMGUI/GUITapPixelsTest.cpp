// A script's skin button from a finger on the screen to the frame's pixels: taps written to the
// shell's touch store become GUI events through the mouse emulation, whole player-loop frames run
// the behaviour's OnGUI with the engine's own GUI bracket, and the game skin of the build's data
// folder draws the button on a real device.
#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/EngineInterface.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/IMGUI/Scripting/GUIBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleScriptRecords.h"
#include "Runtime/IMGUI/Scripting/GUIWindowsScripting.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
void RegisterTapClasses()
{
    RegisterTextureClasses();
    RegisterShaderClasses();
    Font::RegisterClass();
}

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 480;

class GUITapPixels : public ::testing::Test
{
protected:
    GUITapPixels() : m_World("VARAV_IMGUI_MANAGED_DIR", "IMGUIScripts", true, &RegisterTapClasses) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_Device.Open(kScreenWidth, kScreenHeight));
        RegisterEventBindings();
        RegisterIMGUIBindings();
        RegisterGUIStyleClassBindings();
        RegisterGUIStyleScriptRecords();
        ASSERT_EQ(nullptr, GetPersistentManagerPtr());
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
        SetBaseDirectory(VARAV_DATA_DIR);
        GetPersistentManager().RemapPath("library/varav default resources", std::string(VARAV_DATA_DIR) + "/varav default resources");
        ForgetGUIResources();

        m_OwnScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnScreen)
            SetScreenManager(new ScreenManager());
        GetScreenManager().SetSize(float(kScreenWidth), float(kScreenHeight));
        if (GetInputManagerPtr() == nullptr)
        {
            m_OwnInput = CreateManagerFromCode(GetManagerTable().m_ManagerClassIDs[kInputManager]);
            SetManagerAtIndex(kInputManager, m_OwnInput);
        }
        GetInputManager().ResetInputState();
        GetInputManager().SetSimulateMouseWithTouches(true);
        ResetInputStoreState();
        m_View = TouchView{0.0f, 0.0f, float(kScreenWidth), float(kScreenHeight)};
        SetTouchGameView(&m_View);

        CreateIMGUIManager();
        InstallShellFrameStages();
        GetInputEventQueue().Clear();
        ScriptingLogCapture::Start(true);

        Varav::GameObject& go = NewGameObjectWithTransform("tap button");
        MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script("GUITapButton"));
        behaviour->SetUseGUILayout(false);
        go.Activate();
        Step();
        Step();
        m_World.TakeTrace();
    }

    void TearDown() override
    {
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

    // One touch event of finger 0 at a GUI point (origin top left).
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

    // A tap: the press and the release in frames of their own, a frame after each.
    void Tap(float guiX, float guiY)
    {
        Finger(kTouchBegan, guiX, guiY);
        Step();
        Finger(kTouchEnded, guiX, guiY);
        Step();
        Step();
    }

    // The red channel at a GUI point (origin top left) of the last frame.
    int RedAt(int guiX, int guiY) { return m_Device.Pixel(guiX, kScreenHeight - 1 - guiY)[0]; }

    // The device outlives the world: the world's end releases the shaders' programs on it.
    PbufferGfxDevice m_Device;
    ScriptingTestWorld m_World;
    TouchView m_View{};
    PlatformTouch m_Touch;
    double m_Now = 0.0;
    bool m_OwnScreen = false;
    Object* m_OwnInput = nullptr;
};

TEST_F(GUITapPixels, ATapInsideTheSkinButtonClicksItOnceAndOneOutsideNever)
{
    Tap(160, 230);
    EXPECT_EQ("clicked", m_World.TakeTrace());
    Tap(20, 20);
    Tap(160, 300);
    EXPECT_EQ("", m_World.TakeTrace());
}

TEST_F(GUITapPixels, TheRepaintDrawsTheSkinsButtonInsideItsRectAndTheActiveOneWhileHeld)
{
    Step();
    const int idle = RedAt(160, 230);
    EXPECT_GT(idle, 30) << "the button background fills the button";
    EXPECT_EQ(0, RedAt(90, 230)) << "nothing left of it";
    EXPECT_EQ(0, RedAt(230, 230)) << "nothing right of it";
    EXPECT_EQ(0, RedAt(160, 190)) << "nothing above it";
    EXPECT_EQ(0, RedAt(160, 275)) << "nothing below it";
    Finger(kTouchBegan, 160, 230);
    Step();
    Step();
    const int held = RedAt(160, 230);
    EXPECT_LT(held + 10, idle) << "the pressed background is darker";
    Finger(kTouchEnded, 160, 230);
    Step();
    Step();
    EXPECT_GT(RedAt(160, 230), held + 10) << "released, it shows its normal or hover background again";
}

// With the automatic layout on, the bracket records the rectangles in the Layout event, places
// them at its end and the repaint gets them back: a column from the top left, as wide as its
// widest entry.
TEST_F(GUITapPixels, ALaidOutBehaviourGetsItsRectsBackAtTheRepaint)
{
    Varav::GameObject& go = NewGameObjectWithTransform("laid out");
    MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script("GUILaidOut"));
    behaviour->SetUseGUILayout(true);
    go.Activate();
    Step();
    m_World.TakeTrace();
    Step();
    EXPECT_EQ("0,0,120,60 0,60,120,20", m_World.TakeTrace());
    EXPECT_FALSE(ScriptingLogCapture::EntryContaining("more controls"));
}
// Buttons in a scroll area: what lies below the area's bottom is clipped away, and a wheel event
// over it (nothing on this platform makes one, so it is queued as a mouse would) scrolls the next
// frame's content up by 20 units a step.
TEST_F(GUITapPixels, AScrollAreaClipsItsContentAndTheWheelScrollsItInTheNextFrame)
{
    Varav::GameObject& go = NewGameObjectWithTransform("scrolled");
    MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script("GUIScrolledButtons"));
    behaviour->SetUseGUILayout(false);
    go.Activate();
    Step();
    Step();
    // The area spans 100..300 down the screen; its content's buttons lie at 0..50, 100..150, ...
    EXPECT_GT(RedAt(50, 125), 30) << "the first button";
    EXPECT_EQ(0, RedAt(50, 175)) << "the gap after it";
    EXPECT_GT(RedAt(50, 225), 30) << "the second button";
    EXPECT_EQ(0, RedAt(50, 320)) << "the third button would lie here, below the area: clipped";
    EXPECT_EQ(0, RedAt(50, 380));

    InputEvent wheel;
    wheel.type = InputEvent::kScrollWheel;
    wheel.mousePosition = Vector2f(50, 200);
    wheel.delta = Vector2f(0, 2.5f);
    GetInputEventQueue().Push(wheel);
    Step();
    Step();
    EXPECT_EQ(0, RedAt(50, 125)) << "scrolled by 50: the first button's lower half has gone up past the top";
    EXPECT_GT(RedAt(50, 175), 30) << "the second button";
    EXPECT_GT(RedAt(50, 275), 30) << "the third button now in the area";
    EXPECT_EQ(0, RedAt(50, 320)) << "still nothing below the area";
}
class GUIControlPixels : public GUITapPixels
{
protected:
    // The behaviours make their backgrounds as script textures.
    void SetUp() override
    {
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            RegisterTextureBindings();
        }
        GUITapPixels::SetUp();
        // As the module's start-up does: windows call their functions through the script side.
        InstallGUIWindowScripting();
    }
    void Show(const char* script, bool layout = false)
    {
        Varav::GameObject& go = NewGameObjectWithTransform(script);
        MonoBehaviour* behaviour = AddScriptBehaviour(go, m_World.Script(script));
        behaviour->SetUseGUILayout(layout);
        go.Activate();
        Step();
        Step();
    }
    void SetToolbarEnabled(bool enabled)
    {
        MonoClass* klass = m_World.Script("GUIToolbarPixels");
        MonoClassField* field = mono_class_get_field_from_name(klass, "Enabled");
        ASSERT_NE(nullptr, field);
        MonoBoolean value = enabled ? 1 : 0;
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), klass), field, &value);
    }
    // The three channels at a GUI point of the last frame, within what blending rounds away.
    void ExpectColour(int r, int g, int b, int guiX, int guiY)
    {
        const std::array<int, 4> pixel = m_Device.Pixel(guiX, kScreenHeight - 1 - guiY);
        EXPECT_NEAR(r, pixel[0], 12) << "red at " << guiX << "," << guiY;
        EXPECT_NEAR(g, pixel[1], 12) << "green at " << guiX << "," << guiY;
        EXPECT_NEAR(b, pixel[2], 12) << "blue at " << guiX << "," << guiY;
    }
};

// The cells lie at 20..100, 100..180 and 180..260, each background 6 wider on both sides: the
// selected middle one is drawn last, so its background lies over both neighbours' edges.
TEST_F(GUIControlPixels, AToolbarShowsTheSelectedCellsOnBackgroundOverItsNeighbours)
{
    Show("GUIToolbarPixels");
    // The tap button lies lower down; the toolbar's row is its own.
    ExpectColour(255, 0, 0, 60, 120);
    ExpectColour(0, 255, 0, 140, 120);
    ExpectColour(0, 255, 0, 97, 120);
    ExpectColour(0, 255, 0, 183, 120);
    ExpectColour(255, 0, 0, 220, 120);

    // Held on the last cell, it shows hover; disabled, nothing does, and the selected cell is
    // still drawn on, all at half strength.
    Finger(kTouchBegan, 220, 120);
    Step();
    Step();
    ExpectColour(0, 0, 255, 220, 120);
    Finger(kTouchEnded, 220, 120);
    Step();
    Step();
    SetToolbarEnabled(false);
    Finger(kTouchBegan, 220, 120);
    Step();
    Step();
    ExpectColour(128, 0, 0, 220, 120);
    ExpectColour(0, 128, 0, 140, 120);
    ExpectColour(128, 0, 0, 60, 120);
    Finger(kTouchEnded, 220, 120);
    Step();
    SetToolbarEnabled(true);
}

// A window dragged by its whole area is drawn at its new place in the next frame.
TEST_F(GUIControlPixels, ADraggedWindowIsDrawnAtItsNewPlaceInTheNextFrame)
{
    // Windows are declared in the layout pass, which only behaviours with automatic layout get.
    Show("GUIDraggedWindow", true);
    ExpectColour(255, 0, 0, 70, 60);
    ExpectColour(0, 0, 0, 200, 300);
    Finger(kTouchBegan, 110, 90);
    Step();
    Finger(kTouchMoved, 180, 200);
    Step();
    Finger(kTouchMoved, 240, 330);
    Step();
    Finger(kTouchEnded, 240, 330);
    Step();
    Step();
    // Moved by (130, 240): from (20, 20, 100, 80) to (150, 260, 100, 80).
    ExpectColour(0, 0, 0, 70, 60);
    ExpectColour(255, 0, 0, 200, 300);
    ExpectColour(255, 0, 0, 152, 262);
    ExpectColour(0, 0, 0, 147, 300);
    ExpectColour(0, 0, 0, 200, 343);
}
// Each label lies at the previous one's bottom plus the larger of the facing margins (6), the
// first at the area's top.
TEST_F(GUIControlPixels, LaidOutLabelsInAVerticalGroupStackByTheirMeasuredHeights)
{
    Show("GUILaidOutLabels", true);
    const int tops[] = {20, 46, 72};
    for (int top : tops)
    {
        ExpectColour(0, 0, 0, 100, top - 1);
        ExpectColour(255, 0, 0, 100, top);
        ExpectColour(255, 0, 0, 100, top + 19);
        ExpectColour(255, 0, 0, 21, top + 10);
        ExpectColour(255, 0, 0, 219, top + 10);
    }
    ExpectColour(0, 0, 0, 100, 92);
    // The area starts at 20 and is 200 wide.
    ExpectColour(0, 0, 0, 19, 30);
    ExpectColour(0, 0, 0, 220, 30);
}
} // namespace
