/*
 * Feeds pointer events through a 320 x 480 game view and checks the touches the engine then
 * reports. Events only become visible through AdvanceTouchFrame, so each check follows at least
 * one call of it. Input and pointer state is global, hence the reset on both sides of each test,
 * which keeps presses and tap counts from leaking into the next.
 */
#include <gtest/gtest.h>

#include "Classes/Host/PointerTouches.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
class PointerTouchesTest : public ::testing::Test
{
protected:
    PointerTouchesTest()
    {
        ResetInputStoreState();
        ResetPointerTouches();
        CreateScreenManager();
        GetScreenManager().SetSize(320, 480);
        view.width = 320;
        view.height = 480;
        SetTouchGameView(&view);
    }
    ~PointerTouchesTest() override
    {
        ResetPointerTouches();
        ResetInputStoreState();
        DestroyScreenManager();
    }
    static Touch Only()
    {
        Touch touch{};
        EXPECT_EQ(GetTouchCount(), 1);
        EXPECT_TRUE(GetTouch(0, touch));
        return touch;
    }

    TouchView view;
};

TEST_F(PointerTouchesTest, ButtonOneIsOneFingerThatMovesOnlyWhileHeld)
{
    PointerMoved(5, 5, 0.0);
    AdvanceTouchFrame();
    EXPECT_EQ(GetTouchCount(), 0) << "a pointer without its button is no finger";

    PointerPressed(10, 20, 1.0);
    AdvanceTouchFrame();
    EXPECT_EQ(Only().phase, kTouchBegan);
    EXPECT_EQ(Only().rawPosition.y, 20.0f);
    PointerMoved(30, 20, 1.05);
    AdvanceTouchFrame();
    EXPECT_EQ(Only().phase, kTouchMoved);
    EXPECT_EQ(Only().deltaPosition.x, 20.0f);
    PointerReleased(30, 20, 1.1);
    AdvanceTouchFrame();
    EXPECT_EQ(Only().phase, kTouchEnded);
    EXPECT_FALSE(IsPointerDown());
    AdvanceTouchFrame();
    EXPECT_EQ(GetTouchCount(), 0);

    PointerPressed(0, 0, 5.0);
    PointerCancelled(5.1);
    // Press and cancel came within one frame; the cancelled phase is read after the second
    // advance.
    AdvanceTouchFrame();
    AdvanceTouchFrame();
    EXPECT_EQ(Only().phase, kTouchCancelled);
}

TEST_F(PointerTouchesTest, QuickPressesNearTheLastRaiseTheTapCount)
{
    // A tap chain breaks on time or distance: 0.35 s after the last press still gives 3, 0.45 s
    // starts over at 1, and so does a jump of 17 in x.
    const struct
    {
        float x, y;
        double time;
        int taps;
    } presses[] = {
        {100, 100, 1.0, 1}, {103, 98, 1.3, 2}, {103, 98, 1.65, 3}, {103, 98, 2.1, 1}, {120, 98, 2.2, 1}, {118, 100, 2.3, 2},
    };
    for (const auto& p : presses)
    {
        PointerPressed(p.x, p.y, p.time);
        PointerReleased(p.x, p.y, p.time + 0.01);
        AdvanceTouchFrame();
        EXPECT_EQ(Only().tapCount, p.taps) << p.time;
        AdvanceTouchFrame();
    }
}
}
