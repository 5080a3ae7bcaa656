/*
 * Checks Camera from its reset values through clamping, validity, matrices, rectangles, point
 * conversion and serialization to clearing. The fixture's scope builds the engine state a camera
 * needs; the tests take cameras from MakeCamera, change them through setters and read the outcome
 * back through getters or the recording device. Pixel results depend on the window rectangle held
 * by the camera list manager, so tests that expect exact pixels set it first. No test deletes a
 * camera from MakeCamera, because the scope's destructor does.
 */
#include "Runtime/Camera/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Shell/DeviceFacts.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
class CameraTest : public testing::Test
{
protected:
    // gtest makes a new fixture for each test, so this is built before the body runs and torn down
    // after it, along with the objects the test left. With no features asked for, it installs the
    // recording device.
    CameraTestScope m_Scope;
};

TEST_F(CameraTest, ANewCameraHasTheResetViewSettings)
{
    Camera& camera = MakeCamera("cam");
    EXPECT_EQ(Rectf(0, 0, 1, 1), camera.GetNormalizedViewportRect());
    EXPECT_FLOAT_EQ(0.3f, camera.GetNear());
    EXPECT_FLOAT_EQ(1000.0f, camera.GetFar());
    EXPECT_FLOAT_EQ(60.0f, camera.GetFieldOfView());
    EXPECT_FLOAT_EQ(5.0f, camera.GetOrthographicSize());
    EXPECT_EQ(1u, camera.GetClearFlags());
    EXPECT_EQ(ColorRGBAf(49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f), camera.GetBackgroundColor());
    EXPECT_EQ(0.0f, camera.GetDepth());
    EXPECT_EQ(0xFFFFFFFFu, camera.GetCullingMask());
    EXPECT_EQ(-1, camera.GetRenderingPath());
    EXPECT_TRUE(camera.GetOcclusionCulling());
    EXPECT_FALSE(camera.GetHDR());
    EXPECT_FALSE(camera.GetOrthographic());
}

// The setters store what they are given and CheckConsistency repairs it: a perspective near plane
// is at least 0.01, far is at least near + 0.01, and the rendering path is brought back into
// range.
TEST_F(CameraTest, CheckConsistencyRaisesTheClipPlanes)
{
    struct Case
    {
        bool ortho;
        float nearIn, farIn, nearOut, farOut;
        int pathIn, pathOut;
    };
    // In row three far 0.005 lies under near 0.01 and becomes 0.01 + 0.01 = 0.02; in row four 0.2
    // under 0.5 becomes 0.51. An orthographic near of 0 stays. Path 3 comes down to 2, and -4 goes
    // up to -1.
    const Case cases[] = {
        {false, 0.0f, 1000.0f, 0.01f, 1000.0f, -1, -1},
        {true, 0.0f, 1000.0f, 0.0f, 1000.0f, 3, 2},
        {false, 0.01f, 0.005f, 0.01f, 0.02f, -4, -1},
        {true, 0.5f, 0.2f, 0.5f, 0.51f, 1, 1},
    };
    // One camera serves all rows, so each row must set all four inputs or it would inherit them
    // from the row before.
    Camera& camera = MakeCamera("cam");
    for (const Case& c : cases)
    {
        camera.SetOrthographic(c.ortho);
        camera.SetNear(c.nearIn);
        camera.SetFar(c.farIn);
        camera.SetRenderingPath(c.pathIn);
        camera.CheckConsistency();
        EXPECT_FLOAT_EQ(c.nearOut, camera.GetNear());
        EXPECT_FLOAT_EQ(c.farOut, camera.GetFar());
        EXPECT_EQ(c.pathOut, camera.GetRenderingPath());
    }
}

TEST_F(CameraTest, ACameraOnATargetDisplayPastTheLastDisablesItself)
{
    // With one display the only index in range is 0, so the target display 1 set below is the
    // first one past the end.
    SetDisplayCount(1);
    // Both start inactive because the display is judged on activation; the target has to be set
    // before that.
    Camera& shown = MakeCamera("shown", false, false);
    Camera& hidden = MakeCamera("hidden", false, false);
    hidden.SetTargetDisplay(1);
    shown.GetGameObject().Activate();
    hidden.GetGameObject().Activate();
    EXPECT_TRUE(shown.GetEnabled());
    EXPECT_FALSE(hidden.GetEnabled());
    EXPECT_FALSE(hidden.IsAddedToManager());
    // Only the shown camera may be listed: the hidden one must not merely be disabled but also
    // stay out of the manager.
    EXPECT_EQ(1u, GetCameraListManager()->GetCameras().size());
    // The scope's destructor leaves the display count alone, so the test must change it back from
    // 1 itself. The checks above are EXPECTs, which do not return early, so this runs even after a
    // failure.
    SetDisplayCount(-1);
}

TEST_F(CameraTest, IsValidToRenderRefusesDegenerateSettings)
{
    struct Case
    {
        const char* name;
        std::function<void(Camera&)> change;
        bool valid;
    };
    // A viewport starting at x = 1, or one from y = -1 with height 1, only touches the target's 0
    // to 1 square and leaves no area to draw. Near 0 is refused for perspective but accepted for
    // orthographic.
    const Case cases[] = {
        {"defaults", [](Camera&) {}, true},
        {"zero width", [](Camera& c) { c.SetNormalizedViewportRect(Rectf(0, 0, 0, 1)); }, false},
        {"right of the target", [](Camera& c) { c.SetNormalizedViewportRect(Rectf(1, 0, 1, 1)); }, false},
        {"below the target", [](Camera& c) { c.SetNormalizedViewportRect(Rectf(0, -1, 1, 1)); }, false},
        {"near beyond far", [](Camera& c) { c.SetNear(10.0f), c.SetFar(5.0f); }, false},
        {"perspective near 0", [](Camera& c) { c.SetNear(0.0f); }, false},
        {"orthographic near 0", [](Camera& c) { c.SetOrthographic(true), c.SetNear(0.0f); }, true},
        {"zero field of view", [](Camera& c) { c.SetFieldOfView(0.0f); }, false},
        {"zero size", [](Camera& c) { c.SetOrthographic(true), c.SetOrthographicSize(0.0f); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new camera for each row keeps the changes from adding up. CheckConsistency is not
        // called, since it would raise a perspective near of 0 to 0.01 and hide the case.
        Camera& camera = MakeCamera(c.name, false);
        c.change(camera);
        EXPECT_EQ(c.valid, camera.IsValidToRender());
    }
}

TEST_F(CameraTest, MatricesFollowTheTransformAndSettings)
{
    Camera& camera = MakeCamera("cam");
    Transform& transform = *camera.GetGameObject().GetTransformPtr();
    transform.SetPosition(Vector3f(1, 2, 3));
    // The transform's forward (+z) is the view's -z.
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, -5), camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 8))));
    // The view matrix has already been fetched once, so this move shows that a cached matrix is
    // not kept. The dirty flag is checked before the next fetch.
    transform.SetPosition(Vector3f(0, 0, 0));
    EXPECT_TRUE(camera.IsWorldToCameraDirty()) << "the transform change must dirty the view";
    // The point is 2 units behind the camera at the origin, hence a positive view z.
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 2), camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0, 0, -2))));

    Matrix4x4f expected;
    expected.SetPerspective(60.0f, camera.GetAspect(), 0.3f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(expected, camera.GetProjectionMatrix()));
    camera.SetOrthographic(true);
    // The reset orthographic size of 5 is half the view's height; the half width is that times the
    // aspect.
    expected.SetOrtho(-5.0f * camera.GetAspect(), 5.0f * camera.GetAspect(), -5.0f, 5.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(expected, camera.GetProjectionMatrix()));
}

TEST_F(CameraTest, ACustomProjectionFeedsTheSkyboxOnlyWithoutRowTwoSkew)
{
    Camera& camera = MakeCamera("cam");
    Matrix4x4f skewed;
    skewed.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    // An off-centre term in row two. The camera takes the matrix as its projection, but the skybox
    // keeps the implicit one.
    skewed.Get(2, 0) = 0.25f;
    camera.SetProjectionMatrix(skewed);
    EXPECT_FALSE(camera.IsImplicitProjectionMatrix());
    EXPECT_TRUE(camera.IsImplicitSkyboxProjection());

    Matrix4x4f plain;
    // 40 degrees differs from the reset 60, so a match below can only come from this matrix: its x
    // and y scales are 1 / tan(20°), about 2.75, against about 1.73 for 60 degrees.
    plain.SetPerspective(40.0f, 1.0f, 0.3f, 1000.0f);
    camera.SetProjectionMatrix(plain);
    EXPECT_FALSE(camera.IsImplicitSkyboxProjection());
    // The skybox frustum keeps the source's angles at the asked near plane.
    const Matrix4x4f sky = camera.GetSkyboxProjectionMatrix(0.3f);
    EXPECT_NEAR(plain[0], sky[0], 1e-4f);
    EXPECT_NEAR(plain[5], sky[5], 1e-4f);

    // One reset must bring back both the camera's and the skybox's implicit projection.
    camera.ResetProjectionMatrix();
    EXPECT_TRUE(camera.IsImplicitProjectionMatrix());
    EXPECT_TRUE(camera.IsImplicitSkyboxProjection());
}

TEST_F(CameraTest, AspectFollowsThePixelRectAndAZeroHeightWindowGivesOne)
{
    Camera& camera = MakeCamera("cam");
    GetCameraListManager()->SetWindowRect(Rectf(0, 0, 200, 100));
    EXPECT_FLOAT_EQ(2.0f, camera.GetAspect());
    // Half of the 200-pixel width gives 100 x 100 pixels, so the aspect falls from 2 to 1.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    EXPECT_FLOAT_EQ(1.0f, camera.GetAspect());
    // Width over height would divide by zero here; the camera must answer 1 instead.
    GetCameraListManager()->SetWindowRect(Rectf(0, 0, 200, 0));
    EXPECT_FLOAT_EQ(1.0f, camera.GetAspect());
    camera.SetAspect(3.0f);
    // The pixel rectangle is 100 x 100 again, so a derived aspect would be 1 rather than the 3 set
    // by hand.
    GetCameraListManager()->SetWindowRect(Rectf(0, 0, 200, 100));
    EXPECT_FLOAT_EQ(3.0f, camera.GetAspect()) << "an explicit aspect stays";
}

TEST_F(CameraTest, PixelRectIsClippedToTheTarget)
{
    Camera& camera = MakeCamera("cam");
    GetCameraListManager()->SetWindowRect(Rectf(0, 0, 64, 64));
    // In pixels this is x 32, y 16, 64 wide and 32 high. It would reach x = 96, so the width is
    // cut to 32 at the target's edge, while the height fits.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.25f, 1.0f, 0.5f));
    EXPECT_EQ(Rectf(32, 16, 32, 32), camera.GetPixelRect(true));
    // The reverse way divides by 64. These fractions are exact in binary, which is why plain
    // equality works.
    camera.SetPixelRect(Rectf(16, 16, 16, 32));
    EXPECT_EQ(Rectf(0.25f, 0.25f, 0.25f, 0.5f), camera.GetNormalizedViewportRect());
}

TEST_F(CameraTest, ScreenPointsRoundTripAndRaysDegenerateToTheCameraAxis)
{
    Camera& camera = MakeCamera("cam");
    GetCameraListManager()->SetWindowRect(Rectf(0, 0, 100, 100));
    camera.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(1, 2, 3));
    const Vector3f world(1.5f, 2.5f, 13.0f);
    bool ok = false;
    const Vector3f screen = camera.WorldToScreenPoint(world, &ok);
    ASSERT_TRUE(ok);
    // Screen z is the distance along the view axis, 13 - 3 = 10, and ScreenToWorldPoint needs it
    // to find the same point again.
    EXPECT_NEAR(10.0f, screen.z, 1e-4f);
    EXPECT_TRUE(CompareApproximately(world, camera.ScreenToWorldPoint(screen), 1e-3f));

    EXPECT_TRUE(CompareApproximately(Vector3f(0.5f, 0.5f, 4.0f), camera.ScreenToViewportPoint(Vector3f(50, 50, 4))));
    EXPECT_TRUE(CompareApproximately(Vector3f(25, 75, 4), camera.ViewportToScreenPoint(Vector3f(0.25f, 0.75f, 4))));

    Vector3f origin, direction;
    camera.ScreenPointToRay(Vector3f(50, 50, 0), origin, direction);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 1), direction, 1e-4f));
    // The ray starts on the near plane, not at the camera: z is 3 + 0.3.
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 2, 3.3f), origin, 1e-4f));

    // A world-to-clip whose last row is zero makes every unprojection fail.
    Matrix4x4f flat = Matrix4x4f::identity;
    flat.Get(3, 3) = 0.0f;
    camera.SetProjectionMatrix(flat);
    camera.ScreenPointToRay(Vector3f(50, 50, 0), origin, direction);
    // The fallback origin is the camera's own position, so z is 3 and not the near plane's 3.3.
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 2, 3), origin));
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 1), direction));
}

// Nearly every setting gets a value other than its reset one, so a field lost in writing or
// reading shows up as a default.
TEST_F(CameraTest, ACameraRoundTripsThroughTheFileWriter)
{
    Camera& camera = MakeCamera("cam", false);
    camera.SetClearFlags(2);
    camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    camera.SetNear(0.5f);
    camera.SetFar(50.0f);
    camera.SetFieldOfView(45.0f);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(7.0f);
    camera.SetDepth(-1.0f);
    camera.SetCullingMask(0x5u);
    camera.SetRenderingPath(1);
    camera.SetTargetDisplay(0);
    camera.SetHDR(true);
    camera.SetOcclusionCulling(false);

    TemporaryFolder folder;
    SerializedFileWriter writer("camera.assets");
    writer.AddObject(1, camera);
    ASSERT_TRUE(writer.WriteToFile(folder / "camera.assets"));
    SerializedFile file;
    ASSERT_TRUE(file.OpenFile(folder / "camera.assets", ResourceImageFiles(), 7168, 2, 0, 0));
    Object* object = nullptr;
    // The 1 is the identifier the camera was given in AddObject.
    file.ReadObject(1, 1000, false, true, object);
    // This has to stop the test on failure, because the object is dereferenced next.
    ASSERT_NE(nullptr, object);
    Camera& read = static_cast<Camera&>(*object);
    EXPECT_EQ(2u, read.GetClearFlags());
    EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), read.GetBackgroundColor());
    EXPECT_EQ(Rectf(0.5f, 0, 0.5f, 1), read.GetNormalizedViewportRect());
    EXPECT_FLOAT_EQ(0.5f, read.GetNear());
    EXPECT_FLOAT_EQ(50.0f, read.GetFar());
    EXPECT_FLOAT_EQ(45.0f, read.GetFieldOfView());
    EXPECT_TRUE(read.GetOrthographic());
    EXPECT_FLOAT_EQ(7.0f, read.GetOrthographicSize());
    EXPECT_FLOAT_EQ(-1.0f, read.GetDepth());
    EXPECT_EQ(0x5u, read.GetCullingMask());
    EXPECT_EQ(1, read.GetRenderingPath());
    EXPECT_TRUE(read.GetHDR());
    EXPECT_FALSE(read.GetOcclusionCulling());
    // The test never sets the two stereo values, so these are the ones a camera starts with,
    // carried through the file.
    EXPECT_FLOAT_EQ(10.0f, read.GetStereoConvergence());
    EXPECT_FLOAT_EQ(0.022f, read.GetStereoSeparation());
    // The reference above names this object and must not be used from here on.
    DeleteObject(object);

    const std::vector<const char*> renames = GetAllowedFieldRenames("Camera", "orthographic");
    ASSERT_EQ(1u, renames.size());
    EXPECT_STREQ("is ortho graphic", renames[0]);
}

TEST_F(CameraTest, ClearUsesTheFlagsAndTheTargetRect)
{
    Camera& camera = MakeCamera("cam");
    GetCameraListManager()->SetWindowRect(Rectf(0, 0, 64, 64));
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    struct Case
    {
        uint32_t flags;
        bool colourOnly;
        bool clears;
    };
    // Flags 3 clear normally but not when only colour is asked for, flags 9 clear even then, and
    // flags 4 leave the target alone.
    const Case cases[] = {{1, false, true}, {2, false, true}, {3, false, true}, {4, false, false}, {3, true, false}, {9, true, true}};
    RecordingGfxDevice& device = m_Scope.Device();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // The device keeps adding to its record, so without this the counts of earlier rows would
        // be included.
        device.ClearCalls();
        camera.SetClearFlags(c.flags);
        camera.Clear(c.colourOnly);
        EXPECT_EQ(c.clears ? 1 : 0, device.CountCalls("Clear"));
        if (c.clears)
        {
            // The right half of a 64 x 64 window starts at x = 32 and is 32 wide and 64 high. The
            // rectangle can still be read after the clear, though scissoring must be off again so
            // that later draws are not cut.
            int scissor[4];
            device.GetScissorRect(scissor);
            EXPECT_EQ(32, scissor[0]);
            EXPECT_EQ(32, scissor[2]);
            EXPECT_EQ(64, scissor[3]);
            EXPECT_FALSE(device.IsScissorEnabled());
        }
    }
}
}
