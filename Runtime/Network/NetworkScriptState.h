#pragma once
// Scripts observed by a network view pack their own state in "OnSerializeNetworkView", through a
// managed BitStream made for the one call. The RPC names the script caches find are kept here
// for the kit.

#include <set>
#include <string>

class StatePacker;
struct NetworkMessageInfo;
namespace Varav
{
class Component;
}

// Runs the behaviour's "OnSerializeNetworkView" (one or two parameters) when its game object is
// active and the method exists. Writing answers the packer's changed flag, reading true.
bool SerializeScriptState(Varav::Component& behaviour, StatePacker& packer, const NetworkMessageInfo& info);

// Installs the script serializer and the RPC-name hook of the script caches.
void InstallNetworkScriptHooks();
// Every RPC-attributed method name the script caches have reported.
const std::set<std::string>& GetScriptRPCNames();
