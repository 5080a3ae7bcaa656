#pragma once
// An animator's evaluated values tied to the scene below its transform (the animated root): the
// avatar skeleton's nodes to transforms, and the animation set's curves to transform channels,
// fields and custom bindings. Built when the animator binds its avatar and controller, from the
// animator's own allocator; the scene's current values become the defaults; the writers put
// evaluated values back. A full hierarchy has a transform per skeleton node; an optimized one
// keeps only exposed transforms right under the root.
//
// Creation, destruction and the notifications run on the main thread. The value, transform and
// pose writers touch only the fields their own records are bound to and send nothing, so an
// animator's write may run on a worker while the main thread waits; the change messages go out
// afterwards through SendBoundTransformChanged.
//
// Records hold raw pointers to scene objects; each registers a will-destroy callback on every
// object it points to, so a destroyed target simply becomes unbound.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"

class Transform;

struct ExposedTransform
{
    Transform* transform = nullptr;
    int32_t nodeIndex = -1;
    // The node whose global pose the transform follows.
    int32_t poseIndex = -1;
};

struct AvatarBindingConstant
{
    uint32_t nodeCount = 0;
    Transform** nodeTransforms = nullptr;
    int32_t transformChangedMask = 0;
    uint32_t exposedCount = 0;
    ExposedTransform* exposed = nullptr;
};

struct AnimatorGenericBindingConstant
{
    // bindType holds the channel (1 position, 2 rotation, 3 scale), targetObject the transform.
    uint32_t transformBindingsCount = 0;
    BoundCurve* transformBindings = nullptr;
    uint32_t genericBindingsCount = 0;
    BoundCurve* genericBindings = nullptr;
    uint32_t genericPPtrBindingsCount = 0;
    BoundCurve* genericPPtrBindings = nullptr;
    int32_t transformChangedMask = 0;
    rezizuv::AnimatorValueBindings valueBindings;
    // True when no constant transform binding had to be kept because it differed from the scene.
    bool allTransformConstantsAreDefault = false;
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
};

struct CollectedTransform
{
    uint32_t pathHash;
    Transform* transform;
    int32_t nodeIndex;
};

enum TransformPathMode
{
    // Node indices from the avatar skeleton's path ids.
    kSkeletonPaths,
    // Node indices from the avatar's name ids (optimized hierarchies).
    kNameIDs
};

// The root and every transform below it, a transform before its children, with its path hash
// below the root (0 for the root) and its node.
void CollectTransformPaths(Transform& root, const rezizuv::AvatarConstant& avatar, TransformPathMode mode,
                           std::vector<CollectedTransform>& entries);

AvatarBindingConstant* CreateAvatarBindingConstant(Transform& root, const rezizuv::AvatarConstant& avatar,
                                                   rezizuv::memory::Allocator& allocator);
AvatarBindingConstant* CreateAvatarBindingConstantOptimized(Transform& root, const rezizuv::AvatarConstant& avatar,
                                                            rezizuv::memory::Allocator& allocator);
void DestroyAvatarBindingConstant(AvatarBindingConstant* constant, rezizuv::memory::Allocator& allocator);

// How many transform bindings are written: the trailing constant ones that equal the scene's
// current value (within 1e-5) are dropped. matches holds per transform binding its entry index
// (or -1) for a full hierarchy; null reads the avatar's skeleton pose instead.
uint32_t CountTransformBindingsToWrite(const AnimationSetBindings& set, const std::vector<CollectedTransform>& entries,
                                       const int32_t* matches, const rezizuv::AvatarConstant& avatar);

AnimatorGenericBindingConstant* CreateAnimatorGenericBindingConstant(const AnimationSetBindings& set, Transform& root,
                                                                     const rezizuv::AvatarConstant& avatar,
                                                                     const rezizuv::ControllerConstant& controller,
                                                                     rezizuv::memory::Allocator& allocator);
AnimatorGenericBindingConstant* CreateAnimatorGenericBindingConstantOptimized(const AnimationSetBindings& set, Transform& root,
                                                                              const rezizuv::AvatarConstant& avatar,
                                                                              const rezizuv::ControllerConstant& controller,
                                                                              rezizuv::memory::Allocator& allocator);
void DestroyAnimatorGenericBindingConstant(AnimatorGenericBindingConstant* constant, rezizuv::memory::Allocator& allocator);

// Fills bindings with the first valueCount values of the set's constant, the node triples and the
// layers' root-motion flags. False when the memory could not be had.
bool CreateAnimatorValueBindings(const rezizuv::ControllerConstant& controller, const rezizuv::ControllerClipSet& clipSet,
                                 const rezizuv::ValueArrayConstant& setValues, uint32_t valueCount,
                                 const rezizuv::AvatarConstant& avatar, rezizuv::AnimatorValueBindings& bindings,
                                 rezizuv::memory::Allocator& allocator);
void DestroyAnimatorValueBindings(rezizuv::AnimatorValueBindings& bindings, rezizuv::memory::Allocator& allocator);

// Writers.
void WriteBoundFloatValues(const AnimatorGenericBindingConstant& constant, const rezizuv::ValueArray& values);
void WriteBoundPPtrValues(const AnimatorGenericBindingConstant& constant, const rezizuv::ValueArray& values);
// Every bound transform but the root; no message.
void WriteBoundTransformValues(const AnimatorGenericBindingConstant& constant, const rezizuv::ValueArray& values, Transform& root);
// The root's own channels, then its change message (sent even when no channel is bound).
void WriteRootTransformValues(const AnimatorGenericBindingConstant& constant, const rezizuv::ValueArray& values, Transform& root);
bool HasRootTransformBindings(const AnimatorGenericBindingConstant& constant);
// Nodes 1 on, position and rotation only; no message.
void WriteSkeletonPoseToTransforms(const AvatarBindingConstant& constant, const rezizuv::SkeletonPose& localPose);
void WriteGlobalPoseToExposedTransforms(const AvatarBindingConstant& constant, const rezizuv::SkeletonPose& globalPose);
// One change message per subtree: to each child of the root for a full hierarchy, to the root
// for an optimized one.
void SendBoundTransformChanged(Transform& root, const AnimatorGenericBindingConstant& generic,
                               const AvatarBindingConstant& avatar, bool hasTransformHierarchy);
void SendAvatarTransformChanged(Transform& root, const AvatarBindingConstant& avatar, bool hasTransformHierarchy, int32_t mask);
