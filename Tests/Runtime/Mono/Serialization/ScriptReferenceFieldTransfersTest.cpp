/*
 * Exercises fields that refer to engine objects, which the stream stores as an instance ID plus a
 * second word. Native objects paired with managed wrappers supply real IDs, and small Write and
 * Read helpers run one transfer function, passed as a lambda, over a byte vector. The tests
 * compare the words written and the wrappers that end up in the holder, for single fields first
 * and then for arrays and lists.
 */
#include "Runtime/Mono/Serialization/ScriptReferenceFieldTransfers.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Tests/Runtime/Mono/Serialization/SerializationTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// An engine object whose managed wrapper is an instance of the given fixture class.
struct ScriptReferenceFieldTransfersEngineObject
{
    // Owned by this struct: allocated in the constructor and deleted in the destructor, so its ID
    // can be resolved only while the struct is in scope. The wrapper is managed memory and is left
    // to the garbage collector.
    Varav::GameObject* native;
    MonoObject* wrapper;

    explicit ScriptReferenceFieldTransfersEngineObject(const char* wrapperClass)
    {
        native = Varav::GameObject::Allocate(0);
        wrapper = NewFixtureObject(wrapperClass);
        // Links the two halves. Without it a wrapper could not be turned into an instance ID, nor
        // an ID back into the wrapper.
        AttachManagedWrapper(ToManagedWrapper(wrapper), native);
    }
    ~ScriptReferenceFieldTransfersEngineObject() { DeleteObject(native); }
    int32_t id() const { return native->GetInstanceID(); }
};

// The element operation stays null for single fields. For arrays and lists it decides what is done
// with the elements, so reading and writing the same field need two different commands.
ScriptFieldCommandData ReferenceCommand(MonoObject* holder, const char* name, ScriptArrayElementOperation element = nullptr)
{
    ScriptFieldCommandData data = {};
    data.field = mono_class_get_field_from_name(mono_object_get_class(holder), name);
    EXPECT_NE(nullptr, data.field) << name;
    data.fieldOffset = int(mono_field_get_offset(data.field));
    data.elementOperation = reinterpret_cast<void*>(element);
    return data;
}

// Runs the operation between InitWrite and EndWrite and returns what it wrote. The 1 in the
// context says that the base address is a complete object with its header.
template <class Operation>
std::vector<uint8_t> Write(MonoObject* holder, Operation run)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(holder), nullptr, &transfer};
    run(context);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// Takes transfer flags so that the same data can also be read as if on the loading thread. It
// reports nothing itself; tests look at the holder afterwards.
template <class Operation>
void Read(MonoObject* holder, const std::vector<uint8_t>& bytes, TransferFlags flags, Operation run)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(flags);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(holder), nullptr, &transfer};
    run(context);
    transfer.GetCachedReader().EndRead();
}

// Lays out whole 32-bit words in the machine's byte order, so {3, id, 0} becomes 12 bytes.
std::vector<uint8_t> ScriptReferenceFieldTransfersWords(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.begin(), bytes.size());
    return bytes;
}

MonoObject* FieldValue(MonoObject* holder, const char* name)
{
    return *reinterpret_cast<MonoObject**>(ManagedFieldAddress(holder, name));
}

TEST(ScriptReferenceFieldTransfers, SingleFieldsWriteTheInstanceIDAndNullAsZeros)
{
    ScriptReferenceFieldTransfersEngineObject enemy("Enemy");
    MonoObject* holder = NewFixtureObject("ReferenceHolder");
    const ScriptFieldCommandData target = ReferenceCommand(holder, "target");
    auto write = [&](ScriptFieldInstanceContext& c) { WriteScriptReferenceField(target, c); };
    // The target has not been set yet, so the expected 8 zero bytes are the form of a null
    // reference: ID 0 and second word 0.
    EXPECT_EQ(std::vector<uint8_t>(8, 0), Write(holder, write));
    mono_field_set_value(holder, target.field, enemy.wrapper);
    EXPECT_EQ(ScriptReferenceFieldTransfersWords({enemy.id(), 0}), Write(holder, write));
}

TEST(ScriptReferenceFieldTransfers, ReadKeepsOnlyObjectsOfTheFieldsClass)
{
    ScriptReferenceFieldTransfersEngineObject enemy("Enemy");
    ScriptReferenceFieldTransfersEngineObject pickup("Pickup");
    struct Case
    {
        const char* name;
        int32_t id;
        TransferFlags flags;
        MonoObject* expected;
    } cases[] = {
        {"matching", enemy.id(), 0, enemy.wrapper},
        {"matching on the loading thread", enemy.id(), kTransferOnLoadingThread, enemy.wrapper},
        {"other class", pickup.id(), 0, nullptr},
        {"other class on the loading thread", pickup.id(), kTransferOnLoadingThread, nullptr},
        {"zero", 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        MonoObject* holder = NewFixtureObject("ReferenceHolder");
        const ScriptFieldCommandData target = ReferenceCommand(holder, "target");
        // Filled in advance, so the cases that expect null prove that the read cleared the field
        // and did not just skip it.
        mono_field_set_value(holder, target.field, enemy.wrapper);
        // The second word is 77, yet the expected result depends on the first one alone; with ID 0
        // the reference is null all the same.
        Read(holder, ScriptReferenceFieldTransfersWords({c.id, 77}), c.flags, [&](ScriptFieldInstanceContext& ctx) { ReadScriptReferenceField(target, ctx); });
        EXPECT_EQ(c.expected, FieldValue(holder, "target")) << c.name;
    }
}

TEST(ScriptReferenceFieldTransfers, ArraysAndListsOfReferences)
{
    ScriptReferenceFieldTransfersEngineObject enemy("Enemy");
    ScriptReferenceFieldTransfersEngineObject pickup("Pickup");
    // An array and a list must behave alike, so the same data and the same functions are used for
    // both.
    for (const char* field : {"targets", "targetList"})
    {
        MonoObject* holder = NewFixtureObject("ReferenceHolder");
        const ScriptFieldCommandData read = ReferenceCommand(holder, field, &ReadScriptReferenceElements);
        // Count 3, then two words per reference: the enemy, a null and the pickup, whose class
        // does not fit the field.
        Read(holder, ScriptReferenceFieldTransfersWords({3, enemy.id(), 0, 0, 0, pickup.id(), 0}), 0,
             [&](ScriptFieldInstanceContext& c) { ReadScriptArrayField(read, c); });
        ASSERT_NE(nullptr, FieldValue(holder, field)) << field;

        // The rejected reference keeps its place as a null, so the count is still 3 and the
        // positions of the other elements do not move.
        const ScriptFieldCommandData write = ReferenceCommand(holder, field, &WriteScriptReferenceElements);
        // The other class's object was dropped on reading.
        EXPECT_EQ(ScriptReferenceFieldTransfersWords({3, enemy.id(), 0, 0, 0, 0, 0}),
                  Write(holder, [&](ScriptFieldInstanceContext& c) { WriteScriptArrayField(write, c); }))
            << field;

        // More references than the data holds: nothing is read.
        Read(holder, ScriptReferenceFieldTransfersWords({1000, enemy.id(), 0}), 0, [&](ScriptFieldInstanceContext& c) { ReadScriptArrayField(read, c); });
        // A count of 1000 would need 8000 bytes where only 8 follow. The field held three elements
        // before, so a written count of 0 shows that the old contents are gone too.
        EXPECT_EQ(ScriptReferenceFieldTransfersWords({0}), Write(holder, [&](ScriptFieldInstanceContext& c) { WriteScriptArrayField(write, c); }))
            << field;
    }
}
}  // namespace
