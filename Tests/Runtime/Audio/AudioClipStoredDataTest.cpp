// A clip's stored data held to what its WAV header or its raw sample width says it holds: a data
// array that lies short by less than its padding reads whole, and only this tells of it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"
#include "Tests/Runtime/Audio/StoredClipBytes.h"

using namespace AudioKit;

// Named apart: the test programs are built as unity files, beside other files' helpers of these names.
namespace audio_clip_stored_data
{
void PutWord(std::vector<uint8_t>& bytes, uint32_t value, bool bigEndian = false)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (bigEndian ? 24 - 8 * i : 8 * i)));
}

void PutText(std::vector<uint8_t>& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

// A mono 16-bit WAV of `samples` samples; `stated` the data chunk's own size (the samples' bytes
// unless given), and a chunk after the data when `trailing` names one.
std::vector<uint8_t> Wav(uint32_t samples, int64_t stated = -1, bool bigEndian = false, const char* trailing = nullptr,
                         uint32_t trailingSize = 0)
{
    const uint32_t dataSize = samples * 2;
    std::vector<uint8_t> wav;
    PutText(wav, bigEndian ? "RIFX" : "RIFF");
    PutWord(wav, 36 + dataSize, bigEndian);
    PutText(wav, "WAVEfmt ");
    PutWord(wav, 16, bigEndian);
    const uint8_t format[16] = {1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0};
    if (bigEndian)
    {
        const uint8_t swapped[16] = {0, 1, 0, 1, 0, 0, 0xAC, 0x44, 0, 1, 0x58, 0x88, 0, 2, 0, 16};
        wav.insert(wav.end(), swapped, swapped + 16);
    }
    else
        wav.insert(wav.end(), format, format + 16);
    PutText(wav, "data");
    PutWord(wav, stated < 0 ? dataSize : uint32_t(stated), bigEndian);
    for (uint32_t i = 0; i < dataSize; ++i)
        wav.push_back(uint8_t(0x10 + i % 64));
    if (trailing != nullptr)
    {
        PutText(wav, trailing);
        PutWord(wav, trailingSize, bigEndian);
        wav.insert(wav.end(), trailingSize, 0x5A);
    }
    return wav;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t by)
{
    bytes.resize(bytes.size() - by);
    return bytes;
}

using stored_clip_bytes::Align;
using stored_clip_bytes::Put;

// The clip's stored form holding `wav`, its data array's count `count`: a count one short of a WAV
// of a multiple of four bytes leaves its last byte where the padding was, and the object reads
// whole.
std::vector<uint8_t> StoredClip(const std::vector<uint8_t>& wav, int32_t count)
{
    std::vector<uint8_t> stored;
    Put(stored, int32_t(4));
    PutText(stored, "tone");
    Put(stored, int32_t(0));
    Put(stored, int32_t(kSoundTypeWAV));
    stored.insert(stored.end(), {0, 0});
    Align(stored);
    Put(stored, int32_t(AudioClip::kDecompressOnLoad));
    Put(stored, count);
    stored.insert(stored.end(), wav.begin(), wav.end());
    Align(stored);
    return stored;
}

TEST(AudioClipStoredData, WhatTheHeaderOrSampleWidthSaysIsHeldOrTheCutIsNamed)
{
    const std::vector<uint8_t> wav = Wav(100);
    // A file may end without the padding byte after its odd last chunk.
    const std::vector<uint8_t> oddChunk = Wav(100, -1, false, "LIST", 5);
    const struct
    {
        const char* name;
        std::vector<uint8_t> data;
        int type;
        int format;
        uint64_t needed;
        const char* by;
    } cases[] = {
        {"an intact WAV", wav, kSoundTypeWAV, kFormatNone, 0, ""},
        {"an intact WAV of a type found from its bytes", wav, kSoundTypeUnknown, kFormatNone, 0, ""},
        {"bytes after the WAV's own", [&] {
             std::vector<uint8_t> longer = wav;
             longer.insert(longer.end(), {1, 2, 3});
             return longer;
         }(),
         kSoundTypeWAV, kFormatNone, 0, ""},
        {"a WAV one byte short", Cut(wav, 1), kSoundTypeWAV, kFormatNone, wav.size(), "WAV header"},
        {"a WAV cut inside its format chunk", std::vector<uint8_t>(wav.begin(), wav.begin() + 30), kSoundTypeWAV, kFormatNone, 36,
         "WAV header"},
        {"a big-endian WAV one byte short", Cut(Wav(100, -1, true), 1), kSoundTypeWAV, kFormatNone, wav.size(), "WAV header"},
        {"a big-endian intact WAV", Wav(100, -1, true), kSoundTypeWAV, kFormatNone, 0, ""},
        {"a chunk after the data cut", Cut(Wav(100, -1, false, "LIST", 8), 3), kSoundTypeWAV, kFormatNone, wav.size() + 16,
         "WAV header"},
        {"an odd last chunk without its padding byte", oddChunk, kSoundTypeWAV, kFormatNone, 0, ""},
        {"a streamed data chunk of size 0", Cut(Wav(100, 0), 7), kSoundTypeWAV, kFormatNone, 0, ""},
        {"a streamed data chunk of all ones", Cut(Wav(100, 0xFFFFFFFFu), 7), kSoundTypeWAV, kFormatNone, 0, ""},
        {"bytes that are no WAV", std::vector<uint8_t>(60, 0x33), kSoundTypeWAV, kFormatNone, 0, ""},
        {"a WAV stored as another type", Cut(wav, 1), kSoundTypeMPEG, kFormatNone, 0, ""},
        {"raw 16-bit PCM of whole samples", std::vector<uint8_t>(200, 1), kSoundTypeRaw, kFormatPCM16, 0, ""},
        {"raw 16-bit PCM ending inside a sample", std::vector<uint8_t>(199, 1), kSoundTypeRaw, kFormatPCM16, 200, "sample width"},
        {"raw 24-bit PCM ending inside a sample", std::vector<uint8_t>(299, 1), kSoundTypeRaw, kFormatPCM24, 300, "sample width"},
        {"raw 8-bit PCM", std::vector<uint8_t>(199, 1), kSoundTypeRaw, kFormatPCM8, 0, ""},
        {"raw PCM of no stored format", std::vector<uint8_t>(199, 1), kSoundTypeRaw, kFormatNone, 0, ""},
        {"no data", {}, kSoundTypeWAV, kFormatNone, 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const StoredAudioDataCut cut = FindStoredAudioDataCut(c.data, c.type, c.format);
        EXPECT_EQ(c.needed, cut.needed);
        EXPECT_STREQ(c.by, cut.by);
    }
}

TEST(AudioClipStoredData, ACountOneShortReadsAsASilentClipWithOneLineNamingTheField)
{
    AudioTestScope scope(AudioTestKit::Mixer);
    // 44 + 200 bytes: the WAV ends on the four-byte boundary, so the count one short reads whole.
    const std::vector<uint8_t> wav = Wav(100);
    ASSERT_EQ(0u, wav.size() % 4);
    const struct
    {
        const char* name;
        int32_t count;
        size_t kept;
        const char* fault;
    } cases[] = {
        {"the stored count", int32_t(wav.size()), wav.size(), ""},
        {"one short", int32_t(wav.size() - 1), 0, "its audio data 243 bytes, not the 244 bytes its WAV header says, becomes empty"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> stored = StoredClip(wav, c.count);
        AudioClip* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
        ASSERT_NE(nullptr, clip);
        StoredFieldCheck storage;
        StoredFieldCheck* check = StoredFieldCheck::Begin(storage, AudioClip::kClassID);
        ASSERT_NE(nullptr, check);
        size_t read = 0;
        {
            MemoryCacheReader provider(stored);
            BinaryReadTransfer transfer(0);
            transfer.GetCachedReader().InitRead(provider, 0, stored.size());
            transfer.SetFieldCheck(check);
            clip->SerializeRead(transfer);
            transfer.SetFieldCheck(nullptr);
            read = transfer.GetCachedReader().EndRead();
        }
        // The reader alone sees nothing wrong: every byte of the object was read.
        EXPECT_EQ(stored.size(), read);
        check->Finish(clip->GetInstanceID(), "AudioClip", " in 'level0'");
        const std::string faults = PendingStoredFieldFaults(clip->GetInstanceID());
        EXPECT_EQ(c.kept, clip->GetAudioData().size());
        if (c.fault[0] == 0)
            EXPECT_EQ("", faults);
        else
            EXPECT_NE(std::string::npos, faults.find(c.fault)) << faults;

        const size_t before = scope.Log().size();
        clip->AwakeAfterLoad(0);
        TellStoredFieldFaults(*clip);
        std::vector<std::string> fresh(scope.Log().begin() + std::ptrdiff_t(before), scope.Log().end());
        if (c.fault[0] == 0)
        {
            EXPECT_TRUE(fresh.empty()) << fresh.front();
            EXPECT_NE(nullptr, clip->GetSound());
        }
        else
        {
            // One line, naming the clip, its file and the field; the silent clip says nothing more.
            ASSERT_EQ(1u, fresh.size());
            EXPECT_NE(std::string::npos, fresh[0].find("The AudioClip 'tone' in 'level0'")) << fresh[0];
            EXPECT_NE(std::string::npos, fresh[0].find("audio data")) << fresh[0];
            EXPECT_EQ(nullptr, clip->GetSound());
        }
        DeleteObject(clip);
    }
}
} // namespace audio_clip_stored_data
