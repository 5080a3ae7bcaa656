/*
 * Turns a blend tree and the current parameter values into a list of weighted clips plus one
 * weighted duration. EvaluateBlendTree clears the output, then EvaluateBlendTreeNodes walks the
 * node array once: an inner node reads its parameters, has its children weighted by the function
 * for its blend type, and multiplies those weights by its own; a leaf with positive weight becomes
 * a record. The workspace is scratch shared by the nodes of a pass, so its contents mean nothing
 * between evaluations. Leaf order, meaning the order of clip nodes in the node array, ties the
 * stored durations and the id list to the tree. The Create and Destroy functions pair up and must
 * be given the same allocator.
 */
#include "Runtime/Animation/Rezizuv/BlendTree.h"

#include <algorithm>
#include <cmath>

namespace rezizuv
{
namespace blend_tree_detail
{
const float kPi = 3.14159265358979f;

// The comparison is exact, so a position however close to the origin still counts as having a
// direction. Callers use the test before dividing by a child's length.
bool AtOrigin(const float2& p) { return p.x == 0.0f && p.y == 0.0f; }

float Length(const float2& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// A parameter the tree names but the parameters do not hold counts as 0, so the node's weights
// never come from whatever tree used the shared workspace last.
float ReadParameter(const BlendTreeInput& input, uint32_t id)
{
    // The lookup gives a position in the parameter table, not in the float array. The entry found
    // there holds the real slot in m_Index, so the third parameter can sit in float slot 0 when
    // the two before it have other types.
    const int32_t index = FindValueIndex(input.m_ValuesConstant, id);
    if (index < 0 || input.m_Values == nullptr)
        return 0.0f;
    const ValueConstant& entry = input.m_ValuesConstant->m_ValueArray[uint32_t(index)];
    // A parameter of another type also reads as 0, because its m_Index would refer to a different
    // array.
    if (entry.m_Type != kFloatType || entry.m_Index >= input.m_Values->m_FloatCount)
        return 0.0f;
    return input.m_Values->m_FloatValues[entry.m_Index];
}

// Counts recursively from one node down. A two-dimensional node may weight all its children
// together, so their counts add up; a one-dimensional node needs only its costliest pair of
// adjacent children. The recursion ends only if no node is its own descendant.
uint32_t MaxLeaves(const BlendTreeConstant& tree, uint32_t nodeIndex)
{
    const BlendTreeNodeConstant& node = *tree.m_NodeArray[nodeIndex].Get();
    uint32_t count = node.m_ClipID != BlendTreeNodeConstant::kNoClip ? 1 : 0;
    if (node.m_BlendType != kBlend1D)
    {
        for (uint32_t j = 0; j < node.m_ChildCount; ++j)
            count += MaxLeaves(tree, node.m_ChildIndices[j]);
        return count;
    }
    uint32_t previous = 0;
    for (uint32_t j = 0; j < node.m_ChildCount; ++j)
    {
        const uint32_t current = MaxLeaves(tree, node.m_ChildIndices[j]);
        // The first child is paired with 0, which covers a node with a single child. For children
        // needing 1, 3 and 2 leaves the sums are 1, 4 and 5, so the node needs 5.
        count = std::max(count, current + previous);
        previous = current;
    }
    return count;
}
} // namespace blend_tree_detail

BlendTreeMemory* CreateBlendTreeMemory(const BlendTreeConstant& tree, memory::Allocator& allocator)
{
    BlendTreeMemory* memory = memory::Construct<BlendTreeMemory>(allocator, alignof(BlendTreeMemory));
    if (memory == nullptr)
        return nullptr;
    // Despite its name, this count covers leaves only; inner nodes have no duration entry.
    memory->m_NodeCount = GetBlendTreeLeafCount(tree);
    if (memory->m_NodeCount != 0)
    {
        // The entries are not filled in here. They have to be written, one per leaf in leaf order,
        // before the memory is used for an evaluation.
        float* durations = static_cast<float*>(allocator.Allocate(memory->m_NodeCount * uint32_t(sizeof(float)), 4));
        if (durations == nullptr)
        {
            allocator.Deallocate(memory);
            return nullptr;
        }
        memory->m_NodeDurationArray.Set(durations);
    }
    return memory;
}

void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The array goes first because its address is held inside the block freed last. A tree without
    // leaves has no array.
    if (!memory->m_NodeDurationArray.IsNull())
        allocator.Deallocate(memory->m_NodeDurationArray.Get());
    allocator.Deallocate(memory);
}

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator)
{
    return memory::Construct<BlendTreeInput>(allocator, alignof(BlendTreeInput));
}

// Frees the input block alone; the parameter table and values it points to are borrowed and stay
// alive.
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    if (input != nullptr)
        allocator.Deallocate(input);
}

// With a capacity of 0 the output is valid but has no leaf array, and evaluating into it writes no
// records.
BlendTreeOutput* CreateBlendTreeOutput(uint32_t maxLeaves, memory::Allocator& allocator)
{
    BlendTreeOutput* output = memory::Construct<BlendTreeOutput>(allocator, alignof(BlendTreeOutput));
    if (output == nullptr)
        return nullptr;
    if (maxLeaves != 0)
    {
        output->m_LeafArray = memory::ConstructArray<BlendTreeLeaf>(allocator, maxLeaves, alignof(BlendTreeLeaf));
        if (output->m_LeafArray == nullptr)
        {
            allocator.Deallocate(output);
            return nullptr;
        }
        for (uint32_t i = 0; i < maxLeaves; ++i)
            output->m_LeafArray[i].m_ID = 0;
    }
    // Set only once the array exists, so the capacity never promises records that were not
    // allocated.
    output->m_MaxLeaves = maxLeaves;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->m_LeafArray != nullptr)
        allocator.Deallocate(output->m_LeafArray);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = memory::Construct<BlendTreeWorkspace>(allocator, alignof(BlendTreeWorkspace));
    // A workspace for 0 nodes is returned without arrays; EvaluateBlendTree rejects it for a tree
    // that has nodes.
    if (workspace == nullptr || nodeCount == 0)
        return workspace;
    // The child arrays are also sized by the node count: a node that lists each child once has
    // fewer children than the tree has nodes, so one set of arrays serves every node in turn.
    workspace->m_NodeWeightArray = memory::ConstructArray<float>(allocator, nodeCount, 4);
    workspace->m_ChildWeightArray = memory::ConstructArray<float>(allocator, nodeCount, 4);
    workspace->m_ChildIndexArray = memory::ConstructArray<int32_t>(allocator, nodeCount, 4);
    workspace->m_ChildPositionArray = memory::ConstructArray<float2>(allocator, nodeCount, 4);
    workspace->m_NodeCount = nodeCount;
    // The four allocations are checked together. The destroyer skips null arrays, so it can clean
    // up whichever of them succeeded.
    if (workspace->m_NodeWeightArray == nullptr || workspace->m_ChildWeightArray == nullptr ||
        workspace->m_ChildIndexArray == nullptr || workspace->m_ChildPositionArray == nullptr)
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (void* array : {static_cast<void*>(workspace->m_NodeWeightArray), static_cast<void*>(workspace->m_ChildWeightArray),
                        static_cast<void*>(workspace->m_ChildIndexArray), static_cast<void*>(workspace->m_ChildPositionArray)})
    {
        if (array != nullptr)
            allocator.Deallocate(array);
    }
    allocator.Deallocate(workspace);
}

// Expects thresholds in ascending order. At most two neighbouring children get weight, and the two
// weights add up to 1. With thresholds 0, 1, 3 and x = 1.5, the weights are 0, 0.75 and 0.25.
void ComputeBlend1DWeights(const Blend1dThresholdConstant& data, float x, float* weights, uint32_t childCount)
{
    if (childCount == 0)
        return;
    const float* t = data.m_ChildThresholdArray.Get();
    // Clamping gives the end children full weight outside the range instead of extrapolating to
    // negative weights.
    x = std::min(std::max(x, t[0]), t[childCount - 1]);
    for (uint32_t i = 0; i < childCount; ++i)
    {
        float w;
        // This child is at or below x, so its weight falls towards the next threshold. With
        // thresholds 0, 1, 1, 2 and x = 1, the last child at 1 gets everything: the earlier one
        // meets the zero-width test.
        if (x >= t[i])
        {
            if (i + 1 == childCount)
                w = 1.0f;
            else if (t[i + 1] < x)
                w = 0.0f;
            // A zero-width interval: the neighbour at the same threshold carries the weight.
            else if (t[i] == t[i + 1])
                w = 0.0f;
            else
                w = (x - t[i + 1]) / (t[i] - t[i + 1]);
        }
        else
        {
            // This child is above x, so its weight rises from the previous threshold. The division
            // is reached only when t[i - 1] <= x < t[i], so the divisor is positive.
            if (i == 0)
                w = 1.0f;
            else if (t[i - 1] > x)
                w = 0.0f;
            else
                w = (x - t[i - 1]) / (t[i] - t[i - 1]);
        }
        weights[i] = w;
    }
}

// Blends the nearest child direction on each side of the input with a child at the origin, or with
// an even share for all children when there is none.
void ComputeSimpleDirectional2DWeights(const Blend2dDataConstant& data, float x, float y, float* weights, uint32_t childCount)
{
    using namespace blend_tree_detail;
    if (childCount == 0)
        return;
    if (childCount == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    const float2* p = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < childCount; ++i)
        weights[i] = 0.0f;
    const float share = 1.0f / float(childCount);
    // The input has no direction here, so no side can be chosen. The first child at the origin
    // takes all the weight; without one, the children share it equally.
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < childCount; ++i)
        {
            if (AtOrigin(p[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        }
        for (uint32_t i = 0; i < childCount; ++i)
            weights[i] = share;
        return;
    }
    int32_t centre = -1, a = -1, b = -1;
    float bestA = -100000.0f, bestB = -100000.0f;
    for (uint32_t i = 0; i < childCount; ++i)
    {
        if (AtOrigin(p[i]))
        {
            // A second child at the origin ends the search with every weight at 0, so this node
            // passes no weight down.
            if (centre >= 0)
            {
                for (uint32_t k = 0; k < childCount; ++k)
                    weights[k] = 0.0f;
                return;
            }
            centre = int32_t(i);
            continue;
        }
        const float length = Length(p[i]);
        const float dx = p[i].x / length, dy = p[i].y / length;
        // The dot product with the unit direction is largest for the smallest angle to the input,
        // whatever the child's distance. The sign of the cross product tells the side; a child
        // exactly in line with the input goes to a. On a tie the earlier child stays.
        const float t = dx * x + dy * y;
        const float side = dx * y - dy * x;
        if (side > 0.0f)
        {
            if (t > bestB)
            {
                bestB = t;
                b = int32_t(i);
            }
        }
        else if (t > bestA)
        {
            bestA = t;
            a = int32_t(i);
        }
    }
    // Stays 1 when only one side has a child or the pair cannot be solved, so the whole weight
    // then goes to the centre or the even share.
    float centreWeight = 1.0f;
    if (a >= 0 && b >= 0)
    {
        const float2& A = p[a];
        const float2& B = p[b];
        const float det = B.x * A.y - B.y * A.x;
        // Two exactly opposite directions span no plane: they are not used as a pair.
        if (det != 0.0f)
        {
            // Solves input = wA * A + wB * B. With A = (0, 1), B = (1, 0) and input (0.25, 0.5),
            // det is 1, wB is 0.25 and wA is 0.5, which leaves 0.25 for the centre.
            float wB = (A.y * x - A.x * y) / det;
            float wA = (B.x * y - B.y * x) / det;
            centreWeight = 1.0f - wA - wB;
            // The input lies beyond the line from A to B, so the pair is scaled to add up to 1.
            // Input (1, 1) in the example above gives 1 and 1, which become 0.5 each.
            if (centreWeight < 0.0f)
            {
                const float sum = wA + wB;
                wA /= sum;
                wB /= sum;
                centreWeight = 0.0f;
            }
            else if (centreWeight > 1.0f)
            {
                // The pair's weights add up to less than 0, as when the input points away from
                // both, so the pair is dropped.
                wA = wB = 0.0f;
                centreWeight = 1.0f;
            }
            weights[b] = wB;
            weights[a] = wA;
        }
    }
    if (centre >= 0)
        weights[centre] = centreWeight;
    else
    {
        // Added on top of the pair's own weights, so the total remains 1. With four children and
        // 0.25 left over, each gains 0.0625.
        for (uint32_t i = 0; i < childCount; ++i)
            weights[i] += centreWeight * share;
    }
}

namespace blend_tree_detail
{
// Every weight over their sum, or 1/n each when nothing weighs anything.
void Normalise(float* weights, uint32_t childCount)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < childCount; ++i)
        sum += weights[i];
    if (sum > 0.0f)
    {
        const float inverse = 1.0f / sum;
        for (uint32_t i = 0; i < childCount; ++i)
            weights[i] *= inverse;
    }
    else
    {
        for (uint32_t i = 0; i < childCount; ++i)
            weights[i] = 1.0f / float(childCount);
    }
}
} // namespace blend_tree_detail

// Weights each child by how far the input has moved, in angle and in magnitude, from it towards
// each listed neighbour; the most limiting neighbour decides. The points array is scratch and
// needs room for childCount entries.
void ComputeFreeformDirectional2DWeights(const Blend2dDataConstant& data, float x, float y, float* weights,
                                         float2* points, uint32_t childCount)
{
    using namespace blend_tree_detail;
    if (childCount == 0)
        return;
    const float2* p = data.m_ChildPositionArray.Get();
    const float* m = data.m_ChildMagnitudeArray.Get();
    const float2* pairs = data.m_ChildPairVectorArray.Get();
    const float* averages = data.m_ChildPairAvgMagInvArray.Get();
    const float2 P{x, y};
    const float magnitude = Length(P);
    const bool pAtOrigin = AtOrigin(P);
    for (uint32_t i = 0; i < childCount; ++i)
    {
        float angle = 0.0f;
        if (!pAtOrigin && !AtOrigin(p[i]))
        {
            const float cosine = (p[i].x * x + p[i].y * y) / (Length(p[i]) * magnitude);
            // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
            angle = std::acos(std::min(std::max(cosine, -1.0f), 1.0f));
            if (p[i].x * y - p[i].y * x < 0.0f)
                angle = -angle;
        }
        // Holds the signed angle from the child's direction to the input, then the difference in
        // magnitude. The angle is 0 if either of them is at the origin.
        points[i] = float2{angle, magnitude - m[i]};
    }
    for (uint32_t i = 0; i < childCount; ++i)
    {
        // The angle alone already limits the weight: 1 when the input is in line with the child, 0
        // when it is opposite.
        float w = 1.0f - std::fabs(points[i].x) / kPi;
        const MotionNeighborList* list = i < data.m_ChildNeighborListCount ? &data.m_ChildNeighborListArray[i] : nullptr;
        for (uint32_t k = 0; list != nullptr && k < list->m_Count; ++k)
        {
            const uint32_t j = list->m_NeighborArray[k];
            // The pair tables are indexed by child i within a block for neighbour j, so they must
            // hold childCount * childCount entries. Swapping i and j would read the opposite pair.
            const uint32_t e = i + j * childCount;
            float g = pairs[e].x;
            const float h = pairs[e].y;
            float angle = points[i].x;
            // A child at the origin has no direction, so the angular part comes from the other
            // child's angle to the input rather than from the table.
            if (AtOrigin(p[i]))
                g = points[j].x;
            else if (AtOrigin(p[j]))
                g = points[i].x;
            else if (g == 0.0f || pAtOrigin)
                angle = g;
            const float denominator = g * g + h * h;
            // Two children at one point give no band between them.
            if (denominator == 0.0f)
                continue;
            // The fraction of the way from child i to child j still left. With an angle of 0.5, g
            // = 1 and h = 0, v is 0.5, which is below the 0.84 from the angle alone and becomes
            // the weight.
            const float v = 1.0f - (angle * g + points[i].y * averages[e] * h) / denominator;
            // The input has reached or passed the neighbour. No later neighbour can raise the
            // weight again, so the loop stops.
            if (v <= 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = std::min(w, v);
        }
        weights[i] = w;
    }
    // Each weight was limited on its own, so they do not add up to 1 until this step.
    Normalise(weights, childCount);
}

// Works like the directional version but on plain offsets in the plane, with no angles. It too
// needs childCount entries in points.
void ComputeFreeformCartesian2DWeights(const Blend2dDataConstant& data, float x, float y, float* weights,
                                       float2* points, uint32_t childCount)
{
    using namespace blend_tree_detail;
    if (childCount == 0)
        return;
    const float2* p = data.m_ChildPositionArray.Get();
    const float2* pairs = data.m_ChildPairVectorArray.Get();
    const float* averages = data.m_ChildPairAvgMagInvArray.Get();
    for (uint32_t i = 0; i < childCount; ++i)
        points[i] = float2{x - p[i].x, y - p[i].y};
    for (uint32_t i = 0; i < childCount; ++i)
    {
        float w = 1.0f;
        const MotionNeighborList* list = i < data.m_ChildNeighborListCount ? &data.m_ChildNeighborListArray[i] : nullptr;
        for (uint32_t k = 0; list != nullptr && k < list->m_Count; ++k)
        {
            const uint32_t j = list->m_NeighborArray[k];
            if (j == i)
                continue;
            const uint32_t e = i + j * childCount;
            // With child i at (0, 0), a stored pair vector (2, 0) and a factor of 0.25, input
            // (0.5, 0) gives 0.75 and input (2, 0) gives 0.
            const float v = 1.0f - averages[e] * (points[i].x * pairs[e].x + points[i].y * pairs[e].y);
            if (v < 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = std::min(w, v);
        }
        weights[i] = w;
    }
    // Valid data always leaves one child a positive weight; damaged data falls back to 1/n.
    Normalise(weights, childCount);
}

void ComputeBlendTreeNodeChildWeights(const BlendTreeNodeConstant& node, float x, float y, float* weights, float2* points)
{
    const uint32_t n = node.m_ChildCount;
    switch (node.m_BlendType)
    {
    case kBlend1D:
        if (!node.m_Blend1dData.IsNull())
            ComputeBlend1DWeights(*node.m_Blend1dData.Get(), x, weights, n);
        break;
    case kBlendSimpleDirectional2D:
        if (!node.m_Blend2dData.IsNull())
            ComputeSimpleDirectional2DWeights(*node.m_Blend2dData.Get(), x, y, weights, n);
        break;
    case kBlendFreeformDirectional2D:
        if (!node.m_Blend2dData.IsNull())
            ComputeFreeformDirectional2DWeights(*node.m_Blend2dData.Get(), x, y, weights, points, n);
        break;
    case kBlendFreeformCartesian2D:
        if (!node.m_Blend2dData.IsNull())
            ComputeFreeformCartesian2DWeights(*node.m_Blend2dData.Get(), x, y, weights, points, n);
        break;
    // An unlisted blend type weights every child 0, so leftovers from the previous node in the
    // shared array are not used.
    default:
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 0.0f;
        break;
    }
}

// Needs at least one node and a workspace covering them all. It adds to m_Duration and leaves
// unused records alone, so EvaluateBlendTree resets both first.
uint32_t EvaluateBlendTreeNodes(const BlendTreeConstant& tree, const BlendTreeInput& input, const BlendTreeMemory& memory,
                                BlendTreeOutput& output, BlendTreeWorkspace& workspace)
{
    float* nodeWeights = workspace.m_NodeWeightArray;
    const float* durations = memory.m_NodeDurationArray.Get();
    nodeWeights[0] = 1.0f;
    for (uint32_t i = 1; i < tree.m_NodeCount; ++i)
        nodeWeights[i] = 0.0f;
    uint32_t leaf = 0;
    uint32_t written = 0;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[i].Get();
        if (node.m_ClipID != BlendTreeNodeConstant::kNoClip)
        {
            const float w = nodeWeights[i];
            // A leaf without a stored length counts as 1.0 long, so its node's m_Duration is used
            // as it is.
            const float length = durations != nullptr && leaf < memory.m_NodeCount ? durations[leaf] : 1.0f;
            const float duration = node.m_Duration * length;
            if (w > 0.0f && written < output.m_MaxLeaves)
            {
                BlendTreeLeaf& record = output.m_LeafArray[written++];
                record.m_Weight = w;
                record.m_ID = node.m_ClipID;
                // A negative product marks backward playback, while the total uses its absolute
                // value. An m_Duration of -0.5 and a length of 2 give a reversed leaf that counts
                // as 1 long.
                record.m_Reverse = duration < 0.0f;
                record.m_Mirror = node.m_Mirror;
                record.m_CycleOffset = node.m_CycleOffset;
                output.m_Duration += std::fabs(duration) * w;
            }
            // Advances for leaves that were not recorded too; otherwise later leaves would read
            // the wrong duration.
            ++leaf;
        }
        else if (node.m_ChildCount != 0)
        {
            const float x = blend_tree_detail::ReadParameter(input, node.m_BlendEventID);
            const float y = node.m_BlendType != kBlend1D ? blend_tree_detail::ReadParameter(input, node.m_BlendEventYID) : 0.0f;
            ComputeBlendTreeNodeChildWeights(node, x, y, workspace.m_ChildWeightArray, workspace.m_ChildPositionArray);
            // Must run before the next inner node reuses the child weights. The product is
            // assigned, not added, so a node listed under two parents would keep only the later
            // one's weight. A child weight of 0.5 under a parent at 0.25 becomes 0.125.
            for (uint32_t j = 0; j < node.m_ChildCount; ++j)
                nodeWeights[node.m_ChildIndices[j]] = workspace.m_ChildWeightArray[j] * nodeWeights[i];
        }
    }
    return written;
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, const BlendTreeMemory& memory,
                       BlendTreeOutput& output, BlendTreeWorkspace& workspace)
{
    // Marking every record ends the list right after the last one written. A completely full
    // output has no end record, so readers must also stop at m_MaxLeaves.
    for (uint32_t i = 0; i < output.m_MaxLeaves; ++i)
        output.m_LeafArray[i].m_ID = BlendTreeNodeConstant::kNoClip;
    output.m_Duration = 0.0f;
    uint32_t written = 0;
    // A workspace too small for the tree gives the empty result instead of writing past its
    // arrays.
    if (tree.m_NodeCount != 0 && workspace.m_NodeCount >= tree.m_NodeCount)
        written = EvaluateBlendTreeNodes(tree, input, memory, output, workspace);
    if (written == 0)
        output.m_Duration = 1.0f;
}

uint32_t GetBlendTreeLeafCount(const BlendTreeConstant& tree)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        if (tree.m_NodeArray[i]->m_ClipID != BlendTreeNodeConstant::kNoClip)
            ++count;
    }
    return count;
}

// The position in ids matches the index of the leaf's duration in BlendTreeMemory. A clip used by
// two leaves appears twice.
void GetBlendTreeLeafIDs(const BlendTreeConstant& tree, uint32_t* ids)
{
    uint32_t k = 0;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const uint32_t id = tree.m_NodeArray[i]->m_ClipID;
        if (id != BlendTreeNodeConstant::kNoClip)
            ids[k++] = id;
    }
}

// Node 0 is the root, as it is in the evaluation pass.
uint32_t GetBlendTreeMaxLeaves(const BlendTreeConstant& tree)
{
    return tree.m_NodeCount == 0 ? 0 : blend_tree_detail::MaxLeaves(tree, 0);
}

// A smaller alignment request is raised to what the type itself needs.
BlendTreeNodeConstant* AllocateBlendTreeNodeConstant(memory::Allocator& allocator, uint32_t alignment)
{
    return memory::Construct<BlendTreeNodeConstant>(allocator, std::max(alignment, uint32_t(alignof(BlendTreeNodeConstant))));
}

// The result consists of three separate blocks: the tree, its array of one link, and the node.
BlendTreeConstant* CreateSingleClipBlendTreeConstant(uint32_t clipID, memory::Allocator& allocator)
{
    BlendTreeConstant* tree = memory::Construct<BlendTreeConstant>(allocator, alignof(BlendTreeConstant));
    OffsetPtr<BlendTreeNodeConstant>* links =
        memory::ConstructArray<OffsetPtr<BlendTreeNodeConstant>>(allocator, 1, alignof(OffsetPtr<BlendTreeNodeConstant>));
    BlendTreeNodeConstant* node = AllocateBlendTreeNodeConstant(allocator, 4);
    // Checked only after all three allocations, so whatever succeeded is released here and a
    // failure keeps nothing.
    if (tree == nullptr || links == nullptr || node == nullptr)
    {
        for (void* p : {static_cast<void*>(node), static_cast<void*>(links), static_cast<void*>(tree)})
        {
            if (p != nullptr)
                allocator.Deallocate(p);
        }
        return nullptr;
    }
    node->m_ClipID = clipID;
    // A factor of 1 makes the evaluated duration equal to the stored clip length, played forward
    // when that length is positive.
    node->m_Duration = 1.0f;
    links[0].Set(node);
    tree->m_NodeCount = 1;
    tree->m_NodeArray.Set(links);
    return tree;
}
} // namespace rezizuv
