// The SSE2 version of the vector kernels: a matrix (or the blended bone matrix) kept as four
// column registers, one vertex per step, the same order of operations as the portable reference.
// Vertices are loaded and stored component by component so that nothing is read past the last
// source vertex or written past the output.
#include "Runtime/GfxDevice/VectorKernels.h"

#include <emmintrin.h>

#include <cstring>

namespace SSE2Kernels
{
namespace
{
// A column-major matrix in registers: c0 to c2 carry the axes, c3 the translation, with the bottom
// row in lane 3.
struct Columns
{
    __m128 c0, c1, c2, c3;
};

// Unaligned loads, so the sixteen floats may start at any float address, including the local
// arrays used below.
inline Columns LoadColumns(const float* m)
{
    return Columns{_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
}

// Takes v as a point with w = 1: with identity axes and c3 = (5, 0, 0), (1, 2, 3) becomes (6, 2,
// 3). The grouping of the additions fixes the rounding, so regrouping them would break the
// bit-for-bit match with the reference. Reads three floats.
inline __m128 Point(const Columns& m, const float* v)
{
    __m128 r = _mm_add_ps(_mm_mul_ps(m.c0, _mm_set1_ps(v[0])), _mm_mul_ps(m.c1, _mm_set1_ps(v[1])));
    r = _mm_add_ps(r, _mm_mul_ps(m.c2, _mm_set1_ps(v[2])));
    return _mm_add_ps(r, m.c3);
}

// As Point but without c3, so translation has no effect. The result is not normalised.
inline __m128 Direction(const Columns& m, const float* v)
{
    __m128 r = _mm_add_ps(_mm_mul_ps(m.c0, _mm_set1_ps(v[0])), _mm_mul_ps(m.c1, _mm_set1_ps(v[1])));
    return _mm_add_ps(r, _mm_mul_ps(m.c2, _mm_set1_ps(v[2])));
}

// Writes exactly three floats: lanes 0 and 1 together, then lane 2 moved down to lane 0. A
// four-lane store would spill into the next vertex, which in-place skinning has yet to read.
inline void Store3(float* out, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
    _mm_store_ss(out + 2, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2)));
}

// The form for byte outputs, which need not be float-aligned; lane 3 is dropped.
inline void Store3Bytes(uint8_t* out, __m128 v)
{
    float f[4];
    _mm_storeu_ps(f, v);
    std::memcpy(out, f, 12);
}

template <int Bones>
inline Columns BlendMatrix(const Matrix4x4f* bones, const uint8_t* influence)
{
    // A lone bone has no stored weight and counts in full. Bones is a template constant, so each
    // instance takes a single path through these tests.
    if (Bones == 1)
    {
        int index;
        std::memcpy(&index, influence, sizeof(index));
        return LoadColumns(bones[index].m_Data);
    }
    if (Bones == 2)
    {
        BoneInfluence2 in;
        std::memcpy(&in, influence, sizeof(in));
        const Columns a = LoadColumns(bones[in.boneIndex[0]].m_Data);
        const Columns b = LoadColumns(bones[in.boneIndex[1]].m_Data);
        const __m128 w0 = _mm_set1_ps(in.weight[0]);
        const __m128 w1 = _mm_set1_ps(in.weight[1]);
        return Columns{_mm_add_ps(_mm_mul_ps(a.c0, w0), _mm_mul_ps(b.c0, w1)), _mm_add_ps(_mm_mul_ps(a.c1, w0), _mm_mul_ps(b.c1, w1)),
                       _mm_add_ps(_mm_mul_ps(a.c2, w0), _mm_mul_ps(b.c2, w1)), _mm_add_ps(_mm_mul_ps(a.c3, w0), _mm_mul_ps(b.c3, w1))};
    }
    BoneInfluence in;
    std::memcpy(&in, influence, sizeof(in));
    const Columns a = LoadColumns(bones[in.boneIndex[0]].m_Data);
    const Columns b = LoadColumns(bones[in.boneIndex[1]].m_Data);
    const Columns c = LoadColumns(bones[in.boneIndex[2]].m_Data);
    const Columns d = LoadColumns(bones[in.boneIndex[3]].m_Data);
    const __m128 w0 = _mm_set1_ps(in.weight[0]);
    const __m128 w1 = _mm_set1_ps(in.weight[1]);
    const __m128 w2 = _mm_set1_ps(in.weight[2]);
    const __m128 w3 = _mm_set1_ps(in.weight[3]);
    // Sums strictly from the first bone to the fourth; pairing the terms differently could change
    // the last bits.
    auto blend = [&](__m128 x, __m128 y, __m128 z, __m128 t) {
        return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, w0), _mm_mul_ps(y, w1)), _mm_mul_ps(z, w2)), _mm_mul_ps(t, w3));
    };
    return Columns{blend(a.c0, b.c0, c.c0, d.c0), blend(a.c1, b.c1, c.c1, d.c1), blend(a.c2, b.c2, c.c2, d.c2),
                   blend(a.c3, b.c3, c.c3, d.c3)};
}

// The step from one vertex's influence to the next: 4, 16 or 32 bytes.
template <int Bones>
constexpr size_t InfluenceSize()
{
    return Bones == 1 ? sizeof(int) : Bones == 2 ? sizeof(BoneInfluence2) : sizeof(BoneInfluence);
}

// Floats is the vertex size and selects the layout: 3 is position, 6 adds the normal, 10 adds the
// tangent with its w. Source, output and influences advance in step, one influence per vertex. An
// empty range writes nothing; the range must hold whole vertices, since a partial last one would
// be processed as a full one.
template <int Bones, int Floats>
void Skin(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    // Vertices are arrays of floats; the source may be the output, so each vertex is read whole
    // before it is written.
    const float* src = static_cast<const float*>(srcBegin);
    const float* end = static_cast<const float*>(srcEnd);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    float* out = static_cast<float*>(dst);
    for (; src < end; src += Floats, out += Floats, influence += InfluenceSize<Bones>())
    {
        // Just a hint, which does not fault when the address lies past the end of the source. With
        // 40-byte vertices it reaches about six vertices ahead.
        _mm_prefetch(reinterpret_cast<const char*>(src) + 256, _MM_HINT_T0);
        const Columns m = BlendMatrix<Bones>(bones, influence);
        const __m128 p = Point(m, src);
        __m128 n = _mm_setzero_ps(), t = _mm_setzero_ps();
        float w = 0.0f;
        // Normals go through the blended matrix itself, so a scaled bone also scales their length,
        // unlike in the batch transform.
        if (Floats >= 6)
            n = Direction(m, src + 3);
        if (Floats == 10)
        {
            t = Direction(m, src + 6);
            w = src[9];
        }
        Store3(out, p);
        if (Floats >= 6)
            Store3(out + 3, n);
        if (Floats == 10)
        {
            Store3(out + 6, t);
            out[9] = w;
        }
    }
}

// The sources advance by the stride, the output by what was written: form 2 with 12 extra bytes
// packs 12 + 12 + 12 + 16 = 52 bytes per vertex. The stride must be positive for the loop to end.
template <int Form, int Extra>
void TransformVertices(const uint8_t* positionBegin, const uint8_t* positionEnd, const uint8_t* extraSource, const Matrix4x4f* matrix,
                       uint8_t* dst, int stride, const uint8_t* tangentSource)
{
    const Columns m = LoadColumns(matrix->m_Data);
    // Zeroed because BatchNormalMatrix leaves the fourth row and column unwritten, yet all sixteen
    // floats are loaded. In form 0 the matrix stays zero and goes unused.
    float normalMatrix[16] = {};
    if (Form >= 1)
        BatchNormalMatrix(matrix->m_Data, normalMatrix);
    const Columns n = LoadColumns(normalMatrix);
    for (const uint8_t* p = positionBegin; p < positionEnd; p += stride, extraSource += stride, tangentSource += stride)
    {
        _mm_prefetch(reinterpret_cast<const char*>(p) + 512, _MM_HINT_T0);
        float v[6];
        // The normal lies directly behind the position, so one copy of 24 bytes gets both, or 12
        // for the position alone; the last vertex is not read beyond that.
        std::memcpy(v, p, (Form >= 1 ? 6 : 3) * sizeof(float));
        Store3Bytes(dst, Point(m, v));
        dst += 12;
        if (Form >= 1)
        {
            Store3Bytes(dst, Direction(n, v + 3));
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
            // Direction uses t's first three floats; its lane 3 result is then replaced by the
            // source w, which passes through unchanged.
            float r[4];
            _mm_storeu_ps(r, Direction(n, t));
            r[3] = t[3];
            std::memcpy(dst, r, 16);
            dst += 16;
        }
    }
}

// Writes 24 bytes per vertex, or 52 with normals and tangents. Normal, tangent and colour are the
// same for the whole call; position and texture coordinate vary by vertex.
template <bool Normals>
void TransformSprite(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dstVoid, uint32_t color)
{
    const Columns m = LoadColumns(matrix->m_Data);
    const SpriteVertex* src = static_cast<const SpriteVertex*>(srcBegin);
    const SpriteVertex* end = static_cast<const SpriteVertex*>(srcEnd);
    uint8_t* dst = static_cast<uint8_t*>(dstVoid);
    // The negated third column, so an unrotated sprite gets (0, 0, -1). It is not normalised and
    // keeps the matrix's scale.
    float normal[4];
    _mm_storeu_ps(normal, _mm_sub_ps(_mm_setzero_ps(), m.c2));
    float tangent[4];
    _mm_storeu_ps(tangent, _mm_sub_ps(m.c0, m.c3));
    for (; src < end; ++src)
    {
        Store3Bytes(dst, Point(m, src->pos));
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

// All four columns are loaded before the first store, so overlapping ranges copy correctly too.
void CopyMatrix4x4f(const float* source, float* destination)
{
    const __m128 a = _mm_loadu_ps(source);
    const __m128 b = _mm_loadu_ps(source + 4);
    const __m128 c = _mm_loadu_ps(source + 8);
    const __m128 d = _mm_loadu_ps(source + 12);
    _mm_storeu_ps(destination, a);
    _mm_storeu_ps(destination + 4, b);
    _mm_storeu_ps(destination + 8, c);
    _mm_storeu_ps(destination + 12, d);
}

void TransposeMatrix4x4f(const float* source, float* destination)
{
    __m128 a = _mm_loadu_ps(source);
    __m128 b = _mm_loadu_ps(source + 4);
    __m128 c = _mm_loadu_ps(source + 8);
    __m128 d = _mm_loadu_ps(source + 12);
    _MM_TRANSPOSE4_PS(a, b, c, d);
    _mm_storeu_ps(destination, a);
    _mm_storeu_ps(destination + 4, b);
    _mm_storeu_ps(destination + 8, c);
    _mm_storeu_ps(destination + 12, d);
}

namespace
{
// The lane is a template argument because the shuffle needs its selector at compile time.
template <int Lane>
inline __m128 Splat(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
}

// Column j of a * b is a's columns weighted by the four elements of b's column j. Both matrices
// are in registers before anything is stored, so the output may alias either input.
inline void Multiply(const Columns& a, const Columns& b, float* out)
{
    const __m128 bs[4] = {b.c0, b.c1, b.c2, b.c3};
    __m128 r[4];
    for (int j = 0; j < 4; ++j)
    {
        // All four lanes and all four weights take part, so a bottom row other than (0, 0, 0, 1),
        // as in a projection, is multiplied correctly.
        __m128 c = _mm_add_ps(_mm_mul_ps(a.c0, Splat<0>(bs[j])), _mm_mul_ps(a.c1, Splat<1>(bs[j])));
        c = _mm_add_ps(c, _mm_mul_ps(a.c2, Splat<2>(bs[j])));
        r[j] = _mm_add_ps(c, _mm_mul_ps(a.c3, Splat<3>(bs[j])));
    }
    _mm_storeu_ps(out, r[0]);
    _mm_storeu_ps(out + 4, r[1]);
    _mm_storeu_ps(out + 8, r[2]);
    _mm_storeu_ps(out + 12, r[3]);
}
} // namespace

void MultiplyMatrices4x4(const float* a, const float* b, float* out)
{
    Multiply(LoadColumns(a), LoadColumns(b), out);
}

// Multiplies a[i] by b[i] first and then applies base; (base * a[i]) * b[i] would round
// differently. The base is loaded once, ahead of any store, and out[i] may be a[i] or b[i]. The
// body runs before the count is tested, so a count of 0 would still write out[0].
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    const Columns baseColumns = LoadColumns(base->m_Data);
    size_t i = 0;
    do
    {
        float product[16];
        Multiply(LoadColumns(a[i].m_Data), LoadColumns(b[i].m_Data), product);
        Multiply(baseColumns, LoadColumns(product), out[i].m_Data);
    } while (++i < count);
}

// The template arguments are the bones per vertex and the floats per vertex, and must match the
// layout in the name.
void SkinNEON1BonePos(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<1, 3>(b, s, e, i, d); }
void SkinNEON1BonePosNormal(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<1, 6>(b, s, e, i, d); }
void SkinNEON1BonePosNormalTangent(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<1, 10>(b, s, e, i, d); }
void SkinNEON2BonesPos(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<2, 3>(b, s, e, i, d); }
void SkinNEON2BonesPosNormal(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<2, 6>(b, s, e, i, d); }
void SkinNEON2BonesPosNormalTangent(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<2, 10>(b, s, e, i, d); }
void SkinNEON4BonesPos(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<4, 3>(b, s, e, i, d); }
void SkinNEON4BonesPosNormal(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<4, 6>(b, s, e, i, d); }
void SkinNEON4BonesPosNormalTangent(const Matrix4x4f* b, const void* s, const void* e, const void* i, void* d) { Skin<4, 10>(b, s, e, i, d); }

// One form's six entries, with extra bytes rising from 0 to 20 in steps of 4.
#define VARAV_TRANSFORM_ROW(form) \
    &TransformVertices<form, 0>, &TransformVertices<form, 4>, &TransformVertices<form, 8>, &TransformVertices<form, 12>, \
        &TransformVertices<form, 16>, &TransformVertices<form, 20>
// The order must match TransformVerticesKernelIndex: form 1 with 8 extra bytes gives 1 * 6 + 8 / 4
// = 8, the third entry of the second row.
const TransformVerticesKernel TransformVerticesNEON[kTransformVerticesKernelCount] = {VARAV_TRANSFORM_ROW(0), VARAV_TRANSFORM_ROW(1),
                                                                                      VARAV_TRANSFORM_ROW(2)};
#undef VARAV_TRANSFORM_ROW

void TransformSpriteVerticesNEON(const void* s, const void* e, const Matrix4x4f* m, void* d, uint32_t c) { TransformSprite<false>(s, e, m, d, c); }
void TransformSpriteVerticesNormalsNEON(const void* s, const void* e, const Matrix4x4f* m, void* d, uint32_t c) { TransformSprite<true>(s, e, m, d, c); }
} // namespace SSE2Kernels
