#include "Runtime/Network/Services/OutsideServices.h"

#include <cstdio>
#include <string>

#include "Platform/NetworkKit/NetworkServices.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Network/MasterServer/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/Services/ConnectionTester.h"

namespace
{
using NetworkKit::BitStream;
using NetworkKit::Packet;

enum
{
    kProxyInitVersion = 1,
    // The id, then the relayed client's address.
    kRelayedHeaderSize = 7,
    kTimestampSize = 8,
};

std::string Formatted(const char* format, const std::string& value)
{
    char text[512];
    std::snprintf(text, sizeof(text), format, value.c_str());
    return text;
}

class OutsideServiceHandler : public NetworkServiceHandler
{
public:
    bool ProcessServicePacket(NetworkManager& manager, int messageId, const Packet& packet) override
    {
        return manager.ProcessServicePacket(messageId, packet);
    }
};
} // namespace

std::unique_ptr<NetworkServiceHandler> CreateOutsideServiceHandler() { return std::make_unique<OutsideServiceHandler>(); }

bool NetworkManager::ProcessServicePacket(int id, const Packet& packet)
{
    const NetworkKit::Address& sender = packet.address;
    const std::string from = sender.ToString();
    const bool fromFacilitator = sender == m_FacilitatorAddress;
    const bool fromProxy = sender == m_ProxyAddress;
    const bool fromTester = sender == m_ConnectionTesterAddress;
    switch (id)
    {
        case NetworkKit::kIdConnectionRequestAccepted:
            if (fromFacilitator && m_UseNat && !IsServer())
            {
                Info(Formatted("Connected to facilitator at %s\n", from));
                char text[256];
                std::snprintf(text, sizeof(text), "Doing NAT punch through to %llu using %s\n", static_cast<unsigned long long>(m_NatTargetGuid),
                              from.c_str());
                Info(text);
                NetworkKit::NatPunchthroughClient::OpenNat(*m_Peer, m_NatTargetGuid, m_FacilitatorAddress);
                return true;
            }
            if (fromFacilitator && IsServer())
            {
                Info(Formatted("Connected to facilitator at %s\n", from));
                return true;
            }
            if (fromProxy && IsServer())
            {
                if (!m_UseProxy)
                {
                    ErrorString("Connected to proxy server but proxy support not enabled.");
                    return true;
                }
                BitStream init;
                init.WriteUInt8(kMsgProxyServerInit);
                init.WriteUInt32(kProxyInitVersion);
                if (!m_Peer->Send(init, NetworkKit::kReliableOrdered, sender))
                    ErrorString("Failed to send server init to proxy server.");
                Info("Sending init req. to proxy server at " + from);
                return true;
            }
            if (fromProxy && m_UseProxy && !IsServer())
            {
                BitStream init;
                init.WriteUInt8(kMsgProxyClientInit);
                init.WriteUInt32(kProxyInitVersion);
                WriteNetworkAddress(init, m_ServerAddress);
                init.WriteBit(!m_ServerPassword.empty());
                if (!m_ServerPassword.empty())
                {
                    init.WriteUInt32(static_cast<uint32_t>(m_ServerPassword.size()));
                    init.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
                }
                init.WriteBit(m_UseNat);
                init.WriteUInt32(kNetworkProtocolVersion);
                if (!m_Peer->Send(init, NetworkKit::kReliableOrdered, sender))
                    ErrorString("Failed to send client init to server.");
                Info("Sending init req. to " + m_ServerAddress.ToString() + ", relayed through proxy");
                Info(Formatted("Connected to %s\n", from));
                return true;
            }
            return false;

        case NetworkKit::kIdNewIncomingConnection:
            // The connection tester reaching this server's port from outside ends the public test;
            // its link is no player.
            if (fromTester && m_Tester)
            {
                m_Tester->PortReached();
                m_ConnectionTestStatus = kConnectionTestPublicReachable;
                m_Peer->CloseConnection(sender, true);
                return true;
            }
            return false;

        case NetworkKit::kIdDisconnectionNotification:
        case NetworkKit::kIdConnectionLost:
        {
            const MasterServerInterface* master = GetMasterServerInterfacePtr();
            const bool fromMasterServer = master != nullptr && sender == master->GetAddress();
            if (fromTester || (IsServer() && (fromMasterServer || sender == m_FormerMasterServerAddress || sender == m_PreviousFacilitatorAddress)))
                return true;
            if (fromFacilitator && IsServer())
            {
                if (m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, ""))
                    LogString("Connection lost to NAT facilitator, reconnecting.\n");
                else
                    ErrorString(Formatted("Failed to reconnect to NAT facilitator at %s\n", from));
                return true;
            }
            if (fromProxy && m_UseProxy)
            {
                Full("Lost connection to proxy server at " + from);
                if (!IsServer())
                    SendNetworkMessage("OnDisconnectedFromServer", id, true);
                return true;
            }
            return false;
        }

        case NetworkKit::kIdInvalidPassword:
            if (!fromProxy || !m_UseProxy)
                return false;
            ErrorString("The proxy server is using a password and has refused our connection because we did not set it correctly.");
            SendNetworkMessage("OnFailedToConnect", id, true);
            return true;

        case NetworkKit::kIdNatTargetNotConnected:
        case NetworkKit::kIdNatTargetUnresponsive:
        case NetworkKit::kIdNatPunchFailed:
            // Only the facilitator speaks of punch-through: from anybody else it changes nothing.
            return !fromFacilitator;

        case NetworkKit::kIdNatPunchSucceeded:
        {
            if (!fromFacilitator)
                return true;
            NetworkKit::NatPunchResult result;
            if (!NetworkKit::ReadNatPunchResult(packet, result))
            {
                Dropped(id, packet);
                return true;
            }
            // From here on it is the punched peer's answer, as if it came from there.
            Packet punched;
            punched.address = result.remote;
            punched.guid = result.remoteGuid;
            punched.bytes = {static_cast<uint8_t>(id), static_cast<uint8_t>(result.weAsked ? 1 : 0)};
            ProcessPacket(punched);
            return true;
        }

        case kMsgProxyServerInit:
        case kMsgProxyRelayed:
            // Only the configured proxy may speak for relayed clients: anybody else could pose as
            // any client, or move this server's public port.
            if (!m_UseProxy || !fromProxy)
            {
                Refuse("proxy message " + std::to_string(id), packet.address,
                       "Ignored a proxy message " + std::to_string(id) + " from " + from + ", which is not the proxy in use");
                return true;
            }
            if (id == kMsgProxyServerInit)
                ReceiveProxyServerInit(packet);
            else
                ReceiveProxyRelayed(packet);
            return true;

        default:
            return false;
    }
}

void NetworkManager::ReceiveProxyServerInit(const Packet& packet)
{
    BitStream in(packet.data() + 1, packet.length() - 1);
    uint32_t version = 0;
    uint16_t port = 0;
    if (!in.ReadUInt32(version) || !in.ReadUInt16(port))
        return Dropped(kMsgProxyServerInit, packet);
    Full("Proxy version " + std::to_string(version));
    if (port != 0)
    {
        m_RelayPort = port;
        Full("Successfully initialized relay service from proxy server. Using port " + std::to_string(port) + ".");
        SendNetworkMessage("OnServerInitialized", -2, true);
    }
    else
    {
        Full("Failed to initialize relay service from proxy server. No available ports reported.");
        SendNetworkMessage("OnServerInitialized", -1, true);
    }
}

void NetworkManager::ReceiveProxyRelayed(const Packet& packet)
{
    BitStream in(packet.data() + 1, packet.length() - 1);
    NetworkKit::Address client;
    if (!ReadNetworkAddress(in, client) || packet.length() <= kRelayedHeaderSize)
        return Dropped(kMsgProxyRelayed, packet);
    m_ProxyAddress = packet.address;
    size_t inner = kRelayedHeaderSize;
    if (packet.data()[inner] == NetworkKit::kIdTimestamp)
    {
        if (packet.length() <= inner + 1 + kTimestampSize)
            return Dropped(kMsgProxyRelayed, packet);
        inner += 1 + kTimestampSize;
    }
    const int innerId = packet.data()[inner];
    // The client's message as though the client had sent it itself.
    Packet relayed;
    relayed.address = client;
    relayed.guid = packet.guid;
    relayed.bytes.assign(packet.data() + kRelayedHeaderSize, packet.data() + packet.length());
    switch (innerId)
    {
        case NetworkKit::kIdRemoteProcedureCall:
            if (const char* failure = m_Peer->HandleRpcPacket(relayed.data(), relayed.length(), client))
                Refuse(std::string("proxy RPC: ") + failure, client, std::string("Error receiving proxy RPC: ") + failure);
            return;
        case NetworkKit::kIdDisconnectionNotification:
            Info("A proxied client has disconnected from this server. Player ID " + std::to_string(FindPlayerIndexByAddress(client)) + ", IP " +
                 client.ToString());
            PlayerDisconnected(client);
            return;
        case kMsgStateUpdate:
        case kMsgStateInitial:
            Full("State update from client " + client.ToString() + ", through proxy");
            ReceiveStateUpdate(relayed);
            return;
        case kMsgClientInit:
        {
            BitStream message(packet.data() + inner + 1, packet.length() - inner - 1);
            uint32_t proxyVersion = 0;
            if (!message.ReadUInt32(proxyVersion))
                return Dropped(kMsgProxyRelayed, packet);
            Full("Proxy version " + std::to_string(proxyVersion));
            ClientConnected(packet, message, &client);
            return;
        }
        default:
            Refuse("unhandled relayed " + std::to_string(innerId), client,
                   "Unhandled relayed message " + std::to_string(innerId) + " from " + packet.address.ToString());
            return;
    }
}
