#pragma once
// The engine classes of the scripting layer: text assets, script assets, the scripting manager
// and script behaviours, all on the engine's fixed class list; the behaviour's class callbacks
// come with them.

// Installs their records on the fixed list (the scripting module's Initialize does this).
void InstallScriptingClassRecords();
// Registers the same classes directly, for a registry used without starting the engine.
void RegisterScriptingClasses();
