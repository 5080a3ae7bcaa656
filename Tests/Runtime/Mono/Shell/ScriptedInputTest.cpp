// A scripted input file drives the tick's input: touches through the input store, samples into
// the accelerometer queue, typing and Done into the open keyboard.
#include <gtest/gtest.h>

#include <string>

#include "Classes/ScriptedInput.h"
#include "Classes/UI/Keyboard.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
class ScriptedInputTest : public ::testing::Test
{
protected:
    ScriptedInputTest()
    {
        ownsScreen = GetScreenManagerPtr() == nullptr;
        if (ownsScreen)
            CreateScreenManager();
        GetScreenManager().SetSize(320, 480);
        ResetInputStoreState();
        KeyboardDelegate::Destroy();
        HostRunLoop::Reset();
    }
    ~ScriptedInputTest() override
    {
        StopScriptedInput();
        KeyboardDelegate::Destroy();
        HostRunLoop::Reset();
        ResetInputStoreState();
        if (ownsScreen)
            DestroyScreenManager();
    }
    void Start(const char* text)
    {
        std::vector<ScriptedInputTick> ticks;
        std::string error;
        ASSERT_TRUE(ParseScriptedInput(text, ticks, error)) << error;
        StartScriptedInputTicks(ticks);
    }

    bool ownsScreen = false;
};

TEST_F(ScriptedInputTest, EachTickOfTheFileIsOneTickOfInput)
{
    Start("tick 0\n"
          "touch 5 began 0 0 1\n"
          "touch 5 ended 0 0 1\n"
          "touch 9 began 100 200 2\n"
          "accel 0.5 0 0\n"
          "tick 0.1\n"
          "touch 9 moved 110 200 2\n"
          "tick 0.2\n");
    DeliverPlatformInput();
    ASSERT_EQ(GetTouchCount(), 2);
    Touch tap, finger;
    ASSERT_TRUE(GetTouch(0, tap));
    ASSERT_TRUE(GetTouch(1, finger));
    EXPECT_EQ(tap.phase, kTouchBegan);
    EXPECT_EQ(tap.position.y, 480.0f) << "the screen's top-left corner";
    EXPECT_EQ(finger.tapCount, 2);
    EXPECT_EQ(GetAccelerationEventCount(), 1);

    DeliverPlatformInput();
    ASSERT_TRUE(GetTouch(0, tap));
    ASSERT_TRUE(GetTouch(1, finger));
    EXPECT_EQ(tap.phase, kTouchEnded);
    EXPECT_EQ(finger.phase, kTouchMoved);
    EXPECT_EQ(finger.deltaPosition.x, 10.0f);
    EXPECT_NEAR(finger.deltaTime, 0.1f, 1e-6f);

    DeliverPlatformInput();
    ASSERT_EQ(GetTouchCount(), 1);
    ASSERT_TRUE(GetTouch(0, finger));
    EXPECT_EQ(finger.phase, kTouchStationary);
    // Past the file's end the ticks bring nothing new.
    DeliverPlatformInput();
    EXPECT_EQ(GetTouchCount(), 1);
}

TEST_F(ScriptedInputTest, AWaitHoldsItsTickUntilTheLogHasShownTheTextAsOftenAsItWasWaitedFor)
{
    LogString("Home: plan ready, before the file");
    Start("tick 0\n"
          "tick 0.1\n"
          "wait plan ready\n"
          "touch 1 began 5 5 1\n"
          "tick 0.2\n"
          "wait plan ready\n"
          "touch 1 ended 5 5 1\n");
    DeliverPlatformInput();
    // A message logged before the file was started does not count.
    for (int i = 0; i < 3; ++i)
        DeliverPlatformInput();
    EXPECT_EQ(GetTouchCount(), 0);
    LogString("Home: plan ready");
    DeliverPlatformInput();
    Touch finger;
    ASSERT_TRUE(GetTouch(0, finger));
    EXPECT_EQ(finger.phase, kTouchBegan);
    // The second wait for the same text needs a second message.
    DeliverPlatformInput();
    ASSERT_TRUE(GetTouch(0, finger));
    EXPECT_EQ(finger.phase, kTouchStationary);
    LogString("Home: plan ready");
    DeliverPlatformInput();
    ASSERT_TRUE(GetTouch(0, finger));
    EXPECT_EQ(finger.phase, kTouchEnded);
}

TEST_F(ScriptedInputTest, TypingEditsTheOpenKeyboardAndDoneClosesIt)
{
    Start("tick 0\ntext  and more\ntick 0.1\ndone\n");
    KeyboardShow(0, true, false, false, false, "lamp", "");
    HostRunLoop::RunOneTurn(0.0);
    DeliverPlatformInput();
    std::string text;
    KeyboardGetText(text);
    EXPECT_EQ(text, "lampand more") << "the text starts after the item's spaces";
    EXPECT_TRUE(KeyboardIsActive());
    DeliverPlatformInput();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
}
}
