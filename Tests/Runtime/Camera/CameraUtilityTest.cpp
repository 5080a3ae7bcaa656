/*
 * Checks the camera helpers against values worked out by hand. Pixel rounding and plane extraction
 * are pure arithmetic and run as plain tests. The projection, matrix-restoring and flip tests
 * share a fixture, because they need a camera or a recording device that keeps the matrices it is
 * given.
 */
#include "Runtime/Camera/CameraUtility.h"

#include <gtest/gtest.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
TEST(CameraUtilityTest, RoundRectToPixelsSnapsTheEdges)
{
    struct Case
    {
        Rectf in;
        RectInt out;
    };
    // Edges are rounded, not sizes, and halves go up: 2.5 gives 3 and -2.5 gives -2. In the first
    // row the right edge is -0.5 + 10.4 = 9.9, so 10. A far edge below zero is expected at 0: in
    // the last row -5 + 2 = -3, yet the width 5 spans -5 to 0.
    const Case cases[] = {
        {Rectf(-0.5f, 0.49f, 10.4f, 10.6f), RectInt(0, 0, 10, 11)},
        {Rectf(2.5f, 0, 1, 1), RectInt(3, 0, 1, 1)},
        {Rectf(-2.5f, 0, 1, 1), RectInt(-2, 0, 2, 1)},
        {Rectf(-5, -5, 2, 2), RectInt(-5, -5, 5, 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, RoundRectToPixels(c.in));
}

TEST(CameraUtilityTest, ProjectionPlanesOfAnOrthoBoxAreItsFaces)
{
    Matrix4x4f m;
    m.SetOrtho(-2, 2, -1, 1, 0.5f, 10);
    Vector4f planes[6];
    ExtractProjectionPlanes(m, planes);
    // Order is left, right, bottom, top, near, far, with normals pointing inward. The view looks
    // down -z, so near reads -z - 0.5 >= 0.
    const Vector4f expected[6] = {Vector4f(1, 0, 0, 2), Vector4f(-1, 0, 0, 2), Vector4f(0, 1, 0, 1),
                                  Vector4f(0, -1, 0, 1), Vector4f(0, 0, -1, -0.5f), Vector4f(0, 0, 1, 10)};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(expected[i][k], planes[i][k], 1e-5f) << i << "," << k;
    const Vector4f nearPlane = ExtractProjectionNearPlane(m);
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(planes[4][k], nearPlane[k]);
}

class CameraProjectionTest : public testing::Test
{
protected:
    // gtest builds a new fixture for each test, so device and camera state does not carry over.
    CameraTestScope m_Scope;
};

TEST_F(CameraProjectionTest, ProjectingAndUnprojectingThroughACamera)
{
    Camera& camera = MakeCamera("cam", false);
    GetCameraListManager()->SetWindowRect(Rectf(0, 0, 100, 50));
    camera.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(4, 5, 6));
    const RectInt viewport(0, 0, 100, 50);
    Matrix4x4f clipToWorld;
    InvertMatrix4x4Full(camera.GetWorldToClipMatrix().GetPtr(), clipToWorld.GetPtr());
    Vector3f out;
    ASSERT_TRUE(CameraUnProject(Vector3f(30, 20, 0), camera.GetCameraToWorldMatrix(), clipToWorld, viewport, out));
    EXPECT_TRUE(CompareApproximately(Vector3f(4, 5, 6), out, 1e-4f)) << "z = 0 is the camera position";
    EXPECT_FALSE(CameraProject(Vector3f(4, 5, 6), camera.GetCameraToWorldMatrix(), camera.GetWorldToClipMatrix(), viewport, out));
    EXPECT_EQ(Vector3f(0, 0, 0), out);

    camera.SetOrthographic(true);
    // The inverse is a copy, so it must be recomputed once the projection changes.
    InvertMatrix4x4Full(camera.GetWorldToClipMatrix().GetPtr(), clipToWorld.GetPtr());
    ASSERT_TRUE(CameraUnProject(Vector3f(50, 25, 3), camera.GetCameraToWorldMatrix(), clipToWorld, viewport, out));
    EXPECT_TRUE(CompareApproximately(Vector3f(4, 5, 9), out, 1e-3f)) << "the viewport centre, 3 along the view";
}

TEST_F(CameraProjectionTest, DeviceMatrixScopesRestoreWhatTheyFound)
{
    RecordingGfxDevice& device = m_Scope.Device();
    // Three different matrices, so restoring one into another's slot would fail.
    Matrix4x4f view, world, projection;
    view.SetTranslate(Vector3f(1, 0, 0));
    world.SetTranslate(Vector3f(0, 1, 0));
    projection.SetOrtho(0, 1, 0, 1, -1, 1);
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
    device.LoadProjectionMatrix(projection.GetPtr());
    {
        // Restores at the closing brace, so the checks must stay outside this block.
        DeviceMatricesState saved;
        LoadPixelMatrixForRect(Rectf(0, 0, 64, 32), device, true, false);
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    }
    EXPECT_TRUE(CompareApproximately(view, Matrix4x4f(device.GetViewMatrix())));
    EXPECT_TRUE(CompareApproximately(world, Matrix4x4f(device.GetWorldMatrix())));
    EXPECT_TRUE(CompareApproximately(projection, Matrix4x4f(device.GetProjectionMatrix())));
}

TEST_F(CameraProjectionTest, FlippingLeavesRectsAloneOnGLConventionDevices)
{
    const RectInt r(3, 4, 10, 20);
    EXPECT_EQ(r, FlipRectForRenderTarget(m_Scope.Device(), r));
    // Nonzero starts prove that the call writes both zeros.
    float ox = 1, oy = 1;
    GetHalfTexelOffset(ox, oy);
    EXPECT_EQ(0.0f, ox);
    EXPECT_EQ(0.0f, oy);
}
}
