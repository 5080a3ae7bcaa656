#include "Runtime/Network/NetworkManager.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageIdentifier.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Network/MasterServer/MasterServerInterface.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Services/ConnectionTester.h"
#include "Runtime/Network/Services/OutsideServices.h"
#include "Runtime/Player/GameObjectMessages.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Time/TimeManager.h"

IMPLEMENT_OBJECT_CLASS(NetworkManager)
IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

// The send interval is one over the rate: a rate below 0 or of no number sends every frame.
const StoredFieldRange kNetworkManagerRanges[] = {
    StoredFromTo("m_Sendrate", 0.0, 1e6, 15.0),
};
REGISTER_STORED_FIELD_RANGES(NetworkManager, kNetworkManagerRanges)

namespace
{
// How often the players' unasked allowances follow what their views send.
constexpr uint64_t kAllowanceTurnMs = 500;
// How long the most a player's views were seen sending holds: the seconds of the kit's burst.
constexpr uint64_t kStatesSeenHoldMs = 10000;

const MessageIdentifier* FindMessage(const char* name)
{
    for (const MessageIdentifier* m : {&kOnServerInitialized, &kOnPlayerConnected, &kOnConnectedToServer, &kOnPlayerDisconnected,
                                       &kOnDisconnectedFromServer, &kOnFailedToConnect, &kOnFailedToConnectToMasterServer,
                                       &kOnDisconnectedFromMasterServer, &kOnMasterServerEvent})
        if (std::string(m->messageName) == name)
            return m;
    return nullptr;
}

void SendToGameObjects(const char* message, int argument, bool hasArgument)
{
    const MessageIdentifier* identifier = FindMessage(message);
    if (identifier == nullptr)
        return;
    MessageData data;
    if (hasArgument)
        data = MessageData(kMessageParameterInt, argument);
    SendMessageToAllGameObjects(*identifier, data);
}

NetworkMessageSink gSink = &SendToGameObjects;

void Send(const char* message, int argument) { gSink(message, argument, true); }

int64_t KitSeconds() { return static_cast<int64_t>(NetworkKit::GetTimeMs() / 1000); }

// A group travels as one byte; only the first 32 have a bit in the masks, the others none.
uint32_t GroupBit(int group)
{
    group %= 256;
    return group >= 0 && group < 32 ? 1u << group : 0u;
}

void SetGroupBit(uint32_t& groups, int group, bool enabled)
{
    if (enabled)
        groups |= GroupBit(group);
    else
        groups &= ~GroupBit(group);
}

// The stored map: an array of (GUID, prefab) pairs in GUID order.
struct StoredPrefabEntry
{
    NetworkAssetGUID first;
    PPtr<Varav::GameObject> second;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};
struct StoredPrefabMap
{
    std::vector<StoredPrefabEntry> entries;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries);
    }
};
} // namespace

void SetNetworkMessageSink(NetworkMessageSink sink) { gSink = sink != nullptr ? sink : &SendToGameObjects; }

void SendNetworkMessage(const char* message, int argument, bool hasArgument) { gSink(message, argument, hasArgument); }

uint32_t NetworkGroupBit(int group) { return GroupBit(group); }

NetworkManager* GetNetworkManagerPtr()
{
    Object* manager = GetManagerFromTable(kNetworkManager);
    return manager != nullptr && manager->IsDerivedFrom(NetworkManager::kClassID) ? static_cast<NetworkManager*>(manager) : nullptr;
}

void RefuseReceivedLine(const std::string& kind, const std::string& text, int context)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RefuseReceived(kind, text, context);
    else
        ErrorStringObject(text, context);
}

void NetworkManager::RefuseReceived(const std::string& kind, const std::string& text, int context)
{
    if (m_Receiving)
        m_Refusals.Refuse(kind, m_ReceivingFrom, text, 1, context);
    else
        ErrorStringObject(text, context);
}

void NetworkManager::InfoIgnored(const std::string& kind, const NetworkKit::Address& from, const std::string& text, int context)
{
    if (m_DebugLevel >= 1 && m_Refusals.Take(kind, from))
        LogMessage(text.c_str(), 0, "", __LINE__, kLogModeLog, context);
}

void NetworkManager::RegisterCallbacks() { RegisterClassCallbacks(kClassID, &NetworkManager::RegisterClass, nullptr, nullptr, nullptr); }

NetworkManager::NetworkManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(std::make_unique<NetworkKit::Peer>())
{
    RegisterEngineRPCs();
    m_Services = CreateOutsideServiceHandler();
}

NetworkManager::~NetworkManager()
{
    m_Peer->Shutdown(0);
    DropReceived();
    // Views outlive a manager only in tests and at shutdown; they must not unlink from it later.
    for (std::vector<NetworkView*>* list : {&m_AllViews, &m_SynchronisedViews, &m_UnsynchronisedViews})
        for (NetworkView* view : std::vector<NetworkView*>(*list))
            view->ForgetManager(this);
}

template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    StoredPrefabMap stored;
    if (!transfer.IsReading())
        for (const AssetToPrefab::value_type& entry : m_AssetToPrefab)
            stored.entries.push_back(StoredPrefabEntry{entry.first, entry.second});
    transfer.Transfer(stored, "m_AssetToPrefab", 1);
    if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
    {
        m_AssetToPrefab.clear();
        for (const StoredPrefabEntry& entry : stored.entries)
            m_AssetToPrefab.emplace(entry.first, entry.second);
    }
}

void NetworkManager::AwakeAfterLoad(int awakeMode)
{
    (void)awakeMode;
    m_PrefabToAsset.clear();
    for (const AssetToPrefab::value_type& entry : m_AssetToPrefab)
        m_PrefabToAsset.emplace(entry.second.GetInstanceID(), entry.first);
}

const NetworkAssetGUID* NetworkManager::FindAssetOfPrefab(int32_t prefabInstanceID) const
{
    auto it = m_PrefabToAsset.find(prefabInstanceID);
    return it != m_PrefabToAsset.end() ? &it->second : nullptr;
}

void NetworkManager::Info(const std::string& text) const
{
    if (m_DebugLevel >= 1)
        LogString(text);
}

void NetworkManager::Full(const std::string& text) const
{
    if (m_DebugLevel >= 2)
        LogString(text);
}

bool NetworkManager::ResolveService(NetworkKit::Address& address, const std::string& hostName, const char* failure)
{
    if (address.ip != 0)
        return true;
    NetworkKit::Address resolved = address;
    if (!resolved.SetHost(hostName))
    {
        ErrorString(failure);
        return false;
    }
    address.ip = resolved.ip;
    return true;
}

size_t NetworkManager::GetMaximumPasswordBytes() const
{
    // A host takes maximumStrangerBytes from a connection before its hello (12 bytes and the
    // password), and ENet keeps more than the bytes for it: half of it leaves room for that.
    return m_Peer->Settings().maximumStrangerBytes / 2;
}

bool NetworkManager::PasswordFits(const std::string& password, const char* whose) const
{
    const size_t most = GetMaximumPasswordBytes();
    if (password.size() <= most)
        return true;
    // Sent, it would be dropped by the host's bound before the hello and look like a host that
    // cannot be reached.
    ErrorString(std::string("The ") + whose + " password is " + std::to_string(password.size()) + " bytes long; a host takes at most " +
                std::to_string(most) + " bytes of password from a peer that has not joined yet, so the connection was not started.");
    return false;
}

bool NetworkManager::SetIncomingPassword(const std::string& password)
{
    const size_t most = GetMaximumPasswordBytes();
    if (password.size() > most)
    {
        // Taken, it would leave a server no client can join, and nothing would say why.
        ErrorString("The incoming password is " + std::to_string(password.size()) + " bytes long; a client sends at most " +
                    std::to_string(most) + " bytes of password, so no client could join: the password was not changed.");
        return false;
    }
    m_Peer->SetIncomingPassword(password);
    return true;
}

void NetworkManager::ChangeFacilitator(const NetworkKit::Address& address)
{
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true);
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (wasConnected && !m_Peer->Connect(address.ToString(false), address.port, ""))
        ErrorString("Internal problem connecting to new facilitator address");
}

int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    Disconnect(200, false);
    m_MaxConnections = connections;
    SetUseNat(useNat);
    if (connections < 0 || !m_Peer->Startup(static_cast<unsigned>(connections), static_cast<uint16_t>(listenPort)))
    {
        ErrorString("Failed to initialize network interface. Is the listen port already in use?");
        return kNetworkStartFailed;
    }
    m_Peer->SetMaximumIncomingConnections(static_cast<unsigned>(connections));
    m_PlayerIndex = 0;
    m_HighestPlayerIndex = 0;
    m_SendingGroups = ~0u;
    m_Allocator.Reset(NetworkViewIDAllocator::kDefaultBatchSize, m_MinimumAllocatableViewIDs, 0, -1);
    m_Allocator.AddOwnBatch(m_Allocator.NewBatch(0));
    m_BatchRequests.clear();
    m_PeerType = kNetworkServer;
    Info("Running as server. Player ID is 0.");
    if (m_UseNat && !m_Peer->IsConnected(m_FacilitatorAddress))
    {
        if (!ResolveService(m_FacilitatorAddress, m_FacilitatorHostName,
                            "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to a server with NAT punchthrough enabled") ||
            !m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, ""))
            ErrorString("Failed to connect to NAT facilitator\n");
    }
    if (!m_UseProxy)
    {
        Send("OnServerInitialized", m_PlayerIndex);
        return kNetworkNoError;
    }
    // The server is only reachable once the proxy answers; a proxy that cannot even be asked is a
    // failed start, not a silent one.
    if (!ResolveService(m_ProxyAddress, m_ProxyHostName,
                        "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.") ||
        !PasswordFits(m_ProxyPassword, "proxy") || !m_Peer->Connect(m_ProxyAddress.ToString(false), m_ProxyAddress.port, m_ProxyPassword))
    {
        ErrorString("Failed to connect to proxy server at " + m_ProxyAddress.ToString() + ".");
        return kNetworkStartFailed;
    }
    return kNetworkNoError;
}

int NetworkManager::ConnectStep(const std::string& host, int remotePort, const std::string& password)
{
    if (m_UseNat)
        SetUseNat(false);
    if (m_UseProxy)
    {
        if (!ResolveService(m_ProxyAddress, m_ProxyHostName,
                            "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.") ||
            !PasswordFits(m_ProxyPassword, "proxy") || !m_Peer->Connect(m_ProxyAddress.ToString(false), m_ProxyAddress.port, m_ProxyPassword))
        {
            ErrorString("Failed to connect to proxy server at " + m_ProxyAddress.ToString() + "\n");
            return kNetworkStartFailed;
        }
        Info("Sent connect request to proxy at " + m_ProxyAddress.ToString() + "\n");
        NetworkKit::Address server;
        if (server.SetHost(host))
        {
            server.port = static_cast<uint16_t>(remotePort);
            m_ServerAddress = server;
        }
        if (!password.empty())
            m_ServerPassword = password;
    }
    else if (!m_Peer->Connect(host, static_cast<uint16_t>(remotePort), password))
    {
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return kNetworkConnectRefused;
    }
    Info("Running as client. No player ID set yet.");
    return kNetworkNoError;
}

int NetworkManager::Connect(const std::string& host, int remotePort, int listenPort, const std::string& password)
{
    if (!PasswordFits(password, "server"))
        return kNetworkConnectRefused;
    Disconnect(200, true);
    if (!m_Peer->Startup(2, static_cast<uint16_t>(listenPort)))
    {
        ErrorString("Failed to initialize network connection before connecting.");
        return kNetworkStartFailed;
    }
    return ConnectStep(host, remotePort, password);
}

int NetworkManager::ConnectToIPs(const std::vector<std::string>& hosts, int remotePort, int listenPort, const std::string& password)
{
    if (hosts.empty())
    {
        ErrorString("Empty host IP list given in Connect\n");
        return kNetworkEmptyHostList;
    }
    if (hosts.size() == 1)
        return Connect(hosts[0], remotePort, listenPort, password);
    if (!PasswordFits(password, "server"))
        return kNetworkConnectRefused;
    if (!password.empty())
        m_ServerPassword = password;
    for (const std::string& host : hosts)
    {
        if (host.empty())
            continue;
        if (!m_Peer->IsActive() && !m_Peer->Startup(2, static_cast<uint16_t>(listenPort)))
        {
            ErrorString("Failed to initialize network connection before connecting.");
            return kNetworkStartFailed;
        }
        m_Peer->Ping(host, static_cast<uint16_t>(remotePort));
        m_NatPingsPending = true;
        m_NatPingsStarted = KitSeconds();
    }
    return kNetworkNoError;
}

int NetworkManager::ConnectToGuid(const std::string& guid, const std::string& password)
{
    if (!PasswordFits(password, "server"))
        return kNetworkConnectRefused;
    if (!m_UseNat)
        SetUseNat(true);
    Disconnect(200, true);
    if (!m_Peer->Startup(2, 0))
    {
        ErrorString("Failed to initialize network connection before connecting.");
        return kNetworkStartFailed;
    }
    if (!ResolveService(m_FacilitatorAddress, m_FacilitatorHostName,
                        "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to a server with NAT punchthrough enabled") ||
        !m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, ""))
    {
        ErrorString("Failed to connect to NAT facilitator at " + m_FacilitatorAddress.ToString() + "\n");
        return kNetworkStartFailed;
    }
    Info("Sent connect request to facilitator at " + m_FacilitatorAddress.ToString() + "\n");
    if (!password.empty())
        m_ServerPassword = password;
    m_NatTargetGuid = std::strtoull(guid.c_str(), nullptr, 10);
    return kNetworkNoError;
}

void NetworkManager::DropReceived()
{
    for (NetworkKit::Packet* packet : m_Received)
        m_Peer->Deallocate(packet);
    m_Received.clear();
}

void NetworkManager::Disconnect(int timeOutMs, bool fullReset)
{
    // The host leaves the master server's list while its link is still up.
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    if (master != nullptr && GetNetworkManagerPtr() == this)
    {
        master->UnregisterHost();
        master->Disconnect();
    }
    m_Peer->Shutdown(timeOutMs > 0 ? static_cast<unsigned>(timeOutMs) : 0);
    DropReceived();
    if (m_PeerType == kNetworkServer || m_PeerType == kNetworkClient)
        Send("OnDisconnectedFromServer", NetworkKit::kIdDisconnectionNotification);
    if (fullReset)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword("");
    }
    m_Players.clear();
    m_PeerType = kNetworkDisconnected;
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = NetworkKit::kUnassignedAddress;
    m_ServerPassword.clear();
    m_PlayerIndex = -1;
    m_HighestPlayerIndex = 0;
    m_LastSendTime = -1.0f;
    m_LastSendMs = ~uint64_t(0);
    m_NatPingsPending = false;
    m_RPCBuffer.clear();
    m_ScopeSlotsInUse.clear();
    m_BatchRequests.clear();
    m_Refusals.Clear();
    for (NetworkView* view : m_AllViews)
        view->ClearPlayerState();
}

void NetworkManager::CloseConnection(int playerIndex, bool sendNotification)
{
    NetworkKit::Address address = GetPlayerAddress(playerIndex);
    if (address.IsUnassigned())
    {
        ErrorString("Couldn't close connection because the player is not connected.");
        return;
    }
    m_Peer->CloseConnection(address, sendNotification);
}

void NetworkManager::InitializeSecurity()
{
    if (m_Peer->IsActive())
    {
        ErrorString("You may not be connected when initializing security layer.");
        return;
    }
    // There is no key material to encrypt with: say so rather than seem to.
    if (!m_Peer->InitializeSecurity())
        ErrorString("Network security is not available: connections stay unencrypted.");
}

void NetworkManager::SetMaxConnections(int count)
{
    if (count == -1)
        count = static_cast<int>(m_Players.size());
    m_MaxConnections = count;
    m_Peer->SetMaximumIncomingConnections(count > 0 ? static_cast<unsigned>(count) : 0);
}

void NetworkManager::SetSendingGlobal(int group, bool enabled)
{
    SetGroupBit(m_SendingGroups, group, enabled);
}

bool NetworkManager::IsSendingGroupEnabled(int group) const
{
    return (m_SendingGroups & GroupBit(group)) != 0;
}

void NetworkManager::SetSendingEnabled(int playerIndex, int group, bool enabled)
{
    PlayerEntry* player = FindPlayer(playerIndex);
    if (player == nullptr)
    {
        ErrorString("SetSendingEnabled failed because the player is not connected.");
        return;
    }
    Info(std::string(enabled ? "Enabling" : "Disabling") + " sending group " + std::to_string(group % 256) +
         " for player " + std::to_string(playerIndex));
    SetGroupBit(player->sendingGroups, group, enabled);
}

void NetworkManager::SetReceivingEnabled(int playerIndex, int group, bool enabled)
{
    PlayerEntry* player = FindPlayer(playerIndex);
    if (player == nullptr)
    {
        ErrorString("SetReceivingEnabled failed because the player is not connected.");
        return;
    }
    SetGroupBit(player->receivingGroups, group, enabled);
}

bool NetworkManager::MaySendTo(const NetworkKit::Address& address, int group) const
{
    for (const PlayerEntry& player : m_Players)
        if (player.address == address)
            return (player.sendingGroups & GroupBit(group)) != 0;
    Info("NetworkPlayer instance not found for address " + address.ToString() + ", probably not connected");
    return false;
}

bool NetworkManager::MayReceiveFrom(const NetworkKit::Address& address, int group) const
{
    for (const PlayerEntry& player : m_Players)
        if (player.address == address)
            return (player.receivingGroups & GroupBit(group)) != 0;
    return false;
}

std::vector<int> NetworkManager::GetConnections() const
{
    std::vector<int> indices;
    for (const PlayerEntry& player : m_Players)
        indices.push_back(player.playerIndex);
    return indices;
}

PlayerEntry* NetworkManager::FindPlayer(int playerIndex)
{
    for (PlayerEntry& player : m_Players)
        if (player.playerIndex == playerIndex)
            return &player;
    return nullptr;
}

PlayerEntry* NetworkManager::FindPlayerByAddress(const NetworkKit::Address& address)
{
    for (PlayerEntry& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

int NetworkManager::FindPlayerIndexByAddress(const NetworkKit::Address& address)
{
    PlayerEntry* player = FindPlayerByAddress(address);
    return player != nullptr ? player->playerIndex : -1;
}

NetworkKit::Address NetworkManager::GetPlayerAddress(int playerIndex) const
{
    if (playerIndex == -2 && IsServer() && m_UseProxy)
        return m_ProxyAddress;
    for (const PlayerEntry& player : m_Players)
        if (player.playerIndex == playerIndex)
            return player.address;
    return NetworkKit::kUnassignedAddress;
}

std::string NetworkManager::GetPlayerIPText(int playerIndex) const
{
    NetworkKit::Address address = GetPlayerAddress(playerIndex);
    return address.IsUnassigned() ? std::string() : address.ToString(false);
}

int NetworkManager::GetPlayerPort(int playerIndex) const
{
    if (playerIndex == -2 && IsServer() && m_UseProxy)
        return m_RelayPort;
    NetworkKit::Address address = GetPlayerAddress(playerIndex);
    return address.IsUnassigned() ? 0 : address.port;
}

std::string NetworkManager::GetPlayerGUIDText(int playerIndex) const
{
    if (playerIndex == -2 && IsServer() && m_UseProxy)
        return std::to_string(m_Peer->GetGuid(m_ProxyAddress));
    for (const PlayerEntry& player : m_Players)
        if (player.playerIndex == playerIndex)
            return player.guid;
    return "0";
}

std::string NetworkManager::GetLocalGUIDText() const { return std::to_string(m_Peer->GetGuid(NetworkKit::kUnassignedAddress)); }

int NetworkManager::GetLocalPort() const { return m_Peer->IsActive() ? m_Peer->GetInternalAddress().port : 0; }

int NetworkManager::GetLastPing(int playerIndex) const
{
    NetworkKit::Address address = GetPlayerAddress(playerIndex);
    return address.IsUnassigned() ? -1 : m_Peer->GetLastPing(address);
}

double NetworkManager::GetTime() const { return static_cast<double>(NetworkKit::GetTimeMs()) / 1000.0; }

void NetworkManager::HandleReceivedPacket(const NetworkKit::Packet& packet)
{
    if (packet.length() == 0)
        return;
    const ReceivingScope receiving(*this, &packet.address);
    int id = NetworkKit::MessageIdOf(packet.data(), packet.length());
    // One posing as the kit's own event goes to the dispatch, which drops it, never to the services.
    if (!packet.kitEvent && NetworkKit::IsKitEventId(static_cast<uint8_t>(id)))
        ProcessPacket(packet);
    else if (m_Services == nullptr || !m_Services->ProcessServicePacket(*this, id, packet))
        ProcessPacket(packet);
}

bool NetworkManager::IsLinkUp(const PlayerEntry& player) const
{
    return !player.disconnected && (player.relayed || m_Peer->IsConnected(player.address));
}

std::map<int, size_t> NetworkManager::CountViewsByOwner() const
{
    // Views that share an id send as one: each id counts once.
    std::vector<uint32_t> ids;
    ids.reserve(m_AllViews.size());
    for (const NetworkView* view : m_AllViews)
        if (!view->GetViewID().IsScene() && !view->GetViewID().IsUnassigned())
            ids.push_back(view->GetViewID().id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::map<int, size_t> owned;
    for (uint32_t id : ids)
        ++owned[GetViewIDOwner(NetworkViewID::Allocated(id))];
    return owned;
}

void NetworkManager::SetUnaskedAllowances()
{
    const uint64_t now = NetworkKit::GetTimeMs();
    if (!IsServer() || m_Players.empty() || (now >= m_AllowancesSetAt && now - m_AllowancesSetAt < kAllowanceTurnMs))
        return;
    // What came since the last turn; a clock set back measures nothing.
    const double seconds = now > m_AllowancesSetAt ? double(now - m_AllowancesSetAt) / 1000.0 : 0.0;
    m_AllowancesSetAt = now;
    const std::map<int, size_t> owned = CountViewsByOwner();
    const double largest = std::max(0.0, double(m_LargestViewStatesPerSecond));
    const double untilSeen = std::max(m_ViewStatesPerSecondAllowed, m_Sendrate);
    for (PlayerEntry& player : m_Players)
    {
        const size_t received = std::exchange(player.statesReceived, 0);
        if (player.relayed)
            continue;
        const auto it = owned.find(player.playerIndex);
        const size_t views = it != owned.end() ? it->second : 0;
        if (seconds > 0.0 && views > 0)
        {
            // A lull does not take the allowance away at once: a sender that goes quiet and floods
            // again within the hold gets no new burst, and one whose states came late keeps its
            // rate.
            const double seen = double(received) / double(views) / seconds;
            if (seen >= player.statesPerViewSeen || now - player.statesPerViewSeenAt >= kStatesSeenHoldMs)
            {
                player.statesPerViewSeen = seen;
                player.statesPerViewSeenAt = now;
            }
        }
        // New views are measured for a whole hold before what they were seen sending bounds them:
        // until then they may send at the largest rate, so that a sender is never policed while
        // its rate is being learnt, however late this server's frames take its states in (what
        // was seen is only what was taken, and a starved server takes a fast sender's first
        // seconds late). A sender past the largest rate is policed from the start.
        if (views > player.viewsCounted)
            player.viewsMeasuredFrom = now;
        player.viewsCounted = views;
        const bool measuring = views > 0 && now >= player.viewsMeasuredFrom && now - player.viewsMeasuredFrom < kStatesSeenHoldMs;
        // Then twice what was seen, so that a sender raising its rate is let in while it is
        // measured; what was seen is only what was let in, so it climbs to the largest rate within
        // a few turns, long before the kit's burst of seconds runs out.
        const double perView = measuring ? largest : std::min(std::max(untilSeen, 2.0 * player.statesPerViewSeen), largest);
        m_Peer->SetUnaskedAllowance(player.address, static_cast<size_t>(double(views) * perView));
    }
}

void NetworkManager::FollowWhatWaits(std::chrono::steady_clock::time_point start, bool outOfTime)
{
    // A frame that ran out of time with packets still waiting doubles the next frame's budget, and
    // one that took everything halves it back toward the set budget, so that a legitimate sender
    // faster than the set budget takes in (a thousand views at 60 a second) is not held back until
    // the kit's queue is full and its states dropped. The budget grows only into the time frames
    // leave unused, so that frames stay in time: at most half the time between two frames' starts
    // and kMostReceiveBudgetMs (none at all for a budget of 0). On a starved processor the time
    // between frames stretches with the work, and the budget with it.
    const double sincePreviousMs =
        m_ReceiveStartedBefore ? std::chrono::duration<double, std::milli>(start - m_PreviousReceiveStart).count() : 0.0;
    m_PreviousReceiveStart = start;
    m_ReceiveStartedBefore = true;
    const double most = m_ReceiveBudgetMs > 0.0 ? std::max(m_ReceiveBudgetMs, std::min(kMostReceiveBudgetMs, sincePreviousMs / 2.0)) : 0.0;
    const double current = std::max(m_ReceiveBudgetMs, m_ReceiveBudgetNowMs);
    m_ReceiveBudgetNowMs = outOfTime ? std::min(2.0 * current, most) : std::max(m_ReceiveBudgetMs, current / 2.0);
}

void NetworkManager::NetworkFrameUpdate()
{
    m_Pings.FrameUpdate();
    UpdateConnectionTester();
    if (m_NatPingsPending && KitSeconds() - m_NatPingsStarted >= kNatPingTimeOutSeconds)
    {
        m_NatPingsPending = false;
        ErrorString("Unable to connect internally to NAT target(s), no response.");
        Send("OnFailedToConnect", kNetworkNoPingAnswer);
    }
    // A flood waits in the kit's queue, which bounds it per peer, rather than stalling a frame.
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::duration<double, std::milli>(std::max(m_ReceiveBudgetMs, m_ReceiveBudgetNowMs));
    bool outOfTime = false;
    while (m_MessageQueueRunning)
    {
        // Taken in batches, so that the kit's lock is asked for rarely while a flood comes in.
        if (m_Received.empty() && m_Peer->Receive(m_Received, kReceiveBatch) == 0)
            break;
        NetworkKit::Packet* packet = m_Received.front();
        m_Received.pop_front();
        HandleReceivedPacket(*packet);
        m_Peer->Deallocate(packet);
        if (std::chrono::steady_clock::now() - start >= budget)
        {
            outOfTime = true;
            break;
        }
    }
    FollowWhatWaits(start, outOfTime);
    // After the packets: what the kit refused while this frame's Receive took them in is logged in
    // the same frame as what it let through.
    for (const NetworkKit::PeerNotice& notice : m_Peer->TakeNotices())
        m_Refusals.Refuse(notice.kind, notice.address, notice.text, notice.count);
    m_Refusals.Update();
    if (!m_Peer->IsActive())
        return;
    SetUnaskedAllowances();
    TimeManager* time = GetTimeManagerPtr();
    const float now = time != nullptr ? static_cast<float>(time->GetRealtimeSinceStartup()) : static_cast<float>(GetTime());
    // At most one pass a millisecond whatever the send rate, as a server allows no more.
    const uint64_t nowMs = NetworkKit::GetTimeMs();
    if (now > m_LastSendTime + 1.0f / m_Sendrate && nowMs != m_LastSendMs && !m_Players.empty())
    {
        SynchroniseViews();
        m_LastSendTime = now;
        m_LastSendMs = nowMs;
    }
    NetworkKit::SleepMs(0);
}

void NetworkManager::NetworkShutdownOnQuit()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || !input->ShouldQuit())
        return;
    m_Pings.WaitForWorker();
    DestroyConnectionTester();
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    SetUseNat(false);
    m_FacilitatorAddress = NetworkKit::Address{0, kDefaultFacilitatorPort};
    m_ConnectionTesterAddress = NetworkKit::Address{0, kDefaultConnectionTesterPort};
    m_MaxConnections = 0;
    m_ConnectionTestStatus = -1;
    m_ProxyAddress = NetworkKit::Address{0, kDefaultProxyPort};
    m_UseProxy = false;
    m_ProxyPassword.clear();
}
