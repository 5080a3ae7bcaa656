// The light culling of a camera's cull: which registered lights become active, in which order,
// with which screen rectangle, fade and flags, and which active lights each renderer gets.
#include <gtest/gtest.h>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/Camera/Scene/TestOcclusionKit.h"

namespace
{
// Sets up one camera whose frustum the tests place lights against by plain arithmetic, and runs
// the culling steps on it directly, without rendering. Lights come from MakeLight, and Cull
// returns the resulting list.
class LightCullingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A square window gives an aspect of 1, so the side planes lean 30 degrees from the view
        // axis just as the top and bottom ones do.
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, 64, 64));
        // At the origin looking along +z (its transform's forward), 60 degrees, near 0.3, far 20.
        m_Camera = &MakeCamera("camera", false);
        // With far at 20, a light at z 19 is still within the depth range and one at z 22 is
        // beyond it.
        m_Camera->SetFar(20.0f);
    }
    // With a query, the culling asks the occlusion kit as a camera with baked occlusion does,
    // after the camera's own visibility query succeeded or failed.
    const ActiveLights& Cull(OcclusionKit::Query* occlusionQuery = nullptr, bool queryFailed = false)
    {
        // The result lives in the fixture and is emptied here, so each call starts afresh. The
        // returned reference names that same list: a later call changes what an earlier reference
        // shows.
        m_Results.activeLights.Clear();
        m_Camera->CalculateCullingParameters(m_Results.sceneCullParameters);
        SceneCullingParameters& p = m_Results.sceneCullParameters;
        // Set after CalculateCullingParameters, which fills the same structure and could otherwise
        // overwrite these choices.
        p.useOcclusionCulling = occlusionQuery != nullptr;
        // A failed visibility query leaves useOcclusionCulling on and the query pointer set, but
        // turns off both the static and the dynamic part. CullLights must notice that and not ask
        // the kit.
        p.occlusionStatic = p.occlusionDynamic = occlusionQuery != nullptr && !queryFailed;
        p.occlusionQuery = occlusionQuery;
        // The shadow data has to be ready first, because CullLights takes it as an input.
        SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), m_Results, m_Results.shadowCullData);
        CullLights(m_Results.sceneCullParameters, m_Results.shadowCullData, m_Results.activeLights);
        return m_Results.activeLights;
    }
    // A spot light looking the way the camera does.
    Light& SpotAlongView(const char* name, const Vector3f& position) { return MakeLight(name, kLightSpot, position); }

    CameraTestScope m_Scope;
    Camera* m_Camera = nullptr;
    CullResults m_Results;
};

TEST_F(LightCullingTest, PointLightsNearTheFrustumFadeAndFarOnesAreDropped)
{
    // A side plane of the 60 degree square frustum through the origin; points along its outward
    // normal are that far outside it.
    const float s = 0.5f, c = 0.8660254f;
    // The left side plane holds the direction (-0.5, 0, 0.866), and its outward normal is (-0.866,
    // 0, -0.5): their dot product is 0.433 - 0.433 = 0. onPlane lies 10 units out along it, at z
    // 8.66, well between near and far.
    const Vector3f outward(-c, 0.0f, -s);
    const Vector3f onPlane(-s * 10.0f, 0.0f, c * 10.0f);
    const struct
    {
        // radiiOutside measures from the plane to the light's centre. With range 2, a value of 1.5
        // puts the centre 3 units out and the sphere's edge 1 unit out, half a radius, for a fade
        // of 0.5. At 2.0 the edge is a full radius out, the fade reaches 0 and the light is
        // dropped.
        const char* name;
        float radiiOutside;
        bool kept;
        float fade;
    } cases[] = {{"inside", -1.0f, true, 1.0f}, {"half a radius out", 1.5f, true, 0.5f}, {"two radii out", 2.0f, false, 0.0f}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        Light& light = MakeLight(k.name, kLightPoint, onPlane + outward * (2.0f * k.radiiOutside));
        light.SetRange(2.0f);
        const ActiveLights& active = Cull();
        ASSERT_EQ(k.kept ? 1u : 0u, active.lights.size());
        if (k.kept)
        {
            const ActiveLight& a = active.lights[0];
            // A light that is kept although its sphere misses the frustum is marked as off screen
            // and counted apart; the one inside keeps a fade of 1 and no mark.
            EXPECT_EQ(k.fade < 1.0f, a.isOffscreenVertexLight);
            EXPECT_NEAR(k.fade, a.visibilityFade, 1e-4f);
            EXPECT_EQ(k.fade < 1.0f ? 1 : 0, active.numOffScreenPointLights);
        }
        // The light stays registered after its round, so it is disabled to keep it out of the next
        // round's count.
        light.SetEnabled(false);
    }
}

TEST_F(LightCullingTest, TheFirstOfEqualDirectionalLightsIsMainAndComesFirst)
{
    // The point light is registered before the directional ones and must still end up behind them.
    // Among the two equally strong directional lights, the one registered first wins the main
    // place.
    MakeLight("lamp", kLightPoint, Vector3f(0, 0, 5));
    Light& first = MakeLight("first", kLightDirectionalType);
    Light& second = MakeLight("second", kLightDirectionalType);
    Light& weak = MakeLight("weak", kLightDirectionalType);
    weak.SetIntensity(0.5f);
    const ActiveLights& active = Cull();
    ASSERT_EQ(4u, active.lights.size());
    EXPECT_TRUE(active.hasMainLight);
    EXPECT_EQ(3, active.numDirLights);
    EXPECT_EQ(&first, active.lights[0].light);
    EXPECT_EQ(&second, active.lights[1].light);
    EXPECT_EQ(&weak, active.lights[2].light);
    EXPECT_EQ(1, active.numPointLights);
}

TEST_F(LightCullingTest, WithoutAnImportantDirectionalLightThereIsNoMainLight)
{
    Light& a = MakeLight("a", kLightDirectionalType);
    Light& b = MakeLight("b", kLightDirectionalType);
    // Being not important costs the lights the main role and nothing else: both stay in the list,
    // in the order they were registered.
    a.SetRenderMode(kLightRenderNotImportant);
    b.SetRenderMode(kLightRenderNotImportant);
    const ActiveLights& active = Cull();
    EXPECT_FALSE(active.hasMainLight);
    ASSERT_EQ(2u, active.lights.size());
    EXPECT_EQ(&a, active.lights[0].light);
}

TEST_F(LightCullingTest, LightsThatCannotLightTheViewAreSkipped)
{
    // Every light here sits at z 5 on the view axis, so its position cannot be the reason it is
    // skipped. The reasons are an intensity of 0.005, an empty culling mask, baked-only lighting
    // that is already in the lightmaps, and the area type.
    Light& dim = MakeLight("dim", kLightPoint, Vector3f(0, 0, 5));
    dim.SetIntensity(0.005f);
    Light& masked = MakeLight("masked", kLightPoint, Vector3f(0, 0, 5));
    masked.SetCullingMask(0);
    Light& baked = MakeLight("baked", kLightPoint, Vector3f(0, 0, 5));
    baked.SetAlreadyLightmapped(true);
    baked.SetLightmappingMode(kLightmappingBakedOnly);
    MakeLight("area", kLightArea, Vector3f(0, 0, 5));
    EXPECT_TRUE(Cull().lights.empty());
}

TEST_F(LightCullingTest, APointLightTooSmallOnTheScreenIsDropped)
{
    Light& speck = MakeLight("speck", kLightPoint, Vector3f(0, 0, 19));
    // At z 19 the view is 2 * 19 * tan 30 = 21.9 units wide. A sphere of range 5e-5 covers under a
    // hundred-thousandth of that, while range 1 gives 2 / 21.9, about 0.09 of the width, which
    // fits the limits checked below.
    speck.SetRange(5e-5f);
    EXPECT_TRUE(Cull().lights.empty());
    speck.SetRange(1.0f);
    const ActiveLights& active = Cull();
    ASSERT_EQ(1u, active.lights.size());
    const Rectf& r = active.lights[0].screenRect;
    // The rectangle is in fractions of the screen, so a light on the view axis has its centre at
    // 0.5.
    EXPECT_NEAR(0.5f, r.x + r.width * 0.5f, 1e-3f);
    EXPECT_GT(r.width, 0.05f);
    EXPECT_LT(r.width, 0.2f);
}

TEST_F(LightCullingTest, ASpotLightBeyondTheFarPlaneIsKeptButNotVisible)
{
    // The spot starts 2 units behind the far plane and shines away from the camera, so nothing it
    // lights can be seen. It still takes a place in the list and in numSpotLights, with visible
    // off and an empty rectangle.
    Light& spot = SpotAlongView("beyond", Vector3f(0, 0, 22));
    spot.SetRange(5.0f);
    const ActiveLights& active = Cull();
    ASSERT_EQ(1u, active.lights.size());
    const ActiveLight& a = active.lights[0];
    EXPECT_FALSE(a.visible);
    EXPECT_EQ(0.0f, a.screenRect.width);
    EXPECT_EQ(0.0f, a.screenRect.x);
    EXPECT_EQ(1, active.numSpotLights);
    EXPECT_TRUE(a.intersectsFar);
}

TEST_F(LightCullingTest, ALightBakedInAutomaticModeOutsideTheShadowRangeIsNotVisible)
{
    // Without quality settings the shadow distance is 0: nothing is in shadow range.
    Light& baked = MakeLight("baked", kLightPoint, Vector3f(0, 0, 5));
    baked.SetAlreadyLightmapped(true);
    // The control for the baked light: it is out of shadow range too and yet visible, so distance
    // alone hides nothing. It takes the baked data together with the automatic mode.
    MakeLight("realtime", kLightPoint, Vector3f(1, 0, 5));
    const ActiveLights& active = Cull();
    ASSERT_EQ(2u, active.lights.size());
    EXPECT_FALSE(active.lights[0].visible);
    EXPECT_EQ(kLightmappingAuto, active.lights[0].lightmappingForRender);
    EXPECT_TRUE(active.lights[1].visible);
    EXPECT_FALSE(active.lights[1].insideShadowRange);
}

TEST_F(LightCullingTest, ANearPointLightReachesTheNearPlane)
{
    // Its default range of 10 makes the light span z -9 to 11, which crosses the near plane at 0.3
    // and stops short of the far plane at 20.
    MakeLight("near", kLightPoint, Vector3f(0, 0, 1));
    const ActiveLights& active = Cull();
    ASSERT_EQ(1u, active.lights.size());
    EXPECT_TRUE(active.lights[0].intersectsNear);
    EXPECT_FALSE(active.lights[0].intersectsFar);
}

// The kit hides a light by its box, then its sphere query keeps the lights it names; lights near
// the view but off it are never asked about.
TEST_F(LightCullingTest, WithOcclusionTheKitsBoxAndSphereQueriesDecideWhichLightsAreVisible)
{
    TestOcclusionKit kit;
    alignas(16) static unsigned char block[64];
    OcclusionKit::Query* query = kit.ConstructQuery(block, nullptr);

    Light& sun = MakeLight("sun", kLightDirectionalType);
    Light& open = MakeLight("open", kLightPoint, Vector3f(0, 0, 5));
    MakeLight("box hidden", kLightPoint, Vector3f(1, 0, 5));
    Light& spot = SpotAlongView("spot", Vector3f(0, 0, 2));
    MakeLight("sphere hidden", kLightPoint, Vector3f(-1, 0, 5));
    // Half a radius outside a side plane, as in the fade case above.
    const Vector3f onPlane(-0.5f * 10.0f, 0.0f, 0.8660254f * 10.0f), outward(-0.8660254f, 0.0f, -0.5f);
    // The centre is 3 units outside the plane and the range 2, so this light is kept as an
    // off-screen one and does not appear among the spheres given to the kit.
    Light& near = MakeLight("near the view", kLightPoint, onPlane + outward * 3.0f);
    near.SetRange(2.0f);

    // Hides exactly the box centred on (1, 0, 5). The exact comparison works because a range of 10
    // gives the bounds -9 to 11 and -5 to 15, whose midpoints have no rounding error.
    kit.boxVisible = [](const Vector3f& minimum, const Vector3f& maximum) {
        const Vector3f centre = (minimum + maximum) * 0.5f;
        return !(centre.x == 1.0f && centre.z == 5.0f);
    };
    // Out of order, with an index the kit was never given (the list holds one entry per sphere).
    kit.visibleSpheres = [](const std::vector<Vector4f>&) { return std::vector<int32_t>{1, 99, 0}; };
    const ActiveLights& active = Cull(query);
    // Three spheres reach the kit: 0 is open, 1 the spot and 2 the light the sphere query will
    // hide. The light whose box was hidden is already gone, and sun and near are not asked about.
    ASSERT_EQ(3u, kit.lastSpheres.size());
    EXPECT_EQ(Vector3f(0, 0, 5), Vector3f(kit.lastSpheres[0].x, kit.lastSpheres[0].y, kit.lastSpheres[0].z));
    EXPECT_EQ(10.0f, kit.lastSpheres[0].w);
    // The factor is 1 / cos 15 degrees: the rim of a 30 degree cone of length 10 lies 10.35 from
    // its tip, farther than the range itself.
    EXPECT_NEAR(10.0f * 1.0352762f, kit.lastSpheres[1].w, 1e-4f) << "a spot light's sphere reaches its cone's rim";
    EXPECT_EQ(-1.0f, kit.lastSpheres[2].x);
    // The answer {1, 99, 0} turns into spot, then open, in the kit's order; 99 is ignored and 2,
    // not being named, is culled. The directional light stays in front and the off-screen light
    // comes last.
    ASSERT_EQ(4u, active.lights.size());
    EXPECT_EQ(&sun, active.lights[0].light);
    EXPECT_EQ(&spot, active.lights[1].light);
    EXPECT_EQ(&open, active.lights[2].light);
    EXPECT_EQ(&near, active.lights[3].light);
    EXPECT_EQ(1, active.numSpotLights);
    EXPECT_EQ(1, active.numPointLights);
    EXPECT_EQ(1, active.numOffScreenPointLights);

    // A kit that sees nothing leaves the directional and off-screen lights; without occlusion
    // culling, or after the camera's query failed, the kit is not asked.
    kit.visibleSpheres = [](const std::vector<Vector4f>&) { return std::vector<int32_t>{}; };
    EXPECT_EQ(2u, Cull(query).lights.size());
    // Remembered so that the two culls that follow, both returning all six lights, can be shown
    // not to have made another sphere query.
    const int asked = kit.sphereQueries;
    EXPECT_EQ(6u, Cull().lights.size());
    EXPECT_EQ(6u, Cull(query, true).lights.size());
    EXPECT_EQ(asked, kit.sphereQueries);
    kit.DestroyQuery(query);
}

TEST_F(LightCullingTest, ObjectLightIndicesByMaskBoundsAndRendererKind)
{
    MakeLight("sun", kLightDirectionalType);
    Light& layered = MakeLight("layered", kLightDirectionalType);
    layered.SetCullingMask(1u << 3);
    MakeLight("near", kLightPoint, Vector3f(0, 0, 5));
    MakeLight("far", kLightPoint, Vector3f(6, 0, 15));
    SpotAlongView("spot", Vector3f(0, 0, 2));
    const ActiveLights& active = Cull();
    // The active order differs from the order of registration: 0 is sun, 1 layered, 2 spot, 3 near
    // and 4 far. The expected lists below hold these positions.
    ASSERT_EQ(5u, active.lights.size());

    const AABB local(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    const struct
    {
        const char* name;
        Vector3f position;
        int rendererType;
        uint32_t layerMask;
        bool lightmapped;
        // At (0, 0, 5) the far light is 11.7 away, beyond its range of 10. At (6, 0, 12) the near
        // light is 9.2 away and still reaches, while the spot's axis is missed by about 31
        // degrees. The layered light joins only when the renderer's mask has bit 3.
        std::vector<int32_t> expected;
    } cases[] = {
        {"in the spot cone and near the point light", Vector3f(0, 0, 5), kRendererMesh, 1u, false, {0, 2, 3}},
        {"on layer 3", Vector3f(0, 0, 5), kRendererMesh, 1u << 3, false, {0, 1, 2, 3}},
        {"beside the far light, outside the cone", Vector3f(6, 0, 12), kRendererMesh, 1u, false, {0, 3, 4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Matrix4x4f world;
        world.SetTranslate(c.position);
        dynamic_array<int32_t> indices(kMemTempAlloc);
        FindObjectLightIndices(active, AABB(c.position, local.m_Extent), local, world, 1.0f, c.rendererType, c.layerMask, c.lightmapped,
                               false, indices);
        // Copied into a standard vector so that a mismatch is compared and printed as a whole,
        // order included.
        std::vector<int32_t> got(indices.begin(), indices.end());
        EXPECT_EQ(c.expected, got);
    }
}

TEST_F(LightCullingTest, ASpriteIsTouchedByEveryPointLightWhoseBoxOverlapsIt)
{
    Light& lamp = MakeLight("lamp", kLightPoint, Vector3f(0, 0, 5));
    lamp.SetRange(2.0f);
    const ActiveLights& active = Cull();
    ASSERT_EQ(1u, active.lights.size());
    // The box corners overlap the light's box but lie outside its sphere.
    const Vector3f corner(1.9f, 1.9f, 3.1f);
    const AABB local(Vector3f(0, 0, 0), Vector3f(0.05f, 0.05f, 0.05f));
    Matrix4x4f world;
    world.SetTranslate(corner);
    // The renderer is 1.9 from the lamp on each axis, inside the light's box of half size 2, but
    // 3.3 away in a straight line, outside its sphere. The sprite is tested against the box alone
    // and gets the light; the mesh is tested more closely and does not.
    for (const auto& [type, expected] : {std::pair{int(kRendererSprite), 1u}, std::pair{int(kRendererMesh), 0u}})
    {
        dynamic_array<int32_t> indices(kMemTempAlloc);
        FindObjectLightIndices(active, AABB(corner, local.m_Extent), local, world, 1.0f, type, 1u, false, false, indices);
        EXPECT_EQ(expected, indices.size()) << "renderer type " << type;
    }
}
}
