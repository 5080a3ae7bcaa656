// The component in time: the manager's lists and the loop's slots, synced layers, queued plays,
// culling, and the last sample of a state that faded out.
#include "Runtime/Animation/Animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"

namespace
{
Varav::GameObject& NewUpdateNode(const char* name)
{
    // The node gets its Transform by hand and is not activated here; a test that needs it active
    // calls SetActive itself.
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    return *gameObject;
}

Animation& AddUpdateComponent(Varav::GameObject& gameObject)
{
    Animation* component = ProduceObject<Animation>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(component);
    gameObject.AddComponentInternal(component);
    return *component;
}

// A clip moving the animated object's x from 0 to `stop` over `stop` seconds.
AnimationClip& MovingClip(const char* name, float stop)
{
    // With stop at 0 the two keys would both lie at time 0, so a single key replaces them, giving
    // a clip whose range ends at 0.
    AnimationClip& clip = NewClip();
    clip.SetName(name);
    AnimationCurve x = MakeCurve({{0.0f, 0.0f}, {stop, stop}});
    if (stop == 0.0f)
        x = MakeCurve({{0.0f, 0.0f}});
    clip.SetCurve("", 4, PPtr<MonoScript>(), "m_LocalPosition.x", &x);
    return clip;
}
} // namespace

// Gives each test one hero with a Transform and an Animation, in play mode. Time moves only when a
// test calls UpdateAnimation, which takes a point on the clock and not a step, so the values
// passed have to grow.
class AnimationUpdateTest : public ::testing::Test
{
protected:
    AnimationUpdateTest() : hero(NewUpdateNode("Hero")), wasInPlayMode(IsInPlayMode())
    {
        SetIsInPlayMode(true);
        // The scope does not register Animation, so it is added here and the classes are
        // initialised again. This has to come before the component is produced.
        Animation::RegisterClass();
        Object::InitializeClasses();
        Animation::InitializeClass();
        CreateLegacyCurveBinder();
        animation = &AddUpdateComponent(hero);
    }
    ~AnimationUpdateTest() override
    {
        // A destructor body runs before the members are destroyed, so the hero and its component
        // still exist here; the scope deletes them afterwards.
        DestroyLegacyCurveBinder();
        Animation::CleanupClass();
        SetIsInPlayMode(wasInPlayMode);
    }

    AnimationState& StateOf(const char* name)
    {
        // The expectation reports a null but does not stop the function, so the name must belong
        // to a state the component has.
        AnimationState* state = animation->GetState(name);
        EXPECT_NE(state, nullptr) << name;
        return *state;
    }

    float X() { return hero.GetTransformPtr()->GetLocalPosition().x; }

    // Declared first so that it is constructed first and destroyed last: hero's initialiser
    // already needs the registered classes.
    AnimationTestScope scope;
    Varav::GameObject& hero;
    Animation* animation;
    bool wasInPlayMode;
};

TEST_F(AnimationUpdateTest, ComponentsAreLinkedOnlyWhileTheyCanAnimate)
{
    EXPECT_EQ(GetModuleHookTable().slots[kLegacyAnimationUpdate], &AnimationManager::Update);
    EXPECT_EQ(GetModuleHookTable().slots[kLegacyAnimationUpdateSpare], &AnimationManager::Update);
    AnimationManager& manager = *GetAnimationManagerPtr();

    // No clips, no states: never linked.
    hero.SetActive(true);
    // Called directly, so the check shows that the component itself declines to be linked when it
    // has nothing to play.
    animation->AddToManagers();
    EXPECT_FALSE(animation->IsLinkedForUpdate());

    animation->AddClip(MovingClip("walk", 1.0f));
    animation->BuildAnimationStates();
    EXPECT_TRUE(manager.GetUpdateList().Contains(animation->GetUpdateNode()));
    // One node serves both lists, so switching has to take it out of one before it goes into the
    // other.
    animation->SetAnimatePhysics(true);
    EXPECT_TRUE(manager.GetAnimatePhysicsList().Contains(animation->GetUpdateNode()));
    EXPECT_FALSE(manager.GetUpdateList().Contains(animation->GetUpdateNode()));
    animation->SetAnimatePhysics(false);
    EXPECT_TRUE(manager.GetUpdateList().Contains(animation->GetUpdateNode()));

    // Culled with nothing to see it: out of the lists, and it does not animate.
    animation->SetCullingType(1);
    EXPECT_FALSE(animation->IsLinkedForUpdate());
    EXPECT_TRUE(animation->GetTrackedRenderers().empty());
    // 2 is not taken over: the type still reads 1, and the component stays culled until 0 is set.
    animation->SetCullingType(2);
    EXPECT_EQ(animation->GetCullingType(), 1);
    animation->SetCullingType(0);
    EXPECT_TRUE(animation->IsLinkedForUpdate());

    animation->SetEnabled(false);
    EXPECT_FALSE(animation->IsLinkedForUpdate());
    animation->SetEnabled(true);
    EXPECT_TRUE(animation->IsLinkedForUpdate());
    hero.SetActive(false);
    EXPECT_FALSE(animation->IsLinkedForUpdate());
}

// Equal weights make the shared values plain means. In the first case the normalised speeds are
// 1/1 and 1/2, mean 0.75, which gives 0.75 * 1 = 0.75 and 0.75 * 2 = 1.5. The normalised times are
// 0.5 and 0.25, mean 0.375, which gives 0.375 and 0.75 seconds.
TEST_F(AnimationUpdateTest, ASyncedLayerRunsItsStatesAtOneNormalisedSpeedAndTime)
{
    const struct
    {
        const char* name;
        float secondStop;
        float speeds[2];
        float times[2];
    } cases[] = {
        {"stops 1 and 2", 2.0f, {0.75f, 1.5f}, {0.375f, 0.75f}},
        // A range ending at 0 has no normalised time: that state keeps its own, the other runs alone.
        {"a range ending at 0", 0.0f, {1.0f, 1.0f}, {0.5f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        Varav::GameObject& node = NewUpdateNode(c.name);
        Animation& component = AddUpdateComponent(node);
        component.AddClip(MovingClip("a", 1.0f));
        component.AddClip(MovingClip("b", c.secondStop));
        AnimationState* states[] = {component.GetState("a"), component.GetState("b")};
        for (AnimationState* state : states)
        {
            ASSERT_NE(state, nullptr) << c.name;
            state->SetEnabled(true);
            state->SetWeight(1.0f);
            state->SetTime(0.5f);
        }
        // Adding the layer a second time must not change the result. SyncLayer is called directly
        // and no update runs, so the new times come from syncing and not from playback.
        component.AddSyncedLayer(0);
        component.AddSyncedLayer(0);
        component.SyncLayer(0);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_FLOAT_EQ(states[i]->GetEffectiveSpeed(), c.speeds[i]) << c.name << " state " << i;
            EXPECT_FLOAT_EQ(float(states[i]->GetTime()), c.times[i]) << c.name << " state " << i;
            EXPECT_EQ(states[i]->GetSpeed(), 1.0f) << c.name << " the scripts' speed";
        }
    }
}

TEST_F(AnimationUpdateTest, QueuedPlaysWaitForTheirLayerAndTheirClonesGoAfterTheyStop)
{
    animation->AddClip(MovingClip("walk", 1.0f));
    animation->AddClip(MovingClip("run", 1.0f));
    animation->Play("walk", Animation::kPlayLayer);
    // Queuing adds a clone at the back of the states, so the component holds walk, run and the
    // clone until the clone has played.
    ASSERT_TRUE(animation->Play("run", Animation::kPlayQueued));
    ASSERT_EQ(animation->GetQueue().size(), 1u);
    EXPECT_EQ(animation->GetStates().back()->GetName(), "run - Queued Clone");
    animation->UpdateAnimation(0.5);
    EXPECT_FALSE(animation->IsPlayingByName("run")) << "walk has half a second left";
    // Walk reaches its end at 1.0, and the same update starts the queued clone, which is found
    // under the name of the state it was cloned from.
    animation->UpdateAnimation(1.0);
    EXPECT_TRUE(animation->GetQueue().empty());
    EXPECT_TRUE(animation->IsPlayingByName("run"));
    EXPECT_FALSE(StateOf("walk").GetEnabled());
    // The clone started at 1.0 and lasts one second, so 2.25 is past its end. The count is checked
    // after one more update and is back to the two states of the added clips.
    animation->UpdateAnimation(2.25);
    animation->UpdateAnimation(2.5);
    EXPECT_EQ(animation->GetStates().size(), 2u) << "the clone is destroyed once it stopped";
    EXPECT_FALSE(animation->IsPlayingByName("run"));

    // Behind a loop the queued play waits until the loop is stopped.
    StateOf("walk").SetWrapMode(AnimationState::kWrapLoop);
    animation->Play("walk", Animation::kPlayLayer);
    animation->Play("run", Animation::kPlayQueued);
    // Six updates, at 3.0 to 8.0, take the one-second loop past its end several times, and the
    // queue still holds its entry.
    for (double t = 3.0; t < 9.0; t += 1.0)
        animation->UpdateAnimation(t);
    EXPECT_EQ(animation->GetQueue().size(), 1u);
    animation->StopByName("walk");
    animation->UpdateAnimation(9.5);
    EXPECT_TRUE(animation->GetQueue().empty());
    EXPECT_TRUE(animation->IsPlayingByName("run"));
}

TEST_F(AnimationUpdateTest, AStateThatFadesOutIsSampledOnceMoreAtItsEndPose)
{
    AnimationClip& walk = MovingClip("walk", 4.0f);
    animation->AddClip(walk);
    animation->AddClip(MovingClip("idle", 0.0f));
    // The curve has flat slopes at its keys, so x is not equal to the time. Expected values are
    // read from the clip's own curve.
    auto walkX = [&walk](float t) { return walk.GetPositionCurves()[0].curve.EvaluateClamped(t).x; };
    animation->Play("walk", Animation::kPlayLayer);
    animation->UpdateAnimation(0.2);
    EXPECT_NEAR(X(), walkX(0.2f), 1e-5f);
    animation->CrossFade("idle", 0.5f, Animation::kPlayLayer);
    // Idle is silenced so that it adds nothing to the pose: x then follows walk alone, even while
    // walk's weight is falling.
    StateOf("idle").SetWeight(0.0f);
    StateOf("idle").SetEnabled(false);
    animation->UpdateAnimation(0.5);
    EXPECT_NEAR(X(), walkX(0.5f), 1e-5f);
    // The fade starts at 0.2 and lasts 0.5 seconds, so it is over at 0.7. This is the first update
    // after that, and walk is still sampled at 0.8 before it stays off.
    animation->UpdateAnimation(0.8);
    EXPECT_FALSE(StateOf("walk").GetEnabled()) << "faded out and stopped";
    EXPECT_NEAR(X(), walkX(0.8f), 1e-5f) << "the last sample shows where it stopped";
    // Keeps the check above meaningful: had the last sample been skipped, x would still be at its
    // 0.5 value. With cubic easing the two are about 0.17 and 0.42.
    EXPECT_GT(walkX(0.8f) - walkX(0.5f), 0.1f);
    EXPECT_EQ(StateOf("walk").GetWeight(), 0.0f) << "its weight is put back";
}

// Culling by the renderers of the hierarchy, on real mesh renderers and their visibility events.
class AnimationCullingTest : public ::testing::Test
{
protected:
    // This fixture uses the camera scope, so it registers the clip class itself before MovingClip
    // can produce a clip. It creates no curve binder, as its test checks linking and never calls
    // UpdateAnimation.
    AnimationCullingTest() : scope(kScopeMeshes), wasInPlayMode(IsInPlayMode())
    {
        SetIsInPlayMode(true);
        Animation::RegisterClass();
        AnimationClip::RegisterClassWithFieldRenames();
        Object::InitializeClasses();
        Animation::InitializeClass();
        hero = NewGameObjectWithComponents("Hero", "Transform", "Animation", nullptr);
        body = NewGameObjectWithComponents("Body", "MeshRenderer", nullptr);
        // Body has to hang below hero before culling is switched on, since the component tracks
        // the renderers of its own hierarchy.
        body->GetTransformPtr()->SetParent(hero->GetTransformPtr(), kLinksOnly);
        hero->SetActive(true);
        renderer = static_cast<Renderer*>(body->FindComponentExact(MeshRenderer::kClassID));
        animation = static_cast<Animation*>(hero->FindComponentExact(Animation::kClassID));
        AnimationClip& walk = MovingClip("walk", 1.0f);
        animation->AddClip(walk);
    }
    ~AnimationCullingTest() override
    {
        Animation::CleanupClass();
        SetIsInPlayMode(wasInPlayMode);
    }

    CameraTestScope scope;
    bool wasInPlayMode;
    Varav::GameObject* hero = nullptr;
    Varav::GameObject* body = nullptr;
    Renderer* renderer = nullptr;
    Animation* animation = nullptr;
};

TEST_F(AnimationCullingTest, ACulledComponentAnimatesOnlyWhileARendererOfItsHierarchyIsSeen)
{
    animation->BuildAnimationStates();
    ASSERT_TRUE(animation->IsLinkedForUpdate());
    // Until here the component was linked without being seen. The switch collects body's renderer
    // and unlinks the component at once, with no update in between.
    animation->SetCullingType(1);
    ASSERT_EQ(animation->GetTrackedRenderers().size(), 1u);
    EXPECT_EQ(animation->GetTrackedRenderers()[0], renderer);
    EXPECT_FALSE(animation->IsLinkedForUpdate()) << "nothing sees the body yet";

    // The visibility events are raised by hand; no camera has to draw the body.
    renderer->BecameVisible();
    EXPECT_TRUE(animation->IsVisible());
    EXPECT_TRUE(animation->IsLinkedForUpdate());
    renderer->BecameInvisible();
    EXPECT_FALSE(animation->IsLinkedForUpdate());

    // A destroyed renderer leaves the list, and with it the last reason to animate.
    renderer->BecameVisible();
    DestroyObjectImmediateUnderRules(renderer, true);
    EXPECT_TRUE(animation->GetTrackedRenderers().empty());
    EXPECT_FALSE(animation->IsVisible());
    EXPECT_FALSE(animation->IsLinkedForUpdate());
}
