#include "Runtime/Network/Scripting/NetworkViewBindings.h"

#include <cstdint>

#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION NetworkView& ViewOf(MonoObject* view) { return ResolveManagedObjectWrapperOrRaise<NetworkView>(view); }

VARAV_RAISES_MANAGED_EXCEPTION void NetworkView_RPC(MonoObject* view, MonoString* name, int32_t mode, MonoArray* arguments)
{
    ViewOf(view).SendRPC(ConvertManagedStringToUtf8(name), mode, arguments);
}

VARAV_RAISES_MANAGED_EXCEPTION void NetworkView_RPCTarget(MonoObject* view, MonoString* name, int32_t target, MonoArray* arguments)
{
    ViewOf(view).SendRPCToPlayer(ConvertManagedStringToUtf8(name), target, arguments);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* NetworkView_GetObserved(MonoObject* self)
{
    return ManagedWrapperOf(static_cast<Object*>(ViewOf(self).GetObserved()));
}

// A managed object that is not a component observes nothing.
VARAV_RAISES_MANAGED_EXCEPTION void NetworkView_SetObserved(MonoObject* self, MonoObject* component)
{
    ViewOf(self).SetObserved(ResolveManagedObjectWrapper<Varav::Component>(component));
}

VARAV_RAISES_MANAGED_EXCEPTION int32_t NetworkView_GetStateSynchronization(MonoObject* self) { return ViewOf(self).GetStateSynchronization(); }

VARAV_RAISES_MANAGED_EXCEPTION void NetworkView_SetStateSynchronization(MonoObject* self, int32_t mode) { ViewOf(self).SetStateSynchronization(mode); }

VARAV_RAISES_MANAGED_EXCEPTION void NetworkView_GetViewID(MonoObject* self, NetworkViewID* id) { *id = ViewOf(self).GetViewID(); }

VARAV_RAISES_MANAGED_EXCEPTION void NetworkView_SetViewID(MonoObject* view, const NetworkViewID* id) { ViewOf(view).SetViewID(*id); }

VARAV_RAISES_MANAGED_EXCEPTION int32_t NetworkView_GetGroup(MonoObject* self) { return static_cast<int32_t>(ViewOf(self).GetGroup()); }

// A negative group reaches the view as a large one, which it refuses with its message.
VARAV_RAISES_MANAGED_EXCEPTION void NetworkView_SetGroup(MonoObject* self, int32_t group) { ViewOf(self).SetGroup(static_cast<uint32_t>(group)); }

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NetworkView_SetScope(MonoObject* self, int32_t player, MonoBoolean relevant)
{
    return ViewOf(self).SetScope(player, relevant != 0) ? 1 : 0;
}

MonoObject* NetworkView_Find(const NetworkViewID* id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? ManagedWrapperOf(static_cast<Object*>(manager->FindView(*id))) : nullptr;
}
} // namespace

void RegisterNetworkViewBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.NetworkView::Internal_RPC", &NetworkView_RPC);
    Register("VaravEngine.NetworkView::Internal_RPC_Target", &NetworkView_RPCTarget);
    Register("VaravEngine.NetworkView::get_observed", &NetworkView_GetObserved);
    Register("VaravEngine.NetworkView::set_observed", &NetworkView_SetObserved);
    Register("VaravEngine.NetworkView::get_stateSynchronization", &NetworkView_GetStateSynchronization);
    Register("VaravEngine.NetworkView::set_stateSynchronization", &NetworkView_SetStateSynchronization);
    Register("VaravEngine.NetworkView::Internal_GetViewID", &NetworkView_GetViewID);
    Register("VaravEngine.NetworkView::INTERNAL_CALL_Internal_SetViewID", &NetworkView_SetViewID);
    Register("VaravEngine.NetworkView::get_group", &NetworkView_GetGroup);
    Register("VaravEngine.NetworkView::set_group", &NetworkView_SetGroup);
    Register("VaravEngine.NetworkView::SetScope", &NetworkView_SetScope);
    Register("VaravEngine.NetworkView::INTERNAL_CALL_Find", &NetworkView_Find);
}
