/*
 * Assembles animation records for tests in two ways: a playable set of run-time records around an
 * existing controller, and hand-made skeletons, poses, avatars and a humanoid. The controller
 * runtime allocates its records and links them together once, then feeds the same input, memory
 * and workspace to the state machine evaluation on each step, so changes made between steps carry
 * into the next one. It gives its records back when destroyed. The free builders return plain
 * pointers and release nothing, leaving the records to the allocator's owner. The humanoid builder
 * fills a bone table into nodes first and runs the set-up steps on the finished result.
 */
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "Runtime/Animation/Rezizuv/Hand.h"
#include "Runtime/Animation/Rezizuv/HumanRetarget.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"
#include "Runtime/Core/Hash/CRC32.h"

namespace animation_test_support
{
// Controller and allocator are kept by reference, so both must outlive this object; the destructor
// still reads the layout of one and frees through the other.
ControllerRuntime::ControllerRuntime(const ControllerConstant& controller, memory::Allocator& allocator, uint32_t maxLeaves)
    : m_Controller(controller), m_Allocator(allocator), m_Gotos(controller.m_LayerCount)
{
    const uint32_t machines = controller.m_StateMachineCount;
    uint32_t motionSets = 0;
    // One timing array serves all machines, so it takes the largest motion set count rather than
    // the sum: machines with 1 and 3 sets give 3 entries.
    for (uint32_t s = 0; s < machines; ++s)
        motionSets = std::max(motionSets, controller.m_StateMachineArray[s]->m_MotionSetCount);
    m_Timing.assign(motionSets, 0.0f);

    m_ControllerMemory = animation_data::BuilderRecord<ControllerMemory>(allocator);
    m_ControllerMemory->m_StateMachineCount = machines;
    // With no machines the pointer stays null, which the destructor checks before freeing.
    OffsetPtr<StateMachineMemory>* memories = machines != 0 ? memory::ConstructArray<OffsetPtr<StateMachineMemory>>(allocator, machines, 8) : nullptr;
    m_ControllerMemory->m_StateMachineMemory.Set(memories);
    for (uint32_t s = 0; s < machines; ++s)
    {
        const StateMachineConstant& machine = *controller.m_StateMachineArray[s].Get();
        memories[s].Set(CreateStateMachineMemory(machine, allocator));
        m_MachineWorkspaces.push_back(CreateStateMachineWorkspace(machine, maxLeaves, allocator));
        m_MachineOutputs.push_back(CreateStateMachineOutput(machine, maxLeaves, allocator));
        // Each of the three create calls may return null, so they are tested together before
        // anything reads through them.
        if (memories[s].IsNull() || m_MachineWorkspaces.back() == nullptr || m_MachineOutputs.back() == nullptr)
            throw std::runtime_error("the runtime's allocator ran out");
    }
    m_ControllerMemory->m_LayerCount = controller.m_LayerCount;
    // A controller without layers gets no weight array, and LayerWeight must not be called on it.
    if (controller.m_LayerCount != 0)
    {
        float* weights = memory::ConstructArray<float>(allocator, controller.m_LayerCount, 4);
        for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
            weights[l] = controller.m_LayerArray[l]->m_DefaultWeight;
        m_ControllerMemory->m_LayerWeights.Set(weights);
    }
    // The array takes its layout from m_Values and its contents from m_DefaultValues, so
    // parameters start at the controller's defaults.
    ValueArray* values = CreateValueArray(*controller.m_Values.Get(), allocator);
    ValueArrayCopy(*controller.m_DefaultValues.Get(), *values);
    m_ControllerMemory->m_Values.Set(values);

    // These raw pointers are taken only now because push_back above may move the vectors' storage.
    // None of the vectors may be resized from here on, or the workspace and the input would point
    // at freed memory.
    m_Workspace.m_StateMachineWorkspace = m_MachineWorkspaces.data();
    m_Workspace.m_StateMachineOutput = m_MachineOutputs.data();
    m_Workspace.m_StateMachineCount = machines;
    m_Workspace.m_MotionSetTimingWeightArray = m_Timing.data();
    m_Workspace.m_MotionSetTimingWeightCount = motionSets;
    m_Input.m_GotoStateInfos = m_Gotos.data();
    m_Memory.m_ControllerMemory.Set(m_ControllerMemory);
    m_AvatarWorkspace.m_ControllerWorkspace = &m_Workspace;

    // Fills every duration slot with one second, so clips have a length before any SetClipLength
    // call.
    for (uint32_t s = 0; s < machines; ++s)
    {
        const StateMachineConstant& machine = *controller.m_StateMachineArray[s].Get();
        for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
        {
            StateMemory& state = *Machine(s).m_StateMemoryArray[i].Get();
            for (uint32_t t = 0; t < state.m_BlendTreeCount; ++t)
            {
                BlendTreeMemory& tree = *state.m_BlendTreeMemoryArray[t].Get();
                for (uint32_t k = 0; k < tree.m_NodeCount; ++k)
                    tree.m_NodeDurationArray[k] = 1.0f;
            }
        }
    }
}

// Frees from the inside out: the machine records first, then the arrays that hold their pointers,
// and the controller memory last because all the others are reached through it. The vectors
// release their own storage.
ControllerRuntime::~ControllerRuntime()
{
    for (uint32_t s = 0; s < m_Controller.m_StateMachineCount; ++s)
    {
        DestroyStateMachineMemory(m_ControllerMemory->m_StateMachineMemory[s].Get(), m_Allocator);
        DestroyStateMachineWorkspace(m_MachineWorkspaces[s], m_Allocator);
        DestroyStateMachineOutput(m_MachineOutputs[s], m_Allocator);
    }
    // Either array is null when the controller has no machines or no layers.
    for (void* array : {static_cast<void*>(m_ControllerMemory->m_StateMachineMemory.Get()),
                        static_cast<void*>(m_ControllerMemory->m_LayerWeights.Get())})
    {
        if (array != nullptr)
            m_Allocator.Deallocate(array);
    }
    DestroyValueArray(m_ControllerMemory->m_Values.Get(), m_Allocator);
    m_Allocator.Deallocate(m_ControllerMemory);
}

// Walks the constant trees to find the clip and writes to the matching run-time memory, which
// shares the same machine, state and tree indices. A clip used by several leaves is set in each of
// them; an id that no leaf uses changes nothing.
void ControllerRuntime::SetClipLength(uint32_t clipID, float seconds)
{
    for (uint32_t s = 0; s < m_Controller.m_StateMachineCount; ++s)
    {
        const StateMachineConstant& machine = *m_Controller.m_StateMachineArray[s].Get();
        for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
        {
            const StateConstant& state = *machine.m_StateConstantArray[i].Get();
            StateMemory& memory = *Machine(s).m_StateMemoryArray[i].Get();
            for (uint32_t t = 0; t < state.m_BlendTreeCount; ++t)
            {
                const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[t].Get();
                BlendTreeMemory& treeMemory = *memory.m_BlendTreeMemoryArray[t].Get();
                // Durations are indexed by leaf, not by node. For nodes {no clip, clip 7, clip 9},
                // clip 9 is node 2 but leaf 1, so its length goes to slot 1.
                uint32_t leaf = 0;
                for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
                {
                    const uint32_t id = tree.m_NodeArray[n]->m_ClipID;
                    if (id == BlendTreeNodeConstant::kNoClip)
                        continue;
                    if (id == clipID)
                        treeMemory.m_NodeDurationArray[leaf] = seconds;
                    // Leaves of other clips count too, or later leaves would land in the wrong
                    // slot.
                    ++leaf;
                }
            }
        }
    }
}

// Values set beforehand through Goto or LayerWeight take part in this step, since the input and
// the memory point at the very records those accessors return.
void ControllerRuntime::Step(float deltaTime)
{
    m_Input.m_DeltaTime = deltaTime;
    EvaluateStateMachines(nullptr, m_Input, m_Output, m_Memory, m_AvatarWorkspace, &m_Controller);
}

// axesOf may be shorter than parents but not longer, as its entries index the node array
// unchecked. No parents at all gives a record without arrays.
Skeleton* BuildSkeleton(memory::Allocator& allocator, std::initializer_list<int32_t> parents,
                        std::initializer_list<int32_t> axesOf)
{
    Skeleton* skeleton = animation_data::BuilderRecord<Skeleton>(allocator);
    const uint32_t count = uint32_t(parents.size());
    if (count == 0)
        return skeleton;
    Node* nodes = memory::ConstructArray<Node>(allocator, count, 4);
    uint32_t* ids = memory::ConstructArray<uint32_t>(allocator, count, 4);
    uint32_t i = 0;
    for (int32_t parent : parents)
    {
        nodes[i].m_ParentId = parent;
        ids[i] = 0xA0 + i;
        ++i;
    }
    uint32_t axesCount = 0;
    i = 0;
    for (int32_t axes : axesOf)
    {
        nodes[i++].m_AxesId = axes;
        // The highest frame index decides the count, so {-1, 0, -1} gives 1 and {0, 3} gives 4,
        // unused frames included. Adding one before the cast turns -1 into 0; anything lower would
        // wrap to a huge count.
        axesCount = std::max(axesCount, uint32_t(axes + 1));
    }
    if (axesCount != 0)
    {
        Axes* frames = memory::ConstructArray<Axes>(allocator, axesCount, 16);
        for (uint32_t k = 0; k < axesCount; ++k)
            frames[k].m_Length = 2.5f;
        skeleton->m_AxesCount = axesCount;
        skeleton->m_AxesArray.Set(frames);
    }
    skeleton->m_Count = count;
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    return skeleton;
}

SkeletonPose* BuildSkeletonPose(memory::Allocator& allocator, uint32_t count)
{
    SkeletonPose* pose = memory::Construct<SkeletonPose>(allocator, 16);
    xform* x = memory::ConstructArray<xform>(allocator, count, 16);
    // Only the translation is written; the rest of each transform stays as constructed.
    for (uint32_t i = 0; i < count; ++i)
        x[i].t = float4(float(i), 2.0f * i, 0.0f, 0.0f);
    pose->m_Count = count;
    pose->m_X.Set(x);
    return pose;
}

AvatarConstant* BuildGenericAvatar(memory::Allocator& allocator)
{
    AvatarConstant* avatar = memory::Construct<AvatarConstant>(allocator, 16);
    avatar->m_AvatarSkeleton.Set(BuildSkeleton(allocator, {-1, 0, 1}, {-1, 0, -1}));
    // The count must equal the number of parents given to the skeleton above.
    avatar->m_AvatarSkeletonPose.Set(BuildSkeletonPose(allocator, 3));
    uint32_t* names = memory::ConstructArray<uint32_t>(allocator, 3, 4);
    // These ids differ from the skeleton's own 0xA0 + i, so a test can tell which of the two
    // arrays an id came from.
    for (uint32_t i = 0; i < 3; ++i)
        names[i] = 0xB0 + i;
    avatar->m_SkeletonNameIDCount = 3;
    avatar->m_SkeletonNameIDArray.Set(names);
    avatar->m_RootMotionBoneIndex = 1;
    // Differs on purpose from the pose, where transform 1 lies at (1, 2, 0).
    avatar->m_RootMotionBoneX.t = float4(0.0f, 1.0f, 0.0f, 0.0f);
    return avatar;
}

// Lays out the body nodes, then the finger nodes, and only then runs the set-up steps, which read
// the finished bone indices and reference positions.
ReferenceHumanoid BuildReferenceHumanoid(memory::Allocator& allocator, uint32_t omissions)
{
    using namespace HumanBone;
    struct BoneRow
    {
        int bone;
        // The bones it hangs from, nearest first; the first present one is its parent.
        int parents[3];
        float x, y, z;
    };
    const int root = -1;
    // Positions are global. Rows must list a bone after its possible parents, because the parent
    // search below sees only bones already placed.
    const BoneRow rows[] = {
        {kHips, {root, root, root}, 0.0f, 1.0f, 0.0f},
        {kLeftUpperLeg, {kHips, root, root}, -0.1f, 0.95f, 0.0f},
        {kLeftLowerLeg, {kLeftUpperLeg, root, root}, -0.1f, 0.5f, 0.0f},
        {kLeftFoot, {kLeftLowerLeg, root, root}, -0.1f, 0.08f, 0.0f},
        {kLeftToes, {kLeftFoot, root, root}, -0.1f, 0.0f, 0.12f},
        {kRightUpperLeg, {kHips, root, root}, 0.1f, 0.95f, 0.0f},
        {kRightLowerLeg, {kRightUpperLeg, root, root}, 0.1f, 0.5f, 0.0f},
        {kRightFoot, {kRightLowerLeg, root, root}, 0.1f, 0.08f, 0.0f},
        {kRightToes, {kRightFoot, root, root}, 0.1f, 0.0f, 0.12f},
        {kSpine, {kHips, root, root}, 0.0f, 1.1f, 0.0f},
        {kChest, {kSpine, root, root}, 0.0f, 1.3f, 0.0f},
        {kNeck, {kChest, kSpine, root}, 0.0f, 1.55f, 0.0f},
        {kHead, {kNeck, kChest, kSpine}, 0.0f, 1.65f, 0.0f},
        {kLeftEye, {kHead, root, root}, -0.03f, 1.72f, 0.08f},
        {kRightEye, {kHead, root, root}, 0.03f, 1.72f, 0.08f},
        {kJaw, {kHead, root, root}, 0.0f, 1.62f, 0.05f},
        {kLeftShoulder, {kChest, kSpine, root}, -0.05f, 1.5f, 0.0f},
        {kLeftUpperArm, {kLeftShoulder, kChest, kSpine}, -0.18f, 1.5f, 0.0f},
        {kLeftLowerArm, {kLeftUpperArm, root, root}, -0.45f, 1.5f, 0.0f},
        {kLeftHand, {kLeftLowerArm, root, root}, -0.7f, 1.5f, 0.0f},
        {kRightShoulder, {kChest, kSpine, root}, 0.05f, 1.5f, 0.0f},
        {kRightUpperArm, {kRightShoulder, kChest, kSpine}, 0.18f, 1.5f, 0.0f},
        {kRightLowerArm, {kRightUpperArm, root, root}, 0.45f, 1.5f, 0.0f},
        {kRightHand, {kRightLowerArm, root, root}, 0.7f, 1.5f, 0.0f},
    };
    // Omission flags are bits and can be combined; the shoulder flag drops both sides.
    const auto omitted = [&](int bone) {
        return ((omissions & kHumanoidWithoutNeck) != 0 && bone == kNeck) ||
               ((omissions & kHumanoidWithoutChest) != 0 && bone == kChest) ||
               ((omissions & kHumanoidWithoutShoulders) != 0 && (bone == kLeftShoulder || bone == kRightShoulder));
    };

    uint32_t bodyBones = 0;
    for (const BoneRow& row : rows)
        bodyBones += omitted(row.bone) ? 0u : 1u;
    // Root, body bones and fingers. The finger loops place 15 nodes per hand, so a complete
    // humanoid takes 1 + 24 + 30 = 55 nodes, and kFingerBoneCount has to agree with those loops.
    const uint32_t count = 1 + bodyBones + 2 * Hand::kFingerBoneCount;
    Skeleton* skeleton = CreateSkeleton(count, count, allocator);
    SkeletonPose* reference = skeleton != nullptr ? CreateSkeletonPose(*skeleton, allocator) : nullptr;
    SkeletonPose* defaultPose = skeleton != nullptr ? CreateSkeletonPose(*skeleton, allocator) : nullptr;
    Human* human = defaultPose != nullptr ? CreateHuman(skeleton, defaultPose, 0, bodyBones, allocator) : nullptr;
    if (human == nullptr)
        throw std::runtime_error("the builder's allocator ran out");
    skeleton->m_ID[0] = NameID("Root");
    // Node 0 is the root. The counter runs on into the fingers: in a complete humanoid the body
    // takes 1 to 24, the left hand 25 to 39 and the right hand 40 to 54.
    int32_t node = 1;
    for (const BoneRow& row : rows)
    {
        if (omitted(row.bone))
            continue;
        // Falls back to the root node when no candidate is present, as for the hips. Without a
        // neck, the head skips kNeck, whose index is still -1, and hangs from the chest at node
        // 11.
        int32_t parent = 0;
        for (int candidate : row.parents)
        {
            // The root test comes first because root is -1 and would index before the start of the
            // array.
            if (candidate != root && human->m_HumanBoneIndex[candidate] != -1)
            {
                parent = human->m_HumanBoneIndex[candidate];
                break;
            }
        }
        skeleton->m_Node[uint32_t(node)].m_ParentId = parent;
        skeleton->m_Node[uint32_t(node)].m_AxesId = node;
        skeleton->m_ID[uint32_t(node)] = NameID(HumanTables::GetBoneName(row.bone));
        reference->m_X[uint32_t(node)].t = float4(row.x, row.y, row.z, 0.0f);
        // Makes the bone available as a parent to the rows after it.
        human->m_HumanBoneIndex[row.bone] = node;
        ++node;
    }
    // Five fingers of three phalanges each, spread along z and pointing outward from the wrist.
    Hand* hands[2] = {animation_data::BuilderRecord<Hand>(allocator), animation_data::BuilderRecord<Hand>(allocator)};
    for (int side = 0; side < 2; ++side)
    {
        // Hands cannot be omitted, so the wrist index is valid here.
        const int32_t wrist = human->m_HumanBoneIndex[side == 0 ? kLeftHand : kRightHand];
        const float outward = side == 0 ? -1.0f : 1.0f;
        const float4 wristAt = reference->m_X[uint32_t(wrist)].t;
        for (int finger = 0; finger < 5; ++finger)
        {
            for (int phalanx = 0; phalanx < 3; ++phalanx)
            {
                // Slots run finger by finger: finger 2, phalanx 1 is slot 7 and hangs from slot 6.
                // A first phalanx hangs from the wrist instead, since the slot before it belongs
                // to another finger or does not exist.
                const int slot = 3 * finger + phalanx;
                const int32_t parent = phalanx == 0 ? wrist : hands[side]->m_HandBoneIndex[slot - 1];
                skeleton->m_Node[uint32_t(node)].m_ParentId = parent;
                skeleton->m_Node[uint32_t(node)].m_AxesId = node;
                skeleton->m_ID[uint32_t(node)] = NameID((std::string(side == 0 ? "Left " : "Right ") +
                                                         HumanTables::GetFingerName(finger) + " " +
                                                         HumanTables::GetPhalanxName(phalanx))
                                                            .c_str());
                // Phalanges sit 0.04, 0.07 and 0.10 out from the wrist, and fingers run from z
                // 0.04 down to -0.04. The last phalanx of the left hand's first finger ends up at
                // (-0.8, 1.5, 0.04).
                reference->m_X[uint32_t(node)].t =
                    wristAt + float4(outward * (0.04f + 0.03f * float(phalanx)), 0.0f, 0.04f - 0.02f * float(finger), 0.0f);
                hands[side]->m_HandBoneIndex[slot] = node;
                ++node;
            }
        }
    }
    human->m_LeftHand.Set(hands[0]);
    human->m_RightHand.Set(hands[1]);
    human->m_HasLeftHand = true;
    human->m_HasRightHand = true;

    HumanAdjustForMissingBones(*human);
    HumanBuildAxes(*human, *reference);
    HumanBuildColliders(*human, *reference);
    // The last argument is 1 for the left hand and 0 for the right, the reverse of the side index
    // used above.
    HandSetupAxes(hands[0]->m_HandBoneIndex, *reference, *skeleton, 1);
    HandSetupAxes(hands[1]->m_HandBoneIndex, *reference, *skeleton, 0);

    ReferenceHumanoid humanoid;
    humanoid.skeleton = skeleton;
    humanoid.referencePose = reference;
    humanoid.human = human;
    return humanoid;
}
} // namespace animation_test_support
