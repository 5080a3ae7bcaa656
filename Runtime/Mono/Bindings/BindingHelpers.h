#pragma once
// Small helpers shared by the binding files: string conversion and the exceptions that internal
// calls raise into the calling script.

#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <atomic>
#include <string>

namespace BindingHelpers
{
// UTF-8 of a managed string; a null string gives the empty string.
std::string ToUTF8(MonoString* text);
MonoString* NewString(const char* utf8);

// Never return: the runtime unwinds into the managed caller.
[[noreturn]] void RaiseNullReferenceException(const char* message = "");
[[noreturn]] void RaiseException(const char* nameSpace, const char* name, const char* message);

// The native pointer a managed wrapper keeps in a field of its own. The field's offset (object header
// included) comes from the runtime on first use and is kept: every object read through one
// NativePointerField keeps the field at the same place (one class, or classes that inherit it).
class NativePointerField
{
public:
    // A class may name the field otherwise: the alternative is looked up when the name is absent.
    constexpr explicit NativePointerField(const char* name, const char* alternative = nullptr)
        : m_Name(name), m_Alternative(alternative)
    {
    }

    // The field's address; null for a null object or a class without the field.
    void** SlotOf(MonoObject* object);
    template <class T>
    T** Slot(MonoObject* object)
    {
        return reinterpret_cast<T**>(SlotOf(object));
    }
    template <class T>
    T* Get(MonoObject* object)
    {
        T** slot = Slot<T>(object);
        return slot != nullptr ? *slot : nullptr;
    }

private:
    const char* m_Name;
    const char* m_Alternative;
    std::atomic<int> m_Offset{-1};
};

// A class of the loaded engine assembly by name, for hosts that run no runtime manager; null while
// the assembly is not loaded or has no such class.
MonoClass* FindLoadedEngineClass(const char* name);

// Tests see every name registered, in order.
typedef void (*RegistrationObserver)(const char* name);
void SetRegistrationObserver(RegistrationObserver observer);
extern RegistrationObserver gRegistrationObserver;

// Tests may put a function of their own in the place of the one registered under a name (a
// recording fake): the hook answers the function to register, and keeps the one it was given.
typedef const void* (*RegistrationSubstitute)(const char* name, const void* function);
void SetRegistrationSubstitute(RegistrationSubstitute substitute);
extern RegistrationSubstitute gRegistrationSubstitute;

inline void Register(const char* name, const void* function)
{
    if (gRegistrationObserver != nullptr)
        gRegistrationObserver(name);
    if (gRegistrationSubstitute != nullptr)
        function = gRegistrationSubstitute(name, function);
    mono_add_internal_call(name, function);
}

// For a call that only reads and computes, and is short: it runs without the switch into the
// collector's safe state that the runtime wraps around other calls from scripts (a pair of atomic
// state changes, which costs more than such a call itself). While it runs, a collection waits for
// it, so it must neither block, nor allocate, nor call back into managed code; it may raise.
inline void RegisterWithoutTransition(const char* name, const void* function)
{
    if (gRegistrationObserver != nullptr)
        gRegistrationObserver(name);
    if (gRegistrationSubstitute != nullptr)
        function = gRegistrationSubstitute(name, function);
    mono_dangerous_add_raw_internal_call(name, function);
}

// Any native function: the runtime calls it with the managed declaration's signature.
template <class Result, class... Arguments>
void Register(const char* name, Result (*function)(Arguments...))
{
    Register(name, reinterpret_cast<const void*>(function));
}
} // namespace BindingHelpers
