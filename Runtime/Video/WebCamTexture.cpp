/*
 * Feeds a video texture from a camera, through a capture service set from outside and one
 * controller per texture. Play creates the controller if there is none and starts it; UpdateFrame,
 * called while the texture plays, takes a new frame under the controller's lock. The first frame
 * fixes the size and creates the buffer, whose address the controller is then given. Pause keeps
 * the controller, while Stop destroys it and then releases the buffer. The free functions choose a
 * preset and a frame rate, copy pixels and list the cameras.
 */
#include "Runtime/Video/WebCamTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Player/Screen/ScreenManager.h"

IMPLEMENT_OBJECT_CLASS(WebCamTexture)
IMPLEMENT_OBJECT_SERIALIZE(WebCamTexture)

namespace
{
// Null until a service is set, and not deleted here; each use tests it first.
WebCamCaptureService* gWebCamCaptureService = nullptr;

bool WebCamNameTaken(const std::vector<WebCamDeviceRecord>& devices, const EngineString& name)
{
    for (const WebCamDeviceRecord& device : devices)
        if (device.name == name)
            return true;
    return false;
}

// Appends " 1", " 2" ... to the name built so far while a listed camera has it.
EngineString MakeUniqueDeviceName(const std::vector<WebCamDeviceRecord>& devices, const EngineString& name)
{
    EngineString unique = name;
    // Suffixes pile up on the same string: three cameras called "Cam" become "Cam", "Cam 1" and
    // "Cam 1 2".
    for (int counter = 1; WebCamNameTaken(devices, unique); ++counter)
        unique += FormatString(" %d", counter).c_str();
    return unique;
}
} // namespace

// ChooseCapturePreset walks exactly four rows and returns a row's index, so the row count and
// order matter to it and its callers.
const CapturePreset kCapturePresetTable[4] = {
    {192, 144, "AVCaptureSessionPresetLow"},
    {480, 360, "AVCaptureSessionPresetMedium"},
    {640, 480, "AVCaptureSessionPreset640x480"},
    {1280, 720, "AVCaptureSessionPreset1280x720"},
};

void SetWebCamCaptureService(WebCamCaptureService* service)
{
    gWebCamCaptureService = service;
}

WebCamCaptureService* GetWebCamCaptureService()
{
    return gWebCamCaptureService;
}

// Picks the accepted preset nearest in width; the height plays no part. A request for 500 takes
// 480, at a distance of 20 against 140 for 640. On a tie, as at 560, the earlier row stays. A
// refused preset never becomes the best, so 1280 falls back to 640 if the last row is refused, and
// -1 means that none was accepted.
int ChooseCapturePreset(int requestedWidth, bool (*accepts)(int presetIndex, void* context), void* context)
{
    int best = -1;
    for (int i = 0; i < 4; ++i)
    {
        const bool candidate = best < 0 || std::abs(int64_t(requestedWidth) - kCapturePresetTable[i].width) <
                                               std::abs(int64_t(requestedWidth) - kCapturePresetTable[best].width);
        if (candidate && accepts(i, context))
            best = i;
    }
    return best;
}

int ChooseFrameRateRange(float fps, const CaptureFrameRateRange* ranges, int count)
{
    float best = std::numeric_limits<float>::infinity();
    int chosen = -1;
    for (int i = 0; i < count; ++i)
    {
        const CaptureFrameRateRange& range = ranges[i];
        // Clamps the wanted rate into the range, so the distance is 0 when the range contains it.
        // For 30, a range of 2 to 24 is 6 away and one of 60 to 60 is 30 away, so the first wins.
        // Equal distances keep the earlier range; an empty list or a NaN rate leaves -1.
        const float target = fps > range.maxFrameRate ? range.maxFrameRate : (fps > range.minFrameRate ? fps : range.minFrameRate);
        const float distance = std::fabs(fps - target);
        if (distance < best)
        {
            chosen = i;
            best = distance;
        }
    }
    return chosen;
}

// Turns the image upside down while copying: with 480 rows, destination row 0 takes source row
// 479. Only the shorter stride is copied, so from 2560 to 2564 bytes the last pixel of each
// destination row is left alone. The two areas must not overlap.
void CopyPixelBufferToImage(const uint8_t* source, int sourceStride, int height, uint8_t* destination, int destinationStride)
{
    if (source == nullptr || destination == nullptr || height <= 0)
        return;
    const size_t rowBytes = size_t(std::max(0, std::min(sourceStride, destinationStride)));
    for (int i = 0; i < height; ++i)
        std::memcpy(destination + size_t(i) * size_t(destinationStride), source + size_t(height - 1 - i) * size_t(sourceStride), rowBytes);
}

std::vector<WebCamDeviceRecord> EnumerateWebCamDevices()
{
    std::vector<WebCamDeviceRecord> devices;
    WebCamCaptureService* service = gWebCamCaptureService;
    if (service == nullptr || !service->IsCaptureAvailable())
    {
        ErrorString("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
        return devices;
    }
    // Each device gets one record in the service's order, so an index into this list is also the
    // device index that InitCapture hands to CreateController.
    for (const WebCamCaptureService::Device& device : service->GetVideoDevices())
    {
        WebCamDeviceRecord record;
        record.name = MakeUniqueDeviceName(devices, device.localizedName);
        record.isFrontFacing = device.position == 2;
        devices.push_back(record);
    }
    return devices;
}

WebCamTexture::WebCamTexture(MemoryLabel label, ObjectCreationMode mode) : BaseWebCamTexture(label, mode)
{
}

// The controller must stop before the base destructor, which runs after this one, frees the buffer
// it was given.
WebCamTexture::~WebCamTexture()
{
    if (m_Controller != nullptr)
    {
        m_Controller->Stop();
        if (gWebCamCaptureService != nullptr)
            gWebCamCaptureService->DestroyController(m_Controller);
        m_Controller = nullptr;
    }
}

// A requested name is returned as it stands, even if no such camera is listed; otherwise the first
// camera's name is used.
EngineString WebCamTexture::GetDeviceName() const
{
    if (!GetDevice().empty())
        return GetDevice();
    const std::vector<WebCamDeviceRecord> devices = EnumerateWebCamDevices();
    return devices.empty() ? EngineString("no camera available.") : devices[0].name;
}

int WebCamTexture::FindDeviceIndex() const
{
    const std::vector<WebCamDeviceRecord> devices = EnumerateWebCamDevices();
    if (!GetDevice().empty())
    {
        // Names are compared after they were made unique, so the second of two cameras called
        // "Cam" is found only as "Cam 1".
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == GetDevice())
                return int(i);
        ErrorString((std::string("Cannot find webcam device ") + GetDevice().c_str() + ".").c_str());
        return -1;
    }
    if (!devices.empty())
        return 0;
    ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by other applications (like Skype).");
    return -1;
}

// On failure m_Controller stays null, and the next Play tries again.
void WebCamTexture::InitCapture()
{
    // The camera opens only with the user's grant, as the microphone does.
    if (!GetUserAuthorizationManager().HasUserAuthorization(kUserAuthorizationWebCam))
    {
        ErrorString("The camera is not authorised: ask for it with Application.RequestUserAuthorization first.");
        return;
    }
    const int index = FindDeviceIndex();
    if (index < 0 || gWebCamCaptureService == nullptr)
        return;
    // Whole frames a second, as the capture takes them; a rate no int holds is clamped.
    const float fps = GetRequestedFPS();
    // The negated test sends NaN to 0 along with zero and negative rates. 2147483520 is the
    // largest float below 2^31; converting a greater one to int would be undefined. A rate of
    // 29.97 becomes 29.
    const int wholeFps = !(fps > 0.0f) ? 0 : (fps >= 2147483520.0f ? std::numeric_limits<int>::max() : int(fps));
    // The requested size, rate and readable flag are read only here, so a change to them reaches
    // the capture after a Stop and a new Play.
    m_Controller = gWebCamCaptureService->CreateController(index, GetRequestedWidth(), GetRequestedHeight(), wholeFps, IsReadable());
}

void WebCamTexture::Play()
{
    if (m_Controller == nullptr)
        InitCapture();
    if (m_Controller != nullptr)
        m_Controller->Start();
    // The playing state is set even without a controller; UpdateFrame then returns at once.
    BaseVideoTexture::Play();
}

// The controller and the buffer survive a pause, so Play resumes without opening the camera again.
void WebCamTexture::Pause()
{
    if (m_Controller != nullptr)
        m_Controller->Pause();
    BaseVideoTexture::Pause();
}

void WebCamTexture::Stop()
{
    if (m_Controller != nullptr)
    {
        // The controller writes no frame after its stop: the buffer may go.
        m_Controller->Stop();
        if (gWebCamCaptureService != nullptr)
            gWebCamCaptureService->DestroyController(m_Controller);
        m_Controller = nullptr;
        ReleaseVideoMemory();
    }
    BaseVideoTexture::Stop();
}

void WebCamTexture::UpdateFrame()
{
    WebCamCaptureController* controller = m_Controller;
    if (controller == nullptr)
        return;
    controller->LockFrame();
    // The work is in a function of its own so that each of its early returns still comes back to
    // the unlock.
    UpdateFrameLocked(controller);
    controller->UnlockFrame();
}

void WebCamTexture::UpdateFrameLocked(WebCamCaptureController* controller)
{
    if (!controller->IsUpdated())
        return;
    const int width = controller->GetFrameWidth(), height = controller->GetFrameHeight();
    if (controller->NeedInitTexture())
    {
        // The first frame goes on to the upload below once its memory exists. InitTexture must
        // follow every InitVideoMemory, because the buffer the controller knew has been freed; the
        // address is null for a texture that is not readable.
        InitVideoMemory(width, height);
        controller->InitTexture(GetImageBuffer(), GetBufferWidth(), GetBufferHeight());
    }
    else if (GetImageBuffer() != nullptr && (width != GetDataWidth() || height != GetDataHeight()))
    {
        // The camera changed its frame size: a buffer of the new size, and this frame is dropped.
        InitVideoMemory(width, height);
        controller->InitTexture(GetImageBuffer(), GetBufferWidth(), GetBufferHeight());
        controller->ClearUpdated();
        return;
    }
    // The controller delivers the frame before UploadFrame pads and sends the buffer. Without a
    // buffer, UploadFrame only sets the did-update flag.
    controller->UpdateTexture(GetTextureID());
    UploadFrame();
    controller->ClearUpdated();
}

// The front camera differs only in orientations 3 and 4, where 0 and 180 change places. Without a
// controller the camera counts as not front-facing, and without a screen manager the angle is 0.
int WebCamTexture::GetVideoRotationAngle() const
{
    const bool front = m_Controller != nullptr && m_Controller->IsFrontFacing();
    ScreenManager* screen = GetScreenManagerPtr();
    switch (screen != nullptr ? screen->GetScreenOrientation() : 0)
    {
        case 1:
            return 90;
        case 2:
            return 270;
        case 3:
            return front ? 180 : 0;
        case 4:
            return front ? 0 : 180;
        default:
            return 0;
    }
}

bool WebCamTexture::IsVideoVerticallyMirrored() const
{
    return m_Controller != nullptr && m_Controller->IsTextureFlipped();
}

// SetReadable asks here before it changes the flag. While playing, even the present value is
// refused. Turning the flag off needs the service's texture cache, since frames then reach the GPU
// without a CPU buffer; turning it on needs no service.
bool WebCamTexture::CanSetReadable(bool readable) const
{
    if (IsPlaying())
    {
        ErrorString("Can't change readable state while already playing.");
        return false;
    }
    if (readable || (gWebCamCaptureService != nullptr && gWebCamCaptureService->IsTextureCacheSupported()))
        return true;
    WarningString("Can't change readable state because CVOpenGLESTextureCache is not supported.");
    return false;
}
