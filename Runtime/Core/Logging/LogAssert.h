#pragma once
// The one door through which native code reports errors, warnings, asserts and messages.
// Reporting never throws and never fails towards the caller: callers log and carry on with
// their own failure result.

#include <cstdarg>
#include <string>

enum LogType
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4
};

// Mode bits of the entries the engine writes most often.
enum
{
    kLogModeError = 1,
    kLogModeAssert = 2,
    kLogModeLog = 4,
    kLogModeWarning = 0x200,
    kLogModeFatalError = 0x8011
};

LogType LogTypeFromMode(int mode);
int ConsoleLevelFromMode(int mode);

void LogMessage(const char* message, int errorNum, const char* file, int line, int mode, int context = 0, int identifier = 0);
inline void LogMessage(const std::string& message, int errorNum, const char* file, int line, int mode, int context = 0, int identifier = 0)
{
    LogMessage(message.c_str(), errorNum, file, line, mode, context, identifier);
}
// Any other string type with c_str() (the label-allocated strings among them).
template <class S>
inline auto LogMessage(const S& message, int errorNum, const char* file, int line, int mode, int context = 0, int identifier = 0)
    -> decltype(static_cast<const char*>(message.c_str()), void())
{
    LogMessage(message.c_str(), errorNum, file, line, mode, context, identifier);
}

void LogMessageOutput(const char* message, const char* stackTrace, const char* fullStack, int errorNum, const char* file,
                      int line, int mode, int context, int identifier);

typedef void (*LogMessageCallback)(const char* message, const char* stackTrace, LogType type);
void SetLogMessageCallback(LogMessageCallback callback, bool threadSafe = false);

// May replace the file text and line, and fill both stack texts; the message stays the caller's.
typedef void (*LogPreprocessHook)(const std::string& message, std::string& stackTrace, std::string& fullStack, int errorNum,
                                  std::string& file, int* line, int mode, int context);
void SetLogPreprocessHook(LogPreprocessHook hook);

// A hook that returns anything but 1 has taken the line; 1 lets it through to the console stream.
typedef int (*ConsoleOutputHook)(int level, const char* format, va_list args);
void SetConsoleOutputHook(ConsoleOutputHook hook);

void PrintConsoleMessage(int level, const char* format, va_list args);
void ConsolePrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void PrintLongTextInLines(const char* text, int maxLineLength = -1);

// Listeners hear every logged message, on the thread that logs it. Add and remove them while no
// other thread logs (at start and at shutdown): the list itself takes no lock.
typedef void (*LogListener)(LogType type, const char* format, va_list args);
void AddLogListener(LogListener listener);
void RemoveLogListener(LogListener listener);
void CallLogListeners(LogType type, const char* format, ...);
void ClearLogListeners();

std::string GetConsoleLogPath();

#define ErrorString(text) LogMessage((text), 0, "", __LINE__, kLogModeError)
#define WarningString(text) LogMessage((text), 0, "", __LINE__, kLogModeWarning)
#define LogString(text) LogMessage((text), 0, "", __LINE__, kLogModeLog)
#define AssertString(text) LogMessage((text), 0, "", __LINE__, kLogModeAssert)
#define ErrorStringObject(text, instanceID) LogMessage((text), 0, "", __LINE__, kLogModeError, (instanceID))
#define WarningStringObject(text, instanceID) LogMessage((text), 0, "", __LINE__, kLogModeWarning, (instanceID))
