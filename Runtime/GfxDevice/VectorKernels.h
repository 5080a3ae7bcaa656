#pragma once
// The hot loops of rendering: 4x4 matrix copies, transposes and products, skinning with one, two
// or four bones per vertex, the world-space transform of batched mesh vertices and the writing of
// sprite vertices into a batch. Each has a plain contract (layouts, strides, formulas) that every
// implementation reproduces exactly: the portable reference and the SSE2 version compute the same
// operations in the same order, ((c0 * x + c1 * y) + c2 * z) + c3, with no fused multiply-adds,
// so they agree bit for bit. The unqualified names are the ones callers use; they run the SSE2
// version.
//
// Layouts (floats and ints 32-bit):
// - skinning vertices are tightly packed: position (12 bytes), position and normal (24), or
//   position, normal and tangent (40, tangent w last); the output has the source's layout.
// - bone influences: one bone an int index; two bones BoneInfluence2; four bones BoneInfluence.
// - batch transform: position (and normal right behind it in the normal forms) read at the
//   position address, the tangent at its own address, K extra bytes (colour and texture
//   coordinates, K = 0..20 in steps of 4) at the extra address, each advancing by the stride; the
//   output is packed as position, normal, the K bytes, tangent. Normals and tangent xyz go
//   through BatchNormalMatrix, not the raw 3x3.
// - sprites: source position and texture coordinate (20 bytes); output position, colour, texture
//   coordinate, or position, normal, colour, texture coordinate, tangent.
// No routine writes outside its output range or reads past the last source vertex.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MatrixMultiply.h"

#include <cstddef>
#include <cstdint>

struct BoneInfluence2
{
    float weight[2];
    int boneIndex[2];
};

struct BoneInfluence
{
    float weight[4];
    int boneIndex[4];
};

struct SpriteVertex
{
    float pos[3];
    float uv[2];
};

typedef void (*SkinKernel)(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
// The tangent source is read only by the tangent form.
typedef void (*TransformVerticesKernel)(const uint8_t* positionBegin, const uint8_t* positionEnd, const uint8_t* extraSource,
                                        const Matrix4x4f* matrix, uint8_t* dst, int stride, const uint8_t* tangentSource);
typedef void (*TransformSpriteKernel)(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst, uint32_t color);

enum
{
    kTransformFormPosition = 0,
    kTransformFormPositionNormal = 1,
    kTransformFormPositionNormalTangent = 2,
    kTransformVerticesKernelCount = 18
};
// Normals and tangents of a batch are carried by the upper 3x3 divided by the length of the first
// column, so a uniformly scaled transform leaves unit normals unit length; a first column no
// longer than 1e-6 leaves the 3x3 as it is. Only elements 0-2, 4-6 and 8-10 of out are written;
// both kernel sets and the per-vertex loop take the matrix from here, so they agree bit for bit.
void BatchNormalMatrix(const float* m, float* out);

// Entry form * 6 + K / 4.
inline int TransformVerticesKernelIndex(int form, int extraBytes)
{
    return form * 6 + extraBytes / 4;
}

#define VARAV_DECLARE_VECTOR_KERNELS                                                                                          \
    void CopyMatrix4x4f(const float* source, float* destination);                                                             \
    /* source and destination may be the same */                                                                              \
    void TransposeMatrix4x4f(const float* source, float* destination);                                                        \
    /* every input element is read before any output is written */                                                            \
    void MultiplyMatrices4x4(const float* a, const float* b, float* out);                                                     \
    /* out[i] = base * (a[i] * b[i]); count must be at least 1 */                                                             \
    void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,    \
                                        size_t count);                                                                        \
    void SkinNEON1BonePos(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst); \
    void SkinNEON1BonePosNormal(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences,      \
                                void* dst);                                                                                    \
    void SkinNEON1BonePosNormalTangent(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,                       \
                                       const void* influences, void* dst);                                                     \
    void SkinNEON2BonesPos(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst); \
    void SkinNEON2BonesPosNormal(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences,     \
                                 void* dst);                                                                                   \
    void SkinNEON2BonesPosNormalTangent(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,                      \
                                        const void* influences, void* dst);                                                    \
    void SkinNEON4BonesPos(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst); \
    void SkinNEON4BonesPosNormal(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences,     \
                                 void* dst);                                                                                   \
    void SkinNEON4BonesPosNormalTangent(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd,                      \
                                        const void* influences, void* dst);                                                    \
    extern const TransformVerticesKernel TransformVerticesNEON[kTransformVerticesKernelCount];                                \
    void TransformSpriteVerticesNEON(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst,            \
                                     uint32_t color);                                                                          \
    void TransformSpriteVerticesNormalsNEON(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst,     \
                                            uint32_t color);

// The portable reference.
namespace ScalarKernels
{
VARAV_DECLARE_VECTOR_KERNELS
}

namespace SSE2Kernels
{
VARAV_DECLARE_VECTOR_KERNELS
}

// What callers use. CopyMatrix4x4f and MultiplyMatrices4x4 are the core maths library's, which
// computes the product in the same order.
void TransposeMatrix4x4f(const float* source, float* destination);
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
void SkinNEON1BonePos(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void SkinNEON1BonePosNormal(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void SkinNEON1BonePosNormalTangent(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void SkinNEON2BonesPos(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void SkinNEON2BonesPosNormal(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void SkinNEON2BonesPosNormalTangent(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void SkinNEON4BonesPos(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void SkinNEON4BonesPosNormal(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void SkinNEON4BonesPosNormalTangent(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
extern const TransformVerticesKernel TransformVerticesNEON[kTransformVerticesKernelCount];
void TransformSpriteVerticesNEON(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst, uint32_t color);
void TransformSpriteVerticesNormalsNEON(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst, uint32_t color);
