#pragma once
// What the shell sets up before any engine code runs: the system-version flags, the handler of
// uncaught exceptions, the console hook that mirrors console lines into the system log, and the
// registration tables (managed modules, the native entry points "__Internal" imports bind to).

#include <cstdarg>
#include <exception>

struct ShellVersionFlags
{
    bool atLeast42 = false;
    bool atLeast43 = false;
    bool atLeast50 = false;
    bool atLeast60 = false;
    bool atLeast70 = false;
};
const ShellVersionFlags& GetShellVersionFlags();

void InitShellEnvironment();
// Whether InitShellEnvironment installed ConsoleLineToNSLog (standard output was no seekable file).
bool IsConsoleLogHookInstalled();
int ConsoleLineToNSLog(int kind, const char* format, va_list args);
// Logs the exception's name, reason and call stack, then runs the handler that was there before.
void LogUncaughtObjCException(const std::exception_ptr& exception);

// Records the main thread and the engine's statics, keeps the command line; 1.
int PreparePlayerRuntime(int argc, char** argv);
void RegisterAotModules();
// Every engine internal call, by name; the runtime's start runs it once its root domain exists.
void RegisterEngineInternalCalls();

// The gyroscope and device-motion updates start with the accelerometer only when set.
bool GetShellGyroscopeEnabled();
// The bridge's shortcut that calls compiled methods directly stays off: every call goes through
// the runtime's invocation interface.
bool GetShellDirectCallShortcut();

// The shell's own "__Internal" entry points. The plugins' live in their library (Plugins/), which
// the program links whole, so that the shell needs none of their headers.
enum { kAotModuleCount = 11, kPInvokeSymbolCount = 6 };
struct PInvokeSymbol
{
    const char* name;
    const void* function;
};
extern const char* const kAotModuleNames[kAotModuleCount];
extern const PInvokeSymbol kPInvokeSymbols[kPInvokeSymbolCount];
// The names in their registration order.
const char* const* GetRegisteredAotModules(int* count);
