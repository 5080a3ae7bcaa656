// The per-object choice of forward lights (main, additional, vertex, spherical harmonics) and
// the values the base and additive set-ups hand the device.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
// The drawing overrides are empty because the tests only compute light lists and device values.
// The state that matters here is the lightmap index, which Compute reads through HasLightmap().
class StubRenderer : public BaseRenderer
{
public:
    StubRenderer() : BaseRenderer(kRendererIntermediate) {}
    void Render(int, const VertexChannelBindings&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int) const override { return 0; }
    void SetLightmap(int index) { SetLightmapIndex(index); }
};

// A test adds its lights first and then calls Compute, which looks at whatever m_Active holds at
// that moment. GoogleTest builds a new fixture for each test, so lists and buffer start empty.
class ForwardLightsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Node.renderer = &m_Renderer;
        // The object sits at the world origin, so the x given to Point also serves as the light's
        // distance from it.
        m_Node.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        m_Node.localAABB = m_Node.worldAABB;
    }
    // Directional lights first, as the culling orders them.
    void Add(Light& light, bool main = false)
    {
        // The new slot is raw memory, so it is assigned a default ActiveLight before single fields
        // are set; otherwise the fields not listed below would hold garbage.
        ActiveLight& a = m_Active.lights.push_back_uninitialized();
        a = ActiveLight{};
        a.light = &light;
        a.lightType = light.GetType();
        a.lightRenderMode = light.GetRenderMode();
        a.cullingMask = light.GetCullingMask();
        a.visible = true;
        a.visibilityFade = 1.0f;
        // The flag says that a main light exists but not which one, so the tests that pass true
        // add that light first.
        if (main)
            m_Active.hasMainLight = true;
        // With directional lights in front, this count is also the index of the first light of
        // another type.
        if (light.GetType() == kLightDirectionalType)
            ++m_Active.numDirLights;
    }
    Light& Point(const char* name, float x, float intensity = 1.0f, int mode = kLightRenderAuto)
    {
        Light& light = MakeLight(name, kLightPoint, Vector3f(x, 0, 0));
        light.SetIntensity(intensity);
        light.SetRenderMode(mode);
        return light;
    }
    const ForwardLightsBlock& Compute(int pixelLightCount, bool noAddPass = false, bool vertexLitOnly = false)
    {
        // The index list is simply 0 to n-1, so every added light counts as reaching the object
        // and the choice is left to ComputeForwardLights.
        std::vector<int32_t> indices;
        for (uint32_t i = 0; i < m_Active.lights.size(); ++i)
            indices.push_back(int32_t(i));
        // The cast below reads from the start of the buffer, so the result of an earlier call has
        // to go first.
        m_Buffer.clear();
        ComputeForwardLights(m_Buffer, indices.data(), int(indices.size()), m_Active, m_Node, m_Renderer.HasLightmap(), false, vertexLitOnly,
                             pixelLightCount, noAddPass, ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
        // The block lives inside m_Buffer: the reference is good only until the next Compute.
        return *reinterpret_cast<const ForwardLightsBlock*>(m_Buffer.data());
    }
    // GetLights() is one array with the additional lights first and the vertex lights right
    // behind. With addLightCount 2 and vertexLightCount 1, the additional lights are entries 0 and
    // 1 and the vertex light is entry 2.
    std::vector<const Light*> Lights(const ForwardLightsBlock& block, bool additional)
    {
        std::vector<const Light*> out;
        const int first = additional ? 0 : block.addLightCount;
        const int count = additional ? block.addLightCount : block.vertexLightCount;
        for (int i = 0; i < count; ++i)
            out.push_back(block.GetLights()[first + i]->light);
        return out;
    }
    static bool HasDirectionalSH(const ForwardLightsBlock& block)
    {
        // Entries 0 to 2 are the constant term, one per colour channel, which flat ambient can
        // fill without any light. Only the entries after them show that a light was folded in.
        for (int i = 3; i < 27; ++i)
            if (block.sh[i] != 0.0f)
                return true;
        return false;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    CameraTestScope m_Scope;
    StubRenderer m_Renderer;
    VisibleNode m_Node;
    ActiveLights m_Active;
    dynamic_array<uint8_t> m_Buffer{kMemTempAlloc};
};

TEST_F(ForwardLightsTest, WithNoPixelLightsOnlyImportantLightsAreAdditional)
{
    Light& important = Point("important", 1.0f, 1.0f, kLightRenderImportant);
    Light& automatic = Point("auto", 2.0f);
    Add(important);
    Add(automatic);
    const ForwardLightsBlock& block = Compute(0);
    EXPECT_EQ((std::vector<const Light*>{&important}), Lights(block, true));
    EXPECT_EQ((std::vector<const Light*>{&automatic}), Lights(block, false));
}

// The sun becomes the main light even with a pixel count of 0. As the fill light appears in
// neither list, the non-zero SH entries have to come from it.
TEST_F(ForwardLightsTest, ANonMainDirectionalLightGoesToTheSHNeverToVertexLights)
{
    Light& sun = MakeLight("sun", kLightDirectionalType);
    Light& fill = MakeLight("fill", kLightDirectionalType);
    Add(sun, true);
    Add(fill);
    const ForwardLightsBlock& block = Compute(0);
    ASSERT_NE(nullptr, block.mainLight);
    EXPECT_EQ(&sun, block.mainLight->light);
    EXPECT_EQ(0, block.vertexLightCount);
    EXPECT_EQ(0, block.addLightCount);
    EXPECT_TRUE(HasDirectionalSH(block));
}

TEST_F(ForwardLightsTest, FiveLeftoverPointLightsGiveFourVertexLightsAndOneSHLight)
{
    // The lamps stand at x = 1 to 5 with equal intensity, so distance alone ranks them.
    for (int i = 0; i < 5; ++i)
        Add(Point("lamp", 1.0f + i));
    const ForwardLightsBlock& block = Compute(0);
    EXPECT_EQ(0, block.addLightCount);
    EXPECT_EQ(4, block.vertexLightCount);
    EXPECT_TRUE(HasDirectionalSH(block));
    // The farthest (least important) is the one folded into the SH.
    for (const Light* light : Lights(block, false))
        EXPECT_NE(5.0f, light->GetWorldPosition().x);
}

TEST_F(ForwardLightsTest, TheLastPixelLightFadesOnlyWithoutAnImportanceGapOf1000)
{
    const struct
    {
        const char* name;
        int firstMode, lastMode;
        bool fades;
    } cases[] = {{"three automatic lights", kLightRenderAuto, kLightRenderAuto, true},
                 {"between an important and an unimportant light", kLightRenderImportant, kLightRenderNotImportant, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture; without this the second would choose among six lights
        // instead of three.
        m_Active.Clear();
        Add(Point("first", 1.0f, 1.0f, c.firstMode));
        Light& middle = Point("middle", 2.0f);
        Add(middle);
        Add(Point("last", 3.0f, 1.0f, c.lastMode));
        const ForwardLightsBlock& block = Compute(2);
        ASSERT_EQ(2, block.addLightCount);
        if (c.fades)
        {
            EXPECT_LT(block.lastAddLightBlend, 1.0f);
            EXPECT_GT(block.lastAddLightBlend, 0.0f);
            // The faded pixel light makes up the rest of its weight as the first vertex light.
            ASSERT_GE(block.vertexLightCount, 1);
            // Entry 2, just past the two pixel lights, is the middle light again: it is listed at
            // entry 1 as a pixel light and here as a vertex light.
            EXPECT_EQ(&middle, block.GetLights()[block.addLightCount]->light);
        }
        else
            EXPECT_EQ(1.0f, block.lastAddLightBlend);
    }
}

TEST_F(ForwardLightsTest, AShaderWithoutAnAddPassGetsNoAdditionalLights)
{
    Add(Point("important", 1.0f, 1.0f, kLightRenderImportant));
    Add(Point("auto", 2.0f));
    // A count of 4 would have room for both lights, and one is even important, yet the missing add
    // pass sends both to the vertex lights.
    const ForwardLightsBlock& block = Compute(4, true);
    EXPECT_EQ(0, block.addLightCount);
    EXPECT_EQ(2, block.vertexLightCount);
}

TEST_F(ForwardLightsTest, ALightmappedObjectTakesNoVertexOrSHLights)
{
    // Must come before Compute, which passes HasLightmap() on at the call. Index 0 already counts
    // as having a lightmap.
    m_Renderer.SetLightmap(0);
    Add(MakeLight("fill", kLightDirectionalType), true);
    Add(MakeLight("second", kLightDirectionalType));
    Add(Point("lamp", 1.0f));
    const ForwardLightsBlock& block = Compute(0);
    EXPECT_EQ(0, block.vertexLightCount);
    EXPECT_FALSE(HasDirectionalSH(block));
}

TEST_F(ForwardLightsTest, VertexLightsAreCappedByTheDeviceLightCount)
{
    // The caps are global, so the old value is put back before the expectations run.
    const int saved = g_GraphicsCaps.maxLights;
    g_GraphicsCaps.maxLights = 4;
    std::vector<int32_t> indices;
    for (int i = 0; i < 10; ++i)
    {
        Add(Point("lamp", float(i)));
        indices.push_back(i);
    }
    ComputeVertexLights(m_Buffer, indices.data(), 10, m_Active, m_Node);
    g_GraphicsCaps.maxLights = saved;
    int32_t count = 0;
    // The buffer holds an int32_t count followed directly by one pointer per light, with no
    // padding: 4 + 4 * 8 = 36 bytes where pointers take 8.
    std::memcpy(&count, m_Buffer.data(), sizeof(count));
    EXPECT_EQ(4, count);
    EXPECT_EQ(sizeof(int32_t) + 4 * sizeof(void*), m_Buffer.size());
}

TEST_F(ForwardLightsTest, BaseSetupPublishesAmbientSHVertexLightsAndTheMainLight)
{
    Light& sun = MakeLight("sun", kLightDirectionalType);
    Add(sun, true);
    Add(Point("lamp", 1.0f));
    const ForwardLightsBlock& block = Compute(0);
    SetupForwardBaseLights(block);
    const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // The constant SH term comes back as the ambient colour.
    EXPECT_NEAR(0.2f, values.GetVectorParam(kShaderVecSHAr).w, 1e-5f);
    EXPECT_TRUE(GlobalShaderKeywords.IsEnabled(GetShaderKeywordIndex("VERTEXLIGHT_ON")));
    // The x component belongs to the first vertex light, the lamp at x = 1.
    EXPECT_FLOAT_EQ(1.0f, values.GetVectorParam(kShaderVec4LightPosX0).x);
    EXPECT_FLOAT_EQ(0.25f, values.GetVectorParam(kShaderVec4LightAtten0).x);
    // At intensity 1 the vertex light colour arrives as 2, while the forward colour checked below
    // arrives as 1.
    EXPECT_FLOAT_EQ(2.0f, values.GetVectorParam(kShaderVecLightColor0).x);
    // The sun looks down +z: light comes from -z.
    EXPECT_FLOAT_EQ(-1.0f, values.GetVectorParam(kShaderVecWorldSpaceLightPos0).z);
    EXPECT_FLOAT_EQ(1.0f, values.GetVectorParam(kShaderVecLightColor0Forward).x);
    EXPECT_TRUE(GlobalShaderKeywords.IsEnabled(kLightKeywordDirectional));

    // This overwrites the position and colour slots the base set-up filled, so the sun has to be
    // checked before it. Index 1 is the lamp; its colour of 1 times the blend of 0.5 gives 0.5.
    SetupForwardAddLight(m_Active.lights[1], 0.5f);
    EXPECT_EQ(Vector4f(1, 0, 0, 1), values.GetVectorParam(kShaderVecWorldSpaceLightPos0));
    EXPECT_FLOAT_EQ(0.5f, values.GetVectorParam(kShaderVecLightColor0Forward).x);
    EXPECT_TRUE(GlobalShaderKeywords.IsEnabled(kLightKeywordPoint));
    // Keywords are global and would otherwise stay enabled for later tests.
    GlobalShaderKeywords.Reset();
}
}
