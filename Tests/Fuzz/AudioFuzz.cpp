// libFuzzer target over the sounds a download or an asset brings: the kit's decoders (WAV, Ogg
// Vorbis, MPEG audio, from memory, under each suggested type, or as a stream of a file that is
// still arriving) and the audio clip's stored form
// (read as a loader does, then woken so that its data is decoded by the clip's load type). The
// first byte picks which, the second the suggested type or the clip's awakening; the rest is the
// file. A hostile sound must be refused, never crash, leak or allocate without bound.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write a WAV tone and the stored form
// of a clip holding it there; the saved corpus keeps short Ogg Vorbis and MP3 tones besides.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"

namespace
{
enum
{
    kDecodeKit = 0,
    kStoredClip = 1,
    kClipFromMemory = 2,
    kModes = 3
};

// A file handed to the kit's callbacks up to what has "arrived"; past that a read is not ready.
struct StreamedFile
{
    const std::vector<uint8_t>& bytes;
    size_t arrived;
    size_t position;
};

AudioKit::Result OpenStreamedFile(const char*, int, unsigned* size, void** handle, void** userData)
{
    StreamedFile& file = *static_cast<StreamedFile*>(*userData);
    *size = unsigned(file.bytes.size());
    *handle = &file;
    return AudioKit::kOK;
}

AudioKit::Result CloseStreamedFile(void*, void*)
{
    return AudioKit::kOK;
}

AudioKit::Result ReadStreamedFile(void* handle, void* buffer, unsigned size, unsigned* read, void*)
{
    StreamedFile& file = *static_cast<StreamedFile*>(handle);
    const size_t take = std::min<size_t>(size, file.arrived - file.position);
    if (take > 0)
        std::memcpy(buffer, file.bytes.data() + file.position, take);
    file.position += take;
    *read = unsigned(take);
    if (take == 0)
        return file.arrived < file.bytes.size() ? AudioKit::kErrNotReady : AudioKit::kErrFileEOF;
    return take < size ? AudioKit::kErrFileEOF : AudioKit::kOK;
}

AudioTestScope* gScope = nullptr;
AudioKit::System* gSystem = nullptr;

void Quiet(const char*, const char*, LogType) {}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A 20 ms mono 16-bit tone as a WAV file.
std::vector<uint8_t> ToneWAV()
{
    const uint32_t rate = 8000, frames = 160;
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
    Put32(wav, 36 + frames * 2);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(wav, 16);
    wav.insert(wav.end(), {1, 0, 1, 0});
    Put32(wav, rate);
    Put32(wav, rate * 2);
    wav.insert(wav.end(), {2, 0, 16, 0, 'd', 'a', 't', 'a'});
    Put32(wav, frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
    {
        const int16_t sample = int16_t(8000.0 * std::sin(double(i) * 0.345));
        wav.push_back(uint8_t(sample));
        wav.push_back(uint8_t(uint16_t(sample) >> 8));
    }
    return wav;
}

AudioClip* NewClip()
{
    return static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
}

void WriteSeed(const std::string& folder, const std::string& name, uint8_t mode, uint8_t choice, const std::vector<uint8_t>& bytes)
{
    if (FILE* file = std::fopen((folder + "/" + name).c_str(), "wb"))
    {
        std::fputc(mode, file);
        std::fputc(choice, file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void WriteSeeds(const std::string& folder)
{
    const std::vector<uint8_t> wav = ToneWAV();
    WriteSeed(folder, "tone.wav", kDecodeKit, 0, wav);
    WriteSeed(folder, "tone-as-wav.wav", kDecodeKit, AudioKit::kSoundTypeWAV, wav);
    WriteSeed(folder, "tone-arriving.wav", kDecodeKit, 0xC0 | AudioKit::kSoundTypeWAV, wav);
    WriteSeed(folder, "clip-from-memory", kClipFromMemory, 0, wav);
    AudioClip* clip = NewClip();
    clip->SetName("tone");
    if (clip->InitFromMemory(wav.data(), wav.size(), false, false, AudioClip::kDecompressOnLoad, false, AudioKit::kSoundTypeWAV, 0))
    {
        std::vector<uint8_t> stored;
        MemoryCacheWriter sink(stored);
        BinaryWriteTransfer transfer(0, 0);
        transfer.GetCachedWriter().InitWrite(sink);
        clip->SerializeWrite(transfer);
        transfer.GetCachedWriter().EndWrite();
        WriteSeed(folder, "stored-clip", kStoredClip, 0, stored);
        WriteSeed(folder, "stored-clip-compressed", kStoredClip, 1, stored);
    }
    DeleteObject(clip);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gScope = new AudioTestScope(AudioTestKit::Mixer);
    SetLogMessageCallback(&Quiet);
    AudioKit::System_Create(&gSystem);
    gSystem->setOutput(AudioKit::kOutputManual);
    gSystem->setSoftwareFormat(44100, AudioKit::kFormatPCM16, 0, 8, 1);
    gSystem->init(8, 0, nullptr);
    if (const char* folder = std::getenv("VARAV_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int mode = data[0] % kModes;
    const uint8_t choice = data[1];
    // The file from its own copy, so that a read past its end is one past the allocation.
    const std::vector<uint8_t> bytes(data + 2, data + size);
    if (mode == kDecodeKit && (choice & 0xC0) == 0xC0)
    {
        // A stream of a file still arriving, as a download plays: a third first, a stall, then
        // the rest; the stream is played across both.
        StreamedFile file{bytes, bytes.size() / 3, 0};
        AudioKit::CreateSoundInfo info;
        info.suggestedSoundType = choice % 32;
        info.userData = &file;
        info.fileOpen = &OpenStreamedFile;
        info.fileClose = &CloseStreamedFile;
        info.fileRead = &ReadStreamedFile;
        AudioKit::Sound* sound = nullptr;
        if (gSystem->createSound("download", AudioKit::kModeCreateStream, &info, &sound) == AudioKit::kOK && sound != nullptr)
        {
            AudioKit::Channel* channel = nullptr;
            if (gSystem->playSound(-1, sound, false, &channel) == AudioKit::kOK)
            {
                gSystem->mix(2048, nullptr);
                file.arrived = file.bytes.size();
                gSystem->mix(8192, nullptr);
            }
            sound->release();
        }
        return 0;
    }
    if (mode == kDecodeKit)
    {
        AudioKit::CreateSoundInfo info;
        info.length = unsigned(bytes.size());
        info.suggestedSoundType = choice % 32;
        AudioKit::Sound* sound = nullptr;
        const unsigned kitMode = AudioKit::kModeOpenMemory | ((choice & 0x80) != 0 ? AudioKit::kModeCreateStream : AudioKit::kModeCreateSample);
        if (gSystem->createSound(reinterpret_cast<const char*>(bytes.data()), kitMode, &info, &sound) == AudioKit::kOK && sound != nullptr)
        {
            unsigned length = 0;
            sound->getLength(&length, AudioKit::kTimeUnitPCM);
            sound->release();
        }
        return 0;
    }
    AudioClip* clip = NewClip();
    if (mode == kStoredClip)
    {
        MemoryCacheReader provider(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
        clip->SerializeRead(transfer);
        const bool inBounds = !transfer.GetCachedReader().IsOutOfBounds();
        transfer.GetCachedReader().EndRead();
        if (inBounds)
            clip->AwakeAfterLoad(choice % 3);
    }
    else
        clip->InitFromMemory(bytes.data(), bytes.size(), (choice & 1) != 0, false, (choice >> 1) % 3, false, (choice >> 3) % 32, 0);
    DeleteObject(clip);
    return 0;
}
