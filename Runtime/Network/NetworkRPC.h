#pragma once
// Script RPCs: the parameter block behind the view id and the mode, checked against the method's
// declaration on the sender, and unpacked into managed values and called on the receiver.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Network/NetworkViewID.h"

struct _MonoArray;
struct _MonoObject;
struct ScriptingMethodRecord;
class ScriptingInvocationNoArgs;
class MonoBehaviour;
class NetworkManager;
class NetworkView;
namespace Varav
{
class GameObject;
}

// Finds the method on the game object's scripts and packs the arguments once; the declarations
// of every script that has the method must accept them. False on any error, which is logged.
bool PackRPCForScripts(Varav::GameObject& gameObject, const std::string& name, NetworkKit::BitStream& stream, _MonoArray* arguments,
                       NetworkView& view);
// Checks one declaration against the arguments and, when asked, writes them.
bool PackRPCParameters(NetworkView& view, ScriptingMethodRecord* method, NetworkKit::BitStream& stream, _MonoArray* arguments, bool write);
// A script RPC from a peer, as the kit hands it over.
void ReceiveScriptRPC(NetworkManager& manager, const std::string& name, const uint8_t* bits, size_t bitCount,
                      const NetworkKit::Address& sender, uint64_t timestamp);
// Calls the method on the first script of the game object that takes the arguments; the stream
// stands at the parameters.
void InvokeRPC(Varav::GameObject& gameObject, const std::string& name, const NetworkKit::BitStream& stream, const NetworkKit::Address& sender,
               const NetworkViewID& viewID, uint64_t timestamp, NetworkView& view);
// 1 found with the RPC attribute, 0 not in this script, -1 an error (logged).
int FindRPCMethod(MonoBehaviour* behaviour, const std::string& name, ScriptingMethodRecord*& method, NetworkView& view);
bool UnpackAndInvokeRPC(MonoBehaviour& behaviour, ScriptingMethodRecord* method, NetworkKit::BitStream& stream,
                        const NetworkKit::Address& sender, uint64_t timestamp, const NetworkViewID& viewID, NetworkView* view);
// Runs script code for the packet being handled (a call, a state, an instantiation): the lines
// the script writes are its own, and an exception it throws is a line through the refusal log as
// the sender's (kind "exception in " and what). Outside a packet it runs as any call.
_MonoObject* InvokeForPacket(ScriptingInvocationNoArgs& invocation, const std::string& what, _MonoObject** exception);
// Engine RPC names start so; a script method of such a name never reaches the kit.
bool IsEngineRPCName(const std::string& name);
