#pragma once
// The animation module's one entry, over its built-in slot of the engine's module table: the
// animation classes (Animation, AnimationClip and Motion so far) and the internal calls of the
// managed animation classes (Scripting/, library VaravAnimationScripting with this entry).
void RegisterAnimationModule();
// The class records of the module's classes.
void RegisterAnimationModuleClasses();
// The animator's class start-up and clean-up as the module registers them: the class's own, and
// the module object behind the engine's animation slot, made after it and released before it.
void InitializeAnimatorClassWithModule();
void CleanupAnimatorClassWithModule();
