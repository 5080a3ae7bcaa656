// Webcam textures from script inside the embedded runtime, over the synthetic camera service and a
// real OpenGL ES device: the device list, the requested values reaching the capture, the pixel
// reads and their refusals. The scripts are in Managed/WebCamCases.cs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/Scripting/WebCamBindings.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Video/BaseVideoTexture.h"
#include "Runtime/Video/WebCamTexture.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptCase.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"
#include "Tests/Runtime/Video/SyntheticCamera.h"

namespace
{
// Runs named cases of the managed WebCamCases class and checks from the native side what they did:
// a test fills the camera service's device list, lets the script play, read or stop a texture,
// then looks at the last capture controller or at the log. The current texture outlives a single
// case, so later cases work on what an earlier one started and their order matters. Frames arrive
// only when a test delivers one and updates the video textures.
void RegisterClassesWithWebCam()
{
    RegisterAudioClasses();
}

// Frame uploads need a device: one pbuffer device serves the program's webcam cases.
bool MakeWebCamDeviceCurrent()
{
    // Made at the first call and kept for the tests after it, which only make it current again.
    static PbufferGfxDevice* device = nullptr;
    if (device == nullptr)
    {
        device = new PbufferGfxDevice();
        if (!device->Open(8, 8))
            return false;
    }
    return device->MakeCurrent();
}

class ScriptWebCam : public ::testing::Test
{
protected:
    ScriptWebCam() : m_World("VARAV_AUDIO_MANAGED_DIR", "AudioScripts", true, &RegisterClassesWithWebCam)
    {
        EXPECT_TRUE(MakeWebCamDeviceCurrent());
        // The service is installed and consent granted before any script runs, so a texture that
        // starts playing finds both.
        SetWebCamCaptureService(&m_Service);
        UserAuthorizationManager::SetCaptureConsentGranted(true);
        GetUserAuthorizationManager().Reset();
        ScriptingLogCapture::Clear();
    }
    ~ScriptWebCam() override
    {
        // The current texture is stopped while the service it captures from is still installed.
        // The world and the service are members, so both are alive until this body has ended.
        RunStaticCase(m_World.Script("WebCamCases"), "StopCurrent");
        SetWebCamCaptureService(nullptr);
        GetUserAuthorizationManager().Reset();
    }

    std::string Case(const char* name) { return RunStaticCase(m_World.Script("WebCamCases"), name); }
    void AddCamera(const char* name, int position = 1)
    {
        WebCamCaptureService::Device device;
        device.localizedName = name;
        device.position = position;
        m_Service.devices.push_back(device);
    }

    ScriptingTestWorld m_World;
    SyntheticCameraService m_Service;
};
} // namespace

TEST_F(ScriptWebCam, DevicesAndRequestedValuesReachTheCapture)
{
    // Three cameras share a name and the middle one has another position, so the list has to make
    // the names unique and still keep each facing with its own camera.
    AddCamera("Cam");
    AddCamera("Cam", 2);
    AddCamera("Cam");
    EXPECT_EQ("", Case("DevicesAreListedWithUniqueNamesAndFacing"));
    EXPECT_EQ("", Case("RequestedValuesAreKeptForTheNextCapture"));
    SyntheticCameraController* camera = m_Service.last;
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(0, camera->deviceIndex) << "the name set after construction chose the camera";
    EXPECT_EQ(960, camera->width);
    EXPECT_EQ(400, camera->height);
    EXPECT_EQ(24, camera->fps) << "24.5 reaches the capture whole";
    EXPECT_TRUE(camera->readable);
}

TEST_F(ScriptWebCam, WithoutCamerasOrFramesReadsAnswerZeros)
{
    EXPECT_EQ("", Case("WithoutACameraTheNameSaysSo"));
    // Cleared between the cases, so the count below belongs to the second one alone.
    ScriptingLogCapture::Clear();
    EXPECT_EQ("", Case("StoppedTexturesAnswerZerosAndEmptyBlocks"));
    // The empty blocks say nothing; the full reads of a texture without a capture say why.
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged("Cannot get pixels when webcam is not running"));
    EXPECT_FALSE(ScriptingLogCapture::EntryContaining("non-readable"));
}

TEST_F(ScriptWebCam, NonReadableTexturesRefuseReadsAndPlayingOnesKeepTheirState)
{
    AddCamera("Cam");
    m_Service.textureCache = true;
    EXPECT_EQ("", Case("PlayCurrentNonReadable"));
    ASSERT_NE(nullptr, m_Service.last);
    EXPECT_FALSE(m_Service.last->readable);
    ScriptingLogCapture::Clear();
    EXPECT_EQ("", Case("NonReadableTexturesAnswerZeros"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Cannot get pixels when webcam is non-readable"));
    // The texture has to stop here, since its readable state cannot change while it plays and the
    // next part needs a readable one.
    EXPECT_EQ("", Case("StopCurrent"));

    EXPECT_EQ("", Case("PlayCurrent"));
    ScriptingLogCapture::Clear();
    EXPECT_EQ("", Case("ReadableStateIsFixedWhilePlaying"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Can't change readable state while already playing."));
}

TEST_F(ScriptWebCam, FramesOfTheSyntheticCameraReadBottomUpAsRGBA)
{
    AddCamera("Cam");
    EXPECT_EQ("", Case("PlayCurrent"));
    SyntheticCameraController* camera = m_Service.last;
    ASSERT_NE(nullptr, camera);
    // Two frames that differ in their last argument, each followed by its own update: a texture
    // that kept the first would fail the case. Width and height differ, so swapped axes would
    // show.
    camera->Deliver(5, 3, 1);
    BaseVideoTexture::UpdateVideoTextures();
    camera->Deliver(5, 3, 2);
    BaseVideoTexture::UpdateVideoTextures();
    ScriptingLogCapture::Clear();
    EXPECT_EQ("", Case("TheSecondFrameReadsBottomUpAsRGBA"));
    // A frame of 5 * 3 needs 15 colours, so an array of 14 is one short.
    EXPECT_TRUE(ScriptingLogCapture::EntryContaining("Input color array length needs to match width * height, but 14 != 5 * 3"));
    EXPECT_EQ("", Case("StopCurrent"));
}

TEST_F(ScriptWebCam, DestroyedTexturesRaise)
{
    EXPECT_EQ("", Case("DestroyedTexturesRaise"));
}

TEST_F(ScriptWebCam, EveryCallIsRegisteredOnceAndEveryExternHasOne)
{
    const std::vector<std::string> registered = RecordRegisteredNames(&RegisterWebCamBindings);
    ASSERT_EQ(registered.size(), 22u);
    EXPECT_EQ(registered.front(), "VaravEngine.WebCamTexture::Internal_CreateWebCamTexture");
    EXPECT_EQ(registered.back(), "VaravEngine.WebCamTexture::get_didUpdateThisFrame");
    // Equal sets fail for an extern without a registration and for a registered name the class
    // does not declare. Duplicates vanish in a set, which is why the sizes are compared as well.
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()),
              DeclaredInternalCalls(GetMonoManager().GetEngineImage(), {"WebCamTexture"}));
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()).size(), registered.size()) << "a call registered twice";
}
