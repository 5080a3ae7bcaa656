/*
 * Adds commands to a script's field list that call its serialization callbacks during a transfer.
 * AddSerializationCallbackCommand resolves the method for the class once and chooses an operation
 * by transfer kind; later that operation decides from the before and after flags whether to call
 * Invoke. Commands are appended, so the before callback must be added ahead of the field commands
 * and the after callback behind them.
 */
#include "Runtime/Mono/Serialization/ScriptSerializationCallbacks.h"

#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

namespace
{
// The first value is passed to GetClass and the other two to GetMethod, so they must match the
// table's numbering.
enum
{
    kTableCallbackReceiver = 54,
    kTableOnBeforeSerialize = 55,
    kTableOnAfterDeserialize = 56
};

void Invoke(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    // A struct's address points at bare data without an object header, so it cannot be the target
    // of the call.
    if (context.baseAddress == nullptr || !context.isObject)
        return;
    ScriptingMethodRecord record = {data.callbackMethod, true};
    ScriptingInvocationNoArgs invocation(&record);
    invocation.object = reinterpret_cast<MonoObject*>(context.baseAddress);
    // An exception is logged there; the transfer goes on.
    invocation.ExecuteDiscardingException();
}

// Writing prepares the fields first; reading rebuilds after them.
void CallbackOnWrite(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    if (data.callbackBefore)
        Invoke(data, context);
}

void CallbackOnRead(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    if (data.callbackAfter)
        Invoke(data, context);
}

void CallbackOnRemap(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    // The before callback runs on each remap, the after callback only when the remap writes back.
    if (data.callbackBefore || context.Remap().IsWriteBack())
        Invoke(data, context);
}

// Describing the type needs no script code, so the command does nothing.
void CallbackOnTypeTree(const ScriptFieldCommandData&, ScriptFieldInstanceContext&) {}
}  // namespace

MonoMethod* ResolveSerializationCallback(MonoClass* klass, const ManagedClassTable& table, bool before)
{
    MonoClass* receiver = table.GetClass(kTableCallbackReceiver);
    ScriptingMethodRecord* method = table.GetMethod(before ? kTableOnBeforeSerialize : kTableOnAfterDeserialize);
    if (klass == nullptr || receiver == nullptr || method == nullptr || method->method == nullptr)
        return nullptr;
    // The last argument makes the test include interfaces. Structs are refused here, as Invoke
    // would skip them anyway.
    if (mono_class_is_valuetype(klass) || !mono_class_is_subclass_of(klass, receiver, true))
        return nullptr;
    // Only to find the override: no constructor runs.
    MonoObject* probe = mono_object_new(mono_domain_get(), klass);
    return probe ? mono_object_get_virtual_method(probe, method->method) : nullptr;
}

bool AddSerializationCallbackCommand(ScriptFieldCommandList& list, MonoClass* klass, const ManagedClassTable& table,
                                     TransferKindKey key, bool before)
{
    MonoMethod* method = ResolveSerializationCallback(klass, table, before);
    if (method == nullptr)
        return false;
    // Zeroing leaves data.field null, which is how ElementsTakeBytes recognizes commands that add
    // nothing to the stream.
    ScriptFieldCommand command = {};
    if (key == kBinaryReadKey)
        command.operation = &CallbackOnRead;
    else if (key == kBinaryWriteKey)
        command.operation = &CallbackOnWrite;
    else if (key == kRemapKey)
        command.operation = &CallbackOnRemap;
    else
        command.operation = &CallbackOnTypeTree;
    command.data.callbackMethod = method;
    // Exactly one of the two flags is set, so a class with both callbacks needs two calls.
    command.data.callbackBefore = before ? 1 : 0;
    command.data.callbackAfter = before ? 0 : 1;
    list.commands.push_back(command);
    return true;
}
