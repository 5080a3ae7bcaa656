/*
 * Visits the object references held by script fields and stores the resulting objects back. An
 * operation turns a managed object into its instance ID, passes the ID by reference to the
 * ReferenceRemapTransfer, and for reference fields looks up the object of the ID that comes out.
 * Styles are visited through their native record, nested classes by running their sub-list on a
 * new context. Arrays go through one driver, which fetches the array, calls the command's element
 * operation and stores the array when the visit writes back.
 */
#include "Runtime/Mono/Serialization/ScriptFieldReferenceRemap.h"

#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/Serialization/ScriptNestedFieldTransfers.h"
#include "Runtime/Mono/Serialization/ScriptReferenceFieldTransfers.h"
#include "Runtime/Mono/Serialization/ScriptWrapperFieldTransfers.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/mono-gc.h>

namespace
{
// Brackets a field's visit with its meta flags, so that the functor sees 0x800 for script fields.
class MetaFlagsScope
{
public:
    // Zero flags push nothing; m_Pushed keeps that decision so that the destructor pops exactly
    // what was pushed, also on an early return.
    MetaFlagsScope(ReferenceRemapTransfer& transfer, TransferMetaFlags flags) : m_Transfer(transfer), m_Pushed(flags != 0)
    {
        if (m_Pushed)
            m_Transfer.PushMetaFlags(flags);
    }
    ~MetaFlagsScope()
    {
        if (m_Pushed)
            m_Transfer.PopMetaFlags();
    }

private:
    ReferenceRemapTransfer& m_Transfer;
    bool m_Pushed;
};

bool OnLoadingThread(const ReferenceRemapTransfer& transfer)
{
    return (transfer.GetFlags() & kTransferOnLoadingThread) != 0;
}

// A null reference is visited as ID 0, so the functor also hears of empty fields.
int32_t InstanceIDOf(MonoObject* object) { return object ? GetInstanceIDOfManagedObject(object) : 0; }

// Matches the callback form of the record operations, which carry the transfer as a plain void
// pointer.
void VisitReference(int32_t& instanceID, void* transfer)
{
    static_cast<ReferenceRemapTransfer*>(transfer)->TransferPPtr(instanceID);
}

void VisitStyleWrapper(MonoObject* wrapper, ReferenceRemapTransfer& transfer)
{
    const ScriptWrapperRecordOperations* records = GetScriptWrapperRecordOperations(kScriptWrapperGUIStyle);
    if (records == nullptr)
        return;
    if (void* style = WrapperNativeValue<void>(wrapper))
    {
        records->visitReferences(style, &VisitReference, &transfer);
        return;
    }
    // Without a native style a temporary default record is visited instead. Whatever the functor
    // writes into it is dropped with the record, and the wrapper stays without a style.
    void* defaults = records->make();
    records->visitReferences(defaults, &VisitReference, &transfer);
    records->free(defaults);
}
}  // namespace

void RemapScriptReferenceField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    if (context.baseAddress == nullptr)
        return;
    ReferenceRemapTransfer& transfer = context.Remap();
    uint8_t* slot = ScriptFieldAddress(data, context);
    int32_t instanceID = InstanceIDOf(*reinterpret_cast<MonoObject**>(slot));
    {
        MetaFlagsScope scope(transfer, data.metaFlags);
        // May change the local ID: if write-back answers 7 for ID 42, the lookup below fetches the
        // object of 7 and the slot gets that one.
        transfer.TransferPPtr(instanceID);
    }
    // Also without write-back: the field ends up holding what the registry gives for its ID.
    MonoObject* value = InstanceIDToManagedObject(instanceID, data.valueClass, OnLoadingThread(transfer));
    // The slot lies inside a managed object, so the store goes through the write barrier; a plain
    // assignment could hide the new reference from the collector.
    mono_gc_wbarrier_generic_store(slot, value);
}

void RemapScriptGUIStyleField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    if (context.baseAddress == nullptr)
        return;
    ReferenceRemapTransfer& transfer = context.Remap();
    MonoObject* wrapper = EnsureScriptWrapperInSlot(ScriptFieldAddress(data, context), data.valueClass);
    MetaFlagsScope scope(transfer, data.metaFlags);
    VisitStyleWrapper(wrapper, transfer);
}

void RemapScriptNestedField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    // Taken first and whatever the base address is. Sub-commands left under the cursor would be
    // run by the outer loop as if they were fields of the outer object.
    const ScriptFieldCommandCursor commands = TakeNestedCommands(context, data.nestedCommandCount);
    ScriptFieldInstanceContext nested = NestedFieldContext(data, context);
    MetaFlagsScope scope(context.Remap(), data.metaFlags);
    RunNestedCommands(commands, nested);
}

void RemapScriptArrayField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    ScriptArrayOrListAccessor accessor(context, data.field);
    // Length -1 stands for a null array and is also the start value, so a context without a base
    // address is handled like a null field.
    ScriptArrayPair pair = {nullptr, -1};
    if (context.baseAddress != nullptr)
        pair = accessor.GetArray();
    const bool writeBack = context.Remap().IsWriteBack();
    // Only a visit that writes back stores an empty array for a null one; a collecting visit
    // makes none.
    if (pair.length == -1)
        pair = {writeBack ? mono_array_new(mono_domain_get(), data.valueClass, 0) : nullptr, 0};
    // The command's elementOperation must have the ScriptArrayElementOperation signature, as the
    // cast can't check it. It is called for length 0 too, because the nested variant still has to
    // take its sub-list. The pair goes by reference, so SetArray stores the array the operation
    // leaves in it.
    reinterpret_cast<ScriptArrayElementOperation>(data.elementOperation)(data, context, pair);
    if (writeBack && accessor.HasHolder())
        accessor.SetArray(pair);
}

void RemapScriptReferenceElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                                  ScriptArrayPair& pair)
{
    ReferenceRemapTransfer& transfer = context.Remap();
    const bool onLoadingThread = OnLoadingThread(transfer);
    MetaFlagsScope scope(transfer, data.metaFlags);
    for (int32_t i = 0; i < pair.length; ++i)
    {
        int32_t instanceID = InstanceIDOf(mono_array_get(pair.array, MonoObject*, i));
        transfer.TransferPPtr(instanceID);
        // Stored element by element with the barrier macro, and in every visit, as for single
        // reference fields.
        mono_array_setref(pair.array, i, InstanceIDToManagedObject(instanceID, data.valueClass, onLoadingThread));
    }
}

void RemapScriptGUIStyleElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                                 ScriptArrayPair& pair)
{
    ReferenceRemapTransfer& transfer = context.Remap();
    for (int32_t i = 0; i < pair.length; ++i)
    {
        MonoObject* wrapper = EnsureScriptWrapperInArray(pair.array, i, data.valueClass);
        MetaFlagsScope scope(transfer, data.metaFlags);
        VisitStyleWrapper(wrapper, transfer);
    }
}

void RemapScriptNestedElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                               ScriptArrayPair& pair)
{
    // Taken once, outside the loop: an empty array must also consume its sub-list. With
    // nestedCommandCount 3 and two elements, the same three commands run twice, each time on
    // another element's context.
    const ScriptFieldCommandCursor commands = TakeNestedCommands(context, data.nestedCommandCount);
    for (int32_t i = 0; i < pair.length; ++i)
    {
        ScriptFieldInstanceContext element = NestedElementContext(pair.array, i, data.valueClass, context);
        MetaFlagsScope scope(context.Remap(), data.metaFlags);
        RunNestedCommands(commands, element);
    }
}
