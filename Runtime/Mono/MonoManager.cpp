/*
 * Starts the managed runtime once per process and loads the assemblies listed in the manager's
 * stored data into it. InitializeMonoRuntime has to come first, since AwakeAfterLoad reloads only
 * when a root domain exists. A reload drops the cached pointers into managed classes, loads the
 * engine assembly alone, then the script assemblies found on disk, and rebuilds the class, vtable
 * and method tables from the resulting images. One index means the same assembly in the name list,
 * the load mask and the image list. File-level state holds the root domain, the search paths and a
 * view of the manager's vtables, which the free functions read.
 */
#include "Runtime/Mono/MonoManager.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/DebugLines.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/CollectorSettings.h"
#include "Runtime/Mono/CompileAhead.h"
#include "Runtime/Mono/Liveness/ManagedHeapLiveness.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Mono/ThreadSuspension.h"

namespace
{
// Non-null is the one test for a started runtime. InitializeMonoRuntime sets it and
// CleanupMonoRuntime sets it back to null.
MonoDomain* gRootDomain = nullptr;
// Never goes back to false, so that a null gRootDomain after clean-up is not mistaken for a
// runtime that may still be started.
bool gRuntimeEnded = false;
// Saved for the platform-assembly test, which the runtime may call on any thread; written only
// while the runtime starts and stops.
std::vector<std::string>& SearchPaths()
{
    static std::vector<std::string> paths;
    return paths;
}
PreloadQueueDrain gPreloadQueueDrain = nullptr;

// Read by AllocateWrapperObjectForClassID without going through the manager.
MonoVTable* const* gVTables = nullptr;
// Has to change together with gVTables whenever m_VTables is resized or emptied, because
// AllocateWrapperObjectForClassID checks its index against this count alone.
size_t gVTableCount = 0;

uint64_t NowNanoseconds()
{
    // The steady clock is not moved by changes of the system time, so the difference of two
    // readings is a true duration.
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// The references of m_Scripts are stored as a "set" of PPtr<MonoScript>.
struct MonoScriptReferenceTag
{
    static const char* GetPPtrTypeString() { return "PPtr<MonoScript>"; }
    // The same id under which EndReloadAssembly counts live MonoScript objects.
    static int GetClassIDStatic() { return 115; }
};

struct ScriptReferenceSet
{
    std::vector<PPtr<MonoScriptReferenceTag>> items;
    static const char* GetTypeString() { return "set"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(items);
    }
};

// The runtime aborts the process when this hook returns. An exception that nothing caught on one
// of the runtime's own threads (thread pool, socket callbacks) is logged and ends only that
// thread, so the engine keeps running as it would under the legacy policy.
void UnhandledExceptionHook(MonoObject* exception, void*)
{
    LogManagedException(exception);
    // On the main thread the hook returns and the abort follows. On another thread
    // mono_thread_exit does not come back, so the abort is not reached.
    if (mono_thread_current() != mono_thread_get_main())
        mono_thread_exit();
}

// The runtime's own collect entry aborts when called from native code on this runtime build (the
// calling thread's state cannot make the transition the collector asks for); the managed
// GC.Collect reaches the same full collection from a proper managed frame.
void ForceFullGarbageCollection()
{
    MonoClass* gc = mono_class_from_name(mono_get_corlib(), "System", "GC");
    MonoMethod* collect = gc != nullptr ? mono_class_get_method_from_name(gc, "Collect", 0) : nullptr;
    if (collect == nullptr)
        return;
    // With a slot for the exception, a throwing call hands it back here instead of raising it
    // through native code. It is then dropped.
    MonoObject* exception = nullptr;
    mono_runtime_invoke(collect, nullptr, nullptr, &exception);
}

int PlatformAssemblyCallback(const char* path) { return IsPlatformAssembly(path) ? 1 : 0; }

void CallStaticIgnoringException(const char* className, const char* methodName)
{
    MonoMethod* method = FindEngineMethod(className, methodName);
    // A missing method or an unattached thread makes this a silent no-op, so callers cannot tell
    // whether the method ran.
    if (method == nullptr || !CheckThreadAttachedForManagedCall(__LINE__))
        return;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, nullptr, &exception);
}
} // namespace

template <class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);

    ScriptReferenceSet scripts;
    // Filled for every transfer that is not reading; a read starts from an empty set.
    if constexpr (!TransferFunction::IsReading())
        for (int32_t id : m_Scripts)
            scripts.items.push_back(PPtr<MonoScriptReferenceTag>(id));
    transfer.Transfer(scripts, "m_Scripts");
    // A transfer that is neither reading, writing nor building a type tree both fills the set
    // above and copies it back here, so references it changed on the way reach m_Scripts.
    if constexpr (!TransferFunction::IsWriting() && !TransferFunction::IsTypeTreeTransfer())
    {
        m_Scripts.clear();
        for (const PPtr<MonoScriptReferenceTag>& script : scripts.items)
            m_Scripts.insert(script.GetInstanceID());
    }
    // The order of the names is part of the data: assembly indices, and the engine's place at
    // index 0, refer to positions in this list.
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

IMPLEMENT_OBJECT_CLASS(MonoManager)
IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

MonoManager::MonoManager(MemoryLabel label, ObjectCreationMode mode)
    : ScriptingManager(label, mode, this, VARAV_NEW(ScriptingMethodFactory_Mono, kMemScriptManager)())
{
}

MonoManager::~MonoManager()
{
    // The globals are cleared only while they still show this manager's array, so destroying one
    // manager leaves a table published by another in place.
    if (gVTables == m_VTables.data())
    {
        gVTables = nullptr;
        gVTableCount = 0;
    }
}

MonoManager* GetMonoManagerIfExists() { return static_cast<MonoManager*>(GetManagerFromTable(kMonoManager)); }
// The reference forms dereference without a test. Code that can run before the manager is loaded
// has to use GetMonoManagerIfExists.
MonoManager& GetMonoManager() { return *GetMonoManagerIfExists(); }
MonoManager& GetScriptingManager() { return *GetMonoManagerIfExists(); }

MonoImage* MonoManager::GetAssemblyImage(int index) const
{
    // Null stands for an index out of range, including the -1 of a failed lookup, and also for a
    // slot whose assembly was skipped or did not load.
    if (index < 0 || static_cast<size_t>(index) >= m_AssemblyImages.size())
        return nullptr;
    return m_AssemblyImages[static_cast<size_t>(index)];
}

int MonoManager::GetAssemblyIndex(MonoImage* image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (m_AssemblyImages[i] == image)
            return static_cast<int>(i);
    return -1;
}

int MonoManager::GetAssemblyIndexByName(const std::string& name) const
{
    // The whole stored name is compared, extension and case included. The result can lie past the
    // end of m_AssemblyImages, which grows only as far as the last assembly attempted.
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (m_AssemblyNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

MonoVTable* MonoManager::GetVTableForClassID(int classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_VTables.size())
        return nullptr;
    return m_VTables[static_cast<size_t>(classID)];
}

void MonoManager::AwakeAfterLoad(int)
{
    if (gRootDomain != nullptr)
        ReloadAssemblies();
}

int MonoManager::ReloadAssemblies()
{
    // Without the engine assembly the script assemblies are not tried, and the tables stay as
    // empty as BeginReloadAssembly left them.
    if (BeginReloadAssembly() == kReloadEngineAssemblyFailed)
        return kReloadEngineAssemblyFailed;
    return EndReloadAssembly(BuildAssemblyLoadMask());
}

// First half of a reload: detaches everything from the old classes and loads only the engine
// assembly. EndReloadAssembly has to follow a success, since the class and vtable maps are rebuilt
// only there.
int MonoManager::BeginReloadAssembly()
{
    ConsolePrintf("Begin MonoManager ReloadAssembly\n");
    if (gPreloadQueueDrain != nullptr)
        gPreloadQueueDrain();
    // Taken after the drain, so the time reported by EndReloadAssembly leaves out the wait for
    // queued loads.
    m_ReloadStartNanoseconds = NowNanoseconds();
    // Images from an earlier load show that this is a repeat. It is logged as an error, but the
    // reload goes on.
    if (!m_AssemblyImages.empty())
        LogMessage("Reload Assembly may not be called multiple times in the player", 0, "", 1180, kLogModeError);

    // Nothing may keep pointing into the classes that are about to be replaced.
    std::vector<Object*> live;
    Object::FindAllDerivedObjectPointers(0, &live, false);
    for (Object* object : live)
        if (object->GetCachedScriptingObject() != nullptr)
            object->SetCachedScriptingObject(nullptr);

    m_ClassTable.Clear();
    m_MethodCache->Clear();
    m_TypeCache->Clear();
    // The slots are emptied but not removed. LoadAssemblies skips an engine slot that is still
    // filled, so without this a repeated reload would keep the old engine image.
    for (MonoImage*& image : m_AssemblyImages)
        image = nullptr;

    mono_security_set_core_clr_platform_callback(&PlatformAssemblyCallback);

    // Two entries cover just the slots below kFirstScriptAssemblyIndex: the engine is loaded, and
    // the second slot is left empty.
    std::vector<bool> engineOnly(2, false);
    engineOnly[0] = true;
    const bool failed = LoadAssemblies(engineOnly);
    // Runs after a failed load as well, and only after the wrappers and caches above were let go,
    // so that they no longer keep old managed objects alive.
    ForceFullGarbageCollection();
    if (!failed)
        return kReloadSucceeded;

    for (size_t i = 0; i < 2 && i < m_AssemblyImages.size(); ++i)
        m_AssemblyImages[i] = nullptr;
    m_ClassIDToClass.clear();
    m_VTables.clear();
    // clear() may leave the storage allocated, so this pointer need not be null. The count of zero
    // is what makes AllocateWrapperObjectForClassID return null.
    gVTables = m_VTables.data();
    gVTableCount = 0;
    m_ClassTable.Clear();
    return kReloadEngineAssemblyFailed;
}

std::vector<bool> MonoManager::BuildAssemblyLoadMask() const
{
    std::vector<bool> mask(m_AssemblyNames.size(), false);
    // The engine is asked for without looking for its file, so a missing one counts as a failure.
    // The entry must be true even though the engine is already loaded by now: a false entry would
    // make LoadAssemblies empty its slot.
    if (!mask.empty())
        mask[0] = true;
    // A script assembly without a file is skipped quietly rather than reported. With four names of
    // which only the third has a file under Managed, the mask is true, false, true, false.
    for (size_t i = kFirstScriptAssemblyIndex; i < m_AssemblyNames.size(); ++i)
        mask[i] = IsFileCreated(JoinPath("Managed", m_AssemblyNames[i]));
    return mask;
}

int MonoManager::EndReloadAssembly(const std::vector<bool>& mask)
{
    const bool failed = LoadAssemblies(mask);
    // The maps are rebuilt even when a script assembly failed, so the ones that did load stay
    // usable. They read the images, so they have to come after LoadAssemblies.
    RebuildClassIDToScriptingClass();
    RebuildCommonMonoClasses();

    // Behaviours and scripts are expected to be loaded only after the assemblies. Any found here
    // are reported, and the reload still completes.
    if (Object::FindAllDerivedObjects(114, nullptr, false) != 0)
        LogMessage("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0", 0, "", 1475, kLogModeError);
    if (Object::FindAllDerivedObjects(115, nullptr, false) != 0)
        LogMessage("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0", 0, "", 1476, kLogModeError);

    // Scaled in double and narrowed last, to keep precision: 1500000000 ns prints as 1.500
    // seconds.
    const float seconds = static_cast<float>(static_cast<double>(NowNanoseconds() - m_ReloadStartNanoseconds) * 1e-9);
    ConsolePrintf("- Completed reload, in %6.3f seconds\n", seconds);
    return failed ? kReloadScriptAssemblyFailed : kReloadSucceeded;
}

bool MonoManager::LoadAssemblies(const std::vector<bool>& mask)
{
    // An empty name list has nothing that could fail, so it counts as success.
    if (m_AssemblyNames.empty())
        return false;
    bool failed = false;
    bool engineAssemblyAttempted = false;
    for (size_t i = 0; i < mask.size() && i < m_AssemblyNames.size(); ++i)
    {
        if (!mask[i])
        {
            // Leaving an assembly out of the mask drops an image loaded earlier; it does not mean
            // "keep as it is".
            if (i < m_AssemblyImages.size())
                m_AssemblyImages[i] = nullptr;
            continue;
        }
        // Grows to the index rather than by one, so that skipped slots keep their place. For the
        // mask true, false, true the size goes from 1 to 3, with a null at index 1.
        if (m_AssemblyImages.size() < i + 1)
            m_AssemblyImages.resize(i + 1, nullptr);
        // An engine image that is in place is kept. This is how the second pass, from
        // EndReloadAssembly, gets by the engine loaded in the first.
        if (i < kFirstScriptAssemblyIndex && m_AssemblyImages[i] != nullptr)
            continue;

        // Emptied before the attempt, so that a failed load leaves null and not the image of the
        // previous one.
        m_AssemblyImages[i] = nullptr;
        const std::string relative = JoinPath("Managed", m_AssemblyNames[i]);
        const std::string absolute = MakeAbsolutePath(relative);
        if (i < kFirstScriptAssemblyIndex)
            engineAssemblyAttempted = true;

        MonoAssembly* assembly = nullptr;
        std::string bytes;
        // An unreadable file leaves assembly null and ends in the same failure branch as a bad
        // image.
        if (ReadFileToString(bytes, absolute))
        {
            MonoImageOpenStatus status = MONO_IMAGE_OK;
            // The 1 has the runtime copy the bytes, which is needed because the buffer is
            // destroyed at the end of this pass while the image lives on. The path is passed as
            // the name, since an image opened from memory has none of its own.
            MonoImage* image = mono_image_open_from_data_with_name(bytes.data(), static_cast<uint32_t>(bytes.size()), 1,
                                                                   &status, 0, absolute.c_str());
            if (status != MONO_IMAGE_OK || image == nullptr)
                ConsolePrintf("Failed loading assembly %s\n", relative.c_str());
            else
            {
                ConsolePrintf("Loading %s into Varav Child Domain\n", absolute.c_str());
                MonoImageOpenStatus loadStatus = MONO_IMAGE_OK;
                assembly = mono_assembly_load_from_full(image, absolute.c_str(), &loadStatus, 0);
                if (loadStatus != MONO_IMAGE_OK || assembly == nullptr)
                {
                    assembly = nullptr;
                    ConsolePrintf("Failed loading assembly '%s'\n", relative.c_str());
                }
                // The assembly keeps its own reference to the image.
                mono_image_close(image);
            }
        }

        MonoImage* loaded = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
        if (loaded != nullptr)
            m_AssemblyImages[i] = loaded;
        else
        {
            std::string text = "Loading script assembly \"" + relative + "\" failed!";
            LogMessage(text, 0, "Runtime/Mono/MonoManager", 1077, 0x44, GetInstanceID());
            // The loop carries on, so one bad assembly does not keep the later ones from loading.
            failed = true;
        }
    }
    // Only a pass that tried to load an engine slot registers the handler. The second pass of a
    // reload finds the engine in place and does not repeat it.
    if (engineAssemblyAttempted)
        CallStaticIgnoringException("UnhandledExceptionHandler", "RegisterUECatcher");
    return failed;
}

void MonoManager::RebuildClassIDToScriptingClass()
{
    // Comes first because the vtable array is sized and filled from m_ClassIDToClass.
    ScriptingManager::RebuildClassIDToScriptingClass();
    m_VTables.assign(m_ClassIDToClass.size(), nullptr);
    // assign() may have moved the storage, so the globals are set again before anything can
    // allocate through the old pointer.
    gVTables = m_VTables.data();
    gVTableCount = m_VTables.size();
    MonoDomain* domain = mono_domain_get();
    // Ids without a managed class keep the null from assign(), which callers see as "no wrapper
    // for this class".
    for (size_t id = 0; id < m_ClassIDToClass.size(); ++id)
        if (m_ClassIDToClass[id] != nullptr)
            m_VTables[id] = mono_class_vtable(domain, m_ClassIDToClass[id]);
}

void MonoManager::RebuildCommonMonoClasses()
{
    LoadManagedClassTable(m_ClassTable, *this);
    // Depends on the table loaded in the line above, which supplies the class whose layout is
    // used.
    SetManagedWrapperLayout(m_ClassTable.GetClass(kManagedEngineObject));

    ScriptingMethodRecord* setProjectFolder = m_ClassTable.GetMethod(kManagedSetProjectFolder);
    if (setProjectFolder == nullptr)
        return;
    if (!CheckThreadAttachedForManagedCall(449))
        return;
    // The managed side gets the folder with a closing slash: "/data/game" becomes "/data/game/".
    // An empty folder stays empty, because a lone slash would name the root of the file system.
    std::string folder = GetBaseDirectory();
    if (!folder.empty())
        folder += '/';
    void* args[] = {NewManagedStringFromStdString(folder)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(setProjectFolder->method, nullptr, args, &exception);
    if (exception != nullptr)
        LogManagedException(exception);
}

MonoClass* MonoManager::GetVaravEngineClass(const char* className, bool quiet)
{
    // Without an engine image the result is null and nothing is logged, whatever quiet says; quiet
    // governs only the message for a missing class.
    MonoImage* engine = GetEngineImage();
    if (engine == nullptr)
        return nullptr;
    MonoClass* klass = mono_class_from_name(engine, "VaravEngine", className);
    if (klass == nullptr && !quiet)
    {
        std::string text = std::string("Mono Class ") + className +
                           " couldn't be found! This might lead to random crashes later on!";
        LogMessage(text, 0, "", 1548, kLogModeError);
    }
    return klass;
}

MonoClass* MonoManager::FindClassInAssemblies(const char* className, const char* nameSpace)
{
    // A class of the core library wins over one of the same full name in a loaded assembly. After
    // that the lowest assembly index wins.
    if (MonoClass* klass = mono_class_from_name(mono_get_corlib(), nameSpace, className))
        return klass;
    for (MonoImage* image : m_AssemblyImages)
        if (image != nullptr)
            if (MonoClass* klass = mono_class_from_name(image, nameSpace, className))
                return klass;
    return nullptr;
}

MonoClass* MonoManager::GetScriptClass(const char* className, const char* nameSpace, const char* assemblyName)
{
    MonoImage* image = nullptr;
    const int index = GetAssemblyIndexByName(assemblyName);
    if (index >= 0)
    {
        // A listed assembly can have no slot when it and all those after it were skipped. It is
        // then not looked for among the runtime's own.
        if (static_cast<size_t>(index) >= m_AssemblyImages.size())
            return nullptr;
        image = m_AssemblyImages[static_cast<size_t>(index)];
    }
    // An assembly the manager does not list is looked up among the runtime's, if one started.
    else if (gRootDomain != nullptr)
    {
        // The runtime knows assemblies by name without the extension, so "Game.dll" is looked up
        // as "Game".
        std::string name = assemblyName;
        const size_t dll = name.rfind(".dll");
        if (dll != std::string::npos)
            name.erase(dll);
        MonoAssemblyName* parsed = mono_assembly_name_new(name.c_str());
        if (parsed == nullptr)
            return nullptr;
        // Finds only an assembly that is already loaded and does not load one.
        MonoAssembly* assembly = mono_assembly_loaded(parsed);
        // This call frees the strings inside the name but not the structure itself, hence the
        // mono_free after it.
        mono_assembly_name_free(parsed);
        mono_free(parsed);
        if (assembly == nullptr)
            return nullptr;
        image = mono_assembly_get_image(assembly);
    }
    return image != nullptr ? mono_class_from_name(image, nameSpace, className) : nullptr;
}

MonoObject* AllocateWrapperObjectForClassID(int classID)
{
    // The sign is tested before the cast, which would turn a negative id into a huge index.
    if (gVTables == nullptr || classID < 0 || static_cast<size_t>(classID) >= gVTableCount)
        return nullptr;
    MonoVTable* vtable = gVTables[classID];
    return vtable != nullptr ? mono_object_new_alloc_specific(vtable) : nullptr;
}

MonoMethod* FindEngineMethod(const char* className, const char* methodName)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return nullptr;
    static const char* const kNamespaces[] = {"VaravEngine", "VaravEditor", "VaravEditorInternal"};
    // The first namespace that has the class decides. If that class lacks the method the result is
    // null, and the later namespaces are not tried.
    for (const char* nameSpace : kNamespaces)
        if (MonoClass* klass = manager->FindClassInAssemblies(className, nameSpace))
            return mono_class_get_method_from_name(klass, methodName, -1);
    return nullptr;
}

bool IsPlatformAssembly(const char* path)
{
    std::string copy = path != nullptr ? path : "";
    ConvertBackslashesToSlashes(copy);
    const size_t slash = copy.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : copy.substr(0, slash);
    // Harmless by their own words: lines for the engine's developers only.
    const bool told = DebugLinesWanted();
    // The folder has to equal a search path exactly. "/data/Managed/A.dll" matches
    // "/data/Managed", but neither "/data" nor "/data/Managed/". Only the tested path had its
    // backslashes converted, so search paths need forward slashes to match.
    for (const std::string& searchPath : SearchPaths())
        if (folder == searchPath)
        {
            if (told)
                ConsolePrintf("Platform assembly: %s (this message is harmless)\n", copy.c_str());
            return true;
        }
    if (told)
        ConsolePrintf("Non platform assembly: %s (this message is harmless)\n", copy.c_str());
    return false;
}

// Runs the stack trace through the managed post-processing method. The output is left untouched
// when there is no manager, no such method, or the method throws, so a caller can put a fallback
// text in it beforehand.
void PostprocessStacktraceText(const char* text, std::string& output)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return;
    ScriptingMethodRecord* postprocess = manager->GetClassTable().GetMethod(kManagedPostprocessStacktrace);
    if (postprocess == nullptr)
        return;
    MonoObject* result = nullptr;
    if (CheckThreadAttachedForManagedCall(__LINE__))
    {
        // The invoke call takes value arguments by address and objects as they are, hence a
        // variable for the integer and none for the string.
        int32_t one = 1;
        void* args[] = {NewManagedString(text), &one};
        MonoObject* exception = nullptr;
        result = mono_runtime_invoke(postprocess->method, nullptr, args, &exception);
        if (exception != nullptr)
        {
            ConsolePrintf("Failed to postprocess stacktrace\n");
            return;
        }
    }
    output = ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result));
}

void SetPreloadQueueDrainForReload(PreloadQueueDrain drain) { gPreloadQueueDrain = drain; }

namespace
{
// Binding families without classes of their own: more of them than the module table has room for,
// so they keep a list apart, run after the modules'.
enum
{
    kMaxInternalCallRegistrations = 32
};
InternalCallRegistration gInternalCallRegistrations[kMaxInternalCallRegistrations];
// Constant initial values mean that the list is ready before any constructor of a static object
// runs, so registrations may be added that early.
int gInternalCallRegistrationCount = 0;
InternalCallRegistration gLeadingInternalCallRegistration = nullptr;
} // namespace

void SetLeadingInternalCallRegistration(InternalCallRegistration registration)
{
    // Holds one registration: a later call replaces the earlier one, and null removes it.
    gLeadingInternalCallRegistration = registration;
}

void AddInternalCallRegistration(InternalCallRegistration registration)
{
    // A shell set up again in the same process adds its registration once.
    for (int i = 0; i < gInternalCallRegistrationCount; ++i)
        if (gInternalCallRegistrations[i] == registration)
            return;
    // Repeats have returned by now, so only a new registration can overflow the list. That ends
    // the process, since a dropped family would leave its managed methods without native code.
    if (gInternalCallRegistrationCount == kMaxInternalCallRegistrations)
    {
        LogMessage("Too many internal call registrations", 0, "", __LINE__, kLogModeFatalError);
        std::abort();
    }
    gInternalCallRegistrations[gInternalCallRegistrationCount++] = registration;
}

void RegisterAllInternalCalls()
{
    if (gLeadingInternalCallRegistration != nullptr)
        gLeadingInternalCallRegistration();
    RegisterTextAssetBindings();
    RegisterCompileAheadBindings();
    RegisterAllCoreBindings();
    RegisterModuleInternalCalls();
    // The count is read on each pass, so a registration added by one of these calls still runs in
    // the same loop.
    for (int i = 0; i < gInternalCallRegistrationCount; ++i)
        gInternalCallRegistrations[i]();
}

// Must be called on the thread that is to be the engine's main thread. Search paths and runtime
// defaults are set before the domain is created; hooks and internal calls follow, ahead of the
// first reload, whose assemblies rely on them.
bool InitializeMonoRuntime(const std::vector<std::string>& searchPaths, const std::string& configPath)
{
    // The runtime cannot be started twice in one process.
    if (gRootDomain != nullptr)
        return true;
    // Reached after CleanupMonoRuntime, which makes gRootDomain null again.
    if (gRuntimeEnded)
        return false;
    for (size_t i = 0; i < searchPaths.size(); ++i)
        ConsolePrintf("Mono path[%d] = '%s'\n", static_cast<int>(i), searchPaths[i].c_str());
    ConsolePrintf("Mono config path = '%s'\n", configPath.c_str());

    // A data folder that ships the framework's own assemblies becomes the runtime's root; one that
    // holds only the engine's and the scripts' keeps the system framework, which it then needs.
    if (!searchPaths.empty() && IsFileCreated(JoinPath(searchPaths[0], "mono/4.5/mscorlib.dll")))
        mono_set_dirs(searchPaths[0].c_str(), configPath.c_str());
    std::string joined;
    for (size_t i = 0; i < searchPaths.size(); ++i)
    {
        // Separators go between entries only: "/a" and "/b" give "/a:/b".
        if (i != 0)
            joined += ':';
        joined += searchPaths[i];
    }
    mono_set_assemblies_path(joined.empty() ? nullptr : joined.c_str());
    SearchPaths() = searchPaths;

    mono_config_parse(nullptr);
    mono_set_defaults(0, mono_parse_default_optimizations(nullptr));
    UsePreemptiveThreadSuspension();
    UseCollectorMarkersOfThisProcess();
    KeepCollectorHeapNearItsLiveBytes();
    // The walk of unused assets reads the statics of the classes in use, which only a record
    // started before the first vtable knows.
    liveness_record_loaded_classes();
    gRootDomain = mono_jit_init_version("Varav Root Domain", "v4.0.30319");
    // A failed start leaves both state variables unchanged, so a later call tries again.
    if (gRootDomain == nullptr)
        return false;
    // UnhandledExceptionHook compares against this thread to decide whether an exception ends the
    // process or one thread.
    mono_thread_set_main(mono_thread_current());
    mono_install_unhandled_exception_hook(&UnhandledExceptionHook, nullptr);
    InstallScriptingObjectHooks();
    RegisterAllInternalCalls();
    return true;
}

bool IsMonoRuntimeInitialized() { return gRootDomain != nullptr; }

void EndMonoRuntime()
{
    // Leaves gRootDomain alone, so after a direct call IsMonoRuntimeInitialized still answers true
    // if it did before.
    gRuntimeEnded = true;
    mono_runtime_set_shutting_down();
}

void CleanupMonoRuntime()
{
    // Covers a runtime that was never started and a second clean-up alike.
    if (gRootDomain == nullptr)
        return;
    // Compile-ahead, its record and the object hooks are wound up while the runtime is still fully
    // up; only then is it marked as shutting down.
    StopCompileAhead();
    FinishCompileRecord();
    UninstallScriptingObjectHooks();
    EndMonoRuntime();
    // From here on AwakeAfterLoad no longer reloads, and GetScriptClass stops asking the runtime
    // for unlisted assemblies.
    gRootDomain = nullptr;
    SearchPaths().clear();
}
