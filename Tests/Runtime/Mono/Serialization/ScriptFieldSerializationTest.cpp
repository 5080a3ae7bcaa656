/*
 * Exercises the entry points that transfer the script fields of an object, with and without a
 * MonoScriptCache record. They find the managed classes through a globally set class table, so
 * each test installs it first and removes it on leaving. Results are compared with lists built
 * directly from the same class, which ties the cached and uncached routes to one expected order
 * and one byte layout.
 */
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Tests/Runtime/Mono/Serialization/ScriptFieldTestLists.h"
#include "Tests/Runtime/Mono/Serialization/SerializationTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Removes the table on early returns from a failed ASSERT as well. It resets to null and not to
// the previous table, so scopes must not be nested.
class ClassTableScope
{
public:
    explicit ClassTableScope(const ManagedClassTable* table) { SetScriptFieldClassTable(table); }
    ~ClassTableScope() { SetScriptFieldClassTable(nullptr); }
};

// A null cache is accepted, in which case the fields are written without a record.
std::vector<uint8_t> Write(MonoObject* instance, MonoClass* klass, MonoScriptCache* cache)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    WriteScriptFields(transfer, instance, klass, cache);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// The scope is declared before the record and so is destroyed after it.
TEST(ScriptFieldSerialization, TheRecordBuildsItsListsOnceAndOwnsThem)
{
    ClassTableScope scope(&SerializationClassTable());
    MonoClass* klass = SerializationFixtureClass("NestedHolder");
    std::unique_ptr<MonoScriptCache> record(new MonoScriptCache);
    record->klass = klass;
    EXPECT_EQ(nullptr, GetScriptFieldCommandList(nullptr, kBinaryReadKey));
    // Kind 7 without the referencesOnly byte has no list, even for a valid record.
    EXPECT_EQ(nullptr, GetScriptFieldCommandList(record.get(), TransferKindKey{7, 0}));

    const ScriptFieldCommandList* read = GetScriptFieldCommandList(record.get(), kBinaryReadKey);
    ASSERT_NE(nullptr, read);
    ScriptFieldCommandCache* installed = record->fieldCommands.load();
    ASSERT_NE(nullptr, installed);
    EXPECT_EQ(4u, installed->GetEntryCount());
    // Asking again must return the same list from the same installed cache, so callers can compare
    // or keep the pointer while the record lives.
    EXPECT_EQ(read, GetScriptFieldCommandList(record.get(), kBinaryReadKey));
    EXPECT_EQ(installed, record->fieldCommands.load());
    EXPECT_EQ(CommandFieldNames(BuildFixtureList("NestedHolder", kRemapKey)),
              CommandFieldNames(*GetScriptFieldCommandList(record.get(), kRemapKey)));
}

// Writes one object in three ways, with the record, without it and through a directly built list,
// and expects identical bytes.
TEST(ScriptFieldSerialization, EntryPointsWithAndWithoutARecordProduceTheSameBytes)
{
    ClassTableScope scope(&SerializationClassTable());
    MonoClass* klass = SerializationFixtureClass("NestedHolder");
    MonoScriptCache record;
    record.klass = klass;
    MonoObject* holder = NewFixtureObject("NestedHolder");
    // A non-zero value, so that the read into a fresh object can be told from a field that was
    // never filled.
    SetFieldInt(holder, "after", 9);

    const std::vector<uint8_t> cached = Write(holder, klass, &record);
    EXPECT_EQ(cached, Write(holder, klass, nullptr));
    EXPECT_EQ(WriteFields("NestedHolder", holder), cached);

    MonoObject* back = NewFixtureObject("NestedHolder");
    MemoryCacheReader provider(cached);
    BinaryReadTransfer reader(0);
    reader.GetCachedReader().InitRead(provider, 0, cached.size());
    ReadScriptFields(reader, back, klass, &record);
    EXPECT_EQ(cached.size(), reader.GetCachedReader().GetPosition());
    reader.GetCachedReader().EndRead();
    EXPECT_EQ(9, FieldInt(back, "after"));

    TypeTree root;
    TypeTreeTransfer tree(0, root, back, 0);
    // The fields need an open parent node; they become children of "Base", and the first of them
    // is the pair checked below.
    tree.BeginField("Base", "MonoBehaviour", back, 0);
    BuildScriptFieldTypeTree(tree, back, klass, &record);
    tree.EndField();
    ASSERT_FALSE(root.m_Children.empty());
    EXPECT_EQ("pair:Pair[a:int b:int]", TypeTreeShape(*root.m_Children[0]));
}
}  // namespace
