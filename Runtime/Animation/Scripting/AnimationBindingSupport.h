#pragma once
// What the animation binding files share: engine objects from their managed handles (raising
// NullReferenceException with an empty message for a null, dead or foreign one), the one script
// object of a state, and a registration table. The raising forms leave the internal call through
// the runtime, so callers carry VARAV_RAISES_MANAGED_EXCEPTION themselves and hold no object with a
// destructor while they may raise.

#include <cstddef>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoIncludes.h"

class AnimationState;

namespace AnimationBindingDetail
{
VARAV_RAISES_MANAGED_EXCEPTION Object& EngineObjectOrRaise(MonoObject* handle, int classID);

template <class T>
VARAV_RAISES_MANAGED_EXCEPTION T& ObjectOrRaise(MonoObject* handle)
{
    return static_cast<T&>(EngineObjectOrRaise(handle, T::GetClassIDStatic()));
}

// The object's script object; null for null.
MonoObject* ScriptObjectOf(Object* object);
// The state's one script object (a VaravEngine.AnimationState), made on first demand and kept
// until the state dies; null for null or while the engine assembly has no such class.
MonoObject* StateScriptObject(AnimationState* state);

struct InternalCall
{
    const char* name;
    const void* function;
};

template <class Result, class... Arguments>
const void* CallAddress(Result (*function)(Arguments...))
{
    return reinterpret_cast<const void*>(function);
}

template <size_t N>
void RegisterInternalCalls(const InternalCall (&calls)[N])
{
    for (const InternalCall& call : calls)
        BindingHelpers::Register(call.name, call.function);
}
} // namespace AnimationBindingDetail
