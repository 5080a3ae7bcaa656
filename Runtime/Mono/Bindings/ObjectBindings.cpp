#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Misc/Instantiate.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"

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
    if (GetNativePointerOfManagedObject(handle) != nullptr)
        return true;
    const int32_t id = GetInstanceIDOfManagedObject(handle);
    if (id == 0)
        return false;
    Object* object = Object::FindLoadedObjectLocked(id);
    return object != nullptr && object->GetClassID() != kScriptBehaviourClassID;
}

Object* ResolveObject(MonoObject* handle)
{
    if (handle == nullptr)
        return nullptr;
    if (void* cached = GetNativePointerOfManagedObject(handle))
        return static_cast<Object*>(cached);
    const int32_t id = GetInstanceIDOfManagedObject(handle);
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
    return GetInstanceIDOfManagedObject(lhs) == GetInstanceIDOfManagedObject(rhs);
}

void DisableBehavioursOf(Varav::GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Varav::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(Behaviour::GetClassIDStatic()))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

// Switched off at once so that nothing of the object runs again in this frame; the destruction
// itself waits for the delayed-call manager.
void Object_Destroy(MonoObject* handle, float delay)
{
    Object* object = ResolveObject(handle);
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        if (object->IsDerivedFrom(Behaviour::GetClassIDStatic()))
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->IsDerivedFrom(Varav::GameObject::GetClassIDStatic()))
        {
            Varav::GameObject& gameObject = *static_cast<Varav::GameObject*>(object);
            DisableBehavioursOf(gameObject);
            if (Transform* transform = gameObject.GetTransformPtr())
            {
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                {
                    Transform* child = transform->GetChildPtr(i);
                    if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                        DisableBehavioursOf(child->GetGameObject());
                }
            }
        }
    }
    ScheduleDelayedDestroy(object, delay);
}

void Object_DestroyImmediate(MonoObject* handle, mono_bool)
{
    DestroyObjectImmediateChecked(ResolveObject(handle), false);
}

void Object_DontDestroyOnLoad(MonoObject* handle)
{
    if (Object* object = ResolveObject(handle))
        AddToDontDestroyOnLoadList(object);
}

MonoObject* Object_Internal_CloneSingle(MonoObject* source)
{
    Object* copy = CloneObject(ResolveOrRaise(source));
    return ToMonoObject(GetOrCreateManagedWrapper(copy));
}

MonoObject* Object_INTERNAL_CALL_Internal_InstantiateSingle(MonoObject* source, const Vector3f* position,
                                                            const Quaternionf* rotation)
{
    Object* copy = CloneObjectAt(ResolveOrRaise(source), *position, *rotation);
    return ToMonoObject(GetOrCreateManagedWrapper(copy));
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
    Register("VaravEngine.Object::Destroy", reinterpret_cast<const void*>(&Object_Destroy));
    Register("VaravEngine.Object::DestroyObject", reinterpret_cast<const void*>(&Object_Destroy));
    Register("VaravEngine.Object::DestroyImmediate", reinterpret_cast<const void*>(&Object_DestroyImmediate));
    Register("VaravEngine.Object::DontDestroyOnLoad", reinterpret_cast<const void*>(&Object_DontDestroyOnLoad));
    Register("VaravEngine.Object::Internal_CloneSingle", reinterpret_cast<const void*>(&Object_Internal_CloneSingle));
    Register("VaravEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
             reinterpret_cast<const void*>(&Object_INTERNAL_CALL_Internal_InstantiateSingle));
    Register("VaravEngine.Object::get_name", reinterpret_cast<const void*>(&Object_get_name));
    Register("VaravEngine.Object::set_name", reinterpret_cast<const void*>(&Object_set_name));
    Register("VaravEngine.Object::get_hideFlags", reinterpret_cast<const void*>(&Object_get_hideFlags));
    Register("VaravEngine.Object::set_hideFlags", reinterpret_cast<const void*>(&Object_set_hideFlags));
    Register("VaravEngine.Object::ToString", reinterpret_cast<const void*>(&Object_ToString));
}
