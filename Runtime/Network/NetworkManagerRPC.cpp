// Remote procedure calls through the manager: where a call goes by its mode, the buffer replayed
// to players that join later, network destruction, view-id batches and the view lists.

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkScriptState.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
using NetworkKit::Address;
using NetworkKit::BitStream;

// These names travel with the calls and must be the same on both peers. A client sends the
// request, the server answers it with the second name, and a destroy goes either way.
const char kRequestViewIDBatch[] = "__RPCRequestViewIDBatch";
const char kReceiveViewIDBatch[] = "__RPCReceiveViewIDBatch";
const char kNetworkDestroy[] = "__RPCNetworkDestroy";

// The parameter bits of a received call as a stream of exactly that many bits.
BitStream ParametersOf(const uint8_t* bits, size_t bitCount)
{
    BitStream stream;
    stream.WriteBits(bits, bitCount);
    return stream;
}

// Closes the gap without changing the order of the remaining views. It walks the whole list, so
// callers first ask the matching set whether the view is there at all.
void Remove(std::vector<NetworkView*>& list, NetworkView& view) { list.erase(std::remove(list.begin(), list.end(), &view), list.end()); }
} // namespace

// The handlers capture this, so the manager has to outlive their registration with m_Peer. Script
// calls come last, and RegisterScriptRPC passes over engine names, so a script name is not
// registered over an engine call.
void NetworkManager::RegisterEngineRPCs()
{
    m_Peer->RegisterRpc(kRequestViewIDBatch, [this](const uint8_t*, size_t, const Address& sender, uint64_t) { ReceiveViewIDBatchRequest(sender); });
    m_Peer->RegisterRpc(kReceiveViewIDBatch, [this](const uint8_t* bits, size_t count, const Address& sender, uint64_t) {
        ReceiveViewIDBatch(bits, count, sender);
    });
    m_Peer->RegisterRpc(kNetworkDestroy, [this](const uint8_t* bits, size_t count, const Address& sender, uint64_t) {
        ReceiveNetworkDestroy(bits, count, sender);
    });
    m_Peer->RegisterRpc("__RPCNetworkInstantiate", [this](const uint8_t* bits, size_t count, const Address& sender, uint64_t timestamp) {
        ReceiveNetworkInstantiate(bits, count, sender, timestamp);
    });
    for (const std::string& name : GetScriptRPCNames())
        RegisterScriptRPC(name);
}

void NetworkManager::RegisterScriptRPC(const std::string& name)
{
    // Names that cannot be registered are skipped without a word: empty ones, engine names and
    // names longer than 255 characters. One of exactly 255 is still taken.
    if (name.empty() || name.size() > 255 || IsEngineRPCName(name))
        return;
    // The name is captured by value because the handler runs long after this call, when the
    // caller's string may be gone.
    m_Peer->RegisterRpc(name, [this, name](const uint8_t* bits, size_t count, const Address& sender, uint64_t timestamp) {
        ReceiveScriptRPC(*this, name, bits, count, sender, timestamp);
    });
}

// View lists.

// The lists keep their order; the sets say what is in them, so that a level of many thousand views
// is not made in time growing with the square of their count.
void NetworkManager::AddToAllViews(NetworkView& view)
{
    // insert reports whether the view was new, so adding one twice leaves a single entry in the
    // list.
    if (m_InAllViews.insert(&view).second)
        m_AllViews.push_back(&view);
}

void NetworkManager::RemoveFromAllViews(NetworkView& view)
{
    if (m_InAllViews.erase(&view) != 0)
        Remove(m_AllViews, view);
}

void NetworkManager::AddView(NetworkView& view, bool synchronised)
{
    // Taking the view out first keeps it in one list at a time. Calling this again with the other
    // flag therefore moves the view, and with the same flag it moves to the end of its list.
    RemoveView(view);
    (synchronised ? m_SynchronisedViews : m_UnsynchronisedViews).push_back(&view);
    m_InViewLists.insert(&view);
}

void NetworkManager::RemoveView(NetworkView& view)
{
    // The set covers both lists without telling which one holds the view, so both are searched
    // below. A view in neither costs just this lookup.
    if (m_InViewLists.erase(&view) == 0)
        return;
    Remove(m_SynchronisedViews, view);
    Remove(m_UnsynchronisedViews, view);
}

// Searches the two view lists, the synchronised one first, and returns the first match. It gives
// null without logging, which suits ids that come from other peers; FindView does the same lookup
// and logs an error. A view found only in m_AllViews is not seen.
NetworkView* NetworkManager::LookUpView(const NetworkViewID& id)
{
    for (const std::vector<NetworkView*>* list : {&m_SynchronisedViews, &m_UnsynchronisedViews})
        for (NetworkView* view : *list)
            if (view->GetViewID() == id)
                return view;
    return nullptr;
}

NetworkView* NetworkManager::FindView(const NetworkViewID& id)
{
    if (NetworkView* view = LookUpView(id))
        return view;
    ErrorString("View ID " + id.ToString() + " not found during lookup. Strange behaviour may occur");
    return nullptr;
}

namespace
{
// Orders ids by type, then level prefix, then number. Two ids that compare as equal here must also
// be equal under ==, because FindViewIDInUse sorts with this, removes duplicates with == and
// searches with both.
bool ViewIDBefore(const NetworkViewID& a, const NetworkViewID& b)
{
    if (a.type != b.type)
        return a.type < b.type;
    if (a.levelPrefix != b.levelPrefix)
        return a.levelPrefix < b.levelPrefix;
    return a.id < b.id;
}
} // namespace

// Finds the first id, in the caller's order, that a view holds or that the list itself repeats.
// With ids 7, 9, 7 and no view holding them, 7 and 9 are marked and the second 7 is reported. If a
// view holds 9, then 9 is reported. When the answer is false, inUse is left as it was.
bool NetworkManager::FindViewIDInUse(const std::vector<NetworkViewID>& ids, NetworkViewID& inUse) const
{
    // One walk of the views against the sorted ids: a call names a few ids, a level may hold
    // thousands of views.
    std::vector<NetworkViewID> sorted;
    sorted.reserve(ids.size());
    for (const NetworkViewID& id : ids)
        if (!id.IsUnassigned())
            sorted.push_back(id);
    if (sorted.empty())
        return false;
    std::sort(sorted.begin(), sorted.end(), ViewIDBefore);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Gives the place of an id among the sorted ones, or sorted.size() when it is absent.
    // lower_bound stops at the first id not smaller, so the comparison after it is needed to tell
    // a match from a neighbour.
    auto indexOf = [&](const NetworkViewID& id) {
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), id, ViewIDBefore);
        return at != sorted.end() && *at == id ? size_t(at - sorted.begin()) : sorted.size();
    };
    std::vector<bool> taken(sorted.size(), false);
    for (const NetworkView* view : m_AllViews)
    {
        const size_t at = indexOf(view->GetViewID());
        if (at < sorted.size())
            taken[at] = true;
    }
    // The first id of the list that a view holds or that came earlier in it.
    for (const NetworkViewID& id : ids)
    {
        const size_t at = indexOf(id);
        // Unassigned ids were left out of the sorted list, so they end up here and may repeat
        // freely.
        if (at == sorted.size())
            continue;
        if (taken[at])
        {
            inUse = id;
            return true;
        }
        // Marking the id as taken is what makes a later repeat of it count as in use.
        taken[at] = true;
    }
    return false;
}

// Gives one more than the highest scene id among all views and does not fill gaps: 1, 2 and 7 give
// 8. With no scene views the answer is 1, so the numbering starts above 0, which
// ValidateSceneViewID rejects.
NetworkViewID NetworkManager::NewSceneViewID()
{
    uint32_t highest = 0;
    for (NetworkView* view : m_AllViews)
        if (view->GetViewID().IsScene())
            highest = std::max(highest, view->GetViewID().id);
    return NetworkViewID::Scene(highest + 1);
}

NetworkViewID NetworkManager::ValidateSceneViewID(NetworkView& view, const NetworkViewID& id)
{
    bool usable = id.IsScene() && id.id != 0;
    for (const std::vector<NetworkView*>* list : {&m_SynchronisedViews, &m_UnsynchronisedViews})
        for (NetworkView* other : *list)
            if (other != &view && other->GetViewID() == id)
                usable = false;
    if (usable)
        return id;
    LogString("Fixing invalid scene view ID " + id.ToString());
    return NewSceneViewID();
}

// View-id batches.

NetworkViewID NetworkManager::AllocateViewID()
{
    // Read once before the loops, since each request or new batch changes what the allocator
    // counts. A client's request is answered later, in ReceiveViewIDBatch, so TakeID below draws
    // on batches already held; a server's new batch can serve this same call.
    const int needed = m_Allocator.BatchesNeeded();
    if (IsClient())
    {
        for (int i = 0; i < needed; ++i)
        {
            // Only a request that left counts as in flight, or a failed one would stop the asking.
            // Behind a proxy the request goes to the server through it, like every other call.
            const bool sent = m_UseProxy ? m_Peer->SendRelayedRpc(kMsgProxyToServer, m_ServerAddress, kRequestViewIDBatch, BitStream(),
                                                                  NetworkKit::kReliableOrdered, m_ProxyAddress, nullptr)
                                         : m_Peer->SendRpc(kRequestViewIDBatch, BitStream(), NetworkKit::kReliableOrdered, m_ServerAddress, nullptr);
            if (sent)
                m_Allocator.AddBatchesInFlight(1);
            else
                ErrorString("Failed to request view id batch");
        }
    }
    else if (IsServer())
    {
        for (int i = 0; i < needed; ++i)
            m_Allocator.AddOwnBatch(m_Allocator.NewBatch(m_PlayerIndex));
    }
    const NetworkViewID id = m_Allocator.TakeID();
    // The unassigned id is still returned after the error, so a caller has to test for it.
    if (id.IsUnassigned())
        ErrorString("Failed to allocate view id because no NetworkView's were available to allocate from. You should increase the minimum "
                    "client NetworkViewID count.");
    Info("Allocating view ID " + id.ToString() + ".\n");
    return id;
}

void NetworkManager::ReceiveViewIDBatchRequest(const Address& sender)
{
    if (!IsServer())
        return;
    PlayerEntry* player = FindPlayerByAddress(sender);
    if (player == nullptr)
    {
        Refuse("batch request", sender, "Failed to send RPC batch to because he is not in the player list! (" + sender.ToString() + ")");
        return;
    }
    // A player whose link has ended is leaving: its requests are dropped, no batch is made for it.
    if (!IsLinkUp(*player))
        return;
    // The first request of a player creates its count at zero. With a cap of 3 the requests seen
    // at 0, 1 and 2 pass and the fourth is refused. PlayerDisconnected erases the count.
    int32_t& requests = m_BatchRequests[player->playerIndex];
    if (requests >= m_MaxBatchRequestsPerPlayer)
    {
        Refuse("batch cap", sender,
               "Refused a view id batch to player " + std::to_string(player->playerIndex) + ", who has asked for " +
                   std::to_string(requests) + " already");
        return;
    }
    // Counted before the send, so a batch whose send fails counts against the cap as well.
    ++requests;
    const uint32_t batch = m_Allocator.NewBatch(player->playerIndex);
    BitStream parameters;
    parameters.WriteUInt32(batch);
    if (SendRPCTo(kReceiveViewIDBatch, parameters, *player, nullptr))
        Full("Sent batch " + std::to_string(batch) + " of size " + std::to_string(m_Allocator.GetBatchSize()) + " to " +
             std::to_string(player->playerIndex) + "\n");
    else
        Refuse("batch send", sender, "Failed to send RPC batch to client " + sender.ToString() + "!");
}

void NetworkManager::ReceiveViewIDBatch(const uint8_t* bits, size_t bitCount, const Address& sender)
{
    BitStream in = ParametersOf(bits, bitCount);
    uint32_t batch = 0;
    // The read is the last test, so it happens just for a client that hears from its server. A
    // refusal here leaves the count of batches in flight alone, because it answers no request.
    if (!IsClient() || sender != m_ServerAddress || !in.ReadUInt32(batch))
    {
        Refuse("batch", sender, "Failed receiving RPC batch index (from " + sender.ToString() + ")");
        return;
    }
    // The request is answered either way: a batch that cannot be taken leaves room to ask again.
    if (!m_Allocator.AddReceivedBatch(batch))
        Refuse("batch in use", sender,
               "Refused view id batch " + std::to_string(batch) + " from " + sender.ToString() +
                   ": this client holds it already or its ids have no wire form");
    // The test keeps a batch nobody asked for from taking the count below zero.
    if (m_Allocator.GetBatchesInFlight() > 0)
        m_Allocator.AddBatchesInFlight(-1);
}

// Routing.

bool NetworkManager::SendRPCTo(const std::string& name, const BitStream& parameters, const PlayerEntry& target, const uint64_t* timestamp)
{
    // For a relayed player the target address names the client inside the envelope, while the
    // packet itself goes to the proxy. The timestamp may be null, and a false result leaves the
    // reporting to the caller.
    if (target.relayed)
        return m_Peer->SendRelayedRpc(kMsgProxyToClient, target.address, name, parameters, NetworkKit::kReliableOrdered, m_ProxyAddress,
                                      timestamp);
    return m_Peer->SendRpc(name, parameters, NetworkKit::kReliableOrdered, target.address, timestamp);
}

// Sends a call made on this peer. A server sends it to its players and, when bit 4 of the mode is
// set, keeps it for those who join later. A client sends it to the server alone; passing it on and
// buffering it are the work of ForwardRPC there. A peer that is neither does nothing.
void NetworkManager::SendRPC(const std::string& name, int mode, const BitStream& parameters, const NetworkViewID& viewID, uint32_t group)
{
    const uint64_t now = NetworkKit::GetTimeMs();
    if (IsServer())
    {
        BroadcastRPC(name, parameters, NetworkKit::kUnassignedAddress, &now, group);
        Info("Sent RPC call '" + name + "' to all connected clients\n");
        if (mode & 4)
            AddToRPCBuffer(name, m_PlayerIndex, viewID, group, parameters);
        return;
    }
    if (!IsClient())
        return;
    // The first row on a client is the server's, put there by ClientInitReceived. The test for an
    // empty table has to come before front(), which must not be called on an empty vector.
    const bool serverTakesGroup = !m_Players.empty() && (m_Players.front().sendingGroups & NetworkGroupBit(static_cast<int>(group))) != 0;
    if (m_UseProxy && serverTakesGroup)
    {
        Full("Performing proxied RPC '" + name + "' to server " + m_ServerAddress.ToString());
        if (!m_Peer->SendRelayedRpc(kMsgProxyToServer, m_ServerAddress, name, parameters, NetworkKit::kReliableOrdered, m_ProxyAddress, &now))
            ErrorString("Couldn't send proxied RPC function '" + name + "' to proxy server\n");
        return;
    }
    if (!m_Peer->SendRpc(name, parameters, NetworkKit::kReliableOrdered, m_ServerAddress, &now))
        Refuse("RPC send", m_ServerAddress, "Couldn't send RPC function '" + name + "' to server\n");
}

void NetworkManager::SendRPCToPlayer(const std::string& name, const PlayerEntry& target, const BitStream& parameters, uint32_t group)
{
    // A group switched off for this target drops the call without a message, since that is a
    // setting and not a failure.
    if ((target.sendingGroups & NetworkGroupBit(static_cast<int>(group))) == 0)
        return;
    const uint64_t now = NetworkKit::GetTimeMs();
    bool sent = false;
    // There are three routes: a server reaches a relayed client through the proxy, a client behind
    // a proxy sends through it towards the server, and the remaining cases go straight to the
    // target. The two relayed routes differ in the message id that gives the direction.
    if (IsServer() && target.relayed)
    {
        Full("Server sending specific target RPC '" + name + "' to " + target.address.ToString());
        sent = m_Peer->SendRelayedRpc(kMsgProxyToClient, target.address, name, parameters, NetworkKit::kReliableOrdered, m_ProxyAddress, &now);
    }
    else if (IsClient() && m_UseProxy)
    {
        Full("Client sending specific target RPC '" + name + "' to " + target.address.ToString());
        sent = m_Peer->SendRelayedRpc(kMsgProxyToServer, target.address, name, parameters, NetworkKit::kReliableOrdered, m_ProxyAddress, &now);
    }
    else
        sent = m_Peer->SendRpc(name, parameters, NetworkKit::kReliableOrdered, target.address, &now);
    if (!sent)
        Refuse("RPC send", target.address, "Couldn't send RPC function '" + name + "' to " + target.address.ToString() + "\n");
}

void NetworkManager::BroadcastRPC(const std::string& name, const BitStream& parameters, const Address& excluded, const uint64_t* timestamp,
                                  uint32_t group)
{
    const uint32_t bit = NetworkGroupBit(static_cast<int>(group));
    // A send never runs script code, but the copy keeps the walk safe whatever a later change adds.
    const std::vector<PlayerEntry> players = m_Players;
    for (const PlayerEntry& player : players)
    {
        // The excluded address is the peer that already has the call; callers with nobody to leave
        // out pass kUnassignedAddress. A player marked as disconnected is passed over while its
        // row waits to be erased.
        if (player.address == excluded || (player.sendingGroups & bit) == 0 || player.disconnected)
            continue;
        if (player.relayed)
        {
            // A failed send is reported and the walk goes on, so one broken link does not keep the
            // call from the remaining players.
            if (!m_Peer->SendRelayedRpc(kMsgProxyToClient, player.address, name, parameters, NetworkKit::kReliableOrdered, m_ProxyAddress,
                                        timestamp))
                Refuse("RPC send", player.address, "Couldn't send RPC function '" + name + "' through proxy\n");
        }
        else if (!m_Peer->SendRpc(name, parameters, NetworkKit::kReliableOrdered, player.address, timestamp))
            Refuse("RPC send", player.address, "Couldn't send RPC function '" + name + "' to " + player.address.ToString() + "\n");
    }
}

// The server's part in a client's call. The low two bits choose whether it is passed on, and bit 4
// whether it is buffered. Mode 5 gives 5 & 3 = 1 and 5 & 4 = 4, so it does both; mode 0 does
// neither. The original timestamp goes along with the broadcast.
void NetworkManager::ForwardRPC(const std::string& name, int mode, const NetworkViewID& viewID, uint32_t group, uint64_t timestamp,
                                const Address& sender, const BitStream& parameters)
{
    Full("Relay RPC - name: " + name + " - mode " + std::to_string(mode & 3) + " - sender " + sender.ToString());
    if (!IsServer())
        return;
    if ((mode & 3) == 1 || (mode & 3) == 2)
        BroadcastRPC(name, parameters, sender, &timestamp, group);
    if ((mode & 4) == 0)
        return;
    const int senderIndex = FindPlayerIndexByAddress(sender);
    // The sender's calls are counted afresh each time, so room freed by RemoveRPCs is usable at
    // once and no separate counter has to be kept in step.
    const auto buffered = std::count_if(m_RPCBuffer.begin(), m_RPCBuffer.end(), [&](const BufferedRPC& call) { return call.sender == senderIndex; });
    // The broadcast has already gone out by now, so a player over the cap loses just the replay to
    // those who join later.
    if (buffered >= m_MaxBufferedRPCsPerPlayer)
    {
        Refuse("buffer cap", sender,
               "Refused to buffer RPC '" + name + "' from player " + std::to_string(senderIndex) + ", who has " +
                   std::to_string(buffered) + " buffered calls already");
        return;
    }
    AddToRPCBuffer(name, senderIndex, viewID, group, parameters);
}

void NetworkManager::RelayRPCToPlayer(const std::string& name, const BitStream& parameters, int targetPlayerIndex, const Address& sender,
                                      uint32_t group)
{
    PlayerEntry* target = FindPlayer(targetPlayerIndex);
    if (target == nullptr)
    {
        Refuse("relay to missing player", sender,
               "Couldn't relay RPC call '" + name + "' because the player " + std::to_string(targetPlayerIndex) + " is not connected (from " +
                   sender.ToString() + ")");
        return;
    }
    // The groups gate a relayed call as they gate every other routed one.
    const uint32_t bit = NetworkGroupBit(static_cast<int>(group));
    const PlayerEntry* from = FindPlayerByAddress(sender);
    // Both ends must allow the group: the target for sending to it, the sender for receiving from
    // it. The null test stands before the sender's row is used, and a sender without a row has its
    // call dropped here.
    if ((target->sendingGroups & bit) == 0 || from == nullptr || (from->receivingGroups & bit) == 0)
        return;
    // A relayed call carries the server's time at relaying, whereas ForwardRPC passes on the
    // timestamp it was given.
    const uint64_t now = NetworkKit::GetTimeMs();
    if (target->relayed)
        Full("Server sending proxied relay specific target RPC '" + name + "' to " + target->address.ToString());
    if (!SendRPCTo(name, parameters, *target, &now))
        Refuse("RPC relay", target->address, "Couldn't relay RPC call '" + name + "' to " + target->address.ToString());
}

// The buffer.

void NetworkManager::AddToRPCBuffer(const std::string& name, int senderPlayerIndex, const NetworkViewID& viewID, uint32_t group,
                                    const BitStream& parameters)
{
    BufferedRPC call;
    call.name = name;
    call.viewID = viewID;
    call.sender = senderPlayerIndex;
    call.group = group;
    call.parameters = BitStream(parameters.GetData(), parameters.GetNumberOfBytesUsed());
    // The entry is moved from here, so the log line below uses the name argument and not
    // call.name. Appending keeps the calls in the order they were made, which is the order of the
    // replay.
    m_RPCBuffer.push_back(std::move(call));
    Info("Added RPC '" + name + "' to buffer.");
}

void NetworkManager::SendRPCBuffer(const PlayerEntry& player)
{
    // The whole replay carries one timestamp, the time of sending, since the buffer does not store
    // when each call was made.
    const uint64_t now = NetworkKit::GetTimeMs();
    for (const BufferedRPC& call : m_RPCBuffer)
    {
        if (SendRPCTo(call.name, call.parameters, player, &now))
            continue;
        // The link has ended (the player left as it joined): the rest would fail the same way.
        Refuse("RPC buffer send", player.address,
               std::string(player.relayed ? "Couldn't send buffered RPCs to proxied client " : "Couldn't send buffered RPCs to client ") +
                   player.address.ToString());
        return;
    }
}

// Removes the buffered calls that match all three filters. A player index of -1 stands for any
// player, an unassigned view id for any view, and the mask holds one bit for each group. A client
// has no buffer to clear and sends the filters to the server instead.
void NetworkManager::RemoveRPCs(int playerIndex, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (IsClient())
    {
        BitStream message;
        // ReceiveRemoveRPCs reads these in the same order: id, player index, view id, group mask.
        message.WriteUInt8(kMsgRemoveRPCs);
        message.WriteUInt32(static_cast<uint32_t>(playerIndex));
        viewID.Write(message);
        message.WriteUInt32(groupMask);
        if (m_Peer->Send(message, NetworkKit::kReliableOrdered, m_ServerAddress))
            Info("Sent remove RPCs player command to server");
        else
            ErrorString("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        // The range test guards the shift, as shifting a 32-bit value by 32 or more is undefined.
        // A mask of 8 has bit 3 set and so matches group 3 alone. A call in a group of 32 or above
        // is never matched.
        const bool inMask = it->group < 32 && (groupMask & (1u << it->group)) != 0;
        if (inMask && (viewID.IsUnassigned() || it->viewID == viewID) && (playerIndex == -1 || playerIndex == it->sender))
        {
            Info("RPC " + it->name + " with " + it->viewID.ToString() + ", player ID " + std::to_string(it->sender) + " and group " +
                 std::to_string(it->group) + ", removed from RPC buffer.");
            // erase returns the iterator behind the removed call, so the loop advances by itself
            // only when nothing was removed.
            it = m_RPCBuffer.erase(it);
            ++removed;
        }
        else
            ++it;
    }
    Info(std::to_string(removed) + " RPC function were removed with RemoveRPC");
}

void NetworkManager::ReceiveRemoveRPCs(const NetworkKit::Packet& packet)
{
    BitStream in(packet.data(), packet.length());
    uint8_t id = 0;
    uint32_t playerIndex = 0, groupMask = 0;
    NetworkViewID viewID;
    in.ReadUInt8(id);
    // The player index has to be read to reach the fields behind it, but its value is not used;
    // the sender's own index takes its place below.
    if (!in.ReadUInt32(playerIndex) || !viewID.Read(in) || !in.ReadUInt32(groupMask))
        return Dropped(kMsgRemoveRPCs, packet);
    // A client removes its own calls only, whoever it names.
    const int sender = FindPlayerIndexByAddress(packet.address);
    // This test must stay before RemoveRPCs: an index of -1 means any player there, so a sender
    // without a row could otherwise clear everybody's calls.
    if (sender < 0)
    {
        Refuse("remove RPCs", packet.address, "Ignored a remove RPCs command from " + packet.address.ToString() + ", which is not a connected player");
        return;
    }
    RemoveRPCs(sender, viewID, groupMask);
}

// Destruction.

void NetworkManager::DestroyView(NetworkView& view)
{
    // A view without a game object is left as it is, since the object is what gets destroyed.
    if (Varav::GameObject* gameObject = view.GetGameObjectPtr())
        ScheduleDelayedDestroy(gameObject, 0.0f);
}

// Destroys the object on this peer first and then tells the others. A client tells the server,
// which checks the owner in ReceiveNetworkDestroy and passes the destroy on; a server tells its
// players directly.
void NetworkManager::NetworkDestroy(const NetworkViewID& viewID)
{
    if (m_DebugLevel > 0)
        LogString("Destroying object with view ID '" + viewID.ToString() + "'");
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        ErrorString("Couldn't destroy object because the associate network view was not found");
        return;
    }
    // The group is read before DestroyView, so the view is not touched once its destruction has
    // been scheduled.
    const uint32_t group = view->GetGroup();
    DestroyView(*view);
    BitStream parameters;
    viewID.Write(parameters);
    if (IsClient())
    {
        if (!m_Players.empty())
            SendRPCToPlayer(kNetworkDestroy, m_Players.front(), parameters, group);
    }
    else
        BroadcastRPC(kNetworkDestroy, parameters, NetworkKit::kUnassignedAddress, nullptr, group);
}

void NetworkManager::ReceiveNetworkDestroy(const uint8_t* bits, size_t bitCount, const Address& sender)
{
    BitStream in = ParametersOf(bits, bitCount);
    NetworkViewID viewID;
    if (!viewID.Read(in))
    {
        Refuse("malformed destroy", sender, "Dropped a malformed network destroy from " + sender.ToString());
        return;
    }
    Full("Network destroying view ID '" + viewID.ToString() + "'");
    // A server takes a destroy only from the view's owner, a client only from the server.
    if (IsServer())
    {
        const int senderIndex = FindPlayerIndexByAddress(sender);
        // An address without a row has to be refused on its own, before the owner is compared,
        // because an index below zero names no player.
        if (senderIndex < 0 || GetViewIDOwner(viewID) != senderIndex)
        {
            Refuse("destroy not owned", sender,
                   "Refused to destroy view '" + viewID.ToString() + "' for player " + std::to_string(senderIndex) + ", who does not own it");
            return;
        }
    }
    else if (sender != m_ServerAddress)
    {
        Refuse("destroy not from server", sender,
               "Refused to destroy view '" + viewID.ToString() + "' for " + sender.ToString() + ", which is not the server");
        return;
    }
    // The quiet lookup is used because the id comes from another peer; a miss is reported through
    // Refuse and not as an error of this host.
    NetworkView* view = LookUpView(viewID);
    if (view == nullptr)
    {
        // What this host refuses it does not pass on: the other players would be told of a view
        // the server never had.
        Refuse("destroy unknown view", sender,
               "Couldn't perform remote Network.Destroy because the network view '" + viewID.ToString() + "' could not be located.");
        return;
    }
    const uint32_t group = view->GetGroup();
    DestroyView(*view);
    if (IsServer())
        BroadcastRPC(kNetworkDestroy, in, sender, nullptr, group);
}

void NetworkManager::DestroyPlayerObjects(int playerIndex)
{
    // A client may name only its own index here. The server would refuse a destroy for views of
    // another player, while this client would already have destroyed its copies.
    if (IsClient() && playerIndex != m_PlayerIndex)
    {
        ErrorString("A client can only destroy his own player objects, " + std::to_string(playerIndex) + " is a remote player");
        return;
    }
    Info("Destroying objects belonging to player " + std::to_string(playerIndex));
    int destroyed = 0;
    for (const std::vector<NetworkView*>* list : {&m_SynchronisedViews, &m_UnsynchronisedViews})
    {
        // A detached copy: destroying may change the list under the walk.
        const std::vector<NetworkView*> views = *list;
        // Ownership follows from the view id alone. Each match goes through NetworkDestroy, so the
        // other peers are told of every object separately.
        for (NetworkView* view : views)
            if (GetViewIDOwner(view->GetViewID()) == playerIndex)
            {
                NetworkDestroy(view->GetViewID());
                ++destroyed;
            }
    }
    if (destroyed == 0)
        LogString("No objects for the given player ID were deleted " + std::to_string(playerIndex));
}

// One pass that sends the state of the synchronised views. A client sends those whose owner
// address is its own, to the server alone; a server hands each view to SendStateAsServer. A peer
// that is neither sends nothing.
void NetworkManager::SynchroniseViews()
{
    const NetworkKit::Address own = GetOwnAddress();
    // Sending runs no script code that could unlink views, but a copy costs little per pass.
    const std::vector<NetworkView*> views = m_SynchronisedViews;
    for (NetworkView* view : views)
    {
        // The groups are this peer's own sending switches, tested before the role, so a group
        // switched off is held back on a client and on a server alike. ClientInitReceived starts a
        // client with every bit set.
        if ((m_SendingGroups & NetworkGroupBit(static_cast<int>(view->GetGroup()))) == 0)
            continue;
        if (IsClient())
        {
            if (view->GetOwnerAddress() == own)
                view->SendState(m_ServerAddress, false);
        }
        else if (IsServer())
            view->SendStateAsServer();
    }
}
