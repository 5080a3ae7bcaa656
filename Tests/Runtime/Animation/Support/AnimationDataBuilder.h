#pragma once
// Builds the core's constant data in memory for tests: the run-time records of a controller and
// avatars with their skeletons; controllers themselves and their stored streams come from the
// data tool's writer (Tools/AnimationDataWriter), which data folders use too. Records come from
// the allocator the builder is given.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Tools/AnimationDataWriter/ControllerBuilder.h"

namespace animation_test_support
{
using namespace rezizuv;

using animation_data::ControllerBuilder;
using animation_data::NameID;
using animation_data::ReadStream;
using animation_data::StoredAnimatorController;
using animation_data::StoredController;
using animation_data::WriteStream;

// The run-time records of one animator playing a controller, made through the core's create
// functions, with every clip one second long unless set otherwise. Not movable: its records
// link to each other.
class ControllerRuntime
{
public:
    ControllerRuntime(const ControllerConstant& controller, memory::Allocator& allocator, uint32_t maxLeaves = 8);
    ~ControllerRuntime();
    ControllerRuntime(const ControllerRuntime&) = delete;
    ControllerRuntime& operator=(const ControllerRuntime&) = delete;

    // Every leaf of that clip in every state's trees lasts that long.
    void SetClipLength(uint32_t clipID, float seconds);
    void Step(float deltaTime);

    StateMachineMemory& Machine(uint32_t s) { return *m_ControllerMemory->m_StateMachineMemory[s].Get(); }
    StateMachineOutput& Output(uint32_t s) { return *m_Workspace.m_StateMachineOutput[s]; }
    ValueArray& Values() { return *m_ControllerMemory->m_Values.Get(); }
    GotoStateInfo& Goto(uint32_t layer) { return m_Gotos[layer]; }
    float& LayerWeight(uint32_t layer) { return m_ControllerMemory->m_LayerWeights[layer]; }
    AvatarWorkspace& Avatar() { return m_AvatarWorkspace; }

private:
    const ControllerConstant& m_Controller;
    memory::Allocator& m_Allocator;
    std::vector<GotoStateInfo> m_Gotos;
    std::vector<float> m_Timing;
    std::vector<StateMachineWorkspace*> m_MachineWorkspaces;
    std::vector<StateMachineOutput*> m_MachineOutputs;
    ControllerMemory* m_ControllerMemory = nullptr;
    ControllerWorkspace m_Workspace;
    AvatarInput m_Input;
    AvatarOutput m_Output;
    AvatarMemory m_Memory;
    AvatarWorkspace m_AvatarWorkspace;
};

// A skeleton of one node per parent entry (-1 for a root), ids 0xA0 + i; node i gets frame
// axesOf[i] where given (-1 none), each frame of length 2.5.
Skeleton* BuildSkeleton(memory::Allocator& allocator, std::initializer_list<int32_t> parents,
                        std::initializer_list<int32_t> axesOf = {});
// count transforms, transform i at (i, 2i, 0).
SkeletonPose* BuildSkeletonPose(memory::Allocator& allocator, uint32_t count);
// A generic avatar: a root, child and grandchild skeleton (a frame on the child) with its pose,
// name ids 0xB0 + i, root-motion bone 1 at (0, 1, 0), no human.
AvatarConstant* BuildGenericAvatar(memory::Allocator& allocator);

// The one humanoid of the tests: a root node, the 24 human bones in a T-pose and both hands of
// five three-phalanx fingers, standing at y = 0 facing +z with its right side toward +x (so its
// body frame is the identity), made into a human by the avatar set-up steps. Optional bones can be left out; their children then hang
// from the next bone up.
enum ReferenceHumanoidOmission : uint32_t
{
    kHumanoidComplete = 0,
    kHumanoidWithoutNeck = 1,
    kHumanoidWithoutChest = 2,
    kHumanoidWithoutShoulders = 4,
};
struct ReferenceHumanoid
{
    Skeleton* skeleton = nullptr;
    // The reference posture, global; the human keeps its local form as its default pose.
    SkeletonPose* referencePose = nullptr;
    Human* human = nullptr;

    int32_t Node(int bone) const { return human->m_HumanBoneIndex[bone]; }
};
ReferenceHumanoid BuildReferenceHumanoid(memory::Allocator& allocator, uint32_t omissions = kHumanoidComplete);

} // namespace animation_test_support
