/*
 * Saves and restores the device's view, world and projection matrices through three stacks. They
 * are pushed, popped and reset together, so their depths stay equal and one pop restores the set
 * stored by one push.
 */
#include "Runtime/GfxDevice/MatrixStack.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
MatrixStack gViewStack, gWorldStack, gProjectionStack;
}

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0] = Matrix4x4f::identity;
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kStackDepth)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    m_Matrices[m_Depth] = matrix;
    ++m_Depth;
}

const Matrix4x4f& MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return m_Matrices[0];
    }
    --m_Depth;
    // The reference points at the slot just above the new top. The next push overwrites that slot,
    // so use or copy the matrix before pushing again.
    return m_Matrices[m_Depth];
}

void PushDeviceMatrices()
{
    GfxDevice& device = GetGfxDevice();
    gViewStack.Push(Matrix4x4f(device.GetViewMatrix()));
    gWorldStack.Push(Matrix4x4f(device.GetWorldMatrix()));
    gProjectionStack.Push(Matrix4x4f(device.GetProjectionMatrix()));
}

void PopDeviceMatrices()
{
    // These references stay valid through the calls below because nothing is pushed in between.
    const Matrix4x4f& world = gWorldStack.Pop();
    const Matrix4x4f& view = gViewStack.Pop();
    const Matrix4x4f& projection = gProjectionStack.Pop();
    // The view first: setting it resets the world matrix.
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
    device.LoadProjectionMatrix(projection.GetPtr());
}

void ResetDeviceMatrixStacks()
{
    gViewStack.Reset();
    gWorldStack.Reset();
    gProjectionStack.Reset();
}
