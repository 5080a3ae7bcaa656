/*
 * Deforms meshes by bones and blend shapes, on the CPU or the device, and draws, bounds and bakes
 * the result. Visible, enabled renderers of active game objects sit in one global list that
 * UpdateAllSkinning walks: PrepareSkin fills a SkinningJob from the cached mesh, worker jobs may
 * finish its bone matrices, and SubmitSkin hands it to the device. Render draws the skinned buffer
 * and first skins on the spot if it is stale. Bones come from m_Bones or, when that is empty, from
 * an animator bound on first need and dropped when the mesh changes.
 */
#include "Runtime/Mesh/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/GameObjectQueries.h"
#include "Runtime/Core/Modules/IAnimation.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/CacheBlockReader.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinningJob.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Mesh/BlendshapePropertyBinding.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

IMPLEMENT_OBJECT_CLASS(SkinnedMeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

// The stored bounds the renderer is culled by until its bones move.
const StoredFieldRange kSkinnedMeshRendererRanges[] = {
    StoredFinite("m_AABB", 0.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(SkinnedMeshRenderer, kSkinnedMeshRendererRanges)

namespace
{
enum
{
    kAnimatorClassID = 95,
    // Channels the skinning may find in stream 0: position, normal, tangent.
    kSkinnableStreamChannels = 0x23,
    // Bone-matrix arrays up to this size live on the stack.
    kStackMatrixBytes = 2000
};

// Weights up to this count as zero, both when the active channels are counted and when a frame is
// applied, so the two must keep using the same limit.
const float kWeightEpsilon = 1e-4f;

// The list is a ring with this node as its sentinel: empty, it points at itself, so linking and
// unlinking need no null cases. Its owner is null, so a walk must stop on reaching it.
SkinListNode gSkinList = {&gSkinList, &gSkinList, nullptr};

template <class T>
using TempArray = std::vector<T, stl_allocator<T, kMemTempAlloc>>;

// Bone matrices for one computation: on the stack while small.
class BoneMatrices
{
public:
    // With 64-byte matrices the stack array holds 2000 / 64 = 31: 31 of them take 1984 bytes and
    // fit, 32 take 2048 and go to the heap. m_Data may point into the object itself, so an
    // instance must not be copied or moved.
    explicit BoneMatrices(int count)
    {
        if (size_t(count) * sizeof(Matrix4x4f) < kStackMatrixBytes)
            m_Data = m_Stack;
        else
        {
            m_Heap.resize(size_t(count));
            m_Data = m_Heap.data();
        }
    }
    Matrix4x4f* Get() { return m_Data; }

private:
    Matrix4x4f m_Stack[kStackMatrixBytes / sizeof(Matrix4x4f)];
    TempArray<Matrix4x4f> m_Heap;
    Matrix4x4f* m_Data;
};

// The unchecked cast holds because InitializeClass registers these handlers under this class's own
// ID.
SkinnedMeshRenderer& SkinnedReceiver(Object* receiver)
{
    return *static_cast<SkinnedMeshRenderer*>(receiver);
}

void HandleBecameVisible(Object* receiver, int, MessageData&)
{
    SkinnedReceiver(receiver).OnBecameVisible();
}

void HandleBecameInvisible(Object* receiver, int, MessageData&)
{
    SkinnedReceiver(receiver).OnBecameInvisible();
}

void HandleSkinnedMeshDelete(Object* receiver, int, MessageData&)
{
    SkinnedReceiver(receiver).OnDidModifyMeshDelete();
}

void HandleSkinnedMeshModified(Object* receiver, int, MessageData&)
{
    SkinnedReceiver(receiver).OnDidModifyMesh();
}

// userData is the renderer given to AddEvent. Clearing the binding here makes the next request for
// bones look the animator up again.
void HandleAnimatorEvent(void* userData, Object*, int eventCode)
{
    if (eventCode == kAnimatorClearEvent)
        static_cast<SkinnedMeshRenderer*>(userData)->ClearAnimatorBinding();
}

// Settings that are not loaded yet mean CPU skinning.
bool ShouldUseGPUSkinningSetting()
{
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return settings != nullptr && settings->gpuSkinning;
}

// The check belongs here because UpdateAllSkinning takes the device without testing it.
void RunSkinningStage(int renderPath, int)
{
    if (GetGfxDeviceUnchecked() != nullptr)
        SkinnedMeshRenderer::UpdateAllSkinning(renderPath, nullptr);
}

void RegisterClassRecord()
{
    RegisterClassCallbacks(SkinnedMeshRenderer::kClassID, &SkinnedMeshRenderer::RegisterClass, &SkinnedMeshRenderer::InitializeClass,
                           nullptr, &SkinnedMeshRenderer::CleanupClass);
}
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererSkinnedMesh, label, mode), m_CachedMesh(nullptr), m_BlendShapeChannelCount(0),
      m_AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), m_Quality(0), m_UpdateWhenOffscreen(false), m_DirtyAABB(true), m_SkinVisible(false),
      m_SkinVBO(nullptr), m_SkinChannelMask(0), m_MeshChanged(false), m_NeedsSkinning(false), m_AttachedCloth(nullptr),
      m_GPUSkinningInfo(nullptr), m_GPUSourceSet(false)
{
    // Both nodes live inside the renderer and point back at it, so joining a list allocates
    // nothing. In return the destructor has to take them out of the mesh's user list and the skin
    // list.
    m_MeshNode.component = this;
    m_SkinNode.owner = this;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    if (m_GPUSkinningInfo != nullptr)
    {
        if (GfxDevice* device = GetGfxDeviceUnchecked())
            device->FreeGPUSkinningInfo(m_GPUSkinningInfo);
        // Cleared before DeleteSkinVBO runs, because that still writes through this pointer when
        // it is not null.
        m_GPUSkinningInfo = nullptr;
    }
    DeleteSkinVBO();
    UnlinkSkinList();
    Mesh::RemoveObjectUser(m_MeshNode);
    // The animator would otherwise call back into a renderer that is gone.
    ClearAnimatorBinding();
}

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnBecameVisible, &HandleBecameVisible, 0);
    RegisterMessageCallback(kClassID, kOnBecameInvisible, &HandleBecameInvisible, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDelete, &HandleSkinnedMeshDelete, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMesh, &HandleSkinnedMeshModified, 0);
    // Data stored under the name m_LodMesh is read into m_Mesh, the name Transfer uses.
    RegisterAllowedFieldRename(GetClassStringStatic(), "m_LodMesh", "m_Mesh");
    RegisterAllowedFieldRename(GetClassStringStatic(), "m_Animation", "m_DisableAnimationWhenOffscreen");
    // The skinning code reaches the blend shape pass through this pointer, so it must be set
    // before a job with blend shapes runs.
    SetSkinBlendShapesFunction(&SkinBlendShapes);
    InitializeBlendshapePropertyBinding();
}

void SkinnedMeshRenderer::CleanupClass()
{
    CleanupBlendshapePropertyBinding();
    // Emptied at exit: the renderers are gone by now.
    gSkinList.prev = gSkinList.next = &gSkinList;
}

void SkinnedMeshRenderer::AwakeAfterLoad(int awakeMode)
{
    // Made once and kept when the object awakes again. Without a device it stays null, and
    // PrepareSkinJob then chooses the CPU.
    if (m_GPUSkinningInfo == nullptr)
        if (GfxDevice* device = GetGfxDeviceUnchecked())
            m_GPUSkinningInfo = device->MakeGPUSkinningInfo();
    Super::AwakeAfterLoad(awakeMode);
    // Lets a reloaded renderer report its mesh faults again, even when the mesh is the same one
    // and UpdateCachedMesh resets nothing.
    m_MeshFaultsTold = 0;
    UpdateCachedMesh();
    UpdateSkinListMembership(IsGameObjectActive());
    SetTransformInfoDirty();
    // Has to follow UpdateCachedMesh, which sets the channel count. With 5 channels and 3 stored
    // weights the last two become 0; with 2 channels the third weight is dropped.
    m_BlendShapeWeights.resize(size_t(m_BlendShapeChannelCount), 0.0f);
}

void SkinnedMeshRenderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SkinnedMeshRenderer::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // Leaving the list and the animator means that neither the skinning stage nor an animator
    // event reaches the renderer while it is deactivated.
    UnlinkSkinList();
    ClearAnimatorBinding();
}

int SkinnedMeshRenderer::GetMeshID() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetInternalMeshID() : 0;
}

bool SkinnedMeshRenderer::IsGameObjectActive()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// ---------------------------------------------------------------------------------------------
// Visibility and the skin list

void SkinnedMeshRenderer::OnBecameVisible()
{
    // Set before the membership update, which reads it.
    m_SkinVisible = true;
    // Bounds that depend on bones may be out of date after a time unseen, so they are computed
    // again.
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        m_TransformDirty = 1;
    UpdateSkinListMembership(IsGameObjectActive());
    // The renderer may join the list after this frame's skinning stage has run; the flag then
    // makes Render skin on the spot instead of drawing an old pose.
    m_NeedsSkinning = true;
}

void SkinnedMeshRenderer::OnBecameInvisible()
{
    m_SkinVisible = false;
    UpdateSkinListMembership(IsGameObjectActive());
}

void SkinnedMeshRenderer::OnDidModifyMeshDelete()
{
    // Drops the raw pointer before it dangles. Skinning, bounds and drawing test it for null and
    // give up, while m_Mesh keeps its reference.
    m_CachedMesh = nullptr;
    m_BlendShapeChannelCount = 0;
}

// A renderer belongs in the list while it is visible, enabled and active. This may be called at
// any time with the state unchanged: a linked node is not linked twice, which would break the
// ring.
void SkinnedMeshRenderer::UpdateSkinListMembership(bool active)
{
    if (!m_SkinVisible)
    {
        UnlinkSkinList();
        return;
    }
    const bool should = GetEnabled() && active;
    if (should && !m_SkinNode.IsLinked())
        LinkSkinList();
    else if (!should)
        UnlinkSkinList();
}

// Inserts before the sentinel, at the tail, so renderers are skinned in the order they joined. The
// node must not be linked already.
void SkinnedMeshRenderer::LinkSkinList()
{
    m_SkinNode.prev = gSkinList.prev;
    m_SkinNode.next = &gSkinList;
    gSkinList.prev->next = &m_SkinNode;
    gSkinList.prev = &m_SkinNode;
}

void SkinnedMeshRenderer::UnlinkSkinList()
{
    // Callers need not know whether the node is linked; the pointers are nulled below so that a
    // second call returns here.
    if (!m_SkinNode.IsLinked())
        return;
    m_SkinNode.prev->next = m_SkinNode.next;
    m_SkinNode.next->prev = m_SkinNode.prev;
    m_SkinNode.prev = m_SkinNode.next = nullptr;
}

int SkinnedMeshRenderer::GetSkinListCount()
{
    int n = 0;
    for (SkinListNode* node = gSkinList.next; node != &gSkinList; node = node->next)
        ++n;
    return n;
}

// Run with the state as it is now, so it covers enabling and disabling as well as activation; the
// skin list is brought into line before the base class does its part.
void SkinnedMeshRenderer::RefreshSceneRegistration()
{
    const bool active = IsGameObjectActive();
    // Bounds that follow the bones are recomputed every frame, visible or not.
    if (GetEnabled() && active && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        SetInRendererList(true);
        SetTransformInfoDirty();
    }
    UpdateSkinListMembership(active);
    Super::RefreshSceneRegistration();
}

// ---------------------------------------------------------------------------------------------
// Mesh, bones and settings

void SkinnedMeshRenderer::SetSharedMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Deref();
    // The same mesh keeps its skin buffer and its computed bounds. The channel count and the
    // animator binding are renewed in either case, below the block.
    if (mesh != m_CachedMesh)
    {
        // Makes PrepareSkinVBO upload again and PrepareSkin send the device its skinning source
        // again.
        m_MeshChanged = true;
        m_CachedMesh = mesh;
        m_MeshFaultsTold = 0;
        SetLocalBoundsDirty();
        m_TransformDirty = 1;
        // The single node can sit in one mesh's user list at a time, so it leaves the old one
        // before it joins the new one.
        Mesh::RemoveObjectUser(m_MeshNode);
        if (mesh != nullptr)
            mesh->AddObjectUser(m_MeshNode);
    }
    m_BlendShapeChannelCount = mesh != nullptr ? mesh->GetBlendShapeData().GetChannelCount() : 0;
    // The skeleton mapping is indexed by the mesh's bone order, so it cannot outlive a change of
    // mesh.
    ClearAnimatorBinding();
}

// Explicit bones take precedence over an animator's skeleton, so a binding is of no more use once
// there are some. An empty array leaves the binding in place.
void SkinnedMeshRenderer::SetBones(const BoneArray& bones)
{
    m_Bones = bones;
    if (!m_Bones.empty())
        ClearAnimatorBinding();
}

// BakeMesh relies on the fallback: it empties m_RootBone to have the renderer's own transform used
// as the root.
Transform& SkinnedMeshRenderer::GetRootBoneTransform()
{
    if (Transform* root = m_RootBone.Deref())
        return *root;
    return GetRootTransform();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    SetInRendererList(IsGameObjectActive());
    // The two modes compute the box in different ways, so one left from the other mode must not be
    // kept.
    SetLocalBoundsDirty();
}

// The renderer's own setting wins unless it is 0, then the current quality level. Without loaded
// settings, or with no levels to pick the current one from, the default of a fresh QualitySetting
// applies.
int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    if (m_Quality != 0)
        return m_Quality;
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    if (quality == nullptr || const_cast<QualitySettings*>(quality)->GetLevels().empty())
        return QualitySetting().blendWeights;
    return quality->GetCurrent().blendWeights;
}

void SkinnedMeshRenderer::SetLocalBounds(const AABB& box)
{
    m_AABB = box;
    // Marks the given box as final; otherwise the next UpdateTransformInfo would replace it with
    // one computed from the bones or the mesh.
    m_DirtyAABB = false;
}

// Brings the bounds up to date first, so the caller sees the current pose. With
// m_UpdateWhenOffscreen the box that follows the bones is returned, otherwise the stored one.
AABB SkinnedMeshRenderer::GetLocalBounds()
{
    if (IsTransformDirty())
    {
        UpdateTransformInfo();
        ClearDirty();
    }
    return m_UpdateWhenOffscreen ? m_TransformInfo.localAABB : m_AABB;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    // The weights are not resized when the mesh changes, so both counts limit the index. With 3
    // weights and 5 channels, index 3 gives 0; with 5 weights and 3 channels it gives 0 too.
    const int count = std::min(int(m_BlendShapeWeights.size()), m_BlendShapeChannelCount);
    return index >= 0 && index < count ? m_BlendShapeWeights[size_t(index)] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
    if (index < 0 || index >= m_BlendShapeChannelCount)
    {
        ErrorString(FormatString("Array index (%d) is out of bounds (size=%d)", index, int(m_BlendShapeWeights.size())));
        return;
    }
    // Weights are filled in on demand: with none yet and 5 channels, setting index 2 makes five
    // zeros and then stores the third. As the index is below the channel count, this can only grow
    // the array.
    if (size_t(index) >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize(size_t(m_BlendShapeChannelCount), 0.0f);
    m_BlendShapeWeights[size_t(index)] = weight;
}

// ---------------------------------------------------------------------------------------------
// Skeleton

bool SkinnedMeshRenderer::GetBoneWorldMatrices(Matrix4x4f* out, int count)
{
    if (!m_Bones.empty())
    {
        // Too few bones fail; surplus ones are ignored.
        if (count <= 0 || int(m_Bones.size()) < count)
            return false;
        // A single missing bone gets the identity matrix and the rest still count; the call fails
        // only when none of the bones resolves.
        bool any = false;
        for (int i = 0; i < count; ++i)
        {
            if (Transform* bone = m_Bones[size_t(i)].Deref())
            {
                bone->CalculateLocalToWorldMatrix(out[i]);
                any = true;
            }
            else
                out[i] = Matrix4x4f::identity;
        }
        return any;
    }
    if (m_CachedMesh == nullptr || m_CachedMesh->GetBindposes().empty())
        return false;
    // Binding is lazy: every clearing of the binding is made good here or in PrepareSkinJob when
    // bones are next needed.
    if (m_BoundAnimator.Deref() == nullptr)
        BindAnimator();
    Object* animator = m_BoundAnimator.Deref();
    IAnimation* animation = GetIAnimation();
    // A mapping that failed to bind is empty, so it fails this size test as well.
    if (animator == nullptr || animation == nullptr || int(m_SkeletonMapping.size()) < count)
        return false;
    return animation->GetSkeletonBoneWorldMatrices(*animator, m_SkeletonMapping.data(), count, out);
}

// Finds the animator and maps each bind pose of the mesh to a bone of its skeleton. Failure is
// silent to the caller and shows as an empty m_SkeletonMapping, which has to be tested afterwards.
void SkinnedMeshRenderer::BindAnimator()
{
    ClearAnimatorBinding();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    const std::vector<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // Hash i names the bone of bind pose i, so unequal counts leave no way to pair them.
    if (mesh->GetBindposes().size() != hashes.size())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return;
    }
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Varav::Component* animator = gameObject != nullptr ? FindExactComponentInParents(*gameObject, kAnimatorClassID) : nullptr;
    IAnimation* animation = GetIAnimation();
    if (animator == nullptr || animation == nullptr)
        return;
    m_BoundAnimator = PPtr<Object>(animator);
    // Sized beforehand because the bind call writes through data(), one entry for each hash.
    m_SkeletonMapping.assign(hashes.size(), 0);
    if (!animation->BindSkeletonBones(*animator, hashes.data(), int(hashes.size()), m_SkeletonMapping.data()))
    {
        m_SkeletonMapping.clear();
        m_SkeletonMapping.shrink_to_fit();
    }
    // Added even when the mapping failed, so that a set m_BoundAnimator goes with a registered
    // event, which ClearAnimatorBinding removes with the same function and pointer.
    AddEvent(*animator, &HandleAnimatorEvent, this);
}

void SkinnedMeshRenderer::ClearAnimatorBinding()
{
    // Held by instance ID: an animator destroyed meanwhile took its event list with it.
    if (Object* animator = m_BoundAnimator.Deref())
        RemoveEvent(*animator, &HandleAnimatorEvent, this);
    m_BoundAnimator = PPtr<Object>();
    m_SkeletonMapping.clear();
    m_SkeletonMapping.shrink_to_fit();
}

// Joins the boxes of the vertices bound to each bone, each placed by that bone's matrix. The
// result is in the space the matrices lead to: world space for UpdateTransformInfo, the root's
// space for GetBoneBasedLocalBounds.
bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* bones, int count, MinMaxAABB& out)
{
    Mesh* mesh = m_CachedMesh;
    // Box i belongs to matrix i, so every bone index the vertices use has to lie in 0 to count -
    // 1.
    if (mesh == nullptr || mesh->GetMaxBoneIndex() >= count || mesh->GetMinBoneIndex() < 0)
        return false;
    const std::vector<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
    if (int(boxes.size()) < count)
        return false;
    out.Init();
    for (int i = 0; i < count; ++i)
    {
        const MinMaxAABB& box = boxes[size_t(i)];
        // An empty box has no extent to place, and encapsulating its corners would spoil the
        // result.
        if (box.IsEmpty())
            continue;
        AABB placed;
        TransformAABB(box.ToAABB(), bones[i], placed);
        out.Encapsulate(placed.GetMin());
        out.Encapsulate(placed.GetMax());
    }
    return true;
}

bool SkinnedMeshRenderer::GetBoneBasedLocalBounds(AABB& out)
{
    if (m_CachedMesh == nullptr)
        return false;
    const int count = int(m_CachedMesh->GetBindposes().size());
    if (count == 0)
        return false;
    BoneMatrices bones(count);
    if (!GetBoneWorldMatrices(bones.Get(), count))
        return false;
    Matrix4x4f worldToLocal;
    // Taken with the root's scale, since m_AABB is kept in the root's scaled space and
    // UpdateTransformInfo applies the full matrix to it. BakeMesh uses the variant without scale
    // instead.
    GetRootBoneTransform().GetWorldToLocalMatrix(worldToLocal);
    for (int i = 0; i < count; ++i)
        bones.Get()[i] = worldToLocal * bones.Get()[i];
    MinMaxAABB box;
    if (!CalculateBoneBasedBounds(bones.Get(), count, box))
        return false;
    // Written on success alone: UpdateTransformInfo passes m_AABB itself as out.
    out = box.ToAABB();
    return true;
}

// Without bone weights, as with a mesh that has blend shapes alone, no bone moves the vertices, so
// they stay in mesh space. A missing mesh gives false, so true also proves that m_CachedMesh is
// set.
bool SkinnedMeshRenderer::IsInMeshSpace() const
{
    return m_CachedMesh != nullptr && m_CachedMesh->GetSkin().empty();
}

// Sets the world matrix, the scale type and both boxes. They must agree with the skinned vertices,
// which PrepareSkinJob puts in the root's space by position and rotation alone.
void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform& root = GetRootBoneTransform();
    Vector3f position;
    Quaternionf rotation;
    int type = root.GetPositionAndRotationWithType(position, rotation);
    TransformInfo& info = m_TransformInfo;
    const bool meshSpace = IsInMeshSpace();
    // No bones carry the scale here, so it has to stay in the world matrix.
    if (meshSpace && type != 0)
    {
        root.CalculateLocalToWorldMatrix(info.worldMatrix);
        float uniformScale = 1.0f;
        // The mirroring bit of the transform still decides the winding.
        type = int(ComputeMatrixScaleType(info.worldMatrix, uniformScale, 1e-5f)) | (type & kOddNegativeScaleTransformType);
        info.transformType = type;
        // A uniform scale of 2 gives 0.5; a scale of 0 gives 1 rather than a division by zero.
        info.invScale = uniformScale != 0.0f ? 1.0f / uniformScale : 1.0f;
    }
    else
    {
        info.worldMatrix.SetTR(position, rotation);
        // In bone space the bones carry the scale.
        info.transformType = type & kOddNegativeScaleTransformType;
        info.invScale = 1.0f;
    }
    // Blended normals need normalising on the device.
    if (GetBonesPerVertex() != 1)
        info.transformType |= kNonUniformScaleTransformType;

    // Gets the world box straight from the posed bones and derives the local one from it. m_AABB
    // stays untouched, and when the bones cannot be had the code goes on with that stored box.
    if (m_UpdateWhenOffscreen && !meshSpace && m_CachedMesh != nullptr)
    {
        const int count = int(m_CachedMesh->GetBindposes().size());
        BoneMatrices bones(count);
        MinMaxAABB box;
        if (count > 0 && GetBoneWorldMatrices(bones.Get(), count) && CalculateBoneBasedBounds(bones.Get(), count, box))
        {
            info.worldAABB = box.ToAABB();
            // Undoes position and rotation without scale, just as worldMatrix was set above for
            // this case.
            InverseTransformAABBByPositionRotation(info.worldAABB, position, rotation, info.localAABB);
            return;
        }
    }

    // When the bones cannot be had, the box becomes empty at the origin and the flag stays set, so
    // the next update tries again.
    if (m_DirtyAABB)
    {
        if (meshSpace)
        {
            m_AABB = m_CachedMesh->GetBounds();
            m_DirtyAABB = false;
        }
        else if (GetBoneBasedLocalBounds(m_AABB))
            m_DirtyAABB = false;
        else
            m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }

    // Type 0 means no scale, so position and rotation describe the root fully and the stored box
    // is the local box as it stands.
    if (type == 0)
    {
        info.localAABB = m_AABB;
        TransformAABBByPositionRotation(m_AABB, position, rotation, info.worldAABB);
        return;
    }
    // The stored box is in the root's scaled space, the local one in a space with position and
    // rotation only. For a root at x = 5 with scale 2, a box of extent 1 around the origin becomes
    // a world box of extent 2 around x = 5 and a local box of extent 2 around the origin.
    Matrix4x4f localToWorld, placement;
    root.CalculateLocalToWorldMatrix(localToWorld);
    TransformAABB(m_AABB, localToWorld, info.worldAABB);
    placement.SetTRInverse(position, rotation);
    TransformAABB(m_AABB, placement * localToWorld, info.localAABB);
}

// ---------------------------------------------------------------------------------------------
// Skinning

void SkinnedMeshRenderer::DeleteSkinVBO()
{
    if (m_SkinVBO == nullptr)
        return;
    if (GfxDevice* device = GetGfxDeviceUnchecked())
        device->DeleteVBO(m_SkinVBO);
    // PrepareSkin compares this pointer with the current buffer. A stale one could equal the
    // address of a new buffer, and the device would not be told of the change.
    if (m_GPUSkinningInfo != nullptr)
        m_GPUSkinningInfo->SetDestinationVBO(nullptr);
    m_SkinVBO = nullptr;
}

// Read from the right, the product takes a vertex from the mesh to the bone by the bind pose, to
// the world by the bone and to the root by rootPose. count must not exceed the number of bind
// poses, and out serves as both input and output.
bool SkinnedMeshRenderer::ComputeSkinMatrices(const Matrix4x4f& rootPose, Matrix4x4f* out, int count)
{
    if (!GetBoneWorldMatrices(out, count))
        return false;
    const std::vector<Matrix4x4f>& bindPoses = m_CachedMesh->GetBindposes();
    for (int i = 0; i < count; ++i)
        out[i] = rootPose * out[i] * bindPoses[size_t(i)];
    return true;
}

// Returns false when there is nothing to deform or the upload fails. A true return leaves
// m_SkinVBO ready to be written, except when baking, where it is not touched.
bool SkinnedMeshRenderer::PrepareSkinVBO(bool hasBones, bool usesBlendShapes, bool gpu, int flags)
{
    if (!hasBones && !usesBlendShapes)
        return false;
    // Baking writes into the target mesh, so it needs no buffer of its own.
    if (flags & kSkinBake)
        return true;
    // Blend shapes rewrite the vertices, so a static stream is given up and replaced by the
    // dynamic one made below.
    if (usesBlendShapes && m_SkinVBO != nullptr && m_SkinVBO->GetStreamMode(0) == kStreamModeStatic)
        DeleteSkinVBO();
    bool created = false;
    if (m_SkinVBO == nullptr)
    {
        m_SkinVBO = GetGfxDevice().CreateVBO();
        m_SkinVBO->SetStreamMode(0, kStreamModeDynamic);
        m_SkinVBO->SetIndicesDynamic(false);
        created = true;
    }
    // Skinning rewrites stream 0 alone; indices and other streams get there through this upload.
    // It is repeated for a new buffer, a changed mesh or, on the CPU path, lost contents.
    const bool upload = created || m_MeshChanged || (!gpu && m_SkinVBO->IsVertexBufferLost());
    if (!upload)
        return true;
    // On the GPU path the flag stays set, because PrepareSkin still has to read it before clearing
    // it.
    if (!gpu)
        m_MeshChanged = false;
    return m_CachedMesh->UploadToVBO(m_SkinChannelMask, *m_SkinVBO);
}

// Fills job with all that one skinning needs. On false it holds no buffers, so the caller has
// nothing to free. With an animatorJob the bone matrices may be left for a worker, and
// skeletonPose is then set; with null they are computed before the return.
bool SkinnedMeshRenderer::PrepareSkinJob(uint32_t channelMask, int flags, SkinningJob& job, AnimatorSkinJob* animatorJob)
{
    // Cleared even if the preparation fails further down.
    m_NeedsSkinning = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return false;

    const int weightCount = std::min(int(m_BlendShapeWeights.size()), m_BlendShapeChannelCount);
    // The index of the last active channel plus one, not the number of active ones: weights 0, 50,
    // 0, 20, 0 give 4. SkinBlendShapes passes over the zeros in between.
    int activeBlendCount = 0;
    for (int i = 0; i < weightCount; ++i)
        if (m_BlendShapeWeights[size_t(i)] > kWeightEpsilon)
            activeBlendCount = i + 1;

    const int boneCount = int(mesh->GetBindposes().size());
    const bool hasChannels = mesh->GetBlendShapeData().GetChannelCount() > 0;
    bool hasBones = false, usesBlendShapes = false;
    if (boneCount > 0)
    {
        const int highestBone = mesh->GetMaxBoneIndex(), lowestBone = mesh->GetMinBoneIndex();
        // The skinning reads the bone matrix of every index as it stands, so one below 0 reads
        // before the bone array as one past it reads after it.
        if (lowestBone < 0)
        {
            TellMeshFault(kMeshFaultBoneInfluences,
                          FormatString("its vertices are weighted to bone %d, before the first of its %d bind pose(s); it is not skinned",
                                       lowestBone, boneCount));
            return false;
        }
        if (highestBone >= boneCount)
        {
            TellMeshFault(kMeshFaultBoneInfluences, FormatString("its vertices are weighted to bone %d, past its %d bind pose(s); it is not skinned",
                                                                 highestBone, boneCount));
            return false;
        }
        // One bone transform a bind pose: fewer leave bind poses without a bone (the skinning was
        // dropped with nothing said), more name bones no vertex can be weighted to.
        if (!m_Bones.empty() && int(m_Bones.size()) != boneCount)
        {
            TellMeshFault(kMeshFaultBoneCount, FormatString("it has %d bone(s) for the %d bind pose(s) of its mesh; %s", int(m_Bones.size()),
                                                            boneCount,
                                                            int(m_Bones.size()) < boneCount ? "it is not skinned" : "the first ones are used"));
            if (int(m_Bones.size()) < boneCount)
                return false;
        }
        // With bone weights, blend shapes count only while one is active, which leaves the GPU
        // open to a mesh whose shapes are all at rest. Without bone weights having channels is
        // enough, as the undeformed vertices must still reach the skin buffer.
        hasBones = !mesh->GetSkin().empty();
        usesBlendShapes = hasBones ? activeBlendCount > 0 : hasChannels;
    }
    else
        usesBlendShapes = hasChannels;

    // Cloth needs the skinned vertices in memory, and blend shapes are applied on the CPU, so both
    // rule the GPU out.
    const bool gpu = m_AttachedCloth == nullptr && m_GPUSkinningInfo != nullptr && ShouldUseGPUSkinningSetting() &&
                     (flags & kSkinAllowGPU) != 0 && hasBones && !usesBlendShapes;

    // Comes before the available channels are read, so that colours added here are in the mask
    // used for the upload.
    mesh->AddDefaultColorsIfNeeded(channelMask);
    m_SkinChannelMask = mesh->GetAvailableChannels();
    if (!PrepareSkinVBO(hasBones, usesBlendShapes, gpu, flags))
        return false;

    job.boneCount = hasBones ? boneCount : 0;
    job.blendCount = usesBlendShapes ? activeBlendCount : 0;
    job.vertexCount = int(mesh->GetVertexCount());
    job.useGPUSkinning = gpu;
    // The buffers depend on the counts above, so those must be set first. From here on each
    // failure has to call FreeOutput.
    job.AllocateBuffers();

    if (hasBones)
    {
        job.bonesPerVertex = GetBonesPerVertex();
        job.influences = mesh->GetBoneWeights(job.bonesPerVertex);
        Transform& root = GetRootBoneTransform();
        Vector3f position;
        Quaternionf rotation;
        root.GetPositionAndRotation(position, rotation);
        Matrix4x4f rootPose;
        // Cloth gets vertices moved by the root's position but not turned, so they keep the
        // world's axes. Otherwise this is the inverse of the matrix UpdateTransformInfo sets for
        // skinned meshes.
        if (flags & kSkinTranslationRoot)
            rootPose.SetTranslate(-position);
        else
            rootPose.SetTRInverse(position, rotation);

        bool computeNow = true;
        if (animatorJob != nullptr && m_Bones.empty())
        {
            // Tried again each time while the mapping is empty; if it is still empty afterwards,
            // there is no skeleton to follow and the renderer is dropped from this pass.
            if (m_SkeletonMapping.empty())
                BindAnimator();
            if (m_SkeletonMapping.empty())
            {
                job.FreeOutput();
                return false;
            }
            IAnimation* animation = GetIAnimation();
            Object* animator = m_BoundAnimator.Deref();
            void* pose = animation != nullptr && animator != nullptr ? animation->GetSkeletonPose(*animator) : nullptr;
            // These are pointers into the renderer, the mesh and the job, not copies, so none of
            // them may change until the worker has written output. Without a pose the matrices are
            // computed here after all.
            if (pose != nullptr)
            {
                animatorJob->skeletonPose = pose;
                animatorJob->mapping = m_SkeletonMapping.data();
                animatorJob->rootPose = rootPose;
                animatorJob->boneCount = boneCount;
                animatorJob->bindPoses = mesh->GetBindposes().data();
                animatorJob->output = job.boneMatrices;
                computeNow = false;
            }
        }
        if (computeNow && !ComputeSkinMatrices(rootPose, job.boneMatrices, boneCount))
        {
            job.FreeOutput();
            return false;
        }
    }

    if (job.blendCount > 0)
    {
        // The weights are copied, so setting one later does not alter this job; the shape data is
        // shared with the mesh by pointer.
        std::memcpy(job.blendWeights, m_BlendShapeWeights.data(), size_t(job.blendCount) * sizeof(float));
        job.blendShapes = &mesh->GetBlendShapeData();
    }

    const VertexData& vertices = mesh->GetVertexData();
    const StreamInfo& stream = vertices.GetStream(0);
    job.inVertices = vertices.GetDataPtr() + stream.offset;
    // Input and output share a stride because stream 0 is written back in the layout it was read
    // in.
    job.inStride = job.outStride = stream.stride;
    if (stream.channelMask & ~uint32_t(kSkinnableStreamChannels))
        ErrorString(FormatString("Skinned mesh stream should contain only positions, normals and tangents. channelMask was %x",
                                 stream.channelMask));
    // The device gets the layout from PrepareSkin instead, so the offsets below serve the CPU path
    // alone.
    if (gpu)
        return true;

    const ChannelInfo& normal = vertices.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = vertices.GetChannel(kShaderChannelTangent);
    // Offsets are applied to stream 0, so a normal or tangent stored in another stream is treated
    // as absent.
    job.hasNormals = normal.IsValid() && normal.stream == 0;
    job.normalOffset = normal.offset;
    job.hasTangents = tangent.IsValid() && tangent.stream == 0;
    job.tangentOffset = tangent.offset;
    // Room for all of stream 0: a stride of 40 with 1000 vertices takes 40000 bytes. The job
    // points into this vector, so it must not be resized until the results have been used.
    if (flags & kSkinToCPUBuffer)
    {
        m_CPUSkinBuffer.resize(size_t(stream.stride) * size_t(job.vertexCount));
        job.outVertices = m_CPUSkinBuffer.data();
    }
    return true;
}

// Adds the device's side to PrepareSkinJob, which BakeMesh calls directly because it does without.
// The source vertices and influences are sent only when something about them has changed; the
// bones follow each time in SubmitSkin.
bool SkinnedMeshRenderer::PrepareSkin(uint32_t channelMask, int flags, SkinningJob& job, AnimatorSkinJob* animatorJob)
{
    if (!PrepareSkinJob(channelMask, flags, job, animatorJob))
        return false;
    if (!job.useGPUSkinning)
        return true;
    // A quality change (another bones per vertex) or a skin buffer made again must reach the
    // device as well, or it goes on skinning the old influences into a buffer no longer drawn.
    if (!m_GPUSourceSet || m_MeshChanged || m_GPUSkinningInfo->GetBonesPerVertex() != job.bonesPerVertex ||
        m_GPUSkinningInfo->GetDestinationVBO() != m_SkinVBO)
    {
        // Tells the device whether it replaces an earlier source or gets its first one.
        const bool rewrite = m_MeshChanged || m_GPUSourceSet;
        Mesh& mesh = *m_CachedMesh;
        VertexBufferData described;
        mesh.FillVertexBufferData(m_SkinChannelMask, described);
        const VertexData& vertices = mesh.GetVertexData();
        const StreamInfo& stream = vertices.GetStream(0);
        m_GPUSkinningInfo->SetVertexCount(int(mesh.GetVertexCount()));
        m_GPUSkinningInfo->SetChannelMap(stream.channelMask);
        m_GPUSkinningInfo->SetStride(stream.stride);
        m_GPUSkinningInfo->SetDestinationVBO(m_SkinVBO);
        m_GPUSkinningInfo->SetBonesPerVertex(job.bonesPerVertex);
        GetGfxDevice().SetGPUSkinningSource(m_GPUSkinningInfo, vertices.GetDataPtr() + stream.offset, job.influences, rewrite);
        m_GPUSourceSet = true;
    }
    job.gpuSkinningInfo = m_GPUSkinningInfo;
    // PrepareSkinVBO left the flag set for the test above; both uploads are done now.
    m_MeshChanged = false;
    return true;
}

void SkinnedMeshRenderer::SubmitSkin(SkinningJob& job, bool lastGPUJob, uint32_t fence, int flags)
{
    GfxDevice& device = GetGfxDevice();
    if (job.useGPUSkinning)
    {
        device.SetGPUSkinningBones(job.gpuSkinningInfo, job.boneCount, job.boneMatrices);
        // The device has been given the matrices by now, so the job's buffers can go. On the CPU
        // path below they stay with the job handed to AddSkinningJob.
        job.FreeOutput();
        device.RunGPUSkinning(job.gpuSkinningInfo, lastGPUJob);
        return;
    }
    // Marks the mesh as in use up to this fence, so code about to change its vertices can wait, as
    // BakeMesh does for its target.
    m_CachedMesh->SetDeviceFence(fence);
    // A null buffer means that the result goes to job.outVertices, the CPU buffer meant for cloth.
    device.AddSkinningJob(job, (flags & kSkinToCPUBuffer) ? nullptr : m_SkinVBO);
}

// Skins this one renderer during drawing. Flags of 0 rule out the GPU and the cloth buffer, and
// the null animator job has the bone matrices computed at once.
bool SkinnedMeshRenderer::SkinNow(uint32_t channelMask)
{
    GfxDevice& device = GetGfxDevice();
    const uint32_t fence = device.GetNextFence();
    device.BeginSkinningJobs(1);
    SkinningJob job;
    job.Clear();
    const bool prepared = PrepareSkin(channelMask, 0, job, nullptr);
    if (prepared)
        SubmitSkin(job, false, fence, 0);
    // Reached even when the preparation failed, since the jobs opened above must be closed.
    device.EndSkinningJobs();
    device.InsertFence();
    return prepared;
}

// One pass over the skin list in four steps: prepare each renderer, let workers finish the
// animator matrices, submit, then hand cloth its buffers. Path 0 takes the renderers with cloth
// and other paths take those without, so each renderer is skinned in one kind of pass.
void SkinnedMeshRenderer::UpdateAllSkinning(int renderPath, std::vector<SkinnedMeshRenderer*>* out)
{
    // The player's world is always playing.
    const int flags = renderPath != 0 ? kSkinAllowGPU : (kSkinToCPUBuffer | kSkinTranslationRoot);
    if (out != nullptr)
        out->clear();
    const int n = GetSkinListCount();
    if (n == 0)
        return;
    // Sized for the whole list at once. Workers get pointers into animatorJobs, so the arrays must
    // not grow later.
    TempArray<SkinnedMeshRenderer*> renderers(size_t(n), nullptr);
    TempArray<SkinningJob> jobs(static_cast<size_t>(n));
    TempArray<AnimatorSkinJob> animatorJobs(static_cast<size_t>(n));
    int kept = 0, animated = 0, lastGPU = -1;
    for (SkinListNode* node = gSkinList.next; node != &gSkinList; node = node->next)
    {
        SkinnedMeshRenderer& renderer = *node->owner;
        const bool cloth = renderer.m_AttachedCloth != nullptr;
        // Path 0 skips a renderer without cloth (false == false), path 1 one with cloth (true ==
        // true).
        if (cloth == (renderPath != 0))
            continue;
        SkinningJob& job = jobs[size_t(kept)];
        AnimatorSkinJob& animatorJob = animatorJobs[size_t(animated)];
        // A slot is used again when the renderer before it failed or needed no animator job, so
        // both are wiped first.
        job.Clear();
        std::memset(static_cast<void*>(&animatorJob), 0, sizeof(animatorJob));
        if (!renderer.PrepareSkin(renderer.m_SkinChannelMask, flags, job, &animatorJob))
            continue;
        renderers[size_t(kept)] = &renderer;
        // Ends up as the last GPU job, which SubmitSkin has to point out to the device; it stays
        // -1 without any.
        if (job.useGPUSkinning)
            lastGPU = kept;
        ++kept;
        if (animatorJob.skeletonPose != nullptr)
            ++animated;
    }

    IAnimation* animation = GetIAnimation();
    IAnimation::SkinMatricesJobFunction function = animated > 0 && animation != nullptr ? animation->GetSkinMatricesJobFunction() : nullptr;
    if (function != nullptr)
    {
        JobScheduler* scheduler = GetJobScheduler();
        const int group = scheduler != nullptr ? scheduler->BeginGroup(animated) : -1;
        for (int i = 0; i < animated; ++i)
        {
            // Without a scheduler or a group the same function runs right here, with the same
            // result.
            if (group >= 0)
                scheduler->SubmitJob(group, function, &animatorJobs[size_t(i)], nullptr);
            else
                function(&animatorJobs[size_t(i)]);
        }
        if (group >= 0)
            scheduler->WaitForGroup(group);
    }

    if (kept == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const uint32_t fence = device.GetNextFence();
    device.BeginSkinningJobs(kept);
    for (int i = 0; i < kept; ++i)
        renderers[size_t(i)]->SubmitSkin(jobs[size_t(i)], i == lastGPU, fence, flags);
    device.EndSkinningJobs();
    device.InsertFence();
    // The jobs array still holds each output pointer and its offsets, which describe
    // m_CPUSkinBuffer.
    if (renderPath == 0)
        for (int i = 0; i < kept; ++i)
            HandSkinToCloth(*renderers[size_t(i)], jobs[size_t(i)]);
    if (out != nullptr)
        out->assign(renderers.begin(), renderers.begin() + kept);
}

void SkinnedMeshRenderer::HandSkinToCloth(SkinnedMeshRenderer& renderer, const SkinningJob& job)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr || renderer.m_AttachedCloth == nullptr || job.outVertices == nullptr)
        return;
    uint8_t* out = static_cast<uint8_t*>(job.outVertices);
    // Cloth works directly in the renderer's buffer. Normals and tangents are interleaved with the
    // positions, so their addresses are the start plus an offset, or null when stream 0 lacks
    // them.
    physics->SetUpSkinnedClothBuffers(renderer.m_AttachedCloth, out, job.hasNormals ? out + job.normalOffset : nullptr,
                                  job.hasTangents ? out + job.tangentOffset : nullptr, job.outStride);
}

// Copies the CPU buffers into the skin buffers. A renderer with nothing skinned, no buffer or a
// failed mapping is passed over and the others go on.
void SkinnedMeshRenderer::UploadClothResults(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        if (renderer->m_CPUSkinBuffer.empty() || renderer->m_SkinVBO == nullptr)
            continue;
        VertexStreamData mapped = {};
        if (!renderer->m_SkinVBO->MapVertexStream(mapped, 0))
            continue;
        // The CPU buffer was sized as stride times vertex count of stream 0, so it replaces that
        // stream as a whole.
        std::memcpy(mapped.buffer, renderer->m_CPUSkinBuffer.data(), renderer->m_CPUSkinBuffer.size());
        renderer->m_SkinVBO->UnmapVertexStream(0);
    }
}

void SkinnedMeshRenderer::TellMeshFault(MeshFault fault, const std::string& text)
{
    // Each kind of fault has its own bit and is told once, or a bad mesh would log in every frame.
    // A new mesh or a reload clears the bits.
    if ((m_MeshFaultsTold & fault) != 0)
        return;
    m_MeshFaultsTold |= fault;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Mesh* mesh = m_CachedMesh;
    const char* lead = fault == kMeshFaultNoSkin ? "SkinnedMeshRenderer requires a mesh with skinning or blendshape information"
                                                 : "Bone influences do not match bones";
    ErrorStringObject(FormatString("%s: the SkinnedMeshRenderer of game object '%s'%s draws mesh '%s'%s, and %s.", lead,
                                   gameObject != nullptr ? gameObject->GetName() : "", m_StoredFile.InFilePhrase().c_str(),
                                   mesh != nullptr ? mesh->GetName() : "", mesh != nullptr ? InStoredFilePhrase(mesh->GetInstanceID()).c_str() : "",
                                   text.c_str()),
                      GetInstanceID());
}

void SkinnedMeshRenderer::Render(int subsetIndex, const VertexChannelBindings& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if (mesh->GetSkin().empty() && mesh->GetBlendShapeData().GetChannelCount() == 0)
    {
        TellMeshFault(kMeshFaultNoSkin, "it has neither bone weights nor blend shapes; nothing is drawn");
        return;
    }
    // Normally the skinning stage has done this already. These are the cases where the buffer is
    // missing, lost or older than the mesh or the renderer's visibility.
    if (m_NeedsSkinning || m_MeshChanged || m_SkinVBO == nullptr || m_SkinVBO->IsVertexBufferLost())
    {
        // Cloth needs normals even when the shader does not read them.
        const uint32_t mask = channels.sourceMask | (m_AttachedCloth != nullptr ? uint32_t(kShaderChannelMaskNormal) : 0u);
        if (!SkinNow(mask))
            return;
    }
    if (mesh->GetSubMeshCount() == 0 || m_SkinVBO == nullptr)
        return;
    const SubMesh& sub = GetSubMeshClamped(*mesh, subsetIndex);
    m_SkinVBO->DrawVBO(channels, sub.firstByte, sub.indexCount, sub.topology, sub.firstVertex, sub.vertexCount);
}

// Writes the current pose into target as a plain mesh. It runs on the CPU and at once, since
// kSkinBake leaves out the GPU flag and no device job is submitted.
void SkinnedMeshRenderer::BakeMesh(Mesh& target)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    // The renderer's own transform is the root of the baked vertices.
    const PPtr<Transform> savedRoot = m_RootBone;
    // There must be no early return between here and the last line, which puts the root bone back.
    m_RootBone = PPtr<Transform>();
    SkinningJob job;
    job.Clear();
    if (PrepareSkinJob(mesh->GetAvailableChannels(), kSkinBake, job, nullptr))
    {
        const uint32_t n = mesh->GetVertexCount();
        const uint32_t channels = mesh->GetAvailableChannels();
        // The device may still be reading the target's old vertices, which are resized next.
        target.WaitOnDeviceFence();
        // The baked vertices are already posed, so bone weights would deform them a second time.
        target.SetBoneWeights(nullptr, 0);
        target.ResizeVertices(n, channels, mesh->GetStreamsLayout(), mesh->GetChannelsLayout());
        VertexData& out = target.GetVertexData();
        // Skinning writes straight into the target's stream 0, which has the source's layout after
        // the resize above.
        job.outVertices = out.GetDataPtr() + out.GetStream(0).offset;
        DeformSkinnedMesh(job);
        job.FreeOutput();
        // Skinning fills stream 0 alone. With channels 0x2B and a stream 0 mask of 0x23, 0x08
        // remains to be copied unchanged.
        const uint32_t outsideStream0 = channels & ~mesh->GetVertexData().GetStream(0).channelMask;
        if (outsideStream0 != 0)
            out.CopyChannelsFrom(int(n), outsideStream0, mesh->GetVertexData());
        target.CopyIndicesAndSubMeshes(*mesh);
        target.SetChannelsDirty(target.GetAvailableChannels(), true);

        const int count = int(mesh->GetBindposes().size());
        if (count > 0)
        {
            BoneMatrices bones(count);
            if (GetBoneWorldMatrices(bones.Get(), count))
            {
                Matrix4x4f worldToLocal;
                // Without scale, because the vertices were brought to the root by position and
                // rotation alone and the bounds have to match them.
                GetRootBoneTransform().GetWorldToLocalMatrixNoScale(worldToLocal);
                for (int i = 0; i < count; ++i)
                    bones.Get()[i] = worldToLocal * bones.Get()[i];
                MinMaxAABB box;
                if (CalculateBoneBasedBounds(bones.Get(), count, box))
                    target.SetBounds(box.ToAABB());
            }
        }
    }
    m_RootBone = savedRoot;
}

// ---------------------------------------------------------------------------------------------
// Blend shapes

void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, float weight, const SkinningJob& job,
                          void* destination)
{
    // Also drops negative weights, which SkinBlendShapes passes for the lower frame when the
    // weight is past the last one.
    if (weight <= kWeightEpsilon)
        return;
    weight = std::min(weight, 1.0f);
    const size_t first = frame.firstVertex;
    if (first > data.vertices.size())
        return;
    // Keeps a frame's range inside the data: with 100 deltas, a frame of 20 starting at 90 ends at
    // 100.
    const size_t last = std::min(data.vertices.size(), first + frame.vertexCount);
    // Tangents are changed only along with normals; normals may be changed alone.
    const bool normalsAndTangents = job.hasNormals && job.hasTangents && frame.hasNormals && frame.hasTangents;
    const bool normals = job.hasNormals && frame.hasNormals;
    uint8_t* base = static_cast<uint8_t*>(destination);
    for (size_t d = first; d < last; ++d)
    {
        const BlendShapeVertex& delta = data.vertices[d];
        // Deltas are sparse and name their vertex, so an index past the mesh is skipped before it
        // becomes an address.
        if (delta.index >= uint32_t(job.vertexCount))
            continue;
        uint8_t* vertex = base + size_t(delta.index) * size_t(job.inStride);
        float v[3];
        // Copied out and back because the byte buffer promises no alignment for floats; 12 bytes
        // are three of them.
        std::memcpy(v, vertex, 12);
        v[0] += weight * delta.vertex.x;
        v[1] += weight * delta.vertex.y;
        v[2] += weight * delta.vertex.z;
        std::memcpy(vertex, v, 12);
        if (normals)
        {
            std::memcpy(v, vertex + job.normalOffset, 12);
            v[0] += weight * delta.normal.x;
            v[1] += weight * delta.normal.y;
            v[2] += weight * delta.normal.z;
            std::memcpy(vertex + job.normalOffset, v, 12);
        }
        if (normalsAndTangents)
        {
            // Three floats again, so a fourth tangent component keeps its value.
            std::memcpy(v, vertex + job.tangentOffset, 12);
            v[0] += weight * delta.tangent.x;
            v[1] += weight * delta.tangent.y;
            v[2] += weight * delta.tangent.z;
            std::memcpy(vertex + job.tangentOffset, v, 12);
        }
    }
}

void SkinBlendShapes(const SkinningJob& job, void* destination)
{
    // Deltas are added to what is in the buffer, so it starts as a copy of the undeformed
    // vertices, with all the other bytes of each stride. destination must have room for that.
    std::memcpy(destination, job.inVertices, size_t(job.inStride) * size_t(std::max(job.vertexCount, 0)));
    const BlendShapeData& data = *job.blendShapes;
    const int channels = std::min(job.blendCount, data.GetChannelCount());
    for (int i = 0; i < channels; ++i)
    {
        const float w = job.blendWeights[i];
        if (w <= kWeightEpsilon)
            continue;
        const MeshBlendShapeChannel& channel = data.channels[size_t(i)];
        // A channel whose frames point outside the data is skipped rather than read past the end.
        if (channel.frameCount <= 0 || channel.frameIndex < 0 || size_t(channel.frameIndex) + size_t(channel.frameCount) > data.shapes.size() ||
            size_t(channel.frameIndex) + size_t(channel.frameCount) > data.fullWeights.size())
            continue;
        const MeshBlendShape* frames = &data.shapes[size_t(channel.frameIndex)];
        const float* full = &data.fullWeights[size_t(channel.frameIndex)];
        // Below the first frame the shape fades in from nothing: weight 25 with a full weight of
        // 50 applies half of it. A full weight of 0 would divide by zero, so the frame is applied
        // whole.
        if (w < full[0] || channel.frameCount == 1)
        {
            ApplyBlendShapeFrame(frames[0], data, full[0] > 0.0f ? w / full[0] : 1.0f, job, destination);
            continue;
        }
        // Past the last frame's full weight the search stops at the last frame, which then gets
        // weight 1 (capped): the shape is clamped there rather than extrapolated.
        int k = 1;
        // Finds the pair of frames around w. With full weights 30, 60 and 100 and w = 75, k moves
        // to 2 and t is 15 / 40 = 0.375, so frame 1 gets 0.625 and frame 2 gets 0.375.
        while (k < channel.frameCount - 1 && full[k] < w)
            ++k;
        const float span = full[k] - full[k - 1];
        const float t = span > 0.0f ? (w - full[k - 1]) / span : 1.0f;
        // For w = 120 in the same example t is 1.5: this call gets -0.5 and does nothing, and the
        // next one is capped at 1.
        ApplyBlendShapeFrame(frames[k - 1], data, 1.0f - t, job, destination);
        ApplyBlendShapeFrame(frames[k], data, t, job, destination);
    }
}

// ---------------------------------------------------------------------------------------------

namespace
{
// m_Bones read while the file keeps the array in its resource image: a count and a byte offset in
// the stream, then each entry there as stored inline (file ID and path ID, 8 bytes), translated as
// an inline reference is. A negative count or offset, or a range outside the image, leaves no
// bones; the offer is spent either way.
void ReadBonesFromResourceImage(CacheBlockReader& reader, TransferFlags flags, SkinnedMeshRenderer::BoneArray& bones)
{
    uint32_t count = 0;
    const uint8_t* data = reader.ReadResourceImageArray(sizeof(FileIDAndPathID), count);
    bones.clear();
    if (data == nullptr)
        return;
    bones.resize(size_t(count));
    for (size_t i = 0; i < bones.size(); ++i)
    {
        FileIDAndPathID stored;
        // Copied because the image gives no promise of alignment for the entry.
        std::memcpy(&stored, data + i * sizeof(FileIDAndPathID), sizeof(stored));
        // Without the flag the stored file ID already is the instance ID; with it, the pair is
        // translated into one.
        int32_t instanceID = stored.fileID;
        if (flags & kTransferFileRelativeReferences)
            LocalFileAndPathIDToInstanceID(stored, instanceID);
        bones[i] = PPtr<Transform>(instanceID);
    }
}
} // namespace

// The order of calls is the stored layout, so fields and alignments must not be moved. Each Align
// pads after data that may end off a boundary, such as the one-byte flags.
template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", 0x800);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 0x800);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    bool bonesFromImage = false;
    if constexpr (TransferFunction::IsReading())
        if (transfer.GetCachedReader().GetActiveResourceImage() != nullptr)
        {
            ReadBonesFromResourceImage(transfer.GetCachedReader(), transfer.GetFlags(), m_Bones);
            bonesFromImage = true;
        }
    // The bones come from one source or the other; reading them here as well would take the bytes
    // of the following fields.
    if (!bonesFromImage)
        transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    TransferAABB(transfer, m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
    // Only a real read of an object has a file to remember, which TellMeshFault later names in its
    // message.
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() && !TransferFunction::IsTypeTreeTransfer())
        m_StoredFile.TakeWhileRead(GetInstanceID());
}

void RegisterSkinnedMeshRendererClass()
{
    RegisterClassRecord();
    SetSkinBlendShapesFunction(&SkinBlendShapes);
    // The player loop reaches skinning through this pointer, so nothing is skinned by the stage
    // until this has run.
    GetPlayerLoopStages().updateAllSkinning = &RunSkinningStage;
}

void InstallSkinnedMeshRendererRecord()
{
    // Stores the function for later; the class itself is registered when that function is called.
    SetEngineClassRegistrationRecord(SkinnedMeshRenderer::kClassID, &RegisterClassRecord);
}
