#pragma once
// The UI canvas module. It has no internal calls of its own: no script binding reaches its
// classes, which come only from serialized scenes.

// Sets the GUI's entry of the engine's module table, whose class callback registers the UI
// renderer, rect transform and canvas classes (in that order), and installs the rect transform's
// placement operations for re-parenting.
void InitializeUIModule();
// The class registration alone, for programs that set up their registry by hand.
void RegisterUIClasses();
