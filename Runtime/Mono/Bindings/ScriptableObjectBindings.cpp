// Internal calls of VaravEngine.ScriptableObject: script objects without a game object, made by
// class name or managed type, or bound after a script wrote `new`.

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptObjects.h"

using BindingHelpers::Register;
using BindingHelpers::ToUTF8;

namespace
{
// The managed object already exists when this runs, so the call attaches a native half to self and
// returns nothing.
void ScriptableObject_Internal_CreateScriptableObject(MonoObject* self)
{
    EnsureNativeScriptableObject(self);
}

VARAV_RAISES_MANAGED_EXCEPTION void ScriptableObject_INTERNAL_CALL_SetDirty(MonoObject* self)
{
    // The handle is resolved as a plain Object, which lets through engine objects of other
    // classes; the class test below rejects those with the same exception as a handle that
    // resolves to nothing.
    Object* object = ScriptingObjectToObject<Object>::GetIfObject(self);
    if (object == nullptr || !object->IsDerivedFrom(MonoBehaviour::GetClassIDStatic()))
        RaiseNullReferenceException("");
}

// Takes the class by name, converted to UTF-8 for the native lookup; whatever the lookup returns
// goes back to the script unchanged.
MonoObject* ScriptableObject_CreateInstance(MonoString* className)
{
    return CreateScriptableObjectByName(ToUTF8(className));
}

MonoObject* ScriptableObject_CreateInstanceFromType(MonoReflectionType* type)
{
    return CreateScriptableObjectFromType(type);
}
}

// The casts to const void* drop the signatures, so the compiler cannot notice a native parameter
// list that differs from the managed declaration; change both sides together.
void RegisterScriptableObjectBindings()
{
    Register("VaravEngine.ScriptableObject::Internal_CreateScriptableObject",
             reinterpret_cast<const void*>(&ScriptableObject_Internal_CreateScriptableObject));
    Register("VaravEngine.ScriptableObject::INTERNAL_CALL_SetDirty",
             reinterpret_cast<const void*>(&ScriptableObject_INTERNAL_CALL_SetDirty));
    Register("VaravEngine.ScriptableObject::CreateInstance", reinterpret_cast<const void*>(&ScriptableObject_CreateInstance));
    Register("VaravEngine.ScriptableObject::CreateInstanceFromType",
             reinterpret_cast<const void*>(&ScriptableObject_CreateInstanceFromType));
}
