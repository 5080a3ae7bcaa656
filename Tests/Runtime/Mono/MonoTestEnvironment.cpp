/*
 * Starts the Mono runtime before the first test of the process, registers the engine's internal
 * calls beside those the managed tests use, and creates the time and delayed-call managers. Three
 * hooks copy what the engine logs into process-wide stores: log entries, callback entries and
 * console text. Native tests reach the stores through the accessors at the end, managed tests by
 * index through the capture calls. The stores grow until they are cleared, so a test that counts
 * entries clears them before it acts.
 */
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/GfxDevice/Scripting/SystemInfoBindings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Player/Scripting/InputBindings.h"
#include "Runtime/Streaming/Scripting/AssetBundleBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/Shared/ScriptingRootDomain.h"

#include <gtest/gtest.h>

#include <mono/jit/jit.h>
#include <mono/metadata/object.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
// Null until the environment's SetUp has run, so GetTestDomain and OpenTestImage are of use only
// from inside a test, not from static initializers.
MonoDomain* g_Domain = nullptr;

// The hook could change the strings and the line it is given, but this one only copies them. The
// line is read through its pointer, which must not be null.
void RecordLog(const std::string& message, std::string&, std::string&, int, std::string& file, int* line, int mode, int context)
{
    CapturedLog().push_back(CapturedLogEntry{message, file, *line, mode, context});
}

// Both texts become std::string, so neither pointer may be null. The type is stored as a plain
// int, the form in which managed code reads it back.
void RecordCallback(const char* message, const char* stackTrace, LogType type)
{
    CallbackLog().push_back(CallbackLogEntry{message, stackTrace, static_cast<int>(type)});
}

int CallbackCapture_Count() { return static_cast<int>(CallbackLog().size()); }
void CallbackCapture_Clear() { CallbackLog().clear(); }

// The pointer leads into the vector and holds only until the next entry is added or the log is
// cleared, so the callers below copy what they need at once.
const CallbackLogEntry* CallbackAt(int index)
{
    if (index < 0 || index >= static_cast<int>(CallbackLog().size()))
        return nullptr;
    return &CallbackLog()[index];
}

// An index out of range gives a null string, which a managed test can tell from an entry whose
// message is empty.
MonoString* CallbackCapture_Message(int index)
{
    const CallbackLogEntry* e = CallbackAt(index);
    return e ? mono_string_new(mono_domain_get(), e->message.c_str()) : nullptr;
}

MonoString* CallbackCapture_StackTrace(int index)
{
    const CallbackLogEntry* e = CallbackAt(index);
    return e ? mono_string_new(mono_domain_get(), e->stackTrace.c_str()) : nullptr;
}

int CallbackCapture_Type(int index)
{
    const CallbackLogEntry* e = CallbackAt(index);
    return e ? e->type : -1;
}

// The managed tests read the recorded entries through these calls.
int LogCapture_Count() { return static_cast<int>(CapturedLog().size()); }
void LogCapture_Clear() { CapturedLog().clear(); }

// Turns an index that comes from managed code into an entry or null: with two entries recorded, 0
// and 1 are found while -1 and 2 give null.
const CapturedLogEntry* EntryAt(int index)
{
    if (index < 0 || index >= static_cast<int>(CapturedLog().size()))
        return nullptr;
    return &CapturedLog()[index];
}

MonoString* LogCapture_Message(int index)
{
    const CapturedLogEntry* e = EntryAt(index);
    return e ? mono_string_new(mono_domain_get(), e->message.c_str()) : nullptr;
}

MonoString* LogCapture_File(int index)
{
    const CapturedLogEntry* e = EntryAt(index);
    return e ? mono_string_new(mono_domain_get(), e->file.c_str()) : nullptr;
}

// Like the mode and context readers, answers -1 when there is no such entry.
int LogCapture_Line(int index)
{
    const CapturedLogEntry* e = EntryAt(index);
    return e ? e->line : -1;
}

int LogCapture_Mode(int index)
{
    const CapturedLogEntry* e = EntryAt(index);
    return e ? e->mode : -1;
}

int LogCapture_Context(int index)
{
    const CapturedLogEntry* e = EntryAt(index);
    return e ? e->context : -1;
}

// Console text, recorded and then let through to the console stream.
std::string g_Console;

// One message keeps at most 4095 characters, because vsnprintf cuts the text to the buffer and its
// terminator; the collected console text has no such limit.
int RecordConsole(int, const char* format, va_list args)
{
    char buffer[4096];
    vsnprintf(buffer, sizeof(buffer), format, args);
    g_Console += buffer;
    return 1;
}

MonoString* ConsoleCapture_Text() { return mono_string_new(mono_domain_get(), g_Console.c_str()); }
void ConsoleCapture_Clear() { g_Console.clear(); }

// Real engine objects for the handle tests: a game object without components is enough.
int NativeObjects_CreateGameObject(MonoString* name)
{
    // The UTF-8 copy belongs to the caller and comes from Mono's allocator, so it is released with
    // mono_free and not with free.
    char* utf8 = mono_string_to_utf8(name);
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(utf8);
    mono_free(utf8);
    // Managed code gets the instance ID instead of a pointer; it passes the ID back to ask for the
    // address or to destroy the object.
    return gameObject->GetInstanceID();
}

// The ID is looked up anew on every call, so a test can compare what it leads to before and after
// a step.
void* NativeObjects_Address(int instanceID)
{
    return Object::FindLoadedObjectLocked(instanceID);
}

void NativeObjects_Destroy(int instanceID)
{
    DeleteObjectByInstanceID(instanceID);
}

// One pass of the delayed calls due now, as the player loop runs them.
void NativeObjects_RunDelayedCalls()
{
    GetDelayedCallManager().Update(3);
}

class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_Domain = StartTestRootDomain(true);
        // A failed assertion leaves SetUp at once, so nothing below runs without a domain.
        ASSERT_NE(g_Domain, nullptr);
        RegisterAllCoreBindings();
        // The device's, input's and bundles' calls, which the player registers with its modules.
        RegisterSystemInfoBindings();
        RegisterInputBindings();
        RegisterAssetBundleBindings();
        // The name must match the managed namespace, class and method exactly. The cast drops the
        // function's type, so the compiler cannot notice a signature that differs from the managed
        // declaration.
        mono_add_internal_call("VaravTests.LogCapture::Count", reinterpret_cast<const void*>(&LogCapture_Count));
        mono_add_internal_call("VaravTests.LogCapture::Clear", reinterpret_cast<const void*>(&LogCapture_Clear));
        mono_add_internal_call("VaravTests.LogCapture::Message", reinterpret_cast<const void*>(&LogCapture_Message));
        mono_add_internal_call("VaravTests.LogCapture::File", reinterpret_cast<const void*>(&LogCapture_File));
        mono_add_internal_call("VaravTests.LogCapture::Line", reinterpret_cast<const void*>(&LogCapture_Line));
        mono_add_internal_call("VaravTests.LogCapture::Mode", reinterpret_cast<const void*>(&LogCapture_Mode));
        mono_add_internal_call("VaravTests.LogCapture::Context", reinterpret_cast<const void*>(&LogCapture_Context));
        mono_add_internal_call("VaravTests.NativeObjects::CreateGameObject",
                               reinterpret_cast<const void*>(&NativeObjects_CreateGameObject));
        mono_add_internal_call("VaravTests.NativeObjects::Address", reinterpret_cast<const void*>(&NativeObjects_Address));
        mono_add_internal_call("VaravTests.NativeObjects::Destroy", reinterpret_cast<const void*>(&NativeObjects_Destroy));
        mono_add_internal_call("VaravTests.NativeObjects::RunDelayedCalls", reinterpret_cast<const void*>(&NativeObjects_RunDelayedCalls));
        // The hooks go in before the classes and managers are set up, so messages logged by those
        // steps are already in the stores when the first test starts.
        SetLogPreprocessHook(&RecordLog);
        SetConsoleOutputHook(&RecordConsole);
        SetLogMessageCallback(&RecordCallback, true);
        mono_add_internal_call("VaravTests.CallbackCapture::Count", reinterpret_cast<const void*>(&CallbackCapture_Count));
        mono_add_internal_call("VaravTests.CallbackCapture::Clear", reinterpret_cast<const void*>(&CallbackCapture_Clear));
        mono_add_internal_call("VaravTests.CallbackCapture::Message", reinterpret_cast<const void*>(&CallbackCapture_Message));
        mono_add_internal_call("VaravTests.CallbackCapture::StackTrace", reinterpret_cast<const void*>(&CallbackCapture_StackTrace));
        mono_add_internal_call("VaravTests.CallbackCapture::Type", reinterpret_cast<const void*>(&CallbackCapture_Type));
        mono_add_internal_call("VaravTests.ConsoleCapture::Text", reinterpret_cast<const void*>(&ConsoleCapture_Text));
        mono_add_internal_call("VaravTests.ConsoleCapture::Clear", reinterpret_cast<const void*>(&ConsoleCapture_Clear));

        // The managers are created from their class IDs, so their classes are registered and
        // initialized first.
        Object::StaticInitialize();
        Varav::GameObject::RegisterClass();
        TimeManager::RegisterClass();
        DelayedCallManager::RegisterClass();
        Object::InitializeClasses();
        Varav::GameObject::InitializeClass();
        InitializeManagerClassIDs();
        SetManagerAtIndex(kTimeManager, CreateManagerFromCode(TimeManager::GetClassIDStatic()));
        SetManagerAtIndex(kDelayedCallManager, CreateManagerFromCode(DelayedCallManager::GetClassIDStatic()));
    }
    void TearDown() override
    {
        // With the hooks gone first, messages logged by the rest of the shutdown are no longer
        // recorded.
        SetLogPreprocessHook(nullptr);
        SetConsoleOutputHook(nullptr);
        SetLogMessageCallback(nullptr);
        // Finalizers may run while Mono shuts down, so the runtime ends while the engine objects
        // they could reach still exist.
        EndMonoRuntime();
        for (int slot : {kDelayedCallManager, kTimeManager})
        {
            Object* manager = GetManagerFromTable(slot);
            // The slot is emptied before the manager is deleted, so the table never points to a
            // deleted object. The slots are taken in the reverse of the order in which they were
            // filled.
            SetManagerAtIndex(slot, nullptr);
            DeleteObject(manager);
        }
        Varav::GameObject::CleanupClass();
        Object::StaticDestroy();
    }
};

// This initializer runs while the program loads, so a test program that links this code gets the
// environment without a call in main. GoogleTest takes ownership and deletes the object.
const auto* g_Env = ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);
} // namespace

// A function-local static is built on first use, so the log exists whatever order the program's
// other statics are initialized in.
std::vector<CapturedLogEntry>& CapturedLog()
{
    static std::vector<CapturedLogEntry> entries;
    return entries;
}

std::vector<CallbackLogEntry>& CallbackLog()
{
    static std::vector<CallbackLogEntry> entries;
    return entries;
}

std::string& CapturedConsole() { return g_Console; }

MonoDomain* GetTestDomain()
{
    return g_Domain;
}

// A variable that is set but empty counts as set; the fallback is used only when the variable is
// absent.
std::string TestEnvOr(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

MonoImage* OpenTestImage(const std::string& path)
{
    return OpenTestAssemblyImage(g_Domain, path);
}
