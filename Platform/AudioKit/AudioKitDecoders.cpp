/*
 * Turns WAV, Ogg Vorbis and MPEG audio into interleaved 16-bit samples, along two routes.
 * DecodeSound takes a whole sound in memory, picks a decoder by the suggested type or the leading
 * bytes, and fills a DecodedSound. MPEGFeed and WAVFeed work piecemeal: bytes go in through Feed,
 * and Decode is called until its step asks for more, ends or fails. The whole-file MPEG path
 * drives MPEGFeed itself, while whole WAV files go through libsndfile and Vorbis through
 * libvorbisfile, both reading from a MemoryFile by callbacks. ReadSoundFile loads a file's bytes
 * from a path.
 */
#include "Platform/AudioKit/AudioKitDecoders.h"

#include <mpg123.h>
#include <sndfile.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace AudioKit
{
namespace
{
// The bytes being decoded, read like a file.
struct MemoryFile
{
    // Borrowed from the caller of the decoder, and must stay in place until the library handle
    // reading it is closed.
    const unsigned char* bytes;
    size_t size;
    // Stays within 0 to size. Both read callbacks subtract it from size unsigned, so a larger
    // value would wrap to a huge remainder and read past the end.
    size_t position;
};

sf_count_t SndLength(void* user)
{
    return sf_count_t(static_cast<MemoryFile*>(user)->size);
}

sf_count_t SndSeek(sf_count_t offset, int whence, void* user)
{
    // The target is checked before it is stored, so a refused seek leaves the position where it
    // was. Landing exactly on size is allowed and makes the next read return 0.
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? sf_count_t(file.position) : sf_count_t(file.size);
    const sf_count_t target = base + offset;
    if (target < 0 || target > sf_count_t(file.size))
        return -1;
    file.position = size_t(target);
    return target;
}

sf_count_t SndRead(void* out, sf_count_t count, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    // A request beyond the end is cut to what remains: with 10 bytes left, asking for 64 gives 10,
    // and the call after that gives 0, which the library takes as the end.
    const size_t take = std::min(size_t(count), file.size - file.position);
    std::memcpy(out, file.bytes + file.position, take);
    file.position += take;
    return sf_count_t(take);
}

// Fills the write slot of the callback table. The sound is opened with SFM_READ, and 0 reports
// that nothing was written.
sf_count_t SndWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t SndTell(void* user)
{
    return sf_count_t(static_cast<MemoryFile*>(user)->position);
}

// Follows the fread contract: the result counts whole items, not bytes, and a partial item at the
// end stays unread. With 10 bytes left and items of 4, it copies 8 and returns 2.
size_t VorbisRead(void* out, size_t size, size_t count, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    // Guards the division below.
    if (size == 0)
        return 0;
    const size_t take = std::min(count, (file.size - file.position) / size);
    std::memcpy(out, file.bytes + file.position, take * size);
    file.position += take * size;
    return take;
}

// Shares the bounds check of SndSeek but not its result: vorbisfile wants 0 for success, where
// SndSeek gives the new position.
int VorbisSeek(void* user, ogg_int64_t offset, int whence)
{
    return SndSeek(sf_count_t(offset), whence, user) < 0 ? -1 : 0;
}

long VorbisTell(void* user)
{
    return long(static_cast<MemoryFile*>(user)->position);
}

// A float sample of full scale 1 as a 16-bit one: scaled by 32767 and rounded, held to the range.
int16_t FloatToPCM16(float value)
{
    const float scaled = value * 32767.0f;
    // Written as a negated comparison so that NaN, which fails every ordered comparison, also
    // lands here and becomes 0. The range must be settled before the cast below, since lrint's
    // result has to fit 16 bits. An input of -1 gives -32767; only values slightly beyond it reach
    // -32768.
    if (!(scaled > -32768.0f))
        return scaled != scaled ? 0 : -32768;
    if (scaled >= 32767.0f)
        return 32767;
    return int16_t(std::lrint(scaled));
}

Result DecodeWAV(const unsigned char* bytes, size_t size, DecodedSound& out)
{
    // libsndfile reads far more than WAV (Ogg among them, through the same libvorbis, whose
    // failure paths leak), and only WAV is taken from it: nothing else reaches it at all.
    if (size < 12 || (std::memcmp(bytes, "RIFF", 4) != 0 && std::memcmp(bytes, "RIFX", 4) != 0) ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return kErrFormat;
    // The library keeps a pointer to this object and moves its position, so it has to outlive the
    // handle.
    MemoryFile file{bytes, size, 0};
    SF_VIRTUAL_IO io{&SndLength, &SndSeek, &SndRead, &SndWrite, &SndTell};
    // libsndfile requires the format field to be zero when opening for reading, which the empty
    // braces ensure.
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (sound == nullptr)
        return kErrFormat;
    Result result = kOK;
    const int container = info.format & SF_FORMAT_TYPEMASK;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    // From here on failures set the result instead of returning, so that sf_close runs on every
    // path. A header announcing no frames counts as a format error.
    if (info.channels < 1 || info.samplerate <= 0 || info.frames <= 0 || (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX))
        result = kErrFormat;
    else if (subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE)
    {
        // The library hands floats to a 16-bit read unscaled, which leaves a full-scale float file
        // as silence: they are read as floats and scaled here, as the streamed form scales them.
        out.type = kSoundTypeWAV;
        out.channels = info.channels;
        out.frequency = info.samplerate;
        out.samples.resize(size_t(info.frames) * size_t(info.channels));
        // Room for 4096 frames at a time, so a long file doesn't need a second full-size copy as
        // floats.
        KitVector<float, kMemorySampleData> floats(size_t(4096) * size_t(info.channels));
        sf_count_t done = 0;
        while (done < info.frames)
        {
            // Counts here are frames, while the vectors are indexed by sample. In stereo, once
            // 4096 frames are done, the next block starts at sample 8192.
            const sf_count_t want = std::min<sf_count_t>(4096, info.frames - done);
            const sf_count_t read = sf_readf_float(sound, floats.data(), want);
            if (read <= 0)
                break;
            for (size_t i = 0; i < size_t(read) * size_t(info.channels); ++i)
                out.samples[size_t(done) * size_t(info.channels) + i] = FloatToPCM16(floats[i]);
            done += read;
        }
        // Fewer frames than the header promised is reported as an end-of-file error, with the
        // type, channels, frequency and samples read so far already in out.
        if (done != info.frames)
            result = kErrFileEOF;
    }
    else
    {
        out.type = kSoundTypeWAV;
        out.channels = info.channels;
        out.frequency = info.samplerate;
        out.samples.resize(size_t(info.frames) * size_t(info.channels));
        // One call suffices, as integer formats are converted to 16 bits by the library itself and
        // the vector already has room for all the frames.
        const sf_count_t read = sf_readf_short(sound, out.samples.data(), info.frames);
        if (read != info.frames)
            result = kErrFileEOF;
    }
    sf_close(sound);
    return result;
}

// Whether the bytes are one link of Ogg pages: the logical streams that begin together at the
// start, and no page of any other stream after them. libvorbisfile (1.3.7) leaks a whole
// vorbis_info, some 5.8 KB with its books, each time a later link of a chained file fails to open,
// and nothing it hands back lets the caller free it; a sound is one stream, so a file with a
// second link is refused before the library sees it.
bool IsOneOggLink(const unsigned char* bytes, size_t size)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::vector<int> serials;
    // True until the first page that doesn't begin a stream. Begin pages for serials 7 and 9
    // followed by their data pass; a begin page for 9 after data of 7 starts a second link and is
    // refused.
    bool leading = true;
    bool sound = true;
    bool anyPage = false;
    for (size_t at = 0; sound;)
    {
        ogg_page page;
        // Gives 1 for a complete page, a negative value when bytes were skipped to regain sync,
        // and 0 when more input is needed. Only 0 falls through to the refill below, so buffered
        // pages are drained before more is copied.
        const int found = ogg_sync_pageout(&sync, &page);
        if (found == 1)
        {
            anyPage = true;
            const int serial = ogg_page_serialno(&page);
            const bool known = std::find(serials.begin(), serials.end(), serial) != serials.end();
            if (ogg_page_bos(&page))
            {
                if (!leading || known)
                    sound = false;
                else
                    serials.push_back(serial);
            }
            else
            {
                leading = false;
                // A data page whose serial had no begin page belongs to a stream outside the
                // opening group.
                if (!known)
                    sound = false;
            }
            continue;
        }
        if (found < 0)
            continue; // Bytes between pages are skipped, as the library does.
        // All input has been handed over and no further page can be completed, so an unfinished
        // last page is simply ignored.
        if (at >= size)
            break;
        const size_t take = std::min<size_t>(size - at, 65536);
        char* room = ogg_sync_buffer(&sync, long(take));
        if (room == nullptr)
        {
            sound = false;
            break;
        }
        std::memcpy(room, bytes + at, take);
        ogg_sync_wrote(&sync, long(take));
        at += take;
    }
    // Reached from every exit of the loop, as it frees the buffer the sync state has grown.
    ogg_sync_clear(&sync);
    // Bytes holding no page at all are not a link either.
    return sound && anyPage;
}

Result DecodeVorbis(const unsigned char* bytes, size_t size, DecodedSound& out)
{
    if (!IsOneOggLink(bytes, size))
        return kErrFormat;
    MemoryFile file{bytes, size, 0};
    // The close slot is null because the memory belongs to the caller, and ov_clear then leaves it
    // alone.
    const ov_callbacks callbacks{&VorbisRead, &VorbisSeek, nullptr, &VorbisTell};
    OggVorbis_File vorbis;
    // ov_clear is for a handle that opened, so this failure returns directly while later ones go
    // through the end of the function.
    if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0)
        return kErrFormat;
    const vorbis_info* info = ov_info(&vorbis, -1);
    // Counted per channel, hence the multiplication by the channel count when the samples are
    // sized.
    const ogg_int64_t frames = ov_pcm_total(&vorbis, -1);
    Result result = kOK;
    if (info == nullptr || info->channels < 1 || info->rate <= 0 || frames <= 0)
        result = kErrFormat;
    else
    {
        out.type = kSoundTypeOggVorbis;
        out.channels = info->channels;
        out.frequency = int(info->rate);
        out.samples.resize(size_t(frames) * size_t(info->channels));
        // Counts bytes, not samples, because ov_read reports bytes.
        size_t filled = 0;
        const size_t bytesWanted = out.samples.size() * sizeof(int16_t);
        while (filled < bytesWanted)
        {
            int section = 0;
            // ov_read may return much less than asked, usually a packet's worth, so it is called
            // until the buffer is full. The arguments 0, 2, 1 ask for little-endian, two-byte,
            // signed samples. The length is capped at 65536 so that it fits an int.
            const long read = ov_read(&vorbis, reinterpret_cast<char*>(out.samples.data()) + filled, int(std::min<size_t>(bytesWanted - filled, 1 << 16)),
                                      0, 2, 1, &section);
            // Zero is the end of the stream and a negative value an error; both stop the loop and
            // show up as a shortfall below.
            if (read <= 0)
                break;
            filled += size_t(read);
        }
        if (filled < bytesWanted)
            result = kErrFileEOF;
    }
    ov_clear(&vorbis);
    return result;
}

// MPEG audio through libmpg123's feed reader, every rate forced to 16-bit samples: the whole file
// fed at once and decoded to its end.
Result DecodeMPEG(const unsigned char* bytes, size_t size, DecodedSound& out)
{
    MPEGFeed feed;
    if (!feed.Valid())
        return kErrInternal;
    if (!feed.Feed(bytes, size))
        return kErrFormat;
    unsigned char chunk[16384];
    for (;;)
    {
        size_t done = 0;
        const MPEGFeed::Step step = feed.Decode(chunk, sizeof chunk, done);
        if (step == MPEGFeed::kFailed)
            return kErrFormat;
        const int16_t* samples = reinterpret_cast<const int16_t*>(chunk);
        // Samples are appended, so out.samples has to arrive empty, whereas the WAV and Vorbis
        // paths size it themselves. The step that announces the format writes no bytes and adds
        // nothing.
        out.samples.insert(out.samples.end(), samples, samples + done / sizeof(int16_t));
        // With the whole file already fed, needing more input means the end. The samples of this
        // last step were added just before.
        if (step == MPEGFeed::kNeedMore)
            break;
    }
    if (feed.Channels() <= 0 || out.samples.empty())
        return kErrFormat;
    out.type = kSoundTypeMPEG;
    out.channels = feed.Channels();
    out.frequency = feed.Frequency();
    // Drops a trailing partial frame: 7 stereo samples become 6.
    out.samples.resize(out.samples.size() - out.samples.size() % size_t(out.channels));
    return kOK;
}

// Accepts an ID3 tag or a frame header, which opens with eleven set bits. FF FB passes, since FB
// masked with E0 is E0; FF D8 doesn't, since that leaves C0.
bool LooksLikeMPEG(const unsigned char* bytes, size_t size)
{
    return (size >= 3 && std::memcmp(bytes, "ID3", 3) == 0) || (size >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0);
}

bool LooksLikeWAV(const unsigned char* bytes, size_t size)
{
    return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

bool LooksLikeOgg(const unsigned char* bytes, size_t size)
{
    return size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
}

// UTF-16 code units up to the terminating zero, as UTF-8.
bool Utf16ToUtf8(const char* name, KitVector<char>& out)
{
    // Units are put together from single bytes, low byte first, so the name needs no 16-bit
    // alignment.
    const unsigned char* units = reinterpret_cast<const unsigned char*>(name);
    for (size_t i = 0;; i += 2)
    {
        uint32_t code = uint32_t(units[i]) | uint32_t(units[i + 1]) << 8;
        if (code == 0)
            break;
        if (code >= 0xD800 && code < 0xDC00)
        {
            const uint32_t low = uint32_t(units[i + 2]) | uint32_t(units[i + 3]) << 8;
            // A high surrogate must be followed by a low one. This also catches a name ending in a
            // lone high surrogate: the terminator reads as 0 and is refused before the loop can
            // step over it.
            if (low < 0xDC00 || low >= 0xE000)
                return false;
            // Joins the pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
            // below as F0 9F 98 80.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        else if (code >= 0xDC00 && code < 0xE000)
            return false;
        if (code < 0x80)
            out.push_back(char(code));
        else if (code < 0x800)
        {
            out.push_back(char(0xC0 | (code >> 6)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            out.push_back(char(0xE0 | (code >> 12)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
        else
        {
            out.push_back(char(0xF0 | (code >> 18)));
            out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
    }
    out.push_back('\0');
    return true;
}
}

// Leaves m_Decoder null when any step of the setup that is checked fails; Feed, Decode and Bitrate
// test for that.
MPEGFeed::MPEGFeed()
{
    int error = MPG123_OK;
    m_Decoder = mpg123_new(nullptr, &error);
    if (m_Decoder == nullptr)
        return;
    mpg123_param(m_Decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted output formats first, so that only those added in the loop remain:
    // signed 16-bit, mono or stereo, at each rate the library lists.
    mpg123_format_none(m_Decoder);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(m_Decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(m_Decoder) != MPG123_OK)
    {
        mpg123_delete(m_Decoder);
        m_Decoder = nullptr;
    }
}

MPEGFeed::~MPEGFeed()
{
    if (m_Decoder != nullptr)
        mpg123_delete(m_Decoder);
}

bool MPEGFeed::Feed(const unsigned char* bytes, size_t size)
{
    return m_Decoder != nullptr && mpg123_feed(m_Decoder, bytes, size) == MPG123_OK;
}

// Maps the library's codes to steps. kFormat comes once, when the format is first known, and
// channels and frequency are valid from then on.
MPEGFeed::Step MPEGFeed::Decode(unsigned char* out, size_t size, size_t& written)
{
    written = 0;
    if (m_Decoder == nullptr)
        return kFailed;
    const int read = mpg123_read(m_Decoder, out, size, &written);
    if (read == MPG123_NEW_FORMAT)
    {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(m_Decoder, &rate, &channels, &encoding);
        // A stream that changes its format midway is not one sound.
        if (m_Channels != 0 && (m_Channels != channels || m_Frequency != int(rate)))
            return kFailed;
        // A channel count of 0 stands for no format yet. The same format announced again passes as
        // kDecoded with nothing written.
        const bool first = m_Channels == 0;
        m_Channels = channels;
        m_Frequency = int(rate);
        return first ? kFormat : kDecoded;
    }
    if (read == MPG123_OK)
        return kDecoded;
    if (read == MPG123_NEED_MORE || read == MPG123_DONE)
        return kNeedMore;
    return kFailed;
}

int MPEGFeed::Bitrate() const
{
    mpg123_frameinfo info;
    if (m_Decoder == nullptr || mpg123_info(m_Decoder, &info) != MPG123_OK)
        return 0;
    return info.bitrate;
}

// Scales the file size by the bit rate libmpg123 reports at this point, so it is exact only when
// that rate holds throughout. For 1,000,000 bytes at 128 kbps and 44100 Hz: 8,000,000 * 44100 /
// 128,000 = 2,756,250 frames. Gives 0 while the rate is unknown.
uint64_t MPEGFeed::EstimateFrames(uint64_t fileBytes) const
{
    const int kbps = Bitrate();
    return kbps > 0 ? fileBytes * 8u * uint64_t(m_Frequency) / (uint64_t(kbps) * 1000u) : 0;
}

bool WAVFeed::Feed(const unsigned char* bytes, size_t size)
{
    if (m_Stage == kBad)
        return false;
    // What was decoded is dropped before more is kept: the buffer holds at most one read and
    // the part of a frame or header before it.
    if (m_Used > 0)
    {
        m_Pending.erase(m_Pending.begin(), m_Pending.begin() + std::ptrdiff_t(m_Used));
        m_Used = 0;
    }
    // Past the sound's last frame nothing more is kept.
    if (m_Stage != kDone)
        m_Pending.insert(m_Pending.end(), bytes, bytes + size);
    return true;
}

uint32_t WAVFeed::Word(const unsigned char* at) const
{
    return m_BigEndian ? uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]
                       : uint32_t(at[3]) << 24 | uint32_t(at[2]) << 16 | uint32_t(at[1]) << 8 | at[0];
}

uint16_t WAVFeed::Half(const unsigned char* at) const
{
    return m_BigEndian ? uint16_t(at[0] << 8 | at[1]) : uint16_t(at[1] << 8 | at[0]);
}

// The most significant 16 bits of an integer sample (8-bit samples are unsigned), a float scaled
// by 32767 and rounded.
int16_t WAVFeed::Sample(const unsigned char* at) const
{
    if (m_Float && m_SampleBytes == 8)
    {
        // The two words swap roles with the byte order: the high half of the double comes first in
        // a big-endian file and second otherwise.
        const uint64_t bits = m_BigEndian ? uint64_t(Word(at)) << 32 | Word(at + 4) : uint64_t(Word(at + 4)) << 32 | Word(at);
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return FloatToPCM16(float(value));
    }
    if (m_Float)
    {
        const uint32_t bits = Word(at);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return FloatToPCM16(value);
    }
    // Picks the two top bytes and drops the rest. A little-endian 24-bit sample 56 34 12 takes
    // indexes 2 and 1 and gives 0x1234.
    const int high = m_BigEndian ? 0 : m_SampleBytes - 1;
    const int next = m_BigEndian ? 1 : m_SampleBytes - 2;
    // Unsigned 8-bit samples are centred on 128: 128 becomes 0, 255 becomes 32512 and 0 becomes
    // -32768.
    if (m_SampleBytes == 1)
        return int16_t((int(at[0]) - 128) * 256);
    return int16_t(uint16_t(at[high] << 8 | at[next]));
}

// Interprets the format bytes gathered by Decode. Channels and frequency are set only on success,
// and the checks guarantee at least one channel and one byte per sample, so the frame size Decode
// divides by is never zero.
bool WAVFeed::ReadFormat()
{
    if (m_FormatHeld < 16)
        return false;
    uint16_t tag = Half(m_Format);
    const int channels = Half(m_Format + 2);
    const uint32_t rate = Word(m_Format + 4);
    const int bits = Half(m_Format + 14);
    // The extensible form names the real one in its sub-format's first two bytes.
    if (tag == 0xFFFE)
    {
        if (m_FormatHeld < 26)
            return false;
        tag = Half(m_Format + 24);
    }
    // The upper bound on the rate keeps its conversion to int from overflowing.
    if (channels < 1 || channels > 255 || rate == 0 || rate > 0x7FFFFFFFu)
        return false;
    if (tag == 1 && bits >= 1 && bits <= 32)
        m_SampleBytes = (bits + 7) / 8;
    else if (tag == 3 && (bits == 32 || bits == 64))
    {
        m_SampleBytes = bits / 8;
        m_Float = true;
    }
    else
        return false;
    m_Channels = channels;
    m_Frequency = int(rate);
    return true;
}

// A state machine that can stop at any byte and resume at the next call, as its whole state is in
// members. Header stages consume input until the data chunk, which is announced by kFormat without
// any samples; later calls convert frames. Samples may come along with kNeedMore or kFinished too,
// so written has to be honoured whatever the step.
StreamFeed::Step WAVFeed::Decode(unsigned char* out, size_t size, size_t& written)
{
    written = 0;
    const auto have = [this] { return m_Pending.size() - m_Used; };
    while (m_Stage != kData)
    {
        switch (m_Stage)
        {
        case kRiff:
            if (have() < 12)
                return kNeedMore;
            if ((std::memcmp(&m_Pending[m_Used], "RIFF", 4) != 0 && std::memcmp(&m_Pending[m_Used], "RIFX", 4) != 0) ||
                std::memcmp(&m_Pending[m_Used + 8], "WAVE", 4) != 0)
            {
                m_Stage = kBad;
                break;
            }
            // Has to be set before Word or Half is used, as both depend on it.
            m_BigEndian = m_Pending[m_Used + 3] == 'X';
            m_Used += 12;
            m_HeaderBytes += 12;
            m_Stage = kChunkHeader;
            break;
        case kChunkHeader:
        {
            if (have() < 8)
                return kNeedMore;
            // Stays valid while m_Used advances, because consumed bytes are only erased by the
            // next Feed.
            const unsigned char* chunk = &m_Pending[m_Used];
            const uint32_t chunkSize = Word(chunk + 4);
            m_Used += 8;
            m_HeaderBytes += 8;
            if (std::memcmp(chunk, "fmt ", 4) == 0 && !m_FormatSeen)
            {
                m_FormatLeft = chunkSize;
                // RIFF chunks are padded to an even length, and the pad byte is not in the chunk
                // size. It is skipped after the format has been read.
                m_Skip = chunkSize & 1u;
                m_Stage = kFormatChunk;
            }
            else if (std::memcmp(chunk, "data", 4) == 0)
            {
                if (!m_FormatSeen)
                {
                    m_Stage = kBad;
                    break;
                }
                // Sizes of 0 and 0xFFFFFFFF are taken as unknown length. The data then runs for as
                // long as bytes are fed, and Decode ends on kNeedMore, not kFinished.
                m_DataBounded = chunkSize != 0 && chunkSize != 0xFFFFFFFFu;
                m_DataLeft = m_DataBytes = chunkSize;
                m_Stage = kData;
                return kFormat;
            }
            else
            {
                // Added in 64 bits, since a size of 0xFFFFFFFF plus its pad byte would wrap to 0
                // in 32.
                m_Skip = uint64_t(chunkSize) + (chunkSize & 1u);
                m_Stage = kSkipping;
            }
            break;
        }
        case kFormatChunk:
        {
            const uint32_t take = uint32_t(std::min<uint64_t>(have(), m_FormatLeft));
            // Keeps only as much of the chunk as m_Format holds; anything longer is consumed but
            // not stored.
            const uint32_t keep = std::min<uint32_t>(take, uint32_t(sizeof m_Format) - std::min<uint32_t>(m_FormatHeld, sizeof m_Format));
            std::memcpy(m_Format + m_FormatHeld, &m_Pending[m_Used], keep);
            m_FormatHeld += keep;
            m_Used += take;
            m_HeaderBytes += take;
            m_FormatLeft -= take;
            if (m_FormatLeft > 0)
                return kNeedMore;
            if (!ReadFormat())
            {
                m_Stage = kBad;
                break;
            }
            m_FormatSeen = true;
            m_Stage = kSkipping;
            break;
        }
        case kSkipping:
        {
            const size_t take = size_t(std::min<uint64_t>(have(), m_Skip));
            m_Used += take;
            m_HeaderBytes += take;
            m_Skip -= take;
            if (m_Skip > 0)
                return kNeedMore;
            m_Stage = kChunkHeader;
            break;
        }
        case kDone: return kFinished;
        case kBad: return kFailed;
        case kData: break;
        }
    }
    const size_t frameBytes = size_t(m_SampleBytes) * size_t(m_Channels);
    const size_t outFrame = 2 * size_t(m_Channels);
    // Limited by whole frames at hand and by room in out. A split frame stays pending until the
    // next Feed completes it.
    size_t frames = std::min(have() / frameBytes, size / outFrame);
    if (m_DataBounded)
        frames = std::min<uint64_t>(frames, m_DataLeft / frameBytes);
    int16_t* samples = reinterpret_cast<int16_t*>(out);
    const unsigned char* from = m_Pending.data() + m_Used;
    for (size_t i = 0; i < frames * size_t(m_Channels); ++i)
    {
        const int16_t value = Sample(from + i * size_t(m_SampleBytes));
        // Copied bytewise, so out may have any alignment.
        std::memcpy(samples + i, &value, sizeof value);
    }
    m_Used += frames * frameBytes;
    written = frames * outFrame;
    if (m_DataBounded)
    {
        m_DataLeft -= frames * frameBytes;
        // A remainder shorter than a frame ends the sound: 10 data bytes of 16-bit stereo give 2
        // frames, and the 2 bytes left are dropped.
        if (m_DataLeft < frameBytes)
        {
            m_Stage = kDone;
            m_Pending.clear();
            m_Used = 0;
            return kFinished;
        }
    }
    return have() < frameBytes ? kNeedMore : kDecoded;
}

// Exact when the data chunk gave its size. Otherwise everything past the headers consumed so far
// counts as audio: a 1044-byte file with 44 header bytes and 4-byte frames gives 250. Gives 0
// until the format is known.
uint64_t WAVFeed::EstimateFrames(uint64_t fileBytes) const
{
    const uint64_t frameBytes = uint64_t(m_SampleBytes) * uint64_t(m_Channels);
    if (frameBytes == 0)
        return 0;
    if (m_DataBounded)
        return m_DataBytes / frameBytes;
    return fileBytes > m_HeaderBytes ? (fileBytes - m_HeaderBytes) / frameBytes : 0;
}

Result DecodeSound(const unsigned char* bytes, size_t size, int suggestedType, DecodedSound& out)
{
    if (bytes == nullptr || size == 0)
        return kErrFormat;
    // A definite suggestion is obeyed without looking at the bytes; they are examined only when
    // the type is unknown.
    const bool wav = suggestedType == kSoundTypeWAV || (suggestedType == kSoundTypeUnknown && LooksLikeWAV(bytes, size));
    const bool ogg = suggestedType == kSoundTypeOggVorbis || (suggestedType == kSoundTypeUnknown && LooksLikeOgg(bytes, size));
    const bool mpeg = suggestedType == kSoundTypeMPEG || (suggestedType == kSoundTypeUnknown && LooksLikeMPEG(bytes, size));
    if (wav)
        return DecodeWAV(bytes, size, out);
    if (ogg)
        return DecodeVorbis(bytes, size, out);
    if (mpeg)
        return DecodeMPEG(bytes, size, out);
    // The platform's own stream codec (the audio-queue type) is not there: plain MPEG decoding is
    // the caller's fallback.
    return kErrFormat;
}

Result ReadSoundFile(const char* name, bool utf16, KitVector<unsigned char, kMemoryStreamFile>& out)
{
    if (name == nullptr)
        return kErrInvalidParam;
    KitVector<char> path;
    if (utf16)
    {
        if (!Utf16ToUtf8(name, path))
            return kErrInvalidParam;
    }
    else
        path.assign(name, name + std::strlen(name) + 1);
    FILE* file = std::fopen(path.data(), "rb");
    if (file == nullptr)
        return kErrFileNotFound;
    unsigned char chunk[16384];
    size_t read = 0;
    // Bytes are appended to what out already holds, and those read before an error stay there.
    while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        out.insert(out.end(), chunk, chunk + read);
    // fread returns 0 both at the end and on an error, so the stream is asked which it was, before
    // fclose makes it unusable.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? kErrFileBad : kOK;
}
}
