/*
 * Gives the unqualified kernel names their bodies: each passes its arguments unchanged to the SSE2
 * kernel of the same name. The batch transforms are called through a table of function pointers,
 * so here a second table holds small functions that look up the SSE2 table when they run. The
 * normal matrix is computed here in plain scalar code. Nothing in these functions keeps state
 * between calls.
 */
#include "Runtime/GfxDevice/VectorKernels.h"

#include <cmath>

void BatchNormalMatrix(const float* m, float* out)
{
    // The first column alone sets the scale: a uniform scale of 2 gives length 2 and halves every
    // column, but scales of 2, 1, 1 give columns of length 1, 0.5, 0.5. A NaN length fails the
    // comparison and leaves the scale at 1.
    const float length = std::sqrt((m[0] * m[0] + m[1] * m[1]) + m[2] * m[2]);
    const float scale = length > 1e-6f ? 1.0f / length : 1.0f;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out[4 * column + row] = m[4 * column + row] * scale;
}

void TransposeMatrix4x4f(const float* source, float* destination) { SSE2Kernels::TransposeMatrix4x4f(source, destination); }
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    SSE2Kernels::MultiplyMatrixArrayWithBase4x4(base, a, b, out, count);
}
#define VARAV_FORWARD_SKIN(name) \
    void name(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { SSE2Kernels::name(b, s, e, i, d); }
VARAV_FORWARD_SKIN(SkinNEON1BonePos)
VARAV_FORWARD_SKIN(SkinNEON1BonePosNormal)
VARAV_FORWARD_SKIN(SkinNEON1BonePosNormalTangent)
VARAV_FORWARD_SKIN(SkinNEON2BonesPos)
VARAV_FORWARD_SKIN(SkinNEON2BonesPosNormal)
VARAV_FORWARD_SKIN(SkinNEON2BonesPosNormalTangent)
VARAV_FORWARD_SKIN(SkinNEON4BonesPos)
VARAV_FORWARD_SKIN(SkinNEON4BonesPosNormal)
VARAV_FORWARD_SKIN(SkinNEON4BonesPosNormalTangent)
#undef VARAV_FORWARD_SKIN

namespace
{
// One instance per table slot: the SSE2 table's entries are defined in another file and are no
// constant expression here, while an instance's address is.
template <int Index>
void ForwardTransform(const uint8_t* positionBegin, const uint8_t* positionEnd, const uint8_t* extraSource, const Matrix4x4f* matrix,
                      uint8_t* dst, int stride, const uint8_t* tangentSource)
{
    SSE2Kernels::TransformVerticesNEON[Index](positionBegin, positionEnd, extraSource, matrix, dst, stride, tangentSource);
}
} // namespace

// Constant-initialised, so that callers in other files' static constructors find it filled.
const TransformVerticesKernel TransformVerticesNEON[kTransformVerticesKernelCount] = {
    &ForwardTransform<0>,  &ForwardTransform<1>,  &ForwardTransform<2>,  &ForwardTransform<3>,  &ForwardTransform<4>,
    &ForwardTransform<5>,  &ForwardTransform<6>,  &ForwardTransform<7>,  &ForwardTransform<8>,  &ForwardTransform<9>,
    &ForwardTransform<10>, &ForwardTransform<11>, &ForwardTransform<12>, &ForwardTransform<13>, &ForwardTransform<14>,
    &ForwardTransform<15>, &ForwardTransform<16>, &ForwardTransform<17>,
};

void TransformSpriteVerticesNEON(const void* s, const void* e, const Matrix4x4f* m, void* d, uint32_t c)
{
    SSE2Kernels::TransformSpriteVerticesNEON(s, e, m, d, c);
}
void TransformSpriteVerticesNormalsNEON(const void* s, const void* e, const Matrix4x4f* m, void* d, uint32_t c)
{
    SSE2Kernels::TransformSpriteVerticesNormalsNEON(s, e, m, d, c);
}
