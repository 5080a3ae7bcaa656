/*
 * Exercises the matrix stack's depth limit and pop order, the saving and restoring of the device's
 * view, world and projection matrices, and the procedural draw and projection helpers. Refused
 * operations are recognised by their log text, which ScopedLogCapture counts. The device tests put
 * a ScopedRecordingGfxDevice in place first, because the free functions under test take no device
 * argument and work on the installed one.
 */
#include "Runtime/GfxDevice/MatrixStack.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

namespace
{
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0, 0));
    return m;
}

TEST(MatrixStack, FifteenPushesFitAndPopsRestoreThemInReverse)
{
    MatrixStack stack;
    ScopedLogCapture log;
    stack.Pop();
    EXPECT_EQ(1, log.Count("Matrix stack empty")) << "a pop right after start";
    for (int i = 1; i <= 15; ++i)
        stack.Push(Translation(float(i)));
    EXPECT_EQ(0, log.Count("Matrix stack full depth reached"));
    // The identity at the bottom and the fifteen pushes make 16 entries, so this push is refused:
    // it logs once, the depth stays 16, and 99 never shows up in the pops below.
    stack.Push(Translation(99));
    EXPECT_EQ(1, log.Count("Matrix stack full depth reached"));
    EXPECT_EQ(16, stack.GetDepth());
    for (int i = 15; i >= 1; --i)
        EXPECT_TRUE(CompareApproximately(Translation(float(i)), stack.Pop())) << i;
    // The bottom entry stayed the identity through all of it.
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, stack.Pop()));
    // The count is cumulative: one from the pop at the start, one from the pop of the bottom entry
    // just above.
    EXPECT_EQ(2, log.Count("Matrix stack empty"));
}

TEST(MatrixStack, TheDeviceMatricesComeBackAfterAPushAndPop)
{
    ScopedRecordingGfxDevice device;
    ResetDeviceMatrixStacks();
    device->SetViewMatrix(Translation(1).GetPtr());
    device->SetWorldMatrix(Translation(2).GetPtr());
    device->LoadProjectionMatrix(Translation(3).GetPtr());
    PushDeviceMatrices();
    device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
    device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    device->LoadProjectionMatrix(Matrix4x4f::identity.GetPtr());
    // Drops the setup calls, so the list compared below holds just what PopDeviceMatrices sends,
    // in its order.
    device->ClearCalls();
    PopDeviceMatrices();
    EXPECT_EQ((std::vector<std::string>{"SetViewMatrix", "SetWorldMatrix", "LoadProjectionMatrix"}), device->calls);
    EXPECT_TRUE(CompareApproximately(Translation(1), Matrix4x4f(device->GetViewMatrix())));
    EXPECT_TRUE(CompareApproximately(Translation(2), Matrix4x4f(device->GetWorldMatrix())));
    EXPECT_TRUE(CompareApproximately(Translation(3), Matrix4x4f(device->GetProjectionMatrix())));
    ResetDeviceMatrixStacks();
}

TEST(GraphicsHelper, ProceduralDrawsCountOnlyWhatTheDeviceCanDraw)
{
    ScopedRecordingGfxDevice device;
    ScopedLogCapture log;
    device->GetFrameStats().ResetDrawStats();
    Graphics::DrawProcedural(0, 6, 1);
    // A reference, so the later checks read the live counters and show that the refused draws
    // added nothing.
    const GfxDeviceStats::DrawStats& stats = device->GetFrameStats().GetDrawStats();
    EXPECT_EQ(1, stats.drawCalls);
    EXPECT_EQ(6, stats.triangles);
    EXPECT_EQ(6, stats.vertices);
    Graphics::DrawProcedural(0, 6, 2);
    EXPECT_EQ(1, log.Count("Can't do instanced Graphics.DrawProcedural"));
    EXPECT_EQ(1, stats.drawCalls);
    const ComputeBufferID buffer = 5;
    Graphics::DrawProceduralIndirect(0, &buffer, 0);
    EXPECT_EQ(1, log.Count("Can't do indirect Graphics.DrawProcedural"));
    EXPECT_EQ(1, stats.drawCalls);
}

TEST(GraphicsHelper, TheGPUProjectionIsUnchangedWithOpenGLConventions)
{
    Matrix4x4f p;
    p.SetPerspective(60, 1.5f, 0.3f, 100);
    EXPECT_TRUE(CompareApproximately(p, CalculateGPUProjectionMatrix(p, true, true)));
    const Matrix4x4f d3d = CalculateGPUProjectionMatrix(p, false, true);
    // Without OpenGL conventions the y scale changes sign and depth moves from -w..w to 0..w. The
    // new z row is half the sum of the z and w rows: a near point with z = -w gives 0, a far one
    // with z = w gives w.
    EXPECT_FLOAT_EQ(-p.Get(1, 1), d3d.Get(1, 1));
    for (int column = 0; column < 4; ++column)
        EXPECT_FLOAT_EQ(0.5f * (p.Get(2, column) + p.Get(3, column)), d3d.Get(2, column)) << column;
    ScopedRecordingGfxDevice device;
    EXPECT_TRUE(CompareApproximately(p, GL::GetGPUProjectionMatrix(p, true)));
}
}
