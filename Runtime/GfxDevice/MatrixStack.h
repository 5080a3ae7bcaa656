#pragma once
// A fixed-depth stack of matrices behind the scripts' push and pop of the device matrices. The
// bottom entry is the identity and is never overwritten, so fifteen nested pushes fit; a pop
// hands back what the matching push stored, and a pop with nothing pushed the identity.

#include "Runtime/Core/Math/Matrix4x4.h"

class MatrixStack
{
public:
    enum { kStackDepth = 16 };

    MatrixStack() { Reset(); }
    void Reset();
    // Logs "Matrix stack full depth reached" and keeps everything once full.
    void Push(const Matrix4x4f& matrix);
    // The matrix the matching push stored; at the bottom, logs "Matrix stack empty" and gives the
    // identity.
    const Matrix4x4f& Pop();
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
