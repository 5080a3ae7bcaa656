#pragma once
// The internal calls of the managed legacy animation classes. RegisterAnimationBindings registers
// every one of them, each under its full name, in a fixed order: AnimationEvent, AnimationClip,
// AnimationCurve (its Init and Cleanup stay with the core's wrapper calls, since script fields hold
// curves without this module), Animation, AnimationState, then the avatar side and the animator. The animation module's entry in the
// engine's module table hands it to the runtime's start (RegisterAnimationModule).

void RegisterAnimationBindings();

// The groups, in the order RegisterAnimationBindings runs them.
void RegisterAnimationEventBindings();
void RegisterAnimationClipBindings();
void RegisterAnimationCurveBindings();
void RegisterAnimationComponentBindings();
void RegisterAnimationStateBindings();
// The avatar side: AvatarBuilder, Avatar, HumanTrait, AnimatorOverrideController, AnimationInfo.
void RegisterAvatarBindings();
// VaravEngine.Animator.
void RegisterAnimatorBindings();
