/*
 * Carries the calls scripts make on any engine object: comparing, destroying, cloning, naming and
 * searching. Handles are resolved in one of two ways. Calls that need a live object raise a
 * managed exception without one, while DestroyImmediate, DontDestroyOnLoad and ToString accept a
 * missing object and pass on or test a null pointer. Objects made by cloning go back to the script
 * through their managed wrapper, which is created if there is none yet.
 */
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Serialize/Instantiate.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ScriptingGameObjectQueries.h"

#include <string>

namespace
{
// The lenient lookup: callers have to expect null and either test it or hand it to a function that
// takes it.
Object* ResolveObject(MonoObject* handle)
{
    return ScriptingObjectToObject<Object>::GetIfObject(handle);
}

// The strict lookup: it returns a reference, so callers use the result without a null test.
VARAV_RAISES_MANAGED_EXCEPTION Object& ResolveOrRaise(MonoObject* handle)
{
    return ScriptingObjectToObject<Object>::GetOrThrow(handle);
}

mono_bool Object_CompareBaseObjectsInternal(MonoObject* lhs, MonoObject* rhs)
{
    return CompareEngineObjects(lhs, rhs);
}

// Only the instance ID is passed on: a null or destroyed object costs nothing and raises nothing.
void Object_Destroy(MonoObject* handle, float delay)
{
    // Passing an ID instead of a pointer means nothing here holds the object's address while the
    // delay runs, so it may be destroyed in the meantime by other means.
    DestroyObjectDelayed(ManagedObjectToInstanceID(handle), delay);
}

void Object_DestroyImmediate(MonoObject* handle, ManagedBool)
{
    DestroyObjectImmediateChecked(ResolveObject(handle), false);
}

void Object_DontDestroyOnLoad(MonoObject* handle)
{
    // A null or destroyed object is passed over in silence, so the list is never handed a null
    // pointer from here.
    if (Object* object = ResolveObject(handle))
        AddToDontDestroyOnLoadList(object);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Object_Internal_CloneSingle(MonoObject* source)
{
    // The source is resolved before the copy starts, so a bad handle raises with nothing cloned.
    Object* copy = CloneObject(ResolveOrRaise(source));
    return ToMonoObject(GetOrCreateManagedWrapper(copy));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Object_INTERNAL_CALL_Internal_InstantiateSingle(MonoObject* source, const Vector3f* position,
                                                            const Quaternionf* rotation)
{
    // Position and rotation arrive as addresses, as is usual for INTERNAL_CALL functions, and are
    // read without a null test. Both go into the clone call itself, so the copy is not placed in a
    // separate step afterwards.
    Object* copy = CloneObjectAt(ResolveOrRaise(source), *position, *rotation);
    return ToMonoObject(GetOrCreateManagedWrapper(copy));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoString* Object_get_name(MonoObject* self)
{
    return BindingHelpers::NewString(ResolveOrRaise(self).GetName());
}

VARAV_RAISES_MANAGED_EXCEPTION void Object_set_name(MonoObject* self, MonoString* value)
{
    // The object is resolved before the text is converted, so a dead handle raises before any
    // string has been built.
    Object& object = ResolveOrRaise(self);
    // The temporary string lives until the end of this statement, so the pointer is valid only
    // while SetName runs; SetName must not keep it.
    object.SetName(BindingHelpers::ToUTF8(value).c_str());
}

VARAV_RAISES_MANAGED_EXCEPTION int Object_get_hideFlags(MonoObject* self)
{
    return ResolveOrRaise(self).GetHideFlags();
}

VARAV_RAISES_MANAGED_EXCEPTION void Object_set_hideFlags(MonoObject* self, int flags)
{
    ResolveOrRaise(self).SetHideFlags(flags);
}

// Differs from the variant below only in the search scope. Neither resolves a handle, since they
// are given a type and not an object.
MonoArray* Object_FindObjectsOfType(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindObjectsSceneInUse);
}

MonoArray* Object_FindObjectsOfTypeIncludingAssets(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindObjectsAnyLoaded);
}

MonoString* Object_ToString(MonoObject* self)
{
    // The lenient lookup lets a script print a null or destroyed reference without an exception;
    // ObjectToString receives the null pointer and supplies the text.
    return BindingHelpers::NewString(ObjectToString(ResolveObject(self)).c_str());
}
} // namespace

void RegisterObjectBindings()
{
    BindingHelpers::Register("VaravEngine.Object::CompareBaseObjectsInternal", reinterpret_cast<const void*>(&Object_CompareBaseObjectsInternal));
    BindingHelpers::Register("VaravEngine.Object::Destroy", reinterpret_cast<const void*>(&Object_Destroy));
    // DestroyObject is a second script name for Destroy, so a change to Object_Destroy reaches
    // both.
    BindingHelpers::Register("VaravEngine.Object::DestroyObject", reinterpret_cast<const void*>(&Object_Destroy));
    BindingHelpers::Register("VaravEngine.Object::DestroyImmediate", reinterpret_cast<const void*>(&Object_DestroyImmediate));
    BindingHelpers::Register("VaravEngine.Object::DontDestroyOnLoad", reinterpret_cast<const void*>(&Object_DontDestroyOnLoad));
    BindingHelpers::Register("VaravEngine.Object::Internal_CloneSingle", reinterpret_cast<const void*>(&Object_Internal_CloneSingle));
    BindingHelpers::Register("VaravEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
             reinterpret_cast<const void*>(&Object_INTERNAL_CALL_Internal_InstantiateSingle));
    BindingHelpers::Register("VaravEngine.Object::get_name", reinterpret_cast<const void*>(&Object_get_name));
    BindingHelpers::Register("VaravEngine.Object::set_name", reinterpret_cast<const void*>(&Object_set_name));
    BindingHelpers::Register("VaravEngine.Object::get_hideFlags", reinterpret_cast<const void*>(&Object_get_hideFlags));
    BindingHelpers::Register("VaravEngine.Object::set_hideFlags", reinterpret_cast<const void*>(&Object_set_hideFlags));
    BindingHelpers::Register("VaravEngine.Object::FindObjectsOfType", reinterpret_cast<const void*>(&Object_FindObjectsOfType));
    // FindSceneObjectsOfType likewise shares its function with FindObjectsOfType and returns the
    // same set.
    BindingHelpers::Register("VaravEngine.Object::FindSceneObjectsOfType", reinterpret_cast<const void*>(&Object_FindObjectsOfType));
    BindingHelpers::Register("VaravEngine.Object::FindObjectsOfTypeIncludingAssets",
             reinterpret_cast<const void*>(&Object_FindObjectsOfTypeIncludingAssets));
    BindingHelpers::Register("VaravEngine.Object::ToString", reinterpret_cast<const void*>(&Object_ToString));
}
