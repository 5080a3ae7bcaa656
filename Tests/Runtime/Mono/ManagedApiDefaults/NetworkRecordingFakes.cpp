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
// The fakes receive this by pointer and return it by value across the managed boundary, so its
// layout must stay equal to that of the managed struct: three 32-bit words with nothing between
// them.
struct ViewIDValue
{
    int32_t levelPrefix, id, type;
};

// Copies the representation instead of converting the number, so comparisons are exact: 0.0 gives
// 0 and 12.5 gives 0x4029000000000000, where a conversion would give 12.
uint64_t NetworkDoubleBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A null array gives "<null>" and an empty one gives an empty string, so a test can tell the two
// apart.
std::string NetworkTexts(MonoArray* texts)
{
    if (texts == nullptr)
        return "<null>";
    std::string result;
    for (uintptr_t i = 0; i < mono_array_length(texts); ++i)
        result += (i == 0 ? "" : ",") + RecordedText(mono_array_get(texts, MonoString*, i));
    return result;
}

} // namespace network_recording_fakes

// Binds native functions to the names the managed methods call. This has to happen before managed
// code first calls one of them, since that is when the runtime looks the name up.
void RegisterNetworkRecordingFakes()
{
    using namespace network_recording_fakes;
    using S = MonoString*;
    using A = MonoArray*;
    using B = MonoBoolean;
    using V = ViewIDValue*;

    // The macro takes the class, the method, the return type, the parameters, the value to return,
    // the words to record and, where strings matter, the text.
    RECORDING_FAKE("Network", "Internal_InitializeServerDeprecated", int32_t, (int32_t c, int32_t p), Scripted().integer, {WordBits(c), WordBits(p)});
    RECORDING_FAKE("Network", "InitializeServer", int32_t, (int32_t c, int32_t p, B nat), Scripted().integer, {WordBits(c), WordBits(p), FlagBit(nat)});
    // The ports go into the words and the strings into the text, so the recorded order differs
    // from the parameter order.
    RECORDING_FAKE("Network", "Internal_ConnectToSingleIP", int32_t, (S ip, int32_t remote, int32_t local, S password), Scripted().integer,
                 {WordBits(remote), WordBits(local)}, RecordedText(ip) + "|" + RecordedText(password));
    RECORDING_FAKE("Network", "Internal_ConnectToIPs", int32_t, (A ips, int32_t remote, int32_t local, S password), Scripted().integer,
                 {WordBits(remote), WordBits(local)}, NetworkTexts(ips) + "|" + RecordedText(password));
    RECORDING_FAKE("Network", "Internal_ConnectToGuid", int32_t, (S guid, S password), Scripted().integer, {},
                 RecordedText(guid) + "|" + RecordedText(password));
    // The empty argument is the return value, which a void call does not have.
    RECORDING_FAKE("Network", "Disconnect", void, (int32_t timeout), , {WordBits(timeout)});
    // The id arrives by pointer and is read straight away, so it must not be null. The mask is
    // already unsigned, so 0x80000000 is recorded without sign extension.
    RECORDING_FAKE("Network", "INTERNAL_CALL_Internal_RemoveRPCs", void, (int32_t player, V id, uint32_t mask), ,
                 {WordBits(player), WordBits(id->levelPrefix), WordBits(id->id), WordBits(id->type), mask});
    RECORDING_FAKE("Network", "INTERNAL_CALL_Destroy", void, (V id), , {WordBits(id->levelPrefix), WordBits(id->id), WordBits(id->type)});
    RECORDING_FAKE("Network", "TestConnection", int32_t, (B force), Scripted().integer, {FlagBit(force)});
    RECORDING_FAKE("Network", "TestConnectionNAT", int32_t, (B force), Scripted().integer, {FlagBit(force)});
    RECORDING_FAKE("Network", "Internal_SetSendingGlobal", void, (int32_t group, B enabled), , {WordBits(group), FlagBit(enabled)});
    RECORDING_FAKE("Network", "Internal_SetSendingSpecific", void, (int32_t player, int32_t group, B enabled), ,
                 {WordBits(player), WordBits(group), FlagBit(enabled)});
    RECORDING_FAKE("Network", "Internal_GetPlayer", int32_t, (), Scripted().integer, {});
    // Written out by hand because the incoming words must be recorded before they are overwritten.
    // The plus turns the captureless lambda into a plain function pointer, which the cast needs.
    mono_add_internal_call("VaravEngine.Network::Internal_AllocateViewID", reinterpret_cast<const void*>(+[](V id) {
                               KeepCall("VaravEngine.Network::Internal_AllocateViewID", {WordBits(id->levelPrefix), WordBits(id->id), WordBits(id->type)});
                               *id = ViewIDValue{7, 8, 9};
                           }));
    // The same order matters here: the bits of the incoming value are kept first, then the fixed
    // time is written.
    mono_add_internal_call("VaravEngine.Network::Internal_GetTime", reinterpret_cast<const void*>(+[](double* seconds) {
                               KeepCall("VaravEngine.Network::Internal_GetTime", {NetworkDoubleBits(*seconds)});
                               *seconds = 12.5;
                           }));
    // The parentheses keep the commas of the braced value from splitting it into several macro
    // arguments.
    RECORDING_FAKE("NetworkViewID", "get_unassigned", ViewIDValue, (), (ViewIDValue{0, 0, 0}), {});
    // The comment has its own place in the text even when it is empty, so the overload without one
    // ends in a bar: "varav-test|Kitchen|".
    RECORDING_FAKE("MasterServer", "RegisterHost", void, (S type, S name, S comment), , {},
                 RecordedText(type) + "|" + RecordedText(name) + "|" + RecordedText(comment));
}
