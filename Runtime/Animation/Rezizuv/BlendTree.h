#pragma once
// Blend trees: a state's tree of nodes turned, from the current parameters, into a list of
// weighted clips and a weighted duration. Inner nodes weight their children by one float
// parameter (thresholds) or two (a position in a plane, three ways); leaves name clips. Nodes are
// visited in array order, every child after its parent, so one pass carries the weights down.
//
// Evaluation allocates nothing: outputs and workspaces are created when an animator binds, sized
// by the largest tree they serve.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

namespace rezizuv
{
// One per state and motion set: the clip length of every leaf, in leaf order.
struct BlendTreeMemory
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<float> m_NodeDurationArray;

    enum { kBlobAlignment = 4 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer)
    {
        return writer.IsNativeTarget() ? uint32_t(sizeof(BlendTreeMemory)) : 4 + writer.GetOffsetPtrSize();
    }
    // Snapshots only (the blob writer).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferMemoryArray(transfer, m_NodeCount, m_NodeDurationArray, "m_NodeDurationArray");
    }
};

// The parameters the tree reads; set by the caller before each evaluation.
struct BlendTreeInput
{
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeLeaf
{
    float m_Weight = 0.0f;
    // The end of the list when it is kNoClip.
    uint32_t m_ID = BlendTreeNodeConstant::kNoClip;
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
};

struct BlendTreeOutput
{
    BlendTreeLeaf* m_LeafArray = nullptr;
    uint32_t m_MaxLeaves = 0;
    float m_Duration = 0.0f;
};

struct BlendTreeWorkspace
{
    uint32_t m_NodeCount = 0;
    float* m_NodeWeightArray = nullptr;
    float* m_ChildWeightArray = nullptr;
    int32_t* m_ChildIndexArray = nullptr;
    float2* m_ChildPositionArray = nullptr;
};

// Creators answer null when the allocator runs out (keeping nothing); destroyers accept null.
BlendTreeMemory* CreateBlendTreeMemory(const BlendTreeConstant& tree, memory::Allocator& allocator);
void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator);
BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t maxLeaves, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// Fills the output: the leaves of positive weight in node order, ended by a kNoClip record, and
// their weighted duration; 1.0 when the tree has no nodes or no leaf weighs anything. The
// workspace covers the tree's nodes; a leaf past the output's capacity is left out.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, const BlendTreeMemory& memory,
                       BlendTreeOutput& output, BlendTreeWorkspace& workspace);
// The node pass of EvaluateBlendTree; answers the number of leaf records written.
uint32_t EvaluateBlendTreeNodes(const BlendTreeConstant& tree, const BlendTreeInput& input, const BlendTreeMemory& memory,
                                BlendTreeOutput& output, BlendTreeWorkspace& workspace);

// Child weights, one per child of the node. Degenerate layouts never give NaN: a zero-width
// threshold interval, an opposite pair of directions and two children at one point are passed
// over as the functions describe.
void ComputeBlend1DWeights(const Blend1dThresholdConstant& data, float x, float* weights, uint32_t childCount);
void ComputeSimpleDirectional2DWeights(const Blend2dDataConstant& data, float x, float y, float* weights, uint32_t childCount);
void ComputeFreeformDirectional2DWeights(const Blend2dDataConstant& data, float x, float y, float* weights,
                                         float2* points, uint32_t childCount);
void ComputeFreeformCartesian2DWeights(const Blend2dDataConstant& data, float x, float y, float* weights,
                                       float2* points, uint32_t childCount);
void ComputeBlendTreeNodeChildWeights(const BlendTreeNodeConstant& node, float x, float y, float* weights, float2* points);

uint32_t GetBlendTreeLeafCount(const BlendTreeConstant& tree);
// The clip id of every leaf in node order; ids holds GetBlendTreeLeafCount entries.
void GetBlendTreeLeafIDs(const BlendTreeConstant& tree, uint32_t* ids);
// The most leaves the tree can blend at once: a one-dimensional node mixes two neighbours at most.
uint32_t GetBlendTreeMaxLeaves(const BlendTreeConstant& tree);

// A node with every field at its default.
BlendTreeNodeConstant* AllocateBlendTreeNodeConstant(memory::Allocator& allocator, uint32_t alignment);
// A tree of one leaf playing the clip as it is.
BlendTreeConstant* CreateSingleClipBlendTreeConstant(uint32_t clipID, memory::Allocator& allocator);
} // namespace rezizuv
