#pragma once
// The evaluation core's own vector maths: four-lane float vectors, quaternions held in them
// (x, y, z vector part, w scalar part) and transforms of a translation, a rotation and a per-axis
// scale. Every lane is computed at once over SSE2. Square roots and divisions go through the
// hardware estimates plus fixed Newton steps, so results are the same on every machine of the
// family and a zero divisor gives a signed infinity rather than a NaN.

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

class RelocatableBlobWriter;

namespace rezizuv
{
struct float4
{
    __m128 v;

    float4() : v(_mm_setzero_ps()) {}
    float4(float x, float y, float z, float w) : v(_mm_setr_ps(x, y, z, w)) {}
    explicit float4(float s) : v(_mm_set1_ps(s)) {}
    explicit float4(__m128 m) : v(m) {}

    float x() const { return _mm_cvtss_f32(v); }
    float y() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))); }
    float z() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))); }
    float w() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3))); }
    float operator[](int lane) const
    {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, v);
        return lanes[lane];
    }

    static const char* GetTypeString() { return "float4"; }
    // Blob layout: one aligned 16-byte vector on every target.
    enum { kBlobAlignment = 16 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return 16; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, v);
        transfer.Transfer(lanes[0], "x");
        transfer.Transfer(lanes[1], "y");
        transfer.Transfer(lanes[2], "z");
        transfer.Transfer(lanes[3], "w");
        v = _mm_load_ps(lanes);
    }
};

static_assert(sizeof(float4) == 16 && alignof(float4) == 16, "a vector is loaded and stored whole");

inline float4 operator+(float4 a, float4 b) { return float4(_mm_add_ps(a.v, b.v)); }
inline float4 operator-(float4 a, float4 b) { return float4(_mm_sub_ps(a.v, b.v)); }
inline float4 operator*(float4 a, float4 b) { return float4(_mm_mul_ps(a.v, b.v)); }
inline float4 operator*(float s, float4 a) { return float4(_mm_mul_ps(_mm_set1_ps(s), a.v)); }
inline float4 operator*(float4 a, float s) { return float4(_mm_mul_ps(a.v, _mm_set1_ps(s))); }
inline float4 operator-(float4 a) { return float4(_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))); }

namespace detail
{
inline __m128 SignBits(__m128 x) { return _mm_and_ps(x, _mm_set1_ps(-0.0f)); }
inline __m128 ClampToFinite(__m128 x)
{
    const __m128 limit = _mm_set1_ps(3.4028235e38f);
    return _mm_max_ps(_mm_min_ps(x, limit), _mm_sub_ps(_mm_setzero_ps(), limit));
}
// Sum of all four lanes in every lane; the order of the additions is fixed.
inline __m128 SumLanes(__m128 x)
{
    const __m128 swapped = _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128 pairs = _mm_add_ps(x, swapped);
    return _mm_add_ps(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 0, 3, 2)));
}
// Sum of the x, y and z lanes in every lane.
inline __m128 SumLanes3(__m128 x)
{
    const __m128 masked = _mm_and_ps(x, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
    return SumLanes(masked);
}
} // namespace detail

inline float4 abs(float4 a) { return float4(_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)); }

// +1 or -1 with the sign bit of each lane, so -0 gives -1.
inline float4 sgn(float4 a) { return float4(_mm_or_ps(detail::SignBits(a.v), _mm_set1_ps(1.0f))); }
inline float sgn(float a) { return std::copysign(1.0f, a); }

// The four-lane dot product, in every lane.
inline float4 dot4(float4 a, float4 b) { return float4(detail::SumLanes(_mm_mul_ps(a.v, b.v))); }
inline float dot(float4 a, float4 b) { return dot4(a, b).x(); }
// The dot product of the x, y and z lanes, in every lane.
inline float4 dot3(float4 a, float4 b) { return float4(detail::SumLanes3(_mm_mul_ps(a.v, b.v))); }

// Cross product of the x, y and z lanes; w is 0.
inline float4 cross(float4 a, float4 b)
{
    const __m128 ayzx = _mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 byzx = _mm_shuffle_ps(b.v, b.v, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 c = _mm_sub_ps(_mm_mul_ps(a.v, byzx), _mm_mul_ps(ayzx, b.v));
    return float4(_mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1)));
}

// 1 / sqrt(d), correctly rounded, instead of the processor's estimate (rsqrtps) refined by two
// Newton steps, the approximation the animation core was first written with. The estimate differs
// between makers and generations, and two Newton steps from it still leave the last bit to the
// processor: a unit quaternion came out 0.99999994 long on one machine and 1 on another, and seven
// identity and blend cases that compare exact bits failed on one processor only. A division and a
// square root are IEEE operations (and the build enables no contraction into fused multiply-adds),
// so everything normalised through here has the same bits on every x86-64 processor; the cost is a
// few cycles a call. The reciprocal below still starts from the estimate: its last bit may differ
// between processors, and cases through it compare within a stated tolerance.
inline float4 rsqrt(float4 d)
{
    return float4(_mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(d.v)));
}

// The reciprocal estimate, clamped to the finite range before each of its two Newton steps
// e = e (2 - x e). The clamp is what turns 1/±0 into ±infinity instead of NaN (inf * 0).
inline float4 reciprocal(float4 x)
{
    const __m128 two = _mm_set1_ps(2.0f);
    __m128 e = detail::ClampToFinite(_mm_rcp_ps(x.v));
    e = _mm_mul_ps(e, _mm_sub_ps(two, _mm_mul_ps(x.v, e)));
    e = detail::ClampToFinite(e);
    e = _mm_mul_ps(e, _mm_sub_ps(two, _mm_mul_ps(x.v, e)));
    return float4(e);
}

// What undoes a scale, lane by lane: 0 where the scale is (nearly) 0, as the transforms' own
// inverse has it. A zero scale (a damaged file's, or one a script sets) has no inverse, and its
// infinite reciprocal times the 0 it scaled gave NaN in every pose below it.
inline float4 inverseScale(float4 s)
{
    const __m128 invertible = _mm_cmpgt_ps(abs(s).v, _mm_set1_ps(0.00001f));
    return float4(_mm_and_ps(invertible, reciprocal(s).v));
}

// Not defined for a zero vector; callers avoid it.
inline float4 normalize(float4 v) { return v * rsqrt(dot4(v, v)); }
inline float length3(float4 v) { return std::sqrt(dot3(v, v).x()); }

// |a|^w lane by lane, the only place the C library's power function is used.
inline float4 powabs(float4 a, float w)
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, abs(a).v);
    for (float& lane : lanes)
        lane = std::pow(lane, w);
    return float4(_mm_load_ps(lanes));
}

// Keeps the x, y, z lanes of a and takes w from b.
inline float4 withW(float4 a, float4 b)
{
    const __m128 mask = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    return float4(_mm_or_ps(_mm_and_ps(mask, a.v), _mm_andnot_ps(mask, b.v)));
}

// Quaternions -----------------------------------------------------------------------------------

inline float4 quatIdentity() { return float4(0.0f, 0.0f, 0.0f, 1.0f); }
inline float4 quatConj(float4 q) { return float4(_mm_xor_ps(q.v, _mm_setr_ps(-0.0f, -0.0f, -0.0f, 0.0f))); }

// The Hamilton product a ⊗ b: the rotation b first, then a.
inline float4 quatMul(float4 a, float4 b)
{
    // a.w b plus each of a.x, a.y, a.z times a lane shuffle of b with its signs.
    const __m128 ax = _mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 ay = _mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 az = _mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 aw = _mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(3, 3, 3, 3));
    // x: a.x b.w, y: -a.x b.z, z: a.x b.y, w: -a.x b.x
    const __m128 bwzyx = _mm_shuffle_ps(b.v, b.v, _MM_SHUFFLE(0, 1, 2, 3));
    // x: a.y b.z, y: a.y b.w, z: -a.y b.x, w: -a.y b.y
    const __m128 bzwxy = _mm_shuffle_ps(b.v, b.v, _MM_SHUFFLE(1, 0, 3, 2));
    // x: -a.z b.y, y: a.z b.x, z: a.z b.w, w: -a.z b.z
    const __m128 byxwz = _mm_shuffle_ps(b.v, b.v, _MM_SHUFFLE(2, 3, 0, 1));
    __m128 r = _mm_mul_ps(aw, b.v);
    r = _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(ax, bwzyx), _mm_setr_ps(1.0f, -1.0f, 1.0f, -1.0f)));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(ay, bzwxy), _mm_setr_ps(1.0f, 1.0f, -1.0f, -1.0f)));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(az, byxwz), _mm_setr_ps(-1.0f, 1.0f, 1.0f, -1.0f)));
    return float4(r);
}

// v' = 2 (u·v) u + (2 w² - 1) v + 2 w (u × v), u the vector part of the unit quaternion q.
inline float4 quatMulVec(float4 q, float4 v)
{
    const float4 u = withW(q, float4(0.0f));
    const float4 w = float4(_mm_shuffle_ps(q.v, q.v, _MM_SHUFFLE(3, 3, 3, 3)));
    const float4 two(2.0f);
    return two * dot3(u, v) * u + (two * w * w - float4(1.0f)) * v + two * w * cross(u, v);
}

// Interpolation along the shorter way: b is first brought into a's hemisphere.
inline float4 quatLerp(float4 a, float4 b, float w)
{
    const float4 aligned = sgn(dot4(a, b)) * b;
    return normalize(a + w * (aligned - a));
}

// A share of a rotation: weight 1 keeps q, weight 0 gives the identity.
inline float4 quatWeight(float4 q, float w) { return normalize(withW(w * q, q)); }

// The shortest rotation that turns direction a into direction b; neither needs unit length.
inline float4 quatArcRotate(float4 a, float4 b)
{
    const float scalar = std::sqrt(dot3(a, a).x() * dot3(b, b).x()) + dot3(a, b).x();
    return normalize(withW(cross(a, b), float4(scalar)));
}

// Transforms ------------------------------------------------------------------------------------

struct xform
{
    float4 t;
    float4 q;
    float4 s;

    xform() : t(0.0f), q(quatIdentity()), s(1.0f) {}
    xform(float4 translation, float4 rotation, float4 scale) : t(translation), q(rotation), s(scale) {}

    static const char* GetTypeString() { return "xform"; }
    enum { kBlobAlignment = 16 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return 48; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};

static_assert(sizeof(xform) == 48, "three vectors");

// The child L in the space the parent P lives in. The child's translation is scaled by the
// parent's scale before the rotation; scales never mix with rotations, so there is no shear.
inline xform mul(const xform& p, const xform& l)
{
    return xform(p.t + quatMulVec(p.q, p.s * l.t), normalize(quatMul(p.q, l.q)), p.s * l.s);
}

// G expressed relative to the parent P: the inverse of mul, so mul(P, invMul(P, G)) is G.
inline xform invMul(const xform& p, const xform& g)
{
    const float4 undoScale = inverseScale(p.s);
    const float4 inverseRotation = quatConj(p.q);
    return xform(undoScale * quatMulVec(inverseRotation, g.t - p.t), normalize(quatMul(inverseRotation, g.q)), g.s * undoScale);
}

// Parameter damper -------------------------------------------------------------------------------

// Eases a value toward a target; damp time 0 jumps at once. A negative step damps like a positive
// one, so time running backwards never overshoots.
struct FloatDamper
{
    float m_DampTime = 0.0f;
    float m_Value = 0.0f;

    void Evaluate(float target, float deltaTime)
    {
        if (m_DampTime > 0.0f)
        {
            const float step = std::fabs(deltaTime);
            m_Value = m_Value + (target - m_Value) * step / (step + m_DampTime);
        }
        else
            m_Value = target;
    }
};
} // namespace rezizuv
