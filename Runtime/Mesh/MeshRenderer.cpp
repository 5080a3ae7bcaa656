/*
 * Draws a game object's mesh, singly or merged with its neighbours into batches. The mesh arrives
 * through SetSharedMesh, is cached as a pointer, and is watched through a user node so that
 * changes to it mark derived data stale. At draw time GetRenderMesh picks between the cached mesh
 * and a private copy with a non-uniform scale baked in; Render and RenderBatch both go through it.
 * Subset indices mark a renderer as part of a static batch, which affects its bounds, its batch
 * key and its scaling. The remaining functions register classes and hand callbacks to other
 * modules.
 */
#include "Runtime/Mesh/MeshRenderer.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Serialize/Primitives.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
#include "Runtime/Mesh/LineRenderer.h"
#include "Runtime/Mesh/MeshIntermediateRenderer.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/SpriteRenderer.h"
#include "Runtime/Mesh/TrailRenderer.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"

IMPLEMENT_OBJECT_CLASS(MeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

namespace
{
// The batch limits apply at two levels. The last two bound a single submesh, through
// CanDynamicBatchMesh; the two before them bound the totals of a whole run in RenderBatch.
enum
{
    kScaleChangedBit = 8,
    kMaxDynamicBatchIndices = 32000,
    kMaxDynamicBatchVertices = 65536,
    kMaxDynamicBatchMeshVertices = 300,
    kMaxDynamicBatchAttributes = 900
};

MeshRenderer& Receiver(Object* receiver)
{
    return *static_cast<MeshRenderer*>(receiver);
}

void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    Receiver(receiver).OnTransformChanged(int(data.data));
}

void HandleMeshBounds(Object* receiver, int, MessageData&)
{
    Receiver(receiver).OnDidModifyMeshBounds();
}

void HandleMeshDelete(Object* receiver, int, MessageData&)
{
    Receiver(receiver).OnDidModifyMeshDelete();
}

void HandleMeshModified(Object* receiver, int, MessageData&)
{
    Receiver(receiver).OnDidModifyMesh();
}

MeshRenderer& OfItem(const BatchItem& item)
{
    return *static_cast<MeshRenderer*>(item.renderer);
}

// The indices a submesh adds to a run; a strip is joined to the one before it.
int RunIndexCount(const SubMesh& sub, int stripExtra)
{
    // The first strip of a run is counted with 1 extra index and each later one with 3. Strips of
    // 10 and 8 indices therefore count as 11 + 11 = 22, while triangle lists of the same sizes
    // count as 18.
    return int(sub.indexCount) + (sub.topology == kPrimitiveTriangleStripDeprecated ? stripExtra : 0);
}

void DrawSubMesh(VBO& vbo, const VertexChannelBindings& channels, const Mesh& mesh, int subsetIndex)
{
    if (mesh.GetSubMeshCount() == 0)
        return;
    const SubMesh& sub = GetSubMeshClamped(mesh, subsetIndex);
    vbo.DrawVBO(channels, sub.firstByte, sub.indexCount, sub.topology, sub.firstVertex, sub.vertexCount);
}

// Items first..end-1 one at a time, each with its own matrix.
void DrawOneByOne(const BatchItem* first, const BatchItem* end, const VertexChannelBindings& channels, float invScale)
{
    GfxDevice& device = GetGfxDevice();
    for (const BatchItem* item = first; item != end; ++item)
    {
        // GetRenderMesh may rebuild the scaled copy here, so the VBO is asked for afterwards and
        // from the mesh it returns.
        Mesh* mesh = OfItem(*item).GetRenderMesh();
        VBO* vbo = mesh != nullptr ? mesh->GetVBOForChannels(channels.sourceMask) : nullptr;
        if (vbo == nullptr)
            continue;
        // Set for each item together with its matrix, since a dynamic batch drawn earlier leaves
        // the inverse scale at 1.
        device.SetInverseScale(invScale);
        device.SetWorldMatrixAndType(item->xform.GetPtr(), item->xformType);
        DrawSubMesh(*vbo, channels, *mesh, item->subsetIndex);
    }
}

int RendererKind(BaseRenderer* renderer)
{
    return renderer->GetRendererType();
}

void RenderSubset(BaseRenderer* renderer, int subsetIndex, const VertexChannelBindings& channels)
{
    renderer->Render(subsetIndex, channels);
}

bool DynamicBatchingEnabled()
{
    // Batching counts as enabled while no build settings are loaded.
    const BuildSettings* settings = GetBuildSettingsIfLoaded();
    return settings == nullptr || settings->enableDynamicBatching;
}

// The references the serialized walks of the two classes would find, without running them.
void MarkMeshRendererReferences(Object& object, UnusedAssetMarkFunction mark, void* collector)
{
    // The mesh is not marked here; MarkMeshFilterReferences marks it from the filter. Like that
    // function, this one has to be extended when the class gains another serialized reference, or
    // the referenced asset could look unused.
    MeshRenderer& renderer = static_cast<MeshRenderer&>(object);
    mark(renderer.GetGameObjectLink().GetInstanceID(), collector);
    for (const MaterialRef& material : renderer.GetMaterials())
        mark(material.instanceID, collector);
    mark(renderer.GetStaticBatchRoot(), collector);
    mark(renderer.GetLightProbeAnchor(), collector);
}

void MarkMeshFilterReferences(Object& object, UnusedAssetMarkFunction mark, void* collector)
{
    MeshFilter& filter = static_cast<MeshFilter&>(object);
    mark(filter.GetGameObjectLink().GetInstanceID(), collector);
    mark(filter.GetSharedMesh().GetInstanceID(), collector);
}

void SetSharedMeshOfPrimitive(Varav::Component& filter, int32_t meshInstanceID)
{
    static_cast<MeshFilter&>(filter).SetSharedMesh(PPtr<Mesh>(meshInstanceID));
}

void SetMaterialOfPrimitive(Varav::Component& component, int index, int32_t materialInstanceID)
{
    Renderer& renderer = static_cast<Renderer&>(component);
    if (index < 0)
        return;
    // The list grows to reach the index: setting index 2 on a renderer with one material resizes
    // the list to 3 first. A negative index is ignored.
    if (index >= renderer.GetMaterialCount())
        renderer.ResizeMaterialList(index + 1);
    renderer.SetMaterial(materialInstanceID, index);
}

void RegisterMeshFilterClass()
{
    RegisterClassCallbacks(MeshFilter::kClassID, &MeshFilter::RegisterClass, &MeshFilter::InitializeClass, nullptr, nullptr);
}

void RegisterMeshRendererClass()
{
    RegisterClassCallbacks(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, &MeshRenderer::InitializeClass, nullptr, nullptr);
}

void RegisterLineRendererClass()
{
    RegisterClassCallbacks(LineRenderer::kClassID, &LineRenderer::RegisterClass, &LineRenderer::InitializeClass, nullptr, nullptr);
}

void RegisterTrailRendererClass()
{
    RegisterClassCallbacks(TrailRenderer::kClassID, &TrailRenderer::RegisterClass, &TrailRenderer::InitializeClass, nullptr, nullptr);
}

// The one list of the renderer classes handled here. RegisterMeshRendererClasses runs its records
// at once, and InstallMeshRendererRecords files them by class id, so a class added here reaches
// both.
const struct
{
    int classID;
    EngineClassRegistrationRecord record;
} kRendererRecords[] = {{MeshFilter::kClassID, &RegisterMeshFilterClass},
                        {MeshRenderer::kClassID, &RegisterMeshRendererClass},
                        {LineRenderer::kClassID, &RegisterLineRendererClass},
                        {TrailRenderer::kClassID, &RegisterTrailRendererClass}};
} // namespace

const SubMesh& GetSubMeshClamped(const Mesh& mesh, int index)
{
    // An empty mesh still yields index 0, which does not exist, so callers have to test the
    // submesh count first, as those here do. With 3 submeshes, index 7 gives submesh 2.
    return mesh.GetSubMesh(std::clamp(index, 0, std::max(mesh.GetSubMeshCount() - 1, 0)));
}

bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, int vertexCount)
{
    // Batching reads the mesh's indices back on the processor side, so a mesh without them is
    // refused, as is one with compressed streams.
    if (mesh.GetStreamCompression() != 0 || mesh.GetIndexBuffer().empty() || vertexCount > kMaxDynamicBatchMeshVertices)
        return false;
    // The cost is vertices times channels. With 3 channels the full 300 vertices just pass at 900;
    // with 4 channels the limit is 225 vertices, as 226 would give 904.
    return vertexCount * std::popcount(channelMask) <= kMaxDynamicBatchAttributes;
}

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererMesh, label, mode), m_CachedMesh(nullptr), m_ScaledMesh(nullptr), m_CheckScaledMesh(true),
      m_RebuildScaledMesh(false)
{
    // The node is what the mesh links into its list of users, so it has to name this renderer
    // before UpdateCachedMesh first links it.
    m_MeshNode.component = this;
}

MeshRenderer::~MeshRenderer()
{
    FreeScaledMesh();
    // The node is a member, so leaving it linked would have the mesh point into freed memory.
    Mesh::RemoveObjectUser(m_MeshNode);
}

void MeshRenderer::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &HandleTransformChanged, kMessageParameterInt);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshBounds, &HandleMeshBounds, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDelete, &HandleMeshDelete, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMesh, &HandleMeshModified, 0);
}

void MeshRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(int operation)
{
    Super::Deactivate(operation);
    FreeScaledMesh();
}

void MeshRenderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    Super::SetSubsetIndex(materialIndex, subsetIndex);
    // GetRenderMesh returns an existing scaled copy even for a renderer with subset indices.
    // Dropping it here makes such a renderer draw from the combined mesh itself.
    FreeScaledMesh();
}

void MeshRenderer::OnTransformChanged(int changeMask)
{
    // Moving or rotating leaves the scaled copy valid, so only a change of scale asks for a new
    // check. The cached bounds go stale with any change.
    if (changeMask & kScaleChangedBit)
        m_CheckScaledMesh = true;
    SetTransformInfoDirty();
}

void MeshRenderer::OnDidModifyMesh()
{
    // The check alone is not enough: with an unchanged scale, GetRenderMesh would keep the copy
    // made from the old vertices. This flag forces the copy to be filled again.
    m_RebuildScaledMesh = true;
    m_CheckScaledMesh = true;
    SetTransformInfoDirty();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_MeshReference = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_MeshReference.Deref();
    // Setting the same mesh again stops here, which keeps the subset indices and the scaled copy.
    if (mesh == m_CachedMesh)
        return;
    // Another mesh takes the renderer out of its static batch.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    // Both flags are needed, because the new mesh may sit under the very scale that the old copy
    // was made for. The copy object is kept and refilled rather than freed.
    m_CheckScaledMesh = true;
    m_RebuildScaledMesh = true;
    m_CachedMesh = mesh;
    SetTransformInfoDirty();
    // The node serves one mesh at a time, so it leaves the old mesh's list before it joins the new
    // one. With no new mesh it stays unlinked.
    Mesh::RemoveObjectUser(m_MeshNode);
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode);
}

void MeshRenderer::UpdateLocalBounds()
{
    AABB& bounds = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
    {
        bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    // Without subset indices the renderer shows the whole mesh, so the mesh's own bounds serve.
    // Otherwise the mesh is shared with other renderers, and only the submeshes this one draws may
    // count, or it would be culled by the size of the whole batch.
    if (GetSubsetIndices().empty() || m_CachedMesh->GetSubMeshCount() == 0)
    {
        bounds = m_CachedMesh->GetBounds();
        return;
    }
    if (GetMaterialCount() == 1)
    {
        bounds = GetSubMeshClamped(*m_CachedMesh, GetSubsetIndex(0)).localAABB;
        return;
    }
    // Starting from an inverted infinite box lets the first submesh replace both corners without a
    // special case.
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        const AABB& box = GetSubMeshClamped(*m_CachedMesh, GetSubsetIndex(i)).localAABB;
        const Vector3f boxLo = box.GetMin(), boxHi = box.GetMax();
        lo = Vector3f(std::min(lo.x, boxLo.x), std::min(lo.y, boxLo.y), std::min(lo.z, boxLo.z));
        hi = Vector3f(std::max(hi.x, boxHi.x), std::max(hi.y, boxHi.y), std::max(hi.z, boxHi.z));
    }
    // The box is built from centre and half size. Submeshes spanning -1 to 1 and 3 to 5 on x give
    // corners -1 and 5, so centre 2 and half size 3.
    bounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

void MeshRenderer::FreeScaledMesh()
{
    if (m_ScaledMesh != nullptr)
    {
        // The copy is an engine object and goes through DeleteObject; the struct around it came
        // from VARAV_NEW and is freed with the same label.
        DeleteObject(m_ScaledMesh->mesh);
        VARAV_DELETE(m_ScaledMesh, kMemRenderer);
        m_ScaledMesh = nullptr;
    }
    m_CheckScaledMesh = false;
}

// Answers the mesh to draw now, doing the scale work only when a flag asks for it. The result may
// be the renderer's private copy, so callers should take submeshes and buffers from it and not
// from m_CachedMesh.
Mesh* MeshRenderer::GetRenderMesh()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    // The usual path: nothing changed since the last call. Renderers in a static batch also leave
    // here, as their vertices are shared and may not be scaled for one of them.
    if (!m_CheckScaledMesh || !GetSubsetIndices().empty())
        return m_ScaledMesh != nullptr ? m_ScaledMesh->mesh : m_CachedMesh;
    m_CheckScaledMesh = false;
    Matrix4x4f matrix, scale;
    float uniformScale = 1.0f;
    const int type = GetRootTransform().CalculateTransformMatrixAndScale(matrix, scale, uniformScale);
    // With no scale or a uniform one the original mesh is drawn and any older copy is given up. An
    // empty mesh has nothing to scale.
    if ((type & kNonUniformScaleTransformType) == 0 || m_CachedMesh->GetVertexCount() == 0)
    {
        FreeScaledMesh();
        m_RebuildScaledMesh = false;
        return m_CachedMesh;
    }
    // The scale may have changed and changed back, or moved by less than the tolerance, before
    // this draw; the copy is then still right.
    if (m_ScaledMesh != nullptr && !m_RebuildScaledMesh && CompareApproximately(m_ScaledMesh->matrix, scale, 1e-5f))
        return m_ScaledMesh->mesh;
    if (m_ScaledMesh == nullptr)
    {
        // Made once and refilled on later changes, so a scale that is animated does not create a
        // new mesh object for each step.
        m_ScaledMesh = VARAV_NEW(ScaledMeshData, kMemRenderer)();
        Mesh* copy = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        copy->ResetToDefaults();
        copy->AwakeAfterLoad(4);
        copy->SetHideFlags(13);
        m_ScaledMesh->mesh = copy;
    }
    m_RebuildScaledMesh = false;
    m_ScaledMesh->matrix = scale;
    // The source is always the cached mesh, never the previous copy, so scales do not pile up:
    // going from 2 to 3 on y gives three times the original height, not six.
    m_ScaledMesh->mesh->CopyTransformed(*m_CachedMesh, scale);
    return m_ScaledMesh->mesh;
}

int MeshRenderer::GetStaticBatchKey() const
{
    // Renderers that show parts of one combined mesh share its instance id as key. 0 means no
    // static batch, and RenderBatch then tries dynamic batching.
    return !GetSubsetIndices().empty() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

int MeshRenderer::GetMeshID() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetInternalMeshID() : 0;
}

void MeshRenderer::Render(int subsetIndex, const VertexChannelBindings& channels)
{
    Mesh* mesh = GetRenderMesh();
    if (mesh == nullptr)
        return;
    VBO* vbo = mesh->GetVBOForChannels(channels.sourceMask);
    if (vbo != nullptr)
        DrawSubMesh(*vbo, channels, *mesh, subsetIndex);
}

bool MeshRenderer::HasNothingToDraw(int subsetIndex) const
{
    // The scaled copy that may draw in the cached mesh's place keeps its submeshes.
    return m_CachedMesh == nullptr || m_CachedMesh->GetSubMeshCount() == 0 ||
           GetSubMeshClamped(*m_CachedMesh, subsetIndex).indexCount == 0;
}

// Walks the items once and cuts them into runs of neighbours that can be drawn together. Each pass
// starts a run at first, extends runEnd while items fit, draws the run and continues from runEnd.
// Items are not reordered, so one that does not fit ends the run even if later ones would have
// joined it.
void MeshRenderer::RenderBatch(const BatchItem* items, int count, const VertexChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    const uint32_t mask = channels.sourceMask;
    // Read once before any drawing, because each dynamic batch below overwrites the device's
    // inverse scale with 1.
    const float invScale = device.GetBuiltinParamValues().GetInstanceVectorParam(kShaderInstanceVecScale).w;
    const BatchItem* const end = items + count;
    const BatchItem* first = items;
    while (first != end)
    {
        MeshRenderer& renderer = OfItem(*first);
        Mesh* mesh = renderer.GetRenderMesh();
        VBO* vbo = mesh != nullptr ? mesh->GetVBOForChannels(mask) : nullptr;
        if (vbo == nullptr || mesh->GetSubMeshCount() == 0)
        {
            ++first;
            continue;
        }
        const int key = renderer.GetStaticBatchKey();
        // The requested channels that this mesh really has. Items must match it exactly, since a
        // batch is laid out for one set of channels.
        const uint32_t runChannels = mesh->GetChannelsInVBO() & mask;
        const SubMesh& sub = GetSubMeshClamped(*mesh, first->subsetIndex);
        const int topology = sub.topology;
        int indices = RunIndexCount(sub, 1);
        int vertices = int(sub.vertexCount);

        // Whether the item can join the run begun by first, apart from the totals.
        auto joins = [&](const BatchItem& item, Mesh*& itemMesh) -> bool {
            // A batch is closed with a single transform type, so items of different types cannot
            // share one.
            if (item.xformType != first->xformType)
                return false;
            itemMesh = OfItem(item).GetRenderMesh();
            return itemMesh != nullptr && itemMesh->GetSubMeshCount() != 0 &&
                   GetSubMeshClamped(*itemMesh, item.subsetIndex).topology == topology;
        };

        // The run holds at least its first item from the start, so every pass moves forward and
        // the loop ends.
        const BatchItem* runEnd = first + 1;
        if (key != 0)
        {
            for (; runEnd != end; ++runEnd)
            {
                Mesh* itemMesh = nullptr;
                // The same key alone is not enough: the items must also draw from the same vertex
                // buffer, as the batch is closed with that one buffer.
                if (OfItem(*runEnd).GetStaticBatchKey() != key || !joins(*runEnd, itemMesh) || itemMesh->GetVBOForChannels(mask) != vbo ||
                    (itemMesh->GetChannelsInVBO() & mask) != runChannels)
                    break;
                const int added = indices + RunIndexCount(GetSubMeshClamped(*itemMesh, runEnd->subsetIndex), 3);
                // Checked before the item is taken in, so it starts the next run instead of
                // overflowing this one.
                if (added > GetStaticBatchIndexCapacity())
                    break;
                indices = added;
            }
            IndexBufferData indexData{};
            mesh->FillIndexBufferData(indexData);
            // Static batching gathers the submeshes' indices from processor memory. A run of one,
            // or a mesh without readable indices, is drawn item by item instead.
            if (runEnd - first >= 2 && indexData.indices != nullptr)
            {
                device.BeginStaticBatching(channels, topology);
                for (const BatchItem* item = first; item != runEnd; ++item)
                {
                    const SubMesh& itemSub = GetSubMeshClamped(*mesh, item->subsetIndex);
                    device.StaticBatchMesh(itemSub.firstVertex, itemSub.vertexCount, indexData, itemSub.firstByte, itemSub.indexCount);
                }
                // The vertices stay in their buffer and only indices were gathered, so one matrix,
                // the first item's, places the whole run.
                device.EndStaticBatching(*vbo, first->xform, first->xformType);
                mesh->SetDeviceFence(device.InsertFence());
            }
            else
                DrawOneByOne(first, runEnd, channels, invScale);
            first = runEnd;
            continue;
        }

        // Judges the first item alone. If it cannot be batched, runEnd is still first + 1, so
        // exactly this item is drawn.
        if (!DynamicBatchingEnabled() || topology == kPrimitiveLineStrip || !CanDynamicBatchMesh(*mesh, mask, vertices) ||
            indices >= kMaxDynamicBatchIndices)
        {
            DrawOneByOne(first, runEnd, channels, invScale);
            first = runEnd;
            continue;
        }
        for (; runEnd != end; ++runEnd)
        {
            Mesh* itemMesh = nullptr;
            // An item of a static batch ends the run, so that it can begin a static run of its
            // own.
            if (!OfItem(*runEnd).GetSubsetIndices().empty() || !joins(*runEnd, itemMesh))
                break;
            const SubMesh& itemSub = GetSubMeshClamped(*itemMesh, runEnd->subsetIndex);
            if (!CanDynamicBatchMesh(*itemMesh, mask, int(itemSub.vertexCount)))
                break;
            const int addedIndices = indices + RunIndexCount(itemSub, 3);
            const int addedVertices = vertices + int(itemSub.vertexCount);
            // Three items of 12000 indices give 24000 and then 36000, so the third starts a new
            // run. The vertex total must stay below 65536, so 65535 is the most a run can hold.
            if (addedIndices > kMaxDynamicBatchIndices || addedVertices >= kMaxDynamicBatchVertices)
                break;
            if (itemMesh->GetVBOForChannels(mask) == nullptr || (itemMesh->GetChannelsInVBO() & mask) != runChannels)
                break;
            indices = addedIndices;
            vertices = addedVertices;
        }
        if (indices == 0 || vertices == 0)
        {
            first = runEnd;
            continue;
        }
        // A batch of one would only add copying. Where the graphics capabilities advise against
        // batching with tangents, the whole run is drawn singly if the pass reads them.
        if (runEnd - first == 1 || (g_GraphicsCaps.avoidsBatchingWithTangents && (mask & kShaderChannelMaskTangent) != 0))
        {
            DrawOneByOne(first, runEnd, channels, invScale);
            first = runEnd;
            continue;
        }
        // The fence number is fetched ahead of the batch so that each source mesh can be given it
        // inside the loop; the fence itself is inserted after the batch is closed.
        const uint32_t fence = device.GetNextFence();
        if (device.BeginDynamicBatching(channels, runChannels, uint32_t(vertices), uint32_t(indices), topology))
        {
            for (const BatchItem* item = first; item != runEnd; ++item)
            {
                // Asking again is cheap and gives the same mesh: the call made while the run was
                // gathered has already cleared the check flag.
                Mesh* itemMesh = OfItem(*item).GetRenderMesh();
                const SubMesh& itemSub = GetSubMeshClamped(*itemMesh, item->subsetIndex);
                VertexBufferData vertexData{};
                IndexBufferData indexData{};
                itemMesh->FillVertexBufferData(runChannels, vertexData);
                itemMesh->FillIndexBufferData(indexData);
                itemMesh->SetDeviceFence(fence);
                // Each item's matrix goes in with its vertices, so closing the batch takes a
                // transform type but no matrix.
                device.DynamicBatchMesh(item->xform, vertexData, itemSub.firstVertex, itemSub.vertexCount, indexData, itemSub.firstByte,
                                        itemSub.indexCount);
            }
            device.SetInverseScale(1.0f);
            // All items of the run have the same type, so the last one speaks for them. Uniformly
            // scaled items may still differ in size and no single inverse scale fits them all, so
            // the batch is declared non-uniformly scaled, with the inverse scale at 1.
            int type = (runEnd - 1)->xformType;
            if (type & kUniformScaleTransformType)
                type = (type & ~kUniformScaleTransformType) | kNonUniformScaleTransformType;
            device.EndDynamicBatching(type);
            device.InsertFence();
        }
        first = runEnd;
    }
}

void InstallMeshRendererBatching()
{
    RenderBatcherCallbacks& callbacks = GetRenderBatcherCallbacks();
    // Assigned without a test, unlike the two below, because batches of mesh renderers are always
    // drawn by this class.
    callbacks.meshRenderBatchItems = &MeshRenderer::RenderBatch;
    // The render loops may have installed their own dispatch for the other kinds.
    if (callbacks.getRendererKind == nullptr)
        callbacks.getRendererKind = &RendererKind;
    if (callbacks.renderSubset == nullptr)
        callbacks.renderSubset = &RenderSubset;
}

namespace
{
Object* DefaultDiffuseMaterialOfPrimitive() { return GetDefaultDiffuseMaterial(); }
} // namespace

namespace
{
void DrawLightVolume(Object& mesh, const Matrix4x4f& matrix, const VertexChannelBindings& channels)
{
    // -1 draws every submesh of the volume.
    DrawMeshNow(static_cast<Mesh&>(mesh), matrix, -1, channels);
}
} // namespace

// Fills in what other modules need from meshes without knowing these classes: drawing light
// volumes, marking references for the unused asset search, and dressing primitives with a mesh and
// material.
void InstallMeshRendererServices()
{
    SetLightVolumeMeshDrawer(&DrawLightVolume);
    SetUnusedAssetFastPath(MeshRenderer::kClassID, &MarkMeshRendererReferences);
    SetUnusedAssetFastPath(MeshFilter::kClassID, &MarkMeshFilterReferences);
    PrimitiveServices& primitives = GetPrimitiveServices();
    primitives.setSharedMesh = &SetSharedMeshOfPrimitive;
    primitives.setMaterial = &SetMaterialOfPrimitive;
    primitives.getDefaultDiffuseMaterial = &DefaultDiffuseMaterialOfPrimitive;
}

// Registers the classes at once and installs the callbacks too, where InstallMeshClassRecords only
// files records and leaves the callbacks to InitializeMeshModule.
void RegisterMeshRendererClasses()
{
    // The meshes they draw: without the class no mesh of a data file loads.
    Mesh::RegisterCallbacks();
    for (const auto& entry : kRendererRecords)
        entry.record();
    RegisterSkinnedMeshRendererClass();
    RegisterSpriteRendererClass();
    InstallMeshRendererBatching();
    InstallMeshRendererServices();
}

void InstallMeshClassRecords()
{
    InstallMeshRecord();
    InstallMeshRendererRecords();
    InstallSkinnedMeshRendererRecord();
    InstallSpriteRendererRecord();
}

void InstallMeshRendererRecords()
{
    // Stores the function under its class id without calling it here.
    for (const auto& entry : kRendererRecords)
        SetEngineClassRegistrationRecord(entry.classID, entry.record);
}
