// The drawing flow of the particle system renderer: collecting the systems it draws into one
// store, their looks for this draw, sorting, and cutting the work into dynamic-buffer chunks, one
// draw each; or, for a group of renderers, one chunk and one draw for all of them.

#include <algorithm>
#include <climits>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleSystemRendererWalk.h"

namespace ParticleRenderingDetail
{
// A quad chunk of this size holds 4 * 5333 = 21332 vertices. RenderParticles cuts longer runs at
// this count, and RenderMultiple shares one chunk only up to it.
const uint32_t kParticlesPerQuadChunk = 5333;
// Stays one above kParticlesPerQuadChunk: PrepareBatch tests with a strict less-than, so a group
// can reach exactly 5333 particles and still fit one chunk. Change the two together.
const int kBatchThreshold = 5334;
// 16-bit indices address vertices 0 to 65535, so a chunk of several particles may hold 65536
// vertices at most.
const uint32_t kMeshChunkVertexLimit = 65536;
// Compared with the indices already collected, before the next particle's are added, so a chunk
// can end above this number by part of one mesh.
const uint32_t kMeshChunkIndexLimit = 32000;
// Keys resolve steps of 1/40000 of a unit or second and saturate at about 53687 either way; values
// beyond that compare equal.
const float kSortScale = 40000.0f;
// Sort items of this many particles live on the stack.
const uint32_t kStackSortItems = 248;

// Used twice by SortParticles: key is the sort key first, then the place the particle at this
// position has to move to.
struct SortItem
{
    int32_t index;
    int32_t key;
};

// Truncated toward zero and held at the ends of the range; NaN sorts as 0.
int32_t ToSortKey(float value)
{
    const float scaled = value * kSortScale;
    // NaN fails both range tests below and would reach the integer cast, whose result is undefined
    // for it.
    if (!(scaled == scaled))
        return 0;
    // As a float this constant is 2^31, so the test catches each value too large for the cast.
    if (scaled >= 2147483647.0f)
        return INT32_MAX;
    if (scaled <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(scaled);
}

// GatherParticles and the unmerged path of RenderParticles both place particles with this, so a
// system looks the same whether or not it is merged with its descendants.
Matrix4x4f PlacementWithoutScale(Transform& transform)
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

// The per-draw arrays the render data points into.
struct RenderScratch
{
    // ParticleRenderData keeps raw pointers into these arrays: they must outlive it, and must not
    // be resized once a pointer has been taken.
    dynamic_array<ColorRGBA32> colors{kMemTempAlloc};
    dynamic_array<float> sizes{kMemTempAlloc};
    dynamic_array<float> sheetIndices{kMemTempAlloc};
};

// Colours, sizes and sheet indices of the system's particles, written from out[0] on.
void FillRenderValues(ParticleSystem& system, ParticleRenderData& data, RenderScratch& scratch, uint32_t offset)
{
    const uint32_t count = system.GetStore().GetParticleCount();
    system.GetRenderValues(0, count, data.colors + offset, data.sizes + offset);
    UVModule& sheet = system.GetUVModule();
    // The array is made for all data.count particles, not just this system's, because later
    // systems write at their own offsets. With systems of 10, 20 and 5 particles and a sheet on
    // the second only, 35 zeros are made at offset 10, then 10 to 29 are filled.
    if (sheet.GetEnabled() && data.sheetIndices == nullptr)
    {
        // The particles gathered before the first system with a sheet show its first tile.
        scratch.sheetIndices.resize_zeroed(data.count);
        data.sheetIndices = scratch.sheetIndices.data();
    }
    if (data.sheetIndices == nullptr)
        return;
    if (sheet.GetEnabled())
        sheet.UpdateSheetIndices(system.GetStore(), data.sheetIndices + offset, 0, count);
    else
        std::fill(data.sheetIndices + offset, data.sheetIndices + offset + count, 0.0f);
}
}  // namespace ParticleRenderingDetail

using namespace ParticleRenderingDetail;

void ParticleSystemRenderer::Render(int, const VertexChannelBindings& channels)
{
    // Must come before the count and the store are read, since pending updates may still change
    // both.
    ParticleSystem::SyncPendingUpdates();
    ParticleSystem* system = GetSystem();
    if (system == nullptr)
        return;
    CameraListManager* cameras = GetCameraListManager();
    if (cameras == nullptr || cameras->GetCurrentCamera() == nullptr)
        return;
    int count = 0;
    CountRenderedParticles(*system, count, true);
    if (count == 0)
        return;
    // A null target makes RenderParticles fetch and draw its own chunks.
    RenderParticles(*system, *this, channels, nullptr, count);
}

void ParticleSystemRenderer::GatherParticles(ParticleStore& combined, ParticleRenderData& data, void* scratch, ParticleSystem& system, bool isRoot,
                                             uint32_t offset, bool withAxis)
{
    // The parameter is untyped because RenderScratch is local to this source file; callers must
    // pass a RenderScratch and nothing else.
    RenderScratch& arrays = *static_cast<RenderScratch*>(scratch);
    VisitDrawnSystems(
        system,
        [&](ParticleSystem& drawn, bool) {
            const ParticleStore& source = drawn.GetStore();
            const uint32_t count = source.GetParticleCount();
            combined.AppendStore(source, offset, withAxis, false);
            // These systems keep their particles relative to their transform, so they are brought
            // to world space here. The others are already there and are copied as they are.
            if (drawn.GetSettings().moveWithTransform && drawn.GetGameObjectPtr() != nullptr && drawn.GetGameObject().GetTransformPtr() != nullptr)
            {
                const Matrix4x4f m = PlacementWithoutScale(*drawn.GetGameObject().GetTransformPtr());
                for (uint32_t i = offset; i < offset + count; ++i)
                {
                    combined.position[i] = m.MultiplyPoint3(combined.position[i]);
                    // Velocities and axes are directions: they take the rotation but not the
                    // translation.
                    combined.velocity[i] = m.MultiplyVector3(combined.velocity[i]);
                    combined.animatedVelocity[i] = m.MultiplyVector3(combined.animatedVelocity[i]);
                    if (withAxis && combined.UsesAxisOfRotation())
                        combined.axisOfRotation[i] = m.MultiplyVector3(combined.axisOfRotation[i]);
                }
            }
            FillRenderValues(drawn, data, arrays, offset);
            // The visitor captures offset by reference, so each system starts where the previous
            // one ended. It may only advance after the last use above.
            offset += count;
        },
        isRoot);
}

void ParticleSystemRenderer::SortParticles(const Matrix4x4f& matrix, ParticleStore& store, int mode, ParticleRenderData* data)
{
    if (mode < kParticleSortByDistance || mode > kParticleSortYoungestInFront)
        return;
    const uint32_t n = store.GetParticleCount();
    if (n < 2)
        return;
    SortItem stackItems[kStackSortItems];
    dynamic_array<SortItem> heapItems(kMemTempAlloc);
    SortItem* items = stackItems;
    if (n > kStackSortItems)
    {
        heapItems.resize_uninitialized(n);
        items = heapItems.data();
    }
    // The translation is left out: it would add the same amount to each depth and leave the order
    // unchanged. Ascending keys then put the farthest particle first.
    const Vector3f depthRow(matrix.Get(2, 0), matrix.Get(2, 1), matrix.Get(2, 2));
    for (uint32_t i = 0; i < n; ++i)
    {
        float value;
        if (mode == kParticleSortByDistance)
            value = Dot(store.position[i], depthRow);
        else
        {
            // Lifetime counts down, so a particle with startLifetime 5 and lifetime 2 has age 3.
            // Ascending age draws the oldest last, on top; the negated age does the reverse.
            const float age = store.startLifetime[i] - store.lifetime[i];
            value = mode == kParticleSortOldestInFront ? age : -age;
        }
        items[i] = SortItem{int32_t(i), ToSortKey(value)};
    }
    // The sort is not stable, so particles with equal keys come out in no guaranteed order.
    std::sort(items, items + n, [](const SortItem& a, const SortItem& b) { return a.key < b.key; });
    // Each particle's place in the sorted order, then the permutation applied by cycles.
    for (uint32_t i = 0; i < n; ++i)
        items[items[i].index].key = int32_t(i);
    // For the sorted order 2, 0, 1 the places are 1, 2, 0. At i = 0 the particle swaps with 1,
    // then with 2, giving particles 2, 0, 1. Each swap brings one particle home for good, so there
    // are fewer than n swaps and no second store is needed.
    for (uint32_t i = 0; i < n; ++i)
    {
        while (uint32_t(items[i].key) != i)
        {
            const uint32_t j = uint32_t(items[i].key);
            std::swap(items[i], items[j]);
            store.SwapParticles(i, j);
            // Needed when colours, sizes and sheet indices were filled before sorting; without
            // these swaps they would belong to other particles.
            if (data != nullptr)
            {
                std::swap(data->colors[i], data->colors[j]);
                std::swap(data->sizes[i], data->sizes[j]);
                if (data->sheetIndices != nullptr)
                    std::swap(data->sheetIndices[i], data->sheetIndices[j]);
            }
        }
    }
}

void ParticleSystemRenderer::RenderParticles(ParticleSystem& system, ParticleSystemRenderer& renderer, const VertexChannelBindings& channels,
                                             ParticleQuadVertex* target, int count)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f V(device.GetViewMatrix());
    ParticleStore* store = &system.GetStore();
    uint32_t n = store->GetParticleCount();
    const bool meshMode = renderer.m_RenderMode == kParticleRenderMesh;
    ParticleStore combined;
    dynamic_array<uint8_t> packed(kMemTempAlloc);
    // A store holding fewer than count particles means descendants contribute. With 100 of its own
    // and a count of 130, all 130 go through the combined store; with equal numbers the system's
    // store is used directly, and sorting reorders that store itself.
    const bool merged = n < uint32_t(count);
    if (merged)
    {
        packed.resize_uninitialized(uint32_t(count) * uint32_t(sizeof(ScriptParticle)));
        if (meshMode)
            combined.SetUsesAxisOfRotation();
        combined.CopyFromPackedBuffer(packed.data(), uint32_t(count));
        store = &combined;
        n = uint32_t(count);
    }
    if (n == 0)
        return;
    // Runs before GatherParticles, which asks for the axis channel of the source stores in mesh
    // mode.
    if (meshMode)
        PrepareMeshRotationAxes(system, true);
    // Merged particles are gathered in world space, so L stays identity for them; a placement here
    // would apply the transform twice.
    Matrix4x4f L = Matrix4x4f::identity;
    if (!merged && system.GetSettings().moveWithTransform)
        L = PlacementWithoutScale(renderer.GetRootTransform());

    RenderScratch scratch;
    scratch.colors.resize_uninitialized(n);
    scratch.sizes.resize_uninitialized(n);
    ParticleRenderData data;
    data.colors = scratch.colors.data();
    data.sizes = scratch.sizes.data();
    data.count = n;
    const int sortMode = renderer.m_SortMode;
    if (merged)
    {
        // Gathering fills the render values together with the particles, so the sort has to carry
        // them along through data.
        GatherParticles(combined, data, &scratch, system, true, 0, meshMode);
        if (sortMode != kParticleSortNone)
            SortParticles(V, combined, sortMode, &data);
    }
    else
    {
        if (system.GetUVModule().GetEnabled())
        {
            scratch.sheetIndices.resize_zeroed(n);
            data.sheetIndices = scratch.sheetIndices.data();
        }
        if (sortMode != kParticleSortNone)
        {
            // The store may be in local space, so depth needs the view combined with L.
            Matrix4x4f VL;
            MultiplyMatrices3x4(V, L, VL);
            SortParticles(VL, *store, sortMode, nullptr);
        }
        // Filled after the sort, so the values follow the new particle order; that is why the sort
        // above gets no render data.
        FillRenderValues(system, data, scratch, 0);
    }

    Camera* camera = GetCameraListManager() != nullptr ? GetCameraListManager()->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    ParticleRenderConstants constants;
    // Has to follow the filling: only then does a non-null sheetIndices tell whether a drawn
    // system uses a texture sheet.
    constants.Prepare(*camera, V, renderer, system, data.sheetIndices != nullptr);
    const Matrix4x4f M = V * L;
    Matrix4x4f viewInverse;
    InvertMatrix4x4Full(V.GetPtr(), viewInverse.GetPtr());

    if (meshMode)
    {
        DrawMeshParticles(renderer, constants, *store, data, L, channels);
        return;
    }
    // With a target only vertices are written, 4 * n of them; releasing and drawing the chunk is
    // left to RenderMultiple.
    if (target != nullptr)
    {
        GenerateQuads(constants, renderer, M, viewInverse, *store, data, target, 0, n, renderer.m_RenderMode);
        return;
    }
    uint32_t done = 0;
    while (done < n)
    {
        // 12000 particles, for example, go out as 5333, 5333 and 1334.
        const uint32_t chunk = std::min(n - done, kParticlesPerQuadChunk);
        void* vertices = nullptr;
        DynamicVBO* vbo = &device.GetDynamicVBO();
        if (!vbo->GetChunk(kParticleQuadChannelMask, 4 * chunk, 0, kDrawQuads, &vertices, nullptr))
        {
            // A refusal comes from a buffer that failed to map: once more with the buffer fetched
            // anew, then the rest of these quads wait for the next frame rather than stall this one.
            vbo = &device.GetDynamicVBO();
            if (!vbo->GetChunk(kParticleQuadChannelMask, 4 * chunk, 0, kDrawQuads, &vertices, nullptr))
                return;
        }
        GenerateQuads(constants, renderer, M, viewInverse, *store, data, static_cast<ParticleQuadVertex*>(vertices), done, done + chunk,
                      renderer.m_RenderMode);
        vbo->ReleaseChunk(4 * chunk, 0);
        // GenerateQuads has already applied M, so the vertices are in camera space and the view
        // must not be applied again. The camera's view is put back after each draw.
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
        vbo->DrawChunk(channels);
        device.SetViewMatrix(V.GetPtr());
        done += chunk;
    }
}

void ParticleSystemRenderer::DrawMeshParticles(ParticleSystemRenderer& renderer, const ParticleRenderConstants&, const ParticleStore& store,
                                               const ParticleRenderData& data, const Matrix4x4f& L, const VertexChannelBindings& channels)
{
    MeshParticleSource sources[kMaxMeshes];
    int sourceCount = 0;
    // The cached meshes are packed to the front, so the first slot that cannot be used ends the
    // list. Sources stay contiguous, which lets ChooseMeshSource pick by number below sourceCount.
    for (int slot = 0; slot < kMaxMeshes; ++slot)
    {
        Mesh* mesh = renderer.m_CachedMeshes[slot];
        const IndexList& indices = renderer.m_CachedIndices[slot];
        if (mesh == nullptr || indices.size() == 0 || !sources[sourceCount].Init(*mesh, indices.data(), int32_t(indices.size())))
            break;
        ++sourceCount;
    }
    if (sourceCount == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view(device.GetViewMatrix());
    uint32_t mask = kParticleMeshBaseChannelMask | (channels.sourceMask & kParticleMeshNormalTangentMask);
    // WriteMeshParticle accepts 0, 0x02 or 0x22, so tangents cannot be asked for without normals.
    if ((mask & 0x20u) != 0)
        mask |= kParticleMeshNormalMask;
    const uint32_t normalTangentMask = mask & kParticleMeshNormalTangentMask;
    const uint32_t n = store.GetParticleCount();
    dynamic_array<uint8_t> choices(kMemTempAlloc);
    choices.resize_uninitialized(n);
    // Chosen once, because the sizing pass and the writing pass below must agree on each
    // particle's mesh, or the chunk would not match what is written.
    for (uint32_t i = 0; i < n; ++i)
        choices[i] = uint8_t(ChooseMeshSource(store.randomSeed[i], sourceCount));
    uint32_t p = 0;
    while (p < n)
    {
        // A chunk takes at least one particle, and another only while its vertices still fit the
        // 16-bit indices.
        uint32_t vertexTotal = 0, indexTotal = 0, end = p;
        while (end < n)
        {
            const MeshParticleSource& source = sources[choices[end]];
            // With a mesh of 1000 vertices and 1500 indices, 21 particles give 31500 indices and a
            // 22nd is still taken; at 33000 the chunk closes with 22000 vertices.
            const bool fits = vertexTotal + uint32_t(source.vertexCount) <= kMeshChunkVertexLimit && indexTotal < kMeshChunkIndexLimit;
            if (end > p && !fits)
                break;
            vertexTotal += uint32_t(source.vertexCount);
            indexTotal += uint32_t(source.indexCount);
            ++end;
        }
        DynamicVBO& vbo = device.GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        if (!vbo.GetChunk(mask, vertexTotal, indexTotal, kDrawIndexedTriangles, &vertices, &indices))
            return;
        uint8_t* v = static_cast<uint8_t*>(vertices);
        uint16_t* i = static_cast<uint16_t*>(indices);
        // WriteMeshParticle advances v, i and base. Indices count from the start of the chunk, so
        // base begins at 0 for each one.
        uint32_t base = 0;
        for (uint32_t k = p; k < end; ++k)
        {
            Matrix4x4f S, R;
            GetMeshParticleMatrices(store, k, data.sizes[k], S, R);
            WriteMeshParticle(sources[choices[k]], data.colors[k], S, R, normalTangentMask, v, i, base);
        }
        vbo.ReleaseChunk(vertexTotal, indexTotal);
        device.SetViewMatrix(view.GetPtr());
        // Unlike quads, mesh vertices are written in the particles' own space, so the device
        // applies L and the real view.
        device.SetWorldMatrix(L.GetPtr());
        vbo.DrawChunk(channels);
        p = end;
    }
}

void ParticleSystemRenderer::PrepareBatch(const BatchItem* items, int itemCount, const VertexChannelBindings& channels)
{
    ParticleSystem::SyncPendingUpdates();
    int groupStart = 0, total = 0;
    int i = 0;
    while (i < itemCount)
    {
        // Invariant of the loop: items from groupStart up to i are not drawn yet and hold total
        // particles together.
        ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(items[i].renderer);
        ParticleSystem* system = renderer.GetSystem();
        if (system == nullptr)
        {
            // An item without a system stays inside the group's range and adds nothing;
            // RenderMultiple counts it as 0 again.
            ++i;
            continue;
        }
        int count = 0;
        CountRenderedParticles(*system, count, true);
        if (total + count < kBatchThreshold)
        {
            total += count;
            ++i;
            continue;
        }
        // The open group is drawn first and i stays put, so the same item is tested again with
        // total 0. Counts of 3000, 2000 and 1000 draw the first two as one group of 5000, and the
        // third opens the next.
        if (total != 0)
        {
            RenderMultiple(items + groupStart, i - groupStart, total, channels);
            groupStart = i;
            total = 0;
            continue;
        }
        // Reached only when this item alone has 5334 particles or more. Items left before it since
        // groupStart had none, so skipping past them loses nothing.
        RenderMultiple(items + i, 1, count, channels);
        groupStart = ++i;
    }
    if (total != 0)
        RenderMultiple(items + groupStart, itemCount - groupStart, total, channels);
}

void ParticleSystemRenderer::RenderMultiple(const BatchItem* items, int itemCount, int total, const VertexChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    // One shared draw can carry one set of custom properties, and the first item's is used for the
    // whole group.
    if (itemCount > 0 && items[0].renderer->GetCustomProperties() != nullptr)
        items[0].renderer->ApplyCustomProperties();
    const Matrix4x4f V(device.GetViewMatrix());
    DynamicVBO& vbo = device.GetDynamicVBO();
    ParticleQuadVertex* chunk = nullptr;
    // A larger total leaves chunk null, and RenderParticles then cuts and draws chunks of its own.
    if (uint32_t(total) <= kParticlesPerQuadChunk)
    {
        void* vertices = nullptr;
        if (!vbo.GetChunk(kParticleQuadChannelMask, 4 * uint32_t(total), 0, kDrawQuads, &vertices, nullptr))
            return;
        chunk = static_cast<ParticleQuadVertex*>(vertices);
    }
    int offset = 0;
    for (int k = 0; k < itemCount; ++k)
    {
        ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(items[k].renderer);
        ParticleSystem* system = renderer.GetSystem();
        int count = 0;
        // Counted again rather than passed in; the counts must add up to total, which sized the
        // chunk, so particles must not change between PrepareBatch and here.
        if (system != nullptr)
            CountRenderedParticles(*system, count, true);
        // Each renderer writes behind the previous ones: at offset 120 its first vertex is number
        // 480.
        if (count > 0)
            RenderParticles(*system, renderer, channels, chunk != nullptr ? chunk + 4 * offset : nullptr, count);
        offset += count;
    }
    if (chunk == nullptr)
        return;
    vbo.ReleaseChunk(4 * uint32_t(total), 0);
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    vbo.DrawChunk(channels);
    // A quad is two triangles and four vertices; a single renderer saved no draw and is not
    // counted as batching.
    if (itemCount >= 2)
        device.AddBatchingStats(2 * total, 4 * total, itemCount);
    device.SetViewMatrix(V.GetPtr());
}
