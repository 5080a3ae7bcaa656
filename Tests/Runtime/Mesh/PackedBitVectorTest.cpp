/*
 * Packs floats, integers and quaternions into bit fields, checks the field width and byte count
 * chosen, then unpacks them and compares the result with the input. Floats and quaternions lose
 * precision, so they are compared within a tolerance, while integers must come back exactly. The
 * last case sends whole quaternion curves through the compressed form built on these vectors. Each
 * case makes its own data, so they share no state and can run in any order.
 */
#include "Runtime/Mesh/PackedBitVector.h"
#include "Runtime/Mesh/CompressedAnimationCurve.h"

#include <cmath>

#include <gtest/gtest.h>

#include "Tests/Runtime/Mesh/TransferBytes.h"

TEST(PackedBitVector, FloatsQuantiseOverTheirRange)
{
    // A field is the value's place in the range scaled to the largest field: 0.5 at 2 bits is 0.5
    // * 3 = 1.5, stored as 1, which unpacks to 1/3. Adjustment shifts the width by the power of
    // two of the range: range 8 turns 4 bits into 7, and range 0.25 turns 4 into 2.
    struct Case
    {
        const char* name;
        std::vector<float> values;
        int bits;
        bool adjust;
        int expectedBits;
        std::vector<uint32_t> fields;
        std::vector<float> unpacked;
    };
    const Case cases[] = {
        {"0, 0.5, 1 at 2 bits", {0, 0.5f, 1}, 2, false, 2, {0, 1, 3}, {0, 1 / 3.0f, 1}},
        // All normals (0, 0, 1): a zero range writes zeros and unpacks to the start.
        {"range 0", {1, 1, 1}, 8, false, 8, {0, 0, 0}, {1, 1, 1}},
        {"range 0 with adjustment keeps the size", {2, 2}, 8, true, 8, {0, 0}, {2, 2}},
        {"range 8 adjusts by 3 bits", {0, 8}, 4, true, 7, {0, 127}, {0, 8}},
        {"range 0.25 adjusts down by 2 bits", {0, 0.25f}, 4, true, 2, {0, 3}, {0, 0.25f}},
        {"0 bits writes nothing", {0, 1}, 0, false, 0, {}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PackedBitVector v;
        v.PackFloats(c.values.data(), 1, 4, int(c.values.size()), c.bits, c.adjust);
        EXPECT_EQ(c.expectedBits, v.GetBitSize());
        EXPECT_EQ(c.values.size(), v.GetNumItems());
        // The data is rounded up to whole bytes: three 2-bit fields take 1 byte, two 7-bit fields
        // take 2.
        EXPECT_EQ((c.values.size() * c.expectedBits + 7) / 8, v.GetData().size());
        if (!c.fields.empty())
        {
            std::vector<uint32_t> fields(c.values.size());
            v.UnpackInts(fields.data());
            EXPECT_EQ(c.fields, fields);
        }
        // The -99 shows any output that was left unwritten. Even at 0 bits each value must be
        // written, as the start of the range.
        std::vector<float> out(c.values.size(), -99);
        v.UnpackFloats(out.data(), 1, 4);
        for (size_t i = 0; i < out.size(); ++i)
        {
            // A range of 0 is where a division by the range would give NaN.
            EXPECT_FALSE(std::isnan(out[i]));
            EXPECT_NEAR(c.unpacked[i], out[i], 1e-6f) << i;
        }
    }
}

TEST(PackedBitVector, FloatsPackOneChannelOfAStridedStream)
{
    // Three floats of a 5-float vertex.
    float stream[3][5] = {{0, 1, 2, 9, 9}, {3, 4, 5, 9, 9}, {6, 7, 8, 9, 9}};
    PackedBitVector v;
    // Three floats are taken from each 20-byte vertex, for three vertices. The 9s lie in the gaps;
    // reading one would make the range 9 instead of 8.
    v.PackFloats(&stream[0][0], 3, 20, 3, 16, false);
    EXPECT_EQ(9u, v.GetNumItems());
    EXPECT_EQ(8.0f, v.GetRange());
    float out[2][5] = {};
    // Unpacking starts at item 3, the second vertex, and writes two vertices. The gap after each
    // three floats must stay as it was.
    v.UnpackFloats(&out[0][0], 3, 20, 3, 2);
    EXPECT_NEAR(3, out[0][0], 1e-3f);
    EXPECT_NEAR(8, out[1][2], 1e-3f);
    EXPECT_EQ(0, out[0][3]);
}

TEST(PackedBitVector, IntsTakeTheBitsOfTheirMaximum)
{
    // The width is that of the largest value: 5 needs 3 bits, so three values take 9 bits, or 2
    // bytes. If all are zero the width is 0 and no data is stored, yet the zeros still come back.
    // 0xffffffff uses the full 32 bits.
    struct Case
    {
        std::vector<uint32_t> values;
        int bits;
        size_t bytes;
    };
    const Case cases[] = {
        {{0, 5, 2}, 3, 2},
        {{}, 0, 0},
        {{0, 0}, 0, 0},
        {{7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, 3, 4},
        {{0xffffffffu, 1}, 32, 8},
        {{65535, 256}, 16, 4},
    };
    for (const Case& c : cases)
    {
        PackedBitVector v;
        v.PackInts(c.values.data(), int(c.values.size()));
        EXPECT_EQ(c.bits, v.GetBitSize());
        EXPECT_EQ(c.bytes, v.GetData().size());
        std::vector<uint32_t> out(c.values.size());
        v.UnpackInts(out.data());
        EXPECT_EQ(c.values, out);
    }
    // 40000 and 65535 lie above the signed 16-bit range, so a sign extension on the way would
    // show.
    const uint16_t indices[] = {65535, 3, 40000};
    PackedBitVector v16;
    v16.PackInts16(indices, 3);
    uint16_t out16[3];
    v16.UnpackInts16(out16);
    EXPECT_EQ(65535, out16[0]);
    EXPECT_EQ(40000, out16[2]);
}

TEST(PackedBitVector, QuaternionsTake32BitsAndKeepTheirLargestComponentsSign)
{
    const Quaternionf cases[] = {
        {0, 0, 0, -1}, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {-0.8f, 0.6f, 0, 0}, {0.1f, -0.7f, 0.7f, 0.1f},
    };
    PackedBitVector v;
    v.PackQuats(cases, 5);
    EXPECT_EQ(20u, v.GetData().size());
    // (0, 0, 0, -1): header index 3 with the sign bit.
    EXPECT_EQ(7, v.GetData()[0] & 7);
    Quaternionf out[5];
    v.UnpackQuats(out);
    for (int i = 0; i < 5; ++i)
    {
        // The inputs are scaled to unit length for the comparison. Signs must match as well,
        // although a quaternion and its negation describe the same rotation.
        const float n = std::sqrt(cases[i].x * cases[i].x + cases[i].y * cases[i].y + cases[i].z * cases[i].z + cases[i].w * cases[i].w);
        EXPECT_NEAR(cases[i].x / n, out[i].x, 4e-3f) << i;
        EXPECT_NEAR(cases[i].y / n, out[i].y, 4e-3f) << i;
        EXPECT_NEAR(cases[i].z / n, out[i].z, 4e-3f) << i;
        EXPECT_NEAR(cases[i].w / n, out[i].w, 4e-3f) << i;
    }
}

TEST(PackedBitVector, InconsistentVectorsFromAFileUnpackNothing)
{
    PackedFloatVector v;
    const float values[] = {0, 1, 2, 3};
    v.PackFloats(values, 1, 4, 4, 8, false);
    std::vector<uint8_t> bytes = WriteBytes(v);
    PackedFloatVector read;
    ReadBytes(read, bytes);
    EXPECT_TRUE(read.IsConsistent());
    EXPECT_EQ(v.GetData(), read.GetData());

    // 1000 items of 8 bits need 1000 bytes and there are 4. The four floats asked for would fit,
    // but an inconsistent vector writes nothing at all.
    read.m_NumItems = 1000;
    EXPECT_FALSE(read.IsConsistent());
    std::vector<float> out(4, -1);
    read.UnpackFloats(out.data(), 1, 4, 0, 4);
    EXPECT_EQ(-1, out[0]);
    read.m_NumItems = 4;
    // 40 bits do not fit a 32-bit field, and four such items would need 20 bytes. The item count
    // was put back first, so the width alone is at fault.
    read.m_BitSize = 40;
    EXPECT_FALSE(read.IsConsistent());

    PackedQuatVector q;
    q.m_NumItems = 2;
    // Two quaternions need 8 bytes, so 7 is one short.
    q.m_Data.assign(7, 0);
    EXPECT_FALSE(q.IsConsistentQuats());
}

TEST(CompressedAnimationCurve, QuaternionCurvesComeBackWithTimesInHundredths)
{
    // Times come back in steps of 0.01, so 0.015 returns as 0.01. A curve starting at -0.5 moves
    // as a whole: its keys land on 0 and 1, still one second apart.
    struct Case
    {
        const char* name;
        std::vector<float> times;
        std::vector<float> expected;
        bool sameSlopes;
    };
    const Case cases[] = {
        {"0, 0.015, 1", {0, 0.015f, 1}, {0, 0.01f, 1}, true},
        {"a curve before 0 is shifted to 0", {-0.5f, 0.5f}, {0, 1}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationCurveQuat curve;
        std::vector<KeyframeQuaternion> keys;
        for (float t : c.times)
        {
            KeyframeQuaternion key(t, Quaternionf(0, 0.6f, 0, 0.8f));
            key.inSlope = Quaternionf(0.5f, 0, 0, 0);
            key.outSlope = c.sameSlopes ? key.inSlope : Quaternionf(-0.5f, 0, 0, 0);
            keys.push_back(key);
        }
        curve.Assign(keys.data(), keys.data() + keys.size());
        CompressedAnimationCurve compressed;
        compressed.CompressQuaternionCurve("Arm/Hand", curve);
        // Equal in and out slopes are stored once, 4 numbers a key, so three keys give 12.
        // Different ones take 8 a key, so two keys give 16.
        EXPECT_EQ(c.times.size() * (c.sameSlopes ? 4 : 8), compressed.m_Slopes.GetNumItems());
        AnimationCurveQuat back;
        compressed.DecompressQuaternionCurve(back);
        ASSERT_EQ(int(c.times.size()), back.GetKeyCount());
        for (size_t i = 0; i < c.times.size(); ++i)
        {
            EXPECT_FLOAT_EQ(c.expected[i], back.GetKey(int(i)).time);
            EXPECT_NEAR(0.6f, back.GetKey(int(i)).value.y, 4e-3f);
            EXPECT_NEAR(c.sameSlopes ? 0.5f : -0.5f, back.GetKey(int(i)).outSlope.x, 0.02f);
        }
        EXPECT_EQ("Arm/Hand", compressed.m_Path);
    }
}
