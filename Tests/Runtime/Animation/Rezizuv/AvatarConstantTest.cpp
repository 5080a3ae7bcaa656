/*
 * Checks the avatar records in several forms: fresh defaults, serialized stream, type tree and
 * relocatable blob. Write and Read pass a record through the binary transfers with a known number
 * behind it, so a reader that consumes too much or too little misses that number. Reading and
 * checking are separate stages: Read tells whether the stream could be followed, CheckSkeleton and
 * CheckAvatarConstant whether the indices and counts in the result can be used. The built avatars
 * live in a ChainedAllocator and are valid until it is reset or destroyed.
 */
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"

namespace rezizuv_avatar_constant_test
{
using namespace rezizuv;

template <class T>
std::vector<uint8_t> Write(T& value, int trailer = 0x7E57)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    transfer.Transfer(value, "value");
    transfer.Transfer(trailer, "trailer");
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// In bounds and the trailer found where it was written.
template <class T>
bool Read(T& value, const std::vector<uint8_t>& bytes, memory::Allocator& allocator, int trailer = 0x7E57)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    // Arrays and linked records are taken from this allocator, so it must outlive the value read.
    transfer.SetAllocator(&allocator);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    int found = -1;
    transfer.Transfer(value, "value");
    transfer.Transfer(found, "trailer");
    const bool good = !transfer.GetCachedReader().IsOutOfBounds() && found == trailer;
    transfer.GetCachedReader().EndRead();
    return good;
}

// Lays the words out in the machine's own byte order, four bytes apiece, so streams can be spelled
// out by hand and compared with what Write produces.
std::vector<uint8_t> Words(const std::vector<int32_t>& words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// A chain of three nodes: the first list holds the parents, the second the axes index of each
// node, with -1 for none. Node 1 alone uses axes, entry 0.
Skeleton* MakeSkeleton(memory::Allocator& allocator)
{
    return animation_test_support::BuildSkeleton(allocator, {-1, 0, 1}, {-1, 0, -1});
}

AvatarConstant* MakeGenericAvatar(memory::Allocator& allocator) { return animation_test_support::BuildGenericAvatar(allocator); }

void ExpectSameSkeleton(const Skeleton& a, const Skeleton& b)
{
    // The memcmp calls below run over a's count in both skeletons, so the counts have to agree
    // first. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(a.m_Count, b.m_Count);
    EXPECT_EQ(std::memcmp(a.m_Node.Get(), b.m_Node.Get(), a.m_Count * sizeof(Node)), 0);
    EXPECT_EQ(std::memcmp(a.m_ID.Get(), b.m_ID.Get(), a.m_Count * sizeof(uint32_t)), 0);
    ASSERT_EQ(a.m_AxesCount, b.m_AxesCount);
    EXPECT_EQ(a.m_AxesArray[0].m_Length, b.m_AxesArray[0].m_Length);
}

TEST(AvatarConstantTest, NewRecordsCarryTheirDefaults)
{
    const Axes axes;
    EXPECT_EQ(axes.m_Type, 3u);
    EXPECT_EQ(axes.m_Length, 1.0f);
    for (int lane = 0; lane < 4; ++lane)
    {
        // The default minimum lies above the default maximum, so a new limit is an inverted range.
        EXPECT_EQ(axes.m_Limit.m_Min[lane], 1.0f);
        EXPECT_EQ(axes.m_Limit.m_Max[lane], -1.0f);
        EXPECT_EQ(axes.m_Sgn[lane], 1.0f);
    }
    EXPECT_EQ(axes.m_PreQ.w(), 1.0f);

    const Human human;
    float mass = 0.0f;
    for (int i = 0; i < Human::kBoneCount; ++i)
    {
        mass += human.m_HumanBoneMass[i];
        EXPECT_EQ(human.m_HumanBoneIndex[i], -1);
        EXPECT_EQ(human.m_ColliderIndex[i], -1);
    }
    // The masses are fractions of one total: bone 8 has 24 / 82.5, about 0.29, and all of them add
    // up to 1.
    EXPECT_NEAR(mass, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[8], 24.0f / 82.5f);
    EXPECT_EQ(human.m_Scale, 1.0f);
    EXPECT_EQ(human.m_ArmTwist + human.m_ForeArmTwist + human.m_UpperLegTwist + human.m_LegTwist, 2.0f);
    EXPECT_EQ(human.m_ArmStretch, 0.05f);
    EXPECT_EQ(human.m_LegStretch, 0.05f);
    EXPECT_FALSE(human.m_HasLeftHand || human.m_HasRightHand);

    EXPECT_EQ(Node().m_ParentId, -1);
    EXPECT_EQ(Node().m_AxesId, -1);
    EXPECT_EQ(Hand().m_HandBoneIndex[14], -1);
    EXPECT_EQ(Handle().m_ID, 0xFFFFFFFFu);
    EXPECT_EQ(Handle().m_ParentHumanIndex, 0xFFFFFFFFu);
    EXPECT_EQ(Collider().m_Type, 1u);
    EXPECT_EQ(AvatarConstant().m_RootMotionBoneIndex, -1);
    // The blob test below uses copied bytes directly as records, so a change of these sizes would
    // change the layout of a blob.
    EXPECT_EQ(sizeof(Axes), 96u);
    EXPECT_EQ(sizeof(Handle), 64u);
    EXPECT_EQ(sizeof(Collider), 80u);
}

TEST(AvatarConstantTest, AGenericAvatarRoundTripsWithADefaultHuman)
{
    memory::ChainedAllocator allocator(4096);
    AvatarConstant* avatar = MakeGenericAvatar(allocator);
    ASSERT_TRUE(CheckAvatarConstant(*avatar));
    const std::vector<uint8_t> bytes = Write(*avatar);
    EXPECT_EQ(bytes.size() % 4, 0u);

    memory::ChainedAllocator readAllocator(4096);
    AvatarConstant back;
    ASSERT_TRUE(Read(back, bytes, readAllocator));
    ASSERT_FALSE(back.m_AvatarSkeleton.IsNull());
    ExpectSameSkeleton(*back.m_AvatarSkeleton.Get(), *avatar->m_AvatarSkeleton.Get());
    ASSERT_EQ(back.m_AvatarSkeletonPose->m_Count, 3u);
    EXPECT_EQ(back.m_AvatarSkeletonPose->m_X[2].t.y(), 4.0f);
    EXPECT_EQ(back.m_SkeletonNameIDArray[2], 0xB2u);
    EXPECT_EQ(back.m_RootMotionBoneIndex, 1);
    EXPECT_EQ(back.m_RootMotionBoneX.t.y(), 1.0f);
    // The stream holds every record: the missing human comes back as a default one, not human.
    ASSERT_FALSE(back.m_Human.IsNull());
    EXPECT_EQ(back.m_Human->m_Scale, 1.0f);
    EXPECT_EQ(back.m_Human->m_HumanBoneIndex[0], -1);
    ASSERT_FALSE(back.m_Human->m_Skeleton.IsNull());
    EXPECT_EQ(back.m_Human->m_Skeleton->m_Count, 0u);
    EXPECT_TRUE(back.m_Human->m_Skeleton->m_Node.IsNull());
    EXPECT_TRUE(CheckAvatarConstant(back));
    // Writing the copy gives the same bytes although its human link is now set, because a null
    // link and a default record have the same stored form.
    EXPECT_EQ(Write(back), bytes);
}

TEST(AvatarConstantTest, AnEmptySkeletonIsThreeEmptyArrays)
{
    memory::ChainedAllocator allocator(4096);
    Skeleton empty;
    EXPECT_EQ(Write(empty), Words({0, 0, 0, 0x7E57}));
    Skeleton back;
    ASSERT_TRUE(Read(back, Words({0, 0, 0, 0x7E57}), allocator));
    EXPECT_TRUE(back.m_Node.IsNull() && back.m_ID.IsNull() && back.m_AxesArray.IsNull());
    EXPECT_TRUE(allocator.IsEmpty());
}

TEST(AvatarConstantTest, TheTypeTreeNamesTheStoredForm)
{
    AvatarConstant avatar;
    TypeTree root;
    {
        TypeTreeTransfer transfer(0, root, &avatar, int(sizeof(avatar)));
        transfer.Transfer(avatar, "m_Avatar");
    }
    const TypeTree& node = std::string(root.m_Name.c_str()) == "m_Avatar" ? root : *root.m_Children.at(0);
    EXPECT_EQ(std::string(node.m_Type.c_str()), "AvatarConstant");
    EXPECT_EQ(node.m_Version, 3);
    std::vector<std::string> fields;
    for (const TypeTree* child : node.m_Children)
        fields.push_back(std::string(child->m_Name.c_str()) + ":" + child->m_Type.c_str());
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "m_AvatarSkeleton:OffsetPtr", "m_AvatarSkeletonPose:OffsetPtr", "m_DefaultPose:OffsetPtr",
                          "m_SkeletonNameIDArray:vector", "m_Human:OffsetPtr", "m_HumanSkeletonIndexArray:vector",
                          "m_HumanSkeletonReverseIndexArray:vector", "m_RootMotionBoneIndex:int",
                          "m_RootMotionBoneX:xform", "m_RootMotionSkeleton:OffsetPtr",
                          "m_RootMotionSkeletonPose:OffsetPtr", "m_RootMotionSkeletonIndexArray:vector"}));
    // A linked record appears as a child called data below the link, hence the dotted path.
    const TypeTree* human = FindChildByDottedPath(node, "m_Human.data");
    ASSERT_NE(human, nullptr);
    EXPECT_EQ(std::string(human->m_Type.c_str()), "Human");
    const TypeTree* bones = FindChildByDottedPath(*human, "m_HumanBoneIndex");
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(std::string(bones->m_Type.c_str()), "staticvector");
    const TypeTree* skeleton = FindChildByDottedPath(node, "m_AvatarSkeleton.data");
    ASSERT_NE(skeleton, nullptr);
    std::vector<std::string> skeletonFields;
    for (const TypeTree* child : skeleton->m_Children)
        skeletonFields.push_back(child->m_Name.c_str());
    // m_Count and m_AxesCount are not among the fields, because the arrays carry their own sizes
    // in the stream.
    EXPECT_EQ(skeletonFields, (std::vector<std::string>{"m_Node", "m_ID", "m_AxesArray"}));

    // The registration runs before the lookups that depend on it. It ties m_AvatarSkeleton to the
    // name m_Skeleton, and m_AvatarSkeletonPose to m_SkeletonPose.
    RegisterAvatarConstantFieldRenames();
    const std::vector<const char*> old = GetAllowedFieldRenames("AvatarConstant", "m_AvatarSkeleton");
    ASSERT_FALSE(old.empty());
    EXPECT_EQ(std::string(old[0]), "m_Skeleton");
    const std::vector<const char*> oldPose = GetAllowedFieldRenames("AvatarConstant", "m_AvatarSkeletonPose");
    ASSERT_FALSE(oldPose.empty());
    EXPECT_EQ(std::string(oldPose[0]), "m_SkeletonPose");
}

TEST(AvatarConstantTest, ABlobCopyResolvesEveryLinkAtItsNewAddress)
{
    memory::ChainedAllocator allocator(4096);
    AvatarConstant* avatar = MakeGenericAvatar(allocator);
    // The generic avatar has no human, so one is linked here with its own skeleton. That puts a
    // link inside a linked record, which the writer must follow too.
    Human* human = memory::Construct<Human>(allocator, 16);
    human->m_Skeleton.Set(MakeSkeleton(allocator));
    human->m_HumanBoneIndex[0] = 0;
    avatar->m_Human.Set(human);

    dynamic_array<uint8_t> blob;
    {
        RelocatableBlobWriter writer(blob, 0, RelocatableBlobWriter::kNativeBuildTarget);
        writer.TransferRoot(*avatar);
    }
    memory::ChainedAllocator elsewhere(1 << 16);
    void* copy = elsewhere.Allocate(uint32_t(blob.size()), 16);
    std::memcpy(copy, blob.data(), blob.size());
    // The blob and the source records are released before the checks, so a link still holding an
    // old address would aim at freed memory. avatar and human must not be used from here on.
    blob.release();
    allocator.Reset();

    // There is no parsing step: the root record sits at the start of the blob and is used in
    // place, so the copy needs the alignment of the records.
    const AvatarConstant& moved = *static_cast<const AvatarConstant*>(copy);
    ASSERT_FALSE(moved.m_AvatarSkeleton.IsNull());
    EXPECT_EQ(moved.m_AvatarSkeleton->m_Count, 3u);
    EXPECT_EQ(moved.m_AvatarSkeleton->m_Node[2].m_ParentId, 1);
    EXPECT_EQ(moved.m_AvatarSkeleton->m_ID[1], 0xA1u);
    EXPECT_EQ(moved.m_AvatarSkeleton->m_AxesArray[0].m_Length, 2.5f);
    EXPECT_EQ(moved.m_AvatarSkeletonPose->m_X[1].t.x(), 1.0f);
    EXPECT_EQ(moved.m_SkeletonNameIDArray[0], 0xB0u);
    ASSERT_FALSE(moved.m_Human.IsNull());
    EXPECT_EQ(moved.m_Human->m_Skeleton->m_Node[1].m_AxesId, 0);
    EXPECT_EQ(moved.m_Human->m_HumanBoneIndex[0], 0);
    EXPECT_EQ(moved.m_RootMotionBoneX.t.y(), 1.0f);
    EXPECT_TRUE(CheckAvatarConstant(moved));
}

TEST(AvatarConstantTest, CorruptStreamsAreRefused)
{
    // Skeleton streams: node count, nodes, id count, ids, axes count, axes.
    struct Case
    {
        const char* name;
        std::vector<int32_t> words;
        bool readable;
        // The answer of CheckSkeleton on whatever was read. It is true for unreadable streams as
        // well, since they leave an empty skeleton behind.
        bool usable;
    };
    // Each node is two words, parent then axes index. The well formed stream reads as 2 nodes (-1,
    // -1) and (0, -1), 2 ids 7 and 8, then 0 axes. In the second case every word has its place and
    // the trailer could be reached, so the refusal must come from comparing 2 nodes with 1 id.
    const Case cases[] = {
        {"well formed", {2, -1, -1, 0, -1, 2, 7, 8, 0, 0x7E57}, true, true},
        {"node and id counts differ", {2, -1, -1, 0, -1, 1, 7, 0, 0x7E57}, false, true},
        {"a count past the end", {1000000, -1, -1, 0x7E57}, false, true},
        {"a negative count", {-5, 0x7E57}, false, true},
        {"a parent after its child", {2, 1, -1, -1, -1, 2, 7, 8, 0, 0x7E57}, true, false},
        {"a node its own parent", {1, 0, -1, 1, 7, 0, 0x7E57}, true, false},
        {"an axes index past the axes", {1, -1, 0, 1, 7, 0, 0x7E57}, true, false},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator allocator(4096);
        Skeleton back;
        EXPECT_EQ(Read(back, Words(c.words), allocator), c.readable) << c.name;
        if (!c.readable)
        {
            EXPECT_EQ(back.m_Count, 0u) << c.name;
            EXPECT_TRUE(back.m_Node.IsNull()) << c.name;
        }
        EXPECT_EQ(CheckSkeleton(back), c.usable) << c.name;
    }

    // A hand stored with 30 bones keeps 15 and reads the rest into nothing.
    std::vector<int32_t> hand = {30};
    for (int i = 0; i < 30; ++i)
        hand.push_back(i);
    // The trailer stands behind all 30 values, so Read finds it only if the 15 surplus ones are
    // consumed.
    hand.push_back(0x7E57);
    memory::ChainedAllocator allocator(4096);
    Hand back;
    EXPECT_TRUE(Read(back, Words(hand), allocator));
    EXPECT_EQ(back.m_HandBoneIndex[14], 14);
    // 0x40000000 elements of 4 bytes make 0x100000000 bytes, which is 0 in 32 bits, so a size
    // computed that way would seem to fit. The refused hand must keep its default -1.
    std::vector<int32_t> impossible = {0x40000000, 1, 2, 0x7E57};
    Hand refused;
    EXPECT_FALSE(Read(refused, Words(impossible), allocator));
    EXPECT_EQ(refused.m_HandBoneIndex[0], -1);

    // An avatar whose index arrays point outside the skeleton is not used.
    AvatarConstant* avatar = MakeGenericAvatar(allocator);
    // The skeleton has nodes 0 to 2, so 3 is one past the end, while -1 stands for no bone and is
    // accepted.
    avatar->m_RootMotionBoneIndex = 3;
    EXPECT_FALSE(CheckAvatarConstant(*avatar));
    avatar->m_RootMotionBoneIndex = -1;
    EXPECT_TRUE(CheckAvatarConstant(*avatar));
    // The index is valid again by now, so this refusal comes from a pose of 2 against a skeleton
    // of 3.
    avatar->m_AvatarSkeletonPose->m_Count = 2;
    EXPECT_FALSE(CheckAvatarConstant(*avatar));
}
} // namespace rezizuv_avatar_constant_test
