#pragma once
// The runtime is started once for the process; each test gets a fresh object registry, a data
// folder with the engine stand-in and the cache scripts loaded, and the log entries it caused.

#include <string>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

class MonoManager;

class ScriptCacheWorld
{
public:
    ScriptCacheWorld();
    ~ScriptCacheWorld();
    ScriptCacheWorld(const ScriptCacheWorld&) = delete;
    ScriptCacheWorld& operator=(const ScriptCacheWorld&) = delete;

    MonoManager& manager() { return *m_Manager; }
    MonoClass* Script(const char* name);
    const std::vector<LoggedEntry>& logs() const;
    void ClearLogs();
    bool Logged(const std::string& message) const;
    // Nothing reached the log at all, managed exceptions included.
    bool Silent() const;
    // Any log entry, as the log callbacks receive it, containing the text.
    bool LoggedContaining(const std::string& text) const;

private:
    MonoManager* m_Manager = nullptr;
};

bool ScriptCacheRuntimeStarted();
