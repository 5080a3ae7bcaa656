/*
 * Runs UVModule::UpdateSheetIndices over hand-built particle stores and checks the sheet position
 * written for each particle, a fraction of the whole texture sheet. FillAtAges sets lifetimes and
 * seeds, SetLinearCurve or a plain scalar supplies frameOverTime, and SheetIndices collects the
 * output. The tests cover the whole sheet with cycles, a fixed row, a row drawn from the seed, and
 * which entries of the output are written.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/UVModule.h"

namespace
{
// Gives the store particles of lifetime 1 at the ages, seeds 0, 1, ... unless given.
void FillAtAges(ParticleStore& store, const std::vector<float>& ages, const std::vector<uint32_t>& seeds = {})
{
    store.SetParticleCount(uint32_t(ages.size()));
    for (uint32_t i = 0; i < ages.size(); ++i)
    {
        store.startLifetime[i] = 1.0f;
        // The store keeps the time left, not the age: age 0.75 of lifetime 1 is stored as 0.25.
        store.lifetime[i] = 1.0f - ages[i];
        store.randomSeed[i] = seeds.empty() ? i : seeds[i];
    }
}

// frameOverTime rising from 0 at birth to 1 at death.
void SetLinearCurve(UVModule& sheet)
{
    const Keyframe keys[] = {Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 1.0f)};
    sheet.frameOverTime.MaxCurve().Assign(keys, keys + 2);
    sheet.frameOverTime.SetState(kMMCCurve);
    sheet.frameOverTime.SetScalar(1.0f);
    // The keys were just written and no optimized form is built from them, so the flag is turned
    // off.
    sheet.frameOverTime.SetIsOptimized(false);
}

std::vector<float> SheetIndices(const UVModule& sheet, const ParticleStore& store)
{
    // The expected positions are not negative, so an entry the module skips still reads -7 and
    // fails the caller's comparison.
    std::vector<float> out(store.GetParticleCount(), -7.0f);
    sheet.UpdateSheetIndices(store, out.data(), 0, store.GetParticleCount());
    return out;
}
}  // namespace

TEST(TextureSheetTest, TheWholeSheetRunsThroughTheTilesOverTheLifetime)
{
    struct Case
    {
        const char* name;
        bool linear;
        float constant;
        float cycles;
        float age;
        float expected;
    };
    // The expected value is the fractional part of frame value times cycles: 0.75 * 2 = 1.5 gives
    // 0.5, and 1 * 1 = 1 wraps to 0.
    const Case cases[] = {
        // Tile 8 of a 4 x 4 sheet: the third row's first.
        {"constant one half", false, 0.5f, 1.0f, 0.3f, 0.5f},
        {"two cycles at three quarters", true, 0.0f, 2.0f, 0.75f, 0.5f},
        {"one cycle at three quarters", true, 0.0f, 1.0f, 0.75f, 0.75f},
        {"two cycles at one quarter", true, 0.0f, 2.0f, 0.25f, 0.5f},
        // The end of a cycle starts the next one.
        {"one cycle at the end", true, 0.0f, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        UVModule sheet;
        sheet.SetEnabled(true);
        sheet.tilesX = sheet.tilesY = 4;
        sheet.cycles = c.cycles;
        if (c.linear)
            SetLinearCurve(sheet);
        else
            sheet.frameOverTime.SetScalar(c.constant);
        ParticleStore store;
        // Two particles of one age but with seeds 0 and 1 must agree: neither the seed nor the
        // slot may matter here.
        FillAtAges(store, {c.age, c.age});
        const std::vector<float> indices = SheetIndices(sheet, store);
        for (float index : indices)
            EXPECT_NEAR(c.expected, index, 1e-5f) << c.name;
    }
}

TEST(TextureSheetTest, OneRowStaysWithinThatRow)
{
    UVModule sheet;
    sheet.SetEnabled(true);
    sheet.tilesX = sheet.tilesY = 4;
    sheet.animationType = 1;
    sheet.randomRow = false;
    sheet.rowIndex = 2;
    SetLinearCurve(sheet);
    ParticleStore store;
    FillAtAges(store, {0.0f, 0.25f, 0.5f, 0.99f});
    const std::vector<float> indices = SheetIndices(sheet, store);
    // Row 2 of 4 starts at 2 / 4 = 0.5 and is 0.25 wide, so age 0.25 gives 0.5 + 0.25 * 0.25 =
    // 0.5625.
    const float expected[] = {0.5f, 0.5625f, 0.625f, 0.7475f};
    for (size_t i = 0; i < indices.size(); ++i)
    {
        EXPECT_GE(indices[i], 0.5f) << i;
        EXPECT_LE(indices[i], 0.75f) << i;
        EXPECT_NEAR(expected[i], indices[i], 1e-5f) << i;
    }
}

TEST(TextureSheetTest, ARandomRowIsTheSameEveryFrameAndARowValueOfOneLiesBelowTheSheet)
{
    UVModule sheet;
    sheet.SetEnabled(true);
    sheet.tilesX = sheet.tilesY = 4;
    sheet.animationType = 1;
    sheet.randomRow = true;
    // A frame value of 0 leaves just the start of the row in the index.
    sheet.frameOverTime.SetScalar(0.0f);
    // Seed 148879 is one whose row stream gives exactly 1.0: row 4 of a 4-row sheet, starting at 1.
    const std::vector<uint32_t> seeds = {0, 1, 2, 3, 4, 5, 6, 7, 148879};
    ParticleStore store;
    FillAtAges(store, std::vector<float>(seeds.size(), 0.5f), seeds);
    const std::vector<float> first = SheetIndices(sheet, store);
    EXPECT_EQ(first, SheetIndices(sheet, store));
    for (size_t i = 0; i + 1 < first.size(); ++i)
    {
        // The start of a row: a multiple of a quarter below 1.
        EXPECT_LT(first[i], 1.0f) << seeds[i];
        // Adding 0.5 before the cast rounds to the nearest row, so 0.75 * 4 = 3 differs from its
        // row number by 0.
        EXPECT_NEAR(0.0f, first[i] * 4.0f - float(int(first[i] * 4.0f + 0.5f)), 1e-5f) << seeds[i];
    }
    EXPECT_EQ(1.0f, first.back());
}

TEST(TextureSheetTest, OnlyTheRangeAskedForIsWrittenAndOtherTypesWriteNothing)
{
    UVModule sheet;
    sheet.SetEnabled(true);
    sheet.tilesX = sheet.tilesY = 2;
    sheet.frameOverTime.SetScalar(0.25f);
    ParticleStore store;
    FillAtAges(store, {0.1f, 0.2f, 0.3f, 0.4f});
    std::vector<float> out(4, -7.0f);
    // The end index is exclusive: 1 to 3 fills entries 1 and 2.
    sheet.UpdateSheetIndices(store, out.data(), 1, 3);
    EXPECT_EQ((std::vector<float>{-7.0f, 0.25f, 0.25f, -7.0f}), out);
    sheet.animationType = 2;
    std::vector<float> untouched(4, -7.0f);
    sheet.UpdateSheetIndices(store, untouched.data(), 0, 4);
    EXPECT_EQ(std::vector<float>(4, -7.0f), untouched);
}
