#pragma once
// How the core and the other modules reach the audio module. The audio module only ever sets it, so the slot keeps its last value after shutdown.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

class IAudio
{
public:
    virtual ~IAudio() {}
};

IAudio* GetIAudio();
void SetIAudio(IAudio* implementation);
