// Prefabs instantiated across managers and bare kit peers on 127.0.0.1.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRefusalLog.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Tests/Runtime/Network/NetworkPeersFixture.h"

namespace
{
using NetworkKit::BitStream;

// The parameters of "__RPCNetworkInstantiate" as a peer writes them.
BitStream InstantiateCall(int group, uint32_t assetWord, int componentIndex, const std::vector<NetworkViewID>& ids)
{
    BitStream stream;
    StatePacker packer(stream, false);
    packer.SerializeInt(group);
    for (int i = 0; i < 4; ++i)
    {
        int32_t word = i == 0 ? int32_t(assetWord) : 0;
        packer.SerializeInt(word);
    }
    char index = static_cast<char>(componentIndex);
    packer.SerializeChar(index);
    Vector3f position(1.0f, 2.0f, 3.0f);
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    packer.SerializeVector3(position);
    packer.SerializeQuaternion(rotation);
    int32_t count = int32_t(ids.size());
    packer.SerializeInt(count);
    for (NetworkViewID id : ids)
        packer.SerializeViewID(id);
    return stream;
}
} // namespace

class NetworkInstantiateTest : public NetworkPeersTest
{
protected:
    // A prefab with a view on its root and one on its child, listed under asset word 7 in every
    // manager; made outside any manager, so its own views are in no list.
    Varav::GameObject* MakePrefab()
    {
        NetworkView* root = NewView(nullptr, NetworkViewID::Unassigned());
        NetworkView* child = NewView(nullptr, NetworkViewID::Unassigned());
        child->GetGameObject().GetTransformPtr()->SetParent(root->GetGameObject().GetTransformPtr());
        m_Prefab = &root->GetGameObject();
        m_Prefab->SetName("Lamp");
        return m_Prefab;
    }
    void List(NetworkManager* manager)
    {
        NetworkAssetGUID asset;
        asset.data[0] = 7;
        manager->GetAssetToPrefab()[asset] = PPtr<Varav::GameObject>(m_Prefab);
        manager->AwakeAfterLoad(0);
    }
    size_t ClonedViews(NetworkManager* manager) const { return manager->GetAllViews().size(); }

    Varav::GameObject* m_Prefab = nullptr;
};

TEST_F(NetworkInstantiateTest, AComponentPrefabMakesTheWholePrefabHereAndOnTheClientWithTheSameIds)
{
    MakePrefab();
    NetworkManager* server = StartServer();
    NetworkManager* client = ConnectClient(server);
    List(server);
    List(client);
    Varav::Component* reference = m_Prefab->FindComponentDerived(NetworkView::kClassID);
    SetManagerAtIndex(kNetworkManager, server);
    Object* made = server->NetworkInstantiate(*reference, Vector3f(4.0f, 0.0f, 0.0f), Quaternionf(), 0);
    SetManagerAtIndex(kNetworkManager, nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->IsDerivedFrom(NetworkView::kClassID)) << "the clone of the referenced component";
    NetworkView* madeView = static_cast<NetworkView*>(made);
    EXPECT_EQ(madeView->GetViewID(), NetworkViewID::Allocated(1));
    EXPECT_EQ(madeView->GetGameObject().GetTransformPtr()->GetChildrenCount(), 1);
    EXPECT_EQ(ClonedViews(server), 2u);
    EXPECT_EQ(server->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server->GetRPCBuffer()[0].viewID, NetworkViewID::Allocated(1));
    ASSERT_TRUE(PumpUntil([&] { return ClonedViews(client) == 2; }));
    SetManagerAtIndex(kNetworkManager, client);
    NetworkView* onClient = client->FindView(NetworkViewID::Allocated(2));
    SetManagerAtIndex(kNetworkManager, nullptr);
    ASSERT_NE(onClient, nullptr);
    EXPECT_EQ(onClient->GetGameObject().GetTransformPtr()->GetParent()->GetPosition().x, 4.0f);
}

TEST_F(NetworkInstantiateTest, InstantiatingNeedsAConnectionAndAListedPrefab)
{
    MakePrefab();
    NetworkManager* server = NewManager();
    EXPECT_EQ(server->NetworkInstantiate(*m_Prefab, Vector3f(0, 0, 0), Quaternionf(), 0), nullptr);
    EXPECT_EQ(Count("Failed Network.Instantiate because we are not connected."), 1);
    EXPECT_EQ(server->InitializeServer(2, 0, false), 0);
    EXPECT_EQ(server->NetworkInstantiate(*m_Prefab, Vector3f(0, 0, 0), Quaternionf(), 0), nullptr);
    EXPECT_EQ(Count("The object Lamp must be a prefab in the project view."), 1);
    EXPECT_TRUE(server->GetRPCBuffer().empty());
}

TEST_F(NetworkInstantiateTest, CallsFromAClientPeerByIdsGroupAndPrefab)
{
    MakePrefab();
    NetworkManager* server = StartServer();
    List(server);
    BarePeer* bare = ConnectBareClient(server);
    server->SetReceivingEnabled(1, 3, false);
    struct Case
    {
        const char* what;
        BitStream call;
        const char* line;
        size_t views;
        size_t buffered;
    } cases[] = {
        {"its own ids", InstantiateCall(0, 7, 255, {NetworkViewID::Allocated(50), NetworkViewID::Allocated(51)}), nullptr, 2, 1},
        {"one id short", InstantiateCall(0, 7, 255, {NetworkViewID::Allocated(52)}),
         "Network.Instantiate received non-matching number of view id's as contained in prefab", 4, 2},
        {"the server's ids", InstantiateCall(0, 7, 255, {NetworkViewID::Allocated(1), NetworkViewID::Allocated(2)}),
         "Refused a network instantiation from player 1: its prefab is not listed or its view ids are not its own", 4, 2},
        {"a scene id", InstantiateCall(0, 7, 255, {NetworkViewID::Scene(1), NetworkViewID::Allocated(53)}),
         "Refused a network instantiation from player 1", 4, 2},
        {"an unlisted prefab", InstantiateCall(0, 9, 255, {NetworkViewID::Allocated(54), NetworkViewID::Allocated(55)}),
         "Refused a network instantiation from player 1", 4, 2},
        {"a disabled group", InstantiateCall(3, 7, 255, {NetworkViewID::Allocated(56), NetworkViewID::Allocated(57)}),
         "Network.Instantiate was ignored since the group of the network view is disabled.", 4, 2},
        {"a count past its bytes", InstantiateCall(0, 7, 255, {}), nullptr, 4, 2},
    };
    // The last case claims a thousand ids and carries none.
    {
        BitStream& cut = cases[6].call;
        BitStream rewritten(cut.GetData(), cut.GetNumberOfBytesUsed() - 4);
        rewritten.WriteUInt32(1000);
        cut = rewritten;
        cases[6].line = "Dropped a malformed network instantiation from 127.0.0.1:";
    }
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NetworkTestEvents().clear();
        // A refusal of a kind logged a moment ago would only be counted.
        NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
        ASSERT_TRUE(bare->Peer().SendRpc("__RPCNetworkInstantiate", c.call, NetworkKit::kReliableOrdered, AddressOf(server), nullptr));
        if (c.line != nullptr)
            ASSERT_TRUE(PumpUntil([&] { return Count(c.line) == 1; }));
        else
            ASSERT_TRUE(PumpUntil([&] { return ClonedViews(server) == c.views; }));
        EXPECT_EQ(ClonedViews(server), c.views);
        EXPECT_EQ(server->GetRPCBuffer().size(), c.buffered);
    }
    // The short call's first view took the id, the second kept the prefab's.
    SetManagerAtIndex(kNetworkManager, server);
    EXPECT_NE(server->FindView(NetworkViewID::Allocated(52)), nullptr);
    SetManagerAtIndex(kNetworkManager, nullptr);
    EXPECT_EQ(server->GetRPCBuffer()[0].sender, 1);
}

TEST_F(NetworkInstantiateTest, AViewIdIsTakenOnceAndThePlayersAllowanceGrowsWithTheViewsHeld)
{
    MakePrefab();
    NetworkManager* server = StartServer();
    List(server);
    BarePeer* bare = ConnectBareClient(server);
    const std::vector<NetworkViewID> first = {NetworkViewID::Allocated(50), NetworkViewID::Allocated(51)};
    auto send = [&](const std::vector<NetworkViewID>& ids) {
        return bare->Peer().SendRpc("__RPCNetworkInstantiate", InstantiateCall(0, 7, 255, ids), NetworkKit::kReliableOrdered,
                                    AddressOf(server), nullptr);
    };
    const std::string inUse = "Refused a network instantiation from " + server->GetPlayers()[0].address.ToString() + ": view id '";
    struct Case
    {
        const char* what;
        std::vector<NetworkViewID> ids;
        int repeats;
        const char* idText;
        size_t views;
    } cases[] = {
        {"its own new ids", first, 1, nullptr, 2},
        // A client instantiating again and again with the same ids of its own.
        {"the same ids, 300 times", first, 300, "AllocatedID: 50", 2},
        {"one new id named twice", {NetworkViewID::Allocated(60), NetworkViewID::Allocated(60)}, 1, "AllocatedID: 60", 2},
        {"a new id and one in use", {NetworkViewID::Allocated(61), NetworkViewID::Allocated(51)}, 1, "AllocatedID: 51", 2},
        {"its own next new ids", {NetworkViewID::Allocated(52), NetworkViewID::Allocated(53)}, 1, nullptr, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NetworkTestEvents().clear();
        NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
        const size_t buffered = server->GetRPCBuffer().size();
        for (int i = 0; i < c.repeats; ++i)
            ASSERT_TRUE(send(c.ids));
        // A marker behind the calls: an unlisted prefab's refusal comes once they are all handled.
        ASSERT_TRUE(bare->Peer().SendRpc("__RPCNetworkInstantiate", InstantiateCall(0, 9, 255, {NetworkViewID::Allocated(99)}),
                                         NetworkKit::kReliableOrdered, AddressOf(server), nullptr));
        ASSERT_TRUE(PumpUntil([&] { return Count("its prefab is not listed or its view ids are not its own") == 1; }));
        EXPECT_EQ(ClonedViews(server), c.views);
        EXPECT_EQ(Count(inUse), c.idText != nullptr ? 1 : 0);
        if (c.idText != nullptr)
        {
            EXPECT_EQ(Count(inUse + c.idText + "' is in use"), 1);
        }
        EXPECT_EQ(server->GetRPCBuffer().size(), buffered + (c.idText != nullptr ? 0u : 1u));
        // Only the views the server holds count towards the player's allowance, each id once.
        const std::map<int, size_t> owned = server->CountViewsByOwner();
        EXPECT_EQ(owned.count(1) != 0 ? owned.at(1) : 0u, c.views);
    }
    // A view a script gave an id in use sends as the first one: it adds nothing to the allowance.
    NewView(server, NetworkViewID::Allocated(52));
    EXPECT_EQ(server->CountViewsByOwner().at(1), 4u);
}

TEST_F(NetworkInstantiateTest, AClientRefusesAnInstantiationFromItsServerNamingAnIdItHolds)
{
    MakePrefab();
    NetworkManager* server = StartServer();
    NetworkManager* client = ConnectClient(server);
    List(server);
    List(client);
    const NetworkKit::Address toClient = server->GetPlayers()[0].address;
    auto forward = [&](const std::vector<NetworkViewID>& ids) {
        ASSERT_TRUE(server->GetPeer().SendRpc("__RPCNetworkInstantiate", InstantiateCall(0, 7, 255, ids), NetworkKit::kReliableOrdered,
                                              toClient, nullptr));
    };
    forward({NetworkViewID::Allocated(1), NetworkViewID::Allocated(2)});
    ASSERT_TRUE(PumpUntil([&] { return ClonedViews(client) == 2; }));
    forward({NetworkViewID::Allocated(2), NetworkViewID::Allocated(3)});
    forward({NetworkViewID::Allocated(3), NetworkViewID::Allocated(4)});
    ASSERT_TRUE(PumpUntil([&] { return ClonedViews(client) == 4; }));
    EXPECT_EQ(Count("Refused a network instantiation from " + client->GetPlayers()[0].address.ToString() +
                    ": view id 'AllocatedID: 2' is in use"),
              1);
}

TEST_F(NetworkInstantiateTest, AFloodOfInstantiationsTheServerCannotMakeIsOneLineAKindAndThenTheMinutesCount)
{
    MakePrefab();
    NetworkManager* server = NewManager(0);
    ASSERT_EQ(server->InitializeServer(8, 0, false), 0);
    List(server);
    BarePeer* bare = ConnectBareClient(server);
    struct Case
    {
        const char* what;
        BitStream call;
        const char* line;
    } cases[] = {
        {"a component index past the prefab's", InstantiateCall(0, 7, 9, {NetworkViewID::Allocated(60), NetworkViewID::Allocated(61)}),
         "Network.Instantiate component index is out of bounds."},
        // Made, with the prefab's own ids on its views.
        {"no ids for the prefab's two views", InstantiateCall(0, 7, 255, {}),
         "Network.Instantiate received non-matching number of view id's as contained in prefab"},
        {"a malformed call", BitStream(), "Dropped a malformed network instantiation from "},
    };
    const int each = 200;
    NetworkTestEvents().clear();
    for (int i = 0; i < each; ++i)
        for (const Case& c : cases)
            ASSERT_TRUE(bare->Peer().SendRpc("__RPCNetworkInstantiate", c.call, NetworkKit::kReliableOrdered, AddressOf(server), nullptr));
    ASSERT_TRUE(bare->Peer().SendRpc("__RPCNetworkInstantiate", InstantiateCall(0, 9, 255, {}), NetworkKit::kReliableOrdered, AddressOf(server),
                                     nullptr));
    ASSERT_TRUE(PumpUntil([&] { return Count("its prefab is not listed or its view ids are not its own") == 1; }, 4000));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Count(c.line), 1);
    }
    EXPECT_EQ(NetworkTestEvents().size(), 4u);
    EXPECT_EQ(ClonedViews(server), size_t(2 * each));
    NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
    Frame(server);
    EXPECT_EQ(Count("... and " + std::to_string(3 * (each - 1)) + " more refusals from 1 address in the last minute"), 1);
}
