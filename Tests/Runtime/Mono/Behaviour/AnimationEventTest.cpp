/*
 * Fires animation events at real script components and checks what the scripts wrote to the trace,
 * what was logged and what state is left behind. Three levels are covered: a single event sent
 * straight to a transform, a clip choosing events by time range, and an animation state advancing
 * its time and so driving the clip. Receivers come from one helper that runs a first frame and
 * then empties trace and logs, so each test sees only its own calls. Taking the trace also clears
 * it, so the checks must follow the order of the firings.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"

namespace
{
void RegisterScriptingAndAnimationClasses()
{
    RegisterAnimationModuleClasses();
}

const char kUnsupportedParameter[] =
    "Failed to call AnimationEvent %s of class EventReceiver.\nThe function must have either 0 or 1 parameters and the "
    "parameter can only be: string, float, int, enum, Object and AnimationEvent.";

// Puts the method name in place of the only "%s", two characters long. The class name is fixed in
// the text, so this fits errors about EventReceiver only.
std::string UnsupportedParameterError(const char* method)
{
    std::string text = kUnsupportedParameter;
    text.replace(text.find("%s"), 2, method);
    return text;
}

// The time can stay 0 for events fired directly, where no range is involved; it counts once the
// event is added to a clip.
AnimationEvent Event(const char* name, float time = 0.0f)
{
    AnimationEvent event;
    event.functionName = name;
    event.time = time;
    return event;
}

class AnimationEventFiringTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(BehaviourRuntimeStarted()); }

    // An active game object with the receiver (and the second receiver after it when asked), its
    // first frame run.
    Varav::GameObject& Receiver(bool second = false, const char* name = "Target")
    {
        Varav::GameObject* gameObject = world.NewGameObject(name);
        world.AddBehaviour(*gameObject, "EventReceiver");
        if (second)
            world.AddBehaviour(*gameObject, "SecondReceiver");
        // The scripts are added before activation and in a fixed order, which is the order events
        // reach them. EventReceiver sits at component index 1, right after the transform.
        gameObject->Activate();
        world.Frame();
        world.TakeTrace();
        world.ClearLogs();
        return *gameObject;
    }

    // Returns the managed object itself and not a native object behind it. The static field keeps
    // it reachable for the garbage collector while a test inspects it.
    MonoObject* StaticObject(const char* className, const char* field)
    {
        MonoClass* klass = world.Script(className);
        MonoObject* value = nullptr;
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass),
                                    mono_class_get_field_from_name(klass, field), &value);
        return value;
    }

    BehaviourWorld world{&RegisterScriptingAndAnimationClasses};
};

struct ArgumentCase
{
    const char* function;
    // A plain function pointer, so the lambdas in the table must not capture; everything they need
    // comes in as arguments.
    void (*fill)(AnimationEvent& event, Varav::GameObject& target, Varav::GameObject& other);
    const char* trace;
};

TEST_F(AnimationEventFiringTest, EachParameterKindReceivesItsField)
{
    // The parameter type of the script function decides which field is passed. An enum takes the
    // int field, so 7 arrives as Busy, and an object parameter takes the reference, or null if
    // none is set. A name that no script has gives no trace and no log.
    const ArgumentCase cases[] = {
        {"NoArgument", [](AnimationEvent&, Varav::GameObject&, Varav::GameObject&) {}, "None"},
        {"TakeFloat", [](AnimationEvent& e, Varav::GameObject&, Varav::GameObject&) { e.floatParameter = 2.5f; }, "Float:2.5"},
        {"TakeInt", [](AnimationEvent& e, Varav::GameObject&, Varav::GameObject&) { e.intParameter = -7; }, "Int:-7"},
        {"TakeString", [](AnimationEvent& e, Varav::GameObject&, Varav::GameObject&) { e.data = "hello"; }, "String:hello"},
        {"TakeMood", [](AnimationEvent& e, Varav::GameObject&, Varav::GameObject&) { e.intParameter = 7; }, "Mood:Busy"},
        {"TakeTransform",
         [](AnimationEvent& e, Varav::GameObject&, Varav::GameObject& other) {
             e.objectReferenceParameter = PPtr<Object>(other.GetTransformPtr());
         },
         "Transform:Other"},
        {"TakeTransform", [](AnimationEvent&, Varav::GameObject&, Varav::GameObject&) {}, "Transform:null"},
        // A reference of another class than the parameter's reaches the function as null.
        {"TakeTransform",
         [](AnimationEvent& e, Varav::GameObject&, Varav::GameObject& other) { e.objectReferenceParameter = PPtr<Object>(&other); },
         "Transform:null"},
        {"TakeObject",
         [](AnimationEvent& e, Varav::GameObject&, Varav::GameObject& other) { e.objectReferenceParameter = PPtr<Object>(&other); },
         "Object:Other"},
        // The other fields do not leak into a function that takes none of them.
        {"NoArgument",
         [](AnimationEvent& e, Varav::GameObject&, Varav::GameObject&) {
             e.floatParameter = 1.0f;
             e.data = "x";
         },
         "None"},
        {"NotThere", [](AnimationEvent&, Varav::GameObject&, Varav::GameObject&) {}, ""},
    };
    Varav::GameObject& target = Receiver();
    Varav::GameObject& other = *world.NewGameObject("Other");
    for (const ArgumentCase& c : cases)
    {
        AnimationEvent event = Event(c.function);
        c.fill(event, target, other);
        // True also for NotThere: the result does not say that a function was found. It is false
        // for an inactive game object, as a test below shows.
        EXPECT_TRUE(FireAnimationEvent(event, nullptr, *target.GetTransformPtr())) << c.function;
        EXPECT_EQ(world.TakeTrace(), c.trace) << c.function;
        // gtest evaluates the streamed message only when the check fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(world.logs().empty()) << c.function << ": " << world.logs().front().message;
        world.ClearLogs();
    }
}

TEST_F(AnimationEventFiringTest, AnUnsupportedParameterIsReportedAndTheNextScriptStillCalled)
{
    Varav::GameObject& target = Receiver(true);
    AnimationEvent event = Event("TakeTwo");
    event.intParameter = 3;
    EXPECT_TRUE(FireAnimationEvent(event, nullptr, *target.GetTransformPtr()));
    // The first script's (int, int) is skipped; the second script's (int) gets the call.
    EXPECT_EQ(world.TakeTrace(), "SecondOne:3");
    // Exactly one message, because only the first script has the unsupported signature. Its
    // refusal must neither end the loop over the scripts nor be repeated.
    EXPECT_EQ(world.CountLogged(UnsupportedParameterError("TakeTwo")), 1);

    AnimationEvent other = Event("TakeDouble");
    FireAnimationEvent(other, nullptr, *target.GetTransformPtr());
    EXPECT_EQ(world.TakeTrace(), "");
    EXPECT_EQ(world.CountLogged(UnsupportedParameterError("TakeDouble")), 1);
}

TEST_F(AnimationEventFiringTest, EveryScriptOfTheGameObjectIsCalledInComponentOrder)
{
    Varav::GameObject& target = Receiver(true);
    AnimationEvent event = Event("NoArgument");
    EXPECT_TRUE(FireAnimationEvent(event, nullptr, *target.GetTransformPtr()));
    EXPECT_EQ(world.TakeTrace(), "None Second");
}

TEST_F(AnimationEventFiringTest, AnInactiveGameObjectCallsNothing)
{
    Varav::GameObject& target = Receiver(true);
    target.Deactivate(0);
    // Drops whatever the deactivation itself traced, so that the empty trace below speaks for the
    // event alone.
    world.TakeTrace();
    AnimationEvent event = Event("NoArgument");
    EXPECT_FALSE(FireAnimationEvent(event, nullptr, *target.GetTransformPtr()));
    EXPECT_EQ(world.TakeTrace(), "");
}

TEST_F(AnimationEventFiringTest, AnExceptionIsLoggedAndTheFiringGoesOn)
{
    Varav::GameObject& target = Receiver(true);
    AnimationEvent event = Event("Throws");
    EXPECT_TRUE(FireAnimationEvent(event, nullptr, *target.GetTransformPtr()));
    EXPECT_EQ(world.TakeTrace(), "Throws SecondAfterThrow");
    EXPECT_TRUE(world.LoggedContaining("event function failed"));
    // The ban on immediate destruction has to be lifted on the exception path too, or it would
    // stay in force for code that runs long after the event.
    EXPECT_FALSE(IsDestroyImmediateForbidden());
    EXPECT_EQ(event.stateSender, nullptr);
}

TEST_F(AnimationEventFiringTest, ImmediateDestructionIsRefusedDuringTheCallAndDeferredDestructionWorks)
{
    Varav::GameObject& target = Receiver();
    Varav::GameObject& victim = *world.NewGameObject("Victim");
    // The ID is remembered because the object is gone at the end of the test; looking it up by ID
    // does not touch freed memory.
    const int32_t victimID = victim.GetInstanceID();
    world.SetStatic("EventReceiver", "Victim", ToMonoObject(GetOrCreateManagedWrapper(&victim)));

    AnimationEvent now = Event("DestroyNow");
    FireAnimationEvent(now, nullptr, *target.GetTransformPtr());
    EXPECT_EQ(world.TakeTrace(), "Immediate:True");
    EXPECT_TRUE(world.Logged("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                             "animation event callbacks or OnValidate. You must use Destroy instead."));
    EXPECT_NE(Object::FindLoadedObject(victimID), nullptr);
    EXPECT_FALSE(IsDestroyImmediateForbidden());

    // A caller that already forbids it keeps it forbidden.
    SetDestroyImmediateForbidden(true);
    // The firing has to restore the previous value rather than simply clear the flag. Otherwise an
    // event fired inside another forbidden section would lift the ban too early.
    AnimationEvent nested = Event("NoArgument");
    FireAnimationEvent(nested, nullptr, *target.GetTransformPtr());
    EXPECT_TRUE(IsDestroyImmediateForbidden());
    // Reset by hand, since the test set it itself and the firing leaves it as found.
    SetDestroyImmediateForbidden(false);
    world.TakeTrace();

    AnimationEvent later = Event("DestroyLater");
    FireAnimationEvent(later, nullptr, *target.GetTransformPtr());
    EXPECT_EQ(world.TakeTrace(), "Later");
    // Destroy only marks the victim; it is removed in the course of the next frame, after the
    // callback has returned.
    world.Frame();
    EXPECT_EQ(Object::FindLoadedObject(victimID), nullptr);
}

TEST_F(AnimationEventFiringTest, AnEventParameterWrapsTheRecordOnlyWhileTheFunctionRuns)
{
    Varav::GameObject& target = Receiver();
    AnimationEvent event = Event("TakeEvent");
    FireAnimationEvent(event, nullptr, *target.GetTransformPtr());
    // The script prints the pointer it was given. It equals the address of the local event, so the
    // function works on the record itself and not on a copy.
    EXPECT_EQ(world.TakeTrace(), "Event:" + std::to_string(reinterpret_cast<intptr_t>(&event)));
    MonoObject* kept = StaticObject("EventReceiver", "Kept");
    ASSERT_NE(kept, nullptr);
    MonoClass* klass = mono_object_get_class(kept);
    // Starts as a non-null value, so the null checked below can only have come from the field. The
    // -1 for the second field serves the same purpose.
    void* pointer = &event;
    mono_field_get_value(kept, mono_class_get_field_from_name(klass, "m_Ptr"), &pointer);
    // The kept managed object is detached once the function returns; otherwise it would point into
    // this test's stack.
    EXPECT_EQ(pointer, nullptr);
    int32_t owns = -1;
    mono_field_get_value(kept, mono_class_get_field_from_name(klass, "m_Source"), &owns);
    EXPECT_EQ(owns, 0);
}

TEST_F(AnimationEventFiringTest, AFunctionReturningAnEnumeratorRunsAsACoroutine)
{
    Varav::GameObject& target = Receiver();
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(target.GetComponentPtrAtIndex(1));
    AnimationEvent event = Event("Routine");
    FireAnimationEvent(event, nullptr, *target.GetTransformPtr());
    EXPECT_EQ(world.TakeTrace(), "Routine0");
    // The first step ran inside the firing itself. The coroutine then waits on the behaviour until
    // the next frame finishes it and the count falls back to 0.
    EXPECT_EQ(behaviour->CountCoroutines(), 1);
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "Routine1");
    EXPECT_EQ(behaviour->CountCoroutines(), 0);
}

struct RangeCase
{
    const char* name;
    std::vector<std::pair<float, const char*>> events;
    float from;
    float to;
    const char* trace;
};

TEST_F(AnimationEventFiringTest, AClipFiresTheEventsItsTimeRangePasses)
{
    // A range excludes its start, except that from 0 the first event at 0 fires, though not a
    // second one there. When from is greater than to, the range wraps: 0.8 to 0.2 fires 0.9 and
    // then 0.1. At02 lies exactly on the end of that wrapped range and does not fire, whereas the
    // last case includes its end.
    const RangeCase cases[] = {
        {"from the start, only the first event at 0 fires again", {{0.0f, "At0"}, {0.0f, "At0Again"}, {0.5f, "At05"}}, 0.0f,
         0.5f, "At0 At05"},
        {"from later than 0, the start is left out", {{0.0f, "At0"}, {0.1f, "At01"}, {0.5f, "At05"}}, 0.1f, 0.5f, "At05"},
        {"wrapping past the end of a loop", {{0.1f, "At01"}, {0.2f, "At02"}, {0.9f, "At09"}}, 0.8f, 0.2f, "At09 At01"},
        {"no time passed", {{0.0f, "At0"}, {0.5f, "At05"}}, 0.5f, 0.5f, ""},
        {"the end is included, the start is not", {{0.1f, "At01"}, {0.2f, "At02"}, {0.5f, "At05"}}, 0.1f, 0.2f, "At02"},
    };
    Varav::GameObject& target = Receiver();
    for (const RangeCase& c : cases)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(
            Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        ASSERT_NE(clip, nullptr);
        clip->AwakeAfterLoad(4);
        // Last first: an added event goes before those of equal time, so the list ends up as written.
        for (auto e = c.events.rbegin(); e != c.events.rend(); ++e)
            clip->AddEvent(Event(e->second, e->first));
        // Confirms that inserting in reverse restored the written order, on which the case with
        // two events at 0 depends.
        ASSERT_EQ(clip->GetEvents().front().functionName, c.events.front().second) << c.name;
        clip->FireEventsInRange(c.from, c.to, *target.GetTransformPtr());
        EXPECT_EQ(world.TakeTrace(), c.trace) << c.name;
        DeleteObject(clip);
    }
}

TEST_F(AnimationEventFiringTest, AStateUpdateFiresThePassedEventsOnTheScripts)
{
    Varav::GameObject& target = Receiver();
    AnimationClip* clip = static_cast<AnimationClip*>(
        Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    ASSERT_NE(clip, nullptr);
    clip->AwakeAfterLoad(4);
    clip->AddEvent(Event("At01", 0.1f));
    clip->AddEvent(Event("At05", 0.5f));
    clip->AddEvent(Event("At09", 0.9f));
    {
        // A loop over the events' range (0.1, 0.9): from 0.3 past the end and round to 0.2.
        AnimationState state;
        state.Init("Take", clip, 0.0, 2, false);
        state.SetEnabled(true);
        state.SetTime(0.3f);
        // From 0.3 the state advances by 0.7 to 1.0, which is 0.1 past the end at 0.9. Wrapped, it
        // lands 0.1 after the start, at 0.2, passing 0.5, 0.9 and 0.1 in that order.
        state.UpdateAnimationState(0.7, *target.GetTransformPtr());
        EXPECT_EQ(world.TakeTrace(), "At05 At09 At01");
        EXPECT_NEAR(state.GetWrappedTime(), 0.2f, 1e-5f);
        EXPECT_TRUE(world.logs().empty());
    }
    // The state has already gone out of scope with the block above, so it no longer refers to the
    // clip when the clip is deleted.
    DeleteObject(clip);
}
} // namespace
