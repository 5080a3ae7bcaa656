/*
 * Drives the script side of a behaviour from C++: delayed and repeating invokes, coroutines, the
 * enabled and GUI layout flags, and logging. The world calls a script method by name and returns
 * its outcome as text, while spawned behaviours write a trace of what ran. Taking the trace also
 * empties it, so each comparison covers only what happened since the last one. Nothing advances on
 * its own: a test steps the frames, and those that depend on when a call falls due settle the
 * clock first.
 */
#include "Tests/Runtime/Mono/ScriptApi/ScriptApiTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
// The world reports an exception as "threw", the type and its message. The whole text is compared,
// so it has to match to the last character.
const char kBadRate[] = "threw VaravEngine.VaravException: Invoke repeat rate has to be larger than 0.00001F)";

class BehaviourApiTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(ScriptApiRuntimeStarted()); }

    // The time is passed by address, which points at this function's own parameter and is good for
    // the length of the call.
    std::string Invoke(MonoBehaviour* b, const char* method, float time)
    {
        return world.Call("Invoke", {b->GetInstance(), world.String(method), &time});
    }
    std::string InvokeRepeating(MonoBehaviour* b, const char* method, float time, float rate)
    {
        return world.Call("InvokeRepeating", {b->GetInstance(), world.String(method), &time, &rate});
    }
    // A null name reaches the script as a null string and asks about any pending invoke of the
    // behaviour, whatever its method.
    std::string IsInvoking(MonoBehaviour* b, const char* method)
    {
        return world.Call("IsInvoking", {b->GetInstance(), method != nullptr ? world.String(method) : nullptr});
    }
    // With a null name this cancels all pending invokes of the behaviour, but not those of other
    // behaviours.
    std::string CancelInvoke(MonoBehaviour* b, const char* method)
    {
        return world.Call("CancelInvoke", {b->GetInstance(), method != nullptr ? world.String(method) : nullptr});
    }
    // A frame here is a step of 0.1 seconds, so the due times in the tests can be counted in
    // frames.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Frame(0.1);
    }
    // The time manager skips the first frame and takes a nominal step in the second; from then on
    // game time follows the clock.
    void SettleClock()
    {
        world.Frame();
        world.Frame();
        // Drops what spawning and the two settling frames have traced, such as the OnEnable entry.
        world.TakeTrace();
    }

    ScriptApiWorld world;
};

TEST_F(BehaviourApiTest, RepeatRatesOfAtMostOneHundredThousandthAreRefusedAndScheduleNothing)
{
    MonoBehaviour* b = world.Spawn("Ticker", true, "A");
    world.TakeTrace();
    // The limit itself, a negative rate, half the limit, and NaN. NaN compares false with
    // everything, so a test for rates at or below the limit would let it through; it is refused
    // only if the rate has to prove larger. Zero is missing because it has a meaning of its own.
    const float rates[] = {0.00001f, -1.0f, 0.000005f, std::numeric_limits<float>::quiet_NaN()};
    for (float rate : rates)
    {
        SCOPED_TRACE(rate);
        EXPECT_EQ(InvokeRepeating(b, "Tick", 0.0f, rate), kBadRate);
        // Asked with a null name, so it covers a schedule left under any method name.
        EXPECT_EQ(IsInvoking(b, nullptr), "False");
    }
    // Time 0 would be due at once, so three frames are enough to show that nothing was scheduled.
    Frames(3);
    EXPECT_EQ(world.TakeTrace(), "");
    float rate = -1.0f;
    EXPECT_EQ(world.Call("IsRealVaravException", {b->GetInstance(), &rate}), "VaravException")
        << "the engine's own exception class, not a look-alike";
}

TEST_F(BehaviourApiTest, ARateOfZeroCallsOnceLikeInvoke)
{
    MonoBehaviour* b = world.Spawn("Ticker", true, "A");
    world.TakeTrace();
    // Zero lies below the limit too, but is accepted as a request not to repeat.
    EXPECT_EQ(InvokeRepeating(b, "Tick", 0.0f, 0.0f), "ok");
    EXPECT_EQ(world.TakeTrace(), "") << "a time of 0 runs at the next pass of delayed calls, not inside the call";
    EXPECT_EQ(IsInvoking(b, "Tick"), "True");
    // One frame is enough for the call itself; the others show that it does not come again.
    Frames(4);
    EXPECT_EQ(world.TakeTrace(), "A.Tick;");
    EXPECT_EQ(IsInvoking(b, nullptr), "False");
}

TEST_F(BehaviourApiTest, RepeatingInvokesRunUntilCancelled)
{
    MonoBehaviour* b = world.Spawn("Ticker", true, "A");
    SettleClock();
    // Calls fall due at 0.05, 0.15 and 0.25 seconds and the frames end at 0.1, 0.2 and 0.3, so
    // each frame runs exactly one. The half-step offset keeps due times away from frame edges,
    // where rounding could move a call into the next frame.
    EXPECT_EQ(InvokeRepeating(b, "Tick", 0.05f, 0.1f), "ok");
    Frames(3);
    EXPECT_EQ(world.TakeTrace(), "A.Tick;A.Tick;A.Tick;");
    EXPECT_EQ(CancelInvoke(b, "Tick"), "ok");
    Frames(3);
    EXPECT_EQ(world.TakeTrace(), "");
}

TEST_F(BehaviourApiTest, CancelInvokeTouchesOnlyItsOwnBehaviourAndName)
{
    MonoBehaviour* a = world.Spawn("Ticker", true, "A");
    MonoBehaviour* b = world.Spawn("Ticker", true, "B");
    SettleClock();
    // 0.15 seconds lies between the first and the second frame, so all three are still pending
    // when one is cancelled and have run after three frames.
    Invoke(a, "Tick", 0.15f);
    Invoke(a, "Tock", 0.15f);
    Invoke(b, "Tick", 0.15f);
    // The two survivors differ from the cancelled invoke in one respect each: the same behaviour
    // with another name, and another behaviour with the same name.
    EXPECT_EQ(CancelInvoke(a, "Tick"), "ok");
    EXPECT_EQ(IsInvoking(a, "Tick"), "False");
    EXPECT_EQ(IsInvoking(a, "Tock"), "True");
    EXPECT_EQ(IsInvoking(b, "Tick"), "True");
    Frames(3);
    EXPECT_EQ(world.TakeTrace(), "A.Tock;B.Tick;");

    Invoke(a, "Tick", 0.15f);
    Invoke(a, "Tock", 0.15f);
    Invoke(b, "Tock", 0.15f);
    // The null name now takes both invokes of the first behaviour, and the other behaviour's Tock
    // has to survive.
    EXPECT_EQ(CancelInvoke(a, nullptr), "ok");
    EXPECT_EQ(IsInvoking(a, nullptr), "False");
    EXPECT_EQ(IsInvoking(b, nullptr), "True");
    Frames(3);
    EXPECT_EQ(world.TakeTrace(), "B.Tock;");
}

TEST_F(BehaviourApiTest, CoroutinesOnAnInactiveGameObjectAreRefusedWithTheirMessage)
{
    // Spawned on an inactive game object, the state in which starting a coroutine is refused.
    MonoBehaviour* b = world.Spawn("Routines", false, "Sleeper");
    EXPECT_EQ(world.Call("StartByName", {b->GetInstance(), world.String("Steps")}), "null");
    EXPECT_EQ(world.CountLogged("Coroutine 'Steps' couldn't be started because the the game object 'Sleeper' is inactive!"), 1);
    // An enumerator brings no method name, so its message leaves the name out and is counted
    // separately from the one above.
    EXPECT_EQ(world.Call("StartEnumerator", {b->GetInstance(), world.String("steps")}), "null");
    EXPECT_EQ(world.CountLogged("Coroutine couldn't be started because the the game object 'Sleeper' is inactive!"), 1);
    EXPECT_EQ(world.TakeTrace(), "") << "no step ran";
}

TEST_F(BehaviourApiTest, ACoroutineThatEndsInItsFirstStepGivesNull)
{
    MonoBehaviour* b = world.Spawn("Routines", true, "R");
    // The first step runs inside the start call. A coroutine that is over by then has nothing left
    // to wait for or stop, so the script gets null instead of a handle.
    EXPECT_EQ(world.Call("StartByName", {b->GetInstance(), world.String("EndsAtOnce")}), "null");
    EXPECT_EQ(world.Call("StartEnumerator", {b->GetInstance(), world.String("ends")}), "null");
    // Null does not mean refused here: both bodies ran, and the log stays empty.
    EXPECT_EQ(world.TakeTrace(), "EndsAtOnce;EndsAtOnce;");
    EXPECT_EQ(world.Call("StartByName", {b->GetInstance(), world.String("Steps")}), "coroutine");
    EXPECT_EQ(world.TakeTrace(), "step 1;");
    EXPECT_TRUE(world.logs().empty());
}

TEST_F(BehaviourApiTest, StoppingByNameOrAllEndsTheCoroutines)
{
    MonoBehaviour* b = world.Spawn("Routines", true, "R");
    // The same steps are started twice, once by method name and once from an enumerator, to show
    // which of them a stop by name can find.
    world.Call("StartByName", {b->GetInstance(), world.String("Steps")});
    world.Call("StartEnumerator", {b->GetInstance(), world.String("steps")});
    EXPECT_EQ(world.TakeTrace(), "step 1;step 1;");
    EXPECT_EQ(world.Call("StopByName", {b->GetInstance(), world.String("Steps")}), "ok");
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "step 2;") << "the enumerator's coroutine has no name and runs on";
    // Stopping all also reaches the coroutine without a name. Two more frames would have shown its
    // third step.
    EXPECT_EQ(world.Call("StopAll", {b->GetInstance()}), "ok");
    world.Frame();
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "");
}

TEST_F(BehaviourApiTest, StoppingByNameEndsEveryCoroutineOfThatName)
{
    MonoBehaviour* b = world.Spawn("Routines", true, "R");
    // Two coroutines under one name: a stop that ended only the first match would leave a step 2
    // in the trace.
    world.Call("StartByName", {b->GetInstance(), world.String("Steps")});
    world.Call("StartByName", {b->GetInstance(), world.String("Steps")});
    EXPECT_EQ(world.TakeTrace(), "step 1;step 1;");
    EXPECT_EQ(world.Call("StopByName", {b->GetInstance(), world.String("Steps")}), "ok");
    world.Frame();
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "") << "the pending steps of both are cancelled";
}

TEST_F(BehaviourApiTest, ACoroutineHandleKeepsItsRecordUntilBothSidesAreDone)
{
    MonoBehaviour* b = world.Spawn("Routines", true, "R");
    // The count covers the records of the whole process, so the test compares against its starting
    // value instead of expecting absolute numbers.
    const int32_t before = GetLiveCoroutineRecordCount();
    MonoObject* exception = nullptr;
    MonoObject* running = world.CallObject("StartHandle", {b->GetInstance(), world.String("Steps")}, &exception);
    ASSERT_NE(running, nullptr);
    // First order of events: the handle goes while the coroutine is still running. The record has
    // to stay until the last step, two frames later, and is then freed without a handle to ask for
    // it.
    EXPECT_EQ(world.Call("Finalise", {running}), "ok");
    EXPECT_EQ(GetLiveCoroutineRecordCount(), before + 1) << "a running coroutine outlives its handle";
    world.Frame();
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "step 1;step 2;step 3;");
    EXPECT_EQ(GetLiveCoroutineRecordCount(), before);

    // Second order: the coroutine ends first, and the record waits for the handle's finaliser.
    MonoObject* finished = world.CallObject("StartHandle", {b->GetInstance(), world.String("Steps")}, &exception);
    ASSERT_NE(finished, nullptr);
    world.Frame();
    world.Frame();
    EXPECT_EQ(GetLiveCoroutineRecordCount(), before + 1) << "a finished coroutine stays while its handle lives";
    EXPECT_EQ(world.Call("Finalise", {finished}), "ok");
    EXPECT_EQ(GetLiveCoroutineRecordCount(), before);

    // A handle that was never bound to a record must finalise without effect.
    MonoObject* unbound = mono_object_new(mono_domain_get(), world.EngineClass("Coroutine"));
    mono_runtime_object_init(unbound);
    EXPECT_EQ(world.Call("Finalise", {unbound}), "ok");
    EXPECT_TRUE(world.logs().empty());
}

TEST_F(BehaviourApiTest, CoroutineArgumentsAndUnboundHandlesAreRefused)
{
    MonoBehaviour* b = world.Spawn("Routines", true, "R");
    EXPECT_EQ(world.Call("StartEnumerator", {b->GetInstance(), nullptr}), "threw System.NullReferenceException: (null)");
    struct Case
    {
        const char* call;
        const char* expected;
    };
    // The "null" rows raise a null reference although the behaviour is unbound as well, so the
    // argument is checked before the binding. With a proper argument, starting and stopping give
    // an ArgumentException, while the invoke and enabled calls raise a null reference with an
    // empty message.
    const Case cases[] = {
        {"start null", "threw System.NullReferenceException: (null)"},
        {"start", "threw System.ArgumentException: Coroutines can only be started from a MonoBehaviour"},
        {"start by name", "threw System.ArgumentException: Coroutines can only be started from a MonoBehaviour"},
        {"start by null name", "threw System.NullReferenceException: (null)"},
        {"stop", "threw System.ArgumentException: Coroutines can only be stopped on a MonoBehaviour"},
        {"stop null", "threw System.NullReferenceException: (null)"},
        {"invoke", "threw System.NullReferenceException: "},
        {"enabled", "threw System.NullReferenceException: "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world.Call("OnUnboundBehaviour", {world.String(c.call)}), c.expected) << c.call;
    EXPECT_EQ(world.TakeTrace(), "");
}

TEST_F(BehaviourApiTest, TheEnabledFlagSwitchesTheBehaviourAndDiesWithIt)
{
    MonoBehaviour* b = world.Spawn("Ticker", true, "A");
    EXPECT_EQ(world.TakeTrace(), "A.OnEnable;");
    // Fetched while the behaviour is alive. The managed object outlasts the native one, and the
    // last two calls need it when the native pointer may no longer be used.
    MonoObject* handle = b->GetInstance();
    EXPECT_EQ(world.Call("GetEnabled", {handle}), "True");
    mono_bool off = 0;
    mono_bool on = 1;
    EXPECT_EQ(world.Call("SetEnabled", {handle, &off}), "ok");
    EXPECT_FALSE(b->GetEnabled());
    EXPECT_EQ(world.Call("SetEnabled", {handle, &off}), "ok");
    EXPECT_EQ(world.TakeTrace(), "A.OnDisable;") << "setting the same value again does nothing";
    EXPECT_EQ(world.Call("GetEnabled", {handle}), "False");
    EXPECT_EQ(world.Call("SetEnabled", {handle, &on}), "ok");
    EXPECT_EQ(world.TakeTrace(), "A.OnEnable;");

    world.DestroyBehaviour(b);
    // Destroying an enabled behaviour may write to the trace, which is of no interest here.
    world.TakeTrace();
    EXPECT_EQ(world.Call("GetEnabled", {handle}), "threw System.NullReferenceException: ");
    EXPECT_EQ(world.Call("SetEnabled", {handle, &on}), "threw System.NullReferenceException: ");
}

TEST_F(BehaviourApiTest, GUILayoutStartsOnAndKeepsWhatIsSet)
{
    MonoBehaviour* b = world.Spawn("Ticker", true, "A");
    EXPECT_EQ(world.Call("GetUseGUILayout", {b->GetInstance()}), "True");
    mono_bool off = 0;
    world.Call("SetUseGUILayout", {b->GetInstance(), &off});
    EXPECT_EQ(world.Call("GetUseGUILayout", {b->GetInstance()}), "False");
    // Read from the native object too, so the setter has to reach it and not just a copy on the
    // script side.
    EXPECT_FALSE(b->GetUseGUILayout());
}

TEST_F(BehaviourApiTest, PrintToLogWritesALogEntry)
{
    world.Call("PrintToLog", {world.String("hello")});
    // An ASSERT, since the lines below index the first entry and would read past the end of an
    // empty log.
    ASSERT_EQ(world.logs().size(), 1u);
    EXPECT_EQ(world.logs()[0].message, "hello");
    EXPECT_EQ(world.logs()[0].mode, 0x4400);
}
} // namespace
