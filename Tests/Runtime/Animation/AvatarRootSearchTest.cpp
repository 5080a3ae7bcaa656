// Which transform below an animator plays its avatar's root: by node paths in a full hierarchy,
// by the direct children's names in an optimized one, over real transforms.
#include "Runtime/Animation/AvatarRootSearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"

namespace avatar_root_search_test
{
using namespace rezizuv;
using namespace animation_test_support;

// Hashes the text as the skeleton's ids are hashed, without the terminator. It serves for whole
// paths and for single names alike.
uint32_t NameHash(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

class AvatarRootSearchTest : public testing::Test
{
protected:
    AvatarRootSearchTest()
    {
        // Root, Hips below it, Spine and LeftLeg below Hips; ids are the nodes' paths.
        skeleton = BuildSkeleton(constants, {-1, 0, 1, 1});
        // Node i gets the id of path i. The root's path is empty and its id is 0, so a transform
        // of any name can play the root.
        const char* paths[] = {"", "Hips", "Hips/Spine", "Hips/LeftLeg"};
        for (uint32_t i = 0; i < 4; ++i)
            skeleton->m_ID[i] = i == 0 ? 0 : NameHash(paths[i]);
    }

    // Makes a named object with a transform; with a null parent it starts a hierarchy of its own.
    Transform& Node(const char* name, Transform* parent)
    {
        Varav::GameObject* object = NewGameObjectWithComponents(name, "Transform", nullptr);
        Transform& transform = *object->GetTransformPtr();
        if (parent != nullptr)
            transform.SetParent(parent, kLinksOnly);
        return transform;
    }

    // A Hips with Spine and LeftLeg, the two in the given order.
    Transform& Legs(Transform& parent, bool skeletonOrder)
    {
        Transform& hips = Node("Hips", &parent);
        Node(skeletonOrder ? "Spine" : "LeftLeg", &hips);
        Node(skeletonOrder ? "LeftLeg" : "Spine", &hips);
        return hips;
    }

    AnimationTestScope scope;
    // Holds the skeleton, which is therefore never deleted separately and must not be used once
    // the arena is gone.
    memory::ChainedAllocator constants{1 << 14};
    Skeleton* skeleton = nullptr;
};

// Covers a tie between two complete matches and a hierarchy with only a partial one.
TEST_F(AvatarRootSearchTest, OfTwoFullMatchesTheFirstInPreOrderWinsAndOtherChildOrdersStillMatch)
{
    Transform& start = Node("Start", nullptr);
    Transform& first = Node("First", &start);
    Legs(first, false);
    Transform& second = Node("Second", &start);
    Legs(second, true);

    // The three are Hips, Spine and LeftLeg; the transform that plays the root is not counted. The
    // register starts fresh because the root adds nothing to the paths.
    EXPECT_EQ(CountSkeletonMatches(first, *skeleton, 0, CRC32Begin()), 3u) << "children out of skeleton order";
    EXPECT_EQ(CountSkeletonMatches(second, *skeleton, 0, CRC32Begin()), 3u);
    // Hips is not a direct child of the start, so nothing below it matches when the start itself
    // is taken as the root.
    EXPECT_EQ(CountSkeletonMatches(start, *skeleton, 0, CRC32Begin()), 0u);
    EXPECT_EQ(CountSkeletonMatches(first, *skeleton, 4, CRC32Begin()), 0u) << "a node index past the skeleton";
    EXPECT_EQ(FindAvatarRoot(*skeleton, nullptr, 0, start, true), &first);

    // A start holding only part of the skeleton still finds the transform that holds the most.
    Transform& partial = Node("Partial", nullptr);
    // The holder matches two nodes, Hips and Spine, and the start above it none, so the holder
    // wins without a LeftLeg.
    Transform& hips = Node("Hips", &Node("Holder", &partial));
    Node("Spine", &hips);
    Transform& holder = *hips.GetParent();
    EXPECT_EQ(FindAvatarRoot(*skeleton, nullptr, 0, partial, true), &holder);
}

// The start index is only a hint for where to look first. From 2 the search tries C and then comes
// round to A; a start of 5 lies past the three children and still finds B.
TEST_F(AvatarRootSearchTest, ChildrenAreSoughtFromTheMatchedCountRoundToTheStart)
{
    Transform& parent = Node("Parent", nullptr);
    Node("A", &parent);
    Node("B", &parent);
    Node("C", &parent);
    // Receives the found child's unfinished register, from which the search can go on below that
    // child; finishing it gives the child's id.
    uint32_t reg = 0;
    struct Case
    {
        const char* name;
        int start;
        const char* found;
    };
    const Case cases[] = {{"A", 0, "A"}, {"A", 2, "A"}, {"C", 1, "C"}, {"B", 5, "B"}, {"D", 0, nullptr}};
    for (const Case& c : cases)
    {
        Transform* child = FindChildByPathHash(parent, CRC32Begin(), NameHash(c.name), reg, c.start);
        if (c.found == nullptr)
        {
            EXPECT_EQ(child, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(child, nullptr) << c.name << " from " << c.start;
        EXPECT_STREQ(child->GetName(), c.found);
        EXPECT_EQ(CRC32Finish(reg), NameHash(c.name));
    }
    // Below a child the register continues with '/'.
    Transform& b = *parent.GetChildPtr(1);
    Node("Deep", &b);
    // The parent's register already covers "B", so the child named "Deep" is found under the hash
    // of "B/Deep".
    Transform* deep = FindChildByPathHash(b, AppendPathHash(CRC32Begin(), "B"), NameHash("B/Deep"), reg, 0);
    ASSERT_NE(deep, nullptr);
    EXPECT_STREQ(deep->GetName(), "Deep");
}

TEST_F(AvatarRootSearchTest, AnEmptySkeletonFindsNothingAndNameModeWeighsDirectChildren)
{
    Transform& start = Node("Start", nullptr);
    Legs(Node("Holder", &start), true);
    Skeleton empty;
    EXPECT_EQ(FindAvatarRoot(empty, nullptr, 0, start, true), nullptr);
    EXPECT_EQ(FindAvatarRoot(empty, nullptr, 0, start, false), nullptr);

    // Optimized: exposed transforms sit right under their root, found by name alone.
    const uint32_t names[] = {NameHash("Root"), NameHash("Hips"), NameHash("Spine"), NameHash("LeftLeg")};
    Transform& optimized = Node("Optimized", nullptr);
    Transform& two = Node("Two", &optimized);
    Node("Hips", &two);
    Node("Spine", &two);
    Transform& three = Node("Three", &optimized);
    Node("LeftLeg", &three);
    Node("Hips", &three);
    Node("Spine", &three);
    // Hips and Spine are direct children of this transform and LeftLeg is not, so two match. The
    // third transform has all three and wins below, although it comes later and its children are
    // in another order.
    EXPECT_EQ(CountNameMatches(two, *skeleton, names, 4), 2u);
    // With two names only Root and Hips are looked for, and Hips is the one that matches.
    EXPECT_EQ(CountNameMatches(three, *skeleton, names, 2), 1u) << "only as many names as are given";
    EXPECT_EQ(FindAvatarRoot(*skeleton, names, 4, optimized, false), &three);
}
} // namespace avatar_root_search_test
