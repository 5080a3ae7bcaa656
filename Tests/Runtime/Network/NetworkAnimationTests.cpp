// Animation states through the state packer over the real legacy animation module.

#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Modules/IAnimationStateNetworkProvider.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Network/StatePayloads.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tests/Runtime/Network/NetworkPeersFixture.h"

// Runs SerializeAnimationState on live Animation components, writing through one StatePacker and
// reading back through another over a shared BitStream. The fixture brings the animation classes
// up on top of the network peers and builds components with three named clips. The tests check the
// bit cost of a full and of a delta state, the values that arrive, and two refusals: no provider
// set, and a payload that ends early.
class NetworkAnimationTest : public NetworkPeersTest
{
protected:
    // The scope object comes first and the class set-up follows it; StopRegistry undoes this in
    // the opposite order, cleaning up the class while the scope still exists.
    void StartRegistry() override
    {
        m_Animation = std::make_unique<AnimationTestScope>();
        RegisterNetworkClasses();
        Animation::RegisterClass();
        Object::InitializeClasses();
        Animation::InitializeClass();
    }
    void StopRegistry() override
    {
        Animation::CleanupClass();
        m_Animation.reset();
    }

    // Gives a component on its own game object with the clips idle, walk and run. Sender and
    // receiver are both built here, so their states match in name and number, which the stream
    // relies on since it carries no names.
    Animation& NewAnimation()
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        Animation* animation = ProduceObject<Animation>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(animation);
        gameObject->AddComponentInternal(animation);
        for (const char* name : {"idle", "walk", "run"})
        {
            AnimationClip& clip = NewClip();
            clip.SetName(name);
            animation->AddClip(clip);
        }
        return *animation;
    }

    std::unique_ptr<AnimationTestScope> m_Animation;
};

TEST_F(NetworkAnimationTest, ThreeStatesTravelAsNineValues)
{
    Animation& sender = NewAnimation();
    Animation& receiver = NewAnimation();
    // The three states differ on purpose: walk has all three values set, run only a weight while
    // not enabled, and idle keeps its defaults. A mix-up in order would show in the comparison.
    sender.GetState("walk")->SetEnabled(true);
    sender.GetState("walk")->SetWeight(0.5f);
    sender.GetState("walk")->SetTime(1.25f);
    sender.GetState("run")->SetWeight(0.25f);

    NetworkKit::BitStream stream;
    StatePacker writer(stream, false);
    EXPECT_TRUE(SerializeAnimationState(sender, writer));
    // One bit for enabled and 32 each for weight and time make 65 bits a state, 195 for three.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 3u * (1 + 32 + 32)) << "enabled, weight and time per state";

    StatePacker reader(stream, true);
    EXPECT_TRUE(SerializeAnimationState(receiver, reader));
    for (const char* name : {"idle", "walk", "run"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(receiver.GetState(name)->GetEnabled(), sender.GetState(name)->GetEnabled());
        EXPECT_EQ(receiver.GetState(name)->GetWeight(), sender.GetState(name)->GetWeight());
        // Time is compared as a float because only 32 bits of it travel.
        EXPECT_FLOAT_EQ(float(receiver.GetState(name)->GetTime()), float(sender.GetState(name)->GetTime()));
    }
}

TEST_F(NetworkAnimationTest, WeightAndTimeMovesUnderTheirToleranceAreNotSent)
{
    Animation& sender = NewAnimation();
    std::vector<uint8_t> reference;
    {
        // The first pass has no earlier state to compare with; it only fills the reference that
        // the second pass is measured against.
        NetworkKit::BitStream stream;
        StatePacker packer(stream, &reference, nullptr, 0, false);
        SerializeAnimationState(sender, packer);
    }
    // A step of 0.005 is small enough to count as no change.
    sender.GetState("idle")->SetWeight(sender.GetState("idle")->GetWeight() + 0.005f);
    NetworkKit::BitStream stream;
    std::vector<uint8_t> next;
    StatePacker packer(stream, &next, reference.data(), uint32_t(reference.size()), false);
    EXPECT_FALSE(SerializeAnimationState(sender, packer));
    // An unchanged value still costs its one "not changed" bit: 3 states with 3 values each give 9
    // bits.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 9u);
}

TEST_F(NetworkAnimationTest, WithoutTheAnimationModuleNothingIsWrittenAndNothingChanges)
{
    Animation& sender = NewAnimation();
    // The provider is global, so it is kept here and put back at the end for whatever runs next.
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    SetIAnimationStateNetworkProvider(nullptr);
    NetworkKit::BitStream stream;
    StatePacker writer(stream, false);
    EXPECT_FALSE(SerializeAnimationState(sender, writer));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    SetIAnimationStateNetworkProvider(provider);
}

TEST_F(NetworkAnimationTest, AShortAnimationPayloadIsDroppedAndTheStatesStay)
{
    Animation& receiver = NewAnimation();
    receiver.GetState("run")->SetWeight(0.75f);
    NetworkKit::BitStream stream;
    // One bit and one 32-bit value make 33 bits, where three states need 195. The payload is
    // refused as a whole, so run keeps its 0.75.
    stream.WriteBit(true);
    stream.WriteUInt32(0);
    StatePacker reader(stream, true);
    EXPECT_FALSE(SerializeAnimationState(receiver, reader));
    EXPECT_EQ(receiver.GetState("run")->GetWeight(), 0.75f);
    EXPECT_EQ(Count("Dropped an animation state that is too short"), 1);
}
