/*
 * Compiles managed fixture classes into field command lists and checks which fields are chosen, in
 * what order and with which flags, then runs compiled lists to write one object to bytes and read
 * those bytes into another. A hand-filled class table tells the builder which Mono classes it must
 * recognise. Messages logged during a build reach g_Errors through a log hook. A test that looks
 * at them clears the vector, installs the hook, builds, and takes the hook off again before its
 * first assertion.
 */
#include "Runtime/Mono/Serialization/ScriptFieldCommandBuilder.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Tests/Runtime/Mono/Serialization/SerializationTestEnvironment.h"

#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Shared by the tests of this file, so it must be cleared before each recorded build or counts
// carry over from an earlier test.
std::vector<std::string> g_Errors;

// Keeps messages logged in error mode and drops the rest, so warnings or plain logs can't upset
// the counts.
void RecordLog(const std::string& message, std::string&, std::string&, int, std::string&, int*, int mode, int)
{
    if (mode == kLogModeError)
        g_Errors.push_back(message);
}

// Some slots have named constants and the others are bare indices; both must match the table
// layout that the builder reads.
ManagedClassTable MakeTable()
{
    ManagedClassTable table;
    // Slots that are not filled below stay null instead of holding stray pointers.
    std::memset(&table, 0, sizeof(table));
    struct Entry
    {
        int index;
        const char* name;
    } engine[] = {{kManagedVector2, "Vector2"}, {kManagedVector3, "Vector3"}, {5, "Vector4"},     {6, "Rect"},
                  {8, "Quaternion"},           {9, "Matrix4x4"},          {10, "Bounds"},       {kManagedColor, "Color"},
                  {14, "Color32"},             {kManagedEngineObject, "Object"}};
    for (const Entry& e : engine)
        table.entries[e.index] = SerializationEngineClass(e.name);
    table.entries[kManagedSystemObject] = mono_get_object_class();
    table.entries[30] = mono_class_from_name(mono_get_corlib(), "System", "MulticastDelegate");
    table.entries[kManagedSerializeField] = SerializationFixtureClass("SerializeField");
    table.entries[kManagedSerializePrivateVariables] = SerializationFixtureClass("SerializePrivateVariables");
    return table;
}

// Needs a non-null name in every command, because a std::string can't be made from a null pointer.
std::vector<std::string> FieldNames(const ScriptFieldCommandList& list)
{
    std::vector<std::string> names;
    for (const ScriptFieldCommand& c : list.commands)
        names.push_back(c.data.fieldName);
    return names;
}

ScriptFieldCommandList Build(const char* className, TransferKindKey key, const ManagedClassTable& table)
{
    ScriptFieldCommandList list;
    // The builder has the signature of a cache callback, whose last argument is an untyped mutable
    // pointer; hence the cast.
    BuildScriptFieldCommandsForCache(SerializationFixtureClass(className), key,
                                     list, const_cast<ManagedClassTable*>(&table));
    return list;
}

// The base class's baseValue comes before the fields of SelectionFixture itself. The longEnum
// field gets no command and logs one error naming the enum type, the field and the class.
TEST(ScriptFieldCommandBuilder, SelectsFieldsBaseFirstAndDropsUnsupportedKinds)
{
    const ManagedClassTable table = MakeTable();
    g_Errors.clear();
    SetLogPreprocessHook(&RecordLog);
    const ScriptFieldCommandList write = Build("SelectionFixture", kBinaryWriteKey, table);
    // Taken off before the assertions, since a failing ASSERT returns from the test at once and
    // would leave the hook installed.
    SetLogPreprocessHook(nullptr);
    EXPECT_EQ((std::vector<std::string>{"baseValue", "visible", "marked", "byteEnum", "intEnum", "enemy", "path", "flag"}),
              FieldNames(write));
    ASSERT_EQ(1u, g_Errors.size());
    EXPECT_EQ("Unsupported enum type 'VaravSerializationTests.LongEnum' used for field 'longEnum' in class "
              "'SelectionFixture'",
              g_Errors[0]);
    // 0x900 is 0x800 plus 0x100: the extra bit is expected on the field "flag" alone.
    for (const ScriptFieldCommand& c : write.commands)
        EXPECT_EQ(std::string(c.data.fieldName) == "flag" ? 0x900u : 0x800u, c.data.metaFlags) << c.data.fieldName;

    EXPECT_EQ((std::vector<std::string>{"a", "b"}), FieldNames(Build("AllPrivate", kBinaryReadKey, table)));
    // Only fields that can hold a reference are in the references-only list.
    EXPECT_EQ(0u, Build("AllPrivate", kRemapKey, table).commands.size());
}

// Starting at the limit, the builder loses "enemy" and "path" from the eight fields of the
// previous test and keeps six. One level lower all eight are back and no depth error is set.
TEST(ScriptFieldCommandBuilder, AtTheDepthLimitClassAndArrayFieldsAreDroppedWithOneMessage)
{
    const ManagedClassTable table = MakeTable();
    g_Errors.clear();
    SetLogPreprocessHook(&RecordLog);
    ScriptFieldCommandList list;
    const ScriptFieldBuilder builder = {SerializationFixtureClass("SelectionFixture"), &table, kScriptFieldDepthLimit,
                                        kBinaryReadKey};
    BuildScriptFieldCommands(builder, list, false);
    ScriptFieldCommandList shallower;
    ScriptFieldBuilder seven = builder;
    // The copy differs from the first builder in its depth alone, so a difference between the two
    // lists can come from nothing else.
    seven.depth = kScriptFieldDepthLimit - 1;
    BuildScriptFieldCommands(seven, shallower, false);
    SetLogPreprocessHook(nullptr);

    EXPECT_EQ((std::vector<std::string>{"baseValue", "visible", "marked", "byteEnum", "intEnum", "flag"}), FieldNames(list));
    EXPECT_EQ(1u, list.depthError);
    EXPECT_EQ(0u, shallower.depthError);
    EXPECT_EQ(8u, shallower.commands.size());
    // Counts just the messages that start with the depth text, as other errors may be recorded
    // too. Two fields were dropped, yet one message is expected, and it names the class rather
    // than a field.
    size_t depthMessages = 0;
    for (const std::string& e : g_Errors)
        if (e.find("Serialization depth limit exceeded at 'VaravSerializationTests::SelectionFixture'.") == 0)
            ++depthMessages;
    EXPECT_EQ(1u, depthMessages);
}

// Writes a FieldHolder through the cache's write list and reads the bytes back into a fresh object
// through its read list, so the two lists must agree on order and padding.
TEST(ScriptFieldCommandBuilder, CompiledListsWriteAndReadAWholeObject)
{
    const ManagedClassTable table = MakeTable();
    ScriptFieldCommandCache cache(SerializationFixtureClass("FieldHolder"), &BuildScriptFieldCommandsForCache,
                                  const_cast<ManagedClassTable*>(&table));
    MonoObject* o = NewFixtureObject("FieldHolder");
    *ManagedFieldAddress(o, "flagB") = 1;
    mono_field_set_value(o, mono_class_get_field_from_name(mono_object_get_class(o), "text"),
                         mono_string_new(SerializationTestDomain(), "abc"));
    // Four different values, so that swapped channels would show.
    const uint8_t rgba[] = {1, 2, 3, 4};
    std::memcpy(ManagedFieldAddress(o, "color32"), rgba, 4);

    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(sink);
        ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(o), nullptr, &transfer};
        RunScriptFieldCommands(*cache.Find(kBinaryWriteKey), context);
        transfer.GetCachedWriter().EndWrite();
    }
    // flagA, flagB, small, number, single (4 each), wide (8), "abc" (8)
    ASSERT_GE(bytes.size(), 36u);
    // Each flag is one byte padded to four: flagA gives 0 0 0 0 and flagB gives 1 0 0 0.
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0}), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8));
    // The text starts at 4 + 4 + 12 + 8 = 28: a four-byte length of 3, three characters and one
    // padding byte up to 36.
    EXPECT_EQ((std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c', 0}), std::vector<uint8_t>(bytes.begin() + 28, bytes.begin() + 36));
    // The colour is the last field written, so it is found from the end whatever lies between.
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), std::vector<uint8_t>(bytes.end() - 4, bytes.end()));

    MonoObject* back = NewFixtureObject("FieldHolder");
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(back), nullptr, &transfer};
    RunScriptFieldCommands(*cache.Find(kBinaryReadKey), context);
    EXPECT_FALSE(transfer.GetCachedReader().IsOutOfBounds());
    // A position equal to the size means that the read list consumed exactly what the write list
    // produced.
    EXPECT_EQ(bytes.size(), transfer.GetCachedReader().GetPosition());
    transfer.GetCachedReader().EndRead();
    EXPECT_EQ(1, *ManagedFieldAddress(back, "flagB"));
    EXPECT_EQ(0, std::memcmp(rgba, ManagedFieldAddress(back, "color32"), 4));
}
}  // namespace
