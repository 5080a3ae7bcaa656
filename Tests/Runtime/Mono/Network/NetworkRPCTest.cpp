// Script RPCs between managers in one process on 127.0.0.1: arguments checked against the
// declaration on the sender, packed, and unpacked and called on the receiver.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRefusalLog.h"
#include "Runtime/Network/NetworkScriptState.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Tests/Runtime/Mono/Network/NetworkPeerFixture.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Adds the sending side to the fixture: argument arrays are made by the managed Args class, and
// Send hands them to a view while its manager is the current one.
class NetworkRPCTest : public NetworkPeerFixture
{
protected:
    // The name selects a static method without parameters whose result is the argument array, so
    // the element types are those the managed code put in.
    MonoArray* Args(const char* name)
    {
        return reinterpret_cast<MonoArray*>(CallStatic(m_World.Script("Args"), name));
    }
    MonoArray* One(int n)
    {
        // Mono takes a value-type argument as a pointer to it, so n has to live until the call
        // returns, which a parameter of this method does.
        void* args[] = {&n};
        return reinterpret_cast<MonoArray*>(CallStatic(m_World.Script("Args"), "One", args, 1));
    }
    // SendRPC runs to its end before this returns, so its refusals, and any call run on the sender
    // itself, can be checked without pumping a frame. In these tests mode 0 runs the call on the
    // other peer only, and mode 2 on the sender as well.
    void Send(const Peer& from, const char* name, int mode, MonoArray* args)
    {
        SetManagerAtIndex(kNetworkManager, from.manager);
        from.view->SendRPC(name, mode, args);
        SetManagerAtIndex(kNetworkManager, nullptr);
    }
};

TEST_F(NetworkRPCTest, TheWalkRegistersOnlyTheMethodsWithTheAttribute)
{
    // No server is started: adding the script is enough for its methods to be walked.
    NewPeer("walked");
    const std::set<std::string>& names = GetScriptRPCNames();
    for (const char* name : {"Hello", "Count", "Triple", "Points", "Mixed", "Say", "Names", "Flat"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // Plain is a method of Caller without the attribute; sending it is refused by name in the next
    // test.
    EXPECT_EQ(names.count("Plain"), 0u);
    EXPECT_EQ(names.count("Awake"), 0u);
}

TEST_F(NetworkRPCTest, RefusedArgumentsLogTheirMessageAndSendNothing)
{
    Peer server = Server();
    // Connected so that there is somebody to receive a call that slips through. The variable may
    // go unused, since the fixture's m_Managers keeps the manager alive and pumped.
    [[maybe_unused]] Peer client = Client(server, "client");
    struct Case
    {
        // Method is what gets called, args the Args method that builds its array. The mismatch
        // message is worded differently for a declaration with one parameter ("rpc declaration")
        // and one with three ("RPC declaration"), so both have a row.
        const char* method;
        const char* args;
        const char* line;
    } cases[] = {
        {"Count", "Two", "Sending RPC 'Count' failed because the number of supplied parameters doesn't match the rpc declaration. Expected 1 but got 2 parameters."},
        {"Triple", "Two", "Sending RPC 'Triple' failed because the number of supplied parameters doesn't match the RPC declaration. Expected 3 but got 2 parameters."},
        {"Count", "Null", "Sending RPC failed because 'Count' parameter 0 was null"},
        {"Count", "Text", "Sending RPC failed because 'Count' parameter 0 didn't match the RPC declaration. Expected 'Int32' but got 'String'"},
        {"Flat", "Flat", "Sending RPC failed because 'Flat' parameter 0 (Vector2) is not supported."},
        {"Names", "Names", "Sending RPC failed because 'Names' parameter 0 (String[]) is not supported."},
        {"Plain", "Text", "RPC call failed because the function 'Plain' in 'Caller' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration"},
        {"Missing", "Text", "RPC call failed because the function 'Missing' does not exist in the any script attached to'server'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        Send(server, c.method, 0, Args(c.args));
        // Exactly one, so a refusal reported twice fails as well.
        EXPECT_EQ(ScriptingLogCapture::CountLogged(c.line), 1);
    }
    // That nothing arrives can only be shown by waiting: 25 rounds with a sleep of 2 ms each, at
    // least 50 ms.
    Settle();
    EXPECT_EQ(m_World.TakeTrace(), "") << "nothing reached the client";
}

TEST_F(NetworkRPCTest, CallsArriveWithTheirValuesAndTheSender)
{
    Peer server = Server();
    Peer client = Client(server, "client");
    struct Case
    {
        // The trace begins with the name of the object that ran the call, here the server's. The
        // "from 1" in the first row is the client's player number; the server is player 0.
        const char* method;
        const char* args;
        const char* trace;
    } cases[] = {
        {"Hello", "Hello", "server hello hi 2 from 1"},
        {"Points", "Points", "server points 2 6"},
        {"Mixed", "Mixed", "server mixed True 2.5 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        Send(client, c.method, 0, Args(c.args));
        std::string trace;
        // Each call is waited for before the next is sent, so the traces of two rows cannot run
        // together.
        ASSERT_TRUE(PumpUntil([&] { return !(trace = m_World.TakeTrace()).empty(); }));
        EXPECT_EQ(trace, c.trace);
    }
}

TEST_F(NetworkRPCTest, ALongStringIsReportedAndStillSentCutToTheLimit)
{
    Peer server = Server();
    Peer client = Client(server, "client");
    Send(client, "Say", 0, Args("Long"));
    // The sender logs this during the call, before any frame is pumped.
    EXPECT_EQ(ScriptingLogCapture::CountLogged("Strings sent via RPC calls may not be larger than 4096 UTF8 characters"), 1);
    std::string trace;
    ASSERT_TRUE(PumpUntil([&] { return !(trace = m_World.TakeTrace()).empty(); }));
    // The script reports the length it received, which shows that the string was cut to 4096 and
    // not dropped.
    EXPECT_EQ(trace, "server say 4096");
}

TEST_F(NetworkRPCTest, ModeAllRunsOnTheSenderFirst)
{
    Peer server = Server();
    [[maybe_unused]] Peer client = Client(server, "client");
    Send(server, "Count", 2, One(5));
    // Taken before any frame is pumped, so only the sender can have left it. Taking it also clears
    // the way for the wait below to catch the client's own trace.
    EXPECT_EQ(m_World.TakeTrace(), "server count 5");
    std::string trace;
    ASSERT_TRUE(PumpUntil([&] { return !(trace = m_World.TakeTrace()).empty(); }));
    EXPECT_EQ(trace, "client count 5");
}

TEST_F(NetworkRPCTest, OnlyTheFirstScriptThatTakesTheCallRunsIt)
{
    // In the first row Caller takes the call, and SecondCounter must stay silent. In the second
    // the first script throws, so the call passes on to the next one, which traces "second 3".
    struct Case
    {
        std::vector<const char*> scripts;
        const char* trace;
    } cases[] = {
        {{"Caller", "SecondCounter"}, "receiver count 3"},
        {{"ThrowingCounter", "SecondCounter"}, "receiver second 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        Peer server = Server(c.scripts);
        // The client keeps the same scripts in both rows, as its own object must declare Count for
        // the sender's check to let the call out.
        Peer client = Client(server, "client", {"Caller", "SecondCounter"});
        server.view->GetGameObject().SetName("receiver");
        Send(client, "Count", 0, One(3));
        std::string trace;
        ASSERT_TRUE(PumpUntil([&] { return !(trace = m_World.TakeTrace()).empty(); }));
        // A script that wrongly ran as well would add to the trace, so anything that comes during
        // the settling is joined on before comparing.
        Settle();
        EXPECT_EQ(trace + m_World.TakeTrace(), c.trace);
        // m_Managers keeps the peers of a finished row and PumpUntil goes on running them, so they
        // are disconnected before the next row starts its own server.
        for (NetworkManager* manager : m_Managers)
            manager->Disconnect(0, true);
    }
}

TEST_F(NetworkRPCTest, APeersUnregisteredNameOrOversizedArrayRunsNothing)
{
    Peer server = Server();
    Peer client = Client(server, "client");
    // A client's player list holds the server as its first entry.
    const NetworkKit::Address to = client.manager->GetPlayers()[0].address;
    // Written by hand because SendRPC would refuse such a call on the sender. The layout is the
    // view id, three bits of mode, then the arguments: here an array length of 1,000,000,000 with
    // no elements behind it.
    NetworkKit::BitStream parameters;
    NetworkViewID::Scene(1).Write(parameters);
    const uint8_t mode = 0;
    parameters.WriteBitsRightAligned(&mode, 3);
    parameters.WriteUInt32(1000000000u);
    // Both calls go out reliable and ordered, so once the refusal of the second is logged, the
    // first has been handled too and needs no wait of its own.
    ASSERT_TRUE(client.manager->GetPeer().SendRpc("Unknown", parameters, NetworkKit::kReliableOrdered, to, nullptr));
    ASSERT_TRUE(client.manager->GetPeer().SendRpc("Points", parameters, NetworkKit::kReliableOrdered, to, nullptr));
    ASSERT_TRUE(PumpUntil([&] {
        return ScriptingLogCapture::EntryContaining("Failed to invoke arriving RPC method because the parameters didn't match the function declaration. 'Points' of 'Caller'.");
    }));
    EXPECT_TRUE(ScriptingLogCapture::EntryContaining("Unregistered RPC name from 127.0.0.1:"));
    EXPECT_EQ(m_World.TakeTrace(), "");
}

TEST_F(NetworkRPCTest, ARunOfCallsAScriptCannotTakeIsOneLineEachKindAndAMinutesCount)
{
    // The server's object has only the throwing counter: a call without its parameter, a name of
    // no script there, and a call whose script throws, 3,000 of each.
    NetworkKit::SetTimeMs(7000000);
    Peer server = Server({"ThrowingCounter"});
    Peer client = Client(server, "client");
    const NetworkKit::Address to = client.manager->GetPlayers()[0].address;
    // Packs a call directly, past the sender's checks. Without the parameter the stream ends after
    // the mode bits, so the receiver finds nothing to read for Count's argument.
    auto call = [&](const char* name, const NetworkViewID& id, bool withParameter) {
        NetworkKit::BitStream parameters;
        id.Write(parameters);
        const uint8_t mode = 0;
        parameters.WriteBitsRightAligned(&mode, 3);
        if (withParameter)
            parameters.WriteUInt32(3);
        return client.manager->GetPeer().SendRpc(name, parameters, NetworkKit::kReliableOrdered, to, nullptr);
    };
    const int each = 3000;
    // Drops what connecting logged, so that the entries counted below start with these calls.
    ScriptingLogCapture::Clear();
    for (int i = 0; i < each; ++i)
    {
        ASSERT_TRUE(call("Count", NetworkViewID::Scene(1), false));
        ASSERT_TRUE(call("Hello", NetworkViewID::Scene(1), false));
        ASSERT_TRUE(call("Count", NetworkViewID::Scene(1), true));
    }
    // No object has scene id 99. As this is sent last on the ordered channel, its log line tells
    // that the 9,000 calls before it have been handled.
    ASSERT_TRUE(call("Count", NetworkViewID::Scene(99), true));
    // Far more rounds than the default 500, as 9,001 messages have to get through.
    ASSERT_TRUE(PumpUntil([&] { return ScriptingLogCapture::EntryContaining("because the networkView 'SceneID: 99"); }, 20000));
    EXPECT_EQ(ScriptingLogCapture::CountLogged("Failed to invoke arriving RPC method because the parameters didn't match the function "
                                               "declaration. 'Count' of 'ThrowingCounter'."),
              1);
    EXPECT_EQ(ScriptingLogCapture::CountLogged("RPC call failed because the function 'Hello' does not exist in any script attached to'server'"), 1);
    EXPECT_EQ(ScriptingLogCapture::CountCallbacksContaining("count refused"), 1);
    // Three lines for 9,001 calls (the exception's goes to the callbacks alone), then one for the
    // rest once the minute is over. The client's view may send a state of its own meanwhile, as its
    // send rate falls: its line is of another kind, not one of the calls'.
    size_t callLines = 0;
    for (const auto& entry : ScriptingLogCapture::Entries())
        callLines += entry.message.find("Receiving state for") == std::string::npos ? 1 : 0;
    EXPECT_EQ(callLines, 3u);
    // The network clock was set by hand, so the minute passes at once; the settling then gives the
    // managers the frames in which the count is written.
    NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
    Settle();
    // The first refusal of each of the three kinds had its own line, leaving 3 * 2,999 = 8,997.
    // The call to view 99 was logged itself and is not among them.
    EXPECT_EQ(ScriptingLogCapture::CountLogged("... and " + std::to_string(3 * (each - 1)) + " more refusals from 1 address in the last minute"), 1);
    EXPECT_EQ(m_World.TakeTrace(), "");
    // The clock is shared by the whole process, so it is handed back for the tests that follow.
    NetworkKit::UseSystemClock();
}

TEST_F(NetworkRPCTest, InstantiationsOfAPrefabWithAMissingScriptAreOneLineAndThenTheMinutesCount)
{
    NetworkKit::SetTimeMs(8000000);
    Peer server = Server();
    Peer client = Client(server, "client");
    Varav::GameObject& prefab = NewGameObjectWithTransform("Lamp");
    // A null script stands for the missing one: the component exists but has no class behind it.
    AddScriptBehaviour(prefab, nullptr);
    auto* view = static_cast<NetworkView*>(Object::CreateByClassID(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    view->ResetToDefaults();
    prefab.AddComponentAndAwake(view);
    prefab.Activate();
    NetworkAssetGUID asset;
    asset.data[0] = 12;
    server.manager->GetAssetToPrefab()[asset] = PPtr<Varav::GameObject>(&prefab);
    server.manager->AwakeAfterLoad(0);
    // The client's calls, each with a new id of its own batches (50 to 149).
    const NetworkKit::Address to = client.manager->GetPlayers()[0].address;
    const int calls = 100;
    ScriptingLogCapture::Clear();
    for (int i = 0; i < calls; ++i)
    {
        // Builds the instantiation message by hand in the order the receiver reads it: group, the
        // words of the asset id, one char, position, rotation, the number of view ids, and the
        // ids. Nothing in the stream names a field, so the order and the types have to match
        // exactly.
        NetworkKit::BitStream stream;
        StatePacker packer(stream, false);
        int32_t group = 0;
        packer.SerializeInt(group);
        for (uint32_t word : asset.data)
        {
            int32_t value = int32_t(word);
            packer.SerializeInt(value);
        }
        char whole = char(255);
        packer.SerializeChar(whole);
        Vector3f position(0.0f, 0.0f, 0.0f);
        Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
        packer.SerializeVector3(position);
        packer.SerializeQuaternion(rotation);
        int32_t count = 1;
        packer.SerializeInt(count);
        NetworkViewID id = NetworkViewID::Allocated(uint32_t(50 + i));
        packer.SerializeViewID(id);
        ASSERT_TRUE(client.manager->GetPeer().SendRpc("__RPCNetworkInstantiate", stream, NetworkKit::kReliableOrdered, to, nullptr));
    }
    // The ids run from 50 to 149, and the calls arrive in order, so a view with id 149 means that
    // all 100 were handled. It also shows that a missing script does not stop the object from
    // being made.
    ASSERT_TRUE(PumpUntil([&] { return server.manager->LookUpView(NetworkViewID::Allocated(50 + calls - 1)) != nullptr; }, 4000));
    int lines = 0;
    // The comparison adds 1 for a matching entry and 0 for another, so unrelated lines do not
    // disturb the count.
    for (const LoggedEntry& entry : ScriptingLogCapture::Entries())
        lines += entry.message.find("has a missing script component attached") != std::string::npos;
    EXPECT_EQ(lines, 1);
    NetworkKit::AdvanceTimeMs(NetworkRefusalLog::kRepeatIntervalMs);
    Settle();
    // One of the 100 refusals had its own line, which leaves 99 for the count.
    EXPECT_EQ(ScriptingLogCapture::CountLogged("... and " + std::to_string(calls - 1) + " more refusals from 1 address in the last minute"), 1);
    NetworkKit::UseSystemClock();
}

TEST_F(NetworkRPCTest, AClientsCallToAnotherPlayerGoesThroughTheServer)
{
    // The clients connect one after the other, so first is player 1 and second is player 2, the
    // number the call below is addressed to.
    Peer server = Server();
    Peer first = Client(server, "first");
    [[maybe_unused]] Peer second = Client(server, "second");
    SetManagerAtIndex(kNetworkManager, first.manager);
    first.view->SendRPCToPlayer("Count", 2, One(7));
    SetManagerAtIndex(kNetworkManager, nullptr);
    std::string trace;
    ASSERT_TRUE(PumpUntil([&] { return !(trace = m_World.TakeTrace()).empty(); }));
    Settle();
    // Only the addressed player may run it. Had the server passed the call to its own script too,
    // "server count 7" would be in the joined text.
    EXPECT_EQ(trace + m_World.TakeTrace(), "second count 7");
    SetManagerAtIndex(kNetworkManager, server.manager);
    // There is no player 9, so the server refuses this during the call and the log can be checked
    // without a frame.
    server.view->SendRPCToPlayer("Count", 9, One(1));
    SetManagerAtIndex(kNetworkManager, nullptr);
    EXPECT_EQ(ScriptingLogCapture::CountLogged("Can't send RPC function because the target is not connected to the server."), 1);
}
TEST_F(NetworkRPCTest, OnNetworkInstantiateSeesTheSenderMinusOneForThePeersOwnInstantiation)
{
    Peer server = Server();
    Peer client = Client(server, "client");
    // The prefab, made outside any manager so that its own view is in no list.
    Varav::GameObject& prefab = NewGameObjectWithTransform("Lamp");
    // Spawned traces the sender's number and the position it was made at.
    AddScriptBehaviour(prefab, m_World.Script("Spawned"));
    auto* view = static_cast<NetworkView*>(Object::CreateByClassID(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    view->ResetToDefaults();
    prefab.AddComponentAndAwake(view);
    prefab.Activate();
    NetworkAssetGUID asset;
    asset.data[0] = 11;
    // Both managers need the pairing: the server to name the prefab it sends, the client to find a
    // prefab for the arriving id. In one process they can share the same object.
    for (NetworkManager* manager : {server.manager, client.manager})
    {
        manager->GetAssetToPrefab()[asset] = PPtr<Varav::GameObject>(&prefab);
        manager->AwakeAfterLoad(0);
    }
    // The server's own copy is made within this call, so its manager has to be the current one for
    // that long.
    SetManagerAtIndex(kNetworkManager, server.manager);
    Object* made = server.manager->NetworkInstantiate(prefab, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(), 0);
    SetManagerAtIndex(kNetworkManager, nullptr);
    ASSERT_NE(made, nullptr);
    // Read before any frame is pumped, so it can only come from the server's copy, whose sender is
    // -1.
    EXPECT_EQ(m_World.TakeTrace(), "spawned -1 0/0/0");
    std::string trace;
    ASSERT_TRUE(PumpUntil([&] { return !(trace = m_World.TakeTrace()).empty(); }));
    EXPECT_EQ(trace, "spawned 0 0/0/0") << "the client hears it from the server, player 0";
}
} // namespace
