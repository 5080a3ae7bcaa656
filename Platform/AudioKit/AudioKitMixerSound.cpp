// The mixer's sounds: their samples, modes and formats, streams read a block at a time, and locks.

#include "Platform/AudioKit/AudioKitMixerParts.h"

namespace AudioKit
{
namespace Mixer
{
Result MixerSound::release()
{
    KIT_LOCK(m_System);
    m_System.ReleaseSound(*this);
    return kOK;
}

// Only the loop and the 2D/3D bits change after creation: the bits that said how the sound was
// made (stream, memory, user...) stay what they were, so that a caller can still ask for them.
Result MixerSound::setMode(unsigned mode)
{
    KIT_LOCK(m_System);
    const unsigned loopBits = kModeLoopOff | kModeLoopNormal | kModeLoopBidi;
    const unsigned spaceBits = kMode2D | kMode3D;
    if ((mode & loopBits) != 0)
        m_Mode = (m_Mode & ~loopBits) | (mode & loopBits);
    if ((mode & spaceBits) != 0)
        m_Mode = (m_Mode & ~spaceBits) | (mode & spaceBits);
    return kOK;
}

Result MixerSound::getMode(unsigned* mode)
{
    if (mode == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *mode = m_Mode;
    return kOK;
}

Result MixerSound::getFormat(int* type, int* format, int* channels, int* bits)
{
    KIT_LOCK(m_System);
    if (type != nullptr)
        *type = m_Type;
    if (format != nullptr)
        *format = m_Format;
    if (channels != nullptr)
        *channels = m_Channels;
    if (bits != nullptr)
        *bits = FormatBytes(m_Format) * 8;
    return kOK;
}

Result MixerSound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    KIT_LOCK(m_System);
    if (frequency != nullptr)
        *frequency = m_Frequency;
    if (volume != nullptr)
        *volume = 1.0f;
    if (pan != nullptr)
        *pan = 0.0f;
    if (priority != nullptr)
        *priority = 128;
    return kOK;
}

Result MixerSound::getLength(unsigned* length, unsigned unit)
{
    if (length == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    switch (unit)
    {
    case kTimeUnitMilliseconds: *length = unsigned(uint64_t(m_Frames) * 1000u / uint64_t(m_Frequency)); return kOK;
    case kTimeUnitPCM: *length = m_Frames; return kOK;
    case kTimeUnitPCMBytes: *length = m_Frames * unsigned(m_Channels * FormatBytes(m_Format)); return kOK;
    case kTimeUnitRawBytes: *length = m_SourceBytes; return kOK;
    default: return kErrInvalidParam;
    }
}

Result MixerSound::setUserData(void* userData)
{
    KIT_LOCK(m_System);
    m_UserData = userData;
    return kOK;
}

Result MixerSound::getUserData(void** userData)
{
    if (userData == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *userData = m_UserData;
    return kOK;
}

void MixerSound::Convert(size_t begin, size_t end)
{
    const size_t bytes = size_t(FormatBytes(m_Format));
    for (size_t i = begin / bytes; i < end / bytes && i < m_Data.size(); ++i)
        m_Data[i] = ReadSample(m_Native.data() + i * bytes, m_Format);
}

void MixerSound::SeekStream(unsigned frame)
{
    // A file still arriving is read once, in order: there is nothing to go back to.
    if (m_Stream->source != nullptr)
        return;
    m_Stream->available = m_Stream->next = 0;
    m_Stream->consumed = frame;
    if (m_Stream->setPosition != nullptr)
        m_Stream->setPosition(this, 0, frame, kTimeUnitPCM);
}

bool StreamSource::ReadMore()
{
    if (read == nullptr)
        return false;
    unsigned char chunk[16384];
    unsigned got = 0;
    const Result result = read(handle, chunk, sizeof chunk, &got, userData);
    got = std::min<unsigned>(got, sizeof chunk);
    if (got > 0)
    {
        bytesRead += got;
        if (!feed->Feed(chunk, got))
            ended = true;
        return !ended;
    }
    // Nothing new: a reader whose file is still arriving says so, and the stream waits; any other
    // answer is the file's end, even short of the size it was opened with (a download that
    // failed midway, or whose length was wrong).
    if (result != kErrNotReady)
        ended = true;
    return false;
}

size_t StreamSource::Fill(unsigned char* out, size_t size)
{
    size_t filled = 0;
    while (filled < size && !ended)
    {
        size_t written = 0;
        const StreamFeed::Step step = feed->Decode(out + filled, size - filled, written);
        filled += written;
        if (step == StreamFeed::kFailed || step == StreamFeed::kFinished)
            ended = true;
        else if (step == StreamFeed::kNeedMore && !ReadMore())
            break;
    }
    return filled;
}

bool MixerSound::NextStreamFrame(float* out)
{
    Stream& stream = *m_Stream;
    if (stream.next >= stream.available && stream.source != nullptr)
    {
        const size_t frameBytes = size_t(m_Channels) * size_t(FormatBytes(m_Format));
        const size_t filled = stream.source->Fill(stream.block.data(), stream.block.size());
        const size_t frames = filled / frameBytes;
        if (frames == 0)
            return false;
        for (size_t i = 0; i < frames * size_t(m_Channels); ++i)
            stream.decoded[i] = ReadSample(stream.block.data() + i * 2, kFormatPCM16);
        stream.available = unsigned(frames);
        stream.next = 0;
    }
    else if (stream.next >= stream.available)
    {
        std::fill(stream.block.begin(), stream.block.end(), 0);
        if (stream.read != nullptr)
            stream.read(this, stream.block.data(), unsigned(stream.block.size()));
        const size_t bytes = size_t(FormatBytes(m_Format));
        for (size_t i = 0; i < stream.decoded.size(); ++i)
            stream.decoded[i] = ReadSample(stream.block.data() + i * bytes, m_Format);
        stream.available = stream.blockFrames;
        stream.next = 0;
    }
    std::copy_n(&stream.decoded[size_t(stream.next) * size_t(m_Channels)], m_Channels, out);
    ++stream.next;
    return true;
}

// A sample is one region; a lock that would reach past its end locks nothing.
Result MixerSound::lock(unsigned offset, unsigned length, void** first, void** second, unsigned* firstLength,
                        unsigned* secondLength)
{
    if (first == nullptr || second == nullptr || firstLength == nullptr || secondLength == nullptr)
        return kErrInvalidParam;
    *first = *second = nullptr;
    *firstLength = *secondLength = 0;
    KIT_LOCK(m_System);
    if (m_Stream != nullptr)
        return kErrUnsupported;
    if (m_Locked)
        return kErrInvalidParam;
    if (length == 0 || uint64_t(offset) + length > m_Native.size())
        return kErrInvalidParam;
    m_Locked = true;
    m_LockOffset = offset;
    m_LockLength = length;
    *first = m_Native.data() + offset;
    *firstLength = length;
    return kOK;
}

Result MixerSound::unlock(void* first, void* second, unsigned firstLength, unsigned secondLength)
{
    KIT_LOCK(m_System);
    if (!m_Locked || first != m_Native.data() + m_LockOffset || firstLength != m_LockLength || second != nullptr ||
        secondLength != 0)
        return kErrInvalidParam;
    m_Locked = false;
    Convert(m_LockOffset, size_t(m_LockOffset) + m_LockLength);
    return kOK;
}
} // namespace Mixer
} // namespace AudioKit
