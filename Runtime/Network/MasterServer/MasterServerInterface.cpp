#include "Runtime/Network/MasterServer/MasterServerInterface.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Services/LocalAddress.h"

IMPLEMENT_OBJECT_CLASS(MasterServerInterface)
IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

namespace
{
using NetworkKit::DatabaseCell;
using NetworkKit::DatabaseTable;

enum
{
    kQueryPeerSleepMs = 30,
    kColumnNat = 4,
    kColumnGameName = 5,
    kColumnConnectedPlayers = 6,
    kColumnPlayerLimit = 7,
    kColumnPasswordProtected = 8,
    kColumnIP = 9,
    kColumnPort = 10,
    kColumnComment = 11,
    kColumnGuid = 12,
};

// Seconds on the kit's clock, which a test may hold still or move itself.
double Now() { return static_cast<double>(NetworkKit::GetTimeMs()) / 1000.0; }

const DatabaseTable::Value* Cell(const DatabaseTable& table, const DatabaseTable::Row& row, size_t column, NetworkKit::DatabaseCellType type)
{
    if (column >= table.columns.size() || column >= row.values.size() || table.columns[column].type != type || !row.values[column].present)
        return nullptr;
    return &row.values[column];
}

int32_t NumberOf(const DatabaseTable& table, const DatabaseTable::Row& row, size_t column)
{
    const DatabaseTable::Value* value = Cell(table, row, column, NetworkKit::kCellNumeric);
    return value != nullptr ? static_cast<int32_t>(value->numeric) : 0;
}

bool SameCells(const std::vector<DatabaseCell>& a, const std::vector<DatabaseCell>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].column != b[i].column || a[i].type != b[i].type || a[i].numeric != b[i].numeric || a[i].text != b[i].text ||
            a[i].bytes != b[i].bytes)
            return false;
    return true;
}
} // namespace

MasterServerInterface* GetMasterServerInterfacePtr()
{
    Object* manager = GetManagerFromTable(kMasterServerInterface);
    return manager != nullptr && manager->IsDerivedFrom(MasterServerInterface::kClassID) ? static_cast<MasterServerInterface*>(manager)
                                                                                        : nullptr;
}

void MasterServerInterface::RegisterCallbacks() { RegisterClassCallbacks(kClassID, &MasterServerInterface::RegisterClass, nullptr, nullptr, nullptr); }

MasterServerInterface::MasterServerInterface(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_QueryPeer(std::make_unique<NetworkKit::Peer>()), m_LastQueryTime(Now())
{
}

MasterServerInterface::~MasterServerInterface()
{
    DetachRegistrationClient();
    m_QueryPeer->DetachPlugin(&m_QueryClient);
    m_QueryPeer->Shutdown(0);
}

template <class TransferFunction>
void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void MasterServerInterface::Info(const std::string& text) const
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr && manager->GetDebugLevel() >= 1)
        LogString(text);
}

void MasterServerInterface::Full(const std::string& text) const
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr && manager->GetDebugLevel() >= 2)
        LogString(text);
}

void MasterServerInterface::SetAddressText(const std::string& host)
{
    NetworkKit::Address address = m_Address;
    if (address.SetHost(host))
        m_Address.ip = address.ip;
    else
        ErrorString("Cannot resolve master server address " + host);
    if (m_RegistrationClient)
        m_RegistrationClient->SetServerAddress(m_Address);
}

bool MasterServerInterface::ResolveAddress()
{
    if (m_Address.ip != 0)
        return true;
    NetworkKit::Address resolved = m_Address;
    if (!resolved.SetHost(m_DefaultHostName))
    {
        ErrorString("Cannot resolve master server address, you must be connected to the internet before using it or set the address to something accessible to you.");
        return false;
    }
    m_Address.ip = resolved.ip;
    return true;
}

bool MasterServerInterface::ManagerConnected(NetworkManager& manager) const { return manager.GetPeer().IsConnected(m_Address); }

bool MasterServerInterface::ConnectManagerPeer(NetworkManager& manager)
{
    ResolveAddress();
    if (m_RegistrationClient)
        m_RegistrationClient->SetServerAddress(m_Address);
    if (!manager.GetPeer().Connect(m_Address.ToString(false), m_Address.port, ""))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        SendNetworkMessage("OnFailedToConnectToMasterServer", -5, true);
        return false;
    }
    Info("Attempting to connect to master server at " + m_Address.ToString(false) + ":" + std::to_string(m_Address.port));
    return true;
}

void MasterServerInterface::DetachRegistrationClient()
{
    // The network manager, and its peer, may already be gone: the client knows where it is.
    if (m_RegistrationClient)
        m_RegistrationClient->DetachFromAllPeers();
}

void MasterServerInterface::AttachRegistrationClient(NetworkManager& manager)
{
    // Only ever on the peer of the manager in use.
    DetachRegistrationClient();
    manager.GetPeer().AttachPlugin(m_RegistrationClient.get());
}

bool MasterServerInterface::RebuildCells(NetworkManager& manager)
{
    const int extra = m_DedicatedServer ? 0 : 1;
    char slots[kInterfaceAddressSlots][kInterfaceAddressSlotSize] = {};
    int count = ListInterfaceAddresses(slots);
    // A machine whose only network is loopback is still reached there by a master server on
    // loopback: its clients are on the same machine.
    if (count == 0 && reinterpret_cast<const uint8_t*>(&m_Address.ip)[0] == 127 && HaveLoopbackInterface())
    {
        std::snprintf(slots[0], kInterfaceAddressSlotSize, "%s", "127.0.0.1");
        count = 1;
    }
    std::vector<uint8_t> ip(reinterpret_cast<const uint8_t*>(slots), reinterpret_cast<const uint8_t*>(slots) + count * kInterfaceAddressSlotSize);
    if (count == 0)
        ErrorString("Could not retrieve internal IP address. Host registration failed.");
    std::vector<DatabaseCell> cells = {
        DatabaseCell::Numeric("NAT", manager.GetUseNat() ? 1 : 0),
        DatabaseCell::Text("Game name", m_GameName),
        DatabaseCell::Numeric("Connected players", static_cast<double>(manager.GetPlayers().size()) + extra),
        DatabaseCell::Numeric("Player limit", manager.GetMaxConnections() + extra),
        DatabaseCell::Numeric("Password protected", manager.HasIncomingPassword() ? 1 : 0),
        DatabaseCell::Bytes("IP address", ip),
        DatabaseCell::Numeric("Port", manager.GetLocalPort()),
        DatabaseCell::Text("Comment", m_Comment),
    };
    // An empty address list always counts as a change, so a host without one keeps trying.
    if (m_CellsBuilt && !ip.empty() && SameCells(cells, m_Cells))
        return false;
    m_Cells = std::move(cells);
    m_CellsBuilt = true;
    return true;
}

void MasterServerInterface::SendRow(NetworkManager& manager, bool newHost)
{
    NetworkKit::DatabaseUpdate update;
    update.table = m_GameType;
    update.mode = 1;
    update.hasRowId = !newHost;
    update.rowId = static_cast<uint32_t>(m_HostIdentifier);
    update.cells = m_Cells;
    m_LastUpdateTime = Now();
    m_RegistrationClient->UpdateRow(manager.GetPeer(), m_Address, update);
    m_Registered = true;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    if (m_RegistrationPending || Now() - m_LastUpdateTime < double(kRegistrationIntervalSeconds))
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        SendNetworkMessage("OnMasterServerEvent", kMasterServerEmptyGameType, true);
        return;
    }
    if (gameName.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        SendNetworkMessage("OnMasterServerEvent", kMasterServerEmptyGameName, true);
        return;
    }
    if (manager == nullptr || manager->GetLocalPort() == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        SendNetworkMessage("OnMasterServerEvent", kMasterServerNotRunning, true);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (!m_RegistrationClient)
        m_RegistrationClient = std::make_unique<NetworkKit::LightweightDatabaseClient>();
    m_RegistrationClient->SetServerAddress(m_Address);
    AttachRegistrationClient(*manager);

    if (!ManagerConnected(*manager))
    {
        if (ConnectManagerPeer(*manager))
            m_RegistrationPending = true;
        return;
    }
    RebuildCells(*manager);
    SendRow(*manager, true);
    char text[1024];
    std::snprintf(text, sizeof(text), "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
                  manager->GetUseNat() ? "" : "non-", m_GameName.c_str(), static_cast<int>(m_Cells[2].numeric),
                  static_cast<int>(m_Cells[3].numeric), manager->HasIncomingPassword() ? "password protected" : "not password protected",
                  m_Comment.c_str());
    Full(text);
}

void MasterServerInterface::SendHostUpdate()
{
    if (m_UpdatePending)
    {
        Info("Still waiting for a master server reponse to another host update, ignoring this update.");
        return;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || !m_RegistrationClient)
        return;
    AttachRegistrationClient(*manager);
    if (!ManagerConnected(*manager))
    {
        if (ConnectManagerPeer(*manager))
            m_UpdatePending = true;
        return;
    }
    if (!RebuildCells(*manager))
        return;
    const bool newHost = m_HostIdentifier == -1;
    SendRow(*manager, newHost);
    Info(newHost ? std::string("Sent new host update to master server")
                 : "Sent host update to master server with identifier " + std::to_string(m_HostIdentifier));
}

void MasterServerInterface::UnregisterHost()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr && ManagerConnected(*manager) && m_RegistrationClient)
    {
        NetworkKit::DatabaseRemove remove;
        remove.table = m_GameType;
        remove.rowId = static_cast<uint32_t>(m_HostIdentifier);
        m_RegistrationClient->RemoveRow(manager->GetPeer(), m_Address, remove);
    }
    if (manager != nullptr && manager->IsServer())
        DetachRegistrationClient();
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::StartQuery()
{
    NetworkKit::DatabaseQuery query;
    query.table = m_GameType;
    m_QueryClient.QueryTable(*m_QueryPeer, m_Address, query);
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = Now();
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_Address))
    {
        StartQuery();
        return;
    }
    if (!m_QueryPeer->Startup(1, 0))
        SendNetworkMessage("OnFailedToConnectToMasterServer", -2, true);
    m_QueryPeer->AttachPlugin(&m_QueryClient);
    if (m_QueryPeer->Connect(m_Address.ToString(false), m_Address.port, ""))
    {
        m_QueryPending = true;
        return;
    }
    if (m_QueryPeer->GetConnectionCount() < 1)
    {
        ErrorString("Internal error while attempting to connect to master server.");
        SendNetworkMessage("OnFailedToConnectToMasterServer", -3, true);
    }
    else
        ErrorString("Internal error while connecting to master server. Too many connected peers.");
}

void MasterServerInterface::Disconnect()
{
    m_QueryPeer->Shutdown(200);
    m_QueryPeer->DetachPlugin(&m_QueryClient);
}

void MasterServerInterface::ReadHostList(const NetworkKit::Packet& packet)
{
    Info("Incoming host list query response from master server.");
    NetworkKit::BitStream stream(packet.data() + 1, packet.length() - 1);
    DatabaseTable table;
    // A table cut short keeps the rows read whole before the cut.
    const bool whole = NetworkKit::ReadDatabaseTable(stream, table);
    m_HostList.clear();
    if (!whole)
        ErrorString("Received malformed data in the host list from the master server\n");
    for (const DatabaseTable::Row& row : table.rows)
    {
        const DatabaseTable::Value* name = Cell(table, row, kColumnGameName, NetworkKit::kCellText);
        const DatabaseTable::Value* ip = Cell(table, row, kColumnIP, NetworkKit::kCellBytes);
        const DatabaseTable::Value* port = Cell(table, row, kColumnPort, NetworkKit::kCellNumeric);
        const DatabaseTable::Value* guid = Cell(table, row, kColumnGuid, NetworkKit::kCellText);
        if (name == nullptr || ip == nullptr || ip->bytes.empty() || port == nullptr || port->numeric == 0 || guid == nullptr)
        {
            ErrorString("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        host.useNat = NumberOf(table, row, kColumnNat);
        host.gameType = m_GameType;
        host.gameName = name->text;
        host.connectedPlayers = NumberOf(table, row, kColumnConnectedPlayers);
        host.playerLimit = NumberOf(table, row, kColumnPlayerLimit);
        host.passwordProtected = NumberOf(table, row, kColumnPasswordProtected) != 0;
        host.port = static_cast<int32_t>(port->numeric);
        const DatabaseTable::Value* comment = Cell(table, row, kColumnComment, NetworkKit::kCellText);
        host.comment = comment != nullptr ? comment->text : std::string();
        host.guid = guid->text;
        const std::vector<uint8_t>& bytes = ip->bytes;
        if (bytes.size() % kInterfaceAddressSlotSize != 0)
        {
            char text[128];
            std::snprintf(text, sizeof(text), "Malformed data inside IP information packet. Size was %f", static_cast<double>(bytes.size()));
            ErrorString(text);
        }
        else
            for (size_t offset = 0; offset < bytes.size() && bytes[offset] != 0; offset += kInterfaceAddressSlotSize)
            {
                const char* slot = reinterpret_cast<const char*>(bytes.data() + offset);
                host.ip.emplace_back(slot, strnlen(slot, kInterfaceAddressSlotSize));
            }
        m_HostList.push_back(std::move(host));
    }
    SendNetworkMessage("OnMasterServerEvent", kMasterServerHostListReceived, true);
}

void MasterServerInterface::HandlePacket(const NetworkKit::Packet& packet)
{
    if (packet.length() == 0)
        return;
    // Only the current master server speaks for the master server: a redirect or a host list from
    // anybody else would move this host or feed it made-up hosts.
    if (packet.address != m_Address)
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    const std::string from = packet.address.ToString();
    const int id = packet.data()[0];
    // Connection notices come from the kit only, never from the master server's bytes.
    if (!packet.kitEvent && NetworkKit::IsKitEventId(static_cast<uint8_t>(id)))
        return;
    switch (id)
    {
        case NetworkKit::kIdConnectionRequestAccepted:
            Info("Connected to master server at " + from);
            if (m_RegistrationPending)
            {
                m_RegistrationPending = false;
                RegisterHost(m_GameType, m_GameName, m_Comment);
            }
            if (m_QueryPending)
            {
                m_QueryPending = false;
                QueryHostList(m_GameType);
            }
            if (m_UpdatePending)
            {
                m_UpdatePending = false;
                SendHostUpdate();
            }
            break;
        case NetworkKit::kIdConnectionAttemptFailed:
            ErrorString("Failed to connect to master server at " + from);
            SendNetworkMessage("OnFailedToConnectToMasterServer", id, true);
            m_RegistrationPending = false;
            m_UpdatePending = false;
            m_Registered = false;
            break;
        case NetworkKit::kIdAlreadyConnected:
            ErrorString("Already connected to the master server, the server probably hasn't cleaned up because of an abrupt disconnection.");
            SendNetworkMessage("OnFailedToConnectToMasterServer", id, true);
            m_QueryPending = false;
            break;
        case NetworkKit::kIdDisconnectionNotification:
            Info("Disconnected from master server");
            SendNetworkMessage("OnDisconnectedFromMasterServer", id, true);
            m_QueryPending = false;
            break;
        case NetworkKit::kIdConnectionLost:
            if (manager != nullptr && manager->IsServer())
            {
                Info("Lost connection to master server, reconnecting and resending host info");
                m_RegistrationPending = false;
                m_UpdatePending = false;
                m_Registered = false;
                // The row is sent again even though nothing in it changed.
                m_CellsBuilt = false;
                SendHostUpdate();
            }
            else
            {
                ErrorString("Connection with master server lost");
                SendNetworkMessage("OnDisconnectedFromMasterServer", id, true);
                m_QueryPending = false;
            }
            break;
        case 22:
            ErrorString("Temporarily banned from the master server");
            SendNetworkMessage("OnFailedToConnectToMasterServer", id, true);
            break;
        case NetworkKit::kIdDatabaseQueryReply:
            ReadHostList(packet);
            break;
        case NetworkKit::kIdDatabaseNoSuchTable:
            ErrorString("Unkown game type");
            break;
        case NetworkKit::kIdDatabaseWrongPassword:
            ErrorString("Incorrect master server password");
            break;
        case kHostIdentifierMessage:
        {
            NetworkKit::BitStream stream(packet.data() + 1, packet.length() - 1);
            uint32_t identifier = 0;
            if (!stream.ReadUInt32(identifier))
                break;
            Info("Received identifier " + std::to_string(identifier) + " from master server");
            SendNetworkMessage("OnMasterServerEvent", kMasterServerRegistrationSucceeded, true);
            m_HostIdentifier = static_cast<int32_t>(identifier);
            break;
        }
        case kRedirectMessage:
        {
            NetworkKit::BitStream stream(packet.data() + 1, packet.length() - 1);
            NetworkKit::Address master, facilitator;
            if (!NetworkKit::ReadAddress(stream, master) || !NetworkKit::ReadAddress(stream, facilitator))
                break;
            const NetworkKit::Address former = m_Address;
            if (manager != nullptr)
            {
                manager->ChangeFacilitator(facilitator);
                manager->SetFormerMasterServerAddress(former);
            }
            m_Address = master;
            if (m_RegistrationClient)
                m_RegistrationClient->SetServerAddress(m_Address);
            m_RegistrationPending = false;
            m_UpdatePending = false;
            m_Registered = false;
            if (manager != nullptr && manager->IsServer())
            {
                manager->GetPeer().CloseConnection(former, true);
                Info("Redirecting master server host updates to " + master.ToString());
                Info("Changing facilitator location to " + facilitator.ToString());
                // The new master server has no row of this host yet: it registers anew.
                m_HostIdentifier = -1;
                m_CellsBuilt = false;
                SendHostUpdate();
            }
            else
            {
                Info("Redirecting master server host list queries to " + master.ToString());
                Info("Changing facilitator location to " + facilitator.ToString());
                m_QueryPeer->Shutdown(200);
                m_QueryPeer->DetachPlugin(&m_QueryClient);
                m_QueryPending = false;
                QueryHostList(m_GameType);
            }
            break;
        }
        case kTextMessage:
        {
            NetworkKit::BitStream stream(packet.data() + 1, packet.length() - 1);
            uint32_t length = 0;
            if (!stream.ReadUInt32(length))
                break;
            // Never more text than the packet holds.
            const size_t available = packet.length() - 5;
            const size_t taken = length < available ? length : available;
            if (taken > 0)
                LogString("Message from master server: " + std::string(reinterpret_cast<const char*>(packet.data() + 5), taken));
            break;
        }
        default:
            ErrorString("Unknown message from master server (" + from + ") " + std::to_string(id));
            break;
    }
}

void MasterServerInterface::NetworkFrameUpdate()
{
    const double now = Now();
    if (m_UpdateRate >= 1 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 && !m_RegistrationPending)
        SendHostUpdate();
    // The master server's answers on the network manager's peer.
    if (m_RegistrationClient)
        for (const NetworkKit::Packet& packet : m_RegistrationClient->TakePackets())
            HandlePacket(packet);
    if (!m_QueryPeer->IsActive())
        return;
    if (!m_Registered && !m_RegistrationPending && !m_QueryPending && !m_UpdatePending && now - m_LastQueryTime > double(kQueryIdleSeconds))
    {
        m_QueryPeer->Shutdown(50);
        return;
    }
    while (NetworkKit::Packet* packet = m_QueryPeer->Receive())
    {
        HandlePacket(*packet);
        m_QueryPeer->Deallocate(packet);
    }
}

void MasterServerInterface::NetworkShutdownOnQuit()
{
    m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    m_Address = NetworkKit::Address{0, kDefaultMasterServerPort};
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RegistrationPending = false;
    m_QueryPending = false;
    m_UpdatePending = false;
    m_Registered = false;
    m_HostIdentifier = -1;
    m_UpdateRate = kDefaultUpdateRate;
    m_DedicatedServer = false;
}
