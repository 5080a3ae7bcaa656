/*
 * Runs the script runtime and MonoManager against real assembly files in a temporary data folder:
 * start-up of the root domain, loading and reloading of the assembly list, class lookups, the
 * mapping between class IDs and managed classes, and the stored form. Most tests make an
 * ObjectWorld and a DataFolder first, then a manager, and start capturing logs just before the
 * call under test. The runtime and the assemblies it has loaded are shared by the whole process,
 * so counts kept in managed statics are compared as differences.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Runtime/Mono/Bridge/BridgeTestSupport.h"

TEST(MonoRuntime, StartsTheRootDomainOnTheVersion4Runtime)
{
    ASSERT_TRUE(RuntimeStarted());
    EXPECT_STREQ("Varav Root Domain", mono_domain_get_friendly_name(mono_get_root_domain()));
    MonoClass* environment = mono_class_from_name(mono_get_corlib(), "System", "Environment");
    MonoObject* version = InvokeStatic(environment, "get_Version", nullptr);
    ASSERT_NE(nullptr, version);
    // A find result of 0 means that the version text begins with this number; whatever follows it
    // is left open.
    EXPECT_EQ(0u, Utf8(mono_object_to_string(version, nullptr)).find("4.0.30319"));
    EXPECT_EQ(mono_get_root_domain(), mono_domain_get());
    EXPECT_TRUE(IsCurrentThreadAttachedToScriptingRuntime());
    const std::vector<std::string>& console = RuntimeStartConsole();
    // Stops the test here if lines are lacking, since the next two checks index into the vector.
    ASSERT_GE(console.size(), 2u);
    EXPECT_EQ("Mono path[0] = '" + RuntimeSearchPath() + "'\n", console[0]);
    EXPECT_EQ("Mono config path = '" + RuntimeSearchPath() + "'\n", console[1]);
    // The object header of this platform: two pointers.
    EXPECT_EQ(2 * sizeof(void*), sizeof(MonoObject));
}

// Each row builds its own data folder, reloads once and compares the result code, the logged
// errors and the state left in the manager. A failed engine assembly ends the row early because
// the later checks need the engine image.
TEST(MonoManagerLoading, AssemblyTable)
{
    struct Case
    {
        const char* name;
        bool engineReadable;     // false: the engine file holds bytes that are no assembly
        bool writeReserved;      // a file at index 1, which the player never loads
        bool scriptPresent;      // index 2 present
        bool scriptGarbage;      // index 2 holds bytes that are no assembly
        int expectedResult;
        bool expectEngineError;
        bool expectScriptError;
        int expectedRegisterCalls; // -1: the handler class is not loaded
    };
    // The result is 0 on success, 1 when a script assembly is present but invalid, and 2 when the
    // engine assembly cannot be loaded. An absent script file is no error and still gives 0. With
    // result 1 the engine is loaded all the same, so its handler is registered once.
    const Case cases[] = {
        {"all present", true, true, true, false, 0, false, false, 1},
        {"missing script assembly skipped silently", true, false, false, false, 0, false, false, 1},
        {"invalid script assembly", true, false, true, true, 1, false, true, 1},
        {"unreadable engine assembly", false, false, true, false, 2, true, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectWorld world;
        DataFolder folder;
        if (c.engineReadable)
            folder.CopyInto(FixtureAssembly("Engine/VaravEngine.dll"), "VaravEngine.dll");
        else
            folder.WriteInto("VaravEngine.dll", "this is not an assembly");
        if (c.writeReserved)
            folder.WriteInto("Reserved.dll", "never read");
        if (c.scriptPresent && !c.scriptGarbage)
            folder.CopyInto(FixtureAssembly("Scripts/Scripts.dll"), "Scripts.dll");
        if (c.scriptGarbage)
            folder.WriteInto("Scripts.dll", "MZ but nothing more");

        // The order of the names fixes the indices used below: 0 for the engine, 1 for the
        // reserved entry and 2 for the scripts.
        MonoManager* manager = NewMonoManager({"VaravEngine.dll", "Reserved.dll", "Scripts.dll"});
        MonoClass* handler = nullptr;
        if (c.engineReadable)
        {
            // Counted across cases: the engine assembly stays loaded in the domain.
            MonoAssemblyName* name = mono_assembly_name_new("VaravEngine");
            MonoAssembly* loaded = mono_assembly_loaded(name);
            mono_assembly_name_free(name);
            mono_free(name);
            if (loaded != nullptr)
                handler = mono_class_from_name(mono_assembly_get_image(loaded), "VaravEngine", "UnhandledExceptionHandler");
        }
        // If no earlier test has loaded the engine assembly, there is no class to read yet and the
        // count starts from 0. The class is then looked up after the reload.
        const int before = handler != nullptr ? ReadStaticInt(handler, "RegisterCalls") : 0;

        // Created after the set-up, so that the error counts below cover the reload alone.
        BridgeCapture capture;
        const int result = manager->ReloadAssemblies();
        EXPECT_EQ(c.expectedResult, result);

        const std::vector<CapturedLog> engineErrors =
            capture.LogsWithMessage("Loading script assembly \"Managed/VaravEngine.dll\" failed!");
        const std::vector<CapturedLog> scriptErrors =
            capture.LogsWithMessage("Loading script assembly \"Managed/Scripts.dll\" failed!");
        EXPECT_EQ(c.expectEngineError ? 1u : 0u, engineErrors.size());
        EXPECT_EQ(c.expectScriptError ? 1u : 0u, scriptErrors.size());
        // In rows that expect no engine error the list is empty and the loop checks nothing; the
        // size check above covers them.
        for (const CapturedLog& log : engineErrors)
        {
            EXPECT_EQ(0x44, log.mode);
            EXPECT_EQ(1077, log.line);
            EXPECT_EQ("Runtime/Mono/MonoManager", log.file);
            EXPECT_EQ(manager->GetInstanceID(), log.context);
        }
        // Index 1 is never opened, whatever is there.
        EXPECT_EQ(nullptr, manager->GetAssemblyImage(1));
        EXPECT_FALSE(capture.ConsoleContains("Reserved.dll"));
        EXPECT_FALSE(capture.LoggedContaining("Reserved.dll"));

        if (c.expectedResult == 2)
        {
            EXPECT_TRUE(capture.ConsoleContains("Failed loading assembly Managed/VaravEngine.dll\n"));
            // The table must be empty even when earlier rows have left the real engine assembly in
            // the domain: this manager did not load it, and so no wrapper can be allocated either.
            for (int i = 0; i < kManagedClassTableSize; ++i)
                EXPECT_EQ(nullptr, manager->GetClassTable().entries[i]) << "entry " << i;
            EXPECT_EQ(nullptr, AllocateWrapperObjectForClassID(TextAsset::kClassID));
            EXPECT_EQ(nullptr, manager->GetEngineImage());
            // The end step does not run after a failed begin step.
            EXPECT_FALSE(capture.ConsoleContains("- Completed reload"));
            continue;
        }
        ASSERT_NE(nullptr, manager->GetEngineImage());
        EXPECT_TRUE(capture.ConsoleContains("Begin MonoManager ReloadAssembly\n"));
        EXPECT_TRUE(capture.ConsoleContains("- Completed reload, in "));
        EXPECT_EQ(c.scriptPresent && !c.scriptGarbage, manager->GetAssemblyImage(2) != nullptr);
        EXPECT_NE(nullptr, manager->GetClassTable().entries[kManagedMonoBehaviour]);
        if (handler == nullptr)
            handler = manager->GetVaravEngineClass("UnhandledExceptionHandler", true);
        ASSERT_NE(nullptr, handler);
        // The difference shows that the handler was registered exactly once by this reload,
        // however many reloads came before it in the process.
        EXPECT_EQ(c.expectedRegisterCalls, ReadStaticInt(handler, "RegisterCalls") - before);
    }
}

// A second reload is reported but not refused: it returns 0, logs one complaint and leaves the
// class table filled.
TEST(MonoManagerLoading, SecondReloadComplainsAndLoadsAgain)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    ASSERT_NE(nullptr, manager->GetEngineImage());
    BridgeCapture capture;
    // The standard assemblies are already loaded, as the engine image above shows, so this call
    // counts as the repeated one.
    EXPECT_EQ(0, manager->ReloadAssemblies());
    const std::vector<CapturedLog> logs =
        capture.LogsWithMessage("Reload Assembly may not be called multiple times in the player");
    ASSERT_EQ(1u, logs.size());
    EXPECT_EQ(1180, logs[0].line);
    EXPECT_NE(nullptr, manager->GetClassTable().entries[kManagedEngineObject]);
}

TEST(MonoManagerClasses, LookupsAcrossImages)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    ASSERT_NE(nullptr, manager->GetAssemblyImage(2));

    // The core library comes first: System.Object is found there, not in a script image.
    MonoClass* systemObject = manager->FindClassInAssemblies("Object", "System");
    EXPECT_EQ(mono_get_object_class(), systemObject);
    EXPECT_EQ(manager->GetAssemblyImage(2), mono_class_get_image(manager->FindClassInAssemblies("DerivedThing", "Scripts")));
    EXPECT_EQ(nullptr, manager->FindClassInAssemblies("NoSuchClass", "Scripts"));

    struct ScriptCase
    {
        const char* assembly;
        const char* nameSpace;
        const char* className;
        bool found;
    };
    // The assembly name works with or without its extension, and an assembly the manager does not
    // list is found if the runtime has loaded it. Being listed is not enough: Reserved.dll is in
    // the list but gives no class.
    const ScriptCase scriptCases[] = {
        {"Scripts.dll", "Scripts", "PlayerScript", true},
        {"Reserved.dll", "Scripts", "PlayerScript", false}, // listed but never loaded
        {"mscorlib.dll", "System", "String", true},                      // not listed, loaded by the runtime
        {"mscorlib", "System", "String", true},
        {"NotLoaded.dll", "System", "String", false},
        {"Scripts.dll", "Scripts", "Missing", false},
    };
    for (const ScriptCase& c : scriptCases)
    {
        SCOPED_TRACE(std::string(c.assembly) + " " + c.className);
        EXPECT_EQ(c.found, manager->GetScriptClass(c.className, c.nameSpace, c.assembly) != nullptr);
    }

    EXPECT_EQ(0, manager->GetAssemblyIndex(manager->GetEngineImage()));
    // The index refers to the manager's own list, so the core library has none, although classes
    // in it can be looked up by name.
    EXPECT_EQ(-1, manager->GetAssemblyIndex(mono_get_corlib()));

    BridgeCapture capture;
    // With true a missing class is passed over in silence, and with false it is logged. The silent
    // call comes first so that the empty log can be checked before the other call adds its line.
    EXPECT_EQ(nullptr, manager->GetVaravEngineClass("Nowhere", true));
    EXPECT_TRUE(capture.logs().empty());
    EXPECT_EQ(nullptr, manager->GetVaravEngineClass("Nowhere", false));
    const std::vector<CapturedLog> logs =
        capture.LogsWithMessage("Mono Class Nowhere couldn't be found! This might lead to random crashes later on!");
    ASSERT_EQ(1u, logs.size());
    EXPECT_EQ(1548, logs[0].line);

    MonoMethod* method = FindEngineMethod("StackTraceUtility", "SetProjectFolder");
    ASSERT_NE(nullptr, method);
    EXPECT_STREQ("SetProjectFolder", mono_method_get_name(method));
    EXPECT_EQ(nullptr, FindEngineMethod("StackTraceUtility", "NoSuchMethod"));
}

TEST(MonoManagerClasses, ClassIDsMapToTheNearestManagedClass)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* engineObject = manager->GetClassTable().GetClass(kManagedEngineObject);
    MonoClass* textAsset = manager->GetVaravEngineClass("TextAsset", true);
    ASSERT_NE(nullptr, engineObject);
    ASSERT_NE(nullptr, textAsset);

    struct Case
    {
        int classID;
        MonoClass* expected;
    };
    // A class without a managed counterpart takes that of its nearest base that has one. Class 18
    // has none of its own and ends at the engine's Object, as MonoManager does.
    const Case cases[] = {
        {0, engineObject},                   // Object
        {TextAsset::kClassID, textAsset},    // own name
        {18, engineObject},                  // EditorExtension: no managed class, its base's
        {MonoManager::kClassID, engineObject},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        EXPECT_EQ(c.expected, manager->GetManagedClassForClassID(c.classID));
        // Allocation must follow the same mapping as the lookup, so the new object's class is
        // compared with the same expected value.
        MonoObject* wrapper = AllocateWrapperObjectForClassID(c.classID);
        ASSERT_NE(nullptr, wrapper);
        EXPECT_EQ(c.expected, mono_object_get_class(wrapper));
    }
    EXPECT_EQ(TextAsset::kClassID, manager->GetClassIDForManagedClass(textAsset));
    // Several class IDs share the managed Object class, but the way back gives 0, the ID of Object
    // itself, and not 18. Since 0 is a valid ID, a class with no match gives -1.
    EXPECT_EQ(0, manager->GetClassIDForManagedClass(engineObject));
    EXPECT_EQ(-1, manager->GetClassIDForManagedClass(mono_get_string_class()));
    EXPECT_EQ(nullptr, AllocateWrapperObjectForClassID(4000));
    EXPECT_EQ(nullptr, manager->GetManagedClassForClassID(4000));
}

TEST(MonoManagerStartUp, ProjectFolderIsHandedToTheStackTraceFormatter)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* utility = manager->GetVaravEngineClass("StackTraceUtility", true);
    ASSERT_NE(nullptr, utility);
    MonoClassField* field = mono_class_get_field_from_name(utility, "ProjectFolder");
    MonoString* value = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), utility), field, &value);
    ASSERT_NE(nullptr, value);
    char* text = mono_string_to_utf8(value);
    // The folder arrives with a slash at its end, so the managed side holds the path plus "/".
    EXPECT_EQ(folder.path() + "/", text);
    // mono_string_to_utf8 hands over a buffer that the caller owns, and it has to be released with
    // the runtime's own mono_free.
    mono_free(text);
}

TEST(MonoManagerStartUp, PlatformAssemblyTestComparesTheFolderWithSlashes)
{
    const std::string searchPath = RuntimeSearchPath();
    std::string backslashed = searchPath + "/mscorlib.dll";
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    struct Case
    {
        std::string path;
        bool platform;
    };
    // Only a file directly inside the runtime's folder counts. A file in a subfolder, a bare file
    // name and the folder's own path do not, while backslashes make no difference.
    const Case cases[] = {
        {searchPath + "/mscorlib.dll", true},
        {backslashed, true},
        {searchPath + "/sub/x.dll", false},
        {"x.dll", false},
        {searchPath, false},
    };
    // The lines are the developers': told only when they ask, and then one a call.
    for (const bool debugLines : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.path);
            if (debugLines)
                setenv("VARAV_DEBUG_LOG", "1", 1);
            BridgeCapture capture;
            EXPECT_EQ(c.platform, IsPlatformAssembly(c.path.c_str()));
            // Cleared before the assertion below, which can leave the test early; otherwise the
            // variable would stay set for later tests.
            unsetenv("VARAV_DEBUG_LOG");
            // Guards the index into the console lines as well as checking the number: one line
            // with the variable set, none without it.
            ASSERT_EQ(debugLines ? 1u : 0u, capture.console().size());
            if (debugLines)
            {
                EXPECT_EQ(0u, capture.console()[0].find(c.platform ? "Platform assembly: " : "Non platform assembly: "));
            }
        }
}

TEST(MonoManagerStoredForm, TypeTreeDescribesTheScriptSetAndAssemblyNames)
{
    // No data folder is needed, because the tree is built from the manager's stored fields and no
    // assembly is loaded.
    ObjectWorld world;
    MonoManager* manager = NewMonoManager({"VaravEngine.dll"});
    TypeTree tree;
    TypeTree::CopyFrom(*manager, tree, 0);
    EXPECT_EQ("MonoManager", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);
    struct Node
    {
        const char* path;
        const char* type;
        int32_t byteSize;
    };
    // A byte size of -1 marks a node of variable length, such as a container or a string. The
    // reference to a script is fixed at 8 bytes, the sum of its two 4-byte ints. A name is itself
    // an array, so its characters lie one Array.data level deeper.
    const Node nodes[] = {
        {"m_Scripts", "set", -1},
        {"m_Scripts.Array", "Array", -1},
        {"m_Scripts.Array.size", "int", 4},
        {"m_Scripts.Array.data", "PPtr<MonoScript>", 8},
        {"m_Scripts.Array.data.m_FileID", "int", 4},
        {"m_Scripts.Array.data.m_PathID", "int", 4},
        {"m_AssemblyNames", "vector", -1},
        {"m_AssemblyNames.Array.data", "string", -1},
        {"m_AssemblyNames.Array.data.Array.data", "char", 1},
    };
    for (const Node& n : nodes)
    {
        SCOPED_TRACE(n.path);
        const TypeTree* node = FindChildByDottedPath(tree, n.path);
        // The node is read on the next lines, so a path that is not found ends the test here; the
        // trace names the path.
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(n.type, node->m_Type);
        EXPECT_EQ(n.byteSize, node->m_ByteSize);
    }
}

namespace
{
// The drain hook and the console hook both append to this one list, which makes the order between
// the two sources visible.
std::vector<std::string> gReloadSteps;
void RecordDrain() { gReloadSteps.push_back("drain"); }
int RecordConsole(int, const char* format, va_list args)
{
    // A longer line is cut to 511 characters and still ends in a zero. The test compares one short
    // line and the start of another, so the cut does not affect it.
    char buffer[512];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    gReloadSteps.push_back(buffer);
    return 0;
}
} // namespace

TEST(MonoManagerLoading, LoadingThreadIsDrainedBeforeAnyAssemblyLoads)
{
    ObjectWorld world;
    DataFolder folder;
    folder.CopyInto(FixtureAssembly("Engine/VaravEngine.dll"), "VaravEngine.dll");
    MonoManager* manager = NewMonoManager({"VaravEngine.dll"});
    // The list is global and would keep its entries if the test were repeated in the same process,
    // which would shift the indices checked below.
    gReloadSteps.clear();
    SetPreloadQueueDrainForReload(&RecordDrain);
    SetConsoleOutputHook(&RecordConsole);
    manager->ReloadAssemblies();
    // Both hooks are removed before the first assertion, so a failure cannot leave them installed
    // for later tests.
    SetConsoleOutputHook(nullptr);
    SetPreloadQueueDrainForReload(nullptr);
    ASSERT_GE(gReloadSteps.size(), 3u);
    EXPECT_EQ("Begin MonoManager ReloadAssembly\n", gReloadSteps[0]);
    EXPECT_EQ("drain", gReloadSteps[1]);
    // The first loading line comes after the drain. The check takes in just the start of the line,
    // so it does not depend on which assembly is named.
    EXPECT_EQ(0u, gReloadSteps[2].find("Loading "));
}
