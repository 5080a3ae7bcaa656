/*
 * Builds and frees the records an animator controller is evaluated with. The avatar and controller
 * constants link what the caller passes in and own only their index and link arrays. From the
 * controller comes a clip set, whose counts size the clip memories, clip slots and workspace, so
 * the set is built first and its entries are filled before clip memories are made or clip lengths
 * written. Several creators keep a record whose inner allocation failed, with a null member that
 * the matching destroy steps over. Each destroy needs the allocator its create was given.
 */
#include "Runtime/Animation/Rezizuv/Controller.h"

#include <algorithm>

#include "Runtime/Animation/Rezizuv/BlendTree.h"

namespace rezizuv
{
namespace controller_detail
{
// Constructs one T at its own alignment, but never below 4 bytes: a record of bools with alignment
// 1 is placed at 4, one with alignment 16 stays at 16. Null when the allocator has no memory,
// which callers test.
template <class T>
T* NewRecord(memory::Allocator& allocator)
{
    return memory::Construct<T>(allocator, alignof(T) < 4 ? 4 : uint32_t(alignof(T)));
}

// The array form of NewRecord, with the same floor of 4 on the alignment. Callers must not take
// null for a failure when count is 0, as there is nothing to hold.
template <class T>
T* NewArray(memory::Allocator& allocator, uint32_t count)
{
    return memory::ConstructArray<T>(allocator, count, alignof(T) < 4 ? 4 : uint32_t(alignof(T)));
}

// The state machine a layer plays. Several layers may name the same machine and differ only in
// their motion set. Null when the index is past the controller's machines, so callers skip such a
// layer.
const StateMachineConstant* LayerMachine(const ControllerConstant& controller, const LayerConstant& layer)
{
    if (layer.m_StateMachineIndex >= controller.m_StateMachineCount)
        return nullptr;
    return controller.m_StateMachineArray[layer.m_StateMachineIndex].Get();
}

// The largest motion set count of the controller's machines: counts of 1, 3 and 2 give 3, and no
// machines give 0. It sizes the timing weights, so one array is long enough for whichever machine
// is being evaluated.
uint32_t MaxMotionSetCount(const ControllerConstant& controller)
{
    uint32_t count = 0;
    for (uint32_t s = 0; s < controller.m_StateMachineCount; ++s)
        count = std::max(count, controller.m_StateMachineArray[s]->m_MotionSetCount);
    return count;
}

// Length in the clip's own time: a start of 0.5 and a stop of 2 give 1.5. An entry without a clip
// counts as 0, so a leaf with nothing to play still gets a defined duration.
float ClipEntryLength(const ControllerClipEntry& entry)
{
    return entry.m_Clip == nullptr ? 0.0f : entry.m_Clip->m_StopTime - entry.m_Clip->m_StartTime;
}
} // namespace controller_detail

// Asks for more than a human record: its skeleton must be linked and have at least one node. The
// workspace and controller memory create their human poses by this test.
bool AvatarIsHuman(const AvatarConstant& avatar)
{
    const Human* human = avatar.m_Human.Get();
    return human != nullptr && !human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count > 0;
}

// -1 stands for no bone; index 0 is a valid one.
bool AvatarHasRootMotionBone(const AvatarConstant& avatar)
{
    return avatar.m_RootMotionBoneIndex != -1;
}

// Lets the destroy functions run over partly built records, where a failed allocation left a null
// member. It only returns the memory and runs no destructor.
void FreeIfNotNull(void* block, memory::Allocator& allocator)
{
    if (block != nullptr)
        allocator.Deallocate(block);
}

// Links the given skeletons, poses and human without copying them, so they must outlive the
// constant. It then builds the tables that match nodes of the human or root motion skeleton with
// nodes of the avatar skeleton. Null only when the record itself cannot be allocated; a table that
// fails is left out together with its count.
AvatarConstant* CreateAvatarConstant(const Skeleton* avatarSkeleton, const SkeletonPose* avatarSkeletonPose,
                                     const SkeletonPose* defaultPose, const Human* human,
                                     const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    using namespace controller_detail;
    AvatarConstant* constant = memory::Construct<AvatarConstant>(allocator, 16);
    if (constant == nullptr)
        return nullptr;
    // The links are typed non-const, hence the casts. Nothing here writes through them.
    constant->m_AvatarSkeleton.Set(const_cast<Skeleton*>(avatarSkeleton));
    constant->m_AvatarSkeletonPose.Set(const_cast<SkeletonPose*>(avatarSkeletonPose));
    constant->m_DefaultPose.Set(const_cast<SkeletonPose*>(defaultPose));
    constant->m_Human.Set(const_cast<Human*>(human));
    constant->m_RootMotionSkeleton.Set(const_cast<Skeleton*>(rootMotionSkeleton));
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    // Each table is matched against the avatar skeleton, so without one there is nothing to build.
    if (avatarSkeleton == nullptr)
        return constant;
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    // A human skeleton takes precedence: with one present no root motion table is made, even if a
    // root motion bone is set.
    if (humanSkeleton != nullptr)
    {
        // One entry per human skeleton node, while the reverse table below has one per avatar
        // node. A human skeleton of 25 nodes in an avatar of 60 gives tables of 25 and 60.
        int32_t* indices = NewArray<int32_t>(allocator, humanSkeleton->m_Count);
        if (indices != nullptr)
        {
            SkeletonBuildIndexArray(indices, *humanSkeleton, *avatarSkeleton);
            // Set only once the array exists, so a count other than 0 always has an array behind
            // it.
            constant->m_HumanSkeletonIndexCount = humanSkeleton->m_Count;
            constant->m_HumanSkeletonIndexArray.Set(indices);
            int32_t* reverse = NewArray<int32_t>(allocator, avatarSkeleton->m_Count);
            if (reverse != nullptr)
            {
                // Built from the forward table, which is why it sits inside the branch where that
                // table exists and is already filled.
                SkeletonBuildReverseIndexArray(reverse, indices, *humanSkeleton, *avatarSkeleton);
                constant->m_HumanSkeletonReverseIndexCount = avatarSkeleton->m_Count;
                constant->m_HumanSkeletonReverseIndexArray.Set(reverse);
            }
        }
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr)
    {
        // The generic counterpart: one entry per root motion skeleton node. No reverse table is
        // built for this case.
        int32_t* indices = NewArray<int32_t>(allocator, rootMotionSkeleton->m_Count);
        if (indices != nullptr)
        {
            SkeletonBuildIndexArray(indices, *rootMotionSkeleton, *avatarSkeleton);
            constant->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->m_Count;
            constant->m_RootMotionSkeletonIndexArray.Set(indices);
        }
    }
    return constant;
}

// Frees the three index tables and the record. The skeletons, poses and human it links belong to
// whoever passed them to the create.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    FreeIfNotNull(constant->m_HumanSkeletonIndexArray.Get(), allocator);
    FreeIfNotNull(constant->m_HumanSkeletonReverseIndexArray.Get(), allocator);
    FreeIfNotNull(constant->m_RootMotionSkeletonIndexArray.Get(), allocator);
    allocator.Deallocate(constant);
}

// Copies the caller's pointers into link arrays of its own. The layers, machines and values behind
// them are neither copied nor taken over. Unlike the avatar constant this is all or nothing: if
// either link array fails, everything made so far is freed and the result is null.
ControllerConstant* CreateControllerConstant(uint32_t layerCount, LayerConstant* const* layers,
                                             uint32_t stateMachineCount, StateMachineConstant* const* stateMachines,
                                             ValueArrayConstant* values, ValueArray* defaultValues,
                                             memory::Allocator& allocator)
{
    using namespace controller_detail;
    ControllerConstant* constant = NewRecord<ControllerConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    OffsetPtr<LayerConstant>* layerLinks = NewArray<OffsetPtr<LayerConstant>>(allocator, layerCount);
    OffsetPtr<StateMachineConstant>* machineLinks = NewArray<OffsetPtr<StateMachineConstant>>(allocator, stateMachineCount);
    // An array of 0 elements may well be null, so null counts as a failure only when there was
    // something to hold.
    if ((layerCount != 0 && layerLinks == nullptr) || (stateMachineCount != 0 && machineLinks == nullptr))
    {
        FreeIfNotNull(layerLinks, allocator);
        FreeIfNotNull(machineLinks, allocator);
        allocator.Deallocate(constant);
        return nullptr;
    }
    // Links are set one by one through Set, since an OffsetPtr is not a plain pointer that could
    // be copied in bulk from the input.
    for (uint32_t l = 0; l < layerCount; ++l)
        layerLinks[l].Set(layers[l]);
    for (uint32_t s = 0; s < stateMachineCount; ++s)
        machineLinks[s].Set(stateMachines[s]);
    constant->m_LayerCount = layerCount;
    constant->m_LayerArray.Set(layerLinks);
    constant->m_StateMachineCount = stateMachineCount;
    constant->m_StateMachineArray.Set(machineLinks);
    constant->m_Values.Set(values);
    constant->m_DefaultValues.Set(defaultValues);
    return constant;
}

// Frees the two link arrays and the record only. Layers, machines, values and default values have
// to be destroyed by their owner.
void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    FreeIfNotNull(constant->m_LayerArray.Get(), allocator);
    FreeIfNotNull(constant->m_StateMachineArray.Get(), allocator);
    allocator.Deallocate(constant);
}

// A layer with neutral settings: override blending, the IK pass on, no skeleton mask and a default
// body mask. The machine and motion set indices are not set here; CreateLayerConstant does that.
LayerConstant* AllocateLayerConstant(memory::Allocator& allocator)
{
    LayerConstant* layer = controller_detail::NewRecord<LayerConstant>(allocator);
    if (layer == nullptr)
        return nullptr;
    layer->m_BodyMask = HumanPoseMask();
    layer->m_SkeletonMask.Set(nullptr);
    layer->m_LayerBlendingMode = kLayerBlendingOverride;
    layer->m_IKPass = true;
    layer->m_SyncedLayerAffectsTiming = false;
    // Left to whoever builds the layer; a plain layer binds nothing and plays at full weight.
    layer->m_Binding = 0;
    // CreateControllerMemory copies this into the run-time weight of the layer, so it is what a
    // fresh controller starts from.
    layer->m_DefaultWeight = 1.0f;
    return layer;
}

// The two indices together pick what a layer plays: the first the machine, the second which of
// each state's motion sets. Two layers with machine 0 and motion sets 0 and 1 walk the same states
// with different clips.
LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& allocator)
{
    LayerConstant* layer = AllocateLayerConstant(allocator);
    if (layer == nullptr)
        return nullptr;
    layer->m_StateMachineIndex = stateMachineIndex;
    layer->m_StateMachineMotionSetIndex = motionSetIndex;
    return layer;
}

// The skeleton mask is only linked, so it is not freed here.
void DestroyLayerConstant(LayerConstant* constant, memory::Allocator& allocator)
{
    FreeIfNotNull(constant, allocator);
}

// Counts the clips each layer can play and allocates that many entries for it, along with
// per-layer masks and one source per parameter. The entries still have to be given their clips.
// Null only when the set itself cannot be allocated.
ControllerClipSet* CreateControllerClipSet(const ControllerConstant& controller, memory::Allocator& allocator)
{
    using namespace controller_detail;
    ControllerClipSet* set = NewRecord<ControllerClipSet>(allocator);
    if (set == nullptr)
        return nullptr;
    // Starts at 1, so a controller without blend trees still gets slots.
    uint32_t maxLeaves = 1;
    const uint32_t layers = controller.m_LayerCount;
    set->m_LayerCount = layers;
    set->m_ClipCounts = NewArray<uint32_t>(allocator, layers);
    set->m_ClipEntries = NewArray<ControllerClipEntry*>(allocator, layers);
    set->m_LayerMasks = NewArray<const ValueArrayMask*>(allocator, layers);
    for (uint32_t l = 0; l < layers; ++l)
    {
        const LayerConstant& layer = *controller.m_LayerArray[l].Get();
        const StateMachineConstant* machine = LayerMachine(controller, layer);
        // A layer without a machine keeps 0 clips, but still takes its place in the per-layer
        // arrays, which are indexed by layer number.
        uint32_t clips = 0;
        if (machine != nullptr)
        {
            for (uint32_t i = 0; i < machine->m_StateConstantCount; ++i)
            {
                const StateConstant& state = *machine->m_StateConstantArray[i].Get();
                // Only the motion set the layer plays is counted. States with leaf counts 2, 1 and
                // 3 in that set give the layer 6 entries. A state that has no such motion set adds
                // none.
                if (layer.m_StateMachineMotionSetIndex < state.m_MotionSetCount)
                    clips += state.m_LeafInfoArray[layer.m_StateMachineMotionSetIndex].m_Count;
                // Taken over every tree of the state, whichever motion set it serves, because the
                // slots are shared by all layers.
                for (uint32_t t = 0; t < state.m_BlendTreeCount; ++t)
                    maxLeaves = std::max(maxLeaves, GetBlendTreeMaxLeaves(*state.m_BlendTreeConstantArray[t].Get()));
            }
        }
        if (set->m_ClipCounts != nullptr)
            set->m_ClipCounts[l] = clips;
        if (set->m_ClipEntries != nullptr)
            set->m_ClipEntries[l] = NewArray<ControllerClipEntry>(allocator, clips);
    }
    // Two full blends of the largest tree: with trees of 3 and 5 leaves this is 10 slots, without
    // any tree it is 2.
    set->m_MaxClipSlots = 2 * maxLeaves;
    // Parameters are the controller's own value table. A controller without one has none.
    set->m_ParameterCount = controller.m_Values.IsNull() ? 0 : controller.m_Values->m_Count;
    set->m_ParameterSources = NewArray<int32_t>(allocator, set->m_ParameterCount);
    // -1 marks a parameter without a source, as 0 would already be a valid index.
    if (set->m_ParameterSources != nullptr)
        std::fill_n(set->m_ParameterSources, set->m_ParameterCount, -1);
    return set;
}

// Works from the inside out: the maps of each entry, the entries of each layer, then the per-layer
// arrays. The clips the entries point at and the masks the mask array points at are not owned by
// the set and stay.
void DestroyControllerClipSet(ControllerClipSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    if (set->m_ClipEntries != nullptr)
    {
        for (uint32_t l = 0; l < set->m_LayerCount; ++l)
        {
            ControllerClipEntry* entries = set->m_ClipEntries[l];
            // Without counts no entry is walked, though the entry array itself is still freed.
            const uint32_t count = set->m_ClipCounts != nullptr ? set->m_ClipCounts[l] : 0;
            for (uint32_t e = 0; entries != nullptr && e < count; ++e)
            {
                // The five maps of an entry are separate allocations, reached only through the
                // entry, so they go before the entry array.
                for (int16_t* map : {entries[e].m_PositionMap, entries[e].m_QuaternionMap, entries[e].m_ScaleMap,
                                     entries[e].m_FloatMap, entries[e].m_IntMap})
                    FreeIfNotNull(map, allocator);
            }
            FreeIfNotNull(entries, allocator);
        }
    }
    FreeIfNotNull(set->m_ClipEntries, allocator);
    FreeIfNotNull(set->m_ClipCounts, allocator);
    FreeIfNotNull(set->m_LayerMasks, allocator);
    FreeIfNotNull(set->m_ParameterSources, allocator);
    allocator.Deallocate(set);
}

// Makes one evaluation memory per clip entry, in the same layer and entry order as the set, plus
// one output shared by all clips. The set's entries must have their clips by now, as the sizes are
// read from them. An entry without a clip gets no memory.
ControllerClipMemory* CreateControllerClipMemory(const ControllerClipSet& set, bool reduced, memory::Allocator& allocator)
{
    using namespace controller_detail;
    ControllerClipMemory* memory = NewRecord<ControllerClipMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    memory->m_LayerCount = set.m_LayerCount;
    memory->m_ClipCounts = NewArray<uint32_t>(allocator, set.m_LayerCount);
    memory->m_ClipMemories = NewArray<ClipMemory**>(allocator, set.m_LayerCount);
    // The destroy walks the memories by the counts, so neither is kept without the other.
    if (memory->m_ClipCounts == nullptr || memory->m_ClipMemories == nullptr)
    {
        FreeIfNotNull(memory->m_ClipCounts, allocator);
        FreeIfNotNull(memory->m_ClipMemories, allocator);
        memory->m_ClipCounts = nullptr;
        memory->m_ClipMemories = nullptr;
    }
    // Gathered even for clips whose memory cannot be stored, so the shared output is sized for the
    // largest clip in any case.
    uint32_t largest = 0;
    for (uint32_t l = 0; l < set.m_LayerCount; ++l)
    {
        const uint32_t count = set.m_ClipCounts != nullptr ? set.m_ClipCounts[l] : 0;
        if (memory->m_ClipCounts != nullptr)
            memory->m_ClipCounts[l] = count;
        ClipMemory** clips = NewArray<ClipMemory*>(allocator, count);
        // With nowhere to link the array it is freed at once; otherwise nothing would reach it
        // again.
        if (memory->m_ClipMemories != nullptr)
            memory->m_ClipMemories[l] = clips;
        else
            FreeIfNotNull(clips, allocator);
        const ControllerClipEntry* entries = set.m_ClipEntries != nullptr ? set.m_ClipEntries[l] : nullptr;
        for (uint32_t e = 0; entries != nullptr && e < count; ++e)
        {
            const ClipMuscleConstant* constant = entries[e].m_Clip;
            // Both steps are needed: the entry may have no clip, and a clip record may have no
            // sampled data behind it.
            if (constant == nullptr || constant->m_Clip.IsNull())
                continue;
            const Clip& clip = *constant->m_Clip.Get();
            const uint32_t total = GetClipCurveCount(clip);
            largest = std::max(largest, total);
            // When m_ClipMemories is null the local array has just been freed, so it must not be
            // written even though the pointer is still set.
            if (clips == nullptr || memory->m_ClipMemories == nullptr)
                continue;
            // A reduced memory covers only the curves the entry asks for: 40 wanted of 100 gives
            // 40. The clip's own total is the upper limit, so an entry asking for 150 of 100 gets
            // 100.
            const uint32_t sized = reduced ? std::min(entries[e].m_CurveCount, total) : total;
            // CreateClipMemory takes a signed count, so the unsigned one is capped at 2147483647
            // to keep it from turning negative.
            clips[e] = CreateClipMemory(clip, int32_t(std::min<uint32_t>(sized, INT32_MAX)), allocator);
        }
    }
    // Uses the full curve totals, also when reduced. Clips of 30 and 100 curves give an output of
    // 100 values, used for one clip at a time.
    memory->m_ClipOutputCount = largest;
    memory->m_ClipOutput = CreateClipOutput(largest, allocator);
    return memory;
}

// Frees each clip memory, then the layer arrays that point at them, then the outer arrays. It
// walks by the counts kept in the memory itself, so the clip set may already be gone.
void DestroyControllerClipMemory(ControllerClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    if (memory->m_ClipMemories != nullptr)
    {
        for (uint32_t l = 0; l < memory->m_LayerCount; ++l)
        {
            ClipMemory** clips = memory->m_ClipMemories[l];
            const uint32_t count = memory->m_ClipCounts != nullptr ? memory->m_ClipCounts[l] : 0;
            for (uint32_t e = 0; clips != nullptr && e < count; ++e)
                DestroyClipMemory(clips[e], allocator);
            FreeIfNotNull(clips, allocator);
        }
    }
    FreeIfNotNull(memory->m_ClipMemories, allocator);
    FreeIfNotNull(memory->m_ClipCounts, allocator);
    DestroyClipOutput(memory->m_ClipOutput, allocator);
    allocator.Deallocate(memory);
}

AvatarInput* CreateAvatarInput(memory::Allocator& allocator)
{
    return controller_detail::NewRecord<AvatarInput>(allocator);
}

// The goto state array belongs to the input, although the create does not allocate it. Whoever
// fills it in must take it from this same allocator.
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    FreeIfNotNull(input->m_GotoStateInfos, allocator);
    allocator.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator)
{
    return memory::Construct<AvatarMemory>(allocator, 16);
}

// Scratch poses for one avatar, of one kind at most: human skeleton poses and a human pose, or
// root motion skeleton poses. An avatar that needs neither gets an empty workspace.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = memory::Construct<AvatarWorkspace>(allocator, 16);
    if (workspace == nullptr)
        return nullptr;
    const bool human = AvatarIsHuman(avatar);
    const bool skeleton = !avatar.m_AvatarSkeleton.IsNull();
    // A human avatar without an avatar skeleton gets no poses at all, since the branch below takes
    // only avatars that are not human.
    if (human && skeleton)
    {
        // Taken by reference so that the new pose lands in the workspace's own array.
        for (SkeletonPose*& pose : workspace->m_HumanSkeletonPoses)
            pose = CreateSkeletonPose(*avatar.m_Human->m_Skeleton.Get(), allocator);
        workspace->m_HumanPose = memory::Construct<HumanPose>(allocator, 16);
    }
    else if (!human && AvatarHasRootMotionBone(avatar) && !avatar.m_RootMotionSkeleton.IsNull())
    {
        for (SkeletonPose*& pose : workspace->m_RootMotionSkeletonPoses)
            pose = CreateSkeletonPose(*avatar.m_RootMotionSkeleton.Get(), allocator);
    }
    return workspace;
}

// Goes over both pose arrays whichever kind was built, so it needs no avatar to tell them apart.
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (SkeletonPose* pose : workspace->m_HumanSkeletonPoses)
        DestroySkeletonPose(pose, allocator);
    for (SkeletonPose* pose : workspace->m_RootMotionSkeletonPoses)
        DestroySkeletonPose(pose, allocator);
    FreeIfNotNull(workspace->m_HumanPose, allocator);
    allocator.Deallocate(workspace);
}

// Allocates only the results this avatar can produce. Members that do not apply stay unallocated.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool hasTransformHierarchy, memory::Allocator& allocator)
{
    AvatarOutput* output = controller_detail::NewRecord<AvatarOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    // Any linked human record counts here, even one without skeleton nodes. AvatarIsHuman is the
    // stricter test.
    const bool human = !avatar.m_Human.IsNull();
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    // With a transform hierarchy a generic avatar needs no pose of its own here; a human one gets
    // it either way. An empty skeleton gets none.
    if (skeleton != nullptr && skeleton->m_Count > 0 && (!hasTransformHierarchy || human))
        output->m_SkeletonPoseOutput = CreateSkeletonPose(*skeleton, allocator);
    if (human || AvatarHasRootMotionBone(avatar))
    {
        output->m_MotionOutput = memory::Construct<MotionOutput>(allocator, 16);
        // The memory comes constructed but still has to be set to the initial motion before it is
        // read.
        if (output->m_MotionOutput != nullptr)
            InitMotionOutput(*output->m_MotionOutput);
    }
    if (human)
    {
        output->m_HumanPoseBaseOutput = memory::Construct<HumanPose>(allocator, 16);
        output->m_HumanPoseOutput = memory::Construct<HumanPose>(allocator, 16);
    }
    return output;
}

// Also frees m_DynamicValuesOutput, which the create leaves to be attached later and which the
// output then owns.
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_DynamicValuesOutput, allocator);
    DestroySkeletonPose(output->m_SkeletonPoseOutput, allocator);
    FreeIfNotNull(output->m_MotionOutput, allocator);
    FreeIfNotNull(output->m_HumanPoseBaseOutput, allocator);
    FreeIfNotNull(output->m_HumanPoseOutput, allocator);
    allocator.Deallocate(output);
}

// The state that lasts between evaluations: one memory per state machine, one blending state and
// weight per layer, and the current parameter values. A null member after a failed allocation is
// left in place, and only a failed record gives null.
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar,
                                         const ValueArrayConstant& animationSetValues, memory::Allocator& allocator)
{
    using namespace controller_detail;
    ControllerMemory* memory = NewRecord<ControllerMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    const uint32_t machines = controller.m_StateMachineCount;
    memory->m_StateMachineCount = machines;
    OffsetPtr<StateMachineMemory>* machineMemories = NewArray<OffsetPtr<StateMachineMemory>>(allocator, machines);
    memory->m_StateMachineMemory.Set(machineMemories);
    // Indexed by machine, not by layer, so layers that play the same machine share its state.
    for (uint32_t s = 0; machineMemories != nullptr && s < machines; ++s)
        machineMemories[s].Set(CreateStateMachineMemory(*controller.m_StateMachineArray[s].Get(), allocator));

    const uint32_t layers = controller.m_LayerCount;
    memory->m_LayerCount = layers;
    const bool human = AvatarIsHuman(avatar);
    // A human avatar has motion even without a root motion bone, so it gets motion blending as
    // well as a human pose.
    const bool motion = human || AvatarHasRootMotionBone(avatar);
    BlendingState* blending = NewArray<BlendingState>(allocator, layers);
    memory->m_InteruptedTransitionsBlendingStateArray.Set(blending);
    for (uint32_t l = 0; blending != nullptr && l < layers; ++l)
    {
        // Sized by the animated values of the clips, a different table from the controller's
        // parameters used for m_Values below.
        blending[l].m_DynamicValuesBlending.Set(CreateValueArray(animationSetValues, allocator));
        blending[l].m_DynamicValuesBlendingMask.Set(CreateValueArrayMask(animationSetValues, allocator));
        if (motion)
        {
            MotionOutput* blend = memory::Construct<MotionOutput>(allocator, 16);
            if (blend != nullptr)
                InitMotionOutput(*blend);
            blending[l].m_MotionBlending.Set(blend);
        }
        if (human)
            blending[l].m_HumanPoseBlending.Set(memory::Construct<HumanPose>(allocator, 16));
    }
    float* weights = NewArray<float>(allocator, layers);
    memory->m_LayerWeights.Set(weights);
    // From here on the weight lives in the memory, so it can change at run time without touching
    // the controller constant.
    for (uint32_t l = 0; weights != nullptr && l < layers; ++l)
        weights[l] = controller.m_LayerArray[l]->m_DefaultWeight;
    if (!controller.m_Values.IsNull())
    {
        // The parameters start at the controller's defaults when it has any. The copy goes into an
        // array of its own, so setting a parameter leaves the defaults as they were.
        ValueArray* values = CreateValueArray(*controller.m_Values.Get(), allocator);
        if (values != nullptr && !controller.m_DefaultValues.IsNull())
            ValueArrayCopy(*controller.m_DefaultValues.Get(), *values);
        memory->m_Values.Set(values);
    }
    return memory;
}

// Undoes the create member by member. For each layer the four blending parts go before the array
// that links them, and each loop is skipped when its array was never allocated.
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    OffsetPtr<StateMachineMemory>* machineMemories = memory->m_StateMachineMemory.Get();
    for (uint32_t s = 0; machineMemories != nullptr && s < memory->m_StateMachineCount; ++s)
        DestroyStateMachineMemory(machineMemories[s].Get(), allocator);
    FreeIfNotNull(machineMemories, allocator);
    BlendingState* blending = memory->m_InteruptedTransitionsBlendingStateArray.Get();
    for (uint32_t l = 0; blending != nullptr && l < memory->m_LayerCount; ++l)
    {
        DestroyValueArray(blending[l].m_DynamicValuesBlending.Get(), allocator);
        DestroyValueArrayMask(blending[l].m_DynamicValuesBlendingMask.Get(), allocator);
        FreeIfNotNull(blending[l].m_MotionBlending.Get(), allocator);
        FreeIfNotNull(blending[l].m_HumanPoseBlending.Get(), allocator);
    }
    FreeIfNotNull(blending, allocator);
    FreeIfNotNull(memory->m_LayerWeights.Get(), allocator);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    allocator.Deallocate(memory);
}

// Fills slots that already exist, as the workspace holds its slots by value. Every slot gets a
// value array and a weight, and a motion and a human pose if asked for. Returns false when some
// part could not be allocated; what was made stays in place for ReleaseLayerClipSlots to free.
bool FillLayerClipSlots(LayerClipSlots& slots, const ValueArrayConstant& values, uint32_t slotCount, bool motion,
                        bool human, memory::Allocator& allocator)
{
    using namespace controller_detail;
    // Set before any allocation, because the release walks the value arrays by it even after a
    // partial fill.
    slots.m_SlotCount = slotCount;
    slots.m_Values = NewArray<ValueArray*>(allocator, slotCount);
    bool complete = slots.m_Values != nullptr;
    for (uint32_t i = 0; slots.m_Values != nullptr && i < slotCount; ++i)
    {
        slots.m_Values[i] = CreateValueArray(values, allocator);
        // A failure is remembered but does not end the loop, so the remaining slots are still
        // tried.
        complete = complete && slots.m_Values[i] != nullptr;
    }
    if (motion)
    {
        // The motions lie in one block, and pointer i addresses element i of it. The block must
        // therefore stay where it is while the pointers are in use.
        slots.m_Motions = memory::ConstructArray<MotionOutput>(allocator, slotCount, 16);
        slots.m_MotionPointers = NewArray<const MotionOutput*>(allocator, slotCount);
        for (uint32_t i = 0; slots.m_Motions != nullptr && i < slotCount; ++i)
        {
            InitMotionOutput(slots.m_Motions[i]);
            if (slots.m_MotionPointers != nullptr)
                slots.m_MotionPointers[i] = slots.m_Motions + i;
        }
        complete = complete && slots.m_Motions != nullptr && slots.m_MotionPointers != nullptr;
    }
    if (human)
    {
        // The same arrangement as for the motions: one aligned block and a pointer to each pose.
        slots.m_HumanPoses = memory::ConstructArray<HumanPose>(allocator, slotCount, 16);
        slots.m_HumanPosePointers = NewArray<const HumanPose*>(allocator, slotCount);
        for (uint32_t i = 0; slots.m_HumanPoses != nullptr && slots.m_HumanPosePointers != nullptr && i < slotCount; ++i)
            slots.m_HumanPosePointers[i] = slots.m_HumanPoses + i;
        complete = complete && slots.m_HumanPoses != nullptr && slots.m_HumanPosePointers != nullptr;
    }
    slots.m_Weights = NewArray<float>(allocator, slotCount);
    return complete && slots.m_Weights != nullptr;
}

// Frees what the slots hold but not the slots object, so it serves both the workspace's embedded
// slots and separately allocated ones. Motions and poses are single blocks and need no loop.
void ReleaseLayerClipSlots(LayerClipSlots& slots, memory::Allocator& allocator)
{
    for (uint32_t i = 0; slots.m_Values != nullptr && i < slots.m_SlotCount; ++i)
        DestroyValueArray(slots.m_Values[i], allocator);
    FreeIfNotNull(slots.m_Values, allocator);
    FreeIfNotNull(slots.m_Motions, allocator);
    FreeIfNotNull(slots.m_HumanPoses, allocator);
    FreeIfNotNull(slots.m_MotionPointers, allocator);
    FreeIfNotNull(slots.m_HumanPosePointers, allocator);
    FreeIfNotNull(slots.m_Weights, allocator);
    // Clears the freed pointers and the count, so the object can be filled again.
    slots = LayerClipSlots();
}

// The separately allocated form of the slots. A non-null result says only that the record exists:
// its arrays may be null where memory ran out, and must be tested before use.
LayerClipSlots* CreateLayerClipSlots(const ValueArrayConstant& values, uint32_t slotCount, bool motion, bool human,
                                     memory::Allocator& allocator)
{
    LayerClipSlots* slots = controller_detail::NewRecord<LayerClipSlots>(allocator);
    if (slots != nullptr)
        FillLayerClipSlots(*slots, values, slotCount, motion, human, allocator);
    return slots;
}

// The contents go first, as the pointers to them are inside the record freed last.
void DestroyLayerClipSlots(LayerClipSlots* slots, memory::Allocator& allocator)
{
    if (slots == nullptr)
        return;
    ReleaseLayerClipSlots(*slots, allocator);
    allocator.Deallocate(slots);
}

// Scratch memory for one evaluation, allocated up front. It is sized by the machines and layers of
// the controller, the clip slots of the set and the animated values. Null only when the record
// cannot be allocated; inner parts can be null by themselves.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller, const AvatarConstant& avatar,
                                               const ControllerClipSet& set, const ValueArrayConstant& animationSetValues,
                                               memory::Allocator& allocator)
{
    using namespace controller_detail;
    ControllerWorkspace* workspace = NewRecord<ControllerWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    const uint32_t machines = controller.m_StateMachineCount;
    // The same slot count goes to the machine workspaces, their outputs and the clip slots, so an
    // index into one fits the others.
    const uint32_t slots = set.m_MaxClipSlots;
    workspace->m_StateMachineCount = machines;
    workspace->m_StateMachineWorkspace = NewArray<StateMachineWorkspace*>(allocator, machines);
    workspace->m_StateMachineOutput = NewArray<StateMachineOutput*>(allocator, machines);
    for (uint32_t s = 0; s < machines; ++s)
    {
        const StateMachineConstant& machine = *controller.m_StateMachineArray[s].Get();
        if (workspace->m_StateMachineWorkspace != nullptr)
            workspace->m_StateMachineWorkspace[s] = CreateStateMachineWorkspace(machine, slots, allocator);
        if (workspace->m_StateMachineOutput != nullptr)
            workspace->m_StateMachineOutput[s] = CreateStateMachineOutput(machine, slots, allocator);
    }
    workspace->m_MotionSetTimingWeightCount = MaxMotionSetCount(controller);
    workspace->m_MotionSetTimingWeightArray = NewArray<float>(allocator, workspace->m_MotionSetTimingWeightCount);

    const bool human = AvatarIsHuman(avatar);
    const bool motion = human || AvatarHasRootMotionBone(avatar);
    // Motion and human decide which optional parts exist. They follow the same tests as
    // CreateControllerMemory, so slots and blending states hold the same kinds of data.
    FillLayerClipSlots(workspace->m_ClipSlots, animationSetValues, slots, motion, human, allocator);
    workspace->m_LayerValues.Set(CreateValueArray(animationSetValues, allocator));
    if (motion)
    {
        MotionOutput* layerMotion = memory::Construct<MotionOutput>(allocator, 16);
        if (layerMotion != nullptr)
            InitMotionOutput(*layerMotion);
        workspace->m_LayerMotion.Set(layerMotion);
    }
    if (human)
        workspace->m_LayerHumanPose.Set(memory::Construct<HumanPose>(allocator, 16));
    // Room for each layer to fill every slot: 3 layers of 10 slots make 30 records. The product is
    // taken in 64 bits because 70000 by 70000 is 4900000000, past the 32-bit range. In that case
    // no array is allocated.
    const uint64_t played = uint64_t(controller.m_LayerCount) * slots;
    if (played <= UINT32_MAX)
    {
        workspace->m_PlayedClips = NewArray<PlayedClipInfo>(allocator, uint32_t(played));
        // The capacity is 0 when the array could not be had, so a writer that checks the capacity
        // never touches a null array.
        workspace->m_PlayedClipCapacity = workspace->m_PlayedClips != nullptr ? uint32_t(played) : 0;
    }
    // These value arrays and masks all follow the animated value table, so one value index is good
    // for each of them.
    workspace->m_StartValues = CreateValueArray(animationSetValues, allocator);
    workspace->m_StopValues = CreateValueArray(animationSetValues, allocator);
    workspace->m_ClipMask = CreateValueArrayMask(animationSetValues, allocator);
    workspace->m_LayerMask = CreateValueArrayMask(animationSetValues, allocator);
    workspace->m_DefaultMask = CreateValueArrayMask(animationSetValues, allocator);
    return workspace;
}

// Frees the per-machine records first, then the arrays that hold them, then the layer and clip
// scratch data. It uses the machine count stored in the workspace and needs no controller.
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t s = 0; s < workspace->m_StateMachineCount; ++s)
    {
        // The two arrays are tested separately, as one may have been allocated without the other.
        if (workspace->m_StateMachineWorkspace != nullptr)
            DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[s], allocator);
        if (workspace->m_StateMachineOutput != nullptr)
            DestroyStateMachineOutput(workspace->m_StateMachineOutput[s], allocator);
    }
    FreeIfNotNull(workspace->m_StateMachineWorkspace, allocator);
    FreeIfNotNull(workspace->m_StateMachineOutput, allocator);
    FreeIfNotNull(workspace->m_MotionSetTimingWeightArray, allocator);
    // The slots are part of the workspace, so they are released in place and not deallocated.
    ReleaseLayerClipSlots(workspace->m_ClipSlots, allocator);
    DestroyValueArray(workspace->m_LayerValues.Get(), allocator);
    FreeIfNotNull(workspace->m_LayerMotion.Get(), allocator);
    FreeIfNotNull(workspace->m_LayerHumanPose.Get(), allocator);
    FreeIfNotNull(workspace->m_PlayedClips, allocator);
    DestroyValueArray(workspace->m_StartValues, allocator);
    DestroyValueArray(workspace->m_StopValues, allocator);
    DestroyValueArrayMask(workspace->m_ClipMask, allocator);
    DestroyValueArrayMask(workspace->m_LayerMask, allocator);
    DestroyValueArrayMask(workspace->m_DefaultMask, allocator);
    allocator.Deallocate(workspace);
}

// Writes the length of each clip into the blend tree memory of the state that plays it. To be
// called once the entries of the set have their clips, and again when those change, since the
// durations are copies. Layers, states or trees that are absent are passed over.
void SetControllerClipLengths(const ControllerConstant& controller, const ControllerClipSet& set,
                              ControllerMemory& memory)
{
    using namespace controller_detail;
    for (uint32_t l = 0; l < controller.m_LayerCount && l < set.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *controller.m_LayerArray[l].Get();
        const StateMachineConstant* machine = LayerMachine(controller, layer);
        if (machine == nullptr || memory.m_StateMachineMemory.IsNull())
            continue;
        // Layers on the same machine reach the same memory here. They do not overwrite each other
        // as long as their motion sets differ, because each set has its own tree looked up below.
        StateMachineMemory* machineMemory = memory.m_StateMachineMemory[layer.m_StateMachineIndex].Get();
        if (machineMemory == nullptr)
            continue;
        const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
        const ControllerClipEntry* entries = set.m_ClipEntries != nullptr ? set.m_ClipEntries[l] : nullptr;
        const uint32_t entryCount = set.m_ClipCounts != nullptr ? set.m_ClipCounts[l] : 0;
        for (uint32_t i = 0; i < machine->m_StateConstantCount && i < machineMemory->m_StateMemoryCount; ++i)
        {
            const StateConstant& state = *machine->m_StateConstantArray[i].Get();
            StateMemory* stateMemory = machineMemory->m_StateMemoryArray[i].Get();
            // A state with 1 motion set has nothing for a layer that plays motion set 1.
            if (stateMemory == nullptr || motionSet >= state.m_MotionSetCount)
                continue;
            BlendTreeMemory* tree = GetStateBlendTreeMemory(state, *stateMemory, motionSet);
            if (tree == nullptr)
                continue;
            const LeafInfoConstant& leaves = state.m_LeafInfoArray[motionSet];
            // Bounded by the tree's node count as well, since the duration array belongs to the
            // tree and not to the leaf table.
            for (uint32_t k = 0; k < leaves.m_Count && k < tree->m_NodeCount; ++k)
            {
                // The leaves of a state are consecutive entries of the layer's clips. With an
                // offset of 4 and 3 leaves, entries 4, 5 and 6 give durations 0, 1 and 2 of the
                // tree. A leaf past the layer's entries gets 0.
                const uint32_t entry = leaves.m_IndexOffset + k;
                tree->m_NodeDurationArray[k] =
                    entries != nullptr && entry < entryCount ? ClipEntryLength(entries[entry]) : 0.0f;
            }
        }
    }
}
} // namespace rezizuv
