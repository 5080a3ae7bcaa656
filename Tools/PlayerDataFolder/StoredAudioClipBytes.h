#pragma once
// An AudioClip written as its stored bytes, in the field order of the clip's transfer: a WAV file
// kept whole in the clip, decoded when the clip loads, as a 2D sound. The tool reads these bytes
// into a clip object, which has no sound until the player loads it.

#include <cstdint>
#include <string>
#include <vector>

// A 16-bit mono WAV file of `seconds` of a sine tone at `frequency` Hz and `amplitude` (0-1), at
// `sampleRate` samples a second.
std::vector<uint8_t> ToneWavBytes(float frequency, float amplitude, float seconds, int sampleRate);

std::vector<uint8_t> StoredAudioClipBytes(const std::string& name, const std::vector<uint8_t>& wav);
