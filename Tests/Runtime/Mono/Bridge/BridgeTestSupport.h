#pragma once
// Shared ground of the bridge tests: the runtime is started once for the whole process (it cannot
// be started twice), every test gets a fresh object registry and a data folder of its own, and
// logged entries and console lines are collected.

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoIncludes.h"

class MonoManager;

struct CapturedLog
{
    std::string message;
    std::string file;
    int line = 0;
    int mode = 0;
    int context = 0;
};

struct CapturedCallback
{
    std::string message;
    std::string stackTrace;
    LogType type;
};

class BridgeCapture
{
public:
    BridgeCapture();
    ~BridgeCapture();
    const std::vector<CapturedLog>& logs() const;
    const std::vector<CapturedCallback>& callbacks() const;
    const std::vector<std::string>& console() const;
    bool ConsoleContains(const std::string& text) const;
    // Entries logged through LogMessage whose text equals the message.
    std::vector<CapturedLog> LogsWithMessage(const std::string& message) const;
    bool LoggedContaining(const std::string& text) const;
    void Clear();
};

// The console lines printed while the runtime started.
const std::vector<std::string>& RuntimeStartConsole();
bool RuntimeStarted();
const std::string& RuntimeSearchPath();
std::string FixtureAssembly(const char* relativePath);

// A registry with the bridge's classes registered, torn down with every object left in it.
class ObjectWorld
{
public:
    // Extra classes are registered before the derivation table is built.
    explicit ObjectWorld(void (*registerExtraClasses)() = nullptr);
    ~ObjectWorld();
};

// A data folder "<tmp>/<unique>/" with a "Managed" folder, made the base directory.
class DataFolder
{
public:
    DataFolder();
    ~DataFolder();
    const std::string& path() const { return m_Path; }
    std::string Managed(const std::string& name) const { return m_Path + "/Managed/" + name; }
    void CopyInto(const std::string& source, const std::string& name) const;
    void WriteInto(const std::string& name, const std::string& bytes) const;

private:
    std::string m_Path;
};

// Created like the loader does and placed in manager slot 5.
MonoManager* NewMonoManager(const std::vector<std::string>& assemblyNames);
// The engine fixture and the script fixture in place, and the manager's assemblies loaded.
MonoManager* LoadStandardAssemblies(DataFolder& folder, int* result = nullptr);

MonoClass* ScriptClass(MonoManager& manager, const char* name);
std::string Utf8(MonoString* string);
void SetStaticBool(MonoClass* klass, const char* field, bool value);
MonoObject* InvokeStatic(MonoClass* klass, const char* method, void** args, MonoObject** exception = nullptr);
int ReadStaticInt(MonoClass* klass, const char* field);
