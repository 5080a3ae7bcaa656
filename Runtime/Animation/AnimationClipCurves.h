#pragma once
// The curve records of an animation clip: one record per animated property, named by the path of
// the transform it animates below the animated root. The binding hash is the curve's identity as
// the curve binder computed it last (0 until then); it is never stored.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

class MonoScript;

struct QuaternionCurve
{
    QuaternionCurve() = default;

    std::string path;
    AnimationCurveQuat curve;
    uint32_t hash = 0;

    DECLARE_SERIALIZE(QuaternionCurve)
};

struct Vector3Curve
{
    Vector3Curve() = default;

    std::string path;
    AnimationCurveVec3 curve;
    uint32_t hash = 0;

    DECLARE_SERIALIZE(Vector3Curve)
};

struct FloatCurve
{
    FloatCurve() = default;

    std::string path;
    // The animated property's name.
    std::string attribute;
    // The class of the animated component.
    int32_t classID = 0;
    // The script when the component is a script behaviour.
    PPtr<MonoScript> script;
    AnimationCurve curve;
    uint32_t hash = 0;

    DECLARE_SERIALIZE(FloatCurve)
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    DECLARE_SERIALIZE(PPtrKeyframe)
};

// Object references hold from one key to the next: the curve is stepped.
struct PPtrCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<MonoScript> script;
    std::vector<PPtrKeyframe, stl_allocator<PPtrKeyframe, kMemAnimation, 16>> curve;

    DECLARE_SERIALIZE(PPtrCurve)
};

// One bound value of an animator clip, which the animator layer fills and reads.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    DECLARE_SERIALIZE(GenericBinding)
};

struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings{kMemDynamicArray};
    dynamic_array<PPtr<Object>> pptrCurveMapping{kMemDynamicArray};

    DECLARE_SERIALIZE(AnimationClipBindingConstant)
};

template <class T>
using AnimationCurveList = std::vector<T, stl_allocator<T, kMemAnimation, 16>>;
typedef AnimationCurveList<QuaternionCurve> QuaternionCurves;
typedef AnimationCurveList<Vector3Curve> Vector3Curves;
typedef AnimationCurveList<FloatCurve> FloatCurves;
typedef AnimationCurveList<PPtrCurve> PPtrCurves;
