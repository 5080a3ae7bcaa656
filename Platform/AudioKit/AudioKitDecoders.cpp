#include "Platform/AudioKit/AudioKitDecoders.h"

#include <mpg123.h>
#include <sndfile.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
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
    const unsigned char* bytes;
    size_t size;
    size_t position;
};

sf_count_t SndLength(void* user)
{
    return sf_count_t(static_cast<MemoryFile*>(user)->size);
}

sf_count_t SndSeek(sf_count_t offset, int whence, void* user)
{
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
    const size_t take = std::min(size_t(count), file.size - file.position);
    std::memcpy(out, file.bytes + file.position, take);
    file.position += take;
    return sf_count_t(take);
}

sf_count_t SndWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t SndTell(void* user)
{
    return sf_count_t(static_cast<MemoryFile*>(user)->position);
}

size_t VorbisRead(void* out, size_t size, size_t count, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    if (size == 0)
        return 0;
    const size_t take = std::min(count, (file.size - file.position) / size);
    std::memcpy(out, file.bytes + file.position, take * size);
    file.position += take * size;
    return take;
}

int VorbisSeek(void* user, ogg_int64_t offset, int whence)
{
    return SndSeek(sf_count_t(offset), whence, user) < 0 ? -1 : 0;
}

long VorbisTell(void* user)
{
    return long(static_cast<MemoryFile*>(user)->position);
}

Result DecodeWAV(const unsigned char* bytes, size_t size, DecodedSound& out)
{
    // libsndfile reads far more than WAV (Ogg among them, through the same libvorbis, whose
    // failure paths leak), and only WAV is taken from it: nothing else reaches it at all.
    if (size < 12 || (std::memcmp(bytes, "RIFF", 4) != 0 && std::memcmp(bytes, "RIFX", 4) != 0) ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return kErrFormat;
    MemoryFile file{bytes, size, 0};
    SF_VIRTUAL_IO io{&SndLength, &SndSeek, &SndRead, &SndWrite, &SndTell};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (sound == nullptr)
        return kErrFormat;
    Result result = kOK;
    if (info.channels < 1 || info.samplerate <= 0 || info.frames <= 0 || (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV)
        result = kErrFormat;
    else
    {
        out.type = kSoundTypeWAV;
        out.channels = info.channels;
        out.frequency = info.samplerate;
        out.samples.resize(size_t(info.frames) * size_t(info.channels));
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
    bool leading = true;
    bool sound = true;
    bool anyPage = false;
    for (size_t at = 0; sound;)
    {
        ogg_page page;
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
                if (!known)
                    sound = false;
            }
            continue;
        }
        if (found < 0)
            continue; // Bytes between pages are skipped, as the library does.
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
    ogg_sync_clear(&sync);
    return sound && anyPage;
}

Result DecodeVorbis(const unsigned char* bytes, size_t size, DecodedSound& out)
{
    if (!IsOneOggLink(bytes, size))
        return kErrFormat;
    MemoryFile file{bytes, size, 0};
    const ov_callbacks callbacks{&VorbisRead, &VorbisSeek, nullptr, &VorbisTell};
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0)
        return kErrFormat;
    const vorbis_info* info = ov_info(&vorbis, -1);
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
        size_t filled = 0;
        const size_t bytesWanted = out.samples.size() * sizeof(int16_t);
        while (filled < bytesWanted)
        {
            int section = 0;
            const long read = ov_read(&vorbis, reinterpret_cast<char*>(out.samples.data()) + filled, int(std::min<size_t>(bytesWanted - filled, 1 << 16)),
                                      0, 2, 1, &section);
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
        out.samples.insert(out.samples.end(), samples, samples + done / sizeof(int16_t));
        if (step == MPEGFeed::kNeedMore)
            break;
    }
    if (feed.Channels() <= 0 || out.samples.empty())
        return kErrFormat;
    out.type = kSoundTypeMPEG;
    out.channels = feed.Channels();
    out.frequency = feed.Frequency();
    out.samples.resize(out.samples.size() - out.samples.size() % size_t(out.channels));
    return kOK;
}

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
    const unsigned char* units = reinterpret_cast<const unsigned char*>(name);
    for (size_t i = 0;; i += 2)
    {
        uint32_t code = uint32_t(units[i]) | uint32_t(units[i + 1]) << 8;
        if (code == 0)
            break;
        if (code >= 0xD800 && code < 0xDC00)
        {
            const uint32_t low = uint32_t(units[i + 2]) | uint32_t(units[i + 3]) << 8;
            if (low < 0xDC00 || low >= 0xE000)
                return false;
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

MPEGFeed::MPEGFeed()
{
    int error = MPG123_OK;
    m_Decoder = mpg123_new(nullptr, &error);
    if (m_Decoder == nullptr)
        return;
    mpg123_param(m_Decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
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

Result DecodeSound(const unsigned char* bytes, size_t size, int suggestedType, DecodedSound& out)
{
    if (bytes == nullptr || size == 0)
        return kErrFormat;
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
    while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        out.insert(out.end(), chunk, chunk + read);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? kErrFileBad : kOK;
}
}
