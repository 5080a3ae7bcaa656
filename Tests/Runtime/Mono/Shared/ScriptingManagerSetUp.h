#pragma once
// The managers a case's scripts run under, made from code: the scripting manager names the engine,
// first-pass and script assemblies and loads them from Managed/ of the base directory.

class MonoManager;

// The time manager, the delayed calls and the scripting manager.
MonoManager& CreateScriptingManagers();
// The scripting manager alone, for engines started without the player's managers.
MonoManager& CreateScriptingManagerOnly();
