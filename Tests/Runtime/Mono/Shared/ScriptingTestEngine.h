#pragma once
// A fresh engine for each case over the runtime that stays up for the process. Start and the two
// halves of the shutdown are separate so that a host can set up and tear down its own parts
// (tags, component rules, a persistent manager) in between, in the engine's order.

#include "Runtime/Player/EngineInitialization.h"

// The player's default classes and the scripting layer's.
void RegisterDefaultAndScriptingClasses();

// The object registry, the classes of the list, the message registry and instance IDs from the start.
void StartTestEngine(RegisterEngineClassesFunction registerClasses = &RegisterDefaultAndScriptingClasses);
// The engine's own cleanup, with the console quiet.
void CleanupTestEngine();
// Every object still registered, for engines started without the engine's own cleanup.
void DeleteAllTestObjects();
// What the engine's cleanup leaves behind: the script class caches, the registration list,
// the object registry and the base directory.
void ReleaseTestEngine();
