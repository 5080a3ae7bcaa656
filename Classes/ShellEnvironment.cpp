#include "Classes/ShellEnvironment.h"

#include <cstdio>
#include <syslog.h>
#include <unistd.h>
#include <string>
#include <typeinfo>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/FoundationAccessors.h"
#include "Classes/Varav/HardwareStats.h"
#include "Classes/Varav/MyAVController.h"
#include "Classes/Varav/iPhoneWWW.h"
#include "Platform/HostKit/Log.h"
#include "Platform/HostKit/SystemVersion.h"
#include "Runtime/Core/Logging/ConsoleEntryStream.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Player.h"

const char* const kAotModuleNames[kAotModuleCount] = {
    "Scripts", "Mono.Data.Sqlite", "Mono.Data.Tds", "Mono.Security", "System.Core", "System.Data",
    "System.Transactions", "System.Xml", "System", "VaravEngine", "mscorlib",
};

const PInvokeSymbol kPInvokeSymbols[kPInvokeSymbolCount] = {
    {"VaravNSObject_RetainObject", reinterpret_cast<const void*>(&VaravNSObject_RetainObject)},
    {"VaravNSObject_ReleaseObject", reinterpret_cast<const void*>(&VaravNSObject_ReleaseObject)},
    {"VaravNSError_Code", reinterpret_cast<const void*>(&VaravNSError_Code)},
    {"VaravNSError_Description", reinterpret_cast<const void*>(&VaravNSError_Description)},
    {"VaravNSError_Reason", reinterpret_cast<const void*>(&VaravNSError_Reason)},
    {"VaravNSNotification_Name", reinterpret_cast<const void*>(&VaravNSNotification_Name)},
};

namespace
{
ShellVersionFlags gFlags;
bool gConsoleHookInstalled = false;
std::terminate_handler gPreviousTerminate = nullptr;
bool gGyroscopeEnabled = true;
bool gDirectCallShortcut = true;
const char* gRegisteredModules[kAotModuleCount] = {};
int gRegisteredModuleCount = 0;

bool AtLeast(const char* version)
{
    // Read anew for every comparison, as the setting may change between them.
    return CompareVersionTexts(GetHostSystemVersion(), version) >= 0;
}

void OnTerminate()
{
    if (std::exception_ptr current = std::current_exception())
        LogUncaughtObjCException(current);
    if (gPreviousTerminate != nullptr)
        gPreviousTerminate();
    std::abort();
}
}

const ShellVersionFlags& GetShellVersionFlags() { return gFlags; }
bool IsConsoleLogHookInstalled() { return gConsoleHookInstalled; }
bool GetShellGyroscopeEnabled() { return gGyroscopeEnabled; }
bool GetShellDirectCallShortcut() { return gDirectCallShortcut; }

const char* const* GetRegisteredAotModules(int* count)
{
    *count = gRegisteredModuleCount;
    return gRegisteredModules;
}

void LogUncaughtObjCException(const std::exception_ptr& exception)
{
    std::string name = "unknown";
    std::string reason;
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const std::exception& e)
    {
        name = typeid(e).name();
        reason = e.what();
    }
    catch (...)
    {
    }
    HostLog("Uncaught exception: %s: %s\n%s", name.c_str(), reason.c_str(), "");
}

int ConsoleLineToNSLog(int kind, const char* format, va_list args)
{
    // The copy goes to the system log (syslog), never to stderr, which holds only the run's
    // failures; a failure is there already and is not copied a second time.
    if (!IsConsoleEntryForStderr())
        vsyslog(LOG_USER | LOG_INFO, format, args);
    return 1;
}

void InitShellEnvironment()
{
    gPreviousTerminate = std::set_terminate(&OnTerminate);
    AddInternalCallRegistration(&RegisterShellBindings);
    InstallWWWTransport();
    InstallWebCamCapture();
    InstallHardwareStatsReport();
    gFlags.atLeast42 = AtLeast("4.2");
    gFlags.atLeast43 = AtLeast("4.3");
    gFlags.atLeast50 = AtLeast("5.0");
    gFlags.atLeast60 = AtLeast("6.0");
    gFlags.atLeast70 = AtLeast("7.0");
    // A file keeps the console lines by itself; a pipe also sends them to the system log. On a
    // terminal the lines are on the screen already.
    std::fputc('\n', stdout);
    gConsoleHookInstalled = std::ftell(stdout) < 0 && !isatty(STDOUT_FILENO);
    if (gConsoleHookInstalled)
        SetConsoleOutputHook(&ConsoleLineToNSLog);
    // No game-controller framework on this host: controllers come from the shell's own input.
}

int PreparePlayerRuntime(int argc, char** argv)
{
    InitPlayerStatics();
    SetCommandLine(argc, argv);
    return 1;
}

void RegisterAotModules()
{
    gGyroscopeEnabled = false;
    // The runtime here has no ahead-of-time images: it stays on the JIT, and the modules are
    // only recorded in their order. The entry points bind through the executable's exported
    // symbols, which are exactly the ten of the table.
    gDirectCallShortcut = false;
    gRegisteredModuleCount = 0;
    for (const char* name : kAotModuleNames)
        gRegisteredModules[gRegisteredModuleCount++] = name;
}

void RegisterEngineInternalCalls()
{
    RegisterAllInternalCalls();
}
