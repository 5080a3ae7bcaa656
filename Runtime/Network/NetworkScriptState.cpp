#include "Runtime/Network/NetworkScriptState.h"

#include <cstdint>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"

namespace
{
enum
{
    kManagedBitStreamClass = 59,
};

std::set<std::string>& RPCNames()
{
    static std::set<std::string> names;
    return names;
}

void KeepRPCName(const char* name)
{
    if (name == nullptr)
        return;
    RPCNames().insert(name);
    // Managers made later take every kept name when they start.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RegisterScriptRPC(name);
}

// The managed NetworkMessageInfo as it lies in memory: the time, the sender's player index and
// the view id's three words.
struct ManagedMessageInfo
{
    double timestamp;
    int32_t sender;
    uint32_t levelPrefix;
    uint32_t id;
    uint32_t type;
};
static_assert(sizeof(ManagedMessageInfo) == 24, "double, int and three words");

std::string ScriptClassName(MonoBehaviour& behaviour)
{
    MonoClass* klass = behaviour.GetClass();
    return klass != nullptr ? mono_class_get_name(klass) : "null";
}

void SetPacker(MonoObject* stream, MonoClassField* field, StatePacker* packer)
{
    void* pointer = packer;
    mono_field_set_value(stream, field, &pointer);
}
} // namespace

bool SerializeScriptState(Varav::Component& component, StatePacker& packer, const NetworkMessageInfo& info)
{
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
    Varav::GameObject* gameObject = behaviour.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    MonoObject* instance = behaviour.GetInstance();
    ScriptingMethodRecord* method = behaviour.GetMethod(kSerializeNetView);
    if (instance == nullptr || method == nullptr)
        return false;
    if (!CheckThreadAttachedForManagedCall(__LINE__))
        return false;
    MonoManager* manager = GetMonoManagerIfExists();
    MonoClass* streamClass = manager != nullptr ? manager->GetClassTable().GetClass(kManagedBitStreamClass) : nullptr;
    MonoClassField* packerField = streamClass != nullptr ? mono_class_get_field_from_name(streamClass, "nativeStream") : nullptr;
    if (packerField == nullptr)
        return false;
    // A new stream for every call: one a script kept from an earlier call has no packer left.
    MonoObject* stream = NewManagedObject(streamClass);
    SetPacker(stream, packerField, &packer);
    ManagedMessageInfo managedInfo{info.timestamp, info.sender, info.viewID.levelPrefix, info.viewID.id, info.viewID.type};
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    invocation.arguments.PushObject(stream);
    MonoMethodSignature* signature = mono_method_signature(method->method);
    if (signature != nullptr && mono_signature_get_param_count(signature) == 2)
    {
        // A value-type argument goes to the runtime as a pointer to its bytes.
        invocation.arguments.arguments[invocation.arguments.count] = &managedInfo;
        invocation.arguments.kinds[invocation.arguments.count++] = InvocationArguments::kValue;
    }
    MonoObject* exception = nullptr;
    InvokeForPacket(invocation, "OnSerializeNetworkView", &exception);
    SetPacker(stream, packerField, nullptr);
    if (packer.IsWriting())
        return packer.HasChanged();
    // The script read past the state: what it got there were zeros, not the sender's values, and
    // the state is no reference for the next.
    if (!packer.IsOk())
    {
        RefuseReceivedLine("short script state", "Dropped a script state that is too short for what '" + ScriptClassName(behaviour) +
                                                     ".OnSerializeNetworkView' read",
                           behaviour.GetInstanceID());
        return false;
    }
    return exception == nullptr;
}

void InstallNetworkScriptHooks()
{
    SetNetworkScriptStateSerializer(&SerializeScriptState);
    SetRPCMethodCallback(&KeepRPCName);
}

const std::set<std::string>& GetScriptRPCNames() { return RPCNames(); }
