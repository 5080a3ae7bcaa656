#pragma once
// Draws a mesh deformed every frame by a skeleton of bone transforms and by blend-shape weights.
// The bones come from m_Bones, or, when that is empty, from an Animator in the parents through
// the animation module. A visible, enabled, active renderer sits in the process-wide skin list
// and is deformed once per frame by UpdateAllSkinning into its own vertex buffer (on the job
// workers, or by the device itself when it skins on the GPU); one that becomes visible after that
// pass is skinned on demand before its first draw.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/StoredFileNote.h"

class GPUSkinningInfo;
class SkinnedMeshRenderer;
class Transform;
class VBO;
struct AnimatorSkinJob;
struct SkinningJob;

// A link of the skin list; the sentinel's owner is null.
struct SkinListNode
{
    SkinListNode* prev = nullptr;
    SkinListNode* next = nullptr;
    SkinnedMeshRenderer* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
};

enum SkinFlags
{
    // No vertex buffer is made or filled: the output is a baked mesh.
    kSkinBake = 1,
    // The output stays in the renderer's CPU skin buffer (cloth).
    kSkinToCPUBuffer = 2,
    // The root pose is a pure translation by minus the root position.
    kSkinTranslationRoot = 4,
    kSkinAllowGPU = 8
};

class SkinnedMeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer, 137)
public:
    typedef std::vector<PPtr<Transform>, stl_allocator<PPtr<Transform>, kMemRenderer>> BoneArray;
    typedef std::vector<float, stl_allocator<float, kMemRenderer>> WeightArray;
    typedef std::vector<uint16_t, stl_allocator<uint16_t, kMemRenderer>> MappingArray;
    typedef std::vector<uint8_t, stl_allocator<uint8_t, kMemSkinning>> ByteArray;

    SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    // Message handlers and the two field renames; the blend-shape binding is made here and freed
    // by CleanupClass.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    void Deactivate(int operation) override;
    void UpdateTransformInfo() override;
    void RefreshSceneRegistration() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    int GetMeshID() const override;

    void OnBecameVisible();
    void OnBecameInvisible();
    void OnDidModifyMeshDelete();
    void OnDidModifyMesh() { m_MeshChanged = true; }

    // The mesh.
    void SetSharedMesh(Mesh* mesh);
    Mesh* GetMesh() const { return m_Mesh.Deref(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void UpdateCachedMesh();

    // The skeleton.
    void SetBones(const BoneArray& bones);
    const BoneArray& GetBones() const { return m_Bones; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    Transform& GetRootBoneTransform();
    // One local-to-world matrix per bone of m_Bones, or of the bound animator's skeleton.
    bool GetBoneWorldMatrices(Matrix4x4f* out, int count);
    // The bones' bounds: every non-empty bind-space bone box placed by its bone matrix.
    bool CalculateBoneBasedBounds(const Matrix4x4f* bones, int count, MinMaxAABB& out);
    void BindAnimator();
    void ClearAnimatorBinding();
    Object* GetBoundAnimator() const { return m_BoundAnimator.Deref(); }
    const MappingArray& GetSkeletonMapping() const { return m_SkeletonMapping; }

    // Settings and bounds.
    void SetUpdateWhenOffscreen(bool update);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetQuality(int quality) { m_Quality = quality; }
    int GetQuality() const { return m_Quality; }
    // m_Quality, or the quality level's blend weights when it is 0.
    int GetBonesPerVertex() const;
    void SetLocalBounds(const AABB& box);
    AABB GetLocalBounds();
    const AABB& GetStoredAABB() const { return m_AABB; }
    bool IsAABBDirty() const { return m_DirtyAABB; }

    // Blend shapes.
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);
    const WeightArray& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    int GetBlendShapeChannelCount() const { return m_BlendShapeChannelCount; }

    // The mesh deformed as it stands now, in the renderer's own transform space, into the target.
    void BakeMesh(Mesh& target);

    // Skinning.
    bool PrepareSkin(uint32_t channelMask, int flags, SkinningJob& job, AnimatorSkinJob* animatorJob);
    bool PrepareSkinJob(uint32_t channelMask, int flags, SkinningJob& job, AnimatorSkinJob* animatorJob);
    bool PrepareSkinVBO(bool hasBones, bool usesBlendShapes, bool gpu, int flags);
    void SubmitSkin(SkinningJob& job, bool lastGPUJob, uint32_t fence, int flags);
    bool ComputeSkinMatrices(const Matrix4x4f& rootPose, Matrix4x4f* out, int count);
    bool SkinNow(uint32_t channelMask);
    // The per-frame pass over the skin list: the render path (1) before the cameras, the physics
    // path (0) in the physics step, whose skinned renderers go to the list when one is given.
    static void UpdateAllSkinning(int renderPath, std::vector<SkinnedMeshRenderer*>* out);
    static void UploadClothResults(const std::vector<SkinnedMeshRenderer*>& renderers);
    static void HandSkinToCloth(SkinnedMeshRenderer& renderer, const SkinningJob& job);
    static int GetSkinListCount();

    void SetAttachedCloth(void* cloth) { m_AttachedCloth = cloth; }
    void* GetAttachedCloth() const { return m_AttachedCloth; }
    VBO* GetSkinVBO() const { return m_SkinVBO; }
    GPUSkinningInfo* GetGPUSkinningInfo() const { return m_GPUSkinningInfo; }
    const ByteArray& GetCPUSkinBuffer() const { return m_CPUSkinBuffer; }
    bool IsInSkinList() const { return m_SkinNode.IsLinked(); }
    bool GetNeedsSkinning() const { return m_NeedsSkinning; }
    bool GetMeshChanged() const { return m_MeshChanged; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void UpdateSkinListMembership(bool active);
    void LinkSkinList();
    void UnlinkSkinList();
    bool IsGameObjectActive();
    bool IsInMeshSpace() const;
    bool GetBoneBasedLocalBounds(AABB& out);
    void DeleteSkinVBO();
    // The renderer's words about a mesh it cannot skin, once for each kind of fault, mesh and load:
    // they came every frame, naming nothing.
    enum MeshFault : uint8_t
    {
        kMeshFaultNoSkin = 1,
        kMeshFaultBoneInfluences = 2,
        kMeshFaultBoneCount = 4
    };
    void TellMeshFault(MeshFault fault, const std::string& text);

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh;
    BoneArray m_Bones;
    PPtr<Transform> m_RootBone;
    MappingArray m_SkeletonMapping;
    // By instance ID: the animator may be destroyed while bound.
    PPtr<Object> m_BoundAnimator;
    int m_BlendShapeChannelCount;
    WeightArray m_BlendShapeWeights;
    AABB m_AABB;
    int m_Quality;
    bool m_UpdateWhenOffscreen;
    bool m_DirtyAABB;
    bool m_SkinVisible;
    VBO* m_SkinVBO;
    ByteArray m_CPUSkinBuffer;
    uint32_t m_SkinChannelMask;
    bool m_MeshChanged;
    bool m_NeedsSkinning;
    void* m_AttachedCloth;
    GPUSkinningInfo* m_GPUSkinningInfo;
    // The GPU skinning info holds the mesh's source vertices.
    bool m_GPUSourceSet;
    MeshUserNode m_MeshNode;
    SkinListNode m_SkinNode;
    StoredFileNote m_StoredFile;
    uint8_t m_MeshFaultsTold = 0;
};

// Blend shapes of a job: the input copied into the destination, then each active channel's
// frames added with their weights. Installed into the device-core skinning by
// RegisterSkinnedMeshRendererClass.
void SkinBlendShapes(const SkinningJob& job, void* destination);
void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, float weight, const SkinningJob& job,
                          void* destination);

// Registers the class, installs the blend-shape step of the device's skinning and the player
// loop's skinning stage. Its engine class record is installed when the program starts.
void RegisterSkinnedMeshRendererClass();

// Installs the class's engine registration record (Runtime/Core/Registration).
void InstallSkinnedMeshRendererRecord();
