#pragma once
// Posing a hierarchy as a clip describes it at one time, without a component playing the clip:
// every curve is bound afresh below the game object and written once. The animation module's
// implementation of the engine's animation slot offers it to the core (GameObject.SampleAnimation).

#include "Runtime/Core/Modules/IAnimation.h"

class AnimationClip;

// The time is wrapped by the wrap mode into the clip's range. Curves of fewer than two keys and
// curves whose target is missing are skipped.
void SampleAnimation(Varav::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);

// Wraps by the clip's own wrap mode. Skeleton and skinning operations keep the empty defaults.
class AnimationModuleInterface : public IAnimation
{
public:
    void SampleAnimation(Varav::GameObject& gameObject, Object& clip, float time) override;
};

// Installs the module's implementation into the slot at start-up and clears it at shutdown.
void RegisterAnimationModuleInterfaceStartup();
