#pragma once
// Builds the core's constant data in memory for tests: controllers with their layers, state
// machines, transitions, conditions and blend trees, and avatars with their skeletons, and
// writes and reads their stored streams. The authoring side is not part of the system, so every
// animation fixture comes from here. Records come from the allocator the builder is given.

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

namespace animation_test_support
{
using namespace rezizuv;

// The id of a name as the animation data stores it.
uint32_t NameID(const char* name);

// A controller object's stored fields around its blob, in stored order.
struct StoredController
{
    uint32_t m_ControllerSize = 0;
    ControllerConstant* m_Controller = nullptr;
    ControllerNameTable m_TOS;
    std::vector<PPtr<AnimationClip>> m_AnimationClips;
    memory::ChainedAllocator* m_Allocator = nullptr;

    static const char* GetTypeString() { return "AnimatorController"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferControllerSize(transfer, m_ControllerSize, *m_Allocator, m_Controller != nullptr);
        if (m_Controller == nullptr)
            m_Controller = memory::Construct<ControllerConstant>(*m_Allocator, alignof(ControllerConstant));
        TransferControllerConstant(transfer, *m_Controller);
        TransferControllerNames(transfer, m_TOS);
        TransferControllerClips(transfer, m_AnimationClips);
    }
};

// A controller object's stored fields: its name, then the controller's own.
struct StoredAnimatorController
{
    std::string name;
    StoredController body;

    static const char* GetTypeString() { return "AnimatorController"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        body.Transfer(transfer);
    }
};

class ControllerBuilder
{
public:
    explicit ControllerBuilder(memory::Allocator& allocator) : m_Allocator(allocator) {}

    ConditionConstant* Condition(uint32_t mode, uint32_t eventID, float threshold = 0.0f, float exitTime = 0.0f);
    TransitionConstant* Transition(uint32_t destination, std::initializer_list<ConditionConstant*> conditions,
                                   float duration = 0.0f, float offset = 0.0f, uint32_t id = 0);

    BlendTreeNodeConstant* Leaf(uint32_t clipID, float duration = 1.0f);
    BlendTreeNodeConstant* Blend1D(uint32_t eventID, std::initializer_list<uint32_t> children,
                                   std::initializer_list<float> thresholds);
    // A two-dimensional node; the precomputed tables are given as they would be stored.
    struct Blend2DTables
    {
        std::vector<float2> positions;
        std::vector<float> magnitudes;
        std::vector<float2> pairVectors;
        std::vector<float> pairAvgMagInv;
        std::vector<std::vector<uint32_t>> neighbors;
    };
    BlendTreeNodeConstant* Blend2D(uint32_t type, uint32_t eventX, uint32_t eventY, std::initializer_list<uint32_t> children,
                                   const Blend2DTables& tables);
    BlendTreeConstant* Tree(std::initializer_list<BlendTreeNodeConstant*> nodes);

    // One tree per motion set, null where the state plays nothing; the path id is the name id
    // with its bits flipped by 0x5A5A5A5A. The machine numbers the leaves' clip slots.
    StateConstant* State(uint32_t nameID, std::initializer_list<TransitionConstant*> transitions,
                         std::initializer_list<BlendTreeConstant*> treePerMotionSet, float speed = 1.0f);
    // Gives every state's leaves consecutive clip slots, motion set by motion set.
    StateMachineConstant* Machine(std::initializer_list<StateConstant*> states,
                                  std::initializer_list<TransitionConstant*> anyState, uint32_t defaultState,
                                  uint32_t motionSetCount);
    LayerConstant* Layer(uint32_t stateMachine, uint32_t motionSet, uint32_t binding, float defaultWeight = 1.0f);
    SkeletonMask* Mask(std::initializer_list<SkeletonMaskElement> elements);

    struct Parameter
    {
        uint32_t id;
        uint32_t type;
        // The default: a float, an int, or a bool (nonzero) as the type asks.
        float value;
    };
    ControllerConstant* Controller(std::initializer_list<LayerConstant*> layers,
                                   std::initializer_list<StateMachineConstant*> machines,
                                   const std::vector<Parameter>& parameters);

private:
    template <class T>
    T* Array(uint32_t count, uint32_t alignment);
    template <class T>
    void Links(uint32_t& count, OffsetPtr<OffsetPtr<T>>& links, std::initializer_list<T*> records);

    memory::Allocator& m_Allocator;
};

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

template <class T>
std::vector<uint8_t> WriteStream(T& value, const char* name = "value")
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    transfer.Transfer(value, name);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// Whether the whole stream was read in bounds.
template <class T>
bool ReadStream(T& value, const std::vector<uint8_t>& bytes, memory::Allocator& allocator, const char* name = "value")
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetAllocator(&allocator);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    transfer.Transfer(value, name);
    const bool good = !transfer.GetCachedReader().IsOutOfBounds() && transfer.GetCachedReader().GetBytesLeft() == 0;
    transfer.GetCachedReader().EndRead();
    return good;
}
} // namespace animation_test_support
