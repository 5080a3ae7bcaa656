// The mixer's recordings: record drivers and the sounds their input is written into.

#include "Platform/AudioKit/AudioKitMixerParts.h"

namespace AudioKit
{
namespace Mixer
{
// Feeds captured audio into sounds while they stay playable. recordStart checks the target sound,
// starts the driver and fills a slot in m_Recordings; PumpRecordings then moves samples from each
// active driver into its sound until the sound is full or the recording is stopped. A slot is
// active exactly while its sound pointer is set, which the lookups, the pump and slot reuse all
// rely on. The public calls take the mixer lock before they touch this state, while the helpers
// take none themselves.
int MixerSystem::RecordDriverCount()
{
    // A negative gRecordDriverCount hands the question to CaptureDrivers; zero or more, even zero,
    // replaces its list with gRecordDrivers.
    return gRecordDriverCount >= 0 ? gRecordDriverCount : CaptureDrivers::Count();
}

RecordDriver* MixerSystem::RecordDriverAt(int index)
{
    if (index < 0)
        return nullptr;
    if (gRecordDriverCount >= 0)
        return index < gRecordDriverCount ? gRecordDrivers[index] : nullptr;
    return m_CaptureDrivers.Get(index);
}

MixerSystem::Recording* MixerSystem::FindRecording(int driver)
{
    // Slots are matched by driver pointer, not by index.
    RecordDriver* found = RecordDriverAt(driver);
    for (Recording& recording : m_Recordings)
        if (recording.sound != nullptr && recording.driver == found)
            return &recording;
    return nullptr;
}

void MixerSystem::EndRecording(Recording& recording)
{
    if (recording.sound == nullptr)
        return;
    // The driver must be stopped first, since the reset clears the pointer to it. The reset also
    // frees the slot and ends the pump's inner loop.
    recording.driver->stop();
    recording = Recording{};
}

void MixerSystem::PumpRecordings(unsigned frames)
{
    for (Recording& recording : m_Recordings)
    {
        if (recording.sound == nullptr)
            continue;
        MixerSound& sound = *recording.sound;
        // The carry keeps the remainder of the rate conversion so rounding doesn't drift. With 512
        // frames, a 22050 Hz sound and a 48000 Hz mixer, 11289600 / 48000 owes 235 samples and
        // carries 9600 into the next block.
        recording.carry += uint64_t(frames) * uint64_t(std::max(0.0f, sound.m_Frequency));
        uint64_t owed = recording.carry / uint64_t(m_Rate);
        recording.carry %= uint64_t(m_Rate);
        const size_t bytes = size_t(FormatBytes(sound.m_Format));
        while (recording.sound != nullptr)
        {
            // Position stays below m_Frames between reads, so this unsigned subtraction cannot
            // wrap.
            const unsigned room = std::min(sound.m_Frames - recording.position, unsigned(m_RecordBuffer.size()));
            const unsigned clockSamples = unsigned(std::min(owed, uint64_t(room)));
            const unsigned got = std::min(recording.driver->read(m_RecordBuffer.data(), room, clockSamples), room);
            if (got == 0)
                break;
            // A driver may return more than clockSamples, up to room, so the debt stops at zero
            // instead of wrapping.
            owed -= std::min(owed, uint64_t(got));
            for (unsigned i = 0; i < got; ++i)
            {
                const size_t at = size_t(recording.position) + i;
                WriteSample(m_RecordBuffer[i], sound.m_Native.data() + at * bytes, sound.m_Format);
                // Reading the sample back gives the float data the same rounding as the native
                // format.
                sound.m_Data[at] = ReadSample(sound.m_Native.data() + at * bytes, sound.m_Format);
            }
            recording.position += got;
            if (recording.position >= sound.m_Frames)
            {
                if (recording.loop)
                    recording.position = 0;
                else
                    EndRecording(recording);
            }
        }
    }
}

Result MixerSystem::getRecordNumDrivers(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *count = RecordDriverCount();
    return kOK;
}

Result MixerSystem::getRecordDriverInfo(int driver, char* name, int nameLength)
{
    KIT_LOCK(*this);
    RecordDriver* found = RecordDriverAt(driver);
    if (found == nullptr)
        return kErrInvalidParam;
    if (name != nullptr && nameLength > 0)
    {
        const char* text = found->name() != nullptr ? found->name() : "";
        // One byte is kept for the terminator: with nameLength 8, "Microphone" becomes "Microph".
        const size_t length = std::min(std::strlen(text), size_t(nameLength - 1));
        std::memcpy(name, text, length);
        name[length] = '\0';
    }
    return kOK;
}

Result MixerSystem::getRecordDriverCaps(int driver, unsigned* caps, int* minFrequency, int* maxFrequency)
{
    KIT_LOCK(*this);
    RecordDriver* found = RecordDriverAt(driver);
    if (found == nullptr)
        return kErrInvalidParam;
    unsigned c = 0;
    int low = 0, high = 0;
    // Locals let the caller pass null for any value it doesn't want.
    found->caps(&c, &low, &high);
    if (caps != nullptr)
        *caps = c;
    if (minFrequency != nullptr)
        *minFrequency = low;
    if (maxFrequency != nullptr)
        *maxFrequency = high;
    return kOK;
}

Result MixerSystem::recordStart(int driver, Sound* sound, bool loop)
{
    KIT_LOCK(*this);
    if (!m_Initialised)
        return kErrUninitialized;
    RecordDriver* found = RecordDriverAt(driver);
    MixerSound* target = static_cast<MixerSound*>(sound);
    // The search compares pointers only, so target is not dereferenced until it is known to be in
    // m_Sounds.
    if (found == nullptr || sound == nullptr || std::find(m_Sounds.begin(), m_Sounds.end(), target) == m_Sounds.end())
        return kErrInvalidParam;
    // Only a mono sample in memory can be written as it records.
    if (target->m_Stream != nullptr || target->m_Channels != 1 || target->m_Native.size() < size_t(target->m_Frames) * size_t(FormatBytes(target->m_Format)))
        return kErrFormat;
    // Ending the old recording stops the driver, so it has to come before the new start. If that
    // start fails, the old recording stays ended.
    if (Recording* running = FindRecording(driver))
        EndRecording(*running);
    const Result started = found->start(int(target->m_Frequency));
    if (started != kOK)
        return started;
    // Allocated on the first recording and then kept; its size caps a single read at 4096 samples.
    if (m_RecordBuffer.empty())
        m_RecordBuffer.assign(4096, 0.0f);
    Recording* slot = nullptr;
    for (Recording& recording : m_Recordings)
        if (recording.sound == nullptr)
            slot = &recording;
    // The list grows only when every slot is active.
    if (slot == nullptr)
    {
        m_Recordings.emplace_back();
        slot = &m_Recordings.back();
    }
    slot->driver = found;
    slot->sound = target;
    slot->loop = loop;
    slot->position = 0;
    slot->carry = 0;
    return kOK;
}

Result MixerSystem::recordStop(int driver)
{
    KIT_LOCK(*this);
    if (RecordDriverAt(driver) == nullptr)
        return kErrInvalidParam;
    // Stopping a driver that isn't recording still succeeds.
    if (Recording* running = FindRecording(driver))
        EndRecording(*running);
    return kOK;
}

Result MixerSystem::isRecording(int driver, bool* recording)
{
    if (recording == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *recording = false;
    if (RecordDriverAt(driver) == nullptr)
        return kErrInvalidParam;
    *recording = FindRecording(driver) != nullptr;
    return kOK;
}

Result MixerSystem::getRecordPosition(int driver, unsigned* position)
{
    if (position == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(*this);
    *position = 0;
    if (RecordDriverAt(driver) == nullptr)
        return kErrInvalidParam;
    // This is the next frame to be written, so it returns to 0 when a loop wraps, and also reads 0
    // once a recording has ended.
    if (Recording* running = FindRecording(driver))
        *position = running->position;
    return kOK;
}
} // namespace Mixer
} // namespace AudioKit
