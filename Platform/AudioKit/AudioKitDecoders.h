#pragma once
// Encoded sounds decoded whole into 16-bit PCM: WAV through libsndfile, Ogg Vorbis through
// libvorbisfile, MPEG audio through libmpg123. Private to the kit.

#include <cstddef>
#include <cstdint>

#include "Platform/AudioKit/AudioKitMemory.h"

// libmpg123's decoder, which only the kit's decoders file includes.
struct mpg123_handle_struct;

namespace AudioKit
{
struct DecodedSound
{
    int type = kSoundTypeUnknown;
    int channels = 0;
    int frequency = 0;
    // Interleaved frames.
    KitVector<int16_t, kMemorySampleData> samples;
};

// The type is taken from the bytes; a suggested type only says which decoder to try first.
// kErrFormat when no decoder takes the bytes, kErrFileEOF when they end inside the sound.
Result DecodeSound(const unsigned char* bytes, size_t size, int suggestedType, DecodedSound& out);

// MPEG audio decoded as its bytes arrive, for a stream that plays a file while it is still being
// read: bytes are fed as they come, and each call decodes what they hold into interleaved 16-bit
// frames.
class MPEGFeed
{
public:
    enum Step
    {
        kDecoded,   // frames written (possibly none), more may follow from the bytes fed
        kFormat,    // the format is known (first call only); nothing written
        kNeedMore,  // every byte fed is decoded; what was written is the last of it
        kFailed     // the bytes are no MPEG audio, or its format changed midway
    };

    MPEGFeed();
    ~MPEGFeed();
    MPEGFeed(const MPEGFeed&) = delete;
    MPEGFeed& operator=(const MPEGFeed&) = delete;

    bool Valid() const { return m_Decoder != nullptr; }
    bool Feed(const unsigned char* bytes, size_t size);
    Step Decode(unsigned char* out, size_t size, size_t& written);
    int Channels() const { return m_Channels; }
    int Frequency() const { return m_Frequency; }
    // The stream's bit rate in kbit/s once a frame was decoded; 0 before.
    int Bitrate() const;

private:
    ::mpg123_handle_struct* m_Decoder = nullptr;
    int m_Channels = 0;
    int m_Frequency = 0;
};

// The whole file at a UTF-8 path, or at a UTF-16 one (two zero units end it).
Result ReadSoundFile(const char* name, bool utf16, KitVector<unsigned char, kMemoryStreamFile>& out);
}
