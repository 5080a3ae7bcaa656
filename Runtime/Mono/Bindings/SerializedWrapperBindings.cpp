#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"

// The wrapper class AnimationCurve owns one native value: the constructor makes it, the finalizer
// frees it and clears the address, so that a call after it raises instead of reading freed memory.
// Script-field serialization reads the address. The curve's other calls belong to the animation
// module. (RectOffset's and GUIStyle's calls belong
// to the GUI module that owns their records.)
namespace
{
template <class T>
void SetNativeValue(MonoObject* self, T* value)
{
    __builtin_memcpy(reinterpret_cast<uint8_t*>(self) + sizeof(MonoObject), &value, sizeof(value));
}

// A new curve has no keys and clamps on both sides; the keys given, when any, are sorted in.
void AnimationCurve_Init(MonoObject* self, MonoArray* keys)
{
    if (self == nullptr)
        return;
    // A constructor run twice on one object must not leak the first value.
    if (AnimationCurve* previous = WrapperNativeValue<AnimationCurve>(self))
        VARAV_DELETE(previous, kMemMono);
    AnimationCurve* curve = VARAV_NEW(AnimationCurve, kMemMono)();
    if (keys != nullptr)
        AssignCurveKeysFromManagedArray(*curve, keys);
    SetNativeValue(self, curve);
}

template <class T>
void Wrapper_Cleanup(MonoObject* self)
{
    if (self == nullptr)
        return;
    T* value = WrapperNativeValue<T>(self);
    SetNativeValue<T>(self, nullptr);
    if (value != nullptr)
        VARAV_DELETE(value, kMemMono);
}
} // namespace

void RegisterSerializedWrapperBindings()
{
    BindingHelpers::Register("VaravEngine.AnimationCurve::Init", reinterpret_cast<const void*>(&AnimationCurve_Init));
    BindingHelpers::Register("VaravEngine.AnimationCurve::Cleanup", reinterpret_cast<const void*>(&Wrapper_Cleanup<AnimationCurve>));
}
