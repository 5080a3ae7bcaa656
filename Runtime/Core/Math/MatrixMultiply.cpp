/*
 * Multiplies and copies 4x4 matrices stored as 16 consecutive floats, column after column. The
 * preprocessor selects one of two bodies for the product, SSE intrinsics or plain loops. Both
 * finish the whole result in locals before storing any of it, which is what lets the output
 * overlap an input.
 */
#include "Runtime/Core/Math/MatrixMultiply.h"

#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>

void MultiplyMatrices4x4(const float* a, const float* b, float* out)
{
    // Unaligned loads and stores: the arrays need only the alignment of a float, not 16 bytes.
    const __m128 a0 = _mm_loadu_ps(a + 0);
    const __m128 a1 = _mm_loadu_ps(a + 4);
    const __m128 a2 = _mm_loadu_ps(a + 8);
    const __m128 a3 = _mm_loadu_ps(a + 12);
    const __m128 b0 = _mm_loadu_ps(b + 0);
    const __m128 b1 = _mm_loadu_ps(b + 4);
    const __m128 b2 = _mm_loadu_ps(b + 8);
    const __m128 b3 = _mm_loadu_ps(b + 12);

    // Column j of the product is a's columns weighted by the four elements of b's column j.
    const __m128 bs[4] = {b0, b1, b2, b3};
    __m128 r[4];
    for (int j = 0; j < 4; ++j)
    {
        // Each shuffle repeats one element of b's column in all four lanes; for j = 1 the first
        // weight is b[4].
        __m128 c = _mm_mul_ps(a0, _mm_shuffle_ps(bs[j], bs[j], _MM_SHUFFLE(0, 0, 0, 0)));
        c = _mm_add_ps(c, _mm_mul_ps(a1, _mm_shuffle_ps(bs[j], bs[j], _MM_SHUFFLE(1, 1, 1, 1))));
        c = _mm_add_ps(c, _mm_mul_ps(a2, _mm_shuffle_ps(bs[j], bs[j], _MM_SHUFFLE(2, 2, 2, 2))));
        c = _mm_add_ps(c, _mm_mul_ps(a3, _mm_shuffle_ps(bs[j], bs[j], _MM_SHUFFLE(3, 3, 3, 3))));
        r[j] = c;
    }
    _mm_storeu_ps(out + 0, r[0]);
    _mm_storeu_ps(out + 4, r[1]);
    _mm_storeu_ps(out + 8, r[2]);
    _mm_storeu_ps(out + 12, r[3]);
}

#else

void MultiplyMatrices4x4(const float* a, const float* b, float* out)
{
    float r[16];
    // For row 1 and c = 2, r[9] = a[1] * b[8] + a[5] * b[9] + a[9] * b[10] + a[13] * b[11].
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[row + 4 * c] = a[row] * b[4 * c] + a[row + 4] * b[4 * c + 1] + a[row + 8] * b[4 * c + 2] + a[row + 12] * b[4 * c + 3];
    std::memcpy(out, r, sizeof(r));
}

#endif

void CopyMatrix4x4f(const float* source, float* destination)
{
    // memmove, unlike memcpy, allows the two ranges to overlap.
    std::memmove(destination, source, 16 * sizeof(float));
}
