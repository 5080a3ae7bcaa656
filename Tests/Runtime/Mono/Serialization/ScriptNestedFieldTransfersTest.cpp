/*
 * Covers fields whose type is itself a serialized class or struct, alone or as elements of arrays
 * and lists. Command lists built from fixture classes are checked first for their flattened order,
 * then run through write, read and type tree helpers on real instances. The tests follow what
 * happens to the managed objects as well as to the bytes: null class references are filled with
 * default instances, existing ones are reused, and arrays are replaced when the count differs. The
 * last test collects log errors in a global vector through a temporary hook while a list nested
 * too deeply is built.
 */
#include "Runtime/Mono/Serialization/ScriptNestedFieldTransfers.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Mono/Serialization/ScriptFieldCommandBuilder.h"
#include "Tests/Runtime/Mono/Serialization/ScriptFieldTestLists.h"
#include "Tests/Runtime/Mono/Serialization/SerializationTestEnvironment.h"

#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Shared by the hook and the depth test. It outlives a test, so it has to be cleared before the
// hook is installed.
std::vector<std::string> g_ScriptNestedFieldTransfersErrors;

// Keeps only messages logged in error mode, so other log output does not disturb the count of
// errors.
void RecordNestedLog(const std::string& message, std::string&, std::string&, int, std::string&, int*, int mode, int)
{
    if (mode == kLogModeError)
        g_ScriptNestedFieldTransfersErrors.push_back(message);
}

// The class must have "value" and "name" fields, its own or inherited; both Item and its subclass
// SpecialItem are created this way.
MonoObject* NewItem(const char* className, int32_t value, const char* name)
{
    MonoObject* item = NewFixtureObject(className);
    SetFieldInt(item, "value", value);
    SetFieldObject(item, "name", reinterpret_cast<MonoObject*>(mono_string_new(SerializationTestDomain(), name)));
    return item;
}

// Mono zeroes new arrays, so an array of a class type starts with null elements. The tests use
// this to get null entries next to filled ones.
MonoArray* NewArray(const char* elementClass, uintptr_t length)
{
    return mono_array_new(SerializationTestDomain(), SerializationFixtureClass(elementClass), length);
}

std::string FieldString(MonoObject* holder, const char* field)
{
    MonoString* s = reinterpret_cast<MonoString*>(FieldObject(holder, field));
    if (s == nullptr)
        return "<null>";
    char* utf8 = mono_string_to_utf8(s);
    std::string text = utf8;
    mono_free(utf8);
    return text;
}

TEST(ScriptNestedFields, ListsFlattenNestedFieldsBehindTheirFieldWithCounts)
{
    // The fields of an element class are listed once behind the array or list field, however many
    // elements an instance has, because the list is built from classes and not from objects.
    const ScriptFieldCommandList write = BuildFixtureList("NestedHolder", kBinaryWriteKey);
    // The unmarked class is left out; nested commands follow their field.
    EXPECT_EQ((std::vector<std::string>{"pair", "a", "b", "after", "item", "value", "name", "target", "items", "value", "name",
                                        "target", "pairs", "a", "b", "numbers", "x", "y", "carrier", "id", "target",
                                        "carriers", "id", "target"}),
              CommandFieldNames(write));
    // The index is a position in the flat list above. "item" at 4 has a count of 3, which covers
    // value, name and target at 5 to 7, so the next field of the holder, "items", is at 8. A wrong
    // count would make nested commands run as if they belonged to the holder.
    struct Expect
    {
        size_t index;
        int nested;
    } counts[] = {{0, 2}, {4, 3}, {8, 3}, {12, 2}, {15, 2}, {18, 2}, {21, 2}};
    for (const Expect& e : counts)
        EXPECT_EQ(e.nested, write.commands[e.index].data.nestedCommandCount) << write.commands[e.index].data.fieldName;

    // References only: the numeric struct and the pairs drop out; a struct holding a reference stays.
    const ScriptFieldCommandList remap = BuildFixtureList("NestedHolder", kRemapKey);
    EXPECT_EQ((std::vector<std::string>{"item", "target", "items", "target", "carrier", "target", "carriers", "target"}),
              CommandFieldNames(remap));
}

TEST(ScriptNestedFields, StructsAddTheirBytesInPlaceAndNullClassFieldsGetDefaultInstances)
{
    MonoObject* holder = NewFixtureObject("NestedHolder");
    SetFieldInt(holder, "after", 3);
    int32_t pair[2] = {1, 2};
    // The struct lies inside the holder itself, so its two integers can be copied straight to the
    // field's address.
    std::memcpy(ManagedFieldAddress(holder, "pair"), pair, sizeof(pair));
    // The test needs a null reference here, since only then does the write have to create an
    // instance.
    ASSERT_EQ(nullptr, FieldObject(holder, "item"));

    const std::vector<uint8_t> bytes = WriteFields("NestedHolder", holder);
    // Must stop the test on failure, because the next check takes the first 16 bytes by iterator.
    ASSERT_GE(bytes.size(), 16u);
    // Pair is exactly its two integers, then the next field; item's constructor ran (value 7).
    EXPECT_EQ(Int32Bytes({1, 2, 3, 7}), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16));
    // Writing changes the source object: the default instance made for the null field is stored in
    // the holder, not just used for the stream.
    MonoObject* created = FieldObject(holder, "item");
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(7, FieldInt(created, "value"));

    MonoObject* back = NewFixtureObject("NestedHolder");
    // The returned number has to equal the stream size, which shows that reading consumed exactly
    // what writing produced.
    EXPECT_EQ(long(bytes.size()), ReadFields("NestedHolder", back, bytes));
    EXPECT_EQ(0, std::memcmp(pair, ManagedFieldAddress(back, "pair"), sizeof(pair)));
    EXPECT_EQ(3, FieldInt(back, "after"));
    ASSERT_NE(nullptr, FieldObject(back, "item"));
    EXPECT_EQ(7, FieldInt(FieldObject(back, "item"), "value"));
}

TEST(ScriptNestedFields, DeclaredClassDecidesTheFieldsOfASubclassInstance)
{
    MonoObject* holder = NewFixtureObject("NestedHolder");
    MonoObject* special = NewItem("SpecialItem", 11, "s");
    SetFieldInt(special, "extra", 99);
    SetFieldObject(holder, "item", special);
    MonoObject* plain = NewFixtureObject("NestedHolder");
    SetFieldObject(plain, "item", NewItem("Item", 11, "s"));
    // Both items have value 11 and name "s". The additional field with 99 leaves no trace, because
    // the commands come from the field's declared class and not from the class of the instance.
    EXPECT_EQ(WriteFields("NestedHolder", plain), WriteFields("NestedHolder", holder));
}

TEST(ScriptNestedFields, ArraysOfClassesReplaceNullElementsAndKeepElementsOfTheSameCount)
{
    MonoObject* holder = NewFixtureObject("NestedHolder");
    // Only element 0 is set below; element 1 stays null on purpose.
    MonoArray* items = NewArray("Item", 2);
    mono_array_setref(items, 0, NewItem("Item", 5, "x"));
    SetFieldObject(holder, "items", reinterpret_cast<MonoObject*>(items));

    const std::vector<uint8_t> bytes = WriteFields("NestedHolder", holder);
    // The null element got a default instance while it was written.
    MonoObject* filled = mono_array_get(items, MonoObject*, 1);
    ASSERT_NE(nullptr, filled);
    EXPECT_EQ(7, FieldInt(filled, "value"));

    MonoObject* back = NewFixtureObject("NestedHolder");
    MonoArray* existing = NewArray("Item", 2);
    // Its value 0 and empty name differ from the 5 and "x" in the stream, so the checks can tell
    // an element that was filled from one that was left alone.
    MonoObject* kept = NewItem("Item", 0, "");
    mono_array_setref(existing, 0, kept);
    SetFieldObject(back, "items", reinterpret_cast<MonoObject*>(existing));
    EXPECT_EQ(long(bytes.size()), ReadFields("NestedHolder", back, bytes));
    MonoArray* read = reinterpret_cast<MonoArray*>(FieldObject(back, "items"));
    // Both counts are 2, so the array itself and its first element must be the same objects as
    // before, with new contents. Other references to them therefore stay valid. The null element
    // at index 1 gets an instance.
    ASSERT_EQ(existing, read);
    EXPECT_EQ(kept, mono_array_get(read, MonoObject*, 0));
    EXPECT_EQ(5, FieldInt(kept, "value"));
    EXPECT_EQ("x", FieldString(kept, "name"));
    EXPECT_EQ(7, FieldInt(mono_array_get(read, MonoObject*, 1), "value"));

    // Another count: a new array of exactly that many elements.
    MonoObject* other = NewFixtureObject("NestedHolder");
    // Five slots against two in the stream: the length must become 2, without leftover empty
    // slots.
    SetFieldObject(other, "items", reinterpret_cast<MonoObject*>(NewArray("Item", 5)));
    ReadFields("NestedHolder", other, bytes);
    EXPECT_EQ(2u, mono_array_length(reinterpret_cast<MonoArray*>(FieldObject(other, "items"))));
}

TEST(ScriptNestedFields, ListsOfStructsAreReadInPlaceAndANullListBecomesANewList)
{
    MonoObject* holder = NewFixtureObject("NestedHolder");
    std::vector<uint8_t> bytes = WriteFields("NestedHolder", holder);
    // Locate the list's count: pair (8), after (4), item (4 + 4 + 8), items count (4).
    const size_t pairsAt = 8 + 4 + 16 + 4;
    // The null list was written as a zero count with nothing behind it. This also proves that the
    // computed offset of 32 is right before the stream is edited there.
    ASSERT_EQ(Int32Bytes({0}), std::vector<uint8_t>(bytes.begin() + pairsAt, bytes.begin() + pairsAt + 4));
    // Count 2, then the pairs (10, 11) and (20, 21): 20 bytes in place of 4, so everything behind
    // the list moves by 16.
    const std::vector<uint8_t> twoPairs = Int32Bytes({2, 10, 11, 20, 21});
    bytes.erase(bytes.begin() + pairsAt, bytes.begin() + pairsAt + 4);
    // The position is computed again from begin(), because erasing has invalidated earlier
    // iterators.
    bytes.insert(bytes.begin() + pairsAt, twoPairs.begin(), twoPairs.end());

    MonoObject* back = NewFixtureObject("NestedHolder");
    ASSERT_EQ(nullptr, FieldObject(back, "pairs"));
    EXPECT_EQ(long(bytes.size()), ReadFields("NestedHolder", back, bytes));
    MonoObject* list = FieldObject(back, "pairs");
    ASSERT_NE(nullptr, list);
    // Looks into the private fields of the managed List: _size is the number of used elements,
    // _items the backing array, which here has no spare capacity.
    EXPECT_EQ(2, FieldInt(list, "_size"));
    MonoArray* items = reinterpret_cast<MonoArray*>(FieldObject(list, "_items"));
    ASSERT_EQ(2u, mono_array_length(items));
    int32_t second[2];
    // Structs are stored by value in the array, 8 bytes per pair, so element 1 starts 8 bytes in
    // and holds 20 and 21.
    std::memcpy(second, mono_array_addr_with_size(items, 8, 1), sizeof(second));
    EXPECT_EQ(20, second[0]);
    EXPECT_EQ(21, second[1]);
    // Writing the object again must give the edited stream, which also covers the fields that
    // follow the list.
    EXPECT_EQ(WriteFields("NestedHolder", back), bytes);
}

TEST(ScriptNestedFields, TypeTreesOfNestedClassesAndTheirArrays)
{
    MonoObject* holder = NewFixtureObject("NestedHolder");
    TypeTree root;
    BuildFieldTypeTree("NestedHolder", holder, root);
    const TypeTree& base = root;
    const std::string reference = "[m_FileID:int m_PathID:int]";
    const std::string text = "string[Array:Array[size:int data:char]]";
    struct Case
    {
        size_t child;
        // A field's node bears the class name, while the data node of an array calls its element
        // type "Generic Mono". Both contain the same child fields.
        std::string shape;
    } cases[] = {
        {0, "pair:Pair[a:int b:int]"},
        {2, "item:Item[value:int name:" + text + " target:PPtr<$Enemy>" + reference + "]"},
        {3, "items:Item[Array:Array[size:int data:Generic Mono[value:int name:" + text + " target:PPtr<$Enemy>" +
                reference + "]]]"},
        {4, "pairs:Pair[Array:Array[size:int data:Generic Mono[a:int b:int]]]"},
    };
    // Nested fields are children of their field's node, not siblings, so "item" is child 2 right
    // after "pair" and "after", unlike in the flat command list.
    for (const Case& c : cases)
    {
        ASSERT_LT(c.child, base.m_Children.size());
        EXPECT_EQ(c.shape, TypeTreeShape(*base.m_Children[c.child]));
        EXPECT_EQ(0x800u, base.m_Children[c.child]->m_MetaFlag & 0x800u) << c.shape;
    }
}

TEST(ScriptNestedFields, AtDepthEightClassAndArrayFieldsOfTheChainAreDroppedWithOneMessage)
{
    g_ScriptNestedFieldTransfersErrors.clear();
    SetLogPreprocessHook(&RecordNestedLog);
    const ScriptFieldCommandList list = BuildFixtureList("Chain0", kBinaryWriteKey);
    // Removed right after the build, so later messages no longer reach the vector.
    SetLogPreprocessHook(nullptr);
    // Chain0..Chain7 each contribute "next" and "v"; Chain8, listed at depth 8, keeps only "v".
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i)
        expected.push_back("next");
    // Each "next" is followed at once by the commands of its class, so the eight "next" entries
    // come first, then the "v" of Chain8, and then those of Chain7 back to Chain0 as the nesting
    // closes: 17 names.
    expected.push_back("v");
    for (int i = 0; i < 8; ++i)
        expected.push_back("v");
    EXPECT_EQ(expected, CommandFieldNames(list));
    ASSERT_EQ(1u, g_ScriptNestedFieldTransfersErrors.size());
    // A find result of 0 means the message begins with this text; whatever follows it is left
    // open.
    EXPECT_EQ(0u, g_ScriptNestedFieldTransfersErrors[0].find("Serialization depth limit exceeded at 'VaravSerializationTests::Chain8'."));
}
}  // namespace
