#pragma once
// The 27 reverb presets (0 to 26) that reverb zones and reverb filters select by number; 27 and
// above mean the component's own settings.

#include "Platform/AudioKit/AudioKit.h"

enum
{
    kReverbPresetCount = 27,
    kReverbPresetUser = 27
};

// The preset's record, or null for a number outside 0..26 (the caller's own settings apply).
const AudioKit::ReverbProperties* FindReverbPreset(int preset);
