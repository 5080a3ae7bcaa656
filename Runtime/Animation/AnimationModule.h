#pragma once
// The animation module's one entry, over its built-in slot of the engine's module table: the
// animation classes (Animation, AnimationClip and Motion so far). It has no internal calls of its
// own yet, so it keeps no Scripting/ folder.
void RegisterAnimationModule();
// The class records of the module's classes.
void RegisterAnimationModuleClasses();
