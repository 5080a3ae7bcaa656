// The clip's and the source's stored ranges from both sides: the kit's formats and sound types, the
// clip's load types and the source's priorities pass silently; past them the class's default.
#include <gtest/gtest.h>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Tests/Runtime/Core/Transfer/StoredFieldCases.h"

using stored_field_cases::Case;

TEST(AudioStoredRanges, TheClassesOwnValuesPassAndDamagedOnesTakeTheDefault)
{
    const Case cases[] = {
        {AudioClip::kClassID, {"m_Format"}, true, AudioKit::kFormatPCMFloat, AudioKit::kFormatPCMFloat, ""},
        {AudioClip::kClassID, {"m_Format"}, true, 6, 0, "its format 6, not from 0 to 5, becomes 0"},
        {AudioClip::kClassID, {"m_Type"}, true, AudioKit::kSoundTypeOggVorbis, AudioKit::kSoundTypeOggVorbis, ""},
        {AudioClip::kClassID, {"m_Type"}, true, -1, 0, "its type -1"},
        {AudioClip::kClassID, {"m_Stream"}, true, AudioClip::kStreamFromFile, AudioClip::kStreamFromFile, ""},
        {AudioClip::kClassID, {"m_Stream"}, true, 3, 0, "its stream 3, not from 0 to 2, becomes 0"},
        {AudioSource::kClassID, {"Priority"}, true, 0, 0, ""},
        {AudioSource::kClassID, {"Priority"}, true, 255, 255, ""},
        {AudioSource::kClassID, {"Priority"}, true, 256, 128, "its priority 256, not from 0 to 255, becomes 128"},
    };
    stored_field_cases::ExpectCases(cases);
}
