#pragma once
// A fresh engine for each case over the runtime that stays up for the process. Start and the two
// halves of the shutdown are separate so that a host can set up and tear down its own parts
// (tags, component rules, a persistent manager) in between, in the engine's order.

#include "Runtime/Player/EngineInitialization.h"

// The object registry, the engine's classes (the player's and the scripting module's among them)
// with the host's own, the message registry and instance IDs from the start.
void StartTestEngine(HostClassRegistration hostClasses = nullptr);
// The engine's own cleanup, with the console quiet.
void CleanupTestEngine();
// Every object still registered, for engines started without the engine's own cleanup.
void DeleteAllTestObjects();
// What the engine's cleanup leaves behind: the script class caches, the registration list,
// the object registry and the base directory.
void ReleaseTestEngine();
