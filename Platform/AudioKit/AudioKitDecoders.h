#pragma once
// Encoded sounds decoded whole into 16-bit PCM: WAV through libsndfile, Ogg Vorbis through
// libvorbisfile, MPEG audio through libmpg123. Private to the kit.

#include <cstddef>
#include <cstdint>

#include "Platform/AudioKit/AudioKitMemory.h"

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

// The whole file at a UTF-8 path, or at a UTF-16 one (two zero units end it).
Result ReadSoundFile(const char* name, bool utf16, KitVector<unsigned char, kMemoryStreamFile>& out);
}
