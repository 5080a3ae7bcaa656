/*
 * Decides whether a controller's constant data can be walked without leaving its arrays, and
 * registers field renames for two of its types. The check descends from the controller through
 * state machines, states and transitions to blend trees, then turns to layers and default values,
 * and stops at the first failure. At each level links are tested before they are followed, and
 * later checks index freely on the strength of earlier ones, so the order of the calls matters.
 * Nothing in the checked data is changed.
 */
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"

#include <cstring>

#include "Runtime/Animation/Rezizuv/RezizuvAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TypeTree.h"

namespace rezizuv
{
namespace controller_check
{
// A null array is fine as long as its count is 0; a count without an array is refused.
bool LinksPresent(uint32_t count, const void* array) { return count == 0 || array != nullptr; }

// Once this returns true, callers dereference each of the first count links without a null test of
// their own.
template <class T>
bool AllLinked(uint32_t count, const OffsetPtr<OffsetPtr<T>>& links)
{
    if (!LinksPresent(count, links.Get()))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (links[i].IsNull())
            return false;
    }
    return true;
}

bool CheckTransition(const TransitionConstant& transition, uint32_t stateCount)
{
    // With 3 states, destinations 0 to 2 pass. In a machine without states no destination can
    // pass, so a single transition there is enough to refuse it.
    return transition.m_DestinationState < stateCount &&
           AllLinked(transition.m_ConditionConstantCount, transition.m_ConditionConstantArray);
}

bool CheckTransitions(uint32_t count, const OffsetPtr<OffsetPtr<TransitionConstant>>& transitions, uint32_t stateCount)
{
    if (!AllLinked(count, transitions))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!CheckTransition(*transitions[i].Get(), stateCount))
            return false;
    }
    return true;
}

// Children come after their parent, which also rules out a node reaching itself.
bool CheckBlendTreeNode(const BlendTreeNodeConstant& node, uint32_t nodeIndex, uint32_t nodeCount)
{
    const uint32_t n = node.m_ChildCount;
    if (!LinksPresent(n, node.m_ChildIndices.Get()))
        return false;
    for (uint32_t i = 0; i < n; ++i)
    {
        // Node 2 of 5 may name only 3 or 4 as children. CheckBlendTreeShape relies on both bounds.
        if (node.m_ChildIndices[i] <= nodeIndex || node.m_ChildIndices[i] >= nodeCount)
            return false;
    }
    // A leaf needs no blend data, whatever its blend type says.
    if (n == 0)
        return true;
    if (node.m_BlendType == kBlend1D)
    {
        const Blend1dThresholdConstant* data = node.m_Blend1dData.Get();
        return data != nullptr && data->m_ChildCount >= n && data->m_ChildThresholdArray.Get() != nullptr;
    }
    // Every blend type other than kBlend1D ends up here and needs one position per child, the
    // freeform types included.
    const Blend2dDataConstant* data = node.m_Blend2dData.Get();
    if (data == nullptr || data->m_ChildPositionCount < n || data->m_ChildPositionArray.Get() == nullptr)
        return false;
    if (node.m_BlendType == kBlendFreeformDirectional2D || node.m_BlendType == kBlendFreeformCartesian2D)
    {
        // Widened before multiplying: 65536 children give 2^32 pairs, which would wrap to 0 in 32
        // bits and let empty pair arrays pass.
        const uint64_t pairs = uint64_t(n) * n;
        if (data->m_ChildPairVectorCount < pairs || data->m_ChildPairAvgMagInvCount < pairs ||
            data->m_ChildPairVectorArray.Get() == nullptr || data->m_ChildPairAvgMagInvArray.Get() == nullptr)
            return false;
        if (node.m_BlendType == kBlendFreeformDirectional2D &&
            (data->m_ChildMagnitudeCount < n || data->m_ChildMagnitudeArray.Get() == nullptr))
            return false;
    }
    if (!LinksPresent(data->m_ChildNeighborListCount, data->m_ChildNeighborListArray.Get()))
        return false;
    for (uint32_t i = 0; i < data->m_ChildNeighborListCount; ++i)
    {
        const MotionNeighborList& list = data->m_ChildNeighborListArray[i];
        if (!LinksPresent(list.m_Count, list.m_NeighborArray.Get()))
            return false;
        for (uint32_t k = 0; k < list.m_Count; ++k)
        {
            // Neighbors are bounded by the child count, not by the tree's node count.
            if (list.m_NeighborArray[k] >= n)
                return false;
        }
    }
    return true;
}

// Deeper trees are refused: their leaf bound is counted recursively.
const uint32_t kMaxBlendTreeDepth = 64;

// Every node has at most one parent, so the tree's walks visit each node once, and no node lies
// deeper than the bound. One byte of depth per node, on the animation label, for the check only.
bool CheckBlendTreeShape(const BlendTreeConstant& tree)
{
    const uint32_t n = tree.m_NodeCount;
    if (n == 0)
        return true;
    memory::RezizuvAllocator scratch(kMemAnimation);
    // 0: no parent seen; kUnreached: below a node the root does not reach; otherwise depth + 1.
    const uint8_t kUnreached = 0xFF;
    // When the scratch bytes cannot be had the tree counts as invalid, so even sound data is
    // refused then.
    uint8_t* depth = static_cast<uint8_t*>(scratch.Allocate(n, 1));
    if (depth == nullptr)
        return false;
    std::memset(depth, 0, n);
    // The root starts at 1 because 0 already means that no parent was seen.
    depth[0] = 1;
    bool valid = true;
    // One forward pass is enough: children have higher indices than their parent, so depth[i] is
    // final when the loop reaches i. The loop ends through the flag instead of returning, so that
    // the scratch block is freed on failure too.
    for (uint32_t i = 0; valid && i < n; ++i)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[i].Get();
        for (uint32_t c = 0; valid && c < node.m_ChildCount; ++c)
        {
            const uint32_t child = node.m_ChildIndices[c];
            // A nonzero entry means the child was already claimed, by another parent or twice by
            // the same one. If node 0 lists 1 and 2, and node 1 lists 2 again, depth[2] is already
            // 2 and the tree is refused. Children of unreached nodes are marked as well, so
            // sharing is also caught there, but the depth bound does not apply to them. On a
            // reached path a node at 64 may not have children, so stored depths stay clear of
            // kUnreached.
            if (depth[child] != 0)
                valid = false;
            else if (depth[i] == 0 || depth[i] == kUnreached)
                depth[child] = kUnreached;
            else if (depth[i] >= kMaxBlendTreeDepth)
                valid = false;
            else
                depth[child] = uint8_t(depth[i] + 1);
        }
    }
    scratch.Deallocate(depth);
    return valid;
}

bool CheckBlendTree(const BlendTreeConstant& tree)
{
    if (!AllLinked(tree.m_NodeCount, tree.m_NodeArray))
        return false;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        if (!CheckBlendTreeNode(*tree.m_NodeArray[i].Get(), i, tree.m_NodeCount))
            return false;
    }
    // Must come last: the shape check follows node links and uses child indices as offsets into
    // its depth bytes without testing either.
    return CheckBlendTreeShape(tree);
}

bool CheckState(const StateConstant& state, const StateMachineConstant& machine)
{
    const uint32_t stateCount = machine.m_StateConstantCount;
    if (!CheckTransitions(state.m_TransitionConstantCount, state.m_TransitionConstantArray, stateCount))
        return false;
    // Layers index the per-motion-set arrays by their motion set, below the machine's count.
    if (state.m_MotionSetCount < machine.m_MotionSetCount ||
        !LinksPresent(state.m_MotionSetCount, state.m_BlendTreeConstantIndexArray.Get()) ||
        !LinksPresent(state.m_MotionSetCount, state.m_LeafInfoArray.Get()))
        return false;
    if (!AllLinked(state.m_BlendTreeCount, state.m_BlendTreeConstantArray))
        return false;
    for (uint32_t i = 0; i < state.m_MotionSetCount; ++i)
    {
        // -1 stands for no tree in this motion set. With 2 blend trees, -1, 0 and 1 pass, while -2
        // and 2 are refused.
        const int32_t tree = state.m_BlendTreeConstantIndexArray[i];
        if (tree != -1 && (tree < 0 || uint32_t(tree) >= state.m_BlendTreeCount))
            return false;
        const LeafInfoConstant& leaves = state.m_LeafInfoArray[i];
        if (!LinksPresent(leaves.m_Count, leaves.m_IDArray.Get()))
            return false;
    }
    for (uint32_t i = 0; i < state.m_BlendTreeCount; ++i)
    {
        if (!CheckBlendTree(*state.m_BlendTreeConstantArray[i].Get()))
            return false;
    }
    return true;
}

bool CheckStateMachine(const StateMachineConstant& machine)
{
    const uint32_t stateCount = machine.m_StateConstantCount;
    if (!AllLinked(stateCount, machine.m_StateConstantArray))
        return false;
    // The default state of a machine without states is not looked at.
    if (stateCount != 0 && machine.m_DefaultState >= stateCount)
        return false;
    if (!CheckTransitions(machine.m_AnyStateTransitionConstantCount, machine.m_AnyStateTransitionConstantArray, stateCount))
        return false;
    for (uint32_t i = 0; i < stateCount; ++i)
    {
        if (!CheckState(*machine.m_StateConstantArray[i].Get(), machine))
            return false;
    }
    return true;
}

// Bools and triggers share the bool slots. UINT32_MAX marks a type that has no slots here, which
// CheckValues takes as nothing to check.
uint32_t SlotCount(const ValueArray& values, uint32_t type)
{
    switch (type)
    {
    case kFloatType: return values.m_FloatCount;
    case kIntType: return values.m_IntCount;
    case kBoolType:
    case kTriggerType: return values.m_BoolCount;
    case kPositionType: return values.m_PositionCount;
    case kQuaternionType: return values.m_QuaternionCount;
    case kScaleType: return values.m_ScaleCount;
    default: return UINT32_MAX;
    }
}

bool CheckValues(const ValueArrayConstant* constant, const ValueArray* defaults)
{
    // Without values the defaults are not needed and may be null.
    if (constant == nullptr || constant->m_Count == 0)
        return true;
    if (constant->m_ValueArray.Get() == nullptr || defaults == nullptr)
        return false;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        const ValueConstant& value = constant->m_ValueArray[i];
        // The bound is the default array's count for the value's own type: with 3 float slots, a
        // float value at index 3 is refused even if there are more ints.
        const uint32_t slots = SlotCount(*defaults, value.m_Type);
        // Entries of a kind without a slot are skipped by every value operation.
        if (slots != UINT32_MAX && value.m_Index >= slots)
            return false;
    }
    return true;
}

bool CheckController(const ControllerConstant& constant)
{
    if (!AllLinked(constant.m_LayerCount, constant.m_LayerArray) ||
        !AllLinked(constant.m_StateMachineCount, constant.m_StateMachineArray))
        return false;
    // Machines are checked ahead of the layers that refer to them.
    for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
    {
        if (!CheckStateMachine(*constant.m_StateMachineArray[i].Get()))
            return false;
    }
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
    {
        const LayerConstant& layer = *constant.m_LayerArray[i].Get();
        const SkeletonMask* mask = layer.m_SkeletonMask.Get();
        if (mask != nullptr && !LinksPresent(mask->m_Count, mask->m_Data.Get()))
            return false;
        // Such a layer is valid without a machine, and its motion set index is left unchecked; its
        // mask has already been tested above.
        if (layer.m_StateMachineIndex == LayerConstant::kNoStateMachine)
            continue;
        if (layer.m_StateMachineIndex >= constant.m_StateMachineCount)
            return false;
        const StateMachineConstant& machine = *constant.m_StateMachineArray[layer.m_StateMachineIndex].Get();
        // Together with CheckState, which wants at least the machine's motion set count in each
        // state, this lets a layer use its motion set index on any state of its machine.
        if (layer.m_StateMachineMotionSetIndex >= machine.m_MotionSetCount)
            return false;
    }
    return CheckValues(constant.m_Values.Get(), constant.m_DefaultValues.Get());
}
} // namespace controller_check

// Failure is logged once, without saying which part was at fault, and it is up to the caller to
// drop the controller.
bool CheckControllerConstant(const ControllerConstant& constant)
{
    const bool valid = controller_check::CheckController(constant);
    if (!valid)
        ErrorString("Controller data refers to a layer, state, transition, blend tree or parameter it does not hold; "
                    "the controller is not used.");
    return valid;
}

void RegisterControllerConstantFieldRenames()
{
    // Count and array are registered as a pair because CheckController reads them together: a
    // nonzero count whose array stayed null would be refused.
    RegisterAllowedFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterAllowedFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}

void RegisterStateConstantFieldRenames()
{
    RegisterAllowedFieldRename("StateConstant", "m_ID", "m_PathID");
}
} // namespace rezizuv
