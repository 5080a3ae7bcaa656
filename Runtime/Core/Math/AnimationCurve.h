#pragma once
// Curves of keys joined by cubic Hermite segments, for float, Vector3f and Quaternionf values.
// Each curve caches the polynomial of the segment it evaluated last, so that evaluating at
// steadily advancing times costs one polynomial per call.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"

#include <cstddef>
#include <type_traits>
#include <utility>

// All components 0 (a default Quaternionf is the identity, which is no zero slope).
template <class T>
inline T CurveZero()
{
    T v;
    float* c = reinterpret_cast<float*>(&v);
    for (size_t i = 0; i < sizeof(T) / sizeof(float); ++i)
        c[i] = 0.0f;
    return v;
}

template <class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl() : time(0.0f), value(CurveZero<T>()), inSlope(CurveZero<T>()), outSlope(CurveZero<T>()) {}
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue), inSlope(CurveZero<T>()), outSlope(CurveZero<T>()) {}
    KeyframeTpl(float inTime, const T& inValue, const T& in, const T& out) : time(inTime), value(inValue), inSlope(in), outSlope(out) {}
};

typedef KeyframeTpl<float> Keyframe;
typedef KeyframeTpl<Vector3f> KeyframeVector3;
typedef KeyframeTpl<Quaternionf> KeyframeQuaternion;

// Inside [time, timeEnd) the value at t is c0 + x (c1 + x (c2 + x c3)), x = t - time.
template <class T>
struct AnimationCurveCacheTpl
{
    int index;
    float time;
    float timeEnd;
    T coeff[4];  // c3, c2, c1, c0

    void Invalidate();
};

typedef AnimationCurveCacheTpl<float> AnimationCurveCache;

// Internal wrap modes as stored and serialized.
enum InternalWrapMode
{
    kInternalPingPong = 0,
    kInternalRepeat = 1,
    kInternalClamp = 2
};

// Wrap modes as the rest of the engine numbers them.
enum WrapMode
{
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampForever = 8
};

template <class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef AnimationCurveCacheTpl<T> Cache;
    // The keys' storage is labelled by the curve's owner: animation clips and the particle
    // system's curves report their keys apart.
    typedef dynamic_array<Keyframe> KeyframeContainer;

    explicit AnimationCurveTpl(MemoryLabel label = kMemAnimation);
    // A copy takes the source's label; an assignment keeps the target's.
    AnimationCurveTpl(const AnimationCurveTpl& other);
    AnimationCurveTpl& operator=(const AnimationCurveTpl& other);

    // With wrap modes; only float curves have it (the animation system wraps vector and
    // rotation times itself): defined for float alone, below.
    T Evaluate(float t);
    // Reads the evaluation cache's index as a search hint but writes nothing.
    T EvaluateWithoutCache(float t) const;
    float WrapTime(float t) const;
    // Zero for a curve without keys.
    T EvaluateClamped(float t);

    int AddKey(const Keyframe& key);
    void RemoveKeys(int first, int last);
    int FindIndex(float t) const;
    int FindIndexNearCached(int cacheIndex, float t) const;
    std::pair<float, float> GetRange() const;

    void SetPreInfinity(int wrapMode);
    void SetPostInfinity(int wrapMode);
    int GetPreInfinity() const { return FromInternalWrapMode(m_PreInfinity); }
    int GetPostInfinity() const { return FromInternalWrapMode(m_PostInfinity); }
    int GetPreInfinityInternal() const { return m_PreInfinity; }
    int GetPostInfinityInternal() const { return m_PostInfinity; }
    // Stores internal modes as read from serialized data.
    void SetInternalWrapModes(int preInfinity, int postInfinity);

    void ScaleTime(float factor);
    void InvalidateCache();

    int GetKeyCount() const { return (int)m_Curve.size(); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    // Replaces all keys; they must be sorted by time.
    void Assign(const Keyframe* begin, const Keyframe* end);
    MemoryLabel GetKeysLabel() const { return m_Curve.label(); }
    const KeyframeContainer& GetKeys() const { return m_Curve; }

    const Cache& GetEvaluationCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    // Fills the cache with the segment from key lhs to key rhs, both shifted by timeOffset.
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;

    static int ToInternalWrapMode(int wrapMode);
    static int FromInternalWrapMode(int internalMode);

private:
    // The segment (left, right) that holds t, searched next to the hint before a binary search.
    void FindSegmentNearCache(int hint, float t, int& lhs, int& rhs) const;
    static T EvaluateCache(const Cache& cache, float t);
    void SetConstantCache(Cache& cache, int index, float time, float timeEnd, const T& value) const;

    Cache m_Cache;
    Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
};

template <>
float AnimationCurveTpl<float>::Evaluate(float t);
template <>
float AnimationCurveTpl<float>::EvaluateWithoutCache(float t) const;
template <>
float AnimationCurveTpl<float>::WrapTime(float t) const;

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

// The value a stepped segment holds (the left key's), and the tangent it reports: +infinity in
// every component whose left out slope or right in slope is +infinity.
template <class T>
bool IsSteppedSegment(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs);
template <class T>
T HandleSteppedCurve(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, const T& value);
template <class T>
T HandleSteppedTangent(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, const T& tangent);

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
