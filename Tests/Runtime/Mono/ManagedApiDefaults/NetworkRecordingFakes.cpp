// Recording fakes of the Network and MasterServer calls that managed overloads and compositions
// end in: integers as their values, a bool as 0 or 1, a view id as its three words, a double as
// its bits; the strings, joined by "|", as the text (an address list's entries joined by ",").
// The calls that fill an out value record what they were handed and write their own.
#include "Tests/Runtime/Mono/ManagedApiDefaults/RecordingFakes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

namespace network_recording_fakes
{
struct ViewIDValue
{
    int32_t levelPrefix, id, type;
};

uint64_t NetworkWord(int32_t value) { return static_cast<uint32_t>(value); }
uint64_t NetworkBit(MonoBoolean value) { return value != 0 ? 1 : 0; }
uint64_t NetworkDoubleBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

std::string NetworkText(MonoString* text)
{
    if (text == nullptr)
        return "<null>";
    char* utf8 = mono_string_to_utf8(text);
    std::string result = utf8;
    mono_free(utf8);
    return result;
}

std::string NetworkTexts(MonoArray* texts)
{
    if (texts == nullptr)
        return "<null>";
    std::string result;
    for (uintptr_t i = 0; i < mono_array_length(texts); ++i)
        result += (i == 0 ? "" : ",") + NetworkText(mono_array_get(texts, MonoString*, i));
    return result;
}

void KeepNetworkCall(const char* name, std::vector<uint64_t> arguments, std::string text = std::string())
{
    RecordedCalls().push_back(RecordedCall{name, std::move(arguments), std::move(text)});
}

#define NETWORK_FAKE(klass, member, returned, parameters, answer, ...)                                                   \
    mono_add_internal_call("VaravEngine." klass "::" member, reinterpret_cast<const void*>(+[] parameters -> returned { \
        KeepNetworkCall("VaravEngine." klass "::" member, __VA_ARGS__);                                                             \
        return answer;                                                                                                   \
    }))
} // namespace network_recording_fakes

void RegisterNetworkRecordingFakes()
{
    using namespace network_recording_fakes;
    using S = MonoString*;
    using A = MonoArray*;
    using B = MonoBoolean;
    using V = ViewIDValue*;

    NETWORK_FAKE("Network", "Internal_InitializeServerDeprecated", int32_t, (int32_t c, int32_t p), Scripted().integer, {NetworkWord(c), NetworkWord(p)});
    NETWORK_FAKE("Network", "InitializeServer", int32_t, (int32_t c, int32_t p, B nat), Scripted().integer, {NetworkWord(c), NetworkWord(p), NetworkBit(nat)});
    NETWORK_FAKE("Network", "Internal_ConnectToSingleIP", int32_t, (S ip, int32_t remote, int32_t local, S password), Scripted().integer,
                 {NetworkWord(remote), NetworkWord(local)}, NetworkText(ip) + "|" + NetworkText(password));
    NETWORK_FAKE("Network", "Internal_ConnectToIPs", int32_t, (A ips, int32_t remote, int32_t local, S password), Scripted().integer,
                 {NetworkWord(remote), NetworkWord(local)}, NetworkTexts(ips) + "|" + NetworkText(password));
    NETWORK_FAKE("Network", "Internal_ConnectToGuid", int32_t, (S guid, S password), Scripted().integer, {},
                 NetworkText(guid) + "|" + NetworkText(password));
    NETWORK_FAKE("Network", "Disconnect", void, (int32_t timeout), , {NetworkWord(timeout)});
    NETWORK_FAKE("Network", "INTERNAL_CALL_Internal_RemoveRPCs", void, (int32_t player, V id, uint32_t mask), ,
                 {NetworkWord(player), NetworkWord(id->levelPrefix), NetworkWord(id->id), NetworkWord(id->type), mask});
    NETWORK_FAKE("Network", "INTERNAL_CALL_Destroy", void, (V id), , {NetworkWord(id->levelPrefix), NetworkWord(id->id), NetworkWord(id->type)});
    NETWORK_FAKE("Network", "TestConnection", int32_t, (B force), Scripted().integer, {NetworkBit(force)});
    NETWORK_FAKE("Network", "TestConnectionNAT", int32_t, (B force), Scripted().integer, {NetworkBit(force)});
    NETWORK_FAKE("Network", "Internal_SetSendingGlobal", void, (int32_t group, B enabled), , {NetworkWord(group), NetworkBit(enabled)});
    NETWORK_FAKE("Network", "Internal_SetSendingSpecific", void, (int32_t player, int32_t group, B enabled), ,
                 {NetworkWord(player), NetworkWord(group), NetworkBit(enabled)});
    NETWORK_FAKE("Network", "Internal_GetPlayer", int32_t, (), Scripted().integer, {});
    mono_add_internal_call("VaravEngine.Network::Internal_AllocateViewID", reinterpret_cast<const void*>(+[](V id) {
                               KeepNetworkCall("VaravEngine.Network::Internal_AllocateViewID", {NetworkWord(id->levelPrefix), NetworkWord(id->id), NetworkWord(id->type)});
                               *id = ViewIDValue{7, 8, 9};
                           }));
    mono_add_internal_call("VaravEngine.Network::Internal_GetTime", reinterpret_cast<const void*>(+[](double* seconds) {
                               KeepNetworkCall("VaravEngine.Network::Internal_GetTime", {NetworkDoubleBits(*seconds)});
                               *seconds = 12.5;
                           }));
    NETWORK_FAKE("NetworkViewID", "get_unassigned", ViewIDValue, (), (ViewIDValue{0, 0, 0}), {});
    NETWORK_FAKE("MasterServer", "RegisterHost", void, (S type, S name, S comment), , {},
                 NetworkText(type) + "|" + NetworkText(name) + "|" + NetworkText(comment));
}
