#pragma once
// One engine per test over the runtime that starts once for the process: the player's classes,
// asset bundles, a scripting manager with the real engine assembly and the fixture scripts, a
// data folder with one bundle file of text assets and a resources file listed by the resource
// manager. The managed cases run inside it and report their failures as text.

#include <string>

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

class AssetAccessWorld
{
public:
    AssetAccessWorld();
    ~AssetAccessWorld();
    AssetAccessWorld(const AssetAccessWorld&) = delete;
    AssetAccessWorld& operator=(const AssetAccessWorld&) = delete;

    // Runs the static case of AssetAccessScripts.Cases; empty when it passed, else its failure.
    std::string RunCase(const char* name);
    bool LoggedContaining(const std::string& text) const;

private:
    // The loads and the bundle writer talk on the console.
    QuietConsole m_Quiet;
};

bool AssetAccessRuntimeStarted();
