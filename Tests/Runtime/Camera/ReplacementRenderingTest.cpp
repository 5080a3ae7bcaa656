// Replacement-shader rendering on the recording device: which subshader of the replacement shader
// each object slot draws with, which slots are dropped, and the order of the draws.
#include <gtest/gtest.h>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
// The one log that all SlotsRenderer objects write to, in draw order. It is static and outlives a
// test, which is why the fixture's constructor empties it.
std::vector<std::string>& ReplacementRenderingDraws()
{
    static std::vector<std::string> draws;
    return draws;
}

// Drawing this renderer only adds "name/subset" to the log, so a test can compare a whole draw
// sequence as strings. Slot 1 of a renderer called "two" appears as "two/11".
class SlotsRenderer : public BaseRenderer
{
public:
    SlotsRenderer(std::string n, std::vector<int32_t> materials) : BaseRenderer(kRendererMesh), name(std::move(n)), m_Materials(std::move(materials))
    {
    }
    void Render(int subset, const VertexChannelBindings&) override { ReplacementRenderingDraws().push_back(name + "/" + std::to_string(subset)); }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    // The slot indexes the vector directly, so it must lie between 0 and GetMaterialCount() - 1.
    int32_t GetMaterial(int slot) const override { return m_Materials[size_t(slot)]; }
    // Subsets numbered apart from slots, to see which one a draw takes.
    int GetSubsetIndex(int slot) const override { return 10 + slot; }
    std::string name;

private:
    std::vector<int32_t> m_Materials;
};

// The tests refer to these subshaders by position: index 0 is Opaque, index 1 is Cutout. Swapping
// them would change the expected indexes and the draw order.
const char* const kReplacement = "Shader \"Test/Replacement\" { "
                                 "SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { Color (1,1,1,1) } } "
                                 "SubShader { Tags { \"RenderType\"=\"Cutout\" } Pass { Color (1,1,1,1) } } }";
const char* const kOpaque = "Shader \"Test/Opaque\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { Color (1,1,1,1) } } }";
const char* const kCutout = "Shader \"Test/Cutout\" { SubShader { Tags { \"RenderType\"=\"Cutout\" } Pass { Color (1,1,1,1) } } }";
const char* const kUntagged = "Shader \"Test/Untagged\" { SubShader { Pass { Color (1,1,1,1) } } }";
// Has the tag, but with a value that neither replacement subshader carries, whereas kUntagged
// lacks the tag altogether. A tagged replacement draws neither of them.
const char* const kUnmatched = "Shader \"Test/Unmatched\" { SubShader { Tags { \"RenderType\"=\"Sky\" } Pass { Color (1,1,1,1) } } }";

class ReplacementRenderingTest : public ::testing::Test
{
protected:
    // RenderSceneShaderReplacement is given no camera, so one is made current here before a test
    // draws.
    ReplacementRenderingTest() : m_Scope(kScopeShaders)
    {
        ReplacementRenderingDraws().clear();
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, 64, 64));
        m_Camera = &MakeCamera("camera", false);
        GetCameraListManager()->SetCurrentCamera(m_Camera);
        m_Replacement = NewShader(kReplacement);
    }
    ~ReplacementRenderingTest() override
    {
        // The fixture owns the renderers and the nodes only borrow them. This body runs before the
        // members are destroyed, so m_Scope still exists while the renderers are deleted.
        for (SlotsRenderer* r : m_Renderers)
            delete r;
    }

    Shader* NewShader(const char* text)
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(text);
        return shader;
    }
    Varav::Material* NewMaterial(const char* text) { return Varav::Material::CreateWithShader(NewShader(text), 0); }
    // The camera at the origin sees along the world +z.
    SlotsRenderer& Add(const char* name, std::vector<Varav::Material*> materials, float distance)
    {
        std::vector<int32_t> ids;
        // A null material becomes ID 0 instead of being skipped, which keeps the later slots at
        // their numbers.
        for (Varav::Material* m : materials)
            ids.push_back(m != nullptr ? m->GetInstanceID() : 0);
        SlotsRenderer* renderer = new SlotsRenderer(name, ids);
        m_Renderers.push_back(renderer);
        // The new element is raw memory, so a VisibleNode is constructed in it before its fields
        // are assigned.
        VisibleNode& node = m_Nodes.push_back_uninitialized();
        new (&node) VisibleNode();
        node.renderer = renderer;
        node.worldAABB = AABB(Vector3f(0, 0, distance), Vector3f(0.5f, 0.5f, 0.5f));
        node.worldMatrix.SetTranslate(Vector3f(0, 0, distance));
        return *renderer;
    }

    CameraTestScope m_Scope;
    Camera* m_Camera = nullptr;
    Shader* m_Replacement = nullptr;
    dynamic_array<VisibleNode> m_Nodes{kMemTempAlloc};
    std::vector<SlotsRenderer*> m_Renderers;
};

TEST_F(ReplacementRenderingTest, WithoutATagEveryObjectDrawsWithTheFirstSubshader)
{
    ASSERT_EQ(2, m_Replacement->GetShaderLabShader()->GetSubShaderCount());
    VisibleNode node;
    dynamic_array<ReplacementDraw> draws(kMemTempAlloc);
    // With the flag true and an empty tag name the material's own tags do not count: even the
    // untagged shader and the one tagged "Sky" get index 0.
    for (const char* own : {kOpaque, kCutout, kUntagged, kUnmatched})
        AddReplacementDraw(draws, NewMaterial(own), m_Replacement, true, ShaderTagIDFromName(""), node, 0, 0, 1.0f);
    ASSERT_EQ(4u, draws.size());
    for (const ReplacementDraw& d : draws)
        EXPECT_EQ(0, d.subShaderIndex);
}

TEST_F(ReplacementRenderingTest, WithATagEachObjectTakesTheSubshaderOfItsValueAndOthersAreNotDrawn)
{
    const int tag = ShaderTagIDFromName("RenderType");
    // The number is the expected subshader index, and -1 means that no draw may be added.
    const struct
    {
        const char* own;
        int subShader;
    } cases[] = {{kOpaque, 0}, {kCutout, 1}, {kUntagged, -1}, {kUnmatched, -1}};
    VisibleNode node;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.own);
        dynamic_array<ReplacementDraw> draws(kMemTempAlloc);
        AddReplacementDraw(draws, NewMaterial(c.own), m_Replacement, false, tag, node, 0, 0, 1.0f);
        if (c.subShader < 0)
            EXPECT_TRUE(draws.empty());
        else
        {
            ASSERT_EQ(1u, draws.size());
            EXPECT_EQ(c.subShader, draws[0].subShaderIndex);
        }
    }
}

TEST_F(ReplacementRenderingTest, ARendererWithTwoMaterialSlotsDrawsEachSlotsSubset)
{
    Varav::Material* opaque = NewMaterial(kOpaque);
    Add("two", {opaque, NewMaterial(kCutout)}, 5.0f);
    Add("untagged", {NewMaterial(kUntagged)}, 4.0f);
    // Slot 0 matches Opaque and slot 1 matches Cutout, so subsets 10 and 11 are drawn. "untagged"
    // is nearer, yet it has no match and leaves no log entry.
    RenderSceneShaderReplacement(m_Nodes, m_Replacement, "RenderType");
    std::vector<std::string> drawn = ReplacementRenderingDraws();
    EXPECT_EQ((std::vector<std::string>{"two/10", "two/11"}), drawn);
}

TEST_F(ReplacementRenderingTest, NearerObjectsDrawFirstWithinASubshaderAndTheSubshaderBeforeDistance)
{
    Varav::Material* opaque = NewMaterial(kOpaque);
    Varav::Material* cutout = NewMaterial(kCutout);
    Add("opaqueFar", {opaque}, 9.0f);
    Add("cutoutNear", {cutout}, 2.0f);
    Add("opaqueNear", {opaque}, 3.0f);
    Add("opaqueMiddle", {opaque}, 6.0f);
    // By distance alone cutoutNear, at 2, would come first. Its subshader index 1 puts it behind
    // the opaque objects, which sort among themselves as 3, 6, 9.
    RenderSceneShaderReplacement(m_Nodes, m_Replacement, "RenderType");
    EXPECT_EQ((std::vector<std::string>{"opaqueNear/10", "opaqueMiddle/10", "opaqueFar/10", "cutoutNear/10"}), ReplacementRenderingDraws());
}

TEST_F(ReplacementRenderingTest, TheSortingLayerAndOrderComeBeforeTheSubshader)
{
    ReplacementDraw back = {}, front = {};
    back.subShaderIndex = 1;
    front.subShaderIndex = 0;
    // The low 16 bits of the key hold the layer as a signed number and the upper bits hold the
    // order. 0xFFFF therefore reads as -1 and sorts ahead of 0, although the plain integer 65535
    // would sort behind it.
    back.sortingKey = int32_t(uint32_t(0xFFFF)); // layer -1
    EXPECT_TRUE(ReplacementDrawLess()(back, front));
    back.sortingKey = 0;
    front.sortingKey = 1 << 16; // order 1
    EXPECT_TRUE(ReplacementDrawLess()(back, front));
    // With equal keys the subshader decides, 0 before 1, which reverses the two results above.
    front.sortingKey = back.sortingKey;
    EXPECT_TRUE(ReplacementDrawLess()(front, back));
}

TEST_F(ReplacementRenderingTest, ACameraQueueWithAReplacementTagLeavesOutSlotsWithoutAMatch)
{
    Varav::Material* opaque = NewMaterial(kOpaque);
    Add("opaque", {opaque}, 5.0f);
    Add("untagged", {NewMaterial(kUntagged)}, 4.0f);
    CullResults results;
    for (const VisibleNode& n : m_Nodes)
        results.nodes.push_back(n);
    results.replacementShader = m_Replacement;
    results.replacementTagId = ShaderTagIDFromName("RenderType");
    results.replacementHasTag = true;
    CameraRenderLoop* loop = CreateCameraRenderLoop(*m_Camera);
    loop->PrepareFrame(true, true);
    loop->BuildQueues(results);
    ASSERT_EQ(1u, loop->queues[kQueueIndexOpaque].size());
    // Add keeps the order of its calls, so m_Renderers[0] is "opaque". Its queue entry must name
    // the replacement shader, not the material's own.
    EXPECT_EQ(m_Renderers[0], loop->queues[kQueueIndexOpaque][0].visibleNode->renderer);
    EXPECT_EQ(0, loop->queues[kQueueIndexOpaque][0].subShaderIndex);
    EXPECT_EQ(static_cast<const void*>(m_Replacement), loop->queues[kQueueIndexOpaque][0].shader);
    DeleteCameraRenderLoop(loop);
}
}
