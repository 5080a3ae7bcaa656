/*
 * Gathers log traffic in two process-wide lists, one fed by the preprocess hook and one by the
 * message callback, and answers queries by scanning them. Start empties both lists before it
 * installs the hooks. QuietConsole works apart from them, with a depth counter of its own.
 */
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

#include <cstdarg>

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
std::vector<LoggedEntry> gEntries;
std::vector<std::string> gCallbacks;
int gQuietDepth = 0;

void Collect(const std::string& message, std::string&, std::string&, int, std::string&, int*, int mode, int context)
{
    gEntries.push_back(LoggedEntry{message, mode, context});
}

void CollectCallback(const char* message, const char*, LogType) { gCallbacks.emplace_back(message); }

int Quiet(int, const char*, va_list) { return 0; }
} // namespace

namespace ScriptingLogCapture
{
void Start(bool withCallbacks)
{
    Clear();
    SetLogPreprocessHook(&Collect);
    // Without callbacks gCallbacks stays empty, so the callback queries find nothing and Silent
    // rests on the entries alone.
    if (withCallbacks)
        SetLogMessageCallback(&CollectCallback, true);
}

void Stop()
{
    // Only the hooks go; what was gathered can still be read until Clear or the next Start.
    SetLogPreprocessHook(nullptr);
    SetLogMessageCallback(nullptr);
}

void Clear()
{
    gEntries.clear();
    gCallbacks.clear();
}

// This is the live list, not a copy: later log calls add to it and Clear empties it.
const std::vector<LoggedEntry>& Entries() { return gEntries; }

int CountLogged(const std::string& message)
{
    int count = 0;
    for (const LoggedEntry& entry : gEntries)
        if (entry.message == message)
            ++count;
    return count;
}

bool EntryContaining(const std::string& text)
{
    for (const LoggedEntry& entry : gEntries)
        if (entry.message.find(text) != std::string::npos)
            return true;
    return false;
}

bool CallbackContaining(const std::string& text)
{
    for (const std::string& message : gCallbacks)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

int CountCallbacksContaining(const std::string& text)
{
    int count = 0;
    for (const std::string& message : gCallbacks)
        if (message.find(text) != std::string::npos)
            ++count;
    return count;
}

bool Silent() { return gEntries.empty() && gCallbacks.empty(); }
} // namespace ScriptingLogCapture

QuietConsole::QuietConsole()
{
    // Two nested scopes take the depth from 0 to 2, and only the step from 0 installs the hook.
    if (gQuietDepth++ == 0)
        SetConsoleOutputHook(&Quiet);
}

QuietConsole::~QuietConsole()
{
    if (--gQuietDepth == 0)
        SetConsoleOutputHook(nullptr);
}
