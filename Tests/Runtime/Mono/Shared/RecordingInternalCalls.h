#pragma once
// Swaps one internal call for a recording fake, for the cases where what a managed member passes
// on shows in no result (a default argument, a conversion before the call). The fake is declared
// before the runtime starts, at namespace scope of the test file:
//
//   const bool gSwapped = SwapForRecordingFake<"VaravEngine.Texture2D::Apply",
//                                              void(MonoObject*, uint32_t, uint32_t)>();
//
// The signature is the real call's. Whenever the engine registers a function under the name
// (BindingHelpers::Register), the fake is registered in its place and keeps the real one: each
// call is recorded, then handed on to the real function, so every other case of the program sees
// the engine's behaviour. With forwardToReal false, or no real function registered, the fake
// answers a value-initialised result instead. The runtime resolves an internal call when it is
// first made, so the swap must come before that: declaring it at namespace scope is enough.
//
// A record is the call's arguments as text, joined by ", ": integers and enumerations in decimal,
// floats in shortest round-trip form, strings quoted (null as null), objects as their class name,
// arrays as the element class with the length ("Single[3]"), and structures passed by reference
// as their 32-bit words read as floats in braces (every colour, vector, rectangle and matrix).
// Managed cases read them through VaravTests.RecordedCalls.Take (name) (RecordedCalls.cs); the
// program registers that reader in its start-up (RegisterRecordedCallsReader).

#include <mono/metadata/object.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Mono/ManagedExceptions.h"

// A name usable as a template argument.
template <size_t N>
struct InternalCallName
{
    constexpr InternalCallName(const char (&text)[N]) { std::copy_n(text, N, value); }
    char value[N];
};

namespace RecordingFakes
{
// Remembers the fake of the name, taking the real function from later registrations.
void Declare(const char* name, const void* fake, const void** real);
void Record(const char* name, std::string arguments);

std::string Describe(MonoObject* object);
std::string Describe(MonoString* text);
std::string Describe(MonoArray* array);
std::string DescribeFloat(double value);
std::string DescribeWords(const void* data, size_t size);

template <class T>
std::string Describe(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_floating_point_v<T>)
        return DescribeFloat(value);
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<long long>(value));
    else if constexpr (std::is_integral_v<T>)
        return std::to_string(value);
    else if constexpr (std::is_pointer_v<T>)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        if (value == nullptr)
            return "null";
        if constexpr (std::is_arithmetic_v<Pointee>)
            return Describe(*value);
        else if constexpr (std::is_same_v<Pointee, void>)
            return "pointer";
        else
            return DescribeWords(value, sizeof(Pointee));
    }
    else
    {
        static_assert(std::is_trivially_copyable_v<T>, "an internal call's arguments are plain values");
        return DescribeWords(&value, sizeof(T));
    }
}

template <class... Arguments>
std::string Join(Arguments... arguments)
{
    std::string text;
    ((text += (text.empty() ? "" : ", ") + Describe(arguments)), ...);
    return text;
}

template <InternalCallName Name, class Signature>
struct Fake;

template <InternalCallName Name, class Result, class... Arguments>
struct Fake<Name, Result(Arguments...)>
{
    static inline const void* real = nullptr;
    static inline bool forward = true;

    // The real call may raise into the managed caller, unwinding over this frame: it keeps no
    // red zones and no live locals then.
    VARAV_RAISES_MANAGED_EXCEPTION static Result Call(Arguments... arguments)
    {
        Record(Name.value, Join(arguments...));
        if (forward && real != nullptr)
            return reinterpret_cast<Result (*)(Arguments...)>(real)(arguments...);
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
};
} // namespace RecordingFakes

template <InternalCallName Name, class Signature>
bool SwapForRecordingFake(bool forwardToReal = true)
{
    using Fake = RecordingFakes::Fake<Name, Signature>;
    Fake::forward = forwardToReal;
    RecordingFakes::Declare(Name.value, reinterpret_cast<const void*>(&Fake::Call), &Fake::real);
    return true;
}

// The records of the name since it was last taken, oldest first; taking them clears them.
std::vector<std::string> TakeRecordedCalls(const char* name);

// The managed reader of the records, and the fakes whose name the engine never registers.
void RegisterRecordedCallsReader();
