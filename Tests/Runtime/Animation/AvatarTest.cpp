// The avatar asset: its copy of a constant and the arena blocks it lands in, its messages to its
// users, its stored form (read through the file's size hint, the table of strings, a whole level
// through the persistent manager) and the human-bone queries and edits.
#include "Runtime/Animation/Avatar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace avatar_test
{
using namespace animation_test_support;
typedef std::vector<uint8_t> Bytes;

Avatar& NewAvatar()
{
    Avatar* avatar = ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(avatar);
    return *avatar;
}

// Writes the avatar's stored form into memory. The writer is cached, so the bytes count as
// complete only after EndWrite. Two avatars are compared by comparing these bytes.
Bytes AvatarBytes(Avatar& avatar)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    avatar.SerializeWrite(transfer);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// True only when the read used up exactly the given bytes: running past the end and stopping early
// both give false. The reader is asked before EndRead, while it still has its position.
bool ReadAvatar(Avatar& avatar, const Bytes& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    avatar.SerializeRead(transfer);
    const bool whole = !transfer.GetCachedReader().IsOutOfBounds() && transfer.GetCachedReader().GetBytesLeft() == 0;
    transfer.GetCachedReader().EndRead();
    return whole;
}

// Overwrites four bytes in place, in the machine's own byte order; the vector must already reach
// to at + 4.
void PutU32(Bytes& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); }

// The reference humanoid as an avatar constant in the given arena; its hands can be left out.
rezizuv::AvatarConstant* HumanoidConstant(rezizuv::memory::Allocator& allocator, bool leftHand = true, bool rightHand = true)
{
    ReferenceHumanoid humanoid = BuildReferenceHumanoid(allocator);
    if (!leftHand)
    {
        // The pointer and the flag have to change together, so that the constant never claims a
        // hand that it does not hold.
        humanoid.human->m_LeftHand.Set(nullptr);
        humanoid.human->m_HasLeftHand = false;
    }
    if (!rightHand)
    {
        humanoid.human->m_RightHand.Set(nullptr);
        humanoid.human->m_HasRightHand = false;
    }
    // Both pose arguments are the same reference pose; there is no root-motion skeleton, hence the
    // null and the index -1. The result lives in the allocator passed in.
    return rezizuv::CreateAvatarConstant(humanoid.skeleton, humanoid.referencePose, humanoid.referencePose, humanoid.human,
                                         nullptr, -1, rezizuv::xform(), allocator);
}

// Picks one receiver's messages out of everything the scope has recorded, in the order they were
// sent.
std::vector<std::string> MessagesTo(Object* receiver)
{
    std::vector<std::string> messages;
    for (const AnimationTestScope::Received& r : AnimationTestScope::AssetMessages())
    {
        if (r.receiver == receiver)
            messages.push_back(r.message);
    }
    return messages;
}

// Expects unit quaternions: the absolute dot product is then 1 for equal rotations and smaller for
// others. A tolerance of 0 asks for exactly 1.
bool NearQuaternion(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    // q and -q are one rotation.
    const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return std::fabs(d - 1.0f) <= tolerance;
}

// The Hamilton product: the result turns by b first and then by a. The order matters wherever a
// swing and a roll are combined below.
Quaternionf Mul(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                       a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
// For a unit quaternion this is the inverse.
Quaternionf Conj(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
// Divides by the length, so a zero quaternion must not be passed; every call here has a w well
// above zero.
Quaternionf Unit(const Quaternionf& q)
{
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Quaternionf(q.x / n, q.y / n, q.z / n, q.w / n);
}

class AvatarTest : public ::testing::Test
{
protected:
    AnimationTestScope scope;
    // Source constants are built here, apart from the avatars' own arenas, so an avatar's block
    // list shows only what its copy needed.
    rezizuv::memory::ChainedAllocator constants{1 << 16};
};

TEST_F(AvatarTest, ALargeConstantGetsABlockOfItsOwnAndTheNextAssetFreesBoth)
{
    rezizuv::AvatarConstant* human = HumanoidConstant(constants);
    Avatar& avatar = NewAvatar();
    // The humanoid does not fit into the arena's first block, which the size check below confirms
    // before the blocks are compared.
    avatar.SetAsset(human, {{7, "Root"}});
    ASSERT_TRUE(avatar.IsValid());
    ASSERT_GT(avatar.GetAssetSize(), 4096u);
    EXPECT_EQ(avatar.GetAllocator().GetBlockCapacities(), (std::vector<size_t>{4096, avatar.GetAssetSize()}))
        << "the arena's first block and one of the constant's size";
    EXPECT_NE(avatar.GetAsset(), human) << "a copy";
    EXPECT_EQ(avatar.GetNameTable().at(7), "Root");

    // A small constant takes the place of the large one: a single block of 4096 bytes is left, and
    // the old names go with the old constant.
    avatar.SetAsset(BuildGenericAvatar(constants), {});
    EXPECT_EQ(avatar.GetAllocator().GetBlockCapacities(), (std::vector<size_t>{4096})) << "both blocks freed";
    EXPECT_LT(avatar.GetAssetSize(), 4096u);
    EXPECT_TRUE(avatar.GetNameTable().empty());
}

// The arguments point into the avatar's own storage, so the new copy has to be finished before the
// old constant and table are released.
TEST_F(AvatarTest, TheAvatarsOwnConstantAndTableCanBeSetAgain)
{
    Avatar& avatar = NewAvatar();
    avatar.SetAsset(HumanoidConstant(constants), {{1, "Root"}, {2, "Root/Hips"}});
    const uint32_t size = avatar.GetAssetSize();
    // The count and the last id are taken before the call, because the constant they come from may
    // be gone after it.
    const uint32_t nodes = avatar.GetAsset()->m_AvatarSkeleton->m_Count;
    const uint32_t lastID = avatar.GetAsset()->m_AvatarSkeleton->m_ID[nodes - 1];
    // Under the address checker a copy made after the reset reads freed memory.
    avatar.SetAsset(avatar.GetAsset(), avatar.GetNameTable());
    ASSERT_TRUE(avatar.IsHuman());
    EXPECT_EQ(avatar.GetAssetSize(), size);
    EXPECT_EQ(avatar.GetAsset()->m_AvatarSkeleton->m_ID[nodes - 1], lastID);
    EXPECT_EQ(avatar.GetNameTable().size(), 2u);
    EXPECT_EQ(avatar.GetNameTable().at(2), "Root/Hips");
    // Checks the indices inside the copy as well, since equal sizes and counts alone would not
    // show a damaged array.
    EXPECT_TRUE(rezizuv::CheckAvatarConstant(*avatar.GetAsset()));
}

// Two users are linked and three events follow: the awake, a new asset and the destruction. Each
// user must hear of every one.
TEST_F(AvatarTest, EveryUserIsToldOnAwakeOnEachNewAssetAndAtDestruction)
{
    Avatar& avatar = NewAvatar();
    MotionDependant& first = NewDependant();
    MotionDependant& second = NewDependant();
    BackReferenceList::Link(avatar.GetObjectUsers(), first.motions);
    BackReferenceList::Link(avatar.GetObjectUsers(), second.motions);

    avatar.AwakeAfterLoad(2);
    avatar.SetAsset(BuildGenericAvatar(constants), {});
    // Two events times two users; the destruction has not happened yet.
    ASSERT_EQ(AnimationTestScope::AssetMessages().size(), 4u);
    // Last linked first.
    EXPECT_EQ(AnimationTestScope::AssetMessages()[0].receiver, &second);
    EXPECT_EQ(AnimationTestScope::AssetMessages()[1].receiver, &first);

    // The destructor has to send its message while the users are still linked, and unlink them
    // afterwards.
    DeleteObject(&avatar);
    const std::vector<std::string> expected(3, "OnDidModifyAvatar");
    EXPECT_EQ(MessagesTo(&first), expected);
    EXPECT_EQ(MessagesTo(&second), expected);
    EXPECT_EQ(first.motions.Count(), 0u) << "the destroyed avatar left no entry behind";
}

// Compares by content and by bytes: the avatar that was read back must write exactly what it was
// read from.
TEST_F(AvatarTest, AGenericAvatarReadsBackWithADefaultHumanThatIsNotHuman)
{
    Avatar& source = NewAvatar();
    source.SetName("Generic");
    // The root's entry has an empty name, so the round trip covers an empty string in the table
    // too.
    source.SetAsset(BuildGenericAvatar(constants), {{0xB0, ""}, {0xB1, "Child"}});
    const Bytes bytes = AvatarBytes(source);

    Avatar& back = NewAvatar();
    ASSERT_TRUE(ReadAvatar(back, bytes));
    ASSERT_TRUE(back.IsValid());
    ASSERT_FALSE(back.GetAsset()->m_Human.IsNull()) << "the stored form always holds a human";
    // The human that comes back has a skeleton without nodes, and that is why IsHuman stays false
    // although the pointer is set.
    EXPECT_EQ(back.GetAsset()->m_Human->m_Skeleton->m_Count, 0u);
    EXPECT_FALSE(back.IsHuman());
    EXPECT_TRUE(back.HasRootMotion());
    EXPECT_EQ(back.GetHumanScale(), 1.0f);
    EXPECT_EQ(back.GetAsset()->m_AvatarSkeleton->m_Count, 3u);
    EXPECT_EQ(back.GetNameTable(), source.GetNameTable());
    EXPECT_EQ(AvatarBytes(back), bytes);

    // An avatar that never had a constant stores the default one, and reads back valid.
    Avatar& empty = NewAvatar();
    // Reading the default form gives this avatar a constant, so it is valid although the one that
    // wrote it never was given one.
    Avatar& emptyBack = NewAvatar();
    ASSERT_TRUE(ReadAvatar(emptyBack, AvatarBytes(empty)));
    EXPECT_TRUE(emptyBack.IsValid());
    EXPECT_FALSE(emptyBack.IsHuman());
    EXPECT_FALSE(emptyBack.HasRootMotion());
}

// The stored size is only a hint for how much memory to reserve. With a wrong one the read must
// still succeed and the avatar still be human; only the arena's blocks may differ.
TEST_F(AvatarTest, AReadReservesOneBlockOfTheStoredSizeUnlessTheSizeExceedsTheBytesLeft)
{
    Avatar& source = NewAvatar();
    source.SetAsset(HumanoidConstant(constants), {});
    const uint32_t size = source.GetAssetSize();
    const Bytes bytes = AvatarBytes(source);
    // The name is empty: its length word, then the size.
    const size_t kSizeAt = 4;

    const struct
    {
        const char* name;
        uint32_t storedSize;
        // Whether the arena should start with one block of exactly the stored size instead of its
        // usual 4096 bytes.
        bool reserved;
    } cases[] = {{"the stored size", size, true},
                 {"a size more than the bytes left could fill", uint32_t(16 * bytes.size()), false},
                 {"a damaged size", 0x7FFFFFF0u, false}};
    for (const auto& c : cases)
    {
        Bytes patched = bytes;
        // Only the size word changes; the data behind it stays intact, so each difference in the
        // blocks comes from the hint.
        PutU32(patched, kSizeAt, c.storedSize);
        Avatar& back = NewAvatar();
        ASSERT_TRUE(ReadAvatar(back, patched)) << c.name;
        ASSERT_TRUE(back.IsHuman()) << c.name;
        std::vector<size_t> blocks = back.GetAllocator().GetBlockCapacities();
        ASSERT_FALSE(blocks.empty()) << c.name;
        if (c.reserved)
        {
            EXPECT_EQ(blocks[0], size) << c.name;
            // The reserved block is taken off the list so that the checks below look only at the
            // blocks added after it.
            blocks.erase(blocks.begin());
        }
        else
            EXPECT_EQ(blocks[0], 4096u) << c.name;
        // What did not fit went to blocks of the arena's own size, or of its own size when it is
        // larger: the skeletons' frame arrays.
        EXPECT_FALSE(blocks.empty()) << c.name;
        // The size of the avatar skeleton's frame array. Without a reserved block it may get a
        // block of exactly this size; with one, each further block must be of 4096 bytes.
        const size_t frames = sizeof(rezizuv::Axes) * back.GetAsset()->m_AvatarSkeleton->m_AxesCount;
        for (size_t capacity : blocks)
            EXPECT_TRUE(capacity == 4096u || (!c.reserved && capacity == frames)) << c.name << ": " << capacity;
        DeleteObject(&back);
    }
}

// The writer cannot produce two entries with one id from a map, so the stored bytes are patched to
// make them.
TEST_F(AvatarTest, ANameStoredTwiceUnderOneIdKeepsTheFirst)
{
    Avatar& source = NewAvatar();
    source.SetAsset(BuildGenericAvatar(constants), {{5, "first"}, {6, "second"}});
    Bytes bytes = AvatarBytes(source);
    // The second entry: its id, then the length 6 and "second".
    const char kSecond[] = "second";
    // Searches for the six letters without their terminator, which is not part of the stored text.
    const auto at = std::search(bytes.begin(), bytes.end(), kSecond, kSecond + 6);
    ASSERT_NE(at, bytes.end());
    // The id lies eight bytes before the text: four for the id and four for the length. Setting it
    // to 5 repeats the first entry's id.
    PutU32(bytes, size_t(at - bytes.begin()) - 8, 5);
    Avatar& back = NewAvatar();
    ASSERT_TRUE(ReadAvatar(back, bytes));
    ASSERT_EQ(back.GetNameTable().size(), 1u);
    EXPECT_EQ(back.GetNameTable().at(5), "first");
}

TEST_F(AvatarTest, AConstantWhoseIndicesLeaveTheirArraysIsRefused)
{
    Avatar& source = NewAvatar();
    source.SetAsset(BuildGenericAvatar(constants), {});
    // The skeleton has three nodes, so a parent index of 7 points outside it. The cast edits the
    // avatar's own copy in place, and writing it out puts the bad index into the stored form.
    const_cast<rezizuv::AvatarConstant*>(source.GetAsset())->m_AvatarSkeleton->m_Node[1].m_ParentId = 7;
    Avatar& back = NewAvatar();
    // A refused read has to show twice: ReadAvatar returns false, and the avatar is left without a
    // constant.
    EXPECT_FALSE(ReadAvatar(back, AvatarBytes(source)));
    EXPECT_FALSE(back.IsValid());
}

// Writes an avatar as a level's only object, deletes it, loads the level and compares the bytes of
// the loaded avatar with those of the first.
TEST_F(AvatarTest, AHumanoidInALevelReadsBackThroughThePersistentManagerAndWritesTheSameBytes)
{
    TemporaryFolder folder;
    CreateEventManager();
    SetBaseDirectory(folder.Path());
    CreatePathNamePersistentManager();
    Bytes written;
    {
        Avatar& avatar = NewAvatar();
        avatar.SetName("Hero");
        avatar.SetAsset(HumanoidConstant(constants), {{NameID("Root"), ""}, {NameID("Hips"), "Hips"}});
        // Taken now because the avatar is deleted at the end of this block.
        written = AvatarBytes(avatar);
        DataFolderWriter writer;
        writer.AddObject("level0", 1, avatar);
        ASSERT_TRUE(writer.WriteAll(folder.Path()));
        // With the source gone, whatever is found afterwards can only have come from the file. The
        // reference to the avatar must not be used from here on.
        DeleteAllObjectsByInstanceID();
    }
    PersistentManager& manager = GetPersistentManager();
    // A result of zero means success here, hence the ASSERT_FALSE.
    ASSERT_FALSE(manager.LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, true, nullptr));
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    manager.ExtractObjectsToIntegrate(queue);
    // The loaded objects must be registered before they can be found by instance id, and they are
    // awakened only after that.
    queue.RegisterAll();
    // The 1 is the local id under which the object was added to the level.
    Avatar* loaded = dynamic_cast<Avatar*>(DerefInstanceID(manager.InstanceIDForPathAndLocalID("level0", 1)));
    ASSERT_NE(loaded, nullptr);
    queue.AwakeForLoad();
    EXPECT_STREQ(loaded->GetName(), "Hero");
    EXPECT_TRUE(loaded->IsHuman());
    EXPECT_EQ(loaded->GetNameTable().at(NameID("Hips")), "Hips");
    EXPECT_EQ(AvatarBytes(*loaded), written);
    // Taken down in steps: the file, the objects, and then the persistent manager before the event
    // manager that was created ahead of it.
    manager.UnloadFile("level0");
    DeleteAllObjectsByInstanceID();
    DestroyPersistentManager();
    DestroyEventManager();
    ClearBaseDirectory();
}

// Body bones 0 to 23 are looked up in the human's own array and fingers in their hand's, at the
// bone less 24 or less 39. Right little distal, bone 53, is entry 14 of the right hand.
TEST_F(AvatarTest, HumanBoneNodesComeFromTheBodyAndEachHandsOwnArray)
{
    Avatar& both = NewAvatar();
    both.SetAsset(HumanoidConstant(constants), {});
    Avatar& rightOnly = NewAvatar();
    rightOnly.SetAsset(HumanoidConstant(constants, false, true), {});
    Avatar& generic = NewAvatar();
    generic.SetAsset(BuildGenericAvatar(constants), {});
    // The expected nodes are read from the raw arrays. They also serve for the avatar without a
    // left hand, whose human comes from the same reference humanoid.
    const rezizuv::Human& human = *both.GetAsset()->m_Human.Get();

    const struct
    {
        const char* name;
        Avatar* avatar;
        int bone;
        int node;
    } cases[] = {
        {"hips", &both, 0, human.m_HumanBoneIndex[0]},
        {"jaw", &both, 23, human.m_HumanBoneIndex[23]},
        {"left thumb", &both, 24, human.m_LeftHand->m_HandBoneIndex[0]},
        {"right little distal", &both, 53, human.m_RightHand->m_HandBoneIndex[14]},
        {"left thumb without a left hand", &rightOnly, 24, -1},
        {"left little without a left hand", &rightOnly, 38, -1},
        {"right thumb with only a right hand", &rightOnly, 39, human.m_RightHand->m_HandBoneIndex[0]},
        {"past the last bone", &both, 54, -1},
        {"before the first", &both, -1, -1},
        {"a generic avatar", &generic, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.avatar->GetHumanSkeletonNodeIndex(c.bone), c.node) << c.name;
    // Guards the left thumb's case: had both sides been -1, it would have passed without showing
    // anything.
    EXPECT_NE(both.GetHumanSkeletonNodeIndex(24), -1);
}

// Asks a bone that has lost its frame, an index past the last bone and a generic avatar for the
// defaults: a sign of one, length zero and no rotation.
TEST_F(AvatarTest, BoneQueriesGiveTheFramesValuesOrTheDefaultsWithoutAFrame)
{
    Avatar& avatar = NewAvatar();
    avatar.SetAsset(HumanoidConstant(constants), {});
    Avatar& generic = NewAvatar();
    generic.SetAsset(BuildGenericAvatar(constants), {});
    rezizuv::AvatarConstant& constant = const_cast<rezizuv::AvatarConstant&>(*avatar.GetAsset());
    rezizuv::Skeleton& skeleton = *constant.m_Human->m_Skeleton.Get();
    // The jaw's node loses its frame.
    const int jaw = avatar.GetHumanSkeletonNodeIndex(23);
    // Edits the avatar's own copy. The node stays in the skeleton, so the bone is still found and
    // only its frame is missing.
    skeleton.m_Node[uint32_t(jaw)].m_AxesId = -1;

    for (Avatar* without : {&avatar, &generic})
    {
        for (int bone : {23, 60})
        {
            if (without == &generic && bone == 60)
                continue;
            const Vector3f sign = without->GetLimitSign(bone);
            EXPECT_EQ(sign, Vector3f(1.0f, 1.0f, 1.0f)) << bone;
            EXPECT_EQ(without->GetAxisLength(bone), 0.0f) << bone;
            const Quaternionf pre = without->GetPreRotation(bone), post = without->GetPostRotation(bone);
            EXPECT_EQ(pre.w, 1.0f);
            EXPECT_EQ(post.w, 1.0f);
            EXPECT_EQ(without->GetZYRoll(bone, Vector3f(0.5f, 0.5f, 0.5f)).w, 1.0f);
        }
    }
    // A bone with a frame answers its values; the rotations normalised.
    const rezizuv::Axes& arm = skeleton.m_AxesArray[uint32_t(skeleton.m_Node[uint32_t(avatar.GetHumanSkeletonNodeIndex(14))].m_AxesId)];
    EXPECT_EQ(avatar.GetAxisLength(14), arm.m_Length);
    EXPECT_EQ(avatar.GetLimitSign(14), Vector3f(arm.m_Sgn.x(), arm.m_Sgn.y(), arm.m_Sgn.z()));
    const Quaternionf pre = avatar.GetPreRotation(14);
    EXPECT_NEAR(pre.x * pre.x + pre.y * pre.y + pre.z * pre.z + pre.w * pre.w, 1.0f, 1e-5f);
    // The feet, bones 5 and 6, take their bottom height from the length of their frame's axis;
    // without a frame it is 0.
    EXPECT_EQ(avatar.GetLeftFeetBottomHeight(), avatar.GetAxisLength(5));
    EXPECT_EQ(avatar.GetRightFeetBottomHeight(), avatar.GetAxisLength(6));
    EXPECT_GT(avatar.GetLeftFeetBottomHeight(), 0.0f);
    EXPECT_EQ(generic.GetLeftFeetBottomHeight(), 0.0f);
}

// Three pairs of limits are tried: an ordinary one, one with no range at all, and one whose
// minimum lies above its maximum. The comparison is exact, so a muscle of zero must give no
// rounding error either.
TEST_F(AvatarTest, ZeroMusclesGiveTheIdentityWhateverTheLimits)
{
    Avatar& avatar = NewAvatar();
    avatar.SetAsset(HumanoidConstant(constants), {});
    rezizuv::AvatarConstant& constant = const_cast<rezizuv::AvatarConstant&>(*avatar.GetAsset());
    // A reference into the avatar's constant, so each change below is seen by the next query.
    rezizuv::Axes& axes = constant.m_Human->m_Skeleton->m_AxesArray[uint32_t(
        constant.m_Human->m_Skeleton->m_Node[uint32_t(avatar.GetHumanSkeletonNodeIndex(13))].m_AxesId)];
    const struct
    {
        rezizuv::float4 min, max;
    } limits[] = {{rezizuv::float4(-1.0f, -1.0f, -1.0f, 0.0f), rezizuv::float4(1.0f, 1.0f, 1.0f, 0.0f)},
                  {rezizuv::float4(0.0f), rezizuv::float4(0.0f)},
                  {rezizuv::float4(0.5f, 2.0f, -0.1f, 0.0f), rezizuv::float4(-3.0f, 0.0f, 1.5f, 0.0f)}};
    for (const auto& l : limits)
    {
        axes.m_Limit.m_Min = l.min;
        axes.m_Limit.m_Max = l.max;
        const Quaternionf q = avatar.GetZYRoll(13, Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.y, 0.0f);
        EXPECT_EQ(q.z, 0.0f);
        EXPECT_EQ(q.w, 1.0f);
    }
    // A muscle at the maximum turns by the maximum: a quarter turn about x; a negative sign turns
    // the other way.
    axes.m_Limit.m_Max = rezizuv::float4(1.5707964f, 0.0f, 0.0f, 0.0f);
    axes.m_Sgn = rezizuv::float4(1.0f);
    EXPECT_TRUE(NearQuaternion(avatar.GetZYRoll(13, Vector3f(1.0f, 0.0f, 0.0f)), Quaternionf(0.70710677f, 0.0f, 0.0f, 0.70710677f), 2e-4f));
    axes.m_Sgn = rezizuv::float4(-1.0f);
    EXPECT_TRUE(NearQuaternion(avatar.GetZYRoll(13, Vector3f(1.0f, 0.0f, 0.0f)), Quaternionf(-0.70710677f, 0.0f, 0.0f, 0.70710677f), 2e-4f));
}

// Builds a global rotation with and without a roll about x; both must give the same result, namely
// the one that holds only the swing.
TEST_F(AvatarTest, ThePostRotationDropsTheRollForEveryFrameType)
{
    Avatar& avatar = NewAvatar();
    avatar.SetAsset(HumanoidConstant(constants), {});
    rezizuv::AvatarConstant& constant = const_cast<rezizuv::AvatarConstant&>(*avatar.GetAsset());
    const int bone = 13;
    rezizuv::Axes& axes = constant.m_Human->m_Skeleton->m_AxesArray[uint32_t(
        constant.m_Human->m_Skeleton->m_Node[uint32_t(avatar.GetHumanSkeletonNodeIndex(bone))].m_AxesId)];
    // Unit limits and signs: each type's limit space is then its own tangent or angle space.
    axes.m_Limit.m_Min = rezizuv::float4(-1.0f, -1.0f, -1.0f, 0.0f);
    axes.m_Limit.m_Max = rezizuv::float4(1.0f, 1.0f, 1.0f, 0.0f);
    axes.m_Sgn = rezizuv::float4(1.0f);
    // Read once for all types: the loop below changes only the frame's type.
    const Quaternionf pre = avatar.GetPreRotation(bone), post = avatar.GetPostRotation(bone);
    const Quaternionf parent = Unit(Quaternionf(0.1f, -0.2f, 0.3f, 0.9f));
    // Only x and w are set, so this is a pure turn about x.
    const Quaternionf roll = Unit(Quaternionf(0.3f, 0.0f, 0.0f, 1.0f));
    // Each type composes its swing of y and z with the roll in its own way: type 1 swing after
    // roll, type 2 roll after swing, type 3 z after y after the roll.
    const Quaternionf tangentSwing = Unit(Quaternionf(0.0f, 0.2f, -0.15f, 1.0f));
    // Two separate turns, the one about y applied first and the one about z after it; the tangent
    // swing above is a single turn with both components.
    const Quaternionf eulerSwing = Mul(Unit(Quaternionf(0.0f, 0.0f, -0.15f, 1.0f)), Unit(Quaternionf(0.0f, 0.2f, 0.0f, 1.0f)));
    for (uint32_t type : {1u, 2u, 3u})
    {
        axes.m_Type = type;
        const Quaternionf swing = type == 3 ? eulerSwing : tangentSwing;
        // The roll sits on the other side of the swing for type 2, so removing it there takes a
        // different step than for types 1 and 3.
        const Quaternionf frameRotation = type == 2 ? Mul(roll, swing) : Mul(swing, roll);
        // How a bone's global rotation comes about: the parent's, then the pre rotation, the
        // frame's rotation and the inverse of the post rotation.
        const Quaternionf withRoll = Mul(parent, Mul(pre, Mul(frameRotation, Conj(post))));
        const Quaternionf withoutRoll = Mul(parent, Mul(pre, Mul(swing, Conj(post))));
        // The post rotation cancels its inverse, so what is left is parent * pre * swing, free of
        // any roll.
        const Quaternionf expected = Mul(withoutRoll, post);
        EXPECT_TRUE(NearQuaternion(avatar.GetZYPostQ(bone, parent, withRoll), expected, 2e-4f)) << "type " << type;
        EXPECT_TRUE(NearQuaternion(avatar.GetZYPostQ(bone, parent, withoutRoll), expected, 2e-4f)) << "type " << type;
    }
    EXPECT_TRUE(NearQuaternion(avatar.GetZYPostQ(60, parent, roll), Quaternionf(), 0.0f)) << "no frame: the identity";
}

// Changes one value at a time and compares all its neighbours as well, so that a write to the
// wrong field shows.
TEST_F(AvatarTest, MuscleLimitsAndParametersWriteOnlyTheirOwnField)
{
    Avatar& avatar = NewAvatar();
    avatar.SetAsset(HumanoidConstant(constants), {});
    // Linked only to find out whether an edit in place sends a message.
    MotionDependant& user = NewDependant();
    BackReferenceList::Link(avatar.GetObjectUsers(), user.motions);
    // Points into the avatar's constant and therefore shows the edits; the limit is copied below
    // to keep the old values.
    const rezizuv::Axes* arm = avatar.GetBoneAxes(13);
    ASSERT_NE(arm, nullptr);
    const rezizuv::Limit before = arm->m_Limit;
    // "Left Arm Down-Up" is the upper arm's z.
    avatar.SetMuscleMinMax(36, -30.0f, 45.0f);
    const float k = 0.017453292f;
    EXPECT_EQ(arm->m_Limit.m_Min.z(), -30.0f * k);
    EXPECT_EQ(arm->m_Limit.m_Max.z(), 45.0f * k);
    EXPECT_EQ(arm->m_Limit.m_Min.x(), before.m_Min.x());
    EXPECT_EQ(arm->m_Limit.m_Min.y(), before.m_Min.y());
    EXPECT_EQ(arm->m_Limit.m_Max.x(), before.m_Max.x());
    EXPECT_EQ(arm->m_Limit.m_Max.y(), before.m_Max.y());
    // A thumb's spread is its y.
    avatar.SetMuscleMinMax(53, -10.0f, 10.0f);
    EXPECT_EQ(avatar.GetBoneAxes(24)->m_Limit.m_Max.y(), 10.0f * k);
    avatar.SetMuscleMinMax(92, 1.0f, 2.0f);
    avatar.SetMuscleMinMax(-1, 1.0f, 2.0f);

    const rezizuv::Human& human = *avatar.GetAsset()->m_Human.Get();
    // The position in this list is the parameter's number, so the order must match the one
    // SetParameter uses.
    const float* fields[] = {&human.m_ArmTwist,   &human.m_ForeArmTwist, &human.m_UpperLegTwist, &human.m_LegTwist,
                             &human.m_ArmStretch, &human.m_LegStretch,   &human.m_FeetSpacing};
    for (int p = 0; p < 7; ++p)
    {
        // Taken anew for each parameter, because the values written in earlier rounds stay.
        std::vector<float> was;
        for (const float* f : fields)
            was.push_back(*f);
        // Runs from 0.25 to 6.25, so no two parameters are given the same value.
        avatar.SetParameter(p, 0.25f + float(p));
        for (int q = 0; q < 7; ++q)
            EXPECT_EQ(*fields[q], q == p ? 0.25f + float(p) : was[size_t(q)]) << p << " " << q;
    }
    std::vector<float> was;
    for (const float* f : fields)
        was.push_back(*f);
    // Numbers just outside 0 to 6 must change none of the seven fields.
    avatar.SetParameter(7, 9.0f);
    avatar.SetParameter(-1, 9.0f);
    for (int q = 0; q < 7; ++q)
        EXPECT_EQ(*fields[q], was[size_t(q)]);
    EXPECT_TRUE(MessagesTo(&user).size() == 0) << "edits in place tell nobody";

    Avatar& generic = NewAvatar();
    generic.SetAsset(BuildGenericAvatar(constants), {});
    // The whole stored form is compared, so an edit that reached any stored field of an avatar
    // without a human would be noticed.
    const Bytes bytes = AvatarBytes(generic);
    generic.SetParameter(0, 9.0f);
    generic.SetMuscleMinMax(36, 1.0f, 2.0f);
    EXPECT_EQ(AvatarBytes(generic), bytes);
}

// Damages only the count and expects CheckConsistency to restore both the length and the contents.
TEST_F(AvatarTest, ConsistencyRebuildsAHumanIndexArrayOfTheWrongLength)
{
    Avatar& avatar = NewAvatar();
    avatar.SetAsset(HumanoidConstant(constants), {});
    rezizuv::AvatarConstant& constant = const_cast<rezizuv::AvatarConstant&>(*avatar.GetAsset());
    const uint32_t nodes = constant.m_Human->m_Skeleton->m_Count;
    // Copied out before the damage, because rebuilding may replace or overwrite the array.
    std::vector<int32_t> expected(constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexArray.Get() + nodes);
    // The array should have one entry for each node of the human skeleton; a count of 3 breaks
    // that rule.
    constant.m_HumanSkeletonIndexCount = 3;
    avatar.CheckConsistency();
    ASSERT_EQ(constant.m_HumanSkeletonIndexCount, nodes);
    EXPECT_EQ(std::vector<int32_t>(constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexArray.Get() + nodes),
              expected);
}
} // namespace avatar_test
