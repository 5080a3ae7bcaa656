#pragma once
// How the networking code reaches the legacy animation module's state synchronisation.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

#include <cstdint>

namespace Varav
{
class Component;
}

// One animation state as it travels between peers.
struct AnimationStateNetworkRecord
{
    uint8_t enabled;
    float weight;
    float time;
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() {}
    // The number of states of the animation component (built first when needed).
    virtual int32_t GetNetworkStateCount(Varav::Component& animation) { return 0; }
    // The first states in list order into the records, as many as asked and the component has.
    virtual void ReadNetworkStates(Varav::Component& animation, AnimationStateNetworkRecord* records, int32_t count) {}
    // The records onto the first states in list order.
    virtual void WriteNetworkStates(Varav::Component& animation, const AnimationStateNetworkRecord* records, int32_t count) {}
};

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* implementation);
