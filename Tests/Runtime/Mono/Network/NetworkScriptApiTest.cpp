// The managed networking classes over their internal calls: identities, views, messages and the
// bit stream, between managers in one process on 127.0.0.1.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Scripting/NetworkBindings.h"
#include "Runtime/Network/Services/LocalAddress.h"
#include "Tests/Runtime/Mono/Network/NetworkPeerFixture.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace
{
// Answers depend on which peer's manager is in charge, so managed calls that need one run inside
// As(peer, ...): "PlayerOne" gives the client's own address on the client and a row of the player
// table on the server.
class NetworkScriptApiTest : public NetworkPeerFixture
{
protected:
    // The managers send state at their send rate by the engine's clock, which only frames move.
    void NextSendTime() { m_World.Frame(0.1); }
    std::string Identity(const char* method) { return CallStaticText(m_World.Script("Identities"), method); }
    // The method must take one string and return a string or null, because the result is cast
    // without a check. Null comes back as empty text.
    std::string OnObject(const char* klass, const char* method, const char* objectName)
    {
        MonoString* name = mono_string_new(mono_domain_get(), objectName);
        void* args[] = {name};
        MonoObject* result = CallStatic(m_World.Script(klass), method, args, 1);
        if (result == nullptr)
            return "";
        // Mono allocates this buffer for the caller, so the text is copied out before mono_free
        // releases it.
        char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(result));
        std::string text = utf8;
        mono_free(utf8);
        return text;
    }
};

// Global because the registration observer is a plain function pointer with no context argument.
// It lives as long as the process, hence the clear before use.
std::vector<std::string> gRegistered;
void NoteRegistered(const char* name) { gRegistered.push_back(name); }

// The registration names of these classes' internal calls, as the managed classes declare them.
const std::set<std::string> kIdentityViewAndStreamCalls = {
    "VaravEngine.NetworkPlayer::Internal_GetIPAddress",
    "VaravEngine.NetworkPlayer::Internal_GetPort",
    "VaravEngine.NetworkPlayer::Internal_GetExternalIP",
    "VaravEngine.NetworkPlayer::Internal_GetExternalPort",
    "VaravEngine.NetworkPlayer::Internal_GetLocalIP",
    "VaravEngine.NetworkPlayer::Internal_GetLocalPort",
    "VaravEngine.NetworkPlayer::Internal_GetPlayerIndex",
    "VaravEngine.NetworkPlayer::Internal_GetGUID",
    "VaravEngine.NetworkPlayer::Internal_GetLocalGUID",
    "VaravEngine.NetworkViewID::get_unassigned",
    "VaravEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine",
    "VaravEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner",
    "VaravEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString",
    "VaravEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare",
    "VaravEngine.NetworkView::Internal_RPC",
    "VaravEngine.NetworkView::Internal_RPC_Target",
    "VaravEngine.NetworkView::get_observed",
    "VaravEngine.NetworkView::set_observed",
    "VaravEngine.NetworkView::get_stateSynchronization",
    "VaravEngine.NetworkView::set_stateSynchronization",
    "VaravEngine.NetworkView::Internal_GetViewID",
    "VaravEngine.NetworkView::INTERNAL_CALL_Internal_SetViewID",
    "VaravEngine.NetworkView::get_group",
    "VaravEngine.NetworkView::set_group",
    "VaravEngine.NetworkView::SetScope",
    "VaravEngine.NetworkView::INTERNAL_CALL_Find",
    "VaravEngine.BitStream::Serializeb",
    "VaravEngine.BitStream::Serializec",
    "VaravEngine.BitStream::Serializes",
    "VaravEngine.BitStream::Serializei",
    "VaravEngine.BitStream::Serializef",
    "VaravEngine.BitStream::INTERNAL_CALL_Serializeq",
    "VaravEngine.BitStream::INTERNAL_CALL_Serializev",
    "VaravEngine.BitStream::INTERNAL_CALL_Serializen",
    "VaravEngine.BitStream::get_isReading",
    "VaravEngine.BitStream::get_isWriting",
    "VaravEngine.BitStream::Serialize",
    "VaravEngine.NetworkMessageInfo::NullNetworkView",
};

TEST_F(NetworkScriptApiTest, EveryCallOfTheseClassesRegistersAndHasItsManagedDeclaration)
{
    gRegistered.clear();
    BindingHelpers::SetRegistrationObserver(&NoteRegistered);
    RegisterNetworkBindings();
    // The observer is taken off at once, or registrations made by later tests would go on filling
    // the list.
    BindingHelpers::SetRegistrationObserver(nullptr);
    std::set<std::string> ours;
    for (const std::string& name : gRegistered)
    {
        // The class part is cut out and compared whole, because "VaravEngine.NetworkView" is also
        // a prefix of "VaravEngine.NetworkViewID" and a prefix test would mix up the two.
        const std::string klass = name.substr(0, name.find("::"));
        if (klass == "VaravEngine.NetworkPlayer" || klass == "VaravEngine.NetworkViewID" || klass == "VaravEngine.NetworkView" ||
            klass == "VaravEngine.BitStream" || klass == "VaravEngine.NetworkMessageInfo")
        {
            // A set drops duplicates silently, so the insert result is the only place where a
            // second registration of a name shows.
            EXPECT_TRUE(ours.insert(name).second) << name << " registered twice";
        }
    }
    // Equality fails both ways: for a listed call that was not registered and for a registered one
    // missing from the list. A new internal call on these five classes therefore has to be added
    // above.
    EXPECT_EQ(ours, kIdentityViewAndStreamCalls);

    // A name without a managed method of that name would only fail when a script first calls it.
    MonoImage* engine = mono_image_loaded("VaravEngine");
    ASSERT_NE(engine, nullptr);
    for (const std::string& name : kIdentityViewAndStreamCalls)
    {
        const size_t colons = name.find("::");
        // For "VaravEngine.NetworkPlayer::Internal_GetPort" the colons are at 25 and the prefix
        // takes 12 characters, so 13 characters remain: "NetworkPlayer".
        const std::string klass = name.substr(std::string("VaravEngine.").size(), colons - std::string("VaravEngine.").size());
        MonoClass* managed = mono_class_from_name(engine, "VaravEngine", klass.c_str());
        ASSERT_NE(managed, nullptr) << klass;
        // A parameter count of -1 matches any overload, so this proves that the name exists, not
        // that the signatures agree. The + 2 skips the colons.
        EXPECT_NE(mono_class_get_method_from_name(managed, name.substr(colons + 2).c_str(), -1), nullptr) << name;
    }
}

TEST_F(NetworkScriptApiTest, IdentitiesCompareHashAndPrintByTheirFields)
{
    // These cases start no peer. Each row pairs a static method of the Identities script with the
    // exact text it must return.
    const struct
    {
        const char* method;
        const char* answer;
    } cases[] = {
        {"HashOfOneTwoThree", "0"},
        {"OnlyTheTypeDiffers", "False False True"},
        {"EqualsABoxedPlayer", "False True"},
        {"UnassignedIsAllZero", "True 0"},
        {"SceneText", "SceneID: 5 Level Prefix: 2"},
        {"AllocatedText", "AllocatedID: 7"},
        {"UnassignedPlayer", "-1 -1 True False"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Identity(c.method), c.answer) << c.method;
}

TEST_F(NetworkScriptApiTest, APlayerAnswersFromTheLocalAddressWhenItIsThisPeerAndFromThePlayerTableOtherwise)
{
    Peer server = Server();
    Peer client = Client(server, "client");
    // The client is player 1 in the server's table and the server is player 0 in the client's. The
    // client's port is read from the server's table, as that is what the managed answer must
    // match.
    const std::string clientPort = std::to_string(server.manager->GetPlayerPort(1));
    As(server, [&] {
        // A peer asking about itself must answer with GetLocalIP(), and about the other side with
        // 127.0.0.1. Where the machine's own address is not the loopback one, a mix-up of the two
        // sources shows.
        EXPECT_EQ(Identity("PlayerZero"), GetLocalIP() + " " + std::to_string(server.manager->GetLocalPort()) + " " + server.manager->GetLocalGUIDText());
        EXPECT_EQ(Identity("PlayerOne"), "127.0.0.1 " + clientPort + " " + server.manager->GetPlayerGUIDText(1));
    });
    As(client, [&] {
        EXPECT_EQ(Identity("PlayerOne"), GetLocalIP() + " " + std::to_string(client.manager->GetLocalPort()) + " " + client.manager->GetLocalGUIDText());
        EXPECT_EQ(Identity("PlayerZero"), "127.0.0.1 " + std::to_string(server.manager->GetLocalPort()) + " " + client.manager->GetPlayerGUIDText(0));
        EXPECT_EQ(Identity("SceneIdOwner"), "False 0") << "scene views belong to the server";
    });
    As(server, [&] { EXPECT_EQ(Identity("SceneIdOwner"), "True 0"); });
}

TEST_F(NetworkScriptApiTest, AMessageWithoutAViewLogsOneErrorAndAnswersNull)
{
    EXPECT_EQ(Identity("MessageWithoutView"), "True True");
    EXPECT_EQ(ScriptingLogCapture::CountLogged("The network message concerns no network view, so it has none to answer."), 1);
}

TEST_F(NetworkScriptApiTest, TheShortcutAnswersTheTypedViewAndItsMembersReachTheComponent)
{
    Peer server = Server({"Greeter"});
    As(server, [&] {
        // Describe has to come before Settings, which changes the view id from scene 1 to scene 9
        // and the group from 0 to 3.
        EXPECT_EQ(OnObject("Greeter", "Describe", "server"), "NetworkView True SceneID: 1 Level Prefix: 0 True 0 True");
        EXPECT_EQ(OnObject("Greeter", "Settings", "server"), "3 Unreliable True SceneID: 9 Level Prefix: 0");
    });
    EXPECT_EQ(ScriptingLogCapture::CountLogged("Groups must be between 0 and 31."), 1);
    // The last checks read the native component, which shows that the managed setters changed it
    // and did not just keep values on their own side. The group is still 3 although the range
    // error was logged.
    EXPECT_EQ(server.view->GetGroup(), 3u);
    EXPECT_EQ(server.view->GetStateSynchronization(), NetworkView::kSyncUnreliable);
    EXPECT_EQ(server.view->GetViewID(), NetworkViewID::Scene(9));
}

TEST_F(NetworkScriptApiTest, ABufferedCallFromAClientReachesTheServerWithTheClientAsSender)
{
    Peer server = Server({"Greeter"});
    Peer client = Client(server, "client", {"Greeter"});
    As(client, [&] { OnObject("Greeter", "Greet", "client"); });
    // The local run has finished when Greet returns, so its trace is taken directly. Its sender
    // reads -1, while the server sees the same call come from player 1.
    EXPECT_EQ(m_World.TakeTrace(), "client greeting hi 3 from -1 view SceneID: 1 Level Prefix: 0") << "mode All runs here first";
    EXPECT_EQ(NextTrace(), "server greeting hi 3 from 1 view SceneID: 1 Level Prefix: 0");
    // An assertion and not an expectation, since the next line indexes the first entry.
    ASSERT_EQ(server.manager->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server.manager->GetRPCBuffer()[0].sender, 1);

    // A later player gets the kept call from the server.
    [[maybe_unused]] Peer second = Client(server, "second", {"Greeter"});
    // rfind with position 0 finds a match only at the start, so this is a prefix test that leaves
    // the sender and the rest of the trace open.
    EXPECT_EQ(NextTrace().rfind("second greeting hi 3 from ", 0), 0u);

    As(server, [&] {
        MonoString* name = mono_string_new(mono_domain_get(), "server");
        int player = 2;
        // Mono takes a string argument as the object itself but a value type as a pointer to it,
        // hence the address of the player number. Player 2 is the second client, as the first one
        // is player 1.
        void* args[] = {name, &player};
        CallStatic(m_World.Script("Greeter"), "GreetPlayer", args, 2);
    });
    EXPECT_EQ(NextTrace(), "second greeting direct 6 from 0 view SceneID: 1 Level Prefix: 0");
}

TEST_F(NetworkScriptApiTest, AnObservedScriptsValuesArriveInOrderAndSmallFloatChangesAreNotSent)
{
    Peer server = Server({"Synced"}, 0);
    MonoClass* synced = m_World.Script("Synced");
    int number = 42;
    float amount = 1.0f;
    // The array holds the addresses of number and amount, so each later Set passes their current
    // values without the array being rebuilt.
    void* args[] = {&number, &amount};
    // Set runs before the client joins, so the first state it receives already carries 42 and 1.
    CallStatic(synced, "Set", args, 2);
    [[maybe_unused]] Peer client = Client(server, "client", {"Synced"}, 0);
    EXPECT_EQ(NextTrace(), "read True 42 1 1/2/3 lamp 1 from 0");

    // Under delta compression a change below the maximum delta is not sent, and the reader keeps
    // the value it had.
    ASSERT_EQ(server.view->GetStateSynchronization(), NetworkView::kSyncReliableDeltaCompressed);
    // The number changes together with the float so that there is a state to send and a trace to
    // wait for. It arrives as 43, while the amount stays 1 on the reader.
    number = 43;
    amount = 1.000001f;
    CallStatic(synced, "Set", args, 2);
    NextSendTime();
    EXPECT_EQ(NextTrace(), "read True 43 1 1/2/3 lamp 1 from 0");
    // A step of 0.5 is large enough to be sent, so the amount arrives as 1.5. The number was left
    // alone and still reads 43.
    amount = 1.5f;
    CallStatic(synced, "Set", args, 2);
    NextSendTime();
    EXPECT_EQ(NextTrace(), "read True 43 1.5 1/2/3 lamp 1 from 0");
}

TEST_F(NetworkScriptApiTest, AStreamUsedOutsideItsCallRaisesOnEveryMember)
{
    const std::string everyMember =
        "bool:CHECK_PTR char:CHECK_PTR short:CHECK_PTR int:CHECK_PTR float:CHECK_PTR vector:CHECK_PTR quaternion:CHECK_PTR "
        "player:CHECK_PTR viewID:CHECK_PTR string:CHECK_PTR isReading:CHECK_PTR isWriting:CHECK_PTR";
    // This stream is made by the script itself, unlike the one below, which is kept from a
    // callback. Both must give the same answer on each member.
    EXPECT_EQ(CallStaticText(m_World.Script("KeptStreams"), "UseMade"), everyMember);

    Peer server = Server({"TwoParameterState"}, 0);
    [[maybe_unused]] Peer client = Client(server, "client", {"TwoParameterState"}, 0);
    // A state callback must have run before UseKept, or there would be no kept stream to test. The
    // non-empty trace proves that one did.
    ASSERT_NE(NextTrace(), "");
    EXPECT_EQ(CallStaticText(m_World.Script("KeptStreams"), "UseKept"), everyMember);
}
} // namespace
