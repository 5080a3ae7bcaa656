// Components driven by the player loop over a real time manager on a manual clock: the frame list
// and the physics list, event handlers that switch components off in the middle of a pass, and the
// catch-up of a component that was culled for a while.
#include "Runtime/Animation/Animation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/LegacyCurveBinder.h"
#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/Player/ManualClock.h"

namespace AnimationLoopDetail
{
// One event handed to scripts: whose, which, and where the clock stood.
struct Fired
{
    std::string owner;
    std::string event;
    double time;
    bool inFixedStep;
};

std::vector<Fired>& FiredEvents()
{
    static std::vector<Fired> fired;
    return fired;
}

// Runs for every event after it is recorded, as a script's handler would.
std::function<void(Animation&, const AnimationEvent&)>& Handler()
{
    static std::function<void(Animation&, const AnimationEvent&)> handler;
    return handler;
}

bool RecordLoopFiring(AnimationEvent& event, AnimationState*, Varav::Component& owner)
{
    TimeManager& time = *GetTimeManagerPtr();
    Varav::GameObject* gameObject = owner.GetGameObjectPtr();
    FiredEvents().push_back({gameObject != nullptr ? gameObject->GetName() : "", event.functionName, time.GetCurTime(),
                             time.IsUsingFixedTimeStep()});
    if (Handler())
        if (Animation* animation = dynamic_cast<Animation*>(&owner))
            Handler()(*animation, event);
    return true;
}

// "name:event" of one owner's firings, in order, space separated; every owner's when empty.
std::string FiredBy(const std::string& owner = std::string())
{
    std::string text;
    for (const Fired& f : FiredEvents())
        if (owner.empty() || f.owner == owner)
            text += (text.empty() ? "" : " ") + (owner.empty() ? f.owner + ":" : std::string()) + f.event;
    return text;
}

std::string EventLabel(float time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", time);
    return text;
}

// x follows the state's time exactly (slope 1 at both keys) for `length` seconds; the events are
// named by their times.
AnimationClip& LinearClip(const char* name, float length, int wrapMode, const std::vector<float>& eventTimes)
{
    AnimationClip& clip = NewClip();
    clip.SetName(name);
    clip.SetWrapMode(wrapMode);
    AnimationCurve x;
    x.AddKey(Keyframe(0.0f, 0.0f, 1.0f, 1.0f));
    x.AddKey(Keyframe(length, length, 1.0f, 1.0f));
    clip.SetCurve("", 4, PPtr<MonoScript>(), "m_LocalPosition.x", &x);
    for (float time : eventTimes)
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = EventLabel(time);
        clip.AddEvent(event);
    }
    return clip;
}

float XOf(Animation& animation) { return animation.GetGameObjectPtr()->GetTransformPtr()->GetLocalPosition().x; }
} // namespace AnimationLoopDetail

using namespace AnimationLoopDetail;

class AnimationPlayerLoopTest : public ::testing::Test
{
protected:
    AnimationPlayerLoopTest() : scope(kScopeMeshes), wasInPlayMode(IsInPlayMode())
    {
        SetIsInPlayMode(true);
        GetModuleHookTable() = ModuleHookTable{};
        Animation::RegisterClass();
        AnimationClip::RegisterClassWithFieldRenames();
        TimeManager::RegisterClass();
        DelayedCallManager::RegisterClass();
        Object::InitializeClasses();
        Animation::InitializeClass();
        CreateLegacyCurveBinder();
        CreateBehaviourManagers();
        time = ProduceObject<TimeManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(time);
        SetManagerAtIndex(kTimeManager, time);
        time->ResetTime();
        InstallManagerTableAccessors();
        calls = ProduceObject<DelayedCallManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(calls);
        SetManagerAtIndex(kDelayedCallManagerSlot, calls);
        // The core's clock is the time manager's, as in the player, so delayed calls come due.
        savedServices = GetEngineServices();
        EngineServices services = savedServices;
        services.getCurrentTime = [] { return GetTimeManagerPtr()->GetCurTime(); };
        services.getFrameCount = [] { return int32_t(GetTimeManagerPtr()->GetFrameCount()); };
        SetEngineServices(services);
        AnimationState::SetEventFiring(&RecordLoopFiring);
        FiredEvents().clear();
        // Past the skipped and the nominal first frames: from here each frame follows the clock.
        PlayerLoop();
        PlayerLoop();
    }
    ~AnimationPlayerLoopTest() override
    {
        AnimationState::SetEventFiring(nullptr);
        Handler() = nullptr;
        FiredEvents().clear();
        SetEngineServices(savedServices);
        SetManagerAtIndex(kDelayedCallManagerSlot, nullptr);
        DeleteObject(calls);
        SetManagerTableAccessors(ManagerTableAccessors{nullptr, nullptr});
        SetManagerAtIndex(kTimeManager, nullptr);
        DeleteObject(time);
        DestroyBehaviourManagers();
        DestroyLegacyCurveBinder();
        Animation::CleanupClass();
        GetModuleHookTable() = ModuleHookTable{};
        SetIsInPlayMode(wasInPlayMode);
    }

    // An active object with an animation component whose states are built from the clip.
    Animation& NewAnimated(const char* name, AnimationClip& clip)
    {
        Varav::GameObject* gameObject = NewGameObjectWithComponents(name, "Transform", "Animation", nullptr);
        gameObject->SetActive(true);
        Animation& animation = *static_cast<Animation*>(gameObject->FindComponentExact(Animation::kClassID));
        animation.AddClip(clip);
        animation.BuildAnimationStates();
        return animation;
    }

    void Frame(double seconds)
    {
        clock.Advance(seconds);
        PlayerLoop();
    }

    ManualClock clock;
    CameraTestScope scope;
    bool wasInPlayMode;
    TimeManager* time = nullptr;
    DelayedCallManager* calls = nullptr;
    EngineServices savedServices = {};
};

// Events every 0.02 s of clip time, half way between the steps, so each fixed step passes exactly
// one of them and the record shows every step the physics list took.
TEST_F(AnimationPlayerLoopTest, TheFrameListAdvancesOnceAFrameAndThePhysicsListOnceAFixedStep)
{
    std::vector<float> everyStep;
    for (int i = 0; i < 40; ++i)
        everyStep.push_back(0.01f + 0.02f * float(i));
    Animation& walker = NewAnimated("Walker", LinearClip("tick", 10.0f, AnimationState::kWrapOnce, everyStep));
    Animation& body = NewAnimated("Body", LinearClip("tick", 10.0f, AnimationState::kWrapOnce, everyStep));
    ASSERT_TRUE(walker.IsLinkedForUpdate());
    body.SetAnimatePhysics(true);
    ASSERT_TRUE(GetAnimationManagerPtr()->GetAnimatePhysicsList().Contains(body.GetUpdateNode()));
    walker.Play("tick", Animation::kPlayLayer);
    body.Play("tick", Animation::kPlayLayer);
    const double start = time->GetCurTime();
    const double fixedStart = time->GetFixedTime();
    const float step = time->GetFixedDeltaTime();

    std::vector<double> frameTimes;
    for (int frame = 0; frame < 6; ++frame)
    {
        Frame(0.05);
        frameTimes.push_back(time->GetCurTime());
    }

    // The physics list: one event a fixed step, each inside the step and at its time.
    std::vector<Fired> bodyFired;
    std::vector<Fired> walkerFired;
    for (const Fired& f : FiredEvents())
        (f.owner == "Body" ? bodyFired : walkerFired).push_back(f);
    const int steps = int((time->GetFixedTime() - fixedStart) / step + 0.5);
    EXPECT_EQ(steps, 15);
    ASSERT_EQ(int(bodyFired.size()), steps) << FiredBy();
    for (int i = 0; i < steps; ++i)
    {
        EXPECT_TRUE(bodyFired[size_t(i)].inFixedStep) << i;
        EXPECT_NEAR(bodyFired[size_t(i)].time, fixedStart + double(step) * (i + 1), 1e-6) << i;
    }
    EXPECT_NEAR(XOf(body), time->GetFixedTime() - start, 1e-5);

    // The frame list: outside the fixed steps, at frame times, and the pose at the frame's time.
    ASSERT_FALSE(walkerFired.empty());
    for (const Fired& f : walkerFired)
    {
        EXPECT_FALSE(f.inFixedStep) << f.event;
        bool atAFrame = false;
        for (double t : frameTimes)
            atAFrame = atAFrame || t == f.time;
        EXPECT_TRUE(atAFrame) << f.event << " at " << f.time;
    }
    EXPECT_EQ(walkerFired.size(), 15u) << FiredBy("Walker");
    EXPECT_NEAR(XOf(walker), time->GetCurTime() - start, 1e-5);
    EXPECT_NE(XOf(walker), XOf(body)) << "the two lists keep their own clocks";
}

// Four components in the update list, each with an event in the first frame. What the second
// one's handler does must leave the pass over the others whole.
TEST_F(AnimationPlayerLoopTest, AHandlerSwitchingComponentsOffMidPassLeavesTheOthersAnimating)
{
    enum Expect
    {
        kStopsAnimating,
        kDestroyedAfterTheFrame,
        kDestroyedAtOnce
    };
    const struct
    {
        const char* name;
        // What Second's handler does; the component it acts on.
        std::function<void(Animation& second, std::vector<Animation*>& all)> handler;
        int target;
        Expect expect;
    } cases[] = {
        {"disables its own component", [](Animation& second, std::vector<Animation*>&) { second.SetEnabled(false); }, 1,
         kStopsAnimating},
        {"deactivates its own game object",
         [](Animation& second, std::vector<Animation*>&) { second.GetGameObjectPtr()->SetActive(false); }, 1, kStopsAnimating},
        {"destroys its own component as scripts do (switched off now, gone after the frame)",
         [](Animation& second, std::vector<Animation*>&) {
             second.SetEnabled(false);
             ScheduleDelayedDestroy(&second, 0.0f);
         },
         1, kDestroyedAfterTheFrame},
        {"disables the component after it", [](Animation&, std::vector<Animation*>& all) { all[2]->SetEnabled(false); }, 2,
         kStopsAnimating},
        {"destroys the component after it outright",
         [](Animation&, std::vector<Animation*>& all) { DestroyObjectImmediateUnderRules(all[2], true); }, 2, kDestroyedAtOnce},
    };
    const char* const names[] = {"First", "Second", "Third", "Fourth"};
    for (const auto& c : cases)
    {
        std::vector<Animation*> all;
        std::vector<int32_t> ids;
        for (const char* name : names)
        {
            Animation& animation = NewAnimated(name, LinearClip("walk", 10.0f, AnimationState::kWrapOnce, {0.05f}));
            animation.Play("walk", Animation::kPlayLayer);
            all.push_back(&animation);
            ids.push_back(animation.GetInstanceID());
        }
        FiredEvents().clear();
        Handler() = [&](Animation& owner, const AnimationEvent&) {
            if (&owner == all[1])
                c.handler(owner, all);
        };
        const double start = time->GetCurTime();
        Frame(0.1);
        Handler() = nullptr;
        Frame(0.1);
        const float elapsed = float(time->GetCurTime() - start);

        for (int i = 0; i < 4; ++i)
        {
            Object* alive = Object::FindLoadedObject(ids[size_t(i)]);
            if (i != c.target)
            {
                ASSERT_EQ(alive, all[size_t(i)]) << c.name << " " << names[i];
                EXPECT_TRUE(all[size_t(i)]->IsLinkedForUpdate() || i == 1) << c.name << " " << names[i];
                if (i != 1)
                {
                    EXPECT_NEAR(XOf(*all[size_t(i)]), elapsed, 1e-5f) << c.name << " " << names[i] << " ran both frames";
                }
                continue;
            }
            if (c.expect == kStopsAnimating)
            {
                ASSERT_EQ(alive, all[size_t(i)]) << c.name;
                EXPECT_FALSE(all[size_t(i)]->IsLinkedForUpdate()) << c.name;
            }
            else
                EXPECT_EQ(alive, nullptr) << c.name << " " << names[i];
        }
        // Everything that was still on when its turn came fired its event once.
        const std::string expected = c.target == 2 ? "First:0.05 Second:0.05 Fourth:0.05" : "First:0.05 Second:0.05 Third:0.05 Fourth:0.05";
        EXPECT_EQ(FiredBy(), expected) << c.name;

        for (int i = 0; i < 4; ++i)
            if (Object* left = Object::FindLoadedObject(ids[size_t(i)]))
                DestroyObjectImmediateUnderRules(static_cast<Animation*>(left)->GetGameObjectPtr(), true);
    }
}

// A looping state culled for 2 s: no time, no events while culled; the first visible update
// advances it by the whole time at once and fires only the tail of the cycle it was in and the
// head of the one it lands in.
TEST_F(AnimationPlayerLoopTest, ACulledLoopCatchesUpTheTimeItWasCulledInItsFirstVisibleUpdate)
{
    Animation& hero = NewAnimated("Hero", LinearClip("loop", 1.0f, AnimationState::kWrapLoop, {0.15f, 0.55f, 0.95f}));
    Varav::GameObject* body = NewGameObjectWithComponents("Body", "MeshRenderer", nullptr);
    body->GetTransformPtr()->SetParent(hero.GetGameObjectPtr()->GetTransformPtr(), kLinksOnly);
    body->SetActive(true);
    Renderer* renderer = static_cast<Renderer*>(body->FindComponentExact(MeshRenderer::kClassID));
    hero.SetCullingType(1);
    ASSERT_EQ(hero.GetTrackedRenderers().size(), 1u);
    renderer->BecameVisible();
    hero.Play("loop", Animation::kPlayLayer);
    AnimationState& loop = *hero.GetState("loop");

    for (int frame = 0; frame < 8; ++frame)
        Frame(0.1);
    EXPECT_EQ(FiredBy("Hero"), "0.15 0.55");
    EXPECT_NEAR(loop.GetTime(), 0.8, 1e-5);
    FiredEvents().clear();

    renderer->BecameInvisible();
    ASSERT_FALSE(hero.IsLinkedForUpdate());
    for (int frame = 0; frame < 20; ++frame)
        Frame(0.1);
    EXPECT_EQ(FiredBy(), "") << "nothing fires while culled";
    EXPECT_NEAR(loop.GetTime(), 0.8, 1e-5) << "nor does the state advance";
    EXPECT_NEAR(XOf(hero), 0.8f, 1e-5f);

    renderer->BecameVisible();
    ASSERT_TRUE(hero.IsLinkedForUpdate());
    EXPECT_EQ(FiredBy(), "Hero:0.95 Hero:0.15 Hero:0.55") << "only the tail and the head cycle fire";
    EXPECT_NEAR(loop.GetTime(), 2.8, 1e-5);
    EXPECT_NEAR(loop.GetWrappedTime(), 0.8f, 1e-5f);
    EXPECT_NEAR(XOf(hero), 0.8f, 1e-5f) << "and the pose is sampled at once";

    // From there on it goes with the frames again.
    FiredEvents().clear();
    Frame(0.2);
    EXPECT_EQ(FiredBy(), "Hero:0.95");
    EXPECT_NEAR(loop.GetTime(), 3.0, 1e-5);
}

// A handler may take away the very state whose event it handles, or put a new one in its place:
// the state being updated is gone from the component at once and the pass goes on.
TEST_F(AnimationPlayerLoopTest, AHandlerRemovingTheClipItIsCalledForEndsThatStateAndNothingElse)
{
    const struct
    {
        const char* name;
        std::function<void(Animation&)> handler;
        size_t statesAfter;
    } cases[] = {
        {"removes the clip", [](Animation& owner) { owner.RemoveClipByName("walk"); }, 0},
        {"adds another clip under the playing one's name",
         [](Animation& owner) {
             owner.AddClip(LinearClip("other", 10.0f, AnimationState::kWrapOnce, {}), "walk", Animation::kWholeClipFirstFrame,
                            Animation::kWholeClipLastFrame, false);
         },
         1},
    };
    for (const auto& c : cases)
    {
        Animation& first = NewAnimated("First", LinearClip("walk", 10.0f, AnimationState::kWrapOnce, {0.05f, 0.06f}));
        Animation& second = NewAnimated("Second", LinearClip("walk", 10.0f, AnimationState::kWrapOnce, {0.05f}));
        first.Play("walk", Animation::kPlayLayer);
        second.Play("walk", Animation::kPlayLayer);
        FiredEvents().clear();
        Handler() = [&](Animation& owner, const AnimationEvent& event) {
            if (&owner == &first && event.functionName == "0.05")
                c.handler(owner);
        };
        const double start = time->GetCurTime();
        Frame(0.1);
        Handler() = nullptr;
        EXPECT_EQ(FiredBy(), "First:0.05 Second:0.05") << c.name << ": the removed state fires no more";
        EXPECT_EQ(first.GetStates().size(), c.statesAfter) << c.name;
        if (c.statesAfter != 0)
        {
            EXPECT_FALSE(first.GetStates()[0]->GetEnabled()) << c.name << ": the new state waits to be played";
        }
        EXPECT_NEAR(XOf(second), float(time->GetCurTime() - start), 1e-5f) << c.name;
        Frame(0.1);
        EXPECT_EQ(FiredBy(), "First:0.05 Second:0.05") << c.name;
        DestroyObjectImmediateUnderRules(first.GetGameObjectPtr(), true);
        DestroyObjectImmediateUnderRules(second.GetGameObjectPtr(), true);
    }
}
