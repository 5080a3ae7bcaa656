// The NUnit cases of the managed GUI classes (contents, the clip stack, the settings), run one at
// a time inside the embedded runtime over the real internal calls and the global GUI state.
#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/IMGUI/Scripting/GUIBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ManagedCaseRunner.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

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

MonoObject* ContentHost_NewTexture()
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetToDefaults();
    return ToMonoObject(GetOrCreateManagedWrapper(texture));
}

void RegisterCaseClasses()
{
    RegisterDefaultAndScriptingClasses();
    Texture2D::RegisterClass();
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
        BindingHelpers::Register("IMGUIScripts.ClipHost::BeginFrame", &ClipHost_BeginFrame);
        BindingHelpers::Register("IMGUIScripts.ClipHost::Clear", &ClipHost_Clear);
        BindingHelpers::Register("IMGUIScripts.ClipHost::TakeLog", &ClipHost_TakeLog);
        BindingHelpers::Register("IMGUIScripts.ContentHost::NewTexture", &ContentHost_NewTexture);
        CreateIMGUIManager();
        ScriptingLogCapture::Start(true);
    }
    ~ManagedGUICases() override { DestroyIMGUIManager(); }

    ScriptingTestWorld m_World;
    // The textures the cases make need a device.
    ScopedRecordingGfxDevice m_Device;
};

TEST_F(ManagedGUICases, EveryCasePasses)
{
    RunEveryManagedCase(ScriptsImage(), {"VaravTests", "TestRunner", "ListTests", "RunTest"});
}
} // namespace
