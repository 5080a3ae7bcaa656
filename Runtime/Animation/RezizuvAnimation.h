#pragma once
// The animation module's implementation of the engine's animation slot. Besides posing a hierarchy
// by a clip (GameObject.SampleAnimation), it serves skinned meshes under an animator whose
// transform hierarchy was optimized away: such a mesh has no bone transforms to read, so it maps
// its bones to nodes of the avatar's skeleton once and takes its bone matrices straight from the
// animator's evaluated skeleton pose each frame, on the main thread or in one job per mesh.

#include "Runtime/Core/Modules/IAnimation.h"

namespace rezizuv
{
struct xform;
}

class RezizuvAnimation : public IAnimation
{
public:
    // Wraps the time by the clip's own wrap mode.
    void SampleAnimation(Varav::GameObject& gameObject, Object& clip, float time) override;

    // The animator's global skeleton pose (a rezizuv::SkeletonPose) once its evaluation has
    // written it; null before, and for animators without avatar.
    void* GetSkeletonPose(Object& animator) override;
    // World matrices of the mapped skeleton nodes: from the evaluated pose, else from the avatar's
    // default pose placed at the game object's world transform. False, with nothing written, when
    // there is neither a pose nor an avatar.
    bool GetSkeletonBoneWorldMatrices(Object& animator, const uint16_t* mapping, int count, Matrix4x4f* out) override;
    SkinMatricesJobFunction GetSkinMatricesJobFunction() override;
    // False at once for an animator that keeps its transforms. A missing bone is written as
    // 0xFFFF, ends the mapping and is logged against the avatar.
    bool BindSkeletonBones(Object& animator, const uint32_t* boneNameHashes, int count, uint16_t* mapping) override;
    void Release() override;
};

// The matrix of one pose transform; the rotation need not be of unit length.
Matrix4x4f RezizuvBoneMatrix(const rezizuv::xform& x);

// The skinning job: output[i] = rootPose x (skeleton world matrix of mapping[i] x bindPoses[i]).
// Reads only the animator's finished pose and writes only the record's output. Returns 0.
int32_t AnimatorSkinningJob(void* animatorSkinJob);

// Made by the animator class's start-up and installed into the slot; the clean-up releases
// whatever the slot holds and empties it.
void CreateRezizuvAnimation();
void DestroyRezizuvAnimation();

// The animator's class start-up and clean-up as the module registers them: the class's own, and
// the module object made after it and released before it.
void InitializeAnimatorClassWithModule();
void CleanupAnimatorClassWithModule();
