#pragma once
// The render-loop data every camera owns: the frame's matrices and target rect, the sort mode,
// and the run of the rendering path's loop. The loops plug in through CameraRenderLoopHooks; the
// forward loop is installed from the start, and a path without a loop clears the camera's target.

#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3f.h"

class Camera;
class GfxDevice;
class RenderTexture;
class Renderable;
struct CullResults;
struct VisibleNode;

class CameraRenderLoop;

enum
{
    kQueueIndexOpaque = 0,
    kQueueIndexTransparent = 1,
    // The last render queue drawn in the opaque pass.
    kGeometryQueueIndexMax = 2500
};

// One (visible renderer, material slot) of a render queue.
struct RenderQueueEntry
{
    int32_t material;
    int16_t queueIndex;
    uint16_t subsetIndex;
    int16_t subShaderIndex;
    uint16_t sourceMaterialIndex;
    uint16_t lightmapIndex;
    int32_t staticBatchIndex;
    // Larger is nearer.
    float distance;
    float distanceAlongView;
    const VisibleNode* visibleNode;
    const void* shader;
    int16_t sortingLayer;
    int16_t sortingOrder;
};

// The opaque and transparent passes of a rendering path (opaque true for the first), and what the
// queues read of materials.
struct CameraRenderLoopHooks
{
    void (*vertexLit)(CameraRenderLoop& loop, bool opaque, bool clear);
    void (*forward)(CameraRenderLoop& loop, bool opaque, bool clear);
    // The opaque pass of the deferred path, its leftovers drawn forward; then, after the
    // transparent pass, the transparent queue into the depth textures it made.
    void (*deferred)(CameraRenderLoop& loop);
    void (*deferredAfterTransparent)(CameraRenderLoop& loop);
    // The material's own queue when it is 0 or more, else its shader's; fills the shader.
    int (*getRenderQueue)(int32_t material, const void** shader);
    // Stands in for an empty material slot.
    int32_t (*getHiddenInternalMaterial)();
};
CameraRenderLoopHooks& GetCameraRenderLoopHooks();

// Walks the camera list's render-queue callbacks alongside a pass: each callback runs once, just
// before the first object of a later queue, or at the end of the pass whose range holds its key.
class RenderQueueCallbackWalker
{
public:
    RenderQueueCallbackWalker(int firstQueue, int lastQueue, bool skip, CullResults& results);
    // Before drawing an entry of this queue.
    void Advance(int queue);
    // After the pass.
    void Finish();

private:
    void RunUpTo(int limit, bool inclusive);
    // Callbacks already passed, counted from the start of the registry.
    size_t m_Position;
    int m_CurrentQueue;
    int m_FirstQueue;
    int m_LastQueue;
    bool m_Skip;
    CullResults& m_Results;
};

// Per drawn object: the inverse scale, "varav_Scale" and the "ENABLE_LOD_FADE" keyword, which is
// off only at a fade of exactly 0.999.
void SetupObjectLODFade(GfxDevice& device, float fade, float inverseScale);

class CameraRenderLoop
{
public:
    explicit CameraRenderLoop(Camera& camera);

    void PrepareFrame(bool skipQueueCallbacks, bool renderingReplacement);
    void Render(int renderingPath, CullResults& results, bool skipQueueCallbacks);
    void RenderImageFilters(int32_t targetTexture, bool afterOpaque);
    // Kept until the camera has rendered, then given back to the pool (at most eight a render).
    void AddTemporaryTexture(RenderTexture* texture);
    void ReleaseTemporaryTextures();
    // The two queues of the visible nodes, rebuilt every render with their capacity kept.
    void BuildQueues(CullResults& results);

    Camera& GetCamera() { return *camera; }
    ImageFilters& GetImageFilters() { return imageFilters; }
    CullResults* GetCullResults() { return cullResults; }

    Camera* camera;
    CullResults* cullResults;
    Matrix4x4f worldToCamera;
    Rectf targetRect;
    Vector3f cameraPosition;
    bool sortOrthographic;
    bool skipQueueCallbacks;
    bool renderingReplacement;
    int32_t firstQueue;
    int32_t lastQueue;
    CameraRenderLoop* owner;
    dynamic_array<RenderQueueEntry> queues[2];
    ImageFilters imageFilters;
    RenderTexture* temporaryTextures[8];
    int32_t temporaryTextureCount;
    // What the deferred path made this render, for the transparent queue's depth.
    RenderTexture* prePassDepthTexture;
    RenderTexture* prePassDepthNormalsTexture;
    bool prePassDepthHasOwnBuffer;
};

CameraRenderLoop* CreateCameraRenderLoop(Camera& camera);
void DeleteCameraRenderLoop(CameraRenderLoop* loop);
