#pragma once
// The player's managers and settings (time, input, build, player and quality settings, preload
// data, the resource catalogue), all on the engine's fixed class list.

// Installs their records on the fixed list, for the engine start to register (the player module's
// Initialize does this).
void InstallPlayerClassRecords();
// Registers their class callbacks directly, for a registry used without starting the engine. Call
// once per registry lifetime, before Object::InitializeClasses.
void RegisterPlayerClasses();
