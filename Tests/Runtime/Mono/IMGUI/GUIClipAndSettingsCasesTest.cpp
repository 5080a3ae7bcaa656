// The NUnit cases of the managed GUIClip and GUISettings, run one at a time inside the embedded
// runtime over the real internal calls and the global GUI state's clip stack.
#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/IMGUI/Scripting/GUIBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Tests/Runtime/Mono/Shared/ManagedCaseRunner.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Replaces the whole current event before setting type and position, so nothing of an earlier
// case's event carries over. The event has to be complete before the last line, because the clip
// state is begun from it.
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
    // The identity is its own inverse, so setting both from one value keeps the pair consistent.
    state.clipState.matrix = state.clipState.inverseMatrix = identity;
}

// Each call returns what was logged since the capture was last emptied; with nothing logged the
// result is an array of length zero, not null.
MonoArray* ClipHost_TakeLog()
{
    const std::vector<LoggedEntry>& entries = ScriptingLogCapture::Entries();
    MonoArray* messages = mono_array_new(mono_domain_get(), mono_get_string_class(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        mono_array_setref(messages, i, BindingHelpers::NewString(entries[i].message.c_str()));
    // Emptied only after the copy, since entries is held by reference.
    ScriptingLogCapture::Clear();
    return messages;
}

// Finds the scripts' image by the class it contains, so no assembly name is needed. Empty slots
// are skipped, and null comes back when no image has the class.
MonoImage* ScriptsImage()
{
    MonoManager& manager = GetMonoManager();
    for (int i = 0; i < static_cast<int>(manager.GetAssemblyImageCount()); ++i)
        if (MonoImage* image = manager.GetAssemblyImage(i))
            if (mono_class_from_name(image, "VaravTests", "TestRunner") != nullptr)
                return image;
    return nullptr;
}

class GUIClipAndSettingsCases : public ::testing::Test
{
protected:
    // m_World is built before this body runs, so the runtime is there when the calls are
    // registered.
    GUIClipAndSettingsCases() : m_World("VARAV_IMGUI_MANAGED_DIR", "IMGUIScripts", true)
    {
        RegisterIMGUIBindings();
        BindingHelpers::Register("IMGUIScripts.ClipHost::BeginFrame", &ClipHost_BeginFrame);
        BindingHelpers::Register("IMGUIScripts.ClipHost::Clear", &ClipHost_Clear);
        BindingHelpers::Register("IMGUIScripts.ClipHost::TakeLog", &ClipHost_TakeLog);
        CreateIMGUIManager();
        ScriptingLogCapture::Start(true);
    }
    // Runs before m_World is destroyed, so the manager goes while the scripting world still
    // exists.
    ~GUIClipAndSettingsCases() override { DestroyIMGUIManager(); }

    ScriptingTestWorld m_World;
};

TEST_F(GUIClipAndSettingsCases, EveryCasePasses)
{
    RunEveryManagedCase(ScriptsImage(), {"VaravTests", "TestRunner", "ListTests", "RunTest"});
}
} // namespace
