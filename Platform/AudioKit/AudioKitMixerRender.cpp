// Mixing a block: the groups' sums, the voices' placement (pan, distance, cone, Doppler) and the
// voices of sounds, DSP units and streams rendered into them.

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/AudioKit/AudioKitMixerParts.h"

namespace AudioKit
{
namespace Mixer
{
void MixerSystem::MixGroup(MixerGroup& group, unsigned frames, float parentGain, float* into)
{
    const size_t samples = size_t(frames) * size_t(m_OutputChannels);
    // Only a group whose units process its sum or whose tap records it needs the sum apart; any
    // other adds its voices and child groups straight into its parent's (the gains multiply down
    // either way), which spares a fill and an add of the block for each such group.
    const bool ownSum = !group.m_DSPs.empty() || group.m_Tap.Recording();
    float* sum = ownSum ? group.m_Buffer.data() : into;
    if (ownSum)
        std::fill(sum, sum + samples, 0.0f);
    const float gain = parentGain * group.m_Volume;
    for (MixerGroup* child : group.m_Children)
        MixGroup(*child, frames, gain, sum);
    for (Voice* playing : group.m_BlockVoices)
    {
        Voice& voice = *playing;
        if (!voice.inUse || voice.group != &group)
            continue;
        const bool tapped = voice.tap != nullptr && voice.tap->Recording();
        // A room of -10000 millibels keeps the channel out of the zones.
        const bool sends = m_ReverbHeard && (voice.mode & kMode3D) != 0 && voice.reverb.room > -10000;
        if (!tapped && !sends)
        {
            RenderVoice(voice, frames, gain, sum);
            continue;
        }
        float* own = m_VoiceBuffer.data();
        std::fill(own, own + samples, 0.0f);
        const float send = sends ? std::pow(10.0f, float(std::min(0, voice.reverb.room)) / 2000.0f) : 0.0f;
        RenderVoice(voice, frames, gain, own);
        for (size_t i = 0; i < samples; ++i)
            sum[i] += own[i];
        if (sends)
            for (size_t i = 0; i < samples; ++i)
                m_ReverbSend[i] += own[i] * send;
        // A voice that ended in this block took its tap with it.
        if (voice.tap != nullptr)
            voice.tap->Record(own, frames);
    }
    if (!ownSum)
        return;
    float* processed = group.m_ChainBuffer.data();
    for (MixerDSP* dsp : group.m_DSPs)
    {
        if (!dsp->Runs())
            continue;
        // The output starts as the input: a read that writes nothing hands its block on unchanged.
        std::copy(sum, sum + samples, processed);
        if (dsp->m_Effect != nullptr)
            dsp->m_Effect->Process(sum, processed, frames, m_OutputChannels);
        else
            dsp->m_Description.read(&dsp->m_State, sum, processed, frames, m_OutputChannels, m_OutputChannels);
        std::copy(processed, processed + samples, sum);
    }
    if (group.m_Tap.Recording())
        group.m_Tap.Record(sum, frames);
    for (size_t i = 0; i < samples; ++i)
        into[i] += sum[i];
}

namespace
{
const float kSpeedOfSound = 340.0f;

float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(const Vector& v)
{
    return std::sqrt(Dot(v, v));
}

// Gains of a pan position for the left and right channel: the centre plays both at full level.
void PanGains(float pan, float& left, float& right)
{
    left = std::min(1.0f, 1.0f - pan);
    right = std::min(1.0f, 1.0f + pan);
}

// Frames of a mono voice placed at a time; the span's samples and fractions stay on the stack.
constexpr unsigned kMonoSpan = 256;

// One frame of a mono voice: the interpolation runs in double precision from the float samples,
// and a frame right on a sample plays that sample as it is.
inline float MonoFrame(float a, float b, double fraction)
{
    return fraction == 0.0 ? a : float(a + (b - a) * fraction);
}

// Adds a run of mono samples into an interleaved stereo sum with the left and right gains.
void AddMonoRun(const float* samples, unsigned count, float left, float right, float* into)
{
    unsigned i = 0;
#if defined(__SSE2__)
    const __m128 leftGain = _mm_set1_ps(left);
    const __m128 rightGain = _mm_set1_ps(right);
    for (; i + 4 <= count; i += 4)
    {
        const __m128 value = _mm_loadu_ps(samples + i);
        const __m128 l = _mm_mul_ps(value, leftGain);
        const __m128 r = _mm_mul_ps(value, rightGain);
        float* target = into + 2 * size_t(i);
        _mm_storeu_ps(target, _mm_add_ps(_mm_loadu_ps(target), _mm_unpacklo_ps(l, r)));
        _mm_storeu_ps(target + 4, _mm_add_ps(_mm_loadu_ps(target + 4), _mm_unpackhi_ps(l, r)));
    }
#endif
    for (; i < count; ++i)
    {
        into[2 * size_t(i)] += samples[i] * left;
        into[2 * size_t(i) + 1] += samples[i] * right;
    }
}

// Interpolates a span of mono frames between the samples each sits after and adds them into an
// interleaved stereo sum with the left and right gains; the arithmetic is the same operation by
// operation as MonoFrame and a multiply and an add a channel, four frames to a register.
void AddMonoSpan(const float* from, const float* to, const double* fractions, unsigned count, float left, float right, float* into)
{
    unsigned i = 0;
#if defined(__SSE2__)
    const __m128 leftGain = _mm_set1_ps(left);
    const __m128 rightGain = _mm_set1_ps(right);
    const __m128d zero = _mm_setzero_pd();
    for (; i + 4 <= count; i += 4)
    {
        const __m128 a = _mm_loadu_ps(from + i);
        const __m128 d = _mm_sub_ps(_mm_loadu_ps(to + i), a);
        const __m128d aLow = _mm_cvtps_pd(a);
        const __m128d aHigh = _mm_cvtps_pd(_mm_movehl_ps(a, a));
        const __m128d dLow = _mm_cvtps_pd(d);
        const __m128d dHigh = _mm_cvtps_pd(_mm_movehl_ps(d, d));
        const __m128d fLow = _mm_loadu_pd(fractions + i);
        const __m128d fHigh = _mm_loadu_pd(fractions + i + 2);
        const __m128d onLow = _mm_cmpeq_pd(fLow, zero);
        const __m128d onHigh = _mm_cmpeq_pd(fHigh, zero);
        const __m128d low = _mm_or_pd(_mm_and_pd(onLow, aLow), _mm_andnot_pd(onLow, _mm_add_pd(aLow, _mm_mul_pd(dLow, fLow))));
        const __m128d high = _mm_or_pd(_mm_and_pd(onHigh, aHigh), _mm_andnot_pd(onHigh, _mm_add_pd(aHigh, _mm_mul_pd(dHigh, fHigh))));
        const __m128 value = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
        const __m128 l = _mm_mul_ps(value, leftGain);
        const __m128 r = _mm_mul_ps(value, rightGain);
        float* target = into + 2 * size_t(i);
        _mm_storeu_ps(target, _mm_add_ps(_mm_loadu_ps(target), _mm_unpacklo_ps(l, r)));
        _mm_storeu_ps(target + 4, _mm_add_ps(_mm_loadu_ps(target + 4), _mm_unpackhi_ps(l, r)));
    }
#endif
    for (; i < count; ++i)
    {
        const float value = MonoFrame(from[i], to[i], fractions[i]);
        into[2 * size_t(i)] += value * left;
        into[2 * size_t(i) + 1] += value * right;
    }
}

float ConeGain(const Voice& voice, const Vector& toListener, float distance)
{
    if (voice.coneInside >= 360.0f && voice.coneOutside >= 360.0f)
        return 1.0f;
    const float orientationLength = Length(voice.coneOrientation);
    if (orientationLength <= 0.0f || distance <= 0.0f)
        return 1.0f;
    const float cosine = std::clamp(Dot(voice.coneOrientation, toListener) / (orientationLength * distance), -1.0f, 1.0f);
    // The cone angles are whole openings; the listener's angle is measured from the axis.
    const float angle = 2.0f * std::acos(cosine) * 57.29578f;
    if (angle <= voice.coneInside)
        return 1.0f;
    if (angle >= voice.coneOutside)
        return voice.coneOutsideVolume;
    const float t = (angle - voice.coneInside) / (voice.coneOutside - voice.coneInside);
    return 1.0f + t * (voice.coneOutsideVolume - 1.0f);
}
}

void MixerSystem::PlaceVoice(Voice& voice, float gain, float* levels, double& rate)
{
    const float base = voice.mute ? 0.0f : voice.volume * gain;
    float left2D = 1.0f, right2D = 1.0f;
    PanGains(voice.pan, left2D, right2D);
    rate = 1.0;
    if ((voice.mode & kMode3D) == 0)
    {
        for (int c = 0; c < m_OutputChannels; ++c)
            levels[c] = base;
        if (m_OutputChannels >= 2)
        {
            levels[0] = base * left2D;
            levels[1] = base * right2D;
        }
        return;
    }
    const Vector& listener = m_Listener[0];
    const Vector offset{voice.position3D.x - listener.x, voice.position3D.y - listener.y, voice.position3D.z - listener.z};
    const float distance = Length(offset);
    float rolloff;
    if (m_Rolloff != nullptr)
        rolloff = m_Rolloff(voice.handle, distance);
    else
        rolloff = distance <= voice.minDistance ? 1.0f : voice.minDistance / distance;
    if (!(rolloff >= 0.0f))
        rolloff = 0.0f;
    rolloff = std::min(1.0f, rolloff);
    const Vector toListener{-offset.x, -offset.y, -offset.z};
    const float gain3D = rolloff * ConeGain(voice, toListener, distance);

    float pan3D = 0.0f;
    if (distance > 0.0f)
    {
        const Vector& forward = m_Listener[2];
        const Vector& up = m_Listener[3];
        const Vector right{up.y * forward.z - up.z * forward.y, up.z * forward.x - up.x * forward.z, up.x * forward.y - up.y * forward.x};
        const float rightLength = Length(right);
        if (rightLength > 0.0f)
            pan3D = Dot(offset, right) / (rightLength * distance);
        pan3D = std::clamp(pan3D * (1.0f - voice.spread / 180.0f), -1.0f, 1.0f);

        const float doppler = m_DopplerScale * voice.dopplerLevel;
        if (doppler > 0.0f)
        {
            const float c = kSpeedOfSound * m_DistanceFactor;
            const float listenerSpeed = Dot(m_Listener[1], offset) / distance * doppler;
            const float sourceSpeed = Dot(voice.velocity, offset) / distance * doppler;
            // Sources faster than sound are held at a tenfold shift rather than turning round.
            rate = std::clamp(double(c + listenerSpeed) / std::max(double(c) * 0.1, double(c + sourceSpeed)), 0.1, 10.0);
        }
    }
    float left3D = 1.0f, right3D = 1.0f;
    PanGains(pan3D, left3D, right3D);
    const float level3D = voice.panLevel;
    for (int c = 0; c < m_OutputChannels; ++c)
        levels[c] = base * ((1.0f - level3D) + level3D * gain3D);
    if (m_OutputChannels >= 2)
    {
        levels[0] = base * ((1.0f - level3D) * left2D + level3D * gain3D * left3D);
        levels[1] = base * ((1.0f - level3D) * right2D + level3D * gain3D * right3D);
    }
}

void MixerSystem::RenderVoice(Voice& voice, unsigned frames, float gain, float* into)
{
    if (voice.dsp != nullptr)
    {
        RenderDSPVoice(voice, frames, gain, into);
        return;
    }
    if (voice.sound->m_Stream != nullptr)
    {
        RenderStreamVoice(voice, frames, gain, into);
        return;
    }
    const MixerSound& sound = *voice.sound;
    const int outChannels = m_OutputChannels;
    const int soundChannels = sound.m_Channels;
    float levels[kMaxChannelsPerSound];
    double rate = 1.0;
    PlaceVoice(voice, gain, levels, rate);
    const double step = double(voice.frequency) / double(m_Rate) * rate;
    const bool loop = (voice.mode & kModeLoopNormal) != 0 || (voice.mode & kModeLoopBidi) != 0;
    const double length = double(sound.m_Frames);
    if (voice.paused)
        return;
    // The common case, a mono sound into stereo with no delay in this block, without the
    // per-frame checks of the general loop below; the samples come out the same.
    const bool delayed = (voice.hasEnd && voice.end < m_Clock + frames) || (voice.hasStart && voice.start > m_Clock);
    if (!delayed && soundChannels == 1 && outChannels == 2)
    {
        const float* data = sound.m_Data.data();
        const size_t last = sound.m_Frames;
        double position = voice.position;
        // At the output's own rate from a whole sample every frame sits right on a sample (the
        // position stays whole and wraps to 0): runs of the sound scaled into the sum.
        if (step == 1.0 && position >= 0.0 && position < length && double(int64_t(position)) == position)
        {
            size_t frame = size_t(int64_t(position));
            for (unsigned done = 0; done < frames;)
            {
                const unsigned count = unsigned(std::min<size_t>(frames - done, last - frame));
                AddMonoRun(data + frame, count, levels[0], levels[1], into + 2 * size_t(done));
                done += count;
                frame += count;
                if (frame >= last)
                {
                    if (!loop)
                    {
                        StopVoice(voice);
                        return;
                    }
                    frame = 0;
                }
            }
            voice.position = double(frame);
            return;
        }
        // The position walks serially (each frame's is the last one plus the step, rounded as a
        // double), so a span of frames is placed first and then interpolated and added as a whole.
        float from[kMonoSpan], to[kMonoSpan];
        double fractions[kMonoSpan];
        for (unsigned done = 0; done < frames;)
        {
            unsigned count = std::min(kMonoSpan, frames - done);
            bool ended = false;
            for (unsigned i = 0; i < count; ++i)
            {
                // A signed conversion is one instruction; the position is never negative.
                const int64_t whole = int64_t(position);
                const size_t frame = size_t(whole);
                size_t next = frame + 1;
                if (next >= last)
                    next = loop ? 0 : frame;
                from[i] = data[frame];
                to[i] = data[next];
                fractions[i] = position - double(whole);
                position += step;
                if (position >= length)
                {
                    if (!loop)
                    {
                        count = i + 1;
                        ended = true;
                        break;
                    }
                    position = std::fmod(position, length);
                }
            }
            AddMonoSpan(from, to, fractions, count, levels[0], levels[1], into + 2 * size_t(done));
            if (ended)
            {
                StopVoice(voice);
                return;
            }
            done += count;
        }
        voice.position = position;
        return;
    }
    for (unsigned i = 0; i < frames; ++i)
    {
        const uint64_t clock = m_Clock + i;
        if (voice.hasEnd && clock >= voice.end)
        {
            StopVoice(voice);
            return;
        }
        if (voice.paused)
            return;
        if (voice.hasStart && clock < voice.start)
            continue;
        const size_t frame = size_t(voice.position);
        const double fraction = voice.position - double(frame);
        size_t next = frame + 1;
        if (next >= sound.m_Frames)
            next = loop ? 0 : frame;
        const float* a = &sound.m_Data[frame * size_t(soundChannels)];
        const float* b = &sound.m_Data[next * size_t(soundChannels)];
        float* target = into + size_t(i) * size_t(outChannels);
        for (int c = 0; c < outChannels; ++c)
        {
            const int from = soundChannels == 1 ? 0 : c;
            if (from >= soundChannels)
                break;
            const float value = fraction == 0.0 ? a[from] : float(a[from] + (b[from] - a[from]) * fraction);
            target[c] += value * levels[c];
        }
        voice.position += step;
        if (voice.position >= length)
        {
            if (!loop)
            {
                StopVoice(voice);
                return;
            }
            voice.position = std::fmod(voice.position, length);
        }
    }
}

void MixerSystem::RenderDSPVoice(Voice& voice, unsigned frames, float gain, float* into)
{
    const int outChannels = m_OutputChannels;
    const size_t samples = size_t(frames) * size_t(outChannels);
    if (voice.paused)
        return;
    if (voice.hasEnd && m_Clock >= voice.end)
    {
        StopVoice(voice);
        return;
    }
    if (voice.hasStart && m_Clock + frames <= voice.start)
        return;
    float levels[kMaxChannelsPerSound];
    double rate = 1.0;
    PlaceVoice(voice, gain, levels, rate);
    float* in = m_DSPVoiceIn.data();
    std::fill(in, in + samples, 0.0f);
    // The unit writes a block of its own; it is added to the group's sum below.
    KitVector<float, kMemoryDSPBuffer>& out = m_DSPVoiceOut;
    std::fill(out.begin(), out.begin() + std::ptrdiff_t(samples), 0.0f);
    MixerDSP& dsp = *voice.dsp;
    if (dsp.Runs())
    {
        if (dsp.m_Effect != nullptr)
            dsp.m_Effect->Process(in, out.data(), frames, outChannels);
        else
            dsp.m_Description.read(&dsp.m_State, in, out.data(), frames, outChannels, outChannels);
    }
    // The read may have stopped this very voice.
    if (!voice.inUse || voice.dsp != &dsp)
        return;
    for (unsigned i = 0; i < frames; ++i)
    {
        const uint64_t clock = m_Clock + i;
        if (voice.hasEnd && clock >= voice.end)
        {
            StopVoice(voice);
            return;
        }
        if (voice.hasStart && clock < voice.start)
            continue;
        for (int c = 0; c < outChannels; ++c)
            into[size_t(i) * size_t(outChannels) + size_t(c)] += out[size_t(i) * size_t(outChannels) + size_t(c)] * levels[c];
        voice.position += 1.0;
    }
}

// A stream is read in order and played at the channel's rate without interpolation: each output
// frame sounds the stream frame its position falls on.
void MixerSystem::RenderStreamVoice(Voice& voice, unsigned frames, float gain, float* into)
{
    MixerSound& sound = *voice.sound;
    const int outChannels = m_OutputChannels;
    const int soundChannels = sound.m_Channels;
    float levels[kMaxChannelsPerSound];
    double rate = 1.0;
    PlaceVoice(voice, gain, levels, rate);
    const double step = double(voice.frequency) / double(m_Rate) * rate;
    const bool loop = (voice.mode & kModeLoopNormal) != 0 || (voice.mode & kModeLoopBidi) != 0;
    const float* frame = sound.m_Stream->last;
    for (unsigned i = 0; i < frames; ++i)
    {
        const uint64_t clock = m_Clock + i;
        if (voice.hasEnd && clock >= voice.end)
        {
            StopVoice(voice);
            return;
        }
        if (voice.paused)
            return;
        if (voice.hasStart && clock < voice.start)
            continue;
        // Frames the rate skips are read and dropped; the reader sees every frame in order.
        const uint64_t wanted = uint64_t(voice.position);
        while (sound.m_Stream->consumed <= wanted)
        {
            if (!sound.NextStreamFrame(sound.m_Stream->last))
            {
                // A file at its end stops the channel; one whose next bytes have not arrived holds
                // its place and sounds nothing for the rest of the block, so no frame is skipped.
                if (sound.m_Stream->source != nullptr && sound.m_Stream->source->ended)
                {
                    sound.m_Frames = unsigned(sound.m_Stream->consumed);
                    StopVoice(voice);
                }
                return;
            }
            ++sound.m_Stream->consumed;
        }
        voice.position += step;
        float* target = into + size_t(i) * size_t(outChannels);
        for (int c = 0; c < outChannels; ++c)
        {
            const int from = soundChannels == 1 ? 0 : c;
            if (from >= soundChannels)
                break;
            target[c] += frame[from] * levels[c];
        }
        // A file's length is only an estimate until it ends.
        if (voice.position >= double(sound.m_Frames) && sound.m_Stream->source == nullptr)
        {
            if (!loop)
            {
                StopVoice(voice);
                return;
            }
            voice.position = std::fmod(voice.position, double(sound.m_Frames));
            sound.SeekStream(unsigned(voice.position));
        }
    }
}
} // namespace Mixer
} // namespace AudioKit
