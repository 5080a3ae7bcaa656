#pragma once
// The process-wide pool of temporary render textures that render loops, shadow maps, grab passes
// and scripts borrow for a frame and give back. A texture given back stays alive, stamped with the
// pool frame of its return, until it is reused or grows older than ReleaseUnused allows. The pool
// lives from CreateRenderTexturePool at engine start-up to DestroyRenderTexturePool at shutdown,
// which leaves the textures themselves to the object clean-up. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Graphics/RenderTextureFormat.h"

class RenderTexture;

// GetTemporary flags.
enum
{
    kRTPoolCubeMap = 1,
    // A reused texture's contents are discarded and it is marked script-made.
    kRTPoolDiscardAndScriptCreated = 2,
    kRTPoolDepthSurfaceOption = 4
};

class RenderTexturePool
{
public:
    RenderTexturePool();

    // A width or height of 0 takes the current camera's pixel size, -n divides it by n. Null for a
    // bad cube map, a bad anti-aliasing value or a camera-sized request without a current camera.
    RenderTexture* GetTemporary(int width, int height, int depthFormat, RenderTextureFormat format, int flags, int readWrite,
                                int antiAliasing);
    void ReleaseTemporary(RenderTexture* texture);
    // Advances the pool frame and destroys every free texture older than maxAge frames.
    void ReleaseUnused(int maxAge);
    // Destroys every taken and every free texture.
    void ReleaseAll();

    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetTakenCount() const { return m_Taken.size(); }

private:
    struct FreeEntry
    {
        int frame;
        int32_t instanceID;
    };
    std::vector<FreeEntry, stl_allocator<FreeEntry, kMemTexture>> m_Free;
    std::vector<int32_t, stl_allocator<int32_t, kMemTexture>> m_Taken;
    int m_Frame;
    int m_Created;
};

void CreateRenderTexturePool();
void DestroyRenderTexturePool();
// Null outside the engine's lifetime.
RenderTexturePool* GetTemporaryRenderTexturePool();
