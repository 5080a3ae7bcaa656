/*
 * Joins cameras to delegates. Each CaptureSource is wrapped in an AVCaptureDevice kept in one
 * global list, an input holds a device, and a session starts the first input's source with a sink
 * that passes frames to its outputs. DeliverFrame runs on the source's thread and queues a block
 * that calls the delegate on the dispatch queue. An output's m_Mutex guards the delegate, queue
 * and generation between those threads. An input must be added before startRunning, which
 * otherwise does nothing.
 */
#include "Platform/AVFoundation/AVCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/AVFoundation/V4L2Camera.h"

const char* const AVMediaTypeVideo = "vide";
const char* const AVMediaTypeAudio = "soun";
const char* const AVCaptureSessionPresetLow = "AVCaptureSessionPresetLow";
const char* const AVCaptureSessionPresetMedium = "AVCaptureSessionPresetMedium";
const char* const AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
const char* const AVCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
const char* const AVCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";

namespace
{
// Guards the vector behind CaptureDevices, not the state of the devices in it. CaptureDevices does
// no locking itself, so its callers take this first.
std::mutex gCaptureSourcesMutex;

// One device object a camera, kept while the camera is listed, as the platform keeps its devices.
std::vector<std::shared_ptr<AVCaptureDevice>>& CaptureDevices()
{
    static std::vector<std::shared_ptr<AVCaptureDevice>> devices;
    return devices;
}

struct CapturePresetSize
{
    const char* const* preset;
    int width;
    int height;
    bool scaled; // Every camera gives it, scaled from what it has.
};
// The 0 x 0 of the High row tells startRunning to choose the size by asking the camera. Rows with
// scaled false make canSetSessionPreset ask the camera too.
const CapturePresetSize kCapturePresetSizes[] = {
    {&AVCaptureSessionPresetLow, 192, 144, true},
    {&AVCaptureSessionPresetMedium, 480, 360, true},
    {&AVCaptureSessionPreset640x480, 640, 480, false},
    {&AVCaptureSessionPreset1280x720, 1280, 720, false},
    {&AVCaptureSessionPresetHigh, 0, 0, true},
};

// Matches the text, not the pointer, so startRunning can look up the copy held in m_Preset. A null
// or unknown name gives null.
const CapturePresetSize* FindCapturePreset(const char* preset)
{
    if (preset == nullptr)
        return nullptr;
    for (const CapturePresetSize& size : kCapturePresetSizes)
        if (std::strcmp(*size.preset, preset) == 0)
            return &size;
    return nullptr;
}

// Rounds to the nearest tick: 30 frames a second gives 20/600, and 29.97 gives 20/600 as well. The
// negated test below also turns away NaN.
CMTime FrameDurationOfRate(float rate)
{
    // Durations in 1/600 s, the scale of media clocks; a rate at or below zero has none.
    if (!(rate > 0.0f))
        return CMTime();
    return CMTimeMake(int64_t(std::llround(600.0 / double(rate))), 600);
}
} // namespace

// The ends swap: a range of 15 to 30 frames a second has a shortest duration of 20/600 and a
// longest of 40/600.
CMTime AVFrameRateRange::minFrameDuration() const { return FrameDurationOfRate(maxFrameRate); }
CMTime AVFrameRateRange::maxFrameDuration() const { return FrameDurationOfRate(minFrameRate); }

void AddCaptureSource(std::shared_ptr<CaptureSource> source)
{
    if (source == nullptr)
        return;
    // Built before the lock is taken, so the source's frameRateRanges does not run under the
    // mutex.
    std::shared_ptr<AVCaptureDevice> device = std::make_shared<AVCaptureDevice>(std::move(source));
    std::lock_guard<std::mutex> lock(gCaptureSourcesMutex);
    CaptureDevices().push_back(std::move(device));
}

void ClearCaptureSources()
{
    std::lock_guard<std::mutex> lock(gCaptureSourcesMutex);
    CaptureDevices().clear();
}

void UseSystemCaptureSources()
{
    // AddCaptureSource takes the mutex for each source, so it must not be held around this loop.
    for (std::shared_ptr<CaptureSource>& source : FindV4L2CaptureSources())
        AddCaptureSource(std::move(source));
}

AVCaptureDevice::AVCaptureDevice(std::shared_ptr<CaptureSource> source) : m_Source(std::move(source))
{
    // Reads m_Source because the parameter has been moved from and is null by now. The ranges are
    // fetched once, so activeFormat does not follow later changes in the source.
    m_Format.videoSupportedFrameRateRanges = m_Source->frameRateRanges();
}

std::vector<std::shared_ptr<AVCaptureDevice>> AVCaptureDevice::devicesWithMediaType(const char* mediaType)
{
    if (mediaType == nullptr || std::strcmp(mediaType, AVMediaTypeVideo) != 0)
        return {};
    std::lock_guard<std::mutex> lock(gCaptureSourcesMutex);
    // The copy is made under the lock, and its shared pointers keep the devices alive after
    // ClearCaptureSources.
    return CaptureDevices();
}

bool AVCaptureDevice::respondsToSelector(const char* selector) const
{
    // Names must match exactly, colons included: "setActiveVideoMinFrameDuration" without its
    // colon is not found. A new method has to be added here by hand.
    static const char* const kSelectors[] = {"localizedName", "position", "activeFormat", "lockForConfiguration:",
                                             "unlockForConfiguration", "setActiveVideoMinFrameDuration:",
                                             "setActiveVideoMaxFrameDuration:", "activeVideoMinFrameDuration",
                                             "activeVideoMaxFrameDuration"};
    if (selector == nullptr)
        return false;
    for (const char* known : kSelectors)
        if (std::strcmp(known, selector) == 0)
            return true;
    return false;
}

bool AVCaptureDevice::lockForConfiguration()
{
    if (m_LockRefused)
        return false;
    // A flag, not a count: locking twice succeeds, and one unlock ends both.
    m_Locked = true;
    return true;
}

void AVCaptureDevice::unlockForConfiguration() { m_Locked = false; }

void AVCaptureDevice::setActiveVideoMinFrameDuration(const CMTime& duration)
{
    if (m_Locked)
        m_MinFrameDuration = duration;
}

void AVCaptureDevice::setActiveVideoMaxFrameDuration(const CMTime& duration)
{
    if (m_Locked)
        m_MaxFrameDuration = duration;
}

std::shared_ptr<AVCaptureDeviceInput> AVCaptureDeviceInput::deviceInputWithDevice(std::shared_ptr<AVCaptureDevice> device)
{
    if (device == nullptr)
        return nullptr;
    std::shared_ptr<AVCaptureDeviceInput> input(new AVCaptureDeviceInput());
    input->m_Device = std::move(device);
    return input;
}

void AVCaptureVideoDataOutput::setSampleBufferDelegate(AVCaptureVideoDataOutputSampleBufferDelegate* delegate,
                                                       std::shared_ptr<DispatchQueue> queue)
{
    // The queued block holds this mutex while it calls the delegate, so this waits for a running
    // captureOutput and must not be called from inside one.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Delegate = delegate;
    m_Queue = delegate != nullptr ? std::move(queue) : nullptr;
    // Bumped even when the same delegate is set again, so frames queued before the call are not
    // handed over.
    ++m_DelegateGeneration;
}

void AVCaptureVideoDataOutput::DeliverFrame(CVPixelBufferRef frame)
{
    if (frame == nullptr || m_PixelFormat != kCVPixelFormatType_32BGRA)
        return;
    std::shared_ptr<DispatchQueue> queue;
    uint64_t generation = 0;
    {
        // Takes a matching queue and generation together, then lets the mutex go before async,
        // because the block locks it again.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Delegate == nullptr || m_Queue == nullptr)
            return;
        queue = m_Queue;
        generation = m_DelegateGeneration;
    }
    // m_Pending counts queued blocks that have not finished. If frame 2 comes before frame 1's
    // block has run, the count is 1 and frame 2 is dropped; once it is back to 0, frame 3 is
    // queued. With discarding off, frames pile up on the queue.
    if (m_DiscardsLate && m_Pending.load() > 0)
    {
        m_Dropped.fetch_add(1);
        return;
    }
    m_Pending.fetch_add(1);
    // Keeps the frame alive until the block runs. The matching release is outside the check on
    // self, so it also happens when the output is gone.
    CVPixelBufferRetain(frame);
    // A weak reference, so queued frames do not keep a discarded output alive.
    std::weak_ptr<AVCaptureVideoDataOutput> weakSelf = weak_from_this();
    queue->async([weakSelf, frame, generation] {
        std::shared_ptr<AVCaptureVideoDataOutput> self = weakSelf.lock();
        if (self != nullptr)
        {
            // The delegate is read and called under the lock: once setSampleBufferDelegate
            // returned, no older delegate is called any more.
            std::lock_guard<std::mutex> lock(self->m_Mutex);
            if (self->m_Delegate != nullptr && self->m_DelegateGeneration == generation)
            {
                // Lives on the stack, so the delegate may use the sample only during the call and
                // must retain the image to keep it longer.
                CMSampleBuffer sample;
                sample.imageBuffer = frame;
                sample.width = CVPixelBufferGetWidth(frame);
                sample.height = CVPixelBufferGetHeight(frame);
                self->m_Delegate->captureOutput(self.get(), &sample, nullptr);
            }
            // Counted down even when the generation did not match; otherwise the count would stay
            // above 0 and every later frame would be dropped as late.
            self->m_Pending.fetch_sub(1);
        }
        CVPixelBufferRelease(frame);
    });
}

AVCaptureSession::~AVCaptureSession()
{
    stopRunning();
}

bool AVCaptureSession::canAddInput(const std::shared_ptr<AVCaptureDeviceInput>& input) const
{
    return input != nullptr && std::find(m_Inputs.begin(), m_Inputs.end(), input) == m_Inputs.end();
}

void AVCaptureSession::addInput(std::shared_ptr<AVCaptureDeviceInput> input)
{
    // A null input, or one already in the list, is ignored.
    if (canAddInput(input))
        m_Inputs.push_back(std::move(input));
}

void AVCaptureSession::removeInput(const std::shared_ptr<AVCaptureDeviceInput>& input)
{
    // Does not stop a running camera: m_RunningSource still holds it until stopRunning.
    m_Inputs.erase(std::remove(m_Inputs.begin(), m_Inputs.end(), input), m_Inputs.end());
}

void AVCaptureSession::addOutput(std::shared_ptr<AVCaptureVideoDataOutput> output)
{
    if (output != nullptr && std::find(m_Outputs.begin(), m_Outputs.end(), output) == m_Outputs.end())
        m_Outputs.push_back(std::move(output));
}

void AVCaptureSession::removeOutput(const std::shared_ptr<AVCaptureVideoDataOutput>& output)
{
    m_Outputs.erase(std::remove(m_Outputs.begin(), m_Outputs.end(), output), m_Outputs.end());
}

bool AVCaptureSession::canSetSessionPreset(const char* preset) const
{
    const CapturePresetSize* size = FindCapturePreset(preset);
    if (size == nullptr)
        return false;
    // Without an input there is no camera to ask, so a fixed size is accepted here and not checked
    // again when an input is added.
    if (size->scaled || m_Inputs.empty())
        return true;
    return m_Inputs.front()->device()->source()->supportsSize(size->width, size->height);
}

void AVCaptureSession::setSessionPreset(const char* preset)
{
    // A refused name leaves the old preset in place, and null never reaches the std::string
    // assignment.
    if (canSetSessionPreset(preset))
        m_Preset = preset;
}

void AVCaptureSession::startRunning()
{
    if (m_Running || m_Inputs.empty())
        return;
    const std::shared_ptr<AVCaptureDevice>& device = m_Inputs.front()->device();
    const CapturePresetSize* size = FindCapturePreset(m_Preset.c_str());
    int width = size != nullptr ? size->width : 0, height = size != nullptr ? size->height : 0;
    if (width == 0)
    {
        // High: the largest size the camera gives.
        width = 1280;
        height = 720;
        if (!device->source()->supportsSize(width, height))
        {
            width = 640;
            height = 480;
        }
    }
    // The first usable duration wins: the device's, then the first output's, then 1 / maxFrameRate
    // of the first range, then 1/30 s. A valid duration of zero seconds also falls through to the
    // rates.
    CMTime duration = device->activeVideoMinFrameDuration();
    if (!CMTimeIsValid(duration) && !m_Outputs.empty())
        duration = m_Outputs.front()->minFrameDuration();
    double frameSeconds = CMTimeIsValid(duration) ? CMTimeGetSeconds(duration) : 0.0;
    if (!(frameSeconds > 0.0))
    {
        const std::vector<AVFrameRateRange>& ranges = device->activeFormat().videoSupportedFrameRateRanges;
        frameSeconds = ranges.empty() || !(ranges.front().maxFrameRate > 0.0f) ? 1.0 / 30.0 : 1.0 / ranges.front().maxFrameRate;
    }
    // The sink gets its own copy, so the source's thread never reads m_Outputs while the main
    // thread changes it. Outputs added or removed later count from the next start.
    std::vector<std::shared_ptr<AVCaptureVideoDataOutput>> outputs = m_Outputs;
    std::shared_ptr<CaptureSource> source = device->source();
    if (!source->start(width, height, frameSeconds, [outputs](CVPixelBufferRef frame) {
            for (const std::shared_ptr<AVCaptureVideoDataOutput>& output : outputs)
                output->DeliverFrame(frame);
        }))
        return;
    // Set only after start succeeded, so a failed start leaves the session stopped and
    // startRunning can be tried again.
    m_RunningSource = std::move(source);
    m_Running = true;
}

void AVCaptureSession::stopRunning()
{
    if (!m_Running)
        return;
    // m_RunningSource is set whenever m_Running is true. It is stopped rather than the first
    // input's source, as the inputs may have changed since the start.
    m_RunningSource->stop();
    m_RunningSource = nullptr;
    m_Running = false;
}

CVImageBufferRef CMSampleBufferGetImageBuffer(CMSampleBuffer* sampleBuffer)
{
    return sampleBuffer != nullptr ? sampleBuffer->imageBuffer : nullptr;
}
