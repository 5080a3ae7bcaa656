/*
 * Turns native errors into managed exceptions, and caught managed exceptions into log entries. A
 * raiser formats its text into a per-thread buffer, builds an exception of the named class and
 * hands it to mono_raise_exception, which unwinds to the managed caller. In the other direction,
 * LogManagedException fills a record through a managed helper from the class table, postprocesses
 * the stack trace, picks a file and line from it and writes one entry. That half needs a
 * MonoManager and an attached thread; without them the record keeps its defaults, but the entry is
 * still written.
 */
#include "Runtime/Mono/ManagedExceptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"

std::string FormatExceptionMessage(const char* format, va_list args)
{
    char buffer[kExceptionMessageBufferSize];
    // vsnprintf cuts longer text to 5119 characters and ends it with a zero, so the buffer is a
    // valid string to return.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    return buffer;
}

namespace
{
// The runtime's own constructor path asserts on a class without a parameterless constructor, and
// on a class that is not there at all; both must still give scripts an exception to catch.
MonoException* NewExceptionWithMessage(MonoImage* image, const char* nameSpace, const char* className, const char* message)
{
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, nameSpace, className) : nullptr;
    // The message survives in a plain System.Exception, but a script's catch clause for the named
    // class will not match it.
    if (klass == nullptr)
        return mono_exception_from_name_msg(mono_get_corlib(), "System", "Exception", message);
    void* iter = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iter))
    {
        if (std::strcmp(mono_method_get_name(method), ".ctor") != 0)
            continue;
        MonoMethodSignature* signature = mono_method_signature(method);
        // Wanted is a constructor that takes the message and nothing else. For
        // System.ArgumentException this passes over () and (string, Exception) and takes (string).
        if (signature == nullptr || mono_signature_get_param_count(signature) != 1)
            continue;
        void* paramIter = nullptr;
        MonoType* param = mono_signature_get_params(signature, &paramIter);
        if (param == nullptr || mono_type_get_type(param) != MONO_TYPE_STRING)
            continue;
        MonoObject* exception = mono_object_new(mono_domain_get(), klass);
        void* args[] = {mono_string_new(mono_domain_get(), message)};
        MonoObject* thrown = nullptr;
        mono_runtime_invoke(method, exception, args, &thrown);
        // If the constructor itself throws, its exception is raised in place of the requested one,
        // whose object may be half built.
        return reinterpret_cast<MonoException*>(thrown != nullptr ? thrown : exception);
    }
    // Reached when the class has no constructor with a single string. Here Mono runs the
    // parameterless constructor and sets the message afterwards.
    return mono_exception_from_name_msg(image, nameSpace, className, message);
}

// One message buffer per thread: the raise never returns, so nothing on the stack may need it.
thread_local char tExceptionMessage[kExceptionMessageBufferSize];

[[noreturn]] VARAV_RAISES_MANAGED_EXCEPTION void RaiseFromImage(MonoImage* image, const char* nameSpace,
                                                                const char* className, const char* format, va_list args)
{
    std::vsnprintf(tExceptionMessage, sizeof(tExceptionMessage), format, args);
    // The unwind runs no C++ destructors in the frames it leaves. Code that calls a raiser must
    // first have released its locks and any objects that own memory.
    mono_raise_exception(NewExceptionWithMessage(image, nameSpace, className, tExceptionMessage));
    // Keeps the noreturn promise towards the compiler; control does not come back from the raise.
    std::abort();
}

// A macro because va_start has to run in the variadic function itself. It relies on the last named
// parameter being called format, and code placed after it in the body would not run.
#define VARAV_RAISE_FROM_CORLIB(NS, CLASS)                         \
    va_list args;                                                  \
    va_start(args, format);                                        \
    RaiseFromImage(mono_get_corlib(), NS, CLASS, format, args);
} // namespace

VARAV_RAISES_MANAGED_EXCEPTION void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
{
    VARAV_RAISE_FROM_CORLIB(nameSpace, className)
}

VARAV_RAISES_MANAGED_EXCEPTION void RaiseSystemException(const char* className, const char* format, ...) { VARAV_RAISE_FROM_CORLIB("System", className) }

VARAV_RAISES_MANAGED_EXCEPTION void RaiseVaravException(const char* format, ...)
{
    // Asks for the manager only if it exists, so that a raise without one takes the corlib branch
    // below.
    MonoManager* manager = GetMonoManagerIfExists();
    MonoImage* image = manager != nullptr ? manager->GetEngineImage() : nullptr;
    va_list args;
    va_start(args, format);
    // Without the engine image the exception could not be made at all; the engine's base type is
    // the closest thing scripts can still catch.
    if (image == nullptr)
        RaiseFromImage(mono_get_corlib(), "System", "Exception", format, args);
    // An image that lacks VaravException leads to a plain System.Exception as well, through
    // NewExceptionWithMessage.
    RaiseFromImage(image, "VaravEngine", "VaravException", format, args);
}

VARAV_RAISES_MANAGED_EXCEPTION void RaiseIndexOutOfRangeException(const char* format, ...) { VARAV_RAISE_FROM_CORLIB("System", "IndexOutOfRangeException") }
VARAV_RAISES_MANAGED_EXCEPTION void RaiseNullReferenceException(const char* format, ...) { VARAV_RAISE_FROM_CORLIB("System", "NullReferenceException") }
VARAV_RAISES_MANAGED_EXCEPTION void RaiseArgumentException(const char* format, ...) { VARAV_RAISE_FROM_CORLIB("System", "ArgumentException") }
VARAV_RAISES_MANAGED_EXCEPTION void RaiseSecurityException(const char* format, ...) { VARAV_RAISE_FROM_CORLIB("System.Security", "SecurityException") }

// Ignores both arguments and raises unconditionally, with an empty message; RaiseIfNull is the
// form that tests its pointer.
VARAV_RAISES_MANAGED_EXCEPTION void RaiseNullException(MonoObject*, void*)
{
    mono_raise_exception(mono_exception_from_name_msg(mono_get_corlib(), "System", "NullReferenceException", ""));
    std::abort();
}

// Hands the pointer back unchanged, so the check can wrap an expression and the code after it may
// rely on a non-null value.
VARAV_RAISES_MANAGED_EXCEPTION void* RaiseIfNull(void* pointer, void*)
{
    if (pointer == nullptr)
        RaiseNullReferenceException("(null)");
    return pointer;
}

// The caller passes its own line, so the log entry points at the managed call that was given up.
// On false the caller must not go on to invoke.
bool CheckThreadAttachedForManagedCall(int line)
{
    if (IsCurrentThreadAttachedToScriptingRuntime())
        return true;
    LogMessage("Thread is not attached to scripting runtime", 0, "", line, kUnattachedThreadLogMode);
    return false;
}

void ConvertBackslashesToSlashes(std::string& text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
}

namespace
{
// One "(at file:line" frame from position `from`; false when there is none.
bool ReadFrame(const std::string& text, size_t& from, std::string& file, int& line)
{
    const size_t at = text.find("(at ", from);
    if (at == std::string::npos)
        return false;
    const size_t colon = text.find(':', at + 4);
    if (colon == std::string::npos)
        return false;
    // The 4 is the length of "(at ". From "Foo.Bar () (at Assets/A.cs:12)" this takes Assets/A.cs,
    // and atoi reads 12 and stops at the bracket.
    file = text.substr(at + 4, colon - (at + 4));
    line = std::atoi(text.c_str() + colon + 1);
    ConvertBackslashesToSlashes(file);
    // The next search starts behind this colon, so repeated calls walk the trace frame by frame.
    // When no frame is found, from, file and line keep their values.
    from = colon + 1;
    return true;
}

// An empty prefix matches nothing; otherwise an empty base directory would make every path count
// as lying inside it.
bool StartsWith(const std::string& s, const std::string& prefix)
{
    return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

// Without a frame in the trace both outputs stay untouched, which leaves a new record at line -1
// with an empty file.
void ExtractFileAndLineFromStackTrace(const std::string& stackTrace, int& line, std::string& file)
{
    size_t from = 0;
    std::string firstFile;
    int firstLine = -1;
    if (!ReadFrame(stackTrace, from, firstFile, firstLine))
        return;
    file = firstFile;
    line = firstLine;
    if (StartsWith(firstFile, GetBaseDirectory()) || firstFile.empty() || firstFile[0] != '/')
        return;
    std::string laterFile;
    int laterLine = -1;
    // With base directory /proj and the frames /usr/lib/List.cs:88 and Assets/Player.cs:12, the
    // first is absolute and outside, so the answer becomes Assets/Player.cs and 12. If no later
    // frame is relative, the first frame set above stands.
    while (ReadFrame(stackTrace, from, laterFile, laterLine))
    {
        if (laterFile.empty() || laterFile[0] != '/')
        {
            file = laterFile;
            line = laterLine;
            return;
        }
    }
}

void ExtractManagedExceptionInfo(MonoObject* exception, ManagedExceptionLogRecord& record)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return;
    ScriptingMethodRecord* extract = manager->GetClassTable().GetMethod(kManagedExtractStringFromExceptionInternal);
    if (extract == nullptr || !CheckThreadAttachedForManagedCall(__LINE__))
        return;

    MonoString* message = nullptr;
    MonoString* stackTrace = nullptr;
    // The managed method returns both strings through out parameters, so the block holds their
    // addresses, while the exception is passed as the reference itself.
    void* args[] = {exception, &message, &stackTrace};
    MonoObject* thrown = nullptr;
    mono_runtime_invoke(extract->method, nullptr, args, &thrown);
    // Logged as a plain message: LogManagedException would come back into this function and could
    // fail in the same way again.
    if (thrown != nullptr)
    {
        std::string text = std::string("Couldn't extract exception string from exception (another exception of class '") +
                           mono_class_get_name(mono_object_get_class(thrown)) +
                           "' was thrown while processing the stack trace)";
        LogMessage(text, 0, "", __LINE__, kLogModeError);
        return;
    }
    record.message = ConvertManagedStringToUtf8(message);
    if (stackTrace != nullptr)
    {
        record.stackTrace = ConvertManagedStringToUtf8(stackTrace);
        if (!record.stackTrace.empty())
        {
            PostprocessStacktraceText(record.stackTrace.c_str(), record.postprocessedStackTrace);
            // Reads the postprocessed text, so that file and line name a frame of the trace logged
            // with the message; the postprocessing has to come first.
            ExtractFileAndLineFromStackTrace(record.postprocessedStackTrace, record.line, record.file);
        }
    }
}

void LogManagedException(MonoObject* exception, int contextInstanceID, const std::string& prefix)
{
    ManagedExceptionLogRecord record;
    ExtractManagedExceptionInfo(exception, record);
    // Added after the extraction, which overwrites the message. If the extraction failed, the
    // entry consists of the prefix alone.
    if (!prefix.empty())
        record.message = prefix + record.message;
    LogMessageOutput(record.message.c_str(), record.postprocessedStackTrace.c_str(), record.stackTrace.c_str(),
                     record.errorNumber, record.file.c_str(), record.line, kManagedExceptionLogMode, contextInstanceID, 0);
}
