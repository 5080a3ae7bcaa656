#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"

// The wrapper class AnimationCurve owns one native value: the constructor makes it, the finalizer
// frees it. Script-field serialization reads the address. (RectOffset's and GUIStyle's calls belong
// to the GUI module that owns their records.)
namespace
{
template <class T>
void SetNativeValue(MonoObject* self, T* value)
{
    __builtin_memcpy(reinterpret_cast<uint8_t*>(self) + sizeof(MonoObject), &value, sizeof(value));
}

template <class T>
void Wrapper_Init(MonoObject* self)
{
    if (self == nullptr)
        return;
    // A constructor run twice on one object must not leak the first value.
    if (T* previous = WrapperNativeValue<T>(self))
        VARAV_DELETE(previous, kMemMono);
    SetNativeValue(self, VARAV_NEW(T, kMemMono)());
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
    BindingHelpers::Register("VaravEngine.AnimationCurve::Init", reinterpret_cast<const void*>(&Wrapper_Init<AnimationCurve>));
    BindingHelpers::Register("VaravEngine.AnimationCurve::Cleanup", reinterpret_cast<const void*>(&Wrapper_Cleanup<AnimationCurve>));
}
