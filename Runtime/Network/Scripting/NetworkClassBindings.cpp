/*
 * Backs the managed Network class with functions that Mono calls by name. Most of them look up the
 * network manager, convert the managed arguments, forward to one manager method and convert the
 * result back. They keep no state of their own: settings live in the manager, and a getter reads
 * there what a setter stored. The hosts and ports of the outside services share one path, in which
 * setters copy the stored address, change one part and store it again, while host getters fill in
 * a missing ip from the host name. Registration at the end has to run before scripts make these
 * calls.
 */
#include "Runtime/Network/Scripting/NetworkClassBindings.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/Services/LocalAddress.h"

namespace
{
// The class table's entry of the managed NetworkPlayer.
constexpr int kManagedNetworkPlayer = 60;

// The calls below ask for the manager afresh each time and test the pointer, so none of them holds
// on to a manager between calls and scripts may call in while none is loaded.
NetworkManager* NetworkManagerOrNull() { return GetNetworkManagerPtr(); }

// A dotted IPv4 address as the kit keeps it; false for anything else (a host name).
bool ParseDottedAddress(const std::string& text, uint32_t& ip)
{
    in_addr parsed{};
    // inet_pton answers 1 only for a complete dotted address: four decimal parts pass, while three
    // parts, a host name or an address followed by a port do not. The return comes before the
    // write below, so on failure ip keeps the caller's value.
    if (text.empty() || inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    // s_addr is in network byte order and is copied without a swap, so the ip held in a kit
    // address has that order too. Swapping it here would make it disagree with addresses the kit
    // resolves itself.
    ip = parsed.s_addr;
    return true;
}

// A service address that holds no IPv4 address yet takes it from the service's host name, when one
// is set: the address a script reads is the one the manager will use.
NetworkKit::Address ResolvedServiceAddress(NetworkKit::Address address, const std::string& hostName)
{
    // An ip of 0 means not known yet. A non-zero ip wins over the host name, so a dotted address
    // takes effect even if an older name is still set. With neither ip nor name the address goes
    // back unchanged.
    if (address.ip == 0 && !hostName.empty())
    {
        // The lookup runs on a copy and only the ip is taken from it, so the port stays as it was
        // set. If the lookup fails, the caller gets the address with its ip still 0.
        NetworkKit::Address resolved = address;
        if (resolved.SetHost(hostName))
            address.ip = resolved.ip;
    }
    return address;
}

// A dotted address is stored as it is; a host name becomes the service's host-name setting and is
// looked up when the service is first used, so setting one never waits on a name lookup.
template <class SetAddress, class SetHostName>
void StoreServiceHost(MonoString* managedText, NetworkKit::Address address, SetAddress setAddress, SetHostName setHostName)
{
    // The address arrives by value with the port already in it, and that port is carried through
    // to the final store. Empty text is not a dotted address, so it takes the host-name branch and
    // leaves the service with an empty name and ip 0, which ResolvedServiceAddress does not try to
    // look up.
    const std::string text = ConvertManagedStringToUtf8(managedText);
    uint32_t ip = 0;
    if (ParseDottedAddress(text, ip))
        address.ip = ip;
    else
    {
        // Storing the name is not enough by itself. ResolvedServiceAddress looks a name up only
        // while ip is 0, so without the reset below an ip left from an earlier setting would keep
        // winning over the new name.
        setHostName(text);
        address.ip = 0;
    }
    // On the host-name branch this comes after the name is stored, so when the manager receives an
    // ip of 0 it has already been given the name to resolve.
    setAddress(address);
}

// One of the manager's outside services, by its accessors.
struct ServiceAccess
{
    // The getter hands out a const reference to an address. The helpers below copy it before
    // changing it, and a change counts only once it goes back through setAddress.
    const NetworkKit::Address& (NetworkManager::*address)() const;
    void (NetworkManager::*setAddress)(const NetworkKit::Address&);
    void (NetworkManager::*setHostName)(const std::string&);
};
// The entries are matched by position, and all three must belong to the same service. A mixed row
// would still compile, since the accessors share their types, but would read one service's address
// and store it over another's.
constexpr ServiceAccess kFacilitator = {&NetworkManager::GetFacilitatorAddress, &NetworkManager::SetFacilitatorAddress,
                                        &NetworkManager::SetFacilitatorHostName};
constexpr ServiceAccess kConnectionTester = {&NetworkManager::GetConnectionTesterAddress, &NetworkManager::SetConnectionTesterAddress,
                                             &NetworkManager::SetConnectionTesterHostName};
constexpr ServiceAccess kProxy = {&NetworkManager::GetProxyAddress, &NetworkManager::SetProxyAddress, &NetworkManager::SetProxyHostName};

void SetServiceHost(const ServiceAccess& service, MonoString* host)
{
    NetworkManager* manager = NetworkManagerOrNull();
    if (manager == nullptr)
        return;
    // The lambdas bind the member pointers to this manager, so StoreServiceHost needs to know
    // nothing about either. They capture by reference, which holds because StoreServiceHost calls
    // them before it returns and does not keep them.
    StoreServiceHost(
        host, (manager->*service.address)(), [&](const NetworkKit::Address& a) { (manager->*service.setAddress)(a); },
        [&](const std::string& name) { (manager->*service.setHostName)(name); });
}

void SetServicePort(const ServiceAccess& service, int32_t port)
{
    NetworkManager* manager = NetworkManagerOrNull();
    if (manager == nullptr)
        return;
    // Changing a copy of the whole address keeps its ip when only the port changes, and the host
    // name is not touched. StoreServiceHost keeps the port in the same way, so a script can set
    // host and port in either order.
    NetworkKit::Address address = (manager->*service.address)();
    // Only the low 16 bits are kept: 25000 stays 25000, while 65537 becomes 1.
    address.port = static_cast<uint16_t>(port);
    (manager->*service.setAddress)(address);
}

int32_t Network_InitializeServer(int32_t connections, int32_t listenPort, ManagedBool useNat)
{
    NetworkManager* manager = NetworkManagerOrNull();
    // A missing manager is reported as a failed start in the same int that carries the manager's
    // own result, so the managed side needs no separate check for it.
    return manager != nullptr ? manager->InitializeServer(connections, listenPort, BoolFromManaged(useNat)) : kNetworkStartFailed;
}

int32_t Network_Internal_InitializeServerDeprecated(int32_t connections, int32_t listenPort)
{
    NetworkManager* manager = NetworkManagerOrNull();
    // This form has no NAT argument and passes false to the same manager method.
    return manager != nullptr ? manager->InitializeServer(connections, listenPort, false) : kNetworkStartFailed;
}

// The password is a user's secret: it goes to the kit and back, never into a log.
MonoString* Network_get_incomingPassword()
{
    NetworkManager* manager = NetworkManagerOrNull();
    return NewManagedString(manager != nullptr ? manager->GetIncomingPassword().c_str() : "");
}

void Network_set_incomingPassword(MonoString* password)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetIncomingPassword(ConvertManagedStringToUtf8(password));
}

int32_t Network_get_logLevel()
{
    NetworkManager* manager = NetworkManagerOrNull();
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}

void Network_set_logLevel(int32_t level)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetDebugLevel(level);
}

void Network_InitializeSecurity()
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->InitializeSecurity();
}

int32_t Network_Internal_ConnectToSingleIP(MonoString* ip, int32_t remotePort, int32_t localPort, MonoString* password)
{
    NetworkManager* manager = NetworkManagerOrNull();
    if (manager == nullptr)
        return kNetworkStartFailed;
    // Both strings are converted to UTF-8 std::strings first, so the manager is given no pointer
    // to a managed object that the garbage collector could reclaim.
    return manager->Connect(ConvertManagedStringToUtf8(ip), remotePort, localPort, ConvertManagedStringToUtf8(password));
}

int32_t Network_Internal_ConnectToGuid(MonoString* guid, MonoString* password)
{
    NetworkManager* manager = NetworkManagerOrNull();
    if (manager == nullptr)
        return kNetworkStartFailed;
    return manager->ConnectToGuid(ConvertManagedStringToUtf8(guid), ConvertManagedStringToUtf8(password));
}

int32_t Network_Internal_ConnectToIPs(MonoArray* ips, int32_t remotePort, int32_t localPort, MonoString* password)
{
    NetworkManager* manager = NetworkManagerOrNull();
    if (manager == nullptr)
        return kNetworkStartFailed;
    std::vector<std::string> hosts;
    // A null array counts as length 0. The manager is then still called, with an empty host list,
    // and its result is what the script sees.
    const uintptr_t count = ManagedArrayLengthOrZero(ips);
    hosts.reserve(count);
    // The order is kept, so hosts[i] is the script's ips[i]. Duplicates are not filtered out and
    // go to the manager as they are.
    for (uintptr_t i = 0; i < count; ++i)
        hosts.push_back(ConvertManagedStringToUtf8(ManagedArrayGetString(ips, i)));
    return manager->ConnectToIPs(hosts, remotePort, localPort, ConvertManagedStringToUtf8(password));
}

void Network_Disconnect(int32_t timeoutMs)
{
    // The second argument is fixed to true and is not offered to scripts; only the timeout is
    // theirs to choose.
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->Disconnect(timeoutMs, true);
}

void Network_CloseConnection(int32_t player, ManagedBool sendNotification)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->CloseConnection(player, BoolFromManaged(sendNotification));
}

MonoArray* Network_get_connections()
{
    NetworkManager* manager = NetworkManagerOrNull();
    // Held as a local vector, so the array length and the loop bound below come from the same
    // list. Without a manager it is empty, and the script gets an array of length 0 rather than
    // null.
    const std::vector<int> players = manager != nullptr ? manager->GetConnections() : std::vector<int>();
    MonoClass* playerClass = GetManagedClassFromTable(kManagedNetworkPlayer);
    // The array cannot be created without its element class, so null is returned here even if
    // there are players.
    if (playerClass == nullptr)
        return nullptr;
    MonoArray* array = NewManagedArray(playerClass, players.size());
    // Each NetworkPlayer element is written as one bare 32-bit integer, so the managed struct has
    // to stay exactly that wide. With three players the writes land at byte offsets 0, 4 and 8;
    // another field in the struct would break both the stride and the cast. Integers are not
    // object references, so no write barrier is needed.
    for (size_t i = 0; i < players.size(); ++i)
        *reinterpret_cast<int32_t*>(ManagedArrayElementAddress(array, i, sizeof(int32_t))) = players[i];
    return array;
}

int32_t Network_Internal_GetPlayer()
{
    NetworkManager* manager = NetworkManagerOrNull();
    // The answer without a manager is -1, the same as NetworkPlayer_GetPlayerIndex gives, so the
    // two managed ways of asking for the local player agree.
    return manager != nullptr ? manager->GetPlayerIndex() : -1;
}

void Network_Internal_AllocateViewID(NetworkViewID* viewID)
{
    // The id goes back through the pointer and is written on both paths, so the caller's variable
    // holds a defined id even without a manager.
    NetworkManager* manager = NetworkManagerOrNull();
    *viewID = manager != nullptr ? manager->AllocateViewID() : NetworkViewID::Unassigned();
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Network_INTERNAL_CALL_Instantiate(MonoObject* prefab, const Vector3f* position, const Quaternionf* rotation, int32_t group)
{
    // The prefab is resolved ahead of the manager check, so one that cannot be resolved raises a
    // managed exception even when no manager is loaded. At this point the function holds nothing
    // that would need releasing.
    Object& native = ResolveManagedObjectWrapperOrRaise<Object>(prefab);
    NetworkManager* manager = NetworkManagerOrNull();
    if (manager == nullptr)
        return nullptr;
    // Position and rotation are passed by reference from the managed side and read here without a
    // check, so both pointers must be valid. The new object is handed back as its managed wrapper,
    // not as a native pointer.
    return ManagedWrapperOf(manager->NetworkInstantiate(native, *position, *rotation, group));
}

void Network_INTERNAL_CALL_Destroy(const NetworkViewID* viewID)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->NetworkDestroy(*viewID);
}

void Network_DestroyPlayerObjects(int32_t player)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->DestroyPlayerObjects(player);
}

void Network_INTERNAL_CALL_Internal_RemoveRPCs(int32_t player, const NetworkViewID* viewID, uint32_t groupMask)
{
    // The group mask is unsigned, so bit 31 travels as an ordinary group bit and not as a sign.
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->RemoveRPCs(player, *viewID, groupMask);
}

MonoBoolean Network_get_isClient()
{
    NetworkManager* manager = NetworkManagerOrNull();
    // The && stops at a null manager before the call. Without a manager both isClient and isServer
    // are therefore false, which agrees with the kNetworkDisconnected that get_peerType answers.
    return BoolToManaged(manager != nullptr && manager->IsClient());
}

MonoBoolean Network_get_isServer()
{
    NetworkManager* manager = NetworkManagerOrNull();
    return BoolToManaged(manager != nullptr && manager->IsServer());
}

int32_t Network_get_peerType()
{
    NetworkManager* manager = NetworkManagerOrNull();
    return manager != nullptr ? manager->GetPeerType() : kNetworkDisconnected;
}

void Network_SetLevelPrefix(int32_t prefix)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetLevelPrefix(prefix);
}

int32_t Network_GetLastPing(int32_t player)
{
    NetworkManager* manager = NetworkManagerOrNull();
    // A measured time is never negative, so -1 cannot be mistaken for a very short ping. The
    // average below follows the same rule.
    return manager != nullptr ? manager->GetLastPing(player) : -1;
}

int32_t Network_GetAveragePing(int32_t player)
{
    NetworkManager* manager = NetworkManagerOrNull();
    return manager != nullptr ? manager->GetAveragePing(player) : -1;
}

float Network_get_sendRate()
{
    NetworkManager* manager = NetworkManagerOrNull();
    return manager != nullptr ? manager->GetSendRate() : 0.0f;
}

void Network_set_sendRate(float rate)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetSendRate(rate);
}

MonoBoolean Network_get_isMessageQueueRunning()
{
    NetworkManager* manager = NetworkManagerOrNull();
    // A missing manager reads as a queue that is not running, so false alone does not tell a
    // script that the queue was paused.
    return BoolToManaged(manager != nullptr && manager->GetMessageQueueRunning());
}

void Network_set_isMessageQueueRunning(ManagedBool running)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetMessageQueueRunning(BoolFromManaged(running));
}

void Network_SetReceivingEnabled(int32_t player, int32_t group, ManagedBool enabled)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetReceivingEnabled(player, group, BoolFromManaged(enabled));
}

void Network_Internal_SetSendingGlobal(int32_t group, ManagedBool enabled)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetSendingGlobal(group, BoolFromManaged(enabled));
}

void Network_Internal_SetSendingSpecific(int32_t player, int32_t group, ManagedBool enabled)
{
    // The per-player switch is SetSendingEnabled in the manager, while the call above, which has
    // no player argument, goes to SetSendingGlobal.
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetSendingEnabled(player, group, BoolFromManaged(enabled));
}

void Network_Internal_GetTime(double* seconds)
{
    // Time is passed as a double to keep its resolution over long sessions. A float has 24 bits of
    // precision, so past 131072 seconds, about a day and a half, it could only step by 1/64 of a
    // second.
    NetworkManager* manager = NetworkManagerOrNull();
    *seconds = manager != nullptr ? manager->GetTime() : 0.0;
}

int32_t Network_get_minimumAllocatableViewIDs()
{
    NetworkManager* manager = NetworkManagerOrNull();
    return manager != nullptr ? manager->GetMinimumAllocatableViewIDs() : 0;
}

void Network_set_minimumAllocatableViewIDs(int32_t count)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetMinimumAllocatableViewIDs(count);
}

MonoBoolean Network_get_useNat()
{
    NetworkManager* manager = NetworkManagerOrNull();
    return BoolToManaged(manager != nullptr && manager->GetUseNat());
}

void Network_set_useNat(ManagedBool enabled)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetUseNat(BoolFromManaged(enabled));
}

// Resolves the address and also stores it, so after a successful lookup the next read finds a
// non-zero ip and skips the lookup. After a failed one the stored ip is still 0 and the next read
// tries again. Both facilitator getters go through here.
NetworkKit::Address FacilitatorAddress(NetworkManager& manager)
{
    const NetworkKit::Address address = ResolvedServiceAddress(manager.GetFacilitatorAddress(), manager.GetFacilitatorHostName());
    manager.SetFacilitatorAddress(address);
    return address;
}

// The facilitator's text carries its port.
MonoString* Network_get_natFacilitatorIP()
{
    NetworkManager* manager = NetworkManagerOrNull();
    // A temporary string lives to the end of the full expression, so the text is still valid while
    // NewManagedString reads it. Keeping the c_str() pointer for a later statement would leave it
    // dangling.
    return NewManagedString(manager != nullptr ? FacilitatorAddress(*manager).ToString(true).c_str() : "");
}

// Expects a bare host. Text that also holds a port is not a dotted address to inet_pton, so it
// would be stored as a host name.
void Network_set_natFacilitatorIP(MonoString* host) { SetServiceHost(kFacilitator, host); }

int32_t Network_get_natFacilitatorPort()
{
    NetworkManager* manager = NetworkManagerOrNull();
    // Reading the port takes the resolving path too, so it can set off a name lookup, although the
    // port itself does not change by it.
    return manager != nullptr ? FacilitatorAddress(*manager).port : 0;
}

void Network_set_natFacilitatorPort(int32_t port) { SetServicePort(kFacilitator, port); }

int32_t Network_TestConnection(ManagedBool forceTest)
{
    NetworkManager* manager = NetworkManagerOrNull();
    // The first argument is the only difference from TestConnectionNAT, which passes true. Both
    // answer -2 without a manager.
    return manager != nullptr ? manager->TestConnection(false, BoolFromManaged(forceTest)) : -2;
}

int32_t Network_TestConnectionNAT(ManagedBool forceTest)
{
    NetworkManager* manager = NetworkManagerOrNull();
    return manager != nullptr ? manager->TestConnection(true, BoolFromManaged(forceTest)) : -2;
}

MonoString* Network_get_connectionTesterIP()
{
    NetworkManager* manager = NetworkManagerOrNull();
    if (manager == nullptr)
        return NewManagedString("");
    // Resolved on a copy that is not stored back, unlike the facilitator's: while the manager's ip
    // is 0 and a host name is set, each read looks the name up again. The port is left out of the
    // text.
    return NewManagedString(
        ResolvedServiceAddress(manager->GetConnectionTesterAddress(), manager->GetConnectionTesterHostName()).ToString(false).c_str());
}

void Network_set_connectionTesterIP(MonoString* host) { SetServiceHost(kConnectionTester, host); }

int32_t Network_get_connectionTesterPort()
{
    NetworkManager* manager = NetworkManagerOrNull();
    // No resolving is needed here, since a lookup fills in the ip and leaves the port alone.
    return manager != nullptr ? manager->GetConnectionTesterAddress().port : 0;
}

void Network_set_connectionTesterPort(int32_t port) { SetServicePort(kConnectionTester, port); }

// Does not go through the manager, so it gives a real answer even when none is loaded.
MonoBoolean Network_HavePublicAddress() { return BoolToManaged(HavePublicAddress()); }

int32_t Network_get_maxConnections()
{
    NetworkManager* manager = NetworkManagerOrNull();
    return manager != nullptr ? manager->GetMaxConnections() : 0;
}

void Network_set_maxConnections(int32_t count)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetMaxConnections(count);
}

MonoString* Network_get_proxyIP()
{
    NetworkManager* manager = NetworkManagerOrNull();
    if (manager == nullptr)
        return NewManagedString("");
    // Follows the connection tester's pattern, so reading the proxy's address leaves the manager's
    // settings as they were.
    return NewManagedString(ResolvedServiceAddress(manager->GetProxyAddress(), manager->GetProxyHostName()).ToString(false).c_str());
}

void Network_set_proxyIP(MonoString* host) { SetServiceHost(kProxy, host); }

int32_t Network_get_proxyPort()
{
    NetworkManager* manager = NetworkManagerOrNull();
    return manager != nullptr ? manager->GetProxyAddress().port : 0;
}

void Network_set_proxyPort(int32_t port) { SetServicePort(kProxy, port); }

MonoBoolean Network_get_useProxy()
{
    NetworkManager* manager = NetworkManagerOrNull();
    return BoolToManaged(manager != nullptr && manager->GetUseProxy());
}

void Network_set_useProxy(ManagedBool enabled)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetUseProxy(BoolFromManaged(enabled));
}

// Like the incoming password, a secret of the user's that is never logged.
MonoString* Network_get_proxyPassword()
{
    NetworkManager* manager = NetworkManagerOrNull();
    // A script cannot tell a missing manager from an empty password, as both read as empty text.
    return NewManagedString(manager != nullptr ? manager->GetProxyPassword().c_str() : "");
}

void Network_set_proxyPassword(MonoString* password)
{
    if (NetworkManager* manager = NetworkManagerOrNull())
        manager->SetProxyPassword(ConvertManagedStringToUtf8(password));
}
} // namespace

void RegisterNetworkClassBindings()
{
    using BindingHelpers::Register;
    // The runtime finds an internal call by its namespace, class and method name, so each string
    // must match the managed declaration exactly. The parameter types must match as well, because
    // Mono passes arguments by the managed declaration and does not check them against the C++
    // function.
    Register("VaravEngine.Network::InitializeServer", &Network_InitializeServer);
    Register("VaravEngine.Network::Internal_InitializeServerDeprecated", &Network_Internal_InitializeServerDeprecated);
    Register("VaravEngine.Network::get_incomingPassword", &Network_get_incomingPassword);
    Register("VaravEngine.Network::set_incomingPassword", &Network_set_incomingPassword);
    Register("VaravEngine.Network::get_logLevel", &Network_get_logLevel);
    Register("VaravEngine.Network::set_logLevel", &Network_set_logLevel);
    Register("VaravEngine.Network::InitializeSecurity", &Network_InitializeSecurity);
    Register("VaravEngine.Network::Internal_ConnectToSingleIP", &Network_Internal_ConnectToSingleIP);
    Register("VaravEngine.Network::Internal_ConnectToGuid", &Network_Internal_ConnectToGuid);
    Register("VaravEngine.Network::Internal_ConnectToIPs", &Network_Internal_ConnectToIPs);
    Register("VaravEngine.Network::Disconnect", &Network_Disconnect);
    Register("VaravEngine.Network::CloseConnection", &Network_CloseConnection);
    Register("VaravEngine.Network::get_connections", &Network_get_connections);
    Register("VaravEngine.Network::Internal_GetPlayer", &Network_Internal_GetPlayer);
    Register("VaravEngine.Network::Internal_AllocateViewID", &Network_Internal_AllocateViewID);
    // The calls with the INTERNAL_CALL_ prefix receive their struct arguments by reference, which
    // is why the functions take Vector3f, Quaternionf and NetworkViewID as pointers.
    Register("VaravEngine.Network::INTERNAL_CALL_Instantiate", &Network_INTERNAL_CALL_Instantiate);
    Register("VaravEngine.Network::INTERNAL_CALL_Destroy", &Network_INTERNAL_CALL_Destroy);
    Register("VaravEngine.Network::DestroyPlayerObjects", &Network_DestroyPlayerObjects);
    Register("VaravEngine.Network::INTERNAL_CALL_Internal_RemoveRPCs", &Network_INTERNAL_CALL_Internal_RemoveRPCs);
    Register("VaravEngine.Network::get_isClient", &Network_get_isClient);
    Register("VaravEngine.Network::get_isServer", &Network_get_isServer);
    Register("VaravEngine.Network::get_peerType", &Network_get_peerType);
    Register("VaravEngine.Network::SetLevelPrefix", &Network_SetLevelPrefix);
    Register("VaravEngine.Network::GetLastPing", &Network_GetLastPing);
    Register("VaravEngine.Network::GetAveragePing", &Network_GetAveragePing);
    Register("VaravEngine.Network::get_sendRate", &Network_get_sendRate);
    Register("VaravEngine.Network::set_sendRate", &Network_set_sendRate);
    Register("VaravEngine.Network::get_isMessageQueueRunning", &Network_get_isMessageQueueRunning);
    Register("VaravEngine.Network::set_isMessageQueueRunning", &Network_set_isMessageQueueRunning);
    Register("VaravEngine.Network::SetReceivingEnabled", &Network_SetReceivingEnabled);
    Register("VaravEngine.Network::Internal_SetSendingGlobal", &Network_Internal_SetSendingGlobal);
    Register("VaravEngine.Network::Internal_SetSendingSpecific", &Network_Internal_SetSendingSpecific);
    Register("VaravEngine.Network::Internal_GetTime", &Network_Internal_GetTime);
    Register("VaravEngine.Network::get_minimumAllocatableViewIDs", &Network_get_minimumAllocatableViewIDs);
    Register("VaravEngine.Network::set_minimumAllocatableViewIDs", &Network_set_minimumAllocatableViewIDs);
    Register("VaravEngine.Network::get_useNat", &Network_get_useNat);
    Register("VaravEngine.Network::set_useNat", &Network_set_useNat);
    Register("VaravEngine.Network::get_natFacilitatorIP", &Network_get_natFacilitatorIP);
    Register("VaravEngine.Network::set_natFacilitatorIP", &Network_set_natFacilitatorIP);
    Register("VaravEngine.Network::get_natFacilitatorPort", &Network_get_natFacilitatorPort);
    Register("VaravEngine.Network::set_natFacilitatorPort", &Network_set_natFacilitatorPort);
    Register("VaravEngine.Network::TestConnection", &Network_TestConnection);
    Register("VaravEngine.Network::TestConnectionNAT", &Network_TestConnectionNAT);
    Register("VaravEngine.Network::get_connectionTesterIP", &Network_get_connectionTesterIP);
    Register("VaravEngine.Network::set_connectionTesterIP", &Network_set_connectionTesterIP);
    Register("VaravEngine.Network::get_connectionTesterPort", &Network_get_connectionTesterPort);
    Register("VaravEngine.Network::set_connectionTesterPort", &Network_set_connectionTesterPort);
    Register("VaravEngine.Network::HavePublicAddress", &Network_HavePublicAddress);
    Register("VaravEngine.Network::get_maxConnections", &Network_get_maxConnections);
    Register("VaravEngine.Network::set_maxConnections", &Network_set_maxConnections);
    // Host and port are separate managed properties, so a service takes four entries here besides
    // its ServiceAccess row.
    Register("VaravEngine.Network::get_proxyIP", &Network_get_proxyIP);
    Register("VaravEngine.Network::set_proxyIP", &Network_set_proxyIP);
    Register("VaravEngine.Network::get_proxyPort", &Network_get_proxyPort);
    Register("VaravEngine.Network::set_proxyPort", &Network_set_proxyPort);
    Register("VaravEngine.Network::get_useProxy", &Network_get_useProxy);
    Register("VaravEngine.Network::set_useProxy", &Network_set_useProxy);
    Register("VaravEngine.Network::get_proxyPassword", &Network_get_proxyPassword);
    Register("VaravEngine.Network::set_proxyPassword", &Network_set_proxyPassword);
}
