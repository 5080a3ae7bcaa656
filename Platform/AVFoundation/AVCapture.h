#pragma once
// Our layer in place of the platform's camera capture: devices over the camera sources the process
// has (AddCaptureSource; the V4L2 cameras of the machine through UseSystemCaptureSources), device
// inputs, a video data output that hands 32-bit BGRA sample buffers to its delegate on a dispatch
// queue, and sessions joining them. A running session's source delivers frames on a thread of its
// own; the output drops a frame while the previous one still waits on the queue (late frames are
// discarded) and hands each other one to the queue. Sessions, devices and outputs are set up on
// the main thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/AVFoundation/AVFoundation.h"
#include "Platform/AVFoundation/DispatchQueue.h"
#include "Platform/CoreVideo/CoreVideo.h"

extern const char* const AVMediaTypeVideo;
extern const char* const AVMediaTypeAudio;
extern const char* const AVCaptureSessionPresetLow;
extern const char* const AVCaptureSessionPresetMedium;
extern const char* const AVCaptureSessionPresetHigh;
extern const char* const AVCaptureSessionPreset640x480;
extern const char* const AVCaptureSessionPreset1280x720;

enum AVCaptureDevicePosition
{
    AVCaptureDevicePositionUnspecified = 0,
    AVCaptureDevicePositionBack = 1,
    AVCaptureDevicePositionFront = 2
};

struct AVFrameRateRange
{
    float minFrameRate = 1.0f;
    float maxFrameRate = 30.0f;
    // The shortest frame duration is 1 / maxFrameRate, the longest 1 / minFrameRate.
    CMTime minFrameDuration() const;
    CMTime maxFrameDuration() const;
};

// One camera. Its frames are top-down 32-bit BGRA pixel buffers.
class CaptureSource
{
public:
    typedef std::function<void(CVPixelBufferRef frame)> FrameSink;

    virtual ~CaptureSource() {}
    virtual std::string name() const = 0;
    virtual AVCaptureDevicePosition position() const = 0;
    virtual std::vector<AVFrameRateRange> frameRateRanges() const = 0;
    // Whether the camera gives frames of this size.
    virtual bool supportsSize(int width, int height) const = 0;
    // Frames of about this size, one every frameSeconds, to the sink on the source's own thread,
    // until stop; false when the camera cannot be opened.
    virtual bool start(int width, int height, double frameSeconds, FrameSink sink) = 0;
    // Returns once the sink is no longer running and will not run again.
    virtual void stop() = 0;
};

// The cameras devicesWithMediaType lists, in their order.
void AddCaptureSource(std::shared_ptr<CaptureSource> source);
void ClearCaptureSources();
// Adds the machine's V4L2 cameras (none when there is no device).
void UseSystemCaptureSources();

class AVCaptureDeviceFormat
{
public:
    std::vector<AVFrameRateRange> videoSupportedFrameRateRanges;
};

class AVCaptureDevice
{
public:
    explicit AVCaptureDevice(std::shared_ptr<CaptureSource> source);

    // Video devices for AVMediaTypeVideo, none for any other type.
    static std::vector<std::shared_ptr<AVCaptureDevice>> devicesWithMediaType(const char* mediaType);

    std::string localizedName() const { return m_Source->name(); }
    AVCaptureDevicePosition position() const { return m_Source->position(); }
    const AVCaptureDeviceFormat& activeFormat() const { return m_Format; }
    // The selectors a device of this layer answers to, by their names ("setActiveVideoMinFrameDuration:" ...).
    bool respondsToSelector(const char* selector) const;
    // false while another holder has the configuration lock.
    bool lockForConfiguration();
    void unlockForConfiguration();
    bool isLockedForConfiguration() const { return m_Locked; }
    // Ignored unless the configuration is locked.
    void setActiveVideoMinFrameDuration(const CMTime& duration);
    void setActiveVideoMaxFrameDuration(const CMTime& duration);
    CMTime activeVideoMinFrameDuration() const { return m_MinFrameDuration; }
    CMTime activeVideoMaxFrameDuration() const { return m_MaxFrameDuration; }

    const std::shared_ptr<CaptureSource>& source() const { return m_Source; }
    // Tests: another holder takes the configuration lock.
    void SetConfigurationLockRefused(bool refused) { m_LockRefused = refused; }

private:
    std::shared_ptr<CaptureSource> m_Source;
    AVCaptureDeviceFormat m_Format;
    CMTime m_MinFrameDuration;
    CMTime m_MaxFrameDuration;
    bool m_Locked = false;
    bool m_LockRefused = false;
};

class AVCaptureDeviceInput
{
public:
    // Null without a device.
    static std::shared_ptr<AVCaptureDeviceInput> deviceInputWithDevice(std::shared_ptr<AVCaptureDevice> device);
    const std::shared_ptr<AVCaptureDevice>& device() const { return m_Device; }

private:
    std::shared_ptr<AVCaptureDevice> m_Device;
};

class AVCaptureOutput;
class AVCaptureConnection;

class AVCaptureVideoDataOutputSampleBufferDelegate
{
public:
    virtual ~AVCaptureVideoDataOutputSampleBufferDelegate() {}
    virtual void captureOutput(AVCaptureOutput* output, CMSampleBuffer* sampleBuffer, AVCaptureConnection* connection) = 0;
};

class AVCaptureOutput
{
public:
    virtual ~AVCaptureOutput() {}
};

class AVCaptureVideoDataOutput : public AVCaptureOutput, public std::enable_shared_from_this<AVCaptureVideoDataOutput>
{
public:
    void setAlwaysDiscardsLateVideoFrames(bool discards) { m_DiscardsLate = discards; }
    bool alwaysDiscardsLateVideoFrames() const { return m_DiscardsLate; }
    // Frames go to the delegate on the queue; a null delegate stops the hand-over, also of frames
    // already queued. The output holds the queue, not the delegate.
    void setSampleBufferDelegate(AVCaptureVideoDataOutputSampleBufferDelegate* delegate, std::shared_ptr<DispatchQueue> queue);
    const std::shared_ptr<DispatchQueue>& sampleBufferCallbackQueue() const { return m_Queue; }
    // The pixel format of the delivered buffers; only kCVPixelFormatType_32BGRA is delivered.
    void setVideoSettings(uint32_t pixelFormat) { m_PixelFormat = pixelFormat; }
    uint32_t videoSettings() const { return m_PixelFormat; }
    void setMinFrameDuration(const CMTime& duration) { m_MinFrameDuration = duration; }
    CMTime minFrameDuration() const { return m_MinFrameDuration; }

    // The source's thread: one frame for the delegate's queue.
    void DeliverFrame(CVPixelBufferRef frame);
    // Frames dropped because the previous one still waited.
    int droppedFrameCount() const { return m_Dropped.load(); }

private:
    std::mutex m_Mutex;
    AVCaptureVideoDataOutputSampleBufferDelegate* m_Delegate = nullptr;
    std::shared_ptr<DispatchQueue> m_Queue;
    // Bumped by each delegate change: work queued under an older one hands nothing over.
    uint64_t m_DelegateGeneration = 0;
    uint32_t m_PixelFormat = kCVPixelFormatType_32BGRA;
    CMTime m_MinFrameDuration;
    bool m_DiscardsLate = true;
    std::atomic<int> m_Pending{0};
    std::atomic<int> m_Dropped{0};
};

class AVCaptureSession
{
public:
    ~AVCaptureSession();

    bool canAddInput(const std::shared_ptr<AVCaptureDeviceInput>& input) const;
    void addInput(std::shared_ptr<AVCaptureDeviceInput> input);
    void removeInput(const std::shared_ptr<AVCaptureDeviceInput>& input);
    void addOutput(std::shared_ptr<AVCaptureVideoDataOutput> output);
    void removeOutput(const std::shared_ptr<AVCaptureVideoDataOutput>& output);
    const std::vector<std::shared_ptr<AVCaptureDeviceInput>>& inputs() const { return m_Inputs; }
    const std::vector<std::shared_ptr<AVCaptureVideoDataOutput>>& outputs() const { return m_Outputs; }

    // A preset whose size the input's camera gives (Low, Medium and High always).
    bool canSetSessionPreset(const char* preset) const;
    void setSessionPreset(const char* preset);
    const std::string& sessionPreset() const { return m_Preset; }

    // Starts the first input's camera into the outputs at the preset's size and the device's (or
    // else the output's) shortest frame duration.
    void startRunning();
    // Returns once no frame of this session is being delivered.
    void stopRunning();
    bool isRunning() const { return m_Running; }

private:
    std::vector<std::shared_ptr<AVCaptureDeviceInput>> m_Inputs;
    std::vector<std::shared_ptr<AVCaptureVideoDataOutput>> m_Outputs;
    std::shared_ptr<CaptureSource> m_RunningSource;
    std::string m_Preset = AVCaptureSessionPresetHigh;
    bool m_Running = false;
};

// The image of a capture sample buffer (not retained).
CVImageBufferRef CMSampleBufferGetImageBuffer(CMSampleBuffer* sampleBuffer);
