// The kit's decoders over a 440 Hz tone made with sox, as WAV and as Ogg Vorbis.

#include <gtest/gtest.h>

#include <ogg/ogg.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"

using namespace AudioKit;

namespace
{
// The build supplies the directory, without a closing slash, so every use adds "/" before the file
// name.
const std::string kFixtures = VARAV_AUDIO_FIXTURE_DIR;

// Binary mode keeps the bytes as stored on every platform. A file that cannot be opened gives an
// empty vector and no error, which is why some callers assert that the result is not empty.
std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Holds a kit system for one test and releases it at the end of the scope. The output is manual,
// so no device pulls the sound along: frames advance when MixStereo asks for them, and each test
// knows exactly which frames it gets.
class DecoderSystem
{
public:
    DecoderSystem()
    {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function with a
        // value-less return, which a constructor does not allow.
        EXPECT_EQ(kOK, System_Create(&m_System));
        m_System->setOutput(kOutputManual);
        // 44100 is the rate of the tone files and of the generated WAVs. Mixed frame i is
        // therefore decoded frame i, and the exact comparisons rest on that; another rate would
        // bring resampling in.
        m_System->setSoftwareFormat(44100, kFormatPCM16, 0, 8, 1);
        EXPECT_EQ(kOK, m_System->init(8, 0, nullptr));
    }
    ~DecoderSystem() { m_System->release(); }
    System& operator*() { return *m_System; }
    System* operator->() { return m_System; }

private:
    System* m_System = nullptr;
};

struct Decoded
{
    // The starting values match no real sound, so a query that fills nothing in fails the
    // comparison.
    int type = -1, format = -1, channels = -1;
    float frequency = 0;
    unsigned frames = 0;
    std::vector<float> mixed;
};

// The sound's facts and its first frames as the mixer plays them.
Decoded Play(System& system, Sound* sound, unsigned frames)
{
    Decoded out;
    sound->getFormat(&out.type, &out.format, &out.channels, nullptr);
    sound->getDefaults(&out.frequency, nullptr, nullptr, nullptr);
    sound->getLength(&out.frames, kTimeUnitPCM);
    Channel* channel = nullptr;
    // Play returns a value, so a fatal assertion cannot be used here either; after a failure the
    // mix still runs and the caller's comparisons report it.
    EXPECT_EQ(kOK, system.playSound(-1, sound, false, &channel));
    // The result is interleaved stereo: frame i lies at 2 * i and 2 * i + 1. The channel is left
    // playing, so a caller that wants to play a second sound releases this one first.
    out.mixed = MixStereo(system, frames);
    return out;
}
}

TEST(AudioKitDecoders, TheWAVAndVorbisTonesDecodeToTheSameFramesWithinTheCodecsError)
{
    DecoderSystem system;
    Sound* wav = nullptr;
    Sound* ogg = nullptr;
    CreateSoundInfo info;
    ASSERT_EQ(kOK, system->createSound((kFixtures + "/tone440.wav").c_str(), kModeCreateSample, &info, &wav));
    ASSERT_EQ(kOK, system->createSound((kFixtures + "/tone440.ogg").c_str(), kModeCreateSample, &info, &ogg));
    const Decoded fromWAV = Play(*system, wav, 4096);
    // 4096 of the tone's 44100 frames have been played. Without the release the rest would go on
    // sounding and be added to the Ogg's mix.
    wav->release();
    const Decoded fromOgg = Play(*system, ogg, 4096);

    EXPECT_EQ(kSoundTypeWAV, fromWAV.type);
    EXPECT_EQ(kSoundTypeOggVorbis, fromOgg.type);
    for (const Decoded* d : {&fromWAV, &fromOgg})
    {
        EXPECT_EQ(kFormatPCM16, d->format);
        EXPECT_EQ(1, d->channels);
        EXPECT_EQ(44100.0f, d->frequency);
        EXPECT_EQ(44100u, d->frames);
    }
    // The WAV plays its stored samples exactly; Vorbis comes near them.
    const std::vector<char> file = FileBytes(kFixtures + "/tone440.wav");
    const std::string text(file.begin(), file.end());
    // Finds the data chunk by its name, as the header may hold other chunks. The samples start 8
    // bytes later, past the name and the 4-byte size.
    const size_t data = text.find("data");
    ASSERT_NE(std::string::npos, data);
    double error = 0, level = 0;
    for (size_t i = 0; i < 4096; ++i)
    {
        // Copied with memcpy because the address need not be aligned for a 16-bit read. The bytes
        // are taken in the host's order, which has to be little-endian like the file's.
        int16_t stored;
        std::memcpy(&stored, &file[data + 8 + i * 2], 2);
        // Dividing by 32768, a power of two, is exact in a float, so equality can be asked for: a
        // stored -16384 has to come out as -0.5.
        EXPECT_EQ(float(stored) / 32768.0f, fromWAV.mixed[i * 2]) << i;
        // A mono sound reaches both sides at the same level.
        EXPECT_EQ(fromWAV.mixed[i * 2], fromWAV.mixed[i * 2 + 1]) << i;
        const double difference = fromOgg.mixed[i * 2] - fromWAV.mixed[i * 2];
        error += difference * difference;
        level += fromWAV.mixed[i * 2] * fromWAV.mixed[i * 2];
    }
    // A sine of amplitude 0.5 has a root mean square of 0.5 / sqrt(2), about 0.354. This keeps two
    // silent decoders from passing the comparison below.
    EXPECT_NEAR(0.5 / std::sqrt(2.0), std::sqrt(level / 4096), 0.01);
    // 0.01 is about 3 % of the tone's level of 0.354, so the codec's loss fits but a shift in time
    // would not.
    EXPECT_LT(std::sqrt(error / 4096), 0.01);
}

TEST(AudioKitDecoders, EncodedBytesInMemoryAndAUnicodePathDecodeAsTheFileDoes)
{
    DecoderSystem system;
    const std::vector<char> bytes = FileBytes(kFixtures + "/tone440.ogg");
    ASSERT_FALSE(bytes.empty());
    CreateSoundInfo info;
    // A memory sound comes as a bare pointer, so the length has to go with it in the info.
    info.length = unsigned(bytes.size());
    Sound* fromMemory = nullptr;
    ASSERT_EQ(kOK, system->createSound(bytes.data(), kModeOpenMemory, &info, &fromMemory));
    const Decoded memory = Play(*system, fromMemory, 512);
    // Released before the second Play, or both tones would be mixed together and the vectors could
    // not match.
    fromMemory->release();

    const std::string path = kFixtures + "/tone440.ogg";
    // Widening char by char gives correct UTF-16 only for an ASCII path, so the fixture directory
    // must be one.
    std::vector<char16_t> wide(path.begin(), path.end());
    // The path is passed as a pointer with no length, so the array has to carry its own
    // terminator.
    wide.push_back(0);
    Sound* fromPath = nullptr;
    CreateSoundInfo none;
    // createSound takes a const char pointer for every kind of source; kModeUnicode is what tells
    // it to read this one as 16-bit units.
    ASSERT_EQ(kOK, system->createSound(reinterpret_cast<const char*>(wide.data()), kModeUnicode, &none, &fromPath));
    const Decoded file = Play(*system, fromPath, 512);
    EXPECT_EQ(memory.frames, file.frames);
    // Exact equality, as the same bytes go through the same decoder whichever way they were
    // opened.
    EXPECT_EQ(memory.mixed, file.mixed);
}

TEST(AudioKitDecoders, CutShortOrForeignBytesAreRefused)
{
    DecoderSystem system;
    const std::vector<char> wav = FileBytes(kFixtures + "/tone440.wav");
    const std::vector<char> ogg = FileBytes(kFixtures + "/tone440.ogg");
    // 44 bytes reach the end of a plain WAV's data chunk header: 12 for RIFF, 24 for "fmt " and 8
    // for "data", with no frame after them. 58 bytes are the first Vorbis page: 27 of fixed
    // header, 1 segment length and a 30-byte identification packet, without the comment and setup
    // headers a decoder needs. The rows that name a type show that it binds: bytes of another
    // format are refused and not tried as what they are.
    const struct
    {
        const char* what;
        std::vector<char> bytes;
        int suggested;
        Result result;
    } cases[] = {
        {"a WAV header alone", std::vector<char>(wav.begin(), wav.begin() + 44), kSoundTypeUnknown, kErrFormat},
        {"Vorbis bytes called WAV", ogg, kSoundTypeWAV, kErrFormat},
        {"the first page of a Vorbis file", std::vector<char>(ogg.begin(), ogg.begin() + 58), kSoundTypeUnknown, kErrFormat},
        {"text", std::vector<char>(100, 'x'), kSoundTypeUnknown, kErrFormat},
        {"MPEG, which no decoder takes yet", wav, kSoundTypeMPEG, kErrFormat},
    };
    for (const auto& c : cases)
    {
        CreateSoundInfo info;
        info.length = unsigned(c.bytes.size());
        info.suggestedSoundType = c.suggested;
        // Null before each call, so the check below shows that a refusal hands out no sound.
        Sound* sound = nullptr;
        EXPECT_EQ(c.result, system->createSound(c.bytes.data(), kModeOpenMemory, &info, &sound)) << c.what;
        EXPECT_EQ(nullptr, sound) << c.what;
    }
    // A WAV cut short plays the frames it holds.
    CreateSoundInfo info;
    const std::vector<char> half(wav.begin(), wav.begin() + std::ptrdiff_t(wav.size() / 2));
    info.length = unsigned(half.size());
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, system->createSound(half.data(), kModeOpenMemory, &info, &sound));
    unsigned frames = 0;
    sound->getLength(&frames, kTimeUnitPCM);
    // The data is 44100 frames of 2 bytes, and what is left of the file's size is its header. With
    // a 44-byte header the file has 88244 bytes and the half 44122, which leaves 44078 bytes of
    // data, or 22039 frames.
    EXPECT_EQ(unsigned(half.size() - (wav.size() - 44100 * 2)) / 2, frames);
}

TEST(AudioKitDecoders, MPEGDecodesNearTheWAVAndTheStreamCodecTypeIsRefused)
{
    DecoderSystem system;
    const std::vector<char> mp3 = FileBytes(kFixtures + "/tone440.mp3");
    ASSERT_FALSE(mp3.empty());
    CreateSoundInfo info;
    info.length = unsigned(mp3.size());
    Sound* sound = nullptr;
    // The same bytes and info are used for both calls; only the suggested type changes between
    // them, so the refusal is due to the type.
    info.suggestedSoundType = kSoundTypeAudioQueue;
    EXPECT_EQ(kErrFormat, system->createSound(mp3.data(), kModeOpenMemory | kModeCreateStream, &info, &sound));
    info.suggestedSoundType = kSoundTypeMPEG;
    ASSERT_EQ(kOK, system->createSound(mp3.data(), kModeOpenMemory | kModeCreateStream, &info, &sound));
    const Decoded fromMP3 = Play(*system, sound, 4096);
    // Released before the WAV is played, so the reference mix holds the WAV alone.
    sound->release();
    Sound* wav = nullptr;
    CreateSoundInfo none;
    ASSERT_EQ(kOK, system->createSound((kFixtures + "/tone440.wav").c_str(), kModeCreateSample, &none, &wav));
    const Decoded fromWAV = Play(*system, wav, 4096);

    EXPECT_EQ(kSoundTypeMPEG, fromMP3.type);
    EXPECT_EQ(1, fromMP3.channels);
    EXPECT_EQ(44100.0f, fromMP3.frequency);
    // The encoder's delay and padding are trimmed: the frames are the tone's, in place.
    EXPECT_EQ(44100u, fromMP3.frames);
    // The tone's level is about 0.354, so an error of 5 % is near 0.018 and passes the limit of
    // 0.025, while twice that, 0.035, does not.
    double error = 0;
    for (size_t i = 0; i < 4096; ++i)
    {
        const double difference = fromMP3.mixed[i * 2] - fromWAV.mixed[i * 2];
        error += difference * difference;
    }
    // 128 kbit/s leaves about 5 % of the tone's level; a frame out of place doubles that.
    EXPECT_LT(std::sqrt(error / 4096), 0.025);
}

namespace
{
// A caller's file: the Vorbis tone handed out a few bytes a read, with a failure where asked.
struct CallerFile
{
    std::vector<char> bytes;
    size_t position = 0;
    // What the open callback returns; anything but kOK refuses the file.
    Result openResult = kOK;
    // kOK means that no read fails. Any other result is returned by each read that starts at or
    // past failAfter bytes.
    Result failAt = kOK;
    size_t failAfter = 0;
    int opens = 0, closes = 0;
    std::vector<std::string> log;
};

// The info's userData arrives by address, so it is dereferenced once to reach the CallerFile. The
// same object is handed back as the handle, which is how the read and close callbacks find it
// without using their own userData. Size and handle are filled in even when the result is a
// refusal.
Result OpenCallerFile(const char* name, int unicode, unsigned* size, void** handle, void** userData)
{
    CallerFile& file = *static_cast<CallerFile*>(*userData);
    ++file.opens;
    file.log.push_back(std::string("open ") + name + (unicode ? " wide" : ""));
    *size = unsigned(file.bytes.size());
    *handle = &file;
    return file.openResult;
}

Result CloseCallerFile(void* handle, void*)
{
    ++static_cast<CallerFile*>(handle)->closes;
    return kOK;
}

// Hands out at most 1000 bytes a call, so a decoder that takes one read for the whole request gets
// too little data and shows it.
Result ReadCallerFile(void* handle, void* buffer, unsigned size, unsigned* read, void*)
{
    CallerFile& file = *static_cast<CallerFile*>(handle);
    // Tested before any byte is copied, so a failing read delivers nothing and leaves the position
    // alone. With failAfter at 5000, five full reads succeed and the sixth fails.
    if (file.failAt != kOK && file.position >= file.failAfter)
    {
        *read = 0;
        return file.failAt;
    }
    // The position never passes the size, so the subtraction cannot wrap; at the end it gives 0
    // and nothing is copied.
    const size_t take = std::min<size_t>({size, 1000, file.bytes.size() - file.position});
    std::memcpy(buffer, file.bytes.data() + file.position, take);
    file.position += take;
    *read = unsigned(take);
    // The end is reported together with the last bytes and not by a later empty read. The caller
    // must use the bytes it got before it acts on the result.
    return file.position == file.bytes.size() ? kErrFileEOF : kOK;
}
}

TEST(AudioKitDecoders, AFileReadThroughTheCallersCallbacksDecodesAsTheFileDoes)
{
    DecoderSystem system;
    const struct
    {
        const char* what;
        Result openResult;
        Result failAt;
        Result expected;
    } cases[] = {{"read to its end", kOK, kOK, kOK},
                 {"not ready", kOK, kErrNotReady, kErrNotReady},
                 {"refused at open", kErrInvalidParam, kOK, kErrInvalidParam}};
    for (const auto& c : cases)
    {
        CallerFile file;
        file.bytes = FileBytes(kFixtures + "/tone440.ogg");
        file.openResult = c.openResult;
        file.failAt = c.failAt;
        // Matters only in the row that sets failAt; the others leave it at kOK and read on past
        // this point.
        file.failAfter = 5000;
        CreateSoundInfo info;
        info.userData = &file;
        info.fileOpen = &OpenCallerFile;
        info.fileClose = &CloseCallerFile;
        info.fileRead = &ReadCallerFile;
        Sound* sound = nullptr;
        EXPECT_EQ(c.expected, system->createSound("download", kModeCreateStream, &info, &sound)) << c.what;
        // One open for each sound, with the name passed through as given and not as a wide string.
        EXPECT_EQ(std::vector<std::string>{"open download"}, file.log) << c.what;
        // A file whose open was refused must not be closed. One that opened is closed once, also
        // when a later read fails. For the row that succeeds the count is 1 while the sound is
        // still alive: the Vorbis file is read to its end and closed within createSound.
        EXPECT_EQ(c.openResult == kOK ? 1 : 0, file.closes) << c.what;
        if (c.expected != kOK)
            continue;
        unsigned frames = 0;
        sound->getLength(&frames, kTimeUnitPCM);
        EXPECT_EQ(44100u, frames);
        EXPECT_EQ(file.bytes.size(), file.position);
    }
}

namespace
{
// Appends the low bytes of the value in the order asked: 0x1234 in two bytes becomes 12 34 when
// big and 34 12 when little. The value has 32 bits, so bytes must not exceed 4; wider numbers are
// written in two calls.
void PutWord(std::vector<char>& out, uint32_t value, int bytes, bool big)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(value >> (8 * (big ? bytes - 1 - i : i))));
}

// The tag is the WAV format code: 1 for integer PCM, 3 for IEEE float, and 0xFFFE for the
// extensible form, whose real format stands in a GUID further on. big selects RIFX, where the
// numbers are big-endian.
struct WAVForm
{
    const char* name;
    int tag;
    int bits;
    int channels;
    bool big;
    // A chunk of odd size before "fmt ", whose pad byte must be skipped too.
    bool listFirst;
};

// Frames of a falling and rising ramp that reaches both ends of the scale, in the form asked.
std::vector<char> MakeWAV(const WAVForm& form, int frames)
{
    // The samples are encoded first, so that the size of the data chunk is known when its header
    // is written.
    std::vector<char> data;
    const int bytes = form.bits / 8;
    for (int i = 0; i < frames * form.channels; ++i)
    {
        // Every seventh sample has the full height of the sine and the others 0.6 of it.
        // Neighbours therefore differ clearly, and a decoder that is off by a byte or a sample
        // cannot give a similar result. The index runs over samples and not frames, so the two
        // sides of a stereo form differ as well.
        const double x = std::sin(double(i) * 0.013) * (i % 7 == 0 ? 1.0 : 0.6);
        if (form.tag == 3 && form.bits == 64)
        {
            // A double has 64 bits and PutWord takes 32, so it goes out as two halves: the high
            // one first when big, the low one first when little.
            uint64_t bits = 0;
            std::memcpy(&bits, &x, sizeof bits);
            for (int half = 0; half < 2; ++half)
                PutWord(data, uint32_t(bits >> (32 * (form.big ? 1 - half : half))), 4, form.big);
        }
        else if (form.tag == 3)
        {
            const float f = float(x);
            uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            PutWord(data, bits, 4, form.big);
        }
        else
        {
            // Scaled by 2147483647 and not by 2 to the 31st, so that +1.0 still fits the signed
            // range.
            const int32_t full = int32_t(std::lround(x * 2147483647.0));
            // 8-bit WAV samples are unsigned around 128: full scale gives 127 + 128 = 255 at the
            // top and -128 + 128 = 0 at the bottom. The wider forms keep the upper bits of the
            // 32-bit value: 0.5 is 0x40000000, which becomes 0x4000 in 16 bits.
            const uint32_t value = bytes == 1 ? uint32_t((full >> 24) + 128) : uint32_t(full) >> (32 - form.bits);
            PutWord(data, value, bytes, form.big);
        }
    }
    std::vector<char> out(form.big ? "RIFX" : "RIFF", (form.big ? "RIFX" : "RIFF") + 4);
    // Holds the place of the RIFF size, which is known and filled in only at the end.
    PutWord(out, 0, 4, form.big);
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    if (form.listFirst)
    {
        out.insert(out.end(), {'L', 'I', 'S', 'T'});
        // The chunk holds "INFOx", five bytes. The zero after them is the pad byte, which the size
        // does not count, so a reader that steps by 5 instead of 6 misses "fmt ".
        PutWord(out, 5, 4, form.big);
        out.insert(out.end(), {'I', 'N', 'F', 'O', 'x', 0});
    }
    out.insert(out.end(), {'f', 'm', 't', ' '});
    const bool extensible = form.tag == 0xFFFE;
    // The basic format takes 16 bytes. The extensible one adds a 2-byte length and the 22 bytes it
    // counts, which makes 40.
    PutWord(out, extensible ? 40 : 16, 4, form.big);
    PutWord(out, uint32_t(form.tag), 2, form.big);
    PutWord(out, uint32_t(form.channels), 2, form.big);
    PutWord(out, 44100, 4, form.big);
    // Bytes a second, then bytes a frame: 16-bit stereo gives 176400 and 4.
    PutWord(out, uint32_t(44100 * form.channels * bytes), 4, form.big);
    PutWord(out, uint32_t(form.channels * bytes), 2, form.big);
    PutWord(out, uint32_t(form.bits), 2, form.big);
    if (extensible)
    {
        // The 22 bytes that follow are 2 of valid bits, 4 of channel mask and 16 of GUID. The mask
        // is left at 0, which assigns no speakers.
        PutWord(out, 22, 2, form.big);
        PutWord(out, uint32_t(form.bits), 2, form.big);
        PutWord(out, 0, 4, form.big);
        // The PCM sub-format: its number, then the fixed tail of the GUID.
        const unsigned char guid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        out.insert(out.end(), guid, guid + 16);
    }
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutWord(out, uint32_t(data.size()), 4, form.big);
    out.insert(out.end(), data.begin(), data.end());
    // The size leaves out the first 8 bytes, the name and the size itself. 3000 frames of plain
    // 16-bit mono make 6044 bytes, so 6036 is written over the zero at offset 4.
    const uint32_t riff = uint32_t(out.size() - 8);
    std::vector<char> size;
    PutWord(size, riff, 4, form.big);
    std::copy(size.begin(), size.end(), out.begin() + 4);
    return out;
}
} // namespace

// A WAV stream read through the caller's callbacks, a thousand bytes a read, decodes each sample
// form as the whole-file decoder does: the frames mixed from the stream are the sample's.
TEST(AudioKitDecoders, AWAVStreamedThroughTheCallersCallbacksPlaysTheFramesOfTheWholeFile)
{
    DecoderSystem system;
    const WAVForm forms[] = {
        {"8-bit", 1, 8, 1, false, false},          {"16-bit stereo", 1, 16, 2, false, false},
        {"24-bit", 1, 24, 1, false, false},        {"32-bit", 1, 32, 1, false, false},
        {"float", 3, 32, 1, false, false},         {"double", 3, 64, 2, false, false},
        {"16-bit RIFX", 1, 16, 1, true, false},    {"24-bit RIFX", 1, 24, 2, true, false},
        {"16-bit extensible", 0xFFFE, 16, 1, false, false}, {"a chunk before fmt", 1, 16, 1, false, true},
    };
    const unsigned kFrames = 3000;
    for (const WAVForm& form : forms)
    {
        SCOPED_TRACE(form.name);
        CallerFile file;
        file.bytes = MakeWAV(form, int(kFrames));
        CreateSoundInfo memory;
        memory.length = unsigned(file.bytes.size());
        memory.suggestedSoundType = kSoundTypeWAV;
        Sound* sample = nullptr;
        ASSERT_EQ(kOK, system->createSound(file.bytes.data(), kModeOpenMemory | kModeCreateSample, &memory, &sample));
        // The whole-file decode is the reference. Its sample is released before the stream is
        // made, so the two are never mixed together.
        const Decoded whole = Play(*system, sample, kFrames);
        sample->release();
        // Two silent results would compare equal, so the reference has to show some level first.
        float peak = 0.0f;
        for (float value : whole.mixed)
            peak = std::max(peak, std::fabs(value));
        EXPECT_GT(peak, 0.5f) << "the ramp reaches full scale, in every form";

        CreateSoundInfo info;
        // A full read of 1000 bytes can end inside a frame: 24-bit mono gives 333 frames and one
        // byte over. The stream has to carry such a rest into the next read.
        info.userData = &file;
        info.suggestedSoundType = kSoundTypeWAV;
        info.fileOpen = &OpenCallerFile;
        info.fileClose = &CloseCallerFile;
        info.fileRead = &ReadCallerFile;
        Sound* stream = nullptr;
        ASSERT_EQ(kOK, system->createSound("download", kModeCreateStream, &info, &stream));
        const Decoded streamed = Play(*system, stream, kFrames);
        EXPECT_EQ(kSoundTypeWAV, streamed.type);
        EXPECT_EQ(form.channels, streamed.channels);
        EXPECT_EQ(44100.0f, streamed.frequency);
        EXPECT_EQ(kFrames, streamed.frames) << "the length the data chunk gives";
        // Sizes first and as an assertion; the contents are then compared as one truth value, so
        // that a mismatch does not print thousands of floats.
        ASSERT_EQ(whole.mixed.size(), streamed.mixed.size());
        EXPECT_TRUE(whole.mixed == streamed.mixed);
        stream->release();
        // Unlike the Vorbis file above, the WAV is read as it plays, so its file is closed by the
        // release.
        EXPECT_EQ(1, file.closes);
    }
}

// A damaged WAV stream is refused when it is made, or plays what its bytes hold and ends there;
// a header that has not all arrived is not ready yet.
TEST(AudioKitDecoders, ADamagedWAVStreamIsRefusedOrEndsWithItsBytes)
{
    DecoderSystem system;
    const WAVForm plain = {"16-bit", 1, 16, 1, false, false};
    const std::vector<char> good = MakeWAV(plain, 3000);
    // Offsets in the plain form: "fmt " at 12, its tag at 20, channels at 22, "data" at 36.
    const auto changed = [&](size_t at, std::vector<char> with) {
        // Works on a fresh copy and writes over bytes in place, so each case has one fault and all
        // other offsets stay valid.
        std::vector<char> bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + std::ptrdiff_t(at));
        return bytes;
    };
    // The good file has 44 bytes of header and 6000 of data. Cut after 2001 bytes of data it holds
    // 1000 frames and half of another, which is dropped. The large chunk size is 0x7FFFFFF0, far
    // past the file's 6044 bytes. A data size of 0 is taken as unknown, so the frames run to the
    // end of the file: 3000.
    const struct
    {
        const char* what;
        std::vector<char> bytes;
        Result made;
        unsigned frames;
    } cases[] = {
        {"not RIFF", changed(0, {'R', 'I', 'F', 'G'}), kErrFormat, 0},
        {"a compressed tag", changed(20, {2, 0}), kErrFormat, 0},
        {"no channels", changed(22, {0, 0}), kErrFormat, 0},
        {"data before fmt", changed(12, {'d', 'a', 't', 'a'}), kErrFormat, 0},
        {"a chunk larger than the file", changed(16, {char(0xF0), char(0xFF), char(0xFF), char(0x7F)}), kErrFormat, 0},
        {"cut inside the header", std::vector<char>(good.begin(), good.begin() + 30), kErrNotReady, 0},
        {"cut inside the data, on half a frame", std::vector<char>(good.begin(), good.begin() + 44 + 2001), kOK, 1000},
        {"a data chunk that gives no size", changed(40, {0, 0, 0, 0}), kOK, 3000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CallerFile file;
        file.bytes = c.bytes;
        if (c.made == kErrNotReady)
        {
            // Still arriving: the reader says so where its bytes stop.
            file.failAt = kErrNotReady;
            file.failAfter = c.bytes.size();
        }
        CreateSoundInfo info;
        info.userData = &file;
        info.suggestedSoundType = kSoundTypeWAV;
        info.fileOpen = &OpenCallerFile;
        info.fileClose = &CloseCallerFile;
        info.fileRead = &ReadCallerFile;
        Sound* stream = nullptr;
        ASSERT_EQ(c.made, system->createSound("download", kModeCreateStream, &info, &stream));
        // A refused stream closes its file at once, a made one when it is released.
        EXPECT_EQ(c.made == kOK ? 0 : 1, file.closes);
        if (c.made != kOK)
            continue;
        Channel* channel = nullptr;
        ASSERT_EQ(kOK, system->playSound(-1, stream, false, &channel));
        // 8192 frames are more than any row holds, so a stream that was made must run out within
        // this mix.
        MixStereo(*system, 8192);
        // Starts as true, so a query that fills nothing in cannot pass for an ended channel.
        bool playing = true;
        channel->isPlaying(&playing);
        EXPECT_FALSE(playing) << "it ended with its bytes";
        // Asked after the playing, when the stream has met its end. The header of the cut file
        // still promises 3000 frames, but the length is now the 1000 that arrived.
        unsigned frames = 0;
        stream->getLength(&frames, kTimeUnitPCM);
        EXPECT_EQ(c.frames, frames);
        stream->release();
        EXPECT_EQ(1, file.closes);
    }
}

namespace
{
// The Ogg pages of a file, each with its header and body.
std::vector<std::vector<unsigned char>> OggPages(const std::vector<char>& file)
{
    // libogg wants the data in a buffer of its own, so the whole file is copied in at once and the
    // pages are taken out until none is left. The loop stops at any result but 1, which covers
    // both the end of the data and bytes that had to be skipped.
    std::vector<std::vector<unsigned char>> pages;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* room = ogg_sync_buffer(&sync, long(file.size()));
    std::memcpy(room, file.data(), file.size());
    ogg_sync_wrote(&sync, long(file.size()));
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1)
    {
        // The page only points into the buffer of the sync state, which ogg_sync_clear frees, so
        // header and body are copied out.
        std::vector<unsigned char> bytes(page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
        pages.push_back(bytes);
    }
    ogg_sync_clear(&sync);
    return pages;
}

// The file as another logical stream: every page under a new serial number, checksums mended.
std::vector<char> WithSerial(const std::vector<char>& file, uint32_t serial)
{
    std::vector<char> out;
    // Taken by value, as each page is changed in place before it is written out.
    for (std::vector<unsigned char> bytes : OggPages(file))
    {
        // The serial number takes bytes 14 to 17 of the page header, lowest byte first.
        for (int i = 0; i < 4; ++i)
            bytes[14 + i] = (unsigned char)(serial >> (8 * i));
        ogg_page page;
        page.header = bytes.data();
        // The fixed header has 27 bytes, and byte 26 counts the segment lengths that follow it.
        // The first page has one, so its header is 28 bytes and its body the other 30 of its 58.
        page.header_len = 27 + bytes[26];
        page.body = bytes.data() + page.header_len;
        page.body_len = long(bytes.size()) - page.header_len;
        // The page checksum covers the serial number too. Left as it was, libogg would drop the
        // page as damaged.
        ogg_page_checksum_set(&page);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}
} // namespace

// Chained Ogg files whose later link fails to open make libvorbisfile lose a whole stream's
// headers; a sound is one stream, so such files are refused before the library reads them. A
// thousand hostile files, chains cut anywhere and single streams with bytes changed (some of them
// called WAV), leave no leak behind (under the sanitizers, LeakSanitizer looks right after them).
TEST(AudioKitDecoders, AThousandHostileOggFilesLeaveNoLeak)
{
    DecoderSystem system;
    const std::vector<char> ogg = FileBytes(kFixtures + "/tone440.ogg");
    ASSERT_GT(ogg.size(), 1000u);
    const std::vector<char> second = WithSerial(ogg, 0x51a1u), third = WithSerial(ogg, 0x51a2u);
    // Equal sizes show that no page was lost when the file was taken apart and put together again.
    ASSERT_EQ(ogg.size(), second.size());
    // A fixed seed and a plain linear congruential step, whose unsigned overflow is defined, give
    // the same thousand files in every run, so a failure named by its number i can be repeated.
    uint32_t state = 215;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    int refusedChains = 0, singles = 0;
    for (int i = 0; i < 1000; ++i)
    {
        std::vector<char> bytes = ogg;
        const bool chain = i % 2 == 0;
        if (chain)
        {
            // Two whole links, then a third cut at any byte (or whole, every 50th).
            bytes.insert(bytes.end(), second.begin(), second.end());
            // The cut is at least 1 and, outside the whole ones, at most one byte short of the
            // full link, so the third link is always begun. Being even, i reaches a multiple of
            // 100 ten times among the 500 chains.
            const size_t cut = i % 100 == 0 ? third.size() : 1 + next() % (third.size() - 1);
            bytes.insert(bytes.end(), third.begin(), third.begin() + std::ptrdiff_t(cut));
        }
        else
        {
            // One to six random bytes are replaced, and one file in four is also cut to between 1
            // byte and its full size.
            for (int k = 1 + int(next() % 6); k > 0; --k)
                bytes[next() % bytes.size()] = char(next());
            if (next() % 4 == 0)
                bytes.resize(1 + next() % bytes.size());
        }
        CreateSoundInfo info;
        info.length = unsigned(bytes.size());
        // Every fourth single stream is called WAV: libsndfile, which reads Ogg through the same
        // libvorbis, must never be handed it.
        if (!chain && i % 4 == 1)
            info.suggestedSoundType = kSoundTypeWAV;
        Sound* sound = nullptr;
        const Result result = system->createSound(bytes.data(), kModeOpenMemory | kModeCreateSample, &info, &sound);
        // A chain must be refused. A changed single stream may be refused or may still decode, so
        // its result is not checked, only that it leaves nothing behind.
        if (chain)
        {
            EXPECT_EQ(kErrFormat, result) << i;
            refusedChains += result == kErrFormat ? 1 : 0;
        }
        else
            singles += 1;
        // Released here, or the sounds that did open could be reported as leaks themselves.
        if (sound != nullptr)
            sound->release();
    }
    EXPECT_EQ(500, refusedChains);
    EXPECT_EQ(500, singles);
#if defined(__SANITIZE_ADDRESS__)
    // The recoverable check returns nonzero when it finds leaks and lets the process go on, so the
    // failure belongs to this test and not to the end of the whole run.
    EXPECT_EQ(0, __lsan_do_recoverable_leak_check()) << "LeakSanitizer found leaks (its report is above)";
#endif
}
