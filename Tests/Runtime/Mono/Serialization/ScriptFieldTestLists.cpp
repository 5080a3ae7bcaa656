/*
 * Helpers that compile the field list of a fixture class and run it over a whole object to write
 * bytes, read bytes or build a type tree. Each run follows the same path: build the list for the
 * matching key, prepare a transfer, point an instance context at the object and the transfer, then
 * run the commands. The remaining helpers turn results into comparable values and access managed
 * fields by name through their raw address.
 */
#include "Tests/Runtime/Mono/Serialization/ScriptFieldTestLists.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/Serialization/ScriptFieldCommandBuilder.h"
#include "Tests/Runtime/Mono/Serialization/SerializationTestEnvironment.h"

#include <mono/metadata/mono-gc.h>

#include <cstring>

// Compiles a new list on each call, with no cache in between, so tests can use it as the reference
// for cached lists.
ScriptFieldCommandList BuildFixtureList(const char* className, TransferKindKey key)
{
    ScriptFieldCommandList list;
    BuildScriptFieldCommandsForCache(SerializationFixtureClass(className), key, list,
                                     const_cast<ManagedClassTable*>(&SerializationClassTable()));
    return list;
}

std::vector<std::string> CommandFieldNames(const ScriptFieldCommandList& list)
{
    std::vector<std::string> names;
    // Commands without a field name appear as "<callback>", which keeps their place in the order
    // visible.
    for (const ScriptFieldCommand& c : list.commands)
        names.push_back(c.data.fieldName ? c.data.fieldName : "<callback>");
    return names;
}

// The sink fills the local vector, so writing must be ended before the vector is returned.
std::vector<uint8_t> WriteFields(const char* className, MonoObject* instance)
{
    const ScriptFieldCommandList list = BuildFixtureList(className, kBinaryWriteKey);
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(instance), nullptr, &transfer};
    RunScriptFieldCommands(list, context);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

long ReadFields(const char* className, MonoObject* instance, const std::vector<uint8_t>& bytes, TransferFlags flags)
{
    const ScriptFieldCommandList list = BuildFixtureList(className, kBinaryReadKey);
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(flags);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(instance), nullptr, &transfer};
    RunScriptFieldCommands(list, context);
    // Both results are taken before EndRead closes the reader. A complete read of 36 bytes answers
    // 36; an overrun answers -1 whatever the position is.
    const bool outOfBounds = transfer.GetCachedReader().IsOutOfBounds();
    const long position = static_cast<long>(transfer.GetCachedReader().GetPosition());
    transfer.GetCachedReader().EndRead();
    return outOfBounds ? -1 : position;
}

void BuildFieldTypeTree(const char* className, MonoObject* instance, TypeTree& root)
{
    const ScriptFieldCommandList list = BuildFixtureList(className, kTypeTreeKey);
    TypeTreeTransfer transfer(0, root, instance, 0);
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(instance), nullptr, &transfer};
    // The node must be open while the commands run, so that their fields become its children.
    transfer.BeginField("Base", "MonoBehaviour", instance, 0);
    RunScriptFieldCommands(list, context);
    transfer.EndField();
}

// Calls itself for each child and puts a space before all but the first: a Pair node with two int
// children gives "pair:Pair[a:int b:int]". A leaf gets no brackets.
std::string TypeTreeShape(const TypeTree& node)
{
    std::string s = std::string(node.m_Name.c_str()) + ":" + node.m_Type.c_str();
    if (!node.m_Children.empty())
    {
        s += "[";
        for (size_t i = 0; i < node.m_Children.size(); ++i)
            s += (i ? " " : "") + TypeTreeShape(*node.m_Children[i]);
        s += "]";
    }
    return s;
}

// Copies the words in the machine's own byte order; on a little-endian machine {1, 2} becomes 1 0
// 0 0 2 0 0 0.
std::vector<uint8_t> Int32Bytes(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.begin(), bytes.size());
    return bytes;
}

// The field must hold an object reference, as its bytes are read as a pointer without a type
// check.
MonoObject* FieldObject(MonoObject* holder, const char* field)
{
    return *reinterpret_cast<MonoObject**>(ManagedFieldAddress(holder, field));
}

void SetFieldObject(MonoObject* holder, const char* field, MonoObject* value)
{
    // The write barrier tells the garbage collector about the new reference; a plain pointer store
    // could go unnoticed.
    mono_gc_wbarrier_generic_store(ManagedFieldAddress(holder, field), value);
}

int32_t FieldInt(MonoObject* holder, const char* field)
{
    // Copies four bytes, so the field must be at least that wide.
    int32_t value;
    std::memcpy(&value, ManagedFieldAddress(holder, field), sizeof(value));
    return value;
}

void SetFieldInt(MonoObject* holder, const char* field, int32_t value)
{
    // No barrier is needed because an integer holds no reference. Don't use this for object
    // fields, nor for narrower ones, where the copy would run into the neighbouring data.
    std::memcpy(ManagedFieldAddress(holder, field), &value, sizeof(value));
}
