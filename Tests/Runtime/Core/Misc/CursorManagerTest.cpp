/*
 * Checks how the cursor manager stores texture and hotspot pairs and what it falls back to when no
 * cursor is given. CursorManager::Get hands out shared state, so TearDown calls Cleanup to keep
 * one test's records from reaching the next.
 */
#include "Runtime/Core/Misc/CursorManager.h"

#include <gtest/gtest.h>

namespace
{
class CursorManagerTest : public testing::Test
{
protected:
    void TearDown() override { CursorManager::Cleanup(); }
    CursorManager& manager = CursorManager::Get();
    CursorTexture arrow = {-20, 7};
    CursorTexture hand = {-22, 8};
};

TEST_F(CursorManagerTest, SameTextureAndHotspotReuseTheRecord)
{
    struct Case
    {
        float secondX;
        size_t recordsAfter;
        float storedX;
    };
    // Shifting the hotspot by 5e-7 counts as the same spot and keeps the stored 1.0. Shifting it
    // by 1e-5 stores the new value, still with one record.
    const Case cases[] = {{1.0f + 5e-7f, 1, 1.0f}, {1.0f + 1e-5f, 1, 1.0f + 1e-5f}};
    for (const Case& c : cases)
    {
        // Cleanup drops the previous case's record, so the loop uses the reference fetched
        // afterwards, not the fixture's.
        CursorManager::Cleanup();
        CursorManager& fresh = CursorManager::Get();
        fresh.SetCursor(&arrow, 1.0f, 2.0f, 0);
        fresh.SetCursor(&arrow, c.secondX, 2.0f, 0);
        EXPECT_EQ(fresh.GetRecordCount(), c.recordsAfter);
        EXPECT_EQ(fresh.GetCurrentCursor().hotspotX, c.storedX);
        EXPECT_EQ(fresh.GetCurrentCursor().texture, arrow.instanceID);
    }
}

TEST_F(CursorManagerTest, NullFallsBackToTheDefault)
{
    manager.SetCursor(&hand, 3, 4, 0);
    manager.SetCursor(nullptr, 0, 0, 0);
    EXPECT_EQ(manager.GetCurrentCursor().texture, 0);
    EXPECT_EQ(manager.GetCurrentCursor().hotspotX, 0.0f);

    manager.SetDefaultCursor(&arrow, 5, 6);
    EXPECT_TRUE(manager.GetDefaultChanged());
    EXPECT_EQ(manager.GetCurrentCursor().texture, arrow.instanceID);
    manager.SetCursor(&hand, 3, 4, 0);
    manager.SetCursor(nullptr, 0, 0, 0);
    EXPECT_EQ(manager.GetCurrentCursor().texture, arrow.instanceID);
    EXPECT_EQ(manager.GetCurrentCursor().hotspotY, 6.0f);

    // A null default is ignored along with its hotspot: arrow and 5 stay, not 9.
    manager.SetDefaultCursor(nullptr, 9, 9);
    EXPECT_EQ(manager.GetDefaultCursor().texture, arrow.instanceID);
    EXPECT_EQ(manager.GetCurrentCursor().hotspotX, 5.0f);
}
}
