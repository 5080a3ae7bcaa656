#pragma once
// What the device drew in the current frame (draw calls, primitives, batches and the time spent
// on them) and the memory of the screen and of render textures. The device keeps two: the
// current record and a saved copy; saving and restoring copies only the draw counters and the
// accumulated render time.

#include <cstdint>

// The system's monotonic absolute time, in ticks of one nanosecond (CLOCK_MONOTONIC).
uint64_t GetGfxAbsoluteTime();

class GfxDeviceStats
{
public:
    // Zeroed by ResetFrameStats and copied by SaveStats/RestoreStats.
    struct DrawStats
    {
        int renderTargetChanges;
        int vertexBufferUploads;
        int vertexBufferUploadBytes;
        int indexBufferUploads;
        int indexBufferUploadBytes;
        int drawCalls;
        int triangles;
        // Always equal to triangles.
        int primitives;
        int vertices;
        int batches;
        int batchedObjects;
        int batchedTriangles;
        int batchedVertices;
        // Absolute-time ticks.
        uint64_t drawTime;
        uint64_t batchTime;
        int shadowCasters;
        uint64_t clearTime;
    };

    GfxDeviceStats();
    virtual ~GfxDeviceStats() {}

    // Width and height are always stored; each other value only when it is not negative.
    virtual void SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel, int depthBytesPerPixel,
                                 int antiAliasing);
    // Kept for devices that report per-frame memory; no effect here.
    virtual void UpdateFrameMemory() {}

    void ResetDrawStats();
    // One timed draw of the given primitives and vertices.
    void AddDrawCall(int primitives, int vertices, uint64_t elapsedTicks)
    {
        m_Draw.drawCalls += 1;
        m_Draw.triangles += primitives;
        m_Draw.primitives += primitives;
        m_Draw.vertices += vertices;
        m_Draw.drawTime += elapsedTicks;
    }
    void AddBatch(int objects, int primitives, int vertices, uint64_t elapsedTicks)
    {
        m_Draw.batches += 1;
        m_Draw.batchedObjects += objects;
        m_Draw.batchedTriangles += primitives;
        m_Draw.batchedVertices += vertices;
        m_Draw.batchTime += elapsedTicks;
    }

    void BeginFrameStats();
    void EndFrameStats();
    // The draw counters and render time of another record.
    void CopyDrawStatsFrom(const GfxDeviceStats& other);

    DrawStats& GetDrawStats() { return m_Draw; }
    const DrawStats& GetDrawStats() const { return m_Draw; }

    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    int GetScreenBytes() const { return m_ScreenBytes; }
    int GetDepthBytesPerPixel() const { return m_DepthBytesPerPixel; }
    int GetAntiAliasing() const { return m_AntiAliasing; }

    // The render-texture code adds a texture's size when it creates its surfaces and subtracts it
    // when it releases them.
    void ChangeRenderTextureBytes(int64_t delta) { m_RenderTextureBytes += delta; }
    int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }

    bool IsInsideFrame() const { return m_InsideFrame; }
    double GetFrameStart() const { return m_FrameStart; }
    float GetRenderTime() const { return m_RenderTime; }

private:
    DrawStats m_Draw;
    int m_ScreenWidth;
    int m_ScreenHeight;
    int m_FrontBufferBytesPerPixel;
    int m_BackBufferBytesPerPixel;
    int m_DepthBytesPerPixel;
    int m_AntiAliasing;
    int m_ScreenBytes;
    int64_t m_RenderTextureBytes;
    double m_FrameStart;
    float m_RenderTime;
    bool m_InsideFrame;
};
