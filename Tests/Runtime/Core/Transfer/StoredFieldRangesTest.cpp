// A class's table of stored ranges as the reader applies it: both sides of each kind of bound,
// values that are no number, rules over every number under a path (a vector's x and y, every
// element of an array) and the words of what was put back.

#include "Runtime/Core/Transfer/StoredFieldRanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A class ID of no registered class: the table is found by equality alone.
constexpr int kProbeClass = 9001;
constexpr int32_t kProbeObject = 424242;

const StoredFieldRange kProbeRanges[] = {
    StoredFromTo("m_Drag", 0.0, 10.0, 1.0),
    StoredFinite("m_Offset", 0.0),
    StoredBetween("m_Rate", 0.0, 100.0, 60.0),
    StoredAtLeastOrInfinite("m_BreakForce", 0.0, 5.0),
    StoredChoice("m_Mode", 3, 0),
    StoredNamed(StoredFinite("Pan2D", 0.0), "pan"),
    StoredFinite("m_Pose.e00", 1.0),
    StoredFinite("m_Pose", 0.0),
    StoredFromTo("*.m_Weight", 0.0, 1.0, 1.0),
    StoredNumber("m_Curve.inSlope", 0.0),
    StoredFinite("m_LocalAABB", 0.0),
    StoredFromTo("m_LODs.screenRelativeHeight", 0.0, 1.0, 0.0),
    StoredFromTo("m_Delay", 0.0, 0.1, 0.011),
    StoredFromTo("m_Step", 1e-4, 10.0, 0.02),
    StoredBetween("m_Thin", 1e-6, 1.0, 0.5),
    StoredHarmless("m_Seed", "any seed draws"),
    StoredFinite("UVModule.tilesY", 1.0),
    StoredOneOf("m_Wrap", (1u << 0) | (1u << 2) | (1u << 8), 0),
};
const bool kRegistered = (RegisterStoredFieldRanges(kProbeClass, kProbeRanges, std::size(kProbeRanges)), true);

// Reads one number at a path, as the reader's transfer does, and returns what the check left.
template <class T>
T ReadAt(StoredFieldCheck& check, const std::vector<const char*>& path, T value)
{
    for (const char* name : path)
        check.Enter(name);
    check.Check(value);
    for (size_t i = 0; i < path.size(); ++i)
        check.Leave();
    return value;
}

std::string FaultsOf(StoredFieldCheck& check)
{
    check.Finish(kProbeObject, "Probe", " in 'level0'");
    const std::string faults = PendingStoredFieldFaults(kProbeObject);
    ForgetStoredFieldFaults(kProbeObject);
    return faults;
}
} // namespace

TEST(StoredFieldRanges, EachRuleKeepsWhatIsInRangeAndPutsBackWhatIsNot)
{
    ASSERT_TRUE(kRegistered);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        std::vector<const char*> path;
        float value, expected;
        const char* fault;
    } cases[] = {
        {{"m_Drag"}, 0.0f, 0.0f, ""},
        {{"m_Drag"}, 10.0f, 10.0f, ""},
        {{"m_Drag"}, -0.5f, 1.0f, "its drag -0.5, not from 0 to 10, becomes 1"},
        {{"m_Drag"}, 10.5f, 1.0f, "its drag 10.5, not from 0 to 10, becomes 1"},
        {{"m_Drag"}, nan, 1.0f, "its drag nan, not from 0 to 10, becomes 1"},
        {{"m_Offset", "x"}, 3e38f, 3e38f, ""},
        {{"m_Offset", "y"}, -inf, 0.0f, "its offset y -inf, not finite, becomes 0"},
        {{"m_Rate"}, 0.0f, 60.0f, "its rate 0, not above 0 and below 100, becomes 60"},
        {{"m_Rate"}, 1e-3f, 1e-3f, ""},
        {{"m_BreakForce"}, inf, inf, ""},
        {{"m_BreakForce"}, -1.0f, 5.0f, "its break force -1, not at least 0 or infinite, becomes 5"},
        {{"Pan2D"}, nan, 0.0f, "its pan nan, not finite, becomes 0"},
        // Every element of an array: the reader's "data" level is no part of the rule's path.
        {{"m_Pose", "data", "e00"}, nan, 1.0f, "its pose e00 nan, not finite, becomes 1"},
        {{"m_Pose", "data", "e01"}, nan, 0.0f, "its pose e01 nan, not finite, becomes 0"},
        // "*" stands for any one name, and the line words it by that name.
        {{"Left Hand", "m_Weight"}, 2.0f, 1.0f, "its left hand weight 2, not from 0 to 1, becomes 1"},
        {{"m_Weight"}, 2.0f, 2.0f, ""},
        // A slope may be infinite (a stepped key); NaN is no slope.
        {{"m_Curve", "data", "inSlope"}, inf, inf, ""},
        {{"m_Curve", "data", "inSlope"}, -inf, -inf, ""},
        {{"m_Curve", "data", "inSlope"}, nan, 0.0f, "its curve in slope nan, not a number, becomes 0"},
        // A run of capitals stays one word.
        {{"m_LocalAABB", "m_Center", "x"}, nan, 0.0f, "its local AABB center x nan, not finite, becomes 0"},
        {{"m_LODs", "data", "screenRelativeHeight"}, 2.0f, 0.0f, "its LODs screen relative height 2, not from 0 to 1, becomes 0"},
        // A run of capitals that a word follows ends before the word's own capital.
        {{"UVModule", "tilesY"}, nan, 1.0f, "its UV module tiles y nan, not finite, becomes 1"},
        // A field the table does not name, and one whose name only begins like a named one.
        {{"m_Other"}, nan, nan, ""},
        {{"m_DragScale"}, nan, nan, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.path[0]) + " " + std::to_string(c.value));
        StoredFieldCheck storage;
        StoredFieldCheck* check = StoredFieldCheck::Begin(storage, kProbeClass);
        ASSERT_NE(check, nullptr);
        const float left = ReadAt(*check, c.path, c.value);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(left));
        else
            EXPECT_EQ(left, c.expected);
        EXPECT_EQ(FaultsOf(*check), c.fault);
    }
}

TEST(StoredFieldRanges, WholeNumbersAreHeldToTheirValuesAndFloatRulesLeaveThemAlone)
{
    StoredFieldCheck storage;
    StoredFieldCheck& check = *StoredFieldCheck::Begin(storage, kProbeClass);
    EXPECT_EQ(ReadAt<int32_t>(check, {"m_Mode"}, 2), 2);
    EXPECT_EQ(ReadAt<int32_t>(check, {"m_Mode"}, 3), 0);
    EXPECT_EQ(ReadAt<uint8_t>(check, {"m_Mode"}, 255), 0);
    EXPECT_EQ(ReadAt<int32_t>(check, {"m_Drag"}, -7), -7);
    EXPECT_EQ(FaultsOf(check), "its mode 3, not from 0 to 2, becomes 0; its mode 255, not from 0 to 2, becomes 0");
}

TEST(StoredFieldRanges, AWholeNumberOfAFewValuesKeepsEachAndPutsBackThoseBetween)
{
    StoredFieldCheck storage;
    StoredFieldCheck& check = *StoredFieldCheck::Begin(storage, kProbeClass);
    for (const int32_t member : {0, 2, 8})
        EXPECT_EQ(ReadAt<int32_t>(check, {"m_Wrap"}, member), member);
    EXPECT_EQ(FaultsOf(check), "");
    EXPECT_EQ(ReadAt<int32_t>(check, {"m_Wrap"}, 1), 0);
    EXPECT_EQ(ReadAt<int32_t>(check, {"m_Wrap"}, 6), 0);
    EXPECT_EQ(ReadAt<int32_t>(check, {"m_Wrap"}, 9), 0);
    EXPECT_EQ(ReadAt<int32_t>(check, {"m_Wrap"}, -1), 0);
    EXPECT_EQ(FaultsOf(check), "its wrap 1, not one of 0, 2, 8, becomes 0; its wrap 6, not one of 0, 2, 8, becomes 0; "
                               "its wrap 9, not one of 0, 2, 8, becomes 0; its wrap -1, not one of 0, 2, 8, becomes 0");
}

TEST(StoredFieldRanges, AnObjectOfManyBadNumbersSpellsTheFirstAndCountsTheRest)
{
    StoredFieldCheck storage;
    StoredFieldCheck& check = *StoredFieldCheck::Begin(storage, kProbeClass);
    std::vector<float> poses(1000, std::numeric_limits<float>::quiet_NaN());
    check.Enter("m_Pose");
    check.CheckEach(poses.data(), poses.size());
    check.Leave();
    for (float value : poses)
        ASSERT_EQ(value, 0.0f);
    const std::string faults = FaultsOf(check);
    EXPECT_EQ(faults.find("its pose nan, not finite, becomes 0"), 0u) << faults;
    EXPECT_NE(faults.find("; and 994 more"), std::string::npos) << faults;
    // Nothing is kept for an object read whole.
    StoredFieldCheck clean;
    StoredFieldCheck& quiet = *StoredFieldCheck::Begin(clean, kProbeClass);
    ReadAt(quiet, {"m_Drag"}, 2.0f);
    EXPECT_EQ(FaultsOf(quiet), "");
    // A class without a table is read with no check at all.
    StoredFieldCheck none;
    EXPECT_EQ(StoredFieldCheck::Begin(none, kProbeClass + 1), nullptr);
}

// A bound compares as the field's type holds it: the float a file stores for the class's own 0.1,
// 1e-4 or 1e-6 lies just past the double, and is the class's own value; a double field compares the
// double; and the next float past the bound is refused.
TEST(StoredFieldRanges, ABoundComparesAsTheStoredTypeHoldsIt)
{
    const struct
    {
        const char* path;
        float value;
        bool kept;
    } cases[] = {
        {"m_Delay", 0.1f, true},
        {"m_Delay", std::nextafter(0.1f, 1.0f), false},
        {"m_Step", 1e-4f, true},
        {"m_Step", std::nextafter(1e-4f, 0.0f), false},
        {"m_Thin", std::nextafter(1e-6f, 1.0f), true},
        {"m_Thin", 1e-6f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.value));
        StoredFieldCheck storage;
        StoredFieldCheck& check = *StoredFieldCheck::Begin(storage, kProbeClass);
        const float left = ReadAt(check, {c.path}, c.value);
        EXPECT_EQ(c.kept, left == c.value);
        EXPECT_EQ(c.kept, FaultsOf(check).empty());
    }
    StoredFieldCheck storage;
    StoredFieldCheck& check = *StoredFieldCheck::Begin(storage, kProbeClass);
    EXPECT_EQ(ReadAt<double>(check, {"m_Delay"}, double(0.1f)), 0.011);
    EXPECT_EQ(FaultsOf(check), "its delay 0.1, not from 0 to 0.1, becomes 0.011");
}

// A harmless field is read as stored, its reason kept for the sweep; the rules are found by the
// reader's levels of a path; a class's own put-back joins the object's one line.
TEST(StoredFieldRanges, HarmlessFieldsReadAsStoredRulesAreFoundByPathAndAClassAddsItsOwnPutBack)
{
    StoredFieldCheck storage;
    StoredFieldCheck& check = *StoredFieldCheck::Begin(storage, kProbeClass);
    EXPECT_TRUE(std::isnan(ReadAt(check, {"m_Seed"}, std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(ReadAt<int32_t>(check, {"m_Seed"}, -7), -7);
    check.NotePutBack("dense clip sample rate", "0", "above 0 for 9 frames", "8");
    EXPECT_EQ(FaultsOf(check), "its dense clip sample rate 0, not above 0 for 9 frames, becomes 8");

    const char* const seed[] = {"m_Seed"};
    const StoredFieldRange* harmless = FindStoredFieldRule(kProbeClass, seed, 1, false);
    ASSERT_NE(harmless, nullptr);
    EXPECT_EQ(harmless->rule, StoredFieldRule::kHarmless);
    EXPECT_STREQ(harmless->what, "any seed draws");
    const char* const height[] = {"m_LODs", "Array", "data", "screenRelativeHeight"};
    const StoredFieldRange* rule = FindStoredFieldRule(kProbeClass, height, 4, false);
    ASSERT_NE(rule, nullptr);
    EXPECT_STREQ(rule->path, "m_LODs.screenRelativeHeight");
    // A float's rule holds no whole number, and a name the table lacks has none.
    EXPECT_EQ(FindStoredFieldRule(kProbeClass, height, 4, true), nullptr);
    const char* const other[] = {"m_Other"};
    EXPECT_EQ(FindStoredFieldRule(kProbeClass, other, 1, false), nullptr);
    EXPECT_TRUE(HasStoredFieldRanges(kProbeClass));
    EXPECT_FALSE(HasStoredFieldRanges(kProbeClass + 1));
}
