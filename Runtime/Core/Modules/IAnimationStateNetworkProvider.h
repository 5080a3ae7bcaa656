#pragma once
// How the networking code reaches the legacy animation module's state synchronisation.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() {}
};

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* implementation);
