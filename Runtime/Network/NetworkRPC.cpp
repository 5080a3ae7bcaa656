/*
 * Carries method calls on scripts from one peer to another through a network view. SendRPC and
 * SendRPCToPlayer write the view's id, a 3-bit mode and the packed arguments into one bit stream
 * and give it to the manager. ReceiveScriptRPC reads the same header, then either relays the call
 * to another player or forwards it and runs it on the scripts of the view's object. Both
 * directions find the method through FindRPCMethod and go by its declared parameters: the stream
 * holds no type tags, so writer and reader must walk the same kinds in the same order.
 */
#include "Runtime/Network/NetworkRPC.h"

#include <cstring>
#include <vector>

#include <mono/metadata/reflection.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/ScratchArena.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"

namespace
{
using NetworkKit::BitStream;

// The kClass values are indices for RPCTableClass. kScriptBehaviourClassID is of another sort, an
// engine class id that IsScript hands to IsDerivedFrom, so the two must not be mixed.
enum
{
    kClassVector2 = 3,
    kClassVector3 = 4,
    kClassIEnumerator = 24,
    kClassQuaternion = 8,
    kClassRPC = 57,
    kClassNetworkPlayer = 60,
    kClassNetworkViewID = 61,
    kClassNetworkMessageInfo = 62,
    kScriptBehaviourClassID = 114,
};

// These values stay inside the process and are not written to the stream, so their order may
// change. A new kind needs a case in KindOf, in PackRPCParameters and in UnpackAndInvokeRPC, and
// one in ElementSize if arrays of it may travel.
enum ParameterKind
{
    kBool,
    kByte,
    kInt,
    kFloat,
    kString,
    kPlayer,
    kViewID,
    kVector3,
    kQuaternion,
    kMessageInfo,
    kArray,
    kUnsupported,
};

// Null without a Mono manager. KindOf then matches none of the engine's structs and FindRPCMethod
// finds no method marked, so calls are refused rather than misread.
MonoClass* RPCTableClass(int index)
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? manager->GetClassTable().GetClass(index) : nullptr;
}

// The kind a class travels as; arrays answer their element's kind through element.
ParameterKind KindOf(MonoClass* klass, ParameterKind* element = nullptr)
{
    if (klass == nullptr)
        return kUnsupported;
    switch (mono_type_get_type(mono_class_get_type(klass)))
    {
    case MONO_TYPE_BOOLEAN:
        return kBool;
    case MONO_TYPE_U1:
        return kByte;
    case MONO_TYPE_I4:
        return kInt;
    case MONO_TYPE_R4:
        return kFloat;
    case MONO_TYPE_STRING:
        return kString;
    case MONO_TYPE_VALUETYPE:
        // All structs share one Mono type code, so they are told apart by class identity. A struct
        // that is not compared here, Vector2 for instance, ends as unsupported.
        if (klass == RPCTableClass(kClassNetworkPlayer))
            return kPlayer;
        if (klass == RPCTableClass(kClassNetworkViewID))
            return kViewID;
        if (klass == RPCTableClass(kClassVector3))
            return kVector3;
        if (klass == RPCTableClass(kClassQuaternion))
            return kQuaternion;
        if (klass == RPCTableClass(kClassNetworkMessageInfo))
            return kMessageInfo;
        return kUnsupported;
    case MONO_TYPE_SZARRAY:
    {
        // Only elements that lie in the array as plain bytes may travel as its bytes: references
        // (strings, objects) would send pointers.
        const ParameterKind inner = KindOf(mono_class_get_element_class(klass));
        // An array of arrays gives kArray as its inner kind and is refused here, as is an array of
        // NetworkMessageInfo. The recursive call therefore needs no element of its own.
        const bool flat = inner == kBool || inner == kByte || inner == kInt || inner == kFloat || inner == kPlayer || inner == kViewID ||
                          inner == kVector3 || inner == kQuaternion;
        if (!flat)
            return kUnsupported;
        if (element != nullptr)
            *element = inner;
        return kArray;
    }
    default:
        return kUnsupported;
    }
}

// Bytes one array element takes in managed memory, which is also what it takes in the stream. Each
// kind KindOf accepts as an element must have a size above zero here, because UnpackAndInvokeRPC
// divides by it.
size_t ElementSize(ParameterKind kind)
{
    switch (kind)
    {
    case kBool:
    case kByte:
        return 1;
    case kInt:
    case kFloat:
    case kPlayer:
        return 4;
    case kViewID:
    case kVector3:
        return 12;
    case kQuaternion:
        return 16;
    default:
        return 0;
    }
}

std::string ClassName(MonoClass* klass) { return klass != nullptr ? mono_class_get_name(klass) : "null"; }

// The declared parameter types in order, without the implicit this. Mono keeps its place in
// iterator, which has to start as null, and answers null after the last parameter.
std::vector<MonoType*> Parameters(ScriptingMethodRecord* method)
{
    std::vector<MonoType*> types;
    MonoMethodSignature* signature = mono_method_signature(method->method);
    void* iterator = nullptr;
    while (signature != nullptr)
    {
        MonoType* type = mono_signature_get_params(signature, &iterator);
        if (type == nullptr)
            break;
        types.push_back(type);
    }
    return types;
}

// For the sending side only, where the mistake is this peer's own and no sender has to be named.
void SendError(NetworkView& view, const std::string& text) { ErrorStringObject(text, view.GetInstanceID()); }

// A line of the lookup and the call, which run for this peer's own calls and for received ones:
// a received call's go through the refusal log as its sender's.
void CallError(const char* kind, const std::string& text, int context) { RefuseReceivedLine(kind, text, context); }

// The manager that may send the view's call now: connected, with the view's group sending; null,
// said as the view's error or a debug line, otherwise.
NetworkManager* ManagerSendingRPCFor(NetworkView& view, const std::string& name)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || manager->GetPeerType() == kNetworkDisconnected)
    {
        SendError(view, "Can't send RPC function since no connection was started.");
        return nullptr;
    }
    if (!manager->IsSendingGroupEnabled(static_cast<int>(view.GetGroup())))
    {
        if (manager->GetDebugLevel() >= 1)
            LogString("RPC " + name + " is ignored since the group of its network view is disabled.");
        return nullptr;
    }
    return manager;
}

// The managed NetworkMessageInfo as it lies in memory.
struct RPCMessageInfo
{
    // The double comes first and four 32-bit fields follow, 24 bytes without padding. Field order
    // and sizes must stay equal to the managed struct, since a pointer to this one is passed as
    // the argument.
    double timestamp;
    int32_t sender;
    uint32_t levelPrefix;
    uint32_t id;
    uint32_t type;
};

// Accepts null. The casts from Component to MonoBehaviour further down rest on this check having
// passed.
bool IsScript(Varav::Component* component) { return component != nullptr && component->IsDerivedFrom(kScriptBehaviourClassID); }

// A copy of the stream whose reading stands at the given bit.
BitStream ReadingFrom(const BitStream& stream, size_t bit)
{
    // Working on a copy leaves the caller's read position alone, so the same parameters can be
    // read again for another script. The skip goes bit by bit because the header does not have to
    // end on a byte boundary.
    BitStream copy = stream;
    copy.ResetReadPointer();
    bool skipped;
    for (size_t i = 0; i < bit; ++i)
        copy.ReadBit(skipped);
    return copy;
}

// Bits already read: with 120 bits in the stream and 80 unread, reading stands at bit 40.
size_t ReadPosition(const BitStream& stream) { return stream.GetNumberOfBitsUsed() - stream.GetNumberOfUnreadBits(); }

// The mode takes three bits, so values 0 to 7 fit. ReceiveScriptRPC reads it back with the same
// width, and the two must change together.
void WriteMode(BitStream& stream, int mode)
{
    const uint8_t bits = static_cast<uint8_t>(mode);
    stream.WriteBitsRightAligned(&bits, 3);
}
} // namespace

// Only the first five characters are compared. A shorter or empty name compares unequal and gives
// false.
bool IsEngineRPCName(const std::string& name) { return name.compare(0, 5, "__RPC") == 0; }

// Runs a managed method, and when that happens while a packet is being handled, puts an exception
// down to the packet's sender. Outside a packet the invocation runs with its own logging settings.
// Within one, exception must point to a variable, because it is read after the call.
MonoObject* InvokeForPacket(ScriptingInvocationNoArgs& invocation, const std::string& what, MonoObject** exception)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    const NetworkKit::Address* from = manager != nullptr ? manager->GetReceivingFrom() : nullptr;
    if (from == nullptr)
        return invocation.Execute(exception);
    // Copied before the scope below replaces the address the manager is receiving from; the copy
    // is still needed once the method has returned.
    const NetworkKit::Address sender = *from;
    // The invocation must not log by itself, as the exception is logged below only when
    // TakeRefusal allows another line for this sender.
    invocation.logException = false;
    MonoObject* result = nullptr;
    {
        // With no sender set, errors the method causes by its own networking calls count as this
        // peer's and not as the sender's.
        const NetworkManager::ReceivingScope own(*manager, nullptr);
        result = invocation.Execute(exception);
    }
    if (*exception != nullptr && manager->TakeRefusal("exception in " + what, sender))
        LogManagedException(*exception, invocation.objectInstanceIDContextForException);
    return result;
}

// Answers 1 with method set, 0 when this script simply has no such method and the next one may be
// tried, and -1 when the call must be given up. The error for -1 has already been reported, so
// callers return without adding one.
int FindRPCMethod(MonoBehaviour* behaviour, const std::string& name, ScriptingMethodRecord*& method, NetworkView& view)
{
    method = nullptr;
    if (!IsScript(behaviour))
    {
        CallError("RPC on no script", "RPC call failed because the observed object is not a script.", view.GetInstanceID());
        return -1;
    }
    MonoScriptCache* cache = behaviour->GetScriptCache();
    if (cache != nullptr)
    {
        auto found = cache->methodNames.find(name.c_str());
        if (found != cache->methodNames.end())
        {
            MonoClass* rpc = RPCTableClass(kClassRPC);
            bool marked = false;
            // Mono gives null for a method without attributes, which leaves marked false.
            // Otherwise the returned info belongs to this code and is freed after the check.
            if (MonoCustomAttrInfo* attributes = rpc != nullptr ? mono_custom_attrs_from_method(found->second->method) : nullptr)
            {
                marked = mono_custom_attrs_has_attr(attributes, rpc);
                mono_custom_attrs_free(attributes);
            }
            if (!marked)
            {
                CallError("RPC without the attribute",
                          "RPC call failed because the function '" + name + "' in '" + ClassName(cache->klass) +
                              "' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration",
                          view.GetInstanceID());
                return -1;
            }
            method = found->second;
            return 1;
        }
    }
    // A missing name means something only if the script is loaded. Without a managed instance the
    // method might well exist, so this is reported as an error instead of answering 0.
    if (behaviour->GetInstance() != nullptr)
        return 0;
    CallError("RPC on a script not loaded", "RPC call failed because the script couldn't be loaded. The function was '" + name + "'.",
              view.GetInstanceID());
    return -1;
}

// Checks the supplied arguments against the declaration and, if write is set, appends them to the
// stream. With write false nothing is appended but the checks and their errors are the same.
// Parameters before a failing one may already be in the stream, so after false the caller has to
// drop it.
bool PackRPCParameters(NetworkView& view, ScriptingMethodRecord* method, BitStream& stream, MonoArray* arguments, bool write)
{
    const std::string name = mono_method_get_name(method->method);
    const std::vector<MonoType*> declared = Parameters(method);
    const size_t supplied = arguments != nullptr ? mono_array_length(arguments) : 0;
    const std::string counts = " Expected " + std::to_string(declared.size()) + " but got " + std::to_string(supplied) + " parameters.";
    // One argument may be missing, to leave room for a trailing NetworkMessageInfo that the
    // receiver fills in. For a method taking (int, NetworkMessageInfo), one argument passes here,
    // while none or three are refused.
    if (supplied != declared.size() && supplied + 1 != declared.size())
    {
        SendError(view, "Sending RPC '" + name + "' failed because the number of supplied parameters doesn't match the rpc declaration." + counts);
        return false;
    }
    StatePacker packer(stream, false);
    for (size_t i = 0; i < declared.size(); ++i)
    {
        MonoClass* declaredClass = mono_class_from_mono_type(declared[i]);
        // The count check lets this happen only at the last declared parameter. It is fine for a
        // NetworkMessageInfo, which takes no bits in the stream, and an error for any other type.
        if (i == supplied)
        {
            if (KindOf(declaredClass) == kMessageInfo)
                return true;
            SendError(view, "Sending RPC '" + name + "' failed because the number of supplied parameters doesn't match the RPC declaration." + counts);
            return false;
        }
        MonoObject* argument = mono_array_get(arguments, MonoObject*, i);
        if (argument == nullptr)
        {
            SendError(view, "Sending RPC failed because '" + name + "' parameter " + std::to_string(i) + " was null");
            return false;
        }
        MonoClass* suppliedClass = mono_object_get_class(argument);
        const int declaredCode = mono_type_get_type(declared[i]);
        const int suppliedCode = mono_type_get_type(mono_class_get_type(suppliedClass));
        // The type code settles primitives and strings, but Vector3 and Quaternion both have the
        // value type code, so for structs the classes must be the same too.
        if (declaredCode != suppliedCode || (declaredCode == MONO_TYPE_VALUETYPE && declaredClass != suppliedClass))
        {
            SendError(view, "Sending RPC failed because '" + name + "' parameter " + std::to_string(i) + " didn't match the RPC declaration. Expected '" +
                                ClassName(declaredClass) + "' but got '" + ClassName(suppliedClass) + "'");
            return false;
        }
        ParameterKind element = kUnsupported;
        const ParameterKind kind = KindOf(suppliedClass, &element);
        // A single byte is refused, and UnpackAndInvokeRPC has no case for one either. A byte
        // array passes, since its own kind is kArray and kByte is only its element. A
        // NetworkMessageInfo cannot be supplied by the caller.
        if (kind == kUnsupported || kind == kMessageInfo || kind == kByte)
        {
            SendError(view, "Sending RPC failed because '" + name + "' parameter " + std::to_string(i) + " (" + ClassName(suppliedClass) +
                                ") is not supported.");
            return false;
        }
        if (!write)
            continue;
        // Only boxed value types can be unboxed. Strings and arrays are references and are read
        // through argument itself.
        void* value = kind == kString || kind == kArray ? nullptr : mono_object_unbox(argument);
        switch (kind)
        {
        case kBool:
        {
            bool flag = *static_cast<MonoBoolean*>(value) != 0;
            packer.SerializeBool(flag);
            break;
        }
        case kInt:
        case kPlayer:
            packer.SerializeInt(*static_cast<int32_t*>(value));
            break;
        case kFloat:
            packer.SerializeFloat(*static_cast<float*>(value));
            break;
        case kString:
        {
            std::string text = ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(argument));
            if (text.size() > 4095)
                SendError(view, "Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
            packer.SerializeString(text);
            break;
        }
        case kViewID:
        {
            NetworkViewID id;
            // The boxed struct is copied byte for byte, so the native NetworkViewID must have the
            // layout of the managed one.
            std::memcpy(&id, value, sizeof id);
            packer.SerializeViewID(id);
            break;
        }
        case kVector3:
        case kQuaternion:
        {
            float* floats = static_cast<float*>(value);
            for (int f = 0; f < (kind == kVector3 ? 3 : 4); ++f)
                packer.SerializeFloat(floats[f]);
            break;
        }
        case kArray:
        {
            MonoArray* array = reinterpret_cast<MonoArray*>(argument);
            const size_t size = ElementSize(element);
            int32_t count = static_cast<int32_t>(mono_array_length(array));
            // The count goes first so the reader can size its array. The elements follow as one
            // block: three Vector3 are the count 3 and then 3 * 12 = 36 bytes. An empty array is
            // the count alone.
            packer.SerializeInt(count);
            if (count > 0)
                packer.SerializeBytes(reinterpret_cast<uint8_t*>(mono_array_addr_with_size(array, int(size), 0)), size_t(count) * size);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// Finds every script on the object that has the method and fills the stream once. A lookup error
// or a mismatch in any of them stops the send, even if an earlier script has already packed its
// arguments.
bool PackRPCForScripts(Varav::GameObject& gameObject, const std::string& name, BitStream& stream, MonoArray* arguments, NetworkView& view)
{
    bool found = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Varav::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (!IsScript(component))
            continue;
        ScriptingMethodRecord* method = nullptr;
        const int result = FindRPCMethod(static_cast<MonoBehaviour*>(component), name, method, view);
        if (result < 0)
            return false;
        if (result == 0)
            continue;
        // Every script with the method must take the arguments; only the first one packs them.
        if (!PackRPCParameters(view, method, stream, arguments, !found))
            return false;
        found = true;
    }
    if (!found)
        SendError(view, "RPC call failed because the function '" + name + "' does not exist in the any script attached to'" + gameObject.GetName() + "'");
    return found;
}

// Reads one argument for each declared parameter and calls the method. True means the method ran
// without an exception, and a coroutine was started if it is one. False lets InvokeRPC go on to
// the next script.
bool UnpackAndInvokeRPC(MonoBehaviour& behaviour, ScriptingMethodRecord* method, BitStream& stream, const NetworkKit::Address& sender,
                        uint64_t timestamp, const NetworkViewID& viewID, NetworkView* view)
{
    const std::vector<MonoType*> declared = Parameters(method);
    StatePacker packer(stream, true);
    // Holds the value arguments. The arguments array only points into it, so the arena must live
    // until the method has been called.
    ScratchArena arena;
    std::vector<void*> arguments(declared.size(), nullptr);
    // The invocation has a fixed number of argument slots. A method with more parameters skips the
    // loop and is reported as not matching, which keeps the copy into those slots within bounds.
    bool matched = declared.size() <= InvocationArguments::kMaxArguments;
    NetworkManager* manager = GetNetworkManagerPtr();
    for (size_t i = 0; matched && i < declared.size(); ++i)
    {
        MonoClass* klass = mono_class_from_mono_type(declared[i]);
        ParameterKind element = kUnsupported;
        const ParameterKind kind = KindOf(klass, &element);
        switch (kind)
        {
        case kBool:
        {
            bool flag = false;
            packer.SerializeBool(flag);
            MonoBoolean* slot = static_cast<MonoBoolean*>(arena.Allocate(sizeof(MonoBoolean), 4));
            *slot = flag ? 1 : 0;
            arguments[i] = slot;
            break;
        }
        case kInt:
        case kPlayer:
        {
            int32_t* slot = static_cast<int32_t*>(arena.Allocate(4, 4));
            *slot = 0;
            packer.SerializeInt(*slot);
            arguments[i] = slot;
            break;
        }
        case kFloat:
        {
            float* slot = static_cast<float*>(arena.Allocate(4, 4));
            *slot = 0.0f;
            packer.SerializeFloat(*slot);
            arguments[i] = slot;
            break;
        }
        case kString:
        {
            std::string text;
            packer.SerializeString(text);
            // Strings and arrays are passed as the managed object itself, whereas value types are
            // passed as a pointer to their slot.
            arguments[i] = NewManagedString(text.c_str());
            break;
        }
        case kViewID:
        {
            NetworkViewID* slot = static_cast<NetworkViewID*>(arena.Allocate(sizeof(NetworkViewID), 4));
            *slot = NetworkViewID();
            packer.SerializeViewID(*slot);
            arguments[i] = slot;
            break;
        }
        case kVector3:
        case kQuaternion:
        {
            const int floats = kind == kVector3 ? 3 : 4;
            float* slot = static_cast<float*>(arena.Allocate(sizeof(float) * floats, 4));
            for (int f = 0; f < floats; ++f)
            {
                slot[f] = 0.0f;
                packer.SerializeFloat(slot[f]);
            }
            arguments[i] = slot;
            break;
        }
        case kMessageInfo:
        {
            // Nothing is read from the stream here: the info is built from what is known about the
            // packet. The block is aligned to 8 for the double.
            RPCMessageInfo* info = static_cast<RPCMessageInfo*>(arena.Allocate(sizeof(RPCMessageInfo), 8));
            // Milliseconds become seconds, so 2500 is handed to the script as 2.5.
            info->timestamp = static_cast<double>(timestamp) / 1000.0;
            info->sender = manager != nullptr ? manager->FindPlayerIndexByAddress(sender) : -1;
            info->levelPrefix = viewID.levelPrefix;
            info->id = viewID.id;
            info->type = viewID.type;
            arguments[i] = info;
            break;
        }
        case kArray:
        {
            int32_t count = 0;
            packer.SerializeInt(count);
            const size_t size = ElementSize(element);
            // A count from a peer is refused before anything is made of it when the block cannot
            // hold that many elements.
            if (!packer.IsOk() || count < 0 || size_t(count) > stream.GetNumberOfUnreadBits() / 8 / size)
            {
                matched = false;
                break;
            }
            MonoArray* array = mono_array_new(mono_domain_get(), mono_class_get_element_class(klass), uintptr_t(count));
            if (count > 0)
                packer.SerializeBytes(reinterpret_cast<uint8_t*>(mono_array_addr_with_size(array, int(size), 0)), size_t(count) * size);
            arguments[i] = array;
            break;
        }
        default:
            matched = false;
            break;
        }
    }
    const std::string methodName = mono_method_get_name(method->method);
    // Read failures are collected in the packer and checked once here, before the method can see
    // values from a stream that ended early.
    if (!matched || !packer.IsOk())
    {
        CallError("RPC parameters not matching",
                  "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '" + methodName +
                      "' of '" + ClassName(behaviour.GetClass()) + "'.",
                  view != nullptr ? view->GetInstanceID() : behaviour.GetInstanceID());
        return false;
    }
    if (!CheckThreadAttachedForManagedCall(__LINE__))
        return false;
    ScriptingInvocation invocation(method);
    invocation.object = behaviour.GetInstance();
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        invocation.arguments.arguments[i] = arguments[i];
        invocation.arguments.kinds[i] = InvocationArguments::kValue;
    }
    invocation.arguments.count = int32_t(arguments.size());
    MonoObject* exception = nullptr;
    MonoObject* result = InvokeForPacket(invocation, methodName, &exception);
    // A method that threw counts as not having taken the call, so another script with the same
    // method may still get it.
    if (exception != nullptr)
        return false;
    // Calling a coroutine method only creates its enumerator, and none of its body has run yet.
    // The behaviour has to start it.
    if (result != nullptr && GetManagedMethodReturnClass(method) == RPCTableClass(kClassIEnumerator))
        behaviour.StartCoroutineFromEnumerator(result, method);
    return true;
}

// Runs the call on the first script that accepts it. The stream must stand at the first parameter,
// behind the header. A script without the method is passed over, while a lookup error ends the
// walk.
void InvokeRPC(Varav::GameObject& gameObject, const std::string& name, const BitStream& stream, const NetworkKit::Address& sender,
               const NetworkViewID& viewID, uint64_t timestamp, NetworkView& view)
{
    const size_t start = ReadPosition(stream);
    bool found = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Varav::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (!IsScript(component))
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
        ScriptingMethodRecord* method = nullptr;
        const int result = FindRPCMethod(behaviour, name, method, view);
        if (result < 0)
            return;
        if (result == 0)
            continue;
        found = true;
        // Each script reads the parameters from their start; the first that takes them ends the walk.
        BitStream parameters = ReadingFrom(stream, start);
        if (UnpackAndInvokeRPC(*behaviour, method, parameters, sender, timestamp, viewID, &view))
            return;
    }
    // Said only when no script has the method. If one had it but could not take the parameters,
    // UnpackAndInvokeRPC has already reported that.
    if (!found)
        CallError("RPC in no script",
                  "RPC call failed because the function '" + name + "' does not exist in any script attached to'" + gameObject.GetName() + "'",
                  view.GetInstanceID());
}

void ReceiveScriptRPC(NetworkManager& manager, const std::string& name, const uint8_t* bits, size_t bitCount, const NetworkKit::Address& sender,
                      uint64_t timestamp)
{
    // A call relayed by a proxy is its client's.
    const NetworkManager::ReceivingScope receiving(manager, &sender);
    BitStream stream;
    stream.WriteBits(bits, bitCount);
    NetworkViewID viewID;
    uint8_t mode = 0;
    // The header is the view id and the mode. A mode of 3 is followed by a relay bit, and a set
    // relay bit by a 32-bit target player. What remains is the parameters.
    if (!viewID.Read(stream) || !stream.ReadBitsRightAligned(&mode, 3))
    {
        manager.Refuse("malformed RPC", sender, "Dropped a malformed RPC '" + name + "' from " + sender.ToString());
        return;
    }
    if (manager.GetDebugLevel() >= 2)
        LogString("Received RPC '" + name + "'- mode " + std::to_string(mode & 3) + " - sender " + sender.ToString());
    if (mode == 3)
    {
        bool relay = false;
        if (!stream.ReadBit(relay))
        {
            manager.Refuse("malformed RPC", sender, "Dropped a malformed RPC '" + name + "' from " + sender.ToString());
            return;
        }
        if (relay)
        {
            uint32_t target = 0;
            // Only a server passes calls on between players, so any other peer refuses a relay
            // request, as it does one whose target is cut off.
            if (!manager.IsServer() || !stream.ReadUInt32(target))
            {
                manager.Refuse("relayed RPC", sender, "Dropped a relayed RPC '" + name + "' from " + sender.ToString());
                return;
            }
            BitStream passed;
            viewID.Write(passed);
            WriteMode(passed, mode);
            // The message is rebuilt with the relay bit cleared and the target left out: id, 3, 1,
            // target, parameters becomes id, 3, 0, parameters. The receiving player therefore runs
            // the call instead of relaying it again.
            passed.WriteBit(false);
            bool bit = false;
            while (stream.ReadBit(bit))
                passed.WriteBit(bit);
            NetworkView* view = manager.LookUpView(viewID);
            // The view need not exist on the server for a relay, and an unknown one is sent as
            // group 0. This is why relaying comes before the view lookup that refuses a call.
            manager.RelayRPCToPlayer(name, passed, static_cast<int>(target), sender, view != nullptr ? view->GetGroup() : 0);
            return;
        }
    }
    NetworkView* view = manager.LookUpView(viewID);
    if (view == nullptr)
    {
        manager.Refuse("RPC for unknown view", sender,
                       "Could't invoke RPC function '" + name + "' because the networkView '" + viewID.ToString() + "' doesn't exist");
        return;
    }
    if (!manager.MayReceiveFrom(sender, static_cast<int>(view->GetGroup())))
    {
        if (manager.GetDebugLevel() >= 1)
            manager.InfoIgnored("RPC of a disabled group", sender, "RPC " + name + " is ignored since the group of the network view is disabled.");
        return;
    }
    // Forwarding needs the message with its header, but stream has been read past it, so the
    // original bits go into a fresh stream.
    BitStream whole;
    whole.WriteBits(bits, bitCount);
    // Handed over before the local scripts run, so anything the called method sends reaches the
    // manager after this call.
    manager.ForwardRPC(name, mode, viewID, view->GetGroup(), timestamp, sender, whole);
    if (Varav::GameObject* gameObject = view->GetGameObjectPtr())
        InvokeRPC(*gameObject, name, stream, sender, viewID, timestamp, *view);
}

void NetworkView::SendRPC(const std::string& name, int mode, MonoArray* arguments)
{
    NetworkManager* manager = ManagerSendingRPCFor(*this, name);
    if (manager == nullptr)
        return;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    BitStream stream;
    m_ViewID.Write(stream);
    WriteMode(stream, mode);
    // Marks where the header ends, so the local call below can start reading at the parameters.
    const size_t parametersStart = stream.GetNumberOfBitsUsed();
    if (!PackRPCForScripts(*gameObject, name, stream, arguments, *this))
        return;
    // The low two bits decide, so modes 2 and 6 both run the call on this peer as well. The local
    // call reads its arguments back from the packed stream, just as a remote peer would.
    if ((mode & 3) == 2)
        InvokeRPC(*gameObject, name, ReadingFrom(stream, parametersStart), manager->GetOwnAddress(), m_ViewID, NetworkKit::GetTimeMs(), *this);
    manager->SendRPC(name, mode, stream, m_ViewID, m_Group);
}

void NetworkView::SendRPCToPlayer(const std::string& name, int target, MonoArray* arguments)
{
    NetworkManager* manager = ManagerSendingRPCFor(*this, name);
    if (manager == nullptr)
        return;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    BitStream stream;
    m_ViewID.Write(stream);
    WriteMode(stream, 3);
    PlayerEntry entry;
    // A player this peer knows gets the call directly with the relay bit clear. A client that does
    // not know the target sets the bit, adds the target and sends to its first player entry, which
    // has to be the server because only a server accepts a relay.
    if (PlayerEntry* player = manager->FindPlayer(target))
    {
        stream.WriteBit(false);
        entry = *player;
    }
    else if (manager->IsClient() && !manager->GetPlayers().empty())
    {
        stream.WriteBit(true);
        stream.WriteUInt32(static_cast<uint32_t>(target));
        entry = manager->GetPlayers().front();
    }
    else
    {
        SendError(*this, "Can't send RPC function because the target is not connected to the server.");
        return;
    }
    // The relay bit and target must already be in the stream, since the parameters are appended
    // behind them. If packing fails nothing is sent.
    if (PackRPCForScripts(*gameObject, name, stream, arguments, *this))
        manager->SendRPCToPlayer(name, entry, stream, m_Group);
}
