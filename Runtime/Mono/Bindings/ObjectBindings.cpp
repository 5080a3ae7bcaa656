#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Bindings/ManagedObjectFields.h"

#include <string>

using namespace BindingHelpers;

namespace
{
const int kScriptBehaviourClassID = 114;

// A handle that carries a native address is alive; otherwise its instance id must name a loaded
// object that is not a script behaviour (whose handles die with their managed instance).
bool IsManagedObjectAlive(MonoObject* handle)
{
    if (handle == nullptr)
        return false;
    if (ManagedObjectFields::GetCachedPtr(handle) != nullptr)
        return true;
    const int32_t id = ManagedObjectFields::GetInstanceID(handle);
    if (id == 0)
        return false;
    Object* object = Object::FindLoadedObjectLocked(id);
    return object != nullptr && object->GetClassID() != kScriptBehaviourClassID;
}

Object* ResolveObject(MonoObject* handle)
{
    if (handle == nullptr)
        return nullptr;
    if (void* cached = ManagedObjectFields::GetCachedPtr(handle))
        return static_cast<Object*>(cached);
    const int32_t id = ManagedObjectFields::GetInstanceID(handle);
    return id != 0 ? Object::FindLoadedObjectLocked(id) : nullptr;
}

Object& ResolveOrRaise(MonoObject* handle)
{
    Object* object = ResolveObject(handle);
    if (object == nullptr)
        RaiseNullReferenceException();
    return *object;
}

mono_bool Object_CompareBaseObjectsInternal(MonoObject* lhs, MonoObject* rhs)
{
    const bool lhsNull = !IsManagedObjectAlive(lhs);
    if (rhs == nullptr)
        return lhsNull;
    const bool rhsNull = !IsManagedObjectAlive(rhs);
    if (lhsNull || rhsNull)
        return lhsNull && rhsNull;
    return ManagedObjectFields::GetInstanceID(lhs) == ManagedObjectFields::GetInstanceID(rhs);
}

MonoString* Object_get_name(MonoObject* self)
{
    return NewString(ResolveOrRaise(self).GetName());
}

void Object_set_name(MonoObject* self, MonoString* value)
{
    Object& object = ResolveOrRaise(self);
    object.SetName(ToUTF8(value).c_str());
}

int Object_get_hideFlags(MonoObject* self)
{
    return ResolveOrRaise(self).GetHideFlags();
}

void Object_set_hideFlags(MonoObject* self, int flags)
{
    ResolveOrRaise(self).SetHideFlags(flags);
}

MonoString* Object_ToString(MonoObject* self)
{
    Object* object = ResolveObject(self);
    if (object == nullptr)
        return NewString("null");
    std::string text = object->GetName();
    text += " (VaravEngine.";
    text += Object::ClassIDToName(object->GetClassID());
    text += ")";
    return NewString(text.c_str());
}
} // namespace

void RegisterObjectBindings()
{
    Register("VaravEngine.Object::CompareBaseObjectsInternal", reinterpret_cast<const void*>(&Object_CompareBaseObjectsInternal));
    Register("VaravEngine.Object::get_name", reinterpret_cast<const void*>(&Object_get_name));
    Register("VaravEngine.Object::set_name", reinterpret_cast<const void*>(&Object_set_name));
    Register("VaravEngine.Object::get_hideFlags", reinterpret_cast<const void*>(&Object_get_hideFlags));
    Register("VaravEngine.Object::set_hideFlags", reinterpret_cast<const void*>(&Object_set_hideFlags));
    Register("VaravEngine.Object::ToString", reinterpret_cast<const void*>(&Object_ToString));
}
