#pragma once
// Small helpers shared by the binding files: string conversion and the exceptions that internal
// calls raise into the calling script.

#include <mono/metadata/object.h>

#include <string>

namespace BindingHelpers
{
// UTF-8 of a managed string; a null string gives the empty string.
std::string ToUTF8(MonoString* text);
MonoString* NewString(const char* utf8);

// Never return: the runtime unwinds into the managed caller.
[[noreturn]] void RaiseNullReferenceException(const char* message = "");
[[noreturn]] void RaiseException(const char* nameSpace, const char* name, const char* message);

// Tests see every name registered, in order.
typedef void (*RegistrationObserver)(const char* name);
void SetRegistrationObserver(RegistrationObserver observer);
extern RegistrationObserver gRegistrationObserver;

inline void Register(const char* name, const void* function)
{
    if (gRegistrationObserver != nullptr)
        gRegistrationObserver(name);
    mono_add_internal_call(name, function);
}

// Any native function: the runtime calls it with the managed declaration's signature.
template <class Result, class... Arguments>
void Register(const char* name, Result (*function)(Arguments...))
{
    Register(name, reinterpret_cast<const void*>(function));
}
} // namespace BindingHelpers
