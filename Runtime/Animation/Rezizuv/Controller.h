#pragma once
// The run-time records of one animator playing a controller on an avatar: the controller's clip
// table, the clips' evaluation memory, and the creation and release of the input, memory, output
// and workspaces that every evaluation entry point takes. Everything is made when the animator
// binds, sized for the largest need, so that evaluating never allocates.
//
// The entry points run in this order for one animator: EvaluateStateMachines, the layers, the
// animator's root motion with the avatar transform update, the human IK, then the IK goals and the
// skeleton pose, then the scene write. State machines come before the layers of the same frame,
// layers before root motion and IK, and the IK pass before the skeleton is written.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/Clip.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"

namespace rezizuv
{
// One clip of a layer's state machine, in clip-slot order, with the maps from the animation set's
// values to the clip's curves (-1 where the clip does not animate a value).
struct ControllerClipEntry
{
    const ClipMuscleConstant* m_Clip = nullptr;
    uint32_t m_ClipID = 0xFFFFFFFFu;
    uint32_t m_CurveCount = 0;
    int16_t* m_PositionMap = nullptr;
    int16_t* m_QuaternionMap = nullptr;
    int16_t* m_ScaleMap = nullptr;
    int16_t* m_FloatMap = nullptr;
    int16_t* m_IntMap = nullptr;
    // The words int curves select, stride bytes apart. An int curve's value comes from the clip's
    // data, so its index is checked against the count before a word is read.
    const uint32_t* m_IntegerTable = nullptr;
    uint32_t m_IntegerTableCount = 0;
};

struct ControllerClipSet
{
    uint32_t m_MaxClipSlots = 2;
    uint32_t m_LayerCount = 0;
    uint32_t* m_ClipCounts = nullptr;
    ControllerClipEntry** m_ClipEntries = nullptr;
    uint32_t m_ParameterCount = 0;
    // The animated float that drives each controller parameter, -1 for none.
    int32_t* m_ParameterSources = nullptr;
    const ValueArrayConstant* m_AnimationSetValues = nullptr;
    const ValueArrayMask** m_LayerMasks = nullptr;
    int32_t m_GravityWeightIndex = -1;
    int32_t m_IntegerStride = -1;
};

struct ControllerClipMemory
{
    uint32_t m_LayerCount = 0;
    uint32_t* m_ClipCounts = nullptr;
    // Per layer one memory per entry, null for an entry without clip.
    ClipMemory*** m_ClipMemories = nullptr;
    ClipOutput* m_ClipOutput = nullptr;
    uint32_t m_ClipOutputCount = 0;
};

// What the layers read of an animator's scene bindings: the animated values with their defaults
// (the scene's values before animation), per avatar node its position, rotation and scale value
// index (-1 for none), per layer whether it drives root motion, and the constants it was built
// from (not owned).
struct SkeletonNodeValueIndices
{
    int32_t m_PositionIndex = -1;
    int32_t m_RotationIndex = -1;
    int32_t m_ScaleIndex = -1;
};

struct AnimatorValueBindings
{
    const ValueArrayConstant* m_ValueConstant = nullptr;
    ValueArray* m_Values = nullptr;
    SkeletonNodeValueIndices* m_SkeletonNodeValueIndices = nullptr;
    bool* m_LayerRootMotionMask = nullptr;
    const AvatarConstant* m_AvatarConstant = nullptr;
    const ControllerConstant* m_ControllerConstant = nullptr;
    const ControllerClipSet* m_ClipSet = nullptr;
};

// A humanoid's human has a skeleton with nodes; a root-motion bone is an index other than -1.
bool AvatarIsHuman(const AvatarConstant& avatar);
bool AvatarHasRootMotionBone(const AvatarConstant& avatar);

void FreeIfNotNull(void* block, memory::Allocator& allocator);

// Constants made in memory. The avatar keeps the given records (not owned) and makes its index
// arrays: for a human from the human skeleton into the avatar skeleton and back, otherwise, with a
// root-motion bone, from the root-motion chain into the avatar skeleton. The destroy frees the
// index arrays and the constant. An animator without avatar uses a default AvatarConstant.
AvatarConstant* CreateAvatarConstant(const Skeleton* avatarSkeleton, const SkeletonPose* avatarSkeletonPose,
                                     const SkeletonPose* defaultPose, const Human* human,
                                     const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);
// Links the given layers, machines and values (not owned); the destroy frees the links and the
// constant.
ControllerConstant* CreateControllerConstant(uint32_t layerCount, LayerConstant* const* layers,
                                             uint32_t stateMachineCount, StateMachineConstant* const* stateMachines,
                                             ValueArrayConstant* values, ValueArray* defaultValues,
                                             memory::Allocator& allocator);
void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& allocator);
// An empty body mask, no skeleton mask, override blending, the IK pass on, timing not synced.
LayerConstant* AllocateLayerConstant(memory::Allocator& allocator);
LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& allocator);
void DestroyLayerConstant(LayerConstant* constant, memory::Allocator& allocator);

// Creators answer null when the record itself cannot be had; sub-records that cannot be had stay
// null. Destroyers accept null and release through the allocator that created.
ControllerClipSet* CreateControllerClipSet(const ControllerConstant& controller, memory::Allocator& allocator);
void DestroyControllerClipSet(ControllerClipSet* set, memory::Allocator& allocator);
// Reduced memory sizes each clip's memory by its entry's curve count rather than the clip's own.
ControllerClipMemory* CreateControllerClipMemory(const ControllerClipSet& set, bool reduced, memory::Allocator& allocator);
void DestroyControllerClipMemory(ControllerClipMemory* memory, memory::Allocator& allocator);

AvatarInput* CreateAvatarInput(memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
// The dynamic values are the animator's to create; the destroy frees them with the output.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool hasTransformHierarchy, memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar,
                                         const ValueArrayConstant& animationSetValues, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
LayerClipSlots* CreateLayerClipSlots(const ValueArrayConstant& values, uint32_t slotCount, bool motion, bool human,
                                     memory::Allocator& allocator);
bool FillLayerClipSlots(LayerClipSlots& slots, const ValueArrayConstant& values, uint32_t slotCount, bool motion,
                        bool human, memory::Allocator& allocator);
void ReleaseLayerClipSlots(LayerClipSlots& slots, memory::Allocator& allocator);
void DestroyLayerClipSlots(LayerClipSlots* slots, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller, const AvatarConstant& avatar,
                                               const ControllerClipSet& set, const ValueArrayConstant& animationSetValues,
                                               memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);

// Every leaf's duration in every state's tree memory: the length of its clip entry, stop less
// start, 0 for an entry without clip.
void SetControllerClipLengths(const ControllerConstant& controller, const ControllerClipSet& set,
                              ControllerMemory& memory);
} // namespace rezizuv
