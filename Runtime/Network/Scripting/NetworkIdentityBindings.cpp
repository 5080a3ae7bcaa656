/*
 * Answers the questions that the managed NetworkPlayer, NetworkViewID and NetworkMessageInfo types
 * put to native code. Player calls pass an index to the network manager or ask about the local
 * peer, while view id calls go to the manager for ownership and to the id itself for text and
 * equality. Nothing is kept between calls, and text leaves through one helper that makes the
 * managed string.
 */
#include "Runtime/Network/Scripting/NetworkIdentityBindings.h"

#include <cstdint>
#include <string>

#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/Services/LocalAddress.h"

namespace
{
// Without a loaded manager nobody is connected: addresses are empty and this peer is nobody.
MonoString* Text(const std::string& text) { return NewManagedString(text.c_str()); }

MonoString* NetworkPlayer_GetIPAddress(int32_t index)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return Text(manager != nullptr ? manager->GetPlayerIPText(index) : std::string());
}

int32_t NetworkPlayer_GetPort(int32_t index)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPlayerPort(index) : 0;
}

MonoString* NetworkPlayer_GetExternalIP()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return Text(std::string());
    NetworkKit::Address address = manager->GetPeer().GetExternalAddress();
    // An external address that is not known yet becomes empty text instead of the printed form of
    // an unassigned address, so a script can simply test for an empty string.
    return Text(address.IsUnassigned() ? std::string() : address.ToString(false));
}

int32_t NetworkPlayer_GetExternalPort()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // The order of the tests matters: a null manager ends the chain before GetPeer is reached, and
    // an inactive peer gives 0 without being asked for its external address.
    return manager != nullptr && manager->GetPeer().IsActive() ? manager->GetPeer().GetExternalAddress().port : 0;
}

// Needs no manager, so the local address can be read before any networking is set up.
MonoString* NetworkPlayer_GetLocalIP() { return Text(GetLocalIP()); }

int32_t NetworkPlayer_GetLocalPort()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetLocalPort() : 0;
}

int32_t NetworkPlayer_GetPlayerIndex()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPlayerIndex() : -1;
}

MonoString* NetworkPlayer_GetGUID(int32_t index)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Answers "0" and not empty text, so a script that parses the GUID as a number still gets a
    // valid one. The local GUID below does the same.
    return Text(manager != nullptr ? manager->GetPlayerGUIDText(index) : std::string("0"));
}

MonoString* NetworkPlayer_GetLocalGUID()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return Text(manager != nullptr ? manager->GetLocalGUIDText() : std::string("0"));
}

// The id is returned by value, so the native and managed structs must keep the same size and
// layout.
NetworkViewID NetworkViewID_GetUnassigned() { return NetworkViewID::Unassigned(); }

MonoBoolean NetworkViewID_IsMine(const NetworkViewID* id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsViewIDMine(*id) ? 1 : 0;
}

void NetworkViewID_GetOwner(const NetworkViewID* id, int32_t* player)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // The owner is written only when there is a manager; otherwise the value the caller put in
    // *player stays.
    if (manager != nullptr)
        *player = manager->GetViewIDOwner(*id);
}

MonoString* NetworkViewID_GetString(const NetworkViewID* id) { return Text(id->ToString()); }

// Equality is decided by the ids' contents and not by their addresses, so two copies of one id
// compare equal, with or without a manager.
MonoBoolean NetworkViewID_Compare(const NetworkViewID* a, const NetworkViewID* b) { return *a == *b ? 1 : 0; }

MonoObject* NetworkMessageInfo_NullNetworkView() { return nullptr; }
} // namespace

void RegisterNetworkIdentityBindings()
{
    using BindingHelpers::Register;
    // Many managed names carry an Internal_ or INTERNAL_CALL_ prefix that the C++ names drop, so
    // these strings are the place to look when following a call from the managed side.
    Register("VaravEngine.NetworkPlayer::Internal_GetIPAddress", &NetworkPlayer_GetIPAddress);
    Register("VaravEngine.NetworkPlayer::Internal_GetPort", &NetworkPlayer_GetPort);
    Register("VaravEngine.NetworkPlayer::Internal_GetExternalIP", &NetworkPlayer_GetExternalIP);
    Register("VaravEngine.NetworkPlayer::Internal_GetExternalPort", &NetworkPlayer_GetExternalPort);
    Register("VaravEngine.NetworkPlayer::Internal_GetLocalIP", &NetworkPlayer_GetLocalIP);
    Register("VaravEngine.NetworkPlayer::Internal_GetLocalPort", &NetworkPlayer_GetLocalPort);
    Register("VaravEngine.NetworkPlayer::Internal_GetPlayerIndex", &NetworkPlayer_GetPlayerIndex);
    Register("VaravEngine.NetworkPlayer::Internal_GetGUID", &NetworkPlayer_GetGUID);
    Register("VaravEngine.NetworkPlayer::Internal_GetLocalGUID", &NetworkPlayer_GetLocalGUID);
    Register("VaravEngine.NetworkViewID::get_unassigned", &NetworkViewID_GetUnassigned);
    Register("VaravEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine", &NetworkViewID_IsMine);
    Register("VaravEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner", &NetworkViewID_GetOwner);
    Register("VaravEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString", &NetworkViewID_GetString);
    Register("VaravEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare", &NetworkViewID_Compare);
    Register("VaravEngine.NetworkMessageInfo::NullNetworkView", &NetworkMessageInfo_NullNetworkView);
}
