// The network provider on a real animation component: installed and removed by the class
// callbacks, records read and written in state-list order, and records that are not finite refused.
#include "Runtime/Animation/AnimationStateNetworkProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"

// Each test starts with one component that holds the clips idle, walk and run in that order, so
// index 0, 1 and 2 in the state list stand for those names throughout.
class AnimationStateNetworkProviderTest : public ::testing::Test
{
protected:
    AnimationStateNetworkProviderTest()
    {
        // Registration and the general class setup come first; InitializeClass then installs the
        // provider that the tests ask for.
        Animation::RegisterClass();
        Object::InitializeClasses();
        Animation::InitializeClass();
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName("Peer");
        animation = ProduceObject<Animation>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(animation);
        gameObject->AddComponentInternal(animation);
        for (const char* name : {"idle", "walk", "run"})
        {
            AnimationClip& clip = NewClip();
            clip.SetName(name);
            animation->AddClip(clip);
        }
    }
    // Takes the provider away again, so that one test's installation does not reach into the next.
    ~AnimationStateNetworkProviderTest() override { Animation::CleanupClass(); }

    IAnimationStateNetworkProvider& Provider()
    {
        IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
        EXPECT_NE(provider, nullptr);
        return *provider;
    }

    AnimationTestScope scope;
    Animation* animation;
};

TEST_F(AnimationStateNetworkProviderTest, TheClassCallbacksInstallAndRemoveTheProvider)
{
    EXPECT_NE(GetIAnimationStateNetworkProvider(), nullptr);
    Animation::CleanupClass();
    EXPECT_EQ(GetIAnimationStateNetworkProvider(), nullptr);
    // Installed a second time so that the fixture's destructor again has something to clean up.
    Animation::InitializeClass();
    EXPECT_NE(GetIAnimationStateNetworkProvider(), nullptr);
}

TEST_F(AnimationStateNetworkProviderTest, RecordsFollowTheStateListOrder)
{
    // Counting builds the states.
    EXPECT_EQ(Provider().GetNetworkStateCount(*animation), 3);
    // walk was added second, so its state is index 1 and its values are expected in read[1].
    animation->Play("walk", Animation::kPlayLayer);
    animation->GetState("walk")->SetTime(0.5f);

    // Asking for more records than states fills only what exists.
    AnimationStateNetworkRecord read[4] = {};
    // A marker in the one record that has no state: still 7 after the read means that the provider
    // did not write past the third state.
    read[3].weight = 7.0f;
    Provider().ReadNetworkStates(*animation, read, 4);
    EXPECT_EQ(read[0].enabled, 0);
    EXPECT_EQ(read[1].enabled, 1);
    EXPECT_FLOAT_EQ(read[1].weight, 1.0f);
    EXPECT_FLOAT_EQ(read[1].time, 0.5f);
    EXPECT_FLOAT_EQ(read[3].weight, 7.0f);

    // The fields are enabled, weight and time. The first record switches on idle, which was not
    // playing, and the second switches off walk, which was.
    const AnimationStateNetworkRecord sent[] = {{1, 0.25f, 1.5f}, {0, 0.0f, 0.0f}};
    Provider().WriteNetworkStates(*animation, sent, 2);
    const Animation::States& states = animation->GetStates();
    EXPECT_TRUE(states[0]->GetEnabled());
    EXPECT_FLOAT_EQ(states[0]->GetWeight(), 0.25f);
    EXPECT_DOUBLE_EQ(states[0]->GetTime(), 1.5);
    EXPECT_FALSE(states[1]->GetEnabled());
    // The third state had no record.
    EXPECT_FALSE(states[2]->GetEnabled());
    EXPECT_TRUE(scope.Log().empty());
}

TEST_F(AnimationStateNetworkProviderTest, RecordsThatAreNotFiniteAreRefused)
{
    // Neither value can be mixed or wrapped sensibly: NaN spreads through every sum it enters, and
    // an infinite time has no place within a clip.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        float weight;
        float time;
    } cases[] = {
        {"NaN weight", nan, 1.0f},
        {"NaN time", 0.5f, nan},
        {"infinite weight", inf, 1.0f},
        {"infinite time", 0.5f, -inf},
    };
    for (const auto& c : cases)
    {
        // Puts idle back to enabled, weight 1 and time 0.125 for each case, so that a change made
        // by a refused record would show.
        animation->Stop();
        animation->Play("idle", Animation::kPlayLayer);
        animation->GetState("idle")->SetTime(0.125f);
        scope.ClearLog();
        // The bad record comes first; the good one after it still lands.
        const AnimationStateNetworkRecord sent[] = {{0, c.weight, c.time}, {1, 0.75f, 2.0f}};
        Provider().WriteNetworkStates(*animation, sent, 2);
        const Animation::States& states = animation->GetStates();
        EXPECT_TRUE(states[0]->GetEnabled()) << c.name;
        EXPECT_FLOAT_EQ(states[0]->GetWeight(), 1.0f) << c.name;
        EXPECT_DOUBLE_EQ(states[0]->GetTime(), 0.125) << c.name;
        EXPECT_FLOAT_EQ(states[1]->GetWeight(), 0.75f) << c.name;
        // One message for the refused record and none for the good one; the log was cleared after
        // the setup for this count.
        EXPECT_EQ(scope.Log().size(), 1u) << c.name;
    }
}
