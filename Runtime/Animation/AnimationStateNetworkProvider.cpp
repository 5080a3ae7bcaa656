/*
 * Copies the enabled flag, weight and time of an animation component's states into flat records
 * and back, for networking code. The three component calls follow one pattern: cast the component,
 * build its states, then use the resulting list. A record is matched to a state by its index
 * alone, so sender and receiver must hold their states in the same order. One heap-allocated
 * provider is shared through a module slot, which the create and destroy functions at the end fill
 * and empty.
 */
#include "Runtime/Animation/AnimationStateNetworkProvider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"

namespace
{
AnimationStateNetworkProvider* gProvider = nullptr;

// Only animation components have states to share.
Animation* AsAnimation(Varav::Component& component) { return dynamic_cast<Animation*>(&component); }
} // namespace

int32_t AnimationStateNetworkProvider::GetNetworkStateCount(Varav::Component& component)
{
    Animation* animation = AsAnimation(component);
    if (animation == nullptr)
        return 0;
    animation->BuildAnimationStates();
    return int32_t(animation->GetStates().size());
}

void AnimationStateNetworkProvider::ReadNetworkStates(Varav::Component& component, AnimationStateNetworkRecord* records,
                                                      int32_t count)
{
    Animation* animation = AsAnimation(component);
    if (animation == nullptr || records == nullptr || count <= 0)
        return;
    animation->BuildAnimationStates();
    const Animation::States& states = animation->GetStates();
    // The count is known to be positive here; a negative one would turn huge as size_t. With 5
    // records and 3 states n is 3, and the last 2 records are left unwritten.
    const size_t n = std::min(size_t(count), states.size());
    for (size_t i = 0; i < n; ++i)
    {
        records[i].enabled = states[i]->GetEnabled() ? 1 : 0;
        records[i].weight = states[i]->GetWeight();
        records[i].time = float(states[i]->GetTime());
    }
}

void AnimationStateNetworkProvider::WriteNetworkStates(Varav::Component& component, const AnimationStateNetworkRecord* records,
                                                       int32_t count)
{
    Animation* animation = AsAnimation(component);
    if (animation == nullptr || records == nullptr || count <= 0)
        return;
    animation->BuildAnimationStates();
    const Animation::States& states = animation->GetStates();
    const size_t n = std::min(size_t(count), states.size());
    for (size_t i = 0; i < n; ++i)
    {
        const AnimationStateNetworkRecord& record = records[i];
        // Tested before any setter runs, so a refused record does not even change the enabled
        // flag.
        if (!std::isfinite(record.weight) || !std::isfinite(record.time))
        {
            ErrorStringObject(FormatString("Received animation state %d of '%s' with a weight or time that is not a finite "
                                           "number; it was ignored.",
                                           int(i), states[i]->GetName().c_str()),
                              animation->GetInstanceID());
            continue;
        }
        states[i]->SetEnabled(record.enabled != 0);
        states[i]->SetWeight(record.weight);
        states[i]->SetTime(record.time);
    }
}

void CreateAnimationStateNetworkProvider()
{
    if (gProvider == nullptr)
        gProvider = new AnimationStateNetworkProvider();
    SetIAnimationStateNetworkProvider(gProvider);
}

void DestroyAnimationStateNetworkProvider()
{
    // The slot is emptied before the delete, so it never points at a freed provider.
    SetIAnimationStateNetworkProvider(nullptr);
    delete gProvider;
    gProvider = nullptr;
}
