// Webcam textures over a synthetic camera service on the OpenGL ES 2.0 device: the choice of preset
// and frame rate, camera names, the grant, readable frames, frame-size changes, rotation and the
// readable rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Video/WebCamTexture.h"
#include "Tests/Runtime/Video/SyntheticCamera.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"

namespace
{
// Lets a test set the orientation directly. SetResolution accepts every size and only records it,
// so the rotation cases depend on the code given to SetOrientationCode and nothing else.
class OrientedScreen : public ScreenManager
{
public:
    bool SetResolution(int width, int height, bool, int) override
    {
        m_Width = width;
        m_Height = height;
        return true;
    }
    void SetOrientationCode(int code) { m_ScreenOrientation = code; }
};

// Gives each test a webcam class registered on a GLES2 device and an empty camera service. A test
// adds its own cameras, then creates textures with NewWebCam and drives them by hand through the
// service and UpdateVideoTextures.
class WebCamGLES2 : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be checked here before anything is built on the device.
        if (HasFatalFailure())
            return;
        Object::StaticInitialize();
        WebCamTexture::RegisterClass();
        Object::InitializeClasses();
        Texture::ResetGlobalState();
        g_GraphicsCaps.npotSupport = 0;
        SetWebCamCaptureService(&m_Service);
        // The consent flag is static and outlasts a test, so it is set again here. Each change of
        // it in these tests is followed by a Reset of the manager.
        UserAuthorizationManager::SetCaptureConsentGranted(true);
        GetUserAuthorizationManager().Reset();
    }
    void TearDown() override
    {
        // The textures go first, while the service they may still hold a capture from is installed
        // and the object system is up. The rest is then undone, with the device last.
        for (WebCamTexture* texture : m_Textures)
            DeleteObject(texture);
        SetWebCamCaptureService(nullptr);
        Texture::ResetGlobalState();
        Object::StaticDestroy();
        GLES2DeviceFixture::TearDown();
    }

    // The fixture owns the texture returned: it is remembered in m_Textures and deleted in
    // TearDown, so a test may stop it but must not delete it.
    WebCamTexture* NewWebCam(const char* device = "")
    {
        WebCamTexture* texture = static_cast<WebCamTexture*>(Object::CreateByClassID(WebCamTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->SetDevice(device);
        m_Textures.push_back(texture);
        return texture;
    }
    // Position 2 is listed as front facing and the default 1 is not. The order of the calls gives
    // the device indices, starting at 0.
    void AddCamera(const char* name, int position = 1)
    {
        WebCamCaptureService::Device device;
        device.localizedName = name;
        device.position = position;
        m_Service.devices.push_back(device);
    }

    SyntheticCameraService m_Service;
    std::vector<WebCamTexture*> m_Textures;
};

bool AcceptsEveryPreset(int, void*)
{
    return true;
}
// Index 3 is the largest preset, so a width of 200 has to pass over the much nearer 192 to reach
// it.
bool AcceptsOnlyTheLargestPreset(int index, void*)
{
    return index == 3;
}
bool AcceptsNoPreset(int, void*)
{
    return false;
}
} // namespace

TEST(WebCamCaptureChoices, ThePresetNearestTheWidthAmongThoseAcceptedWinsAndTiesKeepTheEarlier)
{
    const struct
    {
        int width;
        bool (*accepts)(int, void*);
        int preset;
    } cases[] = {
        {600, &AcceptsEveryPreset, 2},   // 40 from 640 against 120 from 480
        {0, &AcceptsEveryPreset, 0},     // 192 x 144
        {960, &AcceptsEveryPreset, 2},   // 320 from both 640 and 1280
        {2000, &AcceptsEveryPreset, 3},
        {200, &AcceptsOnlyTheLargestPreset, 3},
        {640, &AcceptsNoPreset, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.preset, ChooseCapturePreset(c.width, c.accepts, nullptr)) << c.width;

    const CaptureFrameRateRange ranges[] = {{1, 15}, {15, 30}, {30, 60}};
    EXPECT_EQ(1, ChooseFrameRateRange(29.97f, ranges, 3));
    // No range contains 120, so the one whose end is closest wins: 60 is nearer than 30 or 15.
    EXPECT_EQ(2, ChooseFrameRateRange(120.0f, ranges, 3));
    // 15 is in the first two ranges alike: the earlier wins.
    EXPECT_EQ(0, ChooseFrameRateRange(15.0f, ranges, 3));
    // Below every range the same rule picks the lowest start: 0.5 is nearest to 1.
    EXPECT_EQ(0, ChooseFrameRateRange(0.5f, ranges, 3));
    // With a count of zero there is nothing to choose, and the answer is -1 rather than an index.
    EXPECT_EQ(-1, ChooseFrameRateRange(30.0f, ranges, 0));
}

TEST(WebCamCaptureChoices, FramesAreCopiedBottomUpAtMostTheDestinationsRowBytes)
{
    // Three rows of three pixels into rows of two pixels with a stride of four.
    const uint32_t source[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Twice the six pixels the copy should write, so that anything written past the third row
    // shows up among the trailing zeros.
    std::vector<uint32_t> destination(12, 0);
    CopyPixelBufferToImage(reinterpret_cast<const uint8_t*>(source), 12, 3, reinterpret_cast<uint8_t*>(destination.data()), 8);
    // The last source row, 7 8 9, comes first and loses its third pixel, because 8 bytes hold two
    // pixels. The rows then follow each other every 8 bytes with no gap.
    const std::vector<uint32_t> expected = {7, 8, 4, 5, 1, 2, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(expected, destination);
}

TEST_F(WebCamGLES2, CamerasSharingANameAreListedUniquelyAndUnknownNamesAreRefused)
{
    AddCamera("Cam");
    AddCamera("Cam", 2);
    AddCamera("Cam");
    const std::vector<WebCamDeviceRecord> devices = EnumerateWebCamDevices();
    ASSERT_EQ(3u, devices.size());
    EXPECT_EQ("Cam", std::string(devices[0].name.c_str()));
    EXPECT_EQ("Cam 1", std::string(devices[1].name.c_str()));
    // The suffixes pile up: "Cam 1" is already taken by the second camera, so the third gets a
    // further number after it instead of a replaced one.
    EXPECT_EQ("Cam 1 2", std::string(devices[2].name.c_str()));
    EXPECT_FALSE(devices[0].isFrontFacing);
    EXPECT_TRUE(devices[1].isFrontFacing);

    // A texture is matched against the unique names, so cameras sharing a name can still be told
    // apart.
    EXPECT_EQ(2, NewWebCam("Cam 1 2")->FindDeviceIndex());
    EXPECT_EQ("Cam", std::string(NewWebCam()->GetDeviceName().c_str()));
    s_Log.clear();
    WebCamTexture* unknown = NewWebCam("Nope");
    EXPECT_EQ(-1, unknown->FindDeviceIndex());
    EXPECT_TRUE(LoggedContaining("Cannot find webcam device Nope."));
    unknown->Play();
    EXPECT_EQ(0, m_Service.opened);
    EXPECT_TRUE(unknown->IsPlaying()) << "playing without a camera, no frame ever arrives";
}

TEST_F(WebCamGLES2, WithoutACameraOrWithoutTheGrantNoCaptureOpens)
{
    WebCamTexture* texture = NewWebCam();
    EXPECT_EQ("no camera available.", std::string(texture->GetDeviceName().c_str()));
    s_Log.clear();
    texture->Play();
    EXPECT_TRUE(LoggedContaining("No available webcams are found."));
    EXPECT_FALSE(texture->IsSourceReady());
    // A texture counts as playing even when no camera was opened, so it is stopped before each new
    // attempt.
    texture->Stop();

    AddCamera("Cam");
    UserAuthorizationManager::SetCaptureConsentGranted(false);
    GetUserAuthorizationManager().Reset();
    s_Log.clear();
    texture->Play();
    EXPECT_EQ(0, m_Service.opened);
    EXPECT_TRUE(LoggedContaining("The camera is not authorised"));
    texture->Stop();
    UserAuthorizationManager::SetCaptureConsentGranted(true);
    GetUserAuthorizationManager().Reset();
    texture->Play();
    // The same texture now opens its first capture. The count of one also shows that neither
    // earlier attempt reached the service.
    EXPECT_EQ(1, m_Service.opened);
}

TEST_F(WebCamGLES2, TheCaptureGetsTheRequestedValuesWithAWholeFrameRate)
{
    AddCamera("Back");
    AddCamera("Front", 2);
    WebCamTexture* texture = NewWebCam("Front");
    texture->SetRequestedWidth(600);
    texture->SetRequestedHeight(400);
    texture->SetRequestedFPS(29.97f);
    texture->Play();
    ASSERT_NE(nullptr, m_Service.last);
    EXPECT_EQ(1, m_Service.last->deviceIndex);
    EXPECT_EQ(600, m_Service.last->width);
    EXPECT_EQ(400, m_Service.last->height);
    // The fraction is cut off, not rounded: 29.97 becomes 29, not 30.
    EXPECT_EQ(29, m_Service.last->fps);
    EXPECT_TRUE(m_Service.last->readable);
    EXPECT_TRUE(m_Service.last->running);
    EXPECT_TRUE(texture->IsSourceReady());
    texture->Pause();
    EXPECT_FALSE(m_Service.last->running);
    EXPECT_FALSE(texture->IsPlaying());
    // A second play keeps the capture.
    texture->Play();
    // Pause stops the camera but leaves the capture open, so the count of opened captures stays at
    // one.
    EXPECT_EQ(1, m_Service.opened);
}

TEST_F(WebCamGLES2, TheFirstFrameIsNotShownTheSecondIsAndRowsAreStoredBottomUp)
{
    AddCamera("Cam");
    WebCamTexture* texture = NewWebCam();
    texture->Play();
    // This pointer is good only until Stop, after which the service has no last controller.
    SyntheticCameraController* camera = m_Service.last;
    ASSERT_NE(nullptr, camera);
    // No frame yet: nothing happens.
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_EQ(nullptr, texture->GetImageBuffer());

    camera->Deliver(5, 3, 1);
    BaseVideoTexture::UpdateVideoTextures();
    ASSERT_NE(nullptr, texture->GetImageBuffer());
    EXPECT_EQ(5, texture->GetDataWidth());
    // The buffer is one column wider than the picture, so rows must be stepped by 6 and not by 5.
    EXPECT_EQ(6, texture->GetBufferWidth());
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    // The frame is taken even though its pixels were not stored; otherwise the next update would
    // see it as new again.
    EXPECT_FALSE(camera->IsUpdated());
    EXPECT_EQ(255u, texture->GetImageBuffer()[0]) << "the first frame arrived before there was a buffer";

    camera->Deliver(5, 3, 2);
    BaseVideoTexture::UpdateVideoTextures();
    const uint32_t* buffer = texture->GetImageBuffer();
    // Buffer row y holds source row 2 - y: row 0 is the camera's last row and row 2 its first.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(SyntheticCameraController::Texel(2, 2 - y, x), buffer[y * 6 + x]) << x << "," << y;
    // The edge repeats the last column.
    EXPECT_EQ(buffer[4], buffer[5]);
    // Three updates have run, but only the two with a delivered frame count.
    EXPECT_EQ(2, camera->textureUpdates);

    // No new frame: the texture did not update this frame.
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_FALSE(texture->DidUpdateThisFrame());

    texture->Stop();
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
    EXPECT_EQ(nullptr, m_Service.last);
    EXPECT_FALSE(texture->IsSourceReady());
}

TEST_F(WebCamGLES2, AFrameOfAnotherSizeGetsABufferOfItsSizeAndIsDropped)
{
    AddCamera("Cam");
    WebCamTexture* texture = NewWebCam();
    texture->Play();
    SyntheticCameraController* camera = m_Service.last;
    camera->Deliver(4, 4, 1);
    BaseVideoTexture::UpdateVideoTextures();
    camera->Deliver(4, 4, 2);
    BaseVideoTexture::UpdateVideoTextures();
    // Confirms the starting size, so that the 12 by 9 frame below really is a change.
    ASSERT_EQ(4, texture->GetDataWidth());

    // Larger than the buffer: the camera drops it, the texture grows for the next one.
    camera->Deliver(12, 9, 3);
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_EQ(12, texture->GetDataWidth());
    EXPECT_EQ(9, texture->GetDataHeight());
    EXPECT_EQ(13, texture->GetBufferWidth());
    EXPECT_EQ(255u, texture->GetImageBuffer()[0]) << "the dropped frame was written";
    EXPECT_FALSE(camera->IsUpdated());
    camera->Deliver(12, 9, 4);
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    // Buffer row 0 holds the last of the nine source rows, row 8, and entry 11 is its last picture
    // column.
    EXPECT_EQ(SyntheticCameraController::Texel(4, 8, 11), texture->GetImageBuffer()[11]);
}

TEST_F(WebCamGLES2, RotationFollowsTheOrientationAndTheCamerasFacing)
{
    OrientedScreen* screen = new OrientedScreen();
    SetScreenManager(screen);
    AddCamera("Back");
    AddCamera("Front", 2);
    WebCamTexture* back = NewWebCam("Back");
    WebCamTexture* front = NewWebCam("Front");
    back->Play();
    front->Play();
    const struct
    {
        // Both cameras agree in orientations 1 and 2 and are half a turn apart in 3 and 4. Code 0
        // turns neither.
        int orientation, back, front;
    } cases[] = {{1, 90, 90}, {2, 270, 270}, {3, 0, 180}, {4, 180, 0}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        screen->SetOrientationCode(c.orientation);
        EXPECT_EQ(c.back, back->GetVideoRotationAngle()) << c.orientation;
        EXPECT_EQ(c.front, front->GetVideoRotationAngle()) << c.orientation;
    }
    // Without a capture the camera counts as facing away.
    front->Stop();
    screen->SetOrientationCode(3);
    // The same orientation gave this camera 180 while it was capturing; now it gets the back
    // camera's angle.
    EXPECT_EQ(0, front->GetVideoRotationAngle());
    EXPECT_FALSE(back->IsVideoVerticallyMirrored());
    // The screen manager is global, so it is taken out again before the next test.
    SetScreenManager(nullptr);
}

TEST_F(WebCamGLES2, ReadableChangesOnlyWhileStoppedAndUnreadableOnlyWithATextureCache)
{
    AddCamera("Cam");
    WebCamTexture* texture = NewWebCam();
    s_Log.clear();
    texture->SetReadable(false);
    EXPECT_TRUE(texture->IsReadable());
    EXPECT_TRUE(LoggedContaining("Can't change readable state because CVOpenGLESTextureCache is not supported."));

    m_Service.textureCache = true;
    texture->SetReadable(false);
    EXPECT_FALSE(texture->IsReadable());
    // Readable is restored before playing, so that the refused change below would be visible if it
    // took effect.
    texture->SetReadable(true);
    texture->Play();
    s_Log.clear();
    texture->SetReadable(false);
    EXPECT_TRUE(texture->IsReadable());
    EXPECT_TRUE(LoggedContaining("Can't change readable state while already playing."));
    texture->Stop();
    texture->SetReadable(false);
    texture->Play();
    // The setting made while stopped is handed to the capture when the next Play opens it.
    EXPECT_FALSE(m_Service.last->readable);
}
