/*
 * Lists the video capture devices and turns each one's frames into pixel buffers for a sink.
 * Listing opens a device just long enough to query it; start opens it again, agrees a format with
 * the driver and launches the thread that runs Loop. Loop polls, reads one whole frame, widens it
 * and calls the sink on that thread. The descriptor, sizes and sink are set before the thread
 * starts and stay unchanged until stop has joined it, so they need no lock.
 */
#include "Platform/AVFoundation/V4L2Camera.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

namespace
{
// A signal can interrupt the call before it has done its work, so EINTR repeats it; any other
// failure goes back as -1 with errno set.
int V4L2Control(int fd, unsigned long request, void* argument)
{
    int result;
    do
        result = v4l2_ioctl(fd, request, argument);
    while (result == -1 && errno == EINTR);
    return result;
}

class V4L2CaptureSource : public CaptureSource
{
public:
    V4L2CaptureSource(std::string path, std::string name) : m_Path(std::move(path)), m_Name(std::move(name)) {}
    ~V4L2CaptureSource() override { stop(); }

    std::string name() const override { return m_Name; }
    // The kernel does not say which way a camera faces.
    AVCaptureDevicePosition position() const override { return AVCaptureDevicePositionUnspecified; }
    std::vector<AVFrameRateRange> frameRateRanges() const override { return {AVFrameRateRange()}; }
    // The driver picks the nearest size it has; libv4l2 scales nothing, so any size is asked for.
    bool supportsSize(int, int) const override { return true; }

    bool start(int width, int height, double frameSeconds, FrameSink sink) override
    {
        // Going on would assign over a thread that is still joinable, which ends the process.
        if (m_Running.load())
            return false;
        const int fd = v4l2_open(m_Path.c_str(), O_RDWR | O_NONBLOCK);
        if (fd < 0)
            return false;
        v4l2_format format;
        std::memset(&format, 0, sizeof(format));
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = uint32_t(width);
        format.fmt.pix.height = uint32_t(height);
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
        format.fmt.pix.field = V4L2_FIELD_ANY;
        // The driver may alter the request and writes back what it chose. Another pixel format is
        // refused because Loop copies three bytes a pixel; another size is accepted and becomes
        // the size of the frames.
        if (V4L2Control(fd, VIDIOC_S_FMT, &format) < 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_BGR24 ||
            format.fmt.pix.width == 0 || format.fmt.pix.height == 0)
        {
            v4l2_close(fd);
            return false;
        }
        if (frameSeconds > 0.0)
        {
            v4l2_streamparm parameters;
            std::memset(&parameters, 0, sizeof(parameters));
            parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            parameters.parm.capture.timeperframe.numerator = 1;
            // The rate is rounded to whole frames a second: 0.04 s asks for 1/25, and 1/29.97 s
            // for 1/30.
            parameters.parm.capture.timeperframe.denominator = uint32_t(std::lround(1.0 / frameSeconds));
            // A camera without a rate setting keeps its own.
            V4L2Control(fd, VIDIOC_S_PARM, &parameters);
        }
        m_Fd = fd;
        m_Width = int(format.fmt.pix.width);
        m_Height = int(format.fmt.pix.height);
        // A reported row length too short for its pixels is replaced: 640 pixels need 1920 bytes,
        // so a reported 0 becomes 1920, while 2048 is kept and its last 128 bytes are skipped as
        // padding.
        m_Stride = format.fmt.pix.bytesperline >= format.fmt.pix.width * 3 ? int(format.fmt.pix.bytesperline) : m_Width * 3;
        m_Sink = std::move(sink);
        m_Running.store(true);
        m_Thread = std::thread([this] { Loop(); });
        return true;
    }

    void stop() override
    {
        // The exchange lets one caller through, and makes stop without a start do nothing. The
        // join comes before the close and the clearing of the sink, because Loop uses both until
        // it ends.
        if (!m_Running.exchange(false))
            return;
        m_Thread.join();
        v4l2_close(m_Fd);
        m_Fd = -1;
        m_Sink = nullptr;
    }

private:
    void Loop()
    {
        std::vector<uint8_t> frame(size_t(m_Stride) * size_t(m_Height));
        while (m_Running.load())
        {
            pollfd waiting = {m_Fd, POLLIN, 0};
            // A short wait, so that stop is seen soon.
            if (poll(&waiting, 1, 100) <= 0)
                continue;
            const ssize_t got = v4l2_read(m_Fd, frame.data(), frame.size());
            // The size is cast to signed so that a failed read's -1 counts as short; compared as
            // unsigned it would pass for a huge length. A short frame is dropped whole.
            if (got < ssize_t(frame.size()))
                continue;
            CVPixelBufferRef buffer = nullptr;
            if (CVPixelBufferCreate(m_Width, m_Height, kCVPixelFormatType_32BGRA, 0, &buffer) != kCVReturnSuccess)
                continue;
            CVPixelBufferLockBaseAddress(buffer, 0);
            uint8_t* base = static_cast<uint8_t*>(CVPixelBufferGetBaseAddress(buffer));
            for (int row = 0; row < m_Height; ++row)
            {
                const uint8_t* from = frame.data() + size_t(row) * size_t(m_Stride);
                uint8_t* to = base + size_t(row) * CVPixelBufferGetBytesPerRow(buffer);
                for (int column = 0; column < m_Width; ++column, from += 3, to += 4)
                {
                    // Both formats store blue, green, red in that order, so only the opaque alpha
                    // byte is added.
                    to[0] = from[0];
                    to[1] = from[1];
                    to[2] = from[2];
                    to[3] = 255;
                }
            }
            CVPixelBufferUnlockBaseAddress(buffer, 0);
            m_Sink(buffer);
            CVPixelBufferRelease(buffer);
        }
    }

    std::string m_Path;
    std::string m_Name;
    std::atomic<bool> m_Running{false};
    std::thread m_Thread;
    FrameSink m_Sink;
    int m_Fd = -1;
    int m_Width = 0, m_Height = 0, m_Stride = 0;
};
} // namespace

std::vector<std::shared_ptr<CaptureSource>> FindV4L2CaptureSources()
{
    std::vector<std::shared_ptr<CaptureSource>> sources;
    for (int index = 0; index < 64; ++index)
    {
        const std::string path = "/dev/video" + std::to_string(index);
        // Device numbers can have gaps, so a missing one does not end the search.
        if (access(path.c_str(), F_OK) != 0)
            continue;
        const int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (fd < 0)
            continue;
        v4l2_capability capability;
        std::memset(&capability, 0, sizeof(capability));
        const bool queried = V4L2Control(fd, VIDIOC_QUERYCAP, &capability) == 0;
        v4l2_close(fd);
        // One camera can own several device nodes: capabilities covers them together, device_caps
        // this node alone, and it is filled in only when the flag says so.
        const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps : capability.capabilities;
        // A device that can only stream is taken too, since v4l2_read emulates reading for it.
        if (!queried || (caps & V4L2_CAP_VIDEO_CAPTURE) == 0 || ((caps & V4L2_CAP_READWRITE) == 0 && (caps & V4L2_CAP_STREAMING) == 0))
            continue;
        // The length stops at the first zero or at the end of the fixed-size field, whichever
        // comes first.
        std::string name(reinterpret_cast<const char*>(capability.card), strnlen(reinterpret_cast<const char*>(capability.card), sizeof(capability.card)));
        sources.push_back(std::make_shared<V4L2CaptureSource>(path, name.empty() ? path : name));
    }
    return sources;
}
