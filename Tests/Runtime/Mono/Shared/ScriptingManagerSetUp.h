#pragma once
// The managers a case's scripts run under, made from code: the scripting manager names the engine,
// first-pass and script assemblies and loads them from Managed/ of the base directory.

#include <string>
#include <vector>

class MonoManager;

// The time manager, the delayed calls and the scripting manager, which loads the further script
// assemblies after Scripts.dll.
MonoManager& CreateScriptingManagers(const std::vector<std::string>& furtherAssemblies = {});
// The scripting manager alone, for engines started without the player's managers.
MonoManager& CreateScriptingManagerOnly(const std::vector<std::string>& furtherAssemblies = {});
