/*
 * Plays platform touches and game controllers into the input store and checks the touches, mouse
 * state, joystick rows and queued events that come out. A test builds fingers, sends them with
 * Event and calls Tick, which publishes the frame's touches and the simulated mouse. Changes
 * between two ticks are merged, yet a begin and an end are each seen in a frame of their own.
 * EndFrame must follow before key edges of the next frame are checked. Queue tests at the end use
 * a queue of their own.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <deque>
#include <vector>

#include "Platform/GameController/GameController.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
// A portrait game view of 320 x 480 points on a 640 x 960 pixel screen.
class TouchInputTest : public ::testing::Test
{
protected:
    TouchInputTest() : input(*static_cast<InputManager*>(scope.MakeManager(kInputManager)))
    {
        // Touch slots, the event queue and the controller list outlive a test, so they are cleared
        // here and again in the destructor.
        ResetInputStoreState();
        CreateScreenManager();
        // Twice the view size in points, so one point is two pixels in the expected positions and
        // deltas.
        GetScreenManager().SetSize(640, 960);
        gameView.width = 320;
        gameView.height = 480;
        SetTouchGameView(&gameView);
        GetInputEventQueue().Clear();
        SetGameControllerFrameworkPresent(false);
        SetConnectedGameControllers({});
    }
    ~TouchInputTest() override
    {
        SetConnectedGameControllers({});
        SetGameControllerFrameworkPresent(false);
        GetInputEventQueue().Clear();
        ResetInputStoreState();
        DestroyScreenManager();
    }

    // A finger on the game view, owned by the test for the life of the touch.
    PlatformTouch& Finger(float x, float y, int phase = kTouchBegan, double time = 0.0, const TouchView* view = nullptr)
    {
        PlatformTouch& touch = fingers.emplace_back();
        touch.view = view != nullptr ? view : &gameView;
        // Both locations start out equal, so a new finger carries no movement.
        touch.location = touch.previousLocation = Vector2f(x, y);
        touch.phase = phase;
        touch.timestamp = time;
        touch.tapCount = 1;
        return touch;
    }
    // One event: the changed touches, with every finger still down (and those changed) as all.
    void Event(std::vector<const PlatformTouch*> changed, std::vector<const PlatformTouch*> all = {})
    {
        // Adds the changed touches to the full list when they are not in it. A caller that leaves
        // out the second list thereby says that no other finger is down, and any other tracked
        // touch then counts as stale.
        for (const PlatformTouch* touch : changed)
            if (std::find(all.begin(), all.end(), touch) == all.end())
                all.push_back(touch);
        UpdateTouchSlotsFromEvent(changed, all);
    }
    void Move(PlatformTouch& touch, float x, float y, double time)
    {
        // The old location has to be saved before it is overwritten, because the movement is the
        // difference between the two.
        touch.previousLocation = touch.location;
        touch.location = Vector2f(x, y);
        touch.phase = kTouchMoved;
        touch.timestamp = time;
    }
    std::vector<Touch> FrameTouches()
    {
        std::vector<Touch> touches(static_cast<size_t>(GetTouchCount()));
        for (size_t i = 0; i < touches.size(); ++i)
            EXPECT_TRUE(GetTouch(static_cast<int>(i), touches[i]));
        return touches;
    }
    std::vector<InputEvent> TakeEvents()
    {
        std::vector<InputEvent> events;
        // Pop takes events from the front, so the result keeps their order and the queue is empty
        // for the next check.
        InputEvent event;
        while (GetInputEventQueue().Pop(event))
            events.push_back(event);
        return events;
    }
    // One tick, then the end of its frame in the input manager.
    void Tick()
    {
        AdvanceTouchFrame();
    }
    void EndFrame() { input.EndFrame(); }

    PlayerTestScope scope;
    InputManager& input;
    TouchView gameView;
    // Tests keep references to earlier fingers while adding more. A deque does not move its
    // elements when it grows at the end; a vector would leave those references dangling.
    std::deque<PlatformTouch> fingers;
};

TEST_F(TouchInputTest, ATapWithinOneTickIsSeenBeganThenEndedThenGone)
{
    PlatformTouch& tap = Finger(100, 120, kTouchBegan, 1.0);
    Event({&tap});
    // The same touch ends before any tick has run. The end has to wait one tick, or the game would
    // never see the finger begin.
    tap.phase = kTouchEnded;
    tap.timestamp = 1.01;
    Event({&tap});

    Tick();
    std::vector<Touch> frame = FrameTouches();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, kTouchBegan);
    EXPECT_FLOAT_EQ(frame[0].position.x, 200.0f);
    // Touch y runs down from the top and engine y runs up from the bottom: 120 of 480 points gives
    // (1 - 0.25) * 960 = 720 pixels.
    EXPECT_FLOAT_EQ(frame[0].position.y, (1.0f - 120.0f / 480.0f) * 960.0f);

    Tick();
    frame = FrameTouches();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, kTouchEnded);
    EXPECT_EQ(frame[0].deltaPosition.x, 0.0f);
    EXPECT_EQ(frame[0].deltaPosition.y, 0.0f);

    Tick();
    EXPECT_EQ(GetTouchCount(), 0);
    Touch none;
    EXPECT_FALSE(GetTouch(0, none));
    // The slot is free again at the next event.
    PlatformTouch& next = Finger(10, 10, kTouchBegan, 2.0);
    Event({&next});
    Tick();
    ASSERT_EQ(GetTouchCount(), 1);
    // The finger id is the slot number, and the first free slot is taken again, so the new finger
    // gets 0.
    EXPECT_EQ(FrameTouches()[0].fingerId, 0);
}

TEST_F(TouchInputTest, MovesBetweenTicksAddUpAndAStillFingerIsStationary)
{
    PlatformTouch& finger = Finger(10, 10, kTouchBegan, 1.0);
    Event({&finger});
    // Began and moved before the same tick: still began for that frame.
    Move(finger, 20, 10, 1.01);
    // The move must not overwrite the begin, which no frame has reported yet.
    Event({&finger});
    Tick();
    EXPECT_EQ(FrameTouches()[0].phase, kTouchBegan);

    Move(finger, 30, 10, 1.05);
    Event({&finger});
    Move(finger, 40, 10, 1.07);
    Event({&finger});
    Tick();
    Touch moved = FrameTouches()[0];
    EXPECT_EQ(moved.phase, kTouchMoved);
    EXPECT_FLOAT_EQ(moved.deltaPosition.x, 40.0f);  // two moves of 10 points, 2 pixels a point
    // The frame before ended with the update at 1.01, and 1.07 - 1.01 = 0.06.
    EXPECT_NEAR(moved.deltaTime, 0.06f, 1e-5f);     // since the last update of the previous frame

    // No event came since the last tick, so the finger is reported as resting with a zero delta.
    Tick();
    Touch still = FrameTouches()[0];
    EXPECT_EQ(still.phase, kTouchStationary);
    EXPECT_EQ(still.deltaPosition.x, 0.0f);
}

TEST_F(TouchInputTest, FingerIdsAreSlotNumbersAndTheSeventeenthFingerIsIgnored)
{
    std::vector<PlatformTouch*> down;
    for (int i = 0; i < 3; ++i)
        down.push_back(&Finger(10.0f * i, 10, kTouchBegan, 1.0));
    Event({down[0], down[1], down[2]});
    Tick();
    // The middle finger lifts: seen once as ended, then slots 0 and 2 remain.
    down[1]->phase = kTouchEnded;
    // The two fingers still down have to be listed, or they would be cancelled as stale.
    Event({down[1]}, {down[0], down[2]});
    Tick();
    // The first tick reports the end and the second one drops the touch. The remaining fingers
    // keep ids 0 and 2, so a finger is not renumbered when another one lifts.
    Tick();
    std::vector<Touch> frame = FrameTouches();
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].fingerId, 0);
    EXPECT_EQ(frame[1].fingerId, 2);

    // Frees the slots still held from the first half, so that all 16 are available.
    ResetInputStoreState();
    std::vector<const PlatformTouch*> seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen.push_back(&Finger(float(i), 0, kTouchBegan, 1.0));
    UpdateTouchSlotsFromEvent(seventeen, seventeen);
    Tick();
    frame = FrameTouches();
    ASSERT_EQ(frame.size(), 16u);
    // The x coordinates number the fingers from 0, so 15 in the last slot shows that the first 16
    // were taken and the one at 16 was dropped.
    EXPECT_FLOAT_EQ(frame[15].rawPosition.x, 15.0f);
}

TEST_F(TouchInputTest, ATouchMissingFromTheEventIsCancelledAsStale)
{
    ScopedLogCapture log;
    PlatformTouch& lost = Finger(10, 10, kTouchBegan, 1.0);
    PlatformTouch& other = Finger(50, 50, kTouchBegan, 1.0);
    Event({&lost, &other});
    Tick();
    Move(other, 60, 50, 1.1);
    // The full list leaves out the first finger although it never ended. That is how a lost touch
    // shows itself, and it is closed as cancelled so that it does not hold its slot forever.
    Event({&other}, {&other});
    Tick();
    std::vector<Touch> frame = FrameTouches();
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].phase, kTouchCancelled);
    EXPECT_EQ(frame[1].phase, kTouchMoved);
    EXPECT_EQ(log.Count("Stale touch detected!"), 1);
    Tick();
    EXPECT_EQ(GetTouchCount(), 1) << "seen once as cancelled";
}

TEST_F(TouchInputTest, PositionsFollowTheViewTheTouchIsMeasuredIn)
{
    // A view is given as x, y, width and height in the game view's points. The banner is
    // registered as type 0, which keeps its touches to itself, and the panel as type 1, which
    // passes them on.
    TouchView banner{0, 430, 320, 50};
    TouchView panel{20, 100, 100, 100};
    RegisterViewForTouches(&banner, 0);
    RegisterViewForTouches(&panel, 1);

    PlatformTouch& corner = Finger(0, 0);
    PlatformTouch& onBanner = Finger(5, 5, kTouchBegan, 0.0, &banner);
    PlatformTouch& onPanel = Finger(10, 20, kTouchBegan, 0.0, &panel);
    Event({&corner, &onBanner, &onPanel});
    Tick();
    std::vector<Touch> frame = FrameTouches();
    ASSERT_EQ(frame.size(), 2u) << "a touch on a type-0 view never reaches the engine";
    EXPECT_EQ(frame[0].position.x, 0.0f);
    // The top left corner is y 0 in points but 960 in pixels, because the axis is flipped. The raw
    // position stays unflipped.
    EXPECT_EQ(frame[0].position.y, 960.0f);
    EXPECT_EQ(frame[0].rawPosition.x, 0.0f);
    EXPECT_EQ(frame[0].rawPosition.y, 0.0f);
    // A forwarded view's touch is in the game view's points.
    EXPECT_EQ(frame[1].rawPosition.x, 30.0f);
    // The view's origin is added to the touch: 10 + 20 = 30 and 20 + 100 = 120.
    EXPECT_EQ(frame[1].rawPosition.y, 120.0f);

    // Registering again under another type moves the view; unregistering forgets it.
    RegisterViewForTouches(&banner, 1);
    UnregisterViewForTouches(&panel);
    PlatformTouch& later = Finger(10, 20, kTouchBegan, 0.0, &panel);
    PlatformTouch& bannerAgain = Finger(5, 5, kTouchBegan, 0.0, &banner);
    // The first and the panel finger are listed so that they keep their slots. The earlier banner
    // touch never got a slot, so leaving it out causes no stale touch.
    Event({&later, &bannerAgain}, {&corner, &onPanel, &later, &bannerAgain});
    Tick();
    frame = FrameTouches();
    ASSERT_EQ(frame.size(), 4u);
    // The panel is no longer registered, so its offset is not added and x stays 10. The banner now
    // passes touches on, with y at 5 + 430 = 435.
    EXPECT_EQ(frame[2].rawPosition.x, 10.0f);
    EXPECT_EQ(frame[3].rawPosition.y, 435.0f);
}

TEST_F(TouchInputTest, TwoFingersDriveTheMouseAndLiftingBothQueuesTheUps)
{
    input.SetSimulateMouseWithTouches(true);
    PlatformTouch& a = Finger(100, 240);
    PlatformTouch& b = Finger(200, 240);
    Event({&a, &b});
    Tick();
    // Two fingers hold mouse buttons 0 and 1 (codes 323 and 324), and the pointer sits halfway
    // between them: x (100 + 200) / 2 = 150 points, or 300 pixels.
    EXPECT_TRUE(input.GetKey(323));
    EXPECT_TRUE(input.GetKey(324));
    EXPECT_FALSE(input.GetKey(325));
    EXPECT_FLOAT_EQ(input.GetMousePosition().x, 300.0f);
    EXPECT_FLOAT_EQ(input.GetMousePosition().y, 480.0f);
    std::vector<InputEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 3u);  // the jump to the midpoint, then both downs
    EXPECT_EQ(events[0].type, InputEvent::kMouseMove);
    EXPECT_EQ(events[1].type, InputEvent::kMouseDown);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[2].type, InputEvent::kMouseDown);
    EXPECT_EQ(events[2].button, 1);
    // Queued events measure y from the top, unlike GetMousePosition, so the screen height is
    // involved in the conversion.
    EXPECT_FLOAT_EQ(events[2].mousePosition.y, 960.0f - 480.0f);
    EXPECT_EQ(events[2].pressure, 1.0f);
    // Ends the frame of the press, so the up edge checked below can come only from the lift.
    EndFrame();

    a.phase = b.phase = kTouchEnded;
    Event({&a, &b});
    Tick();
    EXPECT_FALSE(input.GetKey(323));
    EXPECT_TRUE(input.GetKeyUp(324));
    events = TakeEvents();
    ASSERT_EQ(events.size(), 4u);
    // Each release is queued at the pointer and followed by a second up for button 0 at FLT_MAX, a
    // position far off the screen. Two buttons therefore give four events.
    const struct
    {
        int type, button;
        float x;
    } expected[] = {{InputEvent::kMouseUp, 0, 300.0f}, {InputEvent::kMouseUp, 0, FLT_MAX}, {InputEvent::kMouseUp, 1, 300.0f},
                    {InputEvent::kMouseUp, 0, FLT_MAX}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].button, expected[i].button) << i;
        EXPECT_EQ(events[i].mousePosition.x, expected[i].x) << i;
    }
    EXPECT_EQ(events[1].mousePosition.y, FLT_MAX);
    EXPECT_EQ(events[1].delta.x, 0.0f);
}

TEST_F(TouchInputTest, AMovedFingerDragsAndWithoutTheFlagNoMouseKeysAreWritten)
{
    input.SetSimulateMouseWithTouches(false);
    PlatformTouch& finger = Finger(100, 100, kTouchBegan, 1.0);
    finger.tapCount = 2;
    Event({&finger});
    Tick();
    EXPECT_FALSE(input.GetKey(323)) << "the simulate flag is off";
    // Empties the queue of the events from the first touch, so that the drag is the sole event
    // counted below.
    TakeEvents();
    Move(finger, 110, 100, 1.1);
    Event({&finger});
    Tick();
    std::vector<InputEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::kMouseDrag);
    EXPECT_EQ(events[0].button, 0);
    // The flag stops the key writes but not the queued events. The move of 10 points arrives as 20
    // pixels, and the tap count of the finger becomes the click count.
    EXPECT_FLOAT_EQ(events[0].delta.x, 20.0f);
    EXPECT_EQ(events[0].clickCount, 2);
}

TEST_F(TouchInputTest, ControllersDriveTheirRowsAndTheAnyJoystickButtons)
{
    SetGameControllerFrameworkPresent(true);
    GCController first, second;
    first.extendedGamepad = true;
    first.attachedToDevice = true;
    first.vendorName = "Acme";
    first.state.leftStickX = 0.5f;
    first.state.leftStickY = 0.25f;
    first.state.buttonX = true;
    second.vendorName = "Pad";
    second.state.buttonA = true;
    second.state.buttonX = true;
    second.state.dpadY = 1.0f;
    SetConnectedGameControllers({&first, &second});
    Tick();
    EXPECT_EQ(input.GetJoystickAxisValue(1, 0), 0.5f);
    // Vertical stick and pad values are negated on the way in: 0.25 up on the stick reads -0.25,
    // and a full 1.0 on the second controller's pad reads -1.
    EXPECT_EQ(input.GetJoystickAxisValue(1, 1), -0.25f);
    EXPECT_EQ(input.GetJoystickAxisValue(2, 1), -1.0f);
    EXPECT_TRUE(input.GetKey(KeyNameToKeyCode("joystick 2 button 14")));
    // Button A is number 14 and X is 15. A press sets the controller's own key and also the key
    // for any joystick.
    EXPECT_TRUE(input.GetKey(KeyNameToKeyCode("joystick button 14")));
    EXPECT_FALSE(input.GetKey(KeyNameToKeyCode("joystick 1 button 14")));
    EndFrame();

    // X held on both, then released on one: the any-joystick button stays held.
    second.state.buttonX = false;
    Tick();
    EXPECT_TRUE(input.GetKey(KeyNameToKeyCode("joystick button 15")));
    // The first controller still holds X, so the shared key must not show a release, while the
    // second controller's own key does.
    EXPECT_FALSE(input.GetKeyUp(KeyNameToKeyCode("joystick button 15")));
    EXPECT_TRUE(input.GetKeyUp(KeyNameToKeyCode("joystick 2 button 15")));
    EndFrame();

    // The pause button reads as button 0 for one frame.
    first.PressPause();
    Tick();
    EXPECT_TRUE(input.GetKeyDown(KeyNameToKeyCode("joystick 1 button 0")));
    EndFrame();
    // Nothing releases the pause button in the test; the next tick clears the key by itself.
    Tick();
    EXPECT_FALSE(input.GetKey(KeyNameToKeyCode("joystick 1 button 0")));

    std::vector<std::string> names;
    GetJoystickNames(names);
    // The name is built from the gamepad profile, whether the controller is attached to the
    // device, its number counted from 1 and the vendor.
    EXPECT_EQ(names, (std::vector<std::string>{"[extended,wired] joystick 1 by Acme", "[basic,wireless] joystick 2 by Pad"}));

    // Without the framework there are no joysticks.
    SetGameControllerFrameworkPresent(false);
    EndFrame();
    second.state.buttonA = false;
    Tick();
    // The controllers are not read while the framework is absent, so the release of A goes
    // unnoticed and the key keeps its last state.
    EXPECT_TRUE(input.GetKey(KeyNameToKeyCode("joystick 2 button 14")));
}

TEST(InputEventQueueTest, IgnoredEventsAreDroppedAndCommandNamesAreCopied)
{
    InputEventQueue queue;
    InputEvent ignored;
    // A default event has the ignored type, so Push drops it and the count stays 0.
    queue.Push(ignored);
    EXPECT_EQ(queue.GetCount(), 0);

    char name[] = "Copy";
    InputEvent command;
    command.type = InputEvent::kMouseDown;
    command.commandName = name;
    queue.Push(command);
    // Clears the sender's pointer and changes its buffer after the push. The popped event can
    // still read "Copy" only if the queue kept its own text.
    command.commandName = nullptr;
    name[0] = 'X';
    InputEvent out;
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_STREQ(out.commandName, "Copy");
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_STREQ(out.commandName, "Copy") << "an empty queue leaves the record untouched";
}
}
