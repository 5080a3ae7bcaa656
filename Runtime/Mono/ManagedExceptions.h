#pragma once
// Raising managed exceptions from internal calls, and turning a managed exception that native
// code caught into a log entry with its message, stack trace, file and line. The raisers do not
// return: the runtime unwinds from them, so they may only be used inside an internal call.

#include <cstdarg>
#include <cstdint>
#include <string>

#include "Runtime/Mono/MonoIncludes.h"

// The runtime unwinds from a raise by copying stretches of the native stack it jumps over; under
// AddressSanitizer those copies touch the red zones of the frames in between. Internal-call bodies
// that raise, and the raisers themselves, carry this so their frames have no red zones.
#if defined(__GNUC__)
#define VARAV_RAISES_MANAGED_EXCEPTION __attribute__((no_sanitize_address))
#else
#define VARAV_RAISES_MANAGED_EXCEPTION
#endif

enum
{
    kExceptionMessageBufferSize = 5120,
    kManagedExceptionLogMode = 0x20104,
    kUnattachedThreadLogMode = 0x40001
};

// The exception's message as a raiser would format it (cut to the buffer).
std::string FormatExceptionMessage(const char* format, va_list args);

[[noreturn]] VARAV_RAISES_MANAGED_EXCEPTION void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...);
[[noreturn]] VARAV_RAISES_MANAGED_EXCEPTION void RaiseSystemException(const char* className, const char* format, ...);
[[noreturn]] VARAV_RAISES_MANAGED_EXCEPTION void RaiseVaravException(const char* format, ...);
[[noreturn]] VARAV_RAISES_MANAGED_EXCEPTION void RaiseIndexOutOfRangeException(const char* format, ...);
[[noreturn]] VARAV_RAISES_MANAGED_EXCEPTION void RaiseNullReferenceException(const char* format, ...);
[[noreturn]] VARAV_RAISES_MANAGED_EXCEPTION void RaiseArgumentException(const char* format, ...);
[[noreturn]] VARAV_RAISES_MANAGED_EXCEPTION void RaiseSecurityException(const char* format, ...);
[[noreturn]] VARAV_RAISES_MANAGED_EXCEPTION void RaiseNullException(MonoObject* object, void* ignored);
VARAV_RAISES_MANAGED_EXCEPTION void* RaiseIfNull(void* pointer, void* context = nullptr);
inline void* RaiseIfNullObject(void* pointer, void* context = nullptr) { return RaiseIfNull(pointer, context); }

struct ManagedExceptionLogRecord
{
    std::string message;
    std::string postprocessedStackTrace;
    std::string stackTrace;
    int errorNumber = 0;
    std::string file;
    int line = -1;
};

void ExtractManagedExceptionInfo(MonoObject* exception, ManagedExceptionLogRecord& record);
void LogManagedException(MonoObject* exception, int contextInstanceID = 0, const std::string& prefix = std::string());
// The first "(at file:line" frame, unless its file is an absolute path outside the base
// directory: then the first later frame with a relative file, when there is one.
void ExtractFileAndLineFromStackTrace(const std::string& stackTrace, int& line, std::string& file);
void ConvertBackslashesToSlashes(std::string& text);

// Logs "Thread is not attached to scripting runtime" and answers false on an unattached thread.
bool CheckThreadAttachedForManagedCall(int line);
