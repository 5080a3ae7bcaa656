#pragma once
// Collects consecutive renderer subsets drawn with the same applied pass and renderer kind in the
// render loops, and hands each run to the renderer class, which merges it through the device's
// static or dynamic batching. A run of one is drawn directly.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

class BaseRenderer;
struct VertexChannelBindings;

struct BatchItem
{
    Matrix4x4f xform;
    BaseRenderer* renderer;
    int subsetIndex;
    int xformType;
};

enum BatchRendererKind
{
    kBatchRendererNone = 0,
    kBatchRendererMesh = 1,
    kBatchRendererSprite = 4,
    kBatchRendererParticleSystem = 8
};

// What the batcher reaches of the renderer classes, which live above the device.
struct RenderBatcherCallbacks
{
    // 1 mesh, 4 sprite, 8 particle system, other values never batched.
    int (*getRendererKind)(BaseRenderer* renderer);
    // The particle renderer's serialized m_RenderMode; mode 4 is never batched.
    int (*getParticleRenderMode)(BaseRenderer* renderer);
    // The renderer draws one subset itself.
    void (*renderSubset)(BaseRenderer* renderer, int subsetIndex, const VertexChannelBindings& channels);
    // A run of more than one item, per kind.
    void (*meshRenderBatchItems)(const BatchItem* items, int count, const VertexChannelBindings& channels);
    void (*spriteRenderBatchItems)(const BatchItem* items, int count, const VertexChannelBindings& channels);
    void (*particlePrepareBatch)(const BatchItem* items, int count, const VertexChannelBindings& channels);
};
RenderBatcherCallbacks& GetRenderBatcherCallbacks();

class RenderBatcher
{
public:
    RenderBatcher();
    RenderBatcher(const RenderBatcher&) = delete;
    RenderBatcher& operator=(const RenderBatcher&) = delete;

    // A different pass (compared by address) or renderer kind flushes first.
    void Add(BaseRenderer* renderer, int subsetIndex, const VertexChannelBindings* channels, const Matrix4x4f& xform, int xformType);
    void Flush();

    int GetCount() const { return int(m_Items.size()); }

private:
    dynamic_array<BatchItem> m_Items;
    const VertexChannelBindings* m_Channels;
    uint8_t m_RendererType;
};
