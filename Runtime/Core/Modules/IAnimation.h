#pragma once
// How the core and the other modules reach the animator module.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"

class Object;
namespace Varav
{
class GameObject;
}

// One animator-driven skinned renderer's bone matrices for a skinning pass, computed by the
// module's job function: root pose x skeleton world matrix x bind pose per mapped bone.
struct AnimatorSkinJob
{
    void* skeletonPose;
    const uint16_t* mapping;
    Matrix4x4f rootPose;
    int boneCount;
    const Matrix4x4f* bindPoses;
    Matrix4x4f* output;
};

class IAnimation
{
public:
    virtual ~IAnimation() {}
    // Writes the clip's values at the time onto the game object's hierarchy.
    virtual void SampleAnimation(Varav::GameObject&, Object&, float) {}

    // Skinning of renderers bound to an animator's skeleton. The pose handle is null when the
    // animator has none this frame.
    virtual void* GetSkeletonPose(Object& animator) { return nullptr; }
    virtual bool GetSkeletonBoneWorldMatrices(Object& animator, const uint16_t* mapping, int count, Matrix4x4f* out) { return false; }
    // Runs on a job worker with an AnimatorSkinJob; null when the module computes none.
    typedef int32_t (*SkinMatricesJobFunction)(void* animatorSkinJob);
    virtual SkinMatricesJobFunction GetSkinMatricesJobFunction() { return nullptr; }
    // The skeleton node of each bone, by bone name hash; false when the skeleton lacks one.
    virtual bool BindSkeletonBones(Object& animator, const uint32_t* boneNameHashes, int count, uint16_t* mapping) { return false; }
    // Kept free so that implementations built against this layout stay compatible; does nothing.
    virtual void ReservedOperation() {}
    // Ends the implementation's life; the slot's owner clears the slot afterwards.
    virtual void Release() {}
};

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* implementation);
