#pragma once
// A fixed-depth stack of matrices behind the scripts' push and pop of the device matrices. A push
// stores into the entry the matching pop makes current again, so fifteen nested pushes fit.

#include "Runtime/Core/Math/Matrix4x4.h"

class MatrixStack
{
public:
    enum { kStackDepth = 16 };

    MatrixStack() { Reset(); }
    void Reset();
    // Logs "Matrix stack full depth reached" and keeps everything once full.
    void Push(const Matrix4x4f& matrix);
    // Logs "Matrix stack empty" at the bottom.
    void Pop();
    const Matrix4x4f& GetMatrix() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kStackDepth];
    int m_Depth;
};

// The scripts' push and pop: the device's view, world and projection matrices in three
// process-wide stacks. Main thread only.
void PushDeviceMatrices();
void PopDeviceMatrices();
void ResetDeviceMatrixStacks();
