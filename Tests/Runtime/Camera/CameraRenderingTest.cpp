/*
 * Checks one camera at a time against a recording graphics device: which rendering path and HDR
 * mode it settles on, what culling parameters it computes, and what Render leaves behind on the
 * device. The tests steer these results through the global g_GraphicsCaps and a QualitySettings
 * manager, both of which the fixture sets up and puts back. Where a test renders, Cull comes
 * first, because it fills the CullResults that Render takes.
 */
#include "Runtime/Camera/Camera.h"

#include <gtest/gtest.h>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Shaders/LastSetPass.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"

namespace
{
class CameraRenderingTest : public testing::Test
{
protected:
    // Members are initialised in the order of their declaration, so m_Scope is built before the
    // caps are copied and the copy includes whatever the scope changed in them. The destructor
    // body runs before the members are destroyed, so the caps are restored while the scope still
    // exists.
    CameraRenderingTest() : m_SavedCaps(g_GraphicsCaps)
    {
        QualitySettings::RegisterClass();
        m_Quality = ProduceObject<QualitySettings>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Quality);
        m_Quality->ResetToDefaults();
        // The settings are registered only once they have an instance id and default values, so
        // code that looks up the manager finds them complete.
        SetManagerAtIndex(kQualitySettings, m_Quality);
    }
    ~CameraRenderingTest() override
    {
        // Empties the global slot, so that a later test does not pick up this fixture's settings.
        SetManagerAtIndex(kQualitySettings, nullptr);
        g_GraphicsCaps = m_SavedCaps;
    }
    // Changes the current quality level only, in place; the other levels keep their sample counts.
    void SetAntiAliasing(int samples) { m_Quality->GetLevels()[m_Quality->GetCurrentIndex()].antiAliasing = samples; }

    CameraTestScope m_Scope;
    GraphicsCaps m_SavedCaps;
    QualitySettings* m_Quality;
};

TEST_F(CameraRenderingTest, RenderingPathFallsBackWithTheProjectionAndShaderLevel)
{
    struct Case
    {
        const char* name;
        int path;
        bool ortho;
        bool deferredCaps;
        int shaderLevel;
        bool renderTextures;
        int expected;
    };
    // Path 2 holds only with a perspective projection, the deferred capability and render
    // textures; if one is absent it drops to 1. Path 1 in turn needs shader level 20 or more, or
    // it drops to 0. The orthographic row at level 10 takes both steps, from 2 to 1 to 0, and
    // level 19 tests the edge just below the limit.
    const Case cases[] = {
        {"deferred", 2, false, true, 30, true, 2},
        {"deferred orthographic", 2, true, true, 30, true, 1},
        {"deferred without the capability", 2, false, false, 30, true, 1},
        {"deferred without render textures", 2, false, true, 30, false, 1},
        {"forward", 1, false, true, 30, true, 1},
        {"forward below level 20", 1, false, true, 19, true, 0},
        {"deferred orthographic below level 20", 2, true, true, 10, true, 0},
        {"vertex lit", 0, false, true, 30, true, 0},
    };
    // One camera serves all the rows. That works because each row sets all five inputs again, so
    // nothing carries over from the row before.
    Camera& camera = MakeCamera("cam", false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_GraphicsCaps.supportsDeferredLighting = c.deferredCaps;
        g_GraphicsCaps.shaderLevel = c.shaderLevel;
        g_GraphicsCaps.supportsRenderTextures = c.renderTextures;
        camera.SetRenderingPath(c.path);
        camera.SetOrthographic(c.ortho);
        EXPECT_EQ(c.expected, camera.CalculateRenderingPath());
    }
}

TEST_F(CameraRenderingTest, HDRWithMultisamplingIsOffOnForwardAndOnForDeferred)
{
    g_GraphicsCaps.supportsDeferredLighting = true;
    g_GraphicsCaps.supportsRenderTextures = true;
    g_GraphicsCaps.shaderLevel = 30;
    // With the format supported, only the sample count and the path decide at first: 4 samples
    // turn HDR off on path 1 but not on path 2, and 0 samples turn it back on for path 1.
    g_GraphicsCaps.supportsRenderTextureFormat[m_Scope.Device().GetDefaultHDRRTFormat()] = true;
    Camera& camera = MakeCamera("cam", false);
    camera.SetHDR(true);
    SetAntiAliasing(4);
    camera.SetRenderingPath(1);
    EXPECT_FALSE(camera.IsHDREnabled());
    camera.SetRenderingPath(2);
    EXPECT_TRUE(camera.IsHDREnabled());
    SetAntiAliasing(0);
    camera.SetRenderingPath(1);
    EXPECT_TRUE(camera.IsHDREnabled());
    // The camera had HDR on just before this with the same path and sample count, so the missing
    // format alone must turn it off.
    g_GraphicsCaps.supportsRenderTextureFormat[m_Scope.Device().GetDefaultHDRRTFormat()] = false;
    EXPECT_FALSE(camera.IsHDREnabled());
}

TEST_F(CameraRenderingTest, LoadingAnHDRCameraWarnsAboutWhatItCannotUse)
{
    g_GraphicsCaps.supportsRenderTextureFormat[m_Scope.Device().GetDefaultHDRRTFormat()] = false;
    // Both obstacles are present at once, 2 samples on path 1 and no HDR format, so loading must
    // log both warnings, the one about antialiasing first.
    SetAntiAliasing(2);
    Camera& camera = MakeCamera("cam", false);
    camera.SetRenderingPath(1);
    camera.SetHDR(true);
    // Capturing starts after the setters, so the two messages counted come from AwakeAfterLoad.
    TestLogCapture log;
    camera.AwakeAfterLoad(0);
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render without HDR "
              "buffers. Disable Antialiasing in the Quality settings if you want to use HDR.",
              log.messages()[0]);
    EXPECT_EQ("HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.",
              log.messages()[1]);
}

TEST_F(CameraRenderingTest, ClearFlagsDecideWhetherTheCameraDrawsStraightIntoTheBackBuffer)
{
    Camera& camera = MakeCamera("cam", false);
    camera.SetRenderingPath(1);
    // Path and caps stay the same through the test, so the change from direct to not direct comes
    // from the clear flags alone.
    camera.SetClearFlags(3);
    EXPECT_TRUE(camera.RendersDirectToBackBuffer(camera.NeedsIntermediateTarget()));
    camera.SetClearFlags(2);
    EXPECT_FALSE(camera.RendersDirectToBackBuffer(camera.NeedsIntermediateTarget()));
}

TEST_F(CameraRenderingTest, RenderSetsTheViewportMatricesAndCameraValues)
{
    GetCameraListManager()->SetWindowRect(Rectf(0, 0, 64, 64));
    Camera& camera = MakeCamera("cam", false);
    // On the 64 by 64 window this rect gives x = 0.5 * 64 = 32, width 32 and the full height of
    // 64.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    camera.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(1, 2, 3));
    CullResults results;
    camera.Cull(results);
    ASSERT_TRUE(results.isValid);
    camera.Render(results, kRenderFlagSetRenderTarget);
    RecordingGfxDevice& device = m_Scope.Device();
    int viewport[4];
    device.GetViewport(viewport);
    EXPECT_EQ(32, viewport[0]);
    EXPECT_EQ(0, viewport[1]);
    EXPECT_EQ(32, viewport[2]);
    EXPECT_EQ(64, viewport[3]);
    EXPECT_TRUE(CompareApproximately(camera.GetProjectionMatrix(), Matrix4x4f(device.GetProjectionMatrix())));
    EXPECT_TRUE(CompareApproximately(camera.GetWorldToCameraMatrix(), Matrix4x4f(device.GetViewMatrix())));
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    EXPECT_EQ(Vector4f(1, 2, 3, 0), values.GetVectorParam(kShaderVecWorldSpaceCameraPos));
    // y and z carry the near and far planes, 0.3 and 1000.
    const Vector4f projection = values.GetVectorParam(kShaderVecProjectionParams);
    EXPECT_FLOAT_EQ(1.0f, projection.x);
    EXPECT_FLOAT_EQ(0.3f, projection.y);
    EXPECT_FLOAT_EQ(1000.0f, projection.z);
    // The size is that of the camera's viewport, 32 wide, and not of the 64 pixel window; z is 1 +
    // 1/32 = 1.03125.
    const Vector4f screen = values.GetVectorParam(kShaderVecScreenParams);
    EXPECT_FLOAT_EQ(32.0f, screen.x);
    EXPECT_FLOAT_EQ(1.0f + 1.0f / 32.0f, screen.z);
    // x is 1 - far / near, about -3332.33, and w is 1 / near, about 3.33.
    const Vector4f z = values.GetVectorParam(kShaderVecZBufferParams);
    EXPECT_FLOAT_EQ(1.0f - 1000.0f / 0.3f, z.x);
    EXPECT_FLOAT_EQ(1.0f / 0.3f, z.w);
    // A point straight ahead lies inside every side plane.
    for (int i = 0; i < 4; ++i)
    {
        // The four side planes sit in consecutive parameters. The point (1, 2, 10) is 7 units in
        // front of the camera at (1, 2, 3), and a positive plane equation means the inner side.
        const Vector4f p = values.GetVectorParam(kShaderVecCameraWorldClipPlanes0 + i);
        EXPECT_GT(p.x * 1 + p.y * 2 + p.z * 10 + p.w, 0.0f) << i;
    }
    EXPECT_EQ(1, device.CountCalls("Clear"));
    // The flag has to be down again after Render; left up, the camera's next Render would be
    // refused as a nested one.
    EXPECT_FALSE(camera.IsRendering());
}

// A camera applies passes of its own: the pass a script set before it no longer holds on the device
// afterwards, so the draws that use the script's last pass find none and ask for SetPass again.
TEST_F(CameraRenderingTest, RenderingForgetsThePassAScriptSetBefore)
{
    Camera& camera = MakeCamera("cam", false);
    VertexChannelBindings channels;
    channels.Bind(kShaderChannelVertex, VertexChannelBindings::GetStandardComponent(kShaderChannelVertex));
    RecordLastSetPass(PPtr<Shader>(4242), channels);
    // Makes sure that a pass really was recorded; without this the null check after rendering
    // would prove nothing.
    ASSERT_NE(nullptr, LastSetPassChannels());
    CullResults results;
    camera.Cull(results);
    ASSERT_TRUE(results.isValid);
    camera.Render(results, kRenderFlagSetRenderTarget);
    EXPECT_EQ(nullptr, LastSetPassChannels());
    EXPECT_EQ(0, LastSetPassShader.GetInstanceID());
}

TEST_F(CameraRenderingTest, AnInvalidCameraIsNeitherCulledNorRendered)
{
    Camera& camera = MakeCamera("cam");
    // A viewport without width or height makes the camera invalid. Cull must then stop before it
    // sends OnPreCull, which is why the event log stays empty.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0, 0));
    CullResults results;
    camera.Cull(results);
    EXPECT_FALSE(results.isValid);
    EXPECT_TRUE(CameraEvents().empty());
}

TEST_F(CameraRenderingTest, CullingParametersPutEveryLayerAtTheFarPlaneByDefault)
{
    Camera& camera = MakeCamera("cam", false);
    camera.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(0, 0, 5));
    CullingParameters p;
    camera.CalculateCullingParameters(p);
    // With no distances set, mode 1 goes with one shared limit for every layer: camera z 5 plus
    // far distance 1000 gives 1005.
    EXPECT_EQ(1, p.layerCull);
    // From z = 5 looking down +z, every layer ends on the far plane, 1005 along the view.
    EXPECT_FLOAT_EQ(1005.0f, p.cullingPlanes[5].w);
    EXPECT_FLOAT_EQ(1005.0f, p.layerFarCullDistances[0]);
    for (int i = 1; i < kNumLayers; ++i)
        EXPECT_FLOAT_EQ(p.layerFarCullDistances[0], p.layerFarCullDistances[i]);

    float distances[32] = {};
    distances[3] = 20.0f;
    camera.SetLayerCullDistances(distances);
    camera.SetLayerCullSpherical(true);
    // Reuses p, so this call must overwrite the values of the first. In mode 2 the distances
    // arrive as they were set: layer 3 holds 20 and not 25, with no camera position added, and
    // layer 0, left unset, holds 0 and no longer 1005.
    camera.CalculateCullingParameters(p);
    EXPECT_EQ(2, p.layerCull);
    EXPECT_EQ(0.0f, p.layerFarCullDistances[0]);
    EXPECT_EQ(20.0f, p.layerFarCullDistances[3]);
}
}
