/*
 * Checks delayed and repeating script calls against a clock that the tests set by hand.
 * InvokeDelayed puts entries into the shared DelayedCallManager, Step moves the clock and runs
 * whatever is due, and counters in the Invoked script show how often each method ran. Refused
 * repeat rates raise a managed exception, so those cases go through a script method that catches
 * it and returns its text. The fixture swaps the engine's time service for this clock and puts the
 * old one back afterwards.
 */
#include "Runtime/Mono/ScriptingInvoke.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"

namespace
{
double gNow = 0.0;
double Now() { return gNow; }

// Native side of Invoker.Repeat. It is entered from managed code, so an exception raised by
// InvokeDelayed has a managed caller that can catch it.
VARAV_RAISES_MANAGED_EXCEPTION void Invoker_Repeat(int instanceID, MonoString* name, float time, float rate)
{
    InvokeDelayed(static_cast<MonoBehaviour*>(Object::FindLoadedObjectLocked(instanceID)), name, time, rate);
}

class ScriptingInvokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BehaviourRuntimeStarted());
        // Must be registered before TryRepeat first runs the script method that calls it.
        mono_add_internal_call("BehaviourScripts.Invoker::Repeat", reinterpret_cast<const void*>(&Invoker_Repeat));
        EngineServices services = GetEngineServices();
        // A full copy, so TearDown can restore every service and not only the clock.
        saved = services;
        services.getCurrentTime = &Now;
        SetEngineServices(services);
        // Delays count from here: a delay of 1 falls due at 11.
        gNow = 10.0;
        delayed = &GetDelayedCallManager();
        // The manager is shared by all tests, and a leftover entry would spoil the queue sizes
        // checked later.
        delayed->ClearAll();
        invoked = world.Script("Invoked");
        ASSERT_NE(invoked, nullptr);
        first = NewBehaviour();
        second = NewBehaviour();
    }
    void TearDown() override
    {
        SetEngineServices(saved);
    }

    MonoBehaviour* NewBehaviour() { return world.Spawn("Invoked"); }
    int Field(MonoBehaviour* behaviour, const char* name)
    {
        int value = 0;
        mono_field_get_value(ToMonoObject(behaviour->GetCachedScriptingObject()), mono_class_get_field_from_name(invoked, name),
                             &value);
        return value;
    }
    // Returns the text of the exception, or an empty string if the rate was accepted. The ID and
    // both floats are passed by address, the string as the reference itself, as
    // mono_runtime_invoke expects.
    std::string TryRepeat(MonoBehaviour* behaviour, const char* name, float time, float rate)
    {
        int id = behaviour->GetInstanceID();
        void* args[] = {&id, NewManagedString(name), &time, &rate};
        MonoObject* thrown = nullptr;
        MonoMethod* method = mono_class_get_method_from_name(world.Script("Invoker"), "TryRepeat", 4);
        MonoObject* result = mono_runtime_invoke(method, nullptr, args, &thrown);
        EXPECT_EQ(thrown, nullptr);
        return ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result));
    }
    void Step(double time)
    {
        // The clock has to move first, because the update compares the entries with the current
        // time.
        gNow = time;
        delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
    }
    static MonoString* Name(const char* text) { return NewManagedString(text); }

    BehaviourWorld world;
    EngineServices saved{};
    DelayedCallManager* delayed = nullptr;
    MonoClass* invoked = nullptr;
    MonoBehaviour* first = nullptr;
    MonoBehaviour* second = nullptr;
};

// The limit itself is refused, so a rate must lie above it. NaN has its own case because every
// ordered comparison with it is false, and a plain less-than test would let it through.
TEST_F(ScriptingInvokeTest, RepeatRateMustBeZeroOrAboveTheMinimum)
{
    struct Case
    {
        float rate;
        bool refused;
    } cases[] = {
        {0.00001f, true},
        {-1.0f, true},
        {std::numeric_limits<float>::quiet_NaN(), true},
        {0.0f, false},
        {0.5f, false},
    };
    for (const Case& c : cases)
    {
        delayed->ClearAll();
        const std::string message = TryRepeat(first, "Count", 1.0f, c.rate);
        EXPECT_EQ(message, c.refused ? "VaravException: Invoke repeat rate has to be larger than 0.00001F)" : "") << c.rate;
        EXPECT_EQ(delayed->GetQueue().size(), c.refused ? 0u : 1u) << c.rate;
    }
}

TEST_F(ScriptingInvokeTest, RateZeroRunsOnceAndRepeatingRunsUntilCancelled)
{
    // Due at 11: the step to 10.5 is too early, 11 runs it, and 12 finds nothing left.
    EXPECT_EQ(TryRepeat(first, "Count", 1.0f, 0.0f), "");
    Step(10.5);
    EXPECT_EQ(Field(first, "Tick"), 0);
    Step(11.0);
    Step(12.0);
    EXPECT_EQ(Field(first, "Tick"), 1);
    EXPECT_FALSE(IsInvoking(first, Name("Count")));

    // Starts at 12 with no delay, so it runs at 12, 13 and 14; with the single earlier call that
    // makes 4.
    InvokeDelayed(first, Name("Count"), 0.0f, 1.0f);
    Step(12.0);
    Step(13.0);
    Step(14.0);
    EXPECT_EQ(Field(first, "Tick"), 4);
    EXPECT_TRUE(IsInvoking(first, Name("Count")));
    EXPECT_TRUE(IsInvokingAll(first));
    CancelInvoke(first, Name("Count"));
    EXPECT_FALSE(IsInvokingAll(first));
    Step(20.0);
    EXPECT_EQ(Field(first, "Tick"), 4);
}

TEST_F(ScriptingInvokeTest, CancelTouchesOnlyItsOwnBehaviourAndName)
{
    for (MonoBehaviour* behaviour : {first, second})
    {
        InvokeDelayed(behaviour, Name("Count"), 1.0f, 0.0f);
        InvokeDelayed(behaviour, Name("Count"), 2.0f, 0.0f);
        InvokeDelayed(behaviour, Name("CountOther"), 1.0f, 0.0f);
    }
    CancelInvoke(first, Name("Count"));
    EXPECT_FALSE(IsInvoking(first, Name("Count")));
    EXPECT_TRUE(IsInvoking(first, Name("CountOther")));
    EXPECT_TRUE(IsInvoking(second, Name("Count")));
    // Both delays, due at 11 and 12, have passed by 15. The second behaviour therefore counts 2,
    // while the first lost both its Count entries but kept CountOther.
    Step(15.0);
    EXPECT_EQ(Field(first, "Tick"), 0);
    EXPECT_EQ(Field(first, "Other"), 1);
    EXPECT_EQ(Field(second, "Tick"), 2);
    EXPECT_EQ(Field(second, "Other"), 1);

    InvokeDelayed(first, Name("Count"), 1.0f, 1.0f);
    InvokeDelayed(second, Name("Count"), 1.0f, 1.0f);
    CancelInvokeAll(first);
    EXPECT_FALSE(IsInvokingAll(first));
    EXPECT_TRUE(IsInvokingAll(second));
}

TEST_F(ScriptingInvokeTest, UnsuitableMethodsAreSkipped)
{
    InvokeDelayed(first, Name("NoSuchMethod"), 0.0f, 0.0f);
    InvokeDelayed(first, Name("TakesArgument"), 0.0f, 0.0f);
    // The time does not move, yet a delay of 0 is already due at this update.
    Step(10.0);
    EXPECT_EQ(Field(first, "Tick"), 0);
    EXPECT_TRUE(world.logs().empty());

    InvokeDelayed(first, Name("StaticCount"), 0.0f, 0.0f);
    Step(10.0);
    EXPECT_TRUE(world.Logged("Failed to call static function StaticCount because an object was provided"));
}

TEST_F(ScriptingInvokeTest, ThrowingRepeatGoesOnAndDestroyedBehaviourDropsIt)
{
    InvokeDelayed(first, Name("Throws"), 0.0f, 1.0f);
    Step(10.0);
    // The second run shows that an exception does not take a repeating entry out of the queue.
    Step(11.0);
    EXPECT_EQ(Field(first, "Thrown"), 2);
    EXPECT_TRUE(world.LoggedContaining("invoked and threw"));
    world.DestroyBehaviour(first);
    // The behaviour is gone, so the fixture must not keep the pointer.
    first = nullptr;
    // The next repeat would fall due at 12; after this update the queue has to be empty.
    Step(12.0);
    EXPECT_TRUE(delayed->GetQueue().empty());
}
} // namespace
