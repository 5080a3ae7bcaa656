/*
 * Builds, runs and frees animation state machines in which a state may hold one blend tree per
 * motion set. Constant records describe states and transitions, memory records carry time and
 * transition progress between calls, and workspaces and outputs are buffers refilled during
 * evaluation. An update samples the current state's trees into the left clip lists, tests
 * transitions against the time span just played, and then, if a transition runs, samples its
 * destination into the right lists. The source must come first, because exit times and transition
 * progress are measured in its cycles. Creation functions undo partial work and return null when
 * an allocation fails.
 */
#include "Runtime/Animation/Rezizuv/StateMachine.h"

#include <algorithm>
#include <cmath>

namespace rezizuv
{
namespace state_machine_detail
{
// Null means failure only when count is nonzero, since an empty array is null too; callers
// therefore test the count along with the pointer. Alignment is at least 4, so a bool array also
// starts on a 4 byte boundary.
template <class T>
T* NewArray(memory::Allocator& allocator, uint32_t count)
{
    return count == 0 ? nullptr : memory::ConstructArray<T>(allocator, count, alignof(T) > 4 ? uint32_t(alignof(T)) : 4);
}

template <class T>
T* NewRecord(memory::Allocator& allocator)
{
    return memory::Construct<T>(allocator, alignof(T) > 4 ? uint32_t(alignof(T)) : 4);
}

// Runs no destructor, as the type is lost in the void pointer. Accepting null lets cleanup paths
// pass arrays that were empty or not made yet.
void Free(memory::Allocator& allocator, void* pointer)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}

// Links records that already exist; they are neither copied nor owned, so freeing the array leaves
// them alone. On failure count is already n while links was not set, so the caller must discard
// the owning record.
template <class T>
bool LinkArray(memory::Allocator& allocator, uint32_t& count, OffsetPtr<OffsetPtr<T>>& links, T* const* records, uint32_t n)
{
    count = n;
    if (n == 0)
        return true;
    OffsetPtr<T>* array = NewArray<OffsetPtr<T>>(allocator, n);
    if (array == nullptr)
        return false;
    for (uint32_t i = 0; i < n; ++i)
        array[i].Set(records[i]);
    links.Set(array);
    return true;
}

// The node count of a machine's largest blend tree.
uint32_t MaxNodeCount(const StateMachineConstant& machine)
{
    uint32_t nodes = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray[s].Get();
        for (uint32_t t = 0; t < state.m_BlendTreeCount; ++t)
            nodes = std::max(nodes, state.m_BlendTreeConstantArray[t]->m_NodeCount);
    }
    return nodes;
}

// Makes parallel arrays with room for maxLeaves clips in each motion set. A failure leaves the
// arrays made so far in output, for DestroyClipLists to free. With maxLeaves 0 the list records
// exist but their arrays stay null.
bool CreateClipLists(StateOutput& output, uint32_t motionSetCount, uint32_t maxLeaves, memory::Allocator& allocator)
{
    if (motionSetCount == 0)
        return true;
    output.m_StateClipList = NewArray<StateClipList>(allocator, motionSetCount);
    if (output.m_StateClipList == nullptr)
        return false;
    for (uint32_t i = 0; i < motionSetCount && maxLeaves != 0; ++i)
    {
        StateClipList& list = output.m_StateClipList[i];
        list.m_ClipIndex = NewArray<int32_t>(allocator, maxLeaves);
        list.m_Weight = NewArray<float>(allocator, maxLeaves);
        list.m_Reverse = NewArray<bool>(allocator, maxLeaves);
        list.m_Mirror = NewArray<bool>(allocator, maxLeaves);
        list.m_CycleOffset = NewArray<float>(allocator, maxLeaves);
        if (!list.m_ClipIndex || !list.m_Weight || !list.m_Reverse || !list.m_Mirror || !list.m_CycleOffset)
            return false;
    }
    return true;
}

void DestroyClipLists(StateOutput& output, uint32_t motionSetCount, memory::Allocator& allocator)
{
    if (output.m_StateClipList == nullptr)
        return;
    for (uint32_t i = 0; i < motionSetCount; ++i)
    {
        StateClipList& list = output.m_StateClipList[i];
        Free(allocator, list.m_ClipIndex);
        Free(allocator, list.m_Weight);
        Free(allocator, list.m_Reverse);
        Free(allocator, list.m_Mirror);
        Free(allocator, list.m_CycleOffset);
    }
    Free(allocator, output.m_StateClipList);
    output.m_StateClipList = nullptr;
}

const ValueConstant* FindParameter(const ValueArrayConstant& values, uint32_t id)
{
    const int32_t index = FindValueIndex(&values, id);
    return index < 0 ? nullptr : &values.m_ValueArray[uint32_t(index)];
}

// Triggers share the bool storage, so both types index m_BoolValues. The return value tells
// whether the read worked, which keeps a missing or mistyped parameter apart from one that is
// false.
bool ReadBool(const ValueArray& values, const ValueConstant& entry, bool& out)
{
    if ((entry.m_Type != kBoolType && entry.m_Type != kTriggerType) || entry.m_Index >= values.m_BoolCount)
        return false;
    out = values.m_BoolValues[entry.m_Index] != 0;
    return true;
}

// An int read as a float, or a float; other kinds have no number.
bool ReadNumber(const ValueArray& values, const ValueConstant& entry, bool intsOnly, float& out)
{
    if (entry.m_Type == kIntType && entry.m_Index < values.m_IntCount)
    {
        // A float holds integers exactly only up to 16777216, so 16777217 reads as 16777216 and
        // compares equal to that threshold.
        out = float(values.m_IntValues[entry.m_Index]);
        return true;
    }
    if (!intsOnly && entry.m_Type == kFloatType && entry.m_Index < values.m_FloatCount)
    {
        out = values.m_FloatValues[entry.m_Index];
        return true;
    }
    return false;
}

// Tests whether playback crossed exit time e while moving from p to t, all in cycles, and reports
// how far it went past. The span excludes p and includes t, so two updates that meet at e do not
// both claim it, and a step of zero length holds nothing. Up to 1 the exit time recurs each cycle,
// so both ends are wrapped: e 0.75, p 3.7 and t 3.8 compare as 0.7 and 0.8, with an overshoot of
// 0.05.
bool ExitTimeHolds(float e, float t, float p, float& overshoot)
{
    if (e <= 1.0f)
    {
        const float a = std::fmod(p, 1.0f);
        const float b = std::fmod(t, 1.0f);
        if (a <= b)
        {
            if (a < e && e <= b)
            {
                overshoot = b - e;
                return true;
            }
            return false;
        }
        // The step ran over a cycle end, so e may lie on either side of it. With p 0.9 and t 1.1,
        // a is 0.9 and b is 0.1; an e of 0.05 lies after the wrap and is found here, with
        // overshoot 0.05.
        if (a - 1.0f < e && e <= b)
        {
            overshoot = b - e;
            return true;
        }
        // Here e lies before the wrap, so b is moved up one cycle: e 0.95 with the same span gives
        // 1.1 - 0.95 = 0.15. An exit time of exactly 1 can only be caught here, because b stays
        // below 1 after fmod.
        if (a < e && e <= b + 1.0f)
        {
            overshoot = b + 1.0f - e;
            return true;
        }
        return false;
    }
    // Past one cycle (or NaN): only the step that crosses it.
    if (p < e && e <= t)
    {
        overshoot = t - e;
        return true;
    }
    return false;
}

// A parameter that is missing, mistyped or outside its array makes the condition false in the
// negated modes too, so IfNot is not simply the opposite of If. overshoot is written only for an
// exit time that holds.
bool ConditionHolds(const ConditionConstant& condition, const ConditionInput& input, const ValueArrayConstant& values,
                    float& overshoot)
{
    const uint32_t mode = condition.m_ConditionMode;
    // Exit time needs only the state's clock, so it is settled before the parameter checks and
    // works with null m_Values.
    if (mode == kConditionExitTime)
        return ExitTimeHolds(condition.m_ExitTime, input.m_StateTime, input.m_StatePreviousTime, overshoot);
    if (mode < kConditionIf || mode > kConditionNotEqual || input.m_Values == nullptr)
        return false;
    const ValueConstant* entry = FindParameter(values, condition.m_EventID);
    if (entry == nullptr)
        return false;
    const float threshold = condition.m_EventThreshold;
    bool flag = false;
    float number = 0.0f;
    switch (mode)
    {
    case kConditionIf: return ReadBool(*input.m_Values, *entry, flag) && flag;
    case kConditionIfNot: return ReadBool(*input.m_Values, *entry, flag) && !flag;
    case kConditionGreater: return ReadNumber(*input.m_Values, *entry, false, number) && number > threshold;
    case kConditionLess: return ReadNumber(*input.m_Values, *entry, false, number) && number < threshold;
    // Equality is for ints alone. A float parameter fails the read, so both Equals and NotEqual
    // are false for it.
    case kConditionEquals: return ReadNumber(*input.m_Values, *entry, true, number) && number == threshold;
    case kConditionNotEqual: return ReadNumber(*input.m_Values, *entry, true, number) && !(number == threshold);
    default: return false;
    }
}

// Only the counts are reset. The arrays keep their old contents, so evaluation allocates nothing
// and readers must stop at m_Count.
void ClearLists(StateOutput& output, uint32_t motionSetCount)
{
    if (output.m_StateClipList == nullptr)
        return;
    for (uint32_t i = 0; i < motionSetCount; ++i)
        output.m_StateClipList[i].m_Count = 0;
}

bool ListFilled(const StateOutput& output, uint32_t motionSet)
{
    return output.m_StateClipList != nullptr && output.m_StateClipList[motionSet].m_Count != 0;
}

// Which transitions of each pass a search may test while the given transition runs.
struct SearchLimits
{
    uint32_t anyState;
    uint32_t state;
};

// List order is priority: a running transition yields only to those tested ahead of it. While the
// state's own transition 2 runs, the any-state ones and the state's 0 and 1 may be tested; while
// any-state transition 2 runs, only any-state 0 and 1 may. The running one is left out, so a
// condition that still holds cannot restart it. The caller must keep goto ids out, as they have no
// case here.
SearchLimits Limits(const StateMachineMemory& memory, const TransitionConstant* running, uint32_t anyCount,
                    uint32_t stateCount, bool wasInTransition)
{
    if (!wasInTransition)
        return {anyCount, stateCount};
    if (running != nullptr && running->m_Atomic)
        return {0, 0};
    if (memory.m_TransitionId < kAnyStateTransitionBase)
        return {anyCount, std::min(memory.m_TransitionId, stateCount)};
    return {std::min(memory.m_TransitionId - kAnyStateTransitionBase, anyCount), 0};
}
} // namespace state_machine_detail

namespace smd = state_machine_detail;

// An entry of trees may be null for a motion set without motion. Real trees are packed and reached
// through one index per motion set, so A, null, B becomes the trees A, B with indices 0, -1, 1.
// Transitions and trees are linked, not copied, and stay the caller's even when creation fails.
// The leaves' m_IndexOffset is filled in later by CreateStateMachineConstant.
StateConstant* CreateStateConstant(TransitionConstant* const* transitions, uint32_t transitionCount, float speed,
                                   bool ikOnFeet, bool mirror, float cycleOffset, BlendTreeConstant* const* trees,
                                   uint32_t motionSetCount, uint32_t nameID, uint32_t pathID, uint32_t tagID, bool loop,
                                   memory::Allocator& allocator)
{
    StateConstant* state = smd::NewRecord<StateConstant>(allocator);
    if (state == nullptr)
        return nullptr;
    uint32_t treeCount = 0;
    for (uint32_t i = 0; i < motionSetCount; ++i)
        treeCount += trees[i] != nullptr ? 1 : 0;
    int32_t* indices = smd::NewArray<int32_t>(allocator, motionSetCount);
    LeafInfoConstant* leaves = smd::NewArray<LeafInfoConstant>(allocator, motionSetCount);
    OffsetPtr<BlendTreeConstant>* treeLinks = smd::NewArray<OffsetPtr<BlendTreeConstant>>(allocator, treeCount);
    bool ok = smd::LinkArray(allocator, state->m_TransitionConstantCount, state->m_TransitionConstantArray, transitions,
                        transitionCount) &&
              (motionSetCount == 0 || (indices != nullptr && leaves != nullptr)) && (treeCount == 0 || treeLinks != nullptr);
    uint32_t next = 0;
    for (uint32_t i = 0; ok && i < motionSetCount; ++i)
    {
        if (trees[i] == nullptr)
        {
            indices[i] = -1;
            continue;
        }
        indices[i] = int32_t(next);
        treeLinks[next++].Set(trees[i]);
        const uint32_t leafCount = GetBlendTreeLeafCount(*trees[i]);
        if (leafCount == 0)
            continue;
        // The order in which these IDs are written matters: EvaluateStateBlendTrees walks them
        // forward to match sampled leaves to clip slots.
        uint32_t* ids = smd::NewArray<uint32_t>(allocator, leafCount);
        ok = ids != nullptr;
        if (ok)
        {
            GetBlendTreeLeafIDs(*trees[i], ids);
            leaves[i].m_Count = leafCount;
            leaves[i].m_IDArray.Set(ids);
        }
    }
    if (!ok)
    {
        // The locals are freed directly because the state has received only its transition links
        // so far. Motion sets not reached still have null ID arrays, which Free skips.
        for (uint32_t i = 0; leaves != nullptr && i < motionSetCount; ++i)
            smd::Free(allocator, leaves[i].m_IDArray.Get());
        smd::Free(allocator, state->m_TransitionConstantArray.Get());
        smd::Free(allocator, treeLinks);
        smd::Free(allocator, leaves);
        smd::Free(allocator, indices);
        smd::Free(allocator, state);
        return nullptr;
    }
    state->m_MotionSetCount = motionSetCount;
    state->m_BlendTreeConstantIndexArray.Set(indices);
    state->m_LeafInfoArray.Set(leaves);
    state->m_BlendTreeCount = treeCount;
    state->m_BlendTreeConstantArray.Set(treeLinks);
    state->m_Speed = speed;
    state->m_IKOnFeet = ikOnFeet;
    state->m_Mirror = mirror;
    state->m_CycleOffset = cycleOffset;
    state->m_NameID = nameID;
    state->m_PathID = pathID;
    state->m_TagID = tagID;
    state->m_Loop = loop;
    return state;
}

// Links the states and places their leaves in the clip numbering. The offsets are written into the
// states themselves, so linking a state into a second machine would overwrite those of the first.
// defaultState is stored as given and later indexes the state array, so it must be a valid index
// when there are states.
StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, uint32_t stateCount, uint32_t defaultState,
                                                 TransitionConstant* const* anyStateTransitions, uint32_t anyStateCount,
                                                 uint32_t motionSetCount, memory::Allocator& allocator)
{
    StateMachineConstant* machine = smd::NewRecord<StateMachineConstant>(allocator);
    if (machine == nullptr)
        return nullptr;
    if (!smd::LinkArray(allocator, machine->m_StateConstantCount, machine->m_StateConstantArray, states, stateCount) ||
        !smd::LinkArray(allocator, machine->m_AnyStateTransitionConstantCount, machine->m_AnyStateTransitionConstantArray,
                   anyStateTransitions, anyStateCount))
    {
        smd::Free(allocator, machine->m_StateConstantArray.Get());
        smd::Free(allocator, machine);
        return nullptr;
    }
    machine->m_DefaultState = defaultState;
    machine->m_MotionSetCount = motionSetCount;
    for (uint32_t set = 0; set < motionSetCount; ++set)
    {
        // Numbering restarts at 0 for each motion set and follows state order. States with 2, 0
        // and 3 leaves get offsets 0, 2 and 2, so the third state's last leaf has slot 2 + 2 = 4.
        // Reordering states therefore renumbers clips.
        uint32_t slot = 0;
        for (uint32_t s = 0; s < stateCount; ++s)
        {
            if (set >= states[s]->m_MotionSetCount)
                continue;
            LeafInfoConstant& leaves = states[s]->m_LeafInfoArray[set];
            leaves.m_IndexOffset = slot;
            slot += leaves.m_Count;
        }
    }
    return machine;
}

// Path and name IDs are compared together in one pass, so an earlier state's name wins over a
// later state's path, and a name used twice finds the first. No match gives -1.
int32_t StateMachineFindState(const StateMachineConstant& machine, uint32_t id)
{
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
    {
        const StateConstant& state = *machine.m_StateConstantArray[i].Get();
        if (state.m_PathID == id || state.m_NameID == id)
            return int32_t(i);
    }
    return -1;
}

// One id space covers three kinds: below kAnyStateTransitionBase an index into the state's own
// list, from there to kGotoTransitionId an index into the machine's any-state list, and from there
// on a goto, which has no record and gives null. The state must be the transition's source, or a
// small id picks the wrong record.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine, const StateConstant& state, uint32_t id)
{
    if (id < kAnyStateTransitionBase)
        return id < state.m_TransitionConstantCount ? state.m_TransitionConstantArray[id].Get() : nullptr;
    if (id < kGotoTransitionId)
    {
        const uint32_t index = id - kAnyStateTransitionBase;
        return index < machine.m_AnyStateTransitionConstantCount ? machine.m_AnyStateTransitionConstantArray[index].Get()
                                                                  : nullptr;
    }
    return nullptr;
}

const BlendTreeConstant* GetStateBlendTreeConstant(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_MotionSetCount)
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    return index < 0 ? nullptr : state.m_BlendTreeConstantArray[uint32_t(index)].Get();
}

BlendTreeMemory* GetStateBlendTreeMemory(const StateConstant& state, StateMemory& memory, uint32_t motionSet)
{
    if (motionSet >= state.m_MotionSetCount)
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    // Constant and memory share this index, so the second test covers memory that holds fewer
    // trees than the constant describes.
    if (index < 0 || uint32_t(index) >= memory.m_BlendTreeCount)
        return nullptr;
    return memory.m_BlendTreeMemoryArray[uint32_t(index)].Get();
}

// Tree memories follow the order of the state's packed tree array, so one index serves both. A
// state without trees succeeds with a record that has no array.
StateMemory* CreateStateMemory(const StateConstant& state, memory::Allocator& allocator)
{
    StateMemory* memory = smd::NewRecord<StateMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    if (state.m_BlendTreeCount == 0)
        return memory;
    OffsetPtr<BlendTreeMemory>* links = smd::NewArray<OffsetPtr<BlendTreeMemory>>(allocator, state.m_BlendTreeCount);
    if (links == nullptr)
    {
        smd::Free(allocator, memory);
        return nullptr;
    }
    memory->m_BlendTreeMemoryArray.Set(links);
    for (uint32_t i = 0; i < state.m_BlendTreeCount; ++i)
    {
        BlendTreeMemory* tree = CreateBlendTreeMemory(*state.m_BlendTreeConstantArray[i].Get(), allocator);
        if (tree == nullptr)
        {
            DestroyStateMemory(memory, allocator);
            return nullptr;
        }
        links[i].Set(tree);
        // The count is raised only once its entry is set, so after a failure DestroyStateMemory
        // visits just the trees that were made.
        memory->m_BlendTreeCount = i + 1;
    }
    return memory;
}

void DestroyStateMemory(StateMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (uint32_t i = 0; i < memory->m_BlendTreeCount; ++i)
        DestroyBlendTreeMemory(memory->m_BlendTreeMemoryArray[i].Get(), allocator);
    smd::Free(allocator, memory->m_BlendTreeMemoryArray.Get());
    smd::Free(allocator, memory);
}

// Memory for all states is made up front, so changing state during evaluation needs no allocation.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator)
{
    StateMachineMemory* memory = smd::NewRecord<StateMachineMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    memory->m_CurrentStateIndex = machine.m_DefaultState;
    float* weights = smd::NewArray<float>(allocator, machine.m_MotionSetCount);
    OffsetPtr<StateMemory>* states = smd::NewArray<OffsetPtr<StateMemory>>(allocator, machine.m_StateConstantCount);
    // The arrays are not linked to the record yet, so they are freed by hand. Later failures go
    // through DestroyStateMachineMemory, which finds them by the links set below.
    if ((machine.m_MotionSetCount != 0 && weights == nullptr) || (machine.m_StateConstantCount != 0 && states == nullptr))
    {
        smd::Free(allocator, weights);
        smd::Free(allocator, states);
        smd::Free(allocator, memory);
        return nullptr;
    }
    memory->m_MotionSetCount = machine.m_MotionSetCount;
    memory->m_MotionSetAutoWeightArray.Set(weights);
    memory->m_StateMemoryArray.Set(states);
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
    {
        StateMemory* state = CreateStateMemory(*machine.m_StateConstantArray[i].Get(), allocator);
        if (state == nullptr)
        {
            DestroyStateMachineMemory(memory, allocator);
            return nullptr;
        }
        states[i].Set(state);
        memory->m_StateMemoryCount = i + 1;
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (uint32_t i = 0; i < memory->m_StateMemoryCount; ++i)
        DestroyStateMemory(memory->m_StateMemoryArray[i].Get(), allocator);
    smd::Free(allocator, memory->m_StateMemoryArray.Get());
    smd::Free(allocator, memory->m_MotionSetAutoWeightArray.Get());
    smd::Free(allocator, memory);
}

// Motion sets get separate tree inputs, outputs and scratch space. With no motion sets an empty
// record is returned, so a null result means failure in that case too.
MotionSetBlendTreeWorkspace* CreateMotionSetBlendTreeWorkspace(uint32_t motionSetCount, uint32_t maxLeaves,
                                                               uint32_t maxNodes, memory::Allocator& allocator)
{
    MotionSetBlendTreeWorkspace* workspace = smd::NewRecord<MotionSetBlendTreeWorkspace>(allocator);
    if (workspace == nullptr || motionSetCount == 0)
        return workspace;
    workspace->m_BlendTreeInputArray = smd::NewArray<BlendTreeInput*>(allocator, motionSetCount);
    workspace->m_BlendTreeOutputArray = smd::NewArray<BlendTreeOutput*>(allocator, motionSetCount);
    workspace->m_BlendTreeWorkspaceArray = smd::NewArray<BlendTreeWorkspace*>(allocator, motionSetCount);
    bool ok = workspace->m_BlendTreeInputArray && workspace->m_BlendTreeOutputArray && workspace->m_BlendTreeWorkspaceArray;
    if (ok)
        workspace->m_MotionSetCount = motionSetCount;
    for (uint32_t i = 0; ok && i < motionSetCount; ++i)
    {
        workspace->m_BlendTreeInputArray[i] = CreateBlendTreeInput(allocator);
        workspace->m_BlendTreeOutputArray[i] = CreateBlendTreeOutput(maxLeaves, allocator);
        workspace->m_BlendTreeWorkspaceArray[i] = CreateBlendTreeWorkspace(maxNodes, allocator);
        ok = workspace->m_BlendTreeInputArray[i] && workspace->m_BlendTreeOutputArray[i] &&
             workspace->m_BlendTreeWorkspaceArray[i];
    }
    if (!ok)
    {
        // Null entries stand for records never made; the arrays start zeroed.
        workspace->m_MotionSetCount = motionSetCount;
        DestroyMotionSetBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyMotionSetBlendTreeWorkspace(MotionSetBlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // After a failed creation the count is set although some of the arrays may be null, hence a
    // test per array.
    for (uint32_t i = 0; i < workspace->m_MotionSetCount; ++i)
    {
        if (workspace->m_BlendTreeInputArray != nullptr)
            DestroyBlendTreeInput(workspace->m_BlendTreeInputArray[i], allocator);
        if (workspace->m_BlendTreeOutputArray != nullptr)
            DestroyBlendTreeOutput(workspace->m_BlendTreeOutputArray[i], allocator);
        if (workspace->m_BlendTreeWorkspaceArray != nullptr)
            DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspaceArray[i], allocator);
    }
    smd::Free(allocator, workspace->m_BlendTreeInputArray);
    smd::Free(allocator, workspace->m_BlendTreeOutputArray);
    smd::Free(allocator, workspace->m_BlendTreeWorkspaceArray);
    smd::Free(allocator, workspace);
}

// One workspace serves all states of the machine, so it is sized for the largest tree.
// m_ValuesConstant is not set here; EvaluateStateMachines fills it before each evaluation, and
// EvaluateStateMachine dereferences it once the machine has a state.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t maxLeaves,
                                                   memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = smd::NewRecord<StateMachineWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    workspace->m_MotionSetBlendTreeWorkspace =
        CreateMotionSetBlendTreeWorkspace(machine.m_MotionSetCount, maxLeaves, smd::MaxNodeCount(machine), allocator);
    if (workspace->m_MotionSetBlendTreeWorkspace == nullptr)
    {
        smd::Free(allocator, workspace);
        return nullptr;
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroyMotionSetBlendTreeWorkspace(workspace->m_MotionSetBlendTreeWorkspace, allocator);
    smd::Free(allocator, workspace);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t maxLeaves,
                                             memory::Allocator& allocator)
{
    StateMachineOutput* output = smd::NewRecord<StateMachineOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    // Must precede the lists, because DestroyStateMachineOutput uses this count to find the arrays
    // of a half-built output.
    output->m_MotionSetCount = machine.m_MotionSetCount;
    if (!smd::CreateClipLists(output->m_Left, machine.m_MotionSetCount, maxLeaves, allocator) ||
        !smd::CreateClipLists(output->m_Right, machine.m_MotionSetCount, maxLeaves, allocator))
    {
        DestroyStateMachineOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    smd::DestroyClipLists(output->m_Left, output->m_MotionSetCount, allocator);
    smd::DestroyClipLists(output->m_Right, output->m_MotionSetCount, allocator);
    smd::Free(allocator, output);
}

// All conditions must hold, and a transition without conditions never does. Testing stops at the
// first failure, when m_Overshoot may already carry the value of an earlier exit time, so read it
// only if m_Holds is true. With several exit times the last one supplies the overshoot.
void EvaluateConditions(const TransitionConstant& transition, const ConditionInput& input, ConditionResult& result,
                        const ValueArrayConstant& values)
{
    result.m_Holds = transition.m_ConditionConstantCount != 0;
    result.m_Overshoot = 0.0f;
    for (uint32_t i = 0; i < transition.m_ConditionConstantCount; ++i)
    {
        result.m_Holds = false;
        float overshoot = 0.0f;
        if (!smd::ConditionHolds(*transition.m_ConditionConstantArray[i].Get(), input, values, overshoot))
            return;
        if (transition.m_ConditionConstantArray[i]->m_ConditionMode == kConditionExitTime)
            result.m_Overshoot = overshoot;
        result.m_Holds = true;
    }
}

// Samples the state's trees into the clip lists and returns their blended length, before the
// state's speed is applied.
float EvaluateStateBlendTrees(const StateConstant& state, StateResult& result, StateMemory& memory,
                              MotionSetBlendTreeWorkspace& workspace, const ValueArrayConstant& values,
                              const StateMachineInput& input, float weight)
{
    (void)weight;
    float sum = 0.0f;
    const uint32_t motionSets = std::min(workspace.m_MotionSetCount, state.m_MotionSetCount);
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        const BlendTreeConstant* tree = GetStateBlendTreeConstant(state, i);
        BlendTreeMemory* treeMemory = GetStateBlendTreeMemory(state, memory, i);
        if (tree == nullptr || treeMemory == nullptr)
            continue;
        BlendTreeInput& treeInput = *workspace.m_BlendTreeInputArray[i];
        BlendTreeOutput& treeOutput = *workspace.m_BlendTreeOutputArray[i];
        treeInput.m_ValuesConstant = &values;
        treeInput.m_Values = input.m_Values;
        EvaluateBlendTree(*tree, treeInput, *treeMemory, treeOutput, *workspace.m_BlendTreeWorkspaceArray[i]);

        // Leaves are copied out of the tree workspace at once, because the destination of a
        // transition is evaluated in the same workspace.
        StateClipList& list = result.m_StateOutput->m_StateClipList[i];
        const LeafInfoConstant& leaves = state.m_LeafInfoArray[i];
        uint32_t search = 0;
        for (uint32_t l = 0; l < treeOutput.m_MaxLeaves; ++l)
        {
            const BlendTreeLeaf& leaf = treeOutput.m_LeafArray[l];
            if (leaf.m_ID == BlendTreeNodeConstant::kNoClip)
                break;
            const uint32_t k = list.m_Count;
            // The entry is written before its clip slot is known. It counts only if m_Count is
            // raised below; otherwise the next leaf overwrites it.
            list.m_Weight[k] = leaf.m_Weight;
            // Two reversals cancel, so a reversed leaf in a state with negative speed plays
            // forward. Mirroring combines the same way.
            list.m_Reverse[k] = leaf.m_Reverse != (state.m_Speed < 0.0f);
            list.m_Mirror[k] = state.m_Mirror != leaf.m_Mirror;
            list.m_CycleOffset[k] = leaf.m_CycleOffset + state.m_CycleOffset;
            uint32_t j = search;
            // The search resumes after the last match, so a clip used twice gets two slots: with
            // IDs 7, 9, 7 the leaves map to 0, 1, 2 rather than 0, 1, 0. This needs leaves in the
            // order of m_IDArray. After a miss the search stays at the end, and the remaining
            // leaves find no slot either.
            while (j < leaves.m_Count && leaves.m_IDArray[j] != leaf.m_ID)
                ++j;
            if (j < leaves.m_Count)
            {
                list.m_ClipIndex[k] = int32_t(leaves.m_IndexOffset + j);
                list.m_Count = k + 1;
                search = j + 1;
            }
            else
                search = leaves.m_Count;
        }

        // Later motion sets override this one in proportion to their timing weights.
        float rest = 1.0f;
        // Timing weights 1 and 0.5 with tree lengths 2 and 1 give 1 * 2 * 0.5 + 0.5 * 1 * 1 = 1.5.
        // Motion sets without a tree in this state take no share.
        for (uint32_t later = i + 1; later < motionSets; ++later)
        {
            if (GetStateBlendTreeConstant(state, later) != nullptr)
                rest *= 1.0f - input.m_MotionSetTimingWeightArray[later];
        }
        sum += input.m_MotionSetTimingWeightArray[i] * treeOutput.m_Duration * rest;
    }
    return sum;
}

// Samples the trees first, since their length turns delta time into cycles. The time kept is not
// wrapped, 2.25 meaning two plays and a quarter, and exit times past 1 depend on that.
void EvaluateState(const ValueArrayConstant& values, const StateConstant& state, const StateMachineInput& input,
                   StateMachineMemory& machineMemory, StateResult& result, StateMemory& memory,
                   MotionSetBlendTreeWorkspace& workspace)
{
    StateOutput& output = *result.m_StateOutput;
    smd::ClearLists(output, std::min(workspace.m_MotionSetCount, state.m_MotionSetCount));
    output.m_IKOnFeet = state.m_IKOnFeet;

    const float sum = EvaluateStateBlendTrees(state, result, memory, workspace, values, input, 1.0f);
    // Direction is carried by the clips' reverse flags, so only the magnitude counts here. Trees
    // lasting 3 seconds at speed -2 give a duration of 1.5, and a delta time of 0.03 advances the
    // state by 0.02 cycles.
    const float speed = std::fabs(state.m_Speed);
    // A state of speed 0 holds its time; with no duration either it would divide 0 by 0.
    const float duration = speed != 0.0f ? sum / speed : (sum > 0.0f ? INFINITY : 0.0f);
    result.m_Duration = duration;
    // A duration of 0 is replaced by 1, so the clock of a state without length runs in seconds and
    // can still reach exit times.
    const float d = duration != 0.0f ? duration : 1.0f;
    const float step = speed != 0.0f ? input.m_DeltaTime / d : 0.0f;

    GotoStateInfo* request = input.m_GotoStateInfo;
    // A state ID of 0 means whichever state is being evaluated: a jump within the current state,
    // or the start of a destination for which EvaluateStateMachine has just filled in the request.
    // Lowering the flag makes it apply once.
    if (machineMemory.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        // The offset is in seconds and must become cycles of this state: 0.1 seconds in a state
        // lasting 4 is 0.025.
        const float offset = request->m_TimeOffset != 0.0f ? request->m_TimeOffset / d : 0.0f;
        output.m_StateNormalizedTime = request->m_NormalizedTime + offset;
        // Placing the previous time one step back keeps the jump itself from counting as played
        // time, which could set off exit times it passed over.
        output.m_StatePreviousNormalizedTime = output.m_StateNormalizedTime - step;
        machineMemory.m_ActiveGotoState = false;
        request->m_TimeOffset = 0.0f;
    }
    else
    {
        output.m_StatePreviousNormalizedTime = memory.m_PreviousTime;
        output.m_StateNormalizedTime = memory.m_PreviousTime + step;
    }
    memory.m_PreviousTime = output.m_StateNormalizedTime;
    memory.m_Duration = duration;
}

// During a transition m_CurrentStateIndex stays on the source and moves only on completion, so
// m_TransitionId keeps referring to the source's list. An interruption replaces the destination
// and the progress but not the source.
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    const uint32_t motionSets = std::min(output.m_MotionSetCount, memory.m_MotionSetCount);
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    output.m_BlendFactor = 0.0f;
    smd::ClearLists(output.m_Left, output.m_MotionSetCount);
    smd::ClearLists(output.m_Right, output.m_MotionSetCount);
    if (machine.m_StateConstantCount == 0)
    {
        for (uint32_t i = 0; i < memory.m_MotionSetCount; ++i)
            autoWeights[i] = 0.0f;
        return;
    }
    const ValueArrayConstant& values = *workspace.m_ValuesConstant;
    MotionSetBlendTreeWorkspace& trees = *workspace.m_MotionSetBlendTreeWorkspace;

    const StateConstant& current = *machine.m_StateConstantArray[memory.m_CurrentStateIndex].Get();
    StateResult source{0.0f, &output.m_Left};
    StateMemory& currentMemory = *memory.m_StateMemoryArray[memory.m_CurrentStateIndex].Get();
    EvaluateState(values, current, input, memory, source, currentMemory, trees);

    ConditionInput conditions;
    conditions.m_Values = input.m_Values;
    conditions.m_StateTime = output.m_Left.m_StateNormalizedTime;
    conditions.m_StatePreviousTime = output.m_Left.m_StatePreviousNormalizedTime;

    const bool wasInTransition = memory.m_InTransition;
    const TransitionConstant* running = wasInTransition ? GetTransitionConstant(machine, current, memory.m_TransitionId) : nullptr;

    // These weights stand when no transition runs, since the function then returns before the
    // fading step below.
    for (uint32_t i = 0; i < motionSets; ++i)
        autoWeights[i] = smd::ListFilled(output.m_Left, i) ? 1.0f : 0.0f;

    GotoStateInfo* request = input.m_GotoStateInfo;
    float takenOvershoot = 0.0f;
    bool searched = false;
    // A goto outranks ordinary transitions and can interrupt even an atomic one or another goto.
    // Requests with ID 0 were used up by EvaluateState above, so this one names a state. If no
    // state matches, the flag stays raised and the normal search goes on.
    if (memory.m_ActiveGotoState && request != nullptr)
    {
        const int32_t target = StateMachineFindState(machine, request->m_StateID);
        if (target >= 0)
        {
            memory.m_ActiveGotoState = false;
            memory.m_InInterruptedTransition = wasInTransition;
            memory.m_InTransition = true;
            memory.m_NextStateIndex = uint32_t(target);
            memory.m_TransitionId = kGotoTransitionId;
            memory.m_TransitionDuration = request->m_TransitionDuration;
            memory.m_TransitionOffset = request->m_NormalizedTime;
            memory.m_TransitionTime = request->m_TransitionTime;
            // With the flag lowered, EvaluateState continues the target from its stored time, so
            // the requested start is put there.
            memory.m_StateMemoryArray[uint32_t(target)]->m_PreviousTime = request->m_TransitionTime + request->m_NormalizedTime;
            searched = true;
        }
    }
    // A running goto can be replaced only by another goto; this test also keeps its id away from
    // Limits.
    if (!searched && memory.m_TransitionId != kGotoTransitionId)
    {
        const smd::SearchLimits limits = smd::Limits(memory, running, machine.m_AnyStateTransitionConstantCount,
                                           current.m_TransitionConstantCount, wasInTransition);
        const TransitionConstant* taken = nullptr;
        uint32_t takenId = 0;
        ConditionResult result;
        // Any-state transitions are tested first, and the first one accepted ends both loops, so
        // result still holds that transition's overshoot afterwards.
        for (uint32_t pass = 0; pass < 2 && taken == nullptr; ++pass)
        {
            const bool anyState = pass == 0;
            const uint32_t count = anyState ? limits.anyState : limits.state;
            for (uint32_t n = 0; n < count; ++n)
            {
                const TransitionConstant& transition = anyState ? *machine.m_AnyStateTransitionConstantArray[n].Get()
                                                                : *current.m_TransitionConstantArray[n].Get();
                EvaluateConditions(transition, conditions, result, values);
                if (!result.m_Holds)
                    continue;
                // The search moves on instead of stopping, so a lasting any-state condition does
                // not keep restarting the state it leads to, and later transitions still get their
                // turn.
                if (transition.m_DestinationState == memory.m_CurrentStateIndex && !transition.m_CanTransitionToSelf)
                    continue;
                taken = &transition;
                takenId = anyState ? kAnyStateTransitionBase + n : n;
                break;
            }
        }
        if (taken != nullptr)
        {
            memory.m_InInterruptedTransition = wasInTransition;
            memory.m_InTransition = true;
            memory.m_NextStateIndex = taken->m_DestinationState;
            memory.m_TransitionId = takenId;
            memory.m_TransitionDuration = taken->m_TransitionDuration;
            memory.m_TransitionOffset = taken->m_TransitionOffset;
            memory.m_TransitionTime = 0.0f;
            takenOvershoot = result.m_Overshoot;
            if (request != nullptr)
            {
                // The request record is reused to pass the start time to the destination, whose
                // EvaluateState call below consumes it within this update. An overshoot of 0.05 in
                // a source lasting 2 seconds is passed on as 0.1 seconds, because the two states
                // may differ in length.
                memory.m_ActiveGotoState = true;
                request->m_StateID = 0;
                request->m_NormalizedTime = taken->m_TransitionOffset;
                // Seconds already run past the exit time; none without an overshoot, whatever
                // the source's duration (a state of speed 0 lasts for ever).
                request->m_TimeOffset = takenOvershoot != 0.0f ? takenOvershoot * currentMemory.m_Duration : 0.0f;
            }
        }
    }

    if (!memory.m_InTransition)
        return;
    const float d = source.m_Duration != 0.0f ? source.m_Duration : 1.0f;
    // Transition duration is in source cycles: with a source of 2 seconds, a duration of 0.25 and
    // no overshoot, a delta time of 0.1 adds 0.05 / 0.25 = 0.2. A duration of 0 cannot be divided
    // by, so a whole unit is added, which completes a transition starting at 0.
    if (memory.m_TransitionDuration != 0.0f)
        memory.m_TransitionTime += (input.m_DeltaTime / d - takenOvershoot) / memory.m_TransitionDuration;
    else
        memory.m_TransitionTime += 1.0f;
    output.m_BlendFactor = std::min(std::max(memory.m_TransitionTime, 0.0f), 1.0f);

    const StateConstant& next = *machine.m_StateConstantArray[memory.m_NextStateIndex].Get();
    StateResult destination{0.0f, &output.m_Right};
    EvaluateState(values, next, input, memory, destination, *memory.m_StateMemoryArray[memory.m_NextStateIndex].Get(), trees);

    for (uint32_t i = 0; i < motionSets; ++i)
    {
        // A motion set with clips on one side only fades with the blend: at a factor of 0.25 it
        // weighs 0.25 if only the destination has clips and 0.75 if only the source has. With
        // clips on both sides it stays at 1, with none at 0.
        const bool left = smd::ListFilled(output.m_Left, i);
        const bool right = smd::ListFilled(output.m_Right, i);
        if (!left && right)
            autoWeights[i] = output.m_BlendFactor;
        else if (left && !right)
            autoWeights[i] = 1.0f - output.m_BlendFactor;
    }

    if (memory.m_TransitionTime >= 1.0f)
    {
        // Triggers that the completed transition tested are used up.
        const TransitionConstant* completed = GetTransitionConstant(machine, current, memory.m_TransitionId);
        // A goto has no record, so it uses up no triggers. Because clearing waits for completion,
        // an interrupted transition leaves its triggers set. Plain bools and IfNot conditions are
        // not touched.
        for (uint32_t i = 0; completed != nullptr && input.m_Values != nullptr && i < completed->m_ConditionConstantCount; ++i)
        {
            const ConditionConstant& condition = *completed->m_ConditionConstantArray[i].Get();
            if (condition.m_ConditionMode != kConditionIf)
                continue;
            const ValueConstant* entry = smd::FindParameter(values, condition.m_EventID);
            if (entry != nullptr && entry->m_Type == kTriggerType && entry->m_Index < input.m_Values->m_BoolCount)
                input.m_Values->m_BoolValues[entry->m_Index] = 0;
        }
        // The destination becomes the source of the next call. The lists are not swapped, so in
        // this call's output it is still on the right, at full blend.
        memory.m_InTransition = false;
        memory.m_TransitionId = 0;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionDuration = 0.0f;
        memory.m_TransitionOffset = 0.0f;
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_InInterruptedTransition = false;
        output.m_BlendFactor = 1.0f;
    }
}

// Layers can share one machine by using different motion sets of it, so the layers are gathered
// per machine before it is evaluated once.
void EvaluateStateMachines(const AvatarConstant* avatar, const AvatarInput& input, AvatarOutput& output,
                           AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    (void)avatar;
    (void)output;
    if (controller == nullptr)
        return;
    // Cleared before the early return below, so a controller without machines does not keep the
    // flag of an earlier update. With a null controller it is left untouched.
    workspace.m_IKOnFeet = false;
    if (controller->m_StateMachineCount == 0 || memory.m_ControllerMemory.IsNull() || workspace.m_ControllerWorkspace == nullptr)
        return;
    ControllerMemory& controllerMemory = *memory.m_ControllerMemory.Get();
    ControllerWorkspace& controllerWorkspace = *workspace.m_ControllerWorkspace;
    // One timing buffer serves the machines in turn, so a machine must be evaluated before the
    // next one's layers are written.
    float* timing = controllerWorkspace.m_MotionSetTimingWeightArray;
    for (uint32_t s = 0; s < controller->m_StateMachineCount; ++s)
    {
        GotoStateInfo* request = nullptr;
        for (uint32_t l = 0; l < controller->m_LayerCount; ++l)
        {
            const LayerConstant& layer = *controller->m_LayerArray[l].Get();
            if (layer.m_StateMachineIndex != s)
                continue;
            const uint32_t set = layer.m_StateMachineMotionSetIndex;
            if (set >= controllerWorkspace.m_MotionSetTimingWeightCount)
                continue;
            // Motion set 0 is the base: it counts fully for timing and brings the goto request,
            // which is stored per layer rather than per machine. Another motion set changes the
            // state's length only if its layer affects timing, and then by the layer's weight; at
            // 0 its clips are still sampled but add nothing to the duration.
            if (set == 0)
            {
                if (input.m_GotoStateInfos != nullptr)
                    request = &input.m_GotoStateInfos[l];
                timing[0] = 1.0f;
            }
            else
                timing[set] = layer.m_SyncedLayerAffectsTiming && l < controllerMemory.m_LayerCount
                                  ? controllerMemory.m_LayerWeights[l]
                                  : 0.0f;
        }
        StateMachineInput machineInput;
        machineInput.m_DeltaTime = input.m_DeltaTime;
        machineInput.m_Values = controllerMemory.m_Values.Get();
        machineInput.m_MotionSetTimingWeightArray = timing;
        machineInput.m_GotoStateInfo = request;
        StateMachineWorkspace& machineWorkspace = *controllerWorkspace.m_StateMachineWorkspace[s];
        machineWorkspace.m_ValuesConstant = controller->m_Values.Get();
        StateMachineOutput& machineOutput = *controllerWorkspace.m_StateMachineOutput[s];
        EvaluateStateMachine(*controller->m_StateMachineArray[s].Get(), machineInput, machineOutput,
                             *controllerMemory.m_StateMachineMemory[s].Get(), machineWorkspace);
        workspace.m_IKOnFeet = workspace.m_IKOnFeet || machineOutput.m_Left.m_IKOnFeet || machineOutput.m_Right.m_IKOnFeet;
    }
}
} // namespace rezizuv
