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
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    --m_Depth;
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
    gWorldStack.Pop();
    gViewStack.Pop();
    gProjectionStack.Pop();
    // The view first: setting it resets the world matrix.
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(gViewStack.GetMatrix().GetPtr());
    device.SetWorldMatrix(gWorldStack.GetMatrix().GetPtr());
    device.LoadProjectionMatrix(gProjectionStack.GetMatrix().GetPtr());
}

void ResetDeviceMatrixStacks()
{
    gViewStack.Reset();
    gWorldStack.Reset();
    gProjectionStack.Reset();
}
