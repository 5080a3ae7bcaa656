/*
 * Converts between references in the stream and the managed wrappers that script fields hold.
 * Reading takes an instance ID from TransferPPtr, finds or loads its object, checks the wrapper's
 * class and stores it; writing turns the wrapper back into an ID. ID 0 stands for null in both
 * directions. The array versions put a count before the references and share the same lookup. The
 * transfer's loading-thread flag decides which lookup is used.
 */
#include "Runtime/Mono/Serialization/ScriptReferenceFieldTransfers.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/mono-gc.h>

#include <vector>

namespace
{
// Two words per reference.
const size_t kReferenceBytes = 8;

bool OnLoadingThread(const BinaryReadTransfer& transfer)
{
    return (transfer.GetFlags() & kTransferOnLoadingThread) != 0;
}

// On the loading thread the lock covers only the map lookup and is released before
// ReadObjectThreaded, so the read does not run while this function holds the map. An object that
// cannot be found or read gives null.
MonoObject* FindWrapper(int32_t instanceID, bool onLoadingThread)
{
    if (!onLoadingThread)
        return ToMonoObject(GetManagedWrapperForInstanceID(instanceID));
    Object::LockObjectMap();
    Object* object = Object::FindLoadedObjectLocked(instanceID);
    Object::UnlockObjectMap();
    if (object == nullptr)
        object = GetPersistentManager().ReadObjectThreaded(instanceID);
    return object ? ToMonoObject(GetOrCreateManagedWrapper(object)) : nullptr;
}
}  // namespace

// A wrapper of a derived class passes the check. A null expectedClass turns the check off.
MonoObject* InstanceIDToManagedObject(int32_t instanceID, MonoClass* expectedClass, bool onLoadingThread)
{
    if (instanceID == 0)
        return nullptr;
    MonoObject* wrapper = FindWrapper(instanceID, onLoadingThread);
    // A file may name any object; storing one of another class into the field would let managed
    // code treat its memory as the declared type.
    if (wrapper != nullptr && expectedClass != nullptr && mono_object_isinst(wrapper, expectedClass) == nullptr)
        return nullptr;
    return wrapper;
}

void ReadScriptReferenceField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    BinaryReadTransfer& reader = context.Reader();
    int32_t instanceID = 0;
    reader.TransferPPtr(instanceID);
    // Without a class in the command, the field's declared type is the one to check against.
    MonoClass* expected = data.valueClass ? data.valueClass : mono_class_from_mono_type(mono_field_get_type(data.field));
    MonoObject* value = InstanceIDToManagedObject(instanceID, expected, OnLoadingThread(reader));
    // The result is stored even when it is null, so an unresolved reference clears the field's
    // earlier value.
    mono_gc_wbarrier_generic_store(ScriptFieldAddress(data, context), value);
}

void WriteScriptReferenceField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    MonoObject* value = *reinterpret_cast<MonoObject**>(ScriptFieldAddress(data, context));
    int32_t instanceID = value ? GetInstanceIDOfManagedObject(value) : 0;
    context.Writer().TransferPPtr(instanceID);
}

void ReadScriptReferenceElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                                 ScriptArrayPair& pair)
{
    BinaryReadTransfer& reader = context.Reader();
    int32_t count = 0;
    reader.GetCachedReader().ReadInt32(count);
    // The product is taken in 64 bits: a count of 536870912 times 8 is 2^32, which would wrap to 0
    // in 32 bits and pass the test. With 80 bytes left, 10 references are accepted and 11 give an
    // empty array.
    if (count < 0 || static_cast<uint64_t>(count) * kReferenceBytes > reader.GetCachedReader().GetBytesLeft())
        count = 0;
    thread_local std::vector<int32_t> instanceIDs;
    instanceIDs.assign(static_cast<size_t>(count), 0);
    for (int32_t& id : instanceIDs)
        reader.TransferPPtr(id);

    MonoClass* elementClass = data.valueClass;
    if (elementClass == nullptr)
        elementClass = ScriptArrayOrListAccessor(context, data.field).GetElementClass();
    // Only the length decides whether the array is reused; pair hands a new one back to the
    // caller.
    if (pair.array == nullptr || pair.length != count)
    {
        pair.array = mono_array_new(mono_domain_get(), elementClass, static_cast<uintptr_t>(count));
        pair.length = count;
    }
    const bool onLoadingThread = OnLoadingThread(reader);
    // Each slot is set, to null if need be, so a reused array keeps no earlier element.
    for (int32_t i = 0; i < count; ++i)
        mono_array_setref(pair.array, i, InstanceIDToManagedObject(instanceIDs[i], elementClass, onLoadingThread));
}

void WriteScriptReferenceElements(const ScriptFieldCommandData&, ScriptFieldInstanceContext& context, ScriptArrayPair& pair)
{
    BinaryWriteTransfer& writer = context.Writer();
    const int32_t count = pair.length > 0 ? pair.length : 0;
    // Three elements take 28 bytes: 4 for the count and 8 for each reference. Null elements are
    // written too, which keeps the indices of the others.
    writer.GetCachedWriter().WriteInt32(count);
    for (int32_t i = 0; i < count; ++i)
    {
        MonoObject* element = mono_array_get(pair.array, MonoObject*, i);
        int32_t instanceID = element ? GetInstanceIDOfManagedObject(element) : 0;
        writer.TransferPPtr(instanceID);
    }
}
