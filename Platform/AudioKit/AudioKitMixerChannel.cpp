// The mixer's channels: handles onto slots of the voice pool, and every setting of a playing voice.

#include "Platform/AudioKit/AudioKitMixerParts.h"

namespace AudioKit
{
namespace Mixer
{
// Takes the system's lock and looks up the slot this handle names, leaving the calling method with
// kErrInvalidHandle when the slot's generation has moved on. It declares kitLock and voice in the
// method's own scope, so it can stand only once there, and the lock is held until the method
// returns. The voice pointer is good only under that lock.
#define LIVE_VOICE()                                              \
    KIT_LOCK(m_System);                                           \
    Voice* voice = m_System.LiveVoice(m_Index, m_Generation);     \
    if (voice == nullptr)                                         \
        return kErrInvalidHandle

// StopVoice raises the slot's generation, so this handle and any other for the same playback go
// stale at once: a second stop() answers kErrInvalidHandle.
Result MixerChannel::stop()
{
    LIVE_VOICE();
    m_System.StopVoice(*voice);
    return kOK;
}

Result MixerChannel::setPaused(bool paused)
{
    LIVE_VOICE();
    voice->paused = paused;
    return kOK;
}

Result MixerChannel::getPaused(bool* paused)
{
    if (paused == nullptr)
        return kErrInvalidParam;
    *paused = false;
    // The answer was set to false before this line because a stale handle returns from inside the
    // macro. The caller then reads false along with kErrInvalidHandle.
    LIVE_VOICE();
    *paused = voice->paused;
    return kOK;
}

// Playing means that the handle still matches its slot. A paused voice therefore counts as
// playing, and a stale handle gives false together with kErrInvalidHandle.
Result MixerChannel::isPlaying(bool* playing)
{
    if (playing == nullptr)
        return kErrInvalidParam;
    *playing = false;
    LIVE_VOICE();
    *playing = true;
    return kOK;
}

Result MixerChannel::setVolume(float volume)
{
    // Infinity would pass the std::max below unchanged, and NaN would silently turn into 0, so
    // both are refused before the voice is touched.
    if (!std::isfinite(volume))
        return kErrInvalidFloat;
    LIVE_VOICE();
    // Negative volumes become 0, but there is no upper limit: 2.5 is stored as 2.5.
    voice->volume = std::max(0.0f, volume);
    return kOK;
}

Result MixerChannel::getVolume(float* volume)
{
    if (volume == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *volume = voice->volume;
    return kOK;
}

Result MixerChannel::setFrequency(float frequency)
{
    if (!std::isfinite(frequency))
        return kErrInvalidFloat;
    LIVE_VOICE();
    // A negative rate is not kept as reverse playback: -22050 is stored as 0.
    voice->frequency = std::max(0.0f, frequency);
    return kOK;
}

Result MixerChannel::getFrequency(float* frequency)
{
    if (frequency == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *frequency = voice->frequency;
    return kOK;
}

Result MixerChannel::setMode(unsigned mode)
{
    LIVE_VOICE();
    // Each group of bits changes only when the call names one of it.
    const unsigned loopBits = kModeLoopOff | kModeLoopNormal | kModeLoopBidi;
    const unsigned spaceBits = kMode2D | kMode3D;
    // The new mode is built in a copy. A voice at kMode2D | kModeLoopOff given kModeLoopNormal
    // ends as kMode2D | kModeLoopNormal. Bits outside the two groups are ignored and the call
    // still answers kOK.
    unsigned changed = voice->mode;
    if ((mode & loopBits) != 0)
        changed = (changed & ~loopBits) | (mode & loopBits);
    if ((mode & spaceBits) != 0)
        changed = (changed & ~spaceBits) | (mode & spaceBits);
    voice->mode = changed;
    return kOK;
}

Result MixerChannel::getMode(unsigned* mode)
{
    if (mode == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *mode = voice->mode;
    return kOK;
}

Result MixerChannel::setChannelGroup(ChannelGroup* group)
{
    LIVE_VOICE();
    // OwnsGroup only compares addresses with the system's list, so the pointer is not followed
    // before it is known, and the cast below relies on that.
    if (group == nullptr || !m_System.OwnsGroup(group))
        return kErrInvalidParam;
    voice->group = static_cast<MixerGroup*>(group);
    return kOK;
}

Result MixerChannel::getChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *group = voice->group;
    return kOK;
}

Result MixerChannel::setUserData(void* userData)
{
    LIVE_VOICE();
    voice->userData = userData;
    return kOK;
}

Result MixerChannel::getUserData(void** userData)
{
    if (userData == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *userData = voice->userData;
    return kOK;
}

// A channel started by playDSP has no sound, so it gives nullptr with kOK; only the result tells
// it from a stale handle.
Result MixerChannel::getCurrentSound(Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    LIVE_VOICE();
    *sound = voice->sound;
    return kOK;
}

Result MixerChannel::setPosition(unsigned position, unsigned unit)
{
    LIVE_VOICE();
    // A DSP's channel has no length: its position only counts what it played.
    if (voice->sound == nullptr)
        return unit == kTimeUnitPCM || unit == kTimeUnitMilliseconds ? kOK : kErrInvalidParam;
    // Milliseconds are counted at the sound's own frequency, not the voice's current one: 500 ms
    // of a 44100 Hz sound is frame 22050 however fast it plays.
    double frame;
    if (unit == kTimeUnitPCM)
        frame = double(position);
    else if (unit == kTimeUnitMilliseconds)
        frame = double(position) * double(voice->sound->m_Frequency) / 1000.0;
    else
        return kErrInvalidParam;
    // The length itself is already out of range: a sound of 48000 frames accepts 47999 at most.
    // Nothing has been changed yet, so a refused call leaves the voice where it was.
    if (frame >= double(voice->sound->m_Frames))
        return kErrInvalidPosition;
    // Playback resumes on a whole frame: 1 ms at 44100 Hz is 44.1, which becomes 44.
    voice->position = std::floor(frame);
    // A stream keeps its own block and read counters, so moving the voice's position alone would
    // leave it handing out frames from the old place.
    if (voice->sound->m_Stream != nullptr)
        voice->sound->SeekStream(unsigned(voice->position));
    return kOK;
}

Result MixerChannel::getPosition(unsigned* position, unsigned unit)
{
    if (position == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    // Uses the same rate as setPosition, so changing the channel's frequency does not shift the
    // time reported. Only a DSP's channel, having no sound, falls back on the voice's rate. Both
    // conversions round down: 1 ms set at 44100 Hz is frame 44, which reads back as 0 ms.
    const double frequency = voice->sound != nullptr ? double(voice->sound->m_Frequency) : double(voice->frequency);
    if (unit == kTimeUnitPCM)
        *position = unsigned(voice->position);
    else if (unit == kTimeUnitMilliseconds)
        *position = unsigned(voice->position * 1000.0 / frequency);
    else
        return kErrInvalidParam;
    return kOK;
}

Result MixerChannel::setDelay(int type, unsigned clockHigh, unsigned clockLow)
{
    LIVE_VOICE();
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    const uint64_t clock = uint64_t(clockHigh) << 32 | clockLow;
    if (type == kDelayStart)
    {
        // A clock of 0 removes the delay, so 0 cannot be set as a time of its own.
        voice->hasStart = clock != 0;
        voice->start = clock;
    }
    else if (type == kDelayEnd)
    {
        voice->hasEnd = clock != 0;
        voice->end = clock;
    }
    else
        return kErrInvalidParam;
    return kOK;
}

Result MixerChannel::getDelay(int type, unsigned* clockHigh, unsigned* clockLow)
{
    if (clockHigh == nullptr || clockLow == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    uint64_t clock;
    // A delay that is not set reads as 0, the value that clears it in setDelay. The outputs are
    // written only once the type is known, so an unknown type leaves them untouched.
    if (type == kDelayStart)
        clock = voice->hasStart ? voice->start : 0;
    else if (type == kDelayEnd)
        clock = voice->hasEnd ? voice->end : 0;
    else
        return kErrInvalidParam;
    *clockHigh = unsigned(clock >> 32);
    *clockLow = unsigned(clock & 0xFFFFFFFFu);
    return kOK;
}

// The number comes from the handle itself, but the slot may since have gone to another playback,
// so a stale handle gets an error instead.
Result MixerChannel::getIndex(int* index)
{
    if (index == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *index = m_Index;
    return kOK;
}

Result MixerChannel::setPan(float pan)
{
    // std::clamp hands NaN back unchanged, so it has to be caught here. Finite values beyond the
    // ends are pulled in: 1.5 becomes 1.
    if (!std::isfinite(pan))
        return kErrInvalidFloat;
    LIVE_VOICE();
    voice->pan = std::clamp(pan, -1.0f, 1.0f);
    return kOK;
}

Result MixerChannel::getPan(float* pan)
{
    if (pan == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *pan = voice->pan;
    return kOK;
}

Result MixerChannel::setPriority(int priority)
{
    // Both ends are allowed, and a value outside them is refused rather than clamped, so the voice
    // keeps its old priority.
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    LIVE_VOICE();
    voice->priority = priority;
    return kOK;
}

Result MixerChannel::getPriority(int* priority)
{
    if (priority == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *priority = voice->priority;
    return kOK;
}

// Mute is a flag apart from the volume: getVolume still gives the set value while muted, and
// unmuting needs nothing restored.
Result MixerChannel::setMute(bool mute)
{
    LIVE_VOICE();
    voice->mute = mute;
    return kOK;
}

Result MixerChannel::getMute(bool* mute)
{
    if (mute == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *mute = voice->mute;
    return kOK;
}

namespace
{
// A null vector passes, because set3DAttributes takes null as "leave this one alone". Callers that
// need a vector must test for null themselves.
bool FiniteVector(const Vector* v)
{
    return v == nullptr || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
}
}

Result MixerChannel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    // Both vectors are checked before either is stored, so a bad velocity cannot leave the
    // position half updated.
    if (!FiniteVector(position) || !FiniteVector(velocity))
        return kErrInvalidFloat;
    LIVE_VOICE();
    if (position != nullptr)
        voice->position3D = *position;
    if (velocity != nullptr)
        voice->velocity = *velocity;
    return kOK;
}

// Either pointer may be null to skip that value; with both null the call only tests the handle.
Result MixerChannel::get3DAttributes(Vector* position, Vector* velocity)
{
    LIVE_VOICE();
    if (position != nullptr)
        *position = voice->position3D;
    if (velocity != nullptr)
        *velocity = voice->velocity;
    return kOK;
}

Result MixerChannel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance))
        return kErrInvalidFloat;
    // Equal distances are accepted, and so is a minimum of 0. The two are always set as a pair,
    // which keeps minimum <= maximum on the voice.
    if (minDistance < 0 || maxDistance < minDistance)
        return kErrInvalidParam;
    LIVE_VOICE();
    voice->minDistance = minDistance;
    voice->maxDistance = maxDistance;
    return kOK;
}

Result MixerChannel::get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    LIVE_VOICE();
    if (minDistance != nullptr)
        *minDistance = voice->minDistance;
    if (maxDistance != nullptr)
        *maxDistance = voice->maxDistance;
    return kOK;
}

Result MixerChannel::set3DDopplerLevel(float level)
{
    if (!std::isfinite(level))
        return kErrInvalidFloat;
    // Out of range is an error here, where the pan level and spread are clamped.
    if (level < 0 || level > 5)
        return kErrInvalidParam;
    LIVE_VOICE();
    voice->dopplerLevel = level;
    return kOK;
}

Result MixerChannel::get3DDopplerLevel(float* level)
{
    if (level == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *level = voice->dopplerLevel;
    return kOK;
}

Result MixerChannel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    if (!std::isfinite(insideAngle) || !std::isfinite(outsideAngle) || !std::isfinite(outsideVolume))
        return kErrInvalidFloat;
    // Keeps 0 <= inside <= outside <= 360, the inside angle getting its upper limit through the
    // outside one: 90 and 60 are refused, as are 400 and 400.
    if (insideAngle < 0 || outsideAngle < insideAngle || outsideAngle > 360 || outsideVolume < 0 || outsideVolume > 1)
        return kErrInvalidParam;
    LIVE_VOICE();
    voice->coneInside = insideAngle;
    voice->coneOutside = outsideAngle;
    voice->coneOutsideVolume = outsideVolume;
    return kOK;
}

Result MixerChannel::get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume)
{
    LIVE_VOICE();
    if (insideAngle != nullptr)
        *insideAngle = voice->coneInside;
    if (outsideAngle != nullptr)
        *outsideAngle = voice->coneOutside;
    if (outsideVolume != nullptr)
        *outsideVolume = voice->coneOutsideVolume;
    return kOK;
}

Result MixerChannel::set3DConeOrientation(const Vector* orientation)
{
    // Must come before FiniteVector, which lets null through; the copy below would then read from
    // it.
    if (orientation == nullptr)
        return kErrInvalidParam;
    if (!FiniteVector(orientation))
        return kErrInvalidFloat;
    LIVE_VOICE();
    voice->coneOrientation = *orientation;
    return kOK;
}

Result MixerChannel::get3DConeOrientation(Vector* orientation)
{
    if (orientation == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *orientation = voice->coneOrientation;
    return kOK;
}

Result MixerChannel::set3DPanLevel(float level)
{
    if (!std::isfinite(level))
        return kErrInvalidFloat;
    LIVE_VOICE();
    voice->panLevel = std::clamp(level, 0.0f, 1.0f);
    return kOK;
}

Result MixerChannel::get3DPanLevel(float* level)
{
    if (level == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *level = voice->panLevel;
    return kOK;
}

Result MixerChannel::set3DSpread(float angle)
{
    if (!std::isfinite(angle))
        return kErrInvalidFloat;
    LIVE_VOICE();
    // Clamped, unlike the cone angles: 370 is stored as 360.
    voice->spread = std::clamp(angle, 0.0f, 360.0f);
    return kOK;
}

Result MixerChannel::get3DSpread(float* angle)
{
    if (angle == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *angle = voice->spread;
    return kOK;
}

Result MixerChannel::setReverbProperties(const ChannelReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    voice->reverb = *properties;
    return kOK;
}

Result MixerChannel::getReverbProperties(ChannelReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    LIVE_VOICE();
    *properties = voice->reverb;
    return kOK;
}

namespace
{
// Makes the voice's tap at the first question and gives the same one afterwards; nullptr means it
// could not be allocated. Call it with the lock held. StopVoice deletes the tap with the playback,
// so the pointer must not be kept.
OutputTap* VoiceTap(Voice& voice)
{
    if (voice.tap == nullptr)
        voice.tap = KitNew<OutputTap>(kMemoryDSPBuffer);
    return voice.tap;
}
}

// The first successful call only starts the recording and gives silence with kOK; later calls give
// the last count samples, up to 16384.
Result MixerChannel::getWaveData(float* out, int count, int channelOffset)
{
    LIVE_VOICE();
    OutputTap* tap = VoiceTap(*voice);
    return tap != nullptr ? ReadTap(*tap, unsigned(m_System.OutputChannels()), out, count, channelOffset) : kErrMemory;
}

// Reads twice as many samples as the values asked for: 1024 takes 2048, and the largest count,
// 8192, takes the whole ring of 16384. As with getWaveData, the first call sees silence.
Result MixerChannel::getSpectrum(float* out, int count, int channelOffset, int window)
{
    LIVE_VOICE();
    OutputTap* tap = VoiceTap(*voice);
    return tap != nullptr ? ReadTapSpectrum(*tap, unsigned(m_System.OutputChannels()), out, count, channelOffset, window) : kErrMemory;
}
} // namespace Mixer
} // namespace AudioKit
