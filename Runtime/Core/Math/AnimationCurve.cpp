/*
 * Keeps keys in time order and evaluates the cubic between the two keys around a time. An
 * evaluation first tests whether t lies in the interval held by its cache; on a miss it finds the
 * key pair, starting from the cached index, turns it into four coefficients and evaluates those.
 * Evaluate, which applies the wrap modes, and EvaluateClamped, which ignores them, own separate
 * caches, so calls to one do not evict the segment of the other. A hit never looks at the keys, so
 * whatever changes keys or wrap modes must also invalidate the caches. Both evaluations write to
 * the curve, so concurrent calls on one curve need outside locking.
 */
#include "Runtime/Core/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// As a slope, +infinity marks a stepped segment; -infinity does not. As a cache bound it leaves an
// interval open at the end or, with the bounds reversed, empty.
const float kInfinity = std::numeric_limits<float>::infinity();

// The value types are plain runs of floats; segments are computed component by component.
template <class T>
constexpr int ComponentCount() { return int(sizeof(T) / sizeof(float)); }
template <class T>
float* Components(T& v) { return reinterpret_cast<float*>(&v); }
template <class T>
const float* Components(const T& v) { return reinterpret_cast<const float*>(&v); }

// Rotations step as a whole: a partly stepped quaternion would not be a rotation at all.
template <class T>
constexpr bool StepsAllComponentsTogether() { return std::is_same<T, Quaternionf>::value; }

// Either side is enough: the left key's out slope or the right key's in slope. The other two
// slopes belong to the neighbouring segments and are not looked at.
template <class T>
bool AnyComponentStepped(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    const float* out = Components(lhs.outSlope);
    const float* in = Components(rhs.inSlope);
    for (int i = 0; i < ComponentCount<T>(); ++i)
        if (out[i] == kInfinity || in[i] == kInfinity)
            return true;
    return false;
}

template <class T>
bool ComponentStepped(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, int i)
{
    return Components(lhs.outSlope)[i] == kInfinity || Components(rhs.inSlope)[i] == kInfinity;
}

// Both argument orders are needed: std::lower_bound compares a key with a time, std::upper_bound a
// time with a key.
struct KeyTimeLess
{
    template <class K>
    bool operator()(const K& key, float t) const { return key.time < t; }
    template <class K>
    bool operator()(float t, const K& key) const { return t < key.time; }
};
}  // namespace

template <class T>
bool IsSteppedSegment(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    return AnyComponentStepped(lhs, rhs);
}

// Vectors are held component by component: if only y is stepped, the value (1, 2, 3) with a left
// key of (7, 8, 9) becomes (1, 8, 3). A rotation is taken whole from one side or the other.
template <class T>
T HandleSteppedCurve(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, const T& value)
{
    if (StepsAllComponentsTogether<T>())
        return AnyComponentStepped(lhs, rhs) ? lhs.value : value;
    T result = value;
    for (int i = 0; i < ComponentCount<T>(); ++i)
        if (ComponentStepped(lhs, rhs, i))
            Components(result)[i] = Components(lhs.value)[i];
    return result;
}

// Works per component for rotations too, although HandleSteppedCurve holds a rotation as a whole.
// A held rotation can therefore report finite tangents in some components; IsSteppedSegment tells
// whether it is held.
template <class T>
T HandleSteppedTangent(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, const T& tangent)
{
    T result = tangent;
    for (int i = 0; i < ComponentCount<T>(); ++i)
        if (ComponentStepped(lhs, rhs, i))
            Components(result)[i] = kInfinity;
    return result;
}

template <class T>
void AnimationCurveCacheTpl<T>::Invalidate()
{
    // The reversed bounds set here contain no t, so the next evaluation misses. Index 0 remains
    // valid as a search hint.
    index = 0;
    time = kInfinity;
    timeEnd = -kInfinity;
    for (T& c : coeff)
        c = CurveZero<T>();
}

template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl(MemoryLabel label) : m_Curve(label), m_PreInfinity(kInternalClamp), m_PostInfinity(kInternalClamp)
{
    // The cache has no constructor that sets its bounds, so without this call the first evaluation
    // would test undefined values.
    InvalidateCache();
}

// The caches can be copied with the keys because they hold an index and coefficients, not pointers
// into the source's storage.
template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl(const AnimationCurveTpl& other)
    : m_Cache(other.m_Cache), m_ClampCache(other.m_ClampCache), m_Curve(other.m_Curve.label()), m_PreInfinity(other.m_PreInfinity),
      m_PostInfinity(other.m_PostInfinity)
{
    m_Curve.resize_uninitialized(other.m_Curve.size());
    if (!other.m_Curve.empty())
        std::memcpy(static_cast<void*>(m_Curve.data()), other.m_Curve.data(), size_t(other.m_Curve.size()) * sizeof(Keyframe));
}

template <class T>
AnimationCurveTpl<T>& AnimationCurveTpl<T>::operator=(const AnimationCurveTpl& other)
{
    // Without this test memcpy would copy the buffer onto itself, and it does not allow
    // overlapping ranges.
    if (this == &other)
        return *this;
    m_Curve.resize_uninitialized(other.m_Curve.size());
    if (!other.m_Curve.empty())
        std::memcpy(static_cast<void*>(m_Curve.data()), other.m_Curve.data(), size_t(other.m_Curve.size()) * sizeof(Keyframe));
    m_Cache = other.m_Cache;
    m_ClampCache = other.m_ClampCache;
    m_PreInfinity = other.m_PreInfinity;
    m_PostInfinity = other.m_PostInfinity;
    return *this;
}

template <class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

// Everything but loop and ping-pong becomes clamp, so the mapping is not reversible: 5 is stored
// as clamp and read back as kWrapModeClampForever.
template <class T>
int AnimationCurveTpl<T>::ToInternalWrapMode(int wrapMode)
{
    if (wrapMode == kWrapModeLoop)
        return kInternalRepeat;
    if (wrapMode == kWrapModePingPong)
        return kInternalPingPong;
    return kInternalClamp;
}

template <class T>
int AnimationCurveTpl<T>::FromInternalWrapMode(int internalMode)
{
    if (internalMode == kInternalRepeat)
        return kWrapModeLoop;
    if (internalMode == kInternalPingPong)
        return kWrapModePingPong;
    return kWrapModeClampForever;
}

template <class T>
void AnimationCurveTpl<T>::SetPreInfinity(int wrapMode)
{
    // A cached interval may lie outside the key range, as a held end value or a repeated segment,
    // so it depends on the mode as well as on the keys.
    m_PreInfinity = ToInternalWrapMode(wrapMode);
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetPostInfinity(int wrapMode)
{
    m_PostInfinity = ToInternalWrapMode(wrapMode);
    InvalidateCache();
}

// Stores the numbers without the mapping of ToInternalWrapMode, so they must already be
// InternalWrapMode values.
template <class T>
void AnimationCurveTpl<T>::SetInternalWrapModes(int preInfinity, int postInfinity)
{
    m_PreInfinity = preInfinity;
    m_PostInfinity = postInfinity;
    InvalidateCache();
}

// The order of the keys is taken on trust: nothing is sorted or checked here, and the binary
// searches give meaningless segments if times do not ascend.
template <class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* begin, const Keyframe* end)
{
    const uint32_t count = uint32_t(end - begin);
    m_Curve.resize_uninitialized(count);
    if (count != 0)
        std::memmove(static_cast<void*>(m_Curve.data()), begin, size_t(count) * sizeof(Keyframe));
    InvalidateCache();
}

// Inserts at the sorted position and returns the new index, or -1 with the keys unchanged if a key
// has exactly this time. With keys at 0, 1 and 2, adding 1.5 returns 2 and adding 1 returns -1.
template <class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    auto it = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time, KeyTimeLess());
    if (it != m_Curve.end() && it->time == key.time)
        return -1;
    const uint32_t index = uint32_t(it - m_Curve.begin());
    const uint32_t count = m_Curve.size();
    // Copied first: a key passed from this curve's own storage would move with the growth below.
    const Keyframe copy = key;
    m_Curve.resize_uninitialized(count + 1);
    // Opens the gap by moving the keys from index on up by one. The ranges overlap, hence memmove,
    // and count is still the size before the growth.
    std::memmove(static_cast<void*>(m_Curve.data() + index + 1), m_Curve.data() + index, size_t(count - index) * sizeof(Keyframe));
    m_Curve[index] = copy;
    return int(index);
}

// Removes the half-open range [first, last) after limiting it to the existing keys. With five
// keys, RemoveKeys(3, 9) becomes 3 to 5 and leaves three; a last below first removes nothing.
template <class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    int count = GetKeyCount();
    // first has to be limited before last, because it serves as the lower bound for last and
    // std::clamp needs ordered bounds.
    first = std::clamp(first, 0, count);
    last = std::clamp(last, first, count);
    std::memmove(static_cast<void*>(m_Curve.data() + first), m_Curve.data() + last, size_t(count - last) * sizeof(Keyframe));
    m_Curve.resize_uninitialized(uint32_t(count - (last - first)));
    InvalidateCache();
}

// An empty curve gives a reversed range, so merging several ranges by minimum and maximum ignores
// it.
template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve[0].time, m_Curve[m_Curve.size() - 1].time);
}

// Slopes are value per time, so they are divided where times are multiplied: a key at time 2 with
// slope 3, scaled by 2, moves to time 4 with slope 1.5 and the shape is kept. Infinite slopes stay
// infinite, so steps survive. The factor must be finite and above zero, since a negative one would
// reverse the key order.
template <class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    for (Keyframe& key : m_Curve)
    {
        key.time *= factor;
        for (int i = 0; i < ComponentCount<T>(); ++i)
        {
            Components(key.inSlope)[i] /= factor;
            Components(key.outSlope)[i] /= factor;
        }
    }
    InvalidateCache();
}

// Gives the left key of the segment around t, or -1 when t is on or outside the first or last key.
// A time equal to an inner key's belongs to the segment that ends there: with keys at 0, 1 and 2,
// t = 1 gives 0.
template <class T>
int AnimationCurveTpl<T>::FindIndex(float t) const
{
    int count = GetKeyCount();
    if (count == 0 || t <= m_Curve[0].time || t >= m_Curve[m_Curve.size() - 1].time)
        return -1;
    int lower = int(std::lower_bound(m_Curve.begin(), m_Curve.end(), t, KeyTimeLess()) - m_Curve.begin());
    return std::clamp(lower - 1, 0, count - 2);
}

// Tries the three segments on the side of key i where t lies, then falls back to a binary search.
// Unlike FindIndex it gives -1 only for an empty curve; times outside the keys get the first or
// last segment.
template <class T>
int AnimationCurveTpl<T>::FindIndexNearCached(int i, float t) const
{
    int count = GetKeyCount();
    if (count == 0)
        return -1;
    if (i >= 0 && i < count)
    {
        // The margin of three keys keeps the loop's reads inside the array without a test per
        // step. Close to the ends the binary search takes over.
        if (t > m_Curve[i].time && i + 3 < count)
        {
            for (int k = 0; k < 3; ++k)
                if (t < m_Curve[i + k + 1].time)
                    return i + k;
        }
        else if (t <= m_Curve[i].time && i - 3 >= 0)
        {
            for (int k = 0; k < 3; ++k)
                if (t > m_Curve[i - k - 1].time)
                    return i - k - 1;
        }
    }
    int lower = int(std::lower_bound(m_Curve.begin(), m_Curve.end(), t, KeyTimeLess()) - m_Curve.begin());
    // With a single key, count - 2 is -1 and the outer max brings the result back to 0; std::clamp
    // would receive reversed bounds there.
    return std::max(std::min(lower - 1, count - 2), 0);
}

// Inline in the evaluations that use it, all in this file: out of line, its two results made a
// round trip through memory on every miss. Its branches stay: at scattered times a search that
// compared without branching, and so waited for the previous call's segment, was slower.
template <class T>
inline void AnimationCurveTpl<T>::FindSegmentNearCache(int i, float t, int& lhs, int& rhs) const
{
    // Needs at least one key; the evaluations return before this call when the curve is empty.
    int count = GetKeyCount();
    if (i >= 0 && i < count)
    {
        if (t > m_Curve[i].time)
        {
            // With keys at 0, 1, 2 and 3, hint 0 and t = 2.5, the third step finds key 3 beyond t
            // and gives the pair 2 and 3.
            for (int k = 0; k < 3; ++k)
            {
                if (i + k + 1 < count && t < m_Curve[i + k + 1].time)
                {
                    lhs = i + k;
                    rhs = i + k + 1;
                    return;
                }
            }
        }
        else
        {
            // Walks down to the first key at or before t, the hinted key included. On the last key
            // there is no right neighbour, so both ends become that key.
            for (int k = 0; k < 3 && i >= 0; ++k, --i)
            {
                if (t >= m_Curve[i].time)
                {
                    lhs = i;
                    rhs = std::min(i + 1, count - 1);
                    return;
                }
            }
        }
    }
    // upper_bound puts a time equal to a key's into the segment that starts there, which agrees
    // with the cache intervals being closed on the left and open on the right.
    int upper = int(std::upper_bound(m_Curve.begin(), m_Curve.end(), t, KeyTimeLess()) - m_Curve.begin());
    // A wrapped time rounded just below the first key must still find a segment.
    upper = std::max(upper, 1);
    lhs = upper - 1;
    rhs = std::min(upper, count - 1);
}

namespace
{
// Inline where a miss computes a segment: the evaluation right after it then takes the
// coefficients from registers rather than reloading what it just stored, and at scattered times,
// when nearly every call misses, that wait is a good part of the call.
template <class T>
inline void FillSegmentCache(AnimationCurveCacheTpl<T>& cache, const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, int lhsIndex, float timeOffset)
{
    // The interval is stored in the caller's unwrapped time. The coefficients depend only on time
    // differences and need no shift.
    cache.index = lhsIndex;
    cache.time = lhs.time + timeOffset;
    cache.timeEnd = rhs.time + timeOffset;

    float dx = rhs.time - lhs.time;
    // The coefficients divide by powers of dx, so keys at the same time, or one key given as both
    // ends, must not leave it at zero.
    if (dx < 0.0001f)
        dx = 0.0001f;
    // The polynomial runs in x = t - lhs.time, not in a 0..1 fraction, hence the divisions by
    // powers of dx. For values 0 and 4 at times 0 and 2 with flat slopes, c3 is -8 / 8 = -1 and c2
    // is 12 / 4 = 3, so x = 1 gives 2 and x = 2 gives 4.
    float dx2 = dx * dx;
    float dx3 = dx2 * dx;

    bool allStepped = StepsAllComponentsTogether<T>() && AnyComponentStepped(lhs, rhs);
    for (int i = 0; i < ComponentCount<T>(); ++i)
    {
        float p0 = Components(lhs.value)[i];
        float m1 = Components(lhs.outSlope)[i];
        float m2 = Components(rhs.inSlope)[i];
        float dy = Components(rhs.value)[i] - p0;
        float* c3 = &Components(cache.coeff[0])[i];
        float* c2 = &Components(cache.coeff[1])[i];
        float* c1 = &Components(cache.coeff[2])[i];
        float* c0 = &Components(cache.coeff[3])[i];
        // An infinite slope would spread infinity or NaN through the coefficients, so a stepped
        // component becomes the constant p0.
        if (allStepped || m1 == kInfinity || m2 == kInfinity)
        {
            *c3 = *c2 = *c1 = 0.0f;
            *c0 = p0;
            continue;
        }
        *c3 = (dx * m1 + dx * m2 - 2.0f * dy) / dx3;
        *c2 = (3.0f * dy - 2.0f * dx * m1 - dx * m2) / dx2;
        *c1 = m1;
        *c0 = p0;
    }
}
}  // namespace

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhsIndex, int rhsIndex, float timeOffset) const
{
    FillSegmentCache(cache, m_Curve[lhsIndex], m_Curve[rhsIndex], lhsIndex, timeOffset);
}

// Does not check that t lies in the interval. Components are evaluated independently, so a
// rotation is not normalized here.
template <class T>
T AnimationCurveTpl<T>::EvaluateCache(const Cache& cache, float t)
{
    float x = t - cache.time;
    T result;
    for (int i = 0; i < ComponentCount<T>(); ++i)
    {
        float c3 = Components(cache.coeff[0])[i];
        float c2 = Components(cache.coeff[1])[i];
        float c1 = Components(cache.coeff[2])[i];
        float c0 = Components(cache.coeff[3])[i];
        Components(result)[i] = c0 + x * (c1 + x * (c2 + x * c3));
    }
    return result;
}

// Stores a held value as a polynomial with only c0 set, so EvaluateCache handles it like any
// segment. time must be finite: an infinite x times a zero coefficient would be NaN.
template <class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, int index, float time, float timeEnd, const T& value) const
{
    cache.index = index;
    cache.time = time;
    cache.timeEnd = timeEnd;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = CurveZero<T>();
    cache.coeff[3] = value;
}

// Maps t into the range from first to last, using the mode of the side on which it lies. Times
// already inside, both ends included, come back unchanged.
template <>
float AnimationCurveTpl<float>::WrapTime(float t) const
{
    if (m_Curve.empty())
        return t;
    float first = m_Curve[0].time;
    float last = m_Curve[m_Curve.size() - 1].time;
    int mode;
    float bound;
    if (t < first)
    {
        mode = m_PreInfinity;
        bound = first;
    }
    else if (t > last)
    {
        mode = m_PostInfinity;
        bound = last;
    }
    else
        return t;

    if (mode == kInternalClamp)
        return bound;
    float x = t - first;
    float length = last - first;
    // With keys from 1 to 3, t = 6 gives x = 5, drops two whole lengths and returns 2. floor
    // rather than truncation also serves times before the first key: t = 0 gives 2 as well.
    if (mode == kInternalRepeat)
        return first + x - length * std::floor(x / length);
    // The period is twice the length, the second half mirrored. With keys from 1 to 3, t = 4 gives
    // 1 + 2 - |3 - 0 - 2| = 2, as far before the last key as t is after it.
    return first + length - std::fabs(x - 2.0f * length * std::floor(x / (2.0f * length)) - length);
}

template <>
float AnimationCurveTpl<float>::EvaluateWithoutCache(float t) const
{
    int count = GetKeyCount();
    if (count == 0)
        return CurveZero<float>();
    // Must come before WrapTime, whose repeat and ping-pong formulas would divide by a length of
    // zero.
    if (count == 1)
        return m_Curve[0].value;

    float w = WrapTime(t);
    int l, r;
    FindSegmentNearCache(m_Cache.index, w, l, r);
    const Keyframe& lhs = m_Curve[l];
    const Keyframe& rhs = m_Curve[r];
    if (lhs.outSlope == kInfinity || rhs.inSlope == kInfinity)
        return lhs.value;

    float dx = rhs.time - lhs.time;
    float s = 0.0f, m1 = 0.0f, m2 = 0.0f;
    // Both ends are the same key when w is the last key's time. s then stays 0 and the sum reduces
    // to that key's value.
    if (dx != 0.0f)
    {
        s = (w - lhs.time) / dx;
        // Slopes are per unit of time, while the weights below run over s from 0 to 1, so the
        // slopes are scaled by the segment's length.
        m1 = lhs.outSlope * dx;
        m2 = rhs.inSlope * dx;
    }
    float s2 = s * s;
    float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * lhs.value + (s3 - 2.0f * s2 + s) * m1 + (s3 - s2) * m2 +
           (-2.0f * s3 + 3.0f * s2) * rhs.value;
}

template <>
float AnimationCurveTpl<float>::Evaluate(float t)
{
    // t needs no wrapping first, since repeated segments are cached at their unwrapped times. NaN
    // fails the test and counts as a miss.
    if (m_Cache.time <= t && t < m_Cache.timeEnd)
        return EvaluateCache(m_Cache, t);

    int count = GetKeyCount();
    if (count == 0)
        return CurveZero<float>();
    if (count == 1)
        return m_Curve[0].value;

    float first = m_Curve[0].time;
    float last = m_Curve[m_Curve.size() - 1].time;
    bool repeat = false;
    // At exactly the last key a repeating curve already starts its next period. Ping-pong does not
    // go through the cache: its mirrored periods run backwards, which a mere shift of a cached
    // segment cannot express.
    if (t >= last)
    {
        if (m_PostInfinity == kInternalRepeat)
            repeat = true;
        else if (m_PostInfinity == kInternalClamp)
            SetConstantCache(m_Cache, count - 1, last, kInfinity, m_Curve[m_Curve.size() - 1].value);
        else
            return EvaluateWithoutCache(t);
    }
    else if (t < first)
    {
        // The held interval begins at a finite t - 1000 because EvaluateCache subtracts it from t.
        // An earlier time simply misses and sets a new interval.
        if (m_PreInfinity == kInternalRepeat)
            repeat = true;
        else if (m_PreInfinity == kInternalClamp)
            SetConstantCache(m_Cache, 0, t - 1000.0f, first, m_Curve[0].value);
        else
            return EvaluateWithoutCache(t);
    }
    else
    {
        int l, r;
        FindSegmentNearCache(m_Cache.index, t, l, r);
        FillSegmentCache(m_Cache, m_Curve[l], m_Curve[r], l, 0.0f);
    }

    if (repeat)
    {
        // The cached interval is shifted to the period that holds t, so that the following
        // times of this period hit the cache.
        float length = last - first;
        // With keys from 1 to 3, t = 6.5 gives w = 2.5, and the segment found there is cached 4
        // later than its keys.
        float w = t - length * std::floor((t - first) / length);
        int l, r;
        FindSegmentNearCache(m_Cache.index, w, l, r);
        FillSegmentCache(m_Cache, m_Curve[l], m_Curve[r], l, t - w);
    }
    return EvaluateCache(m_Cache, t);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateClamped(float t)
{
    if (m_ClampCache.time <= t && t < m_ClampCache.timeEnd)
        return EvaluateCache(m_ClampCache, t);

    int count = GetKeyCount();
    if (count == 0)
        return CurveZero<T>();

    float first = m_Curve[0].time;
    float last = m_Curve[m_Curve.size() - 1].time;
    if (t > last)
        SetConstantCache(m_ClampCache, count - 1, last, kInfinity, m_Curve[m_Curve.size() - 1].value);
    else if (t < first)
        SetConstantCache(m_ClampCache, 0, t - 1000.0f, first, m_Curve[0].value);
    else
    {
        // t equal to last also comes here: both ends are the last key, x is 0 and the result is
        // its value. The interval cached then is empty, so the next call misses.
        int l, r;
        FindSegmentNearCache(m_ClampCache.index, t, l, r);
        FillSegmentCache(m_ClampCache, m_Curve[l], m_Curve[r], l, 0.0f);
    }
    return EvaluateCache(m_ClampCache, t);
}

// The template bodies are in this source file, so each value type used elsewhere has to be
// instantiated here. Evaluate, EvaluateWithoutCache and WrapTime are defined for float alone; an
// explicit instantiation skips members without a definition.
template struct AnimationCurveCacheTpl<float>;
template struct AnimationCurveCacheTpl<Vector3f>;
template struct AnimationCurveCacheTpl<Quaternionf>;
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;

// The class instantiations do not cover these free functions; a type left out here would fail at
// link time.
#define INSTANTIATE_STEPPED(T)                                                                  \
    template bool IsSteppedSegment<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&);            \
    template T HandleSteppedCurve<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, const T&);   \
    template T HandleSteppedTangent<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, const T&);
INSTANTIATE_STEPPED(float)
INSTANTIATE_STEPPED(Vector3f)
INSTANTIATE_STEPPED(Quaternionf)
