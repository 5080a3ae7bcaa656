#pragma once
// The animation module's one entry, over its built-in slot of the engine's module table: the
// animation classes (Animation, AnimationClip and Motion so far) and the internal calls of the
// managed animation classes (Scripting/, library VaravAnimationScripting with this entry).
void RegisterAnimationModule();
// The class records of the module's classes.
void RegisterAnimationModuleClasses();
