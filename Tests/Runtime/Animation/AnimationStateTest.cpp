/*
 * Drives single animation states by hand and checks their time, weight, events and links to their
 * clip. The fixture keeps a global clock; Play sets a state up at the current clock, and Advance
 * moves the clock on and hands it to the state's update. Events that the update passes go to a
 * recording callback, which notes their names in order and may run a handler that changes the
 * state in the middle of the pass. TakeFired then empties that record, so each check sees only the
 * events since the one before. The record is a static shared by all tests, so the fixture resets
 * it on both sides of each test.
 */
#include "Runtime/Animation/AnimationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"

namespace
{
// What the update handed to scripts, by function name, and what a handler does meanwhile.
struct StateFiring
{
    // In firing order, since the order shows which way the state was playing.
    std::vector<std::string> fired;
    std::function<void(AnimationState&, const std::string&)> handler;
};

// The firing callback is a plain function and gets no pointer to the test, so the record has to be
// reachable from outside the fixture.
StateFiring& Firing()
{
    static StateFiring firing;
    return firing;
}

bool RecordStateFiring(AnimationEvent& event, AnimationState* state, Varav::Component&)
{
    // Noted before the handler runs, so the event that sets a handler off is itself part of the
    // trace.
    Firing().fired.push_back(event.functionName);
    // The handler takes a reference, so it is skipped when no state comes with the event.
    if (Firing().handler && state != nullptr)
        Firing().handler(*state, event.functionName);
    return true;
}

std::string Joined(const std::vector<std::string>& names)
{
    // The separator goes in front of every name but the first: 0.95 and 0.1 give "0.95 0.1", and
    // an empty list gives an empty text.
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

// Events are named by their time as written, so that a trace reads as the times fired.
std::string EventName(float time)
{
    // %g rounds to six significant digits and drops trailing zeros, so the float nearest to 0.95
    // reads "0.95" and 1.0 reads "1". The expected traces depend on this form.
    char text[32];
    std::snprintf(text, sizeof text, "%g", time);
    return text;
}

// Makes an object with a transform at its defaults. The parent is set last, after the reset, so
// that the reset cannot act on a link that was just made.
Varav::GameObject& NewStateTarget(const char* name, Transform* parent = nullptr)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    if (parent != nullptr)
        transform->SetParent(parent, kLinksOnly);
    return *gameObject;
}

class AnimationStateTest : public testing::Test
{
protected:
    AnimationStateTest() : owner(NewStateTarget("Owner"))
    {
        // Clips report changes through this callback. Without it a state would not hear of a new
        // event, a new length or the end of its clip.
        AnimationClip::SetModifiedCallback(&AnimationState::OnClipModified);
        AnimationState::SetEventFiring(&RecordStateFiring);
        Firing() = StateFiring();
    }
    ~AnimationStateTest() override
    {
        // The callback is removed and the record emptied, because both outlive the fixture and a
        // leftover handler would run in the next test.
        AnimationState::SetEventFiring(nullptr);
        Firing() = StateFiring();
    }

    // A clip over (start, stop), through a curve keyed at both ends, with events at the times.
    AnimationClip& Clip(const std::vector<float>& eventTimes, float start = 0.0f, float stop = 1.0f)
    {
        // The curve is what gives the clip its range; its two keys are placed so that the range is
        // exactly (start, stop).
        AnimationClip& clip = NewClip();
        const AnimationCurve curve = MakeCurve({{start, 0.0f}, {stop, 1.0f}});
        clip.SetCurve("", 23, PPtr<MonoScript>(), "m_Enabled", &curve);
        for (float time : eventTimes)
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = EventName(time);
            clip.AddEvent(event);
        }
        return clip;
    }

    // Enabled at full weight, from the time, at the speed, with the global clock at now.
    void Play(AnimationState& state, AnimationClip* clip, int wrapMode, float time, float speed = 1.0f)
    {
        // Init leaves a state disabled and at weight 0, so the other calls must come after it. It
        // is given the current clock, so that a state made late in a test does not count the time
        // before it as its first step.
        state.Init("Take", clip, now, wrapMode, false);
        state.SetEnabled(true);
        state.SetWeightImmediate(1.0f, false);
        state.SetSpeed(speed);
        state.SetTime(time);
    }

    // The state is given the global time and not the step, and works out the step itself. The
    // result is true in the update in which the state stops.
    bool Advance(AnimationState& state, double dt)
    {
        now += dt;
        return state.UpdateAnimationState(now, *owner.GetTransformPtr());
    }

    std::string TakeFired()
    {
        // Copied before the clear, so that each call answers only for the updates since the last
        // one.
        const std::string text = Joined(Firing().fired);
        Firing().fired.clear();
        return text;
    }

    // Declared ahead of owner, and so set up before the owner object is made and taken down after
    // the other members.
    AnimationTestScope scope;
    Varav::GameObject& owner;
    double now = 0.0;
};

// WrapTime is called here with a time, a range and a mode alone, so no state, clip or fixture is
// needed.
TEST(AnimationStateWrapTest, WrapTimeFollowsTheModeAndNeverDividesByAnEmptyRange)
{
    // A loop takes the remainder over the range: 3.5 over (2, 3) is 1.5 past the start, which
    // leaves 0.5 and gives 2.5. Ping-pong runs every second pass backwards: 1.5 over (0, 1) is
    // half way back, 0.5, while 2.25 is rising again at 0.25. A loop turns the stop itself into
    // the start, but the clamping modes keep it.
    const struct
    {
        const char* name;
        int mode;
        float start, stop;
        float time;
        float expected;
    } cases[] = {
        {"loop at the stop gives the start", 2, 0.0f, 1.0f, 1.0f, 0.0f},
        {"loop past the stop", 2, 0.0f, 1.0f, 1.25f, 0.25f},
        {"loop before the start", 2, 0.0f, 1.0f, -0.25f, 0.75f},
        {"loop over a range away from 0", 2, 2.0f, 3.0f, 3.5f, 2.5f},
        {"ping-pong on the way back", 4, 0.0f, 1.0f, 1.5f, 0.5f},
        {"ping-pong back at the start", 4, 0.0f, 1.0f, 2.0f, 0.0f},
        {"ping-pong in its third half", 4, 0.0f, 1.0f, 2.25f, 0.25f},
        {"ping-pong before the start", 4, 0.0f, 1.0f, -0.25f, 0.25f},
        {"once clamps past the stop", 1, 0.0f, 1.0f, 1.5f, 1.0f},
        {"once clamps before the start", 1, 0.0f, 1.0f, -1.0f, 0.0f},
        {"clamp forever holds the stop", 8, 0.0f, 1.0f, 7.0f, 1.0f},
        {"default mode does not wrap", 0, 0.0f, 1.0f, 1.5f, 1.5f},
        {"an unknown mode does not wrap", 3, 0.0f, 1.0f, 5.0f, 5.0f},
        {"inside the range any mode answers the time", 4, 0.0f, 1.0f, 0.5f, 0.5f},
        {"an empty range loops to its start", 2, 0.5f, 0.5f, 7.0f, 0.5f},
        {"an empty range ping-pongs to its start", 4, 0.5f, 0.5f, -3.0f, 0.5f},
        {"a range shorter than a millionth loops to its start", 2, 0.5f, 0.5000001f, 9.0f, 0.5f},
        {"an empty range clamps to its stop", 1, 0.5f, 0.5f, 7.0f, 0.5f},
    };
    for (const auto& c : cases)
    {
        // A remainder over a range of length 0 would be NaN, so the empty and nearly empty ranges
        // must be caught before any division.
        const float wrapped = AnimationState::WrapTime(c.time, std::make_pair(c.start, c.stop), c.mode);
        EXPECT_FALSE(std::isnan(wrapped)) << c.name;
        EXPECT_NEAR(wrapped, c.expected, 1e-6f) << c.name;
    }
}

TEST_F(AnimationStateTest, InitAndTheStopTimeFollowTheModeAndTheDirection)
{
    // The range starts at 0.5 and not at 0, so that a fresh state's wrapped time can be seen to
    // begin at the clip's start.
    AnimationClip& clip = Clip({0.5f}, 0.5f, 2.0f);
    AnimationState state;
    // Done before Init on purpose: the ownership flag has to survive Init, or the slots would have
    // no owner to free them.
    state.AllocateCurves(3);
    state.Init("Walk", &clip, 4.0, 1, true);
    EXPECT_EQ(state.GetName(), "Walk");
    EXPECT_EQ(state.GetRange(), std::make_pair(0.5f, 2.0f));
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_EQ(state.GetDirtyMask(), 3);
    EXPECT_EQ(state.GetEventCursor(), -1);
    EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorSearchNeeded);
    // The curve slots stay the state's; the clone and events flags come from the arguments.
    EXPECT_TRUE(state.HasFlag(AnimationState::kOwnsCurves));
    EXPECT_TRUE(state.HasFlag(AnimationState::kIsClone));
    EXPECT_TRUE(state.HasFlag(AnimationState::kHasEvents));
    EXPECT_EQ(state.GetWrappedTime(), 0.5f);
    // Init also enters the state in the clip's list, which is how later changes to the clip find
    // it.
    EXPECT_FALSE(clip.GetStateList().IsEmpty());

    const float infinity = std::numeric_limits<float>::infinity();
    // Once and default end at the stop when playing forwards and at the start when playing
    // backwards, and speed 0 counts as forwards. Loop, ping-pong and clamp forever have no end, so
    // theirs is infinite, with the sign of the direction.
    const struct
    {
        int mode;
        float speed;
        float stopTime;
    } cases[] = {
        {0, 1.0f, 2.0f}, {1, 1.0f, 2.0f},       {1, -1.0f, 0.5f},       {0, 0.0f, 2.0f},
        {2, 1.0f, infinity}, {4, -2.0f, -infinity}, {8, 1.0f, infinity}, {8, -1.0f, -infinity},
    };
    for (const auto& c : cases)
    {
        // The speed is set first here, so the mode change has to take the direction into account
        // by itself.
        state.SetSpeed(c.speed);
        state.SetWrapMode(c.mode);
        EXPECT_EQ(state.GetStopTime(), c.stopTime) << "mode " << c.mode << " speed " << c.speed;
        // Setting the speed afterwards recomputes it as well.
        state.SetSpeed(c.speed >= 0.0f ? -1.0f : 1.0f);
        // The speed was just turned the other way, so this call is a real change and cannot be
        // passed over as setting the same value.
        state.SetSpeed(c.speed);
        EXPECT_EQ(state.GetStopTime(), c.stopTime) << "mode " << c.mode << " speed " << c.speed;
    }
}

TEST_F(AnimationStateTest, EnablingTakesTheClockSoThatTheFirstUpdateDoesNotJump)
{
    TimeManager::RegisterClass();
    TimeManager* time = ProduceObject<TimeManager>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(time);
    time->ResetToDefaults();
    // In place before the state is enabled, since enabling reads the clock from this manager.
    SetManagerAtIndex(kTimeManager, time);
    time->SetTime(10.0);

    AnimationClip& clip = Clip({});
    AnimationState state;
    state.Init("Take", &clip, 0.0, 2, false);
    state.SetEnabled(true);
    EXPECT_FALSE(state.UpdateAnimationState(10.25, *owner.GetTransformPtr()));
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.25f);
    // Enabling an enabled state leaves its clock alone.
    time->SetTime(20.0);
    // Had the state taken the clock again, the update at 10.5 would step by 10.5 - 20 = -9.5 and
    // land at 0.75 of the loop. With its clock left at 10.25 it steps by 0.25 and reaches 0.5.
    state.SetEnabled(true);
    state.UpdateAnimationState(10.5, *owner.GetTransformPtr());
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.5f);
    // The slot is emptied so that states enabled in later tests do not take their clock from this
    // manager.
    SetManagerAtIndex(kTimeManager, nullptr);
}

TEST_F(AnimationStateTest, AnUnknownWrapModeLogsInEveryUpdateThatMovesAndDoesNotWrap)
{
    AnimationClip& clip = Clip({});
    AnimationState state;
    Play(state, &clip, 3, 0.0f);
    // Only messages from the updates are to be counted, whatever the setup may have logged.
    scope.ClearLog();
    // The steps add up on one state. The step of 0 logs nothing new, and 1.2 and 1.6 lie past the
    // clip's stop at 1 without being wrapped or clamped.
    const struct
    {
        double dt;
        float wrapped;
        size_t logged;
    } steps[] = {{0.4, 0.4f, 1}, {0.4, 0.8f, 2}, {0.0, 0.8f, 2}, {0.4, 1.2f, 3}, {0.4, 1.6f, 4}};
    for (const auto& s : steps)
    {
        Advance(state, s.dt);
        EXPECT_NEAR(state.GetWrappedTime(), s.wrapped, 1e-6f);
        // Must hold before going on, as back() on an empty log is undefined.
        ASSERT_EQ(scope.Log().size(), s.logged);
        EXPECT_EQ(scope.Log().back(), "Unknown wrapMode");
    }
}

TEST_F(AnimationStateTest, AZeroLengthClipLoopsAndPingPongsAtItsStartWithoutNaN)
{
    for (int mode : {2, 4})
    {
        // Every key at one time: start = stop.
        AnimationClip& clip = NewClip();
        // A single key makes the start and the stop the same, so the length that loop and
        // ping-pong divide by is 0.
        const AnimationCurve curve = MakeCurve({{0.5f, 1.0f}});
        clip.SetCurve("", 23, PPtr<MonoScript>(), "m_Enabled", &curve);
        AnimationEvent event;
        event.time = 0.5f;
        event.functionName = "Hit";
        clip.AddEvent(event);
        ASSERT_EQ(clip.GetRange(), std::make_pair(0.5f, 0.5f));

        AnimationState state;
        // Starts at 3, well outside the range, and runs ping-pong backwards, so that both
        // directions meet the empty range.
        Play(state, &clip, mode, 3.0f, mode == 4 ? -1.0f : 1.0f);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FALSE(Advance(state, 0.25)) << mode;
            EXPECT_EQ(state.GetWrappedTime(), 0.5f) << mode;
            // The unwrapped time is checked too: a NaN there would stay, since each update adds
            // its step to the old value.
            EXPECT_TRUE(std::isfinite(state.GetTime())) << mode;
        }
        // Without a cycle there is nothing to pass through.
        EXPECT_EQ(TakeFired(), "") << mode;
    }
}

// One state's run through several updates. They follow on from each other, so each begins at the
// time that the one before reached.
struct EventPassCase
{
    const char* name;
    int mode;
    std::vector<float> events;
    float from;
    float speed;
    // Each update's step of global time and the events it fires.
    std::vector<std::pair<double, const char*>> updates;
};

TEST_F(AnimationStateTest, EventsFireInThePlayingDirectionAcrossCycles)
{
    // In the first case 0.9 + 0.3 = 1.2 wraps to 0.2, which passes 0.95 and then 0.1. In the
    // second, 0.9 + 1.3 = 2.2 also wraps to 0.2, and the whole cycle in between is left out, so
    // 0.5 does not fire until the next update. In ping-pong an event at 0.9 is passed on both
    // sides of the turn and fires twice, but one exactly at the turn, at 0 or 1, fires once.
    const EventPassCase cases[] = {
        {"a loop fires the tail of the cycle, then its head", 2, {0.1f, 0.95f}, 0.9f, 1.0f, {{0.3, "0.95 0.1"}}},
        {"more than a whole cycle fires only the tail and the head", 2, {0.1f, 0.5f, 0.95f}, 0.9f, 1.0f,
         {{1.3, "0.95 0.1"}, {0.5, "0.5"}}},
        {"a loop backwards fires down to the start, then from the stop", 2, {0.1f, 0.5f, 0.95f}, 0.2f, -1.0f,
         {{0.4, "0.1 0.95"}, {0.3, "0.5"}}},
        {"within a cycle only the events passed fire", 2, {0.1f, 0.5f, 0.95f}, 0.0f, 1.0f,
         {{0.3, "0.1"}, {0.1, ""}, {0.2, "0.5"}}},
        {"an event at the stop fires once at the end of the cycle", 2, {0.0f, 1.0f}, 0.5f, 1.0f, {{0.75, "1 0"}}},
        // Up to 0.9 and back through it, then down to the start and up through 0.1 again.
        {"ping-pong fires each half-cycle in its direction", 4, {0.1f, 0.5f, 0.9f}, 0.4f, 1.0f,
         {{1.0, "0.5 0.9 0.9"}, {0.4, "0.5"}, {0.5, "0.1 0.1"}, {0.4, "0.5"}}},
        {"ping-pong does not fire an event at the turn twice", 4, {0.0f, 0.5f, 1.0f}, 0.6f, 1.0f,
         {{0.6, "1"}, {0.6, "0.5"}, {0.3, "0"}, {0.3, ""}, {0.2, "0.5"}}},
        {"ping-pong at a negative speed", 4, {0.1f, 0.5f, 0.9f}, 0.6f, -1.0f, {{0.8, "0.5 0.1 0.1"}, {0.5, "0.5"}}},
        {"once fires up to and at the stop, then nothing", 1, {0.5f, 1.0f}, 0.0f, 1.0f, {{0.6, "0.5"}, {0.6, "1"}}},
        {"once at a negative speed fires downwards", 1, {0.0f, 0.5f}, 1.0f, -1.0f, {{0.4, ""}, {0.2, "0.5"}}},
        {"clamp forever fires the stop's event and holds", 8, {1.0f}, 0.5f, 1.0f, {{0.7, "1"}, {5.0, ""}}},
        {"default mode fires what the step passes", 0, {0.25f, 0.75f}, 0.0f, 1.0f, {{0.5, "0.25"}, {0.5, "0.75"}}},
    };
    for (const EventPassCase& c : cases)
    {
        AnimationClip& clip = Clip(c.events);
        // A new state for each case, so no cursor or fade carries over; only the clock runs on.
        AnimationState state;
        Play(state, &clip, c.mode, c.from, c.speed);
        int update = 0;
        for (const auto& u : c.updates)
        {
            Advance(state, u.first);
            EXPECT_EQ(TakeFired(), u.second) << c.name << ", update " << update;
            ++update;
        }
    }
}

// A time set by a handler wins over the time that the update was about to store, and the events
// still ahead in that pass are dropped.
TEST_F(AnimationStateTest, AHandlerThatSetsTheTimeEndsThePassAndItsTimeStands)
{
    // The next update covers 0.2 from the set time. From 0.05 it reaches 0.25 and passes 0.1; from
    // 0.92 it wraps to 0.12, again passing 0.1 but not 0.9; from 0 it reaches 0.2.
    const struct
    {
        const char* name;
        float setTo;
        // What the next update of 0.2 fires from the time the handler set.
        const char* next;
    } cases[] = {
        {"back to the start of the clip", 0.05f, "0.1"},
        {"past the events still ahead", 0.92f, "0.1"},
        // The same value as the wrapped time the update began at still counts as set.
        {"to the very time the update began at", 0.0f, "0.1"},
    };
    for (const auto& c : cases)
    {
        AnimationClip& clip = Clip({0.1f, 0.5f, 0.9f});
        AnimationState state;
        Play(state, &clip, 2, 0.0f);
        const float setTo = c.setTo;
        Firing().handler = [setTo](AnimationState& s, const std::string& name) {
            if (name == "0.5")
                s.SetTime(setTo);
        };
        // The step would reach 0.95 and pass 0.9 as well. That 0.9 is absent from the trace shows
        // that the pass ended at the handler's call.
        Advance(state, 0.95);
        EXPECT_EQ(TakeFired(), "0.1 0.5") << c.name;
        EXPECT_FLOAT_EQ(state.GetWrappedTime(), setTo) << c.name;
        // The unwrapped time is the set value exactly, with nothing of the rest of the step added
        // on top.
        EXPECT_DOUBLE_EQ(state.GetTime(), double(setTo)) << c.name;
        Firing().handler = nullptr;
        Advance(state, 0.2);
        EXPECT_EQ(TakeFired(), c.next) << c.name;
    }
}

// Unlike setting the time, disabling does not cut the pass short: 0.5 still fires after the
// handler has run at 0.1, and the state ends at the full step of 0.6.
TEST_F(AnimationStateTest, AHandlerThatDisablesTheStateLetsThePassFinish)
{
    AnimationClip& clip = Clip({0.1f, 0.5f, 0.9f});
    AnimationState state;
    Play(state, &clip, 2, 0.0f);
    Firing().handler = [](AnimationState& s, const std::string& name) {
        if (name == "0.1")
            s.SetEnabled(false);
    };
    Advance(state, 0.6);
    EXPECT_EQ(TakeFired(), "0.1 0.5");
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.6f);
}

TEST_F(AnimationStateTest, AHandlerThatStopsTheSpeedHoldsTheCursorOnItsEvent)
{
    // In the ping-pong cases 1.2 stands for 0.8 on the way down, and 0.5 is met at 1.5. From there
    // 0.45 at speed 1 goes to 1.95, which is 0.05, and passes 0.1; at speed -1 it goes back to
    // 1.05, which is 0.95, and passes 0.9. The sign of the speed alone therefore does not say
    // which event comes next.
    const struct
    {
        const char* name;
        int mode;
        float from;
        double dt;
        const char* firedBefore;
        float resume;
        const char* firedAfter;
    } cases[] = {
        {"forward again goes on from the next event", 1, 0.0f, 0.7, "0.1 0.5", 1.0f, "0.9"},
        {"backwards goes on from the event before", 1, 0.0f, 0.7, "0.1 0.5", -1.0f, "0.1"},
        // Falling through an odd cycle: a positive speed carries the wrapped time on downwards.
        {"ping-pong in an odd cycle goes on downwards", 4, 1.2f, 0.4, "0.5", 1.0f, "0.1"},
        {"ping-pong in an odd cycle turned upwards", 4, 1.2f, 0.4, "0.5", -1.0f, "0.9"},
    };
    for (const auto& c : cases)
    {
        AnimationClip& clip = Clip({0.1f, 0.5f, 0.9f});
        AnimationState state;
        Play(state, &clip, c.mode, c.from);
        Firing().handler = [](AnimationState& s, const std::string& name) {
            if (name == "0.5")
                s.SetSpeed(0.0f);
        };
        Advance(state, c.dt);
        EXPECT_EQ(TakeFired(), c.firedBefore) << c.name;
        // With speed 0 there is no direction, so the cursor cannot move to a next event and is
        // held on the one that just fired.
        EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorPaused) << c.name;
        // Index 1 is the event at 0.5, the second of the three.
        EXPECT_EQ(state.GetEventCursor(), 1) << c.name;
        // The state stands on the event, not where the step would have taken it.
        EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.5f) << c.name;
        // The unwrapped time has to agree with the wrapped one, at 0.5 or at 1.5 depending on the
        // case, or the state would jump when it resumes.
        EXPECT_NEAR(state.WrapTime(float(state.GetTime())), 0.5f, 1e-5f) << c.name;
        Firing().handler = nullptr;
        // The global clock goes on by 0.3 while the state stands still. This time must not be made
        // up for after the resume.
        Advance(state, 0.3);
        EXPECT_EQ(TakeFired(), "") << c.name;
        EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.5f) << c.name;

        // The new speed gives a direction again, so the cursor steps off the event to the
        // neighbour on that side and 0.5 does not fire twice.
        state.SetSpeed(c.resume);
        EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorPositioned) << c.name;
        Advance(state, 0.45);
        EXPECT_EQ(TakeFired(), c.firedAfter) << c.name;
    }
}

// One event and one step that passes it once. The starting time is unwrapped, so a value above 1
// picks a later cycle and, in ping-pong, the direction of travel.
struct TurnCase
{
    const char* name;
    int mode;
    float event;
    float from;
    float speed;
    double dt;
};

TEST_F(AnimationStateTest, AHandlerThatTurnsTheSpeedLeavesTheStateOnItsEventInEveryCycle)
{
    // The same event lies at a different unwrapped time in each cycle. From 0.8, ping-pong goes to
    // 1.3 and meets 0.75 on the way down, at 1.25. From 1.8 it goes to 2.3 and meets 0.25 on the
    // way up, at 2.25. Looping from 0.9, the event at 0.1 is met at 1.1. The state has to come to
    // rest at these values and not at the event's own time in the first cycle.
    const TurnCase cases[] = {
        {"once", 1, 0.5f, 0.2f, 1.0f, 0.5},
        {"loop, within a cycle", 2, 0.5f, 1.2f, 1.0f, 0.5},
        {"loop, the head of the next cycle", 2, 0.1f, 0.9f, 1.0f, 0.3},
        {"loop backwards, the head of the cycle before", 2, 0.9f, 1.1f, -1.0f, 0.3},
        {"ping-pong, rising", 4, 0.5f, 0.2f, 1.0f, 0.5},
        {"ping-pong, falling within an odd cycle", 4, 0.5f, 1.2f, 1.0f, 0.4},
        {"ping-pong, falling after the turn at the stop", 4, 0.75f, 0.8f, 1.0f, 0.5},
        {"ping-pong, rising after the turn at the start", 4, 0.25f, 1.8f, 1.0f, 0.5},
        {"ping-pong at a negative speed, rising after the turn", 4, 0.15f, 2.1f, -1.0f, 0.3},
        {"ping-pong at a negative speed, falling within an even cycle", 4, 0.3f, 2.6f, -1.0f, 0.4},
    };
    for (const TurnCase& c : cases)
    {
        AnimationClip& clip = Clip({c.event});
        AnimationState state;
        Play(state, &clip, c.mode, 0.0f, c.speed);
        state.SetTime(c.from);
        const float turned = -c.speed;
        // The speed is captured by value, since the handler is kept in the static record and not
        // in this scope.
        Firing().handler = [turned](AnimationState& s, const std::string&) { s.SetSpeed(turned); };
        Advance(state, c.dt);
        // If the event had not fired, the speed would not have been turned and the checks below
        // would mean nothing.
        ASSERT_EQ(TakeFired(), EventName(c.event)) << c.name;
        Firing().handler = nullptr;
        EXPECT_FLOAT_EQ(state.GetWrappedTime(), c.event) << c.name;
        // The unwrapped time stands for the same place, so the state goes on from there.
        EXPECT_NEAR(state.WrapTime(float(state.GetTime())), c.event, 1e-5f) << c.name;
        EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorPositioned) << c.name;

        const float before = state.GetWrappedTime();
        Advance(state, 0.05);
        // Compared without its sign, because the cases leave the event in either direction. A
        // state resumed in the wrong cycle or half-cycle could jump by far more than 0.05.
        EXPECT_NEAR(std::fabs(state.GetWrappedTime() - before), 0.05f, 1e-4f) << c.name;
        // The event just fired is behind the cursor now.
        EXPECT_EQ(TakeFired(), "") << c.name;
    }
}

// A fade's speed is the distance to the target divided by the length. For a running fade to the
// same target, the higher speed wins.
TEST_F(AnimationStateTest, FadesReachTheirTargetAndAFasterRunningFadeIsKept)
{
    // The weight is still 0 when both fades begin, as no update runs between them. In the first
    // case the speeds are 1 / 0.5 = 2 and 1 / 2 = 0.5, and 2 stays. In the third, the new target
    // gives 0.5 / 2 = 0.25, which replaces 2 although it is slower.
    const struct
    {
        const char* name;
        float firstTarget, firstLength;
        float secondTarget, secondLength;
        float speed;
    } cases[] = {
        {"a slower fade to the same target keeps the faster", 1.0f, 0.5f, 1.0f, 2.0f, 2.0f},
        {"a faster fade to the same target takes over", 1.0f, 2.0f, 1.0f, 0.5f, 2.0f},
        {"a fade to another target replaces the running one", 1.0f, 0.5f, 0.5f, 2.0f, 0.25f},
        {"a fade of length 0 goes at 100000 times the difference", 1.0f, 0.0f, 1.0f, 0.0f, 100000.0f},
        {"a fade that has nothing to change still moves", 0.0f, 1.0f, 0.0f, 1.0f, 100000.0f},
    };
    AnimationClip& clip = Clip({});
    for (const auto& c : cases)
    {
        AnimationState state;
        state.Init("Take", &clip, now, 2, false);
        state.SetEnabled(true);
        state.BeginFade(c.firstTarget, c.firstLength, false);
        state.BeginFade(c.secondTarget, c.secondLength, false);
        EXPECT_FLOAT_EQ(state.GetFadeSpeed(), c.speed) << c.name;
        EXPECT_TRUE(state.IsFading()) << c.name;
    }

    AnimationState state;
    state.Init("Take", &clip, now, 2, false);
    state.SetEnabled(true);
    state.BeginFade(1.0f, 0.0f, false);
    // A frame at speed 100000 overshoots by far, so the weight has to be held at the target and
    // the fade ended in this one update.
    EXPECT_FALSE(Advance(state, 1.0 / 60.0));
    EXPECT_EQ(state.GetWeight(), 1.0f);
    EXPECT_FALSE(state.IsFading());

    // Landing on the target exactly does not end a fade yet; passing it does.
    state.BeginFade(0.0f, 1.0f, true);
    // Speed 1 takes the weight from 1 to 0.5 and then to 0. Halves are exact in floating point, so
    // the second step lands on the target without rounding.
    EXPECT_FALSE(Advance(state, 0.5));
    EXPECT_EQ(state.GetWeight(), 0.5f);
    EXPECT_FALSE(Advance(state, 0.5));
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_TRUE(state.IsFading());
    // This fade was begun with the request to stop when done, so its end also disables the state.
    // The fade up above ended without that.
    EXPECT_TRUE(Advance(state, 0.25));
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_FALSE(state.GetEnabled());
}

// Passing the stop time ends the state in that same update and clears its weight.
TEST_F(AnimationStateTest, TheEndOfAClipFadesTheStateOutAndStopsIt)
{
    // Both forward cases go 0.7, 0.9, 1.1, and the second step passes the stop at 1. Once reports
    // the clamped 1, while default does not wrap and keeps 1.1. Backwards, 0.3 goes to 0.1 and
    // then -0.1, which once clamps to 0.
    const struct
    {
        const char* name;
        int mode;
        float from;
        float speed;
        // Steps of global time; the state stops in the last.
        std::vector<double> steps;
        float stoppedWrapped;
    } cases[] = {
        {"once stops in the update that passes the stop", 1, 0.7f, 1.0f, {0.2, 0.2}, 1.0f},
        {"default mode keeps the time it overran to", 0, 0.7f, 1.0f, {0.2, 0.2}, 1.1f},
        {"once backwards stops below the start", 1, 0.3f, -1.0f, {0.2, 0.2}, 0.0f},
    };
    for (const auto& c : cases)
    {
        AnimationClip& clip = Clip({});
        AnimationState state;
        Play(state, &clip, c.mode, c.from, c.speed);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const bool last = i + 1 == c.steps.size();
            // The update must answer true in the last step only; a state that stopped too early
            // would fail at the step before.
            EXPECT_EQ(Advance(state, c.steps[i]), last) << c.name << ", step " << i;
            EXPECT_EQ(state.GetEnabled(), !last) << c.name << ", step " << i;
        }
        // The place where the state stopped is kept apart from its time, because the time is
        // already back at 0 when the update returns.
        EXPECT_NEAR(state.GetStoppedWrappedTime(), c.stoppedWrapped, 1e-5f) << c.name;
        EXPECT_EQ(state.GetWeight(), 0.0f) << c.name;
        // Stopping rewinds.
        EXPECT_EQ(state.GetTime(), 0.0) << c.name;
        EXPECT_FALSE(state.IsFading()) << c.name;
    }

    // Clamp forever has no end: it holds the last pose at full weight.
    AnimationClip& clip = Clip({});
    AnimationState held;
    Play(held, &clip, 8, 0.5f);
    // Forty seconds on a clip of one second: with an infinite stop time there is no point at which
    // this state would end.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Advance(held, 10.0));
    EXPECT_TRUE(held.GetEnabled());
    EXPECT_EQ(held.GetWrappedTime(), 1.0f);
    EXPECT_EQ(held.GetWeight(), 1.0f);
}

TEST_F(AnimationStateTest, AFadeOutLengthFadesOverTheLastSecondsOfTheClip)
{
    // The clip ends at 2, so a fade-out of 0.5 begins at 1.5. The first update, to 1.25, is still
    // ahead of it.
    AnimationClip& clip = Clip({}, 0.0f, 2.0f);
    AnimationState state;
    Play(state, &clip, 1, 0.0f);
    state.SetFadeOutLength(0.5f);
    EXPECT_FALSE(Advance(state, 1.25));
    EXPECT_EQ(state.GetWeight(), 1.0f);
    EXPECT_FALSE(state.IsFading());
    // 0.1 s into the fade-out, which goes at 2 a second, and the frame's step on top.
    EXPECT_FALSE(Advance(state, 0.35));
    EXPECT_TRUE(state.HasFlag(AnimationState::kAutoFadeOutStarted));
    // At time 1.6 the fade is 0.1 s late, which costs 0.2 at once, and the frame's own 0.35 costs
    // 0.7 more. That leaves a weight of 0.1.
    EXPECT_NEAR(state.GetWeight(), 1.0f - 2.0f * 0.1f - 2.0f * 0.35f, 1e-5f);
    bool stopped = false;
    // The loop has a limit, so that a state that does not stop fails the test and does not hang
    // it.
    for (int i = 0; i < 10 && !stopped; ++i)
        stopped = Advance(state, 0.05);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(state.GetEnabled());
}

// Stop clears the time, the fade and the enabled flag but not the weight, and it marks only
// playing clones with automatic cleanup for destruction.
TEST_F(AnimationStateTest, StopRewindsAndLeavesTheWeight)
{
    AnimationClip& clip = Clip({0.5f});
    const struct
    {
        const char* name;
        bool enabled;
        bool autoCleanup;
        bool flaggedForDestruction;
    } cases[] = {
        {"a playing queued clone is flagged for destruction", true, true, true},
        {"a clone that never started is not", false, true, false},
        {"a plain state is not", true, false, false},
    };
    for (const auto& c : cases)
    {
        AnimationState state;
        Play(state, &clip, 2, 0.6f);
        // Set before Stop, since the destruction flag depends on whether the state was enabled at
        // that moment.
        state.SetEnabled(c.enabled);
        state.SetFlag(AnimationState::kAutoCleanup, c.autoCleanup);
        state.BeginFade(0.3f, 1.0f, true);
        // 0.7 is neither the fade's target nor the weight that Play gave, so finding it after Stop
        // shows that the weight was left alone.
        state.SetWeight(0.7f);
        state.Stop();
        EXPECT_EQ(state.GetWeight(), 0.7f) << c.name;
        EXPECT_FALSE(state.GetEnabled()) << c.name;
        EXPECT_FALSE(state.IsFading()) << c.name;
        EXPECT_FALSE(state.HasFlag(AnimationState::kStopWhenFaded)) << c.name;
        EXPECT_EQ(state.GetTime(), 0.0) << c.name;
        EXPECT_EQ(state.GetWrappedTime(), 0.0f) << c.name;
        // The rewind makes the cursor's old place meaningless, so the next event has to be
        // searched for again.
        EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorSearchNeeded) << c.name;
        EXPECT_EQ(state.HasFlag(AnimationState::kShouldDestroy), c.flaggedForDestruction) << c.name;
    }
}

// The tree is a root with an arm and a leg, and a hand below the arm. A recursive entry covers its
// transform and those below it; a plain one covers its transform alone.
TEST_F(AnimationStateTest, MixingTransformsLimitTheStateToTheirBranches)
{
    Varav::GameObject& root = NewStateTarget("Root");
    Varav::GameObject& arm = NewStateTarget("Arm", root.GetTransformPtr());
    Varav::GameObject& hand = NewStateTarget("Hand", arm.GetTransformPtr());
    Varav::GameObject& leg = NewStateTarget("Leg", root.GetTransformPtr());
    Transform& rootT = *root.GetTransformPtr();
    Transform& armT = *arm.GetTransformPtr();
    Transform& handT = *hand.GetTransformPtr();
    Transform& legT = *leg.GetTransformPtr();

    // Without mixing transforms there is no limit, and the state applies to any transform.
    AnimationState everything;
    EXPECT_TRUE(everything.ShouldUseMixingTransform(handT));

    AnimationState recursive;
    recursive.AddMixingTransform(&armT, true);
    AnimationState plain;
    plain.AddMixingTransform(&armT, false);
    // Added again with the other flag: the first one stays.
    AnimationState first;
    first.AddMixingTransform(&armT, false);
    first.AddMixingTransform(&armT, true);
    ASSERT_EQ(first.GetMixingTransforms().size(), 1u);
    // The second half of each entry is the recursive flag; it is still false, so the later call
    // with true did not overwrite it.
    EXPECT_FALSE(first.GetMixingTransforms().begin()->second);

    const struct
    {
        const char* name;
        AnimationState* state;
        Transform* transform;
        bool used;
    } cases[] = {
        {"recursive: itself", &recursive, &armT, true},
        {"recursive: a descendant", &recursive, &handT, true},
        {"recursive: its parent", &recursive, &rootT, false},
        {"recursive: a sibling", &recursive, &legT, false},
        {"plain: itself", &plain, &armT, true},
        {"plain: a descendant", &plain, &handT, false},
        {"kept plain: a descendant", &first, &handT, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.state->ShouldUseMixingTransform(*c.transform), c.used) << c.name;

    scope.ClearLog();
    // Cleared first, so that the mask checked below can only come from the removal.
    recursive.SetDirtyMask(0);
    recursive.RemoveMixingTransform(&legT);
    ASSERT_EQ(scope.Log().size(), 1u);
    EXPECT_EQ(scope.Log()[0], "RemoveMixingTransform couldn't find transform 'Leg' in a list of mixing transforms. You can "
                              "only remove transforms that have been added through AddMixingTransform");
    // The mask is set even though nothing was found to remove.
    EXPECT_EQ(recursive.GetDirtyMask(), 1);

    scope.ClearLog();
    recursive.SetDirtyMask(0);
    recursive.RemoveMixingTransform(&armT);
    EXPECT_TRUE(scope.Log().empty());
    EXPECT_EQ(recursive.GetDirtyMask(), 1);
    // The leg was refused while the arm was listed. With the last entry gone the list is empty,
    // which means no limit again.
    EXPECT_TRUE(recursive.ShouldUseMixingTransform(legT));
}

// The ownership flag decides who frees the slots: sharing clears it, and releasing without it only
// drops the pointer.
TEST_F(AnimationStateTest, CurveSlotsAreOwnedOrSharedAndFreedOnlyByTheirOwner)
{
    AnimationState source;
    source.AllocateCurves(4);
    ASSERT_NE(source.GetCurves(), nullptr);
    // New slots start out as null, so an unbound curve can be told from a bound one.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(source.GetCurves()[i], nullptr);
    EXPECT_TRUE(source.HasFlag(AnimationState::kOwnsCurves));

    AnimationState clone;
    // The clone has slots of its own before it shares, so sharing has to replace both the pointer
    // and the ownership.
    clone.AllocateCurves(2);
    clone.ShareCurvesOf(source);
    EXPECT_EQ(clone.GetCurves(), source.GetCurves());
    EXPECT_FALSE(clone.HasFlag(AnimationState::kOwnsCurves));
    // A sharer lets go without freeing; the owner frees (a double free would show here).
    clone.ReleaseCurves();
    EXPECT_EQ(clone.GetCurves(), nullptr);
    // The clone's release must leave the owner's slots in place, since the source still uses them.
    EXPECT_NE(source.GetCurves(), nullptr);
    source.ReleaseCurves();
    EXPECT_FALSE(source.HasFlag(AnimationState::kOwnsCurves));
    // A count of 0 gives a null pointer and not an empty array, so callers may find no slots at
    // all.
    source.AllocateCurves(0);
    EXPECT_EQ(source.GetCurves(), nullptr);
}

TEST_F(AnimationStateTest, AClipChangeReachesTheStatesThatPlayIt)
{
    AnimationClip& clip = Clip({});
    AnimationState state;
    Play(state, &clip, 1, 0.0f);
    EXPECT_FALSE(state.HasFlag(AnimationState::kHasEvents));
    // Cleared so that the mask read after the changes comes from the clip's notice and not from
    // Init.
    state.SetDirtyMask(0);

    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "0.5";
    // The state is already playing and was set up without events, so its events flag can only come
    // on through the clip's notice.
    clip.AddEvent(event);
    const AnimationCurve longer = MakeCurve({{0.0f, 0.0f}, {3.0f, 1.0f}});
    clip.SetCurve("", 23, PPtr<MonoScript>(), "m_Enabled", &longer);
    EXPECT_TRUE(state.HasFlag(AnimationState::kHasEvents));
    EXPECT_EQ(state.GetRange(), std::make_pair(0.0f, 3.0f));
    EXPECT_EQ(state.GetDirtyMask(), 1);
    // A clip that got longer ends later.
    EXPECT_EQ(state.GetStopTime(), 3.0f);
    // With the old stop time of 1 this step to 2 would have ended the state. The range is now (0,
    // 3), so it plays on and passes the new event at 0.5.
    EXPECT_FALSE(Advance(state, 2.0));
    EXPECT_EQ(TakeFired(), "0.5");
    EXPECT_TRUE(state.GetEnabled());

    // Destroyed under the playing state: no clip, no events, the time kept and still advancing.
    DeleteObject(&clip);
    // The state must drop its pointer when the clip goes, or the next update would read freed
    // memory.
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_FALSE(state.HasFlag(AnimationState::kHasEvents));
    EXPECT_TRUE(state.GetEnabled());
    EXPECT_DOUBLE_EQ(state.GetTime(), 2.0);
    // Back to 0 so that the step to 0.75 crosses 0.5, where the event was. Nothing fires, as the
    // events went with the clip.
    state.SetTime(0.0f);
    Advance(state, 0.75);
    EXPECT_EQ(TakeFired(), "");
    EXPECT_DOUBLE_EQ(state.GetTime(), 0.75);
}

// A state has to take itself off the clip's list before it goes, because the clip would otherwise
// notify an object that no longer exists.
TEST_F(AnimationStateTest, CleanupLeavesTheClipsListAndEverythingTheStateHeld)
{
    AnimationClip& clip = Clip({0.5f});
    AnimationState state;
    state.Init("Take", &clip, 0.0, 2, true);
    // Parent name, slots and a mixing transform are all filled in, so that the checks for
    // emptiness after the cleanup have something to prove.
    state.SetParentName("Walk");
    state.AllocateCurves(3);
    state.AddMixingTransform(owner.GetTransformPtr(), true);
    state.CleanupBeforeDestroy();
    EXPECT_TRUE(clip.GetStateList().IsEmpty());
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_EQ(state.GetCurves(), nullptr);
    EXPECT_TRUE(state.GetName().empty());
    EXPECT_TRUE(state.GetParentName().empty());
    EXPECT_TRUE(state.GetMixingTransforms().empty());
    // The clip changing afterwards reaches no state.
    const AnimationCurve longer = MakeCurve({{0.0f, 0.0f}, {3.0f, 1.0f}});
    clip.SetCurve("", 23, PPtr<MonoScript>(), "m_Enabled", &longer);
    // The clip now runs to 3 but the state still has its old range of (0, 1), which shows that the
    // change did not reach it.
    EXPECT_EQ(state.GetRange(), std::make_pair(0.0f, 1.0f));
}
} // namespace
