/*
 * Runs the camera of a webcam texture and hands frames over in one of two ways. captureOutput,
 * called on the queue chosen in initCapture, copies the pixels into a buffer given to initTexture,
 * or keeps the latest image, which updateTexture wraps as a GL texture and maps onto the engine's
 * texture id. The frame lock guards this exchange: captureOutput and stop take it themselves,
 * initTexture counts on its caller holding it. initCapture must come before start, which does
 * nothing without a session, and stop undoes it all.
 */
#include "Classes/Varav/MyAVController.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <limits>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"

namespace
{
// The chooser takes a plain function with an untyped context, so the session travels as void*. The
// index is used unchecked and must lie within kCapturePresetTable.
bool SessionAcceptsCapturePreset(int presetIndex, void* session)
{
    return static_cast<AVCaptureSession*>(session)->canSetSessionPreset(kCapturePresetTable[presetIndex].name);
}

// Holds no state of its own. A controller it makes belongs to the caller until it is handed back
// to DestroyController.
class AVFoundationWebCamService : public WebCamCaptureService
{
public:
    bool IsCaptureAvailable() const override { return true; }
    std::vector<Device> GetVideoDevices() const override
    {
        std::vector<Device> devices;
        // The position in this list is the deviceIndex that CreateController expects. initCapture
        // asks for the list again, so an index holds only while the cameras stay the same.
        for (const std::shared_ptr<AVCaptureDevice>& device : AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo))
        {
            Device record;
            record.localizedName = device->localizedName().c_str();
            record.position = device->position();
            devices.push_back(record);
        }
        return devices;
    }
    WebCamCaptureController* CreateController(int deviceIndex, int width, int height, int fps, bool readable) override
    {
        MyAVController* controller = new MyAVController();
        // Both failures in initCapture come before a session exists, so the destructor's stop has
        // no session to take apart here.
        if (!controller->initCapture(deviceIndex, width, height, fps, readable))
        {
            delete controller;
            return nullptr;
        }
        return controller;
    }
    // The cast holds only for controllers that came from CreateController. Deleting one stops its
    // capture.
    void DestroyController(WebCamCaptureController* controller) override { delete static_cast<MyAVController*>(controller); }
    bool IsTextureCacheSupported() const override { return CVOpenGLESTextureCacheIsSupported(); }
};
} // namespace

MyAVController::~MyAVController()
{
    stop();
}

bool MyAVController::initCapture(int deviceIndex, int width, int /*height*/, int fps, bool readable)
{
    {
        // The handles are set to null, not released, so the controller has to be new or stopped at
        // this point.
        std::lock_guard<std::mutex> lock(m_FrameLock);
        m_ImageBuffer = nullptr;
        m_Width = m_Height = 0;
        cvTextureCache = nullptr;
        cvTextureCacheTexture = nullptr;
        cvImageBuffer = nullptr;
    }

    const std::vector<std::shared_ptr<AVCaptureDevice>> devices = AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo);
    if (deviceIndex < 0 || size_t(deviceIndex) >= devices.size())
        return false;
    const std::shared_ptr<AVCaptureDevice>& device = devices[size_t(deviceIndex)];
    // Height is not used: the preset further down is chosen by width alone.
    _captureInput = AVCaptureDeviceInput::deviceInputWithDevice(device);
    if (_captureInput == nullptr)
        return false;
    m_isFrontFacing = device->position() == AVCaptureDevicePositionFront;

    _captureOutput = std::make_shared<AVCaptureVideoDataOutput>();
    // Frames that come due while the delegate is still busy are dropped rather than queued, so a
    // slow copy costs frames but adds no growing delay.
    _captureOutput->setAlwaysDiscardsLateVideoFrames(true);

    // Without the configuration lock the device keeps its own rate.
    if (device->lockForConfiguration())
    {
        // Asked at run time because not each system version has per-device frame durations. Where
        // they are missing the rate is set on the output: fps 30 gives a shortest frame duration
        // of 1/30 s, and fps 0 or less leaves the default.
        if (device->respondsToSelector("setActiveVideoMinFrameDuration:"))
        {
            const std::vector<AVFrameRateRange>& ranges = device->activeFormat().videoSupportedFrameRateRanges;
            std::vector<CaptureFrameRateRange> rates;
            // Copied in the same order, so the chosen index is valid for ranges too. A negative
            // choice leaves the device's rate alone.
            for (const AVFrameRateRange& range : ranges)
                rates.push_back({range.minFrameRate, range.maxFrameRate});
            const int chosen = ChooseFrameRateRange(float(fps), rates.data(), int(rates.size()));
            if (chosen >= 0)
            {
                device->setActiveVideoMinFrameDuration(ranges[size_t(chosen)].minFrameDuration());
                if (device->respondsToSelector("activeVideoMaxFrameDuration:"))
                    device->setActiveVideoMaxFrameDuration(ranges[size_t(chosen)].maxFrameDuration());
            }
        }
        else if (fps > 0)
        {
            _captureOutput->setMinFrameDuration(CMTimeMake(1, fps));
        }
        device->unlockForConfiguration();
    }

    // Readable frames are copied off the main thread; the others stay on it, beside the GL context.
    m_Queue = readable ? dispatch_queue_create("cameraQueue") : dispatch_get_main_queue();
    _captureOutput->setSampleBufferDelegate(this, m_Queue);
    // Four bytes per pixel in BGRA order. updateTexture's GL_BGRA_EXT and captureOutput's row size
    // of m_BufferWidth * 4 both depend on this format.
    _captureOutput->setVideoSettings(kCVPixelFormatType_32BGRA);

    _captureSession = std::make_shared<AVCaptureSession>();
    _captureSession->addInput(_captureInput);
    _captureSession->addOutput(_captureOutput);

    // Chosen after the input is attached, because what a session accepts depends on its camera.
    // With no acceptable preset the session keeps its default.
    const int preset = ChooseCapturePreset(width, &SessionAcceptsCapturePreset, _captureSession.get());
    if (preset >= 0)
        _captureSession->setSessionPreset(kCapturePresetTable[preset].name);
    return true;
}

bool MyAVController::needInitTexture() const
{
    // Stays true until initTexture has supplied a pixel buffer or managed to create the cache.
    return cvTextureCache == nullptr && m_ImageBuffer == nullptr;
}

void MyAVController::initTexture(uint32_t* imageBuffer, int bufferWidth, int bufferHeight)
{
    // Called by the texture under the frame lock.
    if (imageBuffer != nullptr)
    {
        // The buffer stays the caller's. Frames are written through this pointer until another
        // initTexture or stop replaces it, so it must live that long.
        m_ImageBuffer = imageBuffer;
        m_BufferWidth = bufferWidth;
        m_BufferHeight = bufferHeight;
        return;
    }
    m_ImageBuffer = nullptr;
    m_BufferWidth = m_BufferHeight = 0;
    // An existing cache is kept. If creation fails the handle stays null, updateTexture does
    // nothing and needInitTexture goes on answering true.
    if (cvTextureCache == nullptr)
    {
        const CVReturn result = CVOpenGLESTextureCacheCreate(&cvTextureCache);
        if (result != kCVReturnSuccess)
        {
            ConsolePrintf("Error at CVOpenGLESTextureCacheCreate: %d\n", int(result));
            cvTextureCache = nullptr;
        }
    }
}

void MyAVController::updateTexture(int textureID)
{
    if (cvTextureCache == nullptr)
        return;
    // The cache can recycle a texture only after its reference is gone, so the previous one is
    // released and the cache flushed before the next is made.
    if (cvTextureCacheTexture != nullptr)
    {
        CVOpenGLESTextureRelease(cvTextureCacheTexture);
        cvTextureCacheTexture = nullptr;
        CVOpenGLESTextureCacheFlush(cvTextureCache, 0);
    }
    if (cvImageBuffer == nullptr)
        return;
    CVOpenGLESTextureRef texture = nullptr;
    // Wraps the image without copying its pixels. m_Width and m_Height were stored by
    // captureOutput together with this image.
    const CVReturn result = CVOpenGLESTextureCacheCreateTextureFromImage(cvTextureCache, cvImageBuffer, GL_TEXTURE_2D, GL_RGBA, m_Width, m_Height,
                                                                         GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0, &texture);
    if (result != kCVReturnSuccess)
    {
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", int(result));
        return;
    }
    cvTextureCacheTexture = texture;

    const int32_t name = int32_t(CVOpenGLESTextureGetName(texture));
    TextureIDToNameMap& map = GetTextureIDToNameMap();
    TextureIDToNameMap::iterator found = map.Find(textureID);
    // The earlier name is recorded only when the id is new. If id 12 had name 5 and the cache then
    // gives 9 and 10, m_UnmappedName stays 5; recording it on each update would save 9, a name of
    // the cache.
    if (!m_HasMapping || m_MappedTextureID != textureID)
    {
        m_HasMapping = true;
        m_MappedTextureID = textureID;
        m_UnmappedName = found != map.end() ? found->second : -1;
    }
    if (found != map.end() && found->second == name)
        return;
    if (found == map.end())
    {
        map.ResizeDelta(1, 0);
        map.InsertNoResize(textureID, name);
    }
    else
    {
        found->second = name;
    }
    GfxDevice& device = GetGfxDevice();
    // Reached only when the name changed. Filter and wrap settings belong to the GL texture
    // object, so a new name needs them set again, and the map must already hold that name for the
    // id to lead to it.
    device.SetTexture(kShaderFragment, 0, 0, textureID, kTexDim2D, std::numeric_limits<float>::infinity());
    device.SetTextureParams(textureID, kTexDim2D, 1, 1, 1, false, 0);
}

void MyAVController::ForgetTextureMapping()
{
    if (!m_HasMapping)
        return;
    TextureIDToNameMap& map = GetTextureIDToNameMap();
    TextureIDToNameMap::iterator found = map.Find(m_MappedTextureID);
    // The entry is put back only if it still holds this controller's name; one changed elsewhere
    // is left alone. The name is read from cvTextureCacheTexture, so this has to run before that
    // texture is released.
    if (found != map.end() && found->second == int32_t(CVOpenGLESTextureGetName(cvTextureCacheTexture)))
    {
        if (m_UnmappedName >= 0)
            found->second = m_UnmappedName;
        else
            map.Erase(m_MappedTextureID);
    }
    m_HasMapping = false;
}

void MyAVController::start()
{
    if (_captureSession != nullptr)
        _captureSession->startRunning();
}

void MyAVController::pause()
{
    if (_captureSession != nullptr)
        _captureSession->stopRunning();
}

// Can be called again, as the destructor does after an explicit stop: the handles are null by then
// and CVPixelBufferRelease accepts null.
void MyAVController::stop()
{
    if (_captureSession != nullptr)
    {
        // No new frame once the session stopped; none queued before reaches this controller once
        // the delegate is gone, and the one being handed over finishes before the drain returns.
        _captureSession->stopRunning();
        _captureOutput->setSampleBufferDelegate(nullptr, nullptr);
        if (m_Queue != nullptr)
            m_Queue->drain();
        _captureSession->removeInput(_captureInput);
        _captureSession->removeOutput(_captureOutput);
        _captureInput = nullptr;
        _captureOutput = nullptr;
        _captureSession = nullptr;
    }
    m_Queue = nullptr;
    // Taken only after the drain. captureOutput needs the same lock, so draining while holding it
    // would wait forever for a frame in progress.
    std::lock_guard<std::mutex> lock(m_FrameLock);
    m_ImageBuffer = nullptr;
    if (cvTextureCacheTexture != nullptr)
    {
        ForgetTextureMapping();
        CVOpenGLESTextureRelease(cvTextureCacheTexture);
        cvTextureCacheTexture = nullptr;
    }
    if (cvTextureCache != nullptr)
    {
        CVOpenGLESTextureCacheRelease(cvTextureCache);
        cvTextureCache = nullptr;
    }
    CVPixelBufferRelease(cvImageBuffer);
    cvImageBuffer = nullptr;
}

void MyAVController::captureOutput(AVCaptureOutput*, CMSampleBuffer* sampleBuffer, AVCaptureConnection*)
{
    CVImageBufferRef image = CMSampleBufferGetImageBuffer(sampleBuffer);
    if (image == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_FrameLock);
    // At most one image is held, which lets the camera reuse its buffers. Without a cache none is
    // retained, since the copy below ends before this call returns.
    CVPixelBufferRelease(cvImageBuffer);
    cvImageBuffer = nullptr;
    if (cvTextureCache != nullptr)
        cvImageBuffer = CVPixelBufferRetain(image);

    m_Width = CVPixelBufferGetWidth(image);
    m_Height = CVPixelBufferGetHeight(image);
    // A frame larger than the destination waits for the texture to make a buffer of its size.
    if (m_ImageBuffer != nullptr && m_Width <= m_BufferWidth && m_Height <= m_BufferHeight)
    {
        // The base address is valid only between lock and unlock. Rows may be padded, so source
        // and destination strides are passed separately; a 640-pixel buffer has 2560 bytes per
        // row.
        CVPixelBufferLockBaseAddress(image, 0);
        CopyPixelBufferToImage(static_cast<const uint8_t*>(CVPixelBufferGetBaseAddress(image)), int(CVPixelBufferGetBytesPerRow(image)),
                               m_Height, reinterpret_cast<uint8_t*>(m_ImageBuffer), m_BufferWidth * 4);
        CVPixelBufferUnlockBaseAddress(image, 0);
    }
    // Raised even when the copy was skipped for size, so the texture can see the new width and
    // height and react.
    m_IsUpdated = true;
}

bool MyAVController::IsTextureFlipped() const
{
    // False until updateTexture has made a texture, and so for frames copied into a pixel buffer.
    return cvTextureCacheTexture != nullptr && CVOpenGLESTextureIsFlipped(cvTextureCacheTexture) != 0;
}

WebCamCaptureService& GetAVFoundationWebCamService()
{
    static AVFoundationWebCamService service;
    return service;
}

void InstallWebCamCapture()
{
    // The machine's cameras are looked for once; a second start-up in one process adds none again.
    static bool systemSourcesAdded = false;
    if (!systemSourcesAdded)
    {
        systemSourcesAdded = true;
        UseSystemCaptureSources();
    }
    // Done on each call, unlike the sources. The service is a function-local static, so its
    // address stays good until the process exits.
    SetWebCamCaptureService(&GetAVFoundationWebCamService());
}
