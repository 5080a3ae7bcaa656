/*
 * Keeps one observed component in step between peers. Waking reports stored values that had to be
 * put back, enters the view in the manager's list of all views and settles its scene id;
 * AddToManagers and RemoveFromManagers move it in and out of a second list. SendState sorts the
 * players into those who still need a first state and those who get an update, PackState writes
 * header and state, and SendTo delivers them directly or through the proxy. ReceiveState applies
 * the state on the other end. In delta mode both ends keep the last state as the reference for the
 * next, so the two references must advance together.
 */
#include "Runtime/Network/NetworkView.h"

#include <string>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkScriptState.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Network/StatePayloads.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

IMPLEMENT_OBJECT_CLASS(NetworkView)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(NetworkView, "NetworkView::Transfer")
IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

namespace
{
// The caller builds the text before the level is checked here, unlike with Full, so this suits
// lines that are rare.
void Info(const std::string& text, int context = 0)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr && manager->GetDebugLevel() >= 1)
        LogMessage(text, 0, "", __LINE__, kLogModeLog, context);
}

// The text is made only at that level: the lines of every state sent and received would cost more
// than the states themselves.
template <class MakeText>
void Full(MakeText&& makeText)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr && manager->GetDebugLevel() >= 2)
        LogString(makeText());
}

enum
{
    kRigidbodyClassID = 54,
    kAnimationClassID = 111,
    kMonoBehaviourClassID = 114,
};

// Stays null until InstallNetworkScriptHooks sets it through SetNetworkScriptStateSerializer.
// While it is null, FindObservedKind reports observed scripts as unsupported.
NetworkScriptStateSerializer gScriptSerializer = nullptr;
} // namespace

void SetNetworkScriptStateSerializer(NetworkScriptStateSerializer serializer) { gScriptSerializer = serializer; }

void NetworkView::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &NetworkView::RegisterClass, nullptr, nullptr, nullptr);
    // Observed scripts pack their own state, and the script caches report their RPC names here.
    InstallNetworkScriptHooks();
}

NetworkView::NetworkView(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

// The view can stand in two lists of a manager, and both hold it by reference, so it has to leave
// both before its memory goes. Unlink covers the one tied to AddToManagers; the list of all views
// is kept from AwakeAfterLoad until here.
NetworkView::~NetworkView()
{
    Unlink();
    if (m_AllViewsOf != nullptr)
        m_AllViewsOf->RemoveFromAllViews(*this);
}

template <class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A pass that only remaps object references has no use for plain numbers, so m_Observed, the
    // one reference among these fields, is the only field it visits.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_ViewID, "m_ViewID");
    // A stored level may hold anything: what is out of range goes back to its default here, and
    // is told of when the view wakes.
    if constexpr (TransferFunction::IsReading())
    {
        if (m_StateSynchronization < kSyncOff || m_StateSynchronization > kSyncUnreliable)
        {
            m_StoredSyncOutOfRange = true;
            m_StoredSync = m_StateSynchronization;
            m_StateSynchronization = kSyncReliableDeltaCompressed;
        }
        // The whole id is dropped, not just its type, since the other words mean nothing under an
        // unknown type. A stored type of 5 is kept in m_StoredIDType for the report, and the view
        // goes on with the unassigned id.
        if (m_ViewID.type != NetworkViewID::kAllocated && m_ViewID.type != NetworkViewID::kScene)
        {
            m_StoredIDTypeOutOfRange = true;
            m_StoredIDType = m_ViewID.type;
            m_ViewID = NetworkViewID::Unassigned();
        }
    }
}

// Tells of what Transfer put back and then checks the observed reference, which can be resolved
// only now that objects are loaded. The two flags are cleared after the report, so a second wake
// without a new read does not repeat the lines. A reference that is missing, is no component or
// cannot be synchronised is set to null, which later makes FindObservedKind answer kObservedNone.
void NetworkView::ReportStoredForm()
{
    const Varav::GameObject* gameObject = GetGameObjectPtr();
    const std::string name = std::string("The network view of '") + (gameObject != nullptr ? gameObject->GetName() : "") + "'";
    if (m_StoredSyncOutOfRange)
        ErrorStringObject(name + ": m_StateSynchronization " + std::to_string(m_StoredSync) +
                              " is not a synchronisation mode; it was reset to 1 (reliable delta compressed)",
                          GetInstanceID());
    if (m_StoredIDTypeOutOfRange)
        ErrorStringObject(name + ": m_ViewID has type " + std::to_string(m_StoredIDType) +
                              ", which is neither allocated (0) nor scene (1); it was reset to the unassigned id",
                          GetInstanceID());
    m_StoredSyncOutOfRange = m_StoredIDTypeOutOfRange = false;
    // An instance id of 0 means that nothing was assigned, which is allowed and gets no error. A
    // nonzero id that yields no component is a broken reference, and the next test tells a missing
    // object from one of the wrong type.
    const int32_t observedID = m_Observed.GetInstanceID();
    if (observedID == 0)
        return;
    Varav::Component* observed = nullptr;
    const char* problem = nullptr;
    if (static_cast<Varav::Component*>(m_Observed) == nullptr)
        problem = Object::FindLoadedObject(observedID) == nullptr ? "is missing" : "is no component";
    else if (FindObservedKind(observed) == kObservedUnsupported)
        problem = "cannot be synchronised";
    if (problem == nullptr)
        return;
    ErrorStringObject(name + ": its observed object (m_Observed) " + problem + "; the view synchronises nothing", GetInstanceID());
    m_Observed = PPtr<Varav::Component>();
}

void NetworkView::ResetToDefaults()
{
    Super::ResetToDefaults();
    // Only an empty reference is filled, so a component that was already chosen survives a reset.
    if (static_cast<Varav::Component*>(m_Observed) == nullptr)
        if (Varav::GameObject* gameObject = GetGameObjectPtr())
            if (Varav::Component* transform = gameObject->FindComponentDerived(Transform::kClassID))
                m_Observed = PPtr<Varav::Component>(transform);
}

void NetworkView::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Runs before the manager is looked up, so bad stored values are reported even when there is
    // no manager.
    ReportStoredForm();
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // Waking can happen more than once; comparing with the manager last joined keeps the view from
    // being added twice, and a change of manager first takes it out of the old one.
    if (m_AllViewsOf != manager)
    {
        if (m_AllViewsOf != nullptr)
            m_AllViewsOf->RemoveFromAllViews(*this);
        manager->AddToAllViews(*this);
        m_AllViewsOf = manager;
    }
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // Scene ids are given out or validated only outside play mode and only for active objects. In
    // play mode the stored id is taken as it is, apart from the level prefix below.
    if (!IsInPlayMode() && gameObject != nullptr && gameObject->IsActive())
    {
        if (m_ViewID.IsUnassigned())
        {
            if (manager->GetDebugLevel() >= 1)
                LogString("Allocating scene view ID to new object");
            m_ViewID = manager->NewSceneViewID();
        }
        else
            m_ViewID = manager->ValidateSceneViewID(*this, m_ViewID);
    }
    // Comes after the id is settled, so that a scene id assigned just above gets the current level
    // prefix as well.
    if ((awakeMode & 1) != 0 && m_ViewID.IsScene())
        m_ViewID.levelPrefix = static_cast<uint32_t>(manager->GetLevelPrefix());
}

void NetworkView::Link()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // Leaving the old list first makes a repeated call harmless and lets it refile the view:
    // AddView is told at this moment whether synchronisation is on, so after a change of mode the
    // view has to be linked again.
    Unlink();
    manager->AddView(*this, m_StateSynchronization != kSyncOff);
    m_ListedIn = manager;
}

void NetworkView::Unlink()
{
    if (m_ListedIn != nullptr)
        m_ListedIn->RemoveView(*this);
    m_ListedIn = nullptr;
}

void NetworkView::AddToManagers() { Link(); }

void NetworkView::RemoveFromManagers() { Unlink(); }

// Drops the back pointers without calling the manager. Otherwise a later Unlink or the destructor
// would call RemoveView or RemoveFromAllViews through a pointer to a manager that has let the view
// go.
void NetworkView::ForgetManager(NetworkManager* manager)
{
    if (m_ListedIn == manager)
        m_ListedIn = nullptr;
    if (m_AllViewsOf == manager)
        m_AllViewsOf = nullptr;
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    Full([&] { return "Assigning a view ID: old view ID '" + m_ViewID.ToString() + "', new view ID '" + id.ToString() + "'\n"; });
    if (manager != nullptr)
    {
        // The owner's address is known in two cases: the id belongs to this peer, or this peer is
        // the server and can look the owner up. Any other peer marks it as unknown with ip 0.
        if (manager->IsViewIDMine(id))
            m_OwnerAddress = manager->GetOwnAddress();
        else if (manager->IsServer())
            m_OwnerAddress = manager->GetPlayerAddress(manager->GetViewIDOwner(id));
        else
            m_OwnerAddress.ip = 0;
        ResizeScope(manager->GetScopeSlotCount());
    }
    m_ViewID = id;
}

void NetworkView::SetGroup(uint32_t group)
{
    // SendState turns the group into one bit of a 32-bit mask, so 31 is the highest group that has
    // a bit. A refused value leaves the old group in place.
    if (group > 31)
    {
        ErrorString("Groups must be between 0 and 31.");
        return;
    }
    m_Group = group;
}

// Only grows, and the new slots start in scope while existing choices are kept: going from 2 slots
// to 5 sets slots 2, 3 and 4 to true and leaves 0 and 1 alone.
void NetworkView::ResizeScope(unsigned slots)
{
    if (slots > m_Scope.size())
        m_Scope.resize(slots, true);
}

bool NetworkView::SetScope(int playerIndex, bool relevant)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr)
        for (const PlayerEntry& player : manager->GetPlayers())
            if (player.playerIndex == playerIndex && player.scopeSlot != -1)
            {
                SetScopeSlot(static_cast<unsigned>(player.scopeSlot), relevant);
                return true;
            }
    ErrorStringObject("Player index " + std::to_string(playerIndex) + " not found when setting scope in network view " + m_ViewID.ToString(),
                      GetInstanceID());
    return false;
}

void NetworkView::SetScopeSlot(unsigned slot, bool relevant)
{
    const char* state = relevant ? "in" : "out of";
    if (slot < m_Scope.size())
    {
        m_Scope[slot] = relevant;
        Info("Scope index " + std::to_string(slot) + " is now " + state + " scope for " + m_ViewID.ToString());
        return;
    }
    m_Scope.resize(slot + 1, false);
    m_Scope[slot] = relevant;
    Info("New scope index " + std::to_string(slot) + " is now " + state + " scope for " + m_ViewID.ToString());
}

// Not a pure query: a slot beyond the end is entered as in scope and answered true, so a player
// nobody has set a scope for receives state by default.
bool NetworkView::IsInScope(unsigned slot)
{
    if (slot < m_Scope.size())
        return m_Scope[slot];
    SetScopeSlot(slot, true);
    return true;
}

void NetworkView::SetInitialStateSent(unsigned slot, bool sent)
{
    if (slot < m_InitialStateSent.size())
    {
        m_InitialStateSent[slot] = sent;
        Info("Initial state being sent to index " + std::to_string(slot));
        return;
    }
    if (!sent)
        return;
    m_InitialStateSent.resize(slot + 1, false);
    m_InitialStateSent[slot] = true;
}

// Forgets who was sent a first state and who owns the view; the scope choices in m_Scope are left
// as they are.
void NetworkView::ClearPlayerState()
{
    m_InitialStateSent.clear();
    m_OwnerAddress.ip = 0;
}

// Sets observed in every case, to null for kObservedNone and to the live component otherwise.
// PackState relies on this when it names the class of an unsupported component.
NetworkView::ObservedKind NetworkView::FindObservedKind(Varav::Component*& observed) const
{
    observed = m_Observed;
    if (observed == nullptr)
        return kObservedNone;
    if (observed->IsDerivedFrom(kRigidbodyClassID))
        return kObservedRigidbody;
    if (observed->IsDerivedFrom(Transform::kClassID))
        return kObservedTransform;
    if (observed->IsDerivedFrom(kAnimationClassID))
        return kObservedAnimation;
    if (observed->IsDerivedFrom(kMonoBehaviourClassID) && gScriptSerializer != nullptr)
        return kObservedScript;
    return kObservedUnsupported;
}

// Writes, in this order, the proxy marker when a client sends through the proxy, the timestamp id
// and the time, the message id, the view id and then the state. The header is in the stream even
// when the answer is false, so a caller that wants to send only changes must go by the answer and
// not by the stream's length. With newState given, the packer is handed it together with the
// reference to work against; full states pass null for both.
bool NetworkView::PackState(NetworkKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* reference, uint32_t referenceLength,
                            int messageId)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // SendState packs its update and its initial message into the same stream, so what the first
    // one left has to go.
    stream.Reset();
    if (manager != nullptr && manager->IsClient() && manager->GetUseProxy())
        stream.WriteUInt8(kMsgProxyToServer);
    stream.WriteUInt8(NetworkKit::kIdTimestamp);
    stream.WriteUInt64(NetworkKit::GetTimeMs());
    stream.WriteUInt8(static_cast<uint8_t>(messageId));
    m_ViewID.Write(stream);
    StatePacker packer(stream, newState, reference, referenceLength, false);
    Varav::Component* observed = nullptr;
    switch (FindObservedKind(observed))
    {
    case kObservedRigidbody:
        return SerializeRigidbodyState(*observed, packer);
    case kObservedTransform:
        return SerializeTransformState(*static_cast<Transform*>(observed), packer);
    case kObservedAnimation:
        return SerializeAnimationState(*observed, packer);
    case kObservedScript:
    {
        NetworkMessageInfo info;
        info.viewID = m_ViewID;
        return gScriptSerializer(*observed, packer, info);
    }
    case kObservedUnsupported:
        ErrorStringObject("Network View synchronization of  " + observed->GetClassName() +
                              " is not supported. Pack the state manually from a script.",
                          GetInstanceID());
        return false;
    case kObservedNone:
        break;
    }
    return false;
}

// Sends one packed message to each player in the list. It uses the manager without a check, which
// holds because SendState returns early when there is none. The initial flag changes only the
// wording and the kind of the failure lines.
void NetworkView::SendTo(const std::vector<PlayerEntry>& players, const NetworkKit::BitStream& message, NetworkKit::Reliability reliability,
                         bool initial)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    for (const PlayerEntry& player : players)
    {
        if (!player.relayed)
        {
            // The link of a player that is leaving has ended before its row goes: one line a minute.
            if (!manager->GetPeer().Send(message, reliability, player.address))
                manager->Refuse(initial ? "initial state send" : "state send", player.address,
                                std::string(initial ? "Failed to send initial update to " : "Failed to send state update to ") +
                                    player.address.ToString());
            continue;
        }
        // Each relayed player needs its own wrapper, because the final address stands in front of
        // the unchanged message. The packet itself goes to the proxy's address, while a failure is
        // reported under the player's.
        NetworkKit::BitStream wrapped;
        wrapped.WriteUInt8(kMsgProxyToClient);
        WriteNetworkAddress(wrapped, player.address);
        wrapped.WriteBytes(message.GetData(), message.GetNumberOfBytesUsed());
        Full([&] {
            return std::string(initial ? "Sending initial state relay message through proxy, destination is "
                                       : "Sending state update relay message through proxy, destination is ") +
                   player.address.ToString();
        });
        if (!manager->GetPeer().Send(wrapped, reliability, manager->GetProxyAddress()))
            manager->Refuse(initial ? "relayed initial state send" : "relayed state send", player.address,
                            std::string(initial ? "Failed to send relayed initial update to " : "Failed to send relayed state update to ") +
                                player.address.ToString());
    }
}

// With broadcast on, address is the one peer to leave out; with it off, address is the only peer
// to serve. With players A, B and C and address B, broadcast reaches A and C, and otherwise only B
// is reached.
void NetworkView::SendState(const NetworkKit::Address& address, bool broadcast)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    const uint32_t bit = NetworkGroupBit(static_cast<int>(m_Group));
    const std::vector<PlayerEntry> players = manager->GetPlayers();
    // These hold copies of the entries, so script code that runs inside PackState can change the
    // manager's player list without disturbing the sends that follow.
    std::vector<PlayerEntry> updates, initials;
    for (const PlayerEntry& player : players)
    {
        const bool addressed = broadcast ? player.address != address : player.address == address;
        // The group mask and the address select players only when this peer is not a client; a
        // client sends to whatever entries it has, subject to the scope test below.
        const bool qualifies = ((player.sendingGroups & bit) != 0 && addressed) || manager->IsClient();
        if (!qualifies || player.scopeSlot < 0 || !IsInScope(static_cast<unsigned>(player.scopeSlot)))
            continue;
        const unsigned slot = static_cast<unsigned>(player.scopeSlot);
        (GetInitialStateSent(slot) ? updates : initials).push_back(player);
        // Must follow the test above, which reads the same flag: set earlier, it would put a new
        // player among the updates, and in delta mode that player would refuse the state for lack
        // of an initial one.
        SetInitialStateSent(slot, true);
    }
    const bool delta = m_StateSynchronization == kSyncReliableDeltaCompressed;
    const char* broadcastText = broadcast ? "on" : "off";
    NetworkKit::BitStream message;
    if (!updates.empty())
    {
        std::vector<uint8_t> newState;
        newState.reserve(m_LastSentState.size());
        const bool changed = delta ? PackState(message, &newState, m_LastSentState.data(), static_cast<uint32_t>(m_LastSentState.size()), kMsgStateUpdate)
                                   : PackState(message, nullptr, nullptr, 0, kMsgStateUpdate);
        if (changed)
        {
            // A delta makes sense only on top of the state before it, so it must arrive and arrive
            // in order. Without deltas each message is complete, so a lost one is made up for by
            // the next.
            SendTo(updates, message, delta ? NetworkKit::kReliableOrdered : NetworkKit::kUnreliableSequenced, false);
            Full([&] {
                return std::string("Sending generic state update, broadcast ") + broadcastText + ", view ID '" + m_ViewID.ToString() + "'\n";
            });
            // Done only when the update was sent: the receivers still hold the old reference if
            // nothing went out. Without deltas newState is empty here, and so is the reference
            // afterwards.
            m_LastSentState.swap(newState);
        }
    }
    if (!initials.empty())
    {
        std::vector<uint8_t> newState;
        // No reference is given, so the state can be read by a peer that has nothing to compare
        // with. The answer is ignored because a new player needs the message whether or not
        // anything has changed.
        if (delta)
            PackState(message, &newState, nullptr, 0, kMsgStateInitial);
        else
            PackState(message, nullptr, nullptr, 0, kMsgStateInitial);
        SendTo(initials, message, NetworkKit::kReliableOrdered, true);
        Full([&] {
            return std::string("Sending generic initial state update, broadcast ") + broadcastText + ", view ID '" + m_ViewID.ToString() + "'\n";
        });
        m_LastSentState.swap(newState);
    }
}

// The stream must already stand at the state itself, since the header that PackState writes is not
// read here. The packer gets the same kind of reference as on the sending side, this time for
// reading.
void NetworkView::ReceiveState(NetworkKit::BitStream& stream, const NetworkMessageInfo& info, int messageId)
{
    if (messageId == kMsgStateInitial)
    {
        m_InitialStateReceived = true;
        // The sender packed this message without a reference, so the old one must go before the
        // packer is made, or the state would be read against values the sender did not use.
        m_LastReceivedState.clear();
    }
    else if (m_StateSynchronization == kSyncReliableDeltaCompressed && !m_InitialStateReceived)
    {
        RefuseReceivedLine("state before the initial state",
                           "Received state update for view ID " + m_ViewID.ToString() +
                               " but no initial state has ever been sent. Ignoring message.\n",
                           GetInstanceID());
        return;
    }
    const bool delta = m_StateSynchronization == kSyncReliableDeltaCompressed;
    std::vector<uint8_t> newState;
    newState.reserve(m_LastReceivedState.size());
    StatePacker packer = delta ? StatePacker(stream, &newState, m_LastReceivedState.data(), static_cast<uint32_t>(m_LastReceivedState.size()), true)
                               : StatePacker(stream, nullptr, nullptr, 0, true);
    Varav::Component* observed = nullptr;
    bool applied = true;
    switch (FindObservedKind(observed))
    {
    case kObservedRigidbody:
        applied = SerializeRigidbodyState(*observed, packer);
        break;
    case kObservedTransform:
        applied = SerializeTransformState(*static_cast<Transform*>(observed), packer);
        break;
    case kObservedAnimation:
        applied = SerializeAnimationState(*observed, packer);
        break;
    case kObservedScript:
        applied = gScriptSerializer(*observed, packer, info);
        break;
    case kObservedUnsupported:
        RefuseReceivedLine("state for an unsupported observed class",
                           "Network View synchronization error. Received packet but the observed class is not supported as a synchronization type",
                           GetInstanceID());
        break;
    case kObservedNone:
        RefuseReceivedLine("state for no observed object",
                           "Receiving state for an object whose network view exists but the observed object no longer exists", GetInstanceID());
        break;
    }
    // A dropped payload leaves the reference as it was, so the next update still lines up with it.
    if (!applied)
        return;
    Full([&] { return "Received state update for view ID " + m_ViewID.ToString() + "\n"; });
    // The state just read becomes the reference for the next delta, matching the swap in
    // SendState. If an initial state X is followed by an update to Y, that update is read against
    // X and the one after it against Y.
    m_LastReceivedState.swap(newState);
}
