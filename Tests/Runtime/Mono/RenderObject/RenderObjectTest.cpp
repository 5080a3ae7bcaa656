// "OnRenderObject" of script behaviours: a behaviour whose script has the method joins the camera
// list's callbacks when it is enabled and leaves when it is disabled, and the camera list calls it
// after each camera.
#include <gtest/gtest.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Renders frames with two cameras and reads from the script trace which behaviours were called,
// and in which order. The fixture builds the scripting world first and then installs a recording
// graphics device for the cameras to draw on. Each test adds its cameras and scripts, then calls
// RenderFrame, which renders and returns the trace, and changes the enabled state between frames
// to see the calls stop or return.
void RegisterClasses()
{
    RegisterCameraModuleClasses();
}

const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "render-object"}));

class RenderObjectTest : public ::testing::Test
{
protected:
    RenderObjectTest() : m_World("VARAV_RENDER_OBJECT_MANAGED_DIR", "RenderObjectScripts", true, &RegisterClasses)
    {
        m_Device = new RecordingGfxDevice();
        SetGfxDevice(m_Device);
    }
    ~RenderObjectTest() override
    {
        // The device is unset before it is deleted, so no caller can fetch a dead one. Both steps
        // come before m_World is destroyed.
        SetGfxDevice(nullptr);
        delete m_Device;
    }

    void NewCamera(const char* name)
    {
        Varav::GameObject& gameObject = NewGameObjectWithTransform(name);
        Camera* camera = static_cast<Camera*>(Object::CreateByClassID(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->ResetToDefaults();
        gameObject.AddComponentInternal(camera);
        gameObject.Activate();
    }

    MonoBehaviour& NewScript(const char* name, const char* script)
    {
        Varav::GameObject& gameObject = NewGameObjectWithTransform(name);
        MonoBehaviour* behaviour = AddScriptBehaviour(gameObject, m_World.Script(script));
        gameObject.Activate();
        return *behaviour;
    }

    // The trace covers this frame alone, as taking it also empties it: a frame without calls
    // yields "" even right after one that gave "log log".
    std::string RenderFrame()
    {
        GetCameraListManager()->RenderCameras();
        return m_World.TakeTrace();
    }

    ScriptingTestWorld m_World;
    RecordingGfxDevice* m_Device = nullptr;
};

// Two cameras and one listening script give "log log". The "quiet" script must add nothing to it.
// Disabling the behaviour and deactivating its object are checked separately, because the second
// leaves the behaviour's own enabled flag alone.
TEST_F(RenderObjectTest, ScriptsRunOnceAfterEachCameraWhileEnabled)
{
    NewCamera("first");
    NewCamera("second");
    MonoBehaviour& log = NewScript("log", "RenderObjectLog");
    NewScript("quiet", "UpdateOnly");
    ASSERT_NE(nullptr, GetCameraListManager());
    EXPECT_EQ("log log", RenderFrame());
    log.SetEnabled(false);
    EXPECT_EQ("", RenderFrame());
    log.SetEnabled(true);
    EXPECT_EQ("log log", RenderFrame());
    log.GetGameObject().Deactivate(0);
    EXPECT_EQ("", RenderFrame());
}

// With two cameras, the first pass gives "once log" and the second just "log". The script leaves
// the callbacks while they are being run, and the one behind it must neither be skipped nor called
// twice.
TEST_F(RenderObjectTest, AScriptThatDisablesItselfThereIsNotCalledAgain)
{
    NewCamera("first");
    NewCamera("second");
    NewScript("once", "RenderObjectOnce");
    NewScript("log", "RenderObjectLog");
    EXPECT_EQ("once log log", RenderFrame());
    EXPECT_EQ("log log", RenderFrame());
}
}
