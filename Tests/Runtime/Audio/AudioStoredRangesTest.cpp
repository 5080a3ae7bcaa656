// The clip's and the source's stored ranges from both sides: the kit's formats and sound types, the
// clip's load types and the source's priorities pass silently; past them the class's default.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"

namespace
{
constexpr int32_t kProbeObject = 626262;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Case
{
    int classID;
    std::vector<const char*> path;
    bool whole;
    double value;
    double expected;
    // The words the fault must hold; empty when the value is kept silently.
    const char* fault;
};

std::string ReadCase(const Case& c, double& left)
{
    StoredFieldCheck storage;
    StoredFieldCheck* check = StoredFieldCheck::Begin(storage, c.classID);
    if (check == nullptr)
        return "no table";
    for (const char* name : c.path)
        check->Enter(name);
    if (c.whole)
    {
        int32_t value = int32_t(c.value);
        check->Check(value);
        left = value;
    }
    else
    {
        float value = float(c.value);
        check->Check(value);
        left = value;
    }
    for (size_t i = 0; i < c.path.size(); ++i)
        check->Leave();
    check->Finish(kProbeObject, "Probe", "");
    const std::string faults = PendingStoredFieldFaults(kProbeObject);
    ForgetStoredFieldFaults(kProbeObject);
    return faults;
}
} // namespace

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
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path.back()) + " " + std::to_string(c.value));
        double left = 0;
        const std::string faults = ReadCase(c, left);
        EXPECT_EQ(left, c.expected);
        if (c.fault[0] == 0)
            EXPECT_EQ(faults, "");
        else
            EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    }
}
