/*
 * Starts the Mono runtime once per test process and hands the bridge tests their log collectors,
 * object registry, data folders and invoke helpers. The environment's SetUp fills the root path
 * under which DataFolder later creates its folders, while the hooks installed by BridgeCapture
 * append to file-wide vectors that its accessors read back. Tests build an ObjectWorld first, then
 * a DataFolder, then load assemblies through a manager, so the base directory is cleared before
 * the objects and the registry go. The manager made here belongs to the registry, not to the
 * caller.
 */
#include "Tests/Runtime/Mono/Bridge/BridgeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

namespace
{
// The hooks are plain function pointers with no user argument, so what they collect has to live at
// file scope and is shared by every BridgeCapture.
std::vector<CapturedLog> gLogs;
std::vector<CapturedCallback> gCallbacks;
std::vector<std::string> gConsole;
std::vector<std::string> gStartConsole;
std::string gRoot;
std::string gSearchPath;
bool gStarted = false;
int gFolderCounter = 0;

// One call makes one entry, with any line break kept. Text beyond 8191 characters is cut by
// vsnprintf.
int CollectConsole(int, const char* format, va_list args)
{
    char buffer[8192];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    gConsole.emplace_back(buffer);
    return 0;
}

// Copies the values as they are at preprocessing time and writes to none of the reference
// parameters, so collecting does not alter the entry being logged.
void CollectPreprocess(const std::string& message, std::string&, std::string&, int, std::string& file, int* line, int mode,
                       int context)
{
    gLogs.push_back(CapturedLog{message, file, *line, mode, context});
}

void CollectCallback(const char* message, const char* stackTrace, LogType type)
{
    gCallbacks.push_back(CapturedCallback{message, stackTrace, type});
}

class BridgeRuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/varav-bridge-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        gRoot = pattern;
        gSearchPath = gRoot + "/Data/Managed";
        std::filesystem::create_directories(gSearchPath);
        // The hook goes in before the start, otherwise the lines printed while starting would be
        // lost.
        SetConsoleOutputHook(&CollectConsole);
        gStarted = InitializeMonoRuntime({gSearchPath}, gSearchPath);
        // Kept apart because each BridgeCapture empties gConsole when it is constructed.
        gStartConsole = gConsole;
        SetConsoleOutputHook(nullptr);
        gConsole.clear();
    }
    void TearDown() override
    {
        // The runtime is shut down before the folder holding its search path is deleted.
        CleanupMonoRuntime();
        // The error_code overload reports a failed deletion through this object instead of
        // throwing out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(gRoot, ignored);
    }
};

// The initializer registers the environment during static initialization, before the tests run.
// GoogleTest takes ownership and deletes it.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new BridgeRuntimeEnvironment);
} // namespace

BridgeCapture::BridgeCapture()
{
    Clear();
    SetConsoleOutputHook(&CollectConsole);
    SetLogPreprocessHook(&CollectPreprocess);
    SetLogMessageCallback(&CollectCallback, true);
}

// Hooks are set to null, not to what was installed before, so the end of an inner capture also
// ends collecting for an outer one.
BridgeCapture::~BridgeCapture()
{
    SetConsoleOutputHook(nullptr);
    SetLogPreprocessHook(nullptr);
    SetLogMessageCallback(nullptr);
}

const std::vector<CapturedLog>& BridgeCapture::logs() const { return gLogs; }
const std::vector<CapturedCallback>& BridgeCapture::callbacks() const { return gCallbacks; }
const std::vector<std::string>& BridgeCapture::console() const { return gConsole; }

bool BridgeCapture::ConsoleContains(const std::string& text) const
{
    for (const std::string& line : gConsole)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Returns copies, so the result stays valid after Clear().
std::vector<CapturedLog> BridgeCapture::LogsWithMessage(const std::string& message) const
{
    std::vector<CapturedLog> found;
    for (const CapturedLog& log : gLogs)
        if (log.message == message)
            found.push_back(log);
    return found;
}

// Searches the messages that reached the log callback, not the preprocess entries and not the
// stack traces.
bool BridgeCapture::LoggedContaining(const std::string& text) const
{
    for (const CapturedCallback& entry : gCallbacks)
        if (entry.message.find(text) != std::string::npos)
            return true;
    return false;
}

void BridgeCapture::Clear()
{
    gLogs.clear();
    gCallbacks.clear();
    gConsole.clear();
}

const std::vector<std::string>& RuntimeStartConsole() { return gStartConsole; }
bool RuntimeStarted() { return gStarted; }
const std::string& RuntimeSearchPath() { return gSearchPath; }

// Without the variable the path is relative to the working directory: "Scripts/Scripts.dll"
// becomes "./Scripts/Scripts.dll".
std::string FixtureAssembly(const char* relativePath)
{
    const char* dir = std::getenv("VARAV_BRIDGE_MANAGED_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/" + relativePath;
}

ObjectWorld::ObjectWorld(void (*registerExtraClasses)())
{
    Object::StaticInitialize();
    MonoManager::RegisterClass();
    TextAsset::RegisterClass();
    if (registerExtraClasses != nullptr)
        registerExtraClasses();
    Object::InitializeClasses();
    Object::ResetRuntimeInstanceIDCounterForTests();
}

// Objects go first, while their classes are still registered. The manager is one of them, so its
// slot is then cleared to keep no dangling pointer, and the registry is destroyed last.
ObjectWorld::~ObjectWorld()
{
    DeleteAllObjectsByInstanceID();
    SetManagerAtIndex(kMonoManager, nullptr);
    Object::StaticDestroy();
}

DataFolder::DataFolder()
{
    // The counter is never reset, so a repeated test gets a new folder too: case1, case2 and so
    // on. The folders stay until the environment removes the root.
    m_Path = gRoot + "/case" + std::to_string(++gFolderCounter);
    std::filesystem::create_directories(m_Path + "/Managed");
    SetBaseDirectory(m_Path);
}

DataFolder::~DataFolder() { ClearBaseDirectory(); }

void DataFolder::CopyInto(const std::string& source, const std::string& name) const
{
    // Overwriting lets a test replace an assembly it already placed. Other failures, such as a
    // missing source, throw filesystem_error.
    std::filesystem::copy_file(source, Managed(name), std::filesystem::copy_options::overwrite_existing);
}

void DataFolder::WriteInto(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(Managed(name), std::ios::binary);
    out << bytes;
}

// Needs a live ObjectWorld, whose constructor registers the class and whose destructor deletes the
// manager.
MonoManager* NewMonoManager(const std::vector<std::string>& assemblyNames)
{
    MonoManager* manager =
        static_cast<MonoManager*>(Object::CreateByClassID(MonoManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    manager->GetAssemblyNames() = assemblyNames;
    SetManagerAtIndex(kMonoManager, manager);
    return manager;
}

MonoManager* LoadStandardAssemblies(DataFolder& folder, int* result)
{
    folder.CopyInto(FixtureAssembly("Engine/VaravEngine.dll"), "VaravEngine.dll");
    folder.CopyInto(FixtureAssembly("Scripts/Scripts.dll"), "Scripts.dll");
    // Reserved.dll is listed but not copied into the folder; it keeps Scripts.dll at index 2 of
    // the list.
    MonoManager* manager = NewMonoManager({"VaravEngine.dll", "Reserved.dll", "Scripts.dll"});
    const int answer = manager->ReloadAssemblies();
    if (result != nullptr)
        *result = answer;
    return manager;
}

MonoClass* ScriptClass(MonoManager& manager, const char* name)
{
    return manager.GetScriptClass(name, "Scripts", "Scripts.dll");
}

// With an exception pointer the caller receives what was thrown and must check it; without one, a
// throw is a test failure. If the method is not found the pointer is not written, so callers
// preset it to null.
MonoObject* InvokeStatic(MonoClass* klass, const char* method, void** args, MonoObject** exception)
{
    // A count of -1 matches by name alone, whatever the number of parameters.
    MonoMethod* m = klass != nullptr ? mono_class_get_method_from_name(klass, method, -1) : nullptr;
    if (m == nullptr)
    {
        ADD_FAILURE() << "no method " << method;
        return nullptr;
    }
    MonoObject* thrown = nullptr;
    MonoObject* result = mono_runtime_invoke(m, nullptr, args, &thrown);
    if (exception != nullptr)
        *exception = thrown;
    else if (thrown != nullptr)
        ADD_FAILURE() << "managed exception from " << method;
    return result;
}

std::string Utf8(MonoString* string)
{
    if (string == nullptr)
        return "(null)";
    // The buffer is allocated by Mono, so it is copied and then released with mono_free, not free
    // or delete.
    char* text = mono_string_to_utf8(string);
    std::string copy(text);
    mono_free(text);
    return copy;
}

void SetStaticBool(MonoClass* klass, const char* field, bool value)
{
    MonoClassField* f = mono_class_get_field_from_name(klass, field);
    mono_bool v = value;
    // mono_bool is an int, while a managed Boolean field is one byte, so the address of a single
    // byte is passed.
    unsigned char byte = v ? 1 : 0;
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), klass), f, &byte);
}

int ReadStaticInt(MonoClass* klass, const char* field)
{
    MonoClassField* f = mono_class_get_field_from_name(klass, field);
    // Mono copies the field's full width into this variable, so the field must be no wider than 32
    // bits.
    int value = 0;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), f, &value);
    return value;
}
