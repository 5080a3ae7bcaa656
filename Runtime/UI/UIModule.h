#pragma once
// The UI canvas module. It has no internal calls of its own: no script binding reaches its
// classes, which come only from serialized scenes.

// Registers the rect transform, canvas and UI renderer classes and installs the rect transform's
// placement operations for re-parenting.
void InitializeUIModule();
// The class registration alone, for programs that set up their registry by hand.
void RegisterUIClasses();
