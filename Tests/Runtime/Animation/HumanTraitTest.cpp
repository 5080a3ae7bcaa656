// The humanoid vocabulary: the one numbering of bones and muscles over the body table and the two
// hands, the maps between them at and past their ends, the required bones, the parents and the
// default limits, and the name lists' lifetime.
#include "Runtime/Animation/HumanTrait.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"

namespace
{
// Ties the name lists to a block. They are released even when an ASSERT leaves the test early,
// which matters because the lifetime test expects to start without any lists.
struct NamesInScope
{
    NamesInScope() { HumanTrait::InitializeNames(); }
    ~NamesInScope() { HumanTrait::CleanupNames(); }
};

TEST(HumanTraitTest, NamesNumberTheBodyThenTheLeftThenTheRightHand)
{
    NamesInScope names;
    const std::vector<std::string>& bones = HumanTrait::GetBoneNames();
    const std::vector<std::string>& muscles = HumanTrait::GetMuscleNames();
    // 54 bones are 24 of the body and 15 for each hand; 92 muscles are 52 of the body and 20 for
    // each hand. These are ASSERTs because the lookups below index the lists without checking.
    ASSERT_EQ(bones.size(), 54u);
    ASSERT_EQ(muscles.size(), 92u);
    // Built with exactly the room they need.
    EXPECT_EQ(bones.capacity(), 54u);
    EXPECT_EQ(muscles.capacity(), 92u);
    EXPECT_EQ(HumanTrait::GetBoneCount(), 54);
    EXPECT_EQ(HumanTrait::GetMuscleCount(), 92);
    EXPECT_EQ(HumanTrait::GetRequiredBoneCount(), 15);

    // A hand has three bones and four muscles per finger. Bone 28 is 24 + 3 + 1, the second bone
    // of the left index finger. Muscle 56 is 52 + 4, the first of that finger, and the right hand
    // starts at 39 and 72.
    const struct
    {
        int index;
        const char* name;
    } boneCases[] = {{0, "Hips"},
                     {23, "Jaw"},
                     {24, "Left Thumb Proximal"},
                     {26, "Left Thumb Distal"},
                     {28, "Left Index Intermediate"},
                     {38, "Left Little Distal"},
                     {39, "Right Thumb Proximal"},
                     {53, "Right Little Distal"}},
      muscleCases[] = {{0, "Spine Front-Back"},
                       {51, "Right Hand In-Out"},
                       {52, "Left Thumb 1 Stretched"},
                       {53, "Left Thumb Spread"},
                       {54, "Left Thumb 2 Stretched"},
                       {55, "Left Thumb 3 Stretched"},
                       {56, "Left Index 1 Stretched"},
                       {71, "Left Little 3 Stretched"},
                       {72, "Right Thumb 1 Stretched"},
                       {91, "Right Little 3 Stretched"}};
    for (const auto& c : boneCases)
        EXPECT_EQ(bones[size_t(c.index)], c.name) << "bone " << c.index;
    for (const auto& c : muscleCases)
        EXPECT_EQ(muscles[size_t(c.index)], c.name) << "muscle " << c.index;
    // The builder's own lookups agree with the lists.
    for (int b = 0; b < 24; ++b)
        EXPECT_EQ(bones[size_t(b)], HumanTrait::GetBodyBoneName(b));
    // One finger index f serves both hands: f = 14 is bone 38 on the left and bone 53 on the
    // right.
    for (int f = 0; f < 15; ++f)
    {
        EXPECT_EQ(bones[size_t(24 + f)], HumanTrait::GetFingerBoneName(HumanTrait::kLeftHand, f));
        EXPECT_EQ(bones[size_t(39 + f)], HumanTrait::GetFingerBoneName(HumanTrait::kRightHand, f));
    }
}

TEST(HumanTraitTest, TheNameListsLiveFromInitialisationToCleanUp)
{
    // Holds only if whatever ran earlier in the process has released its lists.
    EXPECT_FALSE(HumanTrait::NamesInitialized());
    HumanTrait::InitializeNames();
    const std::vector<std::string>* first = &HumanTrait::GetBoneNames();
    HumanTrait::InitializeNames();
    EXPECT_EQ(&HumanTrait::GetBoneNames(), first) << "a second initialisation keeps the lists";
    HumanTrait::CleanupNames();
    EXPECT_FALSE(HumanTrait::NamesInitialized());
    // A second clean-up with no lists left must do nothing.
    HumanTrait::CleanupNames();
}

TEST(HumanTraitTest, BonesAndMusclesMapOntoEachOtherAndNothingPastTheirEnds)
{
    // A bone's muscles are numbered from axis 2 downwards: bone 7 gives muscle 0 for axis 2 and
    // muscle 2 for axis 0. The first thumb bone has a stretch on axis 2 and a spread on axis 1,
    // but nothing on axis 0, so that gives -1. A bone or an axis out of range gives -1 as well.
    const struct
    {
        int bone, dof, muscle;
    } toMuscle[] = {
        {0, 0, -1},  {7, 2, 0},   {7, 0, 2},   {13, 2, 36}, {24, 2, 52}, {24, 1, 53}, {24, 0, -1}, {25, 2, 54},
        {26, 2, 55}, {38, 2, 71}, {39, 2, 72}, {53, 2, 91}, {54, 0, -1}, {-1, 0, -1}, {13, 3, -1}, {24, -1, -1},
    };
    for (const auto& c : toMuscle)
        EXPECT_EQ(HumanTrait::MuscleFromBone(c.bone, c.dof), c.muscle) << c.bone << ", " << c.dof;

    // For a finger muscle the way back is simple arithmetic: 71 is 19 past 52, so it is the last
    // muscle of the fifth finger and belongs to the hand's last bone, 24 + 14 = 38.
    const struct
    {
        int muscle, bone;
    } toBone[] = {{0, 7}, {36, 13}, {51, 18}, {52, 24}, {53, 24}, {54, 25}, {71, 38}, {72, 39}, {91, 53}, {92, -1}, {-1, -1}};
    for (const auto& c : toBone)
        EXPECT_EQ(HumanTrait::BoneFromMuscle(c.muscle), c.bone) << c.muscle;

    // Every muscle is one degree of freedom of its bone.
    for (int m = 0; m < 92; ++m)
    {
        const int bone = HumanTrait::BoneFromMuscle(m);
        ASSERT_NE(bone, -1) << m;
        // Counts the axes that lead back to this muscle. Zero would mean the two maps disagree,
        // and more than one that two axes share a muscle.
        int found = 0;
        for (int d = 0; d < 3; ++d)
            found += HumanTrait::MuscleFromBone(bone, d) == m ? 1 : 0;
        EXPECT_EQ(found, 1) << m;
    }
}

TEST(HumanTraitTest, RequiredBonesAndParents)
{
    // The first bone of each finger hangs from the hand, 17 or 18, and the following ones from the
    // number before them. An optional bone may sit between required ones: 10 is required although
    // its parent 9 is not. A parent of -1 stands for the root bone 0 as well as for an index out
    // of range.
    const struct
    {
        int bone;
        bool required;
        int parent;
    } cases[] = {
        {0, true, -1},   {1, true, 0},    {5, true, 3},   {7, true, 0},    {8, false, 7},   {9, false, 8},
        {10, true, 9},   {11, false, 8},  {13, true, 11}, {17, true, 15},  {19, false, 5},  {23, false, 10},
        {24, false, 17}, {25, false, 24}, {26, false, 25}, {30, false, 17}, {38, false, 37}, {39, false, 18},
        {51, false, 18}, {53, false, 52}, {54, false, -1}, {-1, false, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(HumanTrait::RequiredBone(c.bone), c.required) << c.bone;
        EXPECT_EQ(HumanTrait::GetParentBone(c.bone), c.parent) << c.bone;
    }
    // The table above covers only some bones, so this counts over all 54 and must arrive at the 15
    // that GetRequiredBoneCount reports.
    int required = 0;
    for (int b = 0; b < 54; ++b)
        required += HumanTrait::RequiredBone(b) ? 1 : 0;
    EXPECT_EQ(required, 15);
}

TEST(HumanTraitTest, DefaultLimitsComeFromTheMusclesAxisOfItsBonesRow)
{
    // The row for muscle 36 is lopsided, -60 to 100, so it would expose a minimum taken as the
    // negated maximum. An index outside 0 to 91 gives zero for both limits.
    const struct
    {
        int muscle;
        float min, max;
    } cases[] = {
        {0, -40.0f, 40.0f},   // the spine's z
        {21, -80.0f, 80.0f},  // the lower leg's stretch, z
        {36, -60.0f, 100.0f}, // "Left Arm Down-Up", the upper arm's z
        {37, -100.0f, 100.0f},
        {52, -20.0f, 20.0f},  // the thumb's first phalanx, z
        {53, -25.0f, 25.0f},  // its spread, y
        {72, -20.0f, 20.0f},  // the right thumb the same
        {-1, 0.0f, 0.0f},     {92, 0.0f, 0.0f}, {200, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(HumanTrait::GetMuscleDefaultMin(c.muscle), c.min) << c.muscle;
        EXPECT_EQ(HumanTrait::GetMuscleDefaultMax(c.muscle), c.max) << c.muscle;
    }
}

TEST(HumanTraitTest, OnlyAHumanAvatarsBodyBonesHaveColliders)
{
    AnimationTestScope scope;
    using namespace animation_test_support;
    // Holds the constants of the human and the generic avatar, so it has to outlive the
    // HasCollider calls that read them.
    rezizuv::memory::ChainedAllocator constants(1 << 16);
    ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
    rezizuv::AvatarConstant* human =
        rezizuv::CreateAvatarConstant(humanoid.skeleton, humanoid.referencePose, humanoid.referencePose, humanoid.human,
                                      nullptr, -1, rezizuv::xform(), constants);
    Avatar* humanAvatar = ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(humanAvatar);
    humanAvatar->SetAsset(human, {});
    Avatar* genericAvatar = ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(genericAvatar);
    genericAvatar->SetAsset(BuildGenericAvatar(constants), {});
    // Gets an instance ID but no asset, which covers an avatar object that exists without any
    // data.
    Avatar* emptyAvatar = ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(emptyAvatar);

    int humanColliders = 0;
    // Runs one step past each end, so -1 and 54 are asked for as well.
    for (int b = -1; b <= 54; ++b)
    {
        EXPECT_FALSE(HumanTrait::HasCollider(genericAvatar, b)) << b;
        EXPECT_FALSE(HumanTrait::HasCollider(emptyAvatar, b)) << b;
        EXPECT_FALSE(HumanTrait::HasCollider(nullptr, b)) << b;
        const bool has = HumanTrait::HasCollider(humanAvatar, b);
        // The range test has to come first: it stops the expression before m_ColliderIndex is read
        // outside its 24 body entries, so finger bones are expected to have no collider.
        EXPECT_EQ(has, b >= 0 && b < 24 && humanoid.human->m_ColliderIndex[b] != -1) << b;
        humanColliders += has ? 1 : 0;
    }
    // Without this the loop would also pass if the reference humanoid had no collider at all,
    // since both sides would then be false for each bone.
    EXPECT_GT(humanColliders, 0);
}
} // namespace
