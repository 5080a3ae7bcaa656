/*
 * Verifies when the before and after callbacks of a script class run during writing, reading, type
 * tree building and reference visits. The fixture class counts its calls in ordinary serialized
 * fields, so the counters are themselves part of the data and a read overwrites them. A second
 * test nests that class in an owner and lets its callback throw, with log entries collected in a
 * global vector.
 */
#include "Runtime/Mono/Serialization/ScriptSerializationCallbacks.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Tests/Runtime/Mono/Serialization/ScriptFieldTestLists.h"
#include "Tests/Runtime/Mono/Serialization/SerializationTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Returns each ID as it came, so a visit changes no references and the callback counters are what
// remains to observe.
class NoChange : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override { return id; }
};

// Visits the references of an instance. With writeBack false the visit only collects, which runs
// the before-callback alone; with true it also runs the after-callback.
void Remap(const char* className, MonoObject* instance, bool writeBack)
{
    const ScriptFieldCommandList list = BuildFixtureList(className, kRemapKey);
    NoChange functor;
    ReferenceRemapTransfer transfer(0, writeBack);
    transfer.SetGenerateIDFunctor(&functor);
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(instance), nullptr, &transfer};
    RunScriptFieldCommands(list, context);
}

std::vector<std::string> g_Exceptions;

// Stores every message whatever its type, so the vector must be cleared before the callback is
// installed.
void RecordLog(const char* message, const char*, LogType) { g_Exceptions.push_back(message); }

TEST(ScriptSerializationCallbacks, EachTransferKindRunsItsCallbacks)
{
    // Callback commands open and close the class's list in every kind, also the references-only one.
    const std::vector<std::string> all = {"<callback>", "value", "beforeCalls", "afterCalls", "throwBefore", "<callback>"};
    for (TransferKindKey key : {kBinaryReadKey, kBinaryWriteKey, kTypeTreeKey})
        EXPECT_EQ(all, CommandFieldNames(BuildFixtureList("CallbackHolder", key))) << int(key.kind);
    EXPECT_EQ((std::vector<std::string>{"<callback>", "<callback>"}),
              CommandFieldNames(BuildFixtureList("CallbackHolder", kRemapKey)));

    MonoObject* o = NewFixtureObject("CallbackHolder");
    // The counts are running totals on one object, so the steps depend on their order. For "read",
    // the write that supplies the bytes raises before to 2, and the read's own callback raises
    // after to 1.
    struct Step
    {
        const char* name;
        int before;
        int after;
    } steps[] = {{"write", 1, 0},
                 // The counters are fields too: the read restores what the write stored (2, 0), then the
                 // after-callback counts.
                 {"read", 2, 1},
                 {"type tree", 2, 1},
                 {"collecting visit", 3, 1},
                 {"remapping visit", 4, 2}};
    for (const Step& step : steps)
    {
        const std::string name = step.name;
        if (name == "write")
            WriteFields("CallbackHolder", o);
        else if (name == "read")
            ReadFields("CallbackHolder", o, WriteFields("CallbackHolder", o));
        else if (name == "type tree")
        {
            TypeTree root;
            BuildFieldTypeTree("CallbackHolder", o, root);
        }
        else
            Remap("CallbackHolder", o, name == "remapping visit");
        EXPECT_EQ(step.before, FieldInt(o, "beforeCalls")) << step.name;
        EXPECT_EQ(step.after, FieldInt(o, "afterCalls")) << step.name;
    }
}

TEST(ScriptSerializationCallbacks, NestedClassesRunTheirOwnCallbacksAndExceptionsDoNotStopTheTransfer)
{
    MonoObject* owner = NewFixtureObject("CallbackOwner");
    SetFieldInt(owner, "tail", 42);
    MonoObject* inner = NewFixtureObject("CallbackHolder");
    SetFieldInt(inner, "value", 5);
    *ManagedFieldAddress(inner, "throwBefore") = 1;
    SetFieldObject(owner, "inner", inner);

    g_Exceptions.clear();
    SetLogMessageCallback(&RecordLog);
    const std::vector<uint8_t> bytes = WriteFields("CallbackOwner", owner);
    // Uninstalled before the checks, so only messages from the write are counted.
    SetLogMessageCallback(nullptr);
    // Without a script manager the exception's text is not extracted; the entry itself is there.
    EXPECT_EQ(1u, g_Exceptions.size());
    EXPECT_EQ(1, FieldInt(inner, "beforeCalls"));
    // value 5, beforeCalls 1 (counted before the fields), afterCalls 0, throwBefore (4), tail.
    EXPECT_EQ(Int32Bytes({5, 1, 0, 1, 42}), bytes);

    MonoObject* back = NewFixtureObject("CallbackOwner");
    EXPECT_EQ(long(bytes.size()), ReadFields("CallbackOwner", back, bytes));
    MonoObject* read = FieldObject(back, "inner");
    ASSERT_NE(nullptr, read);
    // The stream holds 0 for this counter, so the 1 comes from the callback that ran after the
    // nested fields had been read.
    EXPECT_EQ(1, FieldInt(read, "afterCalls"));
    // Lies behind the nested class in the stream, so 42 shows that reading continued at the right
    // position.
    EXPECT_EQ(42, FieldInt(back, "tail"));
}
}  // namespace
