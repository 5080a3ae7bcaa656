#pragma once
// A stand-in audio kit that records every call it receives, with its arguments, in call order,
// and answers like a kit that keeps what it is told. Installed behind the kit's entry points for
// the tests that check what the audio manager passes and when, and how it meets failures.

#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"

namespace RecordingAudioKit
{
// Every call as "name arg arg ...": mode bits in hex.
std::vector<std::string>& Calls();
std::vector<std::string> CallsStartingWith(const std::string& prefix);
void Install();
void Uninstall();
// The named call (the text before the first space of its record) answers code from now on.
void Fail(const std::string& call, AudioKit::Result code);
// setSpeakerMode(mode) answers code; other modes succeed.
void RefuseSpeakerMode(int mode, AudioKit::Result code);
// createSound with that suggested type answers code.
void RefuseSoundType(int type, AudioKit::Result code);
void SetDrivers(int count);
void SetDriverSpeakerMode(int mode);
// Calls the system callback the manager installed, as the kit does when devices come and go.
AudioKit::Result SendSystemEvent(int event);
// The last system made.
AudioKit::System* LastSystem();
}
