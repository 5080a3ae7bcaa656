/*
 * Computes gradient noise for a 2D point. PerlinNoise splits the absolute coordinates into a cell
 * and a fraction, hashes the four cell corners through the permutation table, takes one gradient
 * value per corner and blends them with smoothed weights. No state is changed, so equal inputs
 * give equal results and threads do not disturb each other.
 */
#include "Runtime/Core/Math/PerlinNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The permutation of the published reference implementation of improved noise.
const uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142, 8,   99,
    37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,
    57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166,
    77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,
    65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
    207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,
    221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104,
    218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107,
    49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask wraps the index, so callers may pass sums past the table: A + 1 can reach 255 + 255 + 1
// = 511, and 256 reads entry 0 again.
inline int P(int i) { return kPermutation[i & 255]; }

// Rises from 0 to 1 with zero slope and curvature at both ends, so neighbouring cells join without
// a visible crease. Fade(0.5) = 0.125 * (0.5 * -12 + 10) = 0.5.
inline float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
inline float LerpNoise(float w, float a, float b) { return a + w * (b - a); }

// The low four hash bits choose a gradient, and the result is its dot product with the offset (a,
// b, 0). Hash 5 gives -a, hash 12 gives b + a.
inline float PerlinGradient(int hash, float a, float b)
{
    const int h = hash & 15;
    float first = h < 8 ? a : b;
    float second = h < 4 ? b : (h == 12 || h == 14 ? a : 0.0f);
    if (h & 1)
        first = -first;
    if (h & 2)
        second = -second;
    return first + second;
}

// Truncation of a non-negative value that saturates like the device's conversion: values past
// the int range give its maximum and NaN gives 0, instead of an undefined conversion.
int TruncateSaturated(float v)
{
    // Written as a negated test so that NaN, which fails every comparison, also returns 0.
    if (!(v >= 0.0f))
        return 0;
    // As a float this constant is 2147483648, so whatever passes the test fits in an int.
    if (v >= 2147483647.0f)
        return 2147483647;
    return static_cast<int>(v);
}

} // namespace

float PerlinNoise(float x, float y)
{
    x = std::fabs(x);
    y = std::fabs(y);
    const int xi = TruncateSaturated(x);
    const int yi = TruncateSaturated(y);
    const int X = xi & 255;
    const int Y = yi & 255;
    // Once xi has saturated, the difference can be huge, and min holds the fraction at 1. The
    // argument order matters: with 1.0f first, a NaN difference also gives 1.
    const float xf = std::min(1.0f, x - static_cast<float>(xi));
    const float yf = std::min(1.0f, y - static_cast<float>(yi));
    const float u = Fade(xf);
    const float v = Fade(yf);
    // A and B belong to the cell's left and right edges, and adding 1 selects the upper corner. X
    // + 1 wraps from 255 to 0 inside P, which keeps the pattern continuous where it repeats.
    const int A = P(X) + Y;
    const int B = P(X + 1) + Y;
    const float g00 = PerlinGradient(P(P(A)), xf, yf);
    const float g10 = PerlinGradient(P(P(B)), xf - 1.0f, yf);
    const float g01 = PerlinGradient(P(P(A + 1)), xf, yf - 1.0f);
    const float g11 = PerlinGradient(P(P(B + 1)), xf - 1.0f, yf - 1.0f);
    // Blends along x on both rows, then along y. At an integer point u and v are 0, leaving g00,
    // which is 0 for a zero offset.
    return LerpNoise(v, LerpNoise(u, g00, g10), LerpNoise(u, g01, g11));
}

