/*
 * Answers the static calls of the managed Application class by forwarding them to engine
 * subsystems, turning managed strings and flags into native ones on the way in and results into
 * managed ones on the way out. RegisterApplicationBindings ties each native function to its
 * managed name, then puts a log stage into the player loop and hands the loading code its runtime
 * hooks. Calls that start background work return a managed async operation wrapped around the
 * native one. Getters that read build or player settings give a fallback value while those
 * settings are not loaded. The state kept here is the previously installed player loop stage and
 * the cached managed collection method.
 */
#include "Runtime/Mono/Bindings/CoreBindings.h"

#include <csignal>
#include <cstdlib>
#include <string>

#include <mono/metadata/assembly.h>
#include <mono/metadata/threads.h>

#include "Platform/Shell/SystemServices.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/Core/Startup/ApplicationFolders.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Core/Utilities/BuildVersion.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/Bindings/AsyncOperationBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedLogForwarding.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
enum
{
    // An index into the manager's managed class table, so it must stay in step with the order of
    // that table.
    kManagedAsyncOperationEntry = 90,
    // Equal to neither web player code below, which is what makes Application_get_isWebPlayer
    // answer 0.
    kPlatformCode = 8,
    kWebPlayerCode = 3,
    kWebPlayerStreamedCode = 5
};

// From the managed class table once the runtime manager runs; before that (or in a host without
// one) from the loaded engine assembly.
MonoClass* AsyncOperationClass()
{
    // A manager that exists but has no class in this entry also falls through to the assembly
    // lookup.
    if (MonoManager* manager = GetMonoManagerIfExists())
        if (MonoClass* klass = manager->GetClassTable().GetClass(kManagedAsyncOperationEntry))
            return klass;
    // mono_assembly_loaded only finds an assembly that is already loaded; it does not load one.
    // Before the engine assembly is in, the result is therefore null.
    MonoAssemblyName* name = mono_assembly_name_new("VaravEngine");
    MonoAssembly* assembly = name != nullptr ? mono_assembly_loaded(name) : nullptr;
    if (name != nullptr)
        mono_assembly_name_free(name);
    return assembly != nullptr ? mono_class_from_name(mono_assembly_get_image(assembly), "VaravEngine", "AsyncOperation")
                               : nullptr;
}

int LevelCount()
{
    return GetLevelCount();
}

bool IsLevelIndexInBuild(int index)
{
    // With three levels, 0 to 2 pass while -1 and 3 fail; with no levels every index fails.
    return index >= 0 && index < LevelCount();
}

// Quitting, levels and streaming.

void Application_Quit()
{
    // Without an input manager the request is dropped, not kept for later. Application_CancelQuit
    // treats it the same way.
    if (InputManager* input = GetInputManagerPtr())
        input->QuitApplication();
}

void Application_CancelQuit()
{
    if (InputManager* input = GetInputManagerPtr())
        input->CancelQuitApplication();
}

int Application_get_loadedLevel() { return GetLoadedLevelIndex(); }
MonoString* Application_get_loadedLevelName() { return BindingHelpers::NewString(GetLoadedLevelName().c_str()); }

MonoObject* Application_LoadLevelAsync(MonoString* levelName, int index, ManagedBool additive, ManagedBool mustCompleteNextFrame)
{
    // Name and index are both handed over and resolved together. When they resolve to no level,
    // the script gets null instead of an operation, and nothing is queued.
    const ResolvedLevelPaths paths = ResolveLevelPaths(BindingHelpers::ToUTF8(levelName), index);
    if (!paths.ok)
        return nullptr;
    // The operation takes the resolved index, not the caller's, so the two may differ when the
    // level was given by name.
    PreloadLevelOperation* operation =
        CreatePreloadLevelOperation(paths.levelPath, paths.sharedAssetsPath, paths.resolvedIndex,
                                    BoolFromManaged(additive) ? kLoadLevelAdditive : kLoadLevelSingle, BoolFromManaged(mustCompleteNextFrame));
    return NewManagedAsyncOperation(AsyncOperationClass(), operation);
}

mono_bool Application_get_isLoadingLevel() { return IsLoadingLevel() ? 1 : 0; }
int Application_get_levelCount() { return LevelCount(); }
// The name is not looked at: even an unknown level reports full progress. The index variant below
// does check, giving 0 for an index outside the build.
float Application_GetStreamProgressForLevelByName(MonoString*) { return 1.0f; }
float Application_GetStreamProgressForLevel(int index) { return IsLevelIndexInBuild(index) ? 1.0f : 0.0f; }
int Application_get_streamedBytes() { return 0; }

mono_bool Application_CanStreamedLevelBeLoadedByName(MonoString* levelName)
{
    const std::string name = BindingHelpers::ToUTF8(levelName);
    // Build settings may not be loaded yet; the name is then looked for in the memory files alone.
    // An index of -1 is the lookup's answer for a name the build does not have.
    const BuildSettings* build = GetBuildSettingsIfLoaded();
    if (build != nullptr && build->GetLevelIndexByName(name) != -1)
        return 1;
    return IsLevelInMemoryFiles(name) ? 1 : 0;
}

mono_bool Application_CanStreamedLevelBeLoaded(int index) { return IsLevelIndexInBuild(index) ? 1 : 0; }

// The request is stored for the shell to take up after the frame; a refused name is logged there.
void Application_CaptureScreenshot(MonoString* fileName, int sizeFactor)
{
    RequestScreenshot(BindingHelpers::ToUTF8(fileName), sizeFactor);
}

void Application_DontDestroyOnLoad(MonoObject* target)
{
    // A managed object with no engine object behind it is ignored without an error.
    if (Object* object = GetEngineObjectOfManagedObject(target, Object::GetClassIDStatic()))
        AddToDontDestroyOnLoadList(object);
}

// Environment, paths and versions.

mono_bool Application_get_isPlaying() { return IsInPlayMode() ? 1 : 0; }
mono_bool Application_get_isEditor() { return 0; }
int Application_get_platform() { return kPlatformCode; }
mono_bool Application_get_isWebPlayer()
{
    // Derived from the platform call so the two cannot disagree: 8 is neither 3 nor 5, so the
    // result is 0.
    const int platform = Application_get_platform();
    return platform == kWebPlayerCode || platform == kWebPlayerStreamedCode ? 1 : 0;
}
mono_bool Application_get_runInBackground() { return GetRunInBackground() ? 1 : 0; }
void Application_set_runInBackground(ManagedBool run) { SetRunInBackground(BoolFromManaged(run)); }

MonoString* Application_get_dataPath() { return BindingHelpers::NewString(GetAppDataFolder().c_str()); }
MonoString* Application_get_streamingAssetsPath() { return BindingHelpers::NewString(GetStreamingAssetsPath().c_str()); }
MonoString* Application_get_persistentDataPath() { return BindingHelpers::NewString(GetPersistentDataPath().c_str()); }
MonoString* Application_get_temporaryCachePath() { return BindingHelpers::NewString(GetTemporaryCachePath().c_str()); }

MonoString* Application_get_srcValue()
{
    // Scripts may ask before the player settings are loaded; they then get an empty managed
    // string, not null.
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return BindingHelpers::NewString(settings != nullptr ? settings->srcValue.c_str() : "");
}

MonoString* Application_get_absoluteURL()
{
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return BindingHelpers::NewString(settings != nullptr ? settings->absoluteURL.c_str() : "");
}

void Application_Internal_ExternalCall(MonoString* script)
{
    // The script text is only logged, never run. It goes in as an argument, not as the format, so
    // percent signs in it are printed as they stand.
    LogString(FormatString("External Call: %s", BindingHelpers::ToUTF8(script).c_str()));
}

MonoString* Application_get_varavVersion() { return BindingHelpers::NewString(kVaravVersion); }

int Application_GetBuildVaravVersion()
{
    // 0 stands for build settings that are not loaded.
    const BuildSettings* build = GetBuildSettingsIfLoaded();
    return build != nullptr ? static_cast<int>(build->GetIntVersion()) : 0;
}

int Application_GetNumericVaravVersion(MonoString* version)
{
    return static_cast<int>(ParseVersionString(BindingHelpers::ToUTF8(version)));
}

mono_bool Application_get_webSecurityEnabled() { return 0; }
MonoString* Application_get_webSecurityHostUrl() { return BindingHelpers::NewString(""); }

void Application_CommitSuicide(int mode)
{
    // Modes 0 and 2 end the process here, mode 1 goes through the fatal error log, and any other
    // value does nothing.
    switch (mode)
    {
    case 0:
        ConsolePrintf("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
        // The runtime turns a null dereference into a managed exception; the end must not be
        // catchable, so the signal goes out with its default action.
        std::signal(SIGSEGV, SIG_DFL);
        // With the default action restored, raising the signal ends the process before any managed
        // handler can see it.
        std::raise(SIGSEGV);
        // Reached only if raise returns, for example when the signal is blocked. 139 is 128 + 11,
        // the status a shell reports for a process ended by SIGSEGV. _Exit skips exit handlers and
        // static destructors, and since it does not return, control cannot fall into the next
        // case.
        std::_Exit(139);
    case 1: LogMessage("Intentionally caused fatal error", 0, "", __LINE__, kLogModeFatalError); break;
    case 2: std::abort();
    default: break;
    }
}

// Frame rate, language, logging, loading priority, network, URLs and user authorisation.

int Application_get_targetFrameRate() { return GetTargetFrameRate(); }
void Application_set_targetFrameRate(int rate) { SetTargetFrameRate(rate); }
int Application_get_systemLanguage() { return GetSystemLanguage(); }

// Entries that other threads queued are handed over first, so the handler sees them in order.
void ForwardLogInOrder(const char* message, const char* stackTrace, LogType type)
{
    // Only the main thread drains the queue. An entry logged on another thread is forwarded
    // directly, so the order promised above holds for main thread entries.
    if (CurrentThread::IsMainThread())
        DrainQueuedLogMessagesForScripts();
    ForwardLogToScripts(message, stackTrace, type);
}

void Application_SetLogCallbackDefined(ManagedBool defined, ManagedBool threaded)
{
    // A null callback switches forwarding off. The threaded flag is passed on in either case.
    SetLogMessageCallback(BoolFromManaged(defined) ? &ForwardLogInOrder : nullptr, BoolFromManaged(threaded));
}

// Log entries from threads the runtime does not know wait for the frame; the stage that delivers
// queued messages hands them over, after whatever else it was given to deliver.
void (*gPreviousDeliverQueuedMessages)() = nullptr;

// Takes the place of the stage found at installation and calls it first, so whatever that stage
// delivers still reaches its receivers ahead of the logs.
void DeliverQueuedMessagesWithLogs()
{
    if (gPreviousDeliverQueuedMessages != nullptr)
        gPreviousDeliverQueuedMessages();
    // Frames with nothing queued skip the drain. This is also what delivers queued entries when
    // the main thread logs nothing itself.
    if (GetQueuedLogMessageCountForScripts() != 0)
        DrainQueuedLogMessagesForScripts();
}

void InstallLogDrainStage()
{
    PlayerLoopStages& stages = GetPlayerLoopStages();
    // A second installation must stop here: it would otherwise save this function as its own
    // predecessor, and the stage would call itself without end.
    if (stages.deliverQueuedMessages == &DeliverQueuedMessagesWithLogs)
        return;
    // The old pointer has to be saved before it is overwritten, or the earlier stage would be
    // lost. It may be null, which the stage checks for.
    gPreviousDeliverQueuedMessages = stages.deliverQueuedMessages;
    stages.deliverQueuedMessages = &DeliverQueuedMessagesWithLogs;
}

int Application_get_backgroundLoadingPriority() { return GetPreloadOperationQueue().GetLoadingPriority(); }
void Application_set_backgroundLoadingPriority(int priority) { GetPreloadOperationQueue().SetLoadingPriority(priority); }
int Application_get_internetReachability() { return GetInternetReachability(); }
void Application_OpenURL(MonoString* url)
{
    const std::string text = BindingHelpers::ToUTF8(url);
    // OpenURL returns nothing used here, so the outcome is read from the record list. If it held
    // two entries and still holds two, the address was not recorded and there is nothing to print;
    // at three, it was recorded instead of opened.
    const size_t recorded = GetRecordedOpenURLs().size();
    OpenURL(text);
    if (GetRecordedOpenURLs().size() == recorded)
        return;
    // An address that was not opened is printed, as one line of plain characters whatever it holds.
    std::string shown;
    // Works byte by byte: a line break becomes one question mark, and a two-byte UTF-8 letter
    // becomes two. Bytes from 0x80 up fail one of the two tests whether char is signed or not.
    for (const char c : text)
        shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    ConsolePrintf("URL recorded, not opened: %s\n", shown.c_str());
}

MonoObject* Application_RequestUserAuthorization(int mode)
{
    // The native request is wrapped in the same managed class as level loading, so a script can
    // wait on either in the same way.
    return NewManagedAsyncOperation(AsyncOperationClass(), GetUserAuthorizationManager().RequestUserAuthorization(mode));
}

mono_bool Application_HasUserAuthorization(int mode)
{
    return GetUserAuthorizationManager().HasUserAuthorization(mode) ? 1 : 0;
}

// The second flag is accepted to match the managed signature but has no effect.
void Application_ReplyToUserAuthorizationRequest(ManagedBool granted, ManagedBool)
{
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(BoolFromManaged(granted));
}

int Application_GetUserAuthorizationRequestMode_Internal()
{
    return GetUserAuthorizationManager().GetUserAuthorizationRequestMode();
}

// The loading thread runs in the runtime for its whole life: loaded script objects are made on it.
void* CurrentDomain() { return mono_domain_get(); }
// A thread must be attached to a domain before it may run managed code or hold managed objects.
// The domain travels as void*, which keeps Mono types out of the preload queue's interface; it
// must be a pointer obtained from CurrentDomain.
void AttachLoadingThread(void* domain) { mono_thread_attach(static_cast<MonoDomain*>(domain)); }
void DetachLoadingThread()
{
    if (MonoThread* thread = mono_thread_current())
        mono_thread_detach(thread);
}

// A collection requested from native code through the collector's own entry aborts on this
// runtime; the managed entry is safe.
void CollectManagedGarbage()
{
    // Looked up on the first call and kept for the process, including a failed lookup: if the
    // method is not found then, later calls do nothing.
    static MonoMethod* collect = [] {
        MonoClass* gc = mono_class_from_name(mono_get_corlib(), "System", "GC");
        // The argument count of 0 picks the overload of Collect that takes no parameters.
        return gc != nullptr ? mono_class_get_method_from_name(gc, "Collect", 0) : nullptr;
    }();
    // A null domain means the calling thread has none set, and a managed method cannot be invoked
    // there.
    if (collect == nullptr || mono_domain_get() == nullptr)
        return;
    // Passing a place for the exception makes the invoke store it there instead of letting it go
    // unhandled. It is not looked at afterwards, so a failed collection is silent.
    MonoObject* exception = nullptr;
    mono_runtime_invoke(collect, nullptr, nullptr, &exception);
}

void InstallLoadingServices()
{
    // The queue reaches the runtime through these pointers alone. Attach and detach belong
    // together: the thread that was attached has to be the one that detaches, as detaching acts on
    // the current thread.
    PreloadQueueServices& preload = GetPreloadQueueServices();
    preload.getCurrentDomain = &CurrentDomain;
    preload.attachThreadToDomain = &AttachLoadingThread;
    preload.detachCurrentThread = &DetachLoadingThread;
    GetLevelLoadServices().collectManagedGarbage = &CollectManagedGarbage;
    // Nothing may be read on the loading thread while the assemblies are replaced.
    SetPreloadQueueDrainForReload(&StopPreloadOperationQueueIfCreated);
}
} // namespace

// Has to run before scripts make any of these calls, since it is what links the managed names to
// native code.
void RegisterApplicationBindings()
{
    struct Binding
    {
        const char* name;
        // The function's type is lost here, so the compiler cannot check it against the managed
        // declaration. A change to a parameter or return type must be made on both sides.
        const void* function;
    };
// Builds both halves of an entry from one word: Quit gives the name VaravEngine.Application::Quit
// and the address of Application_Quit. A word without a matching function fails to compile, but a
// function left out of the table is simply not registered.
#define VARAV_APPLICATION_CALL(NAME) {"VaravEngine.Application::" #NAME, reinterpret_cast<const void*>(&Application_##NAME)}
    static const Binding kBindings[] = {
        VARAV_APPLICATION_CALL(Quit),
        VARAV_APPLICATION_CALL(CancelQuit),
        VARAV_APPLICATION_CALL(get_loadedLevel),
        VARAV_APPLICATION_CALL(get_loadedLevelName),
        VARAV_APPLICATION_CALL(LoadLevelAsync),
        VARAV_APPLICATION_CALL(get_isLoadingLevel),
        VARAV_APPLICATION_CALL(get_levelCount),
        VARAV_APPLICATION_CALL(GetStreamProgressForLevelByName),
        VARAV_APPLICATION_CALL(GetStreamProgressForLevel),
        VARAV_APPLICATION_CALL(get_streamedBytes),
        VARAV_APPLICATION_CALL(CanStreamedLevelBeLoadedByName),
        VARAV_APPLICATION_CALL(CanStreamedLevelBeLoaded),
        VARAV_APPLICATION_CALL(CaptureScreenshot),
        VARAV_APPLICATION_CALL(DontDestroyOnLoad),
        VARAV_APPLICATION_CALL(get_isPlaying),
        VARAV_APPLICATION_CALL(get_isEditor),
        VARAV_APPLICATION_CALL(get_isWebPlayer),
        VARAV_APPLICATION_CALL(get_platform),
        VARAV_APPLICATION_CALL(get_runInBackground),
        VARAV_APPLICATION_CALL(set_runInBackground),
        VARAV_APPLICATION_CALL(get_dataPath),
        VARAV_APPLICATION_CALL(get_streamingAssetsPath),
        VARAV_APPLICATION_CALL(get_persistentDataPath),
        VARAV_APPLICATION_CALL(get_temporaryCachePath),
        VARAV_APPLICATION_CALL(get_srcValue),
        VARAV_APPLICATION_CALL(get_absoluteURL),
        VARAV_APPLICATION_CALL(Internal_ExternalCall),
        VARAV_APPLICATION_CALL(get_varavVersion),
        VARAV_APPLICATION_CALL(GetBuildVaravVersion),
        VARAV_APPLICATION_CALL(GetNumericVaravVersion),
        VARAV_APPLICATION_CALL(get_webSecurityEnabled),
        VARAV_APPLICATION_CALL(get_webSecurityHostUrl),
        VARAV_APPLICATION_CALL(CommitSuicide),
        VARAV_APPLICATION_CALL(get_targetFrameRate),
        VARAV_APPLICATION_CALL(set_targetFrameRate),
        VARAV_APPLICATION_CALL(get_systemLanguage),
        VARAV_APPLICATION_CALL(SetLogCallbackDefined),
        VARAV_APPLICATION_CALL(get_backgroundLoadingPriority),
        VARAV_APPLICATION_CALL(set_backgroundLoadingPriority),
        VARAV_APPLICATION_CALL(get_internetReachability),
        VARAV_APPLICATION_CALL(OpenURL),
        VARAV_APPLICATION_CALL(RequestUserAuthorization),
        VARAV_APPLICATION_CALL(HasUserAuthorization),
        VARAV_APPLICATION_CALL(ReplyToUserAuthorizationRequest),
        VARAV_APPLICATION_CALL(GetUserAuthorizationRequestMode_Internal),
    };
#undef VARAV_APPLICATION_CALL
    for (const Binding& binding : kBindings)
        BindingHelpers::Register(binding.name, binding.function);
    // Running the registration again leaves the stage chain as it is, because the installer
    // recognises its own function.
    InstallLogDrainStage();
    InstallLoadingServices();
}
