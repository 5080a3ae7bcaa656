#pragma once
// Encoded sounds decoded whole into 16-bit PCM: WAV through libsndfile, Ogg Vorbis through
// libvorbisfile, MPEG audio through libmpg123; MPEG and WAV also as their bytes arrive. Private to
// the kit.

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

// An encoded sound decoded as its bytes arrive, for a stream that plays a file while it is still
// being read: bytes are fed as they come, and each call decodes what they hold into interleaved
// 16-bit frames.
class StreamFeed
{
public:
    enum Step
    {
        kDecoded,   // frames written (possibly none), more may follow from the bytes fed
        kFormat,    // the format is known (first call only); nothing written
        kNeedMore,  // every byte fed is decoded; what was written is the last of it
        kFinished,  // the sound's last frame is written; bytes after it are not sound
        kFailed     // the bytes are not this encoding, or its format changed midway
    };

    virtual ~StreamFeed() = default;
    virtual bool Valid() const = 0;
    virtual bool Feed(const unsigned char* bytes, size_t size) = 0;
    virtual Step Decode(unsigned char* out, size_t size, size_t& written) = 0;
    int Channels() const { return m_Channels; }
    int Frequency() const { return m_Frequency; }
    // The frames a file of this many bytes holds, as far as what has been decoded tells; 0 when
    // it does not tell.
    virtual uint64_t EstimateFrames(uint64_t fileBytes) const = 0;

protected:
    int m_Channels = 0;
    int m_Frequency = 0;
};

// MPEG audio through libmpg123's feed reader.
class MPEGFeed final : public StreamFeed
{
public:
    MPEGFeed();
    ~MPEGFeed() override;
    MPEGFeed(const MPEGFeed&) = delete;
    MPEGFeed& operator=(const MPEGFeed&) = delete;

    bool Valid() const override { return m_Decoder != nullptr; }
    bool Feed(const unsigned char* bytes, size_t size) override;
    Step Decode(unsigned char* out, size_t size, size_t& written) override;
    // From the first frame's bit rate.
    uint64_t EstimateFrames(uint64_t fileBytes) const override;
    // The stream's bit rate in kbit/s once a frame was decoded; 0 before.
    int Bitrate() const;

private:
    ::mpg123_handle_struct* m_Decoder = nullptr;
};

// A RIFF (or RIFX) WAV file, plain or extensible, of integer PCM of 1 to 32 bits or of 32- or
// 64-bit floats, the samples turned to 16 bits as the whole-file decoder turns them. The chunks before "data" are read as
// they come, only the first 40 bytes of "fmt " are kept; a data chunk of size 0 or 0xFFFFFFFF
// (a writer that did not know its length) lasts to the end of the file.
class WAVFeed final : public StreamFeed
{
public:
    WAVFeed() = default;
    WAVFeed(const WAVFeed&) = delete;
    WAVFeed& operator=(const WAVFeed&) = delete;

    bool Valid() const override { return true; }
    bool Feed(const unsigned char* bytes, size_t size) override;
    Step Decode(unsigned char* out, size_t size, size_t& written) override;
    // From the data chunk's size when it gave one, else from the file's size past the header.
    uint64_t EstimateFrames(uint64_t fileBytes) const override;

private:
    enum Stage
    {
        kRiff,
        kChunkHeader,
        kFormatChunk,
        kSkipping,
        kData,
        kDone,
        kBad
    };
    bool ReadFormat();
    uint32_t Word(const unsigned char* at) const;
    uint16_t Half(const unsigned char* at) const;
    int16_t Sample(const unsigned char* at) const;

    KitVector<unsigned char, kMemoryStreamDecode> m_Pending;
    size_t m_Used = 0;
    Stage m_Stage = kRiff;
    bool m_BigEndian = false;
    bool m_FormatSeen = false;
    uint64_t m_Skip = 0;
    uint32_t m_FormatLeft = 0;
    unsigned char m_Format[40] = {};
    uint32_t m_FormatHeld = 0;
    bool m_Float = false;
    int m_SampleBytes = 0;
    // Bytes of the data chunk still to come; unbounded for a chunk that did not say.
    uint64_t m_DataLeft = 0;
    bool m_DataBounded = true;
    uint64_t m_DataBytes = 0;
    uint64_t m_HeaderBytes = 0;
};

// The whole file at a UTF-8 path, or at a UTF-16 one (two zero units end it).
Result ReadSoundFile(const char* name, bool utf16, KitVector<unsigned char, kMemoryStreamFile>& out);
}
