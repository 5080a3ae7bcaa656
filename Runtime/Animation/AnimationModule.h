#pragma once
// The animation module's one entry, over its built-in slot of the engine's module table: the
// animation classes (Motion and AnimationClip so far). It has no internal calls of its own yet, so
// it keeps no Scripting/ folder.
void InitializeAnimationModule();
// The class records of the module's classes.
void RegisterAnimationClasses();
