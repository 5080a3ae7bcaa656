#pragma once
// A video texture fed by one of the device's cameras. The capture itself belongs to the platform:
// a capture controller per playing texture, made by the camera-capture service that the shell
// installs (SetWebCamCaptureService), delivers BGRA frames either into the texture's pixel buffer
// (readable) or as a GPU texture of its own whose GL name the controller maps onto the texture's id
// (not readable). Without a service there is no camera. Main thread only, except where a
// controller says otherwise.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Video/BaseVideoTexture.h"

// One camera as scripts list it.
struct WebCamDeviceRecord
{
    EngineString name;
    bool isFrontFacing = false;
};

// One capture pipeline for one camera, owned by a webcam texture.
class WebCamCaptureController
{
public:
    virtual ~WebCamCaptureController() {}

    // Neither a destination buffer nor a GPU texture cache yet: the first frame sets one up.
    virtual bool NeedInitTexture() const = 0;
    // A destination of bufferWidth x bufferHeight pixels (rows bufferWidth pixels apart, bottom-up)
    // for the readable mode; null for the GPU texture of the other. A frame that does not fit the
    // destination is dropped, never written.
    virtual void InitTexture(uint32_t* destination, int bufferWidth, int bufferHeight) = 0;
    // Maps the newest frame's GPU texture onto the engine texture id (nothing in readable mode).
    virtual void UpdateTexture(int textureID) = 0;
    virtual void Start() = 0;
    virtual void Pause() = 0;
    // Stops the capture; no frame is written after it returns.
    virtual void Stop() = 0;

    // Held by the texture while it reads the frame and sets up or uploads the buffer: a camera
    // that writes from another thread writes only outside it.
    virtual void LockFrame() {}
    virtual void UnlockFrame() {}

    // A new frame arrived and was not taken yet; the size is the newest frame's.
    virtual bool IsUpdated() const = 0;
    virtual void ClearUpdated() = 0;
    virtual int GetFrameWidth() const = 0;
    virtual int GetFrameHeight() const = 0;
    virtual bool IsFrontFacing() const = 0;
    // The newest frame's GPU texture holds its rows top-down.
    virtual bool IsTextureFlipped() const = 0;
};

// The platform's cameras and the way to open them.
class WebCamCaptureService
{
public:
    struct Device
    {
        EngineString localizedName;
        // 2: the camera faces the user.
        int position = 0;
    };

    virtual ~WebCamCaptureService() {}
    // Whether the platform has camera capture at all.
    virtual bool IsCaptureAvailable() const = 0;
    virtual std::vector<Device> GetVideoDevices() const = 0;
    // A capture of the device at the frame rate (frames a second, whole), at the preset of the
    // table nearest the width; null when the camera cannot be opened.
    virtual WebCamCaptureController* CreateController(int deviceIndex, int width, int height, int fps, bool readable) = 0;
    // Frees a controller this service made, after its Stop.
    virtual void DestroyController(WebCamCaptureController* controller) = 0;
    // Whether frames can reach the GPU without a CPU copy (the non-readable mode).
    virtual bool IsTextureCacheSupported() const = 0;
};

void SetWebCamCaptureService(WebCamCaptureService* service);
WebCamCaptureService* GetWebCamCaptureService();

// The capture presets by width, in the order their choice prefers.
struct CapturePreset
{
    int width;
    int height;
    const char* name;
};
extern const CapturePreset kCapturePresetTable[4];
// The index of the preset nearest the requested width among those the session accepts (ties keep
// the earlier entry); -1 when it accepts none.
int ChooseCapturePreset(int requestedWidth, bool (*accepts)(int presetIndex, void* context), void* context);

// A frame-rate range of a camera format.
struct CaptureFrameRateRange
{
    float minFrameRate;
    float maxFrameRate;
};
// The range whose nearest rate is closest to the requested one (ties keep the earlier range); -1
// for none.
int ChooseFrameRateRange(float fps, const CaptureFrameRateRange* ranges, int count);

// Copies a top-down BGRA frame into a bottom-up destination: row i of the destination takes source
// row height - 1 - i, at most destinationStride bytes of it.
void CopyPixelBufferToImage(const uint8_t* source, int sourceStride, int height, uint8_t* destination, int destinationStride);

// The cameras in the platform's order, their names made unique (" 1", " 2" ... appended).
std::vector<WebCamDeviceRecord> EnumerateWebCamDevices();

class WebCamTexture : public BaseWebCamTexture
{
    DECLARE_OBJECT_CLASS(WebCamTexture, BaseWebCamTexture, 158)
public:
    WebCamTexture(MemoryLabel label, ObjectCreationMode mode);
    ~WebCamTexture() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    void UpdateFrame() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetVideoRotationAngle() const override;
    bool IsVideoVerticallyMirrored() const override;
    TextureFormat GetBufferTextureFormat() const override { return kTexFormatBGRA32; }
    bool CanSetReadable(bool readable) const override;
    bool IsSourceReady() const override { return m_Controller != nullptr; }

    // The stored device name, else the first camera's, else "no camera available.".
    EngineString GetDeviceName() const;
    // The camera to open, or -1 (logged).
    int FindDeviceIndex() const;
    WebCamCaptureController* GetController() const { return m_Controller; }

private:
    void InitCapture();
    void UpdateFrameLocked(WebCamCaptureController* controller);

    WebCamCaptureController* m_Controller = nullptr;
};
