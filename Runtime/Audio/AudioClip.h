#pragma once
// A sound asset: the kit sound made from its data and the kit channels the sources that play it
// get. A clip comes from an asset (samples decoded on load, compressed in memory, or streamed
// from a region of a resource file), from a download, or from plain PCM bytes. Streamed clips
// keep one kit stream per playback, reused once that playback has ended. Main thread, except the
// download file callbacks, which the kit may call from its own threads.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialize/StoredFileNote.h"

class AudioSource;
class ScriptBufferManager;

// A clip's stored data that holds fewer bytes than it says it does: a WAV file's chunk that runs past
// the end of the bytes, or raw PCM that ends inside a sample. `needed` is the byte count it says
// (0 when it holds what it says, or says nothing the clip can weigh: the other kinds of sound are
// the decoder's to judge), `by` what says it ("WAV header").
struct StoredAudioDataCut
{
    uint64_t needed = 0;
    const char* by = "";
};
StoredAudioDataCut FindStoredAudioDataCut(const std::vector<uint8_t>& data, int type, int format);
struct ScriptingMethodRecord;
class WWW;

class AudioClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioClip, NamedObject, 83)
public:
    enum LoadType
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromFile = 2
    };

    AudioClip(MemoryLabel label, ObjectCreationMode mode);
    ~AudioClip() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadThreaded() override;

    // The kit mode bits of the clip's main sound.
    unsigned CalculateAudioKitMode() const;
    // The kit's creation record for the clip's sound.
    AudioKit::CreateSoundInfo FillCreateInfo() const;

    bool LoadSound();
    // Stops and releases every playback's stream and the main sound.
    void Cleanup();
    void Reload();
    // A download clip loads once its download can be opened; every other clip is ready.
    bool ReadyToPlay();
    // A paused channel for the source; null when none can be made.
    AudioKit::Channel* CreateChannel(AudioSource* source);
    void Set3D(bool threeD);
    bool Is3D() const { return m_3D; }
    void SetSound(AudioKit::Sound* sound);
    AudioKit::Sound* GetSound() const { return m_Sound; }

    bool InitWWWStream(WWW& download, bool stream, int type);
    bool InitFromMemory(const uint8_t* bytes, size_t byteCount, bool threeD, bool useHardware, int loadType, bool fromDownload,
                        int type, int format);
    // A clip whose samples a script makes: 32-bit floats the kit reads through the managed
    // reader of the clip's script object, whole when it is made, or as it plays when it streams.
    // Main thread, attached to the runtime.
    bool InitUserClip(const char* name, int lengthSamples, int channels, int frequency, bool threeD, bool stream);
    bool IsScriptClip() const { return m_ScriptClip; }
    // What the kit's PCM callbacks do: count floats from the managed reader, and a new position
    // for the managed set-position method. Any thread.
    void ReadScriptSamples(float* out, unsigned count);
    void SetScriptPosition(unsigned position);

    // A streamed clip that plays the region of a file; the path must lie inside the data or the
    // cache folder.
    bool InitFromFileRegion(const std::string& path, unsigned offset, unsigned size, int type, bool threeD);

    unsigned GetSampleCount() const;
    float GetLengthSeconds() const;
    int GetChannelCount() const { return m_Channels; }
    int GetFrequency() const { return m_Frequency; }
    int GetType() const { return m_Type; }
    int GetFormat() const { return m_Format; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    int GetLoadState() const { return m_LoadState; }
    bool IsStream() const;
    size_t GetInstanceCount() const { return m_Instances.size(); }
    const std::vector<uint8_t>& GetAudioData() const { return m_AudioData; }

    void GetData(float* out, int frames, int offsetFrames);
    void SetData(const float* in, int frames, int offsetFrames);

    // What the download file callbacks need of the clip.
    WWW* GetDownload() const { return m_Download; }
    bool IsDownloadStream() const { return m_DownloadStream; }

private:
    friend AudioClip* CreateSilentAudioClip(const char* name, float seconds);
    AudioKit::Sound* CreateSound();
    void ReadSoundInfo();
    void ReleaseDownload();
    void CacheScriptCallbacks();
    // Attached (off the main thread) for one managed call; false when no slot was free.
    bool EnterScriptCall(bool& attached) const;
    bool IsFromResourceFile() const { return !m_ResourcePath.empty(); }

    int m_Frequency;
    int m_Type;
    int m_Format;
    int m_Channels;
    bool m_3D;
    bool m_UseHardware;
    int m_BitsPerSample;
    std::vector<uint8_t> m_AudioData;
    std::mutex m_StreamLock;
    std::vector<uint8_t> m_StreamBuffer;
    int m_LoadType;
    unsigned m_ResourceOffset;
    unsigned m_ResourceSize;
    std::string m_ResourcePath;
    WWW* m_Download;
    bool m_FromDownload;
    bool m_DownloadStream;
    AudioKit::Sound* m_Sound;
    int m_LoadState;
    // One kit stream per playback of a streamed clip, with the source that last played it: a
    // stopped channel no longer answers, so the owner is kept beside it.
    struct Instance
    {
        AudioKit::Sound* sound;
        AudioKit::Channel* channel;
        int32_t ownerID;
    };
    std::vector<Instance> m_Instances;

    // A clip made by a script: its length in frames, whether it streams, the domain it was made
    // in and the managed methods that feed it.
    bool m_ScriptClip = false;
    bool m_ScriptStream = false;
    // Whether the clip said already that its bytes do not decode: once a clip, not at every load.
    bool m_UndecodableWarned = false;
    // The file the clip was read from, for the line of bytes that do not decode.
    StoredFileNote m_StoredFile;
    int m_ScriptLength = 0;
    MonoDomain* m_ScriptDomain = nullptr;
    ScriptingMethodRecord* m_PCMReaderMethod = nullptr;
    ScriptingMethodRecord* m_PCMSetPositionMethod = nullptr;
    ScriptBufferManager* m_ScriptBuffers = nullptr;
};

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(4);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_3D, "m_3D");
    transfer.Transfer(m_UseHardware, "m_UseHardware");
    transfer.Align();
    transfer.Transfer(m_LoadType, "m_Stream");
    transfer.Transfer(m_AudioData, "m_AudioData");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        m_StoredFile.TakeWhileRead(GetInstanceID());
    // A data array that lies short by less than its padding still reads whole: what its own header
    // or sample width says it holds tells it.
    if constexpr (TransferFunction::IsReading())
        if (const StoredAudioDataCut cut = FindStoredAudioDataCut(m_AudioData, m_Type, m_Format); cut.needed != 0)
        {
            NoteStoredPutBack(transfer, "audio data", FormatString("%zu bytes", m_AudioData.size()),
                              FormatString("the %llu bytes its %s says", static_cast<unsigned long long>(cut.needed), cut.by),
                              "empty, the clip silent");
            std::vector<uint8_t>().swap(m_AudioData);
        }
}

// The kit type of a file extension, case-insensitive; 0 for none it knows.
int GetAudioTypeFromExtension(const char* extension);
// Whether the file's extension names a type the clip can play from a download.
bool IsAudioFormatSupported(const char* path);

// The kit's file callbacks for downloads: the name the kit is given is the download itself.
AudioKit::Result AudioClipFileOpen(const char* name, int unicode, unsigned* fileSize, void** handle, void** userData);
AudioKit::Result AudioClipFileClose(void* handle, void* userData);
AudioKit::Result AudioClipFileRead(void* handle, void* buffer, unsigned size, unsigned* bytesRead, void* userData);
AudioKit::Result AudioClipFileSeek(void* handle, unsigned position, void* userData);

// The kit's PCM callbacks of script clips; the sound's user data is the clip.
AudioKit::Result AudioClipPCMReadCallback(AudioKit::Sound* sound, void* data, unsigned length);
AudioKit::Result AudioClipPCMSetPositionCallback(AudioKit::Sound* sound, int subsound, unsigned position, unsigned unit);

// A new silent 16-bit mono PCM clip of the given length at 44100 samples per second: test scenes
// and tools that need a clip of a known length. Null for a negative or not finite length.
AudioClip* CreateSilentAudioClip(const char* name, float seconds);
