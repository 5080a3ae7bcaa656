#pragma once
// The capture controller of one playing webcam texture: an AVFoundation session for the chosen
// camera, a video data output whose frames arrive on the serial queue "cameraQueue" (readable
// textures: copied bottom-up into the texture's pixel buffer under the frame lock) or on the main
// queue (the others: kept as the latest image and turned into a GL texture through the CoreVideo
// texture cache, whose GL name is mapped onto the engine texture id). InstallWebCamCapture puts
// the shell's camera service, which makes these controllers, into the webcam texture.

#include <memory>
#include <mutex>

#include "Platform/AVFoundation/AVCapture.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Runtime/Video/WebCamTexture.h"

class MyAVController : public WebCamCaptureController, public AVCaptureVideoDataOutputSampleBufferDelegate
{
public:
    MyAVController() = default;
    // dealloc: stops a capture still running and releases what it holds.
    ~MyAVController() override;
    MyAVController(const MyAVController&) = delete;
    MyAVController& operator=(const MyAVController&) = delete;

    // Builds the pipeline for the camera at the index; false when the camera cannot be opened.
    bool initCapture(int deviceIndex, int width, int height, int fps, bool readable);
    bool needInitTexture() const;
    // A destination for readable frames, or null for the texture cache.
    void initTexture(uint32_t* imageBuffer, int bufferWidth, int bufferHeight);
    void updateTexture(int textureID);
    void start();
    void pause();
    void stop();
    void captureOutput(AVCaptureOutput* output, CMSampleBuffer* sampleBuffer, AVCaptureConnection* connection) override;

    const std::shared_ptr<AVCaptureSession>& captureSession() const { return _captureSession; }
    const std::shared_ptr<AVCaptureDeviceInput>& captureInput() const { return _captureInput; }
    const std::shared_ptr<AVCaptureVideoDataOutput>& captureOutput() const { return _captureOutput; }
    CVOpenGLESTextureCacheRef textureCache() const { return cvTextureCache; }
    CVOpenGLESTextureRef textureCacheTexture() const { return cvTextureCacheTexture; }

    // The texture's view of the controller.
    bool NeedInitTexture() const override { return needInitTexture(); }
    void InitTexture(uint32_t* destination, int bufferWidth, int bufferHeight) override { initTexture(destination, bufferWidth, bufferHeight); }
    void UpdateTexture(int textureID) override { updateTexture(textureID); }
    void Start() override { start(); }
    void Pause() override { pause(); }
    void Stop() override { stop(); }
    void LockFrame() override { m_FrameLock.lock(); }
    void UnlockFrame() override { m_FrameLock.unlock(); }
    bool IsUpdated() const override { return m_IsUpdated; }
    void ClearUpdated() override { m_IsUpdated = false; }
    int GetFrameWidth() const override { return m_Width; }
    int GetFrameHeight() const override { return m_Height; }
    bool IsFrontFacing() const override { return m_isFrontFacing; }
    bool IsTextureFlipped() const override;

private:
    void ForgetTextureMapping();

    std::shared_ptr<AVCaptureSession> _captureSession;
    std::shared_ptr<AVCaptureDeviceInput> _captureInput;
    std::shared_ptr<AVCaptureVideoDataOutput> _captureOutput;
    std::shared_ptr<DispatchQueue> m_Queue;

    // The frame hand-over: everything below is written by the delegate and read by the texture
    // under this lock.
    std::mutex m_FrameLock;
    uint32_t* m_ImageBuffer = nullptr;
    int m_BufferWidth = 0, m_BufferHeight = 0;
    CVOpenGLESTextureCacheRef cvTextureCache = nullptr;
    CVOpenGLESTextureRef cvTextureCacheTexture = nullptr;
    CVImageBufferRef cvImageBuffer = nullptr;
    int m_Width = 0, m_Height = 0;
    bool m_IsUpdated = false;
    bool m_isFrontFacing = false;

    // The engine texture whose id maps to the cache texture, and the GL name it mapped to before
    // (-1: none), put back at stop so that the texture never deletes a name the cache freed.
    int m_MappedTextureID = 0;
    int32_t m_UnmappedName = -1;
    bool m_HasMapping = false;
};

// The camera service over AVFoundation's devices; installed into the webcam texture by the shell.
WebCamCaptureService& GetAVFoundationWebCamService();
// Installs the service, with the machine's cameras as the capture sources.
void InstallWebCamCapture();
