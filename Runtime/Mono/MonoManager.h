#pragma once
// The managed runtime embedded in the engine, and the global manager (loaded from "mainData")
// that loads the script assemblies into the root domain and keeps every cache that points into
// managed code: the class table, the class id -> managed class and vtable maps, the method and
// type caches. Main thread only; the platform-assembly test may run on any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Mono/IScriptingTypeProvider.h"
#include "Runtime/Mono/ScriptingManager.h"

class MonoManager : public ScriptingManager, public IScriptingTypeProvider
{
    DECLARE_OBJECT_CLASS(MonoManager, ScriptingManager, 116)
public:
    enum
    {
        kEngineAssemblyIndex = 0,
        kUnloadedEngineAssemblyIndex = 1,
        kFirstScriptAssemblyIndex = 2
    };
    enum ReloadResult
    {
        kReloadSucceeded = 0,
        kReloadScriptAssemblyFailed = 1,
        kReloadEngineAssemblyFailed = 2
    };

    MonoManager(MemoryLabel label, ObjectCreationMode mode);
    ~MonoManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Loads the assemblies into the started runtime. A program that knows the scripting classes but
    // starts no runtime (one that loads levels without their scripts) has nothing to load them into,
    // and the runtime's calls would abort it.
    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override {}
    void SetName(const char*) override {}

    int ReloadAssemblies();
    int BeginReloadAssembly();
    std::vector<bool> BuildAssemblyLoadMask() const;
    int EndReloadAssembly(const std::vector<bool>& mask);
    // True when any assembly failed to load.
    bool LoadAssemblies(const std::vector<bool>& mask);

    void RebuildClassIDToScriptingClass() override;
    void RebuildCommonMonoClasses() override;

    std::vector<std::string>& GetAssemblyNames() { return m_AssemblyNames; }
    MonoImage* GetAssemblyImage(int index) const;
    MonoImage* GetEngineImage() const { return GetAssemblyImage(kEngineAssemblyIndex); }
    size_t GetAssemblyImageCount() const { return m_AssemblyImages.size(); }
    int GetAssemblyIndex(MonoImage* image) const;
    int GetAssemblyIndexByName(const std::string& name) const;

    MonoClass* GetVaravEngineClass(const char* className, bool quiet);
    MonoClass* FindClassInAssemblies(const char* className, const char* nameSpace);
    MonoClass* GetScriptClass(const char* className, const char* nameSpace, const char* assemblyName);
    MonoVTable* GetVTableForClassID(int classID) const;

    // IScriptingTypeProvider: the assembly name is ignored, the core library is searched first.
    MonoClass* FindClass(const char* assemblyName, const char* nameSpace, const char* className) override
    {
        return FindClassInAssemblies(className, nameSpace);
    }
    MonoClass* ClassFromHandle(MonoClass* handle) override { return handle; }
    void ReleaseClassHandle(MonoClass*) override {}

private:
    std::vector<MonoImage*> m_AssemblyImages;
    std::vector<std::string> m_AssemblyNames;
    std::vector<MonoVTable*> m_VTables;
    uint64_t m_ReloadStartNanoseconds = 0;
};

MonoManager& GetMonoManager();
MonoManager& GetScriptingManager();
MonoManager* GetMonoManagerIfExists();

// Starts the runtime once per process: the root domain "Varav Root Domain" on runtime version
// "v4.0.30319", the internal calls registered, the main thread attached. False when the runtime
// gives no domain.
bool InitializeMonoRuntime(const std::vector<std::string>& searchPaths, const std::string& configPath);
// After this no managed code may run, and the runtime cannot be started again in this process.
void CleanupMonoRuntime();
// Ends the runtime for the rest of the process without the runtime's own cleanup, which on this
// build (the Boehm collector's) always waits two seconds for its finaliser thread to park on the
// joinable-thread list, which it never does, and then only frees memory that the process's exit
// frees anyway. The runtime is marked as shutting down and stays mapped until the exit; the engine
// has written its data and closed its files before. CleanupMonoRuntime ends with it; hosts that
// started a domain of their own call it in its place.
void EndMonoRuntime();
bool IsMonoRuntimeInitialized();

// InitializeMonoRuntime registers the bridge's own internal calls and the core bindings, then the
// internal calls of every module of the engine module table, then the binding families added here
// (each once, in the order added), before the runtime starts. Families of bindings without classes
// of their own come in through this rather than through the module table.
typedef void (*InternalCallRegistration)();
void AddInternalCallRegistration(InternalCallRegistration registration);
// The GUI and text classes' calls come before all of these: the GUI module sets the one block that
// registers them (null for none).
void SetLeadingInternalCallRegistration(InternalCallRegistration registration);
void RegisterAllInternalCalls();

// The loading thread must be idle while the assemblies are replaced. The player installs the step
// that waits for every queued load and stops the thread; a reload runs it before anything else.
typedef void (*PreloadQueueDrain)();
void SetPreloadQueueDrainForReload(PreloadQueueDrain drain);

// A wrapper object of the managed class mapped to the class id, no constructor run; null when the
// class id has no managed class.
MonoObject* AllocateWrapperObjectForClassID(int classID);

// First method of that name (any parameter count) of the engine class, searched under the
// namespaces VaravEngine, VaravEditor, VaravEditorInternal.
MonoMethod* FindEngineMethod(const char* className, const char* methodName);
bool IsPlatformAssembly(const char* path);
void PostprocessStacktraceText(const char* text, std::string& output);
