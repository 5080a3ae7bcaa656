// Observed-component payloads and the views' state messages between real managers and bare kit
// peers on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkRefusalLog.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Network/StatePayloads.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"
#include "Tests/Runtime/Network/NetworkPeersFixture.h"

namespace
{
using NetworkKit::BitStream;

// The component is used unchecked, so the view's game object must have a transform. The reference
// is good only as long as that object lives.
Transform& TransformOfView(NetworkView* view) { return *static_cast<Transform*>(view->GetGameObject().FindComponentDerived(Transform::kClassID)); }

// Writes the transform's state and returns its size in bits. A newState receives the state for use
// as the reference of a later call; a reference lets the packer write only the differences. With
// both null the plain form is written.
size_t PayloadBits(Transform& transform, std::vector<uint8_t>* newState, const std::vector<uint8_t>* reference)
{
    BitStream stream;
    StatePacker packer(stream, newState, reference != nullptr ? reference->data() : nullptr,
                       reference != nullptr ? uint32_t(reference->size()) : 0, false);
    SerializeTransformState(transform, packer);
    return stream.GetNumberOfBitsUsed();
}
} // namespace

// Gives the tests control over single synchronisation passes. SendPass makes a manager send,
// Settle lets the packets arrive, and Initials and Updates then count what a bare peer got.
class NetworkViewStateTest : public NetworkPeersTest
{
protected:
    // One synchronisation pass of the manager: its send interval passes on the kit clock.
    void SendPass(NetworkManager* manager)
    {
        // 100 ms is longer than the interval at 15 sends a second, about 67 ms, so the frame that
        // follows is due for a pass. The clock has to move first, or that frame might send
        // nothing.
        NetworkKit::AdvanceTimeMs(100);
        Frame(manager);
    }
    // Lets whatever was sent arrive.
    void Settle() { PumpUntil([] { return false; }, 20); }
    // Counts since the peer was made, not since the last pass, because the received list keeps
    // growing.
    size_t Initials(BarePeer* peer) const { return peer->Received(kMsgStateInitial).size(); }
    size_t Updates(BarePeer* peer) const { return peer->Received(kMsgStateUpdate).size(); }
};

TEST_F(NetworkViewStateTest, TransformPayloadSizes)
{
    NetworkManager* server = StartServer();
    Transform& transform = TransformOfView(NewView(server, NetworkViewID::Allocated(1)));
    transform.SetLocalPositionAndRotation(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    std::vector<uint8_t> first;
    // Run for the state it stores in first, which the next call uses as its reference; the size is
    // not looked at.
    PayloadBits(transform, &first, nullptr);
    transform.SetLocalPositionAndRotation(Vector3f(1.5f, 2.0f, 3.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    std::vector<uint8_t> second;
    // Only the position's x went from 1 to 1.5: ten change bits and 32 for the float make 42.
    // Without a reference, position, rotation and scale are 3 + 4 + 3 floats of 32 bits, so 320.
    EXPECT_EQ(PayloadBits(transform, &second, &first), 42u) << "ten change bits and one float";
    EXPECT_EQ(PayloadBits(transform, nullptr, nullptr), 320u) << "ten plain floats";
    // Without a physics module the rigid body's record is still the thirteen floats.
    BitStream stream;
    StatePacker packer(stream, false);
    SerializeRigidbodyState(transform, packer);
    // Thirteen floats of 32 bits.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 416u);
}

TEST_F(NetworkViewStateTest, AZeroRotationIsTakenAsTheIdentity)
{
    NetworkManager* server = StartServer();
    Transform& transform = TransformOfView(NewView(server, NetworkViewID::Allocated(1)));
    BitStream stream;
    // Position, rotation and scale in wire order; the four zeros are the rotation. A quaternion of
    // zero length is no rotation, so w must come out as 1.
    for (float value : {4.0f, 5.0f, 6.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 2.0f, 2.0f})
    {
        // Copies the float's bit pattern into an integer, which a cast of the value would round
        // instead.
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        stream.WriteUInt32(bits);
    }
    // True makes the packer read, so the same function that writes a state now takes it from the
    // stream.
    StatePacker packer(stream, true);
    EXPECT_TRUE(SerializeTransformState(transform, packer));
    EXPECT_EQ(transform.GetLocalPosition().y, 5.0f);
    EXPECT_EQ(transform.GetLocalRotation().w, 1.0f);
    EXPECT_EQ(transform.GetLocalScale().z, 2.0f);
}

TEST_F(NetworkViewStateTest, ANonFiniteOrShortTransformPayloadFromAPeerIsDroppedAndTheTransformStays)
{
    NetworkManager* server = StartServer();
    BarePeer* bare = ConnectBareClient(server);
    // Id 50 lies in the bare client's own first batch, so the server takes states for this view
    // from it.
    NetworkView* view = NewView(server, NetworkViewID::Allocated(50));
    // In this mode an update needs no initial state before it; in the default mode the message
    // would be dropped for that reason before its floats were looked at.
    view->SetStateSynchronization(NetworkView::kSyncUnreliable);
    Transform& transform = TransformOfView(view);
    // The ones differ from the values sent for the fields checked below: a position of 5 or a
    // scale of infinity would show if any part of a refused state were applied.
    transform.SetLocalPositionAndRotation(Vector3f(1.0f, 1.0f, 1.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    struct Case
    {
        const char* what;
        std::vector<float> floats;
        const char* line;
    } cases[] = {
        {"a NaN position", {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0, 0, 1, 1, 1, 1}, "Dropped a transform state holding a value that is not finite"},
        {"an infinite scale", {0, 0, 0, 0, 0, 0, 1, 1, std::numeric_limits<float>::infinity(), 1}, "Dropped a transform state holding a value that is not finite"},
        {"three floats only", {5, 5, 5}, "Dropped a transform state that is too short"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case in a minute of its own: a kind already logged this minute is only counted.
        NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
        BitStream message;
        message.WriteUInt8(kMsgStateUpdate);
        view->GetViewID().Write(message);
        for (float value : c.floats)
        {
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            message.WriteUInt32(bits);
        }
        ASSERT_TRUE(bare->Peer().Send(message, NetworkKit::kReliableOrdered, AddressOf(server)));
        // The log line doubles as the signal that the message was handled; checking the transform
        // earlier would pass before the packet had even arrived.
        ASSERT_TRUE(PumpUntil([&] { return Count(c.line) > 0; }));
        EXPECT_EQ(transform.GetLocalPosition().x, 1.0f);
        EXPECT_EQ(transform.GetLocalScale().z, 1.0f);
        // The first two cases expect the same line. Without clearing, the second would find the
        // first's and stop waiting at once.
        NetworkTestEvents().clear();
    }
}

// The first peer goes through all six passes and the second through the last three. One initial
// state each shows that a newcomer does not make the server repeat it to those already there.
TEST_F(NetworkViewStateTest, ModeOneSendsOneInitialStateToEachNewPlayerAndThenNothingWhileUnchanged)
{
    NetworkManager* server = StartServer();
    NewView(server, NetworkViewID::Allocated(1));
    BarePeer* first = ConnectBareClient(server);
    for (int i = 0; i < 3; ++i)
        SendPass(server);
    BarePeer* second = ConnectBareClient(server);
    for (int i = 0; i < 3; ++i)
        SendPass(server);
    // The counts must be taken after the packets have had time to arrive; otherwise an unwanted
    // extra state could still be on its way.
    Settle();
    EXPECT_EQ(Initials(first), 1u);
    EXPECT_EQ(Initials(second), 1u);
    EXPECT_EQ(Updates(first), 0u);
    EXPECT_EQ(Updates(second), 0u);
}

TEST_F(NetworkViewStateTest, ModeOneSendsOnlyWhatChangedAndModeTwoSendsEveryPass)
{
    NetworkManager* server = StartServer();
    BarePeer* bare = ConnectBareClient(server);
    NetworkView* delta = NewView(server, NetworkViewID::Allocated(1));
    NetworkView* every = NewView(server, NetworkViewID::Allocated(2));
    every->SetStateSynchronization(NetworkView::kSyncUnreliable);
    // The first pass sends both views' initial states, so what the next two passes send are
    // updates.
    SendPass(server);
    TransformOfView(delta).SetLocalPositionAndRotation(Vector3f(3.0f, 0.0f, 0.0f), Quaternionf(), Vector3f(1.0f, 1.0f, 1.0f));
    SendPass(server);
    SendPass(server);
    Settle();
    EXPECT_EQ(Initials(bare), 2u);
    std::vector<NetworkKit::Packet> updates = bare->Received(kMsgStateUpdate);
    // The moved view's one update, the unreliable view's two.
    ASSERT_EQ(updates.size(), 3u);
    size_t deltaUpdates = 0;
    for (const NetworkKit::Packet& packet : updates)
    {
        // Skips the ten bytes of timestamp and message id, which puts the view id at the start of
        // the stream.
        BitStream in(packet.data() + 10, packet.length() - 10);
        NetworkViewID id;
        ASSERT_TRUE(id.Read(in));
        deltaUpdates += id == delta->GetViewID();
    }
    EXPECT_EQ(deltaUpdates, 1u);
}

// A delta has meaning only against a state the receiver already holds. Without one the whole
// message is ignored, although this one carries every field.
TEST_F(NetworkViewStateTest, AnUpdateBeforeAnyInitialStateIsDroppedWithItsMessage)
{
    NetworkManager* server = StartServer();
    BarePeer* bare = ConnectBareClient(server);
    NetworkView* view = NewView(server, NetworkViewID::Allocated(50));
    Transform& transform = TransformOfView(view);
    BitStream update;
    update.WriteUInt8(kMsgStateUpdate);
    view->GetViewID().Write(update);
    // Ten fields, each a set change bit and the float 5.0, so the message would move the transform
    // if it were taken in.
    for (int i = 0; i < 10; ++i)
        update.WriteBit(true), update.WriteUInt32(0x40A00000u);
    ASSERT_TRUE(bare->Peer().Send(update, NetworkKit::kReliableOrdered, AddressOf(server)));
    ASSERT_TRUE(PumpUntil([&] {
        return Count("Received state update for view ID AllocatedID: 50 but no initial state has ever been sent. Ignoring message.\n") == 1;
    }));
    EXPECT_EQ(transform.GetLocalPosition().x, 0.0f);
    // The same bits as an initial state are taken in.
    BitStream initial(update.GetData(), update.GetNumberOfBytesUsed());
    // Only the message id changes, so it alone decides whether the same payload is taken.
    const_cast<uint8_t*>(initial.GetData())[0] = kMsgStateInitial;
    ASSERT_TRUE(bare->Peer().Send(initial, NetworkKit::kReliableOrdered, AddressOf(server)));
    ASSERT_TRUE(PumpUntil([&] { return transform.GetLocalPosition().x == 5.0f; }));
}

// Scope is set per player. Player 1 is the bare client; index 9 does not exist, so the call
// returns false and logs a line.
TEST_F(NetworkViewStateTest, AViewOutOfAPlayersScopeSendsItNothingUntilBackInScope)
{
    NetworkManager* server = StartServer();
    BarePeer* bare = ConnectBareClient(server);
    NetworkView* view = NewView(server, NetworkViewID::Allocated(1));
    view->SetStateSynchronization(NetworkView::kSyncUnreliable);
    // SetScope looks the player up in the manager that is in the slot, so the server has to be
    // there around the call.
    SetManagerAtIndex(kNetworkManager, server);
    EXPECT_TRUE(view->SetScope(1, false));
    EXPECT_FALSE(view->SetScope(9, false));
    SetManagerAtIndex(kNetworkManager, nullptr);
    EXPECT_EQ(Count("Player index 9 not found when setting scope in network view AllocatedID: 1"), 1);
    SendPass(server);
    SendPass(server);
    Settle();
    EXPECT_EQ(Initials(bare) + Updates(bare), 0u);
    SetManagerAtIndex(kNetworkManager, server);
    view->SetScope(1, true);
    SetManagerAtIndex(kNetworkManager, nullptr);
    SendPass(server);
    SendPass(server);
    Settle();
    // The passes made out of scope did not count the initial state as delivered: the first pass
    // back in scope sends it and the second sends the update.
    EXPECT_EQ(Initials(bare), 1u);
    EXPECT_EQ(Updates(bare), 1u);
}

// Id 50 is in the batch the first client got on joining, so that client owns the view. Its own
// state coming back would overwrite newer values with older ones.
TEST_F(NetworkViewStateTest, TheServerNeverSendsAViewsStateBackToItsOwner)
{
    NetworkManager* server = StartServer();
    BarePeer* owner = ConnectBareClient(server);
    BarePeer* other = ConnectBareClient(server);
    NewView(server, NetworkViewID::Allocated(50));
    SendPass(server);
    Settle();
    EXPECT_EQ(Initials(owner), 0u);
    EXPECT_EQ(Initials(other), 1u);
}

TEST_F(NetworkViewStateTest, AClientSendsOnlyTheViewsItOwnsAndOnlyToTheServer)
{
    NetworkManager* server = StartServer();
    NetworkManager* client = ConnectClient(server);
    // The server's own pass stays out of the way: it ran once at the connection.
    server->SetSendRate(0.001f);
    NewView(server, NetworkViewID::Allocated(50));
    NewView(server, NetworkViewID::Allocated(1));
    // Both sides hold views with the same two ids. The client's first batch starts at 50, so it
    // owns that one; id 1 is from the server's batch 0.
    NewView(client, NetworkViewID::Allocated(50));
    NewView(client, NetworkViewID::Allocated(1));
    // Both managers log into one list, so lines from the connection must go before the counts
    // below mean anything.
    NetworkTestEvents().clear();
    SendPass(client);
    PumpUntil([&] { return Count("Received state update for view ID AllocatedID: 50") > 0; });
    Settle();
    // The newline is part of the match: it keeps out longer lines that begin the same way, such as
    // the one about a missing initial state.
    EXPECT_EQ(Count("Received state update for view ID AllocatedID: 50\n"), 1);
    EXPECT_EQ(Count("Received state update for view ID AllocatedID: 1\n"), 0);
}

TEST_F(NetworkViewStateTest, GroupsAboveThirtyOneAreRefused)
{
    NetworkManager* server = StartServer();
    NetworkView* view = NewView(server, NetworkViewID::Allocated(1), 7);
    // 32 is the first value past the limit. The call logs a line and the view keeps group 7.
    view->SetGroup(32);
    EXPECT_EQ(view->GetGroup(), 7u);
    EXPECT_EQ(Count("Groups must be between 0 and 31."), 1);
}

TEST_F(NetworkViewStateTest, AnUnsupportedObservedKindGivesBareInitialStatesAndNoUpdates)
{
    NetworkManager* server = StartServer();
    NetworkView* view = NewView(server, NetworkViewID::Allocated(1));
    // The view observes itself: a component, but of a kind that has no state to pack.
    view->SetObserved(view);
    BarePeer* bare = ConnectBareClient(server);
    SendPass(server);
    SendPass(server);
    Settle();
    ASSERT_EQ(Initials(bare), 1u);
    // Ten bytes of timestamp and message id and two for the short view id, so no state follows.
    EXPECT_EQ(bare->Received(kMsgStateInitial)[0].length(), 12u) << "timestamp, id and view id";
    EXPECT_EQ(Updates(bare), 0u);
    EXPECT_GE(Count("Network View synchronization of  NetworkView is not supported. Pack the state manually from a script."), 1);
}

// What was sent is remembered by scope slot. If the mark of the player who left stayed, the
// newcomer in slot 0 would count as served and never get an initial state.
TEST_F(NetworkViewStateTest, APlayerInAReusedSlotGetsTheInitialStateAgain)
{
    NetworkManager* server = StartServer();
    NewView(server, NetworkViewID::Allocated(1));
    BarePeer* first = ConnectBareClient(server);
    SendPass(server);
    Settle();
    EXPECT_EQ(Initials(first), 1u);
    first->Peer().CloseConnection(AddressOf(server), true);
    // The server must have dropped the first player before the second joins, or slot 0 would still
    // be taken.
    ASSERT_TRUE(PumpUntil([&] { return server->GetPlayers().empty(); }));
    BarePeer* second = ConnectBareClient(server);
    EXPECT_EQ(server->GetPlayers()[0].scopeSlot, 0);
    SendPass(server);
    Settle();
    EXPECT_EQ(Initials(second), 1u);
}

TEST_F(NetworkViewStateTest, AMovedTransformShowsOnTheClientWithinOneSendInterval)
{
    // Send times are float seconds, as in the player, where they count from start-up.
    NetworkKit::SetTimeMs(200000);
    NetworkManager* server = StartServer();
    NetworkManager* client = ConnectClient(server);
    Transform& onServer = TransformOfView(NewView(server, NetworkViewID::Scene(1)));
    Transform& onClient = TransformOfView(NewView(client, NetworkViewID::Scene(1)));
    // Lets the initial states go out before the move, so that the move itself has to travel as an
    // update.
    NetworkKit::AdvanceTimeMs(100);
    PumpUntil([&] { return false; }, 10);
    onServer.SetLocalPositionAndRotation(Vector3f(2.0f, 3.0f, 4.0f), Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f), Vector3f(1.0f, 2.0f, 1.0f));
    // One interval at 15 Hz on the kit clock, then the time the packets need on loopback.
    NetworkKit::AdvanceTimeMs(67);
    ASSERT_TRUE(PumpUntil([&] { return onClient.GetLocalPosition().x == 2.0f; }));
    EXPECT_EQ(onClient.GetLocalPosition().z, 4.0f);
    EXPECT_NEAR(onClient.GetLocalRotation().y, 0.7071068f, 1e-6f);
    EXPECT_EQ(onClient.GetLocalScale().y, 2.0f);
}

TEST_F(NetworkViewStateTest, TheStoredFormKeepsModeObservedAndViewIdWithoutItsPrefix)
{
    NetworkManager* server = StartServer();
    NetworkView* view = NewView(server, NetworkViewID::Scene(9, 4));
    view->SetStateSynchronization(NetworkView::kSyncUnreliable);
    std::vector<uint8_t> bytes = WriteBytes(*view);
    // The component's game object, the enabled byte padded to four, the mode, the observed
    // reference and the id's two stored words.
    ASSERT_EQ(bytes.size(), 8u + 4u + 4u + 8u + 8u);
    // Byte 12 is the low byte of the mode, 24 that of the id's number and 28 that of its type, 1
    // for a scene id. The prefix 4 has no place in these 32 bytes.
    EXPECT_EQ(bytes[12], 2);
    EXPECT_EQ(bytes[24], 9);
    EXPECT_EQ(bytes[28], 1);
    NetworkView* loaded = ProduceObject<NetworkView>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(loaded);
    ReadBytes(*loaded, bytes);
    EXPECT_EQ(loaded->GetStateSynchronization(), NetworkView::kSyncUnreliable);
    // The number returns with prefix 0; a level's prefix is put on when a loaded view awakes in
    // play mode.
    EXPECT_EQ(loaded->GetViewID(), NetworkViewID::Scene(9, 0));
    EXPECT_EQ(loaded->GetObserved(), view->GetObserved());
    DeleteObject(loaded);
}

// Outside play mode, awake gives a view the lowest free scene id when its own is unassigned,
// already taken or allocated. The four views, made in turn, therefore end up with 1, 2, 3 and 4.
TEST_F(NetworkViewStateTest, AwakeGivesSceneIdsFixesDuplicatesAndStampsTheLevelPrefixOnLoadedViews)
{
    NetworkManager* server = StartServer();
    SetIsInPlayMode(false);
    NetworkView* first = NewView(server, NetworkViewID::Unassigned());
    NetworkView* second = NewView(server, NetworkViewID::Unassigned());
    NetworkView* duplicate = NewView(server, NetworkViewID::Scene(1));
    NetworkView* allocated = NewView(server, NetworkViewID::Allocated(7));
    EXPECT_EQ(first->GetViewID(), NetworkViewID::Scene(1));
    EXPECT_EQ(second->GetViewID(), NetworkViewID::Scene(2));
    EXPECT_EQ(duplicate->GetViewID(), NetworkViewID::Scene(3));
    EXPECT_EQ(allocated->GetViewID(), NetworkViewID::Scene(4));
    // Only the taken and the allocated id are reported as fixed; the two unassigned ones are
    // filled in without such a line.
    EXPECT_EQ(Count("Fixing invalid scene view ID SceneID: 1 Level Prefix: 0"), 1);
    EXPECT_EQ(Count("Fixing invalid scene view ID AllocatedID: 7"), 1);
    SetIsInPlayMode(true);
    // The prefix must be set before the awake that stamps it. The scene number 1 stays as it was.
    server->SetLevelPrefix(6);
    SetManagerAtIndex(kNetworkManager, server);
    first->AwakeAfterLoad(1);
    SetManagerAtIndex(kNetworkManager, nullptr);
    EXPECT_EQ(first->GetViewID(), NetworkViewID::Scene(1, 6));
}

TEST_F(NetworkViewStateTest, ADisabledViewLeavesTheListsAndIsNotFound)
{
    NetworkManager* server = StartServer();
    NetworkView* synchronised = NewView(server, NetworkViewID::Allocated(1));
    NetworkView* plain = NewView(server, NetworkViewID::Allocated(2));
    SetManagerAtIndex(kNetworkManager, server);
    EXPECT_EQ(server->GetSynchronisedViews().size(), 2u);
    // The mode changes while the view is disabled, so enabling it again has to put it in the list
    // that fits its new mode.
    plain->SetEnabled(false);
    plain->SetStateSynchronization(NetworkView::kSyncOff);
    plain->SetEnabled(true);
    SetManagerAtIndex(kNetworkManager, server);
    EXPECT_EQ(server->GetSynchronisedViews().size(), 1u);
    EXPECT_EQ(server->GetUnsynchronisedViews().size(), 1u);
    synchronised->SetEnabled(false);
    // A disabled view cannot be found by its id, yet GetAllViews below still counts both.
    EXPECT_EQ(server->FindView(NetworkViewID::Allocated(1)), nullptr);
    EXPECT_EQ(server->FindView(NetworkViewID::Allocated(2)), plain);
    EXPECT_EQ(server->GetAllViews().size(), 2u);
    SetManagerAtIndex(kNetworkManager, nullptr);
}

TEST_F(NetworkViewStateTest, StoredValuesOutOfRangeAreResetWithOneLineNamingTheObjectAndTheField)
{
    NetworkManager* server = StartServer();
    NetworkView* view = NewView(server, NetworkViewID::Scene(9));
    view->GetGameObject().SetName("Stored");
    const std::vector<uint8_t> stored = WriteBytes(*view);
    const uint32_t transformID = static_cast<uint32_t>(view->GetObserved()->GetInstanceID());
    // An object that is no component, and a view (a component that cannot be observed).
    const uint32_t gameObjectID = static_cast<uint32_t>(view->GetGameObject().GetInstanceID());
    const uint32_t viewID = static_cast<uint32_t>(view->GetInstanceID());
    // Offsets in the stored form: the mode follows 8 bytes of game object and 4 of enabled flag,
    // the observed reference comes next, and the id's type is the last word.
    enum : size_t { kMode = 12, kObserved = 16, kIDType = 28 };
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
        int mode;
        NetworkViewID id;
        bool observes;
        const char* line;
    } cases[] = {
        {"a mode as stored", kMode, 2, 2, NetworkViewID::Scene(9), true, nullptr},
        {"the largest mode", kMode, 0x7FFFFFFFu, 1, NetworkViewID::Scene(9), true,
         "The network view of 'Stored': m_StateSynchronization 2147483647 is not a synchronisation mode; it was reset to 1 (reliable delta compressed)"},
        {"mode -1", kMode, 0xFFFFFFFFu, 1, NetworkViewID::Scene(9), true, "The network view of 'Stored': m_StateSynchronization -1 is not"},
        {"id type 77", kIDType, 77, 1, NetworkViewID::Unassigned(), true,
         "The network view of 'Stored': m_ViewID has type 77, which is neither allocated (0) nor scene (1); it was reset to the unassigned id"},
        {"its transform", kObserved, transformID, 1, NetworkViewID::Scene(9), true, nullptr},
        {"a missing object", kObserved, 9999, 1, NetworkViewID::Scene(9), false,
         "The network view of 'Stored': its observed object (m_Observed) is missing; the view synchronises nothing"},
        {"a game object", kObserved, gameObjectID, 1, NetworkViewID::Scene(9), false,
         "The network view of 'Stored': its observed object (m_Observed) is no component; the view synchronises nothing"},
        {"a network view", kObserved, viewID, 1, NetworkViewID::Scene(9), false,
         "The network view of 'Stored': its observed object (m_Observed) cannot be synchronised; the view synchronises nothing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NetworkTestEvents().clear();
        // Works on a fresh copy, so a case changes one field and nothing is carried over from the
        // case before.
        std::vector<uint8_t> bytes = stored;
        // The stored form has the low byte first: 77 becomes 4D 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
        NetworkView* loaded = ProduceObject<NetworkView>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(loaded);
        ReadBytes(*loaded, bytes);
        EXPECT_EQ(loaded->GetStateSynchronization(), c.mode);
        EXPECT_EQ(loaded->GetViewID(), c.id);
        // The stored bytes name the first view's game object as this one's.
        SetManagerAtIndex(kNetworkManager, server);
        loaded->AwakeAfterLoad(0);
        // The second awake must add no line; the count of 1 below covers both calls.
        loaded->AwakeAfterLoad(0);
        SetManagerAtIndex(kNetworkManager, nullptr);
        EXPECT_EQ(loaded->GetObserved() != nullptr, c.observes);
        if (c.line != nullptr)
        {
            EXPECT_EQ(Count(c.line), 1);
        }
        // Counts the lines about any field, so a bad value must not set off a complaint about
        // another one.
        EXPECT_EQ(Count("The network view of"), c.line != nullptr ? 1 : 0);
        DeleteObject(loaded);
    }
}

TEST_F(NetworkViewStateTest, ThirtyThousandInitialStatesReachAJoiningClientWholeAndInOrderAtItsPace)
{
    NetworkManager* server = StartServer();
    BarePeer* bare = ConnectBareClient(server);
    const int views = 30000;
    std::vector<NetworkViewID> ids;
    for (int i = 0; i < views; ++i)
    {
        // Ids from the server's own stock make it the owner of the views, so their states are
        // meant for the client.
        ids.push_back(server->AllocateViewID());
        NewView(server, ids.back());
    }
    NetworkTestEvents().clear();
    // One pass puts all 30,000 initial states on the way at once, far more than the client takes
    // in a round.
    SendPass(server);
    // Ids of the server's own. The client takes at most 500 packets a round, as a frame's budget would.
    std::vector<int> order;
    std::vector<size_t> lengths;
    bool lost = false;
    // Bounded by rounds, so a state that never arrives ends in a failed size check rather than a
    // hang.
    for (int round = 0; round < 20000 && order.size() < size_t(views) && !lost; ++round)
    {
        Frame(server);
        std::deque<NetworkKit::Packet*> taken;
        // Takes packets straight from the kit instead of through Drain, which has no limit. Each
        // packet has to be handed back with Deallocate after its contents were read.
        bare->Peer().Receive(taken, 500);
        for (NetworkKit::Packet* packet : taken)
        {
            // A peer's message could start with the same byte; kitEvent tells the kit's own notice
            // of a lost connection from it.
            lost = lost || (packet->kitEvent && packet->data()[0] == NetworkKit::kIdConnectionLost);
            if (NetworkKit::MessageIdOf(packet->data(), packet->length()) == kMsgStateInitial && packet->length() > 10)
            {
                BitStream in(packet->data() + 10, packet->length() - 10);
                NetworkViewID id;
                ASSERT_TRUE(id.Read(in));
                order.push_back(int(id.id));
                lengths.push_back(packet->length());
            }
            bare->Peer().Deallocate(packet);
        }
        // Sleeps only when nothing was waiting, so a full queue is emptied without delay.
        if (taken.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(lost);
    ASSERT_EQ(order.size(), size_t(views));
    for (int i = 0; i < views; ++i)
    {
        // Together with the equal sizes, matching each position with the allocated ids rules out
        // lost, repeated and reordered states.
        ASSERT_EQ(order[size_t(i)], int(ids[size_t(i)].id)) << i;
        // The stamp, the id and a transform's state after it.
        ASSERT_GT(lengths[size_t(i)], 10u + 2u);
    }
    EXPECT_TRUE(bare->Peer().IsConnected(AddressOf(server)));
    EXPECT_EQ(server->GetPlayers().size(), 1u);
    EXPECT_EQ(Count("Failed to send initial update"), 0);
}

TEST_F(NetworkViewStateTest, AFloodOfStatesAViewCannotTakeIsOneLineAKindAndThenTheMinutesCount)
{
    // Debug level 0 keeps the list down to refusals and the marker, which the total of 5 further
    // down relies on.
    NetworkManager* server = NewManager(0);
    ASSERT_EQ(server->InitializeServer(8, 0, false), 0);
    BarePeer* bare = ConnectBareClient(server);
    // Views of the bare client's own ids (its batches start at 50).
    NetworkView* plain = NewView(server, NetworkViewID::Allocated(50));
    plain->SetStateSynchronization(NetworkView::kSyncUnreliable);
    // Left in the default delta mode, so an update without an earlier initial state is refused.
    NetworkView* delta = NewView(server, NetworkViewID::Allocated(51));
    NetworkView* unobserved = NewView(server, NetworkViewID::Allocated(52));
    unobserved->SetStateSynchronization(NetworkView::kSyncUnreliable);
    unobserved->SetObserved(nullptr);
    // Builds a state update with plain floats. An empty list gives just the message id and the
    // view id, which is enough for refusals that do not depend on the payload.
    auto state = [](NetworkView* view, std::vector<float> floats) {
        BitStream message;
        message.WriteUInt8(kMsgStateUpdate);
        view->GetViewID().Write(message);
        for (float value : floats)
        {
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            message.WriteUInt32(bits);
        }
        return message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        BitStream message;
        std::string line;
    } cases[] = {
        {"a short state", state(plain, {5, 5, 5}), "Dropped a transform state that is too short"},
        {"a value that is not finite", state(plain, {nan, 0, 0, 0, 0, 0, 1, 1, 1, 1}),
         "Dropped a transform state holding a value that is not finite"},
        {"a delta update before any initial state", state(delta, {}),
         "Received state update for view ID AllocatedID: 51 but no initial state has ever been sent. Ignoring message.\n"},
        {"a view whose observed object is gone", state(unobserved, {}),
         "Receiving state for an object whose network view exists but the observed object no longer exists"},
    };
    const int each = 500;
    NetworkTestEvents().clear();
    // The four kinds take turns, so no message follows one of its own kind. One line each is
    // possible only if repeats are tracked by kind and not just against the last line.
    for (int i = 0; i < each; ++i)
        for (const Case& c : cases)
            ASSERT_TRUE(bare->Peer().Send(c.message, NetworkKit::kReliableOrdered, AddressOf(server)));
    // Sent last on the same ordered channel, so once its line shows up, all 2,000 states before it
    // have been handled.
    BitStream end;
    end.WriteUInt8(231);
    ASSERT_TRUE(bare->Peer().Send(end, NetworkKit::kReliableOrdered, AddressOf(server)));
    ASSERT_TRUE(PumpUntil([&] { return Count("Unhandled message 231 from") == 1; }, 4000));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Count(c.line), 1);
    }
    // One line a kind and the marker's, for 2,001 messages.
    EXPECT_EQ(NetworkTestEvents().size(), 5u);
    NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
    // The summary comes from a frame that runs after the interval has passed. Each kind logged its
    // first refusal, which leaves 4 x 499 = 1996 to report.
    Frame(server);
    EXPECT_EQ(Count("... and " + std::to_string(4 * (each - 1)) + " more refusals from 1 address in the last minute"), 1);
    // The short states carried a position of 5, and none of it reached the transform.
    EXPECT_EQ(TransformOfView(plain).GetLocalPosition().x, 0.0f);
}

TEST_F(NetworkViewStateTest, AtDebugLevelOneAFloodOfStatesOfADisabledGroupIsOneLine)
{
    NetworkManager* server = NewManager(1);
    ASSERT_EQ(server->InitializeServer(8, 0, false), 0);
    BarePeer* bare = ConnectBareClient(server);
    NetworkView* view = NewView(server, NetworkViewID::Allocated(50), 3);
    // Turns off group 3 for player 1, the bare client. The view is in that group, so its states
    // are refused although the client owns the view.
    server->SetReceivingEnabled(1, 3, false);
    BitStream message;
    message.WriteUInt8(kMsgStateUpdate);
    view->GetViewID().Write(message);
    NetworkTestEvents().clear();
    // The message has no state after the view id; the group is refused before a missing payload
    // could matter.
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(bare->Peer().Send(message, NetworkKit::kReliableOrdered, AddressOf(server)));
    BitStream end;
    end.WriteUInt8(231);
    ASSERT_TRUE(bare->Peer().Send(end, NetworkKit::kReliableOrdered, AddressOf(server)));
    ASSERT_TRUE(PumpUntil([&] { return Count("Unhandled message 231 from") == 1; }, 4000));
    EXPECT_EQ(Count("Received state update for view 'AllocatedID: 50' and ignored it because the channel 3 is disabled.\n"), 1);
    NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
    Frame(server);
    // Of 500 refusals the first was logged in full, so 499 remain for the summary.
    EXPECT_EQ(Count("... and 499 more refusals from 1 address in the last minute"), 1);
}
