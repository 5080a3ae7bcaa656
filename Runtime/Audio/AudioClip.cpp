/*
 * Turns a clip's source into a kit sound and hands out playback channels for it. The source is a
 * download, a managed reader, a region of a file or bytes in memory; CalculateAudioKitMode and
 * CreateSound test for them in that order. The Init functions record the source and end in
 * LoadSound, which drops the old sound, creates the new one and reads back its properties.
 * CreateChannel then plays it, giving overlapping streams a sound each. The AudioClipPCM and
 * AudioClipFile functions are callbacks that feed the kit script samples and downloaded bytes.
 */
#include "Runtime/Audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptBufferManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Core/Startup/ApplicationFolders.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingThreadAttachment.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/WWW.h"

IMPLEMENT_OBJECT_CLASS(AudioClip)
IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

// The sample format and the sound type are the kit's (0: found from the clip's bytes); the load
// type decompresses, keeps compressed or streams.
const StoredFieldRange kAudioClipRanges[] = {
    StoredWhole("m_Format", AudioKit::kFormatNone, AudioKit::kFormatPCMFloat, AudioKit::kFormatNone),
    StoredWhole("m_Type", AudioKit::kSoundTypeUnknown, AudioKit::kSoundTypeAudioQueue, AudioKit::kSoundTypeUnknown),
    StoredWhole("m_Stream", AudioClip::kDecompressOnLoad, AudioClip::kStreamFromFile, AudioClip::kDecompressOnLoad),
};
REGISTER_STORED_FIELD_RANGES(AudioClip, kAudioClipRanges)

using namespace AudioKit;

namespace
{
const int kSilentClipFrequency = 44100;
const unsigned kBaseMode = kModeLowMemory | kModeMPEGSearch | kModeSoftware | kModeLoopNormal;
const size_t kStreamBufferReserve = 65536;

bool IsTrackerType(int type)
{
    return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M || type == kSoundTypeXM;
}

// Types the kit keeps compressed in memory and decodes as it plays; the others stream from
// memory.
bool KeepsCompressedSample(int type)
{
    return type == 2 || type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeMPEG || type == kSoundTypeS3M ||
           type == kSoundTypeWAV || type == kSoundTypeXM || type == 22;
}

// The playing time of these types does not follow simply from their byte count, so the mode asks
// the kit for accurate time.
bool NeedsAccurateTime(int type)
{
    return IsTrackerType(type) || type == kSoundTypeMPEG;
}

// Gives 0 for a format without a fixed sample width. Callers must test for that before dividing by
// the result.
int BytesPerSample(int format)
{
    switch (format)
    {
    case kFormatPCM8: return 1;
    case kFormatPCM16: return 2;
    case kFormatPCM24: return 3;
    case kFormatPCM32:
    case kFormatPCMFloat: return 4;
    default: return 0;
    }
}

// The sample scaled to the integer range, rounded, and clamped: +1.0 times 2^(bits-1) is one past
// the largest integer and would wrap to the most negative one.
int64_t ToInteger(float sample, int bits)
{
    // With 8 bits the scale is 128: 0.5 becomes 64, -1.0 becomes -128, and +1.0 becomes 128, which
    // is then clamped to 127.
    const double scale = double(int64_t(1) << (bits - 1));
    const double largest = scale - 1.0;
    double value = std::nearbyint(double(sample) * scale);
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here
    // and becomes the lowest value instead of reaching the integer cast.
    if (!(value >= -scale))
        value = -scale;
    if (value > largest)
        value = largest;
    return int64_t(value);
}

// One loop per format: the format is the same for every sample of a lock.
bool ConvertToFloat(const uint8_t* in, unsigned bytes, int format, float* out)
{
    const int width = BytesPerSample(format);
    if (width == 0)
        return false;
    // A trailing part of a sample is dropped: 7 bytes of 16-bit data give 3 samples.
    const unsigned count = bytes / unsigned(width);
    switch (format)
    {
    case kFormatPCM8:
        // 8-bit samples are read as signed, so the byte 0x80 is -128 and gives -1.0.
        for (unsigned i = 0; i < count; ++i)
            out[i] = float(int8_t(in[i])) * (1.0f / 128.0f);
        break;
    case kFormatPCM16:
        for (unsigned i = 0; i < count; ++i)
        {
            int16_t v;
            // Copied rather than read through a cast pointer, since the locked bytes need not be
            // aligned for the wider type.
            std::memcpy(&v, in + size_t(i) * 2, 2);
            out[i] = float(v) * (1.0f / 32768.0f);
        }
        break;
    case kFormatPCM24:
        for (unsigned i = 0; i < count; ++i)
        {
            const uint8_t* p = in + size_t(i) * 3;
            // The three bytes go into the top of a 32-bit word and are shifted back down, which
            // carries the sign along. Bytes 00 00 80 make 0x80000000, then -8388608, and so -1.0;
            // FF FF FF make -1.
            const int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            out[i] = float(double(v) / 8388608.0);
        }
        break;
    case kFormatPCM32:
        for (unsigned i = 0; i < count; ++i)
        {
            int32_t v;
            std::memcpy(&v, in + size_t(i) * 4, 4);
            out[i] = float(double(v) / 2147483648.0);
        }
        break;
    case kFormatPCMFloat: std::memcpy(out, in, size_t(count) * 4); break;
    }
    return true;
}

// The byte count is that of the output, so the input must hold bytes / width floats: 400 bytes of
// 16-bit output consume 200 floats.
void ConvertFromFloat(const float* in, unsigned bytes, int format, uint8_t* out)
{
    const int width = BytesPerSample(format);
    if (width == 0 || format == kFormatPCM24)
        return;
    const unsigned count = bytes / unsigned(width);
    for (unsigned i = 0; i < count; ++i)
    {
        uint8_t* p = out + size_t(i) * width;
        switch (format)
        {
        case kFormatPCM8: p[0] = uint8_t(int8_t(ToInteger(in[i], 8))); break;
        case kFormatPCM16:
        {
            const int16_t v = int16_t(ToInteger(in[i], 16));
            std::memcpy(p, &v, 2);
            break;
        }
        case kFormatPCM32:
        {
            const int32_t v = int32_t(ToInteger(in[i], 32));
            std::memcpy(p, &v, 4);
            break;
        }
        case kFormatPCMFloat: std::memcpy(p, &in[i], 4); break;
        }
    }
}

bool IsInsideFolder(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    std::string root = folder;
    // The closing slash makes the comparison stop at a folder boundary. Without it "/data2/a.wav"
    // would count as lying inside "/data".
    if (root.back() != '/')
        root += '/';
    return path.compare(0, root.size(), root) == 0;
}

// Resource paths come from loaded files, which may come from anywhere: a path may only name a
// file inside the data or the cache folder, without climbing out of it. A relative path lies in
// the data folder. Empty when refused.
std::string ResolveResourcePath(const std::string& path)
{
    // An embedded zero is refused because the path is later passed on as a C string: it would end
    // at the zero, and the file opened would not be the one checked here.
    if (path.empty() || path.find('\0') != std::string::npos || HasParentDirectoryComponent(path))
        return std::string();
    if (path[0] != '/')
    {
        const std::string data = GetAppDataFolder();
        if (data.empty())
            return std::string();
        // For example "sounds/a.wav" becomes that file below the data folder. Parent components
        // were refused above, so the joined path cannot climb out again by them.
        return JoinPath(data, path);
    }
    if (IsInsideFolder(path, GetAppDataFolder()) || IsInsideFolder(path, GetTemporaryCachePath()))
        return path;
    return std::string();
}

// The downloads that clips play while they arrive: such a download cannot be seeked. The kit
// names only the download to the file callbacks, so the clip's side is kept here.
std::mutex gDownloadStreamsLock;
std::vector<const WWW*> gDownloadStreams;

// Adding does not look for an existing entry, and removing takes out one entry, so each call with
// true needs its own call with false. Removing a download that is not listed does nothing.
void SetDownloadStream(const WWW* download, bool stream)
{
    std::lock_guard<std::mutex> lock(gDownloadStreamsLock);
    auto at = std::find(gDownloadStreams.begin(), gDownloadStreams.end(), download);
    if (stream)
        gDownloadStreams.push_back(download);
    else if (at != gDownloadStreams.end())
        gDownloadStreams.erase(at);
}

// Asked by AudioClipFileOpen, which receives nothing but the download's address. The lock lets it
// ask from another thread than the one changing the list.
bool IsDownloadStreamed(const WWW* download)
{
    std::lock_guard<std::mutex> lock(gDownloadStreamsLock);
    return std::find(gDownloadStreams.begin(), gDownloadStreams.end(), download) != gDownloadStreams.end();
}

// The read cursor of one open download.
struct DownloadCursor
{
    // A plain pointer without a reference of its own: the clip's reference must keep the download
    // alive for as long as the kit has the file open.
    WWW* download;
    unsigned position;
    // Estimated once, when the file is opened, and not updated as more bytes arrive. It is the
    // size told to the kit and the upper limit for seeks.
    unsigned expectedSize;
    bool stream;
};
} // namespace

// Looks for stored audio bytes that end too early and, if it finds such a cut, reports how many
// bytes there should have been and what says so. Raw PCM is judged by its sample width and WAV by
// its chunk sizes. Data of other types is not judged and returns the cut as constructed.
StoredAudioDataCut FindStoredAudioDataCut(const std::vector<uint8_t>& data, int type, int format)
{
    StoredAudioDataCut cut;
    const size_t size = data.size();
    if (type == kSoundTypeRaw)
    {
        const size_t width = size_t(BytesPerSample(format));
        if (width > 1 && size % width != 0)
        {
            // Rounds up to the next whole sample: 7 bytes of 16-bit data need 7 + 2 - 1 = 8.
            cut.needed = uint64_t(size + width - size % width);
            cut.by = "sample width";
        }
        return cut;
    }
    if (type != kSoundTypeWAV && type != kSoundTypeUnknown)
        return cut;
    const uint8_t* bytes = data.data();
    // The size test comes first and protects the comparisons after it, which read up to byte 12;
    // an empty vector may even have a null data pointer.
    if (size < 12 || (std::memcmp(bytes, "RIFF", 4) != 0 && std::memcmp(bytes, "RIFX", 4) != 0) || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return cut;
    const bool bigEndian = bytes[3] == 'X';
    // Bytes past the last chunk are kept (a file may carry them); the stated size of each chunk must
    // be there, all but the padding byte after an odd one. A data chunk of size 0 or all ones runs
    // to the end of the file (a writer that streamed it), as the decoder reads it.
    for (uint64_t at = 12; at + 8 <= size;)
    {
        // The size follows the four-character chunk name. RIFX files store it with the high byte
        // first, RIFF files with the low byte first.
        const uint8_t* word = bytes + at + 4;
        const uint32_t chunk = bigEndian ? uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8 | word[3]
                                         : uint32_t(word[3]) << 24 | uint32_t(word[2]) << 16 | uint32_t(word[1]) << 8 | word[0];
        const bool samples = std::memcmp(bytes + at, "data", 4) == 0;
        if (samples && (chunk == 0 || chunk == 0xFFFFFFFFu))
            break;
        // Counted in 64 bits, so a chunk size near 4 GB cannot wrap round and look as if it
        // fitted. A data chunk at 36 stating 1000 bytes ends at 1044; a file of 900 bytes is then
        // reported as needing 1044.
        const uint64_t end = at + 8 + chunk;
        if (end > size)
        {
            cut.needed = end;
            cut.by = "WAV header";
            break;
        }
        // Chunks start at even offsets, so an odd size is followed by one padding byte. A 5-byte
        // chunk at 12 ends at 25 and the next one starts at 26.
        at = end + (chunk & 1u);
    }
    return cut;
}

// The load state starts at 3, not loaded. LoadSound and SetSound change it to 0 once there is a
// sound, and ReadyToPlay relies on it for downloads.
AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_Frequency(0),
      m_Type(0),
      m_Format(0),
      m_Channels(0),
      m_3D(true),
      m_UseHardware(false),
      m_BitsPerSample(0),
      m_LoadType(kDecompressOnLoad),
      m_ResourceOffset(0),
      m_ResourceSize(0),
      m_Download(nullptr),
      m_FromDownload(false),
      m_DownloadStream(false),
      m_Sound(nullptr),
      m_LoadState(3)
{
}

AudioClip::~AudioClip()
{
    // The sounds go before the download: an open sound may still read through a DownloadCursor,
    // which points at the download without holding a reference.
    Cleanup();
    ReleaseDownload();
}

void AudioClip::ReleaseDownload()
{
    if (m_Download != nullptr)
    {
        // Taken off the list while the reference is still held. The list knows downloads by
        // address alone, so a stale entry could later match a new download at the same address.
        if (m_DownloadStream)
            SetDownloadStream(m_Download, false);
        m_Download->Release();
        m_Download = nullptr;
    }
}

void AudioClip::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Bit 2: the loading thread already made the sound.
    if ((awakeMode & 2) == 0)
        LoadSound();
}

// Makes the sound on the loading thread. AwakeAfterLoad must then be called with bit 2 set, or it
// would drop this sound and make it a second time.
void AudioClip::AwakeAfterLoadThreaded()
{
    LoadSound();
}

// Chooses how the kit opens and keeps the sound. The tests run from the most specific source to
// the plain memory case, so the load type matters only when the bytes are the clip's own. Other
// methods test the stream bit of the result to decide who owns the sounds and how playback starts,
// so a change here affects LoadSound, CreateSound and CreateChannel too.
unsigned AudioClip::CalculateAudioKitMode() const
{
    unsigned mode = kBaseMode | (m_3D ? kMode3D : kMode2D);
    if (m_FromDownload)
        mode |= kModeCreateStream;
    else if (m_ScriptClip)
        mode |= kModeOpenUser | (m_ScriptStream ? kModeCreateStream : 0u);
    else if (IsFromResourceFile())
        mode |= kModeCreateStream;
    else if (m_LoadType == kCompressedInMemory)
        mode |= kModeOpenMemory | (KeepsCompressedSample(m_Type) ? kModeCreateCompressedSample : kModeCreateStream);
    else
        mode |= kModeOpenMemory;
    if (NeedsAccurateTime(m_Type))
        mode |= kModeAccurateTime;
    return mode;
}

CreateSoundInfo AudioClip::FillCreateInfo() const
{
    CreateSoundInfo info;
    info.size = 136;
    info.suggestedSoundType = m_Type;
    info.format = m_Format;
    info.length = unsigned(m_AudioData.size());
    info.defaultFrequency = m_Frequency;
    info.channels = m_Channels;
    // Given at creation as well as by setUserData afterwards, so that a PCM callback made while
    // the sound is still being created can already find its clip.
    info.userData = const_cast<AudioClip*>(this);
    if (m_ScriptClip)
    {
        // The length is in bytes, four for each float: 44100 samples of 2 channels give 352800.
        // InitUserClip refuses clips for which this would pass the 32-bit limit.
        info.length = unsigned(m_Channels) * unsigned(m_ScriptLength) * 4u;
        info.pcmReadCallback = &AudioClipPCMReadCallback;
        info.pcmSetPositionCallback = &AudioClipPCMSetPositionCallback;
    }
    else if (IsFromResourceFile())
    {
        info.length = m_ResourceSize;
        info.fileOffset = m_ResourceOffset;
    }
    return info;
}

// Makes a new sound from the clip's current source and returns it without storing it; the caller
// must store or release it. Null means that there is no manager, no data yet, a refused path or a
// failure in the kit.
Sound* AudioClip::CreateSound()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    if (m_FromDownload)
    {
        // A download that is not played while it arrives must be complete first. Returning before
        // any kit call leaves no error code, so LoadSound gives no warning for the wait.
        if (m_Download == nullptr || (!m_DownloadStream && !m_Download->IsDone()))
            return nullptr;
        return manager->CreateAudioKitSoundFromWWW(*m_Download, m_3D, m_Type, m_Format, m_Frequency, m_Channels, m_DownloadStream);
    }
    const unsigned mode = CalculateAudioKitMode();
    if (m_ScriptClip)
    {
        // The shared arrays exist before the kit can call the reader, so the mixer thread never
        // makes them; a restart of the kit made new ones.
        m_ScriptBuffers = &manager->GetScriptBufferManager();
        return manager->CreateAudioKitSound(GetName(), FillCreateInfo(), mode, m_UseHardware);
    }
    if (IsFromResourceFile())
    {
        // Checked on each creation rather than when the path is stored, so paths that arrive by
        // loading go through the same test as those from InitFromFileRegion.
        const std::string path = ResolveResourcePath(m_ResourcePath);
        if (path.empty())
        {
            ErrorStringObject(FormatString("The audio clip's file lies outside the data and cache folders: %s", m_ResourcePath.c_str()),
                              GetInstanceID());
            return nullptr;
        }
        return manager->CreateAudioKitSound(path.c_str(), FillCreateInfo(), mode, m_UseHardware);
    }
    if (m_AudioData.empty())
        return nullptr;
    // In the memory modes the kit takes this argument as the address of the data, not as a name,
    // and info.length tells it where the data ends. A streamed sound goes on reading these bytes,
    // so they must stay in place while it lives.
    Sound* sound = manager->CreateAudioKitSound(reinterpret_cast<const char*>(m_AudioData.data()), FillCreateInfo(), mode, m_UseHardware);
    // The kit holds its own decoded or compressed copy of a sound that does not stream. The bytes
    // go only where the clip's file can give them again when the kit restarts (a new output rate or
    // speaker mode): a clip made in memory keeps them, or it would be silent after the restart.
    if (sound != nullptr && (mode & kModeCreateStream) == 0 && IsPersistent())
        std::vector<uint8_t>().swap(m_AudioData);
    return sound;
}

// Takes the properties from the sound itself. A type or format already known is kept and only 0 is
// filled in, while channels, bits, frequency and the 3D flag are overwritten by what the kit
// reports.
void AudioClip::ReadSoundInfo()
{
    if (m_Sound == nullptr)
        return;
    int type = 0, format = 0, channels = 0, bits = 0;
    m_Sound->getFormat(&type, &format, &channels, &bits);
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    m_Channels = channels;
    m_BitsPerSample = bits;
    float frequency = 0;
    m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
    m_Frequency = int(frequency);
    unsigned mode = 0;
    m_Sound->getMode(&mode);
    m_3D = (mode & kMode3D) != 0;
}

// The one place where a source becomes the clip's current sound; it may be called again at any
// time to start over. It returns false, with no sound held, when CreateSound gives none.
bool AudioClip::LoadSound()
{
    Cleanup();
    AudioManager* manager = GetAudioManagerPtr();
    // Clears what earlier clips left behind, so that the code tested below can only come from this
    // attempt.
    if (manager != nullptr)
        manager->ClearLastError();
    m_Sound = CreateSound();
    if (m_Sound == nullptr)
    {
        // Bytes the kit could not decode (garbage, a cut or unknown file) leave a silent clip,
        // which says so once, by its name.
        // A download still under way is no failure: its bytes are decoded once they are there.
        if (manager != nullptr && manager->GetLastErrorCode() != 0 && manager->GetLastErrorCode() != AudioKit::kErrNotReady &&
            !m_ScriptClip && !m_UndecodableWarned)
        {
            m_UndecodableWarned = true;
            WarningStringObject(FormatString("The audio clip '%s'%s could not be decoded (%s); it stays silent", GetName(),
                                             m_StoredFile.InFilePhrase().c_str(), manager->GetLastErrorText().c_str()),
                                GetInstanceID());
        }
        return false;
    }
    m_LoadState = 0;
    // The PCM callbacks find their clip through this pointer.
    m_Sound->setUserData(this);
    // Worked out before ReadSoundInfo, which can replace an unknown type and thereby change the
    // computed mode. The answer has to describe the sound just created.
    const bool streams = (CalculateAudioKitMode() & kModeCreateStream) != 0;
    // Puts the first stream into the pool that CreateChannel searches, with no channel yet. From
    // here on m_Sound is the same object as the first instance's sound and must be released only
    // once. Hardware and download streams stay out, as CreateChannel remakes those for each
    // playback.
    if (streams && !m_UseHardware && !m_DownloadStream)
        m_Instances.push_back(Instance{m_Sound, nullptr, 0});
    ReadSoundInfo();
    if (m_UseHardware && streams)
    {
        // Hardware streams are made for each playback.
        m_Sound->release();
        // The properties read above remain and the call still counts as a success, although the
        // clip now holds no sound.
        m_Sound = nullptr;
    }
    return true;
}

// Stops and releases what the clip plays but keeps the source, so LoadSound can build the sound
// again. It may be called repeatedly, as the pointers and the list are emptied.
void AudioClip::Cleanup()
{
    // Closing the kit frees the shared arrays with the sounds.
    m_ScriptBuffers = nullptr;
    if (!m_Instances.empty())
    {
        for (Instance& instance : m_Instances)
        {
            if (instance.channel != nullptr)
                instance.channel->stop();
            if (instance.sound != nullptr)
                instance.sound->release();
        }
        m_Instances.clear();
    }
    else if (m_Sound != nullptr)
        m_Sound->release();
    m_Sound = nullptr;
}

// Makes the sound again from whatever source the clip still has. A clip with no source left that
// is not persistent has nothing to load from, and nothing happens.
void AudioClip::Reload()
{
    if (!m_AudioData.empty() || m_FromDownload || m_ScriptClip || IsFromResourceFile())
        LoadSound();
    else if (PersistentManager* persistent = IsPersistent() ? GetPersistentManagerPtr() : nullptr)
        // Its bytes went after decoding; its file has them (and the load makes the sound again).
        persistent->ReloadObjectFromDisk(*this);
}

// Only downloads can be unready. Until one has loaded, each call tries LoadSound again, so
// repeated calls are what turn a finished download into a sound.
bool AudioClip::ReadyToPlay()
{
    if (!m_FromDownload || m_LoadState == 0)
        return true;
    if (LoadSound())
    {
        m_LoadState = 0;
        return true;
    }
    m_LoadState = 3;
    return false;
}

// Starts a playback for the source and returns its channel, or null. A sound that does not stream
// is shared by all playbacks. A stream has a single read position, so each simultaneous playback
// needs a sound of its own: pooled for ordinary streams, made anew for hardware and download
// streams.
Channel* AudioClip::CreateChannel(AudioSource* source)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return nullptr;
    const unsigned mode = CalculateAudioKitMode();
    Channel* channel = nullptr;
    if ((mode & kModeCreateStream) == 0)
    {
        if (m_Sound != nullptr)
            channel = manager->PlaySound(m_Sound, true);
    }
    else if (m_DownloadStream)
    {
        // A streamed download cannot be rewound, so a new sound is opened, whose cursor starts
        // again at byte 0. Releasing the old one means that such a clip has one playback at a
        // time.
        if (m_Sound != nullptr)
            m_Sound->release();
        m_Sound = CreateSound();
        if (m_Sound != nullptr)
            channel = manager->PlaySound(m_Sound, true);
    }
    else if (m_UseHardware)
    {
        if (m_Sound != nullptr)
            m_Sound->release();
        m_Sound = CreateSound();
        if (m_Sound != nullptr)
            channel = manager->PlaySound(m_Sound, true);
    }
    else
    {
        for (Instance& instance : m_Instances)
        {
            if (instance.channel != nullptr)
            {
                bool playing = false, paused = false;
                // A channel that no longer answers both questions counts as ended. A paused one is
                // still in use, because its source may resume it, and its stream must not be taken
                // over.
                const bool live = instance.channel->isPlaying(&playing) == kOK && instance.channel->getPaused(&paused) == kOK;
                if (live && (playing || paused))
                    continue;
                // The playback on this stream ended: its source lets go of the channel first.
                Channel* finished = instance.channel;
                instance.channel = nullptr;
                // The owner is kept as an ID and looked up here because the source may have been
                // destroyed since. The type check must come before the cast.
                if (Object* owner = DerefInstanceID(instance.ownerID); owner != nullptr && owner->IsDerivedFrom(AudioSource::kClassID))
                    static_cast<AudioSource*>(owner)->StopChannel(finished);
            }
            Channel* made = nullptr;
            // A failed start leaves the instance free and the search goes on with the next one.
            if (manager->GetSystem()->playSound(-1, instance.sound, true, &made) == kOK && made != nullptr)
            {
                instance.channel = made;
                instance.ownerID = source != nullptr ? source->GetInstanceID() : 0;
                channel = made;
                break;
            }
        }
        // Every pooled stream is busy or failed to start, so the pool grows by one. Two
        // overlapping playbacks leave two instances; a third that begins after the first has ended
        // reuses that one's sound.
        if (channel == nullptr)
        {
            Sound* sound = CreateSound();
            if (sound != nullptr)
            {
                sound->setUserData(this);
                channel = manager->PlaySound(sound, true);
                // Added even if the playback did not start: the pool then owns the sound, so
                // Cleanup releases it and a later call can try it again.
                m_Instances.push_back(Instance{sound, channel, source != nullptr ? source->GetInstanceID() : 0});
            }
        }
    }
    if (channel != nullptr)
    {
        channel->setMode(m_3D ? kMode3D : kMode2D);
        // Lets code that has only the channel find the source that plays it.
        channel->setUserData(source);
    }
    return channel;
}

// Changes the sound for later playbacks and also the channels of pooled streams already playing,
// which had their mode set when they were created.
void AudioClip::Set3D(bool threeD)
{
    m_3D = threeD;
    const unsigned mode = threeD ? kMode3D : kMode2D;
    if (m_Sound != nullptr)
        m_Sound->setMode(mode);
    for (Instance& instance : m_Instances)
        if (instance.channel != nullptr)
            instance.channel->setMode(mode);
}

// Takes over ownership: Cleanup will release the sound given here. Null just leaves the clip
// without one.
void AudioClip::SetSound(Sound* sound)
{
    Cleanup();
    m_Sound = sound;
    if (m_Sound == nullptr)
        return;
    m_LoadState = 0;
    ReadSoundInfo();
    m_Sound->setUserData(this);
}

// Attaches the clip to a download and tries to load it at once. The result says whether the
// download was accepted, not whether a sound exists: with too few bytes the clip waits and
// ReadyToPlay tries again. A type of 0 is looked up from the URL's extension.
bool AudioClip::InitWWWStream(WWW& download, bool stream, int type)
{
    const std::string url = download.GetUrl() != nullptr ? download.GetUrl() : "";
    const std::string extension = ToLower(GetFileExtension(url));
    if (type == 0)
        type = GetAudioTypeFromExtension(extension.c_str());
    m_Type = type;
    if (type == 0)
    {
        ErrorStringObject(FormatString("Unable to determine the audio type from the URL (%s) . Please specify the type.", url.c_str()),
                          GetInstanceID());
        return false;
    }
    if (stream && IsTrackerType(type))
    {
        ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.",
                          GetInstanceID());
        return false;
    }
    if (type == kSoundTypeOggVorbis)
    {
        ErrorStringObject(FormatString("Streaming of '%s' on this platform is not supported", extension.c_str()), GetInstanceID());
        return false;
    }
    ReleaseDownload();
    // Held until ReleaseDownload, because the sound keeps reading from the download after this
    // call returns.
    download.Retain();
    m_Download = &download;
    m_FromDownload = true;
    m_DownloadStream = stream;
    // Must come before LoadSound: opening the sound runs AudioClipFileOpen, which looks the
    // download up in this list to decide whether seeking is allowed.
    if (stream)
        SetDownloadStream(&download, true);
    {
        std::lock_guard<std::mutex> lock(m_StreamLock);
        m_StreamBuffer.reserve(kStreamBufferReserve);
    }
    LoadSound();
    return true;
}

// Copies the bytes, so the caller may free them on return; null empties the clip's data. Frequency
// and channels are not parameters: raw PCM, which cannot describe itself, needs them set on the
// clip beforehand.
bool AudioClip::InitFromMemory(const uint8_t* bytes, size_t byteCount, bool threeD, bool useHardware, int loadType, bool fromDownload,
                               int type, int format)
{
    m_3D = threeD;
    m_UseHardware = useHardware;
    m_LoadType = loadType;
    m_FromDownload = fromDownload;
    m_Type = type;
    m_Format = format;
    if (bytes != nullptr)
        m_AudioData.assign(bytes, bytes + byteCount);
    else
        m_AudioData.clear();
    return LoadSound();
}

bool AudioClip::InitUserClip(const char* name, int lengthSamples, int channels, int frequency, bool threeD, bool stream)
{
    // The kit's buffer holds channels x lengthSamples floats, and its length is a 32-bit count.
    if (int64_t(std::max(0, channels)) * int64_t(std::max(0, lengthSamples)) * 4 > INT32_MAX)
    {
        ErrorStringObject(FormatString("A clip of %d samples of %d channels holds more than 2147483647 bytes and cannot be made",
                                       lengthSamples, channels),
                          GetInstanceID());
        return false;
    }
    // Clears every other kind of source, because the mode and creation tests would let a leftover
    // download win over the script reader.
    Cleanup();
    ReleaseDownload();
    m_FromDownload = m_DownloadStream = false;
    m_ResourcePath.clear();
    m_AudioData.clear();
    m_UseHardware = false;
    m_LoadType = kDecompressOnLoad;
    m_Type = 0;
    m_ScriptClip = true;
    m_ScriptLength = std::max(0, lengthSamples);
    m_ScriptStream = stream;
    m_Channels = channels;
    m_Frequency = frequency;
    m_3D = threeD;
    m_Format = kFormatPCMFloat;
    m_BitsPerSample = 32;
    SetName(name != nullptr ? name : "");
    // Must come before LoadSound, since the kit may ask for samples as soon as the sound is being
    // made.
    CacheScriptCallbacks();
    return LoadSound();
}

// Looks up the managed methods ahead of time, so the callbacks need no lookup on the kit's
// threads. The current domain is remembered because those threads have to be attached to it.
// Without a managed object both methods stay null and the callbacks do nothing.
void AudioClip::CacheScriptCallbacks()
{
    m_ScriptDomain = mono_domain_get();
    m_PCMReaderMethod = m_PCMSetPositionMethod = nullptr;
    if (GetCachedScriptingObject() == nullptr)
        return;
    ScriptingMethodCache& methods = GetMonoManager().GetMethodCache();
    m_PCMReaderMethod = methods.FindMethodByNames("VaravEngine.dll", "VaravEngine", "AudioClip", "InvokePCMReaderCallback_Internal", 0);
    m_PCMSetPositionMethod =
        methods.FindMethodByNames("VaravEngine.dll", "VaravEngine", "AudioClip", "InvokePCMSetPositionCallback_Internal", 0);
}

// Prepares the current thread for managed code. On the main thread nothing is needed and attached
// is false. On success with attached true the caller must detach when done; on failure it must
// return without detaching.
bool AudioClip::EnterScriptCall(bool& attached) const
{
    attached = !CurrentThread::IsMainThread();
    return !attached || AttachThreadToScripting(m_ScriptDomain) != 0;
}

void AudioClip::ReadScriptSamples(float* out, unsigned count)
{
    ManagedObjectWrapper* self = GetCachedScriptingObject();
    if (m_PCMReaderMethod == nullptr || m_ScriptBuffers == nullptr || self == nullptr || out == nullptr)
        return;
    bool attached = false;
    // With every attachment slot taken the reader must not run on this thread: the kit keeps
    // what its buffer holds.
    if (!EnterScriptCall(attached))
        return;
    // A request larger than the shared array goes to the reader in pieces of whole frames.
    const uintptr_t channels = uintptr_t(std::max(1, m_Channels));
    // Whole frames only, so no frame is split between two reader calls. With a capacity of 4096
    // and 3 channels a piece is 4095 floats; a request for 10000 then goes out as 4095, 4095 and
    // 1810. If not even one frame fits, the piece is 0 and the loop does not run.
    const uintptr_t piece = m_ScriptBuffers->GetPCMCapacity() / channels * channels;
    float* elements = m_ScriptBuffers->PCMElements();
    for (uintptr_t done = 0; piece > 0 && done < count;)
    {
        const uintptr_t n = std::min<uintptr_t>(piece, count - done);
        MonoArray* array = m_ScriptBuffers->GetPCMReadArray(n);
        if (array == nullptr)
            break;
        // The array is shared by every clip: a reader that writes nothing gives silence, not the
        // samples of the clip read before it.
        std::fill(elements, elements + n, 0.0f);
        ScriptingInvocation invocation(m_PCMReaderMethod);
        invocation.object = self;
        invocation.objectInstanceIDContextForException = GetInstanceID();
        invocation.arguments.PushArray(array);
        MonoObject* exception = nullptr;
        invocation.Execute(&exception);
        // A reader that threw wrote who knows what: the piece plays silence rather than what the
        // kit's buffer held before (the exception is logged by the invocation).
        if (exception == nullptr)
            std::memcpy(out + done, elements, n * sizeof(float));
        else
            std::fill(out + done, out + done + n, 0.0f);
        done += n;
    }
    if (attached)
        DetachThreadFromScripting();
}

// Tells the managed side where the kit will read next. It follows the same attach and detach
// pattern as ReadScriptSamples.
void AudioClip::SetScriptPosition(unsigned position)
{
    ManagedObjectWrapper* self = GetCachedScriptingObject();
    if (m_PCMSetPositionMethod == nullptr || self == nullptr)
        return;
    bool attached = false;
    if (!EnterScriptCall(attached))
        return;
    ScriptingInvocation invocation(m_PCMSetPositionMethod);
    invocation.object = self;
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.arguments.PushInt(int32_t(position));
    MonoObject* exception = nullptr;
    invocation.Execute(&exception);
    if (attached)
        DetachThreadFromScripting();
}

Result AudioClipPCMReadCallback(Sound* sound, void* data, unsigned length)
{
    void* user = nullptr;
    // The kit counts in bytes and the reader in floats, hence the division by 4. Without a clip
    // the buffer is left as it is, and the kit is told that all went well.
    if (sound != nullptr && sound->getUserData(&user) == kOK && user != nullptr)
        static_cast<AudioClip*>(user)->ReadScriptSamples(static_cast<float*>(data), length / 4);
    return kOK;
}

Result AudioClipPCMSetPositionCallback(Sound* sound, int, unsigned position, unsigned)
{
    void* user = nullptr;
    if (sound != nullptr && sound->getUserData(&user) == kOK && user != nullptr)
        static_cast<AudioClip*>(user)->SetScriptPosition(position);
    return kOK;
}

// Records the region without reading it; the kit opens the file itself and starts at the offset.
// The path is checked in CreateSound, so a refused one shows up here as false.
bool AudioClip::InitFromFileRegion(const std::string& path, unsigned offset, unsigned size, int type, bool threeD)
{
    m_ResourcePath = path;
    m_ResourceOffset = offset;
    m_ResourceSize = size;
    m_LoadType = kStreamFromFile;
    m_Type = type;
    m_3D = threeD;
    m_AudioData.clear();
    return LoadSound();
}

// Counts frames, not single values: a stereo second at 44100 Hz is 44100.
unsigned AudioClip::GetSampleCount() const
{
    if (m_Sound == nullptr)
    {
        // Raw PCM the kit has not been given yet (no audio device in this run) still has a length.
        const int width = BytesPerSample(m_Format);
        // For example 44100 bytes of 16-bit mono make 22050 frames. Compressed data has no such
        // rule and gives 0.
        if (m_Type == kSoundTypeRaw && width > 0 && m_Channels > 0)
            return unsigned(m_AudioData.size() / (size_t(width) * size_t(m_Channels)));
        return 0;
    }
    unsigned length = 0;
    m_Sound->getLength(&length, kTimeUnitPCM);
    return length;
}

float AudioClip::GetLengthSeconds() const
{
    unsigned milliseconds = 0;
    if (m_Sound != nullptr)
        m_Sound->getLength(&milliseconds, kTimeUnitMilliseconds);
    else if (m_Frequency > 0)
        milliseconds = unsigned(uint64_t(GetSampleCount()) * 1000u / uint64_t(m_Frequency));
    return float(milliseconds) / 1000.0f;
}

bool AudioClip::IsStream() const
{
    if (m_Sound == nullptr)
        return false;
    unsigned mode = 0;
    m_Sound->getMode(&mode);
    return (mode & kModeCreateStream) != 0;
}

// Copies decoded samples out as floats, channels interleaved; the output must have room for frames
// x channels values. Nothing is written for a missing sound, a stream, a negative offset or a
// failed lock, and the last three lock-related paths report an error.
void AudioClip::GetData(float* out, int frames, int offsetFrames)
{
    if (m_Sound == nullptr || out == nullptr || frames <= 0 || offsetFrames < 0)
        return;
    if (IsStream())
    {
        ErrorStringObject("Cannot get data from streamed sample", GetInstanceID());
        return;
    }
    const unsigned count = GetSampleCount();
    if (unsigned(frames) > count)
    {
        WarningStringObject(FormatString("Data longer than the AudioClip: %s. %i sample(s) copied", GetName(), int(count)), GetInstanceID());
        frames = int(count);
    }
    const unsigned width = unsigned(BytesPerSample(m_Format));
    const unsigned frameBytes = width * unsigned(m_Channels);
    // In bytes, as the lock expects: 100 frames of 16-bit stereo are 400.
    const unsigned requested = unsigned(frames) * frameBytes;
    // Counted wide: a far offset of a wide frame would wrap into the sound in 32 bits.
    const uint64_t offsetBytes = uint64_t(offsetFrames) * frameBytes;
    if (offsetBytes > 0xFFFFFFFFu)
    {
        ErrorStringObject(ErrorText(kErrInvalidParam), GetInstanceID());
        return;
    }
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstLength = 0, secondLength = 0;
    const Result result = m_Sound->lock(unsigned(offsetBytes), requested, &first, &second, &firstLength, &secondLength);
    if (result != kOK)
    {
        ErrorStringObject(ErrorText(result), GetInstanceID());
        return;
    }
    bool converted = true;
    if (second != nullptr)
    {
        // The lock may return the range in two parts. Together they must not exceed the request,
        // because the output was sized for that much.
        if (uint64_t(firstLength) + secondLength > requested)
            WarningStringObject(FormatString("Array can not hold the number of samples (%d)", int(firstLength + secondLength - requested)),
                                GetInstanceID());
        else
        {
            converted = ConvertToFloat(static_cast<const uint8_t*>(first), firstLength, m_Format, out);
            // The second part continues where the first ended: 300 bytes of 16-bit data put it at
            // float 150. For a format of width 0 the first conversion has already failed, so the
            // division is not reached.
            converted = converted && ConvertToFloat(static_cast<const uint8_t*>(second), secondLength, m_Format, out + firstLength / width);
        }
    }
    else
        converted = ConvertToFloat(static_cast<const uint8_t*>(first), firstLength, m_Format, out);
    if (!converted)
        ErrorStringObject("Conversion from this format NOT supported", GetInstanceID());
    // Reached after a failed conversion too, since every successful lock needs its unlock.
    m_Sound->unlock(first, second, firstLength, secondLength);
}

// The reverse of GetData: writes interleaved floats into the sound in its own format. Data
// reaching past the end is cut off with a warning and the part that fits is written.
void AudioClip::SetData(const float* in, int frames, int offsetFrames)
{
    if (m_Sound == nullptr || in == nullptr || frames <= 0 || offsetFrames < 0)
        return;
    if (IsStream())
    {
        ErrorStringObject("Cannot set data on streamed sample", GetInstanceID());
        return;
    }
    const unsigned count = GetSampleCount();
    if (uint64_t(offsetFrames) + unsigned(frames) > count)
    {
        // With 1000 frames in the clip, 200 frames written at offset 900 keep 100 and discard 100.
        // An offset at or past the end keeps 0, and the function returns before locking.
        const int kept = offsetFrames < int(count) ? int(count) - offsetFrames : 0;
        WarningStringObject(FormatString("Data too long to fit the audioclip: %s. %i sample(s) discarded", GetName(), frames - kept),
                            GetInstanceID());
        frames = kept;
        if (frames == 0)
            return;
    }
    const unsigned width = unsigned(BytesPerSample(m_Format));
    const unsigned frameBytes = width * unsigned(m_Channels);
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstLength = 0, secondLength = 0;
    const Result result =
        m_Sound->lock(unsigned(offsetFrames) * frameBytes, unsigned(frames) * frameBytes, &first, &second, &firstLength, &secondLength);
    if (result != kOK)
    {
        ErrorStringObject(ErrorText(result), GetInstanceID());
        return;
    }
    ConvertFromFloat(in, firstLength, m_Format, static_cast<uint8_t*>(first));
    // The width test protects the division that finds where the second part's input begins.
    if (second != nullptr && width != 0)
        ConvertFromFloat(in + firstLength / width, secondLength, m_Format, static_cast<uint8_t*>(second));
    m_Sound->unlock(first, second, firstLength, secondLength);
}

// Judges by the extension alone and mirrors InitWWWStream, which refuses Ogg Vorbis: "a.wav" is
// supported, while "a.ogg" and a name without an extension are not.
bool IsAudioFormatSupported(const char* path)
{
    const int type = GetAudioTypeFromExtension(GetFileExtension(path != nullptr ? path : "").c_str());
    return type != 0 && type != kSoundTypeOggVorbis;
}

Result AudioClipFileOpen(const char* name, int, unsigned* fileSize, void** handle, void** userData)
{
    // For these sounds the name is not text: it carries the address of the download, which is cast
    // back here.
    WWW* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (download == nullptr || handle == nullptr || userData == nullptr)
        return kErrInvalidParam;
    const bool stream = IsDownloadStreamed(download);
    download->LockPartialData();
    const size_t received = download->GetPartialSize();
    // An empty download has nothing for the kit to examine. The not-ready code also keeps
    // LoadSound from warning, so the open can be tried again later.
    if (received == 0)
    {
        download->UnlockPartialData();
        return kErrNotReady;
    }
    // A download that does not know its length yet reports no progress: what has arrived is all
    // that can be promised.
    const float progress = download->GetProgress();
    // The full size is projected from the progress: 1000 bytes at 0.25 give 4000. The next test
    // caps it to what an unsigned holds, and its negated form would catch NaN as well.
    double expected = progress > 0.0f ? double(received) / double(progress) : double(received);
    if (!(expected <= double(std::numeric_limits<unsigned>::max())))
        expected = double(std::numeric_limits<unsigned>::max());
    DownloadCursor* cursor = new DownloadCursor{download, 0, unsigned(expected), stream};
    if (fileSize != nullptr)
        *fileSize = cursor->expectedSize;
    *handle = download;
    *userData = cursor;
    download->UnlockPartialData();
    return kOK;
}

// Frees the cursor made by AudioClipFileOpen. The download itself is left alone, as its reference
// belongs to the clip.
Result AudioClipFileClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return kErrInvalidParam;
    delete static_cast<DownloadCursor*>(userData);
    return kOK;
}

Result AudioClipFileRead(void* handle, void* buffer, unsigned size, unsigned* bytesRead, void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return kErrInvalidParam;
    DownloadCursor& cursor = *static_cast<DownloadCursor*>(userData);
    if (bytesRead != nullptr)
        *bytesRead = 0;
    WWW& download = *cursor.download;
    download.LockPartialData();
    const size_t received = download.GetPartialSize();
    // A seek may have gone beyond what has arrived. Tested before the subtraction below, which is
    // unsigned and would wrap to a huge count.
    if (received < cursor.position)
    {
        download.UnlockPartialData();
        return kErrNotReady;
    }
    // With 1000 bytes received, the cursor at 900 and 200 wanted, 100 are copied and the cursor
    // moves to 1000.
    const unsigned copied = unsigned(std::min<size_t>(received - cursor.position, size));
    if (copied != 0 && buffer != nullptr)
        std::memcpy(buffer, download.GetPartialData() + cursor.position, copied);
    cursor.position += copied;
    // Everything that has arrived is read but the download goes on: not its end, which a stream
    // that plays it would otherwise take this for (a download of unknown length at its first
    // stall). Only a finished download's reads end with the end of the file.
    const bool waiting = copied == 0 && size != 0 && !download.IsDone();
    download.UnlockPartialData();
    if (bytesRead != nullptr)
        *bytesRead = copied;
    if (waiting)
        return kErrNotReady;
    return copied < size ? kErrFileEOF : kOK;
}

// Only moves the cursor. Any position up to the expected size is accepted, even one not downloaded
// yet; reads there report not ready until the bytes arrive.
Result AudioClipFileSeek(void* handle, unsigned position, void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return kErrInvalidParam;
    DownloadCursor& cursor = *static_cast<DownloadCursor*>(userData);
    if (cursor.stream || position > cursor.expectedSize)
        return kErrFileCouldNotSeek;
    cursor.position = position;
    return kOK;
}

AudioClip* CreateSilentAudioClip(const char* name, float seconds)
{
    // Also refuses lengths whose sample count would not fit an int.
    if (!std::isfinite(seconds) || seconds < 0.0f || seconds > 40000.0f)
        return nullptr;
    AudioClip* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    clip->SetName(name);
    // Half a second gives 22050 frames, and so 44100 bytes of 16-bit mono below.
    const size_t frames = size_t(std::lround(double(seconds) * kSilentClipFrequency));
    // The kit needs at least one frame; a clip of no length keeps its empty data.
    const std::vector<uint8_t> silence(frames * 2, 0);
    // Frequency and channels go in before InitFromMemory, which creates the sound from them and
    // does not take them as arguments.
    clip->m_Frequency = kSilentClipFrequency;
    clip->m_Channels = 1;
    // The result is not tested: without an audio device no sound is made, but the clip is still
    // returned and its length can be worked out from the raw bytes.
    clip->InitFromMemory(silence.data(), silence.size(), false, false, AudioClip::kDecompressOnLoad, false, kSoundTypeRaw, kFormatPCM16);
    return clip;
}
