/*
 * Checks how clips become an animator's output: creating and releasing the runtime records,
 * evaluating one layer from a state machine's output, stacking layers, moving the avatar, and for
 * humanoids the foot IK, the IK pass and the skeleton output. Constants are built in a chained
 * allocator, while runtime records come from counting heaps, so a test can demand that nothing is
 * left live after release. Many tests write the state machine's output by hand to fix the clips
 * and weights a layer sees. The last test runs the entry points frame by frame in their required
 * order: state machines, layers, avatar transform, then the humanoid steps.
 */
#include "Runtime/Animation/Rezizuv/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/HumanRetarget.h"
#include "Runtime/Animation/Rezizuv/MuscleClip.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Animation/Support/ClipDataBuilder.h"
#include "Tests/Runtime/Animation/Support/ControllerRig.h"

namespace rezizuv_layer_evaluation_test
{
using namespace rezizuv;
using namespace animation_test_support;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Hands out memory from a counting heap until the given request, which it refuses; -1 refuses
// nothing.
class RefusingAllocator : public memory::Allocator
{
public:
    explicit RefusingAllocator(int32_t refuse) : m_Refuse(refuse) {}
    // The counter also advances on a refused request, so exactly one request fails and later ones
    // succeed again. With -1 the comparison cannot match, as counting starts at 0, and the counter
    // then tells how many requests a complete run makes.
    void* Allocate(uint32_t size, uint32_t alignment) override
    {
        if (m_Requests++ == m_Refuse)
            return nullptr;
        return m_Heap.Allocate(size, alignment);
    }
    void Deallocate(void* pointer) override { m_Heap.Deallocate(pointer); }
    int32_t Requests() const { return m_Requests; }
    uint32_t Live() const { return m_Heap.Live(); }

private:
    CountingHeapAllocator m_Heap;
    int32_t m_Refuse;
    int32_t m_Requests = 0;
};

// Controllers of one machine whose states play the given trees; constants live in a chained
// allocator, clips in a counting heap.
struct Constants
{
    memory::ChainedAllocator allocator{1 << 16};
    ControllerBuilder b{allocator};
    CountingHeapAllocator clipHeap;
    std::vector<ClipMuscleConstant*> clips;

    // The destructor body runs before the members are destroyed, so the clip heap still exists
    // here. The clips belong to this object: entries and rigs only point to them and must not be
    // used after it.
    ~Constants()
    {
        for (ClipMuscleConstant* clip : clips)
            DestroyMuscleClip(clip, clipHeap);
    }

    ControllerConstant* OneMachine(std::vector<BlendTreeConstant*> trees, std::vector<LayerConstant*> layers = {},
                                   const std::vector<ControllerBuilder::Parameter>& parameters = {})
    {
        // Each tree becomes one state, named S0, S1 and so on, and state 0 is passed on with the
        // list. If no layers are given, a single base layer on the machine is added. The two lists
        // are taken by value, so the added layer does not reach the caller.
        std::vector<StateConstant*> states;
        for (size_t s = 0; s < trees.size(); ++s)
            states.push_back(b.State(NameID(("S" + std::to_string(s)).c_str()), {}, {trees[s]}));
        StateMachineConstant* machine =
            CreateStateMachineConstant(states.data(), uint32_t(states.size()), 0, nullptr, 0, 1, allocator);
        if (layers.empty())
            layers.push_back(b.Layer(0, 0, NameID("Base")));
        ControllerConstant* controller = b.Controller({}, {machine}, parameters);
        // The builder links layers from an initializer list; these come from a vector.
        OffsetPtr<LayerConstant>* links =
            memory::ConstructArray<OffsetPtr<LayerConstant>>(allocator, uint32_t(layers.size()), 8);
        for (size_t l = 0; l < layers.size(); ++l)
            links[l].Set(layers[l]);
        // The controller was built without layers, so its count and its array are replaced here
        // together. Setting one without the other would leave a count that does not match the
        // array.
        controller->m_LayerCount = uint32_t(layers.size());
        controller->m_LayerArray.Set(links);
        return controller;
    }

    // One state per clip entry, each a single leaf.
    ControllerConstant* SingleLeafStates(uint32_t count)
    {
        // State s plays the leaf s + 1, and each leaf takes one clip entry, so state s is served
        // by entry s of the layer.
        std::vector<BlendTreeConstant*> trees;
        for (uint32_t s = 0; s < count; ++s)
            trees.push_back(b.Tree({b.Leaf(s + 1)}));
        return OneMachine(trees);
    }

    // The deltas give the start and stop value of each curve, which matter for loop blending and
    // additive layers. By default the clip runs from 0 to 1, so a normalised time and a time in
    // the clip are the same number. The clip is also noted for release in the destructor.
    const ClipMuscleConstant* Clip(ClipData data, std::vector<ValueDelta> deltas = {}, float start = 0.0f,
                                   float stop = 1.0f)
    {
        ClipMuscleConstant* clip = BuildMuscleClip(clipHeap, data, {}, deltas);
        clip->m_StartTime = start;
        clip->m_StopTime = stop;
        clips.push_back(clip);
        return clip;
    }

    ClipMuscleConstant* Mutable(const ClipMuscleConstant* clip) { return const_cast<ClipMuscleConstant*>(clip); }

    // The animated values of the layer cases: two floats, one position, one int.
    ValueArrayConstant* AnimatedValues()
    {
        // Values are numbered within their type, not across the list: the two floats are float 0
        // and 1, while the position and the int each have index 0 in their own array.
        const uint32_t codes[] = {kFloatType, kFloatType, kPositionType, kIntType};
        return CreateValueArrayConstant(codes, 4, allocator);
    }
};

TEST(ControllerRecords, ClipSlotsAndClipCountsFollowTheControllersTrees)
{
    Constants c;
    ControllerBuilder::Blend2DTables tables;
    tables.positions = {{0, 0}, {1, 0}, {0, 1}};
    LayerConstant* unplayed = c.b.Layer(LayerConstant::kNoStateMachine, 0, NameID("Unplayed"));
    struct Case
    {
        const char* name;
        ControllerConstant* controller;
        uint32_t slots;
        std::vector<uint32_t> clipCounts;
    };
    // The slot count is twice the largest number of clips one state blends, one share for the
    // source and one for the destination of a transition: 2 * 1 for single leaves, 2 * 3 for the
    // 2D node. The clip count adds up the leaves of all states, here 1 + 3 = 4. A layer without a
    // machine counts 0 but still keeps its place in the list.
    const Case cases[] = {
        {"single leaves blend one clip", c.SingleLeafStates(2), 2, {2}},
        {"a 2D node blends three at once",
         c.OneMachine({c.b.Tree({c.b.Leaf(1)}),
                       c.b.Tree({c.b.Blend2D(kBlendFreeformCartesian2D, 1, 2, {1, 2, 3}, tables), c.b.Leaf(2),
                                 c.b.Leaf(3), c.b.Leaf(4)})}),
         6,
         {4}},
        {"a layer without machine has no clips",
         c.OneMachine({c.b.Tree({c.b.Leaf(1)})}, {c.b.Layer(0, 0, NameID("Base")), unplayed}),
         2,
         {1, 0}},
        {"parameters start without a source curve",
         c.OneMachine({c.b.Tree({c.b.Leaf(1)})}, {c.b.Layer(0, 0, NameID("Base"))},
                      {{NameID("p"), kFloatType, 0.5f}, {NameID("q"), kFloatType, 0.0f}}),
         2,
         {1}},
    };
    for (const Case& k : cases)
    {
        CountingHeapAllocator heap;
        ControllerClipSet* set = CreateControllerClipSet(*k.controller, heap);
        ASSERT_NE(set, nullptr) << k.name;
        EXPECT_EQ(set->m_MaxClipSlots, k.slots) << k.name;
        ASSERT_EQ(set->m_LayerCount, k.clipCounts.size()) << k.name;
        for (uint32_t l = 0; l < set->m_LayerCount; ++l)
        {
            EXPECT_EQ(set->m_ClipCounts[l], k.clipCounts[l]) << k.name << " layer " << l;
            // The entry array is null exactly when the layer has no clips, so code walking the
            // layers must go by the count before touching the array.
            EXPECT_EQ(set->m_ClipEntries[l] == nullptr, k.clipCounts[l] == 0) << k.name << " layer " << l;
            for (uint32_t e = 0; e < set->m_ClipCounts[l]; ++e)
            {
                EXPECT_EQ(set->m_ClipEntries[l][e].m_Clip, nullptr);
                EXPECT_EQ(set->m_ClipEntries[l][e].m_ClipID, 0xFFFFFFFFu);
            }
        }
        EXPECT_EQ(set->m_GravityWeightIndex, -1);
        EXPECT_EQ(set->m_IntegerStride, -1);
        // A parameter no curve drives keeps its own value: a source of 0 would overwrite it with
        // animated value 0.
        const uint32_t parameters = k.controller->m_Values.IsNull() ? 0 : k.controller->m_Values->m_Count;
        ASSERT_EQ(set->m_ParameterCount, parameters) << k.name;
        for (uint32_t p = 0; p < parameters; ++p)
            EXPECT_EQ(set->m_ParameterSources[p], -1) << k.name << " parameter " << p;
        DestroyControllerClipSet(set, heap);
        EXPECT_EQ(heap.Live(), 0u) << k.name;
    }
}

TEST(ControllerRecords, AvatarRecordsHoldOnlyWhatTheAvatarHas)
{
    memory::ChainedAllocator constants(1 << 16);
    AvatarConstant empty;
    AvatarConstant* generic = BuildGenericAvatar(constants);
    generic->m_RootMotionSkeleton.Set(generic->m_AvatarSkeleton.Get());
    AvatarConstant* genericWithoutBone = BuildGenericAvatar(constants);
    // Without a root-motion bone a generic avatar gets neither a motion output nor root-motion
    // poses.
    genericWithoutBone->m_RootMotionBoneIndex = -1;
    ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
    AvatarConstant* human = memory::Construct<AvatarConstant>(constants, 16);
    human->m_AvatarSkeleton.Set(humanoid.skeleton);
    human->m_Human.Set(humanoid.human);

    struct Case
    {
        const char* name;
        const AvatarConstant* avatar;
        bool motion, human, rootMotionPoses, skeletonPose;
    };
    // The columns say which optional records must exist. A humanoid always gets its skeleton pose
    // output, whereas the generic avatars get none as long as the transform hierarchy is present,
    // which the `true` in the call below says.
    const Case cases[] = {
        {"no avatar", &empty, false, false, false, false},
        {"generic without root-motion bone", genericWithoutBone, false, false, false, false},
        {"generic with root-motion bone", generic, true, false, true, false},
        {"humanoid", human, true, true, false, true},
    };
    for (const Case& k : cases)
    {
        CountingHeapAllocator heap;
        AvatarOutput* output = CreateAvatarOutput(*k.avatar, true, heap);
        AvatarWorkspace* workspace = CreateAvatarWorkspace(*k.avatar, heap);
        ASSERT_NE(output, nullptr);
        ASSERT_NE(workspace, nullptr);
        EXPECT_EQ(output->m_MotionOutput != nullptr, k.motion) << k.name;
        EXPECT_EQ(output->m_HumanPoseOutput != nullptr, k.human) << k.name;
        EXPECT_EQ(output->m_HumanPoseBaseOutput != nullptr, k.human) << k.name;
        EXPECT_EQ(output->m_SkeletonPoseOutput != nullptr, k.skeletonPose) << k.name;
        EXPECT_EQ(workspace->m_HumanPose != nullptr, k.human) << k.name;
        for (SkeletonPose* pose : workspace->m_HumanSkeletonPoses)
        {
            EXPECT_EQ(pose != nullptr, k.human) << k.name;
        }
        for (SkeletonPose* pose : workspace->m_RootMotionSkeletonPoses)
        {
            EXPECT_EQ(pose != nullptr, k.rootMotionPoses) << k.name;
        }
        DestroyAvatarWorkspace(workspace, heap);
        DestroyAvatarOutput(output, heap);
        EXPECT_EQ(heap.Live(), 0u) << k.name;
    }

    // An animator without transform hierarchy needs the skeleton pose of a generic avatar too.
    CountingHeapAllocator heap;
    AvatarOutput* flat = CreateAvatarOutput(*generic, false, heap);
    EXPECT_NE(flat->m_SkeletonPoseOutput, nullptr);
    DestroyAvatarOutput(flat, heap);
    // The release functions take null and do nothing. Cleanup code can therefore call them for
    // records that were not created, which the test with refused allocations relies on.
    DestroyAvatarOutput(nullptr, heap);
    DestroyAvatarWorkspace(nullptr, heap);
    DestroyAvatarInput(nullptr, heap);
    DestroyControllerMemory(nullptr, heap);
    DestroyControllerWorkspace(nullptr, heap);
    DestroyControllerClipMemory(nullptr, heap);
    DestroyControllerClipSet(nullptr, heap);
    FreeIfNotNull(nullptr, heap);
    EXPECT_EQ(heap.Live(), 0u);
}

TEST(ControllerRecords, BuiltConstantsMapTheirSkeletons)
{
    memory::ChainedAllocator constants(1 << 16);
    CountingHeapAllocator heap;
    ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
    // The avatar skeleton is the human's, so every human node maps to its own index.
    AvatarConstant* human = CreateAvatarConstant(humanoid.skeleton, nullptr, nullptr, humanoid.human, nullptr, -1,
                                                 xform(), heap);
    ASSERT_NE(human, nullptr);
    // The two index arrays must be inverse to each other: going from human node n to its avatar
    // node and back through the reverse array has to end at n again.
    const uint32_t nodes = humanoid.human->m_Skeleton->m_Count;
    ASSERT_EQ(human->m_HumanSkeletonIndexCount, nodes);
    ASSERT_EQ(human->m_HumanSkeletonReverseIndexCount, humanoid.skeleton->m_Count);
    for (uint32_t n = 0; n < nodes; ++n)
    {
        EXPECT_EQ(human->m_HumanSkeletonReverseIndexArray[uint32_t(human->m_HumanSkeletonIndexArray[n])], int32_t(n));
    }
    EXPECT_EQ(human->m_RootMotionSkeletonIndexCount, 0u);

    // A chain of the generic avatar's first two nodes: the root-motion bone is its last.
    Skeleton* avatarSkeleton = BuildSkeleton(constants, {-1, 0, 1});
    Skeleton* chain = BuildSkeleton(constants, {-1, 0});
    AvatarConstant* generic = CreateAvatarConstant(avatarSkeleton, nullptr, nullptr, nullptr, chain, 1, xform(), heap);
    ASSERT_EQ(generic->m_RootMotionSkeletonIndexCount, 2u);
    EXPECT_EQ(generic->m_RootMotionSkeletonIndexArray[0], 0);
    EXPECT_EQ(generic->m_RootMotionSkeletonIndexArray[1], 1);
    EXPECT_EQ(generic->m_HumanSkeletonIndexCount, 0u);
    // The chain is passed again, but without a root-motion bone no index map is built for it.
    AvatarConstant* withoutBone = CreateAvatarConstant(avatarSkeleton, nullptr, nullptr, nullptr, chain, -1, xform(), heap);
    EXPECT_EQ(withoutBone->m_RootMotionSkeletonIndexCount, 0u);
    // A constant with nothing in it is still a valid record: its pointers are null and its bone
    // index is -1, so readers must check before following them.
    AvatarConstant* bare = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), heap);
    EXPECT_TRUE(bare->m_AvatarSkeleton.IsNull());
    EXPECT_EQ(bare->m_RootMotionBoneIndex, -1);

    LayerConstant* layer = CreateLayerConstant(0, 1, heap);
    EXPECT_EQ(layer->m_StateMachineMotionSetIndex, 1u);
    EXPECT_EQ(layer->m_LayerBlendingMode, kLayerBlendingOverride);
    EXPECT_TRUE(layer->m_IKPass);
    EXPECT_FALSE(layer->m_SyncedLayerAffectsTiming);
    EXPECT_TRUE(layer->m_SkeletonMask.IsNull());
    EXPECT_EQ(layer->m_BodyMask.word0 | layer->m_BodyMask.word1, 0u);
    ControllerConstant* controller = CreateControllerConstant(1, &layer, 0, nullptr, nullptr, nullptr, heap);
    ASSERT_EQ(controller->m_LayerCount, 1u);
    EXPECT_EQ(controller->m_LayerArray[0].Get(), layer);
    // No machine: the layer has no clips and two slots.
    ControllerClipSet* set = CreateControllerClipSet(*controller, heap);
    EXPECT_EQ(set->m_ClipCounts[0], 0u);
    EXPECT_EQ(set->m_MaxClipSlots, 2u);

    // The clip set goes first, then the controller it was created from. The layer is released
    // separately after the controller, so destroying a controller must leave its layers alone;
    // releasing them there would free the layer twice.
    DestroyControllerClipSet(set, heap);
    DestroyControllerConstant(controller, heap);
    DestroyLayerConstant(layer, heap);
    for (AvatarConstant* avatar : {human, generic, withoutBone, bare})
        DestroyAvatarConstant(avatar, heap);
    DestroyAvatarConstant(nullptr, heap);
    EXPECT_EQ(heap.Live(), 0u);
}

TEST(ControllerRecords, FreshMemoryStartsFromTheControllersDefaults)
{
    memory::ChainedAllocator constants(1 << 16);
    AvatarMemory* memory = nullptr;
    CountingHeapAllocator heap;
    memory = CreateAvatarMemory(heap);
    // The first-evaluation flag starts set because there is no earlier frame to compare with. The
    // pivot weight starts midway between the feet, and the avatar's rotation starts as the
    // identity, whose w is 1.
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);
    EXPECT_FLOAT_EQ(memory->m_PivotWeight, 0.5f);
    EXPECT_FLOAT_EQ(memory->m_AvatarX.q.w(), 1.0f);
    AvatarInput* input = CreateAvatarInput(heap);
    EXPECT_EQ(input->m_TargetIndex, -1);
    EXPECT_FLOAT_EQ(input->m_TargetTime, 1.0f);
    EXPECT_FLOAT_EQ(input->m_FeetPivotActive, 1.0f);
    // The input owns the goto requests the animator puts there.
    input->m_GotoStateInfos = memory::ConstructArray<GotoStateInfo>(heap, 2, 4);
    // Releasing the input must also free the goto request array attached to it above; the live
    // count of 0 at the end would expose it otherwise.
    DestroyAvatarInput(input, heap);
    FreeIfNotNull(memory, heap);
    EXPECT_EQ(heap.Live(), 0u);
}

// Creating every record of a generic avatar's animator and releasing them in the animator's
// order; any creation the allocator refuses leaves nothing behind.
TEST(ControllerRecords, ReleaseReturnsEveryBlockAlsoAfterRefusedAllocations)
{
    Constants c;
    ControllerConstant* controller = c.SingleLeafStates(2);
    ValueArrayConstant* animated = c.AnimatedValues();
    AvatarConstant* avatar = BuildGenericAvatar(c.allocator);
    avatar->m_RootMotionSkeleton.Set(avatar->m_AvatarSkeleton.Get());
    const ClipMuscleConstant* clip = c.Clip(ConstantsFor({1.0f, 2.0f}));

    // Performs the whole life of the records once. Any creation may return null when the allocator
    // refuses, so steps that need the clip set are skipped without it, and the releases rely on
    // null being accepted.
    auto bindAndRelease = [&](memory::Allocator& allocator) {
        ControllerClipSet* set = CreateControllerClipSet(*controller, allocator);
        if (set != nullptr && set->m_ClipEntries != nullptr && set->m_ClipEntries[0] != nullptr)
        {
            // The entry gets its clip before the clip memory and the workspace are created. Both
            // are made from the clip set, so the clip must be in place for its curves to count in
            // their sizes.
            set->m_ClipEntries[0][0].m_Clip = clip;
            set->m_ClipEntries[0][0].m_CurveCount = 2;
        }
        AvatarInput* input = CreateAvatarInput(allocator);
        AvatarMemory* memory = CreateAvatarMemory(allocator);
        AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, allocator);
        AvatarOutput* output = CreateAvatarOutput(*avatar, true, allocator);
        ControllerMemory* controllerMemory = CreateControllerMemory(*controller, *avatar, *animated, allocator);
        ControllerClipMemory* clipMemory = set != nullptr ? CreateControllerClipMemory(*set, true, allocator) : nullptr;
        ControllerWorkspace* controllerWorkspace =
            set != nullptr ? CreateControllerWorkspace(*controller, *avatar, *set, *animated, allocator) : nullptr;
        // The value array is attached from outside but belongs to the output from then on, and
        // must be released along with it. It has no release of its own below.
        if (output != nullptr)
            output->m_DynamicValuesOutput = CreateValueArray(*animated, allocator);

        DestroyControllerClipMemory(clipMemory, allocator);
        DestroyControllerMemory(controllerMemory, allocator);
        DestroyControllerWorkspace(controllerWorkspace, allocator);
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarInput(input, allocator);
        FreeIfNotNull(memory, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        // The clip set is released last, because the clip memory and the workspace were created
        // from it.
        DestroyControllerClipSet(set, allocator);
    };

    // The first run refuses nothing and measures how many requests there are. The loop then
    // repeats the whole sequence once per request, each time refusing a different one, so each
    // point of failure is reached.
    RefusingAllocator complete(-1);
    bindAndRelease(complete);
    EXPECT_EQ(complete.Live(), 0u);
    // Makes sure the measuring run really created the records. With only a few requests the loop
    // below would test next to nothing and still pass.
    ASSERT_GT(complete.Requests(), 20);
    for (int32_t refused = 0; refused < complete.Requests(); ++refused)
    {
        RefusingAllocator allocator(refused);
        bindAndRelease(allocator);
        EXPECT_EQ(allocator.Live(), 0u) << "request " << refused << " refused";
    }
}

TEST(ControllerRecords, ReducedClipMemorySizesByTheEntrysCurves)
{
    Constants c;
    ControllerConstant* controller = c.SingleLeafStates(2);
    CountingHeapAllocator heap;
    ControllerClipSet* set = CreateControllerClipSet(*controller, heap);
    // A clip of four constants of which the animation set uses the first two.
    set->m_ClipEntries[0][0].m_Clip = c.Clip(ConstantsFor({1.0f, 2.0f, 3.0f, 4.0f}));
    set->m_ClipEntries[0][0].m_CurveCount = 2;
    for (bool reduced : {true, false})
    {
        // Reduced memory follows the entry's curve count, full memory the clip itself. For this
        // clip that means room for 2 constants in the first round and for 4 in the second.
        ControllerClipMemory* memory = CreateControllerClipMemory(*set, reduced, heap);
        ASSERT_NE(memory->m_ClipMemories[0][0], nullptr);
        EXPECT_EQ(memory->m_ClipMemories[0][0]->m_ConstantClipValueCount, reduced ? 2 : 4);
        // The entry without clip has no memory; the shared output holds the largest clip.
        EXPECT_EQ(memory->m_ClipMemories[0][1], nullptr);
        EXPECT_EQ(memory->m_ClipOutputCount, 4u);
        DestroyControllerClipMemory(memory, heap);
    }
    DestroyControllerClipSet(set, heap);
    EXPECT_EQ(heap.Live(), 0u);
}

TEST(ControllerRecords, ClipLengthsGoIntoEveryLeafsDuration)
{
    Constants c;
    ControllerConstant* controller =
        c.OneMachine({c.b.Tree({c.b.Leaf(1)}), c.b.Tree({c.b.Blend1D(NameID("x"), {1, 2}, {0, 1}), c.b.Leaf(2), c.b.Leaf(3)})});
    ValueArrayConstant* animated = c.AnimatedValues();
    AvatarConstant avatar;
    CountingHeapAllocator heap;
    {
        ControllerRig rig(*controller, avatar, *animated, heap);
        // The entries are numbered along the leaves of all states: the first state's leaf is entry
        // 0, the second state's leaves are 1 and 2. The 1D blend node plays no clip itself and
        // takes no entry.
        ASSERT_EQ(rig.ClipSet().m_ClipCounts[0], 3u);
        // The duration is stop minus start: this clip gives 2.0 - 0.5 = 1.5, entry 2 gives 4.0 -
        // 1.0 = 3. Entry 1 has no clip and must receive 0.
        rig.SetEntry(0, 0, c.Clip(ConstantsFor({0.0f}), {}, 0.5f, 2.0f), 1, {});
        rig.SetEntry(0, 1, nullptr, 2, {});
        rig.SetEntry(0, 2, c.Clip(ConstantsFor({0.0f}), {}, 1.0f, 4.0f), 3, {});
        for (StateMachineMemory* machine : {&rig.Machine(0)})
        {
            // Durations the machine made on its own, so that 0 is seen written.
            for (uint32_t s = 0; s < machine->m_StateMemoryCount; ++s)
            {
                BlendTreeMemory& tree = *machine->m_StateMemoryArray[s]->m_BlendTreeMemoryArray[0].Get();
                for (uint32_t k = 0; k < tree.m_NodeCount; ++k)
                    tree.m_NodeDurationArray[k] = 9.0f;
            }
        }
        // Binding copies the clip lengths into the state machine's blend trees, so it has to come
        // after the entries are set and after the 9s are written.
        rig.Bind();
        const StateMachineConstant& machine = *controller->m_StateMachineArray[0].Get();
        StateMemory& first = *rig.Machine(0).m_StateMemoryArray[0].Get();
        StateMemory& second = *rig.Machine(0).m_StateMemoryArray[1].Get();
        EXPECT_FLOAT_EQ(GetStateBlendTreeMemory(*machine.m_StateConstantArray[0].Get(), first, 0)->m_NodeDurationArray[0], 1.5f);
        BlendTreeMemory* blend = GetStateBlendTreeMemory(*machine.m_StateConstantArray[1].Get(), second, 0);
        EXPECT_FLOAT_EQ(blend->m_NodeDurationArray[0], 0.0f);
        // The rig has to be gone before the heap is checked, hence the inner block. The leaf
        // durations are indexed by leaf, without the blend node, so index 1 is the second child.
        EXPECT_FLOAT_EQ(blend->m_NodeDurationArray[1], 3.0f);
    }
    EXPECT_EQ(heap.Live(), 0u);
}

// One layer over a machine of four single-clip states; the machine's output is set by hand so
// that a case says exactly which lists and blend factor the layer sees. Clip k animates float 0
// with the constant value[k]; entry 3 has no clip.
struct LayerFixture
{
    // The members build on one another in this order: controller and value layout come from the
    // constants, and the rig uses them and the heap. Destruction runs the other way, so the rig
    // goes while everything it points to still exists.
    Constants c;
    ControllerConstant* controller = c.SingleLeafStates(4);
    ValueArrayConstant* animated = c.AnimatedValues();
    AvatarConstant avatar;
    CountingHeapAllocator heap;
    std::unique_ptr<ControllerRig> rig;
    const float value[3] = {1.0f, 3.0f, 10.0f};

    LayerFixture()
    {
        rig = std::make_unique<ControllerRig>(*controller, avatar, *animated, heap);
        // The fourth list of an entry maps float values to clip curves: {0} makes float 0 read
        // curve 0. A missing place or a -1 means that the clip does not animate that value.
        for (uint32_t k = 0; k < 3; ++k)
            rig->SetEntry(0, k, c.Clip(ConstantsFor({value[k]})), 0xC0 + k, {{}, {}, {}, {0}, {}});
        rig->SetEntry(0, 3, nullptr, 0xC3, {});
        // No case expects -4, so a layer that wrongly fell back to the default would be noticed.
        rig->Defaults().m_FloatValues[0] = -4.0f;
        rig->Bind();
    }

    // A layer that evaluates a single clip writes straight into the animator's output, otherwise
    // it blends into its own values. Tests read one or the other according to the `direct` flag.
    float OutputFloat() { return rig->Output().m_DynamicValuesOutput->m_FloatValues[0]; }
    float LayerFloat() { return rig->LayerValues().m_FloatValues[0]; }
};

TEST(LayerEvaluation, SourceDestinationAndSnapshotWeights)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> source, destination;
        float blendFactor;
        bool inTransition, interrupted;
        float snapshotValue;
        uint32_t slots;
        bool direct;
        std::vector<float> weights;
        float value;
    };
    // At blend factor 0.3 the source weighs 0.7 and the destination 0.3, giving 0.7 * 1 + 0.3 * 3
    // = 1.6. If one side has no clips the other weighs 1 regardless of the factor, so the third
    // case gives 3 and not 0.9. In an interrupted transition the snapshot takes the source's slot:
    // 0.75 * 5 + 0.25 * 10 = 6.25.
    const Case cases[] = {
        {"one clip, no transition", {0}, {}, 0.0f, false, false, 0.0f, 1, true, {1.0f}, 1.0f},
        {"transition at 0.3", {0}, {1}, 0.3f, true, false, 0.0f, 2, false, {0.7f, 0.3f}, 0.7f * 1.0f + 0.3f * 3.0f},
        {"source without clips", {}, {1}, 0.3f, true, false, 0.0f, 1, true, {1.0f}, 3.0f},
        {"interrupted at 0.25", {0}, {2}, 0.25f, true, true, 5.0f, 2, false, {0.75f, 0.25f}, 0.75f * 5.0f + 0.25f * 10.0f},
        {"entry without clip", {3}, {}, 0.0f, false, false, 0.0f, 0, false, {}, 0.0f},
    };
    for (const Case& k : cases)
    {
        LayerFixture f;
        StateMachineOutput& out = f.rig->MachineOutput(0);
        // Both sides are emptied first, so that nothing is left from the machine's own start
        // state. The cases then fill in just the lists they name.
        SetStateClips(out.m_Left, {}, {});
        SetStateClips(out.m_Right, {}, {});
        out.m_Left.m_StateClipList[0].m_Count = uint32_t(k.source.size());
        for (size_t i = 0; i < k.source.size(); ++i)
        {
            out.m_Left.m_StateClipList[0].m_ClipIndex[i] = k.source[i];
            out.m_Left.m_StateClipList[0].m_Weight[i] = 1.0f;
        }
        out.m_Right.m_StateClipList[0].m_Count = uint32_t(k.destination.size());
        for (size_t i = 0; i < k.destination.size(); ++i)
        {
            out.m_Right.m_StateClipList[0].m_ClipIndex[i] = k.destination[i];
            out.m_Right.m_StateClipList[0].m_Weight[i] = 1.0f;
        }
        out.m_BlendFactor = k.blendFactor;
        f.rig->Machine(0).m_InTransition = k.inTransition;
        f.rig->Machine(0).m_InInterruptedTransition = k.interrupted;
        // The snapshot holds the blend from which an interrupted transition continues. Its mask
        // must be set along with its value, because the mask says which values the snapshot
        // contributes.
        BlendingState& snapshot = f.rig->Controller().m_InteruptedTransitionsBlendingStateArray[0];
        snapshot.m_DynamicValuesBlending->m_FloatValues[0] = k.snapshotValue;
        snapshot.m_DynamicValuesBlendingMask->m_FloatValues[0] = 1;

        bool direct = false;
        const uint32_t slots = f.rig->EvaluateLayer(0, direct);
        EXPECT_EQ(slots, k.slots) << k.name;
        EXPECT_EQ(direct, k.direct) << k.name;
        const ControllerWorkspace& w = f.rig->Workspace();
        // The second bound keeps a wrong slot count from turning into reads past the evaluated
        // slots; the count itself has already been checked above.
        for (size_t i = 0; i < k.weights.size() && i < slots; ++i)
        {
            EXPECT_NEAR(w.m_ClipSlots.m_Weights[i], k.weights[i], 1e-6f) << k.name << " slot " << i;
        }
        if (k.slots != 0)
        {
            EXPECT_NEAR(k.direct ? f.OutputFloat() : f.LayerFloat(), k.value, 1e-5f) << k.name;
        }
        // The snapshot holds no played clip; every evaluated clip does.
        EXPECT_EQ(w.m_PlayedClipCount, k.slots - (k.interrupted ? 1u : 0u)) << k.name;
        // During a transition the layer's result is written back into the snapshot, so that a
        // later interruption can start from what was last shown. In the interrupted case it goes
        // from 5 to 6.25 and becomes the next starting point.
        if (k.inTransition)
        {
            EXPECT_NEAR(snapshot.m_DynamicValuesBlending->m_FloatValues[0], k.value, 1e-5f) << k.name;
            EXPECT_EQ(snapshot.m_DynamicValuesBlendingMask->m_FloatValues[0], 1) << k.name;
        }
        // The slot the output lent for the first clip is the slot's own again.
        EXPECT_NE(w.m_ClipSlots.m_Values[0], f.rig->Output().m_DynamicValuesOutput) << k.name;
    }
}

TEST(LayerEvaluation, PlayedClipsRecordEachEvaluatedClip)
{
    LayerFixture f;
    StateMachineOutput& out = f.rig->MachineOutput(0);
    // The two numbers after the weights are the current and the previous normalised time. The
    // source therefore moves from 0.125 to 0.25 and is recorded with these times unchanged.
    SetStateClips(out.m_Left, {0}, {1.0f}, 0.25f, 0.125f);
    SetStateClips(out.m_Right, {1}, {1.0f}, 0.75f, 0.5f);
    // For a reversed clip the times are mirrored within 0 to 1: the previous 0.5 stays 0.5 and the
    // current 0.75 becomes 0.25, so the recorded time runs backwards.
    out.m_Right.m_StateClipList[0].m_Reverse[0] = true;
    out.m_BlendFactor = 0.4f;
    f.rig->Machine(0).m_InTransition = true;
    bool direct = false;
    ASSERT_EQ(f.rig->EvaluateLayer(0, direct), 2u);
    const ControllerWorkspace& w = f.rig->Workspace();
    ASSERT_EQ(w.m_PlayedClipCount, 2u);
    const PlayedClipInfo& source = w.m_PlayedClips[0];
    EXPECT_EQ(source.m_ClipID, 0xC0u);
    EXPECT_EQ(source.m_LayerIndex, 0);
    EXPECT_NEAR(source.m_Weight, 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(source.m_PreviousTime, 0.125f);
    EXPECT_FLOAT_EQ(source.m_Time, 0.25f);
    EXPECT_FALSE(source.m_Reverse);
    const PlayedClipInfo& destination = w.m_PlayedClips[1];
    EXPECT_EQ(destination.m_ClipID, 0xC1u);
    EXPECT_NEAR(destination.m_Weight, 0.4f, 1e-6f);
    // A reversed clip runs from its stop back.
    EXPECT_FLOAT_EQ(destination.m_PreviousTime, 0.5f);
    EXPECT_FLOAT_EQ(destination.m_Time, 0.25f);
    EXPECT_TRUE(destination.m_Reverse);
}

TEST(LayerEvaluation, CurveValuesIntoValuesWithDefaultsForWhatTheClipLeaves)
{
    memory::ChainedAllocator constants(1 << 16);
    const uint32_t codes[] = {kFloatType, kPositionType, kPositionType, kIntType, kBoolType};
    ValueArrayConstant* animated = CreateValueArrayConstant(codes, 5, constants);
    ValueArray* defaults = CreateValueArray(*animated, constants);
    defaults->m_IntValues[0] = 7;
    defaults->m_PositionValues[1] = float4(4.0f, 5.0f, 6.0f, 0.0f);
    defaults->m_FloatValues[0] = -1.0f;
    const uint32_t table[] = {100, 101, 102, 103};
    // Position 0 starts at curve 1 and takes three curves, x to z, so its expected values are 1, 2
    // and 3. Position 1 is mapped to -1 and keeps the default. The int reads curve 4, the last
    // one.
    int16_t positionMap[] = {1, -1};
    int16_t floatMap[] = {0};
    int16_t intMap[] = {4};

    struct Case
    {
        const char* name;
        float intCurve;
        uint32_t curveCount;
        int32_t expectedInt;
    };
    // An int curve does not carry the value itself but a place in a table. The curve value times
    // the stride gives a byte offset: 2.0 * 4 = 8, which is word 2 and holds 102. At 4.0 the
    // offset is 16, just past the four words, so the default 7 applies, as it does for negative,
    // huge and NaN values.
    const Case cases[] = {
        {"2.0 at stride 4 picks the third word", 2.0f, 5, 102},
        {"the last word", 3.0f, 5, 103},
        {"past the table", 4.0f, 5, 7},
        {"negative", -1.0f, 5, 7},
        {"huge", 1e9f, 5, 7},
        {"NaN", kNaN, 5, 7},
        // A map naming a curve the clip does not have reads nothing past the curve values.
        {"curve index past the clip's curves", 2.0f, 4, 7},
    };
    for (const Case& k : cases)
    {
        std::vector<float> curves = {0.5f, 1.0f, 2.0f, 3.0f, k.intCurve};
        // Changes something only in the last case: with 4 curves the int's curve 4 no longer
        // exists. The map still names it, so the bounds check against the entry's curve count is
        // what prevents a read past the end.
        curves.resize(k.curveCount);
        ControllerClipEntry entry;
        entry.m_CurveCount = k.curveCount;
        entry.m_PositionMap = positionMap;
        entry.m_FloatMap = floatMap;
        entry.m_IntMap = intMap;
        entry.m_IntegerTable = table;
        entry.m_IntegerTableCount = 4;
        ValueArray* target = CreateValueArray(*animated, constants);
        // Set beforehand to show that the conversion leaves bools untouched; a reset to the
        // default would turn it into 0.
        target->m_BoolValues[0] = 1;
        ValueArrayMask* mask = CreateValueArrayMask(*animated, constants);
        ClipOutputToValueArray(*defaults, curves.data(), entry, 4, *target, *mask);
        EXPECT_EQ(target->m_IntValues[0], k.expectedInt) << k.name;
        EXPECT_FLOAT_EQ(target->m_FloatValues[0], 0.5f) << k.name;
        EXPECT_EQ(mask->m_FloatValues[0], 1) << k.name;
        EXPECT_FLOAT_EQ(target->m_PositionValues[0].x(), 1.0f) << k.name;
        EXPECT_FLOAT_EQ(target->m_PositionValues[0].z(), 3.0f) << k.name;
        EXPECT_FLOAT_EQ(target->m_PositionValues[0].w(), 0.0f) << k.name;
        EXPECT_EQ(mask->m_PositionValues[0], 1) << k.name;
        // Not animated: the default, unmasked.
        EXPECT_FLOAT_EQ(target->m_PositionValues[1].y(), 5.0f) << k.name;
        EXPECT_EQ(mask->m_PositionValues[1], 0) << k.name;
        EXPECT_EQ(target->m_BoolValues[0], 1) << k.name;
    }

    // Without a table, or with a stride the animation set never set, ints take the default.
    std::vector<float> curves = {0.5f, 1.0f, 2.0f, 3.0f, 1.0f};
    ControllerClipEntry entry;
    entry.m_CurveCount = 5;
    entry.m_IntMap = intMap;
    ValueArray* target = CreateValueArray(*animated, constants);
    ValueArrayMask* mask = CreateValueArrayMask(*animated, constants);
    // The entry has an int map but no table yet. The second call adds the table and passes a
    // stride of -1, so each of the two missing pieces is tested on its own.
    ClipOutputToValueArray(*defaults, curves.data(), entry, 4, *target, *mask);
    EXPECT_EQ(target->m_IntValues[0], 7);
    entry.m_IntegerTable = table;
    entry.m_IntegerTableCount = 4;
    ClipOutputToValueArray(*defaults, curves.data(), entry, -1, *target, *mask);
    EXPECT_EQ(target->m_IntValues[0], 7);
}

// A clip of constant value 2 for float 0 whose start and stop values are 1 and 3, played at the
// middle of a state.
TEST(LayerEvaluation, LoopBlendAndAdditiveCorrections)
{
    struct Case
    {
        const char* name;
        bool loopTime, loopBlend, additive;
        float expected;
    };
    const Case cases[] = {
        {"no loop", false, false, false, 2.0f},
        {"loop time without loop blend", true, false, false, 2.0f},
        // Half of the change from stop to start is added at half the cycle.
        {"loop blend", true, true, false, 2.0f + 0.5f * (1.0f - 3.0f)},
        // Relative to the clip's start value.
        {"additive", false, false, true, 2.0f - 1.0f},
    };
    for (const Case& k : cases)
    {
        Constants c;
        LayerConstant* layer = c.b.Layer(0, 0, NameID("Base"));
        // The mode is set on the layer before it is linked into a controller. In additive mode the
        // layer delivers offsets from the clip's start value instead of the values themselves.
        layer->m_LayerBlendingMode = k.additive ? kLayerBlendingAdditive : kLayerBlendingOverride;
        ControllerConstant* controller = c.OneMachine({c.b.Tree({c.b.Leaf(1)})}, {layer});
        ValueArrayConstant* animated = c.AnimatedValues();
        AvatarConstant avatar;
        CountingHeapAllocator heap;
        ControllerRig rig(*controller, avatar, *animated, heap);
        // The pair is the start and the stop value of curve 0. With loop blending at half the
        // cycle the correction is 0.5 * (1 - 3) = -1, and relative to the start it is also -1, so
        // both corrected cases end at 1 while the others stay at 2.
        ClipMuscleConstant* clip = c.Mutable(c.Clip(ConstantsFor({2.0f}), {{1.0f, 3.0f}}));
        clip->m_LoopTime = k.loopTime;
        clip->m_LoopBlend = k.loopBlend;
        rig.SetEntry(0, 0, clip, 1, {{}, {}, {}, {0}, {}});
        rig.Bind();
        SetStateClips(rig.MachineOutput(0).m_Left, {0}, {1.0f}, 0.5f, 0.25f);
        // Serves as a marker. If it is still there after the evaluation, the start values were not
        // computed, which is what the cases without a correction must show.
        rig.Workspace().m_StartValues->m_FloatValues[0] = -100.0f;
        bool direct = false;
        rig.EvaluateLayer(0, direct);
        EXPECT_TRUE(direct) << k.name;
        EXPECT_NEAR(rig.Output().m_DynamicValuesOutput->m_FloatValues[0], k.expected, 1e-5f) << k.name;
        // Start values are filled only where a correction needs them.
        const bool filled = k.additive || (k.loopTime && k.loopBlend);
        EXPECT_EQ(rig.Workspace().m_StartValues->m_FloatValues[0] == 1.0f, filled) << k.name;
    }
}

TEST(LayerEvaluation, GravityWeightFromItsCurveOrFromTheClipsHeightLoop)
{
    struct Case
    {
        const char* name;
        bool curve, loopBlendPositionY;
        float expected;
    };
    const Case cases[] = {
        {"no curve, height looped", false, true, 1.0f},
        {"no curve, height free", false, false, 0.0f},
        {"the curve's value", true, true, 0.25f},
    };
    for (const Case& k : cases)
    {
        Constants c;
        ControllerConstant* controller = c.SingleLeafStates(1);
        ValueArrayConstant* animated = c.AnimatedValues();
        // The root-motion skeleton is set as well, so that the avatar has the motion records whose
        // gravity weight is read at the end.
        AvatarConstant* avatar = BuildGenericAvatar(c.allocator);
        avatar->m_RootMotionSkeleton.Set(avatar->m_AvatarSkeleton.Get());
        CountingHeapAllocator heap;
        ControllerRig rig(*controller, *avatar, *animated, heap);
        // Names float value 1 as the gravity weight. Whether the clip drives it depends on the
        // map: {0, 1} connects it with the curve of constant 0.25, {0, -1} leaves it without a
        // curve, and the clip's flag decides. The third case has the flag set too and still
        // expects 0.25, so the curve goes first.
        rig.ClipSet().m_GravityWeightIndex = 1;
        ClipMuscleConstant* clip = c.Mutable(c.Clip(ConstantsFor({2.0f, 0.25f})));
        clip->m_LoopBlendPositionY = k.loopBlendPositionY;
        EntryMaps maps;
        maps.floats = k.curve ? std::vector<int16_t>{0, 1} : std::vector<int16_t>{0, -1};
        rig.SetEntry(0, 0, clip, 1, maps);
        rig.Bind();
        SetStateClips(rig.MachineOutput(0).m_Left, {0}, {1.0f}, 0.5f, 0.25f);
        bool direct = false;
        ASSERT_EQ(rig.EvaluateLayer(0, direct), 1u);
        // Checked on the clip's slot and on the layer's motion. With a single clip of weight 1 the
        // two must agree.
        EXPECT_FLOAT_EQ(rig.Workspace().m_ClipSlots.m_Motions[0].m_GravityWeight, k.expected) << k.name;
        EXPECT_FLOAT_EQ(rig.Workspace().m_LayerMotion->m_GravityWeight, k.expected) << k.name;
    }
}

TEST(LayerEvaluation, FootSpeedsAreMeasuredOnlyWhenTimeMoves)
{
    Constants c;
    ControllerConstant* controller = c.SingleLeafStates(1);
    ValueArrayConstant* animated = c.AnimatedValues();
    ReferenceHumanoid humanoid = BuildReferenceHumanoid(c.allocator);
    AvatarConstant* avatar = memory::Construct<AvatarConstant>(c.allocator, 16);
    avatar->m_AvatarSkeleton.Set(humanoid.skeleton);
    avatar->m_Human.Set(humanoid.human);
    CountingHeapAllocator heap;
    ControllerRig rig(*controller, *avatar, *animated, heap);
    rig.SetEntry(0, 0, c.Clip(ConstantsFor({2.0f})), 1, {{}, {}, {}, {0}, {}});
    rig.Bind();
    SetStateClips(rig.MachineOutput(0).m_Left, {0}, {1.0f}, 0.5f, 0.25f);
    // A speed is a distance divided by the time step, so a step of 0 has no result. The speeds
    // must then keep their old values instead of becoming infinite or NaN.
    for (float dt : {0.0f, 0.1f})
    {
        // A measured speed cannot be negative, so -1 tells an untouched entry from a measured one.
        for (float& speed : rig.Avatar().m_FootSpeeds)
            speed = -1.0f;
        rig.Input().m_DeltaTime = dt;
        bool direct = false;
        ASSERT_EQ(rig.EvaluateLayer(0, direct), 1u);
        for (float speed : rig.Avatar().m_FootSpeeds)
        {
            if (dt == 0.0f)
            {
                EXPECT_EQ(speed, -1.0f);
            }
            else
                EXPECT_TRUE(std::isfinite(speed) && speed >= 0.0f) << speed;
        }
    }
}

// A generic avatar whose root-motion bone is three nodes below the root: carrying the motion
// transform through the chain rewrites the bone's local values so that, under the moved root,
// the bone stays where it was.
TEST(LayerEvaluation, RootMotionChainKeepsTheBonesGlobalTransform)
{
    memory::ChainedAllocator constants(1 << 16);
    AvatarConstant* avatar = memory::Construct<AvatarConstant>(constants, 16);
    Skeleton* chain = BuildSkeleton(constants, {-1, 0, 1, 2});
    SkeletonPose* pose = BuildSkeletonPose(constants, 4);
    // The ancestors get a rotation and an uneven scale on purpose. With plain translations, a
    // chain that undid the parents in the wrong order could still give the right result.
    pose->m_X[1].q = normalize(float4(0.0f, 0.38f, 0.0f, 0.92f));
    pose->m_X[2].s = float4(1.0f, 2.0f, 1.0f, 1.0f);
    avatar->m_AvatarSkeleton.Set(chain);
    avatar->m_AvatarSkeletonPose.Set(pose);
    avatar->m_RootMotionSkeleton.Set(chain);
    avatar->m_RootMotionSkeletonPose.Set(pose);
    avatar->m_RootMotionBoneIndex = 3;
    int32_t* indices = memory::ConstructArray<int32_t>(constants, 4, 4);
    for (int32_t i = 0; i < 4; ++i)
        indices[i] = i;
    avatar->m_RootMotionSkeletonIndexCount = 4;
    avatar->m_RootMotionSkeletonIndexArray.Set(indices);

    // Nodes 1-3 have a position and a rotation value each; node 3's rotation is animated.
    const uint32_t codes[] = {kPositionType, kPositionType, kPositionType, kQuaternionType, kQuaternionType,
                              kQuaternionType};
    ValueArrayConstant* animated = CreateValueArrayConstant(codes, 6, constants);
    ValueArray* values = CreateValueArray(*animated, constants);
    SkeletonNodeValueIndices nodes[4];
    // Node n uses value n - 1, since the root has no values of its own. The values start as the
    // default pose, and only the bone's rotation is changed afterwards.
    for (int32_t n = 1; n < 4; ++n)
    {
        nodes[n].m_PositionIndex = n - 1;
        nodes[n].m_RotationIndex = n - 1;
        values->m_PositionValues[n - 1] = pose->m_X[n].t;
        values->m_QuaternionValues[n - 1] = pose->m_X[n].q;
    }
    values->m_QuaternionValues[2] = normalize(float4(0.3f, 0.0f, 0.0f, 0.95f));

    AnimatorValueBindings bindings;
    bindings.m_ValueConstant = animated;
    bindings.m_SkeletonNodeValueIndices = nodes;
    bindings.m_AvatarConstant = avatar;
    CountingHeapAllocator heap;
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, heap);

    // Rebuilds a node's local transform from the current values on each call, so the same
    // expression serves before and after the rewrite. The scale comes from the pose, because no
    // value animates it.
    auto local = [&](int32_t n) {
        xform x = pose->m_X[n];
        x.t = values->m_PositionValues[n - 1];
        x.q = values->m_QuaternionValues[n - 1];
        return x;
    };
    // The bone's transform without the motion at the root. Afterwards the chain is multiplied with
    // the motion in front and must give the same result, so the bone's new local transform has to
    // contain the inverse of the motion as seen through its two ancestors.
    const xform before = mul(mul(local(1), local(2)), local(3));
    xform motion;
    motion.t = float4(2.0f, 0.0f, -1.0f, 0.0f);
    motion.q = normalize(float4(0.0f, 0.7f, 0.0f, 0.7f));
    const xform parentLocal1 = local(1), parentLocal2 = local(2);
    RootMotionChainToValues(bindings, motion, *values, *workspace);
    const xform after = mul(mul(mul(motion, local(1)), local(2)), local(3));
    EXPECT_NEAR(after.t.x(), before.t.x(), 1e-4f);
    EXPECT_NEAR(after.t.y(), before.t.y(), 1e-4f);
    EXPECT_NEAR(after.t.z(), before.t.z(), 1e-4f);
    EXPECT_NEAR(std::fabs(dot(after.q, before.q)), 1.0f, 1e-5f);
    // The ancestors keep their own values; only the bone carries the change.
    EXPECT_NEAR(dot(local(1).q, parentLocal1.q), 1.0f, 1e-6f);
    EXPECT_NEAR(local(2).t.y(), parentLocal2.t.y(), 1e-6f);
    // Proves that the bone's values were really rewritten. Without this, a chain that did nothing
    // would only be caught by the position checks above.
    EXPECT_GT(std::fabs(local(3).t.x() - pose->m_X[3].t.x()), 1e-3f);
    // The chain's root is left at the identity for the next transform.
    EXPECT_FLOAT_EQ(workspace->m_RootMotionSkeletonPoses[0]->m_X[0].t.x(), 0.0f);
    DestroyAvatarWorkspace(workspace, heap);
}
// A base layer playing float 0 at 2 and a second layer playing it at 6 (start value 4), both on
// one machine whose current state plays entry 0; float 1 is animated by no clip.
struct StackFixture
{
    Constants c;
    LayerConstant* base = c.b.Layer(0, 0, NameID("Base"));
    LayerConstant* upper = c.b.Layer(0, 0, NameID("Upper"));
    uint32_t parameterID = NameID("p"), countID = NameID("count");
    ControllerConstant* controller = nullptr;
    ValueArrayConstant* animated = c.AnimatedValues();
    AvatarConstant avatar;
    CountingHeapAllocator heap;
    std::unique_ptr<ControllerRig> rig;

    StackFixture(bool additive, float weight, float autoWeight)
    {
        // Only the upper layer's mode varies. The base layer has nothing beneath it and stays at
        // the mode the builder gave it.
        upper->m_LayerBlendingMode = additive ? kLayerBlendingAdditive : kLayerBlendingOverride;
        controller = c.OneMachine({c.b.Tree({c.b.Leaf(1)})}, {base, upper},
                                  {{parameterID, kFloatType, 0.5f}, {countID, kIntType, 3.0f}});
        rig = std::make_unique<ControllerRig>(*controller, avatar, *animated, heap);
        rig->SetEntry(0, 0, c.Clip(ConstantsFor({2.0f})), 1, {{}, {}, {}, {0, -1}, {}});
        // Start and stop are both 4, so an additive layer contributes 6 - 4 = 2. Float 1 is mapped
        // to -1 in both layers and must end up at its default of 9.
        rig->SetEntry(1, 0, c.Clip(ConstantsFor({6.0f}), {{4.0f, 4.0f}}), 2, {{}, {}, {}, {0, -1}, {}});
        rig->Defaults().m_FloatValues[0] = -1.0f;
        rig->Defaults().m_FloatValues[1] = 9.0f;
        rig->Bind();
        SetStateClips(rig->MachineOutput(0).m_Left, {0}, {1.0f}, 0.5f, 0.25f);
        // Both layers use the same motion set of the same machine and so see this auto weight. It
        // scales the upper layer only: with 0 the cases still expect the base layer's 2.
        rig->Machine(0).m_MotionSetAutoWeightArray[0] = autoWeight;
        rig->Controller().m_LayerWeights[1] = weight;
        // Both parameters read animated float 0; only the float one can take it.
        rig->ClipSet().m_ParameterSources[0] = 0;
        // The second parameter is an int and cannot take a float value, so it must keep its 3 even
        // though a source is set.
        rig->ClipSet().m_ParameterSources[1] = 0;
    }

    float Output(uint32_t i) { return rig->Output().m_DynamicValuesOutput->m_FloatValues[i]; }
};

TEST(LayerStacking, LayersStackByModeWeightAndAutoWeight)
{
    struct Case
    {
        const char* name;
        bool additive;
        float weight, autoWeight;
        float expected;
    };
    // The base layer gives 2. Override at 0.25 goes a quarter of the way to 6, 2 + 0.25 * 4 = 3;
    // additive at 0.5 adds half of the offset of 2, which is also 3. The effective weight is the
    // layer weight times the auto weight, so an auto weight of 0 cancels a full layer weight.
    const Case cases[] = {
        {"override at 1 replaces", false, 1.0f, 1.0f, 6.0f},
        {"override at 0.25 moves a quarter of the way", false, 0.25f, 1.0f, 2.0f + 0.25f * (6.0f - 2.0f)},
        {"additive at 0.5 adds half the offset from the start", true, 0.5f, 1.0f, 2.0f + 0.5f * (6.0f - 4.0f)},
        {"auto weight 0 contributes nothing", false, 1.0f, 0.0f, 2.0f},
    };
    for (const Case& k : cases)
    {
        StackFixture f(k.additive, k.weight, k.autoWeight);
        f.rig->EvaluateLayers();
        EXPECT_NEAR(f.Output(0), k.expected, 1e-5f) << k.name;
        // Animated by no layer: the default.
        EXPECT_FLOAT_EQ(f.Output(1), 9.0f) << k.name;
        // Parameters with a source follow the stacked result, not a single layer, so the float
        // parameter's initial 0.5 is replaced by the value of the case.
        ValueArray& parameters = *f.rig->Controller().m_Values.Get();
        EXPECT_NEAR(parameters.m_FloatValues[0], k.expected, 1e-5f) << k.name;
        EXPECT_EQ(parameters.m_IntValues[0], 3) << k.name;
        // Both layers' clips were played and recorded afresh.
        EXPECT_EQ(f.rig->Workspace().m_PlayedClipCount, 2u) << k.name;
    }
}

TEST(LayerStacking, ValuesOutsideTheBaseLayersBindingMaskTakeTheirDefaults)
{
    StackFixture f(false, 0.0f, 1.0f);
    ValueArrayMask* mask = CreateValueArrayMask(*f.animated, f.c.allocator);
    // Opens all values and then closes only float 0. The clip set keeps the pointer, so later
    // edits to this one mask act on both layers without being set again.
    SetValueArrayMask(*mask, 1);
    mask->m_FloatValues[0] = 0;
    // The upper layer, at weight 0, would still write the default through its blend; masking it
    // too leaves value 0 to no layer at all.
    f.rig->ClipSet().m_LayerMasks[0] = mask;
    f.rig->ClipSet().m_LayerMasks[1] = mask;
    f.rig->EvaluateLayers();
    EXPECT_FLOAT_EQ(f.Output(0), -1.0f);
    EXPECT_FLOAT_EQ(f.Output(1), 9.0f);
    // Again with the mask open: the clip's value stays.
    SetValueArrayMask(*mask, 1);
    // The three evaluations run on the same rig on purpose: closed, open, closed. Only after the
    // open round does the output hold a clip value of 2 that could be left behind by mistake.
    f.rig->EvaluateLayers();
    EXPECT_FLOAT_EQ(f.Output(0), 2.0f);
    // Closed once more: the clip's value of the last frame must not linger in the output.
    mask->m_FloatValues[0] = 0;
    f.rig->EvaluateLayers();
    EXPECT_FLOAT_EQ(f.Output(0), -1.0f);
}

TEST(LayerStacking, AvatarTransformIntegratesTheDeltaByTheHumansScale)
{
    memory::ChainedAllocator constants(1 << 16);
    ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
    humanoid.human->m_Scale = 2.0f;
    AvatarConstant human;
    human.m_AvatarSkeleton.Set(humanoid.skeleton);
    human.m_Human.Set(humanoid.human);
    AvatarConstant* generic = BuildGenericAvatar(constants);
    AvatarConstant none;
    struct Case
    {
        const char* name;
        const AvatarConstant* avatar;
        float expectedX;
    };
    // The motion delta of 0.5 is multiplied by the human's scale, 2 * 0.5 = 1, while a generic
    // avatar takes it as it is. An avatar with neither must stay at 1, even though a delta is
    // present.
    const Case cases[] = {
        {"generic, unscaled", generic, 1.0f + 0.5f},
        {"humanoid of scale 2", &human, 1.0f + 2.0f * 0.5f},
        {"neither human nor root-motion bone", &none, 1.0f},
    };
    for (const Case& k : cases)
    {
        CountingHeapAllocator heap;
        AvatarOutput* output = CreateAvatarOutput(*k.avatar, true, heap);
        AvatarMemory memory;
        memory.m_AvatarX.t = float4(1.0f, 0.0f, 0.0f, 0.0f);
        // The avatar without motion has no motion output, so one on the stack is lent to it;
        // otherwise there would be no delta for the update to ignore.
        MotionOutput standIn;
        if (output->m_MotionOutput == nullptr)
            output->m_MotionOutput = &standIn;
        output->m_MotionOutput->m_DX.t = float4(0.5f, 0.0f, 0.0f, 0.0f);
        AvatarInput input;
        AvatarWorkspace workspace;
        UpdateAvatarTransform(*k.avatar, input, *output, memory, workspace);
        EXPECT_FLOAT_EQ(memory.m_AvatarX.t.x(), k.expectedX) << k.name;
        // The borrowed record has to be taken back before the release, which would otherwise try
        // to free stack memory.
        if (output->m_MotionOutput == &standIn)
            output->m_MotionOutput = nullptr;
        DestroyAvatarOutput(output, heap);
    }
}

TEST(LayerStacking, FeetPivotOfAStillHumanoid)
{
    memory::ChainedAllocator constants(1 << 16);
    ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
    AvatarConstant human;
    human.m_AvatarSkeleton.Set(humanoid.skeleton);
    human.m_Human.Set(humanoid.human);
    // Pairs of first-evaluation flag and pivot activity. The first frame must not correct anything
    // even at full activity; after that the correction grows with the activity, 0, 0.5 or 1.
    for (const auto& [firstEval, pivotActive] : {std::pair{true, 1.0f}, {false, 1.0f}, {false, 0.0f}, {false, 0.5f}})
    {
        CountingHeapAllocator heap;
        AvatarOutput* output = CreateAvatarOutput(human, true, heap);
        AvatarWorkspace* workspace = CreateAvatarWorkspace(human, heap);
        AvatarMemory memory;
        memory.m_FirstEval = firstEval;
        memory.m_PivotWeight = 0.9f;
        memory.m_Pivot = float4(1.0f, 5.0f, 0.0f, 0.0f);
        HumanPose& pose = *output->m_HumanPoseOutput;
        // The feet stand at x = -0.2 and 0.2 and at z = 0 and 0.4, so the point midway is (0, 0,
        // 0.2). The old weight of 0.9 and the old pivot above differ from that and must be
        // replaced.
        pose.m_GoalArray[0].m_X.t = float4(-0.2f, 0.0f, 0.0f, 0.0f);
        pose.m_GoalArray[1].m_X.t = float4(0.2f, 0.0f, 0.4f, 0.0f);
        AvatarInput input;
        input.m_FeetPivotActive = pivotActive;
        // The bindings name the avatar but no controller, so there are no layers to evaluate. The
        // goals set by hand above remain and feed the pivot computation directly.
        AnimatorValueBindings bindings;
        bindings.m_AvatarConstant = &human;
        ControllerClipMemory clipMemory;
        EvaluateLayers(bindings, input, *output, memory, *workspace, clipMemory);
        // Both feet at rest: the pivot sits midway.
        EXPECT_FLOAT_EQ(memory.m_PivotWeight, 0.5f);
        EXPECT_NEAR(memory.m_Pivot.x(), 0.0f, 1e-6f);
        EXPECT_NEAR(memory.m_Pivot.z(), 0.2f, 1e-6f);
        // The previous feet are at the origin, so the old pivot's offset (1, ., 0) corrects the
        // delta, height dropped, except in the first frame; the input scales the correction.
        const MotionOutput& motion = *output->m_MotionOutput;
        // At an activity of 0.5 half of the old pivot's offset of 1 goes into the delta. The old
        // pivot's height of 5 must not appear in y, or the avatar would be lifted.
        const float shift = firstEval ? 0.0f : pivotActive;
        EXPECT_FLOAT_EQ(motion.m_DX.t.x(), shift) << firstEval << " " << pivotActive;
        EXPECT_FLOAT_EQ(motion.m_DX.t.y(), 0.0f) << firstEval;
        // This frame's avatar transform moves by the delta at the human's scale.
        EXPECT_FLOAT_EQ(workspace->m_AvatarX.t.x(), shift * humanoid.human->m_Scale) << firstEval << " " << pivotActive;
        DestroyAvatarWorkspace(workspace, heap);
        DestroyAvatarOutput(output, heap);
    }
}

TEST(LayerStacking, HumanPoseLayersAndTheBaseHumanPose)
{
    memory::ChainedAllocator constants(1 << 16);
    ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
    humanoid.human->m_HasLeftHand = true;
    humanoid.human->m_HasRightHand = false;
    HumanPose layerPose;
    layerPose.m_DoFArray[3] = 1.0f;
    layerPose.m_LeftHandPose.m_DoFArray[0] = 1.0f;
    layerPose.m_RightHandPose.m_DoFArray[0] = 1.0f;
    HumanPoseMask all;
    InitFullHumanPoseMask(all);
    // Entry 0 of the mask is the root. A layer without it may still turn the muscles, but it must
    // not decide where the body is.
    HumanPoseMask withoutRoot = all;
    HumanPoseMaskSet(withoutRoot, 0, false);
    struct Case
    {
        const char* name;
        HumanPoseMask mask;
        float weight;
        float pose, base, leftFinger, rightFinger;
    };
    // The base pose collects only layers that move the root, so the second case changes the full
    // pose and leaves the base at 0. The right finger stays 0 throughout, although the layer's
    // pose sets it, because this human has no right hand.
    const Case cases[] = {
        {"mask with the root", all, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f},
        {"mask without the root leaves the base", withoutRoot, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
        {"weight 0", all, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& k : cases)
    {
        HumanPose output, base;
        ApplyLayerHumanPose(*humanoid.human, layerPose, k.mask, 1, k.weight, false, output, base);
        EXPECT_FLOAT_EQ(output.m_DoFArray[3], k.pose) << k.name;
        EXPECT_FLOAT_EQ(base.m_DoFArray[3], k.base) << k.name;
        // Finger muscles only for the hand the human has.
        EXPECT_FLOAT_EQ(output.m_LeftHandPose.m_DoFArray[0], k.leftFinger) << k.name;
        EXPECT_FLOAT_EQ(output.m_RightHandPose.m_DoFArray[0], k.rightFinger) << k.name;
    }
}
} // namespace rezizuv_layer_evaluation_test

namespace rezizuv_human_ik_pass_test
{
using namespace rezizuv;
using namespace animation_test_support;

// The reference humanoid as an avatar whose skeleton is the human's, with its records.
struct HumanRig
{
    // The initialisers run in this order and depend on it: the humanoid needs the constants, the
    // avatar the humanoid, and output and workspace the avatar.
    memory::ChainedAllocator constants{1 << 16};
    ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
    CountingHeapAllocator heap;
    AvatarConstant* avatar = CreateAvatarConstant(humanoid.skeleton, humanoid.human->m_SkeletonPose.Get(), nullptr,
                                                  humanoid.human, nullptr, -1, xform(), heap);
    AvatarOutput* output = CreateAvatarOutput(*avatar, true, heap);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, heap);
    AvatarMemory memory;
    AvatarInput input;

    // Releases in the reverse order of creation and then demands an empty heap. Each test that
    // uses this rig is thereby also a leak check.
    ~HumanRig()
    {
        DestroyAvatarWorkspace(workspace, heap);
        DestroyAvatarOutput(output, heap);
        DestroyAvatarConstant(avatar, heap);
        EXPECT_EQ(heap.Live(), 0u);
    }
    HumanGoal& Goal(int g) { return output->m_HumanPoseOutput->m_GoalArray[g]; }
};

// Holds only for rotations about y, where the quaternion is (0, sin(a/2), 0, cos(a/2)) and y / w
// is the tangent of half the angle. Using the ratio makes q and -q give the same yaw.
float YawOf(float4 q)
{
    return 2.0f * std::atan(q.y() / q.w());
}

TEST(FootIK, StabilisationLimitsTheGoalsLinearMotionByTheAllowedSpeed)
{
    struct Case
    {
        const char* name;
        float footSpeed;
        float expectedX;
    };
    // The goal is 1 away from the remembered foot after 0.1 s: it wants 10 per second.
    const Case cases[] = {
        {"1.5 doubles to 3", 1.5f, 0.3f},
        {"0.5 stays", 0.5f, 0.05f},
        {"0.08 counts as 0", 0.08f, 0.0f},
        {"within the allowed speed the goal is kept", 50.0f, 1.0f},
    };
    for (const Case& k : cases)
    {
        HumanRig r;
        // The limiting needs all three of these: the option switched on, a clock that moves, and a
        // remembered foot from an earlier frame.
        r.input.m_StabilizeFeet = true;
        r.input.m_DeltaTime = 0.1f;
        r.memory.m_FirstEval = false;
        r.workspace->m_FootSpeeds[kLeftFootLinearSpeed] = k.footSpeed;
        r.Goal(0).m_X.t = float4(1.0f, 0.0f, 0.0f, 0.0f);
        EvaluateFootIK(true, *r.avatar, r.input, r.memory, *r.workspace, *r.output);
        EXPECT_NEAR(r.Goal(0).m_X.t.x(), k.expectedX, 1e-5f) << k.name;
        // The limited position is also what gets remembered, so the next frame measures from where
        // the foot was put and not from where the clip wanted it.
        EXPECT_NEAR(r.memory.m_LeftFootX.t.x(), k.expectedX, 1e-5f) << k.name;
        // Foot IK asks for full weight on position and rotation, so the IK pass afterwards pulls
        // the foot onto the limited goal.
        EXPECT_FLOAT_EQ(r.Goal(0).m_WeightT, 1.0f) << k.name;
        EXPECT_FLOAT_EQ(r.Goal(0).m_WeightR, 1.0f) << k.name;
    }
}

TEST(FootIK, StabilisationLimitsTheGoalsTurnByTheAllowedAngularSpeed)
{
    struct Case
    {
        const char* name;
        float footSpeed;
        float expectedYaw;
    };
    // The goal is turned 3 radians from the remembered foot after 1 s.
    const Case cases[] = {
        {"1.7453292 stays", 1.7453292f, 1.7453292f},
        {"1.74533 doubles", 1.74533f, 3.0f},
        {"0.1745329 counts as 0", 0.1745329f, 0.0f},
    };
    for (const Case& k : cases)
    {
        HumanRig r;
        r.input.m_StabilizeFeet = true;
        r.input.m_DeltaTime = 1.0f;
        r.memory.m_FirstEval = false;
        r.workspace->m_FootSpeeds[kRightFootAngularSpeed] = k.footSpeed;
        // A quaternion holds half the angle, so sine and cosine of 1.5 make a turn of 3 radians
        // about y.
        r.Goal(1).m_X.q = float4(0.0f, std::sin(1.5f), 0.0f, std::cos(1.5f));
        EvaluateFootIK(false, *r.avatar, r.input, r.memory, *r.workspace, *r.output);
        EXPECT_NEAR(YawOf(r.Goal(1).m_X.q), k.expectedYaw, 2e-3f) << k.name;
    }
}

TEST(FootIK, RememberedScaleFirstFrameStillClockAndFeetSpacing)
{
    {
        // A remembered foot of scale (2, 1, 0.5): the goal takes the scale and its offset scaled.
        HumanRig r;
        r.input.m_StabilizeFeet = true;
        r.input.m_DeltaTime = 0.1f;
        r.memory.m_FirstEval = false;
        r.memory.m_LeftFootX.s = float4(2.0f, 1.0f, 0.5f, 1.0f);
        // The goal wants about 17 units per second here, so a foot speed of 50 keeps the limit out
        // of play and only the effect of the remembered scale is seen.
        r.workspace->m_FootSpeeds[kLeftFootLinearSpeed] = 50.0f;
        r.Goal(0).m_X.t = float4(1.0f, 1.0f, 1.0f, 0.0f);
        EvaluateFootIK(true, *r.avatar, r.input, r.memory, *r.workspace, *r.output);
        EXPECT_NEAR(r.Goal(0).m_X.t.x(), 2.0f, 1e-5f);
        EXPECT_NEAR(r.Goal(0).m_X.t.y(), 1.0f, 1e-5f);
        EXPECT_NEAR(r.Goal(0).m_X.t.z(), 0.5f, 1e-5f);
        EXPECT_FLOAT_EQ(r.Goal(0).m_X.s.x(), 2.0f);
        EXPECT_FLOAT_EQ(r.Goal(0).m_X.s.z(), 0.5f);
    }
    for (bool firstEval : {true, false})
    {
        // The first frame, or a clock at a standstill (time scale 0, a seek): finite, unstabilised.
        HumanRig r;
        r.input.m_StabilizeFeet = true;
        // Either the first frame with a running clock or a later frame with a step of 0. In both
        // the goal must pass through unchanged, yet its weight still becomes 1.
        r.input.m_DeltaTime = firstEval ? 0.1f : 0.0f;
        r.memory.m_FirstEval = firstEval;
        r.Goal(0).m_X.t = float4(1.0f, 0.0f, 2.0f, 0.0f);
        EvaluateFootIK(true, *r.avatar, r.input, r.memory, *r.workspace, *r.output);
        EXPECT_FLOAT_EQ(r.Goal(0).m_X.t.x(), 1.0f) << firstEval;
        EXPECT_FLOAT_EQ(r.Goal(0).m_X.t.z(), 2.0f) << firstEval;
        EXPECT_FLOAT_EQ(r.Goal(0).m_WeightT, 1.0f) << firstEval;
    }
    {
        // Feet spacing along each goal's flattened local z: a goal turned a quarter about y.
        HumanRig r;
        // A scale of 1 makes the expected shift the bare spacing of 0.1.
        r.humanoid.human->m_Scale = 1.0f;
        r.humanoid.human->m_FeetSpacing = 0.1f;
        const float half = std::sqrt(0.5f);
        // Both goals are turned the same way, so the opposite signs below come from the side
        // alone: the left foot moves against the direction and the right foot along it.
        for (int g : {0, 1})
            r.Goal(g).m_X.q = float4(0.0f, half, 0.0f, half);
        EvaluateFootIK(true, *r.avatar, r.input, r.memory, *r.workspace, *r.output);
        EvaluateFootIK(false, *r.avatar, r.input, r.memory, *r.workspace, *r.output);
        // Local z turned a quarter about y is world +x.
        EXPECT_NEAR(r.Goal(0).m_X.t.x(), -0.1f, 1e-6f);
        EXPECT_NEAR(r.Goal(1).m_X.t.x(), 0.1f, 1e-6f);
        EXPECT_NEAR(r.Goal(0).m_X.t.y(), 0.0f, 1e-6f);
        EXPECT_NEAR(r.Goal(0).m_X.t.z(), 0.0f, 1e-6f);
    }
}

// Looks at rotations only, translations and scales are ignored. The loop follows the first list,
// so the second must be at least as long; two empty lists count as equal.
float MaxRotationDifference(const std::vector<xform>& a, const std::vector<xform>& b)
{
    float most = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max(most, 1.0f - std::fabs(dot(a[i].q, b[i].q)));
    return most;
}

TEST(HumanIKPass, GoalsRememberFeetAndWeightsLastOneFrame)
{
    ControllerConstant controller;
    // Nothing asks, a hand goal asks, the look-at asks.
    for (int asks : {0, 1, 2})
    {
        const bool weighted = asks != 0;
        HumanRig r;
        r.Goal(0).m_X.t = float4(0.3f, 0.0f, 0.0f, 0.0f);
        r.Goal(1).m_X.t = float4(-0.3f, 0.0f, 0.0f, 0.0f);
        // Only one thing is asked for in each round. The hand goal and the look-at are switched on
        // separately, so that either of them alone must be enough to start the solve.
        if (asks == 1)
            r.Goal(2).m_WeightT = 0.5f;
        if (asks == 2)
        {
            r.output->m_HumanPoseOutput->m_LookAtPosition = float4(0.0f, 1.0f, 5.0f, 0.0f);
            r.output->m_HumanPoseOutput->m_LookAtWeight = float4(1.0f, 1.0f, 0.0f, 0.0f);
        }
        // The solve works on the first human skeleton pose of the workspace, which the IK pass
        // normally fills beforehand. Here it is loaded with the default pose, and a copy is kept
        // for comparison.
        SkeletonPose& a = *r.workspace->m_HumanSkeletonPoses[0];
        SkeletonPoseCopy(*r.humanoid.human->m_SkeletonPose.Get(), a);
        const std::vector<xform> before(a.m_X.Get(), a.m_X.Get() + a.m_Count);
        r.output->m_HumanPoseOutput->m_RootX.t = float4(0.0f, 1.0f, 0.0f, 0.0f);
        ApplyHumanIKGoals(*r.avatar, r.input, *r.output, r.memory, *r.workspace, &controller);
        // The solve starts from the pose's root and runs only when a weight asks for it.
        EXPECT_FLOAT_EQ(a.m_X[0].t.y(), 1.0f) << weighted;
        std::vector<xform> after(a.m_X.Get(), a.m_X.Get() + a.m_Count);
        // The root is set by the pose and not by the solve, so it is put back before the
        // comparison and only the joints count.
        after[0] = before[0];
        const float change = MaxRotationDifference(before, after);
        if (weighted)
        {
            EXPECT_GT(change, 1e-4f) << asks;
        }
        else
            EXPECT_EQ(change, 0.0f);
        EXPECT_FLOAT_EQ(r.memory.m_LeftFootX.t.x(), 0.3f) << weighted;
        EXPECT_FLOAT_EQ(r.memory.m_RightFootX.t.x(), -0.3f) << weighted;
        // The weights are cleared even when nothing was solved. Otherwise a goal asked for once
        // would go on pulling in later frames without anyone asking again.
        for (int g = 0; g < 4; ++g)
        {
            EXPECT_EQ(r.Goal(g).m_WeightT, 0.0f) << weighted;
            EXPECT_EQ(r.Goal(g).m_WeightR, 0.0f) << weighted;
        }
        EXPECT_EQ(r.output->m_HumanPoseOutput->m_LookAtWeight.x(), 0.0f) << weighted;
    }
}

// The skeleton the IK pass makes from the base pose and the full pose: every muscle of the full
// pose at 0.5 and of the base pose at 0.
std::vector<xform> IKPassSkeleton(uint32_t layerCount, bool layersAffectMassCenter, bool baseMoved)
{
    // The rig and its poses end with this function, hence the transforms are copied into a vector
    // that can outlive them.
    HumanRig r;
    ControllerConstant controller;
    controller.m_LayerCount = layerCount;
    r.input.m_LayersAffectMassCenter = layersAffectMassCenter ? 1 : 0;
    for (float& dof : r.output->m_HumanPoseOutput->m_DoFArray)
        dof = 0.5f;
    for (float& dof : r.output->m_HumanPoseBaseOutput->m_DoFArray)
        dof = baseMoved ? 0.5f : 0.0f;
    EvaluateHumanIK(*r.avatar, r.input, *r.output, r.memory, *r.workspace, &controller);
    // With this option on, the pass overwrites the base pose with the full pose, so a muscle that
    // began at 0 in the base must read 0.5 afterwards.
    if (layersAffectMassCenter)
    {
        EXPECT_FLOAT_EQ(r.output->m_HumanPoseBaseOutput->m_DoFArray[10], 0.5f);
    }
    const SkeletonPose& a = *r.workspace->m_HumanSkeletonPoses[0];
    std::vector<xform> local(a.m_X.Get(), a.m_X.Get() + a.m_Count);
    // The body's placement always comes from the base pose; the comparison is of the muscles.
    local[0] = xform();
    local[uint32_t(r.humanoid.Node(HumanBone::kHips))] = xform();
    return local;
}

TEST(HumanIKPass, MusclesComeFromTheBasePoseWithOneLayerAndFromAllLayersOtherwise)
{
    // The two references differ only in the base pose's muscles: 0 for `still`, 0.5 for `moved`.
    // With one layer the muscles come from the base, so `moved` also shows what the full pose's
    // muscles give.
    const std::vector<xform> still = IKPassSkeleton(1, false, false);
    const std::vector<xform> moved = IKPassSkeleton(1, false, true);
    // If the two references were alike, the cases below could match either one and would prove
    // nothing.
    ASSERT_GT(MaxRotationDifference(still, moved), 1e-3f);
    struct Case
    {
        const char* name;
        uint32_t layers;
        bool massCenter;
        const std::vector<xform>* expected;
    };
    const Case cases[] = {
        {"one layer: the base pose's muscles", 1, false, &still},
        {"two layers: the muscles of all layers", 2, false, &moved},
        {"layers affect the mass center: the full pose throughout", 1, true, &moved},
    };
    for (const Case& k : cases)
    {
        // The base pose stays at 0 here, so the result matches `moved` only if the muscles came
        // from the full pose.
        EXPECT_LT(MaxRotationDifference(IKPassSkeleton(k.layers, k.massCenter, false), *k.expected), 1e-5f) << k.name;
    }
}

TEST(SkeletonOutput, HumanNodesWithoutAvatarNodeAreSkipped)
{
    HumanRig r;
    ControllerConstant controller;
    SkeletonPose& a = *r.workspace->m_HumanSkeletonPoses[0];
    SkeletonPoseCopy(*r.humanoid.human->m_SkeletonPose.Get(), a);
    // The avatar's skeleton is the human's own, so one node number serves both for the human pose
    // and for the avatar pose that is read at the end.
    const int32_t orphan = r.humanoid.Node(HumanBone::kLeftFoot);
    const int32_t kept = r.humanoid.Node(HumanBone::kRightFoot);
    // The two feet get positions far from the default, so each can be recognised in the output:
    // the 5 must arrive, the 7 must not.
    a.m_X[orphan].t = float4(7.0f, 7.0f, 7.0f, 0.0f);
    a.m_X[kept].t = float4(5.0f, 5.0f, 5.0f, 0.0f);
    // Even the first entry of -1 must not be read as a place to write.
    r.avatar->m_HumanSkeletonIndexArray[orphan] = -1;
    r.memory.m_AvatarX.t = float4(3.0f, 0.0f, 0.0f, 0.0f);
    HumanSkeletonToAvatarPose(*r.avatar, r.input, *r.output, r.memory, *r.workspace, &controller);
    const SkeletonPose& s = *r.output->m_SkeletonPoseOutput;
    // The avatar's root carries the avatar transform.
    EXPECT_FLOAT_EQ(s.m_X[0].t.x(), 3.0f);
    // The node without a mapping keeps the translation of the default pose.
    EXPECT_FLOAT_EQ(s.m_X[orphan].t.x(), r.humanoid.human->m_SkeletonPose->m_X[orphan].t.x());
    EXPECT_FLOAT_EQ(s.m_X[kept].t.x(), 5.0f);
}

TEST(SkeletonOutput, ValueArrayToSkeletonPoseByNodeMaskAndFirstNode)
{
    memory::ChainedAllocator constants(1 << 16);
    Skeleton* skeleton = BuildSkeleton(constants, {-1, 0, 1, 1});
    SkeletonPose* defaults = BuildSkeletonPose(constants, 4);
    SkeletonPose* pose = BuildSkeletonPose(constants, 4);
    // A value that occurs in no other place marks the transforms that the call must leave alone.
    for (uint32_t i = 0; i < 4; ++i)
        pose->m_X[i].t = float4(-9.0f);
    const uint32_t codes[] = {kPositionType, kPositionType, kScaleType};
    ValueArrayConstant* animated = CreateValueArrayConstant(codes, 3, constants);
    ValueArray* values = CreateValueArray(*animated, constants);
    values->m_PositionValues[0] = float4(1.0f, 0.0f, 0.0f, 0.0f);
    values->m_PositionValues[1] = float4(2.0f, 0.0f, 0.0f, 0.0f);
    values->m_ScaleValues[0] = float4(3.0f, 3.0f, 3.0f, 1.0f);
    // Channels that are not set here have no value. Node 1 has a position and a scale but no
    // rotation, so its rotation must come from the default pose.
    SkeletonNodeValueIndices indices[4];
    indices[0].m_PositionIndex = 0;
    indices[1].m_PositionIndex = 1;
    indices[1].m_ScaleIndex = 0;
    indices[3].m_PositionIndex = 0;
    // Node 2 has no values: the default pose's transform. Node 3 is masked off.
    const int32_t mask[] = {-1, -1, -1, 5};
    // The last argument is the first node to write, so node 0 keeps its marker although it has a
    // position value. In the mask -1 lets a node through, and node 3 with 5 keeps its marker as
    // well.
    ValueArrayToSkeletonPose(*skeleton, *defaults, *values, indices, *pose, mask, 1);
    EXPECT_FLOAT_EQ(pose->m_X[0].t.x(), -9.0f);
    EXPECT_FLOAT_EQ(pose->m_X[1].t.x(), 2.0f);
    EXPECT_FLOAT_EQ(pose->m_X[1].s.x(), 3.0f);
    EXPECT_FLOAT_EQ(pose->m_X[1].q.w(), defaults->m_X[1].q.w());
    EXPECT_FLOAT_EQ(pose->m_X[2].t.x(), defaults->m_X[2].t.x());
    EXPECT_FLOAT_EQ(pose->m_X[2].t.y(), defaults->m_X[2].t.y());
    EXPECT_FLOAT_EQ(pose->m_X[3].t.x(), -9.0f);

    // And back: only channels with a value are written.
    ValueArray* read = CreateValueArray(*animated, constants);
    SkeletonPoseToValueArray(*skeleton, *defaults, indices, *read);
    EXPECT_FLOAT_EQ(read->m_PositionValues[1].x(), defaults->m_X[1].t.x());
    EXPECT_FLOAT_EQ(read->m_ScaleValues[0].x(), defaults->m_X[1].s.x());
}
} // namespace rezizuv_human_ik_pass_test

namespace rezizuv_entry_points_test
{
using namespace rezizuv;
using namespace animation_test_support;

// A single NaN or infinite lane anywhere in translation, rotation or scale makes the whole
// transform fail.
bool Finite(const xform& x)
{
    for (float4 v : {x.t, x.q, x.s})
    {
        if (!std::isfinite(v.x()) || !std::isfinite(v.y()) || !std::isfinite(v.z()) || !std::isfinite(v.w()))
            return false;
    }
    return true;
}

// The entry points in the animator's order, frame after frame: the state machines, the layers,
// the avatar transform, then for a humanoid the IK pass, the goals and the skeleton.
void RunFrame(ControllerRig& rig, const AvatarConstant& avatar, const ControllerConstant& controller, float dt)
{
    // The layers read the state machines' output, so the machines run first. The layers in turn
    // produce the motion delta from which the next call moves the avatar.
    rig.EvaluateStateMachines(dt);
    rig.EvaluateLayers();
    UpdateAvatarTransform(avatar, rig.Input(), rig.Output(), rig.Memory(), rig.Avatar());
    if (AvatarIsHuman(avatar))
    {
        // The pass builds the human skeleton from the poses, the goals are then solved on that
        // skeleton, and only the solved result is copied to the avatar's skeleton. In another
        // order the output would show an unsolved pose.
        EvaluateHumanIK(avatar, rig.Input(), rig.Output(), rig.Memory(), rig.Avatar(), &controller);
        ApplyHumanIKGoals(avatar, rig.Input(), rig.Output(), rig.Memory(), rig.Avatar(), &controller);
        HumanSkeletonToAvatarPose(avatar, rig.Input(), rig.Output(), rig.Memory(), rig.Avatar(), &controller);
    }
    // Cleared at the very end, so that all steps of the first frame still see it. From the second
    // frame on the remembered feet and pivot are valid for comparison.
    rig.Memory().m_FirstEval = false;
}

TEST(EntryPoints, HumanoidWithTwoLayersAndGenericWithRootMotionBone)
{
    memory::ChainedAllocator constants(1 << 16);
    ControllerBuilder b(constants);
    StateConstant* state = b.State(NameID("Walk"), {}, {b.Tree({b.Leaf(1)})});
    StateMachineConstant* machine = CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, constants);
    LayerConstant* layers[] = {b.Layer(0, 0, NameID("Base")), b.Layer(0, 0, NameID("Upper"))};
    // The base layer moves the whole body; the upper one only the muscles, at half weight.
    InitFullHumanPoseMask(layers[0]->m_BodyMask);
    InitFullHumanPoseMask(layers[1]->m_BodyMask);
    HumanPoseMaskSet(layers[1]->m_BodyMask, 0, false);
    layers[1]->m_DefaultWeight = 0.5f;
    const uint32_t codes[] = {kFloatType};
    ValueArrayConstant* animated = CreateValueArrayConstant(codes, 1, constants);
    ValueArray* noParameters = CreateValueArray(*animated, constants);
    ControllerConstant* controller = CreateControllerConstant(2, layers, 1, &machine, animated, noParameters, constants);

    ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
    CountingHeapAllocator heap;
    AvatarConstant* human = CreateAvatarConstant(humanoid.skeleton, humanoid.human->m_SkeletonPose.Get(), nullptr,
                                                 humanoid.human, nullptr, -1, xform(), heap);
    AvatarConstant* generic = BuildGenericAvatar(constants);
    generic->m_RootMotionSkeleton.Set(generic->m_AvatarSkeleton.Get());
    // The avatar refers to this local array, so it has to outlive the rigs created further down.
    int32_t chain[] = {0, 1, 2};
    generic->m_RootMotionSkeletonIndexCount = 2;
    generic->m_RootMotionSkeletonIndexArray.Set(chain);

    CountingHeapAllocator clipHeap;
    // The motion moves forward along z one unit per clip length (streamed curve 0); float 0 is
    // the constant 2 (curve 1), the rest of the motion constant.
    ClipData data;
    // The first key gives curve 0 a slope of 1 from value 0, the second holds it at 2 from time 2
    // on. Over a clip of length 1 the curve therefore grows by one unit.
    data.streamWords = StreamWords({{0.0f, {{0, 0.0f, 0.0f, 1.0f, 0.0f}}}, {2.0f, {{0, 0.0f, 0.0f, 0.0f, 2.0f}}}});
    data.streamedCurveCount = 1;
    // The constants follow the streamed curve, so they are curves 1 to 7. Curve 1 is the 2 for
    // float 0, curves 2 and 3 are the motion's x and y, and curves 4 to 7 are its rotation (0, 0,
    // 0, 1), the identity.
    data.constants = {2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<ValueDelta> deltas(8);
    ClipMuscleConstant* clip = BuildMuscleClip(clipHeap, data, {{kMotionTxSlot, 2}, {kMotionTxSlot + 1, 3},
                                                                {kMotionTxSlot + 2, 0}, {kMotionQxSlot, 4},
                                                                {kMotionQxSlot + 1, 5}, {kMotionQxSlot + 2, 6},
                                                                {kMotionQxSlot + 3, 7}},
                                               deltas);
    clip->m_LoopTime = true;

    for (const AvatarConstant* avatar : {static_cast<const AvatarConstant*>(human),
                                         static_cast<const AvatarConstant*>(generic)})
    {
        const bool isHuman = AvatarIsHuman(*avatar);
        // The human avatar constant already lives in this heap, so the rig's release is measured
        // against this count and not against 0.
        const uint32_t liveBefore = heap.Live();
        {
            ControllerRig rig(*controller, *avatar, *animated, heap);
            // Both layers play the same clip. Blending 2 with 2 gives 2 at any weight, so the
            // expected float does not depend on the upper layer's half weight.
            for (uint32_t l = 0; l < 2; ++l)
                rig.SetEntry(l, 0, clip, 0x51, {{}, {}, {}, {1}, {}});
            rig.Bind(true);
            rig.Avatar().m_IKOnFeet = isHuman;
            rig.Input().m_StabilizeFeet = isHuman;
            for (int frame = 0; frame < 5; ++frame)
            {
                RunFrame(rig, *avatar, *controller, 0.1f);
                // The layers saw this frame's state: both layers played the clip.
                EXPECT_EQ(rig.Workspace().m_PlayedClipCount, 2u) << isHuman << " frame " << frame;
                EXPECT_FLOAT_EQ(rig.Output().m_DynamicValuesOutput->m_FloatValues[0], 2.0f) << isHuman;
                EXPECT_TRUE(Finite(rig.Memory().m_AvatarX)) << isHuman << " frame " << frame;
                if (isHuman)
                {
                    const SkeletonPose& pose = *rig.Output().m_SkeletonPoseOutput;
                    for (uint32_t n = 0; n < pose.m_Count; ++n)
                    {
                        ASSERT_TRUE(Finite(pose.m_X[n])) << "node " << n << " frame " << frame;
                    }
                    EXPECT_TRUE(Finite(rig.Memory().m_LeftFootX)) << frame;
                }
            }
            // Root motion accumulated over the frames.
            EXPECT_GT(rig.Memory().m_AvatarX.t.z() * rig.Memory().m_AvatarX.t.z() +
                          rig.Memory().m_AvatarX.t.x() * rig.Memory().m_AvatarX.t.x(),
                      0.0f)
                << isHuman;
        }
        // Compared after the inner block, when the rig has released its records.
        EXPECT_EQ(heap.Live(), liveBefore) << isHuman;
    }
    // The avatar and the clip were used by both rounds and are released only after the loop. Then
    // the heap must be empty.
    DestroyAvatarConstant(human, heap);
    DestroyMuscleClip(clip, clipHeap);
    EXPECT_EQ(heap.Live(), 0u);
}
} // namespace rezizuv_entry_points_test
