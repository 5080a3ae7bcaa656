/*
 * Backs the logging calls of the managed Debug class with native functions and binds them by name
 * in RegisterDebugBindings. A plain log call converts its text, picks a mode from the level and
 * goes straight to the log. An exception takes a longer path: managed helpers of StackTraceUtility
 * turn it into a message and a trace, the trace is searched for a file and line, and the parts are
 * logged together. If the extraction step can't run or throws, a substitute error entry is logged
 * instead. The helper class is looked up once and then shared by later calls.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Player/Settings/BuildSettings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The wrapper knows no caller's place itself: the log's preprocess hook names the calling script's
// file and line where the stack holds them, and the entry is its text alone where it does not.
const char kDebugFile[] = "";
const int kDebugLine = 0;
const int kLogModeScriptException = 0x20000;

// The results share the bit 0x4000 and differ in one further bit. A level other than 0 or 1,
// negative ones included, falls to 0x4100.
int ModeForLevel(int level)
{
    switch (level)
    {
    case 0: return 0x4400;
    case 1: return 0x4200;
    default: return 0x4100;
    }
}

void Debug_Internal_Log(int level, MonoString* message, MonoObject* context)
{
    const std::string text = BindingHelpers::ToUTF8(message);
    LogMessage(text.c_str(), 0, kDebugFile, kDebugLine, ModeForLevel(level), GetInstanceIDOfManagedObject(context));
}

MonoClass* StackTraceUtilityClass()
{
    static MonoClass* cached = nullptr;
    // Only a successful lookup is kept. While the class can't be found the pointer stays null, so
    // the next call searches again.
    if (cached != nullptr)
        return cached;
    cached = BindingHelpers::FindLoadedEngineClass("StackTraceUtility");
    return cached;
}

// Calls a static (object, out string, out string) or (string, bool) method; a managed exception
// comes back through exceptionOut.
MonoMethod* FindMethod(const char* name, int argCount)
{
    // Mono matches by name and parameter count here, not by parameter types, so argCount must
    // equal the managed declaration's count. Null means that either the class or the method is
    // absent, and callers must test for it.
    MonoClass* klass = StackTraceUtilityClass();
    return klass != nullptr ? mono_class_get_method_from_name(klass, name, argCount) : nullptr;
}

// The file and line of the entry: the text after the first "(at " up to the next colon, and the
// number after it. Frames without a usable file are skipped in favour of later ones.
bool ExtractFileAndLine(const std::string& trace, std::string& file, int& line)
{
    // For "A.B () (at Assets/A.cs:12)" the search stops behind "(at ", takes "Assets/A.cs" up to
    // the colon and reads 12 after it. On false, file and line are left untouched.
    size_t from = 0;
    while (true)
    {
        const size_t at = trace.find("(at ", from);
        if (at == std::string::npos)
            return false;
        const size_t start = at + 4;
        const size_t colon = trace.find(':', start);
        if (colon == std::string::npos)
            return false;
        const std::string candidate = trace.substr(start, colon - start);
        size_t digits = colon + 1;
        while (digits < trace.size() && trace[digits] >= '0' && trace[digits] <= '9')
            ++digits;
        // A newline in the candidate means that the colon found belongs to a later frame, and
        // digits == colon + 1 means that no number follows the colon.
        if (!candidate.empty() && candidate.find('\n') == std::string::npos && digits > colon + 1)
        {
            file = candidate;
            line = std::atoi(trace.substr(colon + 1, digits - colon - 1).c_str());
            return true;
        }
        // Resuming right behind this "(at ", not behind the colon, keeps later frames in reach. In
        // "(at )\nB (at b.cs:7)" the first candidate runs over the newline and is refused, yet the
        // second round still finds b.cs and 7.
        from = start;
    }
}

// A null thrown object stands for a missing extraction method; the class name between the quotes
// is then empty.
void LogExtractionFailure(MonoObject* thrown, int contextID)
{
    std::string text = "Couldn't extract exception string from exception (another exception of class '";
    text += thrown != nullptr ? mono_class_get_name(mono_object_get_class(thrown)) : "";
    text += "' was thrown while processing the stack trace)";
    LogMessage(text.c_str(), 0, "", 0, kLogModeScriptException, contextID);
}

// The message and the trace travel apart, so that log callbacks receive the trace as such.
void Debug_Internal_LogException(MonoObject* exception, MonoObject* context)
{
    const int contextID = GetInstanceIDOfManagedObject(context);
    MonoMethod* extract = FindMethod("ExtractStringFromExceptionInternal", 3);
    if (extract == nullptr)
    {
        LogExtractionFailure(nullptr, contextID);
        return;
    }

    MonoString* message = nullptr;
    MonoString* trace = nullptr;
    // Mono takes a reference argument as the object pointer itself and an out argument as the
    // address of a pointer, which the managed method fills in. The order must follow the managed
    // parameters.
    void* args[] = {exception, &message, &trace};
    MonoObject* thrown = nullptr;
    // Passing &thrown makes Mono hand back a managed exception there instead of raising it. The
    // out strings are used only after thrown has proved null.
    mono_runtime_invoke(extract, nullptr, args, &thrown);
    if (thrown != nullptr)
    {
        LogExtractionFailure(thrown, contextID);
        return;
    }

    // The unprocessed trace is the fallback: it stays in place when PostprocessStacktrace is
    // absent or throws.
    std::string stackTrace = BindingHelpers::ToUTF8(trace);
    if (MonoMethod* post = FindMethod("PostprocessStacktrace", 2))
    {
        mono_bool strip = 1;
        // The bool is a value type, so its address is passed, while the string goes in as the
        // object pointer.
        void* postArgs[] = {trace, &strip};
        MonoObject* postThrown = nullptr;
        MonoObject* processed = mono_runtime_invoke(post, nullptr, postArgs, &postThrown);
        if (postThrown != nullptr)
            ConsolePrintf("Failed to postprocess stacktrace\n");
        else
            stackTrace = BindingHelpers::ToUTF8(reinterpret_cast<MonoString*>(processed));
    }

    std::string file;
    int line = 0;
    // The result can be ignored because file and line already hold the values for "not found", an
    // empty string and 0.
    ExtractFileAndLine(stackTrace, file, line);
    const std::string text = BindingHelpers::ToUTF8(message);
    LogMessageOutput(text.c_str(), stackTrace.c_str(), stackTrace.c_str(), 0, file.c_str(), line, kLogModeScriptException,
                     contextID, 0);
}

// These calls do nothing in this player but are still registered, so scripts that use them find a
// native function.
void Debug_INTERNAL_CALL_DrawLine(void*, void*, void*, float, ManagedBool) {}
void Debug_Break() {}
void Debug_DebugBreak() {}
void Debug_ClearDeveloperConsole() {}
mono_bool Debug_get_developerConsoleVisible() { return 0; }
void Debug_set_developerConsoleVisible(ManagedBool) {}

// Before the build settings are loaded a build counts as a release build.
mono_bool Debug_get_isDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsIfLoaded();
    return settings != nullptr && settings->isDebugBuild;
}

void Debug_OpenConsoleFile()
{
    ErrorString("Opening Console File is not supported on this platform.");
}

void VaravLogWriter_WriteStringToVaravLog(MonoString* text)
{
    if (text == nullptr)
        return;
    const std::string utf8 = BindingHelpers::ToUTF8(text);
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // stands.
    ConsolePrintf("%s", utf8.c_str());
}
} // namespace

// The casts drop the function types, so the compiler can't notice a mismatch. When a native
// signature changes, its managed declaration has to change with it.
void RegisterDebugBindings()
{
    BindingHelpers::Register("VaravEngine.Debug::Internal_Log", reinterpret_cast<const void*>(&Debug_Internal_Log));
    BindingHelpers::Register("VaravEngine.Debug::Internal_LogException", reinterpret_cast<const void*>(&Debug_Internal_LogException));
    BindingHelpers::Register("VaravEngine.Debug::INTERNAL_CALL_DrawLine", reinterpret_cast<const void*>(&Debug_INTERNAL_CALL_DrawLine));
    BindingHelpers::Register("VaravEngine.Debug::Break", reinterpret_cast<const void*>(&Debug_Break));
    BindingHelpers::Register("VaravEngine.Debug::DebugBreak", reinterpret_cast<const void*>(&Debug_DebugBreak));
    BindingHelpers::Register("VaravEngine.Debug::ClearDeveloperConsole", reinterpret_cast<const void*>(&Debug_ClearDeveloperConsole));
    BindingHelpers::Register("VaravEngine.Debug::get_developerConsoleVisible", reinterpret_cast<const void*>(&Debug_get_developerConsoleVisible));
    BindingHelpers::Register("VaravEngine.Debug::set_developerConsoleVisible", reinterpret_cast<const void*>(&Debug_set_developerConsoleVisible));
    BindingHelpers::Register("VaravEngine.Debug::get_isDebugBuild", reinterpret_cast<const void*>(&Debug_get_isDebugBuild));
    BindingHelpers::Register("VaravEngine.Debug::OpenConsoleFile", reinterpret_cast<const void*>(&Debug_OpenConsoleFile));
    BindingHelpers::Register("VaravEngine.VaravLogWriter::WriteStringToVaravLog", reinterpret_cast<const void*>(&VaravLogWriter_WriteStringToVaravLog));
}
