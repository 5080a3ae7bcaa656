/*
 * Checks how renderers are chosen for drawing, from the rules for a single node up to whole
 * culling passes over several renderer sources. A test fills Source lists, attaches them to the
 * culling parameters, creates an Output sized from those parameters, runs one pass and compares
 * the resulting index lists. The occlusion tests put TestOcclusionKit behind the pass, so its
 * answers are scripted and the passed values can be read back. Attaching has to come before
 * creating the Output, and the sources must outlive the pass.
 */
#include "Runtime/Camera/SceneCulling.h"

#include <gtest/gtest.h>

#include "Runtime/Camera/BaseRenderer.h"
#include "Tests/Runtime/Camera/Scene/TestOcclusionKit.h"

namespace
{
// Gives nodes a non-null renderer to point at. The overrides do nothing or return 0, because
// results are compared by node index and not by what a renderer does.
class SceneCullingStubRenderer : public BaseRenderer
{
public:
    SceneCullingStubRenderer() : BaseRenderer(1) {}
    void Render(int, const VertexChannelBindings&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int) const override { return 0; }
};

// Takes a centre and a half size, so the default box at x = 10.4 spans 9.9 to 10.9.
AABB Box(float x, float y, float z, float e = 0.5f)
{
    return AABB(Vector3f(x, y, z), Vector3f(e, e, e));
}

// An axis-aligned view volume 0 <= x, y, z <= 10 as six inward planes, all layers in view.
SceneCullingParameters BoxView()
{
    SceneCullingParameters p;
    // A point is inside a plane when normal · point + w is at least 0: (-1, 0, 0, 10) gives 10 -
    // x, which turns negative beyond x = 10.
    const Vector4f planes[6] = {Vector4f(1, 0, 0, 0), Vector4f(-1, 0, 0, 10), Vector4f(0, 1, 0, 0),
                                Vector4f(0, -1, 0, 10), Vector4f(0, 0, 1, 0), Vector4f(0, 0, -1, 10)};
    for (int i = 0; i < 6; ++i)
        p.cullingPlanes[i] = planes[i];
    p.cullingPlaneCount = 6;
    p.cullingMask = ~0u;
    return p;
}

// Two parallel arrays: bounds[i] belongs to nodes[i], and i is the number that the culling lists
// report. Add keeps them the same length.
struct Source
{
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    void Add(BaseRenderer* renderer, const AABB& box, uint32_t layer = 0)
    {
        SceneNode node;
        node.renderer = renderer;
        node.layer = layer;
        nodes.push_back(node);
        bounds.push_back(box);
    }
};

// Owns the culling lists for one pass. They are created from p.renderers, so a source attached
// afterwards would not be counted in them.
struct Output
{
    CullingOutput output;
    explicit Output(const SceneCullingParameters& p) { CreateCullingOutput(p.renderers, output); }
    ~Output() { DestroyCullingOutput(output); }
    std::vector<int32_t> List(int source) const
    {
        const IndexList& l = output.visible[source];
        return std::vector<int32_t>(l.indices, l.indices + l.size);
    }
};

// Stores raw pointers into the vectors of the source. Calling Add after Attach may reallocate them
// and leaves the count old, so attach once the source is complete.
void Attach(SceneCullingParameters& p, int source, Source& s)
{
    p.renderers[source].nodes = s.nodes.data();
    p.renderers[source].bounds = s.bounds.data();
    p.renderers[source].rendererCount = static_cast<int>(s.nodes.size());
}

typedef std::vector<int32_t> Indices;
SceneCullingStubRenderer gRenderer;

TEST(SceneCullingTest, NodeRulesOfLayersRemovalAndLOD)
{
    SceneCullingParameters p = BoxView();
    p.cullingMask = 1u << 3;
    // Group 0 has no level bits and group 1 has bit 1. A level mask of 0x6 shares that bit (0x6 &
    // 0x2 = 0x2) and stays, while 0x1 & 0x2 = 0 is culled.
    const uint8_t lodMasks[] = {0, 0x2};
    p.lodMasks = lodMasks;
    p.lodGroupCount = 2;
    struct Case
    {
        const char* what;
        uint32_t layer;
        bool hasRenderer, pending;
        int32_t lodGroup;
        uint32_t lodMask;
        bool visible;
    } cases[] = {
        {"in the mask", 3, true, false, 0, 0, true},
        {"layer outside the mask", 4, true, false, 0, 0, false},
        {"placeholder", 3, false, false, 0, 0, false},
        {"removal pending", 3, true, true, 0, 0, false},
        {"mask 0 is never LOD-culled", 3, true, false, 1, 0, true},
        {"level shares the group's bit", 3, true, false, 1, 0x6, true},
        {"level outside the group's mask", 3, true, false, 1, 0x1, false},
        {"group entry 0 always culls its levels", 3, true, false, 0, 0x1, false},
    };
    for (const Case& c : cases)
    {
        SceneNode node;
        node.renderer = c.hasRenderer ? &gRenderer : nullptr;
        node.layer = c.layer;
        node.pendingRemoval = c.pending;
        node.lodGroupIndex = c.lodGroup;
        node.lodMask = c.lodMask;
        EXPECT_EQ(c.visible, IsNodeVisible(node, Box(1, 1, 1), p)) << c.what;
    }
}

TEST(SceneCullingTest, LayerDistances)
{
    SceneCullingParameters p = BoxView();
    SceneNode node;
    node.renderer = &gRenderer;
    node.layer = 2;
    // Spherical: 0 is no limit; a centre exactly at the distance stays.
    p.layerCull = 2;
    p.position = Vector3f(0, 0, 0);
    p.layerFarCullDistances[2] = 0.0f;
    // The box lies far outside the planes of BoxView and still passes: IsNodeVisible applies the
    // node rules, not the view planes.
    EXPECT_TRUE(IsNodeVisible(node, Box(1000, 0, 0), p));
    p.layerFarCullDistances[2] = 5.0f;
    // The centre (3, 4, 0) is exactly 5 from the origin. With y = 4.01 the distance is about
    // 5.008, just over the limit.
    EXPECT_TRUE(IsNodeVisible(node, Box(3, 4, 0), p));
    EXPECT_FALSE(IsNodeVisible(node, Box(3, 4.01f, 0), p));
    // Planar: the box must reach the inner side of the layer's plane along the normal.
    p.layerCull = 1;
    p.layerCullPlaneNormal = Vector3f(0, 0, -1);
    p.layerFarCullDistances[2] = 4.0f;
    // The limit lies at z = 4. A box centred at 4.4 begins at 3.9 and still reaches the inner
    // side; one at 4.6 begins at 4.1 and does not.
    EXPECT_TRUE(IsNodeVisible(node, Box(0, 0, 4.4f), p));
    EXPECT_FALSE(IsNodeVisible(node, Box(0, 0, 4.6f), p));
    // No layer culling.
    p.layerCull = 0;
    EXPECT_TRUE(IsNodeVisible(node, Box(0, 0, 1000), p));
}

TEST(SceneCullingTest, FrustumCullingListsEachSourceInOrder)
{
    SceneCullingParameters p = BoxView();
    Source statics, dynamics, shared;
    statics.Add(&gRenderer, Box(5, 5, 5));
    statics.Add(&gRenderer, Box(-5, 5, 5));
    // Straddles the plane x = 10 with its near side at 9.9, so it must be kept although its centre
    // is outside.
    dynamics.Add(&gRenderer, Box(10.4f, 5, 5));
    dynamics.Add(&gRenderer, Box(2, 2, 2), 7);
    dynamics.Add(&gRenderer, Box(9, 9, 9));
    // Begins at y = 10.5, wholly beyond the plane y = 10.
    shared.Add(&gRenderer, Box(5, 11, 5));
    Attach(p, kStaticRenderers, statics);
    Attach(p, kDynamicRenderers, dynamics);
    Attach(p, kSceneIntermediate, shared);
    p.cullingMask = ~(1u << 7);
    Output out(p);
    CullSceneFrustum(p, out.output);
    EXPECT_EQ(Indices{0}, out.List(kStaticRenderers));
    // The indices are positions in the source, not in the list: node 1 is masked out by layer 7
    // and leaves a gap between 0 and 2.
    EXPECT_EQ((Indices{0, 2}), out.List(kDynamicRenderers));
    EXPECT_EQ(Indices{}, out.List(kSceneIntermediate));
    EXPECT_EQ(Indices{}, out.List(kCameraIntermediate));
}

// Static nodes 0 to 2 and dynamic nodes 0 and 1 all lie inside the view volume, with static 1 on
// the masked layer 7. Any other missing index is therefore the work of the occlusion answers.
class OcclusionCullingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        p = BoxView();
        statics.Add(&gRenderer, Box(1, 1, 1));
        statics.Add(&gRenderer, Box(2, 2, 2), 7);
        statics.Add(&gRenderer, Box(3, 3, 3));
        dynamics.Add(&gRenderer, Box(4, 4, 4));
        dynamics.Add(&gRenderer, Box(6, 6, 6));
        Attach(p, kStaticRenderers, statics);
        Attach(p, kDynamicRenderers, dynamics);
        p.cullingMask = ~(1u << 7);
        p.useOcclusionCulling = p.occlusionStatic = p.occlusionDynamic = true;
        // The test kit never reads through the query pointer in the calls made here, so the
        // address of an int is enough to make it non-null.
        p.occlusionQuery = reinterpret_cast<OcclusionKit::Query*>(&queryStandIn);
        p.occlusionRequestValue = 77;
        p.occlusionFlags = 0x10;
    }
    TestOcclusionKit kit;
    SceneCullingParameters p;
    Source statics, dynamics;
    int queryStandIn = 0;
};

TEST_F(OcclusionCullingTest, TheKitsAnswersAreFilteredByTheNodeRules)
{
    // Static nodes are answered by index: 0 is not in the answer and 1 falls to the layer mask,
    // which leaves 2. Dynamic nodes are asked box by box: their minimum x values are 3.5 and 5.5,
    // so the first passes the test below.
    kit.visibleObjects = {1, 2};
    // Only boxes below 5 on x are visible.
    kit.boxVisible = [](const Vector3f& minimum, const Vector3f&) { return minimum.x < 5.0f; };
    // A seventh plane goes beyond the six of the view volume and should reach the kit as one extra
    // plane.
    p.cullingPlanes[6] = Vector4f(0, 1, 0, 0);
    p.cullingPlaneCount = 7;
    Output out(p);
    CullSceneOcclusion(p, out.output);
    EXPECT_EQ(Indices{2}, out.List(kStaticRenderers));
    EXPECT_EQ(Indices{0}, out.List(kDynamicRenderers));
    // 0x10 comes from occlusionFlags; the pass adds 0x2.
    EXPECT_EQ(0x12, kit.lastFlags);
    EXPECT_EQ(77, kit.lastRequestValue);
    EXPECT_EQ(1, kit.lastExtraPlaneCount);
    EXPECT_TRUE(p.occlusionStatic && p.occlusionDynamic);
}

TEST_F(OcclusionCullingTest, AFailedQueryCullsByPlanesAndClearsTheOcclusionPair)
{
    kit.status = OcclusionKit::kQueryFailed;
    // These answers contradict the planes on purpose. If they were used, the static list would be
    // {2} and the dynamic list empty.
    kit.visibleObjects = {2};
    kit.boxVisible = [](const Vector3f&, const Vector3f&) { return false; };
    Output out(p);
    CullSceneOcclusion(p, out.output);
    EXPECT_EQ((Indices{0, 2}), out.List(kStaticRenderers));
    EXPECT_EQ((Indices{0, 1}), out.List(kDynamicRenderers));
    // The pass changes the parameters it was given, so code that reads p afterwards sees occlusion
    // switched off.
    EXPECT_FALSE(p.occlusionStatic);
    EXPECT_FALSE(p.occlusionDynamic);
}

TEST_F(OcclusionCullingTest, ShadowCastersGoBackToTheirSources)
{
    Source shared;
    shared.Add(&gRenderer, Box(7, 7, 7));
    Attach(p, kSceneIntermediate, shared);
    // What the camera saw: static 0 and 2, dynamic 1, the shared one-frame renderer 0.
    Output seen(p);
    // The lists are filled by hand, within the room created for 3 static nodes, 2 dynamic nodes
    // and 1 shared node. The size has to be set as well, since readers go by it.
    seen.output.visible[kStaticRenderers].indices[0] = 0;
    seen.output.visible[kStaticRenderers].indices[1] = 2;
    seen.output.visible[kStaticRenderers].size = 2;
    seen.output.visible[kDynamicRenderers].indices[0] = 1;
    seen.output.visible[kDynamicRenderers].size = 1;
    seen.output.visible[kSceneIntermediate].indices[0] = 0;
    seen.output.visible[kSceneIntermediate].size = 1;
    p.cameraCullingOutput = &seen.output;
    p.lightDirection = Vector3f(0, -1, 0);
    // Dynamic numbering runs over sources 1 to 4: 0-1 dynamic nodes, 2 the shared renderer.
    kit.staticCasters = {0, 1};
    // Number 2 lies past the two dynamic nodes, so it becomes 2 - 2 = 0 in the shared source;
    // number 0 stays dynamic node 0.
    kit.dynamicCasters = {2, 0};
    Output out(p);
    CullShadowCastersOcclusion(p, out.output);
    // The camera's lists are renumbered the same way in the other direction: dynamic 1 stays 1 and
    // shared 0 becomes 2 + 0 = 2.
    EXPECT_EQ((Indices{1, 2}), kit.lastCameraDynamic);
    // Three boxes as minimum and maximum pairs make six vectors. Entries 4 and 5 are the shared
    // box, 7 - 0.5 and 7 + 0.5.
    ASSERT_EQ(6u, kit.lastBoxes.size());
    EXPECT_EQ(Vector3f(6.5f, 6.5f, 6.5f), kit.lastBoxes[4]);
    EXPECT_EQ(Vector3f(7.5f, 7.5f, 7.5f), kit.lastBoxes[5]);
    // Static 1 is on a culled layer.
    EXPECT_EQ(Indices{0}, out.List(kStaticRenderers));
    EXPECT_EQ(Indices{0}, out.List(kDynamicRenderers));
    EXPECT_EQ(Indices{0}, out.List(kSceneIntermediate));
}
}
