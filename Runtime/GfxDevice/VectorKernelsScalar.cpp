// The portable reference of the vector kernels: one vertex at a time, in the fixed order of
// operations that the SIMD version also follows.
#include "Runtime/GfxDevice/VectorKernels.h"

#include <cstring>

namespace ScalarKernels
{
namespace
{
// M * (v, w) over the first `rows` rows: ((c0 * x + c1 * y) + c2 * z) + c3 * w, w = 1 dropped.
inline void TransformPoint(const float* m, const float* v, float* out)
{
    // Matrices are column-major: row r of column c sits at m[c * 4 + r], so m[12 + r] is the
    // translation. out must not overlap v, because v[0] is read again after out[0] has been
    // written.
    for (int r = 0; r < 3; ++r)
        out[r] = ((m[r] * v[0] + m[4 + r] * v[1]) + m[8 + r] * v[2]) + m[12 + r];
}

// Leaves out the fourth column, so translation does not move normals or tangents. The result is
// not normalised: a matrix that scales by 2 returns a direction twice as long.
inline void TransformDirection(const float* m, const float* v, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = (m[r] * v[0] + m[4 + r] * v[1]) + m[8 + r] * v[2];
}

// Builds the one matrix that Skin applies to a vertex. Weights are used as given, so weights that
// sum to 0.5 halve the whole matrix. Every bone index must lie inside the bones array.
template <int Bones>
inline void BlendMatrix(const Matrix4x4f* bones, const uint8_t* influence, float* m)
{
    if (Bones == 1)
    {
        // The one-bone record is a bare int without a weight, so the matrix is copied unscaled.
        // memcpy reads the index without requiring the byte pointer to be aligned for an int.
        int index;
        std::memcpy(&index, influence, sizeof(index));
        std::memcpy(m, bones[index].m_Data, 64);
    }
    else if (Bones == 2)
    {
        BoneInfluence2 in;
        std::memcpy(&in, influence, sizeof(in));
        const float* a = bones[in.boneIndex[0]].m_Data;
        const float* b = bones[in.boneIndex[1]].m_Data;
        // Blends element by element: translations 2 and 6 with weights 0.25 and 0.75 give 0.5 +
        // 4.5 = 5.
        for (int e = 0; e < 16; ++e)
            m[e] = a[e] * in.weight[0] + b[e] * in.weight[1];
    }
    else
    {
        BoneInfluence in;
        std::memcpy(&in, influence, sizeof(in));
        const float* a = bones[in.boneIndex[0]].m_Data;
        const float* b = bones[in.boneIndex[1]].m_Data;
        const float* c = bones[in.boneIndex[2]].m_Data;
        const float* d = bones[in.boneIndex[3]].m_Data;
        // The sums run strictly left to right. Regrouping them, for example as two pairs, could
        // change the rounding of the last bits.
        for (int e = 0; e < 16; ++e)
            m[e] = ((a[e] * in.weight[0] + b[e] * in.weight[1]) + c[e] * in.weight[2]) + d[e] * in.weight[3];
    }
}

// Byte step between influence records. It must choose the same record type as BlendMatrix does,
// where any count other than 1 and 2 also means the four-bone record.
template <int Bones>
constexpr size_t InfluenceSize()
{
    return Bones == 1 ? sizeof(int) : Bones == 2 ? sizeof(BoneInfluence2) : sizeof(BoneInfluence);
}

// Floats: 3 position, 6 with normal, 10 with tangent.
template <int Bones, int Floats>
void Skin(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    // srcEnd is exclusive, and an empty range writes nothing. Source and output share one layout,
    // so both advance by 12, 24 or 40 bytes for 3, 6 or 10 floats.
    const uint8_t* src = static_cast<const uint8_t*>(srcBegin);
    const uint8_t* end = static_cast<const uint8_t*>(srcEnd);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    uint8_t* out = static_cast<uint8_t*>(dst);
    const size_t vertexBytes = Floats * sizeof(float);
    for (; src < end; src += vertexBytes, out += vertexBytes, influence += InfluenceSize<Bones>())
    {
        float m[16];
        BlendMatrix<Bones>(bones, influence, m);
        float v[10];
        // The vertex is read completely before anything is written, so dst may be the same address
        // as srcBegin.
        std::memcpy(v, src, vertexBytes);
        float r[10];
        TransformPoint(m, v, r);
        if (Floats >= 6)
            TransformDirection(m, v + 3, r + 3);
        if (Floats == 10)
        {
            TransformDirection(m, v + 6, r + 6);
            // The tangent's fourth float is not part of the direction, so it passes through
            // without being transformed.
            r[9] = v[9];
        }
        std::memcpy(out, r, vertexBytes);
    }
}

// Form 0 writes the position, 1 adds the normal and 2 adds the tangent as well. Extra is a byte
// count copied between normal and tangent. The output is tightly packed whatever the source
// stride: Form 2 with Extra 8 writes 12 + 12 + 8 + 16 = 48 bytes per vertex.
template <int Form, int Extra>
void TransformVertices(const uint8_t* positionBegin, const uint8_t* positionEnd, const uint8_t* extraSource, const Matrix4x4f* matrix,
                       uint8_t* dst, int stride, const uint8_t* tangentSource)
{
    const float* m = matrix->m_Data;
    // Directions need their own matrix, derived once per call. Form 0 has no directions and leaves
    // it zero and unread.
    float n[16] = {};
    if (Form >= 1)
        BatchNormalMatrix(m, n);
    // All three source pointers advance by the same stride, which must be positive for the loop to
    // end. extraSource is read only when Extra is above 0, and tangentSource only in Form 2.
    for (const uint8_t* p = positionBegin; p < positionEnd; p += stride, extraSource += stride, tangentSource += stride)
    {
        float v[6];
        // With normals, 24 bytes are read in one go, so the normal must directly follow the
        // position in the source.
        std::memcpy(v, p, (Form >= 1 ? 6 : 3) * sizeof(float));
        float r[6];
        TransformPoint(m, v, r);
        std::memcpy(dst, r, 12);
        dst += 12;
        if (Form >= 1)
        {
            TransformDirection(n, v + 3, r + 3);
            std::memcpy(dst, r + 3, 12);
            dst += 12;
        }
        if (Extra > 0)
        {
            std::memcpy(dst, extraSource, Extra);
            dst += Extra;
        }
        if (Form == 2)
        {
            float t[4];
            std::memcpy(t, tangentSource, 16);
            float rt[4];
            // The tangent goes through the same matrix as the normal, and its w is carried over
            // unchanged.
            TransformDirection(n, t, rt);
            rt[3] = t[3];
            std::memcpy(dst, rt, 16);
            dst += 16;
        }
    }
}

// Writes 24 bytes per vertex (position 12, colour 4, uv 8), or 52 with Normals, where the normal
// goes before the colour and the tangent after the uv.
template <bool Normals>
void TransformSprite(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dstVoid, uint32_t color)
{
    const float* m = matrix->m_Data;
    const SpriteVertex* src = static_cast<const SpriteVertex*>(srcBegin);
    const SpriteVertex* end = static_cast<const SpriteVertex*>(srcEnd);
    uint8_t* dst = static_cast<uint8_t*>(dstVoid);
    // Both are the same for every vertex: the negated third column, and the first column minus
    // the fourth (all four components, so w is -1 for an affine matrix).
    const float normal[3] = {-m[8], -m[9], -m[10]};
    // For the identity matrix the normal is (0, 0, -1) and the tangent (1, 0, 0, -1).
    const float tangent[4] = {m[0] - m[12], m[1] - m[13], m[2] - m[14], m[3] - m[15]};
    for (; src < end; ++src)
    {
        float p[3];
        TransformPoint(m, src->pos, p);
        std::memcpy(dst, p, 12);
        dst += 12;
        if (Normals)
        {
            std::memcpy(dst, normal, 12);
            dst += 12;
        }
        std::memcpy(dst, &color, 4);
        dst += 4;
        std::memcpy(dst, src->uv, 8);
        dst += 8;
        if (Normals)
        {
            std::memcpy(dst, tangent, 16);
            dst += 16;
        }
    }
}
} // namespace

void CopyMatrix4x4f(const float* source, float* destination)
{
    // memmove lets the two matrices overlap or be the same one.
    std::memmove(destination, source, 64);
}

void TransposeMatrix4x4f(const float* source, float* destination)
{
    // Built in a temporary, so a matrix can be transposed in place.
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[c + r * 4] = source[r + c * 4];
    std::memcpy(destination, t, 64);
}

void MultiplyMatrices4x4(const float* a, const float* b, float* out)
{
    // The product a * b, which applies b first, is collected here before out is written, so out
    // may be a or b.
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[row + 4 * c] = ((a[row] * b[4 * c] + a[row + 4] * b[4 * c + 1]) + a[row + 8] * b[4 * c + 2]) + a[row + 12] * b[4 * c + 3];
    std::memcpy(out, r, 64);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    // The body runs once before count is tested, so count must be at least 1.
    size_t i = 0;
    do
    {
        // Computes base * (a[i] * b[i]). The grouping affects rounding, so base is not multiplied
        // into a[i] first.
        float product[16];
        MultiplyMatrices4x4(a[i].m_Data, b[i].m_Data, product);
        MultiplyMatrices4x4(base->m_Data, product, out[i].m_Data);
    } while (++i < count);
}

// Named entry points for the nine combinations of bone count and vertex layout. Despite NEON in
// their names, they run the scalar template above.
void SkinNEON1BonePos(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<1, 3>(b, s, e, i, d); }
void SkinNEON1BonePosNormal(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<1, 6>(b, s, e, i, d); }
void SkinNEON1BonePosNormalTangent(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<1, 10>(b, s, e, i, d); }
void SkinNEON2BonesPos(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<2, 3>(b, s, e, i, d); }
void SkinNEON2BonesPosNormal(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<2, 6>(b, s, e, i, d); }
void SkinNEON2BonesPosNormalTangent(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<2, 10>(b, s, e, i, d); }
void SkinNEON4BonesPos(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<4, 3>(b, s, e, i, d); }
void SkinNEON4BonesPosNormal(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<4, 6>(b, s, e, i, d); }
void SkinNEON4BonesPosNormalTangent(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<4, 10>(b, s, e, i, d); }

#define VARAV_TRANSFORM_ROW(form) \
    &TransformVertices<form, 0>, &TransformVertices<form, 4>, &TransformVertices<form, 8>, &TransformVertices<form, 12>, \
        &TransformVertices<form, 16>, &TransformVertices<form, 20>
// Each form contributes six entries for 0 to 20 extra bytes in steps of 4, so the index is form *
// 6 + extra / 4: form 1 with 8 extra bytes is entry 8. Reordering the entries would make that
// index pick another layout.
const TransformVerticesKernel TransformVerticesNEON[kTransformVerticesKernelCount] = {VARAV_TRANSFORM_ROW(0), VARAV_TRANSFORM_ROW(1),
                                                                                      VARAV_TRANSFORM_ROW(2)};
#undef VARAV_TRANSFORM_ROW

void TransformSpriteVerticesNEON(const void* s, const void* e, const Matrix4x4f* m, void* d, uint32_t c) { TransformSprite<false>(s, e, m, d, c); }
void TransformSpriteVerticesNormalsNEON(const void* s, const void* e, const Matrix4x4f* m, void* d, uint32_t c) { TransformSprite<true>(s, e, m, d, c); }
} // namespace ScalarKernels
