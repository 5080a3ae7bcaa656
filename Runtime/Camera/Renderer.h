#pragma once
// The abstract component every drawing component derives from. It joins the component side (a
// game object, serialization, messages) with the BaseRenderer record that culling and the render
// loops read, and owns the renderer's registration in the renderer scene: a renderer that should
// be in the scene is queued on the pending list and gets its node at the next
// UpdatePendingRendererNodes, before culling; geometry changes only mark it dirty.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Scene/Component.h"

class LODGroup;
class MaterialPropertyBlock;
class Renderer;
class Transform;

// A stored material reference, by instance ID; written as "PPtr<Material>".
struct MaterialRef
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Material>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

// What the renderers need of materials until the material classes are part of the build. Without
// a hook a material is its own per-renderer copy.
struct RendererMaterialHooks
{
    // The renderer's own copy of the material (0: the default material), made when the material
    // is not already owned by the renderer; its instance ID.
    int32_t (*getInstantiated)(int32_t materialID, Renderer& owner, bool flag);
};
RendererMaterialHooks& GetRendererMaterialHooks();

enum
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererSprite = 4,
    kRendererParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8
};

// A link of the renderer pending list; the sentinel's owner is null.
struct RendererListNode
{
    RendererListNode* prev = nullptr;
    RendererListNode* next = nullptr;
    Renderer* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
};

class Renderer : public Varav::Component, public BaseRenderer
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Renderer, Varav::Component, 25)
public:
    typedef std::vector<MaterialRef, stl_allocator<MaterialRef, kMemRenderer>> MaterialArray;
    typedef std::vector<uint32_t, stl_allocator<uint32_t, kMemRenderer>> IndexArray;

    Renderer(uint8_t rendererType, MemoryLabel label, ObjectCreationMode mode);
    ~Renderer() override;

    // Class callbacks: message handlers; the identity root; its release.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetFromSurroundings() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int operation) override;

    // BaseRenderer's operations as the component answers them.
    void BecameVisible() override;
    void BecameInvisible() override;
    int GetLayer() const override;
    void UpdateTransformInfo() override;
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    int32_t GetMaterial(int index) const override { return m_Materials[static_cast<size_t>(index)].instanceID; }
    int GetSubsetIndex(int index) const override
    {
        return m_SubsetIndices.empty() ? index : static_cast<int>(m_SubsetIndices[static_cast<size_t>(index)]);
    }
    // Subclasses compute their local bounds here.
    virtual void UpdateLocalBounds() {}
    virtual void RefreshSceneRegistration();

    // Scene membership.
    bool ShouldBeInScene();
    void SetVisible(bool visible);
    bool GetVisibleRequest() const { return m_VisibleRequest; }
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    void SetInRendererList(bool inList);
    bool IsInRendererList() const { return m_PendingLink.IsLinked(); }
    static void UpdatePendingRendererNodes();
    void ReleaseSceneNode();
    void SetSceneHandle(int32_t handle) { m_SceneHandle = handle; }
    int32_t GetSceneHandle() const { return m_SceneHandle; }
    void UpdateSceneNode();
    void UpdateSceneNodeLOD();
    void SetLocalBoundsDirty();
    void SetTransformInfoDirty();

    // Materials.
    void ResizeMaterialList(int count);
    void SetMaterial(int32_t materialID, int index);
    // The renderer's own copy of the material at the index, stored in its place.
    int32_t GetMaterialInstance(int index, bool flag = false);
    const MaterialArray& GetMaterials() const { return m_Materials; }

    // Static batching.
    // A renderer that draws a scaled copy of its mesh drops it here.
    virtual void SetSubsetIndex(int materialIndex, int subsetIndex);
    void CheckSubsetIndices();
    void ClearSubsetIndices();
    const IndexArray& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetStaticBatchRoot(int32_t transformID) { m_StaticBatchRoot = transformID; }
    int32_t GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    Transform& GetRootTransform();
    void GetLocalToWorldMatrix(Matrix4x4f& out);
    void GetWorldToLocalMatrix(Matrix4x4f& out);
    // The hidden transform at the origin that a static batch without its own root is placed by.
    static Transform* GetIdentityRoot();

    // Lighting and sorting.
    void SetLightmapTilingOffset(const Vector4f& value);
    void SetCastShadows(bool cast) { m_CastShadows = cast ? 1 : 0; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive ? 1 : 0; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetLightProbeAnchor(int32_t transformID) { m_LightProbeAnchor = transformID; }
    int32_t GetLightProbeAnchor() const { return m_LightProbeAnchor; }
    Vector3f GetLightProbeInterpolationPosition(const Vector3f& fallback);
    // The light-probe tetrahedron the last interpolation ended in, where the next search starts.
    int GetLastLightProbeTetIndex() const { return m_LastLightProbeTetIndex; }
    void SetLastLightProbeTetIndex(int index) { m_LastLightProbeTetIndex = index; }
    int GetSortingLayerID() const;
    void SetSortingLayerID(int userID);
    std::string GetSortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order);
    int16_t GetSortingLayerIndex() const { return m_SortingLayerIndex; }

    // Custom properties: the renderer keeps its own copy of the block; without one the
    // destination of GetPropertyBlock is emptied.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void ClearPropertyBlock();
    void GetPropertyBlock(MaterialPropertyBlock& destination) const;

    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    // The key from the order and the layer index as they stand.
    void UpdateSortingKey();
    int16_t m_SortingOrder;
    int16_t m_SortingLayerIndex;

private:
    void UnlinkFromPendingList();

    int32_t m_SceneHandle;
    RendererListNode m_PendingLink;
    MaterialArray m_Materials;
    IndexArray m_SubsetIndices;
    int32_t m_StaticBatchRoot;
    LODGroup* m_LODGroup;
    bool m_Enabled;
    bool m_VisibleRequest;
    bool m_UseLightProbes;
    int32_t m_LightProbeAnchor;
    uint32_t m_SortingLayerID;
    int m_LastLightProbeTetIndex;
    MaterialPropertyBlock* m_PropertyBlock;
    RendererPropertyBlock m_PropertyBlockView;
};

// The world bounds of a game object's renderer, else of its mesh or sprite; false with zero bounds
// when it has none.
bool CalculateGameObjectBounds(Varav::GameObject& gameObject, AABB& bounds);
// The renderer's bounds in the game object's local space, else its mesh's local bounds: what
// colliders and LOD groups size themselves by. The physics module reaches it through its
// collider-fit seam, which the player fills with this function.
bool CalculateRendererColliderFitBounds(Varav::GameObject& gameObject, AABB& bounds);

// A component without fields of its own.
class Pipeline : public Varav::Component
{
    DECLARE_OBJECT_CLASS(Pipeline, Varav::Component, 17)
public:
    Pipeline(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
