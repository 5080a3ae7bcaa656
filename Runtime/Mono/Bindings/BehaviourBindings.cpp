#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION Behaviour& BehaviourOrRaise(MonoObject* self)
{
    Object* object = GetEngineObjectOfManagedObject(self, Behaviour::GetClassIDStatic());
    if (object == nullptr)
        RaiseNullException(self, nullptr);
    return *static_cast<Behaviour*>(object);
}

VARAV_RAISES_MANAGED_EXCEPTION mono_bool Behaviour_get_enabled(MonoObject* self)
{
    return BehaviourOrRaise(self).GetEnabled() ? 1 : 0;
}

VARAV_RAISES_MANAGED_EXCEPTION void Behaviour_set_enabled(MonoObject* self, ManagedBool enabled)
{
    BehaviourOrRaise(self).SetEnabled(BoolFromManaged(enabled));
}
} // namespace

void RegisterBehaviourBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.Behaviour::get_enabled", reinterpret_cast<const void*>(&Behaviour_get_enabled));
    Register("VaravEngine.Behaviour::set_enabled", reinterpret_cast<const void*>(&Behaviour_set_enabled));
}
