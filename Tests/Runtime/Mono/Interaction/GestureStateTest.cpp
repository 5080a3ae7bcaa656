// Press, drag, click and leave events of gesture states fed by real selection events: rays from the
// GUI camera on trigger boxes, a finger from the shell's touch store. The manager-wide listener's
// entries are left out of the traces here.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
// Steps one frame and gives what the items saw in it, leaving out the all-items entries.
static std::string StepTrace(InteractionWorld& world)
{
    world.Step();
    std::istringstream entries(world.TakeTrace());
    std::string text, entry;
    while (entries >> entry)
        if (entry.rfind("all:", 0) != 0)
            text += (text.empty() ? "" : " ") + entry;
    return text;
}

class GestureState : public ::testing::Test
{
protected:
    GestureState()
    {
        world.Call("Rig", "Build");
        world.Call("Rig", "Item", "a 0 200 240 100 100 5 10");
        world.Call("Rig", "Item", "b 0 450 240 100 100 5 10");
    }
    void TearDown() override { EXPECT_EQ("", world.Logs()); }

    std::string Frame() { return StepTrace(world); }

    // The ended frame still counts the finger; the lift reaches the objects a frame later.
    std::string Lift(float x, float y)
    {
        world.Finger(0, kTouchEnded, x, y);
        std::string text = Frame();
        const std::string lift = Frame();
        return text + (text.empty() || lift.empty() ? "" : " ") + lift;
    }

    InteractionWorld world;
};

TEST_F(GestureState, APressMovedLessThanTheThresholdAndLiftedOverTheOwnerClicks)
{
    world.Call("GestureCases", "Attach", "a false");
    world.Finger(0, kTouchBegan, 200.0f, 240.0f);
    EXPECT_EQ("a.Enter a.PressBegin", Frame());
    world.Finger(0, kTouchMoved, 210.0f, 240.0f);
    EXPECT_EQ("a.PressMove", Frame());
    EXPECT_EQ("state 9 drag (10,0)", world.Call("GestureCases", "State", "a"));
    EXPECT_EQ("a.PressEnd a.Click", Lift(210.0f, 240.0f));
    EXPECT_EQ("state 0 drag (0,0)", world.Call("GestureCases", "State", "a"));
}

TEST(GestureDrag, BeginsOnTheCrossingFrameAndEndsInAClickUnlessDragsCancelClicks)
{
    struct Case
    {
        const char* dragCancelsClick;
        const char* end;
    };
    const Case cases[] = {{"false", "a.DragEnd a.PressEnd a.Click"}, {"true", "a.DragEnd a.PressEnd a.ClickCancelled"}};
    for (const Case& c : cases)
    {
        InteractionWorld world;
        world.Call("Rig", "Build");
        world.Call("Rig", "Item", "a 0 200 240 100 100 5 10");
        world.Call("GestureCases", "Attach", std::string("a ") + c.dragCancelsClick);
        auto frame = [&world] { return StepTrace(world); };
        world.Finger(0, kTouchBegan, 200.0f, 240.0f);
        EXPECT_EQ("a.Enter a.PressBegin", frame());
        world.Finger(0, kTouchMoved, 224.0f, 240.0f);
        EXPECT_EQ("a.PressMove", frame());
        world.Finger(0, kTouchMoved, 240.0f, 240.0f);
        EXPECT_EQ("a.PressMove a.DragBegin a.DragMove", frame()) << c.dragCancelsClick;
        world.Finger(0, kTouchMoved, 245.0f, 250.0f);
        EXPECT_EQ("a.PressMove a.DragMove", frame());
        // The delta keeps the movement at which the drag began.
        EXPECT_EQ("state 65561 drag (40,0)", world.Call("GestureCases", "State", "a"));
        world.Finger(0, kTouchEnded, 245.0f, 250.0f);
        EXPECT_EQ("", frame());
        EXPECT_EQ(c.end, frame());
        EXPECT_EQ("state 0 drag (0,0)", world.Call("GestureCases", "State", "a"));
        EXPECT_EQ("", world.Logs());
    }
}

TEST_F(GestureState, ALiftOverAnotherObjectCancelsTheClickAndTheNextPressCompletes)
{
    world.Call("GestureCases", "Attach", "a false");
    world.Call("GestureCases", "Attach", "b false");
    world.Finger(0, kTouchBegan, 200.0f, 240.0f);
    EXPECT_EQ("a.Enter a.PressBegin", Frame());
    world.Finger(0, kTouchMoved, 450.0f, 240.0f);
    EXPECT_EQ("a.PressMove a.DragBegin a.DragMove", Frame());
    EXPECT_EQ("a.DragEnd a.PressEnd a.ClickCancelled", Lift(450.0f, 240.0f));
    EXPECT_EQ("state 3 drag (0,0)", world.Call("GestureCases", "State", "a"));
    EXPECT_EQ("state 0 drag (0,0)", world.Call("GestureCases", "State", "b"));

    world.Finger(0, kTouchBegan, 200.0f, 240.0f);
    EXPECT_EQ("a.PressBegin", Frame());
    EXPECT_EQ("a.PressEnd a.Click", Lift(200.0f, 240.0f));
    EXPECT_EQ("state 0 drag (0,0)", world.Call("GestureCases", "State", "a"));
}

// An object that moves away from under a finger that stays (a page sliding in) was tapped where it
// was drawn: the lift is its click. A finger that itself wanders off it by more than a few pixels
// cancels the click as before.
TEST(GestureMovedObject, AStillFingerClicksTheObjectThatMovedFromUnderItAndAWanderingOneDoesNot)
{
    struct Case
    {
        float liftX;
        const char* end;
        const char* state;  // a cancelled click leaves the press and the release, as over another object
    };
    const Case cases[] = {{200.0f, "a.PressEnd a.Click", "state 0 drag (0,0)"},
                          {208.0f, "a.PressEnd a.Click", "state 0 drag (0,0)"},
                          {209.0f, "a.PressEnd a.ClickCancelled", "state 3 drag (0,0)"}};
    for (const Case& c : cases)
    {
        InteractionWorld world;
        world.Call("Rig", "Build");
        world.Call("Rig", "Item", "a 0 200 240 100 100 5 10");
        // The page behind the element, which the finger finds once the element has gone.
        world.Call("Rig", "Item", "page 0 200 240 300 300 5 20 bare");
        world.Call("GestureCases", "Attach", "a false");
        auto frame = [&world] { return StepTrace(world); };
        world.Finger(0, kTouchBegan, 200.0f, 240.0f);
        EXPECT_EQ("a.Enter a.PressBegin", frame());
        // The element is no longer under the finger, the page is.
        world.Call("Rig", "Vacate", "a");
        if (c.liftX != 200.0f)
        {
            world.Finger(0, kTouchMoved, c.liftX, 240.0f);
            EXPECT_EQ("a.PressMove", frame()) << c.liftX;
        }
        world.Finger(0, kTouchEnded, c.liftX, 240.0f);
        std::string end = frame();
        const std::string lift = frame();
        end += (end.empty() || lift.empty() ? "" : " ") + lift;
        EXPECT_EQ(c.end, end) << c.liftX;
        EXPECT_EQ(c.state, world.Call("GestureCases", "State", "a")) << c.liftX;
        EXPECT_EQ("", world.Logs());
    }
}

TEST_F(GestureState, AnotherSelectionMakesTheOwnerLeave)
{
    world.Call("GestureCases", "Attach", "a false");
    world.Call("GestureCases", "Attach", "b false");
    world.Finger(0, kTouchBegan, 200.0f, 240.0f);
    Frame();
    Lift(200.0f, 240.0f);
    world.Finger(0, kTouchBegan, 450.0f, 240.0f);
    EXPECT_EQ("a.Leave b.Enter b.PressBegin", Frame());
}

TEST_F(GestureState, WithoutObjectTestsEveryLiftCompletesAClick)
{
    world.Call("GestureCases", "Attach", "a false any");
    world.Finger(0, kTouchBegan, 200.0f, 240.0f);
    EXPECT_EQ("a.PressBegin", Frame());
    world.Finger(0, kTouchMoved, 450.0f, 240.0f);
    EXPECT_EQ("a.PressMove a.DragBegin a.DragMove", Frame());
    EXPECT_EQ("a.DragEnd a.PressEnd a.Click", Lift(450.0f, 240.0f));
    EXPECT_EQ("state 0 drag (0,0)", world.Call("GestureCases", "State", "a"));
}

TEST_F(GestureState, AReceiverForwardsToItsParentOnlyWhenAskedAndNotWhileDisabled)
{
    world.Call("Rig", "Item", "c 0 450 400 50 50 5 10");
    world.Call("Rig", "Item", "d 0 100 400 50 50 5 10");
    world.Call("GestureCases", "Nest", "c a true");
    world.Call("GestureCases", "Nest", "b a false");
    world.Call("GestureCases", "Nest", "d d true");
    const struct
    {
        const char* point;
        const char* trace;
    } taps[] = {
        {"450 400", "c:8 a<8 c:4 a<4"},
        // The leave is forwarded too; b keeps its events to itself.
        {"450 240", "c:128 a<128 b:8 b:4"},
        // Forwarding without a parent only reaches the receiver's own handler.
        {"100 400", "b:128 d:8 d:4"},
    };
    for (const auto& tap : taps)
    {
        world.Call("Rig", "Queue", std::string("1 2 ") + tap.point);
        world.Call("Rig", "Queue", std::string("0 2 ") + tap.point);
        EXPECT_EQ(tap.trace, Frame()) << tap.point;
    }
    world.Call("GestureCases", "Disable", "c");
    world.Call("Rig", "Queue", "1 2 450 400");
    world.Call("Rig", "Queue", "0 2 450 400");
    EXPECT_EQ("d:128", Frame());
}
} // namespace
