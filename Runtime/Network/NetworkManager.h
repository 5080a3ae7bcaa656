#pragma once
// The global manager of legacy networking (slot 13 of the manager table, stored in "mainData"):
// the one kit peer through which the player runs as a server or a client, the start and connect
// calls, the disconnect that resets everything, the per-frame packet pump and the quit hook.
// Main thread only; the kit's service thread is the kit's own business.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Network/NetworkRefusalLog.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Network/Services/Ping.h"

namespace Varav
{
class GameObject;
}
class NetworkView;
class NetworkManager;
class Transform;
struct Vector3f;
struct Quaternionf;

// The outside services (facilitator, proxy, connection tester, master server) see every packet
// before the manager's own handling and take the ones that are theirs.
class NetworkServiceHandler
{
public:
    virtual ~NetworkServiceHandler() = default;
    // True when the packet was the services' own; messageId is the id after any timestamp.
    virtual bool ProcessServicePacket(NetworkManager& manager, int messageId, const NetworkKit::Packet& packet) = 0;
};

// One call kept for players that join later, in order of arrival.
struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int32_t sender = -1;
    uint32_t group = 0;
    NetworkKit::BitStream parameters;
};
class ConnectionTester;

// An asset's GUID as four 32-bit words; ordered as unsigned numbers, first word first.
struct NetworkAssetGUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "GUID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
    friend bool operator<(const NetworkAssetGUID& a, const NetworkAssetGUID& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
    friend bool operator==(const NetworkAssetGUID& a, const NetworkAssetGUID& b)
    {
        return !(a < b) && !(b < a);
    }
};

// One row of the player table.
struct PlayerEntry
{
    int32_t playerIndex = -1;
    int32_t scopeSlot = 0;
    NetworkKit::Address address;
    uint32_t receivingGroups = ~0u;
    uint32_t sendingGroups = ~0u;
    bool disconnected = false;
    bool relayed = false;
    std::string guid;
    // On a server: the states of its own views received from this player since its allowance was
    // last set, and the most states a second a view of its was seen sending lately, and when.
    size_t statesReceived = 0;
    double statesPerViewSeen = 0.0;
    uint64_t statesPerViewSeenAt = 0;
    // Its views the last allowance counted, and since when they have been measured: views not
    // yet measured for a whole hold are let the largest rate.
    size_t viewsCounted = 0;
    uint64_t viewsMeasuredFrom = 0;
};

enum NetworkPeerType
{
    kNetworkDisconnected = 0,
    kNetworkServer = 1,
    kNetworkClient = 2,
};

// Results of the start and connect calls, and codes raised through "OnFailedToConnect".
enum NetworkConnectionResult
{
    kNetworkNoError = 0,
    kNetworkStartFailed = -2,
    kNetworkConnectRefused = -3,
    kNetworkEmptyHostList = -4,
    kNetworkNoPingAnswer = -5,
};

// Where the manager's script messages go; the player's game objects unless a test installs its
// own. hasArgument is false for messages without one.
typedef void (*NetworkMessageSink)(const char* message, int argument, bool hasArgument);
void SetNetworkMessageSink(NetworkMessageSink sink);
void SendNetworkMessage(const char* message, int argument, bool hasArgument);
// The bit of a group in the masks; groups 32 and above have none.
uint32_t NetworkGroupBit(int group);

class NetworkManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager, 149)
public:
    enum
    {
        kDefaultFacilitatorPort = 50005,
        // Packets taken from the kit at once by the frame.
        kReceiveBatch = 256,
        kDefaultConnectionTesterPort = 10737,
        kDefaultProxyPort = 10746,
        kNatPingTimeOutSeconds = 6,
    };

    NetworkManager(MemoryLabel label, ObjectCreationMode mode);
    ~NetworkManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void AwakeAfterLoad(int awakeMode) override;
    bool ShouldSkipReferenceTracing() const override { return true; }
    void NetworkShutdownOnQuit() override;
    void NetworkFrameUpdate() override;

    static void RegisterCallbacks();

    int InitializeServer(int connections, int listenPort, bool useNat);
    int Connect(const std::string& host, int remotePort, int listenPort, const std::string& password);
    int ConnectToIPs(const std::vector<std::string>& hosts, int remotePort, int listenPort, const std::string& password);
    int ConnectToGuid(const std::string& guid, const std::string& password);
    // The longest password the connect calls send (to a server or a proxy): a longer one is refused
    // here, in words, with kNetworkConnectRefused.
    size_t GetMaximumPasswordBytes() const;
    void Disconnect(int timeOutMs, bool fullReset);
    void CloseConnection(int playerIndex, bool sendNotification);
    void InitializeSecurity();

    void SetUseNat(bool enabled) { m_UseNat = enabled; }
    bool GetUseNat() const { return m_UseNat; }
    // A password longer than GetMaximumPasswordBytes is one no client can send: refused in words,
    // the one set before kept; false then.
    bool SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const { return m_Peer->GetIncomingPassword(); }
    bool HasIncomingPassword() const { return !m_Peer->GetIncomingPassword().empty(); }
    void SetMaxConnections(int count);
    int GetMaxConnections() const { return m_MaxConnections; }

    int GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == kNetworkServer; }
    bool IsClient() const { return m_PeerType == kNetworkClient; }
    int GetPlayerIndex() const { return m_PlayerIndex; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    float GetLastSendTime() const { return m_LastSendTime; }
    int GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    void SetMinimumAllocatableViewIDs(int count)
    {
        m_MinimumAllocatableViewIDs = count;
        m_Allocator.SetMinimum(count);
    }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }
    int GetConnectionTestStatus() const { return m_ConnectionTestStatus; }

    const NetworkKit::Address& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    void SetFacilitatorAddress(const NetworkKit::Address& address) { m_FacilitatorAddress = address; }
    const NetworkKit::Address& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }
    // Also points the tester there, ending any test it runs.
    void SetConnectionTesterAddress(const NetworkKit::Address& address);
    // The status of the last connection test, or a new test's; forceNewTest starts one even when
    // a result exists.
    int TestConnection(bool forceNatTest, bool forceNewTest);
    ConnectionTester* GetConnectionTester() { return m_Tester.get(); }
    // The facilitator's, the proxy's and the connection tester's packets on the manager's peer;
    // true when the packet was theirs (Services/OutsideServices.cpp).
    bool ProcessServicePacket(int id, const NetworkKit::Packet& packet);
    // The public port the proxy relays this server's clients on; 0 until it has answered.
    int GetRelayPort() const { return m_RelayPort; }
    const NetworkKit::Address& GetProxyAddress() const { return m_ProxyAddress; }
    void SetProxyAddress(const NetworkKit::Address& address) { m_ProxyAddress = address; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool enabled) { m_UseProxy = enabled; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    // The host names the service addresses are resolved from while they hold IPv4 0; empty by
    // default, so nothing is looked up unless a setting names a host.
    void SetFacilitatorHostName(const std::string& name) { m_FacilitatorHostName = name; }
    void SetProxyHostName(const std::string& name) { m_ProxyHostName = name; }
    void SetConnectionTesterHostName(const std::string& name) { m_ConnectionTesterHostName = name; }
    const std::string& GetFacilitatorHostName() const { return m_FacilitatorHostName; }
    const std::string& GetProxyHostName() const { return m_ProxyHostName; }
    const std::string& GetConnectionTesterHostName() const { return m_ConnectionTesterHostName; }
    // Closes the link to the current facilitator and moves to the new one, connecting to it when
    // the peer was connected to the former.
    void ChangeFacilitator(const NetworkKit::Address& address);
    const NetworkKit::Address& GetPreviousFacilitatorAddress() const { return m_PreviousFacilitatorAddress; }
    // The master server this host was redirected from: a server ignores its disconnection.
    void SetFormerMasterServerAddress(const NetworkKit::Address& address) { m_FormerMasterServerAddress = address; }
    const NetworkKit::Address& GetFormerMasterServerAddress() const { return m_FormerMasterServerAddress; }

    // Groups 0 to 31 have a bit; a larger group tests as disabled and sets nothing.
    void SetSendingGlobal(int group, bool enabled);
    bool IsSendingGroupEnabled(int group) const;
    void SetSendingEnabled(int playerIndex, int group, bool enabled);
    void SetReceivingEnabled(int playerIndex, int group, bool enabled);
    bool MaySendTo(const NetworkKit::Address& address, int group) const;
    bool MayReceiveFrom(const NetworkKit::Address& address, int group) const;

    const std::vector<PlayerEntry>& GetPlayers() const { return m_Players; }
    std::vector<int> GetConnections() const;
    PlayerEntry* FindPlayer(int playerIndex);
    PlayerEntry* FindPlayerByAddress(const NetworkKit::Address& address);
    int FindPlayerIndexByAddress(const NetworkKit::Address& address);
    NetworkKit::Address GetPlayerAddress(int playerIndex) const;
    std::string GetPlayerIPText(int playerIndex) const;
    int GetPlayerPort(int playerIndex) const;
    std::string GetPlayerGUIDText(int playerIndex) const;
    std::string GetLocalGUIDText() const;
    int GetLocalPort() const;
    int GetLastPing(int playerIndex) const;
    int GetAveragePing(int playerIndex) const { return GetLastPing(playerIndex); }
    // The kit's millisecond clock in seconds.
    double GetTime() const;
    NetworkKit::Address GetOwnAddress() const { return m_Peer->GetInternalAddress(); }

    NetworkKit::Peer& GetPeer() { return *m_Peer; }

    // Pings run one at a time on the manager's worker; the frame update starts the next.
    void StartPing(PingTime& ping) { m_Pings.Start(ping); }
    PingQueue& GetPingQueue() { return m_Pings; }

    // The services' packet hook; the manager owns it.
    void SetServiceHandler(std::unique_ptr<NetworkServiceHandler> handler) { m_Services = std::move(handler); }
    const NetworkKit::Address& GetServerAddress() const { return m_ServerAddress; }

    // View ids.
    NetworkViewID AllocateViewID();
    int GetViewIDOwner(const NetworkViewID& id) const { return m_Allocator.FindOwner(id); }
    bool IsViewIDMine(const NetworkViewID& id) const { return GetViewIDOwner(id) == m_PlayerIndex; }
    NetworkView* FindView(const NetworkViewID& id);
    // The same without a line when there is none: for ids a peer sent.
    NetworkView* LookUpView(const NetworkViewID& id);
    // Whether one of the ids is held by a view of this manager already or named twice in the list,
    // and which. The unassigned id is no id and never in use.
    bool FindViewIDInUse(const std::vector<NetworkViewID>& ids, NetworkViewID& inUse) const;
    NetworkViewID NewSceneViewID();
    NetworkViewID ValidateSceneViewID(NetworkView& view, const NetworkViewID& id);
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_Allocator; }

    // The view lists: every awake view, and the enabled ones by whether they synchronise.
    void AddToAllViews(NetworkView& view);
    void RemoveFromAllViews(NetworkView& view);
    void AddView(NetworkView& view, bool synchronised);
    void RemoveView(NetworkView& view);
    const std::vector<NetworkView*>& GetAllViews() const { return m_AllViews; }
    const std::vector<NetworkView*>& GetSynchronisedViews() const { return m_SynchronisedViews; }
    const std::vector<NetworkView*>& GetUnsynchronisedViews() const { return m_UnsynchronisedViews; }
    // The number of scope slots handed out so far (set or clear).
    unsigned GetScopeSlotCount() const { return static_cast<unsigned>(m_ScopeSlotsInUse.size()); }

    // The handshake; the proxy's relayed client init comes in through ClientConnected too.
    void ClientConnected(const NetworkKit::Packet& packet, NetworkKit::BitStream& message, const NetworkKit::Address* relayedClient);
    void ClientInitReceived(const NetworkKit::Packet& packet);
    void PlayerDisconnected(const NetworkKit::Address& address);
    int AllocateScopeSlot();
    void ReceiveStateUpdate(const NetworkKit::Packet& packet);

    // RPC routing. Modes: low two bits 0 server, 1 others, 2 all, 3 one player; 4 buffers.
    void SendRPC(const std::string& name, int mode, const NetworkKit::BitStream& parameters, const NetworkViewID& viewID, uint32_t group);
    void SendRPCToPlayer(const std::string& name, const PlayerEntry& target, const NetworkKit::BitStream& parameters, uint32_t group);
    void BroadcastRPC(const std::string& name, const NetworkKit::BitStream& parameters, const NetworkKit::Address& excluded,
                      const uint64_t* timestamp, uint32_t group);
    void ForwardRPC(const std::string& name, int mode, const NetworkViewID& viewID, uint32_t group, uint64_t timestamp,
                    const NetworkKit::Address& sender, const NetworkKit::BitStream& parameters);
    void RelayRPCToPlayer(const std::string& name, const NetworkKit::BitStream& parameters, int targetPlayerIndex,
                          const NetworkKit::Address& sender, uint32_t group);
    void AddToRPCBuffer(const std::string& name, int senderPlayerIndex, const NetworkViewID& viewID, uint32_t group,
                        const NetworkKit::BitStream& parameters);
    void SendRPCBuffer(const PlayerEntry& player);
    void RemoveRPCs(int playerIndex, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }
    void NetworkDestroy(const NetworkViewID& viewID);
    void DestroyPlayerObjects(int playerIndex);

    // A prefab (game object or component) made here and on every peer with the same view ids;
    // the new game object, or the clone of the component, or null.
    Object* NetworkInstantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    Object* ApplyNetworkInstantiate(NetworkKit::BitStream& stream, const NetworkKit::Address& sender, uint64_t timestamp);
    // Counts the views below the root in hierarchy order, or hands them the ids; the count ends
    // at 0 when they matched.
    void WalkNetworkViews(Transform& root, const NetworkViewID*& ids, int& count, bool assign);
    void SendOnNetworkInstantiate(Transform& root, const NetworkKit::Address& sender, uint64_t timestamp);

    // A script method with the RPC attribute becomes a kit RPC of this peer; engine names stay
    // with their native handlers.
    void RegisterScriptRPC(const std::string& name);

    // Limits on what one remote player may make the server keep.
    void SetMaximumBatchRequestsPerPlayer(int count) { m_MaxBatchRequestsPerPlayer = count; }
    void SetMaximumBufferedRPCsPerPlayer(int count) { m_MaxBufferedRPCsPerPlayer = count; }
    // The most synchronisation passes a second this manager makes, whatever its send rate: one a
    // millisecond of the kit's clock. A client's send rate is its own and the wire does not carry
    // it, so a server can lift a player's allowance up to this and no further.
    static constexpr float kLargestSendRate = 1000.0f;
    // The states a second a client may send for each view it owns on top of the kit's unasked
    // bound before the server has seen its views send (a client sends a view's state once a pass
    // at its own send rate, at most once a frame). The server then lets each player twice the
    // states a second a view of its was seen sending, held for a while, up to the largest rate:
    // a client sending its views' states at whatever send rate it set keeps them all, and one
    // sending more than any send rate makes has what is past it dropped.
    void SetViewStatesPerSecondAllowed(float rate) { m_ViewStatesPerSecondAllowed = rate; }
    void SetLargestViewStatesPerSecond(float rate) { m_LargestViewStatesPerSecond = rate; }
    // The allocated view ids the views of this manager hold, by the player index that owns them:
    // what each player's allowance grows with.
    std::map<int, size_t> CountViewsByOwner() const;

    typedef std::map<NetworkAssetGUID, PPtr<Varav::GameObject>> AssetToPrefab;
    AssetToPrefab& GetAssetToPrefab() { return m_AssetToPrefab; }
    // The asset GUID of a prefab by its instance ID; null when it is not listed.
    const NetworkAssetGUID* FindAssetOfPrefab(int32_t prefabInstanceID) const;

    // A packet taken from the kit: the services see it first, then the dispatch.
    void HandleReceivedPacket(const NetworkKit::Packet& packet);
    void ProcessPacket(const NetworkKit::Packet& packet);

    // The main thread handles received packets for at most this long a frame (and at least one);
    // the rest wait for the next frame.
    // While packets are left waiting the budget grows, into the time between frames only (see
    // FollowWhatWaits), and comes back once a frame takes everything.
    void SetReceiveBudgetMs(double ms)
    {
        m_ReceiveBudgetMs = ms;
        m_ReceiveBudgetNowMs = 0.0;
    }
    double GetReceiveBudgetMs() const { return m_ReceiveBudgetMs; }
    // The budget the next frame has.
    double GetCurrentReceiveBudgetMs() const { return std::max(m_ReceiveBudgetMs, m_ReceiveBudgetNowMs); }
    static constexpr double kMostReceiveBudgetMs = 50.0;
    // A line about something a peer sent that was refused: once per kind and peer, then counted.
    void Refuse(const std::string& kind, const NetworkKit::Address& from, const std::string& text, int context = 0)
    {
        m_Refusals.Refuse(kind, from, text, 1, context);
    }
    // The same for a line the caller writes itself: true when it is to be written now.
    bool TakeRefusal(const std::string& kind, const NetworkKit::Address& from) { return m_Refusals.Take(kind, from); }
    // A debug line (level 1) about a received packet that was ignored, as a peer may send such
    // packets without end: once a kind a minute per source, as a refusal, at its own level.
    void InfoIgnored(const std::string& kind, const NetworkKit::Address& from, const std::string& text, int context = 0);

    // Every packet is handled inside one of these, under its sender's address: what the handling
    // says about the packet through RefuseReceived goes through the refusal log as that sender's.
    // One with no address (around script code run for a packet, which speaks for itself) makes
    // such lines the peer's own again until it ends.
    class ReceivingScope
    {
    public:
        ReceivingScope(NetworkManager& manager, const NetworkKit::Address* from)
            : m_Manager(manager), m_WasReceiving(manager.m_Receiving), m_WasFrom(manager.m_ReceivingFrom)
        {
            manager.m_Receiving = from != nullptr;
            if (from != nullptr)
                manager.m_ReceivingFrom = *from;
        }
        ~ReceivingScope()
        {
            m_Manager.m_Receiving = m_WasReceiving;
            m_Manager.m_ReceivingFrom = m_WasFrom;
        }
        ReceivingScope(const ReceivingScope&) = delete;
        ReceivingScope& operator=(const ReceivingScope&) = delete;

    private:
        NetworkManager& m_Manager;
        bool m_WasReceiving;
        NetworkKit::Address m_WasFrom;
    };
    // The sender of the packet being handled; null outside one.
    const NetworkKit::Address* GetReceivingFrom() const { return m_Receiving ? &m_ReceivingFrom : nullptr; }
    // A line about a packet being handled, through the refusal log as its sender's; outside one (a
    // call of this peer's own) written as it stands.
    void RefuseReceived(const std::string& kind, const std::string& text, int context = 0);

private:
    void RegisterEngineRPCs();
    void ReceiveViewIDBatchRequest(const NetworkKit::Address& sender);
    void ReceiveViewIDBatch(const uint8_t* bits, size_t bitCount, const NetworkKit::Address& sender);
    void ReceiveNetworkDestroy(const uint8_t* bits, size_t bitCount, const NetworkKit::Address& sender);
    void ReceiveNetworkInstantiate(const uint8_t* bits, size_t bitCount, const NetworkKit::Address& sender, uint64_t timestamp);
    void ReceiveRemoveRPCs(const NetworkKit::Packet& packet);
    void ProcessDisconnection(int id, const NetworkKit::Packet& packet);
    void DestroyView(NetworkView& view);
    void SynchroniseViews();
    bool SendRPCTo(const std::string& name, const NetworkKit::BitStream& parameters, const PlayerEntry& target, const uint64_t* timestamp);
    void Dropped(int id, const NetworkKit::Packet& packet);
    // Whether the player's link is still up: a player whose link has ended is leaving, its row
    // going once the kit's notice of it is taken.
    bool IsLinkUp(const PlayerEntry& player) const;
    // Gives each player's link what the views it owns may send a second.
    void SetUnaskedAllowances();
    void FollowWhatWaits(std::chrono::steady_clock::time_point start, bool outOfTime);
    void DropReceived();
    void ReceiveProxyServerInit(const NetworkKit::Packet& packet);
    void ReceiveProxyRelayed(const NetworkKit::Packet& packet);
    void UpdateConnectionTester();
    void DestroyConnectionTester();
    int ConnectStep(const std::string& host, int remotePort, const std::string& password);
    bool PasswordFits(const std::string& password, const char* whose) const;
    bool ResolveService(NetworkKit::Address& address, const std::string& hostName, const char* failure);
    void Info(const std::string& text) const;
    void Full(const std::string& text) const;

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    float m_LastSendTime = -1.0f;
    // The kit's millisecond of the last synchronisation pass (see kLargestSendRate).
    uint64_t m_LastSendMs = ~uint64_t(0);
    int32_t m_PeerType = kNetworkDisconnected;
    int32_t m_PlayerIndex = -1;
    int32_t m_HighestPlayerIndex = 0;
    int32_t m_MinimumAllocatableViewIDs = 100;
    std::unique_ptr<NetworkKit::Peer> m_Peer;
    int32_t m_LevelPrefix = 0;
    NetworkKit::Address m_ServerAddress;
    std::string m_ServerPassword;
    uint64_t m_NatTargetGuid = NetworkKit::kUnassignedGuid;
    std::vector<PlayerEntry> m_Players;
    int32_t m_DebugLevel = 0;
    uint32_t m_SendingGroups = 0;
    bool m_UseNat = false;
    NetworkKit::Address m_FacilitatorAddress{0, kDefaultFacilitatorPort};
    bool m_NatPingsPending = false;
    int64_t m_NatPingsStarted = 0;
    int32_t m_ConnectionTestStatus = -1;
    NetworkKit::Address m_ConnectionTesterAddress{0, kDefaultConnectionTesterPort};
    int32_t m_MaxConnections = 0;
    NetworkKit::Address m_ProxyAddress{0, kDefaultProxyPort};
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    std::string m_FacilitatorHostName;
    std::string m_ProxyHostName;
    std::string m_ConnectionTesterHostName;
    AssetToPrefab m_AssetToPrefab;
    std::map<int32_t, NetworkAssetGUID> m_PrefabToAsset;
    PingQueue m_Pings;
    NetworkViewIDAllocator m_Allocator;
    std::vector<BufferedRPC> m_RPCBuffer;
    std::vector<NetworkView*> m_SynchronisedViews;
    std::vector<NetworkView*> m_UnsynchronisedViews;
    std::vector<NetworkView*> m_AllViews;
    std::unordered_set<NetworkView*> m_InAllViews;
    std::unordered_set<NetworkView*> m_InViewLists;
    std::vector<bool> m_ScopeSlotsInUse;
    std::unique_ptr<NetworkServiceHandler> m_Services;
    int32_t m_MaxBatchRequestsPerPlayer = 10000;
    int32_t m_MaxBufferedRPCsPerPlayer = 10000;
    float m_ViewStatesPerSecondAllowed = 100.0f;
    float m_LargestViewStatesPerSecond = kLargestSendRate;
    // When the players' unasked allowances were last set (kit clock).
    uint64_t m_AllowancesSetAt = 0;
    std::map<int32_t, int32_t> m_BatchRequests;
    std::unique_ptr<ConnectionTester> m_Tester;
    int32_t m_RelayPort = 0;
    NetworkKit::Address m_PreviousFacilitatorAddress;
    NetworkKit::Address m_FormerMasterServerAddress;
    double m_ReceiveBudgetMs = 2.0;
    double m_ReceiveBudgetNowMs = 0.0;
    std::chrono::steady_clock::time_point m_PreviousReceiveStart;
    bool m_ReceiveStartedBefore = false;
    // Packets taken from the kit in one go and not yet handled when the frame's time ran out.
    std::deque<NetworkKit::Packet*> m_Received;
    NetworkRefusalLog m_Refusals;
    bool m_Receiving = false;
    NetworkKit::Address m_ReceivingFrom;
};

// The manager of slot 13; null when none is loaded.
NetworkManager* GetNetworkManagerPtr();
// RefuseReceived of the manager of slot 13, for code that runs both for received packets and for
// this peer's own calls (state payloads, RPC invocation); without a manager the line is written.
void RefuseReceivedLine(const std::string& kind, const std::string& text, int context = 0);
