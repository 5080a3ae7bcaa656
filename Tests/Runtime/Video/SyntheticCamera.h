/*
 * Stands in for the camera hardware behind WebCamTexture. The service creates a controller for a
 * device index and keeps a pointer to the newest, through which a test reaches it. The texture
 * hands the controller its pixel buffer through InitTexture(); after that each Deliver() writes
 * one frame there and raises the updated flag, which stays up until ClearUpdated().
 */
#pragma once
// A camera service for tests: cameras the test lists, each opened as a controller that delivers
// the frames the test asks for, on the thread that asks.

#include <cstdint>
#include <vector>

#include "Runtime/Video/WebCamTexture.h"

// A camera that delivers the frames the test asks for, top-down BGRA with the frame number in the
// red byte and the row in the green one.
class SyntheticCameraController : public WebCamCaptureController
{
public:
    bool NeedInitTexture() const override { return !m_Initialised; }
    // The controller keeps the pointer without owning the memory, so the buffer must stay alive
    // until Stop() or the next InitTexture(). Its sizes are in pixels and may exceed the frame's.
    void InitTexture(uint32_t* destination, int bufferWidth, int bufferHeight) override
    {
        m_Initialised = true;
        m_Destination = destination;
        m_BufferWidth = bufferWidth;
        m_BufferHeight = bufferHeight;
    }
    void UpdateTexture(int) override { ++textureUpdates; }
    void Start() override { running = true; }
    void Pause() override { running = false; }
    // Forgetting the buffer means that a later Deliver() writes nothing. The controller still
    // counts as initialised, so NeedInitTexture() stays false.
    void Stop() override
    {
        running = false;
        m_Destination = nullptr;
    }
    bool IsUpdated() const override { return m_Updated; }
    void ClearUpdated() override { m_Updated = false; }
    // The size of the last delivered frame, 0 before the first; the size that was requested is in
    // the public width and height.
    int GetFrameWidth() const override { return m_Width; }
    int GetFrameHeight() const override { return m_Height; }
    bool IsFrontFacing() const override { return frontFacing; }
    bool IsTextureFlipped() const override { return false; }

    // Texel(2, 1, 3) is 0xFF020103: frame 2, row 1, column 3. Each value wraps at 256.
    static uint32_t Texel(int frame, int row, int column) { return 0xFF000000u | uint32_t(frame & 0xFF) << 16 | uint32_t(row & 0xFF) << 8 | uint32_t(column & 0xFF); }

    void Deliver(int width, int height, int frame)
    {
        m_Width = width;
        m_Height = height;
        // Without a buffer, or with a frame larger than it, the pixels are skipped. The new size
        // and the updated flag are set all the same, so the texture can notice a change of size.
        if (m_Destination != nullptr && width <= m_BufferWidth && height <= m_BufferHeight)
        {
            std::vector<uint32_t> source(size_t(width) * size_t(height));
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                    source[size_t(row) * size_t(width) + size_t(column)] = Texel(frame, row, column);
            // Strides are in bytes: the source rows are tightly packed, while the destination rows
            // are a whole buffer width apart.
            CopyPixelBufferToImage(reinterpret_cast<const uint8_t*>(source.data()), width * 4, height,
                                   reinterpret_cast<uint8_t*>(m_Destination), m_BufferWidth * 4);
        }
        m_Updated = true;
    }

    // What CreateController() was asked for, kept for tests to compare.
    int deviceIndex = -1, width = 0, height = 0, fps = 0;
    bool readable = false, running = false, frontFacing = false;
    int textureUpdates = 0;

private:
    bool m_Initialised = false;
    bool m_Updated = false;
    uint32_t* m_Destination = nullptr;
    int m_BufferWidth = 0, m_BufferHeight = 0;
    int m_Width = 0, m_Height = 0;
};

class SyntheticCameraService : public WebCamCaptureService
{
public:
    bool IsCaptureAvailable() const override { return true; }
    std::vector<Device> GetVideoDevices() const override { return devices; }
    WebCamCaptureController* CreateController(int deviceIndex, int width, int height, int fps, bool readable) override
    {
        SyntheticCameraController* controller = new SyntheticCameraController();
        controller->deviceIndex = deviceIndex;
        controller->width = width;
        controller->height = height;
        controller->fps = fps;
        controller->readable = readable;
        // The index is used unchecked, so it must name an entry of devices. Position 2 is taken as
        // front facing.
        controller->frontFacing = devices[size_t(deviceIndex)].position == 2;
        last = controller;
        ++opened;
        return controller;
    }
    void DestroyController(WebCamCaptureController* controller) override
    {
        // Clears the shortcut so that it does not dangle. Destroying an older controller leaves it
        // alone.
        if (controller == last)
            last = nullptr;
        // The cast holds because CreateController() makes no other type.
        delete static_cast<SyntheticCameraController*>(controller);
    }
    bool IsTextureCacheSupported() const override { return textureCache; }

    std::vector<Device> devices;
    SyntheticCameraController* last = nullptr;
    // Counts every controller created and is not lowered when one is destroyed.
    int opened = 0;
    bool textureCache = false;
};
