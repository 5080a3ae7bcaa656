// libFuzzer target: reads an avatar's or a controller's constant data, or a clip's muscle clip,
// from the input bytes as its stored form (the first byte picks which), checks it as a loader
// does, and walks what a checked constant offers the evaluation (parents, axes, poses, index
// arrays; layers, states, transitions, blend trees) or evaluates the clip (its curves at times in
// and far outside it, its root motion, target and pose). All arrive in asset files and downloaded
// bundles: a hostile one must be refused, never crash, allocate without bound or read outside its
// arrays.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write well-formed constants there.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/Clip.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Animation/Rezizuv/MuscleClip.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"

namespace
{
using namespace rezizuv;

// Swallows the engine's log, so that refused inputs do not flood the fuzzer's output.
void Quiet(const char*, const char*, LogType) {}

// Builds a skeleton whose nodes hang in one line, each with its own axes and a distinct ID. For a
// count of 3 the parents are -1, 0 and 1 and the IDs 0x100, 0x101 and 0x102; the -1 marks the
// root.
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

// The count has to be that of the skeleton the pose goes with; WriteSeeds passes the same number
// to both.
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
    // The writer is ended before the kind goes in front, so the whole stored form is in the vector
    // by then. LLVMFuzzerTestOneInput takes that byte off again before it reads.
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    transfer.Transfer(constant, "m_Constant");
    transfer.GetCachedWriter().EndWrite();
    bytes.insert(bytes.begin(), kind);
    return bytes;
}

// Makes n records in one block and an array of n pointers to them, entry i pointing at record i.
// It fills in the owner's count and link together, so the two cannot disagree, and returns the
// records for the caller to fill.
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
    // One motion set means each state's per-set arrays, the tree indices and the leaf infos, have
    // one entry as well.
    machine->m_MotionSetCount = 1;
    StateConstant* states = LinkedArray(allocator, machine->m_StateConstantCount, machine->m_StateConstantArray, 2);
    for (uint32_t i = 0; i < 2; ++i)
    {
        TransitionConstant* transition = LinkedArray(allocator, states[i].m_TransitionConstantCount, states[i].m_TransitionConstantArray, 1);
        // State 0 goes to state 1 and state 1 to state 0, so both destinations exist.
        transition->m_DestinationState = 1 - i;
        LinkedArray(allocator, transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, 1);
        states[i].m_MotionSetCount = 1;
        int32_t* index = memory::ConstructArray<int32_t>(allocator, 1, 4);
        // Only the first state has a tree. The -1 of the second stands for none, the case
        // WalkController skips.
        index[0] = i == 0 ? 0 : -1;
        states[i].m_BlendTreeConstantIndexArray.Set(index);
        states[i].m_LeafInfoArray.Set(memory::ConstructArray<LeafInfoConstant>(allocator, 1, 8));
    }
    BlendTreeConstant* tree = LinkedArray(allocator, states[0].m_BlendTreeCount, states[0].m_BlendTreeConstantArray, 1);
    BlendTreeNodeConstant* nodes = LinkedArray(allocator, tree->m_NodeCount, tree->m_NodeArray, 3);
    uint32_t* children = memory::ConstructArray<uint32_t>(allocator, 2, 4);
    // Node 0 is the root of the blend; its children are indices into the tree's own node array,
    // here the two leaves that carry clips 1 and 2.
    children[0] = 1;
    children[1] = 2;
    nodes[0].m_ChildCount = 2;
    nodes[0].m_ChildIndices.Set(children);
    Blend1dThresholdConstant* thresholds = memory::Construct<Blend1dThresholdConstant>(allocator, 8);
    // One threshold per child: the walk indexes the thresholds with the node's child counter.
    thresholds->m_ChildCount = 2;
    thresholds->m_ChildThresholdArray.Set(memory::ConstructArray<float>(allocator, 2, 4));
    nodes[0].m_Blend1dData.Set(thresholds);
    nodes[1].m_ClipID = 1;
    nodes[2].m_ClipID = 2;
    LayerConstant* layers = LinkedArray(allocator, controller->m_LayerCount, controller->m_LayerArray, 2);
    // The second layer names no machine, so the seed also covers the layers that the walk passes
    // over.
    layers[1].m_StateMachineIndex = LayerConstant::kNoStateMachine;
    // A float and a trigger, so that the walk reads both the float and the bool values of the
    // defaults.
    const uint32_t codes[] = {kFloatType, kTriggerType};
    controller->m_Values.Set(CreateValueArrayConstant(codes, 2, allocator));
    // The defaults are laid out from the parameter list, which therefore has to be set first.
    controller->m_DefaultValues.Set(CreateValueArray(*controller->m_Values.Get(), allocator));
    return controller;
}

// Two streamed curves keyed twice, two dense curves of two frames and two constants, driving the
// motion, root and a few muscle slots.
ClipMuscleConstant* MakeMuscleClip(memory::Allocator& allocator)
{
    ClipMuscleConstant* constant = memory::Construct<ClipMuscleConstant>(allocator, 16);
    Clip* clip = memory::Construct<Clip>(allocator, 16);
    // The stream mixes floats and plain integers in one array of words, so a float goes in by its
    // bits, not by conversion.
    auto word = [](float f) {
        uint32_t w;
        std::memcpy(&w, &f, 4);
        return w;
    };
    const std::vector<uint32_t> stream = {word(0.0f), 2, 0, word(0.0f), word(0.0f), word(1.0f), word(0.0f),
                                          1,          word(0.5f), word(0.0f), word(0.0f), word(1.0f),
                                          word(0.5f), 1,          0,          word(0.0f), word(1.0f), word(0.0f),
                                          word(2.0f), word(9.0f), 0};
    uint32_t* words = memory::ConstructArray<uint32_t>(allocator, uint32_t(stream.size()), 4);
    std::memcpy(words, stream.data(), stream.size() * 4);
    clip->m_StreamedClip.data.Set(words);
    clip->m_StreamedClip.dataSize = uint32_t(stream.size());
    clip->m_StreamedClip.curveCount = 2;
    float* samples = memory::ConstructArray<float>(allocator, 4, 4);
    samples[0] = 1.0f;
    samples[3] = 0.5f;
    clip->m_DenseClip.m_SampleArray.Set(samples);
    // Two frames of two curves make four samples.
    clip->m_DenseClip.m_SampleArraySize = 4;
    clip->m_DenseClip.m_FrameCount = 2;
    clip->m_DenseClip.m_CurveCount = 2;
    clip->m_DenseClip.m_SampleRate = 2.0f;
    clip->m_ConstantClip.data.Set(memory::ConstructArray<float>(allocator, 2, 4));
    clip->m_ConstantClip.dataSize = 2;
    clip->m_Binding.Set(memory::Construct<ValueArrayConstant>(allocator, 16));
    constant->m_Clip.Set(clip);
    // The clip has 2 streamed, 2 dense and 2 constant curves, 6 in all. Each slot named here
    // receives one curve index from 0 to 5, so the three kinds of curve all drive something.
    const int32_t slots[] = {kMotionTxSlot, kMotionQxSlot + 3, kRootTxSlot + 1, kRootQxSlot + 1, kFirstGoalSlot,
                             kFirstBodyMuscleSlot};
    for (int32_t k = 0; k < 6; ++k)
        constant->m_IndexArray[slots[k]] = k;
    // One delta per curve, in step with the 6 indices above.
    constant->m_ValueArrayDelta.Set(memory::ConstructArray<ValueDelta>(allocator, 6, 4));
    constant->m_ValueArrayDeltaCount = 6;
    constant->m_LoopTime = true;
    constant->m_LoopBlend = true;
    constant->m_StopTime = 1.0f;
    return constant;
}

// The folder has to exist, since fopen creates none. A file that cannot be opened is skipped
// without a word, so a missing seed is the only sign.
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
    // Owns all the constants below until the function returns; each is written out before that.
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
    // The last of the human skeleton's three nodes, so the highest index that is still in range.
    human->m_LeftHand->m_HandBoneIndex[0] = 2;
    human->m_ColliderCount = 1;
    human->m_ColliderArray.Set(memory::ConstructArray<Collider>(allocator, 1, 16));
    human->m_HumanBoneIndex[0] = 0;
    human->m_ColliderIndex[0] = 0;
    humanoid->m_Human.Set(human);
    int32_t* map = memory::ConstructArray<int32_t>(allocator, 3, 4);
    // For each human node, the node of the avatar's skeleton it stands for. The values have to lie
    // below 5, the avatar's node count, not below 3; -1 leaves a node without a counterpart.
    map[0] = 0;
    map[1] = 2;
    map[2] = -1;
    humanoid->m_HumanSkeletonIndexCount = 3;
    humanoid->m_HumanSkeletonIndexArray.Set(map);
    WriteSeed(folder, "avatar-human.bin", Write(*humanoid, 0));
    // The kinds match the dispatch in LLVMFuzzerTestOneInput: 0 for an avatar, 1 for a controller,
    // 2 for a muscle clip.
    WriteSeed(folder, "controller.bin", Write(*MakeController(allocator), 1));
    WriteSeed(folder, "muscle-clip.bin", Write(*MakeMuscleClip(allocator), 2));
}

// What evaluation does with a skeleton: follow each node to its parent and its axes.
uint32_t Walk(const Skeleton& skeleton)
{
    // The sum has no meaning of its own. It gives the reads a result that the caller stores in a
    // volatile, so they cannot be optimized away; being unsigned, it may wrap.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const Node& node = skeleton.m_Node[i];
        // Only the sign is tested here. That the index lies below the count is what
        // CheckAvatarConstant has to have established before the walk.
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
    // No index is tested against its count anywhere in this walk: it follows them as they come, so
    // that one which CheckControllerConstant let through wrongly shows up as a bad read.
    uint32_t sum = 0;
    for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *controller.m_LayerArray[l].Get();
        if (layer.m_StateMachineIndex == LayerConstant::kNoStateMachine)
            continue;
        const StateMachineConstant& machine = *controller.m_StateMachineArray[layer.m_StateMachineIndex].Get();
        // The layer picks the set; it indexes the tree indices and leaf infos of every state in
        // the machine.
        const uint32_t set = layer.m_StateMachineMotionSetIndex;
        // A machine without states has no default state to look up, whatever its index says.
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
                    // The blend type decides which of the two data pointers is followed. Anything
                    // but kBlend1D reads the 2D positions, so the check has to vouch for the right
                    // pointer for each type.
                    if (node.m_BlendType == kBlend1D)
                        floats = floats + node.m_Blend1dData->m_ChildThresholdArray[c];
                    else
                        floats = floats + node.m_Blend2dData->m_ChildPositionArray[c].x;
                }
            }
        }
    }
    // Both are needed: the list gives each parameter's type and index, the defaults hold the
    // values.
    if (!controller.m_Values.IsNull() && !controller.m_DefaultValues.IsNull())
    {
        const ValueArray& values = *controller.m_DefaultValues.Get();
        for (uint32_t i = 0; i < controller.m_Values->m_Count; ++i)
        {
            const ValueConstant& value = controller.m_Values->m_ValueArray[i];
            // The index counts within the array of the parameter's type. Triggers share the bool
            // array, and other types are not read.
            if (value.m_Type == kFloatType)
                floats = floats + values.m_FloatValues[value.m_Index];
            else if (value.m_Type == kBoolType || value.m_Type == kTriggerType)
                sum += values.m_BoolValues[value.m_Index];
        }
    }
    return sum;
}

// One heap piece per request, all freed at the end, so the address sanitizer sees every array
// read from the input, and every array made for evaluation, at its exact size.
class PieceAllocator : public memory::Allocator
{
public:
    // The only place where memory is given back, so what is read or made must not be used after
    // the allocator is gone.
    ~PieceAllocator()
    {
        for (void* piece : m_Pieces)
            std::free(piece);
    }
    void* Allocate(uint32_t size, uint32_t alignment) override
    {
        const size_t align = alignment < sizeof(void*) ? sizeof(void*) : alignment;
        // aligned_alloc wants a size that is a multiple of the alignment. With 8-byte pointers, 10
        // bytes at alignment 4 become 16 bytes at alignment 8. The size is widened first, so that
        // rounding up a value near the 32-bit limit does not wrap to a small one.
        void* piece = std::aligned_alloc(align, (size_t(size) + align - 1) / align * align);
        // A failed request is passed on as null and leaves nothing to free.
        if (piece != nullptr)
            m_Pieces.push_back(piece);
        return piece;
    }
    // Freed with the allocator: evaluation frees nothing it read.
    void Deallocate(void*) override {}

private:
    std::vector<void*> m_Pieces;
};

// Reads a clip with its own heap piece for each array, refuses it unless the read stayed in bounds
// and CheckClip agrees, then runs the evaluation functions over it at a row of awkward times.
void ReadMuscleClip(const std::vector<uint8_t>& bytes)
{
    PieceAllocator allocator;
    ClipMuscleConstant* constant = memory::Construct<ClipMuscleConstant>(allocator, 16);
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    // Has to be set before the transfer, which takes the memory for the arrays it reads from here.
    transfer.SetAllocator(&allocator);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    transfer.Transfer(*constant, "m_Constant");
    const bool inBounds = !transfer.GetCachedReader().IsOutOfBounds();
    transfer.GetCachedReader().EndRead();
    const Clip* clip = constant->m_Clip.Get();
    // The order counts: CheckClip takes a reference, so the null test has to come first.
    if (!inBounds || clip == nullptr || !CheckClip(*clip))
        return;

    const uint32_t count = GetClipCurveCount(*constant);
    // The count is unsigned and the parameter signed, so a count above INT32_MAX is capped instead
    // of turning negative.
    ClipMemory* memory = CreateClipMemory(*clip, int32_t(std::min<uint32_t>(count, INT32_MAX)), allocator);
    ClipOutput* output = CreateClipOutput(count, allocator);
    // No values array is fine for a clip without curves; with curves it means the allocation
    // failed.
    if (memory == nullptr || output == nullptr || (count != 0 && output->m_Values == nullptr))
        return;
    volatile float sink = 0.0f;
    // Motion, pose and clip memory live across the loop, so each time is evaluated on top of what
    // the last one left, as in a running animation.
    MotionOutput motion;
    HumanPose pose;
    // The order matters too: 0.25 after 0.5 steps back, and ordinary time 2.75 comes after the
    // huge values and NaN, when the clip memory has already seen them.
    const float times[] = {0.0f, 0.5f, 0.25f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), 2.75f};
    for (float t : times)
    {
        ClipInput input;
        input.m_Time = t;
        EvaluateClip(*clip, input, *memory, *output);
        // The loop goes up to count itself, one past the last curve: 6 curves are asked for
        // indices 0 to 6. The cap of 512 bounds the work when an input claims a great many curves.
        for (uint32_t i = 0; i <= count && i < 512; ++i)
            sink = sink + EvaluateClipAtIndex(*clip, input, *memory, i);
        ClipMuscleInput muscle;
        muscle.m_PreviousTime = t;
        // Gives both directions of play: a previous time of 0 leads to 0.3, forward, while 2.75
        // leads to 1.675, backward.
        muscle.m_Time = t * 0.5f + 0.3f;
        muscle.m_TargetTime = t;
        // Target and mirroring come from the input's size, so that a given input repeats exactly.
        // 10 bytes give target 4, and mirrored, as the bit of value 8 is set.
        muscle.m_TargetIndex = int32_t(uint32_t(bytes.size()) % 6);
        muscle.m_Mirror = (bytes.size() & 8) != 0;
        EvaluatePreviousRootAndFeet(*constant, muscle, motion, *memory);
        EvaluateMuscleClip(*constant, muscle, output->m_Values, motion, pose, *memory);
        EvaluateGenericRootMotion(*constant, muscle, motion, *memory);
        HumanPoseFromStartValues(*constant, constant->m_ValueArrayDelta.Get(), pose);
        // Uses a piece of each result, so that the evaluation has a visible effect.
        sink = sink + motion.m_DX.t.x() + pose.m_DoFArray[0];
    }
    (void)sink;
}

// The same read and refusal as for a clip, with pooled memory instead of one piece per array. The
// allocator is declared before the controller and so outlives it.
void ReadController(const std::vector<uint8_t>& bytes)
{
    memory::ChainedAllocator allocator(4096);
    ControllerConstant controller;
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetAllocator(&allocator);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    transfer.Transfer(controller, "m_Constant");
    // Asked before EndRead, while the reader is still on this input.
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

// libFuzzer calls this once before the first input. Writing the seeds does not end the run;
// fuzzing goes on afterwards.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogMessageCallback(&Quiet);
    if (const char* folder = std::getenv("VARAV_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without a first byte there is no kind to choose.
    if (size == 0)
        return 0;
    // A copy of just the stored form, without the kind byte, on the heap, where the address
    // sanitizer can catch a read past its end.
    const std::vector<uint8_t> bytes(data + 1, data + size);
    // Only the two lowest bits count, and this one goes first: 2 and 3 are clips, 1 is a
    // controller, 0 and 4 are avatars.
    if (data[0] & 2)
    {
        ReadMuscleClip(bytes);
        return 0;
    }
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
    // From here on the avatar's indices are followed without tests against their counts, so both
    // conditions have to hold.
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
            // Human bones index the human's own skeleton, so they are read only when there is one;
            // a negative entry means the bone is absent.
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
    // These entries and the root motion bone index the avatar's skeleton, which is not tested for
    // null again. The walk counts on the check to refuse such indices where there is no skeleton.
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
    // Refused inputs return 0 as well, so libFuzzer may still keep them in its corpus and mutate
    // them further.
    return 0;
}
