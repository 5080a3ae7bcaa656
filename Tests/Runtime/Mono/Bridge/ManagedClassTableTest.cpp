/*
 * Checks the table of classes and methods that the manager fills while it loads assemblies.
 * Entries are addressed by literal index and compared with the names Mono reports, so a shifted
 * entry shows up as a wrong name. One test loads the full engine fixture, the other a fixture
 * lacking the behaviour base class. Both start their BridgeCapture before ReloadAssemblies,
 * because the messages about missing entries are logged during that call.
 */
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/Bridge/BridgeTestSupport.h"

TEST(ManagedClassTable, FilledByNameAfterTheLoad)
{
    ObjectWorld world;
    DataFolder folder;
    folder.CopyInto(FixtureAssembly("Engine/VaravEngine.dll"), "VaravEngine.dll");
    MonoManager* manager = NewMonoManager({"VaravEngine.dll"});
    BridgeCapture capture;
    ASSERT_EQ(0, manager->ReloadAssemblies());
    const ManagedClassTable& table = manager->GetClassTable();

    struct ClassCase
    {
        int index;
        const char* nameSpace;
        const char* name;
    };
    const ClassCase classes[] = {
        {0, "VaravEngine", "MonoBehaviour"}, {2, "VaravEngine", "ScriptableObject"}, {4, "VaravEngine", "Vector3"},
        {22, "VaravEngine", "SerializeField"}, {24, "System.Collections", "IEnumerator"}, {25, "System", "Object"},
        {31, "System", "Byte"},              {33, "System", "String"},               {51, "VaravEngine", "Object"},
        {52, "VaravEngine", "HideInInspector"}, {53, "VaravEngine", "SerializePrivateVariables"},
    };
    for (const ClassCase& c : classes)
    {
        SCOPED_TRACE(c.index);
        MonoClass* klass = table.GetClass(c.index);
        // A fatal check, because the name lookups below need a real class.
        ASSERT_NE(nullptr, klass);
        EXPECT_STREQ(c.name, mono_class_get_name(klass));
        EXPECT_STREQ(c.nameSpace, mono_class_get_namespace(klass));
    }

    struct MethodCase
    {
        int index;
        const char* name;
    };
    const MethodCase methods[] = {
        {55, "OnBeforeSerialize"}, {56, "OnAfterDeserialize"}, {71, "ExtractStackTrace"},
        {72, "ExtractStringFromExceptionInternal"}, {73, "PostprocessStacktrace"}, {74, "MoveNext"},
        {75, "CallLogCallback"}, {76, "get_Current"}, {77, "Dispose"}, {98, "SetProjectFolder"},
    };
    for (const MethodCase& c : methods)
    {
        SCOPED_TRACE(c.index);
        ScriptingMethodRecord* record = table.GetMethod(c.index);
        ASSERT_NE(nullptr, record);
        EXPECT_STREQ(c.name, mono_method_get_name(record->method));
    }
    // Records know whether the method takes `this`.
    EXPECT_TRUE(table.GetMethod(55)->instance);
    EXPECT_FALSE(table.GetMethod(71)->instance);

    // Mono keeps one class object per type, so pointers can be compared. Entry 108 is the
    // one-dimensional array of Single.
    EXPECT_EQ(mono_get_enum_class(), table.GetClass(23));
    EXPECT_EQ(mono_array_class_get(mono_get_single_class(), 1), table.GetClass(108));
    EXPECT_EQ(nullptr, table.entries[99]);
    EXPECT_EQ(nullptr, table.entries[100]);
    // Checked for null first, otherwise two empty entries would pass the equality check below.
    ASSERT_NE(nullptr, table.entries[50]);
    EXPECT_EQ(table.entries[50], table.entries[93]);

    // Quiet entries stay null without a word; reported ones say which type is missing.
    for (int index = 57; index <= 62; ++index)
        EXPECT_EQ(nullptr, table.entries[index]) << index;
    // Searches for the bare name anywhere in a message, so the check does not depend on how a
    // report would be worded.
    for (const char* quiet : {"RPC", "HostData", "BitStream", "NetworkPlayer", "Terrain", "GameCenterPlatform", "ADBannerView"})
        EXPECT_FALSE(capture.LoggedContaining(quiet)) << quiet;
    const std::vector<CapturedLog> missing = capture.LogsWithMessage("Unable to find type [VaravEngine.dll]VaravEngine.Resolution");
    // Exactly one entry: the missing type is reported, and not repeated. The fatal check also
    // guards the access to missing[0].
    ASSERT_EQ(1u, missing.size());
    EXPECT_EQ(34, missing[0].line);
    EXPECT_EQ(1, missing[0].mode);
    const std::vector<CapturedLog> missingMethod =
        capture.LogsWithMessage("Unable to find method BeginGUI in [VaravEngine.dll]VaravEngine.GUIUtility");
    ASSERT_EQ(1u, missingMethod.size());
    EXPECT_EQ(20, missingMethod[0].line);
}

// A missing class does not fail the load: ReloadAssemblies still answers 0, the entry stays null,
// one message names the type, and a different entry, the scriptable object class, is filled as
// usual.
TEST(ManagedClassTable, MissingBehaviourBaseIsReportedAndLeftNull)
{
    ObjectWorld world;
    DataFolder folder;
    // The reduced fixture is stored under the regular engine file name, since that is the name the
    // manager is given.
    folder.CopyInto(FixtureAssembly("EngineWithoutBehaviour/VaravEngineWithoutBehaviour.dll"), "VaravEngine.dll");
    MonoManager* manager = NewMonoManager({"VaravEngine.dll"});
    BridgeCapture capture;
    ASSERT_EQ(0, manager->ReloadAssemblies());
    EXPECT_EQ(nullptr, manager->GetClassTable().entries[kManagedMonoBehaviour]);
    EXPECT_NE(nullptr, manager->GetClassTable().entries[kManagedScriptableObject]);
    EXPECT_EQ(1u, capture.LogsWithMessage("Unable to find type [VaravEngine.dll]VaravEngine.MonoBehaviour").size());
}
