// The manager's handling of every packet taken from the kit: connection notices, the handshake
// that turns a kit connection into a player on both sides, players leaving, and state updates.

#include <cinttypes>
#include <cstdio>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
using NetworkKit::BitStream;
using NetworkKit::Packet;

// ProcessPacket switches on these beside the kit's own constants. Each value has to differ from
// every other case label there, the kMsg ones included, or the switch does not compile.
enum
{
    kIdKitInternal = 1,
    kIdPublicKeyMismatch = 21,
    kIdBanned = 22,
    kIdModifiedPacket = NetworkKit::kIdModifiedPacket,
    kIdNatTargetNotConnected = 69,
    kIdNatConnectionToTargetLost = 71,
    kIdNatPunchthroughFailed = 73,
    kIdNatPunchthroughSucceeded = 74,
};

// The format must hold exactly one %s, since a single string is passed. snprintf cuts the text at
// 511 characters and still ends it with a zero, so an overlong text loses its tail and does not
// overrun the buffer.
std::string Format(const char* format, const std::string& a)
{
    char text[512];
    std::snprintf(text, sizeof text, format, a.c_str());
    return text;
}

// A reader over the packet that stands after the message id (and any timestamp before it).
BitStream BodyOf(const Packet& packet, uint64_t* timestamp = nullptr)
{
    BitStream in(packet.data(), packet.length());
    uint8_t id = 0;
    in.ReadUInt8(id);
    // A stamped packet holds the timestamp id, eight bytes of milliseconds and then the real
    // message id, so that id is at byte 9 and the body begins at byte 10. Without a stamp the body
    // begins at byte 1, and the caller's timestamp keeps the value it had.
    if (id == NetworkKit::kIdTimestamp)
    {
        uint64_t ms = 0;
        in.ReadUInt64(ms);
        in.ReadUInt8(id);
        if (timestamp != nullptr)
            *timestamp = ms;
    }
    return in;
}

// Reports a connection attempt that came to nothing: the text goes to the error log and the
// message id goes to scripts as the code of OnFailedToConnect. Several callers pass the c_str() of
// a temporary string, which lives just until this call returns, so the pointer must not be kept.
void Fail(const char* text, int code)
{
    ErrorString(text);
    SendNetworkMessage("OnFailedToConnect", code, true);
}
} // namespace

// The id is part of the kind, so Refuse is given a different kind for each malformed message id,
// while the sender's address appears in the text alone.
void NetworkManager::Dropped(int id, const Packet& packet)
{
    const std::string kind = "malformed " + std::to_string(id);
    Refuse(kind, packet.address, "Dropped a malformed message " + std::to_string(id) + " from " + packet.address.ToString());
}

void NetworkManager::ProcessPacket(const Packet& packet)
{
    // Must come first: an empty packet has no id byte, and ReceiveStateUpdate reads data()[0]
    // without testing the length itself.
    if (packet.length() == 0)
        return;
    // The scope object lives until this function returns, by whichever path, so it spans the whole
    // handling of the packet.
    const ReceivingScope receiving(*this, &packet.address);
    int id = NetworkKit::MessageIdOf(packet.data(), packet.length());
    // Connection notices come from the kit only; a peer's packet that starts like one is a
    // malformed message, whatever it would have done.
    if (!packet.kitEvent && NetworkKit::IsKitEventId(static_cast<uint8_t>(id)))
        return Dropped(id, packet);
    // States come a view each a send: they go before the sender's text is made for the rest.
    if (id == kMsgStateUpdate || id == kMsgStateInitial)
        return ReceiveStateUpdate(packet);
    const std::string from = packet.address.ToString();
    switch (id)
    {
    case kIdKitInternal:
        return;
    case NetworkKit::kIdRemoteProcedureCall:
        // A null result means the call was taken. Otherwise the returned text serves twice, as the
        // kind given to Refuse and as the start of the log line.
        if (const char* failure = m_Peer->HandleRpcPacket(packet.data(), packet.length(), packet.address))
            Refuse(failure, packet.address, std::string(failure) + " from " + from);
        return;
    case NetworkKit::kIdConnectionRequestAccepted:
        // The facilitator's and the proxy's acceptances, and the proxied client init, are the
        // outside services'; here the sender is the server itself.
        if (!m_UseProxy)
        {
            // Noted before the init is sent, because ClientInitReceived takes a reply from this
            // address and from no other unless a proxy is used. The peer is not a client yet: the
            // server answers in ClientConnected, and m_PeerType changes when that answer is
            // handled.
            m_ServerAddress = packet.address;
            BitStream init;
            init.WriteUInt8(kMsgClientInit);
            init.WriteUInt32(kNetworkProtocolVersion);
            if (!m_Peer->Send(init, NetworkKit::kReliableOrdered, packet.address))
                ErrorString("Failed to send client init to server.");
        }
        Info(Format("Connected to %s\n", from));
        return;
    case NetworkKit::kIdConnectionAttemptFailed:
        Fail(Format("The connection request to %s failed. Are you sure the server can be connected to?", from).c_str(), id);
        return;
    case NetworkKit::kIdAlreadyConnected:
        Fail(Format("Failed to connect to %s because this system is already connected. This can occur when the network connection is "
                    "disconnected too quickly for the remote system to receive the disconnect notification, for example when using "
                    "Network.Disconnect(0).",
                    from)
                 .c_str(),
             id);
        return;
    case NetworkKit::kIdNewIncomingConnection:
        if (IsServer())
            Info(Format("New connection established (%s)", from));
        else
        {
            // Closing the link leads to no player row. If a notice of its end follows,
            // ProcessDisconnection compares the address with the server's and leaves the game
            // running.
            m_Peer->CloseConnection(packet.address, true);
            Refuse("incoming connection to a client", packet.address, "New incoming connection but not a server.");
        }
        return;
    case NetworkKit::kIdNoFreeIncomingConnections:
        Fail("The system we attempted to connect to is not accepting new connections.", id);
        return;
    case NetworkKit::kIdDisconnectionNotification:
    case NetworkKit::kIdConnectionLost:
        ProcessDisconnection(id, packet);
        return;
    case kIdPublicKeyMismatch:
        Fail("We preset an RSA public key which does not match what the system we connected to is using.", id);
        return;
    case kIdBanned:
        Fail("We are banned from the system we attempted to connect to.", id);
        return;
    case NetworkKit::kIdInvalidPassword:
        Fail("The remote system is using a password and has refused our connection because we did not set the correct password.", id);
        return;
    case kIdModifiedPacket:
        Refuse("tampered packet", packet.address, "A packet has been tampered with in transit.");
        return;
    case NetworkKit::kIdPong:
        LogString(Format("Received pong from %s", from));
        // The flag is cleared before ConnectStep, so the first pong starts one connection attempt
        // and the pongs after it are just logged.
        if (m_NatPingsPending)
        {
            m_NatPingsPending = false;
            ConnectStep(packet.address.ToString(false), packet.address.port, m_ServerPassword);
        }
        return;
    case kIdNatTargetNotConnected:
    case kIdNatConnectionToTargetLost:
    {
        BitStream in = BodyOf(packet);
        // The body is the target's eight-byte guid. Without it there is no target to name, so the
        // packet is dropped and no OnFailedToConnect is sent.
        uint64_t guid = 0;
        if (!in.ReadUInt64(guid))
            return Dropped(id, packet);
        const std::string target = std::to_string(guid);
        if (id == kIdNatTargetNotConnected)
            Fail(("NAT target " + target + " not connected to NAT facilitator " + from + "\n").c_str(), id);
        else
            Fail(("Connection to target " + target + " lost\n").c_str(), id);
        return;
    }
    case kIdNatPunchthroughFailed:
    {
        BitStream in = BodyOf(packet);
        bool initiated = false;
        const std::string target = std::to_string(packet.guid);
        // The first bit of the body tells whether this side started the attempt. The starter gets
        // OnFailedToConnect; the receiving side, or a packet with no bit to read, ends in Refuse,
        // since no connection was being made from here.
        if (in.ReadBit(initiated) && initiated)
            Fail(("Initiating NAT punchthrough attempt to target " + target + " failed\n").c_str(), id);
        else
            Refuse("punch-through from target failed", packet.address, "Receiving NAT punchthrough attempt from target " + target + " failed\n");
        return;
    }
    case kIdNatPunchthroughSucceeded:
        // The second byte decides which side connects: nonzero makes this peer call Connect, while
        // zero or a missing byte is just logged as an accepted punch-through. The length is tested
        // first so that index 1 is inside the packet.
        if (packet.length() >= 2 && packet.data()[1] != 0)
        {
            Info(Format("Successfully performed NAT punchthrough to %s\n", from));
            m_ServerAddress = packet.address;
            if (!m_Peer->Connect(packet.address.ToString(false), packet.address.port, m_ServerPassword))
                ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        }
        else
            Info(Format("Successfully accepted NAT punchthrough connection from %s\n", from));
        return;
    case kMsgInitReply:
        ClientInitReceived(packet);
        return;
    case kMsgRemoveRPCs:
        if (IsServer())
            ReceiveRemoveRPCs(packet);
        return;
    case kMsgClientInit:
        if (IsServer())
        {
            BitStream in = BodyOf(packet);
            // The null pointer marks a client that is linked directly, so its address is taken
            // from the packet. ClientConnected reads on from the version number, which follows the
            // message id.
            ClientConnected(packet, in, nullptr);
        }
        return;
    default:
        Refuse("unhandled " + std::to_string(id), packet.address, "Unhandled message " + std::to_string(id) + " from " + from);
        return;
    }
}

void NetworkManager::ProcessDisconnection(int id, const Packet& packet)
{
    if (IsServer())
    {
        // The index has to be looked up before PlayerDisconnected, which erases the row it is
        // found in.
        Info("A client has disconnected from this server. Player ID " + std::to_string(FindPlayerIndexByAddress(packet.address)) +
             ", IP " + packet.address.ToString());
        PlayerDisconnected(packet.address);
        return;
    }
    // A link that never was the server's (a stranger's connect this peer closed, a facilitator it
    // moved away from) ends without ending the game.
    if (packet.address != m_ServerAddress && packet.address != m_FacilitatorAddress)
    {
        Full("Connection to " + packet.address.ToString() + " closed");
        return;
    }
    // The byte after the id gives the reason for the close. It is optional, so a notice of one
    // byte gets the general text.
    if (packet.length() >= 2 && packet.data()[1] == NetworkKit::kCloseReasonFlood)
        LogString("The server closed the connection: this client sent more packets than the server's flood limit lets a player send "
                  "unasked (a burst at once and a rate a second, raised for the views it owns).");
    else
        LogString("The server has disconnected from the client. Most likely the server has shut down.");
    // The message is sent while m_PeerType and the player table still describe the connection;
    // both are reset after it. Clearing the table also lets the next ClientInitReceived put its
    // server row first.
    SendNetworkMessage("OnDisconnectedFromServer", id, true);
    m_PeerType = kNetworkDisconnected;
    m_Players.clear();
}

// Turns a client init into a player row, a scope slot, an init reply and a replay of the buffered
// calls. Two addresses are in play: `address` identifies the player, while packet.address is the
// link the reply goes out on. They are equal for a direct client; for a relayed one the second is
// the link the packet came by.
void NetworkManager::ClientConnected(const Packet& packet, BitStream& message, const NetworkKit::Address* relayedClient)
{
    const NetworkKit::Address address = relayedClient != nullptr ? *relayedClient : packet.address;
    uint32_t version = 0;
    if (!message.ReadUInt32(version))
        return Dropped(kMsgClientInit, packet);
    // A second init from a connected player would make a second row for one connection.
    if (FindPlayerByAddress(address) != nullptr)
    {
        Refuse("repeated client init", address, "Ignored a repeated client init from " + address.ToString());
        return;
    }
    // The index is counted up only after the checks above, so a malformed or repeated init uses up
    // no number. The same holds for the scope slot below, which AllocateScopeSlot marks as taken
    // at once.
    const int index = ++m_HighestPlayerIndex;
    Full("Network protocol version " + std::to_string(version) + " connected");

    PlayerEntry entry;
    entry.playerIndex = index;
    entry.scopeSlot = AllocateScopeSlot();
    entry.address = address;
    entry.guid = std::to_string(packet.guid);
    entry.relayed = relayedClient != nullptr;

    BitStream reply;
    // A relayed reply starts with an envelope, the proxy message id and the client's address, and
    // the ordinary init reply follows it in the same stream.
    if (entry.relayed)
    {
        Info("Registering new proxied client " + address.ToString());
        reply.WriteUInt8(kMsgProxyToClient);
        WriteNetworkAddress(reply, address);
    }
    // From here on the player is found by address, which is what makes a second init count as
    // repeated. The local entry stays usable for SendRPCBuffer below.
    m_Players.push_back(entry);

    const int size = m_Allocator.GetBatchSize();
    // Rounds up to whole batches: with a minimum of 100 ids and batches of 50 it gives 99 / 50 + 1
    // = 2, and with a minimum of 101 it gives 100 / 50 + 1 = 3.
    const int count = (m_MinimumAllocatableViewIDs - 1) / size + 1;
    // ClientInitReceived reads these fields in this same order: version, server index, the
    // client's own index, batch size, batch count, then the batches. A change here needs the same
    // change there.
    reply.WriteUInt8(kMsgInitReply);
    reply.WriteUInt32(kNetworkProtocolVersion);
    reply.WriteUInt32(static_cast<uint32_t>(m_PlayerIndex));
    reply.WriteUInt32(static_cast<uint32_t>(index));
    reply.WriteUInt32(static_cast<uint32_t>(size));
    reply.WriteUInt32(static_cast<uint32_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        reply.WriteUInt32(m_Allocator.NewBatch(index));
    Full("Allocated " + std::to_string(count) + " batches of size " + std::to_string(size) + " for player " + std::to_string(index));

    if (m_Peer->Send(reply, NetworkKit::kReliableOrdered, packet.address))
        Info("Sent initalization to player " + std::to_string(index));
    else
        Refuse("init send", address, "Failed to send initialization message to new client " + address.ToString());
    // The replay follows the init reply in the same reliable ordered mode, so the client knows its
    // index and holds its batches before the first buffered call. OnPlayerConnected comes last,
    // after the replay.
    SendRPCBuffer(entry);
    SendNetworkMessage("OnPlayerConnected", index, true);
}

void NetworkManager::ClientInitReceived(const Packet& packet)
{
    // Only the server this peer is connecting to may make it a client, and only once.
    const bool fromServer = packet.address == m_ServerAddress || (m_UseProxy && packet.address == m_ProxyAddress);
    if (IsServer() || IsClient() || !fromServer)
    {
        Refuse("init reply", packet.address,
               "Ignored an init reply from " + packet.address.ToString() + ", which is not the server being connected to");
        return;
    }
    BitStream in = BodyOf(packet);
    uint32_t version = 0, serverIndex = 0, ownIndex = 0, batchSize = 0, count = 0;
    // The count comes from the wire, so it is checked against what is left: each batch takes 32
    // bits, and a count of 3 with 64 bits unread gives 2 < 3 and drops the packet. The loop below
    // can therefore read without testing. A batch size of zero is dropped too.
    if (!in.ReadUInt32(version) || !in.ReadUInt32(serverIndex) || !in.ReadUInt32(ownIndex) || !in.ReadUInt32(batchSize) ||
        !in.ReadUInt32(count) || batchSize == 0 || in.GetNumberOfUnreadBits() / 32 < count)
        return Dropped(kMsgInitReply, packet);
    m_PlayerIndex = static_cast<int32_t>(ownIndex);
    // Reset has to come before the batches are added, as it sets the batch size and the two player
    // indexes they are used with.
    m_Allocator.Reset(static_cast<int>(batchSize), m_MinimumAllocatableViewIDs, static_cast<int>(serverIndex), m_PlayerIndex);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t batch = 0;
        in.ReadUInt32(batch);
        // A refused batch is reported and the handshake goes on with the others.
        if (!m_Allocator.AddReceivedBatch(batch))
            Refuse("batch in use", packet.address,
                   "Refused view id batch " + std::to_string(batch) + " from " + packet.address.ToString() +
                       ": this client holds it already or its ids have no wire form");
    }
    // The server becomes the first row of the table. SendRPC and NetworkDestroy take
    // m_Players.front() to be the server on a client, so nothing may be put before it.
    PlayerEntry server;
    server.playerIndex = static_cast<int32_t>(serverIndex);
    server.scopeSlot = 0;
    server.address = packet.address;
    m_Players.push_back(server);
    m_PeerType = kNetworkClient;
    m_SendingGroups = ~0u;
    // Behind a proxy the server's packets arrive from the proxy's address. Moving m_ServerAddress
    // there lets later sender checks, as in ReceiveViewIDBatch and ReceiveNetworkDestroy, accept
    // them.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Sent after the index, the batches, the server row and the peer type are in place, so a
    // handler finds a peer that is already a client.
    SendNetworkMessage("OnConnectedToServer", 0, false);
    Info("Set player ID to " + std::to_string(m_PlayerIndex) + "\n");
}

void NetworkManager::PlayerDisconnected(const NetworkKit::Address& address)
{
    PlayerEntry* player = FindPlayerByAddress(address);
    if (player == nullptr)
    {
        // A connection that never sent its client init: as many as a peer makes.
        Refuse("left before init", address, "A client which was not in the connected player list disconnected (" + address.ToString() + ")");
        return;
    }
    // Set before the message, so that BroadcastRPC passes over the leaving player if a handler
    // sends calls while the row is still there.
    player->disconnected = true;
    const int index = player->playerIndex;
    SendNetworkMessage("OnPlayerDisconnected", index, true);
    // The script message may have changed the table.
    player = FindPlayerByAddress(address);
    if (player == nullptr)
        return;
    // Frees the slot for the next player. The range test covers a row without a valid slot.
    if (player->scopeSlot >= 0 && static_cast<size_t>(player->scopeSlot) < m_ScopeSlotsInUse.size())
        m_ScopeSlotsInUse[static_cast<size_t>(player->scopeSlot)] = false;
    // Drops the player's count of batch requests with the row. The player's buffered calls and
    // objects are not touched here; RemoveRPCs and DestroyPlayerObjects deal with those.
    m_BatchRequests.erase(index);
    m_Players.erase(m_Players.begin() + (player - m_Players.data()));
}

// Takes the lowest free slot, or adds one at the end when none is free, and tells each view about
// it. With slots 0 and 2 in use the answer is 1; with 0, 1 and 2 in use it is 3.
int NetworkManager::AllocateScopeSlot()
{
    for (size_t slot = 0; slot < m_ScopeSlotsInUse.size(); ++slot)
        if (!m_ScopeSlotsInUse[slot])
        {
            m_ScopeSlotsInUse[slot] = true;
            for (NetworkView* view : m_AllViews)
            {
                // A reused slot may still carry the previous player's mark that the initial state
                // was sent. Unless it is cleared, the new player would be taken to have that state
                // already.
                view->SetInitialStateSent(static_cast<unsigned>(slot), false);
                view->SetScopeSlot(static_cast<unsigned>(slot), true);
            }
            return static_cast<int>(slot);
        }
    const unsigned slot = static_cast<unsigned>(m_ScopeSlotsInUse.size());
    m_ScopeSlotsInUse.push_back(true);
    for (NetworkView* view : m_AllViews)
        view->SetScopeSlot(slot, true);
    return static_cast<int>(slot);
}

void NetworkManager::ReceiveStateUpdate(const Packet& packet)
{
    uint64_t timestamp = 0;
    const bool stamped = packet.data()[0] == NetworkKit::kIdTimestamp;
    BitStream in = BodyOf(packet, &timestamp);
    // The real id of a stamped packet is at byte 9, behind one id byte and eight timestamp bytes.
    // ReceiveState needs it to tell an initial state from an ordinary update.
    const int id = stamped ? packet.data()[9] : packet.data()[0];
    NetworkViewID viewID;
    if (!viewID.Read(in))
        return Dropped(id, packet);
    // On a client the sender is found through the server row that ClientInitReceived added, so
    // info.sender is then the server's index.
    const int sender = FindPlayerIndexByAddress(packet.address);
    NetworkView* view = LookUpView(viewID);
    if (view == nullptr)
    {
        Refuse("state for unknown view", packet.address,
               "Received state update for view id '" + viewID.ToString() + "' but the NetworkView doesn't exist (from " +
                   packet.address.ToString() + ")");
        return;
    }
    PlayerEntry* player = FindPlayer(sender);
    // What its allowance follows: the states of its own views, as its send rate makes them, those
    // of a group this server does not take from it included.
    if (player != nullptr && IsServer() && GetViewIDOwner(viewID) == sender)
        ++player->statesReceived;
    // A sender with no row and a group switched off for that sender end the same way, with a line
    // at debug level 1 or higher and no refusal.
    if (player == nullptr || (player->receivingGroups & NetworkGroupBit(static_cast<int>(view->GetGroup()))) == 0)
    {
        if (m_DebugLevel >= 1)
            InfoIgnored("state of a disabled group", packet.address,
                        "Received state update for view '" + viewID.ToString() + "' and ignored it because the channel " +
                            std::to_string(view->GetGroup()) + " is disabled.\n",
                        view->GetInstanceID());
        return;
    }
    if (IsClient())
    {
        // On a client a nonzero owner address marks a view of its own. Its state is made here, so
        // an update from outside must not overwrite it.
        if (view->GetOwnerAddress().ip != 0)
        {
            Refuse("state for own view", packet.address, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        const NetworkKit::Address& server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (packet.address != server)
        {
            Refuse("state not from server", packet.address,
                   "State update was received from someone else than the server. Packet was ignored. Sender was " +
                       packet.address.ToString());
            return;
        }
    }
    else if (GetViewIDOwner(viewID) != sender)
    {
        // Only the owner of a view speaks for it; anybody else could move everybody's objects.
        Refuse("state for view not owned", packet.address,
               "State update for view '" + viewID.ToString() + "' from player " + std::to_string(sender) +
                   ", who does not own it, was ignored.");
        return;
    }
    NetworkMessageInfo info;
    // Milliseconds become seconds, so 1500 gives 1.5. An unstamped state carries -1.0, which no
    // real stamp can produce.
    info.timestamp = stamped ? static_cast<double>(timestamp) / 1000.0 : -1.0;
    info.sender = sender;
    info.viewID = viewID;
    // The stream stands just behind the view id, so the view reads its own data from there on.
    view->ReceiveState(in, info, id);
}
