#pragma once
// A named script call attached to a clip at a time, and its firing: the function of that name on
// every script of the target's game object, with at most one argument taken from the event.
//
// Event names come from clip data, and clips can come from downloaded bundles: any method of no
// or one parameter (of the kinds below) on the target object's own scripts can be reached this
// way. That is the feature; whether a bundle is trusted is for asset loading to decide.

#include <cstdint>
#include <string>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

class AnimationState;
namespace Varav
{
class Component;
}

struct AnimationEvent
{
    float time;
    std::string functionName;
    // The argument of a string parameter.
    std::string data;
    // The argument of a parameter of an engine object class.
    PPtr<Object> objectReferenceParameter;
    float floatParameter;
    // The argument of an int or enum parameter.
    int32_t intParameter;
    // Stored with the event; the firing does not read it.
    int32_t messageOptions;
    // The state that fires the event, only while its function runs; never stored.
    AnimationState* stateSender;

    AnimationEvent()
        : time(0.0f), floatParameter(0.0f), intParameter(0), messageOptions(0), stateSender(nullptr)
    {
    }

    DECLARE_SERIALIZE(AnimationEvent)
};

template <class TransferFunction>
void AnimationEvent::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(functionName, "functionName");
    transfer.Transfer(data, "data");
    transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
    transfer.Transfer(floatParameter, "floatParameter");
    transfer.Transfer(intParameter, "intParameter");
    transfer.Transfer(messageOptions, "messageOptions");
}

// Calls the event's function on every script behaviour of the target's game object, in component
// order, with the argument its one parameter asks for; a method of another shape is reported and
// skipped. While a function runs, immediate destruction is refused and the event carries the
// state (null for the animator layer's firing). False, calling nothing, when the game object is
// not active.
bool FireAnimationEvent(AnimationEvent& event, AnimationState* state, Varav::Component& target);
