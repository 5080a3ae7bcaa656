// libFuzzer target: reads an avatar's or a controller's constant data from the input bytes as its
// stored form (the first byte picks which), checks it as a loader does, and walks what a checked
// constant offers the evaluation (parents, axes, poses, index arrays; layers, states, transitions,
// blend trees). Both arrive in asset files and downloaded bundles: a hostile one must be refused,
// never crash, allocate without bound or read outside its arrays.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write well-formed constants there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"

namespace
{
using namespace rezizuv;

void Quiet(const char*, const char*, LogType) {}

Skeleton* MakeChain(memory::Allocator& allocator, uint32_t count)
{
    Skeleton* skeleton = memory::Construct<Skeleton>(allocator, alignof(Skeleton));
    Node* nodes = memory::ConstructArray<Node>(allocator, count, alignof(Node));
    uint32_t* ids = memory::ConstructArray<uint32_t>(allocator, count, 4);
    Axes* axes = memory::ConstructArray<Axes>(allocator, count, 16);
    for (uint32_t i = 0; i < count; ++i)
    {
        nodes[i].m_ParentId = int32_t(i) - 1;
        nodes[i].m_AxesId = int32_t(i);
        ids[i] = 0x100 + i;
    }
    skeleton->m_Count = count;
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    skeleton->m_AxesCount = count;
    skeleton->m_AxesArray.Set(axes);
    return skeleton;
}

SkeletonPose* MakePose(memory::Allocator& allocator, uint32_t count)
{
    SkeletonPose* pose = memory::Construct<SkeletonPose>(allocator, 16);
    pose->m_Count = count;
    pose->m_X.Set(memory::ConstructArray<xform>(allocator, count, 16));
    return pose;
}

// The chosen kind's byte, then the stored form.
template <class T>
std::vector<uint8_t> Write(T& constant, uint8_t kind)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    transfer.Transfer(constant, "m_Constant");
    transfer.GetCachedWriter().EndWrite();
    bytes.insert(bytes.begin(), kind);
    return bytes;
}

template <class T>
T* LinkedArray(memory::Allocator& allocator, uint32_t& count, OffsetPtr<OffsetPtr<T>>& links, uint32_t n)
{
    count = n;
    OffsetPtr<T>* array = memory::ConstructArray<OffsetPtr<T>>(allocator, n, 8);
    T* records = memory::ConstructArray<T>(allocator, n, 8);
    for (uint32_t i = 0; i < n; ++i)
        array[i].Set(records + i);
    links.Set(array);
    return records;
}

// Two states that go to each other, a one-dimensional blend of two leaves in the first, two
// layers on the one machine, two parameters.
ControllerConstant* MakeController(memory::Allocator& allocator)
{
    ControllerConstant* controller = memory::Construct<ControllerConstant>(allocator, 8);
    StateMachineConstant* machine = LinkedArray(allocator, controller->m_StateMachineCount, controller->m_StateMachineArray, 1);
    machine->m_MotionSetCount = 1;
    StateConstant* states = LinkedArray(allocator, machine->m_StateConstantCount, machine->m_StateConstantArray, 2);
    for (uint32_t i = 0; i < 2; ++i)
    {
        TransitionConstant* transition = LinkedArray(allocator, states[i].m_TransitionConstantCount, states[i].m_TransitionConstantArray, 1);
        transition->m_DestinationState = 1 - i;
        LinkedArray(allocator, transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, 1);
        states[i].m_MotionSetCount = 1;
        int32_t* index = memory::ConstructArray<int32_t>(allocator, 1, 4);
        index[0] = i == 0 ? 0 : -1;
        states[i].m_BlendTreeConstantIndexArray.Set(index);
        states[i].m_LeafInfoArray.Set(memory::ConstructArray<LeafInfoConstant>(allocator, 1, 8));
    }
    BlendTreeConstant* tree = LinkedArray(allocator, states[0].m_BlendTreeCount, states[0].m_BlendTreeConstantArray, 1);
    BlendTreeNodeConstant* nodes = LinkedArray(allocator, tree->m_NodeCount, tree->m_NodeArray, 3);
    uint32_t* children = memory::ConstructArray<uint32_t>(allocator, 2, 4);
    children[0] = 1;
    children[1] = 2;
    nodes[0].m_ChildCount = 2;
    nodes[0].m_ChildIndices.Set(children);
    Blend1dThresholdConstant* thresholds = memory::Construct<Blend1dThresholdConstant>(allocator, 8);
    thresholds->m_ChildCount = 2;
    thresholds->m_ChildThresholdArray.Set(memory::ConstructArray<float>(allocator, 2, 4));
    nodes[0].m_Blend1dData.Set(thresholds);
    nodes[1].m_ClipID = 1;
    nodes[2].m_ClipID = 2;
    LayerConstant* layers = LinkedArray(allocator, controller->m_LayerCount, controller->m_LayerArray, 2);
    layers[1].m_StateMachineIndex = LayerConstant::kNoStateMachine;
    const uint32_t codes[] = {kFloatType, kTriggerType};
    controller->m_Values.Set(CreateValueArrayConstant(codes, 2, allocator));
    controller->m_DefaultValues.Set(CreateValueArray(*controller->m_Values.Get(), allocator));
    return controller;
}

void WriteSeed(const char* folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = std::string(folder) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void WriteSeeds(const char* folder)
{
    memory::ChainedAllocator allocator(4096);
    AvatarConstant* generic = memory::Construct<AvatarConstant>(allocator, 16);
    generic->m_AvatarSkeleton.Set(MakeChain(allocator, 4));
    generic->m_AvatarSkeletonPose.Set(MakePose(allocator, 4));
    generic->m_RootMotionBoneIndex = 2;
    WriteSeed(folder, "avatar-generic.bin", Write(*generic, 0));

    AvatarConstant* humanoid = memory::Construct<AvatarConstant>(allocator, 16);
    humanoid->m_AvatarSkeleton.Set(MakeChain(allocator, 5));
    Human* human = memory::Construct<Human>(allocator, 16);
    human->m_Skeleton.Set(MakeChain(allocator, 3));
    human->m_SkeletonPose.Set(MakePose(allocator, 3));
    human->m_LeftHand.Set(memory::Construct<Hand>(allocator, 4));
    human->m_LeftHand->m_HandBoneIndex[0] = 2;
    human->m_ColliderCount = 1;
    human->m_ColliderArray.Set(memory::ConstructArray<Collider>(allocator, 1, 16));
    human->m_HumanBoneIndex[0] = 0;
    human->m_ColliderIndex[0] = 0;
    humanoid->m_Human.Set(human);
    int32_t* map = memory::ConstructArray<int32_t>(allocator, 3, 4);
    map[0] = 0;
    map[1] = 2;
    map[2] = -1;
    humanoid->m_HumanSkeletonIndexCount = 3;
    humanoid->m_HumanSkeletonIndexArray.Set(map);
    WriteSeed(folder, "avatar-human.bin", Write(*humanoid, 0));
    WriteSeed(folder, "controller.bin", Write(*MakeController(allocator), 1));
}

// What evaluation does with a skeleton: follow each node to its parent and its axes.
uint32_t Walk(const Skeleton& skeleton)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const Node& node = skeleton.m_Node[i];
        if (node.m_ParentId >= 0)
            sum += skeleton.m_ID[uint32_t(node.m_ParentId)];
        if (node.m_AxesId >= 0)
            sum += skeleton.m_AxesArray[uint32_t(node.m_AxesId)].m_Type;
    }
    return sum;
}
// What evaluation does with a controller: each layer's machine and motion set, each state's
// transitions to their destinations, its blend tree per motion set and each node's children.
// Floats from the input may be anything, NaN included: they are summed as floats.
uint32_t WalkController(const ControllerConstant& controller, volatile float& floats)
{
    uint32_t sum = 0;
    for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *controller.m_LayerArray[l].Get();
        if (layer.m_StateMachineIndex == LayerConstant::kNoStateMachine)
            continue;
        const StateMachineConstant& machine = *controller.m_StateMachineArray[layer.m_StateMachineIndex].Get();
        const uint32_t set = layer.m_StateMachineMotionSetIndex;
        if (machine.m_StateConstantCount != 0)
            sum += machine.m_StateConstantArray[machine.m_DefaultState]->m_NameID;
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            const StateConstant& state = *machine.m_StateConstantArray[s].Get();
            for (uint32_t t = 0; t < state.m_TransitionConstantCount; ++t)
            {
                const TransitionConstant& transition = *state.m_TransitionConstantArray[t].Get();
                sum += machine.m_StateConstantArray[transition.m_DestinationState]->m_PathID;
                for (uint32_t c = 0; c < transition.m_ConditionConstantCount; ++c)
                    sum += transition.m_ConditionConstantArray[c]->m_EventID;
            }
            const LeafInfoConstant& leaves = state.m_LeafInfoArray[set];
            for (uint32_t k = 0; k < leaves.m_Count; ++k)
                sum += leaves.m_IDArray[k];
            const int32_t treeIndex = state.m_BlendTreeConstantIndexArray[set];
            if (treeIndex < 0)
                continue;
            const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[uint32_t(treeIndex)].Get();
            for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
            {
                const BlendTreeNodeConstant& node = *tree.m_NodeArray[n].Get();
                for (uint32_t c = 0; c < node.m_ChildCount; ++c)
                {
                    sum += tree.m_NodeArray[node.m_ChildIndices[c]]->m_ClipID;
                    if (node.m_BlendType == kBlend1D)
                        floats = floats + node.m_Blend1dData->m_ChildThresholdArray[c];
                    else
                        floats = floats + node.m_Blend2dData->m_ChildPositionArray[c].x;
                }
            }
        }
    }
    if (!controller.m_Values.IsNull() && !controller.m_DefaultValues.IsNull())
    {
        const ValueArray& values = *controller.m_DefaultValues.Get();
        for (uint32_t i = 0; i < controller.m_Values->m_Count; ++i)
        {
            const ValueConstant& value = controller.m_Values->m_ValueArray[i];
            if (value.m_Type == kFloatType)
                floats = floats + values.m_FloatValues[value.m_Index];
            else if (value.m_Type == kBoolType || value.m_Type == kTriggerType)
                sum += values.m_BoolValues[value.m_Index];
        }
    }
    return sum;
}

void ReadController(const std::vector<uint8_t>& bytes)
{
    memory::ChainedAllocator allocator(4096);
    ControllerConstant controller;
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetAllocator(&allocator);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    transfer.Transfer(controller, "m_Constant");
    const bool inBounds = !transfer.GetCachedReader().IsOutOfBounds();
    transfer.GetCachedReader().EndRead();
    if (inBounds && CheckControllerConstant(controller))
    {
        volatile float floats = 0.0f;
        volatile uint32_t sink = WalkController(controller, floats);
        (void)sink;
        (void)floats;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogMessageCallback(&Quiet);
    if (const char* folder = std::getenv("VARAV_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1)
    {
        ReadController(bytes);
        return 0;
    }
    memory::ChainedAllocator allocator(4096);
    AvatarConstant avatar;
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetAllocator(&allocator);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    transfer.Transfer(avatar, "m_Constant");
    const bool inBounds = !transfer.GetCachedReader().IsOutOfBounds();
    transfer.GetCachedReader().EndRead();
    if (!inBounds || !CheckAvatarConstant(avatar))
        return 0;

    volatile uint32_t sink = 0;
    volatile float scale = 0.0f;
    if (!avatar.m_AvatarSkeleton.IsNull())
        sink = sink + Walk(*avatar.m_AvatarSkeleton.Get());
    if (!avatar.m_Human.IsNull())
    {
        const Human& human = *avatar.m_Human.Get();
        if (!human.m_Skeleton.IsNull())
        {
            const Skeleton& skeleton = *human.m_Skeleton.Get();
            sink = sink + Walk(skeleton);
            for (int32_t bone : human.m_HumanBoneIndex)
                if (bone >= 0)
                    sink = sink + skeleton.m_ID[uint32_t(bone)];
            if (!human.m_SkeletonPose.IsNull())
                for (uint32_t i = 0; i < human.m_SkeletonPose->m_Count; ++i)
                    scale = scale + human.m_SkeletonPose->m_X[i].s.x();
        }
        for (int32_t collider : human.m_ColliderIndex)
            if (collider >= 0)
                sink = sink + human.m_ColliderArray[uint32_t(collider)].m_Type;
    }
    for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; ++i)
    {
        const int32_t node = avatar.m_HumanSkeletonIndexArray[i];
        if (node >= 0)
            sink = sink + avatar.m_AvatarSkeleton->m_ID[uint32_t(node)];
    }
    if (avatar.m_RootMotionBoneIndex >= 0)
        sink = sink + avatar.m_AvatarSkeleton->m_ID[uint32_t(avatar.m_RootMotionBoneIndex)];
    (void)sink;
    (void)scale;
    return 0;
}
