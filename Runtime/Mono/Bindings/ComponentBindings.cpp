#include <string>
#include <utility>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Bindings/GameObjectBindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptObjects.h"

using Varav::Component;
using Varav::GameObject;
using namespace GameObjectBindings;

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION Component& ComponentOrThrow(MonoObject* self)
{
    return ScriptingObjectToObject<Component>::GetOrThrow(self);
}

VARAV_RAISES_MANAGED_EXCEPTION GameObject& AttachedGameObjectOrThrow(MonoObject* self)
{
    GameObject* gameObject = ComponentOrThrow(self).GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseVaravException("The component is not attached to any game object!");
    return *gameObject;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Component_InternalGetGameObject(MonoObject* self)
{
    return ToMonoObject(GetOrCreateManagedWrapper(ComponentOrThrow(self).GetGameObjectPtr()));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Component_InternalGetTransform(MonoObject* self)
{
    return ShortcutComponent(AttachedGameObjectOrThrow(self), Varav::kTransformClassID, true);
}

template <int Index>
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Component_Shortcut(MonoObject* self)
{
    const ShortcutProperty& property = kShortcutProperties[Index];
    return ShortcutComponent(AttachedGameObjectOrThrow(self), property.classID, property.exact);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Component_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    return GetComponentOfManagedType(AttachedGameObjectOrThrow(self), type);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Component_GetComponents(MonoObject* self, MonoReflectionType* type)
{
    return CollectComponentsOfManagedType(AttachedGameObjectOrThrow(self), type, false, false, true, false);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Component_GetComponentsWithCorrectReturnType(MonoObject* self,
                                                                                      MonoReflectionType* type)
{
    return CollectComponentsOfManagedType(AttachedGameObjectOrThrow(self), type, true, false, true, false);
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool Component_get_active(MonoObject* self)
{
    GameObject* gameObject = ComponentOrThrow(self).GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

VARAV_RAISES_MANAGED_EXCEPTION void Component_set_active(MonoObject* self, ManagedBool active)
{
    GameObject& gameObject = AttachedGameObjectOrThrow(self);
    if (BoolFromManaged(active))
        gameObject.Activate();
    else
        gameObject.Deactivate(0);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoString* Component_get_tag(MonoObject* self)
{
    return TagName(AttachedGameObjectOrThrow(self));
}

VARAV_RAISES_MANAGED_EXCEPTION void Component_set_tag(MonoObject* self, MonoString* tag)
{
    GameObject& gameObject = AttachedGameObjectOrThrow(self);
    SetTag(gameObject, TagFromName(tag));
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool Component_CompareTag(MonoObject* self, MonoString* tag)
{
    const int number = TagFromName(tag);
    return AttachedGameObjectOrThrow(self).GetTag() == number;
}

VARAV_RAISES_MANAGED_EXCEPTION void Component_SendMessage(MonoObject* self, MonoString* method, MonoObject* value, int)
{
    SendScriptMessageToGameObject(AttachedGameObjectOrThrow(self), ManagedStringToEngineString(method), value);
}

VARAV_RAISES_MANAGED_EXCEPTION void Component_SendMessageUpwards(MonoObject* self, MonoString* method,
                                                                MonoObject* value, int)
{
    SendScriptMessageUpwards(AttachedGameObjectOrThrow(self), ManagedStringToEngineString(method), value);
}

VARAV_RAISES_MANAGED_EXCEPTION void Component_BroadcastMessage(MonoObject* self, MonoString* method,
                                                              MonoObject* value, int)
{
    BroadcastScriptMessage(AttachedGameObjectOrThrow(self), ManagedStringToEngineString(method), value);
}

void RegisterComponentCall(const char* name, const void* function)
{
    mono_add_internal_call((std::string("VaravEngine.Component::") + name).c_str(), function);
}

// The transform (entry 0) has a call of its own.
template <int... Index>
void RegisterShortcuts(std::integer_sequence<int, Index...>)
{
    (RegisterComponentCall(kShortcutProperties[Index + 1].name, reinterpret_cast<const void*>(&Component_Shortcut<Index + 1>)), ...);
}
} // namespace

void RegisterComponentBindings()
{
    RegisterComponentCall("InternalGetGameObject", reinterpret_cast<const void*>(&Component_InternalGetGameObject));
    RegisterComponentCall("InternalGetTransform", reinterpret_cast<const void*>(&Component_InternalGetTransform));
    RegisterShortcuts(std::make_integer_sequence<int, 17>());
    RegisterComponentCall("GetComponent", reinterpret_cast<const void*>(&Component_GetComponent));
    RegisterComponentCall("GetComponents", reinterpret_cast<const void*>(&Component_GetComponents));
    RegisterComponentCall("GetComponentsWithCorrectReturnType",
             reinterpret_cast<const void*>(&Component_GetComponentsWithCorrectReturnType));
    RegisterComponentCall("get_active", reinterpret_cast<const void*>(&Component_get_active));
    RegisterComponentCall("set_active", reinterpret_cast<const void*>(&Component_set_active));
    RegisterComponentCall("get_tag", reinterpret_cast<const void*>(&Component_get_tag));
    RegisterComponentCall("set_tag", reinterpret_cast<const void*>(&Component_set_tag));
    RegisterComponentCall("CompareTag", reinterpret_cast<const void*>(&Component_CompareTag));
    RegisterComponentCall("SendMessage", reinterpret_cast<const void*>(&Component_SendMessage));
    RegisterComponentCall("SendMessageUpwards", reinterpret_cast<const void*>(&Component_SendMessageUpwards));
    RegisterComponentCall("BroadcastMessage", reinterpret_cast<const void*>(&Component_BroadcastMessage));
}
