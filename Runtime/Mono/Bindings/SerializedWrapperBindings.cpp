#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"

// The wrapper classes AnimationCurve, RectOffset and GUIStyle each own one native value:
// the constructor makes it, the finalizer frees it. Script-field serialization reads the address.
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
// RectOffset and GUIStyle records are made and freed by the GUI module that registered them.
template <ScriptWrapperKind Kind>
void Record_Init(MonoObject* self)
{
    const ScriptWrapperRecordOperations* records = GetScriptWrapperRecordOperations(Kind);
    if (self == nullptr || records == nullptr)
        return;
    if (void* previous = WrapperNativeValue<void>(self))
        records->free(previous);
    SetNativeValue(self, records->make());
}

template <ScriptWrapperKind Kind>
void Record_Cleanup(MonoObject* self)
{
    if (self == nullptr)
        return;
    void* value = WrapperNativeValue<void>(self);
    SetNativeValue<void>(self, nullptr);
    const ScriptWrapperRecordOperations* records = GetScriptWrapperRecordOperations(Kind);
    if (value != nullptr && records != nullptr)
        records->free(value);
}
} // namespace

void RegisterSerializedWrapperBindings()
{
    BindingHelpers::Register("VaravEngine.AnimationCurve::Init", reinterpret_cast<const void*>(&Wrapper_Init<AnimationCurve>));
    BindingHelpers::Register("VaravEngine.AnimationCurve::Cleanup", reinterpret_cast<const void*>(&Wrapper_Cleanup<AnimationCurve>));
    BindingHelpers::Register("VaravEngine.RectOffset::Init", reinterpret_cast<const void*>(&Record_Init<kScriptWrapperRectOffset>));
    BindingHelpers::Register("VaravEngine.RectOffset::Cleanup", reinterpret_cast<const void*>(&Record_Cleanup<kScriptWrapperRectOffset>));
    BindingHelpers::Register("VaravEngine.GUIStyle::Init", reinterpret_cast<const void*>(&Record_Init<kScriptWrapperGUIStyle>));
    BindingHelpers::Register("VaravEngine.GUIStyle::Cleanup", reinterpret_cast<const void*>(&Record_Cleanup<kScriptWrapperGUIStyle>));
}
