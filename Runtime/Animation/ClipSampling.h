#pragma once
// Posing a hierarchy as a clip describes it at one time, without a component playing the clip:
// an animator on the game object poses it from an animator clip; otherwise every curve is bound
// afresh below the game object and written once. The animation module's implementation of the
// engine's animation slot (RezizuvAnimation) offers it to the core (GameObject.SampleAnimation).

class AnimationClip;
namespace Varav
{
class GameObject;
}

// The time is wrapped by the wrap mode into the clip's range; the animator is given the time as it
// comes. Curves of fewer than two keys and curves whose target is missing are skipped.
void SampleAnimation(Varav::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
