/*
 * Gathers renderer subsets that share a channel binding and a renderer kind, so that a run of them
 * can be drawn with one callback. Add closes the current run when either key changes, then queues
 * the subset or draws it directly if it cannot be batched. Flush draws what is queued and clears
 * the keys. Everything specific to a renderer kind goes through the callback table.
 */
#include "Runtime/GfxDevice/RenderBatcher.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/FrameStageTimes.h"

namespace
{
RenderBatcherCallbacks gCallbacks = {};

int RendererKind(BaseRenderer* renderer)
{
    // Without this callback every renderer has kind none, which Add never batches.
    return gCallbacks.getRendererKind != nullptr ? gCallbacks.getRendererKind(renderer) : kBatchRendererNone;
}

void DrawDirectly(BaseRenderer* renderer, int subsetIndex, const VertexChannelBindings& channels, const Matrix4x4f& xform, int xformType)
{
    GetGfxDevice().SetWorldMatrixAndType(xform.GetPtr(), xformType);
    if (gCallbacks.renderSubset != nullptr)
        gCallbacks.renderSubset(renderer, subsetIndex, channels);
}
} // namespace

RenderBatcherCallbacks& GetRenderBatcherCallbacks()
{
    return gCallbacks;
}

RenderBatcher::RenderBatcher() : m_Items(kMemTempAlloc), m_Channels(nullptr), m_RendererType(kBatchRendererNone)
{
    m_Items.reserve(128);
}

void RenderBatcher::Add(BaseRenderer* renderer, int subsetIndex, const VertexChannelBindings* channels, const Matrix4x4f& xform,
                        int xformType)
{
    const int kind = RendererKind(renderer);
    // Bindings are compared by address, so equal contents at another address still end the run.
    // The flush must precede the assignments below because it draws with the old keys.
    if (channels != m_Channels || kind != m_RendererType)
        Flush();
    m_Channels = channels;
    m_RendererType = uint8_t(kind);

    GfxDevice& device = GetGfxDevice();
    // Bit 1 of the target mask is required: a mask of 3 qualifies, a mask of 5 does not. Since
    // null channels also fail here, a queued item implies a non-null m_Channels, which Flush
    // dereferences.
    bool batchable = !device.HasActiveTextureMatrices() && !device.HasActiveTexGen() && channels != nullptr &&
                     (channels->targetMask & (1u << 1)) != 0;
    if (batchable)
    {
        // Particle render mode 4 is excluded; if the mode cannot be queried, the system counts as
        // batchable.
        if (kind == kBatchRendererParticleSystem)
            batchable = gCallbacks.getParticleRenderMode == nullptr || gCallbacks.getParticleRenderMode(renderer) != 4;
        else
            batchable = kind == kBatchRendererMesh || kind == kBatchRendererSprite;
    }
    if (!batchable)
    {
        // A subset without channels is dropped undrawn.
        if (channels != nullptr)
            DrawDirectly(renderer, subsetIndex, *channels, xform, xformType);
        return;
    }
    BatchItem& item = m_Items.push_back_uninitialized();
    item.xform = xform;
    item.renderer = renderer;
    item.subsetIndex = subsetIndex;
    item.xformType = xformType;
}

void RenderBatcher::Flush()
{
    const int count = int(m_Items.size());
    if (count == 1)
    {
        // A lone item gains nothing from batching, so it takes the direct path and stays out of
        // the batching time.
        const BatchItem& item = m_Items[0];
        DrawDirectly(item.renderer, item.subsetIndex, *m_Channels, item.xform, item.xformType);
    }
    else if (count > 1)
    {
        void (*run)(const BatchItem*, int, const VertexChannelBindings&) = nullptr;
        switch (m_RendererType)
        {
        case kBatchRendererParticleSystem: run = gCallbacks.particlePrepareBatch; break;
        case kBatchRendererSprite: run = gCallbacks.spriteRenderBatchItems; break;
        case kBatchRendererMesh: run = gCallbacks.meshRenderBatchItems; break;
        default: break;
        }
        FrameStageScope batching(kFrameStageBatching);
        // If no callback is installed for the kind, the run is discarded undrawn by the clear
        // below.
        if (run != nullptr)
            run(m_Items.data(), count, *m_Channels);
    }
    m_Items.clear();
    m_Channels = nullptr;
    m_RendererType = kBatchRendererNone;
}
