/*
 * Runs the commands of a nested class or struct on the right instance, once for a single field and
 * once per element for arrays. The flow is the same each time: TakeNestedCommands cuts the nested
 * commands out of the running list, a context is built for the field or element, and
 * RunNestedCommands runs them there. The cut must come first and must happen even for an empty
 * array, because it also moves the outer list past commands that belong to the nested type.
 * Building a context can change the managed object, in writes as well as reads, since null class
 * instances are filled in.
 */
#include "Runtime/Mono/Serialization/ScriptNestedFieldTransfers.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Mono/ManagedClassUtility.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/mono-gc.h>

namespace
{
// Compared with data.typeCode to tell a struct from a class field; any other code is handled as a
// class.
const int kTypeCodeValueType = 17;

// Whether an element puts bytes into the stream: every field but a nested class or struct
// writes at least one aligned word. Counts of such elements are bounded by the data left.
bool ElementsTakeBytes(const ScriptFieldCommandCursor& commands)
{
    // Callback commands have no field and are passed over. A single nested class does not count by
    // itself, but its own commands follow in the same flat list and are tested in turn. A nested
    // array counts because it has an element operation and writes its length.
    for (const ScriptFieldCommand* c = commands.first; c != commands.end; ++c)
        if (c->data.field != nullptr && (c->data.nestedCommandCount == 0 || c->data.elementOperation != nullptr))
            return true;
    return false;
}

// The constructor runs so that fields the commands do not cover still get their initial values.
MonoObject* NewDefaultInstance(MonoClass* klass)
{
    MonoObject* instance = NewManagedObject(klass);
    InvokeDefaultConstructorLogged(instance);
    return instance;
}
}  // namespace

ScriptFieldInstanceContext NestedFieldContext(const ScriptFieldCommandData& data, const ScriptFieldInstanceContext& context)
{
    // Starts out as a class object on the same transfer; the struct branch below changes that.
    ScriptFieldInstanceContext nested = {1, nullptr, nullptr, context.transfer, nullptr};
    MonoClass* klass = data.typeClass;
    const bool isStruct = data.typeCode == kTypeCodeValueType;
    if (context.baseAddress == nullptr)
    {
        // mono_object_new only allocates, so no constructor runs here. A struct keeps a null base
        // address.
        if (!isStruct)
            nested.baseAddress = reinterpret_cast<uint8_t*>(mono_object_new(mono_domain_get(), klass));
        return nested;
    }
    uint8_t* address = ScriptFieldAddress(data, context);
    if (isStruct)
    {
        nested.isObject = 0;
        nested.baseAddress = address;
        nested.structClass = klass;
        return nested;
    }
    MonoObject* instance = *reinterpret_cast<MonoObject**>(address);
    if (instance == nullptr)
    {
        instance = NewDefaultInstance(klass);
        // Storing the instance makes it part of the owner. This happens on writing too: the stream
        // has no mark for a null class, so the default instance's fields are written in its place.
        mono_gc_wbarrier_generic_store(address, instance);
    }
    nested.baseAddress = reinterpret_cast<uint8_t*>(instance);
    return nested;
}

// The index must be below the array's length; it is not checked here.
ScriptFieldInstanceContext NestedElementContext(MonoArray* array, int32_t index, MonoClass* elementClass,
                                                const ScriptFieldInstanceContext& context)
{
    ScriptFieldInstanceContext element = {1, nullptr, nullptr, context.transfer, nullptr};
    if (mono_class_is_valuetype(elementClass))
    {
        // Structs lie inside the array itself, so the address comes from the element size: with
        // 12-byte elements, element 2 starts 24 bytes after the first. Commands then work on the
        // array's memory directly, not on a boxed copy.
        const int size = mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
        element.isObject = 0;
        element.baseAddress = reinterpret_cast<uint8_t*>(mono_array_addr_with_size(array, size, index));
        element.structClass = elementClass;
        return element;
    }
    MonoObject* instance = mono_array_get(array, MonoObject*, index);
    if (instance == nullptr)
    {
        instance = NewDefaultInstance(elementClass);
        mono_array_setref(array, index, instance);
    }
    element.baseAddress = reinterpret_cast<uint8_t*>(instance);
    return element;
}

ScriptFieldCommandCursor TakeNestedCommands(ScriptFieldInstanceContext& context, int count)
{
    // An operation called on its own, outside a list, has no nested commands to take.
    if (context.cursor == nullptr)
        return {nullptr, nullptr, nullptr, 0};
    ScriptFieldCommandCursor& outer = *context.cursor;
    const ScriptFieldCommand* first = outer.current;
    const size_t available = static_cast<size_t>(outer.end - first);
    // Clamps the count to what the list still holds, and a negative count to 0. With 5 commands
    // left and a count of 3, 3 are taken and 2 remain; with 2 left, both are taken and none
    // remain.
    const size_t taken = count > 0 ? (static_cast<size_t>(count) < available ? static_cast<size_t>(count) : available) : 0;
    // Without this step the outer run would apply the nested commands to the outer instance.
    outer.current = first + taken;
    outer.remaining = static_cast<size_t>(outer.end - outer.current);
    return {first, first, first + taken, taken};
}

void RunNestedCommands(const ScriptFieldCommandCursor& commands, ScriptFieldInstanceContext& context)
{
    // Works on a copy, so the caller's list is unchanged and can run again for the next array
    // element.
    ScriptFieldCommandCursor cursor = commands;
    cursor.current = cursor.first;
    cursor.remaining = static_cast<size_t>(cursor.end - cursor.first);
    RunScriptFieldCommands(cursor, context);
}

void TransferScriptNestedField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    const ScriptFieldCommandCursor commands = TakeNestedCommands(context, data.nestedCommandCount);
    ScriptFieldInstanceContext nested = NestedFieldContext(data, context);
    RunNestedCommands(commands, nested);
}

void ReadScriptNestedElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                              ScriptArrayPair& pair)
{
    const ScriptFieldCommandCursor commands = TakeNestedCommands(context, data.nestedCommandCount);
    // The second argument is the least number of bytes assumed per element. Elements without data
    // still use 1, so that a damaged count stays limited by the bytes left.
    const int32_t count =
        ReadBoundedElementCount(context.Reader().GetCachedReader(), ElementsTakeBytes(commands) ? 4 : 1);
    // An array of the right length is kept and its elements are overwritten in place. In a new
    // array, class elements start as null and NestedElementContext creates them one by one.
    if (pair.array == nullptr || pair.length != count)
    {
        pair.array = mono_array_new(mono_domain_get(), data.valueClass, static_cast<uintptr_t>(count));
        pair.length = count;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptFieldInstanceContext element = NestedElementContext(pair.array, i, data.valueClass, context);
        RunNestedCommands(commands, element);
    }
}

void WriteScriptNestedElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                               ScriptArrayPair& pair)
{
    const ScriptFieldCommandCursor commands = TakeNestedCommands(context, data.nestedCommandCount);
    // A length of zero or less is written as count 0, and the array is then not touched.
    const int32_t count = pair.length > 0 ? pair.length : 0;
    context.Writer().GetCachedWriter().WriteInt32(count);
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptFieldInstanceContext element = NestedElementContext(pair.array, i, data.valueClass, context);
        RunNestedCommands(commands, element);
    }
}
