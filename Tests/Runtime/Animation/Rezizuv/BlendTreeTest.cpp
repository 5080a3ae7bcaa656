/*
 * Checks how blend parameters become child weights and how a tree becomes a list of weighted
 * clips. The weight functions are called directly on small hand-made layouts. Whole trees go
 * through Evaluation, which holds the parameter values, the output and the workspace: Set changes
 * the parameters, Run evaluates a tree and returns its leaves, and the output keeps the duration
 * until the next Run. The records live in a ChainedAllocator and share its lifetime.
 */
#include "Runtime/Animation/Rezizuv/BlendTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"

namespace rezizuv_blend_tree_test
{
using namespace rezizuv;
using namespace animation_test_support;

const float kHalfPi = 1.57079632679f;

void ExpectWeights(const std::vector<float>& weights, const std::vector<float>& expected, const std::string& name)
{
    // The loop indexes both vectors by the size of the first, so a mismatch has to stop here.
    ASSERT_EQ(weights.size(), expected.size()) << name;
    for (size_t i = 0; i < weights.size(); ++i)
    {
        EXPECT_FALSE(std::isnan(weights[i])) << name << ", child " << i;
        EXPECT_NEAR(weights[i], expected[i], 1e-5f) << name << ", child " << i;
    }
}

TEST(BlendTreeWeights, OneDimensionalThresholds)
{
    struct Case
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> expected;
    };
    // At 0.25 between thresholds 0 and 1 the first child gets 1 - 0.25 and the second 0.25. Inputs
    // outside the range give the whole weight to the child at the nearer end.
    const Case cases[] = {
        {{0, 1, 2}, 0.25f, {0.75f, 0.25f, 0}},
        {{0, 1, 2}, -5.0f, {1, 0, 0}},
        {{0, 1, 2}, 2.0f, {0, 0, 1}},
        {{0, 1, 2}, 1.0f, {0, 1, 0}},
        {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}},
        {{0, 1, 2}, 9.0f, {0, 0, 1}},
        // Zero-width intervals: the last child at the shared threshold carries the weight.
        {{0, 1, 1, 2}, 1.0f, {0, 0, 1, 0}},
        {{1, 1}, 1.0f, {0, 1}},
        {{1, 1, 1}, 3.0f, {0, 0, 1}},
        {{4}, 0.0f, {1}},
    };
    for (const Case& c : cases)
    {
        Blend1dThresholdConstant data;
        // data links to this copy instead of owning it, so the vector has to live until the
        // weights are computed.
        std::vector<float> thresholds = c.thresholds;
        data.m_ChildCount = uint32_t(thresholds.size());
        data.m_ChildThresholdArray.Set(thresholds.data());
        // Starting from -1 exposes a child whose weight was not written.
        std::vector<float> weights(thresholds.size(), -1.0f);
        ComputeBlend1DWeights(data, c.x, weights.data(), uint32_t(weights.size()));
        ExpectWeights(weights, c.expected, "x " + std::to_string(c.x) + " over " + std::to_string(thresholds.size()));
    }
}

// Builds a 2D node for the sake of its data record. The blend type and the parameter ids 1 and 2
// play no part in the results, because the callers hand the data to a weight function of their own
// choice. The tables are taken by value, so overwriting the positions leaves the caller's set
// reusable.
Blend2dDataConstant* Positions(memory::Allocator& allocator, std::vector<float2> positions,
                               ControllerBuilder::Blend2DTables tables = {})
{
    ControllerBuilder b(allocator);
    tables.positions = std::move(positions);
    BlendTreeNodeConstant* node = b.Blend2D(kBlendSimpleDirectional2D, 1, 2, {}, tables);
    return node->m_Blend2dData.Get();
}

TEST(BlendTreeWeights, SimpleDirectional)
{
    struct Case
    {
        const char* name;
        std::vector<float2> positions;
        float2 p;
        std::vector<float> expected;
    };
    // The point is split into shares of two neighbouring directions. For (0.25, 0.25) over (1, 0)
    // and (0, 1) both shares are 0.25, which leaves 0.5. A child at the origin takes that rest;
    // without one it is spread over all four children, 0.125 each, which gives the pair 0.375. At
    // (2, 2) the shares 2 and 2 add up to more than 1 and are scaled to 0.5 each. A second child
    // at the origin makes every weight 0.
    const Case cases[] = {
        {"between the outer children", {{0, 0}, {1, 0}, {0, 1}}, {0.5f, 0.5f}, {0, 0.5f, 0.5f}},
        {"halfway to the centre", {{0, 0}, {1, 0}, {0, 1}}, {0.25f, 0.25f}, {0.5f, 0.25f, 0.25f}},
        {"a second child at the origin", {{0, 0}, {1, 0}, {0, 0}}, {0.5f, 0.5f}, {0, 0, 0}},
        {"no centre: the rest spread evenly", {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {0.25f, 0.25f}, {0.375f, 0.375f, 0.125f, 0.125f}},
        {"at the origin with a centre", {{1, 0}, {0, 0}}, {0, 0}, {0, 1}},
        {"at the origin without a centre", {{1, 0}, {0, 1}}, {0, 0}, {0.5f, 0.5f}},
        {"past the pair: the pair alone, normalised", {{0, 0}, {1, 0}, {0, 1}}, {2, 2}, {0, 0.5f, 0.5f}},
        // Opposite directions span no plane and are not used as a pair.
        {"an opposite pair", {{1, 0}, {-1, 0}}, {0, 0.5f}, {0.5f, 0.5f}},
        {"one child", {{3, 3}}, {1, 0}, {1}},
    };
    memory::ChainedAllocator allocator(4096);
    for (const Case& c : cases)
    {
        const Blend2dDataConstant& data = *Positions(allocator, c.positions);
        std::vector<float> weights(c.positions.size(), -1.0f);
        ComputeSimpleDirectional2DWeights(data, c.p.x, c.p.y, weights.data(), uint32_t(weights.size()));
        ExpectWeights(weights, c.expected, c.name);
    }
}

TEST(BlendTreeWeights, FreeformWeightsAreNormalisedAndAnAllZeroLayoutSharesEvenly)
{
    memory::ChainedAllocator allocator(4096);
    std::vector<float2> points(4);
    // Cartesian: children at (0, 0) and (1, 0), each the other's neighbour; pair entry i + j n
    // holds the vector from i to j and the inverse of its squared length.
    ControllerBuilder::Blend2DTables cartesian;
    // With n = 2, entry 1 is i = 1, j = 0, the vector from (1, 0) to (0, 0), and entry 2 is the
    // reverse. The diagonal stays zero.
    cartesian.pairVectors = {{0, 0}, {-1, 0}, {1, 0}, {0, 0}};
    cartesian.pairAvgMagInv = {0, 1, 1, 0};
    cartesian.neighbors = {{1}, {0}};
    const Blend2dDataConstant& line = *Positions(allocator, {{0, 0}, {1, 0}}, cartesian);
    // Damaged: bands so narrow that no child keeps a weight.
    ControllerBuilder::Blend2DTables narrow = cartesian;
    // With a factor of 10 a child's weight is used up after a tenth of the distance. At x = 0.5
    // both children are past that: 1 - 0.5 × 10 is -4.
    narrow.pairAvgMagInv = {0, 10, 10, 0};
    const Blend2dDataConstant& none = *Positions(allocator, {{0, 0}, {1, 0}}, narrow);

    // Directional: children at (1, 0) and (0, 1) a quarter turn apart.
    ControllerBuilder::Blend2DTables polar;
    polar.magnitudes = {1, 1};
    // Here the first component holds the angle from i to j in radians, a quarter turn. Both
    // children have length 1, so the second component is 0.
    polar.pairVectors = {{0, 0}, {-kHalfPi, 0}, {kHalfPi, 0}, {0, 0}};
    polar.pairAvgMagInv = {1, 1, 1, 1};
    polar.neighbors = {{1}, {0}};
    const Blend2dDataConstant& quarter = *Positions(allocator, {{1, 0}, {0, 1}}, polar);
    // Two children at one point: their pair entries are (0, 0) and give no band.
    ControllerBuilder::Blend2DTables same = polar;
    same.pairVectors = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    const Blend2dDataConstant& together = *Positions(allocator, {{1, 0}, {1, 0}}, same);

    struct Case
    {
        const char* name;
        const Blend2dDataConstant* data;
        bool directional;
        float2 p;
        std::vector<float> expected;
    };
    const float d = 0.70710678f;
    // Cartesian weights fall along the line between the children: at x = 0.25 the first keeps 1 -
    // 0.25. Distance across the line does not count, so (0.5, 3) still gives halves. The origin
    // has no direction, so there the directional children share evenly.
    const Case cases[] = {
        {"cartesian between the two", &line, false, {0.25f, 0}, {0.75f, 0.25f}},
        {"cartesian past the second", &line, false, {2, 0}, {0, 1}},
        {"cartesian off the line", &line, false, {0.5f, 3}, {0.5f, 0.5f}},
        {"cartesian, no child keeps a weight", &none, false, {0.5f, 5}, {0.5f, 0.5f}},
        {"directional halfway round", &quarter, true, {d, d}, {0.5f, 0.5f}},
        {"directional on the first", &quarter, true, {1, 0}, {1, 0}},
        {"directional at the origin", &quarter, true, {0, 0}, {0.5f, 0.5f}},
        {"directional, two children at one point", &together, true, {d, d}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        std::vector<float> weights(2, -1.0f);
        if (c.directional)
            ComputeFreeformDirectional2DWeights(*c.data, c.p.x, c.p.y, weights.data(), points.data(), 2);
        else
            ComputeFreeformCartesian2DWeights(*c.data, c.p.x, c.p.y, weights.data(), points.data(), 2);
        ExpectWeights(weights, c.expected, c.name);
    }
}

// A tree with its runtime records and the parameters it reads.
struct Evaluation
{
    // Declared before builder, which is constructed from it and so needs it to exist first.
    memory::ChainedAllocator allocator{8192};
    ControllerBuilder builder{allocator};
    ControllerConstant* parameters;
    BlendTreeInput input;
    BlendTreeOutput* output;
    BlendTreeWorkspace* workspace;

    Evaluation()
    {
        // The order of this list fixes the slots that Set writes: x is float 0 and y is float 1.
        parameters = builder.Controller({}, {}, {{NameID("x"), kFloatType, 0.0f}, {NameID("y"), kFloatType, 0.0f}});
        input.m_ValuesConstant = parameters->m_Values.Get();
        // The input points at the default values themselves, so Set takes effect on the next Run
        // without a copy.
        input.m_Values = parameters->m_DefaultValues.Get();
        output = CreateBlendTreeOutput(4, allocator);
        workspace = CreateBlendTreeWorkspace(8, allocator);
    }
    void Set(float x, float y = 0.0f)
    {
        parameters->m_DefaultValues->m_FloatValues[0] = x;
        parameters->m_DefaultValues->m_FloatValues[1] = y;
    }
    // Leaf lengths in leaf order.
    std::vector<BlendTreeLeaf> Run(const BlendTreeConstant& tree, std::vector<float> lengths)
    {
        BlendTreeMemory* memory = CreateBlendTreeMemory(tree, allocator);
        // m_NodeCount counts leaves, not tree nodes: a blend over three leaves has four nodes and
        // takes three lengths.
        EXPECT_EQ(memory->m_NodeCount, lengths.size());
        for (size_t i = 0; i < lengths.size(); ++i)
            memory->m_NodeDurationArray[i] = lengths[i];
        EvaluateBlendTree(tree, input, *memory, *output, *workspace);
        std::vector<BlendTreeLeaf> leaves;
        // The list ends at the first kNoClip entry or, when full, at its capacity.
        for (uint32_t i = 0; i < output->m_MaxLeaves && output->m_LeafArray[i].m_ID != BlendTreeNodeConstant::kNoClip; ++i)
            leaves.push_back(output->m_LeafArray[i]);
        DestroyBlendTreeMemory(memory, allocator);
        return leaves;
    }
};

TEST(BlendTreeEvaluation, LeavesOfPositiveWeightInNodeOrderWithTheirWeightedDuration)
{
    Evaluation e;
    ControllerBuilder& b = e.builder;
    const uint32_t x = NameID("x");
    // Node 0 blends nodes 1 to 3, named by index. x = 0.25 gives A 0.75, B 0.25 and C 0, and C is
    // left out of the list.
    BlendTreeConstant* walk = b.Tree({b.Blend1D(x, {1, 2, 3}, {0, 1, 2}), b.Leaf(0xA), b.Leaf(0xB, -1.0f), b.Leaf(0xC)});
    e.Set(0.25f);
    std::vector<BlendTreeLeaf> leaves = e.Run(*walk, {2, 4, 8});
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[0].m_ID, 0xAu);
    EXPECT_NEAR(leaves[0].m_Weight, 0.75f, 1e-6f);
    EXPECT_FALSE(leaves[0].m_Reverse);
    // A negative factor plays its clip reversed and counts its absolute length.
    EXPECT_EQ(leaves[1].m_ID, 0xBu);
    EXPECT_TRUE(leaves[1].m_Reverse);
    EXPECT_NEAR(e.output->m_Duration, 2 * 0.75f + 4 * 0.25f, 1e-6f);
    EXPECT_EQ(e.output->m_LeafArray[2].m_ID, BlendTreeNodeConstant::kNoClip);

    uint32_t ids[3] = {};
    // The id list covers every leaf whatever its weight, so C is in it. The count is checked first
    // because GetBlendTreeLeafIDs is given no array size.
    ASSERT_EQ(GetBlendTreeLeafCount(*walk), 3u);
    GetBlendTreeLeafIDs(*walk, ids);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + 3), (std::vector<uint32_t>{0xA, 0xB, 0xC}));

    // The single-clip tree reports its clip whole, at the clip's length.
    BlendTreeConstant* single = CreateSingleClipBlendTreeConstant(0x51, e.allocator);
    leaves = e.Run(*single, {3});
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].m_ID, 0x51u);
    EXPECT_EQ(leaves[0].m_Weight, 1.0f);
    EXPECT_EQ(e.output->m_Duration, 3.0f);
    // The node's own m_Duration is 1, while the 3 comes from the length handed to Run.
    EXPECT_EQ(single->m_NodeArray[0]->m_Duration, 1.0f);
}

TEST(BlendTreeEvaluation, NothingToPlayGivesAnEmptyListAndDurationOne)
{
    Evaluation e;
    ControllerBuilder& b = e.builder;
    ControllerBuilder::Blend2DTables tables;
    tables.positions = {{0, 0}, {1, 0}, {0, 0}};
    // Two children at the origin: every weight 0.
    BlendTreeConstant* zero = b.Tree({b.Blend2D(kBlendSimpleDirectional2D, NameID("x"), NameID("y"), {1, 2, 3}, tables),
                                      b.Leaf(1), b.Leaf(2), b.Leaf(3)});
    e.Set(0.5f, 0.5f);
    EXPECT_TRUE(e.Run(*zero, {1, 1, 1}).empty());
    // With no leaves there is no length to sum, and the duration is 1 rather than 0.
    EXPECT_EQ(e.output->m_Duration, 1.0f);

    BlendTreeConstant* empty = b.Tree({});
    EXPECT_TRUE(e.Run(*empty, {}).empty());
    EXPECT_EQ(e.output->m_Duration, 1.0f);
    EXPECT_EQ(GetBlendTreeMaxLeaves(*empty), 0u);
}

TEST(BlendTreeEvaluation, AMissingParameterCountsAsZeroWhateverTheWorkspaceHeld)
{
    Evaluation e;
    ControllerBuilder& b = e.builder;
    BlendTreeConstant* known = b.Tree({b.Blend1D(NameID("x"), {1, 2, 3}, {0, 1, 2}), b.Leaf(1), b.Leaf(2), b.Leaf(3)});
    BlendTreeConstant* unknown = b.Tree({b.Blend1D(NameID("nothing"), {1, 2, 3}, {0, 1, 2}), b.Leaf(4), b.Leaf(5), b.Leaf(6)});
    // The order of the two runs matters: the first one works with x = 2 in the shared workspace. A
    // lookup that fell back on that old value would pick leaf 6, while zero picks leaf 4 at
    // threshold 0.
    e.Set(2.0f);
    ASSERT_EQ(e.Run(*known, {1, 1, 1})[0].m_ID, 3u);
    const std::vector<BlendTreeLeaf> leaves = e.Run(*unknown, {1, 1, 1});
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].m_ID, 4u);
    EXPECT_EQ(leaves[0].m_Weight, 1.0f);
}

TEST(BlendTreeEvaluation, TheLeafBoundCountsWhatABlendCanMixAtOnce)
{
    memory::ChainedAllocator allocator(8192);
    ControllerBuilder b(allocator);
    ControllerBuilder::Blend2DTables tables;
    tables.positions = {{0, 0}, {1, 0}, {0, 1}};
    struct Case
    {
        const char* name;
        BlendTreeConstant* tree;
        uint32_t bound;
    };
    // A one-dimensional blend mixes at most two children at once, a two-dimensional one can mix
    // all of them. Nested bounds add up: the third tree can mix its own leaf with the three below
    // the 2D node, 1 + 3 = 4.
    const Case cases[] = {
        {"one-dimensional over three leaves", b.Tree({b.Blend1D(1, {1, 2, 3}, {0, 1, 2}), b.Leaf(1), b.Leaf(2), b.Leaf(3)}), 2},
        {"two-dimensional over three leaves",
         b.Tree({b.Blend2D(kBlendFreeformCartesian2D, 1, 2, {1, 2, 3}, tables), b.Leaf(1), b.Leaf(2), b.Leaf(3)}), 3},
        {"a one-dimensional blend of a leaf and a 2D node of three",
         b.Tree({b.Blend1D(1, {1, 2}, {0, 1}), b.Leaf(1), b.Blend2D(kBlendSimpleDirectional2D, 1, 2, {3, 4, 5}, tables),
                 b.Leaf(2), b.Leaf(3), b.Leaf(4)}),
         4},
        {"a single leaf", CreateSingleClipBlendTreeConstant(7, allocator), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBlendTreeMaxLeaves(*c.tree), c.bound) << c.name;
}
} // namespace rezizuv_blend_tree_test
