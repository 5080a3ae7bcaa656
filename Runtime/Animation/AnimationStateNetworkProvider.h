#pragma once
// The legacy animation side of state synchronisation: reads and writes (enabled, weight, time) of
// an animation component's states for the networking code, through the module interface slot.

#include "Runtime/Core/Modules/IAnimationStateNetworkProvider.h"

class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int32_t GetNetworkStateCount(Varav::Component& animation) override;
    void ReadNetworkStates(Varav::Component& animation, AnimationStateNetworkRecord* records, int32_t count) override;
    // Records whose weight or time is not finite come from a broken or hostile peer: they are
    // skipped with an error and leave their state as it was.
    void WriteNetworkStates(Varav::Component& animation, const AnimationStateNetworkRecord* records, int32_t count) override;
};

// Makes the provider and installs it in the slot; the destroy frees it and empties the slot.
void CreateAnimationStateNetworkProvider();
void DestroyAnimationStateNetworkProvider();
