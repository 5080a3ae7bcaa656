#pragma once
// The global manager of slot 14: a running server advertises itself on a master server as one
// row of a table named after its game type, and any peer asks the master server for the hosts of
// a game type. Registration and host updates go over the network manager's peer, host-list
// queries over a peer of this interface's own. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/NetworkServices.h"
#include "Runtime/Core/GameCode/GameManager.h"

class NetworkManager;

// One host of a host-list reply.
struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

// Codes of "OnMasterServerEvent".
enum MasterServerEvent
{
    kMasterServerEmptyGameType = 0,
    kMasterServerEmptyGameName = 1,
    kMasterServerNotRunning = 2,
    kMasterServerRegistrationSucceeded = 3,
    kMasterServerHostListReceived = 4,
};

class MasterServerInterface : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, 155)
public:
    enum
    {
        kDefaultMasterServerPort = 23466,
        kDefaultUpdateRate = 10,
        kRegistrationIntervalSeconds = 2,
        kQueryIdleSeconds = 20,
        kHostIdentifierMessage = 200,
        kRedirectMessage = 201,
        kTextMessage = 202,
    };

    MasterServerInterface(MemoryLabel label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    bool ShouldSkipReferenceTracing() const override { return true; }
    void NetworkShutdownOnQuit() override;
    void NetworkFrameUpdate() override;

    static void RegisterCallbacks();

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    void ClearHostList() { m_HostList.clear(); }
    std::vector<HostData> GetHostList() const { return m_HostList; }
    void HandlePacket(const NetworkKit::Packet& packet);
    void Disconnect();

    std::string GetAddressText() const { return m_Address.ToString(false); }
    // A dotted address or a host name; a name that cannot be resolved leaves the address as it was.
    void SetAddressText(const std::string& host);
    const NetworkKit::Address& GetAddress() const { return m_Address; }
    int GetPort() const { return m_Address.port; }
    void SetPort(int port) { m_Address.port = static_cast<uint16_t>(port); }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    // The host name the address is resolved from while its IPv4 part is 0; empty by default, so
    // nothing is looked up unless a setting names a host.
    void SetDefaultHostName(const std::string& name) { m_DefaultHostName = name; }

    int32_t GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    const std::string& GetGameType() const { return m_GameType; }
    const std::vector<NetworkKit::DatabaseCell>& GetCells() const { return m_Cells; }
    NetworkKit::Peer& GetQueryPeer() { return *m_QueryPeer; }

private:
    bool ResolveAddress();
    // Starts the network manager's connection to the master server; false when the call failed.
    bool ConnectManagerPeer(NetworkManager& manager);
    bool ManagerConnected(NetworkManager& manager) const;
    // True when a cell changed (or none were built yet, or the address list is empty).
    bool RebuildCells(NetworkManager& manager);
    void SendRow(NetworkManager& manager, bool newHost);
    void ReadHostList(const NetworkKit::Packet& packet);
    void StartQuery();
    void AttachRegistrationClient(NetworkManager& manager);
    void DetachRegistrationClient();
    void Info(const std::string& text) const;
    void Full(const std::string& text) const;

    std::unique_ptr<NetworkKit::Peer> m_QueryPeer;
    NetworkKit::LightweightDatabaseClient m_QueryClient;
    std::unique_ptr<NetworkKit::LightweightDatabaseClient> m_RegistrationClient;
    bool m_RegistrationPending = false;
    bool m_QueryPending = false;
    bool m_UpdatePending = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_HostIdentifier = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = 0;
    NetworkKit::Address m_Address{0, kDefaultMasterServerPort};
    int32_t m_UpdateRate = kDefaultUpdateRate;
    std::vector<NetworkKit::DatabaseCell> m_Cells;
    bool m_CellsBuilt = false;
    bool m_DedicatedServer = false;
    double m_LastQueryTime = 0;
    std::string m_DefaultHostName;
};

// The interface of slot 14; null when none is loaded.
MasterServerInterface* GetMasterServerInterfacePtr();
