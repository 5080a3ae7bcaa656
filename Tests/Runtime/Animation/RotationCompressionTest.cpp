/*
 * Compresses a clip's rotation curves, inspects the packed times, values and slopes, then
 * decompresses the same list into a second clip and compares the keys. Source clips come from the
 * fixture's helper or from keys assigned directly. The log held by the scope is the other thing
 * observed: the warning on compression and the refusal on decompression are counted there, so it
 * has to be cleared before the step under test. The last test damages a packed curve between the
 * two calls.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Mesh/CompressedAnimationCurve.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"

namespace
{
// Matched as a whole line, so it carries the name Walk that ClipWithCurves gives its clips;
// another clip name there would stop this text from matching.
const char kNegativeTimes[] = "Animation Clip Walk contains negative time keys. This may cause your animation to look "
                              "wrong, as negative time keys are not supported in compressed animation clips!";

class RotationCompressionTest : public ::testing::Test
{
protected:
    // A clip named Walk with one rotation curve per key list; every key the rotation r.
    AnimationClip& ClipWithCurves(const std::vector<std::vector<float>>& curves, const Quaternionf& r = Quaternionf(0, 0, 0, 1))
    {
        AnimationClip& clip = NewClip();
        clip.SetName("Walk");
        for (const std::vector<float>& times : curves)
        {
            clip.GetRotationCurves().emplace_back();
            clip.GetRotationCurves().back().path = "hips/spine";
            for (float t : times)
                clip.GetRotationCurves().back().curve.AddKey(KeyframeQuaternion(t, r));
        }
        // Cleared last, so that whatever building the curves logged is not counted with the
        // messages of the compression that follows.
        scope.ClearLog();
        return clip;
    }

    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : scope.Log())
            count += line == text ? 1 : 0;
        return count;
    }

    AnimationTestScope scope;
};

// The vector is sized from the packed count first, since UnpackInts writes one value per item
// through a bare pointer.
std::vector<uint32_t> Items(const PackedBitVector& v)
{
    std::vector<uint32_t> items(v.GetNumItems());
    v.UnpackInts(items.data());
    return items;
}

struct TimeCase
{
    const char* name;
    std::vector<float> times;
    // Steps from the key before in hundredths of a second: 0.5 to 1.25 gives 75.
    std::vector<uint32_t> items;
    // Bits needed by the largest item: 75 lies between 64 and 127 and takes 7, 25 takes 5, and a
    // list of zeros takes 0.
    int bitSize;
    std::vector<float> rebuilt;
    bool negative;
};

// The curve from -1 to 1 shows the rule for negative times: its first item is held at 0 and the
// later ones are plain differences of 100, so the running sums give 0, 1 and 2. The length of 2
// seconds survives while the curve moves one second later.
TEST_F(RotationCompressionTest, TimesPackAsHundredthDeltasAtTheSmallestWidthAndComeBack)
{
    const TimeCase cases[] = {
        {"0, 0.5, 1.25", {0.0f, 0.5f, 1.25f}, {0, 50, 75}, 7, {0.0f, 0.5f, 1.25f}, false},
        {"a curve before 0 comes back from 0", {-1.0f, 0.0f, 1.0f}, {0, 100, 100}, 7, {0.0f, 1.0f, 2.0f}, true},
        {"one key", {0.25f}, {25}, 5, {0.25f}, false},
        {"keys at 0 only need no bits", {0.0f}, {0}, 0, {0.0f}, false},
        {"no keys", {}, {}, 0, {}, false},
    };
    for (const TimeCase& c : cases)
    {
        AnimationClip& clip = ClipWithCurves({c.times});
        std::vector<CompressedAnimationCurve> packed;
        clip.CompressRotationCurves(packed);
        ASSERT_EQ(packed.size(), 1u) << c.name;
        EXPECT_EQ(Items(packed[0].m_Times), c.items) << c.name;
        EXPECT_EQ(packed[0].m_Times.GetBitSize(), c.bitSize) << c.name;
        EXPECT_EQ(packed[0].m_Path, "hips/spine") << c.name;
        EXPECT_EQ(Logged(kNegativeTimes), c.negative ? 1 : 0) << c.name;

        AnimationClip& back = NewClip();
        ASSERT_TRUE(back.DecompressRotationCurves(packed)) << c.name;
        ASSERT_EQ(back.GetRotationCurves().size(), 1u) << c.name;
        const AnimationCurveQuat& curve = back.GetRotationCurves()[0].curve;
        ASSERT_EQ(size_t(curve.GetKeyCount()), c.rebuilt.size()) << c.name;
        for (size_t i = 0; i < c.rebuilt.size(); ++i)
            EXPECT_FLOAT_EQ(curve.GetKey(int(i)).time, c.rebuilt[i]) << c.name << " " << i;
        EXPECT_EQ(back.GetRotationCurves()[0].path, "hips/spine") << c.name;
    }
}

// Two of the four curves start clearly before 0, yet one line is expected: the warning belongs to
// the clip, not to the curve.
TEST_F(RotationCompressionTest, NegativeTimesAreReportedOncePerCompression)
{
    AnimationClip& clip = ClipWithCurves({{0.0f, 1.0f}, {-0.5f, 1.0f}, {-2.0f, 0.0f}, {-0.000005f, 1.0f}});
    std::vector<CompressedAnimationCurve> packed;
    clip.CompressRotationCurves(packed);
    EXPECT_EQ(packed.size(), 4u);
    EXPECT_EQ(Logged(kNegativeTimes), 1);
    EXPECT_EQ(scope.Log().size(), 1u);
    // Within the tolerance of 0 is no negative time.
    AnimationClip& nearZero = ClipWithCurves({{-0.000005f, 1.0f}});
    nearZero.CompressRotationCurves(packed);
    EXPECT_TRUE(scope.Log().empty());
}

// The 32-bit word of key i: the header in bits 0 to 2, then the three stored components.
uint32_t KeyWord(const CompressedAnimationCurve& packed, int i)
{
    // Copied rather than cast, as a byte buffer promises no alignment for a 32-bit read. Key i
    // starts at byte 4 * i.
    uint32_t word;
    std::memcpy(&word, packed.m_Values.GetData().data() + 4 * i, 4);
    return word;
}

struct QuaternionCase
{
    Quaternionf value;
    // Index of the largest component (x 0, y 1, w 3) plus 4 when it is negative: -1 in w gives 3 +
    // 4 = 7, -1 in y gives 1 + 4 = 5.
    uint32_t header;
    // The stored components in ascending index order, with their widths.
    uint32_t fields[3];
    // In these cases nine bits go to the component after the largest, wrapping from w to x, and
    // ten to the other two: with y largest, the stored x, z, w take 10, 9, 10. With the header
    // that makes 3 + 29 = 32 bits.
    int widths[3];
};

// A stored component maps -1..1 onto 0 up to the field's maximum, rounded down: 0 gives 0.5 * 511
// = 255.5, so 255, and 0.5 gives 0.75 * 1023 = 767.25, so 767. The largest component has no field;
// it is rebuilt from the unit length and the sign bit.
TEST_F(RotationCompressionTest, RotationsPackTheirLargestComponentsIndexAndSignAndThreeQuantisedOthers)
{
    const QuaternionCase cases[] = {
        {Quaternionf(0, 0, 0, 1), 3, {255, 511, 511}, {9, 10, 10}},
        {Quaternionf(0, 0, 0, -1), 7, {255, 511, 511}, {9, 10, 10}},
        {Quaternionf(1, 0, 0, 0), 0, {255, 511, 511}, {9, 10, 10}},
        {Quaternionf(0, -1, 0, 0), 5, {511, 255, 511}, {10, 9, 10}},
        // Equal magnitudes keep the first: x.
        {Quaternionf(0.5f, 0.5f, 0.5f, 0.5f), 0, {383, 767, 767}, {9, 10, 10}},
    };
    for (const QuaternionCase& c : cases)
    {
        AnimationClip& clip = ClipWithCurves({{0.0f}}, c.value);
        std::vector<CompressedAnimationCurve> packed;
        clip.CompressRotationCurves(packed);
        ASSERT_EQ(packed[0].m_Values.GetData().size(), 4u);
        uint32_t word = KeyWord(packed[0], 0);
        EXPECT_EQ(word & 7u, c.header) << c.header;
        word >>= 3;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(word & ((1u << c.widths[k]) - 1u), c.fields[k]) << c.header << " " << k;
            word >>= c.widths[k];
        }
        AnimationClip& back = NewClip();
        ASSERT_TRUE(back.DecompressRotationCurves(packed));
        const Quaternionf r = back.GetRotationCurves()[0].curve.GetKey(0).value;
        // A nine-bit step is 2 / 511, about 0.0039, so 4e-3 admits one step. Comparing by
        // component also demands the sign back, though a quaternion and its negative are the same
        // rotation.
        EXPECT_NEAR(r.x, c.value.x, 4e-3f);
        EXPECT_NEAR(r.y, c.value.y, 4e-3f);
        EXPECT_NEAR(r.z, c.value.z, 4e-3f);
        EXPECT_NEAR(r.w, c.value.w, 4e-3f);
    }
}

struct SlopeCase
{
    const char* name;
    std::function<void(std::vector<KeyframeQuaternion>&)> shape;
    uint32_t itemsPerKey;
};

// One unequal key is enough to switch the whole curve from 4 items per key to 8, the out slopes
// being stored as well, so three keys hold 12 or 24 items.
TEST_F(RotationCompressionTest, SlopesStoreOnlyInSlopesWhileEveryKeyHasEqualSlopes)
{
    const SlopeCase cases[] = {
        {"equal slopes", [](std::vector<KeyframeQuaternion>&) {}, 4},
        {"one key's out slope differs", [](std::vector<KeyframeQuaternion>& keys) { keys[1].outSlope.z = 0.75f; }, 8},
        {"one key's in slope differs", [](std::vector<KeyframeQuaternion>& keys) { keys[2].inSlope.w = -1.0f; }, 8},
    };
    for (const SlopeCase& c : cases)
    {
        std::vector<KeyframeQuaternion> keys;
        for (int i = 0; i < 3; ++i)
        {
            KeyframeQuaternion key(float(i), Quaternionf(0, 0.6f, 0, 0.8f));
            key.inSlope = key.outSlope = Quaternionf(0.5f * float(i), -0.25f, 0.0f, 1.0f);
            keys.push_back(key);
        }
        c.shape(keys);
        AnimationClip& clip = NewClip();
        clip.GetRotationCurves().emplace_back();
        clip.GetRotationCurves()[0].curve.Assign(keys.data(), keys.data() + keys.size());
        std::vector<CompressedAnimationCurve> packed;
        clip.CompressRotationCurves(packed);
        EXPECT_EQ(packed[0].m_Slopes.GetNumItems(), 3 * c.itemsPerKey) << c.name;
        EXPECT_EQ(packed[0].m_Slopes.GetBitSize(), 6) << c.name;

        AnimationClip& back = NewClip();
        ASSERT_TRUE(back.DecompressRotationCurves(packed)) << c.name;
        const AnimationCurveQuat& curve = back.GetRotationCurves()[0].curve;
        // 6 bits over the range of the packed slopes.
        const float step = packed[0].m_Slopes.GetRange() / 63.0f;
        // The slopes built above run from -0.25 to 1, a step of 1.25 / 63 or about 0.02; the case
        // with -1 widens it to 2 / 63. Where 12 items are stored, the out slopes have to be filled
        // from the in slopes.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(curve.GetKey(i).inSlope.x, keys[i].inSlope.x, step) << c.name << " " << i;
            EXPECT_NEAR(curve.GetKey(i).outSlope.z, keys[i].outSlope.z, step) << c.name << " " << i;
            EXPECT_NEAR(curve.GetKey(i).inSlope.w, keys[i].inSlope.w, step) << c.name << " " << i;
        }
    }
}

// With the slopes all at 0.3 the range is 0, so no rounding takes place and the comparison can be
// exact.
TEST_F(RotationCompressionTest, EqualSlopesComeBackExactlyAndAnEmptyCurveStaysEmpty)
{
    AnimationClip& clip = ClipWithCurves({{0.0f, 1.0f}, {}});
    for (int i = 0; i < 2; ++i)
    {
        std::vector<KeyframeQuaternion> keys(clip.GetRotationCurves()[0].curve.GetKeys().begin(),
                                             clip.GetRotationCurves()[0].curve.GetKeys().end());
        for (KeyframeQuaternion& key : keys)
            key.inSlope = key.outSlope = Quaternionf(0.3f, 0.3f, 0.3f, 0.3f);
        clip.GetRotationCurves()[0].curve.Assign(keys.data(), keys.data() + keys.size());
    }
    std::vector<CompressedAnimationCurve> packed;
    clip.CompressRotationCurves(packed);
    ASSERT_EQ(packed.size(), 2u);
    EXPECT_EQ(packed[0].m_Slopes.GetRange(), 0.0f);
    for (const PackedBitVector* v : {static_cast<const PackedBitVector*>(&packed[1].m_Times),
                                     static_cast<const PackedBitVector*>(&packed[1].m_Values),
                                     static_cast<const PackedBitVector*>(&packed[1].m_Slopes)})
    {
        EXPECT_EQ(v->GetNumItems(), 0u);
        EXPECT_TRUE(v->GetData().empty());
    }

    AnimationClip& back = NewClip();
    ASSERT_TRUE(back.DecompressRotationCurves(packed));
    ASSERT_EQ(back.GetRotationCurves().size(), 2u);
    const AnimationCurveQuat& curve = back.GetRotationCurves()[0].curve;
    ASSERT_EQ(curve.GetKeyCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(curve.GetKey(i).inSlope.x, 0.3f);
        EXPECT_EQ(curve.GetKey(i).outSlope.w, 0.3f);
    }
    // The empty curve keeps its place in the list instead of being dropped, so curve indices match
    // before and after.
    EXPECT_EQ(back.GetRotationCurves()[1].curve.GetKeyCount(), 0);
}

struct DamageCase
{
    const char* name;
    std::function<void(CompressedAnimationCurve&)> damage;
};

// Damage goes to the second curve while the first stays intact, which shows that one bad curve
// refuses the whole list and not just itself.
TEST_F(RotationCompressionTest, APackedCurveThatDoesNotHoldItsKeysRefusesTheRotations)
{
    const DamageCase cases[] = {
        {"more values than times",
         [](CompressedAnimationCurve& c) {
             c.m_Values.m_NumItems += 1;
             c.m_Values.m_Data.resize(c.m_Values.m_Data.size() + 4);
         }},
        {"fewer values than times", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems -= 1; }},
        {"value bytes short of the count", [](CompressedAnimationCurve& c) { c.m_Values.m_Data.resize(5); }},
        {"time bytes short of the count", [](CompressedAnimationCurve& c) { c.m_Times.m_Data.clear(); }},
        {"a time width above 32 bits", [](CompressedAnimationCurve& c) { c.m_Times.m_BitSize = 33; }},
        {"a slope width above 32 bits", [](CompressedAnimationCurve& c) { c.m_Slopes.m_BitSize = 40; }},
        {"slopes neither 4 nor 8 per key",
         [](CompressedAnimationCurve& c) {
             // The curve has two keys, so 8 or 16 slopes would be accepted. 64 bytes hold 13 items
             // at up to 32 bits each, leaving the count as the only reason to refuse.
             c.m_Slopes.m_NumItems = 13;
             c.m_Slopes.m_Data.resize(64);
         }},
        {"slope bytes short of the count", [](CompressedAnimationCurve& c) { c.m_Slopes.m_Data.resize(1); }},
        {"a huge time count", [](CompressedAnimationCurve& c) { c.m_Times.m_NumItems = 0xFFFFFFFFu; }},
    };
    for (const DamageCase& c : cases)
    {
        AnimationClip& clip = ClipWithCurves({{0.0f, 0.5f, 1.0f}, {0.0f, 1.0f}});
        std::vector<CompressedAnimationCurve> packed;
        clip.CompressRotationCurves(packed);
        c.damage(packed[1]);
        // The target holds a curve beforehand, to show that a refusal empties the list rather than
        // leaving the old rotations. Building it also clears the log for the single line expected
        // below.
        AnimationClip& back = ClipWithCurves({{0.0f}});
        EXPECT_FALSE(back.DecompressRotationCurves(packed)) << c.name;
        EXPECT_TRUE(back.GetRotationCurves().empty()) << c.name;
        ASSERT_EQ(scope.Log().size(), 1u) << c.name;
        EXPECT_EQ(scope.Log()[0], "Animation Clip Walk has a compressed rotation curve (hips/spine) whose data does not "
                                  "hold its keys; its rotation curves are not read.")
            << c.name;
    }
}
} // namespace
