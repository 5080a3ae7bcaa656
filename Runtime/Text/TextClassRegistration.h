#pragma once
// The text module's classes on the engine's class list: the font and the text mesh.

// Installs their records (the module's Initialize does this).
void InstallTextClassRecords();
// Registers the same classes with their callbacks now, for a registry used without starting the
// engine.
void RegisterTextClasses();
