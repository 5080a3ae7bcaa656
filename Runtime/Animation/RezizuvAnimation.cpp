/*
 * Answers skinning and clip-sampling requests for animators through the installed IAnimation
 * object. BindSkeletonBones turns bone name hashes into 16-bit skeleton node indices. Index arrays
 * of that form are read by the skinning job and by GetSkeletonBoneWorldMatrices, which both build
 * their matrices through NodeMatrix. Poses come from the animator's runtime once it has been
 * evaluated; before that, GetSkeletonBoneWorldMatrices builds one from the avatar's default pose.
 * The functions at the end install and remove the object along with the Animator class.
 */
#include "Runtime/Animation/RezizuvAnimation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/ClipSampling.h"
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/Maths.h"
#include "Runtime/Animation/Rezizuv/RezizuvAllocator.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/VectorKernels.h"

namespace rezizuv_animation_detail
{
Animator* AsAnimator(Object& object)
{
    // The class check is what makes the static cast valid; any other object gives null, which the
    // callers turn into a null or false result.
    return object.IsDerivedFrom(Animator::GetClassIDStatic()) ? static_cast<Animator*>(&object) : nullptr;
}

const rezizuv::SkeletonPose* EvaluatedPose(const Animator& animator)
{
    const AnimatorRuntime& runtime = animator.GetRuntime();
    // The ready flag lives in the avatar memory, so the null tests must come before it. The pose
    // returned still belongs to the runtime.
    if (runtime.m_AvatarConstant == nullptr || runtime.m_AvatarMemory == nullptr || runtime.m_AvatarOutput == nullptr ||
        !runtime.m_AvatarMemory->m_SkeletonPoseOutputReady)
        return nullptr;
    return runtime.m_AvatarOutput->m_SkeletonPoseOutput;
}

// A mapping entry outside the pose (a stale or foreign index array) reads nothing beyond it.
Matrix4x4f NodeMatrix(const rezizuv::SkeletonPose& pose, uint16_t node)
{
    // For example, 65535, which BindSkeletonBones stores for a bone it can't find, gives identity
    // in any pose of 65535 nodes or fewer.
    if (node >= pose.m_Count)
        return Matrix4x4f::identity;
    return RezizuvBoneMatrix(pose.m_X.Get()[node]);
}

rezizuv::float4 PositionLanes(const Vector3f& v, float w) { return rezizuv::float4(v.x, v.y, v.z, w); }
} // namespace rezizuv_animation_detail

Matrix4x4f RezizuvBoneMatrix(const rezizuv::xform& x)
{
    // The refined reciprocal square root instead of a division; a zero rotation is the caller's.
    const rezizuv::float4 q = rezizuv::normalize(x.q);
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(x.t.x(), x.t.y(), x.t.z()), Quaternionf(q.x(), q.y(), q.z(), q.w()),
                  Vector3f(x.s.x(), x.s.y(), x.s.z()));
    return matrix;
}

int32_t AnimatorSkinningJob(void* animatorSkinJob)
{
    AnimatorSkinJob& job = *static_cast<AnimatorSkinJob*>(animatorSkinJob);
    // The pose is dereferenced unchecked, so the job needs a non-null one, and mapping, bindPoses
    // and output must each hold boneCount entries.
    const rezizuv::SkeletonPose& pose = *static_cast<const rezizuv::SkeletonPose*>(job.skeletonPose);
    for (int i = 0; i < job.boneCount; ++i)
        job.output[i] = rezizuv_animation_detail::NodeMatrix(pose, job.mapping[i]);
    // Each product reads its inputs before writing, so the output doubles as the bone array.
    if (job.boneCount > 0)
        MultiplyMatrixArrayWithBase4x4(&job.rootPose, job.output, job.bindPoses, job.output, size_t(job.boneCount));
    return 0;
}

void RezizuvAnimation::SampleAnimation(Varav::GameObject& gameObject, Object& clip, float time)
{
    if (!clip.IsDerivedFrom(AnimationClip::GetClassIDStatic()))
        return;
    // The call below needs its leading ::, since the member function of the same name would
    // otherwise hide the free one.
    AnimationClip& animationClip = static_cast<AnimationClip&>(clip);
    ::SampleAnimation(gameObject, animationClip, time, animationClip.GetWrapMode());
}

// Hands out the runtime's own pose, not a copy, or null while none is ready. It is the type
// AnimatorSkinningJob casts its skeletonPose back to.
void* RezizuvAnimation::GetSkeletonPose(Object& animator)
{
    Animator* self = rezizuv_animation_detail::AsAnimator(animator);
    if (self == nullptr)
        return nullptr;
    return const_cast<rezizuv::SkeletonPose*>(rezizuv_animation_detail::EvaluatedPose(*self));
}

// Every false return comes before the first write to out, so a failed call leaves the array
// untouched.
bool RezizuvAnimation::GetSkeletonBoneWorldMatrices(Object& animator, const uint16_t* mapping, int count, Matrix4x4f* out)
{
    using namespace rezizuv_animation_detail;
    Animator* self = AsAnimator(animator);
    if (self == nullptr)
        return false;
    if (const rezizuv::SkeletonPose* pose = EvaluatedPose(*self))
    {
        for (int i = 0; i < count; ++i)
            out[i] = NodeMatrix(*pose, mapping[i]);
        return true;
    }

    // Not evaluated yet: the avatar's default pose, standing where the game object stands.
    const rezizuv::AvatarConstant* constant = self->GetBoundAvatarConstant();
    if (constant == nullptr)
    {
        Avatar* avatar = self->GetAvatar();
        constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    }
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull() || constant->m_DefaultPose.IsNull())
        return false;
    const rezizuv::Skeleton& skeleton = *constant->m_AvatarSkeleton.Get();

    rezizuv::memory::RezizuvAllocator allocator(kMemAnimation);
    // Placing the root and computing globals both write to the pose, so they work on a scratch
    // copy and the avatar's default pose stays as it was.
    rezizuv::SkeletonPose* pose = rezizuv::CreateSkeletonPose(skeleton, allocator);
    if (pose == nullptr)
        return false;
    rezizuv::SkeletonPoseCopy(*constant->m_DefaultPose.Get(), *pose);
    Varav::GameObject* gameObject = self->GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform != nullptr && pose->m_Count > 0)
    {
        // The root is replaced, not added to, and before the global pass so that its descendants
        // follow. With the object at (5,0,0), unrotated and unscaled, a child at local (0,2,0)
        // ends at (5,2,0), whatever the default root position was.
        rezizuv::xform& root = pose->m_X.Get()[0];
        root.t = PositionLanes(transform->GetPosition(), 0.0f);
        const Quaternionf rotation = transform->GetRotation();
        root.q = rezizuv::float4(rotation.x, rotation.y, rotation.z, rotation.w);
        root.s = PositionLanes(transform->GetLossyScale(), 1.0f);
    }
    rezizuv::SkeletonPoseComputeGlobal(skeleton, *pose, *pose);
    for (int i = 0; i < count; ++i)
        out[i] = NodeMatrix(*pose, mapping[i]);
    // The matrices in out are values, so the scratch pose can go now, through the allocator that
    // created it.
    rezizuv::DestroySkeletonPose(pose, allocator);
    return true;
}

IAnimation::SkinMatricesJobFunction RezizuvAnimation::GetSkinMatricesJobFunction() { return &AnimatorSkinningJob; }

bool RezizuvAnimation::BindSkeletonBones(Object& animator, const uint32_t* boneNameHashes, int count, uint16_t* mapping)
{
    Animator* self = rezizuv_animation_detail::AsAnimator(animator);
    // A mesh under an animator that keeps its transforms skins from those.
    if (self == nullptr || self->GetHasTransformHierarchy())
        return false;
    const rezizuv::AvatarConstant* constant = self->GetBoundAvatarConstant();
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    // Zero bones bind successfully and a negative count fails; neither touches mapping.
    if (count <= 0)
        return count == 0;
    const rezizuv::Skeleton& skeleton = *constant->m_AvatarSkeleton.Get();
    for (int i = 0; i < count; ++i)
    {
        const int32_t node = rezizuv::SkeletonFindNode(skeleton, boneNameHashes[i]);
        // The test below uses the signed node, because -1 becomes 65535 once narrowed. If the
        // second of three hashes is unknown, mapping[0] is valid, mapping[1] is 65535 and
        // mapping[2] is unchanged, so the array is usable only after a true result.
        mapping[i] = uint16_t(node);
        if (node != -1)
            continue;
        Avatar* avatar = self->GetAvatar();
        const std::string message = FormatString("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                                                 avatar != nullptr ? avatar->GetName() : "");
        ErrorStringObject(message.c_str(), avatar != nullptr ? avatar->GetInstanceID() : 0);
        return false;
    }
    return true;
}

// Requires an object made with new, as CreateRezizuvAnimation does; nothing may use it afterwards.
void RezizuvAnimation::Release() { delete this; }

void CreateRezizuvAnimation() { SetIAnimation(new RezizuvAnimation()); }

void DestroyRezizuvAnimation()
{
    if (IAnimation* animation = GetIAnimation())
        animation->Release();
    // Clears the global pointer so that later callers don't get the deleted object.
    SetIAnimation(nullptr);
}

void InitializeAnimatorClassWithModule()
{
    Animator::InitializeClass();
    CreateRezizuvAnimation();
}

void CleanupAnimatorClassWithModule()
{
    // Reverse of the setup order: the animation object goes first because its methods rely on the
    // Animator class id.
    DestroyRezizuvAnimation();
    Animator::CleanupClass();
}
