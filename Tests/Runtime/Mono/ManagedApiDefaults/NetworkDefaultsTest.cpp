// What Network's and MasterServer's overloads and compositions hand to their calls, and how
// HostData keeps its two flags, over the recording fakes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Runtime/Mono/ManagedApiDefaults/RecordingFakes.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/image.h>
#include <mono/metadata/object.h>

namespace
{
// Three consecutive 32-bit words in the order the recorded calls list them. Its address can stand
// for a by-value NetworkViewID argument, and an unboxed result can be copied into it, so neither
// the order nor the width of the fields may change.
struct ViewIDWords
{
    int32_t levelPrefix, id, type;
};

// This looks among the images already loaded and loads nothing itself. The result is null when the
// engine assembly has not been loaded yet.
MonoImage* NetworkEngineImage() { return mono_image_loaded("VaravEngine"); }

// A failed lookup is recorded as a test failure and null is still returned, because gtest's ASSERT
// macros cannot be used in a function that returns a value.
MonoClass* NetworkEngineClass(const char* name)
{
    // The class lookup needs an image, so a missing image gives a null class here and is reported
    // by the expectation below under the class name.
    MonoClass* klass = NetworkEngineImage() != nullptr ? mono_class_from_name(NetworkEngineImage(), "VaravEngine", name) : nullptr;
    EXPECT_NE(klass, nullptr) << name;
    return klass;
}

// The method a description such as "Network:Connect(string,int)" names, run on the target (null
// for a static one); the managed exception's type name, or empty.
std::string CallNetworkMember(const char* description, MonoObject* target, void** args, MonoObject** result = nullptr)
{
    return InvokeInImage(NetworkEngineImage(), description, target, args, result);
}

MonoString* ManagedText(const char* text) { return mono_string_new(mono_domain_get(), text); }

// An empty list gives a managed array of length zero, not a null reference.
MonoArray* ManagedTexts(const std::vector<const char*>& texts)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), texts.size());
    // The elements are references, so they are stored with the setref macro, which tells the
    // garbage collector about the write.
    for (size_t i = 0; i < texts.size(); ++i)
        mono_array_setref(array, i, ManagedText(texts[i]));
    return array;
}

class NetworkDefaults : public ::testing::Test
{
protected:
    // The recorded calls and the scripted results are shared between tests. Both are reset here so
    // that call counts and returned values do not depend on which test ran before.
    void SetUp() override
    {
        RecordedCalls().clear();
        Scripted() = ScriptedResults();
    }

    // Fills the host through its managed property setters, not by writing its fields. A setter
    // that throws is reported as a failure, but the host is still returned.
    MonoObject* NewHost(bool useNat, const char* guid, std::vector<const char*> ips, int32_t port)
    {
        MonoObject* host = mono_object_new(mono_domain_get(), NetworkEngineClass("HostData"));
        // Allocation gives zeroed memory without running a constructor; this call runs the
        // parameterless one.
        mono_runtime_object_init(host);
        MonoBoolean nat = useNat ? 1 : 0;
        // The runtime's invoke convention shapes these arrays: a value type is passed as a pointer
        // to its storage, while a string or array is passed as the object pointer itself.
        void* natArgs[] = {&nat};
        // A null guid stays a null reference and is not turned into an empty string, so callers
        // can test the two separately.
        void* guidArgs[] = {guid != nullptr ? ManagedText(guid) : nullptr};
        void* ipArgs[] = {ManagedTexts(ips)};
        void* portArgs[] = {&port};
        EXPECT_EQ(CallNetworkMember("HostData:set_useNat(bool)", host, natArgs), "");
        EXPECT_EQ(CallNetworkMember("HostData:set_guid(string)", host, guidArgs), "");
        EXPECT_EQ(CallNetworkMember("HostData:set_ip(string[])", host, ipArgs), "");
        EXPECT_EQ(CallNetworkMember("HostData:set_port(int)", host, portArgs), "");
        return host;
    }
};

// Each row runs one static managed method and compares the last recorded call with the expected
// name, words and text. Numbers the managed caller did not give, such as the 200 of Disconnect()
// or the second port 0 of Connect, are the defaults being pinned.
TEST_F(NetworkDefaults, OverloadsAndCompositionsHandTheirCallsTheirConstants)
{
    int32_t port = 25000;
    int32_t connections = 8;
    int32_t group = 3;
    // One past the 32 groups a mask can hold: 33 & 31 is 1, so the expected mask is 1 << 1 = 2,
    // the same as for group 1.
    int32_t thirtyThree = 33;
    // Group 0 is the lowest bit, giving mask 1. The RemoveRPCs overloads that take no group expect
    // 0xFFFFFFFF, which has the bits of all 32 groups set.
    int32_t zero = 0;
    // A negative group still picks a bit: -1 & 31 is 31, so the expected mask is 1 << 31 =
    // 0x80000000.
    int32_t minusOne = -1;
    MonoBoolean on = 1;
    // The player is handed over as a single 32-bit word. Calls that name no player are expected to
    // record -1 in its place.
    int32_t player = 4;
    // Three different values, so a swapped or dropped word shows up in the recorded 1, 2, 3.
    ViewIDWords view{1, 2, 3};
    MonoString* ip = ManagedText("127.0.0.1");
    MonoString* guid = ManagedText("4660");
    MonoString* password = ManagedText("pw");
    MonoArray* ips = ManagedTexts({"127.0.0.1", "127.0.0.2"});
    const struct
    {
        const char* method;
        // Pointers to the locals above for value types, and the managed objects themselves for
        // strings and arrays.
        std::vector<void*> args;
        // Written without the namespace, which the comparison in the loop puts in front.
        const char* call;
        // Numbers and flags in the order the fake records them. Strings are not among them; they
        // are compared through the text, so a call that takes just strings expects an empty list
        // here.
        std::vector<uint64_t> arguments;
        const char* text;
        // Calls of NetworkViewID's unassigned value made first: every composition that needs it
        // asks for it.
        size_t unassignedReads = 0;
    } cases[] = {
        {"Network:Disconnect()", {}, "Network::Disconnect", {200}, ""},
        {"Network:Connect(string,int)", {ip, &port}, "Network::Internal_ConnectToSingleIP", {25000, 0}, "127.0.0.1|"},
        {"Network:Connect(string,int,string)", {ip, &port, password}, "Network::Internal_ConnectToSingleIP", {25000, 0}, "127.0.0.1|pw"},
        {"Network:Connect(string[],int)", {ips, &port}, "Network::Internal_ConnectToIPs", {25000, 0}, "127.0.0.1,127.0.0.2|"},
        {"Network:Connect(string[],int,string)", {ips, &port, password}, "Network::Internal_ConnectToIPs", {25000, 0},
         "127.0.0.1,127.0.0.2|pw"},
        {"Network:Connect(string)", {guid}, "Network::Internal_ConnectToGuid", {}, "4660|"},
        {"Network:Connect(string,string)", {guid, password}, "Network::Internal_ConnectToGuid", {}, "4660|pw"},
        {"Network:InitializeServer(int,int)", {&connections, &port}, "Network::Internal_InitializeServerDeprecated", {8, 25000}, ""},
        {"Network:TestConnection()", {}, "Network::TestConnection", {0}, ""},
        {"Network:TestConnectionNAT()", {}, "Network::TestConnectionNAT", {0}, ""},
        {"Network:SetSendingEnabled(int,bool)", {&group, &on}, "Network::Internal_SetSendingGlobal", {3, 1}, ""},
        {"Network:SetSendingEnabled(VaravEngine.NetworkPlayer,int,bool)", {&player, &group, &on}, "Network::Internal_SetSendingSpecific",
         {4, 3, 1}, ""},
        {"Network:RemoveRPCs(VaravEngine.NetworkPlayer)", {&player}, "Network::INTERNAL_CALL_Internal_RemoveRPCs", {4, 0, 0, 0, 0xFFFFFFFF}, "", 1},
        {"Network:RemoveRPCs(VaravEngine.NetworkPlayer,int)", {&player, &thirtyThree}, "Network::INTERNAL_CALL_Internal_RemoveRPCs",
         {4, 0, 0, 0, 2}, "", 1},
        {"Network:RemoveRPCs(VaravEngine.NetworkViewID)", {&view}, "Network::INTERNAL_CALL_Internal_RemoveRPCs",
         {WordBits(-1), 1, 2, 3, 0xFFFFFFFF}, ""},
        {"Network:RemoveRPCsInGroup(int)", {&zero}, "Network::INTERNAL_CALL_Internal_RemoveRPCs", {WordBits(-1), 0, 0, 0, 1}, "", 1},
        // Only the group's low five bits choose its bit.
        {"Network:RemoveRPCsInGroup(int)", {&minusOne}, "Network::INTERNAL_CALL_Internal_RemoveRPCs", {WordBits(-1), 0, 0, 0, 0x80000000}, "", 1},
        {"Network:Destroy(VaravEngine.NetworkViewID)", {&view}, "Network::INTERNAL_CALL_Destroy", {1, 2, 3}, ""},
        {"MasterServer:RegisterHost(string,string)", {ManagedText("varav-test"), ManagedText("Kitchen")}, "MasterServer::RegisterHost", {},
         "varav-test|Kitchen|"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.method);
        RecordedCalls().clear();
        // The row is const while the invoke takes a mutable pointer array, so it gets a copy.
        std::vector<void*> args = c.args;
        ASSERT_EQ(CallNetworkMember(c.method, nullptr, args.data()), "");
        // The exact count also catches a composition that makes an extra call. It guarantees as
        // well that the list is not empty before its last entry is taken.
        ASSERT_EQ(RecordedCalls().size(), c.unassignedReads + 1);
        for (size_t i = 0; i < c.unassignedReads; ++i)
            EXPECT_EQ(RecordedCalls()[i].name, "VaravEngine.NetworkViewID::get_unassigned");
        // The reads of the unassigned id come first, so the call under test is the last one
        // recorded.
        const RecordedCall& call = RecordedCalls().back();
        EXPECT_EQ(call.name, std::string("VaravEngine.") + c.call);
        EXPECT_EQ(call.arguments, c.arguments);
        EXPECT_EQ(call.text, c.text);
    }
}

// The reads start from a zeroed value and answer what the call wrote into it.
TEST_F(NetworkDefaults, ValueReadsAnswerWhatTheirCallWrote)
{
    // The fake behind get_player() returns this number, which must come back as the first word of
    // the boxed player.
    Scripted().integer = 3;
    MonoObject* result = nullptr;
    ASSERT_EQ(CallNetworkMember("Network:get_player()", nullptr, nullptr, &result), "");
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(result)), 3);

    ASSERT_EQ(CallNetworkMember("Network:AllocateViewID()", nullptr, nullptr, &result), "");
    ViewIDWords allocated;
    // Unboxing gives the address of the value inside the object; its three words are copied out
    // and should be the 7, 8, 9 that the fake wrote.
    std::memcpy(&allocated, mono_object_unbox(result), sizeof(allocated));
    EXPECT_EQ(std::vector<int32_t>({allocated.levelPrefix, allocated.id, allocated.type}), std::vector<int32_t>({7, 8, 9}));

    ASSERT_EQ(CallNetworkMember("Network:get_time()", nullptr, nullptr, &result), "");
    EXPECT_EQ(*static_cast<double*>(mono_object_unbox(result)), 12.5);

    // The list is not cleared between the three reads, so the indices below follow the order in
    // which they were made.
    ASSERT_EQ(RecordedCalls().size(), 3u);
    EXPECT_EQ(RecordedCalls()[0].name, "VaravEngine.Network::Internal_GetPlayer");
    // The fake records the id before overwriting it, so three zeros show that the managed side
    // passed a zeroed value.
    EXPECT_EQ(RecordedCalls()[1].arguments, std::vector<uint64_t>({0, 0, 0}));
    // The time is recorded as the bits of a double, and 0.0 has all its bits clear.
    EXPECT_EQ(RecordedCalls()[2].arguments, std::vector<uint64_t>({0}));
}

// A listed host is reached by its GUID only when it uses NAT and told one; otherwise by its
// addresses and port. Either way the call's code comes back.
TEST_F(NetworkDefaults, AListedHostIsReachedByGuidOnlyWithNatAndAGuid)
{
    // The second and third rows separate an empty GUID from a null one; both must fall back to the
    // addresses. The last row has a usable GUID but no NAT, which also leads to the addresses.
    const struct
    {
        bool useNat;
        const char* guid;
        const char* call;
        std::vector<uint64_t> arguments;
        const char* text;
    } cases[] = {
        {true, "4660", "VaravEngine.Network::Internal_ConnectToGuid", {}, "4660|pw"},
        {true, "", "VaravEngine.Network::Internal_ConnectToIPs", {25001, 0}, "127.0.0.1,127.0.0.2|pw"},
        {true, nullptr, "VaravEngine.Network::Internal_ConnectToIPs", {25001, 0}, "127.0.0.1,127.0.0.2|pw"},
        {false, "4660", "VaravEngine.Network::Internal_ConnectToIPs", {25001, 0}, "127.0.0.1,127.0.0.2|pw"},
    };
    // Both kinds of connect fake return this number, so one expectation covers the result of
    // either path.
    Scripted().integer = 23;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.useNat ? "nat " : "no nat ") + (c.guid != nullptr ? c.guid : "<null>"));
        MonoObject* host = NewHost(c.useNat, c.guid, {"127.0.0.1", "127.0.0.2"}, 25001);
        // Cleared after the host is built, so that nothing its setters might record counts towards
        // the single call expected below.
        RecordedCalls().clear();
        void* args[] = {host, ManagedText("pw")};
        MonoObject* result = nullptr;
        ASSERT_EQ(CallNetworkMember("Network:Connect(VaravEngine.HostData,string)", nullptr, args, &result), "");
        EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(result)), 23);
        ASSERT_EQ(RecordedCalls().size(), 1u);
        EXPECT_EQ(RecordedCalls()[0].name, c.call);
        EXPECT_EQ(RecordedCalls()[0].arguments, c.arguments);
        EXPECT_EQ(RecordedCalls()[0].text, c.text);
    }

    // With NAT and a GUID the empty address list does not matter. This overload takes no password,
    // so nothing follows the bar in the text.
    MonoObject* host = NewHost(true, "4660", {}, 25001);
    RecordedCalls().clear();
    void* one[] = {host};
    ASSERT_EQ(CallNetworkMember("Network:Connect(VaravEngine.HostData)", nullptr, one), "");
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].text, "4660|");

    // A null host must surface as a managed exception, not as a connection attempt.
    void* none[] = {nullptr, ManagedText("pw")};
    EXPECT_EQ(CallNetworkMember("Network:Connect(VaravEngine.HostData,string)", nullptr, none), "NullReferenceException");
}

// The flags are kept as 0 or 1 and any non-zero value reads as set.
TEST_F(NetworkDefaults, HostDataKeepsItsFlagsAsOneOrZero)
{
    MonoClass* hostClass = NetworkEngineClass("HostData");
    const struct
    {
        const char* property;
        const char* field;
    } flags[] = {{"useNat", "m_Nat"}, {"passwordProtected", "m_PasswordProtected"}};
    for (const auto& flag : flags)
    {
        SCOPED_TRACE(flag.property);
        MonoObject* host = mono_object_new(mono_domain_get(), hostClass);
        mono_runtime_object_init(host);
        // The backing field is read and written directly, so that the setter and the getter are
        // each tested without relying on the other.
        MonoClassField* field = mono_class_get_field_from_name(hostClass, flag.field);
        ASSERT_NE(field, nullptr);
        const std::string setter = std::string("HostData:set_") + flag.property + "(bool)";
        const std::string getter = std::string("HostData:get_") + flag.property + "()";
        // One is set before zero, so the second pass shows that the setter clears a flag and does
        // not merely leave a fresh object's zero in place.
        for (MonoBoolean value : {MonoBoolean(1), MonoBoolean(0)})
        {
            void* args[] = {&value};
            ASSERT_EQ(CallNetworkMember(setter.c_str(), host, args), "");
            // Starts at a value neither pass expects, so a read that wrote nothing could not match
            // by accident.
            int32_t stored = -1;
            mono_field_get_value(host, field, &stored);
            EXPECT_EQ(stored, value);
        }
        // These values bypass the setter. 5 and -1 must read as true and 0 as false, so a getter
        // that compared the field with 1 would fail.
        for (int32_t stored : {5, 0, -1})
        {
            mono_field_set_value(host, field, &stored);
            MonoObject* result = nullptr;
            ASSERT_EQ(CallNetworkMember(getter.c_str(), host, nullptr, &result), "");
            EXPECT_EQ(*static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0, stored != 0) << stored;
        }
    }
}
} // namespace
