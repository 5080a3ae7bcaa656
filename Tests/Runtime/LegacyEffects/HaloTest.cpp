// Halos on the recording device: handles, the fade towards the camera, the cap on their number,
// layers and replacement renders.
#include <gtest/gtest.h>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/LegacyEffects/Halo.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/LegacyEffects/LegacyEffectsTestScope.h"

namespace
{
// Mirrors the bytes RenderHalos writes: 12 for the position, 4 for the colour and 8 for the
// coordinates. Draw casts the raw buffer to this type, so the order and size of the fields must
// follow the manager's vertex layout.
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};

class HaloTest : public testing::Test
{
protected:
    HaloTest() : m_Scope(kScopeShaders)
    {
        m_Manager = ProduceObject<HaloManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Manager);
        m_Manager->AwakeAfterLoad(0);
        SetManagerAtIndex(kHaloManager, m_Manager);
        m_Mapper = ProduceObject<ScriptMapper>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Mapper);
        SetManagerAtIndex(kScriptMapper, m_Mapper);
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText("Shader \"Hidden/Internal-Halo\" { SubShader { Pass { Blend One One } } }");
        m_Mapper->AddShader(shader, "Hidden/Internal-Halo");
        m_Camera = &MakeCamera("cam", false);
        // RenderHalos receives only the cull results, so the camera that the fade and the layer
        // test refer to must be made current beforehand.
        GetCameraListManager()->SetCurrentCamera(m_Camera);
    }
    // Empties both manager slots in the destructor body, before m_Scope is destroyed, so that its
    // teardown finds no halo manager or script mapper in them.
    ~HaloTest() override
    {
        SetManagerAtIndex(kHaloManager, nullptr);
        SetManagerAtIndex(kScriptMapper, nullptr);
    }

    // A halo whose centre lies at the camera-space depth, straight ahead.
    int AddHaloAtDepth(float depth, float size, const ColorRGBA32& color, uint32_t layerMask = 1)
    {
        // Camera space looks down -z, so a depth of -5 is five units in front of the camera and a
        // positive depth lies behind it.
        const Vector3f world = m_Camera->GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, depth));
        const int handle = m_Manager->AddHalo();
        m_Manager->UpdateHalo(handle, world, color, size, layerMask);
        return handle;
    }
    // Tells a draw from no draw by the device's draw count. The buffer is cleared first, so
    // vertices left by an earlier call cannot be mistaken for this one's.
    std::vector<HaloVertex> Draw(CullResults& results)
    {
        const int before = m_Scope.Device().dynamicVBO.drawCount;
        m_Scope.Device().dynamicVBO.vertices.clear();
        m_Manager->RenderHalos(results);
        if (m_Scope.Device().dynamicVBO.drawCount == before)
            return {};
        const RecordingDynamicVBO& vbo = m_Scope.Device().dynamicVBO;
        const HaloVertex* v = reinterpret_cast<const HaloVertex*>(vbo.vertices.data());
        return std::vector<HaloVertex>(v, v + vbo.vertices.size() / sizeof(HaloVertex));
    }
    std::vector<HaloVertex> Draw()
    {
        CullResults results;
        return Draw(results);
    }

    LegacyEffectsTestScope m_Scope;
    HaloManager* m_Manager;
    ScriptMapper* m_Mapper;
    Camera* m_Camera;
};

TEST_F(HaloTest, HandlesFollowTheLastEntry)
{
    // A new handle is one more than the last entry's, or 1 for an empty list. Of 1, 2, 3, deleting
    // 3 leaves 2 last and hands out 3 again; deleting 2 leaves 3 last, so the next is 4. A handle
    // can therefore come back after its halo is deleted.
    for (int deleted : {3, 2})
    {
        while (!m_Manager->GetEntries().empty())
            m_Manager->DeleteHalo(m_Manager->GetEntries().front().handle);
        EXPECT_EQ(1, m_Manager->AddHalo());
        EXPECT_EQ(2, m_Manager->AddHalo());
        EXPECT_EQ(3, m_Manager->AddHalo());
        m_Manager->DeleteHalo(deleted);
        EXPECT_EQ(deleted == 3 ? 3 : 4, m_Manager->AddHalo()) << deleted;
    }
}

TEST_F(HaloTest, AHaloCloserThanTwiceItsSizeFadesAndOneCloserThanItsSizeIsNotDrawn)
{
    // With size 1, k runs from 0 at distance 1 up to distance 2, where the fade ends. At 1.5, k is
    // 128 and the channel is (200 * 129) >> 8 = 100. At exactly 1 the channel is (200 * 1) >> 8 =
    // 0, yet the halo is still drawn, while 0.9 is skipped. The last case lies behind the camera.
    struct Case
    {
        float depth;
        int drawn;
        uint8_t channel;
    } cases[] = {
        {-1.5f, 1, uint8_t((200 * 129) >> 8)}, // k = 128
        {-1.0f, 1, uint8_t((200 * 1) >> 8)},   // k = 0
        {-2.0f, 1, 200},
        {-5.0f, 1, 200},
        {-0.9f, 0, 0},
        {3.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        while (!m_Manager->GetEntries().empty())
            m_Manager->DeleteHalo(m_Manager->GetEntries().front().handle);
        AddHaloAtDepth(c.depth, 1.0f, ColorRGBA32(200, 200, 200, 200));
        const std::vector<HaloVertex> v = Draw();
        ASSERT_EQ(size_t(c.drawn * 21), v.size()) << c.depth;
        if (c.drawn == 0)
            continue;
        EXPECT_EQ(ColorRGBA32(c.channel, c.channel, c.channel, c.channel), v[0].color) << c.depth;
        // The centre, raised by a third of the size towards the camera; the strip's ends doubled.
        EXPECT_NEAR(c.depth + 0.333f, v[0].position.z, 1e-4f);
        EXPECT_EQ(0.5f, v[0].u);
        // Vertex 2 sits on the left edge halfway up: u is 0, v is 0.5, and x is one full size left
        // of the centre. The size therefore acts as a half-width.
        EXPECT_EQ(0.0f, v[2].u);
        EXPECT_EQ(0.5f, v[2].v);
        EXPECT_NEAR(-1.0f, v[2].position.x, 1e-5f);
        EXPECT_NEAR(v[0].position.z, v[20].position.z, 1e-6f);
    }
}

TEST_F(HaloTest, AtMost3120HalosAreDrawn)
{
    // More halos than the cap. At 21 vertices each, 3120 halos make 65520 vertices, which 16-bit
    // indices can still address; one more would make 65541.
    for (int i = 0; i < 3200; ++i)
        AddHaloAtDepth(-10.0f, 1.0f, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(size_t(kMaxHalos) * 21, Draw().size());
}

TEST_F(HaloTest, ExcludedLayersAndReplacementRendersDrawNone)
{
    m_Camera->SetCullingMask(~(1u << 4));
    AddHaloAtDepth(-10.0f, 1.0f, ColorRGBA32(255, 255, 255, 255), 1u << 4);
    EXPECT_TRUE(Draw().empty());
    // The halo on layer 4 is still registered, so 21 vertices rather than 42 show that the mask
    // filters each halo on its own.
    AddHaloAtDepth(-10.0f, 1.0f, ColorRGBA32(255, 255, 255, 255), 1u);
    EXPECT_EQ(21u, Draw().size());
    // The visible halo was drawn just before with plain results, so the replacement shader alone
    // accounts for the empty result.
    CullResults replaced;
    Shader* replacement = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    replaced.replacementShader = replacement;
    EXPECT_TRUE(Draw(replaced).empty());
}

TEST_F(HaloTest, TheManagerDrawsAtQueue3000AndHalosAndLightsRegister)
{
    const CameraListManager::RenderQueueCallbacks& callbacks = GetCameraListManager()->GetRenderQueueCallbacks();
    auto found = callbacks.find(3000);
    ASSERT_NE(callbacks.end(), found);
    EXPECT_EQ(static_cast<Renderable*>(m_Manager), found->second);

    Halo& halo = MakeComponentObject<Halo>("glow", Vector3f(1, 2, 3), 5);
    ASSERT_EQ(1u, m_Manager->GetEntries().size());
    EXPECT_EQ(Vector3f(1, 2, 3), m_Manager->GetEntries()[0].position);
    EXPECT_EQ(1u << 5, m_Manager->GetEntries()[0].layerMask);
    EXPECT_EQ(5.0f, m_Manager->GetEntries()[0].size);
    // Moving the transform is enough to update the manager's entry; the halo needs no further
    // call.
    halo.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(Vector3f(4, 5, 6), m_Manager->GetEntries()[0].position);
    // Disabling removes the entry, which also leaves the list empty so that the light's halo below
    // is the only one.
    halo.SetEnabled(false);
    EXPECT_TRUE(m_Manager->GetEntries().empty());

    Light& light = MakeLight("lamp", kLightPoint, Vector3f(7, 8, 9));
    light.SetDrawHalo(true);
    ASSERT_EQ(1u, m_Manager->GetEntries().size());
    EXPECT_EQ(Vector3f(7, 8, 9), m_Manager->GetEntries()[0].position);
}
} // namespace
