/*
 * Runs the MotionOutput operations (copy, blend, override, additive, reset) on generated records
 * and compares the eight transforms and the gravity weight with values worked out by hand or in
 * double precision. The tests walk the transforms through a table of member pointers, so one loop
 * body covers the whole record. The first test establishes which parts the root-motion flag, the
 * human flag and the mask select. The later ones mostly switch everything on and look at the
 * arithmetic: translations, rotation signs, scales and gravity. A part that is not selected is
 * left alone by the copy and the layers, but a blend sets it to the identity.
 */
#include "Runtime/Animation/Rezizuv/MotionOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Tests/Runtime/Animation/Support/ReferenceTransform.h"

namespace rezizuv_motion_output_test
{
using namespace rezizuv;
using namespace animation_test_support;

using Part = xform MotionOutput::*;
// The order is shared with kPartNames and with the taken array in the first test, so a new member
// has to go into all three at the same index. The loops also spell out the length 8.
const Part kParts[] = {&MotionOutput::m_DX,        &MotionOutput::m_MotionX,       &MotionOutput::m_MotionStartX,
                       &MotionOutput::m_MotionStopX, &MotionOutput::m_PrevRootX,     &MotionOutput::m_PrevLeftFootX,
                       &MotionOutput::m_PrevRightFootX, &MotionOutput::m_TargetX};
const char* const kPartNames[] = {"m_DX",      "m_MotionX",       "m_MotionStartX",    "m_MotionStopX",
                                  "m_PrevRootX", "m_PrevLeftFootX", "m_PrevRightFootX", "m_TargetX"};

// Compares bytes rather than values: -0 and 0 differ here, and the fourth lanes of translation and
// scale count too. That is what "left untouched" and "copied" have to mean in these tests.
bool SameBits(const xform& a, const xform& b) { return std::memcmp(&a, &b, sizeof(xform)) == 0; }

// A record whose every transform is different, with the given scale in every lane.
MotionOutput MakeRecord(float seed, float scale = 1.0f)
{
    MotionOutput record;
    for (int p = 0; p < 8; ++p)
    {
        // Spaces the parts 0.37 apart, so swapping two members shows up. With seed 1, part 0 uses
        // a = 1 and part 2 uses a = 1.74, giving heights of 2 and 3.48.
        const float a = seed + 0.37f * float(p);
        record.*kParts[p] = xform(float4(std::sin(a), 2.0f * a, -a, 0.0f),
                                  normalize(float4(0.3f * std::cos(a), 0.2f, -0.1f * a, 1.0f)), float4(scale, scale, scale, 1.0f));
    }
    // The gravity weight equals the seed, which is why later expectations use 1 and 3 for records
    // made with seeds 1 and 3.
    record.m_GravityWeight = seed;
    return record;
}

HumanPoseMask Mask(std::vector<int> bits)
{
    HumanPoseMask mask;
    for (int bit : bits)
        HumanPoseMaskSet(mask, bit, true);
    return mask;
}

HumanPoseMask FullMask()
{
    HumanPoseMask mask;
    InitFullHumanPoseMask(mask);
    return mask;
}

// Sets the sixteen bits for muscles 18 through 33 and leaves the root bit clear, so this mask
// selects the previous root and feet without selecting the delta or the target.
HumanPoseMask LegsMask()
{
    std::vector<int> bits;
    for (int m = 18; m <= 33; ++m)
        bits.push_back(kMaskFirstMuscleBit + m);
    return Mask(bits);
}

TEST(MotionOutputTest, PartsFollowRootMotionHumanAndMask)
{
    struct Case
    {
        const char* what;
        int32_t rootMotion, human;
        HumanPoseMask mask;
        // Delta (with the gravity weight), motion, previous, target.
        bool delta, motion, previous, target;
    };
    // The two flags are not treated alike. A root-motion flag of 2 still selects the delta but not
    // the motion, while a human flag of 2 selects nothing. For a human, the root bit brings in the
    // delta and the target, and the legs bring in the previous root and feet. The full mask has no
    // effect when both flags are 0.
    const Case cases[] = {
        {"root motion only", 1, 0, HumanPoseMask(), true, true, false, false},
        {"a root-motion flag other than 1", 2, 0, HumanPoseMask(), true, false, false, false},
        {"a human with its root", 0, 1, Mask({kMaskRootBit}), true, false, false, true},
        {"a human with its legs", 0, 1, LegsMask(), false, false, true, false},
        {"a human with the full mask", 0, 1, FullMask(), true, false, true, true},
        {"a human and root motion", 1, 1, FullMask(), true, true, true, true},
        {"neither", 0, 0, FullMask(), false, false, false, false},
        {"a human flag other than 1", 0, 2, FullMask(), false, false, false, false},
    };
    for (const Case& c : cases)
    {
        const MotionOutput source = MakeRecord(1.0f, 2.0f);
        const MotionOutput before = MakeRecord(5.0f, 3.0f);
        // Expands the four groups to the order of kParts: one delta, three motion parts, three
        // previous parts and one target.
        const bool taken[8] = {c.delta, c.motion, c.motion, c.motion, c.previous, c.previous, c.previous, c.target};
        // The copy, and the override at weight 1 and above, which is a copy.
        for (float overrideWeight : {0.0f, 1.0f, 1.5f})
        {
            // Starts from a fresh copy for every weight, so a part that should stay untouched is
            // compared with its original bytes and not with the result of the previous pass.
            MotionOutput destination = before;
            if (overrideWeight == 0.0f)
                MotionOutputCopy(destination, source, c.rootMotion, c.human, c.mask);
            else
                MotionOutputOverrideLayer(destination, source, overrideWeight, c.rootMotion, c.human, c.mask);
            for (int p = 0; p < 8; ++p)
                EXPECT_TRUE(SameBits(destination.*kParts[p], (taken[p] ? source : before).*kParts[p]))
                    << c.what << (overrideWeight == 0.0f ? ", copy: " : ", override: ") << kPartNames[p];
            // Gravity travels with the delta: it is taken exactly when m_DX is, whatever happens
            // to the other seven transforms.
            EXPECT_EQ(destination.m_GravityWeight, c.delta ? source.m_GravityWeight : before.m_GravityWeight) << c.what;
        }
        // Blending one record at weight 1 gives its selected parts; the rest are the identity.
        MotionOutput blended = before;
        const MotionOutput* sources[] = {&source};
        const float weights[] = {1.0f};
        MotionOutputBlend(blended, sources, weights, 1, c.rootMotion, c.human, c.mask);
        for (int p = 0; p < 8; ++p)
        {
            const xform& x = source.*kParts[p];
            // The source has scale 2, yet the expected scale is 1: a blend carries over
            // translation and rotation but not scale.
            const XformD expected = taken[p] ? XformD{ToDouble(x).t, ToDouble(x).q, {1, 1, 1}} : XformD();
            EXPECT_TRUE(XformNear(blended.*kParts[p], expected, 1e-6)) << c.what << ", blend: " << kPartNames[p];
        }
    }
}

TEST(MotionOutputTest, BlendSumsTranslationsAndFillsRotationsTowardTheIdentity)
{
    const int32_t rootMotion = 1, human = 1;
    const HumanPoseMask mask = FullMask();
    struct Case
    {
        const char* what;
        float w1, w2;
        bool oppositeSecond;
    };
    // The weights that are missing from 1 are filled with the identity rotation. 0.3 and 0.2 leave
    // a fill of 0.5, while 0.7 and 0.6 exceed 1 and the fill is clamped to 0. Translations get no
    // such treatment and are summed as they are, even when the weights add up to 1.3.
    const Case cases[] = {
        {"weights 0.3 and 0.2", 0.3f, 0.2f, false},
        {"weights 0.3 and 0.2, the second rotation on the far side", 0.3f, 0.2f, true},
        {"weights 0.7 and 0.6", 0.7f, 0.6f, false},
    };
    for (const Case& c : cases)
    {
        MotionOutput a = MakeRecord(0.5f), b = MakeRecord(2.0f);
        a.m_GravityWeight = 1.0f;
        b.m_GravityWeight = 0.5f;
        // Negating a quaternion keeps its rotation, so this case must give the same result as the
        // first one.
        if (c.oppositeSecond)
            for (Part part : kParts)
                (b.*part).q = -(b.*part).q;
        const MotionOutput* sources[] = {&a, &b};
        const float weights[] = {c.w1, c.w2};
        MotionOutput out;
        MotionOutputBlend(out, sources, weights, 2, rootMotion, human, mask);
        // Computed in double and clamped on both sides, then added to w alone, because the
        // identity rotation is (0, 0, 0, 1).
        const double fill = std::min(std::max(1.0 - double(c.w1) - double(c.w2), 0.0), 1.0);
        for (int p = 0; p < 8; ++p)
        {
            const XformD x1 = ToDouble(a.*kParts[p]), x2 = ToDouble(b.*kParts[p]);
            XformD expected;
            expected.t = {c.w1 * x1.t.x + c.w2 * x2.t.x, c.w1 * x1.t.y + c.w2 * x2.t.y, c.w1 * x1.t.z + c.w2 * x2.t.z};
            // Flips the second rotation when its dot product with the first is negative, so both
            // are summed on the same side. Without this the two would partly cancel.
            const double side = x1.q.x * x2.q.x + x1.q.y * x2.q.y + x1.q.z * x2.q.z + x1.q.w * x2.q.w < 0 ? -1.0 : 1.0;
            expected.q = NormalizeD({c.w1 * x1.q.x + side * c.w2 * x2.q.x, c.w1 * x1.q.y + side * c.w2 * x2.q.y,
                                    c.w1 * x1.q.z + side * c.w2 * x2.q.z, c.w1 * x1.q.w + side * c.w2 * x2.q.w + fill});
            EXPECT_TRUE(XformNear(out.*kParts[p], expected, 2e-6, true)) << c.what << ": " << kPartNames[p];
        }
        // Gravity is a weighted mean, not a sum: for 0.3 and 0.2 it is (0.3 · 1 + 0.2 · 0.5) / 0.5
        // = 0.8. The rotation's identity fill plays no part in it.
        EXPECT_NEAR(out.m_GravityWeight, (c.w1 * 1.0f + c.w2 * 0.5f) / (c.w1 + c.w2), 1e-6f) << c.what;
    }

    // q and -q at 0.5 each give q (the translations are the same); no weight at all leaves the identity and no gravity.
    MotionOutput q = MakeRecord(1.0f), minusQ = q;
    for (Part part : kParts)
        (minusQ.*part).q = -(q.*part).q;
    const MotionOutput* pair[] = {&q, &minusQ};
    const float halves[] = {0.5f, 0.5f};
    MotionOutput out;
    MotionOutputBlend(out, pair, halves, 2, rootMotion, human, mask);
    for (int p = 0; p < 8; ++p)
        EXPECT_TRUE(XformNear(out.*kParts[p], {ToDouble(q.*kParts[p]).t, ToDouble(q.*kParts[p]).q, {1, 1, 1}}, 1e-6, true))
            << kPartNames[p];
    // With no weight the rotation is the fill alone. The tolerance below is zero, so the identity
    // has to be exact, and gravity must come out as 0 although its weighted mean would be 0 / 0.
    // The record still holds the previous blend, so stale values would show.
    const float zeros[] = {0.0f, 0.0f};
    MotionOutputBlend(out, pair, zeros, 2, rootMotion, human, mask);
    for (int p = 0; p < 8; ++p)
        EXPECT_TRUE(XformNear(out.*kParts[p], XformD(), 0.0, true)) << "no weight: " << kPartNames[p];
    EXPECT_EQ(out.m_GravityWeight, 0.0f);
}

TEST(MotionOutputTest, OverrideLayerMovesTowardTheLayer)
{
    const HumanPoseMask mask = FullMask();
    struct ScaleCase
    {
        float destination, layer, weight, expected;
    };
    // The sign of the layer's scale above weight 0.5, of the destination's at or below it.
    const ScaleCase scales[] = {
        {4.0f, 1.0f, 0.5f, 2.0f},
        {-4.0f, 1.0f, 0.6f, std::pow(4.0f, 0.4f)},
        {-4.0f, 1.0f, 0.5f, -2.0f},
        {4.0f, -1.0f, 0.25f, std::pow(4.0f, 0.75f)},
    };
    // The weights stay strictly between 0 and 1, because from 1 upward the override is a plain
    // copy, which the first test covers.
    for (const ScaleCase& c : scales)
    {
        MotionOutput destination = MakeRecord(1.0f, c.destination);
        const MotionOutput layer = MakeRecord(3.0f, c.layer);
        const MotionOutput before = destination;
        MotionOutputOverrideLayer(destination, layer, c.weight, 1, 1, mask);
        for (int p = 0; p < 8; ++p)
        {
            const XformD a = ToDouble(before.*kParts[p]), b = ToDouble(layer.*kParts[p]);
            const double w = c.weight;
            XformD expected;
            expected.t = {a.t.x + w * (b.t.x - a.t.x), a.t.y + w * (b.t.y - a.t.y), a.t.z + w * (b.t.z - a.t.z)};
            // Turns the layer's rotation onto the destination's side before the linear step, so
            // the result follows the shorter arc. It is normalized afterwards, since a point
            // between two unit quaternions is shorter than 1.
            const double k = a.q.x * b.q.x + a.q.y * b.q.y + a.q.z * b.q.z + a.q.w * b.q.w >= 0 ? 1.0 : -1.0;
            expected.q = NormalizeD({a.q.x + w * (k * b.q.x - a.q.x), a.q.y + w * (k * b.q.y - a.q.y),
                                    a.q.z + w * (k * b.q.z - a.q.z), a.q.w + w * (k * b.q.w - a.q.w)});
            expected.s = {c.expected, c.expected, c.expected};
            EXPECT_TRUE(XformNear(destination.*kParts[p], expected, 2e-6, true))
                << c.destination << " toward " << c.layer << " at " << c.weight << ": " << kPartNames[p];
        }
        EXPECT_NEAR(destination.m_GravityWeight, 1.0f + (3.0f - 1.0f) * c.weight, 1e-6f);
    }

    // A dot product of -0 counts as negative: the layer's rotation is turned over.
    MotionOutput destination, layer;
    // The zeros are signed so that all four products are -0 and so is their sum. The reference
    // formula above cannot serve here: -0 >= 0 is true, so it would keep the layer's sign. The
    // expected value is therefore written out as half the destination minus half the layer,
    // normalized to (0.5, -0.5, 0.5, -0.5).
    destination.m_DX.q = normalize(float4(1.0f, -0.0f, 1.0f, -0.0f));
    layer.m_DX.q = normalize(float4(-0.0f, 1.0f, -0.0f, 1.0f));
    // Guards the setup: if the dot product came out as +0, the check below would be testing a
    // different case.
    ASSERT_TRUE(std::signbit(dot(destination.m_DX.q, layer.m_DX.q)));
    MotionOutputOverrideLayer(destination, layer, 0.5f, 1, 0, HumanPoseMask());
    EXPECT_TRUE(XformNear(destination.m_DX, {{0, 0, 0}, {0.5, -0.5, 0.5, -0.5}, {1, 1, 1}}, 1e-6, true));
}

TEST(MotionOutputTest, AdditiveLayerAppliesTheWeightedLayer)
{
    const HumanPoseMask mask = FullMask();
    for (float weight : {0.0f, 0.4f, 1.0f})
    {
        MotionOutput destination = MakeRecord(1.0f, 2.0f);
        const MotionOutput before = destination;
        const MotionOutput layer = MakeRecord(3.0f, 0.5f);
        MotionOutputAdditiveLayer(destination, layer, weight, 1, 1, mask);
        for (int p = 0; p < 8; ++p)
        {
            // The weighted layer is multiplied on the right, so it acts in the destination's own
            // frame. Swapping the operands would give a different transform for these records.
            const XformD expected = MulD(ToDouble(before.*kParts[p]), WeightD(ToDouble(layer.*kParts[p]), weight));
            EXPECT_TRUE(XformNear(destination.*kParts[p], expected, 2e-5, true)) << "weight " << weight << ": " << kPartNames[p];
            // At weight 0 the destination must come back unchanged. This check compares directly
            // with the original, so it holds even if the reference product and weighting shared an
            // error.
            if (weight == 0.0f)
            {
                EXPECT_TRUE(XformNear(destination.*kParts[p], ToDouble(before.*kParts[p]), 1e-6, true)) << kPartNames[p];
            }
        }
        // Gravity is added without normalizing, so it can exceed 1: at weight 0.4 it is 1 + 0.4 ·
        // 3 = 2.2.
        EXPECT_NEAR(destination.m_GravityWeight, 1.0f + weight * 3.0f, 1e-6f);
    }

    // A human whose mask leaves out the legs: the previous root and feet take no part.
    MotionOutput destination = MakeRecord(1.0f, 2.0f);
    const MotionOutput before = destination;
    MotionOutputAdditiveLayer(destination, MakeRecord(3.0f), 0.5f, 0, 1, Mask({kMaskRootBit}));
    MotionOutputOverrideLayer(destination, MakeRecord(4.0f), 0.5f, 0, 1, Mask({kMaskRootBit}));
    for (Part part : {&MotionOutput::m_PrevRootX, &MotionOutput::m_PrevLeftFootX, &MotionOutput::m_PrevRightFootX})
        EXPECT_TRUE(SameBits(destination.*part, before.*part));
    // The root bit still selects the delta, so a changed m_DX shows that the layers really ran and
    // that the equal bytes above are not just the result of doing nothing.
    EXPECT_FALSE(SameBits(destination.m_DX, before.m_DX));
}

TEST(MotionOutputTest, ResetGivesIdentities)
{
    MotionOutput record = MakeRecord(2.0f, 3.0f);
    MotionOutputReset(record);
    // The comparison with a default xform is bitwise, so the unused lanes must be reset as well.
    for (int p = 0; p < 8; ++p)
        EXPECT_TRUE(SameBits(record.*kParts[p], xform())) << kPartNames[p];
    EXPECT_EQ(record.m_GravityWeight, 0.0f);
}
} // namespace rezizuv_motion_output_test
