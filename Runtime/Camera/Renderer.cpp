/*
 * Carries a drawing component from its state to a node in the renderer scene. Loading, enabling
 * and visibility changes decide membership and put the renderer on a process-wide circular list;
 * UpdatePendingRendererNodes drains that list, and RefreshSceneRegistration then adds, updates or
 * releases the node. Transform messages take a shorter path and only set dirty flags and mark an
 * existing node. Material, subset, sorting and property-block setters keep their derived values in
 * step, and Transfer stores the fields from which those values are rebuilt. PostInitializeClass
 * has to run before a static-batched renderer asks for its root transform.
 */
#include "Runtime/Camera/Renderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RendererAnimationBinding.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

namespace
{
// The circular list of renderers whose scene registration must be refreshed before culling.
RendererListNode gPendingList = {&gPendingList, &gPendingList, nullptr};
Transform* gIdentityRoot = nullptr;
// With no hook set, GetMaterialInstance hands back the material it was asked about and stores
// nothing.
RendererMaterialHooks gMaterialHooks = {nullptr};

struct SerializedVector4f
{
    float x, y, z, w;
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
// Transfer reinterprets the address of a Vector4f as this struct, so the two must stay the same
// size, with x, y, z and w in the same order.
static_assert(sizeof(SerializedVector4f) == sizeof(Vector4f), "layout twin");

// Lets a plain int32_t instance ID go through Transfer as a typed transform reference. Transfer
// overlays it on the ID field, so the ID must remain its only data member.
struct TransformRef
{
    int32_t instanceID;
    static const char* GetTypeString() { return "PPtr<Transform>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

enum
{
    kVectorNodeFlag = 0x200000,
    kLightmapMetaFlags = 0x800001
};

void OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->SetTransformInfoDirty();
}

// The node holds its own copy of the layer, which has to be refreshed here. A renderer without a
// node needs nothing, because UpdateSceneNode copies the layer once it gets one.
void OnLayersChanged(Object* receiver, int, MessageData&)
{
    Renderer& renderer = *static_cast<Renderer*>(receiver);
    RendererScene* scene = GetRendererScene();
    if (renderer.GetSceneHandle() != kInvalidSceneHandle && scene != nullptr)
        scene->GetNode(renderer.GetSceneHandle()).layer = static_cast<uint32_t>(renderer.GetLayer());
}

Transform* ResolveTransform(int32_t instanceID)
{
    return PPtr<Transform>(instanceID).Deref();
}
}

RendererMaterialHooks& GetRendererMaterialHooks()
{
    return gMaterialHooks;
}

Renderer::Renderer(uint8_t rendererType, MemoryLabel label, ObjectCreationMode mode)
    : Varav::Component(label, mode),
      BaseRenderer(rendererType),
      m_SortingOrder(0),
      m_SortingLayerIndex(0),
      m_SceneHandle(kInvalidSceneHandle),
      m_StaticBatchRoot(0),
      m_LODGroup(nullptr),
      m_Enabled(true),
      m_VisibleRequest(true),
      m_UseLightProbes(false),
      m_LightProbeAnchor(0),
      m_SortingLayerID(0),
      m_LastLightProbeTetIndex(-1),
      m_PropertyBlock(nullptr)
{
    // The owner is set once and survives unlinking, which clears only prev and next. The drain
    // loop relies on it to get from a link back to its renderer.
    m_PendingLink.owner = this;
}

Renderer::~Renderer()
{
    // The pending list holds a raw pointer to this renderer through its link, so the link has to
    // go before the memory does; otherwise the next UpdatePendingRendererNodes would follow a dead
    // owner.
    ClearPropertyBlock();
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveRenderer(*this);
    UnlinkFromPendingList();
}

void Renderer::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &OnTransformChanged, kMessageParameterInt);
    RegisterMessageCallback(kClassID, kOnLayersChanged, &OnLayersChanged, 0);
    RegisterRendererAnimationBindings();
}

// Builds the fallback root by hand: the transform gets its instance ID and default values before
// it joins the game object. GetRootTransform dereferences the stored pointer without a check, so
// this must have run first.
void Renderer::PostInitializeClass()
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    transform->ResetToDefaults();
    gameObject->AddComponentInternal(transform);
    gameObject->SetHideFlags(13);
    gIdentityRoot = transform;
}

void Renderer::CleanupClass()
{
    UnregisterRendererAnimationBindings();
    gIdentityRoot = nullptr;
    // Whatever is still queued at exit is forgotten, not refreshed.
    while (gPendingList.next != &gPendingList)
        gPendingList.next->owner->UnlinkFromPendingList();
}

Transform* Renderer::GetIdentityRoot()
{
    return gIdentityRoot;
}

void Renderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if ((awakeMode & 1) == 0)
        SetVisible(m_VisibleRequest);
    // An active object is queued even when the renderer is disabled. That is harmless to
    // membership, since RefreshSceneRegistration asks ShouldBeInScene again before it adds a node.
    Varav::GameObject* gameObject = GetGameObjectPtr();
    SetInRendererList(gameObject != nullptr && gameObject->IsActive());
    UpdateSortingKey();
    for (const auto& reference : m_Materials)
        if (Varav::Material* material = PPtr<Varav::Material>(reference.instanceID).Deref())
            material->TellMissingShader(gameObject != nullptr ? gameObject->GetName() : "");
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    CheckSubsetIndices();
}

// Leaves exactly one material slot with instance ID 0. The old storage is released before the
// single slot is made.
void Renderer::ResetFromSurroundings()
{
    m_Materials.clear();
    m_Materials.shrink_to_fit();
    m_Materials.resize(1);
}

void Renderer::SupportedMessagesDidChange(uint32_t mask)
{
    RendererScene* scene = GetRendererScene();
    if (m_SceneHandle != kInvalidSceneHandle && scene != nullptr)
        scene->GetNode(m_SceneHandle).needsCullCallback = (mask & Varav::kSupportsOnWillRenderObject) != 0;
}

void Renderer::Deactivate(int operation)
{
    // The node goes first and the list link last, so a handler run by BecameInvisible that queues
    // the renderer again is still undone here.
    Super::Deactivate(operation);
    ReleaseSceneNode();
    SetInRendererList(false);
}

void Renderer::BecameVisible()
{
    m_Visible = 1;
    InvokeEvent(*this, 0);
    MessageData data;
    SendMessageAny(kOnBecameVisible, data);
}

// Mirrors BecameVisible in reverse: there the event precedes the message, here the message
// precedes the event. In both, the flag is already updated when handlers run.
void Renderer::BecameInvisible()
{
    m_Visible = 0;
    MessageData data;
    SendMessageAny(kOnBecameInvisible, data);
    InvokeEvent(*this, 1);
}

int Renderer::GetLayer() const
{
    Varav::GameObject* gameObject = const_cast<Renderer*>(this)->GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

bool Renderer::ShouldBeInScene()
{
    if (!m_Enabled || !m_VisibleRequest)
        return false;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// Compares the wanted membership with the actual one, a valid scene handle, and does nothing when
// they agree. Joining is deferred: the renderer is only queued and gets its node at the next
// drain. Leaving is immediate and also drops a queued refresh.
void Renderer::SetVisible(bool visible)
{
    m_VisibleRequest = visible;
    const bool in = ShouldBeInScene();
    if (in == (m_SceneHandle != kInvalidSceneHandle))
        return;
    if (in)
    {
        SetInRendererList(true);
        return;
    }
    ReleaseSceneNode();
    UnlinkFromPendingList();
    InvokeEvent(*this, 1);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    SetVisible(m_VisibleRequest);
}

void Renderer::SetInRendererList(bool inList)
{
    if (!inList)
    {
        UnlinkFromPendingList();
        return;
    }
    if (m_PendingLink.IsLinked())
        return;
    // Inserts right behind the sentinel, so the newest entry is at the front. The sentinel is
    // linked to itself when the list is empty, so no null checks are needed on the neighbours.
    m_PendingLink.prev = &gPendingList;
    m_PendingLink.next = gPendingList.next;
    gPendingList.next->prev = &m_PendingLink;
    gPendingList.next = &m_PendingLink;
}

void Renderer::UnlinkFromPendingList()
{
    if (!m_PendingLink.IsLinked())
        return;
    // Works on whichever circular list holds the link, the global one or the local batch of a
    // running drain. A renderer destroyed or deactivated during the drain therefore drops out of
    // the batch correctly.
    m_PendingLink.prev->next = m_PendingLink.next;
    m_PendingLink.next->prev = m_PendingLink.prev;
    m_PendingLink.prev = m_PendingLink.next = nullptr;
}

void Renderer::UpdatePendingRendererNodes()
{
    // The list is taken whole first: a renderer that queues itself again while it is refreshed
    // (bounds that follow its bones every frame) waits for the next pass instead of looping here.
    if (gPendingList.next == &gPendingList)
        return;
    // Moves the whole chain onto a local sentinel by redirecting its first and last links, then
    // resets the global one to empty. The early return above is required: with an empty list
    // batch.next would be the global sentinel, whose owner is null, and the loop would dereference
    // it.
    RendererListNode batch;
    batch.next = gPendingList.next;
    batch.prev = gPendingList.prev;
    batch.next->prev = &batch;
    batch.prev->next = &batch;
    gPendingList.next = gPendingList.prev = &gPendingList;
    while (batch.next != &batch)
    {
        Renderer* renderer = batch.next->owner;
        // Unlinking has to come before the refresh. SetInRendererList ignores a renderer that is
        // still linked, so one that queues itself during its refresh would otherwise lose that
        // request.
        renderer->UnlinkFromPendingList();
        renderer->RefreshSceneRegistration();
    }
}

void Renderer::RefreshSceneRegistration()
{
    // Membership is decided again here because the renderer may have been disabled or hidden since
    // it was queued. If there is no scene, the renderer stays without a node until something
    // queues it again.
    if (!ShouldBeInScene())
    {
        ReleaseSceneNode();
        return;
    }
    RendererScene* scene = GetRendererScene();
    if (scene == nullptr)
        return;
    if (m_SceneHandle == kInvalidSceneHandle)
        m_SceneHandle = scene->AddRenderer(this);
    UpdateSceneNode();
}

void Renderer::ReleaseSceneNode()
{
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    // Visibility is read before the removal, and the callback runs only after the handle is
    // cleared. A handler that calls back into the renderer thus finds it already out of the scene,
    // and a nested release returns at once.
    const bool wasVisible = IsVisible();
    if (RendererScene* scene = GetRendererScene())
        scene->RemoveRenderer(m_SceneHandle);
    m_SceneHandle = kInvalidSceneHandle;
    if (wasVisible)
        BecameInvisible();
}

void Renderer::UpdateSceneNode()
{
    RendererScene* scene = GetRendererScene();
    if (m_SceneHandle == kInvalidSceneHandle || scene == nullptr)
        return;
    // Writes the fresh world box first and clears the node's dirty mark afterwards, then recopies
    // what the node caches from the game object: the callback need, the layer and the LOD data.
    scene->GetBounds(m_SceneHandle) = GetWorldAABB();
    SceneNode& node = scene->GetNode(m_SceneHandle);
    node.dirtyBounds = false;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    node.needsCullCallback =
        gameObject != nullptr && (gameObject->GetSupportedMessages() & Varav::kSupportsOnWillRenderObject) != 0;
    node.layer = static_cast<uint32_t>(GetLayer());
    UpdateSceneNodeLOD();
}

void Renderer::UpdateSceneNodeLOD()
{
    RendererScene* scene = GetRendererScene();
    if (m_SceneHandle == kInvalidSceneHandle || scene == nullptr)
        return;
    SceneNode& node = scene->GetNode(m_SceneHandle);
    // Zero group index and mask are the values for a renderer without a LOD group; they are
    // written first so that nothing remains from a group it has left.
    node.lodGroupIndex = 0;
    node.lodMask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetLODGroupIndexAndMask(*this, node.lodGroupIndex, node.lodMask);
}

void Renderer::SetLocalBoundsDirty()
{
    m_BoundsDirty = 1;
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    if (RendererScene* scene = GetRendererScene())
        scene->MarkNodeDirty(m_SceneHandle);
}

// A moved transform also changes the world box, so this sets both flags. SetLocalBoundsDirty alone
// leaves the matrix as it is.
void Renderer::SetTransformInfoDirty()
{
    m_TransformDirty = 1;
    SetLocalBoundsDirty();
}

// Rebuilds matrix, scale and boxes from the root transform. The dirty flags are read but not
// cleared here; the caller does that with ClearDirty, as CalculateRendererColliderFitBounds shows.
void Renderer::UpdateTransformInfo()
{
    Transform& root = GetRootTransform();
    TransformInfo& info = m_TransformInfo;
    if (m_TransformDirty != 0)
    {
        info.invScale = 1.0f;
        info.transformType = root.CalculateLocalToWorldMatrix(info.worldMatrix);
    }
    if (m_BoundsDirty != 0)
        UpdateLocalBounds();
    TransformAABB(info.localAABB, info.worldMatrix, info.worldAABB);
    if (info.transformType != 0)
    {
        Matrix4x4f scale;
        float uniformScale = 1.0f;
        info.transformType = root.CalculateTransformMatrixAndScale(info.worldMatrix, scale, uniformScale);
        // The inverse of the scale reported by the root transform: a scale of 2 gives 0.5. The
        // initial 1 stands when the transform type is zero.
        info.invScale = 1.0f / uniformScale;
        if ((info.transformType & 3) == 2)
        {
            // Recomputes the unscaled local box before scaling it in place. Without this, a box
            // scaled by an earlier call would be scaled again: half-extent 1 with scale 2 would
            // become 2, then 4.
            UpdateLocalBounds();
            TransformAABB(info.localAABB, scale, info.localAABB);
        }
    }
}

Transform& Renderer::GetRootTransform()
{
    // A non-empty subset array is what marks a renderer as statically batched. Its geometry is
    // then placed by the batch root, or the identity root if that does not resolve, and not by its
    // own transform.
    if (!m_SubsetIndices.empty())
    {
        if (Transform* root = ResolveTransform(m_StaticBatchRoot))
            return *root;
        return *gIdentityRoot;
    }
    return *GetGameObject().GetTransformPtr();
}

void Renderer::GetLocalToWorldMatrix(Matrix4x4f& out)
{
    GetRootTransform().CalculateLocalToWorldMatrix(out);
}

void Renderer::GetWorldToLocalMatrix(Matrix4x4f& out)
{
    GetRootTransform().GetWorldToLocalMatrix(out);
}

// Keeps the materials that still fit and fills new slots with ID 0; a negative or unchanged count
// does nothing. The subset indices must follow the new length, hence the check after the swap.
void Renderer::ResizeMaterialList(int count)
{
    if (count < 0 || static_cast<size_t>(count) == m_Materials.size())
        return;
    MaterialArray resized;
    resized.reserve(static_cast<size_t>(count));
    resized.assign(m_Materials.begin(), m_Materials.begin() + std::min(m_Materials.size(), static_cast<size_t>(count)));
    resized.resize(static_cast<size_t>(count));
    m_Materials.swap(resized);
    CheckSubsetIndices();
    SetLocalBoundsDirty();
}

// The index must already lie inside the list; call ResizeMaterialList first to make room.
void Renderer::SetMaterial(int32_t materialID, int index)
{
    m_Materials[static_cast<size_t>(index)].instanceID = materialID;
}

int32_t Renderer::GetMaterialInstance(int index, bool flag)
{
    const int32_t material = index >= 0 && index < GetMaterialCount() ? GetMaterial(index) : 0;
    const int32_t copy = gMaterialHooks.getInstantiated != nullptr ? gMaterialHooks.getInstantiated(material, *this, flag) : material;
    if (copy != material)
    {
        // Grows the list when the slot lies past its end: index 3 in a list of 2 makes it 4 long,
        // with slot 2 left at ID 0.
        ResizeMaterialList(std::max(GetMaterialCount(), index + 1));
        SetMaterial(copy, index);
    }
    return copy;
}

void Renderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    // The first call writes out the mapping that an empty array stands for, each material drawing
    // the subset of its own index, so the other materials keep their subsets when one is changed.
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = static_cast<uint32_t>(i);
    }
    if (materialIndex >= 0 && static_cast<size_t>(materialIndex) < m_SubsetIndices.size())
        m_SubsetIndices[static_cast<size_t>(materialIndex)] = static_cast<uint32_t>(subsetIndex);
    SetLocalBoundsDirty();
}

void Renderer::CheckSubsetIndices()
{
    // An empty array stays empty, since filling it would turn the renderer into a batched one.
    // Otherwise new entries get their own index: {5, 6} with four materials becomes {5, 6, 2, 3},
    // and with one material {5}.
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    for (size_t i = old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = static_cast<uint32_t>(i);
    SetLocalBoundsDirty();
}

void Renderer::ClearSubsetIndices()
{
    IndexArray().swap(m_SubsetIndices);
    SetLocalBoundsDirty();
}

void Renderer::SetLightmapTilingOffset(const Vector4f& value)
{
    const Vector4f& old = m_LightmapTilingOffset;
    // A NaN component compares unequal, so it is always stored.
    if (!(value.x == old.x && value.y == old.y && value.z == old.z && value.w == old.w))
        m_LightmapTilingOffset = value;
}

Vector3f Renderer::GetLightProbeInterpolationPosition(const Vector3f& fallback)
{
    if (Transform* anchor = ResolveTransform(m_LightProbeAnchor))
        return anchor->GetPosition();
    return fallback;
}

int Renderer::GetSortingLayerID() const
{
    return m_SortingLayerIndex == 0 ? 0 : static_cast<int>(TagManager::GetSortingLayerUserID(m_SortingLayerIndex));
}

void Renderer::SetSortingLayerID(int userID)
{
    // Three numbers are involved: the caller's user ID, the unique ID that is stored, and the
    // layer index derived from it for the sorting key. The key must be rebuilt after the index
    // changes.
    const uint32_t unique = TagManager::GetSortingLayerUniqueIDFromUserID(static_cast<uint32_t>(userID));
    if (unique == m_SortingLayerID)
        return;
    m_SortingLayerID = unique;
    m_SortingLayerIndex = static_cast<int16_t>(TagManager::GetSortingLayerIndexFromUniqueID(unique));
    UpdateSortingKey();
}

std::string Renderer::GetSortingLayerName() const
{
    return m_SortingLayerIndex == 0 ? std::string() : TagManager::GetSortingLayerName(m_SortingLayerIndex);
}

void Renderer::SetSortingLayerName(const std::string& name)
{
    SetSortingLayerID(static_cast<int>(TagManager::GetSortingLayerUserID(TagManager::GetSortingLayerIndexFromName(name))));
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    UpdateSortingKey();
}

void Renderer::UpdateSortingKey()
{
    // The order fills the upper 16 bits and the layer index the lower 16. Order 2 with layer index
    // 3 gives 0x00020003, and order -1 with index 1 gives 0xFFFF0001. Casting the index to 16
    // unsigned bits stops a negative one from overwriting the order.
    m_SortingKey = static_cast<int32_t>((static_cast<uint32_t>(static_cast<int32_t>(m_SortingOrder)) << 16) |
                                        static_cast<uint16_t>(m_SortingLayerIndex));
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    if (m_PropertyBlock == nullptr)
        m_PropertyBlock = VARAV_NEW(MaterialPropertyBlock, kMemRenderer)(kMemRenderer);
    m_PropertyBlock->CopyFrom(block);
    // The view points into the renderer's own copy, so its pointer and count are taken again after
    // each CopyFrom, and the hash is updated last, once the new view is set.
    m_PropertyBlockView.values = m_PropertyBlock->GetValues();
    m_PropertyBlockView.valueCount = m_PropertyBlock->GetValueCount();
    m_PropertyBlockView.block = m_PropertyBlock;
    SetCustomProperties(&m_PropertyBlockView);
    UpdateCustomPropertiesHash();
}

void Renderer::ClearPropertyBlock()
{
    if (m_PropertyBlock != nullptr)
        VARAV_DELETE(m_PropertyBlock, kMemRenderer);
    m_PropertyBlock = nullptr;
    m_PropertyBlockView = RendererPropertyBlock();
    SetCustomProperties(nullptr);
    UpdateCustomPropertiesHash();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& destination) const
{
    if (m_PropertyBlock != nullptr)
        destination.CopyFrom(*m_PropertyBlock);
    else
        destination.Clear();
}

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A remap pass visits references only, so the plain values are skipped while the materials,
    // the batch root and the probe anchor are visited in every pass.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Enabled, "m_Enabled", 1);
        // The record keeps the flags as bytes; they are stored as bools.
        bool castShadows = m_CastShadows != 0, receiveShadows = m_ReceiveShadows != 0;
        transfer.Transfer(castShadows, "m_CastShadows");
        transfer.Transfer(receiveShadows, "m_ReceiveShadows");
        // Written back in both directions; after a write any non-zero byte has become 1.
        m_CastShadows = castShadows ? 1 : 0;
        m_ReceiveShadows = receiveShadows ? 1 : 0;
        transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kLightmapMetaFlags);
        transfer.Transfer(*reinterpret_cast<SerializedVector4f*>(&m_LightmapTilingOffset.x), "m_LightmapTilingOffset",
                          kLightmapMetaFlags | kVectorNodeFlag);
    }
    transfer.Transfer(m_Materials, "m_Materials");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
    transfer.Transfer(*reinterpret_cast<TransformRef*>(&m_StaticBatchRoot), "m_StaticBatchRoot", 1);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
        transfer.Align();
    }
    transfer.Transfer(*reinterpret_cast<TransformRef*>(&m_LightProbeAnchor), "m_LightProbeAnchor");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Align();
        transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
        transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
        transfer.Align();
        // The layer index is not stored, so a read derives it from the unique ID. AwakeAfterLoad
        // then rebuilds the sorting key from it.
        if constexpr (TransferFunction::IsReading())
            m_SortingLayerIndex = static_cast<int16_t>(TagManager::GetSortingLayerIndexFromUniqueID(m_SortingLayerID));
    }
}

IMPLEMENT_OBJECT_CLASS(Renderer)
IMPLEMENT_OBJECT_SERIALIZE(Renderer)

// The lightmap's tiling (x, y) and offset (z, w) for every renderer.
const StoredFieldRange kRendererRanges[] = {
    StoredFinite("m_LightmapTilingOffset.x", 1.0, 1e6),
    StoredFinite("m_LightmapTilingOffset.y", 1.0, 1e6),
    StoredFinite("m_LightmapTilingOffset", 0.0, 1e6),
    // Every order a 16-bit field holds is one the renderer sorts by.
    StoredWhole("m_SortingOrder", -32768, 32767, 0),
};
REGISTER_STORED_FIELD_RANGES(Renderer, kRendererRanges)
IMPLEMENT_OBJECT_CLASS(Pipeline)
IMPLEMENT_OBJECT_SERIALIZE(Pipeline)

bool CalculateGameObjectBounds(Varav::GameObject& gameObject, AABB& bounds)
{
    Renderer* renderer = static_cast<Renderer*>(gameObject.FindComponentDerived(Renderer::kClassID));
    // Tests the visibility request but not the enabled flag, so a disabled renderer on an active
    // object still reports its bounds.
    if (renderer != nullptr && gameObject.IsActive() && renderer->GetVisibleRequest())
    {
        bounds = renderer->GetWorldAABB();
        return true;
    }
    // Mesh filters and sprites join with their modules.
    bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    return false;
}

bool CalculateRendererColliderFitBounds(Varav::GameObject& gameObject, AABB& bounds)
{
    Renderer* renderer = static_cast<Renderer*>(gameObject.FindComponentDerived(Renderer::kClassID));
    if (renderer != nullptr && gameObject.IsActive() && renderer->GetVisibleRequest())
    {
        // The matrix and local box are used directly below, so pending changes must be applied
        // first; the flags are cleared here because UpdateTransformInfo leaves them set.
        if (renderer->IsTransformDirty())
        {
            renderer->UpdateTransformInfo();
            renderer->ClearDirty();
        }
        Matrix4x4f worldToLocal;
        gameObject.GetTransformPtr()->GetWorldToLocalMatrix(worldToLocal);
        // Applies the renderer's world matrix first, then the object's inverse. The two need not
        // cancel: a batched renderer is placed by another root, and the local box may already
        // carry the scale. Combining them before transforming boxes the corners once, where going
        // through the world box could enlarge a rotated one.
        const Matrix4x4f m = worldToLocal * renderer->GetTransformInfo().worldMatrix;
        TransformAABB(renderer->GetTransformInfo().localAABB, m, bounds);
        return true;
    }
    bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    return false;
}
