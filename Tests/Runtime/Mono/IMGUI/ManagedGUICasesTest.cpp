// The NUnit cases of the managed GUI classes (contents, the clip stack, the settings), run one at
// a time inside the embedded runtime over the real internal calls and the global GUI state.
#include <gtest/gtest.h>

#include <algorithm>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/UI/Keyboard.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Camera/GraphicsArguments.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/IMGUI/Scripting/GUIBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleScriptRecords.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Scripting/InputBindings.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ManagedCaseRunner.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"
#include "Tests/Runtime/Player/ManualClock.h"

namespace
{
void ClipHost_BeginFrame(float mouseX, float mouseY)
{
    GUIState& state = GetIMGUIState();
    InputEvent& event = *state.currentEvent;
    event = InputEvent();
    event.type = InputEvent::kMouseDown;
    event.mousePosition = Vector2f(mouseX, mouseY);
    GUIClip::BeginFrameFromEvent(state.clipState, event);
}

void ClipHost_Clear()
{
    GUIState& state = GetIMGUIState();
    GUIClip::Reset(state.clipState, *state.currentEvent);
    Matrix4x4f identity;
    identity.SetIdentity();
    state.clipState.matrix = state.clipState.inverseMatrix = identity;
}

MonoArray* ClipHost_TakeLog()
{
    const std::vector<LoggedEntry>& entries = ScriptingLogCapture::Entries();
    MonoArray* messages = mono_array_new(mono_domain_get(), mono_get_string_class(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        mono_array_setref(messages, i, BindingHelpers::NewString(entries[i].message.c_str()));
    ScriptingLogCapture::Clear();
    return messages;
}

IMGUIObjectState* gHostObject = nullptr;

void GUIHost_BeginPass(int type, float mouseX, float mouseY)
{
    ClipHost_BeginFrame(mouseX, mouseY);
    GUIState& state = GetIMGUIState();
    state.currentEvent->type = type;
    state.BeginOnGUI(*gHostObject);
}

void GUIHost_EndPass()
{
    GUIState& state = GetIMGUIState();
    state.EndOnGUI();
    GUIClip::EndFrameAndCheckBalance(state.clipState, *state.currentEvent);
}

void* GUIHost_Style()
{
    static GUIStyle style;
    return &style;
}

void GUIHost_RestartIdCounter() { GetEternalGUIState().nextControlId = 1; }
int GUIHost_EnabledWord() { return GetIMGUIState().enabled; }
void GUIHost_Repaint() { GetIMGUIManager()->SendRepaintEvent(); }

MonoObject* ContentHost_NewTexture()
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetToDefaults();
    return ToMonoObject(GetOrCreateManagedWrapper(texture));
}

ManualClock* gClock = nullptr;

void StyleHost_AdvanceClock(double seconds) { gClock->Advance(seconds); }

// A press through the manager, as the platform's input arrives.
void StyleHost_Press()
{
    InputEventQueue& queue = GetInputEventQueue();
    queue.Clear();
    InputEvent press;
    press.type = InputEvent::kMouseDown;
    queue.Push(press);
    GetIMGUIManager()->ProcessInputEvents();
    queue.Clear();
}

// A font without glyphs whose lines lie the spacing apart at its own size.
MonoObject* StyleHost_NewFont(float lineSpacing, int fontSize)
{
    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->ResetToDefaults();
    font->m_LineSpacing = lineSpacing;
    font->m_FontSize = fontSize;
    return ToMonoObject(GetOrCreateManagedWrapper(font));
}

// A font whose printable characters advance 10 units, the space 5, with lines 20 apart: text
// measures in round numbers.
MonoObject* StyleHost_NewMeasuringFont()
{
    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->ResetToDefaults();
    font->m_FontSize = 16;
    font->m_LineSpacing = 20;
    font->m_Ascent = 14;
    for (int code = 32; code < 127; ++code)
    {
        CharacterInfo info;
        info.index = code;
        info.vert = Rectf(1, -2, 8, -10);
        info.width = code == ' ' ? 5.0f : 10.0f;
        font->m_CharacterRects.push_back(info);
    }
    font->ResetCharacterTable();
    return ToMonoObject(GetOrCreateManagedWrapper(font));
}

int SkinHost_DefaultFontID() { return GUIStyle::GetDefaultFontInstanceID(); }

// The renderer's texture drawing, recorded instead of drawn: what the GUI hands it is the case.
std::vector<float> gDrawRecords;

void DrawHost_DrawTexture(const ScriptingDrawTextureArguments* arguments)
{
    const ScriptingDrawTextureArguments& a = *arguments;
    const float record[] = {a.screenRect.x, a.screenRect.y, a.screenRect.width, a.screenRect.height,
                            a.sourceRect.x, a.sourceRect.y, a.sourceRect.width, a.sourceRect.height,
                            float(a.leftBorder), float(a.rightBorder), float(a.topBorder), float(a.bottomBorder),
                            float(a.color.r), float(a.color.g), float(a.color.b), float(a.color.a),
                            a.texture != nullptr ? 1.0f : 0.0f};
    gDrawRecords.insert(gDrawRecords.end(), std::begin(record), std::end(record));
}

// The layout passes place their root within the screen; the cases give it a size.
bool gOwnScreen = false;

void LayoutHost_SetScreen(int width, int height)
{
    if (GetScreenManagerPtr() == nullptr)
    {
        SetScreenManager(new ScreenManager());
        gOwnScreen = true;
    }
    GetScreenManager().SetSize(float(width), float(height));
}

void LayoutHost_ForgetScreen()
{
    if (gOwnScreen)
        SetScreenManager(nullptr);
    gOwnScreen = false;
}

// The text editor's cases measure with the data folder's font and read the input method's text
// from the input manager, where the platform leaves it.
MonoObject* EditorHost_BuiltinFont()
{
    if (GetPersistentManagerPtr() == nullptr)
        return nullptr;
    Object* font = GetBuiltinResourceTable().GetResource(Font::kClassID, "Arial.ttf");
    return font != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(font)) : nullptr;
}

void EditorHost_ClearLayouts() { ClearTextLayoutCache(); }
int EditorHost_LayoutCount() { return int(GetTextLayoutCacheSize()); }

MonoArray* DrawHost_Take()
{
    MonoArray* values = mono_array_new(mono_domain_get(), mono_get_single_class(), gDrawRecords.size());
    for (size_t i = 0; i < gDrawRecords.size(); ++i)
        mono_array_set(values, float, i, gDrawRecords[i]);
    gDrawRecords.clear();
    return values;
}

// The shell's one on-screen keyboard as the text fields open it: what it was opened with, and the
// user's typing and finishing.
MonoString* KeyboardHost_Opened()
{
    if (!KeyboardDelegate::HasInstance() || !KeyboardIsActive())
        return BindingHelpers::NewString("closed");
    const KeyboardInput& input = KeyboardDelegate::Instance()->input();
    const bool multiline = &input == &KeyboardDelegate::Instance()->textView();
    const std::string text = input.text + "|type " + std::to_string(input.keyboardType) +
                             (input.autocorrectionType == 0 ? "|autocorrect" : "|no autocorrect") + (multiline ? "|lines" : "|line") +
                             (input.secureTextEntry ? "|secure" : "|plain");
    return BindingHelpers::NewString(text.c_str());
}

void KeyboardHost_Type(MonoString* text) { KeyboardSetText(BindingHelpers::ToUTF8(text).c_str()); }
void KeyboardHost_Finish() { KeyboardDelegate::Instance()->textInputDone(); }

// What the input method is still composing.
void KeyboardHost_Compose(MonoString* text) { GetInputManager().GetCompositionString() = text != nullptr ? BindingHelpers::ToUTF8(text) : ""; }

void KeyboardHost_Reset()
{
    KeyboardDelegate::Destroy();
    HostRunLoop::Reset();
}

void RegisterCaseClasses()
{
    Texture2D::RegisterClass();
    Font::RegisterClass();
    // Measuring text lays it out into a mesh.
    Mesh::RegisterClass();
}

MonoImage* ScriptsImage()
{
    MonoManager& manager = GetMonoManager();
    for (int i = 0; i < static_cast<int>(manager.GetAssemblyImageCount()); ++i)
        if (MonoImage* image = manager.GetAssemblyImage(i))
            if (mono_class_from_name(image, "VaravTests", "TestRunner") != nullptr)
                return image;
    return nullptr;
}

class ManagedGUICases : public ::testing::Test
{
protected:
    ManagedGUICases() : m_World("VARAV_IMGUI_MANAGED_DIR", "IMGUIScripts", true, &RegisterCaseClasses)
    {
        RegisterIMGUIBindings();
        RegisterGUIStyleClassBindings();
        // The cursor cases read the current event.
        static bool eventsRegistered = false;
        if (!eventsRegistered)
        {
            eventsRegistered = true;
            RegisterEventBindings();
            // The texture-drawing cases make textures of a size and ask for it.
            RegisterTextureBindings();
            // The text fields open the shell's keyboard.
            RegisterKeyboardBindings();
            // And measure what the input method composes.
            RegisterInputBindings();
        }
        BindingHelpers::Register("IMGUIScripts.ClipHost::BeginFrame", &ClipHost_BeginFrame);
        BindingHelpers::Register("IMGUIScripts.ClipHost::Clear", &ClipHost_Clear);
        BindingHelpers::Register("IMGUIScripts.ClipHost::TakeLog", &ClipHost_TakeLog);
        BindingHelpers::Register("IMGUIScripts.ContentHost::NewTexture", &ContentHost_NewTexture);
        BindingHelpers::Register("IMGUIScripts.GUIHost::BeginPass", &GUIHost_BeginPass);
        BindingHelpers::Register("IMGUIScripts.GUIHost::EndPass", &GUIHost_EndPass);
        BindingHelpers::Register("IMGUIScripts.GUIHost::Style", &GUIHost_Style);
        BindingHelpers::Register("IMGUIScripts.GUIHost::RestartIdCounter", &GUIHost_RestartIdCounter);
        BindingHelpers::Register("IMGUIScripts.GUIHost::EnabledWord", &GUIHost_EnabledWord);
        BindingHelpers::Register("IMGUIScripts.GUIHost::Repaint", &GUIHost_Repaint);
        BindingHelpers::Register("IMGUIScripts.StyleHost::AdvanceClock", &StyleHost_AdvanceClock);
        BindingHelpers::Register("IMGUIScripts.StyleHost::Press", &StyleHost_Press);
        BindingHelpers::Register("IMGUIScripts.StyleHost::NewFont", &StyleHost_NewFont);
        BindingHelpers::Register("IMGUIScripts.StyleHost::NewMeasuringFont", &StyleHost_NewMeasuringFont);
        BindingHelpers::Register("IMGUIScripts.SkinHost::DefaultFontID", &SkinHost_DefaultFontID);
        BindingHelpers::Register("IMGUIScripts.DrawHost::Take", &DrawHost_Take);
        BindingHelpers::Register("IMGUIScripts.KeyboardHost::Opened", &KeyboardHost_Opened);
        BindingHelpers::Register("IMGUIScripts.KeyboardHost::Type", &KeyboardHost_Type);
        BindingHelpers::Register("IMGUIScripts.KeyboardHost::Finish", &KeyboardHost_Finish);
        BindingHelpers::Register("IMGUIScripts.KeyboardHost::Reset", &KeyboardHost_Reset);
        BindingHelpers::Register("IMGUIScripts.KeyboardHost::Compose", &KeyboardHost_Compose);
        BindingHelpers::Register("IMGUIScripts.EditorHost::BuiltinFont", &EditorHost_BuiltinFont);
        BindingHelpers::Register("IMGUIScripts.EditorHost::ClearLayouts", &EditorHost_ClearLayouts);
        BindingHelpers::Register("IMGUIScripts.EditorHost::LayoutCount", &EditorHost_LayoutCount);
        BindingHelpers::Register("IMGUIScripts.LayoutHost::SetScreen", &LayoutHost_SetScreen);
        BindingHelpers::Register("IMGUIScripts.LayoutHost::ForgetScreen", &LayoutHost_ForgetScreen);
        // The program has no renderer's bindings of its own; the GUI's texture drawing ends here.
        BindingHelpers::Register("VaravEngine.Graphics::DrawTexture", &DrawHost_DrawTexture);
        gHostObject = &m_HostObject;
        gClock = &m_Clock;
        m_SavedNextId = GetEternalGUIState().nextControlId;
        // The text-field flag lives in the input manager.
        if (GetInputManagerPtr() == nullptr)
        {
            m_OwnInputManager = CreateManagerFromCode(GetManagerTable().m_ManagerClassIDs[kInputManager]);
            SetManagerAtIndex(kInputManager, m_OwnInputManager);
        }
        CreateIMGUIManager();
        m_SavedEvent = GetIMGUIState().currentEvent;
        ScriptingLogCapture::Start(true);
    }
    ~ManagedGUICases() override
    {
        KeyboardHost_Reset();
        // A case may have made a script event current, whose record goes with the world.
        GetIMGUIState().SetCurrentEvent(m_SavedEvent);
        DestroyIMGUIManager();
        // The cases' measured text keeps its meshes in the layout cache; they go before the
        // world's end deletes every object under the cache.
        ClearTextLayoutCache();
        gHostObject = nullptr;
        gClock = nullptr;
        if (m_OwnInputManager != nullptr)
        {
            SetManagerAtIndex(kInputManager, nullptr);
            DeleteObject(m_OwnInputManager);
        }
        // Ids stay unique for the rest of the run although a case restarted the counter.
        EternalGUIState& eternal = GetEternalGUIState();
        eternal.nextControlId = std::max(eternal.nextControlId, m_SavedNextId) + 1;
    }

    ScriptingTestWorld m_World;
    // The world's manual clock, taken up where it stands: every manual clock moves the one time.
    ManualClock m_Clock{TimeManager::GetPlatformClockNow()};
    IMGUIObjectState m_HostObject;
    int m_SavedNextId = 0;
    InputEvent* m_SavedEvent = nullptr;
    Object* m_OwnInputManager = nullptr;
    // The textures the cases make need a device.
    ScopedRecordingGfxDevice m_Device;
};

TEST_F(ManagedGUICases, TheCallsAreRegisteredOnceInTableOrderAndEveryExternHasOne)
{
    const std::vector<std::string> observed = RecordRegisteredNames(&RegisterIMGUIBindings);
    // The classes in their order, each with its count of calls.
    std::vector<std::pair<std::string, int>> runs;
    for (const std::string& name : observed)
    {
        const std::string klass = name.substr(0, name.find("::"));
        if (runs.empty() || runs.back().first != klass)
            runs.emplace_back(klass, 0);
        ++runs.back().second;
    }
    const std::vector<std::pair<std::string, int>> expectedRuns = {
        {"VaravEngine.GUI", 35}, {"VaravEngine.GUILayoutUtility", 3}, {"VaravEngine.GUIUtility", 20}, {"VaravEngine.GUIClip", 14},
        {"VaravEngine.GUISettings", 1}};
    EXPECT_EQ(expectedRuns, runs);
    ASSERT_FALSE(observed.empty());
    EXPECT_EQ("VaravEngine.GUI::INTERNAL_get_color", observed.front());
    EXPECT_EQ("VaravEngine.GUISettings::Internal_GetCursorFlashSpeed", observed.back());

    const std::set<std::string> registered(observed.begin(), observed.end());
    EXPECT_EQ(observed.size(), registered.size());
    EXPECT_EQ(registered, DeclaredInternalCalls(GetMonoManager().GetEngineImage(), {"GUI", "GUILayoutUtility", "GUIUtility", "GUIClip", "GUISettings"}));
}

TEST_F(ManagedGUICases, TheStyleCallsAreRegisteredOnceInTableOrderAndEveryExternHasOne)
{
    const std::vector<std::string> observed = RecordRegisteredNames(&RegisterGUIStyleClassBindings);
    std::vector<std::pair<std::string, int>> runs;
    for (const std::string& name : observed)
    {
        const std::string klass = name.substr(0, name.find("::"));
        if (runs.empty() || runs.back().first != klass)
            runs.emplace_back(klass, 0);
        ++runs.back().second;
    }
    const std::vector<std::pair<std::string, int>> expectedRuns = {
        {"VaravEngine.GUIStyleState", 6}, {"VaravEngine.RectOffset", 14}, {"VaravEngine.GUIStyle", 51}};
    EXPECT_EQ(expectedRuns, runs);
    ASSERT_FALSE(observed.empty());
    EXPECT_EQ("VaravEngine.GUIStyle::Internal_CalcMinMaxWidth", observed.back());

    const std::set<std::string> registered(observed.begin(), observed.end());
    EXPECT_EQ(observed.size(), registered.size());
    EXPECT_EQ(registered, DeclaredInternalCalls(GetMonoManager().GetEngineImage(), {"GUIStyleState", "RectOffset", "GUIStyle"}));
}

TEST_F(ManagedGUICases, EveryCasePasses)
{
    RunEveryManagedCase(ScriptsImage(), {"VaravTests", "TestRunner", "ListTests", "RunTest"});
}

// The build's data folder holds the game skin among its default resources; its cases load it from
// there into this case's world alone.
static void RunGameSkinCasesOverTheDataFolder(const char* casesClass)
{
    ASSERT_EQ(nullptr, GetPersistentManagerPtr());
    // The skin's styles are read through the records the GUI module's start-up registers.
    RegisterGUIStyleScriptRecords();
    CreatePathNamePersistentManager();
    GetBuiltinResourceTable().Initialize();
    SetBaseDirectory(VARAV_DATA_DIR);
    GetPersistentManager().RemapPath("library/varav default resources", std::string(VARAV_DATA_DIR) + "/varav default resources");
    RunEveryManagedCase(ScriptsImage(), {"IMGUIScripts", casesClass, "ListTests", "RunTest"});
    // What the cases loaded goes before the files it came from.
    for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
        if (Object* loaded = Object::FindLoadedObject(entry.instanceID))
            DestroyObjectImmediateChecked(loaded, false);
    GetBuiltinResourceTable().Cleanup();
    DestroyPersistentManager();
}

TEST_F(ManagedGUICases, TheGameSkinOfTheBuildsDataFolderLoadsWithEveryStyle)
{
    RunGameSkinCasesOverTheDataFolder("BuiltinSkinCases");
}

TEST_F(ManagedGUICases, AGameSkinDestroyedByAScriptIsNotReadBackFromItsFile)
{
    RunGameSkinCasesOverTheDataFolder("DestroyedGameSkinCases");
}

// The text editor's cases over a style with the built-in font of the build's data folder; the
// composition they draw comes through the real input calls.
TEST_F(ManagedGUICases, TheTextEditorCasesPassOverTheDataFoldersFont)
{
    ASSERT_EQ(nullptr, GetPersistentManagerPtr());
    RegisterInputBindings();
    // The dynamic font measures through the font faces, which this world does not start by itself.
    Font::InitializeClass();
    CreatePathNamePersistentManager();
    GetBuiltinResourceTable().Initialize();
    SetBaseDirectory(VARAV_DATA_DIR);
    GetPersistentManager().RemapPath("library/varav default resources", std::string(VARAV_DATA_DIR) + "/varav default resources");
    RunEveryManagedCase(ScriptsImage(), {"IMGUIScripts", "TextEditorCases", "ListTests", "RunTest"});
    GetInputManager().GetCompositionString().clear();
    // The measured texts hold the font's meshes; they go before the font does.
    ClearTextLayoutCache();
    for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
        if (Object* loaded = Object::FindLoadedObject(entry.instanceID))
            DestroyObjectImmediateChecked(loaded, false);
    GetBuiltinResourceTable().Cleanup();
    DestroyPersistentManager();
}
} // namespace
