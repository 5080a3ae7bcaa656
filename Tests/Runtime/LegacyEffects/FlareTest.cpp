// Lens flares on the recording device: the fade steps of each camera, what counts as visible,
// the rays cast through the ray-cast module, the texture layouts and the quads drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/LegacyEffects/Flare.h"
#include "Runtime/LegacyEffects/FlareManager.h"
#include "Runtime/LegacyEffects/LensFlare.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/LegacyEffects/FakeRaycast.h"
#include "Tests/Runtime/LegacyEffects/LegacyEffectsTestScope.h"

namespace
{
// Vertices() lays this struct over the raw bytes the recording device keeps, so its fields must
// stay in the order and size the flare code writes: 12 bytes of position, 4 of colour and 8 of
// texture coordinates, 24 in all.
struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};

// Puts a time manager and a script mapper into their manager slots for one test, so that fades
// advance by a known step and the flare shader is found by name.
class FlareTest : public testing::Test
{
protected:
    FlareTest() : m_Scope(kScopeShaders)
    {
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, 100, 100));
        TimeManager::RegisterClass();
        m_Time = ProduceObject<TimeManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Time);
        m_Time->ResetToDefaults();
        // Ten captured frames a second fix the delta time at 0.1 s whatever the real clock says.
        // The expected fades all rest on that step, and the Update below makes it current.
        m_Time->SetCaptureFramerate(10);
        m_Time->Update();
        SetManagerAtIndex(kTimeManager, m_Time);

        m_Mapper = ProduceObject<ScriptMapper>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Mapper);
        SetManagerAtIndex(kScriptMapper, m_Mapper);
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        // The name has to match the one given to AddShader below. The shader is a bare pass,
        // enough for a device that records calls instead of drawing.
        shader->SetText("Shader \"Hidden/Internal-Flare\" { SubShader { Pass { Blend One One } } }");
        m_Mapper->AddShader(shader, "Hidden/Internal-Flare");
        m_Texture = NewTexture();
    }
    ~FlareTest() override
    {
        // This body runs before m_Scope is destroyed, so the slots are already empty when the
        // scope takes its own state down.
        SetManagerAtIndex(kTimeManager, nullptr);
        SetManagerAtIndex(kScriptMapper, nullptr);
    }

    static Texture2D* NewTexture(int size = 64)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->ResetToDefaults();
        EXPECT_TRUE(texture->InitTexture(size, size, kTexFormatRGBA32, 0));
        return texture;
    }
    Flare* NewFlare(Texture* texture)
    {
        Flare* flare = static_cast<Flare*>(Object::CreateByClassID(Flare::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        flare->ResetToDefaults();
        flare->SetTexture(texture);
        return flare;
    }
    // An orthographic camera at the origin, 10 units across, with a flare layer.
    Camera& MakeFlareCamera()
    {
        // The camera comes without being activated, so that the flare layer is in place before
        // Activate. In the 100 x 100 window an orthographic size of 5 is half the height, so the
        // view runs from -5 to 5 on both axes.
        Camera& camera = MakeCamera("cam", false, false);
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5);
        camera.SetFar(50);
        AddComponentTo<FlareLayer>(camera.GetGameObject());
        camera.GetGameObject().Activate();
        return camera;
    }
    LensFlare& MakeLensFlare(const Vector3f& position, uint32_t layer = 0)
    {
        // The test's shared texture goes into a new Flare for each call, so two lens flares made
        // here differ in their Flare but not in their texture.
        return MakeComponentObject<LensFlare>("flare", position, layer, true,
                                              [&](LensFlare& flare) { flare.SetFlare(NewFlare(m_Texture)); });
    }
    static void Render(Camera& camera)
    {
        // Render takes the results that Cull filled for the same camera, so one call here is one
        // whole frame and one fade step.
        CullResults results;
        camera.Cull(results);
        camera.Render(results, kRenderFlagSetRenderTarget);
    }
    std::vector<FlareVertex> Vertices()
    {
        // Copies what the device has recorded, so later draws can't change the returned vertices.
        // The division drops any incomplete vertex at the end.
        const RecordingDynamicVBO& vbo = m_Scope.Device().dynamicVBO;
        const FlareVertex* v = reinterpret_cast<const FlareVertex*>(vbo.vertices.data());
        return std::vector<FlareVertex>(v, v + vbo.vertices.size() / sizeof(FlareVertex));
    }

    // Declared first, so it is built before the objects below are made and destroyed after the
    // destructor body has emptied the slots.
    LegacyEffectsTestScope m_Scope;
    TimeManager* m_Time;
    ScriptMapper* m_Mapper;
    Texture2D* m_Texture;
};

// At 0.1 s a render, a visible flare gains 0.3 and stops at 1, hence 0.9 and then 1.0. A hidden
// one loses 0.15: six renders leave 0.1 and the seventh ends at 0.
TEST_F(FlareTest, AVisibleFlareFadesInInFourRendersAndOutInSeven)
{
    ASSERT_FLOAT_EQ(0.1f, m_Time->GetDeltaTime());
    FakeRaycast raycast;
    Camera& camera = MakeFlareCamera();
    LensFlare& flare = MakeLensFlare(Vector3f(1, 1, 10));
    const float in[] = {0.3f, 0.6f, 0.9f, 1.0f};
    for (float expected : in)
    {
        Render(camera);
        EXPECT_NEAR(expected, GetFlareManager().GetFade(camera, flare.GetHandle()), 1e-5f);
    }
    // From here on each ray reports a hit, which hides the flare although neither it nor the
    // camera has moved.
    raycast.hits = true;
    int renders = 0;
    // The limit of 20 ends the loop if the fade never reaches zero, so the test then fails on the
    // count instead of hanging.
    while (GetFlareManager().GetFade(camera, flare.GetHandle()) > 0.0f && renders < 20)
    {
        Render(camera);
        ++renders;
    }
    EXPECT_EQ(7, renders);
}

TEST_F(FlareTest, AFlareOnOneOfItsIgnoredLayersKeepsItsFadeAndIsNeverDrawn)
{
    Camera& camera = MakeFlareCamera();
    // The reset ignore layers are 1 and 2.
    LensFlare& flare = MakeLensFlare(Vector3f(0, 0, 10), 1);
    // Two renders leave room for a fade begun in the first to show up as a draw in the second.
    Render(camera);
    Render(camera);
    EXPECT_EQ(0.0f, GetFlareManager().GetFade(camera, flare.GetHandle()));
    EXPECT_EQ(0, m_Scope.Device().dynamicVBO.drawCount);
}

// The view spans -5 to 5, so a point at 5 or -5 lies exactly on the viewport border and counts as
// outside, while 4.9 is just within. The last case is centred but at depth 60, past the far plane
// at 50.
TEST_F(FlareTest, APointOnTheViewportBorderOrBeyondTheFarPlaneIsHidden)
{
    Camera& camera = MakeFlareCamera();
    struct Case
    {
        Vector3f position;
        bool visible;
    } cases[] = {
        {Vector3f(5, 0, 10), false}, {Vector3f(-5, 0, 10), false}, {Vector3f(0, 5, 10), false},
        {Vector3f(0, -5, 10), false}, {Vector3f(4.9f, 4.9f, 10), true}, {Vector3f(0, 0, 60), false},
    };
    for (const Case& c : cases)
    {
        LensFlare& flare = MakeLensFlare(c.position);
        Render(camera);
        // One render is enough to tell, because the first step already lifts a visible flare from
        // 0 to 0.3.
        EXPECT_EQ(c.visible, GetFlareManager().GetFade(camera, flare.GetHandle()) > 0.0f) << c.position.x << ", " << c.position.y;
        // Takes this flare out before the next case, so each render deals with one flare.
        flare.GetGameObject().Deactivate(0);
    }
}

TEST_F(FlareTest, AFlareThatMovesBeyondTheFarPlaneFadesOut)
{
    Camera& camera = MakeFlareCamera();
    LensFlare& flare = MakeLensFlare(Vector3f(0, 0, 10));
    Render(camera);
    Render(camera);
    // Two renders have brought the fade to 0.6. One render out of range takes off 0.15, which
    // leaves the 0.45 expected below.
    flare.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(0, 0, 60));
    Render(camera);
    EXPECT_NEAR(0.45f, GetFlareManager().GetFade(camera, flare.GetHandle()), 1e-5f);
}

TEST_F(FlareTest, RaysGoToThePointOrAgainstTheDirectionOnTheLayersNotIgnored)
{
    FakeRaycast raycast;
    Camera& camera = MakeFlareCamera();
    // A 3-4-5 triangle: from the camera at the origin the point is 5 away, in direction (0, 3/5,
    // 4/5).
    LensFlare& point = MakeLensFlare(Vector3f(0, 3, 4));
    point.SetIgnoreLayers(1u << 5);
    point.RefreshFlare();
    Render(camera);
    ASSERT_EQ(1u, raycast.casts.size());
    EXPECT_FLOAT_EQ(5.0f, raycast.casts[0].distance);
    EXPECT_FLOAT_EQ(0.6f, raycast.casts[0].ray.direction.y);
    EXPECT_FLOAT_EQ(0.8f, raycast.casts[0].ray.direction.z);
    // The mask passed to the ray names the layers that can block it, so it is the complement of
    // the ignored ones: every bit but bit 5.
    EXPECT_EQ(~(1u << 5), raycast.casts[0].layerMask);

    // With the point flare off and the list cleared, the next render's single ray can only come
    // from the directional flare.
    point.GetGameObject().Deactivate(0);
    raycast.casts.clear();
    // A directional flare shines from its +z axis: the camera looks up it, against -z.
    MakeComponentObject<LensFlare>("sun", Vector3f(0, 0, 0), 0, true, [&](LensFlare& flare) {
        flare.SetDirectional(true);
        flare.SetFlare(NewFlare(m_Texture));
        // The quaternion (0, 1, 0, 0) is a half turn about y, so the flare's +z axis points along
        // world -z. The ray runs against it, towards +z, with a fixed length because a direction
        // has no distance.
        flare.GetGameObject().GetTransformPtr()->SetRotation(Quaternionf(0, 1, 0, 0));
    });
    Render(camera);
    ASSERT_EQ(1u, raycast.casts.size());
    EXPECT_FLOAT_EQ(10000.0f, raycast.casts[0].distance);
    EXPECT_NEAR(1.0f, raycast.casts[0].ray.direction.z, 1e-5f);
}

TEST_F(FlareTest, ConsecutiveFlaresWithOneTextureApplyThePassOnce)
{
    Camera& camera = MakeFlareCamera();
    MakeLensFlare(Vector3f(1, 0, 10));
    MakeLensFlare(Vector3f(-1, 0, 10));
    // This frame lifts both fades above zero, so that there is something to draw when RenderFlares
    // is called by hand.
    Render(camera);
    // RenderFlares is called here outside Camera::Render, so the test sets the current camera
    // itself. The calls are cleared next, leaving only those of the flare pass to count.
    GetCameraListManager()->SetCurrentCamera(&camera);
    m_Scope.Device().ClearCalls();
    const int draws = m_Scope.Device().dynamicVBO.drawCount;
    GetFlareManager().RenderFlares();
    // Sharing a pass does not merge the quads: each flare still has its own draw.
    EXPECT_EQ(draws + 2, m_Scope.Device().dynamicVBO.drawCount);
    EXPECT_EQ(1, m_Scope.Device().CountCalls("ApplyBlendState"));

    // The third flare brings a second texture. Two flares with the first texture and one with the
    // other make two runs, hence two passes for three flares.
    MakeComponentObject<LensFlare>("other", Vector3f(0, 1, 10), 0, true,
                                   [&](LensFlare& flare) { flare.SetFlare(NewFlare(NewTexture(32))); });
    Render(camera);
    GetCameraListManager()->SetCurrentCamera(&camera);
    m_Scope.Device().ClearCalls();
    GetFlareManager().RenderFlares();
    EXPECT_EQ(2, m_Scope.Device().CountCalls("ApplyBlendState"));
}

// An element's centre is the point scaled by 1 minus its position. For the point (2, 1), position
// 0 gives (2, 1), position 1 gives (0, 0) and position 2 gives (-2, -1).
TEST_F(FlareTest, AnElementAtPositionOneSitsAtTheViewCentreAndTwoMirrorsThePoint)
{
    Flare* flare = NewFlare(m_Texture);
    flare->GetElements().assign(3, FlareElement());
    flare->GetElements()[1].m_Position = 1;
    flare->GetElements()[2].m_Position = 2;
    // DrawFlare is called directly, without RenderFlares, so the material is fetched by hand
    // first.
    GetFlareManager().GetMaterial();
    flare->DrawFlare(Vector3f(2, 1, -10), 1, ColorRGBAf(1, 1, 1, 1), VertexChannelBindings());
    const std::vector<FlareVertex> v = Vertices();
    // Three elements of four corners each. The index element * 4 + i below relies on the quads
    // being stored in element order.
    ASSERT_EQ(12u, v.size());
    // The mean of a quad's four corners is its centre, whatever order the corners come in.
    const auto centre = [&](int element) {
        Vector3f sum(0, 0, 0);
        for (int i = 0; i < 4; ++i)
            sum = sum + v[size_t(element * 4 + i)].position;
        return sum * 0.25f;
    };
    EXPECT_NEAR(2.0f, centre(0).x, 1e-5f);
    EXPECT_NEAR(1.0f, centre(0).y, 1e-5f);
    EXPECT_NEAR(0.0f, centre(1).x, 1e-5f);
    EXPECT_NEAR(0.0f, centre(1).y, 1e-5f);
    EXPECT_NEAR(-2.0f, centre(2).x, 1e-5f);
    EXPECT_NEAR(-1.0f, centre(2).y, 1e-5f);
    // Half size 0.5 * -10 * 0.01 with zoom at brightness 1.
    EXPECT_NEAR(2.0f + 0.05f, v[0].position.x, 1e-5f);
    EXPECT_EQ(2, m_Scope.Device().dynamicVBO.renderMode);
}

TEST_F(FlareTest, TextureLayoutsDivideTheTextureIntoImages)
{
    // Half a texel of a 64 x 32 texture. Rects are drawn in by this much so that filtering does
    // not pick up the neighbouring image.
    const float hx = 1.0f / 128, hy = 1.0f / 64;
    // Images count from the upper left, row by row, while v grows upwards. In layout 5, a 4 x 4
    // grid, image 5 is the second column of the second row: u from 0.25 to 0.5 and v from 0.5 to
    // 0.75. Layout 1 leaves some edges without the inset, for example u 0 and v 1 of image 0.
    struct Case
    {
        int layout;
        uint32_t image;
        FlareImageRect expected;
    } cases[] = {
        {3, 1, {0.5f + hx, 1 - hx, 0.5f + hy, 1 - hy}},
        {3, 2, {hx, 0.5f - hx, hy, 0.5f - hy}},
        {0, 0, {hx, 1 - hx, 0.5f + hy, 1 - hy}},
        {0, 4, {0.5f + hx, 1 - hx, hy, 0.25f - hy}},
        {1, 0, {0, 1 - hx, 0.5f + hy, 1}},
        {1, 2, {0, 0.5f - hx, hy, 0.25f}},
        {1, 4, {0.75f + hx, 1 - hx, 0.375f + hy, 0.5f - hy}},
        {5, 5, {0.25f + hx, 0.5f - hx, 0.5f + hy, 0.75f - hy}},
    };
    for (const Case& c : cases)
    {
        const FlareImageRect r = GetFlareImageRect(c.layout, c.image, hx, hy);
        EXPECT_FLOAT_EQ(c.expected.u0, r.u0) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(c.expected.u1, r.u1) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(c.expected.vBottom, r.vBottom) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(c.expected.vTop, r.vTop) << c.layout << "/" << c.image;
    }
}

TEST_F(FlareTest, AFreedEntryIsReusedWithItsFadesBackAtZero)
{
    FlareManager& manager = GetFlareManager();
    Camera& camera = MakeFlareCamera();
    LensFlare& first = MakeLensFlare(Vector3f(0, 0, 10));
    Render(camera);
    const int index = first.GetHandle();
    EXPECT_GT(manager.GetFade(camera, index), 0.0f);
    // Disabling gives the entry back to the manager and leaves the flare with the handle -1, so
    // the index has to be saved beforehand.
    first.SetEnabled(false);
    EXPECT_EQ(-1, first.GetHandle());
    LensFlare& second = MakeLensFlare(Vector3f(0, 0, 10));
    EXPECT_EQ(index, second.GetHandle());
    // No render lies between the registration and this check. Without a reset the second flare
    // would start with the fade the first one had reached.
    EXPECT_EQ(0.0f, manager.GetFade(camera, index));
}

TEST_F(FlareTest, ALightWithAFlareRegistersAnEntry)
{
    Light& light = MakeLight("lamp", kLightPoint, Vector3f(1, 2, 3));
    light.SetFlare(NewFlare(m_Texture)->GetInstanceID());
    bool found = false;
    // The entry is sought by its contents, with the used flag checked as well. An ignore mask of 6
    // is bits 1 and 2, the same layers a lens flare ignores after a reset.
    for (const FlareEntry& entry : GetFlareManager().GetEntries())
        found |= entry.used && entry.position == Vector3f(1, 2, 3) && entry.ignoreLayers == 6;
    EXPECT_TRUE(found);
}
} // namespace
