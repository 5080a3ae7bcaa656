/*
 * Checks a muscle clip from its slot tables up to the poses read out of it. The first test covers
 * the name and hash tables. The others build small clips whose index array maps each slot to a
 * curve, then evaluate the root, motion and goal transforms or fill a whole HumanPose. Expected
 * values are worked out by hand, and much of the checking concerns slots that have no usable
 * curve, which must read as identity lanes or zero muscles. The last test compares XformMulInverse
 * with a separate double-precision version of its formula.
 */
#include "Runtime/Animation/Rezizuv/MuscleClip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Tests/Runtime/Animation/Support/ClipDataBuilder.h"

namespace rezizuv_muscle_clip_test
{
using namespace rezizuv;
using namespace animation_test_support;

// A tolerance of 0 asks for equal values, which suits lanes that are copied or filled in and not
// computed. The fourth lane counts too, so expected translations have to give it as 0.
void ExpectNear4(float4 a, float4 b, float tolerance, const std::string& what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << ", lane " << i;
}

// Compares lane by lane, so an identity rotation written as (0, 0, 0, -1) would fail although it
// turns nothing.
void ExpectIdentity(const xform& x, const std::string& what)
{
    ExpectNear4(x.t, float4(0, 0, 0, 0), 0.0f, what + " translation");
    ExpectNear4(x.q, float4(0, 0, 0, 1), 1e-6f, what + " rotation");
    ExpectNear4(x.s, float4(1, 1, 1, 1), 0.0f, what + " scale");
}

TEST(MuscleClipNamesTest, SlotsAreNamedAndHashedInOrder)
{
    // The tables are read directly below, so they have to be built first.
    InitMuscleClipCurveNames();
    struct Case
    {
        int slot;
        const char* name;
    };
    // The cases sit mostly at the ends of runs. A transform takes seven slots, three for T and
    // four for Q, so the goals start at 14, 21, 28 and 35 and the last of them ends at 35 + 6 =
    // 41. A finger takes four slots with Spread second, so the left hand's five fingers fill 94 to
    // 94 + 20 - 1 = 113.
    const Case cases[] = {
        {0, "MotionT.x"},
        {6, "MotionQ.w"},
        {7, "RootT.x"},
        {13, "RootQ.w"},
        {14, "LeftFootT.x"},
        {17, "LeftFootQ.x"},
        {20, "LeftFootQ.w"},
        {21, "RightFootT.x"},
        {28, "LeftHandT.x"},
        {41, "RightHandQ.w"},
        {42, "Spine Front-Back"},
        {93, "Right Hand In-Out"},
        {94, "LeftHand.Thumb.1 Stretched"},
        {95, "LeftHand.Thumb.Spread"},
        {97, "LeftHand.Thumb.3 Stretched"},
        {98, "LeftHand.Index.1 Stretched"},
        {113, "LeftHand.Little.3 Stretched"},
        {114, "RightHand.Thumb.1 Stretched"},
        {133, "RightHand.Little.3 Stretched"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(MuscleClipCurveNames[c.slot], c.name) << "slot " << c.slot;

    // Every slot once, each hash zlib's CRC-32 of its slot's name, ascending.
    std::set<std::string> names;
    std::set<int32_t> slots;
    for (int i = 0; i < kMuscleClipSlotCount; ++i)
    {
        const MuscleClipCurveHash& entry = MuscleClipCurveHashes[i];
        // These two are fatal assertions because the slot indexes the name table right after;
        // going on with a bad one would read outside it.
        ASSERT_GE(entry.m_Slot, 0);
        ASSERT_LT(entry.m_Slot, kMuscleClipSlotCount);
        const char* name = MuscleClipCurveNames[entry.m_Slot];
        // The hash covers the characters without the terminating zero, starting from a CRC of 0.
        EXPECT_EQ(entry.m_Hash, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name))))) << name;
        if (i > 0)
        {
            // Equal neighbours pass here: the order is ascending but not strictly so. That names
            // differ is checked separately below.
            EXPECT_LE(MuscleClipCurveHashes[i - 1].m_Hash, entry.m_Hash) << "entry " << i;
        }
        slots.insert(entry.m_Slot);
        names.insert(name);
    }
    // With every slot already known to be in range, as many distinct slots as entries means that
    // none is missing and none is repeated.
    EXPECT_EQ(slots.size(), size_t(kMuscleClipSlotCount));
    EXPECT_EQ(names.size(), size_t(kMuscleClipSlotCount)) << "no two slots share a name";

    // Building again gives the same tables.
    std::vector<char> before(&MuscleClipCurveNames[0][0], &MuscleClipCurveNames[0][0] + sizeof(MuscleClipCurveNames));
    // The comparison covers the whole character table, including the bytes behind each name's
    // terminator, so a rebuild may not leave different padding either.
    InitMuscleClipCurveNames();
    EXPECT_EQ(std::memcmp(before.data(), MuscleClipCurveNames, before.size()), 0);
}

// A muscle clip whose curves are all constants: curve k holds values[k] and serves slot slots[k].
struct MuscleFixture
{
    // Pair k of slotValues becomes constant curve k, and its slot is pointed at that curve. The
    // clip is built with no slot mapping of its own, so the index array is filled in here. deltas
    // is handed to the builder as the clip's start values.
    MuscleFixture(std::vector<std::pair<int32_t, float>> slotValues, std::vector<std::pair<int32_t, int32_t>> extraSlots = {},
                  std::vector<ValueDelta> deltas = {})
    {
        ClipData data;
        for (const auto& [slot, value] : slotValues)
            data.constants.push_back(value);
        constant = BuildMuscleClip(allocator, data, {}, deltas);
        for (size_t k = 0; k < slotValues.size(); ++k)
            constant->m_IndexArray[slotValues[k].first] = int32_t(k);
        // Written last and without a range check, so a test can plant an index that names no
        // curve. A slot also listed in slotValues would lose its curve to the entry given here.
        for (const auto& [slot, index] : extraSlots)
            constant->m_IndexArray[slot] = index;
        // The clip memory is sized by the clip's own curve count, not by the number of slots in
        // use.
        memory = CreateClipMemory(*constant->m_Clip.Get(), int32_t(GetClipCurveCount(*constant)), allocator);
    }
    // Both blocks go back to the allocator they came from before its live count is read, so a leak
    // in either fails whichever test used the fixture.
    ~MuscleFixture()
    {
        DestroyClipMemory(memory, allocator);
        DestroyMuscleClip(constant, allocator);
        EXPECT_EQ(allocator.Live(), 0u);
    }

    CountingHeapAllocator allocator;
    ClipMuscleConstant* constant = nullptr;
    ClipMemory* memory = nullptr;
};

TEST(MuscleClipTransformTest, AbsentSlotsTakeTheIdentityLanes)
{
    {
        // Only y and w have curves. The missing x and z lanes read 0, and the result is
        // normalized: the length is sqrt(0.36 + 0.04) = 0.632, which gives y = 0.949 and w =
        // 0.316.
        MuscleFixture fixture({{kRootQxSlot + 1, 0.6f}, {kRootQxSlot + 3, 0.2f}});
        xform root;
        EvaluateRootTransform(root, *fixture.constant, *fixture.memory, 0.0f);
        const float length = std::sqrt(0.6f * 0.6f + 0.2f * 0.2f);
        ExpectNear4(root.q, float4(0, 0.6f / length, 0, 0.2f / length), 1e-6f, "root rotation from y and w");
        ExpectNear4(root.t, float4(0, 0, 0, 0), 0.0f, "root translation");
        ExpectNear4(root.s, float4(1, 1, 1, 1), 0.0f, "root scale");
        EXPECT_FALSE(HasMotionCurves(*fixture.constant));
        // Starts from values far from identity, so an evaluation that returned early without
        // writing would be caught.
        xform motion(float4(5, 5, 5, 5), float4(1, 0, 0, 0), float4(2, 2, 2, 2));
        EvaluateMotionTransform(motion, *fixture.constant, *fixture.memory, 0.0f);
        ExpectIdentity(motion, "motion without curves");
    }
    {
        // Right hand (goal 3) translation only.
        const int32_t first = kFirstGoalSlot + 3 * kGoalSlotStride;
        MuscleFixture fixture({{first, 1.0f}, {first + 1, 2.0f}, {first + 2, 3.0f}});
        xform goal;
        EvaluateGoalTransform(goal, *fixture.constant, *fixture.memory, 0.0f, 3);
        ExpectNear4(goal.t, float4(1, 2, 3, 0), 0.0f, "goal translation");
        ExpectNear4(goal.q, float4(0, 0, 0, 1), 0.0f, "goal rotation");
        xform other;
        EvaluateGoalTransform(other, *fixture.constant, *fixture.memory, 0.0f, 2);
        ExpectIdentity(other, "a goal without curves");
    }
    {
        // The single curve is the w lane, the last of the seven motion slots, so the check for
        // motion curves has to look through all of them and not just the first.
        MuscleFixture fixture({{kMotionQxSlot + 3, 1.0f}});
        EXPECT_TRUE(HasMotionCurves(*fixture.constant)) << "one rotation lane is enough";
    }
}

TEST(MuscleClipTransformTest, TransformsFollowTheirCurvesOverTime)
{
    // MotionT.z rises by 2 a second from key frame 0; the other lanes are constants.
    CountingHeapAllocator allocator;
    ClipData data;
    // The four numbers after curve index 0 are cubic coefficients, highest power first, so the
    // curve is 2t + 1. The key frame at 10 carries no keys, and all sampled times lie before it.
    data.streamWords = StreamWords({{0.0f, {{0, 0.0f, 0.0f, 2.0f, 1.0f}}}, {10.0f, {}}});
    data.streamedCurveCount = 1;
    data.constants = {0.5f, 0.5f};
    ClipMuscleConstant* constant =
        BuildMuscleClip(allocator, data, {{kMotionTxSlot + 2, 0}, {kMotionQxSlot, 1}, {kMotionQxSlot + 3, 2}});
    ClipMemory* memory = CreateClipMemory(*constant->m_Clip.Get(), 3, allocator);
    // The last time is earlier than the one before it, so the memory kept between calls must also
    // cope with stepping back: z is 1, then 4, then 1.5.
    for (float t : {0.0f, 1.5f, 0.25f})
    {
        xform motion;
        EvaluateMotionTransform(motion, *constant, *memory, t);
        ExpectNear4(motion.t, float4(0, 0, 1.0f + 2.0f * t, 0), 1e-6f, "motion translation at " + std::to_string(t));
        ExpectNear4(motion.q, float4(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)), 1e-6f, "motion rotation");
    }
    DestroyClipMemory(memory, allocator);
    DestroyMuscleClip(constant, allocator);
}

TEST(MuscleClipPoseTest, PosesFromClipValuesAndStartValues)
{
    // Curve values: root translation and rotation, the left foot, body muscle 3, left finger
    // muscle 5 and right finger muscle 19.
    const std::vector<std::pair<int32_t, float>> slots = {
        {kRootTxSlot, 1.0f},          {kRootTxSlot + 2, -2.0f},        {kRootQxSlot + 2, 1.0f},
        {kRootQxSlot + 3, 1.0f},      {kFirstGoalSlot + 1, 0.5f},      {kFirstGoalSlot + 3, 3.0f},
        {kFirstBodyMuscleSlot + 3, 0.25f}, {kFirstLeftFingerSlot + 5, -0.5f}, {kFirstRightFingerSlot + 19, 0.75f},
    };
    // Start values are twice the clip values, so the two sources cannot be confused. The -100
    // belongs in no expected result and shows up if the wrong member is read.
    std::vector<ValueDelta> deltas;
    for (const auto& [slot, value] : slots)
        deltas.push_back({value * 2.0f, -100.0f});
    MuscleFixture fixture(slots, {}, deltas);
    // Indexed by curve, not by slot: the fixture gave slots[k] curve k, so the same order serves
    // here.
    std::vector<float> values;
    for (const auto& [slot, value] : slots)
        values.push_back(value);

    struct Case
    {
        const char* what;
        float factor;
    };
    for (const Case& c : {Case{"clip values", 1.0f}, Case{"start values", 2.0f}})
    {
        // The pose is filled with odd values first. Some must be overwritten, such as the root
        // scale of 7 and the muscles at 9; others must survive, such as goal 1's scale and weight.
        HumanPose pose;
        pose.m_GoalArray[1].m_X.s = float4(3, 3, 3, 3);
        pose.m_GoalArray[1].m_WeightT = 0.5f;
        pose.m_LookAtWeight = float4(1, 1, 1, 1);
        pose.m_RootX.s = float4(7, 7, 7, 7);
        std::fill(std::begin(pose.m_DoFArray), std::end(pose.m_DoFArray), 9.0f);
        if (c.factor == 1.0f)
            HumanPoseFromClipValues(*fixture.constant, values.data(), pose);
        else
            HumanPoseFromStartValues(*fixture.constant, fixture.constant->m_ValueArrayDelta.Get(), pose);
        const float f = c.factor;
        ExpectNear4(pose.m_RootX.t, float4(f, 0, -2 * f, 0), 1e-6f, std::string(c.what) + ": root translation");
        // Both lanes carry the same factor, so normalizing gives sqrt(0.5) for either source.
        ExpectNear4(pose.m_RootX.q, float4(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)), 1e-6f, std::string(c.what) + ": root rotation");
        ExpectNear4(pose.m_RootX.s, float4(1, 1, 1, 1), 0.0f, std::string(c.what) + ": root scale");
        ExpectNear4(pose.m_GoalArray[0].m_X.t, float4(0, 0.5f * f, 0, 0), 1e-6f, std::string(c.what) + ": left foot");
        // The absent w lane is 1 and does not grow with the factor. Clip values give (3, 0, 0, 1)
        // / sqrt(10), start values (6, 0, 0, 1) / sqrt(37), so the two rotations differ.
        const float footLength = std::sqrt(9.0f * f * f + 1.0f);
        ExpectNear4(pose.m_GoalArray[0].m_X.q, float4(3.0f * f / footLength, 0, 0, 1.0f / footLength), 1e-6f,
                    std::string(c.what) + ": left foot rotation, w absent");
        // Goal 2 has no curves. Its scale is replaced by 1 for the comparison because goal slots
        // carry no scale.
        ExpectIdentity(xform(pose.m_GoalArray[2].m_X.t, pose.m_GoalArray[2].m_X.q, float4(1.0f)), c.what);
        // What the slots do not carry stays.
        ExpectNear4(pose.m_GoalArray[1].m_X.s, float4(3, 3, 3, 3), 0.0f, std::string(c.what) + ": goal scale");
        EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, 0.5f);
        ExpectNear4(pose.m_LookAtWeight, float4(1, 1, 1, 1), 0.0f, std::string(c.what) + ": look-at");
        // An absent muscle must become 0 and not keep the 9 put in beforehand.
        for (int m = 0; m < HumanTables::kMuscleCount; ++m)
            EXPECT_EQ(pose.m_DoFArray[m], m == 3 ? 0.25f * f : 0.0f) << c.what << ", muscle " << m;
        for (int m = 0; m < HandPose::kMuscleCount; ++m)
        {
            EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[m], m == 5 ? -0.5f * f : 0.0f) << c.what << ", left finger " << m;
            EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[m], m == 19 ? 0.75f * f : 0.0f) << c.what << ", right finger " << m;
        }
    }
}

TEST(MuscleClipPoseTest, SlotEntriesPastTheClipCountAsAbsent)
{
    // Two curves; slots naming curve 2, curve 10000 or a negative index other than -1 have none.
    MuscleFixture fixture({{kRootTxSlot, 4.0f}, {kMotionTxSlot, 1.0f}},
                          {{kRootTxSlot + 1, 2}, {kRootQxSlot + 3, 10000}, {kMotionQxSlot, -7}, {kFirstBodyMuscleSlot, 10000},
                           {kFirstRightFingerSlot, 2}});
    // Index 2 is the first one past the end of a clip with two curves, so it tests the exact
    // bound.
    EXPECT_EQ(GetMuscleClipCurveIndex(*fixture.constant, kRootTxSlot + 1), -1);
    EXPECT_EQ(GetMuscleClipCurveIndex(*fixture.constant, kRootQxSlot + 3), -1);
    EXPECT_EQ(GetMuscleClipCurveIndex(*fixture.constant, kMotionQxSlot), -1);
    EXPECT_EQ(GetMuscleClipCurveIndex(*fixture.constant, kRootTxSlot), 0);
    // A slot number just past the last slot is also answered with -1, not read from the array.
    EXPECT_EQ(GetMuscleClipCurveIndex(*fixture.constant, kMuscleClipSlotCount), -1);

    xform root;
    // The curves are constants, so even a huge time gives their stored values.
    EvaluateRootTransform(root, *fixture.constant, *fixture.memory, 1e30f);
    ExpectNear4(root.t, float4(4, 0, 0, 0), 0.0f, "root");
    // The w lane points at curve 10000. Were it read as 0 and not as absent, there would be no
    // identity to find here.
    ExpectNear4(root.q, float4(0, 0, 0, 1), 0.0f, "root rotation");
    // Exactly the clip's two values: a read of another index would leave the vector.
    const std::vector<float> values = {4.0f, 1.0f};
    HumanPose pose;
    HumanPoseFromClipValues(*fixture.constant, values.data(), pose);
    ExpectNear4(pose.m_RootX.t, float4(4, 0, 0, 0), 0.0f, "pose root");
    EXPECT_EQ(pose.m_DoFArray[0], 0.0f);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[0], 0.0f);
    // Start values shorter than the clip's curves: the missing ones read as absent.
    fixture.constant->m_ValueArrayDeltaCount = 0;
    // With a count of 0 nothing may be read through the null pointer. The pose still holds x = 4
    // from the call above, so a result of 0 proves that the lane was rewritten.
    HumanPoseFromStartValues(*fixture.constant, nullptr, pose);
    ExpectNear4(pose.m_RootX.t, float4(0, 0, 0, 0), 0.0f, "pose root without start values");
}

// a × b⁻¹ in double precision, written from the formula: b⁻¹ = (r ∘ (conj(b.q) ⊗ -b.t), conj(b.q), r)
// with r = 1 / b.s; out.t = a.t + a.q ⊗ (a.s ∘ b⁻¹.t), out.q = normalize(a.q ⊗ conj(b.q)), out.s = a.s ∘ r.
struct Quatd
{
    double x, y, z, w;
};
// Hamilton product: used as a rotation, Mul(a, b) turns by b first and then by a.
Quatd Mul(Quatd a, Quatd b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Quatd Conj(Quatd q) { return {-q.x, -q.y, -q.z, q.w}; }
// Computes q v q*, which is a plain rotation only for a unit q, since the conjugate is the inverse
// only then.
std::array<double, 3> Rotate(Quatd q, std::array<double, 3> v)
{
    const Quatd r = Mul(Mul(q, {v[0], v[1], v[2], 0.0}), Conj(q));
    return {r.x, r.y, r.z};
}
Quatd ToQuat(float4 q) { return {q.x(), q.y(), q.z(), q.w()}; }

TEST(MuscleClipTransformTest, MulInverseMatchesTheFormula)
{
    const float4 qa = normalize(float4(0.2f, -0.4f, 0.1f, 0.9f));
    const float4 qb = normalize(float4(-0.3f, 0.5f, 0.6f, 0.4f));
    // The scales differ per axis and one is negative, so a scale applied on the wrong side of a
    // rotation, or a lost sign, changes the result.
    const xform a(float4(1, 2, 3, 0), qa, float4(2, 1, 0.5f, 1));
    const xform b(float4(-4, 0.5f, 2, 0), qb, float4(0.5f, 4, -2, 1));
    xform out;
    XformMulInverse(out, a, b);

    const Quatd da = ToQuat(qa), db = ToQuat(qb);
    const double r[3] = {1 / 0.5, 1 / 4.0, 1 / -2.0};
    // The rotated vector is b's translation negated.
    const std::array<double, 3> bt = Rotate(Conj(db), {4, -0.5, -2});
    const double as[3] = {2, 1, 0.5};
    const std::array<double, 3> scaled = {as[0] * r[0] * bt[0], as[1] * r[1] * bt[1], as[2] * r[2] * bt[2]};
    const std::array<double, 3> rotated = Rotate(da, scaled);
    Quatd q = Mul(da, Conj(db));
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = {q.x / n, q.y / n, q.z / n, q.w / n};
    ExpectNear4(out.t, float4(float(1 + rotated[0]), float(2 + rotated[1]), float(3 + rotated[2]), 0), 2e-5f, "translation");
    ExpectNear4(out.q, float4(float(q.x), float(q.y), float(q.z), float(q.w)), 2e-6f, "rotation");
    // Lane by lane this is a.s / b.s: 2 / 0.5 = 4, 1 / 4 = 0.25 and 0.5 / -2 = -0.25.
    ExpectNear4(out.s, float4(4, 0.25f, -0.25f, 1), 1e-6f, "scale");

    // With uniform scales it undoes the product: (a × b⁻¹) × b is a.
    const xform uniformA(a.t, qa, float4(3, 3, 3, 1));
    // Uniform scales matter: a scale that differs per axis does not commute with a rotation, so
    // the product would not come back to a in general. Here the scale goes 3 / 2 = 1.5, then 1.5 *
    // 2 = 3.
    const xform uniformB(b.t, qb, float4(2, 2, 2, 1));
    XformMulInverse(out, uniformA, uniformB);
    const xform back = mul(out, uniformB);
    ExpectNear4(back.t, uniformA.t, 2e-5f, "round trip translation");
    ExpectNear4(back.q, uniformA.q, 2e-6f, "round trip rotation");
    ExpectNear4(back.s, uniformA.s, 1e-6f, "round trip scale");
}
} // namespace rezizuv_muscle_clip_test
