#pragma once
// The embedded runtime as the player starts it, once per test process, with the engine's core
// internal calls registered and every engine log entry recorded for the tests to inspect.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/image.h>

#include <string>
#include <vector>

struct CapturedLogEntry
{
    std::string message;
    std::string file;
    int line;
    int mode;
    int context;
};

MonoDomain* GetTestDomain();
MonoImage* OpenTestImage(const std::string& path);
std::string TestEnvOr(const char* name, const char* fallback);

std::vector<CapturedLogEntry>& CapturedLog();

// What log callbacks receive: message, stack trace and log type.
struct CallbackLogEntry
{
    std::string message;
    std::string stackTrace;
    int type;
};
std::vector<CallbackLogEntry>& CallbackLog();
// The console text recorded so far.
std::string& CapturedConsole();
